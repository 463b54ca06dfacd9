// Every text of the main menus and forms lies whole inside its box in the
// real X11 window (a virtual X server), at the default window size and
// resized to 700 x 1000: the top menu, the powder-diffraction interface,
// the CALIBRANT, CAKE and geometry forms with their text pages, and the
// MASK menu, run in-process as a user drives them: every wait of the window
// is answered by a click on a text then shown or by a typed line.
//
// The window's driver is watched. For each text it records the pixels its
// characters cover, from the metrics of the font that draws it; for each
// filled polygon and image the pixel box it paints. At every flush the
// screen since the last clear is judged: a text lies inside the window,
// inside the clip rectangle in force when it was drawn (a text page's line
// below its last whole one may leave it downwards), and inside its box
// (the last filled shape drawn before it under its anchor); a shape drawn
// later that covers part of a text (and no copy of the text drawn after
// it) cuts it.
#include <gtest/gtest.h>

#include "frame/gui/qto_gui.hpp"
#include "frame/gui/qto_gui_interfaces.hpp"
#include "frame/qto.hpp"
#include "frame/qto_internal.hpp"
#include "gs/gs.hpp"
#include "gs/gs_internal.hpp"
#include "gs/widgets/gs_widgets_internal.hpp"
#include "io/io.hpp"
#include "ma/ma_profiles.hpp"
#include "ops/diffraction/qto_cake.hpp"
#include "ops/diffraction/qto_cake_internal.hpp"
#include "ops/diffraction/qto_calibrant.hpp"
#include "ops/diffraction/qto_dif_internal.hpp"
#include "ops/display/qto_mask.hpp"
#include "support/dialogue_probe.hpp"
#include "support/fresh_program.hpp"
#include "support/qalto_test.hpp"
#include "support/xvfb.hpp"
#include "tg/tg.hpp"
#include "tg/tg_internal.hpp"
#include "tg/x11/tg_x11.hpp"
#include "tg/x11/tg_x11_internal.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Box {
    int left = 0, top = 0, right = -1, bottom = -1; // window pixels, inclusive

    bool contains(int column, int row) const
    {
        return column >= left && column <= right && row >= top && row <= bottom;
    }
    bool contains(const Box& b) const { return b.left >= left && b.right <= right && b.top >= top && b.bottom <= bottom; }
    bool meets(const Box& b) const { return b.left <= right && b.right >= left && b.top <= bottom && b.bottom >= top; }
    std::string str() const
    {
        std::ostringstream o;
        o << "(" << left << "," << top << ")-(" << right << "," << bottom << ")";
        return o.str();
    }
};

// One thing painted: a text with the pixels of its characters, or a shape
// (filled polygon, image) with the pixel box it paints.
struct Painted {
    bool is_text = false;
    Box box;
    std::string text, font;
    int column = 0, row = 0; // the text's anchor
    bool clipped = false;
    Box clip;
};

// What the user does at the next wait: a click on the text TEXT as the
// screen shows it (its last copy), or the line TEXT typed and ended.
struct Action {
    bool click = true;
    std::string text;
};
Action click(const std::string& text) { return {true, text}; }
Action typed(const std::string& text) { return {false, text}; }

struct Watch {
    std::vector<Painted> screen;  // since the last clear
    std::set<std::string> faults; // texts cut (and boxes), with why
    std::set<std::string> shown;  // every text drawn
    std::string size;             // the window size, for the faults
    std::deque<Action> actions;   // the user's, in order
    std::string missed;           // a click on a text not shown
};

Watch& watch()
{
    static Watch w;
    return w;
}

// The pixels a box of N vertices covers with its outline: a polygon fills
// up to its right and lower edges, and the outline on them is drawn in the
// last column and row where they lie on the window's edge.
Box shape_box(int n, const float* x, const float* y)
{
    const TgX11State& s = tg_x11_state();
    Box b{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    for (int i = 0; i < n; ++i) {
        b.left = std::min(b.left, tg_x11_col(x[i]));
        b.right = std::max(b.right, tg_x11_col(x[i]));
        b.top = std::min(b.top, tg_x11_row(y[i]));
        b.bottom = std::max(b.bottom, tg_x11_row(y[i]));
    }
    if (b.right == s.x_pixels) b.right = s.x_pixels - 1;
    if (b.bottom == s.y_pixels) b.bottom = s.y_pixels - 1;
    return b;
}

void add_shape(const Box& b)
{
    Painted p;
    p.box = b;
    watch().screen.push_back(p);
}

// Whether the text painted K-th is hidden by a shape painted over it later.
bool hidden(std::size_t k)
{
    const std::vector<Painted>& v = watch().screen;
    for (std::size_t j = k + 1; j < v.size(); ++j)
        if (!v[j].is_text && v[j].box.contains(v[k].box)) return true;
    return false;
}

// A text page shows one line more than it has room for, cut by its lower
// edge, to show that the text goes on: a line that leaves its clip
// rectangle only there.
bool peeks_below(const Painted& t)
{
    return t.box.left >= t.clip.left && t.box.right <= t.clip.right && t.box.top >= t.clip.top &&
           t.box.top <= t.clip.bottom;
}

// The screen as it stands: every text judged against what was drawn
// before and after it.
void judge()
{
    const std::vector<Painted>& v = watch().screen;
    const TgX11State& s = tg_x11_state();
    const Box window{0, 0, s.x_pixels - 1, s.y_pixels - 1};
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Painted& t = v[i];
        if (!t.is_text) {
            // Buttons and boxes lie in the window too.
            if (!window.contains(t.box))
                watch().faults.insert(watch().size + ": a box " + t.box.str() + " runs out of the window");
            continue;
        }
        bool gone = false, redrawn = false;
        std::size_t cut_by = 0;
        for (std::size_t j = i + 1; j < v.size(); ++j) {
            const Painted& later = v[j];
            if (later.is_text) {
                if (cut_by > 0 && later.text == t.text && later.box.contains(t.box) && t.box.contains(later.box))
                    redrawn = true;
            } else if (later.box.contains(t.box)) {
                gone = true;
            } else if (later.box.meets(t.box)) {
                cut_by = j;
                redrawn = false;
            }
        }
        if (gone) continue;
        std::string why;
        if (!window.contains(t.box)) why = "runs out of the window " + window.str();
        else if (t.clipped && !t.clip.contains(t.box) && !peeks_below(t)) why = "is clipped by " + t.clip.str();
        else if (cut_by > 0 && !redrawn) why = "is covered in part by a later box " + v[cut_by].box.str();
        else {
            // What shows of it: the part inside its clip rectangle.
            Box seen = t.box;
            if (t.clipped) seen = {std::max(seen.left, t.clip.left), std::max(seen.top, t.clip.top),
                                   std::min(seen.right, t.clip.right), std::min(seen.bottom, t.clip.bottom)};
            for (std::size_t k = i; k-- > 0;)
                if (!v[k].is_text && v[k].box.contains(t.column, t.row)) {
                    if (!v[k].box.contains(seen)) why = "leaves its box " + v[k].box.str();
                    break;
                }
        }
        if (!why.empty())
            watch().faults.insert(watch().size + ": \"" + t.text + "\" in " + t.font + " at " + t.box.str() + " " +
                                  why);
    }
}

// The next action at a wait: a click as a button press at the page point
// of the text's anchor, a typed line as a line ended. An exhausted script,
// or a click on a text not shown, fails the wait.
int act(int& type, std::string* line, float& x, float& y)
{
    Watch& w = watch();
    if (w.actions.empty() || !w.missed.empty()) return 1;
    const Action a = w.actions.front();
    w.actions.pop_front();
    if (!a.click) {
        if (line == nullptr) {
            w.missed = "a line typed where only a click is read: " + a.text;
            return 1;
        }
        type = 2;
        *line = a.text;
        return 0;
    }
    for (std::size_t k = w.screen.size(); k-- > 0;) {
        const Painted& p = w.screen[k];
        if (!p.is_text || p.text != a.text || hidden(k)) continue;
        const TgX11State& s = tg_x11_state();
        const float most = static_cast<float>(s.max_pixels);
        type = 0;
        x = (static_cast<float>(p.column) + 0.5f) / most;
        y = (static_cast<float>(s.y_pixels - p.row) - 0.5f) / most;
        return 0;
    }
    w.missed = "no \"" + a.text + "\" on the screen, which shows:";
    for (const Painted& p : w.screen)
        if (p.is_text) w.missed += " \"" + p.text + "\"";
    return 1;
}

// The X11 window's driver, watched, its waits answered by the actions.
const TgDriver* watching_driver()
{
    static const TgDriver driver = [] {
        TgDriver d = *tg_x11_driver();
        d.name = "watched X11 window";
        d.event = [](int, bool, std::string_view, bool, int, const float*, int& type, std::string& text, float& x,
                     float& y) { return act(type, &text, x, y); };
        // A poll finds nothing.
        d.coordinate = [](int mode, int& type, float& x, float& y) {
            if (mode != 10) return act(type, nullptr, x, y);
            type = -1;
            return 0;
        };
        d.fillarea = [](int n, const float* x, const float* y, std::int32_t& status) {
            const int ret = tg_x11_driver()->fillarea(n, x, y, status);
            if (ret == 0) add_shape(shape_box(n, x, y));
            return ret;
        };
        d.rmcellarray = [](bool mask_on, float x1, float y1, float x2, float y2, int xmaxdat, int ymaxdat,
                           int xstrelm, int ystrelm, int xnumelm, int ynumelm, const float* data,
                           const MaskByte* mask, float min, float max, int mask_colour, bool log_z,
                           std::int32_t& status) {
            const int ret =
                tg_x11_driver()->rmcellarray(mask_on, x1, y1, x2, y2, xmaxdat, ymaxdat, xstrelm, ystrelm, xnumelm,
                                             ynumelm, data, mask, min, max, mask_colour, log_z, status);
            const float x[2] = {x1, x2}, y[2] = {y1, y2};
            if (ret == 0) add_shape(shape_box(2, x, y));
            return ret;
        };
        d.text = [](float x, float y, std::string_view text, std::int32_t& status) {
            const TgX11State& s = tg_x11_state();
            Painted p;
            p.is_text = true;
            p.text = std::string(io_used(text));
            const bool rotated = std::fabs(s.text_angle) > 0.001;
            const bool measured =
                !rotated && tg_x11_text_extent(x, y, text, p.box.left, p.box.top, p.box.right, p.box.bottom);
            p.font = s.font_name;
            p.column = tg_x11_col(x);
            p.row = tg_x11_text_row(y);
            p.clipped = s.clip_on;
            p.clip = {s.clip_left, s.clip_top, s.clip_right, s.clip_bottom};
            const int ret = tg_x11_driver()->text(x, y, text, status);
            if (measured) watch().screen.push_back(p);
            if (!p.text.empty()) watch().shown.insert(p.text);
            return ret;
        };
        d.clear = [](std::int32_t& status) {
            watch().screen.clear();
            return tg_x11_driver()->clear(status);
        };
        d.update = [](std::int32_t& status) {
            judge();
            return tg_x11_driver()->update(status);
        };
        return d;
    }();
    return &driver;
}

constexpr int N = 100;

class TextFits : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        qtest::fresh_program();
        std::vector<const char*> argv = {"qalto"};
        io_setargsc(1, argv.data());
        ASSERT_TRUE(qtest::use_xvfb(24)) << "Xvfb could not be started";
        tg_set_driver(TG_CATEGORY_X11, watching_driver());
        watch() = Watch{};

        // A ring pattern with its memory, mask and 100 micron pixels.
        QtoComArrays& com = qto_com_arrays();
        com.xmaxdat = com.ymaxdat = N;
        for (auto* v : {&data, &mdata}) v->assign(N * N, 0.0f);
        for (auto* a : {&xaxis, &yaxis, &mxaxis, &myaxis}) a->resize(N);
        for (int i = 0; i < N; ++i) {
            xaxis[static_cast<std::size_t>(i)] = yaxis[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
            for (int j = 0; j < N; ++j)
                data[static_cast<std::size_t>(j * N + i)] =
                    10.0f + 5.0f * std::cos(0.5f * std::hypot(i + 0.5f - 50.0f, j + 0.5f - 50.0f));
        }
        mask.assign(N * N, 0);
        QtoDataSet& d = com.current;
        d.defined = true;
        d.xnumdat = d.ynumdat = d.xendelm = d.yendelm = N;
        d.xstrelm = d.ystrelm = 1;
        d.title = "Rings";
        d.xlabel = "X";
        d.ylabel = "Y";
        d.zlabel = "Counts";
        d.x_pixel_size = d.y_pixel_size = 1.0e-4f;
        d.data = data.data();
        d.xaxis = xaxis.data();
        d.yaxis = yaxis.data();
        com.memory.data = mdata.data();
        com.memory.xaxis = mxaxis.data();
        com.memory.yaxis = myaxis.data();
        com.mask = mask.data();
        run.graphics = true;
        run.memory_exist = true;
        run.mask_exist = true;
    }
    void TearDown() override
    {
        std::int32_t ok = STATUS_GOOD;
        gs_close_graphics(ok);
        qtest::fresh_program();
    }

    QtoRun run;
    std::int32_t status = STATUS_GOOD;
    std::vector<float> data, mdata, xaxis, yaxis, mxaxis, myaxis;
    std::vector<MaskByte> mask;
};

// The three text pages of a form ("?", HELP and INFO), each closed again.
std::vector<Action> pages()
{
    return {click("?"), click("O.K."), click("HELP"), click("O.K."), click("INFO"), click("O.K.")};
}

TEST_P(TextFits, MenusFormsAndTextPages)
{
    gs_open_graphics(status);
    ASSERT_EQ(status, STATUS_GOOD);
    if (GetParam()) Tg_x11_resize(700, 1000);
    const TgX11State& s = tg_x11_state();
    watch().size = std::to_string(s.x_pixels) + " x " + std::to_string(s.y_pixels);
    // The cake region is known, so that CAKE goes straight to its menu.
    qto_cake_state().first = false;
    qto_cake_state().region = QtoCakeRegion{0.0f, 1.5f, 0.0f, 4.0e-3f};

    std::vector<Action> a = {click("POWDER DIFFRACTION (2-D)"), click("?"), click("O.K."), click("BEAM CENTRE"),
                             click("NO CHANGE"), click("CALIBRANT"), click("SILICON")};
    auto then = [&a](const std::vector<Action>& more) { a.insert(a.end(), more.begin(), more.end()); };
    then(pages());
    then({click("X-PIXEL SIZE"), typed("75"), click("CANCEL"), click("INTEGRATE")});
    then(pages());
    then({click("O.K.")});
    then(pages());
    then({click("O.K."), click("EXCHANGE"), click("CAKE"), click("INTEGRATE")});
    then(pages());
    then({click("O.K."), click("O.K."), click("EXIT"), click("MASK"), click("?"), click("O.K."), click("EXIT"),
          click("EXIT"), click("EXIT QALTO"), click("YES")});
    watch().actions.assign(a.begin(), a.end());

    std::string out;
    {
        // No terminal question is expected: one would find no answer.
        std::FILE* empty = std::tmpfile();
        io_stream_attach(IO_UNIT_STDIN, empty, false);
        io_dbdb().command_mode = 1;
        qtest::TerminalCapture terminal;
        qto_gui(QTO_VERSION, true, run, status);
        out = terminal.text();
        io_stream_attach(IO_UNIT_STDIN, stdin, false);
        std::fclose(empty);
    }
    EXPECT_EQ(status, STATUS_GOOD) << out;
    EXPECT_EQ(watch().missed, "") << watch().actions.size() << " actions left\n" << out;
    EXPECT_TRUE(watch().actions.empty()) << watch().actions.size() << " actions left\n" << out;
    // Every screen was shown.
    for (const char* text : {"QALTO: SCIENTIFIC INTERFACES", "POWDER DIFFRACTION", "BEAM CENTRE:",
                             "CALIBRANT PATTERN REFINEMENT", "EXPERIMENTAL GEOMETRY", "TYPE OF AZIMUTH/RADIAL OR",
                             "MASK PEAKS (5)", "INTERACTIVE VARIABLE UPDATING FORM", "Angstroms"})
        EXPECT_TRUE(std::any_of(watch().shown.begin(), watch().shown.end(),
                                [&](const std::string& t) { return t.find(text) != std::string::npos; }))
            << text;
    std::string faults;
    for (const std::string& f : watch().faults) faults += f + "\n";
    EXPECT_TRUE(watch().faults.empty()) << watch().faults.size() << " faults:\n" << faults;
}

// After VORN's OPTIMISE the listing of the fitted parameters was drawn
// under the menu buttons and cut after its header: it lies whole, in view,
// above them. The data are a Gaussian drifting from row to row; the
// answers are read as lines in command mode.
TEST_P(TextFits, VornFitListingStaysClearOfTheMenu)
{
    gs_open_graphics(status);
    ASSERT_EQ(status, STATUS_GOOD);
    if (GetParam()) Tg_x11_resize(700, 1000);
    const TgX11State& s = tg_x11_state();
    watch().size = std::to_string(s.x_pixels) + " x " + std::to_string(s.y_pixels);
    for (int r = 1; r <= N; ++r) {
        float* row = data.data() + (r - 1) * N;
        std::fill(row, row + N, 5.0f);
        ma_1dgaussian(N, 1, N, 100.0f, 20.0f + 0.5f * static_cast<float>(r), 2.0f, 5.0f, 9, row, status);
    }
    qto_com_arrays().current.yendelm = 20;
    // Every row shown, so that the screen holds the listing of the last.
    int retstat = 0;
    io_set_ikeyvalue("VORN_DIS_FREQUENCY", 1, retstat, status);
    std::vector<float> vectors(static_cast<std::size_t>(run.max_vec_values) * run.max_vectors, 0.0f);
    qto_com_arrays().vectors = vectors.data();

    std::string out;
    {
        qtest::Answers answers("INITIALISE\n1\n30.0\n9.5\nGAUSSIAN\n1\n25.0\n105.0\n1\n27.0\n55.0\nEXIT\n"
                               "OPTIMISE\nEXIT\n");
        qtest::TerminalCapture terminal;
        qto_gui_vorn(run, status);
        out = terminal.text();
    }
    qto_com_arrays().vectors = nullptr;
    ASSERT_EQ(status, STATUS_GOOD) << out;
    const std::vector<std::string>& listing = qto_gui_vorn_fit().text;
    ASSERT_GE(listing.size(), 7u) << out;
    // On the screen the fit left, under its menu, every line of the
    // listing shows whole.
    const std::vector<Painted>& screen = watch().screen;
    for (const std::string& line : listing) {
        if (io_used(line).empty()) continue;
        bool seen = false;
        for (std::size_t k = 0; k < screen.size(); ++k)
            if (screen[k].is_text && screen[k].text == io_used(line) && !hidden(k)) seen = true;
        EXPECT_TRUE(seen) << watch().size << ": \"" << line << "\" not in view";
    }
    std::string faults;
    for (const std::string& f : watch().faults) faults += f + "\n";
    EXPECT_TRUE(watch().faults.empty()) << watch().faults.size() << " faults:\n" << faults;
}

INSTANTIATE_TEST_SUITE_P(DefaultAndResized, TextFits, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Resized") : std::string("DefaultSize");
                         });

} // namespace
