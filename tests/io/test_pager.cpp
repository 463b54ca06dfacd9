// The pager on a pseudo-terminal (keys typed when its prompt shows), its
// unattended form, and the text search.
#include "io/io.hpp"
#include "io/io_internal.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// Steps are answered in order, and the search for each expect starts where the previous match
// ended, so the same text can be waited for again on a later prompt.
struct Step {
    std::string expect; // typed once this text has been written
    std::string keys;
};

// A terminal session: standard input and output are the slave side of a
// pseudo-terminal while RUN executes; a typist answers its prompts.
class Session : public qtest::PseudoTerminal {
public:
    // Runs BODY on the terminal, typing the steps; returns all it wrote.
    template <class Body>
    std::string run(const std::vector<Step>& steps, Body body)
    {
        // done tells the typist that the body has returned. out collects the terminal's output and
        // is read here only after join, so the two threads never touch it at once.
        std::atomic<bool> done{false};
        std::string out;
        std::thread typist([&] { answer(steps, done, out); });
        // Flushing before the descriptors are swapped keeps output buffered earlier off the
        // pseudo-terminal. The flush after the body sends the body's buffered output while
        // descriptor 1 still points at the terminal.
        std::fflush(stdout);
        // dup keeps the test's own standard input and output so they can be put back. The slave
        // side then becomes both descriptors, so the code under test reads the typed keys and
        // writes to the terminal.
        const int saved_in = dup(0), saved_out = dup(1);
        dup2(slave(), 0);
        dup2(slave(), 1);
        body();
        std::fflush(stdout);
        dup2(saved_in, 0);
        dup2(saved_out, 1);
        close(saved_in);
        close(saved_out);
        // done is set only after the descriptors are restored, so the typist keeps reading until
        // everything the body wrote has arrived.
        done = true;
        typist.join();
        return out;
    }

private:
    // Runs on its own thread. For each step it reads output in short calls until the expected text
    // appears, the deadline passes or the body has returned, then types the keys. At the end it
    // drains until read_output reports nothing more.
    void answer(const std::vector<Step>& steps, std::atomic<bool>& done, std::string& out)
    {
        std::size_t from = 0;
        for (const Step& step : steps) {
            // Each step gets its own ten seconds.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            std::size_t at;
            while ((at = out.find(step.expect, from)) == std::string::npos && !done &&
                   std::chrono::steady_clock::now() < deadline)
                read_output(out, 20);
            // A text that never appears records a failure with everything read so far, types a
            // fixed key sequence and drops the remaining steps.
            if (at == std::string::npos) {
                ADD_FAILURE() << "never shown: " << step.expect << "\n" << out;
                type("\x1bQ\r");
                break;
            }
            from = at + step.expect.size();
            type(step.keys);
        }
        while (!done) read_output(out, 20);
        while (read_output(out, 20)) continue;
    }
};

std::vector<std::string> numbered(int n)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
}

// Concatenates lines first to last, counted from 1 and both included, each followed by a newline:
// joined(lines, 1, 16) is the first page of a numbered text.
std::string joined(const std::vector<std::string>& lines, int first, int last)
{
    std::string out;
    for (int i = first; i <= last; ++i) out += lines[static_cast<std::size_t>(i - 1)] + "\n";
    return out;
}

// Fixed tail of the pager prompt. In the expectations the number after "---" just before it is the
// share of lines shown so far in percent, truncated: 16 of 18 gives 88, 16 of 30 gives 53, 10 of
// 30 gives 33.
const std::string PROMPT_END = "%---(This is NOT more)--- <RETURN> = Next \"page\" --- ? = help ------:";

class Pager : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtest::reset_dialogue();
        // Where the session could not open a pseudo-terminal, these tests are skipped rather than
        // failed.
        if (!session.ok()) GTEST_SKIP() << "no pseudo-terminal available";
    }
    std::string show(const std::vector<std::string>& lines, const std::vector<Step>& steps)
    {
        // io_text receives the line count and the array and reports through the fixture's status.
        return session.run(steps, [&] { io_text(static_cast<int>(lines.size()), lines.data(), status); });
    }
    Session session;
    std::int32_t status = STATUS_GOOD;
};

TEST_F(Pager, ShortTextsNeedNoPrompt)
{
    const auto lines = numbered(17);
    // Seventeen lines are written with no prompt, while eighteen in the next test stop after
    // sixteen, so a text one line longer than a page is still shown whole.
    EXPECT_EQ(show(lines, {}), joined(lines, 1, 17));
}

TEST_F(Pager, ReturnShowsTheNextPage)
{
    const auto lines = numbered(18);
    // The key is followed by a space and a newline, then the rest of the text; no further prompt
    // appears since nothing is left.
    EXPECT_EQ(show(lines, {{PROMPT_END, "\r"}}), joined(lines, 1, 16) + "---88" + PROMPT_END + " \n" + joined(lines, 17, 18));
}

TEST_F(Pager, LineNumbersAndPageMoves)
{
    const auto lines = numbered(100);
    // 5 then a key that is not a digit: the page from line 5.
    std::string out = show(lines, {{PROMPT_END, "5"}, {"5", "x"}, {PROMPT_END, "q"}});
    EXPECT_EQ(out, joined(lines, 1, 16) + "---16" + PROMPT_END + "5 \n" + joined(lines, 5, 20) + "---20" + PROMPT_END + "q \n");

    // Beyond the end: the last 17 lines and the end of the display.
    out = show(lines, {{PROMPT_END, "9"}, {"9", "99"}, {"99", "\r"}});
    EXPECT_EQ(out, joined(lines, 1, 16) + "---16" + PROMPT_END + "999 \n" + joined(lines, 84, 100));

    // "+" reads as the number 0: the first page; S the start; B back; E the end.
    out = show(lines, {{PROMPT_END, "+"}, {PROMPT_END, "f"}, {PROMPT_END, "b"}, {PROMPT_END, "e"}});
    EXPECT_EQ(out, joined(lines, 1, 16) + "---16" + PROMPT_END + "+ \n" + joined(lines, 1, 16) + "---16" + PROMPT_END +
                       "f \n" + joined(lines, 17, 32) + "---32" + PROMPT_END + "b \n" + joined(lines, 1, 16) + "---16" +
                       PROMPT_END + "e \n");
}

TEST_F(Pager, HelpAndPageLength)
{
    const auto lines = numbered(30);
    // h shows the help. n asks for the page length with default 16, answered 5. Return goes on. A
    // second n shows the default now as 5 and is answered 0.
    const std::string out = show(lines, {{PROMPT_END, "h"},
                                         {PROMPT_END, "n"},
                                         {"NUMBER OF LINES OF TEXT PER \"PAGE\" (Range: 0 to 300) [16]:", "5\r"},
                                         {PROMPT_END, "\r"},
                                         {PROMPT_END, "n"},
                                         {"[5]:", "0\r"}});
    EXPECT_NE(out.find("h \nUpper of lower cases letters may be input:\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  be used to go immediately to that line number.\n---53" + PROMPT_END), std::string::npos);
    // Five lines a page from then on; a length of 0 shows the rest at once.
    EXPECT_NE(out.find("\n" + joined(lines, 6, 10) + "---33" + PROMPT_END), std::string::npos) << out;
    EXPECT_TRUE(out.ends_with("0\n" + joined(lines, 6, 30))) << out;
    // The length chosen at the prompt stays in the shared dialogue state after the pager returns.
    EXPECT_EQ(io_dbdb().page_lines, 0);
}

TEST_F(Pager, SearchMarksTheColumn)
{
    auto lines = numbered(60);
    lines[2] = "xab";
    lines[24] = "aab";
    // > asks for the search text. At a match the pager asks whether to search on: y goes to the
    // next match and Return stops. c changes case handling, and the second search for "AB" then
    // fails.
    const std::string out = show(lines, {{PROMPT_END, ">"},
                                         {"ENTER SEARCH TEXT:", "ab\r"},
                                         {"SEARCH NEXT OCCURENCE [NO]:", "y\r"},
                                         {"SEARCH NEXT OCCURENCE [NO]:", "\r"},
                                         {PROMPT_END, "c"},
                                         {PROMPT_END, ">"},
                                         {"ENTER SEARCH TEXT:", "AB\r"},
                                         {PROMPT_END, "q"}});
    // A match shows the text down to its line, then a line with a caret under the matched column;
    // one space puts it at column 2.
    EXPECT_NE(out.find(joined(lines, 1, 3) + " ^\n"), std::string::npos) << out;
    // Overlapping matches are found: "ab" in "aab".
    EXPECT_NE(out.find(joined(lines, 11, 25) + " ^\n"), std::string::npos) << out;
    // After C the search is case-sensitive.
    EXPECT_NE(out.find("TOKEN NOT FOUND\n"), std::string::npos) << out;
}

TEST_F(Pager, UnattendedRunsNeverStop)
{
    const auto lines = numbered(40);
    // With either macro_input set or page_lines at 0, the whole text is written with no prompt, so
    // no step is needed.
    io_dbdb().macro_input = 1; // replaying a macro
    EXPECT_EQ(show(lines, {}), joined(lines, 1, 40));
    io_dbdb().macro_input = 0;
    io_dbdb().page_lines = 0; // no paging
    EXPECT_EQ(show(lines, {}), joined(lines, 1, 40));
}

TEST(PagerPlain, WithoutATerminalEverythingIsWritten)
{
    qtest::reset_dialogue();
    // The write end is closed at once, so standard input is a pipe at end of file rather than a
    // terminal.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[1]);
    const int saved = dup(0);
    dup2(fds[0], 0);
    const auto lines = numbered(40);
    std::int32_t status = STATUS_GOOD;
    qtest::TerminalCapture terminal;
    // With standard input not a terminal, all forty lines are written in one go although a page
    // holds sixteen.
    io_text(40, lines.data(), status);
    dup2(saved, 0);
    close(saved);
    close(fds[0]);
    EXPECT_EQ(terminal.text(), joined(lines, 1, 40));
    // A negative line count is refused with status ST_IO + 17.
    io_text(-1, lines.data(), status);
    EXPECT_EQ(status, ST_IO + 17);
}

TEST(SearchToken, FindsTheNextOccurrence)
{
    qtest::reset_dialogue();
    // Columns count from 1: "beta" starts at column 7 of "alpha beta", and column 10 of "Beta
    // delta" is its last "a".
    const std::string lines[] = {"alpha beta", "gamma", "Beta delta", "aab"};
    struct Case {
        const char* text;
        int start_line, start_column;
        bool forward, circular, case_sensitive;
        bool found;
        int line, column;
    };
    // Each case sets the start line and column, the direction, whether the search wraps round and
    // whether case matters. Searching backwards, a match starting at the start column itself is
    // found, as "a" at 3,10 shows.
    const Case cases[] = {
        {"beta", 1, 1, true, true, false, true, 1, 7},
        {"beta", 1, 8, true, true, false, true, 3, 1},   // past the first: the next line
        {"beta", 1, 8, true, true, true, true, 1, 7},    // case-sensitive: round to the start line
        {"beta", 3, 2, true, true, true, true, 1, 7},    // round to the start
        {"beta", 3, 2, true, false, true, false, 0, 0},  // not circular
        {"ab", 4, 1, true, false, false, true, 4, 2},    // overlapping
        {"a", 3, 10, false, false, false, true, 3, 10},  // backwards from the column
        {"ga", 3, 10, false, false, false, true, 2, 1},  // backwards into the line before
        {"alpha", 2, 5, false, true, false, true, 1, 1},
        {"zzz", 1, 1, true, true, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        std::int32_t status = STATUS_GOOD;
        // found starts as the opposite of the expected result, so a call that never sets it fails
        // the check.
        bool found = !c.found;
        int line = 0, column = 0;
        io_search_token(4, 4, lines, c.text, c.start_line, c.start_column, c.forward, c.circular, c.case_sensitive,
                        found, line, column, status);
        EXPECT_EQ(found, c.found) << c.text << " from " << c.start_line << "," << c.start_column;
        // line and column are checked only in cases expected to find a match.
        if (!c.found) continue;
        EXPECT_EQ(line, c.line) << c.text << " from " << c.start_line << "," << c.start_column;
        EXPECT_EQ(column, c.column) << c.text << " from " << c.start_line << "," << c.start_column;
    }
    struct Bad {
        int max_lines, num_lines, start;
        std::int32_t code;
    };
    // A maximum of 0 gives ST_IO + 1. A line count above the maximum, a line count of 0, or a
    // start line beyond the count each give ST_IO + 5.
    for (const Bad& b : {Bad{0, 1, 1, ST_IO + 1}, Bad{4, 5, 1, ST_IO + 5}, Bad{4, 4, 5, ST_IO + 5}, Bad{4, 0, 1, ST_IO + 5}}) {
        std::int32_t status = STATUS_GOOD;
        bool found = false;
        int line = 0, column = 0;
        io_search_token(b.max_lines, b.num_lines, lines, "a", b.start, 1, true, true, false, found, line, column, status);
        EXPECT_EQ(status, b.code);
    }
}

} // namespace
