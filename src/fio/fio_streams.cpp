// The byte-level streams: owns the stream block (the input stream, the
// output stream and their open flags and identifiers) and the operations
// that open, read, write and close them, by mode code or by mode word. The
// input stream is a byte reader: it opens regular files only.
#include "fio/fio_files.hpp"

#include "fio/fio_bytereader.hpp"
#include "fio/fio_internal.hpp"
#include "io/io.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// There is one input stream and one output stream. An id stays set after its stream closes, so
// later calls on that id give retstat 2 (not open), while calls made before the first open give 1.
struct StreamBlock {
    FioByteReader in;        // io_file_in
    int in_open = 0;
    int in_id = -1;
    IoSaveFile out;          // io_file_out
    int out_open = 0;
    int out_id = -1;
};
StreamBlock streams;

// A FILE_ID other than the stream's own identifier, or one used before the stream was ever opened,
// is not taken as the input.
bool is_input(int file_id)
{
    return file_id == FIO_INPUT_STREAM && streams.in_id == FIO_INPUT_STREAM;
}

bool is_output(int file_id)
{
    return file_id == FIO_OUTPUT_STREAM && streams.out_id == FIO_OUTPUT_STREAM;
}

// Opens PATH on the input stream; RETSTAT as fio_fileopenc's, REFUSED
// true when it is no regular file.
void open_input(const char* path, int& retstat, int& file_id, bool& refused)
{
    // Retstat is 2 when a file is already open on the input and 3 when the file cannot be opened.
    // FILE_ID is set only on success.
    refused = false;
    if (streams.in_open != 0) {
        retstat = 2;
        return;
    }
    const FioByteReader::Opened opened = streams.in.open(path);
    if (opened != FioByteReader::Opened::yes) {
        refused = opened == FioByteReader::Opened::not_regular;
        retstat = 3;
        return;
    }
    streams.in_open = 1;
    streams.in_id = FIO_INPUT_STREAM;
    file_id = FIO_INPUT_STREAM;
    retstat = 0;
}

} // namespace

void fio_streams_reset_for_tests()
{
    streams.in.close();
    streams.out.abandon();
    streams.in_open = streams.out_open = 0;
    streams.in_id = streams.out_id = -1;
    io_save_fail_at(0);
}

std::int64_t fio_input_size()
{
    // Returns -1 while no file is open on the input; fio_input_position below does the same.
    return streams.in_open == 0 ? -1 : streams.in.size();
}

std::int64_t fio_input_position()
{
    return streams.in_open == 0 ? -1 : streams.in.position();
}

bool fio_input_holds(std::int64_t offset, std::int64_t width, std::int64_t height, std::int64_t value_bytes)
{
    return streams.in_open != 0 && streams.in.holds(offset, width, height, value_bytes);
}

void fio_input_close(int file_id)
{
    int retstat = 0;
    fio_fileclosec(file_id, retstat);
}

// Code 1 swaps each byte pair and code 2 reverses each group of 4. A tail shorter than a group is
// left as it is, and so are any other codes: 6 bytes under code 2 have bytes 0 to 3 reversed and
// bytes 4 and 5 kept.
void fio_swap_bytes(void* data, std::int64_t n, int swap)
{
    auto* b = static_cast<unsigned char*>(data);
    if (swap == 1) {
        for (std::int64_t i = 0; i + 1 < n; i += 2) std::swap(b[i], b[i + 1]);
    } else if (swap == 2) {
        for (std::int64_t i = 0; i + 3 < n; i += 4) {
            std::swap(b[i], b[i + 3]);
            std::swap(b[i + 1], b[i + 2]);
        }
    }
}

void fio_fileopenc(const char* path, int mode, int& retstat, int& file_id)
{
    // Modes 1 and 3 open the input and modes 2 and 4 the output; any other mode gives retstat 1.
    if (mode < 1 || mode > 4) {
        retstat = 1;
        return;
    }
    if (mode == 1 || mode == 3) {
        bool refused = false;
        return open_input(path, retstat, file_id, refused);
    }
    if (streams.out_open != 0) {
        retstat = 2;
        return;
    }
    {
        if (!streams.out.open(path)) {
            retstat = 3;
            return;
        }
        streams.out_open = 1;
        streams.out_id = FIO_OUTPUT_STREAM;
        file_id = FIO_OUTPUT_STREAM;
    }
    retstat = 0;
}

void fio_fileclosec(int file_id, int& retstat)
{
    if (is_input(file_id)) {
        if (streams.in_open == 0) {
            retstat = 2;
            return;
        }
        streams.in.close();
        streams.in_open = 0;
        retstat = 0;
    } else if (is_output(file_id)) {
        if (streams.out_open == 0) {
            retstat = 2;
            return;
        }
        // The stream is marked closed before it is committed, so a failed commit (retstat 3) still
        // leaves it closed.
        streams.out_open = 0;
        retstat = streams.out.commit() ? 0 : 3;
    } else {
        retstat = 1;
    }
}

void fio_filereadc(int file_id, std::int64_t max_bytes, std::int64_t num_bytes, int swap, int& retstat,
                   std::int64_t& num_read, void* buffer)
{
    // NUM_READ is left unset on these early returns.
    if (num_bytes > max_bytes || num_bytes < 0 || !is_input(file_id)) {
        retstat = 1;
        return;
    }
    if (streams.in_open == 0) {
        io_say_stdout("WARNING: Input file is not open");
        retstat = 2;
        return;
    }
    num_read = streams.in.read(buffer, num_bytes);
    retstat = 0;
    // When the file ends first, retstat is 5 and a warning is printed. The bytes that were read
    // are still swapped, and NUM_READ gives their count.
    if (num_read < num_bytes) {
        io_say_stdout("WARNING: " + io_fmt_i(num_read, 0) + " bytes input instead of " + io_fmt_i(num_bytes, 0) +
            " requested");
        retstat = 5;
    }
    fio_swap_bytes(buffer, num_read, swap);
}

// With NUM_BYTES 0 this only positions the stream. A failed seek gives 4, and a short read gives 5
// without a warning.
void fio_filepreadc(int file_id, std::int64_t offset, std::int64_t max_bytes, std::int64_t num_bytes,
                    int swap, int& retstat, std::int64_t& num_read, void* buffer)
{
    if (num_bytes > max_bytes || num_bytes < 0 || !is_input(file_id)) {
        retstat = 1;
        return;
    }
    if (streams.in_open == 0) {
        retstat = 2;
        return;
    }
    if (!streams.in.seek(offset)) {
        retstat = 4;
        return;
    }
    num_read = streams.in.read(buffer, num_bytes);
    retstat = num_read < num_bytes ? 5 : 0;
    fio_swap_bytes(buffer, num_read, swap);
}

void fio_asciireadc(int file_id, int max_chars, int& retstat, char* line)
{
    // At least 2 characters are needed: one for text and one for the zero that ends it.
    if (!is_input(file_id) || max_chars < 2) {
        retstat = 1;
        return;
    }
    if (streams.in_open == 0) {
        io_say_stdout("WARNING: Input file is not open");
        retstat = 2;
        return;
    }
    std::string text;
    // At most max_chars - 1 characters are taken, so LINE always ends with a zero. Retstat is 3
    // when read_line yields no line.
    if (!streams.in.read_line(text, static_cast<std::size_t>(max_chars) - 1)) {
        retstat = 3;
        return;
    }
    // A NUL in the line ends its text, as it does for the C library.
    std::size_t n = std::min(text.find('\0'), text.size());
    std::memcpy(line, text.data(), n);
    if (n == 1) line[0] = ' ';
    // The rest of LINE, up to MAX_CHARS bytes, is zeroed, so LINE must hold MAX_CHARS bytes.
    std::memset(line + n, 0, static_cast<std::size_t>(max_chars) - n);
    retstat = 0;
}

void fio_filewritec(int file_id, std::int64_t max_bytes, std::int64_t num_bytes, int swap, const void* buffer,
                    int& retstat, std::int64_t& num_written)
{
    if (num_bytes > max_bytes || num_bytes < 0 || !is_output(file_id)) {
        retstat = 1;
        return;
    }
    if (streams.out_open == 0) {
        retstat = 2;
        return;
    }
    // The caller's buffer is not changed: a copy is swapped in pieces.
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    // Pieces are 65536 bytes, a multiple of 4, so no 2-byte or 4-byte value is split between two
    // swaps.
    std::array<unsigned char, 65536> copy;
    num_written = 0;
    retstat = 0;
    while (num_written < num_bytes) {
        const std::int64_t n = std::min<std::int64_t>(num_bytes - num_written, copy.size());
        const unsigned char* piece = bytes + num_written;
        if (swap == 1 || swap == 2) {
            std::memcpy(copy.data(), piece, static_cast<std::size_t>(n));
            fio_swap_bytes(copy.data(), n, swap);
            piece = copy.data();
        }
        // After a failed write, NUM_WRITTEN holds the bytes of the pieces already written.
        if (!streams.out.write(piece, static_cast<std::size_t>(n))) {
            io_say_stdout("fio_filewritec: errno = " + io_fmt_i(streams.out.error(), 0));
            retstat = 3;
            return;
        }
        num_written += n;
    }
}

void fio_filewrealc(int file_id, std::int64_t max_values, std::int64_t num_values, const float* values,
                    int& retstat, std::int64_t& num_written)
{
    if (num_values > max_values || num_values < 0 || !is_output(file_id)) {
        retstat = 1;
        return;
    }
    if (streams.out_open == 0) {
        retstat = 2;
        return;
    }
    num_written = 0;
    // Floats are written as they lie in memory and are never swapped. NUM_WRITTEN stays 0 when the
    // write fails.
    if (!streams.out.write(values, static_cast<std::size_t>(num_values) * sizeof(float))) {
        io_say_stdout("ERROR: fio_filewrealc: errno = " + io_fmt_i(streams.out.error(), 0));
        retstat = 3;
        return;
    }
    num_written = num_values;
    retstat = 0;
}

void fio_fileopen(std::string_view file_name, std::string_view mode, int& retstat, int& file_id,
                  std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_FILEOPEN V0.2 ";
    if (st_bad(status, pos)) return;
    const std::string_view name = io_used(file_name);
    if (name.empty()) return st_error(status, ST_FIO + 33, pos);
    // The word's place in this list gives fio_fileopenc's mode code, 1 to 4.
    static constexpr std::array<std::string_view, 4> words = {"READ", "WRITE", "READ_ASCII", "WRITE_ASCII"};
    const std::string_view word = io_used(mode);
    const auto it = std::find(words.begin(), words.end(), word);
    if (it == words.end()) return st_error(status, ST_FIO + 17, pos);
    // A name the system would have to cut is refused, not opened cut.
    if (name.size() > static_cast<std::size_t>(FIO_NAME_MOST) || name.find('\0') != std::string_view::npos) {
        // Retstat is 3, as for a file that cannot be opened, and STATUS is left unchanged.
        retstat = 3;
        return;
    }
    const std::string path(name);
    const int code = static_cast<int>(it - words.begin()) + 1;
    // The input is opened here, not through fio_fileopenc, so that a file refused as not regular
    // can be reported on STATUS.
    if (code == 1 || code == 3) {
        bool refused = false;
        open_input(path.c_str(), retstat, file_id, refused);
        if (refused) fio_input_refused(name, status);
        return;
    }
    fio_fileopenc(path.c_str(), code, retstat, file_id);
}

void fio_openfile(bool prompt, std::string_view mode, std::string& file_name, int& retstat, int& file_id,
                  std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_OPENFILE V0.2 ";
    if (st_bad(status, pos)) return;
    static const std::string help[] = {"Enter Name of file"};
    static const std::string error[] = {"Unacceptable input"};
    for (;;) {
        if (prompt) {
            io_inpc(true, "FILE NAME", 1, help, 1, error, 11, file_name, status);
            if (status != STATUS_GOOD) {
                retstat = 1;
                return;
            }
        }
        std::string expanded;
        // The typed or given name is expanded first. A failed expansion gives retstat 1.
        io_trans_path(file_name, retstat, expanded, status);
        if (status != STATUS_GOOD) return;
        if (retstat != 0) {
            retstat = 1;
            return;
        }
        fio_fileopen(expanded, mode, retstat, file_id, status);
        // Without PROMPT a failure is returned at once. With it, the user is asked again until a
        // file opens or the question is declined.
        if (status != STATUS_GOOD || retstat == 0 || !prompt) return;
        // Asked again at the keyboard only: the next line of a script is
        // no file name.
        if (!io_ask_name_again("Error in opening file, Please retype name", "", file_name, status)) {
            retstat = 1;
            return;
        }
    }
}

void fio_out_2dr4(int file_id, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  const float* data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_OUT_2DR4 V0.2 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);
    // The rectangle must lie inside the XMAXDAT by YMAXDAT array.
    if (xstrelm < 1 || xendelm < xstrelm || xendelm > xmaxdat) return st_error(status, ST_FIO + 5, pos);
    if (ystrelm < 1 || yendelm < ystrelm || yendelm > ymaxdat) return st_error(status, ST_FIO + 6, pos);
    Array2<const float> a(data, xmaxdat, ymaxdat);
    const std::int64_t n = xendelm - xstrelm + 1;
    // Each row of the rectangle is handed to fio_filewrealc as N values starting at its first
    // element.
    for (int y = ystrelm; y <= yendelm; ++y) {
        int retstat = 0;
        std::int64_t written = 0;
        fio_filewrealc(file_id, n, n, &a(xstrelm, y), retstat, written);
    }
}
