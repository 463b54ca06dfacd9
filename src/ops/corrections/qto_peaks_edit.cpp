// The peak list on the screen: qto_draw_peaks (a marker per peak),
// the EDIT PEAK LIST menu qto_editpeaks (peaks added and removed by clicks)
// and its help text qto_editpeakshelp. Keeps no state.
#include "ops/corrections/qto_peaksearch.hpp"
#include "ops/display/qto_calling.hpp"
#include "ops/display/qto_roi.hpp"
#include "ops/display/qto_scaling.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int CROSS = 5, ASTERISK = 3;
constexpr int RED = 3, YELLOW = 6;
constexpr int MAX_CLICKS = 200;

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

void qto_draw_peaks(bool draw_bad, int max_peaks, int num_peaks, const int* types, const float* x, const float* y,
                    std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_DRAW_PEAKS V0.2 ";
    if (st_bad(status, pos)) return;
    if (max_peaks < 1) return st_error(status, ST_QTO + 1, pos);
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    gs_inq_dddr(x1, y1, x2, y2, status);
    const float xlo = std::min(x1, x2), xhi = std::max(x1, x2), ylo = std::min(y1, y2), yhi = std::max(y1, y2);
    gs_markerstyle(CROSS, 0.5f, RED, status);
    tg_markerwidth(0.5f, status);
    const int n = std::clamp(num_peaks, 0, max_peaks);
    for (int k = 0; k < n && status == STATUS_GOOD; ++k) {
        if (x[k] < xlo || x[k] > xhi || y[k] < ylo || y[k] > yhi) continue;
        if (types[k] == 0) {
            tg_polymarker(1, &x[k], &y[k], status);
            continue;
        }
        if (types[k] == 10 && !draw_bad) continue;
        const int type = types[k] == 1 ? CROSS : ASTERISK;
        const int colour = types[k] == 10 ? RED : YELLOW;
        gs_markerstyle(type, 0.5f, colour, status);
        tg_polymarker(1, &x[k], &y[k], status);
        gs_markerstyle(CROSS, 0.5f, RED, status);
    }
}

void qto_editpeakshelp(bool gui, std::int32_t& status)
{
    if (status != STATUS_GOOD) return;
    std::array<std::string, EDIT_HELP.size()> lines;
    for (std::size_t i = 0; i < EDIT_HELP.size(); ++i) lines[i] = EDIT_HELP[i];
    gs_show_help(gui, lines, status);
}

void qto_editpeaks(bool draw_bad, float x_pixel_size, float y_pixel_size, int xmaxdat, int ymaxdat, int xnumdat,
                   int ynumdat, const float* data, const MaskByte* mask, const float* xaxis, const float* yaxis,
                   int& xstrelm, int& ystrelm, int& xendelm, int& yendelm, std::string_view title,
                   std::string_view xlabel, std::string_view ylabel, std::string_view zlabel, int max_peaks,
                   int& num_peaks, int* types, float* x, float* y, float* intensities, float* sigmas,
                   float* d_spacings, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_EDITPEAKS V0.3";
    if (st_bad(status, pos)) return;
    if (qto_sizes_bad(xmaxdat, ymaxdat, pos, status)) return;

    enum Item { EXIT = 1, HELP_LIST, HELP, ZOOM_IN, UN_ZOOM, FULL_UN_ZOOM, ADD, REMOVE, ZSCALING };
    QtoSubMenu menu;
    menu.title = {"EDIT PEAK LIST"};
    menu.items = {
        {"EXIT", "EXIT: Exit from sub-menu"},
        {"?", "?: Display list of commands with short description"},
        {"HELP", "HELP: Scrolled display of help text"},
        {"ZOOM IN", "ZOOM IN: Graphical region definition"},
        {"UN-ZOOM", "UN-ZOOM: Make region displayed bigger"},
        {"FULL UN-ZOOM", "FULL UN-ZOOM: View whole of data image"},
        {"ADD PEAKS", "ADD PEAKS: Add peaks to the peak list by graphical input"},
        {"REMOVE PEAKS", "REMOVE PEAKS: Remove peaks from the list by graphical input"},
        {"Z-SCALING", "Z-SCALING: Automatic or user control of intensity display range"},
    };
    menu.fill_order = 1;
    menu.columns = 3;
    menu.title_width = 13;
    menu.item_width = 17;

    QtoView view = qto_view_of(xmaxdat, ymaxdat, xnumdat, ynumdat, xaxis, yaxis, data, title, xlabel, ylabel, zlabel,
                               xstrelm, ystrelm, xendelm, yendelm, x_pixel_size, y_pixel_size);
    view.mask = mask;
    view.mask_on = true;
    auto sync = [&] {
        view.xstrelm = xstrelm;
        view.ystrelm = ystrelm;
        view.xendelm = xendelm;
        view.yendelm = yendelm;
    };
    menu.draw_view = [&](std::int32_t& st) {
        qto_draw_view(view, st);
        if (num_peaks > 0) qto_draw_peaks(draw_bad, max_peaks, num_peaks, types, x, y, st);
    };

    std::vector<float> cx(MAX_CLICKS), cy(MAX_CLICKS);
    // Clicked points with PROMPT and INSTRUCTION; the number given (0 after
    // a user escape, which is reset).
    auto clicks = [&](std::string_view text, std::string_view instruction, std::int32_t& st) {
        const std::string info[1] = {std::string(instruction)};
        int num = 0;
        gs_inps_fcoordinates(true, false, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask, xaxis,
                             yaxis, title, xlabel, ylabel, zlabel, text, 1, info, false, MAX_CLICKS, num, cx.data(),
                             cy.data(), st);
        if (st == STATUS_ESCAPE) {
            st_def_system(st);
            return 0;
        }
        return st == STATUS_GOOD ? std::clamp(num, 0, MAX_CLICKS) : 0;
    };

    auto add = [&](std::int32_t& st) {
        int num = clicks("CLICK ON PEAK CENTRES TO ADD", "Click on coordinates for new peaks", st);
        if (st != STATUS_GOOD) return;
        const int room = std::max(max_peaks - num_peaks, 0);
        if (num > room) {
            const std::string warning[1] = {"PEAK LIST FULL: NO MORE PEAKS CAN BE STORED"};
            gs_fwarning(1, 1, warning, st);
            num = room;
        }
        for (int k = 0; k < num && st == STATUS_GOOD; ++k) {
            const int p = num_peaks++;
            types[p] = 0;
            x[p] = cx[static_cast<std::size_t>(k)];
            y[p] = cy[static_cast<std::size_t>(k)];
            intensities[p] = 0.0f;
            sigmas[p] = 0.0f;
            d_spacings[p] = qto_peak_dspacing(x[p], y[p], x_pixel_size, y_pixel_size, st);
        }
    };

    auto remove = [&](std::int32_t& st) {
        const int num = clicks("CLICK ON PEAK CENTRES TO REMOVE", "Click on peaks to remove from list", st);
        if (st != STATUS_GOOD) return;
        for (int k = 0; k < num; ++k) {
            int nearest = -1;
            float best = 0.0f;
            for (int p = 0; p < num_peaks; ++p) {
                if (types[p] != 0) continue;
                const float dx = x[p] - cx[static_cast<std::size_t>(k)], dy = y[p] - cy[static_cast<std::size_t>(k)];
                const float d2 = dx * dx + dy * dy;
                if (nearest < 0 || d2 < best) {
                    nearest = p;
                    best = d2;
                }
            }
            if (nearest < 0) break;
            for (int p = nearest; p + 1 < num_peaks; ++p) {
                types[p] = types[p + 1];
                x[p] = x[p + 1];
                y[p] = y[p + 1];
                intensities[p] = intensities[p + 1];
                sigmas[p] = sigmas[p + 1];
                d_spacings[p] = d_spacings[p + 1];
            }
            --num_peaks;
        }
    };

    auto action = [&](const QtoMenuChoice& c, QtoSubMenu&, QtoMenuFlags& f, std::int32_t& st) {
        if (c.type != GS_CHOICE_ITEM) return false;
        switch (c.item) {
        case HELP: qto_editpeakshelp(true, st); break;
        case ZOOM_IN:
            qto_zoomin(xmaxdat, ymaxdat, xnumdat, ynumdat, xaxis, yaxis, data, title, xlabel, ylabel, zlabel,
                       xstrelm, ystrelm, xendelm, yendelm, st);
            break;
        case UN_ZOOM: gs_inp_unzoom(xnumdat, ynumdat, xstrelm, ystrelm, xendelm, yendelm, st); break;
        case FULL_UN_ZOOM:
            xstrelm = 1;
            ystrelm = 1;
            xendelm = xnumdat;
            yendelm = ynumdat;
            break;
        case ADD: add(st); break;
        case REMOVE: remove(st); break;
        case ZSCALING:
            qto_gui_zscale(true, xmaxdat, ymaxdat, xnumdat, ynumdat, xaxis, yaxis, data, mask, title, xlabel, ylabel,
                           zlabel, xstrelm, ystrelm, xendelm, yendelm, x_pixel_size, y_pixel_size, false, c.x, c.y,
                           st);
            if (st == STATUS_GOOD && num_peaks > 0) qto_draw_peaks(draw_bad, max_peaks, num_peaks, types, x, y, st);
            f.update_image = false;
            break;
        default: return false;
        }
        sync();
        return true;
    };
    qto_submenu(menu, view, true, action, status);
}
