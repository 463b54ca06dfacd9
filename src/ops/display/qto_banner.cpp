// The banner page of the program: qto_draw_banner draws it in page
// coordinates on the active workstations (the window at start-up and for
// the keyboard command BANNER, a PostScript file when it is printed).
// Keeps no state.
#include "ops/display/qto_banner.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "tg/tg.hpp"

#include <algorithm>

void qto_draw_banner(std::string_view title, bool gui, std::int32_t& status)
{
    // A bad status on entry ends the drawing before any window or page setting is changed.
    if (st_bad(status, "Subroutine QTO_DRAW_BANNER V0.3 ")) return;
    // Data window and viewport both span the unit square, so every shape below is placed in page
    // fractions.
    tg_datawindow(0.0f, 0.0f, 1.0f, 1.0f, status);
    tg_viewport(0.0f, 0.0f, 1.0f, 1.0f, status);
    int format = 0;
    gs_inq_windowformat(format, status);
    const bool landscape = gs_landscape_format(format);
    // The page is 1 by 0.7071 in landscape and 0.7071 by 1 in portrait, a 1 to root-two sheet; the
    // letter scaling follows the same choice.
    const float w = landscape ? 1.0f : 0.7071f, h = landscape ? 0.7071f : 1.0f;
    const float sx = landscape ? 0.37f : 0.25f, sy = landscape ? 0.15f : 0.25f;
    gs_set_dddr(0.0f, 0.0f, w, h, status);
    gs_set_dgpp(0.0f, 0.0f, w, h, status);
    // U, one fiftieth of the shorter side, is the margin and inset unit: in landscape 0.7071 / 50,
    // about 0.0141.
    const float u = std::min(w, h) / 50.0f;
    const float t = 0.6f * h - u;
    const float a = landscape ? 3.0f * u : 2.0f * u, b = landscape ? 1.3f * u : 2.0f * u;
    // S, the text line step, splits the triangle's height less three margins into 8 steps in
    // landscape and 12 in portrait.
    const float s = (t - 3.0f * u) / (landscape ? 8.0f : 12.0f);

    gs_fillstyle(1, GS_WHITE, status);
    gs_rectangle(0.0f, 0.0f, w, h, false, true, status);
    gs_fillstyle(1, GS_ORANGE, status);
    gs_rectangle(u, 0.6f * h, w - u, h - u, false, true, status);
    gs_linestyle(1, 1.0f, GS_BLUE, status);
    for (int k = 1; k <= 3; ++k) {
        const float in = static_cast<float>(k) * u;
        // Each pass insets the outline one more U inside the orange box.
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
    // Text shrinks as the document width grows: up to 0.083 gives 0.65 S, up to 0.1 gives 0.55 S,
    // wider gives 0.45 S.
    const float factor = width <= 0.083f ? 0.65f : (width <= 0.1f ? 0.55f : 0.45f);
    gs_textstyle(1, GS_BLACK, s * factor, 1.0f, 1.0f, 2, 2, 4, 0.0f, 1.0f, status);
    tg_text(w / 2.0f, t - 2.0f * u - s, "X-ray image reduction and analysis", status);
    // An empty title draws nothing; otherwise it sits five steps below the first line.
    if (slen(title) > 0) tg_text(w / 2.0f, t - 2.0f * u - 6.0f * s, io_used(title), status);
    if (!gui) gs_update(status);
}
