// The graphical beam-centre menu in a real window (a virtual X server), its
// choices and clicks given as the typed answers of a replayed macro.
#include "geometry_fixture.hpp"
#include "ops/diffraction/qto_beamcentre.hpp"

#include "gs/gs.hpp"
#include "gs/gs_internal.hpp"
#include "gs/widgets/gs_menu.hpp"
#include "support/xvfb.hpp"

#include <vector>

namespace {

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
    float xb = 0.0f, yb = 0.0f, r1 = 0, r2 = 0, angle = 0, error = 0;
    int method = -9;
    std::int32_t status = STATUS_GOOD;
    gs_mplot(false, n, n, data.data(), mask.data(), axis.data(), axis.data(), 1, 1, n, n, "t", "x", "y", "z", status);
    qto_beamcentre(true, false, n, n, data.data(), mask.data(), axis.data(), axis.data(), 1, 1, n, n, "t", "x", "y",
                   "z", ps, ps, true, method, xb, yb, r1, r2, angle, error, status);
    ASSERT_EQ(status, STATUS_GOOD) << text();
    EXPECT_EQ(method, QTO_BEAM_CIRCLE);
    EXPECT_NEAR(xb / ps, 50.0f, 1e-3);
    EXPECT_NEAR(yb / ps, 50.0f, 1e-3);
    EXPECT_NEAR(key("X_BEAM_CENTRE").value_or(-1), 50.0f, 1e-3);
    // Redrawn after the warning box, the menu carries its second title.
    GsDrawnMenu menu;
    gs_inq_drawn_menu(menu, status);
    EXPECT_EQ(menu.num_items, 10);
    EXPECT_EQ(menu.title[0], "BEAM CENTRE MENU");
    EXPECT_EQ(text().find("ERROR"), std::string::npos) << text();
}

} // namespace
