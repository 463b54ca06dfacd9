// Message lines, text lines on streams, slen and sindex.
#include "io/io.hpp"
#include "io/io_internal.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(Text, Slen)
{
    // Trailing blanks, NULs, tabs, newlines and carriage returns all count as unused, so a string
    // of only these has length 0, while the leading blanks of "  AB" do count and give 4.
    EXPECT_EQ(slen(std::string(" \0\t\n\r ", 6)), 0);
    EXPECT_EQ(slen("AB\t  "), 2);
    EXPECT_EQ(slen("  AB"), 4);
    EXPECT_EQ(slen(""), 0);
}

TEST(Text, Sindex)
{
    const std::string text = "A B C     "; // 10 wide, used length 5
    // Positions are 1-based, so B, the third character, is found at 3.
    EXPECT_EQ(sindex(text, 1, "B"), 3);
    // The search only looks from the start position on, so a match before it is not found and 0
    // comes back.
    EXPECT_EQ(sindex(text, 4, "B"), 0);
    EXPECT_EQ(sindex(text, 7, "B"), 0);
    EXPECT_EQ(sindex(text, 1, "C "), 5); // trailing blanks of the substring count
    // "C  " is still found at 5 because the text holds blanks after C within its 10 characters.
    EXPECT_EQ(sindex(text, 1, "C  "), 5);
    EXPECT_EQ(sindex(text, 1, "D"), 0);
}

TEST(Messages, WriteCopiesToTheLogAndBlankLinesHoldOneBlank)
{
    qtest::reset_dialogue();
    std::FILE* log = std::tmpfile();
    // The test closes this temporary file with fclose itself, after the unit is closed.
    io_stream_attach(IO_UNIT_LOG, log, false);
    // With log_open set, the writes below also go to the log unit; it is cleared again before the
    // file is read back.
    io_dbdb().log_open = 1;
    {
        qtest::TerminalCapture terminal;
        std::int32_t status = STATUS_GOOD;
        // io_write drops trailing blanks and ends the line, and an all-blank line keeps a single
        // blank; io_writena leaves the line open, and an empty io_writena adds nothing.
        io_write("first   ", status);
        io_write("    ", status);
        io_writena("PROMPT: ", status);
        io_writena("", status);
        EXPECT_EQ(terminal.text(), "first\n \nPROMPT:");
    }
    io_dbdb().log_open = 0;
    // The writes left the file position at the end, so it must be rewound before reading.
    std::rewind(log);
    char buffer[64] = {};
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, log);
    EXPECT_EQ(std::string(buffer, n), "first\n \nPROMPT:");
    io_stream_close(IO_UNIT_LOG);
    std::fclose(log);
}

TEST(Messages, FileLinesRoundTripAndEndOfFileIs11001)
{
    qtest::reset_dialogue();
    qtest::TempDir dir;
    std::int32_t status = STATUS_GOOD;
    ASSERT_TRUE(io_stream_open(17, dir.file("t.txt"), "w"));
    // File writes trim like terminal writes: "one  " is stored as "one", the empty line as one
    // blank, and "three" without a line end.
    io_write_file(17, "one  ", status);
    io_write_file(17, "", status);
    io_writena_file(17, "three", status);
    ASSERT_TRUE(io_stream_close(17));

    ASSERT_TRUE(io_stream_open(17, dir.file("t.txt"), "r"));
    std::string line;
    io_read_file(17, line, status);
    EXPECT_EQ(line, "one");
    io_read_file(17, line, status);
    EXPECT_EQ(line, " ");
    io_read_file(17, line, status);
    EXPECT_EQ(line, "three"); // a last line without its line end
    EXPECT_EQ(status, STATUS_GOOD);
    // Reading past the last line reports end of file as ST_IO + 1001 and records the routine's
    // name in the position text.
    io_read_file(17, line, status);
    EXPECT_EQ(status, ST_IO + 1001);
    EXPECT_EQ(st_position().substr(0, 29), "Subroutine IO_READ_FILE V0.3 ");
    io_stream_close(17);
}

// A line without bound grew the text until memory ran out (a stream of
// bytes without line ends, such as a binary file given as a macro).
TEST(Messages, OverlongLinesAreCutAndTheRestDropped)
{
    qtest::reset_dialogue();
    qtest::TempDir dir;
    std::int32_t status = STATUS_GOOD;
    {
        std::FILE* f = std::fopen(dir.file("long.txt").c_str(), "w");
        ASSERT_NE(f, nullptr);
        const std::string chunk(4096, 'x');
        // 4096-byte chunks are written until at least three times IO_FILE_LINE_MOST bytes stand on
        // one line, followed by a short line.
        for (std::size_t n = 0; n < 3 * IO_FILE_LINE_MOST; n += chunk.size()) std::fputs(chunk.c_str(), f);
        std::fputs("\nnext\n", f);
        std::fclose(f);
    }
    ASSERT_TRUE(io_stream_open(17, dir.file("long.txt"), "r"));
    std::string line;
    io_read_file(17, line, status);
    // The first read keeps exactly IO_FILE_LINE_MOST characters of the long line.
    EXPECT_EQ(line.size(), IO_FILE_LINE_MOST);
    EXPECT_EQ(line.find_first_not_of('x'), std::string::npos);
    // The rest of the long line is skipped, so the next read starts at "next", and the cut is not
    // reported through status.
    io_read_file(17, line, status);
    EXPECT_EQ(line, "next");
    EXPECT_EQ(status, STATUS_GOOD);
    io_stream_close(17);
}

TEST(Messages, FailedWriteExplainsAndGives11010)
{
    qtest::reset_dialogue();
    // On Linux every write to /dev/full fails with ENOSPC, which gives a dependable write failure.
    std::FILE* full = std::fopen("/dev/full", "w");
    if (full == nullptr) GTEST_SKIP() << "/dev/full is not available";
    std::setvbuf(full, nullptr, _IONBF, 0); // the failure shows at the write itself
    // Unlike the log test, no fclose follows; the file is left to io_stream_close.
    io_stream_attach(18, full, true);
    qtest::TerminalCapture terminal;
    std::int32_t status = STATUS_GOOD;
    io_write_file(18, "x", status);
    // The failure comes back as ST_IO + 1010 with a six-line explanation on the terminal, whose
    // fourth line holds the error number.
    EXPECT_EQ(status, ST_IO + 1010);
    const auto lines = terminal.lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "ERROR: Failed to output ASCII text to an output file. May be you do not");
    EXPECT_EQ(lines[3], "             28"); // ENOSPC as i8 after seven blanks
    io_stream_close(18);
}

} // namespace
