// Pictures in the X11 window: colour-index images, real-valued images with
// linear or logarithmic intensity scaling and masked pixels, the byte
// raster, and the spy-glass (a magnified, locally scaled view of the
// displayed image about the pointer, with a label giving the pixel and its
// value). Each picture is built in client memory at screen resolution (one
// sample per screen pixel, the nearest data pixel at each pixel centre)
// and sent with one request; only the part inside the window is built.
#include "tg/x11/tg_x11.hpp"
#include "tg/x11/tg_x11_internal.hpp"

#include "io/io.hpp"
#include "tg/tg_internal.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <cmath>
#include <vector>

namespace {

// The pixel rectangle of an image filling the world rectangle X1..Y2.
struct PixelRect {
    int left, top, width, height;
};

PixelRect pixel_rect(float x1, float y1, float x2, float y2)
{
    const TgX11State& s = tg_x11_state();
    const double wx1 = tg_x11_wx(x1), wx2 = tg_x11_wx(x2), wy1 = tg_x11_wy(y1), wy2 = tg_x11_wy(y2);
    // A corner that is not a number places the image nowhere.
    if (std::isnan(wx1) || std::isnan(wx2) || std::isnan(wy1) || std::isnan(wy2)) return {0, 0, 0, 0};
    auto trunc_int = [](double v) { return static_cast<int>(std::clamp(std::trunc(v), -1.0e9, 1.0e9)); };
    const int c1 = trunc_int(wx1), c2 = trunc_int(wx2);
    const int t1 = trunc_int(wy1), t2 = trunc_int(wy2);
    return {c1, s.y_pixels - t2, std::max(c2 - c1 + 1, 1), std::max(t2 - t1 - 1, 1)};
}

// The pixels I1 .. I2 - 1 of a run of SIZE pixels beginning at pixel START
// that lie in a window side of EXTENT pixels (none when I1 >= I2).
void visible_run(int start, int size, int extent, int& i1, int& i2)
{
    i1 = std::max(0, -start);
    i2 = std::min(size, extent - start);
}

// Builds the part of the WIDTH x HEIGHT pixel rectangle at (LEFT, TOP) that
// lies in the window: ROW(j, i1, count, indices) gives the colour indices
// of rectangle pixels (i1 .. i1 + count - 1, j), (0, 0) at the top left.
// RET 1 when the pixels cannot be allocated; BYTES and BYTES_PER_LINE tell
// how many were asked for.
template <class Row>
int put_indexed(int left, int top, int width, int height, Row row, std::int64_t& bytes, int& bytes_per_line)
{
    TgX11State& s = tg_x11_state();
    int i1 = 0, i2 = 0, j1 = 0, j2 = 0;
    visible_run(left, width, s.x_pixels, i1, i2);
    visible_run(top, height, s.y_pixels, j1, j2);
    bytes = 0;
    bytes_per_line = 0;
    if (i1 >= i2 || j1 >= j2) return 0; // nothing of it in the window
    const int w = i2 - i1, h = j2 - j1;
    XImage* image = XCreateImage(s.display, s.visual, static_cast<unsigned>(s.pixmap_depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
    if (image == nullptr) return 1;
    bytes_per_line = image->bytes_per_line;
    bytes = static_cast<std::int64_t>(image->bytes_per_line) * h;
    std::int32_t local = STATUS_GOOD;
    IoBlock<char> pixels(bytes, local);
    if (!pixels) {
        XDestroyImage(image);
        return 1;
    }
    std::fill(pixels.data(), pixels.data() + bytes, 0);
    image->data = pixels.data();

    // TrueColor pixels: the bytes of the red, green and blue tables at
    // their offsets, the other bytes zero.
    const int step = std::max(1, image->bits_per_pixel / 8);
    std::vector<std::array<unsigned char, 4>> pixel(256);
    if (s.truecolor)
        for (int k = 0; k < 256; ++k) {
            pixel[k] = {};
            pixel[k][static_cast<std::size_t>(s.red_offset)] = s.red[k];
            pixel[k][static_cast<std::size_t>(s.green_offset)] = s.green[k];
            pixel[k][static_cast<std::size_t>(s.blue_offset)] = s.blue[k];
        }
    std::vector<int> indices(static_cast<std::size_t>(w));
    for (int j = 0; j < h; ++j) {
        row(j1 + j, i1, w, indices.data());
        char* line = image->data + static_cast<std::ptrdiff_t>(j) * image->bytes_per_line;
        if (!s.truecolor) {
            for (int i = 0; i < w; ++i) line[i] = static_cast<char>(indices[i]);
        } else if (step == 4) {
            for (int i = 0; i < w; ++i) std::memcpy(line + 4 * i, pixel[indices[i]].data(), 4);
        } else {
            for (int i = 0; i < w; ++i) {
                const auto& p = pixel[indices[i]];
                std::memcpy(line + static_cast<std::ptrdiff_t>(i) * step, p.data(), static_cast<std::size_t>(std::min(step, 4)));
            }
        }
    }
    XPutImage(s.display, s.window, s.gc_fill, image, 0, 0, left + i1, top + j1, static_cast<unsigned>(w),
              static_cast<unsigned>(h));
    image->data = nullptr; // the block goes back by itself
    XDestroyImage(image);
    return 0;
}

// The data column (or row) that each pixel of one side of a rectangle
// shows, kept for the pixels inside the window only and looked up by the
// pixel's place in the whole rectangle.
class SampleTable {
public:
    int operator[](int i) const { return v_[static_cast<std::size_t>(i - first_)]; }

    // Pixel i of a side of SIZE pixels from START shows element
    // ELEMENT(i); only the pixels that fit a window side of EXTENT are kept.
    template <class Element>
    void fill(int start, int size, int extent, Element element)
    {
        int last = 0;
        visible_run(start, size, extent, first_, last);
        v_.assign(static_cast<std::size_t>(std::max(last - first_, 0)), 0);
        for (int i = first_; i < last; ++i) v_[static_cast<std::size_t>(i - first_)] = element(i);
    }

private:
    int first_ = 0;
    std::vector<int> v_;
};

// Data column and row shown by each pixel column and row of the WIDTH by
// HEIGHT rectangle at (LEFT, TOP): the nearest data pixel to the pixel
// centre, rows from the top.
void sample_tables(int left, int top, int width, int height, int xstrelm, int ystrelm, int xnumelm, int ynumelm,
                   SampleTable& columns, SampleTable& rows)
{
    const TgX11State& s = tg_x11_state();
    columns.fill(left, width, s.x_pixels,
                 [&](int i) { return xstrelm + static_cast<int>((i + 0.5) * xnumelm / width); });
    rows.fill(top, height, s.y_pixels,
              [&](int j) { return ystrelm + ynumelm - 1 - static_cast<int>((j + 0.5) * ynumelm / height); });
}

// Colour index of a value: linear, or the bin of the logarithmic boundaries
// B(k) = 10^(log10(MIN) + k (log10(MAX) - log10(MIN)) / (n - 1)) that holds
// it: the largest k up to n - 2 with B(k) <= value.
//
// The logarithmic bin is found fast: positive floats order like their bit
// patterns, so a table over the upper 16 bits gives, for each run of
// floats, the bins of its first and last value, and a bisection between
// those two (mostly equal) bins ends the search.
class Scale {
public:
    Scale(bool log_z, float min, float max, int first, int last) : log_(log_z), min_(min), max_(max), a_(first), b_(last)
    {
        n_ = b_ - a_ + 1;
        if (!log_) {
            d_ = max - min;
            if (d_ < 1.0e-36f) d_ = 1.0f;
            return;
        }
        const double lo = std::log10(static_cast<double>(min)), hi = std::log10(static_cast<double>(max));
        const int top = std::max(n_ - 2, 0);
        bounds_.resize(static_cast<std::size_t>(top) + 1);
        for (int k = 0; k <= top; ++k)
            bounds_[static_cast<std::size_t>(k)] =
                static_cast<float>(std::pow(10.0, lo + k * (hi - lo) / std::max(n_ - 1, 1)));
        first_run_ = run(min);
        const std::uint32_t last_run = run(max) + 1;
        bins_.resize(last_run - first_run_ + 1);
        int k = 0;
        for (std::uint32_t u = first_run_; u <= last_run; ++u) {
            const float start = std::bit_cast<float>(u << 16);
            while (k < top && bounds_[static_cast<std::size_t>(k) + 1] <= start) ++k;
            bins_[u - first_run_] = k;
        }
    }
    int index(float v) const
    {
        if (!log_) {
            const float t = (v - min_) * static_cast<float>(n_) / d_ + 0.5f;
            if (!(t > 0.0f)) return a_; // also a value that is not a number
            if (t >= static_cast<float>(n_)) return b_;
            return a_ + static_cast<int>(t);
        }
        if (!(v > min_)) return a_;
        if (v >= max_) return b_;
        const std::uint32_t u = run(v) - first_run_;
        int lo = bins_[u], hi = bins_[u + 1];
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (v >= bounds_[static_cast<std::size_t>(mid)])
                lo = mid;
            else
                hi = mid - 1;
        }
        return a_ + lo;
    }

private:
    static std::uint32_t run(float v) { return std::bit_cast<std::uint32_t>(v) >> 16; }

    bool log_;
    float min_, max_, d_ = 1.0f;
    int a_, b_, n_;
    std::vector<float> bounds_;
    std::uint32_t first_run_ = 0;
    std::vector<int> bins_; // bin of the first float of each run
};

// A real with six decimals and a digit before the point ("%f").
std::string fixed6(float v)
{
    std::string t = io_fmt_f(v, 0, 6);
    if (t.starts_with(".")) t.insert(0, "0");
    if (t.starts_with("-.")) t.insert(1, "0");
    return t;
}

std::string general(float v)
{
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 6);
    return std::string(buffer, r.ptr);
}

// The label of the spy-glass at the window's top-left corner.
void spyglass_label(int ix, int iy, float value)
{
    TgX11State& s = tg_x11_state();
    if (s.font_pending) Tg_x11_loadfont(s.font_height);
    if (!s.font_usable) return;
    const char widest[] = "X=99999, Y=99999, I=-9.999999e-99";
    const int w = XTextWidth(s.font, widest, static_cast<int>(sizeof widest - 1)) + 5;
    const int h = s.font->ascent + s.font->descent + 5;
    XFillRectangle(s.display, s.window, s.gc_fill, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
    const std::string label = "X=" + io_fmt_i(ix, 5) + ", Y=" + io_fmt_i(iy, 5) + ", I=" + general(value);
    s.spyglass.label = label;
    XDrawString(s.display, s.window, s.gc_text, 2, s.font->ascent + 2, label.data(), static_cast<int>(label.size()));
}

} // namespace

void tg_x11_put_real(int left, int top, int width, int height, bool mask_on, int xmaxdat, int ymaxdat,
                     int xstrelm, int ystrelm, int xnumelm, int ynumelm, const float* data, const MaskByte* mask,
                     float min, float max, int mask_colour, bool log_z, int& ret)
{
    ret = 0;
    const TgX11State& s = tg_x11_state();
    if (log_z && (min < 1.0e-11f || !(max > min))) {
        if (!mask_on) {
            tg_stdout("ERROR: Log Scaling range unacceptable");
            tg_stdout("       minimum = " + fixed6(min) + ", maximum = " + fixed6(max));
        } else {
            tg_stdout("ERROR: Scaling range unacceptable");
        }
        ret = 2;
        return;
    }
    const Scale scale(log_z, min, max, s.first_image, s.last_image);
    SampleTable columns, rows;
    sample_tables(left, top, width, height, xstrelm, ystrelm, xnumelm, ynumelm, columns, rows);
    Array2<const float> d(data, xmaxdat, ymaxdat);
    std::int64_t bytes = 0;
    int bytes_per_line = 0;
    if (mask_on) {
        Array2<const MaskByte> m(mask, xmaxdat, ymaxdat);
        ret = put_indexed(left, top, width, height, [&](int j, int i1, int count, int* out) {
            const float* values = d.row(rows[j]) - 1;
            const MaskByte* masked = m.row(rows[j]) - 1;
            for (int i = 0; i < count; ++i) {
                const int c = columns[i1 + i];
                out[i] = masked[c] != 0 ? mask_colour : scale.index(values[c]);
            }
        }, bytes, bytes_per_line);
    } else {
        ret = put_indexed(left, top, width, height, [&](int j, int i1, int count, int* out) {
            const float* values = d.row(rows[j]) - 1;
            for (int i = 0; i < count; ++i) out[i] = scale.index(values[columns[i1 + i]]);
        }, bytes, bytes_per_line);
    }
    if (ret == 1) {
        tg_stdout("ERROR: TG_X11_RMCA failed to allocate " + io_fmt_i(bytes, 0) + " bytes");
        tg_stdout("       bytes_per_line = " + io_fmt_i(bytes_per_line, 0));
        tg_stdout("       y_height_pixels = " + io_fmt_i(height, 0));
    }
}

void tg_x11_ca(float x1, float y1, float x2, float y2, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
               int xnumelm, int ynumelm, const int* indices, int& ret)
{
    const PixelRect r = pixel_rect(x1, y1, x2, y2);
    SampleTable columns, rows;
    sample_tables(r.left, r.top, r.width, r.height, xstrelm, ystrelm, xnumelm, ynumelm, columns, rows);
    Array2<const int> a(indices, xmaxdat, ymaxdat);
    std::int64_t bytes = 0;
    int bytes_per_line = 0;
    ret = put_indexed(r.left, r.top, r.width, r.height, [&](int j, int i1, int count, int* out) {
        const int* row = a.row(rows[j]) - 1;
        for (int i = 0; i < count; ++i) out[i] = std::clamp(row[columns[i1 + i]], 0, 255);
    }, bytes, bytes_per_line);
}

void tg_x11_rmca(bool mask_on, float x1, float y1, float x2, float y2, int xmaxdat, int ymaxdat, int xstrelm,
                 int ystrelm, int xnumelm, int ynumelm, const float* data, const MaskByte* mask, float min,
                 float max, int mask_colour, int& ret)
{
    const PixelRect r = pixel_rect(x1, y1, x2, y2);
    tg_x11_put_real(r.left, r.top, r.width, r.height, mask_on, xmaxdat, ymaxdat, xstrelm, ystrelm, xnumelm,
                    ynumelm, data, mask, min, max, mask_colour, tg_x11_state().log_z, ret);
}

void tg_x11_zscaling(bool log_z) { tg_x11_state().log_z = log_z; }

void tg_x11_bca(int column, int row, int raster_width, int raster_height, int xstart, int ystart, int width,
                int height, const std::uint8_t* raster, int& ret)
{
    ret = 0;
    TgX11State& s = tg_x11_state();
    if (width < 1 || height < 1) return;
    if (s.truecolor) {
        std::int64_t bytes = 0;
        int bytes_per_line = 0;
        ret = put_indexed(column, row, width, height, [&](int j, int i1, int count, int* out) {
            const std::uint8_t* line = raster + static_cast<std::ptrdiff_t>(ystart - 1 + j) * raster_width + (xstart - 1);
            for (int i = 0; i < count; ++i) out[i] = line[i1 + i];
        }, bytes, bytes_per_line);
        return;
    }
    // The raster itself is the image: it is only read.
    XImage* image = XCreateImage(s.display, s.visual, 8, ZPixmap, 0,
                                 reinterpret_cast<char*>(const_cast<std::uint8_t*>(raster)),
                                 static_cast<unsigned>(raster_width), static_cast<unsigned>(raster_height), 8,
                                 raster_width);
    if (image == nullptr) {
        ret = 1;
        return;
    }
    XPutImage(s.display, s.window, s.gc_fill, image, xstart - 1, ystart - 1, column, row,
              static_cast<unsigned>(width), static_cast<unsigned>(height));
    image->data = nullptr;
    XDestroyImage(image);
}

void Tg_x11_maxmin(int xmaxdat, int ymaxdat, int xstart, int ystart, int xend, int yend, const float* data,
                   float& min, float& max)
{
    min = 1.7e38f;
    max = -1.7e38f;
    Array2<const float> d(data, xmaxdat, ymaxdat);
    for (int y = ystart; y <= yend; ++y)
        for (int x = xstart; x <= xend; ++x) {
            min = std::min(min, d(x, y));
            max = std::max(max, d(x, y));
        }
}

void tg_x11_spyglass(int mode, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                     const float* data, float ix1, float iy1, float ix2, float iy2, float bx1, float by1,
                     float bx2, float by2, int width, int height, int& ret)
{
    TgX11Spyglass& g = tg_x11_state().spyglass;
    g = TgX11Spyglass{mode, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data,
                      {ix1, iy1, ix2, iy2}, {bx1, by1, bx2, by2}, width, height};
    if (mode <= 0) g.data = nullptr;
    ret = 0;
}

void Tg_x11_draw_spyglass(int column, int row)
{
    TgX11State& s = tg_x11_state();
    const TgX11Spyglass& g = s.spyglass;
    if (g.mode <= 0 || g.data == nullptr) return;
    const float x = static_cast<float>(column) / static_cast<float>(s.max_pixels);
    const float y = static_cast<float>(s.y_pixels - row) / static_cast<float>(s.max_pixels);
    // Outside the image (or an image rectangle that is not a number).
    if (!(x >= g.image[0] && x <= g.image[2] && y >= g.image[1] && y <= g.image[3])) return;

    // The data pixel under the pointer; the image's upper edge belongs to
    // its last pixel.
    const int nx = g.xendelm - g.xstrelm + 1, ny = g.yendelm - g.ystrelm + 1;
    const int ix = std::min(g.xendelm, g.xstrelm + static_cast<int>((x - g.image[0]) / (g.image[2] - g.image[0]) * nx));
    const int iy = std::min(g.yendelm, g.ystrelm + static_cast<int>((y - g.image[1]) / (g.image[3] - g.image[1]) * ny));

    // The region shown, cut to the displayed image.
    int x1 = ix - g.width / 2, x2 = ix + g.width / 2;
    int y1 = iy - g.height / 2, y2 = iy + g.height / 2;
    const int cut_left = std::max(0, g.xstrelm - x1), cut_right = std::max(0, x2 - g.xendelm);
    const int cut_bottom = std::max(0, g.ystrelm - y1), cut_top = std::max(0, y2 - g.yendelm);
    x1 = std::max(x1, g.xstrelm);
    x2 = std::min(x2, g.xendelm);
    y1 = std::max(y1, g.ystrelm);
    y2 = std::min(y2, g.yendelm);

    float min = 0, max = 0;
    Tg_x11_maxmin(g.xmaxdat, g.ymaxdat, x1, y1, x2, y2, g.data, min, max);
    if (max - min < 1.0e-5f) max = min + 1.0f;
    if (s.log_z) {
        if (min <= 0.0f) min = 1.0e-10f;
        if (max <= 1.0e-10f) max = 2.0e-10f;
    }

    const PixelRect box = pixel_rect(g.box[0], g.box[1], g.box[2], g.box[3]);
    int left = box.left, right = box.left + box.width;
    int top = box.top, bottom = box.top + box.height;
    if (cut_left + cut_right + cut_bottom + cut_top > 0) {
        XFillRectangle(s.display, s.window, s.gc_fill, box.left - 2, box.top - 2, static_cast<unsigned>(box.width + 4),
                       static_cast<unsigned>(box.height + 4));
        if (cut_left > 0) left = box.left + box.width * cut_left / g.width;
        if (cut_right > 0) right = box.left + box.width * (g.width - cut_right) / g.width;
        if (cut_top > 0) top = box.top + box.height * cut_top / g.height;
        if (cut_bottom > 0) bottom = box.top + box.height * (g.height - cut_bottom) / g.height;
    }
    int ret = 0;
    if (right > left && bottom > top)
        tg_x11_put_real(left, top, right - left, bottom - top, false, g.xmaxdat, g.ymaxdat, x1, y1, x2 - x1 + 1,
                        y2 - y1 + 1, g.data, nullptr, min, max, 0, s.log_z, ret);
    XDrawRectangle(s.display, s.window, s.gc_polyline, box.left - 2, box.top - 2,
                   static_cast<unsigned>(box.width + 3), static_cast<unsigned>(box.height + 3));
    const int cx = box.left + box.width / 2, cy = box.top + box.height / 2;
    XDrawLine(s.display, s.window, s.gc_crosshair, cx, box.top, cx, box.top + box.height - 1);
    XDrawLine(s.display, s.window, s.gc_crosshair, box.left, cy, box.left + box.width - 1, cy);

    spyglass_label(ix, iy, Array2<const float>(g.data, g.xmaxdat, g.ymaxdat)(ix, iy));
}
