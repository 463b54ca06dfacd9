// The 2-D fit driver on a 512 by 512 region: a rotated Gaussian, a polar
// Gaussian and a 2 x 2 Chebyshev surface (17 parameters, the polar centre
// held), started off the planted values.
//
//   BM_ModelFit         the whole qto_lsqqalto (fit and results); counters:
//                       evaluations per fit, time per evaluation
//   BM_ModelEvaluation  one call of the fit callback qto_funqalto over the
//                       region
//
// The fit's time per evaluation against one callback call shows what the
// residuals, the engine and the results add.
#include "ops/fitting/qto_fitting.hpp"

#include "io/io.hpp"
#include "io/io_streams.hpp"
#include "ma/ma_profiles.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int SIZE = 512;

struct Problem {
    std::vector<float> xaxis = std::vector<float>(SIZE), yaxis = std::vector<float>(SIZE);
    std::vector<float> data = std::vector<float>(SIZE * SIZE, 0.0f), model = data;
    std::vector<MaskByte> mask = std::vector<MaskByte>(SIZE * SIZE, 0);
    QtoFitModel start;
    int features = 0;

    void add(int type, const std::vector<float>& values)
    {
        ++features;
        for (std::size_t j = 0; j < values.size(); ++j) {
            const auto i = static_cast<std::size_t>(start.num_parameters++);
            start.params[i] = values[j];
            start.info[i] = qto_info_encode({features, type, static_cast<int>(j) + 1, false, 0});
            start.scale_factors[i] = 1.0f;
        }
    }

    Problem()
    {
        for (int i = 0; i < SIZE; ++i) xaxis[static_cast<std::size_t>(i)] = yaxis[static_cast<std::size_t>(i)] = i + 0.5f;
        // Planted: Gaussian (200, 300, 500, 4, 6, 0.3), polar Gaussian about
        // (256, 256) at (356, 300), height 300, widths 3 and 0.05, and the
        // surface 40 + 5 x' + 3 y' + x' y' (x', y' over the image).
        std::int32_t status = STATUS_GOOD;
        ma_2dgaussian(SIZE, SIZE, 1, 1, SIZE, SIZE, xaxis.data(), yaxis.data(), 500.0f, 200.0f, 300.0f, 4.0f, 6.0f,
                      0.3f, 4.0f, 9, data.data(), status);
        ma_2dpolargau(SIZE, SIZE, 1, 1, SIZE, SIZE, xaxis.data(), yaxis.data(), 300.0f, 356.0f, 300.0f, 256.0f,
                      256.0f, 3.0f, 0.05f, 4.0f, 9, data.data(), status);
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                const float xp = (2.0f * xaxis[static_cast<std::size_t>(x)] - SIZE) / SIZE;
                const float yp = (2.0f * yaxis[static_cast<std::size_t>(y)] - SIZE) / SIZE;
                data[static_cast<std::size_t>(x + SIZE * y)] += 40.0f + 5.0f * xp + 3.0f * yp + xp * yp;
            }
        add(QTO_GAUSSIAN, {201.0f, 299.0f, 600.0f, 4.8f, 7.2f, 0.36f});
        add(QTO_POLAR_GAUSSIAN, {256.0f, 256.0f, 357.0f, 301.0f, 360.0f, 3.6f, 0.06f});
        // c(0,0) counts a quarter, c(1,0) and c(0,1) a half.
        add(QTO_CHEBYSHEV, {150.0f, 9.0f, 5.0f, 1.2f});
        start.constraints[6] = start.constraints[7] = true;
    }
};

Problem& problem()
{
    static Problem p;
    return p;
}

void set_shape(const Problem& p)
{
    kelb_qto_lsqinc() = {p.features, 1, 1, 0.0f, 0.0f, static_cast<float>(SIZE), static_cast<float>(SIZE),
                         1.0e-4f, 1.0e-4f};
}

// The engine's lines go to a scratch file, not the terminal.
void quiet()
{
    static std::FILE* sink = std::tmpfile();
    io_stream_attach(IO_UNIT_STDOUT, sink, false);
}

void BM_ModelFit(benchmark::State& state)
{
    Problem& p = problem();
    quiet();
    std::int64_t evaluations = 0;
    for (auto _ : state) {
        set_shape(p);
        QtoFitModel m = p.start;
        QtoFitResults results;
        int numiter = 0;
        std::int32_t status = STATUS_GOOD;
        QtoDataSet data;
        data.data = p.data.data();
        data.xaxis = p.xaxis.data();
        data.yaxis = p.yaxis.data();
        data.set_roi({1, 1, SIZE, SIZE});
        qto_lsqqalto({SIZE, SIZE}, data, p.mask.data(), QtoFitSetup{}, m, results, numiter, p.model.data(), status);
        if (status != STATUS_GOOD) state.SkipWithError("fit failed");
        evaluations += numiter;
        benchmark::DoNotOptimize(m.params.data());
    }
    state.counters["evaluations_per_fit"] =
        benchmark::Counter(static_cast<double>(evaluations) / static_cast<double>(state.iterations()));
    state.counters["time_per_evaluation"] =
        benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ModelFit)->Unit(benchmark::kMillisecond);

void BM_ModelEvaluation(benchmark::State& state)
{
    Problem& p = problem();
    set_shape(p);
    QtoModelAxes axes{p.xaxis.data(), p.yaxis.data()};
    int max_par = QTO_MAX_PARAMETERS, npar = p.start.num_parameters, stop = 0;
    std::vector<float> params(p.start.params.begin(), p.start.params.end());
    auto info = p.start.info;
    for (auto _ : state) {
        std::int32_t status = STATUS_GOOD;
        qto_funqalto(true, SIZE, SIZE, p.data.data(), p.mask.data(), 1, 1, SIZE, SIZE, &max_par, &npar, info.data(),
                     &axes, npar, params.data(), SIZE, SIZE, true, stop, p.model.data(), status);
        benchmark::DoNotOptimize(p.model.data());
    }
}
BENCHMARK(BM_ModelEvaluation)->Unit(benchmark::kMillisecond);

} // namespace
