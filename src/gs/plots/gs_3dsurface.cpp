// The 3-D surface: projected primitives (gs_3dproject, gs_3polyline,
// gs_3fillarea, gs_3line, gs_3text); the surface of a region re-binned to
// the 3-D pixel limit and drawn facet by facet from far to near into the
// internal raster, with back walls, bounding box, projected flat images and
// height bands (gs_3dsurface, gs_3surface, gs_3dsub, gs_3dsub1,
// gs_3drmcellarray); ticked and numbered 3-D axes (gs_3linaxis,
// gs_3linticks, gs_3linaxenum). Keeps no state of its own: the view, style
// and switches are read from the style records at each call.
#include "gs/gs.hpp"

#include "io/io.hpp"
#include "ma/ma_array.hpp"
#include "ma/ma_rebin.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The view as read from the style records. The defaults (all offsets 0, W = {1, 0, 1, 0, 1, 0, 0,
// 0}) are the rotation-0, elevation-0 view and stay in place when the inquiry fails.
struct View {
    float o[3] = {0, 0, 0};
    float d = 10000.0f;
    float w[8] = {1, 0, 1, 0, 1, 0, 0, 0};
    float r = 0, e = 0, s = 1;
    float window[4] = {-1, -1, 1, 1};
};

// The inquiry uses a local status, so a failure keeps the defaults and leaves the caller's status
// alone.
View view()
{
    View v;
    std::int32_t ok = STATUS_GOOD;
    gs_inq_3dview(v.o[0], v.o[1], v.o[2], v.r, v.e, v.d, v.window[0], v.window[1], v.window[2], v.window[3], v.s,
                  ok);
    gs_inq_3dprojection(v.w);
    return v;
}

// Projects N points into U, V; false when one has depth 0.
bool project_all(int n, const float* x, const float* y, const float* z, float* u, float* v)
{
    for (int k = 0; k < n; ++k)
        if (!gs_3dproject(x[k], y[k], z[k], u[k], v[k])) return false;
    return true;
}

struct Scale {
    float x = 1.0f, y = 1.0f;
};

// Reads the scaling and replaces any factor that is not positive with 1, so dividing page lengths
// by it stays finite and keeps its sign.
Scale scaling(std::int32_t& status)
{
    Scale s;
    tg_inq_scaling(s.x, s.y, status);
    if (!(s.x > 0.0f)) s.x = 1.0f;
    if (!(s.y > 0.0f)) s.y = 1.0f;
    return s;
}

// The 3-D point at AT along AXIS with the other coordinates P1, P2.
std::array<float, 3> axis_point(int axis, float at, float p1, float p2)
{
    if (axis == 1) return {at, p1, p2};
    if (axis == 2) return {p1, at, p2};
    return {p1, p2, at};
}

// Unit vector of (DX, DY, DZ); false for a zero vector.
bool unit(float dx, float dy, float dz, std::array<float, 3>& u)
{
    // The sum of squares is formed in double, so large float components cannot overflow it.
    const double len = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy +
                                 static_cast<double>(dz) * dz);
    if (!(len > 0.0)) return false;
    u = {static_cast<float>(dx / len), static_cast<float>(dy / len), static_cast<float>(dz / len)};
    return true;
}

// Draws from P along the unit direction DIR for LENGTH data units.
void line_from(const std::array<float, 3>& p, const std::array<float, 3>& dir, float length, std::int32_t& status)
{
    gs_3line(p[0], p[1], p[2], p[0] + dir[0] * length, p[1] + dir[1] * length, p[2] + dir[2] * length, status);
}

void quad(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3, float x4, float y4,
          float z4, std::int32_t& status)
{
    const float x[4] = {x1, x2, x3, x4}, y[4] = {y1, y2, y3, y4}, z[4] = {z1, z2, z3, z4};
    // One four-corner filled polygon in the current fill colour.
    gs_3fillarea(4, x, y, z, status);
}

// Clips the polygon (3-D points) to the half-space where KEEP holds of the
// height, cutting edges at height LIMIT.
template <class Keep>
int clip(int n, const float* x, const float* y, const float* z, float limit, Keep keep, float* ox, float* oy, float* oz)
{
    int m = 0;
    for (int k = 0; k < n; ++k) {
        const int l = (k + 1) % n;
        const bool in_k = keep(z[k]), in_l = keep(z[l]);
        if (in_k) {
            ox[m] = x[k];
            oy[m] = y[k];
            oz[m] = z[k];
            ++m;
        }
        if (in_k != in_l && z[l] != z[k]) {
            const float t = (limit - z[k]) / (z[l] - z[k]);
            ox[m] = x[k] + t * (x[l] - x[k]);
            oy[m] = y[k] + t * (y[l] - y[k]);
            oz[m] = limit;
            ++m;
        }
    }
    return m;
}

// Axis arrays are 1-based.
float axis_value(const float* axis, int i) { return axis[i - 1]; }

} // namespace

// ---- Projected primitives ------------------------------------------------------------------

bool gs_3dproject(float x, float y, float z, float& u, float& v)
{
    // The view is inquired again for every projected point.
    const View w = view();
    const double xp = static_cast<double>(x) + w.o[0], yp = static_cast<double>(y) + w.o[1],
                 zp = static_cast<double>(z) + w.o[2];
    // By the header's formula, W holds c, s, cos E, sin E, c cos E, s cos E, c sin E and s sin E
    // in that order.
    const double k = w.d + w.w[5] * xp + w.w[4] * yp - w.w[3] * zp;
    if (!(std::fabs(k) > 0.0)) return false;
    const double pu = w.d * (w.w[0] * xp - w.w[1] * yp) / k;
    const double pv = w.d * (w.w[2] * zp + w.w[6] * yp + w.w[7] * xp) / k;
    // Overflowing or NaN results are refused like a zero depth, and U, V stay unchanged.
    if (!std::isfinite(pu) || !std::isfinite(pv)) return false;
    u = static_cast<float>(pu);
    v = static_cast<float>(pv);
    return true;
}

void gs_3polyline(int n, const float* x, const float* y, const float* z, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_3POLYLINE V0.2 ";
    if (st_bad(status, pos)) return;
    if (n < 2) return st_error(status, ST_GS + 17, pos);
    if (n > 200) return st_error(status, ST_GS + 9, pos);
    // Fixed buffers of 200 points, matching the limit checked above.
    float u[200], v[200];
    // A point that fails to project stops the whole polyline with code 17, and nothing is drawn.
    if (!project_all(n, x, y, z, u, v)) return st_error(status, ST_GS + 17, pos);
    tg_polyline(n, u, v, status);
}

void gs_3fillarea(int n, const float* x, const float* y, const float* z, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_3FILLAREA V0.2 ";
    if (st_bad(status, pos)) return;
    if (n < 2) return st_error(status, ST_GS + 17, pos);
    if (n > 20) return st_error(status, ST_GS + 9, pos);
    // Fill areas are limited to 20 corners by these buffers.
    float u[20], v[20];
    if (!project_all(n, x, y, z, u, v)) return st_error(status, ST_GS + 17, pos);
    tg_fillarea(n, u, v, status);
}

void gs_3line(float x1, float y1, float z1, float x2, float y2, float z2, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_3LINE V0.1 ")) return;
    const float x[2] = {x1, x2}, y[2] = {y1, y2}, z[2] = {z1, z2};
    gs_3polyline(2, x, y, z, status);
}

void gs_3text(float x, float y, float z, std::string_view text, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_3TEXT V0.1 ";
    if (st_bad(status, pos)) return;
    float u = 0, v = 0;
    if (!gs_3dproject(x, y, z, u, v)) return st_error(status, ST_GS + 17, pos);
    // Only the anchor point is projected. The text is drawn flat in the current text style.
    tg_text(u, v, text, status);
}

// ---- Facets --------------------------------------------------------------------------------

void gs_3dsub1(const float x[3], const float y[3], const float z[3], float low, float high, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_3DSUB1 V0.2 ")) return;
    // A triangle clipped by two planes has at most five corners.
    float ax[8], ay[8], az[8], bx[8], by[8], bz[8];
    // Cuts off the part below LOW first and then the part above HIGH from what remains. Fewer than
    // three corners left means the band misses the triangle.
    const int m = clip(3, x, y, z, low, [low](float h) { return h >= low; }, ax, ay, az);
    if (m < 3) return;
    const int n = clip(m, ax, ay, az, high, [high](float h) { return h <= high; }, bx, by, bz);
    if (n < 3) return;
    gs_3fillarea(n, bx, by, bz, status);
}

void gs_3dsub(float s, int nx, int ny, const float* surface, const float* xax, const float* yax, int i, int j,
              bool outline, int fill_mode, bool fill, float colour_scale, int first, int last, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_3DSUB V0.3 ";
    if (st_bad(status, pos)) return;
    if (i < 1 || i >= nx) return st_error(status, ST_GS + 5, pos);
    if (j < 1 || j >= ny) return st_error(status, ST_GS + 6, pos);
    const Array2<const float> a(surface, nx, ny);
    // P1 .. P4 anticlockwise from (i, j).
    const float px[4] = {xax[i - 1], xax[i], xax[i], xax[i - 1]};
    const float py[4] = {yax[j - 1], yax[j - 1], yax[j], yax[j]};
    // Heights are scaled by S only here. The surface array holds unscaled heights above the floor.
    const float pz[4] = {s * a(i, j), s * a(i + 1, j), s * a(i + 1, j + 1), s * a(i, j + 1)};
    // Mode 0 fills with the fill colour already set.
    if (fill && fill_mode == 0) {
        gs_3fillarea(4, px, py, pz, status);
    } else if (fill) {
        float lo = pz[0], hi = pz[0];
        for (float h : pz) {
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
        // Maps a height to a colour index, clamped to FIRST..LAST. Example: FIRST 10, COLOUR_SCALE
        // 32, height 0.5 gives 26.
        auto index = [&](float h) {
            const double c = static_cast<double>(h) * colour_scale + first;
            return static_cast<int>(std::clamp(c, static_cast<double>(first), static_cast<double>(last)));
        };
        const int kmin = index(lo), kmax = index(hi);
        // A facet within one band is filled whole in that colour.
        if (kmin == kmax) {
            tg_fillcolour(kmin, status);
            gs_3fillarea(4, px, py, pz, status);
        } else {
            // The facet is split into four triangles about its centre. Height is linear on each
            // triangle, so clipping it by band limits is exact.
            const float cx = (px[0] + px[1] + px[2] + px[3]) / 4.0f, cy = (py[0] + py[1] + py[2] + py[3]) / 4.0f,
                        cz = (pz[0] + pz[1] + pz[2] + pz[3]) / 4.0f;
            // The edges P1-P4, P4-P3, P3-P2, P2-P1 with the centre.
            constexpr int EDGES[4][2] = {{0, 3}, {3, 2}, {2, 1}, {1, 0}};
            for (int k = kmin; k <= kmax && status == STATUS_GOOD; ++k) {
                tg_fillcolour(k, status);
                // The inverse of INDEX: band K holds heights from (K - FIRST) / COLOUR_SCALE to
                // the next band's start.
                const float low = static_cast<float>(k - first) / colour_scale;
                const float high = static_cast<float>(k - first + 1) / colour_scale;
                for (const auto& e : EDGES) {
                    const float tx[3] = {cx, px[e[0]], px[e[1]]}, ty[3] = {cy, py[e[0]], py[e[1]]},
                                tz[3] = {cz, pz[e[0]], pz[e[1]]};
                    gs_3dsub1(tx, ty, tz, low, high, status);
                }
            }
        }
    }
    // The outline is a closed five-point polyline in the current line style.
    if (outline) {
        const float ox[5] = {px[0], px[1], px[2], px[3], px[0]}, oy[5] = {py[0], py[1], py[2], py[3], py[0]},
                    oz[5] = {pz[0], pz[1], pz[2], pz[3], pz[0]};
        gs_3polyline(5, ox, oy, oz, status);
    }
}

// ---- Projected images ------------------------------------------------------------------------

void gs_3drmcellarray(bool mask_on, float xa, float ya, float za, float xb, float yb, float zb, float xc, float yc,
                      float zc, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                      const float* data, const MaskByte* mask, float zmin, float zmax, int mask_colour,
                      std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_3DRMCELLARRAY V0.2 ";
    if (st_bad(status, pos)) return;
    // An empty row length is refused with a TG code, not a GS code.
    if (xmaxdat < 1) return st_error(status, ST_TG + 1, pos);
    // P1 = A, P2 = A + C - B, P3 = C, P4 = B.
    const float x[4] = {xa, xa + xc - xb, xc, xb}, y[4] = {ya, ya + yc - yb, yc, yb}, z[4] = {za, za + zc - zb, zc, zb};
    float u[4], v[4];
    // All four corners must project. Otherwise nothing is drawn (code 17).
    if (!project_all(4, x, y, z, u, v)) return st_error(status, ST_GS + 17, pos);
    bool log_z = false;
    tg_inq_logzscaling(log_z, status);
    // ZMIN and ZMAX are adjusted for the colour range of the image.
    gs_cal_barrange(log_z, zmin, zmax);
    // The two height limits come first, then the projected corners P1..P4 as u, v pairs.
    const float corners[10] = {zmin, zmax, u[0], v[0], u[1], v[1], u[2], v[2], u[3], v[3]};
    tg_3dmimage(mask_on, corners, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask, mask_colour,
                status);
}

// ---- 3-D axes --------------------------------------------------------------------------------

void gs_3linticks(int axis, float min, float max, float p1, float p2, float first, float interval, int n, int nsmall,
                  float dx, float dy, float dz, float large, float small, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_3LINTICKS V0.2 ";
    if (st_bad(status, pos)) return;
    // Needs MIN < MAX (code 13). Bad axis number, negative count or more than 100 small ticks give
    // code 17, and negative tick lengths give code 21.
    if (!(min < max)) return st_error(status, ST_GS + 13, pos);
    if (axis < 1 || axis > 3 || n < 0 || nsmall > 100) return st_error(status, ST_GS + 17, pos);
    if (large < 0.0f || small < 0.0f) return st_error(status, ST_GS + 21, pos);
    std::array<float, 3> dir{};
    // A zero tick direction sets the status to 9999 directly and records the position with
    // st_save.
    if (!unit(dx, dy, dz, dir)) {
        status = 9999;
        return st_save(pos);
    }
    const auto a = axis_point(axis, min, p1, p2), b = axis_point(axis, max, p1, p2);
    gs_3line(a[0], a[1], a[2], b[0], b[1], b[2], status);
    // Large ticks are lines of LARGE data units along the unit tick direction.
    for (int k = 0; k < n && status == STATUS_GOOD; ++k)
        line_from(axis_point(axis, first + static_cast<float>(k) * interval, p1, p2), dir, large, status);
    if (nsmall <= 0) return;
    // K from -1 to N covers the small ticks before the first and after the last large tick. Only
    // those within MIN..MAX are drawn.
    for (int k = -1; k <= n && status == STATUS_GOOD; ++k)
        for (int m = 1; m <= nsmall; ++m) {
            const float at = first + static_cast<float>(k) * interval +
                             static_cast<float>(m) * interval / static_cast<float>(nsmall + 1);
            if (at >= min && at <= max) line_from(axis_point(axis, at, p1, p2), dir, small, status);
        }
}

void gs_3linaxenum(int axis, float p1, float p2, float first, float interval, float vfirst, float vinterval, int n,
                   float offset, float dx, float dy, float dz, int halign, int valign, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_3LINAXENUM V0.2 ";
    if (st_bad(status, pos)) return;
    if (axis < 1 || axis > 3 || n < 0) return st_error(status, ST_GS + 17, pos);
    std::array<float, 3> dir{};
    if (!unit(dx, dy, dz, dir)) {
        status = 9999;
        return st_save(pos);
    }
    GsAxisNumbers numbers;
    // The numbers are prepared from the value sequence, not from the axis coordinates.
    gs_cal_axisnumbers(true, vfirst, vinterval, n, numbers, status);
    if (!numbers.output || status != STATUS_GOOD) return;
    const Scale s = scaling(status);
    const float height = numbers.height / 60.0f / s.y;
    gs_textstyle(numbers.font, numbers.colour, height, numbers.width, numbers.spacing, 2, halign, valign, 0.0f, 1.0f,
                 status);
    // Each number sits at its tick pushed OFFSET data units along the tick direction.
    auto at = [&](int k) {
        auto p = axis_point(axis, first + static_cast<float>(k) * interval, p1, p2);
        for (int c = 0; c < 3; ++c) p[static_cast<std::size_t>(c)] += offset * dir[static_cast<std::size_t>(c)];
        return p;
    };
    for (int k = 0; k < n && status == STATUS_GOOD; ++k) {
        const std::string& text = numbers.texts[static_cast<std::size_t>(k)];
        if (text.empty()) continue;
        const auto p = at(k);
        gs_3text(p[0], p[1], p[2], text, status);
    }
    if (!numbers.scaled || status != STATUS_GOOD) return;
    // The exponent goes one interval beyond the last number.
    const auto p = at(n);
    gs_3text(p[0], p[1], p[2], gs_expont_text(1, true, numbers.exponent, status), status);
}

void gs_3linaxis(int axis, float min, float max, float vmin, float vmax, float p1, float p2, float dx, float dy,
                 float dz, bool enumerate, int halign, int valign, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_3LINAXIS V0.2 ";
    if (st_bad(status, pos)) return;
    if (!(min < max)) return st_error(status, ST_GS + 13, pos);
    int type = 1, colour = 1, nsmall = 0;
    float width = 1, large = 0, small = 0;
    gs_inq_haxesstyle(type, width, colour, large, small, nsmall, status);
    const Scale s = scaling(status);
    float vfirst = 0, vinterval = 1;
    int n = 0;
    // Tick values are chosen in value space from VMIN..VMAX.
    gs_cal_ticks(vmin, vmax, vfirst, vinterval, n, status);
    if (status != STATUS_GOOD) return;
    // FACTOR maps values onto axis coordinates. Example: axis 0..10 for values 100..200, with
    // value ticks from 100 every 20, gives FIRST 0 and INTERVAL 2.
    const float factor = (max - min) / (vmax - vmin);
    const float first = min + (vfirst - vmin) * factor, interval = vinterval * factor;
    // Tick lengths and the number offset are page lengths divided by the y scaling.
    gs_3linticks(axis, min, max, p1, p2, first, interval, n, nsmall, dx, dy, dz, large / s.y, small / s.y, status);
    if (!enumerate) return;
    float yn = 0, xn = 0, yl = 0, xl = 0, tgap = 0;
    gs_inq_graphlayout(yn, xn, yl, xl, tgap, status);
    const float offset = (large + yn) / s.y;
    gs_3linaxenum(axis, p1, p2, first, interval, vfirst, vinterval, n, offset, dx, dy, dz, halign, valign, status);
}

// ---- The surface -----------------------------------------------------------------------------

void gs_3dsurface(int xmaxdat, int ymaxdat, const float* data, const float* x_axis, const float* y_axis,
                  int xstrelm, int ystrelm, int xendelm, int yendelm, std::string_view title,
                  std::string_view xlabel, std::string_view ylabel, std::string_view zlabel, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_3DSURFACE V0.4 ";
    if (st_bad(status, pos)) return;
    if (const int code = gs_region_code(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, true))
        return st_error(status, ST_GS + code, pos);
    const View v = view();
    // The 3-D projection is drawn in the view's data window on the graph page position.
    tg_datawindow(v.window[0], v.window[1], v.window[2], v.window[3], status);
    float g[4] = {0, 0, 1, 1};
    gs_inq_gpp(g[0], g[1], g[2], g[3], status);
    tg_viewport(g[0], g[1], g[2], g[3], status);
    gs_3surface(v.r, v.e, v.s, xmaxdat, ymaxdat, data, x_axis, y_axis, xstrelm, ystrelm, xendelm, yendelm, title,
                xlabel, ylabel, zlabel, status);
    bool on = true;
    int font = 1, colour = 1, format = 0;
    float height = 1, width = 1, spacing = 1;
    gs_inq_titlestyle(on, font, colour, height, width, spacing, status);
    // The title needs the title style on, a non-empty title and a good status.
    if (!on || slen(title) == 0 || status != STATUS_GOOD) return;
    gs_inq_windowformat(format, status);
    // The page's width and height in the unity transform follow the window format's orientation.
    const float page_x = gs_landscape_format(format) ? 1.0f : 0.7071068f;
    const float page_y = gs_landscape_format(format) ? 0.7071068f : 1.0f;
    tg_unitytransform(true, status);
    // The title is centred across the page just below its top edge.
    gs_textstyle(font, colour, 0.02f * height, width, spacing, 2, 2, 4, 0.0f, 1.0f, status);
    tg_text(page_x / 2.0f, page_y - 0.03f * height, io_used(title), status);
    std::int32_t own = STATUS_GOOD;
    tg_unitytransform(false, own);
    // The transform is switched off with its own status, and that status is kept only when no
    // earlier error is set.
    if (status == STATUS_GOOD) status = own;
}

namespace {

// What gs_3surface draws with: the region's corner values and the scaled
// height window.
struct Frame {
    float xs, xe, ys, ye; // X(XSTRELM), X(XENDELM), Y(YSTRELM), Y(YENDELM)
    float h;              // the height of the window's top
    float angle;          // view angle A in degrees, 0..360
    float e;              // elevation
};

// All twelve edges: the floor and top rectangles and the four verticals.
void box_edges(const Frame& f, std::int32_t& status)
{
    for (float z : {0.0f, f.h}) {
        const float x[5] = {f.xs, f.xe, f.xe, f.xs, f.xs}, y[5] = {f.ys, f.ys, f.ye, f.ye, f.ys},
                    zz[5] = {z, z, z, z, z};
        gs_3polyline(5, x, y, zz, status);
    }
    for (float x : {f.xs, f.xe})
        for (float y : {f.ys, f.ye}) gs_3line(x, y, 0.0f, x, y, f.h, status);
}

// Only the edges on the viewer's side, chosen by angle, are drawn. Example: at 45 degrees, the
// verticals at (XS, YS), (XS, YE) and (XE, YS) are drawn, but not (XE, YE).
void front_edges(const Frame& f, std::int32_t& status)
{
    const float a = f.angle;
    if ((a >= 0.0f && a <= 180.0f) || a >= 270.0f) gs_3line(f.xs, f.ys, 0.0f, f.xs, f.ys, f.h, status);
    if (a <= 270.0f) gs_3line(f.xs, f.ye, 0.0f, f.xs, f.ye, f.h, status);
    if (a >= 90.0f) gs_3line(f.xe, f.ye, 0.0f, f.xe, f.ye, f.h, status);
    if (a <= 90.0f || a >= 180.0f) gs_3line(f.xe, f.ys, 0.0f, f.xe, f.ys, f.h, status);
    for (float z : {0.0f, f.h}) {
        if (a <= 90.0f || a >= 270.0f) gs_3line(f.xs, f.ys, z, f.xe, f.ys, z, status);
        if (a >= 90.0f && a <= 270.0f) gs_3line(f.xs, f.ye, z, f.xe, f.ye, z, status);
        if (a <= 180.0f) gs_3line(f.xs, f.ys, z, f.xs, f.ye, z, status);
        if (a >= 180.0f) gs_3line(f.xe, f.ys, z, f.xe, f.ye, z, status);
    }
}

// Automatic ticks of A..B in either order (none for an empty range).
void ticks(float a, float b, float& first, float& interval, int& n, std::int32_t& status)
{
    n = 0;
    // A range that is empty or has a NaN end gives no ticks.
    if (!(std::min(a, b) < std::max(a, b))) return;
    gs_cal_ticks(std::min(a, b), std::max(a, b), first, interval, n, status);
}

// The projected image of the region on the plane at height Z.
void plane_image(const Frame& f, float z, int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                 int xendelm, int yendelm, float zmin, float zmax, std::int32_t& status)
{
    int mcolour = GS_RED, index = 0;
    gs_inq_maskcolour(mcolour, status);
    gs_inq_colourindex(mcolour, index, status);
    // Masking is off, so a single zero byte is passed as the mask.
    const MaskByte none = 0;
    gs_3drmcellarray(false, f.xs, f.ys, z, f.xs, f.ye, z, f.xe, f.ye, z, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm,
                     yendelm, data, &none, zmin, zmax, index, status);
}

// A 3-D axis between A and B in either order, numbered VA..VB alike.
void axis_between(int axis, float a, float b, float p1, float p2, float dx, float dy, float dz, bool enumerate,
                  int halign, int valign, std::int32_t& status)
{
    // Nothing is drawn for an empty range. Otherwise the axis runs upward and its numbers equal
    // its coordinates.
    if (!(std::min(a, b) < std::max(a, b))) return;
    gs_3linaxis(axis, std::min(a, b), std::max(a, b), std::min(a, b), std::max(a, b), p1, p2, dx, dy, dz, enumerate,
                halign, valign, status);
}

} // namespace

void gs_3surface(float r, float e, float s, int xmaxdat, int ymaxdat, const float* data, const float* x_axis,
                 const float* y_axis, int xstrelm, int ystrelm, int xendelm, int yendelm, std::string_view /*title*/,
                 std::string_view /*xlabel*/, std::string_view /*ylabel*/, std::string_view /*zlabel*/,
                 std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_3SURFACE V0.6 ";
    if (st_bad(status, pos)) return;
    if (const int code = gs_region_code(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, true))
        return st_error(status, ST_GS + code, pos);
    int xlimit = 0, limit = 0;
    gs_inq_pixellimits(xlimit, limit, status);
    // Only the second pixel limit bounds the 3-D bins. Below 1 it is refused with code 17.
    if (limit < 1) return st_error(status, ST_GS + 17, pos);

    bool lines = false, fill = true;
    int line_colour = GS_BLUE, fill_mode = 1, fill_colour = GS_BLACK;
    float line_width = 1.0f;
    gs_inq_3dstyle(lines, line_colour, line_width, fill, fill_mode, fill_colour, status);
    bool box = false, walls = false, numbered = false, base_image = false, top_image = false;
    gs_inq_3daxes(box, walls, numbered, status);
    gs_inq_3dsimage(base_image, top_image, status);
    int mode = 0;
    float zmin = 0.0f, zmax = 1.0f;
    gs_inq_imagescale(mode, zmin, zmax, status);
    bool log_z = false;
    tg_inq_logzscaling(log_z, status);
    int first = 0, last = 0;
    tg_inq_imagerange(first, last, status);
    // Any failed inquiry returns before raster mode is switched on.
    if (status != STATUS_GOOD) return;

    // 1. Raster mode, background, outline and fill styles.
    tg_set_rastermode(true, status);
    // Every return from here on leaves raster mode (when it could be set).
    struct RasterOff {
        // Uses its own status, so raster mode is left even when the caller's status is bad.
        ~RasterOff()
        {
            std::int32_t ok = STATUS_GOOD;
            if (on) tg_set_rastermode(false, ok);
        }
        bool on = false;
    } raster_off;
    // ON is set only if raster mode is reported as active, so the guard never switches off a mode
    // it did not get.
    tg_inq_rastermode(raster_off.on, status);
    gs_background(status);
    gs_linestyle(1, line_width, line_colour, status);
    gs_fillstyle(1, fill_colour, status);
    int fill_index = 0;
    gs_inq_colourindex(fill_colour, fill_index, status);
    tg_fillcolour(fill_index, status);

    // 2. Bin size and work arrays. A side narrower than two bins keeps two
    // cells, so that every region has facets.
    const int width = xendelm - xstrelm + 1, height = yendelm - ystrelm + 1;
    // Example: 1000 by 300 pixels with a limit of 256 gives BIN 4 and 250 by 75 cells. A side of 2
    // or 3 pixels gets bins of 1. The region check's two pixels each way keeps WIDTH / 2 and
    // HEIGHT / 2 at least 1.
    const int bin = (std::max(width, height) - 1) / limit + 1;
    const int xbin = std::min(bin, width / 2), ybin = std::min(bin, height / 2);
    const int nx = width / xbin, ny = height / ybin;
    // Allocation uses a copy of the status. A failure is written out with st_out and then passed
    // to the caller.
    std::int32_t wstatus = status;
    IoBlock<float> surface(static_cast<std::int64_t>(nx) * ny, wstatus);
    IoBlock<float> xax(nx, wstatus);
    IoBlock<float> yax(ny, wstatus);
    if (wstatus != STATUS_GOOD) {
        st_out(wstatus);
        status = wstatus;
        return;
    }

    // 3. Re-binning of the surface and of its axis values.
    int nxo = 0, nyo = 0, dummy = 0;
    ma_rrebin(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, xbin, ybin, true, 1, 1, nx, ny,
              surface.data(), nxo, nyo, status);
    // The axes are averaged with the same bin widths as the data, so XAX(I) and YAX(J) are the
    // positions of cell (I, J).
    ma_rrebin(xmaxdat, 1, x_axis, xstrelm, 1, xendelm, 1, xbin, 1, true, 1, 1, nx, 1, xax.data(), nxo, dummy, status);
    ma_rrebin(ymaxdat, 1, y_axis, ystrelm, 1, yendelm, 1, ybin, 1, true, 1, 1, ny, 1, yax.data(), nyo, dummy, status);
    if (status != STATUS_GOOD) return;
    nxo = std::min(nxo, nx);
    nyo = std::min(nyo, ny);

    // 4. Range by scaling mode (an inverted range is repaired and explained).
    gs_cal_zrange(nx, ny, surface.data(), 1, 1, nx, ny, 1, mode, zmin, zmax, status);
    if (status != STATUS_GOOD) return;

    // 5. Logarithmic heights.
    if (log_z) {
        // Logarithms need a positive maximum. Otherwise a warning is written and code 1004
        // returned.
        if (zmax <= 0.0f) {
            io_write("WARNING: Logarithmic scaling demanded of data which is all below zero !", status);
            return st_error(status, ST_GS + 1004, pos);
        }
        zmax = std::log10(zmax);
        // A non-positive minimum is set six decades below the maximum, or at 0 if that is lower.
        // Example: ZMAX 100 gives 2 and ZMIN -4.
        zmin = zmin > 0.0f ? std::log10(zmin) : std::min(zmax - 6.0f, 0.0f);
        // Values not above 1e-37 become -38; the status that reports them
        // is reset, and with it the error position it recorded.
        std::int32_t lstatus = STATUS_GOOD;
        ma_logarithm(nx, ny, 1, 1, nx, ny, surface.data(), lstatus);
        st_def_system(lstatus);
    }
    // Flat data still get a window of some height.
    if (!(zmax - zmin > 0.0f)) {
        gs_cal_barrange(false, zmin, zmax);
        if (!(zmax - zmin > 0.0f)) zmax = zmin + 1.0f;
    }

    // 6. Heights from 0 to H.
    {
        Array2<float> a(surface.data(), nx, ny);
        for (int j = 1; j <= ny; ++j)
            for (int i = 1; i <= nx; ++i) {
                const float v = a(i, j);
                // NaN cells lie on the floor. Others are clamped into the window and measured from
                // ZMIN.
                a(i, j) = std::isnan(v) ? 0.0f : std::clamp(v, zmin, zmax) - zmin;
            }
    }
    const float zmin_data = zmin, zmax_data = zmax;
    zmin *= s;
    zmax *= s;
    const float h = zmax - zmin;
    // The number of colours per unit of scaled height. A height near zero uses 1 to avoid dividing
    // by it. Example: 64 colours over H 2 gives 32.
    const float colour_scale = static_cast<float>(last - first + 1) / (std::fabs(h) < 1.0e-36f ? 1.0f : h);

    // 7. View angle and back positions.
    float angle = std::fmod(-r * 180.0f / QTO_PI, 360.0f);
    if (angle < 0.0f) angle += 360.0f;
    // Rounding can leave exactly 360, which is treated as 0.
    if (!(angle < 360.0f)) angle = 0.0f;
    const Frame f{axis_value(x_axis, xstrelm), axis_value(x_axis, xendelm), axis_value(y_axis, ystrelm),
                  axis_value(y_axis, yendelm), h, angle, e};
    // The back walls stand on the sides opposite the viewer, chosen from the angle.
    const float back_y = angle <= 90.0f || angle >= 270.0f ? f.ye : f.ys;
    const float back_x = angle > 180.0f ? f.xs : f.xe;

    // 8. Back walls.
    if (walls) {
        int wall_index = 0;
        gs_inq_colourindex(GS_YELLOW, wall_index, status);
        tg_fillcolour(wall_index, status);
        quad(f.xs, back_y, 0, f.xe, back_y, 0, f.xe, back_y, h, f.xs, back_y, h, status);
        quad(back_x, f.ys, 0, back_x, f.ye, 0, back_x, f.ye, h, back_x, f.ys, h, status);
        // Seen from below (E < 0), the back of the box is its top, so the third wall is drawn at
        // H.
        const float base = e < 0.0f ? h : 0.0f;
        quad(f.xs, f.ys, base, f.xe, f.ys, base, f.xe, f.ye, base, f.xs, f.ye, base, status);
        tg_fillcolour(fill_index, status);
    }

    // 9. A projected image behind the surface.
    if (e >= 0.0f && base_image)
        plane_image(f, 0.0f, xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, zmin_data, zmax_data,
                    status);
    if (e < 0.0f && top_image)
        plane_image(f, h, xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, zmin_data, zmax_data, status);

    // 10. Bounding box, whose style the grid and outlines then keep.
    if (box) {
        int type = 1, colour = 1, nsmall = 0;
        float lwidth = 1, large = 0, small = 0;
        gs_inq_haxesstyle(type, lwidth, colour, large, small, nsmall, status);
        gs_linestyle(type, lwidth, colour, status);
        box_edges(f, status);
    }

    // 11. Wall grid.
    if (walls) {
        float t0 = 0, dt = 1;
        int n = 0;
        ticks(f.xs, f.xe, t0, dt, n, status);
        for (int k = 0; k < n; ++k) {
            const float x = t0 + static_cast<float>(k) * dt;
            gs_3line(x, back_y, 0, x, back_y, h, status);
        }
        ticks(f.ys, f.ye, t0, dt, n, status);
        for (int k = 0; k < n; ++k) {
            const float y = t0 + static_cast<float>(k) * dt;
            gs_3line(back_x, y, 0, back_x, y, h, status);
        }
        ticks(zmin_data, zmax_data, t0, dt, n, status);
        for (int k = 0; k < n; ++k) {
            // Tick values are in data units. Scaling by S and subtracting the scaled ZMIN gives
            // the height above the floor. Example: ZMIN 10, S 2, tick 15 gives 10.
            const float z = (t0 + static_cast<float>(k) * dt) * s - zmin;
            gs_3line(f.xs, back_y, z, f.xe, back_y, z, status);
            gs_3line(back_x, f.ys, z, back_x, f.ye, z, status);
        }
    }

    // 12. Facets from far to near.
    if (status != STATUS_GOOD) return;
    // The order uses the re-binned sizes NXO, NYO, while the surface array keeps its allocated
    // sizes NX, NY.
    gs_3dorder(angle, nxo, nyo, [&](int i, int j) {
        gs_3dsub(s, nx, ny, surface.data(), xax.data(), yax.data(), i, j, lines, fill_mode, fill, colour_scale, first,
                 last, status);
    });

    // 13. A projected image in front of the surface.
    if (e < 0.0f && base_image)
        plane_image(f, 0.0f, xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, zmin_data, zmax_data,
                    status);
    if (e >= 0.0f && top_image)
        plane_image(f, h, xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, zmin_data, zmax_data, status);

    // 14. The raster goes to the devices.
    if (raster_off.on) {
        // The flag is cleared first, so the guard does not switch raster mode off a second time.
        raster_off.on = false;
        tg_set_rastermode(false, status);
    }
    if (status != STATUS_GOOD) return;

    // 15. Front box edges on top.
    if (box) front_edges(f, status);

    // 16. Axes.
    if (!walls) return;
    // The x and y axes lie on the floor and are drawn only when seen from above. Their ticks point
    // straight down, and each stands on the side picked by the angle.
    if (e >= 0.0f) {
        const float ax_y = angle > 90.0f && angle < 270.0f ? f.ye : f.ys;
        axis_between(1, f.xs, f.xe, ax_y, 0.0f, 0, 0, -1, numbered, 2, 1, status);
        const float ay_x = angle > 180.0f ? f.xe : f.xs;
        axis_between(2, f.ys, f.ye, ay_x, 0.0f, 0, 0, -1, numbered, 1, 3, status);
    }
    // The z axis goes on the corner chosen by the view angle, with its ticks pointing diagonally
    // outward.
    float zx = f.xs, zy = f.ye, dx = -1, dy = 1;
    if (angle > 90.0f && angle <= 180.0f) {
        zx = f.xe;
        zy = f.ye;
        dx = 1;
        dy = 1;
    } else if (angle > 180.0f && angle < 270.0f) {
        zx = f.xe;
        zy = f.ys;
        dx = 1;
        dy = -1;
    } else if (angle >= 270.0f) {
        zx = f.xs;
        zy = f.ys;
        dx = -1;
        dy = -1;
    }
    // The z axis spans heights 0..H but is numbered with the data range before scaling.
    if (h > 0.0f) gs_3linaxis(3, 0.0f, h, zmin_data, zmax_data, zx, zy, dx, dy, 0, numbered, 3, 3, status);
}
