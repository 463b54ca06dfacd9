// The interactive 3-D surface viewer (qto_3dsurface) and its STYLE menu
// (qto_3dstyle). Keeps the viewing angles, the drawing mode and the number
// of colour indices of 3-D drawing for the run; the projection and the
// drawing belong to the graphics system.
#include "ops/display/qto_3dsurface.hpp"

#include "menu/qto_calling.hpp"
#include "ops/display/qto_print.hpp"
#include "ops/display/qto_viewmenu.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <cmath>
#include <array>

namespace {

// Runs an interactive 3-D surface view of a data region, with a sub-menu for its drawing style.
// The viewing angles, the fast or normal updating switch, the upper-image switch and the number of
// 3-D colour indices live in this file-level state, so they carry over from one call to the next.
// Offsets, zoom and height scale start afresh on each call. qto_3dsurface saves the colour table,
// narrows the colours and computes an entry view from the region's axes and height range. It then
// runs the view menu, whose rows change ViewerMenu or the shared state before draw_viewed_surface
// sets the view and draws. The saved colour table is restored on the way out; qto_3dstyle edits
// the graphics system's style settings in place.
Qto3dState state;

// One press of a rotation or elevation row moves this far, and so does each of the 36 frames of
// 360.
constexpr float STEP = 0.1745329f;      // 10 degrees
constexpr float TURN = 6.283185f;       // 360 degrees
constexpr float RIGHT_ANGLE = 1.5707963f;
constexpr float PI = 3.1415925f;        // as the dialogues convert degrees
// Factor of each STEEPER or FLATTER press; two presses change the height scale by 2.
constexpr float STRETCH = 1.414214f;
constexpr int FAST_LIMIT = 50;          // 3-D pixel limit of fast drawing
constexpr int FAST_INDICES = 10;        // colour indices and levels of fast drawing

// Adds BY and wraps once into [0, TURN); e.g. 6.2 plus STEP gives 6.3745, which becomes 0.0913.
// One wrap is enough for any BY smaller than a full turn.
void turn(float& longitude, float by)
{
    longitude += by;
    if (longitude >= TURN) longitude -= TURN;
    if (longitude < 0.0f) longitude += TURN;
}

// The colour table as it stood on entry: image colour indices, table and
// levels.
struct Colours {
    int first = 0, last = 0, choice = 1, levels = 1;
};

// Loads the table into only the first N image colour indices, with at
// most N levels (two indices at least: a range needs two).
void use_colours(const Colours& c, int n, std::int32_t& status)
{
    // e.g. indices 16 to 255 with n = 10 give 16 to 25, and a 64-level table is cut to 10 levels.
    tg_set_imagerange(c.first, std::min(c.last, c.first + std::max(n, 2) - 1), status);
    gs_set_lutchoice(c.choice, std::min(c.levels, n), status);
    gs_colours(status);
}

// log10(max(zmax, 1)) - log10(max(zmin, 0.1)): the logarithmic span.
float log_span(float zmin, float zmax)
{
    // e.g. zmin 0 and zmax 1000 give 3 - (-1) = 4; the floors keep the logarithms finite for zero
    // or negative heights.
    return std::log10(std::max(zmax, 1.0f)) - std::log10(std::max(zmin, 0.1f));
}

// A / B, or A when B is not positive (a flat region keeps its scale).
float over(float a, float b) { return b > 0.0f ? a / b : a; }

// The region's data and labels, as drawn by both menus.
struct Surface {
    QtoSizes sizes;
    const QtoDataSet& set;

    // Draws the data set over its current region with its title and labels, then updates the
    // display.
    void draw(std::int32_t& status) const
    {
        gs_3dsurface(sizes.xmaxdat, sizes.ymaxdat, set.data, set.xaxis, set.yaxis, set.xstrelm, set.ystrelm,
                     set.xendelm, set.yendelm, set.title, set.xlabel, set.ylabel, set.zlabel, status);
        gs_update(status);
    }
};

// The view as the viewer sets it: offset, half size S, height scale ZF.
struct View {
    float ox = 0.0f, oy = 0.0f, oz = 0.0f;
    float s = 1.0f;
    float zf = 1.0f;

    // Passes the shared longitude and latitude, so any row's change of angle takes effect at the
    // next set.
    void set(std::int32_t& status) const
    {
        gs_set_3dview(ox, oy, oz, state.longitude, state.latitude, 30.0f * s, -s, -s, s, s, zf, status);
    }
};

// A row's text and help line.
struct RowText {
    const char* name;
    const char* help;
};

// Row ROW shows T.
void show(QtoMenuRow& row, RowText t)
{
    row.name = t.name;
    row.help = t.help;
}

// With log scaling on, the row offers LINEAR, otherwise LOG; only the on-entry help mentions the
// image.
RowText log_text(bool log_z, bool on_entry)
{
    if (log_z) return {"LINEAR", on_entry ? "LINEAR: Linear (or logarithmic) image intensity scaling"
                                          : "LINEAR: Linear (or logarithmic) intensity scaling"};
    return {"LOG", on_entry ? "LOG: Logarithmic (or linear) image intensity scaling"
                            : "LOG: Logarithmic (or linear) intensity scaling"};
}

// The row offers the mode that is not in use.
RowText fast_text(bool normal)
{
    if (normal) return {"FAST", "FAST: Fast mode updating, low resolution, few colours"};
    return {"NORMAL", "NORMAL: Normal updating, resolution, and number of colours"};
}

// ---- Style toggles ----------------------------------------------------------------

RowText lines_text(bool on)
{
    if (on) return {"NO LINES", "NO LINES: No lines drawn around the re-binned pixels"};
    return {"LINES", "LINES: Draw lines around the re-binned pixels"};
}
RowText fill_text(bool on)
{
    if (on) return {"NO FILL", "NO FILL: No area filling of coloured polygons"};
    return {"FILL", "FILL: Fill areas of surface with colour or Z-colours"};
}
RowText axes_text(bool on)
{
    if (on) return {"NO AXES", "NO AXES: Don't draw enumerated axes around the surface"};
    return {"AXES", "AXES: Draw enumerated axis around the surface"};
}
RowText top_text(bool on)
{
    if (on) return {"NO TOP", "NO TOP: Don't display upper 3-D projected image"};
    return {"TOP IMAGE", "TOP IMAGE: Add 3-D projected image above 3-D surface"};
}
RowText low_text(bool on)
{
    if (on) return {"NO LOWER", "NO LOWER: Don't display lower 3-D projected image"};
    return {"LOW IMAGE", "LOW IMAGE: Add 3-D projected image below 3-D surface"};
}

constexpr QtoRedraw BOTH = QtoRedraw::both, MENU = QtoRedraw::menu, NONE = QtoRedraw::none;

// ---- The STYLE menu -----------------------------------------------------------------

// What the rows of the STYLE menu work on: the surface drawn, the style
// switches and the rows that show them, the colours as they stood.
struct StyleMenu {
    // Fixed for this menu run; LIMITS applies its answers only when this is true.
    bool normal_updating;
    Surface surface;
    // a1 and a3 are read, but the AXES toggle sets all three axes from a2.
    bool lines, fill, a1, a2, a3, base;
    int line_colour, fill1, fill2;
    float line_width;
    Colours colours;
    int image_limit, limit_3d;
    // A copy of style_rows, so the toggles can relabel rows 4 to 8 without touching the constant
    // table.
    std::array<QtoMenuRow, 9> rows;
};

StyleMenu& style_menu(QtoCall& c)
{
    // Valid only for the StyleMenu that qto_3dstyle passes as the menu state.
    return c.state<StyleMenu>();
}

// Asks for the maximum output dimension, from 10 to 1000, and the number of colour levels, from 1
// up to the indices on entry. Both questions start from the current values clamped into range. The
// answers are applied only with a good status and normal updating; in fast mode they are asked for
// and then discarded.
void limits(QtoCall& c)
{
    StyleMenu& m = style_menu(c);
    const std::string error[1] = {"Enter valid integer"};
    const std::string help_limit[1] = {"Enter maximum number of pixels"};
    const std::string help_levels[1] = {"Enter number of colour levels"};
    gs_inq_pixellimits(m.image_limit, m.limit_3d, c.status);
    int limit = std::clamp(m.limit_3d, 10, 1000);
    gs_ask(true, true, 10, 1000, true, "MAXIMUM OUTPUT DIMENSION", 1, help_limit, 1, error, limit, c.status);
    const Colours& k = m.colours;
    const int available = std::max(k.last - k.first + 1, 1);
    int levels = std::clamp(k.levels, 1, available);
    gs_ask(true, true, 1, available, true, "COLOUR LEVELS", 1, help_levels, 1, error, levels, c.status);
    if (c.status != STATUS_GOOD || !m.normal_updating) return;
    gs_set_pixellimits(m.image_limit, limit, c.status);
    // e.g. indices 16..255 and 20 levels give the range 16..35, and the table keeps at most its
    // entry level count.
    tg_set_imagerange(k.first, std::min(k.last, k.first + std::max(levels, 2) - 1), c.status);
    gs_set_lutchoice(k.choice, std::min(k.levels, levels), c.status);
    gs_colours(c.status);
}

void toggle_lines(QtoCall& c)
{
    StyleMenu& m = style_menu(c);
    m.lines = !m.lines;
    gs_set_3dstyle(m.lines, m.line_colour, m.line_width, m.fill, m.fill1, m.fill2, c.status);
    show(m.rows[4], lines_text(m.lines));
}

void toggle_fill(QtoCall& c)
{
    StyleMenu& m = style_menu(c);
    m.fill = !m.fill;
    gs_set_3dstyle(m.lines, m.line_colour, m.line_width, m.fill, m.fill1, m.fill2, c.status);
    show(m.rows[5], fill_text(m.fill));
}

void toggle_axes(QtoCall& c)
{
    StyleMenu& m = style_menu(c);
    m.a2 = !m.a2;
    // All three axes follow the one switch.
    gs_set_3daxes(m.a2, m.a2, m.a2, c.status);
    show(m.rows[6], axes_text(m.a2));
}

void toggle_top(QtoCall& c)
{
    StyleMenu& m = style_menu(c);
    // The upper-image switch is kept in the shared state and outlasts this menu; the lower one
    // belongs to this menu only.
    state.upper_image = !state.upper_image;
    gs_set_3dsimage(m.base, state.upper_image, c.status);
    show(m.rows[7], top_text(state.upper_image));
}

void toggle_low(QtoCall& c)
{
    StyleMenu& m = style_menu(c);
    m.base = !m.base;
    gs_set_3dsimage(m.base, state.upper_image, c.status);
    show(m.rows[8], low_text(m.base));
}

void draw_style_surface(QtoCall& c)
{
    style_menu(c).surface.draw(c.status);
}

// HELP shows the help lines, as "?" does. A click off the buttons is
// ignored.
constexpr std::array<QtoMenuRow, 9> style_rows = {{
    {"EXIT", "EXIT: Exit 3-D surface viewing graphical menu", NEED_NOTHING, NONE, qto_menu_exit},
    {"?", "?: View this help text (explanation of options)", NEED_NOTHING, BOTH, qto_menu_list},
    {"HELP", "HELP: Help text", NEED_NOTHING, BOTH, qto_menu_list},
    {"LIMITS", "LIMITS: Set output pixel resolution limit and number of colours", NEED_NOTHING, BOTH, limits},
    {"LINES", "", NEED_NOTHING, BOTH, toggle_lines},
    {"FILL", "", NEED_NOTHING, BOTH, toggle_fill},
    {"AXES", "", NEED_NOTHING, BOTH, toggle_axes},
    {"TOP IMAGE", "", NEED_NOTHING, BOTH, toggle_top},
    {"LOW IMAGE", "", NEED_NOTHING, BOTH, toggle_low},
}};
const QtoMenuEntry m_3_d_surface_style_entry{"3-D SURFACE STYLE", style_rows};

// ---- The viewer ---------------------------------------------------------------------

// What the rows of the viewer work on: the surface, the view and the one
// on entry, the height spans, the colours as they stood, the limits, the
// display type and the rows that show the switches.
struct ViewerMenu {
    Surface surface;
    // entry keeps the view built on entry, for DEFAULT.
    View view, entry;
    // Height spans of the region on entry, linear and logarithmic, used to rescale zf.
    float linear, logarithmic;
    Colours colours;
    // entry_limit is the 3-D pixel limit on entry, put back when fast mode is left.
    int image_limit, entry_limit;
    // Refers to the caller's string, so the drawing rows record what is on display there.
    std::string& display_type;
    // A copy of viewer_rows, so the LOG and FAST rows (17 and 18) can be relabelled.
    std::array<QtoMenuRow, 21> rows;
};

ViewerMenu& viewer(QtoCall& c)
{
    // Valid only for the ViewerMenu that qto_3dsurface passes as the menu state.
    return c.state<ViewerMenu>();
}

void plus_rot(QtoCall&) { turn(state.longitude, STEP); }
void minus_rot(QtoCall&) { turn(state.longitude, -STEP); }
// Elevation is clamped to plus or minus RIGHT_ANGLE instead of wrapping.
void plus_elev(QtoCall&) { state.latitude = std::min(state.latitude + STEP, RIGHT_ANGLE); }
void minus_elev(QtoCall&) { state.latitude = std::max(state.latitude - STEP, -RIGHT_ANGLE); }
// s is the half size shown, so dividing it makes the surface bigger; e.g. s = 50 becomes 41.67.
void plus_zoom(QtoCall& c) { viewer(c).view.s /= 1.2f; }
void minus_zoom(QtoCall& c) { viewer(c).view.s *= 1.2f; }
// Pans by a fifth of the half size, so the step follows the zoom; e.g. s = 50 moves the offset by
// 10.
void look_left(QtoCall& c) { viewer(c).view.ox += 0.2f * viewer(c).view.s; }
void look_right(QtoCall& c) { viewer(c).view.ox -= 0.2f * viewer(c).view.s; }
void look_up(QtoCall& c) { viewer(c).view.oz -= 0.2f * viewer(c).view.s; }
void look_down(QtoCall& c) { viewer(c).view.oz += 0.2f * viewer(c).view.s; }
void steeper(QtoCall& c) { viewer(c).view.zf *= STRETCH; }
void flatter(QtoCall& c) { viewer(c).view.zf /= STRETCH; }

// Prints the displayed surface through qto_print, with a view built from the data set's region.
void print_surface(QtoCall& c)
{
    ViewerMenu& m = viewer(c);
    const Surface& f = m.surface;
    qto_print(true, m.display_type, qto_view_of(f.sizes.xmaxdat, f.sizes.ymaxdat, f.set), c.status);
}

// Shows the angles in degrees and accepts rotation in -360..360 and elevation in -90..90. A failed
// dialogue keeps the old angles. Rotation is stored as entered, so a negative value stays until
// turn next wraps it.
void angle(QtoCall& c)
{
    const std::string error[1] = {"Enter valid real"};
    const std::string help_rotation[1] = {"Enter view rotation angle, around image"};
    const std::string help_elevation[1] = {"Enter view elevation angle"};
    float rotation = state.longitude * 180.0f / PI, elevation = state.latitude * 180.0f / PI;
    gs_ask(true, true, -360.0f, 360.0f, true, "VIEW ROTATION ANGLE", 1, help_rotation, 1, error, rotation, c.status);
    gs_ask(true, true, -90.0f, 90.0f, true, "VIEW ELEVATION ANGLE", 1, help_elevation, 1, error, elevation, c.status);
    if (c.status != STATUS_GOOD) return;
    state.longitude = rotation * PI / 180.0f;
    state.latitude = elevation * PI / 180.0f;
}

// Restores the entry offsets and size, scales the height to the linear span and resets both
// angles.
void default_view(QtoCall& c)
{
    ViewerMenu& m = viewer(c);
    m.view = m.entry;
    m.view.zf = over(m.view.s, m.linear);
    state.longitude = 0.5235987f;
    state.latitude = 1.0471975f;
}

// The row's label tells the current mode. Switching multiplies zf by the ratio of the spans, so
// the drawn height keeps its size; e.g. spans of 1000 linear and 4 logarithmic turn zf = s/1000
// into s/4.
void toggle_log(QtoCall& c)
{
    ViewerMenu& m = viewer(c);
    QtoMenuRow& row = m.rows[17];
    if (std::string_view(row.name) == "LOG") {
        tg_set_logzscaling(true, c.status);
        m.view.zf = m.view.zf * over(m.linear, m.logarithmic);
        show(row, log_text(true, false));
    } else {
        tg_set_logzscaling(false, c.status);
        m.view.zf = m.view.zf * over(m.logarithmic, m.linear);
        show(row, log_text(false, false));
    }
}

// Fast mode sets FAST_LIMIT pixels and FAST_INDICES colours. Normal mode puts back the entry limit
// and state.num_index_3d colours and recalculates them. The image limit is read afresh so it is
// kept; the 3-D limit read here is discarded.
void toggle_fast(QtoCall& c)
{
    ViewerMenu& m = viewer(c);
    int limit_3d = 0;
    gs_inq_pixellimits(m.image_limit, limit_3d, c.status);
    state.normal_updating = !state.normal_updating;
    if (!state.normal_updating) {
        gs_set_pixellimits(m.image_limit, FAST_LIMIT, c.status);
        use_colours(m.colours, FAST_INDICES, c.status);
    } else {
        gs_set_pixellimits(m.image_limit, m.entry_limit, c.status);
        use_colours(m.colours, state.num_index_3d, c.status);
        gs_cal_colours(c.status);
    }
    show(m.rows[18], fast_text(state.normal_updating));
}

// Runs the STYLE sub-menu with the shared updating mode, coming back here on its EXIT.
void style(QtoCall& c)
{
    const Surface& f = viewer(c).surface;
    qto_3dstyle(state.normal_updating, f.sizes, f.set, c.status);
}

// Thirty-six steps of STEP make a full turn, and each step is drawn; a bad status stops it early.
void turn_360(QtoCall& c)
{
    ViewerMenu& m = viewer(c);
    for (int k = 0; k < 36 && c.status == STATUS_GOOD; ++k) {
        turn(state.longitude, STEP);
        m.view.set(c.status);
        m.surface.draw(c.status);
    }
    m.display_type = "3-d surface";
}

// Sets the view before drawing, since the projection lives in the graphics system.
void draw_viewed_surface(QtoCall& c)
{
    ViewerMenu& m = viewer(c);
    m.view.set(c.status);
    m.surface.draw(c.status);
    m.display_type = "3-d surface";
}

// A click off the buttons is ignored.
constexpr std::array<QtoMenuRow, 21> viewer_rows = {{
    {"EXIT", "EXIT: Exit 3-D surface viewing graphical menu", NEED_NOTHING, NONE, qto_menu_exit},
    {"+ROT.", "+ROT.: Increase longitude angle of viewer", NEED_NOTHING, BOTH, plus_rot},
    {"+ELEV.", "+ELEV.: Increase elevation angle of viewer", NEED_NOTHING, BOTH, plus_elev},
    {"+ZOOM", "+ZOOM: Increase size of object", NEED_NOTHING, BOTH, plus_zoom},
    {"LEFT", "LEFT: View further to the left of the object", NEED_NOTHING, BOTH, look_left},
    {"UP", "UP: View further above the object", NEED_NOTHING, BOTH, look_up},
    {"STEEPER", "STEEPER: Increase importance of Z-dimension", NEED_NOTHING, BOTH, steeper},
    {"?", "?: View this help text (explanation of options)", NEED_NOTHING, BOTH, qto_menu_list},
    {"-ROT.", "-ROT.: Decrease longitude angle of viewer", NEED_NOTHING, BOTH, minus_rot},
    {"-ELEV.", "-ELEV.: Decrease elevation angle of viewer", NEED_NOTHING, BOTH, minus_elev},
    {"-ZOOM", "-ZOOM: Decrease size of object", NEED_NOTHING, BOTH, minus_zoom},
    {"RIGHT", "RIGHT: View further to the right of the object", NEED_NOTHING, BOTH, look_right},
    {"DOWN", "DOWN: View further below the object", NEED_NOTHING, BOTH, look_down},
    {"FLATTER", "FLATTER: Decrease importance of Z-dimension", NEED_NOTHING, BOTH, flatter},
    {"PRINT", "PRINT: Output displayed 3-D surface to graphics file", NEED_NOTHING, MENU, print_surface},
    {"ANGLE", "ANGLE: Keyboard entry of arbitrary viewing angle", NEED_NOTHING, BOTH, angle},
    {"DEFAULT", "DEFAULT: Re-set default view", NEED_NOTHING, BOTH, default_view},
    {"LOG", "", NEED_NOTHING, BOTH, toggle_log},
    {"FAST", "", NEED_NOTHING, BOTH, toggle_fast},
    {"STYLE", "STYLE: Control of 3-D surface display diagram style", NEED_NOTHING, MENU, style},
    {"360", "360: 360 degree rotation in longitude, in 10 degree steps", NEED_NOTHING, MENU, turn_360},
}};
const QtoMenuEntry interactive_3_d_viewer_entry{"INTERACTIVE 3-D VIEWER", viewer_rows};

} // namespace

const Qto3dState& qto_3dsurface_state() { return state; }

// Puts the shared state back to its defaults.
void qto_3dsurface_reset_for_tests() { state = Qto3dState{}; }

// Reads the current line, fill, axis, image and colour settings, shows each switch in its row and
// runs the STYLE menu. The toggles write the graphics settings as they go, so nothing is restored
// on exit.
void qto_3dstyle(bool normal_updating, const QtoSizes& sizes, const QtoDataSet& data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_3DSTYLE V0.3 ";
    if (qto_region_bad(sizes, data.roi(), pos, status)) return;
    bool lines = false, fill = false, a1 = false, a2 = false, a3 = false, base = false;
    int line_colour = 1, fill1 = 0, fill2 = 1;
    float line_width = 1.0f;
    gs_inq_3dstyle(lines, line_colour, line_width, fill, fill1, fill2, status);
    gs_inq_3daxes(a1, a2, a3, status);
    gs_inq_3dsimage(base, state.upper_image, status);
    Colours colours;
    tg_inq_imagerange(colours.first, colours.last, status);
    gs_inq_lutchoice(colours.choice, colours.levels, status);
    int image_limit = 0, limit_3d = 0;
    gs_inq_pixellimits(image_limit, limit_3d, status);
    // Any failed inquiry stops the run before the menu.
    if (status != STATUS_GOOD) return;

    StyleMenu m{normal_updating, {sizes, data}, lines, fill,       a1,      a2,          a3,       base,
                line_colour,     fill1,         fill2, line_width, colours, image_limit, limit_3d, style_rows};
    show(m.rows[4], lines_text(lines));
    show(m.rows[5], fill_text(fill));
    show(m.rows[6], axes_text(a2));
    show(m.rows[7], top_text(state.upper_image));
    show(m.rows[8], low_text(base));
    QtoMenu menu = qto_view_menu("3-D SURFACE STYLE", m.rows, {0, 3, 19, 7});
    menu.escape_resets = false;
    menu.first = QtoRedraw::menu;
    menu.click = qto_menu_ignore_click;
    menu.draw_view = draw_style_surface;
    std::string display_type;
    qto_view_run(menu, QtoView{}, &m, display_type, status);
    if (status != STATUS_GOOD) st_out(status);
}

// Saves the colour state, narrows the colours, builds the entry view and runs the viewer until
// EXIT, then restores the colours.
void qto_3dsurface(std::string& display_type, const QtoSizes& sizes, const QtoDataSet& d, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_3DSURFACE V0.9 ";
    if (qto_region_bad(sizes, d.roi(), pos, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = d.xstrelm, ystrelm = d.ystrelm, xendelm = d.xendelm, yendelm = d.yendelm;
    const float* xaxis = d.xaxis;
    const float* yaxis = d.yaxis;
    bool log_z = false;
    tg_inq_logzscaling(log_z, status);

    // Colour economy: only the first indices while the viewer runs.
    Colours colours;
    tg_inq_imagerange(colours.first, colours.last, status);
    gs_inq_lutchoice(colours.choice, colours.levels, status);
    int image_limit = 0, entry_limit = 0;
    gs_inq_pixellimits(image_limit, entry_limit, status);
    if (status != STATUS_GOOD) return;
    // Only state.num_index_3d colour indices are used while the viewer runs.
    use_colours(colours, state.num_index_3d, status);

    // The view on entry: the region's middle at the origin, its larger half
    // size S, the height range on the re-binned data.
    const float xs = xaxis[xstrelm - 1], xe = xaxis[xendelm - 1], ys = yaxis[ystrelm - 1], ye = yaxis[yendelm - 1];
    // e.g. X from 0 to 100 and Y from 0 to 50 give offsets of -50 and -25 and s = 50; a region of
    // zero size takes s = 1.
    View entry;
    entry.ox = -(xs + xe) / 2.0f;
    entry.oy = -(ys + ye) / 2.0f;
    const float half = std::max((xe - xs) / 2.0f, (ye - ys) / 2.0f);
    entry.s = half > 0.0f ? half : 1.0f;
    const int width = xendelm - xstrelm + 1, height = yendelm - ystrelm + 1;
    // Binning keeps the larger side within the 3-D pixel limit; e.g. a side of 1000 with a limit
    // of 300 gives 999 / 300 + 1 = 4.
    const int bin = (std::max(width, height) - 1) / std::max(entry_limit, 1) + 1;
    // As the surface re-bins: a side keeps two cells at least.
    const int block = std::max(1, std::min({bin, width / 2, height / 2}));
    int mode = 0;
    float zmin = 0.0f, zmax = 1.0f;
    gs_inq_imagescale(mode, zmin, zmax, status);
    // The height range is found on data binned as it will be drawn and in the current image
    // scaling mode, so zf matches the drawn heights.
    gs_cal_zrange(xmaxdat, ymaxdat, d.data, xstrelm, ystrelm, xendelm, yendelm, block, mode, zmin, zmax, status);
    const float linear = zmax - zmin, logarithmic = log_span(zmin, zmax);
    // zf makes the height span match the half size; e.g. s = 50 and a linear span of 1000 give zf
    // = 0.05.
    entry.zf = over(entry.s, log_z ? logarithmic : linear);

    // view and entry both start as the entry view.
    ViewerMenu m{{sizes, d}, entry,       entry,       linear,       logarithmic,
                 colours,    image_limit, entry_limit, display_type, viewer_rows};
    show(m.rows[17], log_text(log_z, true));
    show(m.rows[18], fast_text(state.normal_updating));
    QtoMenu menu = qto_view_menu("", m.rows, {0, 7, 30, 7});
    menu.escape_resets = false;
    menu.click = qto_menu_ignore_click;
    menu.draw_view = draw_viewed_surface;
    qto_view_run(menu, QtoView{}, &m, display_type, status);
    // An error is reported here, and the colour table below is still restored after it.
    if (status != STATUS_GOOD) st_out(status);

    // The colour table as it was, in every case.
    std::int32_t own = STATUS_GOOD;
    // Uses its own status, so it runs even after an error and leaves the caller's status
    // unchanged.
    tg_set_imagerange(colours.first, colours.last, own);
    gs_set_lutchoice(colours.choice, colours.levels, own);
    gs_colours(own);
    gs_cal_colours(own);
}
