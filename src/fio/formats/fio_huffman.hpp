// The Huffman-coded test format (default file "test.huf"): a loss-free
// store of a 16-bit image made to try predictive Huffman coding. Each pixel
// is replaced by its residual from a prediction made of neighbours already
// coded; residuals MIN..MAX get a Huffman code built from their counts,
// every other residual follows an escape code.
//
// Layout (32-bit integers in the writing machine's byte order; bytes from
// the start of the file; n = MAX - MIN + 2 symbols):
//
//   bytes               field
//   0-3                 NX, pixels per row
//   4-7                 NY, rows
//   8-11                16 (bits per value; not checked on input)
//   12-15               predictor, 1-4
//   16-19               MIN
//   20-23               MAX
//   24 .. 24+n-1        code length of each symbol index 0..n-1, a byte each
//                       (0: unused; at most 32)
//   24+n .. 24+5n-1     code of each symbol index, 32-bit, its bits
//                       right-aligned
//   24+5n on            the bit stream, most significant bit first, the
//                       last byte completed with zero bits
//
// Symbol index 0 is the escape; index k >= 1 is the residual MIN + k - 1.
// Pixels run along the rows from the first to the last. A residual r in
// MIN..MAX is sent as its symbol's code; any other as the escape's code
// followed by r in 16 bits (two's complement) when |r| <= 32767, else by
// the 16 bits 0x8000 and r in 32 bits.
//
// Residuals: x is the pixel (unsigned 16-bit), a its left neighbour, b the
// pixel of the same column in the row before, c the left neighbour of b, d
// the right neighbour of b; divisions are integer divisions of sums.
//
//   position                     predictor 1   2             3                 4
//   first pixel of the image     0             0             0                 0
//   rest of the first row        a             a             a                 a
//   first column, later rows     b             b             b                 (b + d) / 2
//   last column, later rows      a             (a + b) / 2   (a + b + c) / 3   (a + b + c) / 3
//   other pixels                 a             (a + b) / 2   (a + b + c) / 3   (a + b + c + d) / 4
//
// r = x - prediction; the reader forms x = prediction + r modulo 65536.
#pragma once

#include "fio/fio_front.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// The symbol range of the front-end routines and the most symbols a table
// of the coder holds.
constexpr int FIO_HUFFMAN_MIN = -127;
constexpr int FIO_HUFFMAN_MAX = 127;
constexpr int FIO_HUFFMAN_TABLE = 512;

// --- Front-end routines ------------------------------------------------------

// Writes the region XSTART..XEND by YSTART..YEND of DATA, each value
// rounded half away from zero and held to 0..65535. Asks for the file name
// (kept, initially "test.huf"), the predictor (kept, initially 1) and the
// mode (kept, initially 0): 0 builds the code from this image, 1 uses the
// code of the last good output of the run (refused while there is none, or
// when a residual of this image has no code in it). Nothing is kept of a
// file that could not be written whole. RETSTAT 0 written; 1 the file could
// not be opened; 2 the image could not be coded or written. GUI, INPUT_FILE,
// the axes and the texts are not used. XMAXDAT / YMAXDAT below 1 give
// 180001 / 180002, a region outside the arrays 180005 / 180006.
void fio_out_huffman(bool gui, std::string_view input_file, int xmaxdat, int ymaxdat, int xstart, int ystart,
                     int xend, int yend, const float* x_axis, const float* y_axis, const float* data,
                     std::string_view title, std::string_view xlabel, std::string_view ylabel,
                     std::string_view zlabel, int& retstat, std::int32_t& status);

// Reads a Huffman-coded file, asking for its name (kept, initially
// "test.huf"; a file that cannot be opened is asked again; an escape ends
// the input). An image larger than the arrays is cut to them. A file that
// cannot be decoded changes nothing of the arguments but the kept name.
// XMAXDAT / YMAXDAT below 1 give 180001 / 180002.
void fio_in_huffman(int xmaxdat, int ymaxdat, bool& variances_exist, int& xnumdat, int& ynumdat, float* x_axis,
                    float* y_axis, float* data, float* variances, std::string& title, std::string& xlabel,
                    std::string& ylabel, std::string& zlabel, std::int32_t& status);

// WORK(i, j) (16-bit, row length NX) := DATA(XSTART + i - 1, YSTART + j - 1)
// rounded half away from zero and held to 0..65535 (NaN gives 0).
void fio_subouthuff(int xmaxdat, int ymaxdat, int xstart, int ystart, int xend, int yend, const float* data,
                    int nx, int ny, std::uint16_t* work);
// DATA(i, j) := IMAGE(i, j) for i up to NX and j up to NY (row length
// XMAXDAT in both).
void fio_in_subhuff(int xmaxdat, int ymaxdat, int nx, int ny, const std::uint16_t* image, float* data);

// --- Coder and decoder on the byte-level streams -----------------------------

// Codes the region of IMAGE (XMAX by YMAX, 16-bit, first index fastest) to
// the output stream FILE_ID. MODE 0 builds the code (CODE_LENGTHS and
// CODES receive it), 1 uses the tables given. Nothing is written unless
// every check passes. RETSTAT 0 good; 1 MODE not 0 or 1, or PREDICTOR not
// 1-4; 2 MIN below -65534, MAX above 65535 or MAX below MIN; 3 more than
// FIO_HUFFMAN_TABLE symbols; 4 XMAX or YMAX below 1; 5 bad column range;
// 6 bad row range; 7 a code longer than 32 bits; 8 (mode 1) a residual of
// the image whose symbol has no code, or tables that are no prefix code;
// 9 a write failed.
void fio_out_2di2c(int file_id, int mode, int predictor, int min, int max, int xmax, int ymax, int xstart,
                   int ystart, int xend, int yend, const std::uint16_t* image, int code_lengths[], std::uint32_t codes[],
                   int& retstat);

// The checks of fio_out_2di2c and, for MODE 0, the building of the code,
// without writing anything: RETSTAT as there (never 9).
void fio_huffman_check(int mode, int predictor, int min, int max, int xmax, int ymax, int xstart, int ystart,
                       int xend, int yend, const std::uint16_t* image, int code_lengths[], std::uint32_t codes[],
                       int& retstat);

// Decodes the input stream FILE_ID into IMAGE (XMAX by YMAX, 16-bit, row
// length XMAX); NX and NY are the file's sizes (only the part within XMAX by
// YMAX is stored). RETSTAT 0 good; 1 XMAX or YMAX below 1; 3 MAX - MIN is
// 2047 or more; 4 no memory for the tables; 5 the header is short or holds
// sizes below 1, a predictor outside 1-4 or MAX below MIN; 6 the code table
// is no prefix code (a length above 32, a code wider than its length, a
// code that begins another) or has no code; 7 the bit stream ends early or
// holds bits that begin no code; 8 bytes follow the image's last code (the
// header's sizes are not those the image was coded with). Every row is
// decoded, also those beyond YMAX, so that a stream cut short is found
// whatever the arrays' size. IMAGE may be changed on any RETSTAT.
void fio_in_2di2c(int file_id, int xmax, int ymax, int& nx, int& ny, std::uint16_t* image, int& retstat);

// --- Shared pieces of the coding (also for measures of compression) ----------

// The prediction of pixel (X, Y) (1-based) of an image NX pixels wide by
// PREDICTOR 1-4: ROW holds the pixels of row Y (those before X are used),
// ABOVE those of row Y - 1 (not used for Y = 1). In a one-pixel-wide image
// the first column's pixel has no right neighbour above it and is
// predicted by b alone.
int fio_huffman_predict(int predictor, int x, int y, int nx, const std::uint16_t* row, const std::uint16_t* above);

// The Huffman code of NUM symbols with the COUNTS given (0: unused):
// LENGTHS (0 for an unused symbol) and CODES, bits right-aligned. Pairs are
// merged smallest count first, the first symbol in index order among equal
// counts taking bit 1; a single used symbol gets the code 0 of length 1.
// Lengths may exceed 32 for extreme counts (the caller refuses them).
void fio_huffman_code(int num, const std::int64_t counts[], int lengths[], std::uint32_t codes[]);

// The adapters of the front ends' rows.
void fio_read_huffman(FioInCall& c);
void fio_write_huffman(FioOutCall& c);

// Test seam: the kept names, predictor, mode and code start afresh.
void fio_huffman_reset_for_tests();
