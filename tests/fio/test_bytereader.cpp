// The byte reader every input is read through: what it opens, reads across
// its buffer and straight into the caller's memory, its text lines, and the
// size check of a header's sizes against the file.
#include "fio_fixture.hpp"

#include <climits>
#include <sys/stat.h>

namespace {

using fiotest::Bytes;

class ByteReader : public fiotest::FioTest {};

// Byte I of the test file.
unsigned char pattern(std::int64_t i)
{
    // 7 * i repeats every 256 bytes. Adding i / 251 makes bytes 256 apart differ by 1 or 2, so a
    // read from a wrong offset still shows. For example, pattern(0) is 0 and pattern(256) is
    // (1,792 + 1) & 255 = 1.
    return static_cast<unsigned char>((i * 7 + i / 251) & 0xFF);
}

TEST_F(ByteReader, OpensRegularFilesOnlyAndWithoutWaiting)
{
    const std::string file = dir.file("plain.bin");
    fiotest::write_bytes(file, Bytes(10, 1));
    const std::string fifo = dir.file("pipe");
    // A named pipe with no writer.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        FioByteReader::Opened opened;
    };
    // Only the regular file opens. A directory, the pipe and /dev/zero (a character device) are
    // refused as not regular, and a missing path gives failed.
    const Case cases[] = {
        {file, FioByteReader::Opened::yes},
        {dir.file("missing"), FioByteReader::Opened::failed},
        {dir.path(), FioByteReader::Opened::not_regular},
        {fifo, FioByteReader::Opened::not_regular}, // no writer: an open that waited would never return
        {"/dev/zero", FioByteReader::Opened::not_regular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FioByteReader in;
        EXPECT_EQ(in.open(c.path), c.opened);
        EXPECT_EQ(in.is_open(), c.opened == FioByteReader::Opened::yes);
        // size() is 10 only when the file opened, and 0 otherwise.
        EXPECT_EQ(in.size(), c.opened == FioByteReader::Opened::yes ? 10 : 0);
    }
}

TEST_F(ByteReader, ReadsAcrossTheBufferAndPastIt)
{
    // Three buffers plus 123 bytes, so reads can cross buffer boundaries and exceed one buffer.
    constexpr std::int64_t SIZE = 3 * FIO_READ_BUFFER + 123;
    Bytes bytes(static_cast<std::size_t>(SIZE));
    for (std::int64_t i = 0; i < SIZE; ++i) bytes[static_cast<std::size_t>(i)] = pattern(i);
    const std::string file = dir.file("long.bin");
    fiotest::write_bytes(file, bytes);
    FioByteReader in;
    ASSERT_EQ(in.open(file), FioByteReader::Opened::yes);
    EXPECT_EQ(in.size(), SIZE);
    struct Step {
        const char* what;
        std::int64_t at; // -1: from the position
        std::int64_t n;
        std::int64_t got;
    };
    // Steps run in order, and an at of -1 reads from where the last step left the position. The
    // read across the buffer's end takes 5 bytes before the boundary and 7 after it, and the read
    // over the end gets only the 6 left. A read at SIZE + 1000 gets nothing but still moves the
    // position there.
    const Step steps[] = {
        {"first bytes", 0, 10, 10},
        {"the next ones", -1, 20, 20},
        {"across the buffer's end", FIO_READ_BUFFER - 5, 12, 12},
        {"backwards within the buffer", 100, 7, 7},
        {"more than the buffer", 3, 2 * FIO_READ_BUFFER + 17, 2 * FIO_READ_BUFFER + 17},
        {"the rest after a long read", -1, 40, 40},
        {"over the end", SIZE - 6, 50, 6},
        {"at the end", -1, 5, 0},
        {"beyond the end", SIZE + 1000, 5, 0},
    };
    std::int64_t position = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // 0xEE fills the buffer, so only the got bytes are expected to carry the pattern.
        Bytes out(static_cast<std::size_t>(s.n), 0xEE);
        const std::int64_t from = s.at < 0 ? position : s.at;
        const std::int64_t got = s.at < 0 ? in.read(out.data(), s.n) : in.read_at(s.at, out.data(), s.n);
        ASSERT_EQ(got, s.got);
        // Each byte read is checked against its place in the file.
        for (std::int64_t k = 0; k < got; ++k) ASSERT_EQ(out[static_cast<std::size_t>(k)], pattern(from + k)) << k;
        position = from + got;
        EXPECT_EQ(in.position(), position);
    }
    // A negative seek is refused and leaves the position at SIZE + 1000.
    EXPECT_FALSE(in.seek(-1));
    EXPECT_EQ(in.position(), position);
}

TEST_F(ByteReader, TextLinesUpToTheirLineFeedOrTheMost)
{
    const std::string file = dir.file("text.txt");
    const std::string text = "first\n\nlonger than eight\nno end";
    fiotest::write_bytes(file, Bytes(text.begin(), text.end()));
    FioByteReader in;
    ASSERT_EQ(in.open(file), FioByteReader::Opened::yes);
    // read_line returns at most 8 bytes and keeps the line feed, so "longer than eight\n" (18
    // bytes) comes back as 8, 8 and 2. The last line has no line feed and comes back whole.
    const std::vector<std::string> want = {"first\n", "\n", "longer t", "han eigh", "t\n", "no end"};
    std::string line;
    for (const std::string& w : want) {
        ASSERT_TRUE(in.read_line(line, 8));
        EXPECT_EQ(line, w);
    }
    // Past the end, read_line returns false with an empty line.
    EXPECT_FALSE(in.read_line(line, 8));
    EXPECT_TRUE(line.empty());
}

TEST_F(ByteReader, HoldsChecksSizesAgainstTheFileWithoutOverflow)
{
    const std::string file = dir.file("hundred.bin");
    fiotest::write_bytes(file, Bytes(100, 0));
    FioByteReader in;
    EXPECT_FALSE(in.holds(0, 1, 1)) << "nothing is open";
    ASSERT_EQ(in.open(file), FioByteReader::Opened::yes);
    struct Items {
        std::int64_t offset, count, item_bytes;
        bool holds;
    };
    // holds(offset, count, item_bytes) is true when offset + count * item_bytes is at most 100, so
    // 96 + 4 fits and 97 + 4 does not. A count of 0 fits at offset 100 but not at 101. Negative
    // values, an item size of 0, and INT64_MAX * 8, whose product overflows, are refused.
    const Items items[] = {
        {0, 100, 1, true}, {0, 101, 1, false},       {96, 1, 4, true},  {97, 1, 4, false},
        {100, 0, 1, true}, {101, 0, 1, false},       {-1, 1, 1, false}, {0, -1, 1, false},
        {0, 1, 0, false},  {0, INT64_MAX, 8, false}, {4, 24, 4, true},  {4, 25, 4, false},
    };
    for (const Items& c : items)
        EXPECT_EQ(in.holds(c.offset, c.count, c.item_bytes), c.holds)
            << c.offset << " " << c.count << " " << c.item_bytes;
    struct Image {
        std::int64_t offset, width, height, value_bytes;
        bool holds;
    };
    // The image form checks offset + width * height * value_bytes: 20 + 10 * 4 * 2 = 100 fits,
    // while height 5 needs 120. A zero width is refused, unlike a zero count above. INT32_MAX
    // squared times 4, about 1.8e19, is beyond INT64_MAX.
    const Image images[] = {
        {20, 10, 4, 2, true},        {20, 10, 5, 2, false},       {0, 0, 1, 1, false},
        {0, INT64_MAX, 2, 4, false}, {0, 2, INT64_MAX, 4, false}, {0, INT32_MAX, INT32_MAX, 4, false},
    };
    for (const Image& c : images)
        EXPECT_EQ(in.holds(c.offset, c.width, c.height, c.value_bytes), c.holds)
            << c.offset << " " << c.width << " " << c.height << " " << c.value_bytes;
}

} // namespace
