// The 1-D powder profile and the polar re-binning of a 1024 by 1024 image,
// single-threaded, tilt 2 degrees and polarisation on:
//
//   BM_TiltRadial   an equal-angle profile in steps of 0.01 degree (what
//                   POWDER DIFFRACTION runs without distortion correction).
//   BM_Rtheta       360 azimuth by 500 2-theta bins, intensities normalised.
//
// Each is paired with the cake core's 2-theta scan of the same image (1000
// bins over the full circle, the same tilt and polarisation, 1/cos^3 on):
// "ratio" is the case's time over the scan's (bench/support.hpp), target at
// most 1.5 for both. Counter: input pixels per second. The progress lines
// go to /dev/null.
#include "support.hpp"

#include "ops/diffraction/qto_diffraction.hpp"
#include "ops/diffraction/qto_powderscans.hpp"
#include "io/io.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int SIZE = 1024;
constexpr float PIXEL = 1.0e-4f;
constexpr float DISTANCE = 0.1f;

std::vector<float> image()
{
    std::vector<float> a(static_cast<std::size_t>(SIZE) * SIZE);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x)
            a[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * SIZE] =
                100.0f + 50.0f * std::sin(0.01f * x) * std::cos(0.013f * y);
    return a;
}

// The reference: the cake core's 2-theta scan of DATA.
struct Scan {
    std::vector<float> cake = std::vector<float>(static_cast<std::size_t>(SIZE) * SIZE);
    std::vector<float> weights = std::vector<float>(1000);
    bool run(std::vector<float>& data, const std::vector<MaskByte>& mask)
    {
        std::int32_t status = STATUS_GOOD;
        QtoDataSet set;
        set.set_roi({1, 1, SIZE, SIZE});
        set.data = data.data();
        set.x_pixel_size = set.y_pixel_size = PIXEL;
        QtoCakeOutput out{cake.data(), SIZE, SIZE, weights.data(), 1000, 1};
        qto_cal2_cake(QtoSizes{SIZE, SIZE}, set, mask.data(),
                      QtoGeometry{511.7f, 515.2f, DISTANCE, 1.0e-10f, 0.5235988f, 0.0349066f, 0.0f},
                      QtoIntensityCorrections{1.0f, 0.95f, true, true},
                      QtoCakeRegion{0.0f, 360.0f, 0.0f, 512.0f * PIXEL * 1.4142f},
                      QtoCakeScan{1, 20.0f, false, 1, 1000, 1}, out, status);
        benchmark::DoNotOptimize(cake.data());
        return status == STATUS_GOOD;
    }
};

void BM_TiltRadial(benchmark::State& state)
{
    bench::Quiet quiet;
    std::vector<float> data = image();
    const std::vector<MaskByte> mask(data.size(), 0);
    constexpr int MAXOUT = 4096;
    std::vector<float> x(MAXOUT), v(MAXOUT), var(MAXOUT), w(MAXOUT);
    Scan scan;
    bool good = true;
    bench::run_paired(
        state,
        [&] {
            std::int32_t status = STATUS_GOOD;
            QtoDataSet set;
            set.set_roi({1, 1, SIZE, SIZE});
            set.data = data.data();
            set.x_pixel_size = set.y_pixel_size = PIXEL;
            QtoProfile profile{MAXOUT, 0, x.data(), v.data(), nullptr, w.data()};
            qto_tiltradial(QtoSizes{SIZE, SIZE}, set, mask.data(),
                           QtoGeometry{511.7f, 515.2f, DISTANCE, 1.0e-10f, 0.5235988f, 0.0349066f, 0.0f},
                           QtoIntensityCorrections{1.0f, 0.95f, true, true}, true, 0.01f * 3.1415925f / 180.0f, profile,
                           status);
            benchmark::DoNotOptimize(v.data());
            good = good && status == STATUS_GOOD;
        },
        [&] { good = scan.run(data, mask) && good; });
    if (!good) state.SkipWithError("bad status");
    state.counters["pixels/s"] =
        benchmark::Counter(static_cast<double>(SIZE) * SIZE, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TiltRadial)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Rtheta(benchmark::State& state)
{
    bench::Quiet quiet;
    std::vector<float> data = image();
    const std::vector<MaskByte> mask(data.size(), 0);
    constexpr int AZIMUTH = 360, RADIAL = 500;
    std::vector<float> out(static_cast<std::size_t>(AZIMUTH) * RADIAL), w(out.size());
    Scan scan;
    bool good = true;
    bench::run_paired(
        state,
        [&] {
            std::int32_t status = STATUS_GOOD;
            QtoDataSet set;
            set.set_roi({1, 1, SIZE, SIZE});
            set.data = data.data();
            set.x_pixel_size = set.y_pixel_size = PIXEL;
            QtoPolarArrays arrays{out.data(), AZIMUTH, RADIAL, w.data(), AZIMUTH, RADIAL};
            qto_rtheta2(QtoSizes{SIZE, SIZE}, set, mask.data(),
                        QtoGeometry{511.7f, 515.2f, DISTANCE, 1.0e-10f, 0.5235988f, 0.0349066f, 0.0f},
                        QtoIntensityCorrections{1.0f, 0.95f, true, true},
                        QtoPolarBins{false, true, 1, 0.4f, 0.0f, AZIMUTH, RADIAL}, arrays, status);
            benchmark::DoNotOptimize(out.data());
            good = good && status == STATUS_GOOD;
        },
        [&] { good = scan.run(data, mask) && good; });
    if (!good) state.SkipWithError("bad status");
    state.counters["pixels/s"] =
        benchmark::Counter(static_cast<double>(SIZE) * SIZE, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Rtheta)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
