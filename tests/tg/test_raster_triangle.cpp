// Triangle sorting, tracing into the record `work`, and the raster fill.
#include "raster_fixture.hpp"

#include <algorithm>
#include <array>

namespace {

using Vertex = std::pair<int, int>; // x, y

std::array<Vertex, 3> ordered(Vertex a, Vertex b, Vertex c)
{
    std::array<Vertex, 3> r;
    tg_ras_ordery(a.first, a.second, b.first, b.second, c.first, c.second, r[0].first, r[0].second, r[1].first,
                  r[1].second, r[2].first, r[2].second);
    return r;
}

TEST_F(TgRaster, OrderySortsByHeightKeepingTheOrderOfEqualHeights)
{
    EXPECT_EQ(ordered({5, 3}, {1, 3}, {2, 1}), (std::array<Vertex, 3>{{{2, 1}, {5, 3}, {1, 3}}}));
    // Every arrangement of heights, with ties: a stable sort by Y.
    for (int y1 = 0; y1 < 3; ++y1)
        for (int y2 = 0; y2 < 3; ++y2)
            for (int y3 = 0; y3 < 3; ++y3) {
                std::array<Vertex, 3> v{{{1, y1}, {2, y2}, {3, y3}}};
                std::array<Vertex, 3> expected = v;
                std::stable_sort(expected.begin(), expected.end(),
                                 [](const Vertex& a, const Vertex& b) { return a.second < b.second; });
                EXPECT_EQ(ordered(v[0], v[1], v[2]), expected) << y1 << y2 << y3;
            }
}

// Limits of rows 1..N of a sorted triangle.
struct Limits {
    std::vector<int> left, right;
    std::int32_t status = STATUS_GOOD;
};

Limits trace(Vertex a, Vertex b, Vertex c, int rows)
{
    Limits l;
    TgWork& w = tg_work();
    tg_ras_trixlimits(a.first, a.second, b.first, b.second, c.first, c.second, TG_WORK_ROWS, w.xmin, w.xmax,
                      l.status);
    l.left.assign(w.xmin, w.xmin + rows);
    l.right.assign(w.xmax, w.xmax + rows);
    return l;
}

TEST_F(TgRaster, TrixlimitsRightTriangleTracesElevenRows)
{
    const auto v = ordered({0, 0}, {10, 0}, {0, 10});
    const Limits l = trace(v[0], v[1], v[2], 11);
    EXPECT_EQ(l.status, STATUS_GOOD);
    EXPECT_EQ(l.left, std::vector<int>(11, 0));
    EXPECT_EQ(l.right, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

TEST_F(TgRaster, TrixlimitsFlatTriangleIsOneRow)
{
    const auto v = ordered({3, 5}, {9, 5}, {1, 5});
    const Limits l = trace(v[0], v[1], v[2], 1);
    EXPECT_EQ(l.left[0], 1);
    EXPECT_EQ(l.right[0], 9);
}

TEST_F(TgRaster, TrixlimitsShallowLeftEdgeGivesItsLeftmostPixelPerRow)
{
    // B left of the long edge AC; AB and BC are shallow, AC vertical.
    const auto v = ordered({0, 0}, {-10, 2}, {0, 10});
    const Limits l = trace(v[0], v[1], v[2], 11);
    EXPECT_EQ(l.left, (std::vector<int>{-2, -7, -10, -9, -8, -6, -5, -4, -3, -1, 0}));
    EXPECT_EQ(l.right, std::vector<int>(11, 0));

    // Mirrored, B right: the shallow edges give their rightmost pixels.
    const auto m = ordered({0, 0}, {10, 2}, {0, 10});
    const Limits r = trace(m[0], m[1], m[2], 11);
    EXPECT_EQ(r.left, std::vector<int>(11, 0));
    EXPECT_EQ(r.right, (std::vector<int>{2, 7, 10, 9, 8, 6, 5, 4, 3, 1, 0}));
}

TEST_F(TgRaster, TrixlimitsAtMostMaxRowsRows)
{
    Limits l = trace({0, 1}, {5, 2000}, {0, 4096}, 4096);
    EXPECT_EQ(l.status, STATUS_GOOD);
    EXPECT_EQ(l.right[2000 - 1], 5);
    l = trace({0, 1}, {5, 2000}, {0, 4097}, 0);
    EXPECT_EQ(l.status, 37);
    EXPECT_EQ(st_position().substr(0, 34), "Subroutine TG_RAS_TRIXLIMITS V0.1 ");
}

TEST_F(TgRaster, TriangleFillsBetweenItsLimits)
{
    tg_db_brastermode() = 4;
    // Pixel vertices (1, 1), (7, 1), (1, 7): row y spans 1 .. 8 - y.
    tg_ras_triangle(0.5f, 0.5f, 6.5f, 0.5f, 0.5f, 6.5f, nx, ny, raster.data(), status);
    EXPECT_EQ(status, STATUS_GOOD);
    Pixels expected;
    for (int y = 1; y <= 7; ++y)
        for (int x = 1; x <= 8 - y; ++x) expected.insert({x, y});
    EXPECT_EQ(painted(), expected);
    EXPECT_EQ(at(1, 1), 4);

    // In a window raster the picture rows are stored top down.
    make(12, 10);
    tg_db_rastermode().x11_raster = true;
    tg_ras_triangle(0.5f, 0.5f, 6.5f, 0.5f, 0.5f, 6.5f, nx, ny, raster.data(), status);
    EXPECT_EQ(painted(), expected);

    // Rows and columns outside the raster are skipped.
    make(12, 10);
    tg_ras_triangle(-20.0f, -20.0f, 30.0f, 5.5f, -20.0f, 30.0f, nx, ny, raster.data(), status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(painted().count({1, 1}) && painted().count({1, 10}) && painted().count({12, 6}));
}

TEST_F(TgRaster, TriangleTallerThanTheRecordDrawsNothing)
{
    tg_db_brastermode() = 4;
    tg_ras_triangle(0.5f, 0.5f, 5.5f, 2000.0f, 0.5f, 4096.5f, nx, ny, raster.data(), status);
    EXPECT_EQ(status, 37);
    EXPECT_TRUE(painted().empty());
}

// A vertex far off the raster once made an edge trace run through billions
// of pixels; such vertices are held a million pixels away.
TEST_F(TgRaster, FarOffTriangleVertexFinishes)
{
    tg_db_brastermode() = 4;
    tg_ras_triangle(0.5f, 0.5f, 1.0e30f, 0.5f, 0.5f, 3.5f, nx, ny, raster.data(), status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(painted(), box(1, 1, 12, 4));
}

} // namespace
