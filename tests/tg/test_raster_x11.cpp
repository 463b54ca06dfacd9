// The internal raster flushed into the X11 window, read back from a
// virtual X server: the same picture as on paper.
#include "x11_fixture.hpp"
#include "raster_picture.hpp"

namespace {

class X11Raster : public X11Window {
protected:
    // Page coordinates of the centre of a window pixel.
    static float page_x(int column)
    {
        return (static_cast<float>(column) + 0.5f) / static_cast<float>(tg_x11_state().max_pixels);
    }
    static float page_y(int row)
    {
        const TgX11State& s = tg_x11_state();
        return (static_cast<float>(s.y_pixels - row) - 0.5f) / static_cast<float>(s.max_pixels);
    }
};

TEST_P(X11Raster, RasterPictureShowsAsOnPaper)
{
    open_window();
    const rasterpic::Colours c = rasterpic::draw(status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_FALSE(tg_db_rastermode().raster_on);
    const TgX11State& s = tg_x11_state();
    ASSERT_EQ(s.x_pixels, 500);
    ASSERT_EQ(s.y_pixels, 707);

    Snapshot snap;
    rasterpic::Extent red;
    rasterpic::Extent blue;
    int white = 0;
    for (int row = 0; row < s.y_pixels; ++row)
        for (int column = 0; column < s.x_pixels; ++column) {
            const unsigned long v = snap.at(column, row);
            if (v == image_pixel(c.red)) red.add(page_x(column), page_y(row));
            if (v == image_pixel(c.blue)) blue.add(page_x(column), page_y(row));
            if (v == image_pixel(c.white)) ++white;
        }
    // Within a pixel of the window (0.0014 page units): the same page
    // positions as the PostScript rendering.
    rasterpic::expect_as_drawn(red, blue, 0.002f);
    // Everything else is the white page.
    EXPECT_EQ(white, s.x_pixels * s.y_pixels - 71 * 71 - 284);
}

INSTANTIATE_TEST_SUITE_P(Depth, X11Raster, ::testing::Values(24, 8),
                         [](const ::testing::TestParamInfo<int>& info) { return "Depth" + std::to_string(info.param); });

} // namespace
