// The test seam of the whole library: qto_opsfit_reset_for_tests returns
// every state block of the fitting operations to its start-of-run value.
#include "ops/fitting/qto_fitting_reset.hpp"

#include "ops/fitting/qto_fit1d.hpp"
#include "ops/fitting/qto_fitting.hpp"

void qto_opsfit_reset_for_tests()
{
    qto_fit_reset_for_tests();
    qto_lsqinc_reset_for_tests();
    qto_lsqvorninc_reset_for_tests();
    qto_polar_centre_reset_for_tests();
}
