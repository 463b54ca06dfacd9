// Following a 1024 x 1024 grid image of 79 x 79 holes 13 pixels apart from
// its three start holes, and the spline fit of its distortions.
#include "io/io.hpp"
#include "ops/corrections/qto_gridcal.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int N = 1024;
constexpr float PITCH = 13.0f, SIGMA = 1.5f;
// With holes 0 to 78 there are 79 each way; the last one, hole(78) = 1020, lies inside the
// 1024-pixel image.
constexpr int HOLES = 78; // holes 1 .. 78 each way from the first at pixel 6

// Undistorted hole centre in pixels; for example hole(39) = 6 + 13*39 = 513.
float hole(int n) { return 6.0f + PITCH * static_cast<float>(n); }

std::vector<float> grid_image()
{
    // Flat background of 10 that the peaks sit on.
    std::vector<float> image(static_cast<std::size_t>(N) * N, 10.0f);
    for (int j = 0; j <= HOLES; ++j)
        for (int i = 0; i <= HOLES; ++i) {
            // The x shift depends only on the row and stays within 0.7 pixel, and the y shift
            // depends only on the column and stays within 0.5, so the distortion varies smoothly.
            const float x = hole(i) + 0.7f * std::sin(0.01f * hole(j)), y = hole(j) + 0.5f * std::cos(0.01f * hole(i));
            // Each hole is drawn over an 11 x 11 window around its truncated centre; the check
            // below clips windows that cross the image edge.
            for (int py = static_cast<int>(y) - 5; py <= static_cast<int>(y) + 5; ++py)
                for (int px = static_cast<int>(x) - 5; px <= static_cast<int>(x) + 5; ++px) {
                    if (px < 0 || py < 0 || px >= N || py >= N) continue;
                    const float dx = static_cast<float>(px) + 0.5f - x, dy = static_cast<float>(py) + 0.5f - y;
                    // Gaussian peak of height 1000 with sigma 1.5, sampled at pixel centres (px +
                    // 0.5).
                    image[static_cast<std::size_t>(px + py * N)] += 1000.0f * std::exp(-(dx * dx + dy * dy) / (2 * SIGMA * SIGMA));
                }
        }
    return image;
}

struct Search {
    // The image is built once per Search, outside the timed loop.
    std::vector<float> image = grid_image();
    std::vector<float> coarse, fine;
    QtoGridSearch search;
    Search()
    {
        std::int32_t status = STATUS_GOOD;
        search.n1 = qto_template_size(SIGMA, 1);
        search.n2 = qto_template_size(SIGMA, 9);
        // Each template buffer holds n x n values, matching the size qto_caltemplate is given.
        coarse.resize(static_cast<std::size_t>(search.n1 * search.n1));
        fine.resize(static_cast<std::size_t>(search.n2 * search.n2));
        qto_caltemplate(search.n1, search.n1, search.n1, SIGMA, 1, coarse.data(), status);
        qto_caltemplate(search.n2, search.n2, search.n2, SIGMA, 9, fine.data(), status);
        search.coarse = coarse.data();
        search.fine = fine.data();
        // Matches the 9 used to build the fine template.
        search.k = 9;
        search.detect_ratio = 0.3f;
        search.output_frequency = 1000000;
    }
    int run(std::vector<float>& xp, std::vector<float>& yp, int& xnum, int& ynum)
    {
        std::int32_t status = STATUS_GOOD;
        // Every run starts from a table with each x marked missing, not from the positions the
        // previous run left.
        std::fill(xp.begin(), xp.end(), QTO_MISSING_PEAK);
        // The start holes are the centre hole (513, 513), its right neighbour (526, 513) and the
        // one above it (513, 526), given at their undistorted positions.
        float corr = 1.0f, x[3] = {hole(39), hole(40), hole(39)}, y[3] = {hole(39), hole(39), hole(40)};
        QtoDataSet set;
        set.set_roi({1, 1, N, N});
        set.data = image.data();
        // Refines the three start points in place, from the third down to the first.
        for (int p = 2; p >= 0; --p) {
            bool ok = false;
            qto_findcentre({N, N}, set, search, 5, x[p], y[p], ok, corr, status);
        }
        int code = 0, found = 0, left = 0, down = 0;
        // The table has 400 x 400 slots and starts with no peaks; its distortion pointers are
        // null, so it is given positions only.
        QtoGridPeaks peaks{400, 400, 0, 0, xp.data(), yp.data(), nullptr, nullptr};
        qto_find2dgrid({N, N}, set, search, {x[0], y[0], x[1], y[1], x[2], y[2]}, peaks, corr, code, found, left, down,
                       status);
        xnum = peaks.xnum_peaks;
        ynum = peaks.ynum_peaks;
        // The number of holes found; find_grid reports it.
        return found;
    }
};

void find_grid(benchmark::State& bench)
{
    Search s;
    std::vector<float> xp(400 * 400), yp(400 * 400);
    int xnum = 0, ynum = 0, found = 0;
    for (auto _ : bench) found = s.run(xp, yp, xnum, ynum);
    // Records the count from the last iteration only.
    bench.counters["holes"] = found;
}
BENCHMARK(find_grid)->Unit(benchmark::kMillisecond);

void fit_splines(benchmark::State& bench)
{
    // A table of 79 x 79 holes with a smooth distortion.
    const int n = HOLES + 1;
    // Slots outside the 79 x 79 block keep QTO_MISSING_PEAK in xp; yp, xd and yd start at zero.
    std::vector<float> xp(400 * 400, QTO_MISSING_PEAK), yp(400 * 400), xd(400 * 400), yd(400 * 400);
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) {
            // Row stride is 400, matching the table dimensions below, with i and j counted from 1.
            const std::size_t at = static_cast<std::size_t>((i - 1) + (j - 1) * 400);
            xp[at] = hole(i - 1);
            yp[at] = hole(j - 1);
            // Uses the same shifts as grid_image: the x shift follows y and the y shift follows x.
            xd[at] = 0.7f * std::sin(0.01f * yp[at]);
            yd[at] = 0.5f * std::cos(0.01f * xp[at]);
        }
    // Room for 200 knots per axis and 196 x 196 = (200 - 4)^2 coefficients for each of the two
    // surfaces.
    std::vector<float> k1(200), k2(200), c1(196 * 196), k3(200), k4(200), c2(196 * 196);
    const QtoGridPeaks peaks{400, 400, n, n, xp.data(), yp.data(), xd.data(), yd.data()};
    // Surfaces cover 0..N on both axes, with up to 200 knots each way and knot counts starting at
    // 0.
    QtoGridSplines splines{0.0f,
                           0.0f,
                           static_cast<float>(N),
                           static_cast<float>(N),
                           200,
                           200,
                           {0, 0, k1.data(), k2.data(), c1.data()},
                           {0, 0, k3.data(), k4.data(), c2.data()}};
    bool defined = false;
    std::FILE* sink = std::fopen("/dev/null", "w");
    io_stream_attach(IO_UNIT_STDOUT, sink, true);
    for (auto _ : bench) {
        std::int32_t status = STATUS_GOOD;
        qto_qaltogrid(peaks, 0.05f, splines, defined, status);
    }
    io_stream_attach(IO_UNIT_STDOUT, stdout, false);
    // Only the result of the last call is kept.
    bench.counters["defined"] = defined;
}
BENCHMARK(fit_splines)->Unit(benchmark::kMillisecond);

} // namespace
