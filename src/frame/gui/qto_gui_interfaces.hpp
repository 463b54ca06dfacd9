// The scientific interfaces of the top menu built on the interface loop:
// general image processing with its maths, filter and geometric
// sub-menus, powder diffraction and small-angle scattering. Each takes the
// run state; the array handles and descriptors are read from
// qto_com_arrays() at each use, since "EXCHANGE" swaps them.
#pragma once

#include "frame/qto.hpp"

#include <cstdint>
#include <string>

// ---- Image processing ("IMAGE PROCESSING (GENERAL)") ---------------------------

void qto_gui_ip(QtoRun& run, std::int32_t& status);
// Sub-menus, entered with data defined and the caller's picture on the
// screen. The maths constants and the flip answers are kept for the run.
void qto_gui_maths(QtoRun& run, std::int32_t& status);
void qto_gui_filter(QtoRun& run, std::int32_t& status);
void qto_gui_geometric(QtoRun& run, std::int32_t& status);

// ---- Powder diffraction and SAXS -------------------------------------------------

// Each keeps its own working geometry between visits: refreshed from the
// internal database and stored back on entry (so that a first visit
// stores its defaults), stored again on "EXIT". A missing mask is created
// on entry.
void qto_gui_pd(QtoRun& run, std::int32_t& status);
void qto_gui_saxs(QtoRun& run, std::int32_t& status);

// The saved state of an interface, for the tests.
struct QtoGuiSavedGeometry {
    float x_beam = 500.0f, y_beam = 500.0f; // pixels
    float sample_distance = 0.315f;         // metres
    float wavelength = 1.54e-10f;           // metres
    float tilt_plane_rotation = 0.0f, tilt_angle = 0.0f, detector_rotation = 0.0f; // radians
    float detector_gain = 1.0f;
    float polarisation = 0.99f;
    bool correct_polarisation = true;
    bool lorentz_geometry = true;
    bool mask_data = true;    // the current data drawn with its mask marks
    bool mask_memory = false; // the same for the memory; swapped with every exchange
};
const QtoGuiSavedGeometry& qto_gui_pd_state();
const QtoGuiSavedGeometry& qto_gui_saxs_state();
// The text of the SAXS region switch as it stands ("REMEMBER ROI" or
// "FORGET ROI").
std::string qto_gui_saxs_roi_item();

// Test seams: the interfaces back at their start-of-run state.
void qto_gui_ip_reset_for_tests();
void qto_gui_interfaces_reset_for_tests(); // all of them
