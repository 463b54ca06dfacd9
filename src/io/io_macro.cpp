// Macros: the input macro being replayed and the macro being recorded.
// Owns the recording state: where the last recorded line begins, so that
// it can be replaced or dropped.
#include "io/io_macro.hpp"

#include "io/io_internal.hpp"
#include "io/io_message.hpp"
#include "io/io_status.hpp"
#include "io/io_streams.hpp"

#include <cstdio>
#include <unistd.h>

namespace {

struct Recording {
    long last_line_start = -1; // offset of the last recorded line, -1 when none
};
Recording recording;

// Writes TEXT and a line end on the recording stream, remembering where
// the line begins.
void put_line(std::FILE* f, std::string_view text, std::int32_t& status, std::string_view pos)
{
    recording.last_line_start = std::ftell(f);
    const std::string line = std::string(io_used(text)) + "\n";
    if (std::fputs(line.c_str(), f) == EOF || std::fflush(f) != 0) st_error(status, ST_IO + 1010, pos);
}

} // namespace

void io_read_macro(int stream, std::string& line, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_READ_MACRO V0.6 ")) return;
    ++io_dbdb().macro_line;
    io_read_file(stream, line, status);
}

void io_close_inmacro(std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_CLOSE_INMACRO V0.3 ")) return;
    IoDbdb& d = io_dbdb();
    if (d.macro_input == 0) return;
    io_stream_close(IO_UNIT_REPLAY);
    d.macro_input = 0;
}

void io_record_line(std::string_view line, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_RECORD_LINE V0.1 ";
    if (st_bad(status, pos)) return;
    if (std::FILE* f = io_stream(IO_UNIT_RECORD)) put_line(f, line, status, pos);
}

void io_record_replace_last(std::string_view line, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_RECORD_REPLACE_LAST V0.1 ";
    if (st_bad(status, pos)) return;
    std::FILE* f = io_stream(IO_UNIT_RECORD);
    if (f == nullptr) return;
    if (recording.last_line_start >= 0) {
        // The old line is cut off the file, never overwritten in place.
        std::fflush(f);
        if (ftruncate(fileno(f), recording.last_line_start) != 0 ||
            std::fseek(f, recording.last_line_start, SEEK_SET) != 0)
            return st_error(status, ST_IO + 1010, pos);
    }
    put_line(f, line, status, pos);
}

void io_recording_reset_for_tests()
{
    recording = Recording{};
}
