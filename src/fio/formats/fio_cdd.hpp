// The compressed diffraction data format (".cdd"): a loss-free store of
// integer images as differences between neighbouring pixels in a
// variable-length code of 4-bit nibbles.
//
// The file is a sequence of 512-byte records read and written as one byte
// stream (stream byte k, 1-based, is byte k - 512 * (r - 1) of record r):
//
//   bytes   content
//   1-63    "CDD V01.00A X NUMBER =" (i8) "; Y NUMBER =" (i8) "; DATA (C1) ="
//           with NX (columns) and NY (rows) right-aligned in 8 characters
//   64-67   V0, the first pixel rounded to an integer, 32-bit signed,
//           least significant byte first
//   68 on   NX * NY difference codes; the rest of the last record is not
//           defined
//
// The reader finds the fields in the first record: "CDD V" at its start,
// the 8 characters after "X NUMBER =" and after "Y NUMBER =", V0 in the
// four bytes after "DATA (C1) =", the codes from the byte after those.
//
// Pixels run along the rows from the first (bottom) row up. Each is coded
// as d = round(value - previous value), half away from zero, where the
// previous value is the pixel to the left, or for a row's first pixel the
// first pixel of the row before (the very first pixel: itself, d = 0).
// Nibbles are packed two a byte, the first in the low half; a stream that
// ends on a low nibble gets a zero high one. With a = |d| and s = 8 for a
// negative d (0 otherwise); nibble 8 is the escape:
//
//   a              nibbles                                       b
//   0..7           a + s
//   8..14          8, (a - 7) + s
//   15..21         8, 8, (a - 14) + s
//   22..148        8, 8, 8, b % 16, b / 16 + s                   a - 21
//   149..32915     8, 8, 8, 0, 8, b % 16, (b / 16) % 16,          a - 148
//                  (b / 256) % 16, b / 4096 + s
//
// After the long escape (0, 8) the four nibbles 0, 0, 0, 8 are reserved for
// larger differences, which the format does not define.
#pragma once

#include "fio/fio_front.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// The largest difference magnitude a code holds.
constexpr int FIO_CDD_LARGEST = 32915;

// Reads a compressed diffraction data file, asking for its name (the kept
// name, initially "qalto.cdd", is the default; a file that cannot be opened
// is asked again; an escape ends the input). On a good read XNUMDAT and
// YNUMDAT receive the image's extent cut to the arrays, the axes the pixel
// centres, TITLE the file name, the labels "Columns", "Rows", "Intensity",
// and with VARIANCES_EXIST the variances a copy of the data. A file that is
// refused or damaged (wrong start, bad sizes, codes that end before the
// image) changes nothing of the arguments but the kept name, with a
// warning; STATUS stays good. XMAXDAT / YMAXDAT below 1 give 180001 / 180002.
void fio_in_cdd(int xmaxdat, int ymaxdat, bool& variances_exist, int& xnumdat, int& ynumdat, float* x_axis,
                float* y_axis, float* data, float* variances, std::string& title, std::string& xlabel,
                std::string& ylabel, std::string& zlabel, std::int32_t& status);

// Writes the region XSTART..XEND by YSTART..YEND of DATA as a compressed
// diffraction data file, asking for its name (the kept name, initially
// "qalto.cdd"). An image with a difference (or a first value) that no code
// holds is not written: the error is reported and any old file of the name
// is kept. TITLE is not stored. XMAXDAT / YMAXDAT below 1 give 180001 /
// 180002, a region outside the arrays 180005 / 180006.
void fio_out_cdd(int xmaxdat, int ymaxdat, int xstart, int ystart, int xend, int yend, const float* data,
                 std::string_view title, std::int32_t& status);

// The adapters of the front ends' rows.
void fio_read_cdd(FioInCall& c);
void fio_write_cdd(FioOutCall& c);

// Test seam: the kept input and output names start afresh.
void fio_cdd_reset_for_tests();
