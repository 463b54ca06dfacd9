// End to end: GEOMETRY (EXPERIMENT) in the keyboard interface, the geometry
// written by SAVE GEOMETRY.
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

qtest::RunResult keyboard(const std::string& input, const std::string& home)
{
    qtest::RunOptions options;
    // Runs without graphics from keyboard input, on a 100 x 50 image; EXIT and YES end each run.
    options.args = {"-nogr", "-key", "-com", "-data", "-dim100x50"};
    options.input = input + "EXIT\nYES\n";
    options.home = home;
    qtest::RunResult result = qtest::run_qalto(options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 0) << result.out;
    return result;
}

TEST(GeometryCommand, KeyboardAnswersSetTheWholeGeometry)
{
    qtest::TempDir files, home;
    const std::string saved = files.file("set.geo");
    // Answers in order: the beam centre, 1.0 Angstrom, 150 mm, 75 and 80 micron pixels, then 10, 2
    // and 5 degrees. These are saved as 1e-10 m, 0.15 m, 7.5e-05 and 8e-05 m, and 0.1745, 0.0349
    // and 0.0873 radians.
    const qtest::RunResult r = keyboard("GEOMETRY (EXPERIMENT)\nKEYBOARD\n40.5\n20.25\n1.0\n150\n75\n80\n10\n2\n5\n"
                                        "SAVE GEOMETRY\n" +
                                            saved + "\n",
                                        home.path());
    // The typed beam centre (its exact values: the regression test below).
    std::string file = qtest::read_file(saved);
    // The beam centre lines are checked within a relative tolerance of 1e-6 and then erased, so
    // the rest of the file can be compared exactly.
    for (const auto& [key, value] : {std::pair{"X_BEAM_CENTRE = ", 40.5}, std::pair{"Y_BEAM_CENTRE = ", 20.25}}) {
        const std::size_t at = file.find(key);
        ASSERT_NE(at, std::string::npos) << file;
        const std::size_t end = file.find('\n', at);
        EXPECT_NEAR(std::stod(file.substr(at + std::strlen(key), end - at - std::strlen(key))), value, value * 1e-6)
            << file;
        // The erase takes in the newline, so no blank line is left behind.
        file.erase(at, end + 1 - at);
    }
    EXPECT_EQ(file, "! QALTO Experimental Geometry Parameter File\n"
                    " \n"
                    "WAVELENGTH = 1e-10\n"
                    "SAMPLE_DISTANCE = 0.15\n"
                    "TILT_ROTATION = 0.1745329\n"
                    "TILT_ANGLE = 0.034906585\n"
                    "DETECTOR_ROTATION = 0.08726645\n"
                    "X_PIXEL_SIZE = 7.5e-05\n"
                    "Y_PIXEL_SIZE = 8e-05\n"
                    "X_START_ELEMENT =          1\n"
                    "Y_START_ELEMENT =          1\n"
                    "X_END_ELEMENT =        100\n"
                    "Y_END_ELEMENT =         50\n")
        << r.out;
    // The defaults of an empty database: the middle of the region, 200 mm
    // and 1.488 Angstrom.
    EXPECT_NE(r.out.find("X-PIXEL COORDINATE OF BEAM CENTRE [50.50000]"), std::string::npos) << r.out;
    // These are the defaults for distance and wavelength.
    EXPECT_NE(r.out.find("[200.0000]"), std::string::npos);
    EXPECT_NE(r.out.find("[1.488000]"), std::string::npos);
}

// The BEAM CENTRE menu's KEYBOARD method turned the centre into metres and
// back around its question, so a typed 40.5 was kept as 40.500004.
TEST(GeometryCommand, KeyboardBeamCentreIsStoredAsTyped)
{
    qtest::TempDir files, home;
    const std::string saved = files.file("typed.geo");
    // The seven empty answers take the defaults for everything after the beam centre.
    const qtest::RunResult r = keyboard("GEOMETRY (EXPERIMENT)\nKEYBOARD\n40.5\n12.25\n\n\n\n\n\n\n\n"
                                        "SAVE GEOMETRY\n" +
                                            saved + "\n",
                                        home.path());
    const std::string file = qtest::read_file(saved);
    EXPECT_NE(file.find("X_BEAM_CENTRE = 40.5\n"), std::string::npos) << file << r.out;
    EXPECT_NE(file.find("Y_BEAM_CENTRE = 12.25\n"), std::string::npos) << file;
    // The defaults file in the home directory keeps each key on one line and its value on the
    // next.
    const std::string defaults = qtest::read_file(home.file(".qalto.def"));
    EXPECT_NE(defaults.find("X_BEAM_CENTRE\n40.5\n"), std::string::npos) << defaults;
    EXPECT_NE(defaults.find("Y_BEAM_CENTRE\n12.25\n"), std::string::npos) << defaults;
}

TEST(GeometryCommand, CircleFromTypedPointsIsStored)
{
    qtest::TempDir files, home;
    const std::string saved = files.file("circle.geo");
    // Four points on a circle of 20 pixels about (40, 25); the seven other
    // answers the defaults.
    const qtest::RunResult r = keyboard("GEOMETRY (EXPERIMENT)\nCIRCLE COORDINATES\n4\n60\n25\n40\n45\n20\n25\n40\n5\n"
                                        "\n\n\n\n\n\n\nSAVE GEOMETRY\n" +
                                            saved + "\n",
                                        home.path());
    // The points (60,25), (40,45), (20,25) and (40,5) all lie 20 pixels from (40,25), which is the
    // centre reported.
    EXPECT_TRUE(qtest::has_line(r.lines(), "INFO: Beam/symmetry centre (pixels) = (  40.00000    ,  25.00000    )"))
        << r.out;
    const std::string file = qtest::read_file(saved);
    // A whole-number centre is written without decimals.
    EXPECT_NE(file.find("X_BEAM_CENTRE = 40\n"), std::string::npos) << file;
    EXPECT_NE(file.find("Y_BEAM_CENTRE = 25\n"), std::string::npos) << file;
}

} // namespace
