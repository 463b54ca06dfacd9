// Raster tests: a small raster of the test's own, with world coordinates
// equal to raster units (scale 1, offset 0), on the kernel fixture.
#pragma once

#include "tg_fixture.hpp"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

class TgRaster : public TgKernel {
protected:
    void SetUp() override
    {
        TgKernel::SetUp();
        TgDbRastermode& r = tg_db_rastermode();
        r.x_scale = 1.0f;
        r.y_scale = 1.0f;
        r.x_offset = 0.0f;
        r.y_offset = 0.0f;
        make(12, 10);
    }

    // A cleared raster of NX by NY bytes.
    void make(int nx_, int ny_)
    {
        nx = nx_;
        ny = ny_;
        raster.assign(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny), 0);
    }

    // The byte of picture pixel (X, Y) (rows top down in a window raster).
    int at(int x, int y) const
    {
        const int row = tg_db_rastermode().x11_raster ? ny - y + 1 : y;
        return raster[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(nx) +
                      static_cast<std::size_t>(x - 1)];
    }

    // Picture pixels holding a non-zero byte.
    std::set<std::pair<int, int>> painted() const
    {
        std::set<std::pair<int, int>> p;
        for (int y = 1; y <= ny; ++y)
            for (int x = 1; x <= nx; ++x)
                if (at(x, y) != 0) p.insert({x, y});
        return p;
    }

    // The pixels of a segment drawn into a fresh raster.
    std::set<std::pair<int, int>> segment(float x1, float y1, float x2, float y2)
    {
        make(nx, ny);
        const float x[] = {x1, x2}, y[] = {y1, y2};
        tg_ras_pl(2, x, y, nx, ny, raster.data(), status);
        EXPECT_EQ(status, STATUS_GOOD);
        return painted();
    }

    // Every pixel of columns X1..X2 by rows Y1..Y2.
    static std::set<std::pair<int, int>> box(int x1, int y1, int x2, int y2)
    {
        std::set<std::pair<int, int>> p;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) p.insert({x, y});
        return p;
    }

    int nx = 0;
    int ny = 0;
    std::vector<std::uint8_t> raster;
};

using Pixels = std::set<std::pair<int, int>>;
