// Display scaling and curve helpers for the graphics: the automatic
// intensity range of an image, the extremes of an image after block
// averaging, the power of ten of axis numbers, and the pieces of smooth
// curves (slopes, a cubic through two points with given slopes).
//
// Images follow ma_array.hpp (32-bit reals, XMAX by YMAX, 1-based,
// X fastest). A vertical line has the slope +1.7e38 upwards and -1.7e38
// downwards.
#pragma once

#include <cstdint>

// Display range from the statistics of a few boxes of the region (the
// central box, for large regions two diagonal pairs, for regions above 90
// pixels each way the four 60 by 60 corner boxes): per box, low =
// max(minimum, mean - 3 sigma / s) and high = min(maximum, mean + 5 sigma / s)
// with s = max(1, |skewness|); LOW and HIGH the widest over the boxes.
// Codes 1, 2, 5, 6.
void ma_difzscale(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                  int yendelm, float& low, float& high, std::int32_t& status);

// Largest / smallest / both of the means of the whole XBIN by YBIN blocks
// of the region, blocks counted from its first pixel (start values -1.7e38
// and 1.7e38). Codes 1, 2, 5, 6; 17 unless 1 <= XBIN <= width, 18 likewise
// for YBIN.
void ma_rebinmax(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 int xbin, int ybin, float& maximum, std::int32_t& status);
void ma_rebinmin(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 int xbin, int ybin, float& minimum, std::int32_t& status);
void ma_rebinminmax(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                    int yendelm, int xbin, int ybin, float& minimum, float& maximum, std::int32_t& status);

// The power of ten M with 1 <= |VALUE| / M < 10; 1 for 0, infinity or NaN.
double ma_dmultiplier(double value);

// Slope from point 1 to point 2; +-1.7e38 for a vertical line, NaN when
// the points coincide.
float ma_grad(float x1, float y1, float x2, float y2);

// Slope estimate at point 2 of three successive curve points: the chord
// from point 1 to the point on the way to point 3 at the same distance from
// point 2. A point coinciding with point 2 leaves the slope of the other
// chord (NaN when all coincide).
float ma_differ(float x1, float y1, float x2, float y2, float x3, float y3);

// Coefficients of y = A x^3 + B x^2 + C x + D through (X1, Y1) and (X2, Y2)
// with the slopes DY1 and DY2 there. |X1 - X2| < 1e-30 gives code 13; a
// singular system leaves CUBIC_OK false (coefficients unchanged).
void ma_cubspline(float x1, float y1, float dy1, float x2, float y2, float dy2, bool& cubic_ok, float& a,
                  float& b, float& c, float& d, std::int32_t& status);

// A X^3 + B X^2 + C X + D.
float ma_cubic(float a, float b, float c, float d, float x);
