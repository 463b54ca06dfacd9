// The mask editor qto_mask and its operations qto_maskpeaks,
// qto_maskpolygon, qto_maskarc, qto_maskthreshold, qto_maskgrow and
// qto_maskinvert. Keeps the remembered answers of the run: the mask file
// name, the arc width, the growth cycles and the threshold test and level.
#include "ops/display/qto_mask.hpp"
#include "menu/qto_calling.hpp"
#include "ops/display/qto_polygon.hpp"
#include "ops/display/qto_roi.hpp"
#include "ops/display/qto_scaling.hpp"
#include "ops/display/qto_viewmenu.hpp"

#include "fio/fio.hpp"
#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Answers remembered from one call to the next for as long as the program runs. Each operation
// reads its field as the default and stores the new answer back.
struct MaskState {
    std::string file_name = "qalto.msk";
    // Arc width in pixels. It is both the default for and the result of the question in
    // qto_maskarc.
    float arc_width = 9.0f;
    // Growth cycles. A value stored under MASK_GROWTH_CYCLES is taken in preference to this one.
    int num_cycles = 1;
    // True masks values below the level; false masks values above it. Both comparisons are strict.
    bool less_than = true;
    float level = 1.0f;
};
// The single instance shared by every operation and by the editor's LOAD and SAVE rows.
MaskState state;

constexpr float TWO_PI = 6.283185f;

// Pixel coordinate of data coordinate C along an axis of NUMDAT values.
float pixel_coordinate(int maxdat, int numdat, const float* axis, float c, std::int32_t& status)
{
    // Converts C with ma_dc2pixc and returns the result. STATUS carries any failure back to the
    // caller.
    float p = 0.0f;
    ma_dc2pixc(maxdat, numdat, axis, c, p, status);
    return p;
}

// Puts one line in the prompt area and updates the display at once, so the line is seen before a
// long calculation.
void prompt(std::string_view text, std::int32_t& status)
{
    const std::string line[1] = {std::string(text)};
    gs_fprompt(1, 1, line, status);
    gs_update(status);
}

} // namespace

// Restores every field of the shared state to its default.
void qto_mask_reset_for_tests() { state = MaskState{}; }

// ---- The operations ------------------------------------------------------------------

void qto_maskpeaks(const QtoSizes& sizes, const QtoDataSet& d, float mask_radius, MaskByte* mask, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_MASKPEAKS V0.7 ";
    if (st_bad(status, pos)) return;
    if (qto_region_bad(sizes, d.roi(), pos, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xendelm = d.xendelm, yendelm = d.yendelm;
    // Half-side of the square searched around each click. It is the radius rounded to the nearest
    // whole pixel, for example 4.55 gives 5 and 2.5 gives 3.
    const int r = static_cast<int>(mask_radius + 0.5f);
    const std::string info[3] = {"Click on coordinates to define centre of",
                                 "circular regions to mask-out. Click in prompt",
                                 "test region to end defining coordinates."};
    constexpr int MAX_POINTS = 200;
    std::vector<float> x(MAX_POINTS), y(MAX_POINTS);
    int num = 0;
    // Collects up to MAX_POINTS clicks in data coordinates, with the image drawn with its mask.
    // NUM is the number of clicks taken.
    gs_inps_fcoordinates(true, false, xmaxdat, ymaxdat, d.xstrelm, d.ystrelm, xendelm, yendelm, d.data, mask, d.xaxis,
                         d.yaxis, d.title, d.xlabel, d.ylabel, d.zlabel, "CLICK ON PEAKS TO MASK", 3, info, false,
                         MAX_POINTS, num, x.data(), y.data(), status);
    // On a user escape the status goes to st_def_system and nothing is masked.
    if (status == STATUS_ESCAPE) return st_def_system(status);
    if (status != STATUS_GOOD) return;
    Array2<MaskByte> m(mask, xmaxdat, ymaxdat);
    // The search square is clipped to the defined data and the arrays, not to the region.
    const int xlast = std::min(d.xnumdat, xmaxdat), ylast = std::min(d.ynumdat, ymaxdat);
    for (int k = 0; k < num; ++k) {
        const float px = pixel_coordinate(xmaxdat, xendelm, d.xaxis, x[static_cast<std::size_t>(k)], status);
        const float py = pixel_coordinate(ymaxdat, yendelm, d.yaxis, y[static_cast<std::size_t>(k)], status);
        if (status != STATUS_GOOD) return;
        // Pixel i covers coordinates i - 1 .. i, so a pixel coordinate of 12.3 falls in pixel 13.
        const int ix = static_cast<int>(px) + 1, iy = static_cast<int>(py) + 1;
        for (int j = std::max(1, iy - r); j <= std::min(ylast, iy + r); ++j)
            for (int i = std::max(1, ix - r); i <= std::min(xlast, ix + r); ++i) {
                const float dist = std::sqrt(static_cast<float>((i - ix) * (i - ix) + (j - iy) * (j - iy)));
                // Distances are measured between pixel numbers, and a distance equal to the radius
                // is still masked. Example: radius 4.55 masks offsets -4..4 along an axis, a
                // diameter of 9. The offset pair (4, 2) is at 4.47 and is masked.
                if (dist <= mask_radius) m(i, j) = 1;
            }
    }
}

void qto_maskpolygon(const QtoSizes& sizes, const QtoDataSet& d, bool mask_flag, MaskByte* mask, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_MASKPOLYGON V0.9 ";
    if (st_bad(status, pos)) return;
    if (qto_region_bad(sizes, d.roi(), pos, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const std::string info[5] = {"Click on coordinates to define vertices of",
                                 "polygon region. (Clicking just outside the",
                                 "image region is equivalent to clicking on",
                                 "the edge.) Click in the prompt text box to", "finish entering vertices."};
    // One array slot beyond the vertex limit is kept free for the closing copy of the first
    // vertex.
    constexpr int MAX_VERTICES = 199;
    std::vector<float> x(MAX_VERTICES + 1), y(MAX_VERTICES + 1);
    int num = 0;
    gs_inps_fcoordinates(true, false, xmaxdat, ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, d.data, mask,
                         d.xaxis, d.yaxis, d.title, d.xlabel, d.ylabel, d.zlabel, "ENTER COORDINATES OF MASKED REGION",
                         5, info, true, MAX_VERTICES, num, x.data(), y.data(), status);
    if (status == STATUS_ESCAPE) return st_def_system(status);
    // Fewer than two vertices leave the mask unchanged, with no message.
    if (status != STATUS_GOOD || num < 2) return;
    prompt("PLEASE WAIT: CALCULATING POLYGON MASK", status);

    // Closed polygon of NUM + 1 vertices.
    x[static_cast<std::size_t>(num)] = x[0];
    // The first vertex is repeated at the end, so NUM + 1 points close the outline.
    y[static_cast<std::size_t>(num)] = y[0];
    Array2<MaskByte> m(mask, xmaxdat, ymaxdat);
    // 1 masks the pixels inside the polygon and 0 unmasks them. Pixels outside are not touched.
    const MaskByte value = mask_flag ? 1 : 0;
    // The lambda is called for each pixel that qto_polygon_pixels selects. A false return means it
    // selected none and wrote nothing.
    const bool prepared = qto_polygon_pixels(
        xmaxdat, ymaxdat, d.xendelm, d.yendelm, d.xaxis, d.yaxis, num + 1, x.data(), y.data(),
        [&](int i, int j) { m(i, j) = value; }, status);
    // The warning is given only when no error status is already being returned.
    if (!prepared && status == STATUS_GOOD)
        io_write("WARNING: The polygon cannot be used: nothing changed", status);
}

void qto_maskarc(const QtoSizes& sizes, const QtoDataSet& d, MaskByte* mask, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_MASKARC V0.3 ";
    if (st_bad(status, pos)) return;
    if (qto_region_bad(sizes, d.roi(), pos, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = d.xstrelm, ystrelm = d.ystrelm, xendelm = d.xendelm, yendelm = d.yendelm;
    const std::string info[5] = {"In order to define an arc, three coordinates must",
                                 "be input in the following order: starting point,",
                                 "a point on the arc, and the end point. Note that",
                                 "(This option can be used to define a  straight", "line !)"};
    int num = 3;
    float x[3] = {0.0f, 0.0f, 0.0f}, y[3] = {0.0f, 0.0f, 0.0f};
    gs_inps_fcoordinates(true, false, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, d.data, mask, d.xaxis,
                         d.yaxis, d.title, d.xlabel, d.ylabel, d.zlabel,
                         "ENTER ARC THREE COORDINATES (START, MIDDLE, END)", 5, info, true, 3, num, x, y, status);
    if (status == STATUS_ESCAPE) return st_def_system(status);
    if (status != STATUS_GOOD) return;
    // An incomplete arc is reported and the mask is left unchanged.
    if (num < 3) return io_write("WARNING: Three points are needed to define an arc: nothing masked", status);
    float px[3], py[3];
    // All three points are converted before the status is checked once, after the loop.
    for (int k = 0; k < 3; ++k) {
        px[k] = pixel_coordinate(xmaxdat, xendelm, d.xaxis, x[k], status);
        py[k] = pixel_coordinate(ymaxdat, yendelm, d.yaxis, y[k], status);
    }
    if (status != STATUS_GOOD) return;
    int code = 0;
    float xc = 0.0f, yc = 0.0f, r = 0.0f;
    // Finds the centre and radius of the circle through the three pixel-coordinate points. A
    // non-zero CODE stops the operation with a warning.
    ma_cal_circentre(px[0], py[0], px[1], py[1], px[2], py[2], code, xc, yc, r, status);
    if (status != STATUS_GOOD) return;
    if (code != 0) return io_write("WARNING: Arc centre cannot be calculated", status);

    const std::string help[1] = {"Enter number of pixels for width of masking arc"};
    const std::string error[1] = {"Enter integer within given range"};
    // The width is asked between 0.5 and 100 pixels. The old width is the default, and the answer
    // is kept in state.
    gs_inpr(true, 0.5f, 100.0f, true, "WIDTH OF ARC (PIXELS)", 1, help, 1, error, state.arc_width, status);
    if (status != STATUS_GOOD) return;

    // Angles of the start and end points about the centre, brought into 0 .. 2 pi.
    float a1 = std::atan2(py[0] - yc, px[0] - xc), a3 = std::atan2(py[2] - yc, px[2] - xc);
    if (a1 < 0.0f) a1 += TWO_PI;
    if (a3 < 0.0f) a3 += TWO_PI;
    int turn = 0, sense = 0;
    ma_clockwise(px[0], py[0], px[1], py[1], px[2], py[2], turn, sense, status);
    // When SENSE is 1, the ends are exchanged so that the arc always runs from A1 upwards to A3.
    if (sense == 1) std::swap(a1, a3);
    const bool wrapped = a3 < a1;
    // An arc that crosses angle 0 gets a negative A1, which makes A1..A3 one interval. Example: A1
    // 5.5 and A3 0.5 become -0.783 .. 0.5.
    if (wrapped) a1 -= TWO_PI;

    float xmin = std::min({px[0], px[1], px[2]}), xmax = std::max({px[0], px[1], px[2]});
    float ymin = std::min({py[0], py[1], py[2]}), ymax = std::max({py[0], py[1], py[2]});
    // Tells whether angle A lies on the arc. The second test covers angles near 2 pi when the arc
    // is wrapped.
    auto through = [&](float a) { return (a1 <= a && a <= a3) || (wrapped && a1 <= a - TWO_PI); };
    // The box around the three points is widened to the circle's edge in each direction (0, pi/2,
    // pi, 3 pi/2) that the arc passes through.
    if (through(0.0f)) xmax = std::max(xmax, xc + r);
    if (through(1.5707963f)) ymax = std::max(ymax, yc + r);
    if (through(3.1415925f)) xmin = std::min(xmin, xc - r);
    if (through(4.712389f)) ymin = std::min(ymin, yc - r);

    const float h = state.arc_width / 2.0f;
    // A width beyond the diameter masks the whole disc: no hole at the centre.
    const float inner = std::max(0.0f, r - h), outer = r + h;
    // The box, grown by half the width, is turned into pixel numbers and clipped to the region.
    // Only the region's pixels can be masked.
    const int ys = std::max(ystrelm, static_cast<int>(ymin - h) + 1);
    const int ye = std::min(yendelm, static_cast<int>(ymax + h) + 1);
    const int xs = std::max(xstrelm, static_cast<int>(xmin - h) + 1);
    const int xe = std::min(xendelm, static_cast<int>(xmax + h) + 1);
    Array2<MaskByte> m(mask, xmaxdat, ymaxdat);
    for (int j = ys; j <= ye; ++j)
        for (int i = xs; i <= xe; ++i) {
            // Each pixel is judged by its centre, i - 0.5 and j - 0.5 in pixel coordinates.
            const float dx = static_cast<float>(i) - 0.5f - xc, dy = static_cast<float>(j) - 0.5f - yc;
            const float d2 = dx * dx + dy * dy;
            // Pixels outside the ring INNER..OUTER around the centre are skipped.
            if (d2 < inner * inner || d2 > outer * outer) continue;
            float t = std::atan2(dy, dx);
            if (t < 0.0f) t += TWO_PI;
            // The same angle test as in through, now bounded above by A3 in both forms.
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
    // Both answers are asked before the status is checked once, so an escape from either one ends
    // the operation.
    gs_ask(gui, false, false, true, true, "LESS THAN COMPARISON", 4, help_l, 1, error_l, state.less_than, status);
    const std::string help_r[1] = {"Input pixel data value for threshold decision"};
    const std::string error_r[1] = {"Enter real number"};
    gs_ask(gui, false, 0.0f, 0.0f, true, "DECISION THRESHOLD DATA VALUE", 1, help_r, 1, error_r, state.level,
            status);
    // Nothing is masked unless both questions were answered.
    if (status != STATUS_GOOD) return;
    if (gui) prompt("CALCULATING MASK: PLEASE WAIT", status);
    Array2<const float> d(data, xmaxdat, ymaxdat);
    Array2<MaskByte> m(mask, xmaxdat, ymaxdat);
    // Only pixels that pass the test are set to 1, and all others keep their state. Example: with
    // LESS THAN and level 1.0, the value 0.99 is masked but 1.0 is not.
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
    // RETSTAT 0 means the key was found, and then its stored value replaces the remembered one.
    int retstat = 0, stored = state.num_cycles;
    io_inq_ikeyvalue("MASK_GROWTH_CYCLES", stored, retstat, status);
    if (retstat == 0) state.num_cycles = stored;
    const std::string help[1] = {"Enter number of cycles to grow the mask"};
    const std::string error[1] = {"Enter integer within given range"};
    // The default is clamped into 1..40 first, so it always lies within the range asked.
    int cycles = std::clamp(state.num_cycles, 1, 40);
    gs_ask(gui, true, 1, 40, true, "NUMBER OF GROWTH CYCLES", 1, help, 1, error, cycles, status);
    if (status != STATUS_GOOD) return;
    // The answer is remembered and stored under the key again for later calls.
    state.num_cycles = cycles;
    io_set_ikeyvalue("MASK_GROWTH_CYCLES", state.num_cycles, retstat, status);
    // Work space as large as the whole array, sized in 64 bits so the product cannot overflow an
    // int.
    IoBlock<MaskByte> work(static_cast<std::int64_t>(xmaxdat) * ymaxdat, status);
    if (status != STATUS_GOOD) return;
    // Grows the mask over the region for the number of cycles asked, with the work space passed
    // in.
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
    // Any non-zero element becomes 0, and 0 becomes 1, inside the region only.
    for (int j = ystrelm; j <= yendelm; ++j)
        for (int i = xstrelm; i <= xendelm; ++i) m(i, j) = m(i, j) ? 0 : 1;
}

// ---- The editor ----------------------------------------------------------------------

namespace {

// What the rows of the mask editor work on besides the region and the
// view: the mask, whether its files are asked in the window, and the data
// set edited, whose region the menu's region is.
struct MaskMenu : QtoRegionMenu {
    // Whether LOAD, SAVE and GROW ask their questions in the window.
    bool gui;
    // The mask changed by every row of the editor. It is owned by the caller.
    MaskByte* mask;
    // The data set whose region, arrays and texts the operations use.
    const QtoDataSet& set;

    // The array dimensions taken from the base, in the form that the operations with QtoSizes
    // expect.
    QtoSizes sizes() const { return {xmaxdat, ymaxdat}; }
};

// The downcast is valid only because qto_mask passes a MaskMenu as the run's QtoRegionMenu state.
MaskMenu& mask_menu(QtoCall& c)
{
    return static_cast<MaskMenu&>(c.state<QtoRegionMenu>());
}

void clear_mask(QtoCall& c)
{
    MaskMenu& m = mask_menu(c);
    // Writes 0 over the whole defined extent from pixel 1, not only over the region.
    ma_l1value(m.xmaxdat, m.ymaxdat, 1, 1, m.xnumdat, m.ynumdat, false, m.mask, c.status);
}

void peaks(QtoCall& c, float radius)
{
    MaskMenu& m = mask_menu(c);
    qto_maskpeaks(m.sizes(), m.set, radius, m.mask, c.status);
}
// Radii 2.5, 4.55, 7.55 and 13.55 round to half-sides of 3, 5, 8 and 14. They mask offsets -2..2,
// -4..4, -7..7 and -13..13, the diameters 5, 9, 15 and 27 of the button names.
void peaks_5(QtoCall& c) { peaks(c, 2.5f); }
void peaks_9(QtoCall& c) { peaks(c, 4.55f); }
void peaks_15(QtoCall& c) { peaks(c, 7.55f); }
void peaks_27(QtoCall& c) { peaks(c, 13.55f); }

void polygon(QtoCall& c, bool mask_inside)
{
    MaskMenu& m = mask_menu(c);
    qto_maskpolygon(m.sizes(), m.set, mask_inside, m.mask, c.status);
}
void mask_polygon(QtoCall& c) { polygon(c, true); }
void unmask_polygon(QtoCall& c) { polygon(c, false); }

// UPDATE DISPLAY: the image is drawn again with its masked pixels.
void update_display(QtoCall&) {}

void z_scaling(QtoCall& c)
{
    MaskMenu& m = mask_menu(c);
    // Works on a copy of the view with the mask shown. The row redraws only the menu.
    QtoView v = m.view;
    v.mask = m.mask;
    v.mask_on = true;
    qto_gui_zscale(v, false, 0.0f, 0.0f, c.status);
}

void arc(QtoCall& c)
{
    MaskMenu& m = mask_menu(c);
    qto_maskarc(m.sizes(), m.set, m.mask, c.status);
}

void threshold(QtoCall& c)
{
    MaskMenu& m = mask_menu(c);
    // Always asks in the window, whatever the editor's gui flag.
    qto_maskthreshold(true, m.xmaxdat, m.ymaxdat, m.xstrelm, m.ystrelm, m.xendelm, m.yendelm, m.data, m.mask,
                      c.status);
}

void grow(QtoCall& c)
{
    MaskMenu& m = mask_menu(c);
    qto_maskgrow(m.gui, m.xmaxdat, m.ymaxdat, m.xnumdat, m.ynumdat, m.xstrelm, m.ystrelm, m.xendelm, m.yendelm,
                 m.mask, c.status);
}

void invert(QtoCall& c)
{
    MaskMenu& m = mask_menu(c);
    qto_maskinvert(m.xmaxdat, m.ymaxdat, m.xnumdat, m.ynumdat, m.xstrelm, m.ystrelm, m.xendelm, m.yendelm, m.mask,
                   c.status);
}

void load(QtoCall& c)
{
    MaskMenu& m = mask_menu(c);
    int retstat = 0;
    // The remembered file name is the default and holds the name used afterwards. RETSTAT is not
    // looked at.
    fio_in_mask(m.gui, m.xmaxdat, m.ymaxdat, m.xnumdat, m.ynumdat, state.file_name, retstat, m.mask, c.status);
}

void save(QtoCall& c)
{
    MaskMenu& m = mask_menu(c);
    int retstat = 0;
    // A mask not saved stops a running macro; an empty name (no file
    // chosen) does not.
    const std::int64_t failures = io_save_failures();
    fio_out_mask(m.gui, m.xmaxdat, m.ymaxdat, m.xnumdat, m.ynumdat, state.file_name, retstat, m.mask, c.status);
    // A negative RETSTAT is passed on as 2.
    fio_writer_status(retstat < 0 ? 2 : retstat, io_save_failures() == failures, "Subroutine QTO_MASK V0.20 ",
                      c.status);
}

constexpr QtoRedraw BOTH = QtoRedraw::both;

constexpr QtoMenuRow mask_rows[] = {
    {"EXIT", "EXIT: Exit from sub-menu", NEED_NOTHING, QtoRedraw::none, qto_menu_exit},
    {"?", "?: Display list of commands with short description", NEED_NOTHING, BOTH, qto_menu_list},
    {"CLEAR MASK", "CLEAR MASK: Un-mask all elements", NEED_NOTHING, BOTH, clear_mask},
    {"ZOOM IN", "ZOOM IN: Graphical region definition", NEED_NOTHING, BOTH, qto_view_zoom_in},
    {"UN-ZOOM", "UN-ZOOM: Make region displayed bigger", NEED_NOTHING, BOTH, qto_view_unzoom},
    {"FULL UN-ZOOM", "FULL UN-ZOOM: View whole of data image", NEED_NOTHING, BOTH, qto_view_full_unzoom},
    {"MASK PEAKS (5)", "MASK PEAKS (5): Mask out peaks (Diameter 5 pixels)", NEED_NOTHING, BOTH, peaks_5},
    {"MASK PEAKS (9)", "MASK PEAKS (9): Mask out peaks (Diameter 9 pixels)", NEED_NOTHING, BOTH, peaks_9},
    {"MASK PEAKS (15)", "MASK PEAKS (15): Mask out peaks (Diameter 15 pixels)", NEED_NOTHING, BOTH, peaks_15},
    {"MASK PEAKS (27)", "MASK PEAKS (27): Mask out peaks (Diameter 27 pixels)", NEED_NOTHING, BOTH, peaks_27},
    {"MASK POLYGON", "MASK POLYGON: Coordinate definition of region to mask off", NEED_NOTHING, BOTH, mask_polygon},
    {"UN-MASK POLYGON", "UN-MASK POLYGON: Coordinate definition of region to un-mask", NEED_NOTHING, BOTH,
     unmask_polygon},
    {"UPDATE DISPLAY", "UPDATE DISPLAY: Redraw image, including masked regions", NEED_NOTHING, BOTH,
     update_display},
    {"Z-SCALING", "Z-SCALING: Automatic or user control of intensity display range", NEED_NOTHING,
     QtoRedraw::menu, z_scaling},
    {"MASK ARC", "MASK ARC: Enter three coordinates plus width to define arc mask", NEED_NOTHING, BOTH, arc},
    {"THRESHOLD MASK", "THRESHOLD MASK: Use data values to define masked pixels", NEED_NOTHING, BOTH, threshold},
    {"GROW MASK", "GROW MASK: Mask pixels touching masked pixels", NEED_NOTHING, BOTH, grow},
    {"INVERT MASK", "INVERT MASK: Set masked elements to un-masked and vice versa", NEED_NOTHING, BOTH, invert},
    {"LOAD MASK", "LOAD MASK: Input a previously saved mask from a selected file", NEED_NOTHING, BOTH, load},
    {"SAVE MASK", "SAVE MASK: Save current mask to a named output file", NEED_NOTHING, BOTH, save},
};
const QtoMenuEntry mask_entry{"MASK", mask_rows};

} // namespace

void qto_mask(bool gui, const QtoSizes& sizes, QtoDataSet& data, MaskByte* mask, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_MASK V0.20 ";
    if (st_bad(status, pos)) return;
    if (qto_region_bad(sizes, data.roi(), pos, status)) return;
    // A region one pixel wide or one pixel high is handed to qto_1dmask instead of this editor.
    if (data.xstrelm == data.xendelm || data.ystrelm == data.yendelm) return qto_1dmask(gui, sizes, data, mask, status);

    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    // The menu's region starts as a copy of the data set's region. The view is built from the same
    // data set.
    MaskMenu m{{xmaxdat, ymaxdat, data.xnumdat, data.ynumdat, data.xaxis, data.yaxis, data.data, data.title,
                data.xlabel, data.ylabel, data.zlabel, data.xstrelm, data.ystrelm, data.xendelm, data.yendelm,
                qto_view_of(xmaxdat, ymaxdat, data)},
               gui,
               mask,
               data};
    // The view starts with the mask shown on the image.
    m.view.mask = mask;
    m.view.mask_on = true;
    QtoMenu menu = qto_view_menu("", mask_rows, {0, 4, 12, 17});
    // With GUI only the menu is drawn first; from the keyboard the view is drawn as well.
    menu.first = gui ? QtoRedraw::menu : QtoRedraw::both;
    std::string display_type;
    // Passed as the base type, which mask_menu casts back to MaskMenu.
    qto_view_run(menu, m.view, static_cast<QtoRegionMenu*>(&m), display_type, status);
    // The terminal message is given only after a good run, so it cannot hide a bad status.
    if (!gui && status == STATUS_GOOD) prompt("CONTROL RETURNED TO TERMINAL WINDOW", status);
}
