// The committed fixtures of the text formats are what their builders make,
// and each reads with its reader (QALTO_WRITE_FIXTURES=1 writes them anew).
#include "text_builders.hpp"

#include <cstdlib>
#include <filesystem>

namespace {

using Fixtures = fiotest::TextFormatTest;

// The fixtures are looked up under the source tree named by QALTO_SOURCE_DIR, so the test finds
// the committed files from any working directory.
std::string fixture_dir()
{
    return std::string(QALTO_SOURCE_DIR) + "/tests/fio/fixtures";
}

TEST_F(Fixtures, CommittedBytesMatchTheirBuilders)
{
    // Only the variable's presence counts: any value, even an empty one, switches this test to
    // rewriting every fixture.
    const bool write = std::getenv("QALTO_WRITE_FIXTURES") != nullptr;
    for (const auto& [name, bytes] : fiotest::committed_fixtures()) {
        SCOPED_TRACE(name);
        const std::string path = fixture_dir() + "/" + name;
        // In write mode the bytes are written before the checks, so the comparison below reads
        // back what was just written.
        if (write) fiotest::write_bytes(path, bytes);
        // ASSERT ends the whole test at the first missing fixture instead of going on to compare
        // the rest.
        ASSERT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(fiotest::read_bytes(path), bytes);
    }
}

TEST_F(Fixtures, EachReadsWithItsReader)
{
    // M is the capacity passed for both dimensions, and rows are M values apart in data; for
    // example, index M + 2 = 34 is the third value of the second row.
    constexpr int M = 32;
    std::vector<float> data(M * M), variances(M * M), xa(M), ya(M);
    std::string title, xl, yl, zl;
    bool v = false;
    // retstat starts at -9, so a reader that never sets it fails the check for 0.
    int retstat = -9, xn = 0, yn = 0;
    float xp = 0, yp = 0, overload = 0, step = 0;
    qtest::TerminalCapture capture;
    std::string name = fixture_dir() + "/tevra_3x2.kvz";
    // The leading true makes the reader use NAME as given; the next read passes false with NAME
    // cleared, so its path comes from the queued answers.
    fio_in_tevra(true, M, M, v, name, retstat, xn, yn, xa.data(), ya.data(), data.data(), nullptr, title, xl, yl, zl,
                 xp, yp, overload, status);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(data[static_cast<std::size_t>(M + 2)], 5007.0f);
    {
        // The block ends the queued answers before the next reader asks anything; the 2 answers
        // the reader's question after the file name.
        qtest::Answers answers(fixture_dir() + "/tevra_two_images.kvz\n2\n");
        name.clear();
        fio_in_tevra(false, M, M, v, name, retstat, xn, yn, xa.data(), ya.data(), data.data(), nullptr, title, xl,
                     yl, zl, xp, yp, overload, status);
    }
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(data[1], -5.0f);
    name = fixture_dir() + "/morvane_errors.mrv";
    fio_in_morvane(true, M, v, name, retstat, xn, xa.data(), data.data(), nullptr, title, xl, yl, step, status);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(xn, 2);
    name = fixture_dir() + "/pds_25.pds";
    fio_in_pds(true, M, v, name, retstat, xn, xa.data(), data.data(), nullptr, title, xl, yl, step, status);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(xn, 25);
    // Index 24 is the 25th and last value of the series.
    EXPECT_EQ(data[24], 2400.0f);
    {
        // The 2-D ASCII reader asks questions even when the name is given; these three lines
        // answer them.
        qtest::Answers answers("3\n2\n1\n");
        name = fixture_dir() + "/ascii_3x2.txt";
        fio_in_2dascii(true, M, M, v, name, retstat, xn, yn, xa.data(), ya.data(), data.data(), nullptr, title, xl,
                       yl, zl, status);
    }
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(data[static_cast<std::size_t>(M + 2)], 6.0f);
    // status goes to every reader and is checked only once, after the last read.
    EXPECT_EQ(status, STATUS_GOOD);
}

} // namespace
