// The raw region readers: every pixel type, mirrored and not, through a
// small buffer, checked against the pixel each output element must come
// from; conversions of signedness; refusals and truncated files.
#include "fio_fixture.hpp"

#include <bit>
#include <cmath>
#include <functional>

namespace {

using fiotest::Bytes;
using RawRegion = fiotest::FioTest;

constexpr int XRAW = 9, YRAW = 7, HEADER = 13;

// The value stored for raw pixel (c, r): distinct in every type.
double pixel(int c, int r)
{
    return c + 10 * r;
}

// A raw file: HEADER bytes, then XRAW by YRAW values of BYTES bytes each,
// row after row, big-endian when BIG.
Bytes raw_file(int bytes, bool is_float, bool big)
{
    Bytes file(HEADER, 0xAB);
    for (int r = 1; r <= YRAW; ++r)
        for (int c = 1; c <= XRAW; ++c) {
            std::uint32_t v = is_float ? std::bit_cast<std::uint32_t>(static_cast<float>(pixel(c, r)))
                                       : static_cast<std::uint32_t>(pixel(c, r));
            for (int i = 0; i < bytes; ++i) {
                const int shift = big ? 8 * (bytes - 1 - i) : 8 * i;
                file.push_back(static_cast<unsigned char>(v >> shift));
            }
        }
    return file;
}

struct Reader {
    const char* name;
    int bytes;
    bool is_float;
    // Reads the region with the given flags; a buffer of 5 values.
    std::function<void(int, bool, bool, bool, int, int, int, int, int, int, float*, int&, int&, std::int32_t&)>
        read;
};

std::vector<Reader> readers()
{
    return {
        {"byte", 1, false,
         [](int id, bool, bool xr, bool yr, int xs, int ys, int xe, int ye, int xm, int ym, float* d, int& xn,
            int& yn, std::int32_t& s) {
             std::int8_t b[5];
             fio_inp_2dbyte(id, false, xr, yr, false, XRAW, YRAW, xs, ys, xe, ye, 1, 1, HEADER + 1, 5, b, xm, ym,
                            xn, yn, d, s);
         }},
        {"i2", 2, false,
         [](int id, bool sw, bool xr, bool yr, int xs, int ys, int xe, int ye, int xm, int ym, float* d, int& xn,
            int& yn, std::int32_t& s) {
             std::int16_t b[5];
             fio_inp_2di2(id, sw, true, xr, yr, false, XRAW, YRAW, xs, ys, xe, ye, 1, 1, HEADER + 1, 5, b, xm, ym,
                          xn, yn, d, s);
         }},
        {"i4", 4, false,
         [](int id, bool sw, bool xr, bool yr, int xs, int ys, int xe, int ye, int xm, int ym, float* d, int& xn,
            int& yn, std::int32_t& s) {
             std::int32_t b[5];
             fio_inp_2di4(id, sw, true, xr, yr, false, XRAW, YRAW, xs, ys, xe, ye, 1, 1, HEADER + 1, 5, b, xm, ym,
                          xn, yn, d, s);
         }},
        {"r4", 4, true,
         [](int id, bool sw, bool xr, bool yr, int xs, int ys, int xe, int ye, int xm, int ym, float* d, int& xn,
            int& yn, std::int32_t& s) {
             float b[5];
             fio_inp_2dr4(id, sw, xr, yr, false, XRAW, YRAW, xs, ys, xe, ye, 1, 1, HEADER + 1, 5, b, xm, ym, xn,
                          yn, d, s);
         }},
    };
}

TEST_F(RawRegion, EveryElementComesFromItsMirroredPixel)
{
    struct Region {
        int xs, ys, xe, ye;
    };
    const Region regions[] = {{1, 1, XRAW, YRAW}, {3, 2, 7, 5}, {9, 7, 9, 7}, {2, 4, 4, 4}};
    for (const Reader& reader : readers())
        for (const bool big : {false, true}) {
            if (reader.bytes == 1 && big) continue;
            const std::string file = dir.file(std::string(reader.name) + ".raw");
            fiotest::write_bytes(file, raw_file(reader.bytes, reader.is_float, big));
            const bool swap = big != io_big_endian();
            for (const Region& g : regions)
                for (const bool xr : {false, true})
                    for (const bool yr : {false, true}) {
                        SCOPED_TRACE(std::string(reader.name) + (big ? " big-endian" : "") + " region " +
                                     std::to_string(g.xs) + "," + std::to_string(g.ys) + " x_rev " +
                                     std::to_string(xr) + " y_rev " + std::to_string(yr));
                        int retstat = 0, id = 0;
                        fio_fileopenc(file.c_str(), 1, retstat, id);
                        const int xm = 10, ym = 8;
                        std::vector<float> data(xm * ym, -1.0f);
                        int xn = 0, yn = 0;
                        std::int32_t s = STATUS_GOOD;
                        reader.read(id, swap, xr, yr, g.xs, g.ys, g.xe, g.ye, xm, ym, data.data(), xn, yn, s);
                        fio_fileclosec(id, retstat);
                        ASSERT_EQ(s, STATUS_GOOD);
                        EXPECT_EQ(xn, g.xe - g.xs + 1);
                        EXPECT_EQ(yn, g.ye - g.ys + 1);
                        for (int y = 1; y <= ym; ++y)
                            for (int x = 1; x <= xm; ++x) {
                                const int X = g.xs + x - 1, Y = g.ys + y - 1;
                                const double expected =
                                    x <= xn && y <= yn ? pixel(xr ? XRAW - X + 1 : X, yr ? YRAW - Y + 1 : Y) : -1.0;
                                ASSERT_EQ(data[static_cast<std::size_t>((x - 1) + (y - 1) * xm)], expected)
                                    << "element " << x << "," << y;
                            }
                    }
        }
}

TEST_F(RawRegion, SignednessOfTheStoredValues)
{
    struct Case {
        Bytes bytes;
        int type; // 1, 2 or 4
        bool is_signed;
        float expected;
    };
    const Case cases[] = {
        {{0xFF}, 1, false, 255.0f},        {{0xFF}, 1, true, -1.0f},
        {{0x80}, 1, false, 128.0f},        {{0xFF, 0xFF}, 2, false, 65535.0f},
        {{0xFF, 0xFF}, 2, true, -1.0f},    {{0x00, 0x80}, 2, true, -32768.0f},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 4, false, 4294967295.0f},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 4, true, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.is_signed ? " signed" : " unsigned"));
        const std::string file = dir.file("one.raw");
        fiotest::write_bytes(file, c.bytes);
        int retstat = 0, id = 0, xn = 0, yn = 0;
        fio_fileopenc(file.c_str(), 1, retstat, id);
        float data = 0.0f;
        std::int32_t s = STATUS_GOOD;
        // Little-endian bytes: swapped on a big-endian host.
        const bool swap = io_big_endian();
        if (c.type == 1) {
            std::int8_t b[1];
            fio_inp_2dbyte(id, c.is_signed, false, false, false, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, b, 1, 1, xn, yn,
                           &data, s);
        } else if (c.type == 2) {
            std::int16_t b[1];
            fio_inp_2di2(id, swap, c.is_signed, false, false, false, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, b, 1, 1, xn, yn,
                         &data, s);
        } else {
            std::int32_t b[1];
            fio_inp_2di4(id, swap, c.is_signed, false, false, false, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, b, 1, 1, xn, yn,
                         &data, s);
        }
        fio_fileclosec(id, retstat);
        EXPECT_EQ(s, STATUS_GOOD);
        EXPECT_EQ(data, c.expected);
    }
}

// The example of a 100 by 50 image of 2-byte values behind a 512-byte
// header: rows 1-10 of the mirrored image are raw rows 50 down to 41.
TEST_F(RawRegion, MirroredRowsStartAtTheRightByte)
{
    Bytes file(512, 0);
    for (int r = 1; r <= 50; ++r)
        for (int c = 1; c <= 100; ++c) {
            const int v = r * 100 + c;
            file.push_back(static_cast<unsigned char>(v));
            file.push_back(static_cast<unsigned char>(v >> 8));
        }
    const std::string name = dir.file("big.raw");
    fiotest::write_bytes(name, file);
    int retstat = 0, id = 0, xn = 0, yn = 0;
    fio_fileopenc(name.c_str(), 1, retstat, id);
    std::vector<float> data(10 * 10, 0.0f);
    std::int16_t buffer[64];
    fio_inp_2di2(id, io_big_endian(), false, false, true, false, 100, 50, 11, 1, 20, 10, 1, 1, 513, 64, buffer, 10,
                 10, xn, yn, data.data(), status);
    fio_fileclosec(id, retstat);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(xn, 10);
    EXPECT_EQ(yn, 10);
    EXPECT_EQ(data[0 + 9 * 10], 41 * 100 + 11) << "raw row 41 lands in row 10";
    EXPECT_EQ(data[9 + 0 * 10], 50 * 100 + 20);
}

TEST_F(RawRegion, ArgumentsAreCheckedInOrder)
{
    struct Case {
        int xmax, ymax, xraw, yraw, xs, ys, xe, ye, xbin, ybin;
        std::int64_t start;
        std::int32_t expected;
    };
    const Case cases[] = {
        {0, 5, 5, 5, 1, 1, 5, 5, 1, 1, 1, ST_FIO + 1},  {5, 0, 5, 5, 1, 1, 5, 5, 1, 1, 1, ST_FIO + 2},
        {5, 5, 0, 5, 1, 1, 5, 5, 1, 1, 1, ST_FIO + 17}, {5, 5, 5, 0, 1, 1, 5, 5, 1, 1, 1, ST_FIO + 18},
        {5, 5, 5, 5, 0, 1, 5, 5, 1, 1, 1, ST_FIO + 17}, {5, 5, 5, 5, 1, 0, 5, 5, 1, 1, 1, ST_FIO + 18},
        {5, 5, 5, 5, 1, 1, 6, 5, 1, 1, 1, ST_FIO + 5},  {5, 5, 5, 5, 1, 1, 5, 6, 1, 1, 1, ST_FIO + 6},
        {5, 5, 5, 5, 3, 1, 2, 5, 1, 1, 1, ST_FIO + 5},  {5, 5, 5, 5, 1, 3, 5, 2, 1, 1, 1, ST_FIO + 6},
        {5, 5, 5, 5, 1, 1, 5, 5, 0, 1, 1, ST_FIO + 17}, {5, 5, 5, 5, 1, 1, 5, 5, 1, 0, 1, ST_FIO + 18},
        {5, 5, 5, 5, 1, 1, 5, 5, 1, 1, 0, ST_FIO + 17},
    };
    for (const Case& c : cases) {
        std::int32_t s = STATUS_GOOD;
        int xn = -7, yn = -7;
        float data[25] = {};
        float buffer[4];
        fio_inp_2dr4(1, false, false, false, false, c.xraw, c.yraw, c.xs, c.ys, c.xe, c.ye, c.xbin, c.ybin, c.start,
                     4, buffer, c.xmax, c.ymax, xn, yn, data, s);
        EXPECT_EQ(s, c.expected) << "case with expected " << c.expected;
        EXPECT_EQ(xn, -7);
    }
}

TEST_F(RawRegion, RebinningIsNotAvailable)
{
    const std::string file = dir.file("a.raw");
    fiotest::write_bytes(file, Bytes(100, 1));
    int retstat = 0, id = 0, xn = 0, yn = 0;
    fio_fileopenc(file.c_str(), 1, retstat, id);
    float data[25];
    std::int8_t buffer[8];
    qtest::TerminalCapture capture;
    fio_inp_2dbyte(id, false, false, false, false, 5, 5, 1, 1, 5, 5, 2, 1, 1, 8, buffer, 5, 5, xn, yn, data, status);
    EXPECT_EQ(status, 9999);
    EXPECT_EQ(capture.text(), "ERROR: Re-binning/transposing on input not yet implemented\n");
    fio_fileclosec(id, retstat);
}

// A file that ends inside the region is an error for every pixel type, and
// nothing outside the array is touched.
TEST_F(RawRegion, TruncatedFileIsAnError)
{
    const std::string file = dir.file("short.raw");
    for (const Reader& reader : readers()) {
        SCOPED_TRACE(reader.name);
        Bytes bytes = raw_file(reader.bytes, reader.is_float, io_big_endian());
        bytes.pop_back();
        fiotest::write_bytes(file, bytes);
        int retstat = 0, id = 0, xn = -7, yn = -7;
        fio_fileopenc(file.c_str(), 1, retstat, id);
        std::vector<float> data(XRAW * YRAW + 1, -1.0f);
        std::int32_t s = STATUS_GOOD;
        qtest::TerminalCapture capture;
        reader.read(id, false, false, false, 1, 1, XRAW, YRAW, XRAW, YRAW, data.data(), xn, yn, s);
        fio_fileclosec(id, retstat);
        EXPECT_EQ(s, ST_IO + 1005);
        EXPECT_EQ(xn, -7);
        EXPECT_EQ(data.back(), -1.0f);
    }
}

} // namespace
