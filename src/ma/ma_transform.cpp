// Rotation and translation of image regions, the choice of method:
// ma_2dtransform (exact whole and quarter turns, triangle re-binning for
// every other angle), ma_2dtranslate, the transform of one point
// (ma_transform) and the rotation and shift between two point pairs
// (ma_cal_2dtransformation).
#include "ma/ma_array.hpp"
#include "ma/ma_image_internal.hpp"
#include "ma/ma_internal.hpp"
#include "ma/ma_transform.hpp"

#include "io/io_status.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// No corner of the region may move by more than this (in pixels) between
// the angle asked for and the right-angle multiple taken in its place.
constexpr double QUARTER_TURN_SLACK = 1.0e-4;

// The largest distance, in output pixels, of a corner of the region from
// the centre of rotation (at least 1).
double reach(int xstrelm, int ystrelm, int xendelm, int yendelm, double xc, double yc, double ratio)
{
    // Starting at 1.0 keeps the result at least one pixel, so a region crowded round the centre
    // still asks for a real tolerance.
    double most = 1.0;
    // The corners are pixel edges, xstrelm - 1 and xendelm, with y scaled by the ratio. Example:
    // region 1..10 by 1..10, centre (5, 5), ratio 1: every corner lies sqrt(50) = 7.07 from the
    // centre, and 7.07 is returned.
    for (const double x : {xstrelm - 1.0, static_cast<double>(xendelm)})
        for (const double y : {ystrelm - 1.0, static_cast<double>(yendelm)})
            most = std::max(most, std::hypot(x - xc, (y - yc) * ratio));
    return most * std::max(1.0, 1.0 / ratio);
}

} // namespace

// Checks both regions, reduces ANGLE to 0 .. 2 pi and sends the work to ma_2dtranslate,
// ma_2drotate90 or ma_2drotate; the output is written only by the routine chosen.
void ma_2dtransform(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                    int yendelm, float xc, float yc, float angle, float xshift, float yshift, float x_pixel_size,
                    float y_pixel_size, int xmaxout, int ymaxout, int xstrout, int ystrout, int xendout,
                    int yendout, float* output, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_2DTRANSFORM V0.3 ";
    if (st_bad(status, pos)) return;
    if (const int code = ma_check_transform(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xmaxout, ymaxout,
                                            xstrout, ystrout, xendout, yendout))
        return st_error(status, ST_MA + code, pos);

    constexpr double two_pi = 2.0 * std::numbers::pi;
    constexpr double right_angle = std::numbers::pi / 2.0;
    // std::fmod keeps the sign of its argument, so a negative angle needs a full turn added.
    // Example: -pi/2 gives -1.5708, then 4.7124.
    double r = std::fmod(static_cast<double>(angle), two_pi);
    if (r < 0.0) r += two_pi;
    // An infinite angle makes fmod return NaN; it falls back to no rotation.
    if (!std::isfinite(r)) r = 0.0; // an angle that is not a number turns nothing
    // Nearest multiple of a right angle. An r just under 2 pi rounds to 4 turns, which the % 4
    // below makes a whole turn.
    const double turns = std::round(r / right_angle);
    const double off = std::fabs(r - turns * right_angle);
    const double ratio = ma_pixel_ratio(x_pixel_size, y_pixel_size);

    // OFF in radians times the largest corner distance is about how far the farthest corner would
    // move. Example: reach 7.07, off 1e-5 gives 7.1e-5, within 1e-4, so the exact path is taken.
    if (off * reach(xstrelm, ystrelm, xendelm, yendelm, xc, yc, ratio) <= QUARTER_TURN_SLACK) {
        const int quarter = static_cast<int>(turns) % 4;
        if (quarter == 0) {
            ma_2dtranslate(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, xshift, yshift, x_pixel_size,
                           y_pixel_size, xmaxout, ymaxout, xstrout, ystrout, xendout, yendout, output, status);
        } else {
            // The angle handed on is an exact quarter multiple; ma_2drotate90 rounds it back to
            // whole turns.
            ma_2drotate90(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, xc, yc,
                          static_cast<float>(quarter) * 1.5707963f, xshift, yshift, x_pixel_size, y_pixel_size,
                          xmaxout, ymaxout, xstrout, ystrout, xendout, yendout, output, status);
        }
        return;
    }
    // The reduced angle r is passed rather than ANGLE itself.
    ma_2drotate(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, xc, yc, static_cast<float>(r), xshift,
                yshift, x_pixel_size, y_pixel_size, xmaxout, ymaxout, xstrout, ystrout, xendout, yendout, output,
                status);
}

void ma_2dtranslate(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                    int yendelm, float xshift, float yshift, float x_pixel_size, float y_pixel_size, int xmaxout,
                    int ymaxout, int xstrout, int ystrout, int xendout, int yendout, float* output,
                    std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_2DTRANSLATE V0.1 ";
    if (st_bad(status, pos)) return;
    if (const int code = ma_check_transform(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xmaxout, ymaxout,
                                            xstrout, ystrout, xendout, yendout))
        return st_error(status, ST_MA + code, pos);
    (void)x_pixel_size;
    (void)y_pixel_size;
    const Array2<const float> in(data, xmaxdat, ymaxdat);
    const Array2<float> out(output, xmaxout, ymaxout);

    if (ma_whole(xshift) && ma_whole(yshift)) {
        // Held far enough out that no index computed from it overflows.
        const auto whole = [](float v) { return static_cast<std::int64_t>(std::clamp(std::round(static_cast<double>(v)), -4.0e9, 4.0e9)); };
        const std::int64_t ix = whole(xshift);
        const std::int64_t iy = whole(yshift);
        for (int y = ystrout; y <= yendout; ++y) {
            const std::int64_t sy = y - iy;
            for (int x = xstrout; x <= xendout; ++x) {
                const std::int64_t sx = x - ix;
                // Every output pixel is assigned here, copied or 0.0, so this path needs no
                // clearing beforehand.
                const bool inside = sx >= xstrelm && sx <= xendelm && sy >= ystrelm && sy <= yendelm;
                out(x, y) = inside ? in(static_cast<int>(sx), static_cast<int>(sy)) : 0.0f;
            }
        }
        return;
    }

    // The fractional path only adds, so the output region must start at zero.
    ma_rvalue(xmaxout, ymaxout, xstrout, ystrout, xendout, yendout, 0.0f, output, status);
    // The floor keeps the fractions in 0 .. 1 even for negative shifts. Example: 2.3 gives 2 and
    // 0.3; -1.25 gives -2 and 0.75.
    const double flx = std::floor(static_cast<double>(xshift));
    const double fly = std::floor(static_cast<double>(yshift));
    const double fx = xshift - flx;
    const double fy = yshift - fly;
    // A NaN or infinite shift leaves a non-finite fraction; the region stays zero.
    if (!std::isfinite(fx) || !std::isfinite(fy)) return; // a shift that is not a number lands nowhere
    // Only input pixels with a share inside the output region.
    const double ilo = std::max<double>(xstrelm, xstrout - flx - 1.0);
    const double ihi = std::min<double>(xendelm, xendout - flx);
    const double jlo = std::max<double>(ystrelm, ystrout - fly - 1.0);
    const double jhi = std::min<double>(yendelm, yendout - fly);
    // No overlap: the output region stays all zero.
    if (!(ilo <= ihi && jlo <= jhi)) return;
    // The shifts are now within the sizes of the arrays.
    const int ix = static_cast<int>(flx);
    const int iy = static_cast<int>(fly);
    // The four overlap areas of a unit pixel moved by (fx, fy); they sum to 1, so each value is
    // shared whole. Example: fx 0.3, fy 0 gives 0.7 and 0.3 to the two columns, 0 to the row
    // above.
    const double w00 = (1.0 - fx) * (1.0 - fy), w10 = fx * (1.0 - fy), w01 = (1.0 - fx) * fy, w11 = fx * fy;
    for (int j = static_cast<int>(jlo); j <= static_cast<int>(jhi); ++j) {
        for (int i = static_cast<int>(ilo); i <= static_cast<int>(ihi); ++i) {
            const double v = in(i, j);
            const int x = i + ix;
            const int y = j + iy;
            // The output region goes with each call so a share landing outside it is dropped.
            ma_add_in(out, xstrout, ystrout, xendout, yendout, x, y, v * w00);
            ma_add_in(out, xstrout, ystrout, xendout, yendout, x + 1, y, v * w10);
            ma_add_in(out, xstrout, ystrout, xendout, yendout, x, y + 1, v * w01);
            ma_add_in(out, xstrout, ystrout, xendout, yendout, x + 1, y + 1, v * w11);
        }
    }
}

void ma_transform(float xc, float yc, float angle, float xshift, float yshift, float x, float y, float& xout,
                  float& yout, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_TRANSFORM V0.1 ";
    if (st_bad(status, pos)) return;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The transform T with square pixels; no pixel sizes take part.
    xout = xc + c * (x - xc) - s * (y - yc) + xshift;
    yout = yc + s * (x - xc) + c * (y - yc) + yshift;
}

void ma_cal_2dtransformation(float xin1, float yin1, float xin2, float yin2, float xout1, float yout1,
                             float xout2, float yout2, float& xc, float& yc, float& angle, float& xshift,
                             float& yshift, float& length_difference, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_CAL_2DTRANSFORMATION V0.2 ";
    if (st_bad(status, pos)) return;
    // The rotation centre is the midpoint of the input pair.
    xc = (xin1 + xin2) / 2.0f;
    yc = (yin1 + yin2) / 2.0f;
    // The difference of two atan2 results lies within -2 pi .. 2 pi; one under -pi gets a full
    // turn added. Example: input direction 3.0, output -3.0 gives -6.0, then 0.283.
    angle = std::atan2(yout2 - yout1, xout2 - xout1) - std::atan2(yin2 - yin1, xin2 - xin1);
    if (angle < -3.1415925f)
        angle += 6.283185f;
    else if (angle > 6.283185f)
        angle -= 6.283185f;
    // Rotating about the input midpoint leaves it fixed, so the shift alone carries it onto the
    // output midpoint.
    xshift = (xout1 + xout2) / 2.0f - xc;
    yshift = (yout1 + yout2) / 2.0f - yc;
    const float in_length = std::hypot(xin2 - xin1, yin2 - yin1);
    const float out_length = std::hypot(xout2 - xout1, yout2 - yout1);
    // Zero when the pairs are equally far apart; otherwise each point misses by about this much.
    length_difference = std::fabs(in_length - out_length) / 2.0f;
}
