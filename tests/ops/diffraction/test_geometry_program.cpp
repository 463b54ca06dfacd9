// End to end: LOAD GEOMETRY and SAVE GEOMETRY in the keyboard interface,
// carried from one run to a fresh one through the geometry file.
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// A keyboard run on arrays of 100 by 50, with the data defined unless
// DATA is false.
qtest::RunResult keyboard(const std::string& input, const std::string& home, bool data = true)
{
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-dim100x50"};
    if (data) options.args.push_back("-data");
    options.input = input;
    options.home = home;
    qtest::RunResult result = qtest::run_qalto(options);
    // Every run must end by itself with exit code 0; the output is shown on failure.
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 0) << result.out;
    return result;
}

TEST(GeometryProgram, SavedGeometryLoadsIntoAFreshRunAndSavesTheSameFile)
{
    qtest::TempDir files, home1, home2;
    const std::string given = files.file("given.geo"), first = files.file("first.geo"),
                      second = files.file("second.geo");
    // The given file uses upper-case exponents and has no blank line after the title, so the saved
    // file differs from it in form, not in value.
    std::ofstream(given) << "! QALTO Experimental Geometry Parameter File\n"
                            "WAVELENGTH = 0.7093243E-10\n"
                            "SAMPLE_DISTANCE = 0.1234\n"
                            "TILT_ROTATION = -0.5\n"
                            "TILT_ANGLE = 0.0123\n"
                            "DETECTOR_ROTATION = 0.001\n"
                            "X_BEAM_CENTRE = 48.25\n"
                            "Y_BEAM_CENTRE = 22.75\n"
                            "X_PIXEL_SIZE = 7.5E-5\n"
                            "Y_PIXEL_SIZE = 8.0E-5\n"
                            "X_START_ELEMENT = 3\n"
                            "Y_START_ELEMENT = 4\n"
                            "X_END_ELEMENT = 90\n"
                            "Y_END_ELEMENT = 45\n";

    // The first run loads a missing file, which only warns so the run goes on, then loads GIVEN
    // and saves FIRST. EXIT is confirmed with YES.
    const qtest::RunResult one = keyboard("LOAD GEOMETRY\n" + files.file("missing.geo") + "\nLOAD GEOMETRY\n" + given +
                                              "\nSAVE GEOMETRY\n" + first + "\nEXIT\nYES\n",
                                          home1.path());
    EXPECT_TRUE(qtest::has_line(one.lines(), "WARNING: File not found")) << one.out;
    const std::string saved = qtest::read_file(first);
    // In the saved form, a " " line follows the title and exponents are lower case with the
    // mantissa shifted: 0.7093243E-10 becomes 7.093243e-11. The region 3, 4, 90, 45 is kept as
    // read, since it lies inside the 100 by 50 arrays.
    EXPECT_EQ(saved, "! QALTO Experimental Geometry Parameter File\n"
                     " \n"
                     "WAVELENGTH = 7.093243e-11\n"
                     "SAMPLE_DISTANCE = 0.1234\n"
                     "TILT_ROTATION = -0.5\n"
                     "TILT_ANGLE = 0.0123\n"
                     "DETECTOR_ROTATION = 0.001\n"
                     "X_BEAM_CENTRE = 48.25\n"
                     "Y_BEAM_CENTRE = 22.75\n"
                     "X_PIXEL_SIZE = 7.5e-05\n"
                     "Y_PIXEL_SIZE = 8e-05\n"
                     "X_START_ELEMENT =          3\n"
                     "Y_START_ELEMENT =          4\n"
                     "X_END_ELEMENT =         90\n"
                     "Y_END_ELEMENT =         45\n");

    // The second run has its own home and gets only FIRST from the first run. Identical bytes in
    // SECOND show that loading then saving changes nothing.
    const qtest::RunResult two =
        keyboard("LOAD GEOMETRY\n" + first + "\nSAVE GEOMETRY\n" + second + "\nEXIT\nYES\n", home2.path());
    EXPECT_EQ(qtest::read_file(second), saved);
    EXPECT_EQ(two.out.find("WARNING"), std::string::npos) << two.out;
}

// SAVE GEOMETRY needs no data: without them (no region of interest yet)
// it wrote nothing and failed with a region error. The region lines and the
// beam centre's default come from the whole arrays.
TEST(GeometryProgram, SaveGeometryWithoutDataWritesTheWholeArraysAsRegion)
{
    qtest::TempDir home;
    // With no data there is no region yet; the bare name answered is read back from the run's home
    // directory.
    const qtest::RunResult r = keyboard("SAVE GEOMETRY\nnodata.geo\nEXIT\nYES\n", home.path(), false);
    // Neither a status report nor a RESET line may appear.
    EXPECT_EQ(r.out.find("STATUS:"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("RESET"), std::string::npos) << r.out;
    // The region lines cover the whole arrays, 1 to 100 and 1 to 50, and the beam centres are
    // their midpoints: (1 + 100) / 2 = 50.5 and (1 + 50) / 2 = 25.5.
    EXPECT_EQ(qtest::read_file(home.file("nodata.geo")), "! QALTO Experimental Geometry Parameter File\n"
                                                         " \n"
                                                         "WAVELENGTH = 1.488e-10\n"
                                                         "SAMPLE_DISTANCE = 0.2\n"
                                                         "TILT_ROTATION = 0\n"
                                                         "TILT_ANGLE = 0\n"
                                                         "DETECTOR_ROTATION = 0\n"
                                                         "X_BEAM_CENTRE = 50.5\n"
                                                         "Y_BEAM_CENTRE = 25.5\n"
                                                         "X_PIXEL_SIZE = 1e-04\n"
                                                         "Y_PIXEL_SIZE = 1e-04\n"
                                                         "X_START_ELEMENT =          1\n"
                                                         "Y_START_ELEMENT =          1\n"
                                                         "X_END_ELEMENT =        100\n"
                                                         "Y_END_ELEMENT =         50\n");
}

TEST(GeometryProgram, PolarisationEffectNeedsDataAndAsksItsForm)
{
    qtest::TempDir home;
    qtest::RunOptions options;
    // This run has neither -dim nor -data, so the command must not reach its form.
    options.args = {"-nogr", "-key", "-com"};
    options.input = "POLARISATION EFFECT\nEXIT\nYES\n";
    options.home = home.path();
    const qtest::RunResult r = qtest::run_qalto(options);
    EXPECT_FALSE(r.timed_out);
    // POLARISATION EFFECT needs data.
    EXPECT_EQ(r.out.find("POLARISATION FACTOR"), std::string::npos);

    // With data, and reusing the same home, blank lines take the offered defaults and 100 answers
    // one question; all six prompts must show.
    const qtest::RunResult d = keyboard("POLARISATION EFFECT\n\n\n\n100\n\n\nEXIT\nYES\n", home.path());
    for (const char* prompt : {"POLARISATION FACTOR", "SIZE OF PIXEL IN X-DIRECTION (MICRONS)",
                               "SIZE OF PIXEL IN Y-DIRECTION (MICRONS)", "SAMPLE TO \"DETECTOR\" DISTANCE (MM)",
                               "X-PIXEL COORDINATE OF DIRECT BEAM", "Y-PIXEL COORDINATE OF DIRECT BEAM"})
        EXPECT_NE(d.out.find(prompt), std::string::npos) << prompt;
}

} // namespace
