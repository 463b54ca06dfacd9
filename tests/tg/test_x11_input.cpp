// Input from the X11 window: synthetic key presses, clicks, exposures and
// resizes are sent to the window through the server before each wait, and
// the wait reads them in order.
#include "x11_fixture.hpp"

#include <X11/keysym.h>

namespace {

class X11Input : public X11Window {
protected:
    void SetUp() override
    {
        X11Window::SetUp();
        open_window();
    }

    static void send(XEvent& e, long mask)
    {
        TgX11State& s = tg_x11_state();
        e.xany.display = s.display;
        e.xany.window = s.window;
        XSendEvent(s.display, s.window, False, mask, &e);
        XSync(s.display, False);
    }
    static void key(KeySym sym, bool shift = false)
    {
        TgX11State& s = tg_x11_state();
        XEvent e{};
        e.xkey.type = KeyPress;
        e.xkey.keycode = XKeysymToKeycode(s.display, sym);
        e.xkey.state = shift ? ShiftMask : 0;
        e.xkey.same_screen = True;
        send(e, KeyPressMask);
    }
    static void type(std::string_view text)
    {
        for (char ch : text) {
            if (ch >= 'A' && ch <= 'Z')
                key(static_cast<KeySym>(ch - 'A' + 'a'), true);
            else
                key(static_cast<KeySym>(ch));
        }
    }
    static void click(int column, int row)
    {
        XEvent e{};
        e.xbutton.type = ButtonPress;
        e.xbutton.button = Button1;
        e.xbutton.x = column;
        e.xbutton.y = row;
        e.xbutton.same_screen = True;
        send(e, ButtonPressMask);
    }

    // One event wait on the window with a prompt box at the bottom.
    int wait(std::string& text, bool default_on = false)
    {
        int event_type = -9, wk = 0;
        tg_inp_event(1, 1, true, "PROMPT", default_on, 10, 10, 490, 60, event_type, wk, text, x_, y_, status);
        return event_type;
    }
    // Types KEYS (a text, then the keys) and Return, and gives the line.
    std::string line_after(std::string_view text, const std::vector<KeySym>& keys = {})
    {
        type(text);
        for (KeySym k : keys) key(k);
        key(XK_Return);
        std::string line;
        EXPECT_EQ(wait(line), 2);
        return line;
    }

    float x_ = 0, y_ = 0;
};

TEST_P(X11Input, TheCursorEditsTheLineAndUpRecallsIt)
{
    type("abc");
    key(XK_Left);
    key(XK_Left);
    type("X");
    key(XK_Return);
    std::string text;
    EXPECT_EQ(wait(text), 2);
    EXPECT_EQ(text, "aXbc");
    EXPECT_EQ(status, STATUS_GOOD);

    key(XK_Up);
    key(XK_Return);
    EXPECT_EQ(wait(text), 2);
    EXPECT_EQ(text, "aXbc");
}

TEST_P(X11Input, EditingKeys)
{
    struct Case {
        std::string text;
        std::vector<KeySym> keys;
        std::string line;
    };
    const Case cases[] = {
        {"abc", {XK_BackSpace}, "ab"},
        {"abc", {XK_Left, XK_Left, XK_Left, XK_BackSpace}, "abc"}, // at the start: the bell
        {"abc", {XK_Left, XK_Delete}, "ac"},
        {"abc", {XK_Left, XK_Right, XK_Right, XK_Delete}, "ab"},   // Right stops at the end
        {"", {XK_Down}, ""},
        {"xy", {XK_Down}, ""}, // Down on the line being typed empties it
    };
    for (const Case& c : cases) EXPECT_EQ(line_after(c.text, c.keys), c.line) << c.text;
}

TEST_P(X11Input, HistoryRecallsNewestFirst)
{
    EXPECT_EQ(line_after("", {XK_Up}), ""); // empty history: the bell
    // Within one wait, after the lines A and B were entered.
    const std::vector<std::pair<std::string, std::vector<KeySym>>> cases = {
        {"", {XK_Up}},
        {"", {XK_Up, XK_Up}},
        {"", {XK_Up, XK_Up, XK_Down}},
        {"x", {XK_Up, XK_Down}},
        {"x", {XK_Up, XK_Down, XK_Down}},
        {"", {XK_Up, XK_Up, XK_Up}}, // no third line: the bell
    };
    const char* expected[] = {"B", "A", "B", "x", "", "A"};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        tg_x11_history_reset_for_tests();
        line_after("A");
        line_after("B");
        EXPECT_EQ(line_after(cases[i].first, cases[i].second), expected[i]) << i;
    }

    // AB right after ABC is not remembered; ABD is.
    line_after("ABC");
    line_after("AB");
    EXPECT_EQ(line_after("", {XK_Up}), "ABC");
    line_after("ABD");
    EXPECT_EQ(line_after("", {XK_Up}), "ABD");
}

TEST_P(X11Input, HistoryKeepsFortyLines)
{
    for (int ups : {40, 41}) {
        tg_x11_history_reset_for_tests();
        for (int i = 1; i <= 41; ++i) line_after("L" + std::to_string(i));
        // L1 was overwritten; a 41st Up rings the bell and the line stays.
        EXPECT_EQ(line_after("", std::vector<KeySym>(static_cast<std::size_t>(ups), XK_Up)), "L2") << ups;
    }
}

TEST_P(X11Input, LinesHoldAtMost257Characters)
{
    std::string text(257, 'q');
    type("z");
    key(XK_Return);
    EXPECT_EQ(wait(text, true), 2);
    EXPECT_EQ(text, std::string(257, 'q'));
    std::string shorter(256, 'q');
    type("z");
    key(XK_Return);
    EXPECT_EQ(wait(shorter, true), 2);
    EXPECT_EQ(shorter, std::string(256, 'q') + "z");
}

TEST_P(X11Input, TabClickAndRedrawEndTheEventWait)
{
    std::string text;
    type("ab");
    key(XK_Tab);
    EXPECT_EQ(wait(text), 3);
    EXPECT_EQ(text, "ab");

    click(250, 353);
    EXPECT_EQ(wait(text), 0);
    EXPECT_FLOAT_EQ(x_, 250.0f / 707.0f);
    EXPECT_FLOAT_EQ(y_, 354.0f / 707.0f);

    XEvent e{};
    e.xexpose.type = Expose;
    send(e, ExposureMask);
    EXPECT_EQ(wait(text), 1);
}

TEST_P(X11Input, ClicksComeBackInWorldCoordinates)
{
    tg_datawindow(0, 0, 10, 707, status);
    tg_viewport(0, 0, 500.0f / 707.0f, 1, status);
    click(250, 354);
    int event_type = -9;
    float x = 0, y = 0;
    tg_inp_coordinate(1, 1, event_type, x, y, status);
    EXPECT_EQ(event_type, 0);
    EXPECT_NEAR(x, 5.0f, 1e-5);
    EXPECT_NEAR(y, 353.0f, 1e-3);
}

TEST_P(X11Input, SetUpdateEndsTheNextWaitWithARedraw)
{
    tg_set_update(1, status);
    int event_type = -9;
    float x = 0, y = 0;
    tg_inp_coordinate(1, 1, event_type, x, y, status);
    EXPECT_EQ(event_type, 1);
    std::string text;
    tg_set_update(1, status);
    EXPECT_EQ(wait(text), 1);
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST_P(X11Input, ResizeIsNoticedByOnePoll)
{
    bool resized = true;
    tg_inp_resize(1, resized, status);
    EXPECT_FALSE(resized);
    TgX11State& s = tg_x11_state();
    XResizeWindow(s.display, s.window, 600, 600); // the user drags the window
    XSync(s.display, False);
    tg_inp_resize(1, resized, status);
    EXPECT_TRUE(resized);
    EXPECT_EQ(s.x_pixels, 424);
    EXPECT_EQ(s.y_pixels, 600);
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST_P(X11Input, CrossHairAndRubberBandLeaveNothingBehind)
{
    Snapshot before;
    tg_set_rubberband(1, 2, 100.5f, 100.5f, status);
    TgX11State& s = tg_x11_state();
    for (int step = 0; step < 3; ++step) {
        // The waits select motion only while they run.
        XSelectInput(s.display, s.window,
                     KeyPressMask | ButtonPressMask | ExposureMask | StructureNotifyMask | PointerMotionMask);
        XEvent e{};
        e.xmotion.type = MotionNotify;
        e.xmotion.x = 200 + 50 * step;
        e.xmotion.y = 300 - 20 * step;
        send(e, PointerMotionMask);
        int event_type = -9;
        float x = 0, y = 0;
        tg_inp_coordinate(1, 10, event_type, x, y, status);
        EXPECT_EQ(event_type, -2);
        EXPECT_FALSE(s.crosshair_drawn);
        EXPECT_FALSE(s.rubber_drawn);
    }
    int event_type = -9;
    float x = 0, y = 0;
    tg_inp_coordinate(1, 10, event_type, x, y, status); // nothing queued
    EXPECT_EQ(event_type, -1);
    Snapshot after;
    for (int r = 0; r < 707; r += 7)
        for (int c = 0; c < 500; c += 7) ASSERT_EQ(after.at(c, r), before.at(c, r)) << c << "," << r;
    tg_set_rubberband(1, 0, 0, 0, status);
    EXPECT_EQ(s.rubber_mode, 0);
}

// Without a font the event wait returned at once with no event type, so a
// widget that waits again spun for ever.
TEST_P(X11Input, NoFontGivesADefinedEventAndABadStatus)
{
    TgX11State& s = tg_x11_state();
    s.font_pending = false;
    s.font_usable = false;
    std::string text;
    qtest::TerminalCapture term;
    EXPECT_EQ(wait(text), -1);
    EXPECT_EQ(status, ST_TG + 1);
    EXPECT_EQ(term.lines(), (std::vector<std::string>{"Font not available",
                                                      "WARNING: String not successfully input from X-11 workstation"}));
}

INSTANTIATE_TEST_SUITE_P(Depth, X11Input, ::testing::Values(24, 8),
                         [](const ::testing::TestParamInfo<int>& p) { return "Depth" + std::to_string(p.param); });

} // namespace
