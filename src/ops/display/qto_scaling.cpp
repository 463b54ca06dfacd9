// Intensity scaling of the image display: the INTENSITY SCALING sub-menu
// (qto_gui_zscale) with its colour-bar drag (qto_cal_barrange), the answer
// to a click off a menu's buttons (qto_click: the two call each other), the
// keyboard form Z-SCALE (qto_zscale) and the graphs' intensity range that
// goes with a scaling mode (qto_set_graph_zrange). Keeps no state: the
// scaling lives in the graphics system and the internal database.
#include "ops/display/qto_scaling.hpp"

#include "menu/qto_calling.hpp"
#include "ops/display/qto_inspect_internal.hpp"
#include "ops/display/qto_viewmenu.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// One help line and one error line, used for both the minimum and the maximum prompt.
const std::string LIMIT_HELP[] = {"Enter lowest data value in display range"};
const std::string LIMIT_ERROR[] = {"Enter valid real"};

// The minimum (modes 1 and 2) and the maximum (modes 1 and 3), asked once.
void ask_limits(bool gui, int mode, float& minimum, float& maximum, std::int32_t& status)
{
    // Modes 0 and 4 ask for nothing; 2 asks only the minimum, 3 only the maximum, and 1 both.
    if (mode == 1 || mode == 2)
        gs_ask(gui, false, 0.0f, 0.0f, true, "MINIMUM DISPLAY VALUE", 1, LIMIT_HELP, 1, LIMIT_ERROR, minimum,
                status);
    // A failed minimum prompt skips the maximum.
    if (status != STATUS_GOOD) return;
    if (mode == 1 || mode == 3)
        gs_ask(gui, false, 0.0f, 0.0f, true, "MAXIMUM DISPLAY VALUE", 1, LIMIT_HELP, 1, LIMIT_ERROR, maximum,
                status);
}

// The same in the window, asked again after a message page while mode 1
// has the minimum not below the maximum.
void ask_limits_gui(int mode, float& minimum, float& maximum, std::int32_t& status)
{
    // Only mode 1 is checked. For example, minimum 5 and maximum 5 show the warning page and ask
    // again. Modes 2 and 3 return after one pass whatever the values.
    while (status == STATUS_GOOD) {
        ask_limits(true, mode, minimum, maximum, status);
        if (status != STATUS_GOOD || mode != 1 || minimum < maximum) return;
        const std::string page[] = {"WARNING: The minimum of the range has been set greater than or equal to the",
                                    "         maximum of the display range. You must reset the values."};
        gs_message(2, 2, page, status);
    }
}

// Stores the scaling, the graphs' range for it and the four keys.
void store_keys(std::int32_t& status)
{
    int mode = 0;
    // Defaults written to the keys if the inquiry leaves them unset.
    float minimum = 0.0f, maximum = 1.0f;
    bool log_z = false;
    gs_inq_imagescale(mode, minimum, maximum, status);
    bool open = false;
    tg_inq_open(open, status);
    // Logarithmic state is read only with the graphics open; otherwise false is stored.
    if (open) tg_inq_logzscaling(log_z, status);
    int retstat = 0;
    // The same four keys that qto_zscale writes, so the next session starts with this scaling.
    io_set_ikeyvalue("Z_SCALING_MODE", mode, retstat, status);
    io_set_rkeyvalue("Z_SCALING_MINIMUM", minimum, retstat, status);
    io_set_rkeyvalue("Z_SCALING_MAXIMUM", maximum, retstat, status);
    io_set_lkeyvalue("Z_SCALING_LOG", log_z, retstat, status);
}

// Logarithmic scaling on or off, for images and for the graphs' Y axis.
void set_log(bool log_z, std::int32_t& status)
{
    tg_set_logzscaling(log_z, status);
    bool xlin = true, ylin = true;
    gs_inq_dataloglin(xlin, ylin, status);
    // Images in log mean the graphs' Y axis is logarithmic too. The flag passed is "linear", hence
    // !log_z, and X keeps its current setting.
    gs_set_dataloglin(xlin, !log_z, status);
}

// The last row of the menu: the other scaling, its help line as the menu
// first showed it or after a toggle.
void set_log_row(QtoMenuRow& row, bool log_z, bool toggled)
{
    // The row is named after the scaling it switches to, not the one in force.
    if (log_z) {
        row.name = "LINEAR SCALE";
        row.help = toggled ? "LINEAR SCALE: Logarithmic or linear image intensity scaling"
                           : "LINEAR SCALE: Linear (or logarithmic) image intensity scaling";
    } else {
        row.name = "LOG SCALE";
        row.help = toggled ? "LOG SCALE: Logarithmic or linear image intensity scaling"
                           : "LOG SCALE: Logarithmic (or linear) image intensity scaling";
    }
}

// What the rows of the INTENSITY SCALING menu work on: the view, the log
// switch and its row, and a drag on the colour bar started by the click
// that opened the menu (press at X, Y in page coordinates).
struct ScaleMenu {
    // A copy of the caller's view, run by this menu.
    QtoView view;
    bool log_z;
    // True from the press on the bar until the next click or any row action, which end_drag
    // clears.
    bool colour_bar;
    // The press position in page coordinates; only x is used later, as one end of the dragged
    // span.
    float x, y;
    // Whether a colour bar is on screen; without one no click counts as on the bar.
    bool drawn; // the colour bar and its page rectangle
    float bx1, by1, bx2, by2;
    // A writable copy of scale_rows, so row 11 can be renamed without touching the constant table.
    std::array<QtoMenuRow, 12> rows;
};

ScaleMenu& scale_menu(QtoCall& c)
{
    return c.state<ScaleMenu>();
}

// A drag on the bar must be the very next click.
void end_drag(ScaleMenu& m)
{
    // Uses its own status so the rubber band is switched off even after an error. Clearing the
    // flag makes later calls do nothing.
    if (!m.colour_bar) return;
    std::int32_t own = STATUS_GOOD;
    tg_set_rubberband(1, 0, 0.0f, 0.0f, own);
    m.colour_bar = false;
}

// The scaling as it stands.
struct Scale {
    int mode = 0;
    float minimum = 0.0f, maximum = 1.0f;
};
Scale scale_now(std::int32_t& status)
{
    Scale s;
    gs_inq_imagescale(s.mode, s.minimum, s.maximum, status);
    return s;
}

// Sets the scaling S, and the graphs' range for it.
void apply(QtoCall& c, const Scale& s)
{
    // Every scaling change also sets the graphs' range and ends any pending drag.
    gs_set_imagescale(s.mode, s.minimum, s.maximum, c.status);
    qto_set_graph_zrange(s.mode, s.minimum, s.maximum, false, c.status);
    end_drag(scale_menu(c));
}

void fully_automatic(QtoCall& c)
{
    Scale s = scale_now(c.status);
    // Only the mode changes; the stored limits stay for a later user mode.
    s.mode = 0;
    apply(c, s);
}

void weak_peaks(QtoCall& c)
{
    Scale s = scale_now(c.status);
    s.mode = 4;
    apply(c, s);
}

void plus_maximum(QtoCall& c)
{
    Scale s = scale_now(c.status);
    // Adds a ninth of the range, so the next - MAXIMUM undoes it exactly. Minimum 0, maximum 90
    // gives 100; then 10% of the new range 100 takes it back to 90.
    s.maximum = s.maximum + (s.maximum - s.minimum) * 0.11111111f;
    s.mode = 1;
    apply(c, s);
}

void minus_maximum(QtoCall& c)
{
    Scale s = scale_now(c.status);
    // Minimum 0, maximum 100 gives 90.
    s.maximum = s.maximum - (s.maximum - s.minimum) * 0.1f;
    s.mode = 1;
    apply(c, s);
}

void plus_minimum(QtoCall& c)
{
    Scale s = scale_now(c.status);
    // Minimum 0, maximum 90 gives minimum 10.
    s.minimum = s.minimum + (s.maximum - s.minimum) * 0.11111111f;
    s.mode = 1;
    apply(c, s);
}

void minus_minimum(QtoCall& c)
{
    Scale s = scale_now(c.status);
    // Minimum 10, maximum 90 gives minimum 2.
    s.minimum = s.minimum - (s.maximum - s.minimum) * 0.1f;
    s.mode = 1;
    apply(c, s);
}

// USER MIN/MAX (mode 1), USER MINIMUM (2), USER MAXIMUM (3).
void user_limits(QtoCall& c, int mode)
{
    // Starts from the current limits, so the limit a mode does not ask for keeps its present
    // value.
    Scale s = scale_now(c.status);
    s.mode = mode;
    ask_limits_gui(mode, s.minimum, s.maximum, c.status);
    apply(c, s);
}
void user_min_max(QtoCall& c) { user_limits(c, 1); }
void user_minimum(QtoCall& c) { user_limits(c, 2); }
void user_maximum(QtoCall& c) { user_limits(c, 3); }

void toggle_log(QtoCall& c)
{
    ScaleMenu& m = scale_menu(c);
    // The scaling is read before the toggle and applied again after it, so the range and mode
    // carry over to the new scaling.
    const Scale s = scale_now(c.status);
    m.log_z = !m.log_z;
    set_log(m.log_z, c.status);
    // true picks the toggled wording of the help line.
    set_log_row(m.rows[11], m.log_z, true);
    apply(c, s);
}

// A click: the second end of a drag on the colour bar sets the range of
// the dragged part of the bar (the first click beside the bar: automatic
// scaling) and ends the menu with the image drawn again; any other click
// reads the pixel out.
void scale_click(QtoCall& c, float x, float y)
{
    ScaleMenu& m = scale_menu(c);
    // Without a pending drag, a click is handled as an ordinary pixel read-out.
    if (!m.colour_bar) return qto_view_click(c, x, y);
    Scale s = scale_now(c.status);
    // The bar rectangle and the press position are in page coordinates, so the click is converted
    // to them first.
    const float px = tg_wc2pc(true, x, c.status), py = tg_wc2pc(false, y, c.status);
    if (m.drawn && px >= m.bx1 && px <= m.bx2 && py >= m.by1 && py <= m.by2) {
        // The two ends can come in either order.
        const float lo = std::min(px, m.x), hi = std::max(px, m.x);
        // Both clicks at one place give no range: it stays.
        if (lo < hi) {
            // Maps the dragged span of the bar onto the limits now in force.
            qto_cal_barrange(m.log_z, m.bx1, m.bx2, lo, hi, s.minimum, s.maximum, s.minimum, s.maximum);
            s.mode = 1;
        }
    } else {
        // A second click off the bar falls back to automatic scaling.
        s.mode = 0;
    }
    apply(c, s);
    // The drag ends the menu, and the image and menu are drawn again with the new scaling.
    c.redraw = QtoRedraw::both;
    c.leave();
}

constexpr QtoRedraw BOTH = QtoRedraw::both;

// Exactly 12 rows, matching ScaleMenu::rows. Row 11's empty help line is filled in by set_log_row
// before the menu is shown.
constexpr std::array<QtoMenuRow, 12> scale_rows = {{
    {"EXIT", "EXIT: Exit from this sub-menu", NEED_NOTHING, QtoRedraw::none, qto_menu_exit},
    {"?", "?: Display list of commands with short description", NEED_NOTHING, BOTH, qto_menu_list},
    {"FULLY AUTOMATIC", "FULLY AUTOMATIC: Full range automatic scaling", NEED_NOTHING, BOTH, fully_automatic},
    {"WEAK PEAKS", "WEAK PEAKS: Automatic scaling for weak diffraction peaks", NEED_NOTHING, BOTH, weak_peaks},
    {"+ MAXIMUM", "+ MAXIMUM: Increase maximum display level by 11% of range", NEED_NOTHING, BOTH, plus_maximum},
    {"- MAXIMUM", "- MAXIMUM: Decrease maximum display level by 10% of range", NEED_NOTHING, BOTH, minus_maximum},
    {"+ MINIMUM", "+ MINIMUM: Increase minimum display level by 11% of range", NEED_NOTHING, BOTH, plus_minimum},
    {"- MINIMUM", "- MINIMUM: Decrease maximum display level by 10% of range", NEED_NOTHING, BOTH, minus_minimum},
    {"USER MIN/MAX", "USER MIN/MAX: User set minimum and maximum limits", NEED_NOTHING, BOTH, user_min_max},
    {"USER MINIMUM", "USER MINIMUM: User set minimum, automatic full maximum", NEED_NOTHING, BOTH, user_minimum},
    {"USER MAXIMUM", "USER MAXIMUM: User set maximum, automatic full minimum", NEED_NOTHING, BOTH, user_maximum},
    {"LOG SCALE", "", NEED_NOTHING, BOTH, toggle_log},
}};
const QtoMenuEntry intensity_scaling_entry{"INTENSITY SCALING", scale_rows};

} // namespace

// Maps the span lo..hi of a bar from x1 to x2 onto the display range. Linearly, x1 = 0.1, x2 =
// 0.5, lo = 0.2 and hi = 0.3 with limits 0..400 give fractions 0.25 and 0.5, so 100..200.
void qto_cal_barrange(bool log, float x1, float x2, float lo, float hi, float minimum, float maximum,
                      float& new_minimum, float& new_maximum)
{
    new_minimum = minimum;
    new_maximum = maximum;
    // A bar of zero or negative width leaves the limits as they were.
    if (!(x2 > x1)) return;
    const float flo = (lo - x1) / (x2 - x1), fhi = (hi - x1) / (x2 - x1);
    if (!log) {
        new_minimum = flo * (maximum - minimum) + minimum;
        new_maximum = fhi * (maximum - minimum) + minimum;
        return;
    }
    // Log needs a positive bottom. A bottom under 1e-5 is replaced by one chosen from the top:
    // with top 500, bottom 0 becomes 0.001. Then lb = -3, lt ≈ 2.699, and fraction 0.25 gives
    // 10^-1.575 ≈ 0.0266.
    float b = minimum, t = maximum;
    if (t > 0.0f) {
        if (b < 1.0e-5f) {
            if (t > 10000.0f)
                b = 0.1f;
            else if (t > 1000.0f)
                b = 0.01f;
            else if (t > 100.0f)
                b = 0.001f;
            else if (t > 10.0f)
                b = 1.0e-4f;
            else if (t > 1.0f)
                b = 1.0e-5f;
            else if (t > 0.1f)
                b = 1.0e-6f;
            else if (t > 0.01f)
                b = 1.0e-7f;
            else
                b = t / 10000.0f;
        } else if (b == t) {
            // Equal limits are widened to half and double, so the log range is not zero.
            b *= 0.5f;
            t *= 2.0f;
        }
    } else {
        // A top that is not positive has no logarithm; a fixed small range is used instead.
        b = 1.0e-10f;
        t = 1.0e-9f;
    }
    const float lb = std::log10(b), lt = std::log10(t);
    new_minimum = std::pow(10.0f, lb + flo * (lt - lb));
    new_maximum = std::pow(10.0f, lb + fhi * (lt - lb));
}

void qto_set_graph_zrange(int mode, float minimum, float maximum, bool x_automatic, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_SET_GRAPH_ZRANGE V0.1 ")) return;
    // Indices 0 and 2 are X low and high; 1 and 3 are the Y, or intensity, low and high.
    bool a[4] = {true, true, true, true};
    gs_inq_autoddr(a[0], a[1], a[2], a[3], status);
    float d[4] = {0, 0, 1, 1};
    gs_inq_ddr(d[0], d[1], d[2], d[3], status);
    // Mode 4 and any mode outside 0..3 leave the graphs' range alone.
    if (mode < 0 || mode > 3 || status != STATUS_GOOD) return;
    if (mode == 0) {
        gs_set_autoddr(true, true, true, true, status);
        return;
    }
    // X is forced automatic only on request; otherwise it keeps the inquired settings.
    if (x_automatic) a[0] = a[2] = true;
    a[1] = mode == 3;
    a[3] = mode == 2;
    if (mode == 1 || mode == 2) d[1] = minimum;
    if (mode == 1 || mode == 3) d[3] = maximum;
    // Mode 2 fixes only the minimum. The maximum is automatic, and minimum + 1 only fills its
    // slot; mode 3 does the same below the maximum.
    if (mode == 2) d[3] = minimum + 1.0f;
    if (mode == 3) d[1] = maximum - 1.0f;
    gs_set_autoddr(a[0], a[1], a[2], a[3], status);
    gs_set_ddr(d[0], d[1], d[2], d[3], status);
}

// Runs the INTENSITY SCALING menu over VIEW. With COLOUR_BAR set, X,Y is a press on the bar in
// page coordinates; a rubber band starts there and the next click ends the drag. The chosen
// scaling is stored in the keys on the way out.
void qto_gui_zscale(const QtoView& view, bool colour_bar, float x, float y, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_GUI_ZSCALE V0.18 ";
    const QtoView& v = view;
    if (qto_region_bad(v.xmaxdat, v.ymaxdat, v.xstrelm, v.ystrelm, v.xendelm, v.yendelm, pos, status)) return;
    if (colour_bar) {
        const float wx = tg_pc2wc(true, x, status), wy = tg_pc2wc(false, y, status);
        // The rubber band is anchored in world coordinates, so the page-coordinate press is
        // converted.
        tg_set_rubberband(1, 1, wx, wy, status);
    }
    bool log_z = false;
    tg_inq_logzscaling(log_z, status);
    bool drawn = false;
    float bx1 = 0.0f, by1 = 0.0f, bx2 = 0.0f, by2 = 0.0f;
    gs_inq_dlutpc(drawn, bx1, by1, bx2, by2, status);
    if (status != STATUS_GOOD) {
        // The drag just started is switched off before giving up, whatever the status.
        std::int32_t own = STATUS_GOOD;
        tg_set_rubberband(1, 0, 0.0f, 0.0f, own);
        return;
    }

    ScaleMenu m{view, log_z, colour_bar, x, y, drawn, bx1, by1, bx2, by2, scale_rows};
    set_log_row(m.rows[11], log_z, false);
    QtoMenu menu = qto_view_menu("INTENSITY SCALING", m.rows, {0, 3, 19, 15});
    // The view is already on screen, so only the menu is drawn at first.
    menu.first = QtoRedraw::menu;
    menu.click = scale_click;
    std::string display_type;
    qto_view_run(menu, m.view, &m, display_type, status);
    // Covers a menu left by EXIT or an error while a drag was still pending.
    end_drag(m);
    store_keys(status);
}

// Handles a click off the menu buttons. A click on the colour bar opens the scaling menu with a
// drag and asks for a menu redraw. A click inside the data display region writes a read-out box at
// the top left of the message area. Anything else does nothing.
void qto_click(const QtoView& view, float x, float y, bool& update_image, bool& update_menu, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_CLICK V0.10 ";
    if (st_bad(status, pos)) return;
    update_image = update_menu = false;
    const QtoView& v = view;
    if (qto_region_bad(v.xmaxdat, v.ymaxdat, v.xstrelm, v.ystrelm, v.xendelm, v.yendelm, pos, status)) return;
    const int xmaxdat = v.xmaxdat, ymaxdat = v.ymaxdat;
    const int xstrelm = v.xstrelm, ystrelm = v.ystrelm, xendelm = v.xendelm, yendelm = v.yendelm;
    float mx1 = 0, my1 = 0, mx2 = 1, my2 = 1;
    gs_inq_message(mx1, my1, mx2, my2, status);
    float dx1 = 0, dy1 = 0, dx2 = 1, dy2 = 1;
    gs_inq_dddr(dx1, dy1, dx2, dy2, status);
    float gx1 = 0, gy1 = 0, gx2 = 1, gy2 = 1;
    gs_inq_dgpp(gx1, gy1, gx2, gy2, status);
    bool drawn = false;
    float bx1 = 0, by1 = 0, bx2 = 0, by2 = 0;
    gs_inq_dlutpc(drawn, bx1, by1, bx2, by2, status);
    const float px = tg_wc2pc(true, x, status), py = tg_wc2pc(false, y, status);
    if (status != STATUS_GOOD) return;

    if (drawn && px >= bx1 && px <= bx2 && py >= by1 && py <= by2) {
        // The scaling redraws the region without mask marks, the region's
        // end standing for the defined extent.
        QtoView shown = view;
        // The region's end is taken as the defined extent.
        shown.xnumdat = xendelm;
        shown.ynumdat = yendelm;
        shown.mask = nullptr;
        shown.mask_on = false;
        qto_gui_zscale(shown, true, px, py, status);
        update_menu = true;
        return;
    }
    // min and max allow for display corners given in either order.
    if (x < std::min(dx1, dx2) || x > std::max(dx1, dx2) || y < std::min(dy1, dy2) || y > std::max(dy1, dy2))
        return;

    // Switches to unit page coordinates so the box and text can be placed directly; the data
    // window and viewport are set back at the end.
    tg_datawindow(0.0f, 0.0f, 1.0f, 1.0f, status);
    tg_viewport(0.0f, 0.0f, 1.0f, 1.0f, status);
    std::vector<std::string> lines;
    float width = 0.14f, depth = 0.07f;
    // More than one row and column is read as an image: pixel indices, intensity and, if the
    // geometry keys exist, d. A fourth line deepens the box to 0.09.
    if (xendelm > xstrelm && yendelm > ystrelm) {
        int ix = 1, iy = 1;
        qto_dc2pixel(xmaxdat, xendelm, v.xaxis, x, ix, status);
        qto_dc2pixel(ymaxdat, yendelm, v.yaxis, y, iy, status);
        if (status != STATUS_GOOD) return;
        const Array2<const float> a(v.data, xmaxdat, ymaxdat);
        lines = {" X = " + io_itoc(ix), " Y = " + io_itoc(iy), "  I = " + io_rtoc(a(ix, iy))};
        float d = 0.0f;
        if (qto_dspacing_image(x, y, v.x_pixel_size, v.y_pixel_size, d, status)) lines.push_back("  d = " + io_rtoc(d));
        width = 0.16f;
        depth = lines.size() > 3 ? 0.09f : 0.07f;
    } else {
        bool xlin = true, ylin = true;
        gs_inq_dataloglin(xlin, ylin, status);
        // On a logarithmic axis the click is in log10 units, so it is converted back to the data
        // value.
        const float xv = xlin ? x : std::pow(10.0f, x), yv = ylin ? y : std::pow(10.0f, y);
        lines = {" X = " + io_rtoc(xv), " Y = " + io_rtoc(yv)};
        float d = 0.0f;
        // d is shown only when the X label is exactly this text, taking X as 2-theta in degrees.
        if (v.xlabel == "2-Theta Angle (Degrees)" && qto_dspacing_angle(xv, d, status))
            lines.push_back("  d = " + io_rtoc(d));
    }
    gs_fillstyle(1, GS_WHITE, status);
    gs_rectangle(0.0f, my2 - depth, width, my2, false, true, status);
    gs_textstyle(1, GS_BLUE, 0.018f, 1.0f, 1.0f, 2, 1, 4, 0.0f, 1.0f, status);
    for (std::size_t i = 0; i < lines.size(); ++i)
        tg_text(0.0f, my2 - 0.02f * static_cast<float>(i + 1), lines[i], status);
    gs_update(status);
    tg_datawindow(dx1, dy1, dx2, dy2, status);
    tg_viewport(gx1, gy1, gx2, gy2, status);
}

// Terminal form of the scaling choice. It asks the mode from 0 to 4 and the limits that mode
// needs, repeating while mode 1 has minimum not below maximum. It then asks whether scaling is
// logarithmic and applies and stores everything in the same keys as store_keys.
void qto_zscale(std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_ZSCALE V0.11 ";
    if (st_bad(status, pos)) return;
    int mode = 0;
    float minimum = 0.0f, maximum = 1.0f;
    gs_inq_imagescale(mode, minimum, maximum, status);
    bool open = false, log_z = false;
    tg_inq_open(open, status);
    if (open) tg_inq_logzscaling(log_z, status);
    const std::string mode_help[] = {"Enter scaling mode for Z-axis (intensity) of 2-D data:",
                                     " 0 = Automatic full data range",
                                     " 1 = User set minimum and maximum",
                                     " 2 = User set minimum, but automatic maximum",
                                     " 3 = Automatic minimum, and user set maximum",
                                     " 4 = Automatic \"weak diffraction peak\" scaling"};
    const std::string mode_error[] = {"Enter integer in given range"};
    while (status == STATUS_GOOD) {
        io_inpi(true, 0, 4, true, "IMAGE Z-SCALING MODE", 6, mode_help, 1, mode_error, mode, status);
        ask_limits(false, mode, minimum, maximum, status);
        if (status != STATUS_GOOD) return;
        if (mode != 1 || minimum < maximum) break;
        io_write("WARNING: The minimum of the range has been set greater than or equal to the", status);
        io_write("WARNING: maximum of the display range. You must reset the values.", status);
    }
    const std::string log_help[] = {"The false colour image display may use either linear intensity scaling",
                                    "(the default), or logarithmic intensity scaling. Here you can choose",
                                    "which to use. Enter \"YES\" for logarithmic scaling, \"NO\" for linear",
                                    "scaling."};
    const std::string log_error[] = {"Enter \"YES\" or \"NO\""};
    io_inpl(false, false, true, true, "LOGARITHMIC IMAGE SCALING", 4, log_help, 1, log_error, log_z, status);
    if (status != STATUS_GOOD) return;
    // With the graphics closed, only the graphs' linear or log flag is set. The image log scaling
    // is set only when open.
    if (open) {
        set_log(log_z, status);
    } else {
        bool xlin = true, ylin = true;
        gs_inq_dataloglin(xlin, ylin, status);
        gs_set_dataloglin(xlin, !log_z, status);
    }
    gs_set_imagescale(mode, minimum, maximum, status);
    qto_set_graph_zrange(mode, minimum, maximum, false, status);
    if (status != STATUS_GOOD) return;
    int retstat = 0;
    // Unlike store_keys, the answered log choice is stored even when the graphics are closed.
    io_set_ikeyvalue("Z_SCALING_MODE", mode, retstat, status);
    io_set_rkeyvalue("Z_SCALING_MINIMUM", minimum, retstat, status);
    io_set_rkeyvalue("Z_SCALING_MAXIMUM", maximum, retstat, status);
    io_set_lkeyvalue("Z_SCALING_LOG", log_z, retstat, status);
}

// Computes d from the geometry keys. The radius is the pixel distance from the beam centre times
// the pixel sizes, 2θ = atan(r / distance), and d = λ / (2 sin θ) × 1e10. For λ = 1e-10, distance
// 0.1 and r = 0.1, 2θ is 45° and d ≈ 1.3066.
bool qto_dspacing_image(float x, float y, float x_pixel_size, float y_pixel_size, float& d, std::int32_t& status)
{
    if (st_bad(status, "Function QTO_DSPACING_IMAGE V0.1 ")) return false;
    // The keys of the experimental geometry store.
    float wavelength = 0.0f, distance = 0.0f, xb = 0.0f, yb = 0.0f;
    // Each lookup must set its return code to 0; starting at 2 means a lookup that sets nothing
    // counts as failed.
    int r1 = 2, r2 = 2, r3 = 2, r4 = 2;
    io_inq_rkeyvalue("WAVELENGTH", wavelength, r1, status);
    io_inq_rkeyvalue("SAMPLE_DISTANCE", distance, r2, status);
    io_inq_rkeyvalue("X_BEAM_CENTRE", xb, r3, status);
    io_inq_rkeyvalue("Y_BEAM_CENTRE", yb, r4, status);
    if (status != STATUS_GOOD || r1 != 0 || r2 != 0 || r3 != 0 || r4 != 0) return false;
    const double rx = (static_cast<double>(x) - xb) * x_pixel_size, ry = (static_cast<double>(y) - yb) * y_pixel_size;
    const double two_theta = std::atan(std::sqrt(rx * rx + ry * ry) / distance);
    // At the beam centre 2θ is 0, and a NaN also fails this test; no d is given then.
    if (!(two_theta > 0.0)) return false;
    d = static_cast<float>(wavelength / (2.0 * std::sin(two_theta / 2.0)) * 1.0e10);
    return std::isfinite(d);
}

bool qto_dspacing_angle(float two_theta, float& d, std::int32_t& status)
{
    if (st_bad(status, "Function QTO_DSPACING_ANGLE V0.1 ")) return false;
    float wavelength = 0.0f;
    int retstat = 2;
    io_inq_rkeyvalue("WAVELENGTH", wavelength, retstat, status);
    if (status != STATUS_GOOD || retstat != 0 || !(two_theta > 0.0f)) return false;
    // Here 2θ comes in degrees: 60° with λ = 1.5e-10 gives sin 30° = 0.5, so d = 1.5.
    d = static_cast<float>(wavelength / (2.0 * std::sin(two_theta / 2.0 * QTO_PI / 180.0)) * 1.0e10);
    return std::isfinite(d);
}
