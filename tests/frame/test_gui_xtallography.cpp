// The on-line crystallography interface run in-process on the recording
// window. Its answers come through a pipe in command mode, as standard
// input does, and its time from a clock of the test's own: every reading
// of the clock advances it a little, every sleep by the time asked, and
// the test acts (writes a file of the series, sends the next answers) when
// the clock passes the times it chose.
#include "float_tiff.hpp"
#include "interfaces_fixture.hpp"
#include "series_frames.hpp"

#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <unistd.h>

namespace {

// Answers written into a pipe that stands for standard input.
class PipeAnswers {
public:
    PipeAnswers()
    {
        int fds[2] = {-1, -1};
        EXPECT_EQ(pipe(fds), 0);
        read_ = fdopen(fds[0], "r");
        write_fd_ = fds[1];
        attach();
    }
    // The pipe answers (again), in command mode.
    void attach()
    {
        io_stream_attach(IO_UNIT_STDIN, read_, false);
        io_dbdb().command_mode = 1;
        io_dbdb().macro_input = 1;
    }
    ~PipeAnswers()
    {
        close_input();
        io_stream_attach(IO_UNIT_STDIN, stdin, false);
        std::fclose(read_);
    }
    PipeAnswers(const PipeAnswers&) = delete;
    PipeAnswers& operator=(const PipeAnswers&) = delete;
    void send(const std::string& text)
    {
        if (write_fd_ < 0) return;
        EXPECT_EQ(write(write_fd_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // After the last answers: the input ends, so that nothing waits on it.
    void close_input()
    {
        if (write_fd_ >= 0) close(write_fd_);
        write_fd_ = -1;
    }

private:
    std::FILE* read_ = nullptr;
    int write_fd_ = -1;
};

constexpr double T0 = 1000.0;

class TestClock : public QtoClock {
public:
    double t = T0;
    int sleeps = 0;
    std::vector<std::pair<double, std::function<void()>>> events; // in time order
    std::function<void()> every;                                  // after each reading and sleep

    float elapsed(std::int32_t&) override
    {
        t += 0.01;
        due();
        return static_cast<float>(t);
    }
    void sleep(float seconds, std::int32_t&) override
    {
        ++sleeps;
        t += seconds;
        due();
    }
    void at(double when, std::function<void()> action) { events.emplace_back(T0 + when, std::move(action)); }

private:
    void due()
    {
        while (!events.empty() && events.front().first <= t) {
            const auto action = events.front().second;
            events.erase(events.begin());
            action();
        }
        if (every) every();
    }
};

class Xtal : public Interfaces {
protected:
    void SetUp() override
    {
        Interfaces::SetUp();
        qto_set_clock(&clock);
        // After the dialogue's reset, which takes command mode back.
        pipe = std::make_unique<PipeAnswers>();
    }
    void TearDown() override
    {
        pipe.reset();
        qto_set_clock(nullptr);
        Interfaces::TearDown();
    }
    // Frame N of the series (the pipe attached again after the file's
    // dialogue).
    std::string frame(int n, const std::vector<std::pair<float, float>>& peaks = {})
    {
        const std::string file = qtest::write_series_frame(dir.path(), n, peaks);
        pipe->attach();
        return file;
    }
    // The bytes of a frame file, taken away from the series.
    std::string frame_bytes(int n, const std::vector<std::pair<float, float>>& peaks = {})
    {
        const std::string file = frame(n, peaks);
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::remove(file.c_str());
        return bytes;
    }
    void write_bytes(int n, const std::string& bytes)
    {
        std::ofstream(dir.file(qtest::series_name(n)), std::ios::binary) << bytes;
    }
    // Runs the interface on answers given through the pipe: FIRST at once,
    // the rest by the clock's events.
    void visit(const std::string& first)
    {
        pipe->send(first);
        // Whatever happens, the input ends in the end: the interface
        // cannot wait on it for ever.
        clock.at(600.0, [this] {
            pipe->send("STOP INPUT\nEXIT\nEXIT\n");
            pipe->close_input();
        });
        qtest::TerminalCapture terminal;
        qto_gui_xtallography(run, status);
        out = terminal.text();
    }
    // The first clock time at which WHAT held (0 when it never did).
    void watch(double& when, std::function<bool()> what)
    {
        clock.every = [this, &when, what] {
            if (when == 0.0 && what()) when = clock.t;
        };
    }
    // A fresh program and clock, for the next case of a table.
    void restart()
    {
        TearDown();
        clock = TestClock{};
        status = STATUS_GOOD;
        SetUp();
    }
    // Ends the visit at T seconds: automatic input stopped, the interface left.
    void stop_at(double t)
    {
        clock.at(t, [this] {
            pipe->send("STOP INPUT\nEXIT\n");
            pipe->close_input();
        });
    }

    TestClock clock;
    std::unique_ptr<PipeAnswers> pipe;
};

// PREV FILE steps back in the series: number 10 to number 9, the zeros of
// the name kept. INPUT and the steps empty the peak list.
TEST_F(Xtal, PrevFileAfterTenReadsNine)
{
    frame(9);
    const std::string ten = frame(10);
    pipe->send("INPUT\n" + ten + "\nPREV FILE\nEXIT\n");
    pipe->close_input();
    qtest::TerminalCapture terminal;
    qto_gui_xtallography(run, status);
    ASSERT_EQ(status, STATUS_GOOD) << terminal.text();
    EXPECT_EQ(run.input_file, dir.file("series_009.qto"));
    EXPECT_EQ(qto_com_arrays().current.title, "frame 9");
}

// With AUTO INPUT and the automatic peak search, number 11 written while
// number 10 is shown is read within about a second and its peaks drawn.
TEST_F(Xtal, AutoInputReadsTheNextFileAndDrawsItsPeaks)
{
    const std::string ten = frame(10);
    const std::string eleven = frame_bytes(11, {{30.5f, 30.5f}, {90.5f, 30.5f}, {60.5f, 70.5f}});
    double read_at = 0.0;
    watch(read_at, [] { return qto_com_arrays().current.title == "frame 11"; });
    clock.at(3.0, [&] { write_bytes(11, eleven); });
    stop_at(10.0);
    visit("INPUT\n" + ten + "\nAUTO INPUT\nNO\nYES\n");
    ASSERT_EQ(status, STATUS_GOOD) << out;
    EXPECT_EQ(run.input_file, dir.file("series_011.qto"));
    ASSERT_GT(read_at, 0.0) << out;
    EXPECT_LE(read_at - (T0 + 3.0), 2.5);
    EXPECT_NE(out.find("INFO: Number of peaks found =      3"), std::string::npos) << out;
    EXPECT_FALSE(gstest::only(window(), "polymarker").empty());
    // The peak search left the smoothed image in the memory, described.
    EXPECT_TRUE(qto_com_arrays().memory.defined);
    EXPECT_GT(clock.sleeps, 0);
}

// A file that appears while it is still being written is read only once
// its size has stopped changing; without the automatic peak search none
// runs.
TEST_F(Xtal, GrowingFileIsReadWhenItStops)
{
    const std::string ten = frame(10);
    const std::string eleven = frame_bytes(11);
    double read_at = 0.0;
    watch(read_at, [] { return qto_com_arrays().current.title == "frame 11"; });
    // The detector writes the file over five seconds, a part every half
    // second: more often than the program checks.
    for (int part = 1; part <= 10; ++part)
        clock.at(1.8 + 0.5 * part, [&, part] { write_bytes(11, eleven.substr(0, eleven.size() * part / 10)); });
    stop_at(14.0);
    visit("INPUT\n" + ten + "\nAUTO INPUT\nNO\nNO\n");
    ASSERT_EQ(status, STATUS_GOOD) << out;
    EXPECT_EQ(run.input_file, dir.file("series_011.qto"));
    ASSERT_GT(read_at, T0 + 6.8) << out;
    EXPECT_EQ(shown("WARNING: PROBLEM INPUTTING DATA FROM FILE:"), 0);
    EXPECT_EQ(out.find("Number of peaks found"), std::string::npos) << out;
}

// A frame cut short for good is an error for that frame; the poll goes on
// and reads the next.
TEST_F(Xtal, TruncatedFrameIsAnErrorAndThePollGoesOn)
{
    const std::string ten = frame(10);
    const std::string eleven = frame_bytes(11), twelve = frame_bytes(12);
    clock.at(2.0, [&] { write_bytes(11, eleven.substr(0, eleven.size() / 2)); });
    clock.at(8.0, [&] { write_bytes(12, twelve); });
    stop_at(16.0);
    visit("INPUT\n" + ten + "\nAUTO INPUT\nNO\nNO\n");
    ASSERT_EQ(status, STATUS_GOOD) << out;
    EXPECT_EQ(run.input_file, dir.file("series_012.qto"));
    EXPECT_EQ(qto_com_arrays().current.title, "frame 12");
}

// A frame whose writer paused for longer than a check (the first part
// steady for seconds) could not be read and was never looked at again, so
// it was lost for the session. It is read again once it has changed and
// stopped changing, until it is read or the frame after it has been.
TEST_F(Xtal, FrameThatCouldNotBeReadIsReadAgainWhenItChanges)
{
    struct Write {
        double at;
        int frame;
        bool whole; // else its first half
    };
    const struct {
        const char* name;
        std::vector<Write> writes;
        int shown_at_end; // the frame read last
    } cases[] = {
        {"written in two parts 4 s apart", {{2.0, 11, false}, {6.0, 11, true}}, 11},
        {"completed after the next frame was read", {{2.0, 11, false}, {5.0, 12, true}, {10.0, 11, true}}, 12},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        if (&k != cases) restart();
        const std::string ten = frame(10);
        const std::string bytes[2] = {frame_bytes(11), frame_bytes(12)};
        for (const Write& w : k.writes) {
            const std::string& b = bytes[w.frame - 11];
            clock.at(w.at, [this, &b, w] { write_bytes(w.frame, w.whole ? b : b.substr(0, b.size() / 2)); });
        }
        stop_at(16.0);
        visit("INPUT\n" + ten + "\nAUTO INPUT\nNO\nNO\n");
        ASSERT_EQ(status, STATUS_GOOD) << out;
        EXPECT_EQ(run.input_file, dir.file(qtest::series_name(k.shown_at_end))) << out;
        EXPECT_EQ(qto_com_arrays().current.title, "frame " + std::to_string(k.shown_at_end)) << out;
        // The half frame was read once and said so.
        std::size_t warned = 0;
        for (std::size_t at = out.find("WARNING: Could not read "); at != std::string::npos;
             at = out.find("WARNING: Could not read ", at + 1))
            ++warned;
        EXPECT_EQ(warned, 1u) << out;
        EXPECT_NE(out.find("It will be read again when it changes, until the next file has been read"),
                  std::string::npos)
            << out;
    }
}

// TIFF frames are read through the region kept from the first frame of the
// series. A smaller frame narrowed that region, so that every later frame
// of the run was cut to it: the frame after the smaller one, of the first
// frame's size, is read whole.
TEST_F(Xtal, TiffFrameAfterASmallerOneIsReadWhole)
{
    auto pixel = [](int n, int i, int j) { return static_cast<float>(1000 * n + i + 200 * j); };
    // The bytes of 16-bit frame N of NX_ by NY_ pixels.
    auto tiff_bytes = [&](int n, int nx, int ny) {
        std::vector<float> values(static_cast<std::size_t>(nx * ny));
        for (int j = 1; j <= ny; ++j)
            for (int i = 1; i <= nx; ++i) values[static_cast<std::size_t>((j - 1) * nx + i - 1)] = pixel(n, i, j);
        const std::string file = dir.file("scratch.tif");
        qtest::write_tiff(file, nx, ny, values, 16);
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    auto name = [&](int n) { return dir.file("frame_0" + std::to_string(n) + ".tif"); };
    std::ofstream(name(10), std::ios::binary) << tiff_bytes(10, NX, NY);
    const std::string eleven = tiff_bytes(11, NX - 28, NY - 20), twelve = tiff_bytes(12, NX, NY);
    double small_at = 0.0;
    watch(small_at, [] { return qto_com_arrays().current.xnumdat == NX - 28; });
    clock.at(2.0, [&] { std::ofstream(name(11), std::ios::binary) << eleven; });
    clock.at(6.0, [&] { std::ofstream(name(12), std::ios::binary) << twelve; });
    stop_at(12.0);
    visit("INPUT\n" + name(10) + "\nO.K.\nAUTO INPUT\nNO\nNO\n");
    ASSERT_EQ(status, STATUS_GOOD) << out;
    EXPECT_GT(small_at, 0.0) << out;
    EXPECT_EQ(run.input_file, name(12)) << out;
    const QtoDataSet& d = qto_com_arrays().current;
    ASSERT_EQ(d.xnumdat, NX) << out;
    ASSERT_EQ(d.ynumdat, NY) << out;
    for (int j = 1; j <= NY; j += NY - 1)
        for (int i = 1; i <= NX; i += NX - 1) EXPECT_EQ(d.data[at(i, j)], pixel(12, i, j)) << i << " " << j;
}

// The alarm of 5 seconds fires at the first poll 6 whole seconds after the
// last file (the arming, or a frame that arrives 4 seconds after it): 20
// bells, the warning, and item 4 reads "AUTO INPUT" again.
TEST_F(Xtal, AlarmFiresSixWholeSecondsAfterTheLastFile)
{
    const struct {
        const char* name;
        double frame_after; // seconds from the arming to frame 11 (0: none)
    } cases[] = {{"no new frame", 0.0}, {"a frame 4 s after the arming", 4.0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        if (&k != cases) restart();
        const std::string ten = frame(10);
        const std::string eleven = k.frame_after > 0.0 ? frame_bytes(11) : std::string();
        double armed_at = 0.0, frame_at = 0.0, alarm_at = 0.0;
        clock.every = [&] {
            if (armed_at == 0.0 && qto_gui_xtal_state().alarm && qto_gui_xtal_state().alarm_seconds == 5)
                armed_at = clock.t;
            if (k.frame_after > 0.0 && armed_at > 0.0 && frame_at == 0.0 && clock.t >= armed_at + k.frame_after) {
                frame_at = clock.t;
                write_bytes(11, eleven);
            }
            if (alarm_at == 0.0 && shown("TIME-OUT ALARM: NEW FILE DOESN'T EXIST YET") > 0) {
                alarm_at = clock.t;
                // Back in interactive mode: AUTO INPUT is item 4 again.
                pipe->send("AUTO INPUT\nNO\nNO\nSTOP INPUT\nEXIT\n");
                pipe->close_input();
            }
        };
        visit("INPUT\n" + ten + "\nAUTO INPUT\nYES\n5\nNO\n");
        clock.every = nullptr;
        ASSERT_EQ(status, STATUS_GOOD) << out;
        ASSERT_GT(armed_at, 0.0);
        ASSERT_GT(alarm_at, 0.0) << out;
        const double last = k.frame_after > 0.0 ? frame_at : armed_at;
        if (k.frame_after > 0.0) {
            ASSERT_GT(frame_at, 0.0);
            EXPECT_EQ(run.input_file, dir.file(qtest::series_name(11)));
        }
        EXPECT_GE(alarm_at - last, 6.0);
        EXPECT_LT(alarm_at - last, k.frame_after > 0.0 ? 9.0 : 7.5);
        EXPECT_FALSE(qto_gui_xtal_state().alarm);
        EXPECT_EQ(std::count(out.begin(), out.end(), '\a'), 20);
        // After the warning the menu is drawn with "AUTO INPUT" before any
        // "STOP INPUT".
        const auto& w = window();
        const auto warning = std::find_if(w.begin(), w.end(), [](const std::string& l) {
            return l.rfind("text ", 0) == 0 && l.find("TIME-OUT ALARM: NEW FILE") != std::string::npos;
        });
        ASSERT_NE(warning, w.end());
        const auto item = std::find_if(warning, w.end(), [](const std::string& l) {
            return l.rfind("text ", 0) == 0 &&
                   (l.find("AUTO INPUT") != std::string::npos || l.find("STOP INPUT") != std::string::npos);
        });
        ASSERT_NE(item, w.end());
        EXPECT_NE(item->find("AUTO INPUT"), std::string::npos) << *item;
    }
}

// Items that need data or the memory arrays refuse without them; AUTO
// INPUT without data says how to start.
TEST_F(Xtal, RefusalsWithoutDataOrMemory)
{
    run.memory_exist = false;
    qto_com_arrays().memory = {};
    pipe->send("AUTO INPUT\nPEAK SEARCH\nEXCHANGE\nSET GEOMETRY\nEXIT\n");
    pipe->close_input();
    qtest::TerminalCapture terminal;
    qto_gui_xtallography(run, status);
    ASSERT_EQ(status, STATUS_GOOD) << terminal.text();
    EXPECT_EQ(shown("NO FILES DEFINED: USE \"INPUT\" TO SELECT A FILE"), 1);
    EXPECT_EQ(shown("DATA NEEDED, BUT NONE IS DEFINED"), 2);
    EXPECT_EQ(shown("MEMORY DOES NOT EXIST"), 1);

    define(qto_com_arrays().current, NX, NY);
    PipeAnswers again;
    again.send("PEAK SEARCH\nEXIT\n");
    again.close_input();
    qto_gui_xtallography(run, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(shown("MEMORY DOES NOT EXIST"), 2);
}

} // namespace
