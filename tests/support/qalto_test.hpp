// Test support: terminal capture for in-process tests, temporary
// directories, and running the real program with scripted answers.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qtest {

// Returns the user dialogue to its start-of-run state (status good, blank
// error position, input state at its defaults).
void reset_dialogue();

// While alive, everything written to the terminal unit goes to a buffer.
class TerminalCapture {
public:
    TerminalCapture();
    ~TerminalCapture();
    TerminalCapture(const TerminalCapture&) = delete;
    TerminalCapture& operator=(const TerminalCapture&) = delete;

    std::string text() const;              // everything written so far
    std::vector<std::string> lines() const; // split at line ends

private:
    std::FILE* file_;
};

// A fresh directory under /tmp, removed with its contents at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A pseudo-terminal for driving the line editor and the pager: keys are
// typed on the master side, the code under test reads and writes the slave
// side, which neither echoes nor waits for line ends nor translates output.
class PseudoTerminal {
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool ok() const { return master_ >= 0 && slave_ >= 0; }
    int slave() const { return slave_; }
    void type(std::string_view keys);
    // Appends to OUT what the slave side wrote, waiting up to WAIT_MS for
    // it; false when nothing came.
    bool read_output(std::string& out, int wait_ms);
    // Everything written so far.
    std::string output();
    // Closes the master side: the terminal goes away.
    void hang_up();

private:
    int master_ = -1;
    int slave_ = -1;
};

struct RunResult {
    int exit_code = -1;     // -1 when killed by a signal or the timeout
    bool timed_out = false;
    std::string out;        // standard output
    std::string err;        // standard error
    std::vector<std::string> lines() const;
};

struct RunOptions {
    std::vector<std::string> args;              // after the program name
    std::string input;                          // written to standard input
    bool close_stdin = false;                   // standard input at end of file at once
    std::string home;                           // HOME (a fresh temporary one when empty)
    std::map<std::string, std::string> env;     // further environment (DISPLAY is unset unless given)
    std::string cwd;                            // working directory (HOME when empty)
    int timeout_seconds = 60;
};

// Runs the qalto program built with the tests.
RunResult run_qalto(const RunOptions& options);

// The whole content of the file PATH (empty when it cannot be read).
std::string read_file(const std::string& path);

// True when NEEDLE stands as a whole line of LINES (trailing blanks ignored).
bool has_line(const std::vector<std::string>& lines, const std::string& needle);

} // namespace qtest
