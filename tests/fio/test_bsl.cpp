// BSL/OTOKO: the writer's exact header and binary file read back, the
// data sets and images proposed in turn, every data type and byte order,
// refused headers and binary files, and a failed write keeping the old
// files.
#include "frame_readers.hpp"

#include <cstring>

namespace {

using fiotest::Bytes;
using fiotest::FrameRead;

// Resets the BSL state before and after each test. Reads here propose the data set and image after
// the last one read, and writes offer the last header name.
class Bsl : public fiotest::FioTest {
protected:
    void SetUp() override
    {
        FioTest::SetUp();
        fio_bsl_reset_for_tests();
    }
    void TearDown() override
    {
        fio_bsl_reset_for_tests();
        FioTest::TearDown();
    }
    // Reads HEADER through the keyboard, taking the proposed data set and
    // image unless CHOICES gives them.
    FrameRead read(const std::string& header, const std::string& choices = "\n\n", int xm = 6, int ym = 4)
    {
        // The header name and then CHOICES come as one answer stream; the name passed is empty, so
        // it is asked for.
        return fiotest::read_frame(fio_read_bsl, xm, ym, "", status, header + "\n" + choices);
    }
    // Writes TEXT under NAME in the test directory.
    void write_text(const std::string& name, const std::string& text)
    {
        fiotest::write_bytes(dir.file(name), fiotest::to_bytes(text));
    }
};

TEST_F(Bsl, WrittenRegionHasTheExactLayoutAndReadsBack)
{
    constexpr int XM = 5, YM = 4;
    // A 5 by 4 array of 0.75 * i - 3, so every cell differs; index 6, cell (2,2), holds 1.5.
    std::vector<float> data(XM * YM);
    for (int i = 0; i < XM * YM; ++i) data[static_cast<std::size_t>(i)] = 0.75f * static_cast<float>(i) - 3.0f;
    const std::string header = dir.file("A01000.BSL");
    int retstat = -9;
    std::vector<std::string> lines;
    {
        qtest::Answers answers(header + "\n");
        qtest::TerminalCapture capture;
        // Writes the region from (2,2) to (4,3), which is 3 by 2 of the 5 by 4 array, and asks for
        // the header name.
        fio_out_bsl(false, "in.qto", XM, YM, 2, 2, 4, 3, data.data(), "A title", "x", "y", "z", retstat, status);
        lines = capture.lines();
    }
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(retstat, 0);
    EXPECT_EQ(lines.at(0), "NOTE: The header file name should be of the form Ann000.XXX, where");
    // The prompt proposes A99000.BSL, and the answer appears after it.
    EXPECT_EQ(lines.at(3), "FILE NAME [A99000.BSL]:" + header);
    // The fourth header number records the byte order: 1 on a little-endian host, 0 on a
    // big-endian one.
    const std::string order = io_big_endian() ? "       0" : "       1";
    // The header holds the title, a blank second line, and ten numbers in fields of 8: width 3,
    // height 2, 1 frame, the byte order, then zeros. Last comes the binary file's name padded to
    // 80 characters; A01000.BSL names A01001.BSL.
    EXPECT_EQ(qtest::read_file(header), "A title\n \n       3       2       1" + order +
                                            "       0       0       0       0       0       0\n" + "A01001.BSL" +
                                            std::string(70, ' ') + "\n");
    const Bytes binary = fiotest::read_bytes(dir.file("A01001.BSL"));
    // The binary file holds the 6 floats of 4 bytes and nothing else.
    ASSERT_EQ(binary.size(), 3u * 2u * 4u);
    float first = 0.0f;
    std::memcpy(&first, binary.data(), 4);
    // The first stored value is the region's first cell, source (2,2).
    EXPECT_EQ(first, data[static_cast<std::size_t>(1 + 1 * XM)]);

    const FrameRead r = read(header);
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(r.retstat, 0);
    EXPECT_EQ(r.xnum, 3);
    EXPECT_EQ(r.ynum, 2);
    // Read back, DATA(x,y) is source (x+1, y+1), at index x + y * XM; there is no row flip.
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x <= 3; ++x) EXPECT_EQ(r.at(x, y), data[static_cast<std::size_t>(x + y * XM)]) << x << "," << y;
    // The title becomes the binary file's path.
    EXPECT_EQ(r.title, dir.file("A01001.BSL"));
    EXPECT_EQ(r.overload, 1.7e38f);
    EXPECT_EQ(r.x_axis[2], 2.5f);
    // The variances equal the data values.
    EXPECT_EQ(r.variances[1], r.at(2, 1));
    EXPECT_TRUE(
        qtest::has_line(r.lines, "INFO: Data-set (\"memory\") 1 contains  1 image(s) of      3 x      2 pixels"));
    EXPECT_TRUE(fiotest::input_closed(header));

    // The next output offers the name given last.
    {
        // An empty answer takes the offered name, which is the header given above.
        qtest::Answers answers("\n");
        qtest::TerminalCapture capture;
        // A 1 by 1 region, so the binary file is rewritten with one float of 4 bytes.
        fio_out_bsl(false, "", XM, YM, 1, 1, 1, 1, data.data(), "t", "", "", "", retstat, status);
        EXPECT_TRUE(qtest::has_line(capture.lines(), "FILE NAME [" + header + "]:"));
    }
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(fiotest::read_bytes(dir.file("A01001.BSL")).size(), 4u);
}

TEST_F(Bsl, DataSetsAndImagesAreProposedInTurn)
{
    // Three data sets of one 1 by 1 image each, values 10, 20, 30; the
    // third has two images (30 then 31).
    write_text("X01000.BSL", "title\nsecond\n1 1 1 1 0 0 0 0 0 0\nX01001.BSL\n1 1 1 1 0\nX01002.BSL\n"
                             "1 1 2 1 0\nX01003.BSL\n");
    for (int k = 1; k <= 3; ++k) {
        // Binary file k holds 10k; file 3 holds two frames, 30 and 31.
        std::vector<float> v = k == 3 ? std::vector<float>{30.0f, 31.0f} : std::vector<float>{10.0f * k};
        Bytes b(v.size() * 4);
        std::memcpy(b.data(), v.data(), b.size());
        if (io_big_endian()) // the header says least significant byte first
            for (std::size_t i = 0; i < b.size(); i += 4) std::swap(b[i], b[i + 3]), std::swap(b[i + 1], b[i + 2]);
        fiotest::write_bytes(dir.file("X0100" + std::to_string(k) + ".BSL"), b);
    }
    std::vector<float> seen;
    // Four reads, each taking the proposed data set and image.
    for (int call = 0; call < 4; ++call) {
        const FrameRead r = read(dir.file("X01000.BSL"));
        ASSERT_EQ(r.retstat, 0) << call;
        seen.push_back(r.at(1, 1));
    }
    // The image number goes on from the last one read: 1, then 2 (beyond
    // data set 2's one image: 1), then 2 of data set 3, then 1 again.
    EXPECT_EQ(seen, (std::vector<float>{10, 20, 31, 10}));
    // Answers data set 3, image 1.
    const FrameRead first = read(dir.file("X01000.BSL"), "3\n1\n");
    EXPECT_EQ(first.at(1, 1), 30.0f);
}

TEST_F(Bsl, EveryDataTypeByteOrderAndImage)
{
    struct Case {
        const char* what;
        int order, type, image;
        Bytes file;
        std::vector<float> want; // the 2 by 2 image
    };
    // Builds N int16 values in the chosen byte order from F(i).
    auto i16 = [](bool big, int n, auto f) { return fiotest::pixels<std::int16_t>(n, big, f); };
    // In the first case image 2 is values 4 to 7, -300 + i, after image 1's four 99s. Order 7 is
    // read least significant byte first, as order 1 is in the earlier test.
    const Case cases[] = {
        {"signed 16-bit, most significant first, image 2",
         0,
         3,
         2,
         i16(true, 8, [](int i) { return i < 4 ? 99 : -300 + i; }),
         {-296, -295, -294, -293}},
        {"unsigned 16-bit, least significant first",
         7,
         4,
         1,
         fiotest::pixels<std::uint16_t>(4, false, [](int i) { return 65535 - i; }),
         {65535, 65534, 65533, 65532}},
        {"floats, most significant first",
         0,
         0,
         1,
         fiotest::pixels<float>(4, true, [](int i) { return 0.5f * i; }),
         {0, 0.5f, 1, 1.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A header of one 2 by 2 data set of 2 images, with the case's byte order and data type.
        write_text("T01000.BSL",
                   "t\n\n2 2 2 " + std::to_string(c.order) + " " + std::to_string(c.type) + " 0 0 0 0 0\nT01001.BSL\n");
        fiotest::write_bytes(dir.file("T01001.BSL"), c.file);
        // Answers data set 1 and the case's image.
        const FrameRead r = read(dir.file("T01000.BSL"), "1\n" + std::to_string(c.image) + "\n");
        ASSERT_EQ(r.retstat, 0);
        // File order is DATA(1,1), (2,1), (1,2), (2,2), so the first stored row is DATA row 1.
        EXPECT_EQ((std::vector<float>{r.at(1, 1), r.at(2, 1), r.at(1, 2), r.at(2, 2)}), c.want);
    }
}

TEST_F(Bsl, RefusedHeadersAndBinaryFiles)
{
    struct Case {
        const char* what;
        std::string header;
        // A 2 by 2 float image needs 16 bytes; 32 bytes hold two images, and 15 is one byte short.
        std::size_t binary_bytes;
        int retstat;
        std::string line;
    };
    // Header errors and a short binary file give retstat -1; only the missing binary file gives 3.
    const Case cases[] = {
        {"blank data-set line", "t\n\n \nB01001.BSL\n", 32, -1, "WARNING: Could not input header file information."},
        {"no data sets", "t\n\n", 32, -1, "WARNING: Could not input header file information."},
        {"width not a number", "t\n\nx 2 1 0 0\nB01001.BSL\n", 32, -1, "WARNING: Could not input number of X-pixels"},
        {"no data type", "t\n\n2 2 1 0\nB01001.BSL\n", 32, -1, "WARNING: Could not input data type"},
        {"no frames", "t\n\n2 2 0 0 0\nB01001.BSL\n", 32, -1, "WARNING: Could not input frame number"},
        {"data type 2", "t\n\n2 2 1 0 2\nB01001.BSL\n", 32, -1, "WARNING: File data type not presently supported"},
        {"binary file missing", "t\n\n2 2 1 0 0\nB01009.BSL\n", 32, 3, "WARNING: Error in opening binary image file:"},
        {"binary file too short", "t\n\n2 2 1 0 0\nB01001.BSL\n", 15, -1,
         "WARNING: The file ends before the end of the image data: image not input"},
        {"sizes beyond any file", "t\n\n2000000000 2000000000 1 0 0\nB01001.BSL\n", 32, -1,
         "WARNING: The file ends before the end of the image data: image not input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset for each case, so a proposal left by one case does not change the next.
        fio_bsl_reset_for_tests();
        write_text("B01000.BSL", c.header);
        // B01001.BSL is written every time, so only the case naming B01009.BSL refers to an absent
        // file.
        fiotest::write_bytes(dir.file("B01001.BSL"), Bytes(c.binary_bytes, 0));
        const FrameRead r = read(dir.file("B01000.BSL"));
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(r.retstat, c.retstat);
        // Every refusal leaves the arrays at their fill values and closes the header file.
        EXPECT_TRUE(r.untouched());
        EXPECT_TRUE(qtest::has_line(r.lines, c.line));
        EXPECT_TRUE(fiotest::input_closed(dir.file("B01000.BSL")));
    }

    // A header that cannot be opened is asked again at the keyboard; an
    // escape ends with RETSTAT -1 and the status good.
    const FrameRead r = fiotest::read_frame(fio_read_bsl, 6, 4, "", status, dir.file("none.bsl") + "\n\\\\\n", true);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(r.retstat, -1);
    EXPECT_TRUE(qtest::has_line(r.lines, "         (You can enter user escape (\\\\) to exit this command.)"));
    // While a script answers the name is not asked again.
    const FrameRead scripted = fiotest::read_frame(fio_read_bsl, 6, 4, "", status, dir.file("none.bsl") + "\n\\\\\n");
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(scripted.retstat, -1);
    EXPECT_TRUE(scripted.untouched());
    EXPECT_TRUE(qtest::has_line(scripted.lines, "WARNING: Error in opening file: " + dir.file("none.bsl")));
}

TEST_F(Bsl, FailedOrUnnamedWritesKeepTheOldFiles)
{
    std::vector<float> data(4, 1.0f);
    write_text("C01000.BSL", "old header\n");
    write_text("C01001.BSL", "old binary");
    int retstat = -9;
    for (int fail_at : {1, 2}) {
        SCOPED_TRACE(fail_at);
        // For either value passed to io_save_fail_at, the write ends with retstat 2 and a warning.
        // Both old files keep their contents and the status stays good.
        io_save_fail_at(fail_at);
        qtest::Answers answers(dir.file("C01000.BSL") + "\n");
        qtest::TerminalCapture capture;
        fio_out_bsl(false, "", 2, 2, 1, 1, 2, 2, data.data(), "new", "", "", "", retstat, status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(retstat, 2);
        EXPECT_TRUE(qtest::has_line(capture.lines(), "WARNING: Error in writing file"));
        EXPECT_EQ(qtest::read_file(dir.file("C01000.BSL")), "old header\n");
        EXPECT_EQ(qtest::read_file(dir.file("C01001.BSL")), "old binary");
    }
    // Set back to 0 before the write below.
    io_save_fail_at(0);

    // A header name without a number gives no binary file name.
    {
        // plain.bsl holds no number from which a binary file name can be made.
        qtest::Answers answers(dir.file("plain.bsl") + "\n");
        qtest::TerminalCapture capture;
        fio_out_bsl(false, "", 2, 2, 1, 1, 2, 2, data.data(), "new", "", "", "", retstat, status);
        EXPECT_TRUE(
            qtest::has_line(capture.lines(), "WARNING: Error creating name of output \"memory\" file, the file name"));
    }
    // retstat is 1 here, and plain.bsl reads back empty.
    EXPECT_EQ(retstat, 1);
    EXPECT_EQ(qtest::read_file(dir.file("plain.bsl")), "");
}

} // namespace
