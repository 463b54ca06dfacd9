// Synthetic data in-process: answers given in command mode, the terminal
// captured; the triangle and the surface, whose questions and clicks go
// through the graphics, are replayed on the recording driver from a macro.
#include "ops/display/qto_synthetic.hpp"

#include "gs/widgets/widget_fixture.hpp"
#include "io/io.hpp"
#include "ops/diffraction/qto_geometry.hpp"
#include "support/dialogue_probe.hpp"
#include "support/fresh_program.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

class Synthetic : public ::testing::Test {
protected:
    void SetUp() override { qtest::fresh_program(); }
    void TearDown() override { qtest::reset_dialogue(); }
    std::vector<std::string> run(const std::string& answers, const std::function<void()>& op)
    {
        qtest::Answers given(answers);
        qtest::TerminalCapture terminal;
        op();
        return terminal.lines();
    }
    std::int32_t status = STATUS_GOOD;
};

// An NX by NY image with pixel-centre axes.
struct Image {
    int nx, ny;
    std::vector<float> data, xaxis, yaxis;
    Image(int x, int y, float fill = 0.0f) : nx(x), ny(y), data(static_cast<std::size_t>(x * y), fill)
    {
        for (int i = 1; i <= nx; ++i) xaxis.push_back(static_cast<float>(i) - 0.5f);
        for (int j = 1; j <= ny; ++j) yaxis.push_back(static_cast<float>(j) - 0.5f);
    }
    float& at(int i, int j) { return data[static_cast<std::size_t>((i - 1) + (j - 1) * nx)]; }
};

// CREATE DATA: the defined extent, region, axes, zero values and texts;
// values beyond the new extent keep theirs.
TEST_F(Synthetic, CreateDataMakesAZeroRegion)
{
    const int X = 120, Y = 60;
    std::vector<float> data(X * Y, 7.0f), variances(X * Y, 7.0f), xaxis(X, -1.0f), yaxis(Y, -1.0f);
    QtoDataSet set;
    set.data = data.data();
    set.variances = variances.data();
    set.xaxis = xaxis.data();
    set.yaxis = yaxis.data();
    run("100\n50\n", [&] { qto_createdata(true, {X, Y}, set, status); });
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ((std::vector<int>{set.xnumdat, set.ynumdat, set.xstrelm, set.ystrelm, set.xendelm, set.yendelm}),
              (std::vector<int>{100, 50, 1, 1, 100, 50}));
    EXPECT_EQ(xaxis[0], 0.5f);
    EXPECT_EQ(xaxis[99], 99.5f);
    EXPECT_EQ(yaxis[49], 49.5f);
    EXPECT_EQ(xaxis[100], -1.0f);
    EXPECT_EQ((std::vector<std::string>{set.title, set.xlabel, set.ylabel, set.zlabel}),
              (std::vector<std::string>{"Simulated Data", "Columns", "Rows", "Intensity"}));
    for (int j = 1; j <= Y; ++j)
        for (int i = 1; i <= X; ++i) {
            const float expected = i <= 100 && j <= 50 ? 0.0f : 7.0f;
            const std::size_t k = static_cast<std::size_t>((i - 1) + (j - 1) * X);
            ASSERT_EQ(data[k], expected) << i << ", " << j;
            ASSERT_EQ(variances[k], expected) << i << ", " << j;
        }
    // Sizes beyond the arrays are refused by the question and asked again.
    set.variances = nullptr;
    run("121\n0\n3\n2\n", [&] { qto_createdata(false, {X, Y}, set, status); });
    EXPECT_EQ((std::vector<int>{set.xnumdat, set.ynumdat}), (std::vector<int>{3, 2}));
}

// GAUSSIAN against hand values: peak, widths, rotation, addition to what
// is there, and the region's limits.
TEST_F(Synthetic, GaussianPeakWidthsAndRotation)
{
    const float e05 = std::exp(-0.5f), e025 = std::exp(-0.25f), e1 = std::exp(-1.0f), e2 = std::exp(-2.0f);
    struct Probe {
        int di, dj;
        float factor;
    };
    const struct {
        const char* name;
        const char* answers; // centre x, y, intensity, angle, widths
        std::vector<Probe> probes;
    } cases[] = {
        {"round", "10.5\n10.5\n100\n0\n1\n1\n", {{0, 0, 1.0f}, {1, 0, e05}, {-1, 0, e05}, {0, 1, e05}, {0, -1, e05}}},
        {"first axis along X", "10.5\n10.5\n100\n0\n2\n1\n", {{2, 0, e05}, {0, 1, e05}, {0, 2, e2}}},
        {"turned 90 degrees", "10.5\n10.5\n100\n90\n2\n1\n", {{0, 2, e05}, {1, 0, e05}, {2, 0, e2}}},
        {"turned 45 degrees", "10.5\n10.5\n100\n45\n2\n1\n", {{1, 1, e025}, {1, -1, e1}, {-1, 1, e1}}},
    };
    for (const auto& c : cases) {
        Image im(21, 21, 10.0f);
        status = STATUS_GOOD;
        run(c.answers,
            [&] { qto_gaussian(21, 21, 1, 1, 21, 21, im.xaxis.data(), im.yaxis.data(), im.data.data(), status); });
        ASSERT_EQ(status, STATUS_GOOD) << c.name;
        for (const Probe& p : c.probes)
            EXPECT_NEAR(im.at(11 + p.di, 11 + p.dj), 10.0f + 100.0f * p.factor, 0.3f)
                << c.name << " " << p.di << "," << p.dj;
    }

    // The region 3..8 by 4..9: the default centre is its middle (5.0, 6.0),
    // which lies on pixel corners; nothing outside the region changes.
    Image im(12, 12, 1.0f);
    status = STATUS_GOOD;
    run("\n\n50\n0\n0.5\n0.5\n",
        [&] { qto_gaussian(12, 12, 3, 4, 8, 9, im.xaxis.data(), im.yaxis.data(), im.data.data(), status); });
    ASSERT_EQ(status, STATUS_GOOD);
    for (int j = 1; j <= 12; ++j)
        for (int i = 1; i <= 12; ++i) {
            const bool inside = i >= 3 && i <= 8 && j >= 4 && j <= 9;
            if (!inside) {
                ASSERT_EQ(im.at(i, j), 1.0f) << i << ", " << j;
            } else if ((i == 5 || i == 6) && (j == 6 || j == 7)) {
                EXPECT_NEAR(im.at(i, j), 1.0f + 50.0f * std::exp(-1.0f), 0.2f) << i << ", " << j;
            }
        }

    // Zero widths are refused by the profile; nothing is added.
    Image flat(5, 5);
    status = STATUS_GOOD;
    run("2.5\n2.5\n10\n0\n0\n1\n",
        [&] { qto_gaussian(5, 5, 1, 1, 5, 5, flat.xaxis.data(), flat.yaxis.data(), flat.data.data(), status); });
    EXPECT_EQ(status, ST_MA + 21);
    EXPECT_EQ(flat.data, std::vector<float>(25, 0.0f));

    // A region starting at 0 is refused before anything is asked.
    status = STATUS_GOOD;
    qto_gaussian(5, 5, 0, 1, 5, 5, flat.xaxis.data(), flat.yaxis.data(), flat.data.data(), status);
    EXPECT_EQ(status, ST_QTO + 5);
}

// SYMMETRIC FUNCTION: profile 1, 2, ..., 10 about the corner (5, 5); the
// four pixels touching it lie at radius 0.7071, between elements 1 and 2;
// beyond the last element the last value is added; with the X pixels twice
// as wide the X distance counts twice.
TEST_F(Synthetic, SymmetricFunctionFromAProfile)
{
    std::vector<float> profile(40, 0.0f);
    for (int k = 0; k < 10; ++k) profile[static_cast<std::size_t>(k)] = static_cast<float>(k + 1);
    QtoDataSet memory;
    memory.xnumdat = 10;
    memory.data = profile.data();
    memory.x_pixel_size = 1.0e-4f;
    Image im(20, 20, 1.0f);
    QtoDataSet set;
    set.set_roi({1, 1, 20, 20});
    set.x_pixel_size = set.y_pixel_size = 1.0e-4f;
    set.data = im.data.data();
    run("5.0\n5.0\n", [&] { qto_symfun({20, 20}, memory, set, status); });
    ASSERT_EQ(status, STATUS_GOOD);
    for (auto [i, j] : {std::pair{5, 5}, std::pair{6, 5}, std::pair{5, 6}, std::pair{6, 6}})
        EXPECT_NEAR(im.at(i, j), 1.0f + 1.2071f, 1.0e-4f);
    EXPECT_NEAR(im.at(8, 5), 1.0f + 3.0495f, 1.0e-3f); // r = sqrt(2.5^2 + 0.5^2) = 2.5495
    EXPECT_EQ(im.at(20, 20), 1.0f + 10.0f);

    Image wide(20, 20);
    set.data = wide.data.data();
    set.x_pixel_size = 2.0e-4f;
    run("5.0\n5.0\n", [&] { qto_symfun({20, 20}, memory, set, status); });
    EXPECT_NEAR(wide.at(7, 5), std::hypot(3.0f, 0.5f) + 0.5f, 1.0e-4f); // r = sqrt((2 x 1.5)^2 + 0.5^2)
}

// The powder ring kernel on an untilted detector: distance 0.1 m, 2-theta
// 45 degrees, 100 micron pixels give a ring of radius 1000 pixels.
TEST_F(Synthetic, PowderRingUntilted)
{
    const int X = 1100, Y = 3;
    std::vector<float> data(X * Y, 0.0f);
    const float pi = QTO_PI;
    // Beam centre on the corner (0, 1.5): pixel 1001 of row 2 has its
    // centre 1000 pixels away.
    QtoGeometry corner;
    corner.x_beam_centre = 0.5f;
    corner.y_beam_centre = 1.5f;
    corner.sample_distance = 0.1f;
    QtoDataSet set;
    set.set_roi({1, 1, X, Y});
    set.x_pixel_size = set.y_pixel_size = 1.0e-4f;
    set.data = data.data();
    qto_addpowderring({X, Y}, set, corner, pi / 4.0f, 100.0f, 2.0e-4f, status);
    ASSERT_EQ(status, STATUS_GOOD);
    auto at = [&](int i, int j) { return data[static_cast<std::size_t>((i - 1) + (j - 1) * X)]; };
    EXPECT_NEAR(at(1001, 2), 100.0f, 0.01f);
    EXPECT_NEAR(at(1003, 2), 100.0f * std::exp(-0.5f), 0.2f); // one width out
    EXPECT_EQ(at(990, 2), 0.0f);                              // beyond 5 widths
    EXPECT_EQ(at(1, 2), 0.0f);

    const struct {
        float width, xps;
        int xs, xe;
        std::int32_t code;
    } refused[] = {{0.0f, 1.0e-4f, 1, X, ST_MA + 21},
                   {1.0e-4f, -1.0f, 1, X, ST_MA + 21},
                   {1.0e-4f, 1.0e-4f, 0, X, ST_MA + 5},
                   {1.0e-4f, 1.0e-4f, 5, X + 1, ST_MA + 5}};
    for (const auto& r : refused) {
        std::vector<float> d(X * Y, 0.0f);
        std::int32_t s = STATUS_GOOD;
        QtoDataSet refused_set;
        refused_set.set_roi({r.xs, 1, r.xe, Y});
        refused_set.x_pixel_size = r.xps;
        refused_set.y_pixel_size = 1.0e-4f;
        refused_set.data = d.data();
        qto_addpowderring({X, Y}, refused_set, corner, pi / 4.0f, 100.0f, r.width, s);
        EXPECT_EQ(s, r.code);
        EXPECT_EQ(d, std::vector<float>(X * Y, 0.0f));
    }
}

// On a tilted detector every bright pixel lies on the ring's 2-theta as
// the experimental geometry computes it, all round the ring.
TEST_F(Synthetic, PowderRingTiltedLiesOnItsTwoTheta)
{
    const int N = 240;
    const float deg = QTO_PI / 180.0f;
    QtoGeometry g;
    g.x_beam_centre = 120.0f;
    g.y_beam_centre = 110.0f;
    g.sample_distance = 0.02f;
    g.tilt_rotation = 30.0f * deg;
    g.tilt_angle = 20.0f * deg;
    const float two_theta = 20.0f * deg;
    std::vector<float> data(N * N, 0.0f);
    QtoDataSet set;
    set.set_roi({1, 1, N, N});
    set.x_pixel_size = set.y_pixel_size = 1.0e-4f;
    set.data = data.data();
    qto_addpowderring({N, N}, set, g, two_theta, 100.0f, 1.0e-4f, status);
    ASSERT_EQ(status, STATUS_GOOD);
    const QtoCone cone = qto_cone(g, 1.0e-4f, 1.0e-4f);
    int bright = 0, quadrants = 0;
    bool quadrant[4] = {};
    for (int j = 1; j <= N; ++j)
        for (int i = 1; i <= N; ++i) {
            const float v = data[static_cast<std::size_t>((i - 1) + (j - 1) * N)];
            const QtoConePoint p = qto_cone_pixel(cone, i, j);
            const double off = std::abs(p.two_theta - two_theta) / deg;
            if (v >= 90.0f) {
                ++bright;
                EXPECT_LT(off, 0.25) << i << ", " << j;
                quadrant[(p.x > 0 ? 1 : 0) + (p.y > 0 ? 2 : 0)] = true;
            }
            if (off > 2.0) {
                EXPECT_EQ(v, 0.0f) << i << ", " << j;
            }
        }
    for (bool q : quadrant) quadrants += q;
    EXPECT_GT(bright, 100);
    EXPECT_EQ(quadrants, 4);
}

// TRIANGLE: the constant is added once to each pixel of the filled
// triangle, vertices included.
class SyntheticWidgets : public WidgetTest {};

TEST_F(SyntheticWidgets, TriangleAddsTheConstantOnce)
{
    qto_synthetic_reset_for_tests();
    Image im(12, 12, 1.0f);
    replay({"2", "2", "8", "2", "2", "8", "2.0"});
    {
        qtest::TerminalCapture terminal;
        qto_triangle(12, 12, 1, 1, 12, 12, im.data.data(), status);
    }
    ASSERT_EQ(status, STATUS_GOOD);
    for (int j = 1; j <= 12; ++j)
        for (int i = 1; i <= 12; ++i) {
            const bool inside = i >= 2 && j >= 2 && i + j <= 10;
            EXPECT_EQ(im.at(i, j), inside ? 3.0f : 1.0f) << i << ", " << j;
        }
}

// SURFACE INTERPOLATION through 25 clicked points of a plane reproduces
// the plane inside the points; with too few points the fit fails, warns
// and leaves the memory undefined and untouched.
TEST_F(SyntheticWidgets, SurfaceThroughClickedPoints)
{
    qto_synthetic_reset_for_tests();
    const int N = 20;
    Image im(N, N);
    auto plane = [](float x, float y) { return 3.0f + 2.0f * x + 0.5f * y; };
    for (int j = 1; j <= N; ++j)
        for (int i = 1; i <= N; ++i) im.at(i, j) = plane(im.xaxis[i - 1], im.yaxis[j - 1]);
    std::vector<std::string> answers = {"25"};
    for (int b = 0; b < 5; ++b)
        for (int a = 0; a < 5; ++a) {
            answers.push_back(std::to_string(3.5 + 3 * a));
            answers.push_back(std::to_string(3.5 + 3 * b));
        }
    answers.push_back("0.01");
    replay(answers);
    std::vector<float> mdata(N * N, -5.0f);
    QtoDataSet shown;
    shown.set_roi({1, 1, N, N});
    shown.title = "Plane";
    shown.xlabel = "X";
    shown.ylabel = "Y";
    shown.zlabel = "Z";
    shown.data = im.data.data();
    shown.xaxis = im.xaxis.data();
    shown.yaxis = im.yaxis.data();
    QtoDataSet memory;
    memory.data = mdata.data();
    bool defined = false;
    std::vector<std::string> lines;
    {
        qtest::TerminalCapture terminal;
        qto_surface({N, N}, shown, memory, defined, status);
        lines = terminal.lines();
    }
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(defined);
    for (int j = 4; j <= 16; ++j)
        for (int i = 4; i <= 16; ++i)
            EXPECT_NEAR(mdata[static_cast<std::size_t>((i - 1) + (j - 1) * N)], im.at(i, j), 0.02f) << i << ", " << j;
    bool reported = false;
    for (const auto& l : lines) reported |= l.rfind("INFO: Achieved RMS closeness of fit = ", 0) == 0;
    EXPECT_TRUE(reported);

    std::int32_t ok = STATUS_GOOD;
    io_close_inmacro(ok);
    replay({"3", "3.5", "3.5", "9.5", "3.5", "3.5", "9.5", "0.01"});
    std::vector<float> untouched(N * N, -5.0f);
    bool defined2 = false;
    {
        qtest::TerminalCapture terminal;
        memory.data = untouched.data();
        qto_surface({N, N}, shown, memory, defined2, status);
    }
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_FALSE(defined2);
    EXPECT_EQ(untouched, std::vector<float>(N * N, -5.0f));
}

} // namespace
