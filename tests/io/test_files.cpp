// File names, home directories and numbered file series.
#include "io/io.hpp"
#include "support/dialogue_probe.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace {

// One row per input name, holding the expected result of each of the five name-splitting calls in
// the order the test makes them: directory part, name without directory, extension, name without
// extension, and base name.
struct NamePartCase {
    const char* name;
    const char* dirpath;
    const char* nodirpath;
    const char* extension;
    const char* noextension;
    const char* basename;
};

TEST(FileNames, NameParts)
{
    // Trailing blanks are dropped ("a.b.c  " gives "a.b.c"). Only the last dot counts ("a.b.c" has
    // extension "c" and base "a.b"). A trailing dot gives an empty extension. A leading dot starts
    // an extension, so ".profile" has extension "profile" and an empty base name.
    const NamePartCase cases[] = {
        {"/data/run.tif", "/data/", "run.tif", "tif", "/data/run", "run"},
        {"run.", "", "run.", "", "run", "run"},
        {"run", "", "run", "", "run", "run"},
        {".profile", "", ".profile", "profile", "", ""},
        {"/data/img_001.tif", "/data/", "img_001.tif", "tif", "/data/img_001", "img_001"},
        {"/data/", "/data/", "", "", "/data/", ""},
        {"a.b.c  ", "", "a.b.c", "c", "a.b", "a.b"},
        // A "." in a directory name is not an extension.
        {"/d.v2/run", "/d.v2/", "run", "", "/d.v2/run", "run"},
        {"./run", "./", "run", "", "./run", "run"},
    };
    // Status is checked once, after all five calls, so a bad status from any one of them fails the
    // row; the same out string is reused for every call.
    for (const NamePartCase& c : cases) {
        // Adds the input name to every failure message from this pass.
        SCOPED_TRACE(c.name);
        qtest::reset_dialogue();
        std::int32_t status = STATUS_GOOD;
        std::string out;
        io_dirpath(c.name, out, status);
        EXPECT_EQ(out, c.dirpath);
        io_nodirpath(c.name, out, status);
        EXPECT_EQ(out, c.nodirpath);
        io_extension(c.name, out, status);
        EXPECT_EQ(out, c.extension);
        io_noextension(c.name, out, status);
        EXPECT_EQ(out, c.noextension);
        io_basename(c.name, out, status);
        EXPECT_EQ(out, c.basename);
        EXPECT_EQ(status, STATUS_GOOD);
    }
}

// Checks how an extension replaces the old one and how output names are built from input names.
TEST(FileNames, NewExtensionAndOutputNames)
{
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    int retstat = -9;
    std::string out;
    // The new extension may be given with or without its dot; both give "a.mdl".
    for (const char* extension : {"mdl", ".mdl"}) {
        io_fileextension("a.dat", extension, retstat, out, status);
        EXPECT_EQ(out, "a.mdl");
        EXPECT_EQ(retstat, 0);
    }
    io_fileextension("data", ".mdl", retstat, out, status);
    EXPECT_EQ(out, "data.mdl");
    // The dot in "d.v2" belongs to the directory, so nothing is replaced and ".mdl" is appended.
    io_fileextension("/d.v2/data", "mdl", retstat, out, status);
    EXPECT_EQ(out, "/d.v2/data.mdl");
    // The whole of ".x" is an extension (compare ".profile" above), so replacing it leaves ".mdl".
    io_fileextension(".x", "mdl", retstat, out, status);
    EXPECT_EQ(out, ".mdl");
    // An empty extension still leaves the dot: "a.dat" becomes "a.".
    io_fileextension("a.dat", "", retstat, out, status);
    EXPECT_EQ(out, "a.");

    // Mode 2 drops the directory ("img_001.msk") and mode 1 keeps it. The base name of ".tif" is
    // empty, so the default name "default.msk" is returned.
    io_outfile(2, "/data/img_001.tif", ".msk", "default.msk", out, status);
    EXPECT_EQ(out, "img_001.msk");
    io_outfile(1, "/data/img_001.tif", ".msk", "default.msk", out, status);
    EXPECT_EQ(out, "/data/img_001.msk");
    io_outfile(2, ".tif", ".msk", "default.msk", out, status);
    EXPECT_EQ(out, "default.msk");
    EXPECT_EQ(status, STATUS_GOOD);
}

// HOME is pointed at a fixed path so that "~" expands predictably. It is put back at the end only
// if it was set at the start; otherwise it is left unset, as the later part of the test leaves it.
TEST(FileNames, HomeDirectories)
{
    qtest::reset_dialogue();
    const char* saved = std::getenv("HOME");
    // The value is copied because setenv may overwrite the string that getenv returned.
    const std::string saved_home = saved ? saved : "";
    setenv("HOME", "/tmp/qalto-home", 1);

    std::int32_t status = STATUS_GOOD;
    int retstat = -9;
    std::string out;
    // A lone "~" expands to HOME. Leading blanks are skipped before "~/x.tif". A "~" that is not
    // at the start of the name is kept as it is. An all-blank name gives an empty result with
    // retstat 0.
    io_trans_path("~", retstat, out, status);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(out, "/tmp/qalto-home");
    io_trans_path("  ~/x.tif", retstat, out, status);
    EXPECT_EQ(out, "/tmp/qalto-home/x.tif");
    io_trans_path("a/~b", retstat, out, status);
    EXPECT_EQ(out, "a/~b");
    io_trans_path("   ", retstat, out, status);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(out, "");

    // "~user" comes from the password database.
    const passwd* root = getpwuid(0);
    ASSERT_NE(root, nullptr);
    io_trans_path(std::string("~") + root->pw_name + "/x", retstat, out, status);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(out, std::string(root->pw_dir) + "/x");

    {
        // The capture is scoped so that it holds only what this lookup prints.
        qtest::TerminalCapture terminal;
        // For an unknown user, retstat is 1, the name comes back unchanged and a warning is
        // printed.
        io_trans_path("~nobodyknown/x.tif", retstat, out, status);
        EXPECT_EQ(retstat, 1);
        EXPECT_EQ(out, "~nobodyknown/x.tif");
        EXPECT_TRUE(qtest::has_line(terminal.lines(), "WARNING: Problem obtaining home directory information"));
    }

    // io_userpath gives retstat 3 for "~a/b" and 4 for a name without "~". A name one character
    // longer than IO_PATH_WIDTH gives retstat 2 from io_trans_path.
    io_userpath("~a/b", retstat, out, status);
    EXPECT_EQ(retstat, 3);
    io_userpath("x", retstat, out, status);
    EXPECT_EQ(retstat, 4);
    io_trans_path(std::string(IO_PATH_WIDTH + 1, 'a'), retstat, out, status);
    EXPECT_EQ(retstat, 2);

    // Without HOME, "~" is the login name's home directory.
    unsetenv("HOME");
    // With HOME unset, "~" must match the password entry of the current user id, and io_loginname
    // must return that entry's name and set user_id to getuid().
    io_trans_path("~", retstat, out, status);
    EXPECT_EQ(retstat, 0);
    const passwd* me = getpwuid(getuid());
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(out, me->pw_dir);
    // Seeded with -5 so that the check fails if io_loginname never writes it.
    int user_id = -5;
    EXPECT_EQ(io_loginname(user_id, status), me->pw_name);
    EXPECT_EQ(user_id, static_cast<int>(getuid()));
    EXPECT_EQ(status, STATUS_GOOD);

    if (saved != nullptr) setenv("HOME", saved_home.c_str(), 1);
}

// Rows that expect failure give only first, last and retstat; the remaining fields default to zero
// or empty and are compared only when retstat is 0.
struct SequenceCase {
    const char* first;
    const char* last;
    int retstat;
    int start = 0, end = 0, step = 0;
    const char* prefix = "";
    bool variable_width = false;
    int digits = 0;
    const char* postfix = "";
    const char* extension = "";
};

TEST(FileSeries, Deduction)
{
    // Same-width numbers give fixed width with that many digits (010 to 020 gives 3). Different
    // widths (9 to 10, 999 to 1000) give variable width with digits 0. A last number below the
    // first gives step -1. A name with no number ("a.tif") counts from 1 to 1. Text between the
    // digits and the extension becomes the postfix ("_raw").
    const SequenceCase cases[] = {
        {"img_010.tif", "img_020.tif", 0, 10, 20, 1, "img_", false, 3, "", ".tif"},
        {"img_9.tif", "img_10.tif", 0, 9, 10, 1, "img_", true, 0, "", ".tif"},
        {"img_20.tif", "img_10.tif", 0, 20, 10, -1, "img_", false, 2, "", ".tif"},
        {"a.tif", "a.tif", 0, 1, 1, 1, "a", false, 0, "", ".tif"},
        {"scan12_raw.dat", "scan15_raw.dat", 0, 12, 15, 1, "scan", false, 2, "_raw", ".dat"},
        {"a1", "a10", 0, 1, 10, 1, "a", true, 0, "", ""},
        {"img_1.tif", "img_11.tif", 0, 1, 11, 1, "img_", true, 0, "", ".tif"},
        {"run999", "run1000", 0, 999, 1000, 1, "run", true, 0, "", ""},
        {"a_x.tif", "a_y.tif", -1},
        {"", "a.tif", -1},
        {"img.tif", "img1.tif", -1},
        // A number beyond the 32-bit range is refused, not wrapped.
        {"f_1.tif", "f_99999999999.tif", -1},
        {"a-5.tif", "a10.tif", -1},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.last);
        qtest::reset_dialogue();
        std::int32_t status = STATUS_GOOD;
        // Every output is seeded with -9 so that an output the call never writes cannot match.
        int retstat = -9, start = -9, end = -9, step = -9, digits = -9;
        bool variable_width = false;
        std::string prefix, postfix, extension;
        io_filesequence(c.first, c.last, retstat, start, end, step, prefix, variable_width, digits,
                        postfix, extension, status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(retstat, c.retstat);
        // The remaining fields are left unchecked on a failure row, because their defaults are
        // only placeholders.
        if (c.retstat != 0) continue;
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(step, c.step);
        EXPECT_EQ(prefix, c.prefix);
        EXPECT_EQ(variable_width, c.variable_width);
        EXPECT_EQ(digits, c.digits);
        EXPECT_EQ(postfix, c.postfix);
        EXPECT_EQ(extension, c.extension);
    }
}

// Builds one member name from prefix, number, width and postfix.
TEST(FileSeries, MemberNames)
{
    struct Case {
        const char* prefix;
        int number;
        bool fixed;
        int digits;
        const char* postfix;
        int retstat;
        const char* name;
    };
    // Fixed width pads with zeros (7 in 3 digits gives "007"). A number too wide for its digits
    // (12 in 1) gives -1. Fixed width with 0 digits writes no number at all ("img_.tif"). Negative
    // numbers are refused in both modes. On failure the name keeps its old value, "unset".
    const Case cases[] = {
        {"img_", 7, true, 3, ".tif", 0, "img_007.tif"},
        {"img_", 12, true, 1, ".tif", -1, "unset"},
        {"img_", 12, false, 0, ".tif", 0, "img_12.tif"},
        {"img_", 12, true, 0, ".tif", 0, "img_.tif"},
        {"", 5, true, 0, "", 0, ""},
        {"img_", -7, true, 3, ".tif", -1, "unset"},
        {"img_", -7, false, 0, ".tif", -1, "unset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        qtest::reset_dialogue();
        std::int32_t status = STATUS_GOOD;
        int retstat = -9;
        std::string name = "unset";
        io_filename(c.prefix, c.number, c.fixed, c.digits, c.postfix, retstat, name, status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(retstat, c.retstat);
        EXPECT_EQ(name, c.name);
    }
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    int retstat = 0;
    std::string name;
    // A negative digit count is not reported through retstat but as status ST_IO + 17.
    io_filename("a", 1, true, -1, "", retstat, name, status);
    EXPECT_EQ(status, ST_IO + 17);
}

TEST(FileSeries, Stepping)
{
    struct Case {
        const char* name;
        int increment;
        int retstat;
        const char* next;
    };
    // A padded number keeps its width (009 to 010) until it outgrows it (999 to 1000). An unpadded
    // number shrinks (100 minus 1 gives 99). Failures leave next empty: retstat 3 for "image.tif"
    // and 2 for "a.tif", 5 when 0 would go below zero or 2147483647 would go past the int range,
    // and 4 for a number too large to read.
    const Case cases[] = {
        {"/d/img_009.tif", 1, 0, "/d/img_010.tif"},
        {"img_999.tif", 1, 0, "img_1000.tif"},
        {"img_9.tif", 1, 0, "img_10.tif"},
        {"0001.tif", 1, 0, "0002.tif"},
        {"scan12_raw.dat", 1, 0, "scan13_raw.dat"},
        {"img_010.tif", -1, 0, "img_009.tif"},
        {"img_100.tif", -1, 0, "img_99.tif"}, // "100" was not zero-padded
        {"img_100", 5, 0, "img_105"},
        {"/d.v2/img_9", 1, 0, "/d.v2/img_10"},
        {"image.tif", 1, 3, ""},
        {"a.tif", 1, 2, ""},
        {"img_0.tif", -1, 5, ""},
        {"img_2147483647.tif", 1, 5, ""},
        {"img_99999999999.tif", 1, 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qtest::reset_dialogue();
        std::int32_t status = STATUS_GOOD;
        int retstat = -9;
        std::string next;
        // Mode 0 is used here; none of these names exist on disk.
        io_newfilename(c.name, c.increment, 0, retstat, next, status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(retstat, c.retstat);
        EXPECT_EQ(next, c.next);
    }
}

// "img_9.tif" used to step to "/img_10.tif": the directory separator was
// added after a blank directory part.
TEST(FileSeries, NewNameWithoutDirectoryGetsNoLeadingSlash)
{
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    int retstat = -9;
    std::string next;
    io_newfilename("img_9.tif", 1, 0, retstat, next, status);
    EXPECT_EQ(next, "img_10.tif");
}

// Only img_002.tif exists. In modes 1 and 2, stepping from 001 to the existing 002 gives 0, while
// stepping from 002 to the missing 003 gives 7 and still returns the name 003. Mode 4 is the
// reverse: 7 when the next name exists, 0 when it does not.
TEST(FileSeries, SteppingChecksExistence)
{
    qtest::reset_dialogue();
    qtest::TempDir dir;
    // The temporary stream is flushed and closed at the end of the statement, so the file exists
    // before the first call.
    std::ofstream(dir.file("img_002.tif")) << "x";
    std::int32_t status = STATUS_GOOD;
    int retstat = -9;
    std::string next;
    for (int mode : {1, 2}) {
        io_newfilename(dir.file("img_001.tif"), 1, mode, retstat, next, status);
        EXPECT_EQ(retstat, 0);
        io_newfilename(dir.file("img_002.tif"), 1, mode, retstat, next, status);
        EXPECT_EQ(retstat, 7);
        EXPECT_EQ(next, dir.file("img_003.tif"));
    }
    io_newfilename(dir.file("img_001.tif"), 1, 4, retstat, next, status);
    EXPECT_EQ(retstat, 7);
    io_newfilename(dir.file("img_002.tif"), 1, 4, retstat, next, status);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(status, STATUS_GOOD);
}

} // namespace

namespace {

// HOME is set to the temporary directory so that "~/made.txt" is created inside it.
TEST(OpenTextFile, WithoutPrompt)
{
    qtest::reset_dialogue();
    qtest::TempDir dir;
    const char* saved = std::getenv("HOME");
    const std::string saved_home = saved ? saved : "";
    setenv("HOME", dir.path().c_str(), 1);

    std::int32_t status = STATUS_GOOD;
    int retstat = -9;
    std::string name = dir.file("missing.txt");
    qtest::TerminalCapture terminal;
    // Without a prompt, a missing file gives retstat 1 in both READ and UPDATE mode and prints
    // nothing.
    io_open_asciifile(false, "READ", 20, name, retstat, status);
    EXPECT_EQ(retstat, 1);
    io_open_asciifile(false, "UPDATE", 20, name, retstat, status);
    EXPECT_EQ(retstat, 1);
    EXPECT_TRUE(terminal.lines().empty());

    name = "~/made.txt";
    io_open_asciifile(false, "WRITE", 20, name, retstat, status);
    ASSERT_EQ(retstat, 0);
    io_write_file(20, "a line", status);
    io_stream_close(20);
    io_open_asciifile(false, "READ", 21, name, retstat, status);
    ASSERT_EQ(retstat, 0);
    std::string line;
    io_read_file(21, line, status);
    EXPECT_EQ(line, "a line");
    io_stream_close(21);
    // The caller's name keeps its "~" form; only the opened path is translated.
    EXPECT_EQ(name, "~/made.txt");
    EXPECT_EQ(status, STATUS_GOOD);

    name = "~nobodyknown/x.txt";
    io_open_asciifile(false, "READ", 20, name, retstat, status);
    EXPECT_EQ(retstat, 1);
    // For an unknown user, both the translation warning and the name that failed are printed.
    EXPECT_EQ(terminal.lines(), (std::vector<std::string>{"WARNING: Problem obtaining home directory information",
                                                          "WARNING: Problem translating:", "~nobodyknown/x.txt"}));

    // Stream numbers 0 and 100 are refused with status ST_IO + 17. Status is reset on each pass
    // because the check needs a fresh value.
    for (int stream : {0, 100}) {
        qtest::reset_dialogue();
        status = STATUS_GOOD;
        io_open_asciifile(false, "READ", stream, name, retstat, status);
        EXPECT_EQ(status, ST_IO + 17);
    }
    if (saved != nullptr) setenv("HOME", saved_home.c_str(), 1);
}

TEST(OpenTextFile, ThePromptIsAskedAgainAfterAFailure)
{
    qtest::reset_dialogue();
    qtest::TempDir dir;
    std::ofstream(dir.file("there.txt")) << "x\n";
    // The first typed name is missing and the second exists; the call must keep asking until the
    // second one opens.
    qtest::Answers answers(dir.file("missing.txt") + "\n" + dir.file("there.txt") + "\n", true);
    qtest::TerminalCapture terminal;
    std::int32_t status = STATUS_GOOD;
    int retstat = -9;
    std::string name = "first.txt";
    io_open_asciifile(true, "READ", 20, name, retstat, status);
    io_stream_close(20);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(name, dir.file("there.txt"));
    const std::string shown = terminal.text();
    // The prompt shows the caller's current name in brackets.
    EXPECT_NE(shown.find("FILE NAME [first.txt]:"), std::string::npos);
    // A typed answer is not echoed: the warning follows the prompt.
    EXPECT_NE(shown.find("WARNING: Error in opening file, Please retype name\n"), std::string::npos) << shown;
}

// While a macro or standard input answers, a name that does not open is
// not asked again in any mode: the next line is no file name.
TEST(OpenTextFile, ThePromptIsNotAskedAgainUnderAScript)
{
    // Covers four ways an open can fail: READ and UPDATE of a missing file, WRITE into a missing
    // directory, and READ of a directory.
    qtest::TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    struct Case {
        const char* mode;
        std::string name;
    };
    const Case cases[] = {{"READ", dir.file("missing.txt")},
                          {"UPDATE", dir.file("missing.txt")},
                          {"WRITE", dir.file("none/new.txt")},
                          {"READ", dir.file("folder")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.name);
        qtest::reset_dialogue();
        std::ofstream(dir.file("there.txt")) << "x\n";
        // The failing name is queued first and a valid name after it; the valid name must still be
        // unread when the call returns.
        qtest::Answers answers(c.name + "\n" + dir.file("there.txt") + "\n");
        qtest::TerminalCapture terminal;
        std::int32_t status = STATUS_GOOD;
        int retstat = -9;
        std::string name = "first.txt";
        io_open_asciifile(true, c.mode, 20, name, retstat, status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(retstat, 1);
        // retstat 1, a closed stream and the failing name left in name show that the call gave up
        // after one try.
        EXPECT_FALSE(io_stream_isopen(20));
        EXPECT_EQ(name, c.name);
        const auto lines = terminal.lines();
        EXPECT_TRUE(qtest::has_line(lines, "WARNING: Error in opening file: " + c.name)) << terminal.text();
        EXPECT_FALSE(qtest::has_line(lines, "WARNING: Error in opening file, Please retype name"));
        // The next line is still there for whoever asks next.
        std::string next = "unread";
        const std::string none[1] = {" "};
        // Reads the next answer directly, to show that the open call did not use it.
        io_inpc(false, "NEXT", 1, none, 1, none, 11, next, status);
        EXPECT_EQ(next, dir.file("there.txt"));
    }
}

TEST(OpenTextFile, EscapeOrAssignmentLeavesItClosed)
{
    // "\\\\" is two backslashes. An answer starting with a backslash gives STATUS_ESCAPE and an
    // assignment gives STATUS_NO_ANSWER; in both cases the stream stays closed with retstat 1.
    for (const char* answer : {"\\\\", "I = 1"}) {
        qtest::reset_dialogue();
        qtest::Answers answers(std::string(answer) + "\n");
        qtest::TerminalCapture terminal;
        std::int32_t status = STATUS_GOOD;
        int retstat = -9;
        std::string name = "x.txt";
        io_open_asciifile(true, "WRITE", 20, name, retstat, status);
        EXPECT_EQ(retstat, 1) << answer;
        EXPECT_EQ(status, answer[0] == '\\' ? STATUS_ESCAPE : STATUS_NO_ANSWER) << answer;
        EXPECT_FALSE(io_stream_isopen(20));
    }
}

} // namespace
