// The Huffman-coded test format: the code builder's pairing and ties, the
// four predictors, the exact stream of escapes, round trips of every
// predictor over small and large values, reuse of a code, damaged files and
// a failed write.
#include "fio_fixture.hpp"

#include "fio/formats/fio_huffman.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using fiotest::Bytes;

constexpr float SENTINEL = -99.0f;
constexpr int N = FIO_HUFFMAN_MAX - FIO_HUFFMAN_MIN + 2; // 256 symbols

class Huffman : public fiotest::FioTest {
protected:
    void SetUp() override
    {
        FioTest::SetUp();
        fio_huffman_reset_for_tests();
    }
};

struct Arrays {
    Arrays(int xm, int ym) : xm(xm), ym(ym) {}
    int xm, ym;
    int xnum = -7, ynum = -7;
    bool variances_exist = true;
    std::vector<float> data = std::vector<float>(static_cast<std::size_t>(xm * ym), SENTINEL);
    std::vector<float> variances = std::vector<float>(static_cast<std::size_t>(xm * ym), SENTINEL);
    std::vector<float> x_axis = std::vector<float>(static_cast<std::size_t>(xm), SENTINEL);
    std::vector<float> y_axis = std::vector<float>(static_cast<std::size_t>(ym), SENTINEL);
    std::string title = "old", xlabel = "old", ylabel = "old", zlabel = "old";
    std::vector<std::string> lines;
    float& at(int x, int y) { return data[static_cast<std::size_t>((x - 1) + (y - 1) * xm)]; }
    bool untouched() const
    {
        for (float v : data)
            if (v != SENTINEL) return false;
        return xnum == -7 && ynum == -7 && title == "old" && variances[0] == SENTINEL;
    }
};

Arrays image(int nx, int ny, const std::vector<float>& v)
{
    Arrays a(nx, ny);
    a.data = v;
    return a;
}

// Writes the region of A with the predictor and mode given; RETSTAT and
// the terminal's lines.
std::vector<std::string> write_huffman(const std::string& file, const Arrays& a, int predictor, int mode, int& retstat,
                                       std::int32_t& status, int xs = 1, int ys = 1, int xe = 0, int ye = 0)
{
    qtest::Answers input(file + "\n" + std::to_string(predictor) + "\n" + std::to_string(mode) + "\n");
    qtest::TerminalCapture capture;
    fio_out_huffman(false, "", a.xm, a.ym, xs, ys, xe > 0 ? xe : a.xm, ye > 0 ? ye : a.ym, a.x_axis.data(),
                    a.y_axis.data(), a.data.data(), "t", "x", "y", "z", retstat, status);
    return capture.lines();
}

void read_huffman(const std::string& file, Arrays& a, std::int32_t& status)
{
    qtest::Answers input(file + "\n");
    qtest::TerminalCapture capture;
    fio_in_huffman(a.xm, a.ym, a.variances_exist, a.xnum, a.ynum, a.x_axis.data(), a.y_axis.data(), a.data.data(),
                   a.variances.data(), a.title, a.xlabel, a.ylabel, a.zlabel, status);
    a.lines = capture.lines();
}

void put_host32(Bytes& b, std::int32_t v)
{
    unsigned char bytes[4];
    std::memcpy(bytes, &v, 4);
    b.insert(b.end(), bytes, bytes + 4);
}

// A file of the fields given: header, NUM length bytes, NUM codes, stream.
Bytes huffman_file(std::vector<std::int32_t> head, const std::vector<int>& lengths,
                   const std::vector<std::uint32_t>& codes, const Bytes& stream)
{
    Bytes b;
    for (std::int32_t v : head) put_host32(b, v);
    for (int l : lengths) b.push_back(static_cast<unsigned char>(l));
    for (std::uint32_t c : codes) put_host32(b, static_cast<std::int32_t>(c));
    b.insert(b.end(), stream.begin(), stream.end());
    return b;
}

TEST_F(Huffman, CodeBuilderPairsTheSmallestCountsFirst)
{
    struct Case {
        const char* what;
        std::vector<std::int64_t> counts;
        std::vector<int> lengths;
        std::vector<std::uint32_t> codes;
    };
    const Case cases[] = {
        // (1 + 2) -> 2, (2 + 3) -> 4 (the first of equals is FIRST), (3 + 0).
        {"four symbols", {5, 1, 1, 2, 0}, {1, 3, 3, 2, 0}, {0, 7, 6, 2, 0}},
        {"equal counts: the first scanned takes bit 1", {4, 4}, {1, 1}, {1, 0}},
        {"one symbol", {0, 0, 7}, {0, 0, 1}, {0, 0, 0}},
        {"none", {0, 0}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int n = static_cast<int>(c.counts.size());
        std::vector<int> lengths(c.counts.size(), -1);
        std::vector<std::uint32_t> codes(c.counts.size(), 99);
        fio_huffman_code(n, c.counts.data(), lengths.data(), codes.data());
        EXPECT_EQ(lengths, c.lengths);
        EXPECT_EQ(codes, c.codes);
    }
}

// A constant image: the escape (the first pixel) and the residual 0, the
// escape less frequent, so it takes bit 1.
TEST_F(Huffman, ConstantImageCodesTheEscapeAndZero)
{
    const std::vector<std::uint16_t> work(6, 500);
    std::vector<int> lengths(FIO_HUFFMAN_TABLE, 0);
    std::vector<std::uint32_t> codes(FIO_HUFFMAN_TABLE, 0);
    int retstat = -1;
    fio_huffman_check(0, 1, FIO_HUFFMAN_MIN, FIO_HUFFMAN_MAX, 3, 2, 1, 1, 3, 2, work.data(), lengths.data(),
                      codes.data(), retstat);
    ASSERT_EQ(retstat, 0);
    const int zero = -FIO_HUFFMAN_MIN + 1;
    EXPECT_EQ(lengths[0], 1);
    EXPECT_EQ(codes[0], 1u);
    EXPECT_EQ(lengths[zero], 1);
    EXPECT_EQ(codes[zero], 0u);
    EXPECT_EQ(std::count(lengths.begin(), lengths.end(), 0), FIO_HUFFMAN_TABLE - 2);
}

TEST_F(Huffman, PredictorsByPosition)
{
    // Row 1: 10 20 30; row 2: 40 50 60.
    const std::uint16_t row1[] = {10, 20, 30};
    const std::uint16_t row2[] = {40, 50, 60};
    struct Case {
        const char* where;
        int x, y;
        int want[4]; // predictors 1-4
    };
    const Case cases[] = {
        {"first pixel", 1, 1, {0, 0, 0, 0}},
        {"first row", 3, 1, {20, 20, 20, 20}},
        {"first column", 1, 2, {10, 10, 10, 15}},
        {"last column", 3, 2, {50, 40, 33, 33}},
        {"inside", 2, 2, {40, 30, 23, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const std::uint16_t* row = c.y == 1 ? row1 : row2;
        for (int p = 1; p <= 4; ++p)
            EXPECT_EQ(fio_huffman_predict(p, c.x, c.y, 3, row, c.y == 1 ? nullptr : row1), c.want[p - 1]) << p;
    }
    // One pixel wide: no right neighbour above.
    EXPECT_EQ(fio_huffman_predict(4, 1, 2, 1, row2, row1), 10);
}

// The first pixel is sent after the escape: in 16 bits, or for 40000 as
// 0x8000 and 32 bits. The file's fields are in the machine's order.
TEST_F(Huffman, EscapesAreWrittenInSixteenOrThirtyTwoBits)
{
    struct Case {
        float first;
        Bytes stream;
    };
    const Case cases[] = {{1000.0f, {0x81, 0xF4, 0x00}}, {40000.0f, {0xC0, 0x00, 0x00, 0x00, 0x4E, 0x20, 0x00}}};
    const std::string file = dir.file("esc.huf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        int retstat = -1;
        write_huffman(file, image(2, 1, {c.first, c.first}), 1, 0, retstat, status);
        ASSERT_EQ(status, STATUS_GOOD);
        ASSERT_EQ(retstat, 0);
        std::vector<int> lengths(N, 0);
        std::vector<std::uint32_t> codes(N, 0);
        lengths[0] = lengths[128] = 1;
        codes[0] = 1;
        EXPECT_EQ(fiotest::read_bytes(file), huffman_file({2, 1, 16, 1, -127, 127}, lengths, codes, c.stream));
    }
}

// Small and large values, steps inside and outside the symbols, both
// escape widths, values rounded and held to 16 bits; every predictor.
TEST_F(Huffman, EveryPredictorReadsBackExactly)
{
    constexpr int NX = 23, NY = 17;
    Arrays a(NX + 2, NY + 1);
    std::vector<float> want;
    for (int y = 1; y <= NY; ++y)
        for (int x = 1; x <= NX; ++x) {
            const int k = x * 31 + y * 17;
            float v = static_cast<float>(1000 + x * 3 - y * 2 + k % 7); // smooth
            if (k % 11 == 0) v = 65535.0f;                           // jumps beyond 32767
            if (k % 13 == 0) v = 0.0f;
            if (k % 17 == 0) v = static_cast<float>(20000 + (k % 500));
            a.at(x + 1, y + 1) = v;
        }
    a.at(2, 2) = -5.0f;  // held to 0
    a.at(3, 2) = 70000;  // held to 65535
    a.at(4, 2) = 2.5f;   // rounded away from zero
    for (int y = 1; y <= NY; ++y)
        for (int x = 1; x <= NX; ++x) {
            const float v = a.at(x + 1, y + 1);
            want.push_back(v < 0 ? 0.0f : v > 65535 ? 65535.0f : std::round(v));
        }
    const std::string file = dir.file("round.huf");
    for (int predictor = 1; predictor <= 4; ++predictor) {
        SCOPED_TRACE(predictor);
        int retstat = -1;
        const auto lines = write_huffman(file, a, predictor, 0, retstat, status, 2, 2, NX + 1, NY + 1);
        ASSERT_EQ(status, STATUS_GOOD);
        ASSERT_EQ(retstat, 0);
        EXPECT_TRUE(qtest::has_line(lines, "WARNING: THIS IS ONLY FOR TEST PURPOSES"));
        EXPECT_NE(lines.back().find("INFO: Compression ratio = "), std::string::npos);

        Arrays r(NX, NY);
        read_huffman(file, r, status);
        ASSERT_EQ(status, STATUS_GOOD);
        ASSERT_EQ(r.xnum, NX);
        ASSERT_EQ(r.ynum, NY);
        EXPECT_EQ(r.data, want);
        EXPECT_EQ(r.variances, want);
        EXPECT_EQ(r.title, file);
        EXPECT_EQ(r.zlabel, "Intensity");
        EXPECT_EQ(r.x_axis[NX - 1], NX - 0.5f);
    }
}

// A file larger than the arrays is cut; the rows kept are decoded with
// their whole width.
TEST_F(Huffman, ImageLargerThanTheArraysIsCut)
{
    const Arrays a = image(3, 3, {1, 2000, 3, 40000, 5, 60000, 7, 8, 9});
    const std::string file = dir.file("cut.huf");
    int retstat = -1;
    write_huffman(file, a, 4, 0, retstat, status);
    ASSERT_EQ(retstat, 0);
    Arrays r(2, 2);
    read_huffman(file, r, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(r.xnum, 2);
    EXPECT_EQ(r.ynum, 2);
    EXPECT_EQ(r.data, (std::vector<float>{1, 2000, 40000, 5}));
}

// Mode 1 takes the code of the last good output; a residual it has no
// code for, or no code at all, refuses the output and keeps the old file.
TEST_F(Huffman, ExistingCodeIsReusedOrRefused)
{
    const std::string file = dir.file("mode.huf");
    fiotest::write_bytes(file, {'o', 'l', 'd'});
    int retstat = -1;
    auto lines = write_huffman(file, image(3, 1, {5, 6, 7}), 1, 1, retstat, status);
    EXPECT_EQ(retstat, 2);
    EXPECT_TRUE(qtest::has_line(lines, "WARNING: No Huffman code exists yet: output with mode 0 first"));
    EXPECT_EQ(qtest::read_file(file), "old");

    write_huffman(file, image(3, 1, {500, 501, 502}), 1, 0, retstat, status); // escape, +1
    ASSERT_EQ(retstat, 0);
    write_huffman(file, image(3, 1, {9000, 9001, 9002}), 1, 1, retstat, status);
    ASSERT_EQ(retstat, 0);
    Arrays r(3, 1);
    read_huffman(file, r, status);
    EXPECT_EQ(r.data, (std::vector<float>{9000, 9001, 9002}));

    const Bytes before = fiotest::read_bytes(file);
    lines = write_huffman(file, image(3, 1, {5, 7, 9}), 1, 1, retstat, status); // +5, +2 have no code
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(retstat, 2);
    EXPECT_TRUE(qtest::has_line(lines, "ERROR: Bad output of Huffman coded data"));
    EXPECT_TRUE(qtest::has_line(lines, "       Return status =      8"));
    EXPECT_EQ(fiotest::read_bytes(file), before);
}

TEST_F(Huffman, FailedWriteKeepsTheOldFile)
{
    const std::string file = dir.file("old.huf");
    fiotest::write_bytes(file, {'o', 'l', 'd'});
    io_save_fail_at(2); // the first block of the bit stream
    int retstat = -1;
    const auto lines = write_huffman(file, image(2, 1, {1, 2}), 1, 0, retstat, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(retstat, 2);
    EXPECT_TRUE(qtest::has_line(lines, "       Return status =      9"));
    EXPECT_EQ(qtest::read_file(file), "old");
}

TEST_F(Huffman, DamagedFilesAreRefusedAndChangeNothing)
{
    // A valid file of a 2 x 2 image: symbols 0 ("0") and +1 ("1") only.
    std::vector<int> lengths(N, 0);
    std::vector<std::uint32_t> codes(N, 0);
    lengths[128] = lengths[129] = 1;
    codes[129] = 1;
    const std::vector<std::int32_t> head = {2, 2, 16, 1, -127, 127};
    const Bytes stream = {0x50}; // 0 1 0 1
    auto with_code = [&](int k, int length, std::uint32_t code) {
        std::vector<int> l = lengths;
        std::vector<std::uint32_t> c = codes;
        l[static_cast<std::size_t>(k)] = length;
        c[static_cast<std::size_t>(k)] = code;
        return huffman_file(head, l, c, stream);
    };
    auto with_head = [&](std::vector<std::int32_t> h) { return huffman_file(h, lengths, codes, stream); };
    const Bytes good = huffman_file(head, lengths, codes, stream);
    {
        fiotest::write_bytes(dir.file("good.huf"), good);
        Arrays r(2, 2);
        read_huffman(dir.file("good.huf"), r, status);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(r.data, (std::vector<float>{0, 1, 0, 1})) << "the fixture itself reads";
    }
    // Only "00" and "01" of length 2: the bits "11" begin no code.
    std::vector<int> two(N, 0);
    two[128] = two[129] = 2;
    std::vector<std::uint32_t> two_codes(N, 0);
    two_codes[129] = 1;
    // "0" for 0, "10" for +1, "11" for the escape, whose 16 bits are cut.
    std::vector<int> escape_lengths = lengths;
    std::vector<std::uint32_t> escape_codes = codes;
    escape_lengths[0] = escape_lengths[129] = 2;
    escape_codes[0] = 3;
    escape_codes[129] = 2;
    struct Case {
        const char* what;
        Bytes file;
        int retstat;
    };
    const Case cases[] = {
        {"header cut", Bytes(good.begin(), good.begin() + 20), 5},
        {"code table cut", Bytes(good.begin(), good.begin() + 300), 5},
        {"no width", with_head({0, 2, 16, 1, -127, 127}), 5},
        {"negative height", with_head({2, -1, 16, 1, -127, 127}), 5},
        {"predictor 5", with_head({2, 2, 16, 5, -127, 127}), 5},
        {"MAX below MIN", with_head({2, 2, 16, 1, 5, 4}), 5},
        {"too many symbols", with_head({2, 2, 16, 1, -1024, 1023}), 3},
        {"extreme symbol range", with_head({2, 2, 16, 1, INT32_MIN, INT32_MAX}), 3},
        {"two equal codes", with_code(130, 1, 1), 6},
        {"a code that begins another", with_code(130, 2, 2), 6},
        {"a code wider than its length", with_code(130, 2, 7), 6},
        {"a length above 32", with_code(130, 40, 3), 6},
        {"no code at all", huffman_file(head, std::vector<int>(N, 0), codes, stream), 6},
        {"stream ends early", huffman_file({2, 3, 16, 1, -127, 127}, two, two_codes, {0x00}), 7},
        {"wide image, short stream", huffman_file({100000, 1, 16, 1, -127, 127}, lengths, codes, stream), 7},
        {"bits that begin no code", huffman_file(head, two, two_codes, {0xF0}), 7},
        {"escape value cut", huffman_file(head, escape_lengths, escape_codes, {0xC0}), 7},
        // Only the rows the arrays held were decoded: a stream cut short was
        // read without a word.
        {"rows beyond the stream and the arrays", huffman_file({2, 8, 16, 1, -127, 127}, lengths, codes, stream), 7},
        // A header width unlike the coded one decoded as garbage.
        {"coded data after the image", huffman_file(head, lengths, codes, {0x50, 0x50}), 8},
    };
    const std::string file = dir.file("bad.huf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fiotest::write_bytes(file, c.file);
        Arrays r(4, 4);
        read_huffman(file, r, status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_TRUE(qtest::has_line(r.lines, "ERROR: Bad input of Huffman coded data"));
        EXPECT_TRUE(qtest::has_line(r.lines, "       Return status = " + io_fmt_i(c.retstat, 6)));
        EXPECT_TRUE(r.untouched());
        // The input stream is closed again.
        int retstat = -1, id = 0;
        fio_fileopenc(file.c_str(), 1, retstat, id);
        EXPECT_EQ(retstat, 0);
        fio_fileclosec(id, retstat);
    }
}

} // namespace

namespace {

// Symbol values far from zero are taken modulo 65536, with no overflow on
// the way (the symbols -2^31 + 1 and -2^31 + 2, coded "1" and "0").
TEST_F(Huffman, FarSymbolRangeWrapsToSixteenBits)
{
    std::vector<int> lengths(N, 0);
    std::vector<std::uint32_t> codes(N, 0);
    lengths[2] = lengths[3] = 1;
    codes[2] = 1;
    const std::string file = dir.file("far.huf");
    fiotest::write_bytes(file, huffman_file({2, 1, 16, 1, INT32_MIN, INT32_MIN + 254}, lengths, codes, {0x80}));
    Arrays r(2, 1);
    read_huffman(file, r, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(r.data, (std::vector<float>{1, 3}));
}

} // namespace
