// Reading a 2048 by 2048 UnsignedShort TEVRA image (8 MiB of pixels)
// against the baseline of reading the file's bytes into memory; the reader
// may take at most the baseline plus 50 %.
#include "fio/fio.hpp"
#include "io/io.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int N = 2048;

// Writes the test image once into a fresh temporary folder. If the folder or the file cannot be
// made, the path is empty or the file is absent, and the plain benchmarks then skip with "file not
// read".
struct ImageFile {
    std::string dir, path;
    ImageFile()
    {
        char dir_template[] = "/tmp/qalto-bench-XXXXXX";
        const char* d = ::mkdtemp(dir_template);
        if (d == nullptr) return;
        dir = d;
        path = dir + "/image.kvz";
        std::string header = "{\nHeaderID = EH:000001:000000:000000;\nImage = 1;\nByteOrder = " +
                             std::string(io_big_endian() ? "HighByteFirst" : "LowByteFirst") +
                             ";\nDataType = UnsignedShort;\nDim_1 = 2048;\nDim_2 = 2048;\n";
        // Padding to 1022 characters and adding "}\n" makes the header exactly 1024 bytes. The
        // other benchmarks rely on this when they seek to 1024 or size their buffers as 1024 plus
        // the pixels.
        header.resize(1022, ' ');
        header += "}\n";
        std::vector<std::uint16_t> pixels(static_cast<std::size_t>(N) * N);
        // i*7 wraps at 16 bits, so i = 10000 stores 70000 - 65536 = 4464.
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint16_t>(i * 7);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr) return;
        std::fwrite(header.data(), 1, header.size(), f);
        std::fwrite(pixels.data(), 2, pixels.size(), f);
        std::fclose(f);
    }
    // Runs at program exit because the object is a function-local static. The file is removed
    // first, since rmdir only succeeds on an empty folder.
    ~ImageFile()
    {
        std::remove(path.c_str());
        ::rmdir(dir.c_str());
    }
};

const ImageFile& image()
{
    // Built on first use and shared by all three benchmarks, so the file is written only once.
    static const ImageFile file;
    return file;
}

void BM_PlainRead(benchmark::State& state)
{
    const std::string& path = image().path;
    // The buffer is exactly header plus pixels, so any shorter read marks the file as missing or
    // truncated.
    std::vector<char> bytes(1024 + static_cast<std::size_t>(N) * N * 2);
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (f == nullptr || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
            state.SkipWithError("file not read");
        if (f != nullptr) std::fclose(f);
        benchmark::DoNotOptimize(bytes.data());
    }
    // The header bytes are counted here and in the other two benchmarks, so their throughputs
    // compare directly.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

// The floor of any reader: the bytes read and each value turned into a
// float of the data array.
void BM_PlainReadAndConvert(benchmark::State& state)
{
    const std::string& path = image().path;
    std::vector<std::uint16_t> pixels(static_cast<std::size_t>(N) * N);
    std::vector<float> data(pixels.size());
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        // The header is skipped, and the pixels are read straight into 16-bit values with no swap,
        // as they were written in the machine's order.
        if (f == nullptr || std::fseek(f, 1024, SEEK_SET) != 0 ||
            std::fread(pixels.data(), 2, pixels.size(), f) != pixels.size())
            state.SkipWithError("file not read");
        if (f != nullptr) std::fclose(f);
        for (std::size_t i = 0; i < pixels.size(); ++i) data[i] = static_cast<float>(pixels[i]);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * (1024 + static_cast<std::int64_t>(N) * N * 2));
}
BENCHMARK(BM_PlainReadAndConvert)->Unit(benchmark::kMillisecond);

void BM_ReadTevra16(benchmark::State& state)
{
    std::string path = image().path;
    std::vector<float> data(static_cast<std::size_t>(N) * N), x_axis(N), y_axis(N);
    std::string title, xlabel, ylabel, zlabel;
    for (auto _ : state) {
        std::int32_t status = STATUS_GOOD;
        bool variances = false;
        int retstat = 0, xnum = 0, ynum = 0;
        float xp = 0, yp = 0, overload = 0;
        fio_in_tevra(true, N, N, variances, path, retstat, xnum, ynum, x_axis.data(), y_axis.data(), data.data(),
                     nullptr, title, xlabel, ylabel, zlabel, xp, yp, overload, status);
        if (retstat != 0 || xnum != N || ynum != N) state.SkipWithError("image not read");
        benchmark::DoNotOptimize(data.data());
    }
    // This reports the same byte count as the baselines, so the reader's rate can be checked
    // against the 50 % limit.
    state.SetBytesProcessed(state.iterations() * (1024 + static_cast<std::int64_t>(N) * N * 2));
}
BENCHMARK(BM_ReadTevra16)->Unit(benchmark::kMillisecond);

} // namespace
