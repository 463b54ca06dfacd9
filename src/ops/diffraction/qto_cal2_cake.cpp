// The cake core (qto_cal2_cake): the region of an image re-binned into
// radial by azimuth bins, each pixel placed by the tilted-detector cone,
// divided by its polarisation factor when asked, shared between the bins
// its extent overlaps, the bins normalised by the fractions they received
// and optionally corrected by 1/cos^3(2-theta). Keeps no state.
//
// The pass is one sweep over the region with the column offsets computed
// once; sums are kept in double. Per pixel there is one square root and,
// depending on the scan type, two arc tangents (2-theta) or square roots
// (q, d), plus an arc tangent of the azimuth unless the one azimuth bin
// takes every pixel whole.
#include "ops/diffraction/qto_geometry.hpp"
#include "ops/diffraction/qto_integration.hpp"
#include "ops/diffraction/qto_rebin.hpp"

#include "io/io.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr std::string_view POS = "Subroutine QTO_CAL2_CAKE V0.15";
constexpr double TWO_PI = 6.28318530717958647692;
constexpr int ROWS_PER_REPORT = 300;
// Stands for the d-spacing of an extent reaching the beam centre: far
// beyond every bin, yet finite, so that no fraction becomes NaN.
constexpr double D_SPACING_BEYOND = 1.0e290;

// The radial coordinate of one scan type, as a function of the effective
// radius R.
struct Radial {
    double distance = 1.0; // metres
    double q_scale = 0.0;  // 4 pi / (wavelength in nm)
    double d_scale = 0.0;  // wavelength in Angstroms / 2

    // sin(theta) / (R / D) with 2-theta = atan2(R, D), without trigonometry:
    // with u = R / D and s = sqrt(1 + u^2), sin(theta) = u / sqrt(2 s (1 + s)).
    static double sin_theta(double u)
    {
        const double s = std::sqrt(1.0 + u * u);
        return u / std::sqrt(2.0 * s * (1.0 + s));
    }

    template <int TYPE>
    double at(double r) const
    {
        if constexpr (TYPE == QTO_SCAN_RADIAL) return r;
        else if constexpr (TYPE == QTO_SCAN_2THETA) return qto_fast_atan(r / distance);
        else if constexpr (TYPE == QTO_SCAN_Q) return q_scale * sin_theta(r / distance);
        else {
            if (!(r > 0.0)) return D_SPACING_BEYOND;
            return d_scale / sin_theta(r / distance);
        }
    }
    // The same in full precision, for the limits of the bins.
    double exact(int type, double r) const
    {
        const double two_theta = std::atan2(r, distance);
        switch (type) {
        case QTO_SCAN_RADIAL: return r;
        case QTO_SCAN_2THETA: return two_theta;
        case QTO_SCAN_Q: return q_scale * std::sin(two_theta / 2.0);
        default: {
            const double s = std::sin(two_theta / 2.0);
            return s > 0.0 ? d_scale / s : std::numeric_limits<double>::infinity();
        }
        }
    }
};

// Everything the pass needs, fixed for the call.
struct Pass {
    const float* data;
    const MaskByte* mask;
    int xmaxdat;
    int xstrelm, xendelm;
    QtoCone cone;
    Radial radial;
    double inner, outer;       // metres
    double half;               // pixel half-width h (metres)
    double half_d;             // h / D
    bool small_half;           // h / D small enough for the series of the 2-theta extent
    double start, inverse_bin; // radial start and 1 / bin size
    double width0;             // radial extent in bins of a radial scan
    int num_radial, num_azimuthal;
    double start_azimuth, azimuth_range, inverse_azimuth_bin;
    // A pixel with R above this is taken whole by the single azimuth bin
    // (infinite when that never holds).
    double whole_circle_radius;
    bool polarisation;
    double factor;
    double cos_2start; // cos(2 phi) of a pixel on the beam centre
    int stride;        // of the sums: num_radial + 2 (bins 0 and N + 1 take what is lost)
    double* sums;
    double* weights;
    // The smallest polarisation factor met, as a quotient.
    double min_numerator = QTO_NO_LIMIT, min_denominator = 1.0;
};

// What the first sweep of a row leaves for each pixel.
struct RowWork {
    std::vector<double> x;            // column offsets from the beam centre (metres)
    std::vector<double> value;        // divided by its polarisation factor
    std::vector<double> numerator, denominator; // of its polarisation factor
    std::vector<double> lateral, along; // of its ray: R = D lateral / along
    std::vector<double> lower, upper; // radial extent in bin units; lower NOT_TAKEN when left out
    std::vector<double> inverse;      // 1 / (upper - lower)
    explicit RowWork(std::size_t n)
        : x(n), value(n), numerator(n), denominator(n), lateral(n), along(n), lower(n), upper(n), inverse(n)
    {
    }
};

// The square roots of V(0..N-1), two at a time where the processor has
// them.
inline void qto_sqrt_in_place(double* v, int n)
{
    int k = 0;
#if defined(__SSE2__)
    for (; k + 2 <= n; k += 2) _mm_storeu_pd(v + k, _mm_sqrt_pd(_mm_loadu_pd(v + k)));
#endif
    for (; k < n; ++k) v[k] = std::sqrt(v[k]);
}

// The lower extent of a pixel the sweep leaves out.
constexpr double NOT_TAKEN = -1.0e300;

// atan(z) for |z| <= 0.01 within 1e-15.
inline double small_atan(double z)
{
    const double z2 = z * z;
    return z * (1.0 + z2 * (-1.0 / 3.0 + z2 * (1.0 / 5.0)));
}

// The series of atan(w) for |w| <= tan(pi/16), within 1e-13, its terms
// grouped in pairs so that they do not wait for each other.
inline double octant_atan(double w)
{
    const double z = w * w, z2 = z * z, z4 = z2 * z2;
    const double p01 = 1.0 - z * (1.0 / 3.0), p23 = 1.0 / 5.0 - z * (1.0 / 7.0);
    const double p45 = 1.0 / 9.0 - z * (1.0 / 11.0), p67 = 1.0 / 13.0 - z * (1.0 / 15.0);
    return w * ((p01 + z2 * p23) + z4 * (p45 + z2 * p67));
}

// The octant of atan2(L, A) for L, A >= 0 (as qto_atan2_quadrant, chosen by
// comparisons so that a loop over it vectorises): the angle is
// BASE + atan((L ck - A sk) / (A ck + L sk)).
struct Octant {
    double base, ck, sk;
};
inline Octant octant(double l, double a)
{
    constexpr double c1 = 0.92387953251128674, s1 = 0.38268343236508978, c2 = 0.70710678118654752;
    constexpr double t1 = 0.19891236737965800, t3 = 0.66817863791929892;
    constexpr double t5 = 1.4966057626654890, t7 = 5.0273394921258460;
    constexpr double eighth = 0.39269908169872415;
    const bool k1 = l > t1 * a, k2 = l > t3 * a, k3 = l > t5 * a, k4 = l > t7 * a;
    // Two-way choices one after another (a vectorised loop takes them as
    // blends).
    double ck = 1.0, sk = 0.0;
    ck = k1 ? c1 : ck;
    sk = k1 ? s1 : sk;
    ck = k2 ? c2 : ck;
    sk = k2 ? c2 : sk;
    ck = k3 ? s1 : ck;
    sk = k3 ? c1 : sk;
    ck = k4 ? 0.0 : ck;
    sk = k4 ? 1.0 : sk;
    const double count = static_cast<double>(k1) + static_cast<double>(k2) + static_cast<double>(k3) +
                         static_cast<double>(k4);
    return {count * eighth, ck, sk};
}

// First sweep of row J: geometry, selection, polarisation and radial
// extent of every pixel, without branches that depend on the pixel. It
// runs in three loops, the square roots apart, so that the compiler can
// take several pixels at once in the other two.
#if defined(__clang__)
#define QTO_SWEEP_ATTRIBUTES __attribute__((noinline))
#else
#define QTO_SWEEP_ATTRIBUTES __attribute__((noinline, optimize("O3")))
#endif
template <int TYPE, bool POLARISATION, bool SMALL_HALF>
QTO_SWEEP_ATTRIBUTES void sweep_row(const Pass& p, int j, RowWork& w)
{
    const QtoCone c = p.cone;
    const double y = (j - 0.5 - c.y_beam_centre) * c.y_pixel_size;
    const double ys = y * c.sin_rotation, yc = y * c.cos_rotation, y2 = y * y;
    const float* __restrict row = p.data + static_cast<std::ptrdiff_t>(j - 1) * p.xmaxdat + (p.xstrelm - 1);
    const MaskByte* __restrict mrow = p.mask + static_cast<std::ptrdiff_t>(j - 1) * p.xmaxdat + (p.xstrelm - 1);
    const int n = p.xendelm - p.xstrelm + 1;
    const double d = c.distance, e = p.half_d, inner = p.inner, outer = p.outer, half = p.half;
    const double start = p.start, inverse_bin = p.inverse_bin, factor = p.factor, cos_2start = p.cos_2start;
    const double cos_rotation = c.cos_rotation, sin_rotation = c.sin_rotation;
    const double cos_tilt = c.cos_tilt, sin_tilt = c.sin_tilt;
    const bool y_on_centre = std::fabs(y) < 1.0e-8;
    const double* __restrict xs = w.x.data();
    double* __restrict lateral = w.lateral.data();
    double* __restrict along = w.along.data();
    double* __restrict values = w.value.data();
    double* __restrict numerators = w.numerator.data();
    double* __restrict denominators = w.denominator.data();
    double* __restrict lowers = w.lower.data();
    double* __restrict uppers = w.upper.data();
    double* __restrict inverses = w.inverse.data();

    // The cone (qto_cone_ray) with the row's terms of the rotation taken
    // once: tan(2-theta) = L / A, R = D L / A.
    for (int k = 0; k < n; ++k) {
        const double x = xs[k];
        const double xt = x * cos_rotation + ys;
        const double yt = yc - x * sin_rotation;
        const double xl = xt * cos_tilt;
        lateral[k] = yt * yt + xl * xl;
        along[k] = d + xt * sin_tilt;
    }
    qto_sqrt_in_place(lateral, n);

    for (int k = 0; k < n; ++k) {
        const double x = xs[k];
        const double l = lateral[k], a = along[k];
        // A pixel at or beyond 90 degrees (A <= 0) has no finite positive
        // radius and is left out.
        const bool take = (mrow[k] == 0) & (a > 0.0) & (d * l >= inner * a) & (d * l <= outer * a) & (l != 0.0);
        const double l2 = l * l, a2 = a * a, s2 = a2 + l2; // s2 = A^2 (1 + tan^2)

        double value = row[k];
        if constexpr (POLARISATION) {
            // P = 0.5 ((1 + c) - factor cos(2 phi) (1 - c)) with c = A^2 / s2
            // and cos(2 phi) = (x^2 - y^2) / (x^2 + y^2): one division.
            const double x2 = x * x;
            const bool on_centre = y_on_centre & (std::fabs(x) < 1.0e-8);
            const double rho2 = on_centre ? 1.0 : x2 + y2;
            const double diff = on_centre ? cos_2start : x2 - y2;
            const double numerator = (s2 + a2) * rho2 - factor * diff * l2;
            const double denominator = 2.0 * s2 * rho2;
            numerators[k] = numerator;
            denominators[k] = denominator;
            value = value * denominator / numerator;
        }
        values[k] = value;

        double lower, upper;
        if constexpr (TYPE == QTO_SCAN_2THETA && SMALL_HALF) {
            // 2-theta = atan2(L, A); the extent's ends differ from it by
            // atan(e / (1 + u (u -+ e))), u = L / A, e = h / D: with the
            // octant's quotient, one division for the three.
            const Octant o = octant(l, a);
            const double top = l * o.ck - a * o.sk, bottom = a * o.ck + l * o.sk;
            const double ue = e * l * a;
            const double spread = s2 * s2 - ue * ue;
            const double q = 1.0 / (bottom * spread);
            const double t = o.base + octant_atan(top * spread * q);
            const double scale = e * a2 * bottom * q;
            lower = (t - small_atan((s2 + ue) * scale) - start) * inverse_bin;
            upper = (t + small_atan((s2 - ue) * scale) - start) * inverse_bin;
        } else {
            const double r = d * l / a;
            if constexpr (TYPE == QTO_SCAN_RADIAL) {
                lower = (r - half - start) * inverse_bin;
                upper = lower + p.width0;
            } else if constexpr (TYPE == QTO_SCAN_D) {
                lower = (p.radial.at<TYPE>(r + half) - start) * inverse_bin;
                upper = (p.radial.at<TYPE>(r - half) - start) * inverse_bin;
            } else {
                lower = (p.radial.at<TYPE>(r - half) - start) * inverse_bin;
                upper = (p.radial.at<TYPE>(r + half) - start) * inverse_bin;
            }
        }
        lowers[k] = take ? lower : NOT_TAKEN;
        uppers[k] = upper;
        inverses[k] = upper - lower > 0.0 ? 1.0 / (upper - lower) : 1.0e300;
    }
}

// The sweep of a 2-theta scan with a small pixel (h / D <= 0.01): the
// kernel of qto_cake_sweep.inc, built once for every processor and again
// for processors with 256-bit and with 512-bit vectors, chosen at the call.
namespace sweep_base {
#include "ops/diffraction/qto_cake_sweep.inc"
} // namespace sweep_base
// The vector widths are chosen per function with g++'s target pragmas;
// clang builds the portable sweep only.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define QTO_SWEEP_AVX2 1
#pragma GCC push_options
#pragma GCC target("avx2")
#define QTO_SWEEP_QUAD 1
namespace sweep_avx2 {
#include "ops/diffraction/qto_cake_sweep.inc"
} // namespace sweep_avx2
#pragma GCC pop_options
#pragma GCC push_options
#pragma GCC target("avx512f")
#define QTO_SWEEP_OCT 1
namespace sweep_avx512 {
#include "ops/diffraction/qto_cake_sweep.inc"
} // namespace sweep_avx512
#undef QTO_SWEEP_OCT
#undef QTO_SWEEP_QUAD
#pragma GCC pop_options
#endif

template <bool POLARISATION>
void sweep_two_theta(const Pass& p, int j, RowWork& w)
{
#if defined(QTO_SWEEP_AVX2)
    static const bool avx512 = __builtin_cpu_supports("avx512f");
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx512) return sweep_avx512::sweep_two_theta<POLARISATION>(p, j, w);
    if (avx2) return sweep_avx2::sweep_two_theta<POLARISATION>(p, j, w);
#endif
    sweep_base::sweep_two_theta<POLARISATION>(p, j, w);
}

// Adds VALUE times FA (the pixel's fraction in the azimuth row ROW) into
// the radial bins of RS.
__attribute__((always_inline)) inline void add_radial(const Pass& p, const QtoBinShare& rs, std::ptrdiff_t row, double value, double fa)
{
    double* s = p.sums + row;
    double* w = p.weights + row;
    if (rs.last_raw - rs.first_raw <= 1) {
        // At most two bins; bins 0 and N + 1 of the padded row take the
        // parts that fall outside and are never read.
        const double f1 = std::min((rs.first_raw - rs.lower) * rs.inverse, 1.0) * fa;
        const double f2 = std::min((rs.upper - (rs.last_raw - 1)) * rs.inverse, 1.0) * fa *
                          static_cast<double>(rs.last_raw != rs.first_raw);
        s[rs.first_raw] += value * f1;
        w[rs.first_raw] += f1;
        s[rs.last_raw] += value * f2;
        w[rs.last_raw] += f2;
        return;
    }
    for (int b = rs.first; b <= rs.last; ++b) {
        const double f = rs.fraction(b) * fa;
        s[b] += value * f;
        w[b] += f;
    }
}

// Second sweep of row J: azimuth and the sharing into the bins.
void share_row(Pass& p, int j, const RowWork& w)
{
    const double y = (j - 0.5 - p.cone.y_beam_centre) * p.cone.y_pixel_size;
    const double d = p.cone.distance, whole = p.whole_circle_radius;
    const int n = p.xendelm - p.xstrelm + 1;
    for (int k = 0; k < n; ++k) {
        if (w.lower[k] == NOT_TAKEN) continue;
        if (p.polarisation && w.numerator[k] * p.min_denominator < p.min_numerator * w.denominator[k]) {
            p.min_numerator = w.numerator[k];
            p.min_denominator = w.denominator[k];
        }
        const QtoBinShare rs = qto_bin_share(w.lower[k], w.upper[k], w.inverse[k], p.num_radial);
        if (rs.first > rs.last) continue;
        // A pixel far enough from the centre lies whole in the one azimuth
        // bin of a range beyond the full circle.
        if (d * w.lateral[k] > whole * w.along[k]) {
            add_radial(p, rs, 0, w.value[k], 1.0);
            continue;
        }
        const double x = w.x[k];
        double relative = 0.0;
        if (!(std::fabs(x) < 1.0e-8 && std::fabs(y) < 1.0e-8)) {
            relative = qto_fast_atan2(y + 0.0, x + 0.0) - p.start_azimuth;
            if (relative < 0.0) relative += TWO_PI;
        }
        if (!(relative <= p.azimuth_range)) continue;
        const double spread = p.half * w.along[k] / (d * w.lateral[k]);
        const QtoBinShare as = qto_bin_share((relative - spread) * p.inverse_azimuth_bin,
                                             (relative + spread) * p.inverse_azimuth_bin, p.num_azimuthal);
        for (int a = as.first; a <= as.last; ++a)
            add_radial(p, rs, static_cast<std::ptrdiff_t>(a - 1) * p.stride, w.value[k], as.fraction(a));
    }
}

template <int TYPE>
void run_pass(Pass& p, int ystrelm, int yendelm, RowWork& w, std::int32_t& status)
{
    const int rows = yendelm - ystrelm + 1;
    for (int j = ystrelm; j <= yendelm; ++j) {
        if (TYPE == QTO_SCAN_2THETA && p.small_half) {
            if (p.polarisation) sweep_two_theta<true>(p, j, w);
            else sweep_two_theta<false>(p, j, w);
        } else if (p.polarisation) {
            if (p.small_half) sweep_row<TYPE, true, true>(p, j, w);
            else sweep_row<TYPE, true, false>(p, j, w);
        } else {
            if (p.small_half) sweep_row<TYPE, false, true>(p, j, w);
            else sweep_row<TYPE, false, false>(p, j, w);
        }
        share_row(p, j, w);
        const int done = j - ystrelm + 1;
        if (done % ROWS_PER_REPORT == 0)
            io_write("INFO: Number of rows treated = " + io_fmt_i(done, 6) + " (" +
                         io_fmt_i(static_cast<std::int64_t>(done) * 100 / rows, 3) + "%)",
                     status);
    }
}

} // namespace

void qto_cal2_cake(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const float* data, const MaskByte* mask, bool conserve_intensity, int scan_type,
                   float maximum_d, float x_pixel_size, float y_pixel_size, float sample_distance,
                   float wavelength, float x_beam_centre, float y_beam_centre, float start_azimuth,
                   float end_azimuth, float inner_limit, float outer_limit, float tilt_rotation,
                   float tilt_angle, int num_radial, int num_azimuthal, bool polarisation,
                   float polarisation_factor, int geometric_type, int cake_dim1, int cake_dim2,
                   int weights_dim1, int weights_dim2, float& azimuth_bin_size, float& radial_bin_size,
                   float& radial_start, float* weights, float* cake, std::int32_t& status)
{
    if (st_bad(status, POS)) return;
    if (xmaxdat < 1 || cake_dim2 < 1 || weights_dim1 < 1) return st_error(status, ST_QTO + 1, POS);
    if (ymaxdat < 1 || cake_dim1 < 1 || weights_dim2 < 1) return st_error(status, ST_QTO + 2, POS);
    if (xstrelm < 1 || xendelm > xmaxdat || xstrelm > xendelm) return st_error(status, ST_QTO + 5, POS);
    if (ystrelm < 1 || yendelm > ymaxdat || ystrelm > yendelm) return st_error(status, ST_QTO + 6, POS);
    if (num_radial > weights_dim1 || num_radial > cake_dim1 || num_radial > xmaxdat)
        return st_error(status, ST_QTO + 5, POS);
    if (!(start_azimuth >= -QTO_PI && start_azimuth <= QTO_PI)) return st_error(status, ST_QTO + 45, POS);
    if (!(start_azimuth <= end_azimuth)) return st_error(status, ST_QTO + 13, POS);
    if (num_azimuthal > weights_dim2 || num_azimuthal > cake_dim2 || num_azimuthal > ymaxdat)
        return st_error(status, ST_QTO + 6, POS);
    if (scan_type < QTO_SCAN_RADIAL || scan_type > QTO_SCAN_D) return st_error(status, ST_QTO + 17, POS);
    // Beyond the checks above: values the geometry divides by, and counts
    // and ranges the bins are made of.
    if (!(x_pixel_size > 0.0f)) return st_error(status, ST_QTO + 21, POS);
    if (!(y_pixel_size > 0.0f)) return st_error(status, ST_QTO + 22, POS);
    if (!(sample_distance > 0.0f)) return st_error(status, ST_QTO + 21, POS);
    if (scan_type >= QTO_SCAN_Q && !(wavelength > 0.0f)) return st_error(status, ST_QTO + 21, POS);
    if (num_radial < 1) return st_error(status, ST_QTO + 5, POS);
    if (num_azimuthal < 1) return st_error(status, ST_QTO + 6, POS);

    Pass p;
    p.data = data;
    p.mask = mask;
    p.xmaxdat = xmaxdat;
    p.xstrelm = xstrelm;
    p.xendelm = xendelm;
    QtoGeometry g;
    g.x_beam_centre = x_beam_centre;
    g.y_beam_centre = y_beam_centre;
    g.sample_distance = sample_distance;
    g.wavelength = wavelength;
    g.tilt_rotation = tilt_rotation;
    g.tilt_angle = tilt_angle;
    p.cone = qto_cone(g, x_pixel_size, y_pixel_size);
    p.radial.distance = sample_distance;
    if (scan_type >= QTO_SCAN_Q) {
        p.radial.q_scale = 12.56637 / (static_cast<double>(wavelength) * 1.0e9);
        p.radial.d_scale = static_cast<double>(wavelength) * 1.0e10 / 2.0;
    }
    p.inner = inner_limit;
    p.outer = outer_limit;

    // Limits of the radial bins.
    const double inner_coordinate = p.radial.exact(scan_type, p.inner);
    const double outer_coordinate = p.radial.exact(scan_type, p.outer);
    double start = inner_coordinate, end = outer_coordinate;
    if (scan_type == QTO_SCAN_D) {
        start = outer_coordinate;
        end = std::min(static_cast<double>(maximum_d), inner_coordinate);
    }
    if (!(end > start) || !std::isfinite(end - start)) return st_error(status, ST_QTO + 13, POS);
    const double bin_size = (end - start) / num_radial;
    const double azimuth_bin = (static_cast<double>(end_azimuth) - start_azimuth) / num_azimuthal;

    p.half = (static_cast<double>(x_pixel_size) + y_pixel_size) / 2.0 * std::sqrt(0.3183099);
    p.half_d = p.half / p.radial.distance;
    p.small_half = p.half_d <= 0.01;
    p.start = start;
    p.inverse_bin = 1.0 / bin_size;
    p.width0 = 2.0 * p.half * p.inverse_bin;
    p.num_radial = num_radial;
    p.num_azimuthal = num_azimuthal;
    p.start_azimuth = start_azimuth;
    p.azimuth_range = static_cast<double>(end_azimuth) - start_azimuth;
    // A zero azimuth range bins nothing (every fraction of its bin is lost).
    p.inverse_azimuth_bin = azimuth_bin > 0.0 ? 1.0 / azimuth_bin : std::numeric_limits<double>::infinity();
    p.whole_circle_radius = std::numeric_limits<double>::infinity();
    if (num_azimuthal == 1 && p.azimuth_range > TWO_PI) p.whole_circle_radius = p.half / (p.azimuth_range - TWO_PI);
    p.polarisation = polarisation;
    p.factor = polarisation_factor;
    p.cos_2start = std::cos(2.0 * static_cast<double>(start_azimuth));

    // Work: the sums and weights in double, each azimuth row padded by a
    // bin on both sides.
    p.stride = num_radial + 2;
    const std::int64_t cells = static_cast<std::int64_t>(p.stride) * num_azimuthal;
    IoBlock<double> sums(cells, status);
    IoBlock<double> sum_weights(cells, status);
    if (status != STATUS_GOOD) return;
    std::fill_n(sums.data(), cells, 0.0);
    std::fill_n(sum_weights.data(), cells, 0.0);
    p.sums = sums.data();
    p.weights = sum_weights.data();
    RowWork work(static_cast<std::size_t>(xendelm - xstrelm + 1));
    for (int i = xstrelm; i <= xendelm; ++i)
        work.x[static_cast<std::size_t>(i - xstrelm)] = (i - 0.5 - p.cone.x_beam_centre) * p.cone.x_pixel_size;

    io_write("INFO: Starting to transform active data region (this may take some time)", status);
    switch (scan_type) {
    case QTO_SCAN_RADIAL: run_pass<QTO_SCAN_RADIAL>(p, ystrelm, yendelm, work, status); break;
    case QTO_SCAN_2THETA: run_pass<QTO_SCAN_2THETA>(p, ystrelm, yendelm, work, status); break;
    case QTO_SCAN_Q: run_pass<QTO_SCAN_Q>(p, ystrelm, yendelm, work, status); break;
    default: run_pass<QTO_SCAN_D>(p, ystrelm, yendelm, work, status); break;
    }
    if (polarisation) {
        io_write("", status);
        io_write("INFO: Minimum fractional intensity decrease owing to polarisation = " +
                     io_fmt_f(static_cast<float>(p.min_numerator / p.min_denominator), 7, 4),
                 status);
        io_write("INFO: (The reciprocal value is applied to the data.)", status);
    }

    // Normalisation and the geometric correction, by the centre of each bin.
    const bool correct = !conserve_intensity && geometric_type == QTO_GEOMETRY_COS3 &&
                         (scan_type == QTO_SCAN_2THETA || scan_type == QTO_SCAN_Q);
    Array2<float> out(cake, cake_dim1, cake_dim2);
    Array2<float> wout(weights, weights_dim1, weights_dim2);
    for (int r = 1; r <= num_radial; ++r) {
        double scale = 1.0;
        if (correct) {
            const double centre = start + (r - 0.5) * bin_size;
            double two_theta = centre;
            if (scan_type == QTO_SCAN_Q) two_theta = 2.0 * std::asin(std::min(centre / p.radial.q_scale, 1.0));
            const double c = std::cos(two_theta);
            scale = 1.0 / (c * c * c);
        }
        for (int a = 1; a <= num_azimuthal; ++a) {
            const std::ptrdiff_t k = static_cast<std::ptrdiff_t>(a - 1) * p.stride + r;
            const double w = p.weights[k];
            double v = p.sums[k];
            if (!conserve_intensity) v = w > 0.01 ? v / w * scale : 0.0;
            out(r, a) = static_cast<float>(v);
            wout(r, a) = static_cast<float>(w);
        }
    }
    azimuth_bin_size = static_cast<float>(azimuth_bin);
    radial_bin_size = static_cast<float>(bin_size);
    switch (scan_type) {
    case QTO_SCAN_RADIAL: radial_start = static_cast<float>(std::atan2(p.inner, p.radial.distance)); break;
    default: radial_start = static_cast<float>(start); break;
    }
}
