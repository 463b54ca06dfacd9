// Test support: the keyboard-session builder (see qalto_session_builder.hpp).
#include "support/qalto_session_builder.hpp"

#include "support/xvfb.hpp"

#include <gtest/gtest.h>

namespace qtest {

std::string output_answers(std::string_view file)
{
    // Four answer lines. For example, FILE "a.qto" gives "OUTPUT\nQALTO FORMAT\nNO\na.qto\n".
    return "OUTPUT\nQALTO FORMAT\nNO\n" + std::string(file) + "\n";
}

KeySession& KeySession::dim(int x, int y)
{
    // The sizes are not checked. An X size of 0 or less leaves "-dim" off the command line.
    xdim_ = x;
    ydim_ = y;
    return *this;
}

KeySession& KeySession::keyboard(bool on)
{
    keyboard_ = on;
    return *this;
}

KeySession& KeySession::graphics(bool on)
{
    graphics_ = on;
    // Turning graphics off also drops any display depth, so no virtual server is asked for.
    if (!on) depth_ = 0;
    return *this;
}

KeySession& KeySession::display(int depth)
{
    // A display implies graphics, so "-nogr" is not passed.
    graphics_ = true;
    depth_ = depth;
    return *this;
}

KeySession& KeySession::data()
{
    data_ = true;
    return *this;
}

KeySession& KeySession::arg(std::string_view word)
{
    extra_.emplace_back(word);
    return *this;
}

KeySession& KeySession::timeout(int seconds)
{
    timeout_seconds_ = seconds;
    return *this;
}

KeySession& KeySession::input(std::string_view text)
{
    // The text is appended as it stands, with no newline added.
    input_ += text;
    return *this;
}

KeySession& KeySession::line(std::string_view answer)
{
    input_ += answer;
    input_ += '\n';
    return *this;
}

KeySession& KeySession::lines(std::initializer_list<std::string_view> answers)
{
    for (const std::string_view a : answers) line(a);
    return *this;
}

KeySession& KeySession::output(std::string_view file)
{
    input_ += output_answers(file);
    return *this;
}

RunOptions KeySession::options(const TempDir& home) const
{
    RunOptions options;
    // The word order is fixed: "-nogr", "-key", "-com", "-data", "-dim", then the extra words. The
    // defaults with dim(64, 32) give "-nogr -key -com -dim64x32".
    if (!graphics_) options.args.emplace_back("-nogr");
    if (keyboard_) options.args.emplace_back("-key");
    options.args.emplace_back("-com");
    if (data_) options.args.emplace_back("-data");
    // Only xdim_ decides whether the flag is given; ydim_ is written whatever it holds.
    if (xdim_ > 0) options.args.push_back("-dim" + std::to_string(xdim_) + "x" + std::to_string(ydim_));
    options.args.insert(options.args.end(), extra_.begin(), extra_.end());
    options.input = input_;
    options.home = home.path();
    options.timeout_seconds = timeout_seconds_;
    if (depth_ != 0) {
        const std::string display = xvfb_display(depth_);
        // This is EXPECT, not ASSERT, so the failure is recorded but the options are still
        // returned, with DISPLAY empty.
        EXPECT_FALSE(display.empty()) << "no virtual X server of depth " << depth_;
        options.env["DISPLAY"] = display;
    }
    return options;
}

RunResult KeySession::run(const TempDir& home, std::string_view more) const
{
    RunOptions o = options(home);
    // MORE is added only for this run. The builder itself is unchanged, so run can be called
    // again.
    o.input += more;
    return run_qalto(o);
}

} // namespace qtest
