// The exit text and the text-art logo.
#include "frame/qto.hpp"

#include "io/io.hpp"

#include <iterator>
#include <vector>

namespace {

// Sixteen lines of one width forming a framed box, printed line by line by qto_logo.
constexpr const char* logo[16] = {
    "+------------------------------------------------------------------+",
    "|                                                                  |",
    "|   ########       ####      ##           ##########    ########   |",
    "|  ##      ##     ##  ##     ##               ##       ##      ##  |",
    "|  ##      ##    ##    ##    ##               ##       ##      ##  |",
    "|  ##      ##   ##      ##   ##               ##       ##      ##  |",
    "|  ##      ##   ##      ##   ##               ##       ##      ##  |",
    "|  ##   ## ##   ##########   ##               ##       ##      ##  |",
    "|  ##    ####   ##      ##   ##               ##       ##      ##  |",
    "|  ##     ###   ##      ##   ##               ##       ##      ##  |",
    "|   #########   ##      ##   ##########       ##        ########   |",
    "|           #                                                      |",
    "|                                                                  |",
    "|             2-D detector data reduction and analysis             |",
    "|                                                                  |",
    "+------------------------------------------------------------------+",
};

} // namespace

// The gui flag is not used. The C strings are copied into std::string, because io_text takes an
// array of strings with its count.
void qto_logo(bool /*gui*/, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_LOGO V0.2 ")) return;
    const std::vector<std::string> lines(std::begin(logo), std::end(logo));
    io_text(static_cast<int>(lines.size()), lines.data(), status);
}

// Writes, in order: a blank line, the logo, a blank line, a rule, the exit line with VERSION, a
// blank line, the two notes and a closing rule. Each write takes the same STATUS.
void qto_trailer(std::string_view version, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_TRAILER V0.4 ")) return;
    // One rule of 78 hyphens, used above and below the text.
    const std::string hyphens(78, '-');
    io_write(" ", status);
    qto_logo(false, status);
    io_write(" ", status);
    io_write(hyphens, status);
    io_write("INFO: BYE: QALTO " + std::string(version) + " exited by user command", status);
    io_write(" ", status);
    io_write("INFO: (No commercial software is used within QALTO.)", status);
    io_write("      Smoothing spline surfaces are fitted with published B-spline algorithms.", status);
    io_write(hyphens, status);
    io_write(" ", status);
}
