// The tests' own child processes end for sure: a virtual X server or any
// other helper that takes SIGTERM and does not act on it is killed and
// reaped within a few seconds, so no test waits for ever on one.
#include "support/process.hpp"
#include "support/qalto_test.hpp"
#include "support/xvfb.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// True when no process PID exists any more (it was reaped).
bool gone(pid_t pid)
{
    return kill(pid, 0) != 0 && errno == ESRCH;
}

TEST(TestServers, ChildIgnoringSigtermIsKilledAndReaped)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGTERM, SIG_IGN);
        (void)!write(ready[1], "x", 1);
        for (;;) pause();
    }
    ASSERT_GT(child, 0);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1); // it ignores SIGTERM from now on
    close(ready[0]);
    close(ready[1]);
    const auto start = std::chrono::steady_clock::now();
    const int status = qtest::stop_child(child);
    EXPECT_LT(seconds_since(start), 5.0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_TRUE(gone(child));
}

// A stand-in for Xvfb, first on PATH, that ignores SIGTERM: one announces
// display 99 as a server does, one closes the pipe without a display (the
// failed start). Both are reaped within a few seconds.
TEST(TestServers, StandInServerIgnoringSigtermIsReaped)
{
    struct Case {
        const char* what;
        const char* announce; // shell text run with the display pipe as $fd
        const char* display;  // what the helper gives
    };
    const Case cases[] = {
        {"started", "echo 99 >&$fd", ":99"},
        {"failed start", "eval \"exec $fd>&-\"", ""},
    };
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qtest::TempDir bin;
        std::string script = "#!/bin/bash\n"
                             "while [ $# -gt 0 ]; do [ \"$1\" = -displayfd ] && fd=$2; shift; done\n";
        script += "echo $$ > '" + bin.file("pid") + "'\n";
        script += "trap '' TERM\n" + std::string(c.announce) + "\nexec sleep 1000\n";
        std::ofstream(bin.file("Xvfb")) << script;
        chmod(bin.file("Xvfb").c_str(), 0755);
        setenv("PATH", (bin.path() + ":" + path).c_str(), 1);
        const auto start = std::chrono::steady_clock::now();
        const std::string display = qtest::xvfb_display(24, "stand-in");
        setenv("PATH", path.c_str(), 1);
        EXPECT_EQ(display, c.display);
        qtest::stop_xvfb();
        EXPECT_LT(seconds_since(start), 6.0);
        const pid_t pid = std::atoi(qtest::read_file(bin.file("pid")).c_str());
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(gone(pid));
    }
}

TEST(TestServers, CommandOverItsTimeIsStopped)
{
    const auto start = std::chrono::steady_clock::now();
    const qtest::CommandResult r = qtest::run_command({"sh", "-c", "trap '' TERM; echo started; exec sleep 1000"}, 1);
    EXPECT_LT(seconds_since(start), 6.0);
    EXPECT_TRUE(r.timed_out);
    EXPECT_EQ(r.exit_code, -1);
    EXPECT_EQ(r.output, "started\n");

    const qtest::CommandResult ok = qtest::run_command({"sh", "-c", "echo out; echo err >&2; exit 3"});
    EXPECT_FALSE(ok.timed_out);
    EXPECT_EQ(ok.exit_code, 3);
    EXPECT_EQ(ok.output, "out\nerr\n");
}

} // namespace
