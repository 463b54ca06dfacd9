// The Bruker frame reader: fio_in_bruker, the header reader
// fio_in_headbruker, the line splitter fio_in_keybruker and the overflow
// table fio_in_overbruker. Keeps nothing between calls. The layout is
// described in fio_bruker.hpp.
#include "fio/formats/fio_bruker.hpp"

#include "fio/formats/fio_frames_internal.hpp"

#include <algorithm>
#include <vector>

namespace {

// Header lines are taken 80 bytes at a time. The keyword is in bytes 0 to 6, byte 7 is skipped,
// and the value is in bytes 8 to 79.
constexpr int LINE_BYTES = 80;
// "HDRBLKS" counts 512-byte blocks. The 1-based first pixel byte is HDRBLKS * 512 + 1, so HDRBLKS
// 5 gives 2561.
constexpr int BLOCK_BYTES = 512;
// Each overflow table entry is a 9-character value followed by a 7-character pixel offset.
constexpr int ENTRY_BYTES = 16;
// A header line whose first byte is this value ends the header scan at once.
constexpr char END_OF_HEADER = 26;

// An integer value of the header; false when it does not convert.
bool header_integer(std::string_view value, int& target, std::int32_t& status)
{
    bool ok = false;
    int v = 0;
    const std::string_view used = io_used(value);
    // A value of only spaces returns false before conversion, so TARGET keeps what the caller put
    // there; for example NCOLS stays -1 and the frame is refused later.
    const std::size_t first = used.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    io_tokti(used.substr(first), ok, v, status);
    if (ok) target = v;
    return ok;
}

// Writes one or two warning lines, closes the input and sets RETSTAT 2. The data arrays are left
// untouched.
void refuse(int file_id, int& retstat, std::string_view line1, std::string_view line2, std::int32_t& status)
{
    io_write(line1, status);
    // An empty second line is not written, so single-line warnings pass "".
    if (!line2.empty()) io_write(line2, status);
    fio_input_close(file_id);
    retstat = 2;
}

} // namespace

// Because the line is cut or padded to 80 bytes, KEYWORD is always 7 characters with its trailing
// spaces kept, hence the comparisons with "NROWS  ". VALUE is always 72 characters.
void fio_in_keybruker(std::string_view line, int& retstat, std::string& keyword, std::string& value,
                      std::int32_t& status)
{
    if (st_bad(status, "Subroutine FIO_IN_KEYBRUKER V0.1 ")) return;
    std::string padded(line.substr(0, LINE_BYTES));
    padded.resize(LINE_BYTES, ' ');
    keyword = padded.substr(0, 7);
    value = padded.substr(8);
    retstat = padded[0] == END_OF_HEADER ? -1 : 0;
}

void fio_in_headbruker(int file_id, int& ncols, int& nrows, int& npixelb, std::int64_t& start_byte, int& noverfl,
                       int& retstat, std::int32_t& status)
{
    // The outputs are reset before scanning. A key absent from the header leaves -1 or 0 there,
    // and fio_in_bruker refuses those values.
    if (st_bad(status, "Subroutine FIO_IN_HEADBRUKER V0.2 ")) return;
    ncols = -1;
    nrows = -1;
    npixelb = 0;
    start_byte = 0;
    noverfl = 0;
    // Each line consumes 80 bytes of the file, so the loop ends at its end;
    // it ends too at the header length once "HDRBLKS" gave it (what follows
    // is pixels), and after FIO_HEADER_SCAN_MOST bytes in any case (a file
    // of another kind).
    for (std::int64_t taken = 0;; taken += LINE_BYTES) {
        // START_BYTE is 1-based, so the pixels begin at 0-based byte START_BYTE - 1. A value of 1
        // (HDRBLKS 0) does not stop the scan. With HDRBLKS 1 the stop comes after 7 lines (560
        // bytes), because 512 is not a multiple of 80.
        if (start_byte > 1 && taken >= start_byte - 1) break;
        if (taken >= FIO_HEADER_SCAN_MOST) {
            io_write("WARNING: Error in inputting header line", status);
            retstat = 2;
            return;
        }
        char line[LINE_BYTES];
        std::int64_t got = 0;
        // The lines are read one after another from the current stream position. RETSTAT is reused
        // here and is set to 2 on failure.
        fio_filereadc(file_id, LINE_BYTES, LINE_BYTES, 0, retstat, got, line);
        // A short read counts as a failure, since a partial line cannot hold a keyword and value.
        if (retstat != 0 || got < LINE_BYTES) {
            io_write("WARNING: Error in inputting header line", status);
            retstat = 2;
            return;
        }
        std::string keyword, value;
        int end = 0;
        fio_in_keybruker(std::string_view(line, LINE_BYTES), end, keyword, value, status);
        if (status != STATUS_GOOD) return;
        // Reaching the end-of-header byte leaves the loop normally, so RETSTAT becomes 0 below.
        if (end == -1) break;
        int v = 0;
        if (keyword == "HDRBLKS") {
            // A negative HDRBLKS gives a START_BYTE below 1, which fio_in_bruker refuses. The
            // 64-bit product cannot overflow for any int value.
            if (header_integer(value, v, status)) start_byte = static_cast<std::int64_t>(v) * BLOCK_BYTES + 1;
        } else if (keyword == "NOVERFL") {
            // An unconvertible value leaves the field at its reset value.
            header_integer(value, noverfl, status);
        } else if (keyword == "NPIXELB") {
            header_integer(value, npixelb, status);
        } else if (keyword == "NROWS  ") {
            header_integer(value, nrows, status);
        } else if (keyword == "NCOLS  ") {
            header_integer(value, ncols, status);
        }
    }
    retstat = 0;
}

void fio_in_overbruker(int file_id, std::int64_t start_byte, int noverfl, int ncols, int nrows, int xmaxdat,
                       int ymaxdat, int xnumdat, int ynumdat, float* data, int& retstat, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_OVERBRUKER V0.2 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);
    retstat = 0;
    // With no entries there is nothing to do and RETSTAT stays 0. NCOLS below 1 would divide by
    // zero at the offset split below.
    if (noverfl <= 0 || ncols < 1) return;
    Array2<float> out(data, xmaxdat, ymaxdat);
    const int xlimit = std::min(xnumdat, xmaxdat), ylimit = std::min(ynumdat, ymaxdat);
    for (int k = 0; k < noverfl; ++k) {
        char entry[ENTRY_BYTES];
        std::int64_t got = 0;
        int read = 0;
        // Each entry is read at its own absolute 0-based offset, so the stream position left by
        // the image read does not matter.
        fio_filepreadc(file_id, start_byte - 1 + static_cast<std::int64_t>(k) * ENTRY_BYTES, ENTRY_BYTES, ENTRY_BYTES,
                       0, read, got, entry);
        // Entries applied before the failure stay in DATA.
        if (read != 0 || got < ENTRY_BYTES) {
            io_write("ERROR: Error in inputting overflow pixel value", status);
            retstat = 2;
            return;
        }
        int value = 0, offset = 0;
        // Entries whose value or offset does not convert are skipped, not reported.
        if (!header_integer(std::string_view(entry, 9), value, status)) continue;
        if (!header_integer(std::string_view(entry + 9, 7), offset, status)) continue;
        if (offset < 0) continue;
        // The offset counts pixels row by row with the file's first row last in DATA. With NCOLS =
        // NROWS = 512, offset 1030 gives x = 6 + 1 = 7 and y = 512 - 2 = 510.
        const int x = offset % ncols + 1;
        const std::int64_t y = static_cast<std::int64_t>(nrows) - offset / ncols;
        // Positions outside the region read, or outside the arrays, are dropped without a warning.
        if (x >= 1 && x <= xlimit && y >= 1 && y <= ylimit) out(x, static_cast<int>(y)) = static_cast<float>(value);
    }
}

void fio_in_bruker(bool file_defined, int xmaxdat, int ymaxdat, bool& variances_exist, std::string& file_name,
                   int& retstat, int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data,
                   float* variances, std::string& /*title*/, std::string& xlabel, std::string& ylabel,
                   std::string& zlabel, float& /*x_pixel_size*/, float& /*y_pixel_size*/, float& overload_value,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_BRUKER V0.4 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);

    // This is the stream id used when no named file is opened.
    int file_id = FIO_INPUT_STREAM;
    if (file_defined) {
        fio_frames::open_named(file_name, "READ", retstat, file_id, status);
        if (status != STATUS_GOOD) return;
        if (retstat != 0) {
            io_write("ERROR: Failed to open: " + std::string(io_used(file_name)), status);
            return;
        }
    } else if (!fio_frames::ask_and_open("\"BRUKER\" AREA DETECTOR DATA FILE NAME",
                                         "Name of file containing \"BRUKER\" area detector format data",
                                         "Error in opening file, Please retype name", "READ", file_name, retstat,
                                         file_id, status)) {
        // A user escape reports RETSTAT 1; any other failure keeps the RETSTAT left by
        // ask_and_open.
        if (status == STATUS_ESCAPE) retstat = 1;
        return;
    }

    int ncols = -1, nrows = -1, npixelb = 0, noverfl = 0;
    std::int64_t start_byte = 0;
    fio_in_headbruker(file_id, ncols, nrows, npixelb, start_byte, noverfl, retstat, status);
    if (status != STATUS_GOOD) return fio_input_close(file_id);
    if (retstat != 0) return fio_input_close(file_id);

    // Everything the read needs is checked before a pixel is taken, so that
    // a refused frame leaves the arrays as they were.
    if (ncols < 1 || nrows < 1)
        return refuse(file_id, retstat,
                      "WARNING: The header gives no image size (\"NCOLS\", \"NROWS\"):", "         image not input",
                      status);
    if (npixelb != 1 && npixelb != 2 && npixelb != 4)
        return refuse(file_id, retstat,
                      "WARNING: The header gives no supported pixel size (\"NPIXELB\"):", "         image not input",
                      status);
    if (start_byte < 1)
        return refuse(file_id, retstat,
                      "WARNING: The header gives no header length (\"HDRBLKS\"):", "         image not input", status);
    // Pixels that would start inside the header lines are the header's own
    // bytes: such a frame is refused.
    if (start_byte - 1 < fio_input_position() - LINE_BYTES)
        return refuse(file_id, retstat,
                      "WARNING: The header is longer than its stated length (\"HDRBLKS\"):", "         image not input",
                      status);
    if (!fio_input_holds(start_byte - 1, ncols, nrows, npixelb))
        return refuse(file_id, retstat, "WARNING: The file ends before the end of the image data: image not input", "",
                      status);
    // This is the 1-based byte just after the pixels. The 64-bit product avoids int overflow; for
    // example 2561 + 512 * 512 * 2 = 526849.
    const std::int64_t table_byte = start_byte + static_cast<std::int64_t>(ncols) * nrows * npixelb;
    // The whole overflow table must be in the file before any pixel is changed, so a short table
    // leaves DATA untouched.
    if (noverfl > 0 && !fio_input_holds(table_byte - 1, ENTRY_BYTES, noverfl, 1))
        return refuse(file_id, retstat, "ERROR: Error in inputting overflow pixel value", "", status);

    // The pixel words are swapped exactly when the host is big-endian, so the file is read as
    // little-endian.
    const bool swap = io_big_endian();
    // Only the part of the frame that fits the arrays is read.
    const int xend = std::min(ncols, xmaxdat), yend = std::min(nrows, ymaxdat);
    constexpr int N = fio_frames::BUFFER_VALUES;
    switch (npixelb) {
    case 1: {
        std::vector<std::int8_t> buffer(N);
        fio_inp_2dbyte(file_id, false, false, true, false, ncols, nrows, 1, 1, xend, yend, 1, 1, start_byte, N,
                       buffer.data(), xmaxdat, ymaxdat, xnumdat, ynumdat, data, status);
        break;
    }
    case 2: {
        std::vector<std::int16_t> buffer(N);
        fio_inp_2di2(file_id, swap, false, false, true, false, ncols, nrows, 1, 1, xend, yend, 1, 1, start_byte, N,
                     buffer.data(), xmaxdat, ymaxdat, xnumdat, ynumdat, data, status);
        break;
    }
    // NPIXELB was checked to be 1, 2 or 4, so this branch is the 4-byte case.
    default: {
        std::vector<std::int32_t> buffer(N);
        // The flag after SWAP is true here but false for 2-byte pixels. The BSL reader passes true
        // for signed 16-bit data.
        fio_inp_2di4(file_id, swap, true, false, true, false, ncols, nrows, 1, 1, xend, yend, 1, 1, start_byte, N,
                     buffer.data(), xmaxdat, ymaxdat, xnumdat, ynumdat, data, status);
        break;
    }
    }
    if (status != STATUS_GOOD) return fio_input_close(file_id);

    // Overflow values overwrite the pixels just read, so this step must follow the image read.
    if (noverfl > 0) {
        fio_in_overbruker(file_id, table_byte, noverfl, ncols, nrows, xmaxdat, ymaxdat, xnumdat, ynumdat, data, retstat,
                          status);
        if (status != STATUS_GOOD || retstat != 0) return fio_input_close(file_id);
    }
    fio_input_close(file_id);
    fio_frames::finish_image(xmaxdat, ymaxdat, xnumdat, ynumdat, variances_exist, x_axis, y_axis, data, variances,
                             xlabel, ylabel, zlabel, status);
    // The overload value is fixed at 80000 for this format, whatever the header says.
    overload_value = 80000.0f;
    retstat = 0;
}
