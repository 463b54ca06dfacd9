// The display's 1-D extractions: slice (qto_slice), arc slice
// (qto_arcslice) and projection (qto_projection), each a scan written into
// the memory and shown in the x/y graph viewer. No state survives a call.
#include "ops/display/qto_extract.hpp"

#include "gs/gs.hpp"
#include "gs/widgets/gs_coordinates.hpp"
#include "gs/widgets/gs_prompt.hpp"
#include "io/io.hpp"
#include "ma/ma_geometry.hpp"
#include "ma/ma_slice.hpp"
#include "ops/display/qto_projection_input.hpp"

#include <algorithm>
#include <cmath>

namespace {

// A scan computed in work arrays of XMAXDAT values, so that a failure
// leaves the memory as it was.
struct Scan {
    // Each of the four work arrays takes XMAXDAT floats and reports into the one STATUS, so
    // callers test STATUS once, right after construction, before any array is used.
    Scan(int xmaxdat, std::int32_t& status)
        : positions(xmaxdat, status), values(xmaxdat, status), variances(xmaxdat, status), errors(xmaxdat, status)
    {
    }
    // ERRORS also serves as scratch: the samplers write their error output, and the variance pass
    // its positions, into it, and store_and_show then overwrites it with the Y error bars.
    IoBlock<float> positions, values, variances, errors;
    // The number of samples the sampler filled; store_and_show copies exactly this many into the
    // memory.
    int num = 0;
};

// The points clicked on the displayed region (data coordinates), NUM in:
// the number wanted, out: the number given. A user escape is reset.
void ask_points(bool gui_region, const QtoSizes& sizes, const QtoDataSet& d, std::string_view prompt, int num_info,
                const std::string info[], bool join, int& num, float x[], float y[], std::int32_t& status)
{
    // NUM is both input and output, so the wanted count is taken before the input call overwrites
    // it.
    const int max = num;
    if (gui_region) {
        float x1 = 0.0f, y1 = 0.0f, x2 = 1.0f, y2 = 1.0f;
        gs_inq_guiregion(x1, y1, x2, y2, status);
        gs_inps_coordinates(false, true, sizes.xmaxdat, sizes.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
                            d.data, nullptr, d.xaxis, d.yaxis, d.title, d.xlabel, d.ylabel, d.zlabel, x1, y1, x2, y2,
                            prompt, num_info, info, join, max, num, x, y, status);
    } else {
        gs_inps_fcoordinates(false, true, sizes.xmaxdat, sizes.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
                             d.data, nullptr, d.xaxis, d.yaxis, d.title, d.xlabel, d.ylabel, d.zlabel, prompt, num_info,
                             info, join, max, num, x, y, status);
    }
    // An escape becomes good status with NUM 0, so the caller's "fewer points than asked" test
    // returns and leaves the memory as it was.
    if (status == STATUS_ESCAPE) {
        st_def_system(status);
        num = 0;
    }
}

// Clicked points into pixel coordinates over the defined axis values.
void to_pixels(const QtoSizes& sizes, const QtoDataSet& d, int num, float x[], float y[], std::int32_t& status)
{
    // Each point is converted axis by axis and written back in place, so afterwards X and Y hold
    // pixel coordinates rather than data coordinates.
    for (int i = 0; i < num; ++i) {
        float px = 0.0f, py = 0.0f;
        ma_dc2pixc(sizes.xmaxdat, d.xnumdat, d.xaxis, x[i], px, status);
        ma_dc2pixc(sizes.ymaxdat, d.ynumdat, d.yaxis, y[i], py, status);
        x[i] = px;
        y[i] = py;
    }
}

// Copies the scan into the memory, sets its descriptors, reports it and
// shows it in the graph viewer.
void store_and_show(int xmaxdat, const Scan& scan, const QtoDataSet& from, bool variances_exist,
                    std::string_view prefix, std::string_view what, QtoDataSet& m, std::int32_t& status)
{
    // At most XMAXDAT samples, because each sampler is given XMAXDAT as its maximum, so the memory
    // arrays are never overrun.
    const int n = scan.num;
    std::copy_n(scan.values.data(), n, m.data);
    std::copy_n(scan.positions.data(), n, m.xaxis);
    // Variances are written only when the data has them and the memory holds an array for them;
    // otherwise the memory's variances are left untouched.
    if (variances_exist && m.variances != nullptr) std::copy_n(scan.variances.data(), n, m.variances);
    m.xnumdat = n;
    m.ynumdat = 1;
    m.xstrelm = 1;
    m.xendelm = n;
    m.ystrelm = 1;
    m.yendelm = 1;
    // Prefix and data title are cut to QTO_LABEL_WIDTH together, so a long title loses its tail,
    // not the 11-character "1-D Slice: " prefix.
    m.title = (std::string(prefix) + std::string(io_used(from.title))).substr(0, QTO_LABEL_WIDTH);
    m.xlabel = "Pixels";
    m.ylabel = "Not defined";
    m.zlabel = std::string(io_used(from.zlabel)).substr(0, QTO_LABEL_WIDTH);
    // The memory is fully described before the report and the graph, so a failure from here on
    // still leaves a complete, defined scan in it.
    m.defined = true;
    m.x_pixel_size = from.x_pixel_size;
    m.y_pixel_size = from.y_pixel_size;
    io_write("INFO: The \"" + std::string(what) + "\" is stored in the memory", status);

    // Error bars: none in X; in Y the square roots of the variances.
    float* errors = scan.errors.data();
    // Negative variances are clamped before the root: a variance of -0.5 gives a bar of 0, not
    // NaN; 4.0 gives 2.0.
    for (int i = 0; i < n; ++i)
        errors[i] = variances_exist ? std::sqrt(std::max(scan.variances.data()[i], 0.0f)) : 0.0f;
    // Zero-filled X error bars. If this allocation fails, the memory has already been replaced and
    // only the graph is skipped.
    IoBlock<float> none(n, status);
    if (status != STATUS_GOOD) return;
    std::fill_n(none.data(), n, 0.0f);
    gs_set_errorbars(false, variances_exist, status);
    // One curve, running over samples 1 to N.
    const int starts[1] = {1}, ends[1] = {n};
    gs_int_xyegraph(xmaxdat, 1, 1, starts, ends, m.xaxis, m.data, none.data(), none.data(), errors, errors, m.title,
                    m.xlabel, m.zlabel, status);
}

// Without memory arrays there is nowhere to put the scan: nothing is asked.
bool no_memory(const QtoDataSet& memory, std::int32_t& status)
{
    // Both the axis and the data array are needed; a memory with variances but no DATA still
    // counts as missing.
    if (memory.xaxis != nullptr && memory.data != nullptr) return false;
    io_write("WARNING: Memory arrays do not exist you must create them with", status);
    io_write("         \"DIMENSIONS\" (but this will destroy any stored data)", status);
    return true;
}

} // namespace

void qto_slice(const QtoSizes& sizes, const QtoDataSet& d, bool variances_exist, QtoDataSet& memory,
               std::int32_t& status)
{
    // The position text that st_save records when a step fails.
    constexpr std::string_view pos = "Subroutine QTO_SLICE V0.7 ";
    // The region is checked before anything is asked, so a bad region never prompts the user.
    if (qto_region_bad(sizes, d.roi(), pos, status)) return;
    if (no_memory(memory, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;

    const std::string info[1] = {"Click on 2 X/Y coordinates, to define slice"};
    float x[2] = {0.0f, 0.0f}, y[2] = {0.0f, 0.0f};
    int num = 2;
    // Points are taken inside the current GUI region, two at most.
    ask_points(true, sizes, d, "ENTER ENDS OF SLICE (TWO COORDINATES)", 1, info, true, num, x, y, status);
    if (status != STATUS_GOOD) return st_save(pos);
    // Fewer than two points, such as after an escape, ends the call quietly.
    if (num < 2) return;
    to_pixels(sizes, d, 2, x, y, status);

    Scan scan(xmaxdat, status);
    if (status != STATUS_GOOD) return st_save(pos);
    bool truncated = false;
    // The result's truncated flag is not looked at.
    ma_slice(xmaxdat, ymaxdat, d.data, nullptr, x[0], y[0], x[1], y[1], 0, false, xmaxdat, truncated, scan.num,
             scan.positions.data(), scan.values.data(), scan.errors.data(), status);
    // The variances are sampled from the same pixels as the values.
    if (variances_exist) {
        int num_variances = 0;
        // Same ends and limits as the data pass, so the same pixels are sampled; its positions go
        // to scratch, and its count is not used.
        ma_slice(xmaxdat, ymaxdat, d.variances, nullptr, x[0], y[0], x[1], y[1], 0, false, xmaxdat, truncated,
                 num_variances, scan.errors.data(), scan.variances.data(), scan.errors.data(), status);
    }
    if (status != STATUS_GOOD) return st_save(pos);
    // Ends that round to the same pixel give no samples; the memory is left as it was.
    if (scan.num < 1) {
        io_write("WARNING: The ends of the slice are less than one pixel apart", status);
        return;
    }

    store_and_show(xmaxdat, scan, d, variances_exist, "1-D Slice: ", "Slice", memory, status);
    if (status != STATUS_GOOD) st_save(pos);
}

void qto_arcslice(const QtoSizes& sizes, const QtoDataSet& d, bool variances_exist, QtoDataSet& memory,
                  std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_ARCSLICE V0.8 ";
    if (qto_region_bad(sizes, d.roi(), pos, status)) return;
    if (no_memory(memory, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;

    // The order decides the direction: the arc runs from the first point through the second to the
    // third.
    const std::string info[6] = {"In order to define an arc, three coordinates must",
                                 "be input in the following order: starting point,",
                                 "a point on the arc, and the end point. Note that",
                                 "changing the order of the first and third point",
                                 "will result in the 1-D slice being the opposite",
                                 "way round."};
    float x[3] = {0.0f, 0.0f, 0.0f}, y[3] = {0.0f, 0.0f, 0.0f};
    int num = 3;
    // Unlike the slice, the points are not taken inside the GUI region, and are not joined.
    ask_points(false, sizes, d, "ENTER ARC THREE COORDINATES (START, MIDDLE, END)", 6, info, false, num, x, y, status);
    if (status != STATUS_GOOD) return st_save(pos);
    if (num < 3) return;
    to_pixels(sizes, d, 3, x, y, status);

    int circle_code = 0;
    float xc = 0.0f, yc = 0.0f, radius = 0.0f;
    // The circle through the three pixel-coordinate points; a nonzero CIRCLE_CODE means no centre
    // exists, as for collinear or coinciding points.
    ma_cal_circentre(x[0], y[0], x[1], y[1], x[2], y[2], circle_code, xc, yc, radius, status);
    if (status != STATUS_GOOD) return st_save(pos);
    if (circle_code != 0) {
        io_write("WARNING: Arc centre cannot be calculated", status);
        return;
    }

    Scan scan(xmaxdat, status);
    if (status != STATUS_GOOD) return st_save(pos);
    bool truncated = false;
    // The centre found above is passed on along with the three points, so sampling follows that
    // circle.
    ma_arcslice(xmaxdat, ymaxdat, d.data, nullptr, x[0], y[0], x[1], y[1], x[2], y[2], xc, yc, 0, false, xmaxdat,
                truncated, scan.num, scan.positions.data(), scan.values.data(), scan.errors.data(), status);
    if (variances_exist) {
        int num_variances = 0;
        ma_arcslice(xmaxdat, ymaxdat, d.variances, nullptr, x[0], y[0], x[1], y[1], x[2], y[2], xc, yc, 0, false,
                    xmaxdat, truncated, num_variances, scan.errors.data(), scan.variances.data(), scan.errors.data(),
                    status);
    }
    if (status != STATUS_GOOD) return st_save(pos);

    store_and_show(xmaxdat, scan, d, variances_exist, "Arc Slice: ", "Arc-Slice", memory, status);
    if (status != STATUS_GOOD) st_save(pos);
}

void qto_projection(const QtoSizes& sizes, const QtoDataSet& d, bool variances_exist, QtoDataSet& memory,
                    std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_PROJECTION V0.7 ";
    if (qto_region_bad(sizes, d.roi(), pos, status)) return;
    if (no_memory(memory, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;

    // Five band points filled by qto_inp_projection; any bad status from it, an escape included,
    // returns with the memory unchanged.
    float xr[5], yr[5];
    qto_inp_projection(false, false, 0.0f, 0.0f, sizes, d, nullptr, xr, yr, status);
    if (status != STATUS_GOOD) return st_save(pos);

    // WEIGHTS and SCAN share STATUS, so the single test after them covers all five allocations.
    IoBlock<float> weights(xmaxdat, status);
    Scan scan(xmaxdat, status);
    if (status != STATUS_GOOD) return st_save(pos);
    bool window = false;
    // The wait message is shown only when a graphics window exists.
    gs_inq_window(window, status);
    if (window) {
        const std::string wait[1] = {"CALCULATING PROJECTION (this may take a while)"};
        gs_fprompt(1, 1, wait, status);
        gs_update(status);
    }
    // The bin is the mean pixel size: pixel sizes 100 and 50 give bins of 75.
    const float binsize = (d.x_pixel_size + d.y_pixel_size) / 2.0f;
    bool truncated = false;
    // The data's variances are passed directly, and VARIANCES_EXIST tells the re-binning whether
    // to use them; weights are scratch only.
    ma_projection(xmaxdat, ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, d.data, d.variances, d.x_pixel_size,
                  d.y_pixel_size, xr, yr, 0, variances_exist, binsize, xmaxdat, truncated, scan.num,
                  scan.positions.data(), scan.values.data(), scan.variances.data(), weights.data(), status);
    if (status != STATUS_GOOD) return st_save(pos);

    store_and_show(xmaxdat, scan, d, variances_exist, "1-D Projection: ", "Projection", memory, status);
    if (status != STATUS_GOOD) st_save(pos);
}
