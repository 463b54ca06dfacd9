// Chebyshev series: evaluation at known values, the least-squares fits of
// every order, the surface fit to values on lines and its evaluation over a
// region, and the input checks with their codes.
#include "ma/ma.hpp"
#include "io/io.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Returns st_position() without its trailing spaces, so tests can compare it with a plain string
// such as "Subroutine MA_POLYNOMIAL V0.3". A string of only spaces becomes empty, because
// find_last_not_of then gives npos and npos + 1 wraps to 0.
std::string position()
{
    std::string p = st_position();
    p.erase(p.find_last_not_of(' ') + 1);
    return p;
}

// The fits of ma_polynomial for N points, with its own work arrays.
struct PolyFit {
    // K is the highest order fitted, and MAXCOEF is the width and height of the square coefficient
    // array A, at least K + 1. Both are declared before the vectors because A's size is computed
    // from the member MAXCOEF in the initialiser list, and members are initialised in declaration
    // order.
    int k, maxcoef;
    // A starts at -9 so cells the fit does not write stand out. S gets one RMS for each order
    // 0..K, W1 to W3 one value per point, and W4 and W5 one value per order.
    std::vector<float> a, s, w1, w2, w3, w4, w5;
    // In-out range. With automatic range the fit sets it (0 and 10 in the cubic test); otherwise
    // the caller sets it before run, as the zero-weight test does.
    float xmin = 0.0f, xmax = 0.0f;
    // Starts at -1 so that a returned 0 shows the call wrote it.
    int ifail = -1;
    // A MAXCOEF_ of 0 picks K + 1, the smallest array that holds the order-K row. The cubic test
    // passes 6 for K = 4, which leaves a spare row and column.
    PolyFit(int n, int k_, int maxcoef_ = 0)
        : k(k_), maxcoef(maxcoef_ ? maxcoef_ : k_ + 1), a(static_cast<std::size_t>(maxcoef * maxcoef), -9.0f),
          s(k + 1), w1(n), w2(n), w3(n), w4(k + 1), w5(k + 1)
    {
    }
    void run(bool weighted, bool auto_range, const std::vector<float>& x, const std::vector<float>& y,
             const std::vector<float>& w, std::int32_t& status, int mode = 0)
    {
        const int n = static_cast<int>(x.size());
        // Passes N as both the point count and its maximum, MAXCOEF for both array dimensions, and
        // N as the work length (the checks want at least the point count, code 37 otherwise). It
        // passes K + 1 as the length of S and the order work arrays.
        ma_polynomial(weighted, auto_range, mode, n, n, x.data(), y.data(), w.data(), maxcoef, maxcoef, k, n, k + 1,
                      xmin, xmax, ifail, a.data(), s.data(), w1.data(), w2.data(), w3.data(), w4.data(),
                      w5.data(), status);
    }
    // Coefficients of the order-D fit.
    std::vector<float> order(int d) const
    {
        // Row D of the MAXCOEF-wide array holds the order-D fit in its first D + 1 cells. With
        // MAXCOEF 6, order 3 is a[18..21].
        return std::vector<float>(a.begin() + d * maxcoef, a.begin() + d * maxcoef + d + 1);
    }
};

float series(const std::vector<float>& c, float xmin, float xmax, float x)
{
    std::int32_t status = STATUS_GOOD;
    float v = 0.0f;
    // Evaluates at one X with ADD false. It passes the size as the array length and size - 1 as
    // the order, so the whole series is used. The first coefficient counts half, so {3} gives 1.5
    // everywhere.
    ma_cal_polynomial(false, xmin, xmax, static_cast<int>(c.size()), static_cast<int>(c.size()) - 1, c.data(), 1, 1,
                      &x, &v, status);
    EXPECT_EQ(status, STATUS_GOOD);
    return v;
}

} // namespace

TEST(Chebyshev, SeriesTakesKnownValuesAndHoldsItsEndValuesBeyondTheRange)
{
    // On 0..4, u = x/2 - 1; T(m)(cos t) = cos(m t).
    const float pi = 3.14159265f;
    struct Case {
        std::vector<float> c;
        float x, value;
    };
    // Traced: for {2, 0, 0, 1} at x 3, u = 0.5 and the value is 2/2 + T3(0.5) = 1 + cos(pi) = 0.
    // The fourth case is also at x = 3, u = 0.5, where T2 gives cos(2 pi / 3) = -0.5.
    const Case cases[] = {
        {{3.0f}, 1.7f, 1.5f},                        // order 0: half the only coefficient
        {{3.0f}, 99.0f, 1.5f},                       //   also far outside
        {{2.0f, 0.0f, 0.0f, 1.0f}, 3.0f, 1.0f + std::cos(3.0f * std::acos(0.5f))},
        {{0.0f, 0.0f, 1.0f}, 2.0f + 2.0f * std::cos(pi / 3.0f), std::cos(2.0f * pi / 3.0f)},
        {{4.0f, -1.0f, 0.5f, 0.25f}, 0.0f, 2.0f + 1.0f + 0.5f - 0.25f}, // u = -1: T(m) = (-1)^m
        {{4.0f, -1.0f, 0.5f, 0.25f}, 4.0f, 2.0f - 1.0f + 0.5f + 0.25f}, // u = 1
        {{4.0f, -1.0f, 0.5f, 0.25f}, -7.0f, 3.25f},                     // before the range: as at 0
        {{4.0f, -1.0f, 0.5f, 0.25f}, 12.0f, 1.75f},                     // after it: as at 4
    };
    for (const Case& c : cases) EXPECT_NEAR(series(c.c, 0.0f, 4.0f, c.x), c.value, 2e-6f) << c.x;

    // ADD adds to what is there.
    std::int32_t status = STATUS_GOOD;
    const std::vector<float> c = {2.0f, 1.0f};
    const float x[2] = {0.0f, 4.0f};
    float v[2] = {10.0f, 20.0f};
    // ADD true with two coordinates. At x 0, u = -1 and the series is 2/2 - 1 = 0, so v[0] stays
    // 10. At x 4, u = 1 and the series is 1 + 1 = 2, so v[1] becomes 22.
    ma_cal_polynomial(true, 0.0f, 4.0f, 2, 1, c.data(), 2, 2, x, v, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_FLOAT_EQ(v[0], 10.0f);
    EXPECT_FLOAT_EQ(v[1], 22.0f);
}

TEST(Chebyshev, FitRecoversAnExactCubicWithEveryLowerOrderOnTheWay)
{
    // Twenty-one points 0, 0.5, ..., 10 of an exact cubic, all of weight 1, so the automatic range
    // is 0..10.
    std::vector<float> x, y, w;
    for (int i = 0; i < 21; ++i) {
        const float t = 0.5f * i;
        x.push_back(t);
        y.push_back(1.0f + 2.0f * t - 0.6f * t * t + 0.05f * t * t * t);
        w.push_back(1.0f);
    }
    // K = 4 in a 6-wide array: one order more than the data needs, plus a spare column that
    // order() must skip.
    PolyFit fit(21, 4, 6);
    std::int32_t status = STATUS_GOOD;
    fit.run(false, true, x, y, w, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(fit.ifail, 0);
    EXPECT_EQ(fit.xmin, 0.0f);
    EXPECT_EQ(fit.xmax, 10.0f);
    // Orders 3 and 4 both reproduce the cubic, order 4 with a near-zero top term, so both RMS
    // values S[d] are near zero.
    for (int d : {3, 4}) {
        const std::vector<float> c = fit.order(d);
        for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(series(c, 0.0f, 10.0f, x[i]), y[i], 2e-4f) << d;
        EXPECT_LT(fit.s[d], 2e-4f);
    }
    // The lower orders do not fit, and their RMS shrinks with the order.
    EXPECT_GT(fit.s[0], fit.s[1]);
    EXPECT_GT(fit.s[1], fit.s[2]);
    // The quadratic cannot follow the 0.05 t³ term, so its RMS stays well above zero.
    EXPECT_GT(fit.s[2], 0.05f);
    // Order 0 is the mean, order 1 the least-squares line.
    double mean = 0.0;
    for (float v : y) mean += v;
    mean /= y.size();
    // Evaluation halves the first coefficient, so the constant fit's coefficient is twice the
    // mean.
    EXPECT_NEAR(fit.order(0)[0] / 2.0f, mean, 1e-4);

    // ma_1dchebyshev gives the same order-4 coefficients and RMS.
    std::vector<float> coeffs(7, -5.0f);
    float xmin = 0.0f, xmax = 0.0f, rms = -1.0f;
    int ifail = -1;
    // Seven is passed as the length of COEFFS and 4 as the order. RMS starts at -1, so matching
    // S[4] shows the call wrote it.
    ma_1dchebyshev(false, true, 0, 21, 21, x.data(), y.data(), w.data(), 7, 4, xmin, xmax, ifail, coeffs.data(), rms,
                   status);
    ASSERT_EQ(status, STATUS_GOOD);
    const std::vector<float> c4 = fit.order(4);
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(coeffs[i], c4[i]);
    EXPECT_EQ(coeffs[5], -5.0f); // beyond K + 1 untouched
    EXPECT_FLOAT_EQ(rms, fit.s[4]);
}

TEST(Chebyshev, ZeroWeightsDropPointsFromTheFit)
{
    // A line through the points of weight 1; the zero-weight points lie far off.
    const std::vector<float> x = {0, 1, 2, 3, 4, 5, 6};
    const std::vector<float> y = {1, 3, 100, 7, -50, 11, 13};
    const std::vector<float> w = {1, 1, 0, 1, 0, 1, 1};
    // K = 1 makes MAXCOEF 2, so order(1) is a[2..3]. Automatic range is off, so the range 0..6
    // goes on the struct before run; weighting is on, so the zero weights drop the points at x 2
    // and 4.
    PolyFit fit2(7, 1);
    fit2.xmin = 0.0f;
    fit2.xmax = 6.0f;
    std::int32_t status = STATUS_GOOD;
    fit2.run(true, false, x, y, w, status);
    ASSERT_EQ(status, STATUS_GOOD) << position();
    // At t = 2 the data holds 100, yet the fit must give 1 + 2·2 = 5, the line through the five
    // weighted points.
    for (float t : {0.0f, 2.0f, 6.0f}) EXPECT_NEAR(series(fit2.order(1), 0.0f, 6.0f, t), 1.0f + 2.0f * t, 1e-4f);
}

TEST(Chebyshev, FitChecksGiveTheirCodes)
{
    struct Case {
        const char* what;
        std::vector<float> x, w;
        int k, maxcoef, nwork, mode;
        bool weighted, auto_range;
        float xmin, xmax;
        std::int32_t status;
    };
    const std::vector<float> x3 = {0, 1, 2}, one3 = {1, 1, 1};
    // K beyond the array means order 2 needs three coefficients while MAXCOEF is 2. One point and
    // mode 1 share code 17; negative weight and decreasing x share code 21. With x {2, 1, 1} and K
    // 2 both faults are present, and the test expects 1014. Empty range is automatic range off
    // with XMIN = XMAX = 2.
    const Case cases[] = {
        {"good", x3, one3, 1, 2, 3, 0, false, true, 0, 0, STATUS_GOOD},
        {"k beyond the coefficient array", x3, one3, 2, 2, 3, 0, false, true, 0, 0, ST_MA + 5},
        {"negative k", x3, one3, -1, 2, 3, 0, false, true, 0, 0, ST_MA + 5},
        {"one point", {1}, {1}, 0, 2, 3, 0, false, true, 0, 0, ST_MA + 17},
        {"mode 1", x3, one3, 1, 2, 3, 1, false, true, 0, 0, ST_MA + 17},
        {"short work", x3, one3, 1, 2, 2, 0, false, true, 0, 0, ST_MA + 37},
        {"negative weight", x3, {1, -1, 1}, 1, 2, 3, 0, true, true, 0, 0, ST_MA + 21},
        {"all x equal", {2, 2, 2}, one3, 1, 2, 3, 0, false, true, 0, 0, ST_MA + 1014},
        {"decreasing x", {2, 1, 3}, one3, 1, 2, 3, 0, false, true, 0, 0, ST_MA + 21},
        {"decreasing and too few distinct", {2, 1, 1}, one3, 2, 3, 3, 0, false, true, 0, 0, ST_MA + 1014},
        {"empty range", x3, one3, 1, 2, 3, 0, false, false, 2, 2, ST_MA + 13},
        // A fit no point supports must fail rather than give NaN.
        {"all weights zero", x3, {0, 0, 0}, 0, 2, 3, 0, true, true, 0, 0, ST_MA + 1014},
        {"one weighted point for a line", x3, {0, 5, 0}, 1, 2, 3, 0, true, true, 0, 0, ST_MA + 1014},
    };
    for (const Case& c : cases) {
        qtest::reset_dialogue();
        const int n = static_cast<int>(c.x.size());
        // Y is all 1 and A is filled with 7, so any write on failure shows. Work arrays of 8 cover
        // every case's three points and K + 1.
        std::vector<float> y(c.x.size(), 1.0f), a(static_cast<std::size_t>(c.maxcoef * c.maxcoef), 7.0f);
        std::vector<float> s(8), w1(8), w2(8), w3(8), w4(8), w5(8);
        float xmin = c.xmin, xmax = c.xmax;
        int ifail = -1;
        std::int32_t status = STATUS_GOOD;
        ma_polynomial(c.weighted, c.auto_range, c.mode, n, n, c.x.data(), y.data(), c.w.data(), c.maxcoef, c.maxcoef,
                      c.k, c.nwork, c.k + 1, xmin, xmax, ifail, a.data(), s.data(), w1.data(), w2.data(), w3.data(),
                      w4.data(), w5.data(), status);
        EXPECT_EQ(status, c.status) << c.what;
        // Only failures are checked for the reported position and an untouched A, because the good
        // case may write A.
        if (c.status == STATUS_GOOD) continue;
        EXPECT_EQ(position(), "Subroutine MA_POLYNOMIAL V0.3") << c.what;
        EXPECT_EQ(a, std::vector<float>(a.size(), 7.0f)) << c.what;
        for (float v : a) EXPECT_FALSE(std::isnan(v));
    }
}

TEST(Chebyshev, EvaluationChecksGiveTheirCodesAndLine)
{
    const float c[3] = {1, 2, 3};
    const float x[2] = {0, 1};
    struct Case {
        float xmin, xmax;
        int maxcoefs, k, maxc, num;
        std::int32_t status;
        const char* line;
    };
    // MAXC 0 or MAXCOEFS 0 gives 1. NUM above MAXC, or NUM 0, gives 5, and only that fault prints
    // a line, with both counts right-aligned in six-wide fields. XMIN = XMAX gives 21. K of -1
    // gives 17, and so does K 3 when MAXCOEFS is 3, because that series needs four coefficients.
    const Case cases[] = {
        {0, 1, 3, 2, 0, 1, ST_MA + 1, nullptr},
        {0, 1, 0, 2, 2, 1, ST_MA + 1, nullptr},
        {0, 1, 3, 2, 2, 3, ST_MA + 5, "num_coordinates, max_coordinates =      3     2"},
        {0, 1, 3, 2, 2, 0, ST_MA + 5, "num_coordinates, max_coordinates =      0     2"},
        {1, 1, 3, 2, 2, 2, ST_MA + 21, nullptr},
        {0, 1, 3, -1, 2, 2, ST_MA + 17, nullptr},
        {0, 1, 3, 3, 2, 2, ST_MA + 17, nullptr}, // a series longer than its array
    };
    for (const Case& k : cases) {
        qtest::reset_dialogue();
        float v[2] = {5, 5};
        std::int32_t status = STATUS_GOOD;
        // The capture is made inside the loop, so it holds only this case's output; an empty
        // vector means nothing was printed.
        qtest::TerminalCapture terminal;
        ma_cal_polynomial(false, k.xmin, k.xmax, k.maxcoefs, k.k, c, k.maxc, k.num, x, v, status);
        EXPECT_EQ(status, k.status);
        EXPECT_EQ(terminal.lines(), k.line ? std::vector<std::string>{k.line} : std::vector<std::string>{});
        // v[0] keeps 5, so a refused call writes no value.
        EXPECT_EQ(v[0], 5.0f);
    }
}

namespace {

// Values of F on NLINES lines y = YLINE(r) at x = 0, 1, ..., NPX - 1.
struct Lines {
    std::vector<int> npoints;
    std::vector<float> yline, x, f, w;
    template <class F>
    Lines(const std::vector<float>& ys, int npx, F fn) : yline(ys)
    {
        // Lines are laid out one after another: NPOINTS gets NPX per line, and X, F and W are
        // appended line by line. Five lines of 9 points give 45 values.
        for (float yv : ys) {
            npoints.push_back(npx);
            for (int i = 0; i < npx; ++i) {
                x.push_back(static_cast<float>(i));
                f.push_back(fn(static_cast<float>(i), yv));
                w.push_back(1.0f);
            }
        }
    }
};

} // namespace

TEST(Chebyshev, SurfaceFitOnLinesReproducesAPolynomialSurfaceOverARegion)
{
    // The x·y² term needs order 1 in X and order 2 in Y, which are the K = 1 and L = 2 passed
    // below.
    auto fn = [](float x, float y) { return 1.0f + 0.5f * x - y + 0.1f * x * y * y; };
    const Lines d({0.0f, 1.5f, 3.0f, 4.0f, 6.0f}, 9, fn);
    constexpr int MAXX = 4, MAXY = 5;
    std::vector<float> coeffs(MAXX * MAXY, 9.0f);
    int ifail = -1;
    float xmin, ymin, xmax, ymax;
    std::int32_t status = STATUS_GOOD;
    // After ADD and 0 come MAXLINES 8 (above the 5 lines), MAXPTS 100 (above the 45 points), a 4
    // by 5 coefficient array, then K = 1 and L = 2. The ranges come back as the data's extremes: x
    // 0..8 and line positions 0..6.
    ma_2dchebyshev(false, 0, 8, 5, d.npoints.data(), d.yline.data(), 100, d.x.data(), d.f.data(), d.w.data(), MAXX,
                   MAXY, 1, 2, ifail, xmin, ymin, xmax, ymax, coeffs.data(), status);
    ASSERT_EQ(status, STATUS_GOOD) << position();
    EXPECT_EQ(ifail, 0);
    EXPECT_EQ(xmin, 0.0f);
    EXPECT_EQ(xmax, 8.0f);
    EXPECT_EQ(ymin, 0.0f);
    EXPECT_EQ(ymax, 6.0f);

    // Over a 10 by 8 image whose pixel centres are the coordinates, region
    // 2..9 by 3..7; outside the region nothing changes.
    constexpr int XM = 10, YM = 8;
    std::vector<float> xaxis(XM), yaxis(YM), data(XM * YM, -1.0f), work(5 * 2), work1(2);
    // Pixel centres run 0..7.2 across and 0..5.25 down, both inside the fitted ranges.
    for (int i = 0; i < XM; ++i) xaxis[i] = 0.8f * i;
    for (int j = 0; j < YM; ++j) yaxis[j] = 0.75f * j;
    // The region is columns 2..9 by rows 3..7, 8 by 5 pixels. WORK gets MW1 × MW2 = 10 elements
    // and WORK1 gets MW1.
    ma_cal_2dchebyshev(false, xmin, ymin, xmax, ymax, MAXX, MAXY, coeffs.data(), 1, 2, XM, YM, 2, 3, 9, 7, 2, 5,
                       xaxis.data(), yaxis.data(), data.data(), work.data(), work1.data(), status);
    ASSERT_EQ(status, STATUS_GOOD) << position();
    for (int y = 1; y <= YM; ++y)
        for (int x = 1; x <= XM; ++x) {
            // Maps 1-based (x, y) to the row-major index; for example, (2, 3) is element 21.
            const float v = data[(x - 1) + (y - 1) * XM];
            if (x >= 2 && x <= 9 && y >= 3 && y <= 7)
                EXPECT_NEAR(v, fn(xaxis[x - 1], yaxis[y - 1]), 2e-4f) << x << "," << y;
            else
                EXPECT_EQ(v, -1.0f);
        }
    // ADD adds the surface once more.
    ma_cal_2dchebyshev(true, xmin, ymin, xmax, ymax, MAXX, MAXY, coeffs.data(), 1, 2, XM, YM, 2, 3, 9, 7, 2, 5,
                       xaxis.data(), yaxis.data(), data.data(), work.data(), work1.data(), status);
    // Element 4 + 4·XM is column 5, row 5, inside the region, so it now holds the surface twice;
    // the tolerance doubles with it.
    EXPECT_NEAR(data[4 + 4 * XM], 2.0f * fn(xaxis[4], yaxis[4]), 4e-4f);
}

TEST(Chebyshev, OneLineGivesASurfaceConstantInYEqualToTheLineFit)
{
    // The function is quadratic in x and ignores y, so an order-2 fit along the one line
    // reproduces it.
    auto fn = [](float x, float) { return 3.0f - 0.2f * x + 0.03f * x * x; };
    const Lines d({2.0f}, 7, fn);
    std::vector<float> coeffs(4 * 4, 9.0f);
    int ifail;
    float xmin, ymin, xmax, ymax;
    std::int32_t status = STATUS_GOOD;
    // One line of 7 points at y = 2, with MAXLINES and NLINES 1, MAXPTS 7, a 4 by 4 array and K =
    // L = 2. The Y range collapses to 2..2.
    ma_2dchebyshev(false, 0, 1, 1, d.npoints.data(), d.yline.data(), 7, d.x.data(), d.f.data(), d.w.data(), 4, 4, 2,
                   2, ifail, xmin, ymin, xmax, ymax, coeffs.data(), status);
    ASSERT_EQ(status, STATUS_GOOD) << position();
    EXPECT_EQ(ymin, 2.0f);
    EXPECT_EQ(ymax, 2.0f);
    // Evaluated over a Y range of its own, every row is the line's fit.
    const float xaxis[3] = {0.0f, 2.5f, 6.0f};
    const float yaxis[3] = {-10.0f, 2.0f, 50.0f};
    std::vector<float> data(9), work(3 * 3), work1(3);
    // Evaluation refuses equal YMIN and YMAX (code 14 in the checks), so 0..4 is passed instead of
    // the fitted 2..2. The rows at y = -10 and 50 lie outside even that range.
    ma_cal_2dchebyshev(false, xmin, 0.0f, xmax, 4.0f, 4, 4, coeffs.data(), 2, 2, 3, 3, 1, 1, 3, 3, 3, 3, xaxis,
                       yaxis, data.data(), work.data(), work1.data(), status);
    ASSERT_EQ(status, STATUS_GOOD);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_NEAR(data[x + 3 * y], fn(xaxis[x], 0.0f), 1e-5f) << x << "," << y;
}

TEST(Chebyshev, SurfaceChecksGiveTheirCodes)
{
    // Three lines of 4 points make 12 points in all, the count MAXPTS is tested against.
    const Lines d({0.0f, 1.0f, 2.0f}, 4, [](float x, float y) { return x + y; });
    struct Case {
        int maxlines, nlines, maxpts, maxx, maxy, k, l;
        std::int32_t status;
    };
    // MAXLINES 0 gives 1, MAXY 0 gives 2, K = MAXX gives 17 and L = MAXY gives 18. MAXPTS 11 below
    // the 12 points, or MAXLINES 2 below NLINES 3, gives 5. L = 2 with three lines passes, and so
    // does K = 3 once MAXX is 4.
    const Case fits[] = {
        {0, 3, 12, 3, 3, 1, 1, ST_MA + 1},   {3, 3, 12, 3, 0, 1, 1, ST_MA + 2},
        {3, 3, 12, 3, 3, 3, 1, ST_MA + 17},  {3, 3, 12, 3, 3, 1, 3, ST_MA + 18},
        {3, 3, 11, 3, 3, 1, 1, ST_MA + 5},   {2, 3, 12, 3, 3, 1, 1, ST_MA + 5},
        {3, 3, 12, 3, 3, 1, 2, STATUS_GOOD}, {3, 3, 12, 4, 3, 3, 1, STATUS_GOOD},
    };
    for (const Case& c : fits) {
        qtest::reset_dialogue();
        // At least one element, so a zero dimension still yields a valid pointer.
        std::vector<float> coeffs(static_cast<std::size_t>(std::max(c.maxx * c.maxy, 1)));
        int ifail;
        float a, b, e, f;
        std::int32_t status = STATUS_GOOD;
        ma_2dchebyshev(false, 0, c.maxlines, c.nlines, d.npoints.data(), d.yline.data(), c.maxpts, d.x.data(),
                       d.f.data(), d.w.data(), c.maxx, c.maxy, c.k, c.l, ifail, a, b, e, f, coeffs.data(), status);
        EXPECT_EQ(status, c.status) << c.maxlines << " " << c.maxpts << " " << c.k << " " << c.l;
    }

    struct EvalCase {
        int k, l, xm, ym, xs, ys, xe, ye, mw1, mw2;
        float xmax, ymax;
        std::int32_t status;
    };
    // Image width XM 0 gives 1 and height YM 0 gives 2. The X-side faults (K = 2 with a two-wide
    // array and MW1 2; XE 4 beyond 3 columns) give 5. The Y-side faults (MW2 2 for three rows; YS
    // above YE) give 6. A range end equal to its start gives 13 for X and 14 for Y.
    const EvalCase evals[] = {
        {1, 1, 0, 3, 1, 1, 1, 1, 2, 3, 1, 1, ST_MA + 1},  {1, 1, 3, 0, 1, 1, 1, 1, 2, 3, 1, 1, ST_MA + 2},
        {2, 1, 3, 3, 1, 1, 3, 3, 2, 3, 1, 1, ST_MA + 5},  {1, 1, 3, 3, 1, 1, 3, 3, 2, 2, 1, 1, ST_MA + 6},
        {1, 1, 3, 3, 1, 1, 4, 3, 2, 3, 1, 1, ST_MA + 5},  {1, 1, 3, 3, 1, 2, 3, 1, 2, 3, 1, 1, ST_MA + 6},
        {1, 1, 3, 3, 1, 1, 3, 3, 2, 3, 0, 1, ST_MA + 13}, {1, 1, 3, 3, 1, 1, 3, 3, 2, 3, 1, 0, ST_MA + 14},
        {1, 1, 3, 3, 1, 1, 3, 3, 2, 3, 1, 1, STATUS_GOOD},
    };
    const float coeffs[4] = {1, 2, 3, 4};
    const float axis[4] = {0, 0.5f, 1, 1};
    for (const EvalCase& c : evals) {
        qtest::reset_dialogue();
        std::vector<float> data(9, 8.0f), work(12), work1(3);
        std::int32_t status = STATUS_GOOD;
        ma_cal_2dchebyshev(false, 0.0f, 0.0f, c.xmax, c.ymax, 2, 2, coeffs, c.k, c.l, c.xm, c.ym, c.xs, c.ys, c.xe,
                           c.ye, c.mw1, c.mw2, axis, axis, data.data(), work.data(), work1.data(), status);
        EXPECT_EQ(status, c.status) << c.k << " " << c.xe << " " << c.ye << " " << c.mw2;
        if (c.status != STATUS_GOOD) {
            EXPECT_EQ(data, std::vector<float>(9, 8.0f));
        }
    }
}
