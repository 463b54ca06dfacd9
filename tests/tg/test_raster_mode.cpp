// Raster mode on the recording driver: the raster's size, the diversion of
// lines, polygons and 3-D images, and the flush as one image over a
// background fill; the background and box of a byte image.
#include "tg_fixture.hpp"

#include <algorithm>

namespace {

// A byte image from rows of digits, the first string being row 1.
std::vector<std::uint8_t> bytes_of(const std::vector<std::string>& rows)
{
    std::vector<std::uint8_t> b;
    for (const std::string& r : rows)
        for (char c : r) b.push_back(static_cast<std::uint8_t>(c - '0'));
    return b;
}

struct Region {
    int background, xmin, ymin, xmax, ymax;
    bool operator==(const Region&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Region& r)
{
    return out << "B " << r.background << " box " << r.xmin << "," << r.ymin << " - " << r.xmax << "," << r.ymax;
}

Region region_of(const std::vector<std::uint8_t>& image, int xmax, int ymax, int xs, int ys, int xe, int ye,
                 std::int32_t& status)
{
    Region r{-9, -9, -9, -9, -9};
    tg_bmaxsetregion(xmax, ymax, xs, ys, xe, ye, image.data(), r.background, r.xmin, r.ymin, r.xmax, r.ymax,
                     status);
    return r;
}

TEST_F(TgKernel, BackgroundComesFromTheFirstAgreeingCornersAndTheBoxHoldsTheRest)
{
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int xs, ys, xe, ye;
        Region expected;
    };
    const Case cases[] = {
        {"drawing inside", {"777777", "777777", "771177", "777777", "777777"}, 1, 1, 6, 5, {7, 2, 2, 5, 4}},
        {"no corners agree", {"100006", "000000", "000000", "000000", "800009"}, 1, 1, 6, 5, {-1, 1, 1, 6, 5}},
        {"all background: inverted", {"000000", "000000", "000000", "000000", "000000"}, 1, 1, 6, 5,
         {0, 6, 5, 1, 1}},
        {"touching the first row", {"001000", "000000", "000000", "000000", "000000"}, 1, 1, 6, 5,
         {0, 2, 1, 4, 2}},
        {"last column only", {"300099", "000099", "000099", "000099", "100099"}, 1, 1, 6, 5, {9, 1, 1, 5, 5}},
        {"part of an image", {"000000", "077770", "071170", "077770", "000000"}, 2, 2, 5, 4, {7, 2, 2, 5, 4}},
        {"one pixel", {"5"}, 1, 1, 1, 1, {5, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        const int xmax = static_cast<int>(c.rows[0].size());
        const int ymax = static_cast<int>(c.rows.size());
        EXPECT_EQ(region_of(bytes_of(c.rows), xmax, ymax, c.xs, c.ys, c.xe, c.ye, status), c.expected) << c.what;
        EXPECT_EQ(status, STATUS_GOOD);
    }

    // Bytes are compared and returned as 0..255.
    std::vector<std::uint8_t> high(12, 200);
    high[5] = 3;
    EXPECT_EQ(region_of(high, 4, 3, 1, 1, 4, 3, status), (Region{200, 1, 1, 3, 3}));
}

TEST_F(TgKernel, BadByteImageRegionsAreRefused)
{
    const std::vector<std::uint8_t> image(12, 0);
    struct Case {
        int xmax, ymax, xs, ys, xe, ye;
        std::int32_t code;
    };
    for (const Case& c : {Case{0, 3, 1, 1, 1, 1, 20001}, Case{4, 0, 1, 1, 4, 1, 20002}, Case{4, 3, 0, 1, 4, 3, 20005},
                          Case{4, 3, 3, 1, 2, 3, 20005}, Case{4, 3, 1, 1, 5, 3, 20005}, Case{4, 3, 1, 2, 4, 1, 20006},
                          Case{4, 3, 1, 1, 4, 4, 20006}}) {
        status = STATUS_GOOD;
        region_of(image, c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, status);
        EXPECT_EQ(status, c.code) << c.xmax << " " << c.ymax << " " << c.xs << " " << c.xe;
    }
}

TEST_F(TgKernel, RasterTakesItsSizeFromTheActiveWorkstation)
{
    struct Case {
        std::vector<int> types; // opened and activated in this order
        int nx, ny, size;
        bool x11;
    };
    const Case cases[] = {
        {{TG_PS_COLOUR_PORTRAIT}, 672, 950, 950, false},
        {{TG_PS_GREY_LANDSCAPE}, 950, 672, 950, false},
        {{TG_X11_PORTRAIT}, 500, 707, 707, true}, // the window's size (the recorder's)
        {{TG_X11_PORTRAIT, TG_PS_COLOUR_LANDSCAPE}, 950, 672, 950, false}, // the last one wins
        {{TG_PS_COLOUR_LANDSCAPE, TG_X11_PORTRAIT}, 500, 707, 707, true},
    };
    for (const Case& c : cases) {
        TgKernel::SetUp();
        for (std::size_t i = 0; i < c.types.size(); ++i) {
            const int id = static_cast<int>(i) + 1;
            tg_open_wk(id, 17, c.types[i], status);
            tg_activate_wk(id, status);
        }
        tg_set_rastermode(true, status);
        const TgDbRastermode& r = tg_db_rastermode();
        EXPECT_EQ(status, STATUS_GOOD);
        ASSERT_TRUE(r.raster_on);
        EXPECT_EQ(r.nx, c.nx);
        EXPECT_EQ(r.ny, c.ny);
        EXPECT_EQ(r.raster_size, c.size);
        EXPECT_EQ(r.x11_raster, c.x11);
        // Data window and viewport are both (0, 0)-(0.7071, 1).
        EXPECT_FLOAT_EQ(r.x_scale, static_cast<float>(c.size));
        const std::uint8_t* p = tg_db_prastermode();
        EXPECT_TRUE(std::all_of(p, p + c.nx * c.ny, [](std::uint8_t b) { return b == 0; }));
        tg_set_rastermode(false, status);
        EXPECT_FALSE(r.raster_on);
        EXPECT_EQ(tg_db_prastermode(), nullptr);
    }
}

TEST_F(TgKernel, RasterModeOnTwiceOrOffTwiceOnlyWarns)
{
    tg_open_wk(2, 17, TG_PS_COLOUR_PORTRAIT, status);
    tg_activate_wk(2, status);
    qtest::TerminalCapture term;
    tg_set_rastermode(true, status);
    const std::uint8_t* first = tg_db_prastermode();
    tg_set_rastermode(true, status);
    EXPECT_EQ(tg_db_prastermode(), first);
    tg_set_rastermode(false, status);
    tg_set_rastermode(false, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(term.lines(), (Lines{"WARNING: Raster mode is already enabled", "WARNING: Raster mode is not enabled"}));
}

TEST_F(TgKernel, RasterThatCannotBeMadeLeavesDrawingToTheDevices)
{
    const Lines warning = {"WARNING: Dynamic memory allocation has failed. The internal graphics",
                           "         raster cannot be created, so all graphics output will be",
                           "         direct to the output device"};
    {
        // No active workstation before any: a raster of 0 by 0.
        qtest::TerminalCapture term;
        tg_set_rastermode(true, status);
        EXPECT_EQ(term.lines(), warning);
    }
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_FALSE(tg_db_rastermode().raster_on);

    tg_open_wk(2, 17, TG_PS_COLOUR_PORTRAIT, status);
    tg_activate_wk(2, status);
    clear_logs();
    io_malloc_fail_at(1);
    {
        qtest::TerminalCapture term;
        tg_set_rastermode(true, status);
        EXPECT_EQ(term.lines(), warning);
    }
    io_malloc_fail_at(0);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(st_position().find_first_not_of(' '), std::string::npos);
    EXPECT_FALSE(tg_db_rastermode().raster_on);
    const float x[] = {0.1f, 0.2f}, y[] = {0.1f, 0.2f};
    tg_polyline(2, x, y, status);
    EXPECT_EQ(file(), (Lines{"polyline 2 0.1,0.1 0.2,0.2"}));
}

// Checks a "bytecellarray" line: the rectangle (reals) and the eight whole
// numbers after it.
void expect_bytecellarray(const std::string& line, const std::vector<float>& rect, const std::vector<int>& ints)
{
    const std::vector<std::string> w = words(line);
    ASSERT_EQ(w.size(), 13u) << line;
    EXPECT_EQ(w[0], "bytecellarray");
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(std::stof(w[1 + i]), rect[i]) << line;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(std::stoi(w[5 + i]), ints[i]) << line;
}

class TgRasterMode : public TgKernel {
protected:
    // Opens workstation 2 of TYPE, activates it and switches raster mode on.
    void start(int type)
    {
        tg_open_wk(2, 17, type, status);
        tg_activate_wk(2, status);
        clear_logs();
        tg_set_rastermode(true, status);
        ASSERT_TRUE(tg_db_rastermode().raster_on);
    }
    // A square of page coordinates 0.1 .. 0.2 by 0.3 .. 0.4 in fill colour 5.
    void square()
    {
        tg_fillcolour(5, status);
        const float x[] = {0.1f, 0.2f, 0.2f, 0.1f}, y[] = {0.3f, 0.3f, 0.4f, 0.4f};
        tg_fillarea(4, x, y, status);
    }
};

TEST_F(TgRasterMode, LinesPolygonsAndImagePlanesGoToTheRasterOnly)
{
    start(TG_PS_COLOUR_PORTRAIT);
    square();
    tg_linecolour(9, status);
    const float x[] = {0.5f, 0.6f}, y[] = {0.5f, 0.5f};
    tg_polyline(2, x, y, status);
    const float data[4] = {0, 1, 2, 3};
    const float view[10] = {0, 3, 0.3f, 0.6f, 0.4f, 0.6f, 0.4f, 0.7f, 0.3f, 0.7f};
    tg_3dmimage(false, view, 2, 2, 1, 1, 2, 2, data, nullptr, 0, status);
    tg_polymarker(1, x, y, status); // markers still go to the devices
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(file(), (Lines{"polymarker 1 0.5,0.5"}));

    // Raster pixels of page point (X, Y): 950 per page unit, bottom up.
    const std::uint8_t* p = tg_db_prastermode();
    auto at = [&](float px, float py) {
        return p[static_cast<int>(py * 950) * 672 + static_cast<int>(px * 950)];
    };
    EXPECT_EQ(at(0.15f, 0.35f), 5);
    EXPECT_EQ(at(0.55f, 0.5f), 9);
    EXPECT_EQ(at(0.32f, 0.62f), 49); // the first image index
    EXPECT_EQ(at(0.38f, 0.68f), 250);
    EXPECT_EQ(at(0.05f, 0.05f), 0);
}

TEST_F(TgRasterMode, FlushSendsTheBoxOfTheDrawingOverTheBackground)
{
    start(TG_PS_COLOUR_PORTRAIT);
    square(); // pixels 96..191 of rows 286..380
    tg_set_rastermode(false, status);
    EXPECT_EQ(status, STATUS_GOOD);
    const float px = 0.7071068f;
    ASSERT_EQ(file().size(), 7u);
    EXPECT_EQ(file()[0], "transform 0 0 1 1 0 0 1 1");
    EXPECT_EQ(file()[1], "fillcolour 0");
    EXPECT_EQ(file()[2], "fillarea 4 0,0 0.7071068,0 0.7071068,1 0,1");
    // One background pixel around the drawing.
    expect_bytecellarray(file()[3], {px * 94 / 672, 284.0f / 950, px * 192 / 672, 381.0f / 950},
                         {94, 284, 672, 950, 95, 285, 98, 97});
    EXPECT_EQ(file()[4], "transform 0 0 0.7071 1 0 0 0.7071 1");
    // The kernel's colours again: the flush left the device with 0.
    EXPECT_EQ(file()[5], "linecolour 1");
    EXPECT_EQ(file()[6], "fillcolour 5");

    const std::vector<std::uint8_t>& b = tg_record_bytes(1);
    ASSERT_EQ(b.size(), 98u * 97u);
    EXPECT_EQ(std::count(b.begin(), b.end(), 5), 96 * 95);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[98 + 1], 5); // second row, second column
    EXPECT_EQ(b.back(), 0);
}

TEST_F(TgRasterMode, WindowRasterIsSentTopDownAtItsPixels)
{
    start(TG_X11_PORTRAIT); // 500 by 707 pixels, 707 per page unit
    square();               // columns 72..142, picture rows 213..283
    tg_set_rastermode(false, status);
    EXPECT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(window().size(), 7u);
    // Stored rows are top down: picture rows 212..284 are rows 424..496.
    const float px = 0.7071068f;
    expect_bytecellarray(window()[3], {px * 70 / 500, 1.0f - 423.0f / 707, px * 143 / 500, 1.0f - 496.0f / 707},
                         {70, 423, 500, 707, 71, 424, 73, 73});
    const std::vector<std::uint8_t>& b = tg_record_bytes(0);
    EXPECT_EQ(std::count(b.begin(), b.end(), 5), 71 * 71);

    // A window that cannot take the image.
    tg_set_rastermode(true, status);
    square();
    tg_record_fail(0, "bytecellarray", 1);
    tg_set_rastermode(false, status);
    EXPECT_EQ(status, ST_TG + 9999);
    EXPECT_FALSE(tg_db_rastermode().raster_on);
}

// The background fill covered the page extent, 0.7071068 of 707 pixels,
// which is 499.9 pixels: the window's last column kept what it showed
// before.
TEST_F(TgRasterMode, BackgroundFillCoversTheWindowsLastColumn)
{
    start(TG_X11_PORTRAIT); // 500 by 707 pixels
    square();
    tg_set_rastermode(false, status);
    ASSERT_GE(window().size(), 3u);
    const std::vector<std::string> w = words(window()[2]);
    ASSERT_EQ(w.size(), 6u) << window()[2];
    EXPECT_EQ(w[0], "fillarea");
    const std::string corner = w[4]; // the far corner, "x,y"
    const std::size_t comma = corner.find(',');
    EXPECT_FLOAT_EQ(std::stof(corner.substr(0, comma)), 500.5f / 707.0f);
    EXPECT_FLOAT_EQ(std::stof(corner.substr(comma + 1)), 707.5f / 707.0f);
}

TEST_F(TgRasterMode, RasterWithoutBackgroundIsSentWholeAndAnEmptyOneNotAtAll)
{
    start(TG_PS_COLOUR_LANDSCAPE); // 950 by 672
    std::uint8_t* p = tg_db_prastermode();
    p[0] = 1;
    p[949] = 2;
    p[950 * 671] = 3;
    p[950 * 672 - 1] = 4;
    tg_set_rastermode(false, status);
    ASSERT_EQ(file().size(), 5u);
    EXPECT_EQ(file()[0], "transform 0 0 1 1 0 0 1 1");
    expect_bytecellarray(file()[1], {0.0f, 0.0f, 1.0f, 0.7071068f}, {0, 0, 950, 672, 1, 1, 950, 672});
    EXPECT_EQ(file()[2], "transform 0 0 0.7071 1 0 0 0.7071 1");

    // Nothing drawn: the page is filled with the background only.
    clear_logs();
    tg_set_rastermode(true, status);
    tg_set_rastermode(false, status);
    EXPECT_EQ(file(), (Lines{"transform 0 0 1 1 0 0 1 1", "fillcolour 0", "fillarea 4 0,0 1,0 1,0.7071068 0,0.7071068",
                             "transform 0 0 0.7071 1 0 0 0.7071 1", "linecolour 1", "fillcolour 2"}));
}

// A new raster held whatever its memory held before, so an earlier
// drawing could show through where nothing was painted.
TEST_F(TgRasterMode, RasterStartsCleared)
{
    start(TG_PS_COLOUR_PORTRAIT);
    tg_fillcolour(6, status);
    const float x[] = {0, 0.7071f, 0.7071f, 0}, y[] = {0, 0, 1, 1};
    tg_fillarea(4, x, y, status);
    tg_set_rastermode(false, status);
    tg_set_rastermode(true, status);
    const std::uint8_t* p = tg_db_prastermode();
    EXPECT_TRUE(std::all_of(p, p + 672 * 950, [](std::uint8_t b) { return b == 0; }));
}

// After the flush the devices kept the background as their fill colour (and
// never saw line colours chosen in raster mode), while the kernel believed
// they had its own: the next fill of the same colour came out wrong.
TEST_F(TgRasterMode, FlushLeavesTheDevicesWithTheKernelsColours)
{
    tg_fillcolour(7, status); // before raster mode: also the raster's fill byte
    start(TG_PS_COLOUR_PORTRAIT);
    const float x[] = {0.1f, 0.2f, 0.2f}, y[] = {0.3f, 0.3f, 0.4f};
    tg_fillarea(3, x, y, status);
    EXPECT_EQ(tg_db_prastermode()[static_cast<int>(0.31f * 950) * 672 + static_cast<int>(0.18f * 950)], 7);
    tg_linecolour(9, status);
    tg_set_rastermode(false, status);
    EXPECT_EQ(file()[file().size() - 2], "linecolour 9");
    EXPECT_EQ(file().back(), "fillcolour 7");
    clear_logs();
    tg_fillcolour(7, status); // the device has it already
    tg_fillarea(3, x, y, status);
    EXPECT_EQ(file(), (Lines{"fillarea 3 0.1,0.3 0.2,0.3 0.2,0.4"}));
}

} // namespace
