// The "MACROS / LOG FILE" interface and its RUN SEQUENCE, asked in the
// terminal, run in-process with the answers in command mode.
#include "frame/qto.hpp"
#include "frame/qto_internal.hpp"
#include "io/io.hpp"
#include "support/dialogue_probe.hpp"
#include "support/fresh_program.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Each test starts from a fresh program, with a macro file and three series files written into a
// temporary directory.
class GuiSequence : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtest::fresh_program();
        // The macro that the sequence runs for every file only closes the log file; each series
        // file holds one byte, which is enough for the file to exist.
        std::ofstream(dir.file("pass.mac")) << "%!*\\ BEGINNING OF IO MACRO FILE\nCLOSE LOG FILE\n";
        for (const char* name : {"f_001.img", "f_002.img", "f_003.img"})
            std::ofstream(dir.file(name)) << "x";
    }
    // Closes any input macro and turns sequence mode off, so that a refused or unfinished run does
    // not carry into the next test; a local status keeps these calls from changing the fixture's
    // status.
    void TearDown() override
    {
        std::int32_t status = STATUS_GOOD;
        io_close_inmacro(status);
        io_set_sequence_mode(false, status);
        qtest::reset_dialogue();
    }

    // Runs the interface with ANSWERS; the file-name answers are given
    // without the directory, which is put in front here.
    std::vector<std::string> run(const std::string& first, const std::string& last,
                                 const std::string& increment, const std::string& extension)
    {
        // The answers follow the interface's questions in order: the menu item, the macro, the
        // first and last files, the increment and the output extension, then EXIT to leave.
        qtest::Answers answers("RUN SEQUENCE\n" + dir.file("pass.mac") + "\n" + dir.file(first) +
                               "\n" + dir.file(last) + "\n" + increment + "\n" + extension +
                               "\nEXIT\n");
        qtest::TerminalCapture terminal;
        qto_gui_macros(status);
        std::vector<std::string> kept;
        for (const std::string& line : terminal.lines()) {
            std::string l = line;
            // Removes every copy of the directory and its slash, so "<dir>/f_001.img" is compared
            // as "f_001.img".
            for (std::size_t at; (at = l.find(dir.path() + "/")) != std::string::npos;)
                l.erase(at, dir.path().size() + 1);
            // Only the indented Input/Output lines, the warnings and the "INFO: ***" lines are
            // kept; all other terminal output is ignored.
            if (l.starts_with("      Input") || l.starts_with("      Output") ||
                l.starts_with("WARNING") || l.starts_with("INFO: ***"))
                kept.push_back(l);
        }
        return kept;
    }

    qtest::TempDir dir;
    std::int32_t status = STATUS_GOOD;
};

TEST_F(GuiSequence, RunsOverTheSeriesUpAndDown)
{
    EXPECT_EQ(run("f_001.img", "f_003.img", "1", "out"),
              (std::vector<std::string>{"WARNING: AT PRESENT ONLY WORKS WITH #IN AND #OUT MACROS",
                                        "      Input file = f_001.img", "      Output file = f_001.out",
                                        "      Input file = f_002.img", "      Output file = f_002.out",
                                        "      Input file = f_003.img", "      Output file = f_003.out",
                                        "INFO: *** END OF SEQUENCE ***"}));
    EXPECT_EQ(status, STATUS_GOOD);
    // After the run, #OUT names the output of the last file visited.
    EXPECT_EQ(io_used(qtest::inquire_variable("#OUT").string), dir.file("f_003.out"));

    // Counting down from 3 to 1 by 2 visits f_003 and then f_001, skipping f_002.
    EXPECT_EQ(run("f_003.img", "f_001.img", "2", "out"),
              (std::vector<std::string>{"WARNING: AT PRESENT ONLY WORKS WITH #IN AND #OUT MACROS",
                                        "      Input file = f_003.img", "      Output file = f_003.out",
                                        "      Input file = f_001.img", "      Output file = f_001.out",
                                        "INFO: *** END OF SEQUENCE ***"}));
}

// An output extension equal to the input's would overwrite the inputs: the
// sequence is refused before its macro runs.
TEST_F(GuiSequence, OutputOverInputIsRefused)
{
    const auto lines = run("f_001.img", "f_003.img", "1", "img");
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "WARNING: AT PRESENT ONLY WORKS WITH #IN AND #OUT MACROS",
                         "WARNING: The output file name would be the same as the input file name:"}));
    // The flags start true, so the check only passes if the inquiry sets them false.
    bool sequence = true, macro = true, recording = true;
    io_inq_sequence_mode(sequence, status);
    io_inq_macro_flags(macro, recording, status);
    EXPECT_FALSE(sequence);
    // The replay unit being closed shows that the macro was never started.
    EXPECT_FALSE(io_stream_isopen(IO_UNIT_REPLAY));
    EXPECT_EQ(status, STATUS_GOOD);
}

} // namespace
