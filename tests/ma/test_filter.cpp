// Filters and template matching: the median, convolution and box filters
// against plain reference computations over clipped boxes (odd and even
// sizes, sub-regions, corners), the stated edge cases, mask growth, the
// exhaustive match's tie-break, the hill climb's stops, and the argument
// codes.
#include "ma/ma.hpp"
#include "io/io.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// Pixel (x, y) counts from 1 and sits at v[x - 1 + (y - 1) * xmax], so each row of x values is
// contiguous. The xmax by ymax layout is the one the ma_ routines are given with their declared
// sizes. For example, in a 9-wide image (1, 2) is v[9]. at() does no bounds check.
struct Image {
    int xmax, ymax;
    std::vector<float> v;
    Image(int xm, int ym, float fill = 0.0f) : xmax(xm), ymax(ym), v(static_cast<std::size_t>(xm) * ym, fill) {}
    float& at(int x, int y) { return v[static_cast<std::size_t>(x - 1 + (y - 1) * xmax)]; }
    float at(int x, int y) const { return v[static_cast<std::size_t>(x - 1 + (y - 1) * xmax)]; }
    float* data() { return v.data(); }
};

// The fixed seed gives each test the same image on every run, so a failing pixel can be
// reproduced.
Image random_image(int xmax, int ymax, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> d(-50, 50); // whole values: sums are exact
    Image a(xmax, ymax);
    for (float& x : a.v) x = static_cast<float>(d(gen));
    return a;
}

// st_position pads its text with trailing spaces, which are cut so the result compares equal to a
// plain literal. If the text is all spaces, find_last_not_of gives npos, npos + 1 wraps to 0, and
// the string becomes empty.
std::string position()
{
    std::string p = st_position();
    p.erase(p.find_last_not_of(' ') + 1);
    return p;
}

// Inclusive 1-based bounds: the region runs from (xs, ys) to (xe, ye).
struct Region {
    int xs, ys, xe, ye;
};

// The values of the XBOX by YBOX box about (X, Y), clipped to the region.
std::vector<float> box_values(const Image& a, Region r, int xbox, int ybox, int x, int y)
{
    std::vector<float> v;
    // An odd box is centred on the pixel; an even box has one more value above than below. For a
    // 4-wide box, (4 - 1) / 2 = 1 and 4 / 2 = 2, so it covers y - 1 .. y + 2. Clipping only
    // shrinks the box, so the centre pixel is always included and the result is never empty.
    for (int j = std::max(r.ys, y - (ybox - 1) / 2); j <= std::min(r.ye, y + ybox / 2); ++j)
        for (int i = std::max(r.xs, x - (xbox - 1) / 2); i <= std::min(r.xe, x + xbox / 2); ++i) v.push_back(a.at(i, j));
    return v;
}

// Takes a copy so sorting leaves the caller's values alone. An even count gives the mean of the
// middle two; for example {11, 12, 21, 22} gives (12 + 21) / 2 = 16.5.
float median_of(std::vector<float> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0f;
}

Image median(const Image& in, Region r, int xbox, int ybox, std::int32_t& status, int xmaxout = 0, int ymaxout = 0)
{
    // The output starts at -99, so a pixel written outside the region shows up in expect_region. A
    // size of 0 or less means the same size as the input.
    Image out(xmaxout > 0 ? xmaxout : in.xmax, ymaxout > 0 ? ymaxout : in.ymax, -99.0f);
    // The work arrays are exactly the size the box needs. ArgumentCodes shows that anything
    // smaller is refused: maxsort 8 for a 3 by 3 box gives code 5, and maxcolumn 2 gives code 37.
    std::vector<float> column(static_cast<std::size_t>(ybox)), sorted(static_cast<std::size_t>(xbox) * ybox);
    std::vector<int> index(sorted.size());
    ma_medfilter(in.xmax, in.ymax, in.v.data(), r.xs, r.ys, r.xe, r.ye, xbox, ybox, static_cast<int>(sorted.size()),
                 ybox, out.xmax, out.ymax, column.data(), sorted.data(), index.data(), out.data(), status);
    return out;
}

Image tophat(const Image& in, Region r, int xbox, int ybox, bool average, std::int32_t& status)
{
    // The output is declared two columns and one row wider than the input. This shows that results
    // are placed by the output's own declared size, and that the extra pixels stay at -99.
    Image out(in.xmax + 2, in.ymax + 1, -99.0f);
    ma_tophatcon(in.xmax, in.ymax, in.v.data(), r.xs, r.ys, r.xe, r.ye, xbox, ybox, average, out.xmax, out.ymax,
                 out.data(), status);
    return out;
}

// Every pixel of R in OUT equals F(x, y); every pixel outside R keeps -99.
template <class F>
void expect_region(const Image& out, Region r, F f, const std::string& what)
{
    for (int y = 1; y <= out.ymax; ++y) {
        for (int x = 1; x <= out.xmax; ++x) {
            const bool inside = x >= r.xs && x <= r.xe && y >= r.ys && y <= r.ye;
            const float want = inside ? f(x, y) : -99.0f;
            // The tolerance is relative with a floor of 1. Sums of whole values are exact, but
            // averages divide and 0.3 is not exact in float.
            ASSERT_NEAR(out.at(x, y), want, 1e-4f * std::max(1.0f, std::abs(want)))
                << what << " at " << x << "," << y;
        }
    }
}

struct BoxCase {
    int xbox, ybox;
    Region r;
};
// The cases cover a 1 by 1 identity, odd, even and mixed boxes, sub-regions, a 15 by 11 box larger
// than its 7 by 5 region (every clipped box is then the whole region), a single-column region and
// a 31-wide box on one row.
const BoxCase box_cases[] = {
    {1, 1, {1, 1, 9, 7}},  {3, 3, {1, 1, 9, 7}},  {3, 3, {2, 3, 8, 6}},   {4, 4, {1, 1, 9, 7}},
    {2, 5, {3, 2, 9, 7}},  {5, 2, {1, 2, 6, 7}},  {15, 11, {2, 2, 8, 6}}, {1, 6, {4, 1, 4, 7}},
    {31, 1, {1, 1, 9, 1}},
};

// ---- Median ------------------------------------------------------------------------

TEST(MedianFilter, MatchesSortedClippedBoxes)
{
    const Image in = random_image(9, 7, 11);
    for (const auto& c : box_cases) {
        std::int32_t status = STATUS_GOOD;
        const Image out = median(in, c.r, c.xbox, c.ybox, status);
        ASSERT_EQ(status, STATUS_GOOD);
        expect_region(
            out, c.r, [&](int x, int y) { return median_of(box_values(in, c.r, c.xbox, c.ybox, x, y)); },
            "median " + std::to_string(c.xbox) + "x" + std::to_string(c.ybox));
    }
}

TEST(MedianFilter, OutlierCornerAndUnitBox)
{
    std::int32_t status = STATUS_GOOD;
    // A constant region but for one outlier: the outlier is gone.
    Image flat(6, 6, 2.0f);
    flat.at(3, 4) = 1000.0f;
    // Every clipped 3 by 3 box holds at least four values and at most one of them is the outlier.
    // The middle one or two values after sorting are therefore 2.
    const Image cleaned = median(flat, {1, 1, 6, 6}, 3, 3, status);
    EXPECT_TRUE(std::all_of(cleaned.v.begin(), cleaned.v.end(), [](float v) { return v == 2.0f; }));

    // A corner takes the mean of the middle two of its 2 by 2 clipped box.
    Image ramp(4, 4);
    // The values x + 10 * y are all distinct, so the corner result, a mean of two middle values,
    // is not itself a data value.
    for (int y = 1; y <= 4; ++y)
        for (int x = 1; x <= 4; ++x) ramp.at(x, y) = static_cast<float>(x + 10 * y);
    const Image corner = median(ramp, {1, 1, 4, 4}, 3, 3, status);
    EXPECT_EQ(corner.at(1, 1), 16.5f); // {11, 12, 21, 22}
    EXPECT_EQ(corner.at(4, 4), 38.5f); // {33, 34, 43, 44}

    // A 1 by 1 box returns the data unchanged.
    const Image same = median(flat, {1, 1, 6, 6}, 1, 1, status);
    EXPECT_EQ(same.v, flat.v);
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST(MedianFilter, ArgumentCodes)
{
    const Image in(5, 5, 1.0f);
    struct Case {
        int xmaxdat, ymaxdat;
        Region r;
        int xbox, ybox, maxsort, maxcolumn, xmaxout, ymaxout, code;
    };
    // Each row maps bad arguments to a code. Code 1 is a zero x size of data, output, sort array
    // or column array. Code 2 is a zero y size. Code 5 is output narrower than the region, xs >
    // xe, xs of 0, or maxsort below xbox * ybox. Code 6 is output shorter than the region or ys of
    // 0. Codes 17 and 18 are a zero box width or height. Code 37 is maxcolumn below ybox.
    const Case cases[] = {
        {0, 5, {1, 1, 5, 5}, 3, 3, 9, 3, 5, 5, 1},   {5, 5, {1, 1, 5, 5}, 3, 3, 9, 3, 0, 5, 1},
        {5, 5, {1, 1, 5, 5}, 3, 3, 0, 3, 5, 5, 1},   {5, 5, {1, 1, 5, 5}, 3, 3, 9, 0, 5, 5, 1},
        {5, 0, {1, 1, 5, 5}, 3, 3, 9, 3, 5, 5, 2},   {5, 5, {1, 1, 5, 5}, 3, 3, 9, 3, 5, 0, 2},
        {5, 5, {1, 1, 5, 5}, 3, 3, 9, 3, 4, 5, 5},   {5, 5, {3, 1, 2, 5}, 3, 3, 9, 3, 5, 5, 5},
        {5, 5, {0, 1, 5, 5}, 3, 3, 9, 3, 5, 5, 5},   {5, 5, {1, 1, 5, 5}, 3, 3, 8, 3, 5, 5, 5},
        {5, 5, {1, 1, 5, 5}, 3, 3, 9, 3, 5, 4, 6},   {5, 5, {1, 0, 5, 5}, 3, 3, 9, 3, 5, 5, 6},
        {5, 5, {1, 1, 5, 5}, 0, 3, 9, 3, 5, 5, 17},  {5, 5, {1, 1, 5, 5}, 3, 0, 9, 3, 5, 5, 18},
        {5, 5, {1, 1, 5, 5}, 3, 3, 9, 2, 5, 5, 37},
    };
    for (const auto& c : cases) {
        // Clears the recorded position so the name checked below comes from this call only.
        qtest::reset_dialogue();
        std::int32_t status = STATUS_GOOD;
        // The output is filled with -5 so that any write on a refused call would be caught by the
        // all_of check.
        std::vector<float> column(9), sorted(9), out(25, -5.0f);
        std::vector<int> index(9);
        ma_medfilter(c.xmaxdat, c.ymaxdat, in.v.data(), c.r.xs, c.r.ys, c.r.xe, c.r.ye, c.xbox, c.ybox, c.maxsort,
                     c.maxcolumn, c.xmaxout, c.ymaxout, column.data(), sorted.data(), index.data(), out.data(),
                     status);
        EXPECT_EQ(status, ST_MA + c.code) << c.code;
        EXPECT_EQ(position(), "Subroutine MA_MEDFILTER V0.3");
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == -5.0f; }));
    }
    // Entered with a bad status it records its other name.
    qtest::reset_dialogue();
    std::int32_t status = ST_MA + 1;
    // The median result is discarded; only the recorded position matters here.
    median(in, {1, 1, 5, 5}, 3, 3, status);
    EXPECT_EQ(position(), "Subroutine MA_MEDIANFILTER V0.3");
    qtest::reset_dialogue();
}

// ---- Box sum and average -----------------------------------------------------------

TEST(BoxFilter, MatchesClippedBoxSumsAndMeans)
{
    const Image in = random_image(9, 7, 5);
    for (const auto& c : box_cases) {
        for (const bool average : {false, true}) {
            std::int32_t status = STATUS_GOOD;
            const Image out = tophat(in, c.r, c.xbox, c.ybox, average, status);
            ASSERT_EQ(status, STATUS_GOOD);
            expect_region(
                out, c.r,
                [&](int x, int y) {
                    const std::vector<float> v = box_values(in, c.r, c.xbox, c.ybox, x, y);
                    // The reference adds in double and divides by the clipped count. An edge
                    // average therefore uses the number of pixels actually in the box, not xbox *
                    // ybox.
                    double s = 0.0;
                    for (float e : v) s += e;
                    return static_cast<float>(average ? s / static_cast<double>(v.size()) : s);
                },
                (average ? "average " : "sum ") + std::to_string(c.xbox) + "x" + std::to_string(c.ybox));
        }
    }
}

TEST(BoxFilter, StatedEdgeCases)
{
    std::int32_t status = STATUS_GOOD;
    // The average of a constant region is that constant, edges included.
    Image flat(8, 5, 0.3f);
    // The 5 by 3 boxes are clipped to different counts along the edges, yet each average of a
    // constant is the constant.
    const Image mean = tophat(flat, {1, 1, 8, 5}, 5, 3, true, status);
    expect_region(mean, {1, 1, 8, 5}, [](int, int) { return 0.3f; }, "constant average");

    // A 3 by 3 sum at a corner sums 4 pixels.
    Image ones(6, 6, 1.0f);
    const Image sum = tophat(ones, {1, 1, 6, 6}, 3, 3, false, status);
    // A corner keeps 2 by 2 = 4 pixels. At (3, 1) the box keeps 3 columns by 2 rows = 6 pixels,
    // and inside the image it keeps all 9.
    EXPECT_EQ(sum.at(1, 1), 4.0f);
    EXPECT_EQ(sum.at(6, 1), 4.0f);
    EXPECT_EQ(sum.at(3, 1), 6.0f);
    EXPECT_EQ(sum.at(3, 3), 9.0f);

    // A 4-wide box about x covers x - 1 .. x + 2: a lone value in column 5
    // reaches the sums of columns 3 to 6.
    Image spike(9, 1);
    spike.at(5, 1) = 1.0f;
    const Image wide = tophat(spike, {1, 1, 9, 1}, 4, 1, false, status);
    // A sum at x covers x - 1 .. x + 2, so it includes column 5 when 3 <= x <= 6.
    for (int x = 1; x <= 9; ++x) EXPECT_EQ(wide.at(x, 1), x >= 3 && x <= 6 ? 1.0f : 0.0f) << x;
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST(BoxFilter, ArgumentCodes)
{
    const Image in(5, 5, 1.0f);
    struct Case {
        int xmaxdat, ymaxdat;
        Region r;
        int xbox, ybox, maxwork, xmaxout, ymaxout, code;
    };
    // Code 1 is a zero x size of data or output and code 2 a zero y size. Code 5 is output
    // narrower than the region or xs of 0, and code 6 is ys > ye or output shorter than the
    // region. Codes 17 and 18 are zero box sides. Code 37 is maxwork 4, whereas 5 is accepted.
    const Case cases[] = {
        {0, 5, {1, 1, 5, 5}, 3, 3, 5, 5, 5, 1},  {5, 5, {1, 1, 5, 5}, 3, 3, 5, 0, 5, 1},
        {5, 0, {1, 1, 5, 5}, 3, 3, 5, 5, 5, 2},  {5, 5, {1, 1, 5, 5}, 3, 3, 5, 5, 0, 2},
        {5, 5, {1, 1, 5, 5}, 3, 3, 5, 4, 5, 5},  {5, 5, {0, 1, 5, 5}, 3, 3, 5, 5, 5, 5},
        {5, 5, {1, 2, 5, 1}, 3, 3, 5, 5, 5, 6},  {5, 5, {1, 1, 5, 5}, 3, 3, 5, 5, 4, 6},
        {5, 5, {1, 1, 5, 5}, 0, 3, 5, 5, 5, 17}, {5, 5, {1, 1, 5, 5}, 3, 0, 5, 5, 5, 18},
        {5, 5, {1, 1, 5, 5}, 3, 3, 4, 5, 5, 37},
    };
    for (const auto& c : cases) {
        for (const bool own_work : {false, true}) {
            // ma_tophatcon takes no work size, so the work-size case applies only to
            // ma_tophat2con.
            if (c.code == 37 && !own_work) continue;
            qtest::reset_dialogue();
            std::int32_t status = STATUS_GOOD;
            std::vector<float> work(5), out(25, -5.0f);
            if (own_work)
                ma_tophat2con(c.xmaxdat, c.ymaxdat, in.v.data(), c.r.xs, c.r.ys, c.r.xe, c.r.ye, c.xbox, c.ybox,
                              false, c.maxwork, c.xmaxout, c.ymaxout, work.data(), out.data(), status);
            else
                ma_tophatcon(c.xmaxdat, c.ymaxdat, in.v.data(), c.r.xs, c.r.ys, c.r.xe, c.r.ye, c.xbox, c.ybox,
                             false, c.xmaxout, c.ymaxout, out.data(), status);
            EXPECT_EQ(status, ST_MA + c.code) << c.code << " " << own_work;
            // Each entry point records its own name, even though both take the same checks.
            EXPECT_EQ(position(), own_work ? "Subroutine MA_TOPHAT2CON V0.2" : "Subroutine MA_TOPHATCON V0.2");
            EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == -5.0f; }));
        }
    }
    // A refused work row leaves the allocator's status and no output.
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    std::vector<float> out(25, -5.0f);
    // The hook makes the work row that ma_tophatcon allocates for itself fail. It is set back to 0
    // straight after the call, before any check can stop the test.
    io_malloc_fail_at(1);
    ma_tophatcon(5, 5, in.v.data(), 1, 1, 5, 5, 3, 3, true, 5, 5, out.data(), status);
    io_malloc_fail_at(0);
    // The status comes from the io allocator, not from ST_MA.
    EXPECT_EQ(status, ST_IO + 1002);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == -5.0f; }));
    qtest::reset_dialogue();
}

// ---- Convolution -------------------------------------------------------------------

TEST(Convolution, KernelPlacementAndClipping)
{
    const Image in = random_image(8, 6, 3);
    struct Case {
        int xnum, ynum;
        Region r;
    };
    // Kernel sizes: odd 3 by 3, even 4 by 2 on a sub-region, a 1 by 5 column, and 5 by 4 on a
    // corner region.
    for (const auto& c : {Case{3, 3, {1, 1, 8, 6}}, Case{4, 2, {2, 2, 7, 6}}, Case{1, 5, {1, 1, 8, 6}},
                          Case{5, 4, {3, 1, 6, 4}}}) {
        // Kernel declared 6 by 6, with distinct values in the used part and
        // junk beyond it.
        Image kern(6, 6, 1000.0f);
        for (int ky = 1; ky <= c.ynum; ++ky)
            for (int kx = 1; kx <= c.xnum; ++kx) kern.at(kx, ky) = static_cast<float>(kx + 7 * ky);
        std::int32_t status = STATUS_GOOD;
        Image out(in.xmax, in.ymax, -99.0f);
        ma_sconvolution(in.xmax, in.ymax, in.v.data(), c.r.xs, c.r.ys, c.r.xe, c.r.ye, 6, 6, c.xnum, c.ynum,
                        kern.data(), out.xmax, out.ymax, out.data(), status);
        ASSERT_EQ(status, STATUS_GOOD);
        expect_region(
            out, c.r,
            [&](int x, int y) {
                double s = 0.0;
                for (int ky = 1; ky <= c.ynum; ++ky) {
                    for (int kx = 1; kx <= c.xnum; ++kx) {
                        // Kernel element (kx, ky) multiplies data offset by kx - 1 - (xnum - 1) /
                        // 2, with no flip. For xnum 3, kx = 1 reads x - 1 and kx = 3 reads x + 1.
                        // For xnum 4 the offsets run x - 1 .. x + 2, the same as the box filters'
                        // even placement.
                        const int dx = x + kx - (c.xnum - 1) / 2 - 1, dy = y + ky - (c.ynum - 1) / 2 - 1;
                        // Data outside the region adds nothing, and the sum is not rescaled for
                        // the missing terms.
                        if (dx >= c.r.xs && dx <= c.r.xe && dy >= c.r.ys && dy <= c.r.ye)
                            s += kern.at(kx, ky) * in.at(dx, dy);
                    }
                }
                return static_cast<float>(s);
            },
            "kernel " + std::to_string(c.xnum) + "x" + std::to_string(c.ynum));
    }

    // Only element (3, 2) set: a shift by one column, 0 in the last column.
    Image kern(3, 3);
    // Element (3, 2) gives dx = x + 3 - 1 - 1 = x + 1 and dy = y, so out(x, y) = in(x + 1, y). At
    // x = 8 that is column 9, which lies outside the region.
    kern.at(3, 2) = 1.0f;
    std::int32_t status = STATUS_GOOD;
    Image out(8, 6);
    ma_sconvolution(8, 6, in.v.data(), 1, 1, 8, 6, 3, 3, 3, 3, kern.data(), 8, 6, out.data(), status);
    for (int y = 1; y <= 6; ++y)
        for (int x = 1; x <= 8; ++x) EXPECT_EQ(out.at(x, y), x < 8 ? in.at(x + 1, y) : 0.0f) << x << "," << y;
}

TEST(Convolution, ArgumentCodes)
{
    const Image in(5, 5, 1.0f);
    const Image kern(3, 3, 1.0f);
    struct Case {
        int xmaxdat, ymaxdat, xmaxkern, ymaxkern, xnum, ynum, xmaxout, ymaxout;
        Region r;
        int code;
    };
    // Code 1 is a zero x size of data, kernel or output, and code 2 a zero y size. Code 5 is
    // output narrower than the region or xs of 0, and code 6 is ys > ye. Code 17 is xnum of 0 or
    // above xmaxkern, and code 18 is ynum of 0 or above ymaxkern.
    const Case cases[] = {
        {0, 5, 3, 3, 3, 3, 5, 5, {1, 1, 5, 5}, 1},  {5, 5, 0, 3, 3, 3, 5, 5, {1, 1, 5, 5}, 1},
        {5, 5, 3, 3, 3, 3, 0, 5, {1, 1, 5, 5}, 1},  {5, 0, 3, 3, 3, 3, 5, 5, {1, 1, 5, 5}, 2},
        {5, 5, 3, 0, 3, 3, 5, 5, {1, 1, 5, 5}, 2},  {5, 5, 3, 3, 3, 3, 5, 0, {1, 1, 5, 5}, 2},
        {5, 5, 3, 3, 3, 3, 4, 5, {1, 1, 5, 5}, 5},  {5, 5, 3, 3, 3, 3, 5, 5, {0, 1, 5, 5}, 5},
        {5, 5, 3, 3, 3, 3, 5, 5, {1, 3, 5, 2}, 6},  {5, 5, 3, 3, 0, 3, 5, 5, {1, 1, 5, 5}, 17},
        {5, 5, 3, 3, 3, 0, 5, 5, {1, 1, 5, 5}, 18},
        // A used part larger than the declared kernel is refused.
        {5, 5, 3, 3, 4, 3, 5, 5, {1, 1, 5, 5}, 17}, {5, 5, 3, 3, 3, 4, 5, 5, {1, 1, 5, 5}, 18},
    };
    for (const auto& c : cases) {
        qtest::reset_dialogue();
        std::int32_t status = STATUS_GOOD;
        std::vector<float> out(25, -5.0f);
        ma_sconvolution(c.xmaxdat, c.ymaxdat, in.v.data(), c.r.xs, c.r.ys, c.r.xe, c.r.ye, c.xmaxkern, c.ymaxkern,
                        c.xnum, c.ynum, kern.v.data(), c.xmaxout, c.ymaxout, out.data(), status);
        EXPECT_EQ(status, ST_MA + c.code) << c.code;
        EXPECT_EQ(position(), "Subroutine MA_SCONVOLUTION V0.1");
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == -5.0f; }));
    }
    qtest::reset_dialogue();
}

// ---- Mask growth -------------------------------------------------------------------

TEST(MaskGrow, DiamondsRegionAndDefinedData)
{
    using Mask = std::vector<MaskByte>;
    // The mask is taken by value and the grown copy returned, so `one` stays unchanged across
    // cases. The work array starts at 7, so a result that relied on zeroed work would differ. The
    // declared size is 9 by 9; xnum and ynum give the defined data.
    const auto grow = [](Mask m, int xnum, int ynum, Region r, int passes) {
        std::int32_t status = STATUS_GOOD;
        Mask work(m.size(), 7);
        ma_maskgrow(9, 9, xnum, ynum, r.xs, r.ys, r.xe, r.ye, passes, m.data(), work.data(), status);
        EXPECT_EQ(status, STATUS_GOOD);
        return m;
    };
    const auto at = [](const Mask& m, int x, int y) { return m[static_cast<std::size_t>(x - 1 + (y - 1) * 9)] != 0; };
    Mask one(81, 0);
    // Index 4 + 4 * 9 = 40 is pixel (5, 5).
    one[static_cast<std::size_t>(4 + 4 * 9)] = 1; // pixel (5, 5)

    struct Case {
        int passes, count;
    };
    // Zero or negative passes leave the mask as it is. Each pass adds the four neighbours, so n
    // passes give the diamond |dx| + |dy| <= n of 2n^2 + 2n + 1 pixels: 5, 13 and 25 for n = 1, 2
    // and 3.
    for (const auto& c : {Case{0, 1}, Case{-2, 1}, Case{1, 5}, Case{2, 13}, Case{3, 25}}) {
        const Mask m = grow(one, 9, 9, {1, 1, 9, 9}, c.passes);
        EXPECT_EQ(std::count_if(m.begin(), m.end(), [](MaskByte b) { return b != 0; }), c.count) << c.passes;
        for (int y = 1; y <= 9; ++y)
            for (int x = 1; x <= 9; ++x)
                EXPECT_EQ(at(m, x, y), std::abs(x - 5) + std::abs(y - 5) <= std::max(c.passes, 0)) << x << "," << y;
    }

    // Only the region grows, but a masked pixel outside it is read.
    const Mask r = grow(one, 9, 9, {6, 1, 9, 9}, 1);
    EXPECT_TRUE(at(r, 6, 5));
    EXPECT_FALSE(at(r, 5, 4));
    EXPECT_FALSE(at(r, 4, 5));
    EXPECT_EQ(std::count_if(r.begin(), r.end(), [](MaskByte b) { return b != 0; }), 2);

    // A masked pixel beyond the defined data is not read.
    Mask beyond(81, 0);
    // Index 6 + 2 * 9 is (7, 3). With xnum 6 that pixel lies past the defined data, so its
    // neighbour (6, 3) must stay clear.
    beyond[static_cast<std::size_t>(6 + 2 * 9)] = 1; // pixel (7, 3), outside XNUMDAT 6
    const Mask b = grow(beyond, 6, 9, {1, 1, 6, 9}, 1);
    EXPECT_FALSE(at(b, 6, 3));
}

TEST(MaskGrow, RegionCodes)
{
    struct Case {
        int xmax, ymax;
        Region r;
        int code;
    };
    // Code 1 is a zero x size and code 2 a zero y size. Code 5 is xe beyond xmax or xs of 0, and
    // code 6 is ys > ye.
    for (const auto& c : {Case{0, 4, {1, 1, 4, 4}, 1}, Case{4, 0, {1, 1, 4, 4}, 2}, Case{4, 4, {1, 1, 5, 4}, 5},
                          Case{4, 4, {0, 1, 4, 4}, 5}, Case{4, 4, {1, 3, 4, 2}, 6}}) {
        qtest::reset_dialogue();
        std::int32_t status = STATUS_GOOD;
        std::vector<MaskByte> m(16, 1), w(16, 0);
        ma_maskgrow(c.xmax, c.ymax, 4, 4, c.r.xs, c.r.ys, c.r.xe, c.r.ye, 1, m.data(), w.data(), status);
        EXPECT_EQ(status, ST_MA + c.code);
        EXPECT_EQ(position(), "Subroutine MA_MASKGROW V0.1");
    }
    qtest::reset_dialogue();
}

// ---- Template matching -------------------------------------------------------------

// A broad spot of height H centred on pixel (X0, Y0).
void add_spot(Image& a, int x0, int y0, float h)
{
    // Adds to the existing values. The centre pixel gains exactly h, which falls off as exp(-r^2 /
    // 8).
    for (int y = 1; y <= a.ymax; ++y)
        for (int x = 1; x <= a.xmax; ++x)
            a.at(x, y) += h * std::exp(-static_cast<float>((x - x0) * (x - x0) + (y - y0) * (y - y0)) / 8.0f);
}

// The 3 by 3 pixels about (X0, Y0), each repeated SUB by SUB times.
Image cut(const Image& a, int x0, int y0, int sub)
{
    Image t(3 * sub, 3 * sub);
    for (int y = 1; y <= 3 * sub; ++y)
        for (int x = 1; x <= 3 * sub; ++x) t.at(x, y) = a.at(x0 - 1 + (x - 1) / sub, y0 - 1 + (y - 1) / sub);
    return t;
}

TEST(TemplateMatch, ExhaustiveFindsSpotAndBreaksTiesLowRowFirst)
{
    Image data(20, 16);
    add_spot(data, 12, 9, 50.0f);
    const Image t = cut(data, 12, 9, 1);
    std::int32_t status = STATUS_GOOD;
    int xb = -1, yb = -1;
    // The template is 3 by 3, declared and used, and the search runs over 2 .. 19 by 2 .. 15. The
    // answer is the template's centre at the place it was cut from.
    ma_centre(20, 16, 1, 1, 20, 16, data.data(), 3, 3, 3, 3, t.v.data(), 2, 2, 19, 15, xb, yb, status);
    EXPECT_EQ(xb, 12);
    EXPECT_EQ(yb, 9);

    // Two equal lone pixels and a one-pixel template: equal sums, the lower
    // row wins, then the lower column.
    const float one = 1.0f;
    struct Tie {
        int x1, y1, x2, y2, xb, yb;
    };
    // (4, 7) against (9, 3): row 3 is lower, so (9, 3) wins. (8, 5) against (3, 5) share a row, so
    // column 3 wins. (2, 2) against (2, 9): row 2 wins.
    for (const auto& c : {Tie{4, 7, 9, 3, 9, 3}, Tie{8, 5, 3, 5, 3, 5}, Tie{2, 2, 2, 9, 2, 2}}) {
        Image pair(12, 10);
        pair.at(c.x1, c.y1) = 5.0f;
        pair.at(c.x2, c.y2) = 5.0f;
        // The single float serves as a declared and used 1 by 1 template.
        ma_centre(12, 10, 1, 1, 12, 10, pair.data(), 1, 1, 1, 1, &one, 1, 1, 12, 10, xb, yb, status);
        EXPECT_EQ(xb, c.xb);
        EXPECT_EQ(yb, c.yb);
    }

    // An empty search region leaves the position alone.
    xb = 77;
    yb = 88;
    // The search region's x range 5 .. 4 is empty. This is not refused: the status stays good.
    ma_centre(20, 16, 1, 1, 20, 16, data.data(), 3, 3, 3, 3, t.v.data(), 5, 5, 4, 9, xb, yb, status);
    EXPECT_EQ(xb, 77);
    EXPECT_EQ(yb, 88);
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST(TemplateMatch, HillClimbStopsAndLimits)
{
    Image data(24, 18);
    add_spot(data, 12, 9, 50.0f);
    struct Case {
        int sub, x0, y0, xshift, yshift;
        bool success;
        int xb, yb;
    };
    // The returned position is the template start plus xnum / 2. For sub 1 the start is 11, giving
    // 12. For sub 2 the start is 21 + 3 = 24, and in y pixels 8 .. 10 are sub-steps 15 .. 20, so
    // the start is 15 + 3 = 18. In the failing cases, 8 with a shift limit of 2 stops at 11, three
    // steps away, and 13 with a limit of 1 stops at 11.
    const Case cases[] = {
        {1, 12, 9, 5, 5, true, 12, 9}, // on the best position: stops at once
        {1, 8, 9, 5, 5, true, 12, 9},  // climbs to the spot
        {1, 8, 6, 5, 5, true, 12, 9},
        {1, 8, 9, 2, 5, false, 11, 9}, // would move further than 2: returned one beyond
        {1, 12, 13, 5, 1, false, 12, 11},
        // Over-sampled twice: pixels 11 .. 13 are sub-steps 21 .. 26, so the
        // best template start is sub-step 21 and the best position 24.
        {2, 20, 18, 9, 9, true, 24, 18},
        {2, 24, 18, 0, 0, true, 24, 18},
    };
    for (const auto& c : cases) {
        // The template is 3 * sub square, and that size is passed as both its declared and its
        // used size.
        const Image t = cut(data, 12, 9, c.sub);
        std::int32_t status = STATUS_GOOD;
        int xb = c.x0, yb = c.y0;
        // success starts at the opposite of the expected value, so the check passes only if the
        // call sets it.
        bool success = !c.success;
        float best = 0.0f;
        ma_bestcentre(24, 18, 1, 1, 24, 18, data.data(), t.xmax, t.ymax, t.xmax, t.ymax, c.sub, c.sub, t.v.data(),
                      c.xshift, c.yshift, xb, yb, success, best, status);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(success, c.success) << c.x0 << "," << c.y0;
        EXPECT_EQ(xb, c.xb) << c.x0 << "," << c.y0;
        EXPECT_EQ(yb, c.yb) << c.x0 << "," << c.y0;
        if (c.success) {
            double sq = 0.0; // the template on the data it was cut from
            for (float v : t.v) sq += static_cast<double>(v) * v;
            EXPECT_NEAR(best, sq, 1e-5 * sq);
        }
    }
}

TEST(TemplateMatch, ArgumentCodes)
{
    const Image data(6, 6, 1.0f);
    const Image t(3, 3, 1.0f);
    struct Case {
        int xmax, ymax;
        Region r;
        int xmaxt, ymaxt, xnum, ynum, xsub, ysub, code;
    };
    // Code 1 is a zero x size of data or template, and code 2 a zero y size. Code 5 is xs of 0, xe
    // beyond the data, or xnum of 0 or above xmaxt. Code 6 is ys of 0 or ynum above ymaxt. Codes
    // 17 and 18 are zero sub-steps.
    const Case cases[] = {
        {0, 6, {1, 1, 6, 6}, 3, 3, 3, 3, 1, 1, 1}, {6, 6, {1, 1, 6, 6}, 0, 3, 3, 3, 1, 1, 1},
        {6, 0, {1, 1, 6, 6}, 3, 3, 3, 3, 1, 1, 2}, {6, 6, {1, 1, 6, 6}, 3, 0, 3, 3, 1, 1, 2},
        {6, 6, {0, 1, 6, 6}, 3, 3, 3, 3, 1, 1, 5}, {6, 6, {1, 1, 7, 6}, 3, 3, 3, 3, 1, 1, 5},
        {6, 6, {1, 1, 6, 6}, 3, 3, 4, 3, 1, 1, 5}, {6, 6, {1, 1, 6, 6}, 3, 3, 0, 3, 1, 1, 5},
        {6, 6, {1, 0, 6, 6}, 3, 3, 3, 3, 1, 1, 6}, {6, 6, {1, 1, 6, 6}, 3, 3, 3, 4, 1, 1, 6},
        {6, 6, {1, 1, 6, 6}, 3, 3, 3, 3, 0, 1, 17}, {6, 6, {1, 1, 6, 6}, 3, 3, 3, 3, 1, 0, 18},
    };
    for (const auto& c : cases) {
        for (const bool climb : {false, true}) {
            // ma_centre takes no sub-step arguments, so codes 17 and 18 are checked only for
            // ma_bestcentre.
            if (c.code >= 17 && !climb) continue;
            qtest::reset_dialogue();
            std::int32_t status = STATUS_GOOD;
            int xb = 3, yb = 3;
            bool success = true;
            float best = 0.0f;
            if (climb)
                ma_bestcentre(c.xmax, c.ymax, c.r.xs, c.r.ys, c.r.xe, c.r.ye, data.v.data(), c.xmaxt, c.ymaxt,
                              c.xnum, c.ynum, c.xsub, c.ysub, t.v.data(), 2, 2, xb, yb, success, best, status);
            else
                ma_centre(c.xmax, c.ymax, c.r.xs, c.r.ys, c.r.xe, c.r.ye, data.v.data(), c.xmaxt, c.ymaxt, c.xnum,
                          c.ynum, t.v.data(), 1, 1, 6, 6, xb, yb, status);
            EXPECT_EQ(status, ST_MA + c.code) << c.code << " " << climb;
            EXPECT_EQ(position(), climb ? "Subroutine MA_BESTCENTRE V0.3" : "Subroutine MA_CENTRE V0.1");
            // A refused call leaves the starting position of 3; only the x value is checked.
            EXPECT_EQ(xb, 3);
        }
    }
    qtest::reset_dialogue();
}

} // namespace
