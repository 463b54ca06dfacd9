// End to end: the calibration road under a virtual X server. A lanthanum
// hexaboride ring image made here as a float TIFF is read by INPUT DATA, a
// start geometry comes from LOAD GEOMETRY, CALIBRANT of the powder
// diffraction interface refines the geometry from five typed clicks on the
// first ring, and SAVE GEOMETRY writes it; the file is read back. With a
// start distance 30 % off the refinement stops and the file holds the
// start geometry.
#include "ops/diffraction/space.hpp"
#include "float_tiff.hpp"
#include "ring_program.hpp"
#include "support/qalto_test.hpp"
#include "support/xvfb.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <vector>

namespace {

constexpr double DEG = std::numbers::pi / 180.0;
constexpr int SIZE = 1024;
constexpr float PIXEL = 1.0e-4f;
// The first rings of lanthanum hexaboride (Angstrom): a = 4.15695, the
// reflections of h^2 + k^2 + l^2 = 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13,
// 14, 16, 17.
constexpr double LAB6_A = 4.15695;
constexpr int LAB6_N[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 16, 17};

// 100 micron pixels, 100 mm, 0.5 Angstrom, the beam off the pixel grid, the
// detector tilted 1.5 degrees in a plane turned 40 degrees.
QtoGeometry truth()
{
    QtoGeometry g;
    g.x_beam_centre = 517.37f;
    g.y_beam_centre = 503.81f;
    g.sample_distance = 0.1f;
    g.wavelength = 0.5e-10f;
    g.tilt_rotation = static_cast<float>(40.0 * DEG);
    g.tilt_angle = static_cast<float>(1.5 * DEG);
    return g;
}

double ring_two_theta(const QtoGeometry& g, int n)
{
    return 2.0 * std::asin(g.wavelength / (2.0 * LAB6_A / std::sqrt(n) * 1.0e-10));
}

// Gaussian rings of about a pixel and a half in 2-theta on a flat
// background; pixel (i, j) at index (i - 1) + (j - 1) * SIZE.
std::vector<float> ring_image(const QtoGeometry& g)
{
    const double sigma = 1.5 * PIXEL / g.sample_distance;
    std::vector<float> image(static_cast<std::size_t>(SIZE) * SIZE);
    for (int j = 1; j <= SIZE; ++j)
        for (int i = 1; i <= SIZE; ++i) {
            const double t = space::two_theta(g, PIXEL, PIXEL, i - 0.5, j - 0.5);
            double v = 10.0;
            for (int n : LAB6_N) {
                const double z = (t - ring_two_theta(g, n)) / sigma;
                if (std::fabs(z) < 6.0) v += 1000.0 * std::exp(-0.5 * z * z);
            }
            image[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * SIZE] =
                static_cast<float>(v);
        }
    return image;
}

// The start geometry file: the beam centre at the middle, no tilt, the
// detector turned a little (which the refinement leaves alone).
void write_start_geometry(const std::string& path)
{
    std::ofstream out(path);
    out << "! QALTO Experimental Geometry Parameter File\n \n"
        << "WAVELENGTH = 0.5E-10\nSAMPLE_DISTANCE = 0.105\nTILT_ROTATION = 0.0\nTILT_ANGLE = 0.0\n"
        << "DETECTOR_ROTATION = 0.3\nX_BEAM_CENTRE = 512.0\nY_BEAM_CENTRE = 512.0\n"
        << "X_PIXEL_SIZE = 1.0E-4\nY_PIXEL_SIZE = 1.0E-4\nX_START_ELEMENT = 1\nY_START_ELEMENT = 1\n"
        << "X_END_ELEMENT = " << SIZE << "\nY_END_ELEMENT = " << SIZE << "\n";
}

// Five typed clicks on the first ring: the count, then X and Y of each
// (pixel coordinates), found along five azimuths.
std::string clicks_on_first_ring(const QtoGeometry& g)
{
    const double t = ring_two_theta(g, 1);
    std::ostringstream lines;
    lines.precision(9);
    lines << "5\n";
    for (int k = 0; k < 5; ++k) {
        const double a = (20.0 + 67.0 * k) * DEG;
        double lo = 0.0, hi = 400.0;
        for (int it = 0; it < 60; ++it) {
            const double s = 0.5 * (lo + hi);
            const double x = g.x_beam_centre + s * std::cos(a), y = g.y_beam_centre + s * std::sin(a);
            (space::two_theta(g, PIXEL, PIXEL, x, y) < t ? lo : hi) = s;
        }
        lines << g.x_beam_centre + lo * std::cos(a) << "\n" << g.y_beam_centre + lo * std::sin(a) << "\n";
    }
    return lines.str();
}

class CalibrantProgram : public ::testing::Test {
protected:
    // The road with the form's start distance DISTANCE_MM; the saved file.
    std::map<std::string, double> calibrate(const std::string& distance_mm, qtest::RunResult& run)
    {
        const std::string display = qtest::xvfb_display(24);
        EXPECT_FALSE(display.empty());
        qtest::write_float_tiff(home.file("lab6.tif"), SIZE, SIZE, ring_image(truth()));
        write_start_geometry(home.file("start.geo"));
        qtest::RunOptions options;
        options.args = {"-key", "-com", "-dim1024x1024"};
        options.home = home.path();
        options.env["DISPLAY"] = display;
        options.input = "INPUT DATA\nTIFF\nlab6.tif\n\n\n\n\n\n\n"
                        "LOAD GEOMETRY\nstart.geo\n"
                        "GUI\nPOWDER DIFFRACTION (2-D)\nCALIBRANT\nLANTHANUM HEXABORIDE\n"
                        "DISTANCE\n" + distance_mm + "\nWAVELENGTH\n0.5\nX-PIXEL SIZE\n100\nY-PIXEL SIZE\n100\n"
                        "REFINE DISTANCE\nYES\nREFINE WAVELENGTH\nNO\nO.K.\n" +
                        clicks_on_first_ring(truth()) +
                        "EXIT\nEXIT MENU\n"
                        "SAVE GEOMETRY\nsaved.geo\n"
                        "EXIT\nYES\n";
        run = qtest::run_qalto(options);
        EXPECT_FALSE(run.timed_out) << run.out;
        EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
        return qtest::read_geometry(home.file("saved.geo"));
    }
    qtest::TempDir home;
};

TEST_F(CalibrantProgram, FiveTypedClicksRefineTheGeometryThatSaveGeometryWrites)
{
    qtest::RunResult run;
    std::map<std::string, double> saved = calibrate("105", run);
    const QtoGeometry g = truth();
    ASSERT_EQ(saved.size(), 13u) << run.out;
    EXPECT_NEAR(saved["X_BEAM_CENTRE"], g.x_beam_centre, 0.1) << run.out;
    EXPECT_NEAR(saved["Y_BEAM_CENTRE"], g.y_beam_centre, 0.1);
    EXPECT_NEAR(saved["SAMPLE_DISTANCE"], g.sample_distance, 1e-3 * g.sample_distance);
    EXPECT_NEAR(saved["TILT_ANGLE"] / DEG, 1.5, 0.1) << run.out;
    EXPECT_NEAR(saved["TILT_ROTATION"] / DEG, 40.0, 2.0);
    EXPECT_NEAR(saved["WAVELENGTH"], 0.5e-10, 1e-15);
    EXPECT_NEAR(saved["DETECTOR_ROTATION"], 0.3, 1e-6);
    EXPECT_NEAR(saved["X_PIXEL_SIZE"], 1.0e-4, 1e-10);
    EXPECT_NE(run.out.find("INFO: Number of acceptable coordinates on ring = "), std::string::npos) << run.out;
}

TEST_F(CalibrantProgram, ThirtyPercentWrongDistanceLeavesTheStartGeometry)
{
    qtest::RunResult run;
    std::map<std::string, double> saved = calibrate("130", run);
    ASSERT_EQ(saved.size(), 13u) << run.out;
    EXPECT_NE(run.out.find("WARNING: The calculated sample to detector distance (given the initial"), std::string::npos)
        << run.out;
    const std::map<std::string, double> start = qtest::read_geometry(home.file("start.geo"));
    for (const auto& [key, value] : start) EXPECT_NEAR(saved[key], value, 1e-6 * std::fabs(value)) << key;
}

} // namespace
