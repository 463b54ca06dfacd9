// Pixel arithmetic on the region of interest and the interactive scaled
// subtraction. Arrays, regions and argument order: menu/qto_calling.hpp.
#pragma once

#include "menu/qto_calling.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// ---- Pixel arithmetic on the region (kind A) --------------------------------
//
// The region's values change; pixels outside keep theirs. With
// VARIANCES_EXIST the variances follow a factor applied to the data by its
// square.

// "ADDITION CONSTANT" (1.0 at first); 0.0 does nothing. Variances stay.
void qto_cadd(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
              float* data, std::int32_t& status);
// "DIVISION CONSTANT" (1.0 at first, the constant as typed after): 0.0
// warns and changes nothing, 1.0 does nothing.
void qto_cdiv(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
              bool variances_exist, float* data, float* variances, std::int32_t& status);
// "MULTIPLICATION CONSTANT" (2.9 at first); 1.0 does nothing, 0.0 zeroes.
void qto_cmult(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
               bool variances_exist, float* data, float* variances, std::int32_t& status);
// DATA := DATA / MDATA; a zero divisor gives -1.7014117e38 (value and
// variance) and the status 21003 after the whole region is done.
// VARIANCES := (quotient^2 * MVARIANCES + VARIANCES) / MDATA^2.
void qto_divide(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                bool variances_exist, const float* mdata, const float* mvariances, float* data,
                float* variances, std::int32_t& status);
// Base-10 logarithm; where there is none (values not above 1e-37) the
// "LOWER THRESHOLD" is asked and the region clipped below to it.
void qto_logarithm(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, bool variances_exist, float* data, float* variances,
                   std::int32_t& status);
// "ENTER POWER" (2.0 at first); square roots of negatives give 0.0 and
// reciprocals of zero 1.7e38, each with two warning lines. Variances stay.
void qto_power(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
               int yendelm, bool variances_exist, float* data, const float* variances,
               std::int32_t& status);
// Divides the region by its maximum; a maximum not above 1.0e-19 is refused
// with three warning lines.
void qto_normalise(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   bool variances_exist, float* data, float* variances, std::int32_t& status);
// Clips the region into "MINIMUM THRESHOLD VALUE" .. "MAXIMUM THRESHOLD
// VALUE". Variances stay.
void qto_threshold(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, float* data, std::int32_t& status);
// Multiplies (or adds to) the pixels strictly above (or below) a decision
// value.
void qto_selectpixel(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                     int yendelm, float* data, std::int32_t& status);
// Sets one pixel of the defined extent, region or not. An extent beyond
// the arrays gives 110005 / 110006.
void qto_pixel_value(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, float* data,
                     std::int32_t& status);
// 1-D data in row 1: multiplies each value of the region by a factor
// linear in its X axis value, 1.0 at the reference coordinate. A region
// reaching row 2 gives 110017; equal coordinates warn and change nothing.
void qto_1dinterpolate(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                       int yendelm, const float* xaxis, const float* yaxis, float* data,
                       std::int32_t& status);
// Interactive subtraction of MEMORY's values times a factor from DATA's
// region (graphical menu), shown with DATA's axes, texts and pixel sizes.
// "O.K." writes the result into DATA's values over the region and stores
// the factor (MATHS_SUB_SCALE_FACTOR); "CANCEL" changes nothing. Variances
// stay.
void qto_gui_scaledsub(const QtoSizes& sizes, QtoDataSet& data, const QtoDataSet& memory, std::int32_t& status);
// WORK(i - XSTRELM + 1, j - YSTRELM + 1) := DATA(i, j) - FACTOR * MDATA(i, j)
// over REGION; DATA and MDATA are SIZES, WORK is WORK_SIZES.
void qto_scaledbis(const QtoSizes& sizes, const QtoRegion& region, float factor, const float* data, const float* mdata,
                   const QtoSizes& work_sizes, float* work, std::int32_t& status);
// The help text of the scaled subtraction: a message page in the fixed
// width font (GUI) or the terminal pager.
void qto_gui_scaledsubhelp(bool gui, std::int32_t& status);
// Estimates the scale and offset relating the current data to the memory
// and writes them; nothing changes.
void qto_offset(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                bool variances_exist, const float* data, const float* variances,
                const float* mdata, const float* mvariances, std::int32_t& status);
// Defines the region's variances from the data, variance proportional to
// intensity, the constant estimated from the scatter about the 8
// neighbours.
void qto_variances(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const float* data, float* variances, std::int32_t& status);
