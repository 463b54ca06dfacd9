// Grid calibration: a synthetic grid image distorted by a known smooth
// field is searched, its distortion fitted, and the spline correction
// with the fitted set must bring the holes back onto the ideal grid; then
// the failure cases of the search and the fit, the distortion values of a
// perfect grid, the sense inversion, the table editing and the peak file.
#include "corrections_fixture.hpp"

#include "ops/corrections/qto_gridcal.hpp"
#include "gs/widgets/widget_fixture.hpp"

#include "io/io.hpp"

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// Sizes the image so the whole grid fits. The ideal holes lie at 100 ± 84, i.e. 16 .. 184 pixels.
// Each is drawn in a window of ±8 pixels and moved by less than 1.5 pixels, so the drawing stays
// between about 6 and 194. It never writes outside the 200 by 200 array.
constexpr int N = 200;          // image size
constexpr float PITCH = 12.0f;  // ideal hole spacing in pixels
constexpr float CENTRE = 100.0f;
// Gives 2 × 7 + 1 = 15 holes a side, 225 in all: the counts the search and the menu tests expect.
constexpr int HALF = 7;         // holes -HALF .. HALF each side of the centre
// The same width draws the holes and builds both search templates. K is the sub-pixel factor of
// the fine template, and the found positions are checked to within 0.08 pixel.
constexpr float SIGMA = 1.5f;
constexpr int K = 9;

// IMAGE (N by N, axes AXES) as a data set with the region XSTRELM .. YENDELM.
QtoDataSet image_set(std::vector<float>& image, std::vector<float>& axes, int xstrelm = 1, int ystrelm = 1,
                     int xendelm = N, int yendelm = N)
{
    // Both axis pointers share one array, which only works because the image is square. Callers
    // pass only XAXES.
    QtoDataSet set;
    set.xnumdat = set.ynumdat = N;
    set.set_roi({xstrelm, ystrelm, xendelm, yendelm});
    set.title = "T";
    set.xlabel = "X";
    set.ylabel = "Y";
    set.zlabel = "Z";
    set.data = image.data();
    set.xaxis = set.yaxis = axes.data();
    return set;
}

// Fits the splines of PEAKS into SET over 0 .. XMAX by 0 .. YMAX with SET's
// capacity; the knot counts written back.
void fit_into(corrtest::Set& set, const QtoGridPeaks& peaks, float closeness, float xmax, float ymax, bool& defined,
              std::int32_t& status)
{
    // The spline arrays belong to SET and are only borrowed here. The fit writes its knot counts
    // into SPLINES, so they are copied back afterwards. Without that copy, SET would keep the knot
    // counts it started with.
    QtoGridSplines splines{0.0f,
                           0.0f,
                           xmax,
                           ymax,
                           set.cap_x,
                           set.cap_y,
                           {set.xd.nx, set.xd.ny, set.xd.tx.data(), set.xd.ty.data(), set.xd.c.data()},
                           {set.yd.nx, set.yd.ny, set.yd.tx.data(), set.yd.ty.data(), set.yd.c.data()}};
    // DEFINED comes back false when the fit cannot meet CLOSENESS, as the noisy-field test shows.
    qto_qaltogrid(peaks, closeness, splines, defined, status);
    set.xd.nx = splines.x.xnumknots;
    set.xd.ny = splines.x.ynumknots;
    set.yd.nx = splines.y.xnumknots;
    set.yd.ny = splines.y.ynumknots;
}

// The known distortion: zero at the centre hole, up to 1.5 pixels.
float shift_x(float x, float y)
{
    // Vanishes on the centre column. At the edge hole (7, 0), x = 184 and the shift is 1.5 ×
    // sin(0.35π) ≈ 1.34 pixels. That is why the uncorrected worst error in the main test passes
    // its "greater than 1" check.
    return 1.5f * std::sin(3.1415926f * (x - CENTRE) / 240.0f) * std::cos(3.1415926f * (y - CENTRE) / 400.0f);
}
float shift_y(float x, float y)
{
    // Zero at the centre hole. At the top row, y = 184 gives 1.2 × sin(0.28π) ≈ 0.92, plus at most
    // about 0.23 from the X term.
    return 1.2f * std::sin(3.1415926f * (y - CENTRE) / 300.0f) + 0.3f * std::sin(3.1415926f * (x - CENTRE) / 300.0f);
}

struct Hole {
    float x, y;
};

// Hole indices count from the centre. For example, ideal(0, 0) = (100, 100) and ideal(1, 0) =
// (112, 100).
Hole ideal(int i, int j) { return {CENTRE + PITCH * static_cast<float>(i), CENTRE + PITCH * static_cast<float>(j)}; }
// The shift is evaluated at the ideal position, so this maps ideal to distorted directly, with no
// inversion.
Hole distorted(int i, int j)
{
    const Hole h = ideal(i, j);
    return {h.x + shift_x(h.x, h.y), h.y + shift_y(h.x, h.y)};
}

// Gaussian holes (integrated over each pixel by 4 x 4 samples) on a flat
// background.
std::vector<float> grid_image(float background = 10.0f)
{
    // Pixel px covers px .. px + 1 with its centre at px + 0.5, the same convention as axis() and
    // centroid(). The windows of neighbouring holes, 17 pixels wide at a 12-pixel pitch, overlap
    // and simply add.
    std::vector<float> image(N * N, background);
    for (int j = -HALF; j <= HALF; ++j)
        for (int i = -HALF; i <= HALF; ++i) {
            const Hole h = distorted(i, j);
            // The window starts from the truncated centre. Eight pixels is over five widths, so
            // the clipped tails are negligible.
            for (int py = static_cast<int>(h.y) - 8; py <= static_cast<int>(h.y) + 8; ++py)
                for (int px = static_cast<int>(h.x) - 8; px <= static_cast<int>(h.x) + 8; ++px) {
                    double sum = 0.0;
                    for (int sy = 0; sy < 4; ++sy)
                        for (int sx = 0; sx < 4; ++sx) {
                            // The 4 × 4 samples sit at offsets 0.125, 0.375, 0.625 and 0.875
                            // inside the pixel. Their mean times 1000 approximates the pixel
                            // integral of a unit-peak Gaussian.
                            const double dx = px + (sx + 0.5) / 4.0 - h.x, dy = py + (sy + 0.5) / 4.0 - h.y;
                            sum += std::exp(-(dx * dx + dy * dy) / (2.0 * SIGMA * SIGMA));
                        }
                    image[static_cast<std::size_t>(px + py * N)] += static_cast<float>(1000.0 * sum / 16.0);
                }
        }
    return image;
}

// Background-subtracted centroid within 5 pixels of (X, Y).
Hole centroid(const std::vector<float>& image, float x, float y, float background)
{
    // Sums over an 11 by 11 square around the truncated (X, Y). Subtracting the flat background
    // leaves only the hole's light, so the weighted mean of pixel centres is its sub-pixel
    // position.
    double sw = 0.0, sx = 0.0, sy = 0.0;
    for (int py = static_cast<int>(y) - 5; py <= static_cast<int>(y) + 5; ++py)
        for (int px = static_cast<int>(x) - 5; px <= static_cast<int>(x) + 5; ++px) {
            const double w = image[static_cast<std::size_t>(px + py * N)] - background;
            sw += w;
            sx += w * (px + 0.5);
            sy += w * (py + 0.5);
        }
    return {static_cast<float>(sx / sw), static_cast<float>(sy / sw)};
}

// Element i holds i + 0.5, the pixel centre, matching how grid_image and centroid place pixels.
std::vector<float> axis(int n)
{
    std::vector<float> a(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) a[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
    return a;
}

// Capacity of the peak tables. They are stored X-fastest with row stride XMAXP, so 15 by 15 grids
// fit and table(10) in the gap test is too narrow.
constexpr int XMAXP = 40, YMAXP = 40;

class GridCal : public corrtest::Fixture {
protected:
    void SetUp() override
    {
        corrtest::Fixture::SetUp();
        // Both modules keep state between calls; resetting here keeps each test independent of the
        // ones before.
        qto_gridcal_reset_for_tests();
        qto_grid_find_reset_for_tests();
    }
    std::vector<float> image = grid_image();
    std::vector<float> xaxis = axis(N), yaxis = axis(N);
    // Positions start as QTO_MISSING_PEAK, so holes the search never fills can be told from found
    // ones. Distortions start at zero.
    std::vector<float> xp = std::vector<float>(XMAXP * YMAXP, QTO_MISSING_PEAK), yp = xp,
                       xd = std::vector<float>(XMAXP * YMAXP, 0.0f), yd = xd;
    std::vector<float> coarse, fine;
    QtoGridSearch search;
    // These are the search outputs. CODE starts at -1 so a call that never sets it cannot pass as
    // 0.
    int xnum = 0, ynum = 0, found = 0, left = 0, down = 0, code = -1;

    // Takes 1-based (i, j), the convention of the grid routines. Hole (i, j) from the centre sits
    // at table column i + HALF + 1.
    float& at(std::vector<float>& a, int i, int j) { return a[static_cast<std::size_t>((i - 1) + (j - 1) * XMAXP)]; }
    // The table as the grid operations take it (of capacity XMAX by YMAXP).
    QtoGridPeaks table(int xmax = XMAXP)
    {
        // The view points at the fixture's own arrays with the current grid size. Routines that
        // change the size write it into the struct, and take() copies it back.
        return {xmax, YMAXP, xnum, ynum, xp.data(), yp.data(), xd.data(), yd.data()};
    }
    // The grid size back from TABLE.
    void take(const QtoGridPeaks& t)
    {
        xnum = t.xnum_peaks;
        ynum = t.ynum_peaks;
    }

    void make_templates()
    {
        // The coarse template uses factor 1 and the fine one factor K. For example, width 1.3
        // gives sizes 7 and 71 in the template test.
        search.n1 = qto_template_size(SIGMA, 1);
        search.n2 = qto_template_size(SIGMA, K);
        coarse.assign(static_cast<std::size_t>(search.n1 * search.n1), 0.0f);
        fine.assign(static_cast<std::size_t>(search.n2 * search.n2), 0.0f);
        // Each template is square, so its size is passed for both dimensions and for the row
        // length.
        qto_caltemplate(search.n1, search.n1, search.n1, SIGMA, 1, coarse.data(), status);
        qto_caltemplate(search.n2, search.n2, search.n2, SIGMA, K, fine.data(), status);
        search.coarse = coarse.data();
        search.fine = fine.data();
        search.k = K;
        // These are the same values, 3 and 0.3, that the menu tests type for the search.
        search.search_limit = 3;
        search.detect_ratio = 0.3f;
    }

    // The three start holes measured from rough clicks, then the search.
    void find_grid(int xstrelm = 1, int ystrelm = 1, int xendelm = N, int yendelm = N)
    {
        // Rounding imitates a rough click, and qto_findcentre refines each start hole within 5
        // pixels. The start holes are the centre hole, its right neighbour and its upper
        // neighbour. A failed ASSERT here returns from find_grid only, so callers check CODE and
        // the counts themselves.
        make_templates();
        Hole start[3] = {distorted(0, 0), distorted(1, 0), distorted(0, 1)};
        float corr = 0.0f;
        const QtoDataSet set = image_set(image, xaxis, xstrelm, ystrelm, xendelm, yendelm);
        for (Hole& h : start) {
            bool ok = false;
            h.x = std::round(h.x);
            h.y = std::round(h.y);
            qto_findcentre({N, N}, set, search, 5, h.x, h.y, ok, corr, status);
            ASSERT_TRUE(ok);
        }
        QtoGridPeaks t = table();
        // Found peaks go into the fixture's table. LEFT and DOWN count the columns and rows found
        // left of and below the start hole.
        qto_find2dgrid({N, N}, set, search, {start[0].x, start[0].y, start[1].x, start[1].y, start[2].x, start[2].y}, t,
                       corr, code, found, left, down, status);
        take(t);
    }

    void rotate()
    {
        // s1 and s2 are scratch arrays the size of the table. This must follow find_grid, since it
        // uses that call's LEFT and DOWN.
        std::vector<float> s1(xp.size()), s2(xp.size());
        QtoGridPeaks t = table();
        qto_findrotate({N, N}, image_set(image, xaxis), t, left, down, s1.data(), s2.data(), status);
    }

    // The distortion with ideal pixels of 100 microns, rotation 0 and the
    // centre hole as the ideal one.
    void distortion(float spacing = 1200.0f)
    {
        // The answers are ideal pixels of 100 × 100 microns, rotation 0, and ideal hole 8, 8, i.e.
        // the centre hole in 1-based table terms. A spacing of 1200 over the 12-pixel pitch is 100
        // microns a pixel, hence a size of 1e-4.
        float xsize = 0.0f, ysize = 0.0f;
        qtest::Answers answers("100\n100\n0\n" + std::to_string(HALF + 1) + "\n" + std::to_string(HALF + 1) + "\n");
        QtoGridPeaks t = table();
        qto_2ddistortion(t, spacing, xsize, ysize, status);
        EXPECT_FLOAT_EQ(xsize, 1.0e-4f);
    }
};

// Runs the whole chain in the order the code needs: search, rotation, distortion, spline fit, then
// spatial correction. The result is judged by where the corrected holes' centroids land.
TEST_F(GridCal, DistortedGridIsFoundFittedAndCorrectedBackOntoTheIdealGrid)
{
    qtest::TerminalCapture terminal;
    find_grid();
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(code, 0);
    // Starting at the centre, the search sees all 15 columns and rows, with 7 on each side of the
    // start hole.
    EXPECT_EQ(xnum, 2 * HALF + 1);
    EXPECT_EQ(ynum, 2 * HALF + 1);
    EXPECT_EQ(found, xnum * ynum);
    EXPECT_EQ(left, HALF);
    EXPECT_EQ(down, HALF);
    rotate();
    ASSERT_EQ(status, STATUS_GOOD);
    // Every hole where it was put (sub-pixel steps of 1/9 pixel).
    for (int j = 1; j <= ynum; ++j)
        for (int i = 1; i <= xnum; ++i) {
            const Hole h = distorted(i - HALF - 1, j - HALF - 1);
            EXPECT_NEAR(at(xp, i, j), h.x, 0.08f) << i << "," << j;
            EXPECT_NEAR(at(yp, i, j), h.y, 0.08f) << i << "," << j;
        }
    distortion();
    ASSERT_EQ(status, STATUS_GOOD);
    // The centre hole is the chosen ideal reference, so its distortion is exactly zero, not just
    // small.
    EXPECT_EQ(at(xd, HALF + 1, HALF + 1), 0.0f);
    EXPECT_EQ(at(yd, HALF + 1, HALF + 1), 0.0f);

    // Capacity 40 by 40, filled with 0. The closeness 0.05 is loose enough for this smooth field
    // to fit.
    corrtest::Set set(40, 40, 0.0f);
    bool defined = false;
    fit_into(set, table(), 0.05f, static_cast<float>(N), static_cast<float>(N), defined, status);
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_TRUE(defined);

    // The correction writes its output region into mxs .. mye, and its image and axes into the
    // memory arrays.
    std::vector<float> mdata(N * N, 0.0f), mx(N), my(N);
    int rows = 40, mxs = 0, mys = 0, mxe = 0, mye = 0;
    float overload = 1.0e30f;
    // The limits and pixel sizes match the fit range 0 .. N and the 1e-4 sizes the distortion step
    // returned.
    set.xmin = set.ymin = 0.0f;
    set.xmax = set.ymax = static_cast<float>(N);
    set.xsize = set.ysize = 1.0e-4f;
    const QtoDataSet in = corrtest::data_set(xaxis.data(), yaxis.data(), image.data(), {1, 1, N, N});
    QtoDataSet out = corrtest::data_set(mx.data(), my.data(), mdata.data(), {mxs, mys, mxe, mye});
    qto_corr_spatial(false, true, corrtest::view(set), {N, N}, in, rows, overload, out, status);
    ASSERT_EQ(status, STATUS_GOOD);
    // Only X errors are collected before correction. Hole (7, 0) alone shifts about 1.34 pixels,
    // which makes the "before" check hold.
    double worst = 0.0, worst_before = 0.0;
    for (int j = -HALF; j <= HALF; ++j)
        for (int i = -HALF; i <= HALF; ++i) {
            const Hole want = ideal(i, j);
            // Background 10 is grid_image's default, so only the hole light weighs in the
            // centroid.
            const Hole got = centroid(mdata, want.x, want.y, 10.0f);
            worst = std::max({worst, std::abs(double{got.x} - want.x), std::abs(double{got.y} - want.y)});
            const Hole before = centroid(image, want.x, want.y, 10.0f);
            worst_before = std::max({worst_before, std::abs(double{before.x} - want.x)});
        }
    EXPECT_GT(worst_before, 1.0);
    EXPECT_LT(worst, 0.1);
}

// The expected sizes are taken from the cases as given. The centre element's flat index is (n/2)(n
// + 1); for n = 7 that is 3 × 8 = 24 = 3 + 3 × 7.
TEST_F(GridCal, TemplatesAreZeroSumOfTheirSize)
{
    struct Case {
        float sigma;
        int k, n;
    };
    for (const Case& c : {Case{0.3f, 1, 3}, Case{1.3f, 1, 7}, Case{1.3f, 9, 71}, Case{2.63f, 1, 15}}) {
        EXPECT_EQ(qto_template_size(c.sigma, c.k), c.n) << c.sigma << " " << c.k;
        std::vector<float> t(static_cast<std::size_t>(c.n * c.n));
        qto_caltemplate(c.n, c.n, c.n, c.sigma, c.k, t.data(), status);
        double sum = 0.0;
        for (const float v : t) sum += v;
        EXPECT_NEAR(sum, 0.0, 1.0e-5);
        // Largest at the centre.
        EXPECT_EQ(*std::max_element(t.begin(), t.end()), t[static_cast<std::size_t>((c.n / 2) * (c.n + 1))]);
    }
    EXPECT_EQ(status, STATUS_GOOD);
}

// Holes removed from the image, and a region of interest that starts at
// the start hole's column.
TEST_F(GridCal, GapsAndLimitsOfTheSearch)
{
    // Paints a 13 by 13 square with the background value, erasing one hole while leaving its
    // neighbours 12 pixels away.
    auto remove_hole = [&](int i, int j) {
        const Hole h = distorted(i, j);
        for (int py = static_cast<int>(h.y) - 6; py <= static_cast<int>(h.y) + 6; ++py)
            for (int px = static_cast<int>(h.x) - 6; px <= static_cast<int>(h.x) + 6; ++px)
                image[static_cast<std::size_t>(px + py * N)] = 10.0f;
    };
    {
        // A hole in a quadrant is stepped over and stays missing.
        SCOPED_TRACE("quadrant gap");
        // Hole (3, 2) sits at table column 7 + 1 + 3 = 11 and row 10, and hole (-2, -4) at column
        // 6 and row 4. These are the cells checked below.
        remove_hole(3, 2);
        remove_hole(-2, -4);
        find_grid();
        ASSERT_EQ(code, 0);
        EXPECT_EQ(found, xnum * ynum - 2);
        rotate();
        EXPECT_EQ(at(xp, HALF + 4, HALF + 3), QTO_MISSING_PEAK);
        EXPECT_EQ(at(xp, HALF - 1, HALF - 3), QTO_MISSING_PEAK);
        EXPECT_NEAR(at(xp, HALF + 5, HALF + 3), distorted(4, 2).x, 0.08f);
    }
    {
        SCOPED_TRACE("cross gap");
        // The previous block changed the image and the X table, so both are rebuilt before the
        // next case.
        image = grid_image();
        std::fill(xp.begin(), xp.end(), QTO_MISSING_PEAK);
        // Hole (3, 0) is on the start hole's own row, part of the central cross the search walks
        // first. That gives code 2, and no quadrant is searched.
        remove_hole(3, 0);
        qtest::TerminalCapture terminal;
        find_grid();
        EXPECT_EQ(code, 2);
        EXPECT_EQ(status, STATUS_GOOD);
        const auto lines = terminal.lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), "ERROR: Peaks are missing from central cross"), lines.end());
        // No quadrant filled.
        EXPECT_EQ(at(xp, 2, 2), QTO_MISSING_PEAK);
    }
    {
        SCOPED_TRACE("left edge at the start column");
        image = grid_image();
        std::fill(xp.begin(), xp.end(), QTO_MISSING_PEAK);
        // The region starts at column 95. The column left of the start hole lies near 87.8,
        // outside it, so nothing is found to the left and 8 columns run from the start hole to the
        // edge.
        find_grid(static_cast<int>(CENTRE) - 5, 1, N, N);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(left, 0);
        EXPECT_EQ(xnum, HALF + 1);
        EXPECT_EQ(found, xnum * ynum);
    }
    {
        SCOPED_TRACE("table too small");
        std::fill(xp.begin(), xp.end(), QTO_MISSING_PEAK);
        make_templates();
        float corr = 1.0f;
        qtest::TerminalCapture terminal;
        const Hole a = distorted(0, 0), b = distorted(1, 0), c = distorted(0, 1);
        // A capacity of 10 columns cannot hold the 15 found, which gives code 1.
        QtoGridPeaks t = table(10);
        qto_find2dgrid({N, N}, image_set(image, xaxis), search, {a.x, a.y, b.x, b.y, c.x, c.y}, t, corr, code, found,
                       left, down, status);
        take(t);
        EXPECT_EQ(code, 1);
        EXPECT_EQ(terminal.lines().back(), "ERROR: Peak position arrays are too small");
    }
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST_F(GridCal, BadArgumentsGiveTheirCodes)
{
    make_templates();
    float x = 100.0f, y = 100.0f, corr = 0.0f;
    bool ok = false;
    struct Case {
        int xstr, xend, k, w;
        std::int32_t code;
    };
    // Each case breaks one argument: the region starts at 0, ends past N, K is 0, or the window is
    // 0. Each expects its listed status.
    for (const Case& c : {Case{0, N, K, 5, 20005}, Case{1, N + 1, K, 5, 20005}, Case{1, N, 0, 5, 20017},
                          Case{1, N, K, 0, 20017}}) {
        std::int32_t s = STATUS_GOOD;
        QtoGridSearch with_k = search;
        with_k.k = c.k;
        qto_findcentre({N, N}, image_set(image, xaxis, c.xstr, 1, c.xend, N), with_k, c.w, x, y, ok, corr, s);
        EXPECT_EQ(s, c.code);
        st_def_system(s);
    }
    std::vector<float> s1(xp.size()), s2(xp.size());
    std::int32_t s = STATUS_GOOD;
    // The distortion arrays are null because only the position arrays are used by these calls.
    QtoGridPeaks t{XMAXP, YMAXP, 5, 5, xp.data(), yp.data(), nullptr, nullptr};
    qto_findrotate({N, N}, image_set(image, xaxis), t, 5, 0, s1.data(), s2.data(), s);
    EXPECT_EQ(s, 20013);
    st_def_system(s);
    qto_findrotate({N, N}, image_set(image, xaxis), t, 0, 5, s1.data(), s2.data(), s);
    EXPECT_EQ(s, 20014);
    st_def_system(s);
    // A grid width one more than the capacity XMAXP is refused before anything is asked or
    // written.
    qto_save2dpeaks({XMAXP, YMAXP, XMAXP + 1, 5, xp.data(), yp.data(), xd.data(), yd.data()}, s);
    EXPECT_EQ(s, 110005);
    st_def_system(s);
}

// A perfect unrotated grid of 5 x 4 holes, 10 pixels apart, with hole
// (4, 3) missing.
class PerfectGrid : public GridCal {
protected:
    // Positions run 30 .. 70 in X and 40 .. 70 in Y, 10 apart. Only the X position of hole (4, 3)
    // is marked missing, and its Y stays.
    void SetUp() override
    {
        GridCal::SetUp();
        xnum = 5;
        ynum = 4;
        for (int j = 1; j <= ynum; ++j)
            for (int i = 1; i <= xnum; ++i) {
                at(xp, i, j) = 20.0f + 10.0f * static_cast<float>(i);
                at(yp, i, j) = 30.0f + 10.0f * static_cast<float>(j);
            }
        at(xp, 4, 3) = QTO_MISSING_PEAK;
    }
};

TEST_F(PerfectGrid, DistortionValuesAndMissingIdealHole)
{
    qtest::TerminalCapture terminal;
    float xsize = 0.0f, ysize = 0.0f;
    // The first ideal hole is the missing one: both asked again.
    qtest::Answers answers("\n\n\n4\n3\n2\n2\n");
    QtoGridPeaks t = table();
    qto_2ddistortion(t, 1000.0f, xsize, ysize, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_FLOAT_EQ(xsize, 1.0e-4f);
    EXPECT_FLOAT_EQ(ysize, 1.0e-4f);
    for (int j = 1; j <= ynum; ++j)
        for (int i = 1; i <= xnum; ++i) {
            // A perfect grid measured against itself gives zero distortion everywhere, including
            // around the missing hole.
            EXPECT_NEAR(at(xd, i, j), 0.0f, 1.0e-4f);
            EXPECT_NEAR(at(yd, i, j), 0.0f, 1.0e-4f);
        }
    const auto lines = terminal.lines();
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    EXPECT_NE(text.find("INFO: Average pixel size in X-direction =     100.0000 +-     0.0000 microns"),
              std::string::npos);
    EXPECT_NE(text.find("WARNING: Specified grid position is missing from data image, please\n"
                        "         specify another peakposition"),
              std::string::npos);
}

TEST_F(PerfectGrid, SenseInversionTwiceRestoresAndFailedFitLeavesNothingDefined)
{
    // xd = 0.1 i and yd = -0.2 j. The missing hole's distortions are zeroed so that negating them
    // is harmless.
    for (int j = 1; j <= ynum; ++j)
        for (int i = 1; i <= xnum; ++i) {
            at(xd, i, j) = 0.1f * static_cast<float>(i);
            at(yd, i, j) = -0.2f * static_cast<float>(j);
        }
    at(xd, 4, 3) = at(yd, 4, 3) = 0.0f;
    const auto x0 = xp, y0 = yp, xd0 = xd, yd0 = yd;
    QtoGridPeaks t = table();
    // Moves each position by its distortion and negates the distortion. For example, hole (2, 1)
    // goes from 40 to 40.2, and its X distortion from 0.2 to -0.2. Missing holes keep their
    // marker.
    qto_idealspace(t, status);
    EXPECT_FLOAT_EQ(at(xp, 2, 1), 40.0f + 0.2f);
    EXPECT_FLOAT_EQ(at(xd, 2, 1), -0.2f);
    EXPECT_EQ(at(xp, 4, 3), QTO_MISSING_PEAK);
    // A second inversion returns the positions to within rounding and the distortions exactly.
    qto_idealspace(t, status);
    for (std::size_t n = 0; n < xp.size(); ++n) {
        EXPECT_NEAR(xp[n], x0[n], 1.0e-5f);
        EXPECT_NEAR(yp[n], y0[n], 1.0e-5f);
        EXPECT_EQ(xd[n], xd0[n]);
        EXPECT_EQ(yd[n], yd0[n]);
    }

    // A noisy field that a tiny discrepancy cannot reach with few knots.
    for (int j = 1; j <= ynum; ++j)
        for (int i = 1; i <= xnum; ++i) at(xd, i, j) = ((i * 7 + j * 3) % 5) * 0.3f;
    // The set is pre-filled with -7 and DEFINED starts true. That shows a failed fit clears the
    // flag, not just leaves it alone.
    corrtest::Set set(40, 40, -7.0f);
    bool defined = true;
    qtest::TerminalCapture terminal;
    // The noisy values, (7i + 3j) mod 5 × 0.3, range over 0 .. 1.2. A closeness of 1e-5 cannot be
    // met, so a warning is printed.
    fit_into(set, table(), 1.0e-5f, 100.0f, 100.0f, defined, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_FALSE(defined);
    const auto lines = terminal.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "WARNING: Spline fit to X-distortion function failed:"),
              lines.end());
}

TEST_F(PerfectGrid, ViewDestroyAndThePeakFileRoundTrip)
{
    qtest::TerminalCapture terminal;
    {
        // Column 5 of row 1 then the default: column 1 of row 2.
        qtest::Answers answers("5\n1\n\n\n0\nNO\n");
        // The shown position is hole (1, 2): x = 20 + 10 = 30, y = 30 + 20 = 50.
        qto_view2dpeaks(table(), status);
    }
    {
        qtest::Answers answers("2\n2\nYES\n0\n");
        QtoGridPeaks t = table();
        // Destroys hole (2, 2) after the YES, and 0 ends the loop. Only its X position becomes
        // missing, so its Y of 50 stays.
        qto_destroypeaks(t, status);
    }
    {
        qtest::Answers answers("2\n2\n0\nYES\nNO\n3\nNO\n");
        qto_view2dpeaks(table(), status);
    }
    ASSERT_EQ(status, STATUS_GOOD);
    std::string text;
    for (const auto& l : terminal.lines()) text += l + "\n";
    EXPECT_NE(text.find("Y-PEAK NUMBER TO VIEW (Range: 1 to 4) [2]"), std::string::npos) << text;
    EXPECT_NE(text.find("INFO: Position/Distortion =      30.0000     50.0000      0.0000      0.0000"),
              std::string::npos);
    EXPECT_EQ(at(xp, 2, 2), QTO_MISSING_PEAK);
    EXPECT_EQ(at(yp, 2, 2), 50.0f);
    EXPECT_NE(text.find("INFO: Peak was not found"), std::string::npos);

    // A non-zero distortion makes the first record's third column visible in the file.
    at(xd, 1, 1) = 0.25f;
    const std::string file = dir.file("peaks.dat");
    {
        qtest::Answers answers(file + "\n");
        qto_save2dpeaks(table(), status);
    }
    ASSERT_EQ(status, STATUS_GOOD);
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // Two header lines plus one record per cell of the 5 × 4 grid, written even for missing holes.
    // Records run X-fastest, so hole (2, 2) is record 7, at index 2 + 6.
    ASSERT_EQ(lines.size(), 2u + 20u);
    EXPECT_EQ(lines[0], "Peaks positions and estimated distortions for a      5 times      4 grid");
    EXPECT_EQ(lines[2], "       1       1  3.0000000E+01  4.0000000E+01  2.5000000E-01  0.0000000E+00 ");
    EXPECT_EQ(lines[2 + 6], "       2       2 -1.7000000E+38  5.0000000E+01  0.0000000E+00  0.0000000E+00 ");

    // The targets are pre-filled with 1.0 so the comparison proves every cell was overwritten by
    // the file.
    std::vector<float> x2(xp.size(), 1.0f), y2 = x2, xd2 = x2, yd2 = x2;
    int rc = -1;
    QtoGridPeaks read{XMAXP, YMAXP, 0, 0, x2.data(), y2.data(), xd2.data(), yd2.data()};
    qto_in_2dpeaks(file, read, rc, status);
    const int nx = read.xnum_peaks, ny = read.ynum_peaks;
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(nx, 5);
    EXPECT_EQ(ny, 4);
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i) {
            const std::size_t n = static_cast<std::size_t>((i - 1) + (j - 1) * XMAXP);
            EXPECT_EQ(x2[n], xp[n]);
            EXPECT_EQ(y2[n], yp[n]);
            EXPECT_EQ(xd2[n], xd[n]);
        }

    // Damaged files change nothing.
    std::string whole;
    for (const auto& l : lines) whole += l + "\n";
    const std::string bad_line = "       1       1  nan  4.0E+01  0.0E+00  0.0E+00\n";
    struct Bad {
        const char* what;
        std::string text;
        std::int32_t code;
        int rc;
    };
    // Each damaged file must leave X3 untouched. The first four cases are refused with 111008. A
    // declared 99-column grid is too wide for XMAXP and gives rc 1 with good status.
    const Bad bads[] = {
        {"truncated", whole.substr(0, whole.size() - 40), 111008, -1},
        {"no title", "\n" + whole, 111008, -1},
        {"wrong index", lines[0] + "\n" + lines[1] + "\n" + lines[3] + "\n", 111008, -1},
        {"not finite", lines[0] + "\n" + lines[1] + "\n" + bad_line, 111008, -1},
        {"too big", "Peaks positions and estimated distortions for a     99 times      4 grid\n" + lines[1] + "\n",
         STATUS_GOOD, 1},
    };
    for (const Bad& b : bads) {
        SCOPED_TRACE(b.what);
        corrtest::write_file(file, b.text);
        std::vector<float> x3(xp.size(), 1.0f);
        std::int32_t s = STATUS_GOOD;
        rc = -1;
        // One array stands in for all four outputs, so any write at all would show.
        QtoGridPeaks into{XMAXP, YMAXP, 0, 0, x3.data(), x3.data(), x3.data(), x3.data()};
        qto_in_2dpeaks(file, into, rc, s);
        EXPECT_EQ(s, b.code == STATUS_GOOD ? STATUS_GOOD : b.code);
        EXPECT_EQ(rc, b.rc);
        EXPECT_EQ(x3, std::vector<float>(xp.size(), 1.0f));
    }

    // A file that cannot be written: warned, 111010, the old file kept.
    std::int32_t s = STATUS_GOOD;
    {
        // A file in a directory that does not exist cannot be opened, and the save reports 111010.
        qtest::Answers answers(dir.file("no/such/dir/peaks.dat") + "\n");
        qto_save2dpeaks(table(), s);
    }
    EXPECT_EQ(s, 111010);
}

// FIND PEAKS, LEARN HOLE PROFILE, FIT GRID PEAKS and the views through the
// calibration sub-menu, the clicks and answers replayed from a macro.
class GridCalMenu : public WidgetTest {
protected:
    // The calibration state lives on between calls to qto_calibration. It is reset in both SetUp
    // and TearDown so tests do not see each other's grids, while two runs inside one test do share
    // it.
    void SetUp() override
    {
        WidgetTest::SetUp();
        qto_calibration_reset_for_tests();
        qto_grid_find_reset_for_tests();
        qto_gridcal_reset_for_tests();
    }
    void TearDown() override
    {
        qto_calibration_reset_for_tests();
        WidgetTest::TearDown();
    }
    std::vector<float> image = grid_image(), xaxis = axis(N), yaxis = axis(N);
    std::vector<float> mdata = std::vector<float>(N * N, 0.0f), mx = axis(N), my = axis(N);

    // Builds fresh data sets each call, replays LINES as a macro for the menu's prompts and
    // clicks, and closes the macro afterwards. The final data sets are kept for checks.
    std::string run(const std::vector<std::string>& lines)
    {
        QtoDataSet cur, mem;
        cur.xnumdat = cur.ynumdat = cur.xendelm = cur.yendelm = N;
        cur.xstrelm = cur.ystrelm = 1;
        cur.defined = true;
        cur.title = "grid";
        cur.data = image.data();
        cur.xaxis = xaxis.data();
        cur.yaxis = yaxis.data();
        mem.data = mdata.data();
        mem.xaxis = mx.data();
        mem.yaxis = my.data();
        replay(lines);
        qtest::TerminalCapture terminal;
        qto_calibration(true, false, "grid.tif", N, N, cur, mem, status);
        std::int32_t ok = STATUS_GOOD;
        io_close_inmacro(ok);
        last_mem = mem;
        last_cur = cur;
        return terminal.text();
    }
    QtoDataSet last_mem, last_cur;
};

// The defaults the prompts beginning HEAD offered, in order (a long
// default goes on the prompt's next line).
std::vector<std::string> offered(const std::vector<std::string>& lines, const std::string& head)
{
    // When a default wraps, the prompt reads "ENTER COMMAND\n [". The character 13 places on,
    // after the 13 letters of "ENTER COMMAND", is that newline and is erased to rejoin it. "ENTER
    // COMMAND\n [FIT]" becomes "ENTER COMMAND [FIT]", from which "FIT" is taken up to the "]".
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    for (auto at = text.find("ENTER COMMAND\n ["); at != std::string::npos; at = text.find("ENTER COMMAND\n [", at))
        text.erase(at + 13, 1);
    std::vector<std::string> result;
    for (auto at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
        const auto end = text.find(']', at + head.size());
        result.push_back(text.substr(at + head.size(), end - at - head.size()));
    }
    return result;
}

// "1" comes before each pair of rounded coordinates. A "0" in its place, as in the escape test,
// ends the clicks without a search.
std::vector<std::string> click_at(Hole h)
{
    return {"1", std::to_string(std::round(h.x)), std::to_string(std::round(h.y))};
}

// A is taken by value, so the left operand is copied and the caller's vector is unchanged.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The third click, at hole (0, -1), lies below the start hole. That triggers the direction
// warning, then three correct clicks follow before the search answers.
TEST_F(GridCalMenu, FindFitAndViewThroughTheSubMenu)
{
    // The upper hole clicked below the start hole: warned and clicked again.
    const std::vector<std::string> lines =
        std::vector<std::string>{"FIND PEAKS"} + click_at(distorted(0, 0)) + click_at(distorted(1, 0)) +
        click_at(distorted(0, -1)) + click_at(distorted(0, 0)) + click_at(distorted(1, 0)) +
        click_at(distorted(0, 1)) +
        std::vector<std::string>{"3", "0.3", "1.5", "9", "200", "1200", "NO", "100", "100", "0", "8", "8",
                                 "DISPLAY DISTORTION", "YES", "LEARN HOLE PROFILE", "11", "5",
                                 "FIT GRID PEAKS", "0.05", "RESIDUALS OF FIT", "YES",
                                 "TRANSFER DISTORTION", "NO", "INVERSE", "INVERSE", "EXIT", "NO"};
    const std::string text = run(lines);
    ASSERT_EQ(status, STATUS_GOOD) << text;
    EXPECT_NE(text.find("WARNING: The horizontal peak search vector must point to the right and\n"
                        "         the vertical peak search vector must point upwards"),
              std::string::npos);
    EXPECT_NE(text.find("INFO: Number of peaks found =    225"), std::string::npos) << text;
    EXPECT_NE(text.find("INFO: Number of grid peaks (X/Y) =     15    15 (     225)"), std::string::npos);
    EXPECT_NE(text.find("INFO: Distortion now defined from ideal grid to distorted grid"), std::string::npos);
    const QtoCalibrationState& s = qto_calibration_state();
    EXPECT_TRUE(s.peaks_exist);
    EXPECT_TRUE(s.spatial_exist);
    EXPECT_TRUE(s.distorted_space);
    EXPECT_EQ(s.xnum_peaks, 15);
    EXPECT_EQ(s.num_peaks, 225);
    EXPECT_FLOAT_EQ(last_cur.x_pixel_size, 1.0e-4f);
    EXPECT_EQ(s.set.cor_grid_spacing, 1200.0f);
    EXPECT_EQ(s.set.x_minimum, 0.0f);
    EXPECT_EQ(s.set.x_maximum, static_cast<float>(N));
    // The Y distortion of the grid into the memory.
    EXPECT_EQ(last_mem.title, "2-D Y-Distortion");
    EXPECT_EQ(last_mem.xendelm, 15);
    EXPECT_TRUE(last_mem.defined);
    // Hole (3, -2) is table cell (11, 6), zero-based flat index HALF + 3 + (HALF - 2) × stride.
    // The memory image uses stride N and the state's table uses xmax_peaks. Both hold ideal minus
    // measured.
    const Hole h = distorted(3, -2);
    EXPECT_NEAR(mdata[static_cast<std::size_t>(HALF + 3 + (HALF - 2) * N)], ideal(3, -2).y - h.y, 0.12f);
    EXPECT_NEAR(s.x_distortions->data()[HALF + 3 + (HALF - 2) * s.xmax_peaks], ideal(3, -2).x - h.x, 0.12f);
    EXPECT_NE(text.find("INFO: Worst case fit discrepancies  in pixels (spline value - measured)"),
              std::string::npos);
}

TEST_F(GridCalMenu, EscapeAtTheClicksMakesNoSearch)
{
    const std::string text = run(std::vector<std::string>{"FIND PEAKS"} + click_at(distorted(0, 0)) +
                                 std::vector<std::string>{"0", "EXIT", "NO"});
    EXPECT_EQ(status, STATUS_GOOD) << text;
    EXPECT_FALSE(qto_calibration_state().peaks_exist);
    EXPECT_EQ(text.find("INFO: Starting peak search"), std::string::npos);
}

// FALSE PEAK with the neighbour one whole step to the right: a copy of the
// clicked hole one step to its left, background subtracted, in a square
// of half the step; an escape changes nothing.
TEST_F(GridCalMenu, FalsePeakCopiesTheHoleOneStepBeyond)
{
    // The first clicks are the hole centred on 1-based pixel 101 and its neighbour 12 pixels
    // right. The last is a point far from both. The changed square is columns 83 .. 95 and rows 95
    // .. 107, i.e. 101 - 12 ± 6 by 101 ± 6.
    const std::vector<float> old = image;
    auto value = [&](const std::vector<float>& a, int i, int j) { return a[static_cast<std::size_t>((i - 1) + (j - 1) * N)]; };
    replay({"1", "100.5", "100.5", "1", "112.5", "100.5", "1", "5.5", "5.5"});
    QtoDataSet set = image_set(image, xaxis);
    qto_falsepeak({N, N}, set, status);
    ASSERT_EQ(status, STATUS_GOOD);
    for (int j = 1; j <= N; ++j)
        for (int i = 1; i <= N; ++i) {
            const bool square = i >= 83 && i <= 95 && j >= 95 && j <= 107;
            const float want = square ? value(old, i, j) + value(old, i + 12, j) - 10.0f : value(old, i, j);
            ASSERT_NEAR(value(image, i, j), want, 1.0e-3f) << i << "," << j;
        }
    std::int32_t ok = STATUS_GOOD;
    // The first macro is closed before the second is replayed, so the "0" escape is read fresh.
    io_close_inmacro(ok);
    replay({"1", "100.5", "100.5", "0"});
    const std::vector<float> before = image;
    qto_falsepeak({N, N}, set, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(image, before);
}

TEST_F(GridCalMenu, LearnedProfileAndVignettingOfKnownHoles)
{
    // One hole found at the centre of pixel (100, 100) of a flat image with
    // a bright pixel there: the profile holds it in the middle K x K block.
    std::fill(image.begin(), image.end(), 1.0f);
    // Zero-based pixel (99, 99) is the 1-based pixel 100 the profile loop tests. xp = 99.5 is its
    // centre, and the other three table cells are missing.
    image[static_cast<std::size_t>(99 + 99 * N)] = 26.0f;
    std::vector<float> xp(4, QTO_MISSING_PEAK), yp(4, 0.0f);
    xp[0] = 99.5f;
    yp[0] = 99.5f;
    QtoDataSet mem;
    mem.data = mdata.data();
    mem.xaxis = mx.data();
    mem.yaxis = my.data();
    replay({"3", "5"});
    qto_learnprofile({N, N}, image_set(image, xaxis), {2, 2, 2, 2, xp.data(), yp.data(), nullptr, nullptr}, mem,
                     status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(mem.defined);
    EXPECT_EQ(mem.xendelm, 15);
    EXPECT_EQ(mem.title, "Average Peak Profile");
    // The centre sub-pixel 5 * 99.5 = 497.5 is sub-pixel 498 of pixel 100;
    // profile element (a, b) is sub-pixel a + 498 - 8.
    for (int b = 1; b <= 15; ++b)
        for (int a = 1; a <= 15; ++a) {
            // Sub-pixel s = a + 489 belongs to pixel (s - 1)/5 + 1. For a = 7 that gives 495/5 + 1
            // = 100, and for a = 6 it gives 99, so a = 7 .. 11 is the bright block.
            const bool bright = (a + 490 - 1) / 5 + 1 == 100 && (b + 490 - 1) / 5 + 1 == 100;
            EXPECT_EQ(mdata[static_cast<std::size_t>((a - 1) + (b - 1) * N)], bright ? 26.0f : 1.0f) << a << "," << b;
        }
    std::int32_t ok = STATUS_GOOD;
    io_close_inmacro(ok);

    // A hole 1000 pixels right of the beam centre moves 0.9107 pixels
    // towards it with 255 microns and 140 mm; the hole at the centre stays.
    std::vector<float> vx = {500.0f, 1500.0f}, vy = {500.0f, 500.0f};
    // The four answers are a pixel size of 255 microns, a distance of 140 mm, and the beam centre
    // at 500, 500, the X and Y of the first hole.
    replay({"255", "140", "500", "500"});
    QtoGridPeaks holes{2, 1, 2, 1, vx.data(), vy.data(), nullptr, nullptr};
    qto_vignetting(5000.0f, {1, 1, 1000, 1000}, holes, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(vx[0], 500.0f);
    EXPECT_NEAR(vx[1], 1500.0f - 0.9107f, 1.0e-3f);
    EXPECT_EQ(vy[1], 500.0f);
}

// A set fitted after the sense inversion is written as ideal-to-distorted
// and refused when read back; the grid table stays for the next entry.
TEST_F(GridCalMenu, InvertedSetIsWrittenButNotReadBack)
{
    // INVERSE comes before FIT GRID PEAKS, so the fitted set is in the inverted sense. It is
    // written, but reading it back is refused with a warning.
    const std::string file = dir.file("inverted.spline");
    const std::vector<std::string> lines =
        std::vector<std::string>{"FIND PEAKS"} + click_at(distorted(0, 0)) + click_at(distorted(1, 0)) +
        click_at(distorted(0, 1)) +
        std::vector<std::string>{"3", "0.3", "1.5", "9", "200", "1200", "NO", "100", "100", "0", "8", "8",
                                 "INVERSE", "FIT GRID PEAKS", "0.05", "OUTPUT SPATIAL FUNCTION", file,
                                 "INPUT SPATIAL FUNCTION", file, "EXIT", "NO"};
    const std::string text = run(lines);
    ASSERT_EQ(status, STATUS_GOOD) << text;
    std::ifstream in(file);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "DISTORTION FUNCTION FROM IDEAL TO DISTORTED GRID, MEASURED ON IDEAL");
    EXPECT_NE(text.find("WARNING: Interpolation function coefficients have not been input"), std::string::npos);
    EXPECT_FALSE(qto_calibration_state().set.distorted_space);
    // The next entry views the kept table without a new search.
    const std::string again = run({"VIEW PEAKS", "8", "8", "0", "NO", "EXIT", "NO"});
    EXPECT_NE(again.find("INFO: Position/Distortion = "), std::string::npos) << again;
}

// The whole road through the program: the grid image read, its holes
// found from typed clicks, the splines fitted, the peaks and the splines
// saved.
TEST(GridCalProgram, GridImageToSavedPeaksAndSplines)
{
    // Writes the image as free-format text, one image row per line, with X varying fastest, as the
    // 2-D ASCII reader is told 200 by 200.
    qtest::TempDir home;
    {
        const std::vector<float> image = grid_image();
        std::ofstream out(home.file("grid.txt"));
        for (int j = 0; j < N; ++j) {
            for (int i = 0; i < N; ++i) out << image[static_cast<std::size_t>(i + j * N)] << ' ';
            out << '\n';
        }
    }
    auto clicks = [](Hole h) {
        return "1\n" + std::to_string(std::round(h.x)) + "\n" + std::to_string(std::round(h.y)) + "\n";
    };
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-dim200x200"};
    options.input = "INPUT DATA\n2-D ASCII FREE FORMAT\ngrid.txt\n200\n200\n0\nCALIBRATION\nFIND PEAKS\n" +
                    clicks(distorted(0, 0)) + clicks(distorted(1, 0)) + clicks(distorted(0, 1)) +
                    "3\n0.3\n1.5\n9\n200\n1200\nNO\n100\n100\n0\n8\n8\n"
                    "FIT GRID PEAKS\n0.05\nOUTPUT SPATIAL FUNCTION\ngrid.spline\nSAVE PEAKS\npeaks.dat\n"
                    "EXIT\nNO\nEXIT\nYES\n";
    options.home = home.path();
    const qtest::RunResult r = qtest::run_qalto(options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    const auto lines = r.lines();
    EXPECT_TRUE(qtest::has_line(lines, "INFO: Number of peaks found =    225")) << r.out;
    // Four calibration prompts plus the one that follows the final EXIT each show the default
    // offered at that point.
    EXPECT_EQ(offered(lines, "Calibration sub-menu: ENTER COMMAND ["),
              (std::vector<std::string>{"FIND PEAKS", "DISPLAY DISTORTION", "OUTPUT SPATIAL FUNCTION", "EXIT",
                                        "EXIT"}));
    std::ifstream peaks(home.file("peaks.dat"));
    int count = 0;
    for (std::string l; std::getline(peaks, l);) ++count;
    // Two header lines plus one record for each of the 225 holes.
    EXPECT_EQ(count, 2 + 225);
    corrtest::Set set;
    int rc = -1;
    std::int32_t status = STATUS_GOOD;
    corrtest::read_set(set, home.file("grid.spline"), rc, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(set.spacing, 1200.0f);
    EXPECT_FLOAT_EQ(set.xsize, 1.0e-4f);
}

} // namespace
