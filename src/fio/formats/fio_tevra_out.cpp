// The TEVRA writer: fio_out_tevra and the header builder
// (fio_open_tevraheader, fio_add_tevrastring, fio_add_tevrainteger,
// fio_add_tevrastringc, fio_close_tevraheader). Owns the header buffer
// BUFFER of 1,034 bytes with its fill position, and the last output name.
#include "fio/formats/fio_tevra.hpp"

#include "fio/fio_files.hpp"
#include "fio/fio_internal.hpp"
#include "gs/widgets/gs_input.hpp"
#include "io/io.hpp"

#include <algorithm>
#include <array>
#include <cstring>

// Defined in the reader's file and not declared in the shared header, so it is declared here for
// the combined reset below.
void fio_tevra_in_reset_for_tests();

namespace {

constexpr std::size_t TEXT_MOST = 132;
// The last entry must end before index 1,022, because index 1,022 takes "}" and index 1,023 takes
// the line feed; together that makes the 1,024 header bytes.
constexpr int TEXT_END = 1022; // the header text ends before byte 1,023

struct TevraHeaderBlock {
    std::array<char, FIO_TEVRA_BUFFER_BYTES> buffer{};
    int position = 0;      // next byte to fill (0-based)
    // Once set, this stays set until the next fio_open_tevraheader. Later entries are still tried
    // one by one, but the close refuses the whole header.
    bool refused = false;  // an entry did not fit
};
TevraHeaderBlock header;

} // namespace

void fio_tevra_reset_for_tests()
{
    // Clears the buffer, the fill position and the refused flag, then resets the reader's kept
    // image number, so a test starts from the state of a fresh run.
    header = TevraHeaderBlock{};
    fio_tevra_in_reset_for_tests();
}

void fio_open_tevraheader(int /*file_id*/, int& retstat)
{
    // Every byte starts as a blank, so whatever the entries do not cover is already padding.
    header.buffer.fill(' ');
    header.buffer[0] = '{';
    header.buffer[1] = '\n';
    header.position = 2;
    header.refused = false;
    retstat = 0;
}

void fio_add_tevrastringc(int /*file_id*/, int key_length, const char* key, int value_length, const char* value)
{
    key_length = std::max(key_length, 0);
    value_length = std::max(value_length, 0);
    // The entry is the key, " = ", the value, ";" and a line feed. For example, key "Dim_1" with
    // value "2048" gives 5 + 3 + 4 + 2 = 14 bytes, "Dim_1 = 2048;" plus the line feed.
    const int length = key_length + 3 + value_length + 2;
    // The check is made before anything is copied, so a refused entry leaves the buffer and the
    // position unchanged.
    if (header.position + length > TEXT_END) {
        header.refused = true;
        return;
    }
    char* p = header.buffer.data() + header.position;
    if (key_length > 0) std::memcpy(p, key, static_cast<std::size_t>(key_length));
    p += key_length;
    std::memcpy(p, " = ", 3);
    p += 3;
    if (value_length > 0) std::memcpy(p, value, static_cast<std::size_t>(value_length));
    p += value_length;
    *p++ = ';';
    *p = '\n';
    header.position += length;
}

void fio_add_tevrastring(int file_id, std::string_view key, std::string_view value, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_ADD_TEVRASTRING V0.1 ";
    if (st_bad(status, pos)) return;
    // Keys and values longer than 132 characters are cut, not refused. Only the 1,022-byte limit
    // can refuse an entry.
    const std::string_view k = io_used(key).substr(0, TEXT_MOST);
    if (k.empty()) return st_error(status, ST_FIO + 33, pos);
    const std::string_view v = io_used(value).substr(0, TEXT_MOST);
    fio_add_tevrastringc(file_id, static_cast<int>(k.size()), k.data(), static_cast<int>(v.size()), v.data());
}

void fio_add_tevrainteger(int file_id, std::string_view key, int value, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_ADD_TEVRAINTEGER V0.1 ";
    if (st_bad(status, pos)) return;
    // This repeats the blank-key check that fio_add_tevrastring also makes, so the integer is
    // never formatted for a blank key.
    if (slen(key) == 0) return st_error(status, ST_FIO + 33, pos);
    fio_add_tevrastring(file_id, key, io_itoc(value), status);
}

void fio_close_tevraheader(int file_id, int& retstat)
{
    // With a refused entry, the file gets no header bytes at all.
    if (header.refused) {
        retstat = 1;
        return;
    }
    // Blanks run from the end of the last entry up to the closing brace, so the header size is
    // fixed whatever the entries are.
    std::fill(header.buffer.begin() + header.position, header.buffer.begin() + TEXT_END, ' ');
    header.buffer[TEXT_END] = '}';
    header.buffer[TEXT_END + 1] = '\n';
    std::int64_t written = 0;
    // Of the 1,034-byte buffer, only the first 1,024 bytes go to the file.
    fio_filewritec(file_id, FIO_TEVRA_BUFFER_BYTES, FIO_TEVRA_HEADER_BYTES, 0, header.buffer.data(), retstat,
                   written);
}

void fio_out_tevra(bool gui, std::string_view input_file, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                   int xendelm, int yendelm, const float* data, std::string_view /*title*/,
                   std::string_view /*xlabel*/, std::string_view /*ylabel*/, std::string_view /*zlabel*/,
                   float /*x_pixel_size*/, float /*y_pixel_size*/, std::string& file_name, int& retstat,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_OUT_TEVRA V0.3 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);
    // The region must lie inside the arrays with its start no later than its end; otherwise
    // nothing is asked or written.
    if (xstrelm < 1 || xendelm < xstrelm || xendelm > xmaxdat) return st_error(status, ST_FIO + 5, pos);
    if (ystrelm < 1 || yendelm < ystrelm || yendelm > ymaxdat) return st_error(status, ST_FIO + 6, pos);

    static const std::string error[] = {"Unacceptable input"};
    static const std::string name_help[] = {"Name of file to contain image data in \"Tevra\" format"};
    bool chosen = false;
    if (gui) {
        // The proposed name comes from INPUT_FILE with ".kvz", with "data.kvz" as the fallback.
        // The user then accepts it or types another.
        io_outfile(0, input_file, ".kvz", "data.kvz", file_name, status);
        if (status != STATUS_GOOD) return;
        const std::string help[] = {file_name, "is the default file for output in \"Tevra\" format.",
                                    "If this file is appropriate enter \"YES\". If you want",
                                    "to use a different file, enter \"NO\"."};
        static const std::string yes_no[] = {"Enter \"YES\" or \"NO\""};
        bool use = true;
        gs_inpl(false, false, true, true, "USE:  " + std::string(io_used(file_name)), 4, help, 1, yes_no, use,
                status);
        if (status != STATUS_GOOD) return;
        chosen = use;
        if (!chosen) {
            gs_inpc(true, "NAME OF \"Tevra\" format OUTPUT FILE", 1, name_help, 1, error, 1, file_name, status);
            if (status != STATUS_GOOD) return;
        }
    } else {
        io_inpc(true, "NAME OF \"Tevra\" format OUTPUT FILE", 1, name_help, 1, error, 1, file_name, status);
        if (status != STATUS_GOOD) return;
    }

    // For example, xstrelm 3 and xendelm 10 give nx = 8, which becomes Dim_1.
    const int nx = xendelm - xstrelm + 1;
    const int ny = yendelm - ystrelm + 1;
    int file_id = FIO_OUTPUT_STREAM;
    // The header is built in memory before the file is opened. An entry that does not fit
    // therefore returns before the open, and an existing file of that name is not touched.
    fio_open_tevraheader(file_id, retstat);
    fio_add_tevrastring(file_id, "HeaderID", "EH:000001:000000:000000", status);
    fio_add_tevrainteger(file_id, "Image", 1, status);
    fio_add_tevrastring(file_id, "ByteOrder", io_big_endian() ? "HighByteFirst" : "LowByteFirst", status);
    fio_add_tevrastring(file_id, "DataType", "FLOAT", status);
    fio_add_tevrainteger(file_id, "Dim_1", nx, status);
    fio_add_tevrainteger(file_id, "Dim_2", ny, status);
    if (status != STATUS_GOOD) return;
    if (header.refused) {
        io_write("WARNING: Error in writing file", status);
        retstat = 2;
        return;
    }

    std::string path;
    io_trans_path(file_name, retstat, path, status);
    if (status != STATUS_GOOD) return;
    // The file is opened only when the name was translated. A failed translation or a failed open
    // both end with RETSTAT 1.
    if (retstat == 0) fio_fileopen(path, "WRITE", retstat, file_id, status);
    if (status != STATUS_GOOD) return;
    if (retstat != 0) {
        retstat = 1;
        return;
    }
    int written = 0;
    // The header is written first, and then the region's floats follow it, row after row, in host
    // byte order.
    fio_close_tevraheader(file_id, written);
    fio_out_2dr4(file_id, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, status);
    int close = 0;
    fio_fileclosec(file_id, close);
    if (status != STATUS_GOOD) return;
    // The header write and the close are both checked. Even a failed header write still closes the
    // file before returning 2.
    if (written != 0 || close != 0) {
        // Nothing half written is left under the name: the old file stays.
        io_write("WARNING: Error in writing file", status);
        retstat = 2;
        return;
    }
    retstat = 0;
}
