// Polygon fill and polylines in the internal raster, by pixels.
#include "raster_fixture.hpp"

#include <cmath>
#include <limits>

namespace {

// A segment between world points (= raster units) and the pixels it draws.
struct SegmentCase {
    float x1, y1, x2, y2;
    Pixels expected;
};

TEST_F(TgRaster, SquareFillsThePixelsWhoseCentresItSpans)
{
    tg_db_brastermode() = 9;
    const float x[] = {1.2f, 4.8f, 4.8f, 1.2f}, y[] = {1.2f, 1.2f, 4.8f, 4.8f};
    tg_ras_fa(4, x, y, nx, ny, raster.data(), status);
    EXPECT_EQ(status, STATUS_GOOD);
    // Rows 2..5 (centres 1.5..4.5); the span's last pixel is INT(4.8 + 0.5) + 1.
    EXPECT_EQ(painted(), box(2, 2, 6, 5));
    EXPECT_EQ(at(2, 2), 9);

    // A window raster stores the same picture rows top down.
    make(12, 10);
    tg_db_rastermode().x11_raster = true;
    tg_ras_fa(4, x, y, nx, ny, raster.data(), status);
    EXPECT_EQ(painted(), box(2, 2, 6, 5));
    EXPECT_EQ(raster[static_cast<std::size_t>(ny - 2) * nx + 1], 9); // picture row 2 is stored row 9
}

TEST_F(TgRaster, PolygonShapesFillBetweenTheirOutermostCrossings)
{
    struct Case {
        const char* what;
        std::vector<float> x, y;
        Pixels expected;
    };
    const Case cases[] = {
        // A triangle: rows from INT(0.5 + 0.5) + 1, each spanning its
        // crossings 0.5 .. 7.5 - j, so pixels 2 .. 9 - j.
        {"triangle", {0.5f, 6.5f, 0.5f}, {0.5f, 0.5f, 6.5f}, [] {
             Pixels p;
             for (int j = 2; j <= 7; ++j)
                 for (int i = 2; i <= 9 - j; ++i) p.insert({i, j});
             return p;
         }()},
        // The top edge lies on the centre of row 4 and spans its ends.
        {"edge on a centre", {2.0f, 6.0f, 6.0f, 2.0f}, {1.5f, 1.5f, 3.5f, 3.5f}, box(3, 3, 7, 4)},
        // Not convex (a V): filled between the outermost crossings.
        {"V", {0.5f, 3.5f, 6.5f, 6.5f, 3.5f, 0.5f}, {4.5f, 1.5f, 4.5f, 5.5f, 2.5f, 5.5f}, [] {
             Pixels p = box(3, 4, 7, 4);
             p.merge(box(4, 3, 6, 3));
             p.merge(box(2, 5, 8, 6));
             return p;
         }()},
        // Partly outside the raster: only the inside is written.
        {"outside", {-5.0f, 30.0f, 30.0f, -5.0f}, {8.2f, 8.2f, 30.0f, 30.0f}, box(1, 9, 12, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make(12, 10);
        tg_db_brastermode() = 1;
        tg_ras_fa(static_cast<int>(c.x.size()), c.x.data(), c.y.data(), nx, ny, raster.data(), status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(painted(), c.expected);
    }
}

TEST_F(TgRaster, PolygonVertexCountsOutsideThreeToNineteenAreRefused)
{
    std::vector<float> x(20), y(20);
    for (int i = 0; i < 20; ++i) {
        x[i] = 5.0f + 4.0f * std::cos(0.314159f * static_cast<float>(i));
        y[i] = 5.0f + 4.0f * std::sin(0.314159f * static_cast<float>(i));
    }
    tg_db_brastermode() = 1;
    for (auto [n, code] : {std::pair{2, ST_TG + 17}, std::pair{20, ST_TG + 9}}) {
        status = STATUS_GOOD;
        tg_ras_fa(n, x.data(), y.data(), nx, ny, raster.data(), status);
        EXPECT_EQ(status, code) << n;
        EXPECT_TRUE(painted().empty());
    }
    status = STATUS_GOOD;
    tg_ras_fa(19, x.data(), y.data(), nx, ny, raster.data(), status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(painted().count({5, 5}));
}

TEST_F(TgRaster, SegmentsFollowBresenhamAndDrawTheLineByte)
{
    tg_db_rastermode().line_colour = 0x107; // its low byte is drawn
    const SegmentCase cases[] = {
        {0.5f, 0.5f, 3.5f, 1.5f, {{1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {3.5f, 1.5f, 0.5f, 0.5f, {{4, 2}, {3, 2}, {2, 1}, {1, 1}}},
        {1.5f, 0.5f, 2.9f, 4.1f, {{2, 1}, {2, 2}, {3, 3}, {3, 4}, {3, 5}}},
        {4.2f, 3.7f, 4.9f, 3.1f, {{5, 4}}},
        // Partly outside: only the pixels inside are written.
        {-2.5f, 1.5f, 2.5f, 1.5f, {{1, 2}, {2, 2}, {3, 2}}},
        {10.5f, 8.5f, 14.5f, 12.5f, {{11, 9}, {12, 10}}},
    };
    for (const SegmentCase& c : cases) {
        EXPECT_EQ(segment(c.x1, c.y1, c.x2, c.y2), c.expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        for (const auto& [px, py] : c.expected) {
            EXPECT_EQ(at(px, py), 7);
        }
    }

    // A polyline of three points draws both segments; one point is refused.
    make(12, 10);
    const float x[] = {0.5f, 3.5f, 3.5f}, y[] = {0.5f, 0.5f, 2.5f};
    tg_ras_pl(3, x, y, nx, ny, raster.data(), status);
    EXPECT_EQ(painted(), (Pixels{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}}));
    tg_ras_pl(1, x, y, nx, ny, raster.data(), status);
    EXPECT_EQ(status, ST_TG + 17);
}

// Far-off coordinates once made the line loop step through billions of
// pixels (or overflow); they are cut to the raster's surroundings first.
TEST_F(TgRaster, HugeCoordinatesCannotMakeLineDrawingRunForEver)
{
    tg_db_rastermode().line_colour = 3;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const SegmentCase cases[] = {
        {0.5f, 0.5f, 1.0e30f, 1.0e30f, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}}},
        {-3.0e38f, 2.5f, 3.0e38f, 2.5f, box(1, 3, 12, 3)},
        {1.0e20f, 1.0e20f, 2.0e20f, 5.0f, {}},
        {0.5f, 0.5f, inf, 0.5f, {}},
        {0.5f, 0.5f, nan, 0.5f, {}},
    };
    for (const SegmentCase& c : cases)
        EXPECT_EQ(segment(c.x1, c.y1, c.x2, c.y2), c.expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;

    // The world transform can make any point far off.
    make(12, 10);
    tg_db_rastermode().x_scale = 1.0e30f;
    const float x[] = {0.0f, 1.0f}, y[] = {0.5f, 0.5f};
    tg_ras_pl(2, x, y, nx, ny, raster.data(), status);
    EXPECT_EQ(painted(), box(1, 1, 12, 1));
}

// A segment from a far-off first point had its cut end computed from that
// point, where rounding threw it off the line (a diagonal came out as the
// bottom row), and a far end that rounding hid from the cut overflowed the
// line loop.
TEST_F(TgRaster, FarOffEndsLoseNoPrecisionWhenCut)
{
    tg_db_rastermode().line_colour = 3;
    const SegmentCase cases[] = {
        {1.0e30f, 1.0e30f, 0.5f, 0.5f, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}}},
        {-2.0e38f, 5.5f, 3.0e9f, 5.5f, box(1, 6, 12, 6)},
        {3.0e9f, 2.5f, -2.0e38f, 2.5f, box(1, 3, 12, 3)},
    };
    for (const SegmentCase& c : cases)
        EXPECT_EQ(segment(c.x1, c.y1, c.x2, c.y2), c.expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
}

} // namespace
