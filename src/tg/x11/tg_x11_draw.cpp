// Drawing in the X11 window: the colour-map load, the world-to-pixel
// transform, the clip rectangle, clearing and flushing, polylines in
// pieces of 200 points, the five markers, filled polygons, and the line,
// fill and marker attributes (sent to the server only when they change).
//
// X11 points hold 16-bit coordinates: points far outside the window are
// clipped in real arithmetic first, so a line to a far-off point keeps its
// direction instead of wrapping across the window.
#include "tg/x11/tg_x11.hpp"
#include "tg/x11/tg_x11_internal.hpp"

#include "tg/tg_internal.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Pixel coordinates within +-LIMIT fit an X11 point with room for wide
// lines and large markers.
constexpr double LIMIT = 30000.0;

struct PixelPoint {
    double x, y; // column and row before truncation
};

PixelPoint to_pixel(float x, float y)
{
    const TgX11State& s = tg_x11_state();
    const float fx = x * s.x_scale + s.x_offset;
    const float fy = static_cast<float>(s.y_pixels) - (y * s.y_scale + s.y_offset);
    return {fx, fy};
}

// A line point on the window's right or bottom edge (less than a pixel past
// the last column or row) is drawn in the last one: the outline of a box
// drawn to the page's edge lies there instead of beyond the window. (A
// polygon's edge there already fills the last column and row.)
PixelPoint to_line_pixel(float x, float y)
{
    const TgX11State& s = tg_x11_state();
    auto on_edge = [](double v, int pixels) { return v >= pixels && v < pixels + 1 ? pixels - 1.0 : v; };
    const PixelPoint p = to_pixel(x, y);
    return {on_edge(p.x, s.x_pixels), on_edge(p.y, s.y_pixels)};
}

bool inside(const PixelPoint& p) { return std::fabs(p.x) <= LIMIT && std::fabs(p.y) <= LIMIT; }

// The N points in pixels (as points of LINES, or of a polygon); true when
// all of them fit an X11 point.
bool to_pixels(int n, const float* x, const float* y, std::vector<PixelPoint>& p, bool lines)
{
    p.resize(static_cast<std::size_t>(n));
    bool all_inside = true;
    for (int i = 0; i < n; ++i) {
        p[i] = lines ? to_line_pixel(x[i], y[i]) : to_pixel(x[i], y[i]);
        all_inside = all_inside && inside(p[i]);
    }
    return all_inside;
}

XPoint to_xpoint(const PixelPoint& p)
{
    return {static_cast<short>(std::trunc(p.x)), static_cast<short>(std::trunc(p.y))};
}

// Cuts the segment A-B to the square +-LIMIT; false when nothing of it is
// inside or an end is not a finite number.
bool clip_segment(PixelPoint& a, PixelPoint& b)
{
    return tg_clip_segment(a.x, a.y, b.x, b.y, -LIMIT, LIMIT, -LIMIT, LIMIT);
}

// Cuts a polygon to the square +-LIMIT (Sutherland-Hodgman).
std::vector<PixelPoint> clip_polygon(std::vector<PixelPoint> poly)
{
    for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
        auto in = [edge](const PixelPoint& p) {
            switch (edge) {
            case 0: return p.x >= -LIMIT;
            case 1: return p.x <= LIMIT;
            case 2: return p.y >= -LIMIT;
            default: return p.y <= LIMIT;
            }
        };
        // Where A-B crosses the edge, measured from the end nearer it (from
        // a far-off end the answer would be lost to rounding).
        auto cross = [edge](const PixelPoint& a, const PixelPoint& b) {
            const double bound = edge % 2 == 0 ? -LIMIT : LIMIT;
            if (edge < 2) {
                const PixelPoint& r = std::fabs(bound - a.x) <= std::fabs(bound - b.x) ? a : b;
                return PixelPoint{bound, r.y + (bound - r.x) * ((b.y - a.y) / (b.x - a.x))};
            }
            const PixelPoint& r = std::fabs(bound - a.y) <= std::fabs(bound - b.y) ? a : b;
            return PixelPoint{r.x + (bound - r.y) * ((b.x - a.x) / (b.y - a.y)), bound};
        };
        std::vector<PixelPoint> out;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const PixelPoint& cur = poly[i];
            const PixelPoint& prev = poly[(i + poly.size() - 1) % poly.size()];
            if (in(cur)) {
                if (!in(prev)) out.push_back(cross(prev, cur));
                out.push_back(cur);
            } else if (in(prev)) {
                out.push_back(cross(prev, cur));
            }
        }
        poly = std::move(out);
    }
    return poly;
}

// A pixel position truncated and held within +-LIMIT; one that is not a
// number is held at -LIMIT, far off the window.
int held(double v)
{
    return std::isnan(v) ? -static_cast<int>(LIMIT) : static_cast<int>(std::clamp(std::trunc(v), -LIMIT, LIMIT));
}

short clamp16(double v) { return static_cast<short>(held(v)); }

// A size of at most 65535 pixels; one that is not a number is none.
unsigned short size16(double v)
{
    return std::isnan(v) ? 0 : static_cast<unsigned short>(std::clamp(v, 0.0, 65535.0));
}

// A size in pixels (truncated) that an X11 request can hold beside a point
// inside +-LIMIT; a size that is not a number or not positive gives 0.
int size_pixels(float v)
{
    constexpr float MOST = 32767.0f - static_cast<float>(LIMIT);
    return v > 0.0f ? static_cast<int>(std::min(v, MOST)) : 0;
}

// Line widths in pixels: multiples of 1/1500 of the longer window side.
int width_pixels(float width)
{
    const int px = size_pixels(width * static_cast<float>(tg_x11_state().max_pixels) / 1500.0f + 0.5f);
    return px == 0 ? 1 : px;
}

// A line or marker width applied to GC: only a change of 0.1 or more goes
// to the server; KEPT is the width last applied.
void set_width(float width, float& kept, GC gc)
{
    if (std::fabs(width - kept) < 0.1f) return;
    kept = width;
    XGCValues v{};
    v.line_width = width_pixels(width);
    XChangeGC(tg_x11_state().display, gc, GCLineWidth, &v);
}

// A drawing colour applied to GC when it differs from KEPT, the one last
// applied.
void set_colour(int index, int& kept, GC gc)
{
    if (index == kept) return;
    kept = index;
    XSetForeground(tg_x11_state().display, gc, tg_x11_pixel(index));
}

} // namespace

unsigned long tg_x11_pixel(int index)
{
    const TgX11State& s = tg_x11_state();
    const int i = std::clamp(index, 0, 255);
    if (!s.truecolor) return static_cast<unsigned long>(i);
    const XColor& c = s.colours[i];
    auto byte = [](unsigned short v) {
        return static_cast<unsigned long>(static_cast<float>(v) / 65535.0f * 255.0f + 0.5f);
    };
    const unsigned long r = byte(c.red), g = byte(c.green), b = byte(c.blue);
    return s.rgb_order ? (r << 16) | (g << 8) | b : (b << 16) | (g << 8) | r;
}

void tg_x11_derive()
{
    TgX11State& s = tg_x11_state();
    const float m = static_cast<float>(s.max_pixels);
    s.x_scale = (s.vp[2] - s.vp[0]) * m / (s.dw[2] - s.dw[0]);
    s.x_offset = s.vp[0] * m - s.dw[0] * s.x_scale;
    s.y_scale = (s.vp[3] - s.vp[1]) * m / (s.dw[3] - s.dw[1]);
    s.y_offset = s.vp[1] * m - s.dw[1] * s.y_scale;
}

double tg_x11_wx(float x)
{
    const TgX11State& s = tg_x11_state();
    return x * s.x_scale + s.x_offset;
}

double tg_x11_wy(float y)
{
    const TgX11State& s = tg_x11_state();
    return y * s.y_scale + s.y_offset;
}

int tg_x11_col(float x) { return held(to_pixel(x, 0).x); }

int tg_x11_row(float y) { return held(to_pixel(0, y).y); }

int tg_x11_text_row(float y)
{
    const TgX11State& s = tg_x11_state();
    const float up = y * s.y_scale + s.y_offset;
    return s.y_pixels - held(up);
}

void tg_x11_colourmap(int first, int last, const float (*table)[3], int first_image, int last_image, int& ret)
{
    ret = 0;
    if (last > 255) {
        ret = 1;
        return;
    }
    TgX11State& s = tg_x11_state();
    first = std::max(first, 0);
    s.first_image = first_image;
    s.last_image = last_image;
    s.base = first;
    for (int i = first; i <= last; ++i) {
        XColor& c = s.colours[i];
        c.pixel = static_cast<unsigned long>(i);
        c.red = static_cast<unsigned short>(65535.0f * table[i][0]);
        c.green = static_cast<unsigned short>(65535.0f * table[i][1]);
        c.blue = static_cast<unsigned short>(65535.0f * table[i][2]);
        c.flags = DoRed | DoGreen | DoBlue;
        if (s.truecolor) {
            s.red[i] = static_cast<unsigned char>(255.0f * table[i][0]);
            s.green[i] = static_cast<unsigned char>(255.0f * table[i][1]);
            s.blue[i] = static_cast<unsigned char>(255.0f * table[i][2]);
        }
    }
    if (!s.truecolor && last >= first) XStoreColors(s.display, s.colourmap, &s.colours[first], last - first + 1);
}

void tg_x11_transform(float wx1, float wy1, float wx2, float wy2, float vx1, float vy1, float vx2, float vy2,
                      int& ret)
{
    TgX11State& s = tg_x11_state();
    const float dw[4] = {wx1, wy1, wx2, wy2}, vp[4] = {vx1, vy1, vx2, vy2};
    std::copy(dw, dw + 4, s.dw);
    std::copy(vp, vp + 4, s.vp);
    tg_x11_derive();
    ret = 0;
}

void tg_x11_clip(bool clip_on, float x1, float y1, float x2, float y2, int& ret)
{
    TgX11State& s = tg_x11_state();
    ret = 0;
    GC gcs[4] = {s.gc_polyline, s.gc_fill, s.gc_marker, s.gc_text};
    s.clip_on = clip_on;
    if (!clip_on) {
        for (GC gc : gcs) XSetClipMask(s.display, gc, None);
        return;
    }
    const double c1 = std::trunc(tg_x11_wx(x1)), c2 = std::trunc(tg_x11_wx(x2));
    const double r1 = std::trunc(tg_x11_wy(y1)), r2 = std::trunc(tg_x11_wy(y2));
    XRectangle rect;
    rect.x = clamp16(c1);
    rect.y = clamp16(s.y_pixels - r2);
    rect.width = size16(c2 - c1 + 1);
    rect.height = size16(r2 - r1 + 1);
    s.clip_left = rect.x;
    s.clip_top = rect.y;
    s.clip_right = rect.x + static_cast<int>(rect.width) - 1;
    s.clip_bottom = rect.y + static_cast<int>(rect.height) - 1;
    for (GC gc : gcs) XSetClipRectangles(s.display, gc, 0, 0, &rect, 1, Unsorted);
}

void tg_x11_clear(int& ret)
{
    TgX11State& s = tg_x11_state();
    XClearWindow(s.display, s.window);
    s.rubber_drawn = false;
    s.crosshair_drawn = false;
    ret = 0;
}

void tg_x11_update() { XSync(tg_x11_state().display, False); }

void tg_x11_pl(int n, const float* x, const float* y, int& ret)
{
    ret = 0;
    if (n < 2) {
        ret = 2;
        return;
    }
    TgX11State& s = tg_x11_state();
    std::vector<PixelPoint> p;
    const bool all_inside = to_pixels(n, x, y, p, true);
    if (all_inside) {
        // Pieces of 200 points; each later piece starts at the end of the
        // one before, so the line is continuous.
        XPoint buffer[TG_X11_POINTS];
        int i = 0;
        while (i < n - 1) {
            const int count = std::min(TG_X11_POINTS, n - i);
            for (int k = 0; k < count; ++k) buffer[k] = to_xpoint(p[i + k]);
            XDrawLines(s.display, s.window, s.gc_polyline, buffer, count, CoordModeOrigin);
            i += count - 1;
        }
        return;
    }
    for (int i = 0; i + 1 < n; ++i) {
        PixelPoint a = p[i], b = p[i + 1];
        if (!clip_segment(a, b)) continue;
        const XPoint pa = to_xpoint(a), pb = to_xpoint(b);
        XDrawLine(s.display, s.window, s.gc_polyline, pa.x, pa.y, pb.x, pb.y);
    }
}

void tg_x11_pm(int n, const float* x, const float* y, int& ret)
{
    ret = 0;
    if (n < 1) {
        ret = 2;
        return;
    }
    TgX11State& s = tg_x11_state();
    std::vector<XPoint> centres;
    centres.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const PixelPoint p = to_pixel(x[i], y[i]);
        if (inside(p)) centres.push_back(to_xpoint(p)); // markers far outside cannot show
    }
    const int count = static_cast<int>(centres.size());
    if (s.marker_type == 1) {
        for (int i = 0; i < count; i += TG_X11_POINTS)
            XDrawPoints(s.display, s.window, s.gc_marker, &centres[static_cast<std::size_t>(i)],
                        std::min(TG_X11_POINTS, count - i), CoordModeOrigin);
        return;
    }
    // A negative scale draws as its magnitude (the strokes are symmetric).
    const int half = size_pixels(std::fabs(s.marker_scale) * static_cast<float>(s.max_pixels) / 150.0f);
    const int diag = static_cast<int>(static_cast<float>(half) * 0.707f);
    if (s.marker_type == 4) {
        for (const XPoint& c : centres)
            XDrawArc(s.display, s.window, s.gc_marker, c.x - half, c.y - half, static_cast<unsigned>(2 * half),
                     static_cast<unsigned>(2 * half), 0, 360 * 64);
        return;
    }
    std::vector<XSegment> segments;
    auto add = [&segments](const XPoint& c, int dx1, int dy1, int dx2, int dy2) {
        segments.push_back({static_cast<short>(c.x + dx1), static_cast<short>(c.y + dy1),
                            static_cast<short>(c.x + dx2), static_cast<short>(c.y + dy2)});
    };
    for (const XPoint& c : centres) {
        if (s.marker_type == 2 || s.marker_type == 3) {
            add(c, -half, 0, half, 0);
            add(c, 0, -half, 0, half);
        }
        if (s.marker_type == 3 || s.marker_type == 5) {
            add(c, -diag, -diag, diag, diag);
            add(c, -diag, diag, diag, -diag);
        }
    }
    for (std::size_t i = 0; i < segments.size(); i += TG_X11_POINTS)
        XDrawSegments(s.display, s.window, s.gc_marker, &segments[i],
                      static_cast<int>(std::min<std::size_t>(TG_X11_POINTS, segments.size() - i)));
}

void tg_x11_fa(int n, const float* x, const float* y, int& ret)
{
    ret = 0;
    if (n > TG_X11_POINTS) {
        ret = 1;
        return;
    }
    if (n < 2) {
        ret = 2;
        return;
    }
    TgX11State& s = tg_x11_state();
    std::vector<PixelPoint> p;
    const bool all_inside = to_pixels(n, x, y, p, false);
    // A vertex that is not a finite number leaves the polygon undefined.
    for (const PixelPoint& q : p)
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
    if (!all_inside) p = clip_polygon(std::move(p));
    std::vector<XPoint> points;
    for (const PixelPoint& q : p) points.push_back(to_xpoint(q));
    if (points.size() < 2) return;
    XFillPolygon(s.display, s.window, s.gc_fill, points.data(), static_cast<int>(points.size()), Complex,
                 CoordModeOrigin);
}

void tg_x11_linecolour(int index, int& ret)
{
    ret = 0;
    TgX11State& s = tg_x11_state();
    if (index == s.line_colour) return;
    s.line_colour = index;
    if (index == -1) {
        XSetFunction(s.display, s.gc_polyline, GXinvert);
    } else {
        XSetFunction(s.display, s.gc_polyline, GXcopy);
        XSetForeground(s.display, s.gc_polyline, tg_x11_pixel(index));
    }
}

void tg_x11_linestyle(int style, int& ret)
{
    ret = 0;
    TgX11State& s = tg_x11_state();
    if (style == s.line_style) return;
    s.line_style = style;
    XGCValues v{};
    if (style == 2 || style == 3 || style == 4) {
        static const char dashes[] = {6, 6};
        static const char dots[] = {1, 2};
        static const char dash_dot[] = {6, 2, 1, 2};
        v.line_style = LineOnOffDash;
        XChangeGC(s.display, s.gc_polyline, GCLineStyle, &v);
        if (style == 2) XSetDashes(s.display, s.gc_polyline, 3, dashes, 2);
        if (style == 3) XSetDashes(s.display, s.gc_polyline, 0, dots, 2);
        if (style == 4) XSetDashes(s.display, s.gc_polyline, 3, dash_dot, 4);
    } else {
        v.line_style = LineSolid;
        XChangeGC(s.display, s.gc_polyline, GCLineStyle, &v);
    }
}

void tg_x11_linewidth(float width, int& ret)
{
    ret = 0;
    TgX11State& s = tg_x11_state();
    set_width(width, s.line_width, s.gc_polyline);
}

void tg_x11_fillcolour(int index, int& ret)
{
    ret = 0;
    TgX11State& s = tg_x11_state();
    set_colour(index, s.fill_colour, s.gc_fill);
}

void tg_x11_markercolour(int index, int& ret)
{
    ret = 0;
    TgX11State& s = tg_x11_state();
    set_colour(index, s.marker_colour, s.gc_marker);
}

void tg_x11_markertype(int type, int& ret)
{
    tg_x11_state().marker_type = type;
    ret = 0;
}

void tg_x11_markerscale(float scale, int& ret)
{
    tg_x11_state().marker_scale = scale;
    ret = 0;
}

void tg_x11_markerwidth(float width, int& ret)
{
    ret = 0;
    TgX11State& s = tg_x11_state();
    set_width(width, s.marker_width, s.gc_marker);
}
