// Images and the spy-glass in the X11 window, checked by reading pixels
// back from a virtual X server.
#include "x11_fixture.hpp"

#include <cmath>
#include <limits>

namespace {

class X11Image : public X11Window {
protected:
    static int first_image() { return tg_db_colours().first_image; }
    static int last_image() { return tg_db_colours().last_image; }
};

TEST_P(X11Image, RampsAreScaledLinearlyAndLogarithmically)
{
    open_window();
    const int a = first_image(), n = last_image() - a + 1;
    // A ramp of one value per image colour, drawn one pixel per value.
    std::vector<float> ramp(static_cast<std::size_t>(n) * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < n; ++x) ramp[static_cast<std::size_t>(y * n + x)] = static_cast<float>(x);
    tg_realcellarray(100, 400, static_cast<float>(100 + n - 1), 405, n, 4, 1, 1, n, 4, ramp.data(), 0,
                     static_cast<float>(n), status);
    ASSERT_EQ(status, STATUS_GOOD);
    {
        Snapshot snap;
        for (int i = 0; i < n; ++i) EXPECT_EQ(snap.at(100 + i, row_of(403)), image_pixel(a + i)) << i;
    }

    // Logarithmic: values at the middle of each logarithmic bin of 1..1000.
    std::vector<float> logs(static_cast<std::size_t>(n) * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < n; ++x)
            logs[static_cast<std::size_t>(y * n + x)] =
                static_cast<float>(std::pow(10.0, 3.0 * (x == n - 1 ? n : x + 0.5) / (n - 1)));
    tg_set_logzscaling(true, status);
    tg_realcellarray(100, 300, static_cast<float>(100 + n - 1), 305, n, 4, 1, 1, n, 4, logs.data(), 1, 1000,
                     status);
    ASSERT_EQ(status, STATUS_GOOD);
    Snapshot snap;
    for (int i = 0; i < n; ++i) EXPECT_EQ(snap.at(100 + i, row_of(303)), image_pixel(a + i)) << i;
}

// The fast logarithmic lookup against the plain bisection over the
// boundaries, for values spread over and beyond the range.
TEST_P(X11Image, LogarithmicBinsMatchThePlainBisection)
{
    open_window();
    const int a = first_image(), b = last_image(), n = b - a + 1;
    for (auto [min, max] : {std::pair{1.0f, 1000.0f}, std::pair{100.0f, 100.5f}, std::pair{1.0e-10f, 1.0e-9f}}) {
        std::vector<float> values;
        for (int i = 0; i < 400; ++i)
            values.push_back(static_cast<float>(0.5 * min * std::pow(4.0 * max / min, i / 399.0)));
        values[7] = min;
        values[9] = max;
        int ret = 0;
        tg_x11_put_real(0, 0, 400, 1, false, 400, 1, 1, 1, 400, 1, values.data(), nullptr, min, max, 0, true, ret);
        ASSERT_EQ(ret, 0);
        std::vector<float> bounds(static_cast<std::size_t>(n));
        const double lo = std::log10(static_cast<double>(min)), hi = std::log10(static_cast<double>(max));
        for (int k = 0; k < n; ++k)
            bounds[static_cast<std::size_t>(k)] = static_cast<float>(std::pow(10.0, lo + k * (hi - lo) / (n - 1)));
        Snapshot snap;
        for (int i = 0; i < 400; ++i) {
            const float v = values[static_cast<std::size_t>(i)];
            int expected = 0;
            if (v <= min) {
                expected = a;
            } else if (v >= max) {
                expected = b;
            } else {
                int l = 0, h = n - 1;
                while (h - l > 1) {
                    const int mid = (l + h) / 2;
                    if (v >= bounds[static_cast<std::size_t>(mid)])
                        l = mid;
                    else
                        h = mid;
                }
                expected = a + l;
            }
            ASSERT_EQ(snap.at(i, 0), image_pixel(expected)) << min << ".." << max << " value " << v;
        }
    }
}

TEST_P(X11Image, LinearScalingMapsMinMiddleAndMax)
{
    open_window();
    const int a = first_image(), n = last_image() - a + 1; // 202 colours at depth 24
    const float values[3] = {0, 50, 140};
    int ret = 0;
    tg_x11_put_real(10, 10, 3, 1, false, 3, 1, 1, 1, 3, 1, values, nullptr, 0, 100, 0, false, ret);
    EXPECT_EQ(ret, 0);
    Snapshot snap;
    EXPECT_EQ(snap.at(10, 10), image_pixel(a));
    EXPECT_EQ(snap.at(11, 10), image_pixel(a + static_cast<int>(50.0 * n / 100 + 0.5))); // a + 101 of 202
    EXPECT_EQ(snap.at(12, 10), image_pixel(last_image()));
}

TEST_P(X11Image, MaskedPixelsTakeTheMaskColour)
{
    open_window();
    const int green = colour(0, 1, 0);
    const float data[4] = {1, 2, 3, 4};
    const MaskByte mask[4] = {0, 1, 0, 1};
    // Two by two pixels of 20 by 20 screen pixels each.
    tg_rmaskcellarray(true, 100, 100, 139, 141, 2, 2, 1, 1, 2, 2, data, mask, 0, 4, green, status);
    ASSERT_EQ(status, STATUS_GOOD);
    Snapshot snap;
    EXPECT_EQ(snap.at(130, row_of(110)), image_pixel(green)); // column 2, row 1
    EXPECT_EQ(snap.at(130, row_of(130)), image_pixel(green)); // column 2, row 2
    EXPECT_NE(snap.at(110, row_of(110)), image_pixel(green));
    EXPECT_EQ(snap.at(110, row_of(130)), image_pixel(first_image() + static_cast<int>(3.0 / 4 * (last_image() - first_image() + 1) + 0.5)));
}

TEST_P(X11Image, LargeImagesShowEverySecondPixel)
{
    open_window();
    const int red = colour(1, 0, 0), blue = colour(0, 0, 1);
    // Red only where the column is even and the row odd: the columns and
    // rows sampled at pixel centres.
    std::vector<int> indices(1000 * 1000);
    for (int y = 1; y <= 1000; ++y)
        for (int x = 1; x <= 1000; ++x)
            indices[static_cast<std::size_t>((y - 1) * 1000 + (x - 1))] = x % 2 == 0 && y % 2 == 1 ? red : blue;
    tg_cellarray(0, 100, 499, 601, 1000, 1000, 1, 1, 1000, 1000, indices.data(), status);
    ASSERT_EQ(status, STATUS_GOOD);
    Snapshot snap;
    int c1, r1, c2, r2;
    ASSERT_TRUE(snap.extent(image_pixel(red), c1, r1, c2, r2));
    EXPECT_EQ(c1, 0);
    EXPECT_EQ(c2, 499);
    EXPECT_EQ(r2 - r1 + 1, 500);
    EXPECT_FALSE(snap.extent(image_pixel(blue), c1, r1, c2, r2, 0, r1, 499, r2));
}

// An image reaching far outside the window had its sample tables built for
// the whole rectangle (two billion entries for a far-off corner) before the
// part inside the window was cut out.
TEST_P(X11Image, FarOffCornersBuildOnlyThePartInTheWindow)
{
    open_window();
    const int red = colour(1, 0, 0);
    const int indices[] = {red};
    tg_cellarray(-1.0e30f, -1.0e30f, 1.0e30f, 1.0e30f, 1, 1, 1, 1, 1, 1, indices, status);
    ASSERT_EQ(status, STATUS_GOOD);
    Snapshot snap;
    for (int c : {0, 250, 499})
        for (int r : {0, 350, 706}) EXPECT_EQ(snap.at(c, row_of(r)), image_pixel(red)) << c << "," << r;
}

TEST_P(X11Image, UnusableLogRangesAreRefused)
{
    open_window();
    const float data[1] = {5};
    const MaskByte mask[1] = {0};
    tg_x11_zscaling(true);
    int ret = 0;
    {
        qtest::TerminalCapture term;
        tg_x11_rmca(false, 0, 0, 10, 10, 1, 1, 1, 1, 1, 1, data, nullptr, 0, 500, 1, ret);
        EXPECT_EQ(ret, 2);
        EXPECT_EQ(term.lines(), (std::vector<std::string>{"ERROR: Log Scaling range unacceptable",
                                                          "       minimum = 0.000000, maximum = 500.000000"}));
    }
    qtest::TerminalCapture term;
    tg_x11_rmca(true, 0, 0, 10, 10, 1, 1, 1, 1, 1, 1, data, mask, 5, 5, 1, ret);
    EXPECT_EQ(ret, 2);
    EXPECT_EQ(term.lines(), (std::vector<std::string>{"ERROR: Scaling range unacceptable"}));
}

TEST_P(X11Image, PixelBufferFailureIsExplained)
{
    open_window();
    const float data[4] = {1, 2, 3, 4};
    qtest::TerminalCapture term;
    io_malloc_fail_at(1);
    tg_realcellarray(0, 0, 99, 101, 2, 2, 1, 1, 2, 2, data, 0, 4, status);
    io_malloc_fail_at(0);
    EXPECT_EQ(status, ST_TG + 9999);
    const int bpl = GetParam() == 24 ? 400 : 100;
    EXPECT_EQ(term.lines(), (std::vector<std::string>{
                                "ERROR: TG_X11_RMCA failed to allocate " + std::to_string(bpl * 100) + " bytes",
                                "       bytes_per_line = " + std::to_string(bpl),
                                "       y_height_pixels = 100",
                                "ERROR: Function TG_X11_RMCA failed to allocate memory for image display",
                            }));
}

TEST_P(X11Image, ByteRastersArePutAsTheyAre)
{
    open_window();
    const int red = colour(1, 0, 0), green = colour(0, 1, 0);
    // A 6 by 4 raster; its 3 by 2 part from column 2, row 2 is put.
    std::vector<std::uint8_t> raster(24, static_cast<std::uint8_t>(green));
    raster[1 * 6 + 1] = static_cast<std::uint8_t>(red);
    raster[2 * 6 + 3] = static_cast<std::uint8_t>(red);
    int ret = 0;
    tg_x11_bca(50, 60, 6, 4, 2, 2, 3, 2, raster.data(), ret);
    EXPECT_EQ(ret, 0);
    Snapshot snap;
    EXPECT_EQ(snap.at(50, 60), image_pixel(red));
    EXPECT_EQ(snap.at(51, 60), image_pixel(green));
    EXPECT_EQ(snap.at(52, 61), image_pixel(red));
    EXPECT_EQ(snap.at(53, 61), white()); // outside the part
}

// The spy-glass over an image of 100 by 100 data pixels whose value is its
// column number, shown in the window's rectangle 100..299 by 100..299 (page
// coordinates 100/707 .. 300/707), magnified into the box 350..449 by
// 500..599 (world = pixels).
class X11Spyglass : public X11Image {
protected:
    void SetUp() override
    {
        X11Image::SetUp();
        open_window();
        data_.resize(100 * 100);
        for (int y = 1; y <= 100; ++y)
            for (int x = 1; x <= 100; ++x) data_[static_cast<std::size_t>((y - 1) * 100 + (x - 1))] = static_cast<float>(x);
        tg_realcellarray(100, 100, 299, 301, 100, 100, 1, 1, 100, 100, data_.data(), 1, 100, status);
        tg_textheight(0.02f * 707, status);
        const float p1 = 100.0f / 707.0f, p2 = 300.0f / 707.0f;
        tg_spyglass(1, 100, 100, 1, 1, 100, 100, data_.data(), p1, p1, p2, p2, 350, 500, 449, 601, 20, 20, status);
        ASSERT_EQ(status, STATUS_GOOD);
    }
    void TearDown() override
    {
        std::int32_t ok = STATUS_GOOD;
        tg_spyglass(0, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ok);
        X11Image::TearDown();
    }
    // The pointer moves to pixel (COLUMN, ROW); one poll draws what follows it.
    void move_to(int column, int row)
    {
        TgX11State& s = tg_x11_state();
        XEvent e{};
        e.xmotion.type = MotionNotify;
        e.xmotion.display = s.display;
        e.xmotion.window = s.window;
        e.xmotion.x = column;
        e.xmotion.y = row;
        XSelectInput(s.display, s.window, KeyPressMask | ButtonPressMask | ExposureMask | StructureNotifyMask |
                                              PointerMotionMask);
        XSendEvent(s.display, s.window, False, PointerMotionMask, &e);
        XSync(s.display, False);
        int type = 0;
        float x = 0, y = 0;
        tg_inp_coordinate(1, 10, type, x, y, status);
        EXPECT_EQ(type, -2);
    }
    std::vector<float> data_;
};

// An image rectangle that is not a number passed the rectangle test, and
// the data pixel under the pointer was computed from it (undefined).
TEST_P(X11Spyglass, ImageRectangleThatIsNotANumberShowsNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float p2 = 300.0f / 707.0f;
    tg_spyglass(1, 100, 100, 1, 1, 100, 100, data_.data(), nan, nan, p2, p2, 350, 500, 449, 601, 20, 20, status);
    ASSERT_EQ(status, STATUS_GOOD);
    Snapshot before;
    move_to(201, 707 - 201);
    EXPECT_EQ(tg_x11_state().spyglass.label, "");
    Snapshot after;
    EXPECT_EQ(after.at(400, 707 - 550), before.at(400, 707 - 550));
}

TEST_P(X11Spyglass, ShowsTheRegionUnderThePointerWithItsLabel)
{
    Snapshot before;
    move_to(201, 707 - 201); // data column 51, row 51
    EXPECT_EQ(tg_x11_state().spyglass.label, "X=   51, Y=   51, I=51");
    Snapshot after;
    // The local range 41..61 over the image colours: the left edge of the
    // box shows the lowest colour, the right edge the highest.
    EXPECT_EQ(after.at(352, row_of(560)), image_pixel(first_image()));
    EXPECT_EQ(after.at(447, row_of(560)), image_pixel(last_image()));
    // The cross-hair was erased again: outside box and label nothing changed.
    for (int r : {50, 150, 250, 650})
        for (int c : {60, 200, 320, 480}) EXPECT_EQ(after.at(c, r), before.at(c, r)) << c << "," << r;
}

TEST_P(X11Spyglass, NearTheEdgeTheCutRegionFillsPartOfTheBox)
{
    const int fill = colour(1, 1, 0);
    tg_fillcolour(fill, status);
    move_to(101, 707 - 201); // data column 1: ten columns are cut on the left
    Snapshot snap;
    // The left half of the box (10 of 20 columns) keeps the fill colour.
    EXPECT_EQ(snap.at(352, row_of(560)), tg_x11_pixel(fill));
    EXPECT_EQ(snap.at(397, row_of(560)), tg_x11_pixel(fill));
    EXPECT_EQ(snap.at(402, row_of(560)), image_pixel(first_image()));
    EXPECT_EQ(snap.at(447, row_of(560)), image_pixel(last_image()));
}

// The data pixel under a pointer on the image's upper edge lay one past the
// region, and the label read it from beyond the end of the array.
TEST_P(X11Spyglass, UpperEdgeBelongsToTheLastPixel)
{
    move_to(300, 707 - 300);
    EXPECT_EQ(tg_x11_state().spyglass.label, "X=  100, Y=  100, I=100");
}

TEST_P(X11Spyglass, FlatRegionsStillDraw)
{
    std::fill(data_.begin(), data_.end(), 7.0f);
    move_to(201, 707 - 201);
    Snapshot snap;
    // MAX = MIN + 1: every value is the minimum.
    EXPECT_EQ(snap.at(420, row_of(560)), image_pixel(first_image()));
    EXPECT_EQ(tg_x11_state().spyglass.label, "X=   51, Y=   51, I=7");
}

INSTANTIATE_TEST_SUITE_P(Depth, X11Image, ::testing::Values(24, 8),
                         [](const ::testing::TestParamInfo<int>& p) { return "Depth" + std::to_string(p.param); });
INSTANTIATE_TEST_SUITE_P(Depth, X11Spyglass, ::testing::Values(24, 8),
                         [](const ::testing::TestParamInfo<int>& p) { return "Depth" + std::to_string(p.param); });

} // namespace
