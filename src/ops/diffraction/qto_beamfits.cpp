// The circle, ellipse, 2-D Gaussian and 1-D symmetry fits of the beam-centre
// methods (qto_lsqcircle, qto_lsqellipse, qto_lsqgaussian,
// qto_lsq1dsymmetry) with their model functions. No state of their own: the
// coordinates reach the models through the pass-through arguments.
#include "ops/diffraction/qto_beamfits.hpp"

#include "io/io.hpp"
#include "ma/ma_fit.hpp"
#include "ma/ma_profiles.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float MISSING = -1.7e38f;

} // namespace

// ---- Circle -------------------------------------------------------------------

void qto_funcircle(bool, int, int, const float*, const MaskByte*, int xstrelm, int, int xendelm, int, void* user1,
                   void* user2, void*, void*, int, float* params, int, int, bool, int& stop, float* model,
                   std::int32_t&)
{
    // The engine runs this over the region 1..N by 1..1, so xstrelm..xendelm index the coordinate
    // arrays 1-based. Each model value is the signed radial residual: the distance from the trial
    // centre minus the trial radius. For example, centre (0,0), radius 5 and point (3,4) give 5 -
    // 5 = 0.
    const float* x = static_cast<const float*>(user1);
    const float* y = static_cast<const float*>(user2);
    const double xc = params[0], yc = params[1], r = params[2];
    for (int i = xstrelm; i <= xendelm; ++i) {
        const double dx = x[i - 1] - xc, dy = y[i - 1] - yc;
        model[i - 1] = static_cast<float>(std::sqrt(dx * dx + dy * dy) - r);
    }
    stop = 0;
}

void qto_lsqcircle(int dimension, int n, const float* x_coordinates, const float* y_coordinates, float& x_centre,
                   float& y_centre, float& radius, float& rms_residual, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_LSQCIRCLE V0.4 ";
    if (st_bad(status, pos)) return;
    if (dimension < 1) return st_error(status, ST_QTO + 1, pos);
    // Three parameters need at least three points. The cap keeps N within
    // QTO_MAX_CIRCLE_COORDINATES, and N must also fit within DIMENSION.
    if (n < 3 || n > dimension || n > QTO_MAX_CIRCLE_COORDINATES) return st_error(status, ST_QTO + 5, pos);

    // Start: the mean of the coordinates and the mean distance from it.
    double sx = 0.0, sy = 0.0;
    for (int i = 0; i < n; ++i) {
        sx += x_coordinates[i];
        sy += y_coordinates[i];
    }
    const double mx = sx / n, my = sy / n;
    double sr = 0.0;
    for (int i = 0; i < n; ++i) sr += std::hypot(x_coordinates[i] - mx, y_coordinates[i] - my);
    // For example, points (1,0), (0,1), (-1,0) and (0,-1) have mean (0,0) and mean distance 1, so
    // the search starts at centre (0,0) with radius 1.
    float params[3] = {static_cast<float>(mx), static_cast<float>(my), static_cast<float>(sr / n)};
    // Every parameter's step is a hundredth of the start radius, so the steps follow whatever unit
    // the coordinates are in. If all points coincide, the start radius and so every step is 0.
    const float scale = params[2] / 100.0f;
    const float scales[3] = {scale, scale, scale};
    const bool constrained[3] = {false, false, false};
    std::vector<float> model(static_cast<std::size_t>(n));
    int info = 0, calls = 0;
    float sum_of_squares = 0.0f;
    // The coordinate arrays travel in the two pass-through slots, which is where qto_funcircle
    // reads them. The const_cast only matches the engine's void* slots; the model reads the arrays
    // and never writes them. The model vector receives the N residuals.
    ma_modelfit(0, qto_funcircle, false, false, false, n, 1, nullptr, nullptr, nullptr, 1, 1, n, 1, 1, 100, 1.0e-5f,
                100.0f, 5.0e-7f, const_cast<float*>(x_coordinates), const_cast<float*>(y_coordinates), nullptr, nullptr,
                3, constrained, scales, n, 1, true, params, model.data(), info, calls, sum_of_squares, status);
    // On failure the outputs are never written, so they keep the values the caller passed in.
    if (status != STATUS_GOOD) return st_save(pos);
    // A positive info only raises a warning; the parameters reached are still returned.
    if (info > 0) io_write("WARNING: Problem fitting the circle", status);
    x_centre = params[0];
    y_centre = params[1];
    radius = params[2];
    // The sum is clamped at zero before the root is taken. For example, a sum of 0.08 over 8
    // points gives sqrt(0.01) = 0.1.
    rms_residual = static_cast<float>(std::sqrt(std::max(0.0f, sum_of_squares) / n));
}

// ---- Ellipse ------------------------------------------------------------------

void qto_funellipse(bool, int, int, const float*, const MaskByte*, int xstrelm, int, int xendelm, int, void* user1,
                    void* user2, void*, void*, int, float* params, int, int, bool, int& stop, float* model,
                    std::int32_t&)
{
    const float* x = static_cast<const float*>(user1);
    const float* y = static_cast<const float*>(user2);
    // Each point is rotated by params[4] into the ellipse's axes, and its normalised radius minus
    // 1 is scaled by a. This keeps the residual in coordinate units, and it reduces to the circle
    // residual when a equals b. For example, with a = 2, b = 1 and angle 0, point (2,0) gives u =
    // 2, v = 0 and residual 0.
    const double xc = params[0], yc = params[1], a = params[2], b = params[3];
    const double c = std::cos(static_cast<double>(params[4])), s = std::sin(static_cast<double>(params[4]));
    for (int i = xstrelm; i <= xendelm; ++i) {
        const double dx = x[i - 1] - xc, dy = y[i - 1] - yc;
        const double u = dx * c + dy * s, v = dy * c - dx * s;
        model[i - 1] = static_cast<float>((std::sqrt((u / a) * (u / a) + (v / b) * (v / b)) - 1.0) * a);
    }
    stop = 0;
}

void qto_lsqellipse(int dimension, int n, const float* x_coordinates, const float* y_coordinates, float& x_centre,
                    float& y_centre, float& radius1, float& radius2, float& angle, float& error, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_LSQELLIPSE V0.4 ";
    if (st_bad(status, pos)) return;
    if (dimension < 1) return st_error(status, ST_QTO + 1, pos);
    // Five parameters need at least five points. These checks also imply the circle fit's own
    // checks on N.
    if (n < 5 || n > dimension || n > QTO_MAX_CIRCLE_COORDINATES) return st_error(status, ST_QTO + 17, pos);

    float xc = 0.0f, yc = 0.0f, r = 0.0f, rms = 0.0f;
    // The circle fit gives the start centre and radius. Its failure status is kept, and nothing is
    // written out.
    qto_lsqcircle(dimension, n, x_coordinates, y_coordinates, xc, yc, r, rms, status);
    if (status != STATUS_GOOD) return st_save(pos);
    // The second radius starts slightly smaller than the first. With equal radii the residual does
    // not depend on the angle, so the angle would have no gradient to follow.
    float params[5] = {xc, yc, r, 0.99f * r, 0.0f};
    const float scale = r / 100.0f;
    // The lengths step by a hundredth of the circle radius and the angle by 0.05 radian.
    const float scales[5] = {scale, scale, scale, scale, 0.05f};
    const bool constrained[5] = {false, false, false, false, false};
    std::vector<float> model(static_cast<std::size_t>(n));
    int info = 0, calls = 0;
    float sum_of_squares = 0.0f;
    ma_modelfit(0, qto_funellipse, false, false, false, n, 1, nullptr, nullptr, nullptr, 1, 1, n, 1, 1, 100, 1.0e-5f,
                100.0f, 5.0e-7f, const_cast<float*>(x_coordinates), const_cast<float*>(y_coordinates), nullptr, nullptr,
                5, constrained, scales, n, 1, true, params, model.data(), info, calls, sum_of_squares, status);
    if (status != STATUS_GOOD) return st_save(pos);
    if (info > 0) io_write("WARNING: Problem fitting the ellipse", status);

    // The error has N - 5 degrees of freedom: for example, a sum of 0.02 from 7 points gives
    // sqrt(0.01) = 0.1. The negated test sends a zero, negative or NaN sum to 0.
    if (!(sum_of_squares > 0.0f))
        error = 0.0f;
    else if (n >= 6)
        error = static_cast<float>(std::sqrt(sum_of_squares / (n - 5)));
    else
        error = MISSING;

    // The model takes the radii squared: a negative one is its magnitude.
    float a = std::fabs(params[2]), b = std::fabs(params[3]), theta = params[4];
    // Swapping the radii and turning by pi/2 describes the same ellipse, and it leaves radius1 as
    // the larger.
    if (b > a) {
        std::swap(a, b);
        theta += 1.5707963f;
    }
    // An axis at theta and at theta + pi is the same line, so the angle is folded into
    // -pi/2..pi/2. For example, 2.0 becomes 2.0 - pi, about -1.14. The loops correct rounding at
    // the ends, and a non-finite angle passes through unchanged.
    if (std::isfinite(theta)) {
        theta = std::remainder(theta, QTO_PI);
        while (theta > QTO_PI / 2.0f) theta -= QTO_PI;
        while (theta < -QTO_PI / 2.0f) theta += QTO_PI;
    }
    x_centre = params[0];
    y_centre = params[1];
    radius1 = a;
    radius2 = b;
    angle = theta;
}

// ---- 2-D Gaussian ----------------------------------------------------------------

void qto_fungaussian(bool, int, int, const float*, const MaskByte*, int xstrelm, int ystrelm, int xendelm, int yendelm,
                     void*, void*, void*, void*, int, float* params, int xmaxmod, int, bool, int& stop, float* model,
                     std::int32_t& status)
{
    const float xc = params[0], yc = params[1], height = params[2];
    // The widths are floored at 0.001 so that u and v below stay finite, even when the search
    // drives a width to zero or below.
    const float w1 = std::max(params[3], 0.001f), w2 = std::max(params[4], 0.001f);
    const float c = std::cos(params[5]), s = std::sin(params[5]);
    const float background = params[6];
    for (int y = ystrelm; y <= yendelm; ++y) {
        // Pixel y spans y-1..y, so its centre lies at y - 0.5 in the same coordinates as the
        // fitted centre.
        const float dy = (static_cast<float>(y) - 0.5f) - yc;
        // The model array is sized to the region rather than to the data, with rows xmaxmod apart
        // starting at the region's first row.
        float* row = model + static_cast<std::ptrdiff_t>(y - ystrelm) * xmaxmod;
        for (int x = xstrelm; x <= xendelm; ++x) {
            const float dx = (static_cast<float>(x) - 0.5f) - xc;
            const float u = std::fabs(dx * c + dy * s) / w1, v = std::fabs(dy * c - dx * s) / w2;
            float value = background;
            // The peak is the product of two 1-D profiles along the rotated axes. Pixels more than
            // 4.5 widths out on either axis keep only the background, which skips both ma_gaussian
            // calls.
            if (u <= 4.5f && v <= 4.5f) value += height * ma_gaussian(u, 1, status) * ma_gaussian(v, 1, status);
            row[x - xstrelm] = value;
        }
    }
    stop = 0;
}

void qto_lsqgaussian(const QtoSizes& sizes, const float* data, const QtoRegion& region, QtoGaussian2d& gaussian,
                     int& fit_info, float& mean_square, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_LSQGAUSSIAN V0.3 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = region.xstrelm, ystrelm = region.ystrelm, xendelm = region.xendelm, yendelm = region.yendelm;
    float &x_centre = gaussian.x_centre, &y_centre = gaussian.y_centre, &height = gaussian.height,
          &width1 = gaussian.width1, &width2 = gaussian.width2, &angle = gaussian.angle,
          &background = gaussian.background;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    // The region must lie inside the 1-based data array and must not be empty.
    if (xstrelm < 1 || xendelm < xstrelm || xendelm > xmaxdat) return st_error(status, ST_QTO + 5, pos);
    if (ystrelm < 1 || yendelm < ystrelm || yendelm > ymaxdat) return st_error(status, ST_QTO + 6, pos);

    // The fields of GAUSSIAN are read here as the start values and are overwritten with the fit
    // only when it succeeds.
    float params[7] = {x_centre, y_centre, height, width1, width2, angle, background};
    // The centre steps by a quarter pixel and the height by twice the root of the start height, at
    // least 1, so a height of 400 gives a step of 40. Each width steps by a twentieth of itself,
    // at least 0.1 pixel. The angle steps by 0.05 radian, and the background by three times its
    // root, at least 1.
    const float s[7] = {0.25f,
                        0.25f,
                        std::max(2.0f * std::sqrt(std::max(height, 0.0f)), 1.0f),
                        std::max(width1 / 20.0f, 0.1f),
                        std::max(width2 / 20.0f, 0.1f),
                        0.05f,
                        std::max(3.0f * std::sqrt(std::max(background, 0.0f)), 1.0f)};
    const int nx = xendelm - xstrelm + 1, ny = yendelm - ystrelm + 1;
    std::vector<float> model(static_cast<std::size_t>(nx) * ny);
    int calls = 0, total_calls = 0;
    float sum_of_squares = 0.0f;
    bool constrained[7] = {false, false, false, false, false, false, false};
    // Each run starts from the parameters the previous run reached, and the loop stops early once
    // status goes bad. In the fifth run parameters 2..6 are marked constrained, leaving only the
    // two centre coordinates unconstrained.
    for (int run = 1; run <= 5 && status == STATUS_GOOD; ++run) {
        if (run == 5)
            for (int i = 2; i < 7; ++i) constrained[i] = true;
        ma_modelfit(0, qto_fungaussian, false, false, true, xmaxdat, ymaxdat, data, nullptr, nullptr, xstrelm, ystrelm,
                    xendelm, yendelm, 1, 300, 5.0e-5f, 100.0f, 5.0e-7f, nullptr, nullptr, nullptr, nullptr, 7,
                    constrained, s, nx, ny, false, params, model.data(), fit_info, calls, sum_of_squares, status);
        // The calls value covers a single run; the total over all runs is what gets reported.
        total_calls += calls;
    }
    if (status != STATUS_GOOD) return st_save(pos);
    // fit_info and sum_of_squares come from the last run only.
    if (fit_info > 0) io_write("WARNING: Problem fitting the Gaussian", status);
    x_centre = params[0];
    y_centre = params[1];
    height = params[2];
    width1 = params[3];
    width2 = params[4];
    angle = params[5];
    background = params[6];
    // The pixel count is formed in 64 bits. For example, a sum of 500 over a 10 by 5 region gives
    // 10.
    mean_square = sum_of_squares / static_cast<float>(static_cast<std::int64_t>(nx) * ny);
    io_write("INFO: Number of function calls = " + io_fmt_i(total_calls, 6), status);
}

// ---- 1-D symmetry -----------------------------------------------------------------

namespace {

// Element X's mirror value at M = 2C - (X - 0.5), interpolated between the
// two element centres (j - 0.5, j + 0.5) that bracket it; false when either
// element lies outside 1 .. LAST or is masked.
bool mirror_value(const float* profile, const MaskByte* mask, int last, double m, double& value)
{
    // Element j has its centre at j - 0.5, and element j + 1 at j + 0.5. For example, m = 3.2
    // gives j = 3 and f = 0.7, so the value is 0.3 times element 3 plus 0.7 times element 4.
    const double jd = std::floor(m + 0.5);
    // The negated test also rejects a NaN position.
    if (!(jd >= 1.0 && jd + 1.0 <= last)) return false;
    const int j = static_cast<int>(jd);
    if (mask && (mask[j - 1] || mask[j])) return false;
    const double f = m - (jd - 0.5);
    value = (1.0 - f) * profile[j - 1] + f * profile[j];
    return true;
}

} // namespace

void qto_fun1dsymmetry(bool mask_flag, int, int, const float* data, const MaskByte* mask, int xstrelm, int, int xendelm,
                       int, void*, void*, void*, void*, int, float* params, int, int, bool, int& stop, float* model,
                       std::int32_t&)
{
    // c is the trial centre. Each element's residual is its own value minus the profile's value at
    // its mirror position.
    const double c = params[0];
    const MaskByte* m = mask_flag ? mask : nullptr;
    double sum = 0.0;
    int count = 0;
    // Every element of the region ends with a value. Those without a residual take the mean
    // absolute residual of the others, or 0 if there are none. A centre that pushes mirrors out of
    // range therefore gains no zero residuals.
    std::vector<bool> good(static_cast<std::size_t>(xendelm - xstrelm + 1), false);
    for (int x = xstrelm; x <= xendelm; ++x) {
        if (m && m[x - 1]) continue;
        double mirror = 0.0;
        // The mirror range runs from 1 to xendelm, so elements before xstrelm can still serve as
        // mirrors. For example, c = 10 and x = 3 give m = 17.5, which reads element 18 exactly.
        if (!mirror_value(data, m, xendelm, 2.0 * c - (x - 0.5), mirror)) continue;
        const double r = data[x - 1] - mirror;
        model[x - 1] = static_cast<float>(r);
        sum += std::fabs(r);
        ++count;
        good[static_cast<std::size_t>(x - xstrelm)] = true;
    }
    const float mean = count > 0 ? static_cast<float>(sum / count) : 0.0f;
    for (int x = xstrelm; x <= xendelm; ++x)
        if (!good[static_cast<std::size_t>(x - xstrelm)]) model[x - 1] = mean;
    stop = 0;
}

void qto_lsq1dsymmetry(int n, int first, int last, const float* profile, const MaskByte* mask, float& centre,
                       std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_LSQ1DSYMMETRY V0.2 ";
    if (st_bad(status, pos)) return;
    if (n < 1) return st_error(status, ST_QTO + 1, pos);
    if (first < 1 || last < first || last > n) return st_error(status, ST_QTO + 5, pos);
    // The search starts at the middle of the span first-1..last, so elements 1..100 start at 50.
    float params[1] = {static_cast<float>(first + last - 1) / 2.0f};
    // Steps of 5 elements.
    const float scales[1] = {5.0f};
    const bool constrained[1] = {false};
    std::vector<float> model(static_cast<std::size_t>(n));
    int info = 0, calls = 0;
    float sum_of_squares = 0.0f;
    // The mask is applied only when one is given.
    ma_modelfit(0, qto_fun1dsymmetry, mask != nullptr, false, false, n, 1, profile, mask, nullptr, first, 1, last, 1, 1,
                300, 1.0e-5f, 100.0f, 5.0e-7f, nullptr, nullptr, nullptr, nullptr, 1, constrained, scales, n, 1, true,
                params, model.data(), info, calls, sum_of_squares, status);
    if (status != STATUS_GOOD) return st_save(pos);
    if (info > 0) io_write("WARNING: Problem fitting the symmetry centre", status);
    centre = params[0];
}

void qto_subprojectfit(int length, int first, int last, float centre, float* positions)
{
    // The indices are clamped to 1..length. For example, centre 50 maps element 30, centred at
    // 29.5, to 70.5.
    for (int i = std::max(first, 1); i <= std::min(last, length); ++i)
        positions[i - 1] = 2.0f * centre - (static_cast<float>(i) - 0.5f);
}
