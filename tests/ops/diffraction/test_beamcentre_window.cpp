// The graphical beam-centre menu in a real window (a virtual X server), its
// choices and clicks given as the typed answers of a replayed macro.
#include "geometry_fixture.hpp"
#include "ops/diffraction/qto_beamcentre.hpp"

#include "gs/gs.hpp"
#include "gs/gs_internal.hpp"
#include "gs/widgets/gs_menu.hpp"
#include "support/xvfb.hpp"

#include <cmath>
#include <vector>

namespace {

// The image as a data set over its whole extent, titled "t", "x", "y", "z".
QtoDataSet whole(int nx, int ny, std::vector<float>& data, std::vector<float>& xaxis, std::vector<float>& yaxis,
                 float ps)
{
    QtoDataSet d;
    d.xnumdat = nx;
    d.ynumdat = ny;
    d.set_roi({1, 1, nx, ny});
    d.data = data.data();
    d.xaxis = xaxis.data();
    d.yaxis = yaxis.data();
    d.title = "t";
    d.xlabel = "x";
    d.ylabel = "y";
    d.zlabel = "z";
    d.x_pixel_size = d.y_pixel_size = ps;
    return d;
}

class BeamCentreWindow : public GeometryTest {
protected:
    void SetUp() override
    {
        GeometryTest::SetUp();
        ASSERT_TRUE(qtest::use_xvfb(24));
        gs_reset_for_tests();
        const char* argv[] = {"qalto"};
        io_setargsc(1, argv);
        std::int32_t status = STATUS_GOOD;
        gs_open_graphics(status);
        ASSERT_EQ(status, STATUS_GOOD);
    }
    void TearDown() override
    {
        std::int32_t ok = STATUS_GOOD;
        gs_close_graphics(ok);
        gs_reset_for_tests();
        GeometryTest::TearDown();
    }
};

TEST_F(BeamCentreWindow, MenuIsDrawnAndAClickedCircleIsStored)
{
    const int n = 100;
    std::vector<float> data(static_cast<std::size_t>(n) * n, 1.0f), axis(n);
    std::vector<MaskByte> mask(data.size(), 0);
    for (int i = 0; i < n; ++i) axis[static_cast<std::size_t>(i)] = i + 0.5f;
    answer("?\nO.K.\nCIRCLE COORDINATES\n2\n1\n1\n2\n2\nCIRCLE COORDINATES\n3\n70\n50\n50\n70\n30\n50\n");
    const float ps = 1.0e-4f;
    QtoGeometry g;
    g.x_beam_centre = g.y_beam_centre = 0.0f;
    QtoBeamCentreFit fit;
    std::int32_t status = STATUS_GOOD;
    gs_mplot(false, n, n, data.data(), mask.data(), axis.data(), axis.data(), 1, 1, n, n, "t", "x", "y", "z", status);
    qto_beamcentre(true, false, {n, n}, whole(n, n, data, axis, axis, ps), mask.data(), true, g, fit, status);
    ASSERT_EQ(status, STATUS_GOOD) << text();
    EXPECT_EQ(fit.method, QTO_BEAM_CIRCLE);
    EXPECT_NEAR(g.x_beam_centre, 50.0f, 1e-3);
    EXPECT_NEAR(g.y_beam_centre, 50.0f, 1e-3);
    EXPECT_NEAR(key("X_BEAM_CENTRE").value_or(-1), 50.0f, 1e-3);
    // Redrawn after the warning box, the menu carries its second title.
    GsDrawnMenu menu;
    gs_inq_drawn_menu(menu, status);
    EXPECT_EQ(menu.num_items, 10);
    EXPECT_EQ(menu.title[0], "BEAM CENTRE MENU");
    EXPECT_EQ(text().find("ERROR"), std::string::npos) << text();
}

// FIT 1-D PROJECTION skipped its "MASK OUT POINTS TO IGNORE" step: a
// profile symmetric about pixel coordinate 30.3 with a bright bump on one
// side, projected along the row; masking the bump on the projection's
// graph gives the symmetry centre, leaving it in pulls the fit off it.
TEST_F(BeamCentreWindow, ProjectionFitMasksOutPointsToIgnore)
{
    const int nx = 60, ny = 30;
    std::vector<float> data(static_cast<std::size_t>(nx) * ny), xaxis(nx), yaxis(ny);
    std::vector<MaskByte> mask(data.size(), 0);
    for (int i = 0; i < nx; ++i) xaxis[static_cast<std::size_t>(i)] = i + 0.5f;
    for (int j = 0; j < ny; ++j) yaxis[static_cast<std::size_t>(j)] = j + 0.5f;
    for (int y = 1; y <= ny; ++y)
        for (int x = 1; x <= nx; ++x) {
            const double s = x - 0.5 - 30.3;
            const double bump = x >= 44 && x <= 47 ? 80.0 : 0.0;
            data[static_cast<std::size_t>((x - 1) + (y - 1) * nx)] =
                static_cast<float>(5.0 + 100.0 * std::exp(-s * s / 50.0) + bump);
        }
    const float ps = 1.0e-4f;
    struct Case {
        const char* what;
        std::string mask_menu; // the 1-D mask menu's answers
        bool centred;
    };
    // The bump lies 38 to 42 pixels along the line from X = 5 (smoothed
    // over five more); the rectangle spans it and every value.
    const Case cases[] = {{"bump masked", "MASK REGION\n2\n35.5\n-1000\n45.5\n1000\nEXIT\n", true},
                          {"nothing masked", "EXIT\n", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answer("FIT 1-D PROJECTION\n2\n5\n15\n55\n15\n2\n20\n20\n20\n10\nYES\n" + c.mask_menu + "\n12.5\n");
        QtoGeometry g;
        g.x_beam_centre = 10.0f;
        g.y_beam_centre = 20.0f;
        QtoBeamCentreFit fit;
        std::int32_t status = STATUS_GOOD;
        gs_mplot(false, nx, ny, data.data(), mask.data(), xaxis.data(), yaxis.data(), 1, 1, nx, ny, "t", "x", "y",
                 "z", status);
        qto_beamcentre(true, false, {nx, ny}, whole(nx, ny, data, xaxis, yaxis, ps), mask.data(), true, g, fit, status);
        ASSERT_EQ(status, STATUS_GOOD) << text();
        EXPECT_EQ(fit.method, QTO_BEAM_PROJECTION);
        EXPECT_NE(text().find("MENU CHOICE (GRAPHICAL INPUT):EXIT"), std::string::npos) << text();
        if (c.centred)
            EXPECT_NEAR(g.x_beam_centre, 30.3f, 0.05f) << text();
        else
            EXPECT_GT(std::fabs(g.x_beam_centre - 30.3f), 0.2f) << text();
        EXPECT_NEAR(g.y_beam_centre, 12.5f, 1e-4f);
    }
}

} // namespace
