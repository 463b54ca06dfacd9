// Spline surfaces as the distortion correction uses them: a smooth surface
// fitted to 10,000 scattered points with noise, and a bicubic spline
// evaluated at every pixel of a 2048 by 2048 image.
//
//   BM_SurfaceFit            the smoothing spline fit alone (surfit with the
//                            sizes the scattered-point interpolation gives)
//   BM_SplineOverImage       ma_cal_2dncubspline over the whole image;
//                            counter: time per pixel
//   BM_SplineAtEachPixel     the same surface evaluated point by point with
//                            ma_cal_nbcubspline over 256 rows (the per-pixel
//                            knot search the region evaluation avoids)
//   BM_Sinterpolate          fit and evaluation together
#include "ma/ma.hpp"
#include "io/io.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Each of these scattered points is drawn once by Data and shared by every benchmark below.
constexpr int POINTS = 10000;
constexpr int SIZE = 2048;
// Standard deviation of the added noise; the fit's smoothing factor is POINTS * SIGMA * SIGMA =
// 10000 * 0.0025 = 25, the expected sum of squared noise residuals.
constexpr float SIGMA = 0.05f;

float truth(float x, float y)
{
    // The surface is defined on the unit square, so u and v run from 0 to 1 across the image.
    const float u = x / SIZE, v = y / SIZE;
    return 3.0f * std::sin(3.0f * u) * std::cos(2.0f * v) + 2.0f * u * v;
}

// The fixed seed of 5 makes every run fit the same points, and all weights are 1.
struct Data {
    std::vector<float> x, y, z, w;
    Data()
    {
        std::mt19937 gen(5);
        std::uniform_real_distribution<float> pos(0.0f, static_cast<float>(SIZE));
        std::normal_distribution<float> noise(0.0f, SIGMA);
        for (int i = 0; i < POINTS; ++i) {
            x.push_back(pos(gen));
            y.push_back(pos(gen));
            z.push_back(truth(x.back(), y.back()) + noise(gen));
            w.push_back(1.0f);
        }
    }
};

// One fitted spline, kept for the evaluation benchmarks.
struct Spline {
    // ier holds surfit's result code, which BM_SurfaceFit reports as a counter.
    int nest = 0, nx = 0, ny = 0, ier = 10;
    float fp = 0.0f;
    std::vector<float> tx, ty, c;
    // Knot, coefficient and work arrays are sized from ma_sinterpolate_sizes and reallocated on
    // every call, so BM_SurfaceFit's time includes that allocation; the bounds 0 to SIZE enclose
    // every point, and both degrees are 3.
    void fit(const Data& d)
    {
        const MaSplineSizes z = ma_sinterpolate_sizes(POINTS);
        nest = z.nest;
        tx.assign(nest, 0.0f);
        ty.assign(nest, 0.0f);
        // Coefficients take (nest - 4) squared entries; for example, nest 20 gives 256.
        c.assign(static_cast<std::size_t>((nest - 4) * (nest - 4)), 0.0f);
        std::vector<float> wrk1(z.lwrk1), wrk2(z.lwrk2);
        std::vector<int> iwrk(z.kwrk);
        surfit(0, POINTS, d.x.data(), d.y.data(), d.z.data(), d.w.data(), 0.0f, SIZE, 0.0f, SIZE, 3, 3,
               POINTS * SIGMA * SIGMA, nest, nest, nest, 1e-6f, nx, tx.data(), ny, ty.data(), c.data(), fp,
               wrk1.data(), z.lwrk1, wrk2.data(), z.lwrk2, iwrk.data(), z.kwrk, ier);
    }
};

const Data& data()
{
    // The points are built on the first call only, outside any timed loop.
    static const Data d;
    return d;
}

const Spline& spline()
{
    // The immediately invoked lambda fits once on first use; each caller takes the spline before
    // its loop, so the fit is never timed there.
    static const Spline s = [] {
        Spline f;
        f.fit(data());
        return f;
    }();
    return s;
}

std::vector<float> pixel_centres()
{
    // Pixel centres are i + 0.5, running from 0.5 to 2047.5.
    std::vector<float> c(SIZE);
    for (int i = 0; i < SIZE; ++i) c[i] = i + 0.5f;
    return c;
}

void BM_SurfaceFit(benchmark::State& state)
{
    // One Spline is refitted in every iteration, so the counters show the last fit.
    Spline s;
    for (auto _ : state) s.fit(data());
    state.counters["ier"] = s.ier;
    state.counters["nx"] = s.nx;
    state.counters["ny"] = s.ny;
}
BENCHMARK(BM_SurfaceFit)->Unit(benchmark::kMillisecond);

void BM_SplineOverImage(benchmark::State& state)
{
    const Spline& s = spline();
    const std::vector<float> centres = pixel_centres();
    // The work arrays hold 4 entries per column or per row, matching the 4 * SIZE passed as their
    // sizes.
    std::vector<float> out(static_cast<std::size_t>(SIZE) * SIZE), xb(4 * SIZE), yb(4 * SIZE);
    std::vector<int> xi(SIZE), yi(SIZE);
    for (auto _ : state) {
        std::int32_t status = STATUS_GOOD;
        ma_cal_2dncubspline(1, s.nest, s.nx, s.tx.data(), s.nest, s.ny, s.ty.data(), static_cast<int>(s.c.size()),
                            s.c.data(), SIZE, centres.data(), SIZE, centres.data(), 1, 1, SIZE, SIZE, 4 * SIZE,
                            4 * SIZE, out.data(), xb.data(), yb.data(), xi.data(), yi.data(), status);
        benchmark::DoNotOptimize(out.data());
    }
    // kIsRate with kInvert gives time per pixel: for example, 40 ms over 4,194,304 pixels shows as
    // about 9.5 ns.
    state.counters["ns_per_pixel"] = benchmark::Counter(static_cast<double>(state.iterations()) * SIZE * SIZE,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Index SIZE / 2 in both directions is the pixel centred at 1024.5, the same point given to
    // truth; it reads the last iteration's output.
    state.counters["error_at_centre"] = out[SIZE / 2 + (SIZE / 2) * SIZE] - truth(SIZE / 2 + 0.5f, SIZE / 2 + 0.5f);
}
BENCHMARK(BM_SplineOverImage)->Unit(benchmark::kMillisecond);

void BM_SplineAtEachPixel(benchmark::State& state)
{
    const Spline& s = spline();
    // Only 256 of the 2048 rows are evaluated, but the counter divides by SIZE * ROWS, so its
    // per-pixel time still compares with BM_SplineOverImage.
    constexpr int ROWS = 256;
    std::vector<float> out(static_cast<std::size_t>(SIZE) * ROWS);
    for (auto _ : state) {
        std::int32_t status = STATUS_GOOD;
        for (int y = 0; y < ROWS; ++y)
            for (int x = 0; x < SIZE; ++x)
                ma_cal_nbcubspline(s.nest, s.nx, s.tx.data(), s.nest, s.ny, s.ty.data(), static_cast<int>(s.c.size()),
                                   s.c.data(), x + 0.5f, y + 0.5f, out[x + static_cast<std::size_t>(y) * SIZE], status);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["ns_per_pixel"] = benchmark::Counter(static_cast<double>(state.iterations()) * SIZE * ROWS,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SplineAtEachPixel)->Unit(benchmark::kMillisecond);

void BM_Sinterpolate(benchmark::State& state)
{
    const Data& d = data();
    const std::vector<float> centres = pixel_centres();
    std::vector<float> out(static_cast<std::size_t>(SIZE) * SIZE), w(POINTS);
    int retstat = -1;
    for (auto _ : state) {
        std::int32_t status = STATUS_GOOD;
        float fp = 0.0f;
        // Each iteration fits and evaluates from scratch with the same noise level; retstat keeps
        // the last call's code for the counter.
        ma_sinterpolate(0, false, SIGMA, POINTS, POINTS, d.x.data(), d.y.data(), d.z.data(), SIZE, SIZE, 1, 1, SIZE,
                        SIZE, centres.data(), centres.data(), w.data(), retstat, fp, out.data(), status);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["retstat"] = retstat;
}
BENCHMARK(BM_Sinterpolate)->Unit(benchmark::kMillisecond);

} // namespace
