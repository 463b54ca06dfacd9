// The banner page (qto_draw_banner): a white page, an orange panel framed
// three times in blue holding the program's name in large drawn letters,
// and a yellow triangle below holding a free line and the title. Drawn in
// page coordinates for portrait (formats 0, 2) and landscape (1, 3)
// windows. Keeps no state.
#include "frame/qto.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "tg/tg.hpp"

#include <algorithm>

void qto_draw_banner(std::string_view title, bool gui, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_DRAW_BANNER V0.1 ";
    if (st_bad(status, pos)) return;
    tg_datawindow(0.0f, 0.0f, 1.0f, 1.0f, status);
    tg_viewport(0.0f, 0.0f, 1.0f, 1.0f, status);
    int format = 0;
    gs_inq_windowformat(format, status);
    const bool landscape = format == 1 || format == 3;
    const float w = landscape ? 1.0f : 0.7071f;
    const float h = landscape ? 0.7071f : 1.0f;
    const float scale_x = landscape ? 0.37f : 0.25f;
    const float scale_y = landscape ? 0.15f : 0.25f;
    gs_set_dddr(0.0f, 0.0f, w, h, status);
    gs_set_dgpp(0.0f, 0.0f, w, h, status);

    const float u = std::min(w, h) / 50.0f;
    const float top = 0.6f * h - u; // top of the lower field
    const float a = landscape ? 3.0f * u : 2.0f * u;
    const float b = landscape ? 1.3f * u : 2.0f * u;
    const float s = (top - 3.0f * u) / (landscape ? 8.0f : 12.0f);

    gs_fillstyle(1, GS_WHITE, status);
    gs_rectangle(0.0f, 0.0f, w, h, false, true, status);
    gs_fillstyle(1, GS_ORANGE, status);
    gs_rectangle(u, 0.6f * h, w - u, h - u, false, true, status);
    gs_linestyle(1, 1.0f, GS_BLUE, status);
    for (int inset = 1; inset <= 3; ++inset) {
        const float d = static_cast<float>(inset) * u;
        gs_rectangle(u + d, 0.6f * h + d, w - u - d, h - u - d, true, false, status);
    }

    gs_set_char_scaling(scale_x, scale_y, status);
    float x = 0.065f;
    const float y = 0.6f * h + 4.0f * u + 0.1f * scale_y;
    int letter = 0;
    for (const char* glyph : {"q", "a", "l", "t", "o"}) {
        gs_fillstyle(1, letter++ % 2 == 0 ? GS_BLUE : GS_MAGENTA, status);
        gs_draw_character(glyph, x, y, status);
    }

    gs_fillstyle(1, GS_YELLOW, status);
    gs_triangle(u, top, w - u, top, w / 2.0f, u, false, true, status);
    gs_linestyle(1, 1.0f, GS_GREY, status);
    gs_triangle(u + a, top - u, w - u - a, top - u, w / 2.0f, u + b, true, false, status);

    int dform = 0, dmenu = 0;
    float text_width = 0.0f;
    gs_inq_doc_control(dform, dmenu, text_width, status);
    const float factor = text_width <= 0.083f ? 0.65f : text_width <= 0.1f ? 0.55f : 0.45f;
    gs_textstyle(1, GS_BLACK, s * factor, 1.0f, 0.0f, 1, 2, 3, 0.0f, 1.0f, status);
    tg_text(w / 2.0f, top - 2.0f * u - s, "Two-dimensional detector data reduction", status);
    tg_text(w / 2.0f, top - 2.0f * u - 6.0f * s, title, status);
    if (!gui) gs_update(status);
}
