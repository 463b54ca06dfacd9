// Image transforms on a 2048 by 2048 image, whole image into an output of
// the same size, as the move/rotate, re-bin and reflect operations run them.
//
//   BM_RotateTriangles   30 degrees by area re-binning (the two triangles of
//                        every input pixel); "ratio" its time over that of
//                        the whole-pixel rotation (BM_RotateSubPixels), both
//                        run in every iteration (bench/support.hpp): target at
//                        most 4
//   BM_RotateQuarter     an exact quarter turn (no re-binning)
//   BM_RotateSubPixels   30 degrees, each pixel whole into one output pixel
//   BM_ScaleHalf         scaling by 0.5 with area sharing
//   BM_BlockRebin        sums of 2 by 2 blocks
//
// Counter: input pixels per second.
#include "support.hpp"

#include "ma/ma.hpp"
#include "io/io.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int SIZE = 2048;
constexpr float ANGLE = 0.5235988f;

std::vector<float> image()
{
    std::vector<float> a(static_cast<std::size_t>(SIZE) * SIZE);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x)
            a[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * SIZE] =
                100.0f + 50.0f * std::sin(0.01f * x) * std::cos(0.013f * y);
    return a;
}

template <class F>
void run(benchmark::State& state, F transform)
{
    const std::vector<float> in = image();
    std::vector<float> out(in.size());
    for (auto _ : state) {
        std::int32_t status = STATUS_GOOD;
        transform(in.data(), out.data(), status);
        if (status != STATUS_GOOD) state.SkipWithError("transform failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["pixels"] =
        benchmark::Counter(static_cast<double>(SIZE) * SIZE, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RotateTriangles(benchmark::State& state)
{
    const std::vector<float> in = image();
    std::vector<float> out(in.size()), whole(in.size());
    std::int32_t status = STATUS_GOOD;
    bench::run_paired(
        state,
        [&] {
            ma_2dtransform(SIZE, SIZE, in.data(), 1, 1, SIZE, SIZE, 1024.0f, 1024.0f, ANGLE, 0.0f, 0.0f, 1.0f, 1.0f,
                           SIZE, SIZE, 1, 1, SIZE, SIZE, out.data(), status);
            benchmark::DoNotOptimize(out.data());
        },
        [&] {
            ma_rrotate(SIZE, SIZE, in.data(), 1, 1, SIZE, SIZE, 1024.0f, 1024.0f, ANGLE, 0.0f, 0.0f, 1, 1, SIZE, SIZE,
                       1, 1, SIZE, SIZE, whole.data(), status);
            benchmark::DoNotOptimize(whole.data());
        });
    if (status != STATUS_GOOD) state.SkipWithError("transform failed");
    state.counters["pixels"] =
        benchmark::Counter(static_cast<double>(SIZE) * SIZE, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RotateTriangles)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_RotateQuarter(benchmark::State& state)
{
    run(state, [](const float* in, float* out, std::int32_t& status) {
        ma_2dtransform(SIZE, SIZE, in, 1, 1, SIZE, SIZE, 1024.0f, 1024.0f, 1.5707964f, 0.0f, 0.0f, 1.0f, 1.0f, SIZE,
                       SIZE, 1, 1, SIZE, SIZE, out, status);
    });
}
BENCHMARK(BM_RotateQuarter)->Unit(benchmark::kMillisecond);

void BM_RotateSubPixels(benchmark::State& state)
{
    run(state, [](const float* in, float* out, std::int32_t& status) {
        ma_rrotate(SIZE, SIZE, in, 1, 1, SIZE, SIZE, 1024.0f, 1024.0f, ANGLE, 0.0f, 0.0f, 1, 1, SIZE, SIZE, 1, 1,
                   SIZE, SIZE, out, status);
    });
}
BENCHMARK(BM_RotateSubPixels)->Unit(benchmark::kMillisecond);

void BM_ScaleHalf(benchmark::State& state)
{
    run(state, [](const float* in, float* out, std::int32_t& status) {
        ma_rscale(SIZE, SIZE, in, 1, 1, SIZE, SIZE, 0.5f, 0.5f, 0.0f, 0.0f, 1, 1, SIZE, SIZE, SIZE, SIZE, out,
                  status);
    });
}
BENCHMARK(BM_ScaleHalf)->Unit(benchmark::kMillisecond);

void BM_BlockRebin(benchmark::State& state)
{
    run(state, [](const float* in, float* out, std::int32_t& status) {
        int xend = 0, yend = 0;
        ma_rrebin(SIZE, SIZE, in, 1, 1, SIZE, SIZE, 2, 2, false, 1, 1, SIZE, SIZE, out, xend, yend, status);
    });
}
BENCHMARK(BM_BlockRebin)->Unit(benchmark::kMillisecond);

} // namespace
