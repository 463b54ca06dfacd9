// The intensity scaling sub-menu, the click read-out, colour tables and
// rotation on the scripted window: a 30 by 30 ramp with default axes is
// drawn first, so that the data window, the colour bar and the message
// region are those of a real drawing.
#include "gs/widgets/widget_fixture.hpp"

#include "menu/qto_calling.hpp"
#include "ops/display/qto_inspect_internal.hpp"
#include "ops/display/qto_readout.hpp"
#include "ops/display/qto_scaling.hpp"

#include <algorithm>
#include <cmath>

namespace {

using wtest::click;

// Side of the square ramp; drawings, views and clicks cover all 30 columns, and all 30 rows unless
// a test narrows the rows.
constexpr int N = 30;

class Scaling : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // Pixel (i, j) holds i + 100 j, stored column-fastest, so (10, 20) sits at index 9 + 19 *
        // 30 = 579 and holds 2010, the intensity the read-out test expects.
        data.resize(N * N);
        for (int j = 1; j <= N; ++j)
            for (int i = 1; i <= N; ++i) data[static_cast<std::size_t>((i - 1) + (j - 1) * N)] = static_cast<float>(i + 100 * j);
        // Axis values are the pixel centres 0.5 to 29.5, so pixel i spans i - 1 to i and 30.0 is
        // the far edge of the last column.
        for (int i = 0; i < N; ++i) axis.push_back(static_cast<float>(i) + 0.5f);
        qto_readout_reset_for_tests();
    }
    // Plots all columns and rows YS to YE, then clears the logs so later checks of window() see
    // only what the tested call drew.
    void draw(int ys = 1, int ye = N, std::string_view xlabel = "X")
    {
        gs_plot(N, N, data.data(), axis.data(), axis.data(), 1, ys, N, ye, "T", xlabel, "Y", "Z", status);
        // An ASSERT in a void helper only leaves draw, not the test; the test still stops being
        // meaningful, so a failure here is reported first.
        ASSERT_EQ(status, STATUS_GOOD);
        clear_logs();
    }
    // A click at data coordinates (X, Y) of the last drawing.
    static wtest::Event at_data(float x, float y)
    {
        // A local status is used because the function is static and cannot reach the fixture's
        // status; tg_wc2pc takes true for X and false for Y.
        std::int32_t s = STATUS_GOOD;
        return click(tg_wc2pc(true, x, s), tg_wc2pc(false, y, s));
    }
    // Picture-coordinate rectangle of the colour bar; at(0.25) with x1 = 0.8 and x2 = 0.9 gives
    // 0.825, and mid() is its vertical centre.
    struct Bar {
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        float at(float f) const { return x1 + f * (x2 - x1); }
        float mid() const { return (y1 + y2) / 2.0f; }
    };
    Bar bar()
    {
        Bar b;
        bool drawn = false;
        // Also reports whether a colour bar was drawn at all; without one the corners stay zero
        // and the later clicks would miss.
        gs_inq_dlutpc(drawn, b.x1, b.y1, b.x2, b.y2, status);
        EXPECT_TRUE(drawn);
        return b;
    }
    // With COLOUR_BAR true, (X, Y) is passed as a first click already made on the bar; otherwise
    // the sub-menu runs on the scripted events.
    void zscale(bool colour_bar = false, float x = 0.0f, float y = 0.0f)
    {
        qto_gui_zscale(QtoView{.xmaxdat = N,
                               .ymaxdat = N,
                               .xnumdat = N,
                               .ynumdat = N,
                               .xstrelm = 1,
                               .ystrelm = 1,
                               .xendelm = N,
                               .yendelm = N,
                               .xaxis = axis.data(),
                               .yaxis = axis.data(),
                               .data = data.data(),
                               .title = "T",
                               .xlabel = "X",
                               .ylabel = "Y",
                               .zlabel = "Z"},
                       colour_bar, x, y, status);
    }
    // Mirror of gs_inq_imagescale; in these cases mode 1 is the user range, 0 fully automatic and
    // 4 weak peaks.
    struct Scale {
        int mode = 0;
        float minimum = 0.0f, maximum = 0.0f;
    };
    Scale scale()
    {
        Scale s;
        gs_inq_imagescale(s.mode, s.minimum, s.maximum, status);
        return s;
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> t;
        for (const std::string& l : gstest::only(window(), "text")) {
            // Keeps what lies after the first quote, dropping the last character as the closing
            // quote, so "text ... 'LINEAR SCALE'" gives LINEAR SCALE; lines without a quote are
            // kept whole.
            const std::size_t q = l.find('\'');
            t.push_back(q == std::string::npos ? l : l.substr(q + 1, l.size() - q - 2));
        }
        return t;
    }
    // The button centres of a menu of ITEMS laid out as the sub-menus do.
    static std::vector<std::pair<float, float>> buttons(const std::vector<std::string>& items, int columns,
                                                        int title_width, int item_width)
    {
        // Draws a probe menu with the same layout the sub-menus use, so the centres found match
        // where the real buttons will be; a different layout would send the clicks to other items.
        std::int32_t s = STATUS_GOOD;
        int format = 0;
        gs_inq_windowformat(format, s);
        // Landscape windows get the layout 1, 1; others get 0 and COLUMNS, following the window
        // format read just above.
        if (gs_landscape_format(format))
            gs_set_menulayout(1, 1, title_width, item_width, s);
        else
            gs_set_menulayout(0, columns, title_width, item_width, s);
        const std::string title[] = {"T"};
        const int n = static_cast<int>(items.size());
        gs_fmenu(1, 1, title, n, n, items.data(), s);
        std::vector<std::pair<float, float>> centres;
        // item_centre is 1-based, like the item positions the tests pass to press.
        for (int k = 1; k <= n; ++k) centres.push_back(item_centre(k));
        // Clearing here hides the probe menu from the checks made after the tested call.
        clear_logs();
        return centres;
    }
    // The twelve sub-menu items in order, three columns, title width 19 and item width 15;
    // position 2 is the help item.
    static std::vector<std::pair<float, float>> zscale_buttons()
    {
        return buttons({"EXIT", "?", "FULLY AUTOMATIC", "WEAK PEAKS", "+ MAXIMUM", "- MAXIMUM", "+ MINIMUM",
                        "- MINIMUM", "USER MIN/MAX", "USER MINIMUM", "USER MAXIMUM", "LOG SCALE"},
                       3, 19, 15);
    }
    static wtest::Event press(const std::vector<std::pair<float, float>>& b, int k)
    {
        // K is 1-based, so press(b, 1) clicks b[0], the EXIT button.
        return click(b[static_cast<std::size_t>(k - 1)].first, b[static_cast<std::size_t>(k - 1)].second);
    }
    // Clicks on ITEMS of the scaling sub-menu, then EXIT.
    static void zscale_script(const std::vector<int>& items)
    {
        const auto b = zscale_buttons();
        // The script is cleared first, so events left over from an earlier case cannot be read;
        // the final EXIT makes the sub-menu return.
        wtest::script().clear();
        for (int k : items) wtest::script().push_back(press(b, k));
        wtest::script().push_back(press(b, 1));
    }
    std::vector<float> data, axis;
};

// The items of the sub-menu by position: EXIT 1, FULLY AUTOMATIC 3, WEAK
// PEAKS 4, + MAXIMUM 5, - MAXIMUM 6, + MINIMUM 7, - MINIMUM 8, USER
// MIN/MAX 9, USER MINIMUM 10, USER MAXIMUM 11, LOG/LINEAR SCALE 12.
TEST_F(Scaling, ItemsStepTheRangeAndSetTheMode)
{
    struct Case {
        std::vector<int> items;
        int mode;
        float minimum, maximum;
    };
    // From 0..900, + MAXIMUM adds a ninth (900 + 100 = 1000) and - MAXIMUM takes off a tenth (1000
    // - 100 = 900, or 900 - 90 = 810), so the two cancel; + MINIMUM gives 0 + 100 and - MINIMUM 0
    // - 90.
    const Case cases[] = {
        {{5}, 1, 0.0f, 1000.0f},     // + MAXIMUM: one ninth of the range
        {{5, 6}, 1, 0.0f, 900.0f},   // and - MAXIMUM restores it
        {{6}, 1, 0.0f, 810.0f},
        {{7}, 1, 100.0f, 900.0f},    // + MINIMUM
        {{8}, 1, -90.0f, 900.0f},
        {{4}, 4, -1.0f, -1.0f},      // WEAK PEAKS (range from the drawing)
        {{3}, 0, -1.0f, -1.0f},      // FULLY AUTOMATIC
    };
    for (const Case& c : cases) {
        // Each case redraws and resets the user range 0..900, so no case inherits the range or
        // mode of the one before.
        draw();
        gs_set_imagescale(1, 0.0f, 900.0f, status);
        // The menu is drawn before the first choice: click its buttons as
        // they come (every cycle draws it at the same place).
        zscale_script(c.items);
        zscale();
        EXPECT_EQ(status, STATUS_GOOD);
        // An empty script shows that every scripted click was consumed, none skipped or left
        // unread.
        EXPECT_TRUE(wtest::script().empty());
        const Scale s = scale();
        EXPECT_EQ(s.mode, c.mode);
        // A minimum of -1 marks the automatic modes, whose range comes from the data and is not
        // checked.
        if (c.minimum != -1.0f) {
            EXPECT_NEAR(s.minimum, c.minimum, 1e-3f);
            EXPECT_NEAR(s.maximum, c.maximum, 1e-2f);
        }
        int mode = -1, retstat = 0;
        // The chosen mode must also be stored under the Z_SCALING_MODE key, not only set on the
        // drawing.
        io_inq_ikeyvalue("Z_SCALING_MODE", mode, retstat, status);
        EXPECT_EQ(mode, c.mode);
    }
}


TEST_F(Scaling, MinimumAboveMaximumShowsThePageAndAsksBothAgain)
{
    draw();
    gs_set_imagescale(1, 0.0f, 900.0f, status);
    const auto b = zscale_buttons();
    // The warning text must match the page zscale shows, since page_buttons lays out this page to
    // find where its OK button falls.
    const std::string page[] = {"WARNING: The minimum of the range has been set greater than or equal to the",
                                "         maximum of the display range. You must reset the values."};
    const PageButtons ok = page_buttons(2, page);
    // Clears the page drawn by page_buttons, so the warning found later in texts() comes from
    // zscale itself.
    clear_logs();
    // 50 then 10 puts the minimum above the maximum; after OK on the warning, 5 and 60 are read as
    // a fresh pair.
    wtest::script() = {press(b, 9), wtest::line("50"), wtest::line("10"), click_in(ok.ok), wtest::line("5"),
                       wtest::line("60"), press(b, 1)};
    zscale();
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(wtest::script().empty());
    const Scale s = scale();
    EXPECT_EQ(s.mode, 1);
    EXPECT_FLOAT_EQ(s.minimum, 5.0f);
    EXPECT_FLOAT_EQ(s.maximum, 60.0f);
    const std::vector<std::string> t = texts();
    EXPECT_NE(std::find(t.begin(), t.end(), page[0]), t.end());
}

TEST_F(Scaling, EscapeAtTheRepeatedQuestionKeepsTheMenuWorking)
{
    draw();
    gs_set_imagescale(1, 0.0f, 900.0f, status);
    const auto b = zscale_buttons();
    const std::string page[] = {"WARNING: The minimum of the range has been set greater than or equal to the",
                                "         maximum of the display range. You must reset the values."};
    const PageButtons ok = page_buttons(2, page);
    clear_logs();
    // CANCEL at the repeated minimum, then + MAXIMUM still works.
    wtest::script() = {press(b, 9), wtest::line("50"), wtest::line("10"), click_in(ok.ok), line_button(1),
                       press(b, 5), press(b, 1)};
    zscale();
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(wtest::script().empty());
    const Scale s = scale();
    EXPECT_EQ(s.mode, 1);
    // + MAXIMUM from the unchanged 0..900 gives 1000, so the escape kept the range and the menu
    // still reads clicks.
    EXPECT_NEAR(s.maximum, 1000.0f, 1e-2f);
}

TEST_F(Scaling, DragOnTheColourBarAndBothClicksAtOnePlaceKeepTheRange)
{
    struct Case {
        bool log;
        float minimum, maximum; // before
        float first, second;    // fractions of the bar's width; second < 0: off the bar
        int mode;
        float new_minimum, new_maximum;
    };
    // The two clicks give the range in either order (0.75 then 0.25, or the reverse, both give
    // 25..75); on the log bar from 0.01 to 5000 the middle is sqrt(0.01 * 5000) = 7.0711; a second
    // click off the bar gives mode 0.
    const Case cases[] = {
        {false, 0.0f, 100.0f, 0.75f, 0.25f, 1, 25.0f, 75.0f},
        {false, 0.0f, 100.0f, 0.25f, 0.75f, 1, 25.0f, 75.0f},
        // 0..5000 shown from 0.01: the middle of the bar is about 7.07.
        {true, 0.0f, 5000.0f, 0.0f, 0.5f, 1, 0.01f, 7.0711f},
        // Both clicks at one place: range and mode stay.
        {false, 10.0f, 90.0f, 0.5f, 0.5f, 1, 10.0f, 90.0f},
        {false, 10.0f, 90.0f, 0.5f, -1.0f, 0, -1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        // Log mode and range are set before draw, so the bar drawn reflects them.
        tg_set_logzscaling(c.log, status);
        gs_set_imagescale(1, c.minimum, c.maximum, status);
        draw();
        const Bar b = bar();
        // Only the second click is scripted; the first is passed to zscale directly as the bar
        // position.
        wtest::script() = {c.second >= 0.0f ? click(b.at(c.second), b.mid()) : at_data(15.0f, 15.0f)};
        zscale(true, b.at(c.first), b.mid());
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_TRUE(wtest::script().empty());
        const Scale s = scale();
        EXPECT_EQ(s.mode, c.mode);
        if (c.new_minimum != -1.0f) {
            // The tolerance grows with the value, e.g. 0.0071 for 7.0711 and 0.001 for 0.01.
            EXPECT_NEAR(s.minimum, c.new_minimum, 1e-3f * std::max(1.0f, c.new_minimum));
            EXPECT_NEAR(s.maximum, c.new_maximum, 1e-3f * std::max(1.0f, c.new_maximum));
        }
        // The image is drawn again and the rubber band is off.
        EXPECT_FALSE(gstest::only(window(), "rmcellarray").empty() && gstest::only(window(), "cellarray").empty() &&
                     gstest::only(window(), "bytecellarray").empty());
        // The last rubber-band log line must start with "rubberband 0", the state left after the
        // drag.
        EXPECT_EQ(gstest::only(window(), "rubberband").back().substr(0, 12), "rubberband 0");
    }
}

TEST_F(Scaling, LogItemTogglesAndNamesItsNextAction)
{
    draw();
    tg_set_logzscaling(false, status);
    const auto b = zscale_buttons();
    // LOG SCALE is item 12; EXIT follows so the menu returns before the checks.
    wtest::script() = {press(b, 12), press(b, 1)};
    zscale();
    bool log_z = false, xlin = false, ylin = true;
    tg_inq_logzscaling(log_z, status);
    gs_inq_dataloglin(xlin, ylin, status);
    EXPECT_TRUE(log_z);
    EXPECT_TRUE(xlin);
    EXPECT_FALSE(ylin);
    const std::vector<std::string> t = texts();
    // After switching to log, the item is relabelled with the action it would do next.
    EXPECT_NE(std::find(t.begin(), t.end(), "LINEAR SCALE"), t.end());
    int retstat = 0;
    bool stored = false;
    // The log choice must also be stored under the Z_SCALING_LOG key.
    io_inq_lkeyvalue("Z_SCALING_LOG", stored, retstat, status);
    EXPECT_TRUE(stored);
}

// ---- The click read-out --------------------------------------------------------------------

class Click : public Scaling {
protected:
    void click_at(float x, float y, std::string_view xlabel = "X", int ys = 1, int ye = N)
    {
        // Both flags start true, so the test can see that qto_click cleared or kept them.
        update_image = update_menu = true;
        qto_click(QtoView{.xmaxdat = N,
                          .ymaxdat = N,
                          .xnumdat = N,
                          .ynumdat = N,
                          .xstrelm = 1,
                          .ystrelm = ys,
                          .xendelm = N,
                          .yendelm = ye,
                          .xaxis = axis.data(),
                          .yaxis = axis.data(),
                          .data = data.data(),
                          .title = "T",
                          .xlabel = xlabel,
                          .ylabel = "Y",
                          .zlabel = "Z"},
                  x, y, update_image, update_menu, status);
    }
    bool update_image = true, update_menu = true;
};

TEST_F(Click, ImageReadOutWithoutRedrawAndTheFarEdgeReadsTheLastPixel)
{
    struct Case {
        float x, y;
        std::vector<std::string> lines;
    };
    // X = 9.5 lies in column 10 (9..10) and Y = 19.5 in row 20, giving 10 + 2000 = 2010; (30, 30)
    // gives 3030 and (0, 0) gives 101.
    const Case cases[] = {
        {9.5f, 19.5f, {" X = 10", " Y = 20", "  I = 2010.000"}},
        // The far edge of the last column and row reads that last pixel.
        {30.0f, 30.0f, {" X = 30", " Y = 30", "  I = 3030.000"}},
        {0.0f, 0.0f, {" X = 1", " Y = 1", "  I = 101.0000"}},
    };
    for (const Case& c : cases) {
        draw();
        click_at(c.x, c.y);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_FALSE(update_image);
        EXPECT_FALSE(update_menu);
        // No image redraw is allowed, so the texts are only the read-out lines.
        EXPECT_EQ(texts(), c.lines);
        // The white box 0.16 wide from the top left of the message region.
        float mx1 = 0, my1 = 0, mx2 = 0, my2 = 0;
        gs_inq_message(mx1, my1, mx2, my2, status);
        const gstest::Lines fills = gstest::only(window(), "fillarea");
        // Exactly one fill area, the white box behind the read-out, with four corners checked
        // below.
        ASSERT_EQ(fills.size(), 1u);
        const auto p = gstest::points(fills[0]);
        ASSERT_EQ(p.size(), 4u);
        EXPECT_FLOAT_EQ(p[0].first, 0.0f);
        EXPECT_FLOAT_EQ(p[1].first, 0.16f);
        EXPECT_NEAR(p[2].second, my2, 1e-6f);
        // The box reaches down 0.07 from the top of the message region.
        EXPECT_NEAR(p[0].second, my2 - 0.07f, 1e-6f);
        // No cell array of either kind means the image was not redrawn.
        EXPECT_TRUE(gstest::only(window(), "cellarray").empty());
        EXPECT_TRUE(gstest::only(window(), "bytecellarray").empty());
    }
}

TEST_F(Click, DLineOnlyFromStoredGeometryAndAnAngleAboveZero)
{
    int retstat = 0;
    // A 2-theta graph needs only the wavelength.
    io_set_rkeyvalue("WAVELENGTH", 1.0e-10f, retstat, status);
    struct Case {
        std::string_view xlabel;
        float x;
        bool d;
    };
    // Only the full label "2-Theta Angle (Degrees)" with an angle above zero gives the d line;
    // "2-Theta" alone and angle 0 give two lines.
    const Case cases[] = {{"2-Theta Angle (Degrees)", 20.0f, true}, {"2-Theta", 20.0f, false},
                          {"2-Theta Angle (Degrees)", 0.0f, false}};
    for (const Case& c : cases) {
        draw(5, 5, c.xlabel);
        click_at(c.x, 505.0f, c.xlabel, 5, 5);
        EXPECT_EQ(status, STATUS_GOOD);
        const std::vector<std::string> t = texts();
        ASSERT_EQ(t.size(), c.d ? 3u : 2u) << c.xlabel << " " << c.x;
        if (c.d) {
            EXPECT_EQ(t[2].substr(0, 6), "  d = ");
            EXPECT_NEAR(std::stod(t[2].substr(6)), 2.87939, 1e-4);
        }
    }
    // An image needs distance and beam centre as well.
    draw();
    click_at(9.5f, 19.5f);
    // An image click without stored geometry gives three lines and no d line.
    EXPECT_EQ(texts().size(), 3u);
    io_set_rkeyvalue("SAMPLE_DISTANCE", 0.1f, retstat, status);
    io_set_rkeyvalue("X_BEAM_CENTRE", 0.0f, retstat, status);
    io_set_rkeyvalue("Y_BEAM_CENTRE", 0.0f, retstat, status);
    draw();
    click_at(3.0f, 4.0f);
    const std::vector<std::string> t = texts();
    ASSERT_EQ(t.size(), 4u);
    // r = 0.5 mm at 100 mm: d = 1 A / (2 sin(atan(0.005) / 2)).
    const double d = 1.0 / (2.0 * std::sin(std::atan(0.005) / 2.0));
    // Relative tolerance of one part in a thousand of the expected d.
    EXPECT_NEAR(std::stod(t[3].substr(6)), d, 1e-3 * d);
}

TEST_F(Click, OnTheColourBarOpensTheScalingAndOffTheDataNothing)
{
    draw();
    const Bar b = bar();
    // Between the image and the bar: nothing.
    std::int32_t s = STATUS_GOOD;
    float dx1 = 0, dy1 = 0, dx2 = 0, dy2 = 0;
    gs_inq_dgpp(dx1, dy1, dx2, dy2, s);
    // The gap test runs only when the layout leaves room between the data area and the bar.
    if (b.x1 > dx2 + 0.001f) {
        // The midpoint of the gap in picture coordinates is turned back into world X for
        // qto_click.
        click_at(tg_pc2wc(true, (dx2 + b.x1) / 2.0f, s), 15.0f);
        EXPECT_TRUE(texts().empty());
        EXPECT_FALSE(update_menu);
    }
    // On the bar: the sub-menu; a click off the bar ends it fully automatic.
    gs_set_imagescale(1, 0.0f, 100.0f, status);
    wtest::script() = {at_data(15.0f, 15.0f)};
    click_at(tg_pc2wc(true, b.at(0.5f), s), tg_pc2wc(false, b.mid(), s));
    EXPECT_EQ(status, STATUS_GOOD);
    // The sub-menu changes the menu, so update_menu is left true, while the image needs no further
    // redraw.
    EXPECT_TRUE(update_menu);
    EXPECT_FALSE(update_image);
    EXPECT_EQ(scale().mode, 0);
}

TEST_F(Scaling, ClicksInTheSubMenuGoToTheReadOut)
{
    draw();
    const auto b = zscale_buttons();
    // A click on the data while the sub-menu waits is answered with a read-out; EXIT then ends the
    // sub-menu.
    wtest::script() = {at_data(9.5f, 19.5f), press(b, 1)};
    zscale();
    EXPECT_EQ(status, STATUS_GOOD);
    const std::vector<std::string> t = texts();
    EXPECT_NE(std::find(t.begin(), t.end(), " X = 10"), t.end());
}

} // namespace
