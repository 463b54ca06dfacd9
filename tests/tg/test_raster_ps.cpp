// The internal raster flushed into a PostScript file, rendered by
// Ghostscript.
#include "ps_fixture.hpp"
#include "raster_picture.hpp"

#include <algorithm>

namespace {

using psfix::Lines;

// The image call lines of a file ("x1 y1 x2 y2 nx ny ci").
Lines image_calls(const Lines& lines)
{
    Lines calls;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(calls),
                 [](const std::string& l) { return l.ends_with(" ci"); });
    return calls;
}

// Rendered at 144 dots per inch, so that every raster pixel (0.83 point)
// covers a pixel centre of the page.
constexpr int DPI = 144;
constexpr float DEVICE_PER_PIXEL = 720.0f / DPI; // device units of 0.1 point

// The page coordinates of the centre of pixel (COLUMN, ROW) of the page
// (the page region starts at device 180, 230; page coordinate 1.0 is 7871
// device units).
float page_x(int column) { return ((static_cast<float>(column) + 0.5f) * DEVICE_PER_PIXEL - 180.0f) / 7871.0f; }
float page_y(int row, const psfix::Page& p)
{
    return ((static_cast<float>(p.height - 1 - row) + 0.5f) * DEVICE_PER_PIXEL - 230.0f) / 7871.0f;
}

TEST_F(TgPs, RasterPictureRendersAsOneImageOverItsBackground)
{
    open_ps(TG_PS_COLOUR_PORTRAIT);
    rasterpic::draw(status);
    ASSERT_EQ(status, STATUS_GOOD);
    // One image: the box of the drawing, one white pixel around it (raster
    // columns 95..477 by rows 285..572 of 672 by 950).
    const Lines calls = image_calls(lines());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].ends_with("  383  288 ci")) << calls[0];

    tg_update(2, status); // ends the page
    finish();
    const psfix::Rendering r = psfix::render(path, dir.path(), DPI);
    ASSERT_EQ(r.pages.size(), 1u);
    const psfix::Page& p = r.pages[0];
    rasterpic::Extent red;
    rasterpic::Extent blue;
    int white = 0;
    for (int row = 0; row < p.height; ++row)
        for (int column = 0; column < p.width; ++column) {
            const auto c = p.at(column, row);
            if (c == std::array<int, 3>{255, 0, 0}) red.add(page_x(column), page_y(row, p));
            if (c == std::array<int, 3>{0, 0, 255}) blue.add(page_x(column), page_y(row, p));
            if (c == std::array<int, 3>{255, 255, 255}) ++white;
        }
    // Within a raster pixel (0.0011 page units).
    rasterpic::expect_as_drawn(red, blue, 0.002f);
    // The page region is white around the drawing (the background fill).
    EXPECT_GT(white, p.width * p.height / 2);
    const int column = static_cast<int>((180.0f + 0.7f * 7871.0f) / DEVICE_PER_PIXEL);
    const int row = p.height - 1 - static_cast<int>((230.0f + 0.9f * 7871.0f) / DEVICE_PER_PIXEL);
    EXPECT_EQ(p.at(column, row), (std::array<int, 3>{255, 255, 255}));
}

TEST_F(TgPs, RasterWithoutBackgroundIsOneImageOfTheWholePage)
{
    open_ps(TG_PS_COLOUR_LANDSCAPE);
    tg_datawindow(0, 0, 1, 1, status);
    tg_viewport(0, 0, 1, 1, status);
    tg_set_rastermode(true, status);
    // Four corners of four colours leave no background.
    std::uint8_t* raster = tg_db_prastermode();
    const TgDbRastermode& m = tg_db_rastermode();
    ASSERT_EQ(m.nx, 950);
    ASSERT_EQ(m.ny, 672);
    raster[0] = 42;
    raster[m.nx - 1] = 43;
    raster[m.nx * (m.ny - 1)] = 44;
    raster[m.nx * m.ny - 1] = 45;
    tg_set_rastermode(false, status);
    ASSERT_EQ(status, STATUS_GOOD);
    const Lines calls = image_calls(lines());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].ends_with("  950  672 ci")) << calls[0];
    tg_update(2, status);
    EXPECT_EQ(finish().pages.size(), 1u);
}

} // namespace
