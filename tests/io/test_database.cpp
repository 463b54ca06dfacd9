// The internal database and the defaults file, in-process and through the
// real program's start-up and shut-down.
#include "io/io.hpp"
#include "io/io_internal.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

class Database : public ::testing::Test {
protected:
    void SetUp() override { qtest::reset_dialogue(); }

    // Passes the value's own length rather than a trimmed one, so trailing blanks and empty values
    // reach io_set_keyvalue whole. RETSTAT is left to the caller because the tests expect a
    // successful set to leave it unchanged.
    void set(const std::string& key, const std::string& value, int& retstat)
    {
        io_set_keyvalue(key, static_cast<int>(value.size()), value, retstat, status);
    }
    // The keys in store order.
    std::vector<std::string> keys()
    {
        // The negative indices -1, -2, ... give the entries by store position. The first nonzero
        // RETSTAT ends the walk, so an empty store gives an empty vector.
        std::vector<std::string> out;
        for (int n = 1;; ++n) {
            std::string key, value;
            int len = 0, retstat = 0;
            io_access_database(-n, key, len, value, retstat, status);
            if (retstat != 0) return out;
            out.push_back(key);
        }
    }
    // The sentinels "absent" and -1 show when io_inq_keyvalue leaves its outputs alone. The tests
    // at the absent-key checks rely on a missing key keeping "absent".
    std::string value(const std::string& key, int* length = nullptr)
    {
        std::string v = "absent";
        int len = -1, retstat = 0;
        io_inq_keyvalue(key, len, v, retstat, status);
        // The length is reported only when the caller asks for it.
        if (length != nullptr) *length = len;
        return v;
    }

    // Shared by every helper and never reset inside a test, so one bad call would show in any
    // later STATUS check.
    std::int32_t status = STATUS_GOOD;
};

TEST_F(Database, SettingMovesTheKeyToTheEnd)
{
    // Starts nonzero so that a success which wrote 0 would be caught.
    int retstat = 77;
    set("A", "1", retstat);
    set("B", "2", retstat);
    set("A", "3", retstat);
    EXPECT_EQ(retstat, 77); // success leaves RETSTAT as it was
    // Setting A again takes it out of its place and appends it, so the order is B, A and not A, B.
    EXPECT_EQ(keys(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(value("A"), "3");
    io_set_keyvalue("   ", 1, "x", retstat, status); // a blank key is ignored
    // Still two keys: the blank key added nothing and raised no refusal.
    EXPECT_EQ(keys().size(), 2u);
}

TEST_F(Database, ValuesComeBackWhole)
{
    int retstat = 0, length = 0;
    set("TITLE", "two words  ", retstat);
    EXPECT_EQ(value("TITLE", &length), "two words  ");
    // 11 counts the two trailing blanks, so the value is not trimmed when it is set or read.
    EXPECT_EQ(length, 11);
    set("EMPTY", "", retstat);
    EXPECT_EQ(value("EMPTY", &length), "");
    EXPECT_EQ(length, 0);
    // Regression: values were cut at 256 characters.
    const std::string long_value(1000, 'v');
    set("LONG", long_value, retstat);
    EXPECT_EQ(value("LONG"), long_value);
    // Keys agree when their first 32 characters do.
    set(std::string(32, 'K') + "first", "1", retstat);
    set(std::string(32, 'K') + "second", "2", retstat);
    // The second set replaced the first entry rather than adding one, and a lookup by the bare
    // 32-character prefix finds it.
    EXPECT_EQ(value(std::string(32, 'K')), "2");
    EXPECT_EQ(value("absent key"), "absent");
}

// Regression: a key with a blank was stored where it could never be found.
TEST_F(Database, KeyWithABlankIsRefused)
{
    int retstat = 0;
    set("TWO WORDS", "x", retstat);
    // A refused key gives RETSTAT 1 and leaves the store empty.
    EXPECT_EQ(retstat, 1);
    EXPECT_TRUE(keys().empty());
}

TEST_F(Database, LimitsOfTheStore)
{
    int retstat = 0;
    // 200 distinct keys fill the entry count without a refusal.
    for (int i = 1; i <= 200; ++i) set("K" + std::to_string(i), "v", retstat);
    EXPECT_EQ(retstat, 0);
    set("K201", "v", retstat);
    // The 201st key is refused with RETSTAT 1 and is not stored.
    EXPECT_EQ(retstat, 1);
    EXPECT_EQ(value("K201"), "absent");
    retstat = 0;
    set("K7", "new", retstat); // its own space counts as free
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(value("K7"), "new");
    // A replacement moves the key to the end, as in SettingMovesTheKeyToTheEnd.
    EXPECT_EQ(keys().back(), "K7");

    // Clears the 200 keys, so the character space is tested alone.
    qtest::reset_dialogue();
    set("BIG", std::string(7000, 'b'), retstat);
    set("SMALL", "s", retstat);
    EXPECT_EQ(retstat, 0);
    set("SMALL", std::string(1000, 's'), retstat); // more than the free space and the old entry
    // The test assumes 7000 characters leave less than 1000 free, counting SMALL's one character.
    // The refused replacement must keep the old entry, as the next line checks.
    EXPECT_EQ(retstat, 1);
    EXPECT_EQ(value("SMALL"), "s");
}

TEST_F(Database, TypedValues)
{
    int retstat = 0;
    io_set_ikeyvalue("I", -17, retstat, status);
    io_set_rkeyvalue("R", 0.5f, retstat, status);
    io_set_lkeyvalue("L", true, retstat, status);
    // The typed setters store text: an integer in plain digits, 0.5 as "0.5" and true as "TRUE".
    EXPECT_EQ(value("I"), "-17");
    EXPECT_EQ(value("R"), "0.5");
    EXPECT_EQ(value("L"), "TRUE");

    int i = 0;
    float r = 0;
    bool l = false;
    io_inq_ikeyvalue("I", i, retstat, status);
    io_inq_rkeyvalue("R", r, retstat, status);
    io_inq_lkeyvalue("L", l, retstat, status);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(i, -17);
    EXPECT_EQ(r, 0.5f);
    EXPECT_TRUE(l);

    set("X", "12.5", retstat);
    i = 5;
    io_inq_ikeyvalue("X", i, retstat, status);
    // "12.5" is not an integer, so RETSTAT is 3 and the output keeps its 5. "yes" fails the same
    // way for a logical.
    EXPECT_EQ(retstat, 3);
    EXPECT_EQ(i, 5);
    set("X", "yes", retstat);
    l = false;
    io_inq_lkeyvalue("X", l, retstat, status);
    EXPECT_EQ(retstat, 3);
    EXPECT_FALSE(l);
    r = 2.0f;
    io_inq_rkeyvalue("NONE", r, retstat, status);
    // A missing key gives RETSTAT 2, distinct from the 3 of a value that does not convert, and the
    // output keeps 2.0.
    EXPECT_EQ(retstat, 2);
    EXPECT_EQ(r, 2.0f);
}

TEST_F(Database, SaveAndLoad)
{
    qtest::TempDir home;
    const std::string file = home.file("defaults.def");
    int retstat = 0;
    set("B", "2", retstat);
    set("#RUN_ONLY", "x", retstat);
    set("A", "with blanks ", retstat);
    set("E", "", retstat);
    io_save_database(file, retstat, status);
    EXPECT_EQ(retstat, 0);
    // Two header lines, then key and value on alternate lines in store order. The #RUN_ONLY entry
    // is not written, the trailing blank is kept and the empty value is an empty line.
    EXPECT_EQ(qtest::read_file(file), "DATABASE DEFAULT VALUES FILE\n!!! DO NOT ALTER YOURSELF !!!\nB\n2\nA\nwith blanks \nE\n\n");

    qtest::reset_dialogue();
    // Loaded after a reset, so every key comes from the file.
    io_load_database(file, retstat, status);
    EXPECT_EQ(retstat, 0);
    // E loads even though its value line is empty.
    EXPECT_EQ(keys(), (std::vector<std::string>{"B", "A", "E"}));
    EXPECT_EQ(value("A"), "with blanks"); // trailing blanks of a value line are dropped

    // A file whose last key has no value line loads the pairs before it.
    std::ofstream(file) << "DATABASE DEFAULT VALUES FILE\n!!! DO NOT ALTER YOURSELF !!!\nK1\nv1\nK2\nv2\nK3\n";
    qtest::reset_dialogue();
    io_load_database(file, retstat, status);
    // K3 has no value line and is dropped, while K1 and K2 still load.
    EXPECT_EQ(keys(), (std::vector<std::string>{"K1", "K2"}));

    qtest::reset_dialogue();
    io_load_database(home.file("missing.def"), retstat, status);
    // A missing file gives RETSTAT -1 but leaves STATUS good.
    EXPECT_EQ(retstat, -1);
    EXPECT_EQ(status, STATUS_GOOD);
}

// A real goes through the defaults file and comes back bit for bit, with
// the digits it needs and no more.
TEST_F(Database, RealsComeBackFromTheFileBitForBit)
{
    // A float and the text it is expected to be stored as.
    struct Case {
        float value;
        const char* stored;
    };
    // The cases include neighbours of 0.1 and 1023.7 that need eight or nine digits, the largest
    // float, the smallest denormal and zero.
    const Case cases[] = {
        {1023.737f, "1023.737"},
        {0.1f, "0.1"},
        {std::nextafter(0.1f, 1.0f), "0.10000001"},
        {1.5498e-10f, "1.5498e-10"},
        {-0.0123456f, "-0.0123456"},
        {std::nextafter(1023.7f, 0.0f), "1023.69995"},
        {3.4028235e38f, "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {0.0f, "0"},
    };
    qtest::TempDir home;
    const std::string file = home.file("defaults.def");
    int retstat = 0;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        io_set_rkeyvalue("R" + std::to_string(k), cases[k].value, retstat, status);
        // The stored text is checked before the save, and the value is checked again after the
        // load.
        EXPECT_EQ(value("R" + std::to_string(k)), cases[k].stored);
    }
    io_save_database(file, retstat, status);
    ASSERT_EQ(retstat, 0);
    // The reset empties the store, so the reads below can come only from the file.
    qtest::reset_dialogue();
    io_load_database(file, retstat, status);
    ASSERT_EQ(retstat, 0);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        float r = -1.0f;
        io_inq_rkeyvalue("R" + std::to_string(k), r, retstat, status);
        // Bit patterns are compared so that a one-ulp difference, or a zero with the wrong sign,
        // fails. A plain float EXPECT_EQ treats -0 and 0 as equal.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(r), std::bit_cast<std::uint32_t>(cases[k].value))
            << cases[k].stored << " read as " << r;
    }
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST_F(Database, LoadReportsAFullStore)
{
    qtest::TempDir home;
    const std::string file = home.file("full.def");
    std::string text = "DATABASE DEFAULT VALUES FILE\n!!! DO NOT ALTER YOURSELF !!!\n";
    // 201 pairs, one more than the 200 entries accepted in LimitsOfTheStore.
    for (int i = 1; i <= 201; ++i) text += "K" + std::to_string(i) + "\nv\n";
    std::ofstream(file) << text;
    int retstat = 0;
    io_load_database(file, retstat, status);
    // The load reports the full store with RETSTAT 1 and keeps the first 200 pairs.
    EXPECT_EQ(retstat, 1);
    EXPECT_EQ(keys().size(), 200u);
}

// Regression: a failed save replaced the defaults file by a truncated one.
TEST_F(Database, FailedSaveKeepsTheOldFile)
{
    qtest::TempDir home;
    int retstat = 0;
    set("A", "1", retstat);
    qtest::TerminalCapture terminal;
    // The parent directories do not exist, so the open fails. The save returns -1 and the open's
    // own RETSTAT of 1 is written straight to the terminal.
    io_save_database(home.file("no/such/dir/x.def"), retstat, status);
    EXPECT_EQ(retstat, -1);
    EXPECT_EQ(terminal.text(), "IO_OPEN_ASCIIFILE retstat =      1\n");

    // The file cannot be replaced (a directory stands in its way).
    std::filesystem::create_directory(home.file("blocked.def"));
    retstat = 0;
    io_save_database(home.file("blocked.def"), retstat, status);
    EXPECT_EQ(retstat, -1);
    // The directory is untouched, and it is the only entry in home.
    EXPECT_TRUE(std::filesystem::is_directory(home.file("blocked.def")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path()), {}), 1); // no temporary left
}

// The defaults file through two runs of the program.
TEST(DefaultsFile, RoundTripThroughTwoRuns)
{
    qtest::TempDir home;
    const std::string file = home.file(".qalto.def");
    // The file holds a #RUN_ONLY entry between two kept ones.
    std::ofstream(file) << "DATABASE DEFAULT VALUES FILE\n!!! DO NOT ALTER YOURSELF !!!\n"
                           "ZEBRA\n1\n#RUN_ONLY\n2\nALPHA\nsome text\n";
    // The first run shows the # entry dropped on save; the second shows the saved file coming back
    // unchanged through a load and a save.
    for (int run = 0; run < 2; ++run) {
        qtest::RunOptions options;
        options.args = {"-nogr", "-key", "-com"};
        options.home = home.path();
        options.input = "EXIT\nYES\n"; // a normal end
        const qtest::RunResult result = qtest::run_qalto(options);
        EXPECT_FALSE(qtest::has_line(result.lines(), "WARNING: Problem inputting internal database"));
        EXPECT_FALSE(qtest::has_line(result.lines(), "WARNING: Problem saving default values"));
        // Checked after each run, so both runs must write the same two pairs in their file order.
        EXPECT_EQ(qtest::read_file(file), "DATABASE DEFAULT VALUES FILE\n!!! DO NOT ALTER YOURSELF !!!\n"
                                   "ZEBRA\n1\nALPHA\nsome text\n")
            << result.out;
    }
}

TEST(DefaultsFile, ProblemsAreReportedAtStartAndEnd)
{
    qtest::TempDir home;
    std::string text = "DATABASE DEFAULT VALUES FILE\n!!! DO NOT ALTER YOURSELF !!!\n";
    // 201 pairs overflow the 200-entry store, so the load at start-up is expected to warn.
    for (int i = 1; i <= 201; ++i) text += "K" + std::to_string(i) + "\nv\n";
    std::ofstream(home.file(".qalto.def")) << text;
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com"};
    options.home = home.path();
    options.input = "EXIT\nYES\n";
    const qtest::RunResult full = qtest::run_qalto(options);
    EXPECT_TRUE(qtest::has_line(full.lines(), "WARNING: Problem inputting internal database"));

    // A home that does not exist: the save is reported, no file appears.
    options.home = home.file("gone");
    std::filesystem::create_directory(options.home);
    options.cwd = home.path();
    // HOME names a path under gone that does not exist, so the save at the end cannot open its
    // file.
    options.env["HOME"] = home.file("gone/deeper");
    const qtest::RunResult unwritable = qtest::run_qalto(options);
    EXPECT_TRUE(qtest::has_line(unwritable.lines(), "IO_OPEN_ASCIIFILE retstat =      1"));
    EXPECT_TRUE(qtest::has_line(unwritable.lines(), "WARNING: Problem saving default values"));
    // A failed save is reported but still ends the run with exit code 0.
    EXPECT_EQ(unwritable.exit_code, 0);
}

} // namespace
