// The TEVRA format: the writer's exact layout read back, every pixel type,
// the search for a wanted image, refused and hostile files, a failed
// write and the header builder's limit.
#include "text_builders.hpp"

#include <filesystem>

namespace {

using fiotest::Bytes;
using fiotest::Entries;
using Tevra = fiotest::TextFormatTest;

// Capacity handed to the reader as its most columns and rows; every array in Read is sized from
// these, with X changing fastest, so element (x, y) lies at (x - 1) + (y - 1) * XM.
constexpr int XM = 6, YM = 4;
// Prefill value the reader never yields, so a test can count untouched elements to prove a refused
// read left the arrays as they were.
constexpr float SENTINEL = -99.0f;

// Gathers every output of fio_in_tevra, each preset to a value the reader should overwrite
// (retstat -9, extents -7, title "old", pixel sizes 7 and 8), so each expectation shows whether
// the reader wrote the field or left it.
struct Read {
    int retstat = -9, xnum = -7, ynum = -7;
    // Passed in as true, so the reader is given the variance array; the layout test checks that
    // element (3, 2) of it equals the data there.
    bool variances_exist = true;
    std::vector<float> data = std::vector<float>(XM * YM, SENTINEL);
    std::vector<float> variances = std::vector<float>(XM * YM, SENTINEL);
    std::vector<float> x_axis = std::vector<float>(XM, SENTINEL);
    std::vector<float> y_axis = std::vector<float>(YM, SENTINEL);
    std::string title = "old", xlabel, ylabel, zlabel;
    // xp and yp start at 7 and 8; the layout test expects xp still 7 after a read, so it can tell
    // the values were left as passed.
    float xp = 7.0f, yp = 8.0f, overload = -1.0f;
    std::vector<std::string> lines;
    // One-based pixel lookup; at(3, 2) reads index 2 + 1 * 6 = 8.
    float at(int x, int y) const { return data[static_cast<std::size_t>((x - 1) + (y - 1) * XM)]; }
};

// Reads FILE (with ANSWERS: through the keyboard questions).
Read read_tevra(const std::string& file, std::int32_t& status, const std::string& answers = "")
{
    // A fresh Read each call, so sentinels from one read never leak into the next.
    Read r;
    std::string name = file;
    qtest::Answers input(answers);
    // Captures everything the reader prints, so tests can look for exact warning and info lines.
    qtest::TerminalCapture capture;
    // The first argument is true only when no answers are given, so with an empty ANSWERS the file
    // name is used without the keyboard questions.
    fio_in_tevra(answers.empty(), XM, YM, r.variances_exist, name, r.retstat, r.xnum, r.ynum, r.x_axis.data(),
                 r.y_axis.data(), r.data.data(), r.variances.data(), r.title, r.xlabel, r.ylabel, r.zlabel, r.xp,
                 r.yp, r.overload, status);
    r.lines = capture.lines();
    return r;
}

// True when the input stream is closed (it can be opened again).
bool input_closed(const std::string& any_file)
{
    // A failed open is read as the stream still being held.
    int retstat = -1, id = 0;
    fio_fileopenc(any_file.c_str(), 1, retstat, id);
    if (retstat != 0) return false;
    // The probe stream is closed again, so the check leaves nothing open for the next step.
    fio_fileclosec(id, retstat);
    return true;
}

TEST_F(Tevra, WrittenRegionHasTheExactLayoutAndReadsBack)
{
    // Values step by 1.25 from -4, so each pixel is distinct and any misplaced one fails its
    // comparison.
    std::vector<float> data(XM * YM);
    for (int i = 0; i < XM * YM; ++i) data[static_cast<std::size_t>(i)] = 1.25f * static_cast<float>(i) - 4.0f;
    const std::string file = dir.file("out.kvz");
    // The writer takes the output name from the answered file, not from this variable.
    std::string name = "ignored";
    int retstat = -9;
    {
        qtest::Answers answers(file + "\n");
        qtest::TerminalCapture capture;
        // Writes the region from (2, 2) to (4, 3), three columns by two rows, from the 6 by 4
        // array.
        fio_out_tevra(false, "", XM, YM, 2, 2, 4, 3, data.data(), "t", "x", "y", "z", 1.0f, 1.0f, name, retstat,
                      status);
    }
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(retstat, 0);
    const Bytes bytes = fiotest::read_bytes(file);
    // A 1024-byte header, then 3 * 2 float pixels of 4 bytes each, 1048 bytes in all.
    ASSERT_EQ(bytes.size(), 1024u + 3 * 2 * 4);
    const std::string head(bytes.begin(), bytes.begin() + 1024);
    // The declared byte order follows the host, since the floats are written as they lie in
    // memory.
    const std::string order = io_big_endian() ? "HighByteFirst" : "LowByteFirst";
    const std::string text = "{\nHeaderID = EH:000001:000000:000000;\nImage = 1;\nByteOrder = " + order +
                             ";\nDataType = FLOAT;\nDim_1 = 3;\nDim_2 = 2;\n";
    EXPECT_EQ(head.substr(0, text.size()), text);
    // After the entries, only blanks pad the header up to byte 1022, so it holds no Title or other
    // entry.
    EXPECT_EQ(head.find_first_not_of(' ', text.size()), 1022u);
    // The closing brace and newline fill the last two bytes, 1022 and 1023.
    EXPECT_EQ(head.substr(1022), "}\n");

    const Read r = read_tevra(file, status);
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(r.retstat, 0);
    EXPECT_EQ(r.xnum, 3);
    EXPECT_EQ(r.ynum, 2);
    // The region began at (2, 2), so read pixel (x, y) is written pixel (x + 1, y + 1); at(1, 1)
    // is data[7] = 1.25 * 7 - 4 = 4.75.
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x <= 3; ++x)
            EXPECT_EQ(r.at(x, y), data[static_cast<std::size_t>((x + 1 - 1) + (y + 1 - 1) * XM)]) << x << "," << y;
    // With no Title entry in the header, the title falls back to the file name.
    EXPECT_EQ(r.title, file);
    EXPECT_EQ(r.xlabel, "Columns");
    EXPECT_EQ(r.zlabel, "Intensity");
    // Axis values are pixel centres, index plus one half: x_axis[2] is 2.5 and y_axis[1] is 1.5.
    EXPECT_EQ(r.x_axis[2], 2.5f);
    EXPECT_EQ(r.y_axis[1], 1.5f);
    // 1.7e38 is the overload reported for float pixels, as in the FloatValue and Real cases of the
    // type table.
    EXPECT_EQ(r.overload, 1.7e38f);
    EXPECT_EQ(r.xp, 7.0f); // pixel sizes left as passed
    // Index XM + 2 is element (3, 2) of the variance array.
    EXPECT_EQ(r.variances[static_cast<std::size_t>(XM + 2)], r.at(3, 2));
    // Even a successful read must leave the input stream closed.
    EXPECT_TRUE(input_closed(file));
}

// One 2 by 2 image per pixel type name and byte order, checking the converted values and the
// overload each type reports.
TEST_F(Tevra, EveryPixelTypeAndByteOrder)
{
    // Values that show sign, width and byte order.
    auto v = [](int i) { return 200 - 70 * i; }; // 200, 130, 60, -10, ...
    // The pixels are raw bytes made in the order given by the bool (true with HighByteFirst), want
    // holds the four floats expected back, and overload is the value expected for that type.
    struct Case {
        const char* type;
        const char* order;
        Bytes pixels;
        std::vector<float> want;
        float overload;
    };
    // Overloads checked: 256 for UnsignedByte, 65535 for UnsignedShort, 32767 for SignedShort,
    // 2147483648 for SignedInteger, 4294967296 for both 4-byte unsigned names and 1.7e38 for both
    // float names; UnsignedLong is written here as 4-byte pixels.
    const std::vector<Case> cases = {
        {"UnsignedByte", "LowByteFirst", fiotest::pixels<std::uint8_t>(4, false, [](int i) { return 250 - i; }),
         {250, 249, 248, 247}, 256.0f},
        {"UnsignedShort", "HighByteFirst", fiotest::pixels<std::uint16_t>(4, true, [](int i) { return 65535 - i; }),
         {65535, 65534, 65533, 65532}, 65535.0f},
        {"SignedShort", "LowByteFirst", fiotest::pixels<std::int16_t>(4, false, v), {200, 130, 60, -10}, 32767.0f},
        {"SignedShort", "HighByteFirst", fiotest::pixels<std::int16_t>(4, true, v), {200, 130, 60, -10}, 32767.0f},
        {"SignedInteger", "HighByteFirst", fiotest::pixels<std::int32_t>(4, true, [](int i) { return -100000 * i; }),
         {0, -100000, -200000, -300000}, 2147483648.0f},
        {"UnsignedInteger", "LowByteFirst",
         fiotest::pixels<std::uint32_t>(4, false, [](int i) { return 4000000000u + static_cast<unsigned>(i); }),
         {4000000000.0f, 4000000001.0f, 4000000002.0f, 4000000003.0f}, 4294967296.0f},
        {"UnsignedLong", "HighByteFirst", fiotest::pixels<std::uint32_t>(4, true, [](int i) { return i; }),
         {0, 1, 2, 3}, 4294967296.0f},
        {"FloatValue", "HighByteFirst", fiotest::pixels<float>(4, true, [](int i) { return 0.5f * i - 1.0f; }),
         {-1.0f, -0.5f, 0.0f, 0.5f}, 1.7e38f},
        {"Real", "LowByteFirst", fiotest::pixels<float>(4, false, [](int i) { return 3.0f * i; }),
         {0, 3, 6, 9}, 1.7e38f},
    };
    // One file is rewritten for each case, so a case never reads another case's data.
    const std::string file = dir.file("t.kvz");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.order);
        // Only DataType, ByteOrder, the two dimensions and Title are given; the Title entry is
        // what makes the returned title "Typed".
        Bytes b = fiotest::tevra_header(
            {{"DataType", c.type}, {"ByteOrder", c.order}, {"Dim_1", "2"}, {"Dim_2", "2"}, {"Title", "Typed"}});
        fiotest::append(b, c.pixels);
        fiotest::write_bytes(file, b);
        const Read r = read_tevra(file, status);
        ASSERT_EQ(r.retstat, 0);
        // The order (1,1), (2,1), (1,2), (2,2) is pixel order in the file, X fastest.
        EXPECT_EQ((std::vector<float>{r.at(1, 1), r.at(2, 1), r.at(1, 2), r.at(2, 2)}), c.want);
        EXPECT_EQ(r.overload, c.overload);
        EXPECT_EQ(r.title, "Typed");
    }
}

TEST_F(Tevra, BlanksAndCaseInEntriesAreDropped)
{
    // Written by hand with blanks and mixed case; no ByteOrder: host order.
    Bytes b;
    // Text before the first brace is skipped, and blanks and case are dropped inside key names, so
    // "dAtA tYpE" is DataType and "Dim _1" is Dim_1; entries may share a line, and a CR is
    // tolerated. The two pixels follow the closing "}\n".
    fiotest::append(b, "junk before {\r\n  dAtA tYpE = unsigned short ;\n Dim _1= 2;DIM_2 =1 ; }\n");
    // No ByteOrder entry, so the pixels are made in the host's order.
    fiotest::append(b, fiotest::pixels<std::uint16_t>(2, io_big_endian(), [](int i) { return 300 + i; }));
    const std::string file = dir.file("mixed.kvz");
    fiotest::write_bytes(file, b);
    const Read r = read_tevra(file, status);
    ASSERT_EQ(r.retstat, 0);
    EXPECT_EQ(r.xnum, 2);
    EXPECT_EQ(r.ynum, 1);
    EXPECT_EQ(r.at(1, 1), 300.0f);
    EXPECT_EQ(r.at(2, 1), 301.0f);
    // Same overload as declared UnsignedShort, so the value "unsigned short" is matched like
    // "UnsignedShort".
    EXPECT_EQ(r.overload, 65535.0f);
}

TEST_F(Tevra, ImageTwoIsFoundPastTheFirstImagesPixels)
{
    // The first image's pixels hold the text of a header of image 2: only
    // the real second header, after them, may be taken.
    const std::string fake = "{Image=2;Dim_1=1;Dim_2=1;DataType=UnsignedByte;}\n\x07";
    // Dim_1 is the fake text's length, so the whole fake lies inside image 1's pixel data; the
    // ImageNotFound cases show the search goes past image 1 only when Size is present.
    Bytes b = fiotest::tevra_header(
        {{"Image", "1"}, {"Size", "4096"}, {"DataType", "UnsignedByte"}, {"Dim_1", std::to_string(fake.size())},
         {"Dim_2", "1"}});
    fiotest::append(b, fake);
    fiotest::append(b, fiotest::tevra_header({{"Image", "2"}, {"DataType", "UnsignedByte"}, {"Dim_1", "3"},
                                              {"Dim_2", "1"}}));
    fiotest::append(b, Bytes{11, 12, 13});
    const std::string file = dir.file("two.kvz");
    fiotest::write_bytes(file, b);
    // Answers: the file name, then image number 2.
    const Read r = read_tevra(file, status, file + "\n2\n");
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(r.retstat, 0);
    EXPECT_EQ(r.xnum, 3);
    EXPECT_EQ((std::vector<float>{r.at(1, 1), r.at(2, 1), r.at(3, 1)}), (std::vector<float>{11, 12, 13}));
    // The search reports passing image 1 before it reaches the real second header.
    EXPECT_TRUE(qtest::has_line(r.lines, "INFO: \"Image\" number        1 has been found, continuing search ..."));

    // The kept number is offered next time.
    const Read again = read_tevra(file, status, file + "\n\n");
    EXPECT_EQ(again.retstat, 0);
    EXPECT_EQ(again.at(1, 1), 11.0f);
}

TEST_F(Tevra, ImageNotFound)
{
    struct Case {
        const char* what;
        Entries first;
        std::vector<std::string> lines;
    };
    // With Size, the search runs off the end and reports a header error; without Size it stops
    // after image 1 with a longer error. Both list the numbers found.
    const std::vector<Case> cases = {
        {"Size 4096 and no second header",
         {{"Image", "1"}, {"Size", "4096"}, {"DataType", "UnsignedByte"}, {"Dim_1", "2"}, {"Dim_2", "1"}},
         {"INFO: \"Image\" number        1 has been found, continuing search ...",
          "WARNING: Error in reading start of header: image not input", "INFO: The file holds \"Image\" numbers: 1"}},
        {"no Size",
         {{"Image", "1"}, {"DataType", "UnsignedByte"}, {"Dim_1", "2"}, {"Dim_2", "1"}},
         {"ERROR: The required \"Image\" number has not been found and I think that",
          "       there are no more \"Image\" sections, since the \"Size\" keyword", "       has not been found either",
          "        \"Image\" number        1 was the last found", "INFO: The file holds \"Image\" numbers: 1"}},
    };
    const std::string file = dir.file("one.kvz");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = fiotest::tevra_header(c.first);
        fiotest::append(b, Bytes{1, 2});
        fiotest::write_bytes(file, b);
        // Image 2 is asked for, and neither file holds it.
        const Read r = read_tevra(file, status, file + "\n2\n");
        EXPECT_EQ(status, STATUS_GOOD);
        // RETSTAT 5 means the image was not input, and the data array keeps its sentinel.
        EXPECT_EQ(r.retstat, 5);
        for (const std::string& line : c.lines) EXPECT_TRUE(qtest::has_line(r.lines, line)) << line;
        EXPECT_EQ(r.data[0], SENTINEL);
        EXPECT_TRUE(input_closed(file));
    }
}

// An image number that is not in the file: the numbers it holds are
// listed, runs of consecutive numbers as a range.
TEST_F(Tevra, MissingImageNamesTheImageNumbersTheFileHolds)
{
    Bytes b;
    // Five one-pixel images, each with Size, in unsorted order; the listing is sorted, and 0, 1
    // and 2 collapse into "0 to 2".
    for (int image : {5, 0, 1, 2, 9}) {
        fiotest::append(b, fiotest::tevra_header({{"Image", std::to_string(image)},
                                                  {"Size", "1"},
                                                  {"DataType", "UnsignedByte"},
                                                  {"Dim_1", "1"},
                                                  {"Dim_2", "1"}}));
        fiotest::append(b, Bytes{7});
    }
    const std::string file = dir.file("many.kvz");
    fiotest::write_bytes(file, b);
    // Image 3 falls between the numbers present.
    const Read r = read_tevra(file, status, file + "\n3\n");
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(r.retstat, 5);
    EXPECT_TRUE(qtest::has_line(r.lines, "INFO: The file holds \"Image\" numbers: 0 to 2, 5, 9")) << r.lines.size();
    EXPECT_EQ(r.data[0], SENTINEL);

    // Image 0, the first image of files written by other programs, is
    // accepted on the keyboard.
    const Read zero = read_tevra(file, status, file + "\n0\n");
    EXPECT_EQ(zero.retstat, 0);
    EXPECT_EQ(zero.at(1, 1), 7.0f);
}

// A 2000 by 2000 image read into 1024 by 1024 arrays: the reader fills the top-left 1024 by 1024,
// reports that extent and prints no warning.
TEST_F(Tevra, LargeImageIsReadAsFarAsItFits)
{
    constexpr int N = 2000;
    Bytes b = fiotest::tevra_header({{"DataType", "UnsignedByte"}, {"Dim_1", "2000"}, {"Dim_2", "2000"}});
    // Pixel value is (x + 3y) mod 251 with zero-based x = i % N and y = i / N, so it always fits
    // in a byte and differs along both axes.
    fiotest::append(b, fiotest::pixels<std::uint8_t>(N * N, false, [](int i) { return (i % N + 3 * (i / N)) % 251; }));
    const std::string file = dir.file("big.kvz");
    fiotest::write_bytes(file, b);
    constexpr int M = 1024;
    std::vector<float> data(M * M, SENTINEL), xa(M), ya(M);
    std::string name = file, t, xl, yl, zl;
    bool variances = false;
    int retstat = -9, xn = 0, yn = 0;
    float xp = 0, yp = 0, overload = 0;
    qtest::TerminalCapture capture;
    // No variance array is passed, matching variances set to false.
    fio_in_tevra(true, M, M, variances, name, retstat, xn, yn, xa.data(), ya.data(), data.data(), nullptr, t, xl, yl,
                 zl, xp, yp, overload, status);
    ASSERT_EQ(retstat, 0);
    EXPECT_EQ(xn, M);
    EXPECT_EQ(yn, M);
    EXPECT_EQ(capture.text().find("WARNING"), std::string::npos);
    // Indexing uses stride M, the array width; (517, 3) expects (516 + 6) % 251 = 20, and (1024,
    // 1024) expects 4092 % 251 = 76.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{1, 1}, {1024, 1}, {1, 1024}, {1024, 1024}, {517, 3}})
        EXPECT_EQ(data[static_cast<std::size_t>((x - 1) + (y - 1) * M)],
                  static_cast<float>((x - 1 + 3 * (y - 1)) % 251));
}

// Every refused or damaged file: RETSTAT 5, the arrays and extent as they
// were, the status good and the stream closed.
TEST_F(Tevra, RefusedAndHostileFiles)
{
    // Builds a header from the entries and appends the given pixel bytes.
    auto with = [](const Entries& e, const Bytes& pixels) {
        Bytes b = fiotest::tevra_header(e);
        fiotest::append(b, pixels);
        return b;
    };
    auto text = [](std::string_view s) { return Bytes(s.begin(), s.end()); };
    // Exactly the four bytes of a 2 by 2 UnsignedByte image, so a refusal comes from the header,
    // not from short data.
    const Bytes four = {1, 2, 3, 4};
    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    // A null message means the case checks only RETSTAT 5, unchanged arrays and the closed stream,
    // with no particular warning line.
    const std::vector<Case> cases = {
        {"empty file", {}, "WARNING: Error in reading start of header: image not input"},
        {"no header", text("no brace here"), "WARNING: Error in reading start of header: image not input"},
        {"no closing brace", text("{DataType=UnsignedByte;Dim_1=2;Dim_2=2;"), "WARNING: Error in reading keyword"},
        {"cut in a value", text("{DataType=UnsignedBy"), "WARNING: Error in reading key value"},
        {"compressed",
         with({{"Compression", "ZLIB"}, {"DataType", "UnsignedByte"}, {"Dim_1", "2"}, {"Dim_2", "2"}}, four),
         "WARNING: The image data in this file has been written using a compression"},
        {"unknown type", with({{"DataType", "Complex"}, {"Dim_1", "2"}, {"Dim_2", "2"}}, four),
         "WARNING: The image data in this file has been written using an unsupported"},
        {"no data type", with({{"Dim_1", "2"}, {"Dim_2", "2"}}, four), nullptr},
        {"no Dim_2", with({{"DataType", "UnsignedByte"}, {"Dim_1", "2"}}, four), nullptr},
        {"Dim_1 0", with({{"DataType", "UnsignedByte"}, {"Dim_1", "0"}, {"Dim_2", "2"}}, four), nullptr},
        {"Dim_2 -1", with({{"DataType", "UnsignedByte"}, {"Dim_1", "2"}, {"Dim_2", "-1"}}, four), nullptr},
        {"Dim_1 not a number", with({{"DataType", "UnsignedByte"}, {"Dim_1", "2x"}, {"Dim_2", "2"}}, four),
         "WARNING: Problem of converting key value"},
        {"Dim beyond 32 bits", with({{"DataType", "UnsignedByte"}, {"Dim_1", "99999999999"}, {"Dim_2", "2"}}, four),
         "WARNING: Problem of converting key value"},
        {"huge image", with({{"DataType", "Float"}, {"Dim_1", "2147483647"}, {"Dim_2", "2147483647"}}, four), nullptr},
        {"truncated pixels", with({{"DataType", "UnsignedShort"}, {"Dim_1", "2"}, {"Dim_2", "2"}}, {1, 2, 3, 4, 5}),
         nullptr},
        {"header only", with({{"DataType", "UnsignedByte"}, {"Dim_1", "1"}, {"Dim_2", "1"}}, {}), nullptr},
        // The search for a header read a long file of another kind to its
        // end: it goes no further than its most.
        {"header beyond the most searched",
         [&] {
             // FIO_HEADER_SCAN_MOST zero bytes come before a valid header, so its opening brace
             // lies past the most the search reads.
             Bytes b(static_cast<std::size_t>(FIO_HEADER_SCAN_MOST), 0);
             fiotest::append(b, with({{"DataType", "UnsignedByte"}, {"Dim_1", "2"}, {"Dim_2", "2"}}, four));
             return b;
         }(),
         "WARNING: Error in reading start of header: image not input"},
    };
    const std::string file = dir.file("bad.kvz");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fiotest::write_bytes(file, c.bytes);
        const Read r = read_tevra(file, status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(r.retstat, 5);
        // Extents keep their -7 preset: a refused file must not report a size.
        EXPECT_EQ(r.xnum, -7);
        EXPECT_EQ(r.ynum, -7);
        // Counting sentinels checks that both data and variances were left as they were, whole
        // arrays.
        EXPECT_EQ(std::count(r.data.begin(), r.data.end(), SENTINEL), XM * YM);
        EXPECT_EQ(std::count(r.variances.begin(), r.variances.end(), SENTINEL), XM * YM);
        EXPECT_EQ(r.x_axis[0], SENTINEL);
        if (c.message != nullptr) {
            EXPECT_TRUE(qtest::has_line(r.lines, c.message)) << c.message;
        }
        // Each refusal must leave the stream closed; the following case opens the same file again.
        EXPECT_TRUE(input_closed(file));
    }
}

TEST_F(Tevra, FailedWriteKeepsTheOldFile)
{
    const std::string file = dir.file("keep.kvz");
    // A three-byte old file, to show a failed write leaves it unchanged.
    fiotest::write_bytes(file, {'o', 'l', 'd'});
    std::vector<float> data(XM * YM, 1.0f);
    // io_save_fail_at makes the save fail at the given point, tried at several points in the
    // write.
    for (const int fail_at : {1, 2, 4}) {
        SCOPED_TRACE(fail_at);
        io_save_fail_at(fail_at);
        std::string name;
        int retstat = -9;
        qtest::Answers answers(file + "\n");
        qtest::TerminalCapture capture;
        // The whole 6 by 4 array is written over the old file.
        fio_out_tevra(false, "", XM, YM, 1, 1, XM, YM, data.data(), "", "", "", "", 1, 1, name, retstat, status);
        EXPECT_EQ(status, STATUS_GOOD);
        // RETSTAT 2 reports the failed write, while status stays good.
        EXPECT_EQ(retstat, 2);
        EXPECT_TRUE(qtest::has_line(capture.lines(), "WARNING: Error in writing file"));
        EXPECT_EQ(fiotest::read_bytes(file), (Bytes{'o', 'l', 'd'}));
        // The directory must hold only the old file, so a failed write leaves no second file
        // behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
        // The failure point is cleared each pass; the checks above are EXPECT, not ASSERT, so this
        // reset is always reached.
        io_save_fail_at(0);
    }
}

TEST_F(Tevra, HeaderBuilderRefusesAnEntryPassingByte1022)
{
    const std::string file = dir.file("h.kvz");
    int retstat = -1, id = 0;
    // Mode 2 opens the file for output; the header calls below write through this stream.
    fio_fileopenc(file.c_str(), 2, retstat, id);
    ASSERT_EQ(retstat, 0);
    fio_open_tevraheader(id, retstat);
    // 2 + 9 * 110 = 992 bytes used; an entry of 30 bytes ends exactly at
    // byte 1,022, one of 31 would pass it.
    const std::string value(100, 'v');
    // Each entry takes key, " = ", value and ";\n": 5 + 3 + 100 + 2 = 110 bytes, after the two
    // bytes of "{\n".
    for (int i = 0; i < 9; ++i) fio_add_tevrastring(id, "Key" + std::to_string(i) + "x", value, status);
    // 4 + 3 + 21 + 2 = 30 bytes, so 992 + 30 = 1022; the entry ends with ';' at 1020 and '\n' at
    // 1021.
    fio_add_tevrastring(id, "Fits", std::string(21, 'f'), status);
    fio_close_tevraheader(id, retstat);
    EXPECT_EQ(retstat, 0);
    fio_fileclosec(id, retstat);
    const Bytes b = fiotest::read_bytes(file);
    // The header is exactly 1024 bytes, with the closing brace at byte 1022.
    ASSERT_EQ(b.size(), 1024u);
    EXPECT_EQ(b[1020], ';');
    EXPECT_EQ(b[1021], '\n');
    EXPECT_EQ(b[1022], '}');

    fio_fileopenc(file.c_str(), 2, retstat, id);
    fio_open_tevraheader(id, retstat);
    for (int i = 0; i < 9; ++i) fio_add_tevrastring(id, "Key" + std::to_string(i) + "x", value, status);
    // One more value byte makes the entry 31 bytes and pass byte 1022.
    fio_add_tevrastring(id, "Fits", std::string(22, 'f'), status);
    fio_close_tevraheader(id, retstat);
    // The overlong header is refused through RETSTAT 1 on close, not through status.
    EXPECT_EQ(retstat, 1);
    EXPECT_EQ(status, STATUS_GOOD);
    // A further entry, with a blank key, is refused through status.
    fio_add_tevrastring(id, "  ", "x", status);
    EXPECT_EQ(status, ST_FIO + 33);
}

} // namespace
