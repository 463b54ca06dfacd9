// The keyboard interface: the command loop, its dispatcher and the table
// of the 135 commands.
#pragma once

#include "menu/qto_menu.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct QtoRun;

constexpr int QTO_NUM_COMMANDS = 135;

// The keyboard menu: the 135 commands in menu order, each a row of the menu
// engine (menu/qto_menu.hpp): its name, its help line, what it needs
// (the codes of the dispatcher), the command suggested next (a command
// name, QTO_NEXT_SAME or QTO_NEXT_DISPLAY) and its handler, null while its
// operation is not built (the command then says "WARNING: Not yet
// implemented"; docs/UNWIRED.md lists those).
const QtoMenu& qto_keyboard_menu();

// The table in menu order (QTO_NUM_COMMANDS rows), and one command by its
// full name (nullptr when there is none).
const QtoMenuRow* qto_command_table();
const QtoMenuRow* qto_find_command(std::string_view name);
bool qto_next_is_same(const QtoMenuRow& command);
bool qto_next_is_display(const QtoMenuRow& command);

// Reasons a command cannot run, as the dispatcher reports them.
enum QtoReturnCode {
    QTO_RC_OK = 0,
    QTO_RC_NO_DATA = 1,
    QTO_RC_NO_MEMORY_DATA = 2,
    QTO_RC_ROI_OUTSIDE_MEMORY = 3,
    QTO_RC_NO_MEMORY_ARRAYS = 4,
    QTO_RC_NO_GRAPHICS = 5,
    QTO_RC_NO_VARIANCES = 6,
};

// The keyboard command loop: asks "Main menu: ENTER COMMAND" until the
// user leaves. GUI is true when it was entered from the graphical menu.
void qto_keyboard(std::string_view version, bool gui, QtoRun& run, std::int32_t& status);

// Runs one command: COMMAND in, the suggested next command out;
// RETURN_CODE the need that does not hold (QtoReturnCode), CONTINUE_LOOP
// false after "EXIT".
void qto_keysub(int max_menu, int num_menu, const std::vector<std::string>& menutxt,
                std::string_view version, bool gui, std::string& command,
                std::string& display_command, std::string& display_type, QtoRun& run,
                int& return_code, bool& continue_loop, std::int32_t& status);
