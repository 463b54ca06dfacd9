// 3-D surfaces on the real X11 window under a virtual X server, checked by
// pixels, and printed to PostScript rendered by Ghostscript.
#include "tg/ps_fixture.hpp"
#include "tg/x11_fixture.hpp"

#include "gs_fixture.hpp"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

constexpr float GPP[4] = {0.08f, 0.3529f, 0.6271f, 0.92f};

class SurfaceWindow : public X11Window {
protected:
    void SetUp() override
    {
        X11Window::SetUp();
        gs_reset_for_tests();
        gstest::set_args({});
        gs_open_graphics(status);
        ASSERT_EQ(status, STATUS_GOOD);
        gs_set_gpp(GPP[0], GPP[1], GPP[2], GPP[3], status);
    }
    void TearDown() override
    {
        std::int32_t ok = STATUS_GOOD;
        gs_close_graphics(ok);
        gs_reset_for_tests();
        X11Window::TearDown();
    }

    // NX by NY values of F(i, j) with pixel-centre axes.
    void make(int nx_, int ny_, const std::function<float(int, int)>& f)
    {
        nx = nx_;
        ny = ny_;
        data.assign(static_cast<std::size_t>(nx * ny), 0.0f);
        for (int j = 1; j <= ny; ++j)
            for (int i = 1; i <= nx; ++i) data[static_cast<std::size_t>(i - 1 + (j - 1) * nx)] = f(i, j);
        xa.resize(static_cast<std::size_t>(nx));
        ya.resize(static_cast<std::size_t>(ny));
        for (int i = 0; i < nx; ++i) xa[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
        for (int j = 0; j < ny; ++j) ya[static_cast<std::size_t>(j)] = static_cast<float>(j) + 0.5f;
    }
    // The first view of the interactive viewer: centred, 30 degrees round
    // (view angle 330), 60 degrees up, heights as high as half the width.
    void first_view(float zrange)
    {
        const float s = static_cast<float>(std::max(nx, ny) - 1) / 2.0f;
        gs_set_3dview(-nx / 2, -ny / 2, 0, 0.5236f, 1.047197f, 30.0f * s, -s, -s, s, s, s / zrange, status);
    }
    void draw()
    {
        gs_3dsurface(nx, ny, data.data(), xa.data(), ya.data(), 1, 1, nx, ny, "Surface", "X", "Y", "Z", status);
    }

    static int column(float page_x) { return static_cast<int>(page_x * static_cast<float>(tg_x11_state().max_pixels)); }
    static int row(float page_y)
    {
        const TgX11State& s = tg_x11_state();
        return s.y_pixels - 1 - static_cast<int>(page_y * static_cast<float>(s.max_pixels));
    }
    // The window pixel of the 3-D point (X, Y, Z) in the surface's data window.
    void pixel_of(float x, float y, float z, int& c, int& r)
    {
        const View v = view_window();
        tg_datawindow(v.w[0], v.w[1], v.w[2], v.w[3], status);
        tg_viewport(GPP[0], GPP[1], GPP[2], GPP[3], status);
        float u = 0, w = 0;
        ASSERT_TRUE(gs_3dproject(x, y, z, u, w));
        c = column(tg_wc2pc(true, u, status));
        r = row(tg_wc2pc(false, w, status));
    }
    struct View {
        float w[4];
    };
    View view_window()
    {
        float a = 0, b = 0, c = 0;
        float r = 0, e = 0, d = 0, s = 0;
        View v{};
        gs_inq_3dview(a, b, c, r, e, d, v.w[0], v.w[1], v.w[2], v.w[3], s, status);
        return v;
    }
    // The image colour index a window pixel shows (-1: none of them).
    static int index_of(unsigned long pixel)
    {
        int first = 0, last = 0;
        std::int32_t s = STATUS_GOOD;
        tg_inq_imagerange(first, last, s);
        for (int k = first; k <= last; ++k)
            if (image_pixel(k) == pixel) return k;
        return -1;
    }

    int nx = 0, ny = 0;
    std::vector<float> data, xa, ya;
};

// A 1000 by 500 Gaussian: re-binned in blocks of 5 to 199 by 99 facets in
// height bands; the peak shows the last colour, the floor the first.
TEST_P(SurfaceWindow, GaussianSurfaceInHeightBands)
{
    make(1000, 500, [](int i, int j) {
        const float dx = (static_cast<float>(i) - 500.0f) / 120.0f, dy = (static_cast<float>(j) - 250.0f) / 80.0f;
        return 100.0f * std::exp(-(dx * dx + dy * dy) / 2.0f);
    });
    first_view(100.0f);
    draw();
    gs_update(status);
    ASSERT_EQ(status, STATUS_GOOD);
    int first = 0, last = 0;
    tg_inq_imagerange(first, last, status);
    Snapshot snap;
    // The peak, seen from above, and a corner of the floor.
    int c = 0, r = 0;
    pixel_of(500.0f, 250.0f, 0.0f, c, r);
    // At the top of the peak (height s) the band is the last one.
    const float s = 999.0f / 2.0f;
    pixel_of(500.0f, 250.0f, s, c, r);
    EXPECT_GE(index_of(snap.at(c, r + 2)), last - 1);
    pixel_of(20.0f, 20.0f, 0.0f, c, r);
    EXPECT_EQ(index_of(snap.at(c, r)), first);
    // Many bands between.
    std::set<int> bands;
    for (int y = row(GPP[3]); y <= row(GPP[1]); y += 2)
        for (int x = column(GPP[0]); x <= column(GPP[2]); x += 2) bands.insert(index_of(snap.at(x, y)));
    EXPECT_GT(bands.size(), static_cast<std::size_t>((last - first) / 2));
}

// A steep block near the viewer at a view angle of 330 degrees: drawn after
// the floor behind it, its top stays in the last colour.
TEST_P(SurfaceWindow, SteepBlockAt330DegreesHidesTheFloorBehindIt)
{
    make(40, 40, [](int i, int j) { return i >= 5 && i <= 8 && j >= 5 && j <= 8 ? 100.0f : 0.0f; });
    first_view(100.0f);
    draw();
    gs_update(status);
    ASSERT_EQ(status, STATUS_GOOD);
    int first = 0, last = 0;
    tg_inq_imagerange(first, last, status);
    Snapshot snap;
    const float s = 39.0f / 2.0f;
    int c = 0, r = 0;
    pixel_of(7.0f, 7.0f, s, c, r);
    EXPECT_EQ(index_of(snap.at(c, r)), last);
}

INSTANTIATE_TEST_SUITE_P(Depth, SurfaceWindow, ::testing::Values(24, 8),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

class SurfacePaper : public SurfaceWindow {
protected:
    qtest::TempDir dir;
};

// The Gaussian with walls, box and numbered axes on paper: the raster image
// and the axes render; the lowest and highest colours both appear.
TEST_P(SurfacePaper, GaussianSurfaceRenders)
{
    make(1000, 500, [](int i, int j) {
        const float dx = (static_cast<float>(i) - 500.0f) / 120.0f, dy = (static_cast<float>(j) - 250.0f) / 80.0f;
        return 100.0f * std::exp(-(dx * dx + dy * dy) / 2.0f);
    });
    first_view(100.0f);
    gs_set_3daxes(true, true, true, status);
    const std::string path = dir.file("surface.ps");
    gs_open_ps(path, status);
    bool open = false;
    gs_on_print(false, open, status);
    ASSERT_TRUE(open);
    draw();
    gs_off_print(status);
    gs_close_ps(status);
    ASSERT_EQ(status, STATUS_GOOD);
    const psfix::Rendering rendering = psfix::render(path, dir.path());
    ASSERT_EQ(rendering.exit_code, 0) << rendering.output;
    ASSERT_EQ(rendering.pages.size(), 1u);
    const psfix::Page& page = rendering.pages[0];
    int first = 0, last = 0;
    tg_inq_imagerange(first, last, status);
    const TgDbColours& t = tg_db_colours();
    auto count = [&](const float rgb[3]) {
        int n = 0;
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x) {
                const auto p = page.at(x, y);
                bool near = true;
                for (int k = 0; k < 3; ++k)
                    if (std::abs(p[static_cast<std::size_t>(k)] - static_cast<int>(rgb[k] * 255.0f + 0.5f)) > 8)
                        near = false;
                if (near) ++n;
            }
        return n;
    };
    EXPECT_GT(count(t.table[first]), 100);
    EXPECT_GT(count(t.table[last]), 4);
    const float yellow[3] = {1, 1, 0};
    EXPECT_GT(count(yellow), 100); // the back walls
}

// 3-D lines of a Gaussian with hidden lines removed: the rows, the frame and
// the receding axis render.
TEST_P(SurfacePaper, HiddenLinesRender)
{
    make(60, 30, [](int i, int j) {
        const float dx = (static_cast<float>(i) - 30.0f) / 8.0f, dy = (static_cast<float>(j) - 15.0f) / 5.0f;
        return 100.0f * std::exp(-(dx * dx + dy * dy) / 2.0f);
    });
    const std::string path = dir.file("lines.ps");
    gs_open_ps(path, status);
    bool open = false;
    gs_on_print(false, open, status);
    ASSERT_TRUE(open);
    gs_3dlines(true, nx, ny, data.data(), xa.data(), ya.data(), 1, 1, nx, ny, "Lines", "Pixel", "Row", "Intensity",
               status);
    gs_off_print(status);
    gs_close_ps(status);
    ASSERT_EQ(status, STATUS_GOOD);
    const psfix::Rendering rendering = psfix::render(path, dir.path());
    ASSERT_EQ(rendering.exit_code, 0) << rendering.output;
    ASSERT_EQ(rendering.pages.size(), 1u);
    int dark = 0;
    const psfix::Page& page = rendering.pages[0];
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            const auto p = page.at(x, y);
            if (p[0] + p[1] + p[2] < 300) ++dark;
        }
    EXPECT_GT(dark, 2000);
}

INSTANTIATE_TEST_SUITE_P(Depth, SurfacePaper, ::testing::Values(24),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

} // namespace
