// R/THETA RE-BINNING: the region of an image re-binned into azimuth by
// 2-theta (or radius) bins over the full circle (qto_rtheta, its dialogue,
// and the core qto_rtheta2). Keeps the answers of its questions and the
// largest angle and radius for the run.
#include "ops/diffraction/qto_powderscans.hpp"

#include "io/io.hpp"
#include "ops/diffraction/qto_cake_sweep.hpp"
#include "ops/diffraction/qto_geometry.hpp"
#include "ops/diffraction/qto_integration.hpp"
#include "ops/diffraction/qto_powderscans_internal.hpp"
#include "ops/diffraction/qto_rebin.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// This state persists between calls, so each question offers the previous answer. first selects
// the defaults on the opening call.
struct RthetaState {
    bool first = true;
    bool angular_scan = true;
    bool conserve_intensity = true;
    bool change_values = false;
    float maximum_2theta = 0.0f; // radians
    float maximum_radius = 0.0f; // metres
};
// It is shared by every call in the run and is put back to its defaults by
// qto_powderscans_reset_for_tests.
RthetaState rtheta_state;

constexpr double DEGREES = 180.0 / static_cast<double>(QTO_PI);
constexpr double TWO_PI = 6.283185;

// Bin B of a circle of N bins, taken round into 1..N.
inline int around(long long b, int n)
{
    // A bin within one turn either side is moved by a single ±N; anything further is taken round
    // by modulo. With N = 180: b = 0 gives 180, b = 181 gives 1, b = 400 gives 40, and b = -180
    // falls to the modulo and gives 180.
    if (b >= 1 && b <= n) return static_cast<int>(b);
    if (b < 1 && b > -n) return static_cast<int>(b + n);
    if (b > n && b <= 2LL * n) return static_cast<int>(b - n);
    const long long m = ((b - 1) % n + n) % n;
    return static_cast<int>(m) + 1;
}

// The azimuth bins of one pixel's extent LOWER..UPPER (bin units, any
// sign) round a circle of N bins, as (bin, fraction) pairs: bin b covers
// b - 1 to b, parts beyond the circle wrap round it. An extent of more
// than one turn visits each bin once with its summed fraction.
void azimuth_share(double lower, double upper, int n, std::vector<double>& summed,
                   std::vector<std::pair<int, double>>& out)
{
    out.clear();
    const double width = upper - lower;
    // A width that is not above 0 (zero, negative or NaN) puts the whole pixel, fraction 1.0, into
    // the bin holding LOWER.
    if (!(width > 0.0) || width > 4.0e9) {
        // A point, or a pixel whose extent goes round the circle so many
        // times that it is spread evenly.
        if (!(width > 0.0)) out.emplace_back(around(static_cast<long long>(std::floor(lower)) + 1, n), 1.0);
        else
            for (int b = 1; b <= n; ++b) out.emplace_back(b, 1.0 / n);
        return;
    }
    const double inverse = 1.0 / width;
    // floor, not trunc as in qto_bin_share, because azimuths may be negative. LOWER = -0.5 gives
    // bin 0, which around takes to N. For 2.25..3.75, bins 3 and 4 each get 0.75/1.5 = 0.5.
    const long long first = static_cast<long long>(std::floor(lower)) + 1;
    const long long last = static_cast<long long>(std::floor(upper)) + 1;
    const double f_first = std::min((static_cast<double>(first) - lower) * inverse, 1.0);
    const double f_last = std::min((upper - static_cast<double>(last - 1)) * inverse, 1.0);
    // When the extent lies in one bin, first - LOWER >= width, so f_first is held to 1.0.
    if (first == last) {
        out.emplace_back(around(first, n), f_first);
        return;
    }
    // When the extent spans no more than N bins, no bin repeats, so the pairs are emitted
    // directly.
    if (last - first + 1 <= n) {
        out.emplace_back(around(first, n), f_first);
        for (long long b = first + 1; b < last; ++b) out.emplace_back(around(b, n), std::min(inverse, 1.0));
        out.emplace_back(around(last, n), f_last);
        return;
    }
    // The extent wraps more than once, so fractions are summed per bin. For N = 4 and 0.5..6.5
    // (width 6): the interior bins 2..6 give one full round (1/6 to each bin) plus one extra (bin
    // 2). First bin 1 gets 0.5/6 and last bin 7→3 gets 0.5/6; the total is 1.
    summed.assign(static_cast<std::size_t>(n), 0.0);
    const long long interior = last - first - 1;
    const long long rounds = interior / n, rest = interior % n;
    for (double& s : summed) s += static_cast<double>(rounds) * inverse;
    for (long long k = 1; k <= rest; ++k) summed[static_cast<std::size_t>(around(first + k, n) - 1)] += inverse;
    summed[static_cast<std::size_t>(around(first, n) - 1)] += f_first;
    summed[static_cast<std::size_t>(around(last, n) - 1)] += f_last;
    for (int b = 1; b <= n; ++b) out.emplace_back(b, summed[static_cast<std::size_t>(b - 1)]);
}

// The bins of the polar re-binning while its pixels are shared: the sum
// and the summed fractions of each bin side by side, azimuth bin a of
// radial bin b at 2 ((b - 1) NA + a - 1), and the smallest polarisation
// factor met, as a quotient.
struct PolarPass {
    // bins points into storage owned by qto_rtheta2. summed and azimuths are scratch space reused
    // for every pixel.
    double* bins;
    std::size_t na;
    int radial_bins, azimuth_bins;
    // The minimum is kept as a numerator/denominator pair. Starting at 1.7e38/1 lets the first
    // pixel replace it.
    double min_numerator = 1.7e38, min_denominator = 1.0;
    std::vector<double> summed;
    std::vector<std::pair<int, double>> azimuths;
};

// Shares the N pixels of the swept row W into the bins. What the loop
// reads of the pass is held in locals: the bins are doubles, and a double
// of the pass would be read again after every add.
template <bool POLARISATION>
void share_row(PolarPass& p, const QtoSweepRow& w, int n)
{
    double* const bins = p.bins;
    const std::size_t na = p.na;
    const int radial_bins = p.radial_bins, azimuth_bins = p.azimuth_bins;
    double min_numerator = p.min_numerator, min_denominator = p.min_denominator;
    for (int k = 0; k < n; ++k) {
        // Pixels the sweep marked QTO_NOT_TAKEN are skipped before they can touch the polarisation
        // minimum.
        if (w.lower[k] == QTO_NOT_TAKEN) continue;
        if constexpr (POLARISATION) {
            // Cross-multiplying compares n/d with the minimum's quotient without a division per
            // pixel.
            if (w.numerator[k] * min_denominator < min_numerator * w.denominator[k]) {
                min_numerator = w.numerator[k];
                min_denominator = w.denominator[k];
            }
        }
        const QtoBinShare radial = qto_bin_share(w.lower[k], w.upper[k], w.inverse[k], radial_bins);
        if (radial.first > radial.last) continue; // beyond the largest angle or radius
        const double v = w.value[k];
        // An azimuthal extent within the circle over at most two bins
        // (nearly every pixel) as azimuth_share gives it, without taking it
        // round; any other through azimuth_share.
        const double lower = w.azimuth_lower[k], upper = w.azimuth_upper[k];
        const double width = upper - lower;
        // The extent must not wrap (LOWER >= 0, UPPER < the bin count), must have width, and must
        // reach at most the bin after LOWER's. For 3.7..4.2, bins 4 and 5 get 0.3/0.5 = 0.6 and
        // 0.2/0.5 = 0.4.
        if (lower >= 0.0 && upper < azimuth_bins && width > 0.0 && upper - std::trunc(lower) < 2.0) {
            const double inverse = 1.0 / width;
            const int first = static_cast<int>(lower) + 1, last = static_cast<int>(upper) + 1;
            const double f_first = std::min((first - lower) * inverse, 1.0);
            const double f_last = std::min((upper - (last - 1)) * inverse, 1.0);
            for (int b = radial.first; b <= radial.last; ++b) {
                const double fr = radial.fraction(b);
                const QtoBinPair share{v * fr, fr};
                // The radial bin b starts 2·(b-1)·NA doubles in; each azimuth bin is a pair (sum,
                // fraction).
                double* column = bins + 2 * static_cast<std::size_t>(b - 1) * na;
                qto_add_pair(column + 2 * static_cast<std::size_t>(first - 1), share, f_first);
                // When the pixel lies in one azimuth bin, f_first is already 1.0 and that bin is
                // added once.
                if (last != first) qto_add_pair(column + 2 * static_cast<std::size_t>(last - 1), share, f_last);
            }
            continue;
        }
        azimuth_share(lower, upper, azimuth_bins, p.summed, p.azimuths);
        for (int b = radial.first; b <= radial.last; ++b) {
            const double fr = radial.fraction(b);
            const QtoBinPair share{v * fr, fr};
            double* column = bins + 2 * static_cast<std::size_t>(b - 1) * na;
            for (const auto& [a, fa] : p.azimuths)
                qto_add_pair(column + 2 * static_cast<std::size_t>(a - 1), share, fa);
        }
    }
    // The locals are written back so the next row continues from this minimum.
    p.min_numerator = min_numerator;
    p.min_denominator = min_denominator;
}

} // namespace

void qto_powderscans_reset_for_tests()
{
    // first becomes true again, so the next qto_rtheta call sets its bin defaults anew.
    rtheta_state = RthetaState{};
}

void qto_rtheta2(const QtoSizes& sizes, const QtoDataSet& data_set, const MaskByte* mask, const QtoGeometry& g,
                 const QtoIntensityCorrections& corrections, const QtoPolarBins& polar, QtoPolarArrays& out,
                 std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_RTHETA2 V0.10";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = data_set.xstrelm, ystrelm = data_set.ystrelm;
    const int xendelm = data_set.xendelm, yendelm = data_set.yendelm;
    const float* data = data_set.data;
    const float x_pixel_size = data_set.x_pixel_size, y_pixel_size = data_set.y_pixel_size;
    const bool polarisation = corrections.correct_polarisation;
    const float polarisation_factor = corrections.polarisation_factor;
    const bool conserve_intensity = polar.conserve_intensity, equal_angle = polar.equal_angle;
    const int lorentz_type = polar.lorentz_type, azimuth_bins = polar.azimuth_bins, radial_bins = polar.radial_bins;
    const float maximum_2theta = polar.maximum_2theta, maximum_radius = polar.maximum_radius;
    const int out_dim1 = out.out_dim1, out_dim2 = out.out_dim2;
    const int weights_dim1 = out.weights_dim1, weights_dim2 = out.weights_dim2;
    float* output = out.output;
    float* weights = out.weights;
    // Output and weights must each hold AZIMUTH_BINS by RADIAL_BINS values; this is checked before
    // any work.
    if (xmaxdat < 1 || out_dim1 < 1 || weights_dim1 < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1 || out_dim2 < 1 || weights_dim2 < 1) return st_error(status, ST_QTO + 2, pos);
    if (xstrelm < 1 || xendelm > xmaxdat || xstrelm > xendelm) return st_error(status, ST_QTO + 5, pos);
    if (ystrelm < 1 || yendelm > ymaxdat || ystrelm > yendelm) return st_error(status, ST_QTO + 6, pos);
    if (azimuth_bins < 1 || azimuth_bins > weights_dim1 || azimuth_bins > out_dim1)
        return st_error(status, ST_QTO + 5, pos);
    if (radial_bins < 1 || radial_bins > weights_dim2 || radial_bins > out_dim2)
        return st_error(status, ST_QTO + 6, pos);

    // A maximum 2-theta of 0.5 rad in 100 bins gives 0.005 rad per bin. With equal_angle off, the
    // bins are of radius in metres.
    const double radial_bin_size =
        (equal_angle ? static_cast<double>(maximum_2theta) : static_cast<double>(maximum_radius)) / radial_bins;
    const double azimuth_bin_size = TWO_PI / azimuth_bins;
    // Every pixel by the cake core's row sweep: radial extent from 0 in bins
    // of 2-theta or radius, azimuth from +X over the full circle.
    QtoSweep sw;
    sw.cone = qto_cone(g, x_pixel_size, y_pixel_size);
    sw.scan_type = equal_angle ? QTO_SCAN_2THETA : QTO_SCAN_RADIAL;
    sw.half = (x_pixel_size + y_pixel_size) / 2.0 * std::sqrt(0.3183099);
    sw.inverse_bin = 1.0 / radial_bin_size;
    sw.polarisation = polarisation;
    sw.factor = polarisation_factor;
    sw.unpolarised_centre = true;
    sw.azimuth = true;
    sw.inverse_azimuth_bin = 1.0 / azimuth_bin_size;
    // The column-dependent work is done once over the same column range that every qto_sweep_row
    // call below uses.
    QtoSweepRow work(static_cast<std::size_t>(xendelm - xstrelm + 1));
    qto_sweep_columns(sw, xstrelm, xendelm, work);

    // The sum and the summed fractions of each bin side by side; azimuth
    // bin a of radial bin b at 2 ((b - 1) azimuth_bins + a - 1).
    const auto na = static_cast<std::size_t>(azimuth_bins);
    // Keeping the sum and the fraction adjacent lets qto_add_pair update both with one 16-byte
    // vector add.
    std::vector<double> bins(2 * na * static_cast<std::size_t>(radial_bins), 0.0);
    io_write("INFO: Starting to transform active data region (this may take some time)", status);
    PolarPass pass{bins.data(), na, radial_bins, azimuth_bins, 1.7e38, 1.0, {}, {}};
    const int num_rows = yendelm - ystrelm + 1;
    for (int j = ystrelm; j <= yendelm; ++j) {
        qto_sweep_row(sw, xmaxdat, xstrelm, xendelm, j, data, mask, work);
        const int n = xendelm - xstrelm + 1;
        // The template is picked outside the pixel loop, so without polarisation no comparison is
        // compiled into it.
        if (polarisation)
            share_row<true>(pass, work, n);
        else
            share_row<false>(pass, work, n);
        const int done = j - ystrelm + 1;
        if (done % 300 == 0)
            io_write("INFO: Number of rows treated = " + io_fmt_i(done, 6) + " (" +
                         io_fmt_i(static_cast<int>(100.0 * done / num_rows), 3) + "%)",
                     status);
    }
    // With polarisation off, 1.7e38 is never reported.
    const double min_factor = polarisation ? pass.min_numerator / pass.min_denominator : 1.7e38;
    if (polarisation) {
        io_write("", status);
        io_write("INFO: Minimum fractional intensity decrease owing to polarisation = " + io_fmt_f(min_factor, 7, 4),
                 status);
        io_write("INFO: (The reciprocal value is applied to the data.)", status);
    }
    for (int b = 1; b <= radial_bins; ++b) {
        double lorentz = 1.0;
        // The Lorentz factor applies only to normalised equal-angle output of the partial-powder
        // type. It uses the bin's lower edge: bin 1 gets 1.0, and with 0.01 rad bins, bin 51 gets
        // 1/cos³(0.5) ≈ 1.48.
        if (!conserve_intensity && lorentz_type == QTO_LORENTZ_PARTIAL_POWDER && equal_angle) {
            const double c = std::cos((b - 1) * radial_bin_size);
            lorentz = 1.0 / (c * c * c);
        }
        for (int a = 1; a <= azimuth_bins; ++a) {
            const std::size_t e = 2 * (static_cast<std::size_t>(b - 1) * na + static_cast<std::size_t>(a - 1));
            const double fraction = bins[e + 1];
            double value = bins[e];
            // Normalising divides by the summed fractions: one pixel of value 10 covering a
            // quarter of a bin leaves 2.5 conserved, or 10 normalised. Bins with 0.01 or less of a
            // pixel become 0 rather than a noisy quotient.
            if (!conserve_intensity) value = fraction > 0.01 ? value / fraction * lorentz : 0.0;
            // Output and weights have their own row strides (first dimensions), which may be
            // larger than the bin count.
            output[static_cast<std::size_t>(b - 1) * static_cast<std::size_t>(out_dim1) +
                   static_cast<std::size_t>(a - 1)] = static_cast<float>(value);
            weights[static_cast<std::size_t>(b - 1) * static_cast<std::size_t>(weights_dim1) +
                    static_cast<std::size_t>(a - 1)] = static_cast<float>(fraction);
        }
    }
}

void qto_rtheta(const QtoSizes& sizes, QtoDataSet& data, const MaskByte* mask, QtoGeometry& g,
                QtoIntensityCorrections& corrections, int& lorentz_type, QtoPolarImage& result, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_RTHETA V0.9";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = data.xstrelm, ystrelm = data.ystrelm, xendelm = data.xendelm, yendelm = data.yendelm;
    const int out_dim1 = result.out_dim1, out_dim2 = result.out_dim2;
    float& x_pixel_size = data.x_pixel_size;
    float& y_pixel_size = data.y_pixel_size;
    int& azimuth_bins = result.azimuth_bins;
    int& radial_bins = result.radial_bins;
    // The region is checked before any question is asked.
    if (xmaxdat < 1 || out_dim2 < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    if (xstrelm < 1 || xendelm > xmaxdat || xstrelm > xendelm) return st_error(status, ST_QTO + 5, pos);
    if (ystrelm < 1 || yendelm > ymaxdat || ystrelm > yendelm) return st_error(status, ST_QTO + 6, pos);
    RthetaState& s = rtheta_state;
    io_write("", status);
    io_write("WARNING : This option is still in a developmental stage ", status);
    io_write("          User input will change, check results carefully", status);
    io_write("", status);
    qto_print_powder_geometry(g.x_beam_centre, g.y_beam_centre, x_pixel_size, y_pixel_size, g.sample_distance,
                              g.tilt_rotation, g.tilt_angle, status);
    // The user may change the geometry and pixel sizes in place here. Those edits stay even if
    // later questions fail.
    qto_inp_change_geometry(s.change_values, g.x_beam_centre, g.y_beam_centre, x_pixel_size, y_pixel_size,
                            g.sample_distance, g.tilt_rotation, g.tilt_angle, status);
    qto_inp_polarisation(corrections.correct_polarisation, corrections.polarisation_factor, lorentz_type, status);
    if (status != STATUS_GOOD) return;
    const int width = xendelm - xstrelm + 1, height = yendelm - ystrelm + 1;
    // On the first call there are 180 azimuth bins, and the radial bins are half the region's
    // diagonal in pixels: 1000 by 1000 gives round(707.1) = 707. The largest radius is that many X
    // pixels, and the largest 2-theta is its angle at the sample distance. Later calls start from
    // the bin counts left in RESULT.
    if (s.first) {
        s.first = false;
        azimuth_bins = 180;
        radial_bins = static_cast<int>(std::lround(std::sqrt(0.25 * width * width + 0.25 * height * height)));
        s.maximum_radius = static_cast<float>(radial_bins) * x_pixel_size;
        s.maximum_2theta = static_cast<float>(std::atan2(s.maximum_radius, g.sample_distance));
    }
    const std::string yes_no[] = {"Enter YES or NO"};
    io_inpl(false, false, true, true, "PRODUCE EQUAL ANGLE PIXEL SCAN", 9, QTO_EQUAL_ANGLE_HELP, 1, yes_no,
            s.angular_scan, status);
    const std::string bins_help[] = {"The active data region, with the exception of masked-off areas is",
                                     "rebinned to a azimuth/radial binned array. Where each pixel represents",
                                     "an equal angular/radial area. You may chose the number of azimuth and",
                                     "radial bins to be used."};
    const std::string range_error[] = {"Must be within given range"};
    // The output holds OUT_DIM1 by OUT_DIM2 bins; a default beyond the
    // range is offered at its nearest end.
    const int max_azimuth = std::min(xmaxdat, out_dim1), max_radial = std::min(ymaxdat, out_dim2);
    // Defaults are held inside the ranges offered. The max(…, 1) keeps clamp's upper bound at or
    // above 1, because OUT_DIM1 is not checked; MAX_RADIAL is already at least 1.
    azimuth_bins = std::clamp(azimuth_bins, 1, std::max(max_azimuth, 1));
    radial_bins = std::clamp(radial_bins, 1, max_radial);
    io_inpi(true, 1, max_azimuth, true, "NUMBER OF AZIMUTH BINS", 4, bins_help, 1, range_error, azimuth_bins, status);
    io_inpi(true, 1, max_radial, true,
            s.angular_scan ? "NUMBER OF 2-THETA ANGLE BINS" : "NUMBER OF RADIAL DISTANCE BINS", 4, bins_help, 1,
            range_error, radial_bins, status);
    if (s.angular_scan) {
        const std::string help[] = {"Enter the maximum 2-theta angle (degrees)", "for the output re-binned region."};
        // The stored radians are offered in degrees, held to 0..90 so the default is always within
        // the accepted range.
        float degrees = std::clamp(static_cast<float>(s.maximum_2theta * DEGREES), 0.0f, 90.0f);
        io_inpr(true, 0.0f, 90.0f, true, "MAXIMUM 2-THETA LIMIT (DEGREES)", 2, help, 1, range_error, degrees,
                status);
        if (status == STATUS_GOOD) s.maximum_2theta = static_cast<float>(degrees / DEGREES);
    } else {
        const std::string help[] = {"Enter the maximum radial distance (X-pixel units)",
                                    "for the output re-binned region."};
        const float largest = static_cast<float>(std::max({width, height, 1}));
        // The radius is asked in X pixels, up to the region's longer side. A pixel size of 0 or
        // less offers 1 pixel.
        float pixels = x_pixel_size > 0.0f ? s.maximum_radius / x_pixel_size : 1.0f;
        pixels = std::clamp(pixels, 1.0f, largest);
        io_inpr(true, 1.0f, largest, true, "MAXIMUM RADIAL LIMIT (X PIXELS)", 2, help, 1, range_error, pixels,
                status);
        if (status == STATUS_GOOD) s.maximum_radius = pixels * x_pixel_size;
    }
    if (status != STATUS_GOOD) return;
    // The bin sizes kept in RESULT are in radians, or in radians and metres for a radial scan.
    result.azimuth_bin_size = static_cast<float>(TWO_PI / azimuth_bins);
    const float radial_bin_size = result.radial_bin_size =
        (s.angular_scan ? s.maximum_2theta : s.maximum_radius) / static_cast<float>(radial_bins);
    const std::string conserve_help[] = {
        "The total integrated intensity in the transformed region can be",
        "preserved by answering \"YES\". The integrated intensity in defined",
        "azimuthal/radial regions should also be approximately preserved.",
        "However, for producing a number of 2 theta scans, it is probably better",
        "not to preserve total intensity. Answering \"NO\" means that each output",
        "pixel is normalised by the number of input pixels"};
    io_inpl(false, false, true, true, "CONSERVE INTEGRATED INTENSITY", 6, conserve_help, 1, yes_no,
            s.conserve_intensity, status);
    if (status != STATUS_GOOD) return;

    // The weights are written by qto_rtheta2 but dropped on return; only the output is kept. The
    // weights' strides equal the bin counts.
    std::vector<float> weights(static_cast<std::size_t>(azimuth_bins) * static_cast<std::size_t>(radial_bins));
    const QtoPolarBins polar{s.conserve_intensity, s.angular_scan, lorentz_type, s.maximum_2theta,
                             s.maximum_radius,     azimuth_bins,   radial_bins};
    QtoPolarArrays arrays{result.output, out_dim1, out_dim2, weights.data(), azimuth_bins, radial_bins};
    qto_rtheta2(sizes, data, mask, g, corrections, polar, arrays, status);
    if (status != STATUS_GOOD) return;
    // Axis values are bin centres. With 0.005 rad bins, radial bin 1 is at 0.0025 rad, or 0.143
    // degrees; radii are in mm. 180 azimuth bins sit at 1, 3, … 359 degrees.
    for (int r = 1; r <= radial_bins; ++r)
        result.radial_axis[r - 1] =
            static_cast<float>((r - 0.5) * radial_bin_size * (s.angular_scan ? DEGREES : 1000.0));
    for (int a = 1; a <= azimuth_bins; ++a)
        result.azimuth_axis[a - 1] = static_cast<float>((a - 0.5) * 360.0 / azimuth_bins);
    result.title =
        std::string(io_used(data.title)) + (s.angular_scan ? ": Azimuth/2-theta" : ": Azimuth/Radial Distance");
    result.xlabel = "Azimuth (Degrees)";
    result.ylabel = s.angular_scan ? "2-Theta Angle (Degrees)" : "Radial Distance (mm)";
}
