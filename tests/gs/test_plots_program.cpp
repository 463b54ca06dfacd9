// End to end: the display commands of the keyboard interface draw in the
// window of a virtual X server and print into a PostScript file that
// Ghostscript renders.
#include "tg/ps_fixture.hpp"

#include "support/qalto_session_builder.hpp"

#include <gtest/gtest.h>

namespace {

// The keyboard interface in a window.
const qtest::KeySession window = qtest::KeySession().display();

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

TEST(PlotProgram, ImageGraphAndContourArePrinted)
{
    qtest::TempDir home;
    const qtest::RunResult run = qtest::KeySession(window).data().dim(64, 48).run(
        home, "IMAGE\nEXIT\nPRINT GRAPHICS\nplots.ps\nCONTOUR PLOT\nPRINT GRAPHICS\nEND GRAPHICS FILE\nEXIT\nYES\n");
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    const auto lines = run.lines();
    EXPECT_FALSE(qtest::has_line(lines, "WARNING: Not yet implemented")) << run.out;
    for (const std::string& l : lines) EXPECT_EQ(l.rfind("ERROR", 0), std::string::npos) << l;
    const psfix::Rendering r = psfix::render(home.file("plots.ps"), home.path());
    EXPECT_EQ(r.exit_code, 0) << r.output;
    ASSERT_EQ(r.pages.size(), 2u);
    // The image page carries the colour bar in the colours of the table.
    EXPECT_GT(coloured(r.pages[0]), 1000);
    EXPECT_EQ(coloured(r.pages[1]), 0);
}

TEST(PlotProgram, OneRowIsPlottedAsAGraph)
{
    qtest::TempDir home;
    const qtest::RunResult run = qtest::KeySession(window).data().dim(64, 1).run(
        home, "PLOT DATA\nPRINT GRAPHICS\nrow.ps\nCONTOUR PLOT\nPRINT GRAPHICS\nEND GRAPHICS FILE\nEXIT\nYES\n");
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    for (const std::string& l : run.lines()) EXPECT_EQ(l.rfind("ERROR", 0), std::string::npos) << l;
    const psfix::Rendering r = psfix::render(home.file("row.ps"), home.path());
    EXPECT_EQ(r.exit_code, 0) << r.output;
    ASSERT_EQ(r.pages.size(), 2u);
    // A graph has no colour bar.
    EXPECT_EQ(coloured(r.pages[0]), 0);
    EXPECT_EQ(coloured(r.pages[1]), 0);
}

TEST(PlotProgram, ColourTableIsRememberedByName)
{
    qtest::TempDir home;
    const qtest::RunResult run = window.run(home, "COLOUR TABLE\nBLACK-PURPLE-WHITE\n50\nEXIT\nYES\n");
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    const std::string saved = qtest::read_file(home.file(".qalto.def"));
    EXPECT_NE(saved.find("COLOUR_TABLE"), std::string::npos) << saved;
    EXPECT_NE(saved.find("BLACK-PURPLE-WHITE"), std::string::npos) << saved;
}

} // namespace

namespace {

TEST(PlotProgram, ZScaleIsAskedAgainWhenInvertedAndRestoredAtTheNextStart)
{
    qtest::TempDir home;
    const qtest::RunResult first = window.run(home, "Z-SCALE\n1\n10\n5\n1\n2\n10\nYES\nEXIT\nYES\n");
    ASSERT_FALSE(first.timed_out);
    EXPECT_EQ(first.exit_code, 0) << first.out << first.err;
    const auto lines = first.lines();
    EXPECT_TRUE(qtest::has_line(lines, "WARNING: maximum of the display range. You must reset the values."))
        << first.out;
    // The next run starts with the choice as its defaults.
    const qtest::RunResult second = window.run(home, "Z-SCALE\n\n\n\n\nEXIT\nYES\n");
    ASSERT_FALSE(second.timed_out);
    EXPECT_EQ(second.exit_code, 0) << second.out;
    EXPECT_NE(second.out.find("IMAGE Z-SCALING MODE (Range: 0 to 4) [1]"), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("LOGARITHMIC IMAGE SCALING [YES]"), std::string::npos) << second.out;
}

} // namespace

namespace {

TEST(PlotProgram, BannerIsDrawnAndPrinted)
{
    qtest::TempDir home;
    const qtest::RunResult run = window.run(home, "BANNER\nPRINT GRAPHICS\nbanner.ps\nEND GRAPHICS FILE\nEXIT\nYES\n");
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    for (const std::string& l : run.lines()) EXPECT_EQ(l.rfind("ERROR", 0), std::string::npos) << l;
    const psfix::Rendering r = psfix::render(home.file("banner.ps"), home.path());
    EXPECT_EQ(r.exit_code, 0) << r.output;
    ASSERT_EQ(r.pages.size(), 1u);
    // The orange panel fills a good part of the upper page.
    int orange = 0;
    const psfix::Page& p = r.pages[0];
    for (int y = 0; y < p.height / 2; ++y)
        for (int x = 0; x < p.width; ++x) {
            const auto c = p.at(x, y);
            if (c[0] > 200 && c[1] > 120 && c[1] < 220 && c[2] < 60) ++orange;
        }
    EXPECT_GT(orange, p.width * p.height / 20);
}

} // namespace
