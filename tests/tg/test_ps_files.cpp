// Whole PostScript files: golden text of a small colour portrait and grey
// landscape file, the prolog of each workstation type, pages, and the
// colours Ghostscript paints.
#include "ps_fixture.hpp"

#include <cstdlib>

namespace {

using psfix::Lines;

std::string golden_path(const std::string& name) { return std::string(QALTO_SOURCE_DIR) + "/tests/tg/golden/" + name; }

// Compares the written file with its golden copy; QALTO_UPDATE_GOLDEN=1
// writes the golden copy instead.
void expect_golden(const std::string& written, const std::string& name)
{
    const Lines got = psfix::read_lines(written);
    if (std::getenv("QALTO_UPDATE_GOLDEN") != nullptr) {
        std::ofstream out(golden_path(name));
        for (const std::string& line : got) out << line << '\n';
        return;
    }
    const Lines want = psfix::read_lines(golden_path(name));
    ASSERT_FALSE(want.empty()) << golden_path(name);
    for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        const std::string g = i < got.size() ? got[i] : "<none>";
        const std::string w = i < want.size() ? want[i] : "<none>";
        ASSERT_EQ(g, w) << "line " << i + 1 << " of " << name;
    }
}

// The default table: 41 black, 42 white, 43 red, 44 green, 45 blue, 46
// yellow, 47 magenta, 48 cyan; images from 49.
constexpr int RED = 43, GREEN = 44, BLUE = 45;

// A few primitives of each kind, in world coordinates of the unit square.
void draw_sample(std::int32_t& status)
{
    tg_unitytransform(true, status);
    tg_fillcolour(RED, status);
    const float sx[] = {0.1f, 0.3f, 0.3f, 0.1f}, sy[] = {0.1f, 0.1f, 0.3f, 0.3f};
    tg_fillarea(4, sx, sy, status);
    tg_linecolour(BLUE, status);
    tg_linestyle(2, status);
    const float tx[] = {0.4f, 0.6f, 0.5f, 0.4f}, ty[] = {0.5f, 0.5f, 0.6f, 0.5f};
    tg_polyline(4, tx, ty, status);
    tg_markertype(4, status);
    tg_markercolour(GREEN, status);
    const float mx[] = {0.2f, 0.25f}, my[] = {0.5f, 0.55f};
    tg_polymarker(2, mx, my, status);
    tg_textheight(0.02f, status);
    tg_textalignment(2, 0, status);
    tg_text(0.35f, 0.8f, "Title a(b)c\\d", status);
}

TEST_F(TgPs, ColourPortraitFileMatchesItsGoldenText)
{
    open_ps(TG_PS_COLOUR_PORTRAIT);
    draw_sample(status);
    // A 3 by 2 image of colour indices: green, blue, red / red, green, blue.
    const int indices[] = {GREEN, BLUE, RED, RED, GREEN, BLUE};
    tg_cellarray(0.4f, 0.1f, 0.6f, 0.3f, 3, 2, 1, 1, 3, 2, indices, status);
    tg_update(2, status);
    ASSERT_EQ(status, STATUS_GOOD);
    const psfix::Rendering r = finish();
    expect_golden(path, "colour_portrait.ps");

    ASSERT_EQ(r.pages.size(), 1u);
    const psfix::Page& page = r.pages[0];
    // The red square (device 967..2541 from the region's corner).
    const auto red = psfix::pixel_of(180 + 1574, 230 + 1574, page);
    EXPECT_EQ(page.at(red[0], red[1]), (std::array<int, 3>{255, 0, 0}));
    // The image: bottom row green, blue, red, each a third of 0.4..0.6.
    const int y = 230 + 7871 * 15 / 100;
    const std::array<int, 3> want[] = {{0, 255, 0}, {0, 0, 255}, {255, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        const auto p = psfix::pixel_of(180 + 7871 * (40 + 7 * i) / 100 + 260, y, page);
        EXPECT_EQ(page.at(p[0], p[1]), want[i]) << "sample " << i;
    }
    // Top row red at the left.
    const auto top = psfix::pixel_of(180 + 7871 * 42 / 100, 230 + 7871 * 25 / 100, page);
    EXPECT_EQ(page.at(top[0], top[1]), (std::array<int, 3>{255, 0, 0}));
}

TEST_F(TgPs, GreyLandscapeFileMatchesItsGoldenTextAndHoldsNoColour)
{
    open_ps(TG_PS_GREY_LANDSCAPE);
    draw_sample(status);
    // A 2 by 2 real image, one element masked (drawn in white).
    const float data[] = {0.0f, 100.0f, 50.0f, 25.0f};
    const MaskByte mask[] = {0, 0, 0, 1};
    tg_rmaskcellarray(true, 0.4f, 0.1f, 0.6f, 0.3f, 2, 2, 1, 1, 2, 2, data, mask, 0.0f, 100.0f, 42, status);
    tg_update(2, status);
    ASSERT_EQ(status, STATUS_GOOD);
    const psfix::Rendering r = finish();
    expect_golden(path, "grey_landscape.ps");

    for (const std::string& line : psfix::read_lines(path))
        EXPECT_EQ(line.find("setrgbcolor"), std::string::npos) << line;

    ASSERT_EQ(r.pages.size(), 1u);
    const psfix::Page& page = r.pages[0];
    // The square at page point (0.2, 0.2) lies on the sheet at
    // (5871 - v, u) of the turned picture.
    const int u = 180 + 1574, v = 230 + 1574;
    const auto p = psfix::pixel_of(5871 - v, u, page);
    const int grey = static_cast<int>(0.5f * 255.0f + 0.5f); // red is grey 0.5
    for (int c : page.at(p[0], p[1])) EXPECT_NEAR(c, grey, 1);
    // Nothing painted at the same place of an unturned page.
    const auto q = psfix::pixel_of(u, v, page);
    EXPECT_EQ(page.at(q[0], q[1]), (std::array<int, 3>{255, 255, 255}));
}

// The opening lines of each of the four file types.
TEST_F(TgPs, PrologOfEachWorkstationType)
{
    struct Case {
        int type;
        bool colour;
        bool landscape;
    };
    const Case cases[] = {{TG_PS_COLOUR_PORTRAIT, true, false},
                          {TG_PS_COLOUR_LANDSCAPE, true, true},
                          {TG_PS_GREY_PORTRAIT, false, false},
                          {TG_PS_GREY_LANDSCAPE, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        qtest::TempDir d;
        const std::string file = d.file("p.ps");
        ASSERT_TRUE(io_stream_open(17, file, "w"));
        tg_open_wk(3, 17, c.type, status);
        tg_activate_wk(3, status);
        tg_update(3, status);
        tg_update(3, status);
        tg_close_wk(3, status);
        io_stream_close(17);
        ASSERT_EQ(status, STATUS_GOOD);

        const Lines l = psfix::read_lines(file);
        ASSERT_GT(l.size(), 12u);
        EXPECT_EQ(Lines(l.begin(), l.begin() + 4),
                  (Lines{"%!PS-Adobe-2.0", "%%BoundingBox: 18 23 569 810",
                         "%%Creator: Produced by the \"Tavro Graphics\" system",
                         "%%Title: \"Tavro Graphics\" V1.5 PostScript Output"}));
        EXPECT_EQ(l[4][0], '%');
        EXPECT_EQ(l[5][0], '%');
        EXPECT_EQ(l[6], " ");
        EXPECT_EQ(l[7], "% Definition of variables");
        EXPECT_EQ(l[8], c.colour ? "/pl_r 0 def /pl_g 0 def /pl_b 0 def /pl_w    5 def /pl_t 0 def"
                                 : "/pl_g 0 def /pl_w    5 def /pl_t 0 def");
        EXPECT_EQ(l[10], "1 setlinejoin /dash  78 def /dot   10 def /gap   31 def");

        int rgb = 0, landscape = 0, showpage = 0;
        for (std::size_t i = 0; i < l.size(); ++i) {
            rgb += l[i].find("setrgbcolor") != std::string::npos;
            if (l[i] == "5871 0 translate 90 rotate") {
                ++landscape;
                EXPECT_TRUE(l[i - 1] == " 131 1 tf" || (l[i - 1] == "0.1 0.1 scale" && l[i - 2] == "showpage"));
            }
            showpage += l[i] == "showpage";
        }
        EXPECT_EQ(rgb > 0, c.colour);
        EXPECT_EQ(landscape, c.landscape ? 3 : 0);
        EXPECT_EQ(showpage, 2);
        const psfix::Rendering r = psfix::render(file, d.path());
        EXPECT_EQ(r.exit_code, 0) << r.output;
        EXPECT_EQ(r.pages.size(), 2u);
    }
}

TEST_F(TgPs, SeveralPagesInOneFileEachStartClean)
{
    open_ps(TG_PS_COLOUR_PORTRAIT);
    tg_unitytransform(true, status);
    tg_fillcolour(BLUE, status);
    const float x[] = {0.1f, 0.2f, 0.2f}, y[] = {0.1f, 0.1f, 0.2f};
    tg_fillarea(3, x, y, status);
    tg_update(2, status);
    tg_clear(status);
    tg_update(2, status);
    ASSERT_EQ(status, STATUS_GOOD);
    const psfix::Rendering r = finish();
    ASSERT_EQ(r.pages.size(), 2u);
    // The triangle's inside, near its right angle, on the first page only.
    const auto p = psfix::pixel_of(180 + 7871 * 19 / 100, 230 + 7871 * 11 / 100, r.pages[0]);
    EXPECT_EQ(r.pages[0].at(p[0], p[1]), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(r.pages[1].at(p[0], p[1]), (std::array<int, 3>{255, 255, 255}));
}

TEST_F(TgPs, ClipKeepsDrawingInsideTheRectangle)
{
    open_ps(TG_PS_COLOUR_PORTRAIT);
    tg_unitytransform(true, status);
    tg_clipwindow(0.1f, 0.1f, 0.2f, 0.2f, status);
    tg_clip(true, status);
    tg_fillcolour(RED, status);
    const float x[] = {0.0f, 0.5f, 0.5f, 0.0f}, y[] = {0.0f, 0.0f, 0.5f, 0.5f};
    tg_fillarea(4, x, y, status);
    tg_clip(false, status);
    tg_update(2, status);
    ASSERT_EQ(status, STATUS_GOOD);
    const psfix::Rendering r = finish();
    ASSERT_EQ(r.pages.size(), 1u);
    const psfix::Page& page = r.pages[0];
    const auto in = psfix::pixel_of(180 + 7871 * 15 / 100, 230 + 7871 * 15 / 100, page);
    const auto out = psfix::pixel_of(180 + 7871 * 30 / 100, 230 + 7871 * 30 / 100, page);
    EXPECT_EQ(page.at(in[0], in[1]), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(page.at(out[0], out[1]), (std::array<int, 3>{255, 255, 255}));
}

} // namespace
