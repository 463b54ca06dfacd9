// Read-outs of clicked pixels: PIXEL (X/Y) (qto_pixelxy), the keyboard
// command PEEP (qto_peep), the lines both show (qto_pixel_lines), NUMBERS
// (qto_numbers), DISTANCE (qto_distance) and SATURATED (qto_saturated).
// Keeps the SATURATED threshold for the rest of the run.
#include "ops/display/qto_readout.hpp"

#include "menu/qto_calling.hpp"
#include "ops/display/qto_inspect_internal.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The SATURATED threshold is the only state kept between calls. It starts at 65534.0 and then
// holds the last accepted answer for the rest of the run.
struct ReadoutState {
    float threshold_value = 65534.0f;
};
ReadoutState readout_state;

// The mean of the box of columns IX - HALF .. IX + HALF and rows IY - HALF ..
// IY + HALF, clipped to pixel 1 and to the region's end.
float box_mean(int xmaxdat, int ymaxdat, int xendelm, int yendelm, const float* data, int ix, int iy, int half)
{
    // The box is clipped to pixel 1 and to the region's end, but not to the region's start, so it
    // may include pixels before XSTRELM or YSTRELM. The mean divides by the pixels actually
    // summed: at ix = 1 with half = 2, only columns 1..3 count. The sum is kept in double so that
    // long sums lose less precision.
    const Array2<const float> a(data, xmaxdat, ymaxdat);
    double sum = 0.0;
    int n = 0;
    for (int j = std::max(1, iy - half); j <= std::min(yendelm, iy + half); ++j)
        for (int i = std::max(1, ix - half); i <= std::min(xendelm, ix + half); ++i) {
            sum += a(i, j);
            ++n;
        }
    // An empty box (the pixel lying beyond the region's end) gives 0 rather than a division by
    // zero.
    return n > 0 ? static_cast<float>(sum / n) : 0.0f;
}

} // namespace

// Puts the threshold back to 65534.0 so that tests do not see an answer left by an earlier test.
void qto_readout_reset_for_tests() { readout_state = ReadoutState{}; }

std::vector<std::string> qto_pixel_lines(int xmaxdat, int ymaxdat, int xendelm, int yendelm, const float* data,
                                         float x, float y, int ix, int iy, bool with_d, float d)
{
    const Array2<const float> a(data, xmaxdat, ymaxdat);
    std::vector<std::string> lines = {
        "Data coordinate = (" + io_fmt_g(x, 12, 5) + "," + io_fmt_g(y, 12, 5) + ")",
        "Pixel = (" + io_fmt_i(ix, 5) + "," + io_fmt_i(iy, 5) + ")",
        "Pixel intensity = " + io_fmt_g(a(ix, iy), 12, 5),
        "Average 3*3 intensity = " + io_fmt_g(box_mean(xmaxdat, ymaxdat, xendelm, yendelm, data, ix, iy, 1), 12, 5),
        "Average 5*5 intensity = " + io_fmt_g(box_mean(xmaxdat, ymaxdat, xendelm, yendelm, data, ix, iy, 2), 12, 5)};
    if (with_d)
        for (int order = 1; order <= 3; ++order)
            lines.push_back("d spacing (order = " + io_itoc(order) + ") = " +
                            io_fmt_g(static_cast<float>(order) * d, 10, 5, 1) + " Angstroms");
    return lines;
}

// Each click shows a fresh page of lines in the message region. An escape at the click ends the
// loop with a good status. An escape while the page is shown only clears that status, and the loop
// asks for another click.
void qto_pixelxy(const QtoSizes& sizes, const QtoDataSet& set, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_PIXELXY V0.10 ";
    if (qto_region_bad(sizes, set.roi(), pos, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = set.xstrelm, ystrelm = set.ystrelm, xendelm = set.xendelm, yendelm = set.yendelm;
    const float *xaxis = set.xaxis, *yaxis = set.yaxis, *data = set.data;
    float mx1 = 0, my1 = 0, mx2 = 1, my2 = 1;
    // The message region is saved here so that it can be restored after each page has been shown.
    gs_inq_message(mx1, my1, mx2, my2, status);
    float gx1 = 0, gy1 = 0, gx2 = 1, gy2 = 1;
    gs_inq_guiregion(gx1, gy1, gx2, gy2, status);
    const std::string info[] = {"Click on coordinate to obtain information",
                                "on position and intensity. If the experimental",
                                "geometry has been defined, d-spacing information", "will also be output."};
    while (status == STATUS_GOOD) {
        int num = 0;
        float xs[1] = {0.0f}, ys[1] = {0.0f};
        gs_inps_coordinates(false, true, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, nullptr, xaxis,
                            yaxis, set.title, set.xlabel, set.ylabel, set.zlabel, gx1, gy1, gx2, gy2,
                            "CLICK ON IMAGE PIXEL", 4, info, false, 1, num, xs, ys, status);
        if (status == STATUS_ESCAPE) {
            st_def_system(status);
            break;
        }
        if (status != STATUS_GOOD || num < 1) break;
        int ix = 1, iy = 1;
        qto_dc2pixel(xmaxdat, xendelm, xaxis, xs[0], ix, status);
        qto_dc2pixel(ymaxdat, yendelm, yaxis, ys[0], iy, status);
        float d = 0.0f;
        // WITH_D reports whether qto_dspacing_image produced a d-spacing. Without one, only the
        // five pixel lines appear.
        const bool with_d = qto_dspacing_image(xs[0], ys[0], set.x_pixel_size, set.y_pixel_size, d, status);
        if (status != STATUS_GOOD) break;
        const std::vector<std::string> lines =
            qto_pixel_lines(xmaxdat, ymaxdat, xendelm, yendelm, data, xs[0], ys[0], ix, iy, with_d, d);
        // The page's top is lowered to the GUI region's top when that is lower, but kept at least
        // 0.1 above the page's bottom. With message 0..0.3 and GUI top 0.25, the top is 0.25; with
        // a GUI top of 0.05, it is 0.1.
        const float top = std::max(std::min(my2, gy2), my1 + 0.1f);
        gs_set_message(mx1, my1, mx2, top, status);
        const int n = static_cast<int>(lines.size());
        gs_message(n, n, lines.data(), status);
        // The message region is restored with its own status, so the restore happens even after a
        // failed message and does not hide that failure.
        std::int32_t own = STATUS_GOOD;
        gs_set_message(mx1, my1, mx2, my2, own);
        if (status == STATUS_ESCAPE) st_def_system(status);
    }
}

// Unlike PIXEL (X/Y), the region is drawn once first and the lines go to the terminal. An escape
// or an input without a point ends the loop.
void qto_peep(const QtoSizes& sizes, const QtoDataSet& set, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_PEEP V0.8 ";
    if (qto_region_bad(sizes, set.roi(), pos, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xendelm = set.xendelm, yendelm = set.yendelm;
    const float *xaxis = set.xaxis, *yaxis = set.yaxis, *data = set.data;
    gs_plot(xmaxdat, ymaxdat, data, xaxis, yaxis, set.xstrelm, set.ystrelm, xendelm, yendelm, set.title, set.xlabel,
            set.ylabel, set.zlabel, status);
    while (status == STATUS_GOOD) {
        int num = 0;
        float xs[1] = {0.0f}, ys[1] = {0.0f};
        gs_inp_coordinates(0.0f, 0.0f, 0.7071f, 0.1f, "CLICK ON IMAGE PIXEL", 1, "Click on pixel of interest", false,
                           1, num, xs, ys, status);
        if (status == STATUS_ESCAPE) {
            st_def_system(status);
            break;
        }
        if (status != STATUS_GOOD || num < 1) break;
        int ix = 1, iy = 1;
        qto_dc2pixel(xmaxdat, xendelm, xaxis, xs[0], ix, status);
        qto_dc2pixel(ymaxdat, yendelm, yaxis, ys[0], iy, status);
        float d = 0.0f;
        const bool with_d = qto_dspacing_image(xs[0], ys[0], set.x_pixel_size, set.y_pixel_size, d, status);
        if (status != STATUS_GOOD) break;
        for (const std::string& line :
             qto_pixel_lines(xmaxdat, ymaxdat, xendelm, yendelm, data, xs[0], ys[0], ix, iy, with_d, d))
            io_write(line, status);
    }
}

void qto_numbers(const QtoSizes& sizes, const QtoDataSet& set, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_NUMBERS V0.5 ";
    if (qto_region_bad(sizes, set.roi(), pos, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = set.xstrelm, ystrelm = set.ystrelm, xendelm = set.xendelm, yendelm = set.yendelm;
    const float *xaxis = set.xaxis, *yaxis = set.yaxis, *data = set.data;
    float gx1 = 0, gy1 = 0, gx2 = 1, gy2 = 1;
    gs_inq_guiregion(gx1, gy1, gx2, gy2, status);
    const std::string info[] = {"Click on centre of region, for which intensity",
                                "values are to be output. The intensity information",
                                "of the 11 * 11 region centred on the clicked",
                                "pixel will be output in the terminal window.",
                                "When finished click in the text prompt box."};
    const Array2<const float> a(data, xmaxdat, ymaxdat);
    // Each cell is 7 characters wide, matching the integer field of 7 and the exponent halves
    // below. Pixels outside the region show as dots.
    const std::string blank_cell = "      .";
    std::string blank_row;
    for (int k = 0; k < 11; ++k) blank_row += blank_cell;
    while (status == STATUS_GOOD) {
        int num = 0;
        float xs[1] = {0.0f}, ys[1] = {0.0f};
        gs_inps_coordinates(false, true, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, nullptr, xaxis,
                            yaxis, set.title, set.xlabel, set.ylabel, set.zlabel, gx1, gy1, gx2, gy2,
                            "CLICK ON IMAGE PIXEL", 5, info, false, 1, num, xs, ys, status);
        if (status == STATUS_ESCAPE) {
            st_def_system(status);
            return;
        }
        if (status != STATUS_GOOD || num < 1) return;
        int ix = 1, iy = 1;
        qto_dc2pixel(xmaxdat, xendelm, xaxis, xs[0], ix, status);
        qto_dc2pixel(ymaxdat, yendelm, yaxis, ys[0], iy, status);
        if (status != STATUS_GOOD) return;
        io_write("INFO: Data coordinate = (" + io_fmt_g(xs[0], 12, 5) + "," + io_fmt_g(ys[0], 12, 5) + ")", status);
        io_write("      Pixel = (" + io_fmt_i(ix, 5) + "," + io_fmt_i(iy, 5) + ")", status);

        // LOW and HIGH start beyond any finite float value, so the first pixel sets both.
        float low = 1.7e38f, high = -1.7e38f;
        for (int j = std::max(1, iy - 5); j <= std::min(yendelm, iy + 5); ++j)
            for (int i = std::max(1, ix - 5); i <= std::min(xendelm, ix + 5); ++i) {
                low = std::min(low, a(i, j));
                high = std::max(high, a(i, j));
            }
        // The exponent form is chosen when a value would not fit the 7-character integer, or when
        // the values span less than 1, where rounding to integers would hide their differences.
        // For values from 0.2 to 0.9 the span is 0.7, so exponents are used.
        const bool exponent = high > 999999.0f || low < -99999.0f || high - low < 1.0f;
        // Rows go from iy + 5 down to iy - 5, so higher Y prints above, as on the image.
        for (int j = iy + 5; j >= iy - 5; --j) {
            // In integer form, a blank line separates rows. In exponent form, each row already
            // takes two lines.
            if (!exponent && j < iy + 5) io_write("", status);
            if (j < ystrelm || j > yendelm) {
                io_write(blank_row, status);
                continue;
            }
            std::string first, second;
            for (int i = ix - 5; i <= ix + 5; ++i) {
                if (i < xstrelm || i > xendelm) {
                    first += blank_cell;
                    second += blank_cell;
                } else if (exponent) {
                    // The 10-character exponent text is split into its first 6 and next 4
                    // characters, each padded to the 7-character cell, so a value is written over
                    // two lines.
                    const std::string e = io_fmt_e(a(i, j), 10, 3, 1);
                    first += " " + e.substr(0, 6);
                    second += "   " + e.substr(6, 4);
                } else {
                    const float v = a(i, j);
                    // Non-finite values cannot be rounded to an integer and show as 7 stars.
                    first += std::isfinite(v) ? io_fmt_i(std::lround(v), 7) : std::string(7, '*');
                }
            }
            io_write(first, status);
            if (exponent) io_write(second, status);
        }
    }
}

// Pixels are found over the whole data extent (XNUMDAT, YNUMDAT), not the region's end, so both
// points may lie anywhere in the defined data.
void qto_distance(const QtoSizes& sizes, const QtoDataSet& set, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_DISTANCE V0.1 ";
    if (qto_sizes_bad(sizes, pos, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const float *xaxis = set.xaxis, *yaxis = set.yaxis;
    const float x_pixel_size = set.x_pixel_size, y_pixel_size = set.y_pixel_size;
    io_write("", status);
    float gx1 = 0, gy1 = 0, gx2 = 1, gy2 = 1;
    gs_inq_guiregion(gx1, gy1, gx2, gy2, status);
    const std::string info[] = {"Click on 2 X/Y coordinates"};
    int num = 2;
    float xs[2] = {0.0f, 0.0f}, ys[2] = {0.0f, 0.0f};
    gs_inps_coordinates(false, true, xmaxdat, ymaxdat, set.xstrelm, set.ystrelm, set.xendelm, set.yendelm, set.data,
                        nullptr, xaxis, yaxis, set.title, set.xlabel, set.ylabel, set.zlabel, gx1, gy1, gx2, gy2,
                        "ENTER POINTS FOR DISTANCE CALCULATION", 1, info, true, 2, num, xs, ys, status);
    if (status == STATUS_ESCAPE) {
        st_def_system(status);
        return;
    }
    if (status != STATUS_GOOD) return;
    // An input ended after one point measures nothing.
    if (num < 2) {
        io_write("WARNING: Two points are needed: no distance measured", status);
        return;
    }
    float px[2] = {0.0f, 0.0f}, py[2] = {0.0f, 0.0f};
    for (int k = 0; k < 2; ++k) {
        ma_dc2pixc(xmaxdat, set.xnumdat, xaxis, xs[k], px[k], status);
        ma_dc2pixc(ymaxdat, set.ynumdat, yaxis, ys[k], py[k], status);
    }
    if (status != STATUS_GOOD) return;
    // The differences are taken in double before squaring.
    const double dx = static_cast<double>(px[1]) - px[0], dy = static_cast<double>(py[1]) - py[0];
    const float pixels = static_cast<float>(std::sqrt(dx * dx + dy * dy));
    // The pixel sizes are taken as metres, and the factor 1000 gives millimetres. For dx = 3 and
    // dy = 4 with both sizes 1e-4, this gives 5 pixels and 0.5 millimetres.
    const float mm = static_cast<float>(
        std::sqrt((dx * x_pixel_size) * (dx * x_pixel_size) + (dy * y_pixel_size) * (dy * y_pixel_size)) * 1000.0);
    io_write("INFO: Distance between coordinates = " + io_fmt_f(pixels, 9, 2) + " pixels", status);
    io_write("INFO: Distance between coordinates = " + io_fmt_g(mm, 14, 7) + " millimetres", status);
    io_write("", status);
}

void qto_saturated(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* data,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_SATURATED V0.4 ";
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    const std::string help[] = {"Enter threshold value for counting pixels"};
    const std::string error[] = {"Enter valid real"};
    // The question's default is the last accepted threshold.
    float threshold = readout_state.threshold_value;
    gs_inpr(false, 0.0f, 0.0f, true, "THRESHOLD VALUE (INCLUSIVE)", 1, help, 1, error, threshold, status);
    if (status != STATUS_GOOD) return;
    // The threshold is kept only after a good answer, so an escape leaves the earlier value.
    readout_state.threshold_value = threshold;
    int count = 0;
    ma_saturated(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, threshold, count, status);
    if (status != STATUS_GOOD) return;
    const std::string line[] = {"INFO: Number of pixels equal and above threshold value = " + io_fmt_i(count, 12)};
    // The count is shown both in the prompt area and on the terminal.
    gs_fprompt(1, 1, line, status);
    io_write(line[0], status);
}
