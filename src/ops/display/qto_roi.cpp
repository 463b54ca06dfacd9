// Region-of-interest navigation: qto_zoomin, qto_full, qto_pixelregion, the
// region menu qto_gui_roi and its help text qto_gui_roihelp. Keeps no
// state: the region belongs to the caller, the graph display region to the
// graphics system.
#include "ops/display/qto_roi.hpp"
#include "menu/qto_calling.hpp"
#include "ops/display/qto_viewmenu.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <array>

namespace {

// Reports the new start and end along a graph's length after a 1-D zoom.
void write_range(int start, int end, std::int32_t& status)
{
    io_write("INFO: Zoom pixel region = " + io_fmt_i(start, 6) + ": " + io_fmt_i(end, 6), status);
}

// The pixel of data coordinate C along an axis, held within the displayed
// pixels START..END (a click just outside counts as the edge).
int displayed_pixel(int maxdat, int start, int end, const float* axis, float c, std::int32_t& status)
{
    // A click beyond the displayed region maps to its nearest edge pixel. With the region 10..50,
    // a pixel of 55 gives 50 and a pixel of 3 gives 10.
    int pixel = 1;
    qto_dc2pixel(maxdat, end, axis, c, pixel, status);
    return std::clamp(pixel, start, end);
}

// The array size must equal the number of lines listed (35). An extra line does not compile
// without raising it.
constexpr std::array<const char*, 35> ROI_HELP = {
    "-----------------------------------------",
    "|  Region Of Interest (ROI) Graphical   |",
    "|                 Menu                  |",
    "-----------------------------------------",
    "",
    "The region of interest is the part of",
    "the data that is displayed and that the",
    "operations work on. It may be selected",
    "graphically with the buttons below, or",
    "by typing pixel values: click on the",
    "\"KEYBOARD\" button and enter the command",
    "\"PIXEL REGION\".",
    "",
    "EXIT: Leave this menu, keeping the",
    "region as it is now.",
    "",
    "?: List the commands with a short",
    "description of each.",
    "",
    "HELP: Show this help text.",
    "",
    "UN-ZOOM: Make the displayed region",
    "bigger about its centre.",
    "",
    "ZOOM: (\"ZOOM IN\") Click on two opposite",
    "corners of the new, smaller region.",
    "",
    "FULL: Make the region cover all the",
    "defined data. On a zoomed graph, the",
    "whole graph is shown first.",
    "",
    "-----------------------------------------",
    "            END OF HELP TEXT",
    "-----------------------------------------",
    "",
};

} // namespace

void qto_zoomin(const QtoSizes& sizes, QtoDataSet& d, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_ZOOMIN V0.17 ";
    if (st_bad(status, pos)) return;
    if (qto_region_bad(sizes, d.roi(), pos, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat, xnumdat = d.xnumdat, ynumdat = d.ynumdat;
    const float* xaxis = d.xaxis;
    const float* yaxis = d.yaxis;
    int &xstrelm = d.xstrelm, &ystrelm = d.ystrelm, &xendelm = d.xendelm, &yendelm = d.yendelm;

    // A region one pixel wide or high is shown as a graph. Such a region is zoomed by the display
    // range the user drags, not by clicked corners.
    if (xstrelm == xendelm || ystrelm == yendelm) {
        // A graph: the dragged display range becomes the region along its length.
        gs_inp_xyregion(status);
        if (status == STATUS_ESCAPE) return st_def_system(status);
        float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
        gs_inq_ddr(x1, y1, x2, y2, status);
        if (status != STATUS_GOOD) return;
        // A row graph runs along X. A single pixel (both extents equal) is treated as a column
        // along Y.
        const bool row = xstrelm < xendelm;
        const int maxdat = row ? xmaxdat : ymaxdat;
        const int numdat = row ? xnumdat : ynumdat;
        const float* axis = row ? xaxis : yaxis;
        int p1 = 1, p2 = 1;
        // The graph's X display range is used in both cases, since it is the axis along the graph
        // whichever data axis that is.
        qto_dc2pixel(maxdat, numdat, axis, std::min(x1, x2), p1, status);
        qto_dc2pixel(maxdat, numdat, axis, std::max(x1, x2), p2, status);
        if (status != STATUS_GOOD) return;
        // The new extent is clipped to 1..NUMDAT.
        const int start = std::max(1, p1), end = std::min(numdat, std::max(p1, p2));
        if (row) {
            xstrelm = start;
            xendelm = end;
        } else {
            ystrelm = start;
            yendelm = end;
        }
        return write_range(start, end, status);
    }

    const std::string info[4] = {"Click on two coordinates to define required",
                                 "zoom in region. Clicking just outside the",
                                 "image region is equivalent to clicking on", "the very edge."};
    int num = 2;
    float x[2] = {0.0f, 0.0f}, y[2] = {0.0f, 0.0f};
    gs_inps_fcoordinates(false, true, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, d.data, nullptr, xaxis,
                         yaxis, d.title, d.xlabel, d.ylabel, d.zlabel, "CLICK ON OPPOSITE CORNERS OF NEW REGION", 4,
                         info, false, 2, num, x, y, status);
    if (status == STATUS_ESCAPE) return st_def_system(status);
    if (status != STATUS_GOOD) return;
    // Fewer than two corners leaves the region as it was, with a warning rather than an error.
    if (num < 2) return io_write("WARNING: Two corners are needed: the region is unchanged", status);

    // Corners are held within the displayed region, so the new one is
    // always valid (both beyond one edge give that edge's row or column).
    const int ix1 = displayed_pixel(xmaxdat, xstrelm, xendelm, xaxis, x[0], status);
    const int ix2 = displayed_pixel(xmaxdat, xstrelm, xendelm, xaxis, x[1], status);
    const int iy1 = displayed_pixel(ymaxdat, ystrelm, yendelm, yaxis, y[0], status);
    const int iy2 = displayed_pixel(ymaxdat, ystrelm, yendelm, yaxis, y[1], status);
    if (status != STATUS_GOOD) return;
    // The corners may come in any order. The smaller pixel becomes the start and the larger the
    // end, each kept within 1..NUMDAT.
    xstrelm = std::max(1, std::min(ix1, ix2));
    xendelm = std::min(xnumdat, std::max(ix1, ix2));
    ystrelm = std::max(1, std::min(iy1, iy2));
    yendelm = std::min(ynumdat, std::max(iy1, iy2));
    // The end is kept at or after the start after the clipping above.
    xendelm = std::max(xendelm, xstrelm);
    yendelm = std::max(yendelm, ystrelm);
    io_write("INFO: Zoom pixel region = (" + io_fmt_i(xstrelm, 6) + ", " + io_fmt_i(ystrelm, 6) + ") to (" +
                 io_fmt_i(xendelm, 6) + ", " + io_fmt_i(yendelm, 6) + ")",
             status);
}

// For a graph whose display range was set by hand, a first FULL only restores the automatic range
// and widens the region along the graph's length. A second FULL then covers all the data in both
// directions. X2_AUTO is not consulted.
void qto_full(int xnumdat, int ynumdat, int& xstrelm, int& ystrelm, int& xendelm, int& yendelm,
              std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_FULL V0.2 ";
    if (st_bad(status, pos)) return;
    // The entry checks give ST_QTO + 5 or ST_QTO + 6 for a region whose end lies before its start.
    if (xendelm < xstrelm) return st_error(status, ST_QTO + 5, pos);
    if (yendelm < ystrelm) return st_error(status, ST_QTO + 6, pos);
    bool x1_auto = true, y1_auto = true, x2_auto = true, y2_auto = true;
    gs_inq_autoddr(x1_auto, y1_auto, x2_auto, y2_auto, status);
    if (status != STATUS_GOOD) return;
    const bool one_d = xstrelm == xendelm || ystrelm == yendelm;
    if (one_d && !(x1_auto && y1_auto && y2_auto)) {
        gs_set_autoddr(true, true, true, true, status);
        // The graph runs along X when X varies, or when the region is a single pixel and there is
        // more than one column. For a region (5,3)..(5,3) with XNUMDAT 100, the result is columns
        // 1..100 of row 3.
        if (xstrelm < xendelm || (xstrelm == xendelm && ystrelm == yendelm && xnumdat > 1)) {
            xstrelm = 1;
            xendelm = xnumdat;
        } else {
            ystrelm = 1;
            yendelm = ynumdat;
        }
        return;
    }
    xstrelm = 1;
    ystrelm = 1;
    xendelm = xnumdat;
    yendelm = ynumdat;
}

// The four limits are asked for in order: both lower limits first, so that each upper limit's
// allowed range starts at the new lower limit. The current values are the defaults.
void qto_pixelregion(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, int& xstrelm, int& ystrelm, int& xendelm,
                     int& yendelm, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_PIXELREGION V0.2 ";
    if (st_bad(status, pos)) return;
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    const std::string error[1] = {"Enter integer within given range"};
    std::string help[1] = {"Enter integer to define lower X-limit of active data region"};
    io_inpi(true, 1, xnumdat, true, "X-LOWER LIMIT", 1, help, 1, error, xstrelm, status);
    help[0] = "Enter integer to define lower Y-limit of active data region";
    io_inpi(true, 1, ynumdat, true, "Y-LOWER LIMIT", 1, help, 1, error, ystrelm, status);
    help[0] = "Enter integer to define upper X-limit of active data region";
    // The default upper limit is raised to the new lower limit, so it lies inside the allowed
    // range. With a lower limit entered as 40 and an upper limit of 30, the default becomes 40.
    if (status == STATUS_GOOD) xendelm = std::max(xendelm, xstrelm);
    io_inpi(true, xstrelm, xnumdat, true, "X-UPPER LIMIT", 1, help, 1, error, xendelm, status);
    help[0] = "Enter integer to define upper Y-limit of active data region";
    if (status == STATUS_GOOD) yendelm = std::max(yendelm, ystrelm);
    io_inpi(true, ystrelm, ynumdat, true, "Y-UPPER LIMIT", 1, help, 1, error, yendelm, status);
}

namespace {

// A bad status after a row of the region menu is explained at once.
void explain(QtoCall& c)
{
    if (c.status != STATUS_GOOD) st_out(c.status);
}

void roi_help(QtoCall& c)
{
    qto_menu_help(c);
    explain(c);
}

void roi_unzoom(QtoCall& c)
{
    qto_view_unzoom(c);
    explain(c);
}

void roi_full(QtoCall& c)
{
    qto_view_full(c);
    explain(c);
}

void roi_zoom_in(QtoCall& c)
{
    qto_view_zoom_in(c);
    explain(c);
}

// Each row gives the command, its one-line description, what it needs, what is redrawn afterwards,
// and its handler. Every row except EXIT redraws.
constexpr QtoMenuRow roi_rows[] = {
    {"EXIT", "EXIT: Exit from sub-menu", NEED_NOTHING, QtoRedraw::none, qto_menu_exit},
    {"?", "?: Display list of commands with short description", NEED_NOTHING, QtoRedraw::both, qto_menu_list},
    {"HELP", "HELP: Help text on menu and available choices", NEED_NOTHING, QtoRedraw::both, roi_help},
    {"UN-ZOOM", "UN-ZOOM: Make display region bigger", NEED_NOTHING, QtoRedraw::both, roi_unzoom},
    {"FULL", "FULL: Make display region cover all defined data", NEED_NOTHING, QtoRedraw::both, roi_full},
    {"ZOOM IN", "ZOOM IN: Graphical region definition", NEED_NOTHING, QtoRedraw::both, roi_zoom_in},
};
const QtoMenuEntry region_entry{"REGION", roi_rows};

} // namespace

// A bad status returns at once, without an error of its own. The lines are copied into strings for
// gs_show_help.
void qto_gui_roihelp(bool gui, std::int32_t& status)
{
    if (status != STATUS_GOOD) return;
    std::array<std::string, ROI_HELP.size()> lines;
    for (std::size_t i = 0; i < ROI_HELP.size(); ++i) lines[i] = ROI_HELP[i];
    gs_show_help(gui, lines, status);
}

void qto_gui_roi(const QtoSizes& sizes, QtoDataSet& d, std::string& display_type, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_GUI_ROI V0.1 ";
    if (st_bad(status, pos)) return;
    if (qto_region_bad(sizes, d.roi(), pos, status)) return;

    // The menu is built on the first call and shared by every later call.
    static const QtoMenu menu = [] {
        QtoMenu m = qto_view_menu("QALTO: REGION OF INTEREST MENU", roi_rows, {1, 2, 20, 9});
        m.help = qto_gui_roihelp;
        m.escape_resets = false;
        return m;
    }();
    QtoRegionMenu m{sizes.xmaxdat, sizes.ymaxdat, d.xnumdat, d.ynumdat,
                    d.xaxis,       d.yaxis,       d.data,    d.title,
                    d.xlabel,      d.ylabel,      d.zlabel,  d.xstrelm,
                    d.ystrelm,     d.xendelm,     d.yendelm, qto_view_of(sizes.xmaxdat, sizes.ymaxdat, d)};
    // DISPLAY_TYPE names "image" before the menu runs.
    display_type = "image";
    qto_view_run(menu, m.view, &m, display_type, status);
}
