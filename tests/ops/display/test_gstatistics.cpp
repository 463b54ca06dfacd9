// Statistics of a clicked polygon replayed on the recording driver: the
// clicked points and the closing of the text page come from a macro. A 10
// by 10 image with pixel-centre axes, pixel (i, j) holding i + 10 (j - 1).
#include "gs/widgets/widget_fixture.hpp"
#include "support/dialogue_probe.hpp"

#include "ops/display/qto_statistics.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr int N = 10;

class PolygonStatistics : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        io_def_variables();
        qto_statistics_reset_for_tests();
        for (int j = 1; j <= N; ++j)
            for (int i = 1; i <= N; ++i) data.push_back(static_cast<float>(i + 10 * (j - 1)));
        for (int i = 0; i < N; ++i) axis.push_back(static_cast<float>(i) + 0.5f);
    }
    // Runs the polygon statistics on the whole image with the answers LINES;
    // returns the result lines of the terminal (without the replayed answers).
    std::vector<std::string> measure(const std::vector<std::string>& lines)
    {
        qtest::TerminalCapture terminal;
        replay(lines);
        QtoDataSet image;
        image.xnumdat = image.ynumdat = N;
        image.set_roi(image.extent());
        image.title = "T";
        image.xlabel = "X";
        image.ylabel = "Y";
        image.zlabel = "Z";
        image.data = data.data();
        image.xaxis = image.yaxis = axis.data();
        qto_gstatistics({N, N}, image, status);
        std::int32_t ok = STATUS_GOOD;
        io_close_inmacro(ok);
        std::vector<std::string> results;
        for (const std::string& l : terminal.lines())
            if (l.find("(GRAPHICAL INPUT)") == std::string::npos && !l.starts_with("ENTER COMMAND"))
                results.push_back(l);
        return results;
    }
    // The point count, the points and the closing of the page.
    static std::vector<std::string> clicks(const std::vector<std::pair<float, float>>& p, bool page = true)
    {
        std::vector<std::string> l = {std::to_string(p.size())};
        for (auto [x, y] : p) {
            l.push_back(std::to_string(x));
            l.push_back(std::to_string(y));
        }
        if (page) l.push_back("O.K.");
        return l;
    }
    static float real(std::string_view name) { return qtest::inquire_variable(name).real; }
    std::vector<float> data, axis;
};

// Two clicks span a rectangle: centres x 2.5 .. 4.5 and y 2.5 .. 3.5, the
// pixels (3..5, 3..4) holding 23, 24, 25, 33, 34, 35.
TEST_F(PolygonStatistics, RectangleOfTwoClicksAndPreviousMean)
{
    const auto lines = measure(clicks({{5.0f, 4.0f}, {2.0f, 2.0f}}));
    ASSERT_EQ(status, STATUS_GOOD);
    const std::vector<std::string> expected = {
        "INFO: Extremes of polygon (X/Y min, X/Y max) =",
        "            2.00      2.00      5.00      4.00",
        "      Number of pixels inside polygon =        6",
        "      Smallest value =   23.000     Largest value =   35.000",
        "      Total intensity =   174.00     (square root =   13.191    )",
        "      Average intensity =   29.000",
        "      Root Mean Square (RMS) value =   29.439",
        "      Standard Deviation =   5.5498     Gain (?) =   1.0621",
        "      Integrated intensity minus previous average =   174.00",
        "      Square root of above =   13.191",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_FLOAT_EQ(real("##MINIMUM"), 23.0f);
    EXPECT_FLOAT_EQ(real("##MAXIMUM"), 35.0f);
    EXPECT_FLOAT_EQ(real("##MEAN"), 29.0f);
    EXPECT_FLOAT_EQ(real("##TOTAL"), 174.0f);
    EXPECT_NEAR(real("##RMS"), std::sqrt(5200.0f / 6.0f), 1e-4f);
    EXPECT_NEAR(real("##SIGMA"), std::sqrt(30.8f), 1e-5f);
    EXPECT_FLOAT_EQ(real("##INTEG_MINUS_BACK"), 174.0f);
    EXPECT_EQ(qtest::inquire_variable("##SKEWNESS").retstat, 1) << "not set by the polygon";

    // The same polygon again: its background is the first one's mean.
    measure(clicks({{2.0f, 2.0f}, {5.0f, 4.0f}}));
    EXPECT_FLOAT_EQ(real("##INTEG_MINUS_BACK"), 0.0f);
    // A triangle over (3..5, 3..4) less two corners: 23, 24, 25, 34, against
    // the mean 29.
    measure(clicks({{2.2f, 2.2f}, {4.8f, 2.2f}, {3.5f, 3.8f}}));
    EXPECT_FLOAT_EQ(real("##TOTAL"), 106.0f);
    EXPECT_FLOAT_EQ(real("##INTEG_MINUS_BACK"), 106.0f - 4.0f * 29.0f);
}

// One pixel: three lines only, and the deviation takes the value itself.
TEST_F(PolygonStatistics, OnePixelPrintsThreeLines)
{
    const auto lines = measure(clicks({{6.2f, 6.2f}, {6.8f, 6.2f}, {6.5f, 6.9f}}));
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "      Number of pixels inside polygon =        1");
    EXPECT_FLOAT_EQ(real("##TOTAL"), 67.0f);
    EXPECT_FLOAT_EQ(real("##SIGMA"), 67.0f);
    EXPECT_FLOAT_EQ(real("##RMS"), 67.0f);
}

// Nothing to measure: an escape (status good again), one point, and a
// polygon holding no pixel centre, which leaves the variables and the
// background of the next polygon as they were.
TEST_F(PolygonStatistics, EscapeOnePointAndEmptyPolygon)
{
    EXPECT_TRUE(measure({"\\\\"}).empty());
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(measure(clicks({{3.0f, 3.0f}}, false)).empty());
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(qtest::inquire_variable("##TOTAL").retstat, 1);

    measure(clicks({{2.0f, 2.0f}, {5.0f, 4.0f}})); // mean 29
    const auto lines = measure(clicks({{3.6f, 3.6f}, {3.9f, 3.6f}, {3.9f, 3.9f}}));
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "      Number of pixels inside polygon =        0");
    EXPECT_FLOAT_EQ(real("##TOTAL"), 174.0f);
    measure(clicks({{2.0f, 2.0f}, {5.0f, 4.0f}}));
    EXPECT_FLOAT_EQ(real("##INTEG_MINUS_BACK"), 0.0f);
}

// The polygon is drawn closed in red, and the message region is lowered for
// the page and given back afterwards.
TEST_F(PolygonStatistics, PolygonDrawnAndMessageRegionRestored)
{
    float before[4], after[4];
    gs_inq_message(before[0], before[1], before[2], before[3], status);
    tg_record_reset(0);
    measure(clicks({{2.0f, 2.0f}, {8.0f, 2.0f}, {5.0f, 8.0f}}));
    ASSERT_EQ(status, STATUS_GOOD);
    gs_inq_message(after[0], after[1], after[2], after[3], status);
    EXPECT_TRUE(std::equal(before, before + 4, after));
    const auto polylines = gstest::only(tg_record_log(0), "polyline");
    const auto closed = std::find_if(polylines.begin(), polylines.end(), [](const std::string& l) {
        const auto p = gstest::points(l);
        return p.size() == 4 && p.front() == p.back();
    });
    EXPECT_NE(closed, polylines.end());
}

} // namespace
