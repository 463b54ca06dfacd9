// Prompts, warnings and the progress bar: gs_prompt, gs_fprompt,
// gs_pprompt, gs_sprompt (with gs_split_prompt), gs_continue, gs_warning,
// gs_fwarning, gs_draw_warning, gs_set_progress, gs_inq_progress and
// gs_progress. Keeps gs_db_progress, the progress bar's page rectangle.
#include "gs/gs.hpp"
#include "gs/gs_internal.hpp"
#include "gs/widgets/gs_widgets_internal.hpp"

#include "io/io.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The progress bar's page rectangle and style, 0,0 to 0.7071,0.29 by default; gs_set_progress
// replaces it, gs_inq_progress and gs_progress read it, and gs_prompt_reset_for_tests restores the
// defaults.
struct GsProgress {
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.7071f, y2 = 0.29f;
    int style = 0;
};
GsProgress progress;

// Passed to gs_band_factor by gs_prompt and gs_progress; the returned factor scales a text height
// estimated from the box width and the longest text.
constexpr float PROMPT_FACTORS[4] = {1.7f, 1.6f, 1.4f, 1.2f};

// MAX_LINES is checked first, so MAX_LINES 0 with NUM_LINES 0 reports ST_GS + 1, not ST_GS + 5;
// NUM_LINES 0 itself passes.
bool lines_ok(int max_lines, int num_lines, std::string_view pos, std::int32_t& status)
{
    if (max_lines < 1) {
        st_error(status, ST_GS + 1, pos);
        return false;
    }
    if (num_lines < 0 || num_lines > max_lines) {
        st_error(status, ST_GS + 5, pos);
        return false;
    }
    return true;
}

// Equal edges fail too, so a box of zero width or height is refused; X is checked before Y.
bool rect_ok(float x1, float y1, float x2, float y2, std::string_view pos, std::int32_t& status)
{
    if (x1 >= x2) {
        st_error(status, ST_GS + 13, pos);
        return false;
    }
    if (y1 >= y2) {
        st_error(status, ST_GS + 14, pos);
        return false;
    }
    return true;
}

// TEXT cut into chunks of LL characters: COUNT chunks, the last holding the
// rest (up to 80 characters).
void chunks(std::string_view text, int ll, int count, std::vector<std::string>& out)
{
    // LL 10, COUNT 3 on 25 characters gives chunks of 10, 10 and 5; the loop stops early once FROM
    // passes the end, so fewer than COUNT chunks can come back. LL must be at least 1 or every
    // chunk would start at 0.
    const std::size_t step = static_cast<std::size_t>(ll);
    for (int k = 0; k < count; ++k) {
        const std::size_t from = static_cast<std::size_t>(k) * step;
        if (from >= text.size()) break;
        // The last chunk takes up to 80 characters, so text beyond COUNT times LL (mode 0 with
        // five chunks) still lands in the last line.
        const std::size_t n = k + 1 == count ? 80 : step;
        out.emplace_back(text.substr(from, n));
    }
}

} // namespace

void gs_prompt_reset_for_tests() { progress = GsProgress{}; }

// ---- Prompts ------------------------------------------------------------------------------

void gs_prompt(int style, int max_lines, int num_lines, const std::string text[], float x1, float y1, float x2,
               float y2, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_PROMPT V0.4 ";
    if (st_bad(status, pos)) return;
    if (!lines_ok(max_lines, num_lines, pos, status) || !rect_ok(x1, y1, x2, y2, pos, status)) return;
    GsPageTransform page(status);
    float right = x2, top = y2;
    if (style != 0) {
        // A twelfth of the smaller side: a box 0.6 wide and 0.24 high gets a bevel of 0.02, and
        // the text area loses it on the right and at the top.
        const float bevel = std::min((y2 - y1) / 12.0f, (x2 - x1) / 12.0f);
        gs_linestyle(1, 1.0f, GS_BLACK, status);
        gs_fillstyle(1, GS_YELLOW, status);
        gs_button(x1, y1, x2, y2, bevel, status);
        right = x2 - bevel;
        top = y2 - bevel;
    } else {
        gs_linestyle(1, 1.0f, GS_BLUE, status);
        gs_fillstyle(1, GS_WHITE, status);
        gs_rectangle(x1, y1, x2, y2, true, true, status);
    }
    // With no lines only the box is drawn.
    if (num_lines == 0 || status != STATUS_GOOD) return;
    // Each line gets a row of height S and is centred in it: with TOP - Y1 = 0.3 and three lines,
    // S = 0.1 and the centres lie 0.05, 0.15 and 0.25 below TOP.
    const float s = (top - y1) / static_cast<float>(num_lines);
    int longest = 0;
    for (int k = 0; k < num_lines; ++k) longest = std::max(longest, slen(text[k]));
    // With a width of 0.6, a longest line of 10 characters and a factor of 1.6, the estimate is
    // 1.6 * 0.6 / 12 = 0.08; against a row of 0.1 the cap of 0.8 * S is also 0.08.
    const float factor = gs_band_factor(PROMPT_FACTORS, status);
    // Lowered where the font that draws the lines would be wider than the box.
    const float height = gs_fit_textheight(
        1, std::min(factor * (right - x1) / static_cast<float>(std::max(longest + 2, 3)), 0.8f * s), right - x1,
        num_lines, text, status);
    // The negated test also stops on a NaN height.
    if (!(height > 0.0f)) return;
    gs_textstyle(1, style != 0 ? GS_BLUE : GS_BLACK, height, 1.0f, 0.0f, 1, 2, 3, 0.0f, 1.0f, status);
    // Empty lines draw nothing but keep their row, so later lines stay in place.
    for (int k = 1; k <= num_lines; ++k)
        if (slen(text[k - 1]) > 0)
            tg_text((x1 + right) / 2.0f, top - 0.5f * s - static_cast<float>(k - 1) * s, io_used(text[k - 1]),
                    status);
}

// The plain style over the whole GUI region, followed by an update; the count check comes before
// the region query.
void gs_fprompt(int max_lines, int num_lines, const std::string text[], std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_FPROMPT V0.2 ";
    if (st_bad(status, pos)) return;
    if (!lines_ok(max_lines, num_lines, pos, status)) return;
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    gs_inq_guiregion(x1, y1, x2, y2, status);
    gs_prompt(0, max_lines, num_lines, text, x1, y1, x2, y2, status);
    gs_update(status);
}

// The plain style over the page size reported by tg_inq_maxpc for workstation 1; unlike gs_fprompt
// it makes no update.
void gs_pprompt(int max_lines, int num_lines, const std::string text[], std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_PPROMPT V0.2 ";
    if (st_bad(status, pos)) return;
    if (!lines_ok(max_lines, num_lines, pos, status)) return;
    float xmax = 0.7071f, ymax = 1.0f;
    tg_inq_maxpc(1, xmax, ymax, status);
    gs_prompt(0, max_lines, num_lines, text, 0.0f, 0.0f, xmax, ymax, status);
}

void gs_split_prompt(int ll, int split_mode, std::string_view text, int& num_lines, std::string lines[5],
                     int max_lines)
{
    // At most five lines, matching the size of LINES.
    max_lines = std::clamp(max_lines, 1, 5);
    std::vector<std::string> out;
    const std::string_view used = io_used(text);
    const int n = static_cast<int>(used.size());
    // Keeps the chunk step above zero.
    if (ll < 1) ll = 1;
    // Mode 0 cuts at fixed widths: 25 characters with LL 10 give three chunks of 10, 10 and 5.
    if (split_mode == 0) {
        if (n <= ll)
            out.emplace_back(used);
        else
            chunks(used, ll, n <= 2 * ll ? 2 : n <= 3 * ll ? 3 : n <= 4 * ll ? 4 : 5, out);
    } else if (split_mode == 1) {
        if (n <= ll) {
            out.emplace_back(used);
        } else {
            std::size_t start = 0;
            // Stops wrapping once MIN(MAX_LINES, 4) - 1 lines exist, so one line is left for the
            // remainder.
            while (start < used.size() && static_cast<int>(out.size()) + 1 < std::min(max_lines, 4)) {
                const std::string_view rest = used.substr(start);
                if (static_cast<int>(rest.size()) <= ll) break;
                // The last blank among positions 5 .. LL + 1 of the line.
                std::size_t cut = std::string_view::npos;
                // "hello world again" with LL 10: the blank at position 6 gives "hello", then
                // "world", and "again" (5, at most LL) is left for the remainder. Blanks before
                // position 5 are not used, so a wrapped line holds at least four characters; the
                // blank itself is dropped.
                for (std::size_t p = static_cast<std::size_t>(ll) + 1; p >= 5; --p)
                    if (p <= rest.size() && rest[p - 1] == ' ') {
                        cut = p;
                        break;
                    }
                if (cut != std::string_view::npos) {
                    out.emplace_back(rest.substr(0, cut - 1));
                    start += cut;
                } else {
                    out.emplace_back(rest.substr(0, static_cast<std::size_t>(ll)));
                    start += static_cast<std::size_t>(ll);
                }
            }
            // The remainder, at most 80 characters.
            if (start < used.size()) out.emplace_back(used.substr(start, 80));
        }
    } else if (split_mode == 2) {
        // Mode 2 splits at the last slash: the directory keeps the slash and each part is chunked
        // on its own, into at most four chunks. With LL 8, "/data/run1/out.txt" gives "/data/ru",
        // "n1/" and "out.txt".
        const std::size_t slash = used.rfind('/');
        const std::string_view dir = slash == std::string_view::npos ? std::string_view() : used.substr(0, slash + 1);
        const std::string_view file = slash == std::string_view::npos ? used : used.substr(slash + 1);
        for (const std::string_view part : {dir, file}) {
            const int m = static_cast<int>(part.size());
            if (m == 0) continue;
            if (m <= ll)
                out.emplace_back(part);
            else
                chunks(part, ll, m <= 2 * ll ? 2 : m <= 3 * ll ? 3 : 4, out);
        }
        // Five lines at most: a longer file name is cut in the fifth.
        if (out.size() > 5) out.resize(5);
    }
    // Beyond MAX_LINES the last line holds the rest (fixed chunks follow
    // each other without a gap).
    while (static_cast<int>(out.size()) > max_lines) {
        out[out.size() - 2] += out.back();
        out.pop_back();
    }
    // Empty text gives one empty line in modes 0 and 1, none in mode 2, and any other mode gives
    // no lines.
    num_lines = static_cast<int>(std::min<std::size_t>(out.size(), 5));
    for (int k = 0; k < num_lines; ++k) lines[k] = out[static_cast<std::size_t>(k)];
}

void gs_sprompt(int style, int max_lines, int line_length, int split_mode, std::string_view text, float x1, float y1,
                float x2, float y2, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SPROMPT V0.3 ";
    if (st_bad(status, pos)) return;
    // ST_GS + 17 when MAX_LINES is outside 1..5 or LINE_LENGTH is outside 1..80.
    if (max_lines < 1 || max_lines > 5 || line_length < 1 || line_length > 80)
        return st_error(status, ST_GS + 17, pos);
    if (!rect_ok(x1, y1, x2, y2, pos, status)) return;
    // A split mode outside 0..2 returns with no error and draws nothing.
    if (split_mode < 0 || split_mode > 2) return;
    std::string lines[5];
    int count = 0;
    // At most MAX_LINES lines, so that they keep the height the box has
    // room for.
    gs_split_prompt(line_length, split_mode, text, count, lines, max_lines);
    gs_prompt(style, max_lines, count, lines, x1, y1, x2, y2, status);
}

void gs_continue(int max_lines, int num_lines, const std::string text[], std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_CONTINUE V0.2 ";
    if (st_bad(status, pos)) return;
    if (!lines_ok(max_lines, num_lines, pos, status)) return;
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    gs_inq_guiregion(x1, y1, x2, y2, status);
    gs_prompt(1, max_lines, num_lines, text, x1, y1, x2, y2, status);
    gs_update(status);
    bool replay = false;
    io_inq_inmacro(replay, status);
    // While a macro is replayed the prompt is drawn but not waited on.
    if (status != STATUS_GOOD || replay) return;
    GsPageTransform page(status);
    int event_type = 0, wk = 0;
    std::string line;
    float x = 0.0f, y = 0.0f;
    // Waits for one event and discards its result, so any event closes the prompt.
    tg_inp_event(1, 1, false, " ", false, x1, y1, x2, y2, event_type, wk, line, x, y, status);
}

// ---- Warnings ---------------------------------------------------------------------------------

void gs_draw_warning(int /*flag*/, float x1, float y1, float x2, float y2, int max_lines, int num_lines,
                     const std::string text[], float ok[4], std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_DRAW_WARNING V0.3 ";
    if (st_bad(status, pos)) return;
    if (!lines_ok(max_lines, num_lines, pos, status)) return;
    const float w = x2 - x1, h = y2 - y1;
    // A box that is empty or NaN in size draws nothing and reports no error.
    if (!(w > 0.0f) || !(h > 0.0f)) return;
    const float mx = w / 50.0f, my = h / 30.0f;
    float s = 0.0f, box[4] = {};
    // At most three times as wide as high, O.K. sits below the text in the bottom tenth, a sixth
    // of the width wide. W 0.6 and H 0.3 give MX 0.012 and MY 0.01; with two lines S is 0.9 * 0.29
    // / 3 = 0.087, and O.K. spans X2 - 0.112 .. X2 - 0.012 and Y1 + 0.01 .. Y1 + 0.03.
    if (w / h <= 3.0f) {
        s = 0.9f * (h - my) / static_cast<float>(num_lines + 1);
        box[0] = x1 + mx;
        box[1] = y1 + h / 10.0f + my;
        box[2] = x2 - mx;
        box[3] = y2 - my - s;
        ok[0] = x2 - mx - w / 6.0f;
        ok[1] = y1 + my;
        ok[2] = x2 - mx;
        ok[3] = y1 + h / 10.0f;
    } else {
        // Wider boxes put O.K. in the right eighth beside the text, and the rows use the full
        // height.
        s = (h - my) / static_cast<float>(num_lines + 1);
        box[0] = x1 + mx;
        box[1] = y1 + my;
        box[2] = x2 - mx - w / 8.0f;
        box[3] = y2 - my - s;
        ok[0] = x2 - w / 8.0f;
        ok[1] = y1 + my;
        ok[2] = x2 - mx;
        // The O.K. height is capped at a twelfth of the width and at the height of the text box.
        ok[3] = y1 + my + std::min(w / 12.0f, box[3] - box[1]);
    }
    GsPageTransform page(status);
    gs_linestyle(1, 4.0f, GS_YELLOW, status);
    gs_fillstyle(1, GS_RED, status);
    gs_rectangle(x1, y1, x2, y2, true, true, status);
    if (status != STATUS_GOOD) return;
    // The top row of height S holds the title, drawn at 0.8 S.
    gs_textstyle(1, GS_WHITE, 0.8f * s, 1.0f, 0.0f, 1, 2, 6, 0.0f, 1.0f, status);
    tg_text((x1 + x2) / 2.0f, y2 - s / 2.0f, "!!! WARNING !!!", status);
    // Skipped when the margins leave no room, since gs_prompt would refuse an empty box with an
    // error.
    if (box[0] < box[2] && box[1] < box[3]) gs_prompt(0, max_lines, num_lines, text, box[0], box[1], box[2], box[3], status);
    const std::string label[1] = {"O.K."};
    if (ok[0] < ok[2] && ok[1] < ok[3]) gs_prompt(1, 1, 1, label, ok[0], ok[1], ok[2], ok[3], status);
}

void gs_warning(int flag, float x1, float y1, float x2, float y2, int max_lines, int num_lines,
                const std::string text[], std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_WARNING V0.4 ";
    if (st_bad(status, pos)) return;
    if (!lines_ok(max_lines, num_lines, pos, status) || !rect_ok(x1, y1, x2, y2, pos, status)) return;
    bool log = false;
    // When a log file is open, the text is copied to it between marker lines.
    io_inq_logfile(log, status);
    if (log) {
        gs_log_line(" ", status);
        gs_log_line("WARNING: GUI WARNING MESSAGE", status);
        for (int k = 0; k < num_lines; ++k) gs_log_line(text[k], status);
        gs_log_line("WARNING: END OF GUI WARNING MESSAGE", status);
        gs_log_line(" ", status);
    }
    // Set before drawing and waiting; gs_restore_drawing_transform resets the transform at the
    // end.
    tg_datawindow(0.0f, 0.0f, 1.0f, 1.0f, status);
    tg_viewport(0.0f, 0.0f, 1.0f, 1.0f, status);
    float ok[4] = {};
    gs_draw_warning(flag, x1, y1, x2, y2, max_lines, num_lines, text, ok, status);
    gs_update(status);
    bool replay = false, redrawn = false;
    io_inq_inmacro(replay, status);
    // Only a click strictly inside O.K. (event 0) ends the loop. Event 1 redraws the warning, and
    // an unchanged -99 means no input came. Other clicks are ignored.
    while (!replay && status == STATUS_GOOD) {
        int event_type = -99;
        float x = 0.0f, y = 0.0f;
        tg_inp_coordinate(1, 1, event_type, x, y, status);
        if (event_type == 0 && x > ok[0] && x < ok[2] && y > ok[1] && y < ok[3]) break;
        if (event_type == 1) {
            gs_draw_warning(flag, x1, y1, x2, y2, max_lines, num_lines, text, ok, status);
            gs_update(status);
            redrawn = true;
        } else if (event_type == -99) {
            break; // no window to wait on
        }
    }
    gs_restore_drawing_transform(status);
    // Only after at least one redraw.
    if (redrawn) tg_set_update(1, status);
}

// Counts are not checked here; gs_warning checks them and the rectangle.
void gs_fwarning(int max_lines, int num_lines, const std::string text[], std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_FWARNING V0.2 ";
    if (st_bad(status, pos)) return;
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    gs_inq_guiregion(x1, y1, x2, y2, status);
    gs_warning(0, x1, y1, x2, y2, max_lines, num_lines, text, status);
}

// ---- Progress bar -------------------------------------------------------------------------------

void gs_set_progress(float x1, float y1, float x2, float y2, int style, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_PROGRESS V0.1 ";
    if (st_bad(status, pos)) return;
    // Only style 0 is accepted; on any error the stored rectangle stays as it was.
    if (style != 0) return st_error(status, ST_GS + 17, pos);
    if (!rect_ok(x1, y1, x2, y2, pos, status)) return;
    progress = {x1, y1, x2, y2, style};
}

void gs_inq_progress(float& x1, float& y1, float& x2, float& y2, int& style, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_PROGRESS V0.1 ")) return;
    x1 = progress.x1;
    y1 = progress.y1;
    x2 = progress.x2;
    y2 = progress.y2;
    style = progress.style;
}

// Draws the whole bar again on each call, from the rectangle stored by gs_set_progress.
void gs_progress(std::string_view label, float fraction, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_PROGRESS V0.2 ")) return;
    // A fraction outside 0..1 (or not a number) is held to the bar.
    if (!(fraction >= 0.0f)) fraction = 0.0f;
    fraction = std::min(fraction, 1.0f);
    const GsProgress r = progress;
    const float w = r.x2 - r.x1, h = r.y2 - r.y1;
    GsPageTransform page(status);
    // The track spans 5% to 95% of the width and 40% to 70% of the height; the label sits at 71%
    // and the percentages at 1% of the height.
    const float bx1 = r.x1 + 0.05f * w, by1 = r.y1 + 0.4f * h, bx2 = r.x1 + 0.95f * w, by2 = r.y1 + 0.7f * h;
    gs_linestyle(1, 1.0f, GS_BLACK, status);
    gs_fillstyle(1, GS_CYAN, status);
    gs_rectangle(r.x1, r.y1, r.x2, r.y2, true, true, status);

    const float factor = gs_band_factor(PROMPT_FACTORS, status);
    const float label_height =
        std::min(factor * (bx2 - bx1) / static_cast<float>(std::max(slen(label), 15)), 0.25f * h);
    gs_textstyle(1, GS_BLACK, label_height, 1.0f, 0.0f, 1, 2, 5, 0.0f, 1.0f, status);
    if (slen(label) > 0) tg_text((r.x1 + r.x2) / 2.0f, r.y1 + 0.71f * h, io_used(label), status);

    gs_fillstyle(1, GS_WHITE, status);
    gs_rectangle(bx1, by1, bx2, by2, true, true, status);
    // Along the bottom edge: the two ends long, nine short ticks between,
    // across the edge.
    const float bar_height = by2 - by1;
    gs_linticks(1, bx1, bx2, by1, bx1, bx2 - bx1, 2, 9, true, true, bar_height / 3.0f, bar_height / 4.0f, status);
    // The red fill grows with the fraction; a fraction of 0 leaves the track white.
    if (fraction > 0.0f) {
        gs_fillstyle(1, GS_RED, status);
        gs_rectangle(bx1, by1, bx1 + fraction * (bx2 - bx1), by2, false, true, status);
    }
    // Rounded and capped at 99, so 0.996 shows "99 %" in the middle while "100 %" marks only the
    // right end.
    const int percent = std::min(static_cast<int>(std::lround(fraction * 100.0f)), 99);
    tg_text((r.x1 + r.x2) / 2.0f, r.y1 + 0.01f * h, io_fmt_i(percent, 2) + " %  COMPLETE", status);
    tg_text(bx1, r.y1 + 0.01f * h, "0 %", status);
    tg_text(bx2, r.y1 + 0.01f * h, "100 %", status);
    gs_update(status);
}
