// Neighbourhood filters of an image region (median, convolution, box sum
// or average), growth of the masked area, and two template matchers (an
// exhaustive search at whole pixels and a hill climb at sub-pixel steps).
// No state.
//
// Images are 32-bit reals declared XMAX by YMAX (see ma_array.hpp); the
// input region is XSTRELM .. XENDELM by YSTRELM .. YENDELM and each filter
// writes its result at the same positions of a separate output array of
// its own declared size. A box of N elements about element x covers
// x - INT((N - 0.5) / 2) .. x + N div 2 (N = 4: x - 1 .. x + 2); every box
// is clipped to the input region, no values are invented beyond it. The
// mask holds one byte per pixel, non-zero = masked.
//
// A bad argument sets 20000 plus the code named at each routine and writes
// nothing: 1 an X size below 1, 2 a Y size below 1, 5 / 6 a region that is
// not 1 <= start <= end <= size in X / Y of every array it addresses.
#pragma once

#include "io/io_arrays.hpp"

#include <cstdint>

// Median over an XBOX by YBOX box, kept as a sorted list along each row:
// one column leaves and one sorted column is merged in per pixel. An even
// count gives the mean of the two middle values. Work arrays from the
// caller: COLUMN (MAXCOLUMN >= YBOX reals), SORTED (MAXSORT >= XBOX * YBOX
// reals) and COLUMN_INDEX (MAXSORT integers). Codes: 1 (also MAXSORT < 1,
// MAXCOLUMN < 1), 2, 5 (also MAXSORT < XBOX * YBOX), 6; 17 XBOX < 1,
// 18 YBOX < 1; 37 MAXCOLUMN < YBOX.
void ma_medfilter(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  int xbox, int ybox, int maxsort, int maxcolumn, int xmaxout, int ymaxout, float* column,
                  float* sorted, int* column_index, float* output, std::int32_t& status);

// OUTPUT(x, y) := sum of KERNEL(kx, ky) * DATA(x + kx - INT((XNUMKERN -
// 0.5) / 2) - 1, y + ky - INT((YNUMKERN - 0.5) / 2) - 1) over the used
// XNUMKERN by YNUMKERN part of KERNEL (declared XMAXKERN by YMAXKERN),
// applied as stored, terms outside the region left out, nothing
// renormalised. Codes: 1 (also XMAXKERN), 2 (also YMAXKERN), 5, 6;
// 17 XNUMKERN outside 1 .. XMAXKERN, 18 YNUMKERN outside 1 .. YMAXKERN.
void ma_sconvolution(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                     int yendelm, int xmaxkern, int ymaxkern, int xnumkern, int ynumkern, const float* kernel,
                     int xmaxout, int ymaxout, float* output, std::int32_t& status);

// Box sum over an XBOX by YBOX box, or the average of the pixels summed when
// AVERAGE; a fixed number of additions per pixel whatever the box. Takes
// its work row from io_malloc (an allocation failure leaves that status).
// Codes: 1, 2, 5, 6; 17 XBOX < 1, 18 YBOX < 1.
void ma_tophatcon(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  int xbox, int ybox, bool average, int xmaxout, int ymaxout, float* output, std::int32_t& status);

// The box computation with the caller's WORK of MAXWORK reals (column sums,
// indexed by X). Codes as ma_tophatcon; 37 MAXWORK < XENDELM.
void ma_tophat2con(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, int xbox, int ybox, bool average, int maxwork, int xmaxout, int ymaxout, float* work,
                   float* output, std::int32_t& status);

// NUMGROW passes, each masking every pixel of the region that is masked or
// has a masked left, right, lower or upper neighbour (neighbours read
// within the defined XNUMDAT by YNUMDAT, also outside the region). WORK is
// the caller's mask-shaped scratch. NUMGROW <= 0 changes nothing.
// Codes: 1, 2, 5, 6.
void ma_maskgrow(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, int xstrelm, int ystrelm, int xendelm,
                 int yendelm, int numgrow, MaskByte* mask, MaskByte* work, std::int32_t& status);

// Exhaustive template match: for each candidate pixel of the search region
// (rows outer, columns inner) the sum of DATA times TEMPLATE placed with
// its element (XNUMTEMP div 2 + 1, YNUMTEMP div 2 + 1) on the candidate,
// over the data region; the first strictly greatest sum gives XBEST, YBEST
// (left alone for an empty search region). Codes: 1 (also XMAXTEMP), 2
// (also YMAXTEMP), 5 (also XNUMTEMP outside 1 .. XMAXTEMP), 6 (likewise Y).
void ma_centre(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* data,
               int xmaxtemp, int ymaxtemp, int xnumtemp, int ynumtemp, const float* templ, int xstrsrch,
               int ystrsrch, int xendsrch, int yendsrch, int& xbest, int& ybest, std::int32_t& status);

// Hill climb of a template over-sampled XSUB by YSUB times per data pixel:
// positions are sub-steps (sub-step s lies in data column (s - 1) div XSUB
// + 1; sub-steps at or below 0 lie before column 1 and count as outside).
// From (XBEST, YBEST) it moves to the best of the eight neighbours while
// one beats the best correlation so far; SUCCESS false, with the position
// beyond the limit, when it moves more than XMAXSHIFT or YMAXSHIFT from
// the start. Codes: 1, 2, 5 (also XNUMTEMP outside 1 .. XMAXTEMP), 6;
// 17 XSUB < 1, 18 YSUB < 1.
void ma_bestcentre(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* data,
                   int xmaxtemp, int ymaxtemp, int xnumtemp, int ynumtemp, int xsub, int ysub, const float* templ,
                   int xmaxshift, int ymaxshift, int& xbest, int& ybest, bool& success, float& bestsum,
                   std::int32_t& status);
