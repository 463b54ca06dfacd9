// NORMALISATION of the FIT sub-menu: the columns of the region divided by
// their relative unmasked means into the memory, which then describes the
// region of the data under the data's title.
#include "fit_fixture.hpp"

#include "model/qto_model.hpp"
#include "ops/display/qto_statistics.hpp"

#include <algorithm>

namespace {
using FitNormalisation = fittest::Fixture;
using fittest::Image;
} // namespace

TEST_F(FitNormalisation, MemoryTakesTheNormalisedRegionAsTheData)
{
    qto_statistics_reset_for_tests();
    constexpr int NX = 4, NY = 3;
    Image im(NX, NY);
    std::vector<float> variances(NX * NY, 4.0f);
    for (int j = 1; j <= NY; ++j)
        for (int i = 1; i <= NX; ++i) im.at(i, j) = static_cast<float>(10 * i);
    im.mask[1] = 1; // pixel (2, 1)
    im.at(2, 1) = 1000.0f;
    std::vector<float> mdata(NX * NY, -1.0f), mvariances(NX * NY, -1.0f), mxaxis(NX, -1.0f), myaxis(NY, -1.0f);

    QtoDataSet cur, mem;
    cur.xnumdat = NX, cur.ynumdat = NY;
    cur.xstrelm = 1, cur.ystrelm = 1, cur.xendelm = 3, cur.yendelm = 2;
    cur.title = "Flat field";
    cur.xlabel = "X", cur.ylabel = "Y", cur.zlabel = "Z";
    cur.defined = true;
    cur.data = im.data.data();
    cur.variances = variances.data();
    cur.xaxis = im.xaxis.data();
    cur.yaxis = im.yaxis.data();
    mem.data = mdata.data();
    mem.variances = mvariances.data();
    mem.xaxis = mxaxis.data();
    mem.yaxis = myaxis.data();
    bool memory_defined = false;
    std::vector<std::string> lines;
    {
        // The default after NORMALISATION is EXIT: the empty answer leaves.
        qtest::Answers input("NORMALISATION\nYES\n\n");
        qtest::TerminalCapture terminal;
        qto_fit(true, NX, NY, cur, mem, im.mask.data(), memory_defined, status);
        lines = terminal.lines();
    }
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.find("Not yet implemented") != std::string::npos; }));
    // Column means 10, 20 (the masked 1000 left out), 30: factors 1/3, 2/3, 1.
    EXPECT_FLOAT_EQ(mdata[0], 30.0f);
    EXPECT_FLOAT_EQ(mdata[1], 1500.0f);
    EXPECT_FLOAT_EQ(mdata[2], 30.0f);
    EXPECT_FLOAT_EQ(mdata[4], 30.0f);
    EXPECT_FLOAT_EQ(mdata[5], 30.0f);
    EXPECT_EQ(mdata[3], -1.0f) << "outside the region";
    EXPECT_EQ(mdata[8], -1.0f) << "outside the region";
    EXPECT_FLOAT_EQ(mvariances[0], 36.0f);
    EXPECT_FLOAT_EQ(mvariances[5], 9.0f);
    EXPECT_TRUE(memory_defined);
    EXPECT_TRUE(mem.defined);
    EXPECT_EQ(mem.title, "Flat field");
    EXPECT_EQ(mem.zlabel, "Z");
    EXPECT_EQ((std::vector<int>{mem.xnumdat, mem.ynumdat, mem.xstrelm, mem.ystrelm, mem.xendelm, mem.yendelm}),
              (std::vector<int>{3, 2, 1, 1, 3, 2}));
    EXPECT_EQ(mxaxis, im.xaxis);
}
