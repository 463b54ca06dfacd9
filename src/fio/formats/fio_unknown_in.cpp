// The reader of raw files of an undeclared layout, fio_in_unknown: a
// sample of the file's bytes gives the bytes per pixel (the lag of the
// largest autocorrelation of the bytes), the byte order (which byte of a
// pixel varies most) and the row length (the lag of the largest
// autocorrelation of the pixel values, slow variations removed); the
// header length follows from the file size. Owns the block of the kept
// answers: the file name, the lower limit of pixels per row and the answer
// to "INPUT DATA".
//
// The transforms work in a sample of their own, so that the data arrays
// change only when an image or the autocorrelation is delivered.
#include "fio/formats/fio_binary.hpp"

#include "fio/fio_records.hpp"
#include "fio/fio_unitregion.hpp"
#include "io/io.hpp"
#include "ma/ma_fft.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int UNIT = 8;
constexpr int RECORD = 512;

struct UnknownBlock {
    std::string file_name = "test.dat";
    int lower_limit = 200;
    bool input_data = true;
};
UnknownBlock unknown;

// Mean and sample standard deviation of every STEP-th byte from FIRST.
void statistics(const std::vector<unsigned char>& bytes, int first, int step, double& mean, double& deviation)
{
    double sum = 0.0, sum2 = 0.0;
    std::int64_t n = 0;
    for (std::size_t i = static_cast<std::size_t>(first); i < bytes.size(); i += static_cast<std::size_t>(step)) {
        sum += bytes[i];
        ++n;
    }
    mean = n > 0 ? sum / static_cast<double>(n) : 0.0;
    for (std::size_t i = static_cast<std::size_t>(first); i < bytes.size(); i += static_cast<std::size_t>(step)) {
        const double d = bytes[i] - mean;
        sum2 += d * d;
    }
    deviation = n > 1 ? std::sqrt(sum2 / static_cast<double>(n - 1)) : 0.0;
}

// COUNT bytes of the file open on the unit from 0-based OFFSET (what lies
// beyond the end of the file is zero).
std::vector<unsigned char> file_bytes(std::int64_t offset, std::int64_t count)
{
    std::vector<unsigned char> bytes(static_cast<std::size_t>(count), 0);
    std::vector<unsigned char> record(RECORD);
    std::int64_t done = 0;
    while (done < count) {
        const std::int64_t at = offset + done;
        const std::int64_t number = at / RECORD + 1;
        int got = 0, retstat = 0;
        fio_record_read_part(UNIT, number, record.data(), got, retstat);
        if (retstat != 0) break;
        const std::int64_t within = at % RECORD;
        const std::int64_t take = std::min<std::int64_t>(RECORD - within, count - done);
        std::memcpy(bytes.data() + done, record.data() + within, static_cast<std::size_t>(take));
        done += take;
    }
    return bytes;
}

// Squares the magnitude of every frequency of a packed spectrum of N.
void power(std::vector<float>& d)
{
    d[0] = d[0] * d[0];
    d[1] = d[1] * d[1];
    for (std::size_t k = 2; k + 1 < d.size(); k += 2) {
        d[k] = d[k] * d[k] + d[k + 1] * d[k + 1];
        d[k + 1] = 0.0f;
    }
}

// The lag FIRST..LAST with the largest value of D (element lag + 1, 1-based;
// a later lag only when strictly larger); 0 when no value is above zero.
int best_lag(const std::vector<float>& d, int first, int last)
{
    int lag = 0;
    float best = 0.0f;
    for (int k = first; k <= last && k < static_cast<int>(d.size()); ++k) {
        if (d[static_cast<std::size_t>(k)] > best) {
            best = d[static_cast<std::size_t>(k)];
            lag = k;
        }
    }
    return lag;
}

int floor_log2(std::int64_t v)
{
    int p = 0;
    while (v > 1) {
        v >>= 1;
        ++p;
    }
    return p;
}

void close_unit()
{
    int retstat = 0;
    fio_record_close(UNIT, retstat);
}

} // namespace

void fio_unknown_reset_for_tests()
{
    unknown = UnknownBlock{};
}

void fio_in_unknown(int xmaxdat, int ymaxdat, bool& /*variances_exist*/, int& xnumdat, int& ynumdat, float* x_axis,
                    float* y_axis, float* data, float* /*variances*/, std::string& title, std::string& xlabel,
                    std::string& ylabel, std::string& zlabel, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_UNKNOWN V0.4 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);

    // The file and its size.
    UnknownBlock& k = unknown;
    std::string path;
    std::int64_t size = -1;
    for (;;) {
        static const std::string help[] = {"Name of file containing image data"};
        static const std::string error[] = {"Unacceptable input"};
        io_inpc(true, "DATA FILE NAME", 1, help, 1, error, 1, k.file_name, status);
        if (status != STATUS_GOOD) return;
        int retstat = 0;
        io_trans_path(k.file_name, retstat, path, status);
        if (status != STATUS_GOOD) return;
        if (retstat != 0 || slen(path) == 0) {
            if (!io_ask_name_again("Error in opening file, Please retype name", "", k.file_name, status)) return;
            continue;
        }
        // Opened first: a FIFO or a device is refused before its size is
        // looked at.
        int opened = 1;
        fio_record_open(UNIT, path, "READ", RECORD, opened, status);
        if (status != STATUS_GOOD) return;
        io_filesize(path, size, status);
        if (status != STATUS_GOOD) return close_unit();
        if (opened != 0) {
            if (!io_ask_name_again(size < 0 ? "WARNING: The specified file doesn't exist"
                                            : "Error in opening file, Please retype name",
                                   "", k.file_name, status))
                return;
            continue;
        }
        if (size == 0) {
            close_unit();
            return io_write("WARNING: The specified file exists, but is empty", status);
        }
        if (size < 512) {
            close_unit();
            return io_write("WARNING: The specified file is too small to deduce its type", status);
        }
        break;
    }
    io_write(" ", status);
    io_write("INFO: The file contains " + io_fmt_i(static_cast<int>(std::min<std::int64_t>(size, INT_MAX)), 12) +
                 " bytes",
             status);
    {
        static const std::string help[] = {"Enter lowest considered number of pixels per row"};
        static const std::string error[] = {"Enter integer within given range"};
        const int most = static_cast<int>(std::min<std::int64_t>(size, INT_MAX));
        int limit = std::clamp(k.lower_limit, 4, most);
        io_inpi(true, 4, most, true, "LOWER LIMIT, PIXELS PER ROW", 1, help, 1, error, limit, status);
        if (status != STATUS_GOOD) return close_unit();
        k.lower_limit = limit;
    }
    const int limit = k.lower_limit;

    // Sample sizes: M bytes at most, a transform of N = twice the largest
    // power of two not above M, from byte B on.
    const std::int64_t m = std::min<std::int64_t>({size, static_cast<std::int64_t>(xmaxdat) * ymaxdat / 2, 65536});
    if (m < 8) {
        io_write("WARNING: The program arrays are too small to deduce the file's type", status);
        return close_unit();
    }
    const int n = 2 << floor_log2(m);
    const std::int64_t spread = (size - m) * 5 / 13;
    std::int64_t offset = spread >= 1 ? std::int64_t{1} << floor_log2(spread) : 0;
    if (offset < 512) offset = 0;
    const std::int64_t first_byte = offset / RECORD * RECORD; // the start of the record holding byte B

    std::vector<float> table(static_cast<std::size_t>(2 * n));
    ma_expnt(2 * n, 2 * n, 16, table.data(), status);
    if (status != STATUS_GOOD) return close_unit();

    // The bytes per pixel.
    const std::vector<unsigned char> sample = file_bytes(first_byte, n / 2);
    std::vector<float> work(static_cast<std::size_t>(n), 0.0f);
    for (std::size_t i = 0; i < sample.size(); ++i) work[i] = sample[i];
    double mean[4] = {}, deviation[4] = {}, even_mean = 0, even_dev = 0, odd_mean = 0, odd_dev = 0;
    statistics(sample, 0, 2, even_mean, even_dev);
    statistics(sample, 1, 2, odd_mean, odd_dev);
    for (int s = 0; s < 4; ++s) statistics(sample, s, 4, mean[s], deviation[s]);
    ma_ffa8(n, n, 2 * n, table.data(), true, work.data(), status);
    power(work);
    ma_ffs8(n, n, 2 * n, table.data(), true, work.data(), status);
    if (status != STATUS_GOOD) return close_unit();
    const int p = best_lag(work, 1, 4);
    io_write(" ", status);
    io_write("INFO: There appears to be " + io_fmt_i(p, 1) + " bytes per pixel", status);

    bool little = false;
    if (p == 2) {
        little = even_dev > odd_dev;
    } else if (p == 4) {
        io_write("INFO: The data values may be 4-byte floating point or integer values", status);
        io_write("      Integer values will be ASSUMED (?)", status);
        for (int s = 0; s < 4; ++s)
            io_write("INFO: The mean value of the \"" + std::to_string(s) + "\" sequence bytes = " +
                         io_fmt_f(static_cast<float>(mean[s]), 8, 3),
                     status);
        for (int s = 0; s < 4; ++s)
            io_write("INFO: The standard deviation of the \"" + std::to_string(s) + "\" sequence bytes = " +
                         io_fmt_f(static_cast<float>(deviation[s]), 8, 3),
                     status);
        little = deviation[0] > deviation[3];
    } else {
        io_write("INFO: There appears to be " + io_fmt_i(p, 4) + " bytes per pixel", status);
        io_write("      (This data type is not supported)", status);
        return close_unit();
    }
    io_write(little ? "INFO: The data appears to be little endian (this assumes that any"
                    : "INFO: The data appears to be big endian (this assumes that any",
             status);
    io_write("      header is an even number of bytes in length)", status);
    const bool swap = little == io_big_endian();

    // The row length.
    const std::vector<unsigned char> pixels = file_bytes(first_byte, static_cast<std::int64_t>(n / 2) * p);
    std::fill(work.begin(), work.end(), 0.0f);
    for (int i = 0; i < n / 2; ++i) {
        unsigned char b[4] = {};
        std::memcpy(b, pixels.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(p),
                    static_cast<std::size_t>(p));
        if (swap) std::reverse(b, b + p);
        if (p == 2) {
            std::uint16_t v = 0;
            std::memcpy(&v, b, 2);
            work[static_cast<std::size_t>(i)] = v;
        } else {
            std::int32_t v = 0;
            std::memcpy(&v, b, 4);
            work[static_cast<std::size_t>(i)] = static_cast<float>(v);
        }
    }
    ma_ffa8(n, n, 2 * n, table.data(), true, work.data(), status);
    work[0] = 0.0f;
    const int f = std::min(std::max(8 * limit, 128), n / 8);
    for (int e = 3; e <= f + 1; ++e) work[static_cast<std::size_t>(e - 1)] = 0.0f;
    power(work);
    ma_ffs8(n, n, 2 * n, table.data(), true, work.data(), status);
    if (status != STATUS_GOOD) return close_unit();
    const int w = best_lag(work, limit + 1, static_cast<int>(m / 2) - 1);
    io_write("INFO: There appears to be " + io_fmt_i(w, 6) + " pixels per row", status);

    // The rows and the header.
    const std::int64_t row_bytes = static_cast<std::int64_t>(w) * p;
    const std::int64_t r64 = row_bytes > 0 ? size / row_bytes : 0;
    if (r64 < 1) {
        io_write("WARNING: No image layout could be deduced from the file", status);
        return close_unit();
    }
    const int rows = static_cast<int>(std::min<std::int64_t>(r64, INT_MAX));
    const std::int64_t header = size - r64 * row_bytes;
    if (header == 0) {
        io_write("INFO: The file size corresponds exactly to a " + io_fmt_i(w, 6) + " x " + io_fmt_i(rows, 6) +
                     " pixel image",
                 status);
    } else {
        io_write("INFO: The file is a maximum of " + io_fmt_i(rows, 6) + " rows, with at least" +
                     io_fmt_i(static_cast<int>(header), 10),
                 status);
        io_write("      header bytes", status);
    }

    static const std::string help[] = {"Enter \"YES\" to input the image data"};
    static const std::string error[] = {"Enter \"YES\" or \"NO\""};
    bool input = k.input_data;
    io_inpl(false, false, true, true, "INPUT DATA", 1, help, 1, error, input, status);
    if (status != STATUS_GOOD) return close_unit();
    k.input_data = input;

    int nx = 0, ny = 0;
    if (!input) {
        // The autocorrelation, shown as rows of the array's width.
        std::memcpy(data, work.data(), work.size() * sizeof(float));
        nx = std::min(n, xmaxdat);
        ny = std::max(1, n / xmaxdat);
    } else {
        const int xend = std::min(w, xmaxdat), yend = std::min(rows, ymaxdat);
        if (p == 2) {
            std::vector<std::int16_t> buffer(256);
            io_inp_2di2(UNIT, swap, false, false, false, w, rows, 1, 1, xend, yend, 1, 1, RECORD, header + 1, 256,
                        buffer.data(), xmaxdat, ymaxdat, nx, ny, data, status);
        } else {
            std::vector<std::int32_t> buffer(128);
            io_inp_2di4(UNIT, swap, false, false, false, w, rows, 1, 1, xend, yend, 1, 1, RECORD, header + 1, 128,
                        buffer.data(), xmaxdat, ymaxdat, nx, ny, data, status);
        }
    }
    close_unit();
    if (status != STATUS_GOOD) return;
    xnumdat = nx;
    ynumdat = ny;
    for (int i = 1; i <= xnumdat; ++i) x_axis[i - 1] = static_cast<float>(i) - 0.5f;
    for (int j = 1; j <= ynumdat; ++j) y_axis[j - 1] = static_cast<float>(j) - 0.5f;
    title = std::string(io_used(k.file_name)).substr(0, 80);
    xlabel = "X-axis";
    ylabel = "Y-axis";
    zlabel = "Intensity";
}

// A prompting reader tells its outcome by the extent it sets: the call is
// a good read when the extent was set.
void fio_read_unknown(FioInCall& c)
{
    int nx = 0, ny = 0;
    fio_in_unknown(c.xmaxdat, c.ymaxdat, c.variances_exist, nx, ny, c.x_axis, c.y_axis, c.data, c.variances, c.title,
                   c.xlabel, c.ylabel, c.zlabel, c.status);
    c.retstat = nx >= 1 && ny >= 1 && c.status == STATUS_GOOD ? 0 : 1;
    if (c.retstat != 0) return;
    c.xnumdat = nx;
    c.ynumdat = ny;
}
