// The scaled binary array writer (io_uwrite_rarray) and the data range of a
// region (io_rminmax). Keeps no state.
#include "fio/fio_uwrite.hpp"

#include "fio/fio_files.hpp"
#include "fio/fio_records.hpp"
#include "io/io.hpp"
#include "ma/ma_array.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// V scaled by FACTOR after taking off OFFSET, rounded half away from zero
// and held within LO..HI (a value that is not a number gives 0).
double scaled(double v, double offset, double factor, double lo, double hi)
{
    // std::round rounds half away from zero: v 10, OFFSET 0 and FACTOR 25.55 give round(255.5) =
    // 256, which the clamp to 0..255 brings back to 255.
    const double s = std::round((v - offset) * factor);
    // A NaN input survives rounding, so it is mapped to 0 before clamping.
    if (std::isnan(s)) return 0.0;
    return std::clamp(s, lo, hi);
}

// Prints the failure notice with ERROR_NUMBER, the errno value captured at the write, in an 8-wide
// field.
void write_failure(int error_number, std::int32_t& status)
{
    io_write(" ", status);
    io_write("ERROR: Failed to output binary data to a file. May be the file system,", status);
    io_write("       or your quota, are full.", status);
    io_write(" ", status);
    io_write("       " + io_fmt_i(error_number, 8), status);
    io_write("       (This value is system dependent; see system documentation.)", status);
    io_write(" ", status);
}

} // namespace

// Checks the sizes and the region, then leaves the search to ma_rminmax.
void io_rminmax(int xmaxdat, int ymaxdat, const float* data, int xstart, int ystart, int xend, int yend,
                float& minimum, float& maximum, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_RMINMAX V0.2 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_IO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_IO + 2, pos);
    if (xstart < 1 || xend < xstart || xend > xmaxdat) return st_error(status, ST_IO + 5, pos);
    if (ystart < 1 || yend < ystart || yend > ymaxdat) return st_error(status, ST_IO + 6, pos);
    ma_rminmax(xmaxdat, ymaxdat, data, xstart, ystart, xend, yend, minimum, maximum, status);
}

void io_uwrite_rarray(bool ask_range, int unit, int xmaxdat, int ymaxdat, int xstart, int ystart, int xend,
                      int yend, const float* data, int record_bytes, char type, int num_bytes, bool big_endian,
                      bool one_record_per_line, bool column_order, bool top_down, int& record, float& lower,
                      float& upper, int& retstat, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_UWRITE_RARRAY V0.4 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_IO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_IO + 2, pos);
    if (xstart < 1 || xend > xmaxdat || xend < xstart) return st_error(status, ST_IO + 5, pos);
    if (ystart < 1 || yend > ymaxdat || yend < ystart) return st_error(status, ST_IO + 6, pos);
    // A record length below 1 is echoed to standard output before the error.
    if (record_bytes < 1) {
        io_say_stdout("record_length = " + io_fmt_i(record_bytes, 6));
        return st_error(status, ST_IO + 17, pos);
    }
    if (record_bytes > 12000) return st_error(status, ST_IO + 9, pos);
    // Lower-case 'i' and 'r' are accepted as 'I' and 'R'.
    const char letter = type == 'i' ? 'I' : (type == 'r' ? 'R' : type);
    if (letter != 'I' && letter != 'R') return st_error(status, ST_IO + 33, pos);
    // Reals are written only as 4-byte values; integers as 1, 2 or 4 bytes.
    if ((num_bytes != 1 && num_bytes != 2 && num_bytes != 4) || (letter == 'R' && num_bytes != 4)) {
        io_say_stdout("ERROR: Unsupported data type: num_bytes = " + io_fmt_i(num_bytes, 6));
        return st_error(status, ST_IO + 17, pos);
    }
    // A record must hold at least one value, or no value would ever be written.
    const int per_record = record_bytes / num_bytes;
    if (per_record < 1) return st_error(status, ST_IO + 17, pos);

    // The data range is found first so it can be printed and offered as defaults; a bad status
    // from it returns before any prompt.
    if (ask_range) {
        float minimum = 0.0f, maximum = 0.0f;
        io_rminmax(xmaxdat, ymaxdat, data, xstart, ystart, xend, yend, minimum, maximum, status);
        if (status != STATUS_GOOD) return;
        io_write("INFO: Data minimum value = " + io_fmt_g(minimum, 14, 7), status);
        io_write("INFO: Data maximum value = " + io_fmt_g(maximum, 14, 7), status);
        // The default LOWER is the smaller of the data minimum and FLOOR, which is 0 for 1- and
        // 2-byte output and -2147483648 for 4-byte output.
        const float floor = num_bytes == 4 ? -2147483648.0f : 0.0f;
        lower = minimum < floor ? minimum : floor;
        static const std::string error[] = {"Enter a valid real number"};
        static const std::string lower_help[] = {"Enter lowest value to be scaled to output range"};
        // LOWER may be entered from -1.7e38 up to the data maximum.
        io_inpr(true, -1.7e38f, maximum, true, "LOWER LIMIT OF RANGE", 1, lower_help, 1, error, lower, status);
        // The default UPPER is the data maximum for 1-byte output, and at least 65535 or
        // 2147483648 for the wider types; it may be entered from LOWER up to 1.7e38.
        if (num_bytes == 1) {
            upper = maximum;
        } else if (num_bytes == 2) {
            upper = maximum > 65535.0f ? maximum : 65535.0f;
        } else {
            upper = maximum > 2147483648.0f ? maximum : 2147483648.0f;
        }
        static const std::string upper_help[] = {"Enter Highest value to be scaled to output range"};
        io_inpr(true, lower, 1.7e38f, true, "UPPER LIMIT OF RANGE", 1, upper_help, 1, error, upper, status);
        if (status != STATUS_GOOD) return;
    }

    // The integer scales; a range without scale is refused.
    double factor = 1.0;
    // Reals keep FACTOR 1 and are not scaled.
    if (letter == 'I') {
        const double lo = lower, hi = upper;
        // 4-byte output is scaled symmetrically about zero with no offset: LOWER -10 and UPPER 20
        // give FACTOR 2^31 / 20, so 20 maps to 2147483648, clamped to 2147483647, and -10 maps to
        // -1073741824.
        if (num_bytes == 4) {
            const double m = std::max(std::fabs(lo), std::fabs(hi));
            // Written as !(m > 0) so that a NaN range is refused as well as a zero one.
            if (!(m > 0.0)) return st_error(status, ST_IO + 21, pos);
            factor = 2147483648.0 / m;
        } else {
            if (!(hi != lo)) return st_error(status, ST_IO + 21, pos);
            // 1- and 2-byte output maps LOWER..UPPER onto 0..255 or 0..65535: LOWER 0, UPPER 1000
            // and 1 byte give FACTOR 0.255, so 500 becomes round(127.5) = 128.
            factor = (num_bytes == 1 ? 255.0 : 65535.0) / (hi - lo);
        }
    }

    if (fio_record_length(unit) != record_bytes) {
        // The unit is not open for records of this length: nothing can be written.
        write_failure(EBADF, status);
        retstat = 1;
        return;
    }

    // Values are built in host order, and each whole record is swapped when the requested order
    // differs; swap_code passes 1 for 2-byte and 2 for 4-byte values to fio_swap_bytes.
    const bool swap = num_bytes > 1 && big_endian != io_big_endian();
    const int swap_code = num_bytes == 2 ? 1 : 2;
    // The record buffer starts zeroed, so bytes past PER_RECORD values, and the unused tail of a
    // last partial record, are written as zeros.
    std::vector<unsigned char> buffer(static_cast<std::size_t>(record_bytes), 0);
    int filled = 0;
    bool failed = false;

    auto flush = [&]() {
        if (swap) fio_swap_bytes(buffer.data(), static_cast<std::int64_t>(per_record) * num_bytes, swap_code);
        int write_retstat = 0;
        fio_record_write(unit, record, buffer.data(), write_retstat);
        // errno is read right after the write, before other calls may change it.
        const int error_number = errno;
        // The record number advances even on a failed write; FAILED then stops the loops below.
        ++record;
        std::fill(buffer.begin(), buffer.end(), 0);
        filled = 0;
        if (write_retstat != 0) {
            write_failure(error_number, status);
            retstat = 1;
            failed = true;
        }
    };
    // N values of V into the record buffer at OUT: a whole run at a time,
    // the conversion chosen once for the run.
    auto convert = [&](const float* v, int n, unsigned char* out) {
        // Reals are copied as raw 4-byte host floats; any swapping happens in flush.
        if (letter == 'R') {
            std::memcpy(out, v, static_cast<std::size_t>(n) * 4);
        } else if (num_bytes == 1) {
            for (int i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(scaled(v[i], lower, factor, 0.0, 255.0));
        } else if (num_bytes == 2) {
            for (int i = 0; i < n; ++i) {
                const auto u = static_cast<std::uint16_t>(scaled(v[i], lower, factor, 0.0, 65535.0));
                std::memcpy(out + 2 * i, &u, 2);
            }
        } else {
            for (int i = 0; i < n; ++i) {
                const auto w = static_cast<std::int32_t>(scaled(v[i], 0.0, factor, -2147483647.0, 2147483647.0));
                std::memcpy(out + 4 * i, &w, 4);
            }
        }
    };

    Array2<const float> a(data, xmaxdat, ymaxdat);
    const int nx = xend - xstart + 1;
    const int ny = yend - ystart + 1;
    // The line length is one record's worth when each line gets its own record, else the full row
    // (NX) or column (NY).
    const int inner = one_record_per_line ? per_record : (column_order ? ny : nx);
    // One line of values (a row, or a column), padded with LOWER to a
    // whole record when each line has records of its own, written through
    // the records it fills.
    std::vector<float> line(static_cast<std::size_t>(inner));
    auto put_line = [&]() {
        // A line fills the buffer across records: PER_RECORD 100, FILLED 70 and a 50-value line
        // store 30, write the record, then store 20 in the next one.
        for (int k = 0; k < inner && !failed;) {
            const int n = std::min(inner - k, per_record - filled);
            convert(line.data() + k, n, buffer.data() + static_cast<std::ptrdiff_t>(filled) * num_bytes);
            filled += n;
            k += n;
            if (filled == per_record) flush();
        }
    };
    if (!column_order) {
        // With a record per line, values beyond one record are left out and short lines are padded
        // with LOWER, which scales to 0 for 1- and 2-byte output.
        const int take = std::min(nx, inner);
        for (int k = 0; k < ny && !failed; ++k) {
            // TOP_DOWN starts from row YEND and works down to YSTART.
            const int y = top_down ? yend - k : ystart + k;
            // A row is taken as one contiguous run of TAKE values starting at (XSTART, y).
            const float* row = &a(xstart, y);
            std::copy(row, row + take, line.begin());
            std::fill(line.begin() + take, line.end(), lower);
            put_line();
        }
    } else {
        for (int x = xstart; x <= xend && !failed; ++x) {
            // Columns are gathered value by value from YSTART, padded with LOWER past NY.
            for (int p = 1; p <= inner; ++p)
                line[static_cast<std::size_t>(p - 1)] = p <= ny ? a(x, ystart + p - 1) : lower;
            put_line();
        }
    }
    // A last, partly filled record is written with its remaining values zero.
    if (!failed && filled > 0) flush();
}
