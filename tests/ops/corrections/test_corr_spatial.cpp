// Spline distortion correction on a 100 x 100 image holding 1000 at
// (50, 50): exact copies without distortion, a one-pixel shift, clipping to
// the valid region, over-loaded pixels, the rows-per-block question and
// the refused single column or row.
#include "corrections_fixture.hpp"

#include "io/io.hpp"

#include <numeric>

namespace {

using corrtest::Set;

// Each test corrects the 100 x 100 image in data into the memory arrays mdata, mxaxis and myaxis.
// The input region comes from the strelm/endelm fields, and the output region is read back into
// mx1..my2.
constexpr int N = 100;

class CorrSpatial : public corrtest::Fixture {
protected:
    // Pixel centres sit at i + 0.5, so pixel n spans coordinates n - 1 to n.
    std::vector<float> xaxis = axis(), yaxis = axis();
    std::vector<float> data = std::vector<float>(N * N, 0.0f);
    // The memory is filled with -5 so that a pixel the correction leaves unwritten shows up in the
    // exact comparisons.
    std::vector<float> mdata = std::vector<float>(N * N, -5.0f);
    std::vector<float> mxaxis = std::vector<float>(N, 0.0f), myaxis = std::vector<float>(N, 0.0f);
    int mx1 = 0, my1 = 0, mx2 = 0, my2 = 0;
    // The input region is 1-based and inclusive, starting as the whole image; some tests narrow or
    // break it before calling correct.
    int xstrelm = 1, ystrelm = 1, xendelm = N, yendelm = N;

    void SetUp() override
    {
        corrtest::Fixture::SetUp();
        at(data, 50, 50) = 1000.0f;
    }
    static std::vector<float> axis()
    {
        std::vector<float> a(N);
        for (int i = 0; i < N; ++i) a[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
        return a;
    }
    // Pixel numbers are 1-based with X fastest, so (1, 1) is element 0 and (100, 100) is element
    // 9999.
    static float& at(std::vector<float>& a, int x, int y)
    {
        return a[static_cast<std::size_t>((x - 1) + (y - 1) * N)];
    }
    // Builds the input and output views over the fixture's arrays and runs the correction into
    // status. It then copies the output region back into mx1..my2 so tests can check it.
    void correct(const Set& s, bool no_questions, int& rows, float& overload)
    {
        const QtoDataSet in =
            corrtest::data_set(xaxis.data(), yaxis.data(), data.data(), {xstrelm, ystrelm, xendelm, yendelm});
        QtoDataSet out = corrtest::data_set(mxaxis.data(), myaxis.data(), mdata.data(), {mx1, my1, mx2, my2});
        qto_corr_spatial(false, no_questions, corrtest::view(s), {N, N}, in, rows, overload, out, status);
        corrtest::region_of(out, mx1, my1, mx2, my2);
    }
    // Asks no questions. An over-load level of 1.7e38 leaves every pixel of these images below it.
    void correct(const Set& s, int rows, float overload = 1.7e38f)
    {
        correct(s, true, rows, overload);
    }
    double sum(const std::vector<float>& a) const { return std::accumulate(a.begin(), a.end(), 0.0); }
};

// Both kernels copy an undistorted image exactly: every pixel, the rest 0.
TEST_F(CorrSpatial, ZeroDistortionCopiesExactly)
{
    at(data, 1, 1) = 7.0f;
    at(data, 100, 100) = 3.0f;
    at(data, 37, 81) = 0.125f;
    const Set zero = corrtest::shift_set(100.0f, 0.0f, 0.0f);
    // Positive and negative block sizes, from the smallest allowed magnitude of 2 up to all 100
    // rows.
    for (const int rows : {40, -2, 2, 100}) {
        SCOPED_TRACE(rows);
        qtest::TerminalCapture terminal;
        correct(zero, rows);
        ASSERT_EQ(status, STATUS_GOOD);
        // Exact equality must hold for the odd values at the corners and at (37, 81) as well.
        EXPECT_EQ(mdata, data);
        EXPECT_EQ((std::vector<int>{mx1, my1, mx2, my2}), (std::vector<int>{1, 1, N, N}));
        EXPECT_EQ(mxaxis, xaxis);
    }
}

TEST_F(CorrSpatial, ConstantShiftMovesOneColumnAndKeepsTheSum)
{
    // A shift of one pixel in X moves the peak from (50, 50) to (51, 50). Because the image is
    // otherwise empty, the total stays at 1000.
    const Set shift = corrtest::shift_set(100.0f, 1.0f, 0.0f);
    for (const int rows : {40, -2}) {
        SCOPED_TRACE(rows);
        qtest::TerminalCapture terminal;
        correct(shift, rows);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_NEAR(at(mdata, 51, 50), 1000.0f, 1.0e-2f);
        EXPECT_NEAR(sum(mdata), 1000.0, 1.0e-2);
    }
}

TEST_F(CorrSpatial, RegionBeyondTheValidRegionWarnsAndIsClipped)
{
    // Valid over pixels 11..90 and 21..80.
    Set s = corrtest::shift_set(100.0f, 0.0f, 0.0f, 10.0f, 20.0f, 90.0f, 80.0f);
    // Column 5 has its centre at 4.5, left of X 10, and row 85 has its centre at 84.5, above Y 80.
    // Both 9s therefore fall outside the valid region, and the sum stays 1000.
    at(data, 5, 50) = 9.0f;
    at(data, 50, 85) = 9.0f;
    qtest::TerminalCapture terminal;
    correct(s, 40);
    ASSERT_EQ(status, STATUS_GOOD);
    const std::vector<std::string> expected = {
        "INFO: The corrected pixel dimension in X is     100.0000 microns",
        "INFO: The corrected pixel dimension in Y is     100.0000 microns",
        " ", // an empty message line is one blank
        "WARNING: Active Data Region (ADR) extends outside valid region of",
        "spline. Pixels outside the valid region will be ignored.",
        "INFO: The valid region of the spline correction function is:",
        "      (   10.00,    20.00) to (   90.00,    80.00)",
    };
    auto lines = terminal.lines();
    // Only the leading lines are compared; anything printed after them is ignored.
    lines.resize(expected.size());
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(at(mdata, 50, 50), 1000.0f);
    EXPECT_EQ(sum(mdata), 1000.0);

    // A region wholly outside the valid one corrects nothing.
    xstrelm = 92;
    // Pixels 92..100 all lie past X 90, so nothing is corrected and the memory holds only zeros.
    correct(s, 40);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(sum(mdata), 0.0);
}

// An over-loaded pixel is added whole to the four pixels its edges touch.
TEST_F(CorrSpatial, OverloadedPixelMarksFourPixels)
{
    const Set zero = corrtest::shift_set(100.0f, 0.0f, 0.0f);
    for (const int rows : {40, -2}) {
        SCOPED_TRACE(rows);
        qtest::TerminalCapture terminal;
        // An over-load level of 1000 makes the peak of exactly 1000 count as over-loaded.
        correct(zero, rows, 1000.0f);
        ASSERT_EQ(status, STATUS_GOOD);
        for (const auto& [x, y] : {std::pair{50, 50}, {51, 50}, {50, 51}, {51, 51}})
            EXPECT_EQ(at(mdata, x, y), 1000.0f) << x << "," << y;
        EXPECT_EQ(sum(mdata), 4000.0);
    }
    // The key set by the image input wins over the argument.
    int retstat = 0;
    // At 999 the peak is over the key's level, so the 1.7e38 passed below does not stop the
    // over-load marking.
    io_set_rkeyvalue("#OVERLOAD_VALUE", 999.0f, retstat, status);
    qtest::TerminalCapture terminal;
    correct(zero, 40, 1.7e38f);
    EXPECT_EQ(sum(mdata), 4000.0);
}

// Intensity that lands outside the memory is lost.
TEST_F(CorrSpatial, IntensityOutsideTheMemoryIsLost)
{
    // A shift of one moves column 100 into column 101, past the memory. Its 50 drops out and the
    // sum stays 1000.
    at(data, 100, 10) = 50.0f;
    const Set shift = corrtest::shift_set(100.0f, 1.0f, 0.0f);
    qtest::TerminalCapture terminal;
    correct(shift, 40);
    EXPECT_NEAR(sum(mdata), 1000.0, 1.0e-2);
}

TEST_F(CorrSpatial, RowsPerBlockAsksAgainForMinusOneZeroAndOne)
{
    const Set zero = corrtest::shift_set(100.0f, 0.0f, 0.0f);
    // The empty line takes the offered over-load of 65534.5. Then -1, 0 and 1 are each refused
    // with a warning, and -2 is accepted.
    qtest::Answers answers("\n-1\n0\n1\n-2\n");
    qtest::TerminalCapture terminal;
    int rows = 40;
    float overload = 65534.5f;
    correct(zero, false, rows, overload);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(rows, -2);
    const auto lines = terminal.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "WARNING: At least 2 rows must be calculated together i.e. >= -+2"),
              3);
    EXPECT_EQ(mdata, data);
    // The answer is kept for the run.
    float stored = 0.0f;
    int retstat = 0;
    io_inq_rkeyvalue("#OVERLOAD_VALUE", stored, retstat, status);
    EXPECT_EQ(stored, 65534.5f);
    EXPECT_TRUE(qtest::has_line(
        lines, "      main menu to transfer to the working current data array."));
}

// A kept block size beyond a small region's range is offered held to the
// range, so the empty answer takes it.
TEST_F(CorrSpatial, RowsPerBlockDefaultHeldToTheRegion)
{
    const Set zero = corrtest::shift_set(100.0f, 0.0f, 0.0f);
    // Rows 41..56 give a 16-row region. The kept 40 and -40 come back as 17 and -17, keeping their
    // sign.
    ystrelm = 41;
    yendelm = 56;
    for (const int kept : {40, -40}) {
        qtest::Answers answers("\n\n");
        qtest::TerminalCapture terminal;
        int rows = kept;
        float overload = 65534.5f;
        correct(zero, false, rows, overload);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(rows, kept > 0 ? 17 : -17);
        EXPECT_EQ(at(mdata, 50, 50), 1000.0f);
    }
}

TEST_F(CorrSpatial, SingleColumnOrRowIsRefused)
{
    const Set zero = corrtest::shift_set(100.0f, 0.0f, 0.0f);
    struct Case {
        int x1, y1, x2, y2;
        std::int32_t status;
    };
    // Faults in X (a single column, X from 0, X past 100) give ST_QTO + 5. Faults in Y (a single
    // row, a Y end before its start) give ST_QTO + 6.
    const Case cases[] = {
        {50, 1, 50, 100, ST_QTO + 5}, {1, 50, 100, 50, ST_QTO + 6},  {0, 1, 10, 10, ST_QTO + 5},
        {1, 1, 101, 10, ST_QTO + 5},  {1, 10, 10, 9, ST_QTO + 6},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh dialogue and good status, so one refusal does not carry
        // into the next.
        qtest::reset_dialogue();
        status = STATUS_GOOD;
        xstrelm = c.x1;
        ystrelm = c.y1;
        xendelm = c.x2;
        yendelm = c.y2;
        const std::vector<float> before = mdata;
        qtest::TerminalCapture terminal;
        correct(zero, 40);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(mdata, before);
        EXPECT_TRUE(terminal.lines().empty());
    }
}

// Beyond the region of interest the memory axes go on with the last step.
TEST_F(CorrSpatial, MemoryAxesContinueTheLastStep)
{
    // The X axis runs 10, 12, 14, … with a jump at index 59, and the region ends at pixel 60.
    for (int i = 0; i < N; ++i) xaxis[static_cast<std::size_t>(i)] = 10.0f + 2.0f * static_cast<float>(i);
    xaxis[59] = 200.0f; // the last step inside the region is 200 - 126 = 74
    xendelm = 60;
    yendelm = 60;
    Set s = corrtest::shift_set(300.0f, 0.0f, 0.0f);
    qtest::TerminalCapture terminal;
    correct(s, 40);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(mxaxis[59], 200.0f);
    // Index 60 is the first pixel past the region: 200 + 74 = 274. Index 99 is 39 steps further,
    // at 200 + 40 * 74.
    EXPECT_EQ(mxaxis[60], 274.0f);
    EXPECT_EQ(mxaxis[99], 200.0f + 40.0f * 74.0f);
    // The Y axis keeps its unit step: 59.5 at index 59, so 99.5 at index 99.
    EXPECT_EQ(myaxis[99], 59.5f + 40.0f);
}

} // namespace
