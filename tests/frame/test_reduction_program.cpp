// End to end: a first full reduction under a virtual X server. A ring image
// made here as a float TIFF is read by INPUT DATA, its geometry comes from a
// geometry file by LOAD GEOMETRY, INTEGRATE of the powder-diffraction
// interface turns it into a 2-theta scan of 1000 bins, and OUTPUT DATA
// writes the scan, which is read back: its rings lie where they were put.
#include "ops/diffraction/space.hpp"
#include "float_tiff.hpp"
#include "ring_program.hpp"
#include "support/qalto_test.hpp"
#include "support/xvfb.hpp"

#include "fio/fio.hpp"
#include "io/io.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <numbers>
#include <sstream>
#include <vector>

namespace {

constexpr double DEG = 180.0 / std::numbers::pi;
constexpr int SIZE = 512;
constexpr int BINS = 1000;
const double RINGS[] = {4.0, 8.0, 12.0, 16.0}; // degrees
constexpr double SIGMA = 0.05;                 // degrees
constexpr double AMPLITUDE = 1000.0, BACKGROUND = 100.0;

// 100 micron pixels, 100 mm, 1 Angstrom, the beam off the pixel grid, the
// detector tilted 2 degrees in a plane turned 30 degrees.
QtoGeometry geometry()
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
constexpr float PIXEL = 1.0e-4f;

// A one-row ".qto" scan read back: axis and values.
struct Scan {
    int nx = 0, ny = 0;
    std::vector<float> x, values;
    std::string title, xlabel;
};
Scan read_scan(const std::string& file)
{
    constexpr int MAX = 1024;
    Scan s;
    s.x.resize(MAX);
    std::vector<float> y(MAX), data(MAX * 2), variances(MAX * 2);
    bool variances_exist = false;
    std::string name = file, ylabel, zlabel;
    int retstat = -9;
    float xp = 0.0f, yp = 0.0f, overload = 0.0f;
    std::int32_t status = STATUS_GOOD;
    qtest::TerminalCapture terminal;
    fio_in_qalto(true, MAX, 2, variances_exist, name, retstat, s.nx, s.ny, s.x.data(), y.data(), data.data(),
                 variances.data(), s.title, s.xlabel, ylabel, zlabel, xp, yp, overload, status);
    EXPECT_EQ(status, STATUS_GOOD) << file;
    EXPECT_EQ(retstat, 0) << file;
    s.x.resize(static_cast<std::size_t>(std::max(s.nx, 0)));
    s.values.assign(data.begin(), data.begin() + std::max(s.nx, 0));
    return s;
}

// The ring image and its geometry file in HOME.
void write_rings(const qtest::TempDir& home, const QtoGeometry& g)
{
    qtest::write_float_tiff(home.file("rings.tif"), SIZE, SIZE, qtest::ring_image(g, SIZE, PIXEL, RINGS, SIGMA, AMPLITUDE, BACKGROUND));
    qtest::write_geometry(home.file("rings.geo"), g, PIXEL, SIZE);
}

// The program on DISPLAY in HOME: the ring image read (its region and
// re-bin questions as they come) and its geometry loaded, then SCRIPT.
qtest::RunResult run_rings(const qtest::TempDir& home, const std::string& display, const std::string& script)
{
    qtest::RunOptions options;
    options.args = {"-key", "-com", "-dim1024x512"};
    options.home = home.path();
    options.env["DISPLAY"] = display;
    options.input = "INPUT DATA\nTIFF\nrings.tif\n\n\n\n\n\n\nLOAD GEOMETRY\nrings.geo\n" + script;
    return qtest::run_qalto(options);
}

TEST(ReductionProgram, RingTiffIntegratedThroughThePowderInterfaceKeepsItsRings)
{
    const std::string display = qtest::xvfb_display(24);
    ASSERT_FALSE(display.empty());
    qtest::TempDir home;
    const QtoGeometry g = geometry();
    write_rings(home, g);

    // INTEGRATE's geometry form as loaded, then 1000 bins to 20 degrees.
    const qtest::RunResult run = run_rings(home, display,
        "GUI\nPOWDER DIFFRACTION (2-D)\nINTEGRATE\nO.K.\n"
        "POLARISATION\nNO\nGEOMETRY COR.\nNO\nSCAN BINS\n1000\nMAX. ANGLE\n20\nO.K.\n"
        "EXIT\nEXIT MENU\n"
        "OUTPUT DATA\n\nscan.qto\n"
        "EXIT\nYES\n");
    ASSERT_FALSE(run.timed_out) << run.out;
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("WARNING"), std::string::npos) << run.out;

    const Scan scan = read_scan(home.file("scan.qto"));
    ASSERT_EQ(scan.nx, BINS) << run.out;
    ASSERT_EQ(scan.ny, 1);
    EXPECT_EQ(scan.xlabel, "2-Theta Angle (Degrees)");
    // Bin centres in equal steps from 0 to 20 degrees.
    const double step = 20.0 / BINS;
    for (int b = 0; b < BINS; ++b)
        ASSERT_NEAR(scan.x[static_cast<std::size_t>(b)], (b + 0.5) * step, 1e-4) << b;

    // Each ring's centroid over the bins within 8 sigma, background off.
    for (double ring : RINGS) {
        double area = 0.0, first = 0.0;
        for (int b = 0; b < BINS; ++b) {
            const double t = scan.x[static_cast<std::size_t>(b)];
            if (std::fabs(t - ring) > 8 * SIGMA) continue;
            const double v = scan.values[static_cast<std::size_t>(b)] - BACKGROUND;
            area += v;
            first += v * t;
        }
        ASSERT_GT(area, 0.0) << ring;
        EXPECT_NEAR(first / area, ring, 0.002) << "ring at " << ring;
        // The ring's height and the background are the image's.
        EXPECT_NEAR(area * step, AMPLITUDE * SIGMA * std::sqrt(2 * std::numbers::pi),
                    0.01 * AMPLITUDE * SIGMA * std::sqrt(2 * std::numbers::pi))
            << ring;
    }
    // A bin between the rings holds the background.
    EXPECT_NEAR(scan.values[static_cast<std::size_t>(6.0 / step)], BACKGROUND, 1e-3 * BACKGROUND);
}

} // namespace

// The cake of the powder interface: four typed clicks (the prompt box for
// the start, the end and the inner limit, a click for the outer limit),
// INTEGRATE and EXCHANGE inside the cake menu, then DRAW CAKE at the
// keyboard over the image and the cake output after the exchange.
TEST(ReductionProgram, CakeOfThePowderInterfaceIntegratesTheClickedRegion)
{
    const std::string display = qtest::xvfb_display(24);
    ASSERT_FALSE(display.empty());
    qtest::TempDir home;
    const QtoGeometry g = geometry();
    write_rings(home, g);

    const qtest::RunResult run = run_rings(home, display,
        "GUI\nPOWDER DIFFRACTION (2-D)\nCAKE\nNO CHANGE\n0\n0\n0\n1\n400.37\n262.81\n"
        "INTEGRATE\nO.K.\nO.K.\nEXCHANGE\nEXIT\n"
        "EXIT\nEXIT MENU\n"
        "DRAW CAKE\nEXCHANGE\n"
        "OUTPUT DATA\n\ncake.qto\n"
        "EXIT\nYES\n");
    ASSERT_FALSE(run.timed_out) << run.out;
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("WARNING"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("ERROR"), std::string::npos) << run.out;

    const Scan cake = read_scan(home.file("cake.qto"));
    EXPECT_GT(cake.nx, 1) << run.out;
    EXPECT_GT(cake.ny, 1) << run.out;
    // The cake, not the image: radial bins along X, azimuths along Y.
    EXPECT_NE(cake.title.find("Azimuth/2-theta"), std::string::npos) << cake.title;
    EXPECT_EQ(cake.xlabel, "2-Theta Angle (Degrees)");
}

// The full-circle cake was all zeros, its azimuth axis a sliver of a
// degree: the offered azimuths (the prompt box for the start and for the
// end, "start + 360") now give 360 one-degree bins from 0 to 360, and every
// azimuth bin holds a broad ring's intensity where the ring lies (no
// polarisation or geometric correction: the plain average of the pixels).
TEST(ReductionProgram, FullCircleCakeHoldsTheRingAtEveryAzimuth)
{
    const std::string display = qtest::xvfb_display(24);
    ASSERT_FALSE(display.empty());
    qtest::TempDir home;
    const QtoGeometry g = geometry();
    const double ring[] = {5.0};
    constexpr double WIDE = 0.4; // degrees
    qtest::write_float_tiff(home.file("rings.tif"), SIZE, SIZE,
                            qtest::ring_image(g, SIZE, PIXEL, ring, WIDE, AMPLITUDE, BACKGROUND));
    qtest::write_geometry(home.file("rings.geo"), g, PIXEL, SIZE);

    const qtest::RunResult run = run_rings(home, display,
        "GUI\nPOWDER DIFFRACTION (2-D)\nCAKE\nNO CHANGE\n0\n0\n0\n1\n400.37\n262.81\n"
        "INTEGRATE\nO.K.\nPOLARISATION\nNO\nGEOMETRY COR.\nNO\nO.K.\nEXIT\n"
        "EXIT\nEXIT MENU\n"
        "OUTPUT DATA\n\ncake.qto\n"
        "EXIT\nYES\n");
    ASSERT_FALSE(run.timed_out) << run.out;
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("WARNING"), std::string::npos) << run.out;

    // The whole cake read back: radial bins along X, azimuths along Y.
    constexpr int MX = 1024, MY = 512;
    std::vector<float> x(MX), y(MY), data(static_cast<std::size_t>(MX) * MY), variances(data.size());
    bool variances_exist = false;
    std::string name = home.file("cake.qto"), title, xlabel, ylabel, zlabel;
    int retstat = -9, nx = 0, ny = 0;
    float xp = 0.0f, yp = 0.0f, overload = 0.0f;
    std::int32_t status = STATUS_GOOD;
    {
        qtest::TerminalCapture terminal;
        fio_in_qalto(true, MX, MY, variances_exist, name, retstat, nx, ny, x.data(), y.data(), data.data(),
                     variances.data(), title, xlabel, ylabel, zlabel, xp, yp, overload, status);
    }
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(retstat, 0);
    EXPECT_EQ(xlabel, "2-Theta Angle (Degrees)");
    ASSERT_EQ(ny, 360) << run.out;
    ASSERT_GT(nx, 10);
    // The azimuth axis spans 0 to 360 degrees in one-degree bins.
    for (int a = 0; a < ny; ++a)
        ASSERT_NEAR(y[static_cast<std::size_t>(a)], a + 0.5, 1e-3) << a;

    // The radial bin nearest the ring, and the ring's value at its centre.
    int on = 0;
    for (int r = 1; r < nx; ++r)
        if (std::fabs(x[static_cast<std::size_t>(r)] - ring[0]) < std::fabs(x[static_cast<std::size_t>(on)] - ring[0]))
            on = r;
    const double z = (x[static_cast<std::size_t>(on)] - ring[0]) / WIDE;
    const double expected = BACKGROUND + AMPLITUDE * std::exp(-0.5 * z * z);
    for (int a = 0; a < ny; ++a)
        ASSERT_NEAR(data[static_cast<std::size_t>(on) + static_cast<std::size_t>(a) * MX], expected, 0.01 * expected)
            << "azimuth bin " << a + 1;
}

// TILT of the powder interface on the ring image of a detector tilted 2
// degrees in a plane turned 30 degrees: the forms as they stand, the beam
// centre kept, the first ring and its search limit clicked, two more
// rings; one of the two solutions printed is the detector as made.
TEST(ReductionProgram, TiltOfThePowderInterfaceFindsTheTiltedDetector)
{
    const std::string display = qtest::xvfb_display(24);
    ASSERT_FALSE(display.empty());
    qtest::TempDir home;
    const QtoGeometry g = geometry();
    write_rings(home, g);

    const qtest::RunResult run = run_rings(home, display,
        "GUI\nPOWDER DIFFRACTION (2-D)\nTILT\nO.K.\nO.K.\nNO CHANGE\n"
        "1\n320.3\n262.8\n1\n328.0\n262.8\n2\n109.9\n262.8\n250.4\n475.4\n\n"
        "EXIT\nEXIT MENU\n"
        "EXIT\nYES\n");
    ASSERT_FALSE(run.timed_out) << run.out;
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("INFO: SOLUTION 2"), std::string::npos) << run.out;

    // Each solution's beam centre (pixels) and tilt (degrees) from its print.
    auto value_after = [&](std::size_t from, const std::string& label, int index) {
        const std::size_t at = run.out.find(label, from);
        if (at == std::string::npos) return std::nan("");
        std::istringstream in(run.out.substr(at + label.size(), 60));
        double a = 0.0, b = 0.0;
        in >> a >> b;
        return index == 0 ? a : b;
    };
    int right = 0;
    for (const char* heading : {"INFO: SOLUTION 1", "INFO: SOLUTION 2"}) {
        const std::size_t at = run.out.find(heading);
        ASSERT_NE(at, std::string::npos);
        const double x = value_after(at, "Best fit beam centre (X/Y pixels) = ", 0);
        const double y = value_after(at, "Best fit beam centre (X/Y pixels) = ", 1);
        const double rot = value_after(at, "tilt plane rotation (degrees) = ", 0);
        const double tilt = value_after(at, "Best fit angle of tilt (degrees) = ", 0);
        const bool plane = (std::fabs(rot - 30.0) < 0.5 && std::fabs(tilt - 2.0) < 0.1) ||
                           (std::fabs(rot + 150.0) < 0.5 && std::fabs(tilt + 2.0) < 0.1);
        if (plane && std::fabs(x - g.x_beam_centre) < 0.1 && std::fabs(y - g.y_beam_centre) < 0.1) ++right;
    }
    EXPECT_GE(right, 1) << run.out;
}

// TILT with less to refine: the beam centre held gives one solution, and
// with the tilt held too there is nothing left to refine.
TEST(ReductionProgram, TiltWithTheBeamCentreOrEverythingHeld)
{
    const std::string display = qtest::xvfb_display(24);
    ASSERT_FALSE(display.empty());
    qtest::TempDir home;
    const QtoGeometry g = geometry();
    write_rings(home, g);
    struct Case {
        std::string form, expected, absent;
    } cases[] = {
        {"REFINE BEAM\nNO\nO.K.\n", "INFO: SOLUTION\n", "INFO: SOLUTION 1"},
        {"REFINE BEAM\nNO\nREFINE TILT\nNO\nO.K.\n", "WARNING: There is nothing left to refine !!!",
         "INFO: SOLUTION"},
    };
    for (const Case& c : cases) {
        const qtest::RunResult run = run_rings(home, display,
            "GUI\nPOWDER DIFFRACTION (2-D)\nTILT\nO.K.\n" +
            c.form + "NO CHANGE\n1\n320.3\n262.8\n1\n328.0\n262.8\n1\n109.9\n262.8\n" +
            "EXIT\nEXIT MENU\nEXIT\nYES\n");
        ASSERT_FALSE(run.timed_out) << run.out;
        EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
        EXPECT_NE(run.out.find(c.expected), std::string::npos) << c.form << run.out;
        EXPECT_EQ(run.out.find(c.absent), std::string::npos) << c.form << run.out;
        EXPECT_EQ(run.out.find("WHICH SOLUTION"), std::string::npos) << c.form;
    }
}
