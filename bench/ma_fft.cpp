// The 2-D real transforms on square images: one forward transform followed
// by its inverse, the tables filled once beforehand (FIRST 1), as the power
// spectrum and the autocorrelation use them.
//
//   BM_Fft2dRoundTrip/N     forward plus inverse of an N by N image
//   BM_Autocorrelation/N    the whole autocorrelation (tables allocated and
//                           filled on every call)
//   BM_RowAnalysis/N,       the two halves of a forward transform
//   BM_ColumnTransform/N
//
// Target: the 1024 by 1024 round trip within 3x of a good FFT library's
// single-precision real 2-D forward plus inverse for that size. Measured
// once on the development machine (one core, RelWithDebInfo), against the
// library's out-of-place real-to-complex and complex-to-real 2-D plans
// made with its measuring planner, in a separate program:
//
//   size         this code    the library   ratio
//   1024x1024    12.4 ms      4.8 ms        2.6
//   2048x2048    56 ms        28 ms         2.0
#include "ma/ma.hpp"
#include "io/io.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<float> image(int n)
{
    std::vector<float> v(static_cast<std::size_t>(n) * n);
    unsigned s = 12345u;
    for (auto& x : v) {
        s = s * 1664525u + 1013904223u;
        x = static_cast<float>(s >> 16) / 65536.0f;
    }
    return v;
}

void BM_Fft2dRoundTrip(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto data = image(n);
    std::vector<float> ex(2 * n), ey(2 * n);
    int first = 0;
    std::int32_t status = STATUS_GOOD;
    ma_expnt(2 * n, 2 * n, 16, ex.data(), status);
    ma_expnt(2 * n, 2 * n, 16, ey.data(), status);
    first = 1;
    for (auto _ : state) {
        ma_2dfrfft(n, n, n, n, n, true, first, ex.data(), ey.data(), data.data(), status);
        ma_2dihfft(n, n, n, n, true, first, ex.data(), ey.data(), data.data(), status);
        benchmark::DoNotOptimize(data.data());
    }
    if (status != STATUS_GOOD) state.SkipWithError("bad status");
}
BENCHMARK(BM_Fft2dRoundTrip)->Arg(256)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

// The two halves of a forward transform: the real analysis of every row,
// and the complex transform along Y across whole rows.
void BM_RowAnalysis(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto data = image(n);
    std::vector<float> ex(2 * n);
    std::int32_t status = STATUS_GOOD;
    ma_expnt(2 * n, 2 * n, 16, ex.data(), status);
    for (auto _ : state) {
        ma_frclfft(n, n, n, n, true, ex.data(), data.data(), status);
        benchmark::DoNotOptimize(data.data());
    }
}
BENCHMARK(BM_RowAnalysis)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_ColumnTransform(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto data = image(n);
    std::vector<float> ey(2 * n);
    std::int32_t status = STATUS_GOOD;
    ma_expnt(2 * n, 2 * n, 16, ey.data(), status);
    for (auto _ : state) {
        ma_frowfft(n, n, n, n, true, ey.data(), data.data(), status);
        benchmark::DoNotOptimize(data.data());
    }
}
BENCHMARK(BM_ColumnTransform)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_Autocorrelation(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto data = image(n);
    std::int32_t status = STATUS_GOOD;
    for (auto _ : state) {
        ma_autocorrelation(true, n, n, n, n, n, data.data(), status);
        benchmark::DoNotOptimize(data.data());
    }
    if (status != STATUS_GOOD) state.SkipWithError("bad status");
}
BENCHMARK(BM_Autocorrelation)->Arg(1024)->Unit(benchmark::kMillisecond);

} // namespace
