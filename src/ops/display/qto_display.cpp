// The DISPLAY MENU (qto_display), its wait menu under a drawing
// (qto_continue) and its help text (qto_displayhelp). Keeps no state: what
// is on the screen goes back to the caller in DISPLAY_TYPE.
#include "ops/display/qto_display.hpp"

#include "ops/display/qto_3dsurface.hpp"
#include "ops/display/qto_calling.hpp"
#include "ops/display/qto_readout.hpp"
#include "ops/display/qto_extract.hpp"
#include "ops/display/qto_print.hpp"
#include "ops/display/qto_statistics.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 60> DISPLAY_HELP = {
    "-------------------------------------------------------",
    "       Welcome to the DISPLAY graphical menu",
    "-------------------------------------------------------",
    "",
    "The commands of this menu display the data of the",
    "region of interest in different forms, output pixel",
    "values and measure distances.",
    "",
    "ARC SLICE: A 1-D slice through a curved arc. Enter the",
    "starting coordinate, the end coordinate and then a",
    "coordinate on the arc. The slice goes to the memory.",
    "",
    "CONTOUR PLOT: The data displayed with contour lines.",
    "There is no control of the number of lines or of the",
    "contour levels. A region of one or two rows is drawn",
    "as a graph of its first row.",
    "",
    "DISTANCE: Measure the distance between two points.",
    "",
    "NUMBERS: Click on a pixel: the intensity values around",
    "it are output to the terminal window, centred on the",
    "clicked pixel.",
    "",
    "PIXEL (X/Y): Details of cursor defined coordinates:",
    "position, pixel, value and the local averages.",
    "",
    "PROJECTION: Re-binning of a region onto an arbitrary",
    "line. The projection goes to the memory.",
    "",
    "SATURATED: The number of pixels equal to or above a",
    "threshold value.",
    "",
    "SLICE: A 1-D slice of the line between two cursor",
    "input points. The slice goes to the memory.",
    "",
    "STATISTICS: Integration statistics of the region:",
    "total, average, sigma etc.",
    "",
    "PRINT: Output the current graphics to a PostScript",
    "file.",
    "",
    "3-D SURFACE: The data displayed as a 3-D surface. The",
    "viewing angle and the style of the surface are",
    "controlled by sub-menus.",
    "",
    "3-D LINES: A simple 3-D line plot of the data, one",
    "line per row, hidden lines removed.",
    "",
    "A click on the image away from the buttons shows the",
    "pixel and its value; a click on the colour bar opens",
    "the intensity scaling. \"?\" lists the commands, EXIT",
    "returns to the menu from which DISPLAY was chosen.",
    "",
    "A contour plot waits in the DISPLAY WAIT MENU, whose",
    "PRINT outputs it; EXIT there brings the image back.",
    "A 3-D line plot stays until the next drawing.",
    "",
    "-------------------------------------------------------",
    "                  END OF HELP TEXT",
    "-------------------------------------------------------"};

static_assert(std::all_of(DISPLAY_HELP.begin(), DISPLAY_HELP.end(),
                          [](std::string_view line) { return line.size() <= 55; }),
              "the display help is shown 55 characters wide");

// The items of the DISPLAY MENU, in the order of the table below.
enum DisplayItem {
    EXIT = 1, ARC_SLICE, CONTOUR_PLOT, DISTANCE, LIST, NUMBERS, PIXEL_XY, PROJECTION, HELP, SATURATED, SLICE,
    STATISTICS, PRINT, SURFACE_3D, LINES_3D
};

// PRINT of the display menu and of its wait menu: the graphics named by
// DISPLAY_TYPE drawn again into a PostScript file, closed at once.
void print_graphics(std::string_view display_type, int xmaxdat, int ymaxdat, const float* xaxis, const float* yaxis,
                    const float* data, const float* variances, std::string_view title, std::string_view xlabel,
                    std::string_view ylabel, std::string_view zlabel, bool variances_exist, int xstrelm, int ystrelm,
                    int xendelm, int yendelm, std::int32_t& status)
{
    qto_print(true, display_type, false, xmaxdat, ymaxdat, xaxis, yaxis, data, variances, nullptr, title, xlabel,
              ylabel, zlabel, variances_exist, xstrelm, ystrelm, xendelm, yendelm, status);
}

// SLICE, ARC SLICE and PROJECTION: a 1-D extraction of the region into the
// memory.
using Extraction = void (*)(int, int, int, int, int, int, int, int, const float*, const float*, const float*,
                            const float*, std::string_view, std::string_view, std::string_view, std::string_view,
                            bool, float, float, int&, int&, float*, float*, float*, float*, int&, int&, int&, int&,
                            std::string&, std::string&, std::string&, std::string&, bool&, float&, float&,
                            std::int32_t&);

void extract(Extraction op, int xmaxdat, int ymaxdat, const QtoDataSet& d, const float* variances,
             bool variances_exist, QtoDataSet& m, std::int32_t& status)
{
    op(xmaxdat, ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, d.xnumdat, d.ynumdat,
       static_cast<const float*>(d.xaxis), static_cast<const float*>(d.yaxis), static_cast<const float*>(d.data),
       variances, d.title, d.xlabel, d.ylabel, d.zlabel, variances_exist, d.x_pixel_size, d.y_pixel_size, m.xnumdat,
       m.ynumdat, static_cast<float*>(m.xaxis), static_cast<float*>(m.yaxis), static_cast<float*>(m.data),
       static_cast<float*>(m.variances), m.xstrelm, m.ystrelm, m.xendelm, m.yendelm, m.title, m.xlabel, m.ylabel,
       m.zlabel, m.defined, m.x_pixel_size, m.y_pixel_size, status);
}

void projection(int xmaxdat, int ymaxdat, const QtoDataSet& d, const float* variances, bool variances_exist,
                QtoDataSet& m, std::int32_t& status)
{
    qto_projection(xmaxdat, ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, static_cast<const float*>(d.xaxis),
                   static_cast<const float*>(d.yaxis), static_cast<const float*>(d.data), variances, d.title,
                   d.xlabel, d.ylabel, d.zlabel, variances_exist, d.x_pixel_size, d.y_pixel_size, m.xnumdat,
                   m.ynumdat, static_cast<float*>(m.xaxis), static_cast<float*>(m.yaxis),
                   static_cast<float*>(m.data), static_cast<float*>(m.variances), m.xstrelm, m.ystrelm, m.xendelm,
                   m.yendelm, m.title, m.xlabel, m.ylabel, m.zlabel, m.defined, m.x_pixel_size, m.y_pixel_size,
                   status);
}

// Row YSTRELM of the region as a graph against the X axis, with the title,
// the X label and the intensity label.
void draw_first_row(int xmaxdat, const QtoDataSet& d, std::int32_t& status)
{
    const float* data = static_cast<const float*>(d.data);
    const float* row = data + static_cast<std::ptrdiff_t>(d.ystrelm - 1) * xmaxdat;
    gs_xysgraph(xmaxdat, d.xstrelm, d.xendelm, static_cast<const float*>(d.xaxis), row, d.title, d.xlabel, d.zlabel,
                status);
}

} // namespace

void qto_displayhelp(bool gui, std::int32_t& status)
{
    if (status != STATUS_GOOD) return;
    std::array<std::string, DISPLAY_HELP.size()> lines;
    std::copy(DISPLAY_HELP.begin(), DISPLAY_HELP.end(), lines.begin());
    gs_show_help(gui, lines, status);
}

void qto_continue(std::string_view display_type, int xmaxdat, int ymaxdat, const float* xaxis, const float* yaxis,
                  const float* data, const float* variances, std::string_view title, std::string_view xlabel,
                  std::string_view ylabel, std::string_view zlabel, bool variances_exist, int xstrelm, int ystrelm,
                  int xendelm, int yendelm, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_CONTINUE V0.5 ")) return;
    QtoSubMenu menu;
    menu.title = {"DISPLAY WAIT MENU"};
    menu.items = {{"EXIT", "EXIT: Exit from current display and continue"},
                  {"?", "?: Display list of commands with short description"},
                  {"PRINT", "PRINT: Output current graphics to PostScript file"}};
    menu.fill_order = 0;
    menu.columns = 3;
    menu.title_width = 17;
    menu.item_width = 8;
    menu.input_type = 1;
    menu.escape_continues = false;

    // The drawing above stays: the menu redraws only itself.
    const QtoView view;
    const auto action = [&](const QtoMenuChoice& choice, QtoSubMenu& m, QtoMenuFlags& f, std::int32_t& st) {
        f.update_image = false;
        if (choice.type == GS_CHOICE_REDRAW) return true;
        f.update_menu = false;
        // A click off the buttons is ignored; EXIT ends the menu.
        if (choice.type != GS_CHOICE_ITEM) return true;
        if (choice.item == 1) return false;
        if (choice.item == 2) {
            std::vector<std::string> help;
            for (const QtoMenuItem& item : m.items) help.push_back(item.help);
            gs_message(static_cast<int>(help.size()), static_cast<int>(help.size()), help.data(), st);
        } else {
            print_graphics(display_type, xmaxdat, ymaxdat, xaxis, yaxis, data, variances, title, xlabel, ylabel,
                           zlabel, variances_exist, xstrelm, ystrelm, xendelm, yendelm, st);
        }
        f.update_menu = true;
        return true;
    };
    qto_submenu(menu, view, false, action, status);
}

void qto_display(int xmaxdat, int ymaxdat, const QtoDataSet& current, bool variances_exist, QtoDataSet& memory,
                 std::string& display_type, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_DISPLAY V0.20 ";
    const QtoDataSet& d = current;
    if (qto_region_bad(xmaxdat, ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, pos, status)) return;
    display_type = "image";

    QtoSubMenu menu;
    menu.title = {"DISPLAY MENU"};
    menu.items = {{"EXIT", "EXIT: Exit from sub-menu"},
                  {"ARC SLICE", "ARC SLICE: 1-D slice through a curved arc"},
                  {"CONTOUR PLOT", "CONTOUR PLOT: Data displayed with contour lines"},
                  {"DISTANCE", "DISTANCE: Measure distance between two points"},
                  {"?", "?: Display list of commands with short description"},
                  {"NUMBERS", "NUMBERS: Print intensity values around a clicked coordinate"},
                  {"PIXEL (X/Y)", "PIXEL (X/Y): Details of cursor defined coordinate"},
                  {"PROJECTION", "PROJECTION: Re-binning of a region onto an arbitrary line"},
                  {"HELP", "HELP: Text explaining menu choices"},
                  {"SATURATED", "SATURATED: Number of pixels equal or above a threshold value"},
                  {"SLICE", "SLICE: 1-D slice of line between two cursor input points"},
                  {"STATISTICS", "STATISTICS: Integration statistics, average, sigma etc."},
                  {"PRINT", "PRINT: Output current graphics to PostScript file"},
                  {"3-D SURFACE", "3-D SURFACE: Data displayed as 3-D surface"},
                  {"3-D LINES", "3-D LINES: Simple 3-d line plot of data"}};
    menu.fill_order = 0;
    menu.columns = 4;
    menu.title_width = 12;
    menu.item_width = 12;
    menu.before_view = [&](std::int32_t&) { display_type = "image"; };

    const QtoView view = qto_view_of(xmaxdat, ymaxdat, d.xnumdat, d.ynumdat, static_cast<const float*>(d.xaxis),
                                     static_cast<const float*>(d.yaxis), static_cast<const float*>(d.data), d.title,
                                     d.xlabel, d.ylabel, d.zlabel, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
                                     d.x_pixel_size, d.y_pixel_size);
    const float* variances = variances_exist ? static_cast<const float*>(d.variances) : nullptr;

    const auto action = [&](const QtoMenuChoice& choice, QtoSubMenu&, QtoMenuFlags& f, std::int32_t& st) {
        if (choice.type != GS_CHOICE_ITEM) return false;
        const QtoView& v = view;
        switch (choice.item) {
        case ARC_SLICE: extract(qto_arcslice, xmaxdat, ymaxdat, d, variances, variances_exist, memory, st); break;
        case PROJECTION: projection(xmaxdat, ymaxdat, d, variances, variances_exist, memory, st); break;
        case SLICE: extract(qto_slice, xmaxdat, ymaxdat, d, variances, variances_exist, memory, st); break;
        case STATISTICS:
            qto_gstatistics(xmaxdat, ymaxdat, v.xstrelm, v.ystrelm, v.xendelm, v.yendelm, v.xaxis, v.yaxis, v.data,
                            v.title, v.xlabel, v.ylabel, v.zlabel, st);
            break;
        case CONTOUR_PLOT:
            if (v.yendelm - v.ystrelm < 2) {
                draw_first_row(xmaxdat, d, st);
                display_type = "x/y graph";
            } else {
                gs_2dcontour(xmaxdat, ymaxdat, v.data, v.xaxis, v.yaxis, v.xstrelm, v.ystrelm, v.xendelm, v.yendelm,
                             v.title, v.xlabel, v.ylabel, v.zlabel, st);
                display_type = "contour";
            }
            qto_continue(display_type, xmaxdat, ymaxdat, v.xaxis, v.yaxis, v.data, variances, v.title, v.xlabel,
                         v.ylabel, v.zlabel, variances_exist, v.xstrelm, v.ystrelm, v.xendelm, v.yendelm, st);
            break;
        case DISTANCE:
            qto_distance(xmaxdat, ymaxdat, v.xstrelm, v.ystrelm, v.xendelm, v.yendelm, v.xnumdat, v.ynumdat, v.xaxis,
                         v.yaxis, v.data, v.title, v.xlabel, v.ylabel, v.zlabel, v.x_pixel_size, v.y_pixel_size, st);
            break;
        case NUMBERS:
            qto_numbers(xmaxdat, ymaxdat, v.xstrelm, v.ystrelm, v.xendelm, v.yendelm, v.xaxis, v.yaxis, v.data,
                        v.title, v.xlabel, v.ylabel, v.zlabel, st);
            f.update_image = false;
            break;
        case PIXEL_XY:
            qto_pixelxy(xmaxdat, ymaxdat, v.xstrelm, v.ystrelm, v.xendelm, v.yendelm, v.xaxis, v.yaxis, v.data,
                        variances, v.title, v.xlabel, v.ylabel, v.zlabel, variances_exist, v.x_pixel_size,
                        v.y_pixel_size, st);
            f.update_image = false;
            break;
        case HELP: qto_displayhelp(true, st); break;
        case SATURATED:
            qto_saturated(xmaxdat, ymaxdat, v.xstrelm, v.ystrelm, v.xendelm, v.yendelm, v.data, st);
            f.update_image = false;
            break;
        case PRINT:
            print_graphics(display_type, xmaxdat, ymaxdat, v.xaxis, v.yaxis, v.data, variances, v.title, v.xlabel,
                           v.ylabel, v.zlabel, variances_exist, v.xstrelm, v.ystrelm, v.xendelm, v.yendelm, st);
            f.update_image = false;
            break;
        case SURFACE_3D:
            if (v.yendelm - v.ystrelm < 2)
                draw_first_row(xmaxdat, d, st);
            else
                qto_3dsurface(display_type, xmaxdat, ymaxdat, v.data, v.xaxis, v.yaxis, v.xstrelm, v.ystrelm,
                              v.xendelm, v.yendelm, v.title, v.xlabel, v.ylabel, v.zlabel, st);
            break;
        case LINES_3D:
            if (v.yendelm == v.ystrelm) {
                draw_first_row(xmaxdat, d, st);
                display_type = "x/y graph";
            } else {
                gs_3dlines(true, xmaxdat, ymaxdat, v.data, v.xaxis, v.yaxis, v.xstrelm, v.ystrelm, v.xendelm,
                           v.yendelm, v.title, v.xlabel, v.ylabel, v.zlabel, st);
                display_type = "3-d lines";
            }
            f.update_image = false;
            break;
        default: return false; // EXIT and "?"
        }
        return true;
    };
    qto_submenu(menu, view, false, action, status);
}
