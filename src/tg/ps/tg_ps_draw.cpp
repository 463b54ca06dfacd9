// PostScript primitives and attributes: polylines (horizontal and vertical
// shortcuts, 200-point pieces that share their ends, closed forms),
// markers, filled polygons and text strings, and one line per attribute
// change. Point lists are packed into lines of about 70 characters; the
// font size is kept in the kernel's text attributes.
#include "tg/ps/tg_ps.hpp"
#include "tg/ps/tg_ps_internal.hpp"

#include "io/io.hpp"
#include "tg/tg_internal.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int CHUNK = 200;   // points per pl, cl or pm request
constexpr int PACKED = 70;   // a point line is written once this long
constexpr int STRING = 77;   // a string line is continued once this long

bool unit_range(float v) { return v >= 0.0f && v <= 1.0f; }

// One number of a colour: at most 4 decimals, trailing zeros dropped.
std::string decimal(float v)
{
    std::int32_t ok = STATUS_GOOD;
    bool converted = false;
    std::string text;
    io_vtoc(v, 5, 4, false, true, false, converted, text, ok);
    return text;
}

// Writes a colour line ending in OP; 130021 for a component outside 0..1.
void colour_line(float red, float green, float blue, std::string_view op, std::string_view pos,
                 std::int32_t& status)
{
    if (!unit_range(red) || !unit_range(green) || !unit_range(blue)) return st_error(status, ST_TG + 21, pos);
    if (tg_ps_format().colour)
        tg_ps_line(decimal(red) + " " + decimal(green) + " " + decimal(blue) + " " + std::string(op), status);
    else
        tg_ps_line(decimal(tg_ps_grey(red, green, blue)) + " " + std::string(op), status);
}

// Writes INT(M * FACTOR / DIVISOR) and OP: a width or size in device
// units; 130021 for a factor that is not positive.
void size_line(float factor, float divisor, std::string_view op, std::string_view pos, std::int32_t& status)
{
    if (!(factor > 0.0f)) return st_error(status, ST_TG + 21, pos);
    const float units = static_cast<float>(tg_ps_region().m) * factor / divisor;
    tg_ps_line(io_itoc(static_cast<int>(std::min(units, 2.0e9f))) + " " + std::string(op), status);
}

// Points written as "x y " pairs, a line written once it is long enough;
// the count and operator close the last line.
class PointLines {
public:
    explicit PointLines(std::int32_t& status) : status_(status) {}
    void add(float x, float y)
    {
        line_ += io_itoc(tg_ps_xdev(x)) + " " + io_itoc(tg_ps_ydev(y)) + " ";
        if (line_.size() >= PACKED) {
            tg_ps_line(line_, status_);
            line_.clear();
        }
    }
    void finish(int count, std::string_view op)
    {
        tg_ps_line(line_ + io_itoc(count) + " " + std::string(op), status_);
        line_.clear();
    }

private:
    std::string line_;
    std::int32_t& status_;
};

// Points FIRST..LAST (0-based) from the last down to the first, then the
// count and OP.
void chunk(const float* x, const float* y, int first, int last, std::string_view op, std::int32_t& status)
{
    PointLines lines(status);
    for (int i = last; i >= first; --i) lines.add(x[i], y[i]);
    lines.finish(last - first + 1, op);
}

} // namespace

// ---- Primitives ----------------------------------------------------------------

void tg_ps_pl(int n, const float* x, const float* y, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_PS_PL V0.5 ";
    if (st_bad(status, pos)) return;
    if (n <= 1) return st_error(status, ST_TG + 17, pos);
    if (n == 2 && std::fabs(y[0] - y[1]) < 0.0001f) {
        const int x1 = tg_ps_xdev(x[0]);
        const int x2 = tg_ps_xdev(x[1]);
        return tg_ps_line(io_itoc(std::abs(x1 - x2)) + " " + io_itoc(std::min(x1, x2)) + " " +
                              io_itoc(tg_ps_ydev(y[0])) + " hl",
                          status);
    }
    if (n == 2 && std::fabs(x[0] - x[1]) < 0.0001f) {
        const int y1 = tg_ps_ydev(y[0]);
        const int y2 = tg_ps_ydev(y[1]);
        return tg_ps_line(io_itoc(std::abs(y1 - y2)) + " " + io_itoc(tg_ps_xdev(x[0])) + " " +
                              io_itoc(std::min(y1, y2)) + " vl",
                          status);
    }
    // A closed polyline short enough for one piece drops its repeated end
    // point and is closed by the file; a longer one is drawn open.
    const bool closed =
        std::fabs(x[0] - x[n - 1]) < 0.0001f && std::fabs(y[0] - y[n - 1]) < 0.0001f && n <= CHUNK;
    const int count = closed ? n - 1 : n;
    // Each piece after the first starts at the last point of the one
    // before, so the pieces join.
    int s = 1;
    while (s <= count) {
        const int c = std::min(count - s + 1, CHUNK);
        chunk(x, y, s - 1, s + c - 2, closed ? "cl" : "pl", status);
        s += s + CHUNK <= count ? CHUNK - 1 : CHUNK;
    }
}

void tg_ps_pm(int n, const float* x, const float* y, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_PS_PM V0.4 ";
    if (st_bad(status, pos)) return;
    if (n <= 0) return st_error(status, ST_TG + 17, pos);
    for (int s = 0; s < n; s += CHUNK) chunk(x, y, s, std::min(n, s + CHUNK) - 1, "pm", status);
}

void tg_ps_fa(int n, const float* x, const float* y, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_PS_FA V0.4 ";
    if (st_bad(status, pos)) return;
    if (n <= 2) return st_error(status, ST_TG + 17, pos);
    PointLines lines(status);
    for (int i = 0; i < n; ++i) lines.add(x[i], y[i]);
    lines.finish(n, "fa");
}

void tg_ps_text(float x, float y, std::string_view text, std::int32_t& status)
{
    if (st_bad(status, "Subroutine TG_PS_TEXT V0.5 ")) return;
    const int length = slen(text);
    if (length == 0) return;
    // A PostScript string: backslash and brackets are escaped and control
    // characters written as octal escapes, so no text can end the string
    // early or break the file's lines. Long strings continue on the next
    // line after a backslash.
    std::string line = "(";
    for (int i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
        if (c == '\\' || c == '(' || c == ')') {
            line += '\\';
            line += static_cast<char>(c);
        } else if (c < 32 || c == 127) {
            line += '\\';
            line += static_cast<char>('0' + (c >> 6));
            line += static_cast<char>('0' + ((c >> 3) & 7));
            line += static_cast<char>('0' + (c & 7));
        } else {
            line += static_cast<char>(c);
        }
        if (line.size() >= STRING) {
            tg_ps_line(line + "\\", status);
            line.clear();
        }
    }
    tg_ps_line(line + ")", status);
    tg_ps_line(io_itoc(tg_ps_xdev(x)) + " " + io_itoc(tg_ps_ydev(y)) + " tx", status);
}

// ---- Attributes -------------------------------------------------------------------

void tg_ps_linecolour(float red, float green, float blue, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_PS_LINECOLOUR V0.4 ";
    if (st_bad(status, pos)) return;
    colour_line(red, green, blue, "pc", pos, status);
}

void tg_ps_fillcolour(float red, float green, float blue, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_PS_FILLCOLOUR V0.4 ";
    if (st_bad(status, pos)) return;
    colour_line(red, green, blue, "fc", pos, status);
}

void tg_ps_markercolour(float red, float green, float blue, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_PS_MARKERCOLOUR V0.4 ";
    if (st_bad(status, pos)) return;
    colour_line(red, green, blue, "mc", pos, status);
}

void tg_ps_textcolour(float red, float green, float blue, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_PS_TEXTCOLOUR V0.4 ";
    if (st_bad(status, pos)) return;
    colour_line(red, green, blue, "tc", pos, status);
}

void tg_ps_linestyle(int style, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_PS_LINESTYLE V0.3 ";
    if (st_bad(status, pos)) return;
    if (style < 0 || style > 4) return st_error(status, ST_TG + 21, pos);
    tg_ps_line(io_itoc(style) + " pt", status);
}

void tg_ps_linewidth(float width, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_PS_LINEWIDTH V0.3 ";
    if (st_bad(status, pos)) return;
    size_line(width, 1500.0f, "pw", pos, status);
}

void tg_ps_markertype(int type, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_PS_MARKERTYPE V0.3 ";
    if (st_bad(status, pos)) return;
    if (type < 1 || type > 5) return st_error(status, ST_TG + 21, pos);
    tg_ps_line(io_itoc(type) + " mt", status);
}

void tg_ps_markerscale(float scale, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_PS_MARKERSCALE V0.3 ";
    if (st_bad(status, pos)) return;
    size_line(scale, 150.0f, "ms", pos, status);
}

void tg_ps_markerwidth(float width, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_PS_MARKERWIDTH V0.3 ";
    if (st_bad(status, pos)) return;
    size_line(width, 1500.0f, "mw", pos, status);
}

void tg_ps_textfont(int font, std::int32_t& status)
{
    if (st_bad(status, "Subroutine TG_PS_TEXTFONT V0.3 ")) return;
    TgDbTextatts& t = tg_db_textatts();
    t.font = font;
    tg_ps_line(io_itoc(t.ps_font_size) + " " + io_itoc(font) + " tf", status);
}

void tg_ps_fontsize(int size, std::int32_t& status)
{
    if (st_bad(status, "Subroutine TG_PS_FONTSIZE V0.1 ")) return;
    TgDbTextatts& t = tg_db_textatts();
    t.ps_font_size = size;
    tg_ps_line(io_itoc(size) + " " + io_itoc(t.font) + " tf", status);
}

void tg_ps_textheight(float height, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_PS_TEXTHEIGHT V0.4 ";
    if (st_bad(status, pos)) return;
    if (!(height > 0.0f && height <= 1.0f)) return st_error(status, ST_TG + 21, pos);
    const int size = static_cast<int>(std::lround(static_cast<float>(tg_ps_region().m) * height));
    if (size <= 0) {
        std::int32_t ok = STATUS_GOOD;
        io_write("WARNING: Attempt to set zero or negative height text characters", ok);
        return st_error(status, ST_TG + 9999, pos);
    }
    tg_ps_fontsize(size, status);
}

void tg_ps_textalignment(int horizontal, int vertical, std::int32_t& status)
{
    if (st_bad(status, "Subroutine TG_PS_TEXTALIGNMENT V0.3 ")) return;
    tg_ps_line(io_itoc(horizontal) + " " + io_itoc(vertical) + " ta", status);
}

void tg_ps_textangle(float angle, std::int32_t& status)
{
    if (st_bad(status, "Subroutine TG_PS_TEXTANGLE V0.3 ")) return;
    const float a = std::isnan(angle) ? 0.0f : std::clamp(angle, -2.0e9f, 2.0e9f);
    tg_ps_line(io_itoc(static_cast<int>(std::lround(a))) + " td", status);
}
