// The display commands of the keyboard interface: IMAGE, PLOT DATA and
// CONTOUR PLOT draw the region of interest of the current data; PRINT
// GRAPHICS draws the kind of graphics on screen again into a PostScript
// file, which stays open until END GRAPHICS FILE; the colour table, page
// position, fonts, colours and image options are asked in the terminal.
#include "frame/qto.hpp"
#include "frame/keyboard/qto_displaycommands.hpp"

#include "gs/gs.hpp"
#include "ops/display/qto_3dsurface.hpp"
#include "ops/display/qto_image.hpp"
#include "ops/display/qto_print.hpp"
#include "ops/display/qto_readout.hpp"
#include "ops/display/qto_scaling.hpp"
#include "io/io.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The region of interest drawn as an image (or a graph for one row or column).
void plot_roi(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    gs_plot(c.xmaxdat, c.ymaxdat, c.data(), d.xaxis, d.yaxis, d.xstrelm, d.ystrelm,
            d.xendelm, d.yendelm, d.title, d.xlabel, d.ylabel, d.zlabel, c.status);
}

// Said in the window when a graphical operation started from the keyboard ends.
void control_returned(std::int32_t& status)
{
    const std::string line[] = {"CONTROL RETURNED TO TERMINAL WINDOW"};
    gs_fprompt(1, 1, line, status);
    gs_update(status);
}

// The first row of the region as an x/y graph.
void graph_row(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    gs_xysgraph(c.xmaxdat, d.xstrelm, d.xendelm, d.xaxis, c.data(), d.title, d.xlabel, d.zlabel,
                c.status);
}

} // namespace

// ---- Drawing the current data ---------------------------------------------------------

// IMAGE: the region of interest as an image with the movement menu, which
// moves and zooms the region.
void qto_key_image(QtoCall& c)
{
    qto_image(false, c.xmaxdat, c.ymaxdat, c.cur(), c.run.variances_exist, c.mem(),
              c.display_type, c.status);
    *c.display_command = "IMAGE";
}

void qto_key_plot_data(QtoCall& c)
{
    plot_roi(c);
    c.display_type = "image";
    gs_update(c.status);
    *c.display_command = "PLOT DATA";
}

// CONTOUR PLOT: contours of three rows or more; otherwise a region that
// starts at row 1 shows its first row as a graph.
void qto_key_contour_plot(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    if (d.yendelm - d.ystrelm >= 2) {
        gs_2dcontour(c.xmaxdat, c.ymaxdat, c.data(), d.xaxis, d.yaxis, d.xstrelm, d.ystrelm,
                     d.xendelm, d.yendelm, d.title, d.xlabel, d.ylabel, d.zlabel, c.status);
        c.display_type = "contour";
    } else if (d.ystrelm == 1) {
        graph_row(c);
        c.display_type = "x/y graph";
    }
    gs_update(c.status);
}

// 3-D SURFACE PLOT: three rows or more in the interactive 3-D viewer;
// otherwise a region that starts at row 1 shows its rows one after another
// in the x/y graph viewer.
void qto_key_3d_surface_plot(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    const bool surface = d.yendelm - d.ystrelm >= 2;
    if (surface)
        c.display_type = "3-d surface";
    else if (d.ystrelm == 1)
        c.display_type = "x/y graph";
    // Without the graphics system nothing can be drawn.
    if (!c.run.graphics) return;
    if (surface) {
        qto_3dsurface(c.display_type, {c.xmaxdat, c.ymaxdat}, d, c.status);
        control_returned(c.status);
    } else if (d.ystrelm == 1) {
        qto_xygraph(true, c.sizes(), d, c.status);
    }
    gs_update(c.status);
}

void qto_key_banner(QtoCall& c)
{
    qto_draw_banner(qto_key_visit(c).version, qto_key_visit(c).from_gui, c.status);
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    gs_inq_dddr(x1, y1, x2, y2, c.status);
    tg_datawindow(x1, y1, x2, y2, c.status);
    gs_inq_gpp(x1, y1, x2, y2, c.status);
    tg_viewport(x1, y1, x2, y2, c.status);
}

// ---- PostScript output ----------------------------------------------------------------

// PRINT GRAPHICS: the kind of graphics on screen drawn again into the
// PostScript file (asked for when none is open); the file stays open for
// further drawings until END GRAPHICS FILE. Without data only the banner
// can be drawn again (and the region, not yet set, is not read: one pixel
// stands for it).
void qto_key_print_graphics(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    const bool drawable = c.display_type == "banner" || d.defined;
    QtoView view = qto_view_of(c.xmaxdat, c.ymaxdat, d);
    if (!d.defined) view.xstrelm = view.ystrelm = view.xendelm = view.yendelm = 1;
    view.mask = c.mask;
    view.mask_on = c.mask_data != nullptr ? *c.mask_data : c.run.mask_exist;
    qto_print(c.gui, drawable ? std::string_view(c.display_type) : std::string_view(), view, c.status);
}

void qto_key_end_graphics_file(QtoCall& c) { gs_close_ps(c.status); }

void qto_key_postscript_options(QtoCall& c) { qto_postscript(c.status); }

// ---- Graphics styles ------------------------------------------------------------------

void qto_key_publication_quality(QtoCall& c) { gs_mset_publication(c.status); }

void qto_key_font(QtoCall& c) { gs_inp_font(c.status); }

void qto_key_set_colours(QtoCall& c) { gs_inp_acolours(c.status); }

void qto_key_page_position(QtoCall& c) { gs_inp_gpp(c.status); }

// COLOUR TABLE: one of the eleven tables and the number of levels, loaded
// at once and remembered under "COLOUR_TABLE".
void qto_key_colour_table(QtoCall& c)
{
    int first = 0, last = -1;
    tg_inq_imagerange(first, last, c.status);
    const int available = std::max(last - first + 1, 1);
    int choice = 2, levels = available;
    gs_inq_lutchoice(choice, levels, c.status);
    levels = std::clamp(levels, 1, available);
    std::array<std::string, GS_NUM_LUTS> items;
    for (int i = 1; i <= GS_NUM_LUTS; ++i) items[static_cast<std::size_t>(i - 1)] = std::string(gs_lut_name(i));
    const std::string help[GS_NUM_LUTS] = {
        "COLOUR WHEEL (magenta-red-yellow-green-cyan-blue)",
        "GEOGRAPHICAL (black-blue-green-grey-yellow-brown-magenta-white)",
        "GREY-SCALE (black-white)",
        "INVERSE GREY-SCALE (white-black)",
        "ORIGINAL: (black-magenta-red-yellow-green-cyan-blue-white)",
        "PSYCHOLOGIAL (\"cold\" colours = low intensity)",
        "REPEATING (as default, but goes black between every colour)",
        "TEMPERATURE (black-red-yellow-white)",
        "TRIAL: Experimental for developing new colour tables",
        "UPSIDE DOWN (white-magenta-brown-yellow-grey-green-blue-black)",
        "BLACK-PURPLE-WHITE: Black-Purple-Magenta-Red-Orange-Yellow-White"};
    const std::string error[] = {"Enter one of available colour table choices"};
    std::string name(gs_lut_name(std::clamp(choice, 1, GS_NUM_LUTS)));
    io_menu(true, "COLOUR SCHEME", GS_NUM_LUTS, help, 1, error, GS_NUM_LUTS, GS_NUM_LUTS, items.data(), name,
            c.status);
    if (c.status != STATUS_GOOD) return;
    for (int i = 1; i <= GS_NUM_LUTS; ++i)
        if (name == items[static_cast<std::size_t>(i - 1)]) choice = i;
    const std::string lhelp[] = {"Enter number of separate colour levels required in colour table"};
    const std::string lerror[] = {"Enter integer within defined range"};
    io_inpi(true, 1, available, true, "NUMBER OF LEVELS", 1, lhelp, 1, lerror, levels, c.status);
    gs_set_lutchoice(choice, levels, c.status);
    if (c.run.graphics) {
        gs_colours(c.status);
        gs_update(c.status);
    }
    if (c.status != STATUS_GOOD) return;
    const std::string_view stored = gs_lut_name(choice);
    int retstat = 0;
    io_set_keyvalue("COLOUR_TABLE", static_cast<int>(stored.size()), stored, retstat, c.status);
}

void qto_key_aspect_ratio(QtoCall& c) { qto_aspectratio(c.status); }

void qto_key_display_limits(QtoCall& c) { qto_displaylimits(c.status); }

// ---- Intensity scaling, colour table rotation, pixel read-out ----------------------------

void qto_key_zscale(QtoCall& c) { qto_zscale(c.status); }

void qto_key_rotate_lut(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    qto_rotatelut(c.sizes(), d, c.status);
    if (c.status == STATUS_ESCAPE) st_def_system(c.status);
    control_returned(c.status);
}

void qto_key_peep(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    qto_peep(c.sizes(), d, c.status);
    c.display_type = "image";
    control_returned(c.status);
}
