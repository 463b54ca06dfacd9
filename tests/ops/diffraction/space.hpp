// The scattering angle of a detector position worked out in space, as a
// reference for the pixel-to-angle conversion: the beam runs along +z and
// meets the detector at (0, 0, D); the detector is turned by the tilt angle
// about the line of the ideal plane at right angles to the tilt plane, so
// that the side towards the tilt plane's +X direction moves away from the
// sample.
#pragma once

#include "ops/diffraction/qto_geometry.hpp"

#include <array>
#include <cmath>
#include <cstddef>

namespace space {

using Vec = std::array<double, 3>;

// Rodrigues: V turned by ANGLE about the unit vector AXIS.
inline Vec rotate(const Vec& v, const Vec& axis, double angle)
{
    const Vec kxv = {axis[1] * v[2] - axis[2] * v[1], axis[2] * v[0] - axis[0] * v[2],
                     axis[0] * v[1] - axis[1] * v[0]};
    const double kv = axis[0] * v[0] + axis[1] * v[1] + axis[2] * v[2];
    Vec r{};
    for (std::size_t i = 0; i < 3; ++i)
        r[i] = v[i] * std::cos(angle) + kxv[i] * std::sin(angle) + axis[i] * kv * (1.0 - std::cos(angle));
    return r;
}

// The angle between the beam and the direction from the sample to the
// detector position (X, Y) in pixel coordinates.
inline double two_theta(const QtoGeometry& g, double xps, double yps, double x, double y)
{
    const double rho = g.tilt_rotation, t = g.tilt_angle;
    const Vec axis = {-std::sin(rho), std::cos(rho), 0.0};
    const Vec ex = rotate({1.0, 0.0, 0.0}, axis, -t);
    const Vec ey = rotate({0.0, 1.0, 0.0}, axis, -t);
    const double u = (x - g.x_beam_centre) * xps, v = (y - g.y_beam_centre) * yps;
    const Vec p = {u * ex[0] + v * ey[0], u * ex[1] + v * ey[1], g.sample_distance + u * ex[2] + v * ey[2]};
    return std::atan2(std::hypot(p[0], p[1]), p[2]);
}

} // namespace space
