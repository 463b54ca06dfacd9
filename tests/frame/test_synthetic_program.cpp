// End to end: synthetic data and compression figures through the keyboard
// interface ("-nogr -key -com"). Values are read back with SET PIXEL
// VALUE, whose value question offers the pixel's present value.
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The values offered at "PIXEL VALUE TO SET" and accepted.
std::vector<float> reads(const qtest::RunResult& r)
{
    std::vector<float> out;
    const std::string head = "PIXEL VALUE TO SET [";
    for (const std::string& line : r.lines()) {
        const auto at = line.find(head);
        const auto end = line.find("]:", at);
        if (at == std::string::npos || end == std::string::npos) continue;
        out.push_back(std::stof(line.substr(at + head.size(), end - at - head.size())));
    }
    return out;
}

std::string read(int x, int y)
{
    return "SET PIXEL VALUE\n" + std::to_string(x) + "\n" + std::to_string(y) + "\n\n";
}

// CREATE DATA suggests GAUSSIAN (taken here by an empty command line); the
// zero image has entropy 0 and a one-bit Huffman code; the Gaussian's peak
// and sum are measured, and the first predictor's residual beside it after
// EXCHANGE: round(100 exp(-1/8)) - 100 = -12.
TEST(SyntheticProgram, CreateGaussianPredictorAndEntropy)
{
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-dim40x30"};
    options.input = "CREATE DATA\n30\n20\nINFORMATION\nENTROPY\n"
                    "CREATE DATA\n30\n20\n\n14.5\n9.5\n100\n0\n2\n2\n" +
                    read(15, 10) + "STATISTICS\nPREDICTOR\n1\nEXCHANGE\n" + read(16, 10) + read(1, 1) + "EXIT\nYES\n";
    const qtest::RunResult r = qtest::run_qalto(options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    const auto lines = r.lines();
    for (const char* wanted :
         {"INFO: Current data is defined", "INFO: Entropy of image (bits per pixel) =      0.00000",
          "INFO: Huffman code bit rate (bits per pixel) =      1.00000",
          "      Huffman code compression ratio =     16.00000",
          // 2 pi sigma^2 times the peak
          "INFO:  Maximum data value =   100.00", "INFO:  Sum of data values =   2513.3"})
        EXPECT_TRUE(qtest::has_line(lines, wanted)) << wanted << "\n" << r.out;
    const std::vector<float> v = reads(r);
    ASSERT_EQ(v.size(), 3u) << r.out;
    EXPECT_NEAR(v[0], 100.0f, 1.0e-3f);
    EXPECT_EQ(v[1], -12.0f);
    EXPECT_EQ(v[2], 0.0f);
}

// RING (ADD POWDER RING): 100 micron pixels, 10 mm, 2-theta atan(0.2): a
// ring of radius 20 pixels about the corner (0.5, 14.5); the beam centre
// answered is offered again by the next RING, which is left by escape (the
// status reset), and SAVE GEOMETRY writes the stored geometry.
TEST(SyntheticProgram, PowderRingThroughTheKeyboard)
{
    qtest::TempDir home;
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-dim40x30"};
    options.input = "CREATE DATA\n40\n30\nRING (ADD POWDER RING)\n100\n100\n0.5\n14.5\n10\n0\n0\n11.309932\n50\n1\n" +
                    read(21, 15) + read(22, 15) + read(10, 15) +
                    "RING (ADD POWDER RING)\n\n\n\\\\\nYES\nSAVE GEOMETRY\nring.geo\nEXIT\nYES\n";
    options.home = home.path();
    const qtest::RunResult r = qtest::run_qalto(options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    const std::vector<float> v = reads(r);
    ASSERT_EQ(v.size(), 3u) << r.out;
    EXPECT_NEAR(v[0], 50.0f, 0.05f);
    EXPECT_NEAR(v[1], 50.0f * 0.6065f, 0.1f);
    EXPECT_EQ(v[2], 0.0f);
    EXPECT_NE(r.out.find("X-PIXEL COORDINATE OF BEAM CENTRE [0.5"), std::string::npos) << r.out;
    // The geometry asked was stored: the saved file holds the distance.
    const std::string geo = qtest::read_file(home.file("ring.geo"));
    const auto at = geo.find("SAMPLE_DISTANCE = ");
    ASSERT_NE(at, std::string::npos) << geo;
    EXPECT_NEAR(std::stof(geo.substr(at + 18)), 0.01f, 1.0e-6f) << geo;
}

// SURFACE INTERPOLATION without graphics takes typed points: 16 points of
// a flat region at level 7 give that level over the region, in the
// memory, which EXCHANGE brings back.
TEST(SyntheticProgram, SurfaceThroughTypedPointsOfAFlatRegion)
{
    std::string points = "16\n";
    for (int b = 0; b < 4; ++b)
        for (int a = 0; a < 4; ++a) points += std::to_string(2.5 + 4 * a) + "\n" + std::to_string(2.5 + 4 * b) + "\n";
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-dim20x20"};
    options.input = "CREATE DATA\n16\n16\nCADD\n7\nSURFACE INTERPOLATION\n" + points + "0.01\nINFORMATION\nEXCHANGE\n" +
                    read(8, 9) + read(3, 3) + "EXIT\nYES\n";
    const qtest::RunResult r = qtest::run_qalto(options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("INFO: Achieved RMS closeness of fit = "), std::string::npos) << r.out;
    const std::vector<float> v = reads(r);
    ASSERT_EQ(v.size(), 2u) << r.out;
    EXPECT_NEAR(v[0], 7.0f, 1.0e-3f);
    EXPECT_NEAR(v[1], 7.0f, 1.0e-3f);
    for (const char* wanted :
         {"INFO: Memory defined", "INFO: Memory; number of defined elements in the X-direction         16",
          "INFO: End element of memory ROI in the Y-direction is           16"})
        EXPECT_TRUE(qtest::has_line(r.lines(), wanted)) << wanted << "\n" << r.out;
}

} // namespace
