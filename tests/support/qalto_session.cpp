// Test support (see qalto_session.hpp).
#include "support/qalto_session.hpp"

#include "support/process.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifndef QALTO_EXE
// This is the default program path, resolved by execv against the child's working directory when
// relative.
#define QALTO_EXE "qalto"
#endif

namespace qtest {

QaltoSession::QaltoSession(const RunOptions& options)
    : deadline_(std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds))
{
    // own_home_ is a member, so a HOME made here lasts as long as the session.
    const std::string home = options.home.empty() ? own_home_.path() : options.home;
    int in_pipe[2], out_pipe[2], err_pipe[2];
    // On each failed pipe, the descriptors opened so far are closed. pid_ stays -1, so started()
    // reports false.
    if (pipe(in_pipe) != 0) return;
    if (pipe(out_pipe) != 0) {
        for (int fd : in_pipe) close(fd);
        return;
    }
    if (pipe(err_pipe) != 0) {
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1]}) close(fd);
        return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
        setsid();
        // The child is sent SIGKILL if its parent dies, so no program outlives a crashed test.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setenv("HOME", home.c_str(), 1);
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
    // The parent closes the child's ends, so out_ and err_ reach end of file once the program and
    // everything it started close theirs.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    in_ = in_pipe[1];
    out_ = out_pipe[0];
    err_ = err_pipe[0];
    // If fork fails, the parent's ends are closed as well, leaving a session that was never
    // started.
    if (pid < 0) {
        for (int* fd : {&in_, &out_, &err_}) {
            close(*fd);
            *fd = -1;
        }
        return;
    }
    pid_ = pid;
    // SIGPIPE is ignored process-wide, so writing to a program that has ended fails in send
    // instead of killing the test.
    signal(SIGPIPE, SIG_IGN);
    // Standard input is non-blocking, so a full pipe never stalls the test. Setting F_SETFL to
    // O_NONBLOCK alone replaces any other status flags.
    fcntl(in_, F_SETFL, O_NONBLOCK);
    // The initial input goes through send and is bound by the same deadline.
    if (!options.input.empty()) send(options.input);
}

QaltoSession::~QaltoSession()
{
    // Closing the descriptors first gives the program end of file on its input before it is
    // stopped.
    for (int fd : {in_, out_, err_})
        if (fd >= 0) close(fd);
    // The group is signalled too, because setsid made the child lead its own group.
    if (pid_ > 0) stop_child(pid_, true);
}

bool QaltoSession::expired() const
{
    return std::chrono::steady_clock::now() >= deadline_;
}

// Reads what the program has written, waiting up to WAIT_MS for the first
// of it.
void QaltoSession::pump(int wait_ms)
{
    pollfd fds[2];
    int n = 0;
    // Closed streams hold -1 and are left out. With none open, pump only sleeps for WAIT_MS.
    if (out_ >= 0) fds[n++] = {out_, POLLIN, 0};
    if (err_ >= 0) fds[n++] = {err_, POLLIN, 0};
    if (n == 0) {
        poll(nullptr, 0, wait_ms);
        return;
    }
    // On a timeout or a poll error nothing is read.
    if (poll(fds, static_cast<nfds_t>(n), wait_ms) <= 0) return;
    char buffer[65536];
    for (int k = 0; k < n; ++k) {
        if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        // The polled descriptor is mapped back to its member, so closing it sets that member to
        // -1.
        int& fd = fds[k].fd == out_ ? out_ : err_;
        std::string& sink = fds[k].fd == out_ ? result_.out : result_.err;
        const ssize_t r = read(fd, buffer, sizeof buffer);
        if (r > 0) {
            sink.append(buffer, static_cast<std::size_t>(r));
        } else if (r == 0 || errno != EINTR) {
            close(fd);
            fd = -1;
        }
    }
}

bool QaltoSession::send(std::string_view text)
{
    while (!text.empty() && in_ >= 0 && !expired()) {
        pollfd p{in_, POLLOUT, 0};
        // A zero-timeout poll, so an unwritable pipe never blocks the write. EAGAIN and EINTR are
        // simply retried on the next turn.
        if (poll(&p, 1, 0) > 0) {
            const ssize_t w = write(in_, text.data(), text.size());
            if (w > 0)
                text.remove_prefix(static_cast<std::size_t>(w));
            else if (w < 0 && errno != EAGAIN && errno != EINTR)
                return false;
        }
        // While text remains, pump reads output for up to 20 ms. A program blocked writing its
        // output is then drained and can go back to reading its input.
        pump(text.empty() ? 0 : 20);
    }
    return text.empty();
}

bool QaltoSession::wait_until(const std::function<bool()>& done, int timeout_ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        // DONE is asked before the time checks, so a condition that holds right at the limit still
        // counts as met.
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= until || expired()) return false;
        // pump returns as soon as output arrives, so DONE is asked again then.
        pump(100);
    }
}

RunResult QaltoSession::finish()
{
    if (in_ >= 0) {
        // Closing input gives the program end of file, after which it may end by itself.
        close(in_);
        in_ = -1;
    }
    while ((out_ >= 0 || err_ >= 0) && !expired()) pump(200);
    int wstatus = -1;
    if (pid_ > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
        // The wait is bounded by what is left of the session's time, clamped at 0.
        wstatus = wait_child(pid_, static_cast<int>(std::max<long long>(0, left.count())));
        // A result of -1 means the program is still running or cannot be reaped. It is counted as
        // a time-out and stopped together with its group.
        if (wstatus == -1) {
            result_.timed_out = true;
            stop_child(pid_, true);
        }
        // pid_ is cleared so the destructor does not try to stop the program again.
        pid_ = -1;
    }
    if (wstatus != -1 && WIFEXITED(wstatus)) result_.exit_code = WEXITSTATUS(wstatus);
    for (int* fd : {&out_, &err_})
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    // Any later call to finish skips the wait and returns the same result_.
    return result_;
}

} // namespace qtest
