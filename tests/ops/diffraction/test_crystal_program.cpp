// End to end: UNIT CELL PARAMETERS and DIFFRACTION PATTERN in the keyboard
// interface, without graphics and under Xvfb with the pattern printed into
// a PostScript file that Ghostscript renders.
#include "tg/ps_fixture.hpp"

#include "support/qalto_test.hpp"
#include "support/xvfb.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

// A geometry file: beam centre (50, 40), 100 mm, 1 Angstrom, 100 microns.
std::string write_geometry(const qtest::TempDir& dir)
{
    const std::string file = dir.file("fibre.geo");
    std::ofstream(file) << "! QALTO Experimental Geometry Parameter File\n"
                           "WAVELENGTH = 1.0E-10\n"
                           "SAMPLE_DISTANCE = 0.1\n"
                           "X_BEAM_CENTRE = 50.0\n"
                           "Y_BEAM_CENTRE = 40.0\n"
                           "X_PIXEL_SIZE = 1.0E-4\n"
                           "Y_PIXEL_SIZE = 1.0E-4\n";
    return file;
}

// The fibre of a 20 x 25 x 50 Angstrom orthorhombic cell with c along the
// fibre axis and a across the beam, h and l from -1 to 1, k 0.
const std::string FIBRE = "DIFFRACTION PATTERN\n0.05\n0.04\n0.02\n90\n90\n0\n90\n0\n0\n-1\n1\n0\n0\n-1\n1\n";

TEST(CrystalProgram, UnitCellAndPatternWithoutGraphics)
{
    qtest::TempDir home;
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-data", "-dim100x80"};
    options.input = "LOAD GEOMETRY\n" + write_geometry(home) +
                    "\nUNIT CELL PARAMETERS\nYES\n20\n25\n50\n90\n90\n90\nUNIT CELL PARAMETERS\nNO\n\n\n\n\n\n\n" +
                    FIBRE + "EXIT\nYES\n";
    options.home = home.path();
    const qtest::RunResult run = qtest::run_qalto(options);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.out;
    const auto lines = run.lines();
    for (const std::string line :
         {"INFO: Unit cell volume =  2.50000E+04 cubic Angstroms", "INFO: a star =  5.00000E-02 Inverse Angstroms",
          "INFO: b star =  4.00000E-02 Inverse Angstroms", "INFO: c star =  2.00000E-02 Inverse Angstroms",
          "INFO: Reciprocal cell volume =  4.00000E-05 cubic Inverse Angstroms", "INFO: a =  2.00000E+01 Angstroms",
          "INFO: c =  5.00000E+01 Angstroms", "INFO: beta =  9.00000E+01 degrees",
          "INFO: gamma star =  9.00000E+01 degrees",
          "WARNING: No graphics: the predicted pattern cannot be drawn"})
        EXPECT_TRUE(qtest::has_line(lines, line)) << line << "\n" << run.out;
    // The next command offered after the pattern.
    EXPECT_NE(run.out.find("ENTER COMMAND [PRINT GRAPHICS]"), std::string::npos);
    EXPECT_EQ(run.out.find("OVERLAY PLOT"), std::string::npos);
}

TEST(CrystalProgram, PatternDrawnOverTheImageAndPrinted)
{
    const std::string display = qtest::xvfb_display(24);
    ASSERT_FALSE(display.empty());
    qtest::TempDir home;
    const std::string overlay = home.file("overlay.ps"), graph = home.file("graph.ps");
    qtest::RunOptions options;
    options.args = {"-key", "-com", "-data", "-dim100x80"};
    // The second pattern takes every kept answer and draws the X/Y graph.
    options.input = "LOAD GEOMETRY\n" + write_geometry(home) + "\n" + FIBRE + "YES\nYES\n" + overlay +
                    "\nEND GRAPHICS FILE\nDIFFRACTION PATTERN\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\nNO\nYES\n" + graph +
                    "\nEND GRAPHICS FILE\nEXIT\nYES\n";
    options.home = home.path();
    options.env["DISPLAY"] = display;
    const qtest::RunResult run = qtest::run_qalto(options);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    const auto lines = run.lines();
    for (const std::string& l : lines) EXPECT_EQ(l.rfind("ERROR", 0), std::string::npos) << l;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "INFO: Finished writing graphics file"), 2) << run.out;
    for (const std::string& file : {overlay, graph}) {
        EXPECT_FALSE(std::ifstream(file + ".tmp~").good()) << file;
        const psfix::Lines ps = psfix::read_lines(file);
        ASSERT_FALSE(ps.empty()) << file << "\n" << run.out;
        EXPECT_EQ(ps.back(), "% End of PostScript file") << file;
        const psfix::Rendering r = psfix::render(file, home.path());
        EXPECT_EQ(r.exit_code, 0) << r.output;
        EXPECT_EQ(r.pages.size(), 1u) << file;
    }
}

} // namespace
