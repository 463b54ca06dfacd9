// Profiles of an image along a straight line, along a circular arc, the
// projection of a band onto a line and the azimuthally averaged radial
// profile; and back again, an image built from a radial profile by
// circular symmetry. No state.
//
// Pixel frame: pixel (i, j) covers i - 1 <= x <= i, j - 1 <= y <= j, its
// centre is (i - 0.5, j - 0.5). The nearest pixel of a point (x, y) is
// (INT(x) + 1, INT(y) + 1) held in 1 .. XMAXDAT and 1 .. YMAXDAT. Images
// are 32-bit reals declared XMAXDAT by YMAXDAT (see ma_array.hpp); a
// profile is a set of parallel 1-D arrays (positions, values, errors or
// variances) of which the routine says how many elements it filled.
//
// A bad argument sets 20000 plus the code named at each routine and writes
// nothing: 1 an X size or profile length below 1, 2 a Y size below 1,
// 5 / 6 a region that is not 1 <= start <= end <= size in X / Y.
#pragma once

#include "io/io_arrays.hpp"

#include <cstdint>

// Profile along the straight line from (XSTART, YSTART) to (XEND, YEND):
// INT(length) samples one pixel apart, the first half a pixel from the
// start, each the value of its nearest pixel (ERRORS the square root of its
// variance when VARIANCES_EXIST); POSITIONS(k) = k - 0.5. More than
// MAXSLICE samples are cut to MAXSLICE with TRUNCATED true. UNUSED is not
// read. Codes: 1, 2; 21 an X end outside 0 .. XMAXDAT, 22 a Y end outside
// 0 .. YMAXDAT.
void ma_slice(int xmaxdat, int ymaxdat, const float* data, const float* variances, float xstart, float ystart,
              float xend, float yend, int unused, bool variances_exist, int maxslice, bool& truncated,
              int& numslice, float* positions, float* slice, float* errors, std::int32_t& status);

// Profile along the arc about (XCENTRE, YCENTRE) from the start through the
// side of the middle point to the end (an end in the start's direction is
// a full circle): NINT(angle * radius) + 1 samples one pixel of arc apart,
// both ends included; the radius is the start's. Samples off the image take
// its edge pixels. Codes as ma_slice; 9999 (status 29999) when the start or
// the end lies closer than 1e-36 to the centre.
void ma_arcslice(int xmaxdat, int ymaxdat, const float* data, const float* variances, float xstart, float ystart,
                 float xmiddle, float ymiddle, float xend, float yend, float xcentre, float ycentre, int unused,
                 bool variances_exist, int maxslice, bool& truncated, int& numslice, float* positions, float* slice,
                 float* errors, std::int32_t& status);

// Projection of the region's pixels inside the parallelogram XCORNERS(1..5),
// YCORNERS(1..5) (pixel coordinates, the fifth corner equal to the first)
// onto its side from corner 1 to corner 2, in bins of BINSIZE metres
// (distances in metres through the pixel sizes). Each pixel is a disc of
// its area, shared among the bins it covers; PROJECTION is the weighted mean
// of each bin, WEIGHTS its total weight and SQUARES (when SQUARES_WANTED)
// the weighted sum of squares; POSITIONS(k) = k - 0.5. NUMPROJ =
// INT(length / BINSIZE) + 1, cut to MAXPROJ with a warning and TRUNCATED
// true. UNUSED_ARRAY and UNUSED are not read. Codes: 1 (also MAXPROJ < 1),
// 2, 5, 6; 21 BINSIZE not above 0; 22 corners 1 and 2 coincide.
void ma_projection(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* data,
                   const float* unused_array, float x_pixel_size, float y_pixel_size, const float* xcorners,
                   const float* ycorners, int unused, bool squares_wanted, float binsize, int maxproj,
                   bool& truncated, int& numproj, float* positions, float* projection, float* squares,
                   float* weights, std::int32_t& status);

// Azimuthally averaged profile of the unmasked pixels of the region about
// (XCENTRE, YCENTRE) in data coordinates (XAXIS, YAXIS: the value at each
// pixel centre), in MAXRADIAL bins of BINSIZE: bin k stands for the radius
// (k - 0.5) bins, RADII(k) = (k - 0.5) * BINSIZE. METHOD 0 puts each value
// whole into its nearest bin, METHOD 1 shares it between the two bins about
// its radius. Each bin is the weighted mean; RVARIANCES (when
// VARIANCES_WANTED) the spread about it (W > 1), the mean itself (0.01 <
// W <= 1) or 0 (W <= 0.01, PROFILE 0 too). A null MASK masks nothing.
// Codes: 1 (also MAXRADIAL < 1), 2, 5, 6; 17 METHOD above 1; 21 BINSIZE
// not above 0.
void ma_radial(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* xaxis,
               const float* yaxis, const float* data, const MaskByte* mask, bool variances_wanted, float xcentre,
               float ycentre, float binsize, int method, int maxradial, float* radii, float* profile,
               float* rvariances, float* weights, std::int32_t& status);

// Adds to every pixel (i, j) of the region the value of PROFILE(1 ..
// NUMPROFILE) at the radius r = |((XCENTRE - (i - 0.5)) XFACTOR, (YCENTRE -
// (j - 0.5)) YFACTOR)| / BINSIZE, element k standing at radius k - 0.5:
// METHOD 0 the nearest element, METHOD 1 linear between the two about r;
// PROFILE(1) within half an element of the centre and PROFILE(NUMPROFILE)
// beyond the last. A negative METHOD adds nothing. Codes: 1 (also
// MAXPROFILE < 1), 2, 5, 6; 17 METHOD 2 or more; 21 BINSIZE not above 0;
// 22 NUMPROFILE outside 1 .. MAXPROFILE.
void ma_symfun(float binsize, int maxprofile, int numprofile, const float* profile, float xcentre, float ycentre,
               int method, float xfactor, float yfactor, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
               int xendelm, int yendelm, float* data, std::int32_t& status);
