// End to end: data that goes out through one format and comes back through
// another, with operations in between, through the real program in command
// mode ("-nogr -key -com -dim64x64"). Fixtures are made here; ImageMagick
// cross-checks the TIFF files.
#include "fio/tiff_fixture.hpp"
#include "support/qalto_test.hpp"
#include "support/spline_file.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

qtest::RunResult run(const qtest::TempDir& home, std::string input)
{
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-dim64x64"};
    options.input = std::move(input) + "EXIT\nYES\n";
    options.home = home.path();
    qtest::RunResult result = qtest::run_qalto(options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 0) << result.out;
    // Every answer was taken where it was meant: no question was asked again.
    EXPECT_EQ(result.out.find("cannot be converted"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("does not correspond"), std::string::npos) << result.out;
    return result;
}

// A spreadsheet file: its extent and its values, row by row.
struct Sheet {
    int nx = -1, ny = -1;
    std::vector<double> values;
    double at(int x, int y) const { return values.at(static_cast<std::size_t>((x - 1) + (y - 1) * nx)); }
};

Sheet read_sheet(const std::string& path)
{
    Sheet s;
    std::istringstream in(qtest::read_file(path));
    std::string head;
    std::getline(in, head);
    std::istringstream(head) >> s.nx >> s.ny;
    for (double v = 0; in >> v;) s.values.push_back(v);
    EXPECT_EQ(s.values.size(), static_cast<std::size_t>(std::max(s.nx, 0) * std::max(s.ny, 0))) << path;
    return s;
}

// "SPREAD SHEET" output of the current region to NAME.
std::string spread(const std::string& name)
{
    return "OUTPUT DATA\nSPREAD SHEET\nYES\n" + name + "\n";
}

// "2-D ASCII FREE FORMAT" input of a text image of NX by NY values.
std::string text_input(const std::string& name, int nx, int ny)
{
    return "INPUT DATA\n2-D ASCII FREE FORMAT\n" + name + "\n" + std::to_string(nx) + "\n" + std::to_string(ny) +
           "\n0\n";
}

// The point lines (X and value) of a MORVANE file.
std::vector<std::pair<double, double>> morvane_points(const std::string& path)
{
    std::istringstream in(qtest::read_file(path));
    std::string line;
    for (int i = 0; i < 4; ++i) std::getline(in, line);
    std::vector<std::pair<double, double>> points;
    for (double x = 0, y = 0; in >> x >> y;) points.emplace_back(x, y);
    return points;
}

const std::string TEXT_IMAGE = "1 2 3 4\n5 6 7 8\n9 10 11 12.5\n";

// The text image goes out as TEVRA and back, then out as a spreadsheet;
// one row goes out and back as MORVANE, and out as powder CIF.
TEST(FileRoundTrips, TextImageThroughTevraSpreadSheetAndMorvane)
{
    qtest::TempDir home;
    std::ofstream(home.file("img.txt")) << TEXT_IMAGE;
    const qtest::RunResult r =
        run(home, text_input("img.txt", 4, 3) + "OUTPUT DATA\n\"TEVRA\" FORMAT\nout.kvz\n" +
                      "INPUT DATA\nTEVRA\nout.kvz\n1\n" + spread("all.spr") +
                      "OUTPUT DATA\nMORVANE\nrow.mrv\nYES\n2\n" + "OUTPUT DATA\nPowderCIF\nrow.cif\nYES\n2\n" +
                      "INPUT DATA\nMORVANE FORMAT\nrow.mrv\n" +
                      // Read back as one row: only row 1 can be asked for.
                      "OUTPUT DATA\nMORVANE\nback.mrv\nYES\n1\n");
    EXPECT_NE(r.out.find("NUMBER OF ROW TO OUTPUT (Range: 1 to 1)"), std::string::npos) << r.out;

    const Sheet s = read_sheet(home.file("all.spr"));
    ASSERT_EQ(s.nx, 4);
    ASSERT_EQ(s.ny, 3);
    // The text file's first line is row 1.
    EXPECT_EQ(s.values, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12.5}));

    const auto row = morvane_points(home.file("row.mrv"));
    EXPECT_EQ(row, (std::vector<std::pair<double, double>>{{0.5, 5}, {1.5, 6}, {2.5, 7}, {3.5, 8}}));
    EXPECT_EQ(qtest::read_file(home.file("back.mrv")), qtest::read_file(home.file("row.mrv")));

    // The menu's mixed-case item reaches its writer.
    const std::string cif = qtest::read_file(home.file("row.cif"));
    EXPECT_NE(cif.find("    5.0000000E+00\n    6.0000000E+00\n    7.0000000E+00\n    8.0000000E+00\n"),
              std::string::npos)
        << cif;
}

// Header-plus-binary files written by other programs number their first
// image 0: the keyboard path offers 0 and reads it (not image 1 after it).
TEST(FileRoundTrips, TevraImageZeroReadsThroughTheKeyboard)
{
    qtest::TempDir home;
    auto image = [](int number, unsigned char a, unsigned char b) {
        return "{\nImage = " + std::to_string(number) +
               ";\nSize = 4;\nByteOrder = LowByteFirst;\nDataType = UnsignedShort;\nDim_1 = 2;\nDim_2 = 1;\n}\n" +
               std::string{static_cast<char>(a), '\0', static_cast<char>(b), '\x01'};
    };
    std::ofstream(home.file("zero.kvz"), std::ios::binary) << image(0, 44, 7) + image(1, 1, 2);
    const qtest::RunResult r = run(home, "INPUT DATA\nTEVRA\nzero.kvz\n0\n" + spread("zero.spr"));
    EXPECT_NE(r.out.find("IMAGE NUMBER (Range: 0 to 99999)"), std::string::npos) << r.out;
    const Sheet s = read_sheet(home.file("zero.spr"));
    ASSERT_EQ(s.nx, 2);
    ASSERT_EQ(s.ny, 1);
    EXPECT_EQ(s.values, (std::vector<double>{44, 256 + 7}));
}

// The keyboard rows of the other text writers write the region (or its
// row 2) to the file named.
TEST(FileRoundTrips, KeyboardTextWritersWriteTheData)
{
    struct Case {
        const char* answers; // after "OUTPUT DATA"
        const char* file;
        const char* expected; // a piece of the file
    };
    const Case cases[] = {
        {"3CAM\nc.3cam\nYES\n2\n", "c.3cam", "           5\n           6\n           7\n           8\n"},
        {"MCA FORMAT\nc.mca\n2\n", "c.mca", "     0.500     1.000     1.500     2.000     2.500     3.000"},
        {"GSAS\nc.gsas\nYES\n2\n", "c.gsas", "    5. 1    6. 1    7. 1    8."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        qtest::TempDir home;
        std::ofstream(home.file("img.txt")) << TEXT_IMAGE;
        run(home, text_input("img.txt", 4, 3) + "OUTPUT DATA\n" + c.answers);
        const std::string text = qtest::read_file(home.file(c.file));
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    }
}

// A q scan written to GSAS or PowderCIF was labelled as 2-theta (a q scan's
// CIF said "_pd_meas_2theta_range_max 42.58"). Those files carry 2-theta
// only: a scan in q, d-spacing or a radial distance is refused with a
// warning, nothing is written and the command fails; a 2-theta scan is
// written as before.
TEST(FileRoundTrips, ScansNotIn2ThetaAreRefusedByGsasAndPowderCif)
{
    struct Case {
        const char* label; // of the scan's X axis
        const char* kind;  // named by the warning; "" written
    };
    const Case cases[] = {
        {"Q (Inverse Nanometres)", "q"},
        {"D-spacing (Angstroms)", "d-spacing"},
        {"Radial Distance (mm)", "radial distance"},
        {"Distance (mm)", "radial distance"},
        {"2-Theta Angle (Degrees)", ""},
    };
    for (const char* format : {"GSAS", "PowderCIF"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(format) + ", " + c.label);
            qtest::TempDir home;
            std::ofstream(home.file("scan.mrv"))
                << "A scan\n" << c.label << "\nIntensity\n          3\n"
                << " 1.0000000E+00 1.0000000E+01\n 2.0000000E+00 2.0000000E+01\n 3.0000000E+00 3.0000000E+01\n";
            qtest::RunOptions options;
            options.args = {"-nogr", "-key", "-com", "-dim64x64"};
            options.input = "INPUT DATA\nMORVANE FORMAT\nscan.mrv\nOUTPUT DATA\n" + std::string(format) +
                            "\nout.x\nYES\n1\nEXIT\nYES\n";
            options.home = home.path();
            const qtest::RunResult r = qtest::run_qalto(options);
            EXPECT_FALSE(r.timed_out);
            const std::string warning = std::string("WARNING: ") + format +
                                        " files hold 2-theta scans only: this scan is in " + c.kind + " (\"" +
                                        c.label + "\")";
            if (*c.kind == '\0') {
                EXPECT_EQ(r.exit_code, 0) << r.out;
                EXPECT_TRUE(std::filesystem::exists(home.file("out.x"))) << r.out;
                EXPECT_EQ(r.out.find("2-theta scans only"), std::string::npos) << r.out;
                continue;
            }
            EXPECT_NE(r.exit_code, 0) << r.out;
            EXPECT_TRUE(qtest::has_line(r.lines(), warning)) << r.out;
            EXPECT_TRUE(qtest::has_line(r.lines(),
                                        "         Nothing written: MORVANE and QALTO format files keep its axis"))
                << r.out;
            // Nothing written, no temporary file left.
            for (const auto& entry : std::filesystem::directory_iterator(home.path())) {
                const std::string name = entry.path().filename().string();
                EXPECT_TRUE(name == "scan.mrv" || name == ".qalto.def") << name;
            }
        }
    }
}

// The one-row readers: the extent is one row of what was read.
TEST(FileRoundTrips, OneRowInputs)
{
    struct Case {
        const char* what;
        std::string answers;
        std::vector<double> values;
    };
    const Case cases[] = {
        {"1-D ASCII free format (Y from column 2)",
         "1-D ASCII FREE FORMAT\nxy.txt\n\n0\n0\n0\n1\n2\n", {10, 20, 30}},
        {"user intensities (ended by the user escape)", "USER INTENSITIES\n3\n4.5\n\\\\\n0\n", {3, 4.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qtest::TempDir home;
        std::ofstream(home.file("img.txt")) << TEXT_IMAGE;
        std::ofstream(home.file("xy.txt")) << "0.5 10\n1.5 20\n2.5 30\n";
        // An image first: the row replaces its whole extent.
        run(home, text_input("img.txt", 4, 3) + "INPUT DATA\n" + c.answers + spread("row.spr"));
        const Sheet s = read_sheet(home.file("row.spr"));
        EXPECT_EQ(s.ny, 1);
        EXPECT_EQ(s.values, c.values);
    }
}

// The pixels ImageMagick lists for a grey image ("x,y: (v,...").
std::vector<double> listed_pixels(const std::string& text)
{
    std::vector<double> v;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto open = line.find(": (");
        if (line.empty() || line[0] == '#' || open == std::string::npos) continue;
        v.push_back(std::stod(line.substr(open + 3)));
    }
    return v;
}

// A 16-bit TIFF of ImageMagick's comes in through "TIFF" and goes out
// through "TIFF INTEGERS" with the same pixels.
TEST(FileRoundTrips, TiffFromImageMagickGoesBackWithTheSamePixels)
{
    if (!tifftest::have_tool(tifftest::CONVERT))
        GTEST_SKIP() << "ImageMagick convert is needed (make deps)";
    qtest::TempDir home;
    const auto value = [](int c, int r) { return 7 + 100 * c + 1000 * r; }; // 1-based, top row first
    tifftest::write_pgm16(home.file("in.pgm"), 4, 3, value);
    const tifftest::ToolRun made =
        tifftest::run_tool({tifftest::CONVERT, home.file("in.pgm"), home.file("in.tif")}, home.path());
    ASSERT_EQ(made.exit_code, 0) << made.out;

    run(home, "INPUT DATA\nTIFF\nin.tif\n\n\n\n\n\n\n" + spread("in.spr") +
                  "OUTPUT DATA\nTIFF INTEGERS\nout.tif\n2 BYTE UNSIGNED INTEGERS\n0\n65535\n");
    // Inside, the bottom row of the picture is row 1.
    const Sheet s = read_sheet(home.file("in.spr"));
    ASSERT_EQ(s.nx, 4);
    ASSERT_EQ(s.ny, 3);
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 4; ++x) EXPECT_EQ(s.at(x, y), value(x, 4 - y)) << x << "," << y;

    const tifftest::ToolRun listed =
        tifftest::run_tool({tifftest::CONVERT, home.file("out.tif"), "txt:-"}, home.path());
    ASSERT_EQ(listed.exit_code, 0) << listed.out;
    const std::vector<double> q = listed_pixels(listed.out);
    ASSERT_EQ(q.size(), 12u) << listed.out;
    // Our file stores zero as white, so ImageMagick shows 65535 - value.
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(65535.0 - q[static_cast<std::size_t>(k)], value(1 + k % 4, 1 + k / 4)) << k;
}

// Which way up an image is read: a TIFF laid out byte by byte here, its
// first stored row bright and its first column marked, has after INPUT
// DATA the bright row on top (row 3 of 3) and the mark at its left end.
TEST(FileRoundTrips, TiffFirstStoredRowIsTheTopRow)
{
    qtest::TempDir home;
    tifftest::TiffLayout layout;
    layout.bits = 8;
    layout.width = 4;
    layout.height = 3;
    // Stored row 1 (first in the file) bright, its first pixel brighter;
    // the rows below it dimmer and dimmer.
    layout.value = [](int c, int r) -> std::int64_t { return r == 1 ? (c == 1 ? 250 : 200) : 40 / r + c; };
    fiotest::write_bytes(home.file("rows.tif"), tifftest::build_tiff(layout));

    run(home, "INPUT DATA\nTIFF\nrows.tif\n\n\n\n\n\n\n" + spread("rows.spr"));
    const Sheet s = read_sheet(home.file("rows.spr"));
    ASSERT_EQ(s.nx, 4);
    ASSERT_EQ(s.ny, 3);
    EXPECT_EQ(s.at(1, 3), 250);
    for (int x = 2; x <= 4; ++x) EXPECT_EQ(s.at(x, 3), 200) << x;
    for (int x = 1; x <= 4; ++x) {
        EXPECT_EQ(s.at(x, 2), 20 + x) << x; // the second stored row
        EXPECT_EQ(s.at(x, 1), 13 + x) << x; // the last stored row is row 1
    }
}

// Constant arithmetic, division by the memory and the logarithm of an
// input image reach the output file.
TEST(FileRoundTrips, ArithmeticOnAnInputImage)
{
    qtest::TempDir home;
    std::ofstream(home.file("img.txt")) << TEXT_IMAGE;
    std::ofstream(home.file("den.txt")) << "2 2 2 2\n4 4 4 4\n5 5 5 5\n";
    run(home, text_input("den.txt", 4, 3) + "EXCHANGE\n" + text_input("img.txt", 4, 3) +
                  "CADD\n5\nCDIVIDE\n2\nDIVIDE\nLOGARITHM\n" + spread("out.spr"));
    const Sheet s = read_sheet(home.file("out.spr"));
    ASSERT_EQ(s.nx, 4);
    ASSERT_EQ(s.ny, 3);
    const double image[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12.5};
    const double divisor[] = {2, 4, 5};
    for (int k = 0; k < 12; ++k) {
        const double expected = std::log10((image[k] + 5.0) / 2.0 / divisor[k / 4]);
        EXPECT_NEAR(s.values[static_cast<std::size_t>(k)], expected, 1.0e-5 * std::fabs(expected)) << k;
    }
}

// The spatial correction of an input image with a one-column shift, the
// result exchanged into the data and written; the spline file written
// back is the one read.
TEST(FileRoundTrips, SpatialCorrectionShiftsOneColumnAndKeepsTheSplineFile)
{
    qtest::TempDir home;
    const std::string spline = qtest::shift_spline_text("0.1600000E+02");
    std::ofstream(home.file("shift.spline")) << spline;
    {
        std::ofstream image(home.file("sq.txt"));
        for (int y = 1; y <= 16; ++y)
            for (int x = 1; x <= 16; ++x) image << x + 100 * y << (x == 16 ? "\n" : " ");
    }
    run(home, text_input("sq.txt", 16, 16) +
                  "CALIBRATION\nINPUT SPATIAL FUNCTION\nshift.spline\n"
                  "SPATIAL CORRECTION\n\n8\n"
                  "OUTPUT SPATIAL FUNCTION\nback.spline\nEXIT\nNO\n"
                  "EXCHANGE\n" + spread("out.spr"));
    EXPECT_EQ(qtest::read_file(home.file("back.spline")), spline);

    // The corrected image fills the memory's whole extent; the input moved
    // one column to the right, column 1 empty.
    const Sheet s = read_sheet(home.file("out.spr"));
    ASSERT_EQ(s.nx, 64);
    ASSERT_EQ(s.ny, 64);
    for (int y = 1; y <= 64; ++y)
        for (int x = 1; x <= 64; ++x) {
            const double expected = x >= 2 && x <= 17 && y <= 16 ? (x - 1) + 100 * y : 0.0;
            ASSERT_NEAR(s.at(x, y), expected, 1.0e-2) << x << "," << y;
        }
}

} // namespace

namespace {

// A read image through POLARISATION EFFECT (factor 1, beam centre on the
// centre of pixel (11, 11), 100 micron pixels 10 mm from the sample) and
// out as a spreadsheet: cos^2 2-theta along X, unchanged along Y and at
// the centre.
TEST(FileRoundTrips, PolarisationEffectOnAnInputImage)
{
    qtest::TempDir home;
    {
        std::ofstream image(home.file("flat.txt"));
        for (int y = 0; y < 21; ++y) {
            for (int x = 0; x < 21; ++x) image << " 2.0";
            image << "\n";
        }
    }
    const qtest::RunResult r = run(home, text_input("flat.txt", 21, 21) +
                                             "POLARISATION EFFECT\n1\n100\n100\n10\n10.5\n10.5\n" + spread("p.spr"));
    const Sheet s = read_sheet(home.file("p.spr"));
    ASSERT_EQ(s.nx, 21);
    ASSERT_EQ(s.ny, 21);
    EXPECT_NEAR(s.at(11, 11), 2.0, 1e-5);
    for (int k = 1; k <= 10; ++k) {
        const double c = std::cos(std::atan(k * 1.0e-4 / 0.01));
        EXPECT_NEAR(s.at(11 + k, 11), 2.0 * c * c, 1e-4) << k;
        EXPECT_NEAR(s.at(11 - k, 11), 2.0 * c * c, 1e-4) << k;
        EXPECT_NEAR(s.at(11, 11 + k), 2.0, 1e-5) << k;
    }
}

} // namespace
