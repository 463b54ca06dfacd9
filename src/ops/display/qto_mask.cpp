// The mask editor qto_mask and its operations qto_maskpeaks,
// qto_maskpolygon, qto_maskarc, qto_maskthreshold, qto_maskgrow and
// qto_maskinvert. Keeps the remembered answers of the run: the mask file
// name, the arc width, the growth cycles and the threshold test and level.
#include "ops/display/qto_mask.hpp"
#include "ops/display/qto_calling.hpp"
#include "ops/display/qto_polygon.hpp"
#include "ops/display/qto_roi.hpp"
#include "ops/display/qto_scaling.hpp"

#include "fio/fio.hpp"
#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

struct MaskState {
    std::string file_name = "qalto.msk";
    float arc_width = 9.0f;
    int num_cycles = 1;
    bool less_than = true;
    float level = 1.0f;
};
MaskState state;

constexpr float TWO_PI = 6.283185f;

// Pixel coordinate of data coordinate C along an axis of NUMDAT values.
float pixel_coordinate(int maxdat, int numdat, const float* axis, float c, std::int32_t& status)
{
    float p = 0.0f;
    ma_dc2pixc(maxdat, numdat, axis, c, p, status);
    return p;
}

void prompt(std::string_view text, std::int32_t& status)
{
    const std::string line[1] = {std::string(text)};
    gs_fprompt(1, 1, line, status);
    gs_update(status);
}

} // namespace

void qto_mask_reset_for_tests() { state = MaskState{}; }

// ---- The operations ------------------------------------------------------------------

void qto_maskpeaks(int xmaxdat, int ymaxdat, const float* xaxis, const float* yaxis, const float* data, int xstrelm,
                   int ystrelm, int xendelm, int yendelm, int xnumdat, int ynumdat, float mask_radius,
                   std::string_view title, std::string_view xlabel, std::string_view ylabel,
                   std::string_view zlabel, MaskByte* mask, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_MASKPEAKS V0.7 ";
    if (st_bad(status, pos)) return;
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    const int r = static_cast<int>(mask_radius + 0.5f);
    const std::string info[3] = {"Click on coordinates to define centre of",
                                 "circular regions to mask-out. Click in prompt",
                                 "test region to end defining coordinates."};
    constexpr int MAX_POINTS = 200;
    std::vector<float> x(MAX_POINTS), y(MAX_POINTS);
    int num = 0;
    gs_inps_fcoordinates(true, false, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask, xaxis, yaxis,
                         title, xlabel, ylabel, zlabel, "CLICK ON PEAKS TO MASK", 3, info, false, MAX_POINTS, num,
                         x.data(), y.data(), status);
    if (status == STATUS_ESCAPE) return st_def_system(status);
    if (status != STATUS_GOOD) return;
    Array2<MaskByte> m(mask, xmaxdat, ymaxdat);
    const int xlast = std::min(xnumdat, xmaxdat), ylast = std::min(ynumdat, ymaxdat);
    for (int k = 0; k < num; ++k) {
        const float px = pixel_coordinate(xmaxdat, xendelm, xaxis, x[static_cast<std::size_t>(k)], status);
        const float py = pixel_coordinate(ymaxdat, yendelm, yaxis, y[static_cast<std::size_t>(k)], status);
        if (status != STATUS_GOOD) return;
        const int ix = static_cast<int>(px) + 1, iy = static_cast<int>(py) + 1;
        for (int j = std::max(1, iy - r); j <= std::min(ylast, iy + r); ++j)
            for (int i = std::max(1, ix - r); i <= std::min(xlast, ix + r); ++i) {
                const float d = std::sqrt(static_cast<float>((i - ix) * (i - ix) + (j - iy) * (j - iy)));
                if (d <= mask_radius) m(i, j) = 1;
            }
    }
}

void qto_maskpolygon(int xmaxdat, int ymaxdat, const float* xaxis, const float* yaxis, const float* data,
                     int xstrelm, int ystrelm, int xendelm, int yendelm, bool mask_flag, std::string_view title,
                     std::string_view xlabel, std::string_view ylabel, std::string_view zlabel, MaskByte* mask,
                     std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_MASKPOLYGON V0.9 ";
    if (st_bad(status, pos)) return;
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    const std::string info[5] = {"Click on coordinates to define vertices of",
                                 "polygon region. (Clicking just outside the",
                                 "image region is equivalent to clicking on",
                                 "the edge.) Click in the prompt text box to", "finish entering vertices."};
    constexpr int MAX_VERTICES = 199;
    std::vector<float> x(MAX_VERTICES + 1), y(MAX_VERTICES + 1);
    int num = 0;
    gs_inps_fcoordinates(true, false, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask, xaxis, yaxis,
                         title, xlabel, ylabel, zlabel, "ENTER COORDINATES OF MASKED REGION", 5, info, true,
                         MAX_VERTICES, num, x.data(), y.data(), status);
    if (status == STATUS_ESCAPE) return st_def_system(status);
    if (status != STATUS_GOOD || num < 2) return;
    prompt("PLEASE WAIT: CALCULATING POLYGON MASK", status);

    // Closed polygon of NUM + 1 vertices.
    x[static_cast<std::size_t>(num)] = x[0];
    y[static_cast<std::size_t>(num)] = y[0];
    Array2<MaskByte> m(mask, xmaxdat, ymaxdat);
    const MaskByte value = mask_flag ? 1 : 0;
    const bool prepared = qto_polygon_pixels(xmaxdat, ymaxdat, xendelm, yendelm, xaxis, yaxis, num + 1, x.data(),
                                             y.data(), [&](int i, int j) { m(i, j) = value; }, status);
    if (!prepared && status == STATUS_GOOD)
        io_write("WARNING: The polygon cannot be used: nothing changed", status);
}

void qto_maskarc(int xmaxdat, int ymaxdat, const float* xaxis, const float* yaxis, const float* data, int xstrelm,
                 int ystrelm, int xendelm, int yendelm, std::string_view title, std::string_view xlabel,
                 std::string_view ylabel, std::string_view zlabel, MaskByte* mask, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_MASKARC V0.3 ";
    if (st_bad(status, pos)) return;
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    const std::string info[5] = {"In order to define an arc, three coordinates must",
                                 "be input in the following order: starting point,",
                                 "a point on the arc, and the end point. Note that",
                                 "(This option can be used to define a  straight", "line !)"};
    int num = 3;
    float x[3] = {0.0f, 0.0f, 0.0f}, y[3] = {0.0f, 0.0f, 0.0f};
    gs_inps_fcoordinates(true, false, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask, xaxis, yaxis,
                         title, xlabel, ylabel, zlabel, "ENTER ARC THREE COORDINATES (START, MIDDLE, END)", 5, info,
                         true, 3, num, x, y, status);
    if (status == STATUS_ESCAPE) return st_def_system(status);
    if (status != STATUS_GOOD) return;
    if (num < 3) return io_write("WARNING: Three points are needed to define an arc: nothing masked", status);
    float px[3], py[3];
    for (int k = 0; k < 3; ++k) {
        px[k] = pixel_coordinate(xmaxdat, xendelm, xaxis, x[k], status);
        py[k] = pixel_coordinate(ymaxdat, yendelm, yaxis, y[k], status);
    }
    if (status != STATUS_GOOD) return;
    int code = 0;
    float xc = 0.0f, yc = 0.0f, r = 0.0f;
    ma_cal_circentre(px[0], py[0], px[1], py[1], px[2], py[2], code, xc, yc, r, status);
    if (status != STATUS_GOOD) return;
    if (code != 0) return io_write("WARNING: Arc centre cannot be calculated", status);

    const std::string help[1] = {"Enter number of pixels for width of masking arc"};
    const std::string error[1] = {"Enter integer within given range"};
    gs_inpr(true, 0.5f, 100.0f, true, "WIDTH OF ARC (PIXELS)", 1, help, 1, error, state.arc_width, status);
    if (status != STATUS_GOOD) return;

    float a1 = std::atan2(py[0] - yc, px[0] - xc), a3 = std::atan2(py[2] - yc, px[2] - xc);
    if (a1 < 0.0f) a1 += TWO_PI;
    if (a3 < 0.0f) a3 += TWO_PI;
    int turn = 0, sense = 0;
    ma_clockwise(px[0], py[0], px[1], py[1], px[2], py[2], turn, sense, status);
    if (sense == 1) std::swap(a1, a3);
    const bool wrapped = a3 < a1;
    if (wrapped) a1 -= TWO_PI;

    float xmin = std::min({px[0], px[1], px[2]}), xmax = std::max({px[0], px[1], px[2]});
    float ymin = std::min({py[0], py[1], py[2]}), ymax = std::max({py[0], py[1], py[2]});
    auto through = [&](float a) { return (a1 <= a && a <= a3) || (wrapped && a1 <= a - TWO_PI); };
    if (through(0.0f)) xmax = std::max(xmax, xc + r);
    if (through(1.5707963f)) ymax = std::max(ymax, yc + r);
    if (through(3.1415925f)) xmin = std::min(xmin, xc - r);
    if (through(4.712389f)) ymin = std::min(ymin, yc - r);

    const float h = state.arc_width / 2.0f;
    // A width beyond the diameter masks the whole disc: no hole at the centre.
    const float inner = std::max(0.0f, r - h), outer = r + h;
    const int ys = std::max(ystrelm, static_cast<int>(ymin - h) + 1);
    const int ye = std::min(yendelm, static_cast<int>(ymax + h) + 1);
    const int xs = std::max(xstrelm, static_cast<int>(xmin - h) + 1);
    const int xe = std::min(xendelm, static_cast<int>(xmax + h) + 1);
    Array2<MaskByte> m(mask, xmaxdat, ymaxdat);
    for (int j = ys; j <= ye; ++j)
        for (int i = xs; i <= xe; ++i) {
            const float dx = static_cast<float>(i) - 0.5f - xc, dy = static_cast<float>(j) - 0.5f - yc;
            const float d2 = dx * dx + dy * dy;
            if (d2 < inner * inner || d2 > outer * outer) continue;
            float t = std::atan2(dy, dx);
            if (t < 0.0f) t += TWO_PI;
            if ((a1 <= t && t <= a3) || (wrapped && a1 <= t - TWO_PI && t - TWO_PI <= a3)) m(i, j) = 1;
        }
}

void qto_maskthreshold(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                       const float* data, MaskByte* mask, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_MASKTHRESHOLD V0.2 ";
    if (st_bad(status, pos)) return;
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    io_write("INFO: This option allows masked-off elements with the ROI to be defined", status);
    io_write("      automatically depending on the data values. The user can set a", status);
    io_write("      threshold operation (<GREATER THAN> or <LESS THAN>) and a", status);
    io_write("      threshold level. All data values which CONFORM WITH the defined", status);
    io_write("      test will be set to be masked-off. All others will be changed.", status);
    if (!gui) {
        io_write(" ", status);
        io_write("WARNING: This option used to also \"un-mask\" elements; this behaviour", status);
        io_write("         has been changed so now elements are only masked or left", status);
        io_write("         in their previous state. To un-mask elements, use \"CLEAR", status);
        io_write("         MASK\" before this command.", status);
        io_write(" ", status);
    }
    const std::string help_l[4] = {"\"YES\" if mask elements are to be selected by a lesser than comparison",
                                   "(exclusive),",
                                   "\"NO\" if mask elements are to be selected by a greater than comparison",
                                   "(exclusive)"};
    const std::string error_l[1] = {"Enter \"YES\" or \"NO\""};
    qto_ask(gui, false, false, true, true, "LESS THAN COMPARISON", 4, help_l, 1, error_l, state.less_than, status);
    const std::string help_r[1] = {"Input pixel data value for threshold decision"};
    const std::string error_r[1] = {"Enter real number"};
    qto_ask(gui, false, 0.0f, 0.0f, true, "DECISION THRESHOLD DATA VALUE", 1, help_r, 1, error_r, state.level,
            status);
    if (status != STATUS_GOOD) return;
    if (gui) prompt("CALCULATING MASK: PLEASE WAIT", status);
    Array2<const float> d(data, xmaxdat, ymaxdat);
    Array2<MaskByte> m(mask, xmaxdat, ymaxdat);
    for (int j = ystrelm; j <= yendelm; ++j)
        for (int i = xstrelm; i <= xendelm; ++i)
            if (state.less_than ? d(i, j) < state.level : d(i, j) > state.level) m(i, j) = 1;
}

void qto_maskgrow(bool gui, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, int xstrelm, int ystrelm,
                  int xendelm, int yendelm, MaskByte* mask, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_MASKGROW V0.2 ";
    if (st_bad(status, pos)) return;
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    int retstat = 0, stored = state.num_cycles;
    io_inq_ikeyvalue("MASK_GROWTH_CYCLES", stored, retstat, status);
    if (retstat == 0) state.num_cycles = stored;
    const std::string help[1] = {"Enter number of cycles to grow the mask"};
    const std::string error[1] = {"Enter integer within given range"};
    int cycles = std::clamp(state.num_cycles, 1, 40);
    qto_ask(gui, true, 1, 40, true, "NUMBER OF GROWTH CYCLES", 1, help, 1, error, cycles, status);
    if (status != STATUS_GOOD) return;
    state.num_cycles = cycles;
    io_set_ikeyvalue("MASK_GROWTH_CYCLES", state.num_cycles, retstat, status);
    IoBlock<MaskByte> work(static_cast<std::int64_t>(xmaxdat) * ymaxdat, status);
    if (status != STATUS_GOOD) return;
    ma_maskgrow(xmaxdat, ymaxdat, xnumdat, ynumdat, xstrelm, ystrelm, xendelm, yendelm, state.num_cycles, mask,
                work.data(), status);
}

void qto_maskinvert(int xmaxdat, int ymaxdat, int /*xnumdat*/, int /*ynumdat*/, int xstrelm, int ystrelm,
                    int xendelm, int yendelm, MaskByte* mask, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_MASKINVERT V0.1 ";
    if (st_bad(status, pos)) return;
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    Array2<MaskByte> m(mask, xmaxdat, ymaxdat);
    for (int j = ystrelm; j <= yendelm; ++j)
        for (int i = xstrelm; i <= xendelm; ++i) m(i, j) = m(i, j) ? 0 : 1;
}

// ---- The editor ----------------------------------------------------------------------

void qto_mask(bool gui, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, const float* data, const float* xaxis,
              const float* yaxis, std::string_view title, std::string_view xlabel, std::string_view ylabel,
              std::string_view zlabel, float x_pixel_size, float y_pixel_size, int& xstrelm, int& ystrelm,
              int& xendelm, int& yendelm, MaskByte* mask, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_MASK V0.20 ";
    if (st_bad(status, pos)) return;
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    if (xstrelm == xendelm || ystrelm == yendelm)
        return qto_1dmask(gui, xmaxdat, ymaxdat, xnumdat, ynumdat, data, xaxis, yaxis, title, xlabel, ylabel, zlabel,
                          x_pixel_size, y_pixel_size, xstrelm, ystrelm, xendelm, yendelm, mask, status);

    enum Item {
        EXIT = 1, HELP_LIST, CLEAR, ZOOM_IN, UN_ZOOM, FULL_UN_ZOOM, PEAKS5, PEAKS9, PEAKS15, PEAKS27, POLYGON,
        UN_POLYGON, UPDATE, ZSCALING, ARC, THRESHOLD, GROW, INVERT, LOAD, SAVE
    };
    QtoSubMenu menu;
    menu.items = {
        {"EXIT", "EXIT: Exit from sub-menu"},
        {"?", "?: Display list of commands with short description"},
        {"CLEAR MASK", "CLEAR MASK: Un-mask all elements"},
        {"ZOOM IN", "ZOOM IN: Graphical region definition"},
        {"UN-ZOOM", "UN-ZOOM: Make region displayed bigger"},
        {"FULL UN-ZOOM", "FULL UN-ZOOM: View whole of data image"},
        {"MASK PEAKS (5)", "MASK PEAKS (5): Mask out peaks (Diameter 5 pixels)"},
        {"MASK PEAKS (9)", "MASK PEAKS (9): Mask out peaks (Diameter 9 pixels)"},
        {"MASK PEAKS (15)", "MASK PEAKS (15): Mask out peaks (Diameter 15 pixels)"},
        {"MASK PEAKS (27)", "MASK PEAKS (27): Mask out peaks (Diameter 27 pixels)"},
        {"MASK POLYGON", "MASK POLYGON: Coordinate definition of region to mask off"},
        {"UN-MASK POLYGON", "UN-MASK POLYGON: Coordinate definition of region to un-mask"},
        {"UPDATE DISPLAY", "UPDATE DISPLAY: Redraw image, including masked regions"},
        {"Z-SCALING", "Z-SCALING: Automatic or user control of intensity display range"},
        {"MASK ARC", "MASK ARC: Enter three coordinates plus width to define arc mask"},
        {"THRESHOLD MASK", "THRESHOLD MASK: Use data values to define masked pixels"},
        {"GROW MASK", "GROW MASK: Mask pixels touching masked pixels"},
        {"INVERT MASK", "INVERT MASK: Set masked elements to un-masked and vice versa"},
        {"LOAD MASK", "LOAD MASK: Input a previously saved mask from a selected file"},
        {"SAVE MASK", "SAVE MASK: Save current mask to a named output file"},
    };
    menu.fill_order = 0;
    menu.columns = 4;
    menu.title_width = 12;
    menu.item_width = 17;

    QtoView view = qto_view_of(xmaxdat, ymaxdat, xnumdat, ynumdat, xaxis, yaxis, data, title, xlabel, ylabel, zlabel,
                               xstrelm, ystrelm, xendelm, yendelm, x_pixel_size, y_pixel_size);
    view.mask = mask;
    view.mask_on = true;
    auto sync = [&] {
        view.xstrelm = xstrelm;
        view.ystrelm = ystrelm;
        view.xendelm = xendelm;
        view.yendelm = yendelm;
    };
    sync();

    auto peaks = [&](float radius, std::int32_t& st) {
        qto_maskpeaks(xmaxdat, ymaxdat, xaxis, yaxis, data, xstrelm, ystrelm, xendelm, yendelm, xnumdat, ynumdat,
                      radius, title, xlabel, ylabel, zlabel, mask, st);
    };
    auto action = [&](const QtoMenuChoice& c, QtoSubMenu&, QtoMenuFlags& f, std::int32_t& st) {
        if (c.type != GS_CHOICE_ITEM) return false;
        int retstat = 0;
        switch (c.item) {
        case CLEAR: ma_l1value(xmaxdat, ymaxdat, 1, 1, xnumdat, ynumdat, false, mask, st); break;
        case ZOOM_IN:
            qto_zoomin(xmaxdat, ymaxdat, xnumdat, ynumdat, xaxis, yaxis, data, title, xlabel, ylabel, zlabel,
                       xstrelm, ystrelm, xendelm, yendelm, st);
            break;
        case UN_ZOOM: gs_inp_unzoom(xnumdat, ynumdat, xstrelm, ystrelm, xendelm, yendelm, st); break;
        case FULL_UN_ZOOM:
            xstrelm = 1;
            ystrelm = 1;
            xendelm = xnumdat;
            yendelm = ynumdat;
            break;
        case PEAKS5: peaks(2.5f, st); break;
        case PEAKS9: peaks(4.55f, st); break;
        case PEAKS15: peaks(7.55f, st); break;
        case PEAKS27: peaks(13.55f, st); break;
        case POLYGON:
        case UN_POLYGON:
            qto_maskpolygon(xmaxdat, ymaxdat, xaxis, yaxis, data, xstrelm, ystrelm, xendelm, yendelm,
                            c.item == POLYGON, title, xlabel, ylabel, zlabel, mask, st);
            break;
        case UPDATE: break;
        case ZSCALING:
            qto_gui_zscale(true, xmaxdat, ymaxdat, xnumdat, ynumdat, xaxis, yaxis, data, mask, title, xlabel, ylabel,
                           zlabel, xstrelm, ystrelm, xendelm, yendelm, x_pixel_size, y_pixel_size, false, c.x, c.y,
                           st);
            f.update_image = false;
            break;
        case ARC:
            qto_maskarc(xmaxdat, ymaxdat, xaxis, yaxis, data, xstrelm, ystrelm, xendelm, yendelm, title, xlabel,
                        ylabel, zlabel, mask, st);
            break;
        case THRESHOLD:
            qto_maskthreshold(true, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask, st);
            break;
        case GROW:
            qto_maskgrow(gui, xmaxdat, ymaxdat, xnumdat, ynumdat, xstrelm, ystrelm, xendelm, yendelm, mask, st);
            break;
        case INVERT:
            qto_maskinvert(xmaxdat, ymaxdat, xnumdat, ynumdat, xstrelm, ystrelm, xendelm, yendelm, mask, st);
            break;
        case LOAD:
            fio_in_mask(gui, xmaxdat, ymaxdat, xnumdat, ynumdat, state.file_name, retstat, mask, st);
            break;
        case SAVE: {
            // A mask not saved stops a running macro; an empty name (no
            // file chosen) does not.
            const std::int64_t failures = io_save_failures();
            fio_out_mask(gui, xmaxdat, ymaxdat, xnumdat, ynumdat, state.file_name, retstat, mask, st);
            fio_writer_status(retstat < 0 ? 2 : retstat, io_save_failures() == failures, pos, st);
            break;
        }
        default: return false;
        }
        sync();
        return true;
    };
    qto_submenu(menu, view, !gui, action, status);
    if (!gui && status == STATUS_GOOD) prompt("CONTROL RETURNED TO TERMINAL WINDOW", status);
}
