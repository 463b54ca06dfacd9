// Triangle re-binning against exact overlap areas, the case table and the
// sliver rule; scaling, block re-binning and transposition with their
// region checks and conservation of the total.
#include "ma/ma.hpp"
#include "io/io.hpp"
#include "support/qalto_test.hpp"
#include "ma/overlap.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

// Holds a float image with 1-based pixel access where X varies fastest: at(x, y) reads element x -
// 1 + (y - 1) * xmax, so at(2, 3) in a 12-wide image is element 25. total() sums in double so that
// small shares are not lost.
struct Image {
    int xmax, ymax;
    std::vector<float> v;
    Image(int xm, int ym, float fill = 0.0f) : xmax(xm), ymax(ym), v(static_cast<std::size_t>(xm) * ym, fill) {}
    float& at(int x, int y) { return v[static_cast<std::size_t>(x - 1 + (y - 1) * xmax)]; }
    float* data() { return v.data(); }
    double total() const { return std::accumulate(v.begin(), v.end(), 0.0); }
};

// Strips the trailing blanks that st_position leaves after the routine name, so the name can be
// compared exactly; a string of only blanks becomes empty because npos + 1 wraps to 0.
std::string position()
{
    std::string p = st_position();
    p.erase(p.find_last_not_of(' ') + 1);
    return p;
}

// ---- Triangle re-binning ---------------------------------------------------------

TEST(TriangleRebin, CaseTableOfTheDescribedTriangles)
{
    // One triangle: its three vertices, its value and the area it is declared to have, the last
    // column of the output region, the pixels that should receive value times overlap, and the
    // expected X and Y width flags.
    struct Case {
        const char* what;
        float x1, y1, x2, y2, x3, y3, value, area;
        int xendout; // region 1..XENDOUT by 1..12 of a 12 by 12 array
        std::vector<std::tuple<int, int, float>> expected; // every pixel not listed stays 0
        int x_wide, y_wide;
    };
    // Worked entries: the corner triangle of area 0.5 gives 0.25 to (1, 1) and 0.125 to each
    // neighbour; 2.0 times 0.2 gives 0.4. The sliver spans X 1.2 to 2.003 but puts all of 0.3 in
    // column 2. Triangles spanning four columns or four rows raise a width flag and add nothing.
    // At the region's end only column 10's part, 0.225, is kept. The narrow case spans X 2.001 to
    // 2.003 and puts all of 4 times 0.25 in column 3.
    const Case cases[] = {
        {"2 by 2 corner triangle", 0.5f, 0.5f, 1.5f, 0.5f, 0.5f, 1.5f, 1.0f, 0.5f, 12,
         {{1, 1, 0.25f}, {2, 1, 0.125f}, {1, 2, 0.125f}}, 0, 0},
        {"inside pixel (3, 4)", 2.2f, 3.2f, 2.8f, 3.3f, 2.5f, 3.9f, 2.0f, 0.2f, 12, {{3, 4, 0.4f}}, 0, 0},
        {"sliver of 0.003 past the boundary", 1.2f, 0.2f, 2.003f, 0.5f, 1.5f, 0.8f, 1.0f, 0.3f, 12,
         {{2, 1, 0.3f}}, 0, 0},
        {"columns 5 to 8", 4.5f, 0.5f, 7.5f, 0.5f, 5.0f, 0.9f, 1.0f, 0.6f, 12, {}, 1, 0},
        {"3 columns, 4 rows", 0.5f, 0.5f, 2.5f, 0.5f, 1.0f, 3.5f, 1.0f, 3.0f, 12, {}, 0, 1},
        {"region ends at column 10", 9.5f, 9.2f, 10.5f, 9.2f, 9.5f, 9.8f, 1.0f, 0.3f, 10, {{10, 10, 0.225f}}, 0, 0},
        {"outside the region", 20.5f, 0.5f, 27.5f, 0.5f, 21.0f, 0.9f, 1.0f, 0.3f, 12, {}, 0, 0},
        {"narrower than the sliver, past a boundary", 2.001f, 1.2f, 2.003f, 1.5f, 2.002f, 1.8f, 4.0f, 0.25f, 12,
         {{3, 2, 1.0f}}, 0, 0},
    };
    for (const Case& c : cases) {
        Image out(12, 12);
        int x_wide = 0, y_wide = 0;
        std::int32_t status = STATUS_GOOD;
        // The arguments are the 12 by 12 array, the region (1, 1) to (xendout, 12), the width
        // flags returned, and the output, which the routine adds to.
        ma_trirebin(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.value, c.area, 12, 12, 1, 1, c.xendout, 12, x_wide, y_wide,
                    out.data(), status);
        EXPECT_EQ(status, STATUS_GOOD) << c.what;
        EXPECT_EQ(x_wide, c.x_wide) << c.what;
        EXPECT_EQ(y_wide, c.y_wide) << c.what;
        Image expected(12, 12);
        // Builds the full expected grid from the sparse list, so every pixel not named must stay
        // exactly 0.
        for (auto [x, y, v] : c.expected) expected.at(x, y) = v;
        for (int y = 1; y <= 12; ++y)
            for (int x = 1; x <= 12; ++x)
                EXPECT_NEAR(out.at(x, y), expected.at(x, y), 1e-6) << c.what << " pixel " << x << "," << y;
    }
}

TEST(TriangleRebin, PartsAreTheExactOverlapsAndAddUpToTheArea)
{
    // Triangles up to three pixels across in every position and shape,
    // against clipping by the pixel boundaries.
    std::mt19937 rng(12345);
    // Corners in 2..6 with offsets of ±1 keep every vertex within 1..7, inside the 10 by 10 array.
    // Each triangle is then at most 2 wide and spans at most three pixels, so both width flags
    // must stay 0.
    std::uniform_real_distribution<double> corner(2.0, 6.0), spread(-1.0, 1.0);
    int tested = 0;
    while (tested < 3000) {
        const double cx = corner(rng), cy = corner(rng);
        qtest::Poly tri = {{cx + spread(rng), cy + spread(rng)}, {cx + spread(rng), cy + spread(rng)},
                    {cx + spread(rng), cy + spread(rng)}};
        // Coordinates as single-precision reals, as the callers pass them.
        for (auto& p : tri) p = {static_cast<float>(p.first), static_cast<float>(p.second)};
        // The largest X and Y decide whether a vertex lies just past a pixel boundary.
        const double xmax = std::max({tri[0].first, tri[1].first, tri[2].first});
        const double ymax = std::max({tri[0].second, tri[1].second, tri[2].second});
        // The sliver rule moves less than 0.005 past a boundary on purpose.
        if (xmax - std::floor(xmax) < 0.006 || ymax - std::floor(ymax) < 0.006) continue;
        // Near-degenerate triangles are skipped, so that a tolerance of 2e-5 per pixel stays
        // meaningful.
        const double area = qtest::area_of(tri);
        if (area < 1e-3) continue;
        ++tested;
        Image out(10, 10);
        int x_wide = 0, y_wide = 0;
        std::int32_t status = STATUS_GOOD;
        // With value 1 and the true area as the declared area, each pixel must receive exactly its
        // clipped overlap area.
        ma_trirebin(static_cast<float>(tri[0].first), static_cast<float>(tri[0].second),
                    static_cast<float>(tri[1].first), static_cast<float>(tri[1].second),
                    static_cast<float>(tri[2].first), static_cast<float>(tri[2].second), 1.0f,
                    static_cast<float>(area), 10, 10, 1, 1, 10, 10, x_wide, y_wide, out.data(), status);
        ASSERT_EQ(status, STATUS_GOOD);
        ASSERT_EQ(x_wide + y_wide, 0);
        for (int y = 1; y <= 10; ++y)
            for (int x = 1; x <= 10; ++x)
                ASSERT_NEAR(out.at(x, y), qtest::overlap(tri, x, y), 2e-5)
                    << "triangle (" << tri[0].first << "," << tri[0].second << ") (" << tri[1].first << ","
                    << tri[1].second << ") (" << tri[2].first << "," << tri[2].second << ") pixel " << x << ","
                    << y;
        // The parts must add back to the whole area, so nothing is lost or counted twice.
        ASSERT_NEAR(out.total(), area, 1e-5);
    }
}

// A unit square at (4.37, 5.61) is turned by each angle and split along its diagonal from p to d.
// Each half deposits 3.0 times 0.5, so together they must total 3 with no pixel below rounding.
TEST(TriangleRebin, TwoTrianglesOfARotatedUnitSquareAddTheValue)
{
    for (const double angle : {0.1, 0.5236, 0.7854, 1.2, 2.5, 4.0}) {
        const double c = std::cos(angle), s = std::sin(angle);
        const double px = 4.37, py = 5.61;
        const auto corner = [&](double u, double w) {
            return std::pair<float, float>(static_cast<float>(px + c * u - s * w), static_cast<float>(py + s * u + c * w));
        };
        const auto p = corner(0, 0), a = corner(1, 0), b = corner(0, 1), d = corner(1, 1);
        Image out(12, 12);
        int x_wide = 0, y_wide = 0;
        std::int32_t status = STATUS_GOOD;
        ma_trirebin(p.first, p.second, a.first, a.second, d.first, d.second, 3.0f, 0.5f, 12, 12, 1, 1, 12, 12, x_wide,
                    y_wide, out.data(), status);
        ma_trirebin(p.first, p.second, d.first, d.second, b.first, b.second, 3.0f, 0.5f, 12, 12, 1, 1, 12, 12, x_wide,
                    y_wide, out.data(), status);
        EXPECT_NEAR(out.total(), 3.0, 1e-5) << angle;
        EXPECT_GE(*std::min_element(out.v.begin(), out.v.end()), -1e-6f) << angle;
    }
}

TEST(TriangleRebin, QuadrantPartsAtACrossing)
{
    float lb, rb, la, ra;
    std::int32_t status = STATUS_GOOD;
    // The corner triangle about the crossing (1, 1) with area 0.5 is split into four parts, 0.25,
    // 0.125, 0.125 and 0. These match the pixel shares in the case table.
    ma_cal_trilines(0.5f, 0.5f, 1.5f, 0.5f, 0.5f, 1.5f, 1.0f, 1.0f, 0.5f, lb, rb, la, ra, status);
    EXPECT_FLOAT_EQ(lb, 0.25f);
    EXPECT_FLOAT_EQ(rb, 0.125f);
    EXPECT_FLOAT_EQ(la, 0.125f);
    EXPECT_FLOAT_EQ(ra, 0.0f);

    qtest::TerminalCapture terminal;
    // All vertices have X below the crossing's 1.0. The routine prints two lines but leaves the
    // status good.
    ma_cal_trilines(0.5f, 0.5f, 0.9f, 0.5f, 0.5f, 1.5f, 1.0f, 1.0f, 0.2f, lb, rb, la, ra, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(terminal.lines(), (std::vector<std::string>{"Three vertices in the same side in MA_CAL_TRILINES",
                                                          "This should not happen !!!!!"}));
}

TEST(TriangleRebin, ACutThroughANegativeWholeVertexKeepsTheDefinedPart)
{
    // Smallest Y exactly -1: the first cut line passes through two vertices;
    // the part above y = 0 still reaches row 1.
    Image out(4, 4);
    int x_wide = 0, y_wide = 0;
    std::int32_t status = STATUS_GOOD;
    qtest::TerminalCapture terminal;
    // The base at Y = -1 is 0.3 wide and the apex is at Y = 0.5, so the area is 0.225. At Y = 0
    // the width is 0.3 / 3 = 0.1, and the part above is 0.5 * 0.1 * 0.5 = 0.025. Value 2 therefore
    // gives 0.05, all in pixel (1, 1).
    ma_trirebin(0.5f, -1.0f, 0.8f, -1.0f, 0.6f, 0.5f, 2.0f, 0.225f, 4, 4, 1, 1, 4, 4, x_wide, y_wide, out.data(),
                status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_NEAR(out.at(1, 1), 2.0 * 0.025, 1e-6);
    EXPECT_NEAR(out.total(), 2.0 * 0.025, 1e-6);
    EXPECT_EQ(terminal.lines(), (std::vector<std::string>{"Three vertices in the same side in MA_CAL_TRILINE",
                                                          "This should not happen !!!!!", "Three vertical pixels"}));
}

TEST(TriangleRebin, BadOutputRegionsAddNothing)
{
    struct Case {
        int xmax, ymax, xs, ys, xe, ye, code;
    };
    // The codes in this table are 1 for XMAX 0, 2 for YMAX 0, and 5 for a start of 0 or a start
    // after the end. A region end beyond YMAX gives 6.
    const Case cases[] = {{0, 4, 1, 1, 1, 1, 1}, {4, 0, 1, 1, 1, 1, 2}, {4, 4, 0, 1, 4, 4, 5},
                          {4, 4, 3, 1, 2, 4, 5}, {4, 4, 1, 1, 4, 5, 6}};
    for (const Case& c : cases) {
        // Each case starts from a reset dialogue, so the position checked below comes from this
        // call alone.
        qtest::reset_dialogue();
        Image out(4, 4);
        int x_wide = 0, y_wide = 0;
        std::int32_t status = STATUS_GOOD;
        ma_trirebin(0.5f, 0.5f, 1.5f, 0.5f, 0.5f, 1.5f, 1.0f, 0.5f, c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, x_wide,
                    y_wide, out.data(), status);
        EXPECT_EQ(status, ST_MA + c.code);
        EXPECT_EQ(position(), "Subroutine MA_TRIREBIN V0.4");
        EXPECT_EQ(out.total(), 0.0);
    }
}

// ---- Scaling -----------------------------------------------------------------------

TEST(Scaling, SharesByAreaAndKeepsTheTotal)
{
    struct Case {
        const char* what;
        float xscale, yscale, xc, yc;
        // Value 8 in pixel (1, 1) scaled by 2 about the origin covers 0..2 in each axis, so each
        // of four pixels gets 2. Scaled by 10 in X it covers ten columns of 0.8 each.
        std::vector<std::tuple<int, int, float>> expected; // from pixel (1, 1) holding 8
    };
    const Case cases[] = {
        {"by 2 about the origin", 2.0f, 2.0f, 0.0f, 0.0f, {{1, 1, 2.0f}, {2, 1, 2.0f}, {1, 2, 2.0f}, {2, 2, 2.0f}}},
        {"by 1 is a copy", 1.0f, 1.0f, 3.0f, 7.0f, {{1, 1, 8.0f}}},
        {"by 10 in X", 10.0f, 1.0f, 0.0f, 0.0f,
         {{1, 1, 0.8f}, {2, 1, 0.8f}, {3, 1, 0.8f}, {4, 1, 0.8f}, {5, 1, 0.8f}, {6, 1, 0.8f}, {7, 1, 0.8f},
          {8, 1, 0.8f}, {9, 1, 0.8f}, {10, 1, 0.8f}}},
        // The scaled pixel runs from -0.8 to 1.2: 0.4 of it lies below 0
        // and is dropped, half goes to column 1.
        {"part of the extent below 0", 2.0f, 1.0f, 0.8f, 0.0f, {{1, 1, 4.0f}, {2, 1, 0.8f}}},
        // The smallest factor: the whole value stays in one pixel.
        {"by 1e-5", 1.0e-5f, 1.0e-5f, 0.0f, 0.0f, {{1, 1, 8.0f}}},
    };
    for (const Case& c : cases) {
        Image in(3, 3);
        in.at(1, 1) = 8.0f;
        // The output is filled with -1 while the region is 1..11. The region must come back
        // cleared to 0 wherever nothing lands, and row 12 and column 12 must keep -1.
        Image out(12, 12, -1.0f);
        std::int32_t status = STATUS_GOOD;
        // The arguments are the 3 by 3 input with region (1, 1) to (1, 1), the factors, the
        // centre, the output region (1, 1) to (11, 11), and the 12 by 12 output.
        ma_rscale(3, 3, in.data(), 1, 1, 1, 1, c.xscale, c.yscale, c.xc, c.yc, 1, 1, 11, 11, 12, 12, out.data(),
                  status);
        ASSERT_EQ(status, STATUS_GOOD) << c.what;
        Image expected(12, 12);
        for (int k = 1; k <= 12; ++k) expected.at(12, k) = expected.at(k, 12) = -1.0f; // outside the region
        for (auto [x, y, v] : c.expected) expected.at(x, y) = v;
        for (int y = 1; y <= 12; ++y)
            for (int x = 1; x <= 12; ++x)
                EXPECT_NEAR(out.at(x, y), expected.at(x, y), 1e-5) << c.what << " pixel " << x << "," << y;
    }

    // By 0.5 four input pixels go into one output pixel.
    Image in(6, 6);
    // Distinct positive values, so a sum that misses or repeats a pixel shows up.
    for (std::size_t k = 0; k < in.v.size(); ++k) in.v[k] = static_cast<float>(k % 7) + 0.5f;
    Image out(6, 6);
    std::int32_t status = STATUS_GOOD;
    ma_rscale(6, 6, in.data(), 1, 1, 6, 6, 0.5f, 0.5f, 0.0f, 0.0f, 1, 1, 6, 6, 6, 6, out.data(), status);
    EXPECT_NEAR(out.total(), in.total(), 1e-4);
    // Halving about the origin maps input X 2..4 and Y 4..6, which are pixels 3..4 and 5..6, onto
    // output pixel (2, 3). Column 4 would need input columns 7 and 8, which do not exist, so it
    // stays 0.
    EXPECT_NEAR(out.at(2, 3), in.at(3, 5) + in.at(4, 5) + in.at(3, 6) + in.at(4, 6), 1e-4);
    EXPECT_EQ(out.at(4, 1), 0.0f);
}

TEST(Scaling, BadArgumentsTouchNothing)
{
    struct Case {
        int xmaxout, xs, xe, xstrout, xendout;
        float xscale, yscale;
        int code;
    };
    // Factors 10 and 1e-5 are accepted. 10.5 and 0.9e-5 in X give 21, and 11 in Y gives 22. Input
    // or output regions outside their arrays or reversed give 5, and XMAXOUT 0 gives 1.
    const Case cases[] = {
        {4, 1, 4, 1, 4, 10.0f, 1.0f, 0},     {4, 1, 4, 1, 4, 10.5f, 1.0f, 21}, {4, 1, 4, 1, 4, 0.5f, 11.0f, 22},
        {4, 1, 4, 1, 4, 0.9e-5f, 1.0f, 21},  {0, 1, 4, 1, 4, 1.0f, 1.0f, 1},   {4, 1, 5, 1, 4, 1.0f, 1.0f, 5},
        {4, 1, 4, 0, 4, 1.0f, 1.0f, 5},      {4, 1, 4, 3, 2, 1.0f, 1.0f, 5},   {4, 1, 4, 1, 5, 1.0f, 1.0f, 5},
    };
    for (const Case& c : cases) {
        Image in(4, 4, 1.0f);
        Image out(4, 4, 7.0f);
        std::int32_t status = STATUS_GOOD;
        ma_rscale(4, 4, in.data(), c.xs, 1, c.xe, 4, c.xscale, c.yscale, 0.0f, 0.0f, c.xstrout, 1, c.xendout, 4,
                  c.xmaxout, 4, out.data(), status);
        EXPECT_EQ(status, c.code == 0 ? STATUS_GOOD : ST_MA + c.code) << c.xscale;
        if (c.code != 0) {
            // On any error the output keeps its fill of 7 in every pixel.
            EXPECT_EQ(out.total(), 7.0 * 16);
        }
    }
}

// ---- Block re-binning --------------------------------------------------------------

TEST(BlockRebin, SumsAndMeansOfWholeBlocks)
{
    struct Case {
        int xs, xe, ys, ye, xbin, ybin;
        bool average;
        int xstrout, ystrout, xendout, yendout;
        float first; // output (XSTROUT, YSTROUT)
    };
    // Input (x, y) holds x + 100 y.
    const Case cases[] = {
        {1, 5, 1, 3, 2, 3, false, 1, 1, 2, 1, (1 + 2) * 3 + 2 * (100 + 200 + 300)},
        {1, 5, 1, 3, 2, 3, true, 1, 1, 2, 1, ((1 + 2) * 3 + 2 * (100 + 200 + 300)) / 6.0f},
        {2, 7, 2, 3, 3, 1, false, 4, 2, 5, 3, 2 + 3 + 4 + 3 * 200},
        {1, 6, 1, 6, 1, 1, false, 1, 1, 6, 6, 101},
    };
    for (const Case& c : cases) {
        Image in(8, 8);
        for (int y = 1; y <= 8; ++y)
            for (int x = 1; x <= 8; ++x) in.at(x, y) = static_cast<float>(x + 100 * y);
        Image out(8, 8, -5.0f);
        int xendout = 0, yendout = 0;
        std::int32_t status = STATUS_GOOD;
        ma_rrebin(8, 8, in.data(), c.xs, c.ys, c.xe, c.ye, c.xbin, c.ybin, c.average, c.xstrout, c.ystrout, 8, 8,
                  out.data(), xendout, yendout, status);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(xendout, c.xendout);
        EXPECT_EQ(yendout, c.yendout);
        EXPECT_FLOAT_EQ(out.at(c.xstrout, c.ystrout), c.first);
        // Every block, and nothing outside the output region.
        for (int y = 1; y <= 8; ++y) {
            for (int x = 1; x <= 8; ++x) {
                const bool inside = x >= c.xstrout && x <= xendout && y >= c.ystrout && y <= yendout;
                if (!inside) {
                    EXPECT_EQ(out.at(x, y), -5.0f);
                    continue;
                }
                double sum = 0;
                // The input corner of output pixel (x, y) is found by stepping one bin per output
                // pixel from the region start.
                const int i0 = c.xs + (x - c.xstrout) * c.xbin, j0 = c.ys + (y - c.ystrout) * c.ybin;
                for (int j = j0; j < j0 + c.ybin; ++j)
                    for (int i = i0; i < i0 + c.xbin; ++i) sum += in.at(i, j);
                EXPECT_FLOAT_EQ(out.at(x, y), static_cast<float>(c.average ? sum / (c.xbin * c.ybin) : sum));
            }
        }
    }

    Image ones(6, 6, 1.0f);
    for (const bool average : {false, true}) {
        Image out(6, 6);
        int xe = 0, ye = 0;
        std::int32_t status = STATUS_GOOD;
        ma_rrebin(6, 6, ones.data(), 1, 1, 6, 6, 2, 3, average, 1, 1, 6, 6, out.data(), xe, ye, status);
        // Ones in 2 by 3 blocks sum to 6 and average 1.
        EXPECT_EQ(out.at(3, 2), average ? 1.0f : 6.0f);
    }
}

TEST(BlockRebin, BadArgumentsAndOutputThatDoesNotFit)
{
    struct Case {
        int xbin, ybin, xstrout, ystrout, xmaxout, code, xendout;
    };
    // Bin sizes of 0 give 17 and 18. Three blocks from column 6 or 7 pass XMAXOUT and give 9, and
    // from row 7 they give 10. XENDOUT is still returned as 8, 9, 3 or 2 from the start plus the
    // block count, but it stays 0 when a bin size or XMAXOUT is rejected.
    const Case cases[] = {
        {0, 1, 1, 1, 8, 17, 0},  {1, 0, 1, 1, 8, 18, 0},   {2, 2, 6, 1, 7, 9, 8}, {2, 2, 7, 1, 8, 9, 9},
        {2, 2, 1, 7, 8, 10, 3},  {2, 2, 0, 1, 8, 9, 2},    {2, 2, 1, 0, 8, 10, 3}, {2, 2, 1, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        Image in(6, 6, 1.0f);
        Image out(8, 8, 4.0f);
        int xendout = 0, yendout = 0;
        std::int32_t status = STATUS_GOOD;
        ma_rrebin(6, 6, in.data(), 1, 1, 6, 6, c.xbin, c.ybin, false, c.xstrout, c.ystrout, c.xmaxout, 8, out.data(),
                  xendout, yendout, status);
        EXPECT_EQ(status, ST_MA + c.code) << c.xbin << " " << c.ybin << " " << c.xstrout << " " << c.ystrout;
        EXPECT_EQ(xendout, c.xendout);
        // No rejected call writes into the output.
        EXPECT_EQ(out.total(), 4.0 * 64);
    }
}

// ---- Transposition ----------------------------------------------------------------

TEST(Transposition, ExchangesXAndYAndReturnsTheRegion)
{
    Image in(6, 8);
    for (int y = 1; y <= 8; ++y)
        for (int x = 1; x <= 6; ++x) in.at(x, y) = static_cast<float>(10 * x + y);
    Image out(8, 8, -1.0f);
    int xs = 0, ys = 0, xe = 0, ye = 0;
    std::int32_t status = STATUS_GOOD;
    // The input region is X 2..4 by Y 5..6. The output region returned, (5, 2) to (6, 4), swaps
    // the two ranges, and out(x, y) equals in(y, x).
    ma_rtranspose(6, 8, in.data(), 2, 5, 4, 6, 8, 8, out.data(), xs, ys, xe, ye, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ((std::vector<int>{xs, ys, xe, ye}), (std::vector<int>{5, 2, 6, 4}));
    for (int y = 1; y <= 8; ++y)
        for (int x = 1; x <= 8; ++x) {
            const bool inside = x >= 5 && x <= 6 && y >= 2 && y <= 4;
            EXPECT_EQ(out.at(x, y), inside ? in.at(y, x) : -1.0f) << x << "," << y;
        }

    struct Case {
        int xmaxout, ymaxout, xe, ye, code;
    };
    // An output too small for the swapped region gives 38 (XMAXOUT 5 against Y end 6, YMAXOUT 3
    // against X end 4). XMAXOUT 0 gives 1, an X end of 7 gives 5, and a Y end of 9 gives 6.
    const Case cases[] = {{5, 8, 4, 6, 38}, {8, 3, 4, 6, 38}, {0, 8, 4, 6, 1}, {8, 8, 7, 6, 5}, {8, 8, 4, 9, 6}};
    for (const Case& c : cases) {
        qtest::reset_dialogue();
        Image o(8, 8, -1.0f);
        std::int32_t s = STATUS_GOOD;
        ma_rtranspose(6, 8, in.data(), 2, 5, c.xe, c.ye, c.xmaxout, c.ymaxout, o.data(), xs, ys, xe, ye, s);
        EXPECT_EQ(s, ST_MA + c.code);
        EXPECT_EQ(position(), "Subroutine MA_RTRANSPOSE V0.1");
        // The output keeps -1 in all 64 pixels when the call is rejected.
        EXPECT_EQ(o.total(), -64.0);
    }
}

} // namespace
