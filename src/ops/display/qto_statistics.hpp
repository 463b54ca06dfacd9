// Statistics and histograms of the current data: statistics of the region
// of interest and of a clicked polygon, published as the real program
// variables "##MINIMUM", "##MAXIMUM", "##MEAN", "##RMS", "##SIGMA",
// "##SKEWNESS", "##TOTAL" and "##INTEG_MINUS_BACK"; the frequency
// histogram of the region into the memory; the normalisation of each column
// or row by its mean over unmasked pixels into the memory.
//
// Arguments follow menu/qto_calling.hpp: the array sizes, the data
// sets (32-bit floats, column-major, 1-based; the region of interest as
// four inclusive limits, axis values at the pixel centres), the status
// last.
#pragma once

#include "model/qto_model.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// STATISTICS (keyboard): minimum, maximum, mean, sum, RMS, standard
// deviation (divisor n - 1) and skewness of the region, written as INFO
// lines and set as variables. A one-pixel region has deviation and
// skewness 0.
void qto_statistics(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* xaxis,
                    const float* yaxis, const float* data, std::int32_t& status);

// STATISTICS (graphical sub-menus): the statistics of the pixels whose
// centres lie inside a polygon clicked on the image of the region (two
// clicks: the rectangle they span), written to the terminal and shown as a
// message page, and set as variables. "##INTEG_MINUS_BACK" is the sum less
// the pixel count times the mean of the previous polygon (0.0 at first). A
// polygon holding no pixel centre sets no variable and keeps the previous
// mean. Reads the arrays, region and texts of DATA.
void qto_gstatistics(const QtoSizes& sizes, const QtoDataSet& data, std::int32_t& status);

// HISTOGRAM: the frequencies of the values of DATA's region in a number of
// equal bins between a minimum and a maximum asked, in row 1 of MEMORY's
// data; bin b holds the values v with minimum + (b - 1) w <= v < minimum +
// b w. Reads DATA's values, region and title; sets the memory's region
// (1, 1) .. (bins, 1), its title and labels, bin centres in its X axis and
// 1.0 in its Y axis(1); the caller completes the extent and the defined
// flag.
void qto_histogram(bool gui, const QtoSizes& sizes, const QtoDataSet& data, QtoDataSet& memory, std::int32_t& status);

// NORMALISATION: each column ("HORIZONTAL NORMALISATION" YES) or row (NO)
// of DATA's region divided by its mean over pixels unmasked in MASK
// relative to the largest such mean, into MEMORY's data (and, with
// VARIANCES_EXIST, DATA's variances divided by the square into MEMORY's
// variances). A column without unmasked pixels, or without a finite
// factor (mean 0.0), keeps its values. COUNTS and SUMS are work vectors of
// WORK_LENGTH elements, indexed by column (row) number; a region ending
// beyond them gives a warning and changes nothing. Only the arrays of
// MEMORY are written.
void qto_uninormalise(const QtoSizes& sizes, const QtoDataSet& data, bool variances_exist, const MaskByte* mask,
                      int work_length, int* counts, float* sums, QtoDataSet& memory, std::int32_t& status);

// The remembered previous polygon mean and normalisation direction back to
// their first values.
void qto_statistics_reset_for_tests();
