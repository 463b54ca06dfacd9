// Profiles along lines, arcs and radii: sample counts and the pixels they
// read, arcs in both senses and a full circle, projections of a band with
// their weights and truncation warning, radial shares and variances, the
// circularly symmetric function, and the argument codes.
#include "ma/ma.hpp"
#include "io/io.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace {

std::string position()
{
    std::string p = st_position();
    p.erase(p.find_last_not_of(' ') + 1);
    return p;
}

// An image whose value names its pixel: 100 x + y.
struct Named {
    int xmax, ymax;
    std::vector<float> v, var;
    Named(int xm, int ym) : xmax(xm), ymax(ym), v(static_cast<std::size_t>(xm) * ym), var(v.size())
    {
        for (int y = 1; y <= ym; ++y)
            for (int x = 1; x <= xm; ++x) {
                v[static_cast<std::size_t>(x - 1 + (y - 1) * xm)] = static_cast<float>(100 * x + y);
                var[static_cast<std::size_t>(x - 1 + (y - 1) * xm)] = static_cast<float>((100 * x + y) * (100 * x + y));
            }
    }
};

struct Profile {
    bool truncated = false;
    int n = -1;
    std::vector<float> pos = std::vector<float>(200, -9.0f), value = pos, error = pos;
};

// ---- Straight slices ---------------------------------------------------------------

TEST(Slice, SampleCountsAndPixels)
{
    const Named img(12, 6);
    struct Case {
        float x1, y1, x2, y2;
        int maxslice;
        int n;
        bool truncated;
        std::vector<float> values; // the first samples
    };
    const Case cases[] = {
        {0, 0.5f, 10, 0.5f, 12, 10, false, {101, 201, 301, 401, 501, 601, 701, 801, 901, 1001}},
        {10, 0.5f, 0, 0.5f, 12, 10, false, {1001, 901, 801}},
        {0, 0.5f, 10.9f, 0.5f, 12, 10, false, {101, 201}},
        {3, 3, 3.9f, 3, 12, 0, false, {}},
        {0, 0.5f, 12, 0.5f, 5, 5, true, {101, 201, 301, 401, 501}},
        {2.5f, 0, 2.5f, 6, 12, 6, false, {301, 302, 303, 304, 305, 306}},
        {0, 0, 6, 6, 12, 8, false, {101, 202, 202, 303, 404, 404, 505, 606}},
        {12, 6, 12, 0, 12, 6, false, {1206, 1205}}, // on the upper edge: its last pixels
    };
    for (const auto& c : cases) {
        std::int32_t status = STATUS_GOOD;
        Profile p;
        ma_slice(img.xmax, img.ymax, img.v.data(), img.var.data(), c.x1, c.y1, c.x2, c.y2, 0, true, c.maxslice,
                 p.truncated, p.n, p.pos.data(), p.value.data(), p.error.data(), status);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(p.n, c.n) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
        EXPECT_EQ(p.truncated, c.truncated);
        for (std::size_t k = 0; k < c.values.size(); ++k) {
            EXPECT_EQ(p.value[k], c.values[k]) << k;
            EXPECT_FLOAT_EQ(p.error[k], c.values[k]) << k;
            EXPECT_EQ(p.pos[k], static_cast<float>(k) + 0.5f);
        }
        EXPECT_EQ(p.value[static_cast<std::size_t>(std::max(p.n, 0))], -9.0f); // nothing beyond
    }
}

// ---- Arcs --------------------------------------------------------------------------

TEST(ArcSlice, SenseLengthAndPath)
{
    const Named img(21, 21);
    struct Case {
        float xm, ym, xe, ye;
        int n;
        float ysign; // which side of the centre the inner samples lie
    };
    const Case cases[] = {
        {10, 20, 0, 10, 32, 1.0f},  // anticlockwise through the upper half
        {10, 0, 0, 10, 32, -1.0f},  // clockwise through the lower half
        {10, 20, 20, 10, 64, 0.0f}, // end in the start's direction: a full circle
    };
    for (const auto& c : cases) {
        std::int32_t status = STATUS_GOOD;
        Profile p;
        ma_arcslice(img.xmax, img.ymax, img.v.data(), img.var.data(), 20, 10, c.xm, c.ym, c.xe, c.ye, 10, 10, 0,
                    false, 200, p.truncated, p.n, p.pos.data(), p.value.data(), p.error.data(), status);
        ASSERT_EQ(status, STATUS_GOOD);
        ASSERT_EQ(p.n, c.n);
        EXPECT_FALSE(p.truncated);
        EXPECT_EQ(p.error[0], -9.0f); // no variances asked
        EXPECT_EQ(p.value[0], 2111.0f); // the start (20, 10) is pixel (21, 11)
        const auto px = [&](int k) { return static_cast<int>(p.value[static_cast<std::size_t>(k)]) / 100; };
        const auto py = [&](int k) { return static_cast<int>(p.value[static_cast<std::size_t>(k)]) % 100; };
        if (c.ysign != 0.0f) {
            // The last sample reaches the end (0, 10); the middle one the arc's top or bottom.
            EXPECT_LE(px(c.n - 1), 2);
            EXPECT_NEAR(py(c.n - 1), 11, 1);
            EXPECT_NEAR(px(c.n / 2), 11, 1);
            EXPECT_NEAR(py(c.n / 2), c.ysign > 0 ? 20 : 1, 1);
        } else {
            EXPECT_NEAR(px(c.n / 4), 11, 1); // a quarter of the way round: the top
            EXPECT_NEAR(py(c.n / 4), 20, 1);
            EXPECT_NEAR(px(c.n - 1), 21, 1); // back at the start
            EXPECT_NEAR(py(c.n - 1), 11, 1);
        }
        // Every sample stays about 10 pixels from the centre.
        for (int k = 0; k < c.n; ++k) EXPECT_NEAR(std::hypot(px(k) - 10.5, py(k) - 10.5), 10.0, 1.3) << k;
    }

    // Cut to MAXSLICE.
    std::int32_t status = STATUS_GOOD;
    Profile p;
    ma_arcslice(21, 21, img.v.data(), img.var.data(), 20, 10, 10, 20, 0, 10, 10, 10, 0, true, 7, p.truncated, p.n,
                p.pos.data(), p.value.data(), p.error.data(), status);
    EXPECT_EQ(p.n, 7);
    EXPECT_TRUE(p.truncated);
    EXPECT_FLOAT_EQ(p.error[6], p.value[6]);
    EXPECT_EQ(p.value[7], -9.0f);
}

TEST(Slices, ArgumentCodes)
{
    const Named img(10, 8);
    struct Case {
        bool arc;
        int xmax, ymax, maxslice;
        float x1, y1, x2, y2, xc, yc;
        int code;
    };
    const Case cases[] = {
        {false, 0, 8, 10, 1, 1, 2, 2, 0, 0, 1},    {false, 10, 8, 0, 1, 1, 2, 2, 0, 0, 1},
        {false, 10, 0, 10, 1, 1, 2, 2, 0, 0, 2},   {false, 10, 8, 10, -0.1f, 1, 2, 2, 0, 0, 21},
        {false, 10, 8, 10, 1, 1, 10.1f, 2, 0, 0, 21}, {false, 10, 8, 10, 1, 8.5f, 2, 2, 0, 0, 22},
        {true, 10, 8, 10, 11, 1, 2, 2, 5, 4, 21},  {true, 10, 8, 10, 1, 1, 2, -1, 5, 4, 22},
        {true, 10, 8, 10, 5, 4, 2, 2, 5, 4, 9999}, {true, 10, 8, 10, 1, 1, 5, 4, 5, 4, 9999},
    };
    for (const auto& c : cases) {
        qtest::reset_dialogue();
        std::int32_t status = STATUS_GOOD;
        Profile p;
        if (c.arc)
            ma_arcslice(c.xmax, c.ymax, img.v.data(), img.var.data(), c.x1, c.y1, 5, 8, c.x2, c.y2, c.xc, c.yc, 0,
                        false, c.maxslice, p.truncated, p.n, p.pos.data(), p.value.data(), p.error.data(), status);
        else
            ma_slice(c.xmax, c.ymax, img.v.data(), img.var.data(), c.x1, c.y1, c.x2, c.y2, 0, false, c.maxslice,
                     p.truncated, p.n, p.pos.data(), p.value.data(), p.error.data(), status);
        EXPECT_EQ(status, ST_MA + c.code) << c.code;
        EXPECT_EQ(position(), c.arc ? "Subroutine MA_ARCSLICE V0.1" : "Subroutine MA_SLICE V0.1");
        EXPECT_EQ(p.n, -1);
    }
    qtest::reset_dialogue();
}

// ---- Projections -------------------------------------------------------------------

struct Projection {
    bool truncated = false;
    int n = -1;
    std::vector<float> pos = std::vector<float>(40, -9.0f), value = pos, squares = pos, weights = pos;
};

Projection project(const std::vector<float>& data, int xmax, int ymax, const std::vector<float>& xc,
                   const std::vector<float>& yc, float binsize, int maxproj, std::int32_t& status, int ystrelm = 1)
{
    Projection p;
    ma_projection(xmax, ymax, 1, ystrelm, xmax, ymax, data.data(), nullptr, 1.0f, 1.0f, xc.data(), yc.data(), 0, true,
                  binsize, maxproj, p.truncated, p.n, p.pos.data(), p.value.data(), p.squares.data(),
                  p.weights.data(), status);
    return p;
}

// Also pins the rows beyond a band with vertical edges: they take no part
// (a vertical edge counted for every row let the row above the band in).
TEST(Projection, BandAlongXWeightsMeansAndNoRowBeyondVerticalEdges)
{
    // 10 by 4: columns hold 1 .. 10 in rows 1 and 2; rows 3 and 4 hold a
    // large value outside the band y = 0 .. 2.
    std::vector<float> data(40);
    for (int y = 1; y <= 4; ++y)
        for (int x = 1; x <= 10; ++x) data[static_cast<std::size_t>(x - 1 + (y - 1) * 10)] = y <= 2 ? x : 1000.0f;
    const std::vector<float> xc = {0, 10, 10, 0, 0}, yc = {0, 0, 2, 2, 0};
    std::int32_t status = STATUS_GOOD;
    const Projection p = project(data, 10, 4, xc, yc, 1.0f, 40, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(p.n, 11); // INT(10 / 1) + 1
    EXPECT_FALSE(p.truncated);
    // Every one of the 20 pixels gives a total weight of 1.
    EXPECT_NEAR(std::accumulate(p.weights.begin(), p.weights.begin() + p.n, 0.0), 20.0, 1e-4);
    // Each bin k stands for the distance k - 1 .. k along the band; a pixel
    // disc of width W = 1.128 bins reaches E = (W - 1) / 2 into each
    // neighbouring bin. Inner bins are symmetric means of their column.
    const double w = 2.0 * std::sqrt(0.3183099), e = (w - 1.0) / 2.0;
    for (int k = 0; k < p.n; ++k) {
        const auto i = static_cast<std::size_t>(k);
        EXPECT_EQ(p.pos[i], k + 0.5f);
        if (k >= 1 && k <= 8) {
            EXPECT_NEAR(p.weights[i], 2.0, 1e-5) << k;
            EXPECT_NEAR(p.value[i], k + 1.0, 1e-5) << k;
            const double sq = (k + 1.0) * (k + 1.0) + e * (k * k + (k + 2.0) * (k + 2.0));
            EXPECT_NEAR(p.squares[i], 2.0 * sq / w, 1e-3) << k;
        }
    }
    // Bin 1 also takes the part of column 1's disc before corner 1.
    EXPECT_NEAR(p.weights[0], 2.0, 1e-5);
    EXPECT_GT(p.value[0], 1.0f);
    EXPECT_LT(p.value[0], 2.0f);
    EXPECT_NEAR(p.weights[9], 2.0 * (1.0 + e) / w, 1e-5); // no column 11 beyond it
    EXPECT_NEAR(p.weights[10], 2.0 * e / w, 1e-5);        // the end of column 10's disc
    EXPECT_FLOAT_EQ(p.value[10], 10.0f);
    EXPECT_EQ(p.pos[11], -9.0f);
}

TEST(Projection, TruncationWarningAndRegionRows)
{
    std::vector<float> data(40, 3.0f);
    const std::vector<float> xc = {0, 10, 10, 0, 0}, yc = {0, 0, 4, 4, 0};
    {
        qtest::TerminalCapture terminal;
        std::int32_t status = STATUS_GOOD;
        const Projection p = project(data, 10, 4, xc, yc, 1.0f, 6, status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(p.n, 6);
        EXPECT_TRUE(p.truncated);
        EXPECT_EQ(terminal.lines(), (std::vector<std::string>{
                                        "WARNING: There is not enough room for the whole of the required",
                                        "         projection. The end of the projection will be truncated."}));
        for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(p.value[static_cast<std::size_t>(k)], 3.0f);
        EXPECT_EQ(p.value[6], -9.0f);
    }
    // Rows below the region take no part.
    for (std::size_t i = 0; i < 10; ++i) data[i] = 500.0f;
    std::int32_t status = STATUS_GOOD;
    const Projection p = project(data, 10, 4, xc, yc, 1.0f, 40, status, 2);
    EXPECT_NEAR(std::accumulate(p.weights.begin(), p.weights.begin() + p.n, 0.0), 30.0, 1e-4);
    for (int k = 0; k < p.n; ++k) EXPECT_FLOAT_EQ(p.value[static_cast<std::size_t>(k)], 3.0f);
}

TEST(Projection, ProgressLineEvery200Rows)
{
    const std::vector<float> data(400, 1.0f);
    const std::vector<float> xc = {0, 1, 1, 0, 0}, yc = {0, 0, 400, 400, 0};
    qtest::TerminalCapture terminal;
    std::int32_t status = STATUS_GOOD;
    const Projection p = project(data, 1, 400, xc, yc, 1.0f, 40, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(p.n, 2);
    EXPECT_EQ(terminal.lines(), (std::vector<std::string>{"INFO: Number of rows treated =    200 ( 50%)",
                                                           "INFO: Number of rows treated =    400 (100%)"}));
}

TEST(Projection, ArgumentCodes)
{
    std::vector<float> data(40, 1.0f);
    const std::vector<float> xc = {0, 10, 10, 0, 0}, yc = {0, 0, 2, 2, 0};
    const std::vector<float> same = {3, 3, 10, 0, 3}, samey = {1, 1, 2, 2, 1};
    struct Case {
        int xmax, ymax, ys, maxproj;
        float binsize;
        bool coincide;
        int code;
    };
    for (const auto& c : {Case{0, 4, 1, 40, 1, false, 1}, Case{10, 4, 1, 0, 1, false, 1},
                          Case{10, 0, 1, 40, 1, false, 2}, Case{10, 4, 0, 40, 1, false, 6},
                          Case{10, 4, 1, 40, 0, false, 21}, Case{10, 4, 1, 40, -1, false, 21},
                          Case{10, 4, 1, 40, 1, true, 22}}) {
        qtest::reset_dialogue();
        qtest::TerminalCapture terminal;
        std::int32_t status = STATUS_GOOD;
        Projection p;
        ma_projection(c.xmax, c.ymax, 1, c.ys, 10, 4, data.data(), nullptr, 1.0f, 1.0f,
                      c.coincide ? same.data() : xc.data(), c.coincide ? samey.data() : yc.data(), 0, false,
                      c.binsize, c.maxproj, p.truncated, p.n, p.pos.data(), p.value.data(), p.squares.data(),
                      p.weights.data(), status);
        EXPECT_EQ(status, ST_MA + c.code) << c.code;
        EXPECT_EQ(position(), "Subroutine MA_PROJECTION V0.4");
        EXPECT_EQ(p.n, -1);
        EXPECT_EQ(terminal.text(), "");
    }
    qtest::reset_dialogue();
}

// ---- Radial profiles ---------------------------------------------------------------

struct Radial {
    std::vector<float> radii = std::vector<float>(8, -9.0f), profile = radii, var = radii, weights = radii;
};

// One pixel of value 4 at data coordinates (X, Y), about (0, 0), bins of 1.
Radial one_pixel(float x, float y, int method)
{
    const float data = 4.0f;
    const MaskByte mask = 0;
    std::int32_t status = STATUS_GOOD;
    Radial r;
    ma_radial(1, 1, 1, 1, 1, 1, &x, &y, &data, &mask, true, 0.0f, 0.0f, 1.0f, method, 8, r.radii.data(),
              r.profile.data(), r.var.data(), r.weights.data(), status);
    EXPECT_EQ(status, STATUS_GOOD);
    return r;
}

TEST(RadialProfile, SharesOfOnePixel)
{
    struct Case {
        float x, y;
        int method;
        std::vector<float> weights; // bins 1 .. 5
    };
    const Case cases[] = {
        {2.0f, 0.0f, 1, {0, 0.5f, 0.5f, 0, 0}},  {0.0f, 0.2f, 1, {0.7f, 0, 0, 0, 0}},
        {1.2f, 1.6f, 1, {0, 0.5f, 0.5f, 0, 0}}, // r = 2 along a diagonal
        {2.8f, 0.0f, 1, {0, 0, 0.7f, 0.3f, 0}}, {2.0f, 0.0f, 0, {0, 0, 1, 0, 0}},
        {2.4f, 0.0f, 0, {0, 0, 1, 0, 0}},        {7.6f, 0.0f, 1, {0, 0, 0, 0, 0}}, // beyond MAXRADIAL - 0.5
    };
    for (const auto& c : cases) {
        const Radial r = one_pixel(c.x, c.y, c.method);
        for (std::size_t k = 0; k < 5; ++k) {
            EXPECT_NEAR(r.weights[k], c.weights[k], 1e-6) << c.x << " bin " << k + 1;
            // A bin reached by part of one pixel holds its value and has it as
            // its variance; an empty bin is 0 with variance 0 (a share of at
            // most 0.01 counts as empty).
            const float want = c.weights[k] > 0.01f ? 4.0f : 0.0f;
            EXPECT_FLOAT_EQ(r.profile[k], want) << c.x << " bin " << k + 1;
            EXPECT_FLOAT_EQ(r.var[k], want) << c.x << " bin " << k + 1;
        }
    }
    const Radial r = one_pixel(0, 0, 1);
    for (std::size_t k = 0; k < 8; ++k) EXPECT_FLOAT_EQ(r.radii[k], k + 0.5f);
}

TEST(RadialProfile, MeansVariancesAndMask)
{
    // Four pixels at radius 1 with 1, 2, 3, 10, the last masked; a fifth at
    // the centre; two bins of 0.8 (radius 1 is 1.25 bins out: bin 2).
    const std::vector<float> xaxis = {-1, 0, 1}, yaxis = {-1, 0, 1};
    std::vector<float> data(9, 0.0f);
    std::vector<MaskByte> mask(9, 0);
    data[1] = 1; // (0, -1)
    data[3] = 2; // (-1, 0)
    data[5] = 3; // (1, 0)
    data[7] = 10; // (0, 1)
    mask[7] = 1;
    data[4] = 6; // centre
    std::int32_t status = STATUS_GOOD;
    Radial r;
    ma_radial(3, 3, 1, 1, 3, 3, xaxis.data(), yaxis.data(), data.data(), mask.data(), true, 0.0f, 0.0f, 0.8f, 0,
              2, r.radii.data(), r.profile.data(), r.var.data(), r.weights.data(), status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_FLOAT_EQ(r.weights[0], 1.0f);
    EXPECT_FLOAT_EQ(r.profile[0], 6.0f);
    EXPECT_FLOAT_EQ(r.weights[1], 3.0f);
    EXPECT_FLOAT_EQ(r.profile[1], 2.0f);
    EXPECT_FLOAT_EQ(r.var[1], 1.0f); // (1 + 4 + 9 - 4 * 3) / 2
    // The corners (1.77 bins out) lie beyond MAXRADIAL - 0.5 and are left out;
    // nothing is written beyond MAXRADIAL.
    EXPECT_EQ(r.profile[2], -9.0f);

    struct Code {
        int xmax, ymax, xs, maxradial, method;
        float binsize;
        int code;
    };
    for (const auto& c : {Code{0, 3, 1, 3, 0, 1, 1}, Code{3, 3, 1, 0, 0, 1, 1}, Code{3, 0, 1, 3, 0, 1, 2},
                          Code{3, 3, 0, 3, 0, 1, 5}, Code{3, 3, 4, 3, 0, 1, 5}, Code{3, 3, 1, 3, 2, 1, 17},
                          Code{3, 3, 1, 3, 1, 0, 21}, Code{3, 3, 1, 3, 1, -2, 21}}) {
        qtest::reset_dialogue();
        status = STATUS_GOOD;
        Radial bad;
        ma_radial(c.xmax, c.ymax, c.xs, 1, 3, 3, xaxis.data(), yaxis.data(), data.data(), nullptr, true, 0.0f, 0.0f,
                  c.binsize, c.method, c.maxradial, bad.radii.data(), bad.profile.data(), bad.var.data(),
                  bad.weights.data(), status);
        EXPECT_EQ(status, ST_MA + c.code) << c.code;
        EXPECT_EQ(position(), "Subroutine MA_RADIAL V0.5");
        EXPECT_EQ(bad.profile[0], -9.0f);
    }
    qtest::reset_dialogue();
}

// ---- Circularly symmetric function -------------------------------------------------

TEST(SymmetricFunction, ValuesFromTheProfile)
{
    const std::vector<float> profile = {10, 20, 30, 40, -1};
    struct Case {
        float xc, yc; // centre, for pixel (1, 1) whose centre is (0.5, 0.5)
        int method;
        float add;
    };
    const Case cases[] = {
        {2.5f, 0.5f, 1, 25.0f},  // r = 2.0: the mean of elements 2 and 3
        {0.5f, 3.1f, 1, 31.0f},  // r = 2.6: 0.9 of 3, 0.1 of 4
        {0.5f, 0.5f, 1, 10.0f},  // the centre: element 1
        {0.8f, 0.9f, 1, 10.0f},  // r = 0.5: still element 1
        {9.5f, 0.5f, 1, 40.0f},  // beyond the last element: the last
        {2.5f, 0.5f, 0, 30.0f},  // nearest: NINT(2.0) + 1 = 3
        {2.3f, 0.5f, 0, 30.0f},  // r = 1.8: NINT(1.8) + 1 = 3
        {1.9f, 0.5f, 0, 20.0f},  // r = 1.4: NINT(1.4) + 1 = 2
        {20.5f, 0.5f, 0, 40.0f},
        {2.5f, 0.5f, -1, 0.0f},  // a negative method adds nothing
    };
    for (const auto& c : cases) {
        std::int32_t status = STATUS_GOOD;
        float pixel = 1.0f; // added to what the pixel holds
        ma_symfun(1.0f, 5, 4, profile.data(), c.xc, c.yc, c.method, 1.0f, 1.0f, 1, 1, 1, 1, 1, 1, &pixel, status);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_NEAR(pixel, 1.0f + c.add, 1e-4f) << c.xc << "," << c.yc << " method " << c.method;
    }

    // Factors and bin size scale the radius: (0.75 * 2, 0) / 0.5 = 3 bins,
    // halfway between elements 3 and 4.
    std::int32_t status = STATUS_GOOD;
    float pixel = 0.0f;
    ma_symfun(0.5f, 5, 4, profile.data(), 1.25f, 0.5f, 1, 2.0f, 7.0f, 1, 1, 1, 1, 1, 1, &pixel, status);
    EXPECT_NEAR(pixel, 35.0f, 1e-4f);
}

TEST(SymmetricFunction, ArgumentCodes)
{
    const std::vector<float> profile = {1, 2, 3};
    struct Case {
        int xmax, ymax, xs, maxprofile, numprofile, method;
        float binsize;
        int code;
    };
    for (const auto& c : {Case{0, 2, 1, 3, 3, 1, 1, 1}, Case{2, 2, 1, 0, 3, 1, 1, 1}, Case{2, 0, 1, 3, 3, 1, 1, 2},
                          Case{2, 2, 0, 3, 3, 1, 1, 5}, Case{2, 2, 3, 3, 3, 1, 1, 5}, Case{2, 2, 1, 3, 3, 2, 1, 17},
                          Case{2, 2, 1, 3, 3, 1, 0, 21}, Case{2, 2, 1, 3, 0, 1, 1, 22}, Case{2, 2, 1, 3, 4, 1, 1, 22}}) {
        qtest::reset_dialogue();
        std::int32_t status = STATUS_GOOD;
        std::vector<float> data(4, 5.0f);
        ma_symfun(c.binsize, c.maxprofile, c.numprofile, profile.data(), 1.0f, 1.0f, c.method, 1.0f, 1.0f, c.xmax,
                  c.ymax, c.xs, 1, 2, 2, data.data(), status);
        EXPECT_EQ(status, ST_MA + c.code) << c.code;
        EXPECT_EQ(position(), "Subroutine MA_SYMFUN V0.3");
        EXPECT_EQ(data, std::vector<float>(4, 5.0f));
    }
    qtest::reset_dialogue();
}

} // namespace
