// The raw region readers on record units (fio/fio_records.hpp): a region
// of a raw image of 1-byte, 2-byte or 4-byte integers, stored row after
// row from a starting byte of a file of fixed-length records, read into
// the float data array.
#pragma once

#include <cstdint>

// Reads file rows YSTART..YEND, columns XSTART..XEND (1-based, inclusive)
// of an NX_FILE by NY_FILE image whose first value is byte START_BYTE (1 =
// the first byte) of the file open on UNIT with records of RECORD_BYTES
// bytes, into DATA from (1, 1). X_REVERSE mirrors the columns, Y_REVERSE
// the rows. SWAP exchanges the bytes of every value; SIGNED false reads
// the integers as unsigned. Values beyond XMAXDAT or YMAXDAT are not
// stored. The last record of the file may be short. STATUS 110000 plus:
// 1/2 bad sizes, 17/18 a size, start, bin, record length or start byte
// below 1, 5/6 a region beyond the image or inverted, 13 a buffer smaller
// than one record; 9999 re-binning asked; 11005 the file ends before the
// region (the region then partly filled).
void io_inp_2dbyte(int unit, bool is_signed, bool x_reverse, bool y_reverse, int nx_file, int ny_file, int xstart,
                   int ystart, int xend, int yend, int xbin, int ybin, int record_bytes, std::int64_t start_byte,
                   int buffer_values, std::int8_t* buffer, int xmaxdat, int ymaxdat, int& xnumdat, int& ynumdat,
                   float* data, std::int32_t& status);
void io_inp_2di2(int unit, bool swap, bool is_signed, bool x_reverse, bool y_reverse, int nx_file, int ny_file,
                 int xstart, int ystart, int xend, int yend, int xbin, int ybin, int record_bytes,
                 std::int64_t start_byte, int buffer_values, std::int16_t* buffer, int xmaxdat, int ymaxdat,
                 int& xnumdat, int& ynumdat, float* data, std::int32_t& status);
void io_inp_2di4(int unit, bool swap, bool is_signed, bool x_reverse, bool y_reverse, int nx_file, int ny_file,
                 int xstart, int ystart, int xend, int yend, int xbin, int ybin, int record_bytes,
                 std::int64_t start_byte, int buffer_values, std::int32_t* buffer, int xmaxdat, int ymaxdat,
                 int& xnumdat, int& ynumdat, float* data, std::int32_t& status);
