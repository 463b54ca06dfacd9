// What the scaling, read-out and option files of the display share:
// d-spacings from the stored experimental geometry, the lines of a pixel
// read-out, the texts of the square-pixel question, and the reset of their
// remembered state for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The d-spacing (Angstrom) of data point (X, Y) of an image, from the
// beam centre, distance and wavelength stored in the internal database and
// the pixel sizes (metres). False (D unchanged) unless all four are stored
// and 2-theta is above 0.
bool qto_dspacing_image(float x, float y, float x_pixel_size, float y_pixel_size, float& d, std::int32_t& status);
// The same for the 2-theta angle TWO_THETA in degrees (the wavelength only).
bool qto_dspacing_angle(float two_theta, float& d, std::int32_t& status);

// The lines of the fuller read-out of the point (X, Y) in pixel (IX, IY):
// coordinates, pixel, value, the 3*3 and 5*5 averages and, with a
// d-spacing, its three orders.
std::vector<std::string> qto_pixel_lines(int xmaxdat, int ymaxdat, int xendelm, int yendelm, const float* data,
                                         float x, float y, int ix, int iy, bool with_d, float d);

// The help and error lines of "AUTOMATIC CORRECT ASPECT RATIO IMAGE DISPLAY".
extern const std::string QTO_ASPECT_HELP[4];
extern const std::string QTO_ASPECT_ERROR[1];

// The SATURATED threshold back to its first value.
void qto_readout_reset_for_tests();
