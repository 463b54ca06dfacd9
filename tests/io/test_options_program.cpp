// The user dialogue's command-line options and answer translation, driven
// through the real program.
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Every run gets -nogr and -key before the given arguments, home is passed on as RunOptions::home
// where the macro tests put their files, and a timeout fails the test.
qtest::RunResult run(std::vector<std::string> args, const std::string& input, const std::string& home = "")
{
    qtest::RunOptions options;
    options.args = {"-nogr", "-key"};
    options.args.insert(options.args.end(), args.begin(), args.end());
    options.input = input;
    options.home = home;
    qtest::RunResult result = qtest::run_qalto(options);
    EXPECT_FALSE(result.timed_out);
    return result;
}

bool shows(const qtest::RunResult& r, const std::string& text)
{
    // Searches the whole output, so a prompt and its default match even when input follows them on
    // the same line.
    return r.out.find(text) != std::string::npos;
}

// DEFINE VARIABLE offers the first variable, its type and value as defaults.
const std::string show_first_variable = "DEFINE VARIABLE\n\n\n\nEXIT\nYES\n";

TEST(OptionsProgram, TypedVariablesFromTheCommandLine)
{
    // The variable from the command line is offered as the default name, with its type and value.
    const auto r = run({"-com", "-IVARn=12"}, show_first_variable);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(shows(r, "ENTER NAME OF VARIABLE [n]:"));
    EXPECT_TRUE(shows(r, "INFO: Data type is: INTEGER VALUE"));
    EXPECT_TRUE(shows(r, "ENTER INTEGER VALUE [12]:"));

    // A failed conversion defines nothing, so the default name falls back to #IN.
    const auto bad = run({"-IVARn=twelve", "-com"}, show_first_variable);
    EXPECT_TRUE(qtest::has_line(bad.lines(), "WARNING: Could not convertvariable value to correct type"));
    EXPECT_TRUE(shows(bad, "ENTER NAME OF VARIABLE [#IN]:"));
}

TEST(OptionsProgram, QuotedStringJoinedAcrossWords)
{
    // The three shell words are joined into the single value "a and b".
    const auto r = run({"-SVARt='a", "and", "b'", "-com"}, show_first_variable);
    EXPECT_TRUE(shows(r, "ENTER NAME OF VARIABLE [t]:"));
    EXPECT_TRUE(shows(r, "ENTER CHARACTER STRING [a and b]:"));
}

TEST(OptionsProgram, MacroWithoutANameRunsTheDefaultMacro)
{
    // The macro sits in the home directory; with no name after -mac the program says so and tries
    // qalto.mac there.
    qtest::TempDir home;
    // Assignments give no answer; the variable then offers its value.
    std::ofstream(home.file("qalto.mac")) << "I = 3\nI = I + 1\nDEFINE VARIABLE\nI\n\n\nEXIT\nYES\n";
    const auto r = run({"-mac"}, "", home.path());
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(qtest::has_line(r.lines(), "INFO: No macro file name specified; trying 'qalto.mac'"));
    // I = 3 and then I = I + 1 leave 4, which is offered as the default value.
    EXPECT_TRUE(shows(r, "ENTER INTEGER VALUE [4]:"));
    EXPECT_TRUE(qtest::has_line(r.lines(), "INFO: BYE: QALTO V12.081 exited by user command"));
}

TEST(OptionsProgram, MissingMacroEndsTheStartUp)
{
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-macnothere.mac"};
    // With standard input closed, nothing can follow the failed start-up: the exit code is 1 and
    // no command prompt appears.
    options.close_stdin = true;
    const auto r = qtest::run_qalto(options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 1);
    const auto lines = r.lines();
    EXPECT_TRUE(qtest::has_line(lines, "WARNING: Macro file as specified on command file could not be opened"));
    EXPECT_TRUE(qtest::has_line(lines, "Subroutine IO_OPEN_INMACRO V0.5"));
    EXPECT_TRUE(qtest::has_line(lines, "Failed to open file: (file not found or bad file name ?)"));
    EXPECT_FALSE(shows(r, "ENTER COMMAND"));
}

// "-com" given before "-mac" dropped the macro without a word. The order
// no longer matters: the macro runs first, standard input follows.
TEST(OptionsProgram, CommandModeBeforeAMacroStillRunsIt)
{
    qtest::TempDir home;
    std::ofstream(home.file("x.mac")) << "FROM_MACRO = 7\n";
    // Both orders must run the macro line before the EXIT and YES taken from standard input.
    for (const std::vector<std::string>& order :
         {std::vector<std::string>{"-com", "-macx.mac"}, std::vector<std::string>{"-macx.mac", "-com"}}) {
        const auto r = run(order, "EXIT\nYES\n", home.path());
        EXPECT_EQ(r.exit_code, 0) << r.out;
        // The macro's line is echoed after the prompt, and the end of the macro is announced
        // before standard input takes over.
        EXPECT_TRUE(shows(r, "ENTER COMMAND [INPUT DATA]:FROM_MACRO = 7\n")) << order[0];
        EXPECT_TRUE(shows(r, "  *** END OF MACRO FILE ***")) << order[0];
    }
}

} // namespace
