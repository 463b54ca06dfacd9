// QUESTION, MESSAGE, the "MACROS / LOG FILE" menu and RUN SEQUENCE with the
// graphics window open: the definition of a question is replayed from a
// macro, the operator's answers come from the scripted window, and what the
// window drew is read from its record.
#include "frame/qto.hpp"
#include "frame/gui/qto_gui.hpp"
#include "frame/qto_internal.hpp"

#include "gs/widgets/widget_fixture.hpp"
#include "io/io_internal.hpp"
#include "support/dialogue_probe.hpp"

#include <algorithm>

namespace {

constexpr int NX = 8, NY = 6;

class MacroWidgets : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        qto_macrocommands_state_reset_for_tests();
        qto_sequence_state_reset_for_tests();
        data.assign(NX * NY, 1.0f);
        for (int i = 0; i < NX; ++i) xaxis.push_back(static_cast<float>(i) + 0.5f);
        for (int i = 0; i < NY; ++i) yaxis.push_back(static_cast<float>(i) + 0.5f);
    }
    void TearDown() override
    {
        std::int32_t s = STATUS_GOOD;
        io_set_sequence_mode(false, s);
        WidgetTest::TearDown();
    }
    void question() { qto_question({NX, NY}, set(), status); }
    // The fixture's arrays as the data set shown.
    QtoDataSet set()
    {
        QtoDataSet d;
        d.set_roi({1, 1, NX, NY});
        d.data = data.data();
        d.xaxis = xaxis.data();
        d.yaxis = yaxis.data();
        d.title = "T";
        d.xlabel = "X";
        d.ylabel = "Y";
        d.zlabel = "Z";
        return d;
    }
    // How often the window showed TEXT.
    static long shown(const std::string& text)
    {
        return std::count_if(window().begin(), window().end(), [&](const std::string& l) {
            return l.rfind("text ", 0) == 0 && l.find(text) != std::string::npos;
        });
    }
    static long drawn(const std::string& kind)
    {
        return std::count_if(window().begin(), window().end(),
                             [&](const std::string& l) { return l.rfind(kind, 0) == 0; });
    }
    std::vector<float> data, xaxis, yaxis;
};

// The answer to a replayed integer question is typed in the window, out of
// range once; the box "CONTINUING MACRO" follows and the macro goes on.
TEST_F(MacroWidgets, IntegerQuestionIsAskedInTheWindow)
{
    replay({"INTEGER VALUE", "HOW MANY", "YES", "NO", "YES", "1", "10", "Give a count", "\\\\", "#N",
            "NEXT"});
    const std::string error[] = {"Enter valid integer value"};
    const PageButtons error_page = page_buttons(1, error);
    const std::string help[] = {"Give a count"};
    const PageButtons help_page = page_buttons(1, help);
    wtest::script() = {wtest::line("11"), click_in(error_page.ok), click_in(help_page.ok),
                       wtest::line("7")};
    question();
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(wtest::script().empty());
    EXPECT_EQ(qtest::inquire_variable("#N").integer, 7);
    EXPECT_EQ(shown("CONTINUING MACRO"), 1);
    EXPECT_EQ(shown("MACRO ABORTED"), 0);
    bool replaying = false;
    io_inq_inmacro(replaying, status);
    EXPECT_TRUE(replaying); // the macro's next line is still to come
}

// CANCEL of the window's question aborts the macro: the box "MACRO ABORTED"
// and the replay is closed.
TEST_F(MacroWidgets, CancelledQuestionAbortsTheMacro)
{
    replay({"REAL VALUE", "WIDTH", "YES", "NO", "NO", "\\\\", "#W", "NEXT"});
    wtest::script() = {line_button(1)};
    qtest::TerminalCapture terminal;
    question();
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(shown("MACRO ABORTED"), 1);
    EXPECT_TRUE(qtest::has_line(terminal.lines(), "NOTE: Macro terminated by user request."))
        << terminal.text();
    bool replaying = true;
    io_inq_inmacro(replaying, status);
    EXPECT_FALSE(replaying);
}

// A coordinate question takes one click on the data display, marks it and
// stores X and Y in the two variables.
TEST_F(MacroWidgets, CoordinateQuestionTakesOneClick)
{
    replay({"GRAPHICAL COORDINATE", "CLICK THE SPOT", "Click on the spot", "\\\\", "#X", "#Y"});
    wtest::script() = {wtest::click(0.45f, 0.55f)};
    question();
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(wtest::script().empty());
    const float x = qtest::inquire_variable("#X").real, y = qtest::inquire_variable("#Y").real;
    EXPECT_GT(x, 0.0f);
    EXPECT_LT(x, static_cast<float>(NX));
    EXPECT_GT(y, 0.0f);
    EXPECT_LT(y, static_cast<float>(NY));
    EXPECT_EQ(shown("CLICK THE SPOT"), 1);
    EXPECT_GE(drawn("mark"), 1);
    EXPECT_EQ(shown("CONTINUING MACRO"), 1);
}

// The replayed lines of MESSAGE stand in a prompt box.
TEST_F(MacroWidgets, MessageLinesStandInAPromptBox)
{
    replay({"First line", "Second line", "\\\\"});
    qto_message({NX, NY}, set(), status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(shown("First line"), 1);
    EXPECT_EQ(shown("Second line"), 1);
}

// The interface draws its welcome box and menu, again after each item;
// replayed choices are read as text.
TEST_F(MacroWidgets, MenuIsTheGraphicalMenu)
{
    replay({"CLOSE LOG FILE", "EXIT"});
    qto_gui_macros(status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(shown("WELCOME TO THE MACRO /"), 2);
    EXPECT_EQ(shown("MACROS/LOG FILE MENU"), 2);
    EXPECT_GE(shown("RUN SEQUENCE"), 2);
}

// RUN SEQUENCE warns in a box, not in the terminal.
TEST_F(MacroWidgets, RunSequenceWarnsInABox)
{
    replay({"RUN SEQUENCE"});
    qtest::TerminalCapture terminal;
    qto_gui_macros(status);
    EXPECT_EQ(shown("AT PRESENT ONLY WORKS WITH #IN AND #OUT MACROS"), 1);
    EXPECT_FALSE(qtest::has_line(terminal.lines(),
                                 "WARNING: AT PRESENT ONLY WORKS WITH #IN AND #OUT MACROS"));
}

// "?" and "HELP" show their texts as pages in the window; a replay leaves
// each page with its O.K. command.
TEST_F(MacroWidgets, HelpItemsArePagesInTheWindow)
{
    replay({"?", "O.K.", "HELP", "O.K.", "EXIT"});
    qtest::TerminalCapture terminal;
    qto_gui_macros(status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(shown("CREATE MACRO: Start recording a macro in a named file"), 1);
    EXPECT_FALSE(qtest::has_line(terminal.lines(),
                                 "CREATE MACRO: Start recording a macro in a named file"));
    EXPECT_EQ(shown("WELCOME TO THE MACRO /"), 3);
}

} // namespace
