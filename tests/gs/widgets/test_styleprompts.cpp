// Keyboard questions for the plot style, answered from a replayed macro:
// the records named change, an escape stores nothing from its group on,
// and the defaults offered (tick count, displayed region, colour levels)
// are the ones the questions can accept.
#include "widget_fixture.hpp"

#include <array>

namespace {

using Answers = std::vector<std::string>;

class StylePrompts : public WidgetTest {};

bool drawn(const std::string& text)
{
    for (const std::string& l : tg_record_log(0))
        if (l.rfind("text ", 0) == 0 && l.find("'" + text + "'") != std::string::npos) return true;
    return false;
}

struct Axes {
    int type = 0, colour = 0, nsmall = 0;
    float width = 0, large = 0, small = 0;
};
Axes horizontal()
{
    Axes a;
    std::int32_t s = STATUS_GOOD;
    gs_inq_haxesstyle(a.type, a.width, a.colour, a.large, a.small, a.nsmall, s);
    return a;
}
Axes vertical()
{
    Axes a;
    std::int32_t s = STATUS_GOOD;
    gs_inq_vaxesstyle(a.type, a.width, a.colour, a.large, a.small, a.nsmall, s);
    return a;
}

TEST_F(StylePrompts, ReplayedAxesStyleChangesTheHorizontalAxesAndEscapeKeepsTheVertical)
{
    const Axes v0 = vertical();
    replay({"2", "RED", "3", "0.02", "0.01", "4", "3", "\\\\"});
    gs_inp_axesstyles(status);
    EXPECT_EQ(status, STATUS_ESCAPE);
    status = STATUS_GOOD;
    const Axes h = horizontal();
    EXPECT_EQ(h.type, 2);
    EXPECT_EQ(h.colour, GS_RED);
    EXPECT_FLOAT_EQ(h.width, 3.0f);
    EXPECT_FLOAT_EQ(h.large, 0.02f);
    EXPECT_FLOAT_EQ(h.small, 0.01f);
    EXPECT_EQ(h.nsmall, 4);
    const Axes v = vertical();
    EXPECT_EQ(v.type, v0.type); // the answer 3 was given, but the group was cancelled
    EXPECT_EQ(v.colour, v0.colour);
    EXPECT_EQ(v.nsmall, v0.nsmall);
}

TEST_F(StylePrompts, CurveStylesStoreEachGroupForTheRangeUntilTheEscape)
{
    int type0 = 0, colour0 = 0;
    float size0 = 0;
    gs_inq_curvemarkers(3, type0, colour0, size0, status);
    // Curves 2 to 3: a dashed green line of width 2, then markers escaped.
    replay({"2", "3", "YES", "2", "GREEN", "2", "NO", "1", "YES", "\\\\"});
    gs_inp_curvestyles(false, status);
    EXPECT_EQ(status, STATUS_ESCAPE);
    status = STATUS_GOOD;
    for (int n : {2, 3}) {
        int type = 0, colour = 0, interpolation = -1;
        float width = 0;
        bool close = true;
        gs_inq_curveline(n, type, colour, width, close, interpolation, status);
        EXPECT_EQ((std::array<int, 3>{type, colour, interpolation}), (std::array<int, 3>{2, GS_GREEN, 1})) << n;
        EXPECT_FALSE(close);
    }
    int type = 0, colour = 0;
    float size = 0;
    gs_inq_curvemarkers(3, type, colour, size, status);
    EXPECT_EQ(type, type0);
    int t4 = 0, c4 = 0, i4 = 0;
    float w4 = 0;
    bool cl4 = false;
    gs_inq_curveline(4, t4, c4, w4, cl4, i4, status);
    EXPECT_NE(c4, GS_GREEN);
}

TEST_F(StylePrompts, CurveStylesFormWarnsWhenTheLastCurveIsBeforeTheFirst)
{
    open_log();
    // The control form by its buttons: O.K. with LAST CURVE before FIRST
    // CURVE warns and shows the form again with the answers kept.
    replay({"FIRST CURVE", "5", "LAST CURVE", "2", "DRAW LINE", "NO", "DRAW ERRORS", "NO", "O.K.", "LAST CURVE", "6",
            "O.K."});
    {
        qtest::TerminalCapture terminal;
        gs_inp_curvestyles(true, status);
    }
    ASSERT_EQ(status, STATUS_GOOD);
    for (int n : {5, 6}) {
        bool line = true, markers = true, errors = true;
        gs_inq_curvestyle(n, line, markers, errors, status);
        EXPECT_FALSE(line || markers || errors) << n;
    }
    bool line = false, markers = false, errors = false;
    gs_inq_curvestyle(4, line, markers, errors, status);
    EXPECT_TRUE(line);
    io_close_logfile(status);
    bool warned = false;
    for (const std::string& l : log()) warned = warned || l.find("\"LAST CURVE\" CANNOT BE SMALLER") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST_F(StylePrompts, CurveStylesFormsStoreOnlyWhatOkTook)
{
    struct Line {
        int type = 0, colour = 0, interpolation = 0;
        float width = 0;
        bool close = false;
        bool operator==(const Line&) const = default;
    };
    auto line_of = [](int n) {
        Line l;
        std::int32_t s = STATUS_GOOD;
        gs_inq_curveline(n, l.type, l.colour, l.width, l.close, l.interpolation, s);
        return l;
    };
    auto markers_of = [](int n) {
        std::array<float, 3> m{};
        int type = 0, colour = 0;
        std::int32_t s = STATUS_GOOD;
        gs_inq_curvemarkers(n, type, colour, m[2], s);
        m[0] = static_cast<float>(type);
        m[1] = static_cast<float>(colour);
        return m;
    };
    struct Case {
        const char* name;
        std::vector<std::string> macro;
        std::int32_t status;
        bool line_set, markers_set; // curves 2 and 3 took the line / marker form
        const char* title;          // drawn by the last form shown
    };
    const Case cases[] = {
        // The range, then the line form and the marker form taken.
        {"both taken",
         {"FIRST CURVE", "2", "LAST CURVE", "3", "DRAW MARKERS", "YES", "DRAW ERRORS", "NO", "O.K.", "LINE TYPE", "2",
          "COLOUR", "GREEN", "WIDTH", "2.5", "O.K.", "MARKER", "4", "SIZE", "3", "O.K."},
         STATUS_GOOD, true, true, "MARKERS OUTPUT STYLE"},
        // CANCEL in the marker form: the line form was stored, nothing after.
        {"markers cancelled",
         {"FIRST CURVE", "2", "LAST CURVE", "3", "DRAW MARKERS", "YES", "DRAW ERRORS", "NO", "O.K.", "LINE TYPE", "2",
          "COLOUR", "GREEN", "WIDTH", "2.5", "O.K.", "MARKER", "4", "CANCEL"},
         STATUS_ESCAPE, true, false, "MARKERS OUTPUT STYLE"},
        // CANCEL in the line form stores nothing.
        {"line cancelled",
         {"FIRST CURVE", "2", "LAST CURVE", "3", "O.K.", "LINE TYPE", "2", "CANCEL"},
         STATUS_ESCAPE, false, false, "LINE OUTPUT STYLE"},
        // CANCEL in the control form stores nothing.
        {"control cancelled", {"FIRST CURVE", "2", "LAST CURVE", "3", "DRAW MARKERS", "YES", "CANCEL"}, STATUS_ESCAPE,
         false, false, "CURVES OUTPUT STYLES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gs_def_curvestyles(status);
        gs_styleprompts_reset_for_tests();
        const Line line0[2] = {line_of(2), line_of(3)};
        const std::array<float, 3> markers0[2] = {markers_of(2), markers_of(3)};
        bool l0 = false, m0 = false, e0 = false;
        gs_inq_curvestyle(3, l0, m0, e0, status);
        replay(c.macro);
        clear_logs();
        std::int32_t s = STATUS_GOOD;
        {
            qtest::TerminalCapture terminal;
            gs_inp_curvestyles(true, s);
        }
        EXPECT_EQ(s, c.status);
        EXPECT_TRUE(drawn(c.title));
        for (int n : {2, 3}) {
            const Line l = line_of(n);
            if (c.line_set) {
                EXPECT_EQ((std::array<int, 2>{l.type, l.colour}), (std::array<int, 2>{2, GS_GREEN})) << n;
                EXPECT_FLOAT_EQ(l.width, 2.5f);
            } else {
                EXPECT_TRUE(l == line0[n - 2]) << n;
            }
            if (c.markers_set)
                EXPECT_EQ(markers_of(n), (std::array<float, 3>{4.0f, markers0[0][1], 3.0f})) << n;
            else
                EXPECT_EQ(markers_of(n), markers0[n - 2]) << n;
        }
        bool l = false, m = false, e = false;
        gs_inq_curvestyle(3, l, m, e, status);
        EXPECT_EQ(m, c.status == STATUS_GOOD ? true : m0);
        io_close_inmacro(status);
        status = STATUS_GOOD;
    }
}

TEST_F(StylePrompts, AnnotationLabelNumbersFollowOnAndWrap)
{
    // Forty calls without changing the number: labels 1..40 get fonts 1..40.
    Answers answers;
    for (int k = 1; k <= 41; ++k) {
        answers.push_back("");
        answers.push_back(std::to_string(k == 41 ? 99 : k));
        for (int q = 0; q < 5; ++q) answers.push_back("");
    }
    replay(answers);
    for (int k = 1; k <= 41; ++k) gs_inp_alabelstyles(status);
    ASSERT_EQ(status, STATUS_GOOD);
    for (int n : {2, 17, 40}) {
        int font = 0, colour = 0;
        float h = 0, w = 0, s = 0, angle = 0;
        gs_inq_alabelstyle(n, font, colour, h, w, s, angle, status);
        EXPECT_EQ(font, n);
    }
    int font = 0, colour = 0;
    float h = 0, w = 0, s = 0, angle = 0;
    gs_inq_alabelstyle(1, font, colour, h, w, s, angle, status);
    EXPECT_EQ(font, 99); // after 40 the number wraps to 1
}

TEST_F(StylePrompts, TickCountDefaultFollowsTheRegionAndIsHeldToItsRange)
{
    struct Case {
        float xmax;
        const char* first;
        const char* interval;
        int want;
    } cases[] = {
        {10.0f, "1", "2", 5},      // 1 + (10 - 1) / 2 cut to 4
        {1000.0f, "0", "1", 100},  // 1001 ticks would be refused by the question: held to 100
    };
    for (const Case& c : cases) {
        gs_set_dddr(0.0f, 0.0f, c.xmax, 1.0f, status);
        replay({"NO", c.first, c.interval, "", "YES"});
        gs_inp_lticks(status);
        ASSERT_EQ(status, STATUS_GOOD) << c.xmax;
        bool automatic = true;
        float first = 0, interval = 0;
        int number = 0;
        gs_inq_xlticks(automatic, first, interval, number, status);
        EXPECT_FALSE(automatic);
        EXPECT_EQ(number, c.want) << c.xmax;
        io_close_inmacro(status);
    }
}

TEST_F(StylePrompts, DisplayedRegionByValues)
{
    std::vector<float> up(100), down(100);
    for (int i = 0; i < 100; ++i) {
        up[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
        down[static_cast<std::size_t>(i)] = 99.5f - static_cast<float>(i);
    }
    const float one_row[1] = {0.5f};
    struct Case {
        const std::vector<float>* axis;
        int want_xs, want_xe;
    } cases[] = {
        {&up, 10, 11},   // 9.9 is nearest the centre 9.5, 10.2 the centre 10.5
        {&down, 90, 91}, // a decreasing axis: the region still runs low to high
    };
    for (const Case& c : cases) {
        // -1 is outside the image (0 to 100) and asked again.
        replay({"-1", "9.9", "", "10.2", ""});
        int xs = 1, ys = 1, xe = 100, ye = 1;
        gs_inp_2dregion(100, 100, c.axis->data(), 1, 1, one_row, xs, ys, xe, ye, status);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_EQ((std::array<int, 4>{xs, ys, xe, ye}), (std::array<int, 4>{c.want_xs, 1, c.want_xe, 1}));
        io_close_inmacro(status);
    }
}

TEST_F(StylePrompts, SimpleFamilies)
{
    // Graph page position: an X maximum below the new X minimum is asked again.
    replay({"0.2", "0.1", "0.1", "0.5", "0.9"});
    gs_inp_gpp(status);
    float p[4];
    gs_inq_gpp(p[0], p[1], p[2], p[3], status);
    EXPECT_EQ((std::array<float, 4>{p[0], p[1], p[2], p[3]}), (std::array<float, 4>{0.2f, 0.1f, 0.5f, 0.9f}));
    io_close_inmacro(status);

    // Background NO asks no colour: the next answer is left for the grid.
    bool fill = true;
    int colour0 = 0, colour = 0;
    gs_inq_background(fill, colour0, status);
    replay({"NO", "YES", "NO", "YES", "NO"});
    gs_inp_background(status);
    gs_inp_grid(status);
    ASSERT_EQ(status, STATUS_GOOD);
    gs_inq_background(fill, colour, status);
    EXPECT_FALSE(fill);
    EXPECT_EQ(colour, colour0);
    bool g[4];
    gs_inq_grid(g[0], g[1], g[2], g[3], status);
    EXPECT_EQ((std::array<bool, 4>{g[0], g[1], g[2], g[3]}), (std::array<bool, 4>{true, false, true, false}));
    io_close_inmacro(status);

    // Colour levels: a stored count above the image range is offered as the range.
    tg_set_imagerange(20, 119, status);
    gs_set_lutchoice(3, 200, status);
    replay({"", ""});
    gs_inp_lut(status);
    int choice = 0, levels = 0;
    gs_inq_lutchoice(choice, levels, status);
    EXPECT_EQ(choice, 3);
    EXPECT_EQ(levels, 100);
    io_close_inmacro(status);

    // The general colour: every line and text element, and kept for the next call.
    replay({"MAGENTA", ""});
    gs_inp_acolours(status);
    gs_inp_acolours(status);
    ASSERT_EQ(status, STATUS_GOOD);
    bool output = false;
    int font = 0, title_colour = 0;
    float h = 0, w = 0, s = 0;
    gs_inq_titlestyle(output, font, title_colour, h, w, s, status);
    EXPECT_EQ(title_colour, GS_MAGENTA);
}

} // namespace
