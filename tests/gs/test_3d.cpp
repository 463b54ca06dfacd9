// 3-D views as they reach the kernel (recorder 0 stands for the window):
// the painter's order of the facets, height bands of a facet, the surface
// of flat data, the floating horizon of the 3-D lines and the receding axis.
#include "gs_fixture.hpp"

#include <cmath>
#include <map>
#include <utility>

namespace {

using gstest::Lines;

class Gs3d : public GsTest {
protected:
    void SetUp() override
    {
        GsTest::SetUp();
        open_graphics();
    }
    static int count(const std::string& name) { return static_cast<int>(gstest::only(window(), name).size()); }
    static Lines texts()
    {
        Lines out;
        for (const std::string& l : gstest::only(window(), "text")) {
            const std::size_t a = l.find('\''), b = l.rfind('\'');
            out.push_back(l.substr(a + 1, b - a - 1));
        }
        return out;
    }
    static std::vector<float> centres(int n)
    {
        std::vector<float> a(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) a[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
        return a;
    }
};

// For every view angle, of two neighbouring facets (sharing an edge or a
// corner) the farther one is painted first (depth grows with sin A along x
// and cos A along y). Views between 315 and 360 degrees once took the order
// of 270 to 315, which paints facet (i + 1, j + 1) after the nearer (i, j).
TEST_F(Gs3d, PaintersOrderDrawsFarFacetsFirstAtEveryAngle)
{
    for (float angle : {10.0f, 60.0f, 100.0f, 150.0f, 200.0f, 250.0f, 290.0f, 330.0f, 350.0f}) {
        SCOPED_TRACE(angle);
        const int nx = 6, ny = 5;
        std::map<std::pair<int, int>, int> when;
        int n = 0;
        gs_3dorder(angle, nx, ny, [&](int i, int j) { when[{i, j}] = n++; });
        ASSERT_EQ(n, (nx - 1) * (ny - 1));
        const double a = angle * 3.14159265358979 / 180.0;
        auto depth = [&](int i, int j) { return std::sin(a) * i + std::cos(a) * j; };
        for (int i = 1; i < nx; ++i)
            for (int j = 1; j < ny; ++j) {
                if (i + 1 < nx) {
                    const bool far_first = depth(i, j) > depth(i + 1, j);
                    EXPECT_EQ((when[{i, j}] < when[{i + 1, j}]), far_first) << i << "," << j;
                }
                if (j + 1 < ny) {
                    const bool far_first = depth(i, j) > depth(i, j + 1);
                    EXPECT_EQ((when[{i, j}] < when[{i, j + 1}]), far_first) << i << "," << j;
                }
                // Diagonal neighbours: the far one first as well.
                for (int dj : {-1, 1}) {
                    if (i + 1 >= nx || j + dj < 1 || j + dj >= ny) continue;
                    const bool far_first = depth(i, j) > depth(i + 1, j + dj);
                    EXPECT_EQ((when[{i, j}] < when[{i + 1, j + dj}]), far_first) << i << "," << j << "," << dj;
                }
            }
    }
}

// The band of a triangle: 3 to 5 corners, nothing outside the band.
TEST_F(Gs3d, BandPartOfATriangle)
{
    gs_set_3dview(0, 0, 0, 0.0f, 0.0f, 1.0e30f, -10, -10, 10, 10, 1.0f, status);
    tg_datawindow(-10, -10, 10, 10, status);
    tg_viewport(0, 0, 0.7f, 0.7f, status);
    const float x[3] = {0, 4, 0}, y[3] = {0, 0, 0}, z[3] = {0, 4, 8};
    struct Case {
        float low, high;
        int corners; // 0: nothing filled
    } cases[] = {{-2, -1, 0}, {9, 10, 0}, {-1, 9, 3}, {1, 2, 4}, {3, 5, 5}, {6, 9, 3}};
    for (const Case& c : cases) {
        clear_logs();
        gs_3dsub1(x, y, z, c.low, c.high, status);
        ASSERT_EQ(status, STATUS_GOOD);
        const Lines fills = gstest::only(window(), "fillarea");
        if (c.corners == 0) {
            EXPECT_TRUE(fills.empty()) << c.low;
            continue;
        }
        ASSERT_EQ(fills.size(), 1u) << c.low;
        const auto p = gstest::points(fills[0]);
        EXPECT_EQ(static_cast<int>(p.size()), c.corners) << c.low;
        // Projected with E = 0: the drawn v is the height.
        for (const auto& q : p) {
            EXPECT_GE(q.second, std::max(c.low, 0.0f) - 1e-4f);
            EXPECT_LE(q.second, std::min(c.high, 8.0f) + 1e-4f);
        }
    }
}

TEST_F(Gs3d, PrimitiveChecksAndDepthZero)
{
    const float p[21] = {};
    struct Case {
        int n;
        bool fill;
        std::int32_t code;
    } cases[] = {{1, false, ST_GS + 17}, {201, false, ST_GS + 9}, {1, true, ST_GS + 17}, {21, true, ST_GS + 9}};
    std::vector<float> big(201, 0.0f);
    for (const Case& c : cases) {
        std::int32_t s = STATUS_GOOD;
        if (c.fill)
            gs_3fillarea(c.n, big.data(), big.data(), big.data(), s);
        else
            gs_3polyline(c.n, big.data(), big.data(), big.data(), s);
        EXPECT_EQ(s, c.code) << c.n;
    }
    // A distance of 0 puts the origin at depth 0: refused, nothing drawn.
    gs_set_3dview(0, 0, 0, 0.0f, 0.0f, 0.0f, -1, -1, 1, 1, 1.0f, status);
    clear_logs();
    gs_3polyline(2, p, p, p, status);
    EXPECT_EQ(status, ST_GS + 17);
    EXPECT_EQ(count("polyline"), 0);
}

// Flat data: a window of some height, so the z axis can be numbered and
// the facets take one colour.
TEST_F(Gs3d, FlatRegionGetsAHeightWindow)
{
    const int n = 12;
    const std::vector<float> data(static_cast<std::size_t>(n * n), 5.0f), axis = centres(n);
    gs_set_3daxes(true, true, true, status);
    gs_set_3dview(-6, -6, 0, 0.5236f, 1.047197f, 180.0f, -6, -6, 6, 6, 6.0f, status);
    gs_set_gpp(0.1f, 0.1f, 0.6f, 0.6f, status);
    gs_3dsurface(n, n, data.data(), axis.data(), axis.data(), 1, 1, n, n, "Flat", "X", "Y", "Z", status);
    ASSERT_EQ(status, STATUS_GOOD);
    // The raster went to the window once; the z axis runs 4.5 to 5.5.
    EXPECT_EQ(count("bytecellarray"), 1);
    const Lines t = texts();
    EXPECT_NE(std::find(t.begin(), t.end(), "4.6"), t.end());
    EXPECT_NE(std::find(t.begin(), t.end(), "5.4"), t.end());
}

TEST_F(Gs3d, SurfaceChecksAndLogarithmOfNegativeData)
{
    const int n = 4;
    const std::vector<float> data(16, -1.0f), axis = centres(n);
    struct Case {
        int xs, ys, xe, ye;
        std::int32_t code;
    } cases[] = {{1, 1, 1, 4, ST_GS + 5}, {1, 1, 5, 4, ST_GS + 5}, {1, 2, 4, 2, ST_GS + 6}, {1, 0, 4, 4, ST_GS + 6}};
    for (const Case& c : cases) {
        std::int32_t s = STATUS_GOOD;
        gs_3dsurface(n, n, data.data(), axis.data(), axis.data(), c.xs, c.ys, c.xe, c.ye, "", "", "", "", s);
        EXPECT_EQ(s, c.code);
    }
    EXPECT_EQ(count("bytecellarray"), 0);
    tg_set_logzscaling(true, status);
    qtest::TerminalCapture out;
    gs_3dsurface(n, n, data.data(), axis.data(), axis.data(), 1, 1, n, n, "", "", "", "", status);
    EXPECT_EQ(status, ST_GS + 1004);
    EXPECT_NE(out.text().find("WARNING: Logarithmic scaling demanded of data which is all below zero !"),
              std::string::npos);
    // Raster mode was left again.
    bool on = true;
    std::int32_t s = STATUS_GOOD;
    tg_inq_rastermode(on, s);
    EXPECT_FALSE(on);
}

// ---- 3-D lines ----------------------------------------------------------------------------

class Gs3dLines : public Gs3d {
protected:
    // NX by NY rows, row j flat at LEVEL(j); hidden lines drawn with a
    // range 0..10 and the given horizon.
    int hidden_segments(int nx, int ny, const std::function<float(int, int)>& value, int horizon = 10000)
    {
        std::vector<float> data(static_cast<std::size_t>(nx * ny));
        for (int j = 1; j <= ny; ++j)
            for (int i = 1; i <= nx; ++i) data[static_cast<std::size_t>(i - 1 + (j - 1) * nx)] = value(i, j);
        std::vector<float> hx(2 * static_cast<std::size_t>(horizon)), hy(hx.size());
        tg_datawindow(0, -20, static_cast<float>(nx + ny), 20, status);
        clear_logs();
        gs_3dhidelines(nx, ny, data.data(), 1, 1, nx, ny, 0.0f, 10.0f, static_cast<float>(ny), horizon, hx.data(),
                       hy.data(), status);
        return count("polyline");
    }
};

TEST_F(Gs3dLines, RisingRowsAreDrawnInFull)
{
    EXPECT_EQ(hidden_segments(8, 4, [](int, int j) { return 2.0f * static_cast<float>(j); }), 4 * 7);
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST_F(Gs3dLines, RowsBehindAFallingSurfaceAreHidden)
{
    // Each row 3 below the one in front, more than the upward shift of 10/NY.
    auto falling = [](int, int j) { return 9.0f - 3.0f * static_cast<float>(j); };
    EXPECT_EQ(hidden_segments(8, 2, falling), 7);
    EXPECT_EQ(status, STATUS_GOOD);
    // With more rows, only the ends reaching past the rows in front show.
    hidden_segments(8, 4, falling);
    ASSERT_EQ(status, STATUS_GOOD);
    const Lines lines = gstest::only(window(), "polyline");
    ASSERT_GE(lines.size(), 7u);
    for (std::size_t k = 7; k < lines.size(); ++k)
        for (const auto& p : gstest::points(lines[k])) EXPECT_GE(p.first, 7.75f - 1e-4f) << lines[k];
}

TEST_F(Gs3dLines, ARowRisingThroughTheHorizonIsCutAtTheCrossing)
{
    // Row 2 climbs from below row 1 to above it: its visible part starts at the crossing.
    const int n = hidden_segments(8, 2, [](int i, int j) { return j == 1 ? 5.0f : static_cast<float>(i); });
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_GT(n, 7);
    EXPECT_LT(n, 14);
    const Lines lines = gstest::only(window(), "polyline");
    const auto first = gstest::points(lines[7]);
    // Row 2 (i + 3.75 at x = i + 0.25) meets the front row (5 + 1.25) at x = 2.75.
    EXPECT_NEAR(first[0].first, 2.75f, 1e-3f);
    EXPECT_NEAR(first[0].second, 6.25f, 1e-3f);
}

// Noise over a 4000-pixel row: every horizon append is checked; a horizon
// that cannot take the next row ends the drawing with code 9.
TEST_F(Gs3dLines, WideNoisyRegionStaysWithinTheHorizon)
{
    std::uint32_t seed = 12345;
    auto noise = [&](int, int) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f * 10.0f;
    };
    hidden_segments(4000, 6, noise);
    EXPECT_TRUE(status == STATUS_GOOD || status == ST_GS + 9) << status;
    status = STATUS_GOOD;
    // Too small for the front row: nothing drawn.
    EXPECT_EQ(hidden_segments(40, 2, noise, 39), 0);
    EXPECT_EQ(status, ST_GS + 9);
    // Room for the front row but not for the second row and its closing points.
    status = STATUS_GOOD;
    EXPECT_GE(hidden_segments(40, 2, noise, 40), 39);
    EXPECT_EQ(status, ST_GS + 9);
}

TEST_F(Gs3dLines, RecedingAxisIsNumberedByRowAndShowsItsExponent)
{
    tg_datawindow(0, 0, 100, 100, status);
    tg_viewport(0.1f, 0.1f, 0.6f, 0.6f, status);
    clear_logs();
    gs_3dyaxis(50, 0, 100, 50, 10, 20, false, true, false, "Rows", status);
    ASSERT_EQ(status, STATUS_GOOD);
    Lines t = texts();
    EXPECT_EQ(t.front(), "10");
    EXPECT_EQ(t[t.size() - 2], "20");
    EXPECT_EQ(t.back(), "Rows");
    clear_logs();
    gs_3dyaxis(50, 0, 100, 50, 0, 50000, false, true, false, "", status);
    ASSERT_EQ(status, STATUS_GOOD);
    t = texts();
    EXPECT_EQ(t.back(), "*10E4");
    std::int32_t s = STATUS_GOOD;
    gs_3dyaxis(50, 0, 100, 50, 20, 20, false, true, false, "", s);
    EXPECT_EQ(s, ST_GS + 13);
}

TEST_F(Gs3dLines, PlotWarnsAndDrawsFlatDataInAWindow)
{
    const int nx = 10, ny = 3;
    const std::vector<float> data(static_cast<std::size_t>(nx * ny), 7.0f), xa = centres(nx), ya = centres(ny);
    gs_set_gpp(0.1f, 0.1f, 0.6f, 0.6f, status);
    qtest::TerminalCapture out;
    gs_3dlines(false, nx, ny, data.data(), xa.data(), ya.data(), 1, 1, nx, ny, "", "", "", "", status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_NE(out.text().find("WARNING: The hidden line removal algorithm is not perfect, (probably\n"),
              std::string::npos);
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    gs_inq_dddr(x1, y1, x2, y2, status);
    EXPECT_FLOAT_EQ(x1, 0.0f);
    EXPECT_FLOAT_EQ(x2, 11.5f);
    EXPECT_GT(y2, y1);
}

} // namespace
