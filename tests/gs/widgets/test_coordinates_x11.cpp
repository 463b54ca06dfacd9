// Click input on the real X11 window under a virtual X server: clicks sent
// through the server are read in the data coordinates of the drawing,
// joined by the red line, and the raised prompt box ends the input.
#include "tg/x11_fixture.hpp"

#include "gs/gs_fixture.hpp"
#include "gs/widgets/gs_widgets_internal.hpp"

#include <cmath>
#include <cstdlib>

namespace {

class CoordinateWindow : public X11Window {
protected:
    void SetUp() override
    {
        X11Window::SetUp();
        gs_reset_for_tests();
        gs_widgets_reset_for_tests();
        gstest::set_args({});
        gs_open_graphics(status);
        ASSERT_EQ(status, STATUS_GOOD);
    }
    void TearDown() override
    {
        std::int32_t ok = STATUS_GOOD;
        gs_close_graphics(ok);
        gs_widgets_reset_for_tests();
        gs_reset_for_tests();
        X11Window::TearDown();
    }
    static int column_of_page(float x)
    {
        return static_cast<int>(std::lround(x * static_cast<float>(tg_x11_state().max_pixels)));
    }
    static int row_of_page(float y)
    {
        const TgX11State& s = tg_x11_state();
        return s.y_pixels - static_cast<int>(std::lround(y * static_cast<float>(s.max_pixels)));
    }
    static void click(float x, float y)
    {
        TgX11State& s = tg_x11_state();
        XEvent e{};
        e.xbutton.type = ButtonPress;
        e.xbutton.button = Button1;
        e.xbutton.x = column_of_page(x);
        e.xbutton.y = row_of_page(y);
        e.xbutton.same_screen = True;
        e.xany.display = s.display;
        e.xany.window = s.window;
        XSendEvent(s.display, s.window, False, ButtonPressMask, &e);
        XSync(s.display, False);
    }
    static bool shows(const Snapshot& snap, int column, int row, int colour)
    {
        int index = 0;
        std::int32_t s = STATUS_GOOD;
        gs_inq_colourindex(colour, index, s);
        const unsigned long got = snap.at(column, row), want = image_pixel(index);
        if (!tg_x11_state().truecolor) return got == want;
        for (int shift : {0, 8, 16}) {
            const long a = static_cast<long>((got >> shift) & 0xFFu), b = static_cast<long>((want >> shift) & 0xFFu);
            if (std::labs(a - b) > 2) return false;
        }
        return true;
    }
};

TEST_P(CoordinateWindow, ClicksThroughTheServerAreJoinedAndTheBoxEndsTheInput)
{
    // Data 0..100 on the page rectangle (0.1, 0.3)-(0.6, 0.8).
    gs_set_dddr(0.0f, 0.0f, 100.0f, 100.0f, status);
    gs_set_dgpp(0.1f, 0.3f, 0.6f, 0.8f, status);
    tg_datawindow(0.0f, 0.0f, 100.0f, 100.0f, status);
    tg_viewport(0.1f, 0.3f, 0.6f, 0.8f, status);
    ASSERT_EQ(status, STATUS_GOOD);
    auto page_x = [](float x) { return 0.1f + 0.005f * x; };
    auto page_y = [](float y) { return 0.3f + 0.005f * y; };

    click(page_x(20.0f), page_y(50.0f));
    click(page_x(80.0f), page_y(50.0f));
    click(0.6f, 0.05f); // the prompt box (the page is 0.7071 wide)
    float x[5] = {}, y[5] = {};
    int num = 0;
    gs_inp_coordinates(0.45f, 0.0f, 0.7f, 0.1f, "CLICK POINTS", 1, "", true, 5, num, x, y, status);
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(num, 2);
    // One pixel is 100 / (0.5 * 707) data units.
    EXPECT_NEAR(x[0], 20.0f, 0.3f);
    EXPECT_NEAR(x[1], 80.0f, 0.3f);
    EXPECT_NEAR(y[0], 50.0f, 0.3f);
    EXPECT_NEAR(y[1], 50.0f, 0.3f);

    Snapshot snap;
    // The red joining line half-way between the points.
    const int column = column_of_page(page_x(50.0f)), row = row_of_page(page_y(50.0f));
    bool red = false;
    for (int r = row - 2; r <= row + 2; ++r) red = red || shows(snap, column, r, GS_RED);
    EXPECT_TRUE(red);
    // Taking up to MAX points, the prompt box is a raised (yellow) button.
    int yellow = 0, all = 0;
    for (int c = column_of_page(0.46f); c <= column_of_page(0.69f); c += 3)
        for (int r = row_of_page(0.09f); r <= row_of_page(0.01f); r += 3, ++all) yellow += shows(snap, c, r, GS_YELLOW);
    EXPECT_GT(yellow, all / 3);
    // Nothing red where no line runs.
    EXPECT_FALSE(shows(snap, column, row_of_page(page_y(80.0f)), GS_RED));
}

INSTANTIATE_TEST_SUITE_P(Depth, CoordinateWindow, ::testing::Values(24),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

} // namespace
