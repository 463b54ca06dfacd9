// The keyboard loop run in-process: entered from the graphical menu, and
// the end of the macro of a running file sequence.
#include "frame/qto.hpp"
#include "frame/qto_internal.hpp"
#include "io/io.hpp"
#include "support/fresh_program.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {

// While alive, the process reads TEXT on its standard input.
class StdinFrom {
public:
    // Writes the text to a temporary file, rewinds it and puts its descriptor on descriptor 0,
    // keeping a duplicate of the old one to put back.
    explicit StdinFrom(const std::string& text) : file_(std::tmpfile()), saved_(dup(STDIN_FILENO))
    {
        std::fputs(text.c_str(), file_);
        std::rewind(file_);
        dup2(fileno(file_), STDIN_FILENO);
    }
    // Restores the saved standard input before closing the temporary file.
    ~StdinFrom()
    {
        dup2(saved_, STDIN_FILENO);
        close(saved_);
        std::fclose(file_);
    }
    // Copying is refused because two objects would each restore and close the same descriptors.
    StdinFrom(const StdinFrom&) = delete;
    StdinFrom& operator=(const StdinFrom&) = delete;

private:
    std::FILE* file_;
    int saved_;
};

// Runs the loop in-process on 10 by 10 arrays with graphics off; TearDown closes any input macro
// and ends sequence mode, so a test that stops mid-sequence leaves no state behind.
class KeyboardLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtest::fresh_program();
        qto_com_arrays().xmaxdat = 10;
        qto_com_arrays().ymaxdat = 10;
        run.graphics = false;
    }
    void TearDown() override
    {
        std::int32_t status = STATUS_GOOD;
        io_close_inmacro(status);
        io_set_sequence_mode(false, status);
        qtest::fresh_program();
    }
    QtoRun run;
};

TEST_F(KeyboardLoop, EnteredFromTheGraphicalMenuExitReturnsWithoutConfirmation)
{
    StdinFrom answers("EXIT\n");
    qtest::TerminalCapture terminal;
    std::int32_t status = STATUS_GOOD;
    // Entered from the graphical menu, EXIT returns at once with no CONFIRM EXIT, and the last
    // line hands control back.
    qto_keyboard(QTO_VERSION, true, run, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(terminal.text().find("CONFIRM EXIT"), std::string::npos);
    EXPECT_EQ(terminal.lines().back(), "INFO: Control transferred to graphics window");
}

TEST_F(KeyboardLoop, BadArraySizesAreRefused)
{
    // An array size of 0 is refused before any command is read, with ST_QTO + 2 and the routine's
    // name in the status position.
    qto_com_arrays().ymaxdat = 0;
    std::int32_t status = STATUS_GOOD;
    qto_keyboard(QTO_VERSION, true, run, status);
    EXPECT_EQ(status, ST_QTO + 2);
    EXPECT_EQ(st_position().substr(0, 30), "Subroutine QTO_KEYBOARD V1.12 ");
}

// When the macro of a running file sequence ends, the loop runs the
// sequence command itself: its next pass, then the end.
TEST_F(KeyboardLoop, EndOfTheSequenceMacroRunsTheSequenceCommand)
{
    qto_sequence_state_reset_for_tests();
    qtest::TempDir dir;
    std::ofstream(dir.file("pass.mac")) << "%!*\\ BEGINNING OF IO MACRO FILE\nINFORMATION\n";

    // The sequence runs the macro once per counter value, 1 and then 2; each pass runs
    // INFORMATION, which prints "No current data".
    StdinFrom answers("SEQUENCE\n1\n2\n1\n" + dir.file("pass.mac") + "\n0\nEXIT\n");
    qtest::TerminalCapture terminal;
    std::int32_t status = STATUS_GOOD;
    qto_keyboard(QTO_VERSION, true, run, status);
    EXPECT_EQ(status, STATUS_GOOD);
    const auto lines = terminal.lines();
    std::vector<std::string> passes;
    for (const std::string& line : lines)
        if (line.starts_with("INFO: Sequence counter") || line.starts_with("INFO: No current") ||
            line.starts_with("INFO: *** END"))
            passes.push_back(line);
    EXPECT_EQ(passes, (std::vector<std::string>{
                          "INFO: Sequence counter value =        1", "INFO: No current data",
                          "INFO: Sequence counter value =        2", "INFO: No current data",
                          "INFO: *** END OF SEQUENCE ***"}))
        << terminal.text();
    // The sequence ends without the reset question.
    EXPECT_EQ(terminal.text().find("RESET"), std::string::npos);
}

} // namespace
