/*
 * Tests the data model's small pieces one at a time: the inclusive bounds and sizes of a
 * QtoRegion, a data set's region of interest and full extent, copying one set's descriptors into
 * another, typed allocation and release, and the reset of the program-wide array record. The last
 * test changes that shared record between two resets.
 */
#include "io/io.hpp"
#include "model/qto_model.hpp"
#include "model/qto_model_reset.hpp"
#include "support/qalto_test.hpp"
#include <gtest/gtest.h>

#include <cstdint>

TEST(ModelRegion, ContainsAndWithinAtTheEdges)
{
    // Bounds are inclusive, so x runs 2..5 (4 columns) and y runs 3..7 (5 rows).
    const QtoRegion r{2, 3, 5, 7};
    EXPECT_EQ(r.xsize(), 4);
    EXPECT_EQ(r.ysize(), 5);
    struct Case { int x, y; bool inside; };
    // Both corners lie inside; each other case is one step past a single edge.
    for (const Case c : {Case{2, 3, true}, Case{5, 7, true}, Case{1, 3, false}, Case{6, 7, false},
                         Case{2, 2, false}, Case{5, 8, false}})
        EXPECT_EQ(r.contains(c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_TRUE(r.within(QtoSizes{5, 7}));
    EXPECT_FALSE(r.within(QtoSizes{4, 7}));
    // A start past its end makes the region empty, and an empty region is not within any size.
    EXPECT_FALSE((QtoRegion{3, 3, 2, 7}).within(QtoSizes{5, 7})); // empty
    EXPECT_FALSE((QtoRegion{0, 3, 2, 7}).within(QtoSizes{5, 7}));
    // 100000 × 100000 is 10^10, beyond a 32-bit int, so the count needs 64 bits.
    EXPECT_EQ((QtoSizes{100000, 100000}).elements(), std::int64_t{10000000000});
}

TEST(ModelDataSet, RegionOfInterestAndExtentRoundTrip)
{
    QtoDataSet d;
    d.xnumdat = 10, d.ynumdat = 4;
    d.set_roi({2, 1, 9, 3});
    EXPECT_EQ(d.xstrelm, 2);
    EXPECT_EQ(d.yendelm, 3);
    EXPECT_EQ(d.roi(), (QtoRegion{2, 1, 9, 3}));
    // The extent always spans 1..xnumdat by 1..ynumdat, whatever the region of interest.
    EXPECT_EQ(d.extent(), (QtoRegion{1, 1, 10, 4}));
}

TEST(ModelDataSet, TakingDescriptorsKeepsTheArrays)
{
    float a[4] = {}, b[4] = {};
    QtoDataSet from, to;
    from.data = a, from.variances = a + 1, from.xaxis = a + 2, from.yaxis = a + 3;
    from.title = "from";
    from.xnumdat = 7;
    from.defined = true;
    to.data = b, to.variances = b + 1, to.xaxis = b + 2, to.yaxis = b + 3;
    // The title, sizes and flag come from FROM, while TO keeps its own array pointers into b.
    to.take_descriptors(from);
    EXPECT_EQ(to.title, "from");
    EXPECT_EQ(to.xnumdat, 7);
    EXPECT_TRUE(to.defined);
    EXPECT_EQ(to.data, b);
    EXPECT_EQ(to.variances, b + 1);
    EXPECT_EQ(to.xaxis, b + 2);
    EXPECT_EQ(to.yaxis, b + 3);
}

TEST(ModelArrays, AllocatedArraysAreTypedAndReleasedToNull)
{
    std::int32_t status = STATUS_GOOD;
    float* values = nullptr;
    MaskByte* mask = nullptr;
    qto_allocate(16 * 4, values, status);
    qto_allocate(16, mask, status);
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_NE(values, nullptr);
    ASSERT_NE(mask, nullptr);
    values[15] = 1.5f;
    mask[15] = 1;
    qto_release(values, status);
    qto_release(mask, status);
    qto_release(mask, status); // a null handle is left alone
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(values, nullptr);
    EXPECT_EQ(mask, nullptr);
}

TEST(ModelReset, OneCallRestoresTheProgramArrayRecord)
{
    qto_model_reset_for_tests();
    qto_com_arrays().current.xnumdat = 12;
    qto_com_arrays().memory.defined = true;

    qto_model_reset_for_tests();
    // A default-built QtoComArrays gives the value the reset must restore.
    EXPECT_EQ(qto_com_arrays().current.xnumdat, QtoComArrays{}.current.xnumdat);
    EXPECT_FALSE(qto_com_arrays().memory.defined);
}
