// Typed questions, the prompt layout and keyboard menus, answered in
// command mode from a file on the standard-input unit.
#include "io/io.hpp"
#include "io/io_internal.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Each test answers questions from temporary files put on the standard-input unit. TearDown puts
// stdin back on that unit, detaches the record unit and closes every file the test made, including
// ones no longer attached.
class Questions : public ::testing::Test {
protected:
    void SetUp() override { qtest::reset_dialogue(); }
    void TearDown() override
    {
        io_stream_attach(IO_UNIT_STDIN, stdin, false);
        io_stream_attach(IO_UNIT_RECORD, nullptr, false);
        for (std::FILE* f : files) std::fclose(f);
    }

    // Answers read as in command mode (with their echo), one per line.
    void answers(const std::string& lines)
    {
        // With command_mode and macro_input both set, answers come from the attached file and are
        // echoed after their prompt, as the expected terminal texts show.
        std::FILE* f = file(lines);
        io_stream_attach(IO_UNIT_STDIN, f, false);
        io_dbdb().command_mode = 1;
        io_dbdb().macro_input = 1;
    }
    // Records answers into a file; returns it.
    std::FILE* record()
    {
        // The record file starts empty. With macro_recording set, accepted answers are written to
        // it, as the menu tests read back.
        std::FILE* f = file("");
        io_stream_attach(IO_UNIT_RECORD, f, false);
        io_dbdb().macro_recording = 1;
        return f;
    }
    static std::string content(std::FILE* f)
    {
        // The flush makes the recorded text readable from the start. After reading to end of file
        // the position is at the end again, so later recording still appends.
        std::fflush(f);
        std::rewind(f);
        std::string out;
        for (int c; (c = std::fgetc(f)) != EOF;) out.push_back(static_cast<char>(c));
        return out;
    }

    std::int32_t status = STATUS_GOOD;
    // Two help lines and one error line, matching the counts 2 and 1 passed with them to every
    // question.
    const std::string help[2] = {"HELP LINE 1", "HELP LINE 2"};
    const std::string error[1] = {"ERROR LINE"};

private:
    std::FILE* file(const std::string& text)
    {
        // Every file is kept in files so TearDown can close it even after a later answers call has
        // replaced its attachment.
        std::FILE* f = std::tmpfile();
        std::fputs(text.c_str(), f);
        std::rewind(f);
        files.push_back(f);
        return f;
    }
    std::vector<std::FILE*> files;
};

TEST_F(Questions, IntegerQuestionRefusesAndExplains)
{
    // Each refused answer prints the error line and then the help lines, while "?" prints only the
    // help. The empty last answer keeps the default 5 and is echoed as a single space.
    answers("11\nabc\n?\n\n");
    qtest::TerminalCapture terminal;
    int value = 5;
    // Asks for an integer in the range 1 to 10, offering the current value as default.
    io_inpi(true, 1, 10, true, "NUMBER", 2, help, 1, error, value, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(terminal.text(), "NUMBER (Range: 1 to 10) [5]:11\n"
                               "ERROR LINE\n"
                               "HELP LINE 1\nHELP LINE 2\n"
                               "NUMBER (Range: 1 to 10) [5]:abc\n"
                               "Entered response cannot be converted to an integer\n"
                               "ERROR LINE\n"
                               "HELP LINE 1\nHELP LINE 2\n"
                               "NUMBER (Range: 1 to 10) [5]:?\n" // help: no error lines
                               "HELP LINE 1\nHELP LINE 2\n"
                               "NUMBER (Range: 1 to 10) [5]: \n");
}

TEST_F(Questions, NumberQuestionsTakeTokensAndDefaults)
{
    answers("7 8\n0.25\n\n-1.5D0\n");
    qtest::TerminalCapture terminal;
    int i = 0;
    io_inpi(false, 0, 0, false, "I", 2, help, 1, error, i, status);
    EXPECT_EQ(i, 7); // a translated answer answers one question: 8 is dropped
    float r = 0.5f;
    io_inpr(true, 0.0f, 1.0f, true, "R", 2, help, 1, error, r, status);
    EXPECT_EQ(r, 0.25f);
    io_inpr(true, 0.0f, 1.0f, true, "R", 2, help, 1, error, r, status); // the default
    EXPECT_EQ(r, 0.25f);
    double d = 0;
    // -1.5D0 is read as -1.5, with D as the exponent letter.
    io_inpd(false, 0.0, 0.0, true, "D", 2, help, 1, error, d, status);
    EXPECT_EQ(d, -1.5);
    EXPECT_EQ(terminal.lines(), (std::vector<std::string>{"I:7 8", "R (Range: 0.0 to 1.000000) [0.500000]:0.25",
                                                          "R (Range: 0.0 to 1.000000) [0.250000]: ",
                                                          "D [0.0]:-1.5D0"}));
}

TEST_F(Questions, DefaultOutsideTheRangeIsRefused)
{
    // The default 50 lies outside 1 to 10, so the empty answer is refused and the error line
    // shown; the 3 that follows is taken.
    answers("\n3\n");
    qtest::TerminalCapture terminal;
    int value = 50;
    io_inpi(true, 1, 10, true, "N", 2, help, 1, error, value, status);
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(qtest::has_line(terminal.lines(), "ERROR LINE"));
}

// An answer that is no real, or beyond the 32-bit range (which became an
// infinity), is refused with the error line and asked again.
TEST_F(Questions, RealConversionMessage)
{
    // Each pass attaches a fresh answer file; earlier ones stay open in files until TearDown.
    for (const char* refused : {"x", "1e99", "-1e99"}) {
        SCOPED_TRACE(refused);
        answers(std::string(refused) + "\n2\n");
        qtest::TerminalCapture terminal;
        float value = 0;
        io_inpr(false, 0, 0, false, "R", 2, help, 1, error, value, status);
        EXPECT_EQ(value, 2.0f);
        // The echoed answer, the conversion message, the error line and both help lines all come
        // before the question is asked again.
        EXPECT_EQ(terminal.lines(), (std::vector<std::string>{"R:" + std::string(refused),
                                                              "Error in input value: cannot convert to a real number",
                                                              "ERROR LINE", "HELP LINE 1", "HELP LINE 2", "R:2"}));
    }
}

TEST_F(Questions, EscapeAndAssignmentEndTheQuestion)
{
    // In the C++ literal, the first answer is two backslashes alone on a line, the escape; the
    // second is an assignment.
    answers("\\\\\nQ = 4\n");
    qtest::TerminalCapture terminal;
    int value = 9;
    io_inpi(false, 0, 0, true, "N", 2, help, 1, error, value, status);
    // The escape ends the question with STATUS_ESCAPE and leaves value as it was.
    EXPECT_EQ(status, STATUS_ESCAPE);
    EXPECT_EQ(value, 9);
    st_def_system(status);
    io_inpi(false, 0, 0, true, "N", 2, help, 1, error, value, status);
    // An assignment answer ends the question with STATUS_NO_ANSWER and value still 9.
    EXPECT_EQ(status, STATUS_NO_ANSWER);
    EXPECT_EQ(value, 9);
}

TEST_F(Questions, LogicalQuestion)
{
    // oui is taken as yes. maybe is refused with the error and help lines, and the same question
    // takes No.
    answers("oui\nmaybe\nNo\n");
    qtest::TerminalCapture terminal;
    bool value = false;
    io_inpl(false, false, false, true, "GO ON", 2, help, 1, error, value, status);
    EXPECT_TRUE(value);
    io_inpl(false, false, false, true, "GO ON", 2, help, 1, error, value, status);
    EXPECT_FALSE(value);
    // The default shown follows the value held: [NO] at first, then [YES] after oui.
    EXPECT_EQ(terminal.text(), "GO ON [NO]:oui\n"
                               "GO ON [YES]:maybe\nERROR LINE\nHELP LINE 1\nHELP LINE 2\n"
                               "GO ON [YES]:No\n");
}

TEST_F(Questions, TextQuestionModes)
{
    int retstat = 0;
    // Defines X as an integer variable with value 7, so a translated answer X reads as 7.
    io_set_variable("X", 'i', 7, false, 0.0f, 0, "", retstat, status);
    answers("abc\nX\nX\n\n?\nok\n  two words \n");
    qtest::TerminalCapture terminal;
    std::string s = "default";
    int length = 0;
    // With 2 the answer comes back upper-cased, and length gets its three characters.
    io_inps(true, "T", 2, help, 1, error, 2, length, s, status);
    EXPECT_EQ(s, "ABC");
    EXPECT_EQ(length, 3);
    io_inps(true, "T", 2, help, 1, error, 101, length, s, status);
    EXPECT_EQ(s, "X"); // untranslated
    io_inpc(true, "T", 2, help, 1, error, 1, s, status);
    EXPECT_EQ(s, "7"); // translated
    s = "Default";
    // The empty answer takes the default, which comes back lower-cased with 0.
    io_inpc(true, "T", 2, help, 1, error, 0, s, status);
    EXPECT_EQ(s, "default"); // the default, converted
    // The "?" answer prints the help lines and asks again, so the token comes from the next line.
    io_inptoken(false, "T", 2, help, 1, error, 11, s, status);
    EXPECT_EQ(s, "ok"); // after the help lines
    // With 1 the token is the first word of a line padded with spaces.
    io_inptoken(false, "T", 2, help, 1, error, 1, s, status);
    EXPECT_EQ(s, "two");
    EXPECT_TRUE(qtest::has_line(terminal.lines(), "HELP LINE 2"));

    // A help count of 0 is refused with ST_IO + 1.
    io_inpc(false, "T", 0, help, 1, error, 1, s, status);
    EXPECT_EQ(status, ST_IO + 1);
}

TEST_F(Questions, PromptLayout)
{
    struct Case {
        std::string prompt, range, defaults;
        std::vector<std::string> want;
    };
    // p50 and p61 are prompts of 50 and 61 characters, and d61 is a 61-character default including
    // its leading space and brackets.
    const std::string p50(50, 'P'), p61(61, 'P'), d61 = " [" + std::string(58, 'd') + "]";
    const std::string r19 = " (Range: 1 to 1000)"; // 19 characters
    // The expected lines show the layout. A short question stays on one line. A range or default
    // that does not fit after the prompt moves to the next line. The colon stands alone when
    // nothing fits beside it. An empty line holds the place of a missing range before a long
    // default. A 90-character prompt is cut to 80.
    const Case cases[] = {
        {"NUMBER OF ITERATIONS", r19, " [10]", {"NUMBER OF ITERATIONS (Range: 1 to 1000) [10]:"}},
        {p50, r19, "", {p50, r19 + ":"}},
        {p50, r19, " [5]", {p50, r19 + " [5]:"}},
        {std::string(40, 'P'), r19, d61, {std::string(40, 'P') + r19, d61, ":"}},
        {p61, "", d61, {p61, "", d61, ":"}},
        {p61, "", "", {p61, ":"}},
        {std::string(90, 'P'), "", "", {std::string(80, 'P'), ":"}},
    };
    for (const Case& c : cases) {
        std::string lines[IO_PROMPT_LINES];
        int n = 0;
        io_outprompt(false, !c.range.empty(), !c.defaults.empty(), c.prompt, c.range, c.defaults, IO_PROMPT_LINES, n,
                     lines, status);
        EXPECT_EQ(std::vector<std::string>(lines, lines + n), c.want) << c.prompt;
    }
    std::string lines[IO_PROMPT_LINES];
    int n = 0;
    // With true first, the colon goes on a line of its own even after a one-letter prompt.
    io_outprompt(true, false, false, "Q", "", "", IO_PROMPT_LINES, n, lines, status);
    EXPECT_EQ(std::vector<std::string>(lines, lines + n), (std::vector<std::string>{"Q", ":"}));
}

// INPUT is a prefix of INPUT DATA, so the word INPUT alone matches both.
const std::string items[] = {"INPUT", "INPUT DATA", "EXIT", "GO"};

TEST_F(Questions, CommandMatching)
{
    struct Case {
        const char* line;
        int retstat;
        const char* command;
    };
    // retstat is 0 with the chosen item on a single match, -2 when the words match more than one
    // item (even when one matches exactly), and -1 when they match none or outnumber the item's
    // words. Spaces and commas both separate words, and each word may be a prefix.
    const Case cases[] = {
        {"input", -2, ""},           {"INPUT   d", 0, "INPUT DATA"}, {"ex", 0, "EXIT"},
        {"input data more", -1, ""}, {"x", -1, ""},                  {",g,", 0, "GO"},
    };
    for (const Case& c : cases) {
        int retstat = 99;
        std::string command;
        io_command(c.line, 4, 4, items, retstat, command, status);
        EXPECT_EQ(retstat, c.retstat) << c.line;
        // command is compared only in cases that matched.
        EXPECT_EQ(retstat == 0 ? command : "", c.command) << c.line;
    }
    qtest::TerminalCapture terminal;
    int retstat = 0;
    std::string command;
    // A blank line gives -1 and prints the null-command error.
    io_command("  ", 4, 4, items, retstat, command, status);
    EXPECT_EQ(retstat, -1);
    EXPECT_EQ(terminal.text(), "ERROR: Null command entered\n");
    // A second count of 5 after a first of 4 is refused with ST_IO + 5.
    io_command("a", 4, 5, items, retstat, command, status);
    EXPECT_EQ(status, ST_IO + 5);
}

TEST_F(Questions, MenuAmbiguityAndRecordingOfTheFullItem)
{
    // The first answer is ambiguous and draws the warning; the second chooses INPUT DATA.
    answers("INPUT\ninput d\n");
    std::FILE* recorded = record();
    qtest::TerminalCapture terminal;
    std::string command = "EXIT";
    io_menu(true, "ENTER COMMAND", 2, help, 1, error, 4, 4, items, command, status);
    EXPECT_EQ(command, "INPUT DATA");
    EXPECT_EQ(terminal.text(), "ENTER COMMAND [EXIT]:INPUT\n"
                               "WARNING: Entered command is ambiguous. Please enter more letters.\n"
                               "ENTER COMMAND [EXIT]:input d\n");
    // Both answers are recorded in upper case: the refused ambiguous one as typed, the accepted
    // one as its full item.
    EXPECT_EQ(content(recorded), "INPUT\nINPUT DATA\n");
}

// Regression: the full item overwrote the recorded answer in place and left
// the end of a longer answer behind.
TEST_F(Questions, MenuRecordingReplacesTheWholeLine)
{
    // The padded answer, and then the empty one, which takes GO left by the first call as its
    // default, both record as GO.
    answers("        go\n\n");
    std::FILE* recorded = record();
    qtest::TerminalCapture terminal;
    std::string command = "EXIT";
    io_menu(true, "C", 2, help, 1, error, 4, 4, items, command, status);
    io_menu(true, "C", 2, help, 1, error, 4, 4, items, command, status); // the default
    EXPECT_EQ(content(recorded), "GO\nGO\n");
}

// Regression: a menu answer that shared its line with earlier answers
// replaced the whole recorded line, losing those answers.
TEST_F(Questions, MenuKeepsARecordedLineSharedWithOtherAnswers)
{
    // One line answers both questions: the untranslated token takes 5, and the menu takes ex from
    // the same line.
    answers("5 ex\n");
    std::FILE* recorded = record();
    qtest::TerminalCapture terminal;
    std::string first;
    io_inptoken(false, "N", 2, help, 1, error, 101, first, status); // untranslated: the line stays open
    std::string command;
    io_menu(false, "C", 2, help, 1, error, 4, 4, items, command, status);
    EXPECT_EQ(first, "5");
    EXPECT_EQ(command, "EXIT");
    // The recorded line keeps both answers as typed rather than EXIT.
    EXPECT_EQ(content(recorded), "5 ex\n");
}

TEST_F(Questions, MenuWithoutDefaultOrMatch)
{
    // Without a default, the empty answer gives both the null-command error and the no-match
    // warning. zz gives the warning, ? shows help, and go is taken.
    answers("\nzz\n?\ngo\n");
    qtest::TerminalCapture terminal;
    std::string command;
    io_menu(false, "C", 2, help, 1, error, 4, 4, items, command, status);
    EXPECT_EQ(command, "GO");
    EXPECT_EQ(terminal.text(), "C: \n"
                               "ERROR: Null command entered\n"
                               "WARNING: Entered text does not correspond to any of the available choices.\n"
                               "Please enter a command from the menu.\n"
                               "C:zz\n"
                               "WARNING: Entered text does not correspond to any of the available choices.\n"
                               "Please enter a command from the menu.\n"
                               "C:?\n"
                               "HELP LINE 1\nHELP LINE 2\n"
                               "C:go\n");
}

TEST_F(Questions, MenuItemQuestionMarkIsAnAnswer)
{
    answers("?\n");
    qtest::TerminalCapture terminal;
    // When "?" is itself an item, it is matched as the choice instead of showing help.
    const std::string with_help[] = {"?", "EXIT"};
    std::string command;
    io_menu(false, "C", 2, help, 1, error, 2, 2, with_help, command, status);
    EXPECT_EQ(command, "?");
}

TEST_F(Questions, MenuSendsDollarLinesToTheSystem)
{
    qtest::TempDir dir;
    // A line starting with $ goes to the operating system; here it creates a file in the temporary
    // directory.
    answers("$touch " + dir.file("made") + "\n");
    std::FILE* recorded = record();
    qtest::TerminalCapture terminal;
    std::string command;
    io_menu(false, "C", 2, help, 1, error, 4, 4, items, command, status);
    // The menu then returns null, which is also what gets recorded.
    EXPECT_EQ(command, "null");
    EXPECT_TRUE(std::filesystem::exists(dir.file("made")));
    EXPECT_TRUE(qtest::has_line(terminal.lines(), "INFO: Sending the command to the operating system"));
    EXPECT_EQ(content(recorded), "null\n");
}

// Regression: a variable's value given as a "$" line could add commands of
// its own to what the shell runs.
TEST_F(Questions, MenuQuotesAVariableValueForTheShell)
{
    qtest::TempDir dir;
    const std::string value = "$true; touch " + dir.file("injected");
    int retstat = 0;
    // CMD holds a string starting with $ followed by a second shell command, so answering CMD
    // translates to that line.
    io_set_variable("CMD", 's', 0, false, 0.0f, static_cast<int>(value.size()), value, retstat, status);
    ASSERT_EQ(retstat, 0);
    answers("CMD\n");
    qtest::TerminalCapture terminal;
    std::string command;
    io_menu(false, "C", 2, help, 1, error, 4, 4, items, command, status);
    EXPECT_EQ(command, "null");
    // As for a typed $ line the menu returns null, and the file the second command would create
    // does not appear.
    EXPECT_FALSE(std::filesystem::exists(dir.file("injected")));
}

TEST_F(Questions, MenuArgumentChecks)
{
    std::string command;
    // A first count of 0 gives ST_IO + 1; with 4 and a second count of 0 the status is ST_IO + 5.
    io_menu(false, "C", 2, help, 1, error, 0, 0, items, command, status);
    EXPECT_EQ(status, ST_IO + 1);
    st_def_system(status);
    io_menu(false, "C", 2, help, 1, error, 4, 0, items, command, status);
    EXPECT_EQ(status, ST_IO + 5);
}

} // namespace
