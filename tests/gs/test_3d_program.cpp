// End to end: 3-D SURFACE PLOT of the keyboard interface draws in the window
// of a virtual X server, and PRINT GRAPHICS draws the surface again into a
// PostScript file that Ghostscript renders.
#include "tg/ps_fixture.hpp"

#include "support/qalto_test.hpp"
#include "support/xvfb.hpp"

#include <gtest/gtest.h>

namespace {

// Pixels of PAGE that are neither white nor grey.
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

// Pixels of PAGE that are not white.
int drawn(const psfix::Page& page)
{
    int n = 0;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            const auto p = page.at(x, y);
            if (std::min({p[0], p[1], p[2]}) < 200) ++n;
        }
    return n;
}

// Three rows or more are drawn as a surface (in the colours of the height
// bands); a region of two rows starting at row 1 row by row in the x/y
// graph viewer (left after the first row), and printed as the graph of its
// first row.
TEST(SurfaceProgram, SurfaceOrRowIsDrawnAndPrinted)
{
    struct Case {
        const char* dim;
        bool surface;
        const char* input;
    } cases[] = {
        {"-dim64x48", true, "3-D SURFACE PLOT\nEXIT\nPRINT GRAPHICS\nsurface.ps\nEND GRAPHICS FILE\nEXIT\nYES\n"},
        {"-dim64x2", false,
         "3-D SURFACE PLOT\nEXIT\nNO\nPRINT GRAPHICS\nsurface.ps\nNO\nEND GRAPHICS FILE\nEXIT\nYES\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dim);
        qtest::TempDir home;
        const std::string display = qtest::xvfb_display(24);
        ASSERT_FALSE(display.empty());
        qtest::RunOptions options;
        options.args = {"-key", "-com", "-data", c.dim};
        options.input = c.input;
        options.home = home.path();
        options.env["DISPLAY"] = display;
        const qtest::RunResult run = qtest::run_qalto(options);
        ASSERT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
        const auto lines = run.lines();
        EXPECT_FALSE(qtest::has_line(lines, "WARNING: Not yet implemented")) << run.out;
        EXPECT_FALSE(qtest::has_line(lines, "WARNING: Unknown type of graphics to output")) << run.out;
        for (const std::string& l : lines) {
            EXPECT_EQ(l.rfind("ERROR", 0), std::string::npos) << l;
            EXPECT_EQ(l.find("Raster mode"), std::string::npos) << l;
        }
        const psfix::Rendering r = psfix::render(home.file("surface.ps"), home.path());
        EXPECT_EQ(r.exit_code, 0) << r.output;
        ASSERT_EQ(r.pages.size(), 1u);
        EXPECT_GT(drawn(r.pages[0]), 1000);
        EXPECT_EQ(coloured(r.pages[0]) > 1000, c.surface);
    }
}

// LOG in the viewer left the logarithm's report of its zero pixels behind,
// and every later command printed its error position: a surface of zeros
// and one bright pixel turned logarithmic, then INFORMATION, prints no
// error, status or position.
TEST(SurfaceProgram, LogarithmicViewerLeavesNoErrorBehind)
{
    qtest::TempDir home;
    const std::string display = qtest::xvfb_display(24);
    ASSERT_FALSE(display.empty());
    qtest::RunOptions options;
    options.args = {"-key", "-com", "-data", "-dim16x16"};
    options.input = "SET PIXEL VALUE\n5\n5\n100\n3-D SURFACE PLOT\nLOG\nLINEAR\nLOG\nEXIT\nINFORMATION\n"
                    "INFORMATION\nEXIT\nYES\n";
    options.home = home.path();
    options.env["DISPLAY"] = display;
    const qtest::RunResult run = qtest::run_qalto(options);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    for (const std::string& l : run.lines()) {
        EXPECT_EQ(l.find("LOGARITHM"), std::string::npos) << run.out;
        EXPECT_EQ(l.find("ERROR"), std::string::npos) << run.out;
        EXPECT_EQ(l.find("STATUS"), std::string::npos) << run.out;
    }
}

} // namespace
