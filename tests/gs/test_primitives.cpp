// Colour numbers, attribute setters and shapes, as they reach the kernel
// (recorder 0 stands for the window).
#include "gs_fixture.hpp"

#include <cmath>
#include <functional>
#include <set>

namespace {

int index_of(int colour)
{
    // Starts at -99 so that a lookup which leaves the index untouched yields a value that no
    // expectation uses; the status is local and discarded, so a refused colour does not change the
    // fixture's status.
    int index = -99;
    std::int32_t s = STATUS_GOOD;
    gs_inq_colourindex(colour, index, s);
    return index;
}

// Gives the index as text for building expected recorder lines, such as "linecolour " followed by
// the index that GS_RED maps to.
std::string idx(int colour) { return std::to_string(index_of(colour)); }

} // namespace

TEST_F(GsTest, ColourNumbersAreTheNearestTableColours)
{
    open_graphics();
    const struct {
        int colour;
        float rgb[3];
    } primaries[] = {{GS_BLACK, {0, 0, 0}},   {GS_WHITE, {1, 1, 1}},  {GS_RED, {1, 0, 0}},
                     {GS_GREEN, {0, 1, 0}},   {GS_BLUE, {0, 0, 1}},   {GS_YELLOW, {1, 1, 0}},
                     {GS_MAGENTA, {1, 0, 1}}, {GS_CYAN, {0, 1, 1}}};
    const TgDbColours& table = tg_db_colours();
    for (const auto& p : primaries) {
        const int i = index_of(p.colour);
        // Each primary must map into the drawing part of the table, first_drawing..last_drawing,
        // and match its RGB within 0.01 per channel.
        ASSERT_GE(i, table.first_drawing) << p.colour;
        ASSERT_LE(i, table.last_drawing) << p.colour;
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(table.table[i][c], p.rgb[c], 0.01f) << p.colour;
    }
    // Orange, grey, brown and violet are distinct table colours.
    std::set<int> distinct;
    // Numbers 1 to 12 are the named colours BLACK to VIOLET (see ColourNames), so twelve different
    // indexes are required.
    for (int c = 1; c <= 12; ++c) distinct.insert(index_of(c));
    EXPECT_EQ(distinct.size(), 12u);
    // The three fixed numbers, whatever the table.
    tg_db_colours().table[0][0] = 0.5f;
    // Entry 0 of the table is altered and the mapping recalculated; GS_INDEX0, GS_INDEX1 and
    // GS_INVERSE must still give 0, 1 and -1, because they do not depend on the table.
    gs_cal_colours(status);
    EXPECT_EQ(index_of(GS_INDEX0), 0);
    EXPECT_EQ(index_of(GS_INDEX1), 1);
    EXPECT_EQ(index_of(GS_INVERSE), -1);
    // 0, 16 and -1 lie outside the numbers 1..15, and each is refused with 140017.
    for (int bad : {0, 16, -1}) {
        std::int32_t s = STATUS_GOOD;
        int index = 0;
        gs_inq_colourindex(bad, index, s);
        EXPECT_EQ(s, 140017) << bad;
    }
}

TEST_F(GsTest, ColourNames)
{
    const std::pair<int, const char*> names[] = {
        {1, "BLACK"}, {2, "WHITE"},  {3, "RED"},   {4, "GREEN"},  {5, "BLUE"},      {6, "YELLOW"},    {7, "MAGENTA"},
        {8, "CYAN"},  {9, "ORANGE"}, {10, "GREY"}, {11, "BROWN"}, {12, "VIOLET"}, {13, "(0 INDEX)"}, {14, "(1 INDEX)"},
        {15, "INVERSE"}};
    // Each of the fifteen numbers must round-trip: number to name, then that name back to the same
    // number.
    for (const auto& [number, name] : names) {
        bool found = false;
        std::string got;
        int back = 0;
        gs_give_colourname(number, found, got, status);
        EXPECT_TRUE(found);
        EXPECT_EQ(got, name);
        gs_give_colour(name, found, back, status);
        EXPECT_TRUE(found);
        EXPECT_EQ(back, number);
    }
    // Lookup by name ignores case and trailing blanks, so "(0 index)  " still finds 13.
    const std::pair<const char*, int> typed[] = {{"red", 3}, {"(0 index)  ", 13}, {"Violet", 12}};
    for (const auto& [name, number] : typed) {
        bool found = false;
        int back = 0;
        gs_give_colour(name, found, back, status);
        EXPECT_TRUE(found) << name;
        EXPECT_EQ(back, number) << name;
    }
    // A leading blank, a prefix or an empty name is not found, and the output number keeps its
    // prior value of 77.
    for (const char* unknown : {"PINK", " RED", "RE", ""}) {
        bool found = true;
        int back = 77;
        gs_give_colour(unknown, found, back, status);
        EXPECT_FALSE(found) << unknown;
        EXPECT_EQ(back, 77);
    }
    // Number 16 has no name; the output string is left as it was, and the status stays good
    // because not finding a name is not an error.
    bool found = true;
    std::string name = "kept";
    gs_give_colourname(16, found, name, status);
    EXPECT_FALSE(found);
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST_F(GsTest, AttributeSettersTranslateColourNumbers)
{
    open_graphics();
    // Each case pairs a setter call with its expected status code and the exact lines that
    // recorder 0 should receive.
    struct Case {
        const char* what;
        std::function<void(std::int32_t&)> call;
        std::int32_t code;
        gstest::Lines sent;
    };
    const std::vector<Case> cases = {
        {"line", [](auto& s) { gs_linestyle(2, 3.0f, GS_RED, s); }, STATUS_GOOD,
         {"linestyle 2", "linewidth 3", "linecolour " + idx(GS_RED)}},
        {"inverse line", [](auto& s) { gs_linestyle(1, 1.0f, GS_INVERSE, s); }, STATUS_GOOD, {"linecolour -1"}},
        {"line width 0", [](auto& s) { gs_linestyle(2, 0.0f, GS_RED, s); }, 140021, {}},
        {"line colour 0", [](auto& s) { gs_linestyle(2, 1.0f, 0, s); }, 140017, {}},
        {"line colour 16", [](auto& s) { gs_linestyle(2, 1.0f, 16, s); }, 140017, {}},
        {"marker", [](auto& s) { gs_markerstyle(4, 2.0f, GS_GREEN, s); }, STATUS_GOOD,
         {"markertype 4", "markerscale 2", "markercolour " + idx(GS_GREEN)}},
        {"marker size 0", [](auto& s) { gs_markerstyle(4, 0.0f, GS_GREEN, s); }, 140021, {}},
        {"fill", [](auto& s) { gs_fillstyle(4, GS_BLUE, s); }, STATUS_GOOD, {"fillcolour " + idx(GS_BLUE)}},
        {"fill style 5", [](auto& s) { gs_fillstyle(5, GS_BLUE, s); }, 140017, {}},
        {"fill colour -1", [](auto& s) { gs_fillstyle(1, -1, s); }, 140017, {}},
        {"text", [](auto& s) { gs_textstyle(2, GS_BLUE, 0.05f, 1, 0, 3, 2, 3, -1.0f, 0.0f, s); }, STATUS_GOOD,
         {"textfont 2", "textcolour " + idx(GS_BLUE), "textheight 0.05", "textalignment 2 3", "textangle 90.000015"}},
        {"text downwards", [](auto& s) { gs_textstyle(1, GS_BLACK, 0.05f, 1, 0, 3, 1, 1, 0.0f, -1.0f, s); },
         STATUS_GOOD, {"textcolour " + idx(GS_BLACK), "textheight 0.05", "textangle -180"}},
    };
    // Every case builds a fresh kernel, with recorder 0 standing in for the X11 workstation, so
    // attribute values from one case cannot hide a change in the next.
    for (const Case& c : cases) {
        tg_reset_for_tests();
        tg_set_driver(TG_CATEGORY_X11, tg_record_driver(0));
        tg_open(0, status);
        tg_open_wk(1, 0, TG_X11_PORTRAIT, status);
        tg_activate_wk(1, status);
        ASSERT_EQ(status, STATUS_GOOD);
        // Known kernel values: only changes are sent.
        tg_linestyle(1, status);
        tg_linewidth(1.0f, status);
        tg_textfont(1, status);
        tg_textalignment(1, 1, status);
        tg_textangle(0.0f, status);
        tg_textcolour(0, status);
        // Drops the setup output, so the comparison sees only what the setter sends.
        clear_logs();
        std::int32_t s = STATUS_GOOD;
        c.call(s);
        EXPECT_EQ(s, c.code) << c.what;
        EXPECT_EQ(window(), c.sent) << c.what;
        qtest::reset_dialogue();
    }
    // A height that is not positive explains itself.
    qtest::TerminalCapture terminal;
    std::int32_t s = STATUS_GOOD;
    // A character height of 0 is refused with 140021, and the message shows the value in a
    // fixed-width field.
    gs_textstyle(1, 1, 0.0f, 1, 0, 3, 1, 1, 0, 1, s);
    EXPECT_EQ(s, 140021);
    EXPECT_EQ(terminal.lines(), (gstest::Lines{"ERROR: GS_TEXTSTYLE: char_height =      0.000"}));
}

TEST_F(GsTest, MarkIsABlackPlusUnderAWhiteCross)
{
    open_graphics();
    // Other marker attributes first, so that every change is sent.
    tg_markertype(3, status);
    tg_markerwidth(2.0f, status);
    clear_logs();
    gs_mark(0.25f, 0.5f, 2.0f, status);
    ASSERT_EQ(status, STATUS_GOOD);
    // The mark is drawn twice at the same point: type 2 in black, then type 5 in white. The second
    // draw resends only type and colour, because width and scale are unchanged.
    const gstest::Lines want = {"markerwidth 1", "markertype 2", "markerscale 2", "markercolour " + idx(GS_BLACK),
                                "polymarker 1 0.25,0.5", "markertype 5", "markercolour " + idx(GS_WHITE),
                                "polymarker 1 0.25,0.5"};
    EXPECT_EQ(window(), want);
    clear_logs();
    // Size 0 is refused with 140021 before anything is sent.
    gs_mark(0.25f, 0.5f, 0.0f, status);
    EXPECT_EQ(status, 140021);
    EXPECT_TRUE(window().empty());
}

TEST_F(GsTest, FilledAndOutlinedShapes)
{
    open_graphics();
    const struct {
        const char* what;
        std::function<void(std::int32_t&)> call;
        gstest::Lines sent;
    } cases[] = {
        {"rectangle", [](auto& s) { gs_rectangle(1, 2, 3, 4, true, true, s); },
         {"fillarea 4 1,2 3,2 3,4 1,4", "polyline 5 1,2 3,2 3,4 1,4 1,2"}},
        {"rectangle outline", [](auto& s) { gs_rectangle(1, 2, 3, 4, true, false, s); },
         {"polyline 5 1,2 3,2 3,4 1,4 1,2"}},
        {"triangle fill", [](auto& s) { gs_triangle(0, 0, 1, 0, 0, 1, false, true, s); }, {"fillarea 3 0,0 1,0 0,1"}},
        {"kite", [](auto& s) { gs_kite(1, 1, 0, 1, 1, 0, true, false, s); }, {"polyline 5 0,1 1,0 2,1 1,2 0,1"}},
        {"line", [](auto& s) { gs_line(1, 2, 3, 4, s); }, {"polyline 2 1,2 3,4"}},
    };
    // The first flag asks for an outline and the second for a fill. With both, the fillarea comes
    // before the polyline; the outline repeats its first vertex, so a rectangle outline has five
    // points.
    for (const auto& c : cases) {
        clear_logs();
        c.call(status);
        EXPECT_EQ(status, STATUS_GOOD) << c.what;
        EXPECT_EQ(window(), c.sent) << c.what;
    }
}

TEST_F(GsTest, EllipsesAndArcs)
{
    open_graphics();
    // Compares point lists element by element within 1e-5, after checking that their lengths
    // match.
    auto near = [](const std::vector<std::pair<float, float>>& got, const std::vector<std::pair<float, float>>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, want[i].first, 1e-5f) << i;
            EXPECT_NEAR(got[i].second, want[i].second, 1e-5f) << i;
        }
    };
    // Four vertices from (XC - RX, YC), anticlockwise; closed outline.
    gs_ellipse(1, 2, 2, 1, true, true, 4, status);
    // With both flags set, the fill has 4 vertices and the outline 5. For centre (1,2), RX 2 and
    // RY 1, the vertices are (-1,2), (1,1), (3,2) and (1,3).
    ASSERT_EQ(window().size(), 2u);
    near(gstest::points(window()[0]), {{-1, 2}, {1, 1}, {3, 2}, {1, 3}});
    near(gstest::points(window()[1]), {{-1, 2}, {1, 1}, {3, 2}, {1, 3}, {-1, 2}});
    // Rotated a quarter turn: the first vertex is below the centre.
    clear_logs();
    gs_rellipse(0, 0, 2, 1, 1.5707963f, false, true, 4, status);
    // With RX 2, RY 1 and a rotation of pi/2, the vertex that starts at (-2,0) before rotation
    // moves to (0,-2).
    near(gstest::points(window()[0]), {{0, -2}, {1, 0}, {0, 2}, {-1, 0}});
    // An arc with START = END is the whole ellipse, open, N + 1 points.
    clear_logs();
    gs_arcellipse(0, 0, 1, 1, 0, 0, true, false, 4, status);
    // Four segments of the full circle give five points, ending where they began.
    ASSERT_EQ(window().size(), 1u);
    near(gstest::points(window()[0]), {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}});
    // A quarter arc, filled with the chord closing it.
    clear_logs();
    gs_arcellipse(0, 0, 2, 1, 0, 1.5707963f, false, true, 2, status);
    // Two segments from 0 to pi/2 give three points; the middle one, at pi/4, is (2cos, sin) =
    // (1.414, 0.707). Only a fill is drawn, so there is one line.
    near(gstest::points(window()[0]), {{2, 0}, {1.4142135f, 0.7071068f}, {0, 1}});
    ASSERT_EQ(status, STATUS_GOOD);

    const struct {
        const char* what;
        std::function<void(std::int32_t&)> call;
        std::int32_t code;
    } refused[] = {
        {"200 vertices", [](auto& s) { gs_ellipse(0, 0, 1, 1, true, true, 200, s); }, 140009},
        {"1 vertex", [](auto& s) { gs_rellipse(0, 0, 1, 1, 0, true, true, 1, s); }, 140009},
        {"arc of 1 segment", [](auto& s) { gs_arcellipse(0, 0, 1, 1, 0, 1, true, true, 1, s); }, 140009},
        {"RX 0", [](auto& s) { gs_ellipse(0, 0, 0, 1, true, true, 10, s); }, 140021},
        {"RY 0", [](auto& s) { gs_arcellipse(0, 0, 1, 0, 0, 1, true, true, 10, s); }, 140022},
    };
    // Each refused call must return its code (140009 for vertex or segment counts, 140021 for RX,
    // 140022 for RY) and send nothing.
    for (const auto& c : refused) {
        clear_logs();
        std::int32_t s = STATUS_GOOD;
        c.call(s);
        EXPECT_EQ(s, c.code) << c.what;
        EXPECT_TRUE(window().empty()) << c.what;
    }
}

TEST_F(GsTest, ArrowHeadKeepsItsPageSize)
{
    open_graphics();
    // The head's barbs measured in page units, for the same page arrow drawn
    // in an unzoomed and a zoomed data window.
    auto barbs = [&](float scale) {
        // The data window shrinks with the scale while the viewport stays fixed, so the same page
        // arrow is drawn; the fill's points are converted back to page units with tg_wc2pc.
        tg_datawindow(0, 0, scale, scale, status);
        tg_viewport(0.1f, 0.1f, 0.6f, 0.6f, status);
        clear_logs();
        // The first point is the head. Window 0..1 on viewport 0.1..0.6 puts world (0.8,0.5) at
        // page (0.5,0.35).
        gs_arrow(0.8f * scale, 0.5f * scale, 0.2f * scale, 0.5f * scale, 1, 2.0f, 1.0f, status);
        EXPECT_EQ(status, STATUS_GOOD);
        gstest::Lines fills = gstest::only(window(), "fillarea");
        EXPECT_EQ(fills.size(), 1u);
        std::vector<std::pair<float, float>> page;
        for (const auto& [x, y] : gstest::points(fills.at(0)))
            page.emplace_back(tg_wc2pc(true, x, status), tg_wc2pc(false, y, status));
        return page;
    };
    const auto plain = barbs(1.0f);
    // At scale 0.01, one page unit spans a hundredth of the world units it spans at scale 1, yet
    // the barbs must land on the same page points.
    const auto zoomed = barbs(0.01f);
    // Head at the page point (0.5, 0.35), pointing in +X: length 0.02, half width 0.005.
    const std::vector<std::pair<float, float>> want = {{0.48f, 0.355f}, {0.5f, 0.35f}, {0.48f, 0.345f}};
    for (const auto* got : {&plain, &zoomed}) {
        ASSERT_EQ(got->size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR((*got)[i].first, want[i].first, 1e-4f) << i;
            EXPECT_NEAR((*got)[i].second, want[i].second, 1e-4f) << i;
        }
    }
    // The shaft runs from the tail to the head; style 0 draws two lines.
    tg_datawindow(0, 0, 1, 1, status);
    clear_logs();
    // Style 0 sends the shaft as a polyline from tail to head, then a three-point open head.
    gs_arrow(0.8f, 0.5f, 0.2f, 0.5f, 0, 1.0f, 1.0f, status);
    ASSERT_EQ(window().size(), 2u);
    EXPECT_EQ(window()[0], "polyline 2 0.2,0.5 0.8,0.5");
    EXPECT_EQ(gstest::points(window()[1]).size(), 3u);
    // A head style above 1 and an arrow of no length draw nothing.
    clear_logs();
    // An arrow of zero length returns good status without drawing; head style 2 is refused with
    // 140017.
    gs_arrow(0.5f, 0.5f, 0.5f, 0.5f, 1, 1.0f, 1.0f, status);
    EXPECT_EQ(status, STATUS_GOOD);
    gs_arrow(0.8f, 0.5f, 0.2f, 0.5f, 2, 1.0f, 1.0f, status);
    EXPECT_EQ(status, 140017);
    EXPECT_TRUE(window().empty());
}

TEST_F(GsTest, TextInABox)
{
    open_graphics();
    const std::string lines[3] = {"first line  ", "second", "x"};
    gs_text(3, 2, lines, 0.0f, 0.0f, 0.6f, 0.3f, status);
    ASSERT_EQ(status, STATUS_GOOD);
    // s = 0.1; L = 10; the recorder measures the reference width as 0.1
    // (band 3, factor 1.4 for font 1): height = min(1.4 * 0.6 / 12, 0.08) = 0.07.
    gstest::Lines texts = gstest::only(window(), "text");
    ASSERT_EQ(texts.size(), 2u);
    // Trailing blanks are dropped, and the baselines sit 0.1 apart starting at 0.25 in a box 0.3
    // high; only NUM = 2 lines are drawn, so "x" never appears.
    EXPECT_EQ(texts[0], "text 0.07 0.25 'first line'");
    EXPECT_EQ(texts[1], "text 0.07 0.15 'second'");
    EXPECT_EQ(gstest::only(window(), "textheight"), (gstest::Lines{"textheight 0.07"}));
    // The factor by font and band of the reference width, in a tall box.
    const struct {
        int font;
        float width;
        float factor;
    } factors[] = {{1, 0.05f, 1.7f}, {1, 0.07f, 1.6f}, {1, 0.09f, 1.4f}, {1, 0.2f, 1.2f},
                   {2, 0.05f, 1.5f}, {2, 0.07f, 1.4f}, {2, 0.09f, 1.0f}, {2, 0.2f, 1.0f}};
    for (const auto& f : factors) {
        tg_textfont(f.font, status);
        // The third argument sets the reference width directly. The box is 3.0 high, so the width
        // term governs: 0.6 / 12 = 0.05 times the factor, e.g. font 1 at width 0.09 gives 1.4 *
        // 0.05 = 0.07.
        gs_set_doc_control(0, 0, f.width, status);
        clear_logs();
        gs_text(3, 2, lines, 0.0f, 0.0f, 0.6f, 3.0f, status);
        const gstest::Lines heights = gstest::only(window(), "textheight");
        ASSERT_EQ(heights.size(), 1u) << f.font << " " << f.width;
        // substr(11) skips the text "textheight " to reach the number.
        EXPECT_NEAR(std::stof(heights[0].substr(11)), f.factor * 0.05f, 1e-6f) << f.font << " " << f.width;
        // Resets the height, so the next case's height is a change and gets sent.
        tg_textheight(1.0f, status);
    }
    const struct {
        int max, num;
        float x1, y1, x2, y2;
        std::int32_t code;
    } refused[] = {{0, 0, 0, 0, 1, 1, 140001}, {2, 3, 0, 0, 1, 1, 140005}, {2, -1, 0, 0, 1, 1, 140005},
                   {2, 1, 1, 0, 0, 1, 140013}, {2, 1, 0, 1, 1, 0, 140014}};
    // Refusals: MAX 0 gives 140001, NUM above MAX or negative gives 140005, X1 above X2 gives
    // 140013, and Y1 above Y2 gives 140014.
    for (const auto& c : refused) {
        std::int32_t s = STATUS_GOOD;
        gs_text(c.max, c.num, lines, c.x1, c.y1, c.x2, c.y2, s);
        EXPECT_EQ(s, c.code);
    }
}

TEST_F(GsTest, BackgroundFillsThePage)
{
    open_graphics();
    // Window 0..10 on viewport 0..0.5 makes 20 world units per page unit, so the far corner of the
    // page is at xmax * 20, ymax * 20 in world units.
    tg_datawindow(0, 0, 10, 10, status);
    tg_viewport(0, 0, 0.5f, 0.5f, status);
    gs_set_background(true, GS_YELLOW, status);
    clear_logs();
    gs_background(status);
    ASSERT_EQ(status, STATUS_GOOD);
    float xmax = 0, ymax = 0;
    tg_inq_maxpc(1, xmax, ymax, status);
    ASSERT_EQ(window().size(), 3u);
    // The order is fixed: clear, then fill colour, then the page-sized fillarea.
    EXPECT_EQ(window()[0], "clear");
    EXPECT_EQ(window()[1], "fillcolour " + idx(GS_YELLOW));
    const auto p = gstest::points(window()[2]);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_NEAR(p[0].first, 0.0f, 1e-5f);
    EXPECT_NEAR(p[2].first, xmax * 20.0f, 1e-4f);
    EXPECT_NEAR(p[2].second, ymax * 20.0f, 1e-4f);
    // With the background switched off, nothing is sent, not even the clear.
    gs_set_background(false, GS_YELLOW, status);
    clear_logs();
    gs_background(status);
    EXPECT_TRUE(window().empty());
}

TEST_F(GsTest, BannerGlyphs)
{
    open_graphics();
    // Scaling 0.1 by 0.2: "i " (the trailing blank is accepted) advances x by 0.03, and the
    // stroke's points come out as (0.51,0.58) and (0.52,0.6).
    gs_set_char_scaling(0.1f, 0.2f, status);
    float x = 0.5f;
    gs_draw_character("i ", x, 0.5f, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_NEAR(x, 0.53f, 1e-6f);
    const gstest::Lines fills = gstest::only(window(), "fillarea");
    ASSERT_EQ(fills.size(), 2u);
    const auto stroke = gstest::points(fills[0]);
    const std::vector<std::pair<float, float>> want = {{0.5f, 0.5f}, {0.51f, 0.58f}, {0.52f, 0.6f}};
    ASSERT_EQ(stroke.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(stroke[i].first, want[i].first, 1e-6f);
        EXPECT_NEAR(stroke[i].second, want[i].second, 1e-6f);
    }
    // Every glyph of the set: polygons of 3 to 8 vertices inside its cell,
    // and an advance that reaches its widest point.
    std::vector<std::string> names;
    // The glyph set is a to z, "2" and "chi"; each is drawn only with fillarea polygons.
    for (char c = 'a'; c <= 'z'; ++c) names.emplace_back(1, c);
    names.push_back("2");
    names.push_back("chi");
    // Unit scaling makes the coordinates cell units, which must stay within 0 <= u and -0.35 <= v
    // <= 1.
    gs_set_char_scaling(1.0f, 1.0f, status);
    for (const std::string& name : names) {
        clear_logs();
        float gx = 0.0f;
        gs_draw_character(name, gx, 0.0f, status);
        ASSERT_EQ(status, STATUS_GOOD) << name;
        ASSERT_FALSE(window().empty()) << name;
        float widest = 0.0f;
        for (const std::string& l : window()) {
            ASSERT_EQ(l.rfind("fillarea ", 0), 0u) << name;
            const auto p = gstest::points(l);
            EXPECT_GE(p.size(), 3u) << name;
            EXPECT_LE(p.size(), 8u) << name;
            for (const auto& [u, v] : p) {
                widest = std::max(widest, u);
                EXPECT_GE(u, 0.0f) << name;
                EXPECT_GE(v, -0.35f) << name;
                EXPECT_LE(v, 1.0f) << name;
            }
        }
        EXPECT_GE(gx, widest) << name;
    }
    // A glyph outside the set.
    qtest::TerminalCapture terminal;
    clear_logs();
    x = 0.5f;
    // Names outside the set are "A", "ab" and "3"; each prints a warning, leaves x and the status
    // unchanged, and draws nothing.
    for (const char* other : {"A", "ab", "3"}) gs_draw_character(other, x, 0.5f, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_TRUE(window().empty());
    EXPECT_EQ(terminal.lines(), (gstest::Lines(3, "WARNING: Letter not available")));
}
