// 3-D lines: the rows of a region drawn as profiles that recede half a
// pixel to the right and a little upwards per row (gs_3dlines), optionally
// with hidden lines removed by a floating horizon (gs_3dhidelines), and the
// receding axis along the diagonal (gs_3dyaxis). Keeps no state: the
// horizon buffers belong to the caller.
#include "gs/gs.hpp"

#include "io/io.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Factors that turn page lengths into data lengths when a page length is divided by them. Both
// default to 1.
struct Scale {
    float x = 1.0f, y = 1.0f;
};

// Reads the factors with tg_inq_scaling and replaces any factor that is not positive (zero,
// negative or NaN) with 1, so later divisions by them keep their sign and never divide by zero.
Scale scaling(std::int32_t& status)
{
    Scale s;
    tg_inq_scaling(s.x, s.y, status);
    if (!(s.x > 0.0f)) s.x = 1.0f;
    if (!(s.y > 0.0f)) s.y = 1.0f;
    return s;
}

struct Point {
    float x, y;
};

// The horizon: a polyline in increasing x, the upper envelope of the rows
// drawn so far.
struct Horizon {
    // Caller-owned buffers of SIZE points. The horizon only writes into them and never allocates
    // or frees them.
    float* x;
    float* y;
    // N is the number of points stored so far and SIZE is the buffer's capacity.
    int n = 0;
    int size = 0;

    // False when the buffer is full.
    bool push(Point p)
    {
        // A full buffer refuses the point instead of writing past its end. The caller turns the
        // refusal into an overflow flag.
        if (n >= size) return false;
        x[n] = p.x;
        y[n] = p.y;
        ++n;
        return true;
    }
    // The height at X on the segment from the last point not beyond X to the
    // next; before the first and after the last point the end segments go on.
    float height(float at) const
    {
        // A single point gives a flat horizon at its height.
        if (n == 1) return y[0];
        // upper_bound finds the first point beyond AT, so one less is the last point not beyond
        // it. The clamp makes the end segments extend outward. Example: with x = {1, 2, 3}, AT 2.5
        // gives a = 1 (segment 2..3), AT 0.5 gives -1 clamped to 0, and AT 5 gives 2 clamped to n
        // - 2 = 1.
        int a = static_cast<int>(std::upper_bound(x, x + n, at) - x) - 1;
        a = std::clamp(a, 0, n - 2);
        const float dx = x[a + 1] - x[a];
        // Two points at the same x, as crossings and closing points can make, form a vertical
        // step. It counts at its higher end, and NaN spacing is treated the same way.
        if (!(dx > 0.0f)) return std::max(y[a], y[a + 1]);
        return y[a] + (y[a + 1] - y[a]) * (at - x[a]) / dx;
    }
};

} // namespace

// ---- Hidden lines ---------------------------------------------------------------------------

void gs_3dhidelines(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                    float zmin, float zmax, float nrows, int horizon_size, float* hx, float* hy,
                    std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_3DHIDELINES V0.3 ";
    // Does nothing when the status is already bad.
    if (st_bad(status, pos)) return;
    if (const int code = gs_region_code(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, true))
        return st_error(status, ST_GS + code, pos);
    const int nx = xendelm - xstrelm + 1;
    // The front row alone needs one horizon point per pixel. Later rows can need more, and that
    // overflow is caught per row with the same code 9.
    if (horizon_size < nx) return st_error(status, ST_GS + 9, pos);
    // NROWS divides the upward step per row, so it must be positive.
    if (!(nrows > 0.0f)) return st_error(status, ST_GS + 17, pos);
    const Array2<const float> in(data, xmaxdat, ymaxdat);
    const float range = zmax - zmin;
    // The floor lies one full range below ZMIN. Row heights are clamped to at least ZMIN and only
    // rise with K, so closing points at the floor are below anything a later row reaches.
    const float floor = zmin - range;

    // Point x of the row counted K from the front.
    auto point = [&](int k, int x) {
        // Row K is shifted right by (K + 0.5) / 2 and up by that many times RANGE / NROWS.
        // Example: row 0 moves 0.25 right, and row 1 moves 0.75 right and 0.75 × RANGE / NROWS up.
        const float s = (static_cast<float>(k) + 0.5f) / 2.0f;
        float v = in(x, ystrelm + k);
        // NaN is drawn at ZMIN. Every other value is held inside ZMIN..ZMAX.
        v = std::isnan(v) ? zmin : std::clamp(v, zmin, zmax);
        return Point{static_cast<float>(x) - 0.5f + s, v + s * range / nrows};
    };
    auto line = [&](Point a, Point b) { gs_line(a.x, a.y, b.x, b.y, status); };

    // HX and HY each hold two buffers of HORIZON_SIZE. The first half starts as the current
    // horizon and the second as the next; they trade places by pointer swaps after each row.
    Horizon cur{hx, hy, 0, horizon_size};
    Horizon next{hx + horizon_size, hy + horizon_size, 0, horizon_size};

    // The front row in full: the first horizon.
    for (int x = xstrelm; x <= xendelm; ++x) {
        // The front row has nothing in front of it, so it is drawn whole. Its pushes always fit
        // because HORIZON_SIZE is at least NX.
        const Point p = point(0, x);
        if (x > xstrelm) line(point(0, x - 1), p);
        cur.push(p);
    }

    // Rows behind the front, near to far. The loop stops as soon as a drawing call leaves a bad
    // status.
    for (int k = 1; k <= yendelm - ystrelm && status == STATUS_GOOD; ++k) {
        // The next horizon is rebuilt from scratch for every row.
        next.n = 0;
        bool full = false;
        int old = 0; // the next point of the old horizon not yet taken over or passed
        auto push = [&](Point p) {
            // An overflow only sets FULL. The segment loop then stops, and the error is raised
            // once the closing points have been tried.
            if (!next.push(p)) full = true;
        };
        // Copies old horizon points strictly left of X. Where the row is hidden, the old horizon
        // stays the upper envelope.
        auto take_before = [&](float x) {
            for (; old < cur.n && cur.x[old] < x; ++old) push({cur.x[old], cur.y[old]});
        };
        auto pass_through = [&](float x) {
            while (old < cur.n && cur.x[old] <= x) ++old;
        };

        // A start point exactly on the horizon counts as visible.
        Point from = point(k, xstrelm);
        bool above = from.y - cur.height(from.x) >= 0.0f;
        // Each row starts further right than the one before, so old horizon points left of it
        // carry over unchanged.
        take_before(from.x);
        if (above) {
            push(from);
            pass_through(from.x);
        }
        for (int x = xstrelm + 1; x <= xendelm && !full; ++x) {
            const Point s = point(k, x - 1), e = point(k, x);
            // S and E are one pixel apart, so the interpolation never divides by zero.
            auto row = [&](float at) { return s.y + (e.y - s.y) * (at - s.x) / (e.x - s.x); };
            // The row minus the horizon is linear between the horizon's
            // points: it changes sign only between two of them.
            float x1 = s.x, d1 = s.y - cur.height(s.x);
            // Between breakpoints the difference is linear, so a sign change is cut where it
            // crosses zero. Example: x1 = 3, d1 = 0.2, x2 = 3.5, d2 = -0.6 gives cx = 3 + 0.5 ×
            // 0.2 / 0.8 = 3.125. A vertical horizon step (x2 <= x1) is cut at x1.
            auto step = [&](float x2, float d2) {
                if ((d1 >= 0.0f) != (d2 >= 0.0f)) {
                    const float cx = x2 > x1 ? x1 + (x2 - x1) * d1 / (d1 - d2) : x1;
                    const Point c{cx, row(cx)};
                    // Going from visible to hidden draws the visible run up to the crossing. The
                    // crossing joins the new horizon, and the old points under the run are
                    // dropped.
                    if (above) {
                        line(from, c);
                        push(c);
                        pass_through(c.x);
                    } else {
                        // Going from hidden to visible keeps the old horizon up to the crossing.
                        // The visible run then starts at the crossing.
                        take_before(c.x);
                        push(c);
                        from = c;
                    }
                    above = !above;
                }
                x1 = x2;
                d1 = d2;
            };
            // The old horizon points strictly between S and E are where the difference can change
            // slope. Each of them is tested in turn before the segment's end.
            const int first = static_cast<int>(std::upper_bound(cur.x, cur.x + cur.n, s.x) - cur.x);
            for (int i = first; i < cur.n && cur.x[i] < e.x; ++i) step(cur.x[i], row(cur.x[i]) - cur.y[i]);
            step(e.x, e.y - cur.height(e.x));
            // A visible end is drawn, joins the horizon and starts the next segment's run.
            if (above) {
                line(from, e);
                push(e);
                pass_through(e.x);
                from = e;
            }
        }
        // Closing points below everything later rows can reach.
        const Point end = point(k, xendelm);
        // A row that ends hidden keeps all remaining old horizon points, since 1.7e38 lies beyond
        // any x.
        if (!above) take_before(1.7e38f);
        // The closing x is at least the last stored x, which keeps the horizon in increasing x.
        // The next row reaches half a pixel further right, and there it compares against the
        // floor, so it is drawn.
        const float cx = next.n > 0 ? std::max(end.x, next.x[next.n - 1]) : end.x;
        push({cx, floor});
        push({cx + nrows, floor});
        // On overflow the row has been drawn only up to the point where the buffer filled.
        if (full) return st_error(status, ST_GS + 9, pos);
        // The buffer just read becomes the next row's empty buffer.
        std::swap(cur.x, next.x);
        std::swap(cur.y, next.y);
        std::swap(cur.n, next.n);
    }
}

// ---- The receding axis ----------------------------------------------------------------------

void gs_3dyaxis(float xs, float ys, float xe, float ye, float vmin, float vmax, bool ticks_left, bool enumerate,
                bool numbers_left, std::string_view label, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_3DYAXIS V0.3 ";
    if (st_bad(status, pos)) return;
    // Needs VMIN < VMAX. NaN limits also fail this test.
    if (!(vmin < vmax)) return st_error(status, ST_GS + 13, pos);
    const Scale sc = scaling(status);
    // The axis direction is taken in page units, so the perpendiculars built from it are square to
    // the axis on the page even when the x and y scalings differ.
    const float px = (xe - xs) * sc.x, py = (ye - ys) * sc.y;
    const float len = std::sqrt(px * px + py * py);
    if (!(len > 0.0f)) return st_error(status, ST_GS + 17, pos);
    const float ux = px / len, uy = py / len;
    int type = 1, colour = 1, nsmall = 0;
    float width = 1, large = 0, small = 0;
    // Line style, tick lengths and small-tick count all come from the horizontal axis style.
    gs_inq_haxesstyle(type, width, colour, large, small, nsmall, status);
    gs_linestyle(type, width, colour, status);
    gs_line(xs, ys, xe, ye, status);

    // Page-unit perpendiculars: right of the axis (uy, -ux), left (-uy, ux).
    const float tx = ticks_left ? -uy : uy, ty = ticks_left ? ux : -ux;
    // Maps a value linearly along the axis: VMIN at (XS, YS) and VMAX at (XE, YE).
    auto at = [&](float v, float& x, float& y) {
        const float t = (v - vmin) / (vmax - vmin);
        x = xs + t * (xe - xs);
        y = ys + t * (ye - ys);
    };
    // The tick length is in page units and is divided by the scaling on each component to become a
    // data offset.
    auto tick = [&](float v, float size) {
        float x = 0, y = 0;
        at(v, x, y);
        gs_line(x, y, x + tx * size / sc.x, y + ty * size / sc.y, status);
    };
    float first = 0, interval = 1;
    int n = 0;
    gs_cal_ticks(vmin, vmax, first, interval, n, status);
    if (status != STATUS_GOOD) return;
    for (int k = 0; k < n; ++k) tick(first + static_cast<float>(k) * interval, large);
    // Small ticks run from one interval before the first large tick to one past the last. Those
    // that fall outside the axis's bounding box are dropped. Example: first 0, interval 1, NSMALL
    // 4 places ticks at 0.2, 0.4, 0.6 and 0.8 of each interval.
    const float bx1 = std::min(xs, xe), bx2 = std::max(xs, xe), by1 = std::min(ys, ye), by2 = std::max(ys, ye);
    for (int k = -1; k <= n && nsmall > 0; ++k)
        for (int m = 1; m <= nsmall; ++m) {
            const float v = first + static_cast<float>(k) * interval +
                            static_cast<float>(m) * interval / static_cast<float>(nsmall + 1);
            float x = 0, y = 0;
            at(v, x, y);
            if (x >= bx1 && x <= bx2 && y >= by1 && y <= by2) tick(v, small);
        }

    float yn = 0, xn = 0, yl = 0, xl = 0, tgap = 0;
    gs_inq_graphlayout(yn, xn, yl, xl, tgap, status);
    // The numbers' side.
    const float nx = numbers_left ? -uy : uy, ny = numbers_left ? ux : -ux;
    if (enumerate) {
        GsAxisNumbers numbers;
        gs_cal_axisnumbers(false, first, interval, n, numbers, status);
        if (numbers.output && status == STATUS_GOOD) {
            const float height = numbers.height / 60.0f / sc.y;
            gs_textstyle(numbers.font, numbers.colour, height, numbers.width, numbers.spacing, 2,
                         numbers_left ? 3 : 1, 6, 0.0f, 1.0f, status);
            // The gap includes the large tick length only when the ticks stand on the same side as
            // the numbers.
            const float gap = (yn + (ticks_left == numbers_left ? large : 0.0f)) / 1.41f;
            for (int k = 0; k < n && status == STATUS_GOOD; ++k) {
                const std::string& text = numbers.texts[static_cast<std::size_t>(k)];
                // An empty text means no number at that tick.
                if (text.empty()) continue;
                float x = 0, y = 0;
                at(first + static_cast<float>(k) * interval, x, y);
                tg_text(x + nx * gap / sc.x, y + ny * gap / sc.y, text, status);
            }
            // The power of ten the numbers were divided by, past the axis's end.
            if (numbers.scaled && status == STATUS_GOOD) {
                // The exponent is placed 2 × YN beyond the axis's end, along the axis, at the same
                // side offset as the numbers.
                const float along = 2.0f * yn;
                tg_text(xe + (nx * gap + ux * along) / sc.x, ye + (ny * gap + uy * along) / sc.y,
                        gs_expont_text(1, true, numbers.exponent, status), status);
            }
        }
    }

    bool on = true;
    int font = 1, lcolour = 1;
    float lheight = 1, lwidth = 1, lspacing = 1;
    gs_inq_ylabelstyle(on, font, lcolour, lheight, lwidth, lspacing, status);
    // The label needs the y-label style on, a non-empty label and a good status.
    if (!on || slen(label) == 0 || status != STATUS_GOOD) return;
    // The last two arguments, (0, 1) in the other text calls, are here the axis's perpendicular,
    // so the label is turned with the axis.
    gs_textstyle(font, lcolour, lheight / 60.0f / sc.y, lwidth, lspacing, 2, 2, numbers_left ? 5 : 1, -uy, ux,
                 status);
    tg_text((xs + xe) / 2.0f + nx * yl / sc.x, (ys + ye) / 2.0f + ny * yl / sc.y, io_used(label), status);
}

// ---- The plot --------------------------------------------------------------------------------

void gs_3dlines(bool hidden, int xmaxdat, int ymaxdat, const float* data, const float* /*x_axis*/,
                const float* /*y_axis*/, int xstrelm, int ystrelm, int xendelm, int yendelm, std::string_view title,
                std::string_view xlabel, std::string_view ylabel, std::string_view zlabel, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_3DLINES V0.5 ";
    if (st_bad(status, pos)) return;
    // The region is checked before anything is drawn.
    if (const int code = gs_region_code(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, true))
        return st_error(status, ST_GS + code, pos);
    io_write("WARNING: The hidden line removal algorithm is not perfect, (probably", status);
    io_write("         owing to rounding errors) sometimes it is known to draw lines", status);
    io_write("         where they should not appear. ", status);
    io_write(" ", status);
    gs_background(status);

    int mode = 0;
    float zmin = 0.0f, zmax = 1.0f;
    gs_inq_imagescale(mode, zmin, zmax, status);
    // The height window follows the image scaling mode. ZMIN and ZMAX from the style are inputs
    // and are overwritten with the range used.
    gs_cal_zrange(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, 1, mode, zmin, zmax, status);
    if (status != STATUS_GOOD) return;
    // Flat data still get a window of some height.
    if (!(zmax - zmin > 0.0f)) {
        gs_cal_barrange(false, zmin, zmax);
        if (!(zmax - zmin > 0.0f)) zmax = zmin + 1.0f;
    }
    const float r = zmax - zmin;
    const float nx = static_cast<float>(xendelm - xstrelm + 1), ny = static_cast<float>(yendelm - ystrelm + 1);
    const float x0 = static_cast<float>(xstrelm - 1);
    // There is room for NY rows, each half a pixel further right, and for the rows' rise of up to
    // half the height range.
    const float right = x0 + nx + ny / 2.0f, top = zmax + r / 2.0f;

    // The front frame, leaving room for the receding rows.
    float g[4] = {0, 0, 1, 1};
    gs_inq_gpp(g[0], g[1], g[2], g[3], status);
    gs_set_dgpp(g[0], g[1], g[2], g[3], status);
    tg_viewport(g[0], g[1], g[2], g[3], status);
    // The axis frame covers only the front data region. The data window reaches on to RIGHT and
    // TOP for the receding rows.
    gs_set_ddr(x0, zmin, x0 + nx, zmax, status);
    gs_set_dddr(x0, zmin, x0 + nx, zmax, status);
    tg_datawindow(x0, zmin, right, top, status);
    int xcode = 0, ycode = 0;
    gs_inq_axesstyle(xcode, ycode, status);
    // The axes style is forced to 1, 1 for the frame and then restored with a separate status, so
    // the restore runs even after a failure.
    gs_set_axesstyle(1, 1, status);
    gs_axisframe(status);
    gs_xlabel(xlabel, status);
    gs_ylabel(zlabel, status);
    std::int32_t own = STATUS_GOOD;
    gs_set_axesstyle(xcode, ycode, own);

    // The receding axis runs from the frame's lower right corner to the window's right edge at
    // half the range's height, numbered by row from YSTRELM - 1 to YENDELM.
    gs_3dyaxis(static_cast<float>(xendelm), zmin, right, zmin + r / 2.0f, static_cast<float>(ystrelm - 1),
               static_cast<float>(yendelm), false, true, false, ylabel, status);

    // Data region and clip window become the whole window, so row profiles stay inside it.
    gs_set_ddr(x0, zmin, right, top, status);
    gs_set_dddr(x0, zmin, right, top, status);
    tg_clipwindow(x0, zmin, right, top, status);
    tg_clip(true, status);
    if (!hidden) {
        const Array2<const float> in(data, xmaxdat, ymaxdat);
        for (int y = ystrelm; y <= yendelm && status == STATUS_GOOD; ++y) {
            // Row Y is shifted D = (Y - YSTRELM) / 2 right and D × R / NY up. Example: NY 10, R 2,
            // the fifth row shifts 2 right and 0.4 up.
            const float d = static_cast<float>(y - ystrelm) / 2.0f;
            for (int x = xstrelm + 1; x <= xendelm; ++x)
                gs_line(static_cast<float>(x - 1) + d, in(x - 1, y) + d * r / ny, static_cast<float>(x) + d,
                        in(x, y) + d * r / ny, status);
        }
    } else if (status == STATUS_GOOD) {
        // Each horizon buffer holds 10000 points. A wider region, or a horizon that grows past
        // this, ends with code 9.
        constexpr int HORIZON = 10000;
        IoBlock<float> hx(2 * HORIZON, status);
        IoBlock<float> hy(2 * HORIZON, status);
        gs_3dhidelines(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, zmin, zmax, ny, HORIZON,
                       hx.data(), hy.data(), status);
    }
    own = STATUS_GOOD;
    // Clipping is switched off with its own status, so it is switched off even after a failure.
    tg_clip(false, own);
    // Title and annotations are drawn after clipping ends.
    gs_title(title, status);
    gs_atext(status);
    gs_arrows(status);
    gs_alabels(status);
    gs_update(status);
}
