// qto_opsdif_reset_for_tests: one call returns the diffraction library's
// blocks to their start-of-run state.
#include "ops/diffraction/qto_cake_internal.hpp"
#include "ops/diffraction/qto_dif_internal.hpp"
#include "ops/diffraction/qto_dif_reset.hpp"

#include <gtest/gtest.h>

TEST(OpsdifReset, OneCallRestoresTheCakeRegion)
{
    qto_opsdif_reset_for_tests();
    qto_cake_state().region.outer_limit = 0.25f;
    qto_cake_state().first = false;

    qto_opsdif_reset_for_tests();
    EXPECT_EQ(qto_cake_state().region.outer_limit, 0.0f);
    EXPECT_TRUE(qto_cake_state().first);
}
