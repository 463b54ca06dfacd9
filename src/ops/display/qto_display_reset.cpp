// The test seam of the whole library: qto_opsdsp_reset_for_tests returns
// the remembered answers of every display operation to their start values.
#include "ops/display/qto_display_reset.hpp"

#include "ops/display/qto_3dsurface.hpp"
#include "ops/display/qto_compression.hpp"
#include "ops/display/qto_filters_internal.hpp"
#include "ops/display/qto_geometric.hpp"
#include "ops/display/qto_inspect_internal.hpp"
#include "ops/display/qto_mask.hpp"
#include "ops/display/qto_pixel_internal.hpp"
#include "ops/display/qto_statistics.hpp"
#include "ops/display/qto_synthetic.hpp"

void qto_opsdsp_reset_for_tests()
{
    qto_3dsurface_reset_for_tests();
    qto_compression_reset_for_tests();
    qto_filters_reset_for_tests();
    qto_geometric_reset_for_tests();
    qto_readout_reset_for_tests();
    qto_mask_reset_for_tests();
    qto_arith_reset_for_tests();
    qto_scaledsub_reset_for_tests();
    qto_statistics_reset_for_tests();
    qto_synthetic_reset_for_tests();
}
