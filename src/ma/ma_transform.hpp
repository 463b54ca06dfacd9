// Rotation, translation and reflection of image regions.
//
// Pixel frame: pixel (i, j) covers i - 1 <= x <= i and j - 1 <= y <= j, its
// centre is (i - 0.5, j - 0.5); the output array is addressed in the same
// frame, so a zero transform puts input pixel (i, j) on output pixel (i, j).
// Angles are radians, positive anticlockwise. The transform T of a point is
//     x' = XC + c (x - XC) - s (y - YC) + XSHIFT
//     y' = YC + s (x - XC) + c (y - YC) + YSHIFT,   c, s = cos, sin ANGLE.
// Where pixel sizes are given only their ratio r = Y_PIXEL_SIZE /
// X_PIXEL_SIZE counts: the rotation then works in X-pixel units
// (dy' = (y - YC) r, y' = YC + (s (x - XC) + c dy') / r + YSHIFT).
//
// Arrays are 32-bit reals declared XMAX by YMAX (see ma_array.hpp). Every
// region transform clears its output region (the whole-pixel translation
// writes every pixel of it instead), then adds contributions; a
// contribution outside the output region is dropped. Each input value is
// shared without loss, so the total is kept for what lands inside.
//
// Codes (plus 20000, nothing touched): 1 when an X size is below 1, 2 for
// Y, 5 when the input or output X range is not 1 <= start <= end <= size,
// 6 for Y; further codes per operation.
#pragma once

#include <cstdint>

// Rotation about (XC, YC) by ANGLE, then the shift. An angle within a tight
// tolerance of a multiple of a right angle (no corner of the region moves
// by more than 1e-4 pixel from the exact turn) is done exactly: a whole
// turn by ma_2dtranslate, a quarter turn by ma_2drotate90; every other
// angle by triangle re-binning (ma_2drotate).
void ma_2dtransform(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                    int yendelm, float xc, float yc, float angle, float xshift, float yshift, float x_pixel_size,
                    float y_pixel_size, int xmaxout, int ymaxout, int xstrout, int ystrout, int xendout,
                    int yendout, float* output, std::int32_t& status);

// Translation only. Whole shifts copy (every output pixel := the input pixel
// it comes from, 0.0 where none); other shifts share each value among the
// four output pixels the moved pixel overlaps. The pixel sizes are unused.
void ma_2dtranslate(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                    int yendelm, float xshift, float yshift, float x_pixel_size, float y_pixel_size, int xmaxout,
                    int ymaxout, int xstrout, int ystrout, int xendout, int yendout, float* output,
                    std::int32_t& status);

// Rotation by triangle re-binning, non-square pixels allowed. Triangles
// spanning more than three output pixels are left out and reported.
void ma_2drotate(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 float xc, float yc, float angle, float xshift, float yshift, float x_pixel_size,
                 float y_pixel_size, int xmaxout, int ymaxout, int xstrout, int ystrout, int xendout, int yendout,
                 float* output, std::int32_t& status);

// Rotation by NINT(ANGLE / (pi/2)) whole quarter turns: each moved pixel
// is shared by overlap area (whole when the shifts and centre are whole).
// Odd turns of non-square pixels go to ma_sub2drot90.
void ma_2drotate90(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, float xc, float yc, float angle, float xshift, float yshift, float x_pixel_size,
                   float y_pixel_size, int xmaxout, int ymaxout, int xstrout, int ystrout, int xendout,
                   int yendout, float* output, std::int32_t& status);

// NQUARTER (1, 2 or 3, else code 17) quarter turns of non-square pixels:
// the turned pixel covers 1/rx output columns and rx output rows (rx =
// X_PIXEL_SIZE / Y_PIXEL_SIZE), shared by overlap.
void ma_sub2drot90(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, float xc, float yc, int nquarter, float xshift, float yshift, float x_pixel_size,
                   float y_pixel_size, int xmaxout, int ymaxout, int xstrout, int ystrout, int xendout,
                   int yendout, float* output, std::int32_t& status);

// Rotation by triangle re-binning with square pixels (the pixel sizes are
// unused); the number of triangles left out is reported as a warning.
void ma_rtransform(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, float xc, float yc, float angle, float xshift, float yshift, float x_pixel_size,
                   float y_pixel_size, int xmaxout, int ymaxout, int xstrout, int ystrout, int xendout,
                   int yendout, float* output, std::int32_t& status);

// Rotation that splits each input pixel into XSUB by YSUB sub-pixels and
// puts each sub-pixel's share whole into the output pixel containing its
// transformed centre. Codes 17 / 18 for XSUB / YSUB < 1.
void ma_rrotate(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                float xc, float yc, float angle, float xshift, float yshift, int xsub, int ysub, int xmaxout,
                int ymaxout, int xstrout, int ystrout, int xendout, int yendout, float* output,
                std::int32_t& status);

// T of one point (square pixels).
void ma_transform(float xc, float yc, float angle, float xshift, float yshift, float x, float y, float& xout,
                  float& yout, std::int32_t& status);

// The rotation and shift that carry the input pair onto the output pair:
// centre the input midpoint, ANGLE the change of direction, the shift the
// move of the midpoint; LENGTH_DIFFERENCE half the difference of the two
// distances (the points cannot both match when it is not 0).
void ma_cal_2dtransformation(float xin1, float yin1, float xin2, float yin2, float xout1, float yout1,
                             float xout2, float yout2, float& xc, float& yc, float& angle, float& xshift,
                             float& yshift, float& length_difference, std::int32_t& status);

// Mirror image of (X, Y) in the line through (X1, Y1) and (X2, Y2); equal
// line points give code 21.
void ma_reflect(float x1, float y1, float x2, float y2, float x, float y, float& xout, float& yout,
                std::int32_t& status);

// Reflection of the region in the line through (X1, Y1) and (X2, Y2). XSUB
// and YSUB above 0: each pixel split into sub-pixels, each share put whole
// into the output pixel containing its mirrored centre; either 0: triangle
// re-binning (triangles left out are reported). Codes 17 / 18 for a
// negative XSUB / YSUB, 21 for equal line points.
void ma_rreflect(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 float x1, float y1, float x2, float y2, int xsub, int ysub, int xmaxout, int ymaxout, int xstrout,
                 int ystrout, int xendout, int yendout, float* output, std::int32_t& status);
