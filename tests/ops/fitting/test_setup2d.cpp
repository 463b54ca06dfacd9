// The interactive 2-D model set-up replayed on the recording window: menu
// choices, clicked points and typed answers come from a macro. A 64 by 64
// image with pixel-centre axes; the working copy starts as -1 everywhere so
// that the copy of the data into it shows.
#include "gs/widgets/widget_fixture.hpp"
#include "support/dialogue_probe.hpp"
#include "support/qalto_test.hpp"

#include "model/qto_model.hpp"
#include "ma/ma.hpp"
#include "ma/surface_fit/ma_surface.hpp"
#include "ops/diffraction/qto_geometry.hpp"
#include "ops/fitting/qto_fitting.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr int N = 64;
constexpr float SD = 2.0f / 2.354f; // a half width at half height as a standard deviation

class Setup2d : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        qto_lsqinc_reset_for_tests();
        qto_polar_centre_reset_for_tests();
        qto_fit_reset_for_tests();
        for (int i = 0; i < N; ++i) axis.push_back(static_cast<float>(i) + 0.5f);
        data.assign(N * N, 10.0f);
        mask.assign(N * N, 0);
        work.assign(N * N, -1.0f);
        resnames.assign(QTO_MAX_RESULTS, "");
    }
    void TearDown() override
    {
        qto_lsqinc_reset_for_tests();
        qto_polar_centre_reset_for_tests();
        qto_fit_reset_for_tests();
        WidgetTest::TearDown();
    }
    // Runs the set-up on LINES (then EXIT); the terminal's text back.
    std::string setup(std::vector<std::string> lines)
    {
        lines.push_back("EXIT");
        replay(lines);
        qtest::TerminalCapture terminal;
        qto_gui_parameters(false, 32.0f, 32.0f, 1.0e-4f, 1.0e-4f, N, N, N, N, axis.data(), axis.data(), data.data(),
                           "T", "X", "Y", "Z", QTO_MAX_PARAMETERS, QTO_MAX_RESULTS, 1, 1, N, N, mask.data(), shape,
                           model, num_results, resnames.data(), work.data(), status);
        std::int32_t ok = STATUS_GOOD;
        io_close_inmacro(ok);
        return terminal.text();
    }
    void gaussian(float height, float x, float y, float sigma)
    {
        ma_2dgaussian(N, N, 1, 1, N, N, axis.data(), axis.data(), height, x, y, sigma, sigma, 0.0f, 6.0f, 1,
                      data.data(), status);
        ASSERT_EQ(status, STATUS_GOOD);
    }
    static std::vector<std::string> click(float x, float y) { return {"1", std::to_string(x), std::to_string(y)}; }
    static std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts)
    {
        std::vector<std::string> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    }
    // The mean of A over the 3 by 3 pixels about pixel (I, J) inside the image.
    static float level(const std::vector<float>& a, int i, int j)
    {
        double sum = 0.0;
        int n = 0;
        for (int y = std::max(j - 1, 1); y <= std::min(j + 1, N); ++y)
            for (int x = std::max(i - 1, 1); x <= std::min(i + 1, N); ++x) {
                sum += a[static_cast<std::size_t>((x - 1) + (y - 1) * N)];
                ++n;
            }
        return static_cast<float>(sum / n);
    }
    float& w(int i, int j) { return work[static_cast<std::size_t>((i - 1) + (j - 1) * N)]; }
    float& d(int i, int j) { return data[static_cast<std::size_t>((i - 1) + (j - 1) * N)]; }
    std::vector<int> types() const
    {
        std::vector<int> t;
        for (int i = 0; i < model.num_parameters; ++i) {
            const QtoInfoCode c = qto_info_decode(model.info[static_cast<std::size_t>(i)]);
            if (c.number == 1) t.push_back(c.type);
        }
        return t;
    }
    std::vector<std::string> names() const
    {
        return {model.parnames.begin(), model.parnames.begin() + model.num_parameters};
    }
    // A text drawn in the window.
    static bool drawn(const std::string& text)
    {
        return std::any_of(tg_record_log(0).begin(), tg_record_log(0).end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    float max_difference() const
    {
        float m = 0.0f;
        for (std::size_t i = 0; i < data.size(); ++i) m = std::max(m, std::abs(work[i] - data[i]));
        return m;
    }

    std::vector<float> axis, data, work;
    std::vector<MaskByte> mask;
    QtoLsqinc shape;
    QtoFitModel model;
    int num_results = -1;
    std::vector<std::string> resnames;
};

// A clicked Gaussian: its centre, the height 2 A0 - A1 - A2 from the
// levels at the three clicks, widths and angle from the half-height
// clicks; the working copy has it taken off.
TEST_F(Setup2d, GaussianStartsFromItsClicksAndLeavesTheCopy)
{
    gaussian(100.0f, 30.5f, 30.5f, 2.5f);
    const std::string text = setup(join({{"GAUSSIAN"}, click(30.5f, 30.5f), click(32.5f, 32.5f), click(29.5f, 31.5f)}));
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_NE(text.find("INFO: Control passed to graphics window"), std::string::npos);
    EXPECT_NE(text.find("NOTE: The definition of model 2-D polynomials has been changed to"), std::string::npos);
    const float height = 2.0f * level(data, 31, 31) - level(data, 33, 33) - level(data, 30, 32);
    const float w1 = std::sqrt(8.0f), w2 = std::sqrt(2.0f);
    ASSERT_EQ(model.num_parameters, 6);
    const float expected[6] = {30.5f, 30.5f, height, SD * w1, SD * w2, 0.785398f};
    const char* names_wanted[6] = {"GAU 1 XCe ", "GAU 1 YCe ", "GAU 1 MAX ", "GAU 1 1SD ", "GAU 1 2SD ", "GAU 1 ANG "};
    const float scales[6] = {1.0f, 1.0f, std::max(0.5f * std::sqrt(height), 2.0f), 1.0f, 1.0f, 0.17477f};
    for (int j = 0; j < 6; ++j) {
        const auto i = static_cast<std::size_t>(j);
        EXPECT_NEAR(model.params[i], expected[j], 1e-4f * std::max(1.0f, std::abs(expected[j]))) << j;
        EXPECT_EQ(model.info[i], 10000 * (j + 1) + 601) << j;
        EXPECT_EQ(model.parnames[i], names_wanted[j]);
        EXPECT_FLOAT_EQ(model.scale_factors[i], scales[j]) << j;
        EXPECT_FALSE(model.constraints[i]);
    }
    EXPECT_EQ(shape.num_features, 1);
    EXPECT_EQ(num_results, 1);
    EXPECT_EQ(resnames[0], "GAU 1 INT ");
    // The copy: the data less the peak (widths 0.8496 times the clicks'
    // distances), untouched beyond 4 standard deviations.
    EXPECT_NEAR(w(31, 31), d(31, 31) - height, 0.01f * height);
    const float s1 = 0.8496f * w1, s2 = 0.8496f * w2;
    const float u = 2.0f * std::cos(0.785398f), v = -2.0f * std::sin(0.785398f); // pixel (33, 31)
    EXPECT_NEAR(w(33, 31), d(33, 31) - height * std::exp(-u * u / (2 * s1 * s1) - v * v / (2 * s2 * s2)),
                0.01f * height);
    EXPECT_EQ(w(50, 50), d(50, 50));
    EXPECT_EQ(w(N, N), 10.0f);
}

// A surface of orders 2 x 1 initialised with 1 x 0 and one Gaussian: 12
// parameters, two features, one result; the surface's coefficients are
// those of the fit of the data, and the Gaussian's height is read from
// the data less the surface.
TEST_F(Setup2d, PolynomialFirstThenAGaussianFromTheRemainder)
{
    for (int j = 1; j <= N; ++j)
        for (int i = 1; i <= N; ++i) d(i, j) = 5.0f + 0.25f * static_cast<float>(i);
    gaussian(50.0f, 40.5f, 20.5f, 2.0f);
    const std::vector<float> original = data;
    setup(join({{"2-D POLYNOMIAL", "2", "1", "1", "0", "GAUSSIAN"}, click(40.5f, 20.5f), click(42.5f, 20.5f),
                click(40.5f, 22.5f)}));
    ASSERT_EQ(status, STATUS_GOOD);

    std::vector<float> coeffs(QTO_SETUP_TABLE * QTO_SETUP_TABLE, 0.0f);
    int failure = -1;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    qto_fitchebyshev(N, N, 1, 1, N, N, original.data(), axis.data(), axis.data(), mask.data(), QTO_SETUP_TABLE,
                     QTO_SETUP_TABLE, 1, 0, failure, x1, y1, x2, y2, coeffs.data(), status);
    ASSERT_EQ(failure, 0);
    EXPECT_EQ(model.num_parameters, 12);
    EXPECT_EQ(types(), (std::vector<int>{QTO_CHEBYSHEV, QTO_GAUSSIAN}));
    EXPECT_EQ(shape.num_features, 2);
    EXPECT_EQ(shape.x_order, 2);
    EXPECT_EQ(shape.y_order, 1);
    EXPECT_EQ(shape.x_min_poly, x1);
    EXPECT_EQ(shape.y_max_poly, y2);
    EXPECT_EQ(num_results, 1);
    EXPECT_EQ(resnames[0], "GAU 1 INT ");
    const std::vector<std::string> wanted = {"PCH 0X 0Y ", "PCH 1X 0Y ", "PCH 2X 0Y ",
                                             "PCH 0X 1Y ", "PCH 1X 1Y ", "PCH 2X 1Y "};
    for (int k = 0; k <= 1; ++k)
        for (int i = 0; i <= 2; ++i) {
            const auto p = static_cast<std::size_t>(i + 3 * k);
            const float c = coeffs[static_cast<std::size_t>(k + QTO_SETUP_TABLE * i)];
            EXPECT_EQ(model.params[p], c) << i << " " << k;
            EXPECT_EQ(model.parnames[p], wanted[p]);
            EXPECT_EQ(model.info[p], 10000 * static_cast<int>(p + 1) + 2001);
            EXPECT_FLOAT_EQ(model.scale_factors[p], std::max(4.0f * std::sqrt(std::abs(c)), 0.2f));
        }
    EXPECT_EQ(model.params[2], 0.0f); // above the initialisation orders
    EXPECT_EQ(model.info[6], 10602);

    // The surface as the fit callback evaluates it.
    std::vector<float> surface(N * N, 0.0f);
    kelb_qto_lsqinc() = shape;
    qto_feature(1.0e-4f, 1.0e-4f, 1, QTO_MAX_PARAMETERS, model.params.data(), model.info.data(), model.num_parameters,
                N, N, 1, 1, N, N, shape.x_order, shape.y_order, shape.x_min_poly, shape.y_min_poly, shape.x_max_poly,
                shape.y_max_poly, axis.data(), axis.data(), surface.data(), status);
    ASSERT_EQ(status, STATUS_GOOD);
    std::vector<float> rest(N * N);
    for (std::size_t i = 0; i < rest.size(); ++i) rest[i] = original[i] - surface[i];
    const float height = 2.0f * level(rest, 41, 21) - level(rest, 43, 21) - level(rest, 41, 23);
    EXPECT_NEAR(model.params[8], height, 1e-3f * height);
    // Far from the peak the copy holds the data less the surface.
    EXPECT_NEAR(w(5, 60), rest[static_cast<std::size_t>(4 + 59 * N)], 1e-3f);
}

// Polar features share the last clicked centre: the first is of type 7
// with its centre, later ones of type 8 (or 11 for a twin, which asks no
// centre once one was clicked); a twin first is of type 10 and asks one.
TEST_F(Setup2d, PolarFeaturesShareTheLastCentre)
{
    const auto polar = [](float cx, float cy) {
        return join({{"POLAR GAUSSIAN"}, click(cx, cy), click(40.5f, 32.5f), click(43.5f, 32.5f), click(40.5f, 36.5f)});
    };
    const auto twin = join({{"TWIN POLAR GAUSSIAN"}, click(32.5f, 45.5f), click(34.5f, 45.5f), click(32.5f, 47.5f),
                            click(32.5f, 19.5f)});
    setup(join({polar(30.0f, 30.0f), polar(32.5f, 32.5f), twin}));
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(types(), (std::vector<int>{QTO_POLAR_GAUSSIAN, QTO_POLAR_GAUSSIAN_KEPT, QTO_TWIN_GAUSSIAN_KEPT}));
    EXPECT_EQ(model.num_parameters, 7 + 5 + 6);
    EXPECT_EQ(names(), (std::vector<std::string>{"X-CEN SYM ", "Y-CEN SYM ", "PGa 1 XCe ", "PGa 1 YCe ", "PGa 1 MAX ",
                                                 "PGa 1 RAD ", "PGa 1 ANG ", "PGa 2 XCe ", "PGa 2 YCe ", "PGa 2 MAX ",
                                                 "PGa 2 RAD ", "PGa 2 ANG ", "TPG 1 XCe ", "TPG 1 YCe ", "TPG 1 MAX ",
                                                 "TPG 1 RAD ", "TPG 1 ANG ", "TPG 1 MX2 "}));
    EXPECT_EQ(model.params[0], 32.5f); // the last centre clicked
    EXPECT_EQ(model.params[1], 32.5f);
    EXPECT_NEAR(model.params[5], SD * 3.0f, 1e-5f);
    EXPECT_NEAR(model.params[6], SD * 4.0f / 8.0f, 1e-5f); // second width over the radius
    EXPECT_FLOAT_EQ(model.scale_factors[6], 0.17477f);
    EXPECT_NEAR(model.params[16], SD * 2.0f / 13.0f, 1e-5f);
    EXPECT_EQ(num_results, 4);
    EXPECT_EQ(std::vector<std::string>(resnames.begin(), resnames.begin() + 4),
              (std::vector<std::string>{"PGa 1 INT ", "PGa 2 INT ", "TPG 1 In1 ", "TPG 1 In2 "}));

    // A twin with no centre clicked before asks for one.
    setup(join({{"TWIN POLAR GAUSSIAN"}, click(20.0f, 20.0f), click(32.5f, 45.5f), click(34.5f, 45.5f),
                click(32.5f, 47.5f), click(32.5f, 19.5f)}));
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(types(), (std::vector<int>{QTO_TWIN_GAUSSIAN}));
    EXPECT_EQ(model.num_parameters, 8);
    EXPECT_EQ(model.params[0], 20.0f);
}

// REMOVE LAST PEAK puts the peak back: nothing on an empty table, both
// halves of a twin.
TEST_F(Setup2d, RemoveLastPeakRestoresTheCopy)
{
    gaussian(100.0f, 40.5f, 32.5f, 2.0f);
    gaussian(60.0f, 24.5f, 32.5f, 2.0f);
    setup({"REMOVE LAST PEAK"});
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(work, data);
    EXPECT_EQ(model.num_parameters, 0);

    setup(join({{"TWIN POLAR GAUSSIAN"}, click(32.5f, 32.5f), click(40.5f, 32.5f), click(42.5f, 32.5f),
                click(40.5f, 34.5f), click(24.5f, 32.5f), {"REMOVE LAST PEAK"}}));
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(model.num_parameters, 0);
    EXPECT_LT(max_difference(), 1e-3f);

    // Without the removal both halves are taken off.
    setup(join({{"TWIN POLAR GAUSSIAN"}, click(32.5f, 32.5f), click(40.5f, 32.5f), click(42.5f, 32.5f),
                click(40.5f, 34.5f), click(24.5f, 32.5f)}));
    ASSERT_EQ(model.num_parameters, 8);
    EXPECT_EQ(types(), (std::vector<int>{QTO_TWIN_GAUSSIAN}));
    const float height = model.params[4], twin = model.params[7];
    EXPECT_NEAR(twin, level(data, 25, 33), 1e-3f);
    EXPECT_NEAR(w(41, 33), d(41, 33) - height, 1e-3f * height);
    EXPECT_NEAR(w(25, 33), d(25, 33) - twin, 1e-3f * twin);
}

// An escape inside a feature's questions, an input ended without a point,
// a surface that cannot be fitted and one the model cannot number add
// nothing and leave the copy as the data; the menu goes on.
TEST_F(Setup2d, EscapesAndFailuresAddNothing)
{
    gaussian(100.0f, 30.5f, 30.5f, 2.5f);
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        const char* warning;
        std::vector<MaskByte> mask;
    };
    // Every row holds one unmasked pixel: too few for a surface linear in X.
    std::vector<MaskByte> one_per_row(N * N, 1);
    for (int j = 0; j < N; ++j) one_per_row[static_cast<std::size_t>(5 + j * N)] = 0;
    const Case cases[] = {
        {"escape at the second click", join({{"GAUSSIAN"}, click(30.5f, 30.5f), {"\\\\"}}), nullptr, {}},
        {"no point", {"POLAR GAUSSIAN", "0"}, nullptr, {}},
        {"escape at an order", {"2-D POLYNOMIAL", "1", "\\\\"}, nullptr, {}},
        {"fit fails", {"2-D POLYNOMIAL", "1", "0", "1", "0"}, "Failed to fit polynomial coefficients", one_per_row},
        {"too many coefficients", {"2-D POLYNOMIAL", "10", "10", "0", "0"},
         "Parameter array full, not enough room to store feature parameters", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_logs();
        mask = c.mask.empty() ? std::vector<MaskByte>(N * N, 0) : c.mask;
        work.assign(N * N, -1.0f);
        setup(c.lines);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(model.num_parameters, 0);
        EXPECT_EQ(shape.num_features, 0);
        EXPECT_EQ(num_results, 0);
        EXPECT_EQ(work, data);
        if (c.warning != nullptr) {
            EXPECT_TRUE(drawn(c.warning));
        }
    }
}

// A second surface is refused with a warning; the first stays.
TEST_F(Setup2d, OneSurfaceOnly)
{
    setup({"2-D POLYNOMIAL", "0", "0", "0", "0", "2-D POLYNOMIAL"});
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(drawn("The 2-D polynomial is already defined"));
    EXPECT_EQ(model.num_parameters, 1);
    EXPECT_NEAR(work[100], 0.0f, 1e-4f);
}

// A click in the region's last column reads the two columns inside it.
TEST_F(Setup2d, LevelAtTheLastColumn)
{
    for (int j = 1; j <= N; ++j)
        for (int i = 1; i <= N; ++i) d(i, j) = static_cast<float>(i);
    setup(join({{"GAUSSIAN"}, click(63.9f, 10.5f), click(60.5f, 10.5f), click(63.9f, 12.5f)}));
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(model.num_parameters, 6);
    EXPECT_FLOAT_EQ(model.params[2], 2.0f * 63.5f - 61.0f - 63.5f);
}

// ROW-LINE runs the row-line input on the copy: the list gets the row
// line last, its order limits constrained, its beam centre from the
// geometry; a second row line is refused.
TEST_F(Setup2d, RowLineThroughItsInput)
{
    QtoGeometry g;
    g.x_beam_centre = 32.0f;
    g.y_beam_centre = -40.0f;
    g.sample_distance = 0.1f;
    qto_set_geometry(g, status);
    const float ps = 1.0e-4f;
    const float length2 = std::sqrt(0.1f * 0.1f + 56.25f * ps * 56.25f * ps);
    std::vector<float> planted(2 * QTO_MAX_ROWLINE_ORDER + 1, 0.0f);
    planted[QTO_MAX_ROWLINE_ORDER - 1] = 100.0f;
    planted[QTO_MAX_ROWLINE_ORDER] = 80.0f;
    planted[QTO_MAX_ROWLINE_ORDER + 1] = 60.0f;
    qto_rowline(ps, ps, N, N, 1, 1, N, N, 1, QTO_MAX_ROWLINE_ORDER, -1, 1, 32.0f, -40.0f, 32.0f, 16.25f, 0.0f,
                18.0f * ps / length2, 4.0f * ps / length2, 0.5f, 1.5f, 0.026f, planted.data(), axis.data(),
                axis.data(), data.data(), status);
    ASSERT_EQ(status, STATUS_GOOD);
    const std::vector<std::string> answers = {"-1", "1", "32", "16.25", "0", "18", "4", "0.5", "1.5", "1.5"};

    // The row-line input alone on a copy of the data.
    std::vector<float> direct = data, heights(2 * QTO_MAX_ROWLINE_ORDER + 1, 0.0f);
    int low = 0, hig = 0;
    float xc = 0, yc = 0, xce = 0, yce = 0, ang = 0, ppa = 0, psh = 0, rat = 0, sdr = 0, sda = 0;
    {
        std::string typed;
        for (const std::string& a : answers) typed += a + "\n";
        qtest::Answers input(typed);
        qtest::TerminalCapture terminal;
        qto_inputrowline(ps, ps, N, N, 1, 1, N, N, axis.data(), axis.data(), data.data(), QTO_MAX_ROWLINE_ORDER,
                         direct.data(), low, hig, xc, yc, xce, yce, ang, ppa, psh, rat, sdr, sda, heights.data(),
                         status);
    }
    ASSERT_EQ(status, STATUS_GOOD);

    setup(join({{"ROW-LINE"}, answers, {"ROW-LINE"}}));
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(drawn("A \"row-line\" is already defined (1 maximum)"));
    EXPECT_EQ(work, direct);
    ASSERT_EQ(model.num_parameters, 12 + 3);
    EXPECT_EQ(types(), (std::vector<int>{QTO_ROW_LINE}));
    EXPECT_EQ(num_results, 0);
    const float values[12] = {-1.0f, 1.0f, 32.0f, -40.0f, xce, yce, ang, ppa, psh, rat, sdr, sda};
    const int units[12] = {0, 0, 2, 2, 2, 2, 5, 1, 1, 0, 1, 5};
    for (int j = 0; j < 12; ++j) {
        const auto i = static_cast<std::size_t>(j);
        EXPECT_EQ(model.params[i], values[j]) << j;
        EXPECT_EQ(qto_info_decode(model.info[i]), (QtoInfoCode{1, QTO_ROW_LINE, j + 1, j < 2, units[j]})) << j;
        EXPECT_EQ(model.constraints[i], j < 2) << j;
    }
    EXPECT_EQ(model.info[0], 1015001);
    EXPECT_EQ(model.scale_factors[0], 0.0f);
    EXPECT_EQ(names()[12], "ROW 1I -1 ");
    EXPECT_EQ(names()[14], "ROW 1I  1 ");
    for (int k = -1; k <= 1; ++k) {
        const float h = heights[static_cast<std::size_t>(k + QTO_MAX_ROWLINE_ORDER)];
        EXPECT_EQ(model.params[static_cast<std::size_t>(13 + k)], h) << k;
        EXPECT_FLOAT_EQ(model.scale_factors[static_cast<std::size_t>(13 + k)], std::max(0.5f * std::sqrt(h), 5.0f));
    }
}

// From the FIT sub-menu: INPUT PARAMETERS, GRAPHICALLY sets a peak up by
// clicks, the memory holds the residuals, and OPTIMISE recovers the
// planted peak.
TEST_F(Setup2d, FitMenuOptimisesAClickedPeak)
{
    data.assign(N * N, 0.0f);
    gaussian(100.0f, 30.3f, 31.7f, 2.5f);
    std::vector<float> mdata(N * N, -1.0f), maxis(N, -1.0f), mayaxis(N, -1.0f);
    QtoDataSet cur, mem;
    cur.xnumdat = cur.ynumdat = cur.xendelm = cur.yendelm = N;
    cur.xstrelm = cur.ystrelm = 1;
    cur.defined = true;
    cur.title = "peak";
    cur.data = data.data();
    cur.xaxis = axis.data();
    cur.yaxis = axis.data();
    mem.data = mdata.data();
    mem.xaxis = maxis.data();
    mem.yaxis = mayaxis.data();
    bool memory_defined = false;

    replay(join({{"INPUT PARAMETERS", "GRAPHICALLY", "GAUSSIAN"}, click(30.5f, 31.5f), click(33.5f, 31.5f),
                 click(30.5f, 34.5f), {"EXIT", "EXIT"}}));
    {
        qtest::TerminalCapture terminal;
        qto_fit(false, N, N, cur, mem, mask.data(), memory_defined, status);
    }
    std::int32_t ok = STATUS_GOOD;
    io_close_inmacro(ok);
    ASSERT_EQ(status, STATUS_GOOD);
    const QtoFitState& s = qto_fit_state();
    ASSERT_TRUE(s.params_exist);
    ASSERT_EQ(s.model.num_parameters, 6);
    EXPECT_TRUE(memory_defined);
    EXPECT_EQ(mem.title, "Residuals");
    EXPECT_EQ(kelb_qto_lsqinc().num_features, 1);
    // The residuals: the data less the starting peak.
    EXPECT_LT(std::abs(mdata[static_cast<std::size_t>(30 + 31 * N)]), 30.0f);

    replay({"OPTIMISE", "EXIT"});
    {
        qtest::TerminalCapture terminal;
        qto_fit(false, N, N, cur, mem, mask.data(), memory_defined, status);
    }
    io_close_inmacro(ok);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_NEAR(s.model.params[0], 30.3f, 0.02f);
    EXPECT_NEAR(s.model.params[1], 31.7f, 0.02f);
    EXPECT_NEAR(s.model.params[2], 100.0f, 1.0f);
    EXPECT_NEAR(s.model.params[3], 2.5f, 0.05f);
    EXPECT_NEAR(s.model.params[4], 2.5f, 0.05f);
    EXPECT_EQ(mem.title, "FIT MODEL");
}

} // namespace

namespace {

// MASK runs the mask editor on the data: a spike masked there is left out
// of the surface fitted afterwards (a constant c(0, 0) / 4).
TEST_F(Setup2d, MaskedPixelsStayOutOfTheSurface)
{
    d(40, 40) = 1000.0f;
    setup(join({{"MASK", "MASK PEAKS (5)"}, click(39.5f, 39.5f), {"EXIT", "2-D POLYNOMIAL", "0", "0", "0", "0"}}));
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_NE(mask[static_cast<std::size_t>(39 + 39 * N)], 0);
    ASSERT_EQ(model.num_parameters, 1);
    EXPECT_NEAR(model.params[0] / 4.0f, 10.0f, 1e-3f);
    EXPECT_NEAR(w(40, 40), 990.0f, 1e-2f);
}

} // namespace
