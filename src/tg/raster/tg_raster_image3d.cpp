// 3-D image planes in the internal raster: a rectangular region of a real
// image mapped onto a projected quadrilateral, every raster pixel inside
// taking the image colour index of the element that lands on it
// (tg_ras_3dmimage), and the crossing of an edge line with a row
// (tg_ras_xinter).
#include "tg/raster/tg_raster.hpp"
#include "tg/raster/tg_raster_internal.hpp"

#include "io/io_constants.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Where a row crosses the quadrilateral: raster x and image position.
struct Crossing {
    float x;
    float u;
    float v;
};

// The line y = M x + B through two points: false when they coincide; a
// vertical line has M = +-1.7e38 and B its x.
bool line_through(float x1, float y1, float x2, float y2, float& m, float& b)
{
    if (x1 != x2) {
        m = (y2 - y1) / (x2 - x1);
        b = y1 - m * x1;
        return true;
    }
    if (y1 == y2) return false;
    m = y2 > y1 ? QTO_NO_LIMIT : -QTO_NO_LIMIT;
    b = x1;
    return true;
}

} // namespace

float tg_ras_xinter(float slope, float intercept, float y)
{
    if (slope == 0.0f) return y == intercept ? QTO_NO_LIMIT : -QTO_NO_LIMIT;
    if (slope > 100000.0f) return intercept;
    return (y - intercept) / slope;
}

void tg_ras_3dmimage(bool mask_on, float min, float max, float x1, float y1, float x2, float y2, float x3,
                     float y3, float x4, float y4, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                     int xendelm, int yendelm, const float* data, const MaskByte* mask, int mask_colour, int nx,
                     int ny, std::uint8_t* raster, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_RAS_3DMIMAGE V0.2 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1 || nx < 1) return st_error(status, ST_TG + 1, pos);
    if (ymaxdat < 1 || ny < 1) return st_error(status, ST_TG + 2, pos);
    if (xstrelm < 1 || xendelm < xstrelm || xendelm > xmaxdat) return st_error(status, ST_TG + 5, pos);
    if (ystrelm < 1 || yendelm < ystrelm || yendelm > ymaxdat) return st_error(status, ST_TG + 6, pos);
    if (raster == nullptr) return;

    // Intensity to image colour index.
    const TgDbColours& colours = tg_db_colours();
    const int first = colours.first_image;
    const int last = colours.last_image;
    float range = max - min;
    if (range < 1.0e-36f) range = 1.0f;
    const float scale = static_cast<float>(last - first + 1) / range;

    const int nxd = xendelm - xstrelm + 1;
    const int nyd = yendelm - ystrelm + 1;
    const float fxd = static_cast<float>(nxd);
    const float fyd = static_cast<float>(nyd);

    // Corners P1..P4 in raster units (index 0..3).
    const float px[4] = {tg_ras_x(x1), tg_ras_x(x2), tg_ras_x(x3), tg_ras_x(x4)};
    const float py[4] = {tg_ras_y(y1), tg_ras_y(y2), tg_ras_y(y3), tg_ras_y(y4)};
    const float ymin = *std::min_element(py, py + 4);
    const float ymax = *std::max_element(py, py + 4);

    // The lowest corner decides which edges bound each side.
    int kase = 4;
    if (py[0] - ymin < 0.005f && py[3] - ymin > 0.005f)
        kase = 1;
    else if (py[1] - ymin < 0.5f)
        kase = 2;
    else if (py[2] - ymin < 0.5f)
        kase = 3;
    const bool swap = kase == 1   ? px[3] > px[1]
                      : kase == 2 ? px[0] > px[2]
                      : kase == 3 ? px[1] > px[3]
                                  : px[2] > px[0];

    // Edge lines P1P2, P2P3, P4P3, P1P4.
    enum Edge { P1P2, P2P3, P4P3, P1P4 };
    const int ends[4][2] = {{0, 1}, {1, 2}, {3, 2}, {0, 3}};
    float m[4];
    float b[4];
    for (int e = 0; e < 4; ++e) {
        const int i = ends[e][0];
        const int k = ends[e][1];
        if (!line_through(px[i], py[i], px[k], py[k], m[e], b[e])) return; // a corner twice: nothing
        if (std::abs(m[e]) <= 1.0e-5f) {
            m[e] = 0.0f;
        } else if (std::abs(m[e]) >= 100000.0f) {
            m[e] = QTO_NO_LIMIT;
            b[e] = 0.5f * (px[i] + px[k]);
        }
    }
    const float c1 = py[0];
    const float c2 = py[1];
    const float c3 = py[2];
    const float c4 = py[3];
    auto at = [&](Edge e, float yc, float u, float v) { return Crossing{tg_ras_xinter(m[e], b[e], yc), u, v}; };

    Array2<std::uint8_t> a(raster, nx, ny);
    Array2<const float> d(data, xmaxdat, ymaxdat);
    Array2<const MaskByte> mk(mask, xmaxdat, ymaxdat);
    const bool use_mask = mask_on && mask != nullptr;
    const std::uint8_t masked = static_cast<std::uint8_t>(mask_colour & 0xff);
    const int row_first = std::max(tg_ras_int(ymin + 1.4999f), 1);
    const int row_last = std::min(tg_ras_int(ymax + 0.5f), ny);
    for (int j = row_first; j <= row_last; ++j) {
        const float yc = static_cast<float>(j) - 0.5f;
        Crossing left{};
        Crossing right{};
        switch (kase) {
        case 1:
            left = yc <= c4 ? at(P1P4, yc, 0.0f, (yc - c1) * fyd / (c4 - c1))
                            : at(P4P3, yc, (yc - c4) * fxd / (c3 - c4), fyd);
            right = yc <= c2 ? at(P1P2, yc, (yc - c1) * fxd / (c2 - c1), 0.0f)
                             : at(P2P3, yc, fxd, (yc - c2) * fyd / (c3 - c2));
            break;
        case 2:
            left = yc <= c1 ? at(P1P2, yc, fxd - (yc - c2) * fxd / (c1 - c2), 0.0f)
                            : at(P1P4, yc, 0.0f, (yc - c1) * fyd / (c4 - c1));
            right = yc <= c3 ? at(P2P3, yc, fxd, (yc - c2) * fyd / (c3 - c2))
                             : at(P4P3, yc, fxd - (yc - c3) * fxd / (c4 - c3), fyd);
            break;
        case 3:
            left = yc <= c2 ? at(P2P3, yc, fxd, fyd - (yc - c3) * fyd / (c2 - c3))
                            : at(P1P2, yc, fxd - (yc - c2) * fxd / (c1 - c2), 0.0f);
            right = yc <= c4 ? at(P4P3, yc, fxd - (yc - c3) * fxd / (c4 - c3), fyd)
                             : at(P1P4, yc, 0.0f, fyd - (yc - c4) * fyd / (c1 - c4));
            break;
        default:
            left = yc <= c3 ? at(P4P3, yc, (yc - c4) * fxd / (c3 - c4), fyd)
                            : at(P2P3, yc, fxd, fyd - (yc - c3) * fyd / (c2 - c3));
            right = yc <= c1 ? at(P1P4, yc, 0.0f, fyd - (yc - c4) * fyd / (c1 - c4))
                             : at(P1P2, yc, (yc - c1) * fxd / (c2 - c1), 0.0f);
            break;
        }
        if (swap) std::swap(left, right);

        std::uint8_t* row = a.row(tg_ras_row(j, ny));
        const int col_first = std::max(tg_ras_int(left.x) + 1, 1);
        const int col_last = std::min(tg_ras_int(right.x) + 1, nx);
        const float width = right.x - left.x;
        for (int i = col_first; i <= col_last; ++i) {
            int cu;
            int cv;
            if (width <= 0.1f) {
                cu = std::max(tg_ras_int(left.u) + 1, 1);
                cv = std::max(tg_ras_int(left.v) + 1, 1);
            } else {
                // Image columns and rows are held within the region (not
                // the raster), so every element of a region wider than the
                // raster can be reached.
                const float t = ((static_cast<float>(i) - 0.5f) - left.x) / width;
                cu = std::clamp(tg_ras_int(left.u + t * (right.u - left.u)) + 1, 1, nxd);
                cv = std::clamp(tg_ras_int(left.v + t * (right.v - left.v)) + 1, 1, nyd);
            }
            const int ex = std::min(xstrelm + cu - 1, xendelm);
            const int ey = std::min(ystrelm + cv - 1, yendelm);
            if (use_mask && mk(ex, ey) != 0) {
                row[i - 1] = masked;
            } else {
                const int k = tg_ras_nint((d(ex, ey) - min) * scale) + first;
                row[i - 1] = static_cast<std::uint8_t>(std::clamp(k, first, last) & 0xff);
            }
        }
    }
}
