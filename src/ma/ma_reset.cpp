// The test seam of the whole library: ma_reset_for_tests returns the vector
// width, the profile tables and the random sequences to their start-up
// state.
#include "ma/ma_reset.hpp"

#include "ma/ma_internal.hpp"
#include "ma/ma_profiles.hpp"

void ma_reset_for_tests()
{
    ma_lanes_reset_for_tests();
    ma_profiles_reset_for_tests();
    ma_random_reset_for_tests();
}
