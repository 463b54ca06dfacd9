// Byte builders of the TEVRA and text-format fixtures, and the reset of the
// state those formats keep, for the tests of this folder.
#pragma once

#include "fio_fixture.hpp"

#include <cstring>
#include <utility>

namespace fiotest {

using Entries = std::vector<std::pair<std::string, std::string>>;

// "{", a line feed, "KEY = VALUE;" lines, "}", a line feed (no padding).
inline Bytes tevra_header(const Entries& entries)
{
    std::string text = "{\n";
    for (const auto& [key, value] : entries) text += key + " = " + value + ";\n";
    text += "}\n";
    return Bytes(text.begin(), text.end());
}

inline void append(Bytes& to, const Bytes& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

inline void append(Bytes& to, std::string_view text)
{
    to.insert(to.end(), text.begin(), text.end());
}

// N values of T, value i = VALUE(i), stored in the given byte order.
template <class T, class F>
Bytes pixels(int n, bool big_endian, F value)
{
    Bytes b;
    for (int i = 0; i < n; ++i) {
        const T v = static_cast<T>(value(i));
        unsigned char raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        const bool host_big = io_big_endian();
        for (std::size_t k = 0; k < sizeof(T); ++k)
            b.push_back(big_endian == host_big ? raw[k] : raw[sizeof(T) - 1 - k]);
    }
    return b;
}

// A TEVRA file of one W by H image of UnsignedShort pixels (value
// x + 10 * y at pixel (x, y), 1-based), low byte first.
inline Bytes tevra_u16_image(int w, int h)
{
    Bytes b = tevra_header({{"HeaderID", "EH:000001:000000:000000"},
                            {"Image", "1"},
                            {"ByteOrder", "LowByteFirst"},
                            {"DataType", "UnsignedShort"},
                            {"Dim_1", std::to_string(w)},
                            {"Dim_2", std::to_string(h)}});
    append(b, pixels<std::uint16_t>(w * h, false, [w](int i) { return (i % w + 1) + 10 * (i / w + 1); }));
    return b;
}

// A MORVANE file of the given point lines.
inline std::string morvane_text(const std::string& count_line, const std::vector<std::string>& points)
{
    std::string text = "A title\nX label\nY label\n" + count_line + "\n";
    for (const std::string& p : points) text += p + "\n";
    return text;
}

inline void write_text(const std::string& path, const std::string& text)
{
    write_bytes(path, Bytes(text.begin(), text.end()));
}

// Every test of the text formats starts from their start-of-run state.
class TextFormatTest : public FioTest {
protected:
    void SetUp() override
    {
        FioTest::SetUp();
        fio_tevra_reset_for_tests();
        fio_morvane_reset_for_tests();
        fio_textin_reset_for_tests();
        fio_textout_reset_for_tests();
    }
};

} // namespace fiotest
