// The one whole-file writer every save goes through: a failed save keeps
// the old file and leaves no new file behind, whatever made it fail; a good
// one replaces the file as a whole.
#include "io/io.hpp"
#include "support/failing_folder.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string OLD = "old content\n";
const std::string NEW = "new content, longer than the old one\n";

bool save(const std::string& path, const std::string& bytes, int& error)
{
    IoSaveFile file;
    const bool ok = file.open(path) && file.write(bytes) && file.commit();
    error = file.error();
    return ok;
}

// Saves through the stream, as the PostScript writer does: far more than
// the stream's buffer, so that it flushes between the writes.
bool save_through_stream(const std::string& path, int& error)
{
    IoSaveFile file;
    bool ok = file.open(path);
    const std::string line(1023, 'p');
    for (int i = 0; ok && i < 1024; ++i) {
        std::fputs(line.c_str(), file.stream());
        std::fputc('\n', file.stream());
    }
    ok = ok && file.commit();
    error = file.error();
    return ok;
}

std::vector<std::string> names_in(const std::string& folder)
{
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Each way a save can fail, once for the writer: the old file stays as it
// was, nothing else is left in its folder, and the failure is counted.
TEST(SaveFile, FailureTable)
{
    enum class Way { read_only, full, log, recording, replay, stream_flush };
    struct Case {
        const char* name;
        Way way;
        int error; // the system error reported (0: any)
    };
    const Case cases[] = {
        {"read-only folder", Way::read_only, 0},
        {"full disc", Way::full, ENOSPC},
        {"the target open as the log", Way::log, EBUSY},
        {"the target open as the recorded macro", Way::recording, EBUSY},
        {"the target open as the replayed macro", Way::replay, EBUSY},
        // A flush of the stream failed, then space was freed: the flush at
        // the commit succeeds, but the file lacks what the failed one held.
        {"a flush of the stream failed and space was freed before the commit", Way::stream_flush, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool folder_fails = c.way == Way::read_only || c.way == Way::full;
        qtest::FailingFolder failing(c.way == Way::full ? qtest::FailingFolder::Kind::full
                                                        : qtest::FailingFolder::Kind::read_only);
        qtest::TempDir plain;
        if (folder_fails && !failing.available()) {
            std::cout << "[  SKIPPED ] " << c.name << ": no small file system can be mounted here\n";
            continue;
        }
        const std::string folder = folder_fails ? failing.path() : plain.path();
        const std::string target = folder + "/data.txt";
        if (folder_fails) {
            failing.put("data.txt", OLD);
            ASSERT_TRUE(failing.break_it());
        } else if (c.way == Way::stream_flush) {
            std::ofstream(target) << OLD;
            io_save_stream_fail_at(2);
        } else {
            std::ofstream(target) << OLD;
            const int unit = c.way == Way::log         ? IO_UNIT_LOG
                             : c.way == Way::recording ? IO_UNIT_RECORD
                                                       : IO_UNIT_REPLAY;
            ASSERT_TRUE(io_stream_open(unit, target, "a"));
        }

        const std::int64_t failures = io_save_failures();
        int error = 0;
        EXPECT_FALSE(c.way == Way::stream_flush ? save_through_stream(target, error) : save(target, NEW, error));
        io_save_stream_fail_at(0);
        if (c.error != 0) {
            EXPECT_EQ(error, c.error);
        }
        EXPECT_NE(error, 0);
        EXPECT_EQ(io_save_failures(), failures + 1);
        EXPECT_EQ(qtest::read_file(target), OLD);
        EXPECT_EQ(folder_fails ? failing.names() : names_in(folder), std::vector<std::string>{"data.txt"});
        for (const int unit : {IO_UNIT_LOG, IO_UNIT_RECORD, IO_UNIT_REPLAY}) io_stream_close(unit);
    }
}

TEST(SaveFile, ReplacesWholeKeepingPermissionsAndLinks)
{
    qtest::TempDir dir;
    const std::string real = dir.file("real.txt");
    std::ofstream(real) << OLD;
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    ASSERT_EQ(::symlink("real.txt", dir.file("link.txt").c_str()), 0);
    // A file of the name a fixed temporary name would have had.
    std::ofstream(dir.file("link.txt.tmp~")) << "user's own\n";

    int error = -1;
    ASSERT_TRUE(save(dir.file("link.txt"), NEW, error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(qtest::read_file(real), NEW);
    EXPECT_TRUE(fs::is_symlink(dir.file("link.txt")));
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(qtest::read_file(dir.file("link.txt.tmp~")), "user's own\n");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"link.txt", "link.txt.tmp~", "real.txt"}));
}

TEST(SaveFile, DevicesAreWrittenInPlaceAndAPipeWithoutReaderIsRefused)
{
    int error = -1;
    EXPECT_TRUE(save("/dev/null", NEW, error));
    qtest::TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(save(fifo, NEW, error)); // at once, not waiting for a reader
    EXPECT_EQ(error, ENXIO);
}

TEST(SaveFile, InjectedWriteFaultAndAbandonKeepTheOldFile)
{
    qtest::TempDir dir;
    const std::string target = dir.file("data.txt");
    std::ofstream(target) << OLD;
    io_save_fail_at(2);
    IoSaveFile file;
    ASSERT_TRUE(file.open(target));
    EXPECT_TRUE(file.write("first"));
    EXPECT_FALSE(file.write("second"));
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(file.error(), ENOSPC);
    io_save_fail_at(0);

    // A file given up by its writer is no failure.
    const std::int64_t failures = io_save_failures();
    ASSERT_TRUE(file.open(target));
    EXPECT_TRUE(file.write(NEW));
    file.abandon();
    EXPECT_EQ(io_save_failures(), failures);
    EXPECT_EQ(qtest::read_file(target), OLD);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"data.txt"});

    // The stream the stream fault watches saves like any other until the
    // fault comes.
    io_save_stream_fail_at(1000000);
    int error = -1;
    EXPECT_TRUE(save_through_stream(target, error));
    io_save_stream_fail_at(0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(qtest::read_file(target).size(), 1024u * 1024u);
}

} // namespace
