// Helpers shared by the image transforms: the combined check of input and
// output regions, the whole-value test, the re-binning of every pixel of a
// region as two triangles and the report of triangles it left out.
#include "ma/ma_image_internal.hpp"
#include "ma/ma_internal.hpp"

#include "io/dialogue/io_message.hpp"
#include "io/io_format.hpp"
#include "io/io_status.hpp"

#include "ma/ma_rebin.hpp"

#include <algorithm>
#include <cstdlib>

int ma_check_transform(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, int xmaxout,
                       int ymaxout, int xstrout, int ystrout, int xendout, int yendout)
{
    if (xmaxdat < 1 || xmaxout < 1) return 1;
    if (ymaxdat < 1 || ymaxout < 1) return 2;
    const int input = ma_check_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm);
    const int output = ma_check_region(xmaxout, ymaxout, xstrout, ystrout, xendout, yendout);
    if (input == 5 || output == 5) return 5;
    return std::max(input, output); // 6 or 0
}

bool ma_whole(double v)
{
    return std::fabs(std::round(v) - v) < std::max(v / 1.0e6, 1.0e-30);
}

void ma_report_wide(int x_wide, int y_wide, std::int32_t& status)
{
    const int counts[2] = {x_wide, y_wide};
    const char* const directions[2] = {"(X-direction).", "(Y-direction)."};
    for (int k = 0; k < 2; ++k) {
        if (counts[k] <= 0) continue;
        io_write(io_fmt("('WARNING: ', i10, ' input pixels have been ignored, because they require')", {counts[k]}),
                 status);
        io_write(std::string("         re-binning into more than three output pixels ") + directions[k], status);
    }
}

void ma_rebin_pixels(const float* data, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                     int yendelm, const MaPlacement& place, MaDiagonal diagonal, int xmaxout, int ymaxout,
                     int xstrout, int ystrout, int xendout, int yendout, float* output, int& x_wide, int& y_wide,
                     std::int32_t& status)
{
    // The guard and the check of the output region of ma_trirebin, once
    // here rather than for every triangle.
    constexpr std::string_view pos = "Subroutine MA_TRIREBIN V0.4 ";
    if (st_bad(status, pos)) return;
    if (const int code = ma_check_region(xmaxout, ymaxout, xstrout, ystrout, xendout, yendout))
        return st_error(status, ST_MA + code, pos);
    const Array2<const float> in(data, xmaxdat, ymaxdat);
    const Array2<float> out(output, xmaxout, ymaxout);

    // The pixels of a row go in runs: their two triangles each, in the order
    // ma_trirebin would take them, the parts of those at coordinates of at
    // least 0 computed together, then every part added in that order.
    constexpr int RUN = 64;
    MaTriangles t(2 * RUN);
    const auto put = [&](std::size_t k, MaPoint a, MaPoint b, MaPoint c, float v) {
        const MaPoint p[3] = {a, b, c};
        bool quick = true;
        for (int i = 0; i < 3; ++i) {
            const float x = static_cast<float>(p[i].x), y = static_cast<float>(p[i].y);
            t.x[i][k] = x;
            t.y[i][k] = y;
            quick = quick && x >= 0.0f && x < 1.0e9f && y >= 0.0f && y < 1.0e9f; // NaN fails
        }
        t.value[k] = v;
        t.quick[k] = quick;
    };
    const auto add = [&](std::size_t k) {
        const auto f = [&](const std::vector<double>& a) { return static_cast<float>(a[k]); };
        if (!t.quick[k]) {
            ma_trirebin(f(t.x[0]), f(t.y[0]), f(t.x[1]), f(t.y[1]), f(t.x[2]), f(t.y[2]), f(t.value), 0.5f,
                        xmaxout, ymaxout, xstrout, ystrout, xendout, yendout, x_wide, y_wide, output, status);
            return;
        }
        const double fx = t.first_x[k], fy = t.first_y[k];
        if (!ma_triangle_adds(fx, fy, t.last_x[k], t.last_y[k], xstrout, ystrout, xendout, yendout, x_wide, y_wide))
            return;
        const int xlow = static_cast<int>(fx), ylow = static_cast<int>(fy);
        if (xlow >= xstrout && xlow + 2 <= xendout && ylow >= ystrout && ylow + 2 <= yendout) {
            // All nine pixels inside the region (those without a part add 0).
            float* corner = &out(xlow, ylow);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    corner[r * static_cast<std::ptrdiff_t>(xmaxout) + c] += static_cast<float>(t.add[3 * c + r][k]);
            return;
        }
        for (int r = 0; r < 3; ++r) {
            const int y = ylow + r;
            if (y < ystrout || y > yendout) continue;
            for (int c = 0; c < 3; ++c) {
                const int x = xlow + c;
                if (x >= xstrout && x <= xendout) out(x, y) += static_cast<float>(t.add[3 * c + r][k]);
            }
        }
    };
    // The two triangles of a pixel on the same three rows, their columns
    // starting at most one apart and all inside the region: each output
    // pixel read and written once, the first triangle's part added before
    // the second's as above (a pixel without a part adds 0).
    const auto add_pair = [&](std::size_t k) {
        for (std::size_t m = k; m < k + 2; ++m) {
            if (!t.quick[m] || t.last_x[m] - t.first_x[m] > 2.0 || t.last_y[m] - t.first_y[m] > 2.0) return false;
        }
        if (t.first_y[k] != t.first_y[k + 1]) return false;
        const int xa = static_cast<int>(t.first_x[k]), xb = static_cast<int>(t.first_x[k + 1]);
        const int x0 = std::min(xa, xb), y0 = static_cast<int>(t.first_y[k]);
        if (std::abs(xa - xb) > 1 || x0 < xstrout || x0 + 3 > xendout || y0 < ystrout || y0 + 2 > yendout)
            return false;
        float first[3][4] = {}, second[3][4] = {};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                first[r][c + xa - x0] = static_cast<float>(t.add[3 * c + r][k]);
                second[r][c + xb - x0] = static_cast<float>(t.add[3 * c + r][k + 1]);
            }
        float* corner = &out(x0, y0);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) {
                float& o = corner[r * static_cast<std::ptrdiff_t>(xmaxout) + c];
                o = (o + first[r][c]) + second[r][c];
            }
        return true;
    };
    for (int j = ystrelm; j <= yendelm; ++j) {
        for (int i0 = xstrelm; i0 <= xendelm; i0 += RUN) {
            const int i1 = std::min(xendelm, i0 + RUN - 1);
            std::size_t n = 0;
            for (int i = i0; i <= i1; ++i) {
                const float v = in(i, j);
                const MaPoint p = place.at(i, j);
                const MaPoint px = p + place.dx;
                const MaPoint py = p + place.dy;
                const MaPoint pxy = px + place.dy;
                if (diagonal == MaDiagonal::across) {
                    put(n++, p, px, py, v);
                    put(n++, pxy, px, py, v);
                } else {
                    put(n++, p, px, pxy, v);
                    put(n++, p, pxy, py, v);
                }
                // The output rows the pixel reaches, each far from the
                // others in memory, fetched while the run is computed.
                if (p.x > 0.0 && p.x < xmaxout && p.y > 0.0 && p.y + 2.0 < ymaxout) {
                    const auto x = static_cast<std::ptrdiff_t>(p.x), y = static_cast<std::ptrdiff_t>(p.y);
                    for (std::ptrdiff_t r = 0; r < 3; ++r) __builtin_prefetch(output + (y + r) * xmaxout + x, 1);
                }
            }
            ma_triangle_parts(t, n, 0.5);
            for (std::size_t k = 0; k < n; k += 2) {
                if (add_pair(k)) continue;
                add(k);
                add(k + 1);
            }
        }
    }
}
