// State of the detector corrections shared by their own files and read by
// their tests: the work state of the calibration sub-menu, and the test
// seams of every block kept between calls.
#pragma once

#include "io/io_arrays.hpp"

#include <cstdint>
#include <memory>
#include <string>

// A distortion spline with its own knot and coefficient arrays, sized by
// the holder's knot capacity: MAX_XKNOTS and MAX_YKNOTS knots and
// (MAX_XKNOTS - 4) * (MAX_YKNOTS - 4) coefficients.
struct QtoDistortionSpline {
    int xnumknots = 0, ynumknots = 0;
    std::unique_ptr<IoBlock<float>> xknots, yknots, coefficients;
};

// A distortion spline set and its holder's capacity.
struct QtoSplineSet {
    float x_minimum = 0.0f, y_minimum = 0.0f, x_maximum = 0.0f, y_maximum = 0.0f;
    float cor_grid_spacing = 0.0f;            // microns
    float x_cor_size = 0.0f, y_cor_size = 0.0f; // metres
    QtoDistortionSpline xdis, ydis;
    bool distorted_space = true; // the sense in which the set was made
};

// The distortion look-up table of the calibration sub-menu: its allocated
// size, its defined extent and its arrays (ops/corrections/qto_dclut.hpp).
struct QtoLookUpTable {
    int xmax_lut = 0, ymax_lut = 0, xnum_lut = 0, ynum_lut = 0;
    std::unique_ptr<IoBlock<std::int8_t>> x_shifts, y_shifts;
    std::unique_ptr<IoBlock<std::uint8_t>> fractions; // 9 per pixel
    bool ff_stored = false; // the last table read carried a flat field
};

// The area of a triangle as the corner-triangle re-binning measures it.
float qto_triangle_area(float x1, float y1, float x2, float y2, float x3, float y3);

// The work state of the calibration sub-menu, kept for the whole run.
struct QtoCalibrationState {
    std::string spline_file = "grid.spline";
    int num_display = 400;
    int xnum_peaks = 21, ynum_peaks = 21;
    int y_rows = 40;
    float closeness = 0.1f;
    float grid_spacing = 2000.0f; // microns
    float overload_value = 65534.5f;
    bool distorted_space = true;
    bool first_call = true;
    bool arrays_exist = false, peaks_exist = false, spatial_exist = false;
    bool dc_lut_exists = false, dc_lut_defined = false;
    int num_peaks = 0;
    int xmax_peaks = 400, ymax_peaks = 400;
    int xmaxknots = 200, ymaxknots = 200;
    // The grid peak table: X and Y positions, X and Y distortions.
    std::unique_ptr<IoBlock<float>> x_peaks, y_peaks, x_distortions, y_distortions;
    QtoSplineSet set;
    // The distortion look-up table; its arrays are obtained by the first
    // build or load and kept, with their size, for the whole run.
    QtoLookUpTable lut;
};

// The sub-menu's state (read by tests; changed only by the sub-menu).
const QtoCalibrationState& qto_calibration_state();

// Test seams: the sub-menu's state to be changed by a test, and the state
// blocks back at their start-of-run values.
QtoCalibrationState& qto_calibration_state_for_tests();
void qto_calibration_reset_for_tests();
void qto_spatial_file_reset_for_tests();
void qto_dclut_file_reset_for_tests();
// The flat-field and image-intensifier values back at their start values.
void qto_flatfield_reset_for_tests();
void qto_xriiflatfield_reset_for_tests();
// N of a radial profile reaching from the centre to the farthest corner of
// the region (whole pixels, plus 1); false when no profile can be that long.
bool qto_profile_points(float x_centre, float y_centre, int xstrelm, int ystrelm, int xendelm, int yendelm,
                        int& n);
// The correction chain's choices back at their start values (and its
// waits on); the waits switched off or on.
void qto_gui_correction_reset_for_tests();
void qto_gui_correction_pauses_for_tests(bool on);
