// Geometric transforms: rotation and translation, re-binning by real
// factors, reflection in a line, transposition, flip, the graphical
// rotation form, extension of the defined data and the axis scales.
// Arrays, regions and argument order: menu/qto_calling.hpp.
//
// Rotation, re-binning, reflection, transposition and the rotation form
// read the region of the current data and write into the memory (kind B);
// flip, extend and the axis scales change the current data (kind A).
// Pixel i covers the pixel coordinates i - 1 .. i; angles are asked in
// degrees (pi taken as 3.1415925) and held in radians. The output flag of
// qto_rebin, qto_reflect, qto_transpose and qto_transform is 0 when the
// memory was written, any other value when it was not.
#pragma once

#include "menu/qto_calling.hpp"

#include <cstdint>

// Rotation about a centre and a translation (asked directly, or from two
// input and two output points), by whole pixels (sub-pixels 1) or by exact
// area; the result goes into the output region asked, which becomes the
// memory's region. Memory pixel i has the axis value of data pixel i. The
// caller completes the memory's extent, title, labels and pixel sizes.
// Reads DATA's region, arrays and pixel sizes; writes MEMORY's arrays and
// region.
void qto_move(const QtoSizes& sizes, const QtoDataSet& data, bool variances_exist, QtoDataSet& memory,
              std::int32_t& status);

// Re-binning by real factors (input pixels to 1 output pixel): whole
// factors sum blocks (axes averaged), others share by overlap about a
// reference position (axes become pixel centres 0.5, 1.5, ...). FLAG -1 on
// entry, 0 when the memory was written; a user escape is reset to good and
// leaves FLAG -1. Reads DATA's region, arrays and pixel sizes; writes
// MEMORY's arrays, region, extent and pixel sizes.
void qto_rebin(bool gui, const QtoSizes& sizes, const QtoDataSet& data, bool variances_exist, int& flag,
               QtoDataSet& memory, std::int32_t& status);

// Reflection of the region of DATA in the line through two points (two
// clicks and an output-region form with GUI, four typed coordinates and a
// sub-pixel count otherwise) into the memory. Sets the memory's arrays,
// region, extent, axes, title and labels and, on success, its defined flag.
void qto_reflect(bool gui, int xmaxdat, int ymaxdat, const QtoDataSet& data, bool variances_exist,
                 int& flag, QtoDataSet& memory, std::int32_t& status);

// Transposition of the region into the memory; FLAG 1 (with the warning
// lines, status good, memory unchanged) when the transposed region does not
// fit the arrays. X and Y descriptors are exchanged.
void qto_transpose(bool gui, int xmaxdat, int ymaxdat, const QtoDataSet& data, bool variances_exist,
                   int& flag, QtoDataSet& memory, std::int32_t& status);

// Reverses the region in place along X (ALONG_X) or along Y, the variances
// likewise when they exist: the one flip of the keyboard and the menus.
void qto_flip_region(bool along_x, bool variances_exist, int xmaxdat, int ymaxdat, int xstrelm,
                     int ystrelm, int xendelm, int yendelm, float* data, float* variances,
                     std::int32_t& status);
// "FLIP LEFT TO RIGHT ("NO" = TOP/BOTTOM)", then qto_flip_region.
void qto_flip(bool variances_exist, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
              int yendelm, float* data, float* variances, std::int32_t& status);

// The rotation form (graphical): pixel sizes (stored back into DATA),
// centre in pixel coordinates, angle, translation in pixels and the output
// region; the region of DATA (and its variances) is rotated and
// translated into the memory. CANCEL: user escape, nothing written.
void qto_transform(bool gui, int xmaxdat, int ymaxdat, QtoDataSet& data, bool variances_exist,
                   int& flag, QtoDataSet& memory, std::int32_t& status);

// Enlarges the defined extent to the sizes asked: new pixels (and
// variances) 0.0, axes continued with their last step (1.0 when only one
// value is defined, pixel centres when none); the region becomes the new
// extent's end, its start stays. Reads and writes DATA's extent, region
// end, arrays and axes.
void qto_extend(bool gui, const QtoSizes& sizes, bool variances_exist, QtoDataSet& data, std::int32_t& status);

// Asks the first value and the increment of each axis and fills the
// defined extent's axis values with them.
void qto_axesscales(bool gui, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, int xstrelm,
                    int ystrelm, int xendelm, int yendelm, float* xaxis, float* yaxis,
                    std::int32_t& status);

// Test seam: every remembered answer back at its start value.
void qto_geometric_reset_for_tests();
