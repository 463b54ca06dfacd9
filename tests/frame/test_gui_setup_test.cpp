// The set-up and test interfaces run in-process on the recording window,
// their choices and answers read as lines in command mode.
#include "interfaces_fixture.hpp"

#include <algorithm>
#include <cmath>

namespace {

class SetupAndTest : public Interfaces {};

// GAUSSIAN without data makes "Simulated Data" over the whole arrays and
// adds a Gaussian of height 1000 centred at X = Y = XNUMDAT / 2 (the Y
// centre too); a second one adds to the first.
TEST_F(SetupAndTest, GaussianWithoutDataCreatesSimulatedDataPeakingAtHalfTheWidth)
{
    constexpr int W = 1152, H = 1482;
    arrays(W, H);
    std::fill(data.begin(), data.end(), 5.0f);
    std::fill(xaxis.begin(), xaxis.end(), -1.0f);
    std::fill(yaxis.begin(), yaxis.end(), -1.0f);
    const QtoComArrays& com = qto_com_arrays();

    answer(qto_gui_test, "GAUSSIAN\nEXIT\n");
    ASSERT_EQ(status, STATUS_GOOD) << out;
    const QtoDataSet& cur = com.current;
    EXPECT_TRUE(cur.defined);
    EXPECT_EQ(cur.title, "Simulated Data");
    EXPECT_EQ(cur.xlabel, "Columns");
    EXPECT_EQ(cur.ylabel, "Rows");
    EXPECT_EQ(cur.zlabel, "Intensity");
    EXPECT_EQ(std::vector<int>({cur.xnumdat, cur.ynumdat, cur.xstrelm, cur.ystrelm, cur.xendelm, cur.yendelm}),
              std::vector<int>({W, H, 1, 1, W, H}));
    EXPECT_FLOAT_EQ(xaxis[0], 0.5f);
    EXPECT_FLOAT_EQ(yaxis[H - 1], H - 0.5f);

    auto value = [&](int i, int j) { return data[static_cast<std::size_t>(j - 1) * W + static_cast<std::size_t>(i - 1)]; };
    const auto peak = std::max_element(data.begin(), data.end());
    const std::size_t k = static_cast<std::size_t>(peak - data.begin());
    const int pi = static_cast<int>(k % W) + 1, pj = static_cast<int>(k / W) + 1;
    // The peak lies on the corner of pixels 576 and 577 both ways.
    EXPECT_TRUE(pi == 576 || pi == 577) << pi;
    EXPECT_TRUE(pj == 576 || pj == 577) << pj;
    const float top = 1000.0f * std::exp(-0.5f * (std::pow(0.5f / 75.0f, 2.0f) + std::pow(0.5f / 50.0f, 2.0f)));
    EXPECT_NEAR(value(576, 576), top, 0.5f); // the profile from its table
    EXPECT_NEAR(value(577, 577), top, 0.5f);
    EXPECT_NEAR(value(576, 577), value(577, 576), 1.0e-3f);
    // Zero before the Gaussian: far off it nothing was added.
    EXPECT_EQ(value(1, H), 0.0f);

    answer(qto_gui_test, "GAUSSIAN\nEXIT\n");
    ASSERT_EQ(status, STATUS_GOOD) << out;
    EXPECT_NEAR(value(576, 576), 2.0f * top, 1.0f);
}

// TRIANGLE without data creates the data too, then adds the constant over
// the triangle of the three vertices, within the region only.
TEST_F(SetupAndTest, TriangleCreatesDataAndAddsOverTheTriangle)
{
    std::fill(data.begin(), data.end(), 7.0f);
    answer(qto_gui_test, "TRIANGLE\n15\n2\n15\n19\n5\n10\n3.0\nEXIT\n");
    ASSERT_EQ(status, STATUS_GOOD) << out;
    const QtoDataSet& cur = qto_com_arrays().current;
    EXPECT_TRUE(cur.defined);
    EXPECT_EQ(cur.title, "Simulated Data");
    EXPECT_EQ(std::vector<int>({cur.xendelm, cur.yendelm}), std::vector<int>({NX, NY}));
    struct Case {
        int i, j;
        bool inside;
    };
    for (const Case& k : {Case{15, 2, true}, Case{15, 19, true}, Case{10, 10, true}, Case{14, 10, true},
                          Case{16, 10, false}, Case{4, 10, false}, Case{10, 3, false}, Case{1, 1, false}}) {
        if (k.inside)
            EXPECT_GE(data[at(k.i, k.j)], 3.0f) << k.i << "," << k.j;
        else
            EXPECT_EQ(data[at(k.i, k.j)], 0.0f) << k.i << "," << k.j;
    }
    // The image is drawn after the item.
    const auto& w = window();
    EXPECT_TRUE(std::any_of(w.begin(), w.end(), [](const std::string& l) { return l.find("cellarray") != std::string::npos; }));
}

// POISSON needs data; with variance arrays the variances become the new
// values, within the region only.
TEST_F(SetupAndTest, PoissonWarnsWithoutDataAndSetsTheVariances)
{
    answer(qto_gui_test, "POISSON\nEXIT\n");
    ASSERT_EQ(status, STATUS_GOOD) << out;
    EXPECT_EQ(shown("DATA NEEDED, BUT NONE IS DEFINED"), 1);
    EXPECT_FALSE(qto_com_arrays().current.defined);
    EXPECT_TRUE(std::all_of(data.begin(), data.end(), [](float v) { return v == 0.0f; }));

    std::fill(data.begin(), data.end(), 50.0f);
    std::fill(vars.begin(), vars.end(), -1.0f);
    QtoDataSet& cur = qto_com_arrays().current;
    define(cur, NX, NY);
    roi(cur, 3, 4, 40, 30);
    answer(qto_gui_test, "POISSON\nEXIT\n");
    ASSERT_EQ(status, STATUS_GOOD) << out;
    bool changed = false;
    for (int j = 1; j <= NY; ++j)
        for (int i = 1; i <= NX; ++i) {
            const bool inside = i >= 3 && i <= 40 && j >= 4 && j <= 30;
            const float v = data[at(i, j)];
            if (inside) {
                EXPECT_EQ(vars[at(i, j)], v) << i << "," << j;
                EXPECT_EQ(v, std::floor(v));
                changed = changed || v != 50.0f;
            } else {
                ASSERT_EQ(v, 50.0f) << i << "," << j;
                ASSERT_EQ(vars[at(i, j)], -1.0f);
            }
        }
    EXPECT_TRUE(changed);
}

// OVER-RIDE VALUES stores the over-ride keys; the next INPUT takes the
// default pixel sizes in place of the file's. The form starts from the
// stored distance.
TEST_F(SetupAndTest, OverRidePixelSizesReachTheNextInput)
{
    int r = 0;
    io_set_rkeyvalue("SAMPLE_DISTANCE", 0.1234f, r, status);
    answer(qto_gui_setup, "OVER-RIDE VALUES\nOVER-RIDE PIXEL SIZES\nYES\nDEFAULT X-PIXEL SIZE\n50\n"
                          "DEFAULT Y-PIXEL SIZE\n75\nO.K.\nEXIT\n");
    ASSERT_EQ(status, STATUS_GOOD) << out;
    bool flag = false;
    io_inq_lkeyvalue("OVERRIDE_PIXEL_SIZES", flag, r, status);
    EXPECT_TRUE(flag);
    EXPECT_FLOAT_EQ(rkey("DEFAULT_X_PIXEL_SIZE"), 5.0e-5f);
    EXPECT_FLOAT_EQ(rkey("DEFAULT_Y_PIXEL_SIZE"), 7.5e-5f);
    EXPECT_NEAR(rkey("DEFAULT_SAMPLE_DISTANCE"), 0.1234f, 1.0e-6f);

    const std::string image = image_file("image.qto", 20, 16, 3.0f);
    answer(qto_gui_ip, "INPUT\n" + image + "\nEXIT\n");
    ASSERT_EQ(status, STATUS_GOOD) << out;
    const QtoDataSet& cur = qto_com_arrays().current;
    EXPECT_FLOAT_EQ(cur.x_pixel_size, 5.0e-5f);
    EXPECT_FLOAT_EQ(cur.y_pixel_size, 7.5e-5f);
    EXPECT_NE(out.find("NOTE: Over-riding X-pixel size to"), std::string::npos) << out;
}

// GEOMETRY needs data: refused, it redraws the welcome box too; the title
// line names the interface.
TEST_F(SetupAndTest, SetupGeometryWithoutDataRedrawsAll)
{
    answer(qto_gui_setup, "GEOMETRY\nEXIT\n");
    ASSERT_EQ(status, STATUS_GOOD) << out;
    EXPECT_EQ(shown("DATA NEEDED, BUT NONE IS DEFINED"), 1);
    EXPECT_EQ(shown("WELCOME TO THE QALTO"), 2);
    EXPECT_GE(shown("QALTO SET-UP:"), 2);
}

} // namespace
