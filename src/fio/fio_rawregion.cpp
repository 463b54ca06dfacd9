// The raw region readers: a rectangle of a raw image of 1-byte, 2-byte or
// 4-byte integers or 4-byte reals, stored row after row behind a header of
// any length, read from the open input stream into the float data array,
// mirrored in X and Y as the file's layout needs.
//
// Raw layout: pixel (c, r) of an XNUMRAW by YNUMRAW image of B-byte values
// is at byte START - 1 + ((r - 1) * XNUMRAW + (c - 1)) * B of the file.
#include "fio/fio_files.hpp"

#include "io/io.hpp"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

// One value as a float: a float passes through unchanged, and an integer is taken as signed or,
// when IS_SIGNED is false, as its unsigned bit pattern, so an int8 of -1 gives 255.0 and an int16
// of -1 gives 65535.0.
template <class T>
float convert(T value, bool is_signed)
{
    if constexpr (std::is_same_v<T, float>) {
        return value;
    } else {
        using U = std::make_unsigned_t<T>;
        if (is_signed) return static_cast<float>(value);
        return static_cast<float>(static_cast<U>(value));
    }
}

// N values of SOURCE converted into TARGET, in a loop the compiler can
// vectorise.
template <class T>
void convert_run(const T* source, int n, bool is_signed, float* target)
{
    if constexpr (std::is_same_v<T, float>) {
        std::memcpy(target, source, static_cast<std::size_t>(n) * sizeof(float));
    } else {
        using U = std::make_unsigned_t<T>;
        // Each element follows the same signed or unsigned rule as convert. Floats are copied byte
        // for byte, since no conversion is needed.
        if (is_signed) {
            for (int i = 0; i < n; ++i) target[i] = static_cast<float>(source[i]);
        } else {
            for (int i = 0; i < n; ++i) target[i] = static_cast<float>(static_cast<U>(source[i]));
        }
    }
}

// Reads the whole raw rows of the region's band, from first_row on, in buffer loads of at most
// BUFFER_SIZE values, and stores only the region's columns in DATA. Values beyond the XMAXDAT by
// YMAXDAT array are read and dropped. XNUMDAT and YNUMDAT are set only when every row was read.
template <class T>
void read_region(std::string_view pos, std::string_view rebin_message, int file_id, bool swap, bool is_signed,
                 bool x_reverse, bool y_reverse, bool transpose, int xnumraw, int ynumraw, int xstart, int ystart,
                 int xend, int yend, int x_rebin, int y_rebin, std::int64_t start, int buffer_size, T* buffer,
                 int xmaxdat, int ymaxdat, int& xnumdat, int& ynumdat, float* data, std::int32_t& status)
{
    // xend and yend need no lower bound of their own, because xstart >= 1 and xstart <= xend
    // already imply it.
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);
    if (xnumraw < 1) return st_error(status, ST_FIO + 17, pos);
    if (ynumraw < 1) return st_error(status, ST_FIO + 18, pos);
    if (xstart < 1) return st_error(status, ST_FIO + 17, pos);
    if (ystart < 1) return st_error(status, ST_FIO + 18, pos);
    if (xend > xnumraw) return st_error(status, ST_FIO + 5, pos);
    if (yend > ynumraw) return st_error(status, ST_FIO + 6, pos);
    if (xstart > xend) return st_error(status, ST_FIO + 5, pos);
    if (ystart > yend) return st_error(status, ST_FIO + 6, pos);
    if (x_rebin < 1) return st_error(status, ST_FIO + 17, pos);
    if (y_rebin < 1) return st_error(status, ST_FIO + 18, pos);
    if (start < 1) return st_error(status, ST_FIO + 17, pos);
    if (buffer_size < 1) return st_error(status, ST_FIO + 17, pos);

    constexpr std::int64_t B = sizeof(T);
    // With Y mirrored, the region's last row is the first one in the file: ynumraw 100, ystart 10,
    // yend 20 reads raw rows 81 to 91.
    const int first_row = y_reverse ? ynumraw - yend + 1 : ystart;
    // With X mirrored, xnumraw 100, xstart 11, xend 20 gives raw columns 81 to 90, and column 90
    // is stored as x 1.
    const int last_column = x_reverse ? xnumraw - xstart + 1 : xend; // last raw column of the region
    const int nx = xend - xstart + 1;
    const int ny = yend - ystart + 1;

    int retstat = 0;
    std::int64_t got = 0;
    // Zero bytes are asked for, so this call only seeks to column 1 of first_row; the reads below
    // run on from there.
    fio_filepreadc(file_id, (first_row - 1) * static_cast<std::int64_t>(xnumraw) * B + start - 1, 0, 0, 0,
                   retstat, got, buffer);

    const bool positioned = retstat == 0;
    // Re-binning and transposing are refused with the message and status 9999, and this happens
    // before a failed seek is reported.
    if (x_rebin != 1 || y_rebin != 1 || transpose) {
        io_write(rebin_message, status);
        status = 9999;
        st_save(pos);
        return;
    }
    if (!positioned) return st_error(status, ST_IO + 1005, pos);

    // The codes are those of fio_swap_bytes: 1 swaps the bytes of each 2-byte value and 2 reverses
    // each 4-byte value. 1-byte values are never swapped.
    const int swap_code = !swap ? 0 : (B == 2 ? 1 : (B == 4 ? 2 : 0));
    Array2<float> out(data, xmaxdat, ymaxdat);
    // Every column of each band row is read, not only the region's: a 10 by 5 region of a 100-wide
    // image reads 500 values.
    const std::int64_t total = static_cast<std::int64_t>(ny) * xnumraw;
    std::int64_t done = 0;     // values taken so far
    std::int64_t in_buffer = 0; // values in the buffer
    std::int64_t used = 0;      // values of the buffer taken
    int c = 1;                  // raw column of the next value
    int y = y_reverse ? ny : 1; // output row of the row being read
    while (done < total) {
        if (used == in_buffer) {
            // The last load is cut to what is left, so no value past the band's last row is read.
            const std::int64_t want = std::min<std::int64_t>(buffer_size, total - done);
            std::int64_t bytes = 0;
            fio_filereadc(file_id, buffer_size * B, want * B, swap_code, retstat, bytes, buffer);
            // A short read ends with ST_IO + 1005. XNUMDAT and YNUMDAT then keep their old values,
            // and DATA holds only the rows stored so far.
            if (retstat != 0 || bytes < want * B) {
                // The file ends before the region does.
                return st_error(status, ST_IO + 1005, pos);
            }
            in_buffer = want;
            used = 0;
        }
        const std::int64_t chunk = std::min(in_buffer - used, total - done);
        // The chunk is taken in runs that stay within one raw row.
        for (std::int64_t k = 0; k < chunk;) {
            // A run stops at the end of the raw row, so c and y advance together: with xnumraw 100
            // and c at 71, a run holds at most 30 values.
            const int run = static_cast<int>(std::min<std::int64_t>(chunk - k, xnumraw - c + 1));
            const T* values = buffer + used + k;
            // Rows past YMAXDAT are read and dropped. With y_reverse, y counts down from ny to 1,
            // so raw row 81 of the example above goes to y 11.
            if (y >= 1 && y <= ymaxdat) {
                if (!x_reverse) {
                    // Raw columns c .. c + run - 1 go to x = column - xstart + 1.
                    const int first = std::max(c, xstart);
                    // Columns are clipped to the output width: xstart 11, xend 20, xmaxdat 8
                    // copies raw columns 11 to 18 into x 1 to 8.
                    const int last = std::min(c + run - 1, xstart - 1 + std::min(nx, xmaxdat));
                    if (first <= last)
                        convert_run(values + (first - c), last - first + 1, is_signed, &out(first - xstart + 1, y));
                } else {
                    for (int i = 0; i < run; ++i) {
                        // Raw column col goes to x = last_column - col + 1, so raw 90 gives x 1
                        // and raw 81 gives x 10. Columns outside 1..nx, or beyond XMAXDAT, are
                        // skipped.
                        const int x = last_column - (c + i) + 1;
                        if (x >= 1 && x <= nx && x <= xmaxdat) out(x, y) = convert(values[i], is_signed);
                    }
                }
            }
            k += run;
            c += run;
            if (c > xnumraw) { // the next row read
                c = 1;
                y += y_reverse ? -1 : 1;
            }
        }
        used += chunk;
        done += chunk;
    }
    // The sizes stored are those of the region, clipped to the array.
    xnumdat = std::min(xmaxdat, nx);
    ynumdat = std::min(ymaxdat, ny);
}

// The refusal message passed by the 2-byte, 4-byte and real readers.
constexpr std::string_view rebin_text = "ERROR: Re-binning, transposing on input not yet implemented";

} // namespace

// 1-byte values have no byte order, so SWAP is passed as false.
void fio_inp_2dbyte(int file_id, bool is_signed, bool x_reverse, bool y_reverse, bool transpose, int xnumraw,
                    int ynumraw, int xstart, int ystart, int xend, int yend, int x_rebin, int y_rebin,
                    std::int64_t start, int buffer_size, std::int8_t* buffer, int xmaxdat, int ymaxdat,
                    int& xnumdat, int& ynumdat, float* data, std::int32_t& status)
{
    read_region("Subroutine FIO_INP_2DBYTE V0.3 ", "ERROR: Re-binning/transposing on input not yet implemented",
                file_id, false, is_signed, x_reverse, y_reverse, transpose, xnumraw, ynumraw, xstart, ystart,
                xend, yend, x_rebin, y_rebin, start, buffer_size, buffer, xmaxdat, ymaxdat, xnumdat, ynumdat,
                data, status);
}

void fio_inp_2di2(int file_id, bool swap, bool is_signed, bool x_reverse, bool y_reverse, bool transpose,
                  int xnumraw, int ynumraw, int xstart, int ystart, int xend, int yend, int x_rebin, int y_rebin,
                  std::int64_t start, int buffer_size, std::int16_t* buffer, int xmaxdat, int ymaxdat,
                  int& xnumdat, int& ynumdat, float* data, std::int32_t& status)
{
    read_region("Subroutine FIO_INP_2DI2 V0.3 ", rebin_text, file_id, swap, is_signed, x_reverse, y_reverse,
                transpose, xnumraw, ynumraw, xstart, ystart, xend, yend, x_rebin, y_rebin, start, buffer_size,
                buffer, xmaxdat, ymaxdat, xnumdat, ynumdat, data, status);
}

void fio_inp_2di4(int file_id, bool swap, bool is_signed, bool x_reverse, bool y_reverse, bool transpose,
                  int xnumraw, int ynumraw, int xstart, int ystart, int xend, int yend, int x_rebin, int y_rebin,
                  std::int64_t start, int buffer_size, std::int32_t* buffer, int xmaxdat, int ymaxdat,
                  int& xnumdat, int& ynumdat, float* data, std::int32_t& status)
{
    read_region("Subroutine FIO_INP_2DI4 V0.3 ", rebin_text, file_id, swap, is_signed, x_reverse, y_reverse,
                transpose, xnumraw, ynumraw, xstart, ystart, xend, yend, x_rebin, y_rebin, start, buffer_size,
                buffer, xmaxdat, ymaxdat, xnumdat, ynumdat, data, status);
}

void fio_inp_2dr4(int file_id, bool swap, bool x_reverse, bool y_reverse, bool transpose, int xnumraw,
                  int ynumraw, int xstart, int ystart, int xend, int yend, int x_rebin, int y_rebin,
                  std::int64_t start, int buffer_size, float* buffer, int xmaxdat, int ymaxdat, int& xnumdat,
                  int& ynumdat, float* data, std::int32_t& status)
{
    // convert and convert_run ignore the sign flag for floats, so true is passed in its place.
    read_region("Subroutine FIO_INP_2DR4 V0.3 ", rebin_text, file_id, swap, true, x_reverse, y_reverse, transpose,
                xnumraw, ynumraw, xstart, ystart, xend, yend, x_rebin, y_rebin, start, buffer_size, buffer,
                xmaxdat, ymaxdat, xnumdat, ynumdat, data, status);
}
