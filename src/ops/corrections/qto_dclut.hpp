// The distortion look-up table: its build from a distortion spline set,
// the fast correction by it, the folding of a flat field into it, and its
// file.
//
// A table of dimensions XMAX_LUT by YMAX_LUT (first index along X) holds,
// for each input pixel (x, y) of its defined extent 1..XNUM_LUT by
// 1..YNUM_LUT, an X and a Y shift (signed bytes, -127..127) and nine
// fraction bytes (unsigned, stored pixel after pixel): byte k is the share,
// in 255ths, of the pixel's intensity that goes to output pixel
// (x + SX + i - 1, y + SY + j - 1), i = 1 + (k - 1) mod 3,
// j = 1 + (k - 1) div 3. After a build the nine bytes sum to 255.
#pragma once

#include "model/qto_model.hpp"
#include "ops/corrections/qto_corrections.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// A table seen through the caller's arrays: its dimensions, its defined
// extent and the shifts and fractions of its pixels.
struct QtoLutView {
    int xmax_lut = 0, ymax_lut = 0, xnum_lut = 0, ynum_lut = 0;
    std::int8_t* x_shifts = nullptr;
    std::int8_t* y_shifts = nullptr;
    std::uint8_t* fractions = nullptr; // 9 per pixel
};

// ---- Build --------------------------------------------------------------------

// Builds the table from the two distortion splines (knots and coefficients
// as for qto_corr_spatial), evaluated in blocks of 40 rows of pixel
// corners given by the axis values. Only X_MAXIMUM of the valid region is
// read (it sizes the work arrays). DEFINED is false until a good build.
// XMAXDAT or XMAX_LUT below 1 gives 110001, YMAXDAT or YMAX_LUT below 1
// 110002, XNUM_LUT outside 2 .. min(XMAX_LUT, XMAXDAT) 110005, YNUM_LUT
// likewise 110006. Shifts beyond +-127 are clamped and warned; triangles
// reaching beyond a pixel's 3 x 3 window are counted and warned.
// Reads SET and DATA's axes; writes LUT's arrays.
void qto_sdlut(const QtoDistortion& set, const QtoSizes& sizes, const QtoDataSet& data, const QtoLutView& lut,
               bool& defined, std::int32_t& status);

// The build with its work rows: COLUMNS (at least XNUM_LUT + 1) X edges,
// ROWS (at least 2) Y edges, and two distortion blocks of COLUMNS by ROWS.
void qto_sdlutsub(const QtoDistortion& set, const QtoSizes& sizes, const QtoDataSet& data,
                  const QtoDistortionBlock& work, const QtoLutView& lut, bool& defined, std::int32_t& status);

// One fraction byte raised or lowered by 1 (unsigned 8-bit arithmetic).
void qto_sdadd1(std::uint8_t& byte);
void qto_sdsub1(std::uint8_t& byte);

// ---- Fast correction ------------------------------------------------------------

// Corrects the region of interest (clipped to the table's extent) by the
// table into the memory, which is cleared whole first; its region becomes
// 1, 1, XMAXDAT, YMAXDAT and its axes those of the data continued by the
// last step. "#OVERLOAD_VALUE" replaces OVERLOAD_VALUE when present; with
// questions the over-load value is asked and stored there (a user escape
// leaves the memory unchanged). A pixel at or above it adds its whole
// value to each window pixel of non-zero fraction. XMAXDAT or XMAX_LUT
// below 1 gives 110001, YMAXDAT or YMAX_LUT below 1 110002, a bad column
// range or XNUM_LUT outside 1..XMAX_LUT 110005, rows likewise 110006.
// Reads LUT and DATA's region, axes and values; writes MEMORY's values,
// axes and region.
void qto_corr_fast(bool no_questions, float x_pixel_size, float y_pixel_size, const QtoLutView& lut,
                   const QtoSizes& sizes, const QtoDataSet& data, float& overload_value, QtoDataSet& memory,
                   std::int32_t& status);

// The kernel: adds value times byte (or value times 255 for an over-loaded
// value) of every pixel of the input region IN of DATA to the window pixels
// inside the output region OUT of MDATA (both of first dimension XMAXDAT).
// The caller keeps the input region inside the table and the data.
void qto_corr_fastc(const QtoLutView& lut, float overload_value, int xmaxdat, const QtoRegion& in, const float* data,
                    const QtoRegion& out, float* mdata);

// Folds the flat-field response DATA (in corrected geometry) into the
// fractions: each non-zero byte whose output pixel lies inside the table's
// extent becomes int(byte x flat field there + 0.49999), at most 255 and
// at least 0. RETURN_CODE 0 done; -1 done, one or more bytes limited to
// 255; 1 not done, the data's defined extent differs from the table's.
void qto_ffdclutc(int xmaxdat, int xnumdat, int ynumdat, const float* data, int xmax_lut,
                  int xnum_lut, int ynum_lut, const std::int8_t* x_shifts,
                  const std::int8_t* y_shifts, std::uint8_t* fractions, int& return_code);

// ---- File -----------------------------------------------------------------------
//
// A text header of fixed-width lines ending CR LF:
//   "DISTORTION CORRECTION LOOK-UP TABLE V02.00"
//   "X_PIXEL_SIZE = " (1pe14.7, metres), "Y_PIXEL_SIZE = " likewise,
//   "X_NUMBER = " (i12), "Y_NUMBER = " (i12), "BYTES_PER_PIXEL_LUT = " 1 (i12),
//   "FLAT_FIELD_STORED = " T or F,
//   with a flat field "FF_OFFSET = " and "FF_SCALING = " (1pe14.7),
//   "!!! END OF HEADER SECTION !!!", then the bytes 4 and 26
// (248 bytes; 305 and a pad byte 0 with a flat field). Then the body:
// the flat field as 16-bit values high byte first, V = round((F - offset)
// x scaling), row after row; the shifts of pixel (1, 1) as two signed
// bytes, then for every other pixel one byte (dX + 7) * 16 + (dY + 7) of
// the differences from the pixel before it in the row (from the first
// pixel of the row before, for the first pixel of a row); the fractions of
// every pixel as a mask byte (bit n - 2 set for a non-zero byte n = 2..9)
// followed, when any bit is set, by byte 1 and every set byte but the
// last, which is 255 less the others.

// Writes the table, with the current data as the inverse normalised
// flat-field response when the user asks for it. Asks "OUTPUT FILE NAME"
// (default the data file's name with ".dclt", "test.dclt" without one)
// and whether to store the flat field (the answer kept for the next
// call). The file is written under a temporary name beside the target and
// renamed over it: any failure keeps the old file. RETURN_CODE 0 written,
// 1 not (opening, a shift step beyond -7..7, fractions not summing to 255,
// writing or closing failed, each warned). On success the name is stored
// under "DCLUT_FILE_NAME". XMAX_LUT or XMAXDAT below 1 gives 110001, the Y
// ones 110002, XNUMDAT outside 1..XMAXDAT or XNUM_LUT outside 1..XMAX_LUT
// 110005, the Y ones 110006.
// Reads LUT and DATA's defined extent and values.
void qto_out_dclut(bool gui, std::string_view file_name, float x_pixel_size, float y_pixel_size, const QtoLutView& lut,
                   const QtoSizes& sizes, const QtoDataSet& data, int& return_code, std::int32_t& status);

// Asks "INPUT FILE NAME" (default "DCLUT_FILE_NAME", else the data file's
// name with ".dclt", else "test.dclt") and reads it with qto_in2dclut. After
// a good read of a file holding a flat field, the current data's defined
// extent and region of interest become the table's extent and TITLE
// "Inverse Flat-Field Response Image". A user escape reads nothing.
// Writes LUT's extent and arrays, DEFINED (the table's) and, with a flat
// field, DATA's values, extent, region and title.
void qto_inp_dclut(bool gui, std::string_view file_name, int& return_code, float& x_pixel_size, float& y_pixel_size,
                   QtoLutView& lut, const QtoSizes& sizes, QtoDataSet& data, bool& defined, bool& ff_stored,
                   std::int32_t& status);

// Reads a table file. RETURN_CODE 0 read; 1 not (the file does not open,
// the header is not sound, the table is larger than XMAX_LUT by YMAX_LUT
// or, with a flat field, than the data arrays, or the body is short or
// corrupt; each with its message). DEFINED is unchanged by a refused
// header and false from an accepted header until the whole body is read.
// Writes LUT's extent and arrays and, with a flat field, DATA (XMAXDAT by
// YMAXDAT).
void qto_in2dclut(std::string_view file_name, int& return_code, float& x_pixel_size, float& y_pixel_size,
                  QtoLutView& lut, const QtoSizes& sizes, float* data, bool& defined, bool& ff_stored,
                  std::int32_t& status);
