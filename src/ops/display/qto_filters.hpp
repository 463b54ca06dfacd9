// Filters of the region of interest and transforms into frequency space:
// median filter, top-hat smoothing, 3 x 3 spatial filtering, power
// spectrum and circular autocorrelation. Each reads the region of the
// current data and writes its result into the memory (kind B of
// menu/qto_calling.hpp).
//
// The three filters write the same pixels of the memory as the region
// occupies in the data, touch nothing else of it and leave the memory's
// descriptors to their caller (qto_complete_memory). The power spectrum
// and the autocorrelation work from pixel (1, 1) of the memory on a region
// whose sides are powers of two, and set the memory's descriptors
// themselves.
#pragma once

#include "menu/qto_calling.hpp"

#include <cstdint>
#include <string>

// Median of a window of "MEDIAN FILTER X-SIZE" by "MEDIAN FILTER Y-SIZE"
// pixels (3 by 3 at first) about each pixel, the window cut at the
// region's edges. Variances are not filtered.
void qto_medianfilter(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                      int yendelm, const float* data, float* mdata, std::int32_t& status);

// Mean of a box of "X BLUR SIZE" by "Y BLUR SIZE" pixels (2 by 2 at first)
// about each pixel, divided by the number of pixels summed inside the
// region. With VARIANCES_EXIST the variances are averaged the same way and
// multiplied by 1 / (X size * Y size). Reads DATA's region, data and
// variances; writes MEMORY's data and variances.
void qto_blur(bool gui, const QtoSizes& sizes, const QtoDataSet& data, bool variances_exist, QtoDataSet& memory,
              std::int32_t& status);

// 3 x 3 convolution: low-pass or high-pass of type 1 to 3, or type 4 with
// the nine coefficients asked (the kernel last used as defaults). Element
// (a, b) of the kernel weights DATA(x + a - 2, y + b - 2); positions
// outside the region contribute nothing. Terminal questions only.
void qto_spatialfilter(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                       const float* data, float* mdata, std::int32_t& status);

// Power spectrum of the region: |F(kx, ky)|^2 of its unnormalised discrete
// Fourier transform, zero frequency in pixel (1, 1), pixel (i, j) holding
// frequency (i - 1, j - 1) taken modulo the sides. The memory's extent
// becomes the region's size at once; a side that is not a power of two is
// reported and nothing more is done (status good). GUI and the axes of
// DATA are not used.
// Reads DATA's region and data; writes MEMORY's data, extent, region,
// axes, title, labels and defined flag.
void qto_powerspec(bool gui, const QtoSizes& sizes, const QtoDataSet& data, QtoDataSet& memory, std::int32_t& status);

// Circular autocorrelation of the region, zero lag in pixel (1, 1), or in
// (nx/2 + 1, ny/2 + 1) after "CENTRE OUTPUT" (YES at first). Arguments,
// what it reads and writes and the power-of-two rule as qto_powerspec.
void qto_autocorrelation(bool gui, const QtoSizes& sizes, const QtoDataSet& data, QtoDataSet& memory,
                         std::int32_t& status);
