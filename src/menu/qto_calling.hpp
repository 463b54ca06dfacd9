// The calling pattern the operations of the scientific subsystems share,
// and its helpers: the entry guards, the completion of the memory after an
// operation wrote into it, and the pixel of a clicked point.
//
// Calling pattern. An operation takes records (model/qto_model.hpp), inputs
// as const references, and the status last: the array sizes (QtoSizes), a
// data set (QtoDataSet: its arrays, defined extent, region of interest,
// title, labels and pixel sizes; the arrays are 32-bit floats, column-major,
// X fastest, 1-based, read through io/io_arrays.hpp), a region of its own
// where it does not work on the set's roi() (QtoRegion), the geometry
// (QtoGeometry), and small records of its own declared in its header. Where
// an operation has a GUI flag it comes first: true asks every question in
// the window, false in the terminal, with the same prompt, help, range and
// default (gs_ask). A few short operations keep loose sizes and limits
// (XMAXDAT, YMAXDAT, XSTRELM, YSTRELM, XENDELM, YENDELM, in that order).
// Four kinds occur:
//   A  in place:     [GUI], sizes, the data set (its region and arrays
//                    change, nothing else).
//   B  into memory:  as A with the current data read only and the memory
//                    set written. Unless the operation says otherwise, the
//                    caller then completes the memory's descriptors with
//                    qto_complete_memory and, in the graphical menus,
//                    exchanges data and memory.
//   C  display:      [GUI], sizes, the data set drawn, or the menu's view
//                    (QtoView, menu/qto_menu.hpp) where it redraws what a
//                    window menu shows.
//   D  mask:         as C plus the mask (one byte per pixel, non-zero masked).
//
// Entry checks (qto_region_bad), the first failing one wins and nothing is
// asked afterwards: XMAXDAT < 1 110001; YMAXDAT < 1 110002; XENDELM above
// XMAXDAT or below XSTRELM 110005; the same in Y 110006. The variant
// refusing starts below 1 (the usual one) gives 110005 / 110006 for them too.
//
// Remembered answers: each operation offers the last answer to each of its
// questions as the next default for the rest of the run.
#pragma once

#include "model/qto_model.hpp"
#include "io/io_arrays.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---- The calling pattern ----------------------------------------------------

// The entry guard of an operation with a region: true (the position POS
// recorded, the status set when a check failed) when the operation is to
// return at once. REFUSE_LOW_START false lets a start below 1 pass (the
// operation clips it itself).
bool qto_region_bad(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                    std::string_view pos, std::int32_t& status, bool refuse_low_start = true);
// The same for an operation without a region: the two size checks.
bool qto_sizes_bad(int xmaxdat, int ymaxdat, std::string_view pos, std::int32_t& status);
// The same on the records.
inline bool qto_region_bad(const QtoSizes& sizes, const QtoRegion& region, std::string_view pos,
                           std::int32_t& status, bool refuse_low_start = true)
{
    return qto_region_bad(sizes.xmaxdat, sizes.ymaxdat, region.xstrelm, region.ystrelm, region.xendelm,
                          region.yendelm, pos, status, refuse_low_start);
}
inline bool qto_sizes_bad(const QtoSizes& sizes, std::string_view pos, std::int32_t& status)
{
    return qto_sizes_bad(sizes.xmaxdat, sizes.ymaxdat, pos, status);
}

// Completes the memory after an operation that wrote the region of the
// current data into it: its defined extent becomes the region's end, its
// region the region, its title and labels those of the current data, its
// axes (COPY_AXES, where the operation keeps the geometry) those of the
// current data up to the region's end, and it is defined. Pixel sizes and
// handles stay.
void qto_complete_memory(int xmaxdat, int ymaxdat, bool copy_axes, const QtoDataSet& current,
                         QtoDataSet& memory, std::int32_t& status);


// ---- Clicked points -----------------------------------------------------------

// The pixel holding data coordinate COORDINATE along an axis of which the
// first NUMDAT values count: int(pixel coordinate) + 1, held within 1 ..
// NUMDAT, so that a click on the far edge of the last pixel reads that
// pixel and nothing is read outside the arrays.
void qto_dc2pixel(int maxdat, int numdat, const float* axis, float coordinate, int& pixel, std::int32_t& status);
