// Mask files: the layout read by an independent tool, round trips, files
// that are not masks or not of the data's size, truncated files and failed
// writes.
#include "fio_fixture.hpp"

#include <filesystem>

namespace {

using fiotest::Bytes;
using Mask = fiotest::FioTest;

// A pixel is set when (i*7 + seed) % 5 < 2, which is about 2 in every 5. With seed 0, pixels 0 and
// 3 are set and pixels 1 and 2 are clear. Different seeds shift the pattern.
std::vector<MaskByte> pattern(int xmax, int ymax, int seed)
{
    std::vector<MaskByte> m(static_cast<std::size_t>(xmax * ymax));
    for (std::size_t i = 0; i < m.size(); ++i) m[i] = ((i * 7 + static_cast<std::size_t>(seed)) % 5 < 2) ? 1 : 0;
    return m;
}

// The messages after the echoed question line.
std::string after_question(const std::string& text)
{
    // Everything up to the first newline is dropped. Output with no newline gives an empty string.
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? std::string() : text.substr(end + 1);
}

// The defined flag is false, so the file name comes from the queued answer rather than the
// "default.msk" offered. retstat starts at -9 so an unset result shows.
int write_mask(const std::string& file, int xmax, int ymax, int xnum, int ynum, const std::vector<MaskByte>& m,
               std::int32_t& status, std::string* messages = nullptr)
{
    qtest::Answers answers(file + "\n");
    qtest::TerminalCapture capture;
    std::string name = "default.msk";
    int retstat = -9;
    fio_out_mask(false, xmax, ymax, xnum, ynum, name, retstat, m.data(), status);
    if (messages != nullptr) *messages = after_question(capture.text());
    return retstat;
}

int read_mask(const std::string& file, int xmax, int ymax, int xnum, int ynum, std::vector<MaskByte>& m,
              std::int32_t& status, std::string* messages = nullptr)
{
    qtest::Answers answers(file + "\n");
    qtest::TerminalCapture capture;
    std::string name = "default.msk";
    int retstat = -9;
    fio_in_mask(false, xmax, ymax, xnum, ynum, name, retstat, m.data(), status);
    if (messages != nullptr) *messages = after_question(capture.text());
    return retstat;
}

// The bytes of FILE from OFFSET on, as od reads them (decimal, one per value).
std::vector<int> od_bytes(const std::string& file, int offset, int count)
{
    // -An drops the offsets. -v keeps repeated lines that od would otherwise fold into a "*". -t
    // u1 prints each byte as an unsigned decimal. If popen fails, the result is empty and the
    // comparison fails.
    const std::string command = "od -An -v -t u1 -j " + std::to_string(offset) + " -N " + std::to_string(count) +
                                " '" + file + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::vector<int> values;
    if (pipe == nullptr) return values;
    int v = 0;
    while (std::fscanf(pipe, "%d", &v) == 1) values.push_back(v);
    ::pclose(pipe);
    return values;
}

TEST_F(Mask, LayoutOfA33By2Mask)
{
    // Each row takes (33 + 31) / 32 = 2 words. Pixel x sets bit (x-1) % 32 of word (x-1) / 32, so
    // pixel 33 is bit 0 of word 2. In row 2, bits 0 and 9 give 1 + 512 = 513, stored as bytes 1,
    // 2, 0, 0.
    std::vector<MaskByte> m(33 * 2, 0);
    m[32] = 1;          // pixel 33 of row 1
    m[0 + 33] = 1;      // pixel 1 of row 2
    m[9 + 33] = 1;      // pixel 10 of row 2
    const std::string file = dir.file("m.msk");
    std::string messages;
    ASSERT_EQ(write_mask(file, 33, 2, 33, 2, m, status, &messages), 0);
    EXPECT_EQ(messages, "INFO: Mask saved to\n" + file + "\n");
    // The 1024-byte header plus 2 rows of 2 four-byte words gives 1024 + 16 = 1040 bytes.
    EXPECT_EQ(std::filesystem::file_size(file), 1040u);
    EXPECT_EQ(od_bytes(file, 0, 28), (std::vector<int>{77, 0, 0, 0, 65, 0, 0, 0, 83, 0, 0, 0, 75, 0, 0, 0, 33, 0, 0, 0,
                                                       2, 0, 0, 0, 1, 0, 0, 0}));
    const std::vector<int> reserved = od_bytes(file, 28, 996);
    EXPECT_TRUE(std::all_of(reserved.begin(), reserved.end(), [](int b) { return b == 0; }));
    // Row 1: word 1 clear, word 2 bit 0; row 2: bits 0 and 9 of word 1.
    EXPECT_EQ(od_bytes(file, 1024, 16), (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Mask, MasksReadBackInsideTheirExtent)
{
    struct Case {
        int xmax, ymax, xnum, ynum;
    };
    // The cases are a width of exactly one word, one pixel into a second word, an extent smaller
    // than the arrays on both axes, and a single pixel.
    const Case cases[] = {{32, 3, 32, 3}, {33, 2, 33, 2}, {70, 6, 65, 5}, {1, 1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.xnum) + " by " + std::to_string(c.ynum));
        const std::vector<MaskByte> m = pattern(c.xmax, c.ymax, c.xnum);
        const std::string file = dir.file("rt.msk");
        ASSERT_EQ(write_mask(file, c.xmax, c.ymax, c.xnum, c.ynum, m, status), 0);
        // Only the extent is stored. For 65 by 5 that is 3 words a row, so 1024 + 4*3*5 = 1084
        // bytes.
        EXPECT_EQ(std::filesystem::file_size(file), 1024u + 4u * ((c.xnum + 31) / 32) * c.ynum);
        // The read buffer starts at 7, which is neither 0 nor 1. Any 7 left inside the extent, or
        // any other value outside it, shows a wrong write.
        std::vector<MaskByte> back(m.size(), 7);
        ASSERT_EQ(read_mask(file, c.xmax, c.ymax, c.xnum, c.ynum, back, status), 0);
        for (int y = 1; y <= c.ymax; ++y)
            for (int x = 1; x <= c.xmax; ++x) {
                const std::size_t i = static_cast<std::size_t>((x - 1) + (y - 1) * c.xmax);
                EXPECT_EQ(back[i], x <= c.xnum && y <= c.ynum ? m[i] : 7) << x << "," << y;
            }
    }
}

// Files the reader refuses: the mask is left exactly as it was.
TEST_F(Mask, RefusedFilesLeaveTheMaskAlone)
{
    const std::vector<MaskByte> m = pattern(10, 4, 1);
    const std::string good = dir.file("good.msk");
    ASSERT_EQ(write_mask(good, 10, 4, 10, 4, m, status), 0);
    const Bytes original = fiotest::read_bytes(good);
    // The first word is replaced by 78. The huge copy sets both size words to 0x7FFFFFFF.
    Bytes wrong_magic = original;
    fiotest::put_le32(wrong_magic, 0, 78);
    Bytes huge = original;
    fiotest::put_le32(huge, 16, 0x7FFFFFFF);
    fiotest::put_le32(huge, 20, 0x7FFFFFFF);
    struct Case {
        const char* what;
        Bytes bytes;
        int ynum;
        int retstat;
        const char* message;
    };
    // retstat -1 means the header is not a mask header, whether from a wrong word or a file
    // shorter than the header. -2 means the sizes differ from the data's extent. -3 means the row
    // data runs out.
    const Case cases[] = {
        {"first word 78", wrong_magic, 4, -1, "ERROR: This is not a correct mask file !"},
        {"header cut short", Bytes(original.begin(), original.begin() + 500), 4, -1,
         "ERROR: This is not a correct mask file !"},
        {"empty file", Bytes{}, 4, -1, "ERROR: This is not a correct mask file !"},
        {"data one row shorter", original, 3, -2, "WARNING: The mask is not the same size as the current data"},
        {"absurd sizes", huge, 4, -2, "WARNING: The mask is not the same size as the current data"},
        {"last row cut", Bytes(original.begin(), original.end() - 1), 4, -3,
         "ERROR: Problems inputting line of mask values"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir.file("bad.msk");
        fiotest::write_bytes(file, c.bytes);
        std::vector<MaskByte> back(m.size(), 7);
        std::int32_t s = STATUS_GOOD;
        std::string messages;
        EXPECT_EQ(read_mask(file, 10, 4, 10, c.ynum, back, s, &messages), c.retstat);
        EXPECT_EQ(s, STATUS_GOOD);
        EXPECT_EQ(messages, std::string(c.message) + "\n");
        EXPECT_TRUE(std::all_of(back.begin(), back.end(), [](MaskByte b) { return b == 7; }));
        int retstat = 0, id = 0;
        fio_fileopenc(file.c_str(), 1, retstat, id);
        EXPECT_EQ(retstat, 0) << "the stream was closed";
        fio_fileclosec(id, retstat);
    }
}

TEST_F(Mask, FailedWritesKeepTheOldFile)
{
    const std::vector<MaskByte> m = pattern(40, 3, 2);
    const std::string file = dir.file("old.msk");
    struct Case {
        int fail_at;
        int retstat;
        std::string messages;
    };
    const Case cases[] = {
        {1, -1, "ERROR: Problem writing header to mask output file:\n" + file + "\n"},
        {3, -3, "ERROR: Problems outputting line of mask values\n"},
    };
    for (const Case& c : cases) {
        // The old file is rewritten for each case. fio_streams_reset_for_tests runs before
        // io_save_fail_at arms the failing step: 1 fails at the header, 3 fails at a row.
        fiotest::write_bytes(file, {'o', 'l', 'd'});
        fio_streams_reset_for_tests();
        io_save_fail_at(c.fail_at);
        std::string messages;
        std::int32_t s = STATUS_GOOD;
        EXPECT_EQ(write_mask(file, 40, 3, 40, 3, m, s, &messages), c.retstat);
        EXPECT_NE(messages.find(c.messages), std::string::npos) << messages;
        EXPECT_EQ(messages.find("INFO: Mask saved"), std::string::npos);
        EXPECT_EQ(fiotest::read_bytes(file), (Bytes{'o', 'l', 'd'}));
        // Only the old file remains in the directory, so a failed save leaves no other file
        // behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    }
}

TEST_F(Mask, SizesAreCheckedAndAnEscapeGivesNoFile)
{
    struct Case {
        int xmax, ymax, xnum, ynum;
        std::int32_t status;
    };
    // ST_FIO + 1 and + 2 reject array sizes of 0. ST_FIO + 13 rejects an xnum outside 1..xmax, and
    // ST_FIO + 14 rejects a ynum outside 1..ymax. The reader and the writer return the same status
    // for each case.
    const Case cases[] = {
        {0, 2, 1, 1, ST_FIO + 1}, {2, 0, 1, 1, ST_FIO + 2},  {2, 2, 3, 1, ST_FIO + 13},
        {2, 2, 0, 1, ST_FIO + 13}, {2, 2, 1, 3, ST_FIO + 14}, {2, 2, 1, 0, ST_FIO + 14},
    };
    std::vector<MaskByte> m(4, 0);
    for (const Case& c : cases) {
        std::int32_t s = STATUS_GOOD;
        std::string name = "x.msk";
        int retstat = -9;
        fio_in_mask(false, c.xmax, c.ymax, c.xnum, c.ynum, name, retstat, m.data(), s);
        EXPECT_EQ(s, c.status);
        s = STATUS_GOOD;
        fio_out_mask(false, c.xmax, c.ymax, c.xnum, c.ynum, name, retstat, m.data(), s);
        EXPECT_EQ(s, c.status);
    }
    {
        // In graphical mode a file that does not open ends the choice.
        qtest::Answers answers(dir.file("missing.msk") + "\n");
        std::string name = "x.msk";
        int retstat = -9;
        // In graphical mode a missing file gives retstat 1 but keeps the status good.
        fio_in_mask(true, 2, 2, 2, 2, name, retstat, m.data(), status);
        EXPECT_EQ(retstat, 1);
        EXPECT_EQ(status, STATUS_GOOD);
    }
    // The answer is two backslashes, which the writer takes as an escape. The result is retstat 1
    // and STATUS_ESCAPE with no file written.
    qtest::Answers answers("\\\\\n");
    std::string name = "x.msk";
    int retstat = -9;
    fio_out_mask(false, 2, 2, 2, 2, name, retstat, m.data(), status);
    EXPECT_EQ(retstat, 1);
    EXPECT_EQ(status, STATUS_ESCAPE);
}

// An empty name, answered or offered, chooses no file: nothing is read or
// written and the status stays good.
TEST_F(Mask, AnEmptyNameChoosesNoFile)
{
    std::vector<MaskByte> m = pattern(2, 2, 1);
    const std::vector<MaskByte> before = m;
    for (bool reader : {true, false}) {
        qtest::Answers answers("\n");
        qtest::TerminalCapture capture;
        // The offered name is empty and the answer is empty, so there is no name to use.
        std::string name;
        int retstat = -9;
        if (reader)
            fio_in_mask(false, 2, 2, 2, 2, name, retstat, m.data(), status);
        else
            fio_out_mask(false, 2, 2, 2, 2, name, retstat, m.data(), status);
        EXPECT_EQ(status, STATUS_GOOD) << reader;
        EXPECT_EQ(retstat, 1) << reader;
    }
    EXPECT_EQ(m, before);
}

} // namespace
