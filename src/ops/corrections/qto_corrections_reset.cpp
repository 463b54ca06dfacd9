// The test seam of the whole library: qto_opscor_reset_for_tests returns
// every state block of the correction operations to its start-of-run value.
#include "ops/corrections/qto_corrections_reset.hpp"

#include "ops/corrections/qto_corrections_internal.hpp"
#include "ops/corrections/qto_fsintegrate.hpp"
#include "ops/corrections/qto_gridcal.hpp"
#include "ops/corrections/qto_intensity.hpp"
#include "ops/corrections/qto_peaksearch.hpp"
#include "ops/corrections/qto_powderdiffraction.hpp"
#include "ops/diffraction/qto_powderscans.hpp"

void qto_opscor_reset_for_tests()
{
    qto_calibration_reset_for_tests();
    qto_spatial_file_reset_for_tests();
    qto_dclut_file_reset_for_tests();
    qto_flatfield_reset_for_tests();
    qto_xriiflatfield_reset_for_tests();
    qto_gui_correction_reset_for_tests();
    qto_intensity_reset_for_tests();
    qto_gridcal_reset_for_tests();
    qto_grid_find_reset_for_tests();
    qto_peaksearch_reset_for_tests();
    qto_peakintegrate_reset_for_tests();
    qto_fsintegrate_reset_for_tests();
    qto_powderdiffraction_reset_for_tests();
}
