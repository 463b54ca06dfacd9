// End to end in keyboard mode ("-nogr -key -com"): POWDER DIFFRACTION of
// the FIT sub-menu on a ring image of a tilted detector, with the
// geometry loaded from a file; the PDS file holds the rings at their
// 2-theta and the memory, exchanged and written, holds the profile.
#include "ring_program.hpp"
#include "support/dialogue_probe.hpp"
#include "support/qalto_test.hpp"

#include "fio/fio.hpp"
#include "io/io.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <vector>

namespace {

constexpr double DEG = 180.0 / std::numbers::pi;
constexpr int SIZE = 256;
constexpr float PIXEL = 1.0e-4f;
const double RINGS[] = {4.0, 8.0, 12.0}; // degrees

QtoGeometry truth()
{
    QtoGeometry g;
    g.x_beam_centre = 120.37f;
    g.y_beam_centre = 131.81f;
    g.sample_distance = 0.05f;
    g.wavelength = 1.0e-10f;
    g.tilt_rotation = static_cast<float>(30.0 / DEG);
    g.tilt_angle = static_cast<float>(8.0 / DEG);
    return g;
}

void write_image(const std::string& path)
{
    std::vector<float> axis(SIZE);
    for (int i = 0; i < SIZE; ++i) axis[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
    const std::vector<float> data = qtest::ring_image(truth(), SIZE, PIXEL, RINGS, 0.1, 1000.0, 100.0);
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    int retstat = -9;
    {
        qtest::Answers answers(path + "\n");
        qtest::TerminalCapture capture;
        fio_out_qalto(false, "", SIZE, SIZE, 1, 1, SIZE, SIZE, axis.data(), axis.data(), data.data(), nullptr,
                      "rings", "X", "Y", "Z", false, PIXEL, PIXEL, retstat, status);
    }
    qtest::reset_dialogue();
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(retstat, 0);
}

// The values of a PDS file (title, two header lines, then lines of ten
// values and ten counts in turn up to "   -1000") and its third line.
std::vector<double> read_pds(const std::string& path, std::string& title, std::string& range)
{
    std::ifstream in(path);
    std::string heading;
    std::getline(in, title);
    std::getline(in, heading);
    std::getline(in, range);
    std::vector<double> values;
    bool value_line = true;
    for (std::string line; std::getline(in, line) && line != "   -1000"; value_line = !value_line) {
        if (!value_line) continue;
        std::istringstream words(line);
        for (double v; words >> v;) values.push_back(v);
    }
    return values;
}

} // namespace

TEST(FitScansProgram, PowderDiffractionWritesRingsAtTheirTwoTheta)
{
    qtest::TempDir home;
    write_image(home.file("rings.qto"));
    qtest::write_geometry(home.file("start.geo"), truth(), PIXEL, SIZE);
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-dim256x256"};
    options.home = home.path();
    options.input = "INPUT DATA\nQALTO\nrings.qto\n"
                    "LOAD GEOMETRY\nstart.geo\n"
                    "FIT\nPOWDER DIFFRACTION\nNO\nNO\nNONE\nYES\n0.08\nNO\nYES\nscan.pds\nEXIT\n"
                    "EXCHANGE\nOUTPUT DATA\n\nprofile.qto\n"
                    "EXIT\nYES\n";
    const qtest::RunResult r = qtest::run_qalto(options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(r.out.find("Not yet implemented"), std::string::npos) << r.out;

    std::string title, range;
    const std::vector<double> values = read_pds(home.file("scan.pds"), title, range);
    EXPECT_EQ(title, "rings") << r.out;
    EXPECT_EQ(range.substr(0, 18), "    0.000    0.080") << range;
    ASSERT_GT(values.size(), 200u) << r.out;
    for (double ring : RINGS) {
        double s = 0.0, sx = 0.0;
        for (std::size_t b = 0; b < values.size(); ++b) {
            const double x = (static_cast<double>(b) + 0.5) * 0.08;
            if (std::fabs(x - ring) > 0.5) continue;
            s += values[b] - 1.0; // the background of 100 over 100
            sx += (values[b] - 1.0) * x;
        }
        EXPECT_NEAR(sx / s, ring, 0.01) << ring;
    }

    // The profile, exchanged into the current data and written.
    std::vector<float> x(SIZE), y(SIZE), data(SIZE * SIZE), variances(1);
    bool variances_exist = false;
    std::string name = home.file("profile.qto"), ptitle, xlabel, ylabel, zlabel;
    int retstat = -9, nx = 0, ny = 0;
    float xp = 0.0f, yp = 0.0f, overload = 0.0f;
    std::int32_t status = STATUS_GOOD;
    qtest::TerminalCapture terminal;
    fio_in_qalto(true, SIZE, SIZE, variances_exist, name, retstat, nx, ny, x.data(), y.data(), data.data(),
                 variances.data(), ptitle, xlabel, ylabel, zlabel, xp, yp, overload, status);
    ASSERT_EQ(retstat, 0) << r.out;
    // The file fills its last line of ten with zeros.
    EXPECT_EQ(static_cast<int>(values.size()), (nx + 9) / 10 * 10);
    EXPECT_GT(nx, 200);
    EXPECT_EQ(ny, 1);
    EXPECT_EQ(ptitle, "rings: Angular Profile");
    EXPECT_EQ(xlabel, "Two-Theta Angle (degrees)");
    EXPECT_NEAR(x[0], 0.04f, 1e-6);
    EXPECT_NEAR(data[100], values[100] * 100.0, 0.01 + 1e-4 * std::fabs(data[100]));
}
