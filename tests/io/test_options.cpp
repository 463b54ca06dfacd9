// The user dialogue's command-line options.
#include "io/io.hpp"
#include "io/io_internal.hpp"
#include "support/qalto_test.hpp"
#include "support/dialogue_probe.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Runs io_mset_options on the command line "qalto WORDS..." and returns
// what it wrote.
std::vector<std::string> run_options(std::vector<std::string> words, std::int32_t& status)
{
    // The program name goes first, in the place argv[0] would hold.
    words.insert(words.begin(), "qalto");
    // argv points into words, which lives until return; the arguments are reset to the program
    // name alone before then, so no pointer outlives its string and later tests see no options.
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    io_setargsc(static_cast<int>(argv.size()), argv.data());
    qtest::TerminalCapture terminal;
    io_mset_options(status);
    const char* const program[] = {"qalto"};
    io_setargsc(1, program);
    return terminal.lines();
}

constexpr auto inquire = qtest::inquire_variable;

TEST(Options, TypedDefinitions)
{
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    // Prefixes are matched in any letter case and give the type: IVAR integer, BVAR and LVAR
    // logical, RVAR and FVAR real, CVAR and SVAR string, and SYM or SYMBOL untyped ('u') text.
    // Words such as -nogr and -key define nothing and print nothing.
    const auto lines = run_options({"-IVARn=12", "-ivarm=-3", "-BVARflag=YES", "-LVARoff=no", "-RVARscale=0.5",
                                    "-FVARbig=1e3", "-CVARfile=a.img", "-SVARtitle='first'", "-SYMgain=2.5",
                                    "-sym lower=1", "-Symx=two", "-SYMBOLy=1", "-nogr", "-key"},
                                   status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(inquire("n").integer, 12);
    EXPECT_EQ(inquire("m").integer, -3);
    EXPECT_TRUE(inquire("flag").logical);
    const auto off = inquire("off");
    EXPECT_EQ(off.type, 'l');
    EXPECT_FALSE(off.logical);
    EXPECT_EQ(inquire("scale").real, 0.5f);
    EXPECT_EQ(inquire("big").real, 1000.0f);
    EXPECT_EQ(inquire("file").string, "a.img");
    EXPECT_EQ(inquire("title").string, "first");
    const auto gain = inquire("gain");
    EXPECT_EQ(gain.type, 'u');
    EXPECT_EQ(gain.string, "2.5");
    EXPECT_EQ(inquire(" lower").string, "1"); // the name is taken as written
    EXPECT_EQ(inquire("x").string, "two");
    EXPECT_EQ(inquire("y").type, 'u');
    // "-SYMBOLy=1" names y, not BOLy, so the longer SYMBOL prefix is taken before SYM.
    EXPECT_EQ(inquire("BOLy").retstat, 1);
}

TEST(Options, ValuesThatDoNotReadWarn)
{
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    // A value that does not read as its type prints one warning and defines nothing; later words
    // are still handled, and status stays good.
    const auto lines = run_options({"-IVARn=twelve", "-BVARb=maybe", "-IVARk=4"}, status);
    EXPECT_EQ(lines, (std::vector<std::string>{"WARNING: Could not convertvariable value to correct type",
                                               "WARNING: Could not convertvariable value to correct type"}));
    EXPECT_EQ(inquire("n").retstat, 1);
    EXPECT_EQ(inquire("b").retstat, 1);
    EXPECT_EQ(inquire("k").integer, 4);
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST(Options, QuotedStringsSplitByTheShellAreJoined)
{
    struct Case {
        std::vector<std::string> words;
        const char* value;
    };
    // The words after one that opens a quote are joined with single blanks until a word closes it,
    // and a doubled quote inside reads as one quote.
    const Case cases[] = {
        {{"-SVARt='a", "and", "b'"}, "a and b"},
        {{"-SVARt='It''s'"}, "It's"},
        {{"-SVARt='open"}, "'open"}, // never closed: kept as written
        {{"-SVARt='a", "-IVARn=1'"}, "a -IVARn=1"},
    };
    for (const Case& c : cases) {
        qtest::reset_dialogue();
        std::int32_t status = STATUS_GOOD;
        run_options(c.words, status);
        EXPECT_EQ(inquire("t").string, c.value) << c.words.front();
        EXPECT_EQ(inquire("n").retstat, 1); // joined words define nothing themselves
        EXPECT_EQ(status, STATUS_GOOD);
    }
}

TEST(Options, WordsWithoutNameOrValueAreIgnored)
{
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    // A missing name, a missing '=' or an empty value is skipped silently and defines no variable.
    const auto lines = run_options({"-IVAR=5", "-IVARn", "-SVAR="}, status);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(qtest::variable_count(), 0);
}

TEST(Options, OnlyThirtyWordsAreExamined)
{
    qtest::reset_dialogue();
    std::vector<std::string> words;
    // Each number is the word's position counting the program name as first, so w30 is the
    // thirtieth argument and w31, the thirty-first, lies beyond what is read.
    for (int i = 2; i <= 31; ++i) words.push_back("-IVARw" + std::to_string(i) + "=" + std::to_string(i));
    std::int32_t status = STATUS_GOOD;
    run_options(words, status);
    EXPECT_EQ(inquire("w30").integer, 30);
    EXPECT_EQ(inquire("w31").retstat, 1);
}

TEST(Options, CommandMode)
{
    // All-lowercase and all-uppercase com after - or + switches command mode on and also sets
    // macro_input; the mixed-case -Com is not taken.
    for (const char* word : {"-com", "+com", "-COM", "+COM", "-Com"}) {
        qtest::reset_dialogue();
        std::int32_t status = STATUS_GOOD;
        run_options({word}, status);
        const bool accepted = std::string_view(word) != "-Com";
        EXPECT_EQ(io_dbdb().command_mode, accepted ? 1 : 0) << word;
        EXPECT_EQ(io_dbdb().macro_input, accepted ? 1 : 0) << word;
    }
}

TEST(Options, MacroSpellings)
{
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    auto lines = run_options({"-Macx.mac", "-MACRO"}, status);
    EXPECT_EQ(io_dbdb().macro_input, 0); // -Mac is no macro word; -MACRO names the file "RO"
    // A macro file that cannot be opened gives status ST_IO + 1000 and one warning.
    EXPECT_EQ(status, ST_IO + 1000);
    EXPECT_EQ(lines, (std::vector<std::string>{"WARNING: Macro file as specified on command file could not be opened"}));

    qtest::reset_dialogue();
    qtest::TempDir dir;
    std::ofstream(dir.file("m.mac")) << "answer\n";
    status = STATUS_GOOD;
    // The file name follows the mac prefix directly, and +mac works like -mac; no warning appears
    // for the missing other.mac.
    lines = run_options({"+mac" + dir.file("m.mac"), "-mac" + dir.file("other.mac")}, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(io_dbdb().macro_input, 1); // the second macro word is skipped
    EXPECT_TRUE(lines.empty());
    // Closing the macro keeps its input from reaching later tests.
    io_close_inmacro(status);
}

TEST(Options, ArgumentsAndTheirCount)
{
    qtest::reset_dialogue();
    const char* const argv[] = {"qalto", "-a", "-b", "-c"};
    io_setargsc(4, argv);
    std::int32_t status = STATUS_GOOD;
    int count = 0;
    std::vector<std::string> args;
    // Asked for two, io_getargs returns the first two arguments, program name included, with the
    // full count of 4; asking for none gives ST_IO + 1.
    io_getargs(2, count, args, status);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(args, (std::vector<std::string>{"qalto", "-a"}));
    io_getargs(0, count, args, status);
    EXPECT_EQ(status, ST_IO + 1);
    const char* const program[] = {"qalto"};
    io_setargsc(1, program);
}

} // namespace
