// Printing of the graphics: qto_print (the kind of graphics on the screen
// drawn again into a PostScript file), qto_postscript (colour or
// black-and-white PostScript) and qto_xygraph (the rows of a region as x/y
// graphs). Keeps no state: the PostScript file and the colour flag belong to
// the graphics system.
#include "ops/display/qto_print.hpp"

#include "menu/qto_calling.hpp"
#include "ops/display/qto_banner.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "tg/tg.hpp"

#include <string>

namespace {

enum class Kind { lines3d, surface3d, banner, image, masked_image, contour, xy_graph, unknown };

// The kind DISPLAY_TYPE names: the first known name that starts it.
Kind kind_of(std::string_view display_type)
{
    constexpr Kind kinds[] = {Kind::lines3d,      Kind::surface3d, Kind::banner,  Kind::image,
                              Kind::masked_image, Kind::contour,   Kind::xy_graph};
    static_assert(std::size(kinds) == std::size(QTO_DISPLAY_TYPES));
    for (std::size_t i = 0; i < std::size(kinds); ++i)
        if (display_type.starts_with(QTO_DISPLAY_TYPES[i])) return kinds[i];
    return Kind::unknown;
}

// The PostScript file's workstation of the graphics system.
constexpr int PS_WORKSTATION = 2;

// The rows as graphs; with NEW_PAGES (printing) each graph after the
// first starts a new page of the PostScript file.
void xygraph_rows(bool interactive, bool new_pages, const QtoView& v, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_XYGRAPH V0.3 ";
    if (st_bad(status, pos)) return;
    if (qto_region_bad(v.xmaxdat, v.ymaxdat, v.xstrelm, v.ystrelm, v.xendelm, v.yendelm, pos, status)) return;
    const int xmaxdat = v.xmaxdat;
    int xstrelm = v.xstrelm, xendelm = v.xendelm;
    const int ystrelm = v.ystrelm, yendelm = v.yendelm;
    const float *xaxis = v.xaxis, *data = v.data;
    const std::string_view title = v.title, xlabel = v.xlabel, zlabel = v.zlabel;

    bool x_bars = false, y_bars = false;
    gs_inq_errorbars(x_bars, y_bars, status);
    gs_set_errorbars(false, false, status);
    // Zero error extents: with the bars off the viewer draws none.
    IoBlock<float> zero(interactive ? xmaxdat : 1, status);
    for (std::int64_t i = 0; i < zero.size(); ++i) zero[i] = 0.0f;

    const std::string help[1] = {"\"YES\" for further 1-D graphs, \"NO\" to exit"};
    const std::string error[1] = {"Enter \"YES\" or \"NO\""};
    for (int y = ystrelm; y <= yendelm && status == STATUS_GOOD; ++y) {
        const float* row = data + static_cast<std::ptrdiff_t>(y - 1) * xmaxdat;
        if (new_pages && y > ystrelm) tg_update(PS_WORKSTATION, status);
        if (interactive) {
            gs_int_xyegraph(xmaxdat, 1, 1, &xstrelm, &xendelm, xaxis, row, zero.data(), zero.data(), zero.data(),
                            zero.data(), title, xlabel, zlabel, status);
        } else {
            gs_xysgraph(xmaxdat, xstrelm, xendelm, xaxis, row, title, xlabel, zlabel, status);
        }
        if (y < yendelm && status == STATUS_GOOD) {
            bool more = true;
            io_inpl(false, false, true, true, "CONTINUE", 1, help, 1, error, more, status);
            if (!more) break;
        }
    }

    std::int32_t own = STATUS_GOOD;
    gs_set_errorbars(x_bars, y_bars, own);
}

} // namespace

void qto_print(bool gui, std::string_view display_type, const QtoView& view, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_PRINT V0.10 ";
    if (st_bad(status, pos)) return;
    const QtoView& v = view;
    if (qto_region_bad(v.xmaxdat, v.ymaxdat, v.xstrelm, v.ystrelm, v.xendelm, v.yendelm, pos, status)) return;
    const int xmaxdat = v.xmaxdat, ymaxdat = v.ymaxdat;
    const int xstrelm = v.xstrelm, ystrelm = v.ystrelm, xendelm = v.xendelm, yendelm = v.yendelm;
    const float *xaxis = v.xaxis, *yaxis = v.yaxis, *data = v.data;
    const std::string_view title = v.title, xlabel = v.xlabel, ylabel = v.ylabel, zlabel = v.zlabel;

    bool open = false;
    gs_on_print(gui, open, status);
    if (open && status == STATUS_GOOD) {
        switch (kind_of(display_type)) {
        case Kind::lines3d:
            gs_3dlines(true, xmaxdat, ymaxdat, data, xaxis, yaxis, xstrelm, ystrelm, xendelm, yendelm, title, xlabel,
                       ylabel, zlabel, status);
            break;
        case Kind::surface3d:
            gs_3dsurface(xmaxdat, ymaxdat, data, xaxis, yaxis, xstrelm, ystrelm, xendelm, yendelm, title, xlabel,
                         ylabel, zlabel, status);
            break;
        case Kind::banner: qto_draw_banner("V*.**", true, status); break;
        case Kind::image:
            gs_plot(xmaxdat, ymaxdat, data, xaxis, yaxis, xstrelm, ystrelm, xendelm, yendelm, title, xlabel, ylabel,
                    zlabel, status);
            break;
        case Kind::masked_image:
            gs_mplot(v.mask_on, xmaxdat, ymaxdat, data, v.mask, xaxis, yaxis, xstrelm, ystrelm, xendelm, yendelm, title,
                     xlabel, ylabel, zlabel, status);
            break;
        case Kind::contour:
            gs_2dcontour(xmaxdat, ymaxdat, data, xaxis, yaxis, xstrelm, ystrelm, xendelm, yendelm, title, xlabel,
                         ylabel, zlabel, status);
            break;
        case Kind::xy_graph: xygraph_rows(false, true, v, status); break;
        case Kind::unknown: io_write("WARNING: Unknown type of graphics to output", status); break;
        }
        // The window is the drawing target again whatever the drawing did;
        // from the graphical menus the file is closed as well.
        std::int32_t own = STATUS_GOOD;
        gs_off_print(own);
        if (gui) gs_close_ps(own);
        if (status == STATUS_GOOD) status = own;
        if (gui) {
            const std::string done[1] = {"FINISHED WRITING FILE"};
            gs_fprompt(1, 1, done, status);
            gs_update(status);
        }
        io_write("INFO: Finished writing graphics file", status);
    }

    // A file that could not be opened or written has been explained on the
    // terminal; like every writer's, the failure stays the command's, so
    // that a running macro stops.
    if (gui && (st_errorcode(status) == 1000 || st_errorcode(status) == 1010)) {
        const std::string warning[1] = {"PROBLEM WRITING FILE: (SEE TERMINAL WINDOW)"};
        std::int32_t own = STATUS_GOOD;
        gs_fwarning(1, 1, warning, own);
    }
}

void qto_postscript(std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_POSTSCRIPT V0.2 ")) return;
    io_write("WARNING: The user input may change for this option", status);
    bool colour = true;
    int option2 = 0, option3 = 0;
    gs_inq_postscript(colour, option2, option3, status);
    colour = !colour;
    io_write(colour ? "INFO: Colour PostScript output will be produced"
                    : "INFO: Black and white PostScript output will be produced",
             status);
    gs_set_postscript(colour, option2, option3, status);
}

void qto_xygraph(bool interactive, const QtoSizes& sizes, const QtoDataSet& data, std::int32_t& status)
{
    xygraph_rows(interactive, false, qto_view_of(sizes.xmaxdat, sizes.ymaxdat, data), status);
}
