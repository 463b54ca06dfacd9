// Helpers shared by the image transforms: the combined check of input and
// output regions, the whole-value test, the re-binning of every pixel of a
// region as two triangles and the report of triangles it left out.
#include "ma/ma_image_internal.hpp"
#include "ma/ma_internal.hpp"

#include "io/io_format.hpp"
#include "io/io_message.hpp"

#include "ma/ma_rebin.hpp"

#include <algorithm>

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
                        int xstrout, int ystrout, int xendout, int yendout, float* output, int& x_wide,
                        int& y_wide, std::int32_t& status)
{
    const Array2<const float> in(data, xmaxdat, ymaxdat);
    const auto tri = [&](MaPoint a, MaPoint b, MaPoint c, float v) {
        ma_trirebin(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x),
                    static_cast<float>(b.y), static_cast<float>(c.x), static_cast<float>(c.y), v, 0.5f, xmaxout,
                    ymaxout, xstrout, ystrout, xendout, yendout, x_wide, y_wide, output, status);
    };
    for (int j = ystrelm; j <= yendelm; ++j) {
        for (int i = xstrelm; i <= xendelm; ++i) {
            const float v = in(i, j);
            const MaPoint p = place.at(i, j);
            const MaPoint px = p + place.dx;
            const MaPoint py = p + place.dy;
            const MaPoint pxy = px + place.dy;
            if (diagonal == MaDiagonal::across) {
                tri(p, px, py, v);
                tri(pxy, px, py, v);
            } else {
                tri(p, px, pxy, v);
                tri(p, pxy, py, v);
            }
        }
    }
}
