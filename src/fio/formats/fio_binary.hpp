// Raw binary images: the reader of a run of pixels of a declared layout
// (with its ".info" header file beside it, when there is one), the writer
// of scaled 2-byte or 4-byte integers with such a header, the DENZO
// output, and the reader of raw files whose layout is deduced from their
// bytes.
//
// Raw file: from the starting byte (1 = the first byte of the file), rows
// of WIDTH pixels one after the other, the first row of the file being row
// 1 (the bottom row of the display), no padding between rows.
//
// ".info" header file: the data file's name with ".info" appended (a.bin
// has a.bin.info); plain text, one field per line:
//   1  "Name of binary file containing image data = " name without directory
//   2  "Number of pixels (horizontal/vertical) = " width, height (2i10)
//   3  "Integer data: Number of bytes per pixel = " count (i2), a blank,
//      "(signed)  " or "(unsigned)"
//   4  the data has been written in "big endian" or "little endian" format
//   5  "Nominal horizontal pixel size = " (f12.3) " (microns)"
//   6  "Nominal vertical pixel size   = " (f12.3) " (microns)"
//   7  "Pixel number of first output pixel (pixel offsets) = " (2i10)
//   8-11 "Title = ", "X-axis label = ", "Y-axis label = ", "Z-axis label = "
//   12 "Input data value scaled to lowest file value  = " (1pe14.7)
//   13 "Input data value scaled to highest file value = " (1pe14.7)
//   14 "Record length = " (i8) " (bytes); First output record = " (i8)
//   15 "Records have been padded out. " (only when they were)
//
// DENZO output: direct-access records of RECORD_LENGTH bytes. Record 1:
// bytes 0-3 the columns and 4-7 the rows of the region (4-byte integers in
// the writing machine's order), 23 4-byte zeros, then the 24 characters
// "**-***-*** **:**:**.**  "; the rest of the record zero. From record 2
// the region column by column as unsigned 16-bit integers scaled from
// LOWER..UPPER to 0..65535, values running on across records.
#pragma once

#include "fio/fio_front.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// Reads a raw binary image. FILE_DEFINED true: FILE_NAME is the file, the
// layout is asked in a form (INTERACTIVE) or the kept layout used (a series
// step); false: the name and layout are asked in the terminal. The layout
// settings are kept between calls and in the database keys
// "IN_BIN_DATA_TYPE", "IN_BIN_START", "IN_BIN_SWAP", "IN_BIN_SIGNED".
// RETSTAT 0 read; -1 the user cancelled (STATUS good); 1 unknown data type;
// 5 the file is shorter than the image (nothing of the arrays changed);
// else the RETSTAT of the path expansion or the open. X_PIXEL_SIZE and
// Y_PIXEL_SIZE come from the ".info" file (else stay as passed) and are
// changed only by a good read. VARIANCES_EXIST becomes false.
void fio_in_binary(bool file_defined, bool interactive, int xmaxdat, int ymaxdat, bool& variances_exist,
                   std::string& file_name, int& retstat, int& xnumdat, int& ynumdat, float* x_axis, float* y_axis,
                   float* data, float* variances, std::string& title, std::string& xlabel, std::string& ylabel,
                   std::string& zlabel, float& x_pixel_size, float& y_pixel_size, float& overload_value,
                   std::int32_t& status);

// Reads the ".info" file of FILE_NAME, if there is one; every output the
// reading does not get to keeps the value it came with. A damaged file is
// reported by messages only. A blank FILE_NAME gives 180033.
void fio_in_headerfile(std::string_view file_name, std::string& title, std::string& xlabel, std::string& ylabel,
                       std::string& zlabel, int& width, int& height, float& lowest, float& highest, int& bytes,
                       bool& swap, bool& is_signed, float& x_pixel_size, float& y_pixel_size,
                       std::int32_t& status);

// The layout form: width, height, data type, signed, swap and starting
// byte. CANCEL gives the user escape and leaves the values unchanged.
void fio_gui_in_data(int xmaxdat, int ymaxdat, int& width, int& height, std::string& data_type, bool& is_signed,
                     bool& swap, int& start_byte, std::int32_t& status);

// Writes the region as scaled NUM_BYTES (2 or 4) integers, one record per
// row (bottom row first), with a ".info" file when HEADER_FILE. RETSTAT 0
// written; 1 the file could not be opened or written (the old file kept).
// 180001/180002 bad sizes, 180005/180006 a bad region, 180017 another
// NUM_BYTES.
void fio_out_binary(bool gui, std::string_view input_file, int xmaxdat, int ymaxdat, int xstart, int ystart,
                    int xend, int yend, const float* data, std::string_view title, std::string_view xlabel,
                    std::string_view ylabel, std::string_view zlabel, float x_pixel_size, float y_pixel_size,
                    bool header_file, int num_bytes, int& retstat, std::int32_t& status);

// Writes the ".info" file of DATA_FILE_NAME (nothing, and nothing
// reported, when it cannot be written). 180005/180006 a bad region.
void fio_out_headerfile(std::string_view data_file_name, std::string_view title, std::string_view xlabel,
                        std::string_view ylabel, std::string_view zlabel, int xstart, int ystart, int xend, int yend,
                        float lower, float upper, int bytes, bool big_endian, bool is_signed, int record_length,
                        int first_record, bool padded, float x_pixel_size, float y_pixel_size,
                        std::int32_t& status);

// Writes the region as a DENZO output file. RETSTAT 0 written; 1 the file
// could not be opened or written (the old file kept).
void fio_out_mar(bool gui, std::string_view input_file, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                 int xendelm, int yendelm, const float* data, int& retstat, std::int32_t& status);

// Deduces the bytes per pixel, the byte order and the row length of a raw
// file from a sample of its bytes and reads it as an image, or leaves the
// autocorrelation in DATA when the user declines. Asks everything itself.
void fio_in_unknown(int xmaxdat, int ymaxdat, bool& variances_exist, int& xnumdat, int& ynumdat, float* x_axis,
                    float* y_axis, float* data, float* variances, std::string& title, std::string& xlabel,
                    std::string& ylabel, std::string& zlabel, std::int32_t& status);

// The adapters of the format tables.
void fio_read_binary(FioInCall& c);
void fio_read_unknown(FioInCall& c);
void fio_write_binary(FioOutCall& c);
void fio_write_mar(FioOutCall& c);

// Test seam: the kept settings of the raw readers and writers start afresh.
void fio_binary_reset_for_tests();
