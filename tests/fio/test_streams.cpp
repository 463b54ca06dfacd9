// The byte-level streams: open, read, write and close by identifier, byte
// swapping, text lines, and files that appear whole or not at all.
#include "fio_fixture.hpp"

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using fiotest::Bytes;
using Streams = fiotest::FioTest;

// Names in DIR other than the ones given: leftovers of a failed write.
std::vector<std::string> other_files(const std::string& dir, const std::vector<std::string>& expected)
{
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end()) others.push_back(name);
    }
    return others;
}

TEST_F(Streams, OpenAndCloseFollowTheStreamState)
{
    const std::string file = dir.file("a.bin");
    fiotest::write_bytes(file, {1, 2, 3, 4, 5});
    int retstat = -9, id = -9;
    fio_fileclosec(1, retstat);
    EXPECT_EQ(retstat, 1) << "no stream has been opened yet";
    fio_fileopenc(file.c_str(), 1, retstat, id);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(id, FIO_INPUT_STREAM);
    fio_fileopenc(file.c_str(), 3, retstat, id);
    EXPECT_EQ(retstat, 2) << "READ_ASCII shares the one input stream";
    fio_fileopenc(file.c_str(), 5, retstat, id);
    EXPECT_EQ(retstat, 1);
    fio_fileclosec(2, retstat);
    EXPECT_EQ(retstat, 1) << "the output stream was never opened";
    fio_fileclosec(1, retstat);
    EXPECT_EQ(retstat, 0);
    fio_fileclosec(1, retstat);
    EXPECT_EQ(retstat, 2);
    fio_fileopenc(dir.file("missing").c_str(), 1, retstat, id);
    EXPECT_EQ(retstat, 3);
    fio_fileopenc(dir.file("no/such/dir/x").c_str(), 2, retstat, id);
    EXPECT_EQ(retstat, 3);
}

TEST_F(Streams, ReadsSwapWholeGroupsOnly)
{
    const std::string file = dir.file("a.bin");
    fiotest::write_bytes(file, {1, 2, 3, 4, 5, 6, 7, 8});
    struct Case {
        std::int64_t n;
        int swap;
        Bytes expected;
    };
    const Case cases[] = {
        {3, 2, {1, 2, 3}},
        {5, 1, {2, 1, 4, 3, 5}},
        {8, 2, {4, 3, 2, 1, 8, 7, 6, 5}},
        {4, 0, {1, 2, 3, 4}},
    };
    int retstat = 0, id = 0;
    fio_fileopenc(file.c_str(), 1, retstat, id);
    for (const Case& c : cases) {
        Bytes buffer(8, 0xEE);
        std::int64_t got = -1;
        fio_filepreadc(id, 0, 8, c.n, c.swap, retstat, got, buffer.data());
        EXPECT_EQ(retstat, 0);
        EXPECT_EQ(got, c.n);
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + c.n), c.expected) << c.n << " bytes, swap " << c.swap;
    }
    Bytes buffer(8);
    std::int64_t got = -1;
    fio_filepreadc(id, 6, 8, 4, 0, retstat, got, buffer.data());
    EXPECT_EQ(retstat, 5);
    EXPECT_EQ(got, 2);
    fio_filepreadc(id, 4, 8, 0, 0, retstat, got, buffer.data());
    EXPECT_EQ(retstat, 0) << "a count of 0 only positions the stream";
    fio_filereadc(id, 8, 4, 0, retstat, got, buffer.data());
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 4), (Bytes{5, 6, 7, 8}));
    fio_filereadc(id, 2, 4, 0, retstat, got, buffer.data());
    EXPECT_EQ(retstat, 1) << "more bytes than the buffer holds";
    fio_filepreadc(id, -1, 8, 4, 0, retstat, got, buffer.data());
    EXPECT_EQ(retstat, 4);
}

TEST_F(Streams, ReadAtEndOfFileWarnsWithTheCounts)
{
    const std::string file = dir.file("a.bin");
    fiotest::write_bytes(file, {1, 2});
    int retstat = 0, id = 0;
    fio_fileopenc(file.c_str(), 1, retstat, id);
    Bytes buffer(8);
    std::int64_t got = -1;
    qtest::TerminalCapture capture;
    fio_filereadc(id, 8, 2, 0, retstat, got, buffer.data());
    fio_filereadc(id, 8, 4, 0, retstat, got, buffer.data());
    EXPECT_EQ(retstat, 5);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(capture.text(), "WARNING: 0 bytes input instead of 4 requested\n");
    fio_fileclosec(id, retstat);
    fio_filereadc(id, 8, 4, 0, retstat, got, buffer.data());
    EXPECT_EQ(retstat, 2);
    EXPECT_NE(capture.text().find("WARNING: Input file is not open"), std::string::npos);
}

TEST_F(Streams, TextLinesKeepTheirLineFeedAndAnEmptyLineIsOneBlank)
{
    const std::string file = dir.file("a.txt");
    fiotest::write_bytes(file, {'a', 'b', '\n', '\n', 'c', 'd', 'e', 'f', 'g', 'h', '\n'});
    int retstat = 0, id = 0;
    fio_fileopenc(file.c_str(), 3, retstat, id);
    char line[6];
    fio_asciireadc(id, 6, retstat, line);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(std::string(line, 6), std::string("ab\n\0\0\0", 6));
    fio_asciireadc(id, 6, retstat, line);
    EXPECT_EQ(std::string(line, 6), std::string(" \0\0\0\0\0", 6));
    fio_asciireadc(id, 6, retstat, line);
    EXPECT_EQ(std::string(line, 6), std::string("cdefg\0", 6)) << "at most MAX_CHARS - 1 characters";
    fio_asciireadc(id, 6, retstat, line);
    EXPECT_EQ(std::string(line, 2), std::string("h\n", 2));
    fio_asciireadc(id, 6, retstat, line);
    EXPECT_EQ(retstat, 3);
}

TEST_F(Streams, WritesSwapACopyAndTheFileAppearsAtClose)
{
    const std::string file = dir.file("out.bin");
    int retstat = 0, id = 0;
    fio_fileopenc(file.c_str(), 2, retstat, id);
    ASSERT_EQ(retstat, 0);
    EXPECT_EQ(id, FIO_OUTPUT_STREAM);
    Bytes buffer = {1, 2, 3, 4, 5, 6};
    std::int64_t written = 0;
    fio_filewritec(id, 6, 6, 2, buffer.data(), retstat, written);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(written, 6);
    EXPECT_EQ(buffer, (Bytes{1, 2, 3, 4, 5, 6})) << "the caller's buffer is left as it was";
    fio_filewritec(id, 2, 6, 0, buffer.data(), retstat, written);
    EXPECT_EQ(retstat, 1);
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing under the name before the close";
    fio_fileclosec(id, retstat);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(fiotest::read_bytes(file), (Bytes{4, 3, 2, 1, 5, 6}));
    EXPECT_TRUE(other_files(dir.path(), {"out.bin"}).empty());
}

TEST_F(Streams, FailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    const std::string file = dir.file("old.bin");
    fiotest::write_bytes(file, {9, 9, 9});
    int retstat = 0, id = 0;
    fio_fileopen(file, "WRITE", retstat, id, status);
    ASSERT_EQ(retstat, 0);
    io_save_fail_at(2);
    const float values[2] = {1.0f, 2.0f};
    std::int64_t written = 0;
    fio_filewrealc(id, 2, 2, values, retstat, written);
    EXPECT_EQ(retstat, 0);
    qtest::TerminalCapture capture;
    fio_filewrealc(id, 2, 2, values, retstat, written);
    EXPECT_EQ(retstat, 3);
    EXPECT_EQ(capture.text(), "ERROR: fio_filewrealc: errno = 28\n");
    fio_fileclosec(id, retstat);
    EXPECT_EQ(retstat, 3) << "the close says the file was not completed";
    EXPECT_EQ(fiotest::read_bytes(file), (Bytes{9, 9, 9}));
    EXPECT_TRUE(other_files(dir.path(), {"old.bin"}).empty());
    EXPECT_EQ(status, STATUS_GOOD);
}

// A real failure of the system: the file size limit is reached while the
// buffered data are written, which only shows at the close.
TEST_F(Streams, FileSizeLimitReachedKeepsTheOldFile)
{
    const std::string file = dir.file("old.bin");
    fiotest::write_bytes(file, {7, 7});
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        int retstat = 0, id = 0;
        fio_fileopenc(file.c_str(), 2, retstat, id);
        std::vector<unsigned char> big(100000, 1);
        std::int64_t written = 0;
        fio_filewritec(id, 100000, 100000, 0, big.data(), retstat, written);
        int close_retstat = 0;
        fio_fileclosec(id, close_retstat);
        ::_exit(retstat == 3 || close_retstat == 3 ? 0 : 1);
    }
    int wstatus = 0;
    ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
    ASSERT_TRUE(WIFEXITED(wstatus));
    EXPECT_EQ(WEXITSTATUS(wstatus), 0) << "the failure was reported";
    EXPECT_EQ(fiotest::read_bytes(file), (Bytes{7, 7}));
    EXPECT_TRUE(other_files(dir.path(), {"old.bin"}).empty());
}

TEST_F(Streams, WritingThroughALinkReplacesTheFileItNames)
{
    const std::string target = dir.file("target.bin");
    const std::string link = dir.file("link.bin");
    fiotest::write_bytes(target, {1});
    std::filesystem::create_symlink(target, link);
    int retstat = 0, id = 0;
    fio_fileopen(link, "WRITE", retstat, id, status);
    const Bytes data = {5, 6};
    std::int64_t written = 0;
    fio_filewritec(id, 2, 2, 0, data.data(), retstat, written);
    fio_fileclosec(id, retstat);
    EXPECT_EQ(retstat, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(fiotest::read_bytes(target), data);
}

TEST_F(Streams, OpenByModeWordChecksNameAndWord)
{
    struct Case {
        std::string name;
        std::string mode;
        std::int32_t status;
        int retstat;
    };
    const std::string ok = dir.file("x.txt");
    fiotest::write_bytes(ok, {'x'});
    const Case cases[] = {
        {"   ", "READ", ST_FIO + 33, -9},
        {"", "BOGUS", ST_FIO + 33, -9},
        {ok, "READ_BINARY", ST_FIO + 17, -9},
        {ok, "READ  ", STATUS_GOOD, 0},
        {dir.file(std::string(300, 'n')), "WRITE", STATUS_GOOD, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        fio_streams_reset_for_tests();
        std::int32_t s = STATUS_GOOD;
        int retstat = -9, id = -9;
        fio_fileopen(c.name, c.mode, retstat, id, s);
        EXPECT_EQ(s, c.status);
        EXPECT_EQ(retstat, c.retstat);
    }
}

TEST_F(Streams, OpenFileAsksAgainUntilAFileOpens)
{
    std::string name = "unused";
    int retstat = -9, id = 0;
    const std::string there = dir.file("there.bin");
    fiotest::write_bytes(there, {1});
    qtest::Answers answers(dir.file("missing.bin") + "\n" + there + "\n", true);
    qtest::TerminalCapture capture;
    fio_openfile(true, "READ", name, retstat, id, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(name, there);
    // A typed answer is not echoed: the message follows the prompt.
    EXPECT_NE(capture.text().find("Error in opening file, Please retype name\n"), std::string::npos);
    int close_retstat = 0;
    fio_fileclosec(id, close_retstat);
    EXPECT_EQ(close_retstat, 0);

    qtest::Answers escape("\\\\\n");
    fio_openfile(true, "READ", name, retstat, id, status);
    EXPECT_EQ(status, STATUS_ESCAPE);
    EXPECT_EQ(retstat, 1);
}

// While a macro or standard input answers, a name that does not open ends
// the call: the next line is no file name.
TEST_F(Streams, OpenFileIsNotAskedAgainUnderAScript)
{
    const std::string there = dir.file("there.bin");
    fiotest::write_bytes(there, {1});
    struct Case {
        const char* mode;
        std::string name;
    };
    const Case cases[] = {{"READ", dir.file("missing.bin")}, {"READ", dir.path()}, {"WRITE", dir.file("none/new.bin")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.name);
        fio_streams_reset_for_tests();
        qtest::reset_dialogue();
        std::int32_t s = STATUS_GOOD;
        std::string name = "unused";
        int retstat = -9, id = -9;
        qtest::Answers answers(c.name + "\n" + there + "\n");
        qtest::TerminalCapture capture;
        fio_openfile(true, c.mode, name, retstat, id, s);
        EXPECT_EQ(s, STATUS_GOOD);
        EXPECT_EQ(retstat, 1);
        EXPECT_EQ(id, -9);
        EXPECT_EQ(name, c.name);
        EXPECT_TRUE(qtest::has_line(capture.lines(), "WARNING: Error in opening file: " + c.name)) << capture.text();
        EXPECT_FALSE(qtest::has_line(capture.lines(), "Error in opening file, Please retype name"));
    }
}

TEST_F(Streams, RegionOfRealsIsWrittenRowByRow)
{
    const std::string file = dir.file("r.bin");
    float data[3 * 2] = {1, 2, 3, 4, 5, 6};
    int retstat = 0, id = 0;
    fio_fileopen(file, "WRITE", retstat, id, status);
    fio_out_2dr4(id, 3, 2, 2, 1, 3, 2, data, status);
    fio_fileclosec(id, retstat);
    EXPECT_EQ(status, STATUS_GOOD);
    const Bytes bytes = fiotest::read_bytes(file);
    ASSERT_EQ(bytes.size(), 16u);
    float got[4];
    std::memcpy(got, bytes.data(), 16);
    EXPECT_EQ(std::vector<float>(got, got + 4), (std::vector<float>{2, 3, 5, 6}));

    std::int32_t s = STATUS_GOOD;
    fio_out_2dr4(id, 3, 2, 2, 1, 4, 2, data, s);
    EXPECT_EQ(s, ST_FIO + 5) << "a region beyond the array is refused";
}

} // namespace
