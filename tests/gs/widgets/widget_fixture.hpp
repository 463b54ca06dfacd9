// Widget tests without a display: the window is the recording driver with
// its two waits replaced by a script of events, so that clicks, typed lines
// and redraws reach the widgets in a known order. Positions are page
// coordinates, as the window reports clicks. Macros being replayed or
// recorded and the log are files in a temporary directory.
#pragma once

#include "gs/gs_fixture.hpp"
#include "gs/widgets/gs_widgets_internal.hpp"
#include "tg/tg_driver.hpp"

#include <deque>
#include <fstream>

namespace wtest {

struct Event {
    int type = 0; // 0 click, 1 redraw, 2 line ended, 3 Tab
    float x = 0.0f, y = 0.0f;
    std::string text; // the line typed (type 2)
};

inline std::deque<Event>& script()
{
    static std::deque<Event> events;
    return events;
}
// Waits the widgets made (event and coordinate waits).
inline int& waits()
{
    static int count = 0;
    return count;
}

// The line each event wait offered for editing (the widget's entry).
inline std::vector<std::string>& offered()
{
    static std::vector<std::string> lines;
    return lines;
}

inline Event click(float x, float y) { return Event{0, x, y, ""}; }
inline Event line(const std::string& text) { return Event{2, 0, 0, text}; }
inline Event redraw() { return Event{1, 0, 0, ""}; }
// Tab, with the line as it then stands (TEXT empty: the line offered).
inline Event tab(const std::string& text = "") { return Event{3, 0, 0, text}; }
// Return on the line offered, unchanged.
inline Event enter() { return Event{2, 0, 0, "\x01keep"}; }

// An exhausted script fails the wait, so that a widget that waits once
// too often ends instead of hanging.
inline int next(int& type, float& x, float& y, std::string* text)
{
    ++waits();
    if (script().empty()) return 1;
    const Event e = script().front();
    script().pop_front();
    type = e.type;
    x = e.x;
    y = e.y;
    // The window gives back the line as it stands at every return.
    if (text != nullptr && e.text != "\x01keep" && (e.type == 2 || !e.text.empty())) *text = e.text;
    return 0;
}

inline const TgDriver* scripted_driver()
{
    static const TgDriver driver = [] {
        TgDriver d = *tg_record_driver(0);
        d.name = "scripted";
        d.event = [](int, bool, std::string_view, bool, int, const float*, int& type, std::string& text, float& x,
                     float& y) {
            offered().push_back(text);
            return next(type, x, y, &text);
        };
        d.coordinate = [](int, int& type, float& x, float& y) { return next(type, x, y, nullptr); };
        return d;
    }();
    return &driver;
}

inline std::vector<std::string> file_lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

} // namespace wtest

class WidgetTest : public GsTest {
protected:
    void SetUp() override
    {
        GsTest::SetUp();
        gs_widgets_reset_for_tests();
        wtest::script().clear();
        wtest::waits() = 0;
        wtest::offered().clear();
        tg_set_driver(TG_CATEGORY_X11, wtest::scripted_driver());
        open_graphics();
    }
    void TearDown() override
    {
        std::int32_t ok = STATUS_GOOD;
        io_close_logfile(ok);
        ok = STATUS_GOOD;
        io_set_macrorecording(false, ok);
        io_stream_close(IO_UNIT_RECORD);
        ok = STATUS_GOOD;
        io_close_inmacro(ok);
        gs_widgets_reset_for_tests();
        GsTest::TearDown();
    }

    // Answers read from a macro file of LINES.
    void replay(const std::vector<std::string>& lines)
    {
        std::string name = dir.file("in.mac");
        std::ofstream out(name);
        for (const std::string& l : lines) out << l << "\n";
        out.close();
        io_open_inmacro(false, name, status);
        ASSERT_EQ(status, STATUS_GOOD);
    }
    void record()
    {
        std::string name = dir.file("out.mac");
        io_open_outmacro(true, false, name, status);
        ASSERT_EQ(status, STATUS_GOOD);
    }
    // The answers recorded so far (after the four header lines).
    std::vector<std::string> recorded() const
    {
        std::vector<std::string> lines = wtest::file_lines(dir.file("out.mac"));
        return lines.size() > 4 ? std::vector<std::string>(lines.begin() + 4, lines.end())
                                : std::vector<std::string>{};
    }
    void open_log()
    {
        std::string name = dir.file("log");
        io_open_logfile(false, name, status);
        ASSERT_EQ(status, STATUS_GOOD);
    }
    std::vector<std::string> log() const { return wtest::file_lines(dir.file("log")); }

    // The centre of button K (1-based) of the last drawn menu.
    static std::pair<float, float> item_centre(int k)
    {
        GsDrawnMenu m;
        std::int32_t s = STATUS_GOOD;
        gs_inq_drawn_menu(m, s);
        const std::size_t i = static_cast<std::size_t>(k - 1);
        return {(m.bx1[i] + m.bx2[i]) / 2.0f, (m.by1[i] + m.by2[i]) / 2.0f};
    }

    // The O.K. and SAVE buttons of a text page in the message region, and
    // the lines it holds.
    struct PageButtons {
        float ok[4] = {}, save[4] = {};
        int per_page = 0;
    };
    static PageButtons page_buttons(int num_lines, const std::string text[])
    {
        PageButtons b;
        float x1 = 0, y1 = 0, x2 = 1, y2 = 1, area[4] = {};
        std::int32_t s = STATUS_GOOD;
        gs_inq_message(x1, y1, x2, y2, s);
        gs_draw_message(num_lines, num_lines, text, 1, x1, y1, x2, y2, area, b.ok, b.save, b.per_page, s);
        return b;
    }
    static wtest::Event click_in(const float box[4])
    {
        return wtest::click((box[0] + box[2]) / 2.0f, (box[1] + box[3]) / 2.0f);
    }
    // The buttons CANCEL (1), HELP (2) and O.K. (3) of the text question.
    static wtest::Event line_button(int k)
    {
        float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
        std::int32_t s = STATUS_GOOD;
        gs_inq_guiregion(x1, y1, x2, y2, s);
        const float h = (y2 - y1) / 3.0f;
        return wtest::click(x1 + 0.925f * (x2 - x1), y2 - (static_cast<float>(k) - 0.5f) * h);
    }

    qtest::TempDir dir;
};
