// qto_frame_reset_for_tests: one call returns the frame's blocks to their
// start-of-run state.
#include "frame/qto_internal.hpp"
#include "frame/qto_reset.hpp"

#include <gtest/gtest.h>

TEST(FrameReset, OneCallRestoresTheSharedSegmentKey)
{
    qto_frame_reset_for_tests();
    const int key = qto_shared_key();
    qto_shared_key_for_tests(key + 17);
    ASSERT_EQ(qto_shared_key(), key + 17);

    qto_frame_reset_for_tests();
    EXPECT_EQ(qto_shared_key(), key);
}
