// The cake menu and its region in a real window (a virtual X server), the
// menu choices and clicks given as the typed answers of a replayed macro.
#include "geometry_fixture.hpp"
#include "ops/diffraction/qto_cake.hpp"

#include "gs/gs.hpp"
#include "gs/gs_internal.hpp"
#include "model/qto_model.hpp"
#include "support/program_arrays.hpp"
#include "support/xvfb.hpp"
#include "tg/x11/tg_x11.hpp"
#include "tg/x11/tg_x11_internal.hpp"

#include <X11/Xutil.h>

#include <cmath>
#include <vector>

namespace {

constexpr float PI = 3.14159265f;

// The window's pixels.
std::vector<unsigned long> raster()
{
    TgX11State& s = tg_x11_state();
    XSync(s.display, False);
    XImage* image = XGetImage(s.display, s.window, 0, 0, static_cast<unsigned>(s.x_pixels),
                              static_cast<unsigned>(s.y_pixels), AllPlanes, ZPixmap);
    std::vector<unsigned long> pixels;
    if (image == nullptr) return pixels;
    for (int r = 0; r < s.y_pixels; ++r)
        for (int c = 0; c < s.x_pixels; ++c) pixels.push_back(XGetPixel(image, c, r));
    XDestroyImage(image);
    return pixels;
}

class CakeWindow : public GeometryTest {
protected:
    static constexpr int N = 100;

    void SetUp() override
    {
        GeometryTest::SetUp();
        ASSERT_TRUE(qtest::use_xvfb(24));
        gs_reset_for_tests();
        qto_cake_reset_for_tests();
        const char* argv[] = {"qalto"};
        io_setargsc(1, argv);
        std::int32_t status = STATUS_GOOD;
        gs_open_graphics(status);
        ASSERT_EQ(status, STATUS_GOOD);

        // An image of rings about (50, 50), the memory empty.
        arrays_.make(N, N, {.memory = true, .variances = false, .mask = true, .vectors = 0});
        for (int j = 0; j < N; ++j)
            for (int i = 0; i < N; ++i)
                image_[static_cast<std::size_t>(j) * N + i] =
                    10.0f + 5.0f * std::cos(0.5f * std::hypot(i + 0.5f - 50.0f, j + 0.5f - 50.0f));
        QtoDataSet& d = qto_com_arrays().current;
        qtest::ProgramArrays::define(d, N, N);
        d.title = "rings";
        d.xlabel = "X";
        d.ylabel = "Y";
        d.zlabel = "Counts";
        geometry_.geometry.x_beam_centre = 50.0f;
        geometry_.geometry.y_beam_centre = 50.0f;
        geometry_.geometry.sample_distance = 0.1f;
        geometry_.geometry.wavelength = 1.0e-10f;
    }
    void TearDown() override
    {
        qto_com_arrays_reset_for_tests();
        std::int32_t ok = STATUS_GOOD;
        gs_close_graphics(ok);
        gs_reset_for_tests();
        qto_cake_reset_for_tests();
        GeometryTest::TearDown();
    }
    void plot(std::int32_t& status)
    {
        gs_mplot(false, N, N, image_.data(), mask_.data(), axis_.data(), axis_.data(), 1, 1, N, N, "rings", "X", "Y",
                 "Counts", status);
    }
    void menu(std::int32_t& status)
    {
        bool mask_data = true, mask_memory = false;
        qto_cake(true, false, geometry_, mask_data, mask_memory, status);
    }

    qtest::ProgramArrays arrays_{N, N};
    std::vector<float>&image_ = arrays_.data, &cake_ = arrays_.mdata, &axis_ = arrays_.xaxis;
    std::vector<MaskByte>& mask_ = arrays_.mask;
    QtoCakeGeometry geometry_;
};

// The prompt box gives start 0, end start + 360 and the beam centre as the
// inner limit; an outer limit inside the inner one is refused and both are
// asked again; the four keys are stored.
TEST_F(CakeWindow, RegionByClicksWithTheOuterLimitAskedAgain)
{
    std::int32_t status = STATUS_GOOD;
    plot(status);
    answer("NO CHANGE\n0\n0\n1\n50.5\n80.5\n1\n50.5\n60.5\n0\n1\n70.5\n50.5\n");
    const float ps = 1.0e-4f;
    QtoGeometry beam;
    beam.x_beam_centre = beam.y_beam_centre = 50.5f;
    QtoCakeRegion region{-1, -1, -1, -1};
    qto_inp_cake(QtoSizes{N, N}, qto_com_arrays().current, mask_.data(), beam, region, status);
    const float start = region.start_azimuth, end = region.end_azimuth;
    const float inner = region.inner_limit, outer = region.outer_limit;
    ASSERT_EQ(status, STATUS_GOOD) << text();
    EXPECT_FLOAT_EQ(start, 0.0f);
    EXPECT_NEAR(end, 2.0f * PI, 1e-5);
    EXPECT_FLOAT_EQ(inner, 0.0f);
    EXPECT_NEAR(outer, 20.0f * ps, 1e-7);
    EXPECT_NEAR(key("CAKE_START_AZIMUTH").value_or(-1), 0.0f, 1e-6);
    EXPECT_NEAR(key("CAKE_END_AZIMUTH").value_or(-1), 2.0f * PI, 1e-5);
    EXPECT_NEAR(key("CAKE_INNER_LIMIT").value_or(-1), 0.0f, 1e-9);
    EXPECT_NEAR(key("CAKE_OUTER_LIMIT").value_or(-1), 20.0f * ps, 1e-7);
}

// INTEGRATE makes the cake the current data and puts the image in the
// memory; EXCHANGE brings the image back. With 100 x 200 micron pixels the
// clicked azimuths are those of the metric offsets: a quarter circle from
// -45 to +45 degrees.
TEST_F(CakeWindow, IntegrateAndExchangeWithNonSquarePixels)
{
    QtoComArrays& com = qto_com_arrays();
    com.current.x_pixel_size = 1.0e-4f;
    com.current.y_pixel_size = 2.0e-4f;
    answer("NO CHANGE\n1\n60\n45\n1\n60\n55\n0\n1\n80\n50\nINTEGRATE\nO.K.\nO.K.\nEXIT\n");
    std::int32_t status = STATUS_GOOD;
    menu(status);
    ASSERT_EQ(status, STATUS_GOOD) << text();
    const QtoCakeRegion r = qto_inq_cake_region();
    EXPECT_NEAR(r.start_azimuth, -PI / 4.0f, 1e-5);
    EXPECT_NEAR(r.end_azimuth, PI / 4.0f, 1e-5);
    EXPECT_NEAR(r.outer_limit, 30.0f * 1.0e-4f, 1e-7);

    // The cake is the current data, the image in the memory.
    EXPECT_EQ(com.memory.data, image_.data());
    EXPECT_EQ(com.memory.title, "rings");
    ASSERT_EQ(com.current.data, cake_.data());
    EXPECT_TRUE(com.current.defined);
    EXPECT_NE(com.current.title, "rings");
    // Its azimuth axis spans the clicked quarter.
    const QtoDataSet& c = com.current;
    const bool azimuth_x = c.xlabel.find("zimuth") != std::string::npos;
    const float* az = azimuth_x ? c.xaxis : c.yaxis;
    const int n = azimuth_x ? c.xnumdat : c.ynumdat;
    ASSERT_GE(n, 2) << c.xlabel << " / " << c.ylabel;
    const float half = 0.5f * (az[1] - az[0]);
    EXPECT_NEAR(az[0] - half, -45.0f, 0.05f);
    EXPECT_NEAR(az[n - 1] + half, 45.0f, 0.05f);

    // The second opening asks for nothing and EXCHANGE brings the image back.
    answer("EXCHANGE\nEXIT\n");
    menu(status);
    ASSERT_EQ(status, STATUS_GOOD) << text();
    EXPECT_EQ(com.current.data, image_.data());
    EXPECT_EQ(com.memory.data, cake_.data());
    EXPECT_NEAR(key("CAKE_END_AZIMUTH").value_or(-1), PI / 4.0f, 1e-5);
}

// Azimuths run anticlockwise from +X in the image's own frame: clicks at 30
// and 60 degrees about the beam centre make a region from 30 to 60
// degrees, and INTEGRATE fills the cake with the bright sector that lies
// there, nothing of its darker mirror image.
TEST_F(CakeWindow, ClickedSectorIsIntegratedOnItsOwnSide)
{
    qto_cal_cake_reset_for_tests();
    for (int j = 0; j < N; ++j)
        for (int i = 0; i < N; ++i) {
            const float phi = std::atan2(j + 0.5f - 50.0f, i + 0.5f - 50.0f) * 180.0f / PI;
            image_[static_cast<std::size_t>(j) * N + i] = phi >= 30.0f && phi <= 60.0f ? 110.0f : 10.0f;
        }
    // Start at 30 degrees, end at 60, inner limit the beam centre, outer
    // limit 45 pixels out.
    answer("NO CHANGE\n1\n67.3205\n60.0\n1\n60.0\n67.3205\n0\n1\n95\n50\nINTEGRATE\nO.K.\nO.K.\nEXIT\n");
    std::int32_t status = STATUS_GOOD;
    menu(status);
    ASSERT_EQ(status, STATUS_GOOD) << text();
    const QtoCakeRegion r = qto_inq_cake_region();
    EXPECT_NEAR(r.start_azimuth, PI / 6.0f, 1e-4);
    EXPECT_NEAR(r.end_azimuth, PI / 3.0f, 1e-4);

    const QtoDataSet& c = qto_com_arrays().current;
    ASSERT_EQ(c.data, cake_.data());
    const float* az = c.yaxis;
    ASSERT_GE(c.ynumdat, 2);
    const float half = 0.5f * (az[1] - az[0]);
    EXPECT_NEAR(az[0] - half, 30.0f, 0.05f);
    EXPECT_NEAR(az[c.ynumdat - 1] + half, 60.0f, 0.05f);
    // Every bin that received pixels holds the sector's counts (within
    // the polarisation correction of these small angles).
    int filled = 0;
    for (int a = 1; a <= c.ynumdat; ++a)
        for (int b = 1; b <= c.xnumdat; ++b) {
            const float v = cake_[static_cast<std::size_t>(b - 1 + (a - 1) * N)];
            if (v == 0.0f) continue;
            ++filled;
            EXPECT_NEAR(v, 110.0f, 1.0f) << "radial bin " << b << ", azimuth bin " << a;
        }
    EXPECT_GT(filled, c.xnumdat * c.ynumdat / 2);
}

// ZOOM IN of the cake menu takes two typed corners and changes the region;
// MASK opens the mask editor on the image (left again at once).
TEST_F(CakeWindow, ZoomInAndMaskItems)
{
    answer("NO CHANGE\n1\n60\n45\n1\n60\n55\n0\n1\n80\n50\n"
           "ZOOM IN\n2\n30.5\n10.5\n10.5\n20.5\nMASK\nEXIT\nEXIT\n");
    std::int32_t status = STATUS_GOOD;
    menu(status);
    ASSERT_EQ(status, STATUS_GOOD) << text();
    const QtoDataSet& d = qto_com_arrays().current;
    EXPECT_EQ(d.xstrelm, 11);
    EXPECT_EQ(d.ystrelm, 11);
    EXPECT_EQ(d.xendelm, 31);
    EXPECT_EQ(d.yendelm, 21);
    EXPECT_EQ(text().find("Not yet implemented"), std::string::npos) << text();
}

// Drawn in the inverse colour: an outline drawn over another with erase
// leaves the raster as the second one alone drawn over the image.
TEST_F(CakeWindow, OutlineErasedByDrawingItAgain)
{
    std::int32_t status = STATUS_GOOD;
    plot(status);
    const std::vector<float> table[] = {{0.5f, 2.0f, 0.0f, 0.002f}, {-1.0f, 5.2831853f, 0.001f, 0.003f}};
    const float ps = 1.0e-4f;
    qto_draw_cake(false, ps, ps, 50.0f, 50.0f, table[0][0], table[0][1], table[0][2], table[0][3], status);
    const std::vector<unsigned long> first = raster();
    qto_draw_cake(true, ps, ps, 50.0f, 50.0f, table[1][0], table[1][1], table[1][2], table[1][3], status);
    const std::vector<unsigned long> both = raster();
    plot(status);
    const std::vector<unsigned long> bare = raster();
    qto_draw_cake(false, ps, ps, 50.0f, 50.0f, table[1][0], table[1][1], table[1][2], table[1][3], status);
    const std::vector<unsigned long> second = raster();
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, bare);
    EXPECT_NE(second, first);
    EXPECT_EQ(both, second);
}

// DRAW CAKE draws the stored region, and nothing without one.
TEST_F(CakeWindow, DrawCakeCommandNeedsTheStoredRegion)
{
    std::int32_t status = STATUS_GOOD;
    plot(status);
    const std::vector<unsigned long> bare = raster();
    qto_draw_cake_cmd(1.0e-4f, 1.0e-4f, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_NE(text().find("WARNING: No cake region has been defined"), std::string::npos) << text();
    EXPECT_EQ(raster(), bare);

    int retstat = 0;
    io_set_rkeyvalue("CAKE_START_AZIMUTH", 0.0f, retstat, status);
    io_set_rkeyvalue("CAKE_END_AZIMUTH", 1.0f, retstat, status);
    io_set_rkeyvalue("CAKE_INNER_LIMIT", 0.001f, retstat, status);
    io_set_rkeyvalue("CAKE_OUTER_LIMIT", 0.003f, retstat, status);
    io_set_rkeyvalue("X_BEAM_CENTRE", 50.0f, retstat, status);
    io_set_rkeyvalue("Y_BEAM_CENTRE", 50.0f, retstat, status);
    qto_draw_cake_cmd(1.0e-4f, 1.0e-4f, status);
    ASSERT_EQ(status, STATUS_GOOD);
    const std::vector<unsigned long> drawn = raster();
    EXPECT_NE(drawn, bare);
    qto_draw_cake(true, 1.0e-4f, 1.0e-4f, 50.0f, 50.0f, 0.0f, 1.0f, 0.001f, 0.003f, status);
    EXPECT_EQ(raster(), drawn);
}

} // namespace
