// TIFF speed: decoding a 2048 by 2048 16-bit image (in the machine's byte
// order and in the other one) against plainly reading the file's bytes and
// against reading them and converting them to floats; writing the image as
// a float TIFF against plainly writing its bytes (the ratio of the two is
// the counter "ratio_to_fwrite" of BM_WriteFloatTiff).
#include "fio/fio.hpp"
#include "fio/fio_internal.hpp"
#include "io/io.hpp"
#include "io/io_internal.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int N = 2048;

struct BenchDir {
    std::string path;
    BenchDir()
    {
        char name[] = "/tmp/qalto-bench-XXXXXX";
        if (::mkdtemp(name) != nullptr) path = name;
    }
    ~BenchDir()
    {
        if (path.empty()) return;
        for (const char* f : {"/image.tif", "/out.tif", "/plain.bin"}) std::remove((path + f).c_str());
        ::rmdir(path.c_str());
    }
};

void put(unsigned char* b, std::uint32_t v, int n, bool big)
{
    for (int k = 0; k < n; ++k) b[k] = static_cast<unsigned char>(v >> (8 * (big ? n - 1 - k : k)));
}

// A 2048-square 16-bit TIFF of one strip: header, six entries, pixel data.
void write_image(const std::string& path, bool big)
{
    constexpr int entries = 6;
    constexpr std::uint32_t data_at = 8 + 2 + 12 * entries + 4;
    std::vector<unsigned char> b(data_at + static_cast<std::size_t>(N) * N * 2, 0);
    b[0] = b[1] = big ? 'M' : 'I';
    put(&b[2], 42, 2, big);
    put(&b[4], 8, 4, big);
    put(&b[8], entries, 2, big);
    const std::uint32_t e[entries][4] = {{256, 4, 1, N}, {257, 4, 1, N},       {258, 3, 1, 16},
                                         {259, 3, 1, 1}, {273, 4, 1, data_at}, {278, 4, 1, N}};
    for (int k = 0; k < entries; ++k) {
        unsigned char* p = &b[10 + 12 * static_cast<std::size_t>(k)];
        put(p, e[k][0], 2, big);
        put(p + 2, e[k][1], 2, big);
        put(p + 4, e[k][2], 4, big);
        put(p + 8, e[k][3], e[k][1] == 3 ? 2 : 4, big);
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(N) * N; ++i)
        put(&b[data_at + 2 * i], static_cast<std::uint32_t>(i % 65536), 2, big);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return;
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

void BM_ReadTiff16(benchmark::State& state)
{
    const bool other_order = state.range(0) != 0;
    BenchDir dir;
    const std::string path = dir.path + "/image.tif";
    write_image(path, io_big_endian() != other_order);
    std::vector<float> data(static_cast<std::size_t>(N) * N);
    for (auto _ : state) {
        std::int32_t status = STATUS_GOOD;
        int retstat = 0, file_id = 0, xnum = 0, ynum = 0, xend = N, yend = N;
        fio_fileopen(path, "READ", retstat, file_id, status);
        fio_in_iqrimage(file_id, 1, false, false, N, N, 1, 1, xend, yend, 1, 1, retstat, xnum, ynum, data.data(),
                        status);
        int close_retstat = 0;
        fio_fileclosec(file_id, close_retstat);
        if (status != STATUS_GOOD || retstat != 0 || xnum != N) state.SkipWithError("image not read");
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(N) * N * 2);
}
BENCHMARK(BM_ReadTiff16)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Baselines: the file's bytes read in one go (Arg 0), and also converted
// from 16-bit integers to floats (Arg 1).
void BM_ReadBytesBaseline(benchmark::State& state)
{
    const bool convert = state.range(0) != 0;
    BenchDir dir;
    const std::string path = dir.path + "/image.tif";
    write_image(path, io_big_endian());
    std::vector<unsigned char> bytes(static_cast<std::size_t>(N) * N * 2 + 200);
    std::vector<float> data(static_cast<std::size_t>(N) * N);
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (f == nullptr) {
            state.SkipWithError("no file");
            break;
        }
        const std::size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        if (convert) {
            const unsigned char* p = bytes.data() + 86; // the pixels of write_image
            for (std::size_t i = 0; i < data.size() && 86 + 2 * i + 1 < n; ++i) {
                std::uint16_t v;
                std::memcpy(&v, p + 2 * i, 2);
                data[i] = static_cast<float>(v);
            }
        }
        benchmark::DoNotOptimize(bytes.data());
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(N) * N * 2);
}
BENCHMARK(BM_ReadBytesBaseline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Writes the 16 MiB of DATA to PATH with one plain call: the baseline of
// the writers.
bool plain_write(const std::string& path, const std::vector<float>& data)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(data.data(), sizeof(float), data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Writing the image as floats through the keyboard form (the name and the
// data type answered on standard input). Each iteration also writes the
// same bytes plainly; the time reported is the TIFF write's, and the
// counter "ratio_to_fwrite" is the TIFF write's time over the plain
// write's (target: at most 3).
void BM_WriteFloatTiff(benchmark::State& state)
{
    BenchDir dir;
    const std::string path = dir.path + "/out.tif";
    const std::string plain = dir.path + "/plain.bin";
    std::vector<float> data(static_cast<std::size_t>(N) * N);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<float>(i % 65536) * 0.5f;
    std::FILE* quiet = std::fopen("/dev/null", "w");
    io_stream_attach(IO_UNIT_STDOUT, quiet, false);
    io_dbdb().command_mode = 1;
    io_dbdb().macro_input = 1;
    double tiff_seconds = 0.0, plain_seconds = 0.0;
    for (auto _ : state) {
        std::FILE* answers = std::tmpfile();
        std::fputs((path + "\n4 BYTE\n").c_str(), answers);
        std::rewind(answers);
        io_stream_attach(IO_UNIT_STDIN, answers, false);
        std::int32_t status = STATUS_GOOD;
        int data_type = -32;
        const auto start = std::chrono::steady_clock::now();
        fio_out_tiff(false, "", N, N, 1, 1, N, N, data.data(), "Bench", "", "", "", 1.0e-4f, 1.0e-4f, data_type,
                     status);
        const double tiff = seconds_since(start);
        io_stream_attach(IO_UNIT_STDIN, stdin, false);
        std::fclose(answers);
        if (status != STATUS_GOOD || data_type != -32) state.SkipWithError("not written");
        const auto plain_start = std::chrono::steady_clock::now();
        if (!plain_write(plain, data)) state.SkipWithError("no plain file");
        plain_seconds += seconds_since(plain_start);
        tiff_seconds += tiff;
        state.SetIterationTime(tiff);
    }
    io_stream_attach(IO_UNIT_STDOUT, stdout, false);
    std::fclose(quiet);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(N) * N * 4);
    state.counters["ratio_to_fwrite"] = plain_seconds > 0.0 ? tiff_seconds / plain_seconds : 0.0;
}
BENCHMARK(BM_WriteFloatTiff)->UseManualTime()->Unit(benchmark::kMillisecond);

// Baseline: the same 16 MiB of floats written with one call.
void BM_WriteBytesBaseline(benchmark::State& state)
{
    BenchDir dir;
    const std::string path = dir.path + "/plain.bin";
    std::vector<float> data(static_cast<std::size_t>(N) * N, 1.0f);
    for (auto _ : state) {
        if (!plain_write(path, data)) {
            state.SkipWithError("no file");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(N) * N * 4);
}
BENCHMARK(BM_WriteBytesBaseline)->Unit(benchmark::kMillisecond);

} // namespace
