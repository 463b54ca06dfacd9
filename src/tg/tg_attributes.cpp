// The output attributes of the kernel: line, fill, marker and text
// attributes are kept here (in tg_db_rastermode and tg_db_textatts) and
// sent to every active workstation only when a value changes, so repeated
// settings by the plotting code never reach a device. Also the text-font
// and text-width inquiries.
#include "tg/tg.hpp"
#include "tg/tg_internal.hpp"

#include "io/io.hpp"

namespace {

void say(std::string_view line)
{
    std::int32_t ok = STATUS_GOOD;
    io_write(line, ok);
}

// Sends an attribute through ENTRY of every active workstation's driver.
template <class Entry, class... Args>
void send(Entry TgDriver::*entry, std::int32_t fail_code, std::string_view pos, std::int32_t& status,
          Args... args)
{
    tg_dispatch(status, fail_code, pos, [&](const TgDriver& d, int) {
        return d.*entry == nullptr ? 0 : (d.*entry)(args..., status);
    });
}

// Keeps VALUE and sends it through ENTRY when it differs from the kept one.
template <class T, class Entry>
void keep_and_send(T& kept, T value, Entry TgDriver::*entry, std::int32_t fail_code, std::string_view pos,
                   std::int32_t& status)
{
    if (value == kept) return;
    kept = value;
    send(entry, fail_code, pos, status, value);
}

// Line colour INDEX to every active workstation; PostScript cannot invert.
void send_linecolour(int index, std::string_view pos, std::int32_t& status)
{
    tg_dispatch(status, ST_TG + 1, pos, [&](const TgDriver& d, int category) {
        if (d.linecolour == nullptr) return 0;
        if (category == TG_CATEGORY_PS && index <= 0) {
            say("WARNING: The PostScript driver does not support inverse video");
            return 0;
        }
        return d.linecolour(index, status);
    });
}

} // namespace

void tg_send_colours(std::string_view pos, std::int32_t& status)
{
    const TgDbRastermode& r = tg_db_rastermode();
    send_linecolour(r.line_colour, pos, status);
    send(&TgDriver::fillcolour, ST_TG + 1, pos, status, r.fill_colour);
}

void tg_send_attributes(const TgDriver& d, std::string_view pos, std::int32_t& status)
{
    // The device starts from its own defaults, which need not be the
    // kernel's: an attribute equal to the kept value would otherwise never
    // reach it (the first white text on the window came out black).
    const TgDbRastermode& r = tg_db_rastermode();
    const TgDbTextatts& t = tg_db_textatts();
    int ret = 0;
    auto put = [&](auto entry, auto... args) {
        if (entry != nullptr && ret == 0) ret = entry(args..., status);
    };
    if (r.line_colour >= 1) put(d.linecolour, r.line_colour);
    put(d.linestyle, r.line_style);
    put(d.linewidth, r.line_width);
    put(d.fillcolour, r.fill_colour);
    put(d.markertype, r.marker_type);
    put(d.markercolour, r.marker_colour);
    put(d.markerscale, r.marker_scale);
    put(d.markerwidth, r.marker_width);
    put(d.textfont, t.font);
    put(d.textcolour, t.colour);
    if (t.height > 0.0f) put(d.textheight, t.height);
    put(d.textangle, t.angle);
    put(d.textalignment, t.horizontal, t.vertical);
    if (ret != 0 && status == STATUS_GOOD) st_error(status, ST_TG + 1, pos);
}

void tg_linecolour(int index, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_LINECOLOUR V0.4 ";
    if (st_bad(status, pos)) return;
    // -1 draws by inverting; other indices must address the colour table.
    if (index < -1 || index > 255) return st_error(status, ST_TG + 17, pos);
    TgDbRastermode& r = tg_db_rastermode();
    if (index == r.line_colour) return;
    r.line_colour = index;
    if (r.raster_on) return; // the raster's line byte
    send_linecolour(index, pos, status);
}

void tg_linestyle(int style, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_LINESTYLE V0.3 ";
    if (st_bad(status, pos)) return;
    if (style < 0 || style > 4) return st_error(status, ST_TG + 17, pos);
    keep_and_send(tg_db_rastermode().line_style, style, &TgDriver::linestyle, ST_TG + 1, pos, status);
}

void tg_linewidth(float width, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_LINEWIDTH V0.3 ";
    if (st_bad(status, pos)) return;
    keep_and_send(tg_db_rastermode().line_width, width, &TgDriver::linewidth, ST_TG + 1, pos, status);
}

void tg_fillcolour(int index, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_FILLCOLOUR V0.4 ";
    if (st_bad(status, pos)) return;
    if (index < 0 || index > 255) {
        tg_stdout("Error: colour_index = " + io_fmt_i(index, 10));
        return st_error(status, ST_TG + 17, pos);
    }
    TgDbRastermode& r = tg_db_rastermode();
    if (index == r.fill_colour) return;
    r.fill_colour = index;
    if (r.raster_on) {
        tg_db_brastermode() = static_cast<std::uint8_t>(index & 0xff);
        return;
    }
    send(&TgDriver::fillcolour, ST_TG + 1, pos, status, index);
}

void tg_markertype(int type, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_MARKERTYPE V0.3 ";
    if (st_bad(status, pos)) return;
    if (type < 1 || type > 5) return st_error(status, ST_TG + 17, pos);
    keep_and_send(tg_db_rastermode().marker_type, type, &TgDriver::markertype, ST_TG + 1, pos, status);
}

void tg_markercolour(int index, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_MARKERCOLOUR V0.3 ";
    if (st_bad(status, pos)) return;
    if (index < 1 || index > 255) return st_error(status, ST_TG + 17, pos);
    keep_and_send(tg_db_rastermode().marker_colour, index, &TgDriver::markercolour, ST_TG + 1, pos, status);
}

void tg_markerscale(float scale, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_MARKERSCALE V0.3 ";
    if (st_bad(status, pos)) return;
    keep_and_send(tg_db_rastermode().marker_scale, scale, &TgDriver::markerscale, ST_TG + 1, pos, status);
}

void tg_markerwidth(float width, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_MARKERWIDTH V0.3 ";
    if (st_bad(status, pos)) return;
    keep_and_send(tg_db_rastermode().marker_width, width, &TgDriver::markerwidth, ST_TG + 1, pos, status);
}

void tg_textfont(int font, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_TEXTFONT V0.3 ";
    if (st_bad(status, pos)) return;
    if (font < 1 || font > 2) {
        tg_stdout("font_index = " + io_fmt_i(font, 6));
        return st_error(status, ST_TG + 17, pos);
    }
    keep_and_send(tg_db_textatts().font, font, &TgDriver::textfont, ST_TG + 1, pos, status);
}

void tg_textcolour(int index, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_TEXTCOLOUR V0.3 ";
    if (st_bad(status, pos)) return;
    if (index < 0 || index > 255) {
        tg_stdout("colour_index = " + io_fmt_i(index, 6));
        return st_error(status, ST_TG + 17, pos);
    }
    keep_and_send(tg_db_textatts().colour, index, &TgDriver::textcolour, ST_TG + 1, pos, status);
}

void tg_textheight(float height, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_TEXTHEIGHT V0.4 ";
    if (st_bad(status, pos)) return;
    if (height <= 0.0f) return st_error(status, ST_TG + 21, pos);
    const TgDbTransform& w = tg_db_transform();
    float page = height * (w.vp[3] - w.vp[1]) / (w.dw[3] - w.dw[1]);
    if (page < 0.005f) page = 0.005f;
    keep_and_send(tg_db_textatts().height, page, &TgDriver::textheight, ST_TG + 9999, pos, status);
}

void tg_textangle(float angle, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_TEXTANGLE V0.3 ";
    if (st_bad(status, pos)) return;
    keep_and_send(tg_db_textatts().angle, angle, &TgDriver::textangle, ST_TG + 1002, pos, status);
}

void tg_textalignment(int horizontal, int vertical, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_TEXTALIGNMENT V0.3 ";
    if (st_bad(status, pos)) return;
    TgDbTextatts& t = tg_db_textatts();
    if (horizontal == t.horizontal && vertical == t.vertical) return;
    t.horizontal = horizontal;
    t.vertical = vertical;
    send(&TgDriver::textalignment, ST_TG + 9999, pos, status, horizontal, vertical);
}

void tg_inq_textfont(int& font, std::int32_t& status)
{
    if (st_bad(status, "Subroutine TG_INQ_TEXTFONT V0.1 ")) return;
    if (!tg_db_system().system_open)
        return say("ERROR: Tavro Graphics system is not open (TG_INQ_TEXTFONT)");
    font = tg_db_textatts().font;
}

void tg_inq_textwidth(int num_chars, std::string_view text, float& width, std::int32_t& status)
{
    if (st_bad(status, "Subroutine TG_INQ_TEXTWIDTH V0.2 ")) return;
    const TgDbSystem& s = tg_db_system();
    if (!s.system_open) return say("ERROR: Tavro Graphics system is not open (TG_INQ_TEXTWIDTH)");
    // Measured in the window's font for the current font and height: a
    // window that is not active (while a file is printed) has not been sent
    // them, so it gets them first (activation sends them again in any case).
    for (int i = 0; i < s.entry_count; ++i) {
        if (s.category[i] != TG_CATEGORY_X11 || s.state[i] == TG_STATE_CLOSED) continue;
        const TgDriver* d = tg_slot_driver(i);
        if (d == nullptr || d->textwidth == nullptr) return;
        if (s.state[i] != TG_STATE_ACTIVE) {
            const TgDbTextatts& t = tg_db_textatts();
            std::int32_t own = STATUS_GOOD;
            if (d->textfont != nullptr) d->textfont(t.font, own);
            if (d->textheight != nullptr && t.height > 0.0f) d->textheight(t.height, own);
        }
        d->textwidth(num_chars, text, width);
        return;
    }
}
