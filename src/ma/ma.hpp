// Mathematics library: the operations other subsystems call.
#pragma once

#include "ma/ma_array.hpp" // region operations, statistics, sort and helpers
#include "ma/ma_fit.hpp"   // the least-squares engine and the model-function signature
#include "ma/surface_fit/ma_surface.hpp" // Chebyshev series, spline surfaces and the smoothing spline fit
