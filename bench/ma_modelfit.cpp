// The least-squares engine on a 2-D peak: a circular Gaussian on a sloped
// background (7 parameters) fitted to a 256 by 256 image with noise and a
// few masked pixels, started about 20 % off.
//
//   BM_ModelFit          the whole fit; counters: evaluations per fit,
//                        result code, and time per evaluation
//   BM_ModelEvaluation   one call of the model function alone
//   BM_EvaluationAndJacobian
//                        what one outer iteration cannot avoid: the model
//                        once with its residuals plus the forward-difference
//                        Jacobian (N more evaluations)
//
// The fit's time per evaluation, against BM_ModelEvaluation, shows the
// engine's own cost (residuals, QR factorisation, step); its time per
// iteration is bounded by BM_EvaluationAndJacobian plus that overhead.
#include "ma/ma.hpp"
#include "ma/ma_internal.hpp"
#include "io/io.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int SIZE = 256;
constexpr int NPAR = 7;
// Height, X centre, Y centre, width, level, X slope, Y slope.
constexpr float TRUTH[NPAR] = {800.0f, 131.3f, 120.6f, 9.0f, 40.0f, 0.05f, -0.03f};
// Height, width, level and slopes 20 % off, the centre 5 pixels off in X and Y.
constexpr float START[NPAR] = {640.0f, 136.3f, 115.6f, 10.8f, 48.0f, 0.04f, -0.036f};
constexpr float SCALES[NPAR] = {8.0f, 0.5f, 0.5f, 0.1f, 0.5f, 0.001f, 0.001f};

void peak(bool, int, int, const float*, const MaskByte*, int xstrelm, int ystrelm, int xendelm, int yendelm, void*,
          void*, void*, void*, int, float* p, int xmaxmod, int ymaxmod, bool, int& stop, float* model,
          std::int32_t&)
{
    Array2<float> out(model, xmaxmod, ymaxmod);
    const float k = -0.5f / (p[3] * p[3]);
    for (int y = ystrelm; y <= yendelm; ++y) {
        const float yc = y - 0.5f;
        const float dy2 = (yc - p[2]) * (yc - p[2]);
        float* row = out.row(y);
        for (int x = xstrelm; x <= xendelm; ++x) {
            const float xc = x - 0.5f;
            const float dx = xc - p[1];
            // The peak is left out where it is below 1e-21 of its height.
            const float e = k * (dx * dx + dy2);
            row[x - 1] = (e > -50.0f ? p[0] * std::exp(e) : 0.0f) + p[4] + p[5] * xc + p[6] * yc;
        }
    }
    stop = 0;
}

struct Problem {
    std::vector<float> data, model;
    std::vector<MaskByte> mask;
    bool constrained[NPAR] = {};
    Problem() : data(SIZE * SIZE), model(SIZE * SIZE), mask(SIZE * SIZE, 0)
    {
        float p[NPAR];
        std::copy(TRUTH, TRUTH + NPAR, p);
        int stop = 0;
        std::int32_t status = STATUS_GOOD;
        peak(false, SIZE, SIZE, nullptr, nullptr, 1, 1, SIZE, SIZE, nullptr, nullptr, nullptr, nullptr, NPAR, p,
             SIZE, SIZE, true, stop, data.data(), status);
        std::mt19937 gen(12345);
        for (float& v : data) v += std::normal_distribution<float>(0.0f, std::sqrt(std::max(v, 1.0f)))(gen);
        for (int k = 0; k < 40; ++k) mask[(gen() % (SIZE * SIZE))] = 1;
        for (int x = 100; x <= 160; ++x) mask[(128 - 1) * SIZE + x - 1] = 1; // a dead row across the peak
    }
};

Problem& problem()
{
    static Problem p;
    return p;
}

void BM_ModelFit(benchmark::State& state)
{
    Problem& pb = problem();
    int info = 0, calls = 0;
    float ssq = 0.0f;
    float params[NPAR];
    std::int64_t evaluations = 0;
    for (auto _ : state) {
        std::copy(START, START + NPAR, params);
        std::int32_t status = STATUS_GOOD;
        ma_modelfit(0, peak, true, false, true, SIZE, SIZE, pb.data.data(), pb.mask.data(), nullptr, 1, 1, SIZE,
                    SIZE, 1, 100 * NPAR, 1.0e-5f, 100.0f, 5.0e-7f, nullptr, nullptr, nullptr, nullptr, NPAR,
                    pb.constrained, SCALES, SIZE, SIZE, true, params, pb.model.data(), info, calls, ssq, status);
        if (status != STATUS_GOOD) state.SkipWithError("fit failed");
        evaluations += calls;
        benchmark::DoNotOptimize(params);
    }
    state.counters["evaluations"] = calls;
    state.counters["info"] = info;
    state.counters["centre_error"] = std::hypot(params[1] - TRUTH[1], params[2] - TRUTH[2]);
    state.counters["time_per_evaluation"] =
        benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ModelFit)->Unit(benchmark::kMillisecond);

void BM_ModelEvaluation(benchmark::State& state)
{
    Problem& pb = problem();
    float params[NPAR];
    std::copy(START, START + NPAR, params);
    for (auto _ : state) {
        int stop = 0;
        std::int32_t status = STATUS_GOOD;
        peak(true, SIZE, SIZE, pb.data.data(), pb.mask.data(), 1, 1, SIZE, SIZE, nullptr, nullptr, nullptr, nullptr,
             NPAR, params, SIZE, SIZE, true, stop, pb.model.data(), status);
        benchmark::DoNotOptimize(pb.model.data());
    }
}
BENCHMARK(BM_ModelEvaluation)->Unit(benchmark::kMicrosecond);

void BM_EvaluationAndJacobian(benchmark::State& state)
{
    Problem& pb = problem();
    std::int64_t m = 0;
    for (MaskByte b : pb.mask) m += b == 0;
    std::vector<float> fvec(m), wa(m), fjac(m * NPAR), p0(START, START + NPAR), real(NPAR), params(NPAR, 100.0f);
    const MaFitProblem fit{0,       peak,   true,    false,   true,  SIZE,   SIZE,  pb.data.data(), pb.mask.data(),
                           nullptr, 1,      1,       SIZE,    SIZE,  1,      1000,  1.0e-5f,        100.0f,
                           5.0e-7f, nullptr, nullptr, nullptr, nullptr, NPAR, NPAR, m,     pb.constrained,
                           SCALES,  SIZE,   SIZE,    true,    p0.data(), real.data()};
    for (auto _ : state) {
        int stop = 0, calls = 0;
        double ssq = 0.0;
        std::int32_t status = STATUS_GOOD;
        ma_modelresid(fit, params.data(), stop, pb.model.data(), fvec.data(), ssq, status);
        ma_jacobian(fit, params.data(), fvec.data(), stop, pb.model.data(), wa.data(), fjac.data(), calls, status);
        benchmark::DoNotOptimize(fjac.data());
    }
}
BENCHMARK(BM_EvaluationAndJacobian)->Unit(benchmark::kMillisecond);

} // namespace
