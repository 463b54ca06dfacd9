// Test support (see qalto_test.hpp).
#include "support/qalto_test.hpp"

#include "support/process.hpp"

#include "io/io.hpp"
#include "io/io_internal.hpp"
#include "io/io_reset.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#ifndef QALTO_EXE
// This is the default program path, resolved by execv against the child's working directory when
// relative.
#define QALTO_EXE "qalto"
#endif

namespace qtest {

void reset_dialogue()
{
    // The dialogue state is reset before the system status is set. The status value afterwards is
    // not looked at.
    io_reset_for_tests();
    std::int32_t status = STATUS_GOOD;
    st_def_system(status);
}

// std::tmpfile gives an unnamed file that is removed once closed.
TerminalCapture::TerminalCapture() : file_(std::tmpfile())
{
    // Terminal output goes into the file for as long as the capture lives.
    io_stream_attach(IO_UNIT_STDOUT, file_, false);
}

TerminalCapture::~TerminalCapture()
{
    // The unit is pointed back at stdout before the file is closed, so nothing is written to a
    // closed stream.
    io_stream_attach(IO_UNIT_STDOUT, stdout, false);
    std::fclose(file_);
}

std::string TerminalCapture::text() const
{
    // The flush makes buffered output reach the file before it is read back.
    std::fflush(file_);
    std::string out;
    // The position is saved and restored, so later output continues at the end and text() can be
    // called again.
    const long here = std::ftell(file_);
    std::rewind(file_);
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) out.append(buffer, n);
    std::fseek(file_, here, SEEK_SET);
    return out;
}

namespace {

// getline drops each '\n', and a trailing newline adds no empty line: "a\nb" and "a\nb\n" both
// give two lines.
std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Trailing spaces and carriage returns are stripped, so "ok \r" becomes "ok".
std::string rtrim(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
    return s;
}

} // namespace

std::vector<std::string> TerminalCapture::lines() const
{
    return split_lines(text());
}

std::vector<std::string> RunResult::lines() const
{
    return split_lines(out);
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // A file that cannot be opened gives an empty string, the same as an empty file.
    text << in.rdbuf();
    return text.str();
}

bool has_line(const std::vector<std::string>& lines, const std::string& needle)
{
    // Both sides are trimmed only at the end, so leading spaces must still match exactly.
    for (const std::string& line : lines)
        if (rtrim(line) == rtrim(needle)) return true;
    return false;
}

TempDir::TempDir()
{
    // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/qalto-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    // If no directory could be made, /tmp itself is used.
    path_ = made != nullptr ? made : "/tmp";
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // /tmp, the fallback, is never removed.
    if (path_ != "/tmp") std::filesystem::remove_all(path_, ignored);
}

PseudoTerminal::PseudoTerminal()
{
    // O_NOCTTY keeps the master from becoming the test's controlling terminal.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    termios t{};
    tcgetattr(slave_, &t);
    // With canonical mode and echo off, typed keys reach the reader at once and are not echoed
    // back into the output.
    t.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    // With OPOST off, "\n" is not turned into "\r\n" in what the program writes.
    t.c_oflag &= static_cast<tcflag_t>(~OPOST);
    tcsetattr(slave_, TCSANOW, &t);
}

PseudoTerminal::~PseudoTerminal()
{
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
}

void PseudoTerminal::type(std::string_view keys)
{
    while (!keys.empty()) {
        const ssize_t n = write(master_, keys.data(), keys.size());
        // Typing stops at the first failed write, such as one after hang_up.
        if (n <= 0) return;
        keys.remove_prefix(static_cast<std::size_t>(n));
    }
}

bool PseudoTerminal::read_output(std::string& out, int wait_ms)
{
    pollfd p{master_, POLLIN, 0};
    // Returns false on a timeout, an error, or readiness without POLLIN such as a hang-up.
    if (poll(&p, 1, wait_ms) <= 0 || !(p.revents & POLLIN)) return false;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    out.append(buffer, static_cast<std::size_t>(n));
    return true;
}

std::string PseudoTerminal::output()
{
    // Reads until 50 ms pass with nothing new.
    std::string out;
    while (read_output(out, 50)) continue;
    return out;
}

void PseudoTerminal::hang_up()
{
    // Only the master is closed, so the slave side sees the hang-up while slave_ stays open.
    close(master_);
    master_ = -1;
}

RunResult run_qalto(const RunOptions& options)
{
    RunResult result;
    TempDir own_home;
    const std::string home = options.home.empty() ? own_home.path() : options.home;

    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return result;

    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
        setsid(); // no controlling terminal: the program must not wait on one
        prctl(PR_SET_PDEATHSIG, SIGKILL); // it ends with the test program
        setenv("HOME", home.c_str(), 1);
        // DISPLAY is removed before options.env is applied, so a test can give one back.
        unsetenv("DISPLAY");
        for (const auto& [name, value] : options.env) setenv(name.c_str(), value.c_str(), 1);
        const std::string cwd = options.cwd.empty() ? home : options.cwd;
        if (chdir(cwd.c_str()) != 0) _exit(127);
        std::vector<std::string> words{QALTO_EXE};
        words.insert(words.end(), options.args.begin(), options.args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        execv(QALTO_EXE, argv.data());
        _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);

    // Feed the answers, then close standard input; collect both outputs.
    std::size_t written = 0;
    int in_fd = in_pipe[1];
    // With close_stdin set or no input, the program sees end of file at once.
    if (options.close_stdin || options.input.empty()) {
        close(in_fd);
        in_fd = -1;
    } else {
        // Writing is non-blocking and interleaved with reading. A program blocked writing its
        // output then cannot hold up the feeding of its input.
        fcntl(in_fd, F_SETFL, O_NONBLOCK);
    }
    // With SIGPIPE ignored, a write to a program that has ended fails with an error instead of
    // killing the test.
    signal(SIGPIPE, SIG_IGN);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
    bool out_open = true, err_open = true;
    char buffer[65536];
    while (out_open || err_open) {
        if (std::chrono::steady_clock::now() > deadline) {
            result.timed_out = true;
            break;
        }
        pollfd fds[3];
        int n = 0;
        int out_i = -1, err_i = -1, in_i = -1;
        if (out_open) { fds[n] = {out_pipe[0], POLLIN, 0}; out_i = n++; }
        if (err_open) { fds[n] = {err_pipe[0], POLLIN, 0}; err_i = n++; }
        if (in_fd >= 0) { fds[n] = {in_fd, POLLOUT, 0}; in_i = n++; }
        // Each poll waits at most 200 ms, so the deadline is checked at least that often.
        if (poll(fds, static_cast<nfds_t>(n), 200) < 0 && errno != EINTR) break;
        // POLLERR or POLLHUP also leads to a write, whose failure ends the feeding.
        if (in_i >= 0 && (fds[in_i].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t w = write(in_fd, options.input.data() + written, options.input.size() - written);
            if (w > 0) written += static_cast<std::size_t>(w);
            // An error other than EAGAIN gives up the rest of the input, and standard input is
            // then closed.
            if (w < 0 && errno != EAGAIN) written = options.input.size();
            // Standard input is closed once all of it has been sent, which gives the program end
            // of file.
            if (written >= options.input.size()) {
                close(in_fd);
                in_fd = -1;
            }
        }
        for (auto [index, fd, open, sink] : {std::tuple{out_i, out_pipe[0], &out_open, &result.out},
                                             std::tuple{err_i, err_pipe[0], &err_open, &result.err}}) {
            if (index < 0 || !(fds[index].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t r = read(fd, buffer, sizeof buffer);
            // A read of 0 or less marks that stream finished.
            if (r > 0) sink->append(buffer, static_cast<std::size_t>(r));
            else *open = false;
        }
    }
    // Still open if the loop ended on the deadline or a poll error.
    if (in_fd >= 0) close(in_fd);
    close(out_pipe[0]);
    close(err_pipe[0]);
    // Both outputs closed: the program is ending; it gets what is left of
    // its time, then it and whatever it started are stopped.
    int wstatus = -1;
    if (!result.timed_out) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The wait is bounded by what is left of the run's time, clamped at 0.
        wstatus = wait_child(pid, static_cast<int>(std::max<long long>(0, left.count())));
        if (wstatus == -1) result.timed_out = true;
    }
    // A time-out skips the wait and goes straight to stopping. The group is signalled because
    // setsid made the child lead its own. A child ended by a signal keeps exit_code at -1.
    if (wstatus == -1) stop_child(pid, true);
    else if (WIFEXITED(wstatus)) result.exit_code = WEXITSTATUS(wstatus);
    return result;
}

} // namespace qtest
