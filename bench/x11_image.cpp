// Drawing a 2048 by 2048 real image into a 707 by 500 window, linear and
// logarithmic, under a virtual X server the benchmark starts itself. The
// image is sampled once per window pixel, so a draw costs the window's
// pixels, not the image's: the target is under 10 ms per draw.
#include "support/xvfb.hpp"
#include "tg/tg.hpp"

#include "io/io.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int SIDE = 2048;

// Opens the landscape window once for the whole program.
bool window_open()
{
    static bool open = [] {
        if (!qtest::use_xvfb(24)) return false;
        std::int32_t status = STATUS_GOOD;
        st_def_system(status);
        tg_open(0, status);
        tg_set_colourindices(108, 210, status);
        tg_open_wk(1, 0, TG_X11_LANDSCAPE, status);
        tg_activate_wk(1, status);
        tg_datawindow(0, 0, SIDE, SIDE, status);
        tg_viewport(0, 0, 1.0f, 0.7071f, status);
        return status == STATUS_GOOD;
    }();
    return open;
}

const std::vector<float>& image()
{
    static const std::vector<float> data = [] {
        std::vector<float> d(static_cast<std::size_t>(SIDE) * SIDE);
        for (int y = 0; y < SIDE; ++y)
            for (int x = 0; x < SIDE; ++x)
                d[static_cast<std::size_t>(y) * SIDE + x] =
                    1.0f + 1000.0f * static_cast<float>(std::exp(-((x - 1024.0) * (x - 1024.0) + (y - 900.0) * (y - 900.0)) / 2.0e5));
        return d;
    }();
    return data;
}

void draw(benchmark::State& state, bool log_z)
{
    if (!window_open()) {
        state.SkipWithError("no virtual X server");
        return;
    }
    std::int32_t status = STATUS_GOOD;
    tg_set_logzscaling(log_z, status);
    const std::vector<float>& data = image();
    for (auto _ : state) {
        tg_realcellarray(0, 0, SIDE, SIDE, SIDE, SIDE, 1, 1, SIDE, SIDE, data.data(), 1.0f, 1001.0f, status);
        tg_update(1, status);
    }
    if (status != STATUS_GOOD) state.SkipWithError("drawing failed");
}

void BM_DrawImageLinear(benchmark::State& state) { draw(state, false); }
void BM_DrawImageLog(benchmark::State& state) { draw(state, true); }

BENCHMARK(BM_DrawImageLinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawImageLog)->Unit(benchmark::kMillisecond);

} // namespace
