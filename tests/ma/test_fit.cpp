// The least-squares engine: convergence on a masked 2-D Gaussian, fixed
// parameters, the result codes and their lines, argument errors, and the
// mended faults (model and sum of squares of the returned parameters, a bad
// status from the model function, zero weights and scales, no work space).
#include "ma/ma.hpp"
#include "io/io.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// ---- A 2-D Gaussian on a constant background ------------------------------------
// Parameters: height, X centre, Y centre, X width, Y width, background
// (pixel coordinates, pixel i spanning i - 1 .. i).

struct Counter {
    int calls = 0;
    int stop_at = 0;                   // set STOP on this call (0: never)
    int fail_at = 0;                   // set a bad status on this call
    std::function<bool(const float*)> nan_when; // write NaN into MODEL when true
};

void gaussian(bool, int, int, const float*, const MaskByte*, int xstrelm, int ystrelm, int xendelm, int yendelm,
              void* user1, void*, void*, void*, int npar, float* p, int xmaxmod, int ymaxmod, bool aligned,
              int& stop, float* model, std::int32_t& status)
{
    Counter* counter = static_cast<Counter*>(user1);
    stop = 0;
    if (counter != nullptr) {
        ++counter->calls;
        if (counter->calls == counter->stop_at) stop = 1;
        if (counter->calls == counter->fail_at) {
            st_error(status, ST_QTO + 1, "Subroutine TEST_MODEL V1.0 ");
            return;
        }
    }
    const bool poison = counter != nullptr && counter->nan_when && counter->nan_when(p);
    Array2<float> out(model, xmaxmod, ymaxmod);
    for (int y = ystrelm; y <= yendelm; ++y) {
        for (int x = xstrelm; x <= xendelm; ++x) {
            const float dx = (x - 0.5f - p[1]) / p[3];
            const float dy = (y - 0.5f - p[2]) / p[4];
            float v = p[0] * std::exp(-0.5f * (dx * dx + dy * dy)) + p[5];
            if (npar > 6) v += p[6] * (x - 0.5f) + p[7] * (y - 0.5f);
            if (poison) v = NAN;
            const int mx = aligned ? x : x - xstrelm + 1;
            const int my = aligned ? y : y - ystrelm + 1;
            out(mx, my) = v;
        }
    }
}

struct Fit {
    // Inputs.
    int verbosity = 0;
    bool mask_flag = true, weight_flag = false, subtract_flag = true, aligned = true;
    int xmax = 64, ymax = 64, xs = 1, ys = 1, xe = 64, ye = 64;
    int max_fun_calls = 300;
    float tolerance = 1.0e-5f;
    std::vector<float> data, sigma, model;
    std::vector<MaskByte> mask;
    std::vector<bool> constrained_flags;
    std::vector<float> scales, params;
    int xmaxmod = 64, ymaxmod = 64;
    Counter counter;
    MaModelFunction function = gaussian;
    // Outputs.
    int info = 12345, calls = -1;
    float ssq = -1.0f;
    std::int32_t status = STATUS_GOOD;
    Lines lines;

    static constexpr float truth[6] = {1000.0f, 30.3f, 33.7f, 4.0f, 6.0f, 50.0f};

    Fit()
    {
        data.assign(64 * 64, 0.0f);
        model.assign(64 * 64, -7.0f);
        sigma.assign(64 * 64, 1.0f);
        mask.assign(64 * 64, 0);
        // A masked stripe across the peak and a few single pixels.
        for (int x = 20; x <= 40; ++x) mask[(32 - 1) * 64 + (x - 1)] = 1;
        for (int k : {5, 700, 2222, 4000}) mask[k] = 1;
        params.assign(truth, truth + 6);
        std::int32_t ok = STATUS_GOOD;
        int stop = 0;
        gaussian(false, 64, 64, nullptr, nullptr, 1, 1, 64, 64, nullptr, nullptr, nullptr, nullptr, 6,
                 params.data(), 64, 64, true, stop, data.data(), ok);
        // Start 20 % off, the Y width held at its true value.
        params = {1200.0f, 30.3f * 0.8f, 33.7f * 1.2f, 4.8f, 6.0f, 40.0f};
        constrained_flags = {false, false, false, false, true, false};
        scales = {10.0f, 0.3f, 0.3f, 0.05f, 0.05f, 0.5f};
    }

    void run()
    {
        qtest::reset_dialogue();
        std::unique_ptr<bool[]> constrained(new bool[constrained_flags.size()]);
        for (std::size_t i = 0; i < constrained_flags.size(); ++i) constrained[i] = constrained_flags[i];
        qtest::TerminalCapture terminal;
        ma_modelfit(verbosity, function, mask_flag, weight_flag, subtract_flag, xmax, ymax, data.data(), mask.data(),
                    sigma.data(), xs, ys, xe, ye, 1, max_fun_calls, tolerance, 100.0f, 5.0e-7f, &counter, nullptr,
                    nullptr, nullptr, static_cast<int>(params.size()), constrained.get(), scales.data(), xmaxmod,
                    ymaxmod, aligned, params.data(), model.data(), info, calls, ssq, status);
        lines = terminal.lines();
    }

    // The model and sum of squares at PARAMS, computed afresh.
    std::pair<std::vector<float>, double> evaluate_at_params()
    {
        std::vector<float> m(model.size(), -7.0f);
        std::vector<float> p = params;
        std::int32_t ok = STATUS_GOOD;
        int stop = 0;
        gaussian(false, xmax, ymax, nullptr, nullptr, xs, ys, xe, ye, nullptr, nullptr, nullptr, nullptr,
                 static_cast<int>(p.size()), p.data(), xmaxmod, ymaxmod, aligned, stop, m.data(), ok);
        double sum = 0.0;
        for (int y = ys; y <= ye; ++y)
            for (int x = xs; x <= xe; ++x) {
                const std::size_t k = static_cast<std::size_t>((y - 1) * xmax + x - 1);
                if (mask_flag && mask[k]) continue;
                const std::size_t mk = aligned ? k : static_cast<std::size_t>((y - ys) * xmaxmod + x - xs);
                float r = m[mk] - (subtract_flag ? data[k] : 0.0f);
                if (weight_flag) r /= sigma[k];
                sum += static_cast<double>(r) * r;
            }
        return {m, sum};
    }
};

void expect_close_to_truth(const Fit& f, double relative)
{
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(f.params[i], Fit::truth[i], relative * std::fabs(Fit::truth[i])) << "parameter " << i + 1;
}

TEST(ModelFit, MaskedGaussianStartedTwentyPercentOffConverges)
{
    Fit f;
    f.run();
    EXPECT_EQ(f.status, STATUS_GOOD);
    EXPECT_LE(f.info, 0);
    EXPECT_NE(f.info, -10);
    EXPECT_EQ(f.params[4], 6.0f); // held fixed: exactly its given value
    expect_close_to_truth(f, 1.0e-3);
    EXPECT_LT(f.ssq, 1.0f);
    EXPECT_EQ(f.calls, f.counter.calls);
    EXPECT_LT(f.calls, 100);
    EXPECT_TRUE(f.lines.empty()); // converged fits write nothing at verbosity 0
    // Masked pixels took no part: the model was still written there.
    EXPECT_NE(f.model[(32 - 1) * 64 + 29], -7.0f);
}

TEST(ModelFit, RegionModelArrayAndWeightsGiveTheSameFit)
{
    Fit aligned;
    aligned.xs = 11, aligned.ys = 9, aligned.xe = 52, aligned.ye = 57;
    aligned.run();
    ASSERT_EQ(aligned.status, STATUS_GOOD);
    expect_close_to_truth(aligned, 1.0e-3);

    Fit offset; // the model array covers the region only
    offset.xs = 11, offset.ys = 9, offset.xe = 52, offset.ye = 57;
    offset.aligned = false;
    offset.xmaxmod = 42, offset.ymaxmod = 49;
    offset.model.assign(42 * 49, -7.0f);
    offset.run();
    ASSERT_EQ(offset.status, STATUS_GOOD);
    EXPECT_EQ(offset.params, aligned.params);
    EXPECT_EQ(offset.calls, aligned.calls);
    EXPECT_EQ(offset.model[0], aligned.model[(9 - 1) * 64 + 10]);

    Fit weighted; // a constant deviation of 2 scales the sum of squares by 1/4
    weighted.weight_flag = true;
    weighted.sigma.assign(64 * 64, 2.0f);
    weighted.run();
    ASSERT_EQ(weighted.status, STATUS_GOOD);
    expect_close_to_truth(weighted, 1.0e-3);
}

TEST(ModelFit, ResultCodesAndTheirLines)
{
    Fit limit;
    limit.max_fun_calls = 12;
    limit.run();
    EXPECT_EQ(limit.status, STATUS_GOOD);
    EXPECT_EQ(limit.info, 4);
    EXPECT_GE(limit.calls, 12);
    EXPECT_EQ(limit.lines, Lines{"WARNING: Too many calls to the calculating function"});

    Fit stop;
    stop.counter.stop_at = 1;
    const std::vector<float> start = stop.params;
    stop.run();
    EXPECT_EQ(stop.info, 3);
    EXPECT_EQ(stop.calls, 1);
    EXPECT_EQ(stop.params, start);
    EXPECT_EQ(stop.lines, Lines{"ERROR: The model function has set termination"});

    Fit later; // STOP inside a Jacobian: the accepted parameters come back
    later.counter.stop_at = 11;
    later.run();
    EXPECT_EQ(later.info, 3);
    EXPECT_EQ(later.calls, 11);
    EXPECT_EQ(later.params[4], 6.0f);
    for (float p : later.params) EXPECT_TRUE(std::isfinite(p));

    Fit fixed;
    fixed.constrained_flags.assign(6, true);
    const std::vector<float> before = fixed.params;
    fixed.run();
    EXPECT_EQ(fixed.info, -10);
    EXPECT_EQ(fixed.calls, -1);
    EXPECT_EQ(fixed.ssq, -1.0f);
    EXPECT_EQ(fixed.params, before);
    EXPECT_EQ(fixed.model[0], -7.0f);
    EXPECT_TRUE(fixed.lines.empty());
    EXPECT_EQ(fixed.counter.calls, 0);

    Fit masked;
    masked.mask.assign(64 * 64, 1);
    masked.constrained_flags = {true, true, true, true, true, false};
    masked.run();
    EXPECT_EQ(masked.status, STATUS_GOOD);
    EXPECT_EQ(masked.info, 1);
    EXPECT_EQ(masked.lines, Lines{"ERROR: More variable parameters than unmasked data values"});
    EXPECT_EQ(masked.counter.calls, 0);
}

TEST(ModelFit, ArgumentErrorsAndTheirStandardOutputLines)
{
    struct Case {
        std::function<void(Fit&)> change;
        std::int32_t status;
        Lines lines;
    };
    const Case cases[] = {
        {[](Fit& f) { f.max_fun_calls = 0; }, ST_MA + 17, {"max_fun_calls =          0"}},
        {[](Fit& f) { f.max_fun_calls = -3; }, ST_MA + 17, {"max_fun_calls =         -3"}},
        {[](Fit& f) { f.xmaxmod = 63; }, ST_MA + 5, {"xmaxmod =         63"}},
        {[](Fit& f) { f.ymaxmod = 63; }, ST_MA + 6, {}},
        {[](Fit& f) { f.aligned = false, f.xs = 2, f.xmaxmod = 62; }, ST_MA + 5, {"xmaxmod =         62"}},
        {[](Fit& f) { f.xmax = 0; }, ST_MA + 1, {}},
        {[](Fit& f) { f.ymax = 0; }, ST_MA + 2, {}},
        {[](Fit& f) { f.xe = 65; }, ST_MA + 5, {}},
        {[](Fit& f) { f.ys = 0; }, ST_MA + 6, {}},
    };
    for (const Case& c : cases) {
        Fit f;
        c.change(f);
        const std::vector<float> before = f.params;
        f.run();
        EXPECT_EQ(f.status, c.status);
        EXPECT_EQ(f.lines, c.lines);
        EXPECT_EQ(f.params, before);
        EXPECT_EQ(f.counter.calls, 0);
        EXPECT_EQ(f.info, 12345);
        EXPECT_EQ(st_position().substr(0, 28), "Subroutine MA_MODELFIT V0.8 ");
    }
}

TEST(ModelFit, VerbosityOneWritesIterationsAndTheAverageMisfit)
{
    Fit f;
    f.verbosity = 1;
    f.run();
    ASSERT_EQ(f.status, STATUS_GOOD);
    ASSERT_GE(f.lines.size(), 3u);
    EXPECT_EQ(f.lines.front(), "INFO: Iteration =      1");
    for (std::size_t i = 1; i + 1 < f.lines.size(); ++i) {
        const std::string expected_head = "INFO: Iteration = " + io_fmt_i(static_cast<int>(i + 1), 6);
        EXPECT_EQ(f.lines[i].substr(0, 24), expected_head);
        EXPECT_EQ(f.lines[i].substr(24, 18), " Sum of squares = ");
    }
    const double misfit = std::sqrt(static_cast<double>(f.ssq) / (64 * 64 - 21 - 4));
    std::string average = "INFO: Average mis-fit per element = " + io_fmt_g(static_cast<float>(misfit), 14, 7);
    average.erase(average.find_last_not_of(' ') + 1); // lines are written to their used length
    EXPECT_EQ(f.lines.back(), average);

    Fit g;
    g.verbosity = 2;
    g.run();
    ASSERT_EQ(g.status, STATUS_GOOD);
    int evaluations = 0;
    for (const std::string& line : g.lines)
        if (line.rfind("INFO: Sum of squares = ", 0) == 0) ++evaluations;
    EXPECT_EQ(evaluations, g.calls);
    EXPECT_EQ(g.lines.front().substr(0, 23), "INFO: Sum of squares = ");
    EXPECT_EQ(g.lines[1], "INFO: Iteration =      1");
}

// Regression: after a rejected last step the engine returned the model and
// sum of squares of the rejected trial (or of a difference evaluation)
// together with the accepted parameters.
TEST(ModelFit, ModelAndSumOfSquaresBelongToTheReturnedParameters)
{
    for (int limit = 2; limit <= 40; limit += 3) {
        Fit f;
        f.max_fun_calls = limit;
        f.run();
        ASSERT_EQ(f.status, STATUS_GOOD);
        const auto [model, sum] = f.evaluate_at_params();
        EXPECT_EQ(f.model, model) << "limit " << limit << " info " << f.info;
        EXPECT_EQ(f.ssq, static_cast<float>(sum)) << "limit " << limit;
    }
    Fit stopped; // STOP during the second Jacobian
    stopped.counter.stop_at = 14;
    stopped.run();
    ASSERT_EQ(stopped.info, 3);
    const auto [model, sum] = stopped.evaluate_at_params();
    EXPECT_EQ(stopped.model, model);
    EXPECT_EQ(stopped.ssq, static_cast<float>(sum));
}

// Regression: a bad status set by the model function was not looked at;
// the fit went on evaluating until its ordinary end.
TEST(ModelFit, BadStatusFromTheModelStopsTheFitAtOnce)
{
    for (int at : {1, 4, 9}) {
        Fit f;
        f.counter.fail_at = at;
        f.run();
        EXPECT_EQ(f.status, ST_QTO + 1);
        EXPECT_EQ(f.counter.calls, at);
        EXPECT_EQ(f.calls, at);
        EXPECT_EQ(f.info, 3);
        EXPECT_TRUE(f.lines.empty());
        EXPECT_EQ(st_position().substr(0, 27), "Subroutine TEST_MODEL V1.0 ");
        for (float p : f.params) EXPECT_TRUE(std::isfinite(p));
        EXPECT_EQ(f.params[4], 6.0f);
    }
}

// Regression: zero deviations with weighting, a zero scale, or a model that
// gives no finite value produced NaN parameters reported as success.
TEST(ModelFit, ZeroWeightsZeroScalesAndNaNResultsGiveAClearStatus)
{
    struct Case {
        const char* what;
        std::function<void(Fit&)> change;
        std::int32_t status;
        int calls;
    };
    const Case cases[] = {
        {"all deviations 0", [](Fit& f) { f.weight_flag = true, f.sigma.assign(64 * 64, 0.0f); }, ST_MA + 1014, 0},
        {"one deviation 0", [](Fit& f) { f.weight_flag = true, f.sigma[64 * 10 + 3] = 0.0f; }, ST_MA + 1014, 0},
        {"deviation NaN", [](Fit& f) { f.weight_flag = true, f.sigma[64 * 10 + 3] = NAN; }, ST_MA + 1014, 0},
        {"scale 0", [](Fit& f) { f.scales[1] = 0.0f; }, ST_MA + 21, 0},
        {"scale infinite", [](Fit& f) { f.scales[3] = INFINITY; }, ST_MA + 21, 0},
        {"model NaN at the start", [](Fit& f) { f.counter.nan_when = [](const float*) { return true; }; },
         ST_MA + 1014, 1},
        {"data NaN", [](Fit& f) { f.data[100] = NAN; }, ST_MA + 1014, 1},
        {"model NaN in the Jacobian",
         [](Fit& f) { f.counter.nan_when = [](const float* p) { return p[0] > 1200.0f; }; }, ST_MA + 1014, 6},
    };
    for (const Case& c : cases) {
        Fit f;
        c.change(f);
        const std::vector<float> before = f.params;
        f.run();
        EXPECT_EQ(f.status, c.status) << c.what;
        EXPECT_EQ(f.counter.calls, c.calls) << c.what;
        EXPECT_EQ(f.params, before) << c.what;
    }
    // A masked zero deviation or a zero scale of a fixed parameter is no error.
    Fit masked;
    masked.weight_flag = true;
    masked.sigma[5] = 0.0f;
    masked.scales[4] = 0.0f;
    masked.run();
    EXPECT_EQ(masked.status, STATUS_GOOD);
    expect_close_to_truth(masked, 1.0e-3);
}

TEST(ModelFit, TrialStepsWithoutFiniteModelAreRejected)
{
    Fit f;
    // The model is not defined for widths above 5.2 pixels: steps there
    // must be refused and the fit must still end on finite values.
    f.counter.nan_when = [](const float* p) { return p[3] > 5.2f; };
    f.params[3] = 5.1f;
    f.run();
    EXPECT_EQ(f.status, STATUS_GOOD);
    for (float p : f.params) EXPECT_TRUE(std::isfinite(p));
    EXPECT_TRUE(std::isfinite(f.ssq));
    EXPECT_LE(f.params[3], 5.2f);
}

TEST(ModelFit, WorkSpaceNotObtainedIsInfoTwo)
{
    for (int k = 1; k <= 13; ++k) {
        Fit f;
        const std::vector<float> before = f.params;
        io_malloc_fail_at(k);
        f.run();
        io_malloc_fail_at(0);
        EXPECT_EQ(f.info, 2) << k;
        EXPECT_EQ(f.status, ST_IO + 1002) << k;
        EXPECT_EQ(f.params, before) << k;
        EXPECT_EQ(f.counter.calls, 0) << k;
    }
}

// ---- A residual model: the circle through points (SUBTRACT false) -------------------

struct Points {
    std::vector<float> x, y;
};

// USER1 holds the points; MODEL(i, 1) := distance of point i from the
// circle (centre p[0], p[1], radius p[2]).
void circle(bool, int, int, const float*, const MaskByte*, int xstrelm, int, int xendelm, int, void* user1, void*,
            void*, void*, int, float* p, int, int, bool, int& stop, float* model, std::int32_t&)
{
    const Points& points = *static_cast<const Points*>(user1);
    for (int i = xstrelm; i <= xendelm; ++i)
        model[i - 1] = std::hypot(points.x[i - 1] - p[0], points.y[i - 1] - p[1]) - p[2];
    stop = 0;
}

TEST(ModelFit, ResidualModelWithPassThroughArguments)
{
    Points points;
    for (int i = 0; i < 12; ++i) {
        const double a = 0.4 + 0.5 * i;
        points.x.push_back(static_cast<float>(0.12 + 0.05 * std::cos(a)));
        points.y.push_back(static_cast<float>(-0.03 + 0.05 * std::sin(a)));
    }
    std::vector<float> model(12, 0.0f);
    float params[3] = {0.11f, -0.02f, 0.06f};
    const bool constrained[3] = {false, false, false};
    const float scales[3] = {0.0005f, 0.0005f, 0.0005f};
    int info = 0, calls = 0;
    float ssq = 0.0f;
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    ma_modelfit(0, circle, false, false, false, 12, 1, nullptr, nullptr, nullptr, 1, 1, 12, 1, 1, 100, 1.0e-5f,
                100.0f, 5.0e-7f, &points, nullptr, nullptr, nullptr, 3, constrained, scales, 12, 1, true, params,
                model.data(), info, calls, ssq, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_LE(info, 0);
    EXPECT_NEAR(params[0], 0.12f, 1.0e-5f);
    EXPECT_NEAR(params[1], -0.03f, 1.0e-5f);
    EXPECT_NEAR(params[2], 0.05f, 1.0e-5f);
}

TEST(ModelFit, OnePixelRegionFitsOneParameter)
{
    Fit f;
    f.xs = f.xe = 31, f.ys = f.ye = 34;
    f.constrained_flags = {true, true, true, true, true, false};
    f.run();
    EXPECT_EQ(f.status, STATUS_GOOD);
    EXPECT_LE(f.info, 0);
    for (float p : f.params) EXPECT_TRUE(std::isfinite(p));
    EXPECT_LT(f.ssq, 1.0e-3f);
}

} // namespace
