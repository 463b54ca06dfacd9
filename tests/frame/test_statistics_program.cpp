// End to end: STATISTICS and HISTOGRAM through the keyboard interface on a
// 2 by 2 float TIFF holding 1, 2, 3, 4 read by INPUT DATA; the published
// variables listed by LIST VARIABLES, the histogram exchanged into the
// current data and measured in turn.
#include "float_tiff.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

TEST(StatisticsProgram, RegionStatisticsVariablesAndHistogram)
{
    qtest::TempDir home;
    qtest::write_float_tiff(home.file("four.tif"), 2, 2, {1.0f, 2.0f, 3.0f, 4.0f});
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-dim8x8"};
    options.home = home.path();
    options.input = "INPUT DATA\nTIFF\nfour.tif\n\n\n\n\n\n\n"
                    "STATISTICS\nLIST VARIABLES\n"
                    "HISTOGRAM\n1\n4\n3\nEXCHANGE\nSTATISTICS\nEXIT\nYES\n";
    const qtest::RunResult r = qtest::run_qalto(options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    const auto lines = r.lines();
    for (const char* wanted :
         {"INFO:  Average (mean) data value =   2.5000", "      ##MINIMUM r = 1.000000", "      ##MAXIMUM r = 4.000000",
          "      ##MEAN r = 2.500000", "      ##TOTAL r = 10.00000", "      ##SKEWNESS r = 0.0",
          // The histogram of 1, 2, 3 and 4 in bins of width 1 from 1: 1, 1, 1 (4 is the maximum).
          "INFO:  Pixel number limits: Min (     1 ,     1) Max (    3 ,     1)",
          "INFO:  Sum of data values =   3.0000"})
        EXPECT_TRUE(qtest::has_line(lines, wanted)) << wanted << "\n" << r.out;
}
