// Test support: running the real program with standard input taken from a
// file or a device (/dev/zero, a FIFO), and as the unprivileged user
// "nobody" where the tests run as root, for the cases that the pipe of
// run_qalto cannot give.
#pragma once

#include "support/qalto_test.hpp"

#include <string>

namespace qtest {

struct RunFrom {
    // Standard input: this file or device; empty: OPTIONS.input, written
    // to a file of its own first (not in HOME).
    std::string stdin_path;
    // Run as uid/gid 65534 ("nobody") when the tests run as root.
    bool as_nobody = false;
};

// Runs the qalto program as run_qalto does (fresh HOME when none is given,
// DISPLAY unset, no controlling terminal). At the time-out the program is
// sent SIGTERM, given 2 s to end, then killed; it is always reaped. An exit
// code of 127 means the program could not be started (for instance not
// executable by "nobody").
RunResult run_qalto_from(const RunOptions& options, const RunFrom& from);

// True when the tests run as root (so that file permissions do not hold).
bool running_as_root();

} // namespace qtest
