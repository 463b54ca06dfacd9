// Raw files of undeclared layout: the bytes per pixel, byte order, row
// length and header deduced from the file and the image read; a 4-byte
// image's byte statistics; unsupported and too small files; the
// autocorrelation left when the image is declined; the record-unit region
// readers.
#include "fio_fixture.hpp"

#include "fio/formats/fio_binary.hpp"
#include "fio/fio_unitregion.hpp"

#include <algorithm>
#include <vector>

namespace {

using fiotest::Bytes;

constexpr float SENTINEL = -99.0f;

struct UnknownTest : fiotest::FioTest {
    void SetUp() override
    {
        fiotest::FioTest::SetUp();
        fio_binary_reset_for_tests();
    }
};

struct Deduced {
    Deduced(int x, int y) : xm(x), ym(y), data(static_cast<std::size_t>(x) * static_cast<std::size_t>(y), SENTINEL) {}
    int xm, ym;
    int xnum = -7, ynum = -7;
    std::vector<float> data;
    std::vector<std::string> lines;
    std::string title = "old", xlabel, ylabel, zlabel;
    float at(int x, int y) const { return data[static_cast<std::size_t>((x - 1) + (y - 1) * xm)]; }
    bool untouched() const
    {
        return xnum == -7 && std::all_of(data.begin(), data.end(), [](float v) { return v == SENTINEL; });
    }
};

// Answers from a script, or as TYPED at the keyboard.
void run_unknown(Deduced& r, const std::string& answers, std::int32_t& status, bool typed = false)
{
    std::vector<float> xa(static_cast<std::size_t>(r.xm)), ya(static_cast<std::size_t>(r.ym));
    bool variances = false;
    qtest::Answers input(answers, typed);
    qtest::TerminalCapture capture;
    fio_in_unknown(r.xm, r.ym, variances, r.xnum, r.ynum, xa.data(), ya.data(), r.data.data(), nullptr, r.title,
                   r.xlabel, r.ylabel, r.zlabel, status);
    r.lines = capture.lines();
}

// A row pattern of smooth noise (neighbouring values close) and, with
// SPOT, three narrow bright spots across the row.
std::vector<int> row_pattern(int width, int base, int step, int spot = 0)
{
    std::uint32_t seed = 12345;
    std::vector<int> noise(static_cast<std::size_t>(width + 8));
    for (int& v : noise) {
        seed = seed * 1103515245u + 12345u;
        v = static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(2 * step + 1)) - step;
    }
    std::vector<int> row(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        int sum = base;
        for (int k = 0; k < 8; ++k) sum += noise[static_cast<std::size_t>(x + k)];
        for (const int at : {width * 134 / 1000, width * 586 / 1000, width * 879 / 1000})
            if (x >= at && x < at + 5) sum += spot;
        row[static_cast<std::size_t>(x)] = sum;
    }
    return row;
}

template <class T>
void put(Bytes& b, T v, bool big)
{
    unsigned char c[sizeof(T)];
    std::memcpy(c, &v, sizeof(T));
    if (big != io_big_endian()) std::reverse(c, c + sizeof(T));
    b.insert(b.end(), c, c + sizeof(T));
}

// A 512-byte header and a 1024 x 512 image of 2-byte values: 1,049,088
// bytes. The header is found, the image read into arrays narrower and
// lower than it, in either byte order.
TEST_F(UnknownTest, TwoByteImageBehindAHeader)
{
    // Values 384 +- 100 (the low byte varies smoothly) and spots of 20000.
    const std::vector<int> row = row_pattern(1024, 384, 20, 20000);
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big);
        Bytes b(512, 0x11);
        for (int y = 1; y <= 512; ++y)
            for (int x = 1; x <= 1024; ++x) put<std::uint16_t>(b, static_cast<std::uint16_t>(row[x - 1] + y % 4), big);
        ASSERT_EQ(b.size(), 1049088u);
        const std::string file = dir.file("frame.raw");
        fiotest::write_bytes(file, b);
        Deduced r(512, 300);
        run_unknown(r, file + "\n\nYES\n", status);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_TRUE(qtest::has_line(r.lines, "INFO: The file contains      1049088 bytes"));
        EXPECT_TRUE(qtest::has_line(r.lines, "INFO: There appears to be 2 bytes per pixel"));
        EXPECT_TRUE(qtest::has_line(r.lines, big ? "INFO: The data appears to be big endian (this assumes that any"
                                                 : "INFO: The data appears to be little endian (this assumes that any"));
        EXPECT_TRUE(qtest::has_line(r.lines, "INFO: There appears to be   1024 pixels per row"));
        EXPECT_TRUE(qtest::has_line(r.lines, "INFO: The file is a maximum of    512 rows, with at least       512"));
        EXPECT_TRUE(qtest::has_line(r.lines, "      header bytes"));
        ASSERT_EQ(r.xnum, 512);
        ASSERT_EQ(r.ynum, 300);
        EXPECT_EQ(r.at(1, 1), static_cast<float>(row[0] + 1));
        EXPECT_EQ(r.at(512, 300), static_cast<float>(row[511] + 300 % 4));
        EXPECT_EQ(r.title, file);
        EXPECT_EQ(r.xlabel, "X-axis");
    }
    // Declining the image leaves the autocorrelation, N values in rows of
    // the array's width.
    Deduced r(512, 300);
    run_unknown(r, "\n\nNO\n", status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(r.xnum, 512);
    EXPECT_EQ(r.ynum, 256); // N = 131072
    EXPECT_GT(r.at(1, 1), 0.0f); // lag 0: the power left after the slow variations were removed
    EXPECT_NE(r.at(1, 3), SENTINEL);
    EXPECT_EQ(r.at(1, 257), SENTINEL);
}

// A 4-byte image: the byte statistics come before the byte order; an 8-bit
// image is not supported and a file of 400 bytes too small: nothing is
// read.
TEST_F(UnknownTest, FourByteStatisticsAndRefusedFiles)
{
    // Values 384 +- 100 and spots of 20000: the two high bytes zero.
    const std::vector<int> row = row_pattern(256, 384, 20, 20000);
    Bytes b;
    for (int y = 1; y <= 256; ++y)
        for (int x = 1; x <= 256; ++x) put<std::int32_t>(b, row[static_cast<std::size_t>(x - 1)] + y % 4, false);
    const std::string file = dir.file("four.raw");
    fiotest::write_bytes(file, b);
    Deduced r(512, 512);
    run_unknown(r, file + "\n\nYES\n", status);
    ASSERT_EQ(status, STATUS_GOOD);
    const auto find = [&](const std::string& prefix) {
        for (std::size_t i = 0; i < r.lines.size(); ++i)
            if (r.lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
        return -1;
    };
    const int statistics = find("INFO: The standard deviation of the \"3\" sequence bytes =");
    const int order = find("INFO: The data appears to be little endian");
    EXPECT_TRUE(qtest::has_line(r.lines, "      Integer values will be ASSUMED (?)"));
    EXPECT_GE(find("INFO: The mean value of the \"0\" sequence bytes ="), 0);
    ASSERT_GE(statistics, 0);
    EXPECT_GT(order, statistics);
    EXPECT_TRUE(qtest::has_line(r.lines, "INFO: There appears to be    256 pixels per row"));
    EXPECT_TRUE(qtest::has_line(r.lines, "INFO: The file size corresponds exactly to a    256 x    256 pixel image"));
    EXPECT_EQ(r.xnum, 256);
    EXPECT_EQ(r.at(3, 2), static_cast<float>(row[2] + 2));
    EXPECT_EQ(r.ynum, 256);

    struct Case {
        const char* what;
        Bytes file;
        std::string message;
    };
    Bytes bytes;
    for (int y = 0; y < 64; ++y)
        for (int v : row_pattern(256, 128, 15)) bytes.push_back(static_cast<unsigned char>(v));
    const std::vector<Case> cases = {
        {"8-bit image", bytes, "      (This data type is not supported)"},
        {"400 bytes", Bytes(400, 3), "WARNING: The specified file is too small to deduce its type"},
        {"empty", Bytes(), "WARNING: The specified file exists, but is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fiotest::write_bytes(file, c.file);
        Deduced refused(512, 512);
        run_unknown(refused, file + "\n\nYES\n", status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_TRUE(qtest::has_line(refused.lines, c.message));
        EXPECT_TRUE(refused.untouched());
    }
    // A missing file is asked again at the keyboard (typed answers are not
    // echoed: the message follows the prompt), not while a script answers.
    Deduced again(512, 512);
    run_unknown(again, dir.file("none.raw") + "\n" + file + "\n", status, true);
    std::string text;
    for (const std::string& line : again.lines) text += line + "\n";
    EXPECT_NE(text.find("WARNING: The specified file doesn't exist\n"), std::string::npos);
    Deduced scripted(512, 512);
    run_unknown(scripted, dir.file("none.raw") + "\n" + file + "\n", status);
    EXPECT_TRUE(qtest::has_line(scripted.lines, "WARNING: Error in opening file: " + dir.file("none.raw")));
    EXPECT_TRUE(scripted.untouched());
}

// Counts beyond the signed ranges, in the first row (before the sample the
// layout is deduced from): 2-byte counts of 32768, 40000 and 65535, 4-byte
// counts of 2^31, 3e9 and 2^32 - 1, each read as the unsigned value it is.
TEST_F(UnknownTest, CountsBeyondTheSignedRangesReadUnsigned)
{
    struct Case {
        const char* what;
        int bytes;
        std::uint32_t high[3];
    };
    const std::vector<int> row = row_pattern(256, 384, 20, 20000);
    for (const Case& c : {Case{"2-byte", 2, {32768u, 40000u, 65535u}},
                          Case{"4-byte", 4, {2147483648u, 3000000000u, 4294967295u}}}) {
        SCOPED_TRACE(c.what);
        auto value = [&](int x, int y) {
            if (y == 1 && x <= 3) return c.high[x - 1];
            return static_cast<std::uint32_t>(row[static_cast<std::size_t>(x - 1)] + y % 4);
        };
        Bytes b;
        for (int y = 1; y <= 256; ++y)
            for (int x = 1; x <= 256; ++x) {
                if (c.bytes == 2) put<std::uint16_t>(b, static_cast<std::uint16_t>(value(x, y)), false);
                else put<std::uint32_t>(b, value(x, y), false);
            }
        const std::string file = dir.file("high.raw");
        fiotest::write_bytes(file, b);
        Deduced r(512, 512);
        run_unknown(r, file + "\n\nYES\n", status);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_TRUE(qtest::has_line(r.lines, "INFO: There appears to be    256 pixels per row"));
        ASSERT_EQ(r.xnum, 256);
        ASSERT_EQ(r.ynum, 256);
        for (int x = 1; x <= 3; ++x) EXPECT_EQ(r.at(x, 1), static_cast<float>(c.high[x - 1])) << x;
        EXPECT_EQ(r.at(256, 256), static_cast<float>(value(256, 256)));
    }
}

// The record-unit readers: a region from a starting byte across records,
// mirrored, swapped, unsigned; a short last record; refused arguments.
TEST_F(UnknownTest, RecordUnitRegionReaders)
{
    // A 5 x 3 image of 2-byte values v = 10 r + c behind 3 header bytes,
    // read through records of 4 bytes (values straddle them).
    Bytes b(3, 0);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 5; ++c) put<std::int16_t>(b, static_cast<std::int16_t>(r == 3 && c == 5 ? -2 : 10 * r + c), true);
    const std::string file = dir.file("units.dat");
    fiotest::write_bytes(file, b);
    int retstat = 1;
    fio_record_open(8, file, "READ", 4, retstat, status);
    ASSERT_EQ(retstat, 0);
    std::vector<float> data(4 * 4, SENTINEL);
    std::vector<std::int16_t> buffer(2);
    int nx = 0, ny = 0;
    const bool swap = !io_big_endian();
    io_inp_2di2(8, swap, false, true, true, 5, 3, 2, 2, 5, 3, 1, 1, 4, 4, 2, buffer.data(), 4, 4, nx, ny, data.data(),
                status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(nx, 4);
    EXPECT_EQ(ny, 2);
    // Mirrored: array column 1 is file column 4, row 1 file row 2.
    EXPECT_EQ(data[0], 24.0f);
    EXPECT_EQ(data[3], 21.0f);
    EXPECT_EQ(data[4], 14.0f);
    // The last value, in the short last record, read unsigned.
    io_inp_2di2(8, swap, false, false, false, 5, 3, 5, 3, 5, 3, 1, 1, 4, 4, 2, buffer.data(), 4, 4, nx, ny,
                data.data(), status);
    EXPECT_EQ(data[0], 65534.0f);
    // A region beyond the file ends with the file layer's code.
    io_inp_2di2(8, swap, false, false, false, 5, 4, 1, 4, 5, 4, 1, 1, 4, 4, 2, buffer.data(), 4, 4, nx, ny,
                data.data(), status);
    EXPECT_EQ(status, ST_IO + 1005);
    struct Refusal {
        int nx_file, xstart, xend, xbin, record, buffer_values;
        std::int32_t code;
    };
    for (const Refusal& c : {Refusal{0, 1, 1, 1, 4, 2, ST_QTO + 17}, Refusal{5, 1, 6, 1, 4, 2, ST_QTO + 5},
                             Refusal{5, 3, 2, 1, 4, 2, ST_QTO + 5}, Refusal{5, 1, 5, 1, 0, 2, ST_QTO + 17},
                             Refusal{5, 1, 5, 1, 8, 2, ST_QTO + 13}, Refusal{5, 1, 5, 2, 4, 2, 9999}}) {
        status = STATUS_GOOD;
        qtest::TerminalCapture capture;
        io_inp_2di2(8, swap, false, false, false, c.nx_file, 3, c.xstart, 1, c.xend, 1, c.xbin, 1, c.record, 1,
                    c.buffer_values, buffer.data(), 4, 4, nx, ny, data.data(), status);
        EXPECT_EQ(status, c.code);
    }
    int closed = 0;
    fio_record_close(8, closed);
    status = STATUS_GOOD;
}

} // namespace
