// End to end under a virtual X server: a ramp read by INPUT DATA, shown in
// grey through Z-SCALE and PLOT DATA, the colour table rotated and pixels
// read with PEEP from a macro (whose answers the window's questions read),
// the picture printed and rendered by Ghostscript; the display keys in the
// defaults file of the next run.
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

constexpr int NX = 101, NY = 21;

// A ramp 0, 10, ... 1000 along X, the same in every row.
void write_ramp(const std::string& path)
{
    qtest::reset_dialogue();
    std::vector<float> x(NX), y(NY), data(NX * NY);
    for (int i = 0; i < NX; ++i) x[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
    for (int j = 0; j < NY; ++j) y[static_cast<std::size_t>(j)] = static_cast<float>(j) + 0.5f;
    for (int j = 0; j < NY; ++j)
        for (int i = 0; i < NX; ++i) data[static_cast<std::size_t>(i + j * NX)] = 10.0f * static_cast<float>(i);
    std::int32_t status = STATUS_GOOD;
    int retstat = -9;
    {
        qtest::Answers answers(path + "\n");
        qtest::TerminalCapture capture;
        fio_out_qalto(false, "", NX, NY, 1, 1, NX, NY, x.data(), y.data(), data.data(), nullptr, "Ramp", "X", "Y",
                      "Z", false, 1.0e-4f, 1.0e-4f, retstat, status);
    }
    qtest::reset_dialogue();
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(retstat, 0);
}

TEST(DisplayProgram, RampScaledRotatedPeepedAndPrinted)
{
    qtest::TempDir home;
    write_ramp(home.file("ramp.qto"));
    std::ofstream(home.file("run.mac")) << "PRINT GRAPHICS\nramp.ps\nEND GRAPHICS FILE\n"
                                        << "ROTATE LUT\n+ 10\nEXIT\nPEEP\n1\n10.5\n20.5\n0\n";
    const std::string display = qtest::xvfb_display(24);
    ASSERT_FALSE(display.empty());
    qtest::RunOptions options;
    options.args = {"-key", "-com"};
    options.input = "INPUT DATA\nQALTO\nramp.qto\nCOLOUR TABLE\nGREY-SCALE\n\nZ-SCALE\n1\n0\n500\nNO\n"
                    "PLOT DATA\nMACRO\nrun.mac\nEXIT\nYES\n";
    options.home = home.path();
    options.env["DISPLAY"] = display;
    const qtest::RunResult run = qtest::run_qalto(options);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    const auto lines = run.lines();
    for (const std::string& l : lines) EXPECT_EQ(l.rfind("ERROR", 0), std::string::npos) << l;
    EXPECT_FALSE(qtest::has_line(lines, "WARNING: Not yet implemented")) << run.out;
    EXPECT_TRUE(qtest::has_line(lines, "Pixel = (   11,   21)")) << run.out;
    EXPECT_TRUE(qtest::has_line(lines, "Pixel intensity =   100.00")) << run.out;

    const std::string saved = qtest::read_file(home.file(".qalto.def"));
    for (const char* key : {"Z_SCALING_MODE", "Z_SCALING_MINIMUM", "Z_SCALING_MAXIMUM", "Z_SCALING_LOG",
                            "COLOUR_TABLE"})
        EXPECT_NE(saved.find(key), std::string::npos) << key << "\n" << saved;
    EXPECT_NE(saved.find("GREY-SCALE"), std::string::npos) << saved;

    const psfix::Rendering r = psfix::render(home.file("ramp.ps"), home.path());
    EXPECT_EQ(r.exit_code, 0) << r.output;
    ASSERT_EQ(r.pages.size(), 1u);
    // The image and its bar in greys: many grey levels, nothing coloured.
    const psfix::Page& p = r.pages[0];
    std::vector<int> greys(256, 0);
    int coloured = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const auto c = p.at(x, y);
            if (std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}) > 8)
                ++coloured;
            else
                ++greys[static_cast<std::size_t>(c[1])];
        }
    EXPECT_EQ(coloured, 0);
    int levels = 0;
    for (int g = 20; g < 235; ++g) levels += greys[static_cast<std::size_t>(g)] > 0 ? 1 : 0;
    EXPECT_GT(levels, 50);
}

// DISPLAY LIMITS asks within what the graphics system takes: an answer
// beyond it is asked again, never refused afterwards.
TEST(DisplayProgram, DisplayLimitsAskedWithinTheSettersRanges)
{
    qtest::TempDir home;
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com"};
    options.input = "DISPLAY LIMITS\n5000\n4000\n2500\n2000\nDISPLAY LIMITS\n\n\nEXIT\nYES\n";
    options.home = home.path();
    const qtest::RunResult run = qtest::run_qalto(options);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.out;
    for (const std::string& l : run.lines()) EXPECT_EQ(l.rfind("ERROR", 0), std::string::npos) << l;
    EXPECT_NE(run.out.find("IMAGE: MAXIMUM PIXEL DIMENSION (Range: 1 to 4000) [4000]"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("3-D PLOT: MAXIMUM PIXEL DIMENSION (Range: 1 to 2000) [2000]"), std::string::npos)
        << run.out;
}

} // namespace
