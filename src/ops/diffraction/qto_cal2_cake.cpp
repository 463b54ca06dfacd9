// The cake core (qto_cal2_cake): the region of an image re-binned into
// radial by azimuth bins, each pixel placed by the tilted-detector cone,
// divided by its polarisation factor when asked, shared between the bins
// its extent overlaps, the bins normalised by the fractions they received
// and optionally corrected by 1/cos^3(2-theta). Keeps no state.
//
// The pass is one sweep over the region, row by row: the row sweep
// (qto_cake_sweep.hpp) places every pixel, several at a time, and the
// sharing then adds each taken pixel into the bins it touches, its sum and
// weight side by side. Sums are kept in double and added pixel by pixel in
// the order of the region.
#include "ops/diffraction/qto_cake_sweep.hpp"
#include "ops/diffraction/qto_geometry.hpp"
#include "ops/diffraction/qto_integration.hpp"
#include "ops/diffraction/qto_rebin.hpp"

#include "io/io.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr std::string_view POS = "Subroutine QTO_CAL2_CAKE V0.15";
constexpr double TWO_PI = 6.28318530717958647692;
constexpr int ROWS_PER_REPORT = 300;

// The scan's coordinate of the effective radius R in full precision, for
// the limits of the bins.
double coordinate(int type, double r, double distance, double q_scale, double d_scale)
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

// Everything the sharing needs, fixed for the call.
struct Pass {
    QtoSweep sweep;
    int num_radial, num_azimuthal;
    // A pixel with R above this is taken whole by the single azimuth bin
    // (infinite when that never holds).
    double whole_circle_radius;
    int stride; // of the bins: num_radial + 2 (bins 0 and N + 1 take what is lost)
    // Sum and weight of each bin side by side: bin b of azimuth row a at
    // 2 ((a - 1) stride + b); rows 0 and N + 1 too take what is lost.
    double* bins;
    // The smallest polarisation factor met, as a quotient.
    double min_numerator = QTO_NO_LIMIT, min_denominator = 1.0;
};

// Adds VALUE times F to the sum and F to the weight of the bin at Q (in one
// operation: 1.0 times F is F).
__attribute__((always_inline)) inline void add_bin(double* q, double value, double f)
{
    qto_add_pair(q, QtoBinPair{value, 1.0}, f);
}

// The radial bins of one pixel, held in registers: its extent LOWER..UPPER
// with INVERSE = 1 / (UPPER - LOWER), trunc() + 1 of each end (FIRST_RAW,
// LAST_RAW, within 0..N + 1) and the bins visited (FIRST..LAST, within
// 1..N). An extent over at most two bins (TWO) is added to FIRST_RAW and
// LAST_RAW, bins 0 and N + 1 of the padded rows taking the parts that fall
// outside, the second 0 when they are one bin; F1 and F2 are its fractions.
struct RadialShare {
    double lower, upper, inverse;
    int first_raw, last_raw, first, last;
    bool two;
    double f1, f2;
    RadialShare(double lo, double up, double inv, int num) : lower(lo), upper(up), inverse(inv)
    {
        first_raw = qto_saturate_int(lo, -1, num) + 1;
        last_raw = qto_saturate_int(up, -1, num) + 1;
        first = std::max(first_raw, 1);
        last = std::min(last_raw, num);
        two = last_raw - first_raw <= 1;
        f1 = std::min((first_raw - lo) * inv, 1.0);
        f2 = std::min((up - (last_raw - 1)) * inv, 1.0) * static_cast<double>(last_raw != first_raw);
    }
    // The fraction in bin B (FIRST <= B <= LAST), as QtoBinShare::fraction.
    double fraction(int b) const
    {
        double f;
        if (b == first_raw)
            f = (static_cast<double>(b) - lower) * inverse;
        else if (b == last_raw)
            f = (upper - static_cast<double>(b - 1)) * inverse;
        else
            f = inverse;
        return f < 1.0 ? f : 1.0;
    }
};

// Adds VALUE times FA (the pixel's fraction in one azimuth row, whose bin 0
// is at ROW) into the radial bins of R. With FA 1.0 every product is the
// fraction itself.
__attribute__((always_inline)) inline void add_radial(double* row, const RadialShare& r, double value, double fa)
{
    if (r.two) {
        add_bin(row + 2 * r.first_raw, value, r.f1 * fa);
        add_bin(row + 2 * r.last_raw, value, r.f2 * fa);
        return;
    }
    for (int b = r.first; b <= r.last; ++b) add_bin(row + 2 * b, value, r.fraction(b) * fa);
}

// The azimuth bins of a pixel the sweep gave no azimuth (one near the beam
// centre when the single azimuth bin takes the others whole).
QtoBinShare azimuth_share(const Pass& p, int j, const QtoSweepRow& w, int k, bool& inside)
{
    const QtoSweep& s = p.sweep;
    const double y = (j - 0.5 - s.cone.y_beam_centre) * s.cone.y_pixel_size;
    const double x = w.x[k];
    double relative = 0.0;
    if (!(std::fabs(x) < 1.0e-8 && std::fabs(y) < 1.0e-8)) {
        relative = qto_fast_atan2(y + 0.0, x + 0.0) - s.start_azimuth;
        if (relative < 0.0) relative += TWO_PI;
    }
    inside = relative <= s.azimuth_range;
    const double spread = s.half * w.along[k] / (s.cone.distance * w.lateral[k]);
    return qto_bin_share((relative - spread) * s.inverse_azimuth_bin, (relative + spread) * s.inverse_azimuth_bin,
                         p.num_azimuthal);
}

// The sharing of the pixels of row J into the bins, by the bins and parts
// the sweep gave each pixel: an extent over at most two radial and two
// azimuth bins goes into them without a choice (a part in the row or bin
// beyond either end into the padding), any other through RadialShare and
// QtoBinShare. What the loop reads of the pass is held in locals: the bins
// are doubles, and a double of the pass would be read again after every
// add.
template <bool SWEPT_AZIMUTH, bool POLARISATION>
void share_row(Pass& p, int j, const QtoSweepRow& w)
{
    const double d = p.sweep.cone.distance, whole = p.whole_circle_radius;
    const int num_radial = p.num_radial, num_azimuthal = p.num_azimuthal;
    const std::ptrdiff_t stride = 2 * static_cast<std::ptrdiff_t>(p.stride);
    double* const bins = p.bins;
    double min_numerator = p.min_numerator, min_denominator = p.min_denominator;
    const double* const lower = w.lower.data();
    const double* const value = w.value.data();
    const double* const first = w.first.data();
    const double* const last = w.last.data();
    const double* const part_first = w.part_first.data();
    const double* const part_last = w.part_last.data();
    const int n = static_cast<int>(w.x.size());
    for (int k = 0; k < n; ++k) {
        if (lower[k] == QTO_NOT_TAKEN) continue;
        if constexpr (POLARISATION) {
            if (w.numerator[k] * min_denominator < min_numerator * w.denominator[k]) {
                min_numerator = w.numerator[k];
                min_denominator = w.denominator[k];
            }
        }
        const int fr = static_cast<int>(first[k]), lr = static_cast<int>(last[k]);
        if (std::max(fr, 1) > std::min(lr, num_radial)) continue;
        const bool two = lr - fr <= 1;
        const double v = value[k];
        QtoBinShare as;
        if constexpr (SWEPT_AZIMUTH) {
            if (w.azimuth_lower[k] == QTO_NOT_TAKEN) continue;
            const int afr = static_cast<int>(w.azimuth_first[k]), alr = static_cast<int>(w.azimuth_last[k]);
            if (std::max(afr, 1) > std::min(alr, num_azimuthal)) continue;
            if (two && alr - afr <= 1) {
                double* const row1 = bins + static_cast<std::ptrdiff_t>(afr - 1) * stride;
                double* const row2 =
                    bins + static_cast<std::ptrdiff_t>((alr != afr ? alr : num_azimuthal + 1) - 1) * stride;
                const double f1 = part_first[k], f2 = part_last[k];
                const double fa1 = w.azimuth_part_first[k], fa2 = w.azimuth_part_last[k];
                add_bin(row1 + 2 * fr, v, f1 * fa1);
                add_bin(row1 + 2 * lr, v, f2 * fa1);
                add_bin(row2 + 2 * fr, v, f1 * fa2);
                add_bin(row2 + 2 * lr, v, f2 * fa2);
                continue;
            }
            as = qto_bin_share(w.azimuth_lower[k], w.azimuth_upper[k], w.azimuth_inverse[k], num_azimuthal);
        } else {
            // A pixel far enough from the centre lies whole in the one
            // azimuth bin of a range beyond the full circle.
            if (d * w.lateral[k] > whole * w.along[k]) {
                if (two) {
                    add_bin(bins + 2 * fr, v, part_first[k]);
                    add_bin(bins + 2 * lr, v, part_last[k]);
                } else {
                    add_radial(bins, RadialShare(lower[k], w.upper[k], w.inverse[k], num_radial), v, 1.0);
                }
                continue;
            }
            bool inside = false;
            as = azimuth_share(p, j, w, k, inside);
            if (!inside) continue;
        }
        const RadialShare rs(lower[k], w.upper[k], w.inverse[k], num_radial);
        for (int a = as.first; a <= as.last; ++a)
            add_radial(bins + static_cast<std::ptrdiff_t>(a - 1) * stride, rs, v, as.fraction(a));
    }
    p.min_numerator = min_numerator;
    p.min_denominator = min_denominator;
}

template <bool SWEPT_AZIMUTH>
void share_row(Pass& p, int j, const QtoSweepRow& w)
{
    if (p.sweep.polarisation)
        share_row<SWEPT_AZIMUTH, true>(p, j, w);
    else
        share_row<SWEPT_AZIMUTH, false>(p, j, w);
}

} // namespace

void qto_cal2_cake(const QtoSizes& sizes, const QtoDataSet& data_set, const MaskByte* mask, const QtoGeometry& g,
                   const QtoIntensityCorrections& corrections, const QtoCakeRegion& region, const QtoCakeScan& scan,
                   QtoCakeOutput& out_arrays, std::int32_t& status)
{
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = data_set.xstrelm, ystrelm = data_set.ystrelm;
    const int xendelm = data_set.xendelm, yendelm = data_set.yendelm;
    const float* data = data_set.data;
    const float x_pixel_size = data_set.x_pixel_size, y_pixel_size = data_set.y_pixel_size;
    const float sample_distance = g.sample_distance, wavelength = g.wavelength;
    const float start_azimuth = region.start_azimuth, end_azimuth = region.end_azimuth;
    const float inner_limit = region.inner_limit, outer_limit = region.outer_limit;
    const bool conserve_intensity = scan.conserve_intensity;
    const int scan_type = scan.scan_type, geometric_type = scan.geometric_type;
    const float maximum_d = scan.maximum_d;
    const int num_radial = scan.num_radial, num_azimuthal = scan.num_azimuthal;
    const bool polarisation = corrections.correct_polarisation;
    const float polarisation_factor = corrections.polarisation_factor;
    const int cake_dim1 = out_arrays.cake_dim1, cake_dim2 = out_arrays.cake_dim2;
    const int weights_dim1 = out_arrays.weights_dim1, weights_dim2 = out_arrays.weights_dim2;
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
    QtoSweep& sw = p.sweep;
    sw.cone = qto_cone(g, x_pixel_size, y_pixel_size);
    sw.scan_type = scan_type;
    if (scan_type >= QTO_SCAN_Q) {
        sw.q_scale = 12.56637 / (static_cast<double>(wavelength) * 1.0e9);
        sw.d_scale = static_cast<double>(wavelength) * 1.0e10 / 2.0;
    }
    sw.inner = inner_limit;
    sw.outer = outer_limit;

    // Limits of the radial bins.
    const double distance = sample_distance;
    const double inner_coordinate = coordinate(scan_type, sw.inner, distance, sw.q_scale, sw.d_scale);
    const double outer_coordinate = coordinate(scan_type, sw.outer, distance, sw.q_scale, sw.d_scale);
    double start = inner_coordinate, end = outer_coordinate;
    if (scan_type == QTO_SCAN_D) {
        start = outer_coordinate;
        end = std::min(static_cast<double>(maximum_d), inner_coordinate);
    }
    if (!(end > start) || !std::isfinite(end - start)) return st_error(status, ST_QTO + 13, POS);
    const double bin_size = (end - start) / num_radial;
    const double azimuth_bin = (static_cast<double>(end_azimuth) - start_azimuth) / num_azimuthal;

    sw.half = (static_cast<double>(x_pixel_size) + y_pixel_size) / 2.0 * std::sqrt(0.3183099);
    sw.start = start;
    sw.inverse_bin = 1.0 / bin_size;
    sw.polarisation = polarisation;
    sw.factor = polarisation_factor;
    sw.start_azimuth = start_azimuth;
    sw.azimuth_range = static_cast<double>(end_azimuth) - start_azimuth;
    // A zero azimuth range bins nothing (every fraction of its bin is lost).
    sw.inverse_azimuth_bin = azimuth_bin > 0.0 ? 1.0 / azimuth_bin : std::numeric_limits<double>::infinity();
    p.num_radial = num_radial;
    p.num_azimuthal = num_azimuthal;
    p.whole_circle_radius = std::numeric_limits<double>::infinity();
    if (num_azimuthal == 1 && sw.azimuth_range > TWO_PI) p.whole_circle_radius = sw.half / (sw.azimuth_range - TWO_PI);
    // The sweep gives every pixel its azimuth unless the single bin takes
    // nearly all of them whole.
    sw.azimuth = std::isinf(p.whole_circle_radius);
    sw.shares = true;
    sw.num_radial = num_radial;
    sw.num_azimuthal = num_azimuthal;

    // Work: the sums and weights in double, side by side, each azimuth row
    // padded by a bin on both sides.
    p.stride = num_radial + 2;
    const std::int64_t cells = static_cast<std::int64_t>(p.stride) * (num_azimuthal + 2);
    IoBlock<double> bins(2 * cells, status);
    if (status != STATUS_GOOD) return;
    std::fill_n(bins.data(), 2 * cells, 0.0);
    p.bins = bins.data() + 2 * p.stride;
    QtoSweepRow work(static_cast<std::size_t>(xendelm - xstrelm + 1));
    qto_sweep_columns(sw, xstrelm, xendelm, work);

    io_write("INFO: Starting to transform active data region (this may take some time)", status);
    const int rows = yendelm - ystrelm + 1;
    for (int j = ystrelm; j <= yendelm; ++j) {
        qto_sweep_row(sw, xmaxdat, xstrelm, xendelm, j, data, mask, work);
        if (sw.azimuth)
            share_row<true>(p, j, work);
        else
            share_row<false>(p, j, work);
        const int done = j - ystrelm + 1;
        if (done % ROWS_PER_REPORT == 0)
            io_write("INFO: Number of rows treated = " + io_fmt_i(done, 6) + " (" +
                         io_fmt_i(static_cast<std::int64_t>(done) * 100 / rows, 3) + "%)",
                     status);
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
    Array2<float> out(out_arrays.cake, cake_dim1, cake_dim2);
    Array2<float> wout(out_arrays.weights, weights_dim1, weights_dim2);
    std::vector<double> scales(static_cast<std::size_t>(num_radial) + 1, 1.0);
    for (int r = 1; r <= num_radial && correct; ++r) {
        const double centre = start + (r - 0.5) * bin_size;
        double two_theta = centre;
        if (scan_type == QTO_SCAN_Q) two_theta = 2.0 * std::asin(std::min(centre / sw.q_scale, 1.0));
        const double c = std::cos(two_theta);
        scales[static_cast<std::size_t>(r)] = 1.0 / (c * c * c);
    }
    for (int a = 1; a <= num_azimuthal; ++a) {
        const double* row = p.bins + 2 * static_cast<std::ptrdiff_t>(a - 1) * p.stride;
        for (int r = 1; r <= num_radial; ++r) {
            const double w = row[2 * r + 1];
            double v = row[2 * r];
            if (!conserve_intensity) v = w > 0.01 ? v / w * scales[static_cast<std::size_t>(r)] : 0.0;
            out(r, a) = static_cast<float>(v);
            wout(r, a) = static_cast<float>(w);
        }
    }
    out_arrays.azimuth_bin_size = static_cast<float>(azimuth_bin);
    out_arrays.radial_bin_size = static_cast<float>(bin_size);
    switch (scan_type) {
    case QTO_SCAN_RADIAL: out_arrays.radial_start = static_cast<float>(std::atan2(sw.inner, distance)); break;
    default: out_arrays.radial_start = static_cast<float>(start); break;
    }
}
