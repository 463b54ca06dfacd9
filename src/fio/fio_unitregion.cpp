// The raw region readers on record units: io_inp_2dbyte, io_inp_2di2 and
// io_inp_2di4. The records are read one after the other through the
// caller's buffer as the values are consumed. Keeps no state.
#include "fio/fio_unitregion.hpp"

#include "fio/fio_files.hpp"
#include "fio/fio_records.hpp"
#include "io/io.hpp"

#include <cstring>
#include <type_traits>
#include <utility>

namespace {

// The bytes of the file from a position on, record by record, through the
// caller's buffer.
class RecordBytes {
public:
    RecordBytes(int unit, int record_bytes, unsigned char* buffer)
        : unit_(unit), record_bytes_(record_bytes), buffer_(buffer)
    {
    }
    // The byte at 0-based OFFSET of the file; false beyond its end.
    bool at(std::int64_t offset, unsigned char& byte)
    {
        // Records are 1-based: with 512-byte records, offset 1030 lies in record 1030 / 512 + 1 =
        // 3, at byte 1030 % 512 = 6 within it.
        const std::int64_t record = offset / record_bytes_ + 1;
        // A record is read only when the offset leaves the one already buffered, so the bytes of a
        // row cost one read per record.
        if (record != record_) {
            int retstat = 0;
            fio_record_read_part(unit_, record, buffer_, bytes_, retstat);
            // After a failed read no record is marked as buffered, so a later call reads again
            // rather than using stale bytes.
            record_ = retstat == 0 ? record : 0;
            if (retstat != 0) return false;
        }
        const auto within = static_cast<int>(offset % record_bytes_);
        // An offset past the bytes actually read, as in a short last record, counts as the end of
        // the file.
        if (within >= bytes_) return false;
        byte = buffer_[within];
        return true;
    }

private:
    int unit_;
    int record_bytes_;
    unsigned char* buffer_;
    std::int64_t record_ = 0; // the record in the buffer, 0 none
    int bytes_ = 0;           // its bytes read
};

// T is the pixel integer and B = sizeof(T); the caller's buffer is reused as raw bytes for each
// record read.
template <class T>
void read_region(std::string_view pos, int unit, bool swap, bool is_signed, bool x_reverse, bool y_reverse,
                 int nx_file, int ny_file, int xstart, int ystart, int xend, int yend, int xbin, int ybin,
                 int record_bytes, std::int64_t start_byte, int buffer_values, T* buffer, int xmaxdat, int ymaxdat,
                 int& xnumdat, int& ynumdat, float* data, std::int32_t& status)
{
    // Does nothing if STATUS is already bad; each check below returns at the first failure,
    // leaving DATA, XNUMDAT and YNUMDAT untouched.
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    if (nx_file < 1) return st_error(status, ST_QTO + 17, pos);
    if (ny_file < 1) return st_error(status, ST_QTO + 18, pos);
    if (xstart < 1) return st_error(status, ST_QTO + 17, pos);
    if (ystart < 1) return st_error(status, ST_QTO + 18, pos);
    if (xend > nx_file) return st_error(status, ST_QTO + 5, pos);
    if (yend > ny_file) return st_error(status, ST_QTO + 6, pos);
    if (xstart > xend) return st_error(status, ST_QTO + 5, pos);
    if (ystart > yend) return st_error(status, ST_QTO + 6, pos);
    if (xbin < 1) return st_error(status, ST_QTO + 17, pos);
    if (ybin < 1) return st_error(status, ST_QTO + 18, pos);
    if (record_bytes < 1 || start_byte < 1) return st_error(status, ST_QTO + 17, pos);
    constexpr std::int64_t B = sizeof(T);
    // The buffer must hold one whole record: 256 buffer values of 2 bytes give 512 bytes, enough
    // for records of up to 512 bytes.
    if (buffer_values < 1 || static_cast<std::int64_t>(buffer_values) * B < record_bytes)
        return st_error(status, ST_QTO + 13, pos);
    // Any bin other than 1 prints a message and sets status 9999 before anything is read.
    if (xbin != 1 || ybin != 1) {
        io_write("ERROR: Re-binning on input not yet implemented", status);
        status = 9999;
        st_save(pos);
        return;
    }

    RecordBytes bytes(unit, record_bytes, reinterpret_cast<unsigned char*>(buffer));
    Array2<float> out(data, xmaxdat, ymaxdat);
    const int nx = xend - xstart + 1, ny = yend - ystart + 1;
    // With Y_REVERSE the region counts from the mirrored end: NY_FILE 100, YSTART 1, YEND 10 reads
    // file rows 91 to 100, and file row 91 (k 0) lands in row y 10.
    const int first_row = y_reverse ? ny_file - yend + 1 : ystart;
    for (int k = 0; k < ny; ++k) {
        const int file_row = first_row + k;
        const int y = y_reverse ? ny - k : k + 1;
        // 0-based byte of the row's first value: START_BYTE 513, NX_FILE 100, B 2 and file row 3
        // give 512 + 2 * 200 = 912.
        const std::int64_t row_start = start_byte - 1 + (file_row - 1) * static_cast<std::int64_t>(nx_file) * B;
        for (int x = 1; x <= nx; ++x) {
            // X_REVERSE mirrors the same way: NX_FILE 100, XSTART 1 and x 1 read file column 100.
            const int file_column = x_reverse ? nx_file - (xstart + x - 1) + 1 : xstart + x - 1;
            const std::int64_t offset = row_start + (file_column - 1) * B;
            unsigned char value_bytes[B];
            // Bytes are fetched one at a time, so a value may span two records; reaching the end
            // of the file stops with ST_IO + 1005, keeping the values stored so far.
            for (std::int64_t b = 0; b < B; ++b) {
                if (!bytes.at(offset + b, value_bytes[b])) return st_error(status, ST_IO + 1005, pos);
            }
            // Reversing the bytes converts between byte orders; io_inp_2dbyte always passes false
            // here.
            if (swap && B > 1) {
                for (std::int64_t b = 0; b < B / 2; ++b) std::swap(value_bytes[b], value_bytes[B - 1 - b]);
            }
            T value{};
            std::memcpy(&value, value_bytes, B);
            // Values outside DATA are still read, so a file ending there is still reported, but
            // they are not stored.
            if (x > xmaxdat || y > ymaxdat) continue;
            using U = std::make_unsigned_t<T>;
            // Unsigned reading goes through the unsigned type of the same width, so an 8-bit -1
            // becomes 255.0 rather than -1.0.
            out(x, y) = is_signed ? static_cast<float>(value) : static_cast<float>(static_cast<U>(value));
        }
    }
    // Only a completed read sets the counts, clipped to the array: a 300-wide region into XMAXDAT
    // 256 gives XNUMDAT 256.
    xnumdat = nx < xmaxdat ? nx : xmaxdat;
    ynumdat = ny < ymaxdat ? ny : ymaxdat;
}

} // namespace

void io_inp_2dbyte(int unit, bool is_signed, bool x_reverse, bool y_reverse, int nx_file, int ny_file, int xstart,
                   int ystart, int xend, int yend, int xbin, int ybin, int record_bytes, std::int64_t start_byte,
                   int buffer_values, std::int8_t* buffer, int xmaxdat, int ymaxdat, int& xnumdat, int& ynumdat,
                   float* data, std::int32_t& status)
{
    // A single byte has no order, so no swap is passed.
    read_region("Subroutine IO_INP_2DBYTE V0.3 ", unit, false, is_signed, x_reverse, y_reverse, nx_file, ny_file,
                xstart, ystart, xend, yend, xbin, ybin, record_bytes, start_byte, buffer_values, buffer, xmaxdat,
                ymaxdat, xnumdat, ynumdat, data, status);
}

void io_inp_2di2(int unit, bool swap, bool is_signed, bool x_reverse, bool y_reverse, int nx_file, int ny_file,
                 int xstart, int ystart, int xend, int yend, int xbin, int ybin, int record_bytes,
                 std::int64_t start_byte, int buffer_values, std::int16_t* buffer, int xmaxdat, int ymaxdat,
                 int& xnumdat, int& ynumdat, float* data, std::int32_t& status)
{
    read_region("Subroutine IO_INP_2DI2 V0.3 ", unit, swap, is_signed, x_reverse, y_reverse, nx_file, ny_file,
                xstart, ystart, xend, yend, xbin, ybin, record_bytes, start_byte, buffer_values, buffer, xmaxdat,
                ymaxdat, xnumdat, ynumdat, data, status);
}

void io_inp_2di4(int unit, bool swap, bool is_signed, bool x_reverse, bool y_reverse, int nx_file, int ny_file,
                 int xstart, int ystart, int xend, int yend, int xbin, int ybin, int record_bytes,
                 std::int64_t start_byte, int buffer_values, std::int32_t* buffer, int xmaxdat, int ymaxdat,
                 int& xnumdat, int& ynumdat, float* data, std::int32_t& status)
{
    read_region("Subroutine IO_INP_2DI4 V0.3 ", unit, swap, is_signed, x_reverse, y_reverse, nx_file, ny_file,
                xstart, ystart, xend, yend, xbin, ybin, record_bytes, start_byte, buffer_values, buffer, xmaxdat,
                ymaxdat, xnumdat, ynumdat, data, status);
}
