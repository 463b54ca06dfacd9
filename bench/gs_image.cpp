// IMAGE of a 2048 by 2048 real image: the whole display (range, cells,
// frame, axes and colour bar) into the default portrait window under a
// virtual X server the benchmark starts itself, and into a PostScript
// file. The target to the screen is under 20 ms per image.
#include "support/xvfb.hpp"
#include "gs/gs.hpp"
#include "tg/tg.hpp"

#include "io/io.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int SIDE = 2048;

// Opens the graphics once for the whole program, with the graph page
// position the program starts with.
bool graphics_open()
{
    static bool open = [] {
        if (!qtest::use_xvfb(24)) return false;
        std::int32_t status = STATUS_GOOD;
        st_def_system(status);
        gs_open_graphics(status);
        gs_set_gpp(0.08f, 0.3529f, 0.6271f, 0.92f, status);
        return status == STATUS_GOOD;
    }();
    return open;
}

struct Image {
    std::vector<float> data, x, y;
};

const Image& image()
{
    static const Image im = [] {
        Image i;
        i.data.resize(static_cast<std::size_t>(SIDE) * SIDE);
        i.x.resize(SIDE);
        i.y.resize(SIDE);
        for (int k = 0; k < SIDE; ++k) i.x[static_cast<std::size_t>(k)] = i.y[static_cast<std::size_t>(k)] = k + 0.5f;
        for (int y = 0; y < SIDE; ++y)
            for (int x = 0; x < SIDE; ++x)
                i.data[static_cast<std::size_t>(y) * SIDE + x] =
                    1.0f + 1000.0f * static_cast<float>(std::exp(-((x - 1024.0) * (x - 1024.0) + (y - 900.0) * (y - 900.0)) / 2.0e5));
        return i;
    }();
    return im;
}

void plot(std::int32_t& status)
{
    const Image& im = image();
    gs_plot(SIDE, SIDE, im.data.data(), im.x.data(), im.y.data(), 1, 1, SIDE, SIDE, "Benchmark image", "X", "Y",
            "Intensity", status);
}

void BM_ImageToWindow(benchmark::State& state)
{
    if (!graphics_open()) {
        state.SkipWithError("no virtual X server");
        return;
    }
    std::int32_t status = STATUS_GOOD;
    for (auto _ : state) {
        plot(status);
        gs_update(status);
    }
    if (status != STATUS_GOOD) state.SkipWithError("drawing failed");
}

void BM_ImageToPostScript(benchmark::State& state)
{
    if (!graphics_open()) {
        state.SkipWithError("no virtual X server");
        return;
    }
    const std::string path = "/tmp/qalto_bench_" + std::to_string(getpid()) + ".ps";
    std::int32_t status = STATUS_GOOD;
    gs_open_ps(path, status);
    for (auto _ : state) {
        bool open = false;
        gs_on_print(false, open, status);
        plot(status);
        gs_off_print(status);
    }
    gs_close_ps(status);
    std::remove(path.c_str());
    if (status != STATUS_GOOD) state.SkipWithError("drawing failed");
}

BENCHMARK(BM_ImageToWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageToPostScript)->Unit(benchmark::kMillisecond);

} // namespace
