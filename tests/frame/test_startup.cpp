// End to end: the program starts with its options, allocates its arrays,
// and ends with its exit text and the exit code of the final status.
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The exit text that an EXIT command confirmed by YES prints; the tests use its absence to tell an
// escape or a failed end from an ordinary exit.
const char* const BYE = "INFO: BYE: QALTO V12.081 exited by user command";

// Runs the program with ARGS and with INPUT fed as its standard input, and returns the whole
// result even after a timeout, so the caller's own checks still report.
qtest::RunResult run(std::vector<std::string> args, std::string input)
{
    qtest::RunOptions options;
    options.args = std::move(args);
    options.input = std::move(input);
    qtest::RunResult result = qtest::run_qalto(options);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void.
    EXPECT_FALSE(result.timed_out);
    return result;
}

// The three empty lines take the defaults of the start-up questions (X size, Y size, variance
// arrays); EXIT is then confirmed by YES.
TEST(Startup, NoGraphicsEndsCleanlyWithTheExitText)
{
    // "-nogr" alone selects the keyboard interface; the sizes are asked.
    const qtest::RunResult r = run({"-nogr"}, "\n\n\nEXIT\nYES\n");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    const auto lines = r.lines();
    EXPECT_TRUE(qtest::has_line(lines, "                      PROGRAM  QALTO  Version: V12.081"));
    EXPECT_TRUE(qtest::has_line(lines, "INFO: The graphics system has been turned off by a command line option"));
    EXPECT_TRUE(qtest::has_line(lines, BYE));
    EXPECT_TRUE(qtest::has_line(lines, "INFO: (No commercial software is used within QALTO.)"));
}

// With standard input closed, the first start-up question already meets end of file. The run
// reports that, exits with 1 and never prints the exit text.
TEST(Startup, EndOfInputEndsWithTheStatusExplainedAndABadExitCode)
{
    qtest::RunOptions options;
    options.args = {"-nogr"};
    options.close_stdin = true;
    const qtest::RunResult r = qtest::run_qalto(options);
    // ASSERT here, so that a run that hung stops the test before its output is judged.
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 1) << r.out;
    const auto lines = r.lines();
    EXPECT_TRUE(qtest::has_line(lines, "Bad input: End of file found"));
    EXPECT_FALSE(qtest::has_line(lines, BYE));
}

TEST(Startup, WithoutADisplayFallsBackToKeyboardMode)
{
    // Under "-com" the size questions are not asked, so the first input line is already a command.
    const qtest::RunResult r = run({"-com"}, "EXIT\nYES\n");
    EXPECT_EQ(r.exit_code, 0);
    const auto lines = r.lines();
    EXPECT_TRUE(qtest::has_line(
        lines, "WARNING: There was a problem opening the graphics output window. This may be a"));
    EXPECT_TRUE(qtest::has_line(
        lines, "         GRAPHICS OUTPUT and the \"GRAPHICS USER INTERFACE\" are UNAVAILABLE."));
    EXPECT_TRUE(qtest::has_line(lines, BYE));
}

TEST(Startup, ArraySizesFromTheCommandLine)
{
    // The two lines of the warning for a size option that cannot be decoded; both must appear for
    // a case to count as warned.
    const std::vector<std::string> warning = {
        "WARNING: Command line option to set program array sizes could not be",
        "         decoded successfully"};
    // One "-dim" word, with the sizes that INFORMATION must then report and whether the warning
    // must appear.
    struct Case {
        const char* word;
        int x, y;
        bool warns;
    };
    // Under "-com" sizes that are not given stay 1000 by 1000.
    const Case cases[] = {
        {"-dim1024x512", 1024, 512, false}, {"-dim1024X512", 1024, 512, false},
        {"+DIM16x8", 16, 8, false},         {"-dim1024", 1000, 1000, false},
        {"-dimx512", 1000, 1000, false},    {"-dim1024x", 1000, 1000, true},
        {"-dim0x5", 1000, 1000, true},      {"-dimensions", 1000, 1000, false},
    };
    // Each case is a separate run, and INFORMATION prints the array sizes in force.
    for (const Case& c : cases) {
        const qtest::RunResult r = run({"-nogr", "-key", "-com", c.word}, "INFORMATION\nEXIT\nYES\n");
        EXPECT_EQ(r.exit_code, 0) << c.word;
        const auto lines = r.lines();
        // The sizes are printed right-aligned in a field of 10 characters, so 1024 gets 6 leading
        // spaces and 16 gets 8.
        const std::string x = std::to_string(c.x), y = std::to_string(c.y);
        EXPECT_TRUE(qtest::has_line(lines, "INFO: Program arrays have " + std::string(10 - x.size(), ' ') +
                                               x + " elements in the X-direction"))
            << c.word << "\n" << r.out;
        EXPECT_TRUE(qtest::has_line(lines, "INFO: Program arrays have " + std::string(10 - y.size(), ' ') +
                                               y + " elements in the Y-direction"))
            << c.word;
        // The warning must appear exactly when the case expects it: for "-dim1024x" and "-dim0x5",
        // but not for "-dim1024" or "-dimensions", which leave 1000 by 1000 without a warning.
        EXPECT_EQ(qtest::has_line(lines, warning[0]) && qtest::has_line(lines, warning[1]), c.warns)
            << c.word;
    }
}

// "-data" defines the current data at start-up, so its region of interest ends at the given sizes,
// 30 and 20.
TEST(Startup, DataDefinedFromTheStart)
{
    const qtest::RunResult r = run({"-nogr", "-com", "-data", "-dim30x20"}, "INFORMATION\nEXIT\nYES\n");
    EXPECT_EQ(r.exit_code, 0);
    const auto lines = r.lines();
    EXPECT_TRUE(qtest::has_line(lines, "INFO: Current data is defined"));
    EXPECT_TRUE(qtest::has_line(lines, "INFO: End element of ROI in the X-direction is           30"));
    EXPECT_TRUE(qtest::has_line(lines, "INFO: End element of ROI in the Y-direction is           20"));
}

// The defaults file of HOME, whole.
std::string defaults_file(const qtest::TempDir& home)
{
    // If the file is missing, nothing is copied and the result is the empty string.
    std::ifstream in(home.file(".qalto.def"));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes the two header lines and then name/value pairs, one per line. The temporary stream is
// closed at the end of the statement, before any run reads the file.
void write_defaults(const qtest::TempDir& home, const std::string& pairs)
{
    std::ofstream(home.file(".qalto.def"))
        << "DATABASE DEFAULT VALUES FILE\n!!! DO NOT ALTER YOURSELF !!!\n" << pairs;
}

// Like run, but HOME points at the temporary directory, so the defaults file is read from there
// and written back there.
qtest::RunResult run_at_home(const qtest::TempDir& home, std::vector<std::string> args, std::string input)
{
    qtest::RunOptions options;
    options.args = std::move(args);
    options.input = std::move(input);
    options.home = home.path();
    qtest::RunResult result = qtest::run_qalto(options);
    EXPECT_FALSE(result.timed_out);
    return result;
}

TEST(Startup, SizeQuestionsOfferTheStoredSizesAndDeriveY)
{
    qtest::TempDir home;
    write_defaults(home, "DIM1_DATA\n300\nDIM2_DATA\n200\n");
    {
        // The stored X size is the default; Y follows from X, not DIM2_DATA.
        const qtest::RunResult r = run_at_home(home, {"-nogr"}, "\n\n\nINFORMATION\nEXIT\nYES\n");
        // With three empty answers, X takes the stored 300, Y takes its proposal (also 300), and
        // the variance question defaults to no.
        EXPECT_EQ(r.exit_code, 0) << r.out;
        const auto lines = r.lines();
        EXPECT_TRUE(qtest::has_line(lines, "INFO: Program arrays have        300 elements in the X-direction"));
        EXPECT_TRUE(qtest::has_line(lines, "INFO: Program arrays have        300 elements in the Y-direction"));
        EXPECT_TRUE(qtest::has_line(lines, "INFO: No variance arrays exist, (no error propagation)."));
    }
    {
        // An X answer of 2048 proposes 2464 for Y.
        const qtest::RunResult r = run_at_home(home, {"-nogr"}, "2048\n\nYES\nINFORMATION\nEXIT\nYES\n");
        // The answers are X 2048, an empty line that takes the proposed 2464 for Y, and YES for
        // variance arrays.
        EXPECT_EQ(r.exit_code, 0) << r.out;
        const auto lines = r.lines();
        EXPECT_TRUE(qtest::has_line(lines, "INFO: Program arrays have       2048 elements in the X-direction"));
        EXPECT_TRUE(qtest::has_line(lines, "INFO: Program arrays have       2464 elements in the Y-direction"));
        EXPECT_TRUE(qtest::has_line(lines, "INFO: Variance arrays exist, error propagation will be performed."));
        // Both answered sizes are written to the defaults file for the next run.
        const std::string saved = defaults_file(home);
        EXPECT_NE(saved.find("DIM1_DATA\n2048\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("DIM2_DATA\n2464\n"), std::string::npos) << saved;
    }
}

TEST(Startup, VariancesOptionAndSizesOptionSkipTheirQuestions)
{
    qtest::TempDir home;
    const qtest::RunResult r = run_at_home(home, {"-nogr", "-var", "-dim64x32"}, "INFORMATION\nEXIT\nYES\n");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    // The prompts are searched in the raw output, so any trace of either question fails the test.
    EXPECT_EQ(r.out.find("DIMENSION FOR ARRAYS"), std::string::npos);
    EXPECT_EQ(r.out.find("CREATE VARIANCE ARRAYS"), std::string::npos);
    EXPECT_TRUE(qtest::has_line(r.lines(), "INFO: Variance arrays exist, error propagation will be performed."));
    // The sizes given by the option are stored for the next run.
    EXPECT_NE(defaults_file(home).find("DIM1_DATA\n64\n"), std::string::npos);
}

// Command mode uses 1000 by 1000 whatever is stored, and it leaves the stored 300 and 200 in the
// file as they were.
TEST(Startup, CommandModeKeepsTheStoredSizes)
{
    qtest::TempDir home;
    write_defaults(home, "DIM1_DATA\n300\nDIM2_DATA\n200\n");
    const qtest::RunResult r = run_at_home(home, {"-nogr", "-com"}, "INFORMATION\nEXIT\nYES\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(qtest::has_line(r.lines(), "INFO: Program arrays have       1000 elements in the X-direction"));
    const std::string saved = defaults_file(home);
    EXPECT_NE(saved.find("DIM1_DATA\n300\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("DIM2_DATA\n200\n"), std::string::npos) << saved;
}

TEST(Startup, EscapeAtTheSizeQuestionEndsAtOnceAndLeavesTheDefaultsFile)
{
    qtest::TempDir home;
    write_defaults(home, "DIM1_DATA\n300\nDIM2_DATA\n200\n");
    const std::string before = defaults_file(home);
    // The C++ literal is two backslashes and a newline: the user escape, typed at the first size
    // question.
    const qtest::RunResult r = run_at_home(home, {"-nogr"}, "\\\\\n");
    EXPECT_EQ(r.exit_code, 0);
    const auto lines = r.lines();
    EXPECT_TRUE(qtest::has_line(lines, "NOTE: \"User escape\" issued on start-up"));
    EXPECT_TRUE(qtest::has_line(lines, "      Exit from QALTO: Bye !"));
    EXPECT_FALSE(qtest::has_line(lines, BYE));
    // The file must be identical byte for byte: an escape at start-up writes nothing back.
    EXPECT_EQ(defaults_file(home), before);
}

// Declining to reset a bad status once ended the run without saving the
// settings of the session.
TEST(Startup, DefaultsAreSavedAlsoAfterABadEnd)
{
    qtest::TempDir home;
    // The answers are sizes 64 by 32 and no variances; then DIMENSIONS is left by escape, and NO
    // declines the status reset, which ends the run with 1.
    const qtest::RunResult r = run_at_home(home, {"-nogr"}, "64\n32\nNO\nDIMENSIONS\n\\\\\nNO\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(defaults_file(home).find("DIM1_DATA\n64\n"), std::string::npos);
}

// A run that stopped before it read the defaults file (a macro file that
// cannot be opened) must not overwrite the file with an empty store.
TEST(Startup, ARunThatNeverReadTheDefaultsFileLeavesIt)
{
    qtest::TempDir home;
    write_defaults(home, "DIM1_DATA\n300\nDIM2_DATA\n200\n");
    const std::string before = defaults_file(home);
    // "-mac" names a file that does not exist; with empty input the run stops early with exit code
    // 1.
    const qtest::RunResult r = run_at_home(home, {"-nogr", "-macno_such_file.mac"}, "");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(qtest::has_line(r.lines(), "WARNING: Macro file as specified on command file could not be opened"))
        << r.out;
    EXPECT_EQ(defaults_file(home), before);
}

// Loading the defaults file read up to its end through a routine that
// records an error position, so after every command of a second run the
// status explanation said a position had been reported.
TEST(Startup, LoadingTheDefaultsFileLeavesNoErrorPosition)
{
    qtest::TempDir home;
    // Both passes use the same HOME: the first writes the defaults file and the second loads it.
    for (int pass = 0; pass < 2; ++pass) {
        const qtest::RunResult r = run_at_home(home, {"-nogr", "-key", "-com", "-dim100x50"}, "INFORMATION\nEXIT\nYES\n");
        EXPECT_EQ(r.exit_code, 0) << r.out;
        // The phrase of the status explanation that reports an error position must not appear in
        // either pass.
        EXPECT_EQ(r.out.find("appears to be good, but an error position"), std::string::npos) << r.out;
    }
    // rfind with start 0 tests for a prefix: the file begins with the header, so a file existed
    // for the second pass to load.
    EXPECT_EQ(defaults_file(home).rfind("DATABASE DEFAULT VALUES FILE", 0), 0u); // the second run loaded a file
}

} // namespace
