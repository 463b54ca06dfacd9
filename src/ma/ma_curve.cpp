// Helpers of axis and curve drawing: the decade multiplier of axis numbers
// (ma_dmultiplier), slopes (ma_grad, ma_differ) and the cubic through two
// points with given slopes (ma_cubspline, ma_cubic).
#include "ma/ma_display.hpp"

#include "io/io_constants.hpp"
#include "io/io_status.hpp"

#include <cmath>
#include <limits>

// Scales by ten until 1 <= |VALUE| / M < 10: 0.042 goes to 0.42, then 4.2, giving M = 0.01; 250
// gives M = 100.
double ma_dmultiplier(double value)
{
    double v = std::fabs(value);
    // 0 would never reach 1 and infinity never fall below 10.
    if (!std::isfinite(v) || v == 0.0) return 1.0;
    double m = 1.0;
    while (v < 1.0) {
        v *= 10.0;
        m /= 10.0;
    }
    while (v >= 10.0) {
        v /= 10.0;
        m *= 10.0;
    }
    return m;
}

float ma_grad(float x1, float y1, float x2, float y2)
{
    const float dx = x2 - x1;
    // Differences in X no larger than 1e-30 count as a vertical line, giving the large slope with
    // the sign of the rise.
    if (std::fabs(dx) > 1.0e-30f) return (y2 - y1) / dx;
    if (y2 > y1) return QTO_NO_LIMIT;
    if (y2 < y1) return -QTO_NO_LIMIT;
    return std::numeric_limits<float>::quiet_NaN();
}

float ma_differ(float x1, float y1, float x2, float y2, float x3, float y3)
{
    const float d1 = std::hypot(x2 - x1, y2 - y1);
    const float d2 = std::hypot(x3 - x2, y3 - y2);
    if (d1 > 1.0e-30f && d2 > 1.0e-30f) {
        // K scales the chord from point 2 toward point 3 to the length of the chord from point 1,
        // so the slope is taken between points at equal distance on both sides: (0,0), (1,1),
        // (3,1) give K 0.707, the point (2.414, 1) and slope 0.414.
        const float k = d1 / d2;
        return ma_grad(x1, y1, x2 + (x3 - x2) * k, y2 + (y3 - y2) * k);
    }
    if (d2 > 1.0e-30f) return ma_grad(x2, y2, x3, y3);
    if (d1 > 1.0e-30f) return ma_grad(x1, y1, x2, y2);
    return std::numeric_limits<float>::quiet_NaN();
}

void ma_cubspline(float x1, float y1, float dy1, float x2, float y2, float dy2, bool& cubic_ok, float& a,
                  float& b, float& c, float& d, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_CUBSPLINE V0.1 ";
    if (st_bad(status, pos)) return;
    // The error returns before CUBIC_OK is set, so CUBIC_OK keeps its entry value then.
    if (std::fabs(x1 - x2) < 1.0e-30f) return st_error(status, ST_MA + 13, pos);
    cubic_ok = true;
    // Elimination on the two values and the two slopes.
    const double X1 = x1, X2 = x2;
    const double dx = X1 - X2;
    // E works out to -(X1 - X2)^2, which is non-zero once the X values differ.
    const double e = X1 * X1 - X2 * X2 - 2.0 * X1 * dx;
    const double f = static_cast<float>(3.0 * (X1 * X1 - X2 * X2));
    const double g = static_cast<float>(2.0 * dx);
    const double p = f - (X1 * X1 * X1 - X2 * X2 * X2 - 3.0 * X1 * X1 * dx) * g / e;
    if (!(std::fabs(p) >= 1.0e-30)) {
        cubic_ok = false;
        return;
    }
    const double ca = ((static_cast<double>(dy1) - dy2) - (static_cast<double>(y1) - y2 - dx * dy1) * g / e) / p;
    if (std::fabs(g) <= 1.0e-30) {
        cubic_ok = false;
        return;
    }
    const double cb = ((static_cast<double>(dy1) - dy2) - f * ca) / g;
    // C and D follow from the slope and the value at X1.
    const double cc = dy1 - 3.0 * X1 * X1 * ca - 2.0 * cb * X1;
    const double cd = y1 - X1 * X1 * X1 * ca - X1 * X1 * cb - cc * X1;
    a = static_cast<float>(ca);
    b = static_cast<float>(cb);
    c = static_cast<float>(cc);
    d = static_cast<float>(cd);
}

float ma_cubic(float a, float b, float c, float d, float x)
{
    // Terms with a zero coefficient are skipped so that, with A = 0, an X whose cube overflows to
    // infinity does not turn the result into NaN (0 times infinity).
    float y = c * x + d;
    if (b != 0.0f) y += b * x * x;
    if (a != 0.0f) y += a * x * x * x;
    return y;
}
