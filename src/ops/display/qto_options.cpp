// The OPTIONS menu of the image display (qto_options), its GRID OPTIONS
// sub-menu (qto_gui_grid) and the graph page position from two clicks
// (qto_position). Keeps no state: the choices live in the graphics system
// (grid switches, colour bar, square pixels, page position, curve styles)
// and in the caller's title and labels.
#include "ops/display/qto_display.hpp"

#include "menu/qto_calling.hpp"
#include "ops/display/qto_inspect_internal.hpp"
#include "ops/display/qto_scaling.hpp"
#include "ops/display/qto_viewmenu.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"

#include <algorithm>
#include <array>

namespace {

// ---- Grid switches ----------------------------------------------------------------

// The rows of a switch, off and on: each names what choosing it does.
constexpr QtoMenuRow GRID_SWITCH_ROWS[4][2] = {
    {{"HORIZONTAL COARSE", "HORIZONTAL COARSE: Add horizontal coarse grid lines", NEED_NOTHING, QtoRedraw::menu,
      nullptr},
     {"NO HORIZONTAL COARSE", "NO HORIZONTAL COARSE: Remove horizontal coarse grid lines", NEED_NOTHING,
      QtoRedraw::menu, nullptr}},
    {{"VERTICAL COARSE", "VERTICAL COARSE: Add vertical coarse grid lines", NEED_NOTHING, QtoRedraw::menu, nullptr},
     {"NO VERTICAL COARSE", "NO VERTICAL COARSE: Remove vertical coarse grid lines", NEED_NOTHING, QtoRedraw::menu,
      nullptr}},
    {{"HORIZONTAL FINE", "HORIZONTAL FINE: Add horizontal fine grid lines", NEED_NOTHING, QtoRedraw::menu, nullptr},
     {"NO HORIZONTAL FINE", "NO HORIZONTAL FINE: Remove horizontal fine grid lines", NEED_NOTHING, QtoRedraw::menu,
      nullptr}},
    {{"VERTICAL FINE", "VERTICAL FINE: Add vertical fine grid lines", NEED_NOTHING, QtoRedraw::menu, nullptr},
     {"NO VERTICAL FINE", "NO VERTICAL FINE: Remove vertical fine grid lines", NEED_NOTHING, QtoRedraw::menu,
      nullptr}}};

const std::string GRID_HELP[7] = {"The grid option allows the addition or removal of grid lines",
                                  "overlaid on the graphics. The \"coarse\" grid lines will appear",
                                  "where large ticks appear on the axes, and the \"fine\" grid lines",
                                  "will appear where the small tick marks appear on the axes. The",
                                  "style (colour, width, line type) of each of the grid line",
                                  "categories may be changed using the main keyboard menu",
                                  "\"SET GRID STYLE\" command."};

// What the rows of the GRID OPTIONS menu work on: the switches, the rows
// that show them, and the view.
struct GridMenu {
    std::array<bool, 4> on;
    std::array<QtoMenuRow, 8> rows;
    QtoView view;
};

void grid_help(QtoCall& c)
{
    gs_message(7, 7, GRID_HELP, c.status);
}

// UPDATE: the picture is drawn again with the switches as they stand.
void grid_update(QtoCall&) {}

// A switch: shown at UPDATE or at the next drawing.
void grid_switch(QtoCall& c);

// The row of switch K as it stands.
void show_switch(GridMenu& m, std::size_t k)
{
    m.rows[k + 4] = GRID_SWITCH_ROWS[k][m.on[k] ? 1 : 0];
    m.rows[k + 4].handler = grid_switch;
}

void grid_switch(QtoCall& c)
{
    GridMenu& m = c.state<GridMenu>();
    const std::size_t k = static_cast<std::size_t>(c.row - m.rows.data()) - 4;
    m.on[k] = !m.on[k];
    show_switch(m, k);
}

// The picture shows the switches as they stand.
void draw_grid(QtoCall& c)
{
    const GridMenu& m = c.state<GridMenu>();
    gs_set_grid(m.on[0], m.on[1], m.on[2], m.on[3], c.status);
    qto_menu_draw_view(c);
}

constexpr QtoRedraw BOTH = QtoRedraw::both, MENU = QtoRedraw::menu, NONE = QtoRedraw::none;

constexpr std::array<QtoMenuRow, 8> grid_rows = {{
    {"EXIT", "EXIT: Exit from this sub-menu", NEED_NOTHING, NONE, qto_menu_exit},
    {"?", "?: Display list of commands with short description", NEED_NOTHING, BOTH, qto_menu_list},
    {"HELP", "HELP: Further help information on grid options", NEED_NOTHING, BOTH, grid_help},
    {"UPDATE", "UPDATE: Re-draw graphics with current grid requirements", NEED_NOTHING, BOTH, grid_update},
}};
// The switch rows follow these four while the menu runs.
const QtoMenuEntry grid_options_entry{"GRID OPTIONS", std::span(grid_rows).first(4)};

// ---- Options ----------------------------------------------------------------------

// What the rows of the OPTIONS menu work on: the data drawn, whose texts
// they change, the colour bar and its row, and the view.
struct OptionsMenu {
    QtoSizes sizes;
    QtoDataSet& d;
    std::string& display_type;
    bool colour_bar, bar_option;
    std::array<QtoMenuRow, 14> rows;
    QtoView view;
};

OptionsMenu& options_menu(QtoCall& c)
{
    return c.state<OptionsMenu>();
}

void lut_switch(QtoCall& c);

// The colour-bar row: it names what choosing it does. The help line of
// DRAW LUT shown on entry differs by one word from the one it gets later.
QtoMenuRow lut_row(bool colour_bar, bool on_entry)
{
    if (colour_bar)
        return {"NO LUT", "NO LUT: Don't add the look-up table to the image display", NEED_NOTHING, BOTH, lut_switch};
    return {"DRAW LUT",
            on_entry ? "DRAW LUT: Add a look-up table to the image display"
                     : "DRAW LUT: Add the look-up table to the image display",
            NEED_NOTHING, BOTH, lut_switch};
}

// A new title or label, asked with the present one as default.
void ask_label(std::string_view prompt, std::string_view help, std::string& text, std::int32_t& status)
{
    const std::string help_line[1] = {std::string(help)};
    const std::string error[1] = {"Enter valid characters"};
    std::string answer = text;
    gs_inpc(true, prompt, 1, help_line, 1, error, 1, answer, status);
    if (status != STATUS_GOOD) return;
    if (answer.size() > QTO_LABEL_WIDTH) answer.resize(QTO_LABEL_WIDTH);
    text = answer;
}

} // namespace

void qto_position(std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_POSITION V0.3 ")) return;
    float gx1 = 0.0f, gy1 = 0.0f, gx2 = 1.0f, gy2 = 1.0f;
    gs_inq_guiregion(gx1, gy1, gx2, gy2, status);
    float xa = 0.0f, ya = 0.0f, xb = 1.0f, yb = 1.0f;
    gs_inq_gpp(xa, ya, xb, yb, status);
    gs_inp_pc(gx1, gy1, gx2, gy2, "CLICK ON A CORNER OF REQUIRED DISPLAY REGION", 1,
              "CLICK ON A CORNER OF DISPLAY REGION", xa, ya, status);
    gs_inp_pc(gx1, gy1, gx2, gy2, "CLICK ON OPPOSITE CORNER OF REQUIRED DISPLAY REGION", 1,
              "CLICK ON OPPOSITE CORNER OF DISPLAY REGION", xb, yb, status);
    if (status != STATUS_GOOD) return;
    gs_set_gpp(std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb), status);
}

namespace {

void colour_tables(QtoCall& c)
{
    OptionsMenu& m = options_menu(c);
    qto_colours(m.sizes, m.d, c.status);
}

void curve_styles(QtoCall& c)
{
    gs_inp_curvestyles(true, c.status);
}

void grid_menu(QtoCall& c)
{
    OptionsMenu& m = options_menu(c);
    qto_gui_grid(m.sizes, m.d, c.status);
}

void new_position(QtoCall& c)
{
    qto_position(c.status);
}

void rotate_lut(QtoCall& c)
{
    OptionsMenu& m = options_menu(c);
    qto_rotatelut(m.sizes, m.d, c.status);
}

void new_title(QtoCall& c)
{
    OptionsMenu& m = options_menu(c);
    ask_label("ENTER TITLE FOR IMAGE", "Enter new title", m.d.title, c.status);
    m.view.title = m.d.title;
}

void new_x_label(QtoCall& c)
{
    OptionsMenu& m = options_menu(c);
    ask_label("ENTER TEXT FOR X-AXIS LABEL", "Enter new X-axis label", m.d.xlabel, c.status);
    m.view.xlabel = m.d.xlabel;
}

void new_y_label(QtoCall& c)
{
    OptionsMenu& m = options_menu(c);
    ask_label("ENTER TEXT FOR Y-AXIS LABEL", "Enter new Y-axis label", m.d.ylabel, c.status);
    m.view.ylabel = m.d.ylabel;
}

void new_z_label(QtoCall& c)
{
    OptionsMenu& m = options_menu(c);
    ask_label("ENTER TEXT FOR Z-AXIS LABEL", "Enter new Z-axis label", m.d.zlabel, c.status);
    m.view.zlabel = m.d.zlabel;
}

void z_scaling(QtoCall& c)
{
    OptionsMenu& m = options_menu(c);
    qto_gui_zscale(m.view, false, 0.0f, 0.0f, c.status);
}

// The image is drawn again only when the choice changed.
void aspect_ratio(QtoCall& c)
{
    bool square = false;
    gs_inq_iaspect(square, c.status);
    bool answer = square;
    gs_inpl(false, false, true, true, "AUTOMATIC CORRECT ASPECT RATIO IMAGE DISPLAY", 4, QTO_ASPECT_HELP, 1,
            QTO_ASPECT_ERROR, answer, c.status);
    if (c.status != STATUS_GOOD || answer == square) {
        c.redraw = QtoRedraw::menu;
        return;
    }
    gs_set_iaspect(answer, c.status);
}

void lut_switch(QtoCall& c)
{
    OptionsMenu& m = options_menu(c);
    gs_inq_lut(m.colour_bar, m.bar_option, c.status);
    m.colour_bar = !m.colour_bar;
    gs_set_lut(m.colour_bar, m.bar_option, c.status);
    m.rows.back() = lut_row(m.colour_bar, false);
}

// The image is drawn again: the display type says so.
void draw_options_image(QtoCall& c)
{
    options_menu(c).display_type = "image";
    qto_menu_draw_view(c);
}

// The rows after which the picture stays redraw the menu only.
const std::array<QtoMenuRow, 13> options_rows = {{
    {"EXIT", "EXIT: Exit from sub-menu", NEED_NOTHING, NONE, qto_menu_exit},
    {"?", "?: Display list of commands with short description", NEED_NOTHING, BOTH, qto_menu_list},
    {"COLOURS", "COLOURS: Choice of false colour intensity tables", NEED_NOTHING, MENU, colour_tables},
    {"CURVE STYLES", "CURVE STYLES: Set display style for curves", NEED_NOTHING, BOTH, curve_styles},
    {"GRID", "GRID: User choice of horizontal and vertical grid lines", NEED_NOTHING, BOTH, grid_menu},
    {"POSITION", "POSITION: Graphical input of graph/image limits", NEED_NOTHING, BOTH, new_position},
    {"ROTATE LUT", "ROTATE LUT: GUI rotation of false colour look-up table", NEED_NOTHING, MENU, rotate_lut},
    {"TITLE", "TITLE: Change title of graphics", NEED_NOTHING, BOTH, new_title},
    {"X-AXIS LABEL", "X-AXIS LABEL: Change X-axis label of graphics", NEED_NOTHING, BOTH, new_x_label},
    {"Y-AXIS LABEL", "Y-AXIS LABEL: Change Y-axis label of graphics", NEED_NOTHING, BOTH, new_y_label},
    {"Z-AXIS LABEL", "Z-AXIS LABEL: Change Z-axis label (intensity) of graphics", NEED_NOTHING, BOTH, new_z_label},
    {"Z-SCALING", "Z-SCALING: Automatic or user control of intensity display range", NEED_NOTHING, MENU,
     z_scaling},
    {"ASPECT RATIO", "ASPECT RATIO: Control automatic correct aspect ratio (or not)", NEED_NOTHING, BOTH,
     aspect_ratio},
}};
const QtoMenuEntry options_entry{"OPTIONS", options_rows};

} // namespace

void qto_gui_grid(const QtoSizes& sizes, const QtoDataSet& data, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_GUI_GRID V0.7 ")) return;
    std::array<bool, 4> on{};
    gs_inq_grid(on[0], on[1], on[2], on[3], status);
    if (status != STATUS_GOOD) return;

    GridMenu m{on, grid_rows, qto_view_of(sizes.xmaxdat, sizes.ymaxdat, data)};
    for (std::size_t k = 0; k < 4; ++k) show_switch(m, k);
    QtoMenu menu = qto_view_menu("GRID OPTIONS", m.rows, {1, 2, 15, 22});
    menu.first = QtoRedraw::menu;
    menu.draw_view = draw_grid;
    std::string display_type;
    qto_view_run(menu, m.view, &m, display_type, status);
    on = m.on;
    gs_set_grid(on[0], on[1], on[2], on[3], status);
}

void qto_options(const QtoSizes& sizes, QtoDataSet& data, std::string& display_type, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_OPTIONS V0.17 ";
    if (qto_sizes_bad(sizes, pos, status)) return;
    // The interfaces offer OPTIONS before any data exist: there is then
    // nothing to show, which is said as the menus say it for an item that
    // needs data, and the caller's menu goes on.
    if (!data.defined || data.xnumdat < 1 || data.ynumdat < 1) {
        bool window = false;
        gs_inq_window(window, status);
        gs_warn(window, "WARNING: No data exists at the moment, you must \"INPUT DATA\" or \"CREATE DATA\"",
                {"DATA NEEDED, BUT NONE IS DEFINED"}, status);
        return;
    }
    if (qto_region_bad(sizes, data.roi(), pos, status)) return;
    bool colour_bar = false, bar_option = false;
    gs_inq_lut(colour_bar, bar_option, status);
    if (status != STATUS_GOOD) return;
    display_type = "image";

    OptionsMenu m{
        sizes, data, display_type, colour_bar, bar_option, {}, qto_view_of(sizes.xmaxdat, sizes.ymaxdat, data)};
    std::copy(options_rows.begin(), options_rows.end(), m.rows.begin());
    m.rows.back() = lut_row(colour_bar, true);
    // The menu is drawn without title lines.
    QtoMenu menu = qto_view_menu("", m.rows, {0, 3, 30, 12});
    menu.first = QtoRedraw::menu;
    menu.draw_view = draw_options_image;
    qto_view_run(menu, m.view, &m, display_type, status);
}
