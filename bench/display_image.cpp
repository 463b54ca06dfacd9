// The full display of a 2048 by 2048 real image with a mask, as the menus
// redraw it: the scaling range found automatically (full range, or for
// weak diffraction peaks), linear or logarithmic, through the grey-scale
// colour table, the masked pixels in the mask colour, drawn into the
// default portrait window at 24 bits of a virtual X server the benchmark
// starts itself, and flushed. The target is under 20 ms per display,
// single-threaded.
#include "support/xvfb.hpp"
#include "gs/gs.hpp"
#include "tg/tg.hpp"

#include "io/io.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int SIDE = 2048;

bool graphics_open()
{
    static bool open = [] {
        if (!qtest::use_xvfb(24)) return false;
        std::int32_t status = STATUS_GOOD;
        st_def_system(status);
        gs_open_graphics(status);
        int choice = 0, levels = 0;
        gs_inq_lutchoice(choice, levels, status);
        gs_set_lutchoice(3, levels, status);
        gs_colours(status);
        return status == STATUS_GOOD;
    }();
    return open;
}

struct Image {
    std::vector<float> data, x, y;
    std::vector<MaskByte> mask;
};

// Powder rings on a sloping background, a beam stop masked.
const Image& image()
{
    static const Image im = [] {
        Image i;
        const std::size_t n = static_cast<std::size_t>(SIDE) * SIDE;
        i.data.resize(n);
        i.mask.assign(n, 0);
        i.x.resize(SIDE);
        i.y.resize(SIDE);
        for (int k = 0; k < SIDE; ++k) i.x[static_cast<std::size_t>(k)] = i.y[static_cast<std::size_t>(k)] = k + 0.5f;
        for (int y = 0; y < SIDE; ++y)
            for (int x = 0; x < SIDE; ++x) {
                const double r = std::hypot(x - 1024.0, y - 1000.0);
                const std::size_t k = static_cast<std::size_t>(y) * SIDE + static_cast<std::size_t>(x);
                i.data[k] = static_cast<float>(10.0 + 0.01 * x + 500.0 * std::exp(-std::pow(std::fmod(r, 200.0) - 100.0, 2) / 20.0));
                i.mask[k] = r < 60.0 ? 1 : 0;
            }
        return i;
    }();
    return im;
}

// One display: scaling MODE (0 full range, 4 weak peaks), LOG or linear.
void BM_DisplayWithMask(benchmark::State& state)
{
    if (!graphics_open()) {
        state.SkipWithError("no virtual X server");
        return;
    }
    const int mode = static_cast<int>(state.range(0));
    const bool log = state.range(1) != 0;
    const Image& im = image();
    std::int32_t status = STATUS_GOOD;
    for (auto _ : state) {
        gs_set_imagescale(mode, 0.0f, 1.0f, status);
        tg_set_logzscaling(log, status);
        gs_mplot(true, SIDE, SIDE, im.data.data(), im.mask.data(), im.x.data(), im.y.data(), 1, 1, SIDE, SIDE,
                 "Benchmark image", "X", "Y", "Intensity", status);
        gs_update(status);
    }
    if (status != STATUS_GOOD) state.SkipWithError("drawing failed");
}
BENCHMARK(BM_DisplayWithMask)
    ->ArgsProduct({{0, 4}, {0, 1}})
    ->ArgNames({"mode", "log"})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace
