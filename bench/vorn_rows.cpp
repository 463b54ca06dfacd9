// The multiple 1-D fit row by row: 500 rows of 2048 elements, each two
// Gaussians drifting along the rows on a quadratic (Chebyshev order 2)
// background with noise, the model set up once about 10 % off and fitted
// with model evolution and no live display.
//
//   BM_VornRows        the whole OPTIMISE; counters: ms per row, model
//                      evaluations per row, and the row's time in units of
//                      one model evaluation (BM_VornEvaluation)
//   BM_VornEvaluation  one call of the model function on one row
//
// The target: a row fits in under 5 ms on one core. Stated against the
// same run: row_in_evaluations (the time of one row's fit over the time of
// one model evaluation) shows what the engine adds to the evaluations it
// needs; at the evaluation's cost on this machine it must stay below
// 5 ms / evaluation time.
#include "model/qto_model.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"
#include "ops/fitting/qto_fit1d.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int NX = 2048, NY = 500;

struct Problem {
    std::vector<float> xaxis, yaxis, data, mdata, mxaxis, myaxis;
    QtoDataSet current, memory;
    QtoVornModel model;
    Problem()
        : xaxis(NX), yaxis(NY), data(static_cast<std::size_t>(NX) * NY), mdata(data.size()), mxaxis(NX), myaxis(NY)
    {
        for (int i = 0; i < NX; ++i) xaxis[static_cast<std::size_t>(i)] = 0.01f * (static_cast<float>(i) + 0.5f);
        for (int j = 0; j < NY; ++j) yaxis[static_cast<std::size_t>(j)] = static_cast<float>(j) + 0.5f;
        std::mt19937 random(12345);
        std::normal_distribution<float> noise(0.0f, 2.0f);
        std::int32_t status = STATUS_GOOD;
        for (int r = 1; r <= NY; ++r) {
            float* row = data.data() + static_cast<std::size_t>(r - 1) * NX;
            for (int i = 0; i < NX; ++i) {
                const float u = (static_cast<float>(i) - 1024.0f) / 1024.0f;
                row[i] = 50.0f + 10.0f * u + 8.0f * u * u + noise(random);
            }
            ma_1dgaussian(NX, 1, NX, 1000.0f, 700.0f + 0.2f * static_cast<float>(r), 5.0f, 5.0f, 9, row, status);
            ma_1dgaussian(NX, 1, NX, 600.0f, 1400.0f - 0.1f * static_cast<float>(r), 8.0f, 5.0f, 9, row, status);
        }
        current.data = data.data();
        current.xaxis = xaxis.data();
        current.yaxis = yaxis.data();
        current.xstrelm = current.ystrelm = 1;
        current.xendelm = NX;
        current.yendelm = NY;
        current.title = "BENCH";
        memory.data = mdata.data();
        memory.xaxis = mxaxis.data();
        memory.yaxis = myaxis.data();
        reset();
    }
    // The starting model about 10 % off the truth of row 1.
    void reset()
    {
        model = QtoVornModel{};
        int n = 0;
        auto add = [&](int feature, int type, int number, int unit, float value, float scale) {
            const auto i = static_cast<std::size_t>(n++);
            model.list.params[i] = value;
            model.list.info[i] = qto_info_encode({feature, type, number, false, unit});
            model.list.parnames[i] = qto_name10("P" + std::to_string(n));
            model.list.scale_factors[i] = scale;
        };
        add(1, QTO_1D_GAUSSIAN, 1, QTO_UNIT_POSITION, 702.0f, 1.0f);
        add(1, QTO_1D_GAUSSIAN, 2, QTO_UNIT_NONE, 900.0f, 30.0f);
        add(1, QTO_1D_GAUSSIAN, 3, QTO_UNIT_WIDTH, 5.5f, 0.5f);
        add(2, QTO_1D_GAUSSIAN, 1, QTO_UNIT_POSITION, 1398.0f, 1.0f);
        add(2, QTO_1D_GAUSSIAN, 2, QTO_UNIT_NONE, 540.0f, 25.0f);
        add(2, QTO_1D_GAUSSIAN, 3, QTO_UNIT_WIDTH, 8.8f, 0.5f);
        add(3, QTO_1D_CHEBYSHEV, 1, QTO_UNIT_HALVED, 110.0f, 2.0f);
        add(3, QTO_1D_CHEBYSHEV, 2, QTO_UNIT_NONE, 9.0f, 0.2f);
        add(3, QTO_1D_CHEBYSHEV, 3, QTO_UNIT_NONE, 4.0f, 0.1f);
        model.list.num_parameters = n;
        model.shape.num_features = 3;
        model.shape.order = 2;
        model.shape.x_min_poly = xaxis.front();
        model.shape.x_max_poly = xaxis.back();
        model.num_results = 2;
        model.resnames[0] = qto_name10("GAU 1 INT");
        model.resnames[1] = qto_name10("GAU 2 INT");
        model.exist = true;
    }
};

// The report lines of every row go nowhere.
struct Quiet {
    std::FILE* sink = std::fopen("/dev/null", "w");
    Quiet() { io_stream_attach(IO_UNIT_STDOUT, sink, true); }
    ~Quiet() { io_stream_attach(IO_UNIT_STDOUT, stdout, false); }
};

void BM_VornEvaluation(benchmark::State& state)
{
    Problem p;
    kelb_qto_lsqvorninc() = p.model.shape;
    int max_parameters = QTO_MAX_PARAMETERS, npar = p.model.list.num_parameters;
    std::vector<float> row(NX);
    int stop = 0;
    std::int32_t status = STATUS_GOOD;
    for (auto _ : state) {
        qto_funvorn(false, NX, 1, p.data.data(), nullptr, 1, 1, NX, 1, &max_parameters, &npar,
                    p.model.list.info.data(), p.xaxis.data(), npar, p.model.list.params.data(), NX, 1, true, stop,
                    row.data(), status);
        benchmark::DoNotOptimize(row.data());
    }
    if (status != STATUS_GOOD) state.SkipWithError("evaluation failed");
}
BENCHMARK(BM_VornEvaluation)->Unit(benchmark::kMicrosecond);

void BM_VornRows(benchmark::State& state)
{
    Problem p;
    Quiet quiet;
    QtoVornSettings settings;
    settings.dis_freq = 0;
    std::vector<float> values(500 * 50);
    std::vector<int> str(50, 501), end(50, 0);
    std::vector<std::string> titles(50);
    int num_vectors = 0;
    QtoVectors vectors{500, 50, num_vectors, str.data(), end.data(), titles.data(), values.data()};
    QtoVornFit fit;
    std::string display_type;
    std::int32_t status = STATUS_GOOD;
    double seconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        p.reset();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        qto_vornoptimise(false, false, {NX, NY}, p.current, nullptr, 1, settings, p.model, fit, p.memory, display_type,
                         vectors, status);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    if (status != STATUS_GOOD) state.SkipWithError("fit failed");
    // Time of one model evaluation on this machine, for the ratio.
    double evaluation_seconds = 1.0;
    {
        Problem q;
        kelb_qto_lsqvorninc() = q.model.shape;
        int max_parameters = QTO_MAX_PARAMETERS, npar = q.model.list.num_parameters;
        std::vector<float> row(NX);
        int stop = 0;
        constexpr int N = 2000;
        const auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < N; ++k)
            qto_funvorn(false, NX, 1, q.data.data(), nullptr, 1, 1, NX, 1, &max_parameters, &npar,
                        q.model.list.info.data(), q.xaxis.data(), npar, q.model.list.params.data(), NX, 1, true,
                        stop, row.data(), status);
        evaluation_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / N;
    }
    const double per_row = seconds / (static_cast<double>(state.iterations()) * NY);
    state.counters["ms_per_row"] = per_row * 1.0e3;
    state.counters["row_in_evaluations"] = per_row / evaluation_seconds;
    state.counters["calls_last_row"] = fit.calls;
    state.counters["position_row_500"] = values[499];
}
BENCHMARK(BM_VornRows)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
