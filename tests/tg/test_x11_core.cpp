// The X11 window: opening, colour mapping, drawing and resizing, checked by
// reading pixels back from a virtual X server.
#include "support/fresh_program.hpp"
#include "x11_fixture.hpp"

#include <X11/keysym.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unistd.h>

namespace {

TEST_P(X11Window, OpensWithTheDefaultSizeAndColourRanges)
{
    qtest::TerminalCapture term;
    open_window();
    const TgX11State& s = tg_x11_state();
    EXPECT_EQ(s.x_pixels, 500);
    EXPECT_EQ(s.y_pixels, 707);
    int first = 0, last = 0, mapping = 0, depth = 0;
    tg_inq_imagerange(first, last, status);
    tg_inq_colourmapping(mapping, depth, status);
    const TgDbColours& c = tg_db_colours();
    if (GetParam() == 24) {
        EXPECT_TRUE(qtest::has_line(term.lines(), "NOTE: Display uses 'TrueColor' colour mapping with 24 bits."));
        EXPECT_EQ(c.first_drawing, 1);
        EXPECT_EQ(c.last_drawing, 210);
        EXPECT_EQ(mapping, 2);
        EXPECT_EQ(depth, 24);
    } else {
        EXPECT_TRUE(qtest::has_line(term.lines(), "NOTE: Display uses 8 bit 'Pseudocolor' mapping."));
        EXPECT_EQ(c.last_drawing - c.first_drawing + 1, 108); // shared cells
        EXPECT_EQ(mapping, 1);
        EXPECT_EQ(depth, 8);
    }
    EXPECT_EQ(first, c.first_drawing + 8);
    EXPECT_EQ(last, c.last_drawing);

    // The window carries its names.
    char* name = nullptr;
    ASSERT_NE(XFetchName(s.display, s.window, &name), 0);
    EXPECT_STREQ(name, "Tavro Graphics X-11 Window");
    XFree(name);
    tg_window_title("QALTO V12.081 ", status);
    XSync(s.display, False);
    ASSERT_NE(XFetchName(s.display, s.window, &name), 0);
    EXPECT_STREQ(name, "QALTO V12.081");
    XFree(name);
    XClassHint cls{};
    ASSERT_NE(XGetClassHint(s.display, s.window, &cls), 0);
    EXPECT_STREQ(cls.res_name, "QALTO/MORVANE Graphics");
    EXPECT_STREQ(cls.res_class, "Basicwin");
    XFree(cls.res_name);
    XFree(cls.res_class);
}

TEST_P(X11Window, LinesAppearAtTheirPixelsInTheirColour)
{
    open_window();
    const int red = colour(1, 0, 0);
    tg_linecolour(red, status);
    const float x[] = {50.5f, 250.5f}, y[] = {600.5f, 600.5f};
    tg_polyline(2, x, y, status);
    // A line of 450 points, sent in three pieces that share their ends.
    std::vector<float> px, py;
    for (int i = 0; i < 450; ++i) {
        px.push_back(20.5f + static_cast<float>(i));
        py.push_back(i % 2 == 0 ? 500.5f : 501.5f);
    }
    tg_polyline(450, px.data(), py.data(), status);
    ASSERT_EQ(status, STATUS_GOOD);
    Snapshot snap;
    const unsigned long pixel = tg_x11_pixel(red);
    for (int c : {50, 150, 250}) EXPECT_TRUE(snap.is(c, row_of(600), pixel)) << c;
    EXPECT_FALSE(snap.is(49, row_of(600), pixel));
    EXPECT_FALSE(snap.is(251, row_of(600), pixel));
    EXPECT_FALSE(snap.is(150, row_of(600) - 2, pixel));
    for (int c = 20; c <= 469; ++c)
        EXPECT_TRUE(snap.is(c, row_of(500), pixel) || snap.is(c, row_of(501), pixel)) << "column " << c;
}

// A line to a far-off point used to be sent with coordinates cut to 16
// bits, so that it wrapped round and crossed the window elsewhere.
TEST_P(X11Window, FarOffPointsKeepTheirDirection)
{
    open_window();
    const int blue = colour(0, 0, 1);
    tg_linecolour(blue, status);
    const float x[] = {250.5f, 100250.5f}, y[] = {350.5f, 350.5f};
    tg_polyline(2, x, y, status);
    const float dx[] = {100.5f, 1.0e6f + 100.5f}, dy[] = {100.5f, 1.0e6f + 100.5f};
    tg_polyline(2, dx, dy, status);
    const float fx[] = {300, 1.0e7f, 300}, fy[] = {50, 60, 70};
    tg_fillcolour(blue, status);
    tg_fillarea(3, fx, fy, status);
    ASSERT_EQ(status, STATUS_GOOD);
    Snapshot snap;
    const unsigned long pixel = tg_x11_pixel(blue);
    EXPECT_TRUE(snap.is(260, row_of(350), pixel));
    EXPECT_TRUE(snap.is(499, row_of(350), pixel));
    EXPECT_FALSE(snap.is(240, row_of(350), pixel));
    int c1, r1, c2, r2;
    ASSERT_TRUE(snap.extent(pixel, c1, r1, c2, r2, 0, row_of(340), 499, row_of(110)));
    EXPECT_GE(c1, 100); // the diagonal starts at its near end and runs up-right
    EXPECT_EQ(snap.at(200, row_of(200)), pixel);
    // The thin triangle to the far right covers (400, 60) but nothing left of 300.
    EXPECT_TRUE(snap.is(400, row_of(60), pixel));
    EXPECT_FALSE(snap.is(290, row_of(60), pixel));
}

// A segment from a far-off first point had its cut end computed from that
// point, where rounding threw it off the line and out of the 16-bit range,
// and a far end that rounding hid from the cut was sent unconverted.
TEST_P(X11Window, FarOffEndsLoseNoPrecisionWhenCut)
{
    open_window();
    const int blue = colour(0, 0, 1);
    tg_linecolour(blue, status);
    const float x[] = {1.0e30f, 100.5f}, y[] = {1.0e30f, 100.5f};
    tg_polyline(2, x, y, status);
    const float hx[] = {-2.0e38f, 3.0e9f}, hy[] = {650.5f, 650.5f};
    tg_polyline(2, hx, hy, status);
    ASSERT_EQ(status, STATUS_GOOD);
    Snapshot snap;
    const unsigned long pixel = tg_x11_pixel(blue);
    for (int k : {0, 1, 100, 300, 399}) EXPECT_TRUE(snap.is(100 + k, row_of(100 + k), pixel)) << k;
    EXPECT_FALSE(snap.is(99, row_of(99), pixel));
    for (int c : {0, 250, 499}) EXPECT_TRUE(snap.is(c, row_of(650), pixel)) << c;
}

// Coordinates, sizes and angles that are not numbers reached the integer
// conversions of the window (undefined; a line to such a point was drawn
// to the window's corner). Such a segment, polygon, text or image is not
// drawn, and such a width or size gives the thinnest line or smallest font.
TEST_P(X11Window, ValuesThatAreNotNumbersDrawNothing)
{
    open_window();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const int blue = colour(0, 0, 1);
    tg_linecolour(blue, status);
    tg_fillcolour(blue, status);
    tg_markercolour(blue, status);
    tg_textcolour(blue, status);
    const float x[] = {100.5f, nan, 200.5f, 300.5f}, y[] = {100.5f, 100.5f, nan, inf};
    tg_polyline(4, x, y, status);
    tg_fillarea(4, x, y, status);
    tg_polymarker(3, x + 1, y + 1, status);
    tg_text(nan, 300.0f, "NAN", status);
    const int indices[] = {blue, blue, blue, blue};
    tg_cellarray(nan, 0.0f, 100.0f, 100.0f, 2, 2, 1, 1, 2, 2, indices, status);
    tg_clipwindow(nan, 0.0f, 100.0f, 100.0f, status);
    tg_clip(true, status);
    tg_clip(false, status);
    ASSERT_EQ(status, STATUS_GOOD);
    {
        Snapshot snap;
        int c1, r1, c2, r2;
        EXPECT_FALSE(snap.extent(tg_x11_pixel(blue), c1, r1, c2, r2));
        EXPECT_FALSE(snap.extent(image_pixel(blue), c1, r1, c2, r2));
    }

    tg_linewidth(nan, status);
    tg_markerscale(nan, status);
    tg_markertype(4, status); // a circle of no size
    tg_textheight(nan, status);
    tg_textangle(inf, status);
    const float lx[] = {50.5f, 450.5f}, ly[] = {400.5f, 400.5f};
    tg_polyline(2, lx, ly, status);
    const float mx[] = {250.5f}, my[] = {200.5f};
    tg_polymarker(1, mx, my, status);
    tg_text(100.5f, 600.5f, "TEXT", status);
    ASSERT_EQ(status, STATUS_GOOD);
    Snapshot snap;
    int c1, r1, c2, r2;
    ASSERT_TRUE(snap.extent(tg_x11_pixel(blue), c1, r1, c2, r2, 0, row_of(410), 499, row_of(390)));
    EXPECT_EQ(r1, row_of(400)); // the thinnest line
    EXPECT_EQ(r2, row_of(400));
    EXPECT_TRUE(snap.extent(tg_x11_pixel(blue), c1, r1, c2, r2, 90, row_of(640), 200, row_of(590)));
}

TEST_P(X11Window, MarkersHaveTheirShapes)
{
    open_window();
    const int green = colour(0, 1, 0);
    tg_markercolour(green, status);
    // Half size trunc(707 / 150) = 4 pixels, diagonal half size 2.
    struct Case {
        int type;
        std::vector<std::pair<int, int>> on, off;
    };
    const Case cases[] = {
        {1, {{0, 0}}, {{1, 0}, {0, 1}}},
        {2, {{4, 0}, {-4, 0}, {0, 4}, {0, -4}}, {{2, 2}, {5, 0}}},
        {3, {{4, 0}, {0, -4}, {2, 2}, {-2, 2}}, {{3, 1}, {4, 4}}},
        {4, {{4, 0}, {-4, 0}, {0, 4}, {0, -4}}, {{0, 0}, {2, 0}}},
        {5, {{2, 2}, {-2, -2}, {2, -2}}, {{4, 0}, {0, 4}}},
    };
    for (const Case& c : cases) {
        tg_clear(status);
        tg_markertype(c.type, status);
        const float x[] = {300.5f}, y[] = {300.5f};
        tg_polymarker(1, x, y, status);
        ASSERT_EQ(status, STATUS_GOOD);
        Snapshot snap;
        const unsigned long pixel = tg_x11_pixel(green);
        for (auto [dx, dy] : c.on) EXPECT_TRUE(snap.is(300 + dx, row_of(300) + dy, pixel)) << c.type << " " << dx << "," << dy;
        for (auto [dx, dy] : c.off) EXPECT_FALSE(snap.is(300 + dx, row_of(300) + dy, pixel)) << c.type << " " << dx << "," << dy;
    }
}

TEST_P(X11Window, PolygonsFillAndClipWindowsCut)
{
    open_window();
    const int magenta = colour(1, 0, 1);
    tg_fillcolour(magenta, status);
    const float x[] = {100, 200, 200, 100}, y[] = {100, 100, 200, 200};
    tg_fillarea(4, x, y, status);
    tg_clipwindow(300, 300, 400, 400, status);
    tg_clip(true, status);
    const float cx[] = {250, 450, 450, 250}, cy[] = {250, 250, 450, 450};
    tg_fillarea(4, cx, cy, status);
    tg_clip(false, status);
    ASSERT_EQ(status, STATUS_GOOD);
    Snapshot snap;
    const unsigned long pixel = tg_x11_pixel(magenta);
    EXPECT_TRUE(snap.is(150, row_of(150), pixel));
    EXPECT_TRUE(snap.is(101, row_of(198), pixel));
    EXPECT_TRUE(snap.is(210, row_of(150), white()));
    EXPECT_TRUE(snap.is(350, row_of(350), pixel));
    EXPECT_TRUE(snap.is(280, row_of(350), white())); // cut by the clip window
    EXPECT_TRUE(snap.is(350, row_of(420), white()));

    // More than 200 vertices are refused.
    std::vector<float> many(201, 10.0f);
    tg_fillarea(201, many.data(), many.data(), status);
    EXPECT_EQ(status, ST_TG + 1);
}

// A box drawn to the window's right and bottom edges had its outline there
// one pixel beyond the window, so it showed no right or lower edge.
TEST_P(X11Window, OutlineOnTheRightAndBottomEdgesIsDrawnInTheWindow)
{
    open_window();
    const int red = colour(1, 0, 0);
    tg_linecolour(red, status);
    const float x[] = {400, 500, 500, 400, 400}, y[] = {0, 0, 100, 100, 0};
    tg_polyline(5, x, y, status);
    ASSERT_EQ(status, STATUS_GOOD);
    Snapshot snap;
    const unsigned long pixel = tg_x11_pixel(red);
    EXPECT_TRUE(snap.is(450, 706, pixel)); // the lower edge in the last row
    EXPECT_TRUE(snap.is(499, 650, pixel)); // the right edge in the last column
    EXPECT_TRUE(snap.is(400, 650, pixel));
    EXPECT_TRUE(snap.is(450, 707 - 100, pixel));
    EXPECT_TRUE(snap.is(450, 650, white()));
}

TEST_P(X11Window, LineWidthsChangeOnlyByATenth)
{
    open_window();
    TgX11State& s = tg_x11_state();
    tg_linewidth(1.05f, status);
    EXPECT_EQ(s.line_width, 1.0f);
    tg_linewidth(1.2f, status);
    EXPECT_EQ(s.line_width, 1.2f);
    tg_linewidth(9.0f, status); // trunc(9 * 707 / 1500 + 0.5) = 4 pixels
    XGCValues v{};
    XGetGCValues(s.display, s.gc_polyline, GCLineWidth, &v);
    EXPECT_EQ(v.line_width, 4);
}

// The user drags the window to W by H: the driver sees the notice.
void drag_to(int w, int h)
{
    TgX11State& s = tg_x11_state();
    XResizeWindow(s.display, s.window, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XEvent e;
    ASSERT_TRUE(tg_x11_wait_event(ConfigureNotify, e, 2000));
    Tg_x11_resize(e.xconfigure.width, e.xconfigure.height);
}

TEST_P(X11Window, ResizesKeepThePageShape)
{
    open_window();
    TgX11State& s = tg_x11_state();
    drag_to(600, 600);
    EXPECT_EQ(s.x_pixels, 424);
    EXPECT_EQ(s.y_pixels, 600);
    EXPECT_EQ(s.max_pixels, 600);
    Window root;
    int x, y;
    unsigned w, h, border, depth;
    XGetGeometry(s.display, s.window, &root, &x, &y, &w, &h, &border, &depth);
    EXPECT_EQ(w, 424u);
    EXPECT_EQ(h, 600u);
    tg_close_wk(1, status);
    tg_close(status);

    open_window(TG_X11_LANDSCAPE);
    EXPECT_EQ(tg_x11_state().x_pixels, 707);
    EXPECT_EQ(tg_x11_state().y_pixels, 500);
    drag_to(1000, 500);
    EXPECT_EQ(tg_x11_state().x_pixels, 707);
    EXPECT_EQ(tg_x11_state().y_pixels, 500);
}

TEST_P(X11Window, ResizeLeavesOtherEventsQueued)
{
    open_window();
    TgX11State& s = tg_x11_state();
    XEvent key{};
    key.xkey.type = KeyPress;
    key.xkey.display = s.display;
    key.xkey.window = s.window;
    key.xkey.keycode = XKeysymToKeycode(s.display, XK_a);
    XSendEvent(s.display, s.window, False, KeyPressMask, &key);
    XSync(s.display, False);
    drag_to(600, 600);
    XEvent e;
    EXPECT_TRUE(tg_x11_wait_event(KeyPress, e, 2000));
}

TEST_P(X11Window, TextHeightChoosesTheFont)
{
    open_window();
    const TgX11State& s = tg_x11_state();
    tg_viewport(0, 0, 1, 1, status);
    tg_datawindow(0, 0, 1, 1, status);
    tg_textheight(0.02f, status); // 14 pixels on a 707-pixel window
    float width = 0;
    tg_inq_textwidth(4, "MMMM", width, status);
    EXPECT_EQ(s.font_name, "timR14");
    ASSERT_NE(s.font, nullptr);
    EXPECT_GT(width, 0.0f);
    tg_textfont(2, status);
    tg_inq_textwidth(4, "MMMM", width, status);
    EXPECT_EQ(s.font_name, "7x14");
    EXPECT_FLOAT_EQ(width, 28.0f / 707.0f); // 4 characters of 7 pixels
    tg_textheight(0.005f, status); // 3 pixels
    tg_inq_textwidth(1, "M", width, status);
    EXPECT_EQ(s.font_name, "clR4x6");
    tg_textheight(0.05f, status); // 35 pixels
    tg_inq_textwidth(1, "M", width, status);
    EXPECT_EQ(s.font_name, "12x24");
}

// While a file is printed the window is not active and is sent no text
// attributes: a width measured then came from the font of the height set
// before, not of the text to be drawn.
TEST_P(X11Window, WidthMeasuredWhileInactiveUsesTheCurrentHeight)
{
    open_window();
    const TgX11State& s = tg_x11_state();
    tg_viewport(0, 0, 1, 1, status);
    tg_datawindow(0, 0, 1, 1, status);
    tg_textheight(0.02f, status);
    float width = 0;
    tg_inq_textwidth(4, "MMMM", width, status);
    EXPECT_EQ(s.font_name, "timR14");
    tg_deactivate_wk(1, status);
    tg_textheight(0.05f, status); // 35 pixels
    tg_inq_textwidth(4, "MMMM", width, status);
    EXPECT_EQ(s.font_name, "timR24");
    tg_activate_wk(1, status);
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST_P(X11Window, TextIsPlacedByItsAlignment)
{
    open_window();
    const int blue = colour(0, 0, 1);
    tg_textcolour(blue, status);
    const unsigned long pixel = tg_x11_pixel(blue);
    tg_textheight(0.02f * 707, status);
    const int anchor_row = row_of(350);

    tg_textalignment(2, 0, status); // centred on the base line
    tg_text(250.5f, 350.5f, "Centred text", status);
    Snapshot centred;
    int c1, r1, c2, r2;
    ASSERT_TRUE(centred.extent(pixel, c1, r1, c2, r2));
    EXPECT_NEAR((c1 + c2) / 2.0, 250.0, 2.0);
    EXPECT_LE(r2, anchor_row + 3); // only descenders below the base line
    EXPECT_GE(r2, anchor_row - 1);

    tg_clear(status);
    tg_textalignment(1, 2, status); // left, top of a capital at the anchor
    tg_text(100.5f, 350.5f, "XXX", status);
    Snapshot top;
    ASSERT_TRUE(top.extent(pixel, c1, r1, c2, r2));
    EXPECT_NEAR(c1, 100, 1);
    EXPECT_GE(r1, anchor_row);
    EXPECT_LE(r1, anchor_row + 3);
}

// The pixels a text covers, as the driver works them out for a layout,
// are the pixels it draws, for each alignment.
TEST_P(X11Window, TextExtentIsWhatIsDrawn)
{
    open_window();
    const int blue = colour(0, 0, 1);
    tg_textcolour(blue, status);
    const unsigned long pixel = tg_x11_pixel(blue);
    for (int font : {1, 2})
        for (const std::array<int, 2>& a : {std::array<int, 2>{2, 3}, std::array<int, 2>{1, 1},
                                            std::array<int, 2>{3, 5}, std::array<int, 2>{1, 0}}) {
            tg_clear(status);
            tg_textfont(font, status);
            tg_textheight(0.025f * 707, status);
            tg_textalignment(a[0], a[1], status);
            tg_text(250.5f, 350.5f, "Qualified: gap", status);
            int left = 0, top = 0, right = 0, bottom = 0;
            ASSERT_TRUE(tg_x11_text_extent(250.5f, 350.5f, "Qualified: gap", left, top, right, bottom));
            Snapshot snap;
            int c1, r1, c2, r2;
            ASSERT_TRUE(snap.extent(pixel, c1, r1, c2, r2));
            EXPECT_EQ(c1, left) << font << " " << a[0] << " " << a[1];
            EXPECT_EQ(r1, top) << font << " " << a[0] << " " << a[1];
            EXPECT_EQ(c2, right) << font << " " << a[0] << " " << a[1];
            EXPECT_EQ(r2, bottom) << font << " " << a[0] << " " << a[1];
        }
    ASSERT_EQ(status, STATUS_GOOD);
}

// The kernel starts with text colour 2 kept; the window used to start with
// black text and was never sent that colour, so the first text drawn in it
// came out black.
TEST_P(X11Window, FirstTextAfterOpeningHasTheKernelsColour)
{
    open_window();
    tg_textcolour(tg_db_textatts().colour, status); // unchanged: nothing is sent
    tg_textheight(0.03f * 707, status);
    tg_text(100.5f, 350.5f, "WHITE", status);
    ASSERT_EQ(status, STATUS_GOOD);
    const TgX11State& x = tg_x11_state();
    const unsigned long pixel = tg_x11_pixel(tg_db_textatts().colour);
    EXPECT_EQ(x.text_pixel, pixel);
    if (pixel == BlackPixel(x.display, x.screen)) return; // index 2 is no drawing colour on this visual
    Snapshot snap;
    int c1, r1, c2, r2;
    EXPECT_TRUE(snap.extent(pixel, c1, r1, c2, r2, 90, row_of(400), 300, row_of(330)));
}

TEST_P(X11Window, NinetyDegreeTextRunsUpward)
{
    open_window();
    const int red = colour(1, 0, 0);
    tg_textcolour(red, status);
    tg_textheight(0.02f * 707, status);
    tg_textangle(90.0f, status);
    tg_text(250.5f, 200.5f, "HHHHHHHH", status);
    ASSERT_EQ(status, STATUS_GOOD);
    Snapshot snap;
    int c1, r1, c2, r2;
    ASSERT_TRUE(snap.extent(tg_x11_pixel(red), c1, r1, c2, r2));
    const int anchor_row = row_of(200);
    EXPECT_GT(r2 - r1, 3 * (c2 - c1)); // tall and narrow
    EXPECT_LE(r2, anchor_row + 1);     // above the anchor
    EXPECT_LT(r1, anchor_row - 40);
    EXPECT_LE(c2, 251); // the tops of the letters point left
    EXPECT_GE(c1, 235);

    // A tiny angle draws ordinary text.
    tg_clear(status);
    tg_textangle(0.02f, status); // 0.0003 radians
    tg_text(250.5f, 200.5f, "HHHHHHHH", status);
    Snapshot flat;
    ASSERT_TRUE(flat.extent(tg_x11_pixel(red), c1, r1, c2, r2));
    EXPECT_GT(c2 - c1, 3 * (r2 - r1));
}

INSTANTIATE_TEST_SUITE_P(Depth, X11Window, ::testing::Values(24, 8),
                         [](const ::testing::TestParamInfo<int>& p) { return "Depth" + std::to_string(p.param); });

class X11Server : public ::testing::Test {
protected:
    void SetUp() override { qtest::fresh_program(); }
    void TearDown() override { tg_reset_for_tests(); }
};

TEST_F(X11Server, SixteenBitDisplaysAreRefused)
{
    ASSERT_TRUE(qtest::use_xvfb(16));
    std::int32_t status = STATUS_GOOD;
    tg_open(0, status);
    qtest::TerminalCapture term;
    tg_open_wk(1, 0, TG_X11_PORTRAIT, status);
    EXPECT_EQ(status, ST_TG + 2001);
    EXPECT_EQ(term.lines(), (std::vector<std::string>{
                                " ",
                                "ERROR: Display uses a colour mapping which is not presently supported.",
                                "       Default colour mapping: Depth = 16 bits, Class = TrueColor",
                                "       Default Depth = 16 bits",
                                " ",
                                "       8-bit plane 'PseudoColor' and 24-bit plane 'TrueColor' are",
                                "         presently supported.",
                                "WARNING: X-11 workstation not opened successfully (TG_OPEN_WK)",
                            }));
    EXPECT_EQ(tg_db_system().entry_count, 0);
}

TEST_F(X11Server, FewContiguousCellsGiveAPrivateColourMap)
{
    ASSERT_TRUE(qtest::use_xvfb(8));
    // Another client holds every free cell but a run of 60.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    unsigned long pixels[256];
    int got = 0;
    for (int n = 256; n >= 2 && got == 0; --n)
        if (XAllocColorCells(other, DefaultColormap(other, 0), False, nullptr, 0, pixels, static_cast<unsigned>(n)))
            got = n;
    std::vector<unsigned long> run;
    for (int i = 0; i < got; ++i)
        if (pixels[i] >= 100 && pixels[i] < 160) run.push_back(pixels[i]);
    ASSERT_EQ(run.size(), 60u);
    XFreeColors(other, DefaultColormap(other, 0), run.data(), 60, 0);
    XSync(other, False);

    std::int32_t status = STATUS_GOOD;
    tg_open(0, status);
    tg_set_colourindices(108, 210, status);
    qtest::TerminalCapture term;
    tg_open_wk(1, 0, TG_X11_PORTRAIT, status);
    ASSERT_EQ(status, STATUS_GOOD);
    const auto lines = term.lines();
    EXPECT_TRUE(qtest::has_line(lines, "INFO: Only 60 contiguous colour cells can be allocated in the"));
    EXPECT_TRUE(qtest::has_line(lines, "      created, you may notice colour \"flash\"."));
    EXPECT_TRUE(tg_x11_state().private_map);
    EXPECT_EQ(tg_db_colours().first_drawing, 41);
    EXPECT_EQ(tg_db_colours().last_drawing, 251);
    // The table reached the private map: index 43 is red.
    tg_activate_wk(1, status);
    XColor c{};
    c.pixel = 43;
    XQueryColor(tg_x11_state().display, tg_x11_state().colourmap, &c);
    EXPECT_EQ(c.red, 65535);
    EXPECT_EQ(c.green, 0);
    tg_close_wk(1, status);
    XCloseDisplay(other);
}

// Standard error of the process, collected while alive.
class ErrorCapture {
public:
    ErrorCapture() : file_(std::tmpfile()), saved_(dup(2))
    {
        std::fflush(stderr);
        dup2(fileno(file_), 2);
    }
    ~ErrorCapture()
    {
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        std::fclose(file_);
    }
    std::string text()
    {
        std::fflush(stderr);
        std::string out;
        std::rewind(file_);
        for (int c; (c = std::fgetc(file_)) != EOF;) out += static_cast<char>(c);
        return out;
    }

private:
    std::FILE* file_;
    int saved_;
};

TEST_F(X11Server, MissingFontsFallBackAndTextKeepsAFont)
{
    // Without the 75 dpi fonts the Times face falls back to the fixed one.
    ASSERT_TRUE(qtest::use_xvfb(24, "/usr/share/fonts/X11/misc"));
    std::int32_t status = STATUS_GOOD;
    tg_open(0, status);
    tg_open_wk(1, 0, TG_X11_PORTRAIT, status);
    tg_activate_wk(1, status);
    ASSERT_EQ(status, STATUS_GOOD);
    tg_textheight(0.02f, status);
    float width = 0;
    tg_inq_textwidth(1, "M", width, status);
    EXPECT_EQ(tg_x11_state().font_name, "7x14");
    tg_close_wk(1, status);
    tg_close(status);
}

// With no tabled font at all the driver used to end up without a font, so
// no text and no prompt could be shown.
TEST_F(X11Server, NoTabledFontLeavesFixedAsTheLastFallBack)
{
    ASSERT_TRUE(qtest::use_xvfb(24, "built-ins"));
    std::int32_t status = STATUS_GOOD;
    tg_open(0, status);
    tg_open_wk(1, 0, TG_X11_PORTRAIT, status);
    tg_activate_wk(1, status);
    ASSERT_EQ(status, STATUS_GOOD);
    ErrorCapture err;
    qtest::TerminalCapture term;
    tg_textheight(0.02f, status);
    float width = 0;
    tg_inq_textwidth(1, "M", width, status);
    EXPECT_EQ(tg_x11_state().font_name, "fixed");
    EXPECT_GT(width, 0.0f);
    tg_textheight(0.03f, status);
    tg_inq_textwidth(1, "M", width, status);
    EXPECT_EQ(err.text(), "NOTE: Font at height 14 points out found, using X-11 font 6x10 instead\n");
    const std::vector<std::string> once = {
        "WARNING: X-11 font 6x10 not found, trying 9x15 instead",
        "ERROR: Cannot open  6x10  nor  9x15 fonts,  text  cannot  be",
        "       output to the X-11 screen.  You may be able to 'load'",
        "       the necessary fonts,  or  change  the font path.  See",
        "       your system administrator or local X-11 guru. Ideally",
        "       the TIMES-ROMAN  series of fonts should be available.",
    };
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(term.lines(), twice);
    tg_close_wk(1, status);
    tg_close(status);
}

TEST_F(X11Server, ServerErrorsAreExplainedAndTheProgramGoesOn)
{
    ASSERT_TRUE(qtest::use_xvfb(24));
    std::int32_t status = STATUS_GOOD;
    tg_open(0, status);
    tg_open_wk(1, 0, TG_X11_PORTRAIT, status);
    ASSERT_EQ(status, STATUS_GOOD);
    ErrorCapture err;
    XFreePixmap(tg_x11_state().display, 0x7ffffff); // no such pixmap
    tg_update(1, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(err.text().substr(0, 32), "ERROR: X-11 Error code:\n       B");
    tg_close_wk(1, status);
}

TEST_F(X11Server, NoDisplayFailsWithTheFramesStatus)
{
    setenv("DISPLAY", ":9999", 1);
    std::int32_t status = STATUS_GOOD;
    tg_open(0, status);
    qtest::TerminalCapture term;
    tg_open_wk(1, 0, TG_X11_PORTRAIT, status);
    EXPECT_EQ(status, ST_TG + 2001);
    EXPECT_EQ(term.lines(), (std::vector<std::string>{"WARNING: Failed to open X-11 display",
                                                      "WARNING: X-11 workstation not opened successfully (TG_OPEN_WK)"}));
}

} // namespace
