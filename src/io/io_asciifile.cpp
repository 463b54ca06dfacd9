// Opening a text file by name: io_open_asciifile, with its "FILE NAME"
// question, the expansion of "~" and the re-ask after a failed open, and
// the decision of every opener whether a name is asked again
// (io_ask_name_again: at the keyboard only, never while a macro or
// standard input answers). Keeps no state.
#include "io/io_asciifile.hpp"
#include "io/io_files.hpp"

#include "io/dialogue/io_macro.hpp"
#include "io/dialogue/io_message.hpp"
#include "io/dialogue/io_questions.hpp"
#include "io/io_status.hpp"
#include "io/io_streams.hpp"
#include "io/io_tokens.hpp"

namespace {

constexpr std::size_t NAME_WIDTH = 256;

// The streams that are written or replayed while the run goes on.
constexpr int busy_units[] = {IO_UNIT_LOG, IO_UNIT_RECORD, IO_UNIT_REPLAY};

// Opens PATH on STREAM in MODE; false, after its warning where the reason
// is not the system's, when it could not be opened. A file that is open
// as the log or a macro is never opened again: writing it would destroy
// it, and replaying it while it is written never ends. Reading takes
// regular files only.
bool open_path(std::string_view mode, int stream, const std::string& path, std::string_view file_name,
               std::int32_t& status)
{
    for (const int unit : busy_units) {
        if (unit == stream || !io_stream_holds(unit, path)) continue;
        io_write("WARNING: The file is open as the log file or as a macro file:", status);
        io_write(file_name, status);
        return false;
    }
    const std::string m = io_upper(mode);
    if (m != "READ" && m != "UPDATE") return io_stream_open(stream, path, "w");
    const IoOpenResult result = io_stream_open_regular(stream, path, m == "UPDATE");
    if (result == IoOpenResult::not_regular) {
        io_write("WARNING: Not a regular file (a device, a FIFO or a directory):", status);
        io_write(file_name, status);
    }
    return result == IoOpenResult::opened;
}

} // namespace

void io_open_asciifile(bool prompt, std::string_view mode, int stream, std::string& file_name, int& retstat,
                       std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_OPEN_ASCIIFILE V0.6 ";
    if (st_bad(status, pos)) return;
    if (stream < 1 || stream > IO_UNIT_MAX) return st_error(status, ST_IO + 17, pos);
    retstat = 1;
    const std::string help[1] = {"Enter Name of file"};
    const std::string error[1] = {"Unacceptable input"};
    while (true) {
        if (prompt) {
            io_inpc(true, "FILE NAME", 1, help, 1, error, 11, file_name, status);
            if (status != STATUS_GOOD) return;
        }
        int translated = 0;
        std::string path;
        io_trans_path(file_name, translated, path, status);
        if (status != STATUS_GOOD) return;
        if (translated != 0 || path.size() > NAME_WIDTH) {
            io_write("WARNING: Problem translating:", status);
            io_write(file_name, status);
            return;
        }
        if (open_path(mode, stream, path, file_name, status)) {
            retstat = 0;
            return;
        }
        if (!prompt) return;
        if (!io_ask_name_again("WARNING: Error in opening file, Please retype name", "", file_name, status)) return;
    }
}

bool io_ask_name_again(std::string_view retry, std::string_view retry_more, std::string_view file_name,
                       std::int32_t& status)
{
    bool scripted = false;
    io_inq_inmacro(scripted, status);
    if (status != STATUS_GOOD) return false;
    if (scripted) {
        io_write("WARNING: Error in opening file: " + std::string(io_used(file_name)), status);
        return false;
    }
    if (!retry.empty()) io_write(retry, status);
    if (!retry_more.empty()) io_write(retry_more, status);
    return true;
}
