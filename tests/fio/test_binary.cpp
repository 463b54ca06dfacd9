// Raw binary images: the writer's file and ".info" header read back with
// the header's defaults, every pixel type and layout through the layout
// questions, truncated files and damaged headers, padded records, the
// scaling range check, the DENZO file, and recognition reaching the reader.
#include "fio_fixture.hpp"
#include "tiff_fixture.hpp"

#include "fio/formats/fio_binary.hpp"

#include <cmath>
#include <sstream>
#include <algorithm>
#include <vector>

namespace {

using fiotest::Bytes;

// Fill value for every output array of a read; any element still holding it afterwards was never
// written by the reader.
constexpr float SENTINEL = -99.0f;

// Runs the shared fixture's SetUp first and only then fio_binary_reset_for_tests, so each test
// starts without the binary layout kept by an earlier read. The series step at the end of the
// types test shows that such a layout otherwise carries from one read to the next.
struct BinaryTest : fiotest::FioTest {
    void SetUp() override
    {
        fiotest::FioTest::SetUp();
        fio_binary_reset_for_tests();
    }
};

// The program arrays of a read.
struct Read {
    // xm and ym are declared before the vectors, so the default member initializers that size
    // data, x_axis and y_axis see the constructed values; moving the declaration below them would
    // size the arrays from uninitialised ints.
    explicit Read(int x, int y) : xm(x), ym(y) {}
    int xm, ym;
    // Starting values that no successful read leaves in place; untouched() relies on xnum staying
    // -7 to recognise a refused read.
    int retstat = -9, xnum = -7, ynum = -7;
    // Starts true so that a reader clearing the flag is visible; the round-trip test expects
    // false.
    bool variances_exist = true;
    // Row-major with x fastest: element (x, y) lives at (x-1) + (y-1)*xm, the layout at() reads
    // back.
    std::vector<float> data = std::vector<float>(static_cast<std::size_t>(xm * ym), SENTINEL);
    std::vector<float> x_axis = std::vector<float>(static_cast<std::size_t>(xm), SENTINEL);
    std::vector<float> y_axis = std::vector<float>(static_cast<std::size_t>(ym), SENTINEL);
    std::string title = "old", xlabel = "old", ylabel = "old", zlabel = "old";
    // Caller pixel sizes that a read without a header must leave alone (the keyboard warning test
    // checks xp stays 7).
    float xp = 7.0f, yp = 8.0f, overload = -1.0f;
    std::vector<std::string> lines;
    // One-based access. For example, with xm = 4, at(3, 2) reads index 2 + 1*4 = 6.
    float at(int x, int y) const { return data[static_cast<std::size_t>((x - 1) + (y - 1) * xm)]; }
    // True only when every data element is still SENTINEL and xnum, title and xp keep their
    // starting values; the axes, labels, yp and overload are not checked.
    bool untouched() const
    {
        for (float v : data)
            if (v != SENTINEL) return false;
        return xnum == -7 && title == "old" && xp == 7.0f;
    }
};

// Reads FILE through the keyboard questions (FILE_DEFINED false) or the
// layout form asked in the terminal (true), with ANSWERS.
void read_binary(Read& r, bool form, const std::string& file, const std::string& answers, std::int32_t& status,
                 bool interactive = true)
{
    // A modifiable copy goes in as the file-name argument, so FILE itself stays as the caller
    // passed it.
    std::string name = file;
    // The answers feed the keyboard questions and the capture records terminal output. Both must
    // outlive the call, and the captured lines are copied out before the capture is destroyed at
    // the end of the function.
    qtest::Answers input(answers);
    qtest::TerminalCapture capture;
    fio_in_binary(form, interactive, r.xm, r.ym, r.variances_exist, name, r.retstat, r.xnum, r.ynum,
                  r.x_axis.data(), r.y_axis.data(), r.data.data(), nullptr, r.title, r.xlabel, r.ylabel, r.zlabel,
                  r.xp, r.yp, r.overload, status);
    r.lines = capture.lines();
}

// Appends the bytes of V in the requested order. The native bytes are copied out and reversed only
// when BIG differs from the host order, so put<std::uint16_t>(b, 0x0102, true) appends 01 02 on
// either host.
template <class T>
void put(Bytes& b, T v, bool big)
{
    unsigned char c[sizeof(T)];
    std::memcpy(c, &v, sizeof(T));
    if (big != io_big_endian()) std::reverse(c, c + sizeof(T));
    b.insert(b.end(), c, c + sizeof(T));
}

// Splits on '\n' only; text after the last newline is not returned, and an empty file gives no
// lines.
std::vector<std::string> text_lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : qtest::read_file(path)) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return lines;
}

// The region 2..4 x 2..3 of a 5 x 4 image goes out as 2-byte little-endian
// integers with its ".info" file; the keyboard input offers the header's
// size, type and order and returns its pixel sizes.
TEST_F(BinaryTest, WrittenFileAndHeaderReadBackWithTheHeadersDefaults)
{
    constexpr int XM = 5, YM = 4;
    std::vector<float> data(XM * YM);
    // Pixel (x, y) holds 100*((x-1) + (y-1)*5) + 0.4, so the region's last pixel (4, 3) holds
    // 100*13 + 0.4 = 1300.4 and the written file shows the fraction dropped.
    for (int i = 0; i < XM * YM; ++i) data[static_cast<std::size_t>(i)] = 100.0f * static_cast<float>(i) + 0.4f;
    const std::string file = dir.file("img.bin");
    int retstat = -9;
    {
        // Name, record length (a row), first record, little endian, range.
        qtest::Answers answers(file + "\n\n\nNO\n0\n65535\n");
        qtest::TerminalCapture capture;
        // The region 2..4 by 2..3 is 3 x 2 pixels at 2 bytes each, so 12 data bytes. The pixel
        // sizes are in metres and appear in the header as 50 and 75 microns; the true before the
        // byte count comes with a ".info" file being written, whereas the raw-form and ImageMagick
        // tests pass false and find none.
        fio_out_binary(false, "", XM, YM, 2, 2, 4, 3, data.data(), "My title", "X lab", "Y lab", "Z lab", 5.0e-5f,
                       7.5e-5f, true, 2, retstat, status);
    }
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(retstat, 0);
    const Bytes bytes = fiotest::read_bytes(file);
    ASSERT_EQ(bytes.size(), 12u);
    // Row 2 first (bottom row first): pixels 2..4 of row 2 are 600.4, 700.4, 800.4.
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 600);
    // The last two bytes are pixel (4, 3), 1300.4, stored as 1300 because the range 0..65535 maps
    // onto itself.
    EXPECT_EQ(bytes[10] | bytes[11] << 8, 1300);
    const std::vector<std::string> info = text_lines(file + ".info");
    const std::vector<std::string> want = {
        "Name of binary file containing image data = img.bin",
        "Number of pixels (horizontal/vertical) =          3         2",
        "Integer data: Number of bytes per pixel =  2 (unsigned)",
        "The data has been written in \"little endian\" format. (Normal for VAX/PCs)",
        "Nominal horizontal pixel size =       50.000 (microns)",
        "Nominal vertical pixel size   =       75.000 (microns)",
        "Pixel number of first output pixel (pixel offsets) =          2         2",
        "Title = My title",
        "X-axis label = X lab",
        "Y-axis label = Y lab",
        "Z-axis label = Z lab",
        "Input data value scaled to lowest file value  =  0.0000000E+00",
        "Input data value scaled to highest file value =  6.5535000E+04",
        "Record length =        6 (bytes); First output record =        1",
    };
    EXPECT_EQ(info, want);

    // Every question answered by its default: the header's.
    Read r(4, 4);
    // Arrays 4 x 4 are larger than the 3 x 2 image, so only the first three columns of the first
    // two rows are written. After the file name, six empty answers take every default offered by
    // the header.
    read_binary(r, false, "", file + "\n\n\n\n\n\n", status);
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(r.retstat, 0);
    EXPECT_TRUE(qtest::has_line(r.lines, "INFO: '.info' file has been found and will be used for defaults"));
    EXPECT_EQ(r.xnum, 3);
    EXPECT_EQ(r.ynum, 2);
    EXPECT_EQ((std::vector<float>{r.at(1, 1), r.at(3, 1), r.at(1, 2), r.at(3, 2)}),
              (std::vector<float>{600, 800, 1100, 1300}));
    EXPECT_EQ(r.at(4, 1), SENTINEL);
    EXPECT_FLOAT_EQ(r.xp, 5.0e-5f);
    EXPECT_FLOAT_EQ(r.yp, 7.5e-5f);
    // For unsigned 2-byte data the overload is half a step below the largest file value 65535; the
    // byte cases below give 255.5 in the same way.
    EXPECT_EQ(r.overload, 65534.5f);
    // The title comes back as the file name and the labels as reader defaults, not as the header's
    // "My title" and "X lab".
    EXPECT_EQ(r.title, file);
    EXPECT_EQ(r.xlabel, "Columns");
    EXPECT_EQ(r.zlabel, "Intensity");
    // Axis values sit at pixel centres counted from zero (element i holds i + 0.5); the header's
    // pixel offsets 2, 2 do not shift them.
    EXPECT_EQ(r.x_axis[2], 2.5f);
    EXPECT_EQ(r.y_axis[1], 1.5f);
    EXPECT_FALSE(r.variances_exist);
    // The layout went to the database for the next run.
    int len = 0, db = 0;
    std::string type;
    // The stored key holds the same text that the data-type question accepts as an answer.
    io_inq_keyvalue("IN_BIN_DATA_TYPE", len, type, db, status);
    EXPECT_EQ(type, "INTEGER (2-BYTE)");
}

// A big-endian file (its header says so) is swapped on input; 4-byte
// output is signed and scaled symmetrically.
TEST_F(BinaryTest, BigEndianHeaderSetsSwappingAndFourByteValuesAreSigned)
{
    constexpr int XM = 3, YM = 2;
    const std::vector<float> data = {-1000.0f, 0.0f, 1000.0f, 250.0f, -250.0f, 500.0f};
    const std::string file = dir.file("big.bin");
    int retstat = -9;
    {
        // After the name and the two record defaults, YES asks for big-endian output and
        // -1000..2147483648 sets the range whose limit makes the scale factor 1.
        qtest::Answers answers(file + "\n\n\nYES\n-1000\n2147483648\n");
        qtest::TerminalCapture capture;
        fio_out_binary(false, "", XM, YM, 1, 1, XM, YM, data.data(), "", "", "", "", 1.0e-4f, 1.0e-4f, true, 4,
                       retstat, status);
    }
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(retstat, 0);
    const Bytes bytes = fiotest::read_bytes(file);
    ASSERT_EQ(bytes.size(), 24u);
    EXPECT_EQ((bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3]), -1000); // factor 1: |limit| 2^31
    const std::vector<std::string> info = text_lines(file + ".info");
    ASSERT_GE(info.size(), 4u);
    // The signed variant of this line ends with two spaces, and the damaged-header test uses it in
    // exactly that form.
    EXPECT_EQ(info[2], "Integer data: Number of bytes per pixel =  4 (signed)  ");
    EXPECT_EQ(info[3], "The data has been written in \"big endian\" format. (Normal for HP/SUN/SG)");
    EXPECT_EQ(info[7], "Title = ");

    Read r(3, 2);
    read_binary(r, false, "", file + "\n\n\n\n\n\n", status);
    ASSERT_EQ(r.retstat, 0);
    // With factor 1 and whole-number input, every value returns exactly, including the negatives.
    EXPECT_EQ(r.data, data);
    EXPECT_EQ(r.overload, 2147483648.0f);
    // "PERFORM BYTE SWAPPING" offered the header's answer.
    const std::string swap_default = io_big_endian() ? "NO" : "YES";
    bool offered = false;
    for (const std::string& l : r.lines) offered |= l.find("PERFORM BYTE SWAPPING [" + swap_default) != std::string::npos;
    EXPECT_TRUE(offered);
}

// Every data type and layout through the layout questions: width, height,
// type, signed, swap, starting byte.
TEST_F(BinaryTest, TypesOrdersWideRowsAndHeaderBytes)
{
    struct Case {
        const char* what;
        Bytes file;
        // Answers in order: width, height, data type, signed, swap, starting byte (one-based).
        std::string answers; // after the file name is given by the caller
        int xnum, ynum;
        std::vector<float> want; // (1,1), (2,1), (1,2), (2,2) as far as read
        float overload;
    };
    // Builds 2-byte values in the given byte order, cast to signed or unsigned; the cast alone
    // decides how negative inputs are stored.
    auto i2 = [](std::initializer_list<int> v, bool big, bool sign) {
        Bytes b;
        for (int x : v) {
            if (sign) put<std::int16_t>(b, static_cast<std::int16_t>(x), big);
            else put<std::uint16_t>(b, static_cast<std::uint16_t>(x), big);
        }
        return b;
    };
    const bool host_big = io_big_endian();
    // Starting byte 513 is one-based, so exactly these 512 filler bytes are skipped before the
    // pixels.
    Bytes header512(512, 0xAB);
    Bytes skipped = header512;
    const Bytes px = i2({1, 2, 3, 4}, host_big, false);
    skipped.insert(skipped.end(), px.begin(), px.end());
    // Read as signed bytes, 200 becomes 200 - 256 = -56 and 255 becomes -1; read as unsigned they
    // stay as written.
    Bytes bytes = {200, 10, 255, 0};
    Bytes reals, ints;
    // The reals are written in the order opposite to the host, so their case answers YES to
    // swapping.
    for (float v : {1.5f, -2.0f, 3.25f, 1.0e20f}) put<float>(reals, v, !host_big);
    // 2147483647 has no exact float and becomes 2147483648.0f, the same float the expectation
    // spells as 2147483647.0f. Read unsigned, -5 becomes 2^32 - 5 = 4294967291.
    for (int v : {-5, 70000, 2147483647, 0}) put<std::int32_t>(ints, v, host_big);
    // A 3 x 2 image read into arrays 2 wide: the left part of each row.
    const Bytes wide = i2({11, 12, 13, 21, 22, 23}, !host_big, false);
    const std::vector<Case> cases = {
        {"unsigned 2-byte, host order", px, "2\n2\nINTEGER (2-BYTE)\nNO\nNO\n1\n", 2, 2, {1, 2, 3, 4}, 65534.5f},
        {"signed swapped", i2({-1, 2, -30000, 4}, !host_big, true), "2\n2\nINTEGER (2-BYTE)\nYES\nYES\n1\n", 2, 2,
         {-1, 2, -30000, 4}, 65534.5f},
        {"unsigned reads negatives as large", i2({-1, 2, 3, 4}, host_big, true),
         "2\n2\nINTEGER (2-BYTE)\nNO\nNO\n1\n", 2, 2, {65535, 2, 3, 4}, 65534.5f},
        {"a 512-byte header skipped", skipped, "2\n2\nINTEGER (2-BYTE)\nNO\nNO\n513\n", 2, 2, {1, 2, 3, 4},
         65534.5f},
        {"bytes signed", bytes, "2\n2\nBYTE VALUES\nYES\nNO\n1\n", 2, 2, {-56, 10, -1, 0}, 255.5f},
        {"bytes unsigned", bytes, "2\n2\nBYTE VALUES\nNO\nNO\n1\n", 2, 2, {200, 10, 255, 0}, 255.5f},
        {"reals swapped", reals, "2\n2\nREAL (4-BYTE IEEE)\nNO\nYES\n1\n", 2, 2, {1.5f, -2.0f, 3.25f, 1.0e20f},
         1.7e38f},
        {"4-byte signed", ints, "2\n2\n4-BYTE INTEGER\nYES\nNO\n1\n", 2, 2, {-5, 70000, 2147483647.0f, 0},
         2147483648.0f},
        {"4-byte unsigned", ints, "2\n2\n4-BYTE INTEGER\nNO\nNO\n1\n", 2, 2, {4294967291.0f, 70000, 2147483647.0f, 0},
         2147483648.0f},
        {"rows wider than the arrays", wide, "3\n2\nINTEGER (2-BYTE)\nNO\nYES\n1\n", 2, 2, {11, 12, 21, 22},
         65534.5f},
        {"more rows than the arrays", i2({1, 2, 3, 4, 5, 6}, host_big, false), "2\n3\nINTEGER (2-BYTE)\nNO\nNO\n1\n",
         2, 2, {1, 2, 3, 4}, 65534.5f},
    };
    const std::string file = dir.file("raw.dat");
    // Every case rewrites the same file and reads into fresh sentinel arrays, so nothing from the
    // previous case can satisfy the checks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fiotest::write_bytes(file, c.file);
        Read r(2, 2);
        read_binary(r, true, file, c.answers, status);
        ASSERT_EQ(status, STATUS_GOOD);
        ASSERT_EQ(r.retstat, 0);
        EXPECT_EQ(r.xnum, c.xnum);
        EXPECT_EQ(r.ynum, c.ynum);
        EXPECT_EQ((std::vector<float>{r.at(1, 1), r.at(2, 1), r.at(1, 2), r.at(2, 2)}), c.want);
        EXPECT_EQ(r.overload, c.overload);
    }

    // A series step reads the next file with the kept layout, asking nothing.
    fiotest::write_bytes(file, i2({7, 8, 9, 10}, host_big, false));
    Read r(2, 2);
    read_binary(r, true, file, "2\n2\nINTEGER (2-BYTE)\nNO\nNO\n1\n", status);
    fiotest::write_bytes(file, i2({1, 2, 3, 4}, !host_big, false));
    {
        // The keys hold the layout: a swap set there reaches the series step.
        int db = 0;
        io_set_lkeyvalue("IN_BIN_SWAP", true, db, status);
    }
    Read next(2, 2);
    read_binary(next, true, file, "", status, false);
    ASSERT_EQ(next.retstat, 0);
    EXPECT_EQ(next.at(2, 2), 4.0f);
}

// The keyboard warns of arrays too small for the file's image.
TEST_F(BinaryTest, KeyboardWarnsOfArraysTooSmall)
{
    const std::string file = dir.file("w.bin");
    // Twelve bytes are exactly a 3 x 2 image of 2-byte pixels, which is wider than the 2 x 2
    // arrays it is read into.
    fiotest::write_bytes(file, Bytes(3 * 2 * 2, 1));
    Read r(2, 2);
    read_binary(r, false, "", file + "\n3\n2\nINTEGER (2-BYTE)\nNO\nNO\n", status);
    ASSERT_EQ(r.retstat, 0);
    EXPECT_TRUE(qtest::has_line(r.lines, "WARNING: Internal dimensions are too small to input all of the data"));
    EXPECT_TRUE(qtest::has_line(r.lines, "WARNING: No '.info' file, so unknown image size, and pixel sizes"));
    EXPECT_EQ(r.xp, 7.0f); // no header: the caller's pixel sizes stand
}

// Files the reader refuses leave the arrays as they were and STATUS good.
TEST_F(BinaryTest, RefusedFilesLeaveTheArraysUnchanged)
{
    struct Case {
        const char* what;
        std::size_t size;
        std::string answers;
        int retstat;
    };
    const std::vector<Case> cases = {
        {"shorter than the image", 2 * 2 * 2 - 1, "2\n2\nINTEGER (2-BYTE)\nNO\nNO\n1\n", 5},
        {"header larger than the file", 8, "2\n2\nINTEGER (2-BYTE)\nNO\nNO\n4\n", 5},
        {"huge declared image", 64, "999999\n999999\n4-BYTE INTEGER\nNO\nNO\n1\n", 5},
        {"cancelled", 8, "2\n\\\\\n", -1},
    };
    const std::string file = dir.file("short.bin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fiotest::write_bytes(file, Bytes(c.size, 7));
        Read r(2, 2);
        read_binary(r, true, file, c.answers, status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(r.retstat, c.retstat);
        EXPECT_TRUE(r.untouched());
    }
    Read r(2, 2);
    // A file that does not exist gives a nonzero retstat and the open warning, while the arrays
    // keep their sentinels.
    read_binary(r, true, dir.file("missing.bin"), "2\n2\nINTEGER (2-BYTE)\nNO\nNO\n1\n", status);
    EXPECT_NE(r.retstat, 0);
    EXPECT_TRUE(qtest::has_line(r.lines, "WARNING: Error in opening file"));
    EXPECT_TRUE(r.untouched());
}

// Damaged ".info" files: the reading stops at the bad line with its
// message; what was decoded before stays.
TEST_F(BinaryTest, DamagedHeaderFilesStopAtTheBadLine)
{
    const std::vector<std::string> good = {
        "Name of binary file containing image data = a.bin",
        "Number of pixels (horizontal/vertical) =         30        20",
        "Integer data: Number of bytes per pixel =  4 (signed)  ",
        "The data has been written in \"big endian\" format. (Normal for HP/SUN/SG)",
        "Nominal horizontal pixel size =       50.000 (microns)",
        "Nominal vertical pixel size   =       60.000 (microns)",
        "Pixel number of first output pixel (pixel offsets) =          1         1",
        "Title = The title",
        "X-axis label = =x",
        "Y-axis label =",
        "Z-axis label = z",
        "Input data value scaled to lowest file value  = -1.0000000E+00",
        "Input data value scaled to highest file value =  2.0000000E+00",
    };
    struct Case {
        const char* what;
        // With -1 no line is replaced, which is the intact case.
        int line;             // 0-based line replaced
        std::string text;     // its new text ("<cut>": the file ends before it)
        std::string message;  // the first error line
        int width;            // what was decoded
        float x_pixel;
        std::string title;
    };
    const std::vector<Case> cases = {
        {"intact", -1, "", "", 30, 5.0e-5f, "The title"},
        {"signed in capitals", 2, "Integer data: Number of bytes per pixel =  2 (SIGNED)",
         "ERROR: Number of bytes per pixel, or signed/unsigned values is not correct,", 30, 1.0f, "t"},
        {"sizes not numbers", 1, "Number of pixels (horizontal/vertical) = ten twenty",
         "ERROR: The image size values are not correct, the '.info' file is", 9, 1.0f, "t"},
        {"size zero", 1, "Number of pixels (horizontal/vertical) = 0 5",
         "ERROR: The image size values are not correct, the '.info' file is", 9, 1.0f, "t"},
        {"no byte order", 3, "The data has been written somehow",
         "ERROR: The endianess of the data is not correctly defined,", 30, 1.0f, "t"},
        {"pixel size not a number", 5, "Nominal vertical pixel size   = big",
         "ERROR: The Y pixel size is not correctly defined, ", 30, 5.0e-5f, "t"},
        {"title without =", 7, "Title: none", "ERROR: The '.info' file is the wrong file or has been corrupted", 30,
         5.0e-5f, "t"},
        {"lowest value bad", 11, "Input data value scaled to lowest file value  = ?",
         "ERROR: The lowest value is not correctly defined,", 30, 5.0e-5f, "The title"},
        {"cut short", 6, "<cut>", "WARNING: Problem reading from .info file", 30, 5.0e-5f, "t"},
    };
    const std::string data_file = dir.file("a.bin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        for (int i = 0; i < static_cast<int>(good.size()); ++i) {
            // For "<cut>" the text stops before the named line, so the file simply ends there.
            if (i == c.line && c.text == "<cut>") break;
            text += (i == c.line ? c.text : good[static_cast<std::size_t>(i)]) + "\n";
        }
        const Bytes bytes(text.begin(), text.end());
        fiotest::write_bytes(data_file + ".info", bytes);
        std::string title = "t", xl = "x", yl = "y", zl = "z";
        int width = 9, height = 9, nbytes = 0;
        float lowest = 0, highest = 0, xp = 1.0f, yp = 1.0f;
        bool swap = false, sign = false;
        qtest::TerminalCapture capture;
        // The reader gets the data file's name and opens the file with ".info" appended, the name
        // the header was written under.
        fio_in_headerfile(data_file, title, xl, yl, zl, width, height, lowest, highest, nbytes, swap, sign, xp, yp,
                          status);
        EXPECT_EQ(status, STATUS_GOOD);
        const std::vector<std::string> lines = capture.lines();
        if (c.message.empty()) {
            // An intact header prints a single line, whereas a damaged one prints at least two,
            // with the error message second.
            EXPECT_EQ(lines.size(), 1u);
            EXPECT_EQ(height, 20);
            EXPECT_EQ(nbytes, 4);
            EXPECT_TRUE(sign);
            // The big-endian header asks for swapping exactly when the host is little-endian.
            EXPECT_EQ(swap, !io_big_endian());
            EXPECT_FLOAT_EQ(yp, 6.0e-5f);
            // Only the first '=' separates the key, so "= =x" keeps "=x". A label line with
            // nothing after '=' yields a single space.
            EXPECT_EQ(xl, "=x");
            EXPECT_EQ(yl, " ");
            EXPECT_EQ(lowest, -1.0f);
            EXPECT_EQ(highest, 2.0f);
        } else {
            ASSERT_GE(lines.size(), 2u);
            // Both sides pass through io_used before comparing, so trailing padding in either does
            // not decide the match.
            EXPECT_EQ(io_used(lines[1]), io_used(c.message));
        }
        EXPECT_EQ(width, c.width);
        EXPECT_FLOAT_EQ(xp, c.x_pixel);
        EXPECT_EQ(title, c.title);
    }
    std::string t;
    int w = 0;
    float f = 0;
    bool b = false;
    // An empty file name is the one input here that sets STATUS instead of leaving it good.
    fio_in_headerfile("", t, t, t, t, w, w, f, f, w, b, b, f, f, status);
    EXPECT_EQ(status, ST_FIO + 33);
}

// Records longer than a row are padded: each row its own record, the rest
// zero. Without padding the values run on.
TEST_F(BinaryTest, PaddedRecordsHoldOneRowEach)
{
    // A row of 1000 2-byte pixels is 2000 bytes, which fits inside a 2048-byte record with 48
    // bytes to spare.
    constexpr int XM = 1000, YM = 2;
    std::vector<float> data(XM * YM, 3.0f);
    for (const bool pad : {true, false}) {
        SCOPED_TRACE(pad);
        const std::string file = dir.file(pad ? "pad.bin" : "run.bin");
        int retstat = -9;
        // Answers: name, record length 2048, pad YES or NO, default first record, little endian,
        // range 0..65535.
        qtest::Answers answers(file + "\n2048\n" + (pad ? "YES" : "NO") + "\n\nNO\n0\n65535\n");
        qtest::TerminalCapture capture;
        fio_out_binary(false, "", XM, YM, 1, 1, XM, YM, data.data(), "", "", "", "", 1.0e-4f, 1.0e-4f, true, 2,
                       retstat, status);
        ASSERT_EQ(retstat, 0);
        EXPECT_NE(capture.text().find("PAD RECORDS"), std::string::npos);
        const Bytes bytes = fiotest::read_bytes(file);
        if (pad) {
            ASSERT_EQ(bytes.size(), 4096u);
            // Byte 1998 is the low byte of the last pixel of row 1, written little-endian as value
            // 3.
            EXPECT_EQ(bytes[1998], 3);
            EXPECT_TRUE(std::all_of(bytes.begin() + 2000, bytes.begin() + 2048, [](unsigned char c) { return c == 0; }));
            EXPECT_EQ(bytes[2048], 3);
            EXPECT_EQ(text_lines(file + ".info").back(), "Records have been padded out. ");
        } else {
            // Without padding row 2 starts at byte 2000, data ends at 4000, and the second record
            // is filled out to 4096 with zeros.
            ASSERT_EQ(bytes.size(), 4096u); // two records, the second part-filled
            EXPECT_EQ(bytes[2000], 3);
            EXPECT_EQ(bytes[3998], 3);
            EXPECT_EQ(bytes[4000], 0);
        }
    }
}

// The graphical form (asked in the terminal without a window) refuses an
// empty range and asks again; the form's CANCEL writes nothing.
TEST_F(BinaryTest, GraphicalFormRefusesAnEmptyRange)
{
    std::vector<float> data = {1, 2, 3, 4};
    const std::string file = dir.file("g.bin");
    int retstat = -9;
    // The first round takes the defaults but gives the empty range 10..10 and is refused. The
    // second round repeats the name and gives 0..10.
    qtest::Answers answers(file + "\n\n\n\n\n10\n10\n" + file + "\n\n\n\n\n0\n10\n");
    qtest::TerminalCapture capture;
    fio_out_binary(true, "in.dat", 2, 2, 1, 1, 2, 2, data.data(), "", "", "", "", 1.0e-4f, 1.0e-4f, false, 2,
                   retstat, status);
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(retstat, 0);
    EXPECT_TRUE(qtest::has_line(capture.lines(), "THE SCALING RANGE IS INVALID"));
    const Bytes bytes = fiotest::read_bytes(file);
    ASSERT_EQ(bytes.size(), 8u);
    // Scaling 4 within 0..10 onto 0..65535 gives 4/10 * 65535 = 26214.
    EXPECT_EQ(bytes[6] << 8 | bytes[7], 26214); // 4 of 0..10 scaled to 0..65535, big endian
    // Passing false before the byte count leaves no ".info" beside the data.
    EXPECT_TRUE(qtest::read_file(file + ".info").empty());
}

// A failed write keeps the old file; a name in a missing directory is
// reported.
TEST_F(BinaryTest, FailedOutputKeepsTheOldFile)
{
    std::vector<float> data(2000, 5.0f);
    const std::string file = dir.file("keep.bin");
    fiotest::write_bytes(file, Bytes{1, 2, 3});
    int retstat = -9;
    {
        // With a save failure set at 2, the write reports retstat 2, the old three bytes remain
        // and no header appears. It is reset to 0 afterwards so the following writes are
        // unaffected.
        io_save_fail_at(2);
        qtest::Answers answers(file + "\n\n\nNO\n0\n65535\n");
        qtest::TerminalCapture capture;
        fio_out_binary(false, "", 1000, 2, 1, 1, 1000, 2, data.data(), "", "", "", "", 1.0e-4f, 1.0e-4f, true, 2,
                       retstat, status);
    }
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(retstat, 2);
    EXPECT_EQ(fiotest::read_bytes(file), (Bytes{1, 2, 3}));
    EXPECT_TRUE(qtest::read_file(file + ".info").empty());
    io_save_fail_at(0);
    {
        qtest::Answers answers(dir.file("no/such/x.bin") + "\n\n\nNO\n0\n65535\n");
        qtest::TerminalCapture capture;
        fio_out_binary(false, "", 1000, 2, 1, 1, 1000, 2, data.data(), "", "", "", "", 1.0e-4f, 1.0e-4f, true, 2,
                       retstat, status);
        EXPECT_TRUE(qtest::has_line(capture.lines(), "WARNING: Error in opening file"));
    }
    // A directory that does not exist gives retstat 1 together with the open warning.
    EXPECT_EQ(retstat, 1);
    int r = 0;
    // A byte count of 3 is rejected through STATUS without any question being answered; the tests
    // use only 1, 2 and 4.
    fio_out_binary(false, "", 2, 2, 1, 1, 2, 2, data.data(), "", "", "", "", 1, 1, true, 3, r, status);
    EXPECT_EQ(status, ST_FIO + 17);
}

// DENZO output: the header record, the region column by column, rounded
// values; a negative minimum becomes the lower limit.
TEST_F(BinaryTest, DenzoFileHeaderAndColumns)
{
    constexpr int XM = 3, YM = 2;
    const std::vector<float> data = {0.4f, 10.6f, 1000.0f, 3.0f, 4.0f, 999.5f};
    const std::string file = dir.file("d.cor");
    int retstat = -9;
    {
        // Graphical defaults (no window: asked in the terminal).
        qtest::Answers answers(file + "\n\n\n\n\n");
        qtest::TerminalCapture capture;
        fio_out_mar(true, "in.dat", XM, YM, 1, 1, XM, YM, data.data(), retstat, status);
        EXPECT_TRUE(qtest::has_line(capture.lines(), "INFO: Data region is      3 *      2 pixels"));
    }
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(retstat, 0);
    Bytes bytes = fiotest::read_bytes(file);
    ASSERT_EQ(bytes.size(), 6u + 12u); // record 1 of 6 bytes, then 2 records of 6 bytes
    std::int32_t columns = 0;
    // The header's column count is read in host order through memcpy, while the pixel values that
    // follow are big-endian.
    std::memcpy(&columns, bytes.data(), 4);
    EXPECT_EQ(columns, 3);
    std::vector<int> values;
    for (std::size_t i = 6; i + 1 < bytes.size(); i += 2) values.push_back(bytes[i] << 8 | bytes[i + 1]);
    // Column order for the 3 x 2 region: (1,1)=0.4->0, (1,2)=3, (2,1)=10.6->11, (2,2)=4,
    // (3,1)=1000, (3,2)=999.5->1000.
    EXPECT_EQ(values, (std::vector<int>{0, 3, 11, 4, 1000, 1000})); // columns, rounded half away from zero

    // A wide record holds the whole header; a negative minimum maps to 0.
    const std::vector<float> negative = {-5.0f, 0.0f, 5.0f, 10.0f, 20.0f, 65530.0f};
    {
        // Answers: name, record length 128, NO, then the range -5..65530.
        qtest::Answers answers(file + "\n128\nNO\n-5\n65530\n");
        qtest::TerminalCapture capture;
        fio_out_mar(false, "", XM, YM, 1, 1, XM, YM, negative.data(), retstat, status);
    }
    ASSERT_EQ(retstat, 0);
    bytes = fiotest::read_bytes(file);
    // Two 128-byte records: the header record, then 12 bytes of values padded out to the record
    // length.
    ASSERT_EQ(bytes.size(), 256u);
    std::int32_t rows = 0;
    std::memcpy(&rows, bytes.data() + 4, 4);
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(std::all_of(bytes.begin() + 8, bytes.begin() + 100, [](unsigned char c) { return c == 0; }));
    EXPECT_EQ(std::string(bytes.begin() + 100, bytes.begin() + 124), "**-***-*** **:**:**.**  ");
    // The range -5..65530 spans 65535, so the factor is 1 and values shift by +5: -5 maps to 0,
    // and the sixth value at offset 128 + 10, (3,2) = 65530, maps to 65535.
    EXPECT_EQ(bytes[128] | bytes[129] << 8, 0);     // -5: the lower limit
    EXPECT_EQ(bytes[138] | bytes[139] << 8, 65535); // 65530: the upper limit
}

// ImageMagick reads the big-endian 2-byte file as a raw grey image: the
// file's first row is the bottom row of the region.
TEST_F(BinaryTest, ImageMagickReadsTheRawFile)
{
    // The test is skipped, not failed, when the convert tool cannot be found.
    if (!tifftest::have_tool(tifftest::CONVERT)) GTEST_SKIP() << "ImageMagick convert is needed (make deps)";
    const std::vector<float> data = {1, 2, 3, 400, 500, 60000};
    const std::string file = dir.file("im.bin"), pgm = dir.file("im.pgm");
    int retstat = -9;
    {
        qtest::Answers answers(file + "\n\n\nYES\n0\n65535\n");
        qtest::TerminalCapture capture;
        fio_out_binary(false, "", 3, 2, 1, 1, 3, 2, data.data(), "", "", "", "", 1.0e-4f, 1.0e-4f, false, 2,
                       retstat, status);
    }
    ASSERT_EQ(retstat, 0);
    // ImageMagick is told the raw layout, 3x2 pixels of 16-bit MSB-first grey, and writes a
    // plain-text PGM so the values can be parsed with a stream.
    const tifftest::ToolRun run = tifftest::run_tool(
        {tifftest::CONVERT, "-size", "3x2", "-depth", "16", "-endian", "MSB", "gray:" + file, "-compress", "none",
         "pgm:" + pgm},
        dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.out;
    std::istringstream in(qtest::read_file(pgm));
    std::string magic;
    int width = 0, height = 0, most = 0;
    in >> magic >> width >> height >> most;
    std::vector<int> values;
    for (int v = 0; in >> v;) values.push_back(v);
    EXPECT_EQ(magic, "P2");
    EXPECT_EQ(width, 3);
    EXPECT_EQ(most, 65535);
    // The PGM lists the values in the array's own order, row y=1 first, so writing did not flip
    // the rows.
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 400, 500, 60000}));
}

// The graphical input recognises a ".info" file, reads the data file beside
// it and offers the header's layout in the form.
TEST_F(BinaryTest, RecognisedHeaderFileReachesTheReader)
{
    const std::string file = dir.file("scan.raw");
    Bytes b;
    // Big-endian unsigned 2-byte pixels 5..10, as the header written below declares.
    for (int v : {5, 6, 7, 8, 9, 10}) put<std::uint16_t>(b, static_cast<std::uint16_t>(v), true);
    fiotest::write_bytes(file, b);
    const std::string info = "Name of binary file containing image data = scan.raw\n"
                             "Number of pixels (horizontal/vertical) =          3         2\n"
                             "Integer data: Number of bytes per pixel =  2 (unsigned)\n"
                             "The data has been written in \"big endian\" format.\n"
                             "Nominal horizontal pixel size =       80.000 (microns)\n"
                             "Nominal vertical pixel size   =       90.000 (microns)\n"
                             "Pixel number of first output pixel (pixel offsets) =          1         1\n"
                             "Title = t\nX-axis label = x\nY-axis label = y\nZ-axis label = z\n"
                             "Input data value scaled to lowest file value  =  0.0000000E+00\n"
                             "Input data value scaled to highest file value =  6.5535000E+04\n";
    fiotest::write_bytes(file + ".info", Bytes(info.begin(), info.end()));
    // 4 x 4 arrays hold the 3 x 2 image, so data[4] is (1, 2) = (1-1) + (2-1)*4; row 2 of the file
    // starts with 8.
    std::vector<float> data(16, SENTINEL), xa(4), ya(4);
    bool variances = false, defined = false;
    std::string name;
    QtoDataSet set;
    set.xaxis = xa.data(), set.yaxis = ya.data(), set.data = data.data();
    const std::string prompt[] = {"SELECT DATA FILE"};
    // The user picks the ".info" file, and the name returned is the data file beside it; the empty
    // answers accept the header's layout.
    qtest::Answers answers(file + ".info\n\n\n\n\n\n\n");
    qtest::TerminalCapture capture;
    fio_gui_input(1, 1, prompt, FIO_CHOOSE_FILE, QtoSizes{4, 4}, name, variances, defined, set, status);
    const int xnum = set.xnumdat, ynum = set.ynumdat;
    const float yp = set.y_pixel_size;
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(defined);
    EXPECT_EQ(name, file);
    EXPECT_EQ(xnum, 3);
    EXPECT_EQ(ynum, 2);
    EXPECT_EQ(data[4], 8.0f); // (1, 2)
    EXPECT_FLOAT_EQ(yp, 9.0e-5f);
    float overload = 0;
    int db = 0;
    // The overload is stored under the key #OVERLOAD_VALUE, where it gives the same 65534.5 as the
    // unsigned 2-byte read above.
    io_inq_rkeyvalue("#OVERLOAD_VALUE", overload, db, status);
    EXPECT_EQ(overload, 65534.5f);
}

} // namespace
