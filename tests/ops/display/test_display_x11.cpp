// The display on the real X11 window of a virtual server, at 24 bits
// (TrueColor) and 8 bits (PseudoColor): a ramp shown in grey through the
// keyboard Z-SCALE, the colour table rotated from the LEVELS TO ROTATE menu
// (its choices replayed from a macro), the click read-out's box, and the
// result image of the scaled subtraction.
#include "tg/x11_fixture.hpp"

#include "gs/gs_fixture.hpp"
#include "ops/display/qto_pixel_internal.hpp"
#include "ops/display/qto_scaling.hpp"
#include "support/dialogue_probe.hpp"

#include <array>
#include <cmath>
#include <fstream>
#include <set>

namespace {

constexpr int NX = 101, NY = 21;

class DisplayWindow : public X11Window {
protected:
    void SetUp() override
    {
        X11Window::SetUp();
        gs_reset_for_tests();
        gstest::set_args({});
        gs_open_graphics(status);
        ASSERT_EQ(status, STATUS_GOOD);
        for (int i = 0; i < NX; ++i) x.push_back(static_cast<float>(i) + 0.5f);
        for (int j = 0; j < NY; ++j) y.push_back(static_cast<float>(j) + 0.5f);
        for (int j = 0; j < NY; ++j)
            for (int i = 0; i < NX; ++i) data.push_back(10.0f * static_cast<float>(i));
    }
    void TearDown() override
    {
        std::int32_t ok = STATUS_GOOD;
        io_close_inmacro(ok);
        ok = STATUS_GOOD;
        gs_close_graphics(ok);
        gs_reset_for_tests();
        X11Window::TearDown();
    }
    void plot()
    {
        gs_plot(NX, NY, data.data(), x.data(), y.data(), 1, 1, NX, NY, "Ramp", "X", "Y", "Z", status);
        gs_update(status);
        ASSERT_EQ(status, STATUS_GOOD);
    }
    // The window column and row of data point (X, Y) of the last drawing.
    static std::pair<int, int> at_data(float xd, float yd)
    {
        std::int32_t s = STATUS_GOOD;
        return at_page(tg_wc2pc(true, xd, s), tg_wc2pc(false, yd, s));
    }
    static std::pair<int, int> at_page(float xp, float yp)
    {
        const TgX11State& s = tg_x11_state();
        const float m = static_cast<float>(s.max_pixels);
        return {static_cast<int>(xp * m), s.y_pixels - 1 - static_cast<int>(yp * m)};
    }
    // The colour (0..255 each) the window shows for a pixel value.
    static std::array<int, 3> rgb(unsigned long pixel)
    {
        const TgX11State& s = tg_x11_state();
        if (s.truecolor) {
            const int a = static_cast<int>((pixel >> 16) & 255), b = static_cast<int>((pixel >> 8) & 255),
                      c = static_cast<int>(pixel & 255);
            return s.rgb_order ? std::array<int, 3>{a, b, c} : std::array<int, 3>{c, b, a};
        }
        XColor colour{};
        colour.pixel = pixel;
        XQueryColor(s.display, s.colourmap, &colour);
        return {colour.red >> 8, colour.green >> 8, colour.blue >> 8};
    }
    // The pixel value shown at data column I (value 10 (I - 1)), middle row.
    static unsigned long ramp_pixel(const Snapshot& shot, int i)
    {
        const auto [c, r] = at_data(static_cast<float>(i) - 0.5f, 10.5f);
        return shot.at(c, r);
    }
    // The ramp as a data set, its whole extent the region; VALUES its data.
    QtoDataSet ramp(std::vector<float>& values)
    {
        QtoDataSet set;
        set.xnumdat = NX;
        set.ynumdat = NY;
        set.set_roi(set.extent());
        set.title = "Ramp";
        set.xlabel = "X";
        set.ylabel = "Y";
        set.zlabel = "Z";
        set.data = values.data();
        set.xaxis = x.data();
        set.yaxis = y.data();
        return set;
    }
    void replay(const std::vector<std::string>& lines)
    {
        std::string name = dir.file("in.mac");
        std::ofstream out(name);
        for (const std::string& l : lines) out << l << "\n";
        out.close();
        io_open_inmacro(false, name, status);
        ASSERT_EQ(status, STATUS_GOOD);
    }
    qtest::TempDir dir;
    std::vector<float> x, y, data;
};

TEST_P(DisplayWindow, GreyScaleZScaleAndRotation)
{
    int choice = 0, levels = 0;
    gs_inq_lutchoice(choice, levels, status);
    gs_set_lutchoice(3, levels, status);
    gs_colours(status);
    {
        qtest::Answers answers("1\n0\n500\nNO\n");
        qtest::TerminalCapture terminal;
        qto_zscale(status);
    }
    ASSERT_EQ(status, STATUS_GOOD);
    plot();
    int first = 0, last = 0;
    tg_inq_imagerange(first, last, status);
    const int step = 255 / std::max(last - first, 1) + 1;
    std::array<int, 3> mid{}, mid_after{};
    unsigned long mid_pixel = 0;
    {
        const Snapshot shot;
        // At and above the maximum white; half way mid-grey within a level.
        for (int i : {51, 61, 101}) EXPECT_EQ(rgb(ramp_pixel(shot, i)), (std::array<int, 3>{255, 255, 255})) << i;
        EXPECT_LE(rgb(ramp_pixel(shot, 1))[0], step); // the lowest level: black
        mid_pixel = ramp_pixel(shot, 26);
        mid = rgb(mid_pixel);
        EXPECT_EQ(mid[0], mid[1]);
        EXPECT_EQ(mid[1], mid[2]);
        EXPECT_NEAR(mid[0], 127.5, step + 1) << "levels " << last - first + 1;
    }
    // The table's colours before the rotation, by index.
    std::array<std::array<float, 3>, 256> before{};
    for (int k = 0; k < 256; ++k)
        for (int c = 0; c < 3; ++c) before[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)] = tg_db_colours().table[k][c];
    int index = -1;
    for (int k = first; k <= last; ++k)
        if (std::lround(before[static_cast<std::size_t>(k)][0] * 255.0f) == mid[0] ||
            std::lround(before[static_cast<std::size_t>(k)][0] * 255.0f) == mid[0] + 1 ||
            std::lround(before[static_cast<std::size_t>(k)][0] * 255.0f) == mid[0] - 1) {
            if (index < 0) index = k;
        }
    ASSERT_GE(index, first + 10);

    replay({"+ 10", "EXIT"});
    {
        qtest::TerminalCapture terminal;
        qto_rotatelut({NX, NY}, ramp(data), status);
    }
    ASSERT_EQ(status, STATUS_GOOD);
    gs_update(status);
    {
        const Snapshot shot;
        const unsigned long p = ramp_pixel(shot, 26);
        mid_after = rgb(p);
        if (GetParam() == 8) {
            EXPECT_EQ(p, mid_pixel); // the same index, its colour changed
        }
        // Each pixel now shows the colour that stood 10 entries lower.
        const float expected = before[static_cast<std::size_t>(index - 10)][0] * 255.0f;
        EXPECT_NEAR(mid_after[0], expected, step + 1);
        EXPECT_NEAR(mid[0] - mid_after[0], 10.0 * 255.0 / (last - first), step + 1);
    }
}

TEST_P(DisplayWindow, ClickWritesItsBoxAtTheTopLeftOfTheMessageRegion)
{
    plot();
    float mx1 = 0, my1 = 0, mx2 = 0, my2 = 0;
    gs_inq_message(mx1, my1, mx2, my2, status);
    bool update_image = true, update_menu = true;
    qto_click(qto_view_of(NX, NY, ramp(data)), 9.5f, 20.5f, update_image, update_menu, status);
    ASSERT_EQ(status, STATUS_GOOD);
    gs_update(status);
    const Snapshot shot;
    // Inside the box: white, with blue text; just right of it the page as it was.
    int white = 0, blue = 0;
    const auto [c1, r1] = at_page(0.002f, my2 - 0.002f);
    const auto [c2, r2] = at_page(0.158f, my2 - 0.068f);
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) {
            const auto p = rgb(shot.at(c, r));
            if (p == std::array<int, 3>{255, 255, 255}) ++white;
            if (p[2] > 150 && p[0] < 100 && p[1] < 100) ++blue;
        }
    const int area = (r2 - r1 + 1) * (c2 - c1 + 1);
    EXPECT_GT(white, area / 2);
    EXPECT_GT(blue, 20);
}

// The scaled subtraction draws its result: with the memory the data divided
// by the factor the image is one flat colour; with another factor it is a
// ramp again. O.K. leaves the last result drawn.
TEST_P(DisplayWindow, ScaledSubtractionDrawsItsResult)
{
    std::vector<float> memory;
    for (float v : data) memory.push_back(v / 2.5f);
    for (const auto& [factor, flat] : {std::pair{"2.5", true}, std::pair{"1.0", false}}) {
        SCOPED_TRACE(factor);
        qto_scaledsub_reset_for_tests();
        std::vector<float> d = data;
        replay({factor, "O.K."});
        {
            qtest::TerminalCapture terminal;
            QtoDataSet set = ramp(d);
            qto_gui_scaledsub({NX, NY}, set, ramp(memory), status);
            io_close_inmacro(status);
        }
        ASSERT_EQ(status, STATUS_GOOD);
        gs_update(status);
        const Snapshot shot;
        std::set<unsigned long> shown;
        for (int j = 1; j <= NY; j += 4)
            for (int i = 1; i <= NX; i += 5) {
                const auto [c, r] = at_data(static_cast<float>(i) - 0.5f, static_cast<float>(j) - 0.5f);
                shown.insert(shot.at(c, r));
            }
        if (flat)
            EXPECT_EQ(shown.size(), 1u);
        else
            EXPECT_GT(shown.size(), 5u);
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, DisplayWindow, ::testing::Values(24, 8));

} // namespace
