// End to end under a virtual X server, every choice and answer read from
// standard input in command mode: the on-line crystallography interface
// follows a series while the test writes it, reading each new file and
// drawing its peaks.
//
// GoogleTest first: Xlib defines macros (None, Bool) that clash with it.
#include <gtest/gtest.h>

#include "series_frames.hpp"
#include "support/dialogue_probe.hpp"
#include "support/qalto_session.hpp"
#include "support/qalto_session_builder.hpp"
#include "support/qalto_test.hpp"
#include "support/screen.hpp"

#include "fio/fio.hpp"
#include "io/io.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Frame N of the series in DIR, written from a dialogue of its own.
std::string write_frame(const qtest::TempDir& dir, int n, const std::vector<std::pair<float, float>>& peaks = {})
{
    qtest::reset_dialogue();
    return qtest::write_series_frame(dir.path(), n, peaks);
}

// The keyboard interface in a window, arrays of 128 by 100.
const qtest::KeySession window = qtest::KeySession().display().dim(128, 100).timeout(120);

// Pure red pixels on the screen: the peak markers (the image is grey).
long red_pixels(const std::string& display)
{
    const qtest::Screen s(display);
    if (!s.ok()) return -1;
    long count = 0;
    for (int r = 0; r < s.height(); ++r)
        for (int c = 0; c < s.width(); ++c) {
            const auto p = s.rgb(c, r);
            count += p[0] > 200 && p[1] < 60 && p[2] < 60 ? 1 : 0;
        }
    return count;
}

// AUTO INPUT with the automatic peak search: each file the test writes is
// read and searched while the program polls, and its peaks appear on the
// screen; STOP INPUT, typed meanwhile, is answered at once.
TEST(XtalProgram, AutoInputFollowsTheSeriesAndDrawsThePeaks)
{
    qtest::TempDir home;
    const std::string ten = write_frame(home, 10);
    qtest::RunOptions options = qtest::KeySession(window)
                                    .input("COLOUR TABLE\nGREY-SCALE\n\nGUI\nON-LINE CRYSTALLOGRAPHY\nINPUT\n" + ten +
                                           "\nAUTO INPUT\nNO\nYES\n")
                                    .options(home);
    const std::string display = options.env["DISPLAY"];
    qtest::QaltoSession session(options);
    ASSERT_TRUE(session.started());
    // The questions answered, the interface polls; the screen shows the
    // grey image without markers.
    ASSERT_TRUE(session.wait_until(
        [&] { return session.out().find("MENU CHOICE (GRAPHICAL INPUT):YES") != std::string::npos; }, 30000))
        << session.out();
    session.wait_until([] { return false; }, 1500);
    const long before = red_pixels(display);
    ASSERT_GE(before, 0);

    auto found = [&](const std::string& line) {
        return session.wait_until([&] { return session.out().find(line) != std::string::npos; }, 20000);
    };
    write_frame(home, 11, {{30.5f, 30.5f}, {90.5f, 30.5f}, {60.5f, 70.5f}});
    EXPECT_TRUE(found("INFO: Number of peaks found =      3")) << session.out();
    EXPECT_TRUE(session.wait_until([&] { return red_pixels(display) > before + 3; }, 20000))
        << before << " " << red_pixels(display);

    write_frame(home, 12, {{40.5f, 50.5f}, {100.5f, 60.5f}});
    EXPECT_TRUE(found("INFO: Number of peaks found =      2")) << session.out();

    ASSERT_TRUE(session.send("STOP INPUT\nEXIT\nEXIT MENU\nEXIT\nYES\n"));
    const qtest::RunResult run = session.finish();
    ASSERT_FALSE(run.timed_out) << run.out;
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    const auto lines = run.lines();
    for (const std::string& l : lines) EXPECT_EQ(l.rfind("ERROR", 0), std::string::npos) << l;
    EXPECT_TRUE(qtest::has_line(lines, "INFO: BYE: QALTO V12.081 exited by user command")) << run.out;
}

// PEAK SEARCH on data of one row (a scan) or one column stopped in the
// image display with a region error and the reset question, while the
// interface draws the same data as a graph. It is refused with one warning
// box (written to the log), the status good and nothing searched.
TEST(XtalProgram, PeakSearchOnOneRowOrColumnIsRefusedWithOneWarning)
{
    const int sizes[][2] = {{64, 1}, {1, 64}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
        qtest::TempDir home;
        const qtest::RunResult r = qtest::KeySession()
                                       .display()
                                       .dim(size[0], size[1])
                                       .data()
                                       .input("OPEN LOG\n\nGUI\nON-LINE CRYSTALLOGRAPHY\nPEAK SEARCH\nEXIT\n"
                                              "EXIT MENU\nEXIT\nYES\n")
                                       .run(home);
        ASSERT_FALSE(r.timed_out) << r.out;
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_EQ(r.out.find("RESET"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("STATUS:"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("INFO: Time taken for search"), std::string::npos) << r.out;
        const std::string log = qtest::read_file(home.file("qalto.log"));
        const std::string box = "WARNING: GUI WARNING MESSAGE\nPEAK SEARCH NEEDS AN IMAGE:\n"
                                "THE REGION IS ONE ROW OR COLUMN\nWARNING: END OF GUI WARNING MESSAGE\n";
        const auto at = log.find(box);
        EXPECT_NE(at, std::string::npos) << log;
        EXPECT_EQ(log.find("WARNING: GUI WARNING MESSAGE", at + 1), std::string::npos) << log;
    }
}

} // namespace
