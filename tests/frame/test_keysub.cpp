// The keyboard dispatcher run directly: the command table, the needs of
// commands against the program state, and the commands that keep the
// current data and the memory.
#include "frame/qto.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"
#include "support/dialogue_probe.hpp"
#include "support/fresh_program.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

// Small program arrays with memory and variances, and the state around them.
class Keysub : public ::testing::Test {
protected:
    static constexpr int X = 4, Y = 3;

    // Allocates 4 by 3 arrays with memory and variances, then fills data with 1..12 (variance 0.5)
    // and memory with 10 (variance 2); the current extent and ROI cover the whole array.
    void SetUp() override
    {
        qtest::fresh_program();
        QtoComArrays& a = qto_com_arrays();
        a.xmaxdat = X;
        a.ymaxdat = Y;
        std::int32_t status = STATUS_GOOD;
        run.variances_exist = true;
        qto_arrays({X, Y}, run, a, status);
        ASSERT_EQ(status, STATUS_GOOD);
        run.graphics = false;
        // Set again after allocation, so the flag is true whatever state qto_arrays left it in.
        run.variances_exist = true;
        for (int i = 0; i < X * Y; ++i) {
            data()[i] = static_cast<float>(i + 1);
            variances()[i] = 0.5f;
            mdata()[i] = 10.0f;
            mvariances()[i] = 2.0f;
        }
        cur().xnumdat = X;
        cur().ynumdat = Y;
        cur().xstrelm = cur().ystrelm = 1;
        cur().xendelm = X;
        cur().yendelm = Y;
        qto_axes(X, X, 0.5f, 1.0f, cur().xaxis, status);
        qto_axes(Y, Y, 0.5f, 1.0f, cur().yaxis, status);
    }
    // Frees the arrays and resets the record; the STORE, RECALL and EXCHANGE test calls TearDown
    // and SetUp itself for fresh arrays on each pass.
    void TearDown() override
    {
        QtoComArrays& a = qto_com_arrays();
        std::int32_t status = STATUS_GOOD;
        qto_freearrays(QtoRun{}, a, status);
        qto_com_arrays_reset_for_tests();
    }

    static QtoDataSet& cur() { return qto_com_arrays().current; }
    static QtoDataSet& mem() { return qto_com_arrays().memory; }
    static float* data() { return cur().data; }
    static float* variances() { return cur().variances; }
    static float* mdata() { return mem().data; }
    static float* mvariances() { return mem().variances; }

    // Runs COMMAND; returns the return code.
    int run_command(const std::string& name)
    {
        command = name;
        int return_code = 0;
        bool continue_loop = true;
        const std::vector<std::string> menutxt;
        // `command` goes in as the command to run and comes back as the command offered next;
        // return_code reports the first unmet need.
        qto_keysub(QTO_NUM_COMMANDS, QTO_NUM_COMMANDS, menutxt, QTO_VERSION, false, command,
                   display_command, display_type, run, return_code, continue_loop, status);
        return return_code;
    }

    QtoRun run;
    std::string command;
    std::string display_command = "IMAGE";
    std::string display_type = "banner";
    std::int32_t status = STATUS_GOOD;
};

// Checks the whole command table: unique names, help lines that begin with "NAME: " and fit 80
// columns, no name a prefix of another, and every named next command present in the table.
TEST(KeyTable, NamesAreUniqueAndReachableAndHelpLinesFit)
{
    const QtoMenuRow* table = qto_command_table();
    std::set<std::string> names;
    for (int i = 0; i < QTO_NUM_COMMANDS; ++i) {
        const std::string name = table[i].name;
        EXPECT_TRUE(names.insert(name).second) << name;
        const std::string help = table[i].help;
        EXPECT_EQ(help.rfind(name + ": ", 0), 0u) << help;
        EXPECT_LE(help.size(), 80u) << help;
        // No name is a prefix of another: each is reachable typed in full.
        for (int j = 0; j < QTO_NUM_COMMANDS; ++j)
            if (i != j) {
                EXPECT_NE(std::string(table[j].name).rfind(name, 0), 0u) << name;
            }
        if (!qto_next_is_same(table[i]) && !qto_next_is_display(table[i])) {
            EXPECT_NE(qto_find_command(table[i].next.command), nullptr) << table[i].next.command;
        }
    }
    EXPECT_EQ(std::string(table[0].help), "?: List of available commands and functions");
    EXPECT_EQ(std::string(table[QTO_NUM_COMMANDS - 1].name), "3-D SURFACE PLOT");
}

// docs/UNWIRED.md lists exactly the commands of the table without a
// handler.
TEST(KeyTable, UnwiredListMatchesTheTable)
{
    std::ifstream file(std::string(QALTO_SOURCE_DIR) + "/docs/UNWIRED.md");
    ASSERT_TRUE(file.good());
    std::set<std::string> listed;
    std::string line;
    // A line such as - "ABC" (7 characters) gives substr(3, 3) = "ABC"; size > 4 skips an empty
    // name.
    while (std::getline(file, line))
        if (line.rfind("- \"", 0) == 0 && line.size() > 4 && line.back() == '"')
            listed.insert(line.substr(3, line.size() - 4));
    std::set<std::string> unwired;
    const QtoMenuRow* table = qto_command_table();
    for (int i = 0; i < QTO_NUM_COMMANDS; ++i)
        if (table[i].handler == nullptr) unwired.insert(table[i].name);
    EXPECT_EQ(listed, unwired);
}

// Every command without a handler, with all it needs at hand, says so and
// changes neither the program-array record nor the arrays.
TEST_F(Keysub, EveryUnwiredCommandSaysSoAndChangesNothing)
{
    run.graphics = true;
    cur().defined = mem().defined = true;
    mem().xnumdat = X;
    mem().ynumdat = Y;
    // Snapshot of the whole record, compared with operator== after each command.
    const QtoComArrays before = qto_com_arrays();
    const std::vector<float> values(data(), data() + X * Y);
    const std::vector<float> memory_values(mdata(), mdata() + X * Y);
    const QtoMenuRow* table = qto_command_table();
    for (int i = 0; i < QTO_NUM_COMMANDS; ++i) {
        if (table[i].handler != nullptr) continue;
        qtest::TerminalCapture terminal;
        // Each unwired command returns OK, prints only its one warning, and is offered again.
        EXPECT_EQ(run_command(table[i].name), QTO_RC_OK) << table[i].name;
        EXPECT_EQ(status, STATUS_GOOD) << table[i].name;
        EXPECT_EQ(terminal.lines(), std::vector<std::string>{"WARNING: Not yet implemented"})
            << table[i].name;
        EXPECT_EQ(command, table[i].name) << "the same command is offered again";
        EXPECT_TRUE(qto_com_arrays() == before) << table[i].name;
        EXPECT_EQ(std::vector<float>(data(), data() + X * Y), values) << table[i].name;
        EXPECT_EQ(std::vector<float>(mdata(), mdata() + X * Y), memory_values) << table[i].name;
    }
}

TEST_F(Keysub, NeedsAreTestedInOrder)
{
    // The state for each case; xendelm is checked against a memory extent of 4.
    struct State {
        bool data, memory_defined, memory_exist, graphics, variances;
        int xendelm; // against a memory extent of 4
    };
    struct Case {
        const char* command;
        State state;
        int code;
    };
    const State all{true, true, true, true, true, 4};
    const Case cases[] = {
        {"ADD", {false, false, false, true, true, 4}, QTO_RC_NO_DATA},
        {"ADD", {true, false, true, true, true, 4}, QTO_RC_NO_MEMORY_DATA},
        {"ADD", {true, true, true, true, true, 5}, QTO_RC_ROI_OUTSIDE_MEMORY},
        {"ADD", all, QTO_RC_OK},
        {"WEIGHTED AVERAGE", {true, false, true, true, true, 4}, QTO_RC_NO_MEMORY_DATA},
        {"WEIGHTED AVERAGE", {true, true, true, true, false, 4}, QTO_RC_NO_VARIANCES},
        {"BLUR", {false, false, false, true, true, 4}, QTO_RC_NO_DATA},
        {"BLUR", {true, false, false, true, true, 4}, QTO_RC_NO_MEMORY_ARRAYS},
        {"EXCHANGE", {false, true, true, true, true, 4}, QTO_RC_NO_DATA},
        {"EXCHANGE", {true, false, false, true, true, 4}, QTO_RC_NO_MEMORY_ARRAYS},
        {"STORE", {true, false, false, true, true, 4}, QTO_RC_NO_MEMORY_ARRAYS},
        {"RECALL", {true, false, true, true, true, 4}, QTO_RC_NO_MEMORY_DATA},
        {"V2C", {true, true, true, true, false, 4}, QTO_RC_NO_VARIANCES},
        {"IMAGE", {true, true, true, false, true, 4}, QTO_RC_NO_GRAPHICS},
        // Without data, missing graphics are reported first.
        {"IMAGE", {false, true, true, false, true, 4}, QTO_RC_NO_GRAPHICS},
        {"PLOT DATA", {false, true, true, true, true, 4}, QTO_RC_NO_DATA},
        {"INFORMATION", {false, false, false, false, false, 4}, QTO_RC_OK},
    };
    // Each case expects the code of its first unmet need; a ROI end of 5 against the memory's 4
    // gives QTO_RC_ROI_OUTSIDE_MEMORY.
    for (const Case& c : cases) {
        cur().defined = c.state.data;
        mem().defined = c.state.memory_defined;
        run.memory_exist = c.state.memory_exist;
        run.graphics = c.state.graphics;
        run.variances_exist = c.state.variances;
        mem().xnumdat = 4;
        mem().ynumdat = 3;
        cur().xendelm = c.state.xendelm;
        status = STATUS_GOOD;
        qtest::TerminalCapture terminal;
        EXPECT_EQ(run_command(c.command), c.code) << c.command;
        // A refused need prints a warning but leaves status good.
        EXPECT_EQ(status, STATUS_GOOD) << c.command;
        if (c.code != QTO_RC_OK) {
            EXPECT_EQ(command, c.command) << "a failed need leaves the command";
        }
    }
}

// 1-D INTERPOLATION warns with its three lines before it asks; the factor
// then rises linearly from 1.0 at X = 0.5 to 2.0 at X = 2.5 over row 1.
TEST_F(Keysub, OneDInterpolationWarnsThatItIsAQuickFix)
{
    cur().defined = true;
    cur().yendelm = 1;
    // Answers for the X range 0.5 to 2.5 and the factor 2.0; with yendelm 1 only row 1 changes.
    qtest::Answers answers("0.5\n2.5\n2.0\n");
    std::vector<std::string> lines;
    {
        qtest::TerminalCapture terminal;
        EXPECT_EQ(run_command("1-D INTERPOLATION"), QTO_RC_OK);
        lines = terminal.lines();
    }
    EXPECT_EQ(status, STATUS_GOOD);
    const std::vector<std::string> warning = {
        "WARNING: This option has been added as a quick fix. In the future it",
        "         will be thought out more properly and the user questions and",
        "         the action will change."};
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), warning);
    // Element 1 lies at X = 0.5, so its factor is 1.0; element 3 (value 3) lies at X = 2.5, so 3 ×
    // 2.0 = 6.
    EXPECT_FLOAT_EQ(data()[0], 1.0f);
    EXPECT_FLOAT_EQ(data()[2], 3.0f * 2.0f);
}

TEST_F(Keysub, VariableCommandsDefineAVariable)
{
    // All three names run the same dialogue; its state is reset between them, and the answers give
    // the variable name N, its type and the value 12.
    for (const char* name : {"DEFINE VARIABLE", "SYMBOL", "VARIABLE"}) {
        qtest::reset_dialogue();
        qtest::Answers answers("N\nINTEGER VALUE\n12\n");
        qtest::TerminalCapture terminal;
        EXPECT_EQ(run_command(name), QTO_RC_OK);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(qtest::inquire_variable("N").integer, 12) << name;
    }
}

TEST_F(Keysub, UnknownNullEscapeAndAssignment)
{
    {
        qtest::TerminalCapture terminal;
        // An unknown name warns and offers INPUT DATA.
        run_command("NONSENSE");
        EXPECT_EQ(terminal.lines(), std::vector<std::string>{"WARNING: Illegal command, please re-enter"});
        EXPECT_EQ(command, "INPUT DATA");
    }
    // "null" leaves the command as it was.
    run_command("null");
    EXPECT_EQ(command, "null");
    // An escape or no-answer status on entry is reset to good, and EXIT is offered instead of
    // running ADD.
    for (std::int32_t special : {STATUS_ESCAPE, STATUS_NO_ANSWER}) {
        status = special;
        run_command("ADD");
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(command, "EXIT");
    }
}

// A field of the data-set record, shown as text to compare and report.
struct Field {
    const char* name;
    std::string (*show)(const QtoDataSet&);
    bool handle; // an array handle: a copy between the sets leaves it
};

// Pointers print as addresses, so the array-handle fields compare by which array they point at.
template <typename T> std::string text(const T& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

const Field fields[] = {
    {"xnumdat", [](const QtoDataSet& s) { return text(s.xnumdat); }, false},
    {"ynumdat", [](const QtoDataSet& s) { return text(s.ynumdat); }, false},
    {"xstrelm", [](const QtoDataSet& s) { return text(s.xstrelm); }, false},
    {"ystrelm", [](const QtoDataSet& s) { return text(s.ystrelm); }, false},
    {"xendelm", [](const QtoDataSet& s) { return text(s.xendelm); }, false},
    {"yendelm", [](const QtoDataSet& s) { return text(s.yendelm); }, false},
    {"title", [](const QtoDataSet& s) { return s.title; }, false},
    {"xlabel", [](const QtoDataSet& s) { return s.xlabel; }, false},
    {"ylabel", [](const QtoDataSet& s) { return s.ylabel; }, false},
    {"zlabel", [](const QtoDataSet& s) { return s.zlabel; }, false},
    {"x_pixel_size", [](const QtoDataSet& s) { return text(s.x_pixel_size); }, false},
    {"y_pixel_size", [](const QtoDataSet& s) { return text(s.y_pixel_size); }, false},
    {"defined", [](const QtoDataSet& s) { return text(s.defined); }, false},
    {"data", [](const QtoDataSet& s) { return text(s.data); }, true},
    {"variances", [](const QtoDataSet& s) { return text(s.variances); }, true},
    {"xaxis", [](const QtoDataSet& s) { return text(s.xaxis); }, true},
    {"yaxis", [](const QtoDataSet& s) { return text(s.yaxis); }, true},
};

// STORE, RECALL and EXCHANGE carry every field of the data-set record:
// each field of the current data and of the memory afterwards is that of
// the set the operation takes it from (C the current data before, M the
// memory before). STORE and RECALL copy values into the other set's own
// arrays; EXCHANGE trades the sets whole.
TEST_F(Keysub, StoreRecallAndExchangeKeepEveryFieldOfTheRecord)
{
    // The letters name the set each field must match afterwards, with separate letters for plain
    // fields and for array handles: STORE keeps the current set and gives the memory C's values in
    // M's arrays, and EXCHANGE swaps everything.
    struct Operation {
        const char* command;
        bool current_defined, memory_defined; // before
        char cur_from, cur_handles_from, mem_from, mem_handles_from;
        const char* next;
    };
    const Operation operations[] = {
        {"STORE", true, false, 'C', 'C', 'C', 'M', "INPUT DATA"},
        {"RECALL", false, true, 'M', 'C', 'M', 'M', "FIT"},
        {"EXCHANGE", true, false, 'M', 'M', 'C', 'C', "IMAGE"},
    };
    for (const Operation& op : operations) {
        TearDown(); // fresh arrays for each operation
        SetUp();
        // c and m keep the original handles, so handle expectations compare against them after the
        // command.
        QtoDataSet c = cur(), m = mem();
        // Every field differs between the two sets, so each result shows which side it came from.
        c.xnumdat = 4, c.ynumdat = 3, c.xstrelm = 2, c.ystrelm = 1, c.xendelm = 3, c.yendelm = 2;
        m.xnumdat = 3, m.ynumdat = 2, m.xstrelm = 1, m.ystrelm = 2, m.xendelm = 3, m.yendelm = 2;
        c.title = "current title", c.xlabel = "cx", c.ylabel = "cy", c.zlabel = "cz";
        m.title = "memory title", m.xlabel = "mx", m.ylabel = "my", m.zlabel = "mz";
        c.x_pixel_size = 5e-5f, c.y_pixel_size = 6e-5f;
        m.x_pixel_size = 7e-5f, m.y_pixel_size = 8e-5f;
        c.defined = op.current_defined;
        m.defined = op.memory_defined;
        cur() = c;
        mem() = m;
        const std::vector<float> values(data(), data() + X * Y);
        const std::vector<float> memory_values(mdata(), mdata() + X * Y);
        const QtoComArrays before = qto_com_arrays();

        EXPECT_EQ(run_command(op.command), QTO_RC_OK) << op.command;
        EXPECT_EQ(status, STATUS_GOOD) << op.command;
        EXPECT_EQ(command, op.next) << op.command;
        const auto from = [&](char side) -> const QtoDataSet& { return side == 'C' ? c : m; };
        for (const Field& f : fields) {
            EXPECT_EQ(f.show(cur()), f.show(from(f.handle ? op.cur_handles_from : op.cur_from)))
                << op.command << ": current " << f.name;
            EXPECT_EQ(f.show(mem()), f.show(from(f.handle ? op.mem_handles_from : op.mem_from)))
                << op.command << ": memory " << f.name;
        }
        const QtoComArrays& after = qto_com_arrays();
        // Mask and vectors lie outside both sets and must stay untouched.
        EXPECT_EQ(after.mask, before.mask) << op.command;
        EXPECT_EQ(after.vectors, before.vectors) << op.command;

        // A copy brings the values over the source's defined extent.
        const std::string name = op.command;
        if (name != "EXCHANGE") {
            const bool store = name == "STORE";
            const QtoDataSet& source = store ? c : m;
            const float* to = store ? mdata() : data();
            const std::vector<float>& expected = store ? values : memory_values;
            // STORE copies c's 4 by 3 extent, the whole array; RECALL copies m's 3 by 2. Both use
            // the array width X as the row stride.
            for (int y = 1; y <= source.ynumdat; ++y)
                for (int x = 1; x <= source.xnumdat; ++x) {
                    const int at = (x - 1) + (y - 1) * X;
                    EXPECT_EQ(to[at], expected[static_cast<std::size_t>(at)])
                        << op.command << " at " << x << "," << y;
                }
            const float* to_variances = store ? mvariances() : variances();
            // The first variance comes from the source: 0.5 from the current data after STORE, 2
            // from the memory after RECALL.
            EXPECT_EQ(to_variances[0], store ? 0.5f : 2.0f) << op.command;
            EXPECT_EQ((store ? mem().xaxis : cur().xaxis)[2],
                      source.xaxis[2])
                << op.command;
        }
    }
}

TEST_F(Keysub, StoreThenArithmeticWithTheMemory)
{
    cur().defined = true;
    cur().xstrelm = 2;
    cur().xendelm = 3;
    // STORE makes the memory a copy of the data (1..12, variance 0.5), so ADD doubles the ROI
    // values.
    EXPECT_EQ(run_command("STORE"), QTO_RC_OK);

    // ADD over the ROI (columns 2 and 3): data doubles there.
    EXPECT_EQ(run_command("ADD"), QTO_RC_OK);
    EXPECT_EQ(command, "FIT");
    EXPECT_EQ(data()[0], 1.0f);
    // Columns 2 and 3: 2 becomes 4 and 3 becomes 6; columns 1 and 4 keep 1 and 4, and variances
    // add to 0.5 + 0.5 = 1.
    EXPECT_EQ(data()[1], 4.0f);
    EXPECT_EQ(data()[2], 6.0f);
    EXPECT_EQ(data()[3], 4.0f);
    EXPECT_EQ(variances()[1], 1.0f);
    EXPECT_EQ(variances()[0], 0.5f);

    EXPECT_EQ(run_command("SUBTRACT"), QTO_RC_OK);
    EXPECT_EQ(command, "IMAGE");
    // 4 − 2 = 2, with variance 1 + 0.5 = 1.5.
    EXPECT_EQ(data()[1], 2.0f);
    EXPECT_EQ(variances()[1], 1.5f);

    EXPECT_EQ(run_command("CLEAR DATA"), QTO_RC_OK);
    EXPECT_EQ(command, "SYMMETRIC FUNCTION");
    // CLEAR DATA zeroes the data and variances only inside the ROI, so data[0] keeps 1.
    EXPECT_EQ(data()[0], 1.0f);
    EXPECT_EQ(data()[1], 0.0f);
    EXPECT_EQ(variances()[2], 0.0f);

    EXPECT_EQ(run_command("FULL REGION"), QTO_RC_OK);
    EXPECT_EQ(cur().xstrelm, 1);
    EXPECT_EQ(cur().xendelm, X);
    EXPECT_EQ(command, "OUTPUT DATA");
}

TEST_F(Keysub, MultiplyPropagatesVariancesFromTheValuesBeforeTheProduct)
{
    cur().defined = true;
    mem().defined = true;
    mem().xnumdat = X;
    mem().ynumdat = Y;
    // data 2 (variance 0.5) times memory 10 (variance 2): 20 with variance
    // 2*2*2 + 10*10*0.5 = 58.
    EXPECT_EQ(run_command("MULTIPLY"), QTO_RC_OK);
    EXPECT_EQ(command, "FIT");
    EXPECT_FLOAT_EQ(data()[1], 20.0f);
    EXPECT_FLOAT_EQ(variances()[1], 58.0f);

    // Weighted by the variances: (20/58 + 10/2) / (1/58 + 1/2).
    EXPECT_EQ(run_command("WEIGHTED AVERAGE"), QTO_RC_OK);
    EXPECT_EQ(command, "OUTPUT DATA");
    EXPECT_NEAR(data()[1], (20.0 / 58.0 + 10.0 / 2.0) / (1.0 / 58.0 + 1.0 / 2.0), 1e-4);
}

TEST_F(Keysub, PoissonianNoiseOnTheRoiWithVariancesFollowing)
{
    cur().defined = true;
    cur().xstrelm = 2;
    cur().yendelm = 2;
    // Resets the generator and the arrays on each call, so two calls must give the same noise;
    // data are 40 × index with variance 0.5.
    auto noisy = [&] {
        ma_random_reset_for_tests(); // as at the start of a run
        for (int i = 0; i < X * Y; ++i) data()[i] = 40.0f * static_cast<float>(i), variances()[i] = 0.5f;
        EXPECT_EQ(run_command("POISSONIAN NOISE"), QTO_RC_OK);
        EXPECT_EQ(status, STATUS_GOOD);
        return std::vector<float>(data(), data() + X * Y);
    };
    const auto first = noisy();
    EXPECT_EQ(command, "IMAGE");
    EXPECT_EQ(noisy(), first); // the same noise in every run
    int changed = 0;
    // The ROI is columns 2..4 of rows 1..2, six elements: inside, each variance equals the new
    // value; outside, values and variances are unchanged.
    for (int y = 1; y <= Y; ++y)
        for (int x = 1; x <= X; ++x) {
            const int i = x - 1 + (y - 1) * X;
            const bool in_roi = x >= 2 && y <= 2;
            EXPECT_EQ(variances()[i], in_roi ? data()[i] : 0.5f) << x << "," << y;
            if (!in_roi) {
                EXPECT_EQ(data()[i], 40.0f * static_cast<float>(i));
            }
            changed += in_roi && data()[i] != 40.0f * static_cast<float>(i);
        }
    // At least 4 of the 6 ROI values, which range from 40 to 280, must change.
    EXPECT_GE(changed, 4);

    // Without data it is not run.
    cur().defined = false;
    EXPECT_EQ(run_command("POISSONIAN NOISE"), QTO_RC_NO_DATA);
}

TEST_F(Keysub, V2CSwapsDataAndVariancesOfTheCurrentDataOnly)
{
    cur().defined = true;
    const QtoComArrays before = qto_com_arrays();
    EXPECT_EQ(run_command("V2C"), QTO_RC_OK);
    // The two array handles of the current set swap; no values are copied.
    EXPECT_EQ(cur().data, before.current.variances);
    EXPECT_EQ(cur().variances, before.current.data);
    EXPECT_TRUE(mem() == before.memory);
    EXPECT_EQ(command, "IMAGE");
}

} // namespace
