// Widgets on the real X11 window under a virtual X server: a menu drawn and
// chosen from by synthetic clicks sent through the server, a warning closed
// by its O.K. button, and the progress bar as the window shows it.
#include "tg/x11_fixture.hpp"

#include "gs/gs_fixture.hpp"
#include "gs/widgets/gs_widgets_internal.hpp"

#include <X11/keysym.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

const std::string NAMES[9] = {"ALPHA", "BETA", "GAMMA", "DELTA", "EPSILON", "ZETA", "ETA", "THETA", "IOTA"};
const std::string TITLE[1] = {"CHOOSE ONE"};

// Fixture for every test below, run once per value given at the instantiation at the end (24 and
// 8); the base class is set up first and torn down last, so the server and window outlive the
// graphics opened here.
class WidgetWindow : public X11Window {
protected:
    void SetUp() override
    {
        X11Window::SetUp();
        gs_reset_for_tests();
        gs_widgets_reset_for_tests();
        gstest::set_args({});
        // Graphics open only after both reset calls, so each test starts from the same widget and
        // graphics state whichever test ran before it.
        gs_open_graphics(status);
        ASSERT_EQ(status, STATUS_GOOD);
    }
    void TearDown() override
    {
        // ok is set back to good before each close, so an error left by closing the log does not
        // reach the close of graphics.
        std::int32_t ok = STATUS_GOOD;
        io_close_logfile(ok);
        ok = STATUS_GOOD;
        gs_close_graphics(ok);
        gs_widgets_reset_for_tests();
        gs_reset_for_tests();
        X11Window::TearDown();
    }

    // The window pixel of a page point.
    static int column_of_page(float x) { return static_cast<int>(std::lround(x * static_cast<float>(tg_x11_state().max_pixels))); }
    // X rows grow downward while page y grows upward, hence the flip: with y_pixels 768 and
    // max_pixels 1024, y 0.5 gives 768 - 512 = 256.
    static int row_of_page(float y)
    {
        const TgX11State& s = tg_x11_state();
        return s.y_pixels - static_cast<int>(std::lround(y * static_cast<float>(s.max_pixels)));
    }
    // A button press at a page point, sent through the server.
    static void click(float x, float y)
    {
        TgX11State& s = tg_x11_state();
        XEvent e{};
        e.xbutton.type = ButtonPress;
        e.xbutton.button = Button1;
        e.xbutton.x = column_of_page(x);
        e.xbutton.y = row_of_page(y);
        e.xbutton.same_screen = True;
        e.xany.display = s.display;
        e.xany.window = s.window;
        // The event is sent with propagation off and selected by ButtonPressMask; XSync then waits
        // until the server has handled the request, so the event is queued before a widget starts
        // waiting.
        XSendEvent(s.display, s.window, False, ButtonPressMask, &e);
        XSync(s.display, False);
    }
    static void key(KeySym sym, unsigned int state = 0)
    {
        TgX11State& s = tg_x11_state();
        XEvent e{};
        e.xkey.type = KeyPress;
        e.xkey.keycode = XKeysymToKeycode(s.display, sym);
        // state carries the modifier bits, such as ControlMask for Control-J below.
        e.xkey.state = state;
        e.xkey.same_screen = True;
        e.xany.display = s.display;
        e.xany.window = s.window;
        XSendEvent(s.display, s.window, False, KeyPressMask, &e);
        XSync(s.display, False);
    }
    static void type(std::string_view text)
    {
        // Each character is used directly as a KeySym; this holds for the letters and digits typed
        // here, whose Latin-1 keysyms equal their character codes.
        for (char ch : text) key(static_cast<KeySym>(ch));
    }
    static bool shows(const Snapshot& snap, float x, float y, int colour)
    {
        int index = 0;
        std::int32_t s = STATUS_GOOD;
        gs_inq_colourindex(colour, index, s);
        // The colour index is turned into the pixel value the window uses, then compared with the
        // snapshot pixel under the page point.
        const unsigned long got = snap.at(column_of_page(x), row_of_page(y)), want = image_pixel(index);
        // Without true colour, pixels are compared exactly.
        if (!tg_x11_state().truecolor) return got == want;
        // With true colour, each of the three 8-bit channels may differ by up to 2: 0xFF0000
        // against 0xFD0101 differs by 1, 1 and 2, so it matches.
        for (int shift : {0, 8, 16}) {
            const long a = static_cast<long>((got >> shift) & 0xFFu), b = static_cast<long>((want >> shift) & 0xFFu);
            if (std::labs(a - b) > 2) return false;
        }
        return true;
    }
    static GsDrawnMenu drawn()
    {
        GsDrawnMenu m;
        std::int32_t s = STATUS_GOOD;
        // The status is not checked; a failed inquiry leaves m as default-constructed.
        gs_inq_drawn_menu(m, s);
        return m;
    }
};

TEST_P(WidgetWindow, SevenItemsInThreeColumnsAndAClickOnTheFifth)
{
    qtest::TempDir dir;
    std::string log_name = dir.file("log");
    io_open_logfile(false, log_name, status);
    gs_set_menulayout(0, 3, 30, 10, status);
    // Nine names are passed but only seven are drawn, so THETA and IOTA get no buttons.
    gs_menu(1, 1, TITLE, 9, 7, NAMES, 0.05f, 0.3f, 0.65f, 0.7f, status);
    gs_update(status);
    ASSERT_EQ(status, STATUS_GOOD);
    const GsDrawnMenu m = drawn();
    // Three rows under the title: items 1, 4 and 7 begin them.
    const float h = 0.4f / 4.0f;
    for (int item : {1, 4, 7}) {
        const std::size_t k = static_cast<std::size_t>(item - 1);
        EXPECT_NEAR(m.by1[k], 0.7f - h * static_cast<float>((item - 1) / 3 + 2) + 0.05f * h, 1e-5) << item;
        EXPECT_FLOAT_EQ(m.bx1[k], m.bx1[0]);
    }
    {
        Snapshot snap;
        for (int item = 1; item <= 7; ++item) {
            const std::size_t k = static_cast<std::size_t>(item - 1);
            // The sample point lies 10% in from the left and 30% up, inside the button.
            const float x = m.bx1[k] + 0.1f * (m.bx2[k] - m.bx1[k]), y = m.by1[k] + 0.3f * (m.by2[k] - m.by1[k]);
            EXPECT_TRUE(shows(snap, x, y, GS_YELLOW)) << item;
        }
        // The places of items 8 and 9 are panel.
        EXPECT_TRUE(shows(snap, m.bx1[4], m.by1[6] + 0.05f, GS_BLUE));
        EXPECT_TRUE(shows(snap, m.bx1[5] + 0.05f, m.by1[6] + 0.05f, GS_BLUE));
    }

    // Item 5 is the middle of the second row, which is EPSILON.
    click((m.bx1[4] + m.bx2[4]) / 2.0f, (m.by1[4] + m.by2[4]) / 2.0f);
    std::string chosen;
    int return_type = -9;
    float x = 0, y = 0;
    gs_inp_menuchoice(9, 7, NAMES, 1, return_type, chosen, x, y, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(return_type, 1);
    EXPECT_EQ(chosen, "EPSILON");
    io_close_logfile(status);
    std::ifstream in(log_name);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    EXPECT_TRUE(qtest::has_line(lines, "GRAPHICAL MENU: EPSILON"));
}

TEST_P(WidgetWindow, AClickBetweenButtonsByReturnType)
{
    gs_set_menulayout(0, 3, 30, 10, status);
    gs_menu(1, 1, TITLE, 9, 7, NAMES, 0.05f, 0.3f, 0.65f, 0.7f, status);
    const GsDrawnMenu m = drawn();
    // between_x lies in the gap between the first two buttons of the top item row.
    const float between_x = (m.bx2[0] + m.bx1[1]) / 2.0f, row_y = (m.by1[0] + m.by2[0]) / 2.0f;
    // Data coordinates of the last drawing: 100 units across the page.
    gs_set_dddr(0, 0, 100, 100, status);
    gs_set_dgpp(0, 0, 0.7071f, 1, status);
    tg_datawindow(0, 0, 100, 100, status);
    tg_viewport(0, 0, 0.7071f, 1, status);
    ASSERT_EQ(status, STATUS_GOOD);

    // Waiting for a button, the click between is ignored.
    click(between_x, row_y);
    click((m.bx1[1] + m.bx2[1]) / 2.0f, row_y);
    std::string chosen;
    int return_type = -9;
    float x = -1, y = -1;
    gs_inp_menuchoice(9, 7, NAMES, 1, return_type, chosen, x, y, status);
    EXPECT_EQ(return_type, 1);
    EXPECT_EQ(chosen, "BETA");

    // Taking points, it is returned in data coordinates.
    click(between_x, row_y);
    // With return type 2 the gap click comes back as return type 0 with a blank choice.
    gs_inp_menuchoice(9, 7, NAMES, 2, return_type, chosen, x, y, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(return_type, 0);
    EXPECT_EQ(chosen, " ");
    const float max = static_cast<float>(tg_x11_state().max_pixels);
    // The pixel column over max_pixels gives the page x, and over the viewport width 0.7071 times
    // 100 gives the data x.
    EXPECT_NEAR(x, static_cast<float>(column_of_page(between_x)) / max / 0.7071f * 100.0f, 0.01f);
    // y_pixels minus the row gives back the rounded page pixel height, so over max_pixels times
    // 100 gives the data y.
    EXPECT_NEAR(y, static_cast<float>(tg_x11_state().y_pixels - row_of_page(row_y)) / max * 100.0f, 0.01f);
}

TEST_P(WidgetWindow, WarningClosesOnOk)
{
    const std::string lines[2] = {"The file could not be read.", "Check its name."};
    float ok[4] = {};
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    gs_inq_guiregion(x1, y1, x2, y2, status);
    // ok receives the box of the O.K. button drawn here; its centre is clicked next.
    gs_draw_warning(0, x1, y1, x2, y2, 2, 2, lines, ok, status);
    // A click beside the button is ignored; one on it closes the box.
    click(x1 + 0.01f, y1 + 0.01f);
    click((ok[0] + ok[2]) / 2.0f, (ok[1] + ok[3]) / 2.0f);
    gs_fwarning(2, 2, lines, status);
    ASSERT_EQ(status, STATUS_GOOD);
    Snapshot snap;
    EXPECT_TRUE(shows(snap, x1 + 0.005f, y2 - 0.02f, GS_RED));
}

TEST_P(WidgetWindow, ProgressBarFillsByFraction)
{
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int style = 0;
    gs_inq_progress(x1, y1, x2, y2, style, status);
    const float w = x2 - x1, h = y2 - y1;
    // The bar is sampled at 60% of the progress region's height.
    const float bar_y = y1 + 0.6f * h;
    gs_progress("HALF WAY", 0.5f, status);
    {
        Snapshot snap;
        // At 0.5 the left part of the bar is filled red and the right part stays white; at 1.0 the
        // point at 93% is red too.
        EXPECT_TRUE(shows(snap, x1 + 0.2f * w, bar_y, GS_RED));
        EXPECT_TRUE(shows(snap, x1 + 0.8f * w, bar_y, GS_WHITE));
        EXPECT_TRUE(shows(snap, x1 + 0.02f * w, y1 + 0.5f * h, GS_CYAN));
    }
    gs_progress("DONE", 1.0f, status);
    ASSERT_EQ(status, STATUS_GOOD);
    Snapshot snap;
    EXPECT_TRUE(shows(snap, x1 + 0.93f * w, bar_y, GS_RED));
}

TEST_P(WidgetWindow, FileSelectionByKeysAndClicks)
{
    qtest::TempDir dir;
    const std::string root = dir.file("tree");
    std::filesystem::create_directories(root);
    // Two names share the prefix "data", so "da" alone cannot pick one file.
    for (const char* name : {"data1.img", "data2.img", "notes.txt"}) std::ofstream(root + "/" + name) << "x";
    const std::string prompt[1] = {"CHOOSE A FILE"};
    int retstat = 99;
    // The same one-line prompt serves as both prompt arguments; retstat is 0 on a choice and 1 on
    // cancel in the cases below.
    auto select = [&](int mode, std::string& name) {
        gs_fileselection(1, 1, prompt, 1, 1, prompt, mode, false, retstat, name, status);
        return retstat;
    };

    // A unique prefix completes at Tab and Return takes it.
    std::string name = root + "/";
    // Keys are queued before select runs, so the widget reads them in this order.
    type("data1");
    key(XK_Tab);
    key(XK_Return);
    EXPECT_EQ(select(GS_SELECT_EXISTING, name), 0);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(name, root + "/data1.img");
    GsDbFileselection l;
    gs_inq_db_fileselection(l, status);
    {
        Snapshot snap;
        EXPECT_TRUE(shows(snap, l.files.text_box[2] - 0.005f, l.files.text_box[1] + 0.005f, GS_YELLOW));
        EXPECT_TRUE(shows(snap, l.entry[0] - 0.5f * l.mx, (l.entry[3] + l.files.region[1]) / 2.0f, GS_BLUE));
    }

    // A shared prefix completes as far as the names agree; one more
    // character and Tab finish it.
    name = root + "/";
    // Tab on "da" extends it only to "data", where the two .img names part; "2" and a second Tab
    // finish it as data2.img.
    type("da");
    key(XK_Tab);
    type("2");
    key(XK_Tab);
    key(XK_Return);
    EXPECT_EQ(select(GS_SELECT_EXISTING, name), 0);
    EXPECT_EQ(name, root + "/data2.img");

    // A line feed typed with Control-J is refused and never recorded.
    std::string macro = dir.file("out.mac");
    io_open_outmacro(true, false, macro, status);
    // The menu is split into sixths; menu[3] - 0.5h is the middle of the top sixth, the CANCEL
    // button.
    const float h = (l.menu[3] - l.menu[1]) / 6.0f;
    float g[4] = {}, ok[4] = {};
    gs_inq_guiregion(g[0], g[1], g[2], g[3], status);
    gs_draw_warning(0, g[0], g[1], g[2], g[3], 1, 1, prompt, ok, status);
    name = root + "/";
    type("a");
    key(XK_j, ControlMask);
    type("b");
    key(XK_Return);
    // The click on O.K. closes the warning the refused line feed raises; CANCEL then ends the
    // selection with name unchanged.
    click((ok[0] + ok[2]) / 2.0f, (ok[1] + ok[3]) / 2.0f);
    click((l.menu[0] + l.menu[2]) / 2.0f, l.menu[3] - 0.5f * h); // CANCEL
    EXPECT_EQ(select(GS_SELECT_OUTPUT, name), 1);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(name, root + "/");
    std::vector<std::string> lines;
    {
        std::ifstream in(macro);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    io_close_outmacro(status);
    // After the four header lines of the recorded macro, only the one line checked next was
    // recorded.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4], "\\\\");

    // UP DIR at the root warns and stays.
    name = "/";
    // At "/" the UP DIR click raises a warning, closed by O.K., and CANCEL then returns 1 with the
    // name still "/".
    click((l.up_dir[0] + l.up_dir[2]) / 2.0f, (l.up_dir[1] + l.up_dir[3]) / 2.0f);
    click((ok[0] + ok[2]) / 2.0f, (ok[1] + ok[3]) / 2.0f);
    click((l.menu[0] + l.menu[2]) / 2.0f, l.menu[3] - 0.5f * h);
    EXPECT_EQ(select(GS_SELECT_EXISTING, name), 1);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(name, "/");
}

// The lambda names each instance by its depth, as Depth/WidgetWindow.Name/24 and /8.
INSTANTIATE_TEST_SUITE_P(Depth, WidgetWindow, ::testing::Values(24, 8),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

} // namespace
