// The graphics system on the real X11 window under a virtual X server:
// opening it, colour numbers as the window shows them, banner glyphs.
#include "tg/x11_fixture.hpp"

#include "gs_fixture.hpp"

#include <cstdlib>

namespace {

class GsWindow : public X11Window {
protected:
    void SetUp() override
    {
        X11Window::SetUp();
        gs_reset_for_tests();
        gstest::set_args({});
    }
    void TearDown() override
    {
        std::int32_t ok = STATUS_GOOD;
        gs_close_graphics(ok);
        gs_reset_for_tests();
        X11Window::TearDown();
    }

    // Opens the window through the graphics system, world = pixels.
    void open()
    {
        gs_open_graphics(status);
        ASSERT_EQ(status, STATUS_GOOD);
        const TgX11State& s = tg_x11_state();
        tg_datawindow(0, 0, static_cast<float>(s.x_pixels), static_cast<float>(s.y_pixels), status);
        tg_viewport(0, 0, static_cast<float>(s.x_pixels) / static_cast<float>(s.max_pixels),
                    static_cast<float>(s.y_pixels) / static_cast<float>(s.max_pixels), status);
    }
    static unsigned long pixel_of(int colour)
    {
        int index = 0;
        std::int32_t s = STATUS_GOOD;
        gs_inq_colourindex(colour, index, s);
        return image_pixel(index);
    }
    // The window shows COLOUR at the pixel: the same colour cell on a mapped
    // display; on TrueColor each channel within rounding of the cell's.
    static bool shows(const Snapshot& snap, int column, int row, int colour)
    {
        const unsigned long got = snap.at(column, row), want = pixel_of(colour);
        if (!tg_x11_state().truecolor) return got == want;
        for (int shift : {0, 8, 16}) {
            const long a = static_cast<long>((got >> shift) & 0xFFu), b = static_cast<long>((want >> shift) & 0xFFu);
            if (std::labs(a - b) > 2) return false;
        }
        return true;
    }
};

TEST_P(GsWindow, OpensAndMeasuresTheReferenceWidth)
{
    open();
    int dform = 0, dmenu = 0;
    float width = 0;
    gs_inq_doc_control(dform, dmenu, width, status);
    EXPECT_GT(width, 0.02f);
    EXPECT_LT(width, 0.2f);
    EXPECT_EQ(tg_x11_state().x_pixels, 500);
}

TEST_P(GsWindow, BannerColoursAndGlyphs)
{
    open();
    gs_background(status);
    gs_fillstyle(1, GS_ORANGE, status);
    gs_rectangle(20, 450, 480, 680, false, true, status);
    gs_fillstyle(1, GS_YELLOW, status);
    gs_triangle(20, 420, 480, 420, 250, 20, false, true, status);
    // An "o" of 100 pixels: a blue ring round a yellow hole.
    gs_set_char_scaling(100, 100, status);
    gs_fillstyle(1, GS_BLUE, status);
    float x = 200;
    gs_draw_character("o", x, 300, status);
    gs_update(status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_FLOAT_EQ(x, 246);
    Snapshot snap;
    EXPECT_TRUE(shows(snap, 250, row_of(600), GS_ORANGE));
    EXPECT_TRUE(shows(snap, 250, row_of(200), GS_YELLOW));
    EXPECT_TRUE(shows(snap, 5, row_of(200), GS_WHITE));
    EXPECT_TRUE(shows(snap, 205, row_of(330), GS_BLUE));
    EXPECT_TRUE(shows(snap, 218, row_of(330), GS_YELLOW));
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    ASSERT_TRUE(snap.extent(snap.at(205, row_of(330)), c1, r1, c2, r2));
    EXPECT_NEAR(c1, 200, 1);
    EXPECT_NEAR(c2, 236, 1);
    EXPECT_NEAR(r1, row_of(360), 1);
    EXPECT_NEAR(r2, row_of(300), 1);
}

INSTANTIATE_TEST_SUITE_P(Depth, GsWindow, ::testing::Values(24, 8),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

} // namespace
