// Bruker area-detector frames: a text header of 80-character keyword lines
// in 512-byte blocks, the pixels as 1-, 2- or 4-byte integers, and a text
// table of overflowing pixels.
//
// Layout as read:
//   byte 0             header lines of 80 characters: keyword in characters
//                      1-7 (blank-padded, matched on all seven), ":" in 8,
//                      value in 9-80; a line beginning with character 26
//                      (Ctrl-Z) ends the header
//   HDRBLKS * 512      NROWS rows of NCOLS pixels of NPIXELB bytes, first
//                      file row first, least significant byte first;
//                      NPIXELB 1 and 2 unsigned, 4 signed
//   + NCOLS*NROWS*NPIXELB  NOVERFL entries of 16 characters: the true value
//                      in characters 1-9, the pixel's 0-based offset in
//                      file order (row-major) in characters 10-16
//
//   keyword    use
//   "HDRBLKS"  header blocks of 512 bytes: the pixels' start
//   "NOVERFL"  entries of the overflow table
//   "NPIXELB"  bytes per pixel
//   "NROWS  "  rows (the Y extent before clipping)
//   "NCOLS  "  columns (the X extent before clipping)
//
// Orientation: the first file row becomes the highest row of DATA, so
// DATA(x, y) holds file pixel (x, NROWS + 1 - y); a frame taller than the
// arrays gives its last file rows. The overload value is 80000.0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Reads a frame. FILE_DEFINED false asks for the name. Title and pixel
// sizes are left as passed. RETSTAT 0 read; 2 the header, the overflow
// table or the pixels could not be read or are not acceptable (the data
// arrays then unchanged, the file closed); else the open's RETSTAT.
void fio_in_bruker(bool file_defined, int xmaxdat, int ymaxdat, bool& variances_exist, std::string& file_name,
                   int& retstat, int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data,
                   float* variances, std::string& title, std::string& xlabel, std::string& ylabel, std::string& zlabel,
                   float& x_pixel_size, float& y_pixel_size, float& overload_value, std::int32_t& status);

// Reads the header lines from the current position of the input stream.
// NCOLS and NROWS are -1, NPIXELB, START_BYTE and NOVERFL 0 when the header
// does not give them; START_BYTE := HDRBLKS * 512 + 1 (1-based byte of the
// first pixel). RETSTAT 0, or 2 after "WARNING: Error in inputting header
// line" (a line could not be read).
void fio_in_headbruker(int file_id, int& ncols, int& nrows, int& npixelb, std::int64_t& start_byte, int& noverfl,
                       int& retstat, std::int32_t& status);

// Splits one header line into KEYWORD (characters 1 to 7) and VALUE
// (characters 9 to 80). RETSTAT -1 when the line begins with character 26,
// else 0.
void fio_in_keybruker(std::string_view line, int& retstat, std::string& keyword, std::string& value,
                      std::int32_t& status);

// Reads the NOVERFL entries of the overflow table that starts at the
// 1-based byte START_BYTE and sets each pixel that falls within XNUMDAT by
// YNUMDAT. RETSTAT 0, or 2 after "ERROR: Error in inputting overflow pixel
// value" (the entries before it applied).
void fio_in_overbruker(int file_id, std::int64_t start_byte, int noverfl, int ncols, int nrows, int xmaxdat,
                       int ymaxdat, int xnumdat, int ynumdat, float* data, int& retstat, std::int32_t& status);
