// The 2-D model: information codes, feature evaluation, the fit driver and
// its results.
#include "fit_fixture.hpp"

#include "ma/ma_profiles.hpp"
#include "ops/diffraction/qto_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

using fittest::Fixture;
using fittest::Image;
using fittest::List;

namespace {

// Evaluates the list's features over the whole image into its model.
void evaluate(Image& im, const List& l, std::int32_t& status)
{
    // The feature count lives in the shared kelb_qto_lsqinc store, so it is set from the list
    // before each evaluation. RefusedFeatures and ChebyshevSurfaceFollowsTheSeries replace the
    // whole store first, and this line then overwrites only num_features.
    kelb_qto_lsqinc().num_features = l.features;
    QtoModelAxes axes{im.xaxis.data(), im.yaxis.data()};
    // The call takes the parameter limits through pointers and gets its own copies of the info
    // codes and parameters, so the list itself is left unchanged.
    int max_par = QTO_MAX_PARAMETERS;
    int npar = l.m.num_parameters;
    int stop = -1;
    std::vector<float> p(l.m.params.begin(), l.m.params.end());
    auto info = l.m.info;
    // The region runs from (1, 1) to the full image, and the sum is written into im.model.
    qto_funqalto(true, im.nx, im.ny, im.data.data(), im.mask.data(), 1, 1, im.nx, im.ny, &max_par, &npar,
                 info.data(), &axes, npar, p.data(), im.nx, im.ny, true, stop, im.model.data(), status);
    // stop starts at -1, so a 0 here shows that the call itself wrote it.
    EXPECT_EQ(stop, 0);
}

// The results of a fit, filled with marks that show what the fit wrote.
struct Fit : QtoFitResults {
    // The driver fills this with its count of function calls;
    // EvaluationsBoundedByIterationsPerParameter matches it against the printed count.
    int numiter = 0;
    Fit()
    {
        // The -5 and "unset" marks let a test see which entries the fit left alone;
        // GaussianResultIsItsVolume expects names[0] to stay "unset".
        values.assign(QTO_MAX_RESULTS, -5.0f);
        errors.assign(QTO_MAX_RESULTS, -5.0f);
        names.assign(QTO_MAX_RESULTS, "unset");
    }
};

// Fits the whole image as returned by im.set(). The default of 11.5 iterations per parameter
// matches the generous case in EvaluationsBoundedByIterationsPerParameter.
void fit(Image& im, List& l, Fit& f, std::int32_t& status, float itsperpar = 11.5f)
{
    kelb_qto_lsqinc().num_features = l.features;
    QtoFitSetup setup;
    setup.itsperpar = itsperpar;
    qto_lsqqalto({im.nx, im.ny}, im.set(), im.mask.data(), setup, l.m, f, f.numiter, im.model.data(), status);
}

} // namespace

TEST(InfoCode, DigitsOfTheCode)
{
    // The encoding is decimal: the first field goes in the units, the second in the hundreds, the
    // third in the ten-thousands, and the constraint flag adds 1000000. So 2 + 6*100 + 1*10000 =
    // 10602.
    EXPECT_EQ(qto_info_encode({2, 6, 1, false, 0}), 10602);
    EXPECT_EQ(qto_info_encode({3, 50, 1, true, 0}), 1015003);
    const QtoInfoCode row = qto_info_decode(1015003);
    EXPECT_EQ(row, (QtoInfoCode{3, 50, 1, true, 0}));
    // Here 21210602 = 2*10^7 + 10^6 + 21*10^4 + 6*100 + 2, giving a fifth field of 2, the flag set
    // and a third field of 21. The minus sign still decodes to this row.
    EXPECT_EQ(qto_info_decode(-21210602), (QtoInfoCode{2, 6, 21, true, 2}));
    // Constraining only sets or clears the millions digit, and setting it again leaves the code
    // unchanged.
    EXPECT_EQ(qto_info_constrain(10602, true), 1010602);
    EXPECT_EQ(qto_info_constrain(1010602, false), 10602);
    EXPECT_EQ(qto_info_constrain(1010602, true), 1010602);
}

TEST_F(Fixture, TypeLookUp)
{
    List l;
    l.add(QTO_GAUSSIAN, {1, 2, 3, 4, 5, 6});
    l.add(QTO_POLAR_GAUSSIAN_KEPT, {1, 2, 3, 4, 5});
    int type = -1, first = -1;
    // Feature 2 follows a 6-parameter Gaussian, so its first parameter is number 7 (1-based) and
    // its type is 8.
    qto_funtype(QTO_MAX_PARAMETERS, l.m.info.data(), l.m.num_parameters, 2, type, first, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(type, 8);
    EXPECT_EQ(first, 7);
    // Asking for a feature the list does not have gives type 0 and first 0.
    qto_funtype(QTO_MAX_PARAMETERS, l.m.info.data(), l.m.num_parameters, 5, type, first, status);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(first, 0);
    // With zero parameters the look-up is refused with ST_QTO + 5.
    qto_funtype(QTO_MAX_PARAMETERS, l.m.info.data(), 0, 1, type, first, status);
    EXPECT_EQ(status, ST_QTO + 5);
}

TEST_F(Fixture, TwinsLieSymmetricThroughTheCentre)
{
    Image im(64, 64);
    List l;
    // Centre (32, 30); peak at (40, 36), twin 0.5 as high.
    l.add(QTO_TWIN_GAUSSIAN, {32, 30, 40, 36, 100, 1.5f, 0.05f, 50});
    evaluate(im, l, status);
    ASSERT_EQ(status, STATUS_GOOD);
    // Pixel centres (x - 0.5): the peak at pixel (40.5, 36.5), its twin at
    // (24.5, 24.5) mirrored.
    EXPECT_GT(im.model_at(40, 36), 50.0f);
    // The twin's pixel value mirrors the peak's pixel (2 XC - x, 2 YC - y).
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy) {
            const float peak = im.model_at(40 + dx, 36 + dy);
            // Mirroring through the centre (32, 30) with pixel centres at index - 0.5: 2*32 - 39.5
            // = 24.5 and 2*30 - 35.5 = 24.5, which is pixel (25, 25), written as 64 - 40 + 1 and
            // 60 - 36 + 1.
            const float twin = im.model_at(64 - 40 + 1 - dx, 60 - 36 + 1 - dy);
            // The twin is half the peak's value, within 0.1 (1e-3 of the height of 100).
            EXPECT_NEAR(twin, 0.5f * peak, 1.0e-3f * 100.0f) << dx << "," << dy;
        }
    // Evaluating a twin feature leaves its centre as the kept polar centre.
    EXPECT_FLOAT_EQ(qto_kept_polar_centre().x, 32.0f);
    EXPECT_FLOAT_EQ(qto_kept_polar_centre().y, 30.0f);
}

TEST_F(Fixture, FirstKeptCentreFeatureUsesTheKeptCentre)
{
    // A type 8 feature first in the model, at the start of the run: about
    // (0, 0), the same as a type 7 feature centred there.
    Image a(48, 48), b(48, 48);
    List kept, own;
    kept.add(QTO_POLAR_GAUSSIAN_KEPT, {30, 20, 80, 2, 0.05f});
    own.add(QTO_POLAR_GAUSSIAN, {0, 0, 30, 20, 80, 2, 0.05f});
    evaluate(a, kept, status);
    // The kept centre is reset between the two evaluations, so b starts from the same state as a
    // and the two models can match exactly.
    qto_polar_centre_reset_for_tests();
    evaluate(b, own, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(a.model, b.model);
    EXPECT_GT(a.model_at(30, 20), 10.0f);
}

TEST_F(Fixture, RefusedFeatures)
{
    struct Case {
        const char* what;
        int x_order, y_order;
        int type;
        std::vector<float> values;
        std::int32_t code;
    };
    std::vector<float> coeffs4(4, 1.0f);
    std::vector<float> row(12 + 3, 1.0f);
    const std::vector<Case> cases = {
        {"X order 40 with Y order 40", 40, 40, QTO_CHEBYSHEV, coeffs4, ST_QTO + 9},
        {"Y order 40 alone", 1, 40, QTO_CHEBYSHEV, coeffs4, ST_QTO + 10},
        {"more coefficients than held", 2, 2, QTO_CHEBYSHEV, coeffs4, ST_QTO + 13},
        {"more than 99 coefficients", 9, 9, QTO_CHEBYSHEV, std::vector<float>(99, 1.0f), ST_QTO + 13},
        {"row line beyond +100", 0, 0, QTO_ROW_LINE, {99, 101, 20, 20, 30, 30, 0, 0.01f, 0, 1, 1, 0.01f, 1, 1, 1},
         ST_QTO + 5},
        {"row line beyond its heights", 0, 0, QTO_ROW_LINE, {-2, 2, 20, 20, 30, 30, 0, 0.01f, 0, 1, 1, 0.01f, 1},
         ST_QTO + 5},
        {"row line centred on its beam centre", 0, 0, QTO_ROW_LINE,
         {0, 0, 20, 20, 20, 20, 0, 0.01f, 0, 1, 1, 0.01f, 1}, ST_QTO + 21},
    };
    for (const Case& c : cases) {
        Image im(32, 32);
        List l;
        l.add(c.type, c.values);
        // Each case gets a fresh store with its own orders, and evaluate then resets only
        // num_features. The row-line cases give orders -2..2 but only one height after the 12
        // leading values.
        kelb_qto_lsqinc() = {1, c.x_order, c.y_order, 0, 0, 32, 32, 1.0e-4f, 1.0e-4f};
        // A fresh status for each case keeps one refusal from carrying over into the next.
        std::int32_t st = STATUS_GOOD;
        evaluate(im, l, st);
        EXPECT_EQ(st, c.code) << c.what;
        // Nothing is added before the refusal.
        EXPECT_EQ(im.model, std::vector<float>(im.model.size(), 0.0f)) << c.what;
    }
}

TEST_F(Fixture, FeatureWithoutFirstParameterAddsNothing)
{
    Image im(16, 16);
    List l;
    l.add(QTO_GAUSSIAN, {8, 8, 100, 2, 2, 0});
    // Overwriting the code with feature number 0 makes the evaluator skip the feature, so the
    // model stays at zero.
    l.m.info[0] = qto_info_encode({1, 6, 0, false, 0}); // number 0: ignored
    evaluate(im, l, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(im.model, std::vector<float>(im.model.size(), 0.0f));
}

TEST_F(Fixture, ChebyshevSurfaceFollowsTheSeries)
{
    // c(0,0) counts a quarter, c(1,0) T1(x'), c(0,1) T1(y'), c(1,1) T1 T1.
    Image im(20, 10);
    List l;
    // With orders 1 and 1 the four coefficients are c00, c10, c01 and c11. The expected sum
    // weights them by 1/4, 1/2, 1/2 and 1: 8/4 = 2, 2/2 = 1 for x', 3/2 = 1.5 for y', and 1 for
    // x'y'.
    l.add(QTO_CHEBYSHEV, {8, 2, 3, 1});
    kelb_qto_lsqinc() = {1, 1, 1, 0, 0, 20, 10, 1.0e-4f, 1.0e-4f};
    evaluate(im, l, status);
    ASSERT_EQ(status, STATUS_GOOD);
    for (int x : {1, 7, 20})
        for (int y : {1, 5, 10}) {
            // The axis value is mapped from 0..20 onto -1..1.
            const float xp = (2.0f * im.xaxis[x - 1] - 20.0f) / 20.0f;
            const float yp = (2.0f * im.yaxis[y - 1] - 10.0f) / 10.0f;
            EXPECT_NEAR(im.model_at(x, y), 2.0f + xp + 1.5f * yp + xp * yp, 1.0e-4f)
                << x << "," << y;
        }
}

TEST_F(Fixture, GaussianResultIsItsVolume)
{
    // A fit whose parameters are all constrained keeps them and still
    // gives the result 2 pi MAX 1SD 2SD.
    Image im(40, 40);
    List l;
    l.add(QTO_GAUSSIAN, {20, 20, 100, 2, 3, 0.3f});
    l.m.constraints.fill(true);
    Fit f;
    qtest::TerminalCapture capture;
    fit(im, l, f, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(f.num_results, 1);
    // 2*pi*100*2*3 = 3769.9. With every parameter constrained, the height stays at 100.
    EXPECT_NEAR(f.values[0], 3769.9f, 0.05f);
    EXPECT_FLOAT_EQ(l.m.params[2], 100.0f);
    EXPECT_EQ(f.names[0], "unset"); // names of peaks are the set-up's
}

TEST_F(Fixture, EvaluationsBoundedByIterationsPerParameter)
{
    // Noise that no Gaussian fits well, 3 free parameters: 0.5 per
    // parameter allows 2 evaluations (1.5 rounded away from zero), and the
    // fit ends there with its warning; 11.5 allows 35.
    Image im(24, 24);
    float seed = 0.37f;
    for (float& v : im.data) {
        // A fixed recurrence reduced mod 1 gives noise that repeats from run to run, in [0, 50).
        seed = std::fmod(seed * 997.13f + 0.311f, 1.0f);
        v = 50.0f * seed;
    }
    for (const auto& [per, most, warns] : {std::tuple{0.5f, 2, true}, std::tuple{11.5f, 35, false}}) {
        List l;
        l.add(QTO_GAUSSIAN, {12, 12, 10, 2, 2, 0});
        // Fixing the centre (indices 0 and 1) and the angle (index 5) leaves three free
        // parameters: 0.5*3 = 1.5 rounds to 2, and 11.5*3 = 34.5 rounds to 35.
        for (int i : {0, 1, 5}) l.m.constraints[static_cast<std::size_t>(i)] = true;
        Fit f;
        qtest::TerminalCapture capture;
        fit(im, l, f, status, per);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_LE(f.numiter, most + 3) << per; // a Jacobian started is finished
        EXPECT_EQ(capture.text().find("WARNING: Problem fitting the model to the data") != std::string::npos, warns)
            << per;
        // The printed count is io_fmt_i of numiter in a field of width 8.
        EXPECT_NE(capture.text().find("INFO: Number of function calls = " + io_fmt_i(f.numiter, 8)),
                  std::string::npos);
        EXPECT_EQ(f.num_results, 1); // results derived after a failed fit too
    }
}

TEST_F(Fixture, GaussianAndPolarGaussianRecovered)
{
    // 128 x 128: a rotated Gaussian and a polar Gaussian about (0, 0), a
    // hot pixel that is masked.
    Image im(128, 128);
    const std::vector<float> gauss = {40, 50, 100, 2, 3, 0.3f};
    const std::vector<float> polar = {0, 0, 90, 80, 60, 2.5f, 0.04f};
    std::int32_t st = STATUS_GOOD;
    // The planting routines take the values in a different order from the list (height, then
    // position, then widths and angle), so the vectors are indexed to match.
    ma_2dgaussian(128, 128, 1, 1, 128, 128, im.xaxis.data(), im.yaxis.data(), gauss[2], gauss[0], gauss[1],
                  gauss[3], gauss[4], gauss[5], 4.0f, 9, im.data.data(), st);
    ma_2dpolargau(128, 128, 1, 1, 128, 128, im.xaxis.data(), im.yaxis.data(), polar[4], polar[2], polar[3],
                  polar[0], polar[1], polar[5], polar[6], 4.0f, 9, im.data.data(), st);
    ASSERT_EQ(st, STATUS_GOOD);
    im.at(41, 50) = 1.0e6f;
    // The mask is row-major with x fastest and 0-based, so pixel (41, 50) is 40 + 128*49.
    im.mask[static_cast<std::size_t>(40 + 128 * 49)] = 1;

    List l;
    // Heights, widths and angles 20 % off, positions one pixel off.
    auto off = [](std::vector<float> v, std::size_t first_position) {
        for (float& x : v) x *= 1.2f;
        // Positions are taken back out of the 1.2 scaling and then moved by +1 in x and -1 in y.
        // For the Gaussian, 40 becomes 41 and 50 becomes 49.
        v[first_position] = v[first_position] / 1.2f + 1.0f;
        v[first_position + 1] = v[first_position + 1] / 1.2f - 1.0f;
        return v;
    };
    l.add(QTO_GAUSSIAN, off(gauss, 0));
    l.add(QTO_POLAR_GAUSSIAN, off(polar, 2));
    // The centre of symmetry is held.
    l.m.params[6] = 0.0f;
    l.m.params[7] = 0.0f;
    l.m.constraints[6] = l.m.constraints[7] = true;
    Fit f;
    qtest::TerminalCapture capture;
    fit(im, l, f, status);
    ASSERT_EQ(status, STATUS_GOOD) << capture.text();
    std::vector<float> want = gauss;
    want.insert(want.end(), polar.begin(), polar.end());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(l.m.params[i], want[i], 1.0e-3f * std::max(1.0f, std::fabs(want[i]))) << i;
    EXPECT_EQ(f.num_results, 2);
    // The planted Gaussian's volume is 2*pi*100*2*3 = 2*pi*600.
    EXPECT_NEAR(f.values[0], 2.0f * 3.1415925f * 600.0f, 0.5f);
    EXPECT_GT(f.values[1], 0.0f);
}

TEST_F(Fixture, RowLineResults)
{
    std::int32_t st = STATUS_GOOD;
    qto_set_geometry(QtoGeometry{0, 0, 0.1f, 1.0e-10f, 0, 0, 0}, st);
    Image im(64, 64);
    List l;
    // Orders -2..2 about a beam centre (10, 10), row-line centre (40, 40).
    l.add(QTO_ROW_LINE, {-2, 2, 10, 10, 40, 40, 0.0f, 0.004f, 0.0f, 0.5f, 1.0f, 0.02f, 10, 20, 30, 20, 10});
    l.m.constraints.fill(true);
    Fit f;
    qtest::TerminalCapture capture;
    fit(im, l, f, status);
    ASSERT_EQ(status, STATUS_GOOD) << capture.text();
    ASSERT_EQ(f.num_results, 5);
    const char* names[] = {"ROW 1I -2", "ROW 1I -1", "ROW 1I  0", "ROW 1I  1", "ROW 1I  2"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(f.names[static_cast<std::size_t>(i)], names[i]);
        // With every parameter constrained, the errors are expected to be exactly 0.
        EXPECT_EQ(f.errors[static_cast<std::size_t>(i)], 0.0f);
        EXPECT_GT(f.values[static_cast<std::size_t>(i)], 0.0f);
    }
    // Heights 10, 20, 30, 20, 10 of equal widths and radii near each other.
    EXPECT_NEAR(f.values[2] / f.values[0], 3.0f, 0.3f);
    // The model holds the primary and the mirrored row.
    float sum = 0.0f;
    for (float v : im.model) sum += v;
    // The model also holds the mirrored row, so its sum is well above the five results added
    // together.
    EXPECT_GT(sum, 1.2f * (f.values[0] + f.values[1] + f.values[2] + f.values[3] + f.values[4]));
}

TEST_F(Fixture, WeightedFitDividesByTheStandardDeviation)
{
    // Variances of 4 everywhere (residuals divided by 2): the planted
    // values are recovered.
    Image im(40, 40);
    std::int32_t st = STATUS_GOOD;
    ma_2dgaussian(40, 40, 1, 1, 40, 40, im.xaxis.data(), im.yaxis.data(), 100.0f, 20.0f, 18.0f, 2.0f, 3.0f, 0.3f,
                  4.0f, 9, im.data.data(), st);
    // A variance of 4 is a standard deviation of 2.
    std::vector<float> variances(im.data.size(), 4.0f);
    List l;
    l.add(QTO_GAUSSIAN, {20.5f, 17.5f, 110.0f, 2.2f, 3.3f, 0.33f});
    // The driver is called directly here so that it can be given variances and a weighted set-up,
    // so the feature count is set by hand.
    kelb_qto_lsqinc().num_features = 1;
    Fit f;
    qtest::TerminalCapture capture;
    QtoDataSet data = im.set();
    data.variances = variances.data();
    QtoFitSetup weighted;
    weighted.weighted_fit = true;
    qto_lsqqalto({40, 40}, data, im.mask.data(), weighted, l.m, f, f.numiter, im.model.data(), status);
    ASSERT_EQ(status, STATUS_GOOD) << capture.text();
    const float want[6] = {20, 18, 100, 2, 3, 0.3f};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(l.m.params[i], want[i], 1.0e-3f * std::max(1.0f, want[i])) << i;
}

TEST_F(Fixture, ResultsStopAtOneHundred)
{
    // 8 twins (16 results) and a row line of 87 orders: 103 results.
    std::int32_t st = STATUS_GOOD;
    qto_set_geometry(QtoGeometry{0, 0, 0.1f, 1.0e-10f, 0, 0, 0}, st);
    Image im(32, 32);
    List l;
    // 8 twins give 16 results, and orders -42..44 give 87 more, 103 in all.
    for (int i = 0; i < 8; ++i) l.add(QTO_TWIN_GAUSSIAN_KEPT, {20, 20, 10, 1, 0.1f, 5});
    std::vector<float> row = {-42, 44, 10, 10, 20, 20, 0.0f, 0.004f, 0.0f, 0.5f, 1.0f, 0.02f};
    row.resize(12 + 87, 1.0f);
    l.add(QTO_ROW_LINE, row);
    l.m.constraints.fill(true);
    Fit f;
    qtest::TerminalCapture capture;
    fit(im, l, f, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(f.num_results, 100);
    // After the 16 twin results, 84 row orders are kept, -42 through 41, so the hundredth result
    // is order 41.
    EXPECT_EQ(f.names[99], "ROW 1I 41");
    const auto lines = capture.lines();
    // The warning is printed once, not once per dropped result.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "WARNING: Too many results: only the first 100 are kept"), 1);
}

TEST_F(Fixture, DriverChecks)
{
    Image im(8, 8);
    List l;
    l.add(QTO_GAUSSIAN, {4, 4, 1, 1, 1, 0});
    Fit f;
    struct Case {
        int xmax, ymax, xs, ys, xe, ye, npar;
        std::int32_t code;
    };
    // The cases map to codes as follows: xmax 0 gives 1, ymax 0 gives 2, an end of 9 past xmax 8
    // gives 5, a start of 3 past an end of 2 gives 5, a y start of 0 gives 6, and 201 parameters
    // give 5.
    for (const Case c : {Case{0, 8, 1, 1, 8, 8, 6, 1}, Case{8, 0, 1, 1, 8, 8, 6, 2}, Case{8, 8, 1, 1, 9, 8, 6, 5},
                         Case{8, 8, 3, 1, 2, 8, 6, 5}, Case{8, 8, 1, 0, 8, 8, 6, 6}, Case{8, 8, 1, 1, 8, 8, 201, 5}}) {
        std::int32_t st = STATUS_GOOD;
        // Each case works on a copy of the model, so the list's parameter count is never changed.
        QtoFitModel m = l.m;
        m.num_parameters = c.npar;
        qto_lsqqalto({c.xmax, c.ymax}, im.set({c.xs, c.ys, c.xe, c.ye}), im.mask.data(), QtoFitSetup{}, m, f, f.numiter,
                     im.model.data(), st);
        EXPECT_EQ(st, ST_QTO + c.code);
    }
}
