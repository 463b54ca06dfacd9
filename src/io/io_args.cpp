// The process command line, kept for io_getargs.
#include "io/io_args.hpp"

#include "io/io_status.hpp"

#include <algorithm>

namespace {

// Every word of the command line, argv[0] included.
std::vector<std::string> command_words;

} // namespace

void io_setargsc(int argc, const char* const argv[])
{
    // Each call replaces the words kept before.
    command_words.assign(argv, argv + argc);
}

void io_getargs(int max_args, int& count, std::vector<std::string>& args, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_GETARGS V0.3 ";
    if (st_bad(status, pos)) return;
    // The error is raised before COUNT or ARGS are written.
    if (max_args < 1) return st_error(status, ST_IO + 1, pos);
    // Example: a program run with 3 arguments and max_args 2 gives count 4 and args holding the
    // program name and the first argument.
    count = static_cast<int>(command_words.size());
    const std::size_t n = std::min<std::size_t>(command_words.size(), static_cast<std::size_t>(max_args));
    args.assign(command_words.begin(), command_words.begin() + static_cast<std::ptrdiff_t>(n));
}
