// The OPTIONS menu of the image display (qto_options), its GRID OPTIONS
// sub-menu (qto_gui_grid) and the graph page position from two clicks
// (qto_position). Keeps no state: the choices live in the graphics system
// (grid switches, colour bar, square pixels, page position, curve styles)
// and in the caller's title and labels.
#include "ops/display/qto_display.hpp"

#include "ops/display/qto_calling.hpp"
#include "ops/display/qto_inspect_internal.hpp"
#include "ops/display/qto_scaling.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"

#include <algorithm>
#include <array>

namespace {

// ---- Grid switches ----------------------------------------------------------------

struct GridSwitch {
    const char* name;
    const char* what; // the lines, for the help lines
};
constexpr std::array<GridSwitch, 4> GRID_SWITCHES = {{{"HORIZONTAL COARSE", "horizontal coarse grid lines"},
                                                      {"VERTICAL COARSE", "vertical coarse grid lines"},
                                                      {"HORIZONTAL FINE", "horizontal fine grid lines"},
                                                      {"VERTICAL FINE", "vertical fine grid lines"}}};

// The item of a switch: it names what choosing it does.
QtoMenuItem grid_item(int k, bool on)
{
    const GridSwitch& s = GRID_SWITCHES[static_cast<std::size_t>(k)];
    const std::string name = std::string(on ? "NO " : "") + s.name;
    return {name, name + (on ? ": Remove " : ": Add ") + s.what};
}

const std::string GRID_HELP[7] = {"The grid option allows the addition or removal of grid lines",
                                  "overlaid on the graphics. The \"coarse\" grid lines will appear",
                                  "where large ticks appear on the axes, and the \"fine\" grid lines",
                                  "will appear where the small tick marks appear on the axes. The",
                                  "style (colour, width, line type) of each of the grid line",
                                  "categories may be changed using the main keyboard menu",
                                  "\"SET GRID STYLE\" command."};

// ---- Options ----------------------------------------------------------------------

// The items of the OPTIONS menu, in the order of the table below.
enum OptionItem {
    EXIT = 1, LIST, COLOURS, CURVE_STYLES, GRID, POSITION, ROTATE_LUT, TITLE, X_LABEL, Y_LABEL, Z_LABEL, Z_SCALING,
    ASPECT_RATIO, LUT_SWITCH
};

// The colour-bar item: it names what choosing it does. The help line of
// DRAW LUT shown on entry differs by one word from the one it gets later.
QtoMenuItem lut_item(bool colour_bar, bool on_entry)
{
    if (colour_bar) return {"NO LUT", "NO LUT: Don't add the look-up table to the image display"};
    return {"DRAW LUT", on_entry ? "DRAW LUT: Add a look-up table to the image display"
                                 : "DRAW LUT: Add the look-up table to the image display"};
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

void qto_gui_grid(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, const float* xaxis, const float* yaxis,
                  const float* data, std::string_view title, std::string_view xlabel, std::string_view ylabel,
                  std::string_view zlabel, int xstrelm, int ystrelm, int xendelm, int yendelm, float x_pixel_size,
                  float y_pixel_size, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_GUI_GRID V0.7 ")) return;
    std::array<bool, 4> on{};
    gs_inq_grid(on[0], on[1], on[2], on[3], status);
    if (status != STATUS_GOOD) return;

    QtoSubMenu menu;
    menu.title = {"GRID OPTIONS"};
    menu.items = {{"EXIT", "EXIT: Exit from this sub-menu"},
                  {"?", "?: Display list of commands with short description"},
                  {"HELP", "HELP: Further help information on grid options"},
                  {"UPDATE", "UPDATE: Re-draw graphics with current grid requirements"}};
    for (int k = 0; k < 4; ++k) menu.items.push_back(grid_item(k, on[static_cast<std::size_t>(k)]));
    menu.fill_order = 1;
    menu.columns = 2;
    menu.title_width = 15;
    menu.item_width = 22;
    // The picture shows the switches as they stand.
    menu.before_view = [&](std::int32_t& st) { gs_set_grid(on[0], on[1], on[2], on[3], st); };
    const QtoView view = qto_view_of(xmaxdat, ymaxdat, xnumdat, ynumdat, xaxis, yaxis, data, title, xlabel, ylabel,
                                 zlabel, xstrelm, ystrelm, xendelm, yendelm, x_pixel_size, y_pixel_size);

    const auto action = [&](const QtoMenuChoice& choice, QtoSubMenu& m, QtoMenuFlags& f, std::int32_t& st) {
        if (choice.type != GS_CHOICE_ITEM) return false;
        if (choice.item >= 5) {
            const std::size_t k = static_cast<std::size_t>(choice.item - 5);
            on[k] = !on[k];
            m.items[k + 4] = grid_item(static_cast<int>(k), on[k]);
            f.update_image = false; // shown at UPDATE or at the next drawing
            return true;
        }
        if (choice.item == 3) {
            gs_message(7, 7, GRID_HELP, st);
            return true;
        }
        return choice.item == 4; // UPDATE redraws; EXIT and "?" as usual
    };
    qto_submenu(menu, view, false, action, status);
    gs_set_grid(on[0], on[1], on[2], on[3], status);
}

void qto_options(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, const float* xaxis, const float* yaxis,
                 const float* data, const float* variances, std::string& title, std::string& xlabel,
                 std::string& ylabel, std::string& zlabel, float x_pixel_size, float y_pixel_size,
                 bool variances_exist, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 std::string& display_type, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_OPTIONS V0.17 ";
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    bool colour_bar = false, bar_option = false;
    gs_inq_lut(colour_bar, bar_option, status);
    if (status != STATUS_GOOD) return;
    display_type = "image";

    QtoSubMenu menu;
    menu.items = {{"EXIT", "EXIT: Exit from sub-menu"},
                  {"?", "?: Display list of commands with short description"},
                  {"COLOURS", "COLOURS: Choice of false colour intensity tables"},
                  {"CURVE STYLES", "CURVE STYLES: Set display style for curves"},
                  {"GRID", "GRID: User choice of horizontal and vertical grid lines"},
                  {"POSITION", "POSITION: Graphical input of graph/image limits"},
                  {"ROTATE LUT", "ROTATE LUT: GUI rotation of false colour look-up table"},
                  {"TITLE", "TITLE: Change title of graphics"},
                  {"X-AXIS LABEL", "X-AXIS LABEL: Change X-axis label of graphics"},
                  {"Y-AXIS LABEL", "Y-AXIS LABEL: Change Y-axis label of graphics"},
                  {"Z-AXIS LABEL", "Z-AXIS LABEL: Change Z-axis label (intensity) of graphics"},
                  {"Z-SCALING", "Z-SCALING: Automatic or user control of intensity display range"},
                  {"ASPECT RATIO", "ASPECT RATIO: Control automatic correct aspect ratio (or not)"},
                  lut_item(colour_bar, true)};
    // The menu is drawn without title lines.
    menu.fill_order = 0;
    menu.columns = 3;
    menu.title_width = 30;
    menu.item_width = 12;
    menu.before_view = [&](std::int32_t&) { display_type = "image"; };

    QtoView view = qto_view_of(xmaxdat, ymaxdat, xnumdat, ynumdat, xaxis, yaxis, data, title, xlabel, ylabel, zlabel,
                           xstrelm, ystrelm, xendelm, yendelm, x_pixel_size, y_pixel_size);

    const auto action = [&](const QtoMenuChoice& choice, QtoSubMenu& m, QtoMenuFlags& f, std::int32_t& st) {
        if (choice.type != GS_CHOICE_ITEM) return false;
        switch (choice.item) {
        case COLOURS:
            qto_colours(xmaxdat, ymaxdat, xnumdat, ynumdat, xaxis, yaxis, data, variances, title, xlabel, ylabel,
                        zlabel, variances_exist, xstrelm, ystrelm, xendelm, yendelm, st);
            f.update_image = false;
            break;
        case CURVE_STYLES: gs_inp_curvestyles(true, st); break;
        case GRID:
            qto_gui_grid(xmaxdat, ymaxdat, xnumdat, ynumdat, xaxis, yaxis, data, title, xlabel, ylabel, zlabel,
                         xstrelm, ystrelm, xendelm, yendelm, x_pixel_size, y_pixel_size, st);
            break;
        case POSITION: qto_position(st); break;
        case ROTATE_LUT:
            qto_rotatelut(xmaxdat, ymaxdat, xnumdat, ynumdat, xaxis, yaxis, data, variances, title, xlabel, ylabel,
                          zlabel, variances_exist, xstrelm, ystrelm, xendelm, yendelm, st);
            f.update_image = false;
            break;
        case TITLE:
            ask_label("ENTER TITLE FOR IMAGE", "Enter new title", title, st);
            view.title = title;
            break;
        case X_LABEL:
            ask_label("ENTER TEXT FOR X-AXIS LABEL", "Enter new X-axis label", xlabel, st);
            view.xlabel = xlabel;
            break;
        case Y_LABEL:
            ask_label("ENTER TEXT FOR Y-AXIS LABEL", "Enter new Y-axis label", ylabel, st);
            view.ylabel = ylabel;
            break;
        case Z_LABEL:
            ask_label("ENTER TEXT FOR Z-AXIS LABEL", "Enter new Z-axis label", zlabel, st);
            view.zlabel = zlabel;
            break;
        case Z_SCALING:
            qto_gui_zscale(false, xmaxdat, ymaxdat, xnumdat, ynumdat, xaxis, yaxis, data, nullptr, title, xlabel,
                           ylabel, zlabel, xstrelm, ystrelm, xendelm, yendelm, x_pixel_size, y_pixel_size, false,
                           0.0f, 0.0f, st);
            f.update_image = false;
            break;
        case ASPECT_RATIO: {
            bool square = false;
            gs_inq_iaspect(square, st);
            bool answer = square;
            gs_inpl(false, false, true, true, "AUTOMATIC CORRECT ASPECT RATIO IMAGE DISPLAY", 4, QTO_ASPECT_HELP, 1,
                    QTO_ASPECT_ERROR, answer, st);
            if (st != STATUS_GOOD || answer == square) {
                f.update_image = false;
                break;
            }
            gs_set_iaspect(answer, st);
            break;
        }
        case LUT_SWITCH:
            gs_inq_lut(colour_bar, bar_option, st);
            colour_bar = !colour_bar;
            gs_set_lut(colour_bar, bar_option, st);
            m.items[LUT_SWITCH - 1] = lut_item(colour_bar, false);
            break;
        default: return false; // EXIT and "?"
        }
        return true;
    };
    qto_submenu(menu, view, false, action, status);
}
