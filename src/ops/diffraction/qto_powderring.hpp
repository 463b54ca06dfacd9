// RING (ADD POWDER RING): a Gaussian powder ring of a chosen 2-theta added
// to the region of interest of the current data, on the detector of the
// experimental geometry (possibly tilted). The ring itself is drawn by the
// kernel qto_addpowderring (ops/display/qto_synthetic.hpp).
#pragma once

#include <cstdint>

// Reads the stored geometry, asks the pixel sizes (returned and stored),
// the beam centre, the sample distance and the detector tilt, then the
// ring's 2-theta in degrees (0 .. 90), its peak intensity and its radial
// standard deviation in X pixels, adds the ring and stores the geometry
// back. The region is checked as every operation's (110001, 110002,
// 110005, 110006; a start below 1 refused); the kernel refuses a width or
// pixel size not above 0 with 20021.
void qto_powderring(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, float& x_pixel_size,
                    float& y_pixel_size, float* data, std::int32_t& status);

// The remembered geometry copy and ring answers back at their start values
// (tests only).
void qto_powderring_reset_for_tests();
