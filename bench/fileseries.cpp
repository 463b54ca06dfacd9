// Integration of a file series as INTEGRATE of the FILE SERIES interface
// runs it: 20 members of 2048 by 2048 pixels, each read from its file and
// re-binned into 1000 bins of 2-theta over the full circle (tilt 2
// degrees, polarisation and 1/cos^3 on), single-threaded. The pixels are
// placed once per series (the scan plan), then each member is applied.
//
//   BM_SeriesIntegrate   the whole series, plan included; with the counters
//     member/single      the time per member (read excluded) over the time
//                        of the single-image scan by the cake core in the
//                        same run (target: at most 1)
//     series/reading     the time of the whole series over the time of
//                        reading its files alone (target: bounded, a small
//                        multiple); the series reads each member as the
//                        operation does, into arrays a pixel larger each way
//                        than the members, and copies it into the data
//
// The members are written once into a temporary folder. The progress
// lines go to /dev/null.
#include "fio/fio.hpp"
#include "io/io.hpp"
#include "io/io_internal.hpp"
#include "ma/ma_array.hpp"
#include "ops/diffraction/qto_diffraction.hpp"
#include "ops/diffraction/qto_fs_internal.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int SIZE = 2048, MEMBERS = 20, BINS = 1000;
constexpr float PIXEL = 1.0e-4f;
constexpr float DISTANCE = 0.15f;

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Standard output to /dev/null while alive.
class Quiet {
public:
    Quiet() : saved_(dup(1)), sink_(open("/dev/null", O_WRONLY))
    {
        std::fflush(stdout);
        dup2(sink_, 1);
    }
    ~Quiet()
    {
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
        close(sink_);
    }

private:
    int saved_, sink_;
};

struct Series {
    std::string dir;
    std::vector<std::string> names;
    Series()
    {
        char pattern[] = "/tmp/qalto_bench_series_XXXXXX";
        dir = mkdtemp(pattern);
        std::vector<float> a(static_cast<std::size_t>(SIZE) * SIZE), x(SIZE), y(SIZE);
        for (int i = 0; i < SIZE; ++i) x[static_cast<std::size_t>(i)] = y[static_cast<std::size_t>(i)] = i + 0.5f;
        for (int k = 1; k <= MEMBERS; ++k) {
            for (int j = 0; j < SIZE; ++j)
                for (int i = 0; i < SIZE; ++i)
                    a[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * SIZE] =
                        100.0f * k + 50.0f * std::sin(0.01f * i) * std::cos(0.013f * j);
            char name[32];
            std::snprintf(name, sizeof name, "/run_%03d.qto", k);
            names.push_back(dir + name);
            // The writer asks for its file name: the answer comes from a
            // file attached as standard input.
            std::FILE* answer = std::tmpfile();
            std::fputs((names.back() + "\n").c_str(), answer);
            std::rewind(answer);
            io_stream_attach(IO_UNIT_STDIN, answer, false);
            io_dbdb().command_mode = 1;
            io_dbdb().macro_input = 1;
            int retstat = 0;
            std::int32_t status = STATUS_GOOD;
            fio_out_qalto(false, "", SIZE, SIZE, 1, 1, SIZE, SIZE, x.data(), y.data(), a.data(), nullptr, "m", "X",
                          "Y", "Z", false, PIXEL, PIXEL, retstat, status);
            io_stream_attach(IO_UNIT_STDIN, stdin, false);
            std::fclose(answer);
        }
    }
    ~Series() { std::filesystem::remove_all(dir); }
};

void read_member(const std::string& name, std::vector<float>& data, std::vector<float>& axis, int size = SIZE)
{
    std::vector<float> variances(1);
    bool variances_exist = false;
    std::string file = name, title, xlabel, ylabel, zlabel;
    int retstat = 0, nx = 0, ny = 0;
    float xp = 0.0f, yp = 0.0f, overload = 0.0f;
    std::int32_t status = STATUS_GOOD;
    fio_in_qalto(true, size, size, variances_exist, file, retstat, nx, ny, axis.data(), axis.data() + size, data.data(),
                 nullptr, title, xlabel, ylabel, zlabel, xp, yp, overload, status);
}

// A member as the series reads it: into arrays one pixel wider and higher
// than the series (so that a member of another size is seen), then copied
// into the data.
void read_series_member(const std::string& name, std::vector<float>& work, std::vector<float>& axis,
                        std::vector<float>& data)
{
    read_member(name, work, axis, SIZE + 1);
    std::int32_t status = STATUS_GOOD;
    ma_rcopy(SIZE + 1, SIZE + 1, work.data(), 1, 1, SIZE, SIZE, SIZE, SIZE, data.data(), status);
}

// The series' image, geometry and corrections, and its scan.
QtoDataSet image_of(std::vector<float>& data)
{
    QtoDataSet image;
    image.set_roi({1, 1, SIZE, SIZE});
    image.data = data.data();
    image.x_pixel_size = image.y_pixel_size = PIXEL;
    return image;
}
const QtoGeometry GEOMETRY{1023.7f, 1030.2f, DISTANCE, 1.0e-10f, 0.5235988f, 0.0349066f, 0.0f};
const QtoIntensityCorrections CORRECTIONS{1.0f, 0.95f, true, true};
const QtoCakeScan SCAN{1, 20.0f, false, 1, BINS, 1};

void integrate(std::vector<float>& data, const std::vector<MaskByte>& mask, std::vector<float>& weights, float* scan,
               std::int32_t& status)
{
    QtoCakeOutput out{scan, BINS, 1, weights.data(), BINS, 1};
    qto_cal2_cake(QtoSizes{SIZE, SIZE}, image_of(data), mask.data(), GEOMETRY, CORRECTIONS,
                  QtoCakeRegion{0.0f, 360.0f, 0.0f, 1024.0f * PIXEL * 1.4142f}, SCAN, out, status);
}

void BM_SeriesIntegrate(benchmark::State& state)
{
    static const Series series;
    Quiet quiet;
    std::vector<float> data(static_cast<std::size_t>(SIZE) * SIZE), axes(2 * SIZE + 2), weights(BINS);
    std::vector<float> work(static_cast<std::size_t>(SIZE + 1) * (SIZE + 1));
    std::vector<float> scans(static_cast<std::size_t>(BINS) * MEMBERS);
    const std::vector<MaskByte> mask(data.size(), 0);
    double single = 0.0, reading = 0.0, integrating = 0.0, whole = 0.0;
    for (auto _ : state) {
        std::int32_t status = STATUS_GOOD;
        // The single-image scan, then the reading alone, then the series.
        read_member(series.names.front(), data, axes);
        auto t0 = Clock::now();
        integrate(data, mask, weights, scans.data(), status);
        auto t1 = Clock::now();
        single += seconds(t0, t1);
        for (const std::string& name : series.names) read_member(name, data, axes);
        auto t2 = Clock::now();
        reading += seconds(t1, t2);
        QtoScanPlan plan;
        if (!qto_scan_plan(QtoSizes{SIZE, SIZE}, image_of(data), mask.data(), GEOMETRY, CORRECTIONS, SCAN,
                           1024.0f * PIXEL * 1.4142f, plan, status))
            state.SkipWithError("no plan");
        for (int m = 0; m < MEMBERS; ++m) {
            read_series_member(series.names[static_cast<std::size_t>(m)], work, axes, data);
            auto a = Clock::now();
            qto_scan_apply(plan, data.data(), scans.data() + static_cast<std::ptrdiff_t>(m) * BINS);
            integrating += seconds(a, Clock::now());
        }
        auto t3 = Clock::now();
        whole += seconds(t2, t3);
        state.SetIterationTime(seconds(t2, t3));
        if (status != STATUS_GOOD) state.SkipWithError("bad status");
        benchmark::DoNotOptimize(scans.data());
    }
    state.counters["member/single"] = integrating / MEMBERS / single;
    state.counters["series/reading"] = whole / reading;
}

} // namespace

BENCHMARK(BM_SeriesIntegrate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
