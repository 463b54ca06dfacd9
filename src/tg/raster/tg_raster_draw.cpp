// Drawing into the internal raster: the scan-line fill of convex polygons
// in the fill byte (tg_ras_fa) and one-pixel polylines in the line byte
// (tg_ras_pl), and the safe whole positions of real raster positions.
#include "tg/raster/tg_raster.hpp"
#include "tg/raster/tg_raster_internal.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr float HELD = 1073741824.0f; // 2**30

// Cuts the segment (X0, Y0)-(X1, Y1) to the box XLO..XHI by YLO..YHI;
// false when no part of it lies inside.
bool clip_segment(float& x0, float& y0, float& x1, float& y1, float xlo, float xhi, float ylo, float yhi)
{
    double a = x0, b = y0, c = x1, d = y1;
    if (!tg_clip_segment(a, b, c, d, xlo, xhi, ylo, yhi)) return false;
    x0 = static_cast<float>(a);
    y0 = static_cast<float>(b);
    x1 = static_cast<float>(c);
    y1 = static_cast<float>(d);
    return true;
}

// One Bresenham segment between whole pixels, every pixel inside the
// raster set to BYTE; both end pixels are drawn.
void segment(int x, int y, int x2, int y2, std::uint8_t byte, int nx, int ny, std::uint8_t* raster)
{
    Array2<std::uint8_t> a(raster, nx, ny);
    auto plot = [&](int px, int py) {
        if (px >= 1 && px <= nx && py >= 1 && py <= ny) a(px, tg_ras_row(py, ny)) = byte;
    };
    const int dx = x2 - x;
    const int dy = y2 - y;
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    const int ax = 2 * std::abs(dx);
    const int ay = 2 * std::abs(dy);
    if (ax <= ay) {
        int d = ax - ay / 2;
        for (int k = 0; k <= std::abs(dy); ++k) {
            plot(x, y);
            if (d >= 0) {
                x += sx;
                d -= ay;
            }
            d += ax;
            y += sy;
        }
    } else {
        int d = ay - ax / 2;
        for (int k = 0; k <= std::abs(dx); ++k) {
            plot(x, y);
            if (d >= 0) {
                y += sy;
                d -= ax;
            }
            d += ay;
            x += sx;
        }
    }
}

} // namespace

int tg_ras_int(float v)
{
    if (!(v >= -HELD)) return -static_cast<int>(HELD); // also NaN
    if (v > HELD) return static_cast<int>(HELD);
    return static_cast<int>(v);
}

int tg_ras_nint(float v)
{
    return tg_ras_int(std::round(v)); // halves away from zero
}

void tg_ras_fa(int n, const float* x, const float* y, int nx, int ny, std::uint8_t* raster,
               std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_RAS_FA V0.3 ";
    if (st_bad(status, pos)) return;
    if (n < 3) return st_error(status, ST_TG + 17, pos);
    if (n >= 20) return st_error(status, ST_TG + 9, pos);
    if (raster == nullptr || nx < 1 || ny < 1) return;

    // Vertices in raster units; vertex N + 1 closes the polygon.
    float rx[20];
    float ry[20];
    float ymin = 0.0f;
    float ymax = 0.0f;
    for (int i = 0; i < n; ++i) {
        rx[i] = tg_ras_x(x[i]);
        ry[i] = tg_ras_y(y[i]);
        ymin = i == 0 ? ry[i] : std::min(ymin, ry[i]);
        ymax = i == 0 ? ry[i] : std::max(ymax, ry[i]);
    }
    rx[n] = rx[0];
    ry[n] = ry[0];

    // Edge lines: y = m x + b, or vertical; an edge of one point is ignored.
    enum Kind { POINT, VERTICAL, SLOPED };
    Kind kind[19];
    float m[19] = {};
    float b[19] = {};
    for (int i = 0; i < n; ++i) {
        if (rx[i] != rx[i + 1]) {
            kind[i] = SLOPED;
            m[i] = (ry[i + 1] - ry[i]) / (rx[i + 1] - rx[i]);
            b[i] = ry[i] - m[i] * rx[i];
        } else {
            kind[i] = ry[i] != ry[i + 1] ? VERTICAL : POINT;
        }
    }

    Array2<std::uint8_t> a(raster, nx, ny);
    const std::uint8_t byte = tg_db_brastermode();
    const int first = std::max(tg_ras_int(ymin + 0.5f) + 1, 1);
    const int last = std::min(tg_ras_int(ymax + 0.5f) + 1, ny);
    for (int j = first; j <= last; ++j) {
        const float yc = static_cast<float>(j) - 0.5f;
        float xmin = static_cast<float>(nx + 1);
        float xmax = -1.0f;
        auto take = [&](float v) {
            xmin = std::min(xmin, v);
            xmax = std::max(xmax, v);
        };
        for (int i = 0; i < n; ++i) {
            if (kind[i] == POINT) continue;
            if (yc < std::min(ry[i], ry[i + 1]) || yc > std::max(ry[i], ry[i + 1])) continue;
            if (kind[i] == VERTICAL) {
                take(rx[i]);
            } else if (std::abs(m[i]) <= 0.0001f) {
                if (std::abs(yc - b[i]) <= 0.0001f) {
                    take(rx[i]);
                    take(rx[i + 1]);
                }
            } else {
                const float xc = (yc - b[i]) / m[i];
                if (xc >= std::min(rx[i], rx[i + 1]) && xc <= std::max(rx[i], rx[i + 1])) take(xc);
            }
        }
        if (xmin > xmax) continue;
        const int from = std::max(tg_ras_int(xmin + 0.5f) + 1, 1);
        const int to = std::min(tg_ras_int(xmax + 0.5f) + 1, nx);
        if (from > to) continue;
        std::uint8_t* row = a.row(tg_ras_row(j, ny));
        std::fill(row + (from - 1), row + to, byte);
    }
}

void tg_ras_pl(int n, const float* x, const float* y, int nx, int ny, std::uint8_t* raster,
               std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_RAS_PL V0.2 ";
    if (st_bad(status, pos)) return;
    if (n < 2) return st_error(status, ST_TG + 17, pos);
    if (raster == nullptr || nx < 1 || ny < 1) return;

    const std::uint8_t byte = static_cast<std::uint8_t>(tg_db_rastermode().line_colour & 0xff);
    // Segments reaching far outside the raster are cut to a box around it
    // first, so that no segment is longer than a few raster sizes.
    const float margin = static_cast<float>(nx) + static_cast<float>(ny);
    const float xlo = -margin;
    const float xhi = static_cast<float>(nx) + margin;
    const float ylo = -margin;
    const float yhi = static_cast<float>(ny) + margin;
    auto inside = [&](float px, float py) { return px >= xlo && px <= xhi && py >= ylo && py <= yhi; };

    for (int i = 0; i + 1 < n; ++i) {
        float x0 = tg_ras_x(x[i]);
        float y0 = tg_ras_y(y[i]);
        float x1 = tg_ras_x(x[i + 1]);
        float y1 = tg_ras_y(y[i + 1]);
        if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) continue;
        if (!(inside(x0, y0) && inside(x1, y1)) && !clip_segment(x0, y0, x1, y1, xlo, xhi, ylo, yhi)) continue;
        segment(tg_ras_int(x0) + 1, tg_ras_int(y0) + 1, tg_ras_int(x1) + 1, tg_ras_int(y1) + 1, byte, nx, ny,
                raster);
    }
}
