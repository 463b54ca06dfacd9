// Child processes of the tests (see process.hpp).
#include "support/process.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qtest {

namespace {

enum class Child { running, ended, gone };

// One look at PID without waiting; STATUS is its wait status once ended.
Child look(pid_t pid, int& status)
{
    for (;;) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return Child::ended;
        if (r == 0) return Child::running;
        if (errno != EINTR) return Child::gone;
    }
}

// Waits up to TIMEOUT_MS, polling every few milliseconds.
Child wait_for(pid_t pid, int timeout_ms, int& status)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        const Child c = look(pid, status);
        if (c != Child::running || std::chrono::steady_clock::now() >= deadline) return c;
        poll(nullptr, 0, 5);
    }
}

// A still unreaped child cannot have given its number to another process,
// so it is signalled only while it runs.
void signal_child(pid_t pid, bool group, int signal_number)
{
    if (group) kill(-pid, signal_number);
    kill(pid, signal_number);
}

} // namespace

int wait_child(pid_t pid, int timeout_ms)
{
    int status = 0;
    return pid > 0 && wait_for(pid, timeout_ms, status) == Child::ended ? status : -1;
}

int stop_child(pid_t pid, bool group, int grace_ms)
{
    if (pid <= 0) return -1;
    int status = 0;
    Child c = look(pid, status);
    if (c == Child::running) {
        signal_child(pid, group, SIGTERM);
        c = wait_for(pid, grace_ms, status);
    }
    if (c == Child::running) {
        // Taken but not acted on, blocked or ignored: no second chance.
        std::fprintf(stderr, "test support: process %d did not end on SIGTERM within %d ms: killed\n",
                     static_cast<int>(pid), grace_ms);
        signal_child(pid, group, SIGKILL);
        c = wait_for(pid, 10000, status);
    }
    return c == Child::ended ? status : -1;
}

CommandResult run_command(const std::vector<std::string>& argv, int timeout_seconds)
{
    CommandResult result;
    if (argv.empty()) return result;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return result;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    if (pid == 0) {
        // Its own process group, so that helpers it starts are stopped with
        // it; it ends with the test program, however that ends.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out[1], 1);
        dup2(out[1], 2);
        std::vector<char*> args;
        std::vector<std::string> words = argv;
        for (std::string& w : words) args.push_back(w.data());
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(out[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    auto left_ms = [&] {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        return static_cast<int>(std::max<long long>(0, left.count()));
    };
    char buffer[4096];
    for (;;) {
        const int wait_ms = left_ms();
        if (wait_ms == 0) {
            result.timed_out = true;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        const int ready = poll(&p, 1, wait_ms);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = result.timed_out ? -1 : wait_child(pid, left_ms());
    if (status == -1) {
        result.timed_out = true;
        stop_child(pid, true);
        return result;
    }
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    return result;
}

} // namespace qtest
