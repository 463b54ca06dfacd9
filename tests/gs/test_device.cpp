// The device layer: graphics options of the command line, opening the
// window by window format, and printing to PostScript files, which the
// real driver writes and Ghostscript renders.
#include "gs_fixture.hpp"

#include "support/dialogue_probe.hpp"
#include "support/fresh_program.hpp"
#include "tg/ps/tg_ps_internal.hpp"
#include "tg/ps_fixture.hpp"

#include <fstream>

namespace {

// Page coordinates as a pixel of a 72-dpi portrait rendering.
std::array<int, 3> colour_at(const psfix::Page& page, float x, float y)
{
    // dx and dy are the units psfix::pixel_of takes, a fixed offset plus the page coordinate
    // scaled by 7871; for example x 0.35 gives 180 + 2754 = 2934, and y 0.8 gives 230 + 6296 =
    // 6526.
    const int dx = 180 + static_cast<int>(x * 7871.0f);
    const int dy = 230 + static_cast<int>(y * 7871.0f);
    const auto p = psfix::pixel_of(dx, dy, page);
    return page.at(p[0], p[1]);
}

// Each channel may differ by up to 12 from the wanted value, which absorbs rendering and rounding
// differences; a miss names the feature and the channel.
void expect_colour(const std::array<int, 3>& got, const std::array<int, 3>& want, const char* what)
{
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 12) << what << " channel " << i;
}

} // namespace

// Each case starts a fresh program with the X11 category on recorder 0, so no real window is
// needed, and checks what the parsed command line leaves behind: the colour cells, the window
// format, the two document-control flags and whether a bad-option warning was printed. Cases show
// a prefix of + or - or none, any letter case and abbreviations; "-colours300" expects 256 cells,
// while a missing or bad number keeps the default 108 and warns.
TEST_F(GsTest, GraphicsOptions)
{
    const struct {
        std::vector<std::string> args;
        int cells;
        int format;
        int dform, dmenu;
        bool warned;
    } cases[] = {
        {{}, 108, 0, 0, 0, false},
        {{"-colours300"}, 256, 0, 0, 0, false},
        {{"-COL8"}, 16, 0, 0, 0, false},
        {{"+Colours64"}, 64, 0, 0, 0, false},
        {{"-COLOURS"}, 108, 0, 0, 0, true},
        {{"-colx"}, 108, 0, 0, 0, true},
        {{"LANDSCAPE"}, 108, 1, 0, 0, false},
        {{"+land"}, 108, 1, 0, 0, false},
        {{"LANDSCAPEX"}, 108, 0, 0, 0, false},
        {{"-dform", "+DMENUS"}, 108, 0, 1, 1, false},
        {{"-nogr", "-key", "COL8"}, 108, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        // The first argument labels every expectation, so a failure shows which case it came from.
        const std::string what = c.args.empty() ? "(none)" : c.args[0];
        qtest::fresh_program();
        tg_set_driver(TG_CATEGORY_X11, tg_record_driver(0));
        gstest::set_args(c.args);
        // The capture has to exist before the graphics open, since that is when the warning is
        // printed.
        qtest::TerminalCapture terminal;
        std::int32_t s = STATUS_GOOD;
        gs_open_noterm(s);
        ASSERT_EQ(s, STATUS_GOOD) << what;
        int cells = 0, highest = 0, format = -1, dform = -1, dmenu = -1;
        float width = -1;
        gs_inq_jcolours(cells, highest, s);
        gs_inq_windowformat(format, s);
        gs_inq_doc_control(dform, dmenu, width, s);
        EXPECT_EQ(cells, c.cells) << what;
        // With the default 108 cells the highest colour index is expected to be 210; for any other
        // count it equals the count.
        EXPECT_EQ(highest, c.cells == 108 ? 210 : c.cells) << what;
        EXPECT_EQ(format, c.format) << what;
        EXPECT_EQ(dform, c.dform) << what;
        EXPECT_EQ(dmenu, c.dmenu) << what;
        EXPECT_EQ(qtest::has_line(terminal.lines(), "WARNING: Bad command line option"), c.warned) << what;
    }
}

// Only the recorded "open" entries are compared: 11 is expected for the default portrait format
// and 12 whenever a landscape option is given.
TEST_F(GsTest, WindowOpensByWindowFormat)
{
    const struct {
        std::vector<std::string> args;
        const char* open;
    } cases[] = {{{}, "open 11 0"}, {{"LANDSCAPE"}, "open 12 0"}, {{"-landscape"}, "open 12 0"}};
    for (const auto& c : cases) {
        qtest::fresh_program();
        // Clearing recorder 0's log before each open leaves only the entries from this case.
        tg_record_reset(0);
        tg_set_driver(TG_CATEGORY_X11, tg_record_driver(0));
        gstest::set_args(c.args);
        std::int32_t s = STATUS_GOOD;
        gs_open_graphics(s);
        ASSERT_EQ(s, STATUS_GOOD);
        EXPECT_EQ(gstest::only(tg_record_log(0), "open"), (gstest::Lines{c.open}));
    }
    // The whole opening: the colour cells asked for, the landscape window,
    // the reference width measured in the window's font.
    qtest::fresh_program();
    tg_record_reset(0);
    tg_set_driver(TG_CATEGORY_X11, tg_record_driver(0));
    // A bare "land" selects landscape like the prefixed forms, and a request for 300 cells is
    // expected to be recorded as 256.
    gstest::set_args({"land", "-col300"});
    gs_open_graphics(status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(gstest::only(window(), "open"), (gstest::Lines{"open 12 0"}));
    // The window is measured exactly once, with this sample text at size 10, and the reference
    // width that the doc-control inquiry reports afterwards is 0.1.
    EXPECT_EQ(gstest::only(window(), "textwidth"), (gstest::Lines{"textwidth 10 'iiii..MMWW'"}));
    EXPECT_EQ(tg_db_colours().cells_requested, 256);
    int dform = 0, dmenu = 0, choice = 0, levels = 0;
    float width = 0;
    gs_inq_doc_control(dform, dmenu, width, status);
    EXPECT_FLOAT_EQ(width, 0.1f);
    gs_inq_lutchoice(choice, levels, status);
    int first = 0, last = 0;
    tg_inq_imagerange(first, last, status);
    EXPECT_EQ(choice, 2);
    // The colour table choice is 2, and it has one level for each index of the image range, first
    // to last inclusive.
    EXPECT_EQ(levels, last - first + 1);
    gs_close_graphics(status);
    EXPECT_EQ(status, STATUS_GOOD);
    // Closing the graphics must also clear the system's open flag.
    EXPECT_EQ(tg_db_system().system_open, 0);
}

TEST_F(GsTest, PostScriptTypeByColourAndFormat)
{
    qtest::TempDir dir;
    const struct {
        bool colour;
        int format;
        const char* open;
    } cases[] = {{true, 0, "open 21 18"}, {true, 1, "open 22 18"}, {false, 2, "open 23 18"}, {false, 3, "open 24 18"}};
    for (const auto& c : cases) {
        qtest::fresh_program();
        tg_record_reset(1);
        tg_set_driver(TG_CATEGORY_X11, tg_record_driver(0));
        // PostScript gets its own recorder, index 1, which is reset at the top of each case, so
        // each case sees one "open" entry.
        tg_set_driver(TG_CATEGORY_PS, tg_record_driver(1));
        gs_open_graphics(status);
        gs_set_windowformat(c.format, status);
        gs_set_postscript(c.colour, 5, 6, status);
        gs_open_ps(dir.file("t.ps"), status);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(gstest::only(file(), "open"), (gstest::Lines{c.open}));
        gs_close_ps(status);
        EXPECT_EQ(status, STATUS_GOOD);
    }
    bool colour = true;
    int o2 = -1, o3 = -1;
    gs_inq_postscript(colour, o2, o3, status);
    // After the last case, which was monochrome, the inquiry is expected to report no colour and 0
    // for both other values, not the 5 and 6 that were passed in.
    EXPECT_FALSE(colour);
    EXPECT_EQ(o2, 0);
    EXPECT_EQ(o3, 0);
}

// Restoring the default drivers and then replacing only the X11 one keeps the PostScript driver
// real, so files are actually written and can be rendered.
class GsPrint : public GsTest {
protected:
    void SetUp() override
    {
        GsTest::SetUp();
        tg_ps_reset_for_tests();
        tg_default_drivers();
        tg_set_driver(TG_CATEGORY_X11, tg_record_driver(0));
        open_graphics();
        // World = page coordinates of the portrait page.
        tg_datawindow(0, 0, 0.7071f, 1.0f, status);
        tg_viewport(0, 0, 0.7071f, 1.0f, status);
        path = dir.file("out.ps");
    }
    void TearDown() override
    {
        GsTest::TearDown();
        tg_ps_reset_for_tests();
    }

    // The banner's colours: white page, orange upper panel, yellow triangle.
    void draw_panel_and_triangle()
    {
        gs_background(status);
        gs_fillstyle(1, GS_ORANGE, status);
        gs_rectangle(0.05f, 0.6f, 0.65f, 0.95f, false, true, status);
        gs_fillstyle(1, GS_YELLOW, status);
        gs_triangle(0.05f, 0.55f, 0.65f, 0.55f, 0.35f, 0.05f, false, true, status);
    }

    qtest::TempDir dir;
    std::string path;
};

TEST_F(GsPrint, TwoDisplaysMakeOneFileOfTwoPages)
{
    {
        // A file already at the path lets the test check that it is replaced only when the
        // PostScript file is closed.
        std::ofstream old(path);
        old << "old\n";
    }
    gs_open_ps(path, status);
    bool open = false;
    qtest::TerminalCapture terminal;
    gs_on_print(false, open, status);
    ASSERT_TRUE(open);
    EXPECT_EQ(terminal.lines(), (gstest::Lines{"INFO: Writing graphics file: Please wait"}));
    draw_panel_and_triangle();
    gs_off_print(status);
    // Drawing goes to the window again.
    clear_logs();
    // Between displays, drawing goes to the recorded window, which logs exactly one polyline.
    gs_line(0, 0, 0.5f, 0.5f, status);
    EXPECT_EQ(gstest::only(window(), "polyline").size(), 1u);
    // The second display: blue over the whole page.
    gs_on_print(false, open, status);
    clear_logs();
    gs_fillstyle(1, GS_BLUE, status);
    gs_rectangle(0.0f, 0.0f, 0.7071f, 1.0f, false, true, status);
    EXPECT_TRUE(window().empty()) << "the window is not drawn while printing";
    gs_off_print(status);
    ASSERT_EQ(status, STATUS_GOOD);
    // A text writer on its own unit leaves the PostScript file open.
    ASSERT_TRUE(io_stream_open(17, dir.file("text.txt"), "w"));
    io_stream_close(17);
    EXPECT_TRUE(io_stream_isopen(GS_PS_UNIT));
    EXPECT_EQ(qtest::read_file(path), "old\n") << "the old file stays until the new one is complete";

    gs_close_ps(status);
    ASSERT_EQ(status, STATUS_GOOD);
    int psfile = 1;
    gs_inq_psfile(psfile, status);
    EXPECT_EQ(psfile, 0);
    const psfix::Lines lines = psfix::read_lines(path);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "% End of PostScript file");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "showpage"), 2);
    // No temporary file remains after a successful close.
    EXPECT_FALSE(std::ifstream(path + ".tmp~").good());

    const psfix::Rendering r = psfix::render(path, dir.path());
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.output.find("Error"), std::string::npos) << r.output;
    ASSERT_EQ(r.pages.size(), 2u);
    expect_colour(colour_at(r.pages[0], 0.35f, 0.8f), {255, 191, 0}, "orange panel");
    expect_colour(colour_at(r.pages[0], 0.35f, 0.3f), {255, 255, 0}, "yellow triangle");
    expect_colour(colour_at(r.pages[0], 0.02f, 0.3f), {255, 255, 255}, "white page");
    expect_colour(colour_at(r.pages[1], 0.35f, 0.5f), {0, 0, 255}, "blue page");

    // Closing again does nothing.
    gs_close_ps(status);
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST_F(GsPrint, FileNameQuestion)
{
    bool open = true;
    {
        // An empty answer: no printing.
        qtest::Answers answers("\n");
        gs_on_print(false, open, status);
    }
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_FALSE(open);
    {
        qtest::Answers answers(path + "\n");
        gs_on_print(false, open, status);
    }
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(open);
    draw_panel_and_triangle();
    gs_off_print(status);
    // Closing the graphics also completes the file, since the rendering finds one page.
    gs_close_graphics(status);
    ASSERT_EQ(status, STATUS_GOOD);
    const psfix::Rendering r = psfix::render(path, dir.path());
    EXPECT_EQ(r.exit_code, 0) << r.output;
    ASSERT_EQ(r.pages.size(), 1u);
    expect_colour(colour_at(r.pages[0], 0.35f, 0.8f), {255, 191, 0}, "orange panel");
}

TEST_F(GsPrint, FilesThatCannotBeOpened)
{
    // A name of blanks only is rejected with status 140033 before any file is tried.
    gs_open_ps("   ", status);
    EXPECT_EQ(status, 140033);
    status = STATUS_GOOD;
    qtest::TerminalCapture terminal;
    gs_open_ps(dir.file("no/such/dir.ps"), status);
    // An unopenable path gives status 11000 and a seven-line report, whose fifth line is the
    // system error number formatted in width 8.
    EXPECT_EQ(status, 11000);
    const gstest::Lines lines = terminal.lines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1], "ERROR: Failed to open ASCII text file. May be you do not");
    EXPECT_EQ(lines[2], "       have write permission.");
    EXPECT_EQ(lines[4], io_fmt_i(ENOENT, 8));
    status = STATUS_GOOD;
    int psfile = 1;
    gs_inq_psfile(psfile, status);
    EXPECT_EQ(psfile, 0);
    // After the failure, no PostScript file is reported open and workstation 2 cannot be found.
    EXPECT_EQ(tg_find_wk(2), -1);
}

// Closing a landscape file keeps the whole set-up that follows the last
// page (nothing is stepped back over) and ends with the closing line.
TEST_F(GsPrint, LandscapeFileEndsAfterItsSetUp)
{
    // Landscape is set before the file opens; the data window and viewport are then swapped to 1
    // by 0.7071 to match the turned page.
    gs_set_windowformat(1, status);
    gs_open_ps(path, status);
    bool open = false;
    gs_on_print(false, open, status);
    ASSERT_TRUE(open);
    tg_datawindow(0, 0, 1.0f, 0.7071f, status);
    tg_viewport(0, 0, 1.0f, 0.7071f, status);
    gs_fillstyle(1, GS_RED, status);
    gs_rectangle(0.1f, 0.1f, 0.9f, 0.6f, false, true, status);
    gs_off_print(status);
    gs_close_ps(status);
    ASSERT_EQ(status, STATUS_GOOD);
    const psfix::Lines lines = psfix::read_lines(path);
    ASSERT_GE(lines.size(), 4u);
    const psfix::Lines tail(lines.end() - 4, lines.end());
    EXPECT_EQ(tail, (psfix::Lines{"showpage", "0.1 0.1 scale", "5871 0 translate 90 rotate",
                                  "% End of PostScript file"}));
    const psfix::Rendering r = psfix::render(path, dir.path());
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.output.find("Error"), std::string::npos) << r.output;
    ASSERT_EQ(r.pages.size(), 1u);
    // The page is turned: the red rectangle fills the middle of the sheet.
    expect_colour(r.pages[0].at(r.pages[0].width / 2, r.pages[0].height / 2), {255, 0, 0}, "red middle");
}

TEST_F(GsTest, WindowThatCannotBeOpened)
{
    // Recorder 0 is armed against "open", so opening the graphics returns 132001 and the
    // text-width measurement never happens.
    tg_record_fail(0, "open", 1);
    gs_set_gpp(0.2f, 0.2f, 0.3f, 0.3f, status);
    gs_open_graphics(status);
    EXPECT_EQ(status, 132001);
    EXPECT_TRUE(gstest::only(window(), "textwidth").empty());
    // The defaults are installed all the same.
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::int32_t ok = STATUS_GOOD;
    gs_inq_gpp(x1, y1, x2, y2, ok);
    // Although 0.3 was requested before the open, the default top edge, 0.9, is what the inquiry
    // reports.
    EXPECT_FLOAT_EQ(y2, 0.9f);
}
