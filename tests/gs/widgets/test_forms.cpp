// Forms without a display: the argument checks, values changed only by
// O.K., logical buttons that toggle, the typed fields answered from a
// replayed macro (and recorded again), and the value texts.
#include "widget_fixture.hpp"

#include "gs/widgets/gs_form.hpp"

#include <array>

namespace {

// A form of up to 20 variables with its value arrays.
struct Form {
    // The slots past the variables take entries the form writes itself: index n receives `O.K.`
    // and n + 1 receives CANCEL's prompt.
    static constexpr int MAX = GS_FORM_MAX_VARIABLES + 6;
    int n = 0;
    std::array<std::string, MAX> names{}, descriptions{}, prompts{}, strings{};
    std::array<int, MAX> types{}, integers{}, int_min{}, int_max{};
    std::array<float, MAX> reals{}, real_min{}, real_max{};
    std::array<bool, MAX> ranges{}, logicals{};

    // `add` fills the name, type, a description and a prompt, and returns the variable's 0-based
    // index.
    int add(const std::string& name, int type)
    {
        names[static_cast<std::size_t>(n)] = name;
        types[static_cast<std::size_t>(n)] = type;
        descriptions[static_cast<std::size_t>(n)] = "Description of " + name;
        prompts[static_cast<std::size_t>(n)] = "ENTER " + name;
        return n++;
    }
    // `max_items` defaults to the full array size and can be passed smaller to test the form's
    // argument checks.
    void run(int& retstat, std::int32_t& status, int max_items = MAX)
    {
        const std::string title[1] = {"A TEST FORM"};
        const std::string info[1] = {"Help on the test form"};
        gs_form(1, 1, title, 1, 1, info, max_items, n, names.data(), types.data(), descriptions.data(),
                prompts.data(), ranges.data(), int_min.data(), int_max.data(), real_min.data(), real_max.data(),
                integers.data(), logicals.data(), reals.data(), strings.data(), retstat, status);
    }
};

// The standard test form: COUNT (integer 1..100), SHOW (logical), FACTOR
// (real), NAME (text), SCAN (scan type), COLOUR.
Form sample()
{
    Form f;
    // Only COUNT has a range, 1 to 100, checked on answers. It starts at 5, so the tests can see
    // whether an answer is kept.
    const int count = f.add("COUNT", GS_FORM_INTEGER);
    f.ranges[static_cast<std::size_t>(count)] = true;
    f.int_min[static_cast<std::size_t>(count)] = 1;
    f.int_max[static_cast<std::size_t>(count)] = 100;
    f.integers[static_cast<std::size_t>(count)] = 5;
    f.logicals[static_cast<std::size_t>(f.add("SHOW", GS_FORM_LOGICAL))] = true;
    f.reals[static_cast<std::size_t>(f.add("FACTOR", GS_FORM_REAL))] = 1.5f;
    f.strings[static_cast<std::size_t>(f.add("NAME", GS_FORM_TEXT))] = "old name";
    f.integers[static_cast<std::size_t>(f.add("SCAN", GS_FORM_SCANTYPE))] = 0;
    f.integers[static_cast<std::size_t>(f.add("COLOUR", GS_FORM_COLOUR))] = GS_RED;
    return f;
}

// A single blank line used where a menu needs text but shows no items.
const std::string NONE[1] = {" "};

// The centre of variable I's button (1-based) and of command K (1 O.K.,
// 2 CANCEL, ...) of the last drawn form of N variables.
std::pair<float, float> variable_button(int i, int n)
{
    GsDbForm f;
    std::int32_t s = STATUS_GOOD;
    gs_inq_db_form(f, s);
    // The change box is split into n equal rows, and variable i's centre is i - 0.5 rows below its
    // top.
    const float h = (f.change[3] - f.change[1]) / static_cast<float>(n);
    return {(f.change[0] + f.change[2]) / 2.0f, f.change[3] - (static_cast<float>(i) - 0.5f) * h};
}
std::pair<float, float> command_button(int k)
{
    GsDbForm f;
    std::int32_t s = STATUS_GOOD;
    gs_inq_db_form(f, s);
    // The commands box is split into five equal columns. For example, with the box from x = 0 to
    // 0.5, O.K. is at 0.05 and CANCEL at 0.15.
    const float w = (f.commands[2] - f.commands[0]) / 5.0f;
    return {f.commands[0] + (static_cast<float>(k) - 0.5f) * w, (f.commands[1] + f.commands[3]) / 2.0f};
}

bool drawn(const std::string& text)
{
    for (const std::string& l : tg_record_log(0))
        if (l.rfind("text ", 0) == 0 && l.find("'" + text + "'") != std::string::npos) return true;
    return false;
}

} // namespace

TEST_F(WidgetTest, FormChecksItsArguments)
{
    struct Case {
        int variables, max_items;
        std::int32_t code;
    };
    const Case cases[] = {
        {21, 26, ST_GS + 9}, {0, 26, ST_GS + 17}, {6, 6, ST_GS + 5}, {6, 10, ST_GS + 5}, {20, 25, STATUS_GOOD},
    };
    for (const Case& c : cases) {
        Form f;
        for (int i = 0; i < c.variables; ++i) f.add("V" + std::to_string(i + 1), GS_FORM_INTEGER);
        f.integers[0] = 42;
        clear_logs();
        int retstat = 99;
        std::int32_t s = STATUS_GOOD;
        // With no script and no macro, the call chooses nothing and returns -1.
        f.run(retstat, s, c.max_items); // no event: nothing is chosen
        EXPECT_EQ(s, c.code) << c.variables << " " << c.max_items;
        EXPECT_EQ(retstat, -1);
        EXPECT_EQ(f.integers[0], 42);
        if (c.code != STATUS_GOOD) {
            // A rejected form draws nothing.
            EXPECT_TRUE(window().empty()) << c.variables;
        }
    }
}

TEST_F(WidgetTest, FormLogicalTogglesWithoutAQuestionAndOkTakesIt)
{
    Form f = sample();
    // Lay the form out once to find its buttons.
    int retstat = 0;
    // The first run has no events; it only draws the form so its buttons can be found.
    f.run(retstat, status);
    ASSERT_EQ(status, STATUS_GOOD);
    // SHOW is variable 2, and O.K. is command 1.
    const auto show = variable_button(2, f.n), ok = command_button(1);
    clear_logs();
    wtest::waits() = 0;
    wtest::script() = {wtest::click(show.first, show.second), wtest::click(show.first, show.second),
                       wtest::click(show.first, show.second), wtest::click(ok.first, ok.second)};
    f.run(retstat, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(wtest::waits(), 4); // one wait per click: no question asked
    EXPECT_FALSE(f.logicals[1]);  // YES -> NO -> YES -> NO
    EXPECT_TRUE(drawn("NO"));
    EXPECT_TRUE(drawn("YES"));
    // After the call, the caller's arrays hold the command entries the form wrote past its
    // variables.
    EXPECT_EQ(f.names[static_cast<std::size_t>(f.n)], "O.K.");
    EXPECT_EQ(f.prompts[static_cast<std::size_t>(f.n + 1)], "CANCEL: Interrupt operation: No values changed");
}

TEST_F(WidgetTest, FormAnswersFromAMacroAreTakenOnlyByOk)
{
    struct Case {
        std::vector<std::string> macro;
        int retstat, count, scan, colour;
        bool show;
        float factor;
        std::string name;
    };
    const Case cases[] = {
        // Every type answered, then O.K.
        {{"COUNT", "7", "SHOW", "NO", "FACTOR", "2.5", "NAME", "new name", "SCAN", "2-THETA", "COLOUR", "BLUE",
          "O.K."},
         0, 7, 1, GS_BLUE, false, 2.5f, "new name"},
        // The same changes discarded by CANCEL.
        {{"COUNT", "7", "SHOW", "NO", "FACTOR", "2.5", "NAME", "new name", "SCAN", "2-THETA", "CANCEL"},
         -1, 5, 0, GS_RED, true, 1.5f, "old name"},
        // An out-of-range answer is asked again; an escape keeps the value.
        {{"COUNT", "500", "9", "FACTOR", "\\\\", "sc", "D-SPACINGS", "O.K."}, 0, 9, 3, GS_RED, true, 1.5f, "old name"},
    };
    for (const Case& c : cases) {
        Form f = sample();
        record();
        replay(c.macro);
        int retstat = 99;
        {
            qtest::TerminalCapture terminal;
            f.run(retstat, status);
        }
        ASSERT_EQ(status, STATUS_GOOD) << c.macro.back();
        EXPECT_EQ(retstat, c.retstat);
        EXPECT_EQ(f.integers[0], c.count);
        EXPECT_EQ(f.logicals[1], c.show);
        EXPECT_FLOAT_EQ(f.reals[2], c.factor);
        EXPECT_EQ(f.strings[3], c.name);
        EXPECT_EQ(f.integers[4], c.scan);
        EXPECT_EQ(f.integers[5], c.colour);
        EXPECT_EQ(wtest::waits(), 0);
        // The recording holds the accepted answers, buttons in full.
        std::vector<std::string> want;
        for (const std::string& l : c.macro)
            if (l != "500" && l != "\\\\") want.push_back(l == "sc" ? "SCAN" : l);
        EXPECT_EQ(recorded(), want);
        io_close_inmacro(status);
        io_close_outmacro(status);
    }
}

TEST_F(WidgetTest, FormScanTypeChoiceStoresAndShowsIt)
{
    Form f = sample();
    replay({"SCAN", "2-THETA", "O.K."});
    int retstat = 99;
    qtest::TerminalCapture terminal;
    f.run(retstat, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(f.integers[4], 1);
    EXPECT_TRUE(drawn("2-THETA"));
    EXPECT_TRUE(drawn("SELECT TYPE OF OUTPUT SCAN"));
}

TEST_F(WidgetTest, FormListChoices)
{
    Form f;
    // The names run L01 to L09, then L10 to L13.
    for (int i = 0; i < 13; ++i) f.add(i < 9 ? "L0" + std::to_string(i + 1) : "L" + std::to_string(i + 1), GS_FORM_LIST);
    f.strings[0] = "first";
    f.strings[1] = "unset";
    f.strings[12] = "thirteenth";
    const std::string choices[3] = {"APPLES", "PEARS", "PLUMS"};
    // Only variable 1 gets choices.
    gs_set_formchoices(1, 3, choices, status);
    std::int32_t bad = STATUS_GOOD;
    // Variable 13 is beyond the 12 variables that can take a menu, so the call gives ST_GS + 17.
    gs_set_formchoices(13, 1, choices, bad);
    EXPECT_EQ(bad, ST_GS + 17);
    open_log();
    // L02 has no choices and L13 cannot take a menu, so both keep their values, and the log shows
    // the warnings checked below.
    replay({"L01", "PEARS", "L02", "L13", "O.K."});
    int retstat = 99;
    {
        qtest::TerminalCapture terminal;
        f.run(retstat, status);
    }
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(f.strings[0], "PEARS");
    EXPECT_EQ(f.strings[1], "unset");
    EXPECT_EQ(f.strings[12], "thirteenth");
    EXPECT_TRUE(qtest::has_line(log(), "WARNING: Bad form menu data"));
    EXPECT_TRUE(qtest::has_line(log(), "MENU ONLY POSSILE FOR FIRST 12 CHOICES"));
}

TEST_F(WidgetTest, FormValueTexts)
{
    const std::string fifty(50, 'x');
    std::string sixty = "/data/";
    while (sixty.size() < 60) sixty += "d";
    struct Case {
        int type, integer;
        bool logical;
        float real;
        std::string text, shown;
    };
    const Case cases[] = {
        {GS_FORM_INTEGER, -17, false, 0, "", "-17"},
        {GS_FORM_LOGICAL, 0, true, 0, "", "YES"},
        {GS_FORM_LOGICAL, 0, false, 0, "", "NO"},
        {GS_FORM_REAL, 0, false, 1.5f, "", "1.500000"},
        {GS_FORM_TEXT, 0, false, 0, fifty, std::string(42, 'x') + "..."},
        {GS_FORM_TEXT, 0, false, 0, std::string(45, 'y'), std::string(45, 'y')},
        {GS_FORM_INPUT_FILE, 0, false, 0, sixty, sixty.substr(15)},
        {GS_FORM_OUTPUT_FILE, 0, false, 0, "/a/b.img", "/a/b.img"},
        {GS_FORM_COLOUR, GS_BLUE, false, 0, "", "BLUE"},
        {GS_FORM_SCANTYPE, 1, false, 0, "", "2-THETA"},
        {GS_FORM_SCANTYPE, 3, false, 0, "", "D-SPACINGS"},
        {GS_FORM_SCANTYPE, 7, false, 0, "", "7"},
        {GS_FORM_DATATYPE, 0, false, 0, "BYTE VALUES", "BYTE VALUES"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gs_form_value_text(c.type, c.integer, c.logical, c.real, c.text), c.shown) << c.type;
}

TEST_F(WidgetTest, FormPutsBackTheCallersRegionsAndMenu)
{
    // The caller's regions and a menu are set before the form runs, so the checks below can see
    // them put back.
    gs_set_dddr(0, 0, 100, 50, status);
    gs_set_dgpp(0.1f, 0.1f, 0.6f, 0.6f, status);
    gs_set_guiregion(0.0f, 0.0f, 0.7f, 0.1f, status);
    gs_menu(1, 0, NONE, 1, 0, NONE, 0.0f, 0.0f, 0.1f, 0.1f, status);
    GsDrawnMenu before;
    gs_inq_drawn_menu(before, status);
    Form f = sample();
    replay({"COUNT", "8", "CANCEL"});
    int retstat = 99;
    {
        qtest::TerminalCapture terminal;
        f.run(retstat, status);
    }
    ASSERT_EQ(status, STATUS_GOOD);
    float r[4] = {};
    gs_inq_dddr(r[0], r[1], r[2], r[3], status);
    EXPECT_EQ(std::vector<float>(r, r + 4), std::vector<float>({0, 0, 100, 50}));
    gs_inq_dgpp(r[0], r[1], r[2], r[3], status);
    EXPECT_EQ(std::vector<float>(r, r + 4), std::vector<float>({0.1f, 0.1f, 0.6f, 0.6f}));
    gs_inq_guiregion(r[0], r[1], r[2], r[3], status);
    EXPECT_EQ(std::vector<float>(r, r + 4), std::vector<float>({0.0f, 0.0f, 0.7f, 0.1f}));
    tg_inq_datawindow(r[0], r[1], r[2], r[3], status);
    EXPECT_EQ(std::vector<float>(r, r + 4), std::vector<float>({0, 0, 100, 50}));
    GsDrawnMenu after;
    gs_inq_drawn_menu(after, status);
    // The menu's item count and right edge must match those from before the form ran.
    EXPECT_EQ(after.num_items, before.num_items);
    EXPECT_EQ(after.x2, before.x2);
}
