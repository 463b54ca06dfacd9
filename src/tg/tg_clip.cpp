// Clipping a segment to a box in real arithmetic, shared by the drivers
// that draw into whole-pixel coordinates (the window and the internal
// raster): a segment reaching far outside is cut to the box around the
// picture before it is turned into pixels. Keeps no state.
#include "tg/tg_internal.hpp"

#include <algorithm>
#include <cmath>

bool tg_clip_segment(double& x0, double& y0, double& x1, double& y1, double xlo, double xhi, double ylo,
                     double yhi)
{
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
    const double ax = x0, ay = y0, bx = x1, by = y1;
    const double dx = bx - ax;
    const double dy = by - ay;
    // Sides 0..3 (left, right, bottom, top): P * t <= Q keeps a point inside.
    const double side[4] = {xlo, xhi, ylo, yhi};
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - xlo, xhi - ax, ay - ylo, yhi - ay};
    double t0 = 0.0;
    double t1 = 1.0;
    int cut0 = -1;
    int cut1 = -1;
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0.0) {
            if (q[k] < 0.0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0.0 && t > t0) {
            t0 = t;
            cut0 = k;
        } else if (p[k] > 0.0 && t < t1) {
            t1 = t;
            cut1 = k;
        }
        if (t0 > t1) return false;
    }
    // An end far outside may round to t = 0 or 1 and escape the cut above.
    auto outside = [&](double x, double y) { return x < xlo ? 0 : x > xhi ? 1 : y < ylo ? 2 : y > yhi ? 3 : -1; };
    if (cut0 < 0) cut0 = outside(ax, ay);
    if (cut1 < 0) cut1 = outside(bx, by);

    // Where the line meets X = S (or Y = S), measured from the end nearer
    // that line: from a far-off end the answer would be lost to rounding.
    auto y_at = [&](double s) {
        const bool from_a = std::fabs(s - ax) <= std::fabs(s - bx);
        return (from_a ? ay : by) + (s - (from_a ? ax : bx)) * (dy / dx);
    };
    auto x_at = [&](double s) {
        const bool from_a = std::fabs(s - ay) <= std::fabs(s - by);
        return (from_a ? ax : bx) + (s - (from_a ? ay : by)) * (dx / dy);
    };
    // The cut end on side CUT, exactly on that side; when rounding chose a
    // side the line meets beyond the box, the end moves to the side it
    // crosses there. No end is left outside the box.
    auto put = [&](int cut, double& x, double& y) {
        x = cut < 2 ? side[cut] : x_at(side[cut]);
        y = cut < 2 ? y_at(side[cut]) : side[cut];
        if (cut < 2 && (y < ylo || y > yhi)) {
            y = std::clamp(y, ylo, yhi);
            x = std::clamp(x_at(y), xlo, xhi);
        } else if (cut >= 2 && (x < xlo || x > xhi)) {
            x = std::clamp(x, xlo, xhi);
            y = std::clamp(y_at(x), ylo, yhi);
        }
    };
    if (cut0 >= 0) put(cut0, x0, y0);
    if (cut1 >= 0) put(cut1, x1, y1);
    return true;
}
