// qto_opsfit_reset_for_tests: one call returns every block of the fitting
// library to its start-of-run state.
#include "ops/fitting/qto_fit1d.hpp"
#include "ops/fitting/qto_fitting.hpp"
#include "ops/fitting/qto_fitting_reset.hpp"

#include <gtest/gtest.h>

TEST(OpsfitReset, OneCallRestoresTheIncrementsAndThePolarCentre)
{
    // The first reset gives a known start, so the snapshots taken next hold the start-of-run
    // values whatever earlier tests left behind.
    qto_opsfit_reset_for_tests();
    const QtoLsqinc lsqinc = kelb_qto_lsqinc();
    const QtoLsqvorninc lsqvorninc = kelb_qto_lsqvorninc();
    // One field of each block is changed, so the second reset has something to undo in every
    // block.
    kelb_qto_lsqinc().num_features = 9;
    kelb_qto_lsqvorninc().order = 4;
    qto_kept_polar_centre() = {12.5f, 7.5f};
    qto_fit_state().results.values[0] = 3.0f;

    qto_opsfit_reset_for_tests();
    EXPECT_EQ(kelb_qto_lsqinc(), lsqinc);
    EXPECT_EQ(kelb_qto_lsqvorninc(), lsqvorninc);
    EXPECT_EQ(qto_kept_polar_centre().x, 0.0f);
    EXPECT_EQ(qto_kept_polar_centre().y, 0.0f);
    EXPECT_EQ(qto_fit_state().results.values[0], 0.0f);
}
