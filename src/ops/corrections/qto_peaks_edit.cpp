// The peak list on the screen: qto_draw_peaks (a marker per peak),
// the EDIT PEAK LIST menu qto_editpeaks (peaks added and removed by clicks)
// and its help text qto_editpeakshelp. Keeps no state.
#include "menu/qto_calling.hpp"
#include "ops/corrections/qto_peaksearch.hpp"
#include "ops/display/qto_roi.hpp"
#include "ops/display/qto_scaling.hpp"
#include "ops/display/qto_viewmenu.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Marker styles and colours passed to gs_markerstyle. A red CROSS is the style for good peaks, and
// it is set again after every other marker so that good peaks can be drawn without changing the
// style.
constexpr int CROSS = 5, ASTERISK = 3;
constexpr int RED = 3, YELLOW = 6;
// Length of the CX, CY click buffers and the largest count of points asked from
// gs_inps_fcoordinates; clicks clamps the returned count to it.
constexpr int MAX_CLICKS = 200;

// Fixed lines of help text that qto_editpeakshelp copies into strings for gs_show_help.
constexpr std::array<const char*, 36> EDIT_HELP = {
    "               Peak List Edit Menu             ",
    "               -------------------             ",
    "                                               ",
    "The peaks found by the search are shown by     ",
    "markers: red crosses for good peaks, yellow    ",
    "crosses for saturated peaks, and asterisks for ",
    "\"peaks\" found to be bad (red, drawn only when   ",
    "asked for) or bad and saturated (yellow).      ",
    "                                               ",
    "This menu allows peaks to be added to the list ",
    "and removed from it, and the display to be     ",
    "zoomed and re-scaled while doing so.           ",
    "                                               ",
    "ADD PEAKS: Click on the centres of new peaks.  ",
    "Click in the prompt box to end the input. The  ",
    "new peaks are added as good peaks. No check is ",
    "made for peaks which are already in the list,  ",
    "so clicking twice on a peak adds it twice.     ",
    "                                               ",
    "REMOVE PEAKS: Click near peaks to be removed.  ",
    "For each click the existing good peak closest  ",
    "to the click is removed from the list.         ",
    "                                               ",
    "ZOOM IN: Click on two corners of the region to ",
    "display. UN-ZOOM makes the displayed region    ",
    "bigger, FULL UN-ZOOM shows the whole image.    ",
    "                                               ",
    "Z-SCALING: Automatic or user control of the    ",
    "intensity display range.                       ",
    "                                               ",
    "Clicking on the image outside the menu shows   ",
    "the pixel position and value.                  ",
    "                                               ",
    "EXIT: Continue processing with the peak list.  ",
    "                                               ",
    "END OF HELP TEXT                               ",
};

} // namespace

// Marks each of the first min(NUM_PEAKS, MAX_PEAKS) peaks that fall inside the displayed data
// region. Type 0 gets a red cross, type 1 a yellow cross, type 10 a red asterisk only when
// DRAW_BAD is set, and any other type a yellow asterisk.
void qto_draw_peaks(bool draw_bad, int max_peaks, int num_peaks, const int* types, const float* x, const float* y,
                    std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_DRAW_PEAKS V0.2 ";
    if (st_bad(status, pos)) return;
    // A negative NUM_PEAKS is no error; the clamp below makes it draw nothing.
    if (max_peaks < 1) return st_error(status, ST_QTO + 1, pos);
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    gs_inq_dddr(x1, y1, x2, y2, status);
    // gs_inq_dddr may give the corners in either order, so the bounds are sorted before the inside
    // test.
    const float xlo = std::min(x1, x2), xhi = std::max(x1, x2), ylo = std::min(y1, y2), yhi = std::max(y1, y2);
    gs_markerstyle(CROSS, 0.5f, RED, status);
    tg_markerwidth(0.5f, status);
    const int n = std::clamp(num_peaks, 0, max_peaks);
    // Drawing stops at the first graphics call that leaves a bad status.
    for (int k = 0; k < n && status == STATUS_GOOD; ++k) {
        // Peaks outside the zoomed region are skipped, so no markers are drawn beyond the image
        // area.
        if (x[k] < xlo || x[k] > xhi || y[k] < ylo || y[k] > yhi) continue;
        // Good peaks rely on the red-cross style set before the loop or restored after the last
        // other-type marker.
        if (types[k] == 0) {
            tg_polymarker(1, &x[k], &y[k], status);
            continue;
        }
        // Plain bad peaks (type 10) are hidden unless asked for; bad saturated ones (11) are
        // always drawn.
        if (types[k] == 10 && !draw_bad) continue;
        const int type = types[k] == 1 ? CROSS : ASTERISK;
        const int colour = types[k] == 10 ? RED : YELLOW;
        gs_markerstyle(type, 0.5f, colour, status);
        tg_polymarker(1, &x[k], &y[k], status);
        // Restores the default so the next good peak, drawn without a style call, is again a red
        // cross.
        gs_markerstyle(CROSS, 0.5f, RED, status);
    }
}

void qto_editpeakshelp(bool gui, std::int32_t& status)
{
    // Returns silently on any bad status, with no error report.
    if (status != STATUS_GOOD) return;
    std::array<std::string, EDIT_HELP.size()> lines;
    for (std::size_t i = 0; i < EDIT_HELP.size(); ++i) lines[i] = EDIT_HELP[i];
    gs_show_help(gui, lines, status);
}

namespace {

// What the rows of the EDIT PEAK LIST menu work on besides the region and
// the view: the mask drawn, the peak list, and the clicked points CX, CY.
struct PeaksMenu : QtoRegionMenu {
    // Set by qto_editpeaks; decides whether bad type-10 peaks are marked when the image is
    // redrawn.
    bool draw_bad;
    const MaskByte* mask;
    int max_peaks;
    // Bound to the caller's count, so additions and removals change the caller's peak list
    // directly.
    int& num_peaks;
    // Parallel arrays with MAX_PEAKS entries each; entry k of every array belongs to the same
    // peak.
    int* types;
    float *x, *y, *intensities, *sigmas, *d_spacings;
    // Filled by gs_inps_fcoordinates; only the first count returned by clicks holds valid points.
    std::vector<float> cx = std::vector<float>(MAX_CLICKS), cy = std::vector<float>(MAX_CLICKS);
};

// The downcast holds only because qto_editpeaks hands a PeaksMenu to qto_view_run as the rows'
// QtoRegionMenu state.
PeaksMenu& peaks_menu(QtoCall& c)
{
    return static_cast<PeaksMenu&>(c.state<QtoRegionMenu>());
}

void draw_peaks(PeaksMenu& m, std::int32_t& status)
{
    // Nothing is drawn, and no marker style is set, while the list is empty.
    if (m.num_peaks > 0) qto_draw_peaks(m.draw_bad, m.max_peaks, m.num_peaks, m.types, m.x, m.y, status);
}

// The image with the peaks marked.
void draw_image(QtoCall& c)
{
    PeaksMenu& m = peaks_menu(c);
    // Used as the menu's draw_view hook, so every redraw of the image also redraws the peak
    // markers on top of it.
    qto_draw_view(m.view, c.status);
    draw_peaks(m, c.status);
}

// Clicked points with PROMPT and INSTRUCTION; the number given (0 after
// a user escape, which is reset).
int clicks(PeaksMenu& m, std::string_view text, std::string_view instruction, std::int32_t& status)
{
    const std::string info[1] = {std::string(instruction)};
    int num = 0;
    // Shows the region with its mask and labels and collects up to MAX_CLICKS points into CX, CY,
    // with their count in NUM.
    gs_inps_fcoordinates(true, false, m.xmaxdat, m.ymaxdat, m.xstrelm, m.ystrelm, m.xendelm, m.yendelm, m.data,
                         m.mask, m.xaxis, m.yaxis, m.title, m.xlabel, m.ylabel, m.zlabel, text, 1, info, false,
                         MAX_CLICKS, num, m.cx.data(), m.cy.data(), status);
    // A user escape is cleared back to a good status so the menu goes on; the caller then adds or
    // removes nothing.
    if (status == STATUS_ESCAPE) {
        st_def_system(status);
        return 0;
    }
    // Any other bad status also gives 0 but stays bad, so the calling row returns at once.
    return status == STATUS_GOOD ? std::clamp(num, 0, MAX_CLICKS) : 0;
}

void add_peaks(QtoCall& c)
{
    PeaksMenu& m = peaks_menu(c);
    int num = clicks(m, "CLICK ON PEAK CENTRES TO ADD", "Click on coordinates for new peaks", c.status);
    if (c.status != STATUS_GOOD) return;
    // Free slots left; the max keeps this at zero even when NUM_PEAKS already exceeds MAX_PEAKS.
    const int room = std::max(m.max_peaks - m.num_peaks, 0);
    // Extra clicks are dropped after one warning. For example, with MAX_PEAKS 100 and 98 held, 5
    // clicks add only the first 2.
    if (num > room) {
        gs_warn(true, {"PEAK LIST FULL: NO MORE PEAKS CAN BE STORED"}, c.status);
        num = room;
    }
    for (int k = 0; k < num && c.status == STATUS_GOOD; ++k) {
        // Each click is appended as a good peak (type 0) with zero intensity and sigma. Its
        // d-spacing comes from the current geometry and the view's pixel sizes.
        const int p = m.num_peaks++;
        m.types[p] = 0;
        m.x[p] = m.cx[static_cast<std::size_t>(k)];
        m.y[p] = m.cy[static_cast<std::size_t>(k)];
        m.intensities[p] = 0.0f;
        m.sigmas[p] = 0.0f;
        // qto_peak_dspacing gives 0.0 once the status has gone bad.
        m.d_spacings[p] = qto_peak_dspacing(m.x[p], m.y[p], m.view.x_pixel_size, m.view.y_pixel_size, c.status);
    }
}

void remove_peaks(QtoCall& c)
{
    PeaksMenu& m = peaks_menu(c);
    const int num = clicks(m, "CLICK ON PEAK CENTRES TO REMOVE", "Click on peaks to remove from list", c.status);
    if (c.status != STATUS_GOOD) return;
    // Each click removes at most one peak.
    for (int k = 0; k < num; ++k) {
        int nearest = -1;
        float best = 0.0f;
        for (int p = 0; p < m.num_peaks; ++p) {
            // Only good peaks (type 0) can be removed; saturated and bad peaks are never chosen.
            if (m.types[p] != 0) continue;
            const float dx = m.x[p] - m.cx[static_cast<std::size_t>(k)], dy = m.y[p] - m.cy[static_cast<std::size_t>(k)];
            const float d2 = dx * dx + dy * dy;
            // With equal distances the earlier peak in the list is kept as nearest, because the
            // test is strict.
            if (nearest < 0 || d2 < best) {
                nearest = p;
                best = d2;
            }
        }
        // Once no good peak remains, the rest of the clicks are ignored.
        if (nearest < 0) break;
        // Later entries shift down one place in every parallel array, so the list keeps its order
        // and stays aligned.
        for (int p = nearest; p + 1 < m.num_peaks; ++p) {
            m.types[p] = m.types[p + 1];
            m.x[p] = m.x[p + 1];
            m.y[p] = m.y[p + 1];
            m.intensities[p] = m.intensities[p + 1];
            m.sigmas[p] = m.sigmas[p + 1];
            m.d_spacings[p] = m.d_spacings[p + 1];
        }
        --m.num_peaks;
    }
}

// The image redrawn by the scaling gets its peaks marked again.
void z_scaling(QtoCall& c)
{
    PeaksMenu& m = peaks_menu(c);
    // Scaling works on a copy of the view with the mask on. The markers are redrawn here because
    // this row asks the menu for a menu-only redraw, and a failed scaling leaves them undrawn.
    QtoView v = m.view;
    v.mask = m.mask;
    v.mask_on = true;
    qto_gui_zscale(v, false, 0.0f, 0.0f, c.status);
    if (c.status == STATUS_GOOD) draw_peaks(m, c.status);
}

constexpr QtoRedraw BOTH = QtoRedraw::both;

// EXIT asks for no redraw and Z-SCALING for a menu-only one; every other row redraws both image
// and menu after its action.
constexpr QtoMenuRow peaks_rows[] = {
    {"EXIT", "EXIT: Exit from sub-menu", NEED_NOTHING, QtoRedraw::none, qto_menu_exit},
    {"?", "?: Display list of commands with short description", NEED_NOTHING, BOTH, qto_menu_list},
    {"HELP", "HELP: Scrolled display of help text", NEED_NOTHING, BOTH, qto_menu_help},
    {"ZOOM IN", "ZOOM IN: Graphical region definition", NEED_NOTHING, BOTH, qto_view_zoom_in},
    {"UN-ZOOM", "UN-ZOOM: Make region displayed bigger", NEED_NOTHING, BOTH, qto_view_unzoom},
    {"FULL UN-ZOOM", "FULL UN-ZOOM: View whole of data image", NEED_NOTHING, BOTH, qto_view_full_unzoom},
    {"ADD PEAKS", "ADD PEAKS: Add peaks to the peak list by graphical input", NEED_NOTHING, BOTH, add_peaks},
    {"REMOVE PEAKS", "REMOVE PEAKS: Remove peaks from the list by graphical input", NEED_NOTHING, BOTH,
     remove_peaks},
    {"Z-SCALING", "Z-SCALING: Automatic or user control of intensity display range", NEED_NOTHING,
     QtoRedraw::menu, z_scaling},
};
const QtoMenuEntry peak_list_entry{"PEAK LIST", peaks_rows};

} // namespace

// Checks the status and the array sizes, then builds the menu state. Peak-list fields point into
// PEAKS, so every edit lands in the caller's list.
void qto_editpeaks(bool draw_bad, const QtoSizes& sizes, QtoDataSet& set, const MaskByte* mask, QtoPeakList& peaks,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_EDITPEAKS V0.3";
    if (st_bad(status, pos)) return;
    if (qto_sizes_bad(sizes, pos, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat, xnumdat = set.xnumdat, ynumdat = set.ynumdat;
    const float *data = set.data, *xaxis = set.xaxis, *yaxis = set.yaxis;
    int &xstrelm = set.xstrelm, &ystrelm = set.ystrelm, &xendelm = set.xendelm, &yendelm = set.yendelm;
    const std::string &title = set.title, &xlabel = set.xlabel, &ylabel = set.ylabel, &zlabel = set.zlabel;
    const float x_pixel_size = set.x_pixel_size, y_pixel_size = set.y_pixel_size;

    PeaksMenu m{{xmaxdat, ymaxdat, xnumdat, ynumdat, xaxis, yaxis, data, title, xlabel, ylabel, zlabel, xstrelm,
                 ystrelm, xendelm, yendelm,
                 QtoView{.xmaxdat = xmaxdat,
                         .ymaxdat = ymaxdat,
                         .xnumdat = xnumdat,
                         .ynumdat = ynumdat,
                         .xstrelm = xstrelm,
                         .ystrelm = ystrelm,
                         .xendelm = xendelm,
                         .yendelm = yendelm,
                         .xaxis = xaxis,
                         .yaxis = yaxis,
                         .data = data,
                         .title = title,
                         .xlabel = xlabel,
                         .ylabel = ylabel,
                         .zlabel = zlabel,
                         .x_pixel_size = x_pixel_size,
                         .y_pixel_size = y_pixel_size}},
                draw_bad,
                mask,
                peaks.max_peaks,
                peaks.num_peaks,
                peaks.types,
                peaks.x,
                peaks.y,
                peaks.intensities,
                peaks.sigmas,
                peaks.d_spacings};
    // The mask is drawn with the image in every view redraw.
    m.view.mask = mask;
    m.view.mask_on = true;
    // The help and draw_view hooks are replaced so that HELP shows this menu's text and each image
    // redraw includes the peak markers.
    QtoMenu menu = qto_view_menu("EDIT PEAK LIST", peaks_rows, {1, 3, 13, 17});
    menu.help = qto_editpeakshelp;
    menu.draw_view = draw_image;
    std::string display_type;
    // Runs the menu with the view and the PeaksMenu as the rows' state. DISPLAY_TYPE is a local
    // the caller never sees.
    qto_view_run(menu, m.view, static_cast<QtoRegionMenu*>(&m), display_type, status);
}
