// Printing of the graphics: the kind of graphics named by the display type
// drawn again into a PostScript file that the real driver writes and
// Ghostscript renders (the window is the recording driver); the colour
// switch of the PostScript output; the rows of a region as graphs.
#include "gs/gs_fixture.hpp"
#include "tg/ps_fixture.hpp"

#include "ops/display/qto_print.hpp"
#include "support/dialogue_probe.hpp"

#include <algorithm>
#include <fstream>

namespace {

constexpr int NX = 16, NY = 8;

class Print : public GsTest {
protected:
    void SetUp() override
    {
        GsTest::SetUp();
        tg_ps_reset_for_tests();
        tg_default_drivers();
        tg_set_driver(TG_CATEGORY_X11, tg_record_driver(0));
        open_graphics();
        // A ramp along X: 10 * (i - 1) in every row.
        for (int i = 0; i < NX; ++i) x[i] = static_cast<float>(i) + 0.5f;
        for (int j = 0; j < NY; ++j) y[j] = static_cast<float>(j) + 0.5f;
        for (int j = 0; j < NY; ++j)
            for (int i = 0; i < NX; ++i) data[i + j * NX] = 10.0f * static_cast<float>(i);
        std::fill(std::begin(mask), std::end(mask), MaskByte{0});
        path = dir.file("out.ps");
    }
    void TearDown() override
    {
        std::int32_t own = STATUS_GOOD;
        gs_close_ps(own);
        GsTest::TearDown();
        tg_ps_reset_for_tests();
    }

    // qto_print of the whole region, the answers to its questions given.
    std::vector<std::string> print(bool gui, std::string_view type, const std::string& answers, int xmax = NX,
                                   int ymax = NY, int xs = 1, int ys = 1, int xe = NX, int ye = NY)
    {
        qtest::Answers in(answers);
        if (at_keyboard) io_dbdb().macro_input = 0; // the answers stand for the keyboard
        qtest::TerminalCapture terminal;
        QtoView view = QtoView{.xmaxdat = xmax,
                               .ymaxdat = ymax,
                               .xnumdat = NX,
                               .ynumdat = NY,
                               .xstrelm = xs,
                               .ystrelm = ys,
                               .xendelm = xe,
                               .yendelm = ye,
                               .xaxis = x,
                               .yaxis = y,
                               .data = data,
                               .title = "Ramp",
                               .xlabel = "X",
                               .ylabel = "Y",
                               .zlabel = "Z"};
        view.mask = mask;
        qto_print(gui, type, view, status);
        return terminal.lines();
    }

    static bool has(const std::vector<std::string>& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    static int psfile()
    {
        int open = -1;
        std::int32_t own = STATUS_GOOD;
        gs_inq_psfile(open, own);
        return open;
    }
    psfix::Rendering render()
    {
        psfix::Rendering r = psfix::render(path, dir.path());
        EXPECT_EQ(r.exit_code, 0) << r.output;
        EXPECT_EQ(r.output.find("Error"), std::string::npos) << r.output;
        return r;
    }

    bool at_keyboard = false; // answers as typed, not from a script
    float x[NX], y[NY], data[NX * NY];
    MaskByte mask[NX * NY];
    qtest::TempDir dir;
    std::string path;
};

// A page coordinate as a pixel of the 72-dpi portrait rendering.
std::array<int, 2> pixel(const psfix::Page& page, float px, float py)
{
    const int dx = 180 + static_cast<int>(px * 7871.0f), dy = 230 + static_cast<int>(py * 7871.0f);
    return psfix::pixel_of(dx, dy, page);
}

TEST_F(Print, EntryChecksComeFirstAndAskNothing)
{
    const struct {
        int xmax, ymax, xs, ys, xe, ye;
        std::int32_t code;
    } rows[] = {
        {0, 0, 1, 1, 1, 1, ST_QTO + 1}, // the first failing check wins
        {0, NY, 1, 1, 1, NY, ST_QTO + 1},       {NX, 0, 1, 1, NX, 1, ST_QTO + 2},
        {NX, NY, 1, 1, NX + 1, NY, ST_QTO + 5}, {NX, NY, 5, 1, 4, NY, ST_QTO + 5},
        {NX, NY, 1, 1, NX, NY + 1, ST_QTO + 6}, {NX, NY, 1, 5, NX, 4, ST_QTO + 6},
    };
    for (const auto& r : rows) {
        qtest::reset_dialogue();
        status = STATUS_GOOD;
        const auto lines = print(false, "image", path + "\n", r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye);
        EXPECT_EQ(status, r.code) << r.xmax << " " << r.ymax << " " << r.xs << " " << r.ys << " " << r.xe;
        EXPECT_TRUE(lines.empty()) << lines.front();
        EXPECT_EQ(psfile(), 0);
    }
    // Entered with a bad status: only the position is recorded.
    qtest::reset_dialogue();
    status = ST_QTO + 77;
    EXPECT_TRUE(print(false, "image", path + "\n").empty());
    EXPECT_EQ(status, ST_QTO + 77);
    EXPECT_EQ(std::string(io_used(st_position())), "Subroutine QTO_PRINT V0.10");
    EXPECT_FALSE(std::ifstream(path).good());
}

// From the keyboard the file stays open: a second print asks nothing and
// adds a second page. The image page shows the ramp in grey levels rising
// from left to right.
TEST_F(Print, ImageOfARampIsPrintedAndTheFileStaysOpen)
{
    gs_set_lutchoice(3, 256, status); // grey-scale
    gs_colours(status);
    ASSERT_EQ(status, STATUS_GOOD);
    auto lines = print(false, "image", path + "\n");
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(has(lines, "INFO: Writing graphics file: Please wait"));
    EXPECT_TRUE(has(lines, "INFO: Finished writing graphics file"));
    EXPECT_EQ(psfile(), 1);
    float gx1 = 0, gy1 = 0, gx2 = 0, gy2 = 0;
    gs_inq_dgpp(gx1, gy1, gx2, gy2, status);
    lines = print(false, "image", "");
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(has(lines, "INFO: Finished writing graphics file"));
    gs_close_ps(status);
    ASSERT_EQ(status, STATUS_GOOD);

    const psfix::Rendering r = render();
    ASSERT_EQ(r.pages.size(), 2u);
    const psfix::Page& page = r.pages[0];
    // Grey levels across the middle of the image, one per column of pixels.
    std::vector<int> greys;
    const float py = (gy1 + gy2) / 2.0f;
    for (int i = 0; i < NX; ++i) {
        const float px = gx1 + (gx2 - gx1) * (static_cast<float>(i) + 0.5f) / NX;
        const auto p = pixel(page, px, py);
        const auto c = page.at(p[0], p[1]);
        EXPECT_NEAR(c[0], c[1], 8) << "column " << i;
        EXPECT_NEAR(c[1], c[2], 8) << "column " << i;
        greys.push_back(c[1]);
    }
    EXPECT_TRUE(std::is_sorted(greys.begin(), greys.end()));
    EXPECT_GT(greys.back() - greys.front(), 180);
}

// The rows of an x/y graph are printed one page each, as far as the user
// goes on.
TEST_F(Print, GraphRowsArePrintedOnePageEach)
{
    const struct {
        const char* answers;
        std::size_t pages;
    } rows[] = {{"NO\n", 1}, {"YES\nNO\n", 2}, {"YES\nYES\n", 3}};
    for (const auto& r : rows) {
        qtest::reset_dialogue();
        print(true, "x/y graph", path + "\n" + r.answers, NX, NY, 1, 2, NX, 4);
        ASSERT_EQ(status, STATUS_GOOD) << r.answers;
        EXPECT_EQ(render().pages.size(), r.pages) << r.answers;
    }
}

// A kind of graphics it does not know draws nothing; from the graphical
// menus the file is closed at once.
TEST_F(Print, UnknownDisplayTypeWarnsAndDrawsNothing)
{
    for (const char* type : {"", "optimise", "imag"}) {
        qtest::reset_dialogue();
        tg_record_log(0).clear();
        const auto lines = print(true, type, path + "\n");
        ASSERT_EQ(status, STATUS_GOOD) << type;
        const std::vector<std::string> said = {"INFO: Writing graphics file: Please wait",
                                               "WARNING: Unknown type of graphics to output",
                                               "INFO: Finished writing graphics file"};
        std::vector<std::string> messages;
        for (const std::string& l : lines)
            if (l.starts_with("INFO") || l.starts_with("WARNING")) messages.push_back(l);
        EXPECT_EQ(messages, said) << type;
        EXPECT_EQ(psfile(), 0) << type;
        EXPECT_FALSE(std::ifstream(path + ".tmp~").good());
        bool finished = false;
        for (const std::string& l : window())
            finished = finished || l.find("FINISHED WRITING FILE") != std::string::npos;
        EXPECT_TRUE(finished) << type;
        const psfix::Rendering r = render();
        ASSERT_EQ(r.pages.size(), 1u) << type;
        const psfix::Page& page = r.pages[0];
        int marked = 0;
        for (int py = 0; py < page.height; ++py)
            for (int px = 0; px < page.width; ++px) {
                const auto c = page.at(px, py);
                marked += std::min({c[0], c[1], c[2]}) < 240 ? 1 : 0;
            }
        EXPECT_EQ(marked, 0) << type;
    }
}

// A file that could not be opened was explained on the terminal and the
// status reset, so that a script went on and ended with exit code 0. Now
// the command fails with the opening's status; under a script the name is
// asked once, the graphical form also shows its warning.
TEST_F(Print, FileThatCannotBeOpenedFailsTheCommand)
{
    for (const bool gui : {false, true}) {
        qtest::reset_dialogue();
        const auto lines = print(gui, "image", dir.file("no/such/dir/out.ps") + "\n" + path + "\n");
        EXPECT_EQ(status, ST_IO + 1000) << gui;
        EXPECT_TRUE(has(lines, "ERROR: Failed to open ASCII text file. May be you do not")) << gui;
        EXPECT_FALSE(has(lines, "INFO: Finished writing graphics file")) << gui;
        EXPECT_FALSE(has(lines, "WARNING: Error in opening file, Please retype name")) << gui;
        bool warned = has(lines, "PROBLEM WRITING FILE: (SEE TERMINAL WINDOW)");
        for (const std::string& l : window())
            warned = warned || l.find("PROBLEM WRITING FILE: (SEE TERMINAL WINDOW)") != std::string::npos;
        EXPECT_EQ(warned, gui);
        EXPECT_EQ(psfile(), 0);
        EXPECT_FALSE(std::ifstream(path).good()) << "the next line was taken as the name";
        st_def_system(status);
    }
}

// At the keyboard the terminal question asks again after a name that
// cannot be opened, and the drawing goes into the next.
TEST_F(Print, FileThatCannotBeOpenedIsAskedAgainAtTheKeyboard)
{
    at_keyboard = true;
    const auto lines = print(false, "image", dir.file("no/such/dir/out.ps") + "\n" + path + "\n");
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(has(lines, "WARNING: Error in opening file, Please retype name"));
    EXPECT_TRUE(has(lines, "INFO: Finished writing graphics file"));
    EXPECT_EQ(psfile(), 1);
    gs_close_ps(status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(render().pages.size(), 1u);
}

// A blank file name prints nothing and says nothing more.
TEST_F(Print, BlankFileNamePrintsNothing)
{
    const auto lines = print(true, "image", "\n");
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_FALSE(has(lines, "INFO: Writing graphics file: Please wait"));
    EXPECT_FALSE(has(lines, "INFO: Finished writing graphics file"));
    EXPECT_EQ(psfile(), 0);
}

TEST_F(Print, PostScriptOptionsToggleBackToTheStart)
{
    bool start = false;
    int o2 = 0, o3 = 0;
    gs_inq_postscript(start, o2, o3, status);
    qtest::TerminalCapture terminal;
    qto_postscript(status);
    qto_postscript(status);
    ASSERT_EQ(status, STATUS_GOOD);
    bool now = !start;
    gs_inq_postscript(now, o2, o3, status);
    EXPECT_EQ(now, start);
    const std::string warning = "WARNING: The user input may change for this option";
    const std::string colour = "INFO: Colour PostScript output will be produced";
    const std::string grey = "INFO: Black and white PostScript output will be produced";
    EXPECT_EQ(terminal.lines(),
              (std::vector<std::string>{warning, start ? grey : colour, warning, start ? colour : grey}));
}

// The rows one after another: "CONTINUE" between rows only, NO stops; the
// error-bar switches come back as they were.
TEST_F(Print, RowsAsGraphsAskBetweenRowsOnly)
{
    const struct {
        int ys, ye;
        const char* answers;
        int questions;
        int graphs;
    } rows[] = {
        {3, 3, "", 0, 1},
        {1, 3, "NO\n", 1, 1},
        {1, 3, "YES\nYES\n", 2, 3},
    };
    for (const auto& r : rows) {
        qtest::reset_dialogue();
        gs_set_errorbars(true, false, status);
        tg_record_log(0).clear();
        std::string out;
        {
            qtest::Answers in(r.answers);
            qtest::TerminalCapture terminal;
            QtoDataSet ramp;
            ramp.xnumdat = NX;
            ramp.ynumdat = NY;
            ramp.set_roi({1, r.ys, NX, r.ye});
            ramp.title = "Ramp";
            ramp.xlabel = "X";
            ramp.ylabel = "Y";
            ramp.zlabel = "Z";
            ramp.data = data;
            ramp.xaxis = x;
            ramp.yaxis = y;
            qto_xygraph(false, {NX, NY}, ramp, status);
            out = terminal.text();
        }
        ASSERT_EQ(status, STATUS_GOOD) << r.answers;
        int asked = 0;
        for (std::size_t at = out.find("CONTINUE"); at != std::string::npos; at = out.find("CONTINUE", at + 1)) ++asked;
        EXPECT_EQ(asked, r.questions) << r.answers;
        // Each graph draws its title once.
        int titles = 0;
        for (const std::string& l : window()) titles += l.find("Ramp") != std::string::npos ? 1 : 0;
        EXPECT_EQ(titles, r.graphs) << r.answers;
        bool xb = false, yb = true;
        gs_inq_errorbars(xb, yb, status);
        EXPECT_TRUE(xb);
        EXPECT_FALSE(yb);
    }
}

} // namespace
