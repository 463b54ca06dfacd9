// What the operations rely on of the frame's array services: the axes and
// the exchange of current data and memory.
#include "frame/qto_arrays.hpp"
#include "io/io.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Two data sets differing in every field.
QtoDataSet filled(int base, float* h)
{
    QtoDataSet d;
    d.xnumdat = base + 1, d.ynumdat = base + 2, d.xstrelm = base + 3, d.ystrelm = base + 4;
    d.xendelm = base + 5, d.yendelm = base + 6;
    d.title = "title " + std::to_string(base), d.xlabel = "x" + std::to_string(base);
    d.ylabel = "y" + std::to_string(base), d.zlabel = "z" + std::to_string(base);
    d.x_pixel_size = static_cast<float>(base) * 1e-6f, d.y_pixel_size = static_cast<float>(base) * 2e-6f;
    // With bases 10 and 100 this field differs too: 10 gives false, 100 gives true.
    d.defined = base > 50;
    // Each pointer is a different element of the caller's four floats, so two sets built on
    // different arrays differ by address as well as by value.
    d.data = h, d.variances = h + 1, d.xaxis = h + 2, d.yaxis = h + 3;
    return d;
}

TEST(FrameServices, ExchangeSwapsEveryDescriptorOrNothing)
{
    float a[4], b[4];
    const QtoDataSet c0 = filled(10, a), m0 = filled(100, b);
    struct Case {
        int xmax, ymax;
        std::int32_t code;
    };
    // A zero width fails with ST_QTO + 1 and a zero height with ST_QTO + 2; on either failure both
    // sets must come back exactly as they were.
    for (const Case& k : {Case{5, 5, STATUS_GOOD}, Case{0, 5, ST_QTO + 1}, Case{5, 0, ST_QTO + 2}}) {
        qtest::reset_dialogue();
        // Fresh copies in each case, so a swap in one case cannot carry into the next.
        QtoDataSet c = c0, m = m0;
        std::int32_t status = STATUS_GOOD;
        qto_exchange(k.xmax, k.ymax, c, m, status);
        EXPECT_EQ(status, k.code);
        const bool swapped = k.code == STATUS_GOOD;
        EXPECT_TRUE(c == (swapped ? m0 : c0)) << k.xmax << k.ymax;
        EXPECT_TRUE(m == (swapped ? c0 : m0)) << k.xmax << k.ymax;
    }
}

TEST(FrameServices, AxesWithNoRoomWriteNothing)
{
    std::vector<float> axis(3, -7.0f);
    std::int32_t status = STATUS_GOOD;
    // With no room, the -7.0 sentinels show that not one element was written.
    qto_axes(0, 3, 0.5f, 1.0f, axis.data(), status);
    EXPECT_NE(status, STATUS_GOOD);
    EXPECT_EQ(axis, std::vector<float>(3, -7.0f));
    qtest::reset_dialogue();
}

} // namespace
