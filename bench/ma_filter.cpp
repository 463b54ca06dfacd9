// Filters on a 2048 by 2048 image, whole image into an output of the same
// size, as the blur and median-filter operations run them.
//
//   BM_BoxAverage/3, /31   box average by running sums: the time per pixel
//                          stays the same from a 3 by 3 to a 31 by 31 box
//   BM_Median/3, /5        median over a square box with the sorted list
//
// Counter: pixels per second.
#include "ma/ma.hpp"
#include "io/io.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int SIZE = 2048;

std::vector<float> image()
{
    std::vector<float> a(static_cast<std::size_t>(SIZE) * SIZE);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x)
            a[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * SIZE] =
                100.0f + 50.0f * std::sin(0.01f * x) * std::cos(0.013f * y) + static_cast<float>((x * 7 + y * 13) % 17);
    return a;
}

void count_pixels(benchmark::State& state)
{
    state.counters["pixels"] =
        benchmark::Counter(static_cast<double>(SIZE) * SIZE, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_BoxAverage(benchmark::State& state)
{
    const int box = static_cast<int>(state.range(0));
    const std::vector<float> in = image();
    std::vector<float> out(in.size());
    for (auto _ : state) {
        std::int32_t status = STATUS_GOOD;
        ma_tophatcon(SIZE, SIZE, in.data(), 1, 1, SIZE, SIZE, box, box, true, SIZE, SIZE, out.data(), status);
        if (status != STATUS_GOOD) state.SkipWithError("box filter failed");
        benchmark::DoNotOptimize(out.data());
    }
    count_pixels(state);
}
BENCHMARK(BM_BoxAverage)->Arg(3)->Arg(31)->Unit(benchmark::kMillisecond);

void BM_Median(benchmark::State& state)
{
    const int box = static_cast<int>(state.range(0));
    const std::vector<float> in = image();
    std::vector<float> out(in.size());
    std::vector<float> column(static_cast<std::size_t>(box)), sorted(static_cast<std::size_t>(box) * box);
    std::vector<int> index(sorted.size());
    for (auto _ : state) {
        std::int32_t status = STATUS_GOOD;
        ma_medfilter(SIZE, SIZE, in.data(), 1, 1, SIZE, SIZE, box, box, box * box, box, SIZE, SIZE, column.data(),
                     sorted.data(), index.data(), out.data(), status);
        if (status != STATUS_GOOD) state.SkipWithError("median filter failed");
        benchmark::DoNotOptimize(out.data());
    }
    count_pixels(state);
}
BENCHMARK(BM_Median)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);

} // namespace
