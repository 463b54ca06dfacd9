// Test support: one keyboard session of the real program, built in steps.
// The command line is "-key -com" with the choices made here (graphics off
// by "-nogr" unless a display is asked for), the answers are the lines
// given in order, and run() runs the program once with them.
#pragma once

#include "support/qalto_test.hpp"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace qtest {

// The answers that save the current data as a ".qto" file named FILE from
// the keyboard interface or an interface's OUTPUT item.
std::string output_answers(std::string_view file);

class KeySession {
public:
    KeySession& dim(int x, int y);             // "-dimXxY"
    KeySession& keyboard(bool on);             // default on: "-key"
    KeySession& graphics(bool on);             // default off: "-nogr"
    KeySession& display(int depth = 24);       // graphics on, in a virtual X server of DEPTH bits
    KeySession& data();                        // "-data": the start-up image
    KeySession& arg(std::string_view word);    // a further command-line word
    KeySession& timeout(int seconds);          // the bound of the whole run (default 60)
    KeySession& input(std::string_view text);  // text as it stands (whole lines)
    KeySession& line(std::string_view answer); // one answer
    KeySession& lines(std::initializer_list<std::string_view> answers);
    KeySession& output(std::string_view file); // OUTPUT / QALTO FORMAT / NO / FILE

    // The options of the run in HOME; with a display, DISPLAY names the
    // virtual server (a failed start fails the test).
    RunOptions options(const TempDir& home) const;
    // Runs the program once in HOME with the answers so far, then MORE.
    RunResult run(const TempDir& home, std::string_view more = {}) const;

private:
    bool keyboard_ = true, graphics_ = false, data_ = false;
    int depth_ = 0; // a virtual X server of this depth when not 0
    int xdim_ = 0, ydim_ = 0;
    int timeout_seconds_ = 60;
    std::vector<std::string> extra_;
    std::string input_;
};

} // namespace qtest
