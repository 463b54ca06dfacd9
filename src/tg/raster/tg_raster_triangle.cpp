// Triangles by scan conversion: sorting the vertices by height
// (tg_ras_ordery), tracing the edges into left and right pixel limits per
// row (tg_ras_trixlimits, tg_ras_triline) and filling a world triangle
// into the internal raster with the fill byte (tg_ras_triangle). Owns the
// record `work`, the limits of the last triangle traced into it.
#include "tg/raster/tg_raster.hpp"
#include "tg/raster/tg_raster_internal.hpp"

#include <algorithm>
#include <cstdlib>

namespace {

TgWork work_block{};

// Whole pixel positions of a world triangle are held within this distance
// of the raster, so that no edge is traced for ever.
constexpr int FAR_PIXEL = 1 << 20;

int pixel(float raster_units) { return std::clamp(tg_ras_int(raster_units), -FAR_PIXEL, FAR_PIXEL) + 1; }

// A - B as a real.
float difference(int a, int b) { return static_cast<float>(static_cast<std::int64_t>(a) - b); }

} // namespace

TgWork& tg_work() { return work_block; }

void tg_ras_ordery(int x1, int y1, int x2, int y2, int x3, int y3, int& xa, int& ya, int& xb, int& yb, int& xc,
                   int& yc)
{
    const int px[3] = {x1, x2, x3};
    const int py[3] = {y1, y2, y3};
    int order[3];
    if (y1 > y2) {
        if (y3 < y1) {
            if (y3 < y2)
                order[0] = 3, order[1] = 2, order[2] = 1;
            else
                order[0] = 2, order[1] = 3, order[2] = 1;
        } else {
            order[0] = 2, order[1] = 1, order[2] = 3;
        }
    } else if (y1 > y3) {
        order[0] = 3, order[1] = 1, order[2] = 2;
    } else if (y3 < y2) {
        order[0] = 1, order[1] = 3, order[2] = 2;
    } else {
        order[0] = 1, order[1] = 2, order[2] = 3;
    }
    xa = px[order[0] - 1];
    ya = py[order[0] - 1];
    xb = px[order[1] - 1];
    yb = py[order[1] - 1];
    xc = px[order[2] - 1];
    yc = py[order[2] - 1];
}

void tg_ras_triline(int x1, int y1, int x2, int y2, bool leftmost, int ybase, int max_rows, std::int32_t* limits)
{
    // Row Y of the edge in LIMITS, or null outside 1..MAX_ROWS.
    auto at = [&](int y) -> std::int32_t* {
        const std::int64_t r = static_cast<std::int64_t>(y) - ybase + 1;
        return r >= 1 && r <= max_rows ? &limits[r - 1] : nullptr;
    };
    const std::int64_t dx = static_cast<std::int64_t>(x2) - x1;
    const std::int64_t dy = static_cast<std::int64_t>(y2) - y1;
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    const std::int64_t ax = 2 * std::llabs(dx);
    const std::int64_t ay = 2 * std::llabs(dy);

    if (ax <= ay) {
        // Steep: one x per row.
        int x = x1;
        int y = y1;
        std::int64_t d = ax - ay / 2;
        for (std::int64_t k = 0; k <= std::llabs(dy); ++k) {
            if (std::int32_t* v = at(y)) *v = x;
            if (d >= 0) {
                x += sx;
                d -= ay;
            }
            d += ax;
            y += sy;
        }
        return;
    }

    // Shallow: the row keeps the leftmost (rightmost) pixel of its run.
    const int start = leftmost ? std::max(x1, x2) : std::min(x1, x2);
    for (int y = y1;; y += sy) {
        if (std::int32_t* v = at(y)) *v = start;
        if (y == y2) break;
    }
    int x = x1;
    int y = y1;
    std::int64_t d = ay - ax / 2;
    for (std::int64_t k = 0; k <= std::llabs(dx); ++k) {
        if (std::int32_t* v = at(y)) *v = leftmost ? std::min(*v, x) : std::max(*v, x);
        if (d >= 0) {
            y += sy;
            d -= ax;
        }
        d += ay;
        x += sx;
    }
}

void tg_ras_trixlimits(int xa, int ya, int xb, int yb, int xc, int yc, int max_rows, std::int32_t* xmin,
                       std::int32_t* xmax, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_RAS_TRIXLIMITS V0.1 ";
    if (st_bad(status, pos)) return;
    if (static_cast<std::int64_t>(yc) - ya + 1 > max_rows) return st_error(status, 37, pos);

    if (ya == yc) {
        xmin[0] = std::min({xa, xb, xc});
        xmax[0] = std::max({xa, xb, xc});
        return;
    }
    // Is B right of the long edge AC?
    bool b_right = false;
    if (yb == ya)
        b_right = xb >= xa;
    else if (yb > ya)
        b_right = difference(xb, xa) / difference(yb, ya) >= difference(xc, xa) / difference(yc, ya);
    if (b_right) {
        tg_ras_triline(xa, ya, xc, yc, true, ya, max_rows, xmin);
        tg_ras_triline(xa, ya, xb, yb, false, ya, max_rows, xmax);
        tg_ras_triline(xb, yb, xc, yc, false, ya, max_rows, xmax);
    } else {
        tg_ras_triline(xa, ya, xb, yb, true, ya, max_rows, xmin);
        tg_ras_triline(xb, yb, xc, yc, true, ya, max_rows, xmin);
        tg_ras_triline(xa, ya, xc, yc, false, ya, max_rows, xmax);
    }
}

void tg_ras_triangle(float x1, float y1, float x2, float y2, float x3, float y3, int nx, int ny,
                     std::uint8_t* raster, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_RAS_TRIANGLE V0.1 ";
    if (st_bad(status, pos)) return;
    int xa, ya, xb, yb, xc, yc;
    tg_ras_ordery(pixel(tg_ras_x(x1)), pixel(tg_ras_y(y1)), pixel(tg_ras_x(x2)), pixel(tg_ras_y(y2)),
                  pixel(tg_ras_x(x3)), pixel(tg_ras_y(y3)), xa, ya, xb, yb, xc, yc);
    TgWork& w = work_block;
    tg_ras_trixlimits(xa, ya, xb, yb, xc, yc, TG_WORK_ROWS, w.xmin, w.xmax, status);
    if (status != STATUS_GOOD) return;
    if (raster == nullptr || nx < 1 || ny < 1) return;

    Array2<std::uint8_t> a(raster, nx, ny);
    const std::uint8_t byte = tg_db_brastermode();
    for (int r = 1; r <= yc - ya + 1; ++r) {
        const int y = ya + r - 1;
        if (y < 1 || y > ny) continue;
        const int from = std::max(w.xmin[r - 1], 1);
        const int to = std::min(w.xmax[r - 1], nx);
        if (from > to) continue;
        std::uint8_t* row = a.row(tg_ras_row(y, ny));
        std::fill(row + (from - 1), row + to, byte);
    }
}
