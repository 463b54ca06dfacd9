// Plane geometry: ma_dc2pixc and ma_pc2dc (data and pixel coordinates),
// ma_slope, ma_intersect, ma_perintersect, ma_pointvector, ma_linecircle
// (lines), ma_cal_angvectors, ma_cal_circentre and ma_clockwise (angles,
// circles and turns). No state.
#include "ma/ma_geometry.hpp"
#include "ma/ma_internal.hpp"

#include "io/dialogue/io_message.hpp"
#include "io/io_constants.hpp"
#include "io/io_status.hpp"

#include <cmath>

namespace {

// Used by ma_cal_circentre to pick an angle of at least a right angle; TWO_PI is used by
// ma_clockwise to bring atan2 directions into 0 .. 2 pi.
constexpr float HALF_PI = 1.5707963f;
constexpr float TWO_PI = 6.283185f;

// ma_slope marks a vertical line with a slope of plus or minus QTO_NO_LIMIT, so reaching either
// limit means vertical, whichever way the line runs.
bool vertical(float slope) { return slope >= QTO_NO_LIMIT || slope <= -QTO_NO_LIMIT; }

} // namespace

// ---- Coordinates -------------------------------------------------------------

void ma_dc2pixc(int maxdat, int numdat, const float* axis, float data_coord, float& pixel_coord,
                std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_DC2PIXC V0.3 ";
    if (st_bad(status, pos)) return;
    (void)maxdat;
    if (numdat < 1) {
        pixel_coord = 0.0f; // no defined pixel to convert against
        return;
    }
    const int n = numdat;
    auto a = [axis](int i) { return axis[i - 1]; };
    float lower, upper;
    // The outer edges lie half a neighbour spacing beyond the end centres. Axis 10, 12, 14 gives
    // lower 9 and upper 15; a single pixel is taken as one unit wide.
    if (n > 1) {
        lower = a(1) - (a(2) - a(1)) / 2.0f;
        upper = a(n) + (a(n) - a(n - 1)) / 2.0f;
    } else {
        lower = a(1) - 0.5f;
        upper = a(1) + 0.5f;
    }
    const float c = data_coord;
    if (c <= lower) {
        pixel_coord = 0.0f;
    } else if (c >= upper) {
        pixel_coord = static_cast<float>(n);
    } else if (c <= a(1)) {
        pixel_coord = 0.5f * (c - lower) / (a(1) - lower);
    } else if (c >= a(n)) {
        pixel_coord = (static_cast<float>(n) - 0.5f) + 0.5f * (c - a(n)) / (upper - a(n));
    } else {
        // Here a(1) < c < a(n), so the loop stops at the first centre j, 2 .. n, with a(j) >= c.
        // Axis 10, 12, 14 and c = 13 give j = 3 and 1.5 + (13 - 12) / 2 = 2.0.
        int j = 1;
        while (c > a(j) && j < n) ++j;
        pixel_coord = (static_cast<float>(j) - 1.5f) + (c - a(j - 1)) / (a(j) - a(j - 1));
    }
}

void ma_pc2dc(int maxdat, int numdat, const float* axis, float pixel_coord, float& data_coord,
              std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_PC2DC V0.1 ";
    if (st_bad(status, pos)) return;
    (void)maxdat;
    // No axis to convert against: DATA_COORD is left unwritten.
    if (numdat < 1) return;
    const int n = numdat;
    // k = INT(p + 0.5) + 1, decided before any conversion so that far-off
    // values never overflow the integer.
    const double shifted = static_cast<double>(pixel_coord) + 0.5;
    // Shifted below 1 means a pixel coordinate below 0.5, the centre of pixel 1.
    if (shifted < 1.0) {
        data_coord = axis[0];
        return;
    }
    // Written as a negated test so that a NaN pixel coordinate also takes the last centre instead
    // of reaching the integer conversion.
    if (!(shifted < static_cast<double>(n))) {
        data_coord = axis[n - 1];
        return;
    }
    // k runs from 2 to NUMDAT. F is the fraction of the way from centre k - 1 (at k - 1.5) to
    // centre k. Pixel coordinate 1.0 gives k = 2 and f = 0.5, the mean of A(1) and A(2).
    const int k = static_cast<int>(shifted) + 1;
    const float f = pixel_coord - static_cast<float>(k) + 1.5f;
    data_coord = (1.0f - f) * axis[k - 2] + f * axis[k - 1];
}

// ---- Lines -------------------------------------------------------------------

void ma_slope(float x1, float y1, float x2, float y2, bool& line_ok, float& slope, float& intercept,
              std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine  MA_SLOPE V0.2 ";
    if (st_bad(status, pos)) return;
    line_ok = true;
    if (x1 != x2) {
        slope = (y2 - y1) / (x2 - x1);
        intercept = y1 - slope * x1;
    } else if (y1 != y2) {
        slope = y2 > y1 ? QTO_NO_LIMIT : -QTO_NO_LIMIT;
        intercept = x1;
    } else {
        line_ok = false;
        slope = QTO_NO_LIMIT;
        intercept = QTO_NO_LIMIT;
    }
}

void ma_intersect(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                  int& intersect_code, float& xi, float& yi, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine  MA_INTERSECT V0.1 ";
    if (st_bad(status, pos)) return;
    bool ok1 = false, ok2 = false;
    float s1 = 0.0f, c1 = 0.0f, s2 = 0.0f, c2 = 0.0f;
    ma_slope(x1, y1, x2, y2, ok1, s1, c1, status);
    ma_slope(x3, y3, x4, y4, ok2, s2, c2, status);
    if (status != STATUS_GOOD) return;
    // Either line undefined: XI and YI stay unwritten.
    if (!ok1 || !ok2) {
        intersect_code = -1;
        return;
    }
    const bool v1 = vertical(s1), v2 = vertical(s2);
    // Two vertical lines are one line when their X positions agree to within 1e-4, otherwise
    // parallel.
    if (v1 && v2) {
        intersect_code = std::fabs(x1 - x3) <= 0.0001f ? 1 : 2;
    } else if (v1) {
        xi = x1;
        yi = s2 * xi + c2;
        intersect_code = 0;
    } else if (v2) {
        xi = x3;
        yi = s1 * xi + c1;
        intersect_code = 0;
    } else if (std::fabs(s1 - s2) <= 0.0001f) {
        intersect_code = std::fabs(c1 - c2) > 0.0001f ? 2 : 1;
    } else {
        // Example: y = x and y = -x + 2 give xi = (2 - 0) / (1 + 1) = 1 and yi = 1.
        xi = (c2 - c1) / (s1 - s2);
        yi = s1 * xi + c1;
        intersect_code = 0;
    }
}

void ma_perintersect(float x1, float y1, float x2, float y2, float xp, float yp, float& xi, float& yi,
                     std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine  MA_PERINTERSECT V0.1 ";
    if (st_bad(status, pos)) return;
    int code = 0;
    float x = 0.0f, y = 0.0f;
    // The second line runs through P along the first line's direction turned a quarter turn. Line
    // (0,0)-(2,0) with P = (1,3) gives the vertical line x = 1 and the foot (1,0).
    ma_intersect(x1, y1, x2, y2, xp, yp, xp - (y2 - y1), yp + (x2 - x1), code, x, y, status);
    if (status != STATUS_GOOD) return;
    // A perpendicular always meets its line, so a non-zero code can only come from equal points 1
    // and 2 (code -1). XI and YI are then left unwritten.
    if (code != 0) {
        io_write("PANIC: This should not be possible", status);
        return;
    }
    xi = x;
    yi = y;
}

void ma_pointvector(float x1, float y1, float x2, float y2, float xp, float yp, int& side, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine  MA_POINTVECTOR V0.1 ";
    if (st_bad(status, pos)) return;
    bool ok = false;
    float slope = 0.0f, intercept = 0.0f;
    ma_slope(x1, y1, x2, y2, ok, slope, intercept, status);
    if (status != STATUS_GOOD) return;
    if (!ok) {
        side = -999;
        return;
    }
    // This catches the vertical-line marker from ma_slope. For a line running upwards, a point
    // with smaller X lies to its left (-1).
    if (std::fabs(slope) >= 1.6e38f) {
        if (xp == x1)
            side = 0;
        else if (slope > 0.0f)
            side = xp < x1 ? -1 : 1;
        else
            side = xp > x1 ? -1 : 1;
        return;
    }
    const float y = slope * xp + intercept;
    // The point is taken as on the line when its Y is within 1e-6 of the line at XP.
    if (std::fabs(yp - y) < 1e-6f) {
        side = 0;
        return;
    }
    // Above a line that runs towards +X is its left side. Example: (0,0) to (1,0) with P = (0,1)
    // gives -1. A line running towards -X swaps the sides.
    const int above = yp > y ? -1 : 1;
    side = x1 < x2 ? above : -above;
}

void ma_linecircle(float slope, float intercept, float radius, int& num_points, float& x1, float& y1, float& x2,
                   float& y2, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine  MA_LINECIRCLE V0.1 ";
    if (st_bad(status, pos)) return;
    // Putting y = mx + c into x² + y² = r² gives (m² + 1)x² + 2mcx + c² - r² = 0. Because a > 0,
    // the minus root is the smaller. Slope 0, intercept 0 and radius 2 give x1 = -2 and x2 = 2.
    const float a = slope * slope + 1.0f;
    const float b = 2.0f * slope * intercept;
    const float c = intercept * intercept - radius * radius;
    const float d = b * b - 4.0f * a * c;
    if (d > 0.0f) {
        const float root = std::sqrt(d);
        num_points = 2;
        x1 = (-b - root) / (2.0f * a);
        x2 = (-b + root) / (2.0f * a);
        y1 = slope * x1 + intercept;
        y2 = slope * x2 + intercept;
    } else if (d == 0.0f) {
        num_points = 1;
        x1 = -b / (2.0f * a);
        y1 = slope * x1 + intercept;
    } else {
        num_points = 0;
    }
}

// ---- Angles and circles --------------------------------------------------------

void ma_cal_angvectors(float xv1, float yv1, float xv2, float yv2, int& angle_code, float& angle,
                       std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_CAL_ANGVECTORS V0.2 ";
    if (st_bad(status, pos)) return;
    // The squares are formed in double so that components near the float limits neither overflow
    // nor vanish before the 1e-36 test.
    const float len1 = static_cast<float>(std::sqrt(static_cast<double>(xv1) * xv1 + static_cast<double>(yv1) * yv1));
    const float len2 = static_cast<float>(std::sqrt(static_cast<double>(xv2) * xv2 + static_cast<double>(yv2) * yv2));
    if (len1 < 1e-36f) {
        angle_code = 1;
        return;
    }
    if (len2 < 1e-36f) {
        angle_code = 2;
        return;
    }
    float dot = (xv1 / len1) * (xv2 / len2) + (yv1 / len1) * (yv2 / len2);
    // Rounding can carry the product of two unit vectors just beyond 1.
    if (dot > 1.0f) dot = 1.0f;
    if (dot < -1.0f) dot = -1.0f;
    angle_code = 0;
    angle = std::acos(dot);
}

void ma_cal_circentre(float x1, float y1, float x2, float y2, float x3, float y3, int& circle_code, float& xc,
                      float& yc, float& radius, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_CAL_CIRCENTRE V0.1 ";
    if (st_bad(status, pos)) return;
    int code1 = 0, code2 = 0;
    float a1 = 0.0f, a2 = 0.0f;
    // These are the angles at points 1 and 2. Between them, the two calls catch any pair of
    // coincident points.
    ma_cal_angvectors(x2 - x1, y2 - y1, x3 - x1, y3 - y1, code1, a1, status);
    ma_cal_angvectors(x1 - x2, y1 - y2, x3 - x2, y3 - y2, code2, a2, status);
    if (status != STATUS_GOOD) return;
    if (code1 != 0 || code2 != 0) {
        circle_code = 1;
        return;
    }
    const float a3 = QTO_PI - a1 - a2;
    // Points in line, whichever of them lies between the others: the sine
    // of the angle at point 1 vanishes to the precision of the points.
    const double ux = static_cast<double>(x2) - x1, uy = static_cast<double>(y2) - y1;
    const double vx = static_cast<double>(x3) - x1, vy = static_cast<double>(y3) - y1;
    const double cross = ux * vy - uy * vx;
    // The cross product is tested relative to the product of the side lengths, so the test does
    // not depend on the scale of the coordinates.
    const bool in_line = std::fabs(cross) <= 1e-7 * std::hypot(ux, uy) * std::hypot(vx, vy);
    if (in_line || std::fabs(a1 - QTO_PI) < 1e-10f || std::fabs(a2 - QTO_PI) < 1e-10f ||
        std::fabs(a3 - QTO_PI) < 1e-10f) {
        circle_code = 2;
        return;
    }
    circle_code = 0;
    float sx, sy, ex, ey, ox, oy, angle;
    // The chosen vertex becomes the opposite point: the first angle of at least a right angle, or
    // else point 3. The chord joins the other two points.
    if (a1 >= HALF_PI) {
        sx = x2, sy = y2, ex = x3, ey = y3, ox = x1, oy = y1, angle = a1;
    } else if (a2 >= HALF_PI) {
        sx = x1, sy = y1, ex = x3, ey = y3, ox = x2, oy = y2, angle = a2;
    } else {
        sx = x1, sy = y1, ex = x2, ey = y2, ox = x3, oy = y3, angle = a3;
    }
    // An acute opposite angle puts the centre on the same side of the chord as that point, an
    // obtuse one on the far side. Replacing the angle by pi - angle keeps the sine and makes the
    // tangent positive.
    const bool same_side = angle < HALF_PI;
    if (angle >= HALF_PI) angle = QTO_PI - angle;
    const float dx = ex - sx, dy = ey - sy;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float half = length / 2.0f;
    float distance = 0.0f;
    // By the inscribed angle, a half chord of 1 at 30 degrees gives radius 1 / sin = 2 and
    // distance 1 / tan ≈ 1.732. A right angle leaves the centre at the chord's midpoint.
    if (std::fabs(angle - HALF_PI) >= 1e-10f)
        distance = std::fabs(half / static_cast<float>(std::tan(static_cast<double>(angle))));
    radius = half / static_cast<float>(std::sin(static_cast<double>(angle)));
    // Side of the opposite point, seen along the chord from start to end.
    const double side = static_cast<double>(dx) * (static_cast<double>(oy) - sy) -
                        static_cast<double>(dy) * (static_cast<double>(ox) - sx);
    const bool opposite_left = side > 0.0;
    const bool centre_left = same_side ? opposite_left : !opposite_left;
    // (-dy, dx) / length is the unit normal on the left of the chord.
    const float nx = centre_left ? -dy / length : dy / length;
    const float ny = centre_left ? dx / length : -dx / length;
    xc = (sx + ex) / 2.0f + distance * nx;
    yc = (sy + ey) / 2.0f + distance * ny;
}

void ma_clockwise(float x1, float y1, float x2, float y2, float x3, float y3, int& turn_flag, int& sense,
                  std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_CLOCKWISE V0.1 ";
    if (st_bad(status, pos)) return;
    turn_flag = 0;
    auto direction = [](float dx, float dy) {
        float a = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
        if (a < 0.0f) a += TWO_PI;
        return a;
    };
    const float a = direction(x2 - x1, y2 - y1);
    const float b = direction(x3 - x2, y3 - y2);
    // D is the anticlockwise turn, 0 .. 2 pi. Example: (0,0) to (1,0) to (1,1) gives d = pi / 2
    // and sense -1. A turn within about 1e-6 of 0, or within about 1e-6 of pi, gives 0.
    float d = b - a;
    if (d < 0.0f) d += TWO_PI;
    if (d > 1e-6f && d < 3.1415915f)
        sense = -1;
    else if (d > 3.1415935f)
        sense = 1;
    else
        sense = 0;
}
