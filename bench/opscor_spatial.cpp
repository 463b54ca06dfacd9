// Spline distortion correction of a 1024 x 1024 image by both re-binning
// methods and two block sizes, with a smoothly varying distortion.
#include "io/io.hpp"
#include "ops/corrections/qto_corrections.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int N = 1024;

struct Spline {
    int nx = 12, ny = 12;
    std::vector<float> tx, ty, c;
    explicit Spline(float amplitude)
    {
        for (std::vector<float>* t : {&tx, &ty})
            for (int i = 0; i < 12; ++i)
                t->push_back(i < 4 ? 0.0f : i >= 8 ? float(N) : float(N) * float(i - 3) / 5.0f);
        for (int i = 0; i < 64; ++i) c.push_back(amplitude * std::sin(0.37f * float(i)));
    }
};

// The two splines as the set the corrections take, over 0..N with pixels of 100 microns.
QtoDistortion distortion(const Spline& xd, const Spline& yd)
{
    auto surface = [](const Spline& s) {
        auto at = [](const std::vector<float>& v) { return const_cast<float*>(v.data()); };
        return QtoSplineSurface{s.nx, s.ny, at(s.tx), at(s.ty), at(s.c)};
    };
    return {0.0f, 0.0f, float(N), float(N), 0.0f, 1e-4f, 1e-4f, surface(xd), surface(yd)};
}

void correct(benchmark::State& bench)
{
    // The benchmark argument (40, 160 or -40) is passed unchanged as n to qto_corr_spatial.
    const int rows = static_cast<int>(bench.range(0));
    std::FILE* sink = std::fopen("/dev/null", "w");
    io_stream_attach(IO_UNIT_STDOUT, sink, true);
    // Output buffers are allocated once and overwritten on each iteration.
    std::vector<float> axis(N), data(std::size_t{N} * N), memory(data.size()), maxis(N), mayis(N);
    for (int i = 0; i < N; ++i) axis[std::size_t(i)] = float(i) + 0.5f;
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = float(i % 977);
    const Spline xd(2.5f), yd(-1.5f);
    for (auto _ : bench) {
        std::int32_t status = STATUS_GOOD;
        // n is taken fresh from rows on each iteration, so every call gets the same argument.
        int n = rows;
        float overload = 1.7e38f;
        QtoDataSet in, out;
        in.xaxis = in.yaxis = axis.data();
        in.data = data.data();
        in.set_roi({1, 1, N, N});
        out.xaxis = maxis.data();
        out.yaxis = mayis.data();
        out.data = memory.data();
        // Uses the same flags as the slow case in opscor_dclut.
        qto_corr_spatial(false, true, distortion(xd, yd), {N, N}, in, n, overload, out, status);
        benchmark::DoNotOptimize(memory.data());
    }
    io_stream_attach(IO_UNIT_STDOUT, stdout, false);
}

} // namespace

// The three runs differ only in the n passed to the correction.
BENCHMARK(correct)->Arg(40)->Arg(160)->Arg(-40)->Unit(benchmark::kMillisecond);
