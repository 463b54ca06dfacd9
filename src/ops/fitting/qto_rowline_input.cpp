// Row-line input of the 2-D model set-up (qto_inputrowline): the values of
// a row line asked at the terminal, a starting height for each order read
// from the working copy (the data less the model so far) about the order's
// expected position, and the row line built from them taken off the
// working copy. No state is kept.
#include "ops/fitting/qto_fitting.hpp"

#include "io/io.hpp"
#include "ops/diffraction/qto_beamcentre.hpp"
#include "ops/diffraction/qto_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace {

// The pixel holding pixel coordinate C (pixel i spans i - 1 .. i), held
// far from the integer limits so that a position far off stays off.
int holding_pixel(float c)
{
    if (!(c > -1.0e6f)) return -1000000;
    if (c > 1.0e6f) return 1000000;
    return static_cast<int>(std::floor(c)) + 1;
}

} // namespace

void qto_inputrowline(float x_pixel_size, float y_pixel_size, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                      int xendelm, int yendelm, const float* xaxis, const float* yaxis, const float* /*data*/,
                      int max_order, float* work, int& low, int& hig, float& xc, float& yc, float& xce, float& yce,
                      float& ang, float& ppa, float& psh, float& rat, float& sdr, float& sda, float* heights,
                      std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_INPUTROWLINE V0.7 ";
    if (st_bad(status, pos)) return;
    int code = 0;
    if (xstrelm <= 0 || xendelm > xmaxdat)
        code = 5;
    else if (ystrelm <= 0 || yendelm > ymaxdat)
        code = 6;
    else if (xstrelm > xendelm)
        code = 5;
    else if (ystrelm > yendelm)
        code = 6;
    else if (xmaxdat < 1)
        code = 1;
    else if (ymaxdat < 1)
        code = 2;
    else if (max_order < 1) // the heights table runs -MAX_ORDER..MAX_ORDER
        code = 1;
    if (code != 0) return st_error(status, ST_QTO + code, pos);

    // The geometry: its beam centre and sample-to-detector distance.
    QtoGeometry g;
    qto_inq_geometry(g, status);
    if (status != STATUS_GOOD) return st_save(pos);
    xc = g.x_beam_centre;
    yc = g.y_beam_centre;
    const float distance = g.sample_distance;

    // The questions.
    const std::string order_error[] = {"Must be within set limit, which are program defined"};
    const std::string real_error[] = {"Enter valid real value"};
    const std::string limits_error[] = {"Must be within set limits"};
    low = -10;
    {
        const std::string help[] = {"Lowest order to be simulated"};
        io_inpi(true, -max_order, max_order, true, "LOWEST ORDER", 1, help, 1, order_error, low, status);
    }
    hig = 10;
    {
        const std::string help[] = {"Highest order to be simulated"};
        io_inpi(true, low, max_order, true, "HIGHEST ORDER", 1, help, 1, order_error, hig, status);
    }
    xce = (xaxis[xstrelm - 1] + xaxis[xendelm - 1]) / 2.0f;
    {
        const std::string help[] = {"X-coordinate of centre of lower (or right) row-line"};
        io_inpr(false, 0.0f, 0.0f, true, "ROW-LINE CENTRE X-COORDINATE", 1, help, 1, real_error, xce, status);
    }
    yce = (3.0f * yaxis[ystrelm - 1] + yaxis[yendelm - 1]) / 4.0f;
    {
        const std::string help[] = {"Y-coordinate of centre of lower (or right) row-line"};
        io_inpr(false, 0.0f, 0.0f, true, "ROW-LINE CENTRE Y-COORDINATE", 1, help, 1, real_error, yce, status);
    }
    if (status != STATUS_GOOD) return;
    const float dx = (xce - xc) * x_pixel_size;
    const float dy = (yce - yc) * y_pixel_size;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float length2 = std::sqrt(distance * distance + length * length);
    {
        const std::string help[] = {"Rotation angle of the row line from row-line \"equator\"",
                                    "The angle is to be defined in degrees (positive means anticlockwise)"};
        float degrees = 3.0f;
        io_inpr(true, -90.0f, 90.0f, true, "ROW LINE ROTATION", 2, help, 1, limits_error, degrees, status);
        ang = degrees * QTO_PI / 180.0f;
    }
    {
        const std::string help[] = {"Spacing between Bragg peaks"};
        float pixels = 18.0f;
        io_inpr(true, 0.0f, QTO_NO_LIMIT, true, "PEAK TO PEAK DISTANCE", 1, help, 1, limits_error, pixels, status);
        ppa = pixels * x_pixel_size / length2;
    }
    {
        const std::string help[] = {"Distance from row line centre to zero order peak centre"};
        float pixels = 9.0f;
        io_inpr(true, 0.0f, QTO_NO_LIMIT, true, "ZERO ORDER PEAK DISTANCE", 1, help, 1, limits_error, pixels, status);
        psh = pixels * x_pixel_size / length2;
    }
    {
        const std::string help[] = {"Ratio of reflected row-line peak intensities to those of the",
                                    "primary row-line peaks"};
        rat = 1.0f;
        io_inpr(true, 0.0f, QTO_NO_LIMIT, true, "LEFT RIGHT INTENSITY RATIO", 2, help, 1, limits_error, rat, status);
    }
    {
        const std::string help[] = {"Standard deviation of peaks in the radial direction"};
        sdr = 2.5f;
        io_inpr(true, 0.0f, QTO_NO_LIMIT, true, "RADIAL STANDARD DEVIATION", 1, help, 1, limits_error, sdr, status);
    }
    {
        const std::string help[] = {"Standard deviation of peaks in the angular direction", "(in degrees)"};
        float degrees = 0.1f;
        io_inpr(true, 0.0f, QTO_NO_LIMIT, true, "ANGULAR STANDARD DEVIATION", 2, help, 1, limits_error, degrees,
                status);
        sda = degrees * QTO_PI / 180.0f;
    }
    if (status != STATUS_GOOD) return;

    // A row-line centre on the beam centre has no radial direction.
    if (!(length > 0.0f)) return st_error(status, ST_QTO + 21, pos);
    const float ux = dx / length, uy = dy / length;
    const float theta0 = std::atan(length / distance);

    // Starting heights: the working copy at the pixel holding each order's
    // expected position, or the mean of the 3 x 3 pixels about it that lie
    // within the data when that pixel does not; asked when none does.
    Array2<const float> w(work, xmaxdat, ymaxdat);
    std::fill(heights, heights + 2 * max_order + 1, 0.0f);
    for (int k = low; k <= hig; ++k) {
        const float s = -(static_cast<float>(k) * ppa + psh);
        float x = 0.0f, y = 0.0f;
        qto_cal_projection(distance, x_pixel_size, y_pixel_size, xc, yc, ux, uy, std::cos(ang) * s,
                           theta0 + std::sin(ang) * s, x, y, status);
        if (status != STATUS_GOOD) return st_save(pos);
        const int ix = holding_pixel(x), iy = holding_pixel(y);
        const int x1 = std::max(ix - 1, 1), x2 = std::min(ix + 1, xendelm);
        const int y1 = std::max(iy - 1, 1), y2 = std::min(iy + 1, yendelm);
        float& height = heights[k + max_order];
        if (x1 > x2 || y1 > y2) {
            const std::string help[] = {"Centre of Peak order " + io_fmt_i(k, 3) + " is outside data region",
                                        " please input intensity"};
            height = 0.0f;
            io_inpr(true, 0.0f, QTO_NO_LIMIT, true, " INTENSITY ORDER " + io_fmt_i(k, 3), 2, help, 1, limits_error,
                    height, status);
            if (status != STATUS_GOOD) return;
        } else if (ix == std::clamp(ix, x1, x2) && iy == std::clamp(iy, y1, y2)) {
            height = w(ix, iy);
        } else {
            double sum = 0.0;
            for (int j = y1; j <= y2; ++j)
                for (int i = x1; i <= x2; ++i) sum += w(i, j);
            height = static_cast<float>(sum / ((x2 - x1 + 1) * (y2 - y1 + 1)));
        }
    }

    // The row line taken off the working copy.
    for (int k = low; k <= hig; ++k) heights[k + max_order] = -heights[k + max_order];
    qto_rowline(x_pixel_size, y_pixel_size, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, 1, max_order, low,
                hig, xc, yc, xce, yce, ang, ppa, psh, rat, sdr, sda, heights, xaxis, yaxis, work, status);
    for (int k = low; k <= hig; ++k) heights[k + max_order] = -heights[k + max_order];
    if (status != STATUS_GOOD) st_save(pos);
}
