// Contour plot: ten equally spaced levels of a region drawn inside the
// frame of an image (gs_2dcontour), and the contour lines of any list of
// levels (gs_2dcontlines). Each grid cell between four neighbouring pixel
// centres is split at its centre into four triangles; the signs of a
// triangle's corners relative to the level choose one straight segment.
#include "gs/gs.hpp"

#include "io/io.hpp"
#include "ma/ma_array.hpp"
#include "tg/tg.hpp"

#include <algorithm>

namespace {

// Triangle vertices a (corner), b (centre), c (next corner). Cases:
// 0 none; 1 a-b; 2 b-c; 3 c-a; 4 a to the crossing on b-c; 5 b to the
// crossing on c-a; 6 c to the crossing on a-b; 7 crossings on a-b and b-c;
// 8 on b-c and c-a; 9 on c-a and a-b. Indexed by the sign codes (0 below,
// 1 on, 2 above) of a, b and c.
constexpr int CASES[3][3][3] = {
    {{0, 0, 8}, {0, 2, 5}, {7, 6, 9}},
    {{0, 3, 4}, {1, 3, 1}, {4, 3, 0}},
    {{9, 6, 7}, {5, 2, 0}, {8, 0, 0}},
};

int sign_code(float h) { return h > 0.0f ? 2 : (h == 0.0f ? 1 : 0); }

} // namespace

int gs_contour_case(int s1, int s0, int s3)
{
    if (s1 < 0 || s1 > 2 || s0 < 0 || s0 > 2 || s3 < 0 || s3 > 2) return 0;
    return CASES[s1][s0][s3];
}

void gs_2dcontlines(int xmaxdat, int ymaxdat, const float* data, const float* x_axis, const float* y_axis,
                    int xstrelm, int ystrelm, int xendelm, int yendelm, int maxlevels, const float* levels,
                    int nlevels, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_2DCONTLINES V0.4 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1 || maxlevels < 1) return st_error(status, ST_GS + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_GS + 2, pos);
    if (xstrelm < 1 || xstrelm >= xendelm || xendelm > xmaxdat) return st_error(status, ST_GS + 5, pos);
    if (ystrelm < 1 || ystrelm >= yendelm || yendelm > ymaxdat) return st_error(status, ST_GS + 6, pos);
    if (nlevels < 0 || nlevels > maxlevels) return st_error(status, ST_GS + 5, pos);
    gs_linestyle(1, 1.0f, GS_BLACK, status);
    if (status != STATUS_GOOD) return;
    const Array2<const float> d(data, xmaxdat, ymaxdat);
    for (int l = 0; l < nlevels && status == STATUS_GOOD; ++l) {
        const float level = levels[l];
        for (int j = ystrelm; j < yendelm && status == STATUS_GOOD; ++j)
            for (int i = xstrelm; i < xendelm && status == STATUS_GOOD; ++i) {
                const float v[5] = {0.0f, d(i, j), d(i + 1, j), d(i + 1, j + 1), d(i, j + 1)};
                const float lo = std::min({v[1], v[2], v[3], v[4]}), hi = std::max({v[1], v[2], v[3], v[4]});
                if (!(lo <= level && level <= hi)) continue;
                float h[5], x[5], y[5];
                int s[5];
                for (int m = 1; m <= 4; ++m) h[m] = v[m] - level;
                h[0] = (h[1] + h[2] + h[3] + h[4]) / 4.0f;
                x[1] = x[4] = x_axis[i - 1];
                x[2] = x[3] = x_axis[i];
                y[1] = y[2] = y_axis[j - 1];
                y[3] = y[4] = y_axis[j];
                x[0] = (x_axis[i - 1] + x_axis[i]) / 2.0f;
                y[0] = (y_axis[j - 1] + y_axis[j]) / 2.0f;
                for (int m = 0; m <= 4; ++m) s[m] = sign_code(h[m]);
                for (int m = 1; m <= 4 && status == STATUS_GOOD; ++m) {
                    const int a = m, b = 0, c = m == 4 ? 1 : m + 1;
                    const int kind = CASES[s[a]][s[b]][s[c]];
                    if (kind == 0) continue;
                    auto cross = [&](int p, int q, float& cx, float& cy) {
                        cx = (h[q] * x[p] - h[p] * x[q]) / (h[q] - h[p]);
                        cy = (h[q] * y[p] - h[p] * y[q]) / (h[q] - h[p]);
                    };
                    float px[2], py[2];
                    switch (kind) {
                    case 1: px[0] = x[a]; py[0] = y[a]; px[1] = x[b]; py[1] = y[b]; break;
                    case 2: px[0] = x[b]; py[0] = y[b]; px[1] = x[c]; py[1] = y[c]; break;
                    case 3: px[0] = x[c]; py[0] = y[c]; px[1] = x[a]; py[1] = y[a]; break;
                    case 4: px[0] = x[a]; py[0] = y[a]; cross(b, c, px[1], py[1]); break;
                    case 5: px[0] = x[b]; py[0] = y[b]; cross(c, a, px[1], py[1]); break;
                    case 6: px[0] = x[c]; py[0] = y[c]; cross(a, b, px[1], py[1]); break;
                    case 7: cross(a, b, px[0], py[0]); cross(b, c, px[1], py[1]); break;
                    case 8: cross(b, c, px[0], py[0]); cross(c, a, px[1], py[1]); break;
                    default: cross(c, a, px[0], py[0]); cross(a, b, px[1], py[1]); break;
                    }
                    tg_polyline(2, px, py, status);
                }
            }
    }
}

void gs_2dcontour(int xmaxdat, int ymaxdat, const float* data, const float* x_axis, const float* y_axis,
                  int xstrelm, int ystrelm, int xendelm, int yendelm, std::string_view title,
                  std::string_view xlabel, std::string_view ylabel, std::string_view /*zlabel*/, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_2DCONTOUR V0.4 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_GS + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_GS + 2, pos);
    if (xstrelm < 1 || xstrelm >= xendelm || xendelm > xmaxdat) return st_error(status, ST_GS + 5, pos);
    if (ystrelm < 1 || ystrelm >= yendelm || yendelm > ymaxdat) return st_error(status, ST_GS + 6, pos);
    gs_image_window(xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis, status);
    float zmin = 0.0f, zmax = 0.0f;
    ma_rminmax(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, zmin, zmax, status);
    float levels[200] = {};
    for (int k = 1; k <= 10; ++k)
        levels[k - 1] = zmin + (static_cast<float>(k) - 0.5f) * (zmax - zmin) / 10.0f;
    gs_background(status);
    gs_axisframe(status);
    gs_2dcontlines(xmaxdat, ymaxdat, data, x_axis, y_axis, xstrelm, ystrelm, xendelm, yendelm, 200, levels, 10,
                   status);
    gs_grid(status);
    gs_title(title, status);
    gs_xlabel(xlabel, status);
    gs_ylabel(ylabel, status);
    gs_atext(status);
    gs_arrows(status);
    gs_alabels(status);
}
