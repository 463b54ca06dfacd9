// The model of the program: the records every operation library shares
// (array sizes and regions, the data sets and program arrays, the
// experimental geometry). Values only: no dialogue, no graphics.
#pragma once

#include "model/qto_dataset.hpp"
#include "model/qto_geometry.hpp"
#include "model/qto_region.hpp"
