// The mask editor on the real X11 window of a virtual server: a polygon is
// masked and grown, the mask saved, cleared and loaded again (choices
// replayed from a macro), and the picture shows exactly the masked pixels
// in the mask colour.
#include "tg/x11_fixture.hpp"

#include "gs/gs_fixture.hpp"
#include "ops/display/qto_mask.hpp"
#include "support/dialogue_probe.hpp"

#include <array>
#include <fstream>

namespace {

// A ramp image whose value is the column index 0..100 in every row, so a grey table shows it in
// neutral shades.
constexpr int NX = 101, NY = 41;

class MaskWindow : public X11Window {
protected:
    void SetUp() override
    {
        X11Window::SetUp();
        // Graphics state is reset before opening so each parameterised run starts alike.
        gs_reset_for_tests();
        qto_mask_reset_for_tests();
        gstest::set_args({});
        gs_open_graphics(status);
        ASSERT_EQ(status, STATUS_GOOD);
        for (int i = 0; i < NX; ++i) x.push_back(static_cast<float>(i) + 0.5f);
        for (int j = 0; j < NY; ++j) y.push_back(static_cast<float>(j) + 0.5f);
        for (int j = 0; j < NY; ++j)
            for (int i = 0; i < NX; ++i) data.push_back(static_cast<float>(i));
        mask.assign(NX * NY, 0);
    }
    // Closes the macro and the graphics with their own status, then resets, before the base
    // fixture tears down the window.
    void TearDown() override
    {
        std::int32_t ok = STATUS_GOOD;
        io_close_inmacro(ok);
        ok = STATUS_GOOD;
        gs_close_graphics(ok);
        gs_reset_for_tests();
        X11Window::TearDown();
    }
    // Screen pixel (column, row) for axis point (XD, YD): the plot fractions scale by max_pixels,
    // and the row counts from the window's top, hence y_pixels - 1 minus it.
    static std::pair<int, int> at_data(float xd, float yd)
    {
        std::int32_t s = STATUS_GOOD;
        const float xp = tg_wc2pc(true, xd, s), yp = tg_wc2pc(false, yd, s);
        const TgX11State& st = tg_x11_state();
        const float m = static_cast<float>(st.max_pixels);
        return {static_cast<int>(xp * m), st.y_pixels - 1 - static_cast<int>(yp * m)};
    }
    // On true colour the pixel value packs 8-bit channels in the order rgb_order gives; otherwise
    // the colour map is asked and its 16-bit channels keep their top 8 bits.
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
    std::vector<MaskByte> mask;
};

TEST_P(MaskWindow, PolygonGrownSavedClearedLoadedAndShown)
{
    int choice = 0, levels = 0;
    gs_inq_lutchoice(choice, levels, status);
    gs_set_lutchoice(3, levels, status); // grey: only the mask is coloured
    gs_colours(status);
    const std::string file = dir.file("editor.msk");
    // The square x 20..40, y 10..30 covers columns 21..40 and rows 11..30, 400 pixels; one growth
    // cycle adds a 20-pixel strip on each of its four sides but no corners, 80 more.
    replay({"MASK POLYGON", "4", "20", "10", "40", "10", "40", "30", "20", "30", "GROW MASK", "1", "SAVE MASK", file,
            "CLEAR MASK", "LOAD MASK", file, "EXIT"});
    int xs = 1, ys = 1, xe = NX, ye = NY;
    {
        qtest::TerminalCapture terminal;
        QtoDataSet d;
        d.xnumdat = NX;
        d.ynumdat = NY;
        d.set_roi({xs, ys, xe, ye});
        d.title = "Ramp";
        d.xlabel = "X";
        d.ylabel = "Y";
        d.zlabel = "Z";
        d.data = data.data();
        d.xaxis = x.data();
        d.yaxis = y.data();
        qto_mask(false, {NX, NY}, d, mask.data(), status);
    }
    ASSERT_EQ(status, STATUS_GOOD);
    // The 20 by 20 square of centres, grown by one cycle.
    int masked = 0;
    for (MaskByte m : mask) masked += m ? 1 : 0;
    EXPECT_EQ(masked, 20 * 20 + 4 * 20);
    gs_update(status);
    const Snapshot shot;
    int wrong = 0;
    for (int j = 1; j <= NY; ++j)
        for (int i = 1; i <= NX; ++i) {
            // Samples the screen at each data pixel's centre.
            const auto [c, r] = at_data(static_cast<float>(i) - 0.5f, static_cast<float>(j) - 0.5f);
            const auto p = rgb(shot.at(c, r));
            // Under the grey table unmasked pixels have equal channels; any difference is taken as
            // the mask colour.
            const bool coloured = !(p[0] == p[1] && p[1] == p[2]);
            if (coloured != (mask[static_cast<std::size_t>((i - 1) + (j - 1) * NX)] != 0)) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

// Runs the test once for each parameter, 24 and 8, passed to X11Window.
INSTANTIATE_TEST_SUITE_P(Depths, MaskWindow, ::testing::Values(24, 8));

} // namespace
