// Rotation, translation and reflection of image regions: exact shifts and
// quarter turns, sharing of fractional shifts, conservation of the total
// by every method, the choice of method near right angles, non-square
// pixels, reflections against transposition, and the region checks.
#include "ma/ma.hpp"
#include "io/io.hpp"
#include "io/io_constants.hpp"
#include "support/qalto_test.hpp"
#include "ma/overlap.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Holds an image as a flat float array with 1-based pixel coordinates, x varying fastest. It is
// the same layout the ma_ routines take through data(), so `v` can be passed to them and compared
// with their output directly.
struct Image {
    int xmax, ymax;
    std::vector<float> v;
    Image(int xm, int ym, float fill = 0.0f) : xmax(xm), ymax(ym), v(static_cast<std::size_t>(xm) * ym, fill) {}
    // Maps pixel (x, y) to index x - 1 + (y - 1) * xmax, with no bounds check; x must lie in
    // 1..xmax and y in 1..ymax. For example, in a 20 by 20 image, (5, 6) is index 4 + 5 * 20 =
    // 104.
    float& at(int x, int y) { return v[static_cast<std::size_t>(x - 1 + (y - 1) * xmax)]; }
    float at(int x, int y) const { return v[static_cast<std::size_t>(x - 1 + (y - 1) * xmax)]; }
    float* data() { return v.data(); }
    // Sums in double, so the total of a 40 by 40 output does not lose float precision when
    // compared with the input total.
    double total() const { return std::accumulate(v.begin(), v.end(), 0.0); }
};

// Distinct values 1, 2, 3, ... in the region (XS..XE by YS..YE) of an
// XMAX by YMAX image, 0 elsewhere.
Image numbered(int xmax, int ymax, int xs, int ys, int xe, int ye)
{
    // The values are numbered row by row with x fastest. For region 5..11 by 6..10 that gives 35
    // values: (5, 6) = 1, (11, 6) = 7, (5, 7) = 8. Each value differs from all others, so a
    // misplaced pixel changes the comparison.
    Image a(xmax, ymax);
    float n = 1.0f;
    for (int y = ys; y <= ye; ++y)
        for (int x = xs; x <= xe; ++x) a.at(x, y) = n++;
    return a;
}

// The name from st_position may carry padding spaces. They are trimmed so that it can be compared
// with an exact string such as "Subroutine MA_2DTRANSLATE V0.1".
std::string position()
{
    std::string p = st_position();
    p.erase(p.find_last_not_of(' ') + 1);
    return p;
}

constexpr float HALF_PI = static_cast<float>(std::numbers::pi / 2.0);

// The transform operation with square pixels over the region of IN into a
// cleared 40 by 40 output, region 1..40.
Image transform(const Image& in, int xs, int ys, int xe, int ye, float xc, float yc, float angle, float xshift,
                float yshift, std::int32_t& status, float xps = 1.0f, float yps = 1.0f)
{
    // Starts at -9 rather than 0 so that the expected zeros outside the placed values show the
    // output region was cleared by the call, not left as it was.
    Image out(40, 40, -9.0f);
    // The argument order is: input size and data, input region, centre, angle, shifts, pixel
    // sizes, output size, output region (xs, ys, xe, ye), output data and status.
    ma_2dtransform(in.xmax, in.ymax, in.v.data(), xs, ys, xe, ye, xc, yc, angle, xshift, yshift, xps, yps, 40, 40,
                   1, 1, 40, 40, out.data(), status);
    return out;
}

// Overlap of [a, a + 1] with pixel k (covering k - 1 .. k).
double unit_overlap(double a, int k)
{
    // Input pixel k covers k - 1 .. k. For a = 2.25 the overlap with k = 3 is min(3.25, 3) -
    // max(2.25, 2) = 0.75, and with k = 4 it is 3.25 - 3 = 0.25. The shares of a unit interval
    // therefore add to 1, and a whole a gives 1 on a single pixel.
    return std::max(0.0, std::min(a + 1.0, static_cast<double>(k)) - std::max(a, k - 1.0));
}

// ---- Translation ------------------------------------------------------------------------

TEST(Translation, WholeAndFractionalShiftsMoveAndShareByArea)
{
    // A pure translation is expected even for the tiny angles 1e-6 and -1e-7. Shifts of 3 and -2
    // are whole, 0.25 and -1.75 are fractional in x, and 0.5, 0.5 splits each value among four
    // pixels; the all-zero case must copy the region unchanged.
    struct Case {
        float angle, xshift, yshift;
    };
    const Case cases[] = {{1.0e-6f, 3.0f, 0.0f},  {0.0f, -2.0f, 0.0f}, {0.0f, 0.25f, 0.0f}, {0.0f, 0.5f, 0.5f},
                          {0.0f, -1.75f, 2.4f},   {-1.0e-7f, 0.0f, -3.0f}, {0.0f, 0.0f, 0.0f}};
    const Image in = numbered(20, 20, 5, 6, 11, 10);
    for (const Case& c : cases) {
        std::int32_t status = STATUS_GOOD;
        // The output is 40 by 40 with region 1..40, so every shifted pixel, which reaches at most
        // x = 14 and y = 12.4, lands inside it.
        const Image out = transform(in, 5, 6, 11, 10, 8.0f, 8.0f, c.angle, c.xshift, c.yshift, status);
        ASSERT_EQ(status, STATUS_GOOD);
        for (int y = 1; y <= 40; ++y) {
            for (int x = 1; x <= 40; ++x) {
                // Input pixel (i, j) shifted covers i - 1 + xshift .. i + xshift in x, and the
                // same in y. Its share in output (x, y) is the product of the two 1-D overlaps.
                // For xshift 0.25, column 5 goes 0.75 to column 5 and 0.25 to column 6.
                double expected = 0.0;
                for (int j = 6; j <= 10; ++j)
                    for (int i = 5; i <= 11; ++i)
                        expected += in.at(i, j) * unit_overlap(i - 1.0 + c.xshift, x) *
                                    unit_overlap(j - 1.0 + c.yshift, y);
                // The absolute tolerance 1e-4 allows float rounding in values up to 35.
                EXPECT_NEAR(out.at(x, y), expected, 1e-4)
                    << "shift " << c.xshift << "," << c.yshift << " pixel " << x << "," << y;
            }
        }
    }
}

TEST(Translation, WholeShiftsCheckTheOutputRegion)
{
    // A whole shift writes every pixel of the output region: a region
    // beyond the output array is refused before anything is written.
    struct Case {
        int xs, ys, xe, ye, code;
    };
    // Code 5 comes for an output X range outside 1..8 (xe = 9, xs = 0) and code 6 for Y (ye = 9,
    // and ys = 3 above ye = 2).
    const Case cases[] = {{1, 1, 9, 8, 5}, {0, 1, 8, 8, 5}, {1, 1, 8, 9, 6}, {1, 3, 8, 2, 6}};
    const Image in = numbered(8, 8, 1, 1, 8, 8);
    for (const Case& c : cases) {
        // The whole shift 2 and the fractional shift 0.5 must both be refused, so the output check
        // does not depend on which placement would follow.
        for (const float shift : {2.0f, 0.5f}) {
            // Clearing the dialogue makes the position read below come from this call alone.
            qtest::reset_dialogue();
            Image out(8, 8, -9.0f);
            std::int32_t status = STATUS_GOOD;
            // The argument order is: input size, data and region, X and Y shift, pixel sizes,
            // output size, output region, output data and status.
            ma_2dtranslate(8, 8, in.v.data(), 1, 1, 8, 8, shift, 0.0f, 1.0f, 1.0f, 8, 8, c.xs, c.ys, c.xe, c.ye,
                           out.data(), status);
            EXPECT_EQ(status, ST_MA + c.code);
            EXPECT_EQ(position(), "Subroutine MA_2DTRANSLATE V0.1");
            // All 64 pixels still hold -9, so nothing was written before the refusal.
            EXPECT_EQ(out.total(), -9.0 * 64);
        }
    }
}

// ---- Quarter turns ------------------------------------------------------------------------

TEST(QuarterTurns, RightAnglesMovePixelsWhole)
{
    // About a pixel corner with whole shifts every pixel lands whole on one
    // output pixel: N quarter turns of the centre (i - 0.5, j - 0.5).
    struct Case {
        float angle;
        int n;
    };
    // The same right angle is given in several spellings. Minus a quarter turn counts as three
    // turns and a full turn as none. Angles 1e-7 either side of a right angle still count as one
    // turn, since they move this small region by far less than the tolerance.
    const Case cases[] = {
        {HALF_PI, 1},
        {90.0f * QTO_PI / 180.0f, 1},
        {static_cast<float>(std::numbers::pi), 2},
        {3.0f * HALF_PI, 3},
        {-HALF_PI, 3},
        {270.0f * QTO_PI / 180.0f, 3},
        {static_cast<float>(2.0 * std::numbers::pi), 0},
        {HALF_PI + 1.0e-7f, 1},
        {HALF_PI - 1.0e-7f, 1},
    };
    const Image in = numbered(20, 20, 6, 7, 12, 11);
    // Here xs and ys are the X and Y shifts, not a region. The centre (10, 9) is a pixel corner,
    // so turned pixel centres fall on pixel centres and whole shifts keep them there.
    const float xc = 10.0f, yc = 9.0f, xs = 3.0f, ys = -1.0f;
    for (const Case& c : cases) {
        std::int32_t status = STATUS_GOOD;
        const Image out = transform(in, 6, 7, 12, 11, xc, yc, c.angle, xs, ys, status);
        ASSERT_EQ(status, STATUS_GOOD) << c.angle;
        Image expected(40, 40);
        for (int j = 7; j <= 11; ++j) {
            for (int i = 6; i <= 12; ++i) {
                // Takes the pixel centre relative to the rotation centre; each pass turns (x, y)
                // into (-y, x). For i = 6, j = 7 and one turn: (-4.5, -2.5) becomes (2.5, -4.5).
                // Adding centre and shift gives (15.5, 3.5), which lies in output pixel (16, 4).
                double x = i - 0.5 - xc, y = j - 0.5 - yc;
                for (int k = 0; k < c.n; ++k) {
                    const double t = x;
                    x = -y;
                    y = t;
                }
                expected.at(static_cast<int>(std::floor(x + xc + xs)) + 1,
                            static_cast<int>(std::floor(y + yc + ys)) + 1) = in.at(i, j);
            }
        }
        // Exact equality of the whole array needs each value to be moved without arithmetic, and
        // every other pixel cleared to 0.
        EXPECT_EQ(out.v, expected.v) << "angle " << c.angle;
    }
}

TEST(QuarterTurns, HalfPixelCentreSharesAmongFourPixels)
{
    // A quarter turn about a pixel centre with a shift of a quarter pixel:
    // each value is shared by overlap area.
    const Image in = numbered(20, 20, 6, 6, 9, 8);
    std::int32_t status = STATUS_GOOD;
    // The centre 7.5 is the middle of pixel 8, so the quarter turn alone maps pixel centres onto
    // pixel centres; only the shift of 0.25 in x makes values share.
    const float xc = 7.5f, yc = 7.5f;
    const Image out = transform(in, 6, 6, 9, 8, xc, yc, HALF_PI, 0.25f, 0.0f, status);
    ASSERT_EQ(status, STATUS_GOOD);
    for (int y = 1; y <= 40; ++y) {
        for (int x = 1; x <= 40; ++x) {
            double expected = 0.0;
            for (int j = 6; j <= 8; ++j)
                for (int i = 6; i <= 9; ++i) {
                    // The quarter turn sends the offset (dx, dy) to (-dy, dx), and the shift is
                    // added afterwards. For i = j = 6: cx = 9.75 and cy = 5.5. The turned pixel
                    // spans 9.25..10.25 by 5..6, so value 1 goes 0.75 to (10, 6) and 0.25 to (11,
                    // 6).
                    const double cx = xc - (j - 0.5 - yc) + 0.25, cy = yc + (i - 0.5 - xc);
                    expected += in.at(i, j) * unit_overlap(cx - 0.5, x) * unit_overlap(cy - 0.5, y);
                }
            EXPECT_NEAR(out.at(x, y), expected, 1e-4) << x << "," << y;
        }
    }
}

TEST(QuarterTurns, AnglesThatMovePixelsAreNotSnapped)
{
    // Half a milliradian either side of a right angle moves the far corner
    // of the region by several thousandths of a pixel: triangles, not an
    // exact turn, on both sides; the total is kept.
    const Image in = numbered(20, 20, 6, 7, 12, 11);
    std::int32_t status = STATUS_GOOD;
    // The result of an exact quarter turn with the same centre and shift is the reference the
    // nearby angles are compared against.
    const Image exact = transform(in, 6, 7, 12, 11, 10.0f, 9.0f, HALF_PI, 3.0f, 0.0f, status);
    for (const float angle : {HALF_PI + 0.0005f, HALF_PI - 0.0005f, 0.0005f, -0.0005f}) {
        const Image out = transform(in, 6, 7, 12, 11, 10.0f, 9.0f, angle, 3.0f, 0.0f, status);
        ASSERT_EQ(status, STATUS_GOOD);
        // The total is kept within 0.1 percent for each angle, snapped or not.
        EXPECT_NEAR(out.total(), in.total(), 1e-3 * in.total()) << angle;
        // Counts written pixels that differ from the exact quarter turn. Any such pixel shows the
        // angle was re-binned rather than rounded to a right angle.
        int spread = 0;
        for (std::size_t k = 0; k < out.v.size(); ++k)
            if (out.v[k] != 0.0f && out.v[k] != exact.v[k]) ++spread;
        EXPECT_GT(spread, 0) << angle;
    }

    // The tolerance follows the reach of the region: one ulp past a right
    // angle is a quarter turn for 10 pixels about the rotation centre, and
    // moves the far end of 2000 pixels by more than 1e-4 pixel.
    for (const int n : {10, 2000}) {
        // A row of n pixels along x holding 1..n is turned about the origin by one float step
        // above a right angle. With xshift 1, pixel i, centred at (i - 0.5, 0.5), lands in pixel
        // (1, i) of a 1 by n column if it is moved whole.
        Image row(n, 1);
        for (int i = 1; i <= n; ++i) row.at(i, 1) = static_cast<float>(i);
        Image out(1, n);
        std::int32_t s = STATUS_GOOD;
        // Near 1.57 one float step is 2^-23, about 1.19e-7. Over 10 pixels that is about 1.2e-6 of
        // a pixel, but over 2000 pixels it is about 2.4e-4.
        ma_2dtransform(n, 1, row.data(), 1, 1, n, 1, 0.0f, 0.0f, std::nextafter(HALF_PI, 2.0f), 1.0f, 0.0f, 1.0f,
                       1.0f, 1, n, 1, 1, 1, n, out.data(), s);
        ASSERT_EQ(s, STATUS_GOOD);
        int whole = 0;
        // Counts values that landed whole in their own row. All n must land whole for a snapped
        // turn; fewer land whole when triangles are used.
        for (int i = 1; i <= n; ++i) whole += out.at(1, i) == row.at(i, 1) ? 1 : 0;
        if (n == 10) {
            EXPECT_EQ(whole, n);
        } else {
            EXPECT_LT(whole, n);
        }
    }
}

TEST(QuarterTurns, NonSquarePixelsStretchOverRows)
{
    // X pixels twice as long as Y pixels: turned by a right angle about its
    // own centre, pixel (3, 3) spans half a column and two rows centred on
    // the middle of output pixel (3, 3).
    Image in(6, 6);
    in.at(3, 3) = 8.0f;
    std::int32_t status = STATUS_GOOD;
    // The pixel sizes are 2 in x and 1 in y. The centre 2.5, 2.5 is the middle of input pixel (3,
    // 3).
    const Image out = transform(in, 3, 3, 3, 3, 2.5f, 2.5f, HALF_PI, 0.0f, 0.0f, status, 2.0f, 1.0f);
    ASSERT_EQ(status, STATUS_GOOD);
    Image expected(40, 40);
    // The turned pixel covers half of row 2, all of row 3 and half of row 4. The weights 0.5 : 1 :
    // 0.5 out of 2 split the value 8 as 2, 4 and 2.
    expected.at(3, 2) = 2.0f;
    expected.at(3, 3) = 4.0f;
    expected.at(3, 4) = 2.0f;
    EXPECT_EQ(out.v, expected.v);

    // A turn of 0 or a tiny angle with non-square pixels is a translation.
    for (const float angle : {0.0f, 1.0e-7f, static_cast<float>(2.0 * std::numbers::pi)}) {
        std::int32_t s = STATUS_GOOD;
        // The shift is counted in pixels, not scaled by the pixel size 2. A shift of 0.5 places
        // pixel 3 over 2.5..3.5, half in column 3 and half in column 4.
        const Image moved = transform(in, 3, 3, 3, 3, 2.5f, 2.5f, angle, 0.5f, 0.0f, s, 2.0f, 1.0f);
        EXPECT_EQ(s, STATUS_GOOD) << angle;
        EXPECT_FLOAT_EQ(moved.at(3, 3), 4.0f) << angle;
        EXPECT_FLOAT_EQ(moved.at(4, 3), 4.0f) << angle;
    }

    // No turn does not depend on the pixel shape.
    Image same(6, 6);
    std::int32_t s0 = STATUS_GOOD;
    // After the centre come the angle 0, X shift 1, Y shift 0 and pixel sizes 2 and 1, so the
    // value 8 moves whole one column to (4, 3).
    ma_2drotate90(6, 6, in.data(), 3, 3, 3, 3, 2.5f, 2.5f, 0.0f, 1.0f, 0.0f, 2.0f, 1.0f, 6, 6, 1, 1, 6, 6, same.data(),
                  s0);
    EXPECT_EQ(s0, STATUS_GOOD);
    EXPECT_EQ(same.at(4, 3), 8.0f);

    // A larger angle with non-square pixels is re-binned by triangles.
    std::int32_t s = STATUS_GOOD;
    // An angle of 0.0005 with a shift of 0.5 is neither a translation nor a quarter turn, and the
    // triangles must still keep the total of 8.
    const Image turned = transform(in, 3, 3, 3, 3, 2.5f, 2.5f, 0.0005f, 0.5f, 0.0f, s, 2.0f, 1.0f);
    EXPECT_EQ(s, STATUS_GOOD);
    EXPECT_NEAR(turned.total(), 8.0, 1e-4);

    // Quarter turns of non-square pixels take 1, 2 or 3 turns only.
    Image untouched(6, 6, -1.0f);
    s = STATUS_GOOD;
    // The integer after the centre is the number of quarter turns. Zero is refused with code 17,
    // and all 36 pixels keep their -1.
    ma_sub2drot90(6, 6, in.data(), 3, 3, 3, 3, 2.5f, 2.5f, 0, 0.0f, 0.0f, 2.0f, 1.0f, 6, 6, 1, 1, 6, 6,
                  untouched.data(), s);
    EXPECT_EQ(s, ST_MA + 17);
    EXPECT_EQ(untouched.total(), -36.0);
}

// ---- Every method keeps the total ----------------------------------------------------------

TEST(Rotation, EveryMethodKeepsTheTotalOfARegionThatLandsInside)
{
    // Region 4..13 by 5..12 holds 80 values, 1..80, with total 3240.
    const Image in = numbered(16, 16, 4, 5, 13, 12);
    using Method = std::function<void(Image&, std::int32_t&)>;
    const float angle = 30.0f * QTO_PI / 180.0f;
    const std::pair<const char*, Method> methods[] = {
        {"ma_2dtransform", [&](Image& o, std::int32_t& s) {
             // The centre 8.3, 9.1 and shifts 11.2, 10.7 move the turned region to around (20,
             // 20), well inside the 40 by 40 output, so no value is lost at its edge.
             ma_2dtransform(16, 16, in.v.data(), 4, 5, 13, 12, 8.3f, 9.1f, angle, 11.2f, 10.7f, 1.0f, 1.0f, 40, 40, 1,
                            1, 40, 40, o.data(), s);
         }},
        {"ma_2drotate, non-square", [&](Image& o, std::int32_t& s) {
             // The Y pixel size of 1.3 takes the non-square path, which must keep the total as
             // well.
             ma_2drotate(16, 16, in.v.data(), 4, 5, 13, 12, 8.3f, 9.1f, angle, 11.2f, 10.7f, 1.0f, 1.3f, 40, 40, 1, 1,
                         40, 40, o.data(), s);
         }},
        {"ma_rtransform", [&](Image& o, std::int32_t& s) {
             ma_rtransform(16, 16, in.v.data(), 4, 5, 13, 12, 8.3f, 9.1f, angle, 11.2f, 10.7f, 1.0f, 1.0f, 40, 40, 1,
                           1, 40, 40, o.data(), s);
         }},
        {"ma_rrotate 1 by 1", [&](Image& o, std::int32_t& s) {
             // The two integers are the sub-pixel counts in x and y, which the region checks below
             // refuse at zero.
             ma_rrotate(16, 16, in.v.data(), 4, 5, 13, 12, 8.3f, 9.1f, angle, 11.2f, 10.7f, 1, 1, 40, 40, 1, 1, 40,
                        40, o.data(), s);
         }},
        {"ma_rrotate 3 by 2", [&](Image& o, std::int32_t& s) {
             ma_rrotate(16, 16, in.v.data(), 4, 5, 13, 12, 8.3f, 9.1f, angle, 11.2f, 10.7f, 3, 2, 40, 40, 1, 1, 40,
                        40, o.data(), s);
         }},
        {"ma_rreflect triangles", [&](Image& o, std::int32_t& s) {
             // Reflects in the line through (20, 0) and (22, 40), which maps columns 4..13 to
             // roughly 28..37. Sub-pixel counts of 0 and 0 select triangles, as the label says.
             ma_rreflect(16, 16, in.v.data(), 4, 5, 13, 12, 20.0f, 0.0f, 22.0f, 40.0f, 0, 0, 40, 40, 1, 1, 40, 40,
                         o.data(), s);
         }},
        {"ma_rreflect 2 by 3", [&](Image& o, std::int32_t& s) {
             ma_rreflect(16, 16, in.v.data(), 4, 5, 13, 12, 20.0f, 0.0f, 22.0f, 40.0f, 2, 3, 40, 40, 1, 1, 40, 40,
                         o.data(), s);
         }},
    };
    for (const auto& [name, method] : methods) {
        Image out(40, 40, -9.0f);
        std::int32_t status = STATUS_GOOD;
        qtest::TerminalCapture terminal;
        method(out, status);
        EXPECT_EQ(status, STATUS_GOOD) << name;
        // The relative tolerance is 1e-5 of the total of 3240.
        EXPECT_NEAR(out.total(), in.total(), 1e-5 * in.total()) << name;
        // A minimum near zero shows that every -9 in the output region was overwritten, and that
        // no share came out negative.
        EXPECT_GE(*std::min_element(out.v.begin(), out.v.end()), -1e-3f) << name;
        // A method that reports a warning fails here even when the total is kept.
        EXPECT_EQ(terminal.text(), "") << name;
    }
}

TEST(Rotation, TrianglesGiveTheExactOverlapOfEachTurnedPixel)
{
    // Every output pixel holds the sum over input pixels of the value times
    // the area of the turned pixel over it.
    const Image in = numbered(10, 10, 3, 4, 7, 8);
    const float xc = 5.2f, yc = 6.1f, angle = 0.5236f, xshift = 9.3f, yshift = 8.6f;
    const double c = std::cos(angle), s = std::sin(angle);
    // Turns a corner point anticlockwise about (xc, yc) and then adds the shifts. The four corners
    // of input pixel (i, j) are (i - 1, j - 1), (i, j - 1), (i, j) and (i - 1, j).
    const auto turn = [&](double x, double y) {
        return std::pair<double, double>(xc + c * (x - xc) - s * (y - yc) + xshift,
                                         yc + s * (x - xc) + c * (y - yc) + yshift);
    };
    Image expected(40, 40);
    for (int j = 4; j <= 8; ++j)
        for (int i = 3; i <= 7; ++i) {
            // The corners are listed in order around the square, so the polygon does not cross
            // itself. qtest::overlap gives its area over output pixel (x, y).
            const qtest::Poly square = {turn(i - 1, j - 1), turn(i, j - 1), turn(i, j), turn(i - 1, j)};
            for (int y = 1; y <= 40; ++y)
                for (int x = 1; x <= 40; ++x)
                    expected.at(x, y) += static_cast<float>(in.at(i, j) * qtest::overlap(square, x, y));
        }
    // true runs ma_rtransform and false runs ma_2drotate, both with pixel sizes 1 and 1, against
    // the same expected image.
    for (const bool square_pixels : {true, false}) {
        Image out(40, 40, -9.0f);
        std::int32_t status = STATUS_GOOD;
        if (square_pixels)
            ma_rtransform(10, 10, in.v.data(), 3, 4, 7, 8, xc, yc, angle, xshift, yshift, 1.0f, 1.0f, 40, 40, 1, 1, 40,
                          40, out.data(), status);
        else
            ma_2drotate(10, 10, in.v.data(), 3, 4, 7, 8, xc, yc, angle, xshift, yshift, 1.0f, 1.0f, 40, 40, 1, 1, 40,
                        40, out.data(), status);
        ASSERT_EQ(status, STATUS_GOOD);
        for (int y = 1; y <= 40; ++y)
            for (int x = 1; x <= 40; ++x)
                EXPECT_NEAR(out.at(x, y), expected.at(x, y), 2e-3) << square_pixels << " pixel " << x << "," << y;
    }
}

TEST(Rotation, RegionsOfOneColumnOrTwoKeepTheirPixelsApart)
{
    // Each pixel is placed on its own: a one-column region lands where the
    // same column of a wider region lands, and a two-column region keeps
    // its columns apart.
    Image wide(10, 10);
    // Only column 4, rows 2..6, holds values (2..6). The wider region 2..7 adds zero pixels only,
    // so both calls must give the same image.
    for (int j = 2; j <= 6; ++j) wide.at(4, j) = static_cast<float>(j);
    const float angle = 0.6f;
    for (const int method : {0, 1}) {
        Image a(40, 40), b(40, 40);
        std::int32_t status = STATUS_GOOD;
        if (method == 0) {
            ma_rtransform(10, 10, wide.data(), 2, 2, 7, 6, 5.0f, 5.0f, angle, 10.0f, 10.0f, 1.0f, 1.0f, 40, 40, 1, 1,
                          40, 40, a.data(), status);
            ma_rtransform(10, 10, wide.data(), 4, 2, 4, 6, 5.0f, 5.0f, angle, 10.0f, 10.0f, 1.0f, 1.0f, 40, 40, 1, 1,
                          40, 40, b.data(), status);
        } else {
            // With 2 by 2 sub-pixels, the one-column region must match the wide region within 1e-5
            // at every output pixel.
            ma_rrotate(10, 10, wide.data(), 2, 2, 7, 6, 5.0f, 5.0f, angle, 10.0f, 10.0f, 2, 2, 40, 40, 1, 1, 40, 40,
                       a.data(), status);
            ma_rrotate(10, 10, wide.data(), 4, 2, 4, 6, 5.0f, 5.0f, angle, 10.0f, 10.0f, 2, 2, 40, 40, 1, 1, 40, 40,
                       b.data(), status);
        }
        ASSERT_EQ(status, STATUS_GOOD);
        for (std::size_t k = 0; k < a.v.size(); ++k) ASSERT_NEAR(a.v[k], b.v[k], 1e-5) << method << " " << k;
    }

    Image two(10, 10);
    two.at(4, 4) = 1.0f;
    two.at(5, 4) = 2.0f;
    Image out(40, 40);
    std::int32_t status = STATUS_GOOD;
    // With 1 by 1 sub-pixels each input pixel is moved whole, so each of the values 1 and 2
    // appears exactly once in the output.
    ma_rrotate(10, 10, two.data(), 4, 4, 5, 4, 4.0f, 4.0f, 30.0f * QTO_PI / 180.0f, 0.0f, 0.0f, 1, 1, 40, 40, 1, 1,
               40, 40, out.data(), status);
    EXPECT_EQ(std::count(out.v.begin(), out.v.end(), 1.0f), 1);
    EXPECT_EQ(std::count(out.v.begin(), out.v.end(), 2.0f), 1);
}

TEST(Rotation, TrianglesSpanningMoreThanThreePixelsAreReported)
{
    // Y pixels ten times the X pixels, turned by 45 degrees: every triangle
    // spans more than three output columns.
    const Image in = numbered(4, 4, 2, 2, 3, 3);
    Image out(40, 40);
    std::int32_t status = STATUS_GOOD;
    qtest::TerminalCapture terminal;
    // The pixel sizes are 1 in x and 10 in y, and 0.7854 is close to 45 degrees.
    ma_2drotate(4, 4, in.v.data(), 2, 2, 3, 3, 2.0f, 2.0f, 0.7854f, 20.0f, 20.0f, 1.0f, 10.0f, 40, 40, 1, 1, 40, 40,
                out.data(), status);
    // Ignoring pixels is a warning only, so the status stays good.
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(terminal.lines(),
              (std::vector<std::string>{
                  "WARNING:          8 input pixels have been ignored, because they require",
                  "         re-binning into more than three output pixels (X-direction)."}));
    // Every pixel of the region was dropped, so the output stays 0.
    EXPECT_EQ(out.total(), 0.0);
}

TEST(Rotation, FarOffOrUndefinedPlacementsLandNowhere)
{
    // Shifts, centres or angles that put the pixels far outside, or that are
    // not numbers, leave the cleared output region and a good status.
    const float far = 1.0e30f, nan = std::numeric_limits<float>::quiet_NaN();
    const Image in = numbered(6, 6, 1, 1, 6, 6);
    using Op = std::function<void(float, float*, std::int32_t&)>;
    // Each operation takes the value under test in one or more of its placement arguments. For the
    // reflection it is the X coordinate of the vertical line through (v, 0) and (v, 1).
    const std::pair<const char*, Op> ops[] = {
        {"translate", [&](float v, float* o, std::int32_t& s) {
             ma_2dtranslate(6, 6, in.v.data(), 1, 1, 6, 6, v, 0.5f, 1.0f, 1.0f, 6, 6, 1, 1, 6, 6, o, s);
         }},
        {"transform shift", [&](float v, float* o, std::int32_t& s) {
             ma_2dtransform(6, 6, in.v.data(), 1, 1, 6, 6, 3.0f, 3.0f, 0.3f, v, 0.0f, 1.0f, 1.0f, 6, 6, 1, 1, 6, 6, o,
                            s);
         }},
        {"quarter turn centre", [&](float v, float* o, std::int32_t& s) {
             ma_2drotate90(6, 6, in.v.data(), 1, 1, 6, 6, v, 3.0f, HALF_PI, 0.0f, 0.25f, 1.0f, 1.0f, 6, 6, 1, 1, 6, 6,
                           o, s);
         }},
        {"non-square quarter turn", [&](float v, float* o, std::int32_t& s) {
             ma_sub2drot90(6, 6, in.v.data(), 1, 1, 6, 6, 3.0f, 3.0f, 1, v, 0.0f, 2.0f, 1.0f, 6, 6, 1, 1, 6, 6, o, s);
         }},
        {"sub-pixels", [&](float v, float* o, std::int32_t& s) {
             ma_rrotate(6, 6, in.v.data(), 1, 1, 6, 6, 3.0f, 3.0f, 0.3f, v, v, 2, 2, 6, 6, 1, 1, 6, 6, o, s);
         }},
        {"reflection", [&](float v, float* o, std::int32_t& s) {
             ma_rreflect(6, 6, in.v.data(), 1, 1, 6, 6, v, 0.0f, v, 1.0f, 1, 1, 6, 6, 1, 1, 6, 6, o, s);
         }},
        {"scaling", [&](float v, float* o, std::int32_t& s) {
             ma_rscale(6, 6, in.v.data(), 1, 1, 6, 6, 2.0f, 2.0f, v, v, 1, 1, 6, 6, 6, 6, o, s);
         }},
    };
    for (const auto& [name, op] : ops) {
        // 1e30, -1e30 and NaN are tried in turn. The total of 0 over an output filled with -9
        // shows the region was cleared even though nothing landed.
        for (const float v : {far, -far, nan}) {
            Image out(6, 6, -9.0f);
            std::int32_t status = STATUS_GOOD;
            qtest::TerminalCapture terminal;
            op(v, out.data(), status);
            EXPECT_EQ(status, STATUS_GOOD) << name << " " << v;
            EXPECT_EQ(out.total(), 0.0) << name << " " << v;
        }
    }
    // An angle that is not a number turns nothing.
    Image out(6, 6);
    std::int32_t status = STATUS_GOOD;
    // With a NaN angle and X shift 1, pixel (1, 1) appears in (2, 1): the call acts as a pure
    // translation.
    ma_2dtransform(6, 6, in.v.data(), 1, 1, 6, 6, 3.0f, 3.0f, nan, 1.0f, 0.0f, 1.0f, 1.0f, 6, 6, 1, 1, 6, 6,
                   out.data(), status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(out.at(2, 1), in.at(1, 1));
}

TEST(Rotation, BadRegionsTouchNothing)
{
    // Fields: input X size, input region, output X size, and output X start, X end and Y end. The
    // Y sizes are fixed at 6 and the output Y start at 1.
    struct Case {
        int xmaxdat, xs, xe, ys, ye, xmaxout, xstrout, xendout, yendout, code;
    };
    // Code 1 comes for an X size of 0. Code 5 comes for an input or output X range outside its
    // array or reversed (4 to 3). Code 6 comes for a reversed input Y range or an output Y end of
    // 7.
    const Case cases[] = {
        {0, 1, 4, 1, 4, 6, 1, 6, 6, 1}, {6, 1, 4, 1, 4, 0, 1, 6, 6, 1}, {6, 0, 4, 1, 4, 6, 1, 6, 6, 5},
        {6, 1, 7, 1, 4, 6, 1, 6, 6, 5}, {6, 1, 4, 3, 2, 6, 1, 6, 6, 6}, {6, 1, 4, 1, 4, 6, 1, 7, 6, 5},
        {6, 1, 4, 1, 4, 6, 4, 3, 6, 5}, {6, 1, 4, 1, 4, 6, 1, 6, 7, 6},
    };
    const Image in = numbered(6, 6, 1, 1, 6, 6);
    using Op = std::function<void(const Case&, float*, std::int32_t&)>;
    const std::pair<const char*, Op> ops[] = {
        {"MA_2DTRANSFORM V0.3", [&](const Case& c, float* o, std::int32_t& s) {
             ma_2dtransform(c.xmaxdat, 6, in.v.data(), c.xs, c.ys, c.xe, c.ye, 3.0f, 3.0f, 0.3f, 0.0f, 0.0f, 1.0f,
                            1.0f, c.xmaxout, 6, c.xstrout, 1, c.xendout, c.yendout, o, s);
         }},
        {"MA_2DROTATE90 V0.2", [&](const Case& c, float* o, std::int32_t& s) {
             ma_2drotate90(c.xmaxdat, 6, in.v.data(), c.xs, c.ys, c.xe, c.ye, 3.0f, 3.0f, HALF_PI, 0.0f, 0.0f, 1.0f,
                           1.0f, c.xmaxout, 6, c.xstrout, 1, c.xendout, c.yendout, o, s);
         }},
        {"MA_RTRANSFORM V0.2", [&](const Case& c, float* o, std::int32_t& s) {
             ma_rtransform(c.xmaxdat, 6, in.v.data(), c.xs, c.ys, c.xe, c.ye, 3.0f, 3.0f, 0.3f, 0.0f, 0.0f, 1.0f,
                           1.0f, c.xmaxout, 6, c.xstrout, 1, c.xendout, c.yendout, o, s);
         }},
        {"MA_RROTATE V0.3", [&](const Case& c, float* o, std::int32_t& s) {
             ma_rrotate(c.xmaxdat, 6, in.v.data(), c.xs, c.ys, c.xe, c.ye, 3.0f, 3.0f, 0.3f, 0.0f, 0.0f, 1, 1,
                        c.xmaxout, 6, c.xstrout, 1, c.xendout, c.yendout, o, s);
         }},
        {"MA_RREFLECT V0.3", [&](const Case& c, float* o, std::int32_t& s) {
             ma_rreflect(c.xmaxdat, 6, in.v.data(), c.xs, c.ys, c.xe, c.ye, 0.0f, 0.0f, 1.0f, 1.0f, 0, 0, c.xmaxout,
                         6, c.xstrout, 1, c.xendout, c.yendout, o, s);
         }},
    };
    for (const auto& [name, op] : ops) {
        for (const Case& c : cases) {
            // Clearing the dialogue makes the position read below come from this call alone.
            qtest::reset_dialogue();
            Image out(6, 6, -9.0f);
            std::int32_t status = STATUS_GOOD;
            op(c, out.data(), status);
            EXPECT_EQ(status, ST_MA + c.code) << name;
            // Each refusal names its own subroutine and version, as given by the first member of
            // each pair.
            EXPECT_EQ(position(), std::string("Subroutine ") + name);
            // All 36 pixels keep -9, so each refusal comes before any write.
            EXPECT_EQ(out.total(), -9.0 * 36) << name;
        }
    }

    struct SubCase {
        int xsub, ysub, code;
    };
    // For ma_rrotate an X sub-pixel count of 0 or -1 gives code 17, and a Y count of 0 gives code
    // 18.
    for (const SubCase& c : {SubCase{0, 1, 17}, SubCase{1, 0, 18}, SubCase{-1, 1, 17}}) {
        Image out(6, 6, -9.0f);
        std::int32_t status = STATUS_GOOD;
        ma_rrotate(6, 6, in.v.data(), 1, 1, 6, 6, 3.0f, 3.0f, 0.3f, 0.0f, 0.0f, c.xsub, c.ysub, 6, 6, 1, 1, 6, 6,
                   out.data(), status);
        EXPECT_EQ(status, ST_MA + c.code);
        EXPECT_EQ(out.total(), -9.0 * 36);
    }
    // ma_rreflect accepts 0 (triangles) but refuses a negative X count with 17 and a negative Y
    // count with 18. The case coded 21 uses valid counts 1, 1 with both line points at (2, 2).
    for (const SubCase& c : {SubCase{-1, 0, 17}, SubCase{0, -2, 18}, SubCase{1, 1, 21}}) {
        Image out(6, 6, -9.0f);
        std::int32_t status = STATUS_GOOD;
        ma_rreflect(6, 6, in.v.data(), 1, 1, 6, 6, 2.0f, 2.0f, c.code == 21 ? 2.0f : 3.0f, 2.0f, c.xsub, c.ysub, 6,
                    6, 1, 1, 6, 6, out.data(), status);
        EXPECT_EQ(status, ST_MA + c.code);
        EXPECT_EQ(out.total(), -9.0 * 36);
    }
}

// ---- Points ------------------------------------------------------------------------------

TEST(Points, TransformAndTheTransformationBetweenTwoPairs)
{
    float x, y;
    std::int32_t status = STATUS_GOOD;
    // Turns (2, 1) about (1, 1) by a right angle to (1, 2), then adds the shift 0.5 in x, giving
    // (1.5, 2).
    ma_transform(1.0f, 1.0f, HALF_PI, 0.5f, 0.0f, 2.0f, 1.0f, x, y, status);
    EXPECT_NEAR(x, 1.5f, 1e-6);
    EXPECT_NEAR(y, 2.0f, 1e-6);

    struct Case {
        float in[4], out[4];
        float xc, yc, angle, xshift, yshift, length_difference;
    };
    // The centre is the midpoint of the first pair, and the shift moves it to the midpoint of the
    // second pair. In case 1, (0,0)-(2,0) has midpoint (1, 0) and (1,1)-(1,3) has midpoint (1, 2),
    // giving shift (0, 2). The turn from direction 0 to direction π/2 gives the angle.
    const Case cases[] = {
        {{0, 0, 2, 0}, {1, 1, 1, 3}, 1, 0, HALF_PI, 0, 2, 0},
        {{0, 0, 2, 0}, {3, 5, 1, 5}, 1, 0, static_cast<float>(std::numbers::pi), 1, 5, 0},
        {{0, 0, 0, 2}, {0, 0, 4, 0}, 0, 1, -HALF_PI, 2, -1, 1},
        {{0, 0, -1, -1}, {0, 0, 1, -1}, -0.5f, -0.5f, HALF_PI, 1, 0, 0},
        {{0, 0, -1, 1}, {0, 0, -1, -1}, -0.5f, 0.5f, HALF_PI, 0, -1, 0}, // -3/2 pi brought up by 2 pi
    };
    for (const Case& c : cases) {
        float xc, yc, angle, xs, ys, ld;
        ma_cal_2dtransformation(c.in[0], c.in[1], c.in[2], c.in[3], c.out[0], c.out[1], c.out[2], c.out[3], xc, yc,
                                angle, xs, ys, ld, status);
        EXPECT_FLOAT_EQ(xc, c.xc);
        EXPECT_FLOAT_EQ(yc, c.yc);
        EXPECT_NEAR(angle, c.angle, 1e-6);
        EXPECT_NEAR(xs, c.xshift, 1e-6);
        EXPECT_NEAR(ys, c.yshift, 1e-6);
        EXPECT_NEAR(ld, c.length_difference, 1e-6);
    }
    // Status is checked once, after all five cases, so any failing call leaves it set.
    EXPECT_EQ(status, STATUS_GOOD);
}

// ---- Reflection ---------------------------------------------------------------------------

TEST(Reflection, MirrorImagesOfPoints)
{
    struct Case {
        float x1, y1, x2, y2, x, y, xout, yout;
    };
    // In the line through (0, 0) and (2, 1), the point (5, 0) maps to (3, 4). A point on the line,
    // such as (3, 3), stays where it is.
    const Case cases[] = {
        {0, 0, 1, 1, 0, 1, 1, 0},   {5, 0, 5, 10, 0.5f, 3, 9.5f, 3}, {0, 2, 7, 2, 1, 5, 1, -1},
        {0, 0, 2, 1, 5, 0, 3, 4},   {3, 3, 4, 4, 3, 3, 3, 3},
    };
    for (const Case& c : cases) {
        float x, y;
        std::int32_t status = STATUS_GOOD;
        ma_reflect(c.x1, c.y1, c.x2, c.y2, c.x, c.y, x, y, status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_NEAR(x, c.xout, 1e-5);
        EXPECT_NEAR(y, c.yout, 1e-5);
    }
    qtest::reset_dialogue();
    float x = 7, y = 7;
    std::int32_t status = STATUS_GOOD;
    // Two equal points define no line: code 21, and x keeps its value 7.
    ma_reflect(1, 2, 1, 2, 0, 0, x, y, status);
    EXPECT_EQ(status, ST_MA + 21);
    EXPECT_EQ(position(), "Subroutine MA_REFLECT V0.1");
    EXPECT_EQ(x, 7.0f);
}

TEST(Reflection, VerticalLineAndDiagonalAgainstTransposition)
{
    const Image in = numbered(12, 12, 1, 2, 5, 6);
    for (const int sub : {1, 2, 0}) {
        // In the line x = 5 column 1 goes to 10 and column 5 to 6.
        Image out(12, 12, -9.0f);
        std::int32_t status = STATUS_GOOD;
        // The line runs through (5, 0) and (5, 10), which is x = 5. Sub-pixel counts 1, 2 and 0
        // must all give the same exact image.
        ma_rreflect(12, 12, in.v.data(), 1, 2, 5, 6, 5.0f, 0.0f, 5.0f, 10.0f, sub, sub, 12, 12, 1, 1, 12, 12,
                    out.data(), status);
        ASSERT_EQ(status, STATUS_GOOD);
        for (int y = 1; y <= 12; ++y)
            for (int x = 1; x <= 12; ++x) {
                // Pixel i covers i - 1..i and its mirror covers 10 - i..11 - i, so output column x
                // takes input column 11 - x. Rows do not change.
                const float expected = x >= 6 && x <= 10 && y >= 2 && y <= 6 ? in.at(11 - x, y) : 0.0f;
                EXPECT_NEAR(out.at(x, y), expected, 1e-5) << "sub " << sub << " pixel " << x << "," << y;
            }

        // In the diagonal through the origin the reflection is the transposition.
        Image mirrored(12, 12, -9.0f), transposed(12, 12);
        // The mirrored image starts at -9 and the transposed one at 0, so matching also shows the
        // reflection clears its whole output region.
        ma_rreflect(12, 12, in.v.data(), 1, 2, 5, 6, 0.0f, 0.0f, 3.0f, 3.0f, sub, sub, 12, 12, 1, 1, 12, 12,
                    mirrored.data(), status);
        int xs, ys, xe, ye;
        // Status from the reflection above is only checked here, after the transposition.
        ma_rtranspose(12, 12, in.v.data(), 1, 2, 5, 6, 12, 12, transposed.data(), xs, ys, xe, ye, status);
        ASSERT_EQ(status, STATUS_GOOD);
        for (std::size_t k = 0; k < mirrored.v.size(); ++k)
            EXPECT_NEAR(mirrored.v[k], transposed.v[k], 1e-5) << "sub " << sub << " element " << k;
    }
}

} // namespace
