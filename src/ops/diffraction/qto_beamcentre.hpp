// The beam-centre menu and its methods (the projection line input they
// share with the display: ops/display/qto_projection_input.hpp) and the
// GEOMETRY operation.
#pragma once

#include "io/io_arrays.hpp"
#include "model/qto_dataset.hpp"
#include "model/qto_geometry.hpp"
#include "ops/display/qto_projection_input.hpp"

#include <cstdint>
#include <string_view>

// Method codes of the beam-centre menu.
constexpr int QTO_BEAM_NO_PEAK = -1;
constexpr int QTO_BEAM_NO_CHANGE = 0;
constexpr int QTO_BEAM_KEYBOARD = 1;
constexpr int QTO_BEAM_GRAPHICAL = 2;
constexpr int QTO_BEAM_AVERAGED = 3;
constexpr int QTO_BEAM_CIRCLE = 4;
constexpr int QTO_BEAM_ELLIPSE = 5;
constexpr int QTO_BEAM_GAUSSIAN = 6;
constexpr int QTO_BEAM_PROJECTION = 7;

// What a method of the beam-centre menu found: its code, the centre as it
// found it (metres, pixel coordinate times pixel size, the unit of the
// radii and of the fits on ring coordinates) and, from the circle and
// ellipse methods, the radii, the angle of the first axis and the
// estimated coordinate error.
struct QtoBeamCentreFit {
    int method = QTO_BEAM_NO_CHANGE;
    float x_centre = 0.0f, y_centre = 0.0f; // metres
    float radius1 = 0.0f, radius2 = 0.0f;   // metres
    float angle = 0.0f;                     // radians
    float error = 0.0f;                     // metres
};

// The beam-centre menu (graphical with GUI, else the terminal menu "INPUT
// METHOD FOR BEAM CENTRE") on the region of interest of DATA (its axes,
// labels and pixel sizes), the mask shown with MASK_ON. Reads and writes
// the beam centre of GEOMETRY (pixels): a centre found by a method is
// written there and stored at once under X_BEAM_CENTRE and Y_BEAM_CENTRE;
// NO CHANGE, a cancelled method or a bad status leave it. FIT says what
// the method found; RESULT_MESSAGES prints the circle and ellipse fits.
void qto_beamcentre(bool gui, bool mask_on, const QtoSizes& sizes, const QtoDataSet& data, const MaskByte* mask,
                    bool result_messages, QtoGeometry& geometry, QtoBeamCentreFit& fit, std::int32_t& status);

// The menu's last terminal choice back to "CIRCLE COORDINATES".
void qto_beamcentre_reset_for_tests();

// The help text of the beam-centre menu, in the window or the pager.
void qto_beamcentrehelp(bool gui, std::int32_t& status);

// The centre of the direct-beam mark about pixel (X_PIXEL, Y_PIXEL) within
// the region of interest of DATA: a box grown from 3 x 3 until its peak
// stands out above 1.5 times its border, then a 2-D Gaussian fitted about
// it. RETURN_CODE 0 fitted (centre in pixel coordinates), 1 no peak found
// (nothing fitted).
void qto_beamgaussian(const QtoSizes& sizes, const QtoDataSet& data, int x_pixel, int y_pixel, bool unused,
                      int& return_code, float& x_centre, float& y_centre, std::int32_t& status);

// The symmetry centre along a projection band defined on the region of
// interest of DATA, the other coordinate confirmed or typed: written into
// the beam centre of GEOMETRY (pixels).
void qto_projectfit(bool mask_on, const QtoSizes& sizes, const QtoDataSet& data, const MaskByte* mask,
                    QtoGeometry& geometry, std::int32_t& status);

// GEOMETRY: the beam centre through the beam-centre menu on the region of
// interest of DATA, then the other values of the experimental geometry,
// stored together. The pixel sizes of DATA may be changed by the questions.
void qto_geometry(bool gui, const QtoSizes& sizes, QtoDataSet& data, std::int32_t& status);
