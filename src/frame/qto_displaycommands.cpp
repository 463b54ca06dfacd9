// The display commands of the keyboard interface: IMAGE, PLOT DATA and
// CONTOUR PLOT draw the region of interest of the current data; PRINT
// GRAPHICS draws the kind of graphics on screen again into a PostScript
// file, which stays open until END GRAPHICS FILE; the colour table, page
// position, fonts, colours and image options are asked in the terminal.
// Also the banner page.
#include "frame/qto.hpp"
#include "frame/qto_displaycommands.hpp"

#include "gs/gs.hpp"
#include "ops/display/qto_readout.hpp"
#include "ops/display/qto_scaling.hpp"
#include "io/io.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

const float* axis(void* handle) { return static_cast<const float*>(handle); }

// The region of interest drawn as an image (or a graph for one row or column).
void plot_roi(QtoKeyContext& c)
{
    const QtoDataSet& d = c.cur();
    gs_plot(c.com.xmaxdat, c.com.ymaxdat, c.data(), axis(d.xaxis), axis(d.yaxis), d.xstrelm, d.ystrelm,
            d.xendelm, d.yendelm, d.title, d.xlabel, d.ylabel, d.zlabel, c.status);
}

// The first row of the region as an x/y graph.
void graph_row(QtoKeyContext& c)
{
    const QtoDataSet& d = c.cur();
    gs_xysgraph(c.com.xmaxdat, d.xstrelm, d.xendelm, axis(d.xaxis), c.data(), d.title, d.xlabel, d.zlabel,
                c.status);
}

} // namespace

void qto_redraw(std::string_view display_type, QtoKeyContext& c)
{
    const QtoDataSet& d = c.cur();
    if (display_type == "image") {
        plot_roi(c);
    } else if (display_type == "masked_image") {
        gs_mplot(c.run.mask_exist, c.com.xmaxdat, c.com.ymaxdat, c.data(), static_cast<const MaskByte*>(c.com.mask),
                 axis(d.xaxis), axis(d.yaxis), d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, d.title, d.xlabel,
                 d.ylabel, d.zlabel, c.status);
    } else if (display_type == "x/y graph") {
        graph_row(c);
    } else if (display_type == "contour") {
        gs_2dcontour(c.com.xmaxdat, c.com.ymaxdat, c.data(), axis(d.xaxis), axis(d.yaxis), d.xstrelm, d.ystrelm,
                     d.xendelm, d.yendelm, d.title, d.xlabel, d.ylabel, d.zlabel, c.status);
    } else if (display_type == "3-d surface") {
        gs_3dsurface(c.com.xmaxdat, c.com.ymaxdat, c.data(), axis(d.xaxis), axis(d.yaxis), d.xstrelm, d.ystrelm,
                     d.xendelm, d.yendelm, d.title, d.xlabel, d.ylabel, d.zlabel, c.status);
    } else if (display_type == "3-d lines") {
        gs_3dlines(true, c.com.xmaxdat, c.com.ymaxdat, c.data(), axis(d.xaxis), axis(d.yaxis), d.xstrelm, d.ystrelm,
                   d.xendelm, d.yendelm, d.title, d.xlabel, d.ylabel, d.zlabel, c.status);
    } else if (display_type == "banner") {
        qto_draw_banner("V*.**", true, c.status);
    } else {
        io_write("WARNING: Unknown type of graphics to output", c.status);
    }
}

// ---- Drawing the current data ---------------------------------------------------------

// IMAGE: the region of interest as an image (the pan-and-zoom menu of the
// graphical interface is not offered here).
void qto_key_image(QtoKeyContext& c)
{
    plot_roi(c);
    c.display_type = "image";
    gs_update(c.status);
    c.display_command = "IMAGE";
}

void qto_key_plot_data(QtoKeyContext& c)
{
    plot_roi(c);
    c.display_type = "image";
    gs_update(c.status);
    c.display_command = "PLOT DATA";
}

// CONTOUR PLOT: contours of three rows or more; otherwise a region that
// starts at row 1 shows its first row as a graph.
void qto_key_contour_plot(QtoKeyContext& c)
{
    const QtoDataSet& d = c.cur();
    if (d.yendelm - d.ystrelm >= 2) {
        gs_2dcontour(c.com.xmaxdat, c.com.ymaxdat, c.data(), axis(d.xaxis), axis(d.yaxis), d.xstrelm, d.ystrelm,
                     d.xendelm, d.yendelm, d.title, d.xlabel, d.ylabel, d.zlabel, c.status);
        c.display_type = "contour";
    } else if (d.ystrelm == 1) {
        graph_row(c);
        c.display_type = "x/y graph";
    }
    gs_update(c.status);
}

void qto_set_3dview(const QtoDataSet& d, int xmaxdat, int ymaxdat, const float* data, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_SET_3DVIEW V0.1 ")) return;
    const float* x = axis(d.xaxis);
    const float* y = axis(d.yaxis);
    const float xs = x[d.xstrelm - 1], xe = x[d.xendelm - 1], ys = y[d.ystrelm - 1], ye = y[d.yendelm - 1];
    const float half = std::max(std::fabs(xe - xs), std::fabs(ye - ys)) / 2.0f;
    const float s = half > 0.0f ? half : 1.0f;
    int xlimit = 0, limit = 0;
    gs_inq_pixellimits(xlimit, limit, status);
    const int width = d.xendelm - d.xstrelm + 1, height = d.yendelm - d.ystrelm + 1;
    // Blocks as the surface re-bins (a side keeps two cells at least).
    const int bin = (std::max(width, height) - 1) / std::max(limit, 1) + 1;
    const int block = std::max(1, std::min({bin, width / 2, height / 2}));
    int mode = 0;
    float zmin = 0.0f, zmax = 1.0f;
    gs_inq_imagescale(mode, zmin, zmax, status);
    gs_cal_zrange(xmaxdat, ymaxdat, data, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, block, mode,
                  zmin, zmax, status);
    bool log_z = false;
    tg_inq_logzscaling(log_z, status);
    const float span = log_z ? std::log10(std::max(zmax, 1.0f)) - std::log10(std::max(zmin, 0.1f)) : zmax - zmin;
    const float zf = span > 0.0f ? s / span : 1.0f;
    gs_set_3dview(static_cast<int>(std::lround(-(xs + xe) / 2.0f)), static_cast<int>(std::lround(-(ys + ye) / 2.0f)),
                  0, 0.5236f, 1.047197f, 30.0f * s, -s, -s, s, s, zf, status);
}

// 3-D SURFACE PLOT: three rows or more as a surface seen from 30 degrees
// round and 60 degrees up; otherwise a region that starts at row 1 shows
// its first row as a graph.
void qto_key_3d_surface_plot(QtoKeyContext& c)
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
        qto_set_3dview(d, c.com.xmaxdat, c.com.ymaxdat, c.data(), c.status);
        qto_redraw("3-d surface", c);
    } else if (d.ystrelm == 1) {
        graph_row(c);
    }
    gs_update(c.status);
}

void qto_key_banner(QtoKeyContext& c)
{
    qto_draw_banner(c.version, c.gui, c.status);
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    gs_inq_dddr(x1, y1, x2, y2, c.status);
    tg_datawindow(x1, y1, x2, y2, c.status);
    gs_inq_gpp(x1, y1, x2, y2, c.status);
    tg_viewport(x1, y1, x2, y2, c.status);
}

// ---- PostScript output ----------------------------------------------------------------

// PRINT GRAPHICS: the kind of graphics on screen drawn again into the
// PostScript file (asked for when none is open); the file stays open.
void qto_key_print_graphics(QtoKeyContext& c)
{
    bool open = false;
    gs_on_print(false, open, c.status);
    if (!open || c.status != STATUS_GOOD) return;
    const bool drawable = c.display_type == "banner" || c.cur().defined;
    if (drawable) qto_redraw(c.display_type, c);
    else io_write("WARNING: Unknown type of graphics to output", c.status);
    std::int32_t own = STATUS_GOOD;
    gs_off_print(own);
    if (c.status == STATUS_GOOD) c.status = own;
}

void qto_key_end_graphics_file(QtoKeyContext& c) { gs_close_ps(c.status); }

// POSTSCRIPT OPTIONS: colour and black-and-white output in turn.
void qto_key_postscript_options(QtoKeyContext& c)
{
    bool colour = true;
    int option2 = 0, option3 = 0;
    gs_inq_postscript(colour, option2, option3, c.status);
    colour = !colour;
    gs_set_postscript(colour, option2, option3, c.status);
    if (c.status != STATUS_GOOD) return;
    io_write(colour ? "INFO: PostScript output will be in colour"
                    : "INFO: PostScript output will be in black and white",
             c.status);
}

// ---- Graphics styles ------------------------------------------------------------------

void qto_key_publication_quality(QtoKeyContext& c) { gs_mset_publication(c.status); }

void qto_key_font(QtoKeyContext& c) { gs_inp_font(c.status); }

void qto_key_set_colours(QtoKeyContext& c) { gs_inp_acolours(c.status); }

void qto_key_page_position(QtoKeyContext& c) { gs_inp_gpp(c.status); }

// COLOUR TABLE: one of the eleven tables and the number of levels, loaded
// at once and remembered under "COLOUR_TABLE".
void qto_key_colour_table(QtoKeyContext& c)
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

void qto_key_aspect_ratio(QtoKeyContext& c) { qto_aspectratio(c.status); }

void qto_key_display_limits(QtoKeyContext& c) { qto_displaylimits(c.status); }

// ---- Intensity scaling, colour table rotation, pixel read-out ----------------------------

void qto_key_zscale(QtoKeyContext& c) { qto_zscale(c.status); }

namespace {

// Said in the window when a graphical operation started from the keyboard ends.
void control_returned(std::int32_t& status)
{
    const std::string line[] = {"CONTROL RETURNED TO TERMINAL WINDOW"};
    gs_fprompt(1, 1, line, status);
    gs_update(status);
}

} // namespace

void qto_key_rotate_lut(QtoKeyContext& c)
{
    const QtoDataSet& d = c.cur();
    qto_rotatelut(c.com.xmaxdat, c.com.ymaxdat, d.xnumdat, d.ynumdat, axis(d.xaxis), axis(d.yaxis), c.data(),
                  c.variances(), d.title, d.xlabel, d.ylabel, d.zlabel, c.run.variances_exist, d.xstrelm, d.ystrelm,
                  d.xendelm, d.yendelm, c.status);
    if (c.status == STATUS_ESCAPE) st_def_system(c.status);
    control_returned(c.status);
}

void qto_key_peep(QtoKeyContext& c)
{
    const QtoDataSet& d = c.cur();
    qto_peep(c.com.xmaxdat, c.com.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, axis(d.xaxis), axis(d.yaxis),
             c.data(), c.variances(), d.title, d.xlabel, d.ylabel, d.zlabel, c.run.variances_exist, d.x_pixel_size,
             d.y_pixel_size, c.status);
    c.display_type = "image";
    control_returned(c.status);
}

// ---- The banner page --------------------------------------------------------------------

void qto_draw_banner(std::string_view title, bool gui, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_DRAW_BANNER V0.3 ")) return;
    tg_datawindow(0.0f, 0.0f, 1.0f, 1.0f, status);
    tg_viewport(0.0f, 0.0f, 1.0f, 1.0f, status);
    int format = 0;
    gs_inq_windowformat(format, status);
    const bool landscape = gs_landscape_format(format);
    const float w = landscape ? 1.0f : 0.7071f, h = landscape ? 0.7071f : 1.0f;
    const float sx = landscape ? 0.37f : 0.25f, sy = landscape ? 0.15f : 0.25f;
    gs_set_dddr(0.0f, 0.0f, w, h, status);
    gs_set_dgpp(0.0f, 0.0f, w, h, status);
    const float u = std::min(w, h) / 50.0f;
    const float t = 0.6f * h - u;
    const float a = landscape ? 3.0f * u : 2.0f * u, b = landscape ? 1.3f * u : 2.0f * u;
    const float s = (t - 3.0f * u) / (landscape ? 8.0f : 12.0f);

    gs_fillstyle(1, GS_WHITE, status);
    gs_rectangle(0.0f, 0.0f, w, h, false, true, status);
    gs_fillstyle(1, GS_ORANGE, status);
    gs_rectangle(u, 0.6f * h, w - u, h - u, false, true, status);
    gs_linestyle(1, 1.0f, GS_BLUE, status);
    for (int k = 1; k <= 3; ++k) {
        const float in = static_cast<float>(k) * u;
        gs_rectangle(u + in, 0.6f * h + in, w - u - in, h - u - in, true, false, status);
    }
    gs_set_char_scaling(sx, sy, status);
    float x = 0.065f;
    const float y = 0.6f * h + 4.0f * u + 0.1f * sy;
    const char* letters[] = {"q", "a", "l", "t", "o"};
    for (int i = 0; i < 5; ++i) {
        gs_fillstyle(1, i % 2 == 0 ? GS_BLUE : GS_MAGENTA, status);
        gs_draw_character(letters[i], x, y, status);
    }
    gs_fillstyle(1, GS_YELLOW, status);
    gs_triangle(u, t, w - u, t, w / 2.0f, u, false, true, status);
    gs_linestyle(1, 1.0f, GS_GREY, status);
    gs_triangle(u + a, t - u, w - u - a, t - u, w / 2.0f, u + b, true, false, status);

    int dform = 0, dmenu = 0;
    float width = 0.0f;
    gs_inq_doc_control(dform, dmenu, width, status);
    const float factor = width <= 0.083f ? 0.65f : (width <= 0.1f ? 0.55f : 0.45f);
    gs_textstyle(1, GS_BLACK, s * factor, 1.0f, 1.0f, 2, 2, 4, 0.0f, 1.0f, status);
    tg_text(w / 2.0f, t - 2.0f * u - s, "X-ray image reduction and analysis", status);
    if (slen(title) > 0) tg_text(w / 2.0f, t - 2.0f * u - 6.0f * s, io_used(title), status);
    if (!gui) gs_update(status);
}
