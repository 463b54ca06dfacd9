// The lines the PostScript driver writes for the transform, clip, clear,
// page end, primitives and attributes.
#include "ps_fixture.hpp"

#include <cmath>

namespace {

using psfix::Lines;

TEST_F(TgPs, TransformMapsThePageOntoTheRegion)
{
    open_ps(TG_PS_COLOUR_PORTRAIT);
    tg_unitytransform(true, status);
    EXPECT_EQ(tg_ps_xdev(1.0f), 8051);
    EXPECT_EQ(tg_ps_ydev(1.0f), 8101);
    EXPECT_EQ(tg_ps_xdev(0.0f), 180);
    // A data window of 0..100 on the viewport 0.1..0.5: world 50 is page 0.3.
    tg_datawindow(0.0f, 0.0f, 100.0f, 100.0f, status);
    tg_viewport(0.1f, 0.2f, 0.5f, 0.6f, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(tg_ps_xdev(50.0f), 180 + 2361);
    EXPECT_EQ(tg_ps_ydev(50.0f), 230 + 3148);

    // Inverted or empty windows are refused and the transform stays.
    const float x_before = tg_ps_region().x_scale;
    tg_ps_transform(1, 0, 1, 1, 0, 0, 1, 1, status);
    EXPECT_EQ(status, ST_TG + 13);
    status = STATUS_GOOD;
    tg_ps_transform(0, 0, 1, 1, 0, 1, 1, 0.5f, status);
    EXPECT_EQ(status, ST_TG + 14);
    EXPECT_EQ(tg_ps_region().x_scale, x_before);
    status = STATUS_GOOD;
}

TEST_F(TgPs, ClearClipAndPageEndLines)
{
    open_ps(TG_PS_COLOUR_LANDSCAPE);
    tg_datawindow(0.0f, 0.0f, 10.0f, 10.0f, status);
    tg_clear(status);
    tg_clip(false, status); // never on: still written
    tg_clipwindow(1.0f, 2.0f, 3.0f, 4.0f, status);
    tg_clip(true, status);
    tg_update(2, status);
    ASSERT_EQ(status, STATUS_GOOD);
    // The default viewport 0..0.7071 by 0..1 over 0..10: x scale 556.56,
    // y scale 787.1; the clip corners truncated once.
    EXPECT_EQ(drawn(), (Lines{"180 230 5690 8100 ca", "initclip", "736 1804 1849 3378 cp", "showpage",
                              "0.1 0.1 scale", "5871 0 translate 90 rotate"}));

    // An empty rectangle is refused, clip on or off, and writes nothing.
    for (bool on : {true, false}) {
        std::int32_t s = STATUS_GOOD;
        tg_ps_clip(on, 3.0f, 0.0f, 3.0f, 1.0f, s);
        EXPECT_EQ(s, ST_TG + 13);
        s = STATUS_GOOD;
        tg_ps_clip(on, 0.0f, 2.0f, 1.0f, 1.0f, s);
        EXPECT_EQ(s, ST_TG + 14);
    }
    EXPECT_EQ(drawn().size(), 6u);
}

TEST_F(TgPs, PolylineForms)
{
    open_ps(TG_PS_GREY_PORTRAIT);
    tg_unitytransform(true, status);
    // Horizontal from 0.2 to 0.1: the smaller x; vertical likewise.
    const float hx[] = {0.2f, 0.1f}, hy[] = {0.5f, 0.5f};
    tg_polyline(2, hx, hy, status);
    const float vx[] = {0.5f, 0.5f}, vy[] = {0.3f, 0.1f};
    tg_polyline(2, vx, vy, status);
    const float px[] = {0.3f, 0.3f}, py[] = {0.3f, 0.3f}; // one point twice
    tg_polyline(2, px, py, status);
    // A closed square of five points: four points backwards, "cl".
    const float sx[] = {0.1f, 0.2f, 0.2f, 0.1f, 0.1f}, sy[] = {0.1f, 0.1f, 0.2f, 0.2f, 0.1f};
    tg_polyline(5, sx, sy, status);
    // A slanted two-point line.
    const float dx[] = {0.1f, 0.2f}, dy[] = {0.1f, 0.2f};
    tg_polyline(2, dx, dy, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(drawn(), (Lines{"787 967 4165 hl", "1574 4115 1017 vl", "0 2541 2591 hl",
                              "967 1804 1754 1804 1754 1017 967 1017 4 cl", "1754 1804 967 1017 2 pl"}));

    std::int32_t s = STATUS_GOOD;
    tg_ps_pl(1, hx, hy, s);
    EXPECT_EQ(s, ST_TG + 17);
}

TEST_F(TgPs, LongPolylinesArePiecesThatShareTheirEnds)
{
    open_ps(TG_PS_COLOUR_PORTRAIT);
    // 201 open points x = i (device 180 + i after the transform below),
    // y = 1000 throughout.
    tg_datawindow(0.0f, 0.0f, 7871.0f, 7871.0f, status);
    tg_viewport(0.0f, 0.0f, 1.0f, 1.0f, status);
    std::vector<float> x(450), y(450, 1000.0f);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(i + 1);
    tg_polyline(201, x.data(), y.data(), status);
    ASSERT_EQ(status, STATUS_GOOD);
    Lines d = drawn();
    // Pieces end with their counts: 200 points (200 down to 1), then 201
    // and 200. The first piece's last line was full, so its count stands
    // alone.
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < d.size(); ++i)
        if (d[i].ends_with(" pl")) ends.push_back(i);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(d[ends[0]], "200 pl");
    EXPECT_TRUE(d[ends[0] - 1].ends_with(" 182 1230 181 1230")) << d[ends[0] - 1];
    EXPECT_EQ(d[ends[1]], "381 1230 380 1230 2 pl");
    EXPECT_TRUE(d[0].starts_with("380 1230 379 1230 ")) << d[0];
    // Lines are packed to 70 characters and more, never beyond 80.
    for (std::size_t i = 0; i + 1 < d.size(); ++i) {
        if (d[i].ends_with(" pl")) continue;
        EXPECT_GE(d[i].size(), 69u) << d[i]; // the blank after the last number is not written
        EXPECT_LE(d[i].size(), 80u) << d[i];
    }

    // A closed outline of more than 200 points is drawn open, through its
    // repeated end point.
    x[300] = x[0];
    y[300] = y[0];
    const std::size_t before = lines().size();
    tg_polyline(301, x.data(), y.data(), status);
    Lines after = lines();
    int closed = 0, open = 0;
    for (std::size_t i = before; i < after.size(); ++i) {
        closed += after[i].ends_with(" cl");
        open += after[i].ends_with(" pl");
    }
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(open, 2);
    EXPECT_TRUE(after.back().ends_with(" 380 1230 102 pl")) << after.back();
    std::size_t k = before;
    while (!after[k].ends_with(" pl")) ++k;
    EXPECT_TRUE(after[k + 1].starts_with("181 1230 480 1230 ")) << after[k + 1];

    // Markers: pieces of 200, 200 and 50 that do not overlap.
    tg_polymarker(450, x.data(), y.data(), status);
    ASSERT_EQ(status, STATUS_GOOD);
    Lines counts;
    for (const std::string& line : lines())
        if (line.ends_with(" pm")) counts.push_back(line.substr(line.rfind(' ', line.size() - 4) + 1));
    EXPECT_EQ(counts, (Lines{"200 pm", "200 pm", "50 pm"}));

    std::int32_t s = STATUS_GOOD;
    tg_ps_pm(0, x.data(), y.data(), s);
    EXPECT_EQ(s, ST_TG + 17);
}

TEST_F(TgPs, FillAreaIsOnePieceInOrder)
{
    open_ps(TG_PS_COLOUR_PORTRAIT);
    tg_datawindow(0.0f, 0.0f, 7871.0f, 7871.0f, status);
    tg_viewport(0.0f, 0.0f, 1.0f, 1.0f, status);
    std::vector<float> x(250), y(250);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double a = 2.0 * 3.14159265 * static_cast<double>(i) / 250.0;
        x[i] = static_cast<float>(3000.0 + 1000.0 * std::cos(a));
        y[i] = static_cast<float>(3000.0 + 1000.0 * std::sin(a));
    }
    tg_fillarea(250, x.data(), y.data(), status);
    ASSERT_EQ(status, STATUS_GOOD);
    const Lines d = drawn();
    EXPECT_TRUE(d.front().starts_with("4180 3230 ")) << d.front();
    EXPECT_TRUE(d.back().ends_with(" 250 fa")) << d.back();

    // Two points are refused by the driver (the kernel passes them).
    tg_fillarea(2, x.data(), y.data(), status);
    EXPECT_EQ(status, ST_TG + 17);
    EXPECT_EQ(drawn(), d);
    status = STATUS_GOOD;
}

TEST_F(TgPs, TextIsEscapedAndContinued)
{
    open_ps(TG_PS_COLOUR_PORTRAIT);
    tg_unitytransform(true, status);
    tg_text(0.1f, 0.1f, "a(b)c\\d", status);
    const std::string hundred(100, 'x');
    tg_text(0.1f, 0.2f, hundred, status);
    tg_text(0.1f, 0.3f, "   ", status); // all blank: nothing
    tg_text(0.1f, 0.4f, "tab\there\x01", status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(drawn(), (Lines{"(a\\(b\\)c\\\\d)", "967 1017 tx", "(" + std::string(76, 'x') + "\\",
                              std::string(24, 'x') + ")", "967 1804 tx", "(tab\\011here\\001)", "967 3378 tx"}));
}

// Text from data files is always escaped, so it can never act as
// PostScript: a title that closes the string and calls operators is shown
// as written.
TEST_F(TgPs, TitleTextCannotActAsPostScript)
{
    open_ps(TG_PS_COLOUR_PORTRAIT);
    tg_unitytransform(true, status);
    tg_textheight(0.02f, status);
    const std::string title = ") showpage erasepage (\\";
    tg_text(0.1f, 0.5f, title, status);
    // An escape at the continuation point stays in one piece.
    tg_text(0.1f, 0.6f, std::string(75, 'y') + "(z", status);
    tg_update(2, status);
    ASSERT_EQ(status, STATUS_GOOD);
    const Lines d = drawn();
    EXPECT_EQ(d[1], "(\\) showpage erasepage \\(\\\\)");
    EXPECT_EQ(d[3], "(" + std::string(75, 'y') + "\\(\\");
    EXPECT_EQ(d[4], "z)");
    const psfix::Rendering r = finish();
    EXPECT_EQ(r.pages.size(), 1u); // one page: the text's showpage did not run
}

TEST_F(TgPs, ColourLines)
{
    struct Case {
        float r, g, b;
        std::string colour, grey;
    };
    const Case cases[] = {{1, 0, 0, "1 0 0 fc", "0.5 fc"},
                          {0, 1, 0, "0 1 0 fc", "0.39 fc"},
                          {100.0f / 255, 0, 1, "0.3922 0 1 fc", "0.3061 fc"},
                          {1, 1, 1, "1 1 1 fc", "1 fc"}};
    open_ps(TG_PS_COLOUR_PORTRAIT);
    for (bool colour : {true, false}) {
        if (!colour) restart(TG_PS_GREY_PORTRAIT);
        for (const Case& c : cases) {
            const std::size_t before = lines().size();
            tg_ps_fillcolour(c.r, c.g, c.b, status);
            ASSERT_EQ(status, STATUS_GOOD);
            EXPECT_EQ(lines().back(), colour ? c.colour : c.grey);
            EXPECT_EQ(lines().size(), before + 1);
        }
    }
    restart(TG_PS_COLOUR_PORTRAIT);
    tg_ps_linecolour(0.5f, 0.25f, 0.0f, status);
    tg_ps_markercolour(0, 0, 0.5f, status);
    tg_ps_textcolour(0.125f, 0.125f, 0.125f, status);
    const Lines l = lines();
    EXPECT_EQ(Lines(l.end() - 3, l.end()), (Lines{"0.5 0.25 0 pc", "0 0 0.5 mc", "0.125 0.125 0.125 tc"}));

    // A component outside 0..1 is refused and writes nothing.
    for (const std::array<float, 3>& bad : {std::array<float, 3>{1.5f, 0, 0}, {0, -0.1f, 0}, {0, 0, NAN}}) {
        std::int32_t s = STATUS_GOOD;
        tg_ps_linecolour(bad[0], bad[1], bad[2], s);
        EXPECT_EQ(s, ST_TG + 21);
    }
    EXPECT_EQ(lines().size(), l.size());
}

TEST_F(TgPs, AttributeLines)
{
    struct Case {
        const char* name;
        void (*set)(std::int32_t&);
        std::string line; // empty: refused with 130021
    };
    const Case cases[] = {
        {"style 3", [](std::int32_t& s) { tg_ps_linestyle(3, s); }, "3 pt"},
        {"style 5", [](std::int32_t& s) { tg_ps_linestyle(5, s); }, ""},
        {"width 1", [](std::int32_t& s) { tg_ps_linewidth(1.0f, s); }, "5 pw"},
        {"width 3", [](std::int32_t& s) { tg_ps_linewidth(3.0f, s); }, "15 pw"},
        {"width 0", [](std::int32_t& s) { tg_ps_linewidth(0.0f, s); }, ""},
        {"type 1", [](std::int32_t& s) { tg_ps_markertype(1, s); }, "1 mt"},
        {"type 0", [](std::int32_t& s) { tg_ps_markertype(0, s); }, ""},
        {"scale 1", [](std::int32_t& s) { tg_ps_markerscale(1.0f, s); }, "52 ms"},
        {"scale 0", [](std::int32_t& s) { tg_ps_markerscale(0.0f, s); }, ""},
        {"marker width 2", [](std::int32_t& s) { tg_ps_markerwidth(2.0f, s); }, "10 mw"},
        {"marker width -1", [](std::int32_t& s) { tg_ps_markerwidth(-1.0f, s); }, ""},
        {"angle 44.5", [](std::int32_t& s) { tg_ps_textangle(44.5f, s); }, "45 td"},
        {"angle -44.5", [](std::int32_t& s) { tg_ps_textangle(-44.5f, s); }, "-45 td"},
        {"alignment", [](std::int32_t& s) { tg_ps_textalignment(3, 6, s); }, "3 6 ta"},
        {"height 0.1", [](std::int32_t& s) { tg_ps_textheight(0.1f, s); }, "787 1 tf"},
        {"font 2", [](std::int32_t& s) { tg_ps_textfont(2, s); }, "787 2 tf"},
        {"height 1", [](std::int32_t& s) { tg_ps_textheight(1.0f, s); }, "7871 2 tf"},
        {"height 1.5", [](std::int32_t& s) { tg_ps_textheight(1.5f, s); }, ""},
        {"height 0", [](std::int32_t& s) { tg_ps_textheight(0.0f, s); }, ""},
    };
    open_ps(TG_PS_COLOUR_PORTRAIT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t s = STATUS_GOOD;
        const Lines before = lines();
        c.set(s);
        const Lines after = lines();
        if (c.line.empty()) {
            EXPECT_EQ(s, ST_TG + 21);
            EXPECT_EQ(after, before);
        } else {
            EXPECT_EQ(s, STATUS_GOOD);
            ASSERT_EQ(after.size(), before.size() + 1);
            EXPECT_EQ(after.back(), c.line);
        }
    }

    // A height that rounds to no device unit warns and writes nothing.
    qtest::TerminalCapture term;
    const std::size_t n = lines().size();
    tg_ps_textheight(0.00005f, status);
    EXPECT_EQ(status, ST_TG + 9999);
    EXPECT_EQ(term.lines(), (Lines{"WARNING: Attempt to set zero or negative height text characters"}));
    EXPECT_EQ(lines().size(), n);
    status = STATUS_GOOD;
}

TEST_F(TgPs, KernelAttributesReachTheFileAsColoursOfTheTable)
{
    open_ps(TG_PS_COLOUR_PORTRAIT);
    tg_linecolour(46, status); // yellow
    tg_textcolour(48, status); // cyan
    tg_markercolour(47, status);
    tg_textheight(0.03f, status);
    tg_textangle(90.0f, status);
    qtest::TerminalCapture term;
    tg_linecolour(-1, status); // inverse video: the file keeps yellow
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(drawn(), (Lines{"1 1 0 pc", "0 1 1 tc", "1 0 1 mc", "236 1 tf", "90 td"}));
}

// Opening before any text height was set wrote nothing after the refused
// height line, and the refusal made the first print fail.
TEST_F(TgPs, OpeningBeforeAnyTextHeightWritesTheDefaultSize)
{
    ASSERT_EQ(tg_db_textatts().height, 0.0f);
    open_ps(TG_PS_GREY_PORTRAIT);
    EXPECT_EQ(status, STATUS_GOOD);
    const Lines l = lines();
    EXPECT_EQ(Lines(l.end() - 6, l.end()), (Lines{"0 1 tf", "131 1 tf", "0 tc", "0 0 ta", "0 td", " "}));
    EXPECT_EQ(tg_db_textatts().ps_font_size, 131);

    // The size lasts into the next file's font line.
    tg_deactivate_wk(2, status);
    tg_textheight(0.05f, status);
    tg_textfont(2, status);
    restart(TG_PS_GREY_PORTRAIT);
    const Lines m = lines();
    EXPECT_EQ(Lines(m.end() - 6, m.end()), (Lines{"131 2 tf", "394 2 tf", "0 tc", "0 0 ta", "0 td", " "}));
}

TEST_F(TgPs, AWriteErrorStopsTheOpenAndEntersNoWorkstation)
{
    qtest::TerminalCapture term;
    tg_open_wk(2, 18, TG_PS_COLOUR_PORTRAIT, status); // nothing on unit 18
    EXPECT_EQ(status, ST_IO + 1010);
    EXPECT_EQ(tg_find_wk(2), -1);
    status = STATUS_GOOD;
    open_ps(TG_PS_COLOUR_PORTRAIT); // the PostScript count was not raised
}

} // namespace
