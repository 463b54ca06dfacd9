// The X11 window's table of entry points for the kernel: thin adapters
// from the kernel's driver interface to the tg_x11_ operations.
#include "tg/x11/tg_x11.hpp"

#include "io/io.hpp"
#include "tg/tg.hpp"
#include "tg/tg_internal.hpp"

#include <functional>

namespace {

// Calls OP(args..., ret) and returns RET.
template <class... Args, class... Given>
int with_ret(void (*op)(Args...), Given... given)
{
    int ret = 0;
    op(given..., ret);
    return ret;
}

const TgDriver table = {
    .name = "X11 window",
    .open =
        [](int type, int, std::int32_t&) {
            const bool portrait = type == TG_X11_PORTRAIT;
            int x = portrait ? 500 : 707;
            int y = portrait ? 707 : 500;
            const TgDbColours& c = tg_db_colours();
            return with_ret(tg_x11_open, portrait ? 1 : 2, c.cells_requested, c.highest_index, std::ref(x),
                            std::ref(y));
        },
    .close = [](std::int32_t&) { tg_x11_close(); },
    .colourrange = tg_x11_colourrange,
    .colourmap = [](int first, int last, const float (*table)[3], int first_image,
                    int last_image) { return with_ret(tg_x11_colourmap, first, last, table, first_image, last_image); },
    .transform =
        [](const float dw[4], const float vp[4], std::int32_t&) {
            return with_ret(tg_x11_transform, dw[0], dw[1], dw[2], dw[3], vp[0], vp[1], vp[2], vp[3]);
        },
    .clip = [](bool on, const float cw[4],
               std::int32_t&) { return with_ret(tg_x11_clip, on, cw[0], cw[1], cw[2], cw[3]); },
    .clear = [](std::int32_t&) { return with_ret(tg_x11_clear); },
    .update =
        [](std::int32_t&) {
            tg_x11_update();
            return 0;
        },
    .polyline = [](int n, const float* x, const float* y, std::int32_t&) { return with_ret(tg_x11_pl, n, x, y); },
    .polymarker = [](int n, const float* x, const float* y, std::int32_t&) { return with_ret(tg_x11_pm, n, x, y); },
    .fillarea = [](int n, const float* x, const float* y, std::int32_t&) { return with_ret(tg_x11_fa, n, x, y); },
    .text =
        [](float x, float y, std::string_view text, std::int32_t& status) {
            tg_x11_text(x, y, text, status);
            return 0;
        },
    .textwidth =
        [](int num_chars, std::string_view text, float& width) {
            const float before = width;
            tg_x11_textwidth(num_chars, width, text);
            return width == before && num_chars > 0 ? 1 : 0;
        },
    .cellarray = nullptr,
    .rmcellarray = nullptr,
    .linecolour = [](int v, std::int32_t&) { return with_ret(tg_x11_linecolour, v); },
    .linestyle = [](int v, std::int32_t&) { return with_ret(tg_x11_linestyle, v); },
    .linewidth = [](float v, std::int32_t&) { return with_ret(tg_x11_linewidth, v); },
    .fillcolour = [](int v, std::int32_t&) { return with_ret(tg_x11_fillcolour, v); },
    .markertype = [](int v, std::int32_t&) { return with_ret(tg_x11_markertype, v); },
    .markercolour = [](int v, std::int32_t&) { return with_ret(tg_x11_markercolour, v); },
    .markerscale = [](float v, std::int32_t&) { return with_ret(tg_x11_markerscale, v); },
    .markerwidth = [](float v, std::int32_t&) { return with_ret(tg_x11_markerwidth, v); },
    .textfont = [](int v, std::int32_t&) { return with_ret(tg_x11_textfont, v); },
    .textcolour = [](int v, std::int32_t&) { return with_ret(tg_x11_textcolour, v); },
    .textheight = [](float v, std::int32_t&) { return with_ret(tg_x11_textheight, v); },
    .textangle =
        [](float degrees, std::int32_t&) {
            return with_ret(tg_x11_textangle, static_cast<double>(degrees * QTO_PI / 180.0f));
        },
    .textalignment = [](int h, int v, std::int32_t&) { return with_ret(tg_x11_textalignment, h, v); },
    .title = tg_x11_title,
    .inq_size = [](int& x, int& y) { return with_ret(tg_x11_inq_size, std::ref(x), std::ref(y)); },
    .inq_colourmapping = [](int& mapping,
                            int& depth) { return with_ret(tg_x11_inq_colourmapping, std::ref(mapping), std::ref(depth)); },
};

} // namespace

const TgDriver* tg_x11_driver() { return &table; }
