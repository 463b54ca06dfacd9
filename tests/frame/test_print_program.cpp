// End to end: PRINT of the graphical interfaces and the PostScript commands
// of the keyboard interface, driven through the program with every choice
// and answer read from standard input; the files are rendered by
// Ghostscript.
#include "tg/ps_fixture.hpp"

#include "fio/fio.hpp"
#include "io/io.hpp"
#include "support/dialogue_probe.hpp"
#include "support/qalto_test.hpp"
#include "support/xvfb.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

constexpr int NX = 24, NY = 16;

// A ".qto" ramp of NX by NY pixels rising along X.
void write_ramp(const std::string& file)
{
    std::vector<float> x(NX), y(NY), values(NX * NY);
    for (int j = 0; j < NY; ++j)
        for (int i = 0; i < NX; ++i) values[static_cast<std::size_t>(j * NX + i)] = 10.0f * static_cast<float>(i);
    for (int i = 0; i < NX; ++i) x[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
    for (int j = 0; j < NY; ++j) y[static_cast<std::size_t>(j)] = static_cast<float>(j) + 0.5f;
    qtest::Answers answers(file + "\n");
    qtest::TerminalCapture terminal;
    int retstat = -9;
    std::int32_t status = STATUS_GOOD;
    fio_out_qalto(false, "", NX, NY, 1, 1, NX, NY, x.data(), y.data(), values.data(), nullptr, "ramp", "X", "Y", "Z",
                  false, 1.0e-4f, 1.0e-4f, retstat, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(retstat, 0);
}

int count(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.substr(0, l.find_last_not_of(' ') + 1) == line;
    }));
}

// Pixels of PAGE that are neither white nor grey: the image in the colours
// of the colour table.
int coloured(const psfix::Page& page)
{
    int n = 0;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            const auto p = page.at(x, y);
            if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 60) ++n;
        }
    return n;
}

// PRINT of each built interface writes its image into a file of its own,
// closed at once: complete, renamed into place, one page that Ghostscript
// renders with the image on it.
TEST(PrintProgram, InterfacesPrintTheImageIntoClosedFiles)
{
    qtest::TempDir home;
    const std::string image = home.file("ramp.qto");
    write_ramp(image);
    const std::string files[] = {home.file("ip.ps"), home.file("pd.ps"), home.file("saxs.ps")};
    const std::string display = qtest::xvfb_display(24);
    ASSERT_FALSE(display.empty());
    qtest::RunOptions options;
    options.args = {"-key", "-com", "-dim64x64"};
    options.input = "GUI\nIMAGE PROCESSING (GENERAL)\nINPUT\n" + image + "\nPRINT\n" + files[0] +
                    "\nEXIT\nPOWDER DIFFRACTION (2-D)\nPRINT\n" + files[1] + "\nEXIT\nSAXS / GISAXS\nPRINT\n" +
                    files[2] + "\nEXIT\nEXIT MENU\nEXIT\nYES\n";
    options.home = home.path();
    options.env["DISPLAY"] = display;
    const qtest::RunResult run = qtest::run_qalto(options);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    const auto lines = run.lines();
    EXPECT_EQ(count(lines, "INFO: Finished writing graphics file"), 3) << run.out;
    EXPECT_EQ(count(lines, "WARNING: Unknown type of graphics to output"), 0) << run.out;
    for (const std::string& l : lines) EXPECT_EQ(l.rfind("ERROR", 0), std::string::npos) << l;
    for (const std::string& file : files) {
        EXPECT_FALSE(std::ifstream(file + ".tmp~").good()) << file;
        const psfix::Lines ps = psfix::read_lines(file);
        ASSERT_FALSE(ps.empty()) << file;
        EXPECT_EQ(ps.back(), "% End of PostScript file") << file;
        const psfix::Rendering r = psfix::render(file, home.path());
        EXPECT_EQ(r.exit_code, 0) << r.output;
        ASSERT_EQ(r.pages.size(), 1u) << file;
        EXPECT_GT(coloured(r.pages[0]), 1000) << file;
    }
}

// POSTSCRIPT OPTIONS switches to black and white and back, one line each.
TEST(PrintProgram, PostScriptOptionsTwiceReturnsToColour)
{
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com"};
    options.input = "POSTSCRIPT OPTIONS\nPOSTSCRIPT OPTIONS\nEXIT\nYES\n";
    const qtest::RunResult run = qtest::run_qalto(options);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    const auto lines = run.lines();
    const std::string grey = "INFO: Black and white PostScript output will be produced";
    const std::string colour = "INFO: Colour PostScript output will be produced";
    EXPECT_EQ(count(lines, "WARNING: The user input may change for this option"), 2) << run.out;
    EXPECT_EQ(count(lines, grey), 1) << run.out;
    EXPECT_EQ(count(lines, colour), 1) << run.out;
    const auto at = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) - lines.begin(); };
    EXPECT_LT(at(grey), at(colour)) << run.out;
}

} // namespace
