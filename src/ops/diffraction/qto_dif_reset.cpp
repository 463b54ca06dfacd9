// The test seam of the whole library: qto_opsdif_reset_for_tests returns
// every state block of the diffraction operations to its start-of-run value.
#include "ops/diffraction/qto_dif_reset.hpp"

#include "ops/diffraction/qto_beamcentre.hpp"
#include "ops/diffraction/qto_cake.hpp"
#include "ops/diffraction/qto_calibrant.hpp"
#include "ops/diffraction/qto_dif_internal.hpp"
#include "ops/diffraction/qto_fileseries.hpp"
#include "ops/diffraction/qto_powderring.hpp"
#include "ops/diffraction/qto_powderscans.hpp"
#include "ops/diffraction/qto_tilt.hpp"

void qto_opsdif_reset_for_tests()
{
    qto_beamcentre_reset_for_tests();
    qto_cake_reset_for_tests();
    qto_cal_cake_reset_for_tests();
    qto_integrate_reset_for_tests();
    qto_saxs_reset_for_tests();
    qto_geometry_file_reset_for_tests();
    qto_polarisation_reset_for_tests();
    qto_def_geometry_reset_for_tests();
    qto_crystal_reset_for_tests();
    qto_powderscans_reset_for_tests();
    qto_calibrant_reset_for_tests();
    qto_fileseries_reset_for_tests();
    qto_tiltcentre_reset_for_tests();
    qto_powderring_reset_for_tests();
}
