// End to end under a virtual X server: the CAKE and TILT/BEAM CENTRE
// commands of the FIT sub-menu on a ring image made here as a float TIFF
// (a detector tilted 2 degrees in a plane turned 30 degrees), with typed
// clicks; the sub-menu's geometry is stored when it is left.
#include "ops/diffraction/space.hpp"
#include "float_tiff.hpp"
#include "ring_program.hpp"
#include "support/qalto_test.hpp"
#include "support/xvfb.hpp"

#include "fio/fio.hpp"
#include "io/io.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <vector>

namespace {

constexpr double DEG = 180.0 / std::numbers::pi;
constexpr int SIZE = 512;
constexpr float PIXEL = 1.0e-4f;
const double RINGS[] = {4.0, 8.0, 12.0, 16.0}; // degrees

// 100 micron pixels, 100 mm, 1 Angstrom, the beam off the pixel grid.
QtoGeometry truth()
{
    QtoGeometry g;
    g.x_beam_centre = 250.37f;
    g.y_beam_centre = 262.81f;
    g.sample_distance = 0.1f;
    g.wavelength = 1.0e-10f;
    g.tilt_rotation = static_cast<float>(30.0 / DEG);
    g.tilt_angle = static_cast<float>(2.0 / DEG);
    return g;
}

// A file in the program's own format read back: extents, title, X label.
struct Image {
    int nx = 0, ny = 0;
    std::string title, xlabel;
};
Image read_image(const std::string& file)
{
    constexpr int MAX = 1024;
    Image im;
    std::vector<float> x(MAX), y(MAX), data(static_cast<std::size_t>(MAX) * MAX), variances(1);
    bool variances_exist = false;
    std::string name = file, ylabel, zlabel;
    int retstat = -9;
    float xp = 0.0f, yp = 0.0f, overload = 0.0f;
    std::int32_t status = STATUS_GOOD;
    qtest::TerminalCapture terminal;
    fio_in_qalto(true, MAX, MAX, variances_exist, name, retstat, im.nx, im.ny, x.data(), y.data(), data.data(),
                 variances.data(), im.title, im.xlabel, ylabel, zlabel, xp, yp, overload, status);
    EXPECT_EQ(status, STATUS_GOOD) << file;
    EXPECT_EQ(retstat, 0) << file;
    return im;
}

class FitPowderProgram : public ::testing::Test {
protected:
    // The ring image of the true geometry read, the geometry START loaded,
    // then SCRIPT.
    qtest::RunResult run(const QtoGeometry& start, const std::string& script)
    {
        const std::string display = qtest::xvfb_display(24);
        EXPECT_FALSE(display.empty());
        qtest::write_float_tiff(home.file("rings.tif"), SIZE, SIZE, qtest::ring_image(truth(), SIZE, PIXEL, RINGS, 0.05, 1000.0, 100.0));
        qtest::write_geometry(home.file("start.geo"), start, PIXEL, SIZE);
        qtest::RunOptions options;
        options.args = {"-key", "-com", "-dim1024x512"};
        options.home = home.path();
        options.env["DISPLAY"] = display;
        options.input = "INPUT DATA\nTIFF\nrings.tif\n\n\n\n\n\n\nLOAD GEOMETRY\nstart.geo\n" + script;
        qtest::RunResult r = qtest::run_qalto(options);
        EXPECT_FALSE(r.timed_out) << r.out;
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        return r;
    }
    qtest::TempDir home;
};

// CAKE of the FIT sub-menu: the prompt box for the start, the end and the
// inner limit, a click for the outer limit, INTEGRATE with the forms as
// they stand; the cake is the current data and the image the memory.
TEST_F(FitPowderProgram, CakeLeavesTheCakeAsDataAndTheImageInTheMemory)
{
    const qtest::RunResult r = run(truth(),
        "FIT\nCAKE\nNO CHANGE\n0\n0\n0\n1\n400.37\n262.81\n"
        "INTEGRATE\nO.K.\nO.K.\nEXIT\n"
        "\n" // the default proposed after CAKE: EXIT
        "OUTPUT DATA\n\ncake.qto\n"
        "EXCHANGE\nOUTPUT DATA\n\nimage.qto\n"
        "EXIT\nYES\n");
    EXPECT_NE(r.out.find("INFO: Control passed to graphics window"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("WARNING"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;

    const Image cake = read_image(home.file("cake.qto"));
    EXPECT_GT(cake.nx, 1) << r.out;
    EXPECT_GT(cake.ny, 1);
    EXPECT_NE(cake.title.find("Azimuth/2-theta"), std::string::npos) << cake.title;
    EXPECT_EQ(cake.xlabel, "2-Theta Angle (Degrees)");
    const Image image = read_image(home.file("image.qto"));
    EXPECT_EQ(image.nx, SIZE);
    EXPECT_EQ(image.ny, SIZE);
}

// TILT/BEAM CENTRE of the FIT sub-menu from a start 2 pixels off without
// tilt: the terminal questions as offered, the first ring and its search
// limit clicked, two more rings, beam centre and tilt refined; the solution
// offered is the detector as made, and it is the geometry stored when the
// sub-menu is left. The rings are measured about the first ring's fitted
// ellipse: about the start centre the fit misses by a fifth of a pixel.
TEST_F(FitPowderProgram, TiltFindsTheTiltedDetectorAndLeavingStoresIt)
{
    QtoGeometry start = truth();
    start.x_beam_centre = 252.0f;
    start.y_beam_centre = 261.0f;
    start.tilt_rotation = 0.0f;
    start.tilt_angle = 0.0f;
    const qtest::RunResult r = run(start,
        "FIT\nTILT/BEAM CENTRE\n\n\n\n\n\n\nNO\n"
        "NO CHANGE\n1\n320.3\n262.8\n1\n328.0\n262.8\n2\n109.9\n262.8\n250.4\n475.4\n"
        "YES\nYES\nNO\n\n"
        "EXIT\n"
        "SAVE GEOMETRY\nsaved.geo\n"
        "EXIT\nYES\n");
    ASSERT_NE(r.out.find("INFO: SOLUTION 2"), std::string::npos) << r.out;
    ASSERT_NE(r.out.find("WHICH SOLUTION (Range: 1 to 2) [1]"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Fit sub-menu: ENTER COMMAND [POWDER DIFFRACTION]:EXIT"), std::string::npos) << r.out;

    // The geometry stored on leaving: the tilted detector (the plane may
    // come either way round), distance and wavelength as they were.
    const QtoGeometry g = truth();
    std::map<std::string, double> saved = qtest::read_geometry(home.file("saved.geo"));
    EXPECT_NEAR(saved["X_BEAM_CENTRE"], g.x_beam_centre, 0.1) << r.out;
    EXPECT_NEAR(saved["Y_BEAM_CENTRE"], g.y_beam_centre, 0.1);
    const double rotation = saved["TILT_ROTATION"] * DEG, tilt = saved["TILT_ANGLE"] * DEG;
    EXPECT_TRUE((std::fabs(rotation - 30.0) < 0.5 && std::fabs(tilt - 2.0) < 0.1) ||
                (std::fabs(rotation + 150.0) < 0.5 && std::fabs(tilt + 2.0) < 0.1))
        << rotation << " " << tilt;
    EXPECT_NEAR(saved["SAMPLE_DISTANCE"], g.sample_distance, 1e-7);
    EXPECT_NEAR(saved["WAVELENGTH"], g.wavelength, 1e-16);
}

} // namespace
