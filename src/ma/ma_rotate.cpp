// Rotation of image regions: by triangle re-binning (ma_2drotate for any
// pixel shape, ma_rtransform for square pixels with its report of
// triangles left out), by sub-pixels put whole into output pixels
// (ma_rrotate), and by whole quarter turns (ma_2drotate90, with
// ma_sub2drot90 for non-square pixels). Pixel positions come from one
// origin and two step vectors; no trigonometry per pixel.
#include "ma/ma_array.hpp"
#include "ma/ma_image_internal.hpp"
#include "ma/ma_internal.hpp"
#include "ma/ma_rebin.hpp"
#include "ma/ma_transform.hpp"

#include "io/io_status.hpp"

#include <cmath>

namespace {

// The pixel centre (X, Y) after N quarter turns about (XC, YC).
MaPoint quarter_turn(int n, double x, double y, double xc, double yc)
{
    // Positions are taken relative to the centre; case 1 turns (x, y) to (-y, x) about it, so with
    // centre (0, 0) the point (1, 0) goes to (0, 1). Case 3 is the opposite turn, case 2 a half
    // turn, and any other N leaves the point in place.
    switch (n) {
    case 1: return {xc - (y - yc), yc + (x - xc)};
    case 2: return {2.0 * xc - x, 2.0 * yc - y};
    case 3: return {xc + (y - yc), yc - (x - xc)};
    default: return {x, y};
    }
}

// N quarter turns of square pixels (or a half turn of any), then the shift,
// into the cleared output region.
void turn_square(const float* data, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 float xc, float yc, int n, float xshift, float yshift, int xmaxout, int ymaxout, int xstrout,
                 int ystrout, int xendout, int yendout, float* output)
{
    const Array2<const float> in(data, xmaxdat, ymaxdat);
    const Array2<float> out(output, xmaxout, ymaxout);
    // With a whole-number centre and shift, a half-integer pixel centre turns to another
    // half-integer centre, so the moved pixel lands exactly on one output pixel.
    const bool exact = ma_whole(xshift) && ma_whole(yshift) && ma_whole(xc) && ma_whole(yc);
    for (int j = ystrelm; j <= yendelm; ++j) {
        for (int i = xstrelm; i <= xendelm; ++i) {
            // Pixel i spans i - 1 to i, so its centre is i - 0.5.
            const MaPoint t = quarter_turn(n, i - 0.5, j - 0.5, xc, yc);
            // gx, gy is the lower corner of the moved unit pixel, half a pixel back from its moved
            // centre.
            const double gx = t.x + xshift - 0.5;
            const double gy = t.y + yshift - 0.5;
            // Example: pixel 3, unturned and unshifted, has corner gx = 2 and goes to output pixel
            // round(2) + 1 = 3.
            if (exact) {
                // The moved pixel sits on an output pixel: no sharing.
                ma_add_in(out, xstrout, ystrout, xendout, yendout, ma_index(std::round(gx) + 1.0),
                          ma_index(std::round(gy) + 1.0), in(i, j));
            } else {
                // Otherwise the fractional corner and the value go to ma_share_unit together with
                // the output range.
                ma_share_unit(out, xstrout, ystrout, xendout, yendout, gx, gy, in(i, j));
            }
        }
    }
}

} // namespace

void ma_2drotate(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 float xc, float yc, float angle, float xshift, float yshift, float x_pixel_size,
                 float y_pixel_size, int xmaxout, int ymaxout, int xstrout, int ystrout, int xendout, int yendout,
                 float* output, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_2DROTATE V0.1 ";
    if (st_bad(status, pos)) return;
    if (const int code = ma_check_transform(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xmaxout, ymaxout,
                                            xstrout, ystrout, xendout, yendout))
        return st_error(status, ST_MA + code, pos);
    // Unlike ma_rtransform, the rotation takes the pixel-size ratio, and the pixels are re-binned
    // with MaDiagonal::along.
    const MaRotation map(xc, yc, angle, xshift, yshift, ma_pixel_ratio(x_pixel_size, y_pixel_size));
    const MaPlacement place = ma_placement(map, xstrelm, ystrelm, 0.0, 0.0);
    // The output region is set to zero first, since re-binning adds into it.
    ma_rvalue(xmaxout, ymaxout, xstrout, ystrout, xendout, yendout, 0.0f, output, status);
    // Counts filled by ma_rebin_pixels and passed on to ma_report_wide.
    int x_wide = 0, y_wide = 0;
    ma_rebin_pixels(data, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, place, MaDiagonal::along, xmaxout,
                       ymaxout, xstrout, ystrout, xendout, yendout, output, x_wide, y_wide, status);
    // Intensity left out is reported as by the square-pixel rotation.
    ma_report_wide(x_wide, y_wide, status);
}

void ma_rtransform(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, float xc, float yc, float angle, float xshift, float yshift, float x_pixel_size,
                   float y_pixel_size, int xmaxout, int ymaxout, int xstrout, int ystrout, int xendout,
                   int yendout, float* output, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_RTRANSFORM V0.2 ";
    if (st_bad(status, pos)) return;
    if (const int code = ma_check_transform(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xmaxout, ymaxout,
                                            xstrout, ystrout, xendout, yendout))
        return st_error(status, ST_MA + code, pos);
    (void)x_pixel_size;
    (void)y_pixel_size;
    // The rotation is built without a pixel-size ratio, and re-binning uses MaDiagonal::across.
    const MaRotation map(xc, yc, angle, xshift, yshift);
    const MaPlacement place = ma_placement(map, xstrelm, ystrelm, 0.0, 0.0);
    ma_rvalue(xmaxout, ymaxout, xstrout, ystrout, xendout, yendout, 0.0f, output, status);
    int x_wide = 0, y_wide = 0;
    ma_rebin_pixels(data, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, place, MaDiagonal::across,
                       xmaxout, ymaxout, xstrout, ystrout, xendout, yendout, output, x_wide, y_wide, status);
    ma_report_wide(x_wide, y_wide, status);
}

void ma_rrotate(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                float xc, float yc, float angle, float xshift, float yshift, int xsub, int ysub, int xmaxout,
                int ymaxout, int xstrout, int ystrout, int xendout, int yendout, float* output,
                std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_RROTATE V0.3 ";
    if (st_bad(status, pos)) return;
    int code = ma_check_transform(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xmaxout, ymaxout, xstrout,
                                  ystrout, xendout, yendout);
    // XSUB and YSUB are the sub-pixel counts per axis and must be at least 1; a bad X count is
    // reported before a bad Y count.
    if (code == 0 && xsub < 1) code = 17;
    if (code == 0 && ysub < 1) code = 18;
    if (code != 0) return st_error(status, ST_MA + code, pos);

    const MaRotation map(xc, yc, angle, xshift, yshift);
    // The offsets 0.5 / XSUB and 0.5 / YSUB put the first sub-pixel at the centre of its cell;
    // with XSUB = 2 the sub-pixel centres fall at a quarter and three quarters of each step.
    const MaPlacement place = ma_placement(map, xstrelm, ystrelm, 0.5 / xsub, 0.5 / ysub);
    ma_rvalue(xmaxout, ymaxout, xstrout, ystrout, xendout, yendout, 0.0f, output, status);
    const Array2<const float> in(data, xmaxdat, ymaxdat);
    const Array2<float> out(output, xmaxout, ymaxout);
    // One sub-pixel step along each input axis: the pixel steps divided by the sub-pixel counts.
    const MaPoint sx = (1.0 / xsub) * place.dx;
    const MaPoint sy = (1.0 / ysub) * place.dy;
    // Each sub-pixel carries an equal fraction of the value, so with 2 by 2 sub-pixels each adds a
    // quarter.
    const double share = 1.0 / (static_cast<double>(xsub) * ysub);
    for (int j = ystrelm; j <= yendelm; ++j) {
        for (int i = xstrelm; i <= xendelm; ++i) {
            const double v = in(i, j) * share;
            const MaPoint p = place.at(i, j);
            for (int b = 0; b < ysub; ++b) {
                for (int a = 0; a < xsub; ++a) {
                    const MaPoint q = p + static_cast<double>(a) * sx + static_cast<double>(b) * sy;
                    // round(q - 0.5) + 1 is the output pixel whose span K - 1..K contains q: q.x =
                    // 2.3 gives round(1.8) + 1 = 3.
                    ma_add_in(out, xstrout, ystrout, xendout, yendout, ma_index(std::round(q.x - 0.5) + 1.0),
                              ma_index(std::round(q.y - 0.5) + 1.0), v);
                }
            }
        }
    }
}

void ma_2drotate90(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, float xc, float yc, float angle, float xshift, float yshift, float x_pixel_size,
                   float y_pixel_size, int xmaxout, int ymaxout, int xstrout, int ystrout, int xendout,
                   int yendout, float* output, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_2DROTATE90 V0.2 ";
    if (st_bad(status, pos)) return;
    if (const int code = ma_check_transform(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xmaxout, ymaxout,
                                            xstrout, ystrout, xendout, yendout))
        return st_error(status, ST_MA + code, pos);
    // The angle is in radians and is rounded to the nearest number of quarter turns, so 1.6 gives
    // 1 and -1.5708 gives -1.
    const double turns = std::round(static_cast<double>(angle) / 1.5707963);
    // The double fmod brings negative counts into 0..3: -1 becomes fmod(-1, 4) + 4 = 3. An
    // infinite or NaN angle gives no turn.
    const int n = std::isfinite(turns) ? static_cast<int>(std::fmod(std::fmod(turns, 4.0) + 4.0, 4.0)) : 0;
    const double ratio = ma_pixel_ratio(x_pixel_size, y_pixel_size);
    // Only an odd number of turns depends on the pixel shape.
    if (n % 2 == 1 && std::fabs(1.0 / ratio - 1.0) >= 1.0e-4) {
        ma_sub2drot90(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, xc, yc, n, xshift, yshift,
                      x_pixel_size, y_pixel_size, xmaxout, ymaxout, xstrout, ystrout, xendout, yendout, output,
                      status);
        return;
    }
    // turn_square expects the output region already cleared.
    ma_rvalue(xmaxout, ymaxout, xstrout, ystrout, xendout, yendout, 0.0f, output, status);
    turn_square(data, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xc, yc, n, xshift, yshift, xmaxout,
                ymaxout, xstrout, ystrout, xendout, yendout, output);
}

void ma_sub2drot90(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, float xc, float yc, int nquarter, float xshift, float yshift, float x_pixel_size,
                   float y_pixel_size, int xmaxout, int ymaxout, int xstrout, int ystrout, int xendout,
                   int yendout, float* output, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_SUB2DROT90 V0.1 ";
    if (st_bad(status, pos)) return;
    int code = ma_check_transform(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xmaxout, ymaxout, xstrout,
                                  ystrout, xendout, yendout);
    // Only one, two or three quarter turns are accepted; anything else is error 17.
    if (code == 0 && (nquarter < 1 || nquarter > 3)) code = 17;
    if (code != 0) return st_error(status, ST_MA + code, pos);

    ma_rvalue(xmaxout, ymaxout, xstrout, ystrout, xendout, yendout, 0.0f, output, status);
    // A half turn keeps the pixel shape, so it uses the square-pixel path.
    if (nquarter == 2) {
        turn_square(data, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xc, yc, 2, xshift, yshift, xmaxout,
                    ymaxout, xstrout, ystrout, xendout, yendout, output);
        return;
    }
    const double rx = 1.0 / ma_pixel_ratio(x_pixel_size, y_pixel_size); // X size / Y size
    // +1 for one turn and -1 for three, matching cases 1 and 3 of quarter_turn.
    const double sign = nquarter == 1 ? 1.0 : -1.0;
    const Array2<const float> in(data, xmaxdat, ymaxdat);
    const Array2<float> out(output, xmaxout, ymaxout);
    for (int j = ystrelm; j <= yendelm; ++j) {
        // The turned centre's X depends only on the row j and its Y only on the column i; offsets
        // are divided or multiplied by rx to convert between the two pixel sizes.
        const double xt = xc - sign * (j - 0.5 - yc) / rx + xshift;
        for (int i = xstrelm; i <= xendelm; ++i) {
            const double yt = yc + sign * (i - 0.5 - xc) * rx + yshift;
            const double v = in(i, j);
            // The turned pixel spans 1 / rx along X and rx along Y.
            ma_spread(yt - rx / 2.0, rx, ystrout, yendout, [&](int y, double row) {
                ma_spread(xt - 0.5 / rx, 1.0 / rx, xstrout, xendout,
                          [&](int x, double column) { out(x, y) += static_cast<float>(v * column * row); });
            });
        }
    }
}
