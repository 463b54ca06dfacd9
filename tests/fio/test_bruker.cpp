// Bruker frames: orientation, the overflow table, every pixel size, frames
// larger than the arrays, the header line splitter, refused and truncated
// frames, the keyboard question and recognition through the graphical
// input front end.
#include "frame_readers.hpp"

#include <cstdio>

namespace {

using fiotest::Bytes;
using fiotest::FrameRead;
using Bruker = fiotest::FioTest;

// The one reader every test here hands to fiotest::read_frame, so each read goes through the same
// full-reader wrapper around fio_in_bruker.
const FioInputReader bruker = fio_full_reader<fio_in_bruker>;

// Puts a line feed after each captured line, so a failing expectation in the damaged-frame test
// prints the whole terminal output.
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

// Cuts TEXT to 80 characters or pads it with spaces to 80, the width of every header line built
// here. For example, "FORMAT :        86" has 18 characters and gains 62 spaces.
std::string line80(const std::string& text)
{
    std::string s = text.substr(0, 80);
    s.resize(80, ' ');
    return s;
}

// A frame for bruker_file to build. The defaults are a 2-block header, 3 columns by 2 rows of
// 2-byte pixels 1 to 6, an end-of-header line, all five keyword lines and no overflow table.
struct Frame {
    // hdrblks counts 512-byte header blocks and npixelb the bytes of each stored pixel; ncols and
    // nrows are written out as NCOLS and NROWS.
    int hdrblks = 2, ncols = 3, nrows = 2, npixelb = 2;
    std::vector<std::string> extra;              // further header lines
    std::vector<long> pixels{1, 2, 3, 4, 5, 6};  // file order
    std::vector<std::pair<long, long>> overflow; // value, offset
    // Clearing end_of_header leaves out the line that begins with byte 0x1a. Clearing keywords
    // leaves out the five keyword lines, while FORMAT stays.
    bool end_of_header = true;
    bool keywords = true;
};

// Writes KEY left-justified in seven characters, then a colon and the value with no space, as one
// 80-character line: keyword("NROWS", 2) begins "NROWS  :2".
std::string keyword(const char* key, long value)
{
    char text[96];
    std::snprintf(text, sizeof text, "%-7s:%ld", key, value);
    return line80(text);
}

// Lays out the file as 80-character header lines, '.' padding to hdrblks * 512 bytes, the pixels,
// and then one 16-byte entry per overflow. NOVERFL is the number of overflow entries, so the
// table's length follows from the header alone.
Bytes bruker_file(const Frame& f)
{
    std::string head = line80("FORMAT :        86");
    if (f.keywords) {
        head += keyword("HDRBLKS", f.hdrblks) + keyword("NOVERFL", static_cast<long>(f.overflow.size())) +
                keyword("NPIXELB", f.npixelb) + keyword("NROWS", f.nrows) + keyword("NCOLS", f.ncols);
    }
    for (const std::string& l : f.extra) head += line80(l);
    // The end-of-header line starts with byte 0x1a, the byte on which the header splitter answers
    // retstat -1.
    if (f.end_of_header) head += line80(std::string(1, '\x1a') + "...");
    // Padding only ever grows the header, so a header longer than hdrblks * 512 stays whole; the
    // HDRBLKS 0 cases rely on this. With the defaults, 7 lines of 80 bytes (560) are padded to
    // 1,024.
    if (head.size() < static_cast<std::size_t>(f.hdrblks) * 512)
        head.resize(static_cast<std::size_t>(f.hdrblks) * 512, '.');
    Bytes b = fiotest::to_bytes(head);
    // Each pixel is written least significant byte first, npixelb bytes each. The cast to unsigned
    // long gives negative values their two's-complement bytes, so -5 in 4 bytes is FB FF FF FF.
    for (long v : f.pixels)
        for (int k = 0; k < f.npixelb; ++k)
            b.push_back(static_cast<unsigned char>(static_cast<unsigned long>(v) >> (8 * k)));
    for (const auto& [value, offset] : f.overflow) {
        // snprintf needs room for the terminating null, but only the entry's 16 characters are
        // appended.
        char entry[17];
        // The value is right-justified in 9 characters, then the pixel offset in 7: {250000, 5}
        // becomes "   250000      5".
        std::snprintf(entry, sizeof entry, "%9ld%7ld", value, offset);
        fiotest::append(b, std::string_view(entry, 16));
    }
    return b;
}

TEST_F(Bruker, FirstFileRowIsTheTopRowAndOverflowsReplacePixels)
{
    Frame f;
    f.hdrblks = 15; // the pixels start at byte 7,680
    f.overflow = {{100000, 0}, {250000, 5}, {7, 6}, {8, -1}};
    Bytes b = bruker_file(f);
    // 7,680 header bytes, plus 6 pixels of 2 bytes (12), plus 4 table entries of 16 bytes (64).
    ASSERT_EQ(b.size(), 7680u + 12 + 64);
    // The bytes after the 4 entries that NOVERFL announces must not be read as a fifth entry or
    // upset the read.
    fiotest::append(b, "trailing bytes after the table");
    const std::string file = dir.file("frame.001");
    fiotest::write_bytes(file, b);

    // Arrays of 6 by 4 hold the 3 by 2 frame with room to spare, so cells beyond the frame can be
    // checked as left alone.
    const FrameRead r = fiotest::read_frame(bruker, 6, 4, file, status);
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(r.retstat, 0);
    EXPECT_EQ(r.xnum, 3);
    EXPECT_EQ(r.ynum, 2);
    // Offset 0 is DATA(1, NROWS); offset 5 (last file row, column 3) is
    // DATA(3, 1); offset 6 lies past the last row and changes nothing.
    EXPECT_EQ((std::vector<float>{r.at(1, 1), r.at(2, 1), r.at(3, 1)}), (std::vector<float>{4, 5, 250000}));
    // The first file row (1, 2, 3) is DATA row 2, with its first pixel replaced by 100,000. The
    // entries at offsets 6 and -1 carry 7 and 8, which no pixel shows.
    EXPECT_EQ((std::vector<float>{r.at(1, 2), r.at(2, 2), r.at(3, 2)}), (std::vector<float>{100000, 2, 3}));
    // Column 4 lies outside the 3 columns read and keeps the fill value.
    EXPECT_EQ(r.at(4, 1), fiotest::SENTINEL);
    // The variances are set to the data values; DATA(1,1) is 4.
    EXPECT_EQ(r.variances[0], 4.0f);
    // Axis values are pixel centres, the column or row number minus one half, so column 3 gives
    // 2.5.
    EXPECT_EQ(r.x_axis[2], 2.5f);
    EXPECT_EQ(r.y_axis[1], 1.5f);
    EXPECT_EQ(r.xlabel, "Columns");
    EXPECT_EQ(r.ylabel, "Rows");
    EXPECT_EQ(r.zlabel, "Intensity");
    EXPECT_EQ(r.overload, 80000.0f);
    // The title and the X pixel size come back as they were passed in.
    EXPECT_EQ(r.title, "old");
    EXPECT_EQ(r.xp, 7.0f);
    // The file is closed again after a good read.
    EXPECT_TRUE(fiotest::input_closed(file));
}

TEST_F(Bruker, PixelSizesAndFramesLargerThanTheArrays)
{
    struct Case {
        const char* what;
        int npixelb;
        std::vector<long> pixels;
        int xm, ym;
        std::vector<float> want; // DATA column-major over the extent
    };
    // 255 in one byte and 40,000 in two bytes come back as themselves, so those widths are read as
    // unsigned. Four bytes keep -5 and -70,000 negative, and in every case the last file row comes
    // first.
    const Case cases[] = {
        {"1 byte, unsigned", 1, {255, 1, 2, 128, 3, 4}, 6, 4, {128, 3, 4, 255, 1, 2}},
        {"2 bytes, unsigned", 2, {65535, 1, 2, 40000, 3, 4}, 6, 4, {40000, 3, 4, 65535, 1, 2}},
        {"4 bytes, signed", 4, {-5, 1, 2, 2000000000, 3, -70000}, 6, 4, {2000000000, 3, -70000, -5, 1, 2}},
        // The last file rows and the first columns fit.
        {"clipped to 2 by 1", 2, {1, 2, 3, 4, 5, 6}, 2, 1, {4, 5}},
    };
    // One file is rewritten for every case.
    const std::string file = dir.file("x._dk");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame f;
        f.npixelb = c.npixelb;
        f.pixels = c.pixels;
        f.overflow = {{99999, 2}}; // column 3 of the top row
        fiotest::write_bytes(file, bruker_file(f));
        // In the clipped case the arrays are 2 by 1, so only the first two pixels of the last file
        // row fit.
        const FrameRead r = fiotest::read_frame(bruker, c.xm, c.ym, file, status);
        ASSERT_EQ(r.retstat, 0);
        std::vector<float> got;
        // Values are collected X fastest over the extent read, the order of each case's want.
        for (int y = 1; y <= r.ynum; ++y)
            for (int x = 1; x <= r.xnum; ++x) got.push_back(r.at(x, y));
        std::vector<float> want = c.want;
        // Index 5 is DATA(3,2), the third pixel of the top file row, which the overflow at offset
        // 2 replaces. The 2 by 1 frame has no row 2, so there the entry changes nothing that is
        // shown.
        if (c.ym > 1) want[5] = 99999;
        EXPECT_EQ(got, want);
    }
}

TEST_F(Bruker, WithoutOverflowsTheFileEndsAfterThePixels)
{
    Bytes b = bruker_file(Frame{});
    // With no overflow entries announced, the bytes after the pixels are never read as a table.
    fiotest::append(b, "garbage that is no overflow table");
    const std::string file = dir.file("plain.004");
    fiotest::write_bytes(file, b);
    const FrameRead r = fiotest::read_frame(bruker, 6, 4, file, status);
    ASSERT_EQ(r.retstat, 0);
    // The last file row (4, 5, 6) is DATA row 1 and the first file row (1, 2, 3) is DATA row 2.
    EXPECT_EQ((std::vector<float>{r.at(1, 1), r.at(3, 1), r.at(1, 2), r.at(3, 2)}), (std::vector<float>{4, 6, 1, 3}));
}

TEST_F(Bruker, HeaderLinesAreSplitOnSevenCharacters)
{
    std::string keyword, value;
    // Starts at 9 so that the 0 set by a good split can be seen.
    int retstat = 9;
    // The 80-character line is split into its first 7 characters as the keyword and the 72 after
    // the colon as the value (80 - 7 - 1).
    fio_in_keybruker(line80("NCOLS  :      1024"), retstat, keyword, value, status);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(keyword, "NCOLS  ");
    EXPECT_EQ(value.substr(0, 12), "      1024  ");
    EXPECT_EQ(value.size(), 72u);
    // A line that begins with byte 0x1a ends the header: retstat is -1 and the status is left
    // good, even though this line is shorter than 80 characters.
    fio_in_keybruker("\x1a short", retstat, keyword, value, status);
    EXPECT_EQ(retstat, -1);
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST_F(Bruker, DamagedFramesAreRefusedWithTheArraysUnchanged)
{
    struct Case {
        const char* what;
        Frame frame;
        int cut; // bytes dropped from the end; -1 NROWS unpadded, -2 the frame as built
        std::string line;
    };
    // Builds a default Frame and applies CHANGE to it, so each case states only what differs from
    // the default.
    auto frame = [](auto change) {
        Frame f;
        change(f);
        return f;
    };
    // Cutting 500 bytes from the default 1,036-byte file leaves 536, which ends 56 bytes into the
    // end-of-header line that begins at byte 480.
    const Case cases[] = {
        {"no end of header before the end of the file", frame([](Frame& f) { f.end_of_header = false; }), 0,
         "WARNING: Error in inputting header line"},
        {"truncated header", Frame{}, 500, "WARNING: Error in inputting header line"},
        {"truncated pixels", Frame{}, 1, "WARNING: The file ends before the end of the image data: image not input"},
        {"truncated overflow table", frame([](Frame& f) {
             // Two entries, so cutting 3 bytes leaves the second entry with 13 of its 16 bytes.
             f.overflow = {{5, 1}, {6, 2}};
         }),
         3, "ERROR: Error in inputting overflow pixel value"},
        {"3-byte pixels", frame([](Frame& f) { f.npixelb = 3; }), 0,
         "WARNING: The header gives no supported pixel size (\"NPIXELB\"):"},
        {"no keywords", frame([](Frame& f) { f.keywords = false; }), 0,
         "WARNING: The header gives no image size (\"NCOLS\", \"NROWS\"):"},
        // Not padded to seven characters: not the keyword.
        {"NROWS: unpadded", Frame{}, -1, "WARNING: The header gives no image size (\"NCOLS\", \"NROWS\"):"},
        {"no header length", frame([](Frame& f) { f.hdrblks = 0; }), 0,
         "WARNING: The header gives no header length (\"HDRBLKS\"):"},
        {"a size beyond any file", frame([](Frame& f) {
             // Sizes far beyond the file are refused as the file ending before the image, rather
             // than read.
             f.ncols = 2000000000;
             f.nrows = 2000000000;
         }),
         0, "WARNING: The file ends before the end of the image data: image not input"},
        // HDRBLKS 0 showed the header's own bytes as the image.
        {"header length 0", frame([](Frame& f) { f.hdrblks = 0; }), -2,
         "WARNING: The header is longer than its stated length (\"HDRBLKS\"):"},
        // Header lines are read no further than their most.
        {"no end of header within the most searched", frame([](Frame& f) {
             // 4,096 blocks make 2,097,152 bytes of header with no end line, and cut -2 keeps all
             // of it.
             f.hdrblks = 4096;
             f.end_of_header = false;
         }),
         -2, "WARNING: Error in inputting header line"},
    };
    // One file is rewritten for each case.
    const std::string file = dir.file("bad.002");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = bruker_file(c.frame);
        // For HDRBLKS 0 cases other than -2, this removes characters 80 to 159, the HDRBLKS line,
        // so the header gives no length at all. With -2 that line stays, and HDRBLKS reads 0.
        if (c.frame.hdrblks == 0 && c.cut != -2) { // a header of its own length, without HDRBLKS
            const std::string text(b.begin(), b.end());
            b = fiotest::to_bytes(text.substr(0, 80) + text.substr(160));
        }
        if (c.cut == -1) { // "NROWS  :" written as "NROWS:  "
            std::string text(b.begin(), b.end());
            // Both strings are 8 characters long, so every later byte keeps its offset.
            text.replace(text.find("NROWS  :"), 8, "NROWS:  ");
            b = fiotest::to_bytes(text);
        } else if (c.cut > 0) {
            // Drops CUT bytes from the end of the built file.
            b.resize(b.size() - static_cast<std::size_t>(c.cut));
        }
        fiotest::write_bytes(file, b);
        const FrameRead r = fiotest::read_frame(bruker, 6, 4, file, status);
        EXPECT_EQ(status, STATUS_GOOD);
        // Each refusal gives retstat 2 with the status still good, and the arrays keep their fill
        // values.
        EXPECT_EQ(r.retstat, 2);
        EXPECT_TRUE(r.untouched());
        EXPECT_TRUE(qtest::has_line(r.lines, c.line)) << joined(r.lines);
        // The input is closed after a refusal as well.
        EXPECT_TRUE(fiotest::input_closed(file));
    }
}

TEST_F(Bruker, KeyboardAsksAgainUntilTheFileOpens)
{
    const std::string file = dir.file("ok.003");
    fiotest::write_bytes(file, bruker_file(Frame{}));
    // The name is empty, so it is asked for: first a missing file, then the good one. The final
    // true has the answers taken as typed at the keyboard, where a failed open asks again.
    const FrameRead r =
        fiotest::read_frame(bruker, 6, 4, "", status, dir.file("missing.003") + "\n" + file + "\n", true);
    ASSERT_EQ(r.retstat, 0);
    // NAME comes back as the file that opened.
    EXPECT_EQ(r.name, file);
    // Typed answers are not echoed: the message follows the prompt.
    EXPECT_NE(joined(r.lines).find("Error in opening file, Please retype name"), std::string::npos);
    // DATA(1,2) is the first stored pixel, whose value is 1.
    EXPECT_EQ(r.at(1, 2), 1.0f);

    // Not while a script answers: the next line is no file name.
    const FrameRead scripted =
        fiotest::read_frame(bruker, 6, 4, "", status, dir.file("missing.003") + "\n" + file + "\n");
    // From a script the second answer is not taken as a name: the read fails, the arrays are
    // unchanged, and the warning names the missing file with no retry prompt.
    EXPECT_NE(scripted.retstat, 0);
    EXPECT_TRUE(scripted.untouched());
    EXPECT_TRUE(qtest::has_line(scripted.lines, "WARNING: Error in opening file: " + dir.file("missing.003")));
    EXPECT_FALSE(qtest::has_line(scripted.lines, "Error in opening file, Please retype name"));

    // A name passed in that cannot be opened gives retstat 3 and an ERROR line instead of a
    // prompt.
    const FrameRead named = fiotest::read_frame(bruker, 6, 4, dir.file("missing.003"), status);
    EXPECT_EQ(named.retstat, 3);
    EXPECT_TRUE(named.untouched());
    EXPECT_TRUE(qtest::has_line(named.lines, "ERROR: Failed to open: " + dir.file("missing.003")));
}

TEST_F(Bruker, RecognisedNumberedFrameIsReadByTheGraphicalFrontEnd)
{
    // The front end is reset here and again at the end, so this test starts from and leaves its
    // reset state.
    fio_input_reset_for_tests();
    const std::string file = dir.file("scan.017");
    fiotest::write_bytes(file, bruker_file(Frame{}));
    FrameRead r(6, 4);
    std::string name = file;
    bool defined = false;
    const std::string prompt[] = {"INPUT"};
    {
        // The terminal output is captured only inside this block.
        qtest::TerminalCapture capture;
        QtoDataSet set = fiotest::set_over(r);
        // FIO_NAMED_FILE with NAME already set means the file is taken by name, not asked for.
        fio_gui_input(1, 1, prompt, FIO_NAMED_FILE, QtoSizes{6, 4}, name, r.variances_exist, defined, set, status);
        // Brings what the front end put into SET back into r while still inside the capture block.
        fiotest::take_back(r, set);
    }
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(defined);
    // DATA(3,1) is 6, the last pixel of the last file row, the same as the direct reader gives.
    EXPECT_EQ(r.at(3, 1), 6.0f);
    // Through the front end the title becomes the file's name without its directory, whereas the
    // direct read left "old".
    EXPECT_EQ(r.title, "scan.017");
    float overload = 0.0f;
    int found = 9;
    // The front end records the overload under #OVERLOAD_VALUE, and it holds the 80,000 that the
    // direct reader reports.
    io_inq_rkeyvalue("#OVERLOAD_VALUE", overload, found, status);
    EXPECT_EQ(overload, 80000.0f);
    fio_input_reset_for_tests();
}

} // namespace
