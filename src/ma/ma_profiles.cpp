// Model profiles: ma_1dexpdecay, ma_1dgaussian, ma_1dlorentzian,
// ma_1dsinusoidal and ma_1dvoigtian (1-D), ma_gaussian and ma_werf (the
// shapes), ma_2dgaussian, ma_2gaussian, ma_2dpolargau and ma_2gpgcl (2-D).
// Keeps the block of the three profile tables (Gaussian, Lorentzian, polar
// Gaussian), each built on its first use.
#include "ma/ma_profiles.hpp"
#include "ma/ma_geometry.hpp"
#include "ma/ma_internal.hpp"

#include "io/io_arrays.hpp"
#include "io/io_constants.hpp"
#include "io/io_status.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace {

// One shared instance holds the three tables. Each flag turns true only after its table is filled,
// so later calls return the filled array without recomputing it. ma_profiles_reset_for_tests
// clears all three flags and arrays at once.
struct ProfileTables {
    bool gaussian_ok = false;
    // Entry j holds the value at x = j/50 sigmas, so the 251 entries span 0 to 5 sigmas. Beyond
    // that range ma_gaussian returns 0 in its table modes.
    std::array<float, 251> gaussian{};   // exp(-(j/50)^2 / 2)
    bool lorentzian_ok = false;
    // Uses the same step of 1/50, here in HWHM units, over 0 to 15. add_lorentzian skips distances
    // of 15 or more, so its indices stay within 0..750.
    std::array<float, 751> lorentzian{}; // 1 / (1 + (k/50)^2)
    bool polar_ok = false;
    // Indexed by the squared normalised distance s in steps of 1/20, so the 721 entries span s = 0
    // to 36. That is CUTOFF^2 for the largest cutoff that ma_2dpolargau allows.
    std::array<float, 721> polar{};      // exp(-(k/20) / 2)
};

ProfileTables tables;

// Fills the table on its first call only. Callers take the reference after this returns, so they
// never read an unfilled array.
const std::array<float, 251>& gaussian_table()
{
    if (!tables.gaussian_ok) {
        for (int j = 0; j <= 250; ++j) {
            const double x = j / 50.0;
            tables.gaussian[j] = static_cast<float>(std::exp(-x * x / 2.0));
        }
        tables.gaussian_ok = true;
    }
    return tables.gaussian;
}

const std::array<float, 751>& lorentzian_table()
{
    if (!tables.lorentzian_ok) {
        // 2500 / (k^2 + 2500) equals 1 / (1 + (k/50)^2). For k = 50, one HWHM, it gives 2500/5000
        // = 0.5.
        for (int k = 0; k <= 750; ++k) tables.lorentzian[k] = 2500.0f / static_cast<float>(k * k + 2500);
        tables.lorentzian_ok = true;
    }
    return tables.lorentzian;
}

const std::array<float, 721>& polar_table()
{
    if (!tables.polar_ok) {
        // Entry k is exp(-s/2) at s = k/20; k = 720 gives exp(-18).
        for (int k = 0; k <= 720; ++k) tables.polar[k] = static_cast<float>(std::exp(-(k / 20.0) / 2.0));
        tables.polar_ok = true;
    }
    return tables.polar;
}

constexpr float TWO_PI = 6.283185f;

// INT of a real (truncation towards zero), held far enough inside the
// integers that a box limit plus one or two cannot overflow.
int int_of(double v)
{
    // Clamping to ±1e9 keeps a limit plus one or two inside int range. A NaN makes the first test
    // true and gives -1000000000. Otherwise the value truncates towards zero: 3.7 gives 3 and -0.5
    // gives 0.
    constexpr double most = 1.0e9;
    if (!(v > -most)) return -1000000000;
    if (!(v < most)) return 1000000000;
    return static_cast<int>(v);
}

// NINT: nearest integer, halves away from zero.
int nint_of(float v) { return static_cast<int>(std::lround(v)); }

// Returns the offset that callers add to ST_MA: 1 for an empty array, 5 for a reversed range or
// one outside 1..MAXDAT, and 0 when both checks pass. The array check comes first.
int check_1d(int maxdat, int strelm, int endelm)
{
    if (maxdat < 1) return 1;
    if (strelm < 1 || endelm < strelm || endelm > maxdat) return 5;
    return 0;
}

// Lists the modes the profile routines accept. ma_gaussian itself also takes 2, but these routines
// reject 2 with code 17.
bool known_mode(int mode) { return mode == 0 || mode == 1 || mode == 9; }

// Element i, counted from 1, sits at i - 0.5: element 1 at 0.5, element 10 at 9.5.
float element_x(int i) { return static_cast<float>(i) - 0.5f; }

// The Lorentzian without its checks (HWHM > 0, MODE 0, 1 or 9).
void add_lorentzian(int strelm, int endelm, float amplitude, float centre, float hwhm, int mode, float* model)
{
    // MODE 9 applies the exact formula to every element with no distance cut, so distant elements
    // still receive the tail.
    if (mode == 9) {
        for (int i = strelm; i <= endelm; ++i) {
            const float d = element_x(i) - centre;
            model[i - 1] += amplitude * hwhm * hwhm / (d * d + hwhm * hwhm);
        }
        return;
    }
    const auto& table = lorentzian_table();
    for (int i = strelm; i <= endelm; ++i) {
        // d is the distance in HWHM units. Distances of 15 or more, and NaN, add nothing. This
        // keeps 50d below 750, so the nearest index is at most 750 and the interpolation index j
        // at most 749.
        const float d = std::fabs(element_x(i) - centre) / hwhm;
        if (!(d < 15.0f)) continue;
        if (mode == 0) {
            model[i - 1] += amplitude * table[nint_of(50.0f * d)];
        } else {
            // Interpolates linearly. For d = 0.31, 50d = 15.5, so j = 15 and f = 0.5, averaging
            // entries 15 and 16. model counts from 0, so element i is model[i - 1].
            const int j = static_cast<int>(50.0f * d);
            const float f = 50.0f * d - static_cast<float>(j);
            model[i - 1] += amplitude * ((1.0f - f) * table[j] + f * table[j + 1]);
        }
    }
}

// The Gaussian without its checks (SIGMA, CUTOFF > 0, a known MODE).
void add_gaussian(int strelm, int endelm, float amplitude, float centre, float sigma, float cutoff, int mode,
                  float* model, std::int32_t& status)
{
    // The range is CENTRE ± CUTOFF sigmas, truncated, with one added at the top, then clipped to
    // STRELM..ENDELM. For CENTRE 10, SIGMA 2 and CUTOFF 3 this gives elements 4..17 (x from 3.5 to
    // 16.5). If the range and STRELM..ENDELM do not meet, first exceeds last and nothing is added.
    const int first = std::max(strelm, int_of(static_cast<double>(centre - cutoff * sigma)));
    const int last = std::min(endelm, int_of(static_cast<double>(centre + cutoff * sigma)) + 1);
    // fabs keeps the argument non-negative and the callers have already checked MODE, so
    // ma_gaussian's own checks do not trip. In table modes, arguments of 5 sigmas or more add 0.
    for (int i = first; i <= last; ++i)
        model[i - 1] += amplitude * ma_gaussian(std::fabs(element_x(i) - centre) / sigma, mode, status);
}

// Rotated Gaussian over the columns X1..X2 and rows Y1..Y2, pixel centres
// given by POSITION(x, y, px, py).
template <class Position>
void add_rotated_gaussian(Array2<float> d, int x1, int y1, int x2, int y2, Position position, float height,
                          float xcentre, float ycentre, float sigma1, float sigma2, float angle, float cutoff,
                          int mode, std::int32_t& status)
{
    // u and v are the offset rotated into the ellipse's frame: u along ANGLE in units of SIGMA1, v
    // across it in units of SIGMA2. The cut tests the larger of the two, so it is rectangular in
    // that frame. The product of the two 1-D Gaussians is exp(-(u^2 + v^2)/2).
    const float c = std::cos(angle), s = std::sin(angle);
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            float px = 0.0f, py = 0.0f;
            // POSITION supplies each pixel's coordinates, so one loop serves both pixel
            // coordinates (ma_2gaussian) and axis values (ma_2dgaussian).
            position(x, y, px, py);
            const float dx = px - xcentre, dy = py - ycentre;
            const float u = std::fabs(c * dx + s * dy) / sigma1;
            const float v = std::fabs(c * dy - s * dx) / sigma2;
            if (!(std::max(u, v) <= cutoff)) continue;
            d(x, y) += height * ma_gaussian(u, mode, status) * ma_gaussian(v, mode, status);
        }
    }
}

} // namespace

// After the reset, the next use of each table rebuilds it.
void ma_profiles_reset_for_tests() { tables = ProfileTables{}; }

// ---- Shapes ------------------------------------------------------------------------

float ma_gaussian(float x, int mode, std::int32_t& status)
{
    constexpr std::string_view pos = "Function Ma_gaussian V0.2 ";
    // Returns -1.0 on a bad status at entry, a negative X or an unknown MODE. Only the last two
    // set a new error (21 and 17).
    if (st_bad(status, pos)) return -1.0f;
    if (x < 0.0f) {
        st_error(status, ST_MA + 21, pos);
        return -1.0f;
    }
    if (mode != 0 && mode != 1 && mode != 2 && mode != 9) {
        st_error(status, ST_MA + 17, pos);
        return -1.0f;
    }
    // Modes 2 and 9 use the exact formula in double precision for any X, with no 5-sigma cut.
    if (mode == 2 || mode == 9) return static_cast<float>(std::exp(-static_cast<double>(x) * x / 2.0));
    if (!(x < 5.0f)) return 0.0f;
    const auto& table = gaussian_table();
    // For X below 5, 50X is below 250, so the rounded index is at most 250 and j at most 249,
    // leaving j + 1 inside the table. For X = 1.01, 50X is about 50.5, so j = 50 and f is about
    // 0.5.
    if (mode == 0) return table[nint_of(50.0f * x)];
    const int j = static_cast<int>(50.0f * x);
    const float f = 50.0f * x - static_cast<float>(j);
    return (1.0f - f) * table[j] + f * table[j + 1];
}

void ma_werf(double x, double y, double& re, double& im, std::int32_t& status)
{
    (void)status;
    // Works on |X| and |Y|; the sign of X is restored at the end.
    const double xa = std::fabs(x), ya = std::fabs(y);
    double h = 0.0, lambda = 0.0;
    int capn = 0, nu = 8;
    // Inside this rectangle of |X| and |Y|, the code sets a positive H, the term count CAPN and
    // the fraction depth NU from S, which grows towards the origin. Outside it, H stays 0 and NU
    // stays 8.
    if (ya < 4.29f && xa < 5.33f) {
        const double s = (1.0 - ya / 4.29f) * std::sqrt(1.0 - xa * xa / 28.41f);
        h = 1.6f * s;
        capn = 6 + static_cast<int>(23.0f * s);
        nu = 9 + static_cast<int>(21.0f * s);
        // LAMBDA starts at (2H)^CAPN and is divided by 2H each step, so the series is built from
        // its highest power down.
        lambda = std::pow(2.0 * h, capn);
    }
    // When H is 0, or LAMBDA has underflowed to 0, the result is the continued fraction R1, R2
    // alone instead of the series S1, S2.
    const bool fraction_only = h == 0.0 || lambda == 0.0;
    const double h2 = 2.0 * h;
    double r1 = 0.0, r2 = 0.0, s1 = 0.0, s2 = 0.0;
    // Runs from NU down to 0, updating the continued fraction R at each step. Once n <= CAPN, it
    // also folds R into the series S by complex multiplication.
    for (int n = nu; n >= 0; --n) {
        const double np1 = n + 1;
        double t1 = ya + h + np1 * r1;
        const double t2 = xa - np1 * r2;
        const double c = 0.5 / (t1 * t1 + t2 * t2);
        r1 = c * t1;
        r2 = c * t2;
        if (h > 0.0 && n <= capn) {
            t1 = lambda + s1;
            s1 = r1 * t1 - r2 * s2;
            s2 = r2 * t1 + r1 * s2;
            lambda /= h2;
        }
    }
    constexpr double two_over_root_pi = 1.1283792f;
    re = two_over_root_pi * (fraction_only ? r1 : s1);
    im = two_over_root_pi * (fraction_only ? r2 : s2);
    // On the real axis, the real part is set directly to exp(-X^2).
    if (ya == 0.0) re = std::exp(-xa * xa);
    // w(-x + iy) is the complex conjugate of w(x + iy), so for negative X only the imaginary part
    // changes sign.
    if (x < 0.0) im = -im;
}

// ---- 1-D profiles ----------------------------------------------------------------

void ma_1dexpdecay(int maxdat, int strelm, int endelm, float amplitude, float origin, float half_life, int mode,
                   float* model, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_1DEXPDECAY V0.1 ";
    if (st_bad(status, pos)) return;
    (void)mode;
    // MODE is not consulted. The exponent has no cut, so elements before ORIGIN exceed AMPLITUDE.
    // At x = ORIGIN + HALF_LIFE the value is AMPLITUDE/2.
    int code = check_1d(maxdat, strelm, endelm);
    if (code == 0 && !(half_life > 0.0f)) code = 21;
    if (code != 0) return st_error(status, ST_MA + code, pos);
    constexpr float ln2 = 0.6931472f;
    for (int i = strelm; i <= endelm; ++i)
        model[i - 1] += amplitude * std::exp(-(element_x(i) - origin) * ln2 / half_life);
}

void ma_1dsinusoidal(int maxdat, int strelm, int endelm, float amplitude, float origin, float period, int mode,
                     float* model, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_1DSINUSOIDAL V0.1 ";
    if (st_bad(status, pos)) return;
    (void)mode;
    // MODE is not consulted, and PERIOD must be positive (21). At x = ORIGIN the value is
    // AMPLITUDE, and one full cycle spans PERIOD.
    int code = check_1d(maxdat, strelm, endelm);
    if (code == 0 && !(period > 0.0f)) code = 21;
    if (code != 0) return st_error(status, ST_MA + code, pos);
    for (int i = strelm; i <= endelm; ++i)
        model[i - 1] += amplitude * std::cos(2.0f * QTO_PI * (element_x(i) - origin) / period);
}

void ma_1dgaussian(int maxdat, int strelm, int endelm, float amplitude, float centre, float sigma, float cutoff,
                   int mode, float* model, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_1DGAUSSIAN V0.1 ";
    if (st_bad(status, pos)) return;
    // Checks run in order: array and range, then both widths positive (21), then MODE (17). The
    // first failure sets the code and nothing is added.
    int code = check_1d(maxdat, strelm, endelm);
    if (code == 0 && !(sigma > 0.0f && cutoff > 0.0f)) code = 21;
    if (code == 0 && !known_mode(mode)) code = 17;
    if (code != 0) return st_error(status, ST_MA + code, pos);
    add_gaussian(strelm, endelm, amplitude, centre, sigma, cutoff, mode, model, status);
}

void ma_1dlorentzian(int maxdat, int strelm, int endelm, float amplitude, float centre, float hwhm, int mode,
                     float* model, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_1DLORENTZIAN V0.1 ";
    if (st_bad(status, pos)) return;
    int code = check_1d(maxdat, strelm, endelm);
    // HWHM must be positive (21); MODE is checked (17) only after that passes.
    if (code == 0 && !(hwhm > 0.0f)) code = 21;
    if (code == 0 && !known_mode(mode)) code = 17;
    if (code != 0) return st_error(status, ST_MA + code, pos);
    add_lorentzian(strelm, endelm, amplitude, centre, hwhm, mode, model);
}

void ma_1dvoigtian(int maxdat, int strelm, int endelm, float amplitude, float centre, float sigma, float hwhm,
                   int mode, float* model, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_1DVOIGTIAN V0.1 ";
    if (st_bad(status, pos)) return;
    (void)mode;
    int code = check_1d(maxdat, strelm, endelm);
    // Unlike the other profiles, zero widths pass here. A width below 1e-10 hands the work to the
    // single remaining profile, which repeats the array checks and uses MODE 1; MODE itself is
    // never consulted.
    if (code == 0 && !(sigma >= 0.0f && hwhm >= 0.0f)) code = 21;
    if (code != 0) return st_error(status, ST_MA + code, pos);
    if (sigma < 1e-10f) return ma_1dlorentzian(maxdat, strelm, endelm, amplitude, centre, hwhm, 1, model, status);
    if (hwhm < 1e-10f)
        return ma_1dgaussian(maxdat, strelm, endelm, amplitude, centre, sigma, 5.0f, 1, model, status);
    // With S = sqrt(2) SIGMA and Y = HWHM/S, each element gets Re w((x - CENTRE)/S + iY).
    const float s = 1.4142135f * sigma;
    const double y = static_cast<double>(hwhm / s);
    double w0 = 0.0, im = 0.0;
    // W0 is Re w(iY), the value at the centre. Dividing by it makes the centre height AMPLITUDE.
    // IM only receives the imaginary part, which goes unused.
    ma_werf(0.0, y, w0, im, status);
    for (int i = strelm; i <= endelm; ++i) {
        double re = 0.0;
        ma_werf(static_cast<double>((element_x(i) - centre) / s), y, re, im, status);
        model[i - 1] += static_cast<float>(amplitude / w0 * re);
    }
}

// ---- 2-D profiles ----------------------------------------------------------------

void ma_2gaussian(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, float height,
                  float xcentre, float ycentre, float sigma1, float sigma2, float angle, float cutoff, int mode,
                  float* data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_2GAUSSIAN V0.1 ";
    // Returns at once when ma_bad_region reports a problem. The widths (21) and MODE (17) are
    // checked only after it passes.
    if (ma_bad_region(status, pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm)) return;
    int code = 0;
    if (!(sigma1 > 0.0f && sigma2 > 0.0f && cutoff > 0.0f))
        code = 21;
    else if (!known_mode(mode))
        code = 17;
    if (code != 0) return st_error(status, ST_MA + code, pos);
    // The box is a square of half-side R, the larger sigma times CUTOFF. Truncating each limit and
    // adding one picks the pixel whose extent x - 1..x holds that limit. For XCENTRE 10.2 and R 3,
    // this gives columns 8 to 14.
    const float r = std::max(sigma1, sigma2) * cutoff;
    const int x1 = std::max(xstrelm, int_of(static_cast<double>(xcentre - r)) + 1);
    const int x2 = std::min(xendelm, int_of(static_cast<double>(xcentre + r)) + 1);
    const int y1 = std::max(ystrelm, int_of(static_cast<double>(ycentre - r)) + 1);
    const int y2 = std::min(yendelm, int_of(static_cast<double>(ycentre + r)) + 1);
    auto position = [](int x, int y, float& px, float& py) {
        px = element_x(x);
        py = element_x(y);
    };
    add_rotated_gaussian(Array2<float>(data, xmaxdat, ymaxdat), x1, y1, x2, y2, position, height, xcentre, ycentre,
                         sigma1, sigma2, angle, cutoff, mode, status);
}

void ma_2dgaussian(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const float* xaxis, const float* yaxis, float height, float xcentre, float ycentre, float sigma1,
                   float sigma2, float angle, float cutoff, int mode, float* data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_2DGAUSSIAN V0.3 ";
    if (ma_bad_region(status, pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm)) return;
    int code = 0;
    if (!(sigma1 > 0.0f && sigma2 > 0.0f && cutoff > 0.0f))
        code = 21;
    else if (!known_mode(mode))
        code = 17;
    if (code != 0) return st_error(status, ST_MA + code, pos);
    const float r = std::max(sigma1, sigma2) * cutoff;
    float px1 = 0.0f, px2 = 0.0f, py1 = 0.0f, py2 = 0.0f;
    // ma_dc2pixc turns the square's data-coordinate limits into pixel coordinates. They then get
    // the same truncate-and-add-one rule.
    ma_dc2pixc(xmaxdat, xendelm, xaxis, xcentre - r, px1, status);
    ma_dc2pixc(xmaxdat, xendelm, xaxis, xcentre + r, px2, status);
    ma_dc2pixc(ymaxdat, yendelm, yaxis, ycentre - r, py1, status);
    ma_dc2pixc(ymaxdat, yendelm, yaxis, ycentre + r, py2, status);
    const int x1 = std::max(xstrelm, int_of(px1) + 1), x2 = std::min(xendelm, int_of(px2) + 1);
    const int y1 = std::max(ystrelm, int_of(py1) + 1), y2 = std::min(yendelm, int_of(py2) + 1);
    auto position = [xaxis, yaxis](int x, int y, float& px, float& py) {
        // The axes count from 0 while pixels count from 1.
        px = xaxis[x - 1];
        py = yaxis[y - 1];
    };
    add_rotated_gaussian(Array2<float>(data, xmaxdat, ymaxdat), x1, y1, x2, y2, position, height, xcentre, ycentre,
                         sigma1, sigma2, angle, cutoff, mode, status);
}

void ma_2gpgcl(int xmaxdat, int ymaxdat, const float* xaxis, const float* yaxis, int x1, int y1, int x2, int y2,
               float height, float radius, float azimuth, float xcentre, float ycentre, float radial_sigma,
               float angular_sigma, float cutoff, int mode, float* data)
{
    // Checks no arguments. ma_2dpolargau calls it only after returning on zero widths and clipping
    // each rectangle to the region.
    const auto& table = polar_table();
    Array2<float> d(data, xmaxdat, ymaxdat);
    const float limit = cutoff * cutoff;
    for (int y = y1; y <= y2; ++y) {
        const float dy = yaxis[y - 1] - ycentre;
        for (int x = x1; x <= x2; ++x) {
            const float dx = xaxis[x - 1] - xcentre;
            const float r = std::sqrt(dx * dx + dy * dy);
            // The centre pixel is given azimuth 0.
            const float phi = r == 0.0f ? 0.0f : static_cast<float>(std::atan2(dy, dx));
            // Wraps the difference so a pixel just across the 0/2 pi line from AZIMUTH counts as
            // near; a difference of 5 rad becomes about -1.28.
            float dphi = std::remainder(phi - azimuth, TWO_PI); // into -pi .. pi
            const float a = dphi / angular_sigma, b = (r - radius) / radial_sigma;
            // S is the squared normalised distance in angle and radius. Pixels whose S exceeds
            // CUTOFF^2, or is NaN, add nothing.
            const float s = a * a + b * b;
            if (!(s <= limit)) continue;
            float value;
            if (mode == 0) {
                // With CUTOFF at most 6, S is at most 36 and 20S at most 720; the clamps at 720
                // still keep every index inside the table. Modes other than 0 and 1 use the exact
                // formula.
                value = table[std::min(nint_of(20.0f * s), 720)];
            } else if (mode == 1) {
                const int j = std::min(static_cast<int>(20.0f * s), 720);
                const float f = 20.0f * s - static_cast<float>(j);
                value = (1.0f - f) * table[j] + f * table[std::min(j + 1, 720)];
            } else {
                value = std::exp(-s / 2.0f);
            }
            d(x, y) += height * value;
        }
    }
}

void ma_2dpolargau(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const float* xaxis, const float* yaxis, float height, float xpeak, float ypeak, float xcentre,
                   float ycentre, float radial_sigma, float angular_sigma, float cutoff, int mode, float* data,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_2DPOLARGAU V0.2 ";
    if (ma_bad_region(status, pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm)) return;
    int code = 0;
    if (radial_sigma < 0.0f || angular_sigma < 0.0f)
        code = 21;
    else if (!known_mode(mode))
        code = 17;
    if (code != 0) return st_error(status, ST_MA + code, pos);
    // Capping CUTOFF at 6 keeps every accepted S within the table's range of 36. A zero width
    // returns after the checks without adding anything.
    cutoff = std::min(cutoff, 6.0f);
    if (radial_sigma == 0.0f || angular_sigma == 0.0f) return;
    // The peak fixes the radius and azimuth of the profile's ridge about the centre. The azimuth
    // is moved into 0..2 pi.
    const float radius = std::hypot(xpeak - xcentre, ypeak - ycentre);
    float azimuth = radius == 0.0f ? 0.0f : std::atan2(ypeak - ycentre, xpeak - xcentre);
    if (azimuth < 0.0f) azimuth += TWO_PI;

    // Bounding box of the annular sector that holds every pixel within the
    // cut-off: the ends of the azimuth range at both radii, and the outer
    // radius wherever the range passes an axis direction.
    const float rmax = radius + cutoff * radial_sigma, rmin = radius - cutoff * radial_sigma;
    const float a_low = azimuth - cutoff * angular_sigma, a_high = azimuth + cutoff * angular_sigma;
    float xlo = QTO_NO_LIMIT, xhi = -QTO_NO_LIMIT, ylo = QTO_NO_LIMIT, yhi = -QTO_NO_LIMIT;
    auto take = [&](float px, float py) {
        xlo = std::min(xlo, px), xhi = std::max(xhi, px);
        ylo = std::min(ylo, py), yhi = std::max(yhi, py);
    };
    for (int quarter = 0; quarter < 4; ++quarter) {
        const double direction = quarter * (M_PI / 2.0);
        // Does the range hold DIRECTION + 2 pi k for some k?
        const double k = std::ceil((a_low - direction) / (2.0 * M_PI));
        // k is the smallest integer with DIRECTION + 2 pi k >= A_LOW; if even that exceeds A_HIGH,
        // the range misses this direction. For AZIMUTH 0.1, CUTOFF 3 and ANGULAR_SIGMA 0.2 the
        // range is -0.5..0.7, so only direction 0 adds a point.
        if (direction + 2.0 * M_PI * k > a_high) continue;
        take(xcentre + rmax * static_cast<float>(std::cos(direction)),
             ycentre + rmax * static_cast<float>(std::sin(direction)));
    }
    for (const float a : {a_low, a_high}) {
        const float c = std::cos(a), s = std::sin(a);
        take(xcentre + rmax * c, ycentre + rmax * s);
        take(xcentre + rmin * c, ycentre + rmin * s);
    }
    // Each lambda converts a data-coordinate range on one axis to truncated pixel coordinates,
    // passing the shared STATUS to ma_dc2pixc.
    auto columns = [&](float lo, float hi, int& first, int& last) {
        float plo = 0.0f, phi = 0.0f;
        ma_dc2pixc(xmaxdat, xendelm, xaxis, lo, plo, status);
        ma_dc2pixc(xmaxdat, xendelm, xaxis, hi, phi, status);
        first = int_of(plo), last = int_of(phi);
    };
    auto rows = [&](float lo, float hi, int& first, int& last) {
        float plo = 0.0f, phi = 0.0f;
        ma_dc2pixc(ymaxdat, yendelm, yaxis, lo, plo, status);
        ma_dc2pixc(ymaxdat, yendelm, yaxis, hi, phi, status);
        first = int_of(plo), last = int_of(phi);
    };
    int bx1, bx2, by1, by2;
    columns(xlo, xhi, bx1, bx2);
    rows(ylo, yhi, by1, by2);
    // Applies the same +1 rule as ma_2gaussian, clipped to the region. An empty box adds nothing.
    bx1 = std::max(xstrelm, bx1 + 1), bx2 = std::min(xendelm, bx2 + 1);
    by1 = std::max(ystrelm, by1 + 1), by2 = std::min(yendelm, by2 + 1);
    if (bx1 > bx2 || by1 > by2) return;

    // Pixels wholly inside the square within the inner radius are skipped.
    int ix1 = 1, ix2 = 0, iy1 = 1, iy2 = 0;
    // With RMIN <= 0 the square stays empty (IX1 = 1 > IX2 = 0). HALF = RMIN/sqrt 2 puts the
    // square's corners on the circle of radius RMIN. Every point inside is nearer than RMIN, so
    // its S exceeds CUTOFF^2.
    if (rmin > 0.0f) {
        const float half = 0.7071067f * rmin;
        columns(xcentre - half, xcentre + half, ix1, ix2);
        rows(ycentre - half, ycentre + half, iy1, iy2);
        // Adding 2 at the low end and nothing at the high end sets the square one pixel inside the
        // outer box's +1 rule on each side. It is then clipped to the box.
        ix1 = std::max(bx1, ix1 + 2), ix2 = std::min(bx2, ix2);
        iy1 = std::max(by1, iy1 + 2), iy2 = std::min(by2, iy2);
    }
    auto rectangle = [&](int x1, int y1, int x2, int y2) {
        if (x1 > x2 || y1 > y2) return;
        ma_2gpgcl(xmaxdat, ymaxdat, xaxis, yaxis, x1, y1, x2, y2, height, radius, azimuth, xcentre, ycentre,
                  radial_sigma, angular_sigma, cutoff, mode, data);
    };
    // With no square, the box is done as one rectangle. Otherwise the four bands cover the box
    // minus the square without overlap. The lower and upper bands span the full width and the side
    // bands only rows IY1..IY2, so each pixel is added once.
    if (ix1 > ix2 || iy1 > iy2) return rectangle(bx1, by1, bx2, by2);
    rectangle(bx1, by1, bx2, iy1 - 1);   // below the square
    rectangle(bx1, iy1, ix1 - 1, iy2);   // left of it
    rectangle(ix2 + 1, iy1, bx2, iy2);   // right of it
    rectangle(bx1, iy2 + 1, bx2, by2);   // above it
}
