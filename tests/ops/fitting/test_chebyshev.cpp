// The Chebyshev surface fit to the unmasked pixels of a region, SURFACE
// POLYNOMIAL's questions, memory and residual, and the row-line input's
// starting heights and subtraction.
#include "fit_fixture.hpp"

#include "model/qto_model.hpp"
#include "ma/surface_fit/ma_surface.hpp"
#include "ops/diffraction/qto_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace {

// IM's axes over the region 1..XE, 1..YE of arrays XMAX by YMAX.
QtoModelGrid grid(fittest::Image& im, int xmax, int ymax, int xe, int ye)
{
    return {{xmax, ymax}, {1, 1, xe, ye}, im.xaxis.data(), im.yaxis.data()};
}

struct Chebyshev : fittest::Fixture {
    // SURFACE POLYNOMIAL on IM's region with the ANSWERS to its questions;
    // the terminal lines.
    std::vector<std::string> run(fittest::Image& im, const std::string& answers, int& failure)
    {
        qtest::Answers input(answers);
        qtest::TerminalCapture terminal;
        qto_chebyshev({im.nx, im.ny}, im.set(), im.mask.data(), im.model.data(), failure, status);
        return terminal.lines();
    }
    static std::string line_starting(const std::vector<std::string>& lines, const std::string& head)
    {
        for (const std::string& l : lines)
            if (l.rfind(head, 0) == 0) return l;
        return "";
    }
};

} // namespace

// Orders 0 and 0: one value over the region, and the RMS residual the
// standard deviation of the unmasked pixels about it with n below. The
// fit goes row by row, so the value is the mean of the rows' means.
TEST_F(Chebyshev, OrdersZeroFitOneValue)
{
    fittest::Image im(7, 5);
    for (int y = 1; y <= 5; ++y)
        for (int x = 1; x <= 7; ++x) im.at(x, y) = static_cast<float>((x * 3 + y * 5) % 7);
    im.at(4, 3) = 1000.0f;
    im.mask[(4 - 1) + 7 * (3 - 1)] = 1;
    double row_means = 0.0;
    for (int y = 1; y <= 5; ++y) {
        double sum = 0.0;
        int n = 0;
        for (int x = 1; x <= 7; ++x)
            if (!(x == 4 && y == 3)) {
                sum += im.at(x, y);
                ++n;
            }
        row_means += sum / n / 5.0;
    }

    int failure = -1;
    const auto lines = run(im, "0\n0\n", failure);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(failure, 0);
    EXPECT_TRUE(qtest::has_line(lines, "INFO: 2-D Chebyshev polynomial coefficients calculated"));
    const float value = im.model[0];
    EXPECT_NEAR(value, row_means, 1.0e-5);
    for (float v : im.model) EXPECT_EQ(v, value);
    double sum2 = 0.0;
    for (int y = 1; y <= 5; ++y)
        for (int x = 1; x <= 7; ++x)
            if (!(x == 4 && y == 3)) sum2 += (im.at(x, y) - static_cast<double>(value)) * (im.at(x, y) - value);
    const std::string expected = "INFO: RMS residual = " + io_fmt_g(static_cast<float>(std::sqrt(sum2 / 34)), 14, 5);
    EXPECT_EQ(line_starting(lines, "INFO: RMS residual"), expected.substr(0, expected.find_last_not_of(' ') + 1));
}

// A surface of orders 2 and 2 planted on the region, one pixel made hot and
// masked: the coefficients and the surface come back to float precision.
TEST_F(Chebyshev, PlantedSurfaceWithAMaskedHotPixelIsRecovered)
{
    constexpr int NX = 12, NY = 9, K = 2, L = 2;
    fittest::Image im(NX, NY);
    // COEFFS(i, j): i the Y order, j the X order.
    const std::vector<float> planted = {8.0f, 1.5f, -0.5f, 2.0f, -1.0f, 0.25f, 0.75f, 0.3f, -0.2f};
    std::vector<float> work(static_cast<std::size_t>((K + 1) * NY)), work1(K + 1);
    ma_cal_2dchebyshev(false, 0.5f, 0.5f, NX - 0.5f, NY - 0.5f, K + 1, L + 1, planted.data(), K, L, NX, NY, 1, 1, NX,
                       NY, K + 1, NY, im.xaxis.data(), im.yaxis.data(), im.data.data(), work.data(), work1.data(),
                       status);
    ASSERT_EQ(status, STATUS_GOOD);
    const std::vector<float> surface = im.data;
    im.at(5, 4) = 1.0e4f;
    im.mask[(5 - 1) + NX * (4 - 1)] = 1;

    std::vector<float> coeffs(9, 0.0f);
    int failure = -1;
    QtoSurface fitted{K, L};
    qto_fitchebyshev(grid(im, NX, NY, NX, NY), im.data.data(), im.mask.data(), K + 1, L + 1, fitted, failure,
                     coeffs.data(), status);
    const float xmin = fitted.x_min_poly, ymin = fitted.y_min_poly, xmax = fitted.x_max_poly, ymax = fitted.y_max_poly;
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(failure, 0);
    EXPECT_EQ(xmin, 0.5f);
    EXPECT_EQ(xmax, NX - 0.5f);
    EXPECT_EQ(ymin, 0.5f);
    EXPECT_EQ(ymax, NY - 0.5f);
    for (std::size_t i = 0; i < planted.size(); ++i) EXPECT_NEAR(coeffs[i], planted[i], 2.0e-5f) << i;

    const auto lines = run(im, "2\n2\n", failure);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(failure, 0);
    for (std::size_t i = 0; i < surface.size(); ++i) EXPECT_NEAR(im.model[i], surface[i], 2.0e-5f) << i;
    const std::string rms = line_starting(lines, "INFO: RMS residual = ");
    ASSERT_FALSE(rms.empty());
    EXPECT_LT(std::stof(rms.substr(21)), 1.0e-5f) << rms;
}

// Rows wholly masked are left out: the Y domain runs from the first to the
// last row holding an unmasked pixel. Points on one row make a surface
// constant in Y that can still be evaluated.
TEST_F(Chebyshev, MaskedRowsAreLeftOutAndOneRowIsConstantInY)
{
    fittest::Image im(6, 5);
    for (int y = 1; y <= 5; ++y)
        for (int x = 1; x <= 6; ++x) im.at(x, y) = 2.0f + static_cast<float>(x);
    for (int x = 1; x <= 6; ++x) im.mask[static_cast<std::size_t>(x - 1)] = 1; // row 1
    std::vector<float> coeffs(4);
    int failure = -1;
    QtoSurface fitted{1, 1};
    qto_fitchebyshev(grid(im, 6, 5, 6, 5), im.data.data(), im.mask.data(), 2, 2, fitted, failure, coeffs.data(),
                     status);
    const float ymin = fitted.y_min_poly, ymax = fitted.y_max_poly;
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(failure, 0);
    EXPECT_EQ(ymin, 1.5f);
    EXPECT_EQ(ymax, 4.5f);

    // A region of one row (a scan): orders 1 and 0.
    fittest::Image scan(6, 1);
    for (int x = 1; x <= 6; ++x) scan.at(x, 1) = 2.0f + static_cast<float>(x);
    run(scan, "1\n0\n", failure);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(failure, 0);
    for (int x = 1; x <= 6; ++x) EXPECT_NEAR(scan.model_at(x, 1), 2.0f + static_cast<float>(x), 1.0e-5f);
}

// What cannot be fitted: too few unmasked pixels in a row or too few rows
// for the orders is a failure of the fit; orders beyond the table and a
// region without an unmasked pixel are errors.
TEST_F(Chebyshev, FailuresAndErrors)
{
    struct Case {
        const char* what;
        int masked_row; // row keeping only one unmasked pixel (0 none)
        bool mask_all;  // every pixel masked
        int nx, ny;     // region
        int maxx, maxy, k, l;
        int failure;
        std::int32_t status;
    };
    const Case cases[] = {
        {"row of one point", 3, false, 6, 5, 2, 2, 0, 0, 1, STATUS_GOOD},
        {"rows of two points, X order 2", 0, false, 2, 5, 3, 2, 2, 0, 1, STATUS_GOOD},
        {"too few rows for the Y order", 0, false, 6, 2, 2, 3, 1, 2, 2, STATUS_GOOD},
        {"X order beyond the table", 0, false, 6, 5, 2, 2, 2, 0, 0, ST_MA + 17},
        {"Y order beyond the table", 0, false, 6, 5, 2, 2, 0, 2, 0, ST_MA + 18},
        {"every pixel masked", 0, true, 6, 5, 2, 2, 0, 0, 0, ST_MA + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fittest::Image im(6, 5);
        for (int y = 1; y <= 5; ++y)
            for (int x = 1; x <= 6; ++x) im.at(x, y) = static_cast<float>(x + y);
        if (c.masked_row > 0)
            for (int x = 2; x <= 6; ++x) im.mask[static_cast<std::size_t>((x - 1) + 6 * (c.masked_row - 1))] = 1;
        if (c.mask_all) std::fill(im.mask.begin(), im.mask.end(), MaskByte{1});
        std::vector<float> coeffs(static_cast<std::size_t>(c.maxx * c.maxy));
        int failure = -1;
        QtoSurface fitted{c.k, c.l};
        status = STATUS_GOOD;
        qto_fitchebyshev(grid(im, 6, 5, c.nx, c.ny), im.data.data(), im.mask.data(), c.maxx, c.maxy, fitted, failure,
                         coeffs.data(), status);
        EXPECT_EQ(status, c.status);
        if (c.status == STATUS_GOOD) {
            EXPECT_EQ(failure, c.failure);
        }
    }
    status = STATUS_GOOD;
    fittest::Image im(6, 5);
    int failure = -1;
    QtoSurface flat;
    qto_fitchebyshev(grid(im, 6, 5, 7, 5), im.data.data(), im.mask.data(), 1, 1, flat, failure, im.model.data(),
                     status);
    EXPECT_EQ(status, ST_QTO + 5);

    // SURFACE POLYNOMIAL warns and leaves the memory as it was.
    status = STATUS_GOOD;
    for (int x = 2; x <= 6; ++x) im.mask[static_cast<std::size_t>((x - 1) + 6 * 2)] = 1;
    std::fill(im.model.begin(), im.model.end(), -3.0f);
    const auto lines = run(im, "0\n0\n", failure);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(failure, 1);
    EXPECT_TRUE(qtest::has_line(lines, "WARNING: The polynomial could not be fitted in the X-direction owing"));
    EXPECT_TRUE(qtest::has_line(lines, "         to insufficient number of data points"));
    EXPECT_EQ(im.model, std::vector<float>(im.model.size(), -3.0f));
}

// A row line planted on the image: the input proposes its defaults, reads
// each order's height from the working copy about its expected position,
// asks the order that falls outside, and takes the row line off the copy.
TEST_F(Chebyshev, RowLineInputEstimatesHeightsAndSubtracts)
{
    constexpr int N = 64, MAX_ORDER = 121;
    QtoGeometry g;
    g.x_beam_centre = 32.0f;
    g.y_beam_centre = -40.0f;
    g.sample_distance = 0.1f;
    qto_set_geometry(g, status);
    const float ps = 1.0e-4f;
    const float xce = 32.0f, yce = 16.25f; // the proposed centre
    const float length = 56.25f * ps;
    const float length2 = std::sqrt(0.1f * 0.1f + length * length);
    const float ppa = 18.0f * ps / length2, psh = 4.0f * ps / length2;
    const float sda = 1.5f * QTO_PI / 180.0f;
    std::vector<float> planted(2 * MAX_ORDER + 1, 0.0f);
    planted[MAX_ORDER - 1] = 100.0f;
    planted[MAX_ORDER] = 80.0f;
    planted[MAX_ORDER + 1] = 60.0f;
    fittest::Image im(N, N);
    const QtoRowLine planted_line{-1, 2, 32.0f, -40.0f, xce, yce, 0.0f, ppa, psh, 0.5f, 1.5f, sda};
    qto_rowline(ps, ps, grid(im, N, N, N, N), 1, MAX_ORDER, planted_line, planted.data(), im.data.data(), status);
    ASSERT_EQ(status, STATUS_GOOD);
    std::vector<float> work = im.data;
    const float before = *std::max_element(work.begin(), work.end());
    ASSERT_GT(before, 90.0f);

    std::vector<float> heights(2 * MAX_ORDER + 1, -1.0f);
    QtoRowLine line;
    std::vector<std::string> lines;
    {
        // Row-line centre: the defaults (the middle column, a quarter up).
        qtest::Answers input("-1\n2\n\n\n0\n18\n4\n0.5\n1.5\n1.5\n77\n");
        qtest::TerminalCapture terminal;
        qto_inputrowline({N, N}, im.set(), MAX_ORDER, work.data(), line, heights.data(), status);
        lines = terminal.lines();
    }
    const auto [low, hig, xc, yc, x, y, ang, pp, sh, rat, sdr, sa] = line;
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(low, -1);
    EXPECT_EQ(hig, 2);
    EXPECT_EQ(xc, 32.0f);
    EXPECT_EQ(yc, -40.0f);
    EXPECT_EQ(x, 32.0f);  // (0.5 + 63.5) / 2
    EXPECT_EQ(y, 16.25f); // (3 * 0.5 + 63.5) / 4
    EXPECT_FLOAT_EQ(pp, ppa);
    EXPECT_FLOAT_EQ(sa, sda);
    EXPECT_EQ(rat, 0.5f);
    // Orders -1..1 lie in the data and are estimated without a question;
    // order 2 lies beyond the right edge and is asked.
    for (int k = -1; k <= 1; ++k) {
        const float h = heights[static_cast<std::size_t>(k + MAX_ORDER)];
        EXPECT_GT(h, 0.85f * planted[static_cast<std::size_t>(k + MAX_ORDER)]) << k;
        EXPECT_LE(h, 1.001f * planted[static_cast<std::size_t>(k + MAX_ORDER)]) << k;
    }
    EXPECT_EQ(heights[MAX_ORDER + 2], 77.0f);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("INTENSITY ORDER") != std::string::npos; }),
              1);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("INTENSITY ORDER   2") != std::string::npos; }));
    float after = 0.0f;
    for (float v : work) after = std::max(after, std::abs(v));
    EXPECT_LT(after, 0.15f * before);
}

// SURFACE POLYNOMIAL of the FIT sub-menu: a surface that cannot be fitted
// leaves the memory undefined and untouched; a fitted one becomes the
// memory over the data's region, with its title, and EXIT is proposed.
TEST_F(Chebyshev, FitMenuRowTakesTheMemoryOnlyForAFittedSurface)
{
    constexpr int N = 8;
    fittest::Image im(N, N);
    for (int y = 1; y <= N; ++y)
        for (int x = 1; x <= N; ++x) im.at(x, y) = 4.0f;
    for (int x = 3; x <= N; ++x) im.mask[static_cast<std::size_t>((x - 1) + N * 4)] = 1; // row 5: one in the region
    std::vector<float> mdata(N * N, -1.0f), mxaxis(N, -1.0f), myaxis(N, -1.0f);
    QtoDataSet cur, mem;
    cur.xnumdat = cur.ynumdat = N;
    cur.xstrelm = cur.ystrelm = 2;
    cur.xendelm = cur.yendelm = 7;
    cur.defined = true;
    cur.data = im.data.data();
    cur.xaxis = im.xaxis.data();
    cur.yaxis = im.yaxis.data();
    mem.data = mdata.data();
    mem.xaxis = mxaxis.data();
    mem.yaxis = myaxis.data();
    bool memory_defined = false;
    auto fit = [&](const std::string& answers) {
        qtest::Answers input(answers);
        qtest::TerminalCapture terminal;
        qto_fit(false, N, N, cur, mem, im.mask.data(), memory_defined, status);
        return terminal.lines();
    };

    auto lines = fit("SURFACE POLYNOMIAL\n0\n0\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(qtest::has_line(lines, "WARNING: The polynomial could not be fitted in the X-direction owing"));
    EXPECT_FALSE(memory_defined);
    EXPECT_FALSE(mem.defined);
    EXPECT_EQ(mdata, std::vector<float>(N * N, -1.0f));

    std::fill(im.mask.begin(), im.mask.end(), MaskByte{0});
    lines = fit("SURFACE POLYNOMIAL\n0\n0\n\n"); // the empty answer takes the proposed EXIT
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(memory_defined);
    EXPECT_TRUE(mem.defined);
    EXPECT_EQ(mem.title, "2-D Chebyshev Polynomial Fit model");
    EXPECT_EQ(mem.xnumdat, 7);
    EXPECT_EQ(mem.xstrelm, 2);
    for (int y = 1; y <= N; ++y)
        for (int x = 1; x <= N; ++x)
            EXPECT_EQ(mdata[static_cast<std::size_t>((x - 1) + N * (y - 1))],
                      x >= 2 && x <= 7 && y >= 2 && y <= 7 ? 4.0f : -1.0f);
}
