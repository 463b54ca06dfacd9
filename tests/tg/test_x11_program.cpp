// End to end: the program opens its window when a display is there, and
// runs in keyboard mode with its warning when none is.
#include "support/qalto_test.hpp"
#include "support/xvfb.hpp"

#include <gtest/gtest.h>

namespace {

const char* const unavailable = "         GRAPHICS OUTPUT and the \"GRAPHICS USER INTERFACE\" are UNAVAILABLE.";

TEST(X11Program, OpensTheWindowWhenADisplayIsThere)
{
    for (int depth : {24, 8}) {
        const std::string display = qtest::xvfb_display(depth);
        ASSERT_FALSE(display.empty());
        qtest::RunOptions options;
        options.args = {"-key", "-com"};
        options.input = "EXIT\nYES\n";
        options.env["DISPLAY"] = display;
        const qtest::RunResult run = qtest::run_qalto(options);
        ASSERT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
        const auto lines = run.lines();
        EXPECT_TRUE(qtest::has_line(lines, depth == 24 ? "NOTE: Display uses 'TrueColor' colour mapping with 24 bits."
                                                       : "NOTE: Display uses 8 bit 'Pseudocolor' mapping."))
            << run.out;
        EXPECT_FALSE(qtest::has_line(lines, unavailable)) << run.out;
    }
}

// Started with a display and no interface option, the program opens on
// the graphical top menu, from which the keyboard interface is one choice
// away; leaving the session from the top menu asks for confirmation.
TEST(X11Program, WithADisplayTheTopMenuRuns)
{
    const std::string display = qtest::xvfb_display(24);
    ASSERT_FALSE(display.empty());
    qtest::RunOptions options;
    options.args = {"-com", "-dim10x10"};
    options.input = "KEYBOARD INTERFACE\nINFORMATION\nEXIT\nEXIT QALTO\nYES\n";
    options.env["DISPLAY"] = display;
    const qtest::RunResult run = qtest::run_qalto(options);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    const auto lines = run.lines();
    EXPECT_TRUE(qtest::has_line(lines, "INFO: Program arrays have         10 elements in the X-direction")) << run.out;
    EXPECT_TRUE(qtest::has_line(lines, "INFO: Control transferred to graphics window")) << run.out;
    EXPECT_TRUE(qtest::has_line(lines, "INFO: BYE: QALTO V12.081 exited by user command")) << run.out;
}

TEST(X11Program, FallsBackToKeyboardModeWithoutADisplay)
{
    qtest::RunOptions options;
    options.args = {"-key", "-com"};
    options.input = "EXIT\nYES\n";
    options.env["DISPLAY"] = ":9999";
    const qtest::RunResult run = qtest::run_qalto(options);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.out;
    const auto lines = run.lines();
    EXPECT_TRUE(qtest::has_line(lines, "WARNING: Failed to open X-11 display"));
    EXPECT_TRUE(qtest::has_line(lines, "WARNING: X-11 workstation not opened successfully (TG_OPEN_WK)"));
    EXPECT_TRUE(qtest::has_line(lines, unavailable));
}

} // namespace
