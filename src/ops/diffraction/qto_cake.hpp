// The cake menu: a sector of an annulus about the beam centre (start and
// end azimuth, inner and outer radius) defined by clicks on the displayed
// image, drawn over it, and re-binned into an azimuth-by-radius image that
// becomes the current data.
//
// Azimuths are in radians, 0 along +X and increasing towards +Y; an end
// azimuth below the start one wraps by 2 pi. Limits are in metres from the
// beam centre; the beam centre is in pixel coordinates. The region is kept
// for the run and in the keys "CAKE_START_AZIMUTH", "CAKE_END_AZIMUTH",
// "CAKE_INNER_LIMIT" and "CAKE_OUTER_LIMIT".
#pragma once

#include "io/io_arrays.hpp"
#include "model/qto_model.hpp"
#include "ops/diffraction/qto_integration.hpp"

#include <cstdint>
#include <string_view>

// The menu. GUI false (opened from the terminal) hands control back to the
// terminal at the end. The data sets, mask and arrays are those of
// qto_com_arrays(): INTEGRATE re-bins the region into the memory and
// exchanges it with the current data, EXCHANGE swaps them; MASK_DATA and
// MASK_MEMORY (masked pixels shown on each set) follow the swaps. The four
// keys are stored when the menu is left.
void qto_cake(bool gui, bool variances_exist, QtoCakeGeometry& geometry, bool& mask_data, bool& mask_memory,
              std::int32_t& status);

// The first interactive definition of the region on the displayed image:
// the beam-centre menu, then the start and end azimuth, the inner and the
// outer limit clicked (a click in the prompt box gives 0, start + 360
// degrees and the beam centre for the first three). The keys are stored.
// Reads DATA's values, region, descriptors and pixel sizes; edits the
// geometry's beam centre; writes REGION.
void qto_inp_cake(const QtoSizes& sizes, const QtoDataSet& data, const MaskByte* mask, QtoGeometry& geometry,
                  QtoCakeRegion& region, std::int32_t& status);

// Draws the region's outline in the inverse colour (so that drawing it
// twice removes it), clipped to the displayed data; with ERASE the outline
// drawn last is drawn again first, removing it.
void qto_draw_cake(bool erase, float x_pixel_size, float y_pixel_size, float x_beam, float y_beam,
                   float start_azimuth, float end_azimuth, float inner_limit, float outer_limit,
                   std::int32_t& status);

// DRAW CAKE: the stored region drawn about the stored beam centre. Without
// the four cake keys it warns and draws nothing.
void qto_draw_cake_cmd(float x_pixel_size, float y_pixel_size, std::int32_t& status);

// The help text of the menu: in the window (GUI) or the terminal pager.
void qto_cakehelp(bool gui, std::int32_t& status);

// The region as the menu keeps it for the run.
QtoCakeRegion qto_inq_cake_region();

// Test seam: the region, the first-opening flag and the outline state back
// at their start-of-run values.
void qto_cake_reset_for_tests();
