// End to end: the plot-style commands and REGION asked in the terminal
// ("-nogr -key -com").
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

namespace {

qtest::RunResult keyboard(const std::string& input)
{
    qtest::RunOptions options;
    // "-data" with "-dim100x50" gives defined data at start-up, so REGION has pixels to choose
    // from.
    options.args = {"-nogr", "-key", "-com", "-dim100x50", "-data"};
    options.input = input;
    qtest::RunResult result = qtest::run_qalto(options);
    EXPECT_FALSE(result.timed_out);
    return result;
}

// Searches the raw output rather than whole lines, so a prompt counts wherever it appears.
bool contains(const qtest::RunResult& r, const std::string& text) { return r.out.find(text) != std::string::npos; }

TEST(StyleCommands, RegionTakesDataCoordinatesAsTheNearestPixels)
{
    // x 9.9 to 10.2 are the pixels of centres 9.5 and 10.5; y 2.2 to 5.1.
    const qtest::RunResult r = keyboard("REGION\n9.9\n2.2\n10.2\n5.1\nINFORMATION\nEXIT\nYES\n");
    EXPECT_EQ(r.exit_code, 0);
    const auto lines = r.lines();
    // Pixel n has its centre at n - 0.5, so x 9.9 falls in pixel 10 and x 10.2 in pixel 11;
    // likewise y 2.2 falls in 3 and y 5.1 in 6.
    EXPECT_TRUE(qtest::has_line(lines, "INFO: Start element of ROI in the X-direction is         10"));
    EXPECT_TRUE(qtest::has_line(lines, "INFO: End element of ROI in the X-direction is           11"));
    EXPECT_TRUE(qtest::has_line(lines, "INFO: Start element of ROI in the Y-direction is          3"));
    EXPECT_TRUE(qtest::has_line(lines, "INFO: End element of ROI in the Y-direction is            6"));
}

TEST(StyleCommands, StyleDialoguesRunAndAnEscapeReturnsToTheCommandLoop)
{
    // The escape at the font question is followed by YES. That the run still ends through SET TICK
    // POSITIONS and EXIT with code 0 shows the escape returned to the command loop.
    const qtest::RunResult r = keyboard("SET CURVE STYLES\n2\n3\nNO\nNO\nNO\n"
                                        "SET Y-LABEL STYLE\nYES\n2\n\\\\\nYES\n"
                                        "SET TICK POSITIONS\nYES\nYES\nEXIT\nYES\n");
    EXPECT_EQ(r.exit_code, 0);
    for (const char* prompt : {"NUMBER OF LAST CURVE", "DRAW ERROR BOXES", "Y-AXIS LABEL ORIENTATION",
                               "Y-AXIS LABEL FONT INDICE", "Y-AXES LARGE TICK POSITIONS AUTOMATIC"})
        EXPECT_TRUE(contains(r, prompt)) << prompt;
    // None of the three commands may answer that it is not implemented.
    EXPECT_FALSE(contains(r, "Not yet implemented"));
}

} // namespace
