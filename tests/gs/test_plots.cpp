// Plots as they reach the kernel (recorder 0 stands for the window): ticks,
// axis numbers, colour tables, the image range and colour bar, graphs,
// curves and contours.
#include "gs_fixture.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>

namespace {

using gstest::Lines;

// The texts drawn, in order.
Lines texts(const Lines& log)
{
    Lines out;
    for (const std::string& l : gstest::only(log, "text")) {
        // The text runs from the first apostrophe to the last, so apostrophes inside the drawn
        // text are kept.
        const std::size_t a = l.find('\''), b = l.rfind('\'');
        out.push_back(l.substr(a + 1, b - a - 1));
    }
    return out;
}

// The two-point segments drawn.
std::vector<std::array<float, 4>> segments(const Lines& log)
{
    std::vector<std::array<float, 4>> out;
    for (const std::string& l : gstest::only(log, "polyline")) {
        const auto p = gstest::points(l);
        // Only polylines of exactly two points count. Longer polylines, such as a curve, are
        // skipped.
        if (p.size() == 2) out.push_back({p[0].first, p[0].second, p[1].first, p[1].second});
    }
    return out;
}

// The real numbers of a recorder line after its name.
std::vector<float> numbers(const std::string& line)
{
    std::istringstream in(line);
    std::string word;
    in >> word;
    std::vector<float> v;
 while (in >> word) {
        // Parsing stops at the first quoted word, so the string of a text record is never passed
        // to std::stof, which throws on non-numeric input.
        if (word[0] == '\'') break;
        // Logical words T and F are read as 1 and 0 so they keep their place among the numbers.
        if (word == "T" || word == "F") {
            v.push_back(word == "T" ? 1.0f : 0.0f);
            continue;
        }
        v.push_back(std::stof(word));
    }
    return v;
}

class GsPlot : public GsTest {
protected:
    // A plot window of page units: data (0, 0)-(W, H) on the viewport (0.1, 0.1)-(0.6, 0.6).
    void frame(float x1, float y1, float x2, float y2)
    {
        // The page region and the viewport are the same square, and dddr and the kernel data
        // window get the same limits, so data coordinates map straight onto that square. The logs
        // are cleared last so a test sees only its own drawing.
        gs_set_gpp(0.1f, 0.1f, 0.6f, 0.6f, status);
        gs_set_dddr(x1, y1, x2, y2, status);
        tg_datawindow(x1, y1, x2, y2, status);
        tg_viewport(0.1f, 0.1f, 0.6f, 0.6f, status);
        ASSERT_EQ(status, STATUS_GOOD);
        clear_logs();
    }
};

} // namespace

TEST_F(GsPlot, AutomaticTicks)
{
    const struct {
        float min, max, first, interval;
        // Traced cases: 0..100 gives ticks 0, 10, ..., 100 (11). 17..83 gives 20..80 (7). 0.3..7.9
        // gives the integers 1..7. 0.5..2.7 gives 0.5, 1, ..., 2.5 (5). Every tick lies inside the
        // range.
        int number;
    } cases[] = {{0, 100, 0, 10, 11},          {0.3f, 7.9f, 1, 1, 7},       {-0.001f, 0.001f, -0.001f, 0.0002f, 11},
                 {0, 50000, 0, 5000, 11},      {-3, 3, -3, 1, 7},       {1, 1.5f, 1, 0.05f, 11},
                 {17, 83, 20, 10, 7},          {0.5f, 2.7f, 0.5f, 0.5f, 5}};
    for (const auto& c : cases) {
        float first = 0, interval = 0;
        int number = 0;
        gs_cal_ticks(c.min, c.max, first, interval, number, status);
        ASSERT_EQ(status, STATUS_GOOD);
        // The tolerance is relative, with a floor of 1e-6, so a first tick of 0 is still compared.
        EXPECT_NEAR(first, c.first, 1e-6f * std::max(1.0f, std::fabs(c.first))) << c.min << " " << c.max;
        EXPECT_NEAR(interval, c.interval, 1e-6f * c.interval) << c.min << " " << c.max;
        EXPECT_EQ(number, c.number) << c.min << " " << c.max;
    }
    // A maximum equal to or below the minimum (1..1 and 1..0.5) is refused with 140013.
    for (float max : {1.0f, 0.5f}) {
        std::int32_t s = STATUS_GOOD;
        float first = 0, interval = 0;
        int number = 0;
        gs_cal_ticks(1.0f, max, first, interval, number, s);
        EXPECT_EQ(s, 140013);
    }
}

TEST_F(GsPlot, LinearAxisNumbersCarryTheirPowerOfTen)
{
    open_graphics();
    frame(0, 0, 50000, 1);
    gs_linaxis(1, 0, 50000, 0, 0, 5000, 11, true, true, true, true, status);
    ASSERT_EQ(status, STATUS_GOOD);
    // 0..50000 with interval 5000 prints 0.0..5.0, one decimal each, followed by the shared power
    // text *10E4.
    EXPECT_EQ(texts(window()), (Lines{"0.0", "0.5", "1.0", "1.5", "2.0", "2.5", "3.0", "3.5", "4.0", "4.5", "5.0",
                                      "*10E4"}));
    // Ticks: the axis line, 11 large ticks and the small ticks between them.
    int type = 0, nsmall = 0, colour = 0;
    float width = 0, large = 0, small = 0;
    gs_inq_haxesstyle(type, width, colour, large, small, nsmall, status);
    // The count follows the current style: 1 axis line, plus 11 large ticks, plus nsmall small
    // ticks in each of the 10 gaps.
    EXPECT_EQ(gstest::only(window(), "polyline").size(), 1u + 11u + 10u * static_cast<unsigned>(nsmall));

    // Values that need no power of ten keep their own form.
    frame(0, 0, 10, 1);
    gs_linaxis(1, 0, 10, 0, 0, 2, 6, true, true, true, true, status);
    // 0..10 by 2 prints plain integers and no power text.
    EXPECT_EQ(texts(window()), (Lines{"0", "2", "4", "6", "8", "10"}));
    // Small values are scaled too: 0.001 .. 0.005 as 1 .. 5 times 10E-3.
    frame(0, 0, 0.005f, 1);
    gs_linaxis(1, 0, 0.005f, 0, 0.001f, 0.001f, 5, true, true, true, true, status);
    EXPECT_EQ(texts(window()), (Lines{"1", "2", "3", "4", "5", "*10E-3"}));
}

TEST_F(GsPlot, LogarithmicAxisNumbersAndTicks)
{
    open_graphics();
    // A fraction of a decade: 10 and 100 and, of the intermediate values,
    // only 30 and 300.
    frame(0.5f, 0, 2.7f, 1);
    // The range is logarithmic, 10^0.5 (about 3.16) to 10^2.7 (about 501), so only the decades 10
    // and 100 fall inside it.
    gs_alogaxenum(1, 2, 0.5f, 2.7f, 0, true, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(texts(window()), (Lines{"10", "100", "30", "300"}));
    clear_logs();
    gs_alogticks(1, 0.5f, 2.7f, 0, true, true, 0.01f, 0.005f, status);
    // The axis, two decades and 18 intermediate ticks.
    EXPECT_EQ(gstest::only(window(), "polyline").size(), 1u + 2u + 18u);

    // Thirty decades: decade ticks only.
    frame(-10, 0, 20, 1);
    gs_alogticks(1, -10, 20, 0, true, true, 0.01f, 0.005f, status);
    // -10..20 gives 31 decade ticks, and the next call gives 31 labels to match.
    EXPECT_EQ(gstest::only(window(), "polyline").size(), 1u + 31u);
    clear_logs();
    gs_alogaxenum(1, 2, -10, 20, 0, true, status);
    EXPECT_EQ(texts(window()).size(), 31u);
    // Power-of-ten texts of both styles.
    std::int32_t s = STATUS_GOOD;
    // Style 1 writes the power form, with a leading * when the second argument is true. Style 2
    // writes the value out, so 10^3 becomes 1000. A style of 0 is refused with 140017.
    EXPECT_EQ(gs_expont_text(1, true, 4, s), "*10E4");
    EXPECT_EQ(gs_expont_text(1, false, -3, s), "10E-3");
    EXPECT_EQ(gs_expont_text(2, false, 3, s), "1000");
    gs_expont(0, 0, 3, 1, 4, false, 1, 1, 1, 1, 0.1f, s);
    EXPECT_EQ(s, 140017);
}

TEST_F(GsPlot, TitleAndLabels)
{
    open_graphics();
    frame(0, 0, 10, 10);
    // A title of only blanks draws nothing and still leaves the status good.
    gs_title("   ", status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(window().empty());
    gs_title("Title", status);
    gs_xlabel("X", status);
    gs_set_ylabelorientation(1, status);
    gs_ylabel("Y", status);
    EXPECT_EQ(texts(window()), (Lines{"Title", "X", "Y"}));
    // The y label reads upwards; afterwards text is upright again.
    const Lines angles = gstest::only(window(), "textangle");
    ASSERT_GE(angles.size(), 2u);
    EXPECT_NEAR(numbers(angles[angles.size() - 2])[0], 90.0f, 1e-3f);
    EXPECT_NEAR(numbers(angles.back())[0], 0.0f, 1e-3f);
}

// ---- Colour tables ------------------------------------------------------------------------

TEST_F(GsPlot, ColourTableInterpolation)
{
    int n = 0;
    const float* grey = nullptr;
    // Choice 3 gives the grey control points, which are reused for the checks below.
    gs_lut_points(3, n, grey);
    float table[256][3] = {};
    // 100 levels over indices 10..109: the first index gets 1/99 and the last gets white. Indices
    // outside the range keep their zeros.
    gs_cal_colourtable(n, n, grey, 10, 109, 100, 256, &table[0][0], status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_NEAR(table[10][0], 1.0f / 99.0f, 1e-6f);
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(table[109][c], 1.0f);
    EXPECT_FLOAT_EQ(table[9][0], 0.0f); // outside the range: untouched
    // Two levels: below half black, from half on white.
    gs_cal_colourtable(n, n, grey, 10, 109, 2, 256, &table[0][0], status);
    // With two levels, index 58 has (58 - 10 + 1) * 2 = 98, below 100, so it is black. Index 59
    // reaches 100 and is white.
    for (int i = 10; i <= 109; ++i)
        EXPECT_FLOAT_EQ(table[i][1], (i - 10 + 1) * 2 < 100 ? 0.0f : 1.0f) << i;

    // Every table ends on its last control point; UPSIDE DOWN is
    // GEOGRAPHICAL turned round; REPEATING rises seven times from black.
    for (int choice = 1; choice <= GS_NUM_LUTS; ++choice) {
        const float* p = nullptr;
        gs_lut_points(choice, n, p);
        gs_cal_colourtable(n, n, p, 0, 199, 200, 256, &table[0][0], status);
        for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(table[199][c], p[(n - 1) * 3 + c]) << gs_lut_name(choice);
        EXPECT_FALSE(gs_lut_name(choice).empty());
    }
    const float *geo = nullptr, *upside = nullptr;
    int ng = 0, nu = 0;
    gs_lut_points(2, ng, geo);
    gs_lut_points(10, nu, upside);
    // GEOGRAPHICAL and UPSIDE DOWN each have 13 control points, and upside point i equals geo
    // point 12 - i.
    ASSERT_EQ(ng, 13);
    ASSERT_EQ(nu, 13);
    for (int i = 0; i < 13; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(upside[i * 3 + c], geo[(12 - i) * 3 + c]);
    const float* rep = nullptr;
    gs_lut_points(7, n, rep);
    // 63 points are seven ramps of 9 points, 27 floats each. Each ramp's first point sums to 0
    // (black) and its ninth sums above 0.9.
    ASSERT_EQ(n, 63);
    for (int ramp = 0; ramp < 7; ++ramp) {
        EXPECT_EQ(rep[ramp * 27 + 0] + rep[ramp * 27 + 1] + rep[ramp * 27 + 2], 0.0f) << ramp;
        EXPECT_GT(rep[ramp * 27 + 24] + rep[ramp * 27 + 25] + rep[ramp * 27 + 26], 0.9f) << ramp;
    }

    std::int32_t s = STATUS_GOOD;
    table[50][0] = 0.25f;
    // A first index of 60 above a last index of 50 is refused with 140013, and table[50] keeps its
    // 0.25.
    gs_cal_colourtable(2, 2, grey, 60, 50, 10, 256, &table[0][0], s);
    EXPECT_EQ(s, 140013);
    EXPECT_EQ(table[50][0], 0.25f);
}

TEST_F(GsPlot, ColoursLoadTheImageIndices)
{
    open_graphics();
    // Ten levels of the grey table are loaded into the kernel's image index range. The last index
    // is white and the first is black.
    gs_set_lutchoice(3, 10, status);
    gs_colours(status);
    ASSERT_EQ(status, STATUS_GOOD);
    int first = 0, last = 0;
    tg_inq_imagerange(first, last, status);
    const TgDbColours& t = tg_db_colours();
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(t.table[last][c], 1.0f);
    EXPECT_FLOAT_EQ(t.table[first][0], 0.0f); // ten levels: the lowest tenth is black
}

// ---- Image display ------------------------------------------------------------------------

TEST_F(GsPlot, NearestPixel)
{
    const float axis[3] = {0.5f, 1.5f, 2.5f};
    // Pixel centres are 0.5, 1.5 and 2.5. A coordinate halfway between two pixels goes to the
    // upper one (1.0 gives 2, 2.0 gives 3). Coordinates off either end clamp to pixel 1 or 3.
    const std::pair<float, int> cases[] = {{1.0f, 2}, {0.99f, 1}, {7.0f, 3}, {-4.0f, 1}, {2.0f, 3}, {1.49f, 2}};
    for (const auto& [coordinate, pixel] : cases) {
        int p = 0;
        gs_cal_wctopix(3, 3, axis, coordinate, p, status);
        EXPECT_EQ(p, pixel) << coordinate;
    }
}

TEST_F(GsPlot, IntensityRangeByMode)
{
    open_graphics();
    std::vector<float> data(16, 7.0f);
    data[5] = 1.0f;
    data[10] = 20.0f;
    // Pixels that are not finite do not set the range.
    data[3] = std::numeric_limits<float>::quiet_NaN();
    data[12] = std::numeric_limits<float>::infinity();
    data[14] = -std::numeric_limits<float>::infinity();
    // Modes: 0 takes both ends from the finite data (1..20), 1 takes both from the user, 2 takes
    // the user minimum with the data maximum, and 3 takes the data minimum with the user maximum.
    // An inverted result is repaired by 1000 and warned of: 10..5 becomes 10..1010, a minimum of
    // 30 over a maximum of 20 becomes -980, and a maximum of -5 under a minimum of 1 becomes 1001.
    const struct {
        int mode;
        float zmin, zmax, want_min, want_max;
        int warnings;
    } cases[] = {
        {0, 0, 0, 1, 20, 0},       {1, 3, 4, 3, 4, 0},        {2, 5, 0, 5, 20, 0},   {3, 0, 10, 1, 10, 0},
        {1, 10, 5, 10, 1010, 1},   {2, 30, 0, -980, 20, 1},   {3, 0, -5, 1, 1001, 1},
    };
    for (const auto& c : cases) {
        qtest::TerminalCapture capture;
        float zmin = c.zmin, zmax = c.zmax;
        gs_cal_zrange(4, 4, data.data(), 1, 1, 4, 4, 1, c.mode, zmin, zmax, status);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(zmin, c.want_min) << c.mode;
        EXPECT_EQ(zmax, c.want_max) << c.mode;
        const Lines out = capture.lines();
        // Each repair prints three lines, and the third is always the same advice.
        EXPECT_EQ(out.size(), c.warnings ? 3u : 0u) << c.mode;
        if (c.warnings) {
            EXPECT_EQ(out[2], "         Use \"Z-SCALE\" to change values or scaling mode");
        }
    }
}

TEST_F(GsPlot, InvertedUserRangeDrawsNoCellsButTheBar)
{
    open_graphics();
    std::vector<float> data(6 * 4, 1.0f);
    std::vector<float> xa = {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f}, ya = {0.5f, 1.5f, 2.5f, 3.5f};
    // Mode 2 with a user minimum of 30 lies above every data value of 1. So no image cells are
    // drawn, and the stored scale becomes 1 - 1000 = -999 .. 1.
    gs_set_imagescale(2, 30, 0, status); // a user minimum above the data
    gs_plot(6, 4, data.data(), xa.data(), ya.data(), 1, 1, 6, 4, "T", "X", "Y", "Z", status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(gstest::only(window(), "rmcellarray").empty());
    ASSERT_EQ(gstest::only(window(), "cellarray").size(), 1u); // the bar
    int mode = 0;
    float zmin = 0, zmax = 0;
    gs_inq_imagescale(mode, zmin, zmax, status);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(zmin, -999.0f);
    EXPECT_EQ(zmax, 1.0f);
    // The next drawing shows the image.
    clear_logs();
    gs_plot(6, 4, data.data(), xa.data(), ya.data(), 1, 1, 6, 4, "T", "X", "Y", "Z", status);
    EXPECT_EQ(gstest::only(window(), "rmcellarray").size(), 1u);
}

TEST_F(GsPlot, ImageWindowAndColourBar)
{
    open_graphics();
    gs_set_gpp(0.1f, 0.3f, 0.6f, 0.8f, status);
    std::vector<float> data(100 * 50, 7.0f);
    std::vector<float> xa(100), ya(50);
    for (int i = 0; i < 100; ++i) xa[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
    for (int i = 0; i < 50; ++i) ya[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
    // With the aspect kept, the 100 by 50 image fills the 0.5 width and takes 0.25 of height,
    // centred in 0.3..0.8. That gives y 0.425..0.675.
    gs_set_iaspect(true, status);
    gs_plot(100, 50, data.data(), xa.data(), ya.data(), 1, 1, 100, 50, "T", "X", "Y", "Z", status);
    ASSERT_EQ(status, STATUS_GOOD);
    float d[4];
    gs_inq_dgpp(d[0], d[1], d[2], d[3], status);
    EXPECT_FLOAT_EQ(d[0], 0.1f);
    EXPECT_FLOAT_EQ(d[2], 0.6f);
    EXPECT_NEAR(d[1], 0.425f, 1e-6f);
    EXPECT_NEAR(d[3], 0.675f, 1e-6f);
    gs_inq_idr(d[0], d[1], d[2], d[3], status);
    EXPECT_EQ(d[0], 0.0f);
    EXPECT_EQ(d[2], 100.0f);
    EXPECT_EQ(d[3], 50.0f);
    // The flat image: the bar widened to 6.3 .. 7.7, lying 0.1 below the graph.
    ASSERT_EQ(gstest::only(window(), "rmcellarray").size(), 1u);
    const Lines bar = gstest::only(window(), "cellarray");
    ASSERT_EQ(bar.size(), 1u);
    const std::vector<float> bv = numbers(bar[0]);
    // The flat value 7 is widened by 10% to 6.3..7.7. The bar's y runs from 0.175 to 0.2, below
    // the page region's lower edge of 0.3.
    EXPECT_FLOAT_EQ(bv[0], 6.3f);
    EXPECT_FLOAT_EQ(bv[2], 7.7f);
    EXPECT_FLOAT_EQ(bv[1], 0.3f - 0.125f);
    EXPECT_FLOAT_EQ(bv[3], 0.3f - 0.1f);
    bool drawn = false;
    gs_inq_dlutpc(drawn, d[0], d[1], d[2], d[3], status);
    EXPECT_TRUE(drawn);
    // The image's transform is back after the bar.
    gs_inq_dddr(d[0], d[1], d[2], d[3], status);
    EXPECT_EQ(d[2], 100.0f);

    // A bar with its ends inverted is refused.
    std::int32_t s = STATUS_GOOD;
    qtest::TerminalCapture capture;
    // A bar whose z minimum of 2 lies above its maximum of 1 is refused with 140013, and the error
    // line prints both values.
    gs_lutscale(2, 1, 0, "Z", s);
    EXPECT_EQ(s, 140013);
    EXPECT_EQ(capture.lines(), (Lines{"ERROR: z_min, z_max =   2.000000      1.000000"}));
}

TEST_F(GsPlot, LogarithmicBarStartsAboveZero)
{
    open_graphics();
    tg_set_logzscaling(true, status);
    // With logarithmic z, a zero minimum cannot be used, so the bar starts at a positive value.
    // The table gives the expected start for each maximum.
    const std::pair<float, float> cases[] = {{500.0f, 0.001f}, {0.005f, 5e-7f}, {20000.0f, 0.1f}};
    for (const auto& [zmax, start] : cases) {
        clear_logs();
        gs_lutscale(0, zmax, 0, "Z", status);
        ASSERT_EQ(status, STATUS_GOOD);
        const Lines bar = gstest::only(window(), "cellarray");
        ASSERT_EQ(bar.size(), 1u);
        EXPECT_FLOAT_EQ(numbers(bar[0])[0], start) << zmax;
    }
}

TEST_F(GsPlot, RegionChecks)
{
    std::vector<float> data(12, 1.0f), axis(4, 0.5f);
    const struct {
        int xmax, ymax, xs, ys, xe, ye;
        std::int32_t code;
    } cases[] = {{0, 3, 1, 1, 2, 2, 140001}, {4, 0, 1, 1, 2, 2, 140002}, {4, 3, 0, 1, 2, 2, 140005},
                 {4, 3, 3, 1, 2, 2, 140005}, {4, 3, 1, 1, 5, 2, 140005}, {4, 3, 1, 2, 2, 1, 140006},
                 {4, 3, 1, 1, 2, 4, 140006}};
    for (const auto& c : cases) {
        std::int32_t s = STATUS_GOOD;
        gs_plot(c.xmax, c.ymax, data.data(), axis.data(), axis.data(), c.xs, c.ys, c.xe, c.ye, "", "", "", "", s);
        EXPECT_EQ(s, c.code);
    }
}

// ---- Graphs --------------------------------------------------------------------------------

TEST_F(GsPlot, GraphChecks)
{
    const float v[4] = {1, 2, 3, 4};
    const int starts[2] = {1, 1}, ends[2] = {4, 4};
    const struct {
        const char* name;
        std::function<void(std::int32_t&)> call;
        std::int32_t code;
    } cases[] = {
        {"xysgraph start 0", [&](auto& s) { gs_xysgraph(4, 0, 4, v, v, "", "", "", s); }, 140005},
        {"xysgraph end beyond", [&](auto& s) { gs_xysgraph(4, 1, 5, v, v, "", "", "", s); }, 140005},
        {"xygraph too many", [&](auto& s) { gs_xygraph(4, 1, 2, starts, ends, v, v, "", "", "", s); }, 140014},
        {"xyegraph too many",
         [&](auto& s) { gs_xyegraph(4, 1, 2, starts, ends, v, v, v, v, v, v, "", "", "", s); }, 140006},
        {"spline of 101", [&](auto& s) { gs_spline(0, 0, 1, 1, 1, 1, 101, s); }, 140009},
        {"spline of one point", [&](auto& s) { gs_spline(1, 1, 1, 1, 1, 1, 20, s); }, 140013},
        {"csline of one", [&](auto& s) { gs_csline(4, v, v, 2, 2, false, 20, s); }, 140005},
    };
    for (const auto& c : cases) {
        std::int32_t s = STATUS_GOOD;
        c.call(s);
        EXPECT_EQ(s, c.code) << c.name;
    }
}

TEST_F(GsPlot, GraphDataWindow)
{
    open_graphics();
    // A flat curve: the automatic y range is 5 - 0.01 .. 5 + 0.01.
    const float x[4] = {0, 1, 2, 3}, y[4] = {5, 5, 5, 5};
    gs_xysgraph(4, 1, 4, x, y, "T", "X", "Y", status);
    ASSERT_EQ(status, STATUS_GOOD);
    float d[4];
    gs_inq_dddr(d[0], d[1], d[2], d[3], status);
    EXPECT_FLOAT_EQ(d[0], -0.15f);
    EXPECT_FLOAT_EQ(d[2], 3.15f);
    EXPECT_FLOAT_EQ(d[1], 4.99f);
    EXPECT_FLOAT_EQ(d[3], 5.01f);

    // Logarithmic y data: a 0 is plotted at -30 and widens the range.
    gs_set_dataloglin(true, false, status);
    gs_set_axesloglin(true, false, status);
    // Log values are 0, 1, -30 and 2. The range -30..2 is padded by 5% of 32 (1.6), and the
    // polyline record lists exactly those points.
    const float ylog[4] = {1, 10, 0, 100};
    clear_logs();
    gs_xysgraph(4, 1, 4, x, ylog, "T", "X", "Y", status);
    ASSERT_EQ(status, STATUS_GOOD);
    gs_inq_dddr(d[0], d[1], d[2], d[3], status);
    EXPECT_FLOAT_EQ(d[1], -30.0f - 1.6f);
    EXPECT_FLOAT_EQ(d[3], 2.0f + 1.6f);
    bool found = false;
    for (const std::string& l : gstest::only(window(), "polyline"))
        if (l == "polyline 4 0,0 1,1 2,-30 3,2") found = true;
    EXPECT_TRUE(found);
    // The asked-for region is that of before the logarithmic graph again.
    gs_inq_ddr(d[0], d[1], d[2], d[3], status);
    EXPECT_FLOAT_EQ(d[3], 5.01f);
}

TEST_F(GsPlot, OnePointShowsAMarker)
{
    open_graphics();
    // A single point draws no line, only marker type 5: a horizontal segment at y 0.5 and then a
    // vertical one at x 0.5.
    gs_set_curvestyle(1, true, false, false, status);
    gs_set_curvemarkers(1, 5, GS_BLACK, 1.0f, status);
    frame(0, 0, 1, 1);
    const float x[1] = {0.5f}, y[1] = {0.5f};
    const float e[1] = {0};
    gs_xycurve(1, 1, 1, x, y, e, e, e, e, 1, status);
    ASSERT_EQ(status, STATUS_GOOD);
    // An upright cross: two lines through the point.
    const auto s = segments(window());
    ASSERT_EQ(s.size(), 2u);
    EXPECT_FLOAT_EQ(s[0][1], 0.5f);
    EXPECT_FLOAT_EQ(s[1][0], 0.5f);
}

TEST_F(GsPlot, MonotoneLineDoesNotOvershoot)
{
    open_graphics();
    frame(0, -1, 7, 2);
    const float x[6] = {0, 1, 2, 3, 4, 5}, y[6] = {0, 1, 0, 1, 0, 1};
    gs_pmline(6, x, y, 1, 6, true, 20, status);
    ASSERT_EQ(status, STATUS_GOOD);
    const Lines lines = gstest::only(window(), "polyline");
    // Six polylines are expected, and every one but the last must stay within the data's 0..1
    // range, allowing 1e-5 of slack.
    ASSERT_EQ(lines.size(), 6u);
    for (std::size_t k = 0; k + 1 < lines.size(); ++k)
        for (const auto& p : gstest::points(lines[k])) {
            EXPECT_GE(p.second, -1e-5f);
            EXPECT_LE(p.second, 1.0f + 1e-5f);
        }
    // Equal x values and a repeated point pass without aborting the line.
    const float xs[4] = {0, 1, 1, 2}, ys[4] = {0, 1, 1, 3};
    clear_logs();
    gs_csline(4, xs, ys, 1, 4, false, 20, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(gstest::only(window(), "polyline").size(), 2u);
    const float xv[3] = {0, 1, 1}, yv[3] = {0, 1, 2};
    clear_logs();
    gs_pmline(3, xv, yv, 1, 3, false, 20, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(gstest::only(window(), "polyline").size(), 2u);
}

TEST_F(GsPlot, KeyAndAnnotations)
{
    open_graphics();
    frame(0, 0, 1, 1);
    gs_set_key(true, 0.4f, 0.4f, 0.5f, 0.5f, false, status);
    // With zero curves, the key draws nothing.
    gs_key(0, status); // no curves: nothing
    EXPECT_TRUE(window().empty());
    gs_set_keylabel(1, "one", status);
    gs_set_keylabel(2, "two", status);
    gs_set_keylabel(3, "three", status);
    gs_key(3, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(texts(window()), (Lines{"one", "two", "three"}));
    // The key is at 0.4..0.5, and every label starts at x 0.4 + 0.4 * 0.1 = 0.44.
    for (const std::string& t : gstest::only(window(), "text")) EXPECT_EQ(numbers(t)[0], 0.4f + 0.4f * 0.1f);
    // An arrow whose head is its tail is passed over.
    gs_set_arrow(1, true, 0.5f, 0.5f, 0.5f, 0.5f, 1, status);
    clear_logs();
    gs_arrows(status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(gstest::only(window(), "polyline").empty());
}

// ---- Contours ------------------------------------------------------------------------------

// The segment of each sign combination follows from where the level meets
// the triangle: vertices on the level and crossings of edges whose ends lie
// on opposite sides.
TEST_F(GsPlot, ContourCasesFollowTheSegmentRule)
{
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            for (int c = 0; c < 3; ++c) {
                // Codes: 0 is below the level, 1 is on it, 2 is above. Example (0, 1, 2): b is on
                // the level and a and c lie on opposite sides, giving 4 + 1 = 5. Example (0, 2,
                // 2): edges a-b and c-a cross, giving 9.
                const int s[3] = {a, b, c};
                std::vector<int> on;
                for (int k = 0; k < 3; ++k)
                    if (s[k] == 1) on.push_back(k);
                auto crosses = [&](int p, int q) { return (s[p] == 0 && s[q] == 2) || (s[p] == 2 && s[q] == 0); };
                int want = 0;
                if (on.size() == 3) {
                    want = 3; // the outer edge c-a
                } else if (on.size() == 2) {
                    want = on[0] == 0 && on[1] == 1 ? 1 : (on[0] == 1 ? 2 : 3);
                } else if (on.size() == 1) {
                    const int v = on[0];
                    const int p = (v + 1) % 3, q = (v + 2) % 3;
                    if (crosses(p, q)) want = 4 + v;
                } else {
                    const bool ab = crosses(0, 1), bc = crosses(1, 2), ca = crosses(2, 0);
                    if (ab && bc) want = 7;
                    if (bc && ca) want = 8;
                    if (ca && ab) want = 9;
                }
                EXPECT_EQ(gs_contour_case(a, b, c), want) << a << b << c;
            }
}

TEST_F(GsPlot, ContourLines)
{
    open_graphics();
    frame(0, 0, 10, 10);
    // A ramp in x over 10 x 10 pixels: vertical lines at the levels.
    std::vector<float> data(100), axis(10);
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i) data[static_cast<std::size_t>(i + 10 * j)] = static_cast<float>(i);
    for (int i = 0; i < 10; ++i) axis[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
    const float levels[3] = {2.5f, 4.25f, 6.0f};
    gs_2dcontlines(10, 10, data.data(), axis.data(), axis.data(), 1, 1, 10, 10, 3, levels, 3, status);
    ASSERT_EQ(status, STATUS_GOOD);
    std::set<float> xs;
    for (const auto& s : segments(window())) {
        EXPECT_FLOAT_EQ(s[0], s[2]);
        xs.insert(s[0]);
    }
    // A level on the pixel values (6) ends its segments on the pixel centres.
    EXPECT_EQ(xs, (std::set<float>{3.0f, 4.75f, 6.5f}));
    // A constant region: every cell outlined once per level.
    std::fill(data.begin(), data.end(), 4.0f);
    const float flat[2] = {4.0f, 4.0f};
    clear_logs();
    gs_2dcontlines(10, 10, data.data(), axis.data(), axis.data(), 1, 1, 3, 3, 2, flat, 2, status);
    // Pixels 1..3 by 1..3 make 2 by 2 cells. Each cell gets 4 edges for each of 2 levels, so 2 * 4
    // * 4 segments.
    EXPECT_EQ(segments(window()).size(), 2u * 4u * 4u);
    clear_logs();
    // The last count argument picks how many of the given levels to draw. 0 draws nothing, and 3
    // of the 2 given levels is refused with 140005.
    gs_2dcontlines(10, 10, data.data(), axis.data(), axis.data(), 1, 1, 3, 3, 2, flat, 0, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(segments(window()).empty());
    std::int32_t s = STATUS_GOOD;
    gs_2dcontlines(10, 10, data.data(), axis.data(), axis.data(), 1, 1, 3, 3, 2, flat, 3, s);
    EXPECT_EQ(s, 140005);
}

// A range of denormal values (as uninitialised data can hold) made the
// bar's data window so narrow that the PostScript transform overflowed and
// the bar was drawn off the page.
TEST_F(GsPlot, BarOfATinyRangeIsWidened)
{
    open_graphics();
    const std::pair<float, float> cases[] = {{3.2e-43f, 3.9e-43f}, {0.0f, 0.0f}, {-5.0f, -5.0f}};
    // Near-zero and zero ranges become -0.1..0.1, and a flat -5 is widened by 10% of its size to
    // -5.5..-4.5.
    const std::pair<float, float> wanted[] = {{-0.1f, 0.1f}, {-0.1f, 0.1f}, {-5.5f, -4.5f}};
    for (std::size_t k = 0; k < 3; ++k) {
        clear_logs();
        gs_lutscale(cases[k].first, cases[k].second, 0, "Z", status);
        ASSERT_EQ(status, STATUS_GOOD);
        const Lines bar = gstest::only(window(), "cellarray");
        ASSERT_EQ(bar.size(), 1u);
        EXPECT_NEAR(numbers(bar[0])[0], wanted[k].first, 1e-6f) << k;
        EXPECT_NEAR(numbers(bar[0])[2], wanted[k].second, 1e-6f) << k;
    }
}

TEST_F(GsPlot, CellsWithTheirValues)
{
    open_graphics();
    std::vector<float> data(22 * 21, 1.5f);
    const struct {
        int nx, ny;
        std::size_t labels;
    } cases[] = {{22, 5, 0}, {21, 21, 441}, {3, 2, 6}};
    for (const auto& c : cases) {
        gs_set_idr(0, 0, static_cast<float>(c.nx), static_cast<float>(c.ny), status);
        clear_logs();
        float zmin = 0, zmax = 0;
        gs_2dcellarray(22, 21, data.data(), 1, 1, c.nx, c.ny, 0, zmin, zmax, status);
        ASSERT_EQ(status, STATUS_GOOD);
        const Lines t = texts(window());
        EXPECT_EQ(t.size(), c.labels) << c.nx << "x" << c.ny;
        if (!t.empty()) {
            EXPECT_EQ(t[0], "1.5");
        }
        // A flat range is widened for the cells.
        EXPECT_FLOAT_EQ(zmin, 1.35f);
        EXPECT_FLOAT_EQ(zmax, 1.65f);
    }
}

TEST_F(GsPlot, MaskedPixelsOfARowAreMarked)
{
    open_graphics();
    // Only row 1 (5, 0, 7, 9) is plotted. Its masked pixels are at x 1.5 (value 0) and x 3.5
    // (value 9).
    std::vector<float> data = {5, 0, 7, 9, 1, 1, 1, 1};
    std::vector<MaskByte> mask = {0, 1, 0, 1, 0, 0, 0, 0};
    std::vector<float> xa = {0.5f, 1.5f, 2.5f, 3.5f}, ya = {0.5f, 1.5f};
    gs_set_curvemarkers(1, 5, GS_BLUE, 1.0f, status);
    tg_set_logzscaling(true, status);
    gs_mplot(true, 4, 2, data.data(), mask.data(), xa.data(), ya.data(), 1, 1, 4, 1, "T", "X", "Y", "Z", status);
    ASSERT_EQ(status, STATUS_GOOD);
    // Two upright crosses (markers of curve 1) in the mask colour, the
    // pixel of value 0 at log10(1e-30).
    const auto s = segments(window());
    int at_zero = 0, at_nine = 0;
    for (const auto& seg : s) {
        // With log z, the vertical stroke of each cross is centred on the value: 0 at the floor of
        // -30, and 9 at log10(9).
        if (seg[0] == 1.5f && seg[2] == 1.5f && std::fabs((seg[1] + seg[3]) / 2 + 30.0f) < 1e-3f) ++at_zero;
        if (seg[0] == 3.5f && seg[2] == 3.5f && std::fabs((seg[1] + seg[3]) / 2 - std::log10(9.0f)) < 1e-5f) ++at_nine;
    }
    EXPECT_EQ(at_zero, 1);
    EXPECT_EQ(at_nine, 1);
    // Curve 1 and the axes are as they were.
    int type = 0, colour = 0;
    float size = 0;
    gs_inq_curvemarkers(1, type, colour, size, status);
    EXPECT_EQ(colour, GS_BLUE);
    bool xlin = false, ylin = false;
    gs_inq_axesloglin(xlin, ylin, status);
    EXPECT_TRUE(ylin);
    gs_inq_dataloglin(xlin, ylin, status);
    EXPECT_TRUE(ylin);
}

TEST_F(GsPlot, LogarithmicLimitsAtZeroUseTheFloor)
{
    open_graphics();
    gs_set_autoddr(true, false, true, false, status);
    // Both given y limits are 0. With logarithmic y, the data region must come out at -30 for the
    // lower limit and -3 for the upper.
    gs_set_ddr(0, 0, 1, 0, status);
    gs_set_dataloglin(true, false, status);
    gs_set_axesloglin(true, false, status);
    const float x[3] = {0, 1, 2}, y[3] = {1, 2, 3};
    gs_xysgraph(3, 1, 3, x, y, "", "", "", status);
    ASSERT_EQ(status, STATUS_GOOD);
    float d[4];
    gs_inq_dddr(d[0], d[1], d[2], d[3], status);
    EXPECT_EQ(d[1], -30.0f);
    EXPECT_EQ(d[3], -3.0f);
}

// Logarithmic error bars of a value 0 were measured from log10(0) and
// reached infinity; they are measured from the plotted floor.
TEST_F(GsPlot, LogarithmicErrorBarsOfZeroStartAtTheFloor)
{
    open_graphics();
    gs_set_dataloglin(true, false, status);
    gs_set_axesloglin(true, false, status);
    gs_set_errorbars(false, true, status);
    gs_set_curvestyle(1, false, false, true, status);
    // Traced: the 0 point goes from the floor of -30 up to log10(0 + 1) = 0. The 10 point goes
    // from log10(10 - 5) up to log10(10 + 90) = 2.
    const float x[2] = {1, 2}, y[2] = {0, 10}, none[2] = {0, 0}, below[2] = {0, 5}, above[2] = {1, 90};
    const int starts[1] = {1}, ends[1] = {2};
    gs_xyegraph(2, 1, 1, starts, ends, x, y, none, none, below, above, "", "", "", status);
    ASSERT_EQ(status, STATUS_GOOD);
    std::set<std::pair<float, float>> bars;
    for (const auto& s : segments(window()))
        if (s[0] == s[2] && (s[0] == 1.0f || s[0] == 2.0f)) bars.insert({s[1], s[3]});
    EXPECT_TRUE(bars.count({-30.0f, 0.0f})) << "bar of the 0";
    bool second = false;
    for (const auto& [lo, hi] : bars)
        if (std::fabs(lo - std::log10(5.0f)) < 1e-5f && std::fabs(hi - 2.0f) < 1e-5f) second = true;
    EXPECT_TRUE(second);
}
