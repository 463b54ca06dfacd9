// End to end: the program started with a display opens on the graphical top
// menu (a window of a virtual X server), whose choices come from standard
// input in command mode; the keyboard interface is one choice away and
// "GUI" leads back.
#include "support/qalto_session_builder.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

const std::string CHOICE = "MENU CHOICE (GRAPHICAL INPUT):";
const std::string BYE = "INFO: BYE: QALTO V12.081 exited by user command";

// The program in a window, started on the top menu (no "-key").
const qtest::KeySession top_menu = qtest::KeySession().keyboard(false).display().dim(10, 10);

// The lines from the first that begins with FROM on.
std::vector<std::string> from(const std::vector<std::string>& lines, const std::string& first)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(first, 0) == 0) return {lines.begin() + static_cast<long>(i), lines.end()};
    return {};
}

// From the top menu to the keyboard interface, "GUI" back to a top menu
// whose last item returns at once, "EXIT" from the keyboard back to the
// outer top menu, whose "EXIT QALTO" asks for confirmation: NO stays.
TEST(TopMenuProgram, KeyboardAndTopMenuCallEachOther)
{
    qtest::TempDir home;
    const qtest::RunResult run =
        top_menu.run(home, "KEYBOARD INTERFACE\nGUI\nEXIT MENU\nEXIT\nEXIT QALTO\nNO\nEXIT QALTO\nYES\n");
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    const auto lines = from(run.lines(), CHOICE + "KEYBOARD INTERFACE");
    const std::vector<std::string> expected = {
        CHOICE + "KEYBOARD INTERFACE",
        "Main menu: ENTER COMMAND [INPUT DATA]:GUI",
        CHOICE + "EXIT MENU",
        "Main menu: ENTER COMMAND [EXIT]:EXIT",
        "INFO: Control transferred to graphics window",
        CHOICE + "EXIT QALTO",
        CHOICE + "NO",
        CHOICE + "EXIT QALTO",
        CHOICE + "YES",
    };
    ASSERT_GE(lines.size(), expected.size()) << run.out;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(expected.size())), expected)
        << run.out;
    EXPECT_TRUE(qtest::has_line(lines, BYE));
}

// A command of the keyboard interface fails (a spline file that does not
// read) and the user declines the reset there: the top menu explains the
// status and asks "Bad "status": RESET "status" ?". NO ends the program
// with a non-zero exit code and no exit text; YES goes on.
TEST(TopMenuProgram, AnErrorInsideAnInterfaceOffersTheReset)
{
    struct Case {
        const char* answer;
        int exit_code;
        bool bye;
    };
    for (const Case& c : {Case{"NO", 1, false}, Case{"YES", 0, true}}) {
        SCOPED_TRACE(c.answer);
        qtest::TempDir home;
        std::ofstream(home.file("bad.spline")) << "SPATIAL DISTORTION SPLINE INTERPOLATION COEFFICIENTS\n\n";
        const std::string input = "KEYBOARD INTERFACE\nCALIBRATION\nINPUT SPATIAL FUNCTION\n" + home.file("bad.spline") +
                                  "\nNO\nNO\nNO\n" + c.answer + "\nEXIT QALTO\nYES\n";
        const qtest::RunResult run = qtest::KeySession(top_menu).data().run(home, input);
        ASSERT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_code, c.exit_code) << run.out << run.err;
        const auto lines = from(run.lines(), "RESET \"status\" [YES]:NO");
        ASSERT_FALSE(lines.empty()) << run.out;
        // The keyboard's NO, then the status explained again by the top menu
        // and its own question.
        const auto after = from(lines, "Main menu:");
        EXPECT_TRUE(after.empty()) << run.out;
        EXPECT_TRUE(qtest::has_line(lines, "Subroutine QTO_IN_SPATIAL V0.7")) << run.out;
        EXPECT_TRUE(qtest::has_line(lines, CHOICE + c.answer)) << run.out;
        EXPECT_EQ(qtest::has_line(lines, BYE), c.bye) << run.out;
    }
}

// "GUI" needs the graphics window: without one the top menu could never be
// answered.
TEST(TopMenuProgram, GuiWithoutGraphicsIsRefused)
{
    qtest::RunOptions options;
    options.args = {"-nogr", "-com", "-dim10x10"};
    options.input = "GUI\nEXIT\nYES\n";
    const qtest::RunResult run = qtest::run_qalto(options);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.out;
    const auto lines = from(run.lines(), "Main menu: ENTER COMMAND [INPUT DATA]:GUI");
    ASSERT_GE(lines.size(), 3u) << run.out;
    EXPECT_EQ(lines[1], "WARNING: Graphics system is turned off. You must \"EXIT\" and restart QALTO");
    EXPECT_EQ(lines[2], "Main menu: ENTER COMMAND [EXIT]:EXIT");
}

} // namespace
