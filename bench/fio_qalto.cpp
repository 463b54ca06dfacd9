// Reading a 2048 by 2048 image in the own standard format (16 MiB of data
// in 32,768 records), with and without the byte swap of a file of the other
// byte order. Each iteration also reads the file plainly in one call and
// converts its data to floats (swapped for the other order); the time
// reported is the reader's, and the counter "ratio_to_plain" is the
// reader's time over the plain read's (target: at most 3).
#include "fio/fio.hpp"
#include "io/io.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int N = 2048;

// Writes the image's items to PATH, stating the byte order BIG.
void write_image(const std::string& path, bool big)
{
    std::vector<float> data(static_cast<std::size_t>(N) * N);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<float>(i % 65536);
    std::vector<float> axis(N);
    for (int i = 0; i < N; ++i) axis[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
    std::int32_t status = STATUS_GOOD;
    int retstat = 0, record = 1;
    fio_record_open(FFF_UNIT, path, "WRITE", FFF_RECORD_BYTES, retstat, status);
    io_fwrite_string(FFF_UNIT, "$FFF_START", "QALTO Data File", record, status);
    io_fwrite_string(FFF_UNIT, "$BIG_ENDIAN", big ? "TRUE " : "FALSE", record, status);
    io_fwrite_string(FFF_UNIT, "title", "Benchmark image", record, status);
    io_fwrite_string(FFF_UNIT, "x_axis_label", "X", record, status);
    io_fwrite_string(FFF_UNIT, "y_axis_label", "Y", record, status);
    io_fwrite_string(FFF_UNIT, "z_axis_label", "Z", record, status);
    io_fwrite_real(FFF_UNIT, "x_pixel_size", 1.0e-4f, record, status);
    io_fwrite_real(FFF_UNIT, "y_pixel_size", 1.0e-4f, record, status);
    io_fwrite_string(FFF_UNIT, "overload_value", "65535", record, status);
    io_fwrite_rarray(FFF_UNIT, "data_array", N, N, 1, 1, N, N, data.data(), record, status);
    io_fwrite_rarray(FFF_UNIT, "x_axis", N, 1, 1, 1, N, 1, axis.data(), record, status);
    io_fwrite_rarray(FFF_UNIT, "y_axis", N, 1, 1, 1, N, 1, axis.data(), record, status);
    io_fwrite_string(FFF_UNIT, "$FFF_END", "End of image data", record, status);
    fio_record_close(FFF_UNIT, retstat);
}

// The file read in one call and its data (from the record after the nine
// scalar items and the array's header record) converted to floats, swapped
// when SWAP. False when the file is shorter than the data.
bool plain_read(const std::string& path, bool swap, std::vector<unsigned char>& bytes, std::vector<float>& out)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    bytes.resize(static_cast<std::size_t>(N) * N * 4 + 64 * 512);
    const std::size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    constexpr std::size_t DATA_AT = 10 * 512;
    if (n < DATA_AT + out.size() * 4) return false;
    const unsigned char* p = bytes.data() + DATA_AT;
    if (!swap) {
        std::memcpy(out.data(), p, out.size() * 4);
        return true;
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::uint32_t v;
        std::memcpy(&v, p + 4 * i, 4);
        v = __builtin_bswap32(v);
        std::memcpy(&out[i], &v, 4);
    }
    return true;
}

void BM_ReadQalto2048(benchmark::State& state)
{
    const bool other_order = state.range(0) != 0;
    char dir_template[] = "/tmp/qalto-bench-XXXXXX";
    const char* dir = ::mkdtemp(dir_template);
    if (dir == nullptr) {
        state.SkipWithError("no temporary directory");
        return;
    }
    std::string path = std::string(dir) + "/image.qto";
    write_image(path, io_big_endian() != other_order);

    std::vector<float> data(static_cast<std::size_t>(N) * N), plain(data.size()), x_axis(N), y_axis(N);
    std::vector<unsigned char> bytes;
    std::string title, xlabel, ylabel, zlabel;
    double reader_seconds = 0.0, plain_seconds = 0.0;
    for (auto _ : state) {
        std::int32_t status = STATUS_GOOD;
        bool variances = false;
        int retstat = 0, xnum = 0, ynum = 0;
        float xp = 0, yp = 0, overload = 0;
        const auto start = std::chrono::steady_clock::now();
        fio_in_qalto(true, N, N, variances, path, retstat, xnum, ynum, x_axis.data(), y_axis.data(), data.data(),
                     nullptr, title, xlabel, ylabel, zlabel, xp, yp, overload, status);
        const double reader = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (retstat != 0 || xnum != N || ynum != N) state.SkipWithError("image not read");
        benchmark::DoNotOptimize(data.data());

        // The baseline: the whole file in one read, its data converted.
        const auto plain_start = std::chrono::steady_clock::now();
        if (!plain_read(path, other_order, bytes, plain)) state.SkipWithError("no plain read");
        benchmark::DoNotOptimize(plain.data());
        plain_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - plain_start).count();
        reader_seconds += reader;
        state.SetIterationTime(reader);
    }
    if (data != plain) state.SkipWithError("the reader and the plain read differ");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(N) * N * 4);
    state.counters["ratio_to_plain"] = plain_seconds > 0.0 ? reader_seconds / plain_seconds : 0.0;
    std::remove(path.c_str());
    ::rmdir(dir);
}
BENCHMARK(BM_ReadQalto2048)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
