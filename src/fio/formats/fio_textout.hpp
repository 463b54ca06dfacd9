// Text output formats: the data, or one row or column of it, as text.
//
// 2-D ASCII: six heading lines ("(ZUK)^2 2-D text output of image region:",
//   the region's size (i10 each), its start pixel (i10 each), "ROI pixel
//   values follow (X-direction changing fastest, bottom left first):"),
//   then the region row by row from YSTRELM up, X fastest: reals
//   (1x, e14.7) four to a line, or rounded integers (i8) ten to a line.
// GSAS: 80-byte records without line ends: the title; the bank line "BANK"
//   (1, N, records: 3i5) " CONST" (X(1)*100, step*100, 0, 0: 4f10.5)
//   " STD"; then ten values a record, each (i2, f6.0) with the count 1.
// PDS: the title; "   Start     Step      End     Monitor"; start, step,
//   end in degrees (3f9.3) and "        1.0"; per ten points a line of
//   VALUES/(100*SCALE) (10f8.4) and one of NINT(100*COUNTS) (10i8), the last
//   pair padded with zeros; "   -1000" and "  -10000".
// PowderCIF: a powder CIF file of the scan (intensities, 2-theta range,
//   the wavelength of the key WAVELENGTH).
// SPREAD SHEET: (2i8, " Start pixel = (", 2i8, ")") then one line a row of
//   the region's values in 1pe12.5 separated by one blank.
// 3CAM: the title, an empty line, X(1), X(N) and the step (3(g15.8)), then
//   NINT of each value (i12), one a line.
// MCA: the region's values divided by SCALE, eight to a line (8f10.3).
//
// The writers of one scan (GSAS, PowderCIF, 3CAM) write a row or a column
// by the row/column choice each keeps; X is X_AXIS for a row and Y_AXIS for
// a column. A scan of one point has a step of 0.0. Every file is written
// under a temporary name and replaces the named file only when complete.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// RETSTAT 0 written; 1 not opened (or cancelled); 2 writing failed (the old
// file kept).
void fio_out_2dascii(bool gui, std::string_view input_file, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                     int xendelm, int yendelm, const float* data, std::string_view title, std::string_view xlabel,
                     std::string_view ylabel, std::string_view zlabel, float x_pixel_size, float y_pixel_size,
                     int& retstat, std::int32_t& status);

// RETSTAT 0 written; 1 not opened (or cancelled); 2 writing failed.
void fio_out_gsas(bool gui, std::string_view input_file, bool file_defined, int xmaxdat, int ymaxdat, int xstrelm,
                  int ystrelm, int xendelm, int yendelm, const float* x_axis, const float* y_axis, const float* data,
                  const float* variances, std::string_view title, std::string_view xlabel, std::string_view ylabel,
                  std::string_view zlabel, bool variances_exist, std::string& file_name, int& retstat,
                  std::int32_t& status);

// START and STEP in radians; COUNTS and VALUES of MAXDAT values, NUMDAT
// written. A failed write is reported and the old file kept.
void fio_out_pds(float scale, std::string_view title, float start, float step, int maxdat, int numdat,
                 const float* counts, const float* values, std::int32_t& status);

// A failed write keeps the old file and gives STATUS 181010.
void fio_out_powdercif(bool gui, std::string_view input_file, bool file_defined, int xmaxdat, int ymaxdat,
                       int xstrelm, int ystrelm, int xendelm, int yendelm, const float* x_axis, const float* y_axis,
                       const float* data, const float* variances, std::string_view title, std::string_view xlabel,
                       std::string_view ylabel, std::string_view zlabel, bool variances_exist,
                       std::string& file_name, int& retstat, std::int32_t& status);

// RETSTAT 0 written; 1 not written (declined, not opened); 2 writing failed.
void fio_out_spread(bool gui, std::string_view input_file, bool file_defined, int xmaxdat, int ymaxdat,
                    int xstrelm, int ystrelm, int xendelm, int yendelm, const float* data, std::string& file_name,
                    int& retstat, std::int32_t& status);

// Terminal dialogue only; a failed write is reported and the old file kept.
void fio_out_3cam(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  const float* x_axis, const float* y_axis, const float* data, const float* variances,
                  std::string_view title, std::string_view xlabel, std::string_view ylabel,
                  std::string_view zlabel, std::int32_t& status);
void fio_out_mca(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* data,
                 std::int32_t& status);

// Test seam: the kept names, choices and SCALE start afresh.
void fio_textout_reset_for_tests();
