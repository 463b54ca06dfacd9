// The ADSC reader: fio_in_adsc with its header scanner. Keeps nothing
// between calls. The layout is described in fio_adsc_fuji.hpp.
#include "fio/formats/fio_adsc_fuji.hpp"

#include "fio/formats/fio_frames_internal.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Keys longer than this keep only their first 64 characters. The rest of the key is still taken
// from the file, so the scan stays in step with the entries.
constexpr std::size_t KEY_MOST = 64;
// Values are capped the same way: characters past the 132nd are read and dropped.
constexpr std::size_t VALUE_MOST = 132;
// The RETSTAT of each header or image failure that is not one of the specific codes 6, 7 or 8 set
// in read_header.
constexpr int READ_FAILED = 5;

// The file read in blocks of 4,096 bytes from its start, at most
// FIO_HEADER_SCAN_MOST bytes of it (a file of another kind ends the search
// for the header there); POSITION counts the bytes taken.
class Scanner {
public:
    explicit Scanner(int file_id) : file_id_(file_id) {}
    bool next(unsigned char& c)
    {
        // The scan stops after FIO_HEADER_SCAN_MOST bytes even if the file goes on, so a file with
        // no "{" or no "}" fails after a bounded read.
        if (position_ >= FIO_HEADER_SCAN_MOST) return false;
        if (used_ == count_ && !refill()) return false;
        c = block_[static_cast<std::size_t>(used_++)];
        ++position_;
        return true;
    }
    std::int64_t position() const { return position_; }

private:
    bool refill()
    {
        int retstat = 0;
        std::int64_t got = 0;
        fio_filepreadc(file_id_, offset_, block_.size(), block_.size(), 0, retstat, got, block_.data());
        // A RETSTAT of 5 keeps the bytes that came back; any other non-zero RETSTAT counts as
        // nothing read. A count of 0 makes next report the end, so a failed read and the end of
        // the file end the scan alike.
        if (retstat != 0 && retstat != 5) got = 0;
        count_ = got;
        used_ = 0;
        // The offset moves on by the bytes actually got, so the read after a short block starts
        // just after it.
        offset_ += got;
        return got > 0;
    }
    int file_id_;
    std::array<unsigned char, 4096> block_{};
    std::int64_t count_ = 0, used_ = 0, offset_ = 0, position_ = 0;
};

// What the header said; -1 for a size not given.
struct Header {
    int size1 = -1, size2 = -1, header_bytes = -1;
    int byte_order = 0; // 0 not given, 1 big-endian, 2 little-endian
};

void conversion_warning(const std::string& key, const std::string& value, std::int32_t& status)
{
    io_write("WARNING: Problem of converting key value", status);
    io_write("         Keyword = " + io_fmt_a(key, 50), status);
    io_write("         Value   = " + io_fmt_a(value, 50), status);
}

enum class Entry { taken, refused, not_2d };

// Keys are compared upper-cased, and the BYTE_ORDER and TYPE values lower-cased, so "type =
// Unsigned_Short" passes. Keys not named here are ignored and count as taken.
Entry apply_entry(const std::string& raw_key, const std::string& raw_value, Header& h, std::int32_t& status)
{
    const std::string key = io_upper(io_used(raw_key));
    const std::string value(io_used(raw_value));
    const std::string lower = io_lower(value);
    // An empty value or one that does not convert gives a warning and leaves TARGET as it was (-1
    // for the sizes). The entry still counts as taken.
    auto integer = [&](int& target) {
        bool ok = false;
        int v = 0;
        if (!value.empty()) io_tokti(value, ok, v, status);
        if (ok)
            target = v;
        else
            conversion_warning(raw_key, raw_value, status);
        return ok;
    };
    if (key == "BYTE_ORDER") {
        if (lower == "big_endian")
            h.byte_order = 1;
        else if (lower == "little_endian")
            h.byte_order = 2;
        else
            conversion_warning(raw_key, raw_value, status);
    } else if (key == "TYPE") {
        if (lower != "unsigned_short") {
            io_write("WARNING: The image data in this file has been written using an unsupported", status);
            io_write("         data type. It cannot be input.", status);
            return Entry::refused;
        }
    } else if (key == "SIZE1") {
        integer(h.size1);
    } else if (key == "SIZE2") {
        integer(h.size2);
    } else if (key == "HEADER_BYTES") {
        integer(h.header_bytes);
    } else if (key == "DIM") {
        // DIM starts at 2, so a DIM that does not convert only warns and is accepted; only a
        // converted value other than 2 stops the read.
        int dim = 2;
        if (integer(dim) && dim != 2) {
            io_write("ERROR: Only 2-dimensional data supported at present", status);
            return Entry::not_2d;
        }
    }
    return Entry::taken;
}

// Reads the header from the first "{" to its "}"; RETSTAT 0 or the
// failure's code.
void read_header(int file_id, Header& h, int& retstat, std::int32_t& status)
{
    Scanner scan(file_id);
    unsigned char c = 0;
    bool found = false;
    while (scan.next(c)) {
        if (c == '{') {
            found = true;
            break;
        }
    }
    if (!found) {
        io_write("WARNING: Error in reading start of header: image not input", status);
        retstat = READ_FAILED;
        return;
    }
    // Every step takes one byte of the file, so the loops end at its end.
    for (;;) {
        std::string key;
        bool started = false, end_of_header = false;
        for (;;) {
            if (!scan.next(c)) {
                io_write("WARNING: Error in reading keyword", status);
                retstat = READ_FAILED;
                return;
            }
            if (c == '}') {
                end_of_header = true;
                break;
            }
            if (c == '=') break;
            // Before a key starts, blanks, control characters and '!' are skipped; once it has
            // started, inner blanks are kept. A '}' at any point, even partway through a key, ends
            // the header and drops the partial key.
            if (!started && c <= '!') continue;
            started = true;
            if (key.size() < KEY_MOST) key += static_cast<char>(c);
        }
        if (end_of_header) break;
        std::string value;
        started = false;
        for (;;) {
            if (!scan.next(c)) {
                io_write("WARNING: Error in reading key value", status);
                retstat = READ_FAILED;
                return;
            }
            if (!started && c <= '!') continue;
            // A value ends at ';' or '!'; a leading '!' never gets here because the line above
            // skips it.
            if (c == ';' || c == '!') break;
            started = true;
            if (value.size() < VALUE_MOST) value += static_cast<char>(c);
        }
        switch (apply_entry(key, value, h, status)) {
        case Entry::taken: break;
        case Entry::refused: retstat = READ_FAILED; return;
        // Codes: 5 for a refused TYPE, 8 for a DIM other than 2.
        case Entry::not_2d: retstat = 8; return;
        }
        // Once its length is known the header is read no further than it.
        if (h.header_bytes >= 0 && scan.position() > h.header_bytes) break;
    }
    if (h.header_bytes < 0) {
        io_write("ERROR: The size of header was not found", status);
        retstat = 6;
        return;
    }
    // Pixels that would start inside the header text are the header's own
    // bytes: such a file is refused.
    if (h.header_bytes < scan.position()) {
        io_write("WARNING: The header is longer than its stated size (HEADER_BYTES = " + io_fmt_i(h.header_bytes, 0) +
                     "): image not input",
                 status);
        retstat = READ_FAILED;
        return;
    }
    // Missing sizes stay at -1, so this catches a size that was never given as well as one of zero
    // or below (RETSTAT 7).
    if (h.size1 < 1 || h.size2 < 1) {
        io_write("ERROR: The size of the image was not found", status);
        retstat = 7;
        return;
    }
    retstat = 0;
}

} // namespace

void fio_in_adsc(bool file_defined, int xmaxdat, int ymaxdat, bool& variances_exist, std::string& file_name,
                 int& retstat, int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data, float* variances,
                 std::string& title, std::string& xlabel, std::string& ylabel, std::string& zlabel,
                 float& /*x_pixel_size*/, float& /*y_pixel_size*/, float& overload_value, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_ADSC V0.4 ";
    // Nothing is done when STATUS is already bad on entry.
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);

    int file_id = FIO_INPUT_STREAM;
    if (file_defined) {
        fio_frames::open_named(file_name, "READ", retstat, file_id, status);
        if (status != STATUS_GOOD || retstat != 0) return;
    } else if (!fio_frames::ask_and_open(
                   "ADSC DETECTOR DATA FILE NAME", "Name of file containing ADSC detector format data",
                   "Error in opening file, Please retype name", "READ", file_name, retstat, file_id, status)) {
        // An escape from the file-name dialogue is returned as RETSTAT 1.
        if (status == STATUS_ESCAPE) retstat = 1;
        return;
    }

    Header h;
    read_header(file_id, h, retstat, status);
    // Each failure after the open closes the file before returning.
    if (status != STATUS_GOOD || retstat != 0) return fio_input_close(file_id);
    // The check asks for HEADER_BYTES followed by SIZE1 × SIZE2 pixels of 2 bytes each before
    // anything is read.
    if (!fio_input_holds(h.header_bytes, h.size1, h.size2, 2)) {
        io_write("WARNING: The file ends before the end of the image data: image not input", status);
        retstat = READ_FAILED;
        return fio_input_close(file_id);
    }

    // Swapping happens only when the header names an order that differs from the machine's. For
    // example, big_endian on a little-endian machine gives true != false, so the bytes are
    // swapped. No BYTE_ORDER entry means no swap.
    const bool swap = h.byte_order != 0 && (h.byte_order == 1) != io_big_endian();
    // The image is cut to the arrays: SIZE1 2048 with XMAXDAT 1024 reads columns 1 to 1024.
    const int xend = std::min(h.size1, xmaxdat), yend = std::min(h.size2, ymaxdat);
    constexpr int N = fio_frames::BUFFER_VALUES;
    std::vector<std::int16_t> buffer(N);
    // Starting bytes count from 1, hence HEADER_BYTES + 1 as the first pixel byte.
    fio_inp_2di2(file_id, swap, false, false, false, false, h.size1, h.size2, 1, 1, xend, yend, 1, 1,
                 static_cast<std::int64_t>(h.header_bytes) + 1, N, buffer.data(), xmaxdat, ymaxdat, xnumdat, ynumdat,
                 data, status);
    fio_input_close(file_id);
    if (status != STATUS_GOOD) return;
    fio_frames::finish_image(xmaxdat, ymaxdat, xnumdat, ynumdat, variances_exist, x_axis, y_axis, data, variances,
                             xlabel, ylabel, zlabel, status);
    // The title is the file name, cut to 80 characters.
    title = std::string(io_used(file_name).substr(0, 80));
    // The largest unsigned 16-bit value marks overloaded pixels.
    overload_value = 65535.0f;
    retstat = 0;
}
