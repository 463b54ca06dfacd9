// MarResearch files: the packed-block decoder against the tests' own packer,
// the old format in both byte orders (raw and packed, overflow pixels,
// arrays smaller than the image), the mar345 format, damaged files refused
// with the arrays unchanged, and the front ends' rows and recognition.
#include "fio/fio_fixture.hpp"
#include "fio/mar_fixture.hpp"

#include <cstdio>

namespace {

using marfix::Bytes;
using marfix::Mar345File;
using marfix::OldFile;
using marfix::Overflow;
using Mar = fiotest::FioTest;

// Every array is filled with this before a read, so any element still equal to it was never
// written. The test images hold only values from 0 up, so it cannot be mistaken for a pixel.
constexpr float SENTINEL = -99.0f;

// Ramps, flat runs (blocks without bits), values above 32767 and jumps
// across the whole 16-bit range.
std::vector<int> test_values(int x, int y)
{
    // The pattern changes every 5 pixels and repeats after 20. For example, with x = 7, pixel p =
    // 6 gives 6/5 = 1, so 40000 + 1000*6 = 46000. p = 12 gives 2, the flat 77. p = 17 gives 3, and
    // 17 is odd, so 65535. Case 1 peaks at 59000 and case 3 at 65535, so every value fits in 16
    // unsigned bits.
    std::vector<int> v(static_cast<std::size_t>(x * y));
    for (int j = 0; j < y; ++j) {
        for (int i = 0; i < x; ++i) {
            const int p = i + j * x;
            int value = 0;
            switch ((p / 5) % 4) {
            case 0: value = 1000 + 3 * i + 7 * j; break;
            case 1: value = 40000 + 1000 * (i % 20); break;
            case 2: value = 77; break;
            default: value = p % 2 != 0 ? 65535 : 0; break;
            }
            v[static_cast<std::size_t>(p)] = value;
        }
    }
    return v;
}

// Builds a fiotest::Bytes from the marfix range element by element, so the two Bytes aliases need
// not be the same type.
void write_file(const std::string& path, const Bytes& bytes)
{
    fiotest::write_bytes(path, fiotest::Bytes(bytes.begin(), bytes.end()));
}

// --- The decoder ---------------------------------------------------------------

struct Decoded {
    // Each field starts at a value the decoder would never report, so a decoder that skips writing
    // it fails the checks. at() takes 1-based (x, y) in rows of xm, so at(2, 3) with xm = 7 reads
    // element 1 + 14 = 15.
    int retstat = -9, xp = -1, yp = -1;
    std::vector<float> data;
    int xm = 0;
    float at(int x, int y) const { return data[static_cast<std::size_t>((x - 1) + (y - 1) * xm)]; }
};

// The stream must be open before fio_in_pckimage. The last part of the packed-stream test shows
// that the packed reader does nothing without one. The file is closed again so the next case can
// reuse the path.
Decoded decode(const std::string& path, int xm, int ym, std::int32_t& status)
{
    Decoded d;
    d.xm = xm;
    d.data.assign(static_cast<std::size_t>(xm * ym), SENTINEL);
    int retstat = 0, id = 0;
    fio_fileopen(path, "READ", retstat, id, status);
    EXPECT_EQ(retstat, 0);
    fio_in_pckimage(xm, ym, 0, 0, d.retstat, d.xp, d.yp, d.data.data());
    fio_fileclosec(id, retstat);
    return d;
}

// Every pixel of VALUES (X wide, row after row) within XM by YM is in row
// j of the decoded data; the rest of the arrays is untouched.
void expect_rows(const Decoded& d, const std::vector<int>& values, int x, int y, int ym)
{
    // File row j lands in array row j, with no flip. The expected value is indexed with the image
    // width x, not xm. So with x = 7 and xm = 5, at(3, 2) must equal values[2 + 7] = values[9].
    // Elements beyond the image in either direction must still hold SENTINEL.
    for (int j = 1; j <= ym; ++j)
        for (int i = 1; i <= d.xm; ++i) {
            const float want =
                i <= x && j <= y ? static_cast<float>(values[static_cast<std::size_t>(i - 1 + (j - 1) * x)]) : SENTINEL;
            ASSERT_EQ(d.at(i, j), want) << i << "," << j;
        }
}

// The exponents give block lengths as powers of two: 0 is one pixel a block, 7 is 128. The same 7
// by 5 image is decoded into arrays that are exact, smaller or larger. It is also decoded when a
// single block claims 128 pixels of the 35 that remain.
TEST_F(Mar, PackedBlockDecodesTheImageOfAnIndependentPacker)
{
    struct Case {
        const char* what;
        int x, y, xm, ym;
        std::vector<int> exponents;
        std::string before; // bytes before the packed block
    };
    const std::vector<Case> cases = {
        {"every block size", 7, 5, 7, 5, {3, 0, 7, 1, 5, 2, 6, 4}, ""},
        {"arrays smaller than the image", 7, 5, 5, 3, {3, 0, 7, 1, 5, 2, 6, 4}, ""},
        {"arrays larger than the image", 7, 5, 9, 6, {2}, ""},
        {"one block announcing more pixels than remain", 7, 5, 7, 5, {7}, ""},
        {"one pixel a block", 6, 4, 6, 4, {0}, ""},
        {"lines before the header line", 7, 5, 7, 5, {3, 5},
         "junk\nCCP4 packed image, X: 12345, Y: 0005\nCCP4 packed image, X: 0000, Y: 0005\n"
         "CCP4 packed image, X: 0007\n" +
             std::string(9000, 'z') + "CCP4 packed image, X: 0003, Y: 0003\n \t"},
    };
    // In the last case, the decode must still report 7 by 5. So every earlier line, including the
    // well-formed 3 by 3 one and the 9000-byte run, is passed over before the block's own header
    // line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int> values = test_values(c.x, c.y);
        Bytes bytes(c.before.begin(), c.before.end());
        const Bytes block = marfix::pack(values, c.x, c.y, c.exponents);
        bytes.insert(bytes.end(), block.begin(), block.end());
        const std::string path = dir.file("block.pck");
        write_file(path, bytes);
        const Decoded d = decode(path, c.xm, c.ym, status);
        ASSERT_EQ(status, STATUS_GOOD);
        ASSERT_EQ(d.retstat, 0);
        EXPECT_EQ(d.xp, c.x);
        EXPECT_EQ(d.yp, c.y);
        expect_rows(d, values, c.x, c.y, c.ym);
    }
}

// A header 0x3F announces 128 pixels of 32-bit differences, kept modulo
// 2^16; a block of width 0 sets its pixels to the prediction.
TEST_F(Mar, PackedBlocksOf32BitDifferencesAndOfNoBits)
{
    // The 6-bit header 0x3F covers the first 128 pixels. Header 3 covers the last 8, filling row
    // 17.
    constexpr int X = 8, Y = 17; // 128 pixels, then one row of 8
    std::vector<std::int16_t> v(X * Y);
    std::vector<int> want(X * Y);
    marfix::BitWriter bits;
    bits.put(0x3F, 6);
    // v must be updated before the next predict, because the prediction is taken from pixels
    // already set. For p = 0, (0 % 7) - 3 = -3, so the 32-bit word is the step minus 196608. The
    // decoder must discard that multiple of 2^16 and still produce 12345.
    for (int p = 0; p < 128; ++p) {
        const int target = (p * 2731 + 12345) % 65536;
        const int pred = marfix::predict(v, X, p);
        // The difference carries whole multiples of 2^16 beside the step.
        const long long d = static_cast<long long>(target - pred) + 65536LL * ((p % 7) - 3);
        bits.put(static_cast<std::uint32_t>(d), 32);
        v[static_cast<std::size_t>(p)] = marfix::as16(target);
        want[static_cast<std::size_t>(p)] = target;
    }
    bits.put(3, 6); // 8 pixels, width 0
    // The decoder gives unsigned 16-bit values. So want converts the stored int16 through uint16,
    // turning -1 into 65535.
    for (int p = 128; p < X * Y; ++p) {
        v[static_cast<std::size_t>(p)] = marfix::as16(marfix::predict(v, X, p));
        want[static_cast<std::size_t>(p)] = static_cast<std::uint16_t>(v[static_cast<std::size_t>(p)]);
    }
    const std::string head = marfix::header_line(X, Y);
    Bytes bytes(head.begin(), head.end());
    const Bytes stream = bits.finish();
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    write_file(dir.file("wide.pck"), bytes);

    // The arrays match the image exactly, so no element should remain SENTINEL.
    const Decoded d = decode(dir.file("wide.pck"), X, Y, status);
    ASSERT_EQ(d.retstat, 0);
    expect_rows(d, want, X, Y, Y);
}

// A retstat of 1 marks every case where no usable header line is found. A retstat of 3 marks a
// header that is found but followed by a stream that runs out. Only a stream missing its last byte
// may already have written pixels, so that case alone skips the SENTINEL check.
TEST_F(Mar, PackedStreamsThatEndEarlyOrAreMissing)
{
    const std::vector<int> values = test_values(7, 5);
    const Bytes good = marfix::pack(values, 7, 5);
    const std::string head = "\n" + marfix::header_line(7, 5);
    struct Case {
        const char* what;
        Bytes bytes;
        int retstat;
        bool unchanged;
    };
    const std::vector<Case> cases = {
        {"no header line", Bytes(good.begin() + 1, good.begin() + 20), 1, true},
        {"header line not ended", Bytes(head.begin(), head.end() - 1), 1, true},
        {"last byte missing", Bytes(good.begin(), good.end() - 1), 3, false},
        {"no bit stream", Bytes(head.begin(), head.end()), 3, true},
        {"empty file", Bytes{}, 1, true},
        // The search for the header line goes no further than its most.
        {"header line beyond the most searched",
         [&] {
             // Puts exactly FIO_HEADER_SCAN_MOST blanks ahead of the file, so the header line
             // begins just past the search limit.
             Bytes b(static_cast<std::size_t>(FIO_HEADER_SCAN_MOST), ' ');
             b.insert(b.end(), good.begin(), good.end());
             return b;
         }(),
         1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(dir.file("bad.pck"), c.bytes);
        const Decoded d = decode(dir.file("bad.pck"), 7, 5, status);
        EXPECT_EQ(d.retstat, c.retstat);
        if (c.unchanged) {
            for (float f : d.data) ASSERT_EQ(f, SENTINEL);
        }
    }
    // Without an open stream nothing is done.
    std::vector<float> data(35, SENTINEL);
    int retstat = -9;
    fio_in_pckc(7, 5, retstat, data.data());
    EXPECT_EQ(retstat, -9);
    EXPECT_EQ(data[0], SENTINEL);
}

// --- The readers -------------------------------------------------------------------

struct Read {
    // xm and ym must stay declared before the vectors, because the vectors' default initialisers
    // read them in declaration order. retstat, xnum, title, xp and yp start at values the reader
    // must overwrite on success. The damaged-file test relies on xp staying 7.0 and xnum becoming
    // 0 when a read fails.
    explicit Read(int x, int y) : xm(x), ym(y) {}
    int xm, ym;
    int retstat = -9, xnum = -7, ynum = -7;
    bool variances_exist = false;
    std::vector<float> data = std::vector<float>(static_cast<std::size_t>(xm * ym), SENTINEL);
    std::vector<float> x_axis = std::vector<float>(static_cast<std::size_t>(xm), SENTINEL);
    std::vector<float> y_axis = std::vector<float>(static_cast<std::size_t>(ym), SENTINEL);
    std::string title = "old", xlabel, ylabel, zlabel;
    float xp = 7.0f, yp = 8.0f;
    std::vector<std::string> lines;
    float at(int x, int y) const { return data[static_cast<std::size_t>((x - 1) + (y - 1) * xm)]; }
};

// With no answers, the name is passed as already defined. Otherwise the defined flag is false, and
// the name is taken from the queued answer. The captured terminal lines are kept for the message
// checks.
Read read_mar(const std::string& file, bool packed, int xm, int ym, std::int32_t& status,
              const std::string& answers = "")
{
    Read r(xm, ym);
    std::string name = file;
    qtest::Answers input(answers);
    qtest::TerminalCapture capture;
    fio_in_mar(!answers.empty() ? false : true, packed, xm, ym, r.variances_exist, name, r.retstat, r.xnum, r.ynum,
               r.x_axis.data(), r.y_axis.data(), r.data.data(), nullptr, r.title, r.xlabel, r.ylabel, r.zlabel,
               r.xp, r.yp, status);
    r.lines = capture.lines();
    return r;
}

// VALUES with the overflow pairs applied, as DATA holds them: the file's
// first row is the highest row of the read extent.
void expect_image(const Read& r, std::vector<int> values, const std::vector<Overflow>& overflows, int x, int y)
{
    // Pairs whose address falls outside 1..x*y are skipped, as the reader skips them. The
    // remaining pairs overwrite the file's pixel in list order.
    for (const Overflow& o : overflows)
        if (o.address >= 1 && o.address <= x * y) values[static_cast<std::size_t>(o.address - 1)] = o.value;
    // File row 1 goes to array row yn, and file rows past yn are dropped. For example, with y = 4
    // and ym = 3, yn = 3. Array row 1 then holds file row 3, array row 3 holds file row 1, and
    // file row 4 is not read.
    const int xn = std::min(x, r.xm), yn = std::min(y, r.ym);
    ASSERT_EQ(r.xnum, xn);
    ASSERT_EQ(r.ynum, yn);
    for (int j = 1; j <= r.ym; ++j)
        for (int i = 1; i <= r.xm; ++i) {
            const float want = i <= xn && j <= yn
                                   ? static_cast<float>(values[static_cast<std::size_t>(i - 1 + (yn - j) * x)])
                                   : SENTINEL;
            ASSERT_EQ(r.at(i, j), want) << i << "," << j;
        }
    // The axes hold pixel centres, so pixel i is at i - 0.5.
    for (int i = 1; i <= xn; ++i) ASSERT_EQ(r.x_axis[static_cast<std::size_t>(i - 1)], static_cast<float>(i) - 0.5f);
    for (int j = 1; j <= yn; ++j) ASSERT_EQ(r.y_axis[static_cast<std::size_t>(j - 1)], static_cast<float>(j) - 0.5f);
    EXPECT_EQ(r.xlabel, "Columns");
    EXPECT_EQ(r.ylabel, "Rows");
    EXPECT_EQ(r.zlabel, "Intensity");
}

// Rebuilds the reader's info line with the same field widths, so the comparison is exact.
std::string size_line(int x, int y, int nov)
{
    char text[100];
    std::snprintf(text, sizeof text, "INFO: Image size = %6d%6d Number of overloaded pixels = %8d", x, y, nov);
    return text;
}

// retstat 0 shows the reader stored the key. The reader stores lengths in metres, so a distance of
// 150.25 mm reads back as 0.15025.
float database_real(const std::string& key)
{
    float value = -1.0f;
    int retstat = -1;
    std::int32_t status = STATUS_GOOD;
    io_inq_rkeyvalue(key, value, retstat, status);
    EXPECT_EQ(retstat, 0) << key;
    return value;
}

TEST_F(Mar, OldFormatInEitherByteOrderRawOrPacked)
{
    struct Case {
        const char* what;
        bool big, packed;
        int x, y, xm, ym;
    };
    // A little-endian host reads a first word of 1200 as it is and reverses
    // every other first word, so 1200 tests both paths and 64 the reversed one.
    const Case cases[] = {
        {"host order, 1200 wide, into smaller arrays", io_big_endian(), false, 1200, 2, 8, 4},
        {"reversed order, 1200 wide", !io_big_endian(), false, 1200, 2, 8, 4},
        {"reversed order, 64 wide, whole", !io_big_endian(), false, 64, 3, 70, 5},
        {"reversed order packed", !io_big_endian(), true, 64, 3, 70, 5},
        {"host order packed, rows cut", io_big_endian(), true, 1200, 3, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qtest::reset_dialogue();
        OldFile f;
        f.x = c.x;
        f.y = c.y;
        f.big = c.big;
        f.packed = c.packed;
        f.values = test_values(c.x, c.y);
        // The first and last pixel, one of a dropped column, impossible
        // addresses (ignored without a word) and a value above 16 bits.
        f.overflows = {{1, 200000}, {c.x * c.y, 131072}, {c.x, 99999}, {0, 5}, {c.x * c.y + 1, 6}, {c.x + 2, 70000}};
        const std::string path = dir.file("scan.image");
        write_file(path, f.bytes());
        const Read r = read_mar(path, c.packed, c.xm, c.ym, status);
        ASSERT_EQ(status, STATUS_GOOD);
        ASSERT_EQ(r.retstat, 0) << r.lines.back();
        expect_image(r, f.values, f.overflows, c.x, c.y);
        // The title is the path, a blank and the scan date, cut to 80 characters.
        EXPECT_EQ(r.title, (path + " " + f.date).substr(0, 80));
        EXPECT_EQ(r.xp, 1.5e-4f);
        EXPECT_EQ(r.yp, 1.5e-4f);
        // The warning appears when either dimension exceeds the arrays, as in the 1200-wide cases
        // and the 3-row into 2-row case.
        const bool bigger = c.x > c.xm || c.y > c.ym;
        std::vector<std::string> want = {size_line(c.x, c.y, 6)};
        if (bigger) {
            want.push_back("WARNING: The image is bigger than the presently defined program arrays");
            want.push_back("         only a part of the image will be input.");
        }
        const std::vector<std::string> report = {
            "INFO: The following information has been extracted from the file header:",
            "      Date and time of scan = Tue Feb 14 10:11:12 1995",
            "      Sample to detector distance =  150.25 mm", // the trailing blank is not kept by the capture
            "      Wavelength is =    1.5418 Angstroms",
            "      Phi angle at the start of the oscillation =   0.000 degrees",
            "      Phi angle at the end of the oscillation   =   1.500 degrees",
            "      (These values may be changed using the \"GEOMETRY\" command.)"};
        want.insert(want.end(), report.begin(), report.end());
        EXPECT_EQ(r.lines, want);
        EXPECT_FLOAT_EQ(database_real("SAMPLE_DISTANCE"), 0.15025f);
    }
}

// Thousands of overflow pairs (more than one read of the table) are all
// applied, the last as well as the first.
TEST_F(Mar, OldFormatAppliesEveryOverflowPair)
{
    // Since 37 and 6400 share no factor, the 5000 addresses 1 + (k*37) % 6400 are all different.
    // So every pair lands on its own pixel.
    OldFile f;
    f.x = 64;
    f.y = 100;
    f.big = !io_big_endian();
    f.values = test_values(64, 100);
    for (int k = 0; k < 5000; ++k) f.overflows.push_back({1 + (k * 37) % 6400, 100000 + k});
    write_file(dir.file("many.image"), f.bytes());
    const Read r = read_mar(dir.file("many.image"), false, 64, 100, status);
    ASSERT_EQ(r.retstat, 0);
    expect_image(r, f.values, f.overflows, 64, 100);
}

TEST_F(Mar, Mar345InEitherByteOrder)
{
    // Each byte order is tried both into 8 by 5 arrays and into 4 by 3 arrays, which cut the 6 by
    // 4 image on both axes.
    for (const bool big : {false, true}) {
        for (const bool small_arrays : {false, true}) {
            SCOPED_TRACE(std::string(big ? "big" : "little") + (small_arrays ? " small arrays" : ""));
            qtest::reset_dialogue();
            Mar345File f;
            f.x = 6;
            f.y = 4;
            f.big = big;
            f.values = test_values(6, 4);
            // The image has 24 pixels, so addresses 0 and 25 are invalid, and this format reports
            // each with a warning. Addresses 1 and 24 are the first and last pixels. Address 3
            // receives 65536, one above the 16-bit range. The size line counts all 5 pairs.
            f.overflows = {{0, 5}, {25, 7}, {1, 123456}, {24, 99999}, {3, 65536}};
            const std::string path = dir.file("scan.mar3450");
            write_file(path, f.bytes());
            const int xm = small_arrays ? 4 : 8, ym = small_arrays ? 3 : 5;
            const Read r = read_mar(path, false, xm, ym, status);
            ASSERT_EQ(status, STATUS_GOOD);
            ASSERT_EQ(r.retstat, 0);
            expect_image(r, f.values, f.overflows, 6, 4);
            // Address 1 is the file's first pixel: the highest row read.
            EXPECT_EQ(r.at(1, r.ynum), 123456.0f);
            // The mar345 title is the path alone, with no date. Here the x and y pixel sizes
            // differ.
            EXPECT_EQ(r.title, path);
            EXPECT_EQ(r.xp, 1.0e-4f);
            EXPECT_EQ(r.yp, 1.5e-4f);
            std::vector<std::string> want = {size_line(6, 4, 5)};
            if (small_arrays) {
                want.push_back("WARNING: The image is bigger than the presently defined program arrays");
                want.push_back("         only a part of the image will be input.");
            }
            const std::vector<std::string> rest = {
                "INFO: The following information has been extracted from the file header:",
                "      Date and time of scan = Wed Mar  1 08:09:10 2000",
                "      Sample to detector distance =  250.50 mm",
                "      Wavelength is =    1.5418 Angstroms",
                "      Phi angle at the start of the oscillation =   1.000 degrees",
                "      Phi angle at the end of the oscillation   =   2.500 degrees",
                "      (These values may be changed using the \"GEOMETRY\" command.)",
                "WARNING: Invalid Overloaded pixel address:              0",
                "WARNING: Invalid Overloaded pixel address:             25"};
            want.insert(want.end(), rest.begin(), rest.end());
            EXPECT_EQ(r.lines, want);
            EXPECT_FLOAT_EQ(database_real("SAMPLE_DISTANCE"), 0.2505f);
        }
    }
}

// Without a "DATE" record the date is blank; the packed flag does not
// matter to a mar345 file, and the name is asked without FILE_DEFINED.
TEST_F(Mar, Mar345WithoutDateAskedByName)
{
    // The keyword list has no DATE record. The name is empty and is supplied by the queued answer,
    // and the packed flag is set even though the file is mar345.
    Mar345File f;
    f.x = 5;
    f.y = 3;
    f.values = test_values(5, 3);
    f.keywords = {"PROGRAM test", "END OF HEADER"};
    write_file(dir.file("nodate.mar2300"), f.bytes());
    const Read r = read_mar("", true, 5, 3, status, dir.file("nodate.mar2300") + "\n");
    ASSERT_EQ(r.retstat, 0);
    expect_image(r, f.values, {}, 5, 3);
    // The 24 blanks match the width of a date such as "Wed Mar  1 08:09:10 2000".
    EXPECT_TRUE(qtest::has_line(r.lines, "      Date and time of scan = " + std::string(24, ' ')));
}

// Damaged files are refused with a message and the arrays unchanged; the
// input stream is closed afterwards.
TEST_F(Mar, DamagedFilesAreRefused)
{
    const bool host_big = io_big_endian();
    // A 1200-wide file is written in host order and any other width in reversed order. This
    // matches how the reader tells the byte order from the first word.
    auto old = [&](int x, int y, bool packed) {
        OldFile f;
        f.x = x;
        f.y = y;
        f.big = x == 1200 ? host_big : !host_big;
        f.packed = packed;
        f.values = test_values(x, y);
        f.overflows = {{1, 70000}, {2, 70001}};
        return f;
    };
    auto cut = [](Bytes b, std::size_t size) {
        b.resize(size);
        return b;
    };
    // Overwrites the 32-bit word at byte offset at in the given order. This leaves every other
    // byte of a good file as it was.
    auto patch = [&](Bytes b, std::size_t at, std::int32_t v, bool big) {
        marfix::put32(b, at, static_cast<std::uint32_t>(v), big);
        return b;
    };
    Mar345File m;
    m.x = 6;
    m.y = 4;
    m.big = host_big;
    m.values = test_values(6, 4);
    m.overflows = {{2, 70000}};
    const Bytes mar345 = m.bytes();
    const Bytes old_raw = old(64, 3, false).bytes();
    const Bytes old_packed = old(64, 3, true).bytes();
    const bool rb = !host_big; // the order of the 64-wide files

    const std::string header = "WARNING: Problem reading in file header";
    const std::string ends = "WARNING: The file ends before the end of the image data: image not input";
    struct Case {
        const char* what;
        Bytes bytes;
        bool packed;
        int retstat;
        std::string message;
    };
    // retstat 5 marks a file that ends too soon for what it promises. retstat 1 marks a file whose
    // recorded values do not fit together or whose packed block is unusable. The missing-file case
    // below gives -1.
    const std::vector<Case> cases = {
        {"empty file", Bytes{}, false, 5, header},
        {"first word cut", Bytes{0x04, 0xB0}, false, 5, header},
        {"header record longer than 6900 bytes", patch(old_raw, 0, 3451, rb), false, 1, header},
        {"header record too short for its fields", cut(old(61, 3, false).bytes(), 200), false, 1, header},
        {"header record cut", cut(old(1200, 1, false).bytes(), 2000), false, 5, header},
        {"no rows", patch(old_raw, 4, 0, rb), false, 1, header},
        {"negative overflow count", patch(old_raw, 16, -1, rb), false, 1, header},
        {"raw pixels cut", cut(old(64, 3, false).bytes(), 128 + 2 * 64 * 3 - 1), false, 5, ends},
        {"overflow table cut", cut(old_raw, 128 * 4 + 12), false, 5, ends},
        {"more rows than the file holds", patch(old_raw, 4, 1000000, rb), false, 5, ends},
        {"packed: overflow table cut", cut(old_packed, 128 + 12), true, 5, ends},
        {"packed: no packed block", cut(old_packed, 256), true, 1,
         "WARNING: No \"CCP4 packed image\" header line found: image not input"},
        {"packed: block smaller than the header", patch(old_packed, 4, 4, rb), true, 1,
         "WARNING: The packed image is smaller than the file header says: image not input"},
        {"mar345: header cut", cut(mar345, 40), false, 5, header},
        {"mar345: fewer pixels than one row", patch(mar345, 20, 5, host_big), false, 1, header},
        {"mar345: no pixels a row", patch(mar345, 4, 0, host_big), false, 1, header},
        {"mar345: shorter than its header", cut(mar345, 3000), false, 5, ends},
        {"mar345: overflow table beyond the end", patch(mar345, 8, 1000000, host_big), false, 5, ends},
        {"mar345: packed image wider than the header", patch(mar345, 4, 7, host_big), false, 1,
         "WARNING: The packed image is smaller than the file header says: image not input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(dir.file("bad.image"), c.bytes);
        // Every file is read into 70 by 5 arrays. These are wider than any test image, so only the
        // damage, never the array size, can cause the refusal.
        const Read r = read_mar(dir.file("bad.image"), c.packed, 70, 5, status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(r.retstat, c.retstat);
        EXPECT_TRUE(qtest::has_line(r.lines, c.message)) << (r.lines.empty() ? "" : r.lines.back());
        // A refused file leaves the data, the axes and the pixel size untouched, but xnum is set
        // to 0.
        for (float f : r.data) ASSERT_EQ(f, SENTINEL);
        EXPECT_EQ(r.x_axis[0], SENTINEL);
        EXPECT_EQ(r.xp, 7.0f);
        EXPECT_EQ(r.xnum, 0);
        int retstat = -1, id = 0;
        // The assertion's message shows that this open is expected to fail if the reader left its
        // input stream open.
        fio_fileopenc(dir.file("bad.image").c_str(), 1, retstat, id);
        ASSERT_EQ(retstat, 0) << "input stream left open";
        fio_fileclosec(id, retstat);
    }

    // early.image has not been written yet, so the open fails. The warning is followed by the
    // path, indented on its own line.
    const Read missing = read_mar(dir.file("early.image"), false, 70, 5, status);
    EXPECT_EQ(missing.retstat, -1);
    EXPECT_EQ(missing.lines, (std::vector<std::string>{"WARNING: Problem in opening file (data is not defined):",
                                                       "         " + dir.file("early.image")}));

    // A packed stream that ends early fails the read.
    write_file(dir.file("early.image"), cut(mar345, mar345.size() - 1));
    const Read r = read_mar(dir.file("early.image"), false, 70, 5, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(r.retstat, 1);
    EXPECT_TRUE(qtest::has_line(r.lines, "WARNING: The packed image data end early: image not input"));
}

// --- The front ends ---------------------------------------------------------------

using fiotest::Arrays;

// Only the first len characters are meaningful. A negative len is treated as 0, so a failed lookup
// returns an empty string.
std::string database_text(const std::string& key)
{
    std::string value;
    int len = 0, retstat = -1;
    std::int32_t status = STATUS_GOOD;
    io_inq_keyvalue(key, len, value, retstat, status);
    return value.substr(0, static_cast<std::size_t>(std::max(len, 0)));
}

class MarFront : public fiotest::FioTest {
protected:
    // The input front end is reset before and after each test, so no test inherits its state from
    // another.
    void SetUp() override
    {
        FioTest::SetUp();
        fio_input_reset_for_tests();
    }
    void TearDown() override
    {
        fio_input_reset_for_tests();
        FioTest::TearDown();
    }
};

// Each keyboard row reaches the reader with its packed flag; the front end
// records the overload value, the format and the pixel sizes.
TEST_F(MarFront, KeyboardRows)
{
    // The packed copy holds the same pixels, so each of the three menu items must produce the same
    // image.
    OldFile raw;
    raw.x = 64;
    raw.y = 2;
    raw.big = !io_big_endian();
    raw.values = test_values(64, 2);
    OldFile packed = raw;
    packed.packed = true;
    write_file(dir.file("raw.image"), raw.bytes());
    write_file(dir.file("packed.pck"), packed.bytes());
    struct Case {
        const char* item;
        const char* file;
        bool note;
    };
    // Only the "MAR RESEARCH FORMAT" item prints the note about the new input code. The other two
    // read without it.
    const Case cases[] = {
        {"MAR RESEARCH FORMAT", "raw.image", true},
        {"NEW MAR CODE", "raw.image", false},
        {"MAR-PCK FORMAT", "packed.pck", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        fio_input_reset_for_tests();
        Arrays a(64, 4);
        qtest::Answers answers(std::string(c.item) + "\n" + dir.file(c.file) + "\n");
        qtest::TerminalCapture capture;
        a.keyboard_input(status);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_TRUE(a.defined);
        EXPECT_EQ(a.xnum, 64);
        EXPECT_EQ(a.ynum, 2);
        // Array row 2 is the top of the 2 rows read, so it holds the file's first pixel.
        EXPECT_EQ(a.at(1, 2), static_cast<float>(raw.values[0]));
        EXPECT_EQ(qtest::has_line(capture.lines(), "NOTE: USING NEW INPUT CODE"), c.note);
        EXPECT_EQ(database_real("#OVERLOAD_VALUE"), 131071.5f);
        // The recorded format is the menu item exactly as typed.
        EXPECT_EQ(database_text("#INPUT_FORMAT"), c.item);
        EXPECT_EQ(database_real("X_PIXEL_SIZE"), 1.5e-4f);
    }
}

// Recognition by the extension reaches the reader with the right flag.
TEST_F(MarFront, RecognisedFilesAreRead)
{
    OldFile raw;
    raw.x = 64;
    raw.y = 2;
    raw.big = !io_big_endian();
    raw.values = test_values(64, 2);
    OldFile packed = raw;
    packed.packed = true;
    Mar345File m;
    m.x = 6;
    m.y = 4;
    m.values = test_values(6, 4);
    struct Case {
        const char* file;
        Bytes bytes;
        const char* format;
        int xnum;
        float x_pixel;
    };
    // The upper-case ".PCK" extension is still recognised as packed. ".image" and ".mar3450" both
    // record "MAR FORMAT" but keep their own pixel sizes.
    const std::vector<Case> cases = {
        {"scan.image", raw.bytes(), "MAR FORMAT", 64, 1.5e-4f},
        {"scan.PCK", packed.bytes(), "MAR-PCK", 64, 1.5e-4f},
        {"scan.mar3450", m.bytes(), "MAR FORMAT", 6, 1.0e-4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fio_input_reset_for_tests();
        write_file(dir.file(c.file), c.bytes);
        Arrays a(64, 4);
        a.file_name = dir.file(c.file);
        qtest::TerminalCapture capture;
        // FIO_NAMED_FILE reads a.file_name directly, so no answers are queued.
        a.gui_input(FIO_NAMED_FILE, status);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_TRUE(a.defined);
        EXPECT_EQ(a.xnum, c.xnum);
        EXPECT_EQ(a.x_pixel, c.x_pixel);
        EXPECT_EQ(database_text("#INPUT_FORMAT"), c.format);
        EXPECT_EQ(database_real("#OVERLOAD_VALUE"), 131071.5f);
    }
}

} // namespace
