// The scan plan of a series integration (qto_scan_plan, qto_scan_apply):
// the members of a series share one geometry, one mask and one region, so
// where every pixel lands among the bins of a full-circle scan is worked
// out once and each member only multiplies and adds. The placement is that
// of the cake core with one azimuth bin over the full circle: the same
// tilted cone, polarisation factor, pixel extent, sharing between bins,
// normalisation by the fractions received and 1/cos^3 correction, with
// the exact functions where the core takes fast approximations; a scan
// agrees with the core's within float rounding.
#include "ops/diffraction/qto_fs_internal.hpp"
#include "ops/diffraction/qto_geometry.hpp"
#include "ops/diffraction/qto_integration.hpp"
#include "ops/diffraction/qto_rebin.hpp"

#include "io/io.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

// Two pi in double precision: the turn that brings a negative azimuth from atan2 into 0 .. 2 pi,
// and the amount the fixed azimuth range is reduced by in the test for a pixel that takes the
// whole azimuth bin.
constexpr double TWO_PI = 6.28318530717958647692;

// The radial coordinate of the scan type at the effective radius R.
double coordinate(int type, double r, double distance, double q_scale, double d_scale)
{
    // The 2-theta angle of a point at effective radius R on an untilted detector at DISTANCE: R 0
    // gives 0, and R equal to DISTANCE gives pi/4.
    const double two_theta = std::atan2(r, distance);
    switch (type) {
    case QTO_SCAN_RADIAL: return r;
    case QTO_SCAN_2THETA: return two_theta;
    case QTO_SCAN_Q: return q_scale * std::sin(two_theta / 2.0);
    default: {
        const double s = std::sin(two_theta / 2.0);
        // At 2-theta 0 the sine is 0 and d has no finite value, so 1.0e290 is returned; for a D
        // scan the end of the range is then capped by maximum_d.
        return s > 0.0 ? d_scale / s : 1.0e290;
    }
    }
}

bool make_plan(const QtoSizes& sizes, const QtoDataSet& data, const MaskByte* mask, const QtoGeometry& g,
               const QtoIntensityCorrections& corrections, const QtoCakeScan& scan, float outer_limit,
               QtoScanPlan& plan, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_SCAN_PLAN V0.1 ";
    if (st_bad(status, pos)) return false;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = data.xstrelm, ystrelm = data.ystrelm, xendelm = data.xendelm, yendelm = data.yendelm;
    const float x_pixel_size = data.x_pixel_size, y_pixel_size = data.y_pixel_size;
    const float sample_distance = g.sample_distance, wavelength = g.wavelength;
    const bool conserve_intensity = scan.conserve_intensity;
    const int scan_type = scan.scan_type, geometric_type = scan.geometric_type, num_bins = scan.num_radial;
    const float maximum_d = scan.maximum_d;
    const bool polarisation = corrections.correct_polarisation;
    const float polarisation_factor = corrections.polarisation_factor;
    // The plan is emptied first, so every false return below leaves an empty plan.
    plan = QtoScanPlan{};
    // The region must lie inside the arrays with start not after end. The product of the array
    // sizes is taken in 64 bits so that every offset fits the plan's 32-bit entries. Q and D scans
    // also need a positive wavelength.
    if (xmaxdat < 1 || ymaxdat < 1 || xstrelm < 1 || ystrelm < 1 || xendelm > xmaxdat || yendelm > ymaxdat ||
        xstrelm > xendelm || ystrelm > yendelm || num_bins < 1 ||
        static_cast<std::int64_t>(xmaxdat) * ymaxdat > std::numeric_limits<std::int32_t>::max() || scan_type < QTO_SCAN_RADIAL ||
        scan_type > QTO_SCAN_D || !(x_pixel_size > 0.0f) || !(y_pixel_size > 0.0f) || !(sample_distance > 0.0f) ||
        (scan_type >= QTO_SCAN_Q && !(wavelength > 0.0f)))
        return false;

    const QtoCone cone = qto_cone(g, x_pixel_size, y_pixel_size);
    const double d = sample_distance;
    double q_scale = 0.0, d_scale = 0.0;
    // Only the types from Q upwards use these. d_scale is the wavelength in Angstrom halved, as in
    // Bragg's law d = lambda / (2 sin theta).
    if (scan_type >= QTO_SCAN_Q) {
        q_scale = 12.56637 / (static_cast<double>(wavelength) * 1.0e9);
        d_scale = static_cast<double>(wavelength) * 1.0e10 / 2.0;
    }
    const double inner = 0.0, outer = outer_limit;
    const double inner_coordinate = coordinate(scan_type, inner, d, q_scale, d_scale);
    const double outer_coordinate = coordinate(scan_type, outer, d, q_scale, d_scale);
    double start = inner_coordinate, end = outer_coordinate;
    // d falls as the radius grows, so the outer limit gives the start. The inner limit 0 gives
    // 1.0e290, so the end becomes maximum_d.
    if (scan_type == QTO_SCAN_D) {
        start = outer_coordinate;
        end = std::min(static_cast<double>(maximum_d), inner_coordinate);
    }
    // No plan for an empty, reversed or infinite range, for example a maximum_d below the d of the
    // outer limit.
    if (!(end > start) || !std::isfinite(end - start)) return false;
    // With a start of 0, an end of 0.1 m and 100 bins, a bin is 0.001 m and inverse_bin is 1000.
    const double bin_size = (end - start) / num_bins;
    const double inverse_bin = 1.0 / bin_size;
    // half is the pixel's half extent in radius, taken as the mean of its two sizes times a fixed
    // factor; width0 is that extent in bins.
    const double half = (static_cast<double>(x_pixel_size) + y_pixel_size) / 2.0 * std::sqrt(0.3183099);
    const double width0 = 2.0 * half * inverse_bin;
    // One azimuth bin from 0 to 360 radians.
    const double range = 360.0, inverse_azimuth_bin = 1.0 / range;
    // A pixel whose effective radius exceeds whole takes the entire azimuth bin; a nearer pixel
    // has its azimuthal spread shared.
    const double whole = half / (range - TWO_PI);
    const double factor = polarisation_factor;

    plan.xmaxdat = xmaxdat;
    plan.num_bins = num_bins;
    plan.conserve = conserve_intensity;
    plan.radial_bin_size = static_cast<float>(bin_size);
    plan.azimuth_bin_size = static_cast<float>(range);
    // For a radial scan this is atan2(0, D), which is 0; for the other types it is the coordinate
    // start.
    plan.radial_start = scan_type == QTO_SCAN_RADIAL ? static_cast<float>(std::atan2(inner, d))
                                                     : static_cast<float>(start);
    // Bins 0 and N + 1 catch the parts of pixels that fall outside the range; only bins 1 .. N are
    // copied into the plan.
    std::vector<double> weights(static_cast<std::size_t>(num_bins) + 2, 0.0);
    const std::size_t columns = static_cast<std::size_t>(xendelm - xstrelm + 1);
    plan.pairs.reserve(columns * static_cast<std::size_t>(yendelm - ystrelm + 1));
    double min_numerator = QTO_NO_LIMIT, min_denominator = 1.0;

    for (int j = ystrelm; j <= yendelm; ++j) {
        const double y = (j - 0.5 - cone.y_beam_centre) * cone.y_pixel_size;
        for (int i = xstrelm; i <= xendelm; ++i) {
            // The offset is zero-based with X fastest. The size check above keeps it within int32.
            const std::int32_t offset = (i - 1) + (j - 1) * xmaxdat;
            if (mask != nullptr && mask[offset] != 0) continue;
            const double x = (i - 0.5 - cone.x_beam_centre) * cone.x_pixel_size;
            const QtoConeRay ray = qto_cone_ray(cone, x, y);
            const double l = ray.lateral, a = ray.along;
            // Skipped are pixels whose ray does not run forward, pixels outside inner .. outer
            // (compared as D L against limit times A, without dividing), and the ray with L 0,
            // whose spread below would divide by zero.
            if (!(a > 0.0) || !(d * l >= inner * a) || !(d * l <= outer * a) || l == 0.0) continue;
            const double r = d * l / a;

            // The divisor of the value: its polarisation factor.
            double multiplier = 1.0;
            if (polarisation) {
                const double l2 = l * l, a2 = a * a, s2 = a2 + l2;
                const bool on_centre = std::fabs(y) < 1.0e-8 && std::fabs(x) < 1.0e-8;
                const double rho2 = on_centre ? 1.0 : x * x + y * y;
                const double diff = on_centre ? 1.0 : x * x - y * y;
                const double numerator = (s2 + a2) * rho2 - factor * diff * l2;
                const double denominator = 2.0 * s2 * rho2;
                // Cross-multiplication keeps the smallest numerator/denominator ratio without
                // dividing. This holds because every denominator 2 s2 rho2 is positive.
                if (numerator * min_denominator < min_numerator * denominator) {
                    min_numerator = numerator;
                    min_denominator = denominator;
                }
                // Each stored fraction is divided by the pixel's polarisation factor here, so
                // applying the plan needs only a multiply and an add.
                multiplier = denominator / numerator;
            }

            double lower, upper;
            if (scan_type == QTO_SCAN_RADIAL) {
                lower = (r - half - start) * inverse_bin;
                upper = lower + width0;
            } else if (scan_type == QTO_SCAN_D) {
                // In a D scan the coordinate falls as the radius grows, so r + half gives the
                // lower bin edge.
                lower = (coordinate(scan_type, r + half, d, q_scale, d_scale) - start) * inverse_bin;
                upper = (coordinate(scan_type, r - half, d, q_scale, d_scale) - start) * inverse_bin;
            } else {
                lower = (coordinate(scan_type, r - half, d, q_scale, d_scale) - start) * inverse_bin;
                upper = (coordinate(scan_type, r + half, d, q_scale, d_scale) - start) * inverse_bin;
            }
            const QtoBinShare rs = qto_bin_share(lower, upper, qto_bin_inverse(lower, upper), num_bins);
            // No bin of the range is touched, so the pixel adds nothing.
            if (rs.first > rs.last) continue;

            // The one azimuth bin: whole, or the pixel's part of it.
            double fa = 1.0;
            if (!(d * l > whole * a)) {
                double relative = 0.0;
                if (!(std::fabs(x) < 1.0e-8 && std::fabs(y) < 1.0e-8)) {
                    // Adding 0.0 turns a negative zero positive, so atan2 never gives -pi. A
                    // negative angle is then turned into 0 .. 2 pi.
                    relative = std::atan2(y + 0.0, x + 0.0);
                    if (relative < 0.0) relative += TWO_PI;
                }
                // The pixel's angular half-width is its half extent over its effective radius,
                // half / r.
                const double spread = half * a / (d * l);
                const QtoBinShare as = qto_bin_share((relative - spread) * inverse_azimuth_bin,
                                                     (relative + spread) * inverse_azimuth_bin, 1);
                if (as.first > as.last) continue;
                fa = as.fraction(1);
            }

            // A pixel over at most two bins becomes one pair entry. With first_raw 4, last_raw 5,
            // lower 3.4, upper 4.2 and inverse 1.25, f1 is 0.6 × 1.25 = 0.75 and f2 is (4.2 − 4) ×
            // 1.25 = 0.25.
            if (rs.last_raw - rs.first_raw <= 1) {
                const double f1 = std::min((rs.first_raw - rs.lower) * rs.inverse, 1.0) * fa;
                const double f2 = rs.last_raw != rs.first_raw
                                      ? std::min((rs.upper - (rs.last_raw - 1)) * rs.inverse, 1.0) * fa
                                      : 0.0;
                // Inside one bin, the second share is 0 on the next bin. This keeps every pair of
                // the same form for qto_scan_apply.
                const int b2 = rs.last_raw != rs.first_raw ? rs.last_raw : rs.first_raw + 1;
                weights[static_cast<std::size_t>(rs.first_raw)] += f1;
                // A pixel inside bin N + 1 alone would name bin N + 2, which weights does not
                // have; it gets no weight there.
                if (b2 <= num_bins + 1) weights[static_cast<std::size_t>(b2)] += f2;
                plan.pairs.push_back({offset, rs.first_raw, static_cast<float>(f1 * multiplier),
                                      static_cast<float>(f2 * multiplier)});
            } else {
                for (int b = rs.first; b <= rs.last; ++b) {
                    const double f = rs.fraction(b) * fa;
                    weights[static_cast<std::size_t>(b)] += f;
                    plan.spread.push_back({offset, b, static_cast<float>(f * multiplier), 0.0f});
                }
            }
        }
    }
    if (polarisation) {
        io_write("", status);
        io_write("INFO: Minimum fractional intensity decrease owing to polarisation = " +
                     io_fmt_f(static_cast<float>(min_numerator / min_denominator), 7, 4),
                 status);
        io_write("INFO: (The reciprocal value is applied to the data.)", status);
    }

    // What each bin's sum is multiplied by.
    const bool correct = !conserve_intensity && geometric_type == QTO_GEOMETRY_COS3 &&
                         (scan_type == QTO_SCAN_2THETA || scan_type == QTO_SCAN_Q);
    plan.scale.assign(static_cast<std::size_t>(num_bins) + 2, 0.0);
    plan.weights.assign(static_cast<std::size_t>(num_bins), 0.0f);
    for (int b = 1; b <= num_bins; ++b) {
        const double w = weights[static_cast<std::size_t>(b)];
        plan.weights[static_cast<std::size_t>(b - 1)] = static_cast<float>(w);
        double scale = 1.0;
        if (correct) {
            const double centre = start + (b - 0.5) * bin_size;
            double two_theta = centre;
            // A Q bin centre is turned back into 2-theta; the ratio is held at 1 so that asin
            // stays defined.
            if (scan_type == QTO_SCAN_Q) two_theta = 2.0 * std::asin(std::min(centre / q_scale, 1.0));
            const double c = std::cos(two_theta);
            scale = 1.0 / (c * c * c);
        }
        // When conserving, the sums are used as they are. Otherwise each bin is divided by the
        // fractions it received, and a bin that received 0.01 or less is 0. For example, 2.5
        // fractions give a scale of 0.4.
        if (conserve_intensity) plan.scale[static_cast<std::size_t>(b)] = 1.0;
        else plan.scale[static_cast<std::size_t>(b)] = w > 0.01 ? scale / w : 0.0;
    }
    return true;
}

} // namespace

bool qto_scan_plan(const QtoSizes& sizes, const QtoDataSet& data, const MaskByte* mask, const QtoGeometry& g,
                   const QtoIntensityCorrections& corrections, const QtoCakeScan& scan, float outer_limit,
                   QtoScanPlan& plan, std::int32_t& status)
{
    // A plan too large for the heap is no plan: the core runs instead.
    try {
        return make_plan(sizes, data, mask, g, corrections, scan, outer_limit, plan, status);
    } catch (const std::bad_alloc&) {
        // A plan half built when the allocation failed is discarded, so the caller sees the empty
        // plan.
        plan = QtoScanPlan{};
        return false;
    }
}

void qto_scan_apply(const QtoScanPlan& plan, const float* data, float* scan)
{
    // N + 3 sums: a pair at bin N + 1 also writes bin N + 2.
    std::vector<double> sums(static_cast<std::size_t>(plan.num_bins) + 3, 0.0);
    for (const QtoScanPlan::Entry& e : plan.pairs) {
        const double v = data[e.offset];
        sums[static_cast<std::size_t>(e.bin)] += v * static_cast<double>(e.first);
        sums[static_cast<std::size_t>(e.bin) + 1] += v * static_cast<double>(e.second);
    }
    // A spread entry carries one bin's fraction in FIRST only.
    for (const QtoScanPlan::Entry& e : plan.spread) sums[static_cast<std::size_t>(e.bin)] += static_cast<double>(data[e.offset]) * e.first;
    for (int b = 1; b <= plan.num_bins; ++b)
        scan[b - 1] = static_cast<float>(sums[static_cast<std::size_t>(b)] * plan.scale[static_cast<std::size_t>(b)]);
}
