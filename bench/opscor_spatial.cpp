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

void correct(benchmark::State& bench)
{
    const int rows = static_cast<int>(bench.range(0));
    std::FILE* sink = std::fopen("/dev/null", "w");
    io_stream_attach(IO_UNIT_STDOUT, sink, true);
    std::vector<float> axis(N), data(std::size_t{N} * N), memory(data.size()), maxis(N), mayis(N);
    for (int i = 0; i < N; ++i) axis[std::size_t(i)] = float(i) + 0.5f;
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = float(i % 977);
    const Spline xd(2.5f), yd(-1.5f);
    for (auto _ : bench) {
        std::int32_t status = STATUS_GOOD;
        int n = rows, mx1 = 0, my1 = 0, mx2 = 0, my2 = 0;
        float overload = 1.7e38f;
        qto_corr_spatial(false, true, 0.0f, 0.0f, float(N), float(N), 1e-4f, 1e-4f, xd.nx, xd.ny,
                         xd.tx.data(), xd.ty.data(), xd.c.data(), yd.nx, yd.ny, yd.tx.data(),
                         yd.ty.data(), yd.c.data(), N, N, axis.data(), axis.data(), data.data(), 1,
                         1, N, N, n, overload, maxis.data(), mayis.data(), memory.data(), mx1, my1,
                         mx2, my2, status);
        benchmark::DoNotOptimize(memory.data());
    }
    io_stream_attach(IO_UNIT_STDOUT, stdout, false);
}

} // namespace

BENCHMARK(correct)->Arg(40)->Arg(160)->Arg(-40)->Unit(benchmark::kMillisecond);
