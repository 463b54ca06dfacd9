// Area-weighted re-binning of one triangle onto output pixels: ma_trirebin
// and ma_cal_trilines (the four parts into which a vertical and a
// horizontal line cut a triangle). Every part is found by cutting off the
// small triangle at the one vertex a line leaves on its own side; what
// remains is the given area minus the parts found, so the parts of a
// triangle always add up to the area the caller passed.
#include "ma/ma_rebin.hpp"
#include "ma/ma_image_internal.hpp"
#include "ma/ma_internal.hpp"

#include "io/io_status.hpp"

#include <algorithm>
#include <cmath>

namespace {

struct Pt {
    double x, y;
};

enum class Axis { x, y };

double along(const Pt& p, Axis a) { return a == Axis::x ? p.x : p.y; }
double across(const Pt& p, Axis a) { return a == Axis::x ? p.y : p.x; }

// One cut of a triangle of area TOTAL by the line (coordinate along AXIS) = C:
// LOW the part with the coordinate below C, HIGH the rest; SMALL the
// triangle cut off at the lone vertex, of area SMALL_AREA, on the low side
// when SMALL_LOW.
struct Cut {
    double low, high;
    Pt small[3];
    double small_area;
    bool small_low;
};

// False when the line leaves all three vertices on one side (a vertex on
// the line counts as not below it).
bool cut_off(const Pt v[3], Axis a, double c, double total, Cut& cut)
{
    int nlow = 0, last_low = 0, last_high = 0;
    for (int k = 0; k < 3; ++k) {
        if (along(v[k], a) < c) {
            ++nlow;
            last_low = k;
        } else {
            last_high = k;
        }
    }
    if (nlow == 0 || nlow == 3) return false;
    const int k = nlow == 1 ? last_low : last_high;
    const Pt& lone = v[k];
    double cross[2];
    for (int e = 0; e < 2; ++e) {
        const Pt& u = v[(k + 1 + e) % 3];
        const double t = (c - along(lone, a)) / (along(u, a) - along(lone, a));
        cross[e] = across(lone, a) + t * (across(u, a) - across(lone, a));
    }
    cut.small_area = std::fabs(along(lone, a) - c) * std::fabs(cross[0] - cross[1]) / 2.0;
    cut.small_low = nlow == 1;
    cut.small[0] = lone;
    for (int e = 0; e < 2; ++e) cut.small[e + 1] = a == Axis::x ? Pt{c, cross[e]} : Pt{cross[e], c};
    cut.low = cut.small_low ? cut.small_area : total - cut.small_area;
    cut.high = total - cut.low;
    return true;
}

struct Quadrants {
    double lb, rb, la, ra;
};

// The four parts at the crossing (XL, YL); false (parts 0) when a line does
// not separate the vertices.
bool quadrants(const Pt v[3], double xl, double yl, double area, Quadrants& q)
{
    q = {0.0, 0.0, 0.0, 0.0};
    Cut vert, horiz;
    if (!cut_off(v, Axis::x, xl, area, vert) || !cut_off(v, Axis::y, yl, area, horiz)) {
        ma_diagnostic("Three vertices in the same side in MA_CAL_TRILINES");
        ma_diagnostic("This should not happen !!!!!");
        return false;
    }
    // The part below y = YL of the small triangle at the vertical line's
    // lone vertex: cut where the line crosses it, else all or nothing.
    double t_below;
    Cut t;
    if (cut_off(vert.small, Axis::y, yl, vert.small_area, t))
        t_below = t.low;
    else
        t_below = vert.small[0].y < yl ? vert.small_area : 0.0;
    if (vert.small_low) {
        q.lb = t_below;
        q.la = vert.low - q.lb;
        q.rb = horiz.low - q.lb;
        q.ra = horiz.high - q.la;
    } else {
        q.rb = t_below;
        q.ra = vert.high - q.rb;
        q.lb = horiz.low - q.rb;
        q.la = horiz.high - q.ra;
    }
    return true;
}

// Parts of a triangle one pixel wide or high, cut by the line at C (two
// parts) or by the lines at C and C + 1 (three parts). A cut that does not
// separate the vertices leaves the parts that depend on it 0; they lie over
// pixels below 1, which no region holds.
void strip_parts(const Pt v[3], Axis a, double c, int nparts, double area, const char* name, double part[3])
{
    Cut first, second;
    const bool first_ok = cut_off(v, a, c, area, first);
    const bool second_ok = nparts < 3 || cut_off(v, a, c + 1.0, area, second);
    if (!first_ok || !second_ok) {
        ma_diagnostic("Three vertices in the same side in MA_CAL_TRILINE");
        ma_diagnostic("This should not happen !!!!!");
        ma_diagnostic(name);
    }
    part[0] = part[1] = part[2] = 0.0;
    if (nparts == 2) {
        if (first_ok) {
            part[0] = first.low;
            part[1] = first.high;
        }
        return;
    }
    if (first_ok) part[0] = first.low;
    if (first_ok && second_ok) part[1] = second.low - first.low;
    if (second_ok) part[2] = second.high;
}

// First and last pixel of the span from LOW to HIGH: INT(LOW) + 1 and
// INT(HIGH - 0.005) + 1, INT truncating towards zero, each without the + 1
// for a negative coordinate.
double first_pixel(double low)
{
    return low >= 0.0 ? std::trunc(low) + 1.0 : std::trunc(low);
}
double last_pixel(double high)
{
    return high >= 0.0 ? std::trunc(high - 0.005) + 1.0 : std::trunc(high);
}

} // namespace

void ma_cal_trilines(float x1, float y1, float x2, float y2, float x3, float y3, float xl, float yl, float area,
                     float& left_below, float& right_below, float& left_above, float& right_above,
                     std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_CAL_TRILINES V0.3 ";
    if (st_bad(status, pos)) return;
    const Pt v[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
    Quadrants q;
    quadrants(v, xl, yl, area, q);
    left_below = static_cast<float>(q.lb);
    right_below = static_cast<float>(q.rb);
    left_above = static_cast<float>(q.la);
    right_above = static_cast<float>(q.ra);
}

void ma_trirebin(float x1, float y1, float x2, float y2, float x3, float y3, float value, float area, int xmaxout,
                 int ymaxout, int xstrout, int ystrout, int xendout, int yendout, int& x_wide, int& y_wide,
                 float* output, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_TRIREBIN V0.4 ";
    if (st_bad(status, pos)) return;
    if (const int code = ma_check_region(xmaxout, ymaxout, xstrout, ystrout, xendout, yendout))
        return st_error(status, ST_MA + code, pos);

    const Pt v[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
    for (const Pt& p : v)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return; // lands nowhere

    const double xlo = std::min({v[0].x, v[1].x, v[2].x});
    const double xhi = std::max({v[0].x, v[1].x, v[2].x});
    const double ylo = std::min({v[0].y, v[1].y, v[2].y});
    const double yhi = std::max({v[0].y, v[1].y, v[2].y});
    const double fx = first_pixel(xlo);
    const double fy = first_pixel(ylo);
    // A triangle narrower than the sliver allowance that starts just past a
    // boundary would end before it starts: it lies in its first pixel.
    const double lx = std::max(fx, last_pixel(xhi));
    const double ly = std::max(fy, last_pixel(yhi));
    if (!ma_triangle_adds(fx, fy, lx, ly, xstrout, ystrout, xendout, yendout, x_wide, y_wide)) return;
    // The extent now lies within three pixels of the region.
    const int xlow = static_cast<int>(fx);
    const int ylow = static_cast<int>(fy);
    const int nx = static_cast<int>(lx) - xlow + 1;
    const int ny = static_cast<int>(ly) - ylow + 1;

    // part[c][r]: column XLOW + c, row YLOW + r.
    double part[3][3] = {};
    if (nx == 1 && ny == 1) {
        part[0][0] = area;
    } else if (nx == 1) {
        double p[3];
        strip_parts(v, Axis::y, ylow, ny, area, ny == 2 ? "Two vertical pixels" : "Three vertical pixels", p);
        for (int r = 0; r < ny; ++r) part[0][r] = p[r];
    } else if (ny == 1) {
        double p[3];
        strip_parts(v, Axis::x, xlow, nx, area, nx == 2 ? "Two horizontal pixels" : "Three horizontal pixels", p);
        for (int c = 0; c < nx; ++c) part[c][0] = p[c];
    } else {
        // Crossings at the inner boundaries: Q[c][r] at (XLOW + c, YLOW + r).
        Quadrants q[2][2] = {};
        for (int c = 0; c < nx - 1; ++c)
            for (int r = 0; r < ny - 1; ++r) quadrants(v, xlow + c, ylow + r, area, q[c][r]);
        const int cl = nx - 1; // last column
        const int rl = ny - 1; // last row
        // Left-below part of each inner crossing, and 0 outside them.
        auto lb = [&](int c, int r) { return c < 0 || r < 0 ? 0.0 : q[c][r].lb; };
        // Columns before the last, rows before the last: differences of the
        // left-below parts; the last column from the right-below parts, the
        // last row from the left-above parts, the corner from right-above.
        for (int c = 0; c < cl; ++c)
            for (int r = 0; r < rl; ++r) part[c][r] = lb(c, r) - lb(c - 1, r) - lb(c, r - 1) + lb(c - 1, r - 1);
        for (int r = 0; r < rl; ++r) part[cl][r] = q[cl - 1][r].rb - (r > 0 ? q[cl - 1][r - 1].rb : 0.0);
        for (int c = 0; c < cl; ++c) part[c][rl] = q[c][rl - 1].la - (c > 0 ? q[c - 1][rl - 1].la : 0.0);
        part[cl][rl] = q[cl - 1][rl - 1].ra;
    }

    Array2<float> out(output, xmaxout, ymaxout);
    for (int r = 0; r < ny; ++r) {
        const int y = ylow + r;
        if (y < ystrout || y > yendout) continue;
        for (int c = 0; c < nx; ++c) {
            const int x = xlow + c;
            if (x < xstrout || x > xendout) continue;
            out(x, y) += static_cast<float>(value * part[c][r]);
        }
    }
}
