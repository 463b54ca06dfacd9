// MarResearch image-plate files: the old format (a header record as long as
// one image row, 16-bit pixels raw or packed, an overflow table of high
// pixels), the mar345 format (a 4,096-byte header, packed pixels, an
// overflow table) and the decoder of the packed image block both use.
//
// Byte order: numbers are taken in the host's order unless the first word
// is none of 1200, 2000, 2300, 3450 and 1234; then every 4-byte word of the
// headers and of the overflow table, and every 16-bit raw pixel, is
// reversed. Character fields are never reversed.
//
// Old format (X pixels a row, Y rows, NOV overflow pixels):
//   offset        size            contents
//   0             2X              header record (X at most 3,450), words of 4 bytes:
//                                   word 0 (byte 0)   X
//                                   word 1 (byte 4)   Y
//                                   word 4 (byte 16)  NOV
//                                   word 19 (byte 76) wavelength, Angstrom (float)
//                                   word 20 (byte 80) sample-to-detector distance, mm (float)
//                                   word 21 (byte 84) phi at the start, degrees (float)
//                                   word 22 (byte 88) phi at the end, degrees (float)
//                                   bytes 100-123     date and time of the scan (24 characters)
//   raw files:
//   2X            2XY             Y rows of X unsigned 16-bit pixels, first row first
//   2X(Y+1)       8 NOV           overflow pairs
//   packed files:
//   2X            8 NOV           overflow pairs
//   after them                    one packed block
//   Pixel sizes are fixed at 1.5e-4 m.
//
// mar345 format:
//   offset        size            contents
//   0             64              sixteen 4-byte integers:
//                                   word 0 1234; word 1 X; word 2 NOV;
//                                   word 5 total pixels (Y = total / X);
//                                   words 6, 7 pixel width, height (micrometres);
//                                   word 8 wavelength (1.0e-6 Angstrom);
//                                   word 9 distance (micrometres);
//                                   words 10, 11 phi at the start, end (millidegrees)
//   64            63 x 64         keyword records; "DATE" holds the date in its
//                                 characters 6 to 29; "END OF HEADER" ends them
//   4096          8 NOV           overflow pairs, in blocks of 64 bytes
//   after them                    one packed block
//
// Overflow pair: two 4-byte integers, the 1-based address of the pixel in
// file order (row = (address - 1) / X, column = address - row * X) and its
// true value, which replaces the 16-bit one.
//
// Packed block: a line "CCP4 packed image, X: %04d, Y: %04d" (white space
// may precede it) ended by a line feed, then a bit stream taken least
// significant bit first. Blocks of a 6-bit header (low 3 bits c: 2^c
// pixels; high 3 bits w: field width 0, 4, 5, 6, 7, 8, 16 or 32 bits) and
// 2^c two's-complement differences from a prediction: the first pixel is
// its difference, the next X pixels add theirs to the pixel before, every
// later pixel p to trunc((v[p-1] + v[p-X+1] + v[p-X] + v[p-X-1] + 2) / 4),
// all modulo 2^16 and stored as unsigned 16-bit values.
//
// The file's first row becomes the highest row of DATA.
#pragma once

#include <cstdint>
#include <string>

struct FioInCall;

// Reads a MarResearch file of either format (the first word decides) into
// DATA. PACKED: the old format's pixels are packed. FILE_DEFINED false asks
// for the file name. RETSTAT 0 read; -1 the file could not be opened; 1 the
// header is unusable or the packed block missing, too small or ending early;
// 5 the file is shorter than its header says; else the failing read's. DATA
// is unchanged by every refusal but a packed stream that ends early (rows
// before the end are stored). VARIANCES_EXIST and VARIANCES are not used.
// The sample distance goes to SAMPLE_DISTANCE.
void fio_in_mar(bool file_defined, bool packed, int xmaxdat, int ymaxdat, bool& variances_exist, std::string& file_name,
                int& retstat, int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data, float* variances,
                std::string& title, std::string& xlabel, std::string& ylabel, std::string& zlabel, float& x_pixel_size,
                float& y_pixel_size, std::int32_t& status);

// The old format from the open input stream (SWAP: reverse the byte order);
// XNUMDAT holds the first word on entry. TITLE gets the date appended. The
// data are as in the file (first row in row 1 of DATA).
void fio_in_oldmar(bool packed, int file_id, bool swap, int xmaxdat, int ymaxdat, std::string& title, int& retstat,
                   int& xnumdat, int& ynumdat, float* data, std::int32_t& status);

// The mar345 format from the open input stream. TITLE is not changed.
void fio_in_mar345(int file_id, bool swap, int xmaxdat, int ymaxdat, std::string& title, int& retstat, int& xnumdat,
                   int& ynumdat, float* data, float& x_pixel_size, float& y_pixel_size, std::int32_t& status);

// Decodes the next packed block of the open input stream, found by
// scanning on from the stream's position, into DATA: row r of the block
// goes to row r of DATA, columns 1..min(X, XMAXDAT), rows 1..min(Y, YMAXDAT).
// RETSTAT 0 decoded; 1 no header line found (DATA unchanged); 2 no memory
// for the work rows; 3 the stream ended before the last pixel (the rows
// before it are stored). No input stream open: nothing done.
void fio_in_pckc(int xmaxdat, int ymaxdat, int& retstat, float* data);
// The same, also giving the block's size (XPACKED, YPACKED; 0 when no
// header line was found). RETSTAT 4 (nothing decoded, DATA unchanged) when
// the block would leave part of columns 1..XNEED or rows 1..YNEED of DATA
// undecoded.
void fio_in_pckimage(int xmaxdat, int ymaxdat, int xneed, int yneed, int& retstat, int& xpacked, int& ypacked,
                     float* data);

// The adapters of the input front ends' rows.
void fio_read_mar(FioInCall& c);        // packed flag false
void fio_read_mar_packed(FioInCall& c); // packed flag true
