// The 2-D peak search: qto_peaksearch (smoothing and the walk over the
// region in strips), qto_peakstrip (background statistics, candidate map
// and peak acceptance of one strip), qto_peakintegrate and the d-spacing of
// a peak. Keeps the background mean and sigma carried from one integrated
// peak to the next.
#include "ops/corrections/qto_peaksearch.hpp"
#include "menu/qto_calling.hpp"
#include "ops/diffraction/qto_geometry.hpp"

#include "io/io.hpp"
#include "ma/ma.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

// Background mean and sigma from the last integration that had enough background pixels.
struct Background {
    float mean = 0.0f;
    float sigma = 0.0f;
};
// Starts at zero and changes only in qto_peakintegrate or its test reset. A peak whose columns
// hold too few background pixels reuses the values of an earlier peak.
Background carried;

// Mean and standard deviation of N values of the given sums; false when
// the variance comes out negative (beyond rounding).
bool statistics(int n, double sum, double sumsq, double& mean, double& sd)
{
    // Needs N of at least 2 because of the N - 1 divisor; callers only call with N above a least
    // count of 1 or more. For values 1, 2, 3: sum 6, sumsq 14, mean 2, variance (14 - 12) / 2 = 1.
    // MEAN is set even when false is returned.
    mean = sum / n;
    double variance = (sumsq - sum * mean) / (n - 1);
    if (variance < 0.0) {
        // Rounding of equal values is no negative variance.
        if (-variance > 1.0e-9 * std::abs(sumsq) / (n - 1)) return false;
        variance = 0.0;
    }
    sd = std::sqrt(variance);
    return true;
}

void panic(double sum, double sumsq, int n)
{
    // Uses its own status, so a failed write leaves the caller's status untouched.
    std::int32_t ok = STATUS_GOOD;
    io_write("PANIC: SQRT OF NEGATIVE TO CALCULATE SIGMA !", ok);
    io_write("sum, sum_squared, term num_pixels = " + io_fmt("(3(1pe14.5))", {sum, sumsq, sum * sum / n}) +
                 io_fmt_i(n, 6),
             ok);
}

// The d-spacing (Angstrom) of pixel position X, Y for geometry G.
float dspacing(const QtoGeometry& g, float x, float y, float x_pixel_size, float y_pixel_size)
{
    // Beam-centre offsets in pixels are scaled to lengths, and the scattering angle 2-theta comes
    // from the radial distance and the sample distance. d = wavelength / (2 sin theta), and the
    // factor 1.0e10 gives Angstrom from metres. For example, wavelength 1.0e-10 and 2-theta 60
    // degrees give sin 30 degrees = 0.5 and d = 1.0.
    const double dx = (static_cast<double>(x) - g.x_beam_centre) * x_pixel_size;
    const double dy = (static_cast<double>(y) - g.y_beam_centre) * y_pixel_size;
    const double two_theta = std::atan2(std::sqrt(dx * dx + dy * dy), static_cast<double>(g.sample_distance));
    const double sn = std::sin(two_theta / 2.0);
    // At the beam centre the angle is zero, so QTO_NO_LIMIT is returned instead of dividing by
    // zero.
    if (sn == 0.0) return QTO_NO_LIMIT;
    return static_cast<float>(g.wavelength / (2.0 * sn) * 1.0e10);
}

} // namespace

float qto_peak_dspacing(float x, float y, float x_pixel_size, float y_pixel_size, std::int32_t& status)
{
    // Reads the geometry afresh on each call; gives 0.0 when the status is already bad.
    if (status != STATUS_GOOD) return 0.0f;
    QtoGeometry g;
    qto_inq_geometry(g, status);
    return dspacing(g, x, y, x_pixel_size, y_pixel_size);
}

// Integrates the peak at pixel PX, PY. The background comes from the strip's column sums near the
// peak. INTENSITY is the raw sum of the candidate (map code 1) pixels in the clipped box minus
// their count times that mean. X, Y is the background-subtracted centroid of the whole box.
void qto_peakintegrate(const QtoSizes& sizes, const QtoDataSet& set, const QtoPeakSettings& settings,
                       const QtoPeakStrip& strip, int half_width, int px, int py, float& x, float& y, float& intensity,
                       float& sigma, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_PEAKINTEGRATE V0.3 ";
    if (st_bad(status, pos)) return;
    if (qto_region_bad(sizes, set.roi(), pos, status)) return;
    const int xstrelm = set.xstrelm, ystrelm = set.ystrelm, xendelm = set.xendelm, yendelm = set.yendelm;
    const int s = strip.s, map_width = strip.map_width, map_height = strip.map_height;
    const int* n_column = strip.n_column;
    const double *sum_column = strip.sum_column, *sumsq_column = strip.sumsq_column;
    const int blur_size = settings.blur_size, box_size = settings.box_size;
    const int min_back_pixels = settings.min_back_pixels;
    const float gain = settings.gain;
    const int w = xendelm - xstrelm + 1;
    // The map must span the whole region width.
    if (map_width < w || map_height < 1) return st_error(status, ST_QTO + 38, pos);
    Array2<const float> raw(set.data, sizes.xmaxdat, sizes.ymaxdat);
    Array2<const std::uint8_t> m(strip.map, map_width, map_height);

    // Background of the columns about the peak.
    const int c = px - xstrelm + 1;
    int n = 0;
    double sum = 0.0, sumsq = 0.0;
    for (int k = std::max(c - box_size / 2, 1); k <= std::min(c + box_size / 2, w); ++k) {
        n += n_column[k - 1];
        sum += sum_column[k - 1];
        sumsq += sumsq_column[k - 1];
    }
    // The carried background changes only when the window holds more pixels than the least count.
    // The sigma also keeps its earlier value when the variance test fails.
    if (n > std::max(min_back_pixels, 1)) {
        double mean = 0.0, sd = 0.0;
        carried.mean = static_cast<float>(sum / n);
        if (statistics(n, sum, sumsq, mean, sd))
            carried.sigma = static_cast<float>(blur_size * blur_size * sd / std::sqrt(static_cast<double>(n)));
    }
    const double mb = carried.mean, sb = carried.sigma;

    // The box reaches HALF_WIDTH pixels either side of the peak, clipped to the region.
    const int x1 = std::max(px - half_width, xstrelm), x2 = std::min(px + half_width, xendelm);
    const int y1 = std::max(py - half_width, ystrelm), y2 = std::min(py + half_width, yendelm);
    int count = 0;
    double r = 0.0, sw = 0.0, swx = 0.0, swy = 0.0;
    for (int j = y1; j <= y2; ++j)
        for (int i = x1; i <= x2; ++i) {
            const double v = raw(i, j);
            // The map row counts from the strip start S. Box pixels outside the strip's rows are
            // never counted as peak pixels.
            const int row = j - s + 1;
            if (row >= 1 && row <= map_height && m(i - xstrelm + 1, row) == 1) {
                ++count;
                r += v;
            }
            // The weights of pixels below the background are negative and still enter the
            // centroid.
            const double wt = v - mb;
            sw += wt;
            swx += wt * (i - 0.5);
            swy += wt * (j - 0.5);
        }
    // The background term (COUNT x SB) squared is added to RAW x GAIN; the max keeps the square
    // root real when that sum is negative.
    sigma = static_cast<float>(std::sqrt(std::max(0.0, (count * sb) * (count * sb) + r * gain)));
    intensity = static_cast<float>(r - count * mb);
    // When the box's total weight is not positive, the centroid is undefined and the pixel centre
    // is used instead.
    if (sw > 0.0) {
        x = static_cast<float>(swx / sw);
        y = static_cast<float>(swy / sw);
    } else {
        x = static_cast<float>(px) - 0.5f;
        y = static_cast<float>(py) - 0.5f;
    }
}

// Handles one strip of rows starting at S. Each pixel of the smoothed image WORK gets a map code:
// 0 background, 1 above the upper threshold, 2 masked, below DATA_LIMIT or below the lower
// threshold. Per-column background sums are kept, and local maxima in rows FIRST_ROW to LAST_ROW
// are accepted as peaks. RETURN_CODE is 1 when the list fills.
void qto_peakstrip(const QtoPeakSettings& settings, int integrate, bool use_mask, const QtoSizes& sizes,
                   const QtoDataSet& set, const MaskByte* mask, const float* work, QtoPeakStrip& strip,
                   QtoPeakList& peaks, std::int32_t& status, int& return_code)
{
    constexpr std::string_view pos = "Subroutine QTO_PEAKSTRIP V0.10";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = set.xstrelm, ystrelm = set.ystrelm, xendelm = set.xendelm, yendelm = set.yendelm;
    const int blur_size = settings.blur_size, box_size = settings.box_size, min_spacing = settings.min_spacing;
    const int min_back_pixels = settings.min_back_pixels, num_adjacent = settings.num_adjacent;
    const float data_limit = settings.data_limit, saturation_level = settings.saturation_level;
    const float num_peak_sigma = settings.num_peak_sigma, num_bad_sigma = settings.num_bad_sigma;
    const int s = strip.s, first_row = strip.first_row, last_row = strip.last_row;
    const int first_check = strip.first_check, map_width = strip.map_width, map_height = strip.map_height;
    int* n_column = strip.n_column;
    double *sum_column = strip.sum_column, *sumsq_column = strip.sumsq_column;
    const int max_peaks = peaks.max_peaks;
    int &num_peaks = peaks.num_peaks, &num_saturated = peaks.num_saturated, &num_bad = peaks.num_bad;
    int* types = peaks.types;
    float *x = peaks.x, *y = peaks.y, *intensities = peaks.intensities, *sigmas = peaks.sigmas;
    const int w = xendelm - xstrelm + 1;
    if (xmaxdat < 1 || w < 1 || max_peaks < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1 || map_height < 1) return st_error(status, ST_QTO + 2, pos);
    if (integrate < 0 || integrate > 1 || blur_size < 1 || box_size < 1) return st_error(status, ST_QTO + 17, pos);
    if (min_spacing <= blur_size) return st_error(status, ST_QTO + 13, pos);
    if (map_width < w || map_height < box_size) return st_error(status, ST_QTO + 38, pos);
    if (qto_region_bad(sizes, set.roi(), pos, status)) return;
    if (s < ystrelm || s > yendelm) return st_error(status, ST_QTO + 6, pos);

    // Rows actually used; the last strip can run past the region end and is cut short here.
    const int hs = std::min(map_height, yendelm - s + 1);
    const int least = std::max(min_back_pixels, 1); // statistics need at least two pixels
    Array2<const float> sm(work, xmaxdat, ymaxdat);
    Array2<const float> raw(set.data, xmaxdat, ymaxdat);
    Array2<std::uint8_t> m(strip.map, map_width, map_height);
    // The mask is column-major and 0-based. A null mask, or USE_MASK false, masks nothing.
    auto masked = [&](int i, int j) {
        return use_mask && mask != nullptr && mask[(i - 1) + static_cast<std::int64_t>(j - 1) * xmaxdat] != 0;
    };
    auto excluded = [&](int i, int j) { return masked(i, j) || sm(i, j) < data_limit; };

    // 1. The first box: a first estimate, the peaks taken out by iteration.
    const int first_columns = std::min(w, box_size);
    int n = 0;
    double sum = 0.0, sumsq = 0.0;
    for (int c = 1; c <= first_columns; ++c)
        for (int r = 1; r <= hs; ++r) {
            const int i = xstrelm + c - 1, j = s + r - 1;
            if (excluded(i, j)) {
                m(c, r) = 2;
            } else {
                m(c, r) = 0;
                const double v = sm(i, j);
                ++n;
                sum += v;
                sumsq += v * v;
            }
        }
    double mean = 0.0, sd = 0.0, upper = 0.0, lower = 0.0;
    bool valid = false;
    // With too few usable pixels the thresholds stay invalid, and the first box keeps only codes 0
    // and 2.
    if (n > least) {
        statistics(n, sum, sumsq, mean, sd);
        upper = mean + num_peak_sigma * sd;
        lower = mean - num_bad_sigma * sd;
        valid = true;
        // The start value makes the first pass run. Iteration stops once the upper threshold moves
        // by no more than sqrt(mean / BLUR_SIZE); for mean 100 and blur 4, that is a move below 5.
        double previous = -1.0e7;
        while (valid && std::sqrt(std::max(mean, 0.0) / blur_size) < std::abs(upper - previous)) {
            previous = upper;
            for (int c = 1; c <= first_columns; ++c)
                for (int r = 1; r <= hs; ++r) {
                    const int i = xstrelm + c - 1, j = s + r - 1;
                    // Pixels above UPPER leave the sums, which lowers the mean and sd, so UPPER
                    // falls and the next pass may take out more.
                    if (m(c, r) == 0 && sm(i, j) > upper) {
                        m(c, r) = 1;
                        const double v = sm(i, j);
                        --n;
                        sum -= v;
                        sumsq -= v * v;
                    }
                }
            if (n > least) {
                statistics(n, sum, sumsq, mean, sd);
                upper = mean + num_peak_sigma * sd;
                lower = mean - num_bad_sigma * sd;
            } else {
                // If too few background pixels remain, the loop ends invalid, and the lower cut
                // below is not applied.
                valid = false;
            }
        }
        if (valid)
            for (int c = 1; c <= first_columns; ++c)
                for (int r = 1; r <= hs; ++r)
                    if (m(c, r) == 0 && sm(xstrelm + c - 1, s + r - 1) < lower) m(c, r) = 2;
    }

    // Statistics of the column sums FROM .. TO.
    auto window = [&](int from, int to) {
        int wn = 0;
        double ws = 0.0, wss = 0.0;
        for (int c = std::max(from, 1); c <= to; ++c) {
            wn += n_column[c - 1];
            ws += sum_column[c - 1];
            wss += sumsq_column[c - 1];
        }
        if (wn <= least) {
            valid = false;
            return;
        }
        double wm = 0.0, wsd = 0.0;
        if (!statistics(wn, ws, wss, wm, wsd)) {
            panic(ws, wss, wn);
            return;
        }
        mean = wm;
        sd = wsd;
        upper = mean + num_peak_sigma * sd;
        lower = mean - num_bad_sigma * sd;
        valid = true;
    };

    // 2. Column sums of the first box's background.
    const int first_rows = std::min(hs, box_size);
    // All W columns are cleared because the arrays are shared between strips, and step 3 only adds
    // to columns past BOX_SIZE.
    for (int c = 1; c <= w; ++c) {
        n_column[c - 1] = 0;
        sum_column[c - 1] = 0.0;
        sumsq_column[c - 1] = 0.0;
    }
    // Column sums take only the first BOX_SIZE rows of the first box, although step 1 classified
    // all HS rows.
    for (int c = 1; c <= first_columns; ++c)
        for (int r = 1; r <= first_rows; ++r)
            if (m(c, r) == 0) {
                const double v = sm(xstrelm + c - 1, s + r - 1);
                ++n_column[c - 1];
                sum_column[c - 1] += v;
                sumsq_column[c - 1] += v * v;
            }
    // The thresholds now come from these column sums instead of from step 1's whole-box estimate.
    window(1, first_columns);

    // 3. Moving on column by column with the statistics of the last box.
    for (int c = box_size + 1; c <= w; ++c) {
        const int i = xstrelm + c - 1;
        for (int r = 1; r <= hs; ++r) {
            const int j = s + r - 1;
            const double v = sm(i, j);
            // Values below LOWER keep this code 2. For example, with mean 50, sd 5, peak sigma 3
            // and bad sigma 2: UPPER is 65 and LOWER is 40, so 70 gets 1, 45 gets 0 and 30 gets 2.
            std::uint8_t code = 2;
            // Without valid statistics only the mask and DATA_LIMIT decide; every other pixel
            // counts as background.
            if (!valid)
                code = excluded(i, j) ? 2 : 0;
            else if (masked(i, j))
                code = 2;
            else if (v > upper)
                code = 1;
            else if (v >= lower)
                code = 0;
            m(c, r) = code;
            if (code == 0) {
                ++n_column[c - 1];
                sum_column[c - 1] += v;
                sumsq_column[c - 1] += v * v;
            }
        }
        window(c - box_size + 1, c);
    }

    // 4. Peaks among the candidates of the accepted rows.
    const int half = min_spacing / 2;
    const float spacing2 = static_cast<float>(min_spacing) * static_cast<float>(min_spacing);
    // Rows are kept two inside the strip and the region, and columns two inside the region, so
    // that the 5 x 5 neighbourhood below stays within the map and the image.
    const int row_from = std::max(first_row, std::max(s + 2, ystrelm + 2));
    const int row_to = std::min({last_row, s + hs - 3, yendelm - 2});
    for (int j = row_from; j <= row_to; ++j) {
        const int r = j - s + 1;
        for (int i = xstrelm + 2; i <= xendelm - 2; ++i) {
            const int c = i - xstrelm + 1;
            if (m(c, r) != 1) continue;
            // A local maximum: not below the neighbours met before it in
            // the walk, above those met after it (one pixel of a plateau).
            const float v = sm(i, j);
            if (v < sm(i - 1, j) || v < sm(i - 1, j - 1) || v < sm(i, j - 1) || v < sm(i + 1, j - 1)) continue;
            if (v <= sm(i + 1, j) || v <= sm(i - 1, j + 1) || v <= sm(i, j + 1) || v <= sm(i + 1, j + 1)) continue;
            int adjacent = 0;
            // Counts the candidates in the 5 x 5 block about the pixel, the pixel itself included.
            for (int rr = r - 2; rr <= r + 2; ++rr)
                for (int cc = c - 2; cc <= c + 2; ++cc)
                    if (m(cc, rr) == 1) ++adjacent;
            if (adjacent < num_adjacent) continue;
            const float px = static_cast<float>(i) - 0.5f, py = static_cast<float>(j) - 0.5f;
            bool close = false;
            // Only peaks from index FIRST_CHECK on are compared. At exactly MIN_SPACING a new peak
            // is not counted as close.
            for (int k = std::max(first_check, 1); k <= num_peaks && !close; ++k) {
                const float dx = x[k - 1] - px, dy = y[k - 1] - py;
                close = dx * dx + dy * dy < spacing2;
            }
            if (close) continue;

            // The border of the peak's box against its maximum.
            float edge = -std::numeric_limits<float>::max(), top = -std::numeric_limits<float>::max();
            const int bx1 = std::max(i - half, xstrelm), bx2 = std::min(i + half, xendelm);
            const int by1 = std::max(j - half, ystrelm), by2 = std::min(j + half, yendelm);
            for (int jj = by1; jj <= by2; ++jj)
                for (int ii = bx1; ii <= bx2; ++ii) top = std::max(top, raw(ii, jj));
            for (const int jj : {j - half, j + half})
                if (jj >= ystrelm && jj <= yendelm)
                    for (int ii = bx1; ii <= bx2; ++ii) edge = std::max(edge, raw(ii, jj));
            for (const int ii : {i - half, i + half})
                if (ii >= xstrelm && ii <= xendelm)
                    for (int jj = std::max(j - half - 1, ystrelm); jj <= std::min(j + half + 1, yendelm); ++jj)
                        edge = std::max(edge, raw(ii, jj));

            // When the list is full the new peak is not stored and the strip stops part way
            // through; peaks already stored are kept.
            if (num_peaks >= max_peaks) {
                return_code = 1;
                return;
            }
            const int k = num_peaks++;
            x[k] = px;
            y[k] = py;
            intensities[k] = 0.0f;
            sigmas[k] = 0.0f;
            // Saturation is tested on the raw value, not the smoothed one.
            types[k] = raw(i, j) >= saturation_level ? 1 : 0;
            if (types[k] == 1) ++num_saturated;

            // The background about this peak where there is enough of it.
            double local = mean;
            {
                int bn = 0;
                double bs = 0.0;
                for (int cc = std::max(c - box_size / 2, 1); cc <= std::min(c + box_size / 2, w); ++cc) {
                    bn += n_column[cc - 1];
                    bs += sum_column[cc - 1];
                }
                if (bn > least) local = bs / bn;
            }
            // A peak is accepted when its border rises above the local background by at most 0.9
            // of the top's rise. With local 10 and top 110, the edge must be no more than 100.
            // Rejected peaks become type 10 or 11 and move from the saturated count to NUM_BAD.
            if (static_cast<double>(edge) - local <= 0.9 * (static_cast<double>(top) - local)) {
                // Without integration, intensity and sigma stay zero and the position stays at the
                // pixel centre.
                if (integrate == 1)
                    qto_peakintegrate(sizes, set, settings, strip, half, i, j, x[k], y[k], intensities[k], sigmas[k],
                                      status);
                if (status != STATUS_GOOD) return;
            } else {
                if (types[k] == 1) --num_saturated;
                types[k] += 10;
                ++num_bad;
            }
        }
    }
    return_code = 0;
}

// Validates the settings, allocates a map of W by H and the column arrays, and smooths the region
// into WORK (a plain copy when BLUR_SIZE is 1). It then runs qto_peakstrip on successive strips
// and finally sets the d-spacing of every stored peak.
void qto_peaksearch(const QtoPeakSettings& settings, int integrate, bool use_mask, const QtoSizes& sizes,
                    const QtoDataSet& set, const MaskByte* mask, float* work, int& return_code, QtoPeakList& peaks,
                    std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_PEAKSEARCH V0.9 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = set.xstrelm, ystrelm = set.ystrelm, xendelm = set.xendelm, yendelm = set.yendelm;
    const int blur_size = settings.blur_size, box_size = settings.box_size, min_spacing = settings.min_spacing;
    const float* data = set.data;
    if (xmaxdat < 1 || peaks.max_peaks < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    if (integrate < 0 || integrate > 1 || blur_size < 1 || box_size < 1) return st_error(status, ST_QTO + 17, pos);
    if (min_spacing <= blur_size) return st_error(status, ST_QTO + 13, pos);
    if (qto_region_bad(sizes, set.roi(), pos, status)) return;

    QtoGeometry g;
    // The geometry is read once; it is used only for the d-spacings after the walk.
    qto_inq_geometry(g, status);
    const int w = xendelm - xstrelm + 1;
    // For example, MIN_SPACING 10 and BOX_SIZE 15 give H = 19.
    const int h = std::max(min_spacing + 9, box_size);
    IoBlock<std::uint8_t> map(static_cast<std::int64_t>(w) * h, status);
    IoBlock<int> n_column(w, status);
    IoBlock<double> sum_column(w, status), sumsq_column(w, status);
    // One check covers all four allocations.
    if (status != STATUS_GOOD) return;

    if (blur_size == 1)
        ma_rcopy(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, xmaxdat, ymaxdat, work, status);
    else
        ma_tophatcon(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, blur_size, blur_size, true, xmaxdat,
                     ymaxdat, work, status);
    io_write("INFO: Data smoothed or copied", status);
    if (status != STATUS_GOOD) return;
    // The counts restart at zero, so peaks from an earlier search are overwritten.
    peaks.num_peaks = peaks.num_saturated = peaks.num_bad = 0;
    return_code = 0;

    // Strips of H rows, each accepting peaks in its rows but the two at
    // either end; the next strip starts H - 4 rows further, so that the
    // accepted rows follow one another without a gap.
    std::vector<int> at_end;
    // With H = 19 and YSTRELM = 1, strips start at rows 1, 16, 31, and so on; their accepted rows
    // are 3 to 17, 18 to 32, and so on. A region shorter than H gives a single strip.
    for (int s = ystrelm;; s += h - 4) {
        const bool last = s + h - 1 >= yendelm;
        const int first_row = s + 2;
        const int last_row = last ? yendelm - 2 : s + h - 3;
        const std::size_t k = at_end.size(); // strips done before this one
        // Peaks from strips three or more back are never compared. Their accepted rows end at
        // least H - 3 rows, so MIN_SPACING + 6 or more, before this strip's first accepted row.
        const int first_check = k < 2 ? 1 : std::max(at_end[k - 2], 1);
        int code = 0;
        QtoPeakStrip strip{s, first_row,  last_row,        first_check,       w,
                           h, map.data(), n_column.data(), sum_column.data(), sumsq_column.data()};
        qto_peakstrip(settings, integrate, use_mask, sizes, set, mask, work, strip, peaks, status, code);
        if (status != STATUS_GOOD) return;
        // Records the count after each strip for the FIRST_CHECK of later strips.
        at_end.push_back(peaks.num_peaks);
        // A full list ends the search; the d-spacings of the peaks already stored are still set.
        if (code == 1) {
            return_code = 1;
            break;
        }
        if (last) break;
    }

    // Bad peaks get d-spacings as well.
    for (int k = 0; k < peaks.num_peaks; ++k)
        peaks.d_spacings[k] = dspacing(g, peaks.x[k], peaks.y[k], set.x_pixel_size, set.y_pixel_size);
}

// Only the carried background is reset; the search itself keeps no other state between calls.
void qto_peakintegrate_reset_for_tests() { carried = Background{}; }
