// The TEVRA header-plus-binary format (".kvz"): one or more images, each a
// text header of keyword-value entries between "{" and "}" followed by the
// raw pixels.
//
// Layout as read:
//   any bytes up to the first "{"; the header runs to the next "}"
//   entries "KEYWORD = value;" ("!" also ends a value); characters up to
//     and including "!" in the character set (blanks, control characters,
//     line ends) are dropped from keyword and value; keywords keep 64
//     characters, values 132; keywords and the values below are compared
//     in upper case
//   the byte after "}" is skipped; the pixels follow, row after row, first
//     dimension fastest, Dim_1 * Dim_2 values of the data type
//
//   keyword      value                              effect
//   ByteOrder    HighByteFirst | LowByteFirst       pixel byte order (none: the host's)
//   Compression  NoSpecificValue | None             anything else refuses the file
//   DataType     see below                          pixel type, overload value
//   Dim_1, Dim_2 integer                            width and height (must be >= 1)
//   HeaderID     "...EH:nnnnnn..."                  the number is read
//   Image        integer                            the image's number (none: 1)
//   Size         integer                            >= 1: more images may follow
//   Title        text                               TITLE
//
//   DataType                        pixel                 overload
//   UnsignedInteger, UnsignedLong   4-byte unsigned       4294967296.0
//   SignedInteger                   4-byte signed         2147483648.0
//   UnsignedByte                    1-byte unsigned       256.0
//   UnsignedShort                   2-byte unsigned       65535.0
//   SignedShort                     2-byte signed         32767.0
//   Float, FloatValue, Real         4-byte IEEE float     1.7e38
//
// Layout as written (one image): a header of exactly 1,024 bytes - "{",
// a line feed, one line "KEY = VALUE;" per entry (HeaderID
// "EH:000001:000000:000000", Image 1, ByteOrder of the host, DataType FLOAT,
// Dim_1, Dim_2), blanks up to byte 1,022, "}" and a line feed - then the
// region as NX * NY 4-byte floats in host order, row after row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The header builder's buffer (shared with the Huffman bit packer: the two
// are never in use at the same time) and the room the header text has.
constexpr int FIO_TEVRA_BUFFER_BYTES = 1034;
constexpr int FIO_TEVRA_HEADER_BYTES = 1024;

// Reads one image of a TEVRA file. FILE_DEFINED false asks for the name and
// the image number (kept for the next call); true reads FILE_NAME and takes
// the first header's image. Pixel sizes are left as passed. RETSTAT 0 read;
// 5 the file was refused or damaged (nothing of the data arrays changed;
// the file closed; STATUS untouched); else the open's RETSTAT.
void fio_in_tevra(bool file_defined, int xmaxdat, int ymaxdat, bool& variances_exist, std::string& file_name,
                  int& retstat, int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data,
                  float* variances, std::string& title, std::string& xlabel, std::string& ylabel,
                  std::string& zlabel, float& x_pixel_size, float& y_pixel_size, float& overload_value,
                  std::int32_t& status);

// Writes the region XSTRELM..XENDELM by YSTRELM..YENDELM as a TEVRA file
// (titles, labels and pixel sizes are not stored). RETSTAT 0 written; 1 the
// file could not be opened; 2 writing failed (the old file is kept).
void fio_out_tevra(bool gui, std::string_view input_file, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                   int xendelm, int yendelm, const float* data, std::string_view title, std::string_view xlabel,
                   std::string_view ylabel, std::string_view zlabel, float x_pixel_size, float y_pixel_size,
                   std::string& file_name, int& retstat, std::int32_t& status);

// --- Header builder on the output stream -------------------------------------
// Starts the header ("{" and a line feed).
void fio_open_tevraheader(int file_id, int& retstat);
// Appends "KEY = VALUE;" and a line feed (key and value without trailing
// blanks, at most 132 characters each). A blank key gives 180033. An entry
// that would pass byte 1,022 is refused: it is not added and the header's
// close then fails.
void fio_add_tevrastring(int file_id, std::string_view key, std::string_view value, std::int32_t& status);
void fio_add_tevrainteger(int file_id, std::string_view key, int value, std::int32_t& status);
void fio_add_tevrastringc(int file_id, int key_length, const char* key, int value_length, const char* value);
// Pads with blanks to byte 1,022, adds "}" and a line feed and writes the
// 1,024 bytes. RETSTAT 0 written; 1 an entry was refused (nothing
// written); else the write's RETSTAT.
void fio_close_tevraheader(int file_id, int& retstat);

// Test seam: the kept image number and the header builder start afresh.
void fio_tevra_reset_for_tests();
