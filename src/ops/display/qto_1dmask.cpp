// The 1-D mask menu of a one-row or one-column region (qto_1dmask), its
// rectangle operation qto_1dmaskregion and help text qto_1dmaskhelp, and the
// mask utilities qto_maskcolour, qto_maskmemory and qto_maskstats. Keeps no
// state.
#include "menu/qto_calling.hpp"
#include "ops/display/qto_mask.hpp"
#include "ops/display/qto_roi.hpp"
#include "ops/display/qto_viewmenu.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Lets the user mask or un-mask the points of one-row or one-column data by giving rectangles on
// its graph. qto_1dmask fills a Mask1dMenu with the region, the view and the mask, then runs the
// shared view menu. Its rows call clear_mask or qto_1dmaskregion, which turns clicked corners into
// an element range and data-value bounds and writes 1 or 0 into the mask. qto_maskmemory copies a
// mask into a data set as 1.0 and 0.0 values, and qto_maskstats counts the masked elements of a
// region. qto_maskcolour changes the colour masked points are drawn in, and qto_1dmaskhelp shows
// the help lines held here.
constexpr std::array<const char*, 51> HELP_1D = {
    "--------------------------------------------------",
    "|               1-D DATA MASKING                 |",
    "|                Graphical Menu                  |",
    "--------------------------------------------------",
    "",
    "Masked-off points are not used for model fitting",
    "or similar operations. They stay in the data and",
    "are only left out of the calculations.",
    "",
    "MASK REGION: click on two opposite corners of a",
    "rectangle on the graph. Every point inside the",
    "rectangle (its position within the X span and",
    "its value within the Y span) is masked off.",
    "Masked points are shown in the masking colour,",
    "red by default.",
    "",
    "UN-MASK REGION: the reverse: every point inside",
    "the rectangle given by two opposite corners is",
    "un-masked.",
    "",
    "COMMAND SUMMARY",
    "",
    "EXIT: Leave the menu, keeping the mask.",
    "",
    "?: List the commands with a short description.",
    "",
    "HELP: Show this help text.",
    "",
    "CLEAR MASK: Un-mask every point of the region of",
    "interest; the rest of the data keeps its mask.",
    "",
    "ZOOM IN: Drag out a smaller range of the graph;",
    "it becomes the region of interest.",
    "",
    "UN-ZOOM: Make the displayed region bigger.",
    "",
    "MASK REGION: Mask the points inside a rectangle.",
    "",
    "UN-MASK REGION: Un-mask the points inside a",
    "rectangle.",
    "",
    "A click on the graph away from the buttons shows",
    "the position and value of the nearest point.",
    "",
    "On logarithmic axes the rectangle is taken in",
    "the values shown, so masking follows the graph.",
    "",
    "--------------------------------------------------",
    "                END OF HELP TEXT",
    "--------------------------------------------------",
    "",
};

} // namespace

// Copies the fixed help lines into strings for gs_show_help; does nothing when status is already
// bad.
void qto_1dmaskhelp(bool gui, std::int32_t& status)
{
    if (status != STATUS_GOOD) return;
    std::array<std::string, HELP_1D.size()> lines;
    for (std::size_t i = 0; i < HELP_1D.size(); ++i) lines[i] = HELP_1D[i];
    gs_show_help(gui, lines, status);
}

// Works on whichever extent of the region is a single element. The graph's horizontal axis then
// runs along the other dimension, and its vertical axis is the data value.
void qto_1dmaskregion(const QtoSizes& sizes, const QtoDataSet& set, bool mask_flag, MaskByte* mask,
                      std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_1DMASKREGION V0.1 ";
    if (st_bad(status, pos)) return;
    if (qto_region_bad(sizes, set.roi(), pos, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat, xnumdat = set.xnumdat, ynumdat = set.ynumdat;
    const int xstrelm = set.xstrelm, ystrelm = set.ystrelm, xendelm = set.xendelm, yendelm = set.yendelm;
    const float* xaxis = set.xaxis;
    const float* yaxis = set.yaxis;
    int num = 2;
    float x[2] = {0.0f, 0.0f}, y[2] = {0.0f, 0.0f};
    gs_inp_fcoordinates("CLICK ON OPPOSITE CORNERS OF THE RECTANGLE", 1,
                        "Click on 2 X/Y coordinates, to define rectangle", false, 2, num, x, y, status);
    if (status != STATUS_GOOD) return;
    // Fewer than two clicks leave the mask unchanged, with a warning rather than an error.
    if (num < 2) return io_write("WARNING: Two corners are needed: the mask is unchanged", status);
    // Corners may be clicked in any order; taking the min and max gives the low and high bounds.
    float xl = std::min(x[0], x[1]), xh = std::max(x[0], x[1]);
    float yl = std::min(y[0], y[1]), yh = std::max(y[0], y[1]);
    bool x_linear = true, y_linear = true;
    gs_inq_dataloglin(x_linear, y_linear, status);
    // On a logarithmic axis the clicked values are taken as powers of ten, so the bounds are in
    // data units; e.g. clicks at 1 and 3 on a log Y axis select values from 10 to 1000.
    if (!x_linear) {
        xl = std::pow(10.0f, xl);
        xh = std::pow(10.0f, xh);
    }
    if (!y_linear) {
        yl = std::pow(10.0f, yl);
        yh = std::pow(10.0f, yh);
    }
    Array2<const float> d(set.data, xmaxdat, ymaxdat);
    Array2<MaskByte> m(mask, xmaxdat, ymaxdat);
    const MaskByte value = mask_flag ? 1 : 0;
    float low = 0.0f, high = 0.0f;
    // A single column: the horizontal bounds are placed along yaxis, and each row in range is
    // tested on its data value.
    if (xstrelm == xendelm) {
        // The returned positions are truncated and raised by one to give 1-based elements, clipped
        // to 1 and the number of defined elements; e.g. low 3.4 and high 7.9 select elements 4 to
        // 8.
        ma_dc2pixc(ymaxdat, yendelm, yaxis, xl, low, status);
        ma_dc2pixc(ymaxdat, yendelm, yaxis, xh, high, status);
        if (status != STATUS_GOOD) return;
        for (int r = std::max(1, static_cast<int>(low) + 1); r <= std::min(ynumdat, static_cast<int>(high) + 1); ++r)
            if (yl <= d(xstrelm, r) && d(xstrelm, r) <= yh) m(xstrelm, r) = value;
    } else {
        // Otherwise the same test runs along xaxis on row ystrelm.
        ma_dc2pixc(xmaxdat, xendelm, xaxis, xl, low, status);
        ma_dc2pixc(xmaxdat, xendelm, xaxis, xh, high, status);
        if (status != STATUS_GOOD) return;
        for (int c = std::max(1, static_cast<int>(low) + 1); c <= std::min(xnumdat, static_cast<int>(high) + 1); ++c)
            if (yl <= d(c, ystrelm) && d(c, ystrelm) <= yh) m(c, ystrelm) = value;
    }
}

namespace {

// What the rows of the 1-D masking menu work on besides the region and the
// view: the mask and the data set masked, whose region the menu's region
// is.
struct Mask1dMenu : QtoRegionMenu {
    // The mask is written through this pointer; the menu does not own it.
    MaskByte* mask;
    // Held by reference, so the data set must outlive the menu run.
    const QtoDataSet& set;
};

// The cast is valid only because qto_1dmask passes a Mask1dMenu as the menu state.
Mask1dMenu& mask_menu(QtoCall& c)
{
    return static_cast<Mask1dMenu&>(c.state<QtoRegionMenu>());
}

void clear_mask(QtoCall& c)
{
    Mask1dMenu& m = mask_menu(c);
    // Sets the elements of the menu's current region to false; elements outside it keep their
    // mask.
    ma_l1value(m.xmaxdat, m.ymaxdat, m.xstrelm, m.ystrelm, m.xendelm, m.yendelm, false, m.mask, c.status);
}

void region(QtoCall& c, bool mask_flag)
{
    Mask1dMenu& m = mask_menu(c);
    qto_1dmaskregion({m.xmaxdat, m.ymaxdat}, m.set, mask_flag, m.mask, c.status);
}
void mask_region(QtoCall& c) { region(c, true); }
void unmask_region(QtoCall& c) { region(c, false); }

constexpr QtoRedraw BOTH = QtoRedraw::both;

// Rows are laid out and dispatched in this order. Every row except EXIT redraws both the graph and
// the menu after it acts.
constexpr QtoMenuRow mask_1d_rows[] = {
    {"EXIT", "EXIT: Exit from sub-menu", NEED_NOTHING, QtoRedraw::none, qto_menu_exit},
    {"CLEAR MASK", "CLEAR MASK: Un-mask all elements", NEED_NOTHING, BOTH, clear_mask},
    {"ZOOM IN", "ZOOM IN: Graphical region definition", NEED_NOTHING, BOTH, qto_view_zoom_in},
    {"?", "?: Display list of commands with short description", NEED_NOTHING, BOTH, qto_menu_list},
    {"UN-ZOOM", "UN-ZOOM: Make region displayed bigger", NEED_NOTHING, BOTH, qto_view_unzoom},
    {"MASK REGION", "MASK REGION: Define masked off rectangular region", NEED_NOTHING, BOTH, mask_region},
    {"HELP", "HELP: Explanation of masking menu", NEED_NOTHING, BOTH, qto_menu_help},
    {"UN-MASK REGION", "UN-MASK REGION: Un-mask rectangular region", NEED_NOTHING, BOTH, unmask_region},
};
const QtoMenuEntry mask_1d_entry{"1-D MASK", mask_1d_rows};

} // namespace

// Builds the menu state from the data set, turns on mask display in the view and runs the view
// menu until EXIT; the mask is changed in place.
void qto_1dmask(bool gui, const QtoSizes& sizes, QtoDataSet& data, MaskByte* mask, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_1DMASK V0.2 ";
    if (st_bad(status, pos)) return;
    if (qto_region_bad(sizes, data.roi(), pos, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    Mask1dMenu m{{xmaxdat, ymaxdat, data.xnumdat, data.ynumdat, data.xaxis, data.yaxis, data.data, data.title,
                  data.xlabel, data.ylabel, data.zlabel, data.xstrelm, data.ystrelm, data.xendelm, data.yendelm,
                  qto_view_of(xmaxdat, ymaxdat, data)},
                 mask,
                 data};
    // The view draws masked points from this same mask, so each change shows at the next redraw.
    m.view.mask = mask;
    m.view.mask_on = true;
    QtoMenu menu = qto_view_menu("", mask_1d_rows, {0, 3, 14, 17});
    menu.help = qto_1dmaskhelp;
    // In GUI mode only the menu is drawn at first; otherwise the graph is drawn too.
    menu.first = gui ? QtoRedraw::menu : QtoRedraw::both;
    std::string display_type;
    qto_view_run(menu, m.view, static_cast<QtoRegionMenu*>(&m), display_type, status);
    // In terminal mode a prompt says that control has gone back to the terminal.
    if (!gui && status == STATUS_GOOD) {
        const std::string line[1] = {"CONTROL RETURNED TO TERMINAL WINDOW"};
        gs_fprompt(1, 1, line, status);
        gs_update(status);
    }
}

// Offers the current mask colour as the default and sets the chosen colour only when the dialogue
// ends with a good status.
void qto_maskcolour(std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_MASKCOLOUR V0.2 ")) return;
    int colour = 0;
    gs_inq_maskcolour(colour, status);
    gs_inp_colour("COLOUR FOR MASKED OFF ELEMENTS", true, colour, status);
    if (status == STATUS_GOOD) gs_set_maskcolour(colour, status);
}

// Turns the mask of every defined element, not only the region, into a 1.0 or 0.0 image in memory.
// It sets memory's region to the whole data and copies both axes and the X and Y labels.
void qto_maskmemory(const QtoSizes& sizes, const QtoDataSet& data, const MaskByte* mask, QtoDataSet& memory,
                    std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_MASKMEMORY V0.1 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat, xnumdat = data.xnumdat, ynumdat = data.ynumdat;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    if (xnumdat > xmaxdat) return st_error(status, ST_QTO + 5, pos);
    if (ynumdat > ymaxdat) return st_error(status, ST_QTO + 6, pos);
    Array2<const MaskByte> m(mask, xmaxdat, ymaxdat);
    Array2<float> out(memory.data, xmaxdat, ymaxdat);
    for (int y = 1; y <= ynumdat; ++y)
        for (int x = 1; x <= xnumdat; ++x) out(x, y) = m(x, y) ? 1.0f : 0.0f;
    memory.title = "Data Mask";
    memory.xlabel = data.xlabel;
    memory.ylabel = data.ylabel;
    memory.zlabel = "(1.0 equals masked element)";
    memory.xstrelm = memory.ystrelm = 1;
    memory.xendelm = memory.xnumdat = xnumdat;
    memory.yendelm = memory.ynumdat = ynumdat;
    // An axis copy is skipped when its dimension has no elements.
    if (xnumdat >= 1) ma_rcopy(xmaxdat, 1, data.xaxis, 1, 1, xnumdat, 1, xmaxdat, 1, memory.xaxis, status);
    if (ynumdat >= 1) ma_rcopy(ymaxdat, 1, data.yaxis, 1, 1, ynumdat, 1, ymaxdat, 1, memory.yaxis, status);
}

// Counts the nonzero mask bytes in the region and prints the totals and the masked percentage.
void qto_maskstats(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const MaskByte* mask,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_MASKSTATS V0.2 ";
    if (st_bad(status, pos)) return;
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    Array2<const MaskByte> m(mask, xmaxdat, ymaxdat);
    // e.g. elements 1..20 by 1..10 give 200, and 50 masked of them print as 25.00000000 percent.
    const int n = (xendelm - xstrelm + 1) * (yendelm - ystrelm + 1);
    int masked = 0;
    for (int y = ystrelm; y <= yendelm; ++y)
        for (int x = xstrelm; x <= xendelm; ++x)
            if (m(x, y)) ++masked;
    const double percent = 100.0 * masked / n;
    io_write("INFO: Total number of elements in active data region = " + io_fmt_i(n, 8), status);
    io_write("      Number of masked elements = " + io_fmt_i(masked, 8), status);
    io_write("      Number of unmasked elements = " + io_fmt_i(n - masked, 8), status);
    // A fully masked region needs one character more than the usual form.
    io_write("      Percentage of masked elements = " + io_fmt_f(static_cast<float>(percent), masked == n ? 12 : 11, 8),
             status);
}
