// The filters and transforms in-process: answers given in command mode,
// the terminal captured, small arrays filled by each test. Transforms are
// checked against a direct double-precision sum.
#include "ops/display/qto_filters_internal.hpp"

#include "io/io.hpp"
#include "support/dialogue_probe.hpp"
#include "support/fresh_program.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Arrays of XMAX by YMAX, column-major, 1-based accessors.
struct Image {
    int xmax, ymax;
    std::vector<float> v;
    Image(int x, int y, float fill = 0.0f) : xmax(x), ymax(y), v(static_cast<std::size_t>(x * y), fill) {}
    float& operator()(int i, int j) { return v[static_cast<std::size_t>((j - 1) * xmax + (i - 1))]; }
    float* data() { return v.data(); }
};

class Filters : public ::testing::Test {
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

int count_with(const std::vector<std::string>& lines, const std::string& text)
{
    int n = 0;
    for (const auto& l : lines) n += l.find(text) != std::string::npos;
    return n;
}

// The memory descriptors a transform sets.
struct Memory {
    bool defined = false;
    int xnum = -1, ynum = -1, xs = -1, ys = -1, xe = -1, ye = -1;
    std::string title, xlabel, ylabel, zlabel;
};

using Transform = void (*)(bool, const QtoSizes&, const QtoDataSet&, QtoDataSet&, std::int32_t&);

// A data set of the region XS..XE by YS..YE over DATA and VARIANCES.
QtoDataSet region_of(int xs, int ys, int xe, int ye, float* data, float* variances = nullptr)
{
    QtoDataSet d;
    d.set_roi({xs, ys, xe, ye});
    d.data = data;
    d.variances = variances;
    return d;
}

void call(Transform op, Image& data, int xs, int ys, int xe, int ye, Memory& m, std::vector<float>& mx,
          std::vector<float>& my, Image& mdata, std::int32_t& status)
{
    std::vector<float> axis(static_cast<std::size_t>(std::max(data.xmax, data.ymax)), 0.0f);
    QtoDataSet d = region_of(xs, ys, xe, ye, data.data());
    d.xaxis = d.yaxis = axis.data();
    QtoDataSet out = region_of(m.xs, m.ys, m.xe, m.ye, mdata.data());
    out.defined = m.defined;
    out.xnumdat = m.xnum;
    out.ynumdat = m.ynum;
    out.title = m.title;
    out.xlabel = m.xlabel;
    out.ylabel = m.ylabel;
    out.zlabel = m.zlabel;
    out.xaxis = mx.data();
    out.yaxis = my.data();
    op(false, {data.xmax, data.ymax}, d, out, status);
    m = {out.defined, out.xnumdat, out.ynumdat, out.xstrelm, out.ystrelm, out.xendelm,
         out.yendelm, out.title,   out.xlabel,  out.ylabel,  out.zlabel};
}

// The blur over the positional arguments.
void blur(int xmax, int ymax, int xs, int ys, int xe, int ye, bool variances_exist, float* data, float* variances,
          float* mdata, float* mvariances, std::int32_t& status)
{
    QtoDataSet out = region_of(1, 1, 0, 0, mdata, mvariances);
    qto_blur(false, {xmax, ymax}, region_of(xs, ys, xe, ye, data, variances), variances_exist, out, status);
}

// A region of every size below gets the same value pattern.
float pattern(int i, int j) { return std::sin(0.7f * static_cast<float>(i) + 1.3f * static_cast<float>(j * j)); }

// ---- Filters -----------------------------------------------------------------------

// The median window is cut at the region's edges; a 1 by 1 window copies
// the region; memory outside the region is not touched; a remembered size
// larger than a later region is offered at the region's width.
TEST_F(Filters, MedianRemovesAHotPixelInsideTheRegionOnly)
{
    struct Case {
        const char* answers;
        int xs, xe;
        bool copies;     // the region copied, else every region pixel 1.0
        bool wide_first; // a first call over the whole arrays
    };
    const Case cases[] = {
        {"3\n3\n", 2, 5, false, false}, {"1\n1\n", 2, 5, true, false}, {"5\n3\n\n\n", 3, 5, false, true}};
    for (const Case& c : cases) {
        qto_filters_reset_for_tests();
        Image data(6, 5, 50.0f), mdata(6, 5, -7.0f);
        for (int j = 2; j <= 4; ++j)
            for (int i = c.xs; i <= c.xe; ++i) data(i, j) = 1.0f;
        data(c.xs + 1, 3) = 100.0f;
        status = STATUS_GOOD;
        const auto lines = run(c.answers, [&] {
            if (c.wide_first)
                qto_medianfilter(false, 6, 5, 1, 1, 6, 5, data.data(), mdata.data(), status);
            mdata = Image(6, 5, -7.0f);
            qto_medianfilter(false, 6, 5, c.xs, 2, c.xe, 4, data.data(), mdata.data(), status);
        });
        ASSERT_EQ(status, STATUS_GOOD) << c.answers;
        for (int j = 1; j <= 5; ++j)
            for (int i = 1; i <= 6; ++i) {
                const bool inside = i >= c.xs && i <= c.xe && j >= 2 && j <= 4;
                const float want = !inside ? -7.0f : c.copies ? data(i, j) : 1.0f;
                EXPECT_EQ(mdata(i, j), want) << c.answers << " at " << i << "," << j;
            }
    }
}

// The box mean of a constant stays constant up to the region's edges; its
// variance v becomes v / 9 everywhere; a delta is spread evenly and keeps
// its sum.
TEST_F(Filters, BlurAveragesTheClippedBoxAndScalesTheVariances)
{
    Image data(8, 8, 4.0f), vars(8, 8, 9.0f), mdata(8, 8, -1.0f), mvars(8, 8, -1.0f);
    run("3\n3\n", [&] { blur(8, 8, 2, 2, 7, 7, true, data.data(), vars.data(), mdata.data(), mvars.data(), status); });
    ASSERT_EQ(status, STATUS_GOOD);
    for (int j = 1; j <= 8; ++j)
        for (int i = 1; i <= 8; ++i) {
            const bool inside = i >= 2 && i <= 7 && j >= 2 && j <= 7;
            EXPECT_FLOAT_EQ(mdata(i, j), inside ? 4.0f : -1.0f) << i << "," << j;
            EXPECT_FLOAT_EQ(mvars(i, j), inside ? 1.0f : -1.0f) << i << "," << j;
        }

    Image delta(8, 8, 0.0f), out(8, 8, 0.0f);
    delta(4, 5) = 9.0f;
    run("\n\n", [&] { blur(8, 8, 1, 1, 8, 8, false, delta.data(), nullptr, out.data(), nullptr, status); });
    ASSERT_EQ(status, STATUS_GOOD);
    for (int j = 1; j <= 8; ++j)
        for (int i = 1; i <= 8; ++i)
            EXPECT_FLOAT_EQ(out(i, j), std::abs(i - 4) <= 1 && std::abs(j - 5) <= 1 ? 1.0f : 0.0f) << i << "," << j;
    EXPECT_FLOAT_EQ(std::accumulate(out.v.begin(), out.v.end(), 0.0f), 9.0f);
}

// High-pass type 3 of a constant c: c inside, 2c on the sides, 3c in the
// corners; a user kernel with only (3, 2) = 1 shifts one column left and
// is offered again as the defaults; low-pass type 1 sets the kernel the
// next user kernel offers.
TEST_F(Filters, SpatialFilterFixedAndUserKernels)
{
    Image flat(5, 4, 2.0f), out(5, 4);
    auto lines = run("NO\n3\n", [&] { qto_spatialfilter(5, 4, 1, 1, 5, 4, flat.data(), out.data(), status); });
    ASSERT_EQ(status, STATUS_GOOD);
    for (int j = 1; j <= 4; ++j)
        for (int i = 1; i <= 5; ++i) {
            const int edges = (i == 1 || i == 5) + (j == 1 || j == 4);
            EXPECT_FLOAT_EQ(out(i, j), 2.0f * static_cast<float>(1 + edges)) << i << "," << j;
        }

    Image ramp(5, 4);
    for (int j = 1; j <= 4; ++j)
        for (int i = 1; i <= 5; ++i) ramp(i, j) = static_cast<float>(10 * i + j);
    const std::string shift = "0\n0\n0\n0\n0\n1\n0\n0\n0\n";
    const std::string defaults(9, '\n');
    for (const std::string& answers : {"\n4\n" + shift, "\n\n" + defaults}) {
        Image m(5, 4, -1.0f);
        status = STATUS_GOOD;
        lines = run(answers, [&] { qto_spatialfilter(5, 4, 2, 1, 5, 4, ramp.data(), m.data(), status); });
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(count_with(lines, "ENTER COEFFICIENT  3 2 [1.000000]:"), answers[1] == '4' ? 0 : 1);
        for (int j = 1; j <= 4; ++j)
            for (int i = 1; i <= 5; ++i)
                EXPECT_EQ(m(i, j), i == 1 ? -1.0f : i == 5 ? 0.0f : ramp(i + 1, j)) << i << "," << j;
    }

    Image m(5, 4);
    lines = run("YES\n1\nYES\n4\n" + defaults, [&] {
        qto_spatialfilter(5, 4, 1, 1, 5, 4, flat.data(), m.data(), status);
        qto_spatialfilter(5, 4, 1, 1, 5, 4, flat.data(), m.data(), status);
    });
    EXPECT_EQ(count_with(lines, "ENTER COEFFICIENT  2 2 [0.250000]:"), 1);
    EXPECT_EQ(count_with(lines, "ENTER COEFFICIENT  1 1 [6.250000E-02]:"), 1);
    EXPECT_FLOAT_EQ(m(3, 2), 2.0f);
}

// A region beyond the arrays is refused before any question.
TEST_F(Filters, BadRegionsAskNothing)
{
    Image a(4, 4), b(4, 4);
    Memory m;
    std::vector<float> mx(4), my(4);
    const std::vector<std::function<void()>> ops = {
        [&] { qto_medianfilter(false, 4, 4, 1, 1, 5, 4, a.data(), b.data(), status); },
        [&] { blur(4, 4, 1, 1, 4, 5, false, a.data(), nullptr, b.data(), nullptr, status); },
        [&] { qto_spatialfilter(4, 4, 3, 1, 2, 4, a.data(), b.data(), status); },
        [&] { call(qto_powerspec, a, 1, 1, 5, 4, m, mx, my, b, status); },
        [&] { call(qto_autocorrelation, a, 1, 1, 4, 5, m, mx, my, b, status); },
    };
    const std::int32_t want[] = {ST_QTO + 5, ST_QTO + 6, ST_QTO + 5, ST_QTO + 5, ST_QTO + 6};
    for (std::size_t k = 0; k < ops.size(); ++k) {
        status = STATUS_GOOD;
        const auto lines = run("", ops[k]);
        EXPECT_EQ(status, want[k]) << k;
        EXPECT_TRUE(lines.empty()) << k << ": " << (lines.empty() ? "" : lines[0]);
    }
}

// ---- Transforms -------------------------------------------------------------------------

// Pixel (i, j) holds |F(i - 1, j - 1)|^2 of the region's unnormalised
// transform, for every shape the transform path takes (2-D, two columns,
// two rows, one row, one column, one pixel) and a region away from (1, 1).
TEST_F(Filters, PowerSpectrumMatchesTheDirectTransform)
{
    const int shapes[][2] = {{8, 4}, {4, 8}, {2, 4}, {8, 2}, {2, 2}, {8, 1}, {1, 8}, {1, 1}};
    for (const auto& s : shapes) {
        const int nx = s[0], ny = s[1];
        Image data(10, 10, 99.0f), mdata(10, 10, -5.0f);
        for (int j = 1; j <= ny; ++j)
            for (int i = 1; i <= nx; ++i) data(i + 2, j + 1) = pattern(i, j);
        Memory m;
        std::vector<float> mx(10, -1.0f), my(10, -1.0f);
        status = STATUS_GOOD;
        const auto lines =
            run("", [&] { call(qto_powerspec, data, 3, 2, nx + 2, ny + 1, m, mx, my, mdata, status); });
        ASSERT_EQ(status, STATUS_GOOD) << nx << "x" << ny;
        EXPECT_TRUE(lines.empty());
        double largest = 0.0;
        for (int v = 0; v < ny; ++v)
            for (int u = 0; u < nx; ++u) {
                double re = 0.0, im = 0.0;
                for (int j = 1; j <= ny; ++j)
                    for (int i = 1; i <= nx; ++i) {
                        const double angle = 2.0 * M_PI * (static_cast<double>(u * (i - 1)) / nx +
                                                           static_cast<double>(v * (j - 1)) / ny);
                        re += pattern(i, j) * std::cos(angle);
                        im += pattern(i, j) * std::sin(angle);
                    }
                const double power = re * re + im * im;
                largest = std::max(largest, power);
                EXPECT_NEAR(mdata(u + 1, v + 1), power, 1.0e-4 * (1.0 + power)) << nx << "x" << ny << " " << u
                                                                                 << "," << v;
            }
        EXPECT_GT(largest, 0.1);
        EXPECT_EQ(mdata(nx + 1, 1), -5.0f) << "beyond the spectrum";
        EXPECT_TRUE(m.defined);
        EXPECT_EQ(std::vector<int>({m.xnum, m.ynum, m.xs, m.ys, m.xe, m.ye}), std::vector<int>({nx, ny, 1, 1, nx, ny}));
        EXPECT_EQ(std::vector<std::string>({m.title, m.xlabel, m.ylabel, m.zlabel}),
                  std::vector<std::string>({"Power Spectrum", "Frequencies (X)", "Frequencies (Y)", "Power"}));
        EXPECT_EQ(mx[static_cast<std::size_t>(nx - 1)], static_cast<float>(nx) - 0.5f);
        EXPECT_EQ(my[static_cast<std::size_t>(ny - 1)], static_cast<float>(ny) - 0.5f);
    }
}

// A constant c over 64 by 32: (2048 c)^2 at zero frequency, nothing else;
// a cosine along the diagonal peaks at its frequency and at the opposite
// one, (-2, -1), which lies in pixel (15, 8) of a 16 by 8 spectrum.
TEST_F(Filters, PowerSpectrumOfAConstantAndOfADiagonalCosine)
{
    Image flat(64, 32, 0.5f), m1(64, 32);
    Memory m;
    std::vector<float> mx(64), my(64);
    run("", [&] { call(qto_powerspec, flat, 1, 1, 64, 32, m, mx, my, m1, status); });
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_FLOAT_EQ(m1(1, 1), 1024.0f * 1024.0f);
    EXPECT_LT(*std::max_element(m1.v.begin() + 1, m1.v.end()), 1.0e-3f);

    Image wave(16, 8), m2(16, 8);
    for (int j = 1; j <= 8; ++j)
        for (int i = 1; i <= 16; ++i)
            wave(i, j) = static_cast<float>(std::cos(2.0 * M_PI * (2.0 * (i - 1) / 16.0 + (j - 1) / 8.0)));
    run("", [&] { call(qto_powerspec, wave, 1, 1, 16, 8, m, mx, my, m2, status); });
    ASSERT_EQ(status, STATUS_GOOD);
    for (int j = 1; j <= 8; ++j)
        for (int i = 1; i <= 16; ++i) {
            const bool peak = (i == 3 && j == 2) || (i == 15 && j == 8);
            EXPECT_NEAR(m2(i, j), peak ? 4096.0f : 0.0f, 0.05f) << i << "," << j;
        }
}

// Sides that are not powers of two: the warnings, the memory's extent set
// to the region's size, nothing else changed, status good.
TEST_F(Filters, TransformsRefuseSidesNotPowersOfTwo)
{
    struct Case {
        Transform op;
        int nx, ny;
        std::vector<std::string> warnings;
    };
    const std::string x = "WARNING: The number of elements in the ADR in the X-direction";
    const std::string y = "WARNING: The number of elements in the ADR in the Y-direction";
    const std::string sizes = "INFO: Number of elements in the ADR = ";
    const Case cases[] = {
        {qto_powerspec, 100, 64, {x, sizes + "       100,         64"}},
        {qto_powerspec, 6, 3, {x, y, sizes + "         6,          3"}},
        {qto_autocorrelation, 64, 12,
         {"WARNING: The array sizes must be powers of two in size.", sizes + "        64,         12"}},
    };
    for (const Case& c : cases) {
        Image data(100, 64, 1.0f), mdata(100, 64, -3.0f);
        Memory m;
        std::vector<float> mx(100, -1.0f), my(100, -1.0f);
        status = STATUS_GOOD;
        const auto lines = run("", [&] { call(c.op, data, 1, 1, c.nx, c.ny, m, mx, my, mdata, status); });
        EXPECT_EQ(status, STATUS_GOOD);
        for (const std::string& w : c.warnings) EXPECT_EQ(count_with(lines, w), 1) << w;
        EXPECT_EQ(count_with(lines, "CENTRE OUTPUT"), 0);
        EXPECT_EQ(count_with(lines, "Radix-2 FFT"), c.op == qto_powerspec ? static_cast<int>(c.warnings.size()) - 1 : 0);
        EXPECT_FALSE(m.defined);
        EXPECT_EQ(m.xnum, c.nx);
        EXPECT_EQ(m.ynum, c.ny);
        EXPECT_EQ(m.xs, -1);
        EXPECT_EQ(mdata.v, std::vector<float>(100 * 64, -3.0f));
    }
}

// The circular autocorrelation against the direct sum, zero lag at (1, 1)
// or centred; a single pixel of 64 by 64 centred peaks at (33, 33).
TEST_F(Filters, AutocorrelationMatchesTheDirectSum)
{
    const int shapes[][2] = {{8, 4}, {2, 2}, {8, 1}, {1, 4}};
    for (const auto& s : shapes)
        for (const bool centre : {false, true}) {
            const int nx = s[0], ny = s[1];
            Image data(9, 9, 99.0f), mdata(9, 9, -5.0f);
            for (int j = 1; j <= ny; ++j)
                for (int i = 1; i <= nx; ++i) data(i + 1, j) = pattern(i, j);
            Memory m;
            std::vector<float> mx(9), my(9);
            status = STATUS_GOOD;
            const auto lines = run(centre ? "YES\n" : "NO\n", [&] {
                call(qto_autocorrelation, data, 2, 1, nx + 1, ny, m, mx, my, mdata, status);
            });
            ASSERT_EQ(status, STATUS_GOOD);
            EXPECT_EQ(count_with(lines, "NOTE: At present only circular autocorrelation is offered, and"), 1);
            for (int ly = 0; ly < ny; ++ly)
                for (int lx = 0; lx < nx; ++lx) {
                    double sum = 0.0;
                    for (int j = 1; j <= ny; ++j)
                        for (int i = 1; i <= nx; ++i)
                            sum += static_cast<double>(pattern(i, j)) * pattern((i - 1 + lx) % nx + 1, (j - 1 + ly) % ny + 1);
                    const int px = (lx + (centre ? nx / 2 : 0)) % nx + 1, py = (ly + (centre ? ny / 2 : 0)) % ny + 1;
                    EXPECT_NEAR(mdata(px, py), sum, 1.0e-4) << nx << "x" << ny << " lag " << lx << "," << ly;
                }
            EXPECT_EQ(std::vector<std::string>({m.title, m.xlabel, m.ylabel, m.zlabel}),
                      std::vector<std::string>({"Autocorrelation Function", "X-direction", "Y-direction",
                                                "Autocorrelation"}));
            EXPECT_TRUE(m.defined);
        }

    Image one(64, 64, 0.0f), m64(64, 64);
    one(10, 50) = 3.0f;
    Memory m;
    std::vector<float> mx(64), my(64);
    run("\n", [&] { call(qto_autocorrelation, one, 1, 1, 64, 64, m, mx, my, m64, status); });
    ASSERT_EQ(status, STATUS_GOOD);
    const auto peak = std::max_element(m64.v.begin(), m64.v.end()) - m64.v.begin();
    EXPECT_EQ(peak, 32 * 64 + 32);
    EXPECT_NEAR(m64(33, 33), 9.0f, 1.0e-4f);
}

} // namespace
