// The geometric transforms in-process: answers given in command mode, the
// terminal captured, small arrays with axes 0.5, 1.5, ... filled by each
// test.
#include "ops/display/qto_geometric.hpp"

#include "io/io.hpp"
#include "support/dialogue_probe.hpp"
#include "support/fresh_program.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace {

// A data set of NX by NY arrays (values, variances, axes) and its record.
struct Set {
    int nx, ny;
    std::vector<float> data, variances, xaxis, yaxis;
    QtoDataSet record;

    Set(int nx_, int ny_) : nx(nx_), ny(ny_), data(nx_ * ny_, 0.0f), variances(nx_ * ny_, 0.0f), xaxis(nx_), yaxis(ny_)
    {
        for (int i = 0; i < nx; ++i) xaxis[i] = static_cast<float>(i) + 0.5f;
        for (int i = 0; i < ny; ++i) yaxis[i] = static_cast<float>(i) + 0.5f;
        record.data = data.data();
        record.variances = variances.data();
        record.xaxis = xaxis.data();
        record.yaxis = yaxis.data();
        record.xnumdat = nx;
        record.ynumdat = ny;
        region(1, 1, nx, ny);
    }
    void region(int xs, int ys, int xe, int ye)
    {
        record.xstrelm = xs;
        record.ystrelm = ys;
        record.xendelm = xe;
        record.yendelm = ye;
    }
    float& at(int i, int j) { return data[(j - 1) * nx + (i - 1)]; }
    float& var(int i, int j) { return variances[(j - 1) * nx + (i - 1)]; }
    // Value 10 * i + j (variance i + j) at every pixel.
    void fill()
    {
        for (int j = 1; j <= ny; ++j)
            for (int i = 1; i <= nx; ++i) {
                at(i, j) = static_cast<float>(10 * i + j);
                var(i, j) = static_cast<float>(i + j);
            }
    }
    float sum() const { return std::accumulate(data.begin(), data.end(), 0.0f); }
};

bool has(const std::vector<std::string>& lines, const std::string& text)
{
    for (const auto& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

class Geometric : public ::testing::Test {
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
    // MOVE/ROTATE of D into M with ANSWERS.
    std::vector<std::string> move(Set& d, Set& m, const std::string& answers, bool variances = true)
    {
        QtoDataSet& r = d.record;
        QtoDataSet& o = m.record;
        return run(answers, [&] { qto_move({d.nx, d.ny}, r, variances, o, status); });
    }
    int flag = -9;
    std::int32_t status = STATUS_GOOD;
};

// Angle 0 and a translation of 3 in data coordinates move the region three
// pixels to the right (no centre is asked); a quarter turn about the
// region's middle puts pixel (i, j) on (5 - j, i) exactly, variances too.
TEST_F(Geometric, MoveTranslatesAndTurnsAQuarter)
{
    Set d(8, 6), m(8, 6);
    d.fill();
    d.region(1, 1, 4, 4);
    // Direct, angle 0, shift (3, 0), exact area, output region 1..8 x 1..6.
    auto lines = move(d, m, "YES\n0\n3\n0\n0\n1\n1\n8\n6\n");
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_FALSE(has(lines, "CENTRE ROTATION"));
    for (int j = 1; j <= 4; ++j)
        for (int i = 1; i <= 4; ++i) {
            EXPECT_EQ(m.at(i + 3, j), d.at(i, j)) << i << "," << j;
            EXPECT_EQ(m.var(i + 3, j), d.var(i, j));
        }
    EXPECT_EQ(m.at(1, 1), 0.0f);
    EXPECT_EQ(m.at(5, 5), 0.0f); // row 5 is outside the region
    EXPECT_EQ(m.record.xendelm, 8);
    EXPECT_TRUE(has(lines, "INFO: Time for transformation = "));
    EXPECT_EQ(m.xaxis[0], 0.5f);
    EXPECT_EQ(m.xaxis[7], 7.5f);

    // 90 degrees about the default centre (2, 2), both ways of moving.
    for (const char* subpixels : {"0", "1"}) {
        m.data.assign(m.data.size(), -1.0f);
        move(d, m, std::string("YES\n90\n\n\n0\n0\n") + subpixels + "\n1\n1\n8\n6\n");
        ASSERT_EQ(status, STATUS_GOOD);
        float total = 0.0f;
        for (int j = 1; j <= 4; ++j)
            for (int i = 1; i <= 4; ++i) {
                EXPECT_NEAR(m.at(5 - j, i), d.at(i, j), 1e-3f) << subpixels << " " << i << "," << j;
                EXPECT_NEAR(m.var(5 - j, i), d.var(i, j), 1e-3f);
                total += m.at(5 - j, i);
            }
        EXPECT_NEAR(total, 16 * 25.0f + 16 * 2.5f, 1e-2f); // the sum of the region
        EXPECT_EQ(m.at(6, 1), 0.0f);
    }
}

// Two input and two output points: centre (150, 100), 90 degrees, shift
// (50, 50), no distance error; the angle becomes the next direct default.
TEST_F(Geometric, MoveFromTwoPairsOfPoints)
{
    Set d(4, 4), m(4, 4);
    d.fill();
    auto lines = move(d, m, "NO\n100\n100\n200\n100\n200\n100\n200\n200\n0\n1\n1\n4\n4\n", false);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(has(lines, "INFO: Estimated distance error at transformation coordinates =   0.0000")) << lines[0];
    // A second, direct call accepts the defaults: 90 degrees about the
    // region's middle (2, 2), shift (50, 50) moves everything out.
    move(d, m, "YES\n\n\n\n\n\n0\n1\n1\n4\n4\n", false);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(m.sum(), 0.0f);
    // Without the shift the quarter turn shows: (i, j) goes to (5 - j, i).
    move(d, m, "YES\n\n\n\n0\n0\n0\n1\n1\n4\n4\n", false);
    EXPECT_NEAR(m.at(4, 1), d.at(1, 1), 1e-3f);
}

// Whole factors sum blocks (axes averaged, pixel size multiplied);
// 2.000005 counts as whole; 1.5 shares by overlap and keeps the total,
// the axes becoming pixel centres.
TEST_F(Geometric, RebinByWholeAndRealFactors)
{
    struct Case {
        const char* answers;
        int xend, yend;
        float first; // memory (1, 1)
        float xaxis1, xaxis2;
    };
    const Case cases[] = {
        {"2\n2\n1\n1\n", 3, 2, 4.0f, 1.0f, 3.0f},
        {"2.000005\n2\n1\n1\n", 3, 2, 4.0f, 1.0f, 3.0f},
        {"1.5\n1.5\n0\n0\n1\n1\n8\n8\n", 8, 8, 2.25f, 0.5f, 1.5f},
    };
    for (const Case& c : cases) {
        Set d(8, 8), m(8, 8);
        d.data.assign(d.data.size(), 1.0f);
        d.region(1, 1, 6, 4);
        QtoDataSet& o = m.record;
        d.record.x_pixel_size = 1.0e-4f;
        d.record.y_pixel_size = 2.0e-4f;
        status = STATUS_GOOD;
        run(c.answers, [&] { qto_rebin(false, {8, 8}, d.record, false, flag, o, status); });
        const int mxnum = o.xnumdat;
        const float mysize = o.y_pixel_size;
        ASSERT_EQ(status, STATUS_GOOD) << c.answers;
        EXPECT_EQ(flag, 0);
        EXPECT_EQ(o.xendelm, c.xend) << c.answers;
        EXPECT_EQ(o.yendelm, c.yend);
        EXPECT_EQ(mxnum, c.xend);
        EXPECT_NEAR(m.sum(), 24.0f, 1e-3f) << c.answers;
        EXPECT_NEAR(m.at(1, 1), c.first, 1e-5f) << c.answers;
        EXPECT_NEAR(m.xaxis[0], c.xaxis1, 1e-6f);
        EXPECT_NEAR(m.xaxis[1], c.xaxis2, 1e-6f);
        EXPECT_NEAR(mysize, 2.0e-4f * (c.xaxis1 == 1.0f ? 2.0f : 1.5f), 1e-9f); // the pixels grow
    }
}

// An escape at the questions is reset: flag -1, memory untouched.
TEST_F(Geometric, RebinEscapeLeavesTheMemory)
{
    Set d(4, 4), m(4, 4);
    d.data.assign(d.data.size(), 1.0f);
    QtoDataSet& o = m.record;
    o.x_pixel_size = o.y_pixel_size = 0.0f;
    run("2\n\\\\\n", [&] { qto_rebin(false, {4, 4}, d.record, false, flag, o, status); });
    const float mxsize = o.x_pixel_size;
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(flag, -1);
    EXPECT_EQ(m.sum(), 0.0f);
    EXPECT_EQ(mxsize, 0.0f);
}

// Reflection in the vertical line x = 2: pixel i goes to 5 - i; the
// memory keeps the data's X axis and labels. 5 sub-pixels mean area
// re-binning; 2 sub-pixels land every share on its own pixel too.
TEST_F(Geometric, ReflectInAVerticalLine)
{
    for (const char* subpixels : {"0", "2", "5"}) {
        Set d(6, 5), m(6, 5);
        d.fill();
        d.region(1, 1, 4, 3);
        d.record.xlabel = "Columns";
        d.record.ylabel = "Rows";
        for (float& a : d.xaxis) a = 2.0f * a; // steps of 2: line x = 4
        status = STATUS_GOOD;
        run(std::string("4\n0\n4\n10\n") + subpixels + "\n", [&] {
            qto_reflect(false, 6, 5, d.record, true, flag, m.record, status);
        });
        ASSERT_EQ(status, STATUS_GOOD) << subpixels;
        EXPECT_EQ(flag, 0);
        EXPECT_TRUE(m.record.defined);
        for (int j = 1; j <= 3; ++j)
            for (int i = 1; i <= 4; ++i) {
                EXPECT_NEAR(m.at(5 - i, j), d.at(i, j), 1e-3f) << subpixels << " " << i << "," << j;
                EXPECT_NEAR(m.var(5 - i, j), d.var(i, j), 1e-3f);
            }
        EXPECT_EQ(m.at(5, 1), 0.0f);
        EXPECT_EQ(m.record.xlabel, "Columns");
        EXPECT_EQ(m.record.ylabel, "Rows");
        EXPECT_EQ(m.xaxis[3], d.xaxis[3]);
        EXPECT_EQ(m.record.xnumdat, 4);
    }
}

// A 5 by 3 region transposes into a 3 by 5 memory region with X and Y
// exchanged; one that does not fit is refused with the warning of the
// dimension at fault, the memory untouched.
TEST_F(Geometric, TransposeAndItsRefusals)
{
    Set d(8, 8), m(8, 8);
    d.fill();
    d.region(2, 1, 6, 3);
    d.record.xlabel = "X";
    d.record.ylabel = "Y";
    run("", [&] { qto_transpose(false, 8, 8, d.record, true, flag, m.record, status); });
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(flag, 0);
    const QtoDataSet& o = m.record;
    EXPECT_EQ((std::vector<int>{o.xstrelm, o.ystrelm, o.xendelm, o.yendelm, o.xnumdat, o.ynumdat}),
              (std::vector<int>{1, 2, 3, 6, 3, 6}));
    EXPECT_EQ(m.at(3, 6), d.at(6, 3));
    EXPECT_EQ(m.var(1, 2), d.var(2, 1));
    EXPECT_EQ(o.xlabel, "Y");
    EXPECT_EQ(o.ylabel, "X");

    struct Case {
        int xmax, ymax;
        const char* dimension;
        const char* limit;
    };
    for (const Case& c : {Case{8, 4, "second", "X-limit"}, Case{4, 8, "first", "Y-limit"}}) {
        Set e(c.xmax, c.ymax), n(c.xmax, c.ymax);
        e.fill();
        if (c.xmax == 8) e.region(1, 1, 5, 3);
        else e.region(1, 1, 3, 5);
        status = STATUS_GOOD;
        auto lines = run("", [&] { qto_transpose(false, c.xmax, c.ymax, e.record, false, flag, n.record, status); });
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(flag, 1);
        EXPECT_FALSE(n.record.defined);
        EXPECT_EQ(n.sum(), 0.0f);
        EXPECT_EQ(lines, (std::vector<std::string>{
                             std::string("WARNING: The operation is not possible because the ") + c.dimension +
                                 " dimension of",
                             "         the work arrays is not large enough to contain the transposed",
                             std::string("         ") + c.limit + " of the ADR"}));
    }
}

// FLIP left-right then top-bottom reverses the region in both directions,
// variances too; the same twice restores it.
TEST_F(Geometric, FlipBothWays)
{
    Set d(5, 4);
    d.fill();
    const Set original = d;
    auto flip = [&](const char* answer) {
        run(answer, [&] { qto_flip(true, 5, 4, 2, 1, 4, 3, d.data.data(), d.variances.data(), status); });
    };
    flip("YES\n");
    flip("NO\n");
    ASSERT_EQ(status, STATUS_GOOD);
    Set o = original;
    EXPECT_EQ(d.at(2, 1), o.at(4, 3));
    EXPECT_EQ(d.at(3, 2), o.at(3, 2));
    EXPECT_EQ(d.var(4, 1), o.var(2, 3));
    EXPECT_EQ(d.at(5, 1), o.at(5, 1));
    EXPECT_EQ(d.at(2, 4), o.at(2, 4));
    flip("\n"); // the remembered NO
    flip("YES\n");
    EXPECT_EQ(d.data, original.data);
    EXPECT_EQ(d.variances, original.variances);
}

// EXTEND from 4 x 3 to 6 x 4: new columns and the new row are zero, the
// axes go on with their last step, the region ends at the new size.
TEST_F(Geometric, ExtendZeroesAndContinuesTheAxes)
{
    Set d(7, 5);
    d.data.assign(d.data.size(), 9.0f);
    d.variances.assign(d.variances.size(), 9.0f);
    d.xaxis = {0.5f, 1.5f, 2.5f, 3.5f, -1.0f, -1.0f, -1.0f};
    d.yaxis = {10.0f, 12.0f, 14.0f, -1.0f, -1.0f};
    QtoDataSet& r = d.record;
    r.xaxis = d.xaxis.data();
    r.yaxis = d.yaxis.data();
    r.xnumdat = 4;
    r.ynumdat = 3;
    d.region(2, 2, 4, 3);
    run("6\n4\n", [&] { qto_extend(false, {7, 5}, true, r, status); });
    const int xnum = r.xnumdat, ynum = r.ynumdat, xs = r.xstrelm, ys = r.ystrelm, xe = r.xendelm, ye = r.yendelm;
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ((std::vector<int>{xnum, ynum, xs, ys, xe, ye}), (std::vector<int>{6, 4, 2, 2, 6, 4}));
    EXPECT_EQ(d.at(4, 3), 9.0f);
    EXPECT_EQ(d.at(5, 1), 0.0f);
    EXPECT_EQ(d.at(6, 3), 0.0f);
    EXPECT_EQ(d.at(1, 4), 0.0f);
    EXPECT_EQ(d.var(6, 4), 0.0f);
    EXPECT_EQ(d.at(7, 1), 9.0f); // beyond the new size
    EXPECT_EQ(d.at(1, 5), 9.0f);
    EXPECT_EQ(d.xaxis[5], 5.5f);
    EXPECT_EQ(d.xaxis[6], -1.0f);
    EXPECT_EQ(d.yaxis[3], 16.0f);
}

// First value 10 and increment -1 give 10, 9, 8, ...; the Y axis keeps
// its present first value and step when they are accepted.
TEST_F(Geometric, AxesScales)
{
    Set d(5, 3);
    d.yaxis = {2.0f, 4.0f, 6.0f};
    run("10\n-1\n\n\n", [&] {
        qto_axesscales(false, 5, 3, 4, 3, 1, 1, 4, 3, d.xaxis.data(), d.yaxis.data(), status);
    });
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(d.xaxis, (std::vector<float>{10.0f, 9.0f, 8.0f, 7.0f, 4.5f}));
    EXPECT_EQ(d.yaxis, (std::vector<float>{2.0f, 4.0f, 6.0f}));
}

} // namespace
