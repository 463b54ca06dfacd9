// A little-endian, uncompressed, one-strip TIFF of 32-bit floats (or of
// 16-bit unsigned integers, the values rounded) written by the tests
// themselves, so that the program's reader is checked against a file it
// did not write. IMAGE is NX by NY, pixel (i, j) at index
// (i - 1) + (j - 1) * NX; the file holds the top row (the highest j) first.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace qtest {

inline void write_tiff(const std::string& path, int nx, int ny, const std::vector<float>& image, int bits = 32)
{
    const auto bytes_per_value = static_cast<std::uint32_t>(bits / 8);
    std::vector<unsigned char> bytes;
    auto put = [&](std::uint32_t v, int n) {
        for (int k = 0; k < n; ++k) bytes.push_back(static_cast<unsigned char>(v >> (8 * k)));
    };
    constexpr std::uint32_t ENTRIES = 10;
    constexpr std::uint32_t DATA_AT = 8 + 2 + ENTRIES * 12 + 4;
    const auto w = static_cast<std::uint32_t>(nx), h = static_cast<std::uint32_t>(ny);
    put('I' | 'I' << 8, 2);
    put(42, 2);
    put(8, 4);
    put(ENTRIES, 2);
    auto entry = [&](int tag, int type, std::uint32_t value) {
        put(static_cast<std::uint32_t>(tag), 2);
        put(static_cast<std::uint32_t>(type), 2);
        put(1, 4);
        put(value, type == 3 ? 2 : 4);
        if (type == 3) put(0, 2);
    };
    entry(256, 4, w);         // width
    entry(257, 4, h);         // height
    entry(258, 3, static_cast<std::uint32_t>(bits)); // bits per sample
    entry(259, 3, 1);         // no compression
    entry(262, 3, 1);         // zero is black
    entry(273, 4, DATA_AT);   // the strip
    entry(277, 3, 1);         // one sample per pixel
    entry(278, 4, h);         // rows per strip
    entry(279, 4, w * h * bytes_per_value); // strip bytes
    entry(339, 3, bits == 32 ? 3 : 1);      // floating point or unsigned
    put(0, 4);
    for (int j = ny; j >= 1; --j)
        for (int i = 1; i <= nx; ++i) {
            const float f = image[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * nx];
            if (bits == 16) {
                put(static_cast<std::uint32_t>(std::lround(f)), 2);
                continue;
            }
            std::uint32_t v = 0;
            std::memcpy(&v, &f, 4);
            put(v, 4);
        }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void write_float_tiff(const std::string& path, int nx, int ny, const std::vector<float>& image)
{
    write_tiff(path, nx, ny, image, 32);
}

} // namespace qtest
