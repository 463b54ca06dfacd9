// TIFF output: the writer fio_out_tiff and the directory-entry builders
// fio_out_tiffshort, fio_out_tifflong, fio_out_tiffrat, fio_out_tiffchar.
// Owns the block of the kept keyboard output name (initially "qalto.tif").
//
// File written (all multi-byte fields in the machine's byte order):
//
//   bytes 0-7      "II" or "MM", 42, first directory at 8
//   bytes 8-9      13 entries
//   bytes 10-165   entries, 12 bytes each:
//                    256 width LONG NX         257 height LONG NY
//                    258 bits SHORT 8/16/32    259 compression SHORT 1
//                    262 photometric SHORT 0   270 description ASCII at 186
//                    273 strip offset LONG 512 278 rows per strip LONG NY
//                    279 strip bytes LONG NX*NY*B
//                    282 X resolution RATIONAL at 170
//                    283 Y resolution RATIONAL at 178
//                    296 resolution unit SHORT 3 (centimetre)
//                    339 sample format SHORT 1 (integers) or 3 (floats)
//   bytes 166-169  0: no further directory
//   bytes 170-185  X and Y resolution: pixels per centimetre * 10000 / 10000
//   bytes 186-511  description and its zero byte, then zeros
//   byte 512 on    the rows of the region, top row first, in 512-byte
//                  records, the last one padded with zeros
#include "fio/formats/fio_tiff.hpp"

#include "fio/fio_internal.hpp"
#include "fio/fio_records.hpp"
#include "fio/fio_uwrite.hpp"
#include "gs/gs.hpp"
#include "io/io.hpp"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

struct TiffOutBlock {
    std::string output_name = "qalto.tif";
};
TiffOutBlock tiff_out;

constexpr int TIFF_UNIT = 9;
constexpr int HEADER_BYTES = 512;
constexpr int X_RESOLUTION_AT = 170;
constexpr int Y_RESOLUTION_AT = 178;
constexpr int DESCRIPTION_AT = 186;
// The longest description that fits the header with its zero byte.
constexpr int DESCRIPTION_MOST = HEADER_BYTES - DESCRIPTION_AT - 1;

void put(unsigned char* b, std::uint32_t v, int n, bool big)
{
    for (int k = 0; k < n; ++k) {
        const int shift = 8 * (big ? n - 1 - k : k);
        b[k] = static_cast<unsigned char>(v >> shift);
    }
}

// The 12 bytes of an entry; false when they do not fit the buffer.
bool entry(bool big, int buffer_size, int position, int tag, int type, std::uint32_t count, unsigned char* buffer)
{
    if (position < 0 || position > buffer_size - 12) return false;
    unsigned char* e = buffer + position;
    std::memset(e, 0, 12);
    put(e, static_cast<std::uint32_t>(tag), 2, big);
    put(e + 2, static_cast<std::uint32_t>(type), 2, big);
    put(e + 4, count, 4, big);
    return true;
}

// The resolution of a pixel size in metres: pixels per centimetre times
// 10000 over 10000; 1/1 for a size that gives none (zero, negative, not a
// number, or beyond the range of the field).
std::array<std::uint32_t, 2> resolution(float pixel_size)
{
    const double numerator = std::round(100.0 / static_cast<double>(pixel_size));
    if (!(pixel_size > 0.0f) || !(numerator >= 1.0) || numerator > 4294967295.0) return {1, 1};
    return {static_cast<std::uint32_t>(numerator), 10000};
}

// The description of TITLE, cut to fit the header.
std::string description(std::string_view title)
{
    std::string text(io_used(title));
    if (text.size() <= 3) text = std::string(io_used("QALTO: " + text));
    if (text.size() > static_cast<std::size_t>(DESCRIPTION_MOST)) text.resize(DESCRIPTION_MOST);
    return text;
}

// The keyboard menu of data types: false after an escape.
bool choose_data_type(int& data_type, std::int32_t& status)
{
    static const std::string items[] = {"1 BYTE UNSIGNED INTEGERS", "2 BYTE UNSIGNED INTEGERS",
                                        "4 BYTE FLOATING POINT REALS"};
    static const std::string help[] = {
        "Enter data type to output for the pixel data. At present the following",
        "options are available:",
        "",
        "   1 BYTE UNSIGNED INTEGERS: 8 bits per pixel grey-scale, suitable for",
        "   common image display programs.",
        "",
        "   2 BYTE UNSIGNED INTEGERS: 16 bits per pixel grey-scale, for more",
        "   scientific use.",
        "   4 BYTE FLOATING POINT REALS: suitablefor temporary storage.",
    };
    static const std::string error[] = {"ENTER ONE OF AVAILABLE CHOICES"};
    std::string choice = data_type == 8 ? items[0] : (data_type == 16 ? items[1] : items[2]);
    for (;;) {
        io_menu(true, "DATA TYPE FOR PIXEL VALUES", 9, help, 1, error, 3, 3, items, choice, status);
        if (status != STATUS_GOOD) return false;
        if (choice == items[0]) {
            data_type = 8;
        } else if (choice == items[1]) {
            data_type = 16;
        } else if (choice == items[2]) {
            data_type = -32;
        } else {
            choice = items[0];
            continue;
        }
        return true;
    }
}

} // namespace

void fio_tiff_out_reset_for_tests()
{
    tiff_out = TiffOutBlock{};
}

void fio_out_tiffshort(bool big_endian_order, int buffer_size, int position, int tag, int value,
                       unsigned char* buffer, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_OUT_TIFFSHORT V0.2 ";
    if (st_bad(status, pos)) return;
    if (!entry(big_endian_order, buffer_size, position, tag, 3, 1, buffer)) return st_error(status, ST_FIO + 5, pos);
    put(buffer + position + 8, static_cast<std::uint32_t>(value), 2, big_endian_order);
}

void fio_out_tifflong(bool big_endian_order, int buffer_size, int position, int tag, std::uint32_t value,
                      unsigned char* buffer, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_OUT_TIFFLONG V0.2 ";
    if (st_bad(status, pos)) return;
    if (!entry(big_endian_order, buffer_size, position, tag, 4, 1, buffer)) return st_error(status, ST_FIO + 5, pos);
    put(buffer + position + 8, value, 4, big_endian_order);
}

void fio_out_tiffrat(bool big_endian_order, int buffer_size, int position, int tag, int data_position,
                     std::uint32_t numerator, std::uint32_t denominator, unsigned char* buffer,
                     std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_OUT_TIFFRAT V0.2 ";
    if (st_bad(status, pos)) return;
    if (data_position < 0 || data_position > buffer_size - 8 ||
        !entry(big_endian_order, buffer_size, position, tag, 5, 1, buffer))
        return st_error(status, ST_FIO + 5, pos);
    put(buffer + position + 8, static_cast<std::uint32_t>(data_position), 4, big_endian_order);
    put(buffer + data_position, numerator, 4, big_endian_order);
    put(buffer + data_position + 4, denominator, 4, big_endian_order);
}

void fio_out_tiffchar(bool big_endian_order, int buffer_size, int position, int tag, int data_position,
                      std::string_view text, unsigned char* buffer, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_OUT_TIFFCHAR V0.2 ";
    if (st_bad(status, pos)) return;
    const auto count = static_cast<std::int64_t>(text.size()) + 1;
    if (data_position < 0 || count > buffer_size - data_position ||
        !entry(big_endian_order, buffer_size, position, tag, 2, static_cast<std::uint32_t>(count), buffer))
        return st_error(status, ST_FIO + 5, pos);
    put(buffer + position + 8, static_cast<std::uint32_t>(data_position), 4, big_endian_order);
    if (!text.empty()) std::memcpy(buffer + data_position, text.data(), text.size());
    buffer[data_position + count - 1] = 0;
}

void fio_out_tiff(bool gui, std::string_view input_file, int xmaxdat, int ymaxdat, int xstart, int ystart,
                  int xend, int yend, const float* data, std::string_view title, std::string_view /*xlabel*/,
                  std::string_view /*ylabel*/, std::string_view /*zlabel*/, float x_pixel_size, float y_pixel_size,
                  int& data_type, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_OUT_TIFF V0.5 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    if (data_type != 8 && data_type != 16 && data_type != -32) return st_error(status, ST_QTO + 17, pos);
    if (xstart < 1 || xend < xstart || xend > xmaxdat) return st_error(status, ST_QTO + 5, pos);
    if (ystart < 1 || yend < ystart || yend > ymaxdat) return st_error(status, ST_QTO + 6, pos);

    // The output name: the graphical form offers the name made from the
    // input file (fio_gui_output_name), the keyboard form the kept name.
    static const std::string name_help[] = {"Name of file to contain image data in TIFF format"};
    static const std::string name_error[] = {"Unacceptable input"};
    std::string name;
    const bool graphical = gui && fio_graphical();
    if (gui) {
        io_outfile(0, input_file, ".tif", "data.tif", name, status);
        if (status != STATUS_GOOD) return;
        static const std::string select[] = {"SELECT OUTPUT FILE FOR", "TIFF FORMAT"};
        static const std::string info[] = {
            "Use the file selection tool to select a directory", "and an output file to contain the data, storage in",
            "TIFF format. Normally such a file ends", "with the extension \".tif\" or \".tiff\"."};
        const int got = fio_gui_output_name("USE:  ", "TIFF", select, info, name, status);
        // Leaving the selection without a file ends the output.
        if (status != STATUS_GOOD || got > 0) return;
        if (got < 0) {
            io_inpc(true, "NAME OF TIFF OUTPUT FILE", 1, name_help, 1, name_error, 1, name, status);
            if (status != STATUS_GOOD) return;
        }
    } else {
        io_inpc(true, "NAME OF TIFF OUTPUT FILE", 1, name_help, 1, name_error, 1, tiff_out.output_name, status);
        if (status != STATUS_GOOD) return;
        name = tiff_out.output_name;
        if (!choose_data_type(data_type, status)) return;
    }
    const int bytes = (data_type < 0 ? -data_type : data_type) / 8;

    // The range scaled to the integers.
    float lower = 0.0f, upper = 0.0f;
    if (data_type != -32) {
        float minimum = 0.0f, maximum = 0.0f;
        io_rminmax(xmaxdat, ymaxdat, data, xstart, ystart, xend, yend, minimum, maximum, status);
        if (status != STATUS_GOOD) return;
        io_write("INFO: Data minimum value = " + io_fmt_g(minimum, 14, 7), status);
        io_write("INFO: Data maximum value = " + io_fmt_g(maximum, 14, 7), status);
        static const std::string error[] = {"Enter a valid real number"};
        static const std::string lower_help[] = {"Enter lowest value to be scaled to output range"};
        static const std::string upper_help[] = {"Enter Highest value to be scaled to output range"};
        lower = minimum < 0.0f ? minimum : 0.0f;
        gs_ask(graphical, true, -1.7e38f, maximum, true, "LOWER LIMIT OF RANGE", 1, lower_help, 1, error, lower,
               status);
        if (status != STATUS_GOOD) return;
        upper = data_type == 8 ? maximum : (maximum > 65535.0f ? maximum : 65535.0f);
        if (upper < lower) upper = lower;
        gs_ask(graphical, true, lower, 1.7e38f, true, "UPPER LIMIT OF RANGE", 1, upper_help, 1, error, upper, status);
        if (status != STATUS_GOOD) return;
        // Equal limits have no scale: values above them are written as the
        // largest integer, the rest as 0.
        if (!(upper > lower)) upper = std::nextafter(lower, std::numeric_limits<float>::infinity());
    }

    std::string path;
    int retstat = 0;
    io_trans_path(name, retstat, path, status);
    if (status != STATUS_GOOD) return;
    // A file not written fails the command: 181000 not opened, 181010 not
    // written whole.
    if (retstat != 0) {
        io_write("WARNING: Problem with file directory path (directory doesn't exist ?)", status);
        return st_error(status, ST_FIO + 1000, pos);
    }
    fio_record_open(TIFF_UNIT, path, "WRITE", HEADER_BYTES, retstat, status);
    if (status != STATUS_GOOD) return;
    if (retstat != 0) {
        io_write("WARNING: Error in opening file", status);
        if (gui) gs_warn(graphical, {"ERROR IN OPENING FILE"}, status);
        return st_error(status, ST_FIO + 1000, pos);
    }
    if (graphical) gs_say(true, "", {"WRITING OUTPUT FILE: PLEASE WAIT"}, status);

    // The header record.
    const bool big = io_big_endian();
    const auto nx = static_cast<std::uint32_t>(xend - xstart + 1);
    const auto ny = static_cast<std::uint32_t>(yend - ystart + 1);
    std::array<unsigned char, HEADER_BYTES> header{};
    header[0] = header[1] = big ? 'M' : 'I';
    put(&header[2], 42, 2, big);
    put(&header[4], 8, 4, big);
    put(&header[8], 13, 2, big);
    const std::array<std::uint32_t, 2> x_res = resolution(x_pixel_size);
    const std::array<std::uint32_t, 2> y_res = resolution(y_pixel_size);
    unsigned char* h = header.data();
    int at = 10;
    auto next = [&at]() {
        const int here = at;
        at += 12;
        return here;
    };
    fio_out_tifflong(big, HEADER_BYTES, next(), 256, nx, h, status);
    fio_out_tifflong(big, HEADER_BYTES, next(), 257, ny, h, status);
    fio_out_tiffshort(big, HEADER_BYTES, next(), 258, 8 * bytes, h, status);
    fio_out_tiffshort(big, HEADER_BYTES, next(), 259, 1, h, status);
    fio_out_tiffshort(big, HEADER_BYTES, next(), 262, 0, h, status);
    fio_out_tiffchar(big, HEADER_BYTES, next(), 270, DESCRIPTION_AT, description(title), h, status);
    fio_out_tifflong(big, HEADER_BYTES, next(), 273, HEADER_BYTES, h, status);
    fio_out_tifflong(big, HEADER_BYTES, next(), 278, ny, h, status);
    fio_out_tifflong(big, HEADER_BYTES, next(), 279, nx * ny * static_cast<std::uint32_t>(bytes), h, status);
    fio_out_tiffrat(big, HEADER_BYTES, next(), 282, X_RESOLUTION_AT, x_res[0], x_res[1], h, status);
    fio_out_tiffrat(big, HEADER_BYTES, next(), 283, Y_RESOLUTION_AT, y_res[0], y_res[1], h, status);
    fio_out_tiffshort(big, HEADER_BYTES, next(), 296, 3, h, status);
    fio_out_tiffshort(big, HEADER_BYTES, next(), 339, data_type == -32 ? 3 : 1, h, status);
    // Bytes 166-169 stay 0: no further directory.
    if (status != STATUS_GOOD) {
        fio_record_discard(TIFF_UNIT);
        return;
    }

    int write_retstat = 0;
    fio_record_write(TIFF_UNIT, 1, h, write_retstat);
    int record = 2;
    int array_retstat = write_retstat;
    if (write_retstat == 0)
        io_uwrite_rarray(false, TIFF_UNIT, xmaxdat, ymaxdat, xstart, ystart, xend, yend, data, HEADER_BYTES,
                         data_type == -32 ? 'R' : 'I', bytes, big, false, false, true, record, lower, upper,
                         array_retstat, status);
    if (status != STATUS_GOOD || array_retstat != 0) {
        fio_record_discard(TIFF_UNIT);
        if (write_retstat != 0) io_write("WARNING: Error in writing file", status);
        if (status == STATUS_GOOD) st_error(status, ST_FIO + 1010, pos);
        return;
    }
    int close_retstat = 0;
    fio_record_close(TIFF_UNIT, close_retstat);
    if (close_retstat != 0) {
        io_write("WARNING: Error in writing file", status);
        st_error(status, ST_FIO + 1010, pos);
    }
}
