// Spline surfaces: the B-spline values, evaluation over a region and at a
// point with the coefficient layout, the smoothing spline fit (its input
// checks and lines, the polynomial limit, interpolation, smoothing to a
// given s, rank deficiency, work sizes) and the scattered-point
// interpolation to an image.
#include "ma/ma.hpp"
#include "io/io.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Trims trailing blanks from the status position so it can be compared with an exact string; on an
// all-blank string find_last_not_of gives npos, npos + 1 wraps to 0 and the whole string is
// erased.
std::string position()
{
    std::string p = st_position();
    p.erase(p.find_last_not_of(' ') + 1);
    return p;
}

// Cubic knots on A..B: four at each end and the interior ones given.
std::vector<float> knots(float a, float b, const std::vector<float>& interior)
{
    // Gives a clamped cubic knot vector whose spline has size - 4 coefficients; knots(0, 8, {3})
    // is 0 0 0 0 3 8 8 8 8, nine knots and five coefficients.
    std::vector<float> t(4, a);
    t.insert(t.end(), interior.begin(), interior.end());
    t.insert(t.end(), 4, b);
    return t;
}

// Greville abscissae of cubic knots: sum of the coefficients there times the
// B-splines reproduces x.
std::vector<float> greville(const std::vector<float>& t)
{
    std::vector<float> g;
    // Each abscissa averages the three knots after knot i, one per cubic B-spline; for 0 0 0 0 3 8
    // 8 8 8 this gives 0, 1, 11/3, 19/3 and 8.
    for (std::size_t i = 0; i + 4 < t.size(); ++i) g.push_back((t[i + 1] + t[i + 2] + t[i + 3]) / 3.0f);
    return g;
}

} // namespace

// Six repeated knots at each end keep every degree up to 5 clamped, with the same interior knots
// 0.7, 1.1, 2.5 and 2.6 for every degree.
TEST(Bspline, ValuesReproduceEveryPolynomialOfTheirDegree)
{
    // (x - y)^k = sum over i of prod over j = 1..k of (t(i+j) - y) B(i)(x):
    // checked for every degree at points of every interval, two values of y.
    const std::vector<float> t = {0, 0, 0, 0, 0, 0, 0.7f, 1.1f, 2.5f, 2.6f, 4, 4, 4, 4, 4, 4};
    const int n = static_cast<int>(t.size());
    for (int k = 1; k <= 5; ++k) {
        // For k = 5 the first six knots are all in use; for k = 1 only the fifth and sixth, both
        // 0.
        const int first = 6 - k; // t(first) is the last of the repeated start knots in use
        for (float x : {0.0f, 0.3f, 0.7f, 1.0f, 2.55f, 3.2f, 3.99f}) {
            // first + k is 6 for every degree, so the scan always starts at the last zero knot;
            // every x tested is below 4, so it stops at l = 10 at most, before the end knots.
            int l = first + k; // 1-based: t(l) <= x < t(l+1)
            while (x >= t[l]) ++l;
            // Room for the k + 1 nonzero B-splines of the highest degree tested, 5.
            float h[6];
            // fpbspl fills h with the k + 1 B-splines of degree k that are nonzero on the interval
            // t(l) <= x < t(l+1).
            fpbspl(t.data(), n, k, x, l, h);
            for (float y : {-1.0f, 2.2f}) {
                double sum = 0.0;
                for (int i = 1; i <= k + 1; ++i) {
                    // As i runs over 1..k+1 this covers the B-splines l - k through l.
                    const int b = l - k - 1 + i; // 1-based index of the B-spline
                    double psi = 1.0;
                    // t[b + j - 1] is the 1-based knot t(b + j) of the identity.
                    for (int j = 1; j <= k; ++j) psi *= t[b + j - 1] - y;
                    sum += psi * h[i - 1];
                }
                // The tolerance grows as 5^k because |x - y| reaches almost 5, at x = 3.99 with y
                // = -1.
                EXPECT_NEAR(sum, std::pow(x - y, k), 2e-4 * std::pow(5.0, k)) << "k " << k << " x " << x;
            }
        }
    }
}

TEST(Bspline, SurfaceOfOnesIsOneEverywhereAlsoBeyondTheKnots)
{
    // No interior knots: eight knots each way and a 4 by 4 grid of coefficients.
    const std::vector<float> tx = knots(0, 10, {}), ty = knots(-2, 3, {});
    const std::vector<float> c(16, 1.0f);
    for (float x : {-5.0f, 0.0f, 3.3f, 10.0f, 40.0f})
        for (float y : {-9.0f, -2.0f, 0.5f, 3.0f, 7.0f}) {
            float v = 0.0f;
            std::int32_t status = STATUS_GOOD;
            // Points outside 0..10 or -2..3 must also give 1, so evaluation beyond the knots still
            // sums the end B-splines to one.
            ma_cal_nbcubspline(8, 8, tx.data(), 8, 8, ty.data(), 16, c.data(), x, y, v, status);
            ASSERT_EQ(status, STATUS_GOOD);
            EXPECT_NEAR(v, 1.0f, 1e-6f) << x << "," << y;
        }
}

namespace {

// A bicubic spline with 9 X knots and 10 Y knots (5 by 6 coefficients) of
// f(x, y) = 2x + 3y + xy, exact for a tensor product of linear functions.
struct LinearSurface {
    // Nine X knots give five coefficients and ten Y knots give six, 30 in all.
    std::vector<float> tx = knots(0, 8, {3.0f}), ty = knots(-1, 5, {1.0f, 1.5f});
    std::vector<float> c;
    LinearSurface()
    {
        // Coefficients equal to f at the Greville points reproduce f exactly, because f is linear
        // in each variable when the other is held fixed.
        const std::vector<float> gx = greville(tx), gy = greville(ty);
        for (float a : gx)
            for (float b : gy) c.push_back(2 * a + 3 * b + a * b); // (i - 1) * (ny - 4) + j
    }
    static float f(float x, float y) { return 2 * x + 3 * y + x * y; }
};

} // namespace

// Mode 0 and mode 1 must agree here; the check cases below show that mode 0 refuses decreasing
// coordinates inside the region and mode 1 does not check their order.
TEST(Bspline, RegionEvaluationFollowsTheCoefficientLayoutAndMatchesThePointEvaluation)
{
    const LinearSurface s;
    ASSERT_EQ(s.c.size(), 30u);
    constexpr int XM = 13, YM = 9;
    std::vector<float> xc(XM), yc(YM);
    // The thirteen X coordinates run from -1 to 8.6 and the nine Y coordinates from -2 to 5.2, so
    // some points lie outside the knots at each end.
    for (int i = 0; i < XM; ++i) xc[i] = -1.0f + 0.8f * i; // beyond both ends of 0..8
    for (int j = 0; j < YM; ++j) yc[j] = -2.0f + 0.9f * j; // beyond both ends of -1..5
    for (int mode : {0, 1}) {
        // Output is prefilled with -7 to show which elements the call writes; the work arrays are
        // sized by the region's end elements, 12 and 8.
        std::vector<float> out(XM * YM, -7.0f), xb(4 * 12), yb(4 * 8);
        std::vector<int> xi(12), yi(8);
        std::int32_t status = STATUS_GOOD;
        // Region 2..12 by 2..8, work arrays exactly 4 * the region's end.
        ma_cal_2dncubspline(mode, 9, 9, s.tx.data(), 10, 10, s.ty.data(), 30, s.c.data(), XM, xc.data(), YM,
                            yc.data(), 2, 2, 12, 8, 4 * 12, 4 * 8, out.data(), xb.data(), yb.data(), xi.data(),
                            yi.data(), status);
        ASSERT_EQ(status, STATUS_GOOD) << position();
        for (int y = 1; y <= YM; ++y)
            for (int x = 1; x <= XM; ++x) {
                // Output is stored with X varying fastest, XM elements to a row.
                const float v = out[(x - 1) + (y - 1) * XM];
                if (x < 2 || x > 12 || y < 2 || y > 8) {
                    EXPECT_EQ(v, -7.0f);
                    continue;
                }
                // Outside the knots the region evaluation must equal f at the nearest point of the
                // knot rectangle; for example xc = -1 is expected to give the value at x = 0.
                const float cx = std::clamp(xc[x - 1], 0.0f, 8.0f), cy = std::clamp(yc[y - 1], -1.0f, 5.0f);
                // f reaches about 71 on the rectangle, and the tolerance scales with that size.
                EXPECT_NEAR(v, LinearSurface::f(cx, cy), 2e-4f * 60) << x << "," << y;
                float p = 0.0f;
                // Point evaluation at the unclamped coordinate must give the same value as the
                // region evaluation.
                ma_cal_nbcubspline(9, 9, s.tx.data(), 10, 10, s.ty.data(), 30, s.c.data(), xc[x - 1], yc[y - 1], p,
                                   status);
                EXPECT_NEAR(v, p, 1e-4f);
            }
    }
}

TEST(Bspline, RegionEvaluationChecksGiveTheirCodesAndLines)
{
    const LinearSurface s;
    std::vector<float> xc = {0, 1, 2, 3}, yc = {0, 1, 2, 3};
    struct Case {
        const char* what;
        int mode, maxxk, nx, maxyk, ny, maxc, xm, ym, xs, ys, xe, ye, xw, yw;
        std::vector<float> xcoord;
        std::int32_t status;
        const char* line;
    };
    // Each row changes one argument of a valid call (mode 1, 9 and 10 knots, 30 coefficients, a 4
    // by 4 region with work 16) and gives the status and the single terminal line, if any, that
    // the call must produce.
    const Case cases[] = {
        {"mode 2", 2, 9, 9, 10, 10, 30, 4, 4, 1, 1, 4, 4, 16, 16, xc, ST_MA + 17, nullptr},
        {"no knots", 1, 0, 9, 10, 10, 30, 4, 4, 1, 1, 4, 4, 16, 16, xc, ST_MA + 1, nullptr},
        {"no rows", 1, 9, 9, 10, 10, 30, 4, 0, 1, 1, 4, 4, 16, 16, xc, ST_MA + 2, nullptr},
        {"7 X knots", 1, 9, 7, 10, 10, 30, 4, 4, 1, 1, 4, 4, 16, 16, xc, ST_MA + 5, "xnum_knots wrong"},
        {"X knots beyond the array", 1, 8, 9, 10, 10, 30, 4, 4, 1, 1, 4, 4, 16, 16, xc, ST_MA + 5,
         "xnum_knots wrong"},
        {"coefficients", 1, 9, 9, 10, 10, 29, 4, 4, 1, 1, 4, 4, 16, 16, xc, ST_MA + 5, "max_coefficients too small"},
        {"7 Y knots", 1, 9, 9, 10, 7, 30, 4, 4, 1, 1, 4, 4, 16, 16, xc, ST_MA + 5, nullptr},
        {"X region", 1, 9, 9, 10, 10, 30, 4, 4, 1, 1, 5, 4, 20, 16, xc, ST_MA + 5, "xstrelm, xendelm problem"},
        {"Y region", 1, 9, 9, 10, 10, 30, 4, 4, 1, 3, 4, 2, 16, 16, xc, ST_MA + 6, nullptr},
        {"X work", 1, 9, 9, 10, 10, 30, 4, 4, 1, 1, 4, 4, 15, 16, xc, ST_MA + 5, "xmax_work too small"},
        {"Y work", 1, 9, 9, 10, 10, 30, 4, 4, 1, 1, 4, 4, 16, 15, xc, ST_MA + 6, nullptr},
        {"decreasing X", 0, 9, 9, 10, 10, 30, 4, 4, 1, 1, 4, 4, 16, 16, {0, 2, 1, 3}, ST_MA + 1012, nullptr},
        {"decreasing outside the region", 0, 9, 9, 10, 10, 30, 4, 4, 1, 1, 2, 4, 16, 16, {0, 2, 1, 3},
         STATUS_GOOD, nullptr},
        {"decreasing X trusted", 1, 9, 9, 10, 10, 30, 4, 4, 1, 1, 4, 4, 16, 16, {0, 2, 1, 3}, STATUS_GOOD, nullptr},
    };
    for (const Case& c : cases) {
        // The dialogue is reset before each case so that the position compared below comes from
        // this call.
        qtest::reset_dialogue();
        // The X work arrays hold 20 and 5 so that the region case ending at element 5 is refused
        // for its region and not for its work size.
        std::vector<float> out(16, -3.0f), xb(20), yb(16);
        std::vector<int> xi(5), yi(4);
        std::int32_t status = STATUS_GOOD;
        qtest::TerminalCapture terminal;
        ma_cal_2dncubspline(c.mode, c.maxxk, c.nx, s.tx.data(), c.maxyk, c.ny, s.ty.data(), c.maxc, s.c.data(), c.xm,
                            c.xcoord.data(), c.ym, yc.data(), c.xs, c.ys, c.xe, c.ye, c.xw, c.yw, out.data(), xb.data(),
                            yb.data(), xi.data(), yi.data(), status);
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_EQ(terminal.lines(), c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{}) << c.what;
        // A refused call must leave the output untouched and set the position to the routine's
        // name.
        if (c.status != STATUS_GOOD) {
            EXPECT_EQ(out, std::vector<float>(16, -3.0f)) << c.what;
            EXPECT_EQ(position(), "Subroutine MA_CAL_2DNCUBSPLINE V0.2") << c.what;
        } else {
            // Trusted but decreasing coordinates still give the right values.
            for (int x = 1; x <= c.xe; ++x)
                EXPECT_NEAR(out[x - 1], LinearSurface::f(c.xcoord[x - 1], 0.0f), 1e-3f) << c.what;
        }
    }

    struct PointCase {
        int maxxk, nx, maxyk, ny, maxc;
        std::int32_t status;
    };
    // The point evaluation checks the same sizes: no X knots or no coefficient room gives ST_MA +
    // 1, no Y knots gives ST_MA + 2, and a short knot count, 29 coefficients or 9 Y knot slots for
    // 10 knots gives ST_MA + 5.
    const PointCase points[] = {
        {0, 9, 10, 10, 30, ST_MA + 1}, {9, 9, 10, 10, 0, ST_MA + 1}, {9, 9, 0, 10, 30, ST_MA + 2},
        {9, 7, 10, 10, 30, ST_MA + 5}, {9, 9, 10, 10, 29, ST_MA + 5}, {9, 9, 9, 10, 30, ST_MA + 5},
    };
    for (const PointCase& c : points) {
        float v = -3.0f;
        std::int32_t status = STATUS_GOOD;
        ma_cal_nbcubspline(c.maxxk, c.nx, s.tx.data(), c.maxyk, c.ny, s.ty.data(), c.maxc, s.c.data(), 1, 1, v, status);
        EXPECT_EQ(status, c.status);
        // The value is left as it was when the call is refused.
        EXPECT_EQ(v, -3.0f);
    }
}

// ---- The smoothing spline fit -----------------------------------------------------

namespace {

// M scattered points on 0..10 by 0..5 with values F (plus noise of SIGMA),
// and a call of surfit with room for NEST knots each way.
struct Scatter {
    std::vector<float> x, y, z, w;
    // A fixed seed makes the data repeatable; noise draws interleave with the coordinate draws, so
    // the same seed gives different points with noise than without.
    Scatter(int m, const std::function<float(float, float)>& f, float sigma = 0.0f, unsigned seed = 7)
    {
        std::mt19937 gen(seed);
        std::uniform_real_distribution<float> ux(0.0f, 10.0f), uy(0.0f, 5.0f);
        // The distribution needs a positive spread, so 1 is used when sigma is 0 and no noise is
        // drawn.
        std::normal_distribution<float> noise(0.0f, sigma > 0.0f ? sigma : 1.0f);
        for (int i = 0; i < m; ++i) {
            x.push_back(ux(gen));
            y.push_back(uy(gen));
            z.push_back(f(x.back(), y.back()) + (sigma > 0.0f ? noise(gen) : 0.0f));
            w.push_back(1.0f);
        }
    }
    // Empty, for grids that tests build point by point.
    Scatter() = default;
};

struct SurfitRun {
    // Bicubic by default, with 20 knots allowed each way and knot arrays of 20.
    int iopt = 0, kx = 3, ky = 3, nxest = 20, nyest = 20, nmax = 20;
    float xb = 0, xe = 10, yb = 0, ye = 5, s = 0, eps = 1e-6f;
    std::int64_t lwrk1 = -1, lwrk2 = -1, kwrk = -1; // -1: exactly what the fit needs (lwrk2: ample)
    int nx = 0, ny = 0, ier = -99;
    float fp = -1;
    std::vector<float> tx, ty, c, wrk1;

    void run(const Scatter& d)
    {
        const int m = static_cast<int>(d.x.size());
        const std::int64_t need1 = surfit_lwrk1(m, kx, ky, nxest, nyest);
        const std::int64_t l1 = lwrk1 < 0 ? need1 : lwrk1;
        // The default second work length is nxest * nyest * (4 * nxest + 2), 32800 for 20 knots
        // each way.
        const std::int64_t l2 = lwrk2 < 0 ? std::int64_t{nxest} * nyest * (4 * nxest + 2) : lwrk2;
        // With 20 knots and degree 3 each way this is m + 13 * 13, the length the kwrk check case
        // shortens by one.
        const std::int64_t kw = kwrk < 0 ? m + std::int64_t{nxest - 2 * kx - 1} * (nyest - 2 * ky - 1) : kwrk;
        // resize only extends the arrays, so knots a test placed there for iopt -1 are kept.
        tx.resize(nmax, 0.0f);
        ty.resize(nmax, 0.0f);
        // The coefficient array holds (nxest - kx - 1) * (nyest - ky - 1) values, at least one.
        c.assign(static_cast<std::size_t>(std::max((nxest - kx - 1) * (nyest - ky - 1), 1)), 0.0f);
        // With iopt 1 the fit continues from the knots and fp0 of the last call.
        if (iopt != 1) wrk1.assign(static_cast<std::size_t>(std::max<std::int64_t>(l1, 1)), 0.0f);
        // The buffers hold at least one element so data() has storage, while surfit is given the
        // requested lengths l1, l2 and kw, even when they are zero.
        std::vector<float> wrk2(static_cast<std::size_t>(std::max<std::int64_t>(l2, 1)));
        std::vector<int> iwrk(static_cast<std::size_t>(std::max<std::int64_t>(kw, 1)));
        surfit(iopt, m, d.x.data(), d.y.data(), d.z.data(), d.w.data(), xb, xe, yb, ye, kx, ky, s, nxest, nyest, nmax,
               eps, nx, tx.data(), ny, ty.data(), c.data(), fp, wrk1.data(), l1, wrk2.data(), l2, iwrk.data(), kw,
               ier);
    }
    // Evaluates the fitted spline with the knot arrays' full size nmax as their capacity and nx
    // and ny as the counts in use.
    float at(float x, float y) const
    {
        float v = 0.0f;
        std::int32_t status = STATUS_GOOD;
        ma_cal_nbcubspline(nmax, nx, tx.data(), nmax, ny, ty.data(), static_cast<int>(c.size()), c.data(), x, y, v,
                           status);
        EXPECT_EQ(status, STATUS_GOOD);
        return v;
    }
};

float bicubic(float x, float y)
{
    // Cubic in x and quadratic in y, so a bicubic spline without interior knots represents it
    // exactly.
    return 1.0f + 0.3f * x - 0.5f * y + 0.02f * x * y * y - 0.004f * x * x * x + 0.01f * x * x * y;
}
float smooth(float x, float y)
{
    // Not a polynomial, so meeting a small s needs interior knots.
    return std::sin(0.6f * x) * std::cos(0.8f * y) + 0.1f * x;
}

} // namespace

TEST(Surfit, EachInputCheckWritesItsLineAndGivesTen)
{
    struct Case {
        const char* what;
        std::function<void(SurfitRun&, Scatter&)> change;
        const char* line; // nullptr: accepted (ier not 10); "": ier 10 without a line
    };
    // The limits shown: eps must lie strictly inside 0..1; m must be at least (kx + 1) * (ky + 1)
    // = 16; nxest must be at least 8 and at most nmax; coordinates on the rectangle's edges are
    // accepted.
    const Case cases[] = {
        {"eps 0", [](SurfitRun& r, Scatter&) { r.eps = 0.0f; }, "SURFIT ERROR: eps is incorrectly defined"},
        {"eps 1", [](SurfitRun& r, Scatter&) { r.eps = 1.0f; }, "SURFIT ERROR: eps is incorrectly defined"},
        {"kx 0", [](SurfitRun& r, Scatter&) { r.kx = 0; }, "SURFIT ERROR: kx is incorrectly defined"},
        {"ky 6", [](SurfitRun& r, Scatter&) { r.ky = 6; }, "SURFIT ERROR: ky is incorrectly defined"},
        {"iopt 2", [](SurfitRun& r, Scatter&) { r.iopt = 2; }, "SURFIT ERROR: iopt is incorrectly defined"},
        {"15 points", [](SurfitRun&, Scatter& d) { d.x.resize(15); }, "SURFIT ERROR: m is too small wrt kx and ky"},
        {"16 points", [](SurfitRun&, Scatter& d) { d.x.resize(16); }, nullptr},
        {"nxest 7", [](SurfitRun& r, Scatter&) { r.nxest = 7; }, "SURFIT ERROR: nxest is out of range"},
        {"nxest above nmax", [](SurfitRun& r, Scatter&) { r.nxest = 21; }, "SURFIT ERROR: nxest is out of range"},
        {"nyest 7", [](SurfitRun& r, Scatter&) { r.nyest = 7; }, "SURFIT ERROR: nyest is out of range"},
        // The published measure leaves out the fp0 word and is refused.
        {"lwrk1 one short",
         [](SurfitRun& r, Scatter& d) { r.lwrk1 = surfit_lwrk1(static_cast<int>(d.x.size()), 3, 3, 20, 20) - 1; },
         "SURFIT ERROR: lwrk1 is too small"},
        {"kwrk one short", [](SurfitRun& r, Scatter& d) { r.kwrk = static_cast<int>(d.x.size()) + 13 * 13 - 1; },
         "SURFIT ERROR: kwrk is too small"},
        {"xb = xe", [](SurfitRun& r, Scatter&) { r.xe = 0.0f; }, "SURFIT ERROR: xb >= xe"},
        {"yb > ye", [](SurfitRun& r, Scatter&) { r.yb = 6.0f; }, "SURFIT ERROR: yb >= ye"},
        {"zero weight", [](SurfitRun&, Scatter& d) { d.w[5] = 0.0f; }, "SURFIT ERROR: Zero or negative weight"},
        {"x on both edges", [](SurfitRun&, Scatter& d) { d.x[0] = 0.0f, d.x[1] = 10.0f; }, nullptr},
        {"x just outside",
         [](SurfitRun&, Scatter& d) { d.x[3] = std::nextafter(10.0f, 11.0f); },
         "SURFIT ERROR: X-coordinate out of range"},
        {"x not a number", [](SurfitRun&, Scatter& d) { d.x[3] = NAN; }, "SURFIT ERROR: X-coordinate out of range"},
        {"y just outside", [](SurfitRun&, Scatter& d) { d.y[4] = -1e-6f; }, "SURFIT ERROR: Y-coordinate out of range"},
        {"s negative", [](SurfitRun& r, Scatter&) { r.s = -1.0f; }, "SURFIT ERROR: s negative"},
        {"nx 7 with given knots", [](SurfitRun& r, Scatter&) { r.iopt = -1, r.nx = 7, r.ny = 8; },
         "SURFIT ERROR: nx out of range"},
        {"ny above nyest", [](SurfitRun& r, Scatter&) { r.iopt = -1, r.nx = 8, r.ny = 21; },
         "SURFIT ERROR: ny out of range"},
        {"interior knots not increasing",
         [](SurfitRun& r, Scatter&) {
             // Two interior X knots at the same place must be refused with ier 10 and no terminal
             // line.
             r.iopt = -1, r.nx = 10, r.ny = 8;
             r.tx.assign(20, 0.0f);
             r.tx[4] = 5.0f, r.tx[5] = 5.0f;
         },
         ""},
        {"interior knot outside", [](SurfitRun& r, Scatter&) {
             // The only interior Y knot lies beyond ye = 5, which must also give ier 10 without a
             // line.
             r.iopt = -1, r.nx = 8, r.ny = 9;
             r.ty.assign(20, 0.0f);
             r.ty[4] = 5.5f;
         },
         ""},
    };
    for (const Case& c : cases) {
        // Every case starts from 40 exact bicubic points and a valid call with s 1 and zeroed knot
        // arrays of 20.
        Scatter d(40, bicubic);
        SurfitRun r;
        r.s = 1.0f;
        r.tx.assign(20, 0.0f);
        r.ty.assign(20, 0.0f);
        c.change(r, d);
        // Cases that shrink x shrink the other three arrays to match.
        d.y.resize(d.x.size());
        d.z.resize(d.x.size());
        d.w.resize(d.x.size());
        // Knots given with iopt -1 survive the resize in run().
        qtest::TerminalCapture terminal;
        r.run(d);
        // For accepted cases only the input checks matter: any ier other than 10 passes.
        if (c.line == nullptr) {
            EXPECT_NE(r.ier, 10) << c.what;
            EXPECT_TRUE(terminal.lines().empty()) << c.what;
        } else {
            EXPECT_EQ(r.ier, 10) << c.what;
            // An empty expected line means no terminal output at all.
            EXPECT_EQ(terminal.lines(), *c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{})
                << c.what;
        }
    }
}

TEST(Surfit, LargeSmoothingGivesTheLeastSquaresPolynomial)
{
    // With s far above any residual the fit stops at the polynomial, ier -2, with only the eight
    // boundary knots each way.
    const Scatter d(60, bicubic);
    SurfitRun r;
    r.s = 1e6f;
    r.run(d);
    EXPECT_EQ(r.ier, -2);
    EXPECT_EQ(r.nx, 8);
    EXPECT_EQ(r.ny, 8);
    // The data are exactly bicubic, so the least-squares polynomial fits them with almost no
    // residual.
    EXPECT_LT(r.fp, 1e-6f);
    EXPECT_EQ(r.wrk1[0], r.fp); // fp0 kept for a later call
    // Boundary knots at the rectangle's corners, the data's polynomial exact.
    EXPECT_EQ(r.tx[0], 0.0f);
    EXPECT_EQ(r.tx[7], 10.0f);
    // With eight knots, entries 0..3 are the start knots and 4..7 the end knots.
    EXPECT_EQ(r.ty[3], 0.0f);
    EXPECT_EQ(r.ty[4], 5.0f);
    for (float x : {0.0f, 2.5f, 9.0f})
        for (float y : {0.0f, 1.2f, 5.0f}) EXPECT_NEAR(r.at(x, y), bicubic(x, y), 2e-4f) << x << "," << y;

    // A plane through noisy data: the least-squares fit, close to the plane.
    const Scatter n(200, [](float x, float y) { return 2.0f + 0.5f * x - y; }, 0.01f);
    SurfitRun p;
    p.s = 1e9f;
    p.run(n);
    EXPECT_EQ(p.ier, -2);
    for (float x : {1.0f, 5.0f, 9.0f}) EXPECT_NEAR(p.at(x, 2.0f), 2.0f + 0.5f * x - 2.0f, 0.01f);
}

TEST(Surfit, SmoothingFactorIsMetOnNoisySmoothData)
{
    constexpr float sigma = 0.05f;
    // s = m * sigma^2 = 400 * 0.0025 = 1, the expected sum of squared noise.
    const Scatter d(400, smooth, sigma);
    SurfitRun r;
    r.s = 400 * sigma * sigma;
    r.run(d);
    EXPECT_EQ(r.ier, 0);
    // The smoothing factor must be met to within 0.1 percent.
    EXPECT_LE(std::abs(r.fp - r.s), 0.001f * r.s);
    EXPECT_GT(r.nx + r.ny, 16); // knots were added
    // Knots increase strictly between the repeated ends.
    for (int i = 4; i < r.nx - 3; ++i) EXPECT_LT(r.tx[i - 1], r.tx[i]);
    for (int i = 4; i < r.ny - 3; ++i) EXPECT_LT(r.ty[i - 1], r.ty[i]);
    double err = 0.0;
    int count = 0;
    // The centres of a 10 by 5 grid, 50 points; their root mean square error must be below the
    // noise level.
    for (float x = 0.5f; x < 10.0f; x += 1.0f)
        for (float y = 0.5f; y < 5.0f; y += 1.0f, ++count) err += std::pow(r.at(x, y) - smooth(x, y), 2);
    EXPECT_LT(std::sqrt(err / count), sigma);

    // Continued with a smaller s from these knots.
    const int nx0 = r.nx, ny0 = r.ny;
    // iopt 1 reuses the knots left in tx and ty and the fp0 kept in wrk1, which run() does not
    // reset for this option.
    r.iopt = 1;
    r.s = 0.7f * 400 * sigma * sigma;
    r.run(d);
    EXPECT_EQ(r.ier, 0);
    EXPECT_LE(std::abs(r.fp - r.s), 0.001f * r.s);
    // A smaller s cannot be met with fewer knots than the larger one needed.
    EXPECT_GE(r.nx + r.ny, nx0 + ny0);
}

TEST(Surfit, DataVaryingAlongOneAxisIsReturnedInTheCallersOrientation)
{
    // Detail only along X or only along Y: the band is narrowed by exchanging
    // the axes in one case and not in the other.
    const std::function<float(float, float)> cases[] = {
        [](float x, float) { return std::sin(1.3f * x); },
        [](float, float y) { return std::sin(2.6f * y); },
    };
    for (const auto& f : cases) {
        // 600 noiseless points from seed 11, fitted with s 0.05.
        const Scatter d(600, f, 0.0f, 11);
        SurfitRun r;
        r.s = 0.05f;
        r.run(d);
        EXPECT_EQ(r.ier, 0);
        for (float x = 0.75f; x < 9.5f; x += 0.7f)
            for (float y = 0.45f; y < 4.6f; y += 0.9f) EXPECT_NEAR(r.at(x, y), f(x, y), 0.05f) << x << "," << y;
    }
}

TEST(Surfit, TooSmallASmoothingFactorForTheKnotsAllowedGivesOne)
{
    // Noise of 1 on 400 points sums to about 400, far above s = 1, so the fit runs out of the ten
    // knots allowed each way.
    const Scatter d(400, smooth, 1.0f, 5);
    SurfitRun r;
    r.nxest = r.nyest = 10;
    r.s = 1.0f;
    r.run(d);
    EXPECT_EQ(r.ier, 1);
    EXPECT_EQ(r.nx, 10);
    EXPECT_EQ(r.ny, 10);
}

TEST(Surfit, NoSmoothingInterpolatesTheData)
{
    // A 7 by 6 grid of points: interpolation needs 11 by 10 knots.
    Scatter d;
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 6; ++j) {
            // X at 0, 10/6, ..., 10 and Y at 0..5.
            d.x.push_back(10.0f * i / 6.0f);
            d.y.push_back(1.0f * j);
            d.z.push_back(smooth(d.x.back(), d.y.back()));
            d.w.push_back(1.0f);
        }
    SurfitRun r;
    r.s = 0.0f;
    r.run(d);
    // s 0 gives interpolation, ier -1 with zero residual; each axis needs points - 4 interior
    // knots, 3 and 2, so 11 and 10 knots.
    EXPECT_EQ(r.ier, -1);
    EXPECT_EQ(r.fp, 0.0f);
    EXPECT_EQ(r.nx, 11);
    EXPECT_EQ(r.ny, 10);
    for (std::size_t i = 0; i < d.x.size(); ++i) EXPECT_NEAR(r.at(d.x[i], d.y[i]), d.z[i], 2e-4f) << i;
}

TEST(Surfit, RankDeficiencyGivesTheMinimumNormSolutionOrTheWorkLengthNeeded)
{
    // All points on one line y = 2: only the X variation is determined.
    Scatter d;
    // Points every third of a unit from 0 to 9.67 on y = 2, values quadratic in x.
    for (int i = 0; i < 30; ++i) {
        d.x.push_back(i / 3.0f);
        d.y.push_back(2.0f);
        d.z.push_back(1.0f + 0.2f * d.x.back() - 0.01f * d.x.back() * d.x.back());
        d.w.push_back(1.0f);
    }
    SurfitRun r;
    // iopt -1 with eight knots each way: no interior knots and 16 coefficients.
    r.iopt = -1;
    r.nx = 8;
    r.ny = 8;
    // With lwrk2 of 10, too short for the rank-deficient solution, ier returns the length that is
    // needed.
    r.lwrk2 = 10;
    r.run(d);
    // 16 coefficients, band 16: 16 * 16 + 16 + 16.
    EXPECT_EQ(r.ier, 288);

    SurfitRun full; // with exactly the length needed
    full.iopt = -1;
    full.nx = 8;
    full.ny = 8;
    full.lwrk2 = 288;
    full.run(d);
    EXPECT_EQ(full.ier, -4); // rank 4 of 16
    // Only the line y = 2 is determined, so the fit is checked there at every fifth point.
    for (std::size_t i = 0; i < d.x.size(); i += 5) EXPECT_NEAR(full.at(d.x[i], 2.0f), d.z[i], 1e-3f);
}

TEST(Surfit, AuxiliaryRoutinesOnSmallCases)
{
    // A rotation zeroes the pivot and keeps the length.
    float ww = 3.0f, co, si;
    // The rotation of the pair (4, 3) makes its length, 5, the new pivot.
    fpgivs(4.0f, ww, co, si);
    EXPECT_FLOAT_EQ(ww, 5.0f);
    float a = 4.0f, b = 3.0f;
    fprota(co, si, a, b);
    EXPECT_NEAR(a, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(b, 5.0f);

    // Band back substitution: [2 1 0; 0 4 1; 0 0 5] c = (4, 9, 10).
    const float band[6] = {2, 4, 5, 1, 1, 0};
    const float rhs[3] = {4, 9, 10};
    float c[3];
    fpback(band, rhs, 3, 2, c, 3);
    EXPECT_FLOAT_EQ(c[2], 2.0f);
    EXPECT_FLOAT_EQ(c[1], 1.75f);
    EXPECT_FLOAT_EQ(c[0], 1.125f);

    // Rational interpolation: f(p) = (1 - p) / (1 + p) has its root at 1.
    auto fn = [](float p) { return (1 - p) / (1 + p); };
    // The three pairs are (0, 1), (0.5, 1/3) and (3, -0.5); a function of this form is matched
    // exactly, so the estimate is the root itself.
    float p1 = 0.0f, f1 = fn(0.0f), p3 = 3.0f, f3 = fn(3.0f);
    const float p = fprati(p1, f1, 0.5f, fn(0.5f), p3, f3);
    EXPECT_NEAR(p, 1.0f, 1e-5f);
    EXPECT_EQ(p1, 0.5f); // f2 > 0 replaced the first pair
    EXPECT_EQ(p3, 3.0f);

    // Third-derivative jumps of cubic B-splines at an interior knot of unit
    // spacing: (1, -4, 6, -4, 1) / 6 (the jumps scaled by the mean spacing).
    const std::vector<float> uniform = knots(0, 9, {1, 2, 3, 4, 5, 6, 7, 8});
    std::vector<float> jumps(16 * 5, 0.0f);
    // jumps has leading dimension 16; row r holds the jumps at one interior knot and column j the
    // jump of the j-th of the five B-splines nonzero around it.
    fpdisc(uniform.data(), 16, 5, jumps.data(), 16);
    const float expected[5] = {1.0f / 6, -4.0f / 6, 1.0f, -4.0f / 6, 1.0f / 6};
    for (int j = 0; j < 5; ++j) EXPECT_NEAR(jumps[3 + 16 * j], expected[j], 1e-6f) << j; // row 4: knot 8, at 4

    // Panels: points sorted to the panel of their knot intervals, in order.
    const std::vector<float> tx = knots(0, 4, {2.0f}), ty = knots(0, 1, {});
    const float px[4] = {3.0f, 0.5f, 4.0f, 1.0f}, py[4] = {0.5f, 0.5f, 1.0f, 0.0f};
    int nummer[4], index[2];
    // index gives the 1-based first point of each panel and nummer the next point in the same
    // panel, 0 ending the chain: panel 1 holds points 2 and 4, at x 0.5 and 1, and panel 2 holds
    // points 1 and 3, at x 3 and 4.
    fporde(px, py, 4, 3, 3, tx.data(), 9, ty.data(), 8, nummer, index, 2);
    EXPECT_EQ(index[0], 2);
    EXPECT_EQ(nummer[1], 4);
    EXPECT_EQ(nummer[3], 0);
    EXPECT_EQ(index[1], 1);
    EXPECT_EQ(nummer[0], 3);
    EXPECT_EQ(nummer[2], 0);
}

// ---- Scattered points to an image ------------------------------------------------

TEST(Sinterpolate, SizesAreTheLeastTheFitAccepts)
{
    struct Case {
        int n, nest;
    };
    // For each point count, the knot room per axis the sizes must give.
    const Case cases[] = {{16, 12}, {4, 10}, {100, 18}, {10000, 108}};
    for (const Case& c : cases) {
        // The work lengths are checked against the fit's own needs; for 16 points with 12 knots,
        // lwrk2 is 8 * 8 * 34 + 33 = 2209 and kwrk is 5 * 5 + 16 = 41.
        const MaSplineSizes z = ma_sinterpolate_sizes(c.n);
        EXPECT_EQ(z.nest, c.nest) << c.n;
        EXPECT_EQ(z.lwrk1, surfit_lwrk1(c.n, 3, 3, c.nest, c.nest)) << c.n;
        const std::int64_t u = c.nest - 4;
        EXPECT_EQ(z.lwrk2, u * u * (4 * c.nest - 14) + 4 * c.nest - 15);
        EXPECT_EQ(z.kwrk, std::int64_t{c.nest - 7} * (c.nest - 7) + c.n);
    }
}

TEST(Sinterpolate, ScatteredPointsBecomeTheSmoothSurfaceOverTheRegion)
{
    const Scatter d(300, smooth, 0.0f, 3);
    constexpr int XM = 24, YM = 14;
    // Weights start at 0 and must come back as 1.
    std::vector<float> xc(XM), yc(YM), out(XM * YM, -9.0f), w(300, 0.0f);
    // X runs to 10.35 and Y to 4.94, so some columns lie beyond the data's rectangle.
    for (int i = 0; i < XM; ++i) xc[i] = 0.45f * i;
    for (int j = 0; j < YM; ++j) yc[j] = 0.38f * j;
    int retstat = -1;
    float fp = -1.0f;
    std::int32_t status = STATUS_GOOD;
    // Region 2..22 by 2..13 of a 24 by 14 image, with sigma 0.01.
    ma_sinterpolate(0, false, 0.01f, 300, 300, d.x.data(), d.y.data(), d.z.data(), XM, YM, 2, 2, 22, 13, xc.data(),
                    yc.data(), w.data(), retstat, fp, out.data(), status);
    ASSERT_EQ(status, STATUS_GOOD) << position();
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(w, std::vector<float>(300, 1.0f));
    // The residual must meet s = n * sigma^2 = 0.03 to within 0.1 percent.
    EXPECT_NEAR(fp, 300 * 0.01f * 0.01f, 0.001f * 300 * 0.01f * 0.01f);
    for (int y = 1; y <= YM; ++y)
        for (int x = 1; x <= XM; ++x) {
            const float v = out[(x - 1) + (y - 1) * XM];
            if (x < 2 || x > 22 || y < 2 || y > 13) {
                EXPECT_EQ(v, -9.0f);
            } else if (xc[x - 1] > 0.5f && xc[x - 1] < 9.5f && yc[y - 1] > 0.3f && yc[y - 1] < 4.7f) {
                EXPECT_NEAR(v, smooth(xc[x - 1], yc[y - 1]), 0.05f) << x << "," << y;
            }
        }
}

TEST(Sinterpolate, AFailedFitIsWarnedAndLeavesTheOutput)
{
    struct Case {
        int n;
        float noise, sigma;
        std::vector<std::string> lines;
    };
    // Ten points are below the 16 that surfit needs, so its own line comes before the warning; 400
    // noisy points with sigma 1e-3 give ier 4.
    const Case cases[] = {
        {10, 0.0f, 0.1f,
         {"SURFIT ERROR: m is too small wrt kx and ky",
          "WARNING: Problem fitting coordinates: SURFIT Error status =     10"}},
        // Noise of 1 taken for noise of 0.001: more coefficients than points.
        {400, 1.0f, 1e-3f, {"WARNING: Problem fitting coordinates: SURFIT Error status =      4"}},
    };
    for (const Case& c : cases) {
        const Scatter d(c.n, smooth, c.noise, 9);
        // Region 1..2 by 1..2 covers the whole 2 by 2 output.
        std::vector<float> xc = {0, 1}, yc = {0, 1}, out(4, -9.0f), w(c.n);
        int retstat = -1;
        float fp;
        std::int32_t status = STATUS_GOOD;
        qtest::TerminalCapture terminal;
        ma_sinterpolate(0, false, c.sigma, c.n, c.n, d.x.data(), d.y.data(), d.z.data(), 2, 2, 1, 1, 2, 2, xc.data(),
                        yc.data(), w.data(), retstat, fp, out.data(), status);
        // A failed fit is reported through retstat and the warning, while status stays good and
        // the output is untouched.
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(retstat, 1);
        EXPECT_EQ(out, std::vector<float>(4, -9.0f));
        EXPECT_EQ(terminal.lines(), c.lines);
    }
}

TEST(Sinterpolate, ChecksGiveTheirCodes)
{
    const Scatter d(20, smooth);
    struct Case {
        int mode, maxpts, xm, ym, xs, ys, xe, ye;
        std::int32_t status;
    };
    // No points or no X elements gives ST_MA + 1, no Y elements ST_MA + 2, an X region end past
    // the array ST_MA + 5, a Y region ending before it starts ST_MA + 6, and mode 1 ST_MA + 17.
    const Case cases[] = {
        {0, 0, 2, 2, 1, 1, 2, 2, ST_MA + 1},  {0, 20, 0, 2, 1, 1, 1, 1, ST_MA + 1},
        {0, 20, 2, 0, 1, 1, 1, 1, ST_MA + 2}, {0, 20, 2, 2, 1, 1, 3, 2, ST_MA + 5},
        {0, 20, 2, 2, 1, 2, 2, 1, ST_MA + 6}, {1, 20, 2, 2, 1, 1, 2, 2, ST_MA + 17},
    };
    for (const Case& c : cases) {
        qtest::reset_dialogue();
        std::vector<float> xc = {0, 1}, yc = {0, 1}, out(4, -9.0f), w(20, 5.0f);
        int retstat = -1;
        float fp;
        std::int32_t status = STATUS_GOOD;
        ma_sinterpolate(c.mode, false, 0.1f, c.maxpts, 20, d.x.data(), d.y.data(), d.z.data(), c.xm, c.ym, c.xs, c.ys,
                        c.xe, c.ye, xc.data(), yc.data(), w.data(), retstat, fp, out.data(), status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(position(), "Subroutine MA_SINTERPOLATE V0.4");
        // A refused call leaves the weights at their input value of 5.
        EXPECT_EQ(w, std::vector<float>(20, 5.0f));
    }
}

