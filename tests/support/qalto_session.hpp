// Test support: the real program run as a conversation, its answers given
// in steps, so that a test can look at the window (or at files) while the
// program waits for the next answer.
#pragma once

#include "support/qalto_test.hpp"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace qtest {

class QaltoSession {
public:
    // Starts the program as run_qalto does (fresh HOME when none is given,
    // DISPLAY unset unless given, no controlling terminal) and sends
    // OPTIONS.input; OPTIONS.timeout_seconds bounds the whole session.
    explicit QaltoSession(const RunOptions& options);
    // A session not finished is stopped (SIGTERM, a bounded wait, SIGKILL).
    ~QaltoSession();
    QaltoSession(const QaltoSession&) = delete;
    QaltoSession& operator=(const QaltoSession&) = delete;

    bool started() const { return pid_ > 0; }
    // Writes TEXT to the program's standard input, collecting its output
    // meanwhile; false when it could not all be written in time.
    bool send(std::string_view text);
    // Collects output until DONE holds (asked every 100 ms) or TIMEOUT_MS
    // has passed; returns what DONE said last.
    bool wait_until(const std::function<bool()>& done, int timeout_ms);
    // Standard output so far.
    const std::string& out() const { return result_.out; }
    // Closes standard input and waits, within what is left of the session's
    // time, for the program to end; then it is stopped for sure.
    RunResult finish();

private:
    void pump(int wait_ms);
    bool expired() const;

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    RunResult result_;
    std::chrono::steady_clock::time_point deadline_;
    TempDir own_home_;
};

} // namespace qtest
