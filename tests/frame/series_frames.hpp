// Images of a numbered series for the crystallography tests: a flat
// background of 100 with a fixed noise of +-5 and Gaussian peaks of height
// 1000 and width 1.5 pixels, written in the program's own format as
// "series_NNN.qto" and titled "frame N". The file is written through the
// dialogue (its name read in command mode): callers that answer through
// standard input attach their own input again afterwards.
#pragma once

#include "support/dialogue_probe.hpp"
#include "support/qalto_test.hpp"

#include "fio/fio.hpp"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace qtest {

constexpr int SERIES_NX = 128, SERIES_NY = 100;

inline std::string series_name(int n)
{
    char name[32];
    std::snprintf(name, sizeof name, "series_%03d.qto", n);
    return name;
}

// Frame N in the folder DIR with peaks centred at PEAKS (pixel
// coordinates); its path.
inline std::string write_series_frame(const std::string& dir, int n,
                                      const std::vector<std::pair<float, float>>& peaks = {})
{
    constexpr int NX = SERIES_NX, NY = SERIES_NY;
    std::vector<float> values(NX * NY), x(NX), y(NY);
    std::uint32_t seed = 12345u + static_cast<std::uint32_t>(n);
    for (float& v : values) {
        seed = seed * 1664525u + 1013904223u;
        v = 100.0f + 10.0f * (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f);
    }
    for (const auto& [px, py] : peaks)
        for (int j = 1; j <= NY; ++j)
            for (int i = 1; i <= NX; ++i) {
                const float dx = static_cast<float>(i) - 0.5f - px, dy = static_cast<float>(j) - 0.5f - py;
                values[static_cast<std::size_t>((j - 1) * NX + i - 1)] +=
                    1000.0f * std::exp(-(dx * dx + dy * dy) / (2.0f * 1.5f * 1.5f));
            }
    for (int i = 0; i < NX; ++i) x[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
    for (int j = 0; j < NY; ++j) y[static_cast<std::size_t>(j)] = static_cast<float>(j) + 0.5f;
    const std::string file = dir + "/" + series_name(n);
    Answers answers(file + "\n");
    TerminalCapture terminal;
    int retstat = -9;
    std::int32_t status = STATUS_GOOD;
    fio_out_qalto(false, "", NX, NY, 1, 1, NX, NY, x.data(), y.data(), values.data(), nullptr,
                  "frame " + std::to_string(n), "X", "Y", "Z", false, 1.0e-4f, 1.0e-4f, retstat, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(retstat, 0);
    return file;
}

} // namespace qtest
