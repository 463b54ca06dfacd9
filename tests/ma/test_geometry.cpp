// Plane geometry: coordinate conversions, lines, circles, turns, and the
// prepared polygon test (boundary cases, a non-convex polygon against a
// plain crossing count, and the preparation errors).
#include "ma/ma.hpp"
#include "io/io.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Three axis values at 0.5, 1.5 and 2.5 sit on the pixel centres, so inside the range both
// conversions below should return their input unchanged, and only the clamping at the ends shows
// up.
const std::vector<float> axis3 = {0.5f, 1.5f, 2.5f};

// ---- Coordinates -------------------------------------------------------------------

TEST(Coordinates, DataToPixelAndBack)
{
    struct Case {
        float data, pixel;
    };
    // Data to pixel keeps values from 0 to 3 as they are and clamps anything outside, so -4 gives
    // 0 and 3.2 gives 3, the outer edges of the three pixels.
    for (const auto& c : {Case{1.5f, 1.5f}, Case{0.5f, 0.5f}, Case{0.25f, 0.25f}, Case{0.0f, 0.0f},
                          Case{-4.0f, 0.0f}, Case{2.75f, 2.75f}, Case{3.2f, 3.0f}, Case{1.9f, 1.9f}}) {
        std::int32_t status = STATUS_GOOD;
        float p = -1.0f;
        ma_dc2pixc(3, 3, axis3.data(), c.data, p, status);
        EXPECT_FLOAT_EQ(p, c.pixel) << c.data;
    }
    // Pixel to data clamps to the first and last axis value, so 0.2 gives 0.5, 2.9 gives 2.5, and
    // ±1e30 give the same two ends.
    for (const auto& c : {Case{0.5f, 0.5f}, Case{1.0f, 1.0f}, Case{0.2f, 0.5f}, Case{2.9f, 2.5f},
                          Case{-1e30f, 0.5f}, Case{1e30f, 2.5f}, Case{2.0f, 2.0f}}) {
        std::int32_t status = STATUS_GOOD;
        float d = -1.0f;
        ma_pc2dc(3, 3, axis3.data(), c.data, d, status);
        EXPECT_FLOAT_EQ(d, c.pixel) << c.data;
    }
    // A non-uniform axis: the round trip holds between the centres.
    const std::vector<float> axis = {10.0f, 11.0f, 13.0f, 17.0f, 25.0f};
    // Steps of 0.25 from the first centre 0.5 to the last 4.5 stay inside the clamped range, so
    // converting pixel to data and back must return p to within 1e-5 on this uneven axis.
    for (float p = 0.5f; p <= 4.5f; p += 0.25f) {
        std::int32_t status = STATUS_GOOD;
        float d = 0.0f, back = 0.0f;
        ma_pc2dc(5, 5, axis.data(), p, d, status);
        ma_dc2pixc(5, 5, axis.data(), d, back, status);
        EXPECT_NEAR(back, p, 1e-5) << p;
    }
    // One defined value: a pixel wide about it.
    std::int32_t status = STATUS_GOOD;
    float p = 0.0f;
    // With only the value 10 defined, pixel 1 is taken one data unit wide about it: 10.25 is a
    // quarter past the centre 0.5, giving 0.75.
    ma_dc2pixc(1, 1, axis.data(), 10.25f, p, status);
    EXPECT_FLOAT_EQ(p, 0.75f);
}

// ---- Lines -------------------------------------------------------------------------

TEST(Lines, SlopeIntersectPerpendicularSide)
{
    std::int32_t status = STATUS_GOOD;
    bool ok = false;
    float slope = 0.0f, intercept = 0.0f;
    // A vertical line reports slope +1.7e38, or -1.7e38 when y decreases, and puts its x value,
    // here 1, in the intercept.
    ma_slope(1, 1, 1, 5, ok, slope, intercept, status);
    EXPECT_TRUE(ok);
    EXPECT_EQ(slope, 1.7e38f);
    EXPECT_EQ(intercept, 1.0f);
    ma_slope(1, 5, 1, 1, ok, slope, intercept, status);
    EXPECT_EQ(slope, -1.7e38f);
    // Two equal points define no line: ok is false and both outputs are set to 1.7e38.
    ma_slope(2, 3, 2, 3, ok, slope, intercept, status);
    EXPECT_FALSE(ok);
    EXPECT_EQ(slope, 1.7e38f);
    EXPECT_EQ(intercept, 1.7e38f);
    ma_slope(0, 1, 2, 5, ok, slope, intercept, status);
    EXPECT_EQ(slope, 2.0f);
    EXPECT_EQ(intercept, 1.0f);

    struct Cross {
        float x1, y1, x2, y2, x3, y3, x4, y4;
        int code;
        float xi, yi;
    };
    // Expected codes: 0 is one crossing, with its point; 2 is parallel; 1 is the same line; -1 is
    // a line given by two equal points. All but 0 leave xi and yi at 9. Verticals only 0.00005
    // apart still count as one line.
    const Cross crosses[] = {
        {0, 0, 1, 1, 0, 2, 2, 0, 0, 1, 1},             // y = x and y = -x + 2
        {0, 0, 1, 1, 0, 1, 1, 2, 2, 9, 9},             // parallel
        {0, 0, 1, 1, 2, 2, 3, 3, 1, 9, 9},             // the same line
        {1, 0, 1, 5, 1.00005f, 2, 1.00005f, 7, 1, 9, 9}, // two vertical lines 0.00005 apart
        {1, 0, 1, 5, 3, 0, 3, 5, 2, 9, 9},             // two vertical lines apart
        {2, 0, 2, 5, 0, 1, 4, 3, 0, 2, 2},             // first vertical
        {0, 1, 4, 3, 2, 5, 2, 0, 0, 2, 2},             // second vertical
        {0, 0, 0, 0, 0, 1, 1, 2, -1, 9, 9},            // a line of two equal points
    };
    for (const auto& c : crosses) {
        // Code and point start at values no case expects, so a call that writes nothing fails the
        // checks.
        int code = 7;
        float xi = 9.0f, yi = 9.0f;
        ma_intersect(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, code, xi, yi, status);
        EXPECT_EQ(code, c.code) << c.x1 << " " << c.y1 << " " << c.x3 << " " << c.y3;
        EXPECT_FLOAT_EQ(xi, c.xi);
        EXPECT_FLOAT_EQ(yi, c.yi);
    }

    float xi = 0.0f, yi = 0.0f;
    // The arguments give the line through (0,0) and (2,2), that is y = x, then the point (0,2);
    // the foot of the perpendicular from that point onto the line is (1,1).
    ma_perintersect(0, 0, 2, 2, 0, 2, xi, yi, status);
    EXPECT_FLOAT_EQ(xi, 1.0f);
    EXPECT_FLOAT_EQ(yi, 1.0f);
    {
        qtest::TerminalCapture terminal;
        xi = 5.0f;
        // A line of two equal points writes one PANIC line and leaves xi alone, while status stays
        // good, as checked after this block.
        ma_perintersect(1, 1, 1, 1, 0, 2, xi, yi, status);
        EXPECT_EQ(terminal.lines(), std::vector<std::string>{"PANIC: This should not be possible"});
        EXPECT_EQ(xi, 5.0f);
    }
    EXPECT_EQ(status, STATUS_GOOD);

    struct Side {
        float x1, y1, x2, y2, xp, yp;
        int side;
    };
    // -1 means the point is left of the direction from the first point to the second, 1 right, 0
    // on the line or its extension. A 5e-7 offset still counts as on the line, reversing the
    // direction flips the sign, and two equal points give -999.
    const Side sides[] = {
        {0, 0, 1, 0, 0.5f, 1, -1},  {0, 0, 1, 0, 0.5f, -1, 1}, {0, 0, 1, 0, 0.5f, 0.0000005f, 0},
        {1, 0, 0, 0, 0.5f, 1, 1},   {0, 0, 0, 1, -1, 5, -1},   {0, 0, 0, 1, 1, 5, 1},
        {0, 1, 0, 0, -1, 5, 1},     {0, 1, 0, 0, 0, 9, 0},     {3, 3, 3, 3, 0, 0, -999},
    };
    for (const auto& c : sides) {
        int side = 7;
        ma_pointvector(c.x1, c.y1, c.x2, c.y2, c.xp, c.yp, side, status);
        EXPECT_EQ(side, c.side) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2 << " point " << c.xp
                                << "," << c.yp;
    }
}

TEST(Lines, LineAndCircle)
{
    struct Case {
        float slope, intercept, radius;
        int n;
        float x1, y1, x2, y2;
    };
    const float h = std::sqrt(0.5f);
    // The circle is taken about the origin. y = 0 cuts it at x = ±1, y = 1 touches it once at
    // (0,1) with the second point left at 9, y = x cuts it at ±sqrt(0.5), and y = 2 misses it,
    // leaving n = 0 and all points at 9.
    for (const auto& c : {Case{0, 0, 1, 2, -1, 0, 1, 0}, Case{0, 1, 1, 1, 0, 1, 9, 9}, Case{1, 0, 1, 2, -h, -h, h, h},
                          Case{0, 2, 1, 0, 9, 9, 9, 9}}) {
        std::int32_t status = STATUS_GOOD;
        int n = -1;
        float x1 = 9, y1 = 9, x2 = 9, y2 = 9;
        ma_linecircle(c.slope, c.intercept, c.radius, n, x1, y1, x2, y2, status);
        EXPECT_EQ(n, c.n);
        EXPECT_NEAR(x1, c.x1, 1e-6);
        EXPECT_NEAR(y1, c.y1, 1e-6);
        EXPECT_NEAR(x2, c.x2, 1e-6);
        EXPECT_NEAR(y2, c.y2, 1e-6);
    }
}

// ---- Angles, circles and turns -----------------------------------------------------------

TEST(Circles, AnglesAndCircleThroughThreePoints)
{
    std::int32_t status = STATUS_GOOD;
    int code = -1;
    float angle = 9.0f;
    // Code 0 with angle pi/2 between (1,0) and (0,2); a zero first vector gives code 1, a zero
    // second vector code 2, and code 2 leaves the angle at its prior value.
    ma_cal_angvectors(1, 0, 0, 2, code, angle, status);
    EXPECT_EQ(code, 0);
    EXPECT_NEAR(angle, M_PI / 2, 1e-6);
    ma_cal_angvectors(1, 1, -3, -3, code, angle, status); // opposite: exactly pi, no NaN
    EXPECT_NEAR(angle, M_PI, 1e-6);
    angle = 9.0f;
    ma_cal_angvectors(0, 0, 1, 0, code, angle, status);
    EXPECT_EQ(code, 1);
    ma_cal_angvectors(1, 0, 0, 0, code, angle, status);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(angle, 9.0f);

    struct Case {
        float x1, y1, x2, y2, x3, y3;
        int code;
        float xc, yc, r;
    };
    // Code 0 gives centre and radius; 2 means the three points are on one line, whichever lies
    // between; 1 means two points coincide. Both failures leave xc, yc and r at 9.
    const Case cases[] = {
        {1, 0, 0, 1, -1, 0, 0, 0, 0, 1},
        {0, 0, 2, 0, 1, 0, 2, 9, 9, 9},    // third point between the others
        {1, 0, 0, 0, 2, 0, 2, 9, 9, 9},    // first point between
        {0, 0, 1, 1, 2, 2, 2, 9, 9, 9},    // second point between
        {1, 2, 3, 4, 1, 2, 1, 9, 9, 9},    // first and third equal
        {5, 5, 5, 5, 1, 2, 1, 9, 9, 9},    // first and second equal
    };
    for (const auto& c : cases) {
        int circle = -1;
        float xc = 9, yc = 9, r = 9;
        ma_cal_circentre(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, circle, xc, yc, r, status);
        EXPECT_EQ(circle, c.code) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " " << c.x3 << "," << c.y3;
        EXPECT_NEAR(xc, c.xc, 1e-5);
        EXPECT_NEAR(yc, c.yc, 1e-5);
        EXPECT_NEAR(r, c.r, 1e-5);
    }
    // Three points on known circles, taken at angles that exercise every
    // choice of chord (obtuse at each point, all acute) and either side.
    struct Circle {
        float xc, yc, r;
        float a1, a2, a3; // degrees
    };
    // The tolerance scales with the radius, so a circle of radius 10 may be off by 1e-3 and one of
    // radius 0.5 by 5e-5.
    for (const auto& k : {Circle{3, -2, 5, 0, 100, 200}, Circle{3, -2, 5, 0, 20, 40}, Circle{-7, 4, 2, 10, 200, 250},
                          Circle{0, 0, 10, 350, 90, 170}, Circle{1, 1, 0.5f, 45, 135, 270},
                          Circle{2, 2, 3, 0, 120, 240}}) {
        auto px = [&](float a) { return k.xc + k.r * static_cast<float>(std::cos(a * M_PI / 180)); };
        auto py = [&](float a) { return k.yc + k.r * static_cast<float>(std::sin(a * M_PI / 180)); };
        int circle = -1;
        float xc = 0, yc = 0, r = 0;
        ma_cal_circentre(px(k.a1), py(k.a1), px(k.a2), py(k.a2), px(k.a3), py(k.a3), circle, xc, yc, r, status);
        EXPECT_EQ(circle, 0);
        EXPECT_NEAR(xc, k.xc, 1e-4 * k.r) << k.a1 << " " << k.a2 << " " << k.a3;
        EXPECT_NEAR(yc, k.yc, 1e-4 * k.r);
        EXPECT_NEAR(r, k.r, 1e-4 * k.r);
    }
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST(Circles, SenseOfTurn)
{
    struct Case {
        float x1, y1, x2, y2, x3, y3;
        int sense;
    };
    // A left turn, for example (0,0) to (1,0) to (1,1), is anticlockwise and gives -1; a right
    // turn gives 1; three points on a line, or a path back to its start, give 0. The flag stays 0
    // in every case.
    for (const auto& c : {Case{0, 0, 1, 0, 1, 1, -1}, Case{0, 0, 1, 0, 1, -1, 1}, Case{0, 0, 1, 0, 2, 0, 0},
                          Case{0, 0, 1, 0, 0, 0, 0}, Case{0, 0, 0, 1, -1, 1, -1}, Case{0, 0, 0, 1, 1, 1, 1},
                          Case{0, 0, -1, -1, -2, -1.5f, 1}}) {
        std::int32_t status = STATUS_GOOD;
        int flag = 5, sense = 5;
        ma_clockwise(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, flag, sense, status);
        EXPECT_EQ(flag, 0);
        EXPECT_EQ(sense, c.sense) << c.x2 << "," << c.y2 << " -> " << c.x3 << "," << c.y3;
    }
}

TEST(Geometry, BadStatusOnEntryWritesNothing)
{
    std::int32_t status = STATUS_GOOD;
    // The status system is set up first so that the routines below can record their position once
    // status is made bad.
    st_def_system(status);
    status = ST_MA + 99;
    float p = 7.0f;
    ma_dc2pixc(3, 3, axis3.data(), 1.0f, p, status);
    int code = 7;
    float xc = 7, yc = 7, r = 7;
    ma_cal_circentre(1, 0, 0, 1, -1, 0, code, xc, yc, r, status);
    EXPECT_EQ(p, 7.0f);
    EXPECT_EQ(code, 7);
    EXPECT_EQ(status, ST_MA + 99);
    // After both calls the position still names the pixel conversion, so the circle routine,
    // entered with the same bad status, did not replace it; the trailing padding is trimmed before
    // comparing.
    std::string pos = st_position();
    pos.erase(pos.find_last_not_of(' ') + 1);
    EXPECT_EQ(pos, "Subroutine MA_DC2PIXC V0.3");
}

// ---- Polygon test -----------------------------------------------------------------------

struct Polygon {
    std::vector<float> x, y;
    // w and iw are sized once; the error cases lower only the lengths lw and liw passed with them,
    // so the vectors keep their full size.
    std::vector<float> w = std::vector<float>(800);
    std::vector<std::int16_t> iw = std::vector<std::int16_t>(400);
    int lw = 800, liw = 200;

    void prepare()
    {
        ma_ga05a(static_cast<int>(x.size()), 1, w.data(), lw, iw.data(), liw, x.data(), y.data(), 0, 0, 0);
    }
    float test(float xp, float yp) const
    {
        // The result starts at a value no case expects, so a call that writes nothing is caught.
        float result = 12345.0f;
        ma_ga05b(xp, yp, result, static_cast<int>(x.size()), 1, w.data(), lw, iw.data(), liw, x.data(), y.data(), 0,
                 0, 0);
        return result;
    }
};

// Inside by the even-odd rule, for a point on no edge.
bool crossing_inside(const Polygon& p, float xp, float yp)
{
    // Each edge runs between consecutive vertices, and the first vertex is repeated at the end, so
    // the last pair closes the polygon. A horizontal edge never passes the straddle test, so the
    // division sees y1 != y2.
    bool inside = false;
    for (std::size_t i = 0; i + 1 < p.x.size(); ++i) {
        const float x1 = p.x[i], y1 = p.y[i], x2 = p.x[i + 1], y2 = p.y[i + 1];
        if ((y1 > yp) != (y2 > yp) && xp < x1 + (yp - y1) * (x2 - x1) / (y2 - y1)) inside = !inside;
    }
    return inside;
}

TEST(PolygonTest, SquareBoundaryAndDistances)
{
    // The square lists its first vertex again at the end; the preparation errors below show it
    // must be closed this way.
    Polygon sq{{0, 10, 10, 0, 0}, {0, 0, 10, 10, 0}};
    sq.prepare();
    ASSERT_FALSE(ma_ga05_failed(sq.iw.data(), sq.liw));
    struct Case {
        float x, y, result;
    };
    // The result is the signed horizontal distance along y = yp to the nearest edge: positive
    // inside, 0 on an edge, negative beside the polygon (12,5 gives -2), and -1e38 above or below
    // it. So (9.5, 9.99) gives 0.5 even though the top edge is only 0.01 away.
    const Case cases[] = {
        {5, 5, 5},      {12, 5, -2},  {10, 5, 0},   {0, 5, 0},     {5, 0, 0},     {5, 10, 0},  {0, 0, 0},
        {10, 10, 0},    {5, -1, -1e38f}, {5, 11, -1e38f}, {1, 3, 1}, {-3, 5, -3}, {12, 0, -2}, {-1, 10, -1},
        {9.5f, 9.99f, 0.5f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(sq.test(c.x, c.y), c.result) << c.x << "," << c.y;
}

TEST(PolygonTest, NonConvexPolygonAgreesWithCrossingCount)
{
    // A comb with a notch cut into its foot, listed clockwise: horizontal
    // edges at intermediate levels and vertices at the height of other
    // extremal ones.
    Polygon comb{{0, 0, 2, 2, 4, 4, 6, 6, 8, 8, 3, 3, 1, 1, 0},
                 {0, 9, 9, 3, 3, 9, 9, 3, 3, -2, -2, 1, 1, 0, 0}};
    comb.prepare();
    ASSERT_FALSE(ma_ga05_failed(comb.iw.data(), comb.liw));
    int inside = 0;
    // At each sample the sign of the result must agree with the even-odd count; requiring over 100
    // inside points stops the test passing with every point outside.
    for (int j = 0; j < 35; ++j)
        for (int i = 0; i < 47; ++i) {
            const float xp = -1.31f + 0.23f * i, yp = -2.71f + 0.37f * j;
            const float r = comb.test(xp, yp);
            EXPECT_EQ(r > 0.0f, crossing_inside(comb, xp, yp)) << xp << "," << yp << " gives " << r;
            inside += r > 0.0f;
        }
    EXPECT_GT(inside, 100);
    // On vertices and edges the result is 0 (inside for the callers).
    struct Point {
        float x, y;
    };
    // Vertices, the notch corners and points on horizontal and vertical edges all give exactly 0.
    for (const auto& p : {Point{0, 5}, Point{2, 9}, Point{2, 5}, Point{4, 3}, Point{3, 3}, Point{8, 0},
                          Point{5, -2}, Point{3, 1}, Point{2, 1}, Point{1, 0.5f}, Point{0.5f, 0}, Point{3, -1},
                          Point{7, 3}, Point{0, 0}, Point{8, -2}})
        EXPECT_EQ(comb.test(p.x, p.y), 0.0f) << p.x << "," << p.y;
    // An anticlockwise triangle, and a polygon with a level at its tip.
    Polygon tri{{0, 4, 2, 0}, {0, 0, 3, 0}};
    tri.prepare();
    for (int j = 0; j < 14; ++j)
        for (int i = 0; i < 17; ++i) {
            const float xp = -0.51f + 0.3f * i, yp = -0.51f + 0.3f * j;
            EXPECT_EQ(tri.test(xp, yp) > 0.0f, crossing_inside(tri, xp, yp)) << xp << "," << yp;
        }
    EXPECT_EQ(tri.test(2, 3), 0.0f);              // the apex, the highest level
    EXPECT_NEAR(tri.test(2.1f, 3), -0.1f, 1e-6);   // beside it, outside
    EXPECT_NEAR(tri.test(2, 0), 0.0f, 0.0f);       // on the lowest level
    // At y = 1.5 the triangle's sides are at x = 1 and x = 3, so the point (2, 1.5) is one unit
    // from each.
    EXPECT_NEAR(tri.test(2, 1.5f), 1.0f, 1e-6);    // inside, one unit from both sides
}

TEST(PolygonTest, PreparationErrors)
{
    struct Case {
        std::vector<float> x, y;
        int lw, liw;
        int error;
        const char* reason;
    };
    // A zig-zag of 12 teeth has 24 extremal vertices and 24 levels' worth
    // of sub-pieces.
    std::vector<float> zx, zy;
    // Teeth at x = 2i rise to peaks at 2i + 1 of height 1, 2, 3 in turn. The outline then drops to
    // y = -5 at x = 24, runs back to x = 0 and closes at (0,0).
    for (int i = 0; i < 12; ++i) {
        zx.push_back(static_cast<float>(2 * i)), zy.push_back(0.0f);
        zx.push_back(static_cast<float>(2 * i + 1)), zy.push_back(static_cast<float>(1 + i % 3));
    }
    zx.push_back(24.0f), zy.push_back(-5.0f);
    zx.push_back(0.0f), zy.push_back(-5.0f);
    zx.push_back(0.0f), zy.push_back(0.0f);
    // An outline whose last vertex differs from the first in y or in x gives code 3; too short an
    // lw gives 1; an liw of 4 or 8 gives 2.
    const Case cases[] = {
        {{0, 10, 10, 0, 0}, {0, 0, 10, 10, 1}, 800, 200, 3, "THE DATA IS NOT PERIODIC"},
        {{0, 10, 10, 0, 1}, {0, 0, 10, 10, 0}, 800, 200, 3, "THE DATA IS NOT PERIODIC"},
        {zx, zy, 40, 200, 1, "iw IS TOO SMALL"},
        {zx, zy, 800, 4, 2, "lnd IS TOO SMALL"},
        {zx, zy, 800, 8, 2, "lnd IS TOO SMALL"},
    };
    for (const auto& c : cases) {
        Polygon p{c.x, c.y};
        p.lw = c.lw;
        p.liw = c.liw;
        qtest::TerminalCapture terminal;
        p.prepare();
        // The error code is left in iw[0]. The terminal gets the reason, indented by 32 spaces,
        // before the line that names the routine.
        EXPECT_EQ(p.iw[0], c.error);
        EXPECT_TRUE(ma_ga05_failed(p.iw.data(), p.liw));
        EXPECT_EQ(terminal.lines(),
                  (std::vector<std::string>{std::string(32, ' ') + c.reason, " + ERROR RETURN FROM GA05 BECAUSE"}));
        // A test after a failed preparation finds every point outside.
        EXPECT_EQ(p.test(5, 5), -1e38f);
    }
    // The same zig-zag with enough room agrees with the crossing count.
    Polygon z{zx, zy};
    // With the full lengths the zig-zag prepares without error, and the grid below must match the
    // crossing count over the whole polygon.
    z.prepare();
    ASSERT_FALSE(ma_ga05_failed(z.iw.data(), z.liw));
    for (int j = 0; j < 31; ++j)
        for (int i = 0; i < 88; ++i) {
            const float xp = -0.537f + 0.29f * i, yp = -5.523f + 0.31f * j;
            EXPECT_EQ(z.test(xp, yp) > 0.0f, crossing_inside(z, xp, yp)) << xp << "," << yp;
        }
}

TEST(PolygonTest, ExchangeSort)
{
    std::vector<float> a = {3, -1, 7, 7, 0, -5, 2};
    // The sort is ascending and in place and keeps duplicates, so both 7s remain.
    kb01a(a.data(), static_cast<int>(a.size()));
    EXPECT_EQ(a, (std::vector<float>{-5, -1, 0, 2, 3, 7, 7}));
    std::vector<float> one = {4};
    // Lengths 1 and 0 leave the array as it was.
    kb01a(one.data(), 1);
    kb01a(one.data(), 0);
    EXPECT_EQ(one, std::vector<float>{4});
}

} // namespace
