// Virtual X servers for the graphics tests (see xvfb.hpp).
#include "support/xvfb.hpp"

#include "support/process.hpp"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qtest {

namespace {

struct Server {
    pid_t pid = -1;
    std::string display;
};

std::map<std::pair<int, std::string>, Server>& servers()
{
    static std::map<std::pair<int, std::string>, Server> started;
    return started;
}

void stop_all()
{
    for (auto& [key, server] : servers()) stop_child(server.pid);
    servers().clear();
}

Server start(int depth, const std::string& font_path)
{
    Server server;
    int fds[2];
    if (pipe(fds) != 0) return server;
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = "1280x1024x" + std::to_string(depth);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return server;
    }
    if (pid == 0) {
        // The server ends with the test program, however that ends: a
        // program that ends on its own stops it with SIGTERM first (below).
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        close(fds[0]);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        // No reset when the last client leaves: the next test connects at once.
        std::vector<const char*> args = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                                         "-nolisten", "tcp", "-noreset"};
        if (!font_path.empty()) {
            args.push_back("-fp");
            args.push_back(font_path.c_str());
        }
        args.push_back(nullptr);
        execvp("Xvfb", const_cast<char* const*>(args.data()));
        _exit(127);
    }
    close(fds[1]);
    // The server writes its display number once it accepts connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 20000) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        stop_child(pid);
        return server;
    }
    server.pid = pid;
    server.display = ":" + number;
    return server;
}

} // namespace

std::string xvfb_display(int depth, const std::string& font_path)
{
    auto& all = servers();
    const auto key = std::make_pair(depth, font_path);
    auto it = all.find(key);
    if (it == all.end()) {
        static const bool stop_at_exit = std::atexit(stop_all) == 0;
        (void)stop_at_exit;
        it = all.emplace(key, start(depth, font_path)).first;
    }
    return it->second.display;
}

void stop_xvfb()
{
    stop_all();
}

bool use_xvfb(int depth, const std::string& font_path)
{
    const std::string display = xvfb_display(depth, font_path);
    if (display.empty()) return false;
    setenv("DISPLAY", display.c_str(), 1);
    return true;
}

} // namespace qtest
