// ADSC CCD images and Fuji BAS-2000 / BAS-1500 image-plate scans.
//
// ADSC layout:
//   a text header from the first "{" of the file to the next "}" after it,
//   entries KEYWORD=VALUE; separated by line feeds. Characters up to "!"
//   (code 33) before the first other one are skipped; from there every
//   character is kept, blanks included, until "=" ends the keyword (at most
//   64 kept) or ";" or "!" ends the value (at most 132 kept); a "}" while a
//   keyword is read ends the header. Keywords compare in upper case, the
//   values of BYTE_ORDER and TYPE in lower case, trailing blanks ignored.
//     BYTE_ORDER    big_endian | little_endian   (none: the host's order)
//     TYPE          unsigned_short (anything else refuses the file; none:
//                   unsigned 16-bit pixels are read)
//     SIZE1, SIZE2  pixels per row, rows
//     HEADER_BYTES  0-based byte of the first pixel
//     DIM           must be 2
//   pixels: SIZE2 rows of SIZE1 16-bit unsigned integers, first row first.
//   Overload value 65535.0.
//
// Fuji layout: a text file ".inf" and a binary file ".img" of the same base
// name.
//   .inf line  4  X pixel size in micrometres      5  Y pixel size
//            6  bits per pixel BITS (8: one byte; 9 to 16: two bytes, most
//               significant first)
//            7  pixels per row NX      8  rows NY
//            9  sensitivity S (integer)   10  latitude L (real)
//   .img: NY rows of NX pixels, first row first, no header.
//   Linearisation: value v becomes
//     TABLE(v) = 100 * (4000 / S) * 10^(L * (v / 2^BITS - 0.5)),
//   values at or above 2^BITS take the table's last entry.
#pragma once

#include <cstdint>
#include <string>

struct FioInCall;

// Reads an ADSC image. FILE_DEFINED false asks for the name. TITLE := the
// file name; pixel sizes are left as passed. RETSTAT 0 read; 5 the header
// could not be read, the pixel type is not supported or the file ends
// before its pixels; 6 no header size; 7 no image size; 8 not 2-D; else the
// open's RETSTAT. After any failure the data arrays are unchanged and the
// file closed.
void fio_in_adsc(bool file_defined, int xmaxdat, int ymaxdat, bool& variances_exist, std::string& file_name,
                 int& retstat, int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data, float* variances,
                 std::string& title, std::string& xlabel, std::string& ylabel, std::string& zlabel, float& x_pixel_size,
                 float& y_pixel_size, float& overload_value, std::int32_t& status);

// Reads a Fuji scan through its ".inf" file and linearises it. GUI true
// reads FILE_NAME (the .inf file) and asks graphically; false asks in the
// terminal. TITLE := the .inf name without its directory. RETSTAT 0 read,
// 1 not (the data arrays then unchanged, the files closed).
void fio_in_bas2000(bool gui, int xmaxdat, int ymaxdat, bool& variances_exist, std::string& file_name, int& retstat,
                    int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data, float* variances,
                    std::string& title, std::string& xlabel, std::string& ylabel, std::string& zlabel,
                    float& x_pixel_size, float& y_pixel_size, std::int32_t& status);

// The adapter of the input tables.
void fio_read_bas2000(FioInCall& c);
