// File series: the member names and counts of a series, and the
// replacement of the program arrays by COMPOSITE, whose refused allocation
// must keep the old arrays and data.
#include "cake_core_call.hpp"
#include "ops/diffraction/qto_fs_internal.hpp"
#include "ops/diffraction/qto_integration.hpp"

#include "io/io.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(FileSeries, MembersFollowTheIncrementInTheSeriesDirection)
{
    struct Case {
        int first, last, increment;
        std::vector<std::string> names;
    };
    // An increment of 3 from 1 to 10 gives 1, 4, 7 and 10; -3 walks the same members downwards; 5
    // to 5 gives one member.
    const Case cases[] = {
        {1, 10, 3, {"d/run_001.tif", "d/run_004.tif", "d/run_007.tif", "d/run_010.tif"}},
        {10, 1, -3, {"d/run_010.tif", "d/run_007.tif", "d/run_004.tif", "d/run_001.tif"}},
        {5, 5, 1, {"d/run_005.tif"}},
    };
    for (const Case& c : cases) {
        QtoFileSeries s;
        s.first = c.first;
        s.last = c.last;
        s.increment = c.increment;
        s.prefix = "d/run_";
        s.digits = 3;
        s.extension = ".tif";
        // The first and last file names are taken from the expected list.
        s.first_file = c.names.front();
        s.last_file = c.names.back();
        // ASSERT, because the loop below runs to this count and indexes the expected names with
        // it.
        ASSERT_EQ(qto_fs_count(s), static_cast<int>(c.names.size())) << c.first;
        std::int32_t status = STATUS_GOOD;
        // Members are numbered from 1.
        for (int m = 1; m <= qto_fs_count(s); ++m)
            EXPECT_EQ(qto_fs_name(s, m, status), c.names[static_cast<std::size_t>(m - 1)]) << c.first << " " << m;
        // "d/run_" is six characters, so substr(6, 7) is "001.tif"; the first case expects
        // "run_001.tif to run_010.tif".
        EXPECT_EQ(qto_fs_title(s, status), "run_" + c.names.front().substr(6, 7) + " to run_" +
                                               c.names.back().substr(6, 7));
        EXPECT_EQ(status, STATUS_GOOD);
    }
}

class Enlarge : public ::testing::Test {
protected:
    // A small 4 x 3 image, so a new size of 10 x 20 is clearly larger.
    static constexpr int X = 4, Y = 3;
    void SetUp() override
    {
        qtest::reset_dialogue();
        qto_com_arrays_reset_for_tests();
        QtoComArrays& com = qto_com_arrays();
        com.xmaxdat = X;
        com.ymaxdat = Y;
        std::int32_t status = STATUS_GOOD;
        // Current and memory each get data, variances and both axes, and the single mask is
        // allocated separately: nine blocks in all.
        for (float** h : {&com.current.data, &com.current.variances, &com.memory.data, &com.memory.variances})
            qto_allocate(X * Y * 4, *h, status);
        for (float** h : {&com.current.xaxis, &com.memory.xaxis}) qto_allocate(X * 4, *h, status);
        for (float** h : {&com.current.yaxis, &com.memory.yaxis}) qto_allocate(Y * 4, *h, status);
        qto_allocate(X * Y, com.mask, status);
        ASSERT_EQ(status, STATUS_GOOD);
        float* data = com.current.data;
        // The data runs 0 to 11 and mask[0] is 1, so any lost or cleared array shows in the
        // checks.
        for (int k = 0; k < X * Y; ++k) data[k] = static_cast<float>(k);
        com.mask[0] = 1;
        com.current.defined = true;
        com.memory.defined = true;
    }
    void TearDown() override
    {
        // Allocation failures are switched off first, in case a test stopped with one still set.
        io_malloc_fail_at(0);
        QtoComArrays& com = qto_com_arrays();
        std::int32_t status = STATUS_GOOD;
        for (float** h : {&com.current.data, &com.current.variances, &com.memory.data, &com.memory.variances,
                          &com.current.xaxis, &com.memory.xaxis, &com.current.yaxis, &com.memory.yaxis})
            qto_release(*h, status);
        qto_release(com.mask, status);
        qto_com_arrays_reset_for_tests();
    }
};

// Every one of the nine allocations refused in turn: nothing changes.
TEST_F(Enlarge, ARefusedAllocationKeepsTheOldArraysAndData)
{
    // There is one failing run per block that the fixture allocated: four data or variance arrays,
    // four axes and the mask.
    for (int fail = 1; fail <= 9; ++fail) {
        const QtoComArrays before = qto_com_arrays();
        std::int32_t status = STATUS_GOOD;
        // Failures are switched off right after the call, so nothing the checks below do is
        // refused.
        io_malloc_fail_at(fail);
        EXPECT_FALSE(qto_fs_enlarge_arrays(10, 20, true, true, true, status)) << fail;
        io_malloc_fail_at(0);
        EXPECT_NE(status, STATUS_GOOD) << fail;
        EXPECT_TRUE(qto_com_arrays() == before) << fail;
        const float* data = qto_com_arrays().current.data;
        for (int k = 0; k < X * Y; ++k) EXPECT_EQ(data[k], static_cast<float>(k)) << fail;
        EXPECT_EQ(qto_com_arrays().mask[0], 1);
    }
}

TEST_F(Enlarge, NewArraysOfTheNewSizeTheMaskClearedNothingDefined)
{
    std::int32_t status = STATUS_GOOD;
    // The old pointer is kept to show that the data now lives in new storage.
    const void* old = qto_com_arrays().current.data;
    EXPECT_TRUE(qto_fs_enlarge_arrays(10, 20, true, true, true, status));
    EXPECT_EQ(status, STATUS_GOOD);
    const QtoComArrays& com = qto_com_arrays();
    EXPECT_EQ(com.xmaxdat, 10);
    EXPECT_EQ(com.ymaxdat, 20);
    EXPECT_NE(com.current.data, old);
    EXPECT_FALSE(com.current.defined);
    EXPECT_FALSE(com.memory.defined);
    // The new mask has 10 x 20 = 200 bytes, and all of them must be zero, including the one that
    // was 1.
    for (int k = 0; k < 200; ++k) EXPECT_EQ(com.mask[k], 0) << k;
    // The last cells of the new arrays are there to be written.
    com.memory.variances[199] = 1.0f;
    // 19 is the last index of a y axis of ymaxdat = 20.
    com.memory.yaxis[19] = 1.0f;
}

} // namespace

namespace {

// The plan of a series scan gives the core's scan within float rounding:
// every scan type, with and without polarisation, conservation and the
// 1/cos^3 correction, the beam centre inside the image (pixels shared in
// azimuth near it), masked pixels, and bins narrower than a pixel.
TEST(ScanPlan, AgreesWithTheCakeCore)
{
    // The 64 x 48 image sits in 70 x 50 arrays, so the row stride XMAX differs from X and a
    // mixed-up index gives wrong bins.
    constexpr int X = 64, Y = 48, XMAX = 70, YMAX = 50;
    std::vector<float> data(static_cast<std::size_t>(XMAX) * YMAX, 0.0f);
    std::vector<MaskByte> mask(data.size(), 0);
    // i and j count from 1; the sine-cosine ripple plus a ramp in i makes neighbouring bins
    // differ.
    for (int j = 1; j <= Y; ++j)
        for (int i = 1; i <= X; ++i)
            data[static_cast<std::size_t>((i - 1) + (j - 1) * XMAX)] =
                100.0f + 30.0f * std::sin(0.3f * i) * std::cos(0.2f * j) + 0.5f * i;
    // Eleven pixels, columns 10 to 20 of row 30 (j - 1 = 29), are masked.
    for (int i = 10; i <= 20; ++i) mask[static_cast<std::size_t>((i - 1) + 29 * XMAX)] = 1;
    struct Case {
        int scan_type;
        bool polarisation, conserve;
        int geometric_type, bins;
        float tilt;
    };
    const Case cases[] = {
        {QTO_SCAN_2THETA, true, false, QTO_GEOMETRY_COS3, 50, 0.1f}, {QTO_SCAN_2THETA, false, false, 0, 50, 0.0f},
        {QTO_SCAN_2THETA, true, true, QTO_GEOMETRY_COS3, 50, 0.0f},  {QTO_SCAN_RADIAL, true, false, 0, 40, 0.05f},
        {QTO_SCAN_Q, true, false, QTO_GEOMETRY_COS3, 45, 0.1f},      {QTO_SCAN_D, false, false, 0, 30, 0.0f},
        {QTO_SCAN_RADIAL, false, false, 0, 64, 0.0f},
    };
    for (const Case& c : cases) {
        const float outer = 0.004f;
        std::vector<float> core(static_cast<std::size_t>(c.bins)), weights(core.size()), planned(core.size());
        float azimuth_bin = 0.0f, radial_bin = 0.0f, radial_start = 0.0f;
        std::int32_t status = STATUS_GOOD;
        qtest::TerminalCapture terminal;
        // The core runs with one azimuthal bin over 0 to 360 degrees and c.bins radial bins, so it
        // yields a single scan. Its region, beam centre (30.3, 21.7), geometry and corrections are
        // the ones scan_plan gets.
        cal2_cake(XMAX, YMAX, 3, 2, X, Y, data.data(), mask.data(), c.conserve, c.scan_type, 20.0f, 1.0e-4f, 1.2e-4f,
                  0.05f, 1.0e-10f, 30.3f, 21.7f, 0.0f, 360.0f, 0.0f, outer, 0.4f, c.tilt, c.bins, 1, c.polarisation,
                  0.9f, c.geometric_type, c.bins, 1, c.bins, 1, azimuth_bin, radial_bin, radial_start, weights.data(),
                  core.data(), status);
        ASSERT_EQ(status, STATUS_GOOD);
        QtoScanPlan plan;
        ASSERT_TRUE(scan_plan(XMAX, YMAX, 3, 2, X, Y, mask.data(), c.conserve, c.scan_type, 20.0f, 1.0e-4f, 1.2e-4f,
                              0.05f, 1.0e-10f, 30.3f, 21.7f, outer, 0.4f, c.tilt, c.bins, c.polarisation, 0.9f,
                              c.geometric_type, plan, status));
        qto_scan_apply(plan, data.data(), planned.data());
        // The bin size and the start must match exactly, not just within a tolerance.
        EXPECT_EQ(plan.radial_bin_size, radial_bin);
        EXPECT_EQ(plan.radial_start, radial_start);
        int filled = 0;
        for (int b = 0; b < c.bins; ++b) {
            const std::size_t k = static_cast<std::size_t>(b);
            // The tolerance is relative plus absolute: for a bin of 100 it is 2.01e-4.
            EXPECT_NEAR(planned[k], core[k], 2.0e-6f * std::fabs(core[k]) + 1.0e-6f) << c.scan_type << " " << b;
            EXPECT_NEAR(plan.weights[k], weights[k], 1.0e-5f * weights[k] + 1.0e-6f) << c.scan_type << " " << b;
            filled += core[k] != 0.0f;
        }
        // More than a third of the bins must be non-zero (over 16 of 50), so the agreement is not
        // only between empty bins.
        EXPECT_GT(filled, c.bins / 3) << c.scan_type;
    }
}

} // namespace
