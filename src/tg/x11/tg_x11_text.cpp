// Text in the X11 window: the core font chosen from the character height
// in pixels and the font number (1 proportional, 2 fixed width) with its
// fall-backs, loaded lazily when text is next drawn or measured and again
// on every resize; text placed by its anchor and alignment, rotated text
// drawn off-screen and copied pixel by pixel; text widths for layout.
#include "tg/x11/tg_x11.hpp"
#include "tg/x11/tg_x11_internal.hpp"

#include "io/io.hpp"
#include "tg/tg_internal.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Fonts by pixel height: the name for font 1, for font 2, and the
// fall-back when the first is missing.
struct FontRow {
    int up_to; // largest pixel height of the row
    const char* font1;
    const char* font2;
    const char* fallback;
};

constexpr FontRow font_table[] = {
    {6, "clR4x6", "clR4x6", "5x7"},    {7, "5x7", "5x7", "5x7"},         {8, "timR08", "5x8", "5x8"},
    {9, "timR08", "6x9", "6x9"},       {11, "timR10", "6x10", "6x10"},   {12, "timR12", "6x12", "6x12"},
    {13, "timR12", "7x13", "7x13"},    {14, "timR14", "7x14", "7x14"},   {15, "timR14", "9x15", "9x15"},
    {17, "timR14", "8x16", "8x16"},    {23, "timR18", "10x20", "10x20"}, {1 << 30, "timR24", "12x24", "12x24"},
};

// The full names of the short font names above that servers without the
// short aliases still hold (the 75 dpi core fonts).
struct LongName {
    const char* name;
    const char* full;
};

constexpr LongName long_names[] = {
    {"clR4x6", "-schumacher-clean-medium-r-normal--6-60-75-75-c-40-iso8859-1"},
    {"timR08", "-adobe-times-medium-r-normal--8-80-75-75-p-44-iso8859-1"},
    {"timR10", "-adobe-times-medium-r-normal--10-100-75-75-p-54-iso8859-1"},
    {"timR12", "-adobe-times-medium-r-normal--12-120-75-75-p-64-iso8859-1"},
    {"timR14", "-adobe-times-medium-r-normal--14-140-75-75-p-74-iso8859-1"},
    {"timR18", "-adobe-times-medium-r-normal--18-180-75-75-p-94-iso8859-1"},
    {"timR24", "-adobe-times-medium-r-normal--24-240-75-75-p-124-iso8859-1"},
};

// Loads NAME (or the full name it stands for); true on success.
bool load(const char* name)
{
    TgX11State& s = tg_x11_state();
    XFontStruct* font = XLoadQueryFont(s.display, name);
    if (font == nullptr)
        for (const LongName& l : long_names)
            if (std::string_view(l.name) == name) font = XLoadQueryFont(s.display, l.full);
    if (font == nullptr) return false;
    s.font = font;
    s.font_name = name;
    return true;
}

// The font is loaded when a load is pending; false (after saying so) when
// there is no usable font.
bool font_ready()
{
    TgX11State& s = tg_x11_state();
    if (s.font_pending) Tg_x11_loadfont(s.font_height);
    if (s.font_usable) return true;
    tg_stdout("Font not available");
    return false;
}

std::string trimmed(std::string_view text, int most)
{
    return std::string(text.substr(0, static_cast<std::size_t>(std::min(slen(text), most))));
}

// The offsets (pixels, DY downward) from the anchor of LINE to the start of
// its base line, by the alignment and the loaded font; ROTATED text is
// measured whatever its horizontal alignment.
void offsets(const std::string& line, bool rotated, int& dx, int& dy)
{
    const TgX11State& s = tg_x11_state();
    dx = 0;
    if (s.text_horizontal == 2 || s.text_horizontal == 3 || rotated) {
        const int w = XTextWidth(s.font, line.data(), static_cast<int>(line.size()));
        if (s.text_horizontal == 2) dx = -(w / 2);
        if (s.text_horizontal == 3) dx = -w;
    }
    const int a = s.font->ascent, d = s.font->descent;
    switch (s.text_vertical) {
    case 1:
    case 2: dy = a; break;
    case 3: dy = a - (a + d) / 2; break;
    case 5: dy = -d; break;
    case 6: dy = a / 2; break;
    default: dy = 0; break;
    }
}

// Rotated text: rendered off-screen, read back, and copied pixel by pixel
// into the window with the angle of the text.
int draw_rotated(int column, int row, int dx, int dy, const std::string& text)
{
    TgX11State& s = tg_x11_state();
    Display* d = s.display;
    const double t = s.text_angle;
    const double st = std::sin(t), ct = std::cos(t);
    const int ascent = s.font->ascent, descent = s.font->descent;
    const int width = XTextWidth(s.font, text.data(), static_cast<int>(text.size()));
    const int height = ascent + descent;
    if (width < 1 || height < 1) return 0;
    const int col = static_cast<int>(ct * dx + column + st * dy);
    const int rw = static_cast<int>(row - (dx * st - dy * ct));

    const Pixmap pixmap = XCreatePixmap(d, s.window, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                        static_cast<unsigned>(s.depth));
    if (pixmap == 0) {
        tg_stdout("WARNING: Problem creating pixmap for text output");
        return -1;
    }
    // The image string paints its background: one that differs from the
    // text pixel, so that only the characters are copied.
    XGCValues v{};
    v.font = s.font->fid;
    v.foreground = s.text_pixel;
    v.background = s.text_pixel ^ 1u;
    GC gc = XCreateGC(d, pixmap, GCFont | GCForeground | GCBackground, &v);
    XDrawImageString(d, pixmap, gc, 0, ascent, text.data(), static_cast<int>(text.size()));
    XFreeGC(d, gc);
    XImage* source = XGetImage(d, pixmap, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                               AllPlanes, ZPixmap);
    XFreePixmap(d, pixmap);
    if (source == nullptr) {
        tg_stdout("Problem obtaining copy of basic text");
        return -2;
    }

    // The window box that the rotated text covers.
    double x_lo = 1e30, x_hi = -1e30, y_lo = 1e30, y_hi = -1e30;
    for (double u : {0.0, static_cast<double>(width)})
        for (double h : {-static_cast<double>(descent), static_cast<double>(ascent)}) {
            const double x = col + u * ct - h * st;
            const double y = rw - (u * st + h * ct);
            x_lo = std::min(x_lo, x);
            x_hi = std::max(x_hi, x);
            y_lo = std::min(y_lo, y);
            y_hi = std::max(y_hi, y);
        }
    const int x1 = std::max(0, static_cast<int>(std::floor(x_lo)));
    const int x2 = std::min(s.x_pixels - 1, static_cast<int>(std::ceil(x_hi)));
    const int y1 = std::max(0, static_cast<int>(std::floor(y_lo)));
    const int y2 = std::min(s.y_pixels - 1, static_cast<int>(std::ceil(y_hi)));
    if (x1 > x2 || y1 > y2) {
        XDestroyImage(source);
        return 0;
    }
    XImage* area = XGetImage(d, s.window, x1, y1, static_cast<unsigned>(x2 - x1 + 1),
                             static_cast<unsigned>(y2 - y1 + 1), AllPlanes, ZPixmap);
    if (area == nullptr) {
        tg_stdout("       (probably the window is not visible)");
        XDestroyImage(source);
        return -2;
    }
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
            const int u = static_cast<int>(st * (rw - y) + ct * (x - col));
            const int v = ascent - 1 - static_cast<int>((rw - y) * ct - (x - col) * st);
            if (u < 0 || u >= width || v < 0 || v >= height) continue;
            if (XGetPixel(source, u, v) == s.text_pixel) XPutPixel(area, x - x1, y - y1, s.text_pixel);
        }
    XPutImage(d, s.window, s.gc_fill, area, 0, 0, x1, y1, static_cast<unsigned>(x2 - x1 + 1),
              static_cast<unsigned>(y2 - y1 + 1));
    XDestroyImage(area);
    XDestroyImage(source);
    return 0;
}

} // namespace

void Tg_x11_loadfont(float height)
{
    TgX11State& s = tg_x11_state();
    if (s.font != nullptr) XFreeFont(s.display, s.font);
    s.font = nullptr;
    s.font_name.clear();
    s.font_usable = false;
    // Held in the integer range; a height that is not a number counts as 0.
    const float h = height * static_cast<float>(s.max_pixels);
    const int pixels = std::isnan(h) ? 0 : static_cast<int>(std::clamp(h, -1.0e9f, 1.0e9f));
    const FontRow* row = &font_table[0];
    for (const FontRow& r : font_table)
        if (pixels <= r.up_to) {
            row = &r;
            break;
        }
    bool ok = load(s.font_number == 2 ? row->font2 : row->font1) || load(row->fallback);
    if (!ok) {
        if (s.font_note_allowed) {
            tg_stderr("NOTE: Font at height " + io_fmt_i(pixels, 0) +
                      " points out found, using X-11 font 6x10 instead");
            s.font_note_allowed = false;
        }
        ok = load("6x10");
    }
    if (!ok) {
        tg_stdout("WARNING: X-11 font 6x10 not found, trying 9x15 instead");
        ok = load("9x15");
    }
    if (!ok) {
        tg_stdout("ERROR: Cannot open  6x10  nor  9x15 fonts,  text  cannot  be");
        tg_stdout("       output to the X-11 screen.  You may be able to 'load'");
        tg_stdout("       the necessary fonts,  or  change  the font path.  See");
        tg_stdout("       your system administrator or local X-11 guru. Ideally");
        tg_stdout("       the TIMES-ROMAN  series of fonts should be available.");
        // Every server has "fixed": text and prompts keep a font.
        ok = load("fixed");
    }
    if (!ok) return;
    s.font_usable = true;
    XSetFont(s.display, s.gc_text, s.font->fid);
    XSetFont(s.display, s.gc_cursor, s.font->fid);
    s.font_pending = false;
}

void tg_x11_text(float x, float y, std::string_view text, std::int32_t& /*status*/)
{
    int ret = 0;
    tg_x11_textc(x, y, ret, trimmed(text, 259));
}

void tg_x11_textc(float x, float y, int& ret, std::string_view text)
{
    ret = 0;
    const std::string line = trimmed(text, 259);
    if (line.empty()) return;
    if (!font_ready()) return;
    TgX11State& s = tg_x11_state();
    const int column = tg_x11_col(x);
    const int row = tg_x11_text_row(y);
    // An angle that is not a finite number leaves the text unrotated.
    const bool rotated = std::isfinite(s.text_angle) && std::fabs(s.text_angle) > 0.001;

    int dx = 0, dy = 0;
    offsets(line, rotated, dx, dy);
    if (!rotated) {
        XDrawString(s.display, s.window, s.gc_text, column + dx, row + dy, line.data(),
                    static_cast<int>(line.size()));
        return;
    }
    ret = draw_rotated(column, row, dx, dy, line);
}

bool tg_x11_text_extent(float x, float y, std::string_view text, int& left, int& top, int& right, int& bottom)
{
    const std::string line = trimmed(text, 259);
    if (line.empty() || !font_ready()) return false;
    const TgX11State& s = tg_x11_state();
    int dx = 0, dy = 0;
    offsets(line, false, dx, dy);
    const int column = tg_x11_col(x) + dx, row = tg_x11_text_row(y) + dy;
    int direction = 0, ascent = 0, descent = 0;
    XCharStruct overall{};
    XTextExtents(s.font, line.data(), static_cast<int>(line.size()), &direction, &ascent, &descent, &overall);
    left = column + overall.lbearing;
    right = column + overall.rbearing - 1;
    top = row - overall.ascent;
    bottom = row + overall.descent - 1;
    return true;
}

void tg_x11_textwidth(int num_chars, float& width, std::string_view text)
{
    if (!font_ready()) return;
    const TgX11State& s = tg_x11_state();
    const int n = std::clamp(num_chars, 0, static_cast<int>(text.size()));
    width = static_cast<float>(XTextWidth(s.font, text.data(), n)) / static_cast<float>(s.max_pixels);
}

void tg_x11_textfont(int font, int& ret)
{
    ret = 0;
    TgX11State& s = tg_x11_state();
    if (font == s.font_number) return;
    s.font_number = font;
    s.font_pending = true;
}

void tg_x11_textheight(float height, int& ret)
{
    ret = 0;
    TgX11State& s = tg_x11_state();
    if (std::fabs(height - s.font_height) <= 0.001f) return;
    s.font_height = height;
    s.font_pending = true;
}

void tg_x11_textcolour(int index, int& ret)
{
    ret = 0;
    TgX11State& s = tg_x11_state();
    if (index == s.text_colour) return;
    s.text_colour = index;
    s.text_pixel = tg_x11_pixel(index);
    // Set whether or not a font is loaded yet, so the colour is never lost.
    XSetForeground(s.display, s.gc_text, s.text_pixel);
}

void tg_x11_textangle(double angle, int& ret)
{
    tg_x11_state().text_angle = angle;
    ret = 0;
}

void tg_x11_textalignment(int horizontal, int vertical, int& ret)
{
    tg_x11_state().text_horizontal = horizontal;
    tg_x11_state().text_vertical = vertical;
    ret = 0;
}
