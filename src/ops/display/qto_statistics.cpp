// qto_statistics, qto_gstatistics, qto_histogram and qto_uninormalise.
// Keeps for the run the mean of the last polygon (the background of the
// next polygon's "##INTEG_MINUS_BACK") and the last normalisation
// direction.
#include "ops/display/qto_statistics.hpp"
#include "menu/qto_calling.hpp"
#include "ops/display/qto_polygon.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// State kept between calls for the run: previous_mean feeds the next polygon's integrated
// intensity, and horizontal is both the default offered and the answer stored by the normalisation
// prompt.
struct StatisticsState {
    // Starts at 0.0, so the first polygon's "##INTEG_MINUS_BACK" equals its plain sum. It is
    // replaced only after a polygon holding at least one pixel has been displayed without error.
    double previous_mean = 0.0;
    bool horizontal = true;
};
// One instance at file scope, shared by qto_gstatistics and qto_uninormalise and restored by
// qto_statistics_reset_for_tests.
StatisticsState state;

// A real program variable; a name held by a variable of another type is
// reported by the variable table and left as it is.
void publish(std::string_view name, float value, std::int32_t& status)
{
    // retstat takes the variable table's own result and is not examined here; only status is
    // passed on to the caller.
    int retstat = 0;
    io_set_variable(name, 'r', 0, false, value, 0, "", retstat, status);
}

} // namespace

// A default-constructed state means a previous mean of 0.0 and the horizontal direction.
void qto_statistics_reset_for_tests()
{
    state = StatisticsState{};
}

// ---- Statistics of the region ----------------------------------------------------------

void qto_statistics(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* xaxis,
                    const float* yaxis, const float* data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_STATISTICS V0.9 ";
    if (st_bad(status, pos)) return;
    // A rejected region returns before any array is read.
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;

    float maximum = 0.0f, minimum = 0.0f, mean = 0.0f, total = 0.0f, rms = 0.0f, sigma = 0.0f, skewness = 0.0f;
    float f1 = 0.0f, f2 = 0.0f, f3 = 0.0f, f4 = 0.0f;
    // One pixel has no sample deviation: the statistics give every other
    // value and say so; here the deviation and skewness read 0.
    std::int32_t own = STATUS_GOOD;
    // The separate own status lets the one-pixel code be cleared before anything reaches the
    // caller's status.
    ma_statistics(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, maximum, minimum, mean, total, rms, sigma,
                  skewness, f1, f2, f3, f4, own);
    if (own == ST_MA + 1014) {
        // Clearing the code lets the check below pass, so the remaining statistics are still
        // printed and published.
        st_def_system(own);
        sigma = 0.0f;
        skewness = 0.0f;
    }
    // Any other failure is copied into status and the position saved. Nothing is printed or
    // published.
    if (own != STATUS_GOOD) {
        status = own;
        return st_save(pos);
    }

    // The axes are viewed as one-column arrays, so xa(i, 1) is the coordinate of 1-based pixel
    // column i.
    const Array2<const float> xa(xaxis, xmaxdat, 1), ya(yaxis, ymaxdat, 1);
    const int columns = xendelm - xstrelm + 1, rows = yendelm - ystrelm + 1;
    // The product is formed in 64 bits: a 50000 by 50000 region (2.5e9 pixels) would overflow a
    // 32-bit int.
    const std::int64_t count = static_cast<std::int64_t>(columns) * rows;
    io_write("INFO: Statistics of the Region of Interest (ROI):", status);
    io_write(io_fmt("('INFO:  Data Coordinate limits: Min ( ', 1pg10.2, ' , ', 1pg10.2, ')')",
                    {xa(xstrelm, 1), ya(ystrelm, 1)}),
             status);
    io_write(io_fmt("('INFO:  Data Coordinate limits: Max ( ', 1pg10.2, ' , ', 1pg10.2, ')')",
                    {xa(xendelm, 1), ya(yendelm, 1)}),
             status);
    io_write(io_fmt("('INFO:  Pixel number limits: Min ( ', i5,' , ', i5, ') Max (', i5, ' , ', i5, ')')",
                    {xstrelm, ystrelm, xendelm, yendelm}),
             status);
    io_write(io_fmt("('INFO:  Total number of data values = ', i6, ' * ', i6, ' = ', i10)", {columns, rows, count}),
             status);
    io_write(io_fmt("('INFO:  Minimum data value = ', g12.5)", {minimum}), status);
    io_write(io_fmt("('INFO:  Maximum data value = ', g12.5)", {maximum}), status);
    io_write(io_fmt("('INFO:  Average (mean) data value = ', g12.5)", {mean}), status);
    io_write(io_fmt("('INFO:  Sum of data values = ', g12.5)", {total}), status);
    io_write(io_fmt("('INFO:  Root mean square (RMS) value = ', g12.5)", {rms}), status);
    io_write(io_fmt("('INFO:  Standard deviation value = ', g12.5)", {sigma}), status);
    io_write(io_fmt("('INFO:  Skewness parameter = ', g12.5)", {skewness}), status);

    // Published only after all lines are written. "##SKEWNESS" is set here and never by the
    // polygon statistics.
    publish("##MINIMUM", minimum, status);
    publish("##MAXIMUM", maximum, status);
    publish("##MEAN", mean, status);
    publish("##RMS", rms, status);
    publish("##SIGMA", sigma, status);
    publish("##SKEWNESS", skewness, status);
    publish("##TOTAL", total, status);
}

// ---- Statistics of a clicked polygon ----------------------------------------------------

void qto_gstatistics(const QtoSizes& sizes, const QtoDataSet& set, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_GSTATISTICS V0.12 ";
    if (st_bad(status, pos)) return;
    if (qto_region_bad(sizes, set.roi(), pos, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xendelm = set.xendelm, yendelm = set.yendelm;
    const float *xaxis = set.xaxis, *yaxis = set.yaxis, *data = set.data;

    float mx1 = 0.0f, my1 = 0.0f, mx2 = 1.0f, my2 = 1.0f;
    // The message region is read first so it can be shrunk for the result page and restored at the
    // end.
    gs_inq_message(mx1, my1, mx2, my2, status);
    if (status != STATUS_GOOD) return;

    // Up to 199 clicks are taken. The vectors hold one extra element, so the closing copy of the
    // first point fits even after 199 clicks.
    constexpr int MAX_POINTS = 199;
    std::vector<float> x(MAX_POINTS + 1), y(MAX_POINTS + 1);
    const std::string info[3] = {"Click on points to define an arbitrary polygon",
                                 "region, in which various statistics will be", "calculated."};
    int num = 0;
    gs_inps_fcoordinates(false, false, xmaxdat, ymaxdat, set.xstrelm, set.ystrelm, xendelm, yendelm, data, nullptr,
                         xaxis, yaxis, set.title, set.xlabel, set.ylabel, set.zlabel,
                         "ENTER COORDINATES TO DEFINE POLYGON REGION", 3, info, true, MAX_POINTS, num, x.data(),
                         y.data(), status);
    // An escape ends the operation quietly, with status returned to good.
    if (status == STATUS_ESCAPE) return st_def_system(status);
    // Fewer than two points enclose nothing, so it returns without a message.
    if (status != STATUS_GOOD || num < 2) return;

    // Two points are opposite corners of a rectangle.
    if (num == 2) {
        // For example, clicks (5, 1) and (2, 4) become the corners (2, 1), (2, 4), (5, 4), (5, 1)
        // in that order.
        const float x1 = std::min(x[0], x[1]), x2 = std::max(x[0], x[1]);
        const float y1 = std::min(y[0], y[1]), y2 = std::max(y[0], y[1]);
        x[0] = x1, y[0] = y1;
        x[1] = x1, y[1] = y2;
        x[2] = x2, y[2] = y2;
        x[3] = x2, y[3] = y1;
        num = 4;
    }
    // Closing the outline makes vertex num a copy of vertex 0, giving n = num + 1 vertices. A
    // rectangle uses indices 0 to 4.
    x[static_cast<std::size_t>(num)] = x[0];
    y[static_cast<std::size_t>(num)] = y[0];
    const int n = num + 1;

    // The outline and the wait prompt are drawn and flushed before the pixel scan starts.
    gs_linestyle(1, 1.0f, 3, status);
    tg_polyline(n, x.data(), y.data(), status);
    const std::string wait[1] = {"PLEASE WAIT: CALCULATING POLYGON STATISTICS"};
    gs_fprompt(1, 1, wait, status);
    gs_update(status);
    if (status != STATUS_GOOD) return;

    const Array2<const float> d(data, xmaxdat, ymaxdat);
    std::int64_t count = 0;
    double sum = 0.0, sum_squares = 0.0;
    // The minimum starts at QTO_NO_LIMIT and the maximum at its negative, so the first pixel
    // replaces both.
    float minimum = QTO_NO_LIMIT, maximum = -QTO_NO_LIMIT;
    // The callback runs once per pixel inside the polygon. Sums are kept in double to limit
    // rounding over many pixels.
    const bool prepared = qto_polygon_pixels(
        xmaxdat, ymaxdat, xendelm, yendelm, xaxis, yaxis, n, x.data(), y.data(),
        [&](int i, int j) {
            const float v = d(i, j);
            ++count;
            sum += v;
            sum_squares += static_cast<double>(v) * v;
            minimum = std::min(minimum, v);
            maximum = std::max(maximum, v);
        },
        status);
    if (status != STATUS_GOOD) return;
    // A polygon rejected by qto_polygon_pixels gives only this warning; no variable is set and the
    // previous mean stays.
    if (!prepared) return io_write("WARNING: The polygon cannot be used: no statistics calculated", status);

    const double nd = static_cast<double>(count);
    // An empty polygon has mean 0.0, so the integrated intensity below becomes 0.0.
    const double mean = count > 0 ? sum / nd : 0.0;
    // The deviation of fewer than two pixels takes the mean's value.
    const double sigma = count >= 2 ? std::sqrt(std::max(0.0, sum_squares - nd * mean * mean) / (nd - 1.0)) : mean;
    const double rms = count > 0 ? std::sqrt(sum_squares / nd) : 0.0;
    // For example, 10 pixels summing to 500 after a previous mean of 20 give 500 - 10 * 20 = 300.
    const double integrated = sum - nd * state.previous_mean;

    float xmin = 0.0f, xmax = 0.0f, ymin = 0.0f, ymax = 0.0f;
    // The extremes include the closing duplicate vertex, which cannot change them.
    ma_rminmax(n, 1, x.data(), 1, 1, n, 1, xmin, xmax, status);
    ma_rminmax(n, 1, y.data(), 1, 1, n, 1, ymin, ymax, status);
    std::vector<std::string> lines = {
        "Extremes of polygon (X/Y min, X/Y max) = ", io_fmt("(4f10.2)", {xmin, ymin, xmax, ymax}),
        io_fmt("('Number of pixels inside polygon = ', i8)", {count})};
    // With 0 or 1 pixel, only the extremes and the pixel count are shown.
    if (count >= 2) {
        const float fmean = static_cast<float>(mean), fsigma = static_cast<float>(sigma);
        lines.push_back(io_fmt("('Smallest value = ', 1pg12.5, ' Largest value = ', 1pg12.5)", {minimum, maximum}));
        lines.push_back(io_fmt("('Total intensity = ', 1pg12.5, ' (square root = ', 1pg12.5, ')')",
                               {sum, std::sqrt(std::fabs(sum))}));
        lines.push_back(io_fmt("('Average intensity = ', 1pg12.5)", {fmean}));
        lines.push_back(io_fmt("('Root Mean Square (RMS) value = ', 1pg12.5)", {static_cast<float>(rms)}));
        // The second figure is sigma squared over the mean; sigma 3 and mean 9 give 1.
        lines.push_back(
            io_fmt("('Standard Deviation = ', 1pg12.5, ' Gain (?) = ', 1pg12.5)", {fsigma, fsigma * fsigma / fmean}));
        lines.push_back(io_fmt("('Integrated intensity minus previous average = ', 1pg12.5)", {integrated}));
        lines.push_back(io_fmt("('Square root of above = ',1pg12.5)", {std::sqrt(std::fabs(integrated))}));
    }
    // The first line is prefixed "INFO: " and later lines are indented to match.
    for (std::size_t k = 0; k < lines.size(); ++k)
        io_write_file(IO_UNIT_STDOUT, (k == 0 ? "INFO: " : "      ") + lines[k], status);

    // The page shows in the lower part of the message region.
    gs_set_message(mx1, my1, mx2, std::max(std::min(my2, 0.3f), my1 + 0.1f), status);
    gs_message(static_cast<int>(lines.size()), static_cast<int>(lines.size()), lines.data(), status);

    // A single pixel publishes a sigma equal to its own value, because of the fallback above.
    if (status == STATUS_GOOD && count > 0) {
        publish("##MINIMUM", minimum, status);
        publish("##MAXIMUM", maximum, status);
        publish("##MEAN", static_cast<float>(mean), status);
        publish("##RMS", static_cast<float>(rms), status);
        publish("##SIGMA", static_cast<float>(sigma), status);
        publish("##TOTAL", static_cast<float>(sum), status);
        publish("##INTEG_MINUS_BACK", static_cast<float>(integrated), status);
        state.previous_mean = mean;
    }
    // A separate status lets the message region be restored even after a failure, without touching
    // the caller's status.
    std::int32_t own = STATUS_GOOD;
    gs_set_message(mx1, my1, mx2, my2, own);
}

// ---- Histogram --------------------------------------------------------------------------

void qto_histogram(bool gui, const QtoSizes& sizes, const QtoDataSet& set, QtoDataSet& memory, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_HISTOGRAM V0.1 ";
    if (st_bad(status, pos)) return;
    if (qto_region_bad(sizes, set.roi(), pos, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = set.xstrelm, ystrelm = set.ystrelm, xendelm = set.xendelm, yendelm = set.yendelm;
    const float* data = set.data;

    float roi_min = 0.0f, roi_max = 0.0f;
    // The region's extremes become the defaults and the limits of the two value prompts.
    ma_rminmax(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, roi_min, roi_max, status);
    io_write("", status);
    io_write(io_fmt("('INFO: Active data region minimum value = ', g14.7)", {roi_min}), status);
    io_write(io_fmt("('      Active data region maximum value = ', g14.7)", {roi_max}), status);
    io_write("", status);

    const std::string real_error[1] = {"Enter real number"};
    float minimum = roi_min;
    const std::string min_help[1] = {"Enter minimum pixel value for calculating histogram"};
    gs_ask(gui, true, roi_min, roi_max, true, "HISTOGRAM MINIMUM VALUE", 1, min_help, 1, real_error, minimum, status);
    float maximum = roi_max;
    const std::string max_help[1] = {"Enter maximum pixel value for calculating histogram"};
    // The maximum's lower bound is the minimum just entered, so the maximum cannot be chosen below
    // it.
    gs_ask(gui, true, minimum, roi_max, true, "HISTOGRAM MAXIMUM VALUE", 1, max_help, 1, real_error, maximum, status);
    // Default: one bin per unit of the nearest integers, within 1 .. XMAXDAT.
    const double span = std::round(static_cast<double>(maximum)) - std::round(static_cast<double>(minimum));
    int num_bins = static_cast<int>(std::clamp(span, 1.0, static_cast<double>(xmaxdat)));
    const std::string bins_help[1] = {"Enter required number of histogram bins"};
    // Bins are limited to xmaxdat because they fill row 1 of the memory, which has xmaxdat
    // columns.
    gs_ask(gui, true, 1, xmaxdat, true, "NUMBER OF HISTOGRAM BINS", 1, bins_help, 1, real_error, num_bins, status);
    // A failure in any of the three prompts stops before the memory is touched.
    if (status != STATUS_GOOD) return;

    Array2<float> m(memory.data, xmaxdat, ymaxdat);
    // Only the first num_bins elements of row 1 are cleared or written.
    for (int b = 1; b <= num_bins; ++b) m(b, 1) = 0.0f;
    // For example, 0 to 100 in 50 bins gives a width of 2.
    const float width = (maximum - minimum) / static_cast<float>(num_bins);
    // Bin b takes minimum + (b - 1) w <= v < minimum + b w; values below the
    // minimum or from the maximum on are not counted.
    const Array2<const float> d(data, xmaxdat, ymaxdat);
    // A width of zero or less (maximum not above minimum) leaves every bin at zero.
    if (width > 0.0f)
        for (int j = ystrelm; j <= yendelm; ++j)
            for (int i = xstrelm; i <= xendelm; ++i) {
                // With minimum 0 and width 2, v = 5 gives t = 2.5 and lands in bin 3 (4 to 6). v =
                // 100 gives t = 50, which is not below 50 and is not counted.
                const float t = (d(i, j) - minimum) / width;
                if (t >= 0.0f && t < static_cast<float>(num_bins)) m(static_cast<int>(t) + 1, 1) += 1.0f;
            }

    // The memory's region becomes a single row of num_bins columns.
    memory.set_roi({1, 1, num_bins, 1});
    memory.title = std::string(io_used(set.title)) + ": Frequency Histogram";
    memory.xlabel = "Pixel Values";
    memory.ylabel = "";
    memory.zlabel = "Frequency";
    // Bin centres: with 0 to 100 in 50 bins, bin 1 is at 1.0 and bin 50 at 99.0.
    for (int b = 1; b <= num_bins; ++b) memory.xaxis[b - 1] = minimum + (static_cast<float>(b) - 0.5f) * width;
    memory.yaxis[0] = 1.0f;
}

// ---- Uni-directional normalisation ---------------------------------------------------------

void qto_uninormalise(const QtoSizes& sizes, const QtoDataSet& set, bool variances_exist, const MaskByte* mask,
                      int work_length, int* counts, float* sums, QtoDataSet& memory, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_UNINORMALISE V0.4 ";
    if (st_bad(status, pos)) return;
    if (qto_region_bad(sizes, set.roi(), pos, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = set.xstrelm, ystrelm = set.ystrelm, xendelm = set.xendelm, yendelm = set.yendelm;

    const std::string help[1] = {"\"YES\" if normalisation for horizontal direction, \"NO\" for vertical"};
    const std::string error[1] = {"Enter \"YES\" or \"NO\""};
    // io_inpl writes the answer into state.horizontal, so it becomes the default of the next call.
    io_inpl(true, false, true, true, "HORIZONTAL NORMALISATION", 1, help, 1, error, state.horizontal, status);
    if (status != STATUS_GOOD) return;
    const bool by_column = state.horizontal;
    // Column (row) k of the region is element k of the work vectors.
    const int first = by_column ? xstrelm : ystrelm, last = by_column ? xendelm : yendelm;
    // The vectors are indexed by absolute column or row number, not by offset within the region.
    // Columns 100 to 300 therefore need a work_length of at least 300.
    if (last > work_length) return io_write("WARNING: Work arrays too small, operation not performed", status);

    const Array2<const float> d(set.data, xmaxdat, ymaxdat);
    const Array2<const MaskByte> msk(mask, xmaxdat, ymaxdat);
    // Only elements first to last are reset; the rest of each vector is left as it was.
    for (int k = first; k <= last; ++k) {
        counts[k - 1] = 0;
        sums[k - 1] = 0.0f;
    }
    for (int j = ystrelm; j <= yendelm; ++j)
        for (int i = xstrelm; i <= xendelm; ++i)
            if (!msk(i, j)) {
                const int k = by_column ? i : j;
                ++counts[k - 1];
                sums[k - 1] += d(i, j);
            }
    // Means in the sum vector; then each relative to the largest.
    for (int k = first; k <= last; ++k)
        sums[k - 1] = counts[k - 1] > 0 ? sums[k - 1] / static_cast<float>(counts[k - 1]) : 0.0f;
    float largest = 0.0f;
    // The largest mean is taken over first to last, including the 0.0 left by columns without
    // unmasked pixels.
    ma_rmax(work_length, 1, sums, first, 1, last, 1, largest, status);
    if (status != STATUS_GOOD) return;
    // Means 2, 4 and 8 become factors 0.25, 0.5 and 1, so dividing by them lifts every column mean
    // to 8.
    for (int k = first; k <= last; ++k) {
        float& f = sums[k - 1];
        // Without unmasked pixels, or without a finite factor, a column keeps its values.
        if (counts[k - 1] > 0 && largest != 0.0f && f != 0.0f)
            f /= largest;
        else
            f = 1.0f;
    }

    Array2<float> md(memory.data, xmaxdat, ymaxdat);
    for (int j = ystrelm; j <= yendelm; ++j)
        for (int i = xstrelm; i <= xendelm; ++i) md(i, j) = d(i, j) / sums[(by_column ? i : j) - 1];
    // Without variances, the memory's variance array is left untouched.
    if (!variances_exist) return;
    const Array2<const float> v(set.variances, xmaxdat, ymaxdat);
    Array2<float> mv(memory.variances, xmaxdat, ymaxdat);
    for (int j = ystrelm; j <= yendelm; ++j)
        for (int i = xstrelm; i <= xendelm; ++i) {
            const float f = sums[(by_column ? i : j) - 1];
            // Dividing a value by f scales its variance by 1 / f squared; a factor of 0.5
            // multiplies the variance by 4.
            mv(i, j) = v(i, j) / (f * f);
        }
}
