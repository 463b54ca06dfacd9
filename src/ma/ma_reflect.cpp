// Reflection in a line given by two points: ma_reflect (the mirror image of
// one point) and ma_rreflect (of an image region, by sub-pixels or by
// triangle re-binning).
#include "ma/ma_array.hpp"
#include "ma/ma_image_internal.hpp"
#include "ma/ma_internal.hpp"
#include "ma/ma_rebin.hpp"
#include "ma/ma_transform.hpp"

#include "io/io_status.hpp"

#include <cmath>

namespace {

// The mirror of a point in the line through (X1, Y1) and (X2, Y2), which
// are not equal: twice the foot of the perpendicular, less the point.
struct Mirror {
    double x1, y1, ux, uy; // a line point and the line's direction
    Mirror(float x1_, float y1_, float x2, float y2)
        : x1(x1_), y1(y1_), ux(static_cast<double>(x2) - x1_), uy(static_cast<double>(y2) - y1_)
    {
    }
    MaPoint operator()(double x, double y) const
    {
        // T places the foot of the perpendicular along the line. For example, the line (0, 0) -
        // (1, 0) and the point (2, 3) give t = 2, a foot of (2, 0) and a mirror of (2, -3).
        const double t = ((x - x1) * ux + (y - y1) * uy) / (ux * ux + uy * uy);
        const double fx = x1 + t * ux;
        const double fy = y1 + t * uy;
        return {2.0 * fx - x, 2.0 * fy - y};
    }
};

// This is an exact float test, so two distinct but nearly equal points pass it.
bool same_point(float x1, float y1, float x2, float y2)
{
    return x1 == x2 && y1 == y2;
}

} // namespace

// Works in double and rounds to float. Two equal line points set code 21 and leave XOUT and YOUT
// unchanged.
void ma_reflect(float x1, float y1, float x2, float y2, float x, float y, float& xout, float& yout,
                std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_REFLECT V0.1 ";
    if (st_bad(status, pos)) return;
    if (same_point(x1, y1, x2, y2)) return st_error(status, ST_MA + 21, pos);
    const MaPoint m = Mirror(x1, y1, x2, y2)(x, y);
    xout = static_cast<float>(m.x);
    yout = static_cast<float>(m.y);
}

void ma_rreflect(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 float x1, float y1, float x2, float y2, int xsub, int ysub, int xmaxout, int ymaxout, int xstrout,
                 int ystrout, int xendout, int yendout, float* output, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_RREFLECT V0.3 ";
    if (st_bad(status, pos)) return;
    int code = ma_check_transform(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xmaxout, ymaxout, xstrout,
                                  ystrout, xendout, yendout);
    // Zero is allowed for either count and selects the triangle re-binning below.
    if (code == 0 && xsub < 0) code = 17;
    if (code == 0 && ysub < 0) code = 18;
    if (code == 0 && same_point(x1, y1, x2, y2)) code = 21;
    if (code != 0) return st_error(status, ST_MA + code, pos);

    const Mirror mirror(x1, y1, x2, y2);
    // The output region is zeroed first and then only added to, so its old contents are lost.
    // Elements outside the region are kept.
    ma_rvalue(xmaxout, ymaxout, xstrout, ystrout, xendout, yendout, 0.0f, output, status);
    const Array2<const float> in(data, xmaxdat, ymaxdat);
    const Array2<float> out(output, xmaxout, ymaxout);

    // Each input pixel is cut into XSUB by YSUB sub-pixels. Each sub-pixel's mirrored position is
    // floored to the output pixel that receives its share.
    if (xsub > 0 && ysub > 0) {
        const MaPlacement place = ma_placement(mirror, xstrelm, ystrelm, 0.5 / xsub, 0.5 / ysub);
        // As used here, PLACE.DX and PLACE.DY are the output-space steps for one input pixel, so
        // dividing them by the counts gives the step of one sub-pixel.
        const MaPoint sx = (1.0 / xsub) * place.dx;
        const MaPoint sy = (1.0 / ysub) * place.dy;
        // For example, XSUB = YSUB = 2 gives each sub-pixel a quarter of the pixel's value.
        const double share = 1.0 / (static_cast<double>(xsub) * ysub);
        for (int j = ystrelm; j <= yendelm; ++j) {
            for (int i = xstrelm; i <= xendelm; ++i) {
                const double v = in(i, j) * share;
                const MaPoint p = place.at(i, j);
                for (int b = 0; b < ysub; ++b) {
                    for (int a = 0; a < xsub; ++a) {
                        const MaPoint q = p + static_cast<double>(a) * sx + static_cast<double>(b) * sy;
                        ma_add_in(out, xstrout, ystrout, xendout, yendout, ma_pixel_floor(q.x), ma_pixel_floor(q.y),
                                  v);
                    }
                }
            }
        }
        // Returning here keeps the triangle path from running as well.
        return;
    }

    const MaPlacement place = ma_placement(mirror, xstrelm, ystrelm, 0.0, 0.0);
    int x_wide = 0, y_wide = 0;
    // X_WIDE and Y_WIDE count triangles too wide to be re-binned. Those add nothing and are
    // reported just below.
    ma_rebin_pixels(data, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, place, MaDiagonal::along, xmaxout,
                    ymaxout, xstrout, ystrout, xendout, yendout, output, x_wide, y_wide, status);
    // Intensity left out is reported as by the rotation.
    ma_report_wide(x_wide, y_wide, status);
}
