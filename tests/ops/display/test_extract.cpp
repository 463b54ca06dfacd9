// The display's slice, arc slice and projection replayed on the recording
// driver: the clicked points, the band's confirmation and the graph
// viewer's EXIT come from a macro. A 40 by 30 ramp image; the memory starts
// with marked values so that anything left unchanged shows.
#include "gs/widgets/widget_fixture.hpp"
#include "support/qalto_test.hpp"

#include "ops/display/qto_extract.hpp"

#include <cmath>
#include <functional>

namespace {

constexpr int NX = 40, NY = 30;

// The memory's arrays and descriptors as the extractions receive them.
struct Memory {
    int xnumdat = -7, ynumdat = -7, xstrelm = -7, ystrelm = -7, xendelm = -7, yendelm = -7;
    std::vector<float> xaxis = std::vector<float>(NX, -3.0f), yaxis = std::vector<float>(NY, -3.0f);
    std::vector<float> data = std::vector<float>(NX * NY, -3.0f), variances = std::vector<float>(NX * NY, -3.0f);
    std::string title = "old", xlabel = "old", ylabel = "old", zlabel = "old";
    bool defined = false;
    float x_pixel_size = 9.0f, y_pixel_size = 9.0f;
    bool operator==(const Memory&) const = default;
};

enum Kind { SLICE, ARC, PROJECTION };

class Extract : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        data.resize(NX * NY);
        variances.resize(NX * NY);
        for (int j = 1; j <= NY; ++j)
            for (int i = 1; i <= NX; ++i) {
                at(data, i, j) = static_cast<float>(i) + 100.0f * static_cast<float>(j);
                at(variances, i, j) = 0.5f * at(data, i, j);
            }
        for (int i = 0; i < NX; ++i) xaxis.push_back(static_cast<float>(i) + 0.5f);
        for (int j = 0; j < NY; ++j) yaxis.push_back(static_cast<float>(j) + 0.5f);
    }
    static float& at(std::vector<float>& a, int i, int j) { return a[static_cast<std::size_t>((i - 1) + (j - 1) * NX)]; }

    // Runs one extraction with the macro answers LINES; the terminal's text.
    std::string run(Kind kind, std::vector<std::string> lines, int xmaxdat = NX, int ymaxdat = NY)
    {
        qtest::TerminalCapture terminal;
        const std::int32_t entry = status;
        status = STATUS_GOOD;
        replay(lines);
        status = entry;
        Memory& m = memory;
        QtoDataSet d;
        d.xnumdat = NX;
        d.ynumdat = NY;
        d.set_roi({1, 1, NX, NY});
        d.title = "Ramp ";
        d.xlabel = "X";
        d.ylabel = "Y";
        d.zlabel = "Counts";
        d.x_pixel_size = 1.0e-4f;
        d.y_pixel_size = y_pixel_size;
        d.data = data.data();
        d.variances = variances_exist ? variances.data() : nullptr;
        d.xaxis = xaxis.data();
        d.yaxis = yaxis.data();
        QtoDataSet out;
        out.xnumdat = m.xnumdat;
        out.ynumdat = m.ynumdat;
        out.set_roi({m.xstrelm, m.ystrelm, m.xendelm, m.yendelm});
        out.title = m.title;
        out.xlabel = m.xlabel;
        out.ylabel = m.ylabel;
        out.zlabel = m.zlabel;
        out.defined = m.defined;
        out.x_pixel_size = m.x_pixel_size;
        out.y_pixel_size = m.y_pixel_size;
        out.data = m.data.data();
        out.variances = variances_exist ? m.variances.data() : nullptr;
        out.xaxis = memory_arrays ? m.xaxis.data() : nullptr;
        out.yaxis = m.yaxis.data();
        (kind == PROJECTION ? qto_projection
         : kind == SLICE    ? qto_slice
                            : qto_arcslice)({xmaxdat, ymaxdat}, d, variances_exist, out, status);
        m.xnumdat = out.xnumdat;
        m.ynumdat = out.ynumdat;
        m.xstrelm = out.xstrelm;
        m.ystrelm = out.ystrelm;
        m.xendelm = out.xendelm;
        m.yendelm = out.yendelm;
        m.title = out.title;
        m.xlabel = out.xlabel;
        m.ylabel = out.ylabel;
        m.zlabel = out.zlabel;
        m.defined = out.defined;
        m.x_pixel_size = out.x_pixel_size;
        m.y_pixel_size = out.y_pixel_size;
        std::int32_t ok = STATUS_GOOD;
        io_close_inmacro(ok);
        return terminal.text();
    }
    static std::vector<std::string> points(const std::vector<std::pair<float, float>>& p)
    {
        std::vector<std::string> l = {std::to_string(p.size())};
        for (auto [x, y] : p) {
            l.push_back(std::to_string(x));
            l.push_back(std::to_string(y));
        }
        return l;
    }
    static std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // The scan as a 1-D data set in row 1 of the memory, with its labels.
    void expect_scan(int n, const std::string& title)
    {
        EXPECT_EQ(memory.xnumdat, n);
        EXPECT_EQ(memory.ynumdat, 1);
        EXPECT_EQ(memory.xstrelm, 1);
        EXPECT_EQ(memory.xendelm, n);
        EXPECT_EQ(memory.ystrelm, 1);
        EXPECT_EQ(memory.yendelm, 1);
        EXPECT_EQ(memory.title, title);
        EXPECT_EQ(memory.xlabel, "Pixels");
        EXPECT_EQ(memory.ylabel, "Not defined");
        EXPECT_EQ(memory.zlabel, "Counts");
        EXPECT_TRUE(memory.defined);
        EXPECT_EQ(memory.x_pixel_size, 1.0e-4f);
        EXPECT_EQ(memory.y_pixel_size, y_pixel_size);
        for (int k = 1; k <= std::min(n, NX); ++k) EXPECT_FLOAT_EQ(memory.xaxis[k - 1], k - 0.5f) << k;
        if (n < NX) {
            EXPECT_EQ(memory.xaxis[static_cast<std::size_t>(n)], -3.0f);
        }
        EXPECT_EQ(memory.yaxis, std::vector<float>(NY, -3.0f));
    }
    static std::pair<bool, bool> errorbars()
    {
        bool x = true, y = true;
        std::int32_t s = STATUS_GOOD;
        gs_inq_errorbars(x, y, s);
        return {x, y};
    }

    std::vector<float> data, variances, xaxis, yaxis;
    bool variances_exist = false;
    float y_pixel_size = 2.0e-4f;
    bool memory_arrays = true;
    Memory memory;
};

TEST_F(Extract, HorizontalSliceIsTheRow)
{
    const std::string text = run(SLICE, join(points({{0.5f, 10.5f}, {30.5f, 10.5f}}), {"EXIT"}));
    ASSERT_EQ(status, STATUS_GOOD);
    // 30 samples one pixel apart, the first half a pixel from the start.
    expect_scan(30, "1-D Slice: Ramp");
    for (int k = 1; k <= 30; ++k) EXPECT_EQ(memory.data[k - 1], at(data, k + 1, 11)) << k;
    EXPECT_EQ(memory.data[30], -3.0f);
    EXPECT_NE(text.find("INFO: The \"Slice\" is stored in the memory\n"), std::string::npos) << text;
    EXPECT_EQ(memory.variances, std::vector<float>(NX * NY, -3.0f)); // none asked for
    EXPECT_EQ(errorbars(), std::make_pair(false, false));
}

TEST_F(Extract, DiagonalSliceThroughScaledAxesWithVariances)
{
    // Two data units per pixel in X: the clicks (0, 0) and (50, 25) are the
    // pixel coordinates (0, 0) and (25, 25).
    for (int i = 0; i < NX; ++i) xaxis[static_cast<std::size_t>(i)] = 2.0f * static_cast<float>(i) + 1.0f;
    variances_exist = true;
    const std::string text = run(SLICE, join(points({{0.0f, 0.0f}, {50.0f, 25.0f}}), {"EXIT"}));
    ASSERT_EQ(status, STATUS_GOOD) << text;
    const int n = static_cast<int>(std::floor(std::hypot(25.0, 25.0)));
    expect_scan(n, "1-D Slice: Ramp");
    for (int k = 1; k <= n; ++k) {
        const double t = (k - 0.5) / std::sqrt(2.0);
        const int i = static_cast<int>(t) + 1, j = static_cast<int>(t) + 1;
        EXPECT_EQ(memory.data[k - 1], at(data, i, j)) << k;
        EXPECT_EQ(memory.variances[k - 1], at(variances, i, j)) << k;
    }
    EXPECT_EQ(errorbars(), std::make_pair(false, true));
}

TEST_F(Extract, LongSliceIsCutAtTheArraySize)
{
    // Corner to corner of a 40 by 30 image: 50 samples, cut to the 40 a row holds.
    run(SLICE, join(points({{0.0f, 0.0f}, {40.0f, 30.0f}}), {"EXIT"}));
    ASSERT_EQ(status, STATUS_GOOD);
    expect_scan(NX, "1-D Slice: Ramp");
}

TEST_F(Extract, ArcSliceOnARadialRampIsConstantAndReverses)
{
    // Distance of each pixel centre from (20, 15).
    for (int j = 1; j <= NY; ++j)
        for (int i = 1; i <= NX; ++i) at(data, i, j) = static_cast<float>(std::hypot(i - 0.5 - 20.0, j - 0.5 - 15.0));
    const std::string text =
        run(ARC, join(points({{32.0f, 15.0f}, {20.0f, 27.0f}, {8.0f, 15.0f}}), {"EXIT"}));
    ASSERT_EQ(status, STATUS_GOOD) << text;
    // Half a circle of radius 12: NINT(pi * 12) + 1 samples.
    const int n = static_cast<int>(std::lround(3.1415925 * 12.0)) + 1;
    expect_scan(n, "Arc Slice: Ramp");
    for (int k = 1; k <= n; ++k) EXPECT_NEAR(memory.data[k - 1], 12.0f, 0.75f) << k;
    EXPECT_NE(text.find("INFO: The \"Arc-Slice\" is stored in the memory\n"), std::string::npos);

    // On a column ramp the arc from right to left falls; the other way round it rises.
    for (int j = 1; j <= NY; ++j)
        for (int i = 1; i <= NX; ++i) at(data, i, j) = static_cast<float>(i);
    run(ARC, join(points({{32.0f, 15.0f}, {20.0f, 27.0f}, {8.0f, 15.0f}}), {"EXIT"}));
    const std::vector<float> forward(memory.data.begin(), memory.data.begin() + n);
    run(ARC, join(points({{8.0f, 15.0f}, {20.0f, 27.0f}, {32.0f, 15.0f}}), {"EXIT"}));
    ASSERT_EQ(memory.xnumdat, n);
    EXPECT_EQ(forward.front(), 33.0f);
    for (int k = 1; k <= n; ++k) EXPECT_NEAR(memory.data[k - 1], forward[static_cast<std::size_t>(n - k)], 1.0f) << k;
}

TEST_F(Extract, ProjectionOfABandIsItsColumnMeans)
{
    // A line along y = 10 from x = 2 to x = 32 (pixel coordinates), the band
    // between y = 5 and y = 15: rows 6 to 15. Square pixels make bins one
    // pixel wide, each centred on a column and sharing symmetrically with
    // its neighbours, so a bin holds the mean of its column over the band.
    variances_exist = true;
    y_pixel_size = 1.0e-4f;
    for (int j = 1; j <= NY; ++j)
        for (int i = 1; i <= NX; ++i) at(data, i, j) = static_cast<float>(i) - 0.5f + 100.0f * static_cast<float>(j);
    const auto band = points({{10.0f, 5.0f}, {10.0f, 15.0f}});
    const std::string text =
        run(PROJECTION, join(join(points({{2.0f, 10.0f}, {32.0f, 10.0f}}), band), {"YES", "EXIT"}));
    ASSERT_EQ(status, STATUS_GOOD) << text;
    // int(30 pixels / 1 pixel) + 1 bins.
    expect_scan(31, "1-D Projection: Ramp");
    for (int k = 2; k <= 30; ++k) EXPECT_NEAR(memory.data[k - 1], k + 1.5f + 1050.0f, 1e-2f) << k;
    EXPECT_NE(text.find("INFO: The \"Projection\" is stored in the memory\n"), std::string::npos);
    EXPECT_GT(memory.variances[0], 0.0f);
    EXPECT_EQ(errorbars(), std::make_pair(false, true));

    // Corner to corner the line needs 50 bins: cut to the 40 a row holds, with the warning.
    const std::string cut = run(
        PROJECTION, join(join(points({{0.0f, 0.0f}, {40.0f, 30.0f}}), points({{5.0f, 0.0f}, {0.0f, 5.0f}})),
                         {"YES", "EXIT"}));
    ASSERT_EQ(status, STATUS_GOOD) << cut;
    EXPECT_EQ(memory.xnumdat, NX);
    EXPECT_NE(cut.find("WARNING: There is not enough room for the whole of the required\n"
                       "         projection. The end of the projection will be truncated.\n"),
              std::string::npos)
        << cut;
}

TEST_F(Extract, NothingChangesWithoutAUsableInput)
{
    struct Case {
        const char* what;
        Kind kind;
        std::vector<std::string> lines;
        std::int32_t status;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"slice escape", SLICE, {"\\\\"}, STATUS_GOOD, ""},
        {"slice one point", SLICE, points({{3.0f, 3.0f}}), STATUS_GOOD, ""},
        {"slice shorter than a pixel", SLICE, points({{3.0f, 3.0f}, {3.5f, 3.5f}}), STATUS_GOOD,
         "WARNING: The ends of the slice are less than one pixel apart\n"},
        {"arc escape", ARC, {"\\\\"}, STATUS_GOOD, ""},
        {"arc two points", ARC, points({{3.0f, 3.0f}, {9.0f, 9.0f}}), STATUS_GOOD, ""},
        {"arc in line", ARC, points({{3.0f, 3.0f}, {9.0f, 9.0f}, {20.0f, 20.0f}}), STATUS_GOOD,
         "WARNING: Arc centre cannot be calculated\n"},
        {"arc coinciding", ARC, points({{3.0f, 3.0f}, {9.0f, 9.0f}, {3.0f, 3.0f}}), STATUS_GOOD,
         "WARNING: Arc centre cannot be calculated\n"},
        {"projection escape", PROJECTION, {"\\\\"}, STATUS_ESCAPE, ""},
    };
    variances_exist = true;
    const Memory before;
    for (const Case& c : cases) {
        status = STATUS_GOOD;
        const std::string text = run(c.kind, c.lines);
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_TRUE(memory == before) << c.what;
        if (*c.message) {
            EXPECT_NE(text.find(c.message), std::string::npos) << c.what << text;
        }
        EXPECT_EQ(text.find("stored in the memory"), std::string::npos) << c.what;
    }

    // Without memory arrays nothing is asked.
    memory_arrays = false;
    for (Kind kind : {SLICE, ARC, PROJECTION}) {
        status = STATUS_GOOD;
        const std::string text = run(kind, points({{3.0f, 3.0f}, {20.0f, 3.0f}, {9.0f, 9.0f}}));
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(text, "WARNING: Memory arrays do not exist you must create them with\n"
                        "         \"DIMENSIONS\" (but this will destroy any stored data)\n");
    }
    memory_arrays = true;

    // Sizes below 1 are refused before anything is asked; a bad status on
    // entry only records the position.
    for (Kind kind : {SLICE, ARC, PROJECTION}) {
        status = STATUS_GOOD;
        run(kind, {"\\\\"}, 0, NY);
        EXPECT_EQ(status, ST_QTO + 1);
        status = STATUS_GOOD;
        run(kind, {"\\\\"}, NX, 0);
        EXPECT_EQ(status, ST_QTO + 2);
        std::int32_t ok = STATUS_GOOD;
        st_def_system(ok);
        status = ST_QTO + 99;
        run(kind, {"\\\\"});
        EXPECT_EQ(status, ST_QTO + 99);
        const char* names[] = {"Subroutine QTO_SLICE V0.7", "Subroutine QTO_ARCSLICE V0.8",
                               "Subroutine QTO_PROJECTION V0.7"};
        EXPECT_EQ(st_position().rfind(names[kind], 0), 0u) << st_position();
        ok = STATUS_GOOD;
        st_def_system(ok);
    }
    EXPECT_TRUE(memory == before);
}

} // namespace
