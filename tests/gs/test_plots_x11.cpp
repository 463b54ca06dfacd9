// Images, graphs and contours on the real X11 window under a virtual X
// server, checked by pixels, and the same drawings printed to PostScript
// and rendered by Ghostscript.
#include "tg/ps_fixture.hpp"
#include "tg/x11_fixture.hpp"

#include "gs_fixture.hpp"

#include <cstdlib>
#include <set>

namespace {

constexpr float GPP[4] = {0.08f, 0.3529f, 0.6271f, 0.92f};

class PlotWindow : public X11Window {
protected:
    void SetUp() override
    {
        X11Window::SetUp();
        gs_reset_for_tests();
        gstest::set_args({});
        gs_open_graphics(status);
        ASSERT_EQ(status, STATUS_GOOD);
        gs_set_gpp(GPP[0], GPP[1], GPP[2], GPP[3], status);
        gs_set_iaspect(false, status);
    }
    void TearDown() override
    {
        std::int32_t ok = STATUS_GOOD;
        gs_close_graphics(ok);
        gs_reset_for_tests();
        X11Window::TearDown();
    }

    static int column(float page_x) { return static_cast<int>(page_x * static_cast<float>(tg_x11_state().max_pixels)); }
    static int row(float page_y)
    {
        const TgX11State& s = tg_x11_state();
        return s.y_pixels - 1 - static_cast<int>(page_y * static_cast<float>(s.max_pixels));
    }
    // The pixel shows image colour index K (on TrueColor within rounding).
    static bool shows_index(const Snapshot& snap, int c, int r, int k)
    {
        const unsigned long got = snap.at(c, r), want = image_pixel(k);
        if (!tg_x11_state().truecolor) return got == want;
        for (int shift : {0, 8, 16})
            if (std::labs(static_cast<long>((got >> shift) & 0xFFu) - static_cast<long>((want >> shift) & 0xFFu)) > 2)
                return false;
        return true;
    }
    static unsigned long colour_pixel(int colour)
    {
        int index = 0;
        std::int32_t s = STATUS_GOOD;
        gs_inq_colourindex(colour, index, s);
        return image_pixel(index);
    }

    // A ramp rising along x: pixel (i, j) holds i - 1.
    static std::vector<float> ramp(int nx, int ny)
    {
        std::vector<float> d(static_cast<std::size_t>(nx * ny));
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) d[static_cast<std::size_t>(i + nx * j)] = static_cast<float>(i);
        return d;
    }
    static std::vector<float> centres(int n)
    {
        std::vector<float> a(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) a[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
        return a;
    }
    // Groups of neighbouring columns of ROW inside C1..C2 that show PIXEL.
    static int runs(const Snapshot& snap, int r, int c1, int c2, unsigned long pixel, std::vector<int>* starts = nullptr)
    {
        int n = 0;
        bool in = false;
        for (int c = c1; c <= c2; ++c) {
            const bool hit = snap.at(c, r) == pixel;
            if (hit && !in) {
                ++n;
                if (starts != nullptr) starts->push_back(c);
            }
            in = hit;
        }
        return n;
    }
};

TEST_P(PlotWindow, ImageAndColourBar)
{
    const int nx = 64, ny = 48;
    const std::vector<float> data = ramp(nx, ny), xa = centres(nx), ya = centres(ny);
    gs_plot(nx, ny, data.data(), xa.data(), ya.data(), 1, 1, nx, ny, "Ramp", "X", "Y", "Intensity", status);
    gs_update(status);
    ASSERT_EQ(status, STATUS_GOOD);
    int first = 0, last = 0;
    tg_inq_imagerange(first, last, status);
    const float cell = (GPP[2] - GPP[0]) / static_cast<float>(last - first + 1);
    Snapshot snap;
    // The bar's ends: the first and the last colour of the table.
    const int bar_row = row(GPP[1] - 0.1125f);
    EXPECT_TRUE(shows_index(snap, column(GPP[0] + 0.5f * cell), bar_row, first));
    EXPECT_TRUE(shows_index(snap, column(GPP[2] - 0.5f * cell), bar_row, last));
    // The image: the lowest column in the first colour, the highest in the last.
    float d[4];
    gs_inq_dgpp(d[0], d[1], d[2], d[3], status);
    const float px = (d[2] - d[0]) / static_cast<float>(nx);
    const int middle = row((d[1] + d[3]) / 2.0f);
    EXPECT_TRUE(shows_index(snap, column(d[0] + 0.5f * px), middle, first));
    EXPECT_TRUE(shows_index(snap, column(d[2] - 0.5f * px), middle, last));
    // The range used is remembered.
    int mode = -1;
    float zmin = -1, zmax = -1;
    gs_inq_imagescale(mode, zmin, zmax, status);
    EXPECT_EQ(zmin, 0.0f);
    EXPECT_EQ(zmax, 63.0f);
}

TEST_P(PlotWindow, OneRowIsDrawnAsAGraph)
{
    const int nx = 50;
    const std::vector<float> data = ramp(nx, 3), xa = centres(nx), ya = centres(3);
    gs_set_curveline(1, 1, GS_RED, 1.0f, false, 0, status);
    gs_plot(nx, 3, data.data(), xa.data(), ya.data(), 1, 2, nx, 2, "Row", "X", "Y", "Intensity", status);
    gs_update(status);
    ASSERT_EQ(status, STATUS_GOOD);
    Snapshot snap;
    // A rising red line from the lower left to the upper right of the graph.
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    ASSERT_TRUE(snap.extent(colour_pixel(GS_RED), c1, r1, c2, r2));
    const float w = GPP[2] - GPP[0], h = GPP[3] - GPP[1];
    EXPECT_NEAR(c1, column(GPP[0] + w / 22.0f), 3);
    EXPECT_NEAR(c2, column(GPP[2] - w / 22.0f), 3);
    EXPECT_NEAR(r1, row(GPP[3] - h / 22.0f), 3);
    EXPECT_NEAR(r2, row(GPP[1] + h / 22.0f), 3);
    EXPECT_EQ(snap.at(c1, r2), colour_pixel(GS_RED));
    // No colour bar under a graph.
    EXPECT_EQ(snap.at(column((GPP[0] + GPP[2]) / 2), row(GPP[1] - 0.1125f)), colour_pixel(GS_WHITE));
}

TEST_P(PlotWindow, ContoursOfARampAreVerticalLines)
{
    const int n = 10;
    const std::vector<float> data = ramp(n, n), axis = centres(n);
    gs_2dcontour(n, n, data.data(), axis.data(), axis.data(), 1, 1, n, n, "Contours", "X", "Y", "Z", status);
    gs_update(status);
    ASSERT_EQ(status, STATUS_GOOD);
    Snapshot snap;
    // Away from the frame and its ticks, every row crosses the same ten lines.
    const unsigned long black = colour_pixel(GS_BLACK);
    const int c1 = column(GPP[0]) + 3, c2 = column(GPP[2]) - 3;
    std::vector<int> top, bottom;
    EXPECT_EQ(runs(snap, row(GPP[3] - 0.1f), c1, c2, black, &top), 10);
    EXPECT_EQ(runs(snap, row(GPP[1] + 0.1f), c1, c2, black, &bottom), 10);
    EXPECT_EQ(top, bottom);
}

INSTANTIATE_TEST_SUITE_P(Depth, PlotWindow, ::testing::Values(24, 8),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

// ---- The same on paper ---------------------------------------------------------------------

class PlotPaper : public PlotWindow {
protected:
    // Draws through DRAW into a PostScript file and renders it.
    psfix::Page print(const std::function<void()>& draw)
    {
        const std::string path = dir.file("plot.ps");
        gs_open_ps(path, status);
        bool open = false;
        gs_on_print(false, open, status);
        EXPECT_TRUE(open);
        draw();
        gs_off_print(status);
        gs_close_ps(status);
        EXPECT_EQ(status, STATUS_GOOD);
        const psfix::Rendering r = psfix::render(path, dir.path());
        EXPECT_EQ(r.exit_code, 0) << r.output;
        EXPECT_EQ(r.pages.size(), 1u);
        return r.pages.empty() ? psfix::Page{} : r.pages[0];
    }
    // Pixels of PAGE within TOLERANCE of RGB.
    static int count(const psfix::Page& page, const float rgb[3], int tolerance = 8)
    {
        int n = 0;
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x) {
                const auto p = page.at(x, y);
                bool near = true;
                for (int c = 0; c < 3; ++c)
                    if (std::abs(p[static_cast<std::size_t>(c)] - static_cast<int>(rgb[c] * 255.0f + 0.5f)) > tolerance)
                        near = false;
                if (near) ++n;
            }
        return n;
    }
    qtest::TempDir dir;
};

TEST_P(PlotPaper, ImageGraphAndContoursRender)
{
    int first = 0, last = 0;
    tg_inq_imagerange(first, last, status);
    const TgDbColours& t = tg_db_colours();
    const int nx = 64, ny = 48;
    const std::vector<float> data = ramp(nx, ny), xa = centres(nx), ya = centres(ny);
    const psfix::Page image = print([&] {
        gs_plot(nx, ny, data.data(), xa.data(), ya.data(), 1, 1, nx, ny, "Ramp", "X", "Y", "Intensity", status);
    });
    // The lowest and highest colours of the table: in the image and the bar.
    EXPECT_GT(count(image, t.table[first]), 100);
    EXPECT_GT(count(image, t.table[last]), 100);

    const psfix::Page graph = print([&] {
        gs_set_curveline(1, 1, GS_RED, 1.0f, false, 0, status);
        gs_plot(nx, ny, data.data(), xa.data(), ya.data(), 1, 2, nx, 2, "Row", "X", "Y", "Intensity", status);
    });
    const float red[3] = {1, 0, 0};
    EXPECT_GT(count(graph, red, 40), 50);

    const int n = 10;
    const std::vector<float> ten = ramp(n, n), axis = centres(n);
    const psfix::Page contour = print([&] {
        gs_2dcontour(n, n, ten.data(), axis.data(), axis.data(), 1, 1, n, n, "Contours", "X", "Y", "Z", status);
    });
    // Long dark vertical runs: the ten contour lines and the two sides of the frame.
    std::set<int> columns;
    for (int x = 0; x < contour.width; ++x) {
        int run = 0, longest = 0;
        for (int y = 0; y < contour.height; ++y) {
            const auto p = contour.at(x, y);
            run = p[0] + p[1] + p[2] < 200 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest > contour.height / 4) columns.insert(x);
    }
    int groups = 0, previous = -10;
    for (int x : columns) {
        if (x > previous + 1) ++groups;
        previous = x;
    }
    EXPECT_EQ(groups, 12);
}

INSTANTIATE_TEST_SUITE_P(Depth, PlotPaper, ::testing::Values(24),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

} // namespace
