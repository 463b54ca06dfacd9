// Ring coordinates: the cost of a ring follows its annulus, not the image
// (a small ring in a large image costs about what it costs in a small one).
#include "ops/diffraction/qto_powderrings.hpp"
#include "io/io_status.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

void BM_findrings(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const float ps = 1.0e-4f;
    const double xb = n / 2.0 + 0.3, yb = n / 2.0 - 0.2, r = 100.0;
    std::vector<float> data(static_cast<std::size_t>(n) * n);
    std::vector<MaskByte> mask(data.size(), 0);
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i)
            data[static_cast<std::size_t>(j - 1) * n + (i - 1)] = static_cast<float>(
                10.0 + 500.0 * std::exp(-0.5 * std::pow(std::hypot(i - 0.5 - xb, j - 0.5 - yb) - r, 2) / 2.25));
    QtoRingStore rings;
    rings.radius(1) = static_cast<float>(r * ps);
    QtoDataSet set;
    set.set_roi({1, 1, n, n});
    set.data = data.data();
    set.x_pixel_size = set.y_pixel_size = ps;
    QtoRingSearch search;
    search.x_beam_centre = static_cast<float>(xb * ps);
    search.y_beam_centre = static_cast<float>(yb * ps);
    search.radii = rings.ring_radii.data();
    search.w = 12.0f * ps;
    search.ns = 90;
    for (auto _ : state) {
        std::int32_t status = STATUS_GOOD;
        qto_findrings(false, {n, n}, set, mask.data(), search, rings, status);
        benchmark::DoNotOptimize(rings.count(1));
    }
}
BENCHMARK(BM_findrings)->Arg(256)->Arg(2048)->Unit(benchmark::kMicrosecond);

} // namespace
