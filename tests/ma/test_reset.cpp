// ma_reset_for_tests: one call returns every block of the library to its
// start-up state.
#include "io/io.hpp"
#include "ma/ma_internal.hpp"
#include "ma/ma_lanes.hpp"
#include "ma/ma_profiles.hpp"
#include "ma/ma_reset.hpp"

#include <gtest/gtest.h>

#include <vector>

TEST(MaReset, OneCallRestoresTheLanesAndTheRandomSequence)
{
    ma_reset_for_tests();
    const int widest = ma_inq_lanes();
    std::int32_t status = STATUS_GOOD;
    auto draws = [&] {
        std::vector<int> k;
        for (int i = 0; i < 8; ++i) k.push_back(ma_poisson(50.0f, status));
        return k;
    };
    const std::vector<int> first = draws();
    ASSERT_NE(draws(), first); // the sequence goes on
    ma_set_lanes(1);

    ma_reset_for_tests();
    EXPECT_EQ(ma_inq_lanes(), widest);
    EXPECT_EQ(draws(), first);
    EXPECT_EQ(status, STATUS_GOOD);
}
