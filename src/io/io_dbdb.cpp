// The input state io_dbdb and the current answer line io_dbinteractive.
#include "io/dialogue/io_variables.hpp"
#include "io/io_internal.hpp"
#include "io/io_status.hpp"
#include "io/io_tokens.hpp"

namespace {

// The one input state of the program, shared through io_dbdb(); io_def_system gives it its start
// values and io_dbdb_reset_for_tests value-initialises it.
IoDbdb dbdb_block;
std::string answer_line;

} // namespace

IoDbdb& io_dbdb()
{
    return dbdb_block;
}

std::string& io_answer_line()
{
    return answer_line;
}

// Does nothing when STATUS is already bad; otherwise resets the input state, the answer line, the
// variables and the separators, in that order.
void io_def_system(std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_DEF_SYSTEM V0.6 ";
    if (st_bad(status, pos)) return;
    IoDbdb& d = dbdb_block;
    d.log_open = 0;
    d.macro_recording = 0;
    d.macro_input = 0;
    d.line_used = 1;
    d.token_position = 1;
    d.line_length = 1;
    d.paging = 1;
    d.page_lines = 16;
    d.sequence_mode = 0;
    d.command_mode = 0;
    answer_line.clear();
    io_def_variables();
    io_def_separators(status);
}

void io_dbdb_reset_for_tests()
{
    // Clears the answer line and the read state as well, so a test starts from the same state as a
    // new run.
    dbdb_block = IoDbdb{};
    answer_line.clear();
    io_read_reset_for_tests();
}
