// Mask files: fio_in_mask and fio_out_mask. Keeps no state.
//
// Layout (4-byte integers, least significant byte first on every host):
//
//   bytes      words    content
//   0-15       1-4      77, 65, 83, 75 ("M", "A", "S", "K", one per word)
//   16-19      5        NX, columns
//   20-23      6        NY, rows
//   24-27      7        1
//   28-1023    8-256    zero
//   1024 on             NY rows, each of W = ceil(NX / 32) words: pixel x of
//                       a row is bit (x - 1) mod 32 of word (x - 1) div 32 + 1
//                       (bit 0 least significant, set = masked); bits beyond
//                       NX are clear.
#include "fio/formats/fio_mask.hpp"

#include "fio/fio_files.hpp"
#include "fio/fio_internal.hpp"
#include "gs/gs.hpp"
#include "io/io.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int HEADER_BYTES = 1024;
constexpr std::array<std::int32_t, 4> MAGIC = {77, 65, 83, 75};

// The swap code that makes the words little-endian on this host.
int file_swap()
{
    return io_big_endian() ? 2 : 0;
}

// Checks the sizes common to both operations.
bool sizes_ok(std::string_view pos, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, std::int32_t& status)
{
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos), false;
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos), false;
    if (xnumdat < 1 || xnumdat > xmaxdat) return st_error(status, ST_FIO + 13, pos), false;
    if (ynumdat < 1 || ynumdat > ymaxdat) return st_error(status, ST_FIO + 14, pos), false;
    return true;
}

// Asks for the file and opens it for reading or writing. The keyboard path
// asks again while the open fails (not while a macro or standard input
// answers); the graphical one returns RETSTAT 1. An empty name chooses no
// file (RETSTAT 1).
// RETSTAT 0 open (FILE_ID set), else not.
void choose_and_open(bool gui, bool reader, std::string& file_name, int& retstat, int& file_id, std::int32_t& status)
{
    if (gui && fio_graphical()) {
        static const std::string prompt_in[] = {"CLICK ON FILE CONTAINING MASK DATA"};
        static const std::string prompt_out[] = {"ENTER NAME OR CLICK ON FILE TO CONTAIN MASK DATA"};
        static const std::string info_in[] = {"Select file containing mask data.",
                                              "Mask files usually have type \".msk\"",
                                              "The file selection tool will help you to",
                                              "search directories and find the required file."};
        static const std::string info_out[] = {"Chose file to contain mask data.",
                                               "Mask files usually have type \".msk\"",
                                               "The file selection tool will help you to",
                                               "change directory if required."};
        int select = 1;
        std::string chosen = file_name;
        gs_fileselection(1, 1, reader ? prompt_in : prompt_out, 4, 4, reader ? info_in : info_out,
                         reader ? GS_SELECT_EXISTING : GS_SELECT_OUTPUT, false, select, chosen, status);
        if (status != STATUS_GOOD) return;
        // An empty answer chooses no file; the name offered is kept.
        if (select != 0 || io_used(chosen).empty()) {
            retstat = 1;
            return;
        }
        file_name = chosen;
        std::string expanded;
        io_trans_path(file_name, retstat, expanded, status);
        if (status != STATUS_GOOD || retstat != 0) return;
        fio_fileopen(expanded, reader ? "READ" : "WRITE", retstat, file_id, status);
        if (status == STATUS_GOOD && retstat != 0) retstat = 1;
        return;
    }
    static const std::string help_in[] = {"Name of file containing mask data"};
    static const std::string help_out[] = {"Name of file to contain mask data"};
    static const std::string error[] = {"Unacceptable input"};
    for (;;) {
        io_inpc(true, "MASK FILE NAME", 1, reader ? help_in : help_out, 1, error, 1, file_name, status);
        if (status != STATUS_GOOD || io_used(file_name).empty()) {
            retstat = 1;
            return;
        }
        std::string expanded;
        io_trans_path(file_name, retstat, expanded, status);
        if (status != STATUS_GOOD || retstat != 0) return;
        fio_fileopen(expanded, reader ? "READ" : "WRITE", retstat, file_id, status);
        if (status != STATUS_GOOD) return;
        if (retstat == 0) return;
        // From the window the call ends; in the terminal the name is asked
        // again at the keyboard only.
        if (!io_ask_name_again(gui ? "" : "Error in opening file, Please retype name", "", file_name, status) || gui) {
            retstat = 1;
            return;
        }
    }
}

void close_stream(int file_id, int& close_retstat)
{
    fio_fileclosec(file_id, close_retstat);
}

} // namespace

void fio_in_mask(bool gui, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, std::string& file_name,
                 int& retstat, MaskByte* mask, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_MASK V0.3 ";
    if (st_bad(status, pos)) return;
    if (!sizes_ok(pos, xmaxdat, ymaxdat, xnumdat, ynumdat, status)) return;
    int file_id = 0;
    choose_and_open(gui, true, file_name, retstat, file_id, status);
    if (status != STATUS_GOOD || retstat != 0) return;
    int close_retstat = 0;

    // Probe and header.
    std::array<std::int32_t, HEADER_BYTES / 4> header{};
    std::int64_t got = 0;
    int read_retstat = 0;
    fio_filepreadc(file_id, 0, HEADER_BYTES, HEADER_BYTES, file_swap(), read_retstat, got, header.data());
    if (read_retstat != 0 || got != HEADER_BYTES || !std::equal(MAGIC.begin(), MAGIC.end(), header.begin())) {
        io_write("ERROR: This is not a correct mask file !", status);
        close_stream(file_id, close_retstat);
        retstat = -1;
        return;
    }
    const std::int32_t nx = header[4];
    const std::int32_t ny = header[5];
    if (nx != xnumdat || ny != ynumdat) {
        constexpr std::string_view warning = "WARNING: The mask is not the same size as the current data";
        // The terminal has it too: under -com or a macro nobody waits on
        // the window's box.
        if (fio_graphical()) io_write(warning, status);
        gs_warn(fio_graphical(), {warning}, status);
        close_stream(file_id, close_retstat);
        retstat = -2;
        return;
    }

    // The sizes now agree with the data's: the rows must all be in the file.
    const std::int64_t words_per_row = (static_cast<std::int64_t>(nx) + 31) / 32;
    const std::int64_t row_bytes = words_per_row * 4;
    bool complete = fio_input_holds(HEADER_BYTES, row_bytes, ny, 1);
    IoBlock<std::int32_t> words(complete ? words_per_row * ny : 1, status);
    if (status != STATUS_GOOD) {
        close_stream(file_id, close_retstat);
        return st_save(pos);
    }
    for (std::int64_t y = 0; y < ny && complete; ++y) {
        fio_filereadc(file_id, row_bytes, row_bytes, file_swap(), read_retstat, got,
                      words.data() + y * words_per_row);
        complete = read_retstat == 0 && got == row_bytes;
    }
    close_stream(file_id, close_retstat);
    if (!complete) {
        io_write("ERROR: Problems inputting line of mask values", status);
        retstat = -3;
        return;
    }

    Array2<MaskByte> m(mask, xmaxdat, ymaxdat);
    std::array<bool, 32> flags{};
    for (int y = 1; y <= ny; ++y)
        for (std::int64_t w = 0; w < words_per_row; ++w) {
            std::int32_t word = words[(y - 1) * words_per_row + w];
            const int first = static_cast<int>(w * 32) + 1;
            const int count = std::min(32, nx - first + 1);
            io_unpack32c(word, count, flags.data());
            for (int k = 0; k < count; ++k) m(first + k, y) = flags[static_cast<std::size_t>(k)] ? 1 : 0;
        }
    retstat = 0;
}

void fio_out_mask(bool gui, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, std::string& file_name,
                  int& retstat, const MaskByte* mask, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_OUT_MASK V0.3 ";
    if (st_bad(status, pos)) return;
    if (!sizes_ok(pos, xmaxdat, ymaxdat, xnumdat, ynumdat, status)) return;
    int file_id = 0;
    choose_and_open(gui, false, file_name, retstat, file_id, status);
    if (status != STATUS_GOOD || retstat != 0) return;
    int close_retstat = 0;

    std::array<std::int32_t, HEADER_BYTES / 4> header{};
    std::copy(MAGIC.begin(), MAGIC.end(), header.begin());
    header[4] = xnumdat;
    header[5] = ynumdat;
    header[6] = 1;
    int write_retstat = 0;
    std::int64_t written = 0;
    fio_filewritec(file_id, HEADER_BYTES, HEADER_BYTES, file_swap(), header.data(), write_retstat, written);
    if (write_retstat != 0) {
        io_write("ERROR: Problem writing header to mask output file:", status);
        io_write(file_name, status);
        close_stream(file_id, close_retstat);
        retstat = -1;
        return;
    }

    const int words_per_row = (xnumdat + 31) / 32;
    std::vector<std::int32_t> row(static_cast<std::size_t>(words_per_row));
    Array2<const MaskByte> m(mask, xmaxdat, ymaxdat);
    std::array<bool, 32> flags{};
    bool complete = true;
    for (int y = 1; y <= ynumdat && complete; ++y) {
        for (int w = 0; w < words_per_row; ++w) {
            const int first = w * 32 + 1;
            const int count = std::min(32, xnumdat - first + 1);
            for (int k = 0; k < count; ++k) flags[static_cast<std::size_t>(k)] = m(first + k, y) != 0;
            io_pack32c(count, flags.data(), row[static_cast<std::size_t>(w)]);
        }
        const std::int64_t bytes = static_cast<std::int64_t>(words_per_row) * 4;
        fio_filewritec(file_id, bytes, bytes, file_swap(), row.data(), write_retstat, written);
        complete = write_retstat == 0;
    }
    close_stream(file_id, close_retstat);
    if (!complete || close_retstat != 0) {
        io_write("ERROR: Problems outputting line of mask values", status);
        retstat = -3;
        return;
    }
    io_write("INFO: Mask saved to ", status);
    io_write(file_name, status);
    retstat = 0;
}
