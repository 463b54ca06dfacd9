// Spline distortion correction: the driver qto_corr_spatial (checks,
// clipping to the valid region, the over-load value and rows per block,
// the memory and its axes) and its two kernels, the edge-centre
// re-binning qto_corr5_spatial and the corner-triangle re-binning
// qto_corr6_spatial. Keeps no state.
//
// Corrected positions are measured in axis units from the lower-left
// corner of pixel (1, 1); memory pixel (i, j) covers i - 1 .. i and
// j - 1 .. j, and the pixel of a position is its integer part (truncated
// towards zero) plus one.
#include "ops/corrections/qto_corrections.hpp"
#include "ops/corrections/qto_corrections_internal.hpp"

#include "io/io.hpp"
#include "ma/ma.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Positions farther out than this land in no memory pixel; they are kept
// off the integer conversion.
constexpr float FAR_OFF = 1.0e9f;

// True only for finite positions with magnitude below FAR_OFF, so NaN, infinities and huge values
// never reach the int conversion in pixel_of, where an out-of-range float would be undefined
// behaviour.
bool usable(float position)
{
    return std::isfinite(position) && std::fabs(position) < FAR_OFF;
}

// The pixel of a usable position: its integer part plus one.
int pixel_of(float position)
{
    // Callers must pass a usable position. Worked numbers: 2.7 gives pixel 3 (covering 2 .. 3),
    // and -1.5 gives 0, which the kernels then skip by starting their loops at max(..., 1).
    return static_cast<int>(position) + 1;
}

// The checks of the driver, shared by the kernels. Zero when good.
int check_arguments(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm)
{
    // Codes 1, 2, 5 and 6 are added to ST_QTO by the callers. Each direction needs at least two
    // pixels because half_width divides by end minus start, and the driver's axis extension reads
    // the second-to-last axis value.
    if (xmaxdat < 1) return 1;
    if (ymaxdat < 1) return 2;
    // A single column or row has no half width.
    if (xstrelm < 1 || xendelm <= xstrelm || xendelm > xmaxdat) return 5;
    if (ystrelm < 1 || yendelm <= ystrelm || yendelm > ymaxdat) return 6;
    return 0;
}

// The clipped region must lie in the region, the blocks must hold it.
int check_clipped(int xstrelm, int ystrelm, int xendelm, int yendelm, int x_start, int y_start,
                  int x_end, int y_end, int max_edges, int rows)
{
    // max_edges must hold one corner more than the widest region, since a block has x_end -
    // x_start + 2 corner columns. rows below 2 would make the kernels' block step rows - 1 zero,
    // and the loop would never advance.
    if (x_start < xstrelm || x_end > xendelm || max_edges < xendelm - xstrelm + 2) return 5;
    if (y_start < ystrelm || y_end > yendelm || rows < 2) return 6;
    return 0;
}

// The distortion blocks of both kernels: the corner grid of the clipped
// region and the two splines evaluated on it, one block of rows at a time.
class DistortionBlocks {
public:
    // The position and distortion arrays belong to the caller's work block and are only pointed
    // to. The basis scratch (four floats per column and per row) and the interval arrays are
    // allocated here. The corner columns are fixed once for the whole region; only the corner rows
    // change per block. Allocation failure is reported through status, which the kernels check
    // right after construction.
    DistortionBlocks(const QtoDistortion& set, const float* xaxis, const float* yaxis, int x_start, int x_end, float hx,
                     float hy, const QtoDistortionBlock& work, std::int32_t& status)
        : xdis_(set.xdis),
          ydis_(set.ydis),
          yaxis_(yaxis),
          hy_(hy),
          max_edges_(work.columns),
          rows_(work.rows),
          nx_(x_end - x_start + 2),
          x_edges_(work.x_positions),
          y_edges_(work.y_positions),
          dx_(work.x_distortion),
          dy_(work.y_distortion),
          xbasis_(4 * std::int64_t{work.columns}, status),
          ybasis_(4 * std::int64_t{work.rows}, status),
          xinterval_(work.columns, status),
          yinterval_(work.rows, status)
    {
        // The axes are stored 0-based, so xaxis[x_start + k - 2] is the axis value of pixel
        // x_start + k - 1. Corner k lies half a width below it. For example, x_start = 3 and x_end
        // = 5 give nx_ = 4, with corners at xaxis[2]-hx, xaxis[3]-hx, xaxis[4]-hx and, from the
        // next line, xaxis[4]+hx.
        for (int k = 1; k < nx_; ++k) x_edges_[k - 1] = xaxis[x_start + k - 2] - hx;
        x_edges_[nx_ - 1] = xaxis[x_end - 1] + hx;
    }

    // The accessors take 1-based corner indices, matching the kernels' k and l.
    int nx() const { return nx_; }
    float x_edge(int k) const { return x_edges_[k - 1]; }
    float y_edge(int l) const { return y_edges_[l - 1]; }
    // Both views use max_edges_ as the leading dimension and rows_ as the row count, the same
    // dimensions that are passed to the spline evaluation that fills them.
    Array2<float> dx() const { return Array2<float>(dx_, max_edges_, rows_); }
    Array2<float> dy() const { return Array2<float>(dy_, max_edges_, rows_); }

    // The block that begins at row FIRST: its NB rows of edges, and both
    // splines at every corner.
    void evaluate(int first, int y_end, int& nb, std::int32_t& status)
    {
        // The remaining pixel rows first .. y_end need y_end - first + 2 corner rows, capped at
        // the block size. For example, rows_ = 10, first = 95 and y_end = 100 give nb = min(10, 7)
        // = 7: corner rows for pixels 95 to 100.
        nb = std::min(rows_, y_end - first + 2);
        // Corner row l sits half a height below pixel row first + l - 1. The final corner row is
        // the top of pixel first + nb - 2, which is the last pixel row the kernels process in this
        // block.
        for (int k = 1; k < nb; ++k) y_edges_[k - 1] = yaxis_[first + k - 2] - hy_;
        y_edges_[nb - 1] = yaxis_[first + nb - 3] + hy_;
        // Both surfaces are evaluated on the same corner grid. This overwrites the whole of dx_
        // and dy_ for the block, which matters because qto_corr6_spatial modifies those buffers in
        // place.
        evaluate_one(xdis_, nb, dx_, status);
        evaluate_one(ydis_, nb, dy_, status);
    }

private:
    // Evaluates one surface over nx_ corner columns and nb corner rows. The output has leading
    // dimension max_edges_, and each scratch array has four entries per column or row. The
    // coefficient count passed is (nx - 4) * (ny - 4); for example, 11 x knots and 9 y knots give
    // 7 * 5 = 35.
    void evaluate_one(const QtoSplineSurface& surface, int nb, float* out, std::int32_t& status)
    {
        const int nx = surface.xnumknots, ny = surface.ynumknots;
        const float *tx = surface.xknots, *ty = surface.yknots, *c = surface.coefficients;
        // The product is formed in 64 bits and then capped at INT32_MAX, so large knot counts
        // cannot overflow int. With four or fewer knots in either direction, the count is zero.
        const std::int64_t count = nx > 4 && ny > 4 ? std::int64_t{nx - 4} * (ny - 4) : 0;
        const int max_coefficients = static_cast<int>(std::min<std::int64_t>(count, INT32_MAX));
        ma_cal_2dncubspline(1, nx, nx, tx, ny, ny, ty, max_coefficients, c, max_edges_, x_edges_,
                            rows_, y_edges_, 1, 1, nx_, nb, 4 * max_edges_, 4 * rows_, out,
                            xbasis_.data(), ybasis_.data(), xinterval_.data(), yinterval_.data(),
                            status);
    }

    // Copies of the two surface descriptions. Their knot and coefficient pointers still refer to
    // the arrays in the caller's set.
    QtoSplineSurface xdis_, ydis_;
    const float* yaxis_;
    float hy_;
    // nx_ is the number of corner columns of the clipped region, which is at most max_edges_ by
    // check_clipped.
    int max_edges_, rows_, nx_;
    // These point into the driver's IoBlocks, which outlive the kernel call.
    float *x_edges_, *y_edges_, *dx_, *dy_;
    IoBlock<float> xbasis_, ybasis_;
    IoBlock<int> xinterval_, yinterval_;
};

// The half pixel widths of the region.
float half_width(const float* axis, int first, int last)
{
    // Half the mean pixel spacing over the region. For example, an axis running 0.5 .. 9.5 over
    // pixels 1 .. 10 gives 9 / (2 * 9) = 0.5. The divisor is nonzero because check_arguments
    // demands last > first.
    return (axis[last - 1] - axis[first - 1]) / (2.0f * static_cast<float>(last - first));
}

void write_progress(int rows_done, int total, std::int32_t& status)
{
    // The multiplication by 100 is done in double, so rows_done can never overflow int here. total
    // is at least 1, because the kernels return before their loops when the clipped region is
    // empty.
    const int percent = static_cast<int>(100.0 * rows_done / total);
    io_write("INFO: Number of rows re-binned = " + io_fmt_i(rows_done, 6) + " (" +
                 io_fmt_i(percent, 3) + "%)",
             status);
}

void write_times(float elapsed0, float cpu0, std::int32_t& status)
{
    // The printed times are differences from the io_times readings that the kernels take just
    // before their block loops.
    float elapsed = 0.0f, cpu = 0.0f;
    io_times(elapsed, cpu, status);
    io_write("INFO: Time for correction = " + io_fmt_f(elapsed - elapsed0, 12, 2) + " seconds",
             status);
    io_write("INFO: CPU Time for correction = " + io_fmt_f(cpu - cpu0, 12, 2) + " seconds",
             status);
}

void write_ignored(int count, std::string_view what, std::string_view how_many,
                   std::string_view direction, std::int32_t& status)
{
    // Nothing is written when no input was ignored.
    if (count == 0) return;
    io_write("WARNING: " + io_fmt_i(count, 10) + " " + std::string(what) +
                 " have been ignored, because they require",
             status);
    io_write("         re-binning into more than " + std::string(how_many) + " output pixels (" +
                 std::string(direction) + "-direction).",
             status);
}

// The output pixels of the span LOW..HIGH along one direction and the
// share of each: FIRST, the number of pixels COUNT and the fractions F.
// False when the span needs more than four pixels or runs backwards: then
// one pixel with fraction 0.
struct Span {
    // The defaults describe a single pixel with fraction 0, which is also what share leaves after
    // a span it refuses.
    int first = 1;
    int count = 1;
    float f[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// Pixel i covers i - 1 .. i, so float(first) is the upper boundary of the first pixel, and f1 is
// the part of the span below it. Worked example: low = 2.3 and high = 4.1 give first = 3, last = 5
// and width = 1.8. Then f = (0.7/1.8, 1/1.8, 1 - 0.3889 - 0.5556) = (0.389, 0.556, 0.056), and the
// last value is the 0.1 that lies inside pixel 5. The fractions always sum to 1.
bool share(float low, float high, Span& s)
{
    s.first = pixel_of(low);
    const int last = pixel_of(high);
    const float width = high - low;
    const float f1 = last > s.first ? (static_cast<float>(s.first) - low) / width : 1.0f;
    switch (last - s.first) {
    case 0: s.count = 1; s.f[0] = 1.0f; return true;
    case 1:
        s.count = 2;
        s.f[0] = f1;
        s.f[1] = 1.0f - f1;
        return true;
    case 2:
        s.count = 3;
        s.f[0] = f1;
        s.f[1] = 1.0f / width;
        s.f[2] = 1.0f - f1 - 1.0f / width;
        return true;
    case 3:
        s.count = 4;
        s.f[0] = f1;
        s.f[1] = s.f[2] = 1.0f / width;
        s.f[3] = 1.0f - f1 - 2.0f / width;
        return true;
    // Any pixel difference outside 0 .. 3 lands here, including a negative difference when high
    // falls in an earlier pixel than low.
    default:
        s.count = 1;
        s.f[0] = 0.0f;
        return false;
    }
}

// Twice the area of the triangle, by half base times height: an edge
// whose ends share an X or a Y coordinate (to a relative 1e-5) is the
// base; otherwise the triangle is divided at the vertex of the middle X.
bool same(float a, float b)
{
    // The tolerance is relative to the larger magnitude. The explicit a == b test catches the case
    // where both values are zero, because m = 0 then makes the strict comparison false.
    const float m = std::max(std::fabs(a), std::fabs(b));
    return a == b || std::fabs(a - b) < 1.0e-5f * m;
}

// Returns the area itself, as 0.5 * base * height. Worked example: (0,0), (2,0), (0,3) has the
// flat edge y0 = y1, giving 0.5 * 2 * 3 = 3.
float triangle_area(float x1, float y1, float x2, float y2, float x3, float y3)
{
    const float x[3] = {x1, x2, x3};
    const float y[3] = {y1, y2, y3};
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        if (same(x[i], x[j])) return 0.5f * std::fabs(y[i] - y[j]) * std::fabs(x[k] - x[i]);
        if (same(y[i], y[j])) return 0.5f * std::fabs(x[i] - x[j]) * std::fabs(y[k] - y[i]);
    }
    // No edge is axis-aligned, so the vertices are ordered by x. The vertical line through the
    // middle vertex cuts the triangle into two halves that share the base x[c] - x[a]. For
    // example, (0,0), (4,1), (1,3) gives y_line = 0.25 and an area of 0.5 * 2.75 * 4 = 5.5. The
    // divisor cannot be zero here, because equal x values would have returned in the loop above.
    int order[3] = {0, 1, 2};
    std::sort(order, order + 3, [&](int a, int b) { return x[a] < x[b]; });
    const int a = order[0], m = order[1], c = order[2];
    const float y_line = y[a] + (x[m] - x[a]) * (y[c] - y[a]) / (x[c] - x[a]);
    return 0.5f * std::fabs(y[m] - y_line) * std::fabs(x[c] - x[a]);
}

} // namespace

// Exposes the triangle area used by qto_corr6_spatial unchanged.
float qto_triangle_area(float x1, float y1, float x2, float y2, float x3, float y3)
{
    return triangle_area(x1, y1, x2, y2, x3, y3);
}

void qto_corr_spatial(bool /*unused*/, bool no_questions, const QtoDistortion& set, const QtoSizes& sizes,
                      const QtoDataSet& data, int& rows_per_block, float& overload_value, QtoDataSet& memory,
                      std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_CORR_SPATIAL V0.12 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = data.xstrelm, ystrelm = data.ystrelm, xendelm = data.xendelm, yendelm = data.yendelm;
    const float *xaxis = data.xaxis, *yaxis = data.yaxis;
    const float x_minimum = set.x_minimum, y_minimum = set.y_minimum;
    const float x_maximum = set.x_maximum, y_maximum = set.y_maximum;
    const float x_pixel_size = set.x_pixel_size, y_pixel_size = set.y_pixel_size;
    // Errors are raised as ST_QTO plus the code from check_arguments, tagged with pos.
    if (const int code = check_arguments(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm))
        return st_error(status, ST_QTO + code, pos);

    // The pixel sizes are multiplied by 1e6 so they print in microns.
    io_write("INFO: The corrected pixel dimension in X is " +
                 io_fmt_f(x_pixel_size * 1.0e6f, 12, 4) + " microns",
             status);
    io_write("INFO: The corrected pixel dimension in Y is " +
                 io_fmt_f(y_pixel_size * 1.0e6f, 12, 4) + " microns",
             status);
    io_write("", status);

    // The pixels inside the valid region (pixel coordinates lie in
    // 0 .. XENDELM and 0 .. YENDELM).
    float pc = 0.0f;
    // Each limit of the valid region is converted to a pixel coordinate and clamped to 0 .. end,
    // which also keeps the int conversion in range. A start takes the integer part plus one, and
    // an end takes the integer part. For example, pc = 3.4 gives x_start = 4, and pc = 97.8 gives
    // x_end = 97.
    ma_dc2pixc(xmaxdat, xendelm, xaxis, x_minimum, pc, status);
    int x_start = static_cast<int>(std::clamp(pc, 0.0f, static_cast<float>(xendelm))) + 1;
    ma_dc2pixc(xmaxdat, xendelm, xaxis, x_maximum, pc, status);
    int x_end = static_cast<int>(std::clamp(pc, 0.0f, static_cast<float>(xendelm)));
    ma_dc2pixc(ymaxdat, yendelm, yaxis, y_minimum, pc, status);
    int y_start = static_cast<int>(std::clamp(pc, 0.0f, static_cast<float>(yendelm))) + 1;
    ma_dc2pixc(ymaxdat, yendelm, yaxis, y_maximum, pc, status);
    int y_end = static_cast<int>(std::clamp(pc, 0.0f, static_cast<float>(yendelm)));
    // A single status check covers all four conversions.
    if (status != STATUS_GOOD) return;
    // Warns only when the valid region cuts off part of the active data region. The clipping below
    // happens either way.
    if (xstrelm < x_start || ystrelm < y_start || x_end < xendelm || y_end < yendelm) {
        io_write("WARNING: Active Data Region (ADR) extends outside valid region of", status);
        io_write("spline. Pixels outside the valid region will be ignored.", status);
        io_write("INFO: The valid region of the spline correction function is:", status);
        io_write("      (" + io_fmt_f(x_minimum, 8, 2) + ", " + io_fmt_f(y_minimum, 8, 2) +
                     ") to (" + io_fmt_f(x_maximum, 8, 2) + ", " + io_fmt_f(y_maximum, 8, 2) +
                     ")",
                 status);
    }
    x_start = std::max(x_start, xstrelm);
    y_start = std::max(y_start, ystrelm);
    x_end = std::min(x_end, xendelm);
    y_end = std::min(y_end, yendelm);

    int retstat = 0;
    // The keyed value is read into overload_value. It then serves as the default of the prompt
    // below or, with no_questions, as the value used. retstat is not examined.
    io_inq_rkeyvalue("#OVERLOAD_VALUE", overload_value, retstat, status);
    if (!no_questions) {
        const std::string help[] = {
            "In order to avoid over-loaded pixels being re-binned and their intensity",
            "spread out to an undetermined value, you can enter a \"over-loaded\" pixel",
            "value. All input pixels which have this value or more, will cause one or",
            "more output pixels to be incremented by the value regardless of the normal",
            "proportional are re-binning algorithm. Thus over-loaded pixels in the",
            "output image can be easily identified and ignored.",
            "(This can be turned-off by entering a very large value.)"};
        const std::string error[] = {"Enter a real value within given range"};
        io_inpr(true, 0.0f, 1.7e38f, true, "OVER-LOADED PIXEL VALUE", 7, help, 1, error,
                overload_value, status);
        if (status != STATUS_GOOD) return;
        // The answer is stored back under the same key, so the next call offers it again.
        io_set_rkeyvalue("#OVERLOAD_VALUE", overload_value, retstat, status);

        const std::string rows_help[] = {
            "For efficiencies sake many rows of the distortion functions can be calculated",
            "in one call to the NAG subroutine which performs the task. However, to store",
            "the results extra memory is required. (The memory is allocated automatically",
            "from the machines virtual memory and is de-allocated after the spatial",
            "distortion correction is finished and the storage is no longer necessary.)",
            "Thus, the value entered here choses a compromise between using more memory",
            "and taking longer to calculate all the necessary distortion values. If the",
            "machine has plenty of available memory (virtual) a larger number such as 100",
            "may be more efficient. However, if the machine is short of virtual memory",
            "e.g. you have already received an error message that memory allocated has",
            "failed, then a smaller value will be appropriate.",
            "   NOTE: Too big a number may be counter-productive as it may cause",
            "excessive page faulting.",
            "   The  sign determines  the  type  of re-binning algorithm which  is",
            "applied:  positive means the centre of  the edges  of  each distorted",
            "pixel  are  calculated  and  over-lapped areas  are  approximated  by",
            "orthogonally aligned edges.",
            "   Negative  means  the  corner  positions  will  be  calculated  and",
            "straight lines  are \"drawn\" between the corners to provide continuous",
            "quadrilaterals. The intensity is re-binned according to the over-lapped",
            "areas of these polygons.",
            "This takes about three times longer !"};
        const std::string rows_error[] = {"Enter an integer within given range"};
        // most is the number of corner rows covering the whole active region, the largest useful
        // block in either sign.
        const int most = yendelm - ystrelm + 2;
        // The kept block size is offered held to this region's range, so
        // that it can be taken as it is.
        rows_per_block = std::clamp(rows_per_block, -most, most);
        while (true) {
            io_inpi(true, -most, most, true,
                    "NUMBER OF ROWS OF DISTORTION FUNCTIONS TO CALCULATED IN A BLOCK", 22,
                    rows_help, 1, rows_error, rows_per_block, status);
            if (status != STATUS_GOOD) return;
            // Values -1, 0 and 1 are refused and asked for again, so an answered prompt always
            // gives a magnitude of at least 2.
            if (rows_per_block < -1 || rows_per_block > 1) break;
            io_write("WARNING: At least 2 rows must be calculated together i.e. >= -+2", status);
        }
    }
    // Consecutive blocks share a row of edges: a block needs two.
    const int rows = std::max(2, std::abs(rows_per_block));

    // One more corner than the columns of the whole active region, so any clipped region fits.
    const int max_edges = xendelm - xstrelm + 2;
    IoBlock<float> x_edges(max_edges, status);
    IoBlock<float> y_edges(rows, status);
    // The product is widened to 64 bits before allocation so a large width times block size cannot
    // overflow int.
    IoBlock<float> x_distortion(std::int64_t{max_edges} * rows, status);
    IoBlock<float> y_distortion(std::int64_t{max_edges} * rows, status);
    if (status != STATUS_GOOD) return;

    // The memory array is zeroed over its whole extent because both kernels only add into it.
    memory.set_roi({1, 1, xmaxdat, ymaxdat});
    float* mxaxis = memory.xaxis;
    float* myaxis = memory.yaxis;
    ma_rvalue(xmaxdat, ymaxdat, 1, 1, xmaxdat, ymaxdat, 0.0f, memory.data, status);

    // When clipping leaves nothing, no kernel runs; the memory stays zero but its axes are still
    // written below.
    if (x_start <= x_end && y_start <= y_end) {
        // A negative block size selects the corner-triangle kernel. Zero or positive selects the
        // edge-centre one.
        auto kernel = rows_per_block < 0 ? qto_corr6_spatial : qto_corr5_spatial;
        const QtoDistortionBlock work{.columns = max_edges,
                                      .rows = rows,
                                      .x_positions = x_edges.data(),
                                      .y_positions = y_edges.data(),
                                      .x_distortion = x_distortion.data(),
                                      .y_distortion = y_distortion.data()};
        kernel(sizes, data, overload_value, {x_start, y_start, x_end, y_end}, set, work, memory.data, status);
    }

    // The memory axes: those of the data, continued by the last step.
    for (int i = 1; i <= xmaxdat; ++i)
        mxaxis[i - 1] = i <= xendelm ? xaxis[i - 1]
                                     : xaxis[xendelm - 1] + static_cast<float>(i - xendelm) *
                                                                (xaxis[xendelm - 1] - xaxis[xendelm - 2]);
    for (int j = 1; j <= ymaxdat; ++j)
        myaxis[j - 1] = j <= yendelm ? yaxis[j - 1]
                                     : yaxis[yendelm - 1] + static_cast<float>(j - yendelm) *
                                                                (yaxis[yendelm - 1] - yaxis[yendelm - 2]);
    // The axes are written even if a kernel failed; only the closing note depends on status.
    if (status != STATUS_GOOD) return;

    if (!no_questions) {
        io_write("NOTE: Corrected data is in the \"memory\" array. Use \"EXCHANGE\" in the",
                 status);
        io_write("      main menu to transfer to the working current data array.", status);
    }
}

void qto_corr5_spatial(const QtoSizes& sizes, const QtoDataSet& image, float overload_value, const QtoRegion& clipped,
                       const QtoDistortion& set, const QtoDistortionBlock& work, float* mdata, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_CORR5_SPATIAL V0.4 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = image.xstrelm, ystrelm = image.ystrelm;
    const int xendelm = image.xendelm, yendelm = image.yendelm;
    const int x_start = clipped.xstrelm, y_start = clipped.ystrelm, x_end = clipped.xendelm, y_end = clipped.yendelm;
    const int max_edges = work.columns, rows = work.rows;
    const float *xaxis = image.xaxis, *yaxis = image.yaxis, *data = image.data;
    // The same checks as the driver are repeated, so the kernel can be called directly with its
    // own work block.
    if (const int code = check_arguments(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm))
        return st_error(status, ST_QTO + code, pos);
    if (const int code = check_clipped(xstrelm, ystrelm, xendelm, yendelm, x_start, y_start, x_end,
                                       y_end, max_edges, rows))
        return st_error(status, ST_QTO + code, pos);
    // An empty clipped region is not an error: the memory is left as it was.
    if (x_start > x_end || y_start > y_end) return;

    const float hx = half_width(xaxis, xstrelm, xendelm);
    const float hy = half_width(yaxis, ystrelm, yendelm);
    // The half widths go to standard output only when io_stream returns a stream for that unit.
    if (std::FILE* out = io_stream(IO_UNIT_STDOUT)) {
        std::fputs(("x_half, y_half = " + io_fmt("(2f12.6)", {hx, hy}) + "\n").c_str(), out);
        std::fflush(out);
    }
    DistortionBlocks blocks(set, xaxis, yaxis, x_start, x_end, hx, hy, work, status);
    if (status != STATUS_GOOD) return;

    io_write("INFO: Starting to correct data for spatial distortion", status);
    float elapsed0 = 0.0f, cpu0 = 0.0f;
    io_times(elapsed0, cpu0, status);

    const Array2<const float> in(data, xmaxdat, ymaxdat);
    const Array2<float> out(mdata, xmaxdat, ymaxdat);
    // Corrected positions are offsets from the first axis values. With unit spacing, the
    // undistorted pixel x spans xaxis[x-1] - x1 .. + 2hx, so on an axis 1, 2, 3 pixel 2 covers 1
    // .. 2.
    const float x1 = xaxis[0], y1 = yaxis[0];
    const int total = y_end - y_start + 1;
    int rows_done = 0, ignored_x = 0, ignored_y = 0;
    // Consecutive blocks share one corner row, so first advances by rows - 1. For example, rows =
    // 10 handles pixel rows 1..9 and then starts the next block at 10.
    for (int first = y_start; first <= y_end; first += rows - 1) {
        int nb = 0;
        blocks.evaluate(first, y_end, nb, status);
        if (status != STATUS_GOOD) return;
        const Array2<float> dx = blocks.dx();
        const Array2<float> dy = blocks.dy();
        // A block of nb corner rows covers nb - 1 pixel rows.
        for (int y = first; y <= first + nb - 2; ++y) {
            const int l = y - first + 1;
            const float yy = yaxis[y - 1] - y1;
            // The left edge of the row's first pixel is displaced by the mean x distortion of its
            // two left corners, that is, at the centre of that edge.
            float left = xaxis[x_start - 1] - x1 + (dx(1, l) + dx(1, l + 1)) / 2.0f;
            for (int x = x_start; x <= x_end; ++x) {
                const int k = x - x_start + 1;
                // The right edge uses the mean of the two right corners. It becomes the next
                // pixel's left edge, so neighbours along a row neither overlap nor leave a gap in
                // x.
                const float right =
                    xaxis[x - 1] - x1 + 2.0f * hx + (dx(k + 1, l) + dx(k + 1, l + 1)) / 2.0f;
                // The bottom and top edges each take the mean y distortion of their two corners.
                // Vertical neighbours evaluate the same shared corners, so they agree on their
                // common edge.
                const float bottom = yy + (dy(k, l) + dy(k + 1, l)) / 2.0f;
                const float top = yy + 2.0f * hy + (dy(k, l + 1) + dy(k + 1, l + 1)) / 2.0f;
                const float low_x = left;
                left = right;
                // left has already moved on, so the next pixel still starts from this pixel's
                // right edge even when this one is skipped.
                if (!usable(low_x) || !usable(right) || !usable(bottom) || !usable(top)) {
                    // Lands in no memory pixel.
                    ++ignored_x;
                    continue;
                }
                Span sx, sy;
                // A refused span is counted but still goes through the loop below with one pixel
                // and fraction 0. An ordinary value therefore adds 0, while an over-loaded one
                // adds its full value to that single pixel.
                if (!share(low_x, right, sx)) ++ignored_x;
                if (!share(bottom, top, sy)) ++ignored_y;
                const float v = in(x, y);
                // Output pixels outside 1 .. xmaxdat and 1 .. ymaxdat are dropped.
                const int i_last = std::min(sx.first + sx.count - 1, xmaxdat);
                const int j_last = std::min(sy.first + sy.count - 1, ymaxdat);
                // Each pixel receives the product of its x and y fractions. For example, x
                // fractions (0.389, 0.556, 0.056), a single y pixel and v = 90 give 35, 50 and 5.
                // Over-loaded values add the full v to every covered pixel.
                for (int j = std::max(sy.first, 1); j <= j_last; ++j)
                    for (int i = std::max(sx.first, 1); i <= i_last; ++i)
                        out(i, j) += v < overload_value
                                         ? v * sx.f[i - sx.first] * sy.f[j - sy.first]
                                         : v;
            }
            ++rows_done;
            // Progress is written every 500 pixel rows.
            if (rows_done % 500 == 0) write_progress(rows_done, total, status);
        }
    }
    // Both counts are reported after the timing, each only when nonzero.
    write_times(elapsed0, cpu0, status);
    write_ignored(ignored_x, "input pixels", "four", "X", status);
    write_ignored(ignored_y, "input pixels", "four", "Y", status);
}

void qto_corr6_spatial(const QtoSizes& sizes, const QtoDataSet& image, float overload_value, const QtoRegion& clipped,
                       const QtoDistortion& set, const QtoDistortionBlock& work, float* mdata, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_CORR6_SPATIAL V0.7 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = image.xstrelm, ystrelm = image.ystrelm;
    const int xendelm = image.xendelm, yendelm = image.yendelm;
    const int x_start = clipped.xstrelm, y_start = clipped.ystrelm, x_end = clipped.xendelm, y_end = clipped.yendelm;
    const int max_edges = work.columns, rows = work.rows;
    const float *xaxis = image.xaxis, *yaxis = image.yaxis, *data = image.data;
    if (const int code = check_arguments(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm))
        return st_error(status, ST_QTO + code, pos);
    if (const int code = check_clipped(xstrelm, ystrelm, xendelm, yendelm, x_start, y_start, x_end,
                                       y_end, max_edges, rows))
        return st_error(status, ST_QTO + code, pos);
    if (x_start > x_end || y_start > y_end) return;

    const float hx = half_width(xaxis, xstrelm, xendelm);
    const float hy = half_width(yaxis, ystrelm, yendelm);
    DistortionBlocks blocks(set, xaxis, yaxis, x_start, x_end, hx, hy, work, status);
    if (status != STATUS_GOOD) return;

    io_write("INFO: Starting to correct data for spatial distortion", status);
    float elapsed0 = 0.0f, cpu0 = 0.0f;
    io_times(elapsed0, cpu0, status);

    const Array2<const float> in(data, xmaxdat, ymaxdat);
    const Array2<float> out(mdata, xmaxdat, ymaxdat);
    const float x1 = xaxis[0], y1 = yaxis[0];
    const int total = y_end - y_start + 1;
    int rows_done = 0, wide_x = 0, wide_y = 0;
    for (int first = y_start; first <= y_end; first += rows - 1) {
        int nb = 0;
        blocks.evaluate(first, y_end, nb, status);
        if (status != STATUS_GOOD) return;
        // The distortions become corrected corner positions.
        const Array2<float> cx = blocks.dx();
        const Array2<float> cy = blocks.dy();
        for (int l = 1; l <= nb; ++l)
            for (int k = 1; k <= blocks.nx(); ++k) {
                cx(k, l) += blocks.x_edge(k) - x1 + 0.5f;
                cy(k, l) += blocks.y_edge(l) - y1 + 0.5f;
            }
        for (int y = first; y <= first + nb - 2; ++y) {
            const int l = y - first + 1;
            for (int x = x_start; x <= x_end; ++x) {
                const int k = x - x_start + 1;
                // These are the quadrilateral's lower-left, lower-right, upper-left and
                // upper-right corners, as corner columns k, k+1 and corner rows l, l+1.
                const float llx = cx(k, l), lly = cy(k, l);
                const float lrx = cx(k + 1, l), lry = cy(k + 1, l);
                const float ulx = cx(k, l + 1), uly = cy(k, l + 1);
                const float urx = cx(k + 1, l + 1), ury = cy(k + 1, l + 1);
                const float v = in(x, y);
                if (v < overload_value) {
                    // The quadrilateral is split along its lower-right to upper-left diagonal.
                    // Both triangles share one density, v divided by the total area, and each is
                    // passed with its own area.
                    const float a1 = triangle_area(llx, lly, lrx, lry, ulx, uly);
                    const float a2 = triangle_area(urx, ury, lrx, lry, ulx, uly);
                    // Written as a negated comparison so that NaN areas are skipped as well.
                    // Degenerate pixels are dropped without being counted.
                    if (!(a1 + a2 > 1.0e-6f)) continue;
                    const float density = v / (a1 + a2);
                    ma_trirebin(llx, lly, lrx, lry, ulx, uly, density, a1, xmaxdat, ymaxdat, 1, 1,
                                xmaxdat, ymaxdat, wide_x, wide_y, mdata, status);
                    ma_trirebin(urx, ury, lrx, lry, ulx, uly, density, a2, xmaxdat, ymaxdat, 1, 1,
                                xmaxdat, ymaxdat, wide_x, wide_y, mdata, status);
                    continue;
                }
                // Over-loaded: the whole value to every pixel of the
                // corners' bounding box.
                const float xlo = std::min({llx, lrx, ulx, urx});
                const float xhi = std::max({llx, lrx, ulx, urx});
                const float ylo = std::min({lly, lry, uly, ury});
                const float yhi = std::max({lly, lry, uly, ury});
                // A box with any unusable side is skipped and not counted.
                if (!usable(xlo) || !usable(xhi) || !usable(ylo) || !usable(yhi)) continue;
                const int i_last = std::min(pixel_of(xhi), xmaxdat);
                const int j_last = std::min(pixel_of(yhi), ymaxdat);
                for (int j = std::max(pixel_of(ylo), 1); j <= j_last; ++j)
                    for (int i = std::max(pixel_of(xlo), 1); i <= i_last; ++i) out(i, j) += v;
            }
            // status is checked once per pixel row, after every triangle call of that row.
            if (status != STATUS_GOOD) return;
            ++rows_done;
            // Progress is written every 200 pixel rows, which is more often than in
            // qto_corr5_spatial.
            if (rows_done % 200 == 0) write_progress(rows_done, total, status);
        }
    }
    write_times(elapsed0, cpu0, status);
    // The counters are the ones filled by the ma_trirebin calls above, reported with the limit of
    // three output pixels.
    write_ignored(wide_x, "triangles", "three", "X", status);
    write_ignored(wide_y, "triangles", "three", "Y", status);
}
