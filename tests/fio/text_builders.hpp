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

// The same header padded with blanks to 1,024 bytes, as the writer makes it.
inline Bytes tevra_header_1024(const Entries& entries)
{
    std::string text = "{\n";
    for (const auto& [key, value] : entries) text += key + " = " + value + ";\n";
    text.resize(1022, ' ');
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

// The committed fixtures (also the seeds of the fuzz entries): each name
// with the bytes its builder makes.
inline std::vector<std::pair<std::string, Bytes>> committed_fixtures()
{
    auto text = [](std::string_view t) { return Bytes(t.begin(), t.end()); };
    Bytes tevra = tevra_header_1024({{"HeaderID", "EH:000001:000000:000000"},
                                     {"Image", "1"},
                                     {"ByteOrder", "HighByteFirst"},
                                     {"DataType", "UnsignedShort"},
                                     {"Dim_1", "3"},
                                     {"Dim_2", "2"}});
    append(tevra, pixels<std::uint16_t>(6, true, [](int i) { return 1000 * i + 7; }));
    Bytes two = tevra_header({{"Image", "1"}, {"Size", "4096"}, {"DataType", "UnsignedByte"}, {"Dim_1", "3"},
                              {"Dim_2", "1"}});
    append(two, "{!}");
    append(two, tevra_header({{"Image", "2"}, {"DataType", "SignedShort"}, {"ByteOrder", "LowByteFirst"},
                              {"Dim_1", "2"}, {"Dim_2", "1"}}));
    append(two, pixels<std::int16_t>(2, false, [](int i) { return -5 * i; }));
    std::string pds = "PDS fixture\n   Start     Step      End     Monitor\n"
                      "    5.000    0.500   17.000        1.0\n";
    for (int group = 0; group < 3; ++group) {
        std::string values, counts;
        for (int k = 0; k < 10; ++k) {
            const int i = 10 * group + k;
            values += i < 25 ? "  1.0000" : "  0.0000";
            counts += io_fmt_i(i < 25 ? 100 * i : 0, 8);
        }
        pds += values + "\n" + counts + "\n";
    }
    pds += "   -1000\n  -10000\n";
    return {{"tevra_3x2.kvz", tevra},
            {"tevra_two_images.kvz", two},
            {"morvane_errors.mrv", text("Title\nX\nIntensity\n          2 Errors\n"
                                        " 1.0000000E+00  5.0000000E+00  0.0000000E+00  2.0000000E+00 \n"
                                        " 2.0000000E+00  6.0000000E+00  0.0000000E+00  3.0000000E+00 \n")},
            {"pds_25.pds", text(pds)},
            {"ascii_3x2.txt", text("heading line\n1 2 3\n4, 5, 6\n")}};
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
