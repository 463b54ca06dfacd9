// Child processes of the tests (the program under test, virtual X servers,
// Ghostscript, xdotool): every one is waited for with a bound and stopped
// for sure, so no test can wait for ever on a child that does not end.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace qtest {

// How long a child has to act on SIGTERM before it is killed.
constexpr int STOP_GRACE_MS = 2000;

// Waits up to TIMEOUT_MS for the child PID to end and reaps it; returns its
// wait status, or -1 when it is still running (or is no child of ours).
int wait_child(pid_t pid, int timeout_ms);

// Stops the child PID for sure: SIGTERM (to its whole process group when
// GROUP, for a child that leads one), a poll of up to GRACE_MS for it to
// end, then SIGKILL, and reaps it. Returns its wait status, or -1 when it
// could not be reaped.
int stop_child(pid_t pid, bool group = false, int grace_ms = STOP_GRACE_MS);

struct CommandResult {
    int exit_code = -1; // -1 when it could not start, was killed or timed out
    bool timed_out = false;
    std::string output; // standard output and standard error, as they came
};

// Runs ARGV (the program found on PATH) with standard input at end of
// file, collecting what it writes; after TIMEOUT_SECONDS it is stopped.
CommandResult run_command(const std::vector<std::string>& argv, int timeout_seconds = 60);

} // namespace qtest
