// qto_polygon_pixels: the pixels whose centres lie in a clicked polygon.
// Keeps no state.
#include "ops/display/qto_polygon.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"

#include <algorithm>
#include <vector>

// Finds the pixels whose centres lie in a clicked polygon. ma_ga05a prepares the polygon in the
// work arrays, ma_rminmax and gs_cal_wctopix turn the vertices' extremes into a pixel box, and
// ma_ga05b tests each box pixel's axis-value centre, calling VISIT where the result is
// non-negative.
bool qto_polygon_pixels(int xmaxdat, int ymaxdat, int xendelm, int yendelm, const float* xaxis, const float* yaxis,
                        int n, const float* x, const float* y, const std::function<void(int, int)>& visit,
                        std::int32_t& status)
{
    // Fewer than two vertices, or an incoming bad status, returns false with nothing visited.
    if (status != STATUS_GOOD || n < 2) return false;
    // Work for the preparation: room for every polygon of the clicks.
    constexpr int LW = 4 * 1024, LIW = 16384;
    std::vector<float> w(LW);
    std::vector<std::int16_t> iw(2 * LIW);
    ma_ga05a(n, 1, w.data(), LW, iw.data(), LIW, x, y, 0.0f, 0.0f, 0.0f);
    // A failed preparation returns false before any pixel is visited.
    if (ma_ga05_failed(iw.data(), LIW)) return false;

    float xmin = 0.0f, xmax = 0.0f, ymin = 0.0f, ymax = 0.0f;
    ma_rminmax(n, 1, x, 1, 1, n, 1, xmin, xmax, status);
    ma_rminmax(n, 1, y, 1, 1, n, 1, ymin, ymax, status);
    int xs = 1, xe = 1, ys = 1, ye = 1;
    gs_cal_wctopix(xmaxdat, xendelm, xaxis, xmin, xs, status);
    gs_cal_wctopix(xmaxdat, xendelm, xaxis, xmax, xe, status);
    gs_cal_wctopix(ymaxdat, yendelm, yaxis, ymin, ys, status);
    gs_cal_wctopix(ymaxdat, yendelm, yaxis, ymax, ye, status);
    if (status != STATUS_GOOD) return false;
    Array2<const float> xa(xaxis, xmaxdat, 1), ya(yaxis, ymaxdat, 1);
    // The box is held within 1..XENDELM and 1..YENDELM even when the extremes convert beyond them.
    for (int j = std::max(1, ys); j <= std::min(yendelm, ye); ++j)
        for (int i = std::max(1, xs); i <= std::min(xendelm, xe); ++i) {
            float result = 0.0f;
            ma_ga05b(xa(i, 1), ya(j, 1), result, n, 1, w.data(), LW, iw.data(), LIW, x, y, 0.0f, 0.0f, 0.0f);
            if (result >= 0.0f) visit(i, j);
        }
    return true;
}
