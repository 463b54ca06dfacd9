// Mathematics library: the operations other subsystems call.
#pragma once

#include "ma/ma_array.hpp" // region operations, statistics, sort and helpers
#include "ma/ma_fit.hpp"   // the least-squares engine and the model-function signature
#include "ma/ma_display.hpp"   // display ranges, block extremes, slopes and cubics
#include "ma/ma_rebin.hpp"     // triangle, scaling and block re-binning, transposition
#include "ma/ma_transform.hpp" // rotation, translation and reflection of image regions
#include "ma/ma_fft.hpp"      // fast Fourier transforms and the autocorrelation
#include "ma/ma_geometry.hpp" // coordinates, lines, circles and the polygon test
#include "ma/ma_profiles.hpp" // model profiles and random deviates
#include "ma/ma_slice.hpp"    // profiles along lines and arcs, projections, radial profiles
#include "ma/ma_filter.hpp"   // median, convolution and box filters, mask growth, template matching
#include "ma/surface_fit/ma_surface.hpp" // Chebyshev series, spline surfaces and the smoothing spline fit
#include "ma/ma_lanes.hpp"   // vector widths of the kernels built for several processors
