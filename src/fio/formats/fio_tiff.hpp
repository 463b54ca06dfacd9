// TIFF input (grey-scale TIFF, ".tif", ".tiff", ".mccd", and ImageQuant
// ".gel" files) and TIFF output (one uncompressed strip of 8-bit or 16-bit
// scaled integers or 32-bit floats).
//
// File layout read and written (revision 6.0 conventions; offsets 0-based):
//
//   bytes 0-1   "II" least significant byte first, "MM" most significant first
//   bytes 2-3   42
//   bytes 4-7   offset of the first image file directory
//   directory   entry count N (16 bits), N entries of 12 bytes, offset of
//               the next directory (32 bits, 0 for none)
//   entry       tag (16), field type (16), count (32), value or offset (32);
//               a value of 4 bytes or fewer stands left-justified in the
//               value field, a longer one at the offset
//
// Field types: 1 BYTE, 2 ASCII, 3 SHORT, 4 LONG, 5 RATIONAL, 6 SBYTE,
// 7 UNDEFINED, 8 SSHORT, 9 SLONG, 10 SRATIONAL, 11 FLOAT, 12 DOUBLE.
// Single integers come from types 1, 3, 4 (unsigned) and 6, 8, 9 (signed).
//
// Tags the reader uses: 256 width, 257 height, 258 bits per sample (8, 12,
// 16, 32), 259 compression (1 only), 273 strip offsets, 277 samples per
// pixel (1 only), 278 rows per strip (absent: one strip), 339 sample format
// (1 unsigned, 2 signed, 3 float for 32 bits; absent: unsigned, but signed
// for 32 bits). 12-bit pixels are
// packed two in three bytes, most significant bits first, each row starting
// on a whole byte. Rows run from the top of the image down; the program's
// row 1 is the file's last row.
//
// Rows and columns of the program arrays are counted from 1; arrays are
// column-major (X fastest), XMAXDAT by YMAXDAT floats.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// --- Reading -----------------------------------------------------------------

// Reads image 1 of a TIFF file into DATA. FILE_DEFINED: FILE_NAME names the
// file and the region is asked in the region form (else the name and the
// region are asked as terminal questions). INTERACTIVE false reuses the
// region kept from the last call; the answers are kept, and nothing else
// changes the kept region (an image smaller than it is read as far as it
// goes). The image's whole size is recorded for fio_inq_input_image. X_REVERSE mirrors left-right and
// SQUARE_LAW squares 16-bit and 32-bit values (v * v / 21471), both for
// ImageQuant files. RETSTAT 0 read; 1 not read (escape, no file, no image,
// nothing decodable). Axes are the centres of the re-bin blocks in file
// pixels; the title is the file name, the labels "Columns", "Rows",
// "Intensity". XMAXDAT / YMAXDAT below 1 give 180001 / 180002.
void fio_in_iq(bool file_defined, bool interactive, bool x_reverse, bool square_law, int xmaxdat, int ymaxdat,
               bool& variances_exist, std::string& file_name, int& retstat, int& xnumdat, int& ynumdat,
               float* x_axis, float* y_axis, float* data, float* variances, std::string& title,
               std::string& xlabel, std::string& ylabel, std::string& zlabel, std::int32_t& status);

// The size of image IMAGE_NUMBER (1 = first) of the TIFF file open on the
// input stream. RETSTAT 0 found; 2 image not found (no such directory, or
// one that lies outside the file); 3 bad header (also a width or height
// below 1); 4 width tag missing or unusable; 5 height tag missing or
// unusable. IMAGE_NUMBER below 1 gives 10017.
void fio_tiff_imagesize(int file_id, int image_number, int& retstat, int& width, int& height,
                        std::int32_t& status);

// Decodes the region XSTART..XEND by YSTART..YEND (program rows, 1 at the
// bottom) of image IMAGE_NUMBER, re-binned by XREBIN by YREBIN (each
// element the sum of its block; a remainder beyond the last whole block at
// the XEND / YEND side is dropped), into DATA(1..XNUMDAT, 1..YNUMDAT).
// RETSTAT -1 XEND / YEND clipped to the image (data valid); 0 good; 1 image
// not found; 2 cannot decode (unsupported layout, a strip missing from the
// table or reaching beyond the end of the file, a directory entry that
// gives no single integer); 3 bad header; 4 the image holds no whole block
// of the region. STATUS: 180001 / 180002 bad array sizes, 180017 bad image
// number or XREBIN, 180018 bad YREBIN, 180013 / 180014 a column / row range
// that is empty, starts below 1 or needs more blocks than the arrays hold.
void fio_in_iqrimage(int file_id, int image_number, bool x_reverse, bool square_law, int xmaxdat, int ymaxdat,
                     int xstart, int ystart, int& xend, int& yend, int xrebin, int yrebin, int& retstat,
                     int& xnumdat, int& ynumdat, float* data, std::int32_t& status);

// The integer of NUMBER_OF_BYTES (1-4) BYTES, the first most significant
// when BIG_ENDIAN_ORDER; the most significant byte is signed unless
// UNSIGNED (4 unsigned bytes above 2147483647 wrap to negative values).
int fio_tiff_integer(const unsigned char* bytes, int number_of_bytes, bool big_endian_order, bool is_unsigned);

// The single integer of a 12-byte directory entry. A count other than 1 or
// a type that is not an integer type gives 181005 (with "WARNING: TIFF
// Integer tag contains N values" for the count). 2147483646 when entered
// with a bad STATUS.
int fio_tiff_intentry(const unsigned char entry[12], bool big_endian_order, std::int32_t& status);

// All integer values of an entry into VALUES (MAX_VALUES of them at most;
// more sets TOO_MANY and reads nothing). LONG values with a count of 2 or
// more and SHORT values with a count of 3 or more are read from the offset
// of the entry through BYTE_BUFFER (MAX_VALUES * 4 bytes) as unsigned
// integers; any other count of 2 or more gives the two 16-bit halves of the
// value field. The caller makes sure the values lie within the file.
void fio_tiff_ints(int file_id, const unsigned char entry[12], bool big_endian_order, int max_values,
                   bool& too_many, int& number, std::int64_t* values, unsigned char* byte_buffer,
                   std::int32_t& status);

// Reads NUMBER_OF_BYTES at the 0-based BYTE_OFFSET of the input stream into
// BUFFER (BUFFER_SIZE bytes), unswapped. A short read at the end of the
// file is accepted; any other failure gives 181005. BUFFER_SIZE below 1
// gives 180001, NUMBER_OF_BYTES outside 0..BUFFER_SIZE 180005.
void fio_tread_bytes(int file_id, std::int64_t byte_offset, int buffer_size, int number_of_bytes,
                     unsigned char* buffer, std::int32_t& status);

// --- Writing -----------------------------------------------------------------

// Writes the region XSTART..XEND by YSTART..YEND of DATA as a TIFF file:
// DATA_TYPE 8 or 16 (unsigned integers scaled from the limits asked) or -32
// (floats unchanged); the keyboard form (GUI false) asks the name (kept,
// initially "qalto.tif") and lets the user choose the type, returned in
// DATA_TYPE. The graphical form offers "USE:  " and the input file's name
// with a ".tif" extension; while the window is open it asks in the window
// (NO opens the file selection, and leaving it without a file ends the
// output with nothing written), else in the terminal. Rows go top first;
// the resolution fields come from the pixel sizes (metres). Failures are reported by messages only; an old file of
// the name is kept. XMAXDAT / YMAXDAT below 1 give 110001 / 110002, another
// DATA_TYPE 110017, a region outside the arrays 110005 / 110006.
void fio_out_tiff(bool gui, std::string_view input_file, int xmaxdat, int ymaxdat, int xstart, int ystart,
                  int xend, int yend, const float* data, std::string_view title, std::string_view xlabel,
                  std::string_view ylabel, std::string_view zlabel, float x_pixel_size, float y_pixel_size,
                  int& data_type, std::int32_t& status);

// Directory entries of the header buffer (BUFFER_SIZE bytes), each 12 bytes
// at the 0-based byte POSITION, multi-byte fields in the given order:
//   fio_out_tiffshort  SHORT, count 1, VALUE in the first two value bytes
//   fio_out_tifflong   LONG, count 1, VALUE
//   fio_out_tiffrat    RATIONAL, count 1, the offset DATA_POSITION, where
//                      NUMERATOR and DENOMINATOR are put (8 bytes)
//   fio_out_tiffchar   ASCII, count length + 1, the offset DATA_POSITION,
//                      where TEXT and a zero byte are put
// An entry or data area beyond the buffer gives 180005.
void fio_out_tiffshort(bool big_endian_order, int buffer_size, int position, int tag, int value,
                       unsigned char* buffer, std::int32_t& status);
void fio_out_tifflong(bool big_endian_order, int buffer_size, int position, int tag, std::uint32_t value,
                      unsigned char* buffer, std::int32_t& status);
void fio_out_tiffrat(bool big_endian_order, int buffer_size, int position, int tag, int data_position,
                     std::uint32_t numerator, std::uint32_t denominator, unsigned char* buffer,
                     std::int32_t& status);
void fio_out_tiffchar(bool big_endian_order, int buffer_size, int position, int tag, int data_position,
                      std::string_view text, unsigned char* buffer, std::int32_t& status);

// Test seams: the kept reader region and the kept writer name return to
// their start-of-run values.
void fio_tiff_in_reset_for_tests();
void fio_tiff_out_reset_for_tests();
