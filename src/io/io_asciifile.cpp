// Opening a text file by name: io_open_asciifile, with its "FILE NAME"
// question, the expansion of "~" and the re-ask after a failed open. Keeps
// no state.
#include "io/io_files.hpp"

#include "io/io_message.hpp"
#include "io/io_questions.hpp"
#include "io/io_status.hpp"
#include "io/io_streams.hpp"
#include "io/io_tokens.hpp"

namespace {

constexpr std::size_t NAME_WIDTH = 256;

// The C library's open mode for MODE.
const char* open_mode(std::string_view mode)
{
    const std::string m = io_upper(mode);
    if (m == "READ") return "r";
    if (m == "UPDATE") return "r+";
    return "w";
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
        if (io_stream_open(stream, path, open_mode(mode))) {
            retstat = 0;
            return;
        }
        if (!prompt) return;
        io_write("WARNING: Error in opening file, Please retype name", status);
    }
}
