// The spline distortion file: exact round trips of the writer's layout,
// refused files that leave the caller's set alone, and a failed write that
// keeps the old file.
#include "corrections_fixture.hpp"

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace {

using corrtest::Set;

// An empty fixture: each test gets the shared fixture's temporary directory and its status
// variable, which starts at STATUS_GOOD.
class SpatialFile : public corrtest::Fixture {};

// A hand-written file is read, its fields are checked, and the set is written back out; the output
// must match the input text byte for byte.
TEST_F(SpatialFile, HandWrittenFileReadsAndWritesBackByteIdentical)
{
    const std::string in = dir.file("shift.spline");
    const std::string out = dir.file("again.spline");
    corrtest::write_file(in, corrtest::shift_file_text());
    Set s;
    int rc = -1;
    corrtest::read_set(s, in, rc, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(s.xmax, 100.0f);
    EXPECT_EQ(s.spacing, 5000.0f);
    EXPECT_EQ(s.xsize, 1.0e-4f); // 100 microns
    EXPECT_EQ(s.ysize, 1.0e-4f);
    EXPECT_EQ(s.xd.nx, 8);
    EXPECT_EQ(s.yd.ny, 8);
    EXPECT_EQ(s.xd.tx[4], 100.0f);
    // The sixteen coefficients fit (8-4)*(8-4) for eight knots each way. X holds 1 everywhere and
    // Y holds 0, so this is a one-pixel shift in X.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(s.xd.c[static_cast<std::size_t>(i)], 1.0f);
        EXPECT_EQ(s.yd.c[static_cast<std::size_t>(i)], 0.0f);
    }
    corrtest::write_set(s, true, out, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(qtest::read_file(out), corrtest::shift_file_text());
}

// 9 and 11 knots and 35 coefficients leave partial last lines.
TEST_F(SpatialFile, SetWithPartialLinesRoundTrips)
{
    Set s = corrtest::shift_set(64.0f, 0.0f, 0.0f);
    // The knot counts 9 and 11 are chosen so that neither fills its last line. The X and Y splines
    // swap them, which tests both orders.
    corrtest::uniform_spline(s.xd, 9, 11, 64.0f, 0.0f);
    corrtest::uniform_spline(s.yd, 11, 9, 64.0f, 0.0f);
    for (int i = 0; i < 35; ++i) {
        s.xd.c[static_cast<std::size_t>(i)] = 0.25f * static_cast<float>(i) - 3.0f;
        s.yd.c[static_cast<std::size_t>(i)] = -0.125f * static_cast<float>(i);
    }
    const std::string first = dir.file("first.spline");
    const std::string second = dir.file("second.spline");
    corrtest::write_set(s, true, first, status);
    Set back;
    int rc = -1;
    corrtest::read_set(back, first, rc, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(rc, 0);
    // The comparison uses the Set's own equality, so every field read back must match the set that
    // was written. The second write must then give text identical to the first.
    EXPECT_EQ(back, s);
    corrtest::write_set(back, true, second, status);
    EXPECT_EQ(status, STATUS_GOOD);
    const std::string text = qtest::read_file(first);
    EXPECT_EQ(qtest::read_file(second), text);
    // Ten header lines (the counts included), 2 + 3 knot and 7 coefficient
    // lines per spline, three lines before the second.
    EXPECT_NE(text.find("     9    11\n"), std::string::npos);
    // Values go five to a line. 9 knots fill 2 lines and 11 knots fill 3, while 35 coefficients
    // fill 7, so each spline takes 12 lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10 + 12 + 3 + 12);
}

// Only the first match is replaced. If the pattern is missing, the test fails here and the text
// comes back unchanged, so a stale pattern cannot pass as a refused file.
std::string replace(std::string text, const std::string& from, const std::string& to)
{
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Each refused file: its return code or status and warnings; the set stays
// as it was, whatever the file held before the fault.
TEST_F(SpatialFile, RefusedFilesLeaveTheSetUnchanged)
{
    // Each fault is made by editing this good text, so everything outside the edit stays valid.
    const std::string good = corrtest::shift_file_text();
    const std::string y_block = "  Y-DISTORTION\n     8     8\n";
    struct Case {
        const char* name;
        std::string text;
        int capacity;
        int rc;
        std::int32_t status;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
        {"ideal to distorted",
         "DISTORTION FUNCTION FROM IDEAL TO DISTORTED GRID, MEASURED ON IDEAL\n" + good, 200, 2,
         STATUS_GOOD,
         {"WARNING: File is wrong sort of distortion spline function",
          "         (ideal grid to distorted grid spline)"}},
        {"another title", "SOME OTHER FILE\n" + good, 200, 2, STATUS_GOOD,
         {"WARNING: File is not a distortion spline function file"}},
        {"counts over capacity", good, 7, 1, STATUS_GOOD, {}},
        {"Y counts over capacity", replace(good, y_block, "  Y-DISTORTION\n     8   201\n"), 200,
         1, STATUS_GOOD, {}},
        {"seven knots", replace(good, y_block, "  Y-DISTORTION\n     7     8\n"), 200, 0,
         ST_QTO + 1005, {}},
        {"decreasing knots",
         replace(good, " 0.1000000E+03\n 0.1000000E+03", " 0.1000000E+03\n 0.9000000E+02"), 200,
         0, ST_QTO + 1005, {}},
        {"garbled number", replace(good, " 0.1000000E+01", " 0.10000X0E+01"), 200, 0,
         ST_QTO + 1008, {}},
        {"garbled count", replace(good, "     8     8", "     8    8x"), 200, 0, ST_QTO + 1008, {}},
        {"cut inside a block", good.substr(0, good.rfind(" 0.0000000E+00 0.0000000E+00")), 200,
         0, ST_QTO + 1008, {}},
        {"empty", "", 200, 0, ST_QTO + 1008, {}},
        {"empty region",
         replace(good, " 0.0000000E+00 0.0000000E+00 0.1000000E+03 0.1000000E+03",
                 " 0.1000000E+03 0.0000000E+00 0.1000000E+03 0.1000000E+03"),
         200, 0, ST_QTO + 1005, {}},
        {"zero pixel size",
         replace(good, " 0.5000000E+04 0.1000000E+03 0.1000000E+03",
                 " 0.5000000E+04 0.0000000E+00 0.1000000E+03"),
         200, 0, ST_QTO + 1005, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qtest::reset_dialogue();
        const std::string path = dir.file("bad.spline");
        corrtest::write_file(path, c.text);
        // The holder is never built smaller than eight each way. For capacity 7, only cap_x is
        // lowered afterwards. The file's 8 knots then exceed what the holder claims to hold, which
        // gives return code 1.
        const int cap = c.capacity < 8 ? 8 : c.capacity;
        Set s(cap, cap);
        if (c.capacity < 8) s.cap_x = c.capacity; // the holder says it holds fewer
        const Set before = s;
        int rc = -1;
        std::int32_t st = STATUS_GOOD;
        qtest::TerminalCapture terminal;
        corrtest::read_set(s, path, rc, st);
        EXPECT_EQ(st, c.status);
        // When the reader sets a status, rc is not compared. Only status-good cases define it.
        if (c.status == STATUS_GOOD) {
            EXPECT_EQ(rc, c.rc);
        }
        // This check runs for every case, including files cut or garbled after most values were
        // read. The reader must not change the caller's set before the whole file is accepted.
        EXPECT_EQ(s, before);
        EXPECT_EQ(terminal.lines(), c.warnings);
    }
    // A file that does not exist is not opened.
    Set s;
    const Set before = s;
    int rc = -1;
    corrtest::read_set(s, dir.file("missing.spline"), rc, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(rc, 3);
    EXPECT_EQ(s, before);
}

TEST_F(SpatialFile, WriterRefusesBadCountsAndWritesNothing)
{
    struct Case {
        int cap_x, cap_y, nx, ny;
        std::int32_t status;
    };
    // Each case sets only one bad field. Zero capacity in X gives +1 and in Y gives +2. An X count
    // of 0 or 201 gives +5, and a Y count of 201 gives +6.
    const Case cases[] = {
        {0, 200, 8, 8, ST_QTO + 1}, {200, 0, 8, 8, ST_QTO + 2},   {200, 200, 201, 8, ST_QTO + 5},
        {200, 200, 0, 8, ST_QTO + 5}, {200, 200, 8, 201, ST_QTO + 6},
    };
    for (const Case& c : cases) {
        qtest::reset_dialogue();
        Set s = corrtest::shift_set(100.0f, 1.0f, 0.0f);
        // Only the Y spline's counts are changed, so the +5 and +6 codes come from the Y spline's
        // checks.
        s.cap_x = c.cap_x;
        s.cap_y = c.cap_y;
        s.yd.nx = c.nx;
        s.yd.ny = c.ny;
        std::int32_t st = STATUS_GOOD;
        corrtest::write_set(s, true, dir.file("never.spline"), st);
        EXPECT_EQ(st, c.status);
        // A refused write must not leave even a partial file at the target path.
        EXPECT_FALSE(std::filesystem::exists(dir.file("never.spline")));
    }
}

TEST_F(SpatialFile, IdealToDistortedSetIsWrittenWithItsLineAndRefused)
{
    const Set s = corrtest::shift_set(100.0f, 1.0f, 0.0f);
    const std::string path = dir.file("ideal.spline");
    // Passing false makes the writer put the ideal-to-distorted line before the usual title. The
    // rfind at offset 0 checks that the two lines start the file.
    corrtest::write_set(s, false, path, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(qtest::read_file(path).rfind(
                  "DISTORTION FUNCTION FROM IDEAL TO DISTORTED GRID, MEASURED ON IDEAL\n"
                  "SPATIAL DISTORTION SPLINE",
                  0),
              0u);
    Set back;
    int rc = -1;
    qtest::TerminalCapture terminal;
    corrtest::read_set(back, path, rc, status);
    // The reader refuses its own writer's ideal-to-distorted output with code 2.
    EXPECT_EQ(rc, 2);
}

// A write that fails part way (the file-size limit) warns, gives 111010,
// keeps the old file and leaves no temporary file behind.
TEST_F(SpatialFile, FailedWriteKeepsTheOldFile)
{
    Set s(64, 64);
    s.xmin = s.ymin = 0.0f;
    s.xmax = s.ymax = 100.0f;
    s.spacing = 5000.0f;
    s.xsize = s.ysize = 1.0e-4f;
    // 64 knots each way make the file far larger than the size limit below, so the write fails
    // part way through.
    corrtest::uniform_spline(s.xd, 64, 64, 100.0f, 1.0f);
    corrtest::uniform_spline(s.yd, 64, 64, 100.0f, 0.0f);
    const std::string path = dir.file("kept.spline");
    corrtest::write_file(path, "old contents\n");

    qtest::TerminalCapture terminal;
    rlimit old_limit{};
    getrlimit(RLIMIT_FSIZE, &old_limit);
    // With SIGXFSZ ignored, going past the size limit makes the write fail with an error instead
    // of killing the test process.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_limit;
    limit.rlim_cur = 20000; // the file needs about 160000 bytes
    setrlimit(RLIMIT_FSIZE, &limit);
    corrtest::write_set(s, true, path, status);
    // The limit and the handler are restored before any assertion can return early, so later tests
    // run without the limit.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(status, ST_QTO + 1010);
    const auto lines = terminal.lines();
    ASSERT_GE(lines.size(), 2u);
    // The last two terminal lines are the warning and the system error code. Any earlier lines are
    // not checked.
    EXPECT_EQ(lines[lines.size() - 2], "WARNING: Problem outputting spatial distortion file (quota full ?)");
    EXPECT_EQ(lines.back().rfind("         System dependent error code = ", 0), 0u);
    EXPECT_EQ(qtest::read_file(path), "old contents\n");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
    // A count of one assumes the directory holds only the file this test wrote, so any leftover
    // temporary file would raise it.
    EXPECT_EQ(files, 1);
}

} // namespace
