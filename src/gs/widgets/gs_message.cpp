// Text pages and scroll bars: gs_def_messagestyle, gs_inq_messagestyle,
// gs_message, gs_draw_message, gs_scrollbar, gs_inp_scrollbar and
// gs_cal_scrollbar. Keeps gs_messagestyle, gs_drawn_scrollbar (the last
// drawn scroll bar, on which every page waits) and the name a page is
// saved to ("help.txt" at first, then the last one used).
#include "gs/gs.hpp"
#include "gs/gs_internal.hpp"
#include "gs/widgets/gs_widgets_internal.hpp"

#include "io/io.hpp"
#include "tg/tg.hpp"

#include <algorithm>

namespace {

// State of the page functions: the style, the last drawn scroll bar, and the default file name,
// which each accepted non-empty name replaces.
struct GsMessageState {
    GsMessageStyle style;
    GsDrawnScrollbar scrollbar;
    std::string save_name = "help.txt";
};
GsMessageState pages;

// Longer names are cut to this many characters before they are stored and used.
constexpr std::size_t SAVE_NAME_WIDTH = 256;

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

// BOX is X1, Y1, X2, Y2 with inclusive bounds, as gs_draw_message fills the O.K. and SAVE boxes.
bool within(const float box[4], float x, float y) { return x >= box[0] && x <= box[2] && y >= box[1] && y <= box[3]; }

// A filled polygon of the glyph, given along the bar (U) and across it (V)
// about the centre (CX, CY).
void glyph_polygon(bool vertical, float cx, float cy, int n, const float* u, const float* v, std::int32_t& status)
{
    // Room for four points; the callers pass three or four.
    float x[4] = {}, y[4] = {};
    for (int k = 0; k < n; ++k) {
        // For a vertical bar, U runs along y and V along x; for a horizontal bar, the other way
        // round.
        x[k] = vertical ? cx + v[k] : cx + u[k];
        y[k] = vertical ? cy + u[k] : cy + v[k];
    }
    tg_fillarea(n, x, y, status);
}

// A triangle of half-width S and height 2 S whose base lies at U0 across
// the bar and whose apex points in DIRECTION (+1 the high end).
void glyph_triangle(bool vertical, float cx, float cy, float u0, float s, float direction, std::int32_t& status)
{
    // The base runs from -S to S across the bar, and the apex lies 2 S along it.
    const float u[3] = {u0, u0, u0 + 2.0f * s * direction};
    const float v[3] = {-s, s, 0.0f};
    glyph_polygon(vertical, cx, cy, 3, u, v, status);
}

void glyph(int button, bool vertical, float cx, float cy, float s, std::int32_t& status)
{
    // A bar too small for a positive size gets no glyph.
    if (!(s > 0.0f)) return;
    // Buttons 1 to 3 point to the low end and 4 to 6 to the high end. gs_message reads them as: 1
    // last page, 2 page forward, 3 line forward, 4 line back, 5 page back, 6 first line.
    const float d = button <= 3 ? -1.0f : 1.0f;
    if (button == 2 || button == 5) {
        // Two triangles, the first apex touching the second base: with D = 1 they span -2 S..0 and
        // 0..2 S.
        glyph_triangle(vertical, cx, cy, -2.0f * s * d, s, d, status);
        glyph_triangle(vertical, cx, cy, 0.0f, s, d, status);
    } else if (button == 3 || button == 4) {
        // One triangle centred on the button: -S·D to S·D.
        glyph_triangle(vertical, cx, cy, -s * d, s, d, status);
    } else {
        // A triangle and a bar at its apex: to an end.
        glyph_triangle(vertical, cx, cy, -1.5f * s * d, s, d, status);
        // The bar spans 0.5 S to 1.5 S beyond the centre, just past the triangle's apex at 0.5 S.
        const float a = 0.5f * s * d, b = 1.5f * s * d;
        const float u[4] = {a, b, b, a};
        const float v[4] = {-s, -s, s, s};
        glyph_polygon(vertical, cx, cy, 4, u, v, status);
    }
}

// Saves the lines to NAME whole; the old file stays when anything fails.
void save_lines(int num_lines, const std::string text[], const std::string& name, std::int32_t& status)
{
    int retstat = 0;
    std::string path;
    io_trans_path(name, retstat, path, status);
    // An untranslatable name ends the save silently; the status is left as it is.
    if (status != STATUS_GOOD || retstat != 0 || slen(path) == 0) return;
    path = std::string(io_used(path));
    std::string bytes;
    for (int k = 0; k < num_lines; ++k) {
        const std::string_view line = io_used(text[k]);
        // An empty line is written as one blank; every line, the last included, ends with a
        // newline.
        bytes += line.empty() ? std::string_view(" ") : line;
        bytes += '\n';
    }
    int error = 0;
    // A failed write only warns; the page stays open.
    if (!io_save_whole(path, bytes, error))
        io_write("WARNING: The text could not be saved to the file: " + path, status);
}

} // namespace

void gs_message_reset_for_tests() { pages = GsMessageState{}; }

// Only the font changes; gs_def_messagestyle sets it back.
void gs_set_message_font(int font, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_SET_MESSAGE_FONT V0.1 ")) return;
    pages.style.font = font;
}

void gs_def_messagestyle(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_MESSAGESTYLE V0.1 ")) return;
    pages.style = GsMessageStyle{};
}

void gs_inq_messagestyle(GsMessageStyle& style, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_MESSAGESTYLE V0.1 ")) return;
    style = pages.style;
}

void gs_inq_drawn_scrollbar(GsDrawnScrollbar& bar, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_DRAWN_SCROLLBAR V0.1 ")) return;
    bar = pages.scrollbar;
}

void gs_inq_message_file(std::string& name, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_MESSAGE_FILE V0.1 ")) return;
    name = pages.save_name;
}

// ---- Scroll bars ------------------------------------------------------------------------------

void gs_scrollbar(float x1, float y1, float x2, float y2, bool vertical, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SCROLLBAR V0.2 ";
    if (st_bad(status, pos)) return;
    if (x1 >= x2) return st_error(status, ST_GS + 13, pos);
    if (y1 >= y2) return st_error(status, ST_GS + 14, pos);
    GsDrawnScrollbar& bar = pages.scrollbar;
    // Cleared, then filled as drawn, so gs_cal_scrollbar tests only this bar.
    bar = GsDrawnScrollbar{};
    bar.x1 = x1;
    bar.y1 = y1;
    bar.x2 = x2;
    bar.y2 = y2;
    const float length = vertical ? y2 - y1 : x2 - x1;
    const float across = vertical ? x2 - x1 : y2 - y1;
    // Six buttons of pitch B with gaps G, so 6 B - G is the full length. For a length of 0.6: G =
    // 0.004 and B = 0.1007; button 1 runs 0..0.0967 and button 6 runs 0.5033..0.6.
    const float g = length / 150.0f, b = (length + g) / 6.0f;
    // The glyph half-size is limited by the button's length and by its width across the bar, each
    // less its gaps.
    const float s = std::min((b - 4.0f * g) / 4.0f, (across - 2.0f * g) / 2.0f);
    for (int i = 1; i <= 6 && status == STATUS_GOOD; ++i) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        const float from = b * static_cast<float>(i - 1), to = b * static_cast<float>(i) - g;
        if (vertical) {
            bar.bx1[k] = x1;
            bar.bx2[k] = x2;
            bar.by1[k] = y1 + from;
            bar.by2[k] = y1 + to;
        } else {
            bar.bx1[k] = x1 + from;
            bar.bx2[k] = x1 + to;
            bar.by1[k] = y1;
            bar.by2[k] = y2;
        }
        // Set again for each button, because the glyph leaves the fill blue.
        gs_linestyle(1, 1.0f, GS_BLACK, status);
        gs_fillstyle(1, GS_YELLOW, status);
        gs_button(bar.bx1[k], bar.by1[k], bar.bx2[k], bar.by2[k], g, status);
        gs_fillstyle(1, GS_BLUE, status);
        // Centred on the raised face, which the bevel G shifts, as in gs_stringbutton.
        glyph(i, vertical, (bar.bx1[k] + bar.bx2[k] - g) / 2.0f, (bar.by1[k] + bar.by2[k] - g) / 2.0f, s, status);
    }
}

void gs_cal_scrollbar(float x, float y, bool& inside, int& button, std::int32_t& status)
{
    // Coordinates are compared as given, with no world-to-page conversion, and the buttons are
    // searched whether or not the point lies inside.
    if (st_bad(status, "Subroutine GS_CAL_SCROLLBAR V0.1 ")) return;
    const GsDrawnScrollbar& bar = pages.scrollbar;
    inside = x >= bar.x1 && x <= bar.x2 && y >= bar.y1 && y <= bar.y2;
    button = 0;
    for (int i = 1; i <= 6; ++i) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        if (x >= bar.bx1[k] && x <= bar.bx2[k] && y >= bar.by1[k] && y <= bar.by2[k]) {
            button = i;
            return;
        }
    }
}

void gs_inp_scrollbar(int input_type, int& return_type, int& button, float& x, float& y, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INP_SCROLLBAR V0.2 ")) return;
    // Only INPUT_TYPE 0 waits in mode 0. Events -1 and -2 are not returned here; the loop waits
    // again.
    const int mode = input_type == 0 ? 0 : 1;
    button = 0;
    while (status == STATUS_GOOD) {
        int event_type = -99;
        float px = 0.0f, py = 0.0f;
        tg_inp_coordinate(1, mode, event_type, px, py, status);
        if (status != STATUS_GOOD) return;
        if (event_type == 0) {
            bool inside = false;
            gs_cal_scrollbar(px, py, inside, button, status);
            if (button > 0) {
                // Return types: 3 a button, 0 a click off the buttons (INPUT_TYPE 2 only), 2 an
                // event of type 1 when INPUT_TYPE is above 0, -1 no window.
                return_type = 3;
                return;
            }
            if (input_type == 2) {
                return_type = 0;
                x = px;
                y = py;
                return;
            }
        } else if (event_type == 1 && input_type > 0) {
            return_type = 2;
            return;
        } else if (event_type == -99) {
            return_type = -1; // no window to wait on
            return;
        }
    }
}

// ---- Text pages -------------------------------------------------------------------------------

void gs_draw_message(int max_lines, int num_lines, const std::string text[], int first_line, float x1, float y1,
                     float x2, float y2, float area[4], float ok[4], float save[4], int& lines_per_page,
                     std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_DRAW_MESSAGE V0.5 ";
    if (st_bad(status, pos)) return;
    if (!lines_ok(max_lines, num_lines, pos, status)) return;
    const GsMessageStyle& style = pages.style;
    // DX and DY are 1 % margins, and M is the smaller of the two.
    const float w = x2 - x1, h = y2 - y1, dx = w / 100.0f, dy = h / 100.0f, m = std::min(dx, dy);
    // Floors in page units keep the buttons, the button strip and the scroll bar usable on a small
    // page.
    const float bw = std::max(0.125f * w, 0.07f), bh = std::max(h / 20.0f, 0.025f), sw = std::max(w / 20.0f, 0.025f);
    // The text area leaves a strip of height BH at the bottom for the buttons and width SW at the
    // right for the bar. For 0.1..0.9 by 0.1..0.7 it is 0.108, 0.142, 0.846, 0.694.
    area[0] = x1 + dx;
    area[1] = y1 + dy + m + bh;
    area[2] = x2 - dx - sw - m;
    area[3] = y2 - dy;
    const float area_w = area[2] - area[0], area_h = area[3] - area[1];

    float height = style.text_height, spacing = style.text_height * style.line_spacing;
    if (style.automatic_size == 1) {
        int longest = 0;
        for (int k = 0; k < num_lines; ++k) longest = std::max(longest, slen(text[k]));
        constexpr float proportional[4] = {2.6f, 2.4f, 1.9f, 1.85f};
        constexpr float fixed[4] = {1.5f, 1.4f, 1.4f, 1.4f};
        // Font 2 takes the second table, every other font the first.
        const float factor = gs_band_factor(style.font == 2 ? fixed : proportional, status);
        // Lowered where the font that draws the lines would be wider than
        // the text area (the clip would cut them).
        height = gs_fit_textheight(style.font,
                                   std::min(area_h / 3.0f, area_w * factor / static_cast<float>(std::max(longest + 2, 3))),
                                   area_w, num_lines, text, status);
        spacing = 1.2f * height;
    }

    gs_linestyle(1, 2.0f, style.page_outline, status);
    gs_fillstyle(1, style.page_fill, status);
    gs_rectangle(x1, y1, x2, y2, true, true, status);
    gs_fillstyle(1, style.area_fill, status);
    gs_rectangle(area[0] - dx / 2.0f, area[1] - dy / 2.0f, area[2] + dx / 2.0f, area[3] + dy / 2.0f, true, true,
                 status);

    // Whole lines only: an area height of 0.552 at spacing 0.03 gives 18. It is 0 when the spacing
    // or the area is not positive.
    lines_per_page = spacing > 0.0f && area_h > 0.0f ? static_cast<int>(area_h / spacing) : 0;
    if (status != STATUS_GOOD) return;
    if (area_w > 0.0f && area_h > 0.0f && height > 0.0f) {
        tg_clipwindow(area[0], area[1], area[2], area[3], status);
        tg_clip(true, status);
        gs_textstyle(style.font, style.text_colour, height, 1.0f, 0.0f, 1, 1, 1, 0.0f, 1.0f, status);
        const int first = std::max(first_line, 1);
        // The last line is capped at NUM_LINES; the clip window trims whatever falls outside the
        // area.
        const int last = std::min(first + lines_per_page, num_lines);
        for (int k = first; k <= last && status == STATUS_GOOD; ++k)
            if (slen(text[k - 1]) > 0)
                tg_text(area[0], area[3] - static_cast<float>(k - first) * spacing, io_used(text[k - 1]), status);
        tg_clip(false, status);
    }

    // O.K. sits at the bottom right and SAVE to its left, each BW wide and BH high. In the example
    // above: 0.794..0.894 and 0.688..0.788.
    ok[0] = x2 - bw - m;
    ok[1] = y1 + m;
    ok[2] = x2 - m;
    ok[3] = y1 + bh + m;
    save[0] = ok[0] - bw - m;
    save[1] = y1 + m;
    save[2] = ok[0] - m;
    save[3] = y1 + bh + m;
    const std::string ok_label[1] = {"O.K."};
    const std::string save_label[1] = {"SAVE"};
    // A button is drawn only when its box has width, but both boxes are always returned for the
    // hit tests.
    if (ok[0] < ok[2]) gs_prompt(1, 1, 1, ok_label, ok[0], ok[1], ok[2], ok[3], status);
    if (save[0] < save[2]) gs_prompt(1, 1, 1, save_label, save[0], save[1], save[2], save[3], status);
    // The bar is drawn only when the text overflows a page and there is room right of the area.
    if (num_lines > lines_per_page && area[2] + dx < x2 - m && area[1] < area[3])
        gs_scrollbar(area[2] + dx, area[1], x2 - m, area[3], true, status);
}

void gs_message(int max_lines, int num_lines, const std::string text[], std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_MESSAGE V0.6 ";
    if (st_bad(status, pos)) return;
    if (!lines_ok(max_lines, num_lines, pos, status)) return;
    bool log = false;
    io_inq_logfile(log, status);
    // With a log file, the whole text is written once, before any page is shown.
    if (log) {
        gs_log_line("(NOTE: Graphical user interface controlled text output of the following text)", status);
        for (int k = 0; k < num_lines; ++k) gs_log_line(text[k], status);
        gs_log_line("(NOTE: End of GUI controlled text output)", status);
    }
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    gs_inq_message(x1, y1, x2, y2, status);
    const std::string help[1] = {"Enter command"};
    const std::string name_help[1] = {"Enter name of file to contain text"};
    const std::string name_error[1] = {"Enter valid file name"};
    int first = 1;
    // Both the default and the answer of the replayed command question.
    std::string command = "O.K.";
    bool closed = false;
    while (!closed && status == STATUS_GOOD) {
        float area[4] = {}, ok[4] = {}, save[4] = {};
        int per_page = 0;
        tg_datawindow(0.0f, 0.0f, 1.0f, 1.0f, status);
        tg_viewport(0.0f, 0.0f, 1.0f, 1.0f, status);
        // Every pass redraws the page at FIRST, so scrolling needs no other drawing.
        gs_draw_message(max_lines, num_lines, text, first, x1, y1, x2, y2, area, ok, save, per_page, status);
        gs_update(status);
        if (status != STATUS_GOOD) break;

        bool replay = false, recording = false;
        io_inq_inmacro(replay, status);
        io_inq_macrorecording(recording, status);
        bool saving = false;
        std::string name = pages.save_name;
        if (replay) {
            io_inpc(true, "ENTER COMMAND:", 1, help, 1, help, 1, command, status);
            if (status != STATUS_GOOD) break;
            const std::string_view c = io_used(command);
            // Replayed commands other than O.K. and SAVE just redraw the page.
            if (c == "O.K.") closed = true;
            if (c == "SAVE") {
                io_inpc(true, "TEXT FILE NAME", 1, name_help, 1, name_error, 1, name, status);
                saving = true;
            }
        } else {
            int return_type = 0, button = 0;
            float x = 0.0f, y = 0.0f;
            // INPUT_TYPE 2 returns clicks off the bar, which are then tested against the O.K. and
            // SAVE boxes.
            gs_inp_scrollbar(2, return_type, button, x, y, status);
            if (status != STATUS_GOOD) break;
            const int n = num_lines, p = per_page;
            if (return_type == 3) {
                switch (button) {
                // Last page: 50 lines at 18 per page give FIRST 33. Paging moves by P - 2, keeping
                // two lines in common.
                case 1: first = n - p + 1; break;
                case 2: first = std::min(first + p - 2, n - p + 1); break;
                case 3: first = std::min(first + 1, n - p + 1); break;
                case 4: first = std::max(first - 1, 1); break;
                case 5: first = std::max(first - p + 2, 1); break;
                default: first = 1; break;
                }
                // When the text is shorter than a page, N - P + 1 is below 1 and is raised to 1.
                first = std::max(first, 1);
            } else if (return_type == 0 && within(ok, x, y)) {
                // Recorded only here; replayed commands are already in the macro.
                if (recording) io_record_line("O.K.", status);
                closed = true;
            } else if (return_type == 0 && within(save, x, y)) {
                if (recording) io_record_line("SAVE", status);
                gs_inpc(true, "TEXT FILE NAME", 1, name_help, 1, name_error, 1, name, status);
                saving = true;
            } else if (return_type == -1) {
                closed = true; // no window to wait on
            }
        }
        if (!saving) continue;
        // A cancelled name saves nothing and the page stays.
        if (status == STATUS_ESCAPE) {
            st_def_system(status);
            continue;
        }
        if (status != STATUS_GOOD) break;
        // The name is trimmed and cut to SAVE_NAME_WIDTH. An empty name saves nothing and keeps
        // the old default.
        name = std::string(io_used(name)).substr(0, SAVE_NAME_WIDTH);
        if (name.empty()) continue;
        // Stored before the save, so it becomes the default even if the write fails.
        pages.save_name = name;
        save_lines(num_lines, text, name, status);
    }
    // A separate status lets the transform be restored after any failure without overwriting the
    // caller's status.
    std::int32_t own = STATUS_GOOD;
    gs_restore_drawing_transform(own);
}
