// Writers of MarResearch files for the tests: a packer of the packed image
// block written from the layout (its own bit writer and predictor, block
// sizes and widths of its own choosing), and the old and mar345 files
// around it, in either byte order.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace marfix {

using Bytes = std::vector<unsigned char>;

// Bits appended least significant first; the last byte is padded with 0.
class BitWriter {
public:
    void put(std::uint64_t value, int bits)
    {
        for (int i = 0; i < bits; ++i) {
            if (((value >> i) & 1u) != 0) current_ |= static_cast<unsigned char>(1u << used_);
            if (++used_ == 8) flush();
        }
    }
    Bytes finish()
    {
        if (used_ > 0) flush();
        return bytes_;
    }

private:
    void flush()
    {
        bytes_.push_back(current_);
        current_ = 0;
        used_ = 0;
    }
    Bytes bytes_;
    unsigned char current_ = 0;
    int used_ = 0;
};

constexpr std::array<int, 8> WIDTHS = {0, 4, 5, 6, 7, 8, 16, 32};

// The prediction of pixel P from the values V (16-bit, signed) before it.
inline int predict(const std::vector<std::int16_t>& v, int x, int p)
{
    if (p == 0) return 0;
    if (p <= x) return v[static_cast<std::size_t>(p - 1)];
    const auto at = [&](int q) { return static_cast<int>(v[static_cast<std::size_t>(q)]); };
    return (at(p - 1) + at(p - x + 1) + at(p - x) + at(p - x - 1) + 2) / 4;
}

inline std::int16_t as16(long long value)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

// The smallest width index whose field holds D.
inline int width_index(int d)
{
    for (int w = 0; w < 8; ++w) {
        const int bits = WIDTHS[static_cast<std::size_t>(w)];
        if (bits == 0 ? d == 0 : (d >= -(1LL << (bits - 1)) && d < (1LL << (bits - 1)))) return w;
    }
    return 7;
}

inline std::string header_line(int x, int y)
{
    char text[64];
    std::snprintf(text, sizeof text, "CCP4 packed image, X: %04d, Y: %04d\n", x, y);
    return text;
}

// Packs VALUES (X by Y, row after row, 0..65535) after "\n" and the header
// line. Block sizes cycle through EXPONENTS (2^c pixels each); the last
// block may announce more pixels than remain, and only the remaining
// fields are written.
inline Bytes pack(const std::vector<int>& values, int x, int y,
                  const std::vector<int>& exponents = {3, 0, 7, 1, 5, 2, 6, 4})
{
    const int n = x * y;
    std::vector<std::int16_t> v(static_cast<std::size_t>(n));
    std::vector<int> d(static_cast<std::size_t>(n));
    for (int p = 0; p < n; ++p) {
        v[static_cast<std::size_t>(p)] = as16(values[static_cast<std::size_t>(p)]);
        d[static_cast<std::size_t>(p)] = as16(values[static_cast<std::size_t>(p)] - predict(v, x, p));
    }
    BitWriter bits;
    std::size_t block = 0;
    for (int p = 0; p < n; ++block) {
        const int c = exponents[block % exponents.size()];
        const int count = std::min(1 << c, n - p);
        int w = 0;
        for (int k = 0; k < count; ++k) w = std::max(w, width_index(d[static_cast<std::size_t>(p + k)]));
        bits.put(static_cast<unsigned>(c | (w << 3)), 6);
        for (int k = 0; k < count; ++k)
            bits.put(static_cast<std::uint32_t>(d[static_cast<std::size_t>(p + k)]),
                     WIDTHS[static_cast<std::size_t>(w)]);
        p += count;
    }
    const std::string head = "\n" + header_line(x, y);
    Bytes out(head.begin(), head.end());
    const Bytes stream = bits.finish();
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

inline void put32(Bytes& b, std::size_t at, std::uint32_t v, bool big)
{
    if (b.size() < at + 4) b.resize(at + 4, 0);
    for (int i = 0; i < 4; ++i) {
        const int shift = big ? 8 * (3 - i) : 8 * i;
        b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> shift);
    }
}

inline void put_real(Bytes& b, std::size_t at, float v, bool big)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    put32(b, at, bits, big);
}

inline void put_text(Bytes& b, std::size_t at, const std::string& text)
{
    if (b.size() < at + text.size()) b.resize(at + text.size(), 0);
    std::copy(text.begin(), text.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
}

struct Overflow {
    std::int32_t address;
    std::int32_t value;
};

// An old-format file: a header record of 2X bytes, then (raw) the pixels
// and the overflow table in records of 2X bytes, or (packed) the table and
// the packed block. VALUES row after row, first row first; raw pixels are
// their low 16 bits.
struct OldFile {
    int x = 0, y = 0;
    std::vector<int> values;
    std::vector<Overflow> overflows;
    bool big = false;
    bool packed = false;
    std::string date = "Tue Feb 14 10:11:12 1995";
    float wavelength = 1.5418f, distance = 150.25f, phi_start = 0.0f, phi_end = 1.5f;

    Bytes bytes() const
    {
        const std::size_t record = 2 * static_cast<std::size_t>(x);
        Bytes b(record, 0);
        put32(b, 0, static_cast<std::uint32_t>(x), big);
        put32(b, 4, static_cast<std::uint32_t>(y), big);
        put32(b, 16, static_cast<std::uint32_t>(overflows.size()), big);
        put_real(b, 76, wavelength, big);
        put_real(b, 80, distance, big);
        put_real(b, 84, phi_start, big);
        put_real(b, 88, phi_end, big);
        put_text(b, 100, date);
        b.resize(record, 0);
        if (!packed) {
            for (int v : values) {
                const auto u = static_cast<std::uint16_t>(v);
                b.push_back(static_cast<unsigned char>(big ? u >> 8 : u & 0xFF));
                b.push_back(static_cast<unsigned char>(big ? u & 0xFF : u >> 8));
            }
        }
        std::size_t at = b.size();
        for (const Overflow& o : overflows) {
            put32(b, at, static_cast<std::uint32_t>(o.address), big);
            put32(b, at + 4, static_cast<std::uint32_t>(o.value), big);
            at += 8;
        }
        // The table fills whole records.
        if (!overflows.empty()) b.resize(b.size() + (record - (b.size() % record)) % record, 0);
        if (packed) {
            const Bytes block = pack(values, x, y);
            b.insert(b.end(), block.begin(), block.end());
        }
        return b;
    }
};

// A mar345 file: the 64-byte binary header, the keyword records, the
// overflow table from byte 4096 in blocks of 64 bytes, the packed block.
struct Mar345File {
    int x = 0, y = 0;
    std::vector<int> values;
    std::vector<Overflow> overflows;
    bool big = false;
    std::vector<std::string> keywords = {"PROGRAM        test writer", "DATE Wed Mar  1 08:09:10 2000",
                                         "END OF HEADER", "DATE Thu Jan  1 00:00:00 1970"};
    int pixel_width = 100, pixel_height = 150; // micrometres
    int wavelength = 1541800;                  // 1.0e-6 Angstrom
    int distance = 250500;                     // micrometres
    int phi_start = 1000, phi_end = 2500;      // millidegrees

    Bytes bytes() const
    {
        Bytes b(4096, ' ');
        std::fill(b.begin(), b.begin() + 64, 0);
        const std::uint32_t words[16] = {1234u,
                                         static_cast<std::uint32_t>(x),
                                         static_cast<std::uint32_t>(overflows.size()),
                                         0u,
                                         0u,
                                         static_cast<std::uint32_t>(x * y),
                                         static_cast<std::uint32_t>(pixel_width),
                                         static_cast<std::uint32_t>(pixel_height),
                                         static_cast<std::uint32_t>(wavelength),
                                         static_cast<std::uint32_t>(distance),
                                         static_cast<std::uint32_t>(phi_start),
                                         static_cast<std::uint32_t>(phi_end),
                                         0u,
                                         0u,
                                         0u,
                                         0u};
        for (std::size_t i = 0; i < 16; ++i) put32(b, 4 * i, words[i], big);
        for (std::size_t k = 0; k < keywords.size(); ++k) put_text(b, 64 + 64 * k, keywords[k].substr(0, 64));
        std::size_t at = 4096;
        for (const Overflow& o : overflows) {
            put32(b, at, static_cast<std::uint32_t>(o.address), big);
            put32(b, at + 4, static_cast<std::uint32_t>(o.value), big);
            at += 8;
        }
        b.resize(4096 + 64 * ((overflows.size() + 7) / 8), 0);
        const Bytes block = pack(values, x, y);
        b.insert(b.end(), block.begin(), block.end());
        return b;
    }
};

} // namespace marfix
