// The keyboard interface: the command loop, its dispatcher and the table
// of the 135 commands.
#pragma once

#include "ops/common/qto_menu.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct QtoRun;
struct QtoKeyContext;

constexpr int QTO_NUM_COMMANDS = 135;

// Runs one command whose needs hold (frame/qto_keycommands.hpp).
using QtoKeyHandler = void (*)(QtoKeyContext&);

// One command of the keyboard menu.
struct QtoCommand {
    const char* name;      // the full command name
    const char* help;      // its help line: the name, a colon and an explanation
    QtoNeeds needs;        // what it needs before it can run
    const char* next;      // the command suggested next ("" the same, "*" the
                           // display command)
    QtoKeyHandler handler; // its operation; null while that is not built, and
                           // the command says "WARNING: Not yet implemented"
                           // (docs/UNWIRED.md lists those)
};

// The table in menu order (QTO_NUM_COMMANDS entries), and one command by
// its full name (nullptr when there is none).
const QtoCommand* qto_command_table();
const QtoCommand* qto_find_command(std::string_view name);
bool qto_next_is_same(const QtoCommand& command);
bool qto_next_is_display(const QtoCommand& command);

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

// Runs one command: COMMAND in, the suggested next command out.
void qto_keysub(int max_menu, int num_menu, const std::vector<std::string>& menutxt,
                std::string_view version, bool gui, std::string& command,
                std::string& display_command, std::string& display_type, QtoRun& run,
                int& return_code, bool& continue_loop, std::int32_t& status);
