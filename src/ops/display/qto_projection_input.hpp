// The projection line and band clicked on the displayed image and the
// corners of the band. Clicks are data coordinates; the corners come back
// in pixel coordinates (pixel i spans i - 1 .. i), converted over the
// first XENDELM / YENDELM axis values.
#pragma once

#include "io/io_arrays.hpp"

#include <cstdint>
#include <string_view>

// The projection line and band clicked on the displayed image: the five
// corner points (pixel coordinates, the fifth repeating the first) in
// X_REGION and Y_REGION. With CENTRED one click gives the end of a line
// symmetric about (X_BEAM, Y_BEAM) (data coordinates).
void qto_inp_projection(bool mask_on, bool centred, float x_beam, float y_beam, int xmaxdat, int ymaxdat, int xstrelm,
                        int ystrelm, int xendelm, int yendelm, const float* x_axis, const float* y_axis,
                        const float* data, const MaskByte* mask, std::string_view title, std::string_view xlabel,
                        std::string_view ylabel, std::string_view zlabel, float x_pixel_size, float y_pixel_size,
                        float x_region[5], float y_region[5], std::int32_t& status);

// The corners of the band for the line START -> END and the two region
// clicks (all pixel coordinates).
void qto_cal_projection(float x_start, float y_start, float x_end, float y_end, float x_click1, float y_click1,
                        float x_click2, float y_click2, float x_region[5], float y_region[5], std::int32_t& status);

