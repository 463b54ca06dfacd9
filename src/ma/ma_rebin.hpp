// Area-weighted re-binning of image regions: one triangle onto a grid of
// output pixels, scaling by separate X and Y factors, block sums or means,
// and transposition.
//
// Output pixel (i, j) covers i - 1 <= x <= i and j - 1 <= y <= j (pixel
// coordinates, 1-based, X fastest, as ma_array.hpp). Arrays are 32-bit
// reals declared XMAX by YMAX. Apart from ma_trirebin (which adds to what
// is there) every operation first sets its output region to 0.0 and then
// adds contributions; a contribution outside the output region is dropped.
// Bad sizes or regions set 20000 plus the code given and touch nothing.
#pragma once

#include <cstdint>

// Adds VALUE times the area of overlap with the triangle (X1, Y1), (X2, Y2),
// (X3, Y3) to every output pixel of the output region the triangle covers.
// AREA is the triangle's area as the caller knows it: the parts always add
// up to it. The first column is INT(smallest X) + 1 and the last
// INT(largest X - 0.005) + 1 (a sliver of less than 0.005 past a boundary
// is credited to the pixel before), rows likewise. A triangle more than
// three columns wide is counted in X_WIDE, one at most three wide but more
// than three rows high in Y_WIDE; neither adds anything. A triangle that
// misses the region adds and counts nothing. Codes 1, 2, 5, 6 (output size
// and region).
void ma_trirebin(float x1, float y1, float x2, float y2, float x3, float y3, float value, float area, int xmaxout,
                 int ymaxout, int xstrout, int ystrout, int xendout, int yendout, int& x_wide, int& y_wide,
                 float* output, std::int32_t& status);

// The areas of the four parts into which the lines x = XL and y = YL cut the
// triangle of area AREA: LEFT_BELOW (x < XL, y < YL), RIGHT_BELOW,
// LEFT_ABOVE, RIGHT_ABOVE. XL and YL must lie strictly between the smallest
// and largest vertex X and Y; otherwise two diagnostic lines go to standard
// output and the four results are 0.
void ma_cal_trilines(float x1, float y1, float x2, float y2, float x3, float y3, float xl, float yl, float area,
                     float& left_below, float& right_below, float& left_above, float& right_above,
                     std::int32_t& status);

// Scales the region about (XC, YC) by XSCALE and YSCALE into the output
// region, sharing each input pixel among the output pixels its scaled
// extent overlaps by area, so that the total is kept for what lands inside.
// Note the order: output region before the output array's declared size.
// Codes 1, 2; 5 / 6 for a bad input or output range in X / Y; 21 / 22 for
// XSCALE / YSCALE outside 1e-5 .. 10.
void ma_rscale(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
               float xscale, float yscale, float xc, float yc, int xstrout, int ystrout, int xendout, int yendout,
               int xmaxout, int ymaxout, float* output, std::int32_t& status);

// Output pixel (x, y) := the sum (AVERAGE: the mean) of the XBIN by YBIN
// input block starting at (XSTRELM + (x - XSTROUT) * XBIN, YSTRELM +
// (y - YSTROUT) * YBIN); columns and rows beyond the last whole block are
// not used. Returns the end of the output region, XENDOUT = XSTROUT +
// (width div XBIN) - 1 and YENDOUT likewise, also when it does not fit.
// Codes 1, 2, 5, 6; 17 / 18 for XBIN / YBIN < 1; 9 / 10 when the output
// region does not start at 1 or more or ends beyond the output array.
void ma_rrebin(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
               int xbin, int ybin, bool average, int xstrout, int ystrout, int xmaxout, int ymaxout, float* output,
               int& xendout, int& yendout, std::int32_t& status);

// ARRAY_OUT(y, x) := ARRAY_IN(x, y) over the region; the output region is
// returned as YSTRELM..YENDELM by XSTRELM..XENDELM and nothing else of
// ARRAY_OUT changes. Codes 1, 2, 5, 6; 38 when the transposed region does
// not fit the output array.
void ma_rtranspose(int xmaxin, int ymaxin, const float* array_in, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, int xmaxout, int ymaxout, float* array_out, int& xstrout, int& ystrout,
                   int& xendout, int& yendout, std::int32_t& status);
