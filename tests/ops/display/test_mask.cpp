// The mask editor replayed on the recording driver: menu choices, clicked
// points and answers come from a macro, so every item runs as it would
// under the user's hand. A 200 by 200 image with pixel-centre axes.
#include "gs/widgets/widget_fixture.hpp"
#include "support/qalto_test.hpp"

#include "ops/display/qto_mask.hpp"
#include "ops/display/qto_roi.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Side of the square test image; with the axis built in SetUp, column c (1-based) has its centre
// at c - 0.5, so a click at 100.5 falls on the centre of column 101.
constexpr int N = 200;

// A data set of NX by NY values over DATA, its axes X and Y, titled TITLE,
// labels "X", "Y", "Z", with the region XS..XE by YS..YE.
QtoDataSet image(int nx, int ny, std::vector<float>& data, std::vector<float>& x, std::vector<float>& y,
                 const char* title, int xs, int ys, int xe, int ye)
{
    // Only the data() pointers of DATA, X and Y are stored, so the vectors must outlive the
    // returned set; the region goes to set_roi as start x, start y, end x, end y, 1-based and
    // inclusive.
    QtoDataSet d;
    d.xnumdat = nx;
    d.ynumdat = ny;
    d.set_roi({xs, ys, xe, ye});
    d.title = title;
    d.xlabel = "X";
    d.ylabel = "Y";
    d.zlabel = "Z";
    d.data = data.data();
    d.xaxis = x.data();
    d.yaxis = y.data();
    return d;
}

// Every test gets a 200 by 200 image of ones, one axis shared by X and Y, and an empty mask;
// xs..xe by ys..ye is handed to the editor and read back after each run, so a zoom in one edit
// carries into the next.
class Mask : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // Called before each test so nothing a previous test left in the editor carries into this
        // one.
        qto_mask_reset_for_tests();
        data.assign(N * N, 1.0f);
        for (int i = 0; i < N; ++i) axis.push_back(static_cast<float>(i) + 0.5f);
        // The mask persists across edit() calls within a test; tests that need a fresh one refill
        // it themselves.
        mask.assign(N * N, 0);
    }
    // Runs the editor on the region with the answers LINES (then EXIT).
    // The terminal's text is returned.
    std::string edit(std::vector<std::string> lines)
    {
        // EXIT ends the editor's menu once the scripted answers are used up.
        lines.push_back("EXIT");
        qtest::TerminalCapture terminal;
        replay(lines);
        // The data set is rebuilt from the current region on every call, so setting xs..ye between
        // edits changes what the editor works on.
        QtoDataSet d = image(N, N, data, axis, axis, "T", xs, ys, xe, ye);
        qto_mask(false, {N, N}, d, mask.data(), status);
        // The editor may move the region (ZOOM IN, FULL UN-ZOOM); the zoom tests and
        // masked_outside() read these copies.
        xs = d.xstrelm, ys = d.ystrelm, xe = d.xendelm, ye = d.yendelm;
        // Closing the macro with its own status keeps a closing error out of status, which the
        // tests assert on, and drops any unread answers before the next edit.
        std::int32_t ok = STATUS_GOOD;
        io_close_inmacro(ok);
        return terminal.text();
    }
    // 1-based pixel with x varying fastest: at(1, 1) is mask[0] and at(3, 2) is mask[2 + 200].
    MaskByte& at(int x, int y) { return mask[static_cast<std::size_t>((x - 1) + (y - 1) * N)]; }
    // Counts over the whole image, inside the region or not.
    int masked() const { return static_cast<int>(std::count_if(mask.begin(), mask.end(), [](MaskByte m) { return m != 0; })); }
    // Same layout as at(); a pixel counts when it is masked and either coordinate lies outside
    // xs..xe or ys..ye.
    int masked_outside() const
    {
        int n = 0;
        for (int y = 1; y <= N; ++y)
            for (int x = 1; x <= N; ++x)
                if (mask[static_cast<std::size_t>((x - 1) + (y - 1) * N)] && (x < xs || x > xe || y < ys || y > ye)) ++n;
        return n;
    }
    // Answers for a click list: the count, then x and y of each point; std::to_string writes six
    // decimals, so {100.5, 100.5} gives "1", "100.500000", "100.500000".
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
    std::vector<float> data, axis;
    std::vector<MaskByte> mask;
    // Start as the whole image; a test sets a smaller region before the edit that should use it.
    int xs = 1, ys = 1, xe = N, ye = N;
};

TEST_F(Mask, PeaksMaskDiscsOfWholePixelOffsets)
{
    struct Case {
        const char* item;
        int count;
    };
    // The counts match the whole-pixel offsets (dx, dy) with dx*dx + dy*dy at most (size/2)^2: for
    // 5, radius 2.5 admits 5 offsets with dx 0, 5 each with dx ±1 and 3 each with dx ±2, so 5 + 10
    // + 6 = 21.
    const Case cases[] = {{"MASK PEAKS (5)", 21}, {"MASK PEAKS (9)", 69}, {"MASK PEAKS (15)", 177},
                          {"MASK PEAKS (27)", 577}};
    for (const Case& c : cases) {
        // Peak items add to the mask, so each size starts from an empty one.
        std::fill(mask.begin(), mask.end(), 0);
        edit(join({c.item}, points({{100.5f, 100.5f}})));
        ASSERT_EQ(status, STATUS_GOOD) << c.item;
        EXPECT_EQ(masked(), c.count) << c.item;
        // The click at 100.5 is the centre of pixel (101, 101); (100, 100) is its diagonal
        // neighbour, inside every disc from radius 2.5 up.
        EXPECT_TRUE(at(100, 100)) << c.item;
    }
}

TEST_F(Mask, GrowthCrossDiamondAndRegionKept)
{
    // One pixel grows to 5 then 13.
    at(100, 100) = 1;
    // The counts match one step of edge-neighbour growth per cycle: 1 + 4 = 5, then the diamond of
    // radius 2, 1 + 4 + 8 = 13.
    edit({"GROW MASK", "1"});
    EXPECT_EQ(masked(), 5);
    edit({"GROW MASK", "1"});
    EXPECT_EQ(masked(), 13);

    // MASK PEAKS (9) then one cycle: 97. The key keeps the last count.
    std::fill(mask.begin(), mask.end(), 0);
    // The disc of 69 has half-heights 4, 4, 4, 3, 2 in columns 0..±4 about its centre; one cycle
    // makes them 5, 5, 5, 4, 3 and adds half-height 2 at ±5, giving 11 + 2 × (11 + 11 + 9 + 7 + 5)
    // = 97.
    edit({"MASK PEAKS (9)", "1", "100.5", "100.5", "GROW MASK", "1"});
    EXPECT_EQ(masked(), 97);
    // value starts at 0, so a lookup that writes nothing fails the check for 1.
    int value = 0, retstat = 1;
    io_inq_ikeyvalue("MASK_GROWTH_CYCLES", value, retstat, status);
    EXPECT_EQ(value, 1);

    // A masked pixel just outside the region grows into its border, never outside.
    std::fill(mask.begin(), mask.end(), 0);
    xs = 50, ys = 50, xe = 150, ye = 150;
    // Column 49 is one left of the region's first column, 50.
    at(49, 100) = 1;
    edit({"GROW MASK", "3"});
    EXPECT_TRUE(at(50, 100));
    EXPECT_TRUE(at(52, 100));
    // The one pixel outside is the seed itself: three cycles added none at columns 46..48 or
    // beside the seed in rows 99 and 101.
    EXPECT_EQ(masked_outside(), 1);
}

TEST_F(Mask, PolygonUnmaskClearInvert)
{
    // Corners in axis units: pixel centres 20.5 .. 59.5 lie inside, so columns and rows 21..60, 40
    // of each.
    const auto square = points({{20.0f, 20.0f}, {60.0f, 20.0f}, {60.0f, 60.0f}, {20.0f, 60.0f}});
    at(10, 10) = 1; // outside: kept through the polygon items
    at(30, 30) = 1; // inside
    edit(join({"MASK POLYGON"}, square));
    // (30, 30) was already inside and is counted once; (10, 10) supplies the extra 1.
    EXPECT_EQ(masked(), 1 + 40 * 40);
    edit(join({"UN-MASK POLYGON"}, square));
    // Un-masking the same square also clears (30, 30), masked before the polygon.
    EXPECT_EQ(masked(), 1);
    EXPECT_TRUE(at(10, 10));
    // Fewer than two vertices change nothing.
    edit(join({"MASK POLYGON"}, points({{30.0f, 30.0f}})));
    EXPECT_EQ(masked(), 1);

    // INVERT twice restores and stays inside the region; CLEAR reaches outside.
    xs = 1, ys = 1, xe = 100, ye = 100;
    at(150, 150) = 1;
    edit({"INVERT MASK"});
    // The 100 × 100 region less (10, 10), plus (150, 150) left untouched outside.
    EXPECT_EQ(masked(), 100 * 100 - 1 + 1);
    // Three inversions equal one: back to (10, 10) and (150, 150).
    edit({"INVERT MASK", "INVERT MASK", "INVERT MASK"});
    EXPECT_EQ(masked(), 2);
    edit({"CLEAR MASK"});
    EXPECT_EQ(masked(), 0);
}

TEST_F(Mask, ThresholdIsStrictAndNeverClears)
{
    at(5, 5) = 1;
    // Every pixel equals 1.0, so neither strict comparison masks anything and (5, 5) stays.
    edit({"THRESHOLD MASK", "YES", "1.0", "THRESHOLD MASK", "NO", "1.0"});
    EXPECT_EQ(masked(), 1);
    // data[0] is pixel (1, 1) and data[1] is pixel (2, 1).
    data[0] = 0.5f;
    data[1] = 2.0f;
    edit({"THRESHOLD MASK", "YES", "1.0"});
    // YES with 1.0 adds only (1, 1), whose 0.5 is below; 2.0 and the ones are left.
    EXPECT_EQ(masked(), 2);
    EXPECT_TRUE(at(1, 1));
    edit({"THRESHOLD MASK", "NO", "1.0"});
    // NO adds (2, 1), whose 2.0 is above 1.0, and keeps both earlier pixels.
    EXPECT_EQ(masked(), 3);
}

TEST_F(Mask, ArcSenseWrapCollinearAndWideWidth)
{
    // Circle of radius 10 about (100, 100): the upper half, either order.
    const auto forward = points({{110.0f, 100.0f}, {100.0f, 110.0f}, {90.0f, 100.0f}});
    const auto backward = points({{90.0f, 100.0f}, {100.0f, 110.0f}, {110.0f, 100.0f}});
    // The trailing "3" answers the arc's width, asked after the three points.
    edit(join({"MASK ARC"}, join(forward, {"3"})));
    ASSERT_EQ(status, STATUS_GOOD);
    const std::vector<MaskByte> first = mask;
    EXPECT_GT(masked(), 0);
    std::fill(mask.begin(), mask.end(), 0);
    edit(join({"MASK ARC"}, join(backward, {"3"})));
    EXPECT_EQ(mask, first);
    // Only the upper half is masked.
    EXPECT_TRUE(at(100, 110));
    // Pixel (100, 110) has its centre 9.5 above the centre line, within the width of 3 about
    // radius 10; (100, 91) is its mirror image 9.5 below.
    EXPECT_FALSE(at(100, 91));

    // Through angle 0: below the centre line to above it on the right.
    std::fill(mask.begin(), mask.end(), 0);
    // Points at -90, 0 and 90 degrees: the arc passes through angle 0, the right-hand half, not
    // the left.
    edit(join({"MASK ARC"}, join(points({{100.0f, 90.0f}, {110.0f, 100.0f}, {100.0f, 110.0f}}), {"3"})));
    // Centres (110.5, 97.5) and (110.5, 102.5) lie 2.5 below and above the centre line near radius
    // 10; (90, 100) is on the left, away from the arc.
    EXPECT_TRUE(at(111, 98));
    EXPECT_TRUE(at(111, 103));
    EXPECT_FALSE(at(90, 100));

    // Collinear points: warned, nothing masked; fewer than three: nothing.
    std::fill(mask.begin(), mask.end(), 0);
    // Three points on one line have no circle through them.
    EXPECT_NE(edit(join({"MASK ARC"}, points({{10.0f, 10.0f}, {20.0f, 20.0f}, {30.0f, 30.0f}})))
                  .find("WARNING: Arc centre cannot be calculated"),
              std::string::npos);
    EXPECT_NE(edit(join({"MASK ARC"}, points({{10.0f, 10.0f}, {20.0f, 20.0f}}))).find("WARNING:"), std::string::npos);
    EXPECT_EQ(masked(), 0);
    // The warnings leave status good.
    EXPECT_EQ(status, STATUS_GOOD);

    // Width 100 on radius 10: every centre within 60 of the centre on the
    // arc's side is masked, the centre itself included.
    edit(join({"MASK ARC"}, join(forward, {"100"})));
    int wrong = 0;
    for (int y = 1; y <= N; ++y)
        for (int x = 1; x <= N; ++x) {
            // Pixel centres are at x - 0.5 and y - 0.5; dy >= 0 is the arc's side of the centre
            // line.
            const float dx = static_cast<float>(x) - 0.5f - 100.0f, dy = static_cast<float>(y) - 0.5f - 100.0f;
            const bool want = dx * dx + dy * dy <= 3600.0f && dy >= 0.0f;
            if (want != (at(x, y) != 0)) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

// Shapes without a mirror symmetry, their points given in one order and in
// the reverse: the same pixels are masked, those on the side the points
// describe (the arc through its middle point, the inside of the polygon)
// and none of the mirror image or the rest of the circle.
TEST_F(Mask, ArcAndPolygonMaskTheSidesTheirPointsDescribeInEitherOrder)
{
    using Points = std::vector<std::pair<float, float>>;
    // Point at DEGREES on the circle of radius 30 about (100, 100), in axis units.
    auto on_circle = [](float degrees) {
        const float t = degrees * 3.14159265f / 180.0f;
        return std::pair<float, float>{100.0f + 30.0f * std::cos(t), 100.0f + 30.0f * std::sin(t)};
    };
    struct Case {
        const char* what;
        const char* item;
        Points points;
        const char* width; // of an arc
        Points inside, outside;
        int count; // pixels masked, or -1
    };
    // The L is a 20 × 60 bar, x 30..50 by y 30..90, plus a 40 × 20 foot, x 50..90 by y 30..50:
    // 1200 + 800 = 2000 pixels.
    const Case cases[] = {
        {"a quarter arc from 20 to 110 degrees", "MASK ARC", {on_circle(20), on_circle(65), on_circle(110)}, "5",
         {on_circle(25), on_circle(65), on_circle(105)},
         {on_circle(-65), on_circle(245), on_circle(160), on_circle(0)}, -1},
        {"three quarters from 0 to 270 degrees", "MASK ARC", {on_circle(0.5f), on_circle(135), on_circle(270)}, "5",
         {on_circle(45), on_circle(135), on_circle(200)}, {on_circle(300), on_circle(330)}, -1},
        {"a triangle", "MASK POLYGON", {{40.0f, 40.0f}, {90.0f, 50.0f}, {50.0f, 110.0f}}, nullptr,
         {{60.0f, 66.0f}, {85.0f, 50.0f}, {50.0f, 100.0f}}, {{85.0f, 100.0f}, {40.0f, 100.0f}, {80.0f, 40.0f}}, -1},
        {"an L", "MASK POLYGON",
         {{30.0f, 30.0f}, {90.0f, 30.0f}, {90.0f, 50.0f}, {50.0f, 50.0f}, {50.0f, 90.0f}, {30.0f, 90.0f}}, nullptr,
         {{40.0f, 80.0f}, {80.0f, 40.0f}, {40.0f, 40.0f}}, {{70.0f, 70.0f}, {55.0f, 55.0f}}, 20 * 60 + 20 * 40},
    };
    // Pixel whose cell holds the axis point: column c covers [c - 1, c), so (60.0, 66.0) reads
    // at(61, 67).
    auto pixel = [this](std::pair<float, float> p) {
        return at(static_cast<int>(p.first) + 1, static_cast<int>(p.second) + 1) != 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Holds the mask of the as-given run, which the reversed run must match.
        std::vector<MaskByte> first;
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(reversed ? "reversed" : "as given");
            Points p = c.points;
            if (reversed) std::reverse(p.begin(), p.end());
            std::vector<std::string> lines = join({c.item}, points(p));
            // Only arcs take a width, answered after the points.
            if (c.width != nullptr) lines.emplace_back(c.width);
            // Each run starts empty so the reversed mask can be compared whole with the first.
            std::fill(mask.begin(), mask.end(), 0);
            edit(lines);
            ASSERT_EQ(status, STATUS_GOOD);
            for (const auto& q : c.inside) EXPECT_TRUE(pixel(q)) << q.first << ", " << q.second;
            for (const auto& q : c.outside) EXPECT_FALSE(pixel(q)) << q.first << ", " << q.second;
            if (c.count >= 0) {
                EXPECT_EQ(masked(), c.count);
            }
            if (reversed) {
                EXPECT_EQ(mask, first);
            }
            first = mask;
        }
    }
}

TEST_F(Mask, SaveClearLoadRestoresTheMask)
{
    const std::string file = dir.file("m.msk");
    // Two discs of 177 far apart, so they do not overlap and the total is 354.
    edit(join({"MASK PEAKS (15)"}, points({{40.5f, 60.5f}, {150.5f, 20.5f}})));
    const std::vector<MaskByte> saved = mask;
    ASSERT_EQ(masked(), 2 * 177);
    // SAVE then CLEAR in one session; the clear shows LOAD has something to restore.
    edit({"SAVE MASK", file, "CLEAR MASK"});
    EXPECT_EQ(masked(), 0);
    edit({"LOAD MASK", file});
    EXPECT_EQ(mask, saved);
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST_F(Mask, OneRowRegionGoesToTheOneDimensionalMenuUnchanged)
{
    // A one-row region; edit({}) answers only EXIT, and the mask stays empty.
    ys = ye = 10;
    edit({});
    EXPECT_EQ(masked(), 0);
}

} // namespace

namespace {

TEST_F(Mask, EscapeInAnInputKeepsMaskAndMenu)
{
    at(1, 1) = 1;
    // Each two-backslash answer abandons the pending item and the editor returns to its menu; only
    // the last MASK PEAKS (5) adds its 21 to the 1 at (1, 1).
    edit({"MASK PEAKS (5)", "\\\\", "MASK POLYGON", "\\\\", "MASK PEAKS (5)", "1", "100.5", "100.5"});
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(masked(), 22);
}

TEST_F(Mask, ZoomCornersAreHeldToTheDisplayedRegion)
{
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> corners;
        int xs, ys, xe, ye;
    };
    // Corners are axis positions: 10.5 is the centre of column 11, so the first case zooms to
    // 11..31 by 21..41; positions past an edge are held to column or row 1 or 200.
    const Case cases[] = {
        {"either order a", {{10.5f, 20.5f}, {30.5f, 40.5f}}, 11, 21, 31, 41},
        {"either order b", {{30.5f, 20.5f}, {10.5f, 40.5f}}, 11, 21, 31, 41},
        {"just outside is the edge", {{-1.0f, -1.0f}, {201.0f, 50.5f}}, 1, 1, 200, 51},
        {"both beyond the right edge", {{205.0f, 10.5f}, {210.0f, 20.5f}}, 200, 11, 200, 21},
        {"both beyond the left edge", {{-5.0f, 10.5f}, {-3.0f, 20.5f}}, 1, 11, 1, 21},
        {"one corner keeps the region", {{50.5f, 50.5f}}, 1, 1, 200, 200},
    };
    for (const Case& c : cases) {
        // Every case starts from the whole image, since edit() keeps the region between runs.
        xs = ys = 1;
        xe = ye = N;
        edit(join({"ZOOM IN"}, points(c.corners)));
        EXPECT_EQ(status, STATUS_GOOD) << c.name;
        EXPECT_EQ(std::vector<int>({xs, ys, xe, ye}), std::vector<int>({c.xs, c.ys, c.xe, c.ye})) << c.name;
    }
    // FULL UN-ZOOM of the editor returns to the whole image.
    xs = ys = 20;
    xe = ye = 30;
    edit({"FULL UN-ZOOM"});
    EXPECT_EQ(std::vector<int>({xs, ys, xe, ye}), std::vector<int>({1, 1, N, N}));
}

TEST_F(Mask, FullRestoresTheGraphThenTheImage)
{
    // A one-row region, row 5, columns 20..40.
    int rxs = 20, rys = 5, rxe = 40, rye = 5;
    // All four autoddr flags off first, so the check below shows qto_full set them.
    gs_set_autoddr(false, false, false, false, status);
    qto_full(N, N, rxs, rys, rxe, rye, status);
    // The first call widens the row to all columns and keeps row 5; the second covers the whole
    // image.
    EXPECT_EQ(std::vector<int>({rxs, rys, rxe, rye}), std::vector<int>({1, 5, N, 5}));
    bool a = false, b = false, c = false, d = false;
    gs_inq_autoddr(a, b, c, d, status);
    EXPECT_TRUE(a && b && c && d);
    qto_full(N, N, rxs, rys, rxe, rye, status);
    EXPECT_EQ(std::vector<int>({rxs, rys, rxe, rye}), std::vector<int>({1, 1, N, N}));
    EXPECT_EQ(status, STATUS_GOOD);
}

} // namespace

namespace {

TEST_F(Mask, OneDimensionalRectangles)
{
    // Row 10 holds the values 1 .. 200 (its column number).
    for (int x = 1; x <= N; ++x) data[static_cast<std::size_t>((x - 1) + 9 * N)] = static_cast<float>(x);
    at(5, 20) = 1; // outside the region: kept by CLEAR MASK
    // A one-row region on row 10 sends the editor to its one-dimensional menu, where corners are
    // (x axis, data value): values here never exceed 200, so corners at 250..300 catch nothing.
    ys = ye = 10;
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        bool log_y;
        int masked_in_row;
        int first, last; // the masked columns of the row (0: none)
    };
    // For log Y the corners 1 and 2 stand for values 10 and 100, so columns 10..100 are masked, 91
    // of them.
    const Case cases[] = {
        {"whole graph", join({"MASK REGION"}, points({{-10.0f, -10.0f}, {300.0f, 300.0f}})), false, 200, 1, 200},
        {"above all values", join({"MASK REGION"}, points({{-10.0f, 250.0f}, {300.0f, 300.0f}})), false, 0, 0, 0},
        {"log Y 1..2 is 10..100", join({"MASK REGION"}, points({{300.0f, 2.0f}, {-10.0f, 1.0f}})), true, 91, 10, 100},
        {"un-mask inside only",
         join(join({"MASK REGION"}, points({{-10.0f, -10.0f}, {300.0f, 300.0f}})),
              join({"UN-MASK REGION"}, points({{20.0f, -10.0f}, {40.0f, 300.0f}}))),
         false, 179, 1, 200}, // columns 21..41 (edges 20 and 40 open the next pixel)
        {"clear keeps the rest", join(join({"MASK REGION"}, points({{-10.0f, -10.0f}, {300.0f, 300.0f}})), {"CLEAR MASK"}),
         false, 0, 0, 0},
        {"one corner warns", join({"MASK REGION"}, points({{-10.0f, -10.0f}})), false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::fill(mask.begin(), mask.end(), 0);
        // Re-set each case because the fill above clears it.
        at(5, 20) = 1;
        gs_set_dataloglin(true, !c.log_y, status);
        edit(c.lines);
        ASSERT_EQ(status, STATUS_GOOD) << c.name;
        int in_row = 0, first = 0, last = 0;
        for (int x = 1; x <= N; ++x)
            if (at(x, 10)) {
                ++in_row;
                if (first == 0) first = x;
                last = x;
            }
        EXPECT_EQ(in_row, c.masked_in_row) << c.name;
        EXPECT_EQ(first, c.first) << c.name;
        EXPECT_EQ(last, c.last) << c.name;
        EXPECT_TRUE(at(5, 20)) << c.name;
        // Only the row and the one outside pixel may be masked.
        EXPECT_EQ(masked(), in_row + 1) << c.name;
    }
    // Returns the setting to the one the linear cases use.
    gs_set_dataloglin(true, true, status);
}

TEST_F(Mask, StatisticsAndTransferToMemory)
{
    struct Case {
        int masked;
        const char* percent;
    };
    const Case cases[] = {{25, "25.00000000"}, {0, " 0.00000000"}, {100, "100.00000000"}};
    for (const Case& c : cases) {
        std::fill(mask.begin(), mask.end(), 0);
        // Fills K pixels of the 10 × 10 region row by row: 25 gives rows 1 and 2 in full and five
        // of row 3.
        for (int k = 0; k < c.masked; ++k) at(1 + k % 10, 1 + k / 10) = 1;
        qtest::TerminalCapture terminal;
        qto_maskstats(N, N, 1, 1, 10, 10, mask.data(), status);
        const std::vector<std::string> lines = terminal.lines();
        ASSERT_EQ(status, STATUS_GOOD);
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines[0], "INFO: Total number of elements in active data region =      100");
        // The count is right-aligned in eight columns: 25 is preceded by six spaces.
        EXPECT_EQ(lines[1], "      Number of masked elements = " + std::string(8 - std::to_string(c.masked).size(), ' ') +
                                std::to_string(c.masked));
        EXPECT_EQ(lines[3], "      Percentage of masked elements = " + std::string(c.percent));
    }

    std::fill(mask.begin(), mask.end(), 0);
    std::vector<float> mdata(N * N, 7.0f), mx(N, 0.0f), my(N, 0.0f);
    // A 50 × 40 image inside arrays of stride N; memory starts as 7s with zero axes so copied
    // values show.
    const QtoDataSet from = image(50, 40, data, axis, axis, "T", 1, 1, 50, 40);
    QtoDataSet memory = image(0, 0, mdata, mx, my, "", 0, 0, 0, 0);
    qto_maskmemory({N, N}, from, mask.data(), memory, status);
    const std::string& t = memory.title;
    const std::string& zl = memory.zlabel;
    const int a = memory.xstrelm, b = memory.ystrelm, c = memory.xendelm, d = memory.yendelm, e = memory.xnumdat,
              f = memory.ynumdat;
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(t, "Data Mask");
    EXPECT_EQ(zl, "(1.0 equals masked element)");
    EXPECT_EQ(std::vector<int>({a, b, c, d, e, f}), std::vector<int>({1, 1, 50, 40, 50, 40}));
    // mdata[0] is pixel (1, 1) and mdata[49 + 39 N] pixel (50, 40): memory keeps the N stride, and
    // unmasked pixels become 0.
    EXPECT_EQ(mdata[0], 0.0f);
    EXPECT_EQ(mdata[static_cast<std::size_t>(49 + 39 * N)], 0.0f);
    EXPECT_EQ(mdata[50], 7.0f); // beyond the defined data: untouched
    EXPECT_EQ(mx[49], 49.5f);
    at(3, 2) = 1;
    qto_maskmemory({N, N}, from, mask.data(), memory, status);
    // Pixel (3, 2) sits at 2 + N in the same layout.
    EXPECT_EQ(mdata[static_cast<std::size_t>(2 + N)], 1.0f);
}

} // namespace

namespace {

TEST_F(Mask, RegionMenuZoomsAndReturnsToTheWholeImage)
{
    int rxs = 50, rys = 50, rxe = 60, rye = 60;
    std::string display_type;
    // FULL first widens the region from 50..60 to the whole image, which holds the corners at
    // 10.5..30.5 that follow.
    replay({"FULL", "ZOOM IN", "2", "30.5", "10.5", "10.5", "20.5", "EXIT"});
    qtest::TerminalCapture terminal;
    QtoDataSet d = image(N, N, data, axis, axis, "T", rxs, rys, rxe, rye);
    qto_gui_roi({N, N}, d, display_type, status);
    rxs = d.xstrelm, rys = d.ystrelm, rxe = d.xendelm, rye = d.yendelm;
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(display_type, "image");
    // Corner x 30.5 and 10.5 give columns 31 and 11; y 10.5 and 20.5 give rows 11 and 21.
    EXPECT_EQ(std::vector<int>({rxs, rys, rxe, rye}), std::vector<int>({11, 11, 31, 21}));
    EXPECT_NE(terminal.text().find("INFO: Zoom pixel region = (    11,     11) to (    31,     21)"), std::string::npos);
}

} // namespace
