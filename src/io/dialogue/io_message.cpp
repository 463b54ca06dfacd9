// Message lines to the terminal and the log, text lines on a caller's
// stream, and the used-length and search helpers.
#include "io/dialogue/io_message.hpp"

#include "io/io_format.hpp"
#include "io/io_internal.hpp"
#include "io/io_status.hpp"
#include "io/io_streams.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool is_unused_char(char c)
{
    return c == ' ' || c == '\0' || c == '\t' || c == '\n' || c == '\r';
}

// Writes TEXT (and a line end when LINE) to UNIT; returns the error number
// of a failed write, 0 on success, -1 when nothing is attached to UNIT.
int put(int unit, std::string_view text, bool line)
{
    std::FILE* f = io_stream(unit);
    if (f == nullptr) return EBADF;
    errno = 0;
    bool ok = text.empty() || std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (ok && line) ok = std::fputc('\n', f) != EOF;
    // The terminal sees a prompt before the answer is typed.
    if (ok && (!line || unit == IO_UNIT_STDOUT || unit == IO_UNIT_LOG)) ok = std::fflush(f) == 0;
    if (ok) return 0;
    return errno != 0 ? errno : EIO;
}

// A write to the log failed: the log is closed with one warning and the
// run goes on without it.
void log_failed(int error)
{
    io_stream_close(IO_UNIT_LOG);
    io_dbdb().log_open = 0;
    std::int32_t own = STATUS_GOOD;
    io_write("WARNING: Writing the log file failed (" + std::string(std::strerror(error)) + "):", own);
    io_write("         the log file is closed; the run goes on without it", own);
}

// Writes TEXT to UNIT as put does; a failure on the open log closes it.
int put_checked(int unit, std::string_view text, bool line)
{
    const int error = put(unit, text, line);
    if (error != 0 && unit == IO_UNIT_LOG && io_dbdb().log_open != 0) {
        log_failed(error);
        return 0;
    }
    return error;
}

} // namespace

int slen(std::string_view text)
{
    std::size_t n = text.size();
    while (n > 0 && is_unused_char(text[n - 1])) --n;
    return static_cast<int>(n);
}

int sindex(std::string_view text, int start, std::string_view substring)
{
    if (start < 1) start = 1;
    if (start > slen(text)) return 0;
    const std::size_t at = text.find(substring, static_cast<std::size_t>(start - 1));
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

void io_write(std::string_view text, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_WRITE V0.4 ";
    if (st_bad(status, pos)) return;
    std::string_view line = io_used(text);
    if (line.empty()) line = " ";
    put(IO_UNIT_STDOUT, line, true);
    if (io_dbdb().log_open != 0) put_checked(IO_UNIT_LOG, line, true);
}

void io_say(std::string_view text)
{
    std::int32_t own = STATUS_GOOD;
    io_write(text, own);
}

void io_say_stdout(std::string_view text)
{
    const std::string_view line = io_used(text);
    put(IO_UNIT_STDOUT, line.empty() ? std::string_view(" ") : line, true);
}

void io_writena(std::string_view text, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_WRITENA V0.3 ";
    if (st_bad(status, pos)) return;
    const std::string_view line = io_used(text);
    if (line.empty()) return;
    put(IO_UNIT_STDOUT, line, false);
    if (io_dbdb().log_open != 0) io_writena_file(IO_UNIT_LOG, line, status);
}

void io_writena_file(int unit, std::string_view text, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_WRITENA_FILE V0.2 ";
    if (st_bad(status, pos)) return;
    const std::string_view line = io_used(text);
    if (line.empty()) return;
    put_checked(unit, line, false);
}

void io_write_file(int unit, std::string_view text, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_WRITE_FILE V0.3 ";
    if (st_bad(status, pos)) return;
    std::string_view line = io_used(text);
    if (line.empty()) line = " ";
    const int error = put_checked(unit, line, true);
    if (error == 0) return;
    io_write("ERROR: Failed to output ASCII text to an output file. May be you do not", status);
    io_write("       have write permission, or the file system, or your quota, are full.", status);
    io_write(" ", status);
    io_write("       " + io_fmt_i(error, 8), status);
    io_write("       (This value is system dependent; see system documentation.)", status);
    io_write(" ", status);
    st_error(status, ST_IO + 1010, pos);
}

bool io_read_linec(int unit, std::string& text, std::size_t keep, bool& too_long)
{
    text.clear();
    too_long = false;
    std::FILE* f = io_stream(unit);
    if (f == nullptr) return false;
    int c = 0;
    std::size_t count = 0;
    while ((c = std::fgetc(f)) != EOF) {
        if (c == '\n') return true;
        if (count == IO_FILE_LINE_MOST) {
            // Left unread: the stream may never end.
            std::ungetc(c, f);
            too_long = true;
            return true;
        }
        ++count;
        if (text.size() < keep) text.push_back(static_cast<char>(c));
    }
    // A last line without its line end is still a line.
    if (count == 0 || std::ferror(f)) {
        text.clear();
        return false;
    }
    return true;
}

bool io_read_filec(int unit, std::string& text)
{
    bool too_long = false;
    if (!io_read_linec(unit, text, IO_FILE_LINE_MOST, too_long)) return false;
    if (!too_long) return true;
    // The rest of an over-long line is dropped where the stream has an
    // end; from a device or a pipe it counts as a failed read.
    if (!io_stream_regular(unit)) {
        text.clear();
        return false;
    }
    std::FILE* f = io_stream(unit);
    int c = 0;
    while ((c = std::fgetc(f)) != EOF && c != '\n') {
    }
    return true;
}

void io_read_file(int unit, std::string& text, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_READ_FILE V0.3 ";
    if (st_bad(status, pos)) return;
    if (!io_read_filec(unit, text)) st_error(status, ST_IO + 1001, pos);
}
