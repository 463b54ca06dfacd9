// Macros and the log file: recording, replay with DO loops and %SLEEP,
// opening and closing the three streams.
#include "io/io.hpp"
#include "io/io_internal.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The temporary stream is closed at the end of the statement, so the text is on disk when this
// returns.
void write_file(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

class Macros : public ::testing::Test {
protected:
    void SetUp() override { qtest::reset_dialogue(); }
    // Closes the input macro, the log and the record unit and clears the recording flag, so that
    // no macro or log state carries over into the next test.
    void TearDown() override
    {
        std::int32_t s = STATUS_GOOD;
        io_close_inmacro(s);
        io_close_logfile(s);
        io_dbdb().macro_recording = 0;
        io_stream_close(IO_UNIT_RECORD);
        // Standard input is re-attached before the temporary file is closed, so the unit never
        // refers to a closed FILE.
        io_stream_attach(IO_UNIT_STDIN, stdin, false);
        if (input_ != nullptr) std::fclose(input_);
    }

    // Answers of standard input in command mode.
    void command_answers(const std::string& text)
    {
        // The answers are written and then rewound so that reading starts at the first line;
        // command mode makes io_input_line take them from this file.
        input_ = std::tmpfile();
        std::fputs(text.c_str(), input_);
        std::rewind(input_);
        io_stream_attach(IO_UNIT_STDIN, input_, false);
        io_dbdb().command_mode = 1;
    }

    // The rest of the next answer line, untranslated.
    std::string answer(const char* prompt = "Q:")
    {
        const std::string lines[1] = {prompt};
        std::string text;
        int length = 0;
        // Errors from the read are left in the fixture's status for the caller to check.
        io_input_line(false, 1, 1, lines, length, text, status);
        return std::string(io_used(text));
    }

    // Replays MACRO; the answers until the macro ends (a graphical menu
    // prompt then gets no answer) or a status goes bad.
    std::vector<std::string> replay(const std::string& macro, const char* watch = nullptr,
                                    std::vector<int>* values = nullptr)
    {
        write_file(dir.file("in.mac"), macro);
        std::string name = dir.file("in.mac");
        io_open_inmacro(false, name, status);
        std::vector<std::string> answers;
        // The 50-answer cap stops a macro that never ends. The loop ends when the macro runs out
        // and the prompt gets no answer, which sets status to STATUS_NO_ANSWER. The watched
        // variable is read after each answer, including the last one.
        while (status == STATUS_GOOD && answers.size() < 50) {
            const std::string a = answer("MENU CHOICE (GRAPHICAL INPUT)");
            if (status != STATUS_GOOD) break;
            answers.push_back(a);
            if (watch != nullptr && values != nullptr) values->push_back(variable(watch));
        }
        return answers;
    }

    static int variable(const char* name)
    {
        std::int32_t s = STATUS_GOOD;
        int retstat = 0, integer = -999, length = 0;
        char type = ' ';
        bool logical = false;
        float real = 0;
        std::string string;
        io_inq_variable(name, retstat, type, integer, logical, real, length, string, s);
        // Returns -999 when the variable cannot be read.
        return retstat == 0 ? integer : -999;
    }

    qtest::TempDir dir;
    std::int32_t status = STATUS_GOOD;

private:
    std::FILE* input_ = nullptr;
};

// The four lines written at the top of every recorded IO macro.
const std::string HEADER = "%!*\\ BEGINNING OF IO MACRO FILE\n%!*\\\n%!*\\ This is a comment line\n%!*\\\n";

TEST_F(Macros, RecordAndReplay)
{
    command_answers("2\n\nabc\nSTOP MACRO\n");
    std::string name = dir.file("rec.mac");
    {
        qtest::TerminalCapture terminal;
        io_open_outmacro(false, false, name, status);
        EXPECT_EQ(answer(), "2");
        EXPECT_EQ(answer(), "");
        EXPECT_EQ(answer(), "abc");
        // "STOP MACRO" is returned to the caller but is not written into the file; the recording
        // ends with the END line instead.
        EXPECT_EQ(answer(), "STOP MACRO"); // the answer that stops the recording
        io_close_outmacro(status);
    }
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(io_dbdb().macro_recording, 0);
    const std::string recorded = qtest::read_file(name);
    EXPECT_EQ(recorded, HEADER + "2\n\nabc\n%!*\\ END OF IO MACRO FILE\n");

    io_dbdb().command_mode = 0;
    qtest::TerminalCapture terminal;
    // After the three recorded answers, the graphical prompt gets no answer: the end-of-macro
    // notice is printed and the macro input is closed.
    EXPECT_EQ(replay(recorded), (std::vector<std::string>{"2", "", "abc"}));
    EXPECT_EQ(status, STATUS_NO_ANSWER);
    EXPECT_TRUE(qtest::has_line(terminal.lines(), "MENU CHOICE (GRAPHICAL INPUT)  *** END OF MACRO FILE ***"));
    EXPECT_EQ(io_dbdb().macro_input, 0);
}

TEST_F(Macros, GuiHeaderAndSecondRecording)
{
    std::string name = dir.file("gui.mac");
    // The first argument changes only the first header line, to GUI. A second open while recording
    // prints a warning and keeps the first file.
    io_open_outmacro(true, false, name, status);
    qtest::TerminalCapture terminal;
    std::string other = dir.file("other.mac");
    io_open_outmacro(false, false, other, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(terminal.text(), "WARNING: Output macro file is already open, use \"STOP MACRO\" to close\n"
                               "         the file so that a new macro may be defined.\n");
    io_record_line("answer", status);
    io_close_outmacro(status);
    EXPECT_EQ(qtest::read_file(name), "%!*\\ BEGINNING OF GUI MACRO FILE\n%!*\\\n%!*\\ This is a comment line\n%!*\\\n"
                               "%!*\\ END OF IO MACRO FILE\n");
}

TEST_F(Macros, OpeningFailures)
{
    std::string blank = "  ";
    io_open_logfile(false, blank, status);
    // A blank log name gives ST_IO + 33. A path through a missing directory gives ST_IO + 1000 for
    // both input and output macros, and neither flag is left set.
    EXPECT_EQ(status, ST_IO + 33);
    st_def_system(status);
    std::string missing = dir.file("no/such/dir/x.mac");
    io_open_inmacro(false, missing, status);
    EXPECT_EQ(status, ST_IO + 1000);
    EXPECT_EQ(io_dbdb().macro_input, 0);
    st_def_system(status);
    io_open_outmacro(false, false, missing, status);
    EXPECT_EQ(status, ST_IO + 1000);
    EXPECT_EQ(io_dbdb().macro_recording, 0);
}

TEST_F(Macros, LogTakesMessagesPromptsAndAnswers)
{
    command_answers("yes\n");
    std::string name = dir.file("qalto.log");
    io_open_logfile(false, name, status);
    qtest::TerminalCapture terminal;
    io_write("INFO: a message", status);
    answer("PROMPT:");
    io_close_logfile(status);
    io_write("not logged", status);
    // The log holds each message on its own line and each prompt followed by its answer. Writes
    // made after the log is closed are not in it.
    EXPECT_EQ(qtest::read_file(name), "INFO: a message\nPROMPT:yes\n");
}

TEST_F(Macros, DoLoops)
{
    struct Case {
        std::string lines;
        std::vector<int> values; // of I after each answer of the block
    };
    // A step of 0 runs the body once with the start value. A start past the end with the default
    // step also runs once (3 to 1 gives {3}). The remaining rows test blanks around "=" and ",".
    const Case cases[] = {
        {"DO I = 1, 10, 3\nx\nENDDO\n", {1, 4, 7, 10}},
        {"do i=10,1,-3\nx\nend do\n", {10, 7, 4, 1}},
        {"DO I=5,9,0\nx\nENDDO\n", {5}},
        {"DO I=3,1\nx\nENDDO\n", {3}},
        {"DO I =2 ,3\nx\nENDDO\n", {2, 3}},
        {"DO I= 1,2\nx\nENDDO\n", {1, 2}},
    };
    qtest::TerminalCapture terminal;
    for (const Case& c : cases) {
        st_def_system(status);
        std::vector<int> values;
        const auto answers = replay(c.lines + "EXIT\n", "I", &values);
        ASSERT_EQ(answers.size(), c.values.size() + 1) << c.lines;
        EXPECT_EQ(answers.back(), "EXIT");
        // Drops the value read after the final "EXIT" answer.
        values.pop_back();
        EXPECT_EQ(values, c.values) << c.lines;
        EXPECT_EQ(io_dbdb().do_depth, 0);
    }
}

TEST_F(Macros, DoLoopLineNumbersCountFileLines)
{
    qtest::TerminalCapture terminal;
    std::vector<int> values;
    // The comment and the answer before the loop count as lines.
    replay("%!*\\ comment\nfirst\nDO K=1,2\nx\nENDDO\nlast\n", "K", &values);
    EXPECT_EQ(status, STATUS_NO_ANSWER);
    // Comment lines and ordinary answers count toward the line number: six lines plus the end of
    // the file give 7.
    EXPECT_EQ(io_dbdb().macro_line, 7); // six lines and the end of the file
}

TEST_F(Macros, DoLineErrors)
{
    struct Case {
        std::string lines;
        std::int32_t code;
        std::vector<std::string> message;
    };
    const Case cases[] = {
        {"DO I=1\nx\n", ST_IO + 1013,
         {"ERROR: Syntax error; End value of \"DO\" loop not specified", "       Line number =        1"}},
        {"a\nb\nDO I=1.5,3\nx\n", ST_IO + 1013,
         {"ERROR: Syntax error; Start value of \"DO\" loop incorrect", "       Line number =        3"}},
        {"DO I = \n", ST_IO + 1013, {"ERROR: Syntax error; Start value of \"DO\" loop not specified"}},
        {"DO I=1,x2y\n", ST_IO + 1013, {"ERROR: Syntax error; End value of \"DO\" loop incorrect"}},
        {"DO I=1,2,.5\n", ST_IO + 1013, {"ERROR: Syntax error; Step value of \"DO\" loop incorrect"}},
        {"DO I=1,2\nx\nDO J=1,2\n", ST_IO + 1007, {}},
        {"ENDDO\n", ST_IO + 1007, {}},
    };
    for (const Case& c : cases) {
        qtest::reset_dialogue();
        status = STATUS_GOOD;
        qtest::TerminalCapture terminal;
        replay(c.lines);
        EXPECT_EQ(status, c.code) << c.lines;
        // The message follows the prompt the macro was answering.
        const std::string text = terminal.text();
        for (const std::string& m : c.message) EXPECT_NE(text.find(m + "\n"), std::string::npos) << c.lines << m;
        std::int32_t s = STATUS_GOOD;
        // Closes the macro that the failing case left open before the next case starts.
        io_close_inmacro(s);
    }
}

TEST_F(Macros, ControlWordsThatAreAnswers)
{
    qtest::TerminalCapture terminal;
    // "DO IT" is an answer; a control line directly after another control
    // line is an answer too.
    EXPECT_EQ(replay("DO IT\n%SLEEP\nENDDO\n%SLEEP -1\n%SLEEP\n"),
              (std::vector<std::string>{"DO IT", "ENDDO", "%SLEEP"}));
}

TEST_F(Macros, SleepWaitsOnce)
{
    qtest::TerminalCapture terminal;
    // The second "%SLEEP 1" directly follows the first, so it is returned as an answer.
    EXPECT_EQ(replay("%SLEEP 1\n%SLEEP 1\n"), (std::vector<std::string>{"%SLEEP 1"}));
}

TEST_F(Macros, LoopLeftOpenIsReported)
{
    qtest::TerminalCapture terminal;
    replay("DO I=1,3\nx\n");
    EXPECT_EQ(status, STATUS_NO_ANSWER);
    // When the file ends inside a loop, the count of open loops is printed between blank lines.
    EXPECT_NE(terminal.text().find("\n \nERROR: There are   1 open \"DO\" loops\n \n"), std::string::npos)
        << terminal.text();
}

TEST_F(Macros, MacrosDoNotNest)
{
    write_file(dir.file("inner.mac"), "inner\n");
    write_file(dir.file("outer.mac"), dir.file("inner.mac") + "\nouter answer\n");
    std::string name = dir.file("outer.mac");
    io_open_inmacro(false, name, status);
    qtest::TerminalCapture terminal;
    std::string inner = "unchanged";
    // While a macro is running, opening another one takes its name from the running macro's next
    // line instead of switching files; the next answer then comes from the outer macro.
    io_open_inmacro(false, inner, status); // the name is read from the running macro
    EXPECT_EQ(inner, dir.file("inner.mac"));
    EXPECT_EQ(answer(), "outer answer");
}

} // namespace
