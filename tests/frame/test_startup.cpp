// End to end: the program starts, explains what it cannot do, and ends
// cleanly with its exit text.
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Startup, NoGraphicsEndsCleanlyWithTheExitText)
{
    for (bool closed : {true, false}) {
        qtest::RunOptions options;
        options.args = {"-nogr"};
        options.close_stdin = closed;
        options.input = closed ? "" : "EXIT\nYES\n";
        const qtest::RunResult run = qtest::run_qalto(options);
        ASSERT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_code, 0) << run.out;
        const auto lines = run.lines();
        EXPECT_TRUE(qtest::has_line(lines, "                      PROGRAM  QALTO  Version: V12.081"));
        EXPECT_TRUE(qtest::has_line(lines, "INFO: The graphics system has been turned off by a command line option"));
        EXPECT_TRUE(qtest::has_line(lines, "INFO: BYE: QALTO V12.081 exited by user command"));
        EXPECT_TRUE(qtest::has_line(lines, "INFO: (No commercial software is used within QALTO.)"));
    }
}

TEST(Startup, WithoutADisplayFallsBackToKeyboardMode)
{
    qtest::RunOptions options;
    options.close_stdin = true;
    const qtest::RunResult run = qtest::run_qalto(options);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0);
    const auto lines = run.lines();
    EXPECT_TRUE(qtest::has_line(
        lines, "WARNING: There was a problem opening the graphics output window. This may be a"));
    EXPECT_TRUE(qtest::has_line(
        lines, "         GRAPHICS OUTPUT and the \"GRAPHICS USER INTERFACE\" are UNAVAILABLE."));
    EXPECT_TRUE(qtest::has_line(lines, "INFO: BYE: QALTO V12.081 exited by user command"));
}

} // namespace
