// The graphical top menu and the interface menu loop run in-process on the
// recording window, whose waits are answered by a script resolved at the
// moment of each wait (a click on a button of the menu then drawn, a click
// beside the buttons, an exposure); and the help texts as tables.
#include "frame/gui/qto_gui.hpp"
#include "frame/qto_internal.hpp"
#include "frame/keyboard/qto_keycommands.hpp"

#include "gs/widgets/widget_fixture.hpp"
#include "io/io_internal.hpp"
#include "support/dialogue_probe.hpp"
#include "fio/fio.hpp"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <unistd.h>

namespace {

// What the window answers at its next wait.
struct Action {
    enum Kind { item, point, expose } kind;
    int k = 0;              // button of the menu drawn last (item)
    float x = 0.0f, y = 0.0f; // page point (point)
};
Action button(int k) { return {Action::item, k}; }
Action beside(float x, float y) { return {Action::point, 0, x, y}; }
Action expose() { return {Action::expose}; }

// The buttons of the yes/no question.
constexpr int YES = 3, NO = 4;
// The last item of the top menu.
constexpr int EXIT_ITEM = QTO_GUI_NUM_ITEMS;

std::deque<Action>& actions()
{
    static std::deque<Action> queue;
    return queue;
}

int next_action(int& type, float& x, float& y)
{
    ++wtest::waits();
    if (actions().empty()) return 1; // a wait too many fails instead of hanging
    const Action a = actions().front();
    actions().pop_front();
    type = a.kind == Action::expose ? 1 : 0;
    x = a.x;
    y = a.y;
    if (a.kind == Action::item) {
        GsDrawnMenu m;
        std::int32_t s = STATUS_GOOD;
        gs_inq_drawn_menu(m, s);
        const std::size_t i = static_cast<std::size_t>(a.k - 1);
        x = (m.bx1[i] + m.bx2[i]) / 2.0f;
        y = (m.by1[i] + m.by2[i]) / 2.0f;
    }
    return 0;
}

const TgDriver* acting_driver()
{
    static const TgDriver driver = [] {
        TgDriver d = *tg_record_driver(0);
        d.name = "acting";
        d.event = [](int, bool, std::string_view, bool, int, const float*, int& type, std::string&, float& x,
                     float& y) { return next_action(type, x, y); };
        // A poll (the keyboard loop's look at the window) finds nothing.
        d.coordinate = [](int mode, int& type, float& x, float& y) {
            if (mode != 10) return next_action(type, x, y);
            type = -1;
            return 0;
        };
        return d;
    }();
    return &driver;
}

// While alive, the process reads TEXT on its standard input (the terminal
// questions outside command mode).
class StdinFrom {
public:
    explicit StdinFrom(const std::string& text) : file_(std::tmpfile()), saved_(dup(STDIN_FILENO))
    {
        std::fputs(text.c_str(), file_);
        std::rewind(file_);
        dup2(fileno(file_), STDIN_FILENO);
    }
    ~StdinFrom()
    {
        dup2(saved_, STDIN_FILENO);
        close(saved_);
        std::fclose(file_);
    }
    StdinFrom(const StdinFrom&) = delete;
    StdinFrom& operator=(const StdinFrom&) = delete;

private:
    std::FILE* file_;
    int saved_;
};

constexpr int NX = 8, NY = 6;

class TopMenu : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        tg_set_driver(TG_CATEGORY_X11, acting_driver());
        std::int32_t s = STATUS_GOOD;
        gs_close_graphics(s);
        open_graphics();
        actions().clear();
        wtest::waits() = 0;
        qto_gui_state_reset_for_tests();
        qto_keyboard_state_reset_for_tests();
        qto_keysub_state_reset_for_tests();
        qto_com_arrays_reset_for_tests();
        QtoComArrays& com = qto_com_arrays();
        com.xmaxdat = NX;
        com.ymaxdat = NY;
        run.graphics = true;
    }
    void TearDown() override
    {
        io_malloc_fail_at(0);
        actions().clear();
        qto_com_arrays_reset_for_tests();
        qto_gui_state_reset_for_tests();
        WidgetTest::TearDown();
    }
    // Program arrays of the test, with or without a memory.
    void make_arrays(bool memory)
    {
        QtoComArrays& com = qto_com_arrays();
        for (auto* v : {&data, &mdata}) v->assign(NX * NY, 1.0f);
        xaxis.resize(NX);
        yaxis.resize(NY);
        for (int i = 0; i < NX; ++i) xaxis[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
        for (int i = 0; i < NY; ++i) yaxis[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
        mask.assign(NX * NY, 0);
        com.current.data = data.data();
        com.current.xaxis = xaxis.data();
        com.current.yaxis = yaxis.data();
        com.mask = mask.data();
        run.memory_exist = memory;
        run.mask_exist = true;
        if (memory) {
            com.memory.data = mdata.data();
            com.memory.xaxis = xaxis.data();
            com.memory.yaxis = yaxis.data();
        }
    }
    static void define(QtoDataSet& set, int nx, int ny)
    {
        set.defined = true;
        set.xnumdat = nx;
        set.ynumdat = ny;
        set.xstrelm = set.ystrelm = 1;
        set.xendelm = nx;
        set.yendelm = ny;
    }
    // How often the window showed TEXT.
    static long shown(const std::string& text)
    {
        return std::count_if(window().begin(), window().end(), [&](const std::string& l) {
            return l.rfind("text ", 0) == 0 && l.find(text) != std::string::npos;
        });
    }
    void top_menu(bool main_interface) { qto_gui(QTO_VERSION, main_interface, run, status); }

    QtoRun run;
    std::vector<float> data, mdata, xaxis, yaxis;
    std::vector<MaskByte> mask;
};

const std::string TITLE = "QALTO: SCIENTIFIC INTERFACES";

// An exposure and a click beside the buttons redraw the welcome box and the
// menu; NO to "CONFIRM EXIT" keeps the session, YES ends it.
TEST_F(TopMenu, RedrawsAfterExposureAndStrayClickAndConfirmsExit)
{
    actions() = {expose(), beside(0.35f, 0.75f), button(EXIT_ITEM), button(NO), button(EXIT_ITEM), button(YES)};
    top_menu(true);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(actions().empty());
    EXPECT_EQ(shown(TITLE), 4);
    EXPECT_EQ(shown("WELCOME TO QALTO GUI"), 4);
    EXPECT_EQ(shown("!!! REQUEST TO EXIT QALTO !!!"), 2);
    EXPECT_EQ(shown("CONFIRM EXIT"), 2);
    EXPECT_EQ(shown("EXIT MENU"), 0);
}

// Entered from the keyboard interface the last item leads back there without
// a question; an outer top menu keeps its own last item.
TEST_F(TopMenu, EnteredFromTheKeyboardExitMenuReturnsWithoutAQuestion)
{
    actions() = {button(EXIT_ITEM)};
    top_menu(false);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(wtest::waits(), 1);
    EXPECT_GE(shown("EXIT MENU"), 1);
    EXPECT_EQ(shown("EXIT QALTO"), 0);
    EXPECT_EQ(shown("KEYBOARD MENU"), 1);
    EXPECT_EQ(shown("CONFIRM EXIT"), 0);
    std::string items[QTO_GUI_NUM_ITEMS], help[QTO_GUI_NUM_ITEMS];
    qto_gui_menu_items(items, help);
    EXPECT_EQ(items[EXIT_ITEM - 1], "EXIT QALTO");
    EXPECT_EQ(help[EXIT_ITEM - 1], "EXIT QALTO: Finish QALTO session (au revoir)");
}

// A replayed macro that ends while the top menu waits hands the choice back
// to the window; the menu standing on the screen is not drawn again.
TEST_F(TopMenu, AReplayedMacroEndingAtTheMenuHandsControlBackToTheWindow)
{
    replay({"KEYBOARD INTERFACE", "INFORMATION", "EXIT"});
    actions() = {button(EXIT_ITEM), button(YES)};
    qtest::TerminalCapture terminal;
    top_menu(true);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(actions().empty());
    const auto lines = terminal.lines();
    EXPECT_TRUE(qtest::has_line(lines, "INFO: Control transferred to graphics window")) << terminal.text();
    EXPECT_TRUE(qtest::has_line(lines, "INFO: Control returned to graphics window")) << terminal.text();
    EXPECT_EQ(terminal.text().find("CONFIRM EXIT"), std::string::npos); // the keyboard's EXIT asks nothing
    EXPECT_EQ(shown(TITLE), 2);
    EXPECT_EQ(shown("CONTROL TRANSFERRED TO TERMINAL WINDOW"), 1);
    EXPECT_EQ(shown("NOTE: WITHIN THE KEYBOARD MENU MANY"), 1);
}

// A command of the keyboard interface fails and the user declines its reset:
// the top menu explains the status and asks again; YES goes on, NO leaves
// the top menu with the status.
TEST_F(TopMenu, AnErrorInsideAnInterfaceOffersTheReset)
{
    struct Case {
        int answer;
        std::int32_t status;
    };
    for (const Case& c : {Case{YES, STATUS_GOOD}, Case{NO, ST_IO + 1002}}) {
        SCOPED_TRACE(c.answer);
        qto_gui_state_reset_for_tests();
        clear_logs();
        status = STATUS_GOOD;
        actions() = {button(6), button(c.answer)};
        if (c.answer == YES) actions().insert(actions().end(), {button(EXIT_ITEM), button(YES)});
        // The keyboard's questions come from the terminal: the dimensions,
        // then NO to its own reset question.
        StdinFrom answers("DIMENSIONS\n20\n20\nYES\nNO\nNO\n");
        io_malloc_fail_at(1);
        qtest::TerminalCapture terminal;
        top_menu(true);
        EXPECT_EQ(status, c.status) << terminal.text();
        EXPECT_TRUE(actions().empty());
        EXPECT_EQ(shown("Bad \"status\": RESET \"status\" ?"), 1);
        EXPECT_NE(terminal.text().find("Subroutine IO_MALLOC"), std::string::npos) << terminal.text();
        EXPECT_EQ(qto_com_arrays().xmaxdat, NX); // the old arrays are kept
    }
}

// ---- The interface menu loop ---------------------------------------------------------

bool memory_passed = false;
void check_memory(QtoCall&)
{
    memory_passed = true;
}
void fail(QtoCall& c)
{
    st_error(c.status, ST_QTO + 99, "Subroutine TEST_FAIL V0.1 ");
}

constexpr QtoNeeds MEMORY_OVER_ROI = NEED_DATA | NEED_MEMORY_ARRAYS | NEED_MEMORY | NEED_ROI_IN_MEMORY;

constexpr QtoMenuRow test_rows[] = {
    {"EXIT", "EXIT: Exit menu", NEED_NOTHING, QtoRedraw::none, qto_menu_exit},
    {"?", "?: This help on the menu choices", NEED_NOTHING, QtoRedraw::both, qto_menu_list},
    {"DISPLAY", "DISPLAY: Further graphical display possibilities", NEED_DATA, QtoRedraw::both, nullptr},
    {"EXCHANGE", "EXCHANGE: Swap current data with the \"memory\"", NEED_MEMORY_ARRAYS, QtoRedraw::both,
     qto_key_exchange},
    {"FULL", "FULL: View image of full data", NEED_NOTHING, QtoRedraw::both, qto_key_full_region},
    {"SUBTRACT", "SUBTRACT: Subtract the memory", MEMORY_OVER_ROI, QtoRedraw::both, check_memory},
    {"BROKEN", "BROKEN: Fails", NEED_NOTHING, QtoRedraw::both, fail},
    {"INPUT", "INPUT: Input data from a file on disk", NEED_NOTHING, QtoRedraw::both, qto_gui_item_input},
};

QtoMenu test_menu()
{
    QtoMenu m = qto_gui_menu(test_rows, qto_gui_iphelp,
                             {"WELCOME TO THE", "TEST GUI", "PRESS \"INPUT\" TO", "SELECT A FILE"}, {0, 4, 12, 9});
    m.title = "TEST MENU";
    return m;
}
const QtoMenu test_interface = test_menu();

using InterfaceLoop = TopMenu;

TEST_F(InterfaceLoop, ItemsNeedingDataOrMemoryWarnAndChangeNothing)
{
    struct Case {
        const char* name;
        bool data, memory_arrays, memory_defined;
        int memory_width; // X extent of the memory's data
        const char* choice;
        const char* warning; // nullptr: none
        bool passed;
    };
    const Case cases[] = {
        {"no data", false, true, false, NX, "DISPLAY", "DATA NEEDED, BUT NONE IS DEFINED", false},
        {"not built", true, true, false, NX, "DISPLAY", "NOT YET IMPLEMENTED", false},
        {"no memory arrays", true, false, false, NX, "SUBTRACT", "MEMORY DOES NOT EXIST", false},
        {"memory empty", true, true, false, NX, "SUBTRACT", "MEMORY NOT DEFINED", false},
        {"memory too small", true, true, true, NX - 1, "SUBTRACT", "MEMORY DEFINED, BUT NOT IN WHOLE OF ADR", false},
        {"memory covers", true, true, true, NX, "SUBTRACT", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qto_com_arrays_reset_for_tests();
        qto_com_arrays().xmaxdat = NX;
        qto_com_arrays().ymaxdat = NY;
        make_arrays(c.memory_arrays);
        if (c.data) define(qto_com_arrays().current, NX, NY);
        if (c.memory_defined) define(qto_com_arrays().memory, c.memory_width, NY);
        const QtoComArrays before = qto_com_arrays();
        clear_logs();
        qtest::TerminalCapture terminal;
        memory_passed = false;
        status = STATUS_GOOD;
        qtest::Answers answers(std::string(c.choice) + "\nEXIT\n");
        qto_gui_run(test_interface, run, nullptr, status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(memory_passed, c.passed);
        for (const char* w : {"DATA NEEDED, BUT NONE IS DEFINED", "NOT YET IMPLEMENTED", "MEMORY DOES NOT EXIST",
                              "MEMORY NOT DEFINED", "MEMORY DEFINED, BUT NOT IN WHOLE OF ADR"})
            EXPECT_EQ(shown(w), c.warning != nullptr && std::string(c.warning) == w ? 1 : 0) << w;
        EXPECT_TRUE(qto_com_arrays() == before);
    }
}

// EXCHANGE once swapped in memory arrays that did not exist: the current
// data became null arrays.
TEST_F(InterfaceLoop, ExchangeWithoutMemoryArraysLeavesTheDataAlone)
{
    make_arrays(false);
    define(qto_com_arrays().current, NX, NY);
    const QtoComArrays before = qto_com_arrays();
    qtest::TerminalCapture terminal;
    qtest::Answers answers("EXCHANGE\nEXIT\n");
    qto_gui_run(test_interface, run, nullptr, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(qto_com_arrays() == before);
    EXPECT_EQ(shown("MEMORY DOES NOT EXIST"), 1);

    // With memory arrays the two sets trade places.
    make_arrays(true);
    define(qto_com_arrays().memory, 3, 2);
    qtest::Answers again("EXCHANGE\nFULL\nEXIT\n");
    qto_gui_run(test_interface, run, nullptr, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(qto_com_arrays().current.data, mdata.data());
    EXPECT_EQ(qto_com_arrays().current.xendelm, 3);
    EXPECT_EQ(qto_com_arrays().memory.data, data.data());
}

// "INPUT" reads a file into the current data and makes the whole of it the
// region of interest; the image is then drawn.
TEST_F(InterfaceLoop, InputDefinesTheDataAndTheRegion)
{
    make_arrays(true);
    const std::string file = dir.file("small.qto");
    {
        std::vector<float> values(6, 2.0f), x{0.5f, 1.5f, 2.5f}, y{0.5f, 1.5f};
        qtest::Answers answers(file + "\n");
        qtest::TerminalCapture terminal;
        int retstat = -9;
        fio_out_qalto(false, "", 3, 2, 1, 1, 3, 2, x.data(), y.data(), values.data(), nullptr, "T", "X", "Y", "Z",
                      false, 1.0e-4f, 1.0e-4f, retstat, status);
        ASSERT_EQ(status, STATUS_GOOD);
    }
    qtest::TerminalCapture terminal;
    qtest::Answers choice("INPUT\n" + file + "\nEXIT\n");
    qto_gui_run(test_interface, run, nullptr, status);
    EXPECT_EQ(status, STATUS_GOOD) << terminal.text();
    const QtoDataSet& cur = qto_com_arrays().current;
    EXPECT_TRUE(cur.defined);
    EXPECT_EQ(cur.xnumdat, 3);
    EXPECT_EQ(cur.ynumdat, 2);
    EXPECT_EQ(cur.xstrelm, 1);
    EXPECT_EQ(cur.ystrelm, 1);
    EXPECT_EQ(cur.xendelm, 3);
    EXPECT_EQ(cur.yendelm, 2);
    EXPECT_EQ(run.input_file, file);
    EXPECT_EQ(shown("WELCOME TO THE"), 1); // before the input only
}

// The loop draws the data when there are some, else the welcome box; the
// user's escape is reset and the loop goes on; another bad status ends it.
TEST_F(InterfaceLoop, DrawsAndEndsOnABadStatusOnly)
{
    qtest::TerminalCapture terminal;
    qtest::Answers answers("\\\\\nBROKEN\nEXIT\n");
    qto_gui_run(test_interface, run, nullptr, status);
    EXPECT_EQ(status, ST_QTO + 99);
    EXPECT_EQ(shown("WELCOME TO THE"), 2);
    EXPECT_EQ(shown("TEST MENU"), 2);

    qto_com_arrays().ymaxdat = 0;
    status = STATUS_GOOD;
    qto_gui_run(test_interface, run, nullptr, status);
    EXPECT_EQ(status, ST_QTO + 2);
}

// ---- Help texts ----------------------------------------------------------------------

TEST(HelpTexts, EachTextHasItsSizeAndOpening)
{
    struct Size {
        const char* name;
        std::size_t lines, width;
    };
    const Size sizes[] = {{"qto_guihelp", 105, 46},          {"qto_gui_2dfithelp", 86, 50},
                          {"qto_gui_fshelp", 68, 52},        {"qto_gui_iphelp", 132, 49},
                          {"qto_gui_macroshelp", 75, 47},    {"qto_gui_vornhelp", 144, 46},
                          {"qto_gui_pdhelp", 129, 50},       {"qto_gui_reciprocalhelp", 23, 48},
                          {"qto_gui_saxshelp", 114, 48},     {"qto_gui_vechelp", 38, 43},
                          {"qto_gui_xtalhelp", 119, 48},     {"qto_changes", 309, 82},
                          {"qto_help", 1196, 79}};
    const auto tables = qto_help_tables();
    ASSERT_EQ(tables.size(), std::size(sizes));
    for (std::size_t i = 0; i < tables.size(); ++i) {
        SCOPED_TRACE(tables[i].name);
        EXPECT_EQ(std::string(tables[i].name), sizes[i].name);
        const std::vector<std::string> lines = tables[i].lines();
        EXPECT_EQ(lines.size(), sizes[i].lines);
        for (const std::string& l : lines) EXPECT_EQ(l.size(), sizes[i].width) << l;
        if (i >= 11) continue;
        // An interface text: a blank line, a rule, the welcome, a rule.
        const std::string rule(sizes[i].width, '-');
        EXPECT_EQ(slen(lines[0]), 0);
        EXPECT_EQ(lines[1], rule);
        EXPECT_TRUE(lines[4] == rule || lines[5] == rule);
        EXPECT_NE(lines[2].find("WELCOME TO THE"), std::string::npos);
    }
}

// The main help explains every command of the keyboard table, and the
// shortest form it gives selects that command alone.
TEST(HelpTexts, KeyboardHelpCoversEveryCommand)
{
    const std::vector<std::string> lines = qto_help_tables().back().lines();
    const QtoMenuRow* table = qto_command_table();
    for (int i = 0; i < QTO_NUM_COMMANDS; ++i) {
        const std::string name = table[i].name;
        const std::string heading = "\"" + name + "\"";
        const auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return std::string(io_used(l)) == heading;
        });
        ASSERT_NE(at, lines.end()) << name;
        auto form = std::find_if(at, lines.end(), [](const std::string& l) {
            return l.find("Shortest form: \"") != std::string::npos;
        });
        ASSERT_NE(form, lines.end()) << name;
        const std::size_t open = form->find('"') + 1;
        const std::string prefix = form->substr(open, form->find('"', open) - open);
        int matches = 0;
        for (int j = 0; j < QTO_NUM_COMMANDS; ++j)
            if (std::string_view(table[j].name).starts_with(prefix)) ++matches;
        EXPECT_EQ(matches, 1) << name << " " << prefix;
    }
}

// In the terminal a text is paged whole; under a bad status nothing is shown
// and no position is kept.
TEST(HelpTexts, TerminalFormAndBadStatus)
{
    qtest::reset_dialogue();
    qtest::Answers answers("");
    {
        qtest::TerminalCapture terminal;
        std::int32_t status = STATUS_GOOD;
        qto_gui_reciprocalhelp(false, status);
        EXPECT_EQ(status, STATUS_GOOD);
        const auto lines = terminal.lines();
        EXPECT_TRUE(qtest::has_line(lines, "     WELCOME TO THE RECIPROCAL SPACE MAPPING")) << terminal.text();
    }
    qtest::TerminalCapture terminal;
    std::int32_t status = ST_QTO + 5;
    for (const QtoHelpTable& t : qto_help_tables()) t.show(false, status);
    EXPECT_EQ(status, ST_QTO + 5);
    EXPECT_EQ(terminal.text(), "");
    EXPECT_EQ(slen(st_position()), 0);
    qtest::reset_dialogue();
}

// ---- Sizes at the graphical start-up --------------------------------------------------

TEST(GuiSizes, FourValuesAreAskedAndAnEscapeKeepsThem)
{
    struct Case {
        const char* answers;
        int x, y;
        bool memory, variances;
        std::int32_t status;
    };
    const Case cases[] = {
        {"300\n200\nNO\nYES\n", 300, 200, false, true, STATUS_GOOD},
        {"\n\n\n\n", 512, 256, true, false, STATUS_GOOD},
        {"300\n\\\\\n", 512, 256, true, false, STATUS_ESCAPE},
        {"0\n100001\n64\n64\nYES\nNO\n", 64, 64, true, false, STATUS_GOOD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        qtest::reset_dialogue();
        qtest::Answers answers(c.answers);
        qtest::TerminalCapture terminal;
        int x = 512, y = 256;
        bool memory = true, variances = false;
        std::int32_t status = STATUS_GOOD;
        qto_gui_sizes(x, y, memory, variances, status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(memory, c.memory);
        EXPECT_EQ(variances, c.variances);
    }
    qtest::reset_dialogue();
}

TEST_F(WidgetTest, GuiSizesIsAFormWhileTheWindowIsOpen)
{
    struct Case {
        std::vector<std::string> macro;
        int x, y;
        bool memory, variances;
        std::int32_t status;
    };
    const Case cases[] = {
        {{"X-DIMENSION", "300", "VARIANCES", "YES", "O.K."}, 300, 256, true, true, STATUS_GOOD},
        // The form allows up to 100000; a refused answer is asked again.
        {{"Y-DIMENSION", "100001", "2048", "MEMORY", "NO", "O.K."}, 512, 2048, false, false, STATUS_GOOD},
        {{"X-DIMENSION", "300", "MEMORY", "NO", "CANCEL"}, 512, 256, true, false, STATUS_ESCAPE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.macro.back());
        replay(c.macro);
        clear_logs();
        int x = 512, y = 256;
        bool memory = true, variances = false;
        std::int32_t s = STATUS_GOOD;
        {
            qtest::TerminalCapture terminal;
            qto_gui_sizes(x, y, memory, variances, s);
        }
        EXPECT_EQ(s, c.status);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(memory, c.memory);
        EXPECT_EQ(variances, c.variances);
        const std::vector<std::string> log = window();
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
            return l.rfind("text ", 0) == 0 && l.find("'DIMENSIONS OF PROGRAM ARRAYS'") != std::string::npos;
        }));
        io_close_inmacro(status);
    }
}

} // namespace
