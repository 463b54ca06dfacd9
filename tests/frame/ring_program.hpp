// What the whole-program powder tests share: a ring image made from a known
// geometry, and the geometry file written and read back as the program
// keeps it (metres and radians).
#pragma once

#include "ops/diffraction/space.hpp"

#include <cmath>
#include <fstream>
#include <span>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace qtest {

// Gaussian rings at the 2-theta angles RINGS (degrees, SIGMA wide) of
// AMPLITUDE on BACKGROUND, each pixel from the 2-theta of its centre;
// SIZE by SIZE pixels of PIXEL metres, pixel (i, j) at (i - 1) + (j - 1) * SIZE.
inline std::vector<float> ring_image(const QtoGeometry& g, int size, float pixel, std::span<const double> rings,
                                     double sigma, double amplitude, double background)
{
    constexpr double DEG = 180.0 / std::numbers::pi;
    std::vector<float> image(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (int j = 1; j <= size; ++j)
        for (int i = 1; i <= size; ++i) {
            const double t = space::two_theta(g, pixel, pixel, i - 0.5, j - 0.5) * DEG;
            double value = background;
            for (double c : rings) {
                const double z = (t - c) / sigma;
                if (std::fabs(z) < 12.0) value += amplitude * std::exp(-0.5 * z * z);
            }
            image[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(size)] =
                static_cast<float>(value);
        }
    return image;
}

// A geometry file for G on a SIZE by SIZE detector of PIXEL metres.
inline void write_geometry(const std::string& path, const QtoGeometry& g, float pixel, int size)
{
    std::ofstream out(path);
    out.precision(9);
    out << "! QALTO Experimental Geometry Parameter File\n \n"
        << "WAVELENGTH = " << g.wavelength << "\nSAMPLE_DISTANCE = " << g.sample_distance
        << "\nTILT_ROTATION = " << g.tilt_rotation << "\nTILT_ANGLE = " << g.tilt_angle
        << "\nDETECTOR_ROTATION = 0.0\nX_BEAM_CENTRE = " << g.x_beam_centre
        << "\nY_BEAM_CENTRE = " << g.y_beam_centre << "\nX_PIXEL_SIZE = " << pixel << "\nY_PIXEL_SIZE = " << pixel
        << "\nX_START_ELEMENT = 1\nY_START_ELEMENT = 1\nX_END_ELEMENT = " << size << "\nY_END_ELEMENT = " << size
        << "\n";
}

// The key lines of a geometry file as numbers.
inline std::map<std::string, double> read_geometry(const std::string& path)
{
    std::map<std::string, double> keys;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string key, equals;
        double value = 0.0;
        if (words >> key >> equals >> value && equals == "=") keys[key] = value;
    }
    return keys;
}

} // namespace qtest
