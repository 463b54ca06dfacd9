// The 2-D peak search of a 2048 x 2048 image holding 400 Gaussian peaks on
// a noisy flat background, with and without smoothing.
#include "io/io.hpp"
#include "ops/corrections/qto_peaksearch.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int N = 2048;
// Capacity of the peak list, enough for the 400 peaks drawn.
constexpr int MAX = 1000;

void search(benchmark::State& bench)
{
    // Smoothing size taken from the argument: 1 or 3.
    const int blur = static_cast<int>(bench.range(0));
    std::FILE* sink = std::fopen("/dev/null", "w");
    io_stream_attach(IO_UNIT_STDOUT, sink, true);
    std::vector<float> data(std::size_t{N} * N), work(data.size());
    std::vector<MaskByte> mask(data.size(), 0);
    std::uint32_t seed = 1u;
    for (float& v : data) {
        // A 32-bit linear congruential generator seeded with 1; unsigned wrap-around gives the
        // modulo 2^32, so the noise is the same on every run.
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 lie in [0, 1), so the background stays within 95..105.
        v = 100.0f + 10.0f * (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f);
    }
    // 20 x 20 peaks, 100 pixels apart, each drawn over 15 x 15 pixels.
    for (int py = 0; py < 20; ++py)
        for (int px = 0; px < 20; ++px) {
            // Centres sit at 60.5 + 100k, the last one at 1960.5, so every 15 x 15 window stays
            // inside the image.
            const float cx = 60.5f + 100.0f * float(px), cy = 60.5f + 100.0f * float(py);
            for (int y = int(cy) - 7; y <= int(cy) + 7; ++y)
                for (int x = int(cx) - 7; x <= int(cx) + 7; ++x) {
                    // x and y count from 1, so pixel x has its centre at x - 0.5; the data index
                    // below subtracts 1.
                    const float dx = float(x) - 0.5f - cx, dy = float(y) - 0.5f - cy;
                    // 4.5 = 2 * 1.5^2, so the peaks have sigma 1.5 and height 1000.
                    data[std::size_t(x - 1) + std::size_t(y - 1) * N] += 1000.0f * std::exp(-(dx * dx + dy * dy) / 4.5f);
                }
        }
    std::vector<int> types(MAX);
    std::vector<float> x(MAX), y(MAX), in(MAX), sg(MAX), d(MAX);
    for (auto _ : bench) {
        std::int32_t status = STATUS_GOOD;
        int code = 0;
        QtoPeakSettings settings;
        settings.blur_size = blur;
        QtoDataSet image;
        image.set_roi({1, 1, N, N});
        image.data = data.data();
        QtoPeakList peaks{MAX, 0, 0, 0, types.data(), x.data(), y.data(), in.data(), sg.data(), d.data()};
        qto_peaksearch(settings, 1, true, {N, N}, image, mask.data(), work.data(), code, peaks, status);
        // Fails the benchmark unless exactly the 400 drawn peaks come back.
        if (status != STATUS_GOOD || peaks.num_peaks != 400) bench.SkipWithError("peaks not found");
        benchmark::DoNotOptimize(x.data());
    }
    io_stream_attach(IO_UNIT_STDOUT, stdout, false);
}

} // namespace

BENCHMARK(search)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);
