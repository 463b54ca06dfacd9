// Model profiles and random deviates: table and exact modes, cut-offs,
// Voigt height and shape, the complex error function against independent
// values, the 2-D profiles against their formulas over whole images (no
// pixel missed by the visiting boxes), and reproducible random sequences
// with their moments.
#include "ma/ma.hpp"
#include "io/io.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// st_position returns a blank-padded name, so the trailing blanks are trimmed before exact
// comparisons. An all-blank name becomes empty, because npos + 1 wraps to 0.
std::string position()
{
    std::string p = st_position();
    p.erase(p.find_last_not_of(' ') + 1);
    return p;
}

// The unit Gaussian with a peak of 1 is the reference for every expected profile value below.
double g(double x) { return std::exp(-x * x / 2.0); }

// ---- Shapes ----------------------------------------------------------------------------

TEST(Profiles, GaussianModes)
{
    ma_profiles_reset_for_tests();
    std::int32_t status = STATUS_GOOD;
    EXPECT_FLOAT_EQ(ma_gaussian(0.0f, 0, status), 1.0f);
    // Mode 1 at 0.01 gives the mean of g(0) and g(0.02), which is linear interpolation halfway
    // between neighbouring table entries 0.02 apart.
    EXPECT_FLOAT_EQ(ma_gaussian(0.01f, 1, status), 0.5f * (1.0f + static_cast<float>(g(0.02))));
    // Mode 0 takes the nearest entry. 1.009 is 0.009 from 1.0 and 0.011 from 1.02, so the result
    // is exactly g(1.0).
    EXPECT_FLOAT_EQ(ma_gaussian(1.009f, 0, status), static_cast<float>(g(1.0)));    // nearest entry
    EXPECT_NEAR(ma_gaussian(1.2345f, 1, status), g(1.2345), 2e-5);                // interpolated
    EXPECT_FLOAT_EQ(ma_gaussian(1.2345f, 9, status), static_cast<float>(g(1.2345))); // exact
    EXPECT_FLOAT_EQ(ma_gaussian(1.2345f, 2, status), static_cast<float>(g(1.2345)));
    EXPECT_GT(ma_gaussian(4.99f, 1, status), 0.0f);
    // The table modes return exactly zero from 5 on, while mode 9 still evaluates g(6) exactly.
    EXPECT_EQ(ma_gaussian(5.0f, 0, status), 0.0f);
    EXPECT_EQ(ma_gaussian(5.0f, 1, status), 0.0f);
    EXPECT_FLOAT_EQ(ma_gaussian(6.0f, 9, status), static_cast<float>(g(6.0)));
    EXPECT_EQ(status, STATUS_GOOD);

    struct Bad {
        float x;
        int mode, code;
    };
    // Mode 3 with x = -1 gives code 21, not 17, so the negative-argument check comes before the
    // mode check.
    for (const auto& b : {Bad{-0.1f, 0, 21}, Bad{1.0f, 3, 17}, Bad{-1.0f, 3, 21}}) {
        st_def_system(status);
        EXPECT_EQ(ma_gaussian(b.x, b.mode, status), -1.0f);
        EXPECT_EQ(status, ST_MA + b.code);
        EXPECT_EQ(position(), "Function Ma_gaussian V0.2");
    }
    // status still holds the code from the last refused case, so the call returns -1 without
    // evaluating anything.
    EXPECT_EQ(ma_gaussian(1.0f, 0, status), -1.0f); // bad status on entry
}

TEST(Profiles, ComplexErrorFunction)
{
    std::int32_t status = STATUS_GOOD;
    double re = 0.0, im = 0.0;
    // ma_werf returns the real and imaginary parts of the complex error function w(x + iy). On the
    // real axis its real part is exp(-x^2), as the loop checks.
    ma_werf(0.0, 0.0, re, im, status);
    EXPECT_DOUBLE_EQ(re, 1.0);
    EXPECT_DOUBLE_EQ(im, 0.0);
    for (const double x : {0.3, 1.0, 2.5, 6.0}) {
        ma_werf(x, 0.0, re, im, status);
        EXPECT_DOUBLE_EQ(re, std::exp(-x * x));
    }
    // On the imaginary axis w(iy) = exp(y^2) erfc(y).
    for (const double y : {0.05, 0.5, 1.0, 3.0, 4.5, 10.0}) {
        ma_werf(0.0, y, re, im, status);
        EXPECT_NEAR(re, std::exp(y * y) * std::erfc(y), 1e-6 * re) << y;
        EXPECT_NEAR(im, 0.0, 1e-12);
    }
    // Elsewhere against the integral (y / pi) int exp(-t^2) / ((x - t)^2 + y^2) dt
    // and its imaginary companion, by a fine midpoint sum.
    struct Point {
        double x, y;
    };
    for (const auto& p : {Point{0.7, 0.4}, Point{-1.9, 1.3}, Point{3.0, 0.8}, Point{5.5, 2.0}, Point{1.0, 5.0}}) {
        double sre = 0.0, sim = 0.0;
        const double h = 1e-4;
        // A midpoint sum with step 1e-4 over [-9, 9]. exp(-81) makes the tails beyond that range
        // negligible at the 2e-6 tolerance.
        for (double t = -9.0 + h / 2; t < 9.0; t += h) {
            const double e = std::exp(-t * t), d = (p.x - t) * (p.x - t) + p.y * p.y;
            sre += e * p.y / d * h;
            sim += e * (p.x - t) / d * h;
        }
        sre /= M_PI;
        sim /= M_PI;
        ma_werf(p.x, p.y, re, im, status);
        EXPECT_NEAR(re, sre, 2e-6) << p.x << "," << p.y;
        EXPECT_NEAR(im, sim, 2e-6) << p.x << "," << p.y;
    }
}

// ---- 1-D profiles ----------------------------------------------------------------------

std::vector<float> added(int n, const std::function<void(float*, std::int32_t&)>& add, float start = 0.0f)
{
    // Starts n values at start, lets add write into them, and expects add to leave status good.
    std::vector<float> m(n, start);
    std::int32_t status = STATUS_GOOD;
    add(m.data(), status);
    EXPECT_EQ(status, STATUS_GOOD);
    return m;
}

TEST(Profiles, OneDimensionalShapesAndCutoffs)
{
    ma_profiles_reset_for_tests();
    const int n = 200;
    // Gaussian: exact within the cut-off (MODE 9), nothing outside it, and
    // the area of amplitude * sigma * sqrt(2 pi).
    auto gm = added(n, [](float* m, std::int32_t& s) { ma_1dgaussian(200, 1, 200, 3.0f, 100.3f, 7.0f, 4.0f, 9, m, s); },
                    1.0f);
    // The area sums only what was added, which is why the start value 1 is subtracted from every
    // element.
    double area = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double x = i - 0.5, d = std::fabs(x - 100.3) / 7.0;
        // The visited elements run from int(100.3 - 28) = 72 to int(100.3 + 28) + 1 = 129. Element
        // 72 has its centre at 71.5, which is 4.11 sigma away, yet it still gets the exact value.
        // The range is set in whole elements, not by each element's distance.
        const double expected = i >= 72 && i <= 129 ? 3.0 * g(d) : 0.0; // int(100.3 -+ 28) (+ 1)
        EXPECT_NEAR(gm[i - 1] - 1.0f, expected, 1e-5) << i;
        area += gm[i - 1] - 1.0;
    }
    // The expected area is 3 * 7 * sqrt(2 pi), about 52.64. The tails beyond 4 sigma fall well
    // inside the 0.01 tolerance.
    EXPECT_NEAR(area, 3.0 * 7.0 * std::sqrt(2.0 * M_PI), 0.01);
    // Table modes with cut-off 5 are exactly 0 from 5 sigmas on.
    for (const int mode : {0, 1}) {
        // The requested cut-off is 8, but table modes still give zero from 5 sigma on.
        // Nearest-entry mode 0 is allowed 0.03, while interpolating mode 1 is allowed 2e-4.
        auto t = added(n, [mode](float* m, std::int32_t& s) {
            ma_1dgaussian(200, 1, 200, 1.0f, 50.0f, 2.0f, 8.0f, mode, m, s);
        });
        for (int i = 1; i <= n; ++i) {
            const double d = std::fabs(i - 0.5 - 50.0) / 2.0;
            if (d >= 5.0)
                EXPECT_EQ(t[i - 1], 0.0f) << i;
            else
                EXPECT_NEAR(t[i - 1], g(d), mode == 0 ? 0.03 : 2e-4) << i;
        }
    }
    // Only STRELM..ENDELM are touched.
    auto part = added(n, [](float* m, std::int32_t& s) {
        // Centre 100 and cut-off 5 sigma reach well past 95..98. The check shows that only those
        // four elements change and everything else stays 0.
        ma_1dgaussian(200, 95, 98, 1.0f, 100.0f, 5.0f, 5.0f, 9, m, s);
    });
    for (int i = 1; i <= n; ++i) EXPECT_EQ(part[i - 1] != 0.0f, i >= 95 && i <= 98) << i;

    // Lorentzian: MODE 9 everywhere, table modes stop at 15 HWHM.
    auto l9 = added(n, [](float* m, std::int32_t& s) { ma_1dlorentzian(200, 1, 200, 2.0f, 60.5f, 2.0f, 9, m, s); });
    // The width is the half width at half maximum, so the value at d = 1 is half the amplitude.
    // Mode 9 stays positive across the whole array.
    auto l0 = added(n, [](float* m, std::int32_t& s) { ma_1dlorentzian(200, 1, 200, 2.0f, 60.5f, 2.0f, 0, m, s); });
    auto l1 = added(n, [](float* m, std::int32_t& s) { ma_1dlorentzian(200, 1, 200, 2.0f, 60.5f, 2.0f, 1, m, s); });
    for (int i = 1; i <= n; ++i) {
        const double d = (i - 0.5 - 60.5) / 2.0;
        EXPECT_NEAR(l9[i - 1], 2.0 / (1.0 + d * d), 1e-6) << i;
        EXPECT_GT(l9[i - 1], 0.0f);
        if (std::fabs(d) >= 15.0) {
            EXPECT_EQ(l0[i - 1], 0.0f) << i;
            EXPECT_EQ(l1[i - 1], 0.0f) << i;
        } else {
            EXPECT_NEAR(l1[i - 1], 2.0 / (1.0 + d * d), 1e-4) << i;
            EXPECT_NEAR(l0[i - 1], 2.0 / (1.0 + d * d), 0.02) << i;
        }
    }

    // Exponential decay and cosine.
    auto e = added(8, [](float* m, std::int32_t& s) { ma_1dexpdecay(8, 1, 8, 4.0f, 2.5f, 2.0f, 0, m, s); });
    // For the cosine, position 0.5 and width 4 give period 4 with a crest at x = 0.5. Element i
    // has x = i - 0.5, which is why the phase is i - 1.
    auto c = added(8, [](float* m, std::int32_t& s) { ma_1dsinusoidal(8, 1, 8, 2.0f, 0.5f, 4.0f, 0, m, s); });
    for (int i = 1; i <= 8; ++i) {
        // For the decay, the width is a half-life: the value halves every 2 units from amplitude 4
        // at x = 2.5.
        EXPECT_NEAR(e[i - 1], 4.0 * std::pow(0.5, (i - 0.5 - 2.5) / 2.0), 1e-5) << i;
        EXPECT_NEAR(c[i - 1], 2.0 * std::cos(2.0 * M_PI * (i - 1) / 4.0), 1e-5) << i;
    }
}

TEST(Profiles, VoigtHeightShapeAndLimits)
{
    ma_profiles_reset_for_tests();
    const int n = 101;
    auto v = added(n, [](float* m, std::int32_t& s) { ma_1dvoigtian(101, 1, 101, 5.0f, 50.5f, 3.0f, 2.0f, 0, m, s); });
    // The profile is scaled to its peak. Element 51 has x = 50.5, exactly the centre, so it holds
    // the amplitude 5.
    EXPECT_NEAR(v[50], 5.0f, 1e-5); // element 51 sits on the centre
    // The shape against a direct convolution of the Gaussian and the
    // Lorentzian, scaled to the same height.
    auto voigt = [](double x) {
        double sum = 0.0;
        for (double t = -40.0; t <= 40.0; t += 0.001)
            sum += g(t / 3.0) * (2.0 * 2.0) / ((x - t) * (x - t) + 2.0 * 2.0) * 0.001;
        return sum;
    };
    const double top = voigt(0.0);
    for (const int i : {1, 30, 45, 51, 55, 70, 101})
        EXPECT_NEAR(v[i - 1], 5.0 * voigt(i - 0.5 - 50.5) / top, 2e-3) << i;

    // One width zero: the other profile alone in MODE 1.
    auto gv = added(n, [](float* m, std::int32_t& s) { ma_1dvoigtian(101, 1, 101, 2.0f, 40.0f, 4.0f, 0.0f, 0, m, s); });
    auto gg = added(n, [](float* m, std::int32_t& s) { ma_1dgaussian(101, 1, 101, 2.0f, 40.0f, 4.0f, 5.0f, 1, m, s); });
    // The vectors are compared element by element for exact equality, not within a tolerance.
    EXPECT_EQ(gv, gg);
    auto lv = added(n, [](float* m, std::int32_t& s) { ma_1dvoigtian(101, 1, 101, 2.0f, 40.0f, 0.0f, 1.5f, 0, m, s); });
    auto ll = added(n, [](float* m, std::int32_t& s) { ma_1dlorentzian(101, 1, 101, 2.0f, 40.0f, 1.5f, 1, m, s); });
    EXPECT_EQ(lv, ll);

    std::int32_t status = STATUS_GOOD;
    st_def_system(status);
    std::vector<float> m(n, 0.0f);
    // With both widths zero the call is refused with code 21, reported under MA_1DLORENTZIAN's
    // position, and the array stays untouched.
    ma_1dvoigtian(101, 1, 101, 2.0f, 40.0f, 0.0f, 0.0f, 0, m.data(), status);
    EXPECT_EQ(status, ST_MA + 21);
    EXPECT_EQ(position(), "Subroutine MA_1DLORENTZIAN V0.1");
    EXPECT_EQ(m, std::vector<float>(n, 0.0f));
}

TEST(Profiles, OneDimensionalChecks)
{
    struct Case {
        const char* name;
        int maxdat, strelm, endelm;
        float width;
        int mode, code;
    };
    // maxdat 0 gives code 1. strelm above endelm, endelm above maxdat, or strelm 0 gives 5. A
    // width of zero or less gives 21, and a bad mode gives 17. Mode 2, which ma_gaussian accepts,
    // is refused here.
    const Case cases[] = {
        {"MA_1DGAUSSIAN", 0, 1, 1, 1, 0, 1},    {"MA_1DGAUSSIAN", 10, 5, 4, 1, 0, 5},
        {"MA_1DGAUSSIAN", 10, 1, 11, 1, 0, 5},  {"MA_1DGAUSSIAN", 10, 0, 5, 1, 0, 5},
        {"MA_1DGAUSSIAN", 10, 1, 10, 0, 0, 21}, {"MA_1DGAUSSIAN", 10, 1, 10, 1, 2, 17},
        {"MA_1DLORENTZIAN", 10, 1, 10, -1, 0, 21}, {"MA_1DLORENTZIAN", 10, 1, 10, 1, 5, 17},
        {"MA_1DEXPDECAY", 10, 1, 10, 0, 0, 21}, {"MA_1DSINUSOIDAL", 10, 1, 10, -2, 0, 21},
        {"MA_1DVOIGTIAN", 10, 1, 10, -1, 0, 21}, {"MA_1DVOIGTIAN", 10, 3, 2, 1, 0, 5},
    };
    for (const auto& c : cases) {
        std::vector<float> m(10, 0.0f);
        std::int32_t status = STATUS_GOOD;
        st_def_system(status);
        // Every call uses amplitude 1 and position 5. The Gaussian has cut-off 3 and the Voigt a
        // second width of 1, so only the tabulated parameter can cause the refusal.
        const std::string name = c.name;
        if (name == "MA_1DGAUSSIAN")
            ma_1dgaussian(c.maxdat, c.strelm, c.endelm, 1, 5, c.width, 3, c.mode, m.data(), status);
        else if (name == "MA_1DLORENTZIAN")
            ma_1dlorentzian(c.maxdat, c.strelm, c.endelm, 1, 5, c.width, c.mode, m.data(), status);
        else if (name == "MA_1DEXPDECAY")
            ma_1dexpdecay(c.maxdat, c.strelm, c.endelm, 1, 5, c.width, c.mode, m.data(), status);
        else if (name == "MA_1DSINUSOIDAL")
            ma_1dsinusoidal(c.maxdat, c.strelm, c.endelm, 1, 5, c.width, c.mode, m.data(), status);
        else
            ma_1dvoigtian(c.maxdat, c.strelm, c.endelm, 1, 5, c.width, 1, c.mode, m.data(), status);
        EXPECT_EQ(status, ST_MA + c.code) << name << " " << c.strelm << ".." << c.endelm;
        EXPECT_EQ(position(), "Subroutine " + name + " V0.1");
        // A refused call must not touch the array.
        EXPECT_EQ(m, std::vector<float>(10, 0.0f));
    }
}

// ---- 2-D profiles ----------------------------------------------------------------------

struct Image {
    // The image is stored with x varying fastest. Both axes hold pixel centres 0.5, 1.5 and so on,
    // and at() takes 1-based pixel indices.
    int xmax, ymax;
    std::vector<float> v, xaxis, yaxis;
    Image(int xm, int ym) : xmax(xm), ymax(ym), v(static_cast<std::size_t>(xm) * ym, 0.0f), xaxis(xm), yaxis(ym)
    {
        for (int i = 0; i < xm; ++i) xaxis[i] = 0.5f + i;
        for (int i = 0; i < ym; ++i) yaxis[i] = 0.5f + i;
    }
    float at(int x, int y) const { return v[static_cast<std::size_t>(x - 1 + (y - 1) * xmax)]; }
};

TEST(Profiles, RotatedGaussianInPixelAndDataCoordinates)
{
    ma_profiles_reset_for_tests();
    struct Case {
        float xc, yc, s1, s2, angle, cutoff;
        int xs, ys, xe, ye;
    };
    const Case cases[] = {
        {20.3f, 15.7f, 4.0f, 2.0f, 0.6f, 3.0f, 1, 1, 40, 30},
        {20.3f, 15.7f, 1.5f, 5.0f, -1.2f, 2.5f, 1, 1, 40, 30},
        {2.0f, 28.0f, 3.0f, 3.0f, 0.0f, 4.0f, 1, 1, 40, 30},   // clipped at the edges
        {20.0f, 15.0f, 4.0f, 2.0f, 0.3f, 3.0f, 18, 12, 25, 20}, // a small region
        {-30.0f, 15.0f, 2.0f, 2.0f, 0.0f, 3.0f, 1, 1, 40, 30},  // far outside: nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xc << "," << c.yc << " angle " << c.angle);
        Image pixel(40, 30), data(40, 30);
        // A stretched data axis: data coordinate 2 * pixel centre + 1.
        for (auto& a : data.xaxis) a = 2.0f * a + 1.0f;
        std::int32_t status = STATUS_GOOD;
        ma_2gaussian(40, 30, c.xs, c.ys, c.xe, c.ye, 7.0f, c.xc, c.yc, c.s1, c.s2, c.angle, c.cutoff, 9,
                     pixel.v.data(), status);
        // In data units the centre is 2 xc + 1, both sigmas are 2 s1, and the angle is 0, so the
        // shape is circular in data space.
        ma_2dgaussian(40, 30, c.xs, c.ys, c.xe, c.ye, data.xaxis.data(), data.yaxis.data(), 7.0f, 2.0f * c.xc + 1.0f,
                      c.yc, 2.0f * c.s1, 2.0f * c.s1, 0.0f, c.cutoff, 9, data.v.data(), status);
        ASSERT_EQ(status, STATUS_GOOD);
        const double cs = std::cos(c.angle), sn = std::sin(c.angle);
        // Only the square of half-side max(sigma) * cut-off is visited; the
        // corners of a rotated cut-off rectangle beyond it stay empty.
        const float r = std::max(c.s1, c.s2) * c.cutoff;
        auto in_box = [&](int i, float centre) {
            return i >= static_cast<int>(centre - r) + 1 && i <= static_cast<int>(centre + r) + 1;
        };
        for (int y = 1; y <= 30; ++y)
            for (int x = 1; x <= 40; ++x) {
                const double dx = x - 0.5 - c.xc, dy = y - 0.5 - c.yc;
                // u and w are the distances along the rotated axes in units of each sigma. The
                // cut-off applies to their larger one, which makes the region a rectangle rather
                // than an ellipse.
                const double u = std::fabs(cs * dx + sn * dy) / c.s1, w = std::fabs(cs * dy - sn * dx) / c.s2;
                const bool in_region = x >= c.xs && x <= c.xe && y >= c.ys && y <= c.ye;
                const bool visited = in_region && in_box(x, c.xc) && in_box(y, c.yc);
                const double expected = visited && std::max(u, w) <= c.cutoff ? 7.0 * g(u) * g(w) : 0.0;
                ASSERT_NEAR(pixel.at(x, y), expected, 1e-5) << x << "," << y;
                // Data coordinates: circular of sigma 2 s1 in data units,
                // that is s1 along X and 2 s1 along Y in pixels.
                const double ddx = (2.0 * (x - 0.5) + 1.0) - (2.0 * c.xc + 1.0), ddy = (y - 0.5) - c.yc;
                const double du = std::fabs(ddx) / (2.0 * c.s1), dw = std::fabs(ddy) / (2.0 * c.s1);
                // The data-coordinate expectation uses no box. Every pixel of the region within
                // the cut-off gets a value, including pixels near the edges of the image.
                const double de = in_region && std::max(du, dw) <= c.cutoff ? 7.0 * g(du) * g(dw) : 0.0;
                ASSERT_NEAR(data.at(x, y), de, 1e-5) << "data " << x << "," << y;
            }
    }
}

TEST(Profiles, PolarGaussianReachesEveryPixelWithinCutoff)
{
    ma_profiles_reset_for_tests();
    struct Case {
        float xpeak, ypeak, xc, yc, rs, as, cutoff;
        int mode;
    };
    const Case cases[] = {
        {30.0f, 20.0f, 20.0f, 20.0f, 1.5f, 0.2f, 3.0f, 9},   // azimuth 0: the range wraps
        {20.0f, 32.0f, 20.0f, 20.0f, 2.0f, 0.3f, 4.0f, 9},   // azimuth pi/2
        {8.0f, 8.0f, 20.0f, 20.0f, 1.0f, 0.5f, 5.0f, 9},     // azimuth 5 pi/4
        {25.0f, 10.0f, 20.0f, 20.0f, 1.0f, 2.0f, 3.0f, 9},   // the whole ring
        {20.0f, 20.0f, 20.0f, 20.0f, 3.0f, 0.4f, 3.0f, 9},   // peak at the centre
        {35.0f, 5.0f, -10.0f, -10.0f, 2.0f, 0.05f, 8.0f, 9}, // centre off the image, cut-off held at 6
        {28.0f, 24.0f, 20.0f, 20.0f, 1.2f, 0.25f, 3.0f, 1},
        {28.0f, 24.0f, 20.0f, 20.0f, 1.2f, 0.25f, 3.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "peak " << c.xpeak << "," << c.ypeak << " centre " << c.xc << ","
                                        << c.yc << " mode " << c.mode);
        Image im(40, 36);
        std::int32_t status = STATUS_GOOD;
        ma_2dpolargau(40, 36, 1, 1, 40, 36, im.xaxis.data(), im.yaxis.data(), 2.0f, c.xpeak, c.ypeak, c.xc, c.yc,
                      c.rs, c.as, c.cutoff, c.mode, im.v.data(), status);
        ASSERT_EQ(status, STATUS_GOOD);
        // The radius and azimuth of the peak are taken about the centre. A peak on the centre is
        // given azimuth 0.
        const double radius = std::hypot(c.xpeak - c.xc, c.ypeak - c.yc);
        double azimuth = radius == 0.0 ? 0.0 : std::atan2(c.ypeak - c.yc, c.xpeak - c.xc);
        // The cut-off 8 of the off-image case is held at 6.
        const double cut = std::min(c.cutoff, 6.0f);
        int reached = 0;
        for (int y = 1; y <= 36; ++y)
            for (int x = 1; x <= 40; ++x) {
                const double dx = x - 0.5 - c.xc, dy = y - 0.5 - c.yc, r = std::hypot(dx, dy);
                const double phi = r == 0.0 ? 0.0 : std::atan2(dy, dx);
                // remainder maps the angle difference into [-pi, pi]. For a peak at azimuth 0,
                // pixels just below the X axis then count as near it rather than almost 2 pi away.
                const double dphi = std::remainder(phi - azimuth, 2.0 * M_PI);
                const double s = std::pow(dphi / c.as, 2) + std::pow((r - radius) / c.rs, 2);
                // Pixels whose s lies within 1e-3 of the cut-off could fall either way through
                // rounding, so they are skipped.
                if (std::fabs(s - cut * cut) < 1e-3) continue; // too near the edge to call
                const double expected = s <= cut * cut ? 2.0 * std::exp(-s / 2.0) : 0.0;
                const double tolerance = c.mode == 0 ? 0.026 : c.mode == 1 ? 2e-4 : 1e-5; // table step 0.05 in s
                ASSERT_NEAR(im.at(x, y), expected, tolerance) << x << "," << y << " s " << s;
                // Counting nonzero expectations makes sure each case checks some of the profile
                // and not just an empty image.
                reached += expected > 0.0;
            }
        EXPECT_GT(reached, 0);
    }
    // A zero width adds nothing; a negative one is refused.
    Image im(8, 8);
    std::int32_t status = STATUS_GOOD;
    st_def_system(status);
    // The radial width 0 adds nothing and keeps the status good. The next call's azimuthal width
    // of -1 is refused with code 21.
    ma_2dpolargau(8, 8, 1, 1, 8, 8, im.xaxis.data(), im.yaxis.data(), 1, 4, 4, 2, 2, 0.0f, 1.0f, 3, 9, im.v.data(),
                  status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(im.v, std::vector<float>(64, 0.0f));
    ma_2dpolargau(8, 8, 1, 1, 8, 8, im.xaxis.data(), im.yaxis.data(), 1, 4, 4, 2, 2, 1.0f, -1.0f, 3, 9, im.v.data(),
                  status);
    EXPECT_EQ(status, ST_MA + 21);
    EXPECT_EQ(position(), "Subroutine MA_2DPOLARGAU V0.2");
}

TEST(Profiles, TwoDimensionalChecks)
{
    struct Case {
        int xmax, ymax, xs, ys, xe, ye;
        float sigma;
        int mode, code;
    };
    // xmax 0 gives code 1 and ymax 0 gives 2. xe beyond xmax gives 5, ys above ye gives 6, sigma 0
    // gives 21, and mode 4 gives 17. Both functions must report the same code.
    const Case cases[] = {{0, 8, 1, 1, 1, 1, 1, 9, 1},  {8, 0, 1, 1, 1, 1, 1, 9, 2},  {8, 8, 1, 1, 9, 8, 1, 9, 5},
                          {8, 8, 1, 3, 8, 2, 1, 9, 6},  {8, 8, 1, 1, 8, 8, 0, 9, 21}, {8, 8, 1, 1, 8, 8, 1, 4, 17}};
    for (const auto& c : cases) {
        Image im(8, 8);
        std::int32_t status = STATUS_GOOD;
        st_def_system(status);
        // ma_2gaussian gets the tested sigma as its first width, while ma_2dgaussian gets it as
        // its second, after a valid first width of 1.
        ma_2gaussian(c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, 1, 4, 4, c.sigma, 1, 0, 3, c.mode, im.v.data(), status);
        EXPECT_EQ(status, ST_MA + c.code);
        EXPECT_EQ(position(), "Subroutine MA_2GAUSSIAN V0.1");
        st_def_system(status);
        ma_2dgaussian(c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, im.xaxis.data(), im.yaxis.data(), 1, 4, 4, 1, c.sigma,
                      0, 3, c.mode, im.v.data(), status);
        EXPECT_EQ(status, ST_MA + c.code);
        EXPECT_EQ(position(), "Subroutine MA_2DGAUSSIAN V0.3");
        // Neither refused call may have written to the image.
        EXPECT_EQ(im.v, std::vector<float>(64, 0.0f));
    }
}

// ---- Random deviates -------------------------------------------------------------------

TEST(Random, UniformSequenceRestartsFromSeed)
{
    ma_random_reset_for_tests();
    std::int32_t status = STATUS_GOOD;
    int seed = -17;
    std::vector<float> first(200);
    // The negative seed restarts the sequence, and afterwards seed reads 1. Setting -17 again must
    // replay all 200 values exactly, while -18 must already differ at the first value.
    for (auto& u : first) u = ma_rand1(seed, status);
    EXPECT_EQ(seed, 1);
    seed = -17;
    for (const float u : first) EXPECT_EQ(ma_rand1(seed, status), u);
    seed = -18;
    EXPECT_NE(ma_rand1(seed, status), first[0]);
    // A first call with a large positive seed must stay in range too.
    ma_random_reset_for_tests();
    // After a reset the first call uses a large positive seed. Every value must lie strictly
    // inside (0, 1), with mean 0.5 and variance 1/12.
    seed = 2000000000;
    double sum = 0.0, squares = 0.0;
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        const float u = ma_rand1(seed, status);
        ASSERT_GT(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        sum += u;
        squares += static_cast<double>(u) * u;
    }
    const double mean = sum / n;
    EXPECT_NEAR(mean, 0.5, 0.01);
    EXPECT_NEAR(squares / n - mean * mean, 1.0 / 12.0, 0.003);
    EXPECT_EQ(status, STATUS_GOOD);
    status = ST_MA + 5;
    // A bad status on entry makes the call return -1.
    EXPECT_EQ(ma_rand1(seed, status), -1.0f);
}

TEST(Random, PoissonMomentsInEveryRegime)
{
    ma_random_reset_for_tests();
    std::int32_t status = STATUS_GOOD;
    EXPECT_EQ(ma_poisson(0.0f, status), 0);
    // The means include the adjacent pairs 29.9 and 30, 86 and 87, and 499 and 500, along with
    // small and very large values.
    for (const float mean : {0.5f, 4.0f, 29.9f, 30.0f, 86.0f, 87.0f, 250.0f, 499.0f, 500.0f, 5000.0f}) {
        const int n = 20000;
        double sum = 0.0, squares = 0.0;
        for (int i = 0; i < n; ++i) {
            const int k = ma_poisson(mean, status);
            ASSERT_GE(k, 0);
            sum += k;
            squares += static_cast<double>(k) * k;
        }
        const double m = sum / n, variance = squares / n - m * m;
        // The mean must lie within five standard errors: for a mean of 4, that is 5 * sqrt(4 /
        // 20000) + 0.01, about 0.081. The variance must match the mean within 6%.
        EXPECT_NEAR(m, mean, 5.0 * std::sqrt(mean / n) + 0.01) << mean;
        EXPECT_NEAR(variance / mean, 1.0, 0.06) << mean;
    }
    EXPECT_EQ(status, STATUS_GOOD);
    // An infinite or huge mean returns INT_MAX without changing status.
    EXPECT_EQ(ma_poisson(1e30f, status), INT_MAX); // a huge mean is held
    EXPECT_EQ(ma_poisson(INFINITY, status), INT_MAX);
    EXPECT_EQ(status, STATUS_GOOD);
    for (const float bad : {-1.0f, NAN}) {
        st_def_system(status);
        // A negative or NaN mean returns -1 with code 21.
        EXPECT_EQ(ma_poisson(bad, status), -1);
        EXPECT_EQ(status, ST_MA + 21);
        EXPECT_EQ(position(), "Function Ma_poisson V0.1");
    }
}

TEST(Random, PoissonNoiseIsTheSameInEveryRun)
{
    auto noisy = [] {
        // Each run resets the random state and uses the same seed option -1, so two runs must
        // produce identical noise.
        ma_random_reset_for_tests(); // a new run of the program
        Image im(16, 12);
        // The means cycle through 3, 23, ..., 123 with the index, and noise is added only to x
        // 2..15 and y 3..11.
        for (std::size_t i = 0; i < im.v.size(); ++i) im.v[i] = static_cast<float>(i % 7) * 20.0f + 3.0f;
        std::int32_t status = STATUS_GOOD;
        ma_2dpoisson(16, 12, 2, 3, 15, 11, -1.0f, im.v.data(), status);
        EXPECT_EQ(status, STATUS_GOOD);
        return im.v;
    };
    const auto a = noisy(), b = noisy();
    EXPECT_EQ(a, b);
    int changed = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int x = static_cast<int>(i % 16) + 1, y = static_cast<int>(i / 16) + 1;
        const float mean = static_cast<float>(i % 7) * 20.0f + 3.0f;
        if (x < 2 || x > 15 || y < 3 || y > 11)
            EXPECT_EQ(a[i], mean) << x << "," << y; // outside the region
        else
            changed += a[i] != mean;
        // Every value is whole: the noisy ones are Poisson counts, and the untouched means are
        // whole numbers.
        EXPECT_EQ(a[i], std::floor(a[i]));
    }
    // The region holds 14 * 9 = 126 pixels, so more than 80 changed shows that noise was actually
    // drawn.
    EXPECT_GT(changed, 80);
}

TEST(Random, PoissonNoiseStopsAtNegativeValueAndRefusesOtherOptions)
{
    ma_random_reset_for_tests();
    std::vector<float> v = {10, 20, -3, 40, 50, 60};
    std::int32_t status = STATUS_GOOD;
    st_def_system(status);
    // The values are processed in order. The first gets its count, the negative third is refused
    // by ma_poisson with code 21 and left as -3, and the fourth to sixth are never reached.
    ma_2dpoisson(3, 2, 1, 1, 3, 2, -1.0f, v.data(), status);
    EXPECT_EQ(status, ST_MA + 21);
    EXPECT_EQ(position(), "Function Ma_poisson V0.1");
    EXPECT_EQ(v[2], -3.0f);
    EXPECT_EQ((std::vector<float>(v.begin() + 3, v.end())), (std::vector<float>{40, 50, 60}));
    EXPECT_GE(v[0], 0.0f);

    std::vector<float> w = {10, 20, 30, 40}, copy = w;
    st_def_system(status);
    {
        qtest::TerminalCapture terminal;
        // Option 0 prints a single message, is refused with code 17, and leaves the values
        // untouched.
        ma_2dpoisson(2, 2, 1, 1, 2, 2, 0.0f, w.data(), status);
        EXPECT_EQ(terminal.lines(), std::vector<std::string>{"NOT IMPLEMENTED YET"});
    }
    EXPECT_EQ(status, ST_MA + 17);
    EXPECT_EQ(position(), "Subroutine MA_2DPOISSON V0.1");
    EXPECT_EQ(w, copy);
}

} // namespace
