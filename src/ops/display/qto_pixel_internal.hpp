// State blocks of the pixel arithmetic and the scaled subtraction.
#pragma once

#include "ops/display/qto_pixel.hpp"

// The remembered answers of the pixel arithmetic back at their start values.
void qto_arith_reset_for_tests();
// The remembered scale factor of the scaled subtraction back at 1.0.
void qto_scaledsub_reset_for_tests();
