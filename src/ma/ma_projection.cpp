// Projection of a band of an image onto a line (ma_projection): each pixel
// inside the parallelogram is treated as a disc of its own area and shared
// among the bins along the line that the disc covers.
#include "ma/ma_slice.hpp"
#include "ma/ma_image_internal.hpp"
#include "ma/ma_internal.hpp"

#include "io/dialogue/io_message.hpp"
#include "io/io_format.hpp"
#include "io/io_status.hpp"

#include <algorithm>
#include <cmath>

namespace {

// The X extent of the band along the row centre line Y, from the four edges
// (CX, CY)(k) - (k + 1), k = 1 .. 4; LO > HI when the line misses the band.
void row_extent(const float* cx, const float* cy, double y, double& lo, double& hi)
{
    lo = 1.7e38;
    hi = -1.7e38;
    const auto take = [&](double x) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    };
    for (int k = 0; k < 4; ++k) {
        const double x1 = cx[k], y1 = cy[k], x2 = cx[k + 1], y2 = cy[k + 1];
        if (x1 == x2 && y1 == y2) continue;
        if (x1 == x2) {
            // Like a sloping edge, a vertical one counts only where the row
            // line meets it.
            if (y >= std::min(y1, y2) && y <= std::max(y1, y2)) take(x1);
            continue;
        }
        const double slope = (y2 - y1) / (x2 - x1);
        if (std::abs(slope) < 1.0e-4) {
            if (std::abs(y - 0.5 * (y1 + y2)) < 1.0e-4) {
                take(x1);
                take(x2);
            }
            continue;
        }
        const double x = x1 + (y - y1) / slope;
        if (x >= std::min(x1, x2) && x <= std::max(x1, x2)) take(x);
    }
}

} // namespace

void ma_projection(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* data,
                   const float*, float x_pixel_size, float y_pixel_size, const float* xcorners,
                   const float* ycorners, int, bool squares_wanted, float binsize, int maxproj, bool& truncated,
                   int& numproj, float* positions, float* projection, float* squares, float* weights,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_PROJECTION V0.4 ";
    if (st_bad(status, pos)) return;
    int code = ma_check_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm);
    if (code == 0 && maxproj < 1) code = 1;
    if (code == 0 && !(binsize > 0.0f)) code = 21;
    if (code == 0 && xcorners[0] == xcorners[1] && ycorners[0] == ycorners[1]) code = 22;
    if (code != 0) return st_error(status, ST_MA + code, pos);

    // Bins along the line from corner 1 to corner 2, in metres.
    const double ux = static_cast<double>(xcorners[1]) - xcorners[0];
    const double uy = static_cast<double>(ycorners[1]) - ycorners[0];
    const double length = std::hypot(ux * x_pixel_size, uy * y_pixel_size);
    const double bins = std::floor(length / binsize) + 1.0;
    truncated = !(bins <= maxproj);
    numproj = truncated ? maxproj : static_cast<int>(bins);
    if (truncated) {
        io_write("WARNING: There is not enough room for the whole of the required", status);
        io_write("         projection. The end of the projection will be truncated.", status);
    }
    std::fill_n(projection, numproj, 0.0f);
    std::fill_n(weights, numproj, 0.0f);
    if (squares_wanted) std::fill_n(squares, numproj, 0.0f);

    // Each pixel is a disc of the same area, W bins across.
    const double r_eff = (static_cast<double>(x_pixel_size) + y_pixel_size) / 2.0 * std::sqrt(0.3183099);
    const double width = 2.0 * r_eff / binsize;
    const double ulen2 = ux * ux + uy * uy;

    const float* ylo = std::min_element(ycorners, ycorners + 4);
    const float* yhi = std::max_element(ycorners, ycorners + 4);
    const int first_row = std::max(ystrelm, ma_index(*ylo));
    const int last_row = std::min(yendelm, ma_index(*yhi) + 1);
    const int rows = last_row - first_row + 1;
    const Array2<const float> in(data, xmaxdat, ymaxdat);

    for (int j = first_row; j <= last_row; ++j) {
        double x_lo = 0.0, x_hi = 0.0;
        row_extent(xcorners, ycorners, j - 0.5, x_lo, x_hi);
        const int first_col = std::max(xstrelm, ma_index(x_lo + 0.5) + 1);
        const int last_col = std::min(xendelm, ma_index(x_hi + 0.5) + 1);
        for (int i = first_col; i <= last_col; ++i) {
            // Distance in metres from corner 1 to the foot of the
            // perpendicular from the pixel centre to the line.
            const double t = ((i - 0.5 - xcorners[0]) * ux + (j - 0.5 - ycorners[0]) * uy) / ulen2;
            const double d = std::abs(t) * length;
            const double lo = (d - r_eff) / binsize;
            const double hi = (d + r_eff) / binsize;
            const int first_bin = std::max(1, ma_index(lo) + 1);
            const int top_bin = ma_index(hi) + 1;
            const int last_bin = std::min(numproj, top_bin);
            const float value = in(i, j);
            for (int k = first_bin; k <= last_bin; ++k) {
                const double lower = k == first_bin ? lo : k - 1.0;
                const double upper = k == top_bin ? hi : static_cast<double>(k);
                const double w = std::min(1.0, (upper - lower) / width);
                projection[k - 1] += static_cast<float>(w * value);
                weights[k - 1] += static_cast<float>(w);
                if (squares_wanted) squares[k - 1] += static_cast<float>(w * value * value);
            }
        }
        const int treated = j - first_row + 1;
        if (treated % 200 == 0) {
            io_write(io_fmt("('INFO: Number of rows treated = ', i6, ' (', i3, '%)')",
                            {treated, static_cast<int>(100.0 * treated / rows)}),
                     status);
        }
    }

    for (int k = 0; k < numproj; ++k) {
        if (weights[k] > 0.0f) projection[k] /= weights[k];
        positions[k] = static_cast<float>(k) + 0.5f;
    }
}
