// The application's command-line options: array sizes, variances, shared
// memory, data defined from the start, graphics and keyboard mode.
#include "frame/qto.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"

#include <vector>

namespace {

enum class Option { dim, var, id, data, nogr, keyboard };

struct OptionRow {
    const char* prefixes[4];
    Option option;
};

// Compared by the word's first characters; the first matching row wins.
constexpr OptionRow option_table[] = {
    {{"-dim", "+dim", "-DIM", "+DIM"}, Option::dim},
    {{"-var", "+var", "-VAR", "+VAR"}, Option::var},
    {{"-id=", "-ID=", nullptr, nullptr}, Option::id},
    {{"-data", "+data", "-DATA", "+DATA"}, Option::data},
    {{"-nogr", "+nogr", "-NOGR", "+NOGR"}, Option::nogr},
    {{"-keyboard", "+keyboard", "-KEYBOARD", "+KEYBOARD"}, Option::keyboard},
    {{"-key", "+key", "-KEY", "+KEY"}, Option::keyboard},
};

bool match(std::string_view word, Option& option)
{
    for (const OptionRow& row : option_table)
        for (const char* prefix : row.prefixes)
            if (prefix != nullptr && word.starts_with(prefix)) {
                option = row.option;
                return true;
            }
    return false;
}

constexpr const char* graphics_failure[] = {
    "WARNING: There was a problem opening the graphics output window. This may be a",
    "         problem with the X-terminal refusing graphics output from the computer",
    "         running QALTO. On the X-terminal (the local machine) access can be",
    "         allowed for that computer with the \"xhost\" program, e.g.",
    "",
    "            xhost +compute1.example.org",
    "",
    "        Also the \"DISPLAY\" environment variable must name the X-terminal.",
    "        Check it with:",
    "",
    "            printenv DISPLAY",
    "",
    "        and set it (C-shell) with, e.g.:",
    "",
    "            setenv DISPLAY desk7.example.org:0",
    "",
    "         Until then:",
    "         GRAPHICS OUTPUT and the \"GRAPHICS USER INTERFACE\" are UNAVAILABLE.",
};

} // namespace

void qto_mset_options(std::string_view /*version*/, int& xmaxdat, int& ymaxdat, bool& data_defined,
                      bool& /*memory_exist*/, bool& variances_exist, bool& graphics, bool& gui,
                      bool& shared_memory, int& /*memory_id*/, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_MSET_OPTIONS V0.5 ";
    if (st_bad(status, pos)) return;

    xmaxdat = 1000;
    ymaxdat = 1000;
    variances_exist = false;
    graphics = true;
    gui = true;
    shared_memory = false;

    int count = 0;
    std::vector<std::string> words;
    io_getargs(30, count, words, status);
    for (std::size_t i = 1; i < words.size(); ++i) {
        Option option{};
        if (!match(words[i], option)) continue;
        switch (option) {
        case Option::var: variances_exist = true; break;
        case Option::data: data_defined = true; break;
        case Option::nogr:
            graphics = false;
            gui = false;
            break;
        case Option::keyboard: gui = false; break;
        case Option::dim:
        case Option::id: break; // array sizes and shared memory come with the program arrays
        }
    }

    if (graphics) {
        gs_open_graphics(status);
        if (status == ST_TG + 2001) {
            st_def_system(status);
            graphics = false;
            gui = false;
            for (const char* line : graphics_failure) io_write(line, status);
        }
    } else {
        io_write("INFO: The graphics system has been turned off by a command line option", status);
    }
}
