// The PostScript files' table of entry points for the kernel: thin
// adapters from the kernel's driver interface to the tg_ps_ operations.
// Colour indices become the red, green and blue of the kernel's table.
#include "tg/ps/tg_ps.hpp"

#include "tg/tg.hpp"
#include "tg/tg_internal.hpp"

#include <algorithm>

namespace {

// The entry for an operation that reports through STATUS alone: it calls
// OP with the same arguments and returns 0.
template <auto Op>
struct Reporting;
template <class... Args, void (*Op)(Args...)>
struct Reporting<Op> {
    static int call(Args... args)
    {
        Op(args...);
        return 0;
    }
};

// Calls the colour operation OP with the table entry of INDEX.
int with_rgb(void (*op)(float, float, float, std::int32_t&), int index, std::int32_t& status)
{
    const float* c = tg_db_colours().table[std::clamp(index, 0, 255)];
    op(c[0], c[1], c[2], status);
    return 0;
}

const TgDriver table = {
    .name = "PostScript file",
    .open =
        [](int type, int conid, std::int32_t& status) {
            const bool landscape = type == TG_PS_COLOUR_LANDSCAPE || type == TG_PS_GREY_LANDSCAPE;
            const bool colour = type == TG_PS_COLOUR_PORTRAIT || type == TG_PS_COLOUR_LANDSCAPE;
            tg_ps_open(conid, false, landscape, colour, status);
            return 0;
        },
    .close = nullptr, // the file belongs to its owner
    .colourrange = nullptr,
    .colourmap = nullptr,
    .transform =
        [](const float dw[4], const float vp[4], std::int32_t& status) {
            tg_ps_transform(dw[0], dw[1], dw[2], dw[3], vp[0], vp[1], vp[2], vp[3], status);
            return 0;
        },
    .clip =
        [](bool on, const float cw[4], std::int32_t& status) {
            tg_ps_clip(on, cw[0], cw[1], cw[2], cw[3], status);
            return 0;
        },
    .clear = Reporting<tg_ps_clear>::call,
    .update = Reporting<tg_ps_update>::call,
    .polyline = Reporting<tg_ps_pl>::call,
    .polymarker = Reporting<tg_ps_pm>::call,
    .fillarea = Reporting<tg_ps_fa>::call,
    .text = Reporting<tg_ps_text>::call,
    .textwidth = nullptr,
    .cellarray = Reporting<tg_ps_ca>::call,
    // The logarithmic flag is read from the colour table by the driver.
    .rmcellarray =
        [](bool mask_on, float x1, float y1, float x2, float y2, int xmaxdat, int ymaxdat, int xstrelm,
           int ystrelm, int xnumelm, int ynumelm, const float* data, const MaskByte* mask, float min, float max,
           int mask_colour, bool, std::int32_t& status) {
            tg_ps_rmca(mask_on, x1, y1, x2, y2, xmaxdat, ymaxdat, xstrelm, ystrelm, xnumelm, ynumelm, data, mask,
                       min, max, mask_colour, status);
            return 0;
        },
    .bytecellarray =
        [](float x1, float y1, float x2, float y2, int, int, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
           int xnumelm, int ynumelm, const std::uint8_t* bytes, std::int32_t& status) {
            tg_ps_bca(x1, y1, x2, y2, xmaxdat, ymaxdat, xstrelm, ystrelm, xnumelm, ynumelm, bytes, status);
            return 0;
        },
    .linecolour = [](int index, std::int32_t& status) { return with_rgb(tg_ps_linecolour, index, status); },
    .linestyle = Reporting<tg_ps_linestyle>::call,
    .linewidth = Reporting<tg_ps_linewidth>::call,
    .fillcolour = [](int index, std::int32_t& status) { return with_rgb(tg_ps_fillcolour, index, status); },
    .markertype = Reporting<tg_ps_markertype>::call,
    .markercolour = [](int index, std::int32_t& status) { return with_rgb(tg_ps_markercolour, index, status); },
    .markerscale = Reporting<tg_ps_markerscale>::call,
    .markerwidth = Reporting<tg_ps_markerwidth>::call,
    .textfont = Reporting<tg_ps_textfont>::call,
    .textcolour = [](int index, std::int32_t& status) { return with_rgb(tg_ps_textcolour, index, status); },
    .textheight = Reporting<tg_ps_textheight>::call,
    .textangle = Reporting<tg_ps_textangle>::call,
    .textalignment = Reporting<tg_ps_textalignment>::call,
    .title = nullptr,
    .inq_size = nullptr,
    .inq_colourmapping = nullptr,
};

} // namespace

const TgDriver* tg_ps_driver() { return &table; }
