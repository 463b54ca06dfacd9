// The menu loop with both presenters, run on one test menu: the needs of a
// row refused in their fixed order, "?", "HELP" and "EXIT", a row that is
// not built, a user escape as the menu says, a text that names no row. The
// answers come as replayed lines, which the window's menu choice reads as
// item texts; the window is the recording driver.
#include "gs/widgets/widget_fixture.hpp"
#include "menu/qto_menu.hpp"
#include "support/dialogue_probe.hpp"

#include <algorithm>

namespace {

constexpr int NX = 4, NY = 3;

// What the test menu's rows did.
struct Log {
    int needy = 0;
    int help_shown = 0;
    bool help_gui = false;
};
Log& log_of()
{
    static Log log;
    return log;
}

bool own_holds = true;

void needy(QtoCall& c)
{
    ++log_of().needy;
    c.next("EXIT");
}
void fail(QtoCall& c) { st_error(c.status, ST_QTO + 99, "Subroutine TEST_FAIL V0.1 "); }
void help_text(bool gui, std::int32_t&)
{
    ++log_of().help_shown;
    log_of().help_gui = gui;
}
bool own_need(QtoCall&, QtoNeeds) { return own_holds; }
void refuse_own(QtoCall& c, QtoNeeds need)
{
    if (need == NEED_OWN_1) return gs_warn(c.menu->presenter == QtoPresenter::window, {"OWN NEED"}, c.status);
    qto_menu_refuse(c, need);
}

constexpr QtoNeeds ALL = NEED_OWN_1 | NEED_GRAPHICS | NEED_DATA | NEED_MEMORY_ARRAYS | NEED_MEMORY |
                         NEED_ROI_IN_MEMORY | NEED_VARIANCES;

constexpr QtoMenuRow rows[] = {
    {"EXIT", "EXIT: Exit menu", NEED_NOTHING, QtoRedraw::none, qto_menu_exit},
    {"?", "?: This help on the menu choices", NEED_NOTHING, "HELP", qto_menu_list},
    {"HELP", "HELP: Help text on this menu", NEED_NOTHING, QTO_NEXT_SAME, qto_menu_help},
    {"NEEDY", "NEEDY: Needs everything", ALL, "FAIL", needy},
    {"UNBUILT", "UNBUILT: Not built yet", NEED_NOTHING, QTO_NEXT_SAME, nullptr},
    {"FAIL", "FAIL: Fails", NEED_NOTHING, QTO_NEXT_SAME, fail},
};

class Menu : public WidgetTest {
protected:
    void SetUp() override
    {
        status = STATUS_GOOD;
        WidgetTest::SetUp();
        qto_com_arrays_reset_for_tests();
        QtoComArrays& com = qto_com_arrays();
        com.xmaxdat = NX;
        com.ymaxdat = NY;
        log_of() = Log{};
        own_holds = true;
        menu.title = "TEST MENU";
        menu.rows = rows;
        menu.help = help_text;
        menu.own_need = own_need;
        menu.refuse = refuse_own;
        menu.welcome = {"WELCOME TO THE", "ENGINE TEST", "", ""};
        // Every need holds.
        data.assign(NX * NY, 1.0f);
        axis.assign(NX, 0.5f);
        for (int i = 0; i < NX; ++i) axis[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
        for (QtoDataSet* set : {&com.current, &com.memory}) {
            set->data = data.data();
            set->xaxis = axis.data();
            set->yaxis = axis.data();
        }
        run.graphics = true;
        run.memory_exist = true;
        run.variances_exist = true;
        for (QtoDataSet* set : {&com.current, &com.memory}) {
            set->defined = true;
            set->xnumdat = NX;
            set->ynumdat = NY;
            set->xstrelm = set->ystrelm = 1;
            set->xendelm = NX;
            set->yendelm = NY;
        }
    }
    void TearDown() override
    {
        qto_com_arrays_reset_for_tests();
        WidgetTest::TearDown();
    }
    // A fresh start for the next case of a table.
    void fresh()
    {
        TearDown();
        SetUp();
    }

    // Runs the menu with PRESENTER on the replayed ANSWERS; the terminal's
    // lines.
    std::vector<std::string> run_menu(QtoPresenter presenter, const std::string& answers)
    {
        menu.presenter = presenter;
        qtest::Answers replayed(answers);
        qtest::TerminalCapture terminal;
        QtoCall c = qto_call(run, display_type, false, status);
        c.command = "NEEDY";
        qto_menu_run(menu, c);
        offered = c.command;
        return terminal.lines();
    }
    static long shown(const std::string& text)
    {
        return std::count_if(window().begin(), window().end(), [&](const std::string& l) {
            return l.rfind("text ", 0) == 0 && l.find(text) != std::string::npos;
        });
    }
    static std::string join(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& l : lines) text += l + "\n";
        return text;
    }
    static bool has(const std::vector<std::string>& lines, const std::string& text)
    {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }

    QtoMenu menu;
    QtoRun run;
    std::vector<float> data, axis;
    std::string display_type;
    std::string offered;
};

const QtoPresenter presenters[] = {QtoPresenter::terminal, QtoPresenter::window};

// The needs are tested in one order: the menu's own first, then graphics,
// data, memory arrays, memory, the ROI inside the memory, variances. Each
// case breaks one need and every need after it; the first is refused, in
// the terminal with the lines of the keyboard interface and the command
// they suggest, in the window with a warning box.
TEST_F(Menu, NeedsAreRefusedInTheirFixedOrder)
{
    struct Case {
        QtoNeeds first;
        const char* terminal; // the first line written
        const char* next;     // the command then offered
        const char* box;      // the window's warning
    };
    const Case cases[] = {
        {NEED_OWN_1, "OWN NEED", "NEEDY", "OWN NEED"},
        {NEED_GRAPHICS, "WARNING: Graphics system is turned off. You must \"EXIT\" and restart QALTO", "EXIT",
         "GRAPHICS SYSTEM IS TURNED OFF"},
        {NEED_DATA, "WARNING: No data exists at the moment, you must \"INPUT DATA\" or \"CREATE DATA\"",
         "INPUT DATA", "DATA NEEDED, BUT NONE IS DEFINED"},
        {NEED_MEMORY_ARRAYS, "WARNING: Memory arrays do not exist you must create them with", "DIMENSIONS",
         "MEMORY DOES NOT EXIST"},
        {NEED_MEMORY, "WARNING: No data is stored in the memory at present, you must use \"STORE\"", "STORE",
         "MEMORY NOT DEFINED"},
        {NEED_ROI_IN_MEMORY, "WARNING: Memory is not defined throughout region of interest (ROI)", "REGION",
         "MEMORY DEFINED, BUT NOT IN WHOLE OF ADR"},
        {NEED_VARIANCES, "WARNING: No variance arrays exist at the moment, you must \"EXIT\" and", "EXIT",
         "NO VARIANCE ARRAYS EXIST"},
    };
    for (const QtoPresenter presenter : presenters) {
        for (const Case& k : cases) {
            SCOPED_TRACE(k.terminal);
            fresh();
            QtoComArrays& com = qto_com_arrays();
            // Break K's need and every need after it in the table.
            bool broken = false;
            for (const Case& later : cases) {
                const QtoNeeds need = later.first;
                broken = broken || need == k.first;
                if (!broken) continue;
                if (need == NEED_OWN_1) own_holds = false;
                if (need == NEED_GRAPHICS) run.graphics = false;
                if (need == NEED_DATA) com.current.defined = false;
                if (need == NEED_MEMORY_ARRAYS) run.memory_exist = false;
                if (need == NEED_MEMORY) com.memory.defined = false;
                if (need == NEED_ROI_IN_MEMORY) com.memory.xnumdat = NX - 1;
                if (need == NEED_VARIANCES) run.variances_exist = false;
            }
            const auto lines = run_menu(presenter, "NEEDY\nEXIT\n");
            EXPECT_EQ(status, STATUS_GOOD);
            EXPECT_EQ(log_of().needy, 0);
            if (presenter == QtoPresenter::terminal) {
                EXPECT_TRUE(has(lines, k.terminal)) << join(lines);
                // The suggestion was offered at the next prompt.
                const std::string prompt = std::string("TEST MENU [") + k.next + "]";
                EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                        [&](const std::string& l) { return l.find(prompt) != std::string::npos; }))
                    << join(lines);
            } else {
                EXPECT_EQ(shown(k.box), 1);
            }
        }
        // With every need at hand the row runs and proposes its own next.
        fresh();
        // (The terminal takes the offered EXIT by an empty answer.)
        const auto lines = run_menu(presenter, presenter == QtoPresenter::terminal ? "NEEDY\n\n" : "NEEDY\nEXIT\n");
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(log_of().needy, 1);
        if (presenter == QtoPresenter::terminal) {
            EXPECT_EQ(offered, "EXIT");
        }
    }
}

// "?" lists the help lines of the rows, "HELP" shows the menu's help text
// in the presenter's form, a row without a handler says so, "EXIT" ends
// the menu; a bad status ends it and is returned.
TEST_F(Menu, HelpListsUnbuiltExitAndABadStatus)
{
    for (const QtoPresenter presenter : presenters) {
        fresh();
        // The window's text page is closed by "O.K.".
        const auto lines = run_menu(presenter, presenter == QtoPresenter::terminal ? "?\nHELP\nUNBUILT\nEXIT\n"
                                                                                  : "?\nO.K.\nHELP\nUNBUILT\nEXIT\n");
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(log_of().help_shown, 1);
        EXPECT_EQ(log_of().help_gui, presenter == QtoPresenter::window);
        if (presenter == QtoPresenter::terminal) {
            EXPECT_TRUE(has(lines, "NEEDY: Needs everything")) << join(lines);
            EXPECT_TRUE(has(lines, "WARNING: Not yet implemented")) << join(lines);
        } else {
            EXPECT_EQ(shown("NEEDY: Needs everything"), 1);
            EXPECT_EQ(shown("NOT YET IMPLEMENTED"), 1);
        }
        fresh();
        run_menu(presenter, "FAIL\nEXIT\n");
        EXPECT_EQ(status, ST_QTO + 99);
    }
}

// A user escape at the choice: reset silently and the menu goes on, or
// explained with the reset question (NO ends the menu with it), or ending
// the menu with it; in the terminal a menu may offer a command instead.
TEST_F(Menu, AUserEscapeAsTheMenuSays)
{
    struct Case {
        const char* name;
        bool escape_resets, ask_reset;
        const char* escape_next;
        const char* answers;
        std::int32_t status;
    };
    const Case cases[] = {
        {"reset", true, false, nullptr, "\\\\\nEXIT\n", STATUS_GOOD},
        {"ends the menu", false, false, nullptr, "\\\\\nEXIT\n", STATUS_ESCAPE},
        {"asked, YES", false, true, nullptr, "\\\\\nYES\nEXIT\n", STATUS_GOOD},
        {"asked, NO", false, true, nullptr, "\\\\\nNO\n", STATUS_ESCAPE},
    };
    for (const QtoPresenter presenter : presenters) {
        for (const Case& k : cases) {
            SCOPED_TRACE(k.name);
            fresh();
            menu.escape_resets = k.escape_resets;
            menu.ask_reset = k.ask_reset;
            const auto lines = run_menu(presenter, k.answers);
            EXPECT_EQ(status, k.status) << join(lines);
            EXPECT_EQ(has(lines, "STATUS: The \"status\" value is set to the user escape value"), k.ask_reset);
        }
    }
    SetUp();
    menu.escape_resets = false;
    menu.ask_reset = true;
    menu.escape_next = "EXIT";
    const auto lines = run_menu(QtoPresenter::terminal, "\\\\\n\n");
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_FALSE(has(lines, "STATUS: The \"status\" value is set to the user escape value"));
}

// A text that names no row: the terminal warns and offers the menu's first
// command; the window draws again.
TEST_F(Menu, ATextThatNamesNoRow)
{
    for (const QtoPresenter presenter : presenters) {
        fresh();
        menu.presenter = presenter;
        menu.start = "HELP";
        qtest::TerminalCapture terminal;
        QtoCall c = qto_call(run, display_type, false, status);
        c.command = "NONSENSE";
        qto_menu_dispatch(menu, c);
        EXPECT_EQ(status, STATUS_GOOD);
        if (presenter == QtoPresenter::terminal) {
            EXPECT_EQ(terminal.lines(), std::vector<std::string>{"WARNING: Illegal command, please re-enter"});
            EXPECT_EQ(c.command, "HELP");
        } else {
            EXPECT_TRUE(terminal.lines().empty());
            EXPECT_EQ(c.redraw, QtoRedraw::both);
        }
        EXPECT_EQ(c.row, nullptr);
    }
}

// The window draws the current data, or the welcome box without them, and
// a menu without rows is refused.
TEST_F(Menu, WindowDrawsDataOrWelcomeAndAMenuWithoutRowsIsRefused)
{
    qto_com_arrays().current.defined = false;
    run_menu(QtoPresenter::window, "EXIT\n");
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(shown("WELCOME TO THE"), 1);
    EXPECT_EQ(shown("ENGINE TEST"), 1);
    EXPECT_EQ(display_type, "");

    menu.rows = {};
    run_menu(QtoPresenter::window, "EXIT\n");
    EXPECT_EQ(status, ST_QTO + 17);
}

} // namespace
