// Region operations and statistics on the program arrays.
//
// A 2-D array is a 32-bit real array declared XMAX by YMAX, column-major,
// X (the first index) fastest, 1-based: element (x, y) lies at offset
// (x - 1) + (y - 1) * XMAX. The mask has the same shape with one byte per
// element (non-zero = masked). A region is XSTRELM..XENDELM by
// YSTRELM..YENDELM, inclusive and 1-based; every scan runs row by row, Y
// outer, X inner. In the two-array operations the same region addresses
// both arrays, each through its own declared sizes.
//
// A bad size or region sets 20000 plus the code below and touches nothing:
// 1 (X size < 1), 2 (Y size < 1), 5 (X range not 1 <= start <= end <= size),
// 6 (Y range likewise); in the two-array operations the end is checked
// against the smaller of the two sizes. Division by zero (21003) and the
// logarithm of a value not above 1e-37 (21004) are warnings: the whole
// region is processed first, then the status is set.
#pragma once

#include "io/io_arrays.hpp"

#include <cstdint>

// ---- One array, in place -------------------------------------------------

// Every element of the region := VALUE. On a region error it also writes
// the limits on standard output.
void ma_rvalue(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, float value,
               float* data, std::int32_t& status);

// Every mask element of the region := VALUE (clears or sets the mask).
void ma_l1value(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, bool value,
                MaskByte* array, std::int32_t& status);

// element := element + CONSTANT.
void ma_rcadd(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, float constant,
              float* data, std::int32_t& status);

// element := element * FACTOR.
void ma_rcmult(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, float factor,
               float* data, std::int32_t& status);

// Base-10 logarithm in place; a value not above 1e-37 becomes -38.0 and the
// status ends as 21004.
void ma_logarithm(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, float* data,
                  std::int32_t& status);

// element := element ** POWER. RESULT_FLAG (a report, not a status): 0, or
// 1 when POWER 0.5 met a negative value (set to 0.0), or 2 when POWER -1.0
// met 0.0 (set to 1.7e38).
void ma_power(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, float power,
              float* data, int& result_flag, std::int32_t& status);

// Reverses the region in place along X (X_FLAG true) or along Y.
void ma_rflip(bool x_flag, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
              float* data, std::int32_t& status);

// Clipping: with LOW_FLAG values not above LOW become LOW, then with
// HIGH_FLAG values not below HIGH become HIGH. Both flags with LOW > HIGH
// give 20013 and change nothing.
void ma_threshold(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, bool low_flag,
                  bool high_flag, float low, float high, float* data, std::int32_t& status);

// ---- One array, statistics -------------------------------------------------

// Largest value of the region (the search starts at -1.7e38).
void ma_rmax(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
             float& maximum, std::int32_t& status);
// Smallest value of the region (the search starts at 1.7e38).
void ma_rmin(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
             float& minimum, std::int32_t& status);
// Both in one pass.
void ma_rminmax(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                float& minimum, float& maximum, std::int32_t& status);
// Mean value of the region, summed in double precision.
void ma_rmean(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
              float& mean, std::int32_t& status);
// Number of elements whose value is at or above LEVEL.
void ma_saturated(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                  int yendelm, float level, int& num_saturated, std::int32_t& status);
// Statistics of the region in one pass, sums in double precision: MEAN,
// TOTAL, RMS, SIGMA (sample standard deviation, divisor n - 1) and
// SKEWNESS; the four further outputs are always 0. A one-element region
// has no sample deviation: SIGMA and SKEWNESS are 0, the other results are
// set and the status ends as 21014.
void ma_statistics(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, float& maximum, float& minimum, float& mean, float& total, float& rms, float& sigma,
                   float& skewness, float& further1, float& further2, float& further3, float& further4,
                   std::int32_t& status);

// ---- Two arrays: ARRAY1 is read, ARRAY2 receives the result ----------------

// ARRAY2 := ARRAY2 + ARRAY1.
void ma_radd(int xmax1, int ymax1, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* array1,
             int xmax2, int ymax2, float* array2, std::int32_t& status);
// ARRAY2 := ARRAY2 - ARRAY1.
void ma_rsubtract(int xmax1, int ymax1, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* array1,
                  int xmax2, int ymax2, float* array2, std::int32_t& status);
// ARRAY2 := ARRAY2 * ARRAY1.
void ma_rmultiply(int xmax1, int ymax1, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* array1,
                  int xmax2, int ymax2, float* array2, std::int32_t& status);
// ARRAY2 := ARRAY2 / ARRAY1; where ARRAY1 is 0.0 ARRAY2 becomes
// -1.7014117e38 and the status ends as 21003.
void ma_rdivide(int xmax1, int ymax1, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* array1,
                int xmax2, int ymax2, float* array2, std::int32_t& status);
// ARRAY2 := ARRAY1 over the region (1-D axis arrays are copied with a Y
// size of 1).
void ma_rcopy(int xmax1, int ymax1, const float* array1, int xstrelm, int ystrelm, int xendelm, int yendelm,
              int xmax2, int ymax2, float* array2, std::int32_t& status);
// Variances of a product, before the product is formed:
// VARIANCES2 := ARRAY2^2 * VARIANCES1 + ARRAY1^2 * VARIANCES2.
void ma_rvarmult(int xmax1, int ymax1, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* array1,
                 const float* variances1, int xmax2, int ymax2, const float* array2, float* variances2,
                 std::int32_t& status);
// Variance-weighted average of both arrays into ARRAY2 and VARIANCES2;
// where both variances sum to 0 or less the plain average and variance 0.
void ma_waverage(int xmax1, int ymax1, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* array1,
                 const float* variances1, int xmax2, int ymax2, float* array2, float* variances2,
                 std::int32_t& status);
// ARRAY2(XOUTSTART + i, YOUTSTART + j) := ARRAY1(XSTRELM + i, YSTRELM + j)
// over the region; the block must fit the output (else 20009 for X, 20010
// for Y). Source and target may overlap in the same array.
void ma_rmove(int xmax1, int ymax1, const float* array1, int xstrelm, int ystrelm, int xendelm, int yendelm,
              int xmax2, int ymax2, int xoutstart, int youtstart, float* array2, std::int32_t& status);

// ---- Helpers -------------------------------------------------------------

// DATA(i) := DATA(i) * (((AXIS(i) - X1) / (X2 - X1)) * (FACTOR - 1) + 1)
// for i = STRELM..ENDELM. MAXDAT < 1 gives 20001, a bad range 20005 and
// X1 = X2 20013 (nothing changed).
void ma_1dintercorr(int maxdat, int strelm, int endelm, float x1, float x2, float factor, const float* axis,
                    float* data, std::int32_t& status);

// The N-th decimal digit (N = 1 for the units) of |VALUE|. N outside 1..10
// gives 0 and 20017; entered with a bad status it returns -1.
int ma_exdigit(int value, int n, std::int32_t& status);

// Selection sort of A(1..N) into ascending order carrying B along; values
// of 1.7e38 or more end behind all smaller ones in no defined order.
void ma_sort(int maxdat, int n, float* a, float* b, std::int32_t& status);
