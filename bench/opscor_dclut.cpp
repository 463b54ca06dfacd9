// Distortion correction of a 1024 x 1024 image by the look-up table
// (built once from a smoothly varying distortion) against the spline
// correction by corner triangles that the table stands in for.
#include "io/io.hpp"
#include "ops/corrections/qto_corrections.hpp"
#include "ops/corrections/qto_dclut.hpp"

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

struct Image {
    std::vector<float> axis = std::vector<float>(N), data = std::vector<float>(std::size_t{N} * N);
    std::vector<float> memory = data, maxis = axis, mayis = axis;
    Spline xd{2.5f}, yd{-1.5f};
    Image()
    {
        for (int i = 0; i < N; ++i) axis[std::size_t(i)] = float(i) + 0.5f;
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = float(i % 977);
    }
};

void fast(benchmark::State& bench)
{
    std::FILE* sink = std::fopen("/dev/null", "w");
    io_stream_attach(IO_UNIT_STDOUT, sink, true);
    Image im;
    std::vector<std::int8_t> sx(std::size_t{N} * N), sy(sx.size());
    std::vector<std::uint8_t> f(9 * sx.size());
    bool defined = false;
    std::int32_t status = STATUS_GOOD;
    qto_sdlut(0.0f, 0.0f, float(N), float(N), im.xd.nx, im.xd.ny, im.xd.tx.data(), im.xd.ty.data(),
              im.xd.c.data(), im.yd.nx, im.yd.ny, im.yd.tx.data(), im.yd.ty.data(), im.yd.c.data(),
              N, N, im.axis.data(), im.axis.data(), N, N, N, N, sx.data(), sy.data(), f.data(),
              defined, status);
    for (auto _ : bench) {
        int mx1 = 0, my1 = 0, mx2 = 0, my2 = 0;
        float overload = 1.7e38f;
        qto_corr_fast(true, 1e-4f, 1e-4f, N, N, N, N, sx.data(), sy.data(), f.data(), N, N,
                      im.axis.data(), im.axis.data(), im.data.data(), 1, 1, N, N, overload,
                      im.maxis.data(), im.mayis.data(), im.memory.data(), mx1, my1, mx2, my2,
                      status);
        benchmark::DoNotOptimize(im.memory.data());
    }
    io_stream_attach(IO_UNIT_STDOUT, stdout, false);
}

void slow(benchmark::State& bench)
{
    std::FILE* sink = std::fopen("/dev/null", "w");
    io_stream_attach(IO_UNIT_STDOUT, sink, true);
    Image im;
    for (auto _ : bench) {
        std::int32_t status = STATUS_GOOD;
        int n = -40, mx1 = 0, my1 = 0, mx2 = 0, my2 = 0;
        float overload = 1.7e38f;
        qto_corr_spatial(false, true, 0.0f, 0.0f, float(N), float(N), 1e-4f, 1e-4f, im.xd.nx,
                         im.xd.ny, im.xd.tx.data(), im.xd.ty.data(), im.xd.c.data(), im.yd.nx,
                         im.yd.ny, im.yd.tx.data(), im.yd.ty.data(), im.yd.c.data(), N, N,
                         im.axis.data(), im.axis.data(), im.data.data(), 1, 1, N, N, n, overload,
                         im.maxis.data(), im.mayis.data(), im.memory.data(), mx1, my1, mx2, my2,
                         status);
        benchmark::DoNotOptimize(im.memory.data());
    }
    io_stream_attach(IO_UNIT_STDOUT, stdout, false);
}

} // namespace

BENCHMARK(fast)->Unit(benchmark::kMillisecond);
BENCHMARK(slow)->Unit(benchmark::kMillisecond);
