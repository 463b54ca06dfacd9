// Click questions: gs_inp_coordinates, gs_inp_fcoordinates,
// gs_inps_coordinates, gs_inps_fcoordinates, gs_inp_twoclick, gs_inp_pc,
// gs_spyglass, and their recording and replay. Keeps the two-click mode
// of the image click question for the whole run.
//
// Whatever ends a click question (its points, the prompt box, CANCEL, a
// bad status from a nested widget) the rubber band is switched off, and
// the image question also switches the spy-glass off, so that no later
// wait follows the pointer with a band or a view of arrays that are gone.
#include "gs/gs.hpp"
#include "gs/gs_internal.hpp"
#include "gs/widgets/gs_widgets_internal.hpp"

#include "io/io.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Run-wide state: the two-click mode is read at every image click and is changed only by
// gs_set_twoclickmode, the TWO CLICK / ONE CLICK menu item and gs_coordinates_reset_for_tests.
struct CoordinatesBlock {
    bool two_click_mode = false;
};
CoordinatesBlock coords_block;

// Side in pixels of the spy-glass and of the two-click window, which reaches SPY_PIXELS / 2 = 10
// pixels on either side of the clicked pixel.
constexpr int SPY_PIXELS = 21;

// Rubber band and spy-glass off, under any status.
void band_off()
{
    // A status of its own lets the band go off after a failure and keeps a failure here out of the
    // caller's status.
    std::int32_t own = STATUS_GOOD;
    tg_set_rubberband(1, 0, 0.0f, 0.0f, own);
}
void spy_off()
{
    std::int32_t own = STATUS_GOOD;
    // Mode 0 takes the switch-off branch of gs_spyglass, which draws nothing, so a null array is
    // passed.
    gs_spyglass(0, 1, 1, 1, 1, 1, 1, nullptr, 0.0f, 0.0f, 1.0f, 1.0f, own);
}

// The rubber band from the newest point: a line when joining, a box when
// exactly two points are wanted.
void anchor_band(bool join, int wanted, float x, float y, std::int32_t& status)
{
    // When neither condition holds, no band is set and any earlier band stays as it was.
    if (join)
        tg_set_rubberband(1, 1, x, y, status);
    else if (wanted == 2)
        tg_set_rubberband(1, 2, x, y, status);
}

// Red joining line of width 0.5 through N points.
void join_line(int n, const float* x, const float* y, std::int32_t& status)
{
    if (n < 2) return;
    gs_linestyle(1, 0.5f, GS_RED, status);
    tg_polyline(n, x, y, status);
}

std::string prompt_second_line(int num)
{
    // A fixed count is named in the prompt; a count below one means points are taken until max or
    // until a click inside the prompt box.
    return num >= 1 ? "(Enter " + io_fmt_i(num, 4) + " coordinates)" : std::string("(Click here to finish)");
}

// The text form: the count and each point asked as typed answers. The
// recording flag is held off here: the caller writes the one answer.
void replay_points(int max, int& num, float x[], float y[], std::int32_t& status)
{
    // The recording flag is saved here and restored with a status of its own, so it comes back
    // even after a failed answer.
    bool recording = false;
    io_inq_macrorecording(recording, status);
    io_set_macrorecording(false, status);
    gs_update(status);
    const std::string nhelp[1] = {"NUMBER COORDINATES (GRAPHICAL INPUT)"};
    const std::string ierror[1] = {"Enter valid integer value"};
    const std::string xhelp[1] = {"X-coordinate (GRAPHICAL INPUT)"};
    const std::string yhelp[1] = {"Y-coordinate (GRAPHICAL INPUT)"};
    const std::string rerror[1] = {"Enter valid real value"};
    int count = 0;
    io_inpi(false, 0, 0, false, "NUMBER OF COORDINATES (GRAPHICAL INPUT)", 1, nhelp, 1, ierror, count, status);
    // A count the arrays cannot hold is refused: nothing is read past them.
    if (status == STATUS_GOOD && (count < 0 || count > max)) {
        io_write("ERROR: Number of coordinates outside 0 to " + std::string(io_used(io_itoc(max))), status);
        st_error(status, ST_GS + 5, "Subroutine GS_INP_COORDINATES V0.7 ");
    }
    int given = 0;
    // The loop stops at the first bad status; given counts only complete pairs, so a point whose y
    // answer fails is dropped and num reports the points actually stored.
    for (int i = 0; i < count && status == STATUS_GOOD; ++i) {
        float px = 0.0f, py = 0.0f;
        io_inpr(false, 0.0f, 0.0f, false, "X-COORDINATE (GRAPHICAL INPUT)", 1, xhelp, 1, rerror, px, status);
        io_inpr(false, 0.0f, 0.0f, false, "Y-COORDINATE (GRAPHICAL INPUT)", 1, yhelp, 1, rerror, py, status);
        if (status != STATUS_GOOD) break;
        x[i] = px;
        y[i] = py;
        ++given;
    }
    num = given;
    std::int32_t own = STATUS_GOOD;
    io_set_macrorecording(recording, own);
}

// The answer of a click question: the count and the points to the macro
// being recorded; the points to the log (LOG_PREFIX before each).
void record_points(int num, const float x[], const float y[], std::string_view log_prefix, std::int32_t& status)
{
    // Nothing is recorded or logged after a failure.
    if (status != STATUS_GOOD) return;
    bool recording = false;
    io_inq_macrorecording(recording, status);
    if (recording) {
        // The count goes in a field of 12, then each x and each y on a line of its own, which is
        // the order in which replay_points asks for them back.
        io_record_line(io_fmt_i(num, 12), status);
        for (int i = 0; i < num; ++i) {
            io_record_line(io_fmt("(1pe14.7)", {x[i]}), status);
            io_record_line(io_fmt("(1pe14.7)", {y[i]}), status);
        }
    }
    // The log gets the points whether or not a macro is being recorded.
    for (int i = 0; i < num; ++i) gs_log_line(std::string(log_prefix) + io_fmt("(2(1pe14.7))", {x[i], y[i]}), status);
}

void info_line(float x, float y, std::int32_t& status)
{
    io_write("INFO: Graphical coordinate = " + io_fmt("(2g14.7)", {x, y}), status);
}

bool inside(float x, float y, float x1, float y1, float x2, float y2)
{
    // Points on the edges count as inside.
    return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

// The displayed image of the image click questions and everything they
// draw over it.
struct Image {
    // Holds the caller's pointers and texts without owning them, so an Image is used only inside
    // the call that builds it.
    bool mask_on;
    int xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm;
    const float* data;
    const MaskByte* mask;
    const float* x_axis;
    const float* y_axis;
    std::string_view title, xlabel, ylabel, zlabel;

    // True only with at least two pixels each way; only then are the TWO CLICK item and the
    // two-click path offered.
    bool two_dimensional() const { return xendelm > xstrelm && yendelm > ystrelm; }

    // The image again, with the joining line and the marks of the points so far.
    void redraw(bool join, int count, const float x[], const float y[], std::int32_t& status) const
    {
        // The whole image is drawn again first, so the joining line and the marks have to follow
        // it to stay visible.
        gs_mplot(mask_on, xmaxdat, ymaxdat, data, mask, x_axis, y_axis, xstrelm, ystrelm, xendelm, yendelm, title,
                 xlabel, ylabel, zlabel, status);
        if (join) join_line(count, x, y, status);
        for (int i = 0; i < count; ++i) gs_mark(x[i], y[i], 1.0f, status);
    }
    void spy(bool on, float sx1, float sy1, float side, std::int32_t& status) const
    {
        // The spy-glass is a square of side SIDE in page units, starting at (sx1, sy1).
        gs_spyglass(on ? 1 : 0, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, sx1, sy1, sx1 + side,
                    sy1 + side, status);
    }
};

// A black column with a blue outline (the spy-glass and zoom column).
void dark_column(float x1, float y1, float x2, float y2, std::int32_t& status)
{
    // The column is drawn while page is in scope; callers give its corners in the same units as
    // the prompt region.
    GsPageTransform page(status);
    gs_linestyle(1, 2.0f, GS_BLUE, status);
    gs_fillstyle(1, GS_BLACK, status);
    gs_rectangle(x1, y1, x2, y2, true, true, status);
}

// Checks shared by the click questions.
bool checks(float x1, float y1, float x2, float y2, int num_prompt, int max, int num, std::string_view pos,
            std::int32_t& status)
{
    // Each rule is tested in turn and the first to fail sets its code; num above max is refused so
    // that a fixed count never asks for more than max points.
    if (x1 >= x2) return st_error(status, ST_GS + 13, pos), false;
    if (y1 >= y2) return st_error(status, ST_GS + 14, pos), false;
    if (num_prompt < 1) return st_error(status, ST_GS + 17, pos), false;
    if (num > max) return st_error(status, ST_GS + 5, pos), false;
    return true;
}

} // namespace

void gs_coordinates_reset_for_tests() { coords_block = CoordinatesBlock{}; }

void gs_set_twoclickmode(bool on, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_SET_TWOCLICKMODE V0.1 ")) return;
    coords_block.two_click_mode = on;
}

void gs_inq_twoclickmode(bool& on, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_TWOCLICKMODE V0.1 ")) return;
    on = coords_block.two_click_mode;
}

void gs_snap_coordinate(float x1, float y1, float x2, float y2, float& x, float& y)
{
    const float w = x2 - x1, h = y2 - y1;
    if (w > 0.0f) {
        const float left = (x1 - x) / w, right = (x - x2) / w;
        if (left > 0.0f && left <= 0.02f) x = x1;
        else if (right > 0.0f && right <= 0.02f) x = x2;
    }
    if (h > 0.0f) {
        const float below = (y1 - y) / h, above = (y - y2) / h;
        if (below > 0.0f && below <= 0.02f) y = y1;
        else if (above > 0.0f && above <= 0.02f) y = y2;
    }
}

// x1..y2 is the prompt box in page coordinates, while the points are taken in the world
// coordinates of the displayed data region (DDDR).
void gs_inp_coordinates(float x1, float y1, float x2, float y2, std::string_view prompt, int num_prompt,
                        std::string_view /*help*/, bool join, int max, int& num, float x[], float y[],
                        std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_INP_COORDINATES V0.7 ";
    if (st_bad(status, pos)) return;
    if (!checks(x1, y1, x2, y2, num_prompt, max, num, pos, status)) return;

    bool replay = false;
    // During macro replay the points are read as typed answers and then recorded again, so a macro
    // being recorded while another replays gets the same answer.
    io_inq_inmacro(replay, status);
    if (replay) {
        replay_points(max, num, x, y, status);
        record_points(num, x, y, "GRAPHICAL INPUT:", status);
        return;
    }

    const std::string lines[2] = {std::string(io_used(prompt)), prompt_second_line(num)};
    // Style 0 is for a fixed count, style 1 for a question that a click in the box finishes.
    const int style = num >= 1 ? 0 : 1;
    gs_prompt(style, 2, 2, lines, x1, y1, x2, y2, status);
    float dx1 = 0, dy1 = 0, dx2 = 1, dy2 = 1;
    gs_inq_dddr(dx1, dy1, dx2, dy2, status);
    const int wanted = num < 1 ? max : num;
    int count = 0;
    // The loop ends at the wanted number of points, at a bad status, when no event comes back, or
    // at a click inside the prompt box.
    while (status == STATUS_GOOD && count < wanted) {
        int event_type = -99;
        float px = 0.0f, py = 0.0f;
        tg_inp_coordinate(1, 1, event_type, px, py, status);
        if (status != STATUS_GOOD || event_type == -99) break; // no window to click in
        // Type 1 asks for the prompt to be drawn again; any type other than 0 and 1 is ignored.
        if (event_type == 1) {
            gs_prompt(style, 2, 2, lines, x1, y1, x2, y2, status);
            continue;
        }
        if (event_type != 0) continue;
        gs_snap_coordinate(dx1, dy1, dx2, dy2, px, py);
        if (inside(px, py, dx1, dy1, dx2, dy2)) {
            x[count] = px;
            y[count] = py;
            ++count;
            info_line(px, py, status);
            anchor_band(join, num, px, py, status);
            // The whole line through all the points so far is drawn again at each new point.
            if (join) join_line(count, x, y, status);
            gs_mark(px, py, 1.0f, status);
            gs_update(status);
        } else {
            // A click outside the data region is turned into page coordinates: inside the prompt
            // box it ends the question, anywhere else it is ignored.
            const float xp = tg_wc2pc(true, px, status), yp = tg_wc2pc(false, py, status);
            if (inside(xp, yp, x1, y1, x2, y2)) break;
        }
    }
    // num is the count stored, also when a bad status ended the loop early.
    num = count;
    band_off();
    record_points(num, x, y, "GRAPHICAL INPUT:", status);
}

void gs_inp_fcoordinates(std::string_view prompt, int num_prompt, std::string_view help, bool join, int max,
                         int& num, float x[], float y[], std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_INP_FCOORDINATES V0.3 ";
    if (st_bad(status, pos)) return;
    if (num_prompt < 1) return st_error(status, ST_GS + 17, pos);
    if (num > max) return st_error(status, ST_GS + 5, pos);
    // The prompt box is the whole GUI region.
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    gs_inq_guiregion(x1, y1, x2, y2, status);
    gs_inp_coordinates(x1, y1, x2, y2, prompt, num_prompt, help, join, max, num, x, y, status);
}

// The image question: a spy-glass column of side s at the left of x1..y2, the prompt in the middle
// and a menu column of width s at the right, all read through gs_inp_menuchoice; points are stored
// as clicked, as typed, or in two-click mode through gs_inp_twoclick.
void gs_inps_coordinates(bool mask_on, bool spyglass, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                         int xendelm, int yendelm, const float* data, const MaskByte* mask, const float* x_axis,
                         const float* y_axis, std::string_view title, std::string_view xlabel,
                         std::string_view ylabel, std::string_view zlabel, float x1, float y1, float x2, float y2,
                         std::string_view prompt, int num_info, const std::string info[], bool join, int max,
                         int& num, float x[], float y[], std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_INPS_COORDINATES V0.9 ";
    if (st_bad(status, pos)) return;
    if (!checks(x1, y1, x2, y2, num_info, max, num, pos, status)) return;

    bool replay = false;
    io_inq_inmacro(replay, status);
    if (replay) {
        replay_points(max, num, x, y, status);
        record_points(num, x, y, "GRAPHICAL INPUT:", status);
        return;
    }

    const Image image{mask_on, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask,
                      x_axis,  y_axis,  title,   xlabel,  ylabel,  zlabel};
    bool recording = false;
    io_inq_macrorecording(recording, status);
    // Recording is off while the question runs, so KEYBOARD answers are not written line by line;
    // the whole answer is written once at the end, and a cancel as a single line.
    io_set_macrorecording(false, status);
    // The caller's drawn menu and menu layout are saved here and put back at the end, since the
    // controls set a layout of their own.
    GsDrawnMenu caller_menu;
    gs_inq_drawn_menu(caller_menu, status);
    int layout[4] = {0, 1, 40, 20};
    gs_inq_menulayout(layout[0], layout[1], layout[2], layout[3], status);

    // s fits a square into the region's height: a region 1.0 wide and 0.2 high gives s = min(0.25,
    // 0.2) = 0.2.
    const float s = std::min(0.25f * (x2 - x1), y2 - y1);
    const bool use_spy = spyglass && xendelm > xstrelm && yendelm > ystrelm;
    const float px1 = use_spy ? x1 + s : x1;
    const std::string lines[2] = {std::string(io_used(prompt)), prompt_second_line(num)};
    const int style = num >= 1 ? 0 : 1;
    std::string items[4] = {"CANCEL", "HELP", "KEYBOARD", "TWO CLICK"};
    // An image only one pixel wide or high shows only the first three items.
    const int num_items = image.two_dimensional() ? 4 : 3;
    const std::string no_title[1] = {" "};

    auto controls = [&](std::int32_t& st) {
        // The fourth item names the mode a choice would switch to, and it is refreshed each time
        // the controls are drawn.
        items[3] = coords_block.two_click_mode ? "ONE CLICK" : "TWO CLICK";
        if (use_spy) dark_column(x1, y1, x1 + s, y2, st);
        gs_prompt(style, 2, 2, lines, px1, y1, x2 - s, y2, st);
        gs_set_menulayout(1, 1, 12, 9, st);
        gs_menu(1, 0, no_title, 4, num_items, items, x2 - s, y1, x2, y2, st);
    };

    float dx1 = 0, dy1 = 0, dx2 = 1, dy2 = 1;
    gs_inq_dddr(dx1, dy1, dx2, dy2, status);
    if (use_spy) image.spy(true, x1, y1, s, status);
    controls(status);
    const int wanted = num < 1 ? max : num;
    int count = 0;
    bool cancelled = false;

    while (status == STATUS_GOOD && count < wanted) {
        // Set before each wait, since join_line sets a red line style in between.
        gs_fillstyle(1, GS_WHITE, status);
        gs_linestyle(1, 1.0f, GS_BLUE, status);
        int return_type = GS_CHOICE_NOTHING;
        std::string chosen = "null";
        float cx = 0.0f, cy = 0.0f;
        gs_inp_menuchoice(4, num_items, items, 2, return_type, chosen, cx, cy, status);
        if (status != STATUS_GOOD) break;
        // before tells, after the branches, whether this pass stored a new point.
        const int before = count;
        if (return_type == GS_CHOICE_REDRAW) {
            image.redraw(join, count, x, y, status);
            controls(status);
        } else if (return_type == GS_CHOICE_ITEM) {
            const std::string choice(io_used(chosen));
            if (choice == "CANCEL") {
                cancelled = true;
                break;
            }
            if (choice == "HELP") {
                // Band and spy-glass are off while the message shows; afterwards they are set up
                // again from the last point, and the image and controls are drawn over the
                // message.
                band_off();
                spy_off();
                gs_message(std::max(num_info, 1), num_info, info, status);
                if (count > 0) anchor_band(join, num, x[count - 1], y[count - 1], status);
                if (use_spy) image.spy(true, x1, y1, s, status);
                image.redraw(join, count, x, y, status);
                controls(status);
            } else if (choice == "KEYBOARD") {
                const std::string error[1] = {"Enter valid floating point number"};
                float kx = 0.0f, ky = 0.0f;
                gs_inpr(false, 0.0f, 0.0f, false, "X-COMPONENT OF COORDINATE TO DEFINE", num_info, info, 1, error, kx,
                        status);
                gs_inpr(false, 0.0f, 0.0f, false, "Y-COMPONENT OF COORDINATE TO DEFINE", num_info, info, 1, error, ky,
                        status);
                // A point is stored only when both answers were read; a bad status ends the loop
                // after the controls are drawn again.
                if (status == STATUS_GOOD) {
                    x[count] = kx;
                    y[count] = ky;
                    ++count;
                }
                controls(status);
            } else if (choice == "TWO CLICK" || choice == "ONE CLICK") {
                coords_block.two_click_mode = choice == "TWO CLICK";
                controls(status);
            }
        } else if (return_type == GS_CHOICE_POINT) {
            gs_snap_coordinate(dx1, dy1, dx2, dy2, cx, cy);
            if (inside(cx, cy, dx1, dy1, dx2, dy2)) {
                info_line(cx, cy, status);
                // In one-click mode, or on an image without two pixels each way, the snapped click
                // is the point.
                if (!coords_block.two_click_mode || !image.two_dimensional()) {
                    x[count] = cx;
                    y[count] = cy;
                    ++count;
                } else {
                    // gs_inp_twoclick stores at most one point at x[count], y[count] and raises
                    // count itself, so the drawing after the branches finds it through before.
                    gs_inp_twoclick(mask_on, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask, x_axis,
                                    y_axis, title, xlabel, ylabel, zlabel, use_spy, x1, y1, x2, y2, prompt, num_info,
                                    info, join, cx, cy, max, num, count, x, y, status);
                    // Only STATUS_ESCAPE, the cancel of the spy view, is passed to st_def_system
                    // here; any other bad status ends the loop.
                    if (status == STATUS_ESCAPE) st_def_system(status);
                    controls(status);
                }
            } else {
                const float xp = tg_wc2pc(true, cx, status), yp = tg_wc2pc(false, cy, status);
                // Outside the data region, a click in the page area to the right of the spy-glass
                // column, where the prompt and menu are, ends the question with the points so far.
                if (xp >= x1 + s && xp <= x2 && yp >= y1 && yp <= y2) break;
            }
        } else if (return_type == GS_CHOICE_NOTHING) {
            // No window to choose in: the input ends with what was given.
            break;
        }
        // A new point gets the band, one segment from the previous point and a mark, since the
        // earlier segments are already on screen.
        if (count > before && status == STATUS_GOOD) {
            anchor_band(join, num, x[count - 1], y[count - 1], status);
            if (join && count > 1) join_line(2, &x[count - 2], &y[count - 2], status);
            gs_mark(x[count - 1], y[count - 1], 1.0f, status);
            gs_update(status);
        }
    }

    // A closing segment from the last point back to the first, drawn only for more than two joined
    // points that were not cancelled.
    if (!cancelled && status == STATUS_GOOD && join && count > 2) {
        const float cx[2] = {x[count - 1], x[0]}, cy[2] = {y[count - 1], y[0]};
        join_line(2, cx, cy, status);
        gs_update(status);
    }
    // A cancel leaves num as the caller passed it.
    if (!cancelled) num = count;
    band_off();
    // The caller's recording flag, menu and layout come back under any status.
    std::int32_t own = STATUS_GOOD;
    io_set_macrorecording(recording, own);
    gs_set_drawn_menu(caller_menu, own);
    gs_set_menulayout(layout[0], layout[1], layout[2], layout[3], own);
    if (status == STATUS_GOOD) {
        // A cancel is recorded as one line of two backslashes in place of a count.
        if (recording && cancelled) io_record_line("\\\\", status);
        if (cancelled) {
            gs_log_line(" ", status);
            gs_log_line(io_used(prompt), status);
            gs_log_line("<CANCEL>", status);
        } else {
            if (recording) {
                io_record_line(io_fmt_i(num, 12), status);
                for (int i = 0; i < num; ++i) {
                    io_record_line(io_fmt("(1pe14.7)", {x[i]}), status);
                    io_record_line(io_fmt("(1pe14.7)", {y[i]}), status);
                }
            }
            gs_log_line(" ", status);
            gs_log_line(io_used(prompt), status);
            for (int i = 0; i < num; ++i)
                gs_log_line("GRAPHICAL INPUT: " + io_fmt("(2(1pe14.7))", {x[i], y[i]}), status);
        }
    }
    // The spy-glass goes off after the answer is written, and a cancel becomes STATUS_ESCAPE only
    // if nothing failed along the way.
    spy_off();
    if (cancelled && status == STATUS_GOOD) status = STATUS_ESCAPE;
}

void gs_inps_fcoordinates(bool mask_on, bool spyglass, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                          int xendelm, int yendelm, const float* data, const MaskByte* mask, const float* x_axis,
                          const float* y_axis, std::string_view title, std::string_view xlabel,
                          std::string_view ylabel, std::string_view zlabel, std::string_view prompt, int num_info,
                          const std::string info[], bool join, int max, int& num, float x[], float y[],
                          std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_INPS_FCOORDINATES V0.3 ";
    if (st_bad(status, pos)) return;
    if (num_info < 1) return st_error(status, ST_GS + 17, pos);
    // Both counts are written out before the error code is set.
    if (num > max) {
        io_write("num_coordinates = " + io_fmt_i(num, 6), status);
        io_write("max_coordinates = " + io_fmt_i(max, 6), status);
        return st_error(status, ST_GS + 5, pos);
    }
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    gs_inq_guiregion(x1, y1, x2, y2, status);
    gs_inps_coordinates(mask_on, spyglass, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask, x_axis,
                        y_axis, title, xlabel, ylabel, zlabel, x1, y1, x2, y2, prompt, num_info, info, join, max, num,
                        x, y, status);
}

// The pixel window of the second click is SPY_PIXELS wide, centred when it fits and otherwise
// moved to touch pixel 1 or END. With end 100: centre 50 gives 40..60, centre 5 gives 1..21 and
// centre 95 gives 80..100; with end 10 the window becomes 1..10.
void gs_cal_twoclick_window(int ix, int iy, int xendelm, int yendelm, int& xs, int& ys, int& xe, int& ye)
{
    auto window = [](int centre, int end, int& first, int& last) {
        first = centre - SPY_PIXELS / 2;
        last = centre + SPY_PIXELS / 2;
        if (first < 1) {
            first = 1;
            last = SPY_PIXELS;
        } else if (last > end) {
            first = end - (SPY_PIXELS - 1);
            last = end;
        }
        // These last clamps only take effect on an image narrower than SPY_PIXELS.
        first = std::max(first, 1);
        last = std::min(last, end);
    };
    window(ix, xendelm, xs, xe);
    window(iy, yendelm, ys, ye);
}

void gs_inp_twoclick(bool mask_on, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                     const float* data, const MaskByte* mask, const float* x_axis, const float* y_axis,
                     std::string_view title, std::string_view xlabel, std::string_view ylabel,
                     std::string_view zlabel, bool spyglass, float x1, float y1, float x2, float y2,
                     std::string_view prompt, int num_info, const std::string info[], bool join, float xc, float yc,
                     int max, int num, int& count, float x[], float y[], std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_INP_TWOCLICK V0.4 ";
    if (st_bad(status, pos)) return;
    if (x1 >= x2) return st_error(status, ST_GS + 13, pos);
    if (y1 >= y2) return st_error(status, ST_GS + 14, pos);
    // count must leave room for the one point this call may store.
    if (count < 0 || count >= max) return st_error(status, ST_GS + 5, pos);
    (void)prompt;
    const Image image{mask_on, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask,
                      x_axis,  y_axis,  title,   xlabel,  ylabel,  zlabel};
    // The same s as in gs_inps_coordinates, so the view covers exactly the spy-glass column.
    const float s = std::min(0.25f * (x2 - x1), y2 - y1);
    // The live spy-glass and the band are switched off so that they do not draw over the magnified
    // view.
    if (spyglass) spy_off();
    band_off();

    int ix = 1, iy = 1;
    // The clicked world position becomes the nearest pixel on each axis, which is the centre of
    // the window.
    gs_cal_wctopix(xmaxdat, xendelm, x_axis, xc, ix, status);
    gs_cal_wctopix(ymaxdat, yendelm, y_axis, yc, iy, status);
    int xs = 1, ys = 1, xe = 1, ye = 1;
    gs_cal_twoclick_window(ix, iy, xendelm, yendelm, xs, ys, xe, ye);
    if (status != STATUS_GOOD) return;

    // The regions are saved because view sets the DGPP, IDR, data window and viewport for the
    // column; put_back restores them all.
    float dddr[4], gpp[4], dgpp[4];
    gs_inq_dddr(dddr[0], dddr[1], dddr[2], dddr[3], status);
    gs_inq_gpp(gpp[0], gpp[1], gpp[2], gpp[3], status);
    gs_inq_dgpp(dgpp[0], dgpp[1], dgpp[2], dgpp[3], status);
    float idr[4];
    gs_inq_idr(idr[0], idr[1], idr[2], idr[3], status);
    if (status != STATUS_GOOD) return;

    const std::string items[2] = {"HELP", "CANCEL"};
    const std::string no_title[1] = {" "};
    const std::string second[1] = {"SECOND CLICK WITHIN \"SPY-GLASS\""};
    // Draws the window's pixels as a cell array filling the spy-glass column, with HELP and CANCEL
    // at the right and the second-click prompt between them.
    auto view = [&](std::int32_t& st) {
        dark_column(x1, y1, x1 + s, y2, st);
        gs_set_dgpp(x1, y1, x1 + s, y2, st);
        gs_set_idr(x1, y1, x1 + s, y2, st);
        {
            GsPageTransform page(st);
            float zmin = 0.0f, zmax = 0.0f;
            // Pixel labels are held off only for this cell array.
            gs_style_set_pixel_labels(false);
            gs_2dcellarray(xmaxdat, ymaxdat, data, xs, ys, xe, ye, 0, zmin, zmax, st);
            gs_style_set_pixel_labels(true);
        }
        gs_set_menulayout(1, 1, 12, 6, st);
        gs_menu(1, 0, no_title, 2, 2, items, x2 - s, y1, x2, y2, st);
        gs_prompt(0, 1, 1, second, x1 + s, y1, x2 - s, y2, st);
        // Clicks of this view are read in page coordinates.
        tg_datawindow(0.0f, 0.0f, 1.0f, 1.0f, st);
        // With the data window above, this lets the inside test in the loop compare clicks
        // directly with the column's page corners.
        tg_viewport(0.0f, 0.0f, 1.0f, 1.0f, st);
    };
    // Uses its own status so the caller's regions come back after any failure.
    auto put_back = [&]() {
        std::int32_t own = STATUS_GOOD;
        gs_set_dddr(dddr[0], dddr[1], dddr[2], dddr[3], own);
        gs_set_gpp(gpp[0], gpp[1], gpp[2], gpp[3], own);
        gs_set_dgpp(dgpp[0], dgpp[1], dgpp[2], dgpp[3], own);
        gs_set_idr(idr[0], idr[1], idr[2], idr[3], own);
        gs_restore_drawing_transform(own);
    };
    // The regions go back first so the image is drawn again in its own place before the view is
    // drawn over it.
    auto redraw_all = [&](std::int32_t& st) {
        put_back();
        image.redraw(join, count, x, y, st);
        view(st);
    };

    view(status);
    bool cancelled = false, added = false;
    while (status == STATUS_GOOD) {
        int return_type = GS_CHOICE_NOTHING;
        std::string chosen = "null";
        float px = 0.0f, py = 0.0f;
        gs_inp_menuchoice(2, 2, items, 2, return_type, chosen, px, py, status);
        if (status != STATUS_GOOD) break;
        if (return_type == GS_CHOICE_ITEM && io_used(chosen) == "HELP") {
            gs_message(std::max(num_info, 1), num_info, info, status);
            redraw_all(status);
        } else if (return_type == GS_CHOICE_REDRAW) {
            redraw_all(status);
        } else if ((return_type == GS_CHOICE_ITEM && io_used(chosen) == "CANCEL") ||
                   return_type == GS_CHOICE_NOTHING) {
            // No window to choose in counts as a cancel, while a point outside the column is
            // ignored and the wait goes on.
            cancelled = true;
            break;
        } else if (return_type == GS_CHOICE_POINT && inside(px, py, x1, y1, x1 + s, y2)) {
            // The window as drawn: shortened at a small image.
            const float ncols = static_cast<float>(xe - xs + 1), nrows = static_cast<float>(ye - ys + 1);
            // The click's share of the column becomes a fractional pixel position counted from the
            // window's start: xs = 40, xe = 60, s = 0.2, x1 = 0 and px = 0.1 give 39 + 21 * 0.5 =
            // 49.5.
            x[count] = static_cast<float>(xs - 1) + ncols * (px - x1) / s;
            y[count] = static_cast<float>(ys - 1) + nrows * (py - y1) / (y2 - y1);
            ++count;
            added = true;
            break;
        }
    }
    // The regions are restored before the spy-glass is switched back on, so that it is drawn for
    // the image.
    put_back();
    if (spyglass && status == STATUS_GOOD) image.spy(true, x1, y1, s, status);
    if (status != STATUS_GOOD) return;
    if (cancelled) {
        // The cancel reaches gs_inps_coordinates as STATUS_ESCAPE with count unchanged.
        status = STATUS_ESCAPE;
        return;
    }
    // The band restarts from the stored point.
    if (added) anchor_band(join, num, x[count - 1], y[count - 1], status);
}

// Returns one point in page coordinates: typed during replay, otherwise clicked and converted from
// world coordinates.
void gs_inp_pc(float x1, float y1, float x2, float y2, std::string_view prompt, int num_prompt,
               std::string_view /*help*/, float& xpc, float& ypc, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_INP_PC V0.4 ";
    if (st_bad(status, pos)) return;
    if (x1 >= x2) return st_error(status, ST_GS + 13, pos);
    if (y1 >= y2) return st_error(status, ST_GS + 14, pos);
    if (num_prompt < 1) return st_error(status, ST_GS + 17, pos);

    bool replay = false;
    io_inq_inmacro(replay, status);
    if (replay) {
        bool recording = false;
        io_inq_macrorecording(recording, status);
        // Recording is held off during the typed answers, and the answer is recorded once below.
        io_set_macrorecording(false, status);
        const std::string xhelp[1] = {"X-page coordinate (GRAPHICAL INPUT)"};
        const std::string yhelp[1] = {"Y-page coordinate (GRAPHICAL INPUT)"};
        const std::string error[1] = {"Enter valid real value"};
        io_inpr(false, 0.0f, 0.0f, false, "X-PAGE COORDINATE (GRAPHICAL INPUT)", 1, xhelp, 1, error, xpc, status);
        io_inpr(false, 0.0f, 0.0f, false, "Y-PAGE COORDINATE (GRAPHICAL INPUT)", 1, yhelp, 1, error, ypc, status);
        std::int32_t own = STATUS_GOOD;
        io_set_macrorecording(recording, own);
    } else {
        const std::string lines[1] = {std::string(io_used(prompt))};
        gs_prompt(0, 1, 1, lines, x1, y1, x2, y2, status);
        while (status == STATUS_GOOD) {
            int event_type = -99;
            float px = 0.0f, py = 0.0f;
            tg_inp_coordinate(1, 1, event_type, px, py, status);
            if (status != STATUS_GOOD) return;
            if (event_type == -99) return; // no window to click in: no answer
            // Type 1 draws the prompt again; types other than 0 and 1 are ignored.
            if (event_type == 1) {
                gs_prompt(0, 1, 1, lines, x1, y1, x2, y2, status);
            } else if (event_type == 0) {
                // The click is marked in world coordinates before it is converted.
                gs_mark(px, py, 1.0f, status);
                gs_update(status);
                xpc = tg_wc2pc(true, px, status);
                ypc = tg_wc2pc(false, py, status);
                break;
            }
        }
    }
    // Recording and logging come only after a good answer, and the flag read here is the restored
    // one.
    if (status != STATUS_GOOD) return;
    bool recording = false;
    io_inq_macrorecording(recording, status);
    if (recording) {
        io_record_line(io_fmt("(1pe14.7)", {xpc}), status);
        io_record_line(io_fmt("(1pe14.7)", {ypc}), status);
    }
    gs_log_line("GRAPHICAL INPUT:" + io_fmt("(2(1pe14.7))", {xpc, ypc}), status);
}

void gs_spyglass(int mode, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* data, float sx1, float sy1, float sx2, float sy2, std::int32_t& status)
{
    if (mode == 0) {
        // Switching off is cleaning up: it works under any status.
        std::int32_t own = STATUS_GOOD;
        tg_spyglass(0, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f,
                    0.0f, 1.0f, 1.0f, SPY_PIXELS, SPY_PIXELS, own);
        return;
    }
    if (st_bad(status, "Subroutine GS_SPYGLASS V0.3 ")) return;
    float ix1 = 0, iy1 = 0, ix2 = 1, iy2 = 1;
    // The DGPP corners go to tg_spyglass as the image area.
    gs_inq_dgpp(ix1, iy1, ix2, iy2, status);
    // The page-coordinate box is turned into world coordinates for its white frame, and
    // tg_spyglass gets it ordered from low to high.
    const float bx1 = tg_pc2wc(true, sx1, status), by1 = tg_pc2wc(false, sy1, status);
    const float bx2 = tg_pc2wc(true, sx2, status), by2 = tg_pc2wc(false, sy2, status);
    gs_linestyle(1, 1.0f, GS_BLUE, status);
    gs_fillstyle(1, GS_WHITE, status);
    gs_rectangle(bx1, by1, bx2, by2, true, true, status);
    gs_textstyle(1, GS_BLACK, 0.3f, 1.0f, 0.0f, 1, 1, 1, 0.0f, 1.0f, status);
    tg_spyglass(mode, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, ix1, iy1, ix2, iy2,
                std::min(bx1, bx2), std::min(by1, by2), std::max(bx1, bx2), std::max(by1, by2), SPY_PIXELS,
                SPY_PIXELS, status);
}
