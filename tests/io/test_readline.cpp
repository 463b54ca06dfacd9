// The terminal line editor, driven through a pseudo-terminal, and its
// plain-line fallback without a terminal.
#include "io/io.hpp"
#include "io/io_internal.hpp"
#include "support/fresh_program.hpp"
#include "support/process.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pwd.h>
#include <csignal>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// The editor on the slave side of a pseudo-terminal.
class Pty : public qtest::PseudoTerminal {
public:
    // Runs the editor on KEYS (all arriving in one read unless typed
    // earlier); returns its result and leaves the line in LINE.
    int edit(std::string_view keys, std::string& line, const char* prompt = "ANSWER: ", std::string initial = "")
    {
        if (!keys.empty()) type(keys);
        char buffer[257] = {};
        int length = static_cast<int>(initial.size());
        std::memcpy(buffer, initial.data(), initial.size());
        const int result = io_readline_fd(slave(), slave(), prompt, 256, length, buffer);
        line.assign(buffer, static_cast<std::size_t>(length));
        EXPECT_EQ(buffer[length], '\0');
        return result;
    }
};

class LineEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtest::fresh_program();
        if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminal available";
    }
    Pty pty;
    std::string line;
};

constexpr const char* LEFT = "\x1b[D";
constexpr const char* RIGHT = "\x1b[C";

TEST_F(LineEditor, EditingKeys)
{
    struct Case {
        std::string keys;
        const char* want;
    };
    const Case cases[] = {
        {std::string("abc") + LEFT + LEFT + "x\r", "axbc"},
        {std::string("abc") + LEFT + "\x14\r", "acb"},              // Ctrl-T before the c
        {std::string("abc") + LEFT + LEFT + LEFT + "\x14\r", "abc"}, // Ctrl-T at the start: bell
        {std::string("abc") + "\x14\r", "abc"},                     // Ctrl-T at the end: bell
        {std::string("abcd") + LEFT + LEFT + "\x7f\r", "acd"},      // DEL removes before the cursor
        {std::string("abcd") + LEFT + LEFT + "\b\r", "acd"},        // so does BackSpace
        {std::string("abcd") + LEFT + LEFT + "\x04\r", "abd"},      // Ctrl-D removes under it
        {std::string("abcd") + LEFT + LEFT + "\x1b[3~\r", "abd"},   // so does Delete
        {std::string("ab") + LEFT + LEFT + RIGHT + "x\n", "axb"},
        {std::string("\x7f") + "a\r", "a"},                         // BackSpace at the start: bell
        {std::string("a") + RIGHT + "\x04" + "b\r", "ab"},          // right and Ctrl-D at the end: bell
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pty.edit(c.keys, line), IO_READLINE_LINE);
        EXPECT_EQ(line, c.want);
        pty.output();
    }
}

TEST_F(LineEditor, EchoShowsTheEdits)
{
    pty.edit(std::string("abc") + LEFT + LEFT + "x\r", line);
    // Prompt, typed text, two backspaces, then x with the rest redrawn and
    // the cursor brought back after the x.
    EXPECT_EQ(pty.output(), "ANSWER: abc\b\bxbc\b\b\n");
}

TEST_F(LineEditor, ImpossibleEditsRingTheBell)
{
    pty.edit(std::string(LEFT) + "\x7f\r", line);
    EXPECT_EQ(pty.output(), "ANSWER: \a\a\n");

    pty.edit(std::string(300, 'z') + "\r", line);
    EXPECT_EQ(line, std::string(256, 'z'));
    EXPECT_NE(pty.output().find('\a'), std::string::npos);
}

TEST_F(LineEditor, EscapeEndsTheLine)
{
    EXPECT_EQ(pty.edit("abc\x1b", line), IO_READLINE_ESCAPE); // ESC after the typed text
    EXPECT_EQ(line, "abc");
    pty.output();
    EXPECT_EQ(pty.edit("\x1b", line, "Q: ", "xy"), IO_READLINE_ESCAPE);
    EXPECT_EQ(pty.output(), "Q: xy\n");
}

TEST_F(LineEditor, ArrowsOnlyWrite)
{
    pty.edit(std::string("ab") + "\x1b[A" + "\x1b[B" + "\r", line);
    EXPECT_EQ(line, "ab");
    const std::string out = pty.output();
    EXPECT_NE(out.find("\nUp-arrow\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\nDown-arrow\n"), std::string::npos) << out;
}

TEST_F(LineEditor, UnknownSequencesAreDescribed)
{
    pty.edit("a\x01\x1bO)b\r", line);
    EXPECT_EQ(line, "ab");
    const std::string out = pty.output();
    EXPECT_NE(out.find("\nUn-known sequence with 1 character(s)\nCharacter 0 equals 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\nUn-known sequence with 3 character(s)\nCharacter 0 equals 27\nCharacter 1 equals O\n"
                       "Character 2 equals )\n"),
              std::string::npos)
        << out;
}

TEST_F(LineEditor, PastedLinesAreTakenWhole)
{
    // Regression: only the first byte of a multi-byte read was taken.
    EXPECT_EQ(pty.edit("hello world\r5 7\r", line), IO_READLINE_LINE);
    EXPECT_EQ(line, "hello world");
    EXPECT_EQ(pty.edit("", line), IO_READLINE_LINE); // the second line was typed too
    EXPECT_EQ(line, "5 7");
}

TEST_F(LineEditor, TabCompletesFileNames)
{
    qtest::TempDir dir;
    std::ofstream(dir.file("data1")).put('x');
    std::ofstream(dir.file("data2")).put('x');
    std::filesystem::create_directory(dir.file("subdir"));

    EXPECT_EQ(pty.edit(dir.path() + "/da\t\r", line), IO_READLINE_LINE);
    EXPECT_EQ(line, dir.path() + "/data");
    pty.output();

    pty.edit(dir.path() + "/da\t\t\r", line);
    const std::string out = pty.output();
    EXPECT_EQ(line, dir.path() + "/data");
    EXPECT_NE(out.find("\ndata1" + std::string(21, ' ') + " data2" + std::string(21, ' ') + " \n"), std::string::npos) << out;

    pty.edit(dir.path() + "/su\t\r", line); // a unique directory gains its "/"
    EXPECT_EQ(line, dir.path() + "/subdir/");

    pty.edit(dir.path() + "/zz\t\r", line); // no candidate: the bell
    EXPECT_EQ(line, dir.path() + "/zz");
    EXPECT_NE(pty.output().find('\a'), std::string::npos);

    pty.edit(dir.path() + "/nothere/x\t\r", line);
    EXPECT_NE(pty.output().find("\nProblem openning directory: " + dir.path() + "/nothere/\n"), std::string::npos);
}

TEST_F(LineEditor, TabAsksBeforeListingMany)
{
    qtest::TempDir dir;
    for (int i = 0; i < 61; ++i) std::ofstream(dir.file("f" + std::to_string(100 + i))).put('x');
    pty.edit(dir.path() + "/f1\tn\r", line);
    std::string out = pty.output();
    EXPECT_NE(out.find("\nThere are 61 possible files. Do you wish to see them all ? (y or n) n\n"), std::string::npos);
    EXPECT_EQ(out.find("f160"), std::string::npos); // nothing listed
    EXPECT_EQ(line, dir.path() + "/f1");

    pty.edit(dir.path() + "/f1\ty\r", line);
    out = pty.output();
    EXPECT_NE(out.find("f100"), std::string::npos);
    EXPECT_NE(out.find("f160"), std::string::npos);
}

TEST_F(LineEditor, TabCompletesHomeDirectories)
{
    const passwd* me = getpwuid(getuid());
    if (me == nullptr) GTEST_SKIP() << "no password entry";
    // The "/" is appended, then the home directory's entries are completed.
    pty.edit(std::string("~") + me->pw_name + "\t\r", line);
    EXPECT_TRUE(line.starts_with(std::string("~") + me->pw_name + "/")) << line;
    pty.output();

    pty.edit("~\t\r", line); // a lone "~" names no user
    EXPECT_EQ(line, "~");
    EXPECT_NE(pty.output().find('\a'), std::string::npos);
}

// The slave in the ordinary line mode, as a shell leaves it.
void line_mode(int fd)
{
    termios t{};
    tcgetattr(fd, &t);
    t.c_lflag |= ICANON | ECHO;
    tcsetattr(fd, TCSANOW, &t);
}

bool in_line_mode(int fd)
{
    termios t{};
    tcgetattr(fd, &t);
    return (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
}

TEST_F(LineEditor, TerminalModeIsRestored)
{
    line_mode(pty.slave());
    pty.edit("x\r", line);
    EXPECT_EQ(line, "x");
    EXPECT_TRUE(in_line_mode(pty.slave()));
}

TEST_F(LineEditor, TerminalModeIsRestoredWhenASignalEndsTheProgram)
{
    line_mode(pty.slave());
    const pid_t child = fork();
    if (child == 0) {
        char buffer[257] = {};
        int length = 0;
        io_readline_fd(pty.slave(), pty.slave(), "Q: ", 256, length, buffer);
        _exit(0);
    }
    std::string shown;
    for (int tries = 0; tries < 200 && shown.find("Q: ") == std::string::npos; ++tries) pty.read_output(shown, 50);
    kill(child, SIGTERM);
    int wstatus = qtest::wait_child(child, 10000);
    if (wstatus == -1) qtest::stop_child(child);
    EXPECT_TRUE(wstatus != -1 && WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGTERM);
    EXPECT_TRUE(in_line_mode(pty.slave()));
}

TEST_F(LineEditor, EmptyReadIsAnEscapeThenTheEnd)
{
    // Regression: a read of no bytes was taken as a key, over and over.
    std::thread hang_up([this] {
        while (pty.output().find("Q: ") == std::string::npos) continue;
        pty.hang_up(); // the terminal goes away while the editor waits
    });
    char buffer[257] = {};
    int length = 0;
    EXPECT_EQ(io_readline_fd(pty.slave(), pty.slave(), "Q: ", 256, length, buffer), IO_READLINE_ESCAPE);
    hang_up.join();
    EXPECT_EQ(io_readline_fd(pty.slave(), pty.slave(), "Q: ", 256, length, buffer), IO_READLINE_END);
}

TEST(LineEditorPlain, ReadsOnePlainLineWithoutATerminal)
{
    io_terminal_reset_for_tests();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string input = std::string(300, 'a') + "\nnext\n";
    ASSERT_EQ(write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(fds[1]);
    char buffer[257] = {};
    int length = 0;
    EXPECT_EQ(io_readline_fd(fds[0], fds[0], "no prompt shown", 256, length, buffer), IO_READLINE_LINE);
    EXPECT_EQ(length, 256);
    // Regression: the rest of an over-long line came back as the next answer.
    EXPECT_EQ(io_readline_fd(fds[0], fds[0], "", 256, length, buffer), IO_READLINE_LINE);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(length)), "next");
    EXPECT_EQ(io_readline_fd(fds[0], fds[0], "", 256, length, buffer), IO_READLINE_END);
    close(fds[0]);
}

} // namespace
