// The cake core's row sweep and what runs on it (the cake and every scan
// type, the polar re-binning, the 1-D powder profile) against a plain
// re-binning of every pixel with the library's trigonometry, and the same
// results at every vector width the processor offers.
#include "cake_core_call.hpp"
#include "ops/diffraction/qto_diffraction.hpp"
#include "ops/diffraction/qto_powderscans.hpp"
#include "ops/diffraction/qto_rebin.hpp"

#include "ma/ma.hpp"
#include "ma/ma_internal.hpp"
#include "io/io.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;

// A tilted detector image of rings on a slope with a few masked pixels.
struct Detector {
    // Side of the square image in pixels; `data` and `mask` hold n × n values indexed through
    // `at()`.
    int n = 48;
    // One pixel size serves both X and Y; `distance` and `wavelength` are copied into the geometry
    // `g` by the constructor.
    float pixel = 1.0e-4f, distance = 0.1f, wavelength = 1.0e-10f;
    QtoGeometry g;
    std::vector<float> data;
    std::vector<MaskByte> mask;
    explicit Detector(float pixel_size = 1.0e-4f, float sample_distance = 0.1f)
        : pixel(pixel_size), distance(sample_distance)
    {
        // The beam centre lies between pixels and the detector is tilted, so the rings do not line
        // up with the pixel grid.
        g.x_beam_centre = 21.3f;
        g.y_beam_centre = 26.8f;
        g.sample_distance = distance;
        g.wavelength = wavelength;
        g.tilt_rotation = 0.6f;
        g.tilt_angle = 0.07f;
        const auto size = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
        data.resize(size);
        mask.assign(size, 0);
        for (int j = 1; j <= n; ++j)
            for (int i = 1; i <= n; ++i) {
                // Radius in pixel units from the beam centre, measured on the 1-based indices and
                // ignoring tilt; it only shapes the test data.
                const double r = std::hypot(i - 21.3, j - 26.8);
                // A slope, two Gaussian rings at radii 14 and 25, and a small integer pattern from
                // 0 to 4; for example (1, 1) gives (7 + 13) % 5 = 0.
                data[at(i, j)] = static_cast<float>(40.0 + 0.7 * i - 0.3 * j + 90.0 * std::exp(-std::pow(r - 14.0, 2)) +
                                                    60.0 * std::exp(-std::pow(r - 25.0, 2) / 2.0) + ((i * 7 + j * 13) % 5));
            }
        // Because 17 and 48 share no factor, each k picks a different column, so exactly 40
        // distinct pixels are masked, starting at (1, 1) for k = 0.
        for (int k = 0; k < 40; ++k) mask[at(1 + (k * 17) % n, 1 + (k * 29) % n)] = 1;
    }
    // Converts 1-based (i, j) to an offset with i running fastest, e.g. at(1, 1) = 0, at(2, 1) =
    // 1, at(1, 2) = n.
    std::size_t at(int i, int j) const { return static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * n; }
    QtoCone cone() const { return qto_cone(g, pixel, pixel); }
};

// ---- The plain re-binning ------------------------------------------------------------

// The scan's coordinate of the effective radius R.
double coordinate(int type, double r, double distance, double wavelength)
{
    // Scattering angle of a flat radius r at the sample distance; `s` is the sine of half of it.
    const double two_theta = std::atan2(r, distance);
    const double s = std::sin(two_theta / 2.0);
    switch (type) {
    case QTO_SCAN_RADIAL: return r;
    case QTO_SCAN_2THETA: return two_theta;
    case QTO_SCAN_Q: return 12.56637 / (wavelength * 1.0e9) * s;
    // Every other type is taken as the d-spacing scan; r = 0 would make s zero, so it returns a
    // huge value instead of dividing.
    default: return r > 0.0 ? wavelength * 1.0e10 / 2.0 / s : 1.0e290;
    }
}

// One call of the cake core and the same by the plain re-binning.
struct CakeCase {
    const char* what;
    int type;
    int radial, azimuthal;
    // Azimuths are in radians and the radial limits are effective radii in metres.
    float start_azimuth, end_azimuth, inner, outer;
    // With `conserve`, the plain cake keeps the summed counts instead of weighted means.
    bool polarisation, conserve;
};

// Runs `cal2_cake` over the whole image and returns the cake followed by its weights, 2 n² floats,
// so `worst` compares both.
std::vector<float> core(const Detector& d, const CakeCase& c)
{
    // Pre-filled with -7 exactly like `plain_cake`, so cells outside the radial × azimuthal bins
    // compare equal only if the core leaves them untouched.
    std::vector<float> cake(static_cast<std::size_t>(d.n) * d.n, -7.0f), weights(static_cast<std::size_t>(d.n) * d.n);
    float azimuth_bin = 0.0f, radial_bin = 0.0f, radial_start = 0.0f;
    std::int32_t status = STATUS_GOOD;
    qtest::TerminalCapture quiet;
    cal2_cake(d.n, d.n, 1, 1, d.n, d.n, d.data.data(), d.mask.data(), c.conserve, c.type, 100.0f, d.pixel, d.pixel,
              d.distance, d.wavelength, d.g.x_beam_centre, d.g.y_beam_centre, c.start_azimuth, c.end_azimuth, c.inner,
              c.outer, d.g.tilt_rotation, d.g.tilt_angle, c.radial, c.azimuthal, c.polarisation, 0.9f, 1, d.n, d.n, d.n,
              d.n, azimuth_bin, radial_bin, radial_start, weights.data(), cake.data(), status);
    EXPECT_EQ(status, STATUS_GOOD) << c.what;
    cake.insert(cake.end(), weights.begin(), weights.end());
    return cake;
}

// Bins each unmasked pixel as an extent of half-width h in radius and h / r in azimuth, sharing
// its value over bins by the fractions from `qto_bin_share`.
std::vector<float> plain_cake(const Detector& d, const CakeCase& c)
{
    const QtoCone cone = d.cone();
    const double dist = d.distance, h = (static_cast<double>(d.pixel) + d.pixel) / 2.0 * std::sqrt(0.3183099);
    // Scan coordinates of the inner and outer limits, which become the ends of the radial bin
    // range.
    double start = coordinate(c.type, c.inner, dist, d.wavelength), end = coordinate(c.type, c.outer, dist, d.wavelength);
    // The d-spacing falls as r grows, so the limits are swapped to keep start below end; the end
    // is capped at the 100 also given to the core.
    if (c.type == QTO_SCAN_D) std::swap(start, end), end = std::min(end, 100.0);
    const double bin = (end - start) / c.radial;
    const double range = static_cast<double>(c.end_azimuth) - c.start_azimuth, abin = range / c.azimuthal;
    // A single azimuth bin spanning more than a turn takes every pixel with r beyond h / (range −
    // 2π) whole; the scans in `CAKES` use 360, so this holds at almost any radius.
    const double whole = c.azimuthal == 1 && range > TWO_PI ? h / (range - TWO_PI) : HUGE_VAL;
    std::vector<double> sums(static_cast<std::size_t>(c.radial * c.azimuthal)), weights(sums.size());
    for (int j = 1; j <= d.n; ++j)
        for (int i = 1; i <= d.n; ++i) {
            if (d.mask[d.at(i, j)]) continue;
            // Metric offsets of the pixel centre (index − 0.5) from the beam centre.
            const double x = (i - 0.5 - cone.x_beam_centre) * cone.x_pixel_size;
            const double y = (j - 0.5 - cone.y_beam_centre) * cone.y_pixel_size;
            const QtoConeRay ray = qto_cone_ray(cone, x, y);
            // Rays not going forward or lying on the axis are skipped; `r` projects the ray back
            // onto a plane at the sample distance.
            if (!(ray.along > 0.0) || ray.lateral == 0.0) continue;
            const double r = dist * ray.lateral / ray.along;
            if (r < c.inner || r > c.outer) continue;
            // At the exact centre the azimuth is undefined, so the polarisation uses the start
            // azimuth and `relative` stays 0.
            const bool centre = std::fabs(x) < 1.0e-8 && std::fabs(y) < 1.0e-8;
            double v = d.data[d.at(i, j)];
            if (c.polarisation) {
                const double cos2 = ray.along * ray.along / (ray.along * ray.along + ray.lateral * ray.lateral);
                v /= qto_polarisation_factor(0.9, cos2, centre ? c.start_azimuth : std::atan2(y, x));
            }
            const bool d_scan = c.type == QTO_SCAN_D;
            // Bin-unit extent of the pixel; for d-spacing r + h gives the smaller coordinate, so
            // it forms the lower end.
            const double lo = (coordinate(c.type, d_scan ? r + h : r - h, dist, d.wavelength) - start) / bin;
            // The radial coordinate is linear in r, so its upper end is simply lo plus the full
            // width.
            const double hi = c.type == QTO_SCAN_RADIAL
                                  ? lo + 2.0 * h / bin
                                  : (coordinate(c.type, d_scan ? r - h : r + h, dist, d.wavelength) - start) / bin;
            const QtoBinShare rs = qto_bin_share(lo, hi, c.radial);
            double relative = 0.0;
            // Azimuth measured from the start and wrapped once into a positive range; e.g. start
            // 0.5 and atan2 = 0.2 gives 5.98, beyond the 5.5 range of the d-spacing cake, so the
            // pixel is dropped.
            if (!centre) relative = std::atan2(y, x) - c.start_azimuth;
            if (relative < 0.0) relative += TWO_PI;
            if (!(relative <= range)) continue;
            // Azimuthal half-width of the pixel as the arc h seen at radius r.
            const double spread = h / r;
            const QtoBinShare as = r > whole ? qto_bin_share(0.25, 0.75, 1)
                                             : qto_bin_share((relative - spread) / abin, (relative + spread) / abin, c.azimuthal);
            for (int a = as.first; a <= as.last; ++a)
                for (int b = rs.first; b <= rs.last; ++b) {
                    const double f = rs.fraction(b) * as.fraction(a);
                    // Working sums are laid out azimuth-major, with the radial bins contiguous.
                    const auto e = static_cast<std::size_t>((a - 1) * c.radial + b - 1);
                    sums[e] += v * f;
                    weights[e] += f;
                }
        }
    std::vector<float> cake(static_cast<std::size_t>(d.n) * d.n, -7.0f), w(cake.size());
    for (int a = 1; a <= c.azimuthal; ++a)
        for (int b = 1; b <= c.radial; ++b) {
            const auto e = static_cast<std::size_t>((a - 1) * c.radial + b - 1);
            double scale = 1.0;
            // 2-theta and q means are scaled by 1 / cos³(2θ) at the bin centre, with q turned back
            // into 2θ through asin; conserved sums are never scaled.
            if (c.type == QTO_SCAN_2THETA || c.type == QTO_SCAN_Q) {
                const double centre = start + (b - 0.5) * bin;
                const double two_theta =
                    c.type == QTO_SCAN_Q ? 2.0 * std::asin(centre / (12.56637 / (d.wavelength * 1.0e9))) : centre;
                scale = 1.0 / std::pow(std::cos(two_theta), 3);
            }
            // Output uses a row stride of n, matching the core's array layout.
            const std::size_t o = static_cast<std::size_t>(b - 1) + static_cast<std::size_t>(a - 1) * d.n;
            // Bins with weight 0.01 or below become 0 rather than a poorly sampled mean.
            cake[o] = static_cast<float>(c.conserve ? sums[e] : weights[e] > 0.01 ? sums[e] / weights[e] * scale : 0.0);
            w[o] = static_cast<float>(weights[e]);
        }
    cake.insert(cake.end(), w.begin(), w.end());
    return cake;
}

// The largest difference between A and B relative to the largest value.
double worst(const std::vector<float>& a, const std::vector<float>& b)
{
    double most = 0.0, diff = 0.0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        most = std::max(most, static_cast<double>(std::fabs(a[k])));
        diff = std::max(diff, static_cast<double>(std::fabs(a[k] - b[k])));
    }
    // Divides by the largest magnitude in A only.
    return diff / most;
}

// The first four rows are scans, one azimuth bin over a 360-radian range covering the whole
// circle; the rest are cakes over radian sectors.
const CakeCase CAKES[] = {
    {"2-theta scan", QTO_SCAN_2THETA, 40, 1, 0.0f, 360.0f, 0.0f, 0.0035f, true, false},
    {"q scan", QTO_SCAN_Q, 40, 1, 0.0f, 360.0f, 0.0f, 0.0035f, true, false},
    {"d-spacing scan", QTO_SCAN_D, 40, 1, 0.0f, 360.0f, 0.0002f, 0.0035f, false, false},
    {"radial scan", QTO_SCAN_RADIAL, 40, 1, 0.0f, 360.0f, 0.0004f, 0.0035f, true, true},
    {"2-theta cake", QTO_SCAN_2THETA, 30, 36, -3.1415925f, 3.1415925f, 0.0f, 0.0035f, true, false},
    {"q cake over a sector", QTO_SCAN_Q, 30, 12, -1.2f, 0.9f, 0.0003f, 0.003f, false, false},
    {"d-spacing cake", QTO_SCAN_D, 30, 8, 0.5f, 6.0f, 0.0004f, 0.003f, true, true},
    {"radial cake", QTO_SCAN_RADIAL, 30, 24, -3.0f, 3.0f, 0.0f, 0.003f, true, false},
};

} // namespace

// Every scan type, as a scan and as a cake, polarised or not, with small
// pixels (the angle series) at small angles and out to 30 degrees, and
// with pixels large for their distance (the exact coordinates): the core
// and the plain re-binning agree.
TEST(CakeSweep, CoreMatchesThePlainRebinningOfEveryPixel)
{
    struct Setting {
        const char* what;
        float pixel, distance, scale; // SCALE for the radial limits
    };
    // With distance 0.006 m the outer limit 0.0035 m reaches atan(0.0035 / 0.006) ≈ 30°, while at
    // 0.1 m it is only about 2°; for large pixels `scale` stretches it to 0.035 m.
    const Setting settings[] = {{"small angles", 1.0e-4f, 0.1f, 1.0f},
                                {"wide angles", 1.0e-4f, 0.006f, 1.0f},
                                {"large pixels", 1.0e-3f, 0.05f, 10.0f}};
    for (const Setting& s : settings) {
        const Detector d(s.pixel, s.distance);
        // Copied by value, so scaling the limits leaves `CAKES` unchanged for the other settings.
        for (CakeCase c : CAKES) {
            SCOPED_TRACE(std::string(c.what) + ", " + s.what);
            c.inner *= s.scale;
            c.outer *= s.scale;
            EXPECT_LT(worst(plain_cake(d, c), core(d, c)), 1.0e-6);
        }
    }
}

// The 2-theta scan and the cake through the plain lanes and every vector
// width: the same to the last bit.
TEST(CakeSweep, EveryVectorWidthGivesTheSameResults)
{
    const Detector d;
    for (const CakeCase& c : CAKES) {
        SCOPED_TRACE(c.what);
        // One lane must be available; its result is the reference that the wider settings must
        // match exactly.
        ASSERT_EQ(ma_set_lanes(1), 1);
        const std::vector<float> plain = core(d, c);
        for (const int lanes : {2, 4, 8}) {
            // `ma_set_lanes` reports the width actually set, and widths the processor lacks are
            // skipped.
            if (ma_set_lanes(lanes) != lanes) continue;
            EXPECT_EQ(core(d, c), plain) << lanes << " lanes";
        }
    }
    // Restores the lane setting so later tests run with the default.
    ma_lanes_reset_for_tests();
}

// ---- The polar re-binning and the 1-D profile ---------------------------------------------

namespace {

// The bins B of a circle of N bins for the extent LOWER..UPPER, with
// their fractions, parts beyond the circle taken round it.
std::vector<std::pair<int, double>> round_share(double lower, double upper, int n)
{
    std::vector<std::pair<int, double>> out;
    const double width = upper - lower;
    // Bins are 1-based: extent [lower, upper] covers bins floor(lower) + 1 to floor(upper) + 1,
    // with partial end fractions and 1 / width for those between.
    const long long first = static_cast<long long>(std::floor(lower)) + 1;
    const long long last = static_cast<long long>(std::floor(upper)) + 1;
    for (long long b = first; b <= last; ++b) {
        double f = 1.0 / width;
        if (b == first) f = (b - lower) / width;
        else if (b == last) f = (upper - (b - 1)) / width;
        // The cap at 1 covers an extent inside one bin; the modulo wraps the bin round the circle,
        // so with n = 36 bin 0 becomes 36 and bin 37 becomes 1.
        out.emplace_back(static_cast<int>(((b - 1) % n + n) % n) + 1, std::min(f, 1.0));
    }
    return out;
}

// F(x, y, r, value) for every unmasked pixel: its offsets from the beam
// centre and its effective radius.
template <class F>
void each_pixel(const Detector& d, F f)
{
    const QtoCone cone = d.cone();
    for (int j = 1; j <= d.n; ++j)
        for (int i = 1; i <= d.n; ++i) {
            if (d.mask[d.at(i, j)]) continue;
            const double x = (i - 0.5 - cone.x_beam_centre) * cone.x_pixel_size;
            const double y = (j - 0.5 - cone.y_beam_centre) * cone.y_pixel_size;
            // Gives the lambda metric offsets and the effective radius from `qto_cone_radius` for
            // each unmasked pixel.
            f(x, y, qto_cone_radius(cone, qto_cone_ray(cone, x, y)), d.data[d.at(i, j)]);
        }
}

// The polarisation factor of the profiles: 1 within 1e-6 m of the centre.
double profile_factor(const QtoCone& c, double x, double y, double r)
{
    if (!(std::fabs(x) > 1.0e-6 || std::fabs(y) > 1.0e-6)) return 1.0;
    const double d = c.distance;
    // d² / (r² + d²) is cos² of the scattering angle for the flat radius r.
    return qto_polarisation_factor(0.9, d * d / (r * r + d * d), std::atan2(y, x));
}

} // namespace

// R/THETA RE-BINNING, equal angle and equal radius, polarised or not.
TEST(CakeSweep, PolarRebinningMatchesThePlainRebinningOfEveryPixel)
{
    const Detector d;
    const QtoCone cone = d.cone();
    const double h = (d.pixel + d.pixel) / 2.0 * std::sqrt(0.3183099);
    constexpr int NA = 36, NR = 30;
    for (const bool equal_angle : {true, false})
        for (const bool polarisation : {true, false}) {
            SCOPED_TRACE(std::string(equal_angle ? "equal angle" : "equal radius") + (polarisation ? ", polarised" : ""));
            const float max_angle = 0.035f, max_radius = 0.0035f;
            // Radial bin width in radians for equal angle (0.035 / 30) or in metres for equal
            // radius.
            const double bin = (equal_angle ? max_angle : max_radius) / static_cast<double>(NR);
            const double abin = 6.283185 / NA;
            std::vector<double> sums(NA * NR), fractions(NA * NR);
            each_pixel(d, [&](double x, double y, double r, float value) {
                // Pixels at non-positive radius have no azimuthal spread h / r and are skipped.
                if (!(r > 0.0)) return;
                const double lo = equal_angle ? std::atan2(r - h, cone.distance) / bin : (r - h) / bin;
                const double hi = equal_angle ? std::atan2(r + h, cone.distance) / bin : (r + h) / bin;
                const double v = value / (polarisation ? profile_factor(cone, x, y, r) : 1.0);
                const QtoBinShare rs = qto_bin_share(lo, hi, NR);
                // Azimuth taken into [0, 2π), so bin 1 starts at +X.
                double phi = std::atan2(y, x);
                if (phi < 0.0) phi += TWO_PI;
                for (int b = rs.first; b <= rs.last; ++b)
                    for (const auto& [a, fa] : round_share((phi - h / r) / abin, (phi + h / r) / abin, NA)) {
                        // Here the sums are radial-major, with the 36 azimuth bins of one radius
                        // contiguous.
                        const auto e = static_cast<std::size_t>((b - 1) * NA + a - 1);
                        sums[e] += v * rs.fraction(b) * fa;
                        fractions[e] += rs.fraction(b) * fa;
                    }
            });
            std::vector<float> plain(NA * NR), out(NA * NR), weights(NA * NR);
            for (std::size_t e = 0; e < plain.size(); ++e)
                plain[e] = static_cast<float>(fractions[e] > 0.01 ? sums[e] / fractions[e] : 0.0);
            std::int32_t status = STATUS_GOOD;
            qtest::TerminalCapture quiet;
            rtheta2(d.n, d.n, 1, 1, d.n, d.n, d.data.data(), d.mask.data(), false, equal_angle, d.g.x_beam_centre,
                    d.g.y_beam_centre, d.g.tilt_rotation, d.g.tilt_angle, d.pixel, d.pixel, d.distance, polarisation,
                    0.9f, 0, max_angle, max_radius, NA, NR, NA, NR, NA, NR, weights.data(), out.data(), status);
            ASSERT_EQ(status, STATUS_GOOD);
            EXPECT_LT(worst(plain, out), 1.0e-6);
        }
}

// The equal-angle and equal-radius profiles with their variances and
// weights, polarised.
TEST(CakeSweep, PowderProfileMatchesThePlainRebinningOfEveryPixel)
{
    const Detector d;
    const QtoCone cone = d.cone();
    const double h = (d.pixel + d.pixel) / 2.0 * std::sqrt(0.3183099);
    // Bins from `qto_bin_share` are 1-based, so the working arrays hold MAXOUT + 1 entries and
    // entry 0 stays unused.
    constexpr int MAXOUT = 60;
    for (const bool equal_angle : {true, false}) {
        SCOPED_TRACE(equal_angle ? "equal angle" : "equal radius");
        // Bin step in radians for equal angle, or metres for equal radius.
        const float step = equal_angle ? 5.0e-4f : 5.0e-5f;
        std::vector<double> sums(MAXOUT + 1), squares(MAXOUT + 1), weights(MAXOUT + 1);
        int numout = 0;
        each_pixel(d, [&](double x, double y, double r, float value) {
            const double lo = equal_angle ? std::atan2(r - h, cone.distance) / step : (r - h) / step;
            const double hi = equal_angle ? std::atan2(r + h, cone.distance) / step : (r + h) / step;
            const double v = value / profile_factor(cone, x, y, r);
            const QtoBinShare s = qto_bin_share(lo, hi, MAXOUT);
            // The core's count of output bins must equal the furthest bin any pixel reached,
            // limited to MAXOUT.
            numout = std::max(numout, s.last_raw);
            for (int b = s.first; b <= s.last; ++b) {
                sums[b] += v * s.fraction(b);
                weights[b] += s.fraction(b);
                squares[b] += s.fraction(b) * v * v;
            }
        });
        std::vector<float> x(MAXOUT), v(MAXOUT), var(MAXOUT), w(MAXOUT);
        int got = 0;
        std::int32_t status = STATUS_GOOD;
        qtest::TerminalCapture quiet;
        tiltradial(d.n, d.n, 1, 1, d.n, d.n, d.data.data(), d.mask.data(), true, d.g.x_beam_centre, d.g.y_beam_centre,
                   d.g.tilt_rotation, d.g.tilt_angle, d.pixel, d.pixel, d.distance, true, 0.9f, 0, equal_angle, step,
                   MAXOUT, got, x.data(), v.data(), var.data(), w.data(), status);
        ASSERT_EQ(status, STATUS_GOOD);
        ASSERT_EQ(got, std::min(numout, MAXOUT));
        // Each array packs means, variances and weights in blocks of MAXOUT; bins beyond `got`
        // stay 0 in both.
        std::vector<float> plain(3 * MAXOUT), out(3 * MAXOUT);
        for (int b = 1; b <= got; ++b) {
            const double mean = weights[b] > 0.01 ? sums[b] / weights[b] : 0.0;
            // Weights of 1 or less fall back to the mean; otherwise this is the weighted sample
            // variance, clamped below at 0 when rounding makes it negative.
            const double variance = weights[b] <= 1.0 ? mean : (squares[b] - mean * mean * weights[b]) / (weights[b] - 1.0);
            const auto k = static_cast<std::size_t>(b - 1);
            plain[k] = static_cast<float>(mean);
            plain[MAXOUT + k] = static_cast<float>(std::max(variance, 0.0));
            plain[2 * MAXOUT + k] = static_cast<float>(weights[b]);
            out[k] = v[k];
            out[MAXOUT + k] = var[k];
            out[2 * MAXOUT + k] = w[k];
        }
        EXPECT_LT(worst(plain, out), 1.0e-6);
    }
}
