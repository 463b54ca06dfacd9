// The picture the raster tests draw on every device: in raster mode, a
// white page, a red square over page coordinates 0.1 .. 0.2 by 0.3 .. 0.4
// and a blue line along page y 0.6 from x 0.1 to 0.5. The data window and
// viewport are left as the unit square, so world units are page units.
#pragma once

#include "tg/tg.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace rasterpic {

struct Colours {
    int white = 0, red = 0, blue = 0;
};

inline Colours draw(std::int32_t& status)
{
    Colours c;
    tg_bestcolour(1, 1, 1, c.white, status);
    tg_bestcolour(1, 0, 0, c.red, status);
    tg_bestcolour(0, 0, 1, c.blue, status);
    tg_datawindow(0, 0, 1, 1, status);
    tg_viewport(0, 0, 1, 1, status);

    tg_set_rastermode(true, status);
    tg_fillcolour(c.white, status);
    const float px[] = {0, 1, 1, 0}, py[] = {0, 0, 1, 1};
    tg_fillarea(4, px, py, status);
    tg_fillcolour(c.red, status);
    const float sx[] = {0.1f, 0.2f, 0.2f, 0.1f}, sy[] = {0.3f, 0.3f, 0.4f, 0.4f};
    tg_fillarea(4, sx, sy, status);
    tg_linecolour(c.blue, status);
    const float lx[] = {0.1f, 0.5f}, ly[] = {0.6f, 0.6f};
    tg_polyline(2, lx, ly, status);
    tg_set_rastermode(false, status);
    return c;
}

// Bounds of a region of a picture in page coordinates.
struct Extent {
    float x1 = 1e9f, y1 = 1e9f, x2 = -1e9f, y2 = -1e9f;
    void add(float x, float y)
    {
        x1 = x < x1 ? x : x1;
        y1 = y < y1 ? y : y1;
        x2 = x > x2 ? x : x2;
        y2 = y > y2 ? y : y2;
    }
};

// The red square and the blue line where they were drawn, within TOLERANCE
// page units.
inline void expect_as_drawn(const Extent& red, const Extent& blue, float tolerance)
{
    EXPECT_NEAR(red.x1, 0.1f, tolerance);
    EXPECT_NEAR(red.x2, 0.2f, tolerance);
    EXPECT_NEAR(red.y1, 0.3f, tolerance);
    EXPECT_NEAR(red.y2, 0.4f, tolerance);
    EXPECT_NEAR(blue.x1, 0.1f, tolerance);
    EXPECT_NEAR(blue.x2, 0.5f, tolerance);
    EXPECT_NEAR(blue.y1, 0.6f, tolerance);
    EXPECT_NEAR(blue.y2, 0.6f, tolerance);
}

} // namespace rasterpic
