// Statistics and histograms of the current data: statistics of the region
// of interest and of a clicked polygon, published as the real program
// variables "##MINIMUM", "##MAXIMUM", "##MEAN", "##RMS", "##SIGMA",
// "##SKEWNESS", "##TOTAL" and "##INTEG_MINUS_BACK"; the frequency
// histogram of the region into the memory; the normalisation of each column
// or row by its mean over unmasked pixels into the memory.
//
// Arguments follow ops/common/qto_calling.hpp: arrays XMAXDAT by YMAXDAT
// (32-bit floats, column-major, 1-based), the region of interest as four
// inclusive limits, axis values at the pixel centres, the status last.
#pragma once

#include "io/io_arrays.hpp"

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
// mean.
void qto_gstatistics(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* xaxis,
                     const float* yaxis, const float* data, std::string_view title, std::string_view xlabel,
                     std::string_view ylabel, std::string_view zlabel, std::int32_t& status);

// HISTOGRAM: the frequencies of the region's values in a number of equal
// bins between a minimum and a maximum asked, in row 1 of MDATA; bin b
// holds the values v with minimum + (b - 1) w <= v < minimum + b w. Sets
// the memory's region (1, 1) .. (bins, 1), its title and labels, bin
// centres in MXAXIS and 1.0 in MYAXIS(1); the caller completes the extent
// and the defined flag.
void qto_histogram(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const float* data, std::string_view title, int& mxstrelm, int& mystrelm, int& mxendelm,
                   int& myendelm, float* mdata, float* mxaxis, float* myaxis, std::string& mtitle, std::string& mxlabel,
                   std::string& mylabel, std::string& mzlabel, std::int32_t& status);

// NORMALISATION: each column ("HORIZONTAL NORMALISATION" YES) or row (NO)
// of the region divided by its mean over unmasked pixels relative to the
// largest such mean, into MDATA (and MVARIANCES, divided by the square).
// A column without unmasked pixels, or without a finite factor (mean 0.0),
// keeps its values. COUNTS and SUMS are work vectors of WORK_LENGTH
// elements, indexed by column (row) number; a region ending beyond them
// gives a warning and changes nothing.
void qto_uninormalise(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                      bool variances_exist, const float* data, const MaskByte* mask, const float* variances,
                      int work_length, int* counts, float* sums, float* mdata, float* mvariances, std::int32_t& status);

// The remembered previous polygon mean and normalisation direction back to
// their first values.
void qto_statistics_reset_for_tests();
