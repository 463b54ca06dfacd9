// The keyboard loop run in-process: entered from the graphical menu, and
// the end of the macro of a running file sequence.
#include "frame/qto.hpp"
#include "frame/qto_internal.hpp"
#include "io/io.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {

// While alive, the process reads TEXT on its standard input.
class StdinFrom {
public:
    explicit StdinFrom(const std::string& text) : file_(std::tmpfile()), saved_(dup(STDIN_FILENO))
    {
        std::fputs(text.c_str(), file_);
        std::rewind(file_);
        dup2(fileno(file_), STDIN_FILENO);
    }
    ~StdinFrom()
    {
        dup2(saved_, STDIN_FILENO);
        close(saved_);
        std::fclose(file_);
    }
    StdinFrom(const StdinFrom&) = delete;
    StdinFrom& operator=(const StdinFrom&) = delete;

private:
    std::FILE* file_;
    int saved_;
};

class KeyboardLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtest::reset_dialogue();
        qto_com_arrays_reset_for_tests();
        qto_keyboard_state_reset_for_tests();
        qto_keysub_state_reset_for_tests();
        qto_com_arrays().xmaxdat = 10;
        qto_com_arrays().ymaxdat = 10;
        run.graphics = false;
    }
    void TearDown() override
    {
        std::int32_t status = STATUS_GOOD;
        io_close_inmacro(status);
        io_set_sequence_mode(false, status);
        qto_com_arrays_reset_for_tests();
        qtest::reset_dialogue();
    }
    QtoRun run;
};

TEST_F(KeyboardLoop, EnteredFromTheGraphicalMenuExitReturnsWithoutConfirmation)
{
    StdinFrom answers("EXIT\n");
    qtest::TerminalCapture terminal;
    std::int32_t status = STATUS_GOOD;
    qto_keyboard(QTO_VERSION, true, run, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(terminal.text().find("CONFIRM EXIT"), std::string::npos);
    EXPECT_EQ(terminal.lines().back(), "INFO: Control transferred to graphics window");
}

TEST_F(KeyboardLoop, BadArraySizesAreRefused)
{
    qto_com_arrays().ymaxdat = 0;
    std::int32_t status = STATUS_GOOD;
    qto_keyboard(QTO_VERSION, true, run, status);
    EXPECT_EQ(status, ST_QTO + 2);
    EXPECT_EQ(st_position().substr(0, 30), "Subroutine QTO_KEYBOARD V1.12 ");
}

// When the macro of a running file sequence ends, the loop runs the
// sequence command itself.
TEST_F(KeyboardLoop, EndOfTheSequenceMacroRunsTheSequenceCommand)
{
    qtest::TempDir dir;
    std::ofstream(dir.file("pass.mac")) << "INFORMATION\n";
    std::string name = dir.file("pass.mac");
    std::int32_t status = STATUS_GOOD;
    io_open_inmacro(false, name, status);
    io_set_sequence_mode(true, status);
    ASSERT_EQ(status, STATUS_GOOD);

    StdinFrom answers("EXIT\n");
    qtest::TerminalCapture terminal;
    qto_keyboard(QTO_VERSION, true, run, status);
    EXPECT_EQ(status, STATUS_GOOD);
    const auto lines = terminal.lines();
    EXPECT_TRUE(qtest::has_line(lines, "INFO: No current data"));
    EXPECT_NE(terminal.text().find("*** END OF MACRO FILE ***"), std::string::npos);
    // "SEQUENCE" is not built yet: it says so.
    EXPECT_TRUE(qtest::has_line(lines, "WARNING: Not yet implemented")) << terminal.text();
    EXPECT_EQ(terminal.text().find("RESET"), std::string::npos);
}

} // namespace
