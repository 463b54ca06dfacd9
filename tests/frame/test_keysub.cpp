// The keyboard dispatcher run directly: the command table, the needs of
// commands against the program state, and the commands that keep the
// current data and the memory.
#include "frame/qto.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"
#include "support/dialogue_probe.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

// Small program arrays with memory and variances, and the state around them.
class Keysub : public ::testing::Test {
protected:
    static constexpr int X = 4, Y = 3;

    void SetUp() override
    {
        qtest::reset_dialogue();
        qto_com_arrays_reset_for_tests();
        QtoComArrays& a = qto_com_arrays();
        a.xmaxdat = X;
        a.ymaxdat = Y;
        std::int32_t status = STATUS_GOOD;
        qto_arrays(X, Y, 500, 50, true, true, false, run.memory_id, run.mask_exist, a.data, a.mask,
                   a.xaxis, a.yaxis, a.variances, a.mdata, a.mxaxis, a.myaxis, a.mvariances,
                   a.vectors, status);
        ASSERT_EQ(status, STATUS_GOOD);
        run.graphics = false;
        run.variances_exist = true;
        for (int i = 0; i < X * Y; ++i) {
            data()[i] = static_cast<float>(i + 1);
            variances()[i] = 0.5f;
            mdata()[i] = 10.0f;
            mvariances()[i] = 2.0f;
        }
        a.xnumdat = X;
        a.ynumdat = Y;
        a.xstrelm = a.ystrelm = 1;
        a.xendelm = X;
        a.yendelm = Y;
        qto_axes(X, X, 0.5f, 1.0f, static_cast<float*>(a.xaxis), status);
        qto_axes(Y, Y, 0.5f, 1.0f, static_cast<float*>(a.yaxis), status);
    }
    void TearDown() override
    {
        QtoComArrays& a = qto_com_arrays();
        std::int32_t status = STATUS_GOOD;
        qto_freearrays(true, true, true, false, 0, a.data, a.xaxis, a.yaxis, a.variances, a.mask,
                       a.mdata, a.mxaxis, a.myaxis, a.mvariances, a.vectors, status);
        qto_com_arrays_reset_for_tests();
    }

    static float* data() { return static_cast<float*>(qto_com_arrays().data); }
    static float* variances() { return static_cast<float*>(qto_com_arrays().variances); }
    static float* mdata() { return static_cast<float*>(qto_com_arrays().mdata); }
    static float* mvariances() { return static_cast<float*>(qto_com_arrays().mvariances); }

    // Runs COMMAND; returns the return code.
    int run_command(const std::string& name)
    {
        command = name;
        int return_code = 0;
        bool continue_loop = true;
        const std::vector<std::string> menutxt;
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

TEST(KeyTable, NamesAreUniqueAndReachableAndHelpLinesFit)
{
    const QtoCommand* table = qto_command_table();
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
            EXPECT_NE(qto_find_command(table[i].next), nullptr) << table[i].next;
        }
    }
    EXPECT_EQ(std::string(table[0].help), "?: List of available commands and functions");
    EXPECT_EQ(std::string(table[QTO_NUM_COMMANDS - 1].name), "3-D SURFACE PLOT");
}

// docs/UNWIRED.md lists exactly the keyboard commands whose operation is
// not built yet.
TEST(KeyTable, UnwiredListMatchesTheDispatcher)
{
    std::ifstream file(std::string(QALTO_SOURCE_DIR) + "/docs/UNWIRED.md");
    ASSERT_TRUE(file.good());
    std::set<std::string> listed;
    std::string line;
    while (std::getline(file, line))
        if (line.rfind("- \"", 0) == 0 && line.size() > 4 && line.back() == '"')
            listed.insert(line.substr(3, line.size() - 4));
    std::set<std::string> unwired;
    const QtoCommand* table = qto_command_table();
    for (int i = 0; i < QTO_NUM_COMMANDS; ++i)
        if (!qto_command_wired(table[i].name)) unwired.insert(table[i].name);
    EXPECT_EQ(listed, unwired);
}

TEST_F(Keysub, NeedsAreTestedInOrder)
{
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
    for (const Case& c : cases) {
        run.data_defined = c.state.data;
        run.memory_defined = c.state.memory_defined;
        run.memory_exist = c.state.memory_exist;
        run.graphics = c.state.graphics;
        run.variances_exist = c.state.variances;
        run.mxnumdat = 4;
        run.mynumdat = 3;
        qto_com_arrays().xendelm = c.state.xendelm;
        status = STATUS_GOOD;
        qtest::TerminalCapture terminal;
        EXPECT_EQ(run_command(c.command), c.code) << c.command;
        EXPECT_EQ(status, STATUS_GOOD) << c.command;
        if (c.code != QTO_RC_OK) {
            EXPECT_EQ(command, c.command) << "a failed need leaves the command";
        }
    }
}

TEST_F(Keysub, UnbuiltCommandSaysSoAndChangesNothing)
{
    run.data_defined = true;
    qtest::TerminalCapture terminal;
    EXPECT_EQ(run_command("BLUR"), QTO_RC_OK);
    EXPECT_EQ(terminal.lines(), std::vector<std::string>{"WARNING: Not yet implemented"});
    EXPECT_EQ(command, "BLUR");
    EXPECT_FALSE(run.memory_defined);
}

TEST_F(Keysub, VariableCommandsDefineAVariable)
{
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
        run_command("NONSENSE");
        EXPECT_EQ(terminal.lines(), std::vector<std::string>{"WARNING: Illegal command, please re-enter"});
        EXPECT_EQ(command, "INPUT DATA");
    }
    run_command("null");
    EXPECT_EQ(command, "null");
    for (std::int32_t special : {STATUS_ESCAPE, STATUS_NO_ANSWER}) {
        status = special;
        run_command("ADD");
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(command, "EXIT");
    }
}

TEST_F(Keysub, StoreRecallAndArithmeticWithTheMemory)
{
    run.data_defined = true;
    run.title = "data";
    run.x_pixel_size = 5e-5f;
    QtoComArrays& a = qto_com_arrays();
    a.xstrelm = 2;
    a.xendelm = 3;
    EXPECT_EQ(run_command("STORE"), QTO_RC_OK);
    EXPECT_EQ(command, "INPUT DATA");
    EXPECT_TRUE(run.memory_defined);
    EXPECT_EQ(run.mtitle, "data");
    EXPECT_EQ(run.mx_pixel_size, 5e-5f);
    EXPECT_EQ(run.mxnumdat, X);
    EXPECT_EQ(run.mxstrelm, 2);
    EXPECT_EQ(run.mxendelm, 3);
    for (int i = 0; i < X * Y; ++i) {
        EXPECT_EQ(mdata()[i], data()[i]);
        EXPECT_EQ(mvariances()[i], 0.5f);
    }

    // ADD over the ROI (columns 2 and 3): data doubles there.
    EXPECT_EQ(run_command("ADD"), QTO_RC_OK);
    EXPECT_EQ(command, "FIT");
    EXPECT_EQ(data()[0], 1.0f);
    EXPECT_EQ(data()[1], 4.0f);
    EXPECT_EQ(data()[2], 6.0f);
    EXPECT_EQ(data()[3], 4.0f);
    EXPECT_EQ(variances()[1], 1.0f);
    EXPECT_EQ(variances()[0], 0.5f);

    EXPECT_EQ(run_command("SUBTRACT"), QTO_RC_OK);
    EXPECT_EQ(command, "IMAGE");
    EXPECT_EQ(data()[1], 2.0f);
    EXPECT_EQ(variances()[1], 1.5f);

    // RECALL brings back the stored data, ROI and descriptors.
    a.xstrelm = 1;
    a.xendelm = 1;
    run.title = "changed";
    EXPECT_EQ(run_command("RECALL"), QTO_RC_OK);
    EXPECT_EQ(command, "FIT");
    EXPECT_EQ(run.title, "data");
    EXPECT_EQ(a.xstrelm, 2);
    EXPECT_EQ(a.xendelm, 3);
    EXPECT_EQ(data()[1], 2.0f);
    EXPECT_EQ(variances()[1], 0.5f);

    EXPECT_EQ(run_command("CLEAR DATA"), QTO_RC_OK);
    EXPECT_EQ(command, "SYMMETRIC FUNCTION");
    EXPECT_EQ(data()[0], 1.0f);
    EXPECT_EQ(data()[1], 0.0f);
    EXPECT_EQ(variances()[2], 0.0f);

    EXPECT_EQ(run_command("FULL REGION"), QTO_RC_OK);
    EXPECT_EQ(a.xstrelm, 1);
    EXPECT_EQ(a.xendelm, X);
    EXPECT_EQ(command, "OUTPUT DATA");
}

TEST_F(Keysub, MultiplyPropagatesVariancesFromTheValuesBeforeTheProduct)
{
    run.data_defined = true;
    run.memory_defined = true;
    run.mxnumdat = X;
    run.mynumdat = Y;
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
    run.data_defined = true;
    QtoComArrays& a = qto_com_arrays();
    a.xstrelm = 2;
    a.yendelm = 2;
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
    EXPECT_GE(changed, 4);

    // Without data it is not run.
    run.data_defined = false;
    EXPECT_EQ(run_command("POISSONIAN NOISE"), QTO_RC_NO_DATA);
}

TEST_F(Keysub, ExchangeAndV2CSwapHandles)
{
    run.data_defined = true;
    run.title = "data";
    run.mtitle = "memory";
    QtoComArrays& a = qto_com_arrays();
    void* const d = a.data;
    void* const v = a.variances;
    void* const m = a.mdata;
    void* const mv = a.mvariances;
    void* const mask = a.mask;
    EXPECT_EQ(run_command("EXCHANGE"), QTO_RC_OK);
    EXPECT_EQ(command, "IMAGE");
    EXPECT_EQ(a.data, m);
    EXPECT_EQ(a.mdata, d);
    EXPECT_EQ(a.mask, mask);
    EXPECT_EQ(run.title, "memory");
    EXPECT_FALSE(run.data_defined);
    EXPECT_TRUE(run.memory_defined);
    EXPECT_TRUE(run.variances_exist);

    run.data_defined = true;
    EXPECT_EQ(run_command("V2C"), QTO_RC_OK);
    EXPECT_EQ(a.data, mv);
    EXPECT_EQ(a.variances, m);
    EXPECT_EQ(a.mvariances, v);
    EXPECT_EQ(command, "IMAGE");
}

} // namespace
