// The interactive scaled subtraction on the recording window, its choices
// replayed from a macro (widgets then read their answers as typed lines).
#include "ops/display/qto_pixel_internal.hpp"

#include "gs/widgets/widget_fixture.hpp"

namespace {

class ScaledSub : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        qto_scaledsub_reset_for_tests();
    }
    // Runs the menu over the whole 3 x 2 arrays with the replayed ANSWERS.
    void run(const std::vector<std::string>& answers)
    {
        replay(answers);
        QtoDataSet d, m;
        d.set_roi({2, 1, 3, 2});
        d.title = "title";
        d.xlabel = "x";
        d.ylabel = "y";
        d.zlabel = "z";
        d.data = data.data();
        d.xaxis = d.yaxis = axis.data();
        m.data = memory.data();
        qto_gui_scaledsub({3, 2}, d, m, status);
    }
    std::string title() const
    {
        GsDrawnMenu m;
        std::int32_t s = STATUS_GOOD;
        gs_inq_drawn_menu(m, s);
        return std::string(io_used(m.title[0]));
    }
    float key(float absent) const
    {
        int retstat = 0;
        std::int32_t s = STATUS_GOOD;
        io_inq_rkeyvalue("MATHS_SUB_SCALE_FACTOR", absent, retstat, s);
        return absent;
    }
    std::vector<float> axis = {0.5f, 1.5f, 2.5f};
    std::vector<float> data = {9, 10, 20, 9, 30, 40}, memory = {1, 4, 8, 1, 12, 16};
};

// Each decrease undoes its increase: the title shows the factor again.
TEST_F(ScaledSub, CancelKeepsDataAndKey)
{
    run({"1.0", "INCREASE 10%", "DECREASE 9%", "CANCEL"});
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(title(), "SCALING =   1.000000");
    EXPECT_EQ(data, (std::vector<float>{9, 10, 20, 9, 30, 40}));
    EXPECT_EQ(key(-5.0f), -5.0f);
}

// O.K. writes the region (columns 2-3) and stores the factor, which the
// next call offers again.
TEST_F(ScaledSub, OkAppliesAndStoresTheFactor)
{
    run({"2.5", "INCREASE 50%", "DECREASE 33%", "O.K."});
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(data, (std::vector<float>{9, 0, 0, 9, 0, 0}));
    EXPECT_EQ(key(-5.0f), 2.5f);
    EXPECT_EQ(title(), "SCALING =   2.500000");
}

// Z-SCALING opens the intensity scaling on the result; leaving it brings
// the subtraction menu back.
TEST_F(ScaledSub, ZScalingOpensTheIntensityScaling)
{
    qtest::TerminalCapture terminal;
    run({"1.0", "Z-SCALING", "EXIT", "CANCEL"});
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(terminal.text().find("Not yet implemented"), std::string::npos);
    EXPECT_EQ(title(), "SCALING =   1.000000");
    EXPECT_EQ(data, (std::vector<float>{9, 10, 20, 9, 30, 40}));
}

} // namespace
