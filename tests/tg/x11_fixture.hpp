// Tests of the X11 driver under a virtual X server started by the test
// program itself, at depth 24 (TrueColor) and 8 (PseudoColor). The window
// is opened through the kernel as the program does; with the data window
// (0, 0)-(500, 707) on the viewport (0, 0)-(500/707, 1) one world unit is
// one pixel, so the world point (x + 0.5, y + 0.5) lies in column x and
// row 706 - y (row 0 at the top).
#pragma once

// GoogleTest first: Xlib defines macros (None, Bool) that clash with it.
#include <gtest/gtest.h>

#include "support/qalto_test.hpp"
#include "support/xvfb.hpp"
#include "tg/tg.hpp"
#include "tg/tg_internal.hpp"
#include "tg/x11/tg_x11.hpp"
#include "tg/x11/tg_x11_internal.hpp"

#include "io/io.hpp"

#include <string>
#include <vector>

// The window's pixels, read back in one request.
class Snapshot {
public:
    Snapshot()
    {
        TgX11State& s = tg_x11_state();
        XSync(s.display, False);
        image_ = XGetImage(s.display, s.window, 0, 0, static_cast<unsigned>(s.x_pixels),
                           static_cast<unsigned>(s.y_pixels), AllPlanes, ZPixmap);
    }
    ~Snapshot()
    {
        if (image_ != nullptr) XDestroyImage(image_);
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    unsigned long at(int column, int row) const { return XGetPixel(image_, column, row); }
    bool is(int column, int row, unsigned long pixel) const { return at(column, row) == pixel; }
    // Columns and rows in which PIXEL occurs inside the box (inclusive);
    // false when it does not occur.
    bool extent(unsigned long pixel, int& c1, int& r1, int& c2, int& r2, int x1 = 0, int y1 = 0, int x2 = -1,
                int y2 = -1) const
    {
        if (x2 < 0) x2 = image_->width - 1;
        if (y2 < 0) y2 = image_->height - 1;
        c1 = r1 = 1 << 30;
        c2 = r2 = -1;
        for (int r = y1; r <= y2; ++r)
            for (int c = x1; c <= x2; ++c)
                if (at(c, r) == pixel) {
                    c1 = std::min(c1, c);
                    c2 = std::max(c2, c);
                    r1 = std::min(r1, r);
                    r2 = std::max(r2, r);
                }
        return c2 >= 0;
    }

private:
    XImage* image_ = nullptr;
};

class X11Window : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        qtest::reset_dialogue();
        tg_reset_for_tests();
        ASSERT_TRUE(qtest::use_xvfb(GetParam())) << "Xvfb could not be started";
    }
    void TearDown() override
    {
        std::int32_t ok = STATUS_GOOD;
        if (tg_find_wk(1) >= 0) tg_close_wk(1, ok);
        tg_close(ok);
        tg_reset_for_tests();
    }

    // Opens the window through the kernel as the program does, with one
    // world unit per pixel, and clears it.
    void open_window(int type = TG_X11_PORTRAIT)
    {
        tg_open(0, status);
        tg_set_colourindices(108, 210, status);
        tg_open_wk(1, 0, type, status);
        tg_activate_wk(1, status);
        ASSERT_EQ(status, STATUS_GOOD);
        const TgX11State& s = tg_x11_state();
        tg_datawindow(0, 0, static_cast<float>(s.x_pixels), static_cast<float>(s.y_pixels), status);
        tg_viewport(0, 0, static_cast<float>(s.x_pixels) / static_cast<float>(s.max_pixels),
                    static_cast<float>(s.y_pixels) / static_cast<float>(s.max_pixels), status);
        tg_clear(status);
        ASSERT_EQ(status, STATUS_GOOD);
    }

    // The drawing index nearest to a colour.
    int colour(float r, float g, float b)
    {
        int index = 0;
        tg_bestcolour(r, g, b, index, status);
        return index;
    }

    static int row_of(float y) { return tg_x11_state().y_pixels - 1 - static_cast<int>(y); }

    static unsigned long white() { return WhitePixel(tg_x11_state().display, tg_x11_state().screen); }

    // The pixel value an image shows for colour index K.
    static unsigned long image_pixel(int k)
    {
        const TgX11State& s = tg_x11_state();
        if (!s.truecolor) return static_cast<unsigned long>(k);
        const unsigned long r = s.red[k], g = s.green[k], b = s.blue[k];
        return s.rgb_order ? (r << 16) | (g << 8) | b : (b << 16) | (g << 8) | r;
    }

    std::int32_t status = STATUS_GOOD;
};
