// The projection line and band clicked on the displayed image and the
// corners of the band. Clicks are data coordinates; the corners come back
// in pixel coordinates (pixel i spans i - 1 .. i), converted over the
// first XENDELM / YENDELM axis values.
#pragma once

#include "model/qto_model.hpp"

#include <cstdint>
#include <string_view>

// The projection line and band clicked on the displayed image: the five
// corner points (pixel coordinates, the fifth repeating the first) in
// X_REGION and Y_REGION. With CENTRED one click gives the end of a line
// symmetric about (X_BEAM, Y_BEAM) (data coordinates). Reads DATA's
// region, values, axes, title and labels (the image drawn again, with MASK
// when MASK_ON, after a band refused).
void qto_inp_projection(bool mask_on, bool centred, float x_beam, float y_beam, const QtoSizes& sizes,
                        const QtoDataSet& data, const MaskByte* mask, float x_region[5], float y_region[5],
                        std::int32_t& status);

// The corners of the band for the line START -> END and the two region
// clicks (all pixel coordinates).
void qto_cal_projection(float x_start, float y_start, float x_end, float y_end, float x_click1, float y_click1,
                        float x_click2, float y_click2, float x_region[5], float y_region[5], std::int32_t& status);

