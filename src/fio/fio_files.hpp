// The byte-level file layer: one binary or text input stream and one output
// stream, opened by a mode, read and written in blocks of bytes (optionally
// byte-swapped, optionally at an absolute position) or text lines; and the
// raw region readers that turn a rectangle of a raw image into the float
// data array.
//
// Streams are named by FILE_ID: 1 the input stream, 2 the output stream
// (each identifier is valid from the first successful open of its stream).
// Modes: 1 "READ" (binary), 2 "WRITE" (binary, created or replaced),
// 3 "READ_ASCII", 4 "WRITE_ASCII"; 1 and 3 use the input stream, 2 and 4 the
// output stream. A file opened for writing appears under its name only when
// it is closed after every write succeeded; until then, and after a failure,
// the old file of that name is left as it was.
//
// SWAP codes: 0 none; 1 exchange the bytes of each 2-byte pair; 2 reverse
// each 4-byte group; only whole pairs or groups are swapped.
//
// RETSTAT of the system-level calls (names ending in "c"):
//   0 done
//   1 bad request (unknown mode, FILE_ID not that of the stream, more bytes
//     asked than the buffer holds)
//   2 open: the stream is already open; other calls: the stream is not open
//   3 open: the file cannot be opened; text read: end of file; write: fewer
//     bytes written than asked; close of the output stream: the file could
//     not be completed (the old file is kept)
//   4 positioned read: the seek failed
//   5 read: fewer bytes read than asked
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int FIO_INPUT_STREAM = 1;
constexpr int FIO_OUTPUT_STREAM = 2;

// The longest file name the layer passes to the system.
constexpr int FIO_NAME_MOST = 255;

// Swaps N bytes of DATA in place by the SWAP code (whole groups only).
void fio_swap_bytes(void* data, std::int64_t n, int swap);

// --- System-level stream calls ----------------------------------------------

void fio_fileopenc(const char* path, int mode, int& retstat, int& file_id);
void fio_fileclosec(int file_id, int& retstat);
// Reads NUM_BYTES (at most MAX_BYTES, the buffer's size) from the current
// position of the input stream; NUM_READ the bytes read.
void fio_filereadc(int file_id, std::int64_t max_bytes, std::int64_t num_bytes, int swap, int& retstat,
                   std::int64_t& num_read, void* buffer);
// The same from OFFSET bytes after the start of the file; NUM_BYTES 0 only
// positions the stream.
void fio_filepreadc(int file_id, std::int64_t offset, std::int64_t max_bytes, std::int64_t num_bytes,
                    int swap, int& retstat, std::int64_t& num_read, void* buffer);
// Reads one text line (line feed kept) into LINE, a buffer of MAX_CHARS
// characters: at most MAX_CHARS - 1 characters and a NUL, the rest NULs; a
// line of one character becomes one blank.
void fio_asciireadc(int file_id, int max_chars, int& retstat, char* line);
// Writes NUM_BYTES of BUFFER (swapped by SWAP on the way; BUFFER itself is
// not changed) to the output stream.
void fio_filewritec(int file_id, std::int64_t max_bytes, std::int64_t num_bytes, int swap, const void* buffer,
                    int& retstat, std::int64_t& num_written);
// Writes NUM_VALUES 4-byte reals in the host's byte order.
void fio_filewrealc(int file_id, std::int64_t max_values, std::int64_t num_values, const float* values,
                    int& retstat, std::int64_t& num_written);

// --- Opening by name ----------------------------------------------------------

// Opens FILE_NAME (used length, at most FIO_NAME_MOST characters; a longer
// name is refused with RETSTAT 3) with the mode word "READ", "WRITE",
// "READ_ASCII" or "WRITE_ASCII". A blank name gives 180033, another mode
// word 180017.
void fio_fileopen(std::string_view file_name, std::string_view mode, int& retstat, int& file_id,
                  std::int32_t& status);
// The same after asking "FILE NAME" (with PROMPT; asked again while the
// open fails, at the keyboard only: while a macro or standard input
// answers the call ends after "WARNING: Error in opening file: " and the
// name) and expanding a leading "~". RETSTAT 1 after a user escape (STATUS
// then holds the escape), a failed expansion or a name not asked again.
void fio_openfile(bool prompt, std::string_view mode, std::string& file_name, int& retstat, int& file_id,
                  std::int32_t& status);

// Writes the region of DATA (declared XMAXDAT by YMAXDAT) row by row as
// 4-byte reals in host order to the output stream.
void fio_out_2dr4(int file_id, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  const float* data, std::int32_t& status);

// --- Raw region readers -------------------------------------------------------
//
// Read the region XSTART..XEND by YSTART..YEND (1-based, inclusive) of a raw
// image of XNUMRAW by YNUMRAW pixels stored row after row from byte START
// (1-based: header length + 1) of the open input stream into DATA (XMAXDAT
// by YMAXDAT, region renumbered from 1), through BUFFER of BUFFER_SIZE
// values. X_REVERSE: the file's columns run right to left; Y_REVERSE: its
// rows run top to bottom. SIGNED false reads the integers as unsigned. SWAP
// true swaps the bytes of each value. Re-binning and transposing are not
// available (STATUS 9999). A file that ends before the region does gives
// STATUS 11005 with the region only partly filled. Values that fall outside
// DATA (a region larger than the arrays) are not stored.
void fio_inp_2dbyte(int file_id, bool is_signed, bool x_reverse, bool y_reverse, bool transpose, int xnumraw,
                    int ynumraw, int xstart, int ystart, int xend, int yend, int x_rebin, int y_rebin,
                    std::int64_t start, int buffer_size, std::int8_t* buffer, int xmaxdat, int ymaxdat,
                    int& xnumdat, int& ynumdat, float* data, std::int32_t& status);
void fio_inp_2di2(int file_id, bool swap, bool is_signed, bool x_reverse, bool y_reverse, bool transpose,
                  int xnumraw, int ynumraw, int xstart, int ystart, int xend, int yend, int x_rebin, int y_rebin,
                  std::int64_t start, int buffer_size, std::int16_t* buffer, int xmaxdat, int ymaxdat,
                  int& xnumdat, int& ynumdat, float* data, std::int32_t& status);
void fio_inp_2di4(int file_id, bool swap, bool is_signed, bool x_reverse, bool y_reverse, bool transpose,
                  int xnumraw, int ynumraw, int xstart, int ystart, int xend, int yend, int x_rebin, int y_rebin,
                  std::int64_t start, int buffer_size, std::int32_t* buffer, int xmaxdat, int ymaxdat,
                  int& xnumdat, int& ynumdat, float* data, std::int32_t& status);
void fio_inp_2dr4(int file_id, bool swap, bool x_reverse, bool y_reverse, bool transpose, int xnumraw,
                  int ynumraw, int xstart, int ystart, int xend, int yend, int x_rebin, int y_rebin,
                  std::int64_t start, int buffer_size, float* buffer, int xmaxdat, int ymaxdat, int& xnumdat,
                  int& ynumdat, float* data, std::int32_t& status);
