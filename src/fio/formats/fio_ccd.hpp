// Gas detector, CCD camera and image-plate formats: the gas 2-D detector
// (an ASCII header file and a binary "hm" file), Hamamatsu C4880,
// Photometrics and Princeton (".spe") CCD images, Rigaku R-AXIS, DIP-2000
// and the PELM byte format. All are read only.
//
// Every reader checks the sizes its file gives against the file's length
// before it takes a pixel: a file too short for its image, or sizes below
// one, are refused with a warning and the data arrays unchanged. Images are
// read into DATA (XMAXDAT by YMAXDAT, column-major, 1-based); the axes are
// the pixel centres (i - 0.5), the labels "Columns", "Rows", "Intensity",
// and with VARIANCES_EXIST the region read is copied into VARIANCES.
//
// Gas detector header file (text, read as lines of 20 characters): a line
// "-1" followed two lines later by a line "3" starts the image section; the
// next four lines hold, each as an integer in its first six characters,
// bits per pixel (16 or 32), NX, NY and the number of frames.
// Gas detector "hm" file (header name + "hm"): optionally a 512-byte header
// record, then the frames, NY rows of NX pixels each, most significant
// byte first. The header record is assumed when the file is more than 511
// bytes longer than the frames.
//
// Hamamatsu C4880 (16-bit little-endian header words; only the first 128
// bytes are header):
//   field           "IM" layout (bytes 0-1 "IM")   other layout
//   comment length  2                              -
//   width NX        4                              20
//   height NY       6                              22
//   X offset        8                              16
//   Y offset        10                             18
//   pixel type      12: 2 16-bit, else 8-bit       16-bit; bits at 48
//   first pixel     64 + comment length            256
// Pixels unsigned, little-endian, stored rotated by 180 degrees:
// DATA(x, y) = file pixel (NX + 1 - x, NY + 1 - y).
//
// Photometrics (172-byte header of 16-bit little-endian words): 4 header
// length H (first pixel byte), 12 NX, 14 NY, 170 number of images (below 1
// counts as 1). Images of NX * NY unsigned 16-bit little-endian pixels
// follow from byte H, top row first: DATA(x, y) = file pixel (x, NY + 1 - y).
//
// Princeton SPE (4,100-byte little-endian header): 42 NX (16-bit), 656 NY
// (16-bit), 108 data type (16-bit: 0 float, 1 32-bit signed, 2 16-bit
// signed, 3 16-bit unsigned), 1446 frames (32-bit). With 0 frames the type
// is 3 and NY is the 16-bit value at 34; when that is -1 NY is the 32-bit
// value at 664 and the frames are (16-bit value at 656) / NY. Frames follow
// from byte 4,100, top row first.
//
// R-AXIS (1,024-byte header of 32-bit integers): 768 NX, 772 NY, 784 header
// length (first pixel byte), 800 ratio R. Read in the machine's byte order
// when 0 <= NX, NY <= 16000, else everything byte-reversed. NY rows of NX
// signed 16-bit pixels; v < 0 stands for (v + 32768) * R.
//
// DIP-2000: no header; 2500 records of 5,000 bytes, record k row k as 2500
// signed 16-bit values in the machine's byte order (reversed on request);
// v < 0 stands for 32768 - 256 * v.
//
// PELM: YSIZE records of XSIZE bytes, each byte an unsigned pixel; a
// sub-region is read and summed over bins of XBIN by YBIN pixels.
#pragma once

#include "fio/fio_front.hpp"

#include <cstdint>
#include <string>

// --- Gas 2-D detector ----------------------------------------------------------

// Reads one frame of a gas detector image. GUI true takes FILE_NAME (the
// header file) and asks only the frame number, graphically; false asks
// everything in the terminal. RETSTAT 0 read, else not read (arrays
// unchanged). The header name, frame, header-record, byte-swap and signed
// answers are kept for the next call.
void fio_in_gas2d(bool gui, int xmaxdat, int ymaxdat, bool& variances_exist, std::string& file_name, int& retstat,
                  int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data, float* variances,
                  std::string& title, std::string& xlabel, std::string& ylabel, std::string& zlabel,
                  std::int32_t& status);

// Reads frame IMAGE of 32-bit pixels (XNUMDAT by YNUMDAT, row after row,
// most significant byte first unless SWAP says otherwise) from the open
// input stream FILE_ID into DATA(1..XNUMDAT, 1..YNUMDAT); with
// BINARY_HEADER the frames start after a 512-byte record. Without SIGNED a
// negative word is taken as unsigned. Status 180001 / 180002 XMAXDAT /
// YMAXDAT below 1, 180005 / 180006 XNUMDAT / YNUMDAT outside the arrays,
// 180017 IMAGE below 1; a short read 11005.
void fio_in_gas4(int file_id, int image, bool swap, bool is_signed, bool binary_header, int xmaxdat, int ymaxdat,
                 int xnumdat, int ynumdat, float* data, std::int32_t& status);

// --- CCD cameras ---------------------------------------------------------------

// The three CCD readers: FILE_DEFINED reads FILE_NAME (and asks the image
// number graphically), else the name is asked in the terminal. TITLE is the
// file name. RETSTAT 0 read, else not read. Photometrics and Princeton keep
// the image number and propose the next one.
void fio_in_hamamatsu(bool file_defined, int xmaxdat, int ymaxdat, bool& variances_exist, std::string& file_name,
                      int& retstat, int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data,
                      float* variances, std::string& title, std::string& xlabel, std::string& ylabel,
                      std::string& zlabel, std::int32_t& status);
void fio_in_photometrics(bool file_defined, int xmaxdat, int ymaxdat, bool& variances_exist, std::string& file_name,
                         int& retstat, int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data,
                         float* variances, std::string& title, std::string& xlabel, std::string& ylabel,
                         std::string& zlabel, std::int32_t& status);
void fio_in_princeton(bool file_defined, int xmaxdat, int ymaxdat, bool& variances_exist, std::string& file_name,
                      int& retstat, int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data,
                      float* variances, std::string& title, std::string& xlabel, std::string& ylabel,
                      std::string& zlabel, std::int32_t& status);

// --- Image plates --------------------------------------------------------------

// Reads an R-AXIS file; TITLE, the pixel sizes and OVERLOAD_VALUE are left
// as passed. RETSTAT 0 read; 1 the header could not be read or the image
// was refused; else the open's RETSTAT.
void fio_in_raxis(bool file_defined, int xmaxdat, int ymaxdat, bool& variances_exist, std::string& file_name,
                  int& retstat, int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data, float* variances,
                  std::string& title, std::string& xlabel, std::string& ylabel, std::string& zlabel,
                  float& x_pixel_size, float& y_pixel_size, float& overload_value, std::int32_t& status);
// Reads the 1,024-byte R-AXIS header from the current position of the input
// stream and decides the byte order. RETSTAT 0, or 1 when 1,024 bytes
// cannot be read.
void fio_in_raxisheaderc(int file_id, int& retstat, bool& swap, int& header_length, int& nx, int& ny, int& ratio);

// The prompting readers: they ask for the file (kept for the next call)
// until one opens or the user escapes. A refused file leaves the arrays and
// XNUMDAT, YNUMDAT unchanged.
void fio_in_dip2000(int xmaxdat, int ymaxdat, bool& variances_exist, int& xnumdat, int& ynumdat, float* x_axis,
                    float* y_axis, float* data, float* variances, std::string& title, std::string& xlabel,
                    std::string& ylabel, std::string& zlabel, std::int32_t& status);
void fio_in_pelm(int xmaxdat, int ymaxdat, bool& variances_exist, int& xnumdat, int& ynumdat, float* x_axis,
                 float* y_axis, float* data, float* variances, std::string& title, std::string& xlabel,
                 std::string& ylabel, std::string& zlabel, std::int32_t& status);

// --- Adapters of the input tables ----------------------------------------------
void fio_read_gas2d(FioInCall& c);
void fio_read_hamamatsu(FioInCall& c);
void fio_read_photometrics(FioInCall& c);
void fio_read_princeton(FioInCall& c);
void fio_read_dip2000(FioInCall& c); // RETSTAT 0 when an image was read
void fio_read_pelm(FioInCall& c);    // as DIP-2000

// --- Shared by these readers ---------------------------------------------------

// Refuses an image of NX by NY pixels of BYTES bytes from the 0-based
// OFFSET of the open input stream when a size is below 1 or the file ends
// before the image does, with a warning; true when it may be read.
bool fio_ccd_image_fits(std::int64_t offset, std::int64_t nx, std::int64_t ny, int bytes, std::int32_t& status);
// Axes at the pixel centres, the three labels and the variances copy.
void fio_ccd_finish(int xmaxdat, int ymaxdat, bool variances_exist, int xnumdat, int ynumdat, float* x_axis,
                    float* y_axis, const float* data, float* variances, std::string& xlabel, std::string& ylabel,
                    std::string& zlabel, std::int32_t& status);

// Test seams: the kept answers start afresh.
void fio_gas_reset_for_tests();
void fio_ccd_reset_for_tests();
void fio_plate_reset_for_tests();
