// State block of the filters and transforms.
#pragma once

#include "ops/display/qto_filters.hpp"

// The remembered answers of the filters back at their start values.
void qto_filters_reset_for_tests();
