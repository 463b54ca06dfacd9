// Keyboard menus: io_menu, the matching of a typed command io_command,
// and the shell escape io_system / io_systemc.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Keyboard menu: one of NUM_ITEMS items (MAX_ITEMS the declared size of
// ITEMS), any unique prefix of up to 10 tokens; COMMAND is the default in
// and the chosen item out ("null" after a "$" command given to the
// operating system). NUM_ERROR has no effect. MAX_ITEMS below 1 gives
// 10001; NUM_ITEMS below 1 or above MAX_ITEMS 10005.
void io_menu(bool default_flag, std::string_view prompt, int num_help, const std::string help[], int num_error,
             const std::string error[], int max_items, int num_items, const std::string items[], std::string& command,
             std::int32_t& status);

// Matches LINE against the items: RETSTAT 0 one match (COMMAND is the
// item, upper-cased), -1 none (an empty line writes "ERROR: Null command
// entered"), -2 ambiguous.
void io_command(std::string_view line, int max_items, int num_items, const std::string items[], int& retstat,
                std::string& command, std::int32_t& status);

// Runs COMMAND through the operating system's command interpreter.
void io_system(std::string_view command, int& return_code, std::int32_t& status);
void io_systemc(int& return_code, const char* text);
