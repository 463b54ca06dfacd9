// ADSC images (header entries as written by hand, byte order, refused
// headers) and Fuji scans (linearisation, the search for the ".img" file,
// header items missing or out of range).
#include "frame_readers.hpp"

#include <cmath>

namespace {

using fiotest::Bytes;
using fiotest::FrameRead;
using Adsc = fiotest::FioTest;
using Fuji = fiotest::FioTest;

// The ADSC reader put through fio_full_reader into the FioInputReader form that read_frame calls
// with one FioInCall.
const FioInputReader adsc = fio_full_reader<fio_in_adsc>;

// An ADSC file: HEADER, blanks to byte 512, then 3 by 2 pixels 1..6 (value
// 1001 + 12000 * i) in the given byte order: the second row's counts, 37001
// to 61001, lie above the range of signed 16-bit integers.
Bytes adsc_file(const std::string& header, bool big_endian, int num_pixels = 6)
{
    // The header is cut or padded with blanks to exactly 512 bytes, so the pixels start where
    // HEADER_BYTES=512 in GOOD_HEADER says they do.
    std::string text = header;
    text.resize(512, ' ');
    Bytes b = fiotest::to_bytes(text);
    // With 6 pixels the values are 1001, 13001, 25001, 37001, 49001, 61001; passing 5 leaves the
    // file 2 bytes short of a 3 by 2 image.
    fiotest::append(b, fiotest::pixels<std::uint16_t>(num_pixels, big_endian, [](int i) { return 1001 + 12000 * i; }));
    return b;
}

// The lower-case " size1 = 3" with blanks around its key must be taken as SIZE1, while "SIZE 1=99"
// must not, or the width would be 99.
const std::string GOOD_HEADER = "{\nHEADER_BYTES=  512;\nDIM=2;\nBYTE_ORDER=big_endian;\nTYPE=unsigned_short;\n"
                                " size1 = 3;\nSIZE 1=99;\nSIZE2=2;\n}\n";

TEST_F(Adsc, HandWrittenEntriesAndBigEndianPixels)
{
    for (const bool big : {true, false}) {
        SCOPED_TRACE(big ? "big endian" : "little endian");
        std::string header = GOOD_HEADER;
        // Replacing the 10 characters of "big_endian" also checks that the byte order value is
        // read whatever its case.
        if (!big) header.replace(header.find("big_endian"), 10, "LITTLE_ENDIAN");
        const std::string file = dir.file("image.img");
        fiotest::write_bytes(file, adsc_file(header, big));
        // The 6 by 4 arrays are larger than the 3 by 2 image, so the extent comes from the header,
        // not from the arrays.
        const FrameRead r = fiotest::read_frame(adsc, 6, 4, file, status);
        ASSERT_EQ(status, STATUS_GOOD);
        ASSERT_EQ(r.retstat, 0);
        EXPECT_EQ(r.xnum, 3);
        EXPECT_EQ(r.ynum, 2);
        // The first file row is row 1; "SIZE 1" (a blank inside) was ignored.
        EXPECT_EQ((std::vector<float>{r.at(1, 1), r.at(3, 1), r.at(1, 2), r.at(3, 2)}),
                  (std::vector<float>{1001, 25001, 37001, 61001}));
        EXPECT_EQ(r.title, file);
        // 65535 is the largest unsigned 16-bit count.
        EXPECT_EQ(r.overload, 65535.0f);
        // The ADSC read leaves the pixel size as it was, so the pre-filled 7.0 remains.
        EXPECT_EQ(r.xp, 7.0f);
        // Element 2 is pixel (3,1), value 25001: the variances equal the counts.
        EXPECT_EQ(r.variances[2], 25001.0f);
        EXPECT_EQ(r.x_axis[0], 0.5f);
        EXPECT_EQ(r.zlabel, "Intensity");
        // After a good read the reader must have closed the input stream, or the next open would
        // fail.
        EXPECT_TRUE(fiotest::input_closed(file));
    }
}

TEST_F(Adsc, ImageWiderAndTallerThanTheArraysIsReadInPart)
{
    const std::string file = dir.file("big.img");
    fiotest::write_bytes(file, adsc_file(GOOD_HEADER, true));
    // With 2 by 1 arrays only the first two pixels of row 1 are kept (1001 and 13001), and the
    // rest of the file is passed over.
    const FrameRead r = fiotest::read_frame(adsc, 2, 1, file, status);
    ASSERT_EQ(r.retstat, 0);
    EXPECT_EQ(r.xnum, 2);
    EXPECT_EQ(r.ynum, 1);
    EXPECT_EQ(r.data, (std::vector<float>{1001, 13001}));
}

TEST_F(Adsc, RefusedHeadersLeaveTheArraysUnchanged)
{
    // PIXELS 0 means the file is the header text alone, with no blank padding and no pixel bytes;
    // RETSTAT is the code the reader must return.
    struct Case {
        const char* what;
        std::string header;
        int pixels;
        int retstat;
        std::string line;
    };
    // Removes only the first occurrence of ENTRY from the good header.
    auto without = [](const std::string& entry) {
        std::string h = GOOD_HEADER;
        h.erase(h.find(entry), entry.size());
        return h;
    };
    const Case cases[] = {
        {"no header", "no brace here", 6, 5, "WARNING: Error in reading start of header: image not input"},
        {"no header size", without("HEADER_BYTES=  512;"), 6, 6, "ERROR: The size of header was not found"},
        {"no rows", without("SIZE2=2;"), 6, 7, "ERROR: The size of the image was not found"},
        {"zero columns", "{HEADER_BYTES=512;SIZE1=0;SIZE2=2;}", 6, 7, "ERROR: The size of the image was not found"},
        {"three dimensions", "{DIM=3;HEADER_BYTES=512;SIZE1=3;SIZE2=2;}", 6, 8,
         "ERROR: Only 2-dimensional data supported at present"},
        {"float pixels", "{TYPE=float;HEADER_BYTES=512;SIZE1=3;SIZE2=2;}", 6, 5,
         "         data type. It cannot be input."},
        {"header never ends", "{HEADER_BYTES=512;SIZE1=3", 0, 5, "WARNING: Error in reading key value"},
        {"truncated pixels", GOOD_HEADER, 5, 5,
         "WARNING: The file ends before the end of the image data: image not input"},
        {"huge sizes", "{HEADER_BYTES=512;SIZE1=2000000000;SIZE2=2000000000;}", 6, 5,
         "WARNING: The file ends before the end of the image data: image not input"},
        // Pixels at byte 0 were the header's own bytes shown as the image.
        {"header bytes 0", "{HEADER_BYTES=0;SIZE1=3;SIZE2=2;}", 6, 5,
         "WARNING: The header is longer than its stated size (HEADER_BYTES = 0): image not input"},
        {"header bytes inside the header", "{SIZE1=3;SIZE2=2;HEADER_BYTES=20;}", 6, 5,
         "WARNING: The header is longer than its stated size (HEADER_BYTES = 20): image not input"},
        // The search for the header goes no further than its most.
        {"header beyond the most searched",
         std::string(static_cast<std::size_t>(FIO_HEADER_SCAN_MOST), ' ') + "{HEADER_BYTES=512;SIZE1=3;SIZE2=2;}", 0, 5,
         "WARNING: Error in reading start of header: image not input"},
    };
    const std::string file = dir.file("bad.img");
    // Every case reuses one path: each refusal must keep the status good, return its code, print
    // its line, leave the sentinels and the extent, and close the stream.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // "truncated pixels" writes 5 of the 6 pixels the good header promises.
        Bytes b = c.pixels == 0 ? fiotest::to_bytes(c.header) : adsc_file(c.header, true, c.pixels);
        fiotest::write_bytes(file, b);
        const FrameRead r = fiotest::read_frame(adsc, 6, 4, file, status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(r.retstat, c.retstat);
        EXPECT_TRUE(r.untouched());
        EXPECT_TRUE(qtest::has_line(r.lines, c.line));
        EXPECT_TRUE(fiotest::input_closed(file));
    }

    // A value that does not convert is reported and the entry ignored.
    fiotest::write_bytes(file, adsc_file("{HEADER_BYTES=512;SIZE1=3;SIZE2=2;DIM=two;BYTE_ORDER=middle;}", false));
    const FrameRead r = fiotest::read_frame(adsc, 6, 4, file, status);
    EXPECT_EQ(r.retstat, 0);
    EXPECT_TRUE(qtest::has_line(r.lines, "WARNING: Problem of converting key value"));
    // The rejected value is echoed padded by io_fmt_a to a 50-character field.
    EXPECT_TRUE(qtest::has_line(r.lines, "         Value   = " + io_fmt_a("middle", 50)));
}

// --- Fuji -----------------------------------------------------------------------

std::string inf_text(const std::string& bits, const std::string& nx = "3", const std::string& ny = "2",
                     const std::string& s = "4000", const std::string& l = "5")
{
    // The lines are the file kind, scan name, plate, X and Y pixel sizes in micrometres (50 and
    // 100 become 50e-6 and 100e-6), bits per pixel, width, rows, sensitivity S and latitude L.
    return "BAS_IMAGE_FILE\nscan\nIP-25\n50\n100\n" + bits + "\n" + nx + "\n" + ny + "\n" + s + "\n" + l + "\n";
}

void write_text(const std::string& path, const std::string& text)
{
    fiotest::write_bytes(path, fiotest::to_bytes(text));
}

FrameRead read_fuji(const std::string& file, std::int32_t& status, const std::string& answers = "")
{
    // Reads into 6 by 4 arrays; an empty FILE with ANSWERS names the .inf file at the keyboard
    // instead.
    return fiotest::read_frame(fio_read_bas2000, 6, 4, file, status, answers);
}

TEST_F(Fuji, SixteenBitScanIsLinearised)
{
    const std::string inf = dir.file("scan.inf");
    write_text(inf, inf_text("16"));
    // Most significant byte first.
    fiotest::write_bytes(dir.file("scan.img"),
                         fiotest::pixels<std::uint16_t>(6, true, [](int i) { return i == 0 ? 32768 : i - 1; }));
    const FrameRead r = read_fuji(inf, status);
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(r.retstat, 0);
    EXPECT_EQ(r.xnum, 3);
    EXPECT_EQ(r.ynum, 2);
    // At S = 4000 and L = 5 the expected value is 100 times 10^(5 * (v/65536 - 0.5)): 32768 gives
    // 100, and 0 gives 100 * 10^-2.5.
    EXPECT_FLOAT_EQ(r.at(1, 1), 100.0f);
    EXPECT_FLOAT_EQ(r.at(2, 1), static_cast<float>(100.0 * std::pow(10.0, -2.5)));
    EXPECT_FLOAT_EQ(r.at(3, 2), static_cast<float>(100.0 * std::pow(10.0, 5.0 * (4.0 / 65536.0 - 0.5))));
    EXPECT_FLOAT_EQ(r.xp, 50.0e-6f);
    EXPECT_FLOAT_EQ(r.yp, 100.0e-6f);
    EXPECT_EQ(r.title, "scan.inf");
    EXPECT_EQ(r.variances[0], r.at(1, 1));
    EXPECT_EQ(r.ylabel, "Rows");
    EXPECT_TRUE(qtest::has_line(r.lines, "INFO: Full image size =         3 *         2 pixels"));
    EXPECT_TRUE(fiotest::input_closed(inf));
}

TEST_F(Fuji, UpperCasePairAndEightBitValues)
{
    // Both names are in capitals, so the binary file must be found as PLATE.IMG, not as a
    // lower-case ".img".
    const std::string inf = dir.file("PLATE.INF");
    write_text(inf, inf_text("8", "2", "1", "1000", "4"));
    fiotest::write_bytes(dir.file("PLATE.IMG"), Bytes{128, 255});
    const FrameRead r = read_fuji(inf, status);
    ASSERT_EQ(r.retstat, 0);
    // S = 1000: a factor 4 above S = 4000; 128 of 256 is the middle.
    EXPECT_FLOAT_EQ(r.at(1, 1), 400.0f);
    EXPECT_FLOAT_EQ(r.at(2, 1), static_cast<float>(400.0 * std::pow(10.0, 4.0 * (255.0 / 256.0 - 0.5))));
}

TEST_F(Fuji, ValuesBeyondTheBitCountTakeTheLastTableEntry)
{
    const std::string inf = dir.file("b12.inf");
    // With 12 bits the table ends at 4095; the pixel 60000, beyond it, must take that same last
    // value.
    write_text(inf, inf_text("12", "2", "1"));
    fiotest::write_bytes(dir.file("b12.img"),
                         fiotest::pixels<std::uint16_t>(2, true, [](int i) { return i == 0 ? 4095 : 60000; }));
    const FrameRead r = read_fuji(inf, status);
    ASSERT_EQ(r.retstat, 0);
    EXPECT_EQ(r.at(2, 1), r.at(1, 1));
}

TEST_F(Fuji, MissingItemsAndFilesAreRefused)
{
    struct Case {
        const char* what;
        std::string inf;
        // Twelve bytes of value 1 make 3 by 2 two-byte pixels, enough for every case but "binary
        // file too short", whose 3 rows need 18.
        bool img; // a matching .img of 3 by 2 two-byte pixels exists
        std::string line;
    };
    const Case cases[] = {
        {"empty .inf file", "", true, "WARNING: Problem reading from .inf file"},
        {"no bit count", "a\nb\nc\n50\n50\n", true, "WARNING: Number of bits is not properly defined"},
        {"17 bits", inf_text("17"), true, "WARNING: Number of bits is not properly defined"},
        {"no width", inf_text("16", "x"), true, "WARNING: Number of pixels in X-direction undefined"},
        {"no rows", inf_text("16", "3", "0"), true, "WARNING: Number of pixels in Y-direction undefined"},
        {"zero sensitivity", inf_text("16", "3", "2", "0"), true, "WARNING: Sensitivity undefined"},
        {"no latitude", inf_text("16", "3", "2", "4000", ""), true, "WARNING: Latitude undefined"},
        {"binary file too short", inf_text("16", "3", "3"), true,
         "WARNING: The file ends before the end of the image data: image not input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string inf = dir.file("bad.inf");
        write_text(inf, c.inf);
        if (c.img) fiotest::write_bytes(dir.file("bad.img"), Bytes(12, 1));
        // The .inf name is given at the keyboard, so refusals are printed in mixed case.
        const FrameRead r = read_fuji("", status, inf + "\n");
        EXPECT_EQ(status, STATUS_GOOD);
        // Every Fuji refusal returns 1, unlike the ADSC reader's separate codes.
        EXPECT_EQ(r.retstat, 1);
        EXPECT_TRUE(r.untouched());
        // A refused read must not set the pixel size either, so the pre-filled 7.0 remains.
        EXPECT_EQ(r.xp, 7.0f);
        EXPECT_TRUE(qtest::has_line(r.lines, c.line));
        EXPECT_TRUE(fiotest::input_closed(inf));
    }
}

TEST_F(Fuji, GraphicalFormWarnsInCapitals)
{
    const std::string inf = dir.file("gui.inf");
    // A bit count of "x" is refused; a named file prints the warning in capitals.
    write_text(inf, inf_text("x"));
    const FrameRead r = read_fuji(inf, status);
    EXPECT_EQ(r.retstat, 1);
    EXPECT_TRUE(qtest::has_line(r.lines, "NUMBER OF BITS IS NOT PROPERLY DEFINED"));
    EXPECT_TRUE(r.untouched());
}

TEST_F(Fuji, KeyboardAsksForAMissingBinaryFile)
{
    const std::string inf = dir.file("lone.inf");
    write_text(inf, inf_text("8", "2", "1"));
    // No lone.img exists, so the reader asks for the binary file and gets other.dat.
    fiotest::write_bytes(dir.file("other.dat"), Bytes{128, 128});
    const FrameRead r = read_fuji("", status, inf + "\n" + dir.file("other.dat") + "\n");
    ASSERT_EQ(r.retstat, 0);
    // 128 of 256 is the middle, which at S = 4000 gives 100.
    EXPECT_FLOAT_EQ(r.at(2, 1), 100.0f);

    // An escape from that question ends the input with the status good.
    const FrameRead escaped = read_fuji("", status, inf + "\n\\\\\n");
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(escaped.retstat, 1);
    EXPECT_TRUE(escaped.untouched());
}

} // namespace
