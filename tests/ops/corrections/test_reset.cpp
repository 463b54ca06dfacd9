// qto_opscor_reset_for_tests: one call returns the correction library's
// blocks to their start-of-run state.
#include "ops/corrections/qto_corrections_internal.hpp"
#include "ops/corrections/qto_corrections_reset.hpp"

#include <gtest/gtest.h>

TEST(OpscorReset, OneCallRestoresTheCalibrationState)
{
    qto_opscor_reset_for_tests();
    qto_calibration_state_for_tests().spline_file = "other.spline";
    qto_calibration_state_for_tests().num_display = 7;

    qto_opscor_reset_for_tests();
    EXPECT_EQ(qto_calibration_state().spline_file, "grid.spline");
    EXPECT_EQ(qto_calibration_state().num_display, 400);
}
