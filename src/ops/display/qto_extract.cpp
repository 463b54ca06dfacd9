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

// The memory's arrays and descriptors an extraction writes.
struct MemoryOut {
    int& mxnumdat;
    int& mynumdat;
    float* mxaxis;
    float* mdata;
    float* mvariances;
    int& mxstrelm;
    int& mystrelm;
    int& mxendelm;
    int& myendelm;
    std::string& mtitle;
    std::string& mxlabel;
    std::string& mylabel;
    std::string& mzlabel;
    bool& memory_defined;
    float& mx_pixel_size;
    float& my_pixel_size;
};

// A scan computed in work arrays of XMAXDAT values, so that a failure
// leaves the memory as it was.
struct Scan {
    Scan(int xmaxdat, std::int32_t& status)
        : positions(xmaxdat, status), values(xmaxdat, status), variances(xmaxdat, status), errors(xmaxdat, status)
    {
    }
    IoBlock<float> positions, values, variances, errors;
    int num = 0;
};

// What the data set being sliced passes on to the memory.
struct Source {
    std::string_view title, zlabel;
    bool variances_exist;
    float x_pixel_size, y_pixel_size;
};

// The points clicked on the displayed region (data coordinates), NUM in:
// the number wanted, out: the number given. A user escape is reset.
void ask_points(bool gui_region, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                const float* xaxis, const float* yaxis, const float* data, std::string_view title,
                std::string_view xlabel, std::string_view ylabel, std::string_view zlabel, std::string_view prompt,
                int num_info, const std::string info[], bool join, int& num, float x[], float y[],
                std::int32_t& status)
{
    const int max = num;
    if (gui_region) {
        float x1 = 0.0f, y1 = 0.0f, x2 = 1.0f, y2 = 1.0f;
        gs_inq_guiregion(x1, y1, x2, y2, status);
        gs_inps_coordinates(false, true, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, nullptr, xaxis,
                            yaxis, title, xlabel, ylabel, zlabel, x1, y1, x2, y2, prompt, num_info, info, join, max,
                            num, x, y, status);
    } else {
        gs_inps_fcoordinates(false, true, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, nullptr,
                             xaxis, yaxis, title, xlabel, ylabel, zlabel, prompt, num_info, info, join, max, num, x,
                             y, status);
    }
    if (status == STATUS_ESCAPE) {
        st_def_system(status);
        num = 0;
    }
}

// Clicked points into pixel coordinates over the defined axis values.
void to_pixels(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, const float* xaxis, const float* yaxis, int num,
               float x[], float y[], std::int32_t& status)
{
    for (int i = 0; i < num; ++i) {
        float px = 0.0f, py = 0.0f;
        ma_dc2pixc(xmaxdat, xnumdat, xaxis, x[i], px, status);
        ma_dc2pixc(ymaxdat, ynumdat, yaxis, y[i], py, status);
        x[i] = px;
        y[i] = py;
    }
}

// Copies the scan into the memory, sets its descriptors, reports it and
// shows it in the graph viewer.
void store_and_show(int xmaxdat, const Scan& scan, const Source& from, std::string_view prefix,
                    std::string_view what, MemoryOut& m, std::int32_t& status)
{
    const int n = scan.num;
    std::copy_n(scan.values.data(), n, m.mdata);
    std::copy_n(scan.positions.data(), n, m.mxaxis);
    if (from.variances_exist && m.mvariances != nullptr) std::copy_n(scan.variances.data(), n, m.mvariances);
    m.mxnumdat = n;
    m.mynumdat = 1;
    m.mxstrelm = 1;
    m.mxendelm = n;
    m.mystrelm = 1;
    m.myendelm = 1;
    m.mtitle = (std::string(prefix) + std::string(io_used(from.title))).substr(0, QTO_LABEL_WIDTH);
    m.mxlabel = "Pixels";
    m.mylabel = "Not defined";
    m.mzlabel = std::string(io_used(from.zlabel)).substr(0, QTO_LABEL_WIDTH);
    m.memory_defined = true;
    m.mx_pixel_size = from.x_pixel_size;
    m.my_pixel_size = from.y_pixel_size;
    io_write("INFO: The \"" + std::string(what) + "\" is stored in the memory", status);

    // Error bars: none in X; in Y the square roots of the variances.
    float* errors = scan.errors.data();
    for (int i = 0; i < n; ++i)
        errors[i] = from.variances_exist ? std::sqrt(std::max(scan.variances.data()[i], 0.0f)) : 0.0f;
    IoBlock<float> none(n, status);
    if (status != STATUS_GOOD) return;
    std::fill_n(none.data(), n, 0.0f);
    gs_set_errorbars(false, from.variances_exist, status);
    const int starts[1] = {1}, ends[1] = {n};
    gs_int_xyegraph(xmaxdat, 1, 1, starts, ends, m.mxaxis, m.mdata, none.data(), none.data(), errors, errors, m.mtitle,
                    m.mxlabel, m.mzlabel, status);
}

// Without memory arrays there is nowhere to put the scan: nothing is asked.
bool no_memory(const float* mxaxis, const float* mdata, std::int32_t& status)
{
    if (mxaxis != nullptr && mdata != nullptr) return false;
    io_write("WARNING: Memory arrays do not exist you must create them with", status);
    io_write("         \"DIMENSIONS\" (but this will destroy any stored data)", status);
    return true;
}

} // namespace

void qto_slice(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, int xnumdat,
               int ynumdat, const float* xaxis, const float* yaxis, const float* data, const float* variances,
               std::string_view title, std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
               bool variances_exist, float x_pixel_size, float y_pixel_size, int& mxnumdat, int& mynumdat,
               float* mxaxis, float* /*myaxis*/, float* mdata, float* mvariances, int& mxstrelm, int& mystrelm,
               int& mxendelm, int& myendelm, std::string& mtitle, std::string& mxlabel, std::string& mylabel,
               std::string& mzlabel, bool& memory_defined, float& mx_pixel_size, float& my_pixel_size,
               std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_SLICE V0.7 ";
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    if (no_memory(mxaxis, mdata, status)) return;

    const std::string info[1] = {"Click on 2 X/Y coordinates, to define slice"};
    float x[2] = {0.0f, 0.0f}, y[2] = {0.0f, 0.0f};
    int num = 2;
    ask_points(true, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xaxis, yaxis, data, title, xlabel, ylabel,
               zlabel, "ENTER ENDS OF SLICE (TWO COORDINATES)", 1, info, true, num, x, y, status);
    if (status != STATUS_GOOD) return st_save(pos);
    if (num < 2) return;
    to_pixels(xmaxdat, ymaxdat, xnumdat, ynumdat, xaxis, yaxis, 2, x, y, status);

    Scan scan(xmaxdat, status);
    if (status != STATUS_GOOD) return st_save(pos);
    bool truncated = false;
    ma_slice(xmaxdat, ymaxdat, data, nullptr, x[0], y[0], x[1], y[1], 0, false, xmaxdat, truncated, scan.num,
             scan.positions.data(), scan.values.data(), scan.errors.data(), status);
    // The variances are sampled from the same pixels as the values.
    if (variances_exist) {
        int num_variances = 0;
        ma_slice(xmaxdat, ymaxdat, variances, nullptr, x[0], y[0], x[1], y[1], 0, false, xmaxdat, truncated,
                 num_variances, scan.errors.data(), scan.variances.data(), scan.errors.data(), status);
    }
    if (status != STATUS_GOOD) return st_save(pos);
    if (scan.num < 1) {
        io_write("WARNING: The ends of the slice are less than one pixel apart", status);
        return;
    }

    MemoryOut m{mxnumdat, mynumdat, mxaxis,  mdata,   mvariances, mxstrelm,       mystrelm,      mxendelm,
                myendelm, mtitle,   mxlabel, mylabel, mzlabel,    memory_defined, mx_pixel_size, my_pixel_size};
    store_and_show(xmaxdat, scan, {title, zlabel, variances_exist, x_pixel_size, y_pixel_size}, "1-D Slice: ",
                   "Slice", m, status);
    if (status != STATUS_GOOD) st_save(pos);
}

void qto_arcslice(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, int xnumdat,
                  int ynumdat, const float* xaxis, const float* yaxis, const float* data, const float* variances,
                  std::string_view title, std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                  bool variances_exist, float x_pixel_size, float y_pixel_size, int& mxnumdat, int& mynumdat,
                  float* mxaxis, float* /*myaxis*/, float* mdata, float* mvariances, int& mxstrelm, int& mystrelm,
                  int& mxendelm, int& myendelm, std::string& mtitle, std::string& mxlabel, std::string& mylabel,
                  std::string& mzlabel, bool& memory_defined, float& mx_pixel_size, float& my_pixel_size,
                  std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_ARCSLICE V0.8 ";
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    if (no_memory(mxaxis, mdata, status)) return;

    const std::string info[6] = {"In order to define an arc, three coordinates must",
                                 "be input in the following order: starting point,",
                                 "a point on the arc, and the end point. Note that",
                                 "changing the order of the first and third point",
                                 "will result in the 1-D slice being the opposite",
                                 "way round."};
    float x[3] = {0.0f, 0.0f, 0.0f}, y[3] = {0.0f, 0.0f, 0.0f};
    int num = 3;
    ask_points(false, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xaxis, yaxis, data, title, xlabel,
               ylabel, zlabel, "ENTER ARC THREE COORDINATES (START, MIDDLE, END)", 6, info, false, num, x, y, status);
    if (status != STATUS_GOOD) return st_save(pos);
    if (num < 3) return;
    to_pixels(xmaxdat, ymaxdat, xnumdat, ynumdat, xaxis, yaxis, 3, x, y, status);

    int circle_code = 0;
    float xc = 0.0f, yc = 0.0f, radius = 0.0f;
    ma_cal_circentre(x[0], y[0], x[1], y[1], x[2], y[2], circle_code, xc, yc, radius, status);
    if (status != STATUS_GOOD) return st_save(pos);
    if (circle_code != 0) {
        io_write("WARNING: Arc centre cannot be calculated", status);
        return;
    }

    Scan scan(xmaxdat, status);
    if (status != STATUS_GOOD) return st_save(pos);
    bool truncated = false;
    ma_arcslice(xmaxdat, ymaxdat, data, nullptr, x[0], y[0], x[1], y[1], x[2], y[2], xc, yc, 0, false, xmaxdat,
                truncated, scan.num, scan.positions.data(), scan.values.data(), scan.errors.data(), status);
    if (variances_exist) {
        int num_variances = 0;
        ma_arcslice(xmaxdat, ymaxdat, variances, nullptr, x[0], y[0], x[1], y[1], x[2], y[2], xc, yc, 0, false,
                    xmaxdat, truncated, num_variances, scan.errors.data(), scan.variances.data(), scan.errors.data(),
                    status);
    }
    if (status != STATUS_GOOD) return st_save(pos);

    MemoryOut m{mxnumdat, mynumdat, mxaxis,  mdata,   mvariances, mxstrelm,       mystrelm,      mxendelm,
                myendelm, mtitle,   mxlabel, mylabel, mzlabel,    memory_defined, mx_pixel_size, my_pixel_size};
    store_and_show(xmaxdat, scan, {title, zlabel, variances_exist, x_pixel_size, y_pixel_size}, "Arc Slice: ",
                   "Arc-Slice", m, status);
    if (status != STATUS_GOOD) st_save(pos);
}

void qto_projection(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                    const float* xaxis, const float* yaxis, const float* data, const float* variances,
                    std::string_view title, std::string_view xlabel, std::string_view ylabel,
                    std::string_view zlabel, bool variances_exist, float x_pixel_size, float y_pixel_size,
                    int& mxnumdat, int& mynumdat, float* mxaxis, float* /*myaxis*/, float* mdata, float* mvariances,
                    int& mxstrelm, int& mystrelm, int& mxendelm, int& myendelm, std::string& mtitle,
                    std::string& mxlabel, std::string& mylabel, std::string& mzlabel, bool& memory_defined,
                    float& mx_pixel_size, float& my_pixel_size, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_PROJECTION V0.7 ";
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    if (no_memory(mxaxis, mdata, status)) return;

    float xr[5], yr[5];
    qto_inp_projection(false, false, 0.0f, 0.0f, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xaxis, yaxis,
                       data, nullptr, title, xlabel, ylabel, zlabel, x_pixel_size, y_pixel_size, xr, yr, status);
    if (status != STATUS_GOOD) return st_save(pos);

    IoBlock<float> weights(xmaxdat, status);
    Scan scan(xmaxdat, status);
    if (status != STATUS_GOOD) return st_save(pos);
    bool window = false;
    gs_inq_window(window, status);
    if (window) {
        const std::string wait[1] = {"CALCULATING PROJECTION (this may take a while)"};
        gs_fprompt(1, 1, wait, status);
        gs_update(status);
    }
    const float binsize = (x_pixel_size + y_pixel_size) / 2.0f;
    bool truncated = false;
    ma_projection(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, variances, x_pixel_size, y_pixel_size,
                  xr, yr, 0, variances_exist, binsize, xmaxdat, truncated, scan.num, scan.positions.data(),
                  scan.values.data(), scan.variances.data(), weights.data(), status);
    if (status != STATUS_GOOD) return st_save(pos);

    MemoryOut m{mxnumdat, mynumdat, mxaxis,  mdata,   mvariances, mxstrelm,       mystrelm,      mxendelm,
                myendelm, mtitle,   mxlabel, mylabel, mzlabel,    memory_defined, mx_pixel_size, my_pixel_size};
    store_and_show(xmaxdat, scan, {title, zlabel, variances_exist, x_pixel_size, y_pixel_size}, "1-D Projection: ",
                   "Projection", m, status);
    if (status != STATUS_GOOD) st_save(pos);
}
