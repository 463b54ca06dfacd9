// Zoom and un-zoom, and the x/y graph viewer: gs_inp_xyregion (two clicks
// set the next data display region), gs_cal_xyregion, gs_inp_unzoom (the
// pixel region widened, or a graph returned to automatic limits),
// gs_xyclick (the coordinates of a click in the message region) and
// gs_int_xyegraph ("X/Y GRAPH MENU"). Keeps no state.
#include "gs/gs.hpp"
#include "gs/widgets/gs_widgets_internal.hpp"

#include "io/io.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <cmath>

namespace {

// An empty range widened by 1 % of its value (by 0.01 about 0).
void widen(float& lo, float& hi)
{
    // Only an empty range is changed; a range that already has width is left exactly as given.
    if (lo != hi) return;
    const float v = lo;
    // Multiplying a negative value reverses the order, so 1.01 times it is the lower limit: v = -2
    // gives -2.02 to -1.98, while v = 2 gives 1.98 to 2.02.
    if (v > 0.0f) {
        lo = 0.99f * v;
        hi = 1.01f * v;
    } else {
        lo = 1.01f * v;
        hi = 0.99f * v;
    }
    // At v = 0 both products are 0, so the range becomes -0.01 to 0.01 instead.
    if (lo == hi) {
        lo = v - 0.01f;
        hi = v + 0.01f;
    }
}

} // namespace

// Two opposite corners in either order give x1 <= x2 and y1 <= y2. On a log axis the inputs are
// taken as powers of ten: xa = xb = 2 widens to 1.98..2.02, giving about 95.5 to 104.7.
void gs_cal_xyregion(float xa, float ya, float xb, float yb, bool x_log, bool y_log, float& x1, float& y1, float& x2,
                     float& y2)
{
    x1 = std::min(xa, xb);
    x2 = std::max(xa, xb);
    y1 = std::min(ya, yb);
    y2 = std::max(ya, yb);
    widen(x1, x2);
    widen(y1, y2);
    if (x_log) {
        x1 = std::pow(10.0f, x1);
        x2 = std::pow(10.0f, x2);
    }
    if (y_log) {
        // The y exponents are held at no less than -31 for the low limit and -29 for the high
        // limit before being raised to powers of ten.
        y1 = std::pow(10.0f, std::max(y1, -31.0f));
        y2 = std::pow(10.0f, std::max(y2, -29.0f));
    }
}

void gs_inp_xyregion(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INP_XYREGION V0.4 ")) return;
    float x[2] = {0.0f, 0.0f}, y[2] = {0.0f, 0.0f};
    int num = 2;
    gs_inp_fcoordinates("CLICK ON OPPOSITE CORNERS OF NEW REGION", 1,
                        "Click on 2 X/Y coordinates, to define new region", false, 2, num, x, y, status);
    // Fewer than two corners define no region: the display stays as it is.
    if (status != STATUS_GOOD || num < 2) return;
    // The flags say linear, so a log axis is the negated flag passed on to gs_cal_xyregion.
    bool x_linear = true, y_linear = true;
    gs_inq_dataloglin(x_linear, y_linear, status);
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    gs_cal_xyregion(x[0], y[0], x[1], y[1], !x_linear, !y_linear, x1, y1, x2, y2);
    // All four automatic limits are switched off before the new region is set.
    gs_set_autoddr(false, false, false, false, status);
    gs_set_ddr(x1, y1, x2, y2, status);
}

// The ranges are 1-based, inclusive element indices and are changed in place; each must lie within
// 1..NUMDAT with its end not below its start.
void gs_inp_unzoom(int xnumdat, int ynumdat, int& xstrelm, int& ystrelm, int& xendelm, int& yendelm,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_INP_UNZOOM V0.3 ";
    if (st_bad(status, pos)) return;
    if (xnumdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ynumdat < 1) return st_error(status, ST_QTO + 2, pos);
    if (xendelm > xnumdat || xendelm < xstrelm) return st_error(status, ST_QTO + 5, pos);
    if (yendelm > ynumdat || yendelm < ystrelm) return st_error(status, ST_QTO + 6, pos);
    // A range of one element on either axis, while any automatic limit is off, switches all four
    // back on and leaves the indices as they are; otherwise the ranges are widened below.
    if (xendelm == xstrelm || yendelm == ystrelm) {
        bool a1 = true, a2 = true, a3 = true, a4 = true;
        gs_inq_autoddr(a1, a2, a3, a4, status);
        if (!(a1 && a2 && a3 && a4)) {
            gs_set_autoddr(true, true, true, true, status);
            return;
        }
    }
    // Half the current count, at least 50, is added on each side and clipped to 1..NUMDAT: x
    // 101..140 of 1000 has 40 elements, half is 20, raised to 50, giving 51..190.
    const int hx = std::max((xendelm - xstrelm + 1) / 2, 50);
    const int hy = std::max((yendelm - ystrelm + 1) / 2, 50);
    xstrelm = std::max(xstrelm - hx, 1);
    ystrelm = std::max(ystrelm - hy, 1);
    xendelm = std::min(xendelm + hx, xnumdat);
    yendelm = std::min(yendelm + hy, ynumdat);
}

void gs_xyclick(float x, float y, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_XYCLICK V0.2 ")) return;
    float mx1 = 0, my1 = 0, mx2 = 1, top = 1;
    // Only the top of the message region is used; the box sits at page x 0.
    gs_inq_message(mx1, my1, mx2, top, status);
    {
        // The box and text are drawn in page coordinates, and the caller's transform returns at
        // the end of this block.
        GsPageTransform page(status);
        gs_fillstyle(1, GS_WHITE, status);
        gs_rectangle(0.0f, top - 0.05f, 0.12f, top, false, true, status);
        gs_textstyle(1, GS_BLUE, 0.018f, 1.0f, 0.0f, 1, 1, 1, 0.0f, 1.0f, status);
        tg_text(0.0f, top - 0.02f, " X = " + std::string(io_used(io_rtoc(x))), status);
        tg_text(0.0f, top - 0.04f, " Y = " + std::string(io_used(io_rtoc(y))), status);
        gs_update(status);
    }
    // The data transform of the last drawing is set again so the next click is read in data
    // coordinates.
    gs_restore_drawing_transform(status);
}

void gs_int_xyegraph(int maxpts, int maxcurves, int ncurves, const int* starts, const int* ends, const float* x,
                     const float* y, const float* xel, const float* xeh, const float* yel, const float* yeh,
                     std::string_view title, std::string_view xlabel, std::string_view ylabel, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INT_XYEGRAPH V0.5 ")) return;
    static const std::string items[5] = {"EXIT", "?", "PRINT", "ZOOM IN", "FULL UN-ZOOM"};
    static const std::string help[5] = {"EXIT: Exit from current display and continue",
                                        "?: Display list of commands with short description",
                                        "PRINT: Output current graphics to PostScript file",
                                        "ZOOM IN: 2 clicks to define a sub-region of the graph",
                                        "FULL UN-ZOOM: Automatic full region data display"};
    static const std::string title_lines[1] = {"X/Y GRAPH MENU"};
    int format = 0;
    gs_inq_windowformat(format, status);
    bool log_z = false;
    tg_inq_logzscaling(log_z, status);
    bool x_linear = true, y_linear = true;
    gs_inq_axesloglin(x_linear, y_linear, status);
    // The y axis becomes logarithmic when log z scaling is on; the caller's axis setting is kept
    // in X_LINEAR and Y_LINEAR for the end.
    gs_set_axesloglin(x_linear, !log_z, status);
    if (status != STATUS_GOOD) return;

    auto graph = [&](std::int32_t& st) {
        gs_xyegraph(maxpts, maxcurves, ncurves, starts, ends, x, y, xel, xeh, yel, yeh, title, xlabel, ylabel, st);
    };
    auto menu = [&](std::int32_t& st) {
        if (gs_landscape_format(format))
            gs_set_menulayout(1, 1, 16, 12, st);
        else
            gs_set_menulayout(0, 3, 16, 12, st);
        gs_fmenu(1, 1, title_lines, 5, 5, items, st);
    };

    // Redrawing the graph always redraws the menu as well, and both flags are cleared each pass so
    // a point click or an empty choice redraws nothing.
    bool draw_graph = true, draw_menu = true;
    while (true) {
        if (draw_graph) {
            graph(status);
            draw_menu = true;
        }
        if (draw_menu) menu(status);
        draw_graph = draw_menu = false;
        bool replay = false;
        // Replay is queried before the choice is read, because an empty choice ends the loop only
        // outside a macro.
        io_inq_inmacro(replay, status);
        int return_type = GS_CHOICE_NOTHING;
        std::string chosen = "null";
        float cx = 0.0f, cy = 0.0f;
        gs_inp_menuchoice(5, 5, items, 2, return_type, chosen, cx, cy, status);
        const std::string choice(io_used(chosen));
        if (status == STATUS_GOOD) {
            if (return_type == GS_CHOICE_REDRAW) {
                draw_graph = true;
            } else if (return_type == GS_CHOICE_POINT) {
                gs_xyclick(cx, cy, status);
            } else if (return_type == GS_CHOICE_ITEM) {
                if (choice == "EXIT") break;
                if (choice == "?") {
                    gs_message(5, 5, help, status);
                    draw_graph = true;
                } else if (choice == "ZOOM IN") {
                    gs_inp_xyregion(status);
                    draw_graph = true;
                } else if (choice == "FULL UN-ZOOM") {
                    gs_set_autoddr(true, true, true, true, status);
                    draw_graph = true;
                } else if (choice == "PRINT") {
                    // When the print file opens, the graph is drawn once more into it and the file
                    // is closed; only the menu is redrawn afterwards.
                    bool open = false;
                    gs_on_print(true, open, status);
                    if (open) {
                        graph(status);
                        gs_off_print(status);
                        gs_close_ps(status);
                        const std::string done[1] = {"FINISHED WRITING FILE"};
                        gs_fprompt(1, 1, done, status);
                        gs_update(status);
                    }
                    draw_menu = true;
                }
            } else if (return_type == GS_CHOICE_NOTHING && !replay) {
                break; // no window to wait on
            }
        }
        // An escape is reset and the menu is offered again; any other bad status leaves the loop.
        if (status == STATUS_ESCAPE) {
            st_def_system(status);
        } else if (status != STATUS_GOOD) {
            break;
        }
    }
    // A separate status restores the caller's axis setting even when the loop ended on an error.
    std::int32_t own = STATUS_GOOD;
    gs_set_axesloglin(x_linear, y_linear, own);
}
