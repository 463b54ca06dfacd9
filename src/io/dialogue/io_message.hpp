// Messages and text lines: one line at a time to the terminal (and the log
// while it is open), one line read or written on a caller's stream, and the
// text helpers slen and sindex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Writes TEXT up to its used length as one line to standard output and,
// while the log is open, to the log. An empty text writes one blank.
void io_write(std::string_view text, std::int32_t& status);

// One line whatever the status (io_write with a status of its own): the
// messages of routines that report without setting a status.
void io_say(std::string_view text);

// One line straight to standard output, never to the log, whatever the
// status: the messages of the system-level routines.
void io_say_stdout(std::string_view text);

// Writes TEXT up to its used length without ending the line (a prompt),
// also to the log while it is open. An empty text writes nothing.
void io_writena(std::string_view text, std::int32_t& status);

// The same as io_writena on the caller's stream UNIT.
void io_writena_file(int unit, std::string_view text, std::int32_t& status);

// Writes TEXT up to its used length as one line on stream UNIT (one blank
// for an empty text). A failed write explains itself and gives 11010; on
// the log it closes the log with one warning instead, and the run goes on.
void io_write_file(int unit, std::string_view text, std::int32_t& status);

// The longest line a text reader keeps: the rest of a longer line is read
// and dropped, so that a stream without line ends cannot use up memory.
constexpr std::size_t IO_FILE_LINE_MOST = std::size_t{1} << 20;

// Reads one line of stream UNIT into TEXT (without its line end, cut to
// IO_FILE_LINE_MOST characters). End of file and read errors give 11001.
void io_read_file(int unit, std::string& text, std::int32_t& status);

// The system-level read under io_read_file: one line of UNIT into TEXT,
// false at the end of the file or on a read error. It records nothing, so
// readers for which the end of a file is no error use it directly. From a
// device or a pipe a line longer than IO_FILE_LINE_MOST counts as a failed
// read, so that an endless line is never read to its end.
bool io_read_filec(int unit, std::string& text);

// One line of UNIT into TEXT, keeping its first KEEP characters and reading
// at most IO_FILE_LINE_MOST characters of it: TOO_LONG tells that the line
// goes on beyond that (the rest is left unread). False at the end of the
// file or on a read error.
bool io_read_linec(int unit, std::string& text, std::size_t keep, bool& too_long);

// Used length: the position of the last character that is not a blank,
// NUL, tab, line feed or carriage return; 0 when there is none.
int slen(std::string_view text);

// TEXT up to its used length.
inline std::string_view io_used(std::string_view text)
{
    return text.substr(0, static_cast<std::size_t>(slen(text)));
}

// 1-based position of the first occurrence of SUBSTRING (all its
// characters) beginning at or after START; 0 when none, or when START lies
// beyond the used length of TEXT.
int sindex(std::string_view text, int start, std::string_view substring);
