// Test support (see qalto_run_from.hpp).
#include "support/qalto_run_from.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef QALTO_EXE
// This is the default program path. execv does not search PATH, so a relative path is resolved
// against the child's working directory after chdir.
#define QALTO_EXE "qalto"
#endif

namespace qtest {

namespace {

// The uid and gid of "nobody", as the header gives them.
constexpr uid_t NOBODY = 65534;

// Waits for PID: true (with WSTATUS) when it ended within WAIT.
bool reaped_within(pid_t pid, int& wstatus, std::chrono::milliseconds wait)
{
    const auto until = std::chrono::steady_clock::now() + wait;
    while (true) {
        const pid_t r = waitpid(pid, &wstatus, WNOHANG);
        // A waitpid error other than EINTR, such as no such child, also counts as reaped, so the
        // caller stops waiting. In that case WSTATUS is not set by this call.
        if (r == pid || (r < 0 && errno != EINTR)) return true;
        // The clock is checked after each look, so a WAIT of zero still gets one non-blocking
        // check.
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

bool running_as_root()
{
    return geteuid() == 0;
}

RunResult run_qalto_from(const RunOptions& options, const RunFrom& from)
{
    RunResult result;
    TempDir own_home;
    TempDir input_dir;
    // own_home is made either way and is removed when this function returns.
    const std::string home = options.home.empty() ? own_home.path() : options.home;
    std::string stdin_path = from.stdin_path;
    if (stdin_path.empty()) {
        // The input file lives in a directory of its own, apart from HOME.
        stdin_path = input_dir.file("stdin");
        std::ofstream(stdin_path) << options.input;
    }
    // Privileges are dropped only when asked for and when the effective uid is 0. Otherwise
    // as_nobody has no effect.
    const bool drop = from.as_nobody && running_as_root();

    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return result;
    const pid_t pid = fork();
    if (pid < 0) return result;
    if (pid == 0) {
        // Opened without waiting, so that a FIFO cannot hold the child here.
        const int in = open(stdin_path.c_str(), O_RDONLY | O_NONBLOCK);
        if (in < 0) _exit(126);
        // Blocking mode is restored once the file is open, so the program's reads wait for data
        // instead of failing with EAGAIN.
        fcntl(in, F_SETFL, fcntl(in, F_GETFL) & ~O_NONBLOCK);
        dup2(in, 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        // The originals are closed after dup2. A write end kept open here would stop the parent's
        // read from ever seeing end of file.
        for (int fd : {in, out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
        // A new session, so the program has no controlling terminal.
        setsid();
        // The order matters: groups and gid must be set while still root, because setuid gives up
        // the right to change them. Any failure exits with 127 instead of running with root
        // privileges.
        if (drop && (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) _exit(127);
        setenv("HOME", home.c_str(), 1);
        // DISPLAY is removed before options.env is applied, so a test can still give one.
        unsetenv("DISPLAY");
        for (const auto& [name, value] : options.env) setenv(name.c_str(), value.c_str(), 1);
        const std::string cwd = options.cwd.empty() ? home : options.cwd;
        // The working directory defaults to HOME. A failed chdir exits with 127, the same code as
        // a failed exec.
        if (chdir(cwd.c_str()) != 0) _exit(127);
        std::vector<std::string> words{QALTO_EXE};
        words.insert(words.end(), options.args.begin(), options.args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        // execv returns only on failure, which leads to the _exit(127) below.
        execv(QALTO_EXE, argv.data());
        _exit(127);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
    bool out_open = true, err_open = true;
    char buffer[65536];
    while (out_open || err_open) {
        if (std::chrono::steady_clock::now() > deadline) {
            result.timed_out = true;
            break;
        }
        pollfd fds[2];
        int n = 0;
        int out_i = -1, err_i = -1;
        if (out_open) { fds[n] = {out_pipe[0], POLLIN, 0}; out_i = n++; }
        if (err_open) { fds[n] = {err_pipe[0], POLLIN, 0}; err_i = n++; }
        // Each poll waits at most 200 ms, so the deadline is checked at least that often.
        if (poll(fds, static_cast<nfds_t>(n), 200) < 0 && errno != EINTR) break;
        for (auto [index, fd, open, sink] : {std::tuple{out_i, out_pipe[0], &out_open, &result.out},
                                             std::tuple{err_i, err_pipe[0], &err_open, &result.err}}) {
            // POLLHUP or POLLERR without POLLIN still leads to a read. A read of 0 or less marks
            // that stream finished.
            if (index < 0 || !(fds[index].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t r = read(fd, buffer, sizeof buffer);
            if (r > 0) sink->append(buffer, static_cast<std::size_t>(r));
            else *open = false;
        }
    }
    close(out_pipe[0]);
    close(err_pipe[0]);

    // The outputs are closed: the program ends by the deadline, or is
    // stopped.
    int wstatus = 0;
    // Whatever time is left. A negative remainder is clamped to zero, so reaped_within makes a
    // single check.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (!result.timed_out && !reaped_within(pid, wstatus, std::max(left, std::chrono::milliseconds(0))))
        result.timed_out = true;
    if (result.timed_out) {
        // Only PID itself is signalled here, not the session it leads.
        kill(pid, SIGTERM);
        if (!reaped_within(pid, wstatus, std::chrono::seconds(2))) {
            kill(pid, SIGKILL);
            // After SIGKILL a blocking wait reaps the child.
            waitpid(pid, &wstatus, 0);
        }
        return result;
    }
    // A child ended by a signal leaves exit_code at its default.
    if (WIFEXITED(wstatus)) result.exit_code = WEXITSTATUS(wstatus);
    return result;
}

} // namespace qtest
