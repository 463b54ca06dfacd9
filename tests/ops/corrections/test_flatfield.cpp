// Flood-field correction and the interactive scan fit: the radial profile
// against hand values, its application pixel by pixel, the polynomial fit
// recovering a planted emission, the image-intensifier geometry check, and
// both calibration sub-menu items by typed answers.
#include "corrections_fixture.hpp"

#include "fio/fio.hpp"
#include "ma/surface_fit/ma_surface.hpp"
#include "io/io.hpp"

#include <cmath>


namespace {

class FlatField : public corrtest::Fixture {
protected:
    void SetUp() override
    {
        corrtest::Fixture::SetUp();
        qto_flatfield_reset_for_tests();
        qto_xriiflatfield_reset_for_tests();
        fio_textin_reset_for_tests();
    }
};

// A series of order 0 with value V (the first coefficient is halved).
std::vector<float> constant_series(float v, int size = 4)
{
    std::vector<float> c(static_cast<std::size_t>(size), 0.0f);
    c[0] = 2.0f * v;
    return c;
}

// The emission scan planted in the tests: 1000 - 10 x angle, 1 .. 30 degrees,
// written in a shuffled order.
std::string emission_scan()
{
    std::string text;
    for (int k = 0; k < 30; ++k) {
        const int angle = (k * 7) % 30 + 1;
        text += std::to_string(angle) + ".0 " + std::to_string(1000 - 10 * angle) + ".0\n";
    }
    return text;
}

// The emission 1000 - 10 x angle over 1 .. 30 degrees as its order-1 series.
std::vector<float> linear_series()
{
    // f(u) = a1/2 + a2 u, angle = 15.5 + 14.5 u: 845 - 145 u.
    return {1690.0f, -145.0f, 0.0f, 0.0f};
}

TEST_F(FlatField, ProfileAgainstHandValues)
{
    struct Case {
        std::vector<float> series;
        float absorption;
        int i;          // radius in pixels
        double factor;  // element i + 1
    };
    const float sec1 = static_cast<float>(std::pow(1.01, 1.5));
    const std::vector<Case> cases = {
        {constant_series(50.0f), 0.0f, 0, 1.0},
        {constant_series(50.0f), 0.0f, 1, sec1},
        {constant_series(50.0f), 0.5f, 0, 1.0},
        // The emission held at its first angle (1 degree) below it.
        {linear_series(), 0.0f, 1, 1.0657476},
        {linear_series(), 0.0f, 5, 1.8840717},
        {linear_series(), 0.2f, 1, 1.0704894},
        {linear_series(), 0.2f, 3, 1.4053573},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.i);
        status = STATUS_GOOD;
        std::vector<float> profile(7, -1.0f);
        qto_calprofile(1.0f, 30.0f, 4, 1, c.series.data(), 0.1f, 0.01f, c.absorption, 6, profile.data(), status);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_NEAR(profile[static_cast<std::size_t>(c.i)], c.factor, 2.0e-6 * c.factor);
    }
}

TEST_F(FlatField, ProfileRefusals)
{
    std::vector<float> profile(7, -1.0f);
    const auto zero = constant_series(0.0f);
    qto_calprofile(1.0f, 30.0f, 4, 0, zero.data(), 0.1f, 0.01f, 0.0f, 6, profile.data(), status);
    EXPECT_EQ(status, ST_QTO + 1014);
    status = STATUS_GOOD;
    qto_calprofile(1.0f, 30.0f, 4, 0, zero.data(), 0.1f, 0.01f, 0.0f, 0, profile.data(), status);
    EXPECT_EQ(status, ST_QTO + 17);
}

// Each pixel takes the factor of its rounded radius, held to 1 .. N.
TEST_F(FlatField, PixelsTakeTheFactorOfTheirRoundedRadius)
{
    constexpr int NX = 12, NY = 3;
    std::vector<float> data(NX * NY, 2.0f);
    const std::vector<float> profile = {100, 1, 2, 3, 4, 5, 6}; // element k + 1 for radius k
    // Centre at pixel coordinate 0 on row 1: pixel x lies x - 0.5 away.
    qto_calflatfield(6, profile.data(), 0.0f, 0.0f, 1.0e-4f, 1.0e-4f, {NX, NY}, {1, 1, NX, 1}, data.data(), status);
    ASSERT_EQ(status, STATUS_GOOD);
    // Radii 0.5 (0.5 rounds up; the centre uses radius 1 anyway), 1.5 -> 2,
    // 2.5 -> 3, ... 5.5 -> 6 and everything farther -> 6 = N.
    const float expected[NX] = {2, 4, 6, 8, 10, 12, 12, 12, 12, 12, 12, 12};
    for (int x = 0; x < NX; ++x) EXPECT_EQ(data[static_cast<std::size_t>(x)], expected[x]) << x + 1;
    // Rows outside the region are not touched.
    EXPECT_EQ(data[NX], 2.0f);

    // 5.4 pixels rounds down to 5; unequal pixel sizes count in X pixels.
    std::vector<float> one(NX * NY, 1.0f);
    qto_calflatfield(6, profile.data(), 0.1f, 0.0f, 1.0e-4f, 1.0e-4f, {NX, NY}, {1, 1, NX, 1}, one.data(), status);
    EXPECT_EQ(one[5], 5.0f); // pixel 6: (5.4, 0.5) -> 5.42 -> 5
    std::vector<float> tall(NX * NY, 1.0f);
    qto_calflatfield(6, profile.data(), 0.0f, 0.0f, 1.0e-4f, 3.0e-4f, {NX, NY}, {1, 2, 1, 2}, tall.data(), status);
    EXPECT_EQ(tall[NX], 5.0f); // (0.5, 1.5 x 3) -> 4.53 -> 5
    EXPECT_EQ(status, STATUS_GOOD);

    status = STATUS_GOOD;
    qto_calflatfield(0, profile.data(), 0.0f, 0.0f, 1.0e-4f, 1.0e-4f, {NX, NY}, {1, 1, NX, 1}, data.data(), status);
    EXPECT_EQ(status, ST_QTO + 17);
    status = STATUS_GOOD;
    qto_calflatfield(6, profile.data(), 0.0f, 0.0f, 0.0f, 1.0e-4f, {NX, NY}, {1, 1, NX, 1}, data.data(), status);
    EXPECT_EQ(status, ST_QTO + 21);
    status = STATUS_GOOD;
    qto_calflatfield(6, profile.data(), 0.0f, 0.0f, 1.0e-4f, 1.0e-4f, {NX, NY}, {1, 1, NX + 1, 1}, data.data(), status);
    EXPECT_EQ(status, ST_QTO + 5);
}

TEST_F(FlatField, RampMultipliesAProfile)
{
    const float axis[] = {10.0f, 11.0f, 12.0f, 14.0f, 15.0f};
    float values[] = {1.0f, 1.0f, 2.0f, 1.0f, 1.0f};
    qto_fltfield(5, 5, 3.0f, axis, values, status);
    ASSERT_EQ(status, STATUS_GOOD);
    const float expected[] = {1.0f, 1.4f, 3.6f, 2.6f, 3.0f};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(values[i], expected[i], 1.0e-6f) << i;
    qto_fltfield(5, 6, 3.0f, axis, values, status);
    EXPECT_EQ(status, ST_QTO + 5);
}

// ---- The polynomial fit --------------------------------------------------------

struct Fit {
    static constexpr int MAXC = 20;
    std::vector<float> w = std::vector<float>(100), table = std::vector<float>((MAXC + 1) * (MAXC + 1)),
                       residuals = std::vector<float>(MAXC + 1), coefficients = std::vector<float>(MAXC + 1, -9);
    float xmin = 0, xmax = 0;
    int order = -1;
    void run(int cap, int n, const float* x, const float* y, std::int32_t& status)
    {
        qto_polynomial(cap, {100, n, x, y}, MAXC, w.data(), table.data(), residuals.data(), xmin, xmax, order,
                       coefficients.data(), status);
    }
    float at(float x, std::int32_t& status) const
    {
        float v = 0;
        ma_cal_polynomial(false, xmin, xmax, MAXC + 1, order, coefficients.data(), 1, 1, &x, &v, status);
        return v;
    }
};

TEST_F(FlatField, PolynomialRecoversPlantedQuadraticAndOffersTheBestOrder)
{
    std::vector<float> x(12), y(12);
    for (int i = 0; i < 12; ++i) {
        x[static_cast<std::size_t>(i)] = static_cast<float>(i) * 2.0f + 1.0f;
        const float t = x[static_cast<std::size_t>(i)];
        y[static_cast<std::size_t>(i)] = 3.0f - 0.5f * t + 0.25f * t * t;
    }
    Fit fit;
    qtest::Answers answers("\n\n");
    qtest::TerminalCapture terminal;
    fit.run(0, 12, x.data(), y.data(), status);
    ASSERT_EQ(status, STATUS_GOOD);
    const auto lines = terminal.lines();
    EXPECT_TRUE(qtest::has_line(lines, "inside QTO_POLYNOMIAL"));
    EXPECT_TRUE(qtest::has_line(lines, "Order =   0 residual = " + io_fmt_e(fit.residuals[0], 12, 5, 1)));
    // Orders 0 .. 10 (K = N - 1 = 11); order 10 is written, 11 is not.
    EXPECT_TRUE(qtest::has_line(lines, "Order =  10 residual = " + io_fmt_e(fit.residuals[10], 12, 5, 1)));
    EXPECT_FALSE(terminal.text().find("Order =  11") != std::string::npos);
    EXPECT_EQ(fit.xmin, 1.0f);
    EXPECT_EQ(fit.xmax, 23.0f);
    EXPECT_GE(fit.order, 2);
    for (float t : {1.0f, 6.0f, 23.0f}) EXPECT_NEAR(fit.at(t, status), 3.0f - 0.5f * t + 0.25f * t * t, 2e-3f);
    EXPECT_GT(fit.residuals[1], 1.0f);
    EXPECT_LT(fit.residuals[2], 1.0e-3f);
}

TEST_F(FlatField, PolynomialNoTriesAnotherOrderAndCapLimitsTheOrders)
{
    const float x[] = {0, 1, 2, 3, 4, 5};
    const float y[] = {1, 3, 2, 5, 4, 6};
    Fit fit;
    qtest::Answers answers("3\nNO\n1\nYES\n");
    qtest::TerminalCapture terminal;
    fit.run(2, 6, x, y, status); // cap 2: orders 0 and 1 only, 3 refused
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(fit.order, 1);
    const std::string text = terminal.text();
    EXPECT_NE(text.find("ACCEPT FIT (\"NO\" TO TRY ANOTHER ORDER)"), std::string::npos);
    EXPECT_EQ(fit.coefficients[2], 0.0f);
    // Least-squares line through the points: slope 15.5 / 17.5, mean 3.5.
    EXPECT_NEAR(fit.at(2.5f, status), 3.5f, 1e-4f);
    EXPECT_NEAR(fit.at(5.0f, status) - fit.at(0.0f, status), 5.0f * 15.5f / 17.5f, 1e-4f);
}

TEST_F(FlatField, PolynomialRefusalsAndEscape)
{
    const float x[] = {0, 1, 2, 3};
    const float y[] = {1, 2, 3, 4};
    struct Case {
        int maxdat, n;
        std::int32_t status;
    };
    for (const Case& c : {Case{0, 2, ST_QTO + 1}, Case{3, 4, ST_QTO + 5}, Case{4, 1, ST_QTO + 17}}) {
        status = STATUS_GOOD;
        Fit fit;
        qto_polynomial(0, {c.maxdat, c.n, x, y}, Fit::MAXC, fit.w.data(), fit.table.data(), fit.residuals.data(),
                       fit.xmin, fit.xmax, fit.order, fit.coefficients.data(), status);
        EXPECT_EQ(status, c.status);
    }
    status = STATUS_GOOD;
    Fit fit;
    qtest::Answers answers("\\\\\n");
    qtest::TerminalCapture terminal;
    fit.run(0, 4, x, y, status);
    EXPECT_EQ(status, STATUS_ESCAPE);
}

TEST_F(FlatField, GraphCurvesHoldTheScanAndTheSeriesBetweenItsPoints)
{
    const float x[] = {0.0f, 4.0f, 8.0f};
    const float y[] = {5.0f, 1.0f, 9.0f};
    const auto series = constant_series(2.0f);
    std::vector<float> xc(20, -1), yc(20, -1);
    float ymin = 0, ymax = 0;
    qto_polyfit2({3, 3, x, y}, {0.0f, 8.0f, 4, 0, series.data()}, 10, xc.data(), yc.data(), ymin, ymax, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(std::vector<float>(xc.begin(), xc.begin() + 3), std::vector<float>(x, x + 3));
    EXPECT_EQ(std::vector<float>(xc.begin() + 10, xc.begin() + 19),
              (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(xc[19], -1.0f);
    EXPECT_EQ(yc[13], 2.0f);
    EXPECT_EQ(ymin, 1.0f);
    EXPECT_EQ(ymax, 9.0f);
    qto_polyfit2({3, 3, x, y}, {0.0f, 8.0f, 4, 0, series.data()}, 8, xc.data(), yc.data(), ymin, ymax, status);
    EXPECT_EQ(status, ST_QTO + 9);
}

// ---- The image-intensifier model --------------------------------------------------

TEST_F(FlatField, IntensifierGeometryCheck)
{
    const std::string impossible = "ERROR: The source/detector geometry is impossible, the source cannot";
    const std::string missed = "ERROR: The detector cannot be hit by the X-ray !";
    struct Case {
        float rd, wd, rp, sd, px;
        int n;
        std::string line; // empty: no error
    };
    const Case cases[] = {
        {0.4f, 0.0005f, 0.45f, 0.3f, 1.5e-4f, 1000, ""},
        {0.4f, 0.0005f, 0.3f, 0.1f, 1.5e-4f, 1000, impossible}, // on the surface
        {0.4f, 0.0005f, 0.1f, 0.1f, 1.5e-4f, 1000, impossible}, // inside
        // A thin layer seen at a slant: lines near the limb miss it.
        {0.4f, 0.0005f, 0.45f, 0.3f, 1.5e-3f, 1000, missed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rp + c.sd);
        status = STATUS_GOOD;
        qtest::TerminalCapture terminal;
        std::vector<float> profile(static_cast<std::size_t>(c.n + 1), 7.0f);
        qto_calabsorption(c.rd, c.wd, 0.0f, c.rp, 0.0008f, 0.0f, c.sd, c.px, c.n, profile.data(), status);
        EXPECT_EQ(status, STATUS_GOOD);
        const auto lines = terminal.lines();
        if (c.line.empty())
            EXPECT_TRUE(lines.empty());
        else
            EXPECT_EQ(lines.front(), c.line);
        EXPECT_EQ(profile.back(), 7.0f);
    }
    qto_calabsorption(0.4f, 0.0005f, 0.0f, 0.45f, 0.0008f, 0.0f, 0.3f, 1.5e-4f, 0, nullptr, status);
    EXPECT_EQ(status, ST_QTO + 1);
}

// ---- The sub-menu items ------------------------------------------------------------

class FlatFieldMenu : public FlatField {
protected:
    static constexpr int N = 11;
    std::vector<float> data = std::vector<float>(N * N, 100.0f), mdata = data;
    QtoDataSet cur, mem;
    void SetUp() override
    {
        FlatField::SetUp();
        cur.xnumdat = cur.ynumdat = cur.xendelm = cur.yendelm = N;
        cur.xstrelm = cur.ystrelm = 1;
        cur.defined = true;
        cur.data = data.data();
        mem.data = mdata.data();
    }
    // ANSWERS from a script, or as TYPED at the keyboard.
    std::vector<std::string> run(const std::string& answers, bool typed = false)
    {
        qtest::Answers input(answers, typed);
        qtest::TerminalCapture terminal;
        qto_calibration(true, false, "flood.tif", N, N, cur, mem, status);
        return terminal.lines();
    }
};

// The scan read, fitted (order 1 chosen and accepted), the parameters
// answered; every pixel multiplied by its radial factor.
TEST_F(FlatFieldMenu, FlatFieldCorrectionByTypedAnswers)
{
    const std::string scan = dir.file("source.scan");
    corrtest::write_file(scan, emission_scan());
    const std::string scan_answers = scan + "\n\n\n\n\n\n\n";
    const auto lines = run("FLAT-FIELD CORRECTION\n" + scan_answers + "1\nYES\n\n\n100\n10000\n10000\n0.2\nEXIT\nNO\n");
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(qtest::has_line(lines, "NOTE: Corrected flat-field is in the current data array (don't EXCHANGE)"));
    EXPECT_TRUE(qtest::has_line(lines, "NOTE: UNITS OF SAMPLE DETECTOR DISTANCE HAVE CHANGED TO MILLIMETRES"));
    EXPECT_EQ(cur.x_pixel_size, 0.01f);
    EXPECT_EQ(cur.y_pixel_size, 0.01f);
    // Centre (6, 6): pixel (6, 6) lies 0.71 pixels away -> radius 1; pixel
    // (9, 6) 2.5 -> 3; pixel (11, 1) 6.36 -> 6.
    EXPECT_NEAR(data[5 + 5 * N], 100.0f * 1.0704894f, 2e-3f);
    EXPECT_NEAR(data[8 + 5 * N], 100.0f * 1.4053573f, 2e-3f);
    // Symmetric about the centre.
    EXPECT_EQ(data[4 + 5 * N], data[7 + 5 * N]);
    EXPECT_EQ(data[10], data[10 * N]);
}

TEST_F(FlatFieldMenu, FlatFieldFailuresLeaveTheDataAlone)
{
    const std::string one = dir.file("one.scan");
    corrtest::write_file(one, "5.0 100.0\n");
    struct Case {
        std::string answers;
        std::int32_t status;
        bool typed = false; // at the keyboard
    };
    const Case cases[] = {
        {"FLAT-FIELD CORRECTION\n" + one + "\n\n\n\n\n\n\nNO\nNO\n", ST_QTO + 17},
        // A missing scan is asked again at the keyboard; a script's next
        // line is no file name: the scan is empty.
        {"FLAT-FIELD CORRECTION\n" + dir.file("missing") + "\n\\\\\nNO\nNO\n", STATUS_ESCAPE, true},
        {"FLAT-FIELD CORRECTION\n" + dir.file("missing") + "\nNO\nNO\n", ST_QTO + 17},
        {"FLAT-FIELD CORRECTION\n\\\\\nNO\nNO\n", STATUS_ESCAPE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        status = STATUS_GOOD;
        run(c.answers, c.typed);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(data, std::vector<float>(N * N, 100.0f));
    }
}

TEST_F(FlatFieldMenu, XriiFlatFieldAsksTheModelAndKeepsTheData)
{
    cur.x_pixel_size = cur.y_pixel_size = 0.0f;
    const auto lines =
        run("XRII FLAT-FIELD\n\n\n1e-3\n0.3\n\n1e-3\n\n\n0.1\n\n\nEXIT\nNO\n");
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(qtest::has_line(lines, "ERROR: The source/detector geometry is impossible, the source cannot"));
    EXPECT_EQ(cur.x_pixel_size, 1.5e-4f);
    EXPECT_EQ(data, std::vector<float>(N * N, 100.0f));
}

} // namespace

#include "gs/gs.hpp"
#include "gs/gs_internal.hpp"
#include "tg/tg.hpp"
#include "tg/tg_internal.hpp"
#include "tg/tg_record.hpp"

namespace {

// With a window, each order tried is drawn: NO redraws the graph with the
// next order's curve; the curve styles and display region come back.
TEST_F(FlatField, FitGraphIsRedrawnForEachOrderTried)
{
    tg_reset_for_tests();
    gs_reset_for_tests();
    tg_record_reset(0);
    tg_record_reset(1);
    tg_set_driver(TG_CATEGORY_X11, tg_record_driver(0));
    tg_set_driver(TG_CATEGORY_PS, tg_record_driver(1));
    gs_open_graphics(status);
    ASSERT_EQ(status, STATUS_GOOD);
    tg_record_log(0).clear();

    const float x[] = {0, 1, 2, 3};
    const float y[] = {0, 1, 2, 3};
    // Orders 0 and 1 of the line y = x over 0 .. 3 (4 coefficients per column).
    std::vector<float> table(16, 0.0f);
    table[0] = 3.0f;             // order 0: 1.5
    table[4] = 3.0f;             // order 1: 1.5 + 1.5 u = x
    table[5] = 1.5f;
    std::vector<float> coefficients(4, -1.0f);
    int order = 0;
    {
        qtest::Answers answers("NO\n1\nYES\n");
        qtest::TerminalCapture terminal;
        qto_polyfit(4, 4, x, y, 3, table.data(), 0.0f, 3.0f, 1, order, coefficients.data(), status);
    }
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(order, 1);
    EXPECT_EQ(coefficients, (std::vector<float>{3.0f, 1.5f, 0.0f, 0.0f}));
    int titles = 0;
    for (const std::string& line : tg_record_log(0))
        if (line.find("Polynomial Fit to Data") != std::string::npos) ++titles;
    EXPECT_EQ(titles, 2);
    bool line = false, markers = true, boxes = true;
    gs_inq_curvestyle(1, line, markers, boxes, status);
    EXPECT_TRUE(line);
    bool a1 = false, a2 = false, a3 = false, a4 = false;
    gs_inq_autoddr(a1, a2, a3, a4, status);
    EXPECT_TRUE(a1 && a2 && a3 && a4);
    gs_reset_for_tests();
    tg_reset_for_tests();
}

// The real program: FLAT-FIELD CORRECTION from the keyboard's calibration
// sub-menu on the start-up data.
TEST(FlatFieldKeyboard, CorrectionThroughTheProgram)
{
    qtest::TempDir dir;
    const std::string scan = dir.file("source.scan");
    corrtest::write_file(scan, emission_scan());
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-data", "-dim20x20"};
    options.input = "CALIBRATION\nFLAT-FIELD CORRECTION\n" + scan +
                    "\n\n\n\n\n\n\n\nYES\n\n\n100\n100\n100\n0.0\nXRII FLAT-FIELD\n\n\n1e-3\n\n\n1e-3\n\n\n\n\n\nEXIT\nNO\n"
                    "EXIT\nYES\n";
    const qtest::RunResult r = qtest::run_qalto(options);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0);
    const auto lines = r.lines();
    EXPECT_TRUE(qtest::has_line(lines, "NOTE: Corrected flat-field is in the current data array (don't EXCHANGE)"));
    EXPECT_TRUE(qtest::has_line(lines, "INFO: The detector system is modelled by two spheres of finite thicknesses:"));
    EXPECT_FALSE(r.out.find("ERROR:") != std::string::npos);
}

} // namespace
