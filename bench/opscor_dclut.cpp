// Distortion correction of a 1024 x 1024 image by the look-up table
// (built once from a smoothly varying distortion) against the spline
// correction by corner triangles that the table stands in for.
#include "io/io.hpp"
#include "ops/corrections/qto_corrections.hpp"
#include "ops/corrections/qto_dclut.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Image side; the data set region, the size passed to each correction and the look-up table all
// use it, so changing it changes the work of both benchmarks.
constexpr int N = 1024;

struct Spline {
    int nx = 12, ny = 12;
    std::vector<float> tx, ty, c;
    explicit Spline(float amplitude)
    {
        // Each axis gets 12 knots: indices 0 to 3 are 0, 8 to 11 are N, and 4 to 7 are N*(i-3)/5,
        // so i = 4 gives 204.8 and i = 7 gives 819.2.
        for (std::vector<float>* t : {&tx, &ty})
            for (int i = 0; i < 12; ++i)
                t->push_back(i < 4 ? 0.0f : i >= 8 ? float(N) : float(N) * float(i - 3) / 5.0f);
        // The 64 coefficients are 8 x 8, which is 12 knots less 4 on each axis. Each is
        // amplitude*sin(...), so with amplitude 2.5 every value stays within -2.5..2.5.
        for (int i = 0; i < 64; ++i) c.push_back(amplitude * std::sin(0.37f * float(i)));
    }
};

// The two splines as the set the corrections take, over 0..N with pixels of 100 microns.
QtoDistortion distortion(const Spline& xd, const Spline& yd)
{
    auto surface = [](const Spline& s) {
        // The const_cast is needed because QtoSplineSurface holds non-const pointers into the
        // vectors, so the Spline must outlive any distortion built from it.
        auto at = [](const std::vector<float>& v) { return const_cast<float*>(v.data()); };
        return QtoSplineSurface{s.nx, s.ny, at(s.tx), at(s.ty), at(s.c)};
    };
    // Both pixel sizes are 1e-4; the range runs from 0 to N on each axis.
    return {0.0f, 0.0f, float(N), float(N), 0.0f, 1e-4f, 1e-4f, surface(xd), surface(yd)};
}

struct Image {
    std::vector<float> axis = std::vector<float>(N), data = std::vector<float>(std::size_t{N} * N);
    // Members are set up in declaration order, so data and axis already have their sizes when
    // these copies are made. The constructor then fills only axis and data.
    std::vector<float> memory = data, maxis = axis, mayis = axis;
    Spline xd{2.5f}, yd{-1.5f};
    Image()
    {
        // Axis values are pixel centres: pixel 0 is at 0.5 and pixel 1023 at 1023.5.
        for (int i = 0; i < N; ++i) axis[std::size_t(i)] = float(i) + 0.5f;
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = float(i % 977);
    }
};

void fast(benchmark::State& bench)
{
    // Standard output goes to /dev/null while the benchmark runs, and the second io_stream_attach
    // at the end restores it.
    std::FILE* sink = std::fopen("/dev/null", "w");
    io_stream_attach(IO_UNIT_STDOUT, sink, true);
    Image im;
    std::vector<std::int8_t> sx(std::size_t{N} * N), sy(sx.size());
    // sx and sy hold one byte per pixel, and f holds nine bytes per pixel, all viewed through lut.
    std::vector<std::uint8_t> f(9 * sx.size());
    bool defined = false;
    std::int32_t status = STATUS_GOOD;
    QtoDataSet in, out;
    in.xaxis = in.yaxis = im.axis.data();
    in.data = im.data.data();
    in.set_roi({1, 1, N, N});
    out.xaxis = im.maxis.data();
    out.yaxis = im.mayis.data();
    out.data = im.memory.data();
    const QtoLutView lut{N, N, N, N, sx.data(), sy.data(), f.data()};
    // The table is built once, before the timed loop, so only qto_corr_fast is measured.
    qto_sdlut(distortion(im.xd, im.yd), {N, N}, in, lut, defined, status);
    for (auto _ : bench) {
        // Set anew on each iteration so every call starts from the same overload value.
        float overload = 1.7e38f;
        qto_corr_fast(true, 1e-4f, 1e-4f, lut, {N, N}, in, overload, out, status);
        benchmark::DoNotOptimize(im.memory.data());
    }
    io_stream_attach(IO_UNIT_STDOUT, stdout, false);
}

void slow(benchmark::State& bench)
{
    std::FILE* sink = std::fopen("/dev/null", "w");
    io_stream_attach(IO_UNIT_STDOUT, sink, true);
    Image im;
    for (auto _ : bench) {
        std::int32_t status = STATUS_GOOD;
        // Uses the same value as the -40 case in opscor_spatial's correct, so the two timings can
        // be compared.
        int n = -40;
        float overload = 1.7e38f;
        QtoDataSet in, out;
        in.xaxis = in.yaxis = im.axis.data();
        in.data = im.data.data();
        in.set_roi({1, 1, N, N});
        out.xaxis = im.maxis.data();
        out.yaxis = im.mayis.data();
        out.data = im.memory.data();
        // The distortion set is rebuilt inside the loop, so its small cost falls inside the
        // timing.
        qto_corr_spatial(false, true, distortion(im.xd, im.yd), {N, N}, in, n, overload, out, status);
        benchmark::DoNotOptimize(im.memory.data());
    }
    io_stream_attach(IO_UNIT_STDOUT, stdout, false);
}

} // namespace

BENCHMARK(fast)->Unit(benchmark::kMillisecond);
BENCHMARK(slow)->Unit(benchmark::kMillisecond);
