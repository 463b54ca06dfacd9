// Helpers of the TIFF tests: a small TIFF builder for layouts the tools do
// not write (12-bit, SHORT strip tables, broken files), PGM files for the
// image tools to convert, and running a tool with a bounded wait.
#pragma once

#include "fio_fixture.hpp"

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace tifftest {

using fiotest::Bytes;

// --- Running a tool ----------------------------------------------------------

struct ToolRun {
    int exit_code = -1; // -1 killed or not started
    std::string out;    // standard output and error
};

inline bool have_tool(const std::string& path)
{
    return ::access(path.c_str(), X_OK) == 0;
}

// Runs ARGS[0] with ARGS, output to a file in DIR; after TIMEOUT seconds
// it is sent SIGTERM, given 2 s, then killed; it is always reaped.
inline ToolRun run_tool(const std::vector<std::string>& args, const std::string& dir, int timeout = 60)
{
    ToolRun run;
    const std::string out_path = dir + "/tool-output.txt";
    const pid_t pid = ::fork();
    if (pid < 0) return run;
    if (pid == 0) {
        const int fd = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = ::open("/dev/null", O_RDONLY);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        if (null >= 0) ::dup2(null, 0);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int wstatus = 0;
    bool done = false;
    for (int tick = 0; tick < timeout * 20 && !done; ++tick) {
        if (::waitpid(pid, &wstatus, WNOHANG) == pid) done = true;
        else ::usleep(50000);
    }
    if (!done) {
        ::kill(pid, SIGTERM);
        for (int tick = 0; tick < 40 && !done; ++tick) {
            if (::waitpid(pid, &wstatus, WNOHANG) == pid) done = true;
            else ::usleep(50000);
        }
        if (!done) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &wstatus, 0);
        }
        run.out = qtest::read_file(out_path);
        return run;
    }
    run.exit_code = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    run.out = qtest::read_file(out_path);
    return run;
}

const std::string CONVERT = "/usr/bin/convert";
const std::string TIFFCP = "/usr/bin/tiffcp";
const std::string TIFFINFO = "/usr/bin/tiffinfo";
const std::string TIFFDUMP = "/usr/bin/tiffdump";

// --- Files -------------------------------------------------------------------

// A 16-bit PGM of WIDTH by HEIGHT, VALUE(column, row) with both from 1 at
// the top left.
inline void write_pgm16(const std::string& path, int width, int height, const std::function<int(int, int)>& value)
{
    std::string text = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n65535\n";
    Bytes b(text.begin(), text.end());
    for (int r = 1; r <= height; ++r)
        for (int c = 1; c <= width; ++c) {
            const int v = value(c, r);
            b.push_back(static_cast<unsigned char>(v >> 8));
            b.push_back(static_cast<unsigned char>(v & 255));
        }
    fiotest::write_bytes(path, b);
}

// A TIFF written by hand: pixel rows after the 8-byte header, strips of
// ROWS_PER_STRIP rows, then the directory. Fields left at -1 are not
// written.
struct TiffLayout {
    bool big = false;
    int width = 4, height = 3;
    int bits = 16;
    int rows_per_strip = -1;
    int rows_per_strip_tag = -1;   // a different value written in the tag
    std::uint32_t first_directory = 0; // a different first directory offset
    int version = 42;
    char order = 0;                // a different first two bytes
    int sample_format = -1;
    int samples = -1;
    int compression = -1;
    bool short_offsets = false;     // strip table of SHORT values
    int bits_count = 1;             // count of the bits-per-sample entry
    std::int64_t cut = 0;           // bytes cut off the end of the pixel data
    std::int64_t strip_offset = -1; // a different offset of a single strip
    std::function<std::int64_t(int, int)> value = [](int c, int r) { return c + 10 * r; };
    std::function<float(int, int)> real; // float pixels, when set
};

inline void put(Bytes& b, std::size_t at, std::uint64_t v, int n, bool big)
{
    if (b.size() < at + static_cast<std::size_t>(n)) b.resize(at + static_cast<std::size_t>(n), 0);
    for (int k = 0; k < n; ++k)
        b[at + static_cast<std::size_t>(k)] = static_cast<unsigned char>(v >> (8 * (big ? n - 1 - k : k)));
}

// The layout: header, strip table, bits values, directory, pixel data
// (so that a cut file ends inside the pixel data).
inline Bytes build_tiff(const TiffLayout& s)
{
    const int rps = s.rows_per_strip > 0 ? s.rows_per_strip : s.height;
    Bytes pix;
    std::vector<std::uint32_t> offsets; // relative to the pixel data
    for (int r = 1; r <= s.height; ++r) {
        if ((r - 1) % rps == 0) offsets.push_back(static_cast<std::uint32_t>(pix.size()));
        if (s.bits == 12) {
            for (int c = 1; c <= s.width; c += 2) {
                const auto a = static_cast<unsigned>(s.value(c, r)) & 0xFFF;
                const auto z = c + 1 <= s.width ? static_cast<unsigned>(s.value(c + 1, r)) & 0xFFF : 0u;
                pix.push_back(static_cast<unsigned char>(a >> 4));
                pix.push_back(static_cast<unsigned char>(((a & 15) << 4) | (z >> 8)));
                if (c + 1 <= s.width) pix.push_back(static_cast<unsigned char>(z & 255));
            }
            continue;
        }
        for (int c = 1; c <= s.width; ++c) {
            std::uint64_t v = static_cast<std::uint64_t>(s.value(c, r));
            if (s.real) {
                const float f = s.real(c, r);
                std::uint32_t u = 0;
                std::memcpy(&u, &f, 4);
                v = u;
            }
            put(pix, pix.size(), v, s.bits / 8, s.big);
        }
    }
    struct Entry {
        int tag, type;
        std::uint32_t count, value;
    };
    const bool table = offsets.size() > 1 || s.short_offsets;
    const std::size_t table_at = 8;
    const std::size_t bits_at = table_at + (table ? offsets.size() * (s.short_offsets ? 2 : 4) : 0);
    std::size_t dir = bits_at + (s.bits_count > 1 ? 2 * static_cast<std::size_t>(s.bits_count) : 0);
    dir += dir % 2;
    std::vector<Entry> e;
    e.push_back({256, 4, 1, static_cast<std::uint32_t>(s.width)});
    e.push_back({257, 4, 1, static_cast<std::uint32_t>(s.height)});
    e.push_back({258, 3, static_cast<std::uint32_t>(s.bits_count),
                 s.bits_count > 1 ? static_cast<std::uint32_t>(bits_at) : static_cast<std::uint32_t>(s.bits)});
    if (s.compression >= 0) e.push_back({259, 3, 1, static_cast<std::uint32_t>(s.compression)});
    e.push_back({262, 3, 1, 1});
    e.push_back({273, 0, 0, 0}); // filled below
    if (s.samples >= 0) e.push_back({277, 3, 1, static_cast<std::uint32_t>(s.samples)});
    if (s.rows_per_strip >= 0)
        e.push_back({278, 4, 1, static_cast<std::uint32_t>(s.rows_per_strip_tag >= 0 ? s.rows_per_strip_tag : s.rows_per_strip)});
    if (s.sample_format >= 0) e.push_back({339, 3, 1, static_cast<std::uint32_t>(s.sample_format)});
    const std::size_t data_at = dir + 2 + 12 * e.size() + 4;
    for (Entry& x : e)
        if (x.tag == 273) {
            if (table) x = {273, s.short_offsets ? 3 : 4, static_cast<std::uint32_t>(offsets.size()),
                            static_cast<std::uint32_t>(table_at)};
            else
                x = {273, 4, 1,
                     static_cast<std::uint32_t>(s.strip_offset >= 0 ? s.strip_offset
                                                                    : static_cast<std::int64_t>(data_at))};
        }
    Bytes b(8, 0);
    b[0] = b[1] = s.order != 0 ? s.order : (s.big ? 'M' : 'I');
    put(b, 2, static_cast<std::uint64_t>(s.version), 2, s.big);
    put(b, 4, s.first_directory != 0 ? s.first_directory : dir, 4, s.big);
    if (table)
        for (std::size_t k = 0; k < offsets.size(); ++k)
            put(b, table_at + k * (s.short_offsets ? 2 : 4), offsets[k] + data_at, s.short_offsets ? 2 : 4, s.big);
    for (int k = 0; k < s.bits_count && s.bits_count > 1; ++k)
        put(b, bits_at + 2 * static_cast<std::size_t>(k), static_cast<std::uint64_t>(s.bits), 2, s.big);
    put(b, dir, e.size(), 2, s.big);
    for (std::size_t k = 0; k < e.size(); ++k) {
        const std::size_t at = dir + 2 + 12 * k;
        put(b, at, static_cast<std::uint64_t>(e[k].tag), 2, s.big);
        put(b, at + 2, static_cast<std::uint64_t>(e[k].type), 2, s.big);
        put(b, at + 4, e[k].count, 4, s.big);
        if (e[k].type == 3 && e[k].count == 1) put(b, at + 8, e[k].value, 2, s.big);
        else put(b, at + 8, e[k].value, 4, s.big);
    }
    put(b, dir + 2 + 12 * e.size(), 0, 4, s.big);
    b.insert(b.end(), pix.begin(), pix.end());
    if (s.cut > 0 && static_cast<std::size_t>(s.cut) <= b.size()) b.erase(b.end() - s.cut, b.end());
    return b;
}

} // namespace tifftest
