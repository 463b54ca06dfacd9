// End to end: the scientific interfaces of the top menu driven through the
// program under a virtual X server, every choice and answer read from
// standard input in command mode.
#include "float_tiff.hpp"
#include "support/dialogue_probe.hpp"
#include "support/qalto_session_builder.hpp"
#include "support/qalto_test.hpp"

#include "fio/fio.hpp"
#include "io/io.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

constexpr int NX = 20, NY = 16;

// A ".qto" image of NX by NY pixels, value 10 + i + 100 j at pixel (i, j).
std::string write_image(const qtest::TempDir& dir, const std::string& name, std::vector<float>& values)
{
    const std::string file = dir.file(name);
    values.resize(NX * NY);
    std::vector<float> x(NX), y(NY);
    for (int j = 0; j < NY; ++j)
        for (int i = 0; i < NX; ++i) values[static_cast<std::size_t>(j * NX + i)] = 10.0f + i + 100.0f * j;
    for (int i = 0; i < NX; ++i) x[static_cast<std::size_t>(i)] = i + 0.5f;
    for (int j = 0; j < NY; ++j) y[static_cast<std::size_t>(j)] = j + 0.5f;
    qtest::Answers answers(file + "\n");
    qtest::TerminalCapture terminal;
    int retstat = -9;
    std::int32_t status = STATUS_GOOD;
    fio_out_qalto(false, "", NX, NY, 1, 1, NX, NY, x.data(), y.data(), values.data(), nullptr, "image", "X", "Y", "Z",
                  false, 1.0e-4f, 1.0e-4f, retstat, status);
    EXPECT_EQ(status, STATUS_GOOD);
    return file;
}

// The keyboard interface in a window, arrays of 64 by 64.
const qtest::KeySession window = qtest::KeySession().display().dim(64, 64);

// A ".qto" file read back: its values and its extent.
struct Image {
    int nx = 0, ny = 0;
    std::vector<float> values;
    std::vector<float> xaxis;
    std::string title;
};
Image read_image(const std::string& file)
{
    Image im;
    constexpr int MAX = 64;
    std::vector<float> x(MAX), y(MAX), data(MAX * MAX), variances(MAX * MAX);
    bool variances_exist = false;
    std::string name = file, xlabel, ylabel, zlabel;
    int retstat = -9;
    float xp = 0.0f, yp = 0.0f, overload = 0.0f;
    std::int32_t status = STATUS_GOOD;
    qtest::TerminalCapture terminal;
    fio_in_qalto(true, MAX, MAX, variances_exist, name, retstat, im.nx, im.ny, x.data(), y.data(), data.data(),
                 variances.data(), im.title, xlabel, ylabel, zlabel, xp, yp, overload, status);
    EXPECT_EQ(status, STATUS_GOOD) << file;
    EXPECT_EQ(retstat, 0) << file;
    for (int j = 0; j < im.ny; ++j)
        for (int i = 0; i < im.nx; ++i) im.values.push_back(data[static_cast<std::size_t>(j * MAX + i)]);
    im.xaxis.assign(x.begin(), x.begin() + std::clamp(im.nx, 0, MAX));
    return im;
}

// The main road: an image read (the correction form after it left as it
// is) and written in the powder interface, then
// divided by 4 in the maths sub-menu of the image-processing interface and
// written again. The powder interface leaves its geometry in the defaults
// file.
TEST(InterfacesProgram, PowderInputOutputThenMathsScalarDivide)
{
    qtest::TempDir home;
    std::vector<float> values;
    const std::string image = write_image(home, "image.qto", values);
    const std::string one = home.file("one.qto"), two = home.file("two.qto");
    const qtest::RunResult run =
        window.run(home, "GUI\nPOWDER DIFFRACTION (2-D)\nINPUT\n" + image + "\nO.K.\n" + qtest::output_answers(one) +
                             "EXIT\nIMAGE PROCESSING (GENERAL)\nMATHS\nSCALAR /\n4\nEXIT\n" +
                             qtest::output_answers(two) + "EXIT\nEXIT MENU\nEXIT\nYES\n");
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_TRUE(qtest::has_line(run.lines(), "INFO: BYE: QALTO V12.081 exited by user command")) << run.out;

    const Image first = read_image(one), second = read_image(two);
    EXPECT_EQ(first.nx, NX);
    EXPECT_EQ(first.ny, NY);
    EXPECT_EQ(first.values, values);
    ASSERT_EQ(second.values.size(), values.size());
    for (std::size_t k = 0; k < values.size(); ++k) EXPECT_FLOAT_EQ(second.values[k], 0.25f * values[k]) << k;

    const std::string defaults = qtest::read_file(home.file(".qalto.def"));
    for (const char* key : {"X_BEAM_CENTRE", "Y_BEAM_CENTRE", "SAMPLE_DISTANCE", "WAVELENGTH", "TILT_ROTATION",
                            "TILT_ANGLE", "DETECTOR_ROTATION"})
        EXPECT_NE(defaults.find(key), std::string::npos) << key << "\n" << defaults;
}

// INTEGRATE with the forms as they come (the correction form after INPUT
// too) turns the image into a one-row
// scan, which OUTPUT writes.
TEST(InterfacesProgram, PowderIntegrateGivesAScan)
{
    qtest::TempDir home;
    std::vector<float> values;
    const std::string image = write_image(home, "image.qto", values);
    const std::string scan = home.file("scan.qto");
    const qtest::RunResult run =
        window.run(home, "GUI\nPOWDER DIFFRACTION (2-D)\nINPUT\n" + image + "\nO.K.\nINTEGRATE\nO.K.\nO.K.\n" +
                             qtest::output_answers(scan) + "EXIT\nEXIT MENU\nEXIT\nYES\n");
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    const Image written = read_image(scan);
    EXPECT_EQ(written.ny, 1) << run.out;
    EXPECT_GT(written.nx, 1) << run.out;
    // The image lies far from the default beam centre: the outer bins hold
    // its intensities.
    EXPECT_GT(*std::max_element(written.values.begin(), written.values.end()), 10.0f) << run.out;
}

// The beam centre from the geometry form to the scan: set to (40.5, 12.25)
// pixels in INTEGRATE's geometry form, it is the centre of the ring drawn
// about it in the image, so the scan's peak lies at the 2-theta of the
// ring's radius; the interface keeps it and stores it on EXIT exactly as
// typed.
TEST(InterfacesProgram, BeamCentreFromTheFormIsTheCentreOfTheIntegration)
{
    qtest::TempDir home;
    constexpr int nx = 64, ny = 48;
    const double xb = 40.5, yb = 12.25, radius = 20.0; // pixels of 100 microns
    std::vector<float> values(nx * ny), x(nx), y(ny);
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i) {
            const double r = std::hypot(i - 0.5 - xb, j - 0.5 - yb);
            values[static_cast<std::size_t>((j - 1) * nx + (i - 1))] =
                static_cast<float>(10.0 + 1000.0 * std::exp(-0.5 * std::pow((r - radius) / 0.8, 2)));
        }
    for (int i = 0; i < nx; ++i) x[static_cast<std::size_t>(i)] = i + 0.5f;
    for (int j = 0; j < ny; ++j) y[static_cast<std::size_t>(j)] = j + 0.5f;
    const std::string image = home.file("ring.qto"), scan = home.file("scan.qto");
    {
        qtest::Answers answers(image + "\n");
        qtest::TerminalCapture terminal;
        int retstat = -9;
        std::int32_t status = STATUS_GOOD;
        fio_out_qalto(false, "", nx, ny, 1, 1, nx, ny, x.data(), y.data(), values.data(), nullptr, "ring", "X", "Y",
                      "Z", false, 1.0e-4f, 1.0e-4f, retstat, status);
        ASSERT_EQ(status, STATUS_GOOD);
    }
    // 20 mm from the sample: the ring lies at atan(2 / 20); 50 bins of 0.2
    // degrees.
    const qtest::RunResult run =
        window.run(home, "GUI\nPOWDER DIFFRACTION (2-D)\nINPUT\n" + image +
                             "\nO.K.\nINTEGRATE\nX-BEAM CENTRE\n40.5\n"
                             "Y-BEAM CENTRE\n12.25\nDISTANCE\n20\nO.K.\nMAX. ANGLE\n10\nSCAN BINS\n50\nO.K.\n" +
                             qtest::output_answers(scan) + "EXIT\nEXIT MENU\nEXIT\nYES\n");
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    const Image written = read_image(scan);
    ASSERT_EQ(written.ny, 1) << run.out;
    ASSERT_EQ(written.nx, 50) << run.out;
    const auto peak = std::max_element(written.values.begin(), written.values.end()) - written.values.begin();
    const double two_theta = std::atan(radius * 1.0e-4 / 0.02) * 180.0 / 3.14159265358979;
    EXPECT_NEAR(written.xaxis[static_cast<std::size_t>(peak)], two_theta, 0.2) << run.out;
    EXPECT_GT(written.values[static_cast<std::size_t>(peak)], 500.0f);
    const std::string defaults = qtest::read_file(home.file(".qalto.def"));
    EXPECT_NE(defaults.find("X_BEAM_CENTRE\n40.5\n"), std::string::npos) << defaults;
    EXPECT_NE(defaults.find("Y_BEAM_CENTRE\n12.25\n"), std::string::npos) << defaults;
}

// A title typed in the OPTIONS menu of the image-processing interface is
// the title of the image written next.
TEST(InterfacesProgram, OptionsTitleReachesTheOutputFile)
{
    qtest::TempDir home;
    std::vector<float> values;
    const std::string image = write_image(home, "image.qto", values);
    const std::string titled = home.file("titled.qto");
    const qtest::RunResult run =
        window.run(home, "GUI\nIMAGE PROCESSING (GENERAL)\nINPUT\n" + image + "\nOPTIONS\nTITLE\nNEW\nEXIT\n" +
                             qtest::output_answers(titled) + "EXIT\nEXIT MENU\nEXIT\nYES\n");
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    const Image written = read_image(titled);
    EXPECT_EQ(written.title, "NEW") << run.out;
    EXPECT_EQ(written.values, values);
}

// OPTIONS and DISPLAY before any data in the powder, SAXS and test
// interfaces: one warning box (written to the log), no status explained
// and no reset question, and the interface's menu takes the next answer.
// DISPLAY once ended these interfaces with a bad status, and the top
// menu's reset question then ended the program.
TEST(InterfacesProgram, OptionsWithoutDataWarnsAndTheMenuStays)
{
    struct Case {
        const char* interface;
        const char* item;
    };
    const Case cases[] = {
        {"POWDER DIFFRACTION (2-D)", "OPTIONS"},
        {"SAXS / GISAXS", "OPTIONS"},
        {"POWDER DIFFRACTION (2-D)", "DISPLAY"},
        {"SAXS / GISAXS", "DISPLAY"},
        {"TEST", "DISPLAY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.interface) + ": " + c.item);
        qtest::TempDir home;
        const qtest::RunResult run = window.run(home, "OPEN LOG\n\nGUI\n" + std::string(c.interface) + "\n" + c.item +
                                                          "\nEXIT\nEXIT MENU\nEXIT\nYES\n");
        ASSERT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
        EXPECT_EQ(run.out.find("STATUS:"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("RESET"), std::string::npos) << run.out;
        const std::vector<std::string> lines = run.lines();
        const auto item = std::find(lines.begin(), lines.end(), std::string("MENU CHOICE (GRAPHICAL INPUT):") + c.item);
        ASSERT_GT(std::distance(item, lines.end()), 2) << run.out;
        EXPECT_EQ(*(item + 1), "MENU CHOICE (GRAPHICAL INPUT):EXIT") << run.out;
        EXPECT_EQ(*(item + 2), "MENU CHOICE (GRAPHICAL INPUT):EXIT MENU") << run.out;
        EXPECT_TRUE(qtest::has_line(lines, "INFO: BYE: QALTO V12.081 exited by user command")) << run.out;
        const std::string log = qtest::read_file(home.file("qalto.log"));
        const std::string box = "WARNING: GUI WARNING MESSAGE\nDATA NEEDED, BUT NONE IS DEFINED\n"
                                "WARNING: END OF GUI WARNING MESSAGE\n";
        const auto at = log.find(box);
        EXPECT_NE(at, std::string::npos) << log;
        EXPECT_EQ(log.find("WARNING: GUI WARNING MESSAGE", at + 1), std::string::npos) << log;
    }
}

// CORRECTION: a dark-current image (a float TIFF made here), a flat field
// and a scale factor applied in one go; OUTPUT writes the corrected image
// and the choices reach the defaults file.
TEST(InterfacesProgram, PowderCorrectionDarkFlatAndScale)
{
    qtest::TempDir home;
    std::vector<float> values;
    const std::string image = write_image(home, "image.qto", values);
    std::vector<float> dark(values.size()), flat(values.size());
    for (int j = 0; j < NY; ++j)
        for (int i = 0; i < NX; ++i) {
            const std::size_t k = static_cast<std::size_t>(j * NX + i);
            dark[k] = static_cast<float>(i + 2 * j);
            flat[k] = i % 2 == 0 ? 0.5f : 2.0f;
        }
    const std::string dark_file = home.file("dark.tif"), flat_file = home.file("flat.qto");
    qtest::write_float_tiff(dark_file, NX, NY, dark);
    {
        std::vector<float> x(NX), y(NY);
        for (int i = 0; i < NX; ++i) x[static_cast<std::size_t>(i)] = i + 0.5f;
        for (int j = 0; j < NY; ++j) y[static_cast<std::size_t>(j)] = j + 0.5f;
        qtest::Answers answers(flat_file + "\n");
        qtest::TerminalCapture terminal;
        int retstat = -9;
        std::int32_t status = STATUS_GOOD;
        fio_out_qalto(false, "", NX, NY, 1, 1, NX, NY, x.data(), y.data(), flat.data(), nullptr, "flat", "X", "Y",
                      "Z", false, 1.0e-4f, 1.0e-4f, retstat, status);
        ASSERT_EQ(status, STATUS_GOOD);
    }
    const std::string corrected = home.file("corrected.qto");
    const qtest::RunResult run =
        window.run(home, "GUI\nPOWDER DIFFRACTION (2-D)\nINPUT\n" + image +
                             "\nO.K.\nCORRECTION\nDARK CURRENT\nYES\nDC FILE\n" + dark_file +
                             "\nFLAT-FIELD\nYES\nFF FILE\n" + flat_file + "\nFF SCALE\nYES\nFF MULTIPLIER\n10\nO.K.\n" +
                             qtest::output_answers(corrected) + "EXIT\nEXIT MENU\nEXIT\nYES\n");
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    const Image written = read_image(corrected);
    EXPECT_EQ(written.nx, NX) << run.out;
    EXPECT_EQ(written.ny, NY);
    ASSERT_EQ(written.values.size(), values.size());
    for (std::size_t k = 0; k < values.size(); ++k)
        EXPECT_FLOAT_EQ(written.values[k], (values[k] - dark[k]) / flat[k] * 10.0f) << k;

    const std::string defaults = qtest::read_file(home.file(".qalto.def"));
    for (const std::string& line : {std::string("DARK_CURRENT_FILE"), dark_file, std::string("FF_SCALER")})
        EXPECT_NE(defaults.find(line), std::string::npos) << line << "\n" << defaults;
}

// MOVEMENT of the image-processing interface moves the region that OUTPUT
// then writes, and prints the image; the keyboard command IMAGE runs the
// same menu on the region as left.
TEST(InterfacesProgram, MovementMovesTheRegionAndPrints)
{
    qtest::TempDir home;
    std::vector<float> values;
    const std::string image = write_image(home, "image.qto", values);
    const std::string moved = home.file("moved.qto"), ps = home.file("move.ps");
    const qtest::RunResult run = window.run(
        home, "GUI\nIMAGE PROCESSING (GENERAL)\nINPUT\n" + image + "\nEXIT\nEXIT MENU\nROI\n3\n3\n8\n8\n" +
                  "GUI\nIMAGE PROCESSING (GENERAL)\nMOVEMENT\nRIGHT\nUP\nPRINT\n" + ps + "\nEXIT\n" +
                  qtest::output_answers(moved) + "EXIT\nEXIT MENU\nIMAGE\nLEFT\nEXIT\nINFORMATION\nEXIT\nYES\n");
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    const auto lines = run.lines();
    for (const std::string& l : lines) EXPECT_EQ(l.rfind("ERROR", 0), std::string::npos) << l;

    // RIGHT and UP move the 6 x 6 region from 3..8 to 6..11 both ways.
    const Image written = read_image(moved);
    ASSERT_EQ(written.nx, 6) << run.out;
    ASSERT_EQ(written.ny, 6) << run.out;
    EXPECT_EQ(written.values.front(), values[static_cast<std::size_t>(5 * NX + 5)]);
    EXPECT_EQ(written.values.back(), values[static_cast<std::size_t>(10 * NX + 10)]);
    EXPECT_NE(qtest::read_file(ps).find("showpage"), std::string::npos);

    // LEFT from the keyboard: columns 3..9, rows as they were.
    auto roi = [&](const std::string& prefix) {
        for (const std::string& l : lines)
            if (l.rfind(prefix, 0) == 0) return std::stoi(l.substr(prefix.size()));
        return -1;
    };
    EXPECT_EQ(roi("INFO: Start element of ROI in the X-direction is "), 3) << run.out;
    EXPECT_EQ(roi("INFO: End element of ROI in the X-direction is   "), 9) << run.out;
    EXPECT_EQ(roi("INFO: Start element of ROI in the Y-direction is "), 6) << run.out;
    EXPECT_EQ(roi("INFO: End element of ROI in the Y-direction is   "), 11) << run.out;
}

// The SAXS road: a 2-D transform is refused; with the beam centre typed at
// (10, 8), PROJECTION of the slab Y = 7..9 along the line X = 2..18 gives a
// one-row radial scan (18 bins of one pixel: bin b holds column b + 1, the
// mean of rows 8 and 9) that OUTPUT writes; EXCHANGE brings the image back
// for SPHERICAL MOD about a horizontal meridian; EXCHANGE again and the
// scan's intensities are squared, "Transformation completed" written for
// that transform only.
TEST(InterfacesProgram, SaxsProjectionSphericalModAndTransforms)
{
    qtest::TempDir home;
    std::vector<float> values;
    const std::string image = write_image(home, "image.qto", values);
    const std::string scan = home.file("scan.qto"), modulated = home.file("modulated.qto"),
                      squared = home.file("squared.qto");
    const std::string projection = "PROJECTION\n1\n18.0\n8.0\n2\n10.0\n7.0\n10.0\n9.0\nYES\nO.K.\n"
                                   "SCAN TYPE\nRADIAL\nGEOM. CORR.\nNO\nO.K.\nO.K.\n";
    const qtest::RunResult run = window.run(
        home, "GUI\nSAXS / GISAXS\nINPUT\n" + image + "\n1-D TRANSFORMS\nBEAM CENTRE\nKEYBOARD\n10.0\n8.0\n" +
                  projection + qtest::output_answers(scan) + "EXCHANGE\nSPHERICAL MOD\n1\n18.0\n8.0\n" +
                  qtest::output_answers(modulated) + "EXCHANGE\n1-D TRANSFORMS\nCoeff. a\n2\nO.K.\n" +
                  qtest::output_answers(squared) + "EXIT\nEXIT MENU\nEXIT\nYES\n");
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    // The 2-D transform asked nothing: the next answer read is the next item.
    const std::vector<std::string> lines = run.lines();
    const auto refused = std::find(lines.begin(), lines.end(), "MENU CHOICE (GRAPHICAL INPUT):1-D TRANSFORMS");
    ASSERT_NE(refused, lines.end()) << run.out;
    EXPECT_EQ(*(refused + 1), "MENU CHOICE (GRAPHICAL INPUT):BEAM CENTRE");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Transformation completed"), 1) << run.out;

    const Image written = read_image(scan);
    EXPECT_EQ(written.ny, 1) << run.out;
    ASSERT_EQ(written.nx, 18) << run.out;
    EXPECT_EQ(written.title, "image: Distance Projection");
    for (int b = 3; b <= 16; ++b)
        EXPECT_NEAR(written.values[static_cast<std::size_t>(b - 1)], 760.0f + b, 1.0e-3f) << b;

    // |sin(psi)| about the centre (10, 8): pixel (11, 9) at 45 degrees,
    // pixel (5, 12) at atan2(3.5, -5.5).
    const Image sphere = read_image(modulated);
    ASSERT_EQ(sphere.values.size(), values.size());
    auto pixel = [](const std::vector<float>& v, int i, int j) {
        return v[static_cast<std::size_t>((j - 1) * NX + i - 1)];
    };
    EXPECT_NEAR(pixel(sphere.values, 11, 9), 820.0f * 0.70710678f, 1.0e-2f);
    EXPECT_NEAR(pixel(sphere.values, 5, 12), 1114.0f * 3.5f / std::sqrt(3.5f * 3.5f + 5.5f * 5.5f), 1.0e-2f);

    const Image square = read_image(squared);
    ASSERT_EQ(square.nx, 18) << run.out;
    EXPECT_NEAR(square.values[9], 770.0f * 770.0f, 1.0f);
}

// OVER-RIDE VALUES of SET-UP: the next INPUT takes the default pixel
// sizes, and so does the input of the next run, which finds them in the
// defaults file.
TEST(InterfacesProgram, SetupOverRideReachesTheNextInputAndTheNextRun)
{
    qtest::TempDir home;
    std::vector<float> values;
    const std::string image = write_image(home, "image.qto", values);
    const std::string note = "NOTE: Over-riding X-pixel size to   50.000 Microns";
    const qtest::RunResult first =
        window.run(home, "GUI\nSET-UP\nOVER-RIDE VALUES\nOVER-RIDE PIXEL SIZES\nYES\nDEFAULT X-PIXEL SIZE\n50\n"
                         "DEFAULT Y-PIXEL SIZE\n75\nO.K.\nEXIT\nIMAGE PROCESSING (GENERAL)\nINPUT\n" +
                             image + "\nEXIT\nEXIT MENU\nEXIT\nYES\n");
    ASSERT_FALSE(first.timed_out);
    EXPECT_EQ(first.exit_code, 0) << first.out << first.err;
    EXPECT_TRUE(qtest::has_line(first.lines(), note)) << first.out;
    const std::string defaults = qtest::read_file(home.file(".qalto.def"));
    for (const char* key : {"OVERRIDE_PIXEL_SIZES", "DEFAULT_X_PIXEL_SIZE", "DEFAULT_Y_PIXEL_SIZE"})
        EXPECT_NE(defaults.find(key), std::string::npos) << key << "\n" << defaults;

    const qtest::RunResult second =
        window.run(home, "GUI\nIMAGE PROCESSING (GENERAL)\nINPUT\n" + image + "\nEXIT\nEXIT MENU\nEXIT\nYES\n");
    ASSERT_FALSE(second.timed_out);
    EXPECT_EQ(second.exit_code, 0) << second.out << second.err;
    EXPECT_TRUE(qtest::has_line(second.lines(), note)) << second.out;
}

} // namespace
