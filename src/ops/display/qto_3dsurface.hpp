// The interactive 3-D surface viewer: the region of interest as a projected
// surface (intensity as height) that the user turns, tilts, moves, zooms
// and stretches from a menu of 21 buttons, with a STYLE sub-menu for
// lines, filling, axes, projected images, the re-binning limit and the
// number of colours.
//
// Kept for the run: the view's rotation (longitude) and elevation
// (latitude), whether drawing is normal or fast, the number of image
// colour indices the viewer uses. The view offset, size and height scale
// are set again on every entry. While the viewer runs it loads only the
// first 30 image colour indices (10 in fast drawing) and gives the colour
// table back on leaving; the 3-D pixel limit set by FAST or LIMITS stays.
#pragma once

#include "model/qto_model.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// The viewer on the region of DATA (arrays of SIZES, pixel-centre axes);
// reads its region, values, axes, title and labels. DISPLAY_TYPE becomes
// "3-d surface" at each drawing. Every bad status after a choice, a user
// escape too, is explained on the terminal and ends the viewer with the
// status kept. Entry checks 110001, 110002, 110005, 110006.
void qto_3dsurface(std::string& display_type, const QtoSizes& sizes, const QtoDataSet& data, std::int32_t& status);

// The STYLE menu of the viewer ("3-D SURFACE STYLE"): toggles of the
// surface's lines, filling, axes and projected images, and LIMITS, whose
// answers are applied only in normal drawing (NORMAL_UPDATING). The
// surface is drawn again with the view last set (DATA read as by
// qto_3dsurface).
void qto_3dstyle(bool normal_updating, const QtoSizes& sizes, const QtoDataSet& data, std::int32_t& status);

// The viewing state kept for the run.
struct Qto3dState {
    float longitude = 0.5236f;  // rotation, radians
    float latitude = 1.047197f; // elevation, radians
    bool normal_updating = true;
    int num_index_3d = 30;
    bool upper_image = true;
};
const Qto3dState& qto_3dsurface_state();
// Test seam: the state as at the start of the run.
void qto_3dsurface_reset_for_tests();
