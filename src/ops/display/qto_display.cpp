// The DISPLAY MENU (qto_display), its wait menu under a drawing
// (qto_continue) and its help text (qto_displayhelp). Keeps no state: what
// is on the screen goes back to the caller in DISPLAY_TYPE.
#include "ops/display/qto_display.hpp"

#include "menu/qto_calling.hpp"
#include "ops/display/qto_3dsurface.hpp"
#include "ops/display/qto_extract.hpp"
#include "ops/display/qto_print.hpp"
#include "ops/display/qto_readout.hpp"
#include "ops/display/qto_statistics.hpp"
#include "ops/display/qto_viewmenu.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The size is fixed at 60: a longer list fails to compile, and a shorter one is padded with empty
// lines.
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

// std::all_of is evaluated at compile time here, so a line over 55 characters stops the build.
static_assert(std::all_of(DISPLAY_HELP.begin(), DISPLAY_HELP.end(),
                          [](std::string_view line) { return line.size() <= 55; }),
              "the display help is shown 55 characters wide");

// PRINT of the display menu and of its wait menu: the graphics named by
// DISPLAY_TYPE drawn again from VIEW (without mask marks) into a
// PostScript file, closed at once.
void print_graphics(std::string_view display_type, const QtoView& view, std::int32_t& status)
{
    // The mask is cleared on a copy, so the caller's view keeps its mask.
    QtoView unmasked = view;
    unmasked.mask = nullptr;
    unmasked.mask_on = false;
    qto_print(true, display_type, unmasked, status);
}

// SLICE, ARC SLICE and PROJECTION: a 1-D extraction of the region into the
// memory.
using Extraction = void (*)(const QtoSizes&, const QtoDataSet&, bool, QtoDataSet&, std::int32_t&);

// The two sizes are packed into the QtoSizes that the extraction functions take.
void extract(Extraction op, int xmaxdat, int ymaxdat, const QtoDataSet& d, bool variances_exist, QtoDataSet& m,
             std::int32_t& status)
{
    op({xmaxdat, ymaxdat}, d, variances_exist, m, status);
}

// Row YSTRELM of the region as a graph against the X axis, with the title,
// the X label and the intensity label.
void draw_first_row(int xmaxdat, const QtoDataSet& d, std::int32_t& status)
{
    const float* data = d.data;
    // The arrays are column-major and 1-based, so row YSTRELM starts (YSTRELM - 1) * XMAXDAT
    // values in.
    const float* row = data + static_cast<std::ptrdiff_t>(d.ystrelm - 1) * xmaxdat;
    // The intensity label is passed where a graph's Y label goes.
    gs_xysgraph(xmaxdat, d.xstrelm, d.xendelm, d.xaxis, row, d.title, d.xlabel, d.zlabel,
                status);
}

} // namespace

void qto_displayhelp(bool gui, std::int32_t& status)
{
    // A bad incoming status shows nothing.
    if (status != STATUS_GOOD) return;
    std::array<std::string, DISPLAY_HELP.size()> lines;
    // The help is held as string_views, and gs_show_help is given copies as strings.
    std::copy(DISPLAY_HELP.begin(), DISPLAY_HELP.end(), lines.begin());
    gs_show_help(gui, lines, status);
}

namespace {

// What the rows of the wait menu under a drawing work on.
struct WaitMenu {
    std::string_view display_type;
    // A reference, so the view passed to qto_continue must stay alive for the whole menu run;
    // qto_continue keeps it across its run.
    const QtoView& view;
};

void wait_print(QtoCall& c)
{
    const WaitMenu& w = c.state<WaitMenu>();
    print_graphics(w.display_type, w.view, c.status);
}

// The drawing above stays: the menu redraws only itself, and a click off
// the buttons is ignored.
void keep_drawing(QtoCall&) {}

// EXIT does not redraw; "?" and PRINT redraw only the menu, so the drawing under it stays.
constexpr QtoMenuRow wait_rows[] = {
    {"EXIT", "EXIT: Exit from current display and continue", NEED_NOTHING, QtoRedraw::none, qto_menu_exit},
    {"?", "?: Display list of commands with short description", NEED_NOTHING, QtoRedraw::menu, qto_menu_list},
    {"PRINT", "PRINT: Output current graphics to PostScript file", NEED_NOTHING, QtoRedraw::menu, wait_print},
};
const QtoMenuEntry display_wait_entry{"DISPLAY WAIT", wait_rows};

// What the rows of the DISPLAY MENU work on.
struct DisplayMenu {
    int xmaxdat, ymaxdat;
    const QtoDataSet& d;
    bool variances_exist;
    const float* variances;
    QtoDataSet& memory;
    // A reference to the caller's string, so the type set by a row reaches the caller after the
    // menu ends.
    std::string& display_type;
    // The view is built once from D when the menu starts and is shared by every row.
    QtoView view;
};

DisplayMenu& display_menu(QtoCall& c)
{
    return c.state<DisplayMenu>();
}

void arc_slice(QtoCall& c)
{
    DisplayMenu& m = display_menu(c);
    extract(qto_arcslice, m.xmaxdat, m.ymaxdat, m.d, m.variances_exist, m.memory, c.status);
}

void projection_row(QtoCall& c)
{
    DisplayMenu& m = display_menu(c);
    extract(qto_projection, m.xmaxdat, m.ymaxdat, m.d, m.variances_exist, m.memory, c.status);
}

void slice(QtoCall& c)
{
    DisplayMenu& m = display_menu(c);
    extract(qto_slice, m.xmaxdat, m.ymaxdat, m.d, m.variances_exist, m.memory, c.status);
}

void statistics(QtoCall& c)
{
    const DisplayMenu& m = display_menu(c);
    qto_gstatistics({m.xmaxdat, m.ymaxdat}, m.d, c.status);
}

void contour_plot(QtoCall& c)
{
    DisplayMenu& m = display_menu(c);
    const QtoView& v = m.view;
    // With fewer than three rows (end minus start below 2), the first row is drawn as a graph
    // instead.
    if (v.yendelm - v.ystrelm < 2) {
        draw_first_row(m.xmaxdat, m.d, c.status);
        m.display_type = "x/y graph";
    } else {
        gs_2dcontour(m.xmaxdat, m.ymaxdat, v.data, v.xaxis, v.yaxis, v.xstrelm, v.ystrelm, v.xendelm, v.yendelm,
                     v.title, v.xlabel, v.ylabel, v.zlabel, c.status);
        m.display_type = "contour";
    }
    // Either drawing waits in the wait menu, which is given the type just set, so its PRINT
    // reprints what is on the screen.
    qto_continue(m.display_type, v, c.status);
}

void distance(QtoCall& c)
{
    const DisplayMenu& m = display_menu(c);
    qto_distance({m.xmaxdat, m.ymaxdat}, m.d, c.status);
}

void numbers(QtoCall& c)
{
    const DisplayMenu& m = display_menu(c);
    qto_numbers({m.xmaxdat, m.ymaxdat}, m.d, c.status);
}

void pixel_xy(QtoCall& c)
{
    const DisplayMenu& m = display_menu(c);
    qto_pixelxy({m.xmaxdat, m.ymaxdat}, m.d, c.status);
}

void saturated(QtoCall& c)
{
    const QtoView& v = display_menu(c).view;
    // SATURATED reads the view's copy of the region and data, not the data set.
    qto_saturated(v.xmaxdat, v.ymaxdat, v.xstrelm, v.ystrelm, v.xendelm, v.yendelm, v.data, c.status);
}

void print_row(QtoCall& c)
{
    DisplayMenu& m = display_menu(c);
    print_graphics(m.display_type, m.view, c.status);
}

void surface_3d(QtoCall& c)
{
    DisplayMenu& m = display_menu(c);
    const QtoView& v = m.view;
    if (v.yendelm - v.ystrelm < 2)
        draw_first_row(m.xmaxdat, m.d, c.status);
    else
        qto_3dsurface(m.display_type, {m.xmaxdat, m.ymaxdat}, m.d, c.status); // the view is the data set
}

void lines_3d(QtoCall& c)
{
    DisplayMenu& m = display_menu(c);
    const QtoView& v = m.view;
    // Only a single row falls back to the graph; two rows are already drawn as 3-D lines.
    if (v.yendelm == v.ystrelm) {
        draw_first_row(m.xmaxdat, m.d, c.status);
        m.display_type = "x/y graph";
    } else {
        gs_3dlines(true, m.xmaxdat, m.ymaxdat, v.data, v.xaxis, v.yaxis, v.xstrelm, v.ystrelm, v.xendelm, v.yendelm,
                   v.title, v.xlabel, v.ylabel, v.zlabel, c.status);
        // No wait menu follows. The row redraws only the menu, so the plot stays until the next
        // drawing.
        m.display_type = "3-d lines";
    }
}

// BOTH rows bring the image back after they run; MENU rows leave their output on the screen.
constexpr QtoRedraw BOTH = QtoRedraw::both, MENU = QtoRedraw::menu, NONE = QtoRedraw::none;

// A row after which the picture stays redraws the menu only.
constexpr QtoMenuRow display_rows[] = {
    {"EXIT", "EXIT: Exit from sub-menu", NEED_NOTHING, NONE, qto_menu_exit},
    {"ARC SLICE", "ARC SLICE: 1-D slice through a curved arc", NEED_NOTHING, BOTH, arc_slice},
    {"CONTOUR PLOT", "CONTOUR PLOT: Data displayed with contour lines", NEED_NOTHING, BOTH, contour_plot},
    {"DISTANCE", "DISTANCE: Measure distance between two points", NEED_NOTHING, BOTH, distance},
    {"?", "?: Display list of commands with short description", NEED_NOTHING, BOTH, qto_menu_list},
    {"NUMBERS", "NUMBERS: Print intensity values around a clicked coordinate", NEED_NOTHING, MENU, numbers},
    {"PIXEL (X/Y)", "PIXEL (X/Y): Details of cursor defined coordinate", NEED_NOTHING, MENU, pixel_xy},
    {"PROJECTION", "PROJECTION: Re-binning of a region onto an arbitrary line", NEED_NOTHING, BOTH, projection_row},
    {"HELP", "HELP: Text explaining menu choices", NEED_NOTHING, BOTH, qto_menu_help},
    {"SATURATED", "SATURATED: Number of pixels equal or above a threshold value", NEED_NOTHING, MENU, saturated},
    {"SLICE", "SLICE: 1-D slice of line between two cursor input points", NEED_NOTHING, BOTH, slice},
    {"STATISTICS", "STATISTICS: Integration statistics, average, sigma etc.", NEED_NOTHING, BOTH, statistics},
    {"PRINT", "PRINT: Output current graphics to PostScript file", NEED_NOTHING, MENU, print_row},
    {"3-D SURFACE", "3-D SURFACE: Data displayed as 3-D surface", NEED_NOTHING, BOTH, surface_3d},
    {"3-D LINES", "3-D LINES: Simple 3-d line plot of data", NEED_NOTHING, MENU, lines_3d},
};
const QtoMenuEntry display_menu_entry{"DISPLAY MENU", display_rows};

// The image is drawn again: the display type says so.
void draw_image(QtoCall& c)
{
    // The type is set before the image is redrawn, so a later PRINT prints the image and not the
    // last plot.
    display_menu(c).display_type = "image";
    qto_menu_draw_view(c);
}

} // namespace

void qto_continue(std::string_view display_type, const QtoView& view, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_CONTINUE V0.5 ")) return;
    QtoMenu menu = qto_view_menu("DISPLAY WAIT MENU", wait_rows, {0, 3, 17, 8});
    menu.input_type = 1;
    // The last two settings keep a click off the buttons and the view redraw from disturbing the
    // drawing.
    menu.escape_resets = false;
    menu.first = QtoRedraw::menu;
    menu.click = qto_menu_ignore_click;
    menu.draw_view = keep_drawing;
    WaitMenu w{display_type, view};
    // The run gets a local copy, so nothing it changes reaches the caller.
    std::string shown(display_type);
    // The wait menu is given an empty view to draw, and keep_drawing leaves the screen as it is.
    const QtoView none{};
    qto_view_run(menu, none, &w, shown, status);
}

void qto_display(int xmaxdat, int ymaxdat, const QtoDataSet& current, bool variances_exist, QtoDataSet& memory,
                 std::string& display_type, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_DISPLAY V0.20 ";
    const QtoDataSet& d = current;
    if (qto_region_bad(xmaxdat, ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, pos, status)) return;
    // The type is reset only after the region check passes.
    display_type = "image";

    QtoMenu menu = qto_view_menu("DISPLAY MENU", display_rows, {0, 4, 12, 12});
    menu.help = qto_displayhelp;
    menu.first = QtoRedraw::menu;
    menu.draw_view = draw_image;
    // The rows reach M through the state pointer, so M must outlive the run, which it does as a
    // local of this call.
    DisplayMenu m{xmaxdat, ymaxdat, d, variances_exist,
                  variances_exist ? d.variances : nullptr, memory, display_type,
                  qto_view_of(xmaxdat, ymaxdat, d)};
    qto_view_run(menu, m.view, &m, display_type, status);
}
