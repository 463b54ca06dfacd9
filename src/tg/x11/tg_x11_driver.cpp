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
    // RET starts at 0, so the entry reports success unless OP writes another value into it.
    int ret = 0;
    // GIVEN is taken by value, so an output argument has to arrive wrapped in std::ref. Its
    // reference_wrapper converts to the int& parameter of OP. A bare int would bind a copy
    // instead, and OP's answer would be lost.
    op(given..., ret);
    return ret;
}

// Designated initializers must follow the member order of TgDriver, so a new entry goes in at its
// declared place.
const TgDriver table = {
    .name = "X11 window",
    .open =
        [](int type, int, std::int32_t&) {
            // Any type other than TG_X11_PORTRAIT opens in landscape, passed on as format 2.
            const bool portrait = type == TG_X11_PORTRAIT;
            // The starting sizes are 500 by 707 pixels in portrait and 707 by 500 in landscape. X
            // and Y are in-out arguments of tg_x11_open; their values after the call are not used
            // here.
            int x = portrait ? 500 : 707;
            int y = portrait ? 707 : 500;
            const TgDbColours& c = tg_db_colours();
            // The colour database supplies the number of cells to ask for and the highest index.
            // The kernel's second argument and the status are ignored.
            return with_ret(tg_x11_open, portrait ? 1 : 2, c.cells_requested, c.highest_index, std::ref(x),
                            std::ref(y));
        },
    .close = [](std::int32_t&) { tg_x11_close(); },
    .colourrange = tg_x11_colourrange,
    .colourmap = [](int first, int last, const float (*table)[3], int first_image,
                    int last_image) { return with_ret(tg_x11_colourmap, first, last, table, first_image, last_image); },
    .transform =
        [](const float dw[4], const float vp[4], std::int32_t&) {
            // DW (world window) and VP (viewport) are unpacked in order x1, y1, x2, y2.
            return with_ret(tg_x11_transform, dw[0], dw[1], dw[2], dw[3], vp[0], vp[1], vp[2], vp[3]);
        },
    .clip = [](bool on, const float cw[4],
               std::int32_t&) { return with_ret(tg_x11_clip, on, cw[0], cw[1], cw[2], cw[3]); },
    .clear = [](std::int32_t&) { return with_ret(tg_x11_clear); },
    .update =
        [](std::int32_t&) {
            // tg_x11_update has no RET, so this entry always reports 0.
            tg_x11_update();
            return 0;
        },
    .polyline = [](int n, const float* x, const float* y, std::int32_t&) { return with_ret(tg_x11_pl, n, x, y); },
    .polymarker = [](int n, const float* x, const float* y, std::int32_t&) { return with_ret(tg_x11_pm, n, x, y); },
    .fillarea = [](int n, const float* x, const float* y, std::int32_t&) { return with_ret(tg_x11_fa, n, x, y); },
    .text =
        [](float x, float y, std::string_view text, std::int32_t& status) {
            // tg_x11_text has no RET and leaves STATUS as it was, so this entry always reports 0.
            tg_x11_text(x, y, text, status);
            return 0;
        },
    .textwidth =
        [](int num_chars, std::string_view text, float& width) {
            // tg_x11_textwidth has no RET. Failure is inferred from WIDTH being left untouched.
            const float before = width;
            tg_x11_textwidth(num_chars, width, text);
            // With 4 characters and WIDTH still at its old value, for example 0.3, the entry
            // reports 1. A count of 0 always reports 0, because an unchanged width is expected
            // there.
            return width == before && num_chars > 0 ? 1 : 0;
        },
    .cellarray =
        [](float x1, float y1, float x2, float y2, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xnumelm,
           int ynumelm, const int* indices, std::int32_t&) {
            return with_ret(tg_x11_ca, x1, y1, x2, y2, xmaxdat, ymaxdat, xstrelm, ystrelm, xnumelm, ynumelm, indices);
        },
    .rmcellarray =
        [](bool mask_on, float x1, float y1, float x2, float y2, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
           int xnumelm, int ynumelm, const float* data, const MaskByte* mask, float min, float max, int mask_colour,
           bool log_z, std::int32_t&) {
            // The log flag is set first because tg_x11_rmca reads it for the image it draws.
            tg_x11_zscaling(log_z);
            return with_ret(tg_x11_rmca, mask_on, x1, y1, x2, y2, xmaxdat, ymaxdat, xstrelm, ystrelm, xnumelm,
                            ynumelm, data, mask, min, max, mask_colour);
        },
    // The raster of raster mode goes to its window pixels.
    .bytecellarray =
        [](float, float, float, float, int column, int row, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
           int xnumelm, int ynumelm, const std::uint8_t* bytes, std::int32_t&) {
            // The world rectangle is ignored. The data extents become the raster's width and
            // height, the start elements its 1-based start column and row, and the element counts
            // the size of the part put at pixel (COLUMN, ROW).
            return with_ret(tg_x11_bca, column, row, xmaxdat, ymaxdat, xstrelm, ystrelm, xnumelm, ynumelm, bytes);
        },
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
            // The kernel gives degrees and tg_x11_textangle takes radians. The product is formed
            // in float and only then widened to double.
            return with_ret(tg_x11_textangle, static_cast<double>(degrees * QTO_PI / 180.0f));
        },
    .textalignment = [](int h, int v, std::int32_t&) { return with_ret(tg_x11_textalignment, h, v); },
    .title = tg_x11_title,
    .inq_size = [](int& x, int& y) { return with_ret(tg_x11_inq_size, std::ref(x), std::ref(y)); },
    .inq_colourmapping = [](int& mapping,
                            int& depth) { return with_ret(tg_x11_inq_colourmapping, std::ref(mapping), std::ref(depth)); },
    .event =
        [](int mode, bool prompt_on, std::string_view prompt, bool default_on, int default_length, const float box[4],
           int& event_type, std::string& text, float& x, float& y) {
            // with_ret cannot serve here, because RET is not tg_x11_event's last argument: X, Y
            // and TEXT follow it.
            int ret = 0;
            tg_x11_event(mode, prompt_on, prompt, default_on, default_length, box[0], box[1], box[2], box[3],
                         event_type, ret, x, y, text);
            return ret;
        },
    .coordinate = [](int mode, int& event_type, float& x,
                     float& y) { return with_ret(tg_x11_coordinate, mode, std::ref(event_type), std::ref(x), std::ref(y)); },
    .rubberband = tg_x11_rubberband,
    .set_update = [] { return with_ret(tg_x11_set_update); },
    .spyglass =
        [](int mode, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* data,
           const float image[4], const float box[4], int width, int height) {
            // IMAGE and BOX are each unpacked in order x1, y1, x2, y2.
            return with_ret(tg_x11_spyglass, mode, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data,
                            image[0], image[1], image[2], image[3], box[0], box[1], box[2], box[3], width, height);
        },
};

} // namespace

// Every call returns the address of the same table, which lives for the whole program.
const TgDriver* tg_x11_driver() { return &table; }
