// TIFF input and output: files written by independent tools read with the
// right values and orientation, our files read by the tools, the region and
// re-bin rules, ImageQuant, and files that must be refused.
#include "tiff_fixture.hpp"

#include <cmath>

namespace {

using fiotest::Bytes;
using tifftest::TiffLayout;

// Each test first runs the base fixture's setup, then calls the TIFF input and output reset hooks,
// so state that one test's reads or writes leave behind cannot change what the next test sees.
class Tiff : public fiotest::FioTest {
protected:
    void SetUp() override
    {
        FioTest::SetUp();
        fio_tiff_in_reset_for_tests();
        fio_tiff_out_reset_for_tests();
    }
};

// What a read gives.
struct Image {
    // The starting values -9 and -7 are ones no read returns, so a check can tell a field that the
    // reader never set, as in the refused files, which expect XNUM still -7.
    int retstat = -9, xnum = -7, ynum = -7;
    // The array dimensions that at() uses as its row stride; sized() sets them to the XM and YM
    // handed to the reader.
    int xm = 0, ym = 0;
    // Set to the requested last column and row before the decode, and passed by reference, so the
    // test can see how the decoder clips them, as when an end column of 10 comes back as 7.
    int xend = 0, yend = 0;
    std::vector<float> data, variances, x_axis, y_axis;
    std::string title, xlabel, ylabel, zlabel, messages;
    // Takes a 1-based column X and row Y and indexes row by row with stride XM. With XM 8, at(2,
    // 3) reads element 1 + 2 * 8 = 17. There is no bounds check: a column beyond the image but
    // inside XM reads a slot the reader left at -99.
    float at(int x, int y) const { return data[static_cast<std::size_t>((x - 1) + (y - 1) * xm)]; }
};

// Fills every array with -99, a value no test file holds, so a pixel or axis the reader did not
// write stays visibly -99.
Image sized(int xm, int ym)
{
    Image im;
    im.xm = xm;
    im.ym = ym;
    im.data.assign(static_cast<std::size_t>(xm) * static_cast<std::size_t>(ym), -99.0f);
    // The variance array starts as a copy of the -99 data, so it too shows which elements a read
    // filled.
    im.variances = im.data;
    im.x_axis.assign(static_cast<std::size_t>(xm), -99.0f);
    im.y_axis.assign(static_cast<std::size_t>(ym), -99.0f);
    return im;
}

// Decodes the region of PATH with the decoder itself.
Image decode(const std::string& path, int xs, int ys, int xe, int ye, int xb, int yb, int xm, int ym,
             std::int32_t& status, bool reverse = false, bool square = false)
{
    Image im = sized(xm, ym);
    // The capture starts before the open, so messages from opening, decoding and closing all end
    // up in im.messages.
    qtest::TerminalCapture capture;
    int retstat = -9, file_id = 0;
    // Opens through the general file layer and expects RETSTAT 0. The region read below uses the
    // FILE_ID that this call returns.
    fio_fileopen(path, "READ", retstat, file_id, status);
    EXPECT_EQ(retstat, 0);
    // The requested end column and row are copied into the Image first, so that the decoder's
    // possibly lowered values replace them in place.
    im.xend = xe;
    im.yend = ye;
    // Reads image 1 of the file. STATUS is passed in and out, so a caller must reset it after any
    // case that sets it.
    fio_in_iqrimage(file_id, 1, reverse, square, xm, ym, xs, ys, im.xend, im.yend, xb, yb, im.retstat, im.xnum,
                    im.ynum, im.data.data(), status);
    fio_fileclosec(file_id, retstat);
    im.messages = capture.text();
    return im;
}

Image decode_all(const std::string& path, std::int32_t& status, int xm = 16, int ym = 16)
{
    // Asks for columns 1 to XM and rows 1 to YM with no re-binning. For an image smaller than
    // that, the region gets clipped, and the tests that use this expect RETSTAT -1 instead of 0.
    return decode(path, 1, 1, xm, ym, 1, 1, xm, ym, status);
}

// Reads PATH through the keyboard form of the reader, answering the region
// questions with ANSWERS (one per line; an empty line takes the default) as
// a script does, or with TYPED as typed at the keyboard.
Image read_keyboard(const std::string& path, const std::string& answers, int xm, int ym, std::int32_t& status,
                    bool imagequant = false, bool typed = false)
{
    // The arrays are sized and set to -99 before the reader runs, so a refused read leaves them
    // all at -99.
    Image im = sized(xm, ym);
    // The path is always the first answer, the file-name question; the region answers follow it,
    // one per line.
    qtest::Answers given(path + "\n" + answers, typed);
    qtest::TerminalCapture capture;
    std::string name = "old.tif";
    // Variances are asked for and their array is passed, so a re-binned read fills it alongside
    // the data.
    bool variances = true;
    fio_in_iq(false, true, imagequant, imagequant, xm, ym, variances, name, im.retstat, im.xnum, im.ynum,
              im.x_axis.data(), im.y_axis.data(), im.data.data(), im.variances.data(), im.title, im.xlabel,
              im.ylabel, im.zlabel, status);
    im.messages = capture.text();
    return im;
}

// The graphical front end's next file of a series: no questions, the kept
// region, arrays of XM by YM.
Image read_next(const std::string& path, int xm, int ym, std::int32_t& status)
{
    // The path goes in as the name and the variance flag is false with a null variance array, so
    // only the data and the axes are filled.
    Image im = sized(xm, ym);
    std::string name = path;
    bool variances = false;
    qtest::TerminalCapture capture;
    // The leading flags differ from read_keyboard: with the first one true and the second false,
    // no question is answered, and the region is whatever an earlier read kept.
    fio_in_iq(true, false, false, false, xm, ym, variances, name, im.retstat, im.xnum, im.ynum, im.x_axis.data(),
              im.y_axis.data(), im.data.data(), nullptr, im.title, im.xlabel, im.ylabel, im.zlabel, status);
    im.messages = capture.text();
    return im;
}

bool contains(const std::string& text, const std::string& part)
{
    // True when PART occurs anywhere in TEXT. The message checks use it, so extra text around a
    // warning does not matter.
    return text.find(part) != std::string::npos;
}

// --- Directory helpers ------------------------------------------------------------

TEST_F(Tiff, IntegersFromBytesByOrderAndSign)
{
    // Each case is the bytes, how many of them to read, the byte order, the sign rule, and the
    // expected integer.
    struct Case {
        Bytes bytes;
        int n;
        bool big, is_unsigned;
        int expected;
    } cases[] = {
        {{0x34, 0x12}, 2, false, true, 0x1234},
        {{0x12, 0x34}, 2, true, true, 0x1234},
        {{0xFF, 0xFF}, 2, true, false, -1},
        {{0xFF, 0xFF}, 2, true, true, 65535},
        {{0x80}, 1, false, false, -128},
        {{0x80}, 1, false, true, 128},
        {{0x01, 0x00, 0x00, 0x80}, 4, false, false, INT32_MIN + 1},
        {{0x00, 0x01, 0x02}, 3, true, true, 0x000102},
        {{0xFE, 0xFF, 0xFF}, 3, false, false, -2},
    };
    // Worked cases: bytes 34 12 read little-endian give 0x1234. Bytes FE FF FF, as three signed
    // little-endian bytes, give 0xFFFFFE - 2^24 = -2. Bytes 01 00 00 80, signed, give 0x80000001,
    // which is INT32_MIN + 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(fio_tiff_integer(c.bytes.data(), c.n, c.big, c.is_unsigned), c.expected);
    }
}

TEST_F(Tiff, EntryGivesOneIntegerOrRefuses)
{
    // Builds a 12-byte directory entry in the TIFF layout. The tag sits at byte 0, the field type
    // at byte 2, the count at byte 4, and the value at byte 8 in WIDTH bytes of the chosen order.
    auto entry = [](bool big, int type, std::uint32_t count, std::uint32_t value, int width) {
        Bytes e(12, 0);
        tifftest::put(e, 0, 256, 2, big);
        tifftest::put(e, 2, static_cast<std::uint64_t>(type), 2, big);
        tifftest::put(e, 4, count, 4, big);
        tifftest::put(e, 8, value, width, big);
        return e;
    };
    // The TIFF field types here are 1 BYTE, 2 ASCII, 3 SHORT, 4 LONG, 6 SBYTE and 8 SSHORT. The
    // signed types read 0xFFFE as -2 and 200 as 200 - 256 = -56.
    struct Case {
        bool big;
        int type, width;
        std::uint32_t count, value;
        int expected;
        bool good;
    } cases[] = {
        {false, 3, 2, 1, 640, 640, true},   {true, 3, 2, 1, 640, 640, true},
        {true, 4, 4, 1, 70000, 70000, true}, {false, 8, 2, 1, 0xFFFE, -2, true},
        {false, 1, 1, 1, 200, 200, true},   {false, 6, 1, 1, 200, -56, true},
        {false, 2, 4, 1, 65, 0, false},     {false, 3, 2, 2, 640, 0, false},
    };
    // An ASCII entry and a SHORT entry with a count of 2 are both refused with ST_FIO + 1005. Only
    // the count of 2 prints the "contains 2 values" warning.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.count));
        const Bytes e = entry(c.big, c.type, c.count, c.value, c.width);
        std::int32_t s = STATUS_GOOD;
        qtest::TerminalCapture capture;
        const int v = fio_tiff_intentry(e.data(), c.big, s);
        if (c.good) {
            EXPECT_EQ(s, STATUS_GOOD);
            EXPECT_EQ(v, c.expected);
        } else {
            EXPECT_EQ(s, ST_FIO + 1005);
            EXPECT_EQ(contains(capture.text(), "WARNING: TIFF Integer tag contains        2 values"), c.count == 2);
        }
    }
    // Entered with a status that is already bad, the call returns 2147483646 and does not decode
    // the entry.
    std::int32_t bad = ST_FIO + 1;
    EXPECT_EQ(fio_tiff_intentry(entry(false, 3, 1, 5, 2).data(), false, bad), 2147483646);
}

TEST_F(Tiff, StripTableOfShortValuesIsReadFromItsOffset)
{
    // Five rows in five strips, big-endian, with the strip table stored as SHORT values rather
    // than LONG.
    TiffLayout layout;
    layout.height = 5;
    layout.rows_per_strip = 1;
    layout.short_offsets = true;
    layout.big = true;
    const std::string file = dir.file("short.tif");
    fiotest::write_bytes(file, tifftest::build_tiff(layout));
    const Image im = decode_all(file, status);
    ASSERT_EQ(status, STATUS_GOOD);
    // RETSTAT is -1 because the 16 by 16 region asked for is wider and taller than the 4 by 5
    // image.
    ASSERT_EQ(im.retstat, -1);
    EXPECT_EQ(im.xnum, 4);
    EXPECT_EQ(im.ynum, 5);
    // Program row y is file row 6 - y, so at(1, 1) holds 1 + 10 * 5 = 51, the value of the file's
    // bottom row.
    for (int y = 1; y <= 5; ++y)
        for (int x = 1; x <= 4; ++x) EXPECT_EQ(im.at(x, y), static_cast<float>(x + 10 * (6 - y)));

    // Too many offsets for the table: nothing is read.
    Bytes e(12, 0);
    // A StripOffsets entry (tag 273, type LONG) that claims 10001 values, one more than the limit
    // of 10000 given to fio_tiff_ints.
    tifftest::put(e, 0, 273, 2, false);
    tifftest::put(e, 2, 4, 2, false);
    tifftest::put(e, 4, 10001, 4, false);
    bool too_many = false;
    int number = -1;
    // The limit is 10000 values, with 4 bytes of buffer for each. The -5 fill shows that no value
    // is written once the count is found to be too large.
    std::vector<std::int64_t> values(10000, -5);
    std::vector<unsigned char> buffer(40000);
    fio_tiff_ints(1, e.data(), false, 10000, too_many, number, values.data(), buffer.data(), status);
    EXPECT_TRUE(too_many);
    EXPECT_EQ(values[0], -5);
}

TEST_F(Tiff, ByteReadsCheckTheirArguments)
{
    const std::string file = dir.file("b.bin");
    fiotest::write_bytes(file, Bytes{1, 2, 3, 4, 5});
    int retstat = 0, file_id = 0;
    fio_fileopen(file, "READ", retstat, file_id, status);
    // Filled with 9 so the check can see which bytes the read overwrote.
    unsigned char buffer[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    // Starts at byte offset 3 of a 5-byte file. Only bytes 4 and 5 exist, and they land in
    // buffer[0] and buffer[1]; buffer[2] keeps its 9 and the status stays good.
    fio_tread_bytes(file_id, 3, 8, 4, buffer, status); // past the end: accepted
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(buffer[1], 5);
    EXPECT_EQ(buffer[2], 9);
    // A fourth argument of 9 with a third of 8 sets ST_FIO + 5.
    fio_tread_bytes(file_id, 0, 8, 9, buffer, status);
    EXPECT_EQ(status, ST_FIO + 5);
    // Status has to be reset here, or the next call would start from the error that the previous
    // one set.
    status = STATUS_GOOD;
    // All-zero size arguments set ST_FIO + 1.
    fio_tread_bytes(file_id, 0, 0, 0, buffer, status);
    EXPECT_EQ(status, ST_FIO + 1);
    fio_fileclosec(file_id, retstat);
}

// --- Files of independent writers --------------------------------------------

// The PGM every tool case starts from: 5 columns by 4 rows, 257 times
// (100 + column + 10 x row) from the top left, so that the 8-bit form keeps
// the same numbers without the factor. The 16-bit values (28527 to 37265)
// and the 8-bit ones (111 to 145) straddle the top of the signed ranges.
int pgm_value(int c, int r)
{
    // Worked values: column 1, row 1 gives 257 * 111 = 28527, and column 5, row 4 gives 257 * 145
    // = 37265.
    return 257 * (100 + c + 10 * r);
}

TEST_F(Tiff, FilesOfTheImageToolsReadRightWayUp)
{
    // Skips rather than fails when the external tools are not on the path.
    if (!tifftest::have_tool(tifftest::CONVERT) || !tifftest::have_tool(tifftest::TIFFCP))
        GTEST_SKIP() << "ImageMagick convert and libtiff tiffcp are needed (make deps)";
    const std::string pgm = dir.file("in.pgm");
    // Writes the 16-bit PGM that every command below converts or copies. The tiffcp cases start
    // from the ImageMagick files, so the cases run in order.
    tifftest::write_pgm16(pgm, 5, 4, pgm_value);
    const std::string lsb = dir.file("lsb.tif"), msb = dir.file("msb.tif");
    struct Case {
        const char* name;
        std::vector<std::string> command;
        double scale; // what the pixel value is of pgm_value
        // The first two bytes expected in the resulting file, which give its byte order.
        const char* order;
    } cases[] = {
        {"16-bit II", {tifftest::CONVERT, pgm, "-define", "tiff:endian=lsb", lsb}, 1.0, "II"},
        {"16-bit MM", {tifftest::CONVERT, pgm, "-define", "tiff:endian=msb", msb}, 1.0, "MM"},
        {"8-bit", {tifftest::CONVERT, pgm, "-depth", "8", dir.file("b8.tif")}, 1.0 / 257.0, "II"},
        {"float",
         {tifftest::CONVERT, pgm, "-define", "quantum:format=floating-point", "-depth", "32", "-define",
          "tiff:predictor=0", dir.file("f32.tif")},
         1.0 / 65535.0, "II"},
        {"float MM",
         {tifftest::CONVERT, pgm, "-define", "quantum:format=floating-point", "-depth", "32", "-define",
          "tiff:predictor=0", "-define", "tiff:endian=msb", dir.file("f32m.tif")},
         1.0 / 65535.0, "MM"},
        {"strips of one row", {tifftest::TIFFCP, "-r", "1", msb, dir.file("r1.tif")}, 1.0, "II"},
        {"big-endian strips of 3", {tifftest::TIFFCP, "-B", "-r", "3", lsb, dir.file("b3.tif")}, 1.0, "MM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tifftest::ToolRun run = tifftest::run_tool(c.command, dir.path());
        ASSERT_EQ(run.exit_code, 0) << run.out;
        // Each command ends with its output file, so the file under test is found without a
        // separate field.
        const std::string& file = c.command.back();
        // Checks that the tool really wrote the byte order the case is about, before the decode is
        // judged.
        EXPECT_EQ(qtest::read_file(file).substr(0, 2), c.order);
        const Image im = decode_all(file, status);
        ASSERT_EQ(status, STATUS_GOOD);
        ASSERT_EQ(im.retstat, -1) << im.messages;
        ASSERT_EQ(im.xnum, 5);
        ASSERT_EQ(im.ynum, 4);
        // Program row 1 is the bottom row of the picture.
        for (int y = 1; y <= 4; ++y)
            for (int x = 1; x <= 5; ++x)
                EXPECT_NEAR(im.at(x, y), pgm_value(x, 5 - y) * c.scale, 1.0e-5) << x << "," << y;
    }
}

// --- Region, re-binning and the reader's questions ------------------------------

std::string write_layout(const qtest::TempDir& dir, const std::string& name, const TiffLayout& layout)
{
    // Builds a file from the layout and returns its path inside the test's temporary directory.
    const std::string file = dir.file(name);
    fiotest::write_bytes(file, tifftest::build_tiff(layout));
    return file;
}

TEST_F(Tiff, LargeImageReBinnedByThreeFillsTheArrays)
{
    TiffLayout layout;
    // 3000 by 3000 pixels, 8 bits each, in strips of 7 rows, so strip boundaries fall inside the
    // blocks being summed.
    layout.width = layout.height = 3000;
    layout.bits = 8;
    layout.rows_per_strip = 7;
    // The modulo 251 keeps every value inside 8 bits.
    auto value = [](int c, int r) { return static_cast<std::int64_t>((7 * c + 3 * r) % 251); };
    layout.value = value;
    const std::string file = write_layout(dir, "big.tif", layout);
    // Re-bin factors, start column and row; the ends take their defaults.
    const Image im = read_keyboard(file, "3\n3\n1\n1\n\n\n", 1024, 1024, status);
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(im.retstat, 0) << im.messages;
    EXPECT_TRUE(contains(im.messages, "INFO: Full image size =      3000 *      3000 pixels"));
    EXPECT_EQ(im.xnum, 1000);
    EXPECT_EQ(im.ynum, 1000);
    // Pixel k spans k - 1 to k, so the block of columns 1 to 3 spans 0 to 3, with centre 1.5.
    // Block 1000 spans 2997 to 3000, with centre 2998.5.
    EXPECT_EQ(im.x_axis[0], 1.5f);
    EXPECT_EQ(im.y_axis[0], 1.5f);
    EXPECT_EQ(im.x_axis[999], 2998.5f);
    // With no title in the file, the title is the file name, and the labels are fixed words.
    EXPECT_EQ(im.title, file);
    EXPECT_EQ(im.xlabel, "Columns");
    EXPECT_EQ(im.ylabel, "Rows");
    EXPECT_EQ(im.zlabel, "Intensity");
    // Checks the three corner blocks and one inner block rather than all million sums.
    for (const auto& [i, j] : {std::pair{1, 1}, std::pair{1000, 1}, std::pair{1, 1000}, std::pair{517, 333}}) {
        float sum = 0.0f;
        // Block j covers program rows 3j - 2 to 3j, and program row y is file row 3000 - y + 1.
        // The sums are small integers, so the float comparison is exact.
        for (int y = 3 * j - 2; y <= 3 * j; ++y)
            for (int x = 3 * i - 2; x <= 3 * i; ++x) sum += static_cast<float>(value(x, 3000 - y + 1));
        EXPECT_EQ(im.at(i, j), sum) << i << "," << j;
        // The variance of a summed block equals its sum. Its array uses the same 1024 stride as
        // the data.
        EXPECT_EQ(im.variances[static_cast<std::size_t>((i - 1) + (j - 1) * 1024)], sum);
    }
    // 3000 / 3 gives exactly 1000 blocks, so column 1001 of the 1024-wide array is never written.
    EXPECT_EQ(im.at(1001, 1), -99.0f); // nothing beyond the blocks
}

TEST_F(Tiff, RegionsAreClippedOrRefused)
{
    TiffLayout layout;
    layout.width = 7;
    layout.height = 6;
    // Strips of 4 rows over 6 rows leave a last strip of 2 rows.
    layout.rows_per_strip = 4;
    const std::string file = write_layout(dir, "r.tif", layout);
    // Program pixel (x, y) holds x + 10 * (7 - y).
    auto pixel = [](int x, int y) { return static_cast<float>(x + 10 * (7 - y)); };
    struct Case {
        const char* name;
        int xs, ys, xe, ye, xb, yb;
        int retstat, xnum, ynum, xend, yend;
        float first; // DATA(1, 1)
    } cases[] = {
        {"inside", 2, 2, 4, 5, 1, 1, 0, 3, 4, 4, 5, pixel(2, 2)},
        {"wider", 3, 2, 10, 3, 1, 1, -1, 5, 2, 7, 3, pixel(3, 2)},
        {"wider and taller", 3, 2, 10, 9, 1, 1, -1, 5, 5, 7, 6, pixel(3, 2)},
        // 5 columns by 2: the fifth column is in no element.
        {"five columns by two", 2, 1, 6, 1, 2, 1, 0, 2, 1, 6, 1, pixel(2, 1) + pixel(3, 1)},
        // 5 rows by 2: the blocks start at the first row, the fifth row is
        // dropped (blocks counted from the top dropped the first row, so the
        // data did not match their axis values).
        {"five rows by two", 1, 2, 1, 6, 1, 2, 0, 1, 2, 1, 6, pixel(1, 2) + pixel(1, 3)},
        {"start beyond the width", 8, 1, 9, 2, 1, 1, 4, -7, -7, 9, 2, -99.0f},
        {"start beyond the height", 1, 7, 2, 9, 1, 1, 4, -7, -7, 2, 9, -99.0f},
        {"no whole block left", 7, 1, 8, 1, 2, 1, 4, -7, -7, 7, 1, -99.0f},
    };
    // Arrays of 8 by 8 hold every case, since the image is 7 by 6.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image im = decode(file, c.xs, c.ys, c.xe, c.ye, c.xb, c.yb, 8, 8, status);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(im.retstat, c.retstat);
        EXPECT_EQ(im.xnum, c.xnum);
        EXPECT_EQ(im.ynum, c.ynum);
        EXPECT_EQ(im.xend, c.xend);
        EXPECT_EQ(im.yend, c.yend);
        EXPECT_EQ(im.at(1, 1), c.first);
        // The pixel-by-pixel check runs only for unclipped, unbinned reads, where program pixel
        // (x, y) of the region is image pixel (XS + x - 1, YS + y - 1).
        if (c.retstat == 0 && c.xb == 1 && c.yb == 1) {
            for (int y = 1; y <= c.ynum; ++y)
                for (int x = 1; x <= c.xnum; ++x) EXPECT_EQ(im.at(x, y), pixel(c.xs + x - 1, c.ys + y - 1));
        }
    }
    // Through the reader: the warnings and the axes of the re-bin blocks.
    Image im = read_keyboard(file, "1\n2\n1\n2\n1\n6\n", 8, 8, status);
    ASSERT_EQ(im.retstat, 0);
    EXPECT_EQ(im.ynum, 2);
    EXPECT_EQ(im.y_axis[0], 2.0f); // rows 2 and 3 span 1 to 3
    EXPECT_EQ(im.at(1, 1), pixel(1, 2) + pixel(1, 3));
    // Start at column 3, row 2, end at column 20, row 3, with a 30-wide array. The end is clipped
    // to column 7, giving 5 columns, and the reader reports RETSTAT 0 with a warning.
    im = read_keyboard(file, "1\n1\n3\n2\n20\n3\n", 30, 8, status);
    EXPECT_EQ(im.retstat, 0);
    EXPECT_TRUE(contains(im.messages, "WARNING: Image does not contain all of desired region"));
    EXPECT_EQ(im.xnum, 5);
    // A start column of 8 lies beyond the 7-column image, so nothing is read: RETSTAT 1, a
    // warning, and a good STATUS.
    im = read_keyboard(file, "1\n1\n8\n1\n\n\n", 8, 8, status);
    EXPECT_EQ(im.retstat, 1);
    EXPECT_TRUE(contains(im.messages, "WARNING: Image contains none of desired region"));
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST_F(Tiff, DecoderArgumentsAreChecked)
{
    TiffLayout layout;
    const std::string file = write_layout(dir, "a.tif", layout);
    // Problems in X set ST_FIO + 13 and problems in Y set ST_FIO + 14. A zero bin factor sets
    // ST_FIO + 17 for X and ST_FIO + 18 for Y.
    struct Case {
        int xs, ys, xe, ye, xb, yb, xm, ym;
        std::int32_t expected;
    } cases[] = {
        {1, 1, 4, 3, 0, 1, 8, 8, ST_FIO + 17}, {1, 1, 4, 3, 1, 0, 8, 8, ST_FIO + 18},
        {3, 1, 2, 3, 1, 1, 8, 8, ST_FIO + 13}, {0, 1, 4, 3, 1, 1, 8, 8, ST_FIO + 13},
        {1, 1, 4, 3, 1, 1, 3, 8, ST_FIO + 13}, {1, 1, 4, 3, 2, 1, 2, 8, STATUS_GOOD},
        {1, 2, 4, 1, 1, 1, 8, 8, ST_FIO + 14}, {1, 1, 4, 3, 1, 1, 8, 2, ST_FIO + 14},
    };
    for (const Case& c : cases) {
        // Each case starts from a good status, so one case's error cannot carry into the next.
        std::int32_t s = STATUS_GOOD;
        decode(file, c.xs, c.ys, c.xe, c.ye, c.xb, c.yb, c.xm, c.ym, s);
        EXPECT_EQ(s, c.expected) << c.xs << " " << c.xe << " " << c.xb << " " << c.xm;
    }
}

TEST_F(Tiff, KeptRegionServesTheNextFileOfASeries)
{
    TiffLayout layout;
    layout.width = 9;
    layout.height = 8;
    const std::string file = write_layout(dir, "s.tif", layout);
    // The answers mean bins of 1, start column 2, start row 3, end column 6, end row 7, so the
    // region is 5 by 5. The reader keeps this region for the read below.
    Image im = read_keyboard(file, "1\n1\n2\n3\n6\n7\n", 8, 8, status);
    ASSERT_EQ(im.retstat, 0);
    EXPECT_EQ(im.xnum, 5);
    // The graphical front end's next file: no questions, the same region.
    const Image next = read_next(file, 4, 8, status);
    ASSERT_EQ(next.retstat, 0);
    EXPECT_EQ(next.xnum, 4); // lowered to the array width
    EXPECT_EQ(next.ynum, 5);
    EXPECT_EQ(next.at(1, 1), im.at(1, 1));
    // Column 2 spans 1 to 2, so its centre is 1.5; row 3 spans 2 to 3, with centre 2.5.
    EXPECT_EQ(next.x_axis[0], 1.5f);
    EXPECT_EQ(next.y_axis[0], 2.5f);
}

// A series read through the kept region with a smaller image in it: the
// smaller image is read as far as it goes, and the next image, of the
// first one's size, is read whole again (the decoder's clipping once
// narrowed the kept region for every later read). Each read records the
// image's whole size for the series.
TEST_F(Tiff, SmallerImageLeavesTheKeptRegionWhole)
{
    TiffLayout layout;
    layout.width = 9;
    layout.height = 8;
    const std::string whole = write_layout(dir, "whole.tif", layout);
    layout.width = 6;
    layout.height = 5;
    const std::string smaller = write_layout(dir, "smaller.tif", layout);
    // The keyboard read of the whole 9 by 8 image sets the kept region to the full size of the
    // first file.
    const Image first = read_keyboard(whole, "1\n1\n1\n1\n\n\n", 16, 16, status);
    ASSERT_EQ(first.retstat, 0) << first.messages;
    ASSERT_EQ(first.xnum, 9);
    ASSERT_EQ(first.ynum, 8);
    const struct {
        const std::string& file;
        int w, h;
    } reads[] = {{smaller, 6, 5}, {whole, 9, 8}, {smaller, 6, 5}, {whole, 9, 8}};
    for (const auto& r : reads) {
        const Image im = read_next(r.file, 16, 16, status);
        ASSERT_EQ(im.retstat, 0) << r.file << im.messages;
        EXPECT_EQ(im.xnum, r.w) << r.file;
        EXPECT_EQ(im.ynum, r.h) << r.file;
        // The smaller file lies partly outside the kept region and draws the clipping warning; the
        // whole file never does.
        EXPECT_EQ(contains(im.messages, "WARNING: Image does not contain all of desired region"), r.w == 6);
        bool known = false;
        int width = 0, height = 0;
        // Reports the full size of the image read last, not the size of the kept region.
        fio_inq_input_image(known, width, height);
        EXPECT_TRUE(known);
        EXPECT_EQ(width, r.w);
        EXPECT_EQ(height, r.h);
        // Only the whole file has a first read to compare against.
        if (r.w != 9) continue;
        for (int y = 1; y <= 8; ++y)
            for (int x = 1; x <= 9; ++x) EXPECT_EQ(im.at(x, y), first.at(x, y)) << x << " " << y;
    }
}

TEST_F(Tiff, ReaderAsksAgainForAFileThatDoesNotOpen)
{
    TiffLayout layout;
    const std::string file = write_layout(dir, "ok.tif", layout);
    // Typed answers allow a retry: the missing file is followed by a good name, and the read goes
    // on from there.
    Image im = read_keyboard(dir.file("missing.tif"), file + "\n1\n1\n1\n1\n\n\n", 8, 8, status, false, true);
    EXPECT_EQ(im.retstat, 0);
    EXPECT_TRUE(contains(im.messages, "Error in opening file, Please retype name"));
    EXPECT_EQ(im.title, file);

    // Not while a script answers: the next line is no file name.
    im = read_keyboard(dir.file("missing.tif"), file + "\n1\n1\n1\n1\n\n\n", 8, 8, status);
    EXPECT_EQ(im.retstat, 1);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(contains(im.messages, "WARNING: Error in opening file: " + dir.file("missing.tif")));
    EXPECT_FALSE(contains(im.messages, "Please retype name"));
    EXPECT_EQ(im.at(1, 1), -99.0f);

    // A user escape at the name, and a named file that does not open.
    im = read_keyboard("\\\\", "", 8, 8, status);
    EXPECT_EQ(im.retstat, 1);
    EXPECT_EQ(status, STATUS_ESCAPE);
    status = STATUS_GOOD;
    Image named = sized(8, 8);
    std::string name = dir.file("missing.tif");
    bool variances = false;
    // With the first two flags true, the name given is used as it stands. A missing file there
    // gives RETSTAT 1 and leaves STATUS good.
    fio_in_iq(true, true, false, false, 8, 8, variances, name, named.retstat, named.xnum, named.ynum,
              named.x_axis.data(), named.y_axis.data(), named.data.data(), nullptr, named.title, named.xlabel,
              named.ylabel, named.zlabel, status);
    EXPECT_EQ(named.retstat, 1);
    EXPECT_EQ(status, STATUS_GOOD);
}

// --- Pixel kinds -------------------------------------------------------------------

TEST_F(Tiff, PixelKindsAndByteOrders)
{
    // STORED is the raw bit pattern written for every pixel. SQUARE asks the decoder for the
    // square law, whose expected values here are the stored value squared over 21471.
    struct Case {
        const char* name;
        bool big;
        int bits, sample_format;
        std::int64_t stored; // the file's bits of every pixel
        float expected;
        bool square = false; // the square law of ImageQuant
    } cases[] = {
        {"8-bit", true, 8, -1, 200, 200.0f},
        // Sample format 2 was ignored: signed 8-bit and 16-bit data read as unsigned.
        {"8-bit signed", false, 8, 2, 200, -56.0f},
        {"16-bit MM", true, 16, -1, 0xFFFE, 65534.0f},
        {"16-bit signed", true, 16, 2, 0xFFFE, -2.0f},
        {"16-bit unsigned by format 1", false, 16, 1, 0x8000, 32768.0f},
        {"32-bit unsigned by format 1", true, 32, 1, 3000000000, 3000000000.0f},
        {"32-bit without a format is signed", true, 32, -1, 0xFFFFFFFE, -2.0f},
        {"32-bit signed", false, 32, 2, 0xFFFFFFFF, -1.0f},
        {"12-bit MM", true, 12, -1, 0xABC, 2748.0f},
        {"12-bit II", false, 12, -1, 0x123, 291.0f},
        {"16-bit square law", false, 16, -1, 40000, static_cast<float>(40000.0 * 40000.0 / 21471.0), true},
        {"32-bit unsigned square law", true, 32, 1, 3000000000,
         static_cast<float>(3000000000.0 * 3000000000.0 / 21471.0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiffLayout layout;
        layout.big = c.big;
        layout.bits = c.bits;
        layout.sample_format = c.sample_format;
        const std::int64_t stored = c.stored;
        // The value is captured by copy, because the case object is not kept after this iteration.
        layout.value = [stored](int, int) { return stored; };
        const std::string file = write_layout(dir, "k.tif", layout);
        // Asks for the whole image at exactly its size, so a good read returns RETSTAT 0 rather
        // than -1.
        const Image im = decode(file, 1, 1, 4, 3, 1, 1, 4, 3, status, false, c.square);
        ASSERT_EQ(im.retstat, 0) << im.messages;
        // Opposite corners are checked, since every pixel holds the same bits.
        EXPECT_EQ(im.at(1, 1), c.expected);
        EXPECT_EQ(im.at(4, 3), c.expected);
    }
}

TEST_F(Tiff, PackedTwelveBitRowsOfOddWidthStartOnWholeBytes)
{
    // Five 12-bit pixels fill 60 bits, so each row ends half way through its eighth byte. The next
    // row has to start on byte 9, not on bit 61.
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "MM" : "II");
        TiffLayout layout;
        layout.big = big;
        layout.bits = 12;
        layout.width = 5;
        layout.height = 7;
        // Strips of 3 rows over 7 rows also put strip boundaries inside the region that is read.
        layout.rows_per_strip = 3;
        layout.value = [](int c, int r) { return static_cast<std::int64_t>(397 * c + 31 * r); };
        const std::string file = write_layout(dir, "p.tif", layout);
        // Reads columns 2 to 5 and rows 2 to 6. Program pixel (x, y) is file column x + 1, file
        // row 7 - (y + 1) + 1.
        const Image im = decode(file, 2, 2, 5, 6, 1, 1, 8, 8, status);
        ASSERT_EQ(im.retstat, 0) << im.messages;
        for (int y = 1; y <= 5; ++y)
            for (int x = 1; x <= 4; ++x)
                EXPECT_EQ(im.at(x, y), static_cast<float>(397 * (x + 1) + 31 * (7 - (y + 1) + 1))) << x << "," << y;
    }
}

TEST_F(Tiff, ImageQuantSquaresAndMirrors)
{
    TiffLayout layout;
    layout.width = 3;
    layout.height = 2;
    // Column 3 holds 21471, column 2 holds 1000, and column 1 holds its file row number.
    layout.value = [](int c, int r) { return static_cast<std::int64_t>(c == 3 ? 21471 : (c == 2 ? 1000 : r)); };
    const std::string file = write_layout(dir, "q.gel", layout);
    // Passes true for the ImageQuant flag on a .gel file, which turns on squaring and mirroring.
    const Image im = read_keyboard(file, "1\n1\n1\n1\n\n\n", 8, 8, status, true);
    ASSERT_EQ(im.retstat, 0) << im.messages;
    // Mirrored, program column 1 is file column 3, and 21471 squared over 21471 is 21471 again.
    EXPECT_EQ(im.at(1, 1), 21471.0f); // column 1 is the file's last column
    // Column 2 squared over the divisor: 1000 * 1000 / 21471 is about 46.5744.
    EXPECT_NEAR(im.at(2, 2), 46.5744f, 0.00005f);
    EXPECT_NEAR(im.at(3, 1), 4.0f / 21471.0f, 1.0e-9f); // file row 2, column 1: 2 * 2 / 21471
}

// --- Files that are refused ----------------------------------------------------------

TEST_F(Tiff, BrokenOrUnsupportedFilesAreRefusedWithoutStatus)
{
    // Each case changes the default layout in one way. RETSTAT 2 marks an image that cannot be
    // decoded, 3 a bad header, and 1 a directory beyond the end of the file.
    struct Case {
        const char* name;
        std::function<void(TiffLayout&)> change;
        int retstat;
        const char* message;
    } cases[] = {
        // Truncated strips were read as whatever the buffer held; rows per
        // strip 0 divided by zero; RGB and tags of several values gave a bad
        // STATUS instead of a refused file.
        {"truncated strip", [](TiffLayout& s) { s.cut = 1; }, 2, "reaches beyond the end of the file"},
        {"last strip missing",
         [](TiffLayout& s) {
             s.rows_per_strip = 1;
             s.cut = 8;
         },
         2, "Strip 3 of the image reaches beyond the end of the file"},
        {"rows per strip 0", [](TiffLayout& s) { s.rows_per_strip = 0; }, 2, "The number of rows per strip is 0"},
        {"strip table too short",
         [](TiffLayout& s) {
             s.rows_per_strip = 2;
             s.rows_per_strip_tag = 1;
         },
         2, "strip 3 is not given"},
        {"RGB",
         [](TiffLayout& s) {
             s.samples = 3;
             s.bits_count = 3;
             s.bits = 8;
         },
         2, "has 3 samples per pixel"},
        {"bits per sample listed per sample", [](TiffLayout& s) { s.bits_count = 2; }, 2,
         "WARNING: TIFF Integer tag contains        2 values"},
        {"compressed", [](TiffLayout& s) { s.compression = 5; }, 2,
         "WARNING: The Image has been compressed. Data Decompression is not"},
        {"24 bits", [](TiffLayout& s) { s.bits = 24; }, 2, "WARNING: Un-supported number of bits per pixel (24)"},
        {"16-bit floats", [](TiffLayout& s) { s.sample_format = 3; }, 2, "Un-supported sample format ( 3)"},
        {"not II or MM", [](TiffLayout& s) { s.order = 'X'; }, 3,
         "WARNING: The File does not start with II nor with MM. It is not a"},
        {"version 43", [](TiffLayout& s) { s.version = 43; }, 3, "WARNING: Bad TIFF file, tiff version =           43"},
        {"directory beyond the end", [](TiffLayout& s) { s.first_directory = 100000; }, 1, ""},
        // A strip at offset 0 showed the file header's bytes as pixels.
        {"strip at offset 0", [](TiffLayout& s) { s.strip_offset = 0; }, 2,
         "WARNING: Strip 1 of the image starts inside the file header (offset 0)"},
    };
    // In every case the status stays good and the arrays stay untouched: DATA(1, 1) is still -99
    // and XNUM still -7.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiffLayout layout;
        // Each case starts from a fresh default layout, so the changes never add up.
        c.change(layout);
        const std::string file = write_layout(dir, "bad.tif", layout);
        const Image im = decode(file, 1, 1, 4, 3, 1, 1, 8, 8, status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(im.retstat, c.retstat);
        EXPECT_TRUE(contains(im.messages, c.message)) << im.messages;
        EXPECT_EQ(im.at(1, 1), -99.0f);
        EXPECT_EQ(im.xnum, -7);
    }
    // Through the reader: one warning, RETSTAT 1, STATUS good.
    TiffLayout layout;
    layout.cut = 1;
    const Image im = read_keyboard(write_layout(dir, "cut.tif", layout), "1\n1\n1\n1\n\n\n", 8, 8, status);
    EXPECT_EQ(im.retstat, 1);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(contains(im.messages, "WARNING: Cannot decode image"));
}

// A file that became shorter while it was read: a strip that could not be
// read was refused after the strips before it had been decoded into the
// current data. The file is cut at each system read in turn (the byte
// reader's fault seam), through the keyboard reader and through the
// graphical front end: it is refused and the data stay as they were, until
// the cut comes after the last read and the image is read whole.
TEST_F(Tiff, FileShrinkingWhileItIsReadChangesNothing)
{
    // Fifteen strips, several read buffers.
    TiffLayout layout;
    // 300 rows in strips of 20 gives 15 strips.
    layout.width = 400;
    layout.height = 300;
    layout.rows_per_strip = 20;
    const std::string file = write_layout(dir, "big.tif", layout);
    constexpr int XM = 400, YM = 300;
    for (const bool graphical : {false, true}) {
        SCOPED_TRACE(graphical ? "graphical front end" : "keyboard reader");
        int refused = 0, strips_unread = 0;
        bool whole = false;
        // The loop stops at the first cut that leaves the read whole. The limit of 100 keeps it
        // from running forever if no cut ever does.
        for (int cut = 1; cut <= 100 && !whole; ++cut) {
            SCOPED_TRACE("cut at system read " + std::to_string(cut));
            // The cut is cleared straight after the read, so the checks that follow and the next
            // test read the file normally.
            fio_read_cut_at(cut);
            Image im = sized(XM, YM);
            if (graphical) {
                fiotest::Arrays a(XM, YM);
                // The arrays start at -99, so a refused read shows whether any strip reached them.
                a.data = im.data;
                a.defined = true;
                a.file_name = file;
                qtest::TerminalCapture capture;
                a.gui_input(FIO_NAMED_FILE, status);
                im.data = a.data;
                // An XNUM of 0 from the front end is mapped to -7, and a read counts as whole only
                // when it is defined and full width, so both paths are judged by the same checks.
                im.xnum = a.xnum == 0 ? -7 : a.xnum;
                im.retstat = a.defined && a.xnum == XM ? 0 : 1;
                im.messages = capture.text();
            } else {
                im = read_keyboard(file, "1\n1\n1\n1\n\n\n", XM, YM, status);
            }
            fio_read_cut_at(0);
            ASSERT_EQ(status, STATUS_GOOD);
            if (im.retstat == 0) {
                whole = true;
                // Samples every 7th row and every 3rd column rather than all 120000 pixels.
                for (int y = 1; y <= YM; y += 7)
                    for (int x = 1; x <= XM; x += 3)
                        ASSERT_EQ(im.at(x, y), static_cast<float>(x + 10 * (YM - y + 1))) << x << "," << y;
                continue;
            }
            ++refused;
            if (contains(im.messages, "of the image could not be read")) ++strips_unread;
            // A refused read must leave every element at -99, not only the first one.
            EXPECT_TRUE(std::all_of(im.data.begin(), im.data.end(), [](float v) { return v == -99.0f; }))
                << im.messages;
            EXPECT_EQ(im.xnum, -7);
        }
        EXPECT_TRUE(whole);
        // At least one cut has to fall after some strips were decoded, or the test never reaches
        // the case it is about.
        EXPECT_GE(strips_unread, 1); // the cut came between strips already decoded and the next
        EXPECT_GE(refused, strips_unread);
    }
}

TEST_F(Tiff, TooManyStripsGiveTheThreeLineWarning)
{
    TiffLayout layout;
    layout.width = 1;
    // A 10001-row image in one-row strips gives 10001 strip offsets, one more than the offset
    // table holds.
    layout.height = 10001;
    layout.bits = 8;
    layout.rows_per_strip = 1;
    const std::string file = write_layout(dir, "many.tif", layout);
    const Image im = read_keyboard(file, "1\n1\n1\n1\n\n\n", 8, 8, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(im.retstat, 1);
    EXPECT_TRUE(contains(im.messages, "WARNING: Problem inputting address of start of image. This is probably\n"
                                      "         because there are too many addresses pointing to different\n"
                                      "         parts of the image (\"strips\").\n"));
    EXPECT_TRUE(contains(im.messages, "WARNING: Cannot decode image"));
}

TEST_F(Tiff, ImageSizeAndItsExplanationOfABadHeader)
{
    // Opens the file, asks for the size of image IMAGE, collects the printed warning in SAID,
    // closes the file, and returns RETSTAT.
    auto size_of = [&](const std::string& file, int image, int& w, int& h, std::string& said) {
        int retstat = -9, file_id = 0;
        fio_fileopen(file, "READ", retstat, file_id, status);
        qtest::TerminalCapture capture;
        fio_tiff_imagesize(file_id, image, retstat, w, h, status);
        said = capture.text();
        int close_retstat = 0;
        fio_fileclosec(file_id, close_retstat);
        return retstat;
    };
    TiffLayout layout;
    layout.width = 11;
    layout.height = 13;
    int w = 0, h = 0;
    std::string said;
    EXPECT_EQ(size_of(write_layout(dir, "g.tif", layout), 1, w, h, said), 0);
    EXPECT_EQ(w, 11);
    EXPECT_EQ(h, 13);
    // The file holds one image, so asking for image 2 gives RETSTAT 2.
    EXPECT_EQ(size_of(dir.file("g.tif"), 2, w, h, said), 2);
    // Image 0 sets ST_IO + 17 in the shared status, which is reset straight afterwards.
    size_of(dir.file("g.tif"), 0, w, h, said);
    EXPECT_EQ(status, ST_IO + 17);
    status = STATUS_GOOD;

    // A PGM header written under a .tif name. Its first eight bytes are printed in decimal in the
    // warning, as 80 53 10 51 32 50 10 255.
    fiotest::write_bytes(dir.file("text.tif"), Bytes{'P', '5', '\n', '3', ' ', '2', '\n', 255, 0, 0});
    EXPECT_EQ(size_of(dir.file("text.tif"), 1, w, h, said), 3);
    // Splits the captured text at each newline. Text after the last newline is dropped, which
    // leaves the 23 complete lines.
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> v;
        std::size_t at = 0, nl = 0;
        while ((nl = said.find('\n', at)) != std::string::npos) {
            v.push_back(said.substr(at, nl - at));
            at = nl + 1;
        }
        return v;
    }();
    ASSERT_EQ(lines.size(), 23u) << said;
    EXPECT_EQ(lines[0], "WARNING: Bad TIFF file, the first two bytes of a genuine TIFF file");
    EXPECT_TRUE(qtest::has_line(lines, "         73  73  42  0        or       77  77  0  42"));
    EXPECT_TRUE(qtest::has_line(lines, "            80   53   10   51   32   50   10  255"));
    EXPECT_EQ(lines[21], "         (Warning comes from FIO_TIFF_IMAGESIZE.)");
    EXPECT_EQ(status, STATUS_GOOD);

    // Through the reader: the size warning, RETSTAT 1.
    const Image im = read_keyboard(dir.file("text.tif"), "", 8, 8, status);
    EXPECT_EQ(im.retstat, 1);
    EXPECT_TRUE(contains(im.messages, "WARNING: Image size not returned from file"));
}

// --- Files we write ------------------------------------------------------------

// Data 0..1000 over a 6 by 5 array, rising along X and Y.
std::vector<float> ramp(int xm, int ym)
{
    // Element (x, y) is 40x + 100y + 0.4. For 6 by 5 that runs from 140.4 at (1, 1) to 740.4 at
    // (6, 5).
    std::vector<float> d(static_cast<std::size_t>(xm * ym));
    for (int y = 1; y <= ym; ++y)
        for (int x = 1; x <= xm; ++x) d[static_cast<std::size_t>((x - 1) + (y - 1) * xm)] = 40.0f * x + 100.0f * y + 0.4f;
    return d;
}

// Writes the region through the keyboard form, choosing TYPE_ITEM and
// answering LIMITS (empty lines take the defaults).
std::string write_keyboard(const std::string& file, const std::vector<float>& data, int xm, int ym, int xs, int ys,
                           int xe, int ye, const std::string& type_item, const std::string& limits,
                           std::string_view title, float pixel, int& data_type, std::int32_t& status)
{
    // The answers come in the order the writer asks for them: the file name, the data-type item,
    // then the scaling limits.
    qtest::Answers given(file + "\n" + type_item + "\n" + limits);
    qtest::TerminalCapture capture;
    // The Y pixel size is twice the X size. With 1.0e-4 that gives the 100 and 50 pixels per
    // centimetre that tiffinfo reports.
    fio_out_tiff(false, "input.dat", xm, ym, xs, ys, xe, ye, data.data(), title, "x", "y", "z", pixel, 2.0f * pixel,
                 data_type, status);
    return capture.text();
}

// The pixels of ImageMagick's text listing, in its order (top row first).
std::vector<double> listed_pixels(const std::string& text)
{
    std::vector<double> q;
    std::size_t at = 0;
    // Each pixel line of the listing holds ": (" followed by its first value, which atof reads up
    // to the first character that is not part of a number.
    while ((at = text.find(": (", at)) != std::string::npos) {
        at += 3;
        q.push_back(std::atof(text.c_str() + at));
    }
    return q;
}

// Writes the region of a ramp as 8-bit, 16-bit and float files and reads
// them back with our reader, and with the tools when WITH_TOOLS.
void check_our_files(const qtest::TempDir& dir, bool with_tools, std::int32_t& status)
{
    // The region is columns 2 to 5 and rows 2 to 4, so 4 by 3 pixels.
    const int xm = 6, ym = 5;
    const std::vector<float> data = ramp(xm, ym);
    std::vector<float> fractions = data;
    // The float case writes values under 1 so that ImageMagick's scale can be checked by
    // multiplying by 65535.
    for (float& v : fractions) v /= 1000.0f;
    struct Case {
        const char* item;
        int data_type;
        std::string limits;
        int bits;
        const std::vector<float>& data;
    } cases[] = {
        {"1 BYTE UNSIGNED INTEGERS", 8, "0\n1000\n", 8, data},
        {"2 BYTE", 16, "\n\n", 16, data},
        {"4 BYTE FLOATING POINT REALS", -32, "", 32, fractions},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const std::string file = dir.file("ours" + std::to_string(c.bits) + ".tif");
        // DATA_TYPE goes in as 16 and comes back as the type chosen by the item answered.
        int data_type = 16;
        write_keyboard(file, c.data, xm, ym, 2, 2, 5, 4, c.item, c.limits, "Ramp", 1.0e-4f, data_type, status);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(data_type, c.data_type);
        // Our reader: the region comes back in its orientation.
        const Image im = decode_all(file, status);
        ASSERT_EQ(im.retstat, -1) << im.messages;
        ASSERT_EQ(im.xnum, 4);
        ASSERT_EQ(im.ynum, 3);
        for (int y = 1; y <= 3; ++y)
            for (int x = 1; x <= 4; ++x) {
                // Program pixel (x, y) of the region is array element (x + 1, y + 1), whose index
                // is x + y * XM.
                const float v = c.data[static_cast<std::size_t>(x + y * xm)];
                // Worked case: at (1, 1) the value is 280.4, which stays 280.4 as a float, becomes
                // 280 in 16 bits, and in 8 bits with limits 0 to 1000 becomes round(71.502) = 72.
                const float e = c.bits == 32 ? v : (c.bits == 16 ? std::round(v) : std::round(v * 255.0f / 1000.0f));
                EXPECT_EQ(im.at(x, y), e) << x << "," << y;
            }
        if (!with_tools) continue;
        // libtiff: 13 tags, one strip at 512.
        const tifftest::ToolRun dump = tifftest::run_tool({tifftest::TIFFDUMP, file}, dir.path());
        ASSERT_EQ(dump.exit_code, 0) << dump.out;
        int tags = 0;
        // tiffdump prints each tag number in brackets, so one search per tag counts the 13 tags.
        for (const int tag : {256, 257, 258, 259, 262, 270, 273, 278, 279, 282, 283, 296, 339})
            tags += contains(dump.out, "(" + std::to_string(tag) + ")") ? 1 : 0;
        EXPECT_EQ(tags, 13) << dump.out;
        EXPECT_TRUE(contains(dump.out, "StripOffsets (273) LONG (4) 1<512>")) << dump.out;
        EXPECT_TRUE(contains(dump.out, "ImageDescription (270) ASCII (2) 5<Ramp\\0>")) << dump.out;
        const tifftest::ToolRun info = tifftest::run_tool({tifftest::TIFFINFO, file}, dir.path());
        EXPECT_EQ(info.exit_code, 0) << info.out;
        EXPECT_FALSE(contains(info.out, "Warning")) << info.out;
        EXPECT_TRUE(contains(info.out, "Resolution: 100, 50 pixels/cm")) << info.out;
        // ImageMagick: the same pixels, top row first (integers on their own
        // scale, shown inverted since white is zero; floats on its 16-bit
        // scale as they stand).
        const tifftest::ToolRun conv = tifftest::run_tool({tifftest::CONVERT, file, "txt:-"}, dir.path());
        ASSERT_EQ(conv.exit_code, 0) << conv.out;
        const std::vector<double> q = listed_pixels(conv.out);
        ASSERT_EQ(q.size(), 12u) << conv.out;
        for (int k = 0; k < 12; ++k) {
            // The listing starts at the top row, so k = 0 is program pixel (1, 3) and k = 11 is
            // (4, 1).
            const int x = 1 + k % 4, y = 3 - k / 4;
            const double v = im.at(x, y);
            const double e = c.bits == 8 ? 255.0 - v : (c.bits == 16 ? 65535.0 - v : 65535.0 * v);
            EXPECT_NEAR(q[static_cast<std::size_t>(k)], e, c.bits == 32 ? 1.0 : 0.0) << x << "," << y;
        }
    }
}

TEST_F(Tiff, OurFilesReadBack)
{
    check_our_files(dir, false, status);
}

TEST_F(Tiff, OurFilesReadByTheTools)
{
    if (!tifftest::have_tool(tifftest::TIFFDUMP) || !tifftest::have_tool(tifftest::TIFFINFO) ||
        !tifftest::have_tool(tifftest::CONVERT))
        GTEST_SKIP() << "libtiff's tiffdump and tiffinfo and ImageMagick convert are needed (make deps)";
    check_our_files(dir, true, status);
}

std::uint32_t header_word(const Bytes& b, std::size_t at)
{
    // The word is read in the machine's byte order, the same order the header is written in.
    return io_big_endian() ? (std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
                              std::uint32_t{b[at + 2]} << 8 | b[at + 3])
                           : fiotest::le32(b, at);
}

TEST_F(Tiff, SixteenBitScalingAndTheHeader)
{
    const int xm = 40, ym = 30;
    std::vector<float> plain(static_cast<std::size_t>(xm * ym));
    // Values from 0.25 to 1000.25, repeating every 1001 elements.
    for (std::size_t k = 0; k < plain.size(); ++k) plain[k] = static_cast<float>(k % 1001) + 0.25f;
    std::vector<float> extremes = plain;
    // One value above 65535 and one below zero, so the defaults have to scale instead of keep.
    extremes[0] = 70000.0f;
    extremes[1] = -3.0f;
    struct Case {
        const char* name;
        const std::vector<float>& data;
        std::string limits;
        std::function<float(float)> expected;
        const char* range; // the minimum and maximum said
    } cases[] = {
        {"defaults keep data of 0 to 1000", plain, "\n\n", [](float v) { return std::round(v); },
         "INFO: Data minimum value =  0.2500000\nINFO: Data maximum value =   1000.250"},
        {"defaults from a negative minimum to a maximum above 65535", extremes, "\n\n",
         [](float v) { return std::round((v + 3.0f) * 65535.0f / 70003.0f); },
         "INFO: Data minimum value =  -3.000000\nINFO: Data maximum value =   70000.00"},
        {"0 to 65535 clamps", extremes, "0\n65535\n",
         [](float v) { return std::clamp(std::round(v), 0.0f, 65535.0f); }, ""},
        {"limits 100 to 300", extremes, "100\n300\n",
         [](float v) { return std::clamp(std::round((v - 100.0f) * 65535.0f / 200.0f), 0.0f, 65535.0f); }, ""},
        {"equal limits", extremes, "500\n500\n", [](float v) { return v > 500.0f ? 65535.0f : 0.0f; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float>& data = c.data;
        const std::string file = dir.file("s16.tif");
        int data_type = 16;
        const std::string said =
            write_keyboard(file, data, xm, ym, 1, 1, 37, 29, "", c.limits, "ab", 0.0f, data_type, status);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_TRUE(contains(said, c.range)) << said;
        const Bytes b = fiotest::read_bytes(file);
        // One strip at 512 in whole records; 13 entries, no second directory.
        EXPECT_EQ(b.size(), 512u + (37u * 29u * 2u + 511u) / 512u * 512u);
        // The directory at byte 8 starts with its entry count in machine order, which is 13.
        EXPECT_EQ(b[8] + 256 * b[9], io_big_endian() ? 13 * 256 : 13);
        // The next-directory offset follows 8 + 2 + 13 * 12 = 166 bytes, and a value of 0 ends the
        // directory chain.
        EXPECT_EQ(header_word(b, 166), 0u);
        // Pixel size 0 gives a resolution of 1/1; a short title its prefix.
        EXPECT_EQ(header_word(b, 170), 1u);
        EXPECT_EQ(header_word(b, 174), 1u);
        // The description starts at byte 186 with the title after a fixed prefix, and ends with a
        // zero byte.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[186])), "QALTO: ab");
        const Image im = decode_all(file, status, 40, 30);
        ASSERT_EQ(im.retstat, -1);
        ASSERT_EQ(im.xnum, 37);
        for (int y = 1; y <= 29; ++y)
            for (int x = 1; x <= 37; ++x)
                ASSERT_EQ(im.at(x, y), c.expected(data[static_cast<std::size_t>((x - 1) + (y - 1) * xm)]))
                    << x << "," << y;
    }
}

TEST_F(Tiff, LongTitleIsCutToFitTheHeader)
{
    const std::vector<float> data(4, 1.0f);
    const std::string file = dir.file("t.tif");
    int data_type = -32;
    // 400 characters plus trailing blanks, far more than the header holds.
    write_keyboard(file, data, 2, 2, 1, 1, 2, 2, "4 BYTE", "", std::string(400, 'T') + "   ", 1.0e-4f, data_type,
                   status);
    ASSERT_EQ(status, STATUS_GOOD);
    const Bytes b = fiotest::read_bytes(file);
    // The title fills bytes 186 to 510, which is 325 characters, and byte 511 holds the zero that
    // ends it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[186])), std::string(325, 'T'));
    EXPECT_EQ(b[511], 0);
    // Pixel size 1.0e-4 gives 100 pixels a centimetre as the rational 1000000 / 10000; the Y size,
    // twice as large, gives 500000 / 10000.
    EXPECT_EQ(header_word(b, 170), 1000000u); // 100 pixels a centimetre, times 10000
    EXPECT_EQ(header_word(b, 174), 10000u);
    EXPECT_EQ(header_word(b, 178), 500000u);
    EXPECT_EQ(decode_all(file, status).at(2, 2), 1.0f);
}

TEST_F(Tiff, GraphicalFormKeepsTheTypeAndAFailedWriteKeepsTheOldFile)
{
    const std::vector<float> data = ramp(6, 5);
    const std::string file = dir.file("g.tif");
    {
        // NO turns down the offered name, which the writer derives from the input file's name
        // without its directory. The file name follows, and the two empty lines take the default
        // limits.
        qtest::Answers given("NO\n" + file + "\n\n\n");
        qtest::TerminalCapture capture;
        int data_type = 8;
        fio_out_tiff(true, "/some/where/run7.dat", 6, 5, 1, 1, 6, 5, data.data(), "Title", "x", "y", "z", 1.0e-4f,
                     1.0e-4f, data_type, status);
        EXPECT_TRUE(contains(capture.text(), "USE:  run7.tif")) << capture.text();
        EXPECT_EQ(data_type, 8);
    }
    ASSERT_EQ(status, STATUS_GOOD);
    const Bytes before = fiotest::read_bytes(file);
    // The top row is stored first, so its last pixel sits at byte 512 + 5. With the default
    // limits, the maximum scales to 255.
    ASSERT_EQ(before[512 + 5], 255); // the top row's last pixel, the maximum
    for (const int failing : {1, 2}) {
        SCOPED_TRACE(failing);
        // Makes the first or the second save step fail. Either way, the existing file has to be
        // left byte for byte as it was.
        io_save_fail_at(failing);
        int data_type = 16;
        const std::string said =
            write_keyboard(file, data, 6, 5, 1, 1, 6, 5, "2 BYTE", "\n\n", "Other", 1.0e-4f, data_type, status);
        EXPECT_EQ(status, ST_FIO + 1010);
        EXPECT_TRUE(contains(said, "WARNING: Error in writing file") || contains(said, "ERROR: Failed to output"))
            << said;
        EXPECT_EQ(fiotest::read_bytes(file), before);
        // Clears the error status before the next case writes again.
        st_def_system(status);
    }
}

TEST_F(Tiff, WriterArgumentsAreChecked)
{
    const std::vector<float> data(4, 1.0f);
    struct Case {
        int xm, ym, xs, xe, type;
        std::int32_t expected;
    } cases[] = {
        {0, 2, 1, 1, 16, ST_QTO + 1}, {2, 0, 1, 1, 16, ST_QTO + 2}, {2, 2, 1, 2, 12, ST_QTO + 17},
        {2, 2, 1, 3, 16, ST_QTO + 5},
    };
    for (const Case& c : cases) {
        std::int32_t s = STATUS_GOOD;
        int type = c.type;
        fio_out_tiff(false, "", c.xm, c.ym, c.xs, 1, c.xe, 1, data.data(), "", "", "", "", 1.0f, 1.0f, type, s);
        EXPECT_EQ(s, c.expected);
    }
}

} // namespace
