// End to end in the graphics window (a virtual X server): GEOMETRY
// (EXPERIMENT) from the keyboard interface on a synthetic direct-beam image,
// the clicks typed as the command input gives them.
#include "support/qalto_session_builder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The answers INPUT, then EXIT, in the window on a 60 by 50 start-up image.
qtest::RunResult run_with_display(const qtest::TempDir& home, const std::string& input)
{
    qtest::RunResult r = qtest::KeySession().display().data().dim(60, 50).input(input).run(home, "EXIT\nYES\n");
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    return r;
}

// A flat image of 10 with a Gaussian spot of sigma 2 pixels about pixel
// coordinate (30.37, 25.81), set pixel by pixel.
std::string direct_beam_image()
{
    std::string in = "CLEAR DATA\nCADD\n10\n";
    for (int y = 20; y <= 32; ++y)
        for (int x = 24; x <= 37; ++x) {
            const double dx = x - 0.5 - 30.37, dy = y - 0.5 - 25.81;
            const double v = 10.0 + 1000.0 * std::exp(-(dx * dx + dy * dy) / 8.0);
            in += "SET PIXEL VALUE\n" + std::to_string(x) + "\n" + std::to_string(y) + "\n" + std::to_string(v) + "\n";
        }
    return in;
}

// The value of KEY in a geometry file.
double file_value(const std::string& file, const std::string& key)
{
    const auto at = file.find(key + " = ");
    if (at == std::string::npos) return -1.0e30;
    return std::stod(file.substr(at + key.size() + 3));
}

TEST(GeometryWindow, GaussianFitAndCircleFromTypedClicks)
{
    qtest::TempDir home, files;
    const std::string gauss = files.file("gauss.geo"), circle = files.file("circle.geo");
    const std::string rest = "\n\n\n\n\n\n\n";
    const qtest::RunResult r =
        run_with_display(home, direct_beam_image() + "GEOMETRY (EXPERIMENT)\n2-D GAUSSIAN FIT\n1\n29.6\n26.3\n" + rest +
                                   "SAVE GEOMETRY\n" + gauss +
                                   "\nGEOMETRY (EXPERIMENT)\nCIRCLE COORDINATES\n4\n50\n25\n30\n45\n10\n25\n30\n5\n" +
                                   rest + "SAVE GEOMETRY\n" + circle + "\n");
    EXPECT_NE(r.out.find("INFO: X-centre = "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("INFO: Beam/symmetry centre (mm) = ("), std::string::npos);
    const std::string g = qtest::read_file(gauss);
    EXPECT_NEAR(file_value(g, "X_BEAM_CENTRE"), 30.37, 0.05) << g << r.out;
    EXPECT_NEAR(file_value(g, "Y_BEAM_CENTRE"), 25.81, 0.05) << g;
    const std::string c = qtest::read_file(circle);
    EXPECT_NEAR(file_value(c, "X_BEAM_CENTRE"), 30.0, 1e-3) << c;
    EXPECT_NEAR(file_value(c, "Y_BEAM_CENTRE"), 25.0, 1e-3) << c;
}

} // namespace
