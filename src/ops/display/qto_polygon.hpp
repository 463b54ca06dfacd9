// The pixels of a clicked polygon: the inside test the mask editor and the
// polygon statistics share. Vertices are data coordinates (axis values of
// the displayed image); pixel (i, j) counts when its centre (XAXIS(i),
// YAXIS(j)) lies inside the polygon or on its boundary.
#pragma once

#include <cstdint>
#include <functional>

// Calls VISIT(i, j) for every pixel whose centre lies in the closed
// polygon of N vertices X(1..N), Y(1..N) (the last equal to the first),
// among the pixels the polygon's extremes span (gs_cal_wctopix over the
// first XENDELM, YENDELM axis values), held within 1..XENDELM and
// 1..YENDELM. Returns false, visiting nothing, when the polygon cannot be
// prepared for the test.
bool qto_polygon_pixels(int xmaxdat, int ymaxdat, int xendelm, int yendelm, const float* xaxis, const float* yaxis,
                        int n, const float* x, const float* y, const std::function<void(int, int)>& visit,
                        std::int32_t& status);
