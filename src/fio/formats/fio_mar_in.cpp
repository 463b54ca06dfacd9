// The MarResearch readers: fio_in_mar (the file, the byte-order test and
// the choice of format), fio_in_oldmar, fio_in_mar345 and the adapters of
// the front ends' rows. Keeps no state between calls. The layouts are
// described in fio_mar.hpp.
//
// Every size and count of a header is checked against the file's length
// before a pixel is stored: a file shorter than its header says is refused
// with DATA unchanged. Packed pixels are decoded by fio_in_pckimage, which
// reads no further than the file; a packed block that ends early or does
// not cover the image the header gives is refused too.
#include "fio/formats/fio_mar.hpp"

#include "fio/fio_files.hpp"
#include "fio/fio_front.hpp"
#include "fio/fio_internal.hpp"
#include "io/io.hpp"
#include "ma/ma_array.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr int RECORD_MOST = 6900; // bytes of the old format's header record
constexpr int RECORD_LEAST = 124; // the record must hold the fields read (to the end of the date)
constexpr std::int64_t MAR345_HEADER = 4096;
constexpr int KEYWORD_RECORDS = 63;
constexpr int KEYWORD_BYTES = 64;
constexpr int PAIRS_A_READ = 4096;   // overflow pairs read at a time
constexpr int BUFFER_VALUES = 16384; // raw pixels read at a time
constexpr float OLD_PIXEL_SIZE = 1.5e-4f;

// Retstat values of the readers beside those of the byte-level layer.
constexpr int REFUSED = 1;   // unusable header, packed block missing or bad
constexpr int TRUNCATED = 5; // the file ends before what its header gives

// The 4-byte word at BYTE of B, reversed when SWAP.
std::int32_t word_at(const unsigned char* b, int byte, bool swap)
{
    unsigned char w[4];
    std::memcpy(w, b + byte, 4);
    if (swap) fio_swap_bytes(w, 4, 2);
    std::int32_t v = 0;
    std::memcpy(&v, w, 4);
    return v;
}

float real_at(const unsigned char* b, int byte, bool swap)
{
    const std::int32_t bits = word_at(b, byte, swap);
    float v = 0.0f;
    std::memcpy(&v, &bits, 4);
    return v;
}

void header_problem(int file_id, std::int32_t& status)
{
    io_write("WARNING: Problem reading in file header", status);
    fio_input_close(file_id);
}

void truncated(int file_id, int& retstat, std::int32_t& status)
{
    io_write("WARNING: The file ends before the end of the image data: image not input", status);
    fio_input_close(file_id);
    retstat = TRUNCATED;
}

void size_lines(int x, int y, int nov, int xmaxdat, int ymaxdat, std::int32_t& status)
{
    io_write("INFO: Image size = " + io_fmt_i(x, 6) + io_fmt_i(y, 6) +
                 " Number of overloaded pixels = " + io_fmt_i(nov, 8),
             status);
    if (x > xmaxdat || y > ymaxdat) {
        io_write("WARNING: The image is bigger than the presently defined program arrays", status);
        io_write("         only a part of the image will be input.", status);
    }
}

// The header report; the distance (mm) is stored in metres as SAMPLE_DISTANCE.
void header_report(const std::string& date, double distance_mm, double wavelength_a, double phi_start, double phi_end,
                   std::int32_t& status)
{
    io_write("INFO: The following information has been extracted from the file header:", status);
    io_write("      Date and time of scan = " + date, status);
    io_write("      Sample to detector distance = " + io_fmt_f(distance_mm, 7, 2) + " mm ", status);
    io_write("      Wavelength is = " + io_fmt_f(wavelength_a, 9, 4) + " Angstroms", status);
    io_write("      Phi angle at the start of the oscillation = " + io_fmt_f(phi_start, 7, 3) + " degrees", status);
    io_write("      Phi angle at the end of the oscillation   = " + io_fmt_f(phi_end, 7, 3) + " degrees", status);
    io_write("      (These values may be changed using the \"GEOMETRY\" command.)", status);
    int retstat = 0;
    io_set_rkeyvalue("SAMPLE_DISTANCE", static_cast<float>(distance_mm / 1000.0), retstat, status);
}

// Decodes the packed block found from byte FROM on; false (with a warning)
// when it is missing or ends early, or would leave part of the image's
// XNUM by YNUM pixels (already limited to the arrays) undecoded (then
// nothing is decoded).
bool decode_packed(int file_id, std::int64_t from, int xmaxdat, int ymaxdat, int xnum, int ynum, int& retstat,
                   float* data, std::int32_t& status)
{
    std::int64_t got = 0;
    fio_filepreadc(file_id, from, 0, 0, 0, retstat, got, nullptr);
    if (retstat != 0) return false;
    int xp = 0, yp = 0;
    fio_in_pckimage(xmaxdat, ymaxdat, xnum, ynum, retstat, xp, yp, data);
    switch (retstat) {
    case 0: return true;
    case 4: io_write("WARNING: The packed image is smaller than the file header says: image not input", status); break;
    case 1: io_write("WARNING: No \"CCP4 packed image\" header line found: image not input", status); break;
    case 2: io_write("WARNING: No memory to decode the packed image", status); break;
    default: io_write("WARNING: The packed image data end early: image not input", status); break;
    }
    retstat = REFUSED;
    return false;
}

// Reads NOV overflow pairs from byte FROM and hands each (address, value)
// to APPLY.
template <class Apply>
bool read_overflows(int file_id, std::int64_t from, int nov, bool swap, int& retstat, Apply apply)
{
    std::vector<std::int32_t> pairs(2 * static_cast<std::size_t>(std::min(nov, PAIRS_A_READ)));
    std::int64_t offset = from;
    for (int done = 0; done < nov;) {
        const int n = std::min(nov - done, PAIRS_A_READ);
        const std::int64_t bytes = 8 * static_cast<std::int64_t>(n);
        std::int64_t got = 0;
        fio_filepreadc(file_id, offset, static_cast<std::int64_t>(pairs.size()) * 4, bytes, swap ? 2 : 0, retstat, got,
                       pairs.data());
        if (retstat != 0) return false;
        for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) apply(pairs[2 * k], pairs[2 * k + 1]);
        offset += bytes;
        done += n;
    }
    return true;
}

// DATA(column, row + 1) := VALUE for an address of an image X pixels wide,
// when the pixel lies within the arrays.
void apply_overflow(std::int64_t address, std::int32_t value, int x, int xmaxdat, int ymaxdat, float* data)
{
    const std::int64_t row = (address - 1) / x;
    const std::int64_t column = address - row * x;
    if (column >= 1 && column <= xmaxdat && row + 1 >= 1 && row + 1 <= ymaxdat)
        data[(column - 1) + row * static_cast<std::int64_t>(xmaxdat)] = static_cast<float>(value);
}

} // namespace

void fio_in_oldmar(bool packed, int file_id, bool swap, int xmaxdat, int ymaxdat, std::string& title, int& retstat,
                   int& xnumdat, int& ynumdat, float* data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_OLDMAR V0.4 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);

    // The header record, as long as one row of 16-bit pixels.
    const std::int64_t record = 2 * static_cast<std::int64_t>(xnumdat);
    if (record < RECORD_LEAST || record > RECORD_MOST) {
        header_problem(file_id, status);
        retstat = REFUSED;
        return;
    }
    std::array<unsigned char, RECORD_MOST> head{};
    std::int64_t got = 0;
    fio_filepreadc(file_id, 0, RECORD_MOST, record, 0, retstat, got, head.data());
    if (retstat != 0) return header_problem(file_id, status);

    const int x = word_at(head.data(), 0, swap);
    const int y = word_at(head.data(), 4, swap);
    const int nov = word_at(head.data(), 16, swap);
    xnumdat = x;
    ynumdat = y;
    if (y < 1 || nov < 0) {
        header_problem(file_id, status);
        retstat = REFUSED;
        return;
    }
    size_lines(x, y, nov, xmaxdat, ymaxdat, status);

    // Everything the header announces must be in the file.
    const std::int64_t image_bytes = record * y;
    const std::int64_t table_at = packed ? record : record + image_bytes;
    const std::int64_t file_size = fio_input_size();
    if (file_size < table_at + 8 * static_cast<std::int64_t>(nov)) return truncated(file_id, retstat, status);

    const std::string date(reinterpret_cast<const char*>(head.data()) + 100, 24);
    title = (std::string(io_used(title)) + " " + date).substr(0, 80);
    header_report(date, real_at(head.data(), 80, swap), real_at(head.data(), 76, swap), real_at(head.data(), 84, swap),
                  real_at(head.data(), 88, swap), status);

    const int xend = std::min(x, xmaxdat);
    const int yend = std::min(y, ymaxdat);
    if (packed) {
        if (!decode_packed(file_id, record, xmaxdat, ymaxdat, xend, yend, retstat, data, status)) {
            fio_input_close(file_id);
            return;
        }
    } else {
        std::vector<std::int16_t> buffer(BUFFER_VALUES);
        int xn = 0, yn = 0;
        fio_inp_2di2(file_id, swap, false, false, false, false, x, y, 1, 1, xend, yend, 1, 1, record + 1, BUFFER_VALUES,
                     buffer.data(), xmaxdat, ymaxdat, xn, yn, data, status);
        if (status != STATUS_GOOD) return;
    }

    // The overflow table; addresses outside the image are ignored.
    const std::int64_t pixels = static_cast<std::int64_t>(x) * y;
    if (!read_overflows(file_id, table_at, nov, swap, retstat, [&](std::int32_t address, std::int32_t value) {
            if (address >= 1 && address <= pixels) apply_overflow(address, value, x, xmaxdat, ymaxdat, data);
        })) {
        fio_input_close(file_id);
        return;
    }
    retstat = 0;
}

void fio_in_mar345(int file_id, bool swap, int xmaxdat, int ymaxdat, std::string& /*title*/, int& retstat, int& xnumdat,
                   int& ynumdat, float* data, float& x_pixel_size, float& y_pixel_size, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_MAR345 V0.3 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);

    std::array<std::int32_t, 16> w{};
    std::int64_t got = 0;
    fio_filepreadc(file_id, 0, 64, 64, swap ? 2 : 0, retstat, got, w.data());
    if (retstat != 0) return header_problem(file_id, status);

    const int x = w[1];
    const int nov = w[2];
    const std::int32_t total = w[5];
    if (x < 1 || total < x || nov < 0) {
        header_problem(file_id, status);
        retstat = REFUSED;
        return;
    }
    const int y = total / x;
    xnumdat = x;
    ynumdat = y;
    size_lines(x, y, nov, xmaxdat, ymaxdat, status);
    const std::int64_t file_size = fio_input_size();
    if (file_size < MAR345_HEADER + 8 * static_cast<std::int64_t>(nov)) return truncated(file_id, retstat, status);

    // The keyword records up to "END OF HEADER".
    std::string date(24, ' ');
    std::int64_t scan_from = KEYWORD_BYTES;
    for (int k = 0; k < KEYWORD_RECORDS; ++k) {
        std::array<char, KEYWORD_BYTES> line{};
        fio_filepreadc(file_id, scan_from, KEYWORD_BYTES, KEYWORD_BYTES, 0, retstat, got, line.data());
        if (retstat != 0) return header_problem(file_id, status);
        scan_from += KEYWORD_BYTES;
        const std::string_view text(line.data(), line.size());
        if (text.starts_with("END OF HEADER")) break;
        if (text.starts_with("DATE")) date = std::string(text.substr(5, 24));
    }

    header_report(date, w[9] / 1000.0, w[8] / 1.0e6, w[10] / 1000.0, w[11] / 1000.0, status);

    const int xend = std::min(x, xmaxdat);
    const int yend = std::min(y, ymaxdat);
    if (!decode_packed(file_id, scan_from, xmaxdat, ymaxdat, xend, yend, retstat, data, status)) {
        fio_input_close(file_id);
        return;
    }

    if (nov > 0 &&
        !read_overflows(file_id, MAR345_HEADER, nov, swap, retstat, [&](std::int32_t address, std::int32_t value) {
            if (address < 1 || address > total) {
                io_write("WARNING: Invalid Overloaded pixel address: " + io_fmt_i(address, 14), status);
                return;
            }
            apply_overflow(address, value, x, xmaxdat, ymaxdat, data);
        })) {
        fio_input_close(file_id);
        return;
    }
    xnumdat = xend;
    ynumdat = yend;
    x_pixel_size = static_cast<float>(w[6] / 1.0e6);
    y_pixel_size = static_cast<float>(w[7] / 1.0e6);
    retstat = 0;
}

void fio_in_mar(bool file_defined, bool packed, int xmaxdat, int ymaxdat, bool& /*variances_exist*/,
                std::string& file_name, int& retstat, int& xnumdat, int& ynumdat, float* x_axis, float* y_axis,
                float* data, float* /*variances*/, std::string& title, std::string& xlabel, std::string& ylabel,
                std::string& zlabel, float& x_pixel_size, float& y_pixel_size, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_MAR V0.7 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);

    if (!file_defined) {
        static const std::string help[] = {"Name of file containing data set"};
        static const std::string error[] = {"Unacceptable input"};
        io_inpc(true, "DATA FILE NAME", 1, help, 1, error, 1, file_name, status);
        if (status != STATUS_GOOD) {
            xnumdat = ynumdat = 0;
            retstat = 1;
            return;
        }
    }
    title = std::string(io_used(file_name).substr(0, 80));
    std::string path;
    io_trans_path(file_name, retstat, path, status);
    if (status != STATUS_GOOD) return;
    if (retstat != 0) {
        io_write("WARNING: Problem in opening file (bad file directory path)", status);
        return;
    }

    int file_id = FIO_INPUT_STREAM;
    int open_retstat = 3;
    if (slen(path) > 0) fio_fileopen(path, "READ", open_retstat, file_id, status);
    if (status != STATUS_GOOD) return;
    xnumdat = ynumdat = 0;
    if (open_retstat != 0) {
        fio_input_close(FIO_INPUT_STREAM);
        io_write("WARNING: Problem in opening file (data is not defined):", status);
        io_write("         " + std::string(io_used(file_name)), status);
        retstat = -1;
        return;
    }

    // The first word decides the byte order and the format.
    std::int32_t first = 0;
    std::int64_t got = 0;
    fio_filepreadc(file_id, 0, 4, 4, 0, retstat, got, &first);
    if (retstat != 0) {
        io_write("WARNING: Problem reading in file header", status);
        fio_input_close(file_id);
        return;
    }
    const bool swap = first != 1200 && first != 2000 && first != 2300 && first != 3450 && first != 1234;
    if (swap) fio_swap_bytes(&first, 4, 2);

    if (first == 1234) {
        fio_in_mar345(file_id, swap, xmaxdat, ymaxdat, title, retstat, xnumdat, ynumdat, data, x_pixel_size,
                      y_pixel_size, status);
    } else {
        xnumdat = first;
        fio_in_oldmar(packed, file_id, swap, xmaxdat, ymaxdat, title, retstat, xnumdat, ynumdat, data, status);
        if (status == STATUS_GOOD && retstat == 0) {
            x_pixel_size = OLD_PIXEL_SIZE;
            y_pixel_size = OLD_PIXEL_SIZE;
        }
    }
    fio_input_close(FIO_INPUT_STREAM);
    if (status != STATUS_GOOD) return;
    if (retstat != 0) {
        xnumdat = ynumdat = 0;
        return;
    }

    xnumdat = std::min(xnumdat, xmaxdat);
    ynumdat = std::min(ynumdat, ymaxdat);
    // The file's first row becomes the highest row.
    ma_rflip(false, xmaxdat, ymaxdat, 1, 1, xnumdat, ynumdat, data, status);
    for (int i = 1; i <= xnumdat; ++i) x_axis[i - 1] = static_cast<float>(i) - 0.5f;
    for (int j = 1; j <= ynumdat; ++j) y_axis[j - 1] = static_cast<float>(j) - 0.5f;
    xlabel = "Columns";
    ylabel = "Rows";
    zlabel = "Intensity";
}

void fio_read_mar(FioInCall& c)
{
    fio_in_mar(c.file_defined, false, c.xmaxdat, c.ymaxdat, c.variances_exist, c.file_name, c.retstat, c.xnumdat,
               c.ynumdat, c.x_axis, c.y_axis, c.data, c.variances, c.title, c.xlabel, c.ylabel, c.zlabel,
               c.x_pixel_size, c.y_pixel_size, c.status);
}

void fio_read_mar_packed(FioInCall& c)
{
    fio_in_mar(c.file_defined, true, c.xmaxdat, c.ymaxdat, c.variances_exist, c.file_name, c.retstat, c.xnumdat,
               c.ynumdat, c.x_axis, c.y_axis, c.data, c.variances, c.title, c.xlabel, c.ylabel, c.zlabel,
               c.x_pixel_size, c.y_pixel_size, c.status);
}
