// Exact overlap areas for checking the re-binning: a convex polygon
// clipped by the boundaries of pixel (i, j), which covers i - 1 .. i by
// j - 1 .. j.
#pragma once

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace qtest {

using Poly = std::vector<std::pair<double, double>>;

// Clips POLY to the half plane where SIGN * (coordinate AXIS - C) <= 0.
inline Poly clip(const Poly& poly, int axis, double c, double sign)
{
    Poly out;
    const auto f = [&](const std::pair<double, double>& p) { return sign * ((axis == 0 ? p.first : p.second) - c); };
    for (std::size_t k = 0; k < poly.size(); ++k) {
        const auto& a = poly[k];
        const auto& b = poly[(k + 1) % poly.size()];
        const double fa = f(a), fb = f(b);
        if (fa <= 0) out.push_back(a);
        if ((fa < 0 && fb > 0) || (fa > 0 && fb < 0)) {
            const double t = fa / (fa - fb);
            out.push_back({a.first + t * (b.first - a.first), a.second + t * (b.second - a.second)});
        }
    }
    return out;
}

// Area of a simple polygon.
inline double area_of(const Poly& p)
{
    double s = 0;
    for (std::size_t k = 0; k < p.size(); ++k) {
        const auto& a = p[k];
        const auto& b = p[(k + 1) % p.size()];
        s += a.first * b.second - b.first * a.second;
    }
    return std::fabs(s) / 2;
}

// Area of POLY over pixel (I, J).
inline double overlap(const Poly& tri, int i, int j)
{
    Poly p = clip(tri, 0, i, 1);
    p = clip(p, 0, i - 1, -1);
    p = clip(p, 1, j, 1);
    p = clip(p, 1, j - 1, -1);
    return p.size() < 3 ? 0.0 : area_of(p);
}
} // namespace qtest
