// The own standard format (".qto", "QALTO STANDARD FORMAT"): one data set
// as the program holds it, in a Flexible File Format file (fio/fio_fff.hpp)
// of these items, in this order:
//
//   "$FFF_START"       string  "QALTO Data File"
//   "$BIG_ENDIAN"      string  "TRUE " (big-endian writer) or "FALSE"
//   "header"           string  "QALTO file"
//   "title", "x_axis_label", "y_axis_label", "z_axis_label"   strings
//   "x_pixel_size", "y_pixel_size"                            reals (metres)
//   "overload_value"   string  the overload value as text
//   "data_array"       real array NX by NY: the region of the data
//   "x_axis", "y_axis" real arrays NX by 1 and NY by 1
//   "variances_array"  real array NX by NY, only when variances exist
//   "$FFF_END"         string  "End of image data"
//
// The file holds the region of interest only; read back, it becomes the
// whole defined extent (renumbered from 1) with its axis values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Titles and labels are kept to this many characters.
constexpr int FIO_LABEL_WIDTH = 80;

// Reads a ".qto" file (asking "INPUT FILE NAME" unless FILE_DEFINED) into
// the arrays (XMAXDAT by YMAXDAT; axes of XMAXDAT and YMAXDAT values).
// Absent items keep the texts, give pixel sizes of 1.0e-4 m and an
// overload of 65532.5; absent axes are i - 0.5; absent variances clear
// VARIANCES_EXIST. RETSTAT 0 read; 1 not read (no file, or no data array:
// nothing but the texts, pixel sizes and overload is set).
void fio_in_qalto(bool file_defined, int xmaxdat, int ymaxdat, bool& variances_exist, std::string& file_name,
                  int& retstat, int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data,
                  float* variances, std::string& title, std::string& xlabel, std::string& ylabel,
                  std::string& zlabel, float& x_pixel_size, float& y_pixel_size, float& overload_value,
                  std::int32_t& status);

// Writes the region XSTRELM..XENDELM by YSTRELM..YENDELM to a ".qto" file
// chosen by the user (the keyboard path offers the name used last; GUI
// offers INPUT_FILE's base name with ".qto"). RETSTAT 0 written; otherwise
// nothing was written under the name (an old file is kept).
void fio_out_qalto(bool gui, std::string_view input_file, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                   int xendelm, int yendelm, const float* x_axis, const float* y_axis, const float* data,
                   const float* variances, std::string_view title, std::string_view xlabel,
                   std::string_view ylabel, std::string_view zlabel, bool variances_exist, float x_pixel_size,
                   float y_pixel_size, int& retstat, std::int32_t& status);
