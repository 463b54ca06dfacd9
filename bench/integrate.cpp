// Integration of a 2048 by 2048 image with the cake core, single-threaded:
//
//   BM_Scan2Theta   1000 bins of 2-theta over the full circle (one azimuth
//                   bin), tilt 2 degrees, polarisation and 1/cos^3 on:
//                   what INTEGRATE runs.
//   BM_ScanQ        the same as a q scan; ratio to the 2-theta scan (target
//                   at most 1.1; measured 1.08 to 1.19: two sines more).
//   BM_ScanD        the same as a d-spacing scan; ratio to the 2-theta scan
//                   (target 1.1; measured 1.3 to 1.45: two sines and two
//                   divisions more, and pixels spanning more bins).
//   BM_ScanRadial   the same as a radial scan; ratio to the 2-theta scan.
//   BM_Cake         1000 radial by 360 azimuth bins, the same corrections;
//                   ratio to the 2-theta scan (target 1.5; measured about
//                   1.9: an arc tangent, two divisions and the azimuth
//                   sharing more per pixel).
// Where a ratio is above its target, the case is still faster in
// milliseconds than it was while the 2-theta scan shared a slower sweep.
//
// Counters: input pixels per second; "ratio" the case's time over that of
// the 2-theta scan, both run in every iteration (bench/support.hpp). The
// progress lines go to /dev/null.
#include "support.hpp"

#include "ops/diffraction/qto_diffraction.hpp"
#include "io/io.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int SIZE = 2048;
constexpr float PIXEL = 1.0e-4f;
constexpr float DISTANCE = 0.15f;

std::vector<float> image()
{
    std::vector<float> a(static_cast<std::size_t>(SIZE) * SIZE);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x)
            a[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * SIZE] =
                100.0f + 50.0f * std::sin(0.01f * x) * std::cos(0.013f * y);
    return a;
}

// The image, its mask and the outputs of one core run.
struct Core {
    std::vector<float> data = image();
    std::vector<MaskByte> mask = std::vector<MaskByte>(data.size(), 0);
    std::vector<float> cake = std::vector<float>(static_cast<std::size_t>(SIZE) * SIZE);
    std::vector<float> weights = std::vector<float>(static_cast<std::size_t>(SIZE) * SIZE);

    bool run(int scan_type, int radial, int azimuthal)
    {
        const float outer = 1024.0f * PIXEL * 1.4142f;
        const float start = azimuthal == 1 ? 0.0f : -3.1415925f;
        const float end = azimuthal == 1 ? 360.0f : 3.1415925f;
        std::int32_t status = STATUS_GOOD;
        QtoDataSet set;
        set.set_roi({1, 1, SIZE, SIZE});
        set.data = data.data();
        set.x_pixel_size = set.y_pixel_size = PIXEL;
        QtoCakeOutput out{cake.data(), SIZE, SIZE, weights.data(), radial, azimuthal};
        qto_cal2_cake(QtoSizes{SIZE, SIZE}, set, mask.data(),
                      QtoGeometry{1023.7f, 1030.2f, DISTANCE, 1.0e-10f, 0.5235988f, 0.0349066f, 0.0f},
                      QtoIntensityCorrections{1.0f, 0.95f, true, true}, QtoCakeRegion{start, end, 0.0f, outer},
                      QtoCakeScan{scan_type, 20.0f, false, 1, radial, azimuthal}, out, status);
        benchmark::DoNotOptimize(cake.data());
        return status == STATUS_GOOD;
    }
};

void run(benchmark::State& state, int scan_type, int radial, int azimuthal)
{
    bench::Quiet quiet;
    Core core;
    bool good = true;
    bench::run_paired(
        state, [&] { good = core.run(scan_type, radial, azimuthal) && good; },
        [&] { good = core.run(1, 1000, 1) && good; });
    if (!good) state.SkipWithError("bad status");
    state.counters["pixels/s"] =
        benchmark::Counter(static_cast<double>(SIZE) * SIZE, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Scan2Theta(benchmark::State& state) { run(state, 1, 1000, 1); }
void BM_ScanQ(benchmark::State& state) { run(state, 2, 1000, 1); }
void BM_ScanD(benchmark::State& state) { run(state, 3, 1000, 1); }
void BM_ScanRadial(benchmark::State& state) { run(state, 0, 1000, 1); }
void BM_Cake(benchmark::State& state) { run(state, 1, 1000, 360); }

} // namespace

BENCHMARK(BM_Scan2Theta)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ScanQ)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ScanD)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ScanRadial)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Cake)->Unit(benchmark::kMillisecond)->UseManualTime();
