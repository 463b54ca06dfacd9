// Display ranges (boxes of the automatic range, block extremes) and the
// curve helpers (decade multiplier, slopes, cubic through two points).
#include "ma/ma.hpp"
#include "io/io.hpp"
#include "io/io_constants.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// at() takes 1-based coordinates like the routines under test; in a 12-wide image, at(11, 3) is
// element 34.
struct Image {
    int xmax, ymax;
    std::vector<float> v;
    Image(int xm, int ym, float fill = 0.0f) : xmax(xm), ymax(ym), v(static_cast<std::size_t>(xm) * ym, fill) {}
    float& at(int x, int y) { return v[static_cast<std::size_t>(x - 1 + (y - 1) * xmax)]; }
    float* data() { return v.data(); }
};

// Trailing spaces are removed, and a string of only spaces becomes empty.
std::string position()
{
    std::string p = st_position();
    p.erase(p.find_last_not_of(' ') + 1);
    return p;
}

// ---- Automatic display range ------------------------------------------------------------

TEST(DisplayRange, ConstantImagesGiveTheirValue)
{
    // Sizes run from one pixel to 300 by 300; a constant image must give its value, exactly, as
    // both ends.
    for (const int n : {1, 3, 100, 300}) {
        Image a(n, n, 42.5f);
        float low = 0, high = 0;
        std::int32_t status = STATUS_GOOD;
        ma_difzscale(n, n, a.data(), 1, 1, n, n, low, high, status);
        EXPECT_EQ(status, STATUS_GOOD) << n;
        EXPECT_EQ(low, 42.5f) << n;
        EXPECT_EQ(high, 42.5f) << n;
    }
}

TEST(DisplayRange, OnlyTheBoxesDecide)
{
    // A 300 by 300 region of 10 with one bright pixel: the range widens only
    // when the pixel lies in one of the boxes (centre 150, 150: central box
    // 90..210, diagonal boxes 30..90 and 210..270, corner boxes of 60).
    struct Case {
        int x, y;
        bool seen;
    };
    const Case cases[] = {
        {150, 150, true}, {91, 209, true}, {240, 240, true}, {61, 61, true},   {60, 60, true},
        {35, 265, true},  {270, 30, true}, {200, 30, false}, {30, 150, false}, {240, 100, false},
        {75, 229, false}, {95, 20, false},
    };
    for (const Case& c : cases) {
        // The image is 310 by 305 and the region 6..305 by 3..302. A point at region position (x,
        // y) is therefore image pixel (x + 5, y + 2), so the cases stay in region terms.
        Image a(310, 305, 10.0f);
        a.at(c.x + 5, c.y + 2) = 1000.0f;
        float low = 0, high = 0;
        std::int32_t status = STATUS_GOOD;
        ma_difzscale(310, 305, a.data(), 6, 3, 305, 302, low, high, status);
        ASSERT_EQ(status, STATUS_GOOD);
        // The bright pixel is above the background, so the low end stays at 10 in every case.
        EXPECT_EQ(low, 10.0f) << c.x << "," << c.y;
        if (c.seen) {
            EXPECT_GT(high, 10.1f) << c.x << "," << c.y;
        } else {
            EXPECT_EQ(high, 10.0f) << c.x << "," << c.y;
        }
    }
}

TEST(DisplayRange, SkewnessNarrowsTheRange)
{
    // A region small enough for the central box alone: the range is
    // mean - 3 sigma / s to mean + 5 sigma / s, s = max(1, |skewness|),
    // within the extremes.
    std::mt19937 rng(7);
    std::exponential_distribution<float> skewed(0.1f);
    std::normal_distribution<float> normal(50.0f, 4.0f);
    for (const int kind : {0, 1}) {
        Image a(80, 70);
        for (float& v : a.v) v = kind == 0 ? skewed(rng) : normal(rng);
        float mx, mn, mean, total, rms, sigma, skew, f1, f2, f3, f4;
        std::int32_t status = STATUS_GOOD;
        // Supplies the values named mx, mn, mean, sigma and skew that the expected ends are built
        // from; the other outputs are unused.
        ma_statistics(80, 70, a.data(), 1, 1, 80, 70, mx, mn, mean, total, rms, sigma, skew, f1, f2, f3, f4, status);
        const float s = std::max(1.0f, std::fabs(skew));
        if (kind == 0) {
            EXPECT_GT(s, 1.5f); // the exponential is skewed
        }
        float low, high;
        ma_difzscale(80, 70, a.data(), 1, 1, 80, 70, low, high, status);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_FLOAT_EQ(low, std::max(mn, mean - 3.0f * sigma / s)) << kind;
        EXPECT_FLOAT_EQ(high, std::min(mx, mean + 5.0f * sigma / s)) << kind;
    }
}

// ---- Block extremes ---------------------------------------------------------------------------

TEST(BlockExtremes, MeansOfWholeBlocksOnly)
{
    // Region 10 wide from column 2: with XBIN 3 the 10th column of the region
    // (column 11) is no block's.
    Image a(12, 6, 1.0f);
    a.at(11, 3) = 1000.0f;  // outside every whole block
    a.at(11, 4) = -1000.0f; // likewise
    a.at(5, 2) = 10.0f;     // block (5..7, 1..2) of 3 by 2
    a.at(2, 5) = -5.0f;     // block (2..4, 5..6)
    float mn = 0, mx = 0;
    std::int32_t status = STATUS_GOOD;
    // Region columns 2..11 and rows 1..6 in 3 by 2 blocks give three whole blocks across (2..4,
    // 5..7, 8..10) and three down. The block with 10 sums 5·1 + 10 = 15, mean 2.5; the block with
    // -5 sums 5 - 5 = 0.
    ma_rebinminmax(12, 6, a.data(), 2, 1, 11, 6, 3, 2, mn, mx, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_FLOAT_EQ(mx, (5.0f + 10.0f) / 6.0f);
    EXPECT_FLOAT_EQ(mn, (5.0f - 5.0f) / 6.0f);
    float only = 0;
    ma_rebinmax(12, 6, a.data(), 2, 1, 11, 6, 3, 2, only, status);
    // The single-extreme routines must agree exactly with the combined one.
    EXPECT_EQ(only, mx);
    ma_rebinmin(12, 6, a.data(), 2, 1, 11, 6, 3, 2, only, status);
    EXPECT_EQ(only, mn);
    // Blocks of one pixel: the plain extremes.
    ma_rebinminmax(12, 6, a.data(), 1, 1, 12, 6, 1, 1, mn, mx, status);
    EXPECT_EQ(mn, -1000.0f);
    EXPECT_EQ(mx, 1000.0f);
}

TEST(BlockExtremes, BadRegionsAndBlockSizes)
{
    struct Case {
        int xs, xe, xbin, ybin, code;
    };
    // Each region is columns xs..xe over all six rows. XBIN above the ten-column width, or 0,
    // gives 17, while XBIN equal to the width passes. YBIN above 6 rows, or 0, gives 18. XE 13
    // beyond 12 columns, or XS 0, gives 5.
    const Case cases[] = {{1, 10, 11, 1, 17}, {1, 10, 0, 1, 17}, {1, 10, 10, 1, 0}, {1, 10, 2, 7, 18},
                          {1, 10, 2, 0, 18},  {1, 13, 2, 2, 5},  {0, 10, 2, 2, 5}};
    const char* const names[] = {"MA_REBINMAX", "MA_REBINMIN", "MA_REBINMINMAX"};
    for (const Case& c : cases) {
        for (int op = 0; op < 3; ++op) {
            qtest::reset_dialogue();
            Image a(12, 6, 3.0f);
            // Both outputs start at 7, so a refused call that wrote either would show.
            float mn = 7, mx = 7;
            std::int32_t status = STATUS_GOOD;
            if (op == 0) ma_rebinmax(12, 6, a.data(), c.xs, 1, c.xe, 6, c.xbin, c.ybin, mx, status);
            if (op == 1) ma_rebinmin(12, 6, a.data(), c.xs, 1, c.xe, 6, c.xbin, c.ybin, mn, status);
            if (op == 2) ma_rebinminmax(12, 6, a.data(), c.xs, 1, c.xe, 6, c.xbin, c.ybin, mn, mx, status);
            // Code 0 marks the case that must pass; nothing else is checked for it.
            if (c.code == 0) {
                EXPECT_EQ(status, STATUS_GOOD);
                continue;
            }
            EXPECT_EQ(status, ST_MA + c.code) << names[op];
            EXPECT_EQ(position(), std::string("Subroutine ") + names[op] + " V0.1");
            EXPECT_EQ(mn, 7.0f);
            EXPECT_EQ(mx, 7.0f);
        }
    }
    qtest::reset_dialogue();
    float low = 1, high = 2;
    std::int32_t status = STATUS_GOOD;
    Image a(4, 4);
    // End row 5 lies beyond the 4-row image and gives 6; LOW keeps 1.
    ma_difzscale(4, 4, a.data(), 1, 1, 4, 5, low, high, status);
    EXPECT_EQ(status, ST_MA + 6);
    EXPECT_EQ(position(), "Subroutine MA_DIFZSCALE V0.5");
    EXPECT_EQ(low, 1.0f);
}

// ---- Curve helpers -------------------------------------------------------------------------------

TEST(CurveHelpers, DecadeMultiplier)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The expected value is the power of ten not above |value|: 250 → 100, 0.05 → 0.01, and -0.003
    // → 0.001 with the sign dropped. Zero, the infinities and NaN give 1.
    const std::pair<double, double> cases[] = {
        {1.0, 1.0},   {9.99, 1.0},   {10.0, 10.0}, {0.1, 0.1},  {0.05, 0.01},          {250.0, 100.0},
        {-7.0, 1.0},  {-0.003, 0.001}, {1.0e20, 1.0e20}, {0.0, 1.0}, {inf, 1.0},       {-inf, 1.0},
        {std::nan(""), 1.0},
    };
    for (auto [value, multiplier] : cases) EXPECT_DOUBLE_EQ(ma_dmultiplier(value), multiplier) << value;
}

TEST(CurveHelpers, Slopes)
{
    struct Grad {
        float x1, y1, x2, y2, slope;
    };
    // A vertical pair gives ±QTO_NO_LIMIT with the sign of y2 - y1. Swapping the points leaves a
    // finite slope unchanged, and one point twice gives NaN.
    const Grad grads[] = {{1, 1, 1, 3, QTO_NO_LIMIT}, {1, 3, 1, 1, -QTO_NO_LIMIT}, {0, 0, 2, 1, 0.5f},
                          {2, 1, 0, 0, 0.5f},         {0, 4, 2, 0, -2.0f}};
    for (const Grad& g : grads) EXPECT_EQ(ma_grad(g.x1, g.y1, g.x2, g.y2), g.slope);
    EXPECT_TRUE(std::isnan(ma_grad(1, 1, 1, 1)));

    struct Differ {
        float p[6], slope;
    };
    // Each case is three points as x, y pairs. When the first two coincide the slope is the chord
    // to the third (0.5), and likewise when the last two coincide.
    const Differ differs[] = {
        {{0, 0, 1, 1, 3, 3}, 1.0f},  {{0, 0, 0, 0, 2, 1}, 0.5f}, {{0, 0, 2, 1, 2, 1}, 0.5f},
        {{-1, 1, 0, 0, 1, 1}, 0.0f}, // symmetric about point 2: a level tangent
        {{0, 0, 1, 0, 1, 2}, 1.0f},  // chord from (0, 0) to (1, 1)
    };
    for (const Differ& d : differs)
        EXPECT_FLOAT_EQ(ma_differ(d.p[0], d.p[1], d.p[2], d.p[3], d.p[4], d.p[5]), d.slope);
    EXPECT_TRUE(std::isnan(ma_differ(1, 1, 1, 1, 1, 1)));
}

TEST(CurveHelpers, CubicThroughTwoPointsWithSlopes)
{
    bool ok = false;
    float a = 9, b = 9, c = 9, d = 9;
    std::int32_t status = STATUS_GOOD;
    // From (0, 0) with slope 0 to (1, 1) with slope 0 gives the cubic -2x³ + 3x². It is 1 at x 1,
    // and its slope 6x - 6x² is 0 at both ends.
    ma_cubspline(0, 0, 0, 1, 1, 0, ok, a, b, c, d, status);
    EXPECT_TRUE(ok);
    EXPECT_FLOAT_EQ(a, -2.0f);
    EXPECT_FLOAT_EQ(b, 3.0f);
    EXPECT_NEAR(c, 0.0f, 1e-6);
    EXPECT_NEAR(d, 0.0f, 1e-6);

    // Any two points with slopes: the cubic takes their values and slopes.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-3.0f, 3.0f);
    for (int k = 0; k < 200; ++k) {
        // X2 is at least 0.5 past X1, so the two abscissas never coincide.
        const float x1 = u(rng), x2 = x1 + 0.5f + std::fabs(u(rng)), y1 = u(rng), y2 = u(rng), g1 = u(rng),
                    g2 = u(rng);
        ma_cubspline(x1, y1, g1, x2, y2, g2, ok, a, b, c, d, status);
        ASSERT_TRUE(ok);
        // Coefficients in single precision: a few units of the last place
        // of the largest term.
        EXPECT_NEAR(ma_cubic(a, b, c, d, x1), y1, 2e-3);
        EXPECT_NEAR(ma_cubic(a, b, c, d, x2), y2, 2e-3);
        // Slopes are checked with the derivative 3a x² + 2b x + c.
        EXPECT_NEAR(3 * a * x1 * x1 + 2 * b * x1 + c, g1, 1e-2);
        EXPECT_NEAR(3 * a * x2 * x2 + 2 * b * x2 + c, g2, 1e-2);
    }
    EXPECT_EQ(status, STATUS_GOOD);

    qtest::reset_dialogue();
    a = b = c = d = 9;
    ok = true;
    // Equal abscissas (both 2) give code 13. The outputs keep 9, and OK keeps the true it was
    // given.
    ma_cubspline(2, 0, 1, 2, 5, 1, ok, a, b, c, d, status);
    EXPECT_EQ(status, ST_MA + 13);
    EXPECT_EQ(position(), "Subroutine MA_CUBSPLINE V0.1");
    EXPECT_EQ(a, 9.0f);
    EXPECT_TRUE(ok);

    // The value adds the terms of the powers present.
    EXPECT_FLOAT_EQ(ma_cubic(1, -2, 3, -4, 2), 8 - 8 + 6 - 4);
    // 0·27 + 0·9 + 2·3 + 1 = 7.
    EXPECT_FLOAT_EQ(ma_cubic(0, 0, 2, 1, 3), 7);
}

} // namespace
