// Answer reading: the three sources, the escape rule, echo, recording and
// log, and the end of an input macro.
#include "io/io.hpp"
#include "io/io_internal.hpp"
#include "support/dialogue_probe.hpp"
#include "support/fresh_program.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A temporary file attached to UNIT, read back whole.
class UnitFile {
public:
    // The file is filled, rewound and attached, so the dialogue reads or writes it through unit.
    // The destructor attaches stdin again for the standard-input unit and nothing for other units
    // before closing.
    UnitFile(int unit, const std::string& content) : unit_(unit), file_(std::tmpfile())
    {
        std::fputs(content.c_str(), file_);
        std::rewind(file_);
        io_stream_attach(unit_, file_, false);
    }
    ~UnitFile()
    {
        io_stream_attach(unit_, unit_ == IO_UNIT_STDIN ? stdin : nullptr, false);
        std::fclose(file_);
    }
    // Flushes what the dialogue wrote and reads from the start, leaving the position at the end.
    std::string text() const
    {
        std::fflush(file_);
        std::string out;
        std::rewind(file_);
        for (int c; (c = std::fgetc(file_)) != EOF;) out.push_back(static_cast<char>(c));
        return out;
    }

private:
    int unit_;
    std::FILE* file_;
};

// Standard input (descriptor 0) reads TEXT from a pipe while alive.
class StdinFrom {
public:
    // The write end is closed after writing, so reads past TEXT meet end of file; an empty TEXT
    // gives end of file at once. If pipe or write fails, descriptor 0 is left as it was and the
    // destructor does nothing.
    explicit StdinFrom(const std::string& text)
    {
        int fds[2];
        if (pipe(fds) != 0) return;
        if (write(fds[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) return;
        close(fds[1]);
        saved_ = dup(0);
        dup2(fds[0], 0);
        close(fds[0]);
    }
    ~StdinFrom()
    {
        if (saved_ < 0) return;
        dup2(saved_, 0);
        close(saved_);
    }

private:
    int saved_ = -1;
};

class AnswerReading : public ::testing::Test {
protected:
    // fresh_program starts each test from the dialogue state of a new program.
    void SetUp() override { qtest::fresh_program(); }
    // A reference to the shared dialogue state, so tests set modes and read counters directly.
    IoDbdb& state = io_dbdb();
    std::int32_t status = STATUS_GOOD;

    // The result starts as "unchanged", so a question that ends without storing an answer shows in
    // the returned text.
    std::string token(const char* prompt, bool translate = false)
    {
        const std::string lines[1] = {prompt};
        std::string t = "unchanged";
        int end = -1;
        io_input_token(translate, 1, 1, lines, end, t, status);
        return t;
    }
    std::string rest(const char* prompt)
    {
        const std::string lines[1] = {prompt};
        std::string t;
        int length = -1;
        io_input_line(false, 1, 1, lines, length, t, status);
        return t;
    }
};

TEST_F(AnswerReading, CommandModeAnswersSeveralQuestionsFromOneLine)
{
    // The second line of the input is two backslashes, the escape.
    UnitFile input(IO_UNIT_STDIN, "5 7\n\\\\\n\nabc\n");
    UnitFile record(IO_UNIT_RECORD, "");
    state.command_mode = 1;
    state.macro_input = 1; // as the command-mode option sets it
    state.macro_recording = 1;
    qtest::TerminalCapture terminal;

    EXPECT_EQ(token("FIRST:"), "5");
    // The second token comes from the rest of the line already read: line_used stays 1 and its
    // prompt never appears.
    EXPECT_EQ(token("SECOND:"), "7"); // no new line read, no prompt shown
    EXPECT_EQ(state.line_used, 1);

    // The escape stores nothing and shows the prompt without an echo.
    EXPECT_EQ(token("THIRD:"), "unchanged"); // the escape
    EXPECT_EQ(status, STATUS_ESCAPE);
    EXPECT_EQ(state.line_used, 1);
    st_def_system(status);

    EXPECT_EQ(rest("FOURTH:"), " "); // an empty answer
    EXPECT_EQ(token("FIFTH:"), "abc");

    // With the file used up, the question ends with ST_IO + 1001.
    token("SIXTH:"); // the end of standard input
    EXPECT_EQ(status, ST_IO + 1001);

    // The empty answer is echoed as a single space, and the last prompt is left without a newline.
    EXPECT_EQ(terminal.text(), "FIRST:5 7\nTHIRD:FOURTH: \nFIFTH:abc\nSIXTH:");
    EXPECT_EQ(record.text(), "5 7\n\nabc\n"); // the escape is not recorded
}

TEST_F(AnswerReading, TranslatedTokenAnswersOneQuestion)
{
    UnitFile input(IO_UNIT_STDIN, "5 7\n8\n");
    state.command_mode = 1;
    qtest::TerminalCapture terminal;
    EXPECT_EQ(token("A:", true), "5");
    // A translated token answers one question and drops the rest of its line, so B's 8 comes from
    // the next line.
    EXPECT_EQ(token("B:", true), "8"); // 7 was dropped
}

// Lines beyond 256 characters were cut to 256 (a file name then named
// another file), and token answers to 132 (an expression then failed). An
// over-long answer is refused and the next line read; an answer up to the
// limit is taken whole.
TEST_F(AnswerReading, OverLongAnswersAreRefusedNeverCut)
{
    // sum is 5 + 99 × 2 = 203 characters: longer than a token's 132 but within a line's 256.
    std::string sum = "N = 1";
    for (int i = 2; i <= 100; ++i) sum += "+1";
    ASSERT_GT(sum.size(), 132u);
    ASSERT_LE(sum.size(), 256u);
    // The lines are one over 256, exactly 256, a 140-character token, a short token, then the
    // assignment.
    UnitFile input(IO_UNIT_STDIN, std::string(257, 'a') + "\n" + std::string(256, 'b') + "\n" +
                                      std::string(140, 'c') + "\nok\n" + sum + "\n");
    state.command_mode = 1;
    qtest::TerminalCapture terminal;

    EXPECT_EQ(rest("LINE:"), std::string(256, 'b'));
    EXPECT_EQ(token("TOKEN:"), "ok");
    EXPECT_EQ(status, STATUS_GOOD);
    // The assignment, taken whole, sets N to 1 plus ninety-nine ones, 100, and leaves the question
    // unanswered.
    token("SUM:", true);
    EXPECT_EQ(status, STATUS_NO_ANSWER);
    EXPECT_EQ(qtest::inquire_variable("N").integer, 100);

    EXPECT_EQ(terminal.text(), "LINE:WARNING: Answer longer than 256 characters refused; please enter it again\n"
                               "LINE:TOKEN:WARNING: Answer longer than 132 characters refused; please enter it again\n"
                               "TOKEN:SUM:");
}

TEST_F(AnswerReading, EscapeOnlyAtTheStartOfTheLine)
{
    UnitFile input(IO_UNIT_STDIN, " \\\\\n\\\\ x\n");
    state.command_mode = 1;
    qtest::TerminalCapture terminal;
    // A leading space makes the backslashes ordinary text. At the very start of a line they
    // escape, even with text after them, as B shows.
    EXPECT_EQ(rest("A:"), " \\\\");
    EXPECT_EQ(status, STATUS_GOOD);
    rest("B:");
    EXPECT_EQ(status, STATUS_ESCAPE);
}

TEST_F(AnswerReading, TerminalAnswersAreLoggedAfterTheirPrompt)
{
    UnitFile log(IO_UNIT_LOG, "");
    state.log_open = 1;
    StdinFrom keys("answer\n\n");
    qtest::TerminalCapture terminal;
    const std::string prompt[2] = {"WHAT FOLLOWS IS A QUESTION", "PROMPT:"};
    // io_read reads one answer for a two-line prompt; io_answer_line returns it.
    io_read(2, 2, prompt, status);
    EXPECT_EQ(io_answer_line(), "answer");
    io_read(2, 2, prompt, status);
    EXPECT_EQ(io_answer_line(), "");
    // An empty answer has line_length 1 and is logged as a single space after its prompt.
    EXPECT_EQ(state.line_length, 1);
    EXPECT_EQ(log.text(), "WHAT FOLLOWS IS A QUESTION\nPROMPT:answer\nWHAT FOLLOWS IS A QUESTION\nPROMPT: \n");
    // The capture holds only the first prompt line of each question. The log has both prompt
    // lines, with the answer on the last one.
    EXPECT_EQ(terminal.text(), "WHAT FOLLOWS IS A QUESTION\nWHAT FOLLOWS IS A QUESTION\n");
}

// Regression: at the end of standard input the question was asked again
// for ever.
TEST_F(AnswerReading, EndOfInputEndsTheQuestion)
{
    StdinFrom keys("");
    token("Q:");
    EXPECT_EQ(status, ST_IO + 1001);
}

TEST_F(AnswerReading, MacroAnswersAreEchoedUntilItsEnd)
{
    UnitFile macro(IO_UNIT_REPLAY, "%!*\\ BEGINNING OF IO MACRO FILE\n%!*\\\n2\n\nabc\n");
    state.macro_input = 1;
    StdinFrom keys("typed\n");
    qtest::TerminalCapture terminal;
    EXPECT_EQ(token("A:"), "2");
    EXPECT_EQ(rest("B:"), " ");
    EXPECT_EQ(token("C:"), "abc");
    EXPECT_EQ(token("D:"), "typed"); // the macro ended: the terminal answers
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(state.macro_input, 0);
    // The file has five lines, and macro_line ends at 6. The end message follows the D prompt
    // before the terminal is read.
    EXPECT_EQ(state.macro_line, 6);
    EXPECT_EQ(terminal.text(), "A:2\nB: \nC:abc\nD:  *** END OF MACRO FILE ***\n");
}

TEST_F(AnswerReading, MacroEndLineEndsIt)
{
    // Either end line ends the macro where it stands; the next line is never read, and the
    // terminal answers.
    for (const char* end : {"%!*\\ END OF IO MACRO FILE", "%!*\\ END OF KELB_IO MACRO FILE and more"}) {
        UnitFile macro(IO_UNIT_REPLAY, std::string(end) + "\nnever read\n");
        state.macro_input = 1;
        StdinFrom keys("typed\n");
        qtest::TerminalCapture terminal;
        EXPECT_EQ(token("A:"), "typed") << end;
        EXPECT_EQ(state.macro_input, 0);
    }
}

TEST_F(AnswerReading, MacroEndHandsGraphicalMenusAndSequencesBack)
{
    {
        UnitFile macro(IO_UNIT_REPLAY, "");
        state.macro_input = 1;
        qtest::TerminalCapture terminal;
        // A macro ending at a question whose prompt contains (GRAPHICAL INPUT) gives no answer,
        // and the answer line holds the end-of-file marker.
        token("MENU CHOICE (GRAPHICAL INPUT)");
        EXPECT_EQ(status, STATUS_NO_ANSWER);
        EXPECT_EQ(io_answer_line(), "%!*\\ EOF");
        EXPECT_EQ(state.line_used, 1);
    }
    st_def_system(status);
    {
        UnitFile macro(IO_UNIT_REPLAY, "%!*\\ a comment only\n");
        state.macro_input = 1;
        // In sequence mode, an ENTER COMMAND question at the macro's end gets the sequence marker
        // instead, and the end message follows the prompt.
        state.sequence_mode = 1;
        qtest::TerminalCapture terminal;
        token("ENTER COMMAND");
        EXPECT_EQ(status, STATUS_NO_ANSWER);
        EXPECT_EQ(io_answer_line(), "%!*\\ SEQUENCE");
        EXPECT_TRUE(qtest::has_line(terminal.lines(), "ENTER COMMAND  *** END OF MACRO FILE ***"));
    }
}

TEST_F(AnswerReading, RecordingAndLogOfAnEmptyAnswer)
{
    UnitFile input(IO_UNIT_STDIN, "\n");
    UnitFile record(IO_UNIT_RECORD, "");
    UnitFile log(IO_UNIT_LOG, "");
    state.command_mode = 1;
    state.macro_recording = 1;
    state.log_open = 1;
    qtest::TerminalCapture terminal;
    // The empty answer is recorded as an empty line but logged as the prompt followed by a single
    // space.
    rest("Q:");
    EXPECT_EQ(record.text(), "\n");
    EXPECT_EQ(log.text(), "Q: \n");
}

} // namespace
