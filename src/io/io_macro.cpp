// Macros: the input macro being replayed and the macro being recorded.
#include "io/io_macro.hpp"

#include "io/io_internal.hpp"
#include "io/io_message.hpp"
#include "io/io_status.hpp"
#include "io/io_streams.hpp"

#include <cstdio>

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
    std::FILE* f = io_stream(IO_UNIT_RECORD);
    if (f == nullptr) return;
    const std::string text = std::string(io_used(line)) + "\n";
    if (std::fputs(text.c_str(), f) == EOF || std::fflush(f) != 0) st_error(status, ST_IO + 1010, pos);
}
