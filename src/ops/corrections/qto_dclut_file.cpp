// The distortion look-up table file: the writer qto_out_dclut and the
// readers qto_inp_dclut (the file's name) and qto_in2dclut (the file).
// Layout in ops/corrections/qto_dclut.hpp. The only state kept is the
// last answer to the flat-field question.
#include "ops/corrections/qto_dclut.hpp"
#include "ops/corrections/qto_corrections_internal.hpp"

#include "fio/fio.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The first header line; the reader compares the file's first 42 bytes with it and expects CR LF
// at offsets 42 and 43, so its length fixes every later field offset.
constexpr std::string_view TITLE = "DISTORTION CORRECTION LOOK-UP TABLE V02.00";
constexpr std::string_view END_LINE = "!!! END OF HEADER SECTION !!!";
// The reader parses the header from the first block only, so the longest header (306 bytes with
// the flat-field lines and pad byte) must fit in one block.
constexpr int BLOCK_SIZE = 1024;

// The writer passes it to io_inpl as the default answer and gets the new answer back in it. It
// decides both whether the FF_ lines are written and whether the flat field precedes the shifts in
// the body.
bool store_flat_field = false; // the last answer, kept for the next store

// Zero-based index of 1-based pixel (x, y) in an array whose first dimension is xmax_lut, computed
// in 64 bits so large tables do not overflow int; e.g. (3, 2) with xmax_lut 100 gives 102.
std::int64_t cell(int x, int y, int xmax_lut)
{
    return std::int64_t{y - 1} * xmax_lut + (x - 1);
}

// Every header line ends in CR LF, which field_at checks right after each fixed-width value.
void put_line(std::string& out, std::string_view line)
{
    out += line;
    out += "\r\n";
}

// The default file name: the data file's name with ".dclt".
std::string default_name(std::string_view file_name, std::int32_t& status)
{
    std::string name;
    io_outfile(1, file_name, ".dclt", "test.dclt", name, status);
    return name;
}

// The bytes of the file come one at a time from blocks of 1024.
class BlockReader {
public:
    // Keeps a reference to the file, so the reader must not outlive it.
    explicit BlockReader(FioByteReader& file) : file_(file) {}

    // The first block: the number of bytes it holds.
    std::size_t first_block()
    {
        fill();
        return size_;
    }
    const unsigned char* block() const { return buffer_; }
    // Clamped to the bytes held, so a body offset beyond the first block leaves the reader at that
    // block's end; next() then refills only if the block was full.
    void skip_to(std::size_t position) { count_ = std::min(position, size_); }

    // The next byte; false at the end of the file.
    bool next(std::uint8_t& byte)
    {
        if (count_ >= size_) {
            // A block shorter than BLOCK_SIZE came from a read that reached the end of the file,
            // so no further read is tried; a full block is followed by another read, and an empty
            // one ends the input.
            if (size_ < BLOCK_SIZE) return false;
            fill();
            if (size_ == 0) return false;
        }
        byte = buffer_[count_++];
        return true;
    }

private:
    void fill()
    {
        size_ = static_cast<std::size_t>(file_.read(buffer_, BLOCK_SIZE));
        count_ = 0;
    }

    FioByteReader& file_;
    unsigned char buffer_[BLOCK_SIZE] = {};
    std::size_t size_ = 0, count_ = 0;
};

// The header, field by field at the fixed offsets.
struct Header {
    float x_pixel_size = 0.0f, y_pixel_size = 0.0f;
    int xnum = 0, ynum = 0;
    bool flat_field = false;
    float ff_offset = 0.0f, ff_scaling = 0.0f;
    // 248 without a flat field, 306 with one (305 plus the pad byte).
    std::size_t length = 0; // the body starts here
};

bool key_at(const unsigned char* block, std::size_t size, std::size_t offset,
            std::string_view key)
{
    // Keys reaching past the bytes held are treated as absent rather than read beyond the block.
    if (offset + key.size() > size) return false;
    return std::string_view(reinterpret_cast<const char*>(block) + offset, key.size()) == key;
}

// The value field of WIDTH characters after KEY, then CR LF.
bool field_at(const unsigned char* block, std::size_t size, std::size_t offset,
              std::string_view key, std::size_t width, std::string& value)
{
    if (!key_at(block, size, offset, key)) return false;
    const std::size_t at = offset + key.size();
    // The value must be exactly WIDTH characters followed by CR LF inside the block, so a line of
    // any other width fails here.
    if (at + width + 2 > size) return false;
    if (block[at + width] != '\r' || block[at + width + 1] != '\n') return false;
    value.assign(reinterpret_cast<const char*>(block) + at, width);
    return true;
}

bool parse_real(const std::string& text, float& value)
{
    char* end = nullptr;
    errno = 0;
    // strtod skips the leading blanks of a right-justified field such as the writer's 1pe14.7
    // output; the loop below skips trailing blanks.
    const double v = std::strtod(text.c_str(), &end);
    while (end != nullptr && *end == ' ') ++end;
    // Refused: no digits, anything but blanks after the number, a range error, a non-finite value,
    // or a magnitude above 3.0e38, which keeps the float conversion finite.
    if (end == text.c_str() || end == nullptr || *end != '\0' || errno != 0 || !std::isfinite(v) ||
        std::fabs(v) > 3.0e38)
        return false;
    value = static_cast<float>(v);
    return true;
}

bool parse_int(const std::string& text, int& value)
{
    char* end = nullptr;
    errno = 0;
    // long may be wider than 32 bits, so the explicit INT32 limits keep the cast to int exact.
    const long v = std::strtol(text.c_str(), &end, 10);
    while (end != nullptr && *end == ' ') ++end;
    if (end == text.c_str() || end == nullptr || *end != '\0' || errno != 0 || v < INT32_MIN ||
        v > INT32_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

// The message of the first unsound field; empty when the header is sound.
std::string read_header(const unsigned char* block, std::size_t size, Header& h)
{
    std::string value;
    // Checked in file order; the first failing field decides the message and the later fields are
    // not read.
    if (!key_at(block, size, 0, TITLE) || size < 44 || block[42] != '\r' || block[43] != '\n')
        return "ERROR: This file is not a valid distortion correction LUT file";
    if (!field_at(block, size, 44, "X_PIXEL_SIZE = ", 14, value) ||
        !parse_real(value, h.x_pixel_size))
        return "ERROR: \"X_PIXEL_SIZE\" Corrupted file";
    if (!field_at(block, size, 75, "Y_PIXEL_SIZE = ", 14, value) ||
        !parse_real(value, h.y_pixel_size))
        return "ERROR: \"Y_PIXEL_SIZE\" Corrupted file";
    // Offsets follow from the line widths: 44 + 15 + 14 + 2 gives 75, 75 + 31 gives 106, 106 + 11
    // + 12 + 2 gives 131, and so on.
    if (!field_at(block, size, 106, "X_NUMBER = ", 12, value) || !parse_int(value, h.xnum) ||
        h.xnum < 1)
        return "ERROR: \"X_NUMBER\" Corrupted file";
    if (!field_at(block, size, 131, "Y_NUMBER = ", 12, value) || !parse_int(value, h.ynum) ||
        h.ynum < 1)
        return "ERROR: \"Y_NUMBER\" Corrupted file";
    int bytes_per_pixel = 0;
    if (!field_at(block, size, 156, "BYTES_PER_PIXEL_LUT = ", 12, value) ||
        !parse_int(value, bytes_per_pixel))
        return "ERROR: \"BYTES_PER_PIXEL_LUT =\" Corrupted file";
    // A table with more than one byte per pixel is refused; the message is returned like the
    // errors, so the caller stops.
    if (bytes_per_pixel != 1) return "WARNING: Only 1 byte per pixel LUT is available";
    if (!field_at(block, size, 192, "FLAT_FIELD_STORED = ", 1, value))
        return "ERROR: \"FLAT_FIELD_STORED\" Corrupted file";
    // Only "T" or "t" selects a flat field; "F" or any other character reads as none.
    h.flat_field = value == "T" || value == "t";
    // Where the end line starts: 215 without a flat field, 272 after the FF_OFFSET and FF_SCALING
    // lines.
    std::size_t at = 215;
    if (h.flat_field) {
        if (!field_at(block, size, 215, "FF_OFFSET = ", 14, value) ||
            !parse_real(value, h.ff_offset))
            return "ERROR: \"FF_OFFSET\" Corrupted file";
        if (!field_at(block, size, 243, "FF_SCALING = ", 14, value) ||
            !parse_real(value, h.ff_scaling) || !(h.ff_scaling > 0.0f))
            return "ERROR: \"FF_SCALING\" Corrupted file";
        at = 272;
    }
    // The 33 bytes are the 29-character end line, CR LF and the bytes 4 and 26, giving a body
    // start of 248 or 305.
    if (!key_at(block, size, at, END_LINE) || at + 33 > size || block[at + 29] != '\r' ||
        block[at + 30] != '\n' || block[at + 31] != 4 || block[at + 32] != 26)
        return "ERROR: Header terminator corrupted ";
    h.length = at + 33;
    // The flat field starts at an even offset.
    if (h.flat_field && h.length % 2 == 1) ++h.length;
    return {};
}

} // namespace

void qto_dclut_file_reset_for_tests()
{
    // Restores the "no" default so each test starts without a remembered answer.
    store_flat_field = false;
}

void qto_out_dclut(bool /*gui*/, std::string_view file_name, float x_pixel_size, float y_pixel_size,
                   const QtoLutView& lut, const QtoSizes& sizes, const QtoDataSet& image, int& return_code,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_OUT_DCLUT V0.9 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat, xnumdat = image.xnumdat, ynumdat = image.ynumdat;
    const int xmax_lut = lut.xmax_lut, ymax_lut = lut.ymax_lut, xnum_lut = lut.xnum_lut, ynum_lut = lut.ynum_lut;
    const std::int8_t *x_shifts = lut.x_shifts, *y_shifts = lut.y_shifts;
    const std::uint8_t* fractions = lut.fractions;
    const float* data = image.data;
    if (xmax_lut < 1 || xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymax_lut < 1 || ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    if (xnumdat < 1 || xnumdat > xmaxdat || xnum_lut < 1 || xnum_lut > xmax_lut)
        return st_error(status, ST_QTO + 5, pos);
    if (ynumdat < 1 || ynumdat > ymaxdat || ynum_lut < 1 || ynum_lut > ymax_lut)
        return st_error(status, ST_QTO + 6, pos);
    // Set before any further exit, so every return before the final success reports the table as
    // not written.
    return_code = 1;
    // The flat field is written from the data over the table's extent, so both extents must agree.
    if (xnumdat != xnum_lut || ynumdat != ynum_lut) {
        io_write("ERROR: The defined size of the data is not the same as the size of the", status);
        io_write("       look-up table.", status);
        return;
    }

    std::string name = default_name(file_name, status);
    const std::string name_help[] = {"Name of file to contain output data"};
    const std::string name_error[] = {"Unacceptable input"};
    io_inpc(true, "OUTPUT FILE NAME", 1, name_help, 1, name_error, 11, name, status);
    if (status != STATUS_GOOD) return;
    int retstat = 0;
    std::string path;
    io_trans_path(name, retstat, path, status);
    if (status != STATUS_GOOD) return;
    // An empty translated path is treated like a missing directory.
    if (retstat != 0 || path.empty()) {
        io_write("WARNING: Problem with file directory path (directory doesn't exist ?)", status);
        return;
    }
    const std::string ff_help[] = {"Enter \"YES\" to save inverse flat-field response data"};
    const std::string ff_error[] = {"Click on \"YES\" or \"NO\""};
    io_inpl(false, false, true, true,
            "STORE INVERSE NORMALISED FLAT-FIELD RESPONSE (MUST BE PRESENT)", 1, ff_help, 1,
            ff_error, store_flat_field, status);
    if (status != STATUS_GOOD) return;

    // The whole file first: a store that stops leaves no file behind.
    std::string out;
    put_line(out, TITLE);
    put_line(out, "X_PIXEL_SIZE = " + io_fmt("(1pe14.7)", {x_pixel_size}));
    put_line(out, "Y_PIXEL_SIZE = " + io_fmt("(1pe14.7)", {y_pixel_size}));
    put_line(out, "X_NUMBER = " + io_fmt_i(xnum_lut, 12));
    put_line(out, "Y_NUMBER = " + io_fmt_i(ynum_lut, 12));
    put_line(out, "BYTES_PER_PIXEL_LUT = " + io_fmt_i(1, 12));
    put_line(out, "FLAT_FIELD_STORED = " + io_fmt_l(store_flat_field, 1));
    float offset = 0.0f, scaling = 0.0f;
    if (store_flat_field) {
        float maximum = 0.0f;
        // The minimum over the defined extent becomes the offset; scaling spreads minimum..maximum
        // over 0..65535, with the 1.0e-5 floor avoiding a division by zero on a constant field.
        // Example: minimum 0.5, maximum 2.5 gives scaling 32767.5.
        ma_rminmax(xmaxdat, ymaxdat, data, 1, 1, xnumdat, ynumdat, offset, maximum, status);
        if (status != STATUS_GOOD) return;
        scaling = 65535.0f / std::max(maximum - offset, 1.0e-5f);
        put_line(out, "FF_OFFSET = " + io_fmt("(1pe14.7)", {offset}));
        put_line(out, "FF_SCALING = " + io_fmt("(1pe14.7)", {scaling}));
    }
    put_line(out, END_LINE);
    out += '\x04';
    out += '\x1a';
    if (store_flat_field) {
        if (out.size() % 2 == 1) out += '\0';
        for (int y = 1; y <= ynum_lut; ++y)
            for (int x = 1; x <= xnum_lut; ++x) {
                const float f = data[cell(x, y, xmaxdat)];
                // Continuing the example, F = 1.5 gives round(32767.5) = 32768; the clamp keeps
                // any value inside 16 bits.
                const double v =
                    std::clamp(std::round(static_cast<double>((f - offset) * scaling)), 0.0, 65535.0);
                const auto value = static_cast<std::uint16_t>(v);
                // High byte first, as qto_in2dclut rebuilds it.
                out += static_cast<char>(value >> 8);
                out += static_cast<char>(value & 0xff);
            }
    }
    for (int y = 1; y <= ynum_lut; ++y)
        for (int x = 1; x <= xnum_lut; ++x) {
            const std::int64_t at = cell(x, y, xmax_lut);
            if (x == 1 && y == 1) {
                out += static_cast<char>(x_shifts[at]);
                out += static_cast<char>(y_shifts[at]);
                continue;
            }
            // The reference is the pixel to the left, or for x = 1 the first pixel of the row
            // before. Example: dx = -3, dy = 2 is stored as (4 << 4) | 9 = 73.
            const std::int64_t ref = x > 1 ? at - 1 : cell(1, y - 1, xmax_lut);
            const int dx = x_shifts[at] - x_shifts[ref], dy = y_shifts[at] - y_shifts[ref];
            // Any step outside -7..7 cannot be packed in a nibble, so the store stops before any
            // file is opened and return_code stays 1.
            if (dx < -7 || dx > 7 || dy < -7 || dy > 7) {
                io_write("ERROR: The relative change in distortion is too large for the storage "
                         "scheme",
                         status);
                io_write("       X-direction shift relative to the previous pixel = " +
                             io_fmt_i(dx, 6),
                         status);
                io_write("       Y-direction shift relative to the previous pixel = " +
                             io_fmt_i(dy, 6),
                         status);
                return;
            }
            out += static_cast<char>(((dx + 7) << 4) | (dy + 7));
        }
    for (int y = 1; y <= ynum_lut; ++y)
        for (int x = 1; x <= xnum_lut; ++x) {
            const std::uint8_t* b = fractions + 9 * cell(x, y, xmax_lut);
            int sum = 0, mask = 0, last = 0;
            for (int k = 0; k < 9; ++k) sum += b[k];
            // Required because the reader does not store the last non-zero share but rebuilds it
            // as 255 less the others.
            if (sum != 255) {
                io_write("ERROR: The sum of the fractions is not 255 at pixel " +
                             io_fmt("(2i6)", {x, y}),
                         status);
                io_write("       Sum of output fractions = " + io_fmt_i(sum, 5), status);
                return;
            }
            // Bit k - 1 marks byte k + 1 as non-zero; last is the highest such byte. Example:
            // bytes 200, 0, 30, 0, 0, 0, 0, 25, 0 give mask 2 + 64 = 66 and last 7, written as 66,
            // 200, 30, with 25 left to the reader.
            for (int k = 1; k < 9; ++k)
                if (b[k] != 0) {
                    mask |= 1 << (k - 1);
                    last = k;
                }
            out += static_cast<char>(mask);
            // Mask 0 means bytes 2..9 are zero, so byte 1 must be 255 by the sum check and is not
            // written; the reader sets it to 255.
            if (mask == 0) continue;
            out += static_cast<char>(b[0]);
            for (int k = 1; k < last; ++k)
                if (b[k] != 0) out += static_cast<char>(b[k]);
        }

    IoSaveFile file;
    if (!file.open(path)) {
        io_write("WARNING: Error in opening file", status);
        return;
    }
    // Either failure reports both messages and leaves return_code at 1.
    if (!file.write(out) || !file.commit()) {
        io_write("ERROR: Problem writing data to file", status);
        io_write("WARNING: Problem closing file: Return status = " + io_fmt_i(file.error(), 6), status);
        return;
    }
    return_code = 0;
    // qto_inp_dclut offers this name as its default input file.
    io_set_keyvalue("DCLUT_FILE_NAME", static_cast<int>(name.size()), name, retstat, status);
}

void qto_inp_dclut(bool /*gui*/, std::string_view file_name, int& return_code, float& x_pixel_size, float& y_pixel_size,
                   QtoLutView& lut, const QtoSizes& sizes, QtoDataSet& data, bool& defined, bool& ff_stored,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_INP_DCLUT V0.7";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat, xmax_lut = lut.xmax_lut, ymax_lut = lut.ymax_lut;
    if (xmax_lut < 1 || xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymax_lut < 1 || ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    // Stays 1 until qto_in2dclut reports a good read.
    return_code = 1;

    int length = 0, retstat = 0;
    std::string name;
    io_inq_keyvalue("DCLUT_FILE_NAME", length, name, retstat, status);
    // The stored name is used unless its lookup fails or io_used leaves nothing of it; then the
    // data-file-based default is offered.
    if (retstat != 0 || io_used(name).empty()) name = default_name(file_name, status);
    const std::string help[] = {"Name of file containing distortion correction LUT"};
    const std::string error[] = {"Unacceptable input"};
    io_inpc(true, "INPUT FILE NAME", 1, help, 1, error, 11, name, status);
    if (status != STATUS_GOOD) return;
    std::string path;
    io_trans_path(name, retstat, path, status);
    if (status != STATUS_GOOD) return;
    if (retstat != 0) {
        io_write("WARNING: Problem with file directory path (directory doesn't exist ?)", status);
        return;
    }
    qto_in2dclut(path, return_code, x_pixel_size, y_pixel_size, lut, sizes, data.data, defined, ff_stored, status);
    // Only a good read of a file holding a flat field changes the data set; qto_in2dclut has
    // already put the values into data.data.
    if (status != STATUS_GOOD || return_code != 0 || !ff_stored) return;
    // Extent and region of interest become the table's whole extent, starting at pixel 1, 1.
    data.xnumdat = data.xendelm = lut.xnum_lut;
    data.ynumdat = data.yendelm = lut.ynum_lut;
    data.xstrelm = data.ystrelm = 1;
    data.title = "Inverse Flat-Field Response Image";
}

void qto_in2dclut(std::string_view file_name, int& return_code, float& x_pixel_size, float& y_pixel_size,
                  QtoLutView& lut, const QtoSizes& sizes, float* data, bool& defined, bool& ff_stored,
                  std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_IN2DCLUT V0.2";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat, xmax_lut = lut.xmax_lut, ymax_lut = lut.ymax_lut;
    int &xnum_lut = lut.xnum_lut, &ynum_lut = lut.ynum_lut;
    std::int8_t *x_shifts = lut.x_shifts, *y_shifts = lut.y_shifts;
    std::uint8_t* fractions = lut.fractions;
    if (xmax_lut < 1 || xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymax_lut < 1 || ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    return_code = 1;

    const std::string path(file_name);
    FioByteReader file;
    const FioByteReader::Opened opened = file.open(path);
    // A path that is not a regular file is also reported through fio_input_refused before the open
    // warning below.
    if (opened == FioByteReader::Opened::not_regular) fio_input_refused(path, status);
    if (opened != FioByteReader::Opened::yes) {
        io_write("WARNING: Error in opening file: " + path, status);
        return;
    }

    BlockReader reader(file);
    const std::size_t size = reader.first_block();
    // Fewer than 100 bytes in the first block cannot hold the header fields read below.
    if (size < 100) {
        io_write("ERROR: Problem in inputting header; wrong format ?", status);
        return;
    }
    Header h;
    if (const std::string message = read_header(reader.block(), size, h); !message.empty()) {
        io_write(message, status);
        return;
    }
    // Checked before anything is written, so a refused table leaves the arrays, extent and DEFINED
    // as they were.
    if (h.xnum > xmax_lut || h.ynum > ymax_lut ||
        (h.flat_field && (h.xnum > xmaxdat || h.ynum > ymaxdat))) {
        io_write("ERROR: The look-up table is too big for the internal arrays", status);
        return;
    }

    // From here a failure leaves DEFINED false, while the arrays may already be partly
    // overwritten.
    defined = false;
    reader.skip_to(h.length);
    bool ok = true;
    // Once a read fails, ok stays false and no more bytes are read, so every loop below stops and
    // the single error message follows.
    auto next = [&](std::uint8_t& byte) {
        if (ok && !reader.next(byte)) ok = false;
        return ok;
    };
    std::uint8_t byte = 0, low = 0;
    if (h.flat_field)
        for (int y = 1; y <= h.ynum && ok; ++y)
            for (int x = 1; x <= h.xnum && next(byte) && next(low); ++x) {
                // Inverts the writer's scaling up to its rounding: stored 32768 with offset 0.5
                // and scaling 32767.5 gives about 1.50002.
                const auto v = static_cast<float>((byte << 8) | low);
                data[cell(x, y, xmaxdat)] = v / h.ff_scaling + h.ff_offset;
            }
    for (int y = 1; y <= h.ynum && ok; ++y)
        for (int x = 1; x <= h.xnum && ok; ++x) {
            const std::int64_t at = cell(x, y, xmax_lut);
            if (x == 1 && y == 1) {
                // Pixel (1, 1) holds its shifts as two raw signed bytes.
                if (next(byte) && next(low)) {
                    x_shifts[at] = static_cast<std::int8_t>(byte);
                    y_shifts[at] = static_cast<std::int8_t>(low);
                }
                continue;
            }
            if (!next(byte)) break;
            const std::int64_t ref = x > 1 ? at - 1 : cell(1, y - 1, xmax_lut);
            // Each nibble is a step stored plus 7 and added to the reference pixel's shift; byte
            // 73 gives steps -3 in X and +2 in Y.
            const int sx = x_shifts[ref] + (byte >> 4) - 7, sy = y_shifts[ref] + (byte & 15) - 7;
            // Steps of 8 and shifts beyond a signed byte are never written.
            ok = (byte >> 4) != 15 && (byte & 15) != 15 && sx >= -128 && sx <= 127 &&
                 sy >= -128 && sy <= 127;
            x_shifts[at] = static_cast<std::int8_t>(sx);
            y_shifts[at] = static_cast<std::int8_t>(sy);
        }
    for (int y = 1; y <= h.ynum && ok; ++y)
        for (int x = 1; x <= h.xnum && ok; ++x) {
            std::uint8_t* b = fractions + 9 * cell(x, y, xmax_lut);
            std::uint8_t mask = 0;
            if (!next(mask)) break;
            // Cleared first, so bytes whose mask bit is unset stay zero.
            std::fill(b, b + 9, std::uint8_t{0});
            if (mask == 0) {
                b[0] = 255;
                continue;
            }
            if (!next(b[0])) break;
            int sum = b[0], last = 0;
            // Highest set bit decides which byte is rebuilt rather than read.
            for (int k = 1; k < 9; ++k)
                if (mask & (1 << (k - 1))) last = k;
            // Reads only the set bytes below last; with mask 66, byte 3 is read and byte 8
            // rebuilt.
            for (int k = 1; k < last && ok; ++k)
                if ((mask & (1 << (k - 1))) && next(b[k])) sum += b[k];
            // The last share is what the others leave of 255.
            ok = ok && sum <= 255;
            // A sum of at most 255 keeps the rebuilt share in 0..255.
            if (ok) b[last] = static_cast<std::uint8_t>(255 - sum);
        }
    if (!ok) {
        io_write("ERROR: Problem in inputting data; file truncated or corrupted ?", status);
        return;
    }
    file.close();
    // Pixel sizes, extent and flat-field flag change only after the whole body has been read.
    x_pixel_size = h.x_pixel_size;
    y_pixel_size = h.y_pixel_size;
    xnum_lut = h.xnum;
    ynum_lut = h.ynum;
    ff_stored = h.flat_field;
    defined = true;
    return_code = 0;
}
