// The DISPLAY and OPTIONS sub-menus replayed on the recording window: menu
// choices and answers come from a macro. A 30 by 30 ramp with pixel-centre
// axes and the labels "XL", "YL", "ZL", so that what a drawing labels tells
// which kind of drawing it was (a graph of one row labels its intensity
// axis ZL, a contour plot its Y axis YL); the colour bar is off, so that an
// image shows no ZL.
#include "gs/widgets/widget_fixture.hpp"

#include "ops/display/qto_display.hpp"

#include <algorithm>

namespace {

constexpr int N = 30;

class Display : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        data.resize(N * N);
        for (int j = 1; j <= N; ++j)
            for (int i = 1; i <= N; ++i)
                data[static_cast<std::size_t>((i - 1) + (j - 1) * N)] = static_cast<float>(i + 10 * j);
        for (int i = 0; i < N; ++i) axis.push_back(static_cast<float>(i) + 0.5f);
        cur.defined = true;
        cur.xnumdat = cur.ynumdat = N;
        cur.xstrelm = cur.ystrelm = 1;
        cur.xendelm = cur.yendelm = N;
        cur.data = data.data();
        cur.xaxis = axis.data();
        cur.yaxis = axis.data();
        cur.title = "T";
        cur.xlabel = "XL";
        cur.ylabel = "YL";
        cur.zlabel = "ZL";
        gs_set_lut(false, false, status);
    }
    // Runs the DISPLAY MENU on the answers LINES; the terminal's text back.
    std::string display(const std::vector<std::string>& lines)
    {
        replay(lines);
        qtest::TerminalCapture terminal;
        qto_display(N, N, cur, false, mem, display_type, status);
        std::int32_t ok = STATUS_GOOD;
        io_close_inmacro(ok);
        return terminal.text();
    }
    void options(const std::vector<std::string>& lines)
    {
        replay(lines);
        qtest::TerminalCapture terminal;
        qto_options({N, N}, cur, display_type, status);
        std::int32_t ok = STATUS_GOOD;
        io_close_inmacro(ok);
    }
    // The texts drawn in the window before the first image or the first
    // text STOP.
    static std::vector<std::string> texts_before(const std::string& stop)
    {
        std::vector<std::string> t;
        for (const std::string& l : window()) {
            if (image_line(l)) break;
            if (l.rfind("text ", 0) != 0) continue;
            const std::size_t q = l.find('\'');
            const std::string s = q == std::string::npos ? l : l.substr(q + 1, l.size() - q - 2);
            if (s == stop) break;
            t.push_back(s);
        }
        return t;
    }
    static bool has(const std::vector<std::string>& texts, const std::string& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    static bool image_line(const std::string& l)
    {
        return l.rfind("cellarray ", 0) == 0 || l.rfind("rmcellarray ", 0) == 0 || l.rfind("bytecellarray ", 0) == 0;
    }
    static int images() { return static_cast<int>(std::count_if(window().begin(), window().end(), image_line)); }
    struct Grid {
        bool h_coarse = false, v_coarse = false, h_fine = false, v_fine = false;
        bool operator==(const Grid&) const = default;
    };
    Grid grid()
    {
        Grid g;
        gs_inq_grid(g.h_coarse, g.v_coarse, g.h_fine, g.v_fine, status);
        return g;
    }

    std::vector<float> data, axis;
    QtoDataSet cur, mem;
    std::string display_type = "banner";
};

// A contour plot needs three rows and 3-D lines two; fewer draw the first
// row as a graph. The contour plot waits in the wait menu, after which the
// image comes back; 3-D lines stay on the screen.
TEST_F(Display, ContourAndLinesByRowsInTheRegion)
{
    struct Case {
        const char* item;
        int rows;
        bool graph;        // the first row drawn as a graph (else the item's own plot)
        const char* type;  // DISPLAY_TYPE after EXIT
    };
    const Case cases[] = {{"CONTOUR PLOT", 2, true, "image"},   {"CONTOUR PLOT", 3, false, "image"},
                          {"3-D LINES", 1, true, "x/y graph"},  {"3-D LINES", 2, false, "3-d lines"},
                          {"3-D SURFACE", 2, true, "image"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + std::to_string(c.rows));
        clear_logs();
        cur.ystrelm = 5;
        cur.yendelm = 5 + c.rows - 1;
        const bool contour = std::string(c.item) == "CONTOUR PLOT";
        std::vector<std::string> lines = {c.item};
        if (contour) lines.push_back("EXIT"); // the wait menu
        lines.push_back("EXIT");
        const std::string out = display(lines);
        ASSERT_EQ(status, STATUS_GOOD) << out;
        EXPECT_EQ(display_type, c.type);
        // What was drawn before the wait menu or the image came back.
        const std::vector<std::string> drawn = texts_before("DISPLAY WAIT MENU");
        if (contour) {
            EXPECT_LT(drawn.size(), gstest::only(window(), "text").size()) << "the wait menu is shown";
        }
        EXPECT_EQ(has(drawn, "ZL"), c.graph || !contour);
        EXPECT_EQ(has(drawn, "YL"), !c.graph);
        EXPECT_EQ(out.find("hidden line removal") != std::string::npos, !c.graph && !contour);
        // Only the contour plot's return to the image draws one.
        EXPECT_EQ(images(), contour || std::string(c.item) == "3-D SURFACE" ? 1 : 0);
    }
}

// The first failing check wins and nothing is asked or drawn.
TEST_F(Display, EntryChecksOfDisplayAndOptions)
{
    struct Case {
        int xmax, ymax, xs, ys, xe, ye;
        std::int32_t code;
    };
    const Case cases[] = {{0, 0, 1, 1, 0, 0, ST_QTO + 1},  {N, 0, 1, 1, N, 0, ST_QTO + 2},
                          {N, N, 5, 1, 4, N, ST_QTO + 5},  {N, N, 1, 1, N + 1, N, ST_QTO + 5},
                          {N, N, 1, 5, N, 4, ST_QTO + 6},  {N, N, 1, 1, N, N + 1, ST_QTO + 6}};
    for (const Case& c : cases) {
        for (bool menu_display : {true, false}) {
            SCOPED_TRACE(std::to_string(c.code) + (menu_display ? " display" : " options"));
            clear_logs();
            status = STATUS_GOOD;
            cur.xstrelm = c.xs;
            cur.ystrelm = c.ys;
            cur.xendelm = c.xe;
            cur.yendelm = c.ye;
            display_type = "banner";
            if (menu_display)
                qto_display(c.xmax, c.ymax, cur, false, mem, display_type, status);
            else
                qto_options({c.xmax, c.ymax}, cur, display_type, status);
            EXPECT_EQ(status, c.code);
            EXPECT_TRUE(window().empty());
            EXPECT_EQ(wtest::waits(), 0);
            EXPECT_EQ(display_type, "banner");
        }
    }
}

// OPTIONS before any data (the interfaces offer it without the data check),
// or on a set without an extent: one warning box, no menu and nothing of
// the data drawn, the status good and the display type as it was.
TEST_F(Display, OptionsWithoutDataWarnsOnce)
{
    struct Case {
        const char* name;
        bool defined;
        int extent; // XNUMDAT = YNUMDAT, the region 1..extent
    };
    const Case cases[] = {{"not defined", false, N}, {"defined without an extent", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_logs();
        status = STATUS_GOOD;
        display_type = "banner";
        cur.defined = c.defined;
        cur.xnumdat = cur.ynumdat = c.extent;
        cur.set_roi({1, 1, c.extent, c.extent});
        options({"TITLE", "NEW", "EXIT"});
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(display_type, "banner");
        EXPECT_EQ(cur.title, "T");
        const std::vector<std::string> drawn = texts_before("EXIT"); // the first item of a menu
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "DATA NEEDED, BUT NONE IS DEFINED"), 1);
        EXPECT_EQ(drawn.size(), gstest::only(window(), "text").size()) << "no menu is drawn";
        EXPECT_EQ(images(), 0);
    }
}

// A grid switch chosen twice is as it was; chosen once it is set when the
// menu ends, without a drawing in the menu; UPDATE draws it at once.
TEST_F(Display, GridSwitchesAppliedWhenTheMenuEnds)
{
    const Grid start = grid();
    struct Case {
        std::vector<std::string> lines;
        Grid after;
        int drawings;
    };
    Grid v_fine = start, h_fine = start;
    v_fine.v_fine = !start.v_fine;
    h_fine.h_fine = !start.h_fine;
    const std::string hc = start.h_coarse ? "NO HORIZONTAL COARSE" : "HORIZONTAL COARSE";
    const std::string hc_back = start.h_coarse ? "HORIZONTAL COARSE" : "NO HORIZONTAL COARSE";
    const std::string vf = start.v_fine ? "NO VERTICAL FINE" : "VERTICAL FINE";
    const std::string hf = start.h_fine ? "NO HORIZONTAL FINE" : "HORIZONTAL FINE";
    const Case cases[] = {{{hc, hc_back, "EXIT"}, start, 0}, {{vf, "EXIT"}, v_fine, 0}, {{hf, "UPDATE", "EXIT"}, h_fine, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front());
        gs_set_grid(start.h_coarse, start.v_coarse, start.h_fine, start.v_fine, status);
        clear_logs();
        replay(c.lines);
        qto_gui_grid({N, N}, cur, status);
        std::int32_t ok = STATUS_GOOD;
        io_close_inmacro(ok);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_TRUE(grid() == c.after);
        EXPECT_EQ(images(), c.drawings);
    }
}

// ASPECT RATIO answered with the setting as it stands redraws nothing; a
// change is set and redrawn. An empty title answer keeps the title.
TEST_F(Display, AspectRatioAndTitleAnswers)
{
    bool square = false;
    gs_inq_iaspect(square, status);
    const std::string same = square ? "YES" : "NO", other = square ? "NO" : "YES";
    options({"ASPECT RATIO", same, "EXIT"});
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(images(), 0);
    bool now = !square;
    gs_inq_iaspect(now, status);
    EXPECT_EQ(now, square);

    clear_logs();
    options({"ASPECT RATIO", other, "EXIT"});
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(images(), 1);
    gs_inq_iaspect(now, status);
    EXPECT_EQ(now, !square);

    options({"TITLE", "", "EXIT"});
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(cur.title, "T");
    clear_logs();
    options({"TITLE", "New title", "Z-AXIS LABEL", "Counts", "EXIT"});
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(cur.title, "New title");
    EXPECT_EQ(cur.zlabel, "Counts");
    EXPECT_EQ(images(), 2);
    EXPECT_GT(std::count_if(window().begin(), window().end(),
                            [](const std::string& l) { return l.rfind("text ", 0) == 0 && l.find("New title") != std::string::npos; }),
              0) << "the image is redrawn with the new title";
    EXPECT_EQ(display_type, "image");
}

// The colour-bar item names its next action and switches the bar.
TEST_F(Display, ColourBarSwitch)
{
    options({"DRAW LUT", "NO LUT", "DRAW LUT", "EXIT"});
    ASSERT_EQ(status, STATUS_GOOD);
    bool bar = false, option = false;
    gs_inq_lut(bar, option, status);
    EXPECT_TRUE(bar);
}

// POSITION: the graph page position spans the two clicked corners in
// either order.
TEST_F(Display, PositionFromTwoCorners)
{
    replay({"0.6", "0.5", "0.2", "0.1"});
    qto_position(status);
    ASSERT_EQ(status, STATUS_GOOD);
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    gs_inq_gpp(x1, y1, x2, y2, status);
    EXPECT_FLOAT_EQ(x1, 0.2f);
    EXPECT_FLOAT_EQ(y1, 0.1f);
    EXPECT_FLOAT_EQ(x2, 0.6f);
    EXPECT_FLOAT_EQ(y2, 0.5f);
}

} // namespace
