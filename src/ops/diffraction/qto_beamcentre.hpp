// The beam-centre menu and its methods (the projection line input they
// share with the display: ops/display/qto_projection_input.hpp) and the
// GEOMETRY operation.
#pragma once

#include "io/io_arrays.hpp"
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

// The beam-centre menu (graphical with GUI, else the terminal menu "INPUT
// METHOD FOR BEAM CENTRE"). The beam centre is in metres (pixel coordinate
// times pixel size), in and out; METHOD the code of the method carried out.
// RADIUS1, RADIUS2, ANGLE and ERROR are set by the circle and ellipse
// methods. A centre found by a method is stored at once under
// X_BEAM_CENTRE and Y_BEAM_CENTRE (pixels).
void qto_beamcentre(bool gui, bool mask_on, int xmaxdat, int ymaxdat, const float* data, const MaskByte* mask,
                    const float* x_axis, const float* y_axis, int xstrelm, int ystrelm, int xendelm, int yendelm,
                    std::string_view title, std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                    float x_pixel_size, float y_pixel_size, bool result_messages, int& method, float& x_beam_centre,
                    float& y_beam_centre, float& radius1, float& radius2, float& angle, float& error,
                    std::int32_t& status);

// The menu's last terminal choice back to "CIRCLE COORDINATES".
void qto_beamcentre_reset_for_tests();

// The help text of the beam-centre menu, in the window or the pager.
void qto_beamcentrehelp(bool gui, std::int32_t& status);

// The centre of the direct-beam mark about pixel (X_PIXEL, Y_PIXEL): a box
// grown from 3 x 3 until its peak stands out above 1.5 times its border,
// then a 2-D Gaussian fitted about it. RETURN_CODE 0 fitted (centre in
// pixel coordinates), 1 no peak found (nothing fitted).
void qto_beamgaussian(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                      int x_pixel, int y_pixel, bool unused, int& return_code, float& x_centre, float& y_centre,
                      std::int32_t& status);

// The symmetry centre along a projection band defined on the image, the
// other coordinate confirmed or typed: the beam centre in metres (out).
void qto_projectfit(bool mask_on, int xmaxdat, int ymaxdat, const float* data, const MaskByte* mask,
                    const float* x_axis, const float* y_axis, int xstrelm, int ystrelm, int xendelm, int yendelm,
                    std::string_view title, std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                    float x_pixel_size, float y_pixel_size, float& x_beam_centre, float& y_beam_centre,
                    std::int32_t& status);

// GEOMETRY: the beam centre through the beam-centre menu, then the other
// values of the experimental geometry, stored together.
void qto_geometry(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  const float* data, const float* x_axis, const float* y_axis, std::string_view title,
                  std::string_view xlabel, std::string_view ylabel, std::string_view zlabel, float& x_pixel_size,
                  float& y_pixel_size, std::int32_t& status);
