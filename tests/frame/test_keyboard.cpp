// End to end: the keyboard command loop driven from standard input in
// command mode ("-nogr -key -com"), with HOME in a temporary directory.
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// The exact line printed when EXIT is confirmed; its absence shows that the program ended some
// other way.
const char* const BYE = "INFO: BYE: QALTO V12.081 exited by user command";
const char* const ILLEGAL = "WARNING: Illegal command, please re-enter";

// Runs the program in command mode on the given standard input, with extra arguments appended; a
// run that times out is reported as a failure but still returned.
qtest::RunResult keyboard(std::string input, std::vector<std::string> more_args = {})
{
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com"};
    options.args.insert(options.args.end(), more_args.begin(), more_args.end());
    options.input = std::move(input);
    qtest::RunResult result = qtest::run_qalto(options);
    EXPECT_FALSE(result.timed_out);
    return result;
}

// The command prompts in order, each with the command it offered.
std::vector<std::string> prompts(const qtest::RunResult& r)
{
    // Several prompts can share one captured line, so each line is searched again from just past
    // the last match.
    std::vector<std::string> offered;
    const std::string head = "Main menu: ENTER COMMAND [";
    for (const std::string& line : r.lines())
        for (auto at = line.find(head); at != std::string::npos; at = line.find(head, at + 1)) {
            // If no "]:" follows, end is npos and substr takes the rest of the line.
            const auto end = line.find("]:", at);
            offered.push_back(line.substr(at + head.size(), end - at - head.size()));
        }
    return offered;
}

// Lines of R from the first that begins with FROM on.
std::vector<std::string> lines_from(const qtest::RunResult& r, const std::string& from)
{
    // rfind(from, 0) == 0 tests for a prefix; if no line matches, the result is empty.
    const auto lines = r.lines();
    auto it = std::find_if(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.rfind(from, 0) == 0; });
    return {it, lines.end()};
}

TEST(Keyboard, FirstPromptOffersInputDataAndExitYesEnds)
{
    const qtest::RunResult r = keyboard("EXIT\nYES\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(prompts(r), std::vector<std::string>{"INPUT DATA"});
    EXPECT_TRUE(qtest::has_line(r.lines(), BYE));
}

TEST(Keyboard, ExitNoGoesOnAndOffersInputData)
{
    // QUIT answered NO goes on: the prompts are the first one, DIMENSIONS offered after
    // INFORMATION, then INPUT DATA again.
    const qtest::RunResult r = keyboard("INFORMATION\nQUIT\nNO\nEXIT\nYES\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(prompts(r), (std::vector<std::string>{"INPUT DATA", "DIMENSIONS", "INPUT DATA"}));
    EXPECT_TRUE(qtest::has_line(r.lines(), BYE));
}

TEST(Keyboard, InformationWithAndWithoutData)
{
    {
        // Without -data or -var the report says there are no variances and no data; only the five
        // lines from the first "Program arrays" line are compared.
        const qtest::RunResult r = keyboard("INFORMATION\nEXIT\nYES\n", {"-dim100x50"});
        const std::vector<std::string> expected = {
            "INFO: Program arrays have        100 elements in the X-direction",
            "INFO: Program arrays have         50 elements in the Y-direction",
            "INFO: No variance arrays exist, (no error propagation).",
            "INFO: No current data",
            "INFO: Memory is not defined",
        };
        auto from = lines_from(r, "INFO: Program arrays have");
        ASSERT_GE(from.size(), expected.size());
        from.resize(expected.size());
        EXPECT_EQ(from, expected);
    }
    {
        // "INF" is an abbreviation; with -data the ROI spans the whole 100 by 50 array, so it ends
        // at row 50.
        const qtest::RunResult r = keyboard("INF\nEXIT\nYES\n", {"-dim100x50", "-data", "-var"});
        const auto lines = r.lines();
        EXPECT_TRUE(qtest::has_line(lines, "INFO: Variance arrays exist, error propagation will be performed."));
        EXPECT_TRUE(qtest::has_line(lines, "INFO: Current data is defined"));
        EXPECT_TRUE(qtest::has_line(lines, "INFO: Start element of ROI in the X-direction is          1"));
        EXPECT_TRUE(qtest::has_line(lines, "INFO: End element of ROI in the Y-direction is           50"));
    }
}

TEST(Keyboard, AbbreviationsAndAmbiguousPrefixes)
{
    // Lowercase "inf" runs INFORMATION, "RE" fits more than one command and is refused, and "FULL
    // R" names FULL REGION alone.
    const qtest::RunResult r = keyboard("inf\nRE\nFULL R\nEXIT\nYES\n", {"-data", "-dim10x10"});
    const auto lines = r.lines();
    EXPECT_TRUE(qtest::has_line(lines, "INFO: Current data is defined"));
    EXPECT_TRUE(qtest::has_line(lines, "WARNING: Entered command is ambiguous. Please enter more letters."));
    // FULL REGION ran and suggested OUTPUT DATA.
    EXPECT_EQ(prompts(r),
              (std::vector<std::string>{"INPUT DATA", "DIMENSIONS", "DIMENSIONS", "OUTPUT DATA"}));
    EXPECT_FALSE(qtest::has_line(lines, ILLEGAL));
}

TEST(Keyboard, EscapeAtThePromptOffersExitWithoutTheResetQuestion)
{
    // In C++ this is two backslashes and a newline, the escape answer; it gives a prompt that
    // offers EXIT, and no RESET question appears.
    const qtest::RunResult r = keyboard("\\\\\nEXIT\nYES\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(prompts(r), (std::vector<std::string>{"INPUT DATA", "EXIT"}));
    EXPECT_EQ(r.out.find("RESET"), std::string::npos);
}

TEST(Keyboard, NeedsGiveTheirWarningsAndNextCommands)
{
    // One missing need per case: the warning lines it must print and the command offered next.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string command;
        std::vector<std::string> lines;
        std::string next;
    };
    const Case cases[] = {
        {"no data", {}, "EXCHANGE",
         {"WARNING: No data exists at the moment, you must \"INPUT DATA\" or \"CREATE DATA\""},
         "INPUT DATA"},
        {"empty memory", {"-data"}, "ADD",
         {"WARNING: No data is stored in the memory at present, you must use \"STORE\"",
          "         or use \"EXCHANGE\" to put data into the memory"},
         "STORE"},
        {"graphics off", {"-data"}, "IMAGE",
         {"WARNING: Graphics system is turned off. You must \"EXIT\" and restart QALTO"}, "EXIT"},
        {"graphics off, no data", {}, "PLOT DATA",
         {"WARNING: Graphics system is turned off. You must \"EXIT\" and restart QALTO"}, "EXIT"},
        {"no variances", {"-data"}, "V2C",
         {"WARNING: No variance arrays exist at the moment, you must \"EXIT\" and",
          "         restart with error arrays  defined"},
         "EXIT"},
    };
    for (const Case& c : cases) {
        // Each run has 20 by 10 arrays; the case's arguments add data where it needs them.
        std::vector<std::string> args = {"-dim20x10"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const qtest::RunResult r = keyboard(c.command + "\nEXIT\nYES\n", args);
        EXPECT_EQ(r.exit_code, 0) << c.what;
        const auto lines = r.lines();
        for (const std::string& line : c.lines) EXPECT_TRUE(qtest::has_line(lines, line)) << c.what << ": " << line;
        const auto offered = prompts(r);
        // At least the first prompt and the one after the command.
        ASSERT_GE(offered.size(), 2u) << c.what;
        // EXIT and YES end the run without another prompt, so the last prompt is the one offered
        // after the refused command.
        EXPECT_EQ(offered.back(), c.next) << c.what;
    }
}

TEST(Keyboard, DimensionsChangesTheArraysAndAnEscapeKeepsTheOldOnes)
{
    {
        // New sizes; no memory arrays afterwards; data no longer defined.
        const qtest::RunResult r =
            keyboard("DIMENSIONS\n64\n32\nNO\nYES\nINFORMATION\nSTORE\nEXIT\nYES\n", {"-data", "-dim20x10"});
        EXPECT_EQ(r.exit_code, 0);
        const auto lines = r.lines();
        EXPECT_TRUE(qtest::has_line(lines, "INFO: Program arrays have         64 elements in the X-direction"));
        EXPECT_TRUE(qtest::has_line(lines, "INFO: Variance arrays exist, error propagation will be performed."));
        EXPECT_TRUE(qtest::has_line(lines, "INFO: No current data"));
    }
    {
        // An escape at the second size sets the escape status; YES answers the reset question, and
        // the arrays stay 20 wide with the data still defined.
        const qtest::RunResult r =
            keyboard("DIMENSIONS\n64\n\\\\\nYES\nINFORMATION\nEXIT\nYES\n", {"-data", "-dim20x10"});
        EXPECT_EQ(r.exit_code, 0);
        const auto lines = r.lines();
        EXPECT_TRUE(qtest::has_line(lines, "STATUS: The \"status\" value is set to the user escape value"));
        EXPECT_TRUE(qtest::has_line(lines, "INFO: Program arrays have         20 elements in the X-direction"));
        EXPECT_TRUE(qtest::has_line(lines, "INFO: Current data is defined"));
    }
}

TEST(Keyboard, DecliningToResetABadStatusEndsTheProgramWithABadExitCode)
{
    // Answering NO to the reset question ends the run with exit code 1 and without the BYE line.
    const qtest::RunResult r = keyboard("DIMENSIONS\n\\\\\nNO\n");
    EXPECT_EQ(r.exit_code, 1);
    const auto lines = r.lines();
    EXPECT_TRUE(qtest::has_line(lines, "STATUS: The \"status\" value is set to the user escape value"));
    EXPECT_FALSE(qtest::has_line(lines, BYE));
}

TEST(Keyboard, StoreAddAndExchangeEndToEnd)
{
    // The prompts after STORE, ADD, EXCHANGE and INFORMATION are INPUT DATA, FIT, IMAGE and
    // DIMENSIONS, and the memory is reported as defined.
    const qtest::RunResult r = keyboard("STORE\nADD\nEXCHANGE\nINFORMATION\nEXIT\nYES\n", {"-data", "-dim8x4"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(prompts(r), (std::vector<std::string>{"INPUT DATA", "INPUT DATA", "FIT", "IMAGE", "DIMENSIONS"}));
    EXPECT_TRUE(qtest::has_line(r.lines(), "INFO: Memory defined"));
}

// The current data and the memory travel whole through EXCHANGE and
// RECALL: the defined flags, extents and regions that INFORMATION shows.
TEST(Keyboard, ExchangeAndRecallMoveTheWholeDataSet)
{
    // The fourth prompt, INPUT DATA, follows STORE, which is refused because EXCHANGE left no
    // current data.
    const qtest::RunResult r =
        keyboard("EXCHANGE\nINFORMATION\nSTORE\nRECALL\nINFORMATION\nEXIT\nYES\n",
                 {"-data", "-dim8x4"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(prompts(r), (std::vector<std::string>{"INPUT DATA", "IMAGE", "DIMENSIONS",
                                                    "INPUT DATA", "FIT", "DIMENSIONS"}));
    // Memory block of INFORMATION: the 8 by 4 data with a full-array ROI.
    const std::vector<std::string> memory = {
        "INFO: Memory defined",
        "INFO: Memory; number of defined elements in the X-direction          8",
        "INFO: Memory; number of defined elements in the Y-direction          4",
        "INFO: Start element of memory ROI in the X-direction is          1",
        "INFO: Start element of memory ROI in the Y-direction is          1",
        "INFO: End element of memory ROI in the X-direction is            8",
        "INFO: End element of memory ROI in the Y-direction is            4",
    };
    // The same data as the current set, with its full-array ROI.
    const std::vector<std::string> current = {
        "INFO: Current data is defined",
        "INFO: Current data; number of defined elements in the X-direction          8",
        "INFO: Current data; number of defined elements in the Y-direction          4",
        "INFO: Start element of ROI in the X-direction is          1",
        "INFO: Start element of ROI in the Y-direction is          1",
        "INFO: End element of ROI in the X-direction is            8",
        "INFO: End element of ROI in the Y-direction is            4",
    };
    // After EXCHANGE the data are in the memory; STORE then has no current
    // data to store, and RECALL brings them back.
    std::vector<std::string> expected = {"INFO: No current data"};
    // The first INFORMATION shows no current data and then the memory; the second, after RECALL,
    // shows the current data and then the memory, still defined.
    for (const auto* block : {&memory, &current, &memory})
        expected.insert(expected.end(), block->begin(), block->end());
    std::vector<std::string> shown;
    // "urrent data" matches both "Current data" and "current data"; the memory ROI lines pass
    // through the "ROI" test.
    for (const std::string& line : r.lines())
        if (line.find("urrent data") != std::string::npos || line.find("ROI") != std::string::npos ||
            line.rfind("INFO: Memory", 0) == 0)
            shown.push_back(line);
    EXPECT_EQ(shown, expected) << r.out;
    // The warning that STORE printed.
    EXPECT_TRUE(qtest::has_line(
        r.lines(),
        "WARNING: No data exists at the moment, you must \"INPUT DATA\" or \"CREATE DATA\""));
}

// Plain lines on standard input without command mode, so that an input
// macro is replayed; HOME (and the working directory) is HOME_DIR.
qtest::RunResult plain(const qtest::TempDir& home_dir, std::string input, std::string more = "-dim10x10")
{
    qtest::RunOptions options;
    options.args = {"-nogr", "-dim10x10", more};
    options.input = std::move(input);
    options.home = home_dir.path();
    qtest::RunResult result = qtest::run_qalto(options);
    EXPECT_FALSE(result.timed_out);
    return result;
}

// Compares after dropping trailing spaces; a line of only spaces gives npos + 1 = 0 and compares
// as empty.
int count_lines(const qtest::RunResult& r, const std::string& line)
{
    const auto lines = r.lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.substr(0, l.find_last_not_of(' ') + 1) == line;
    }));
}

// A file that cannot be opened yields empty text.
std::string file_text(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const char* const NO_CURRENT_DATA = "INFO: No current data";
// The border printed above and below the message that ends a macro.
const char* const FRAME_LINE =
    "WARNING---WARNING---WARNING---WARNING---WARNING---WARNING---WARNING--WARNING";

TEST(KeyboardMacros, RecordedMacroReplaysAndStopMacroOffersIt)
{
    qtest::TempDir home;
    const qtest::RunResult r =
        plain(home, "START MACRO\ntest.mac\nINFORMATION\nSTOP MACRO\nMACRO\n\nEXIT\nYES\n");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(count_lines(r, NO_CURRENT_DATA), 2) << r.out;
    // The written macro is a fixed header of comment lines, the recorded command and an end line.
    EXPECT_EQ(file_text(home.file("test.mac")),
              "%!*\\ BEGINNING OF IO MACRO FILE\n%!*\\\n%!*\\ This is a comment line\n%!*\\\n"
              "INFORMATION\n%!*\\ END OF IO MACRO FILE\n");
}

// In command mode every answer counted as a macro line, so "MACRO" took
// the file name as an answer and silently ran nothing.
TEST(KeyboardMacros, CommandModeRunsAMacroThenReadsStandardInputAgain)
{
    qtest::TempDir home;
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-dim10x10"};
    // INFORMATION runs three times: while recording, from the macro, and from standard input after
    // the macro ends.
    options.input = "START MACRO\ntest.mac\nINFORMATION\nSTOP MACRO\nMACRO\ntest.mac\nINFORMATION\nEXIT\nYES\n";
    options.home = home.path();
    const qtest::RunResult r = qtest::run_qalto(options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(count_lines(r, NO_CURRENT_DATA), 3) << r.out;
    // The next prompt follows the end-of-macro line directly.
    EXPECT_NE(r.out.find("  *** END OF MACRO FILE ***\nMain menu: ENTER COMMAND"), std::string::npos) << r.out;
    EXPECT_TRUE(qtest::has_line(r.lines(), "INFO: BYE: QALTO V12.081 exited by user command"));
}

TEST(KeyboardMacros, ACommandThatCannotRunEndsTheMacro)
{
    qtest::TempDir home;
    // EXCHANGE cannot run without data, so the INFORMATION after it must not run.
    std::ofstream(home.file("run.mac")) << "EXCHANGE\nINFORMATION\n";
    const qtest::RunResult r = plain(home, "MACRO\nrun.mac\nEXIT\nYES\n");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    const auto lines = lines_from(r, "WARNING: No data exists");
    const std::vector<std::string> expected = {
        "WARNING: No data exists at the moment, you must \"INPUT DATA\" or \"CREATE DATA\"",
        FRAME_LINE,
        " ",
        "ERROR: Bad \"WARNING: occured during a macro. Macro automatically terminated.",
        " ",
        FRAME_LINE,
    };
    ASSERT_GE(lines.size(), expected.size()) << r.out;
    // The six lines from the first one that begins "WARNING: No data exists".
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6), expected);
    // The rest of the macro is not run; the next command came from the user.
    EXPECT_EQ(count_lines(r, NO_CURRENT_DATA), 0);
}

TEST(KeyboardMacros, MissingVariancesOnlyWarnAndTheMacroGoesOn)
{
    qtest::TempDir home;
    std::ofstream(home.file("run.mac")) << "V2C\nINFORMATION\n";
    // V2C without variances only warns: no frame lines appear, and the INFORMATION after it runs
    // once.
    const qtest::RunResult r = plain(home, "MACRO\nrun.mac\nEXIT\nYES\n", "-data");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(qtest::has_line(r.lines(), "         restart with error arrays  defined"));
    EXPECT_EQ(count_lines(r, FRAME_LINE), 0);
    EXPECT_EQ(count_lines(r, "INFO: Current data is defined"), 1);
}

// A command that failed inside a macro left the macro running, and the
// next macro line answered the question whether to reset the status.
TEST(KeyboardMacros, AFailedCommandEndsTheMacroBeforeTheResetQuestion)
{
    qtest::TempDir home;
    // The macro stops at the escape, so its NO never answers the reset question; YES from standard
    // input does, and INFORMATION is never run.
    std::ofstream(home.file("run.mac")) << "DIMENSIONS\n\\\\\nNO\nINFORMATION\n";
    const qtest::RunResult r = plain(home, "MACRO\nrun.mac\nYES\nEXIT\nYES\n");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(count_lines(r, "ERROR: Bad \"WARNING: occured during a macro. Macro automatically terminated."), 1);
    EXPECT_EQ(count_lines(r, NO_CURRENT_DATA), 0);
    EXPECT_TRUE(qtest::has_line(r.lines(), "INFO: BYE: QALTO V12.081 exited by user command"));
}

TEST(KeyboardLog, OpenAndCloseTheLog)
{
    qtest::TempDir home;
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-dim10x10"};
    // CLOSE LOG before any log warns; OPEN LOG with an empty answer opens qalto.log in HOME; a
    // second OPEN LOG warns, and the log is closed before EXIT.
    options.input = "CLOSE LOG\nOPEN LOG\n\nOPEN LOG\nINFORMATION\nCLOSE LOG\nEXIT\nYES\n";
    options.home = home.path();
    const qtest::RunResult r = qtest::run_qalto(options);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    const auto lines = r.lines();
    EXPECT_TRUE(qtest::has_line(lines, "WARNING: Log file is not open"));
    EXPECT_TRUE(qtest::has_line(lines, "WARNING: Log file is already open"));
    // The prompts after each command in turn: CLOSE LOG offers OPEN LOG, the two OPEN LOGs offer
    // INPUT DATA, INFORMATION offers DIMENSIONS, and CLOSE LOG offers EXIT.
    EXPECT_EQ(prompts(r), (std::vector<std::string>{"INPUT DATA", "OPEN LOG", "INPUT DATA", "INPUT DATA",
                                                    "DIMENSIONS", "EXIT"}));
    const std::string log = file_text(home.file("qalto.log"));
    EXPECT_NE(log.find("INFO: Memory is not defined"), std::string::npos) << log;
    // The log was closed before EXIT, so the exit confirmation is not in it.
    EXPECT_EQ(log.find("CONFIRM EXIT"), std::string::npos) << log;
}

} // namespace
