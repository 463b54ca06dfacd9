// Compression analysis of detector images: the residuals of integer
// predictors of the region (into the memory) and the entropy, frequency
// histogram and Huffman code of integer data.
//
// Arguments follow menu/qto_calling.hpp: arrays XMAXDAT by YMAXDAT
// (32-bit floats, column-major, 1-based), the region of interest as four
// inclusive limits, the status last. Every value is taken as the nearest
// integer (halves away from zero); "Int" is integer division truncating
// towards zero. The neighbours of pixel x at (i, j) are a = (i - 1, j),
// b = (i, j - 1), c = (i - 1, j - 1), d = (i + 1, j - 1).
#pragma once

#include "model/qto_model.hpp"

#include <cstdint>

// The frequency histogram of ENTROPY: one count for each integer of
// -QTO_ENTROPY_LIMIT .. QTO_ENTROPY_LIMIT.
constexpr int QTO_ENTROPY_LIMIT = 65535;
constexpr int QTO_ENTROPY_HISTOGRAM = 131072; // entries of the caller's work vector

// PREDICTOR: asks the predictor (1 .. 11) and, for 8, the number of
// averaging iterations, and writes the residuals of the region of DATA
// into the same pixels of the memory (qto_cal_predictor). The memory's
// region becomes the region and its axes the current axes up to the
// region's end. A user escape at the predictor question ends with a good
// status and nothing written. Reads DATA's region, values and axes; writes
// MEMORY's values, axes and region.
void qto_predictor(bool gui, const QtoSizes& sizes, const QtoDataSet& data, QtoDataSet& memory, std::int32_t& status);

// The residuals of PREDICTOR (1 .. 11; ITERATIONS 1 .. 12 for 8) of the
// region of DATA into MDATA. Predictors 1 to 7 and 9 to 11 take every
// neighbour from DATA; the first pixel is copied unchanged, the rest of
// the first row is x - a, the first column x - b (4 and 11: from b and d,
// and their last column from a, b and c). A region one column wide takes
// x - b for 4 and 11. Predictor 8 replaces pairs by their rounded-down
// mean and their difference, alternately along X and Y, doubling the step
// after each pair of passes, and then the remaining means by the
// difference from the previous one (row by row, the first from 0): the
// result can be undone exactly. 110017 for an unknown predictor or an
// iteration count outside 1 .. 12.
void qto_cal_predictor(int predictor, int iterations, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                       int yendelm, const float* data, float* mdata, std::int32_t& status);

// ENTROPY: counts the region's integers into HISTOGRAM (QTO_ENTROPY_HISTOGRAM
// entries; values beyond +-QTO_ENTROPY_LIMIT counted apart as too large),
// prints the frequencies of -64 .. 64, the entropy and theoretical
// compression ratio, the weighted mean and deviation of the histogram,
// and a Huffman code of the values -127 .. 127 with an escape symbol for
// all others (priced at its code plus 16 bits), its bit rate, compression
// ratio and efficiency.
void qto_entropy(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* data,
                 std::int32_t* histogram, std::int32_t& status);

// The remembered answers back at their start values (tests only).
void qto_compression_reset_for_tests();
