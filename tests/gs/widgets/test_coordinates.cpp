// Click questions, zoom and the x/y graph viewer on the scripted window:
// snapping, the prompt box that ends the input, rubber band and spy-glass
// switched on and off, recording and replay of the points, the two-click
// window, and the zoom and un-zoom ranges.
#include "widget_fixture.hpp"

#include <algorithm>
#include <cmath>

namespace {

using wtest::click;

// The drawing of the tests: data 0..100 by 0..100 on the page rectangle
// (0.1, 0.3)-(0.6, 0.8), so that data (x, y) lies at page (0.1 + 0.005 x, 0.3 + 0.005 y).
void draw_region()
{
    std::int32_t s = STATUS_GOOD;
    gs_set_dddr(0.0f, 0.0f, 100.0f, 100.0f, s);
    gs_set_dgpp(0.1f, 0.3f, 0.6f, 0.8f, s);
    tg_datawindow(0.0f, 0.0f, 100.0f, 100.0f, s);
    tg_viewport(0.1f, 0.3f, 0.6f, 0.8f, s);
    ASSERT_EQ(s, STATUS_GOOD);
}
wtest::Event at_data(float x, float y) { return click(0.1f + 0.005f * x, 0.3f + 0.005f * y); }

// The prompt box of the tests and a click inside it.
constexpr float BOX[4] = {0.7f, 0.0f, 1.0f, 0.1f};
wtest::Event in_box() { return click(0.85f, 0.05f); }

class Coordinates : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        draw_region();
    }
    int ask(int num, bool join, int max = 5)
    {
        gs_inp_coordinates(BOX[0], BOX[1], BOX[2], BOX[3], "CLICK POINTS", 1, "", join, max, num, x, y, status);
        return num;
    }
    static gstest::Lines bands() { return gstest::only(window(), "rubberband"); }
    float x[8] = {}, y[8] = {};
};

TEST_F(Coordinates, SnappingMovesClicksWithinTwoPercentOntoTheEdge)
{
    struct Case {
        float x, y, want_x, want_y;
    } cases[] = {
        {-1.0f, 50.0f, 0.0f, 50.0f},   // 1 % left: onto the left edge
        {101.0f, 50.0f, 100.0f, 50.0f}, // 1 % right
        {50.0f, -2.0f, 50.0f, 0.0f},   // 2 % below, the limit included
        {-3.0f, 50.0f, -3.0f, 50.0f},  // 3 % left: outside
        {50.0f, 103.0f, 50.0f, 103.0f},
        {50.0f, 50.0f, 50.0f, 50.0f},
    };
    for (const Case& c : cases) {
        float px = c.x, py = c.y;
        gs_snap_coordinate(0.0f, 0.0f, 100.0f, 100.0f, px, py);
        EXPECT_FLOAT_EQ(px, c.want_x) << c.x << " " << c.y;
        EXPECT_FLOAT_EQ(py, c.want_y) << c.x << " " << c.y;
    }

    // Through the question: a click 1 % left counts; one 3 % left is
    // ignored (it is not in the prompt box); the box ends the input.
    wtest::script() = {at_data(-1.0f, 40.0f), at_data(-3.0f, 60.0f), in_box()};
    EXPECT_EQ(ask(0, false), 1);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_FLOAT_EQ(x[0], 0.0f);
    EXPECT_NEAR(y[0], 40.0f, 1e-3);
}

TEST_F(Coordinates, UpToMaxPointsEndedByThePromptBox)
{
    wtest::script() = {at_data(10, 10), at_data(20, 30), at_data(40, 50), in_box()};
    EXPECT_EQ(ask(0, true), 3);
    EXPECT_EQ(status, STATUS_GOOD);
    // The prompt says how to finish; the joining polyline grows to three
    // points with no closing line; a mark at each point.
    bool finish = false;
    for (const std::string& l : window()) finish = finish || l.find("(Click here to finish)") != std::string::npos;
    EXPECT_TRUE(finish);
    // The joining polyline through the three points, and no closing line.
    int through_all = 0, closing = 0;
    for (const std::string& l : gstest::only(window(), "polyline")) {
        const auto p = gstest::points(l);
        auto near = [&](std::size_t i, float px, float py) {
            return std::fabs(p[i].first - px) < 0.01f && std::fabs(p[i].second - py) < 0.01f;
        };
        through_all += p.size() == 3 && near(0, 10, 10) && near(1, 20, 30) && near(2, 40, 50);
        closing += p.size() == 2 && near(0, 40, 50) && near(1, 10, 10);
    }
    EXPECT_EQ(through_all, 1);
    EXPECT_EQ(closing, 0);
    // The band follows each point as a line, and is off at the end.
    const gstest::Lines b = bands();
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b.front().substr(0, 12), "rubberband 1");
    EXPECT_EQ(b.back().substr(0, 12), "rubberband 0");
}

TEST_F(Coordinates, TwoPointsWithoutJoiningShowARubberBox)
{
    wtest::script() = {at_data(10, 20), at_data(30, 40)};
    EXPECT_EQ(ask(2, false), 2);
    const gstest::Lines b = bands();
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].substr(0, 12), "rubberband 2");
    EXPECT_EQ(b[2].substr(0, 12), "rubberband 0");
}

TEST_F(Coordinates, ThreeRecordedPointsReplayToTheSamePoints)
{
    record();
    open_log();
    wtest::script() = {at_data(10, 10), at_data(20.5f, 30), at_data(40, 77.25f)};
    EXPECT_EQ(ask(3, false), 3);
    ASSERT_EQ(status, STATUS_GOOD);
    const float first_x[3] = {x[0], x[1], x[2]}, first_y[3] = {y[0], y[1], y[2]};
    const std::vector<std::string> lines = recorded();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "           3");
    EXPECT_EQ(lines[1], io_fmt("(1pe14.7)", {first_x[0]}));
    EXPECT_EQ(lines[6], io_fmt("(1pe14.7)", {first_y[2]}));
    io_close_logfile(status);
    EXPECT_TRUE(qtest::has_line(log(), "GRAPHICAL INPUT:" + io_fmt("(2(1pe14.7))", {first_x[1], first_y[1]})));

    // The same question from the macro: no wait on the window.
    replay(lines);
    wtest::waits() = 0;
    int num = 0;
    gs_inp_coordinates(BOX[0], BOX[1], BOX[2], BOX[3], "CLICK POINTS", 1, "", false, 5, num, x, y, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(num, 3);
    EXPECT_EQ(wtest::waits(), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(x[i], first_x[i], 1e-5f * std::fabs(first_x[i]));
        EXPECT_NEAR(y[i], first_y[i], 1e-5f * std::fabs(first_y[i]));
    }
}

TEST_F(Coordinates, ReplayedCountBeyondTheArraysIsRefused)
{
    replay({"6", "1", "1", "2", "2", "3", "3", "4", "4", "5", "5", "6", "6"});
    int num = 0;
    gs_inp_coordinates(BOX[0], BOX[1], BOX[2], BOX[3], "CLICK POINTS", 1, "", false, 5, num, x, y, status);
    EXPECT_EQ(status, ST_GS + 5);
    EXPECT_EQ(num, 0);
}

TEST_F(Coordinates, ArgumentChecksInOrder)
{
    struct Case {
        float x1, y1, x2, y2;
        int num_prompt, num, max;
        std::int32_t code;
    } cases[] = {
        {0.5f, 0.0f, 0.5f, 1.0f, 1, 0, 5, ST_GS + 13}, {0.0f, 0.5f, 1.0f, 0.4f, 1, 0, 5, ST_GS + 14},
        {0.0f, 0.0f, 1.0f, 1.0f, 0, 0, 5, ST_GS + 17}, {0.0f, 0.0f, 1.0f, 1.0f, 1, 6, 5, ST_GS + 5},
    };
    for (const Case& c : cases) {
        std::int32_t s = STATUS_GOOD;
        int num = c.num;
        gs_inp_coordinates(c.x1, c.y1, c.x2, c.y2, "P", c.num_prompt, "", false, c.max, num, x, y, s);
        EXPECT_EQ(s, c.code);
    }
    EXPECT_TRUE(gstest::only(window(), "polyline").empty());
}

// ---- The image click question --------------------------------------------------------------

class ImageCoordinates : public Coordinates {
protected:
    static constexpr int NX = 100, NY = 100;
    void SetUp() override
    {
        Coordinates::SetUp();
        data.assign(NX * NY, 1.0f);
        for (int i = 0; i < NX; ++i) axis.push_back(static_cast<float>(i) + 0.5f);
    }
    // The image question over rows YS..YE; the controls in (0, 0)-(1, 0.2).
    int ask_image(int num, bool join, bool spy, int ys = 1, int ye = NY)
    {
        const std::string info[1] = {"Click on points"};
        gs_inps_coordinates(false, spy, NX, NY, 1, ys, NX, ye, data.data(), nullptr, axis.data(), axis.data(), "T",
                            "X", "Y", "Z", 0.0f, 0.0f, 1.0f, 0.2f, "CLICK POINTS", 1, info, join, 6, num, x, y,
                            status);
        return num;
    }
    std::vector<float> data, axis;
};

TEST_F(ImageCoordinates, FourJoinedPointsCloseTheFigure)
{
    // The image is drawn by the caller: the data window stays 0..100.
    wtest::script() = {at_data(10, 10), at_data(60, 10), at_data(60, 60), at_data(10, 60)};
    EXPECT_EQ(ask_image(4, true, false), 4);
    EXPECT_EQ(status, STATUS_GOOD);
    std::vector<std::pair<float, float>> segments;
    for (const std::string& l : gstest::only(window(), "polyline")) {
        const auto p = gstest::points(l);
        if (p.size() == 2 && std::fabs(p[0].first - p[1].first) + std::fabs(p[0].second - p[1].second) > 1.0f &&
            p[0].first <= 100.0f && p[0].first >= 1.0f)
            segments.push_back({p[0].first, p[1].first});
    }
    // Three joining lines and the closing line from the fourth to the first.
    ASSERT_GE(segments.size(), 4u);
    EXPECT_NEAR(segments.back().first, 10.0f, 0.1f);
    EXPECT_NEAR(segments.back().second, 10.0f, 0.1f);
}

TEST_F(ImageCoordinates, OneRowRegionHasNoTwoClickItem)
{
    wtest::script() = {at_data(10, 10)};
    EXPECT_EQ(ask_image(1, false, true, 5, 5), 1);
    GsDrawnMenu m;
    gs_inq_drawn_menu(m, status);
    // The caller's menu is put back; the question's own had three items.
    EXPECT_EQ(m.num_items, 0);
    bool two_click = false;
    for (const std::string& l : window()) two_click = two_click || l.find("TWO CLICK") != std::string::npos;
    EXPECT_FALSE(two_click);
    // A one-row region uses no spy-glass.
    for (const std::string& l : gstest::only(window(), "spyglass")) EXPECT_EQ(l.substr(0, 10), "spyglass 0");
}

TEST_F(ImageCoordinates, CancelEscapesRecordsTwoBackslashesAndSwitchesAllOff)
{
    record();
    // One point, then CANCEL (item 1 of the menu at the right of the controls).
    const float s = std::min(0.25f, 0.2f);
    wtest::script() = {at_data(30, 30), click(1.0f - s / 2.0f, 0.2f - 0.2f / 8.0f)};
    ask_image(3, true, true);
    EXPECT_EQ(status, STATUS_ESCAPE);
    EXPECT_EQ(recorded(), (std::vector<std::string>{"\\\\"}));
    const gstest::Lines spy = gstest::only(window(), "spyglass");
    ASSERT_FALSE(spy.empty());
    EXPECT_EQ(spy.front().substr(0, 10), "spyglass 1");
    EXPECT_EQ(spy.back().substr(0, 10), "spyglass 0");
    EXPECT_EQ(bands().back().substr(0, 12), "rubberband 0");
}

TEST_F(ImageCoordinates, BadStatusFromANestedQuestionSwitchesBandAndSpyGlassOff)
{
    // One point, then KEYBOARD and CANCEL in its typed question.
    const float s = 0.2f;
    const float row = 0.2f / 4.0f;
    wtest::script() = {at_data(30, 30), click(1.0f - s / 2.0f, 0.2f - 2.5f * row), line_button(1)};
    ask_image(3, true, true);
    EXPECT_EQ(status, STATUS_ESCAPE);
    const gstest::Lines b = bands();
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b.back().substr(0, 12), "rubberband 0");
    EXPECT_EQ(gstest::only(window(), "spyglass").back().substr(0, 10), "spyglass 0");
}

TEST_F(ImageCoordinates, TwoClickWindowNearTheEdgeAndOnASmallImage)
{
    struct Case {
        int ix, iy, xend, yend, xs, ys, xe, ye;
    } cases[] = {
        {95, 50, 100, 100, 80, 40, 100, 60}, // near the right edge
        {3, 2, 100, 100, 1, 1, 21, 21},      // near the low corner
        {5, 5, 10, 10, 1, 1, 10, 10},        // a small image: cut
    };
    for (const Case& c : cases) {
        int xs = 0, ys = 0, xe = 0, ye = 0;
        gs_cal_twoclick_window(c.ix, c.iy, c.xend, c.yend, xs, ys, xe, ye);
        EXPECT_EQ((std::array<int, 4>{xs, ys, xe, ye}), (std::array<int, 4>{c.xs, c.ys, c.xe, c.ye})) << c.ix;
    }

    // On a 10 by 10 image the second click in the middle of the view is the
    // middle of the 10 pixels drawn, not of 21.
    const std::string info[1] = {"i"};
    int count = 0;
    const float s = 0.2f; // min(0.25 * 1.0, 0.2)
    wtest::script() = {click(0.5f * s, 0.1f)};
    gs_inp_twoclick(false, NX, NY, 1, 1, 10, 10, data.data(), nullptr, axis.data(), axis.data(), "T", "X", "Y", "Z",
                    false, 0.0f, 0.0f, 1.0f, 0.2f, "P", 1, info, false, 5.0f, 5.0f, 6, 0, count, x, y, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(count, 1);
    EXPECT_NEAR(x[0], 5.0f, 1e-4);
    EXPECT_NEAR(y[0], 5.0f, 1e-4);
    // The drawing transform of the caller is back.
    float d[4];
    gs_inq_dddr(d[0], d[1], d[2], d[3], status);
    EXPECT_EQ((std::array<float, 4>{d[0], d[1], d[2], d[3]}), (std::array<float, 4>{0, 0, 100, 100}));
    gs_inq_dgpp(d[0], d[1], d[2], d[3], status);
    EXPECT_EQ((std::array<float, 4>{d[0], d[1], d[2], d[3]}), (std::array<float, 4>{0.1f, 0.3f, 0.6f, 0.8f}));
}

TEST_F(ImageCoordinates, TwoClickModeTakesTheSecondClickInTheView)
{
    gs_set_twoclickmode(true, status);
    // First click at pixel (50, 50); the view shows columns 40..60; its
    // centre is x = 39 + 21 * 0.5.
    wtest::script() = {at_data(49.5f, 49.5f), click(0.1f, 0.1f)};
    EXPECT_EQ(ask_image(1, false, false), 1);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_NEAR(x[0], 39.0f + 10.5f, 1e-3);
    EXPECT_NEAR(y[0], 39.0f + 10.5f, 1e-3);
}

// ---- Zoom, un-zoom and the viewer ------------------------------------------------------------

TEST(Zoom, RegionOfTwoPoints)
{
    struct Case {
        float xa, ya, xb, yb;
        bool y_log;
        float x1, y1, x2, y2;
    } cases[] = {
        {5.0f, 1.0f, 5.0f, 2.0f, false, 4.95f, 1.0f, 5.05f, 2.0f},
        {-5.0f, 2.0f, -5.0f, 1.0f, false, -5.05f, 1.0f, -4.95f, 2.0f},
        {0.0f, 1.0f, 0.0f, 2.0f, false, -0.01f, 1.0f, 0.01f, 2.0f},
        {1.0f, -40.0f, 2.0f, -35.0f, true, 1.0f, 1e-31f, 2.0f, 1e-29f},
        {7.0f, 3.0f, 2.0f, 9.0f, false, 2.0f, 3.0f, 7.0f, 9.0f},
    };
    for (const Case& c : cases) {
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        gs_cal_xyregion(c.xa, c.ya, c.xb, c.yb, false, c.y_log, x1, y1, x2, y2);
        EXPECT_FLOAT_EQ(x1, c.x1) << c.xa;
        EXPECT_FLOAT_EQ(x2, c.x2) << c.xa;
        EXPECT_NEAR(y1, c.y1, 1e-6f * std::fabs(c.y1)) << c.xa;
        EXPECT_NEAR(y2, c.y2, 1e-6f * std::fabs(c.y2)) << c.xa;
    }
}

TEST_F(Coordinates, ZoomSetsTheRegionAndFewerThanTwoPointsLeaveIt)
{
    float gx1 = 0, gy1 = 0, gx2 = 1, gy2 = 1;
    gs_inq_guiregion(gx1, gy1, gx2, gy2, status);
    const wtest::Event gui = click((gx1 + gx2) / 2, (gy1 + gy2) / 2);
    // Draw inside the GUI region's complement: the drawing of the tests lies above it.
    ASSERT_LT(gy2, 0.3f);

    gs_set_ddr(1.0f, 2.0f, 3.0f, 4.0f, status);
    gs_set_autoddr(true, true, true, true, status);
    wtest::script() = {at_data(20, 30), gui};
    gs_inp_xyregion(status);
    ASSERT_EQ(status, STATUS_GOOD);
    float d[4];
    bool a[4];
    gs_inq_ddr(d[0], d[1], d[2], d[3], status);
    EXPECT_EQ((std::array<float, 4>{d[0], d[1], d[2], d[3]}), (std::array<float, 4>{1, 2, 3, 4}));
    gs_inq_autoddr(a[0], a[1], a[2], a[3], status);
    EXPECT_TRUE(a[0] && a[1] && a[2] && a[3]);

    wtest::script() = {at_data(60, 30), at_data(20, 70)};
    gs_inp_xyregion(status);
    ASSERT_EQ(status, STATUS_GOOD);
    gs_inq_ddr(d[0], d[1], d[2], d[3], status);
    EXPECT_NEAR(d[0], 20.0f, 1e-3);
    EXPECT_NEAR(d[1], 30.0f, 1e-3);
    EXPECT_NEAR(d[2], 60.0f, 1e-3);
    EXPECT_NEAR(d[3], 70.0f, 1e-3);
    gs_inq_autoddr(a[0], a[1], a[2], a[3], status);
    EXPECT_FALSE(a[0] || a[1] || a[2] || a[3]);
}

TEST_F(Coordinates, UnzoomWidensTheRegionOrReturnsAGraphToAutomaticLimits)
{
    struct Case {
        int nx, ny, xs, ys, xe, ye;
        int want[4];
    } cases[] = {
        {1000, 1000, 101, 101, 120, 120, {51, 51, 170, 170}},
        {1000, 1000, 1, 1, 1000, 1000, {1, 1, 1000, 1000}},
        {1000, 500, 300, 200, 700, 300, {100, 150, 900, 350}},
    };
    for (const Case& c : cases) {
        int xs = c.xs, ys = c.ys, xe = c.xe, ye = c.ye;
        gs_inp_unzoom(c.nx, c.ny, xs, ys, xe, ye, status);
        EXPECT_EQ((std::array<int, 4>{xs, ys, xe, ye}), (std::array<int, 4>{c.want[0], c.want[1], c.want[2], c.want[3]}))
            << c.xs;
    }
    // One row whose graph has a manual x maximum: automatic limits, region kept.
    gs_set_autoddr(true, true, false, true, status);
    int xs = 10, ys = 5, xe = 40, ye = 5;
    gs_inp_unzoom(100, 10, xs, ys, xe, ye, status);
    EXPECT_EQ((std::array<int, 4>{xs, ys, xe, ye}), (std::array<int, 4>{10, 5, 40, 5}));
    bool a[4];
    gs_inq_autoddr(a[0], a[1], a[2], a[3], status);
    EXPECT_TRUE(a[0] && a[1] && a[2] && a[3]);
    // Bad arguments use the application's codes and change nothing.
    struct Bad {
        int nx, ny, xs, ys, xe, ye;
        std::int32_t code;
    } bad[] = {{0, 10, 1, 1, 1, 1, ST_QTO + 1}, {10, 0, 1, 1, 1, 1, ST_QTO + 2},
               {10, 10, 5, 1, 4, 1, ST_QTO + 5}, {10, 10, 1, 1, 1, 11, ST_QTO + 6}};
    for (const Bad& b : bad) {
        std::int32_t s = STATUS_GOOD;
        int bxs = b.xs, bys = b.ys, bxe = b.xe, bye = b.ye;
        gs_inp_unzoom(b.nx, b.ny, bxs, bys, bxe, bye, s);
        EXPECT_EQ(s, b.code);
        EXPECT_EQ((std::array<int, 4>{bxs, bys, bxe, bye}), (std::array<int, 4>{b.xs, b.ys, b.xe, b.ye}));
    }
}

TEST_F(Coordinates, ViewerShowsAClickWithoutRedrawingAndPutsTheAxesBack)
{
    const int starts[1] = {1}, ends[1] = {3};
    const float gx[3] = {1, 2, 3}, gy[3] = {2, 4, 3}, e[3] = {0, 0, 0};
    gs_set_axesloglin(true, true, status);
    tg_set_logzscaling(true, status);
    // A click on the graph, then EXIT (item 1 of the menu in the menu region).
    float mx1 = 0, my1 = 0, mx2 = 1, my2 = 1;
    gs_inq_menuregion(mx1, my1, mx2, my2, status);
    gs_set_menulayout(0, 3, 16, 12, status);
    const std::string title[1] = {"X/Y GRAPH MENU"};
    const std::string items[5] = {"EXIT", "?", "PRINT", "ZOOM IN", "FULL UN-ZOOM"};
    gs_fmenu(1, 1, title, 5, 5, items, status);
    const auto exit_button = item_centre(1);
    clear_logs();
    // The graph is drawn on the graph page position: a click in its middle.
    float p[4];
    gs_inq_gpp(p[0], p[1], p[2], p[3], status);
    wtest::script() = {click((p[0] + p[2]) / 2, (p[1] + p[3]) / 2), click(exit_button.first, exit_button.second)};
    gs_int_xyegraph(3, 1, 1, starts, ends, gx, gy, e, e, e, e, "GRAPH", "X", "Y", status);
    ASSERT_EQ(status, STATUS_GOOD);
    int titles = 0, x_texts = 0;
    for (const std::string& l : window()) {
        titles += l.find("'GRAPH'") != std::string::npos;
        x_texts += l.find("' X = ") != std::string::npos;
    }
    EXPECT_EQ(titles, 1); // drawn once: the click redraws nothing
    EXPECT_EQ(x_texts, 1);
    bool xl = false, yl = false;
    gs_inq_axesloglin(xl, yl, status);
    EXPECT_TRUE(xl && yl);
}

} // namespace
