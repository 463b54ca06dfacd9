// Keyboard menus: io_menu, the matching of a typed command io_command, and
// the shell escape io_system / io_systemc.
#include "io/dialogue/io_menu.hpp"
#include "io/dialogue/io_questions.hpp"

#include "io/dialogue/io_macro.hpp"
#include "io/dialogue/io_message.hpp"
#include "io/dialogue/io_pager.hpp"
#include "io/dialogue/io_variables.hpp"
#include "io/io_internal.hpp"
#include "io/io_status.hpp"
#include "io/io_streams.hpp"
#include "io/io_tokens.hpp"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::size_t COMMAND_TOKEN_WIDTH = 32;
constexpr int COMMAND_TOKENS = 10;
constexpr std::size_t ITEM_WIDTH = 80;

// The typed command: at most 10 tokens of 32 characters joined by single
// blanks, upper-cased.
std::string command_text(std::string_view line, std::int32_t& status)
{
    bool all = false;
    int count = 0;
    std::vector<std::string> tokens;
    io_tokens(line, COMMAND_TOKENS, all, count, tokens, status);
    std::string text;
    for (std::string& t : tokens) {
        if (t.size() > COMMAND_TOKEN_WIDTH) t.resize(COMMAND_TOKEN_WIDTH);
        if (!text.empty()) text += ' ';
        text += t;
    }
    return io_upper(text);
}

// RETSTAT of the match of TEXT (upper case, not empty) against the items.
int match_items(const std::string& text, int num_items, const std::string items[], std::string& command)
{
    int retstat = -1;
    for (int i = 0; i < num_items; ++i) {
        std::string item = io_upper(std::string_view(items[i]).substr(0, ITEM_WIDTH));
        if (item.compare(0, text.size(), text) != 0 || item.size() < text.size()) continue;
        if (retstat == -1) {
            retstat = 0;
            command = item;
        } else {
            retstat = -2;
        }
    }
    return retstat;
}

// TEXT quoted for the shell as one word.
std::string shell_quoted(std::string_view text)
{
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

bool check_items(int max_items, int num_items, std::int32_t& status, std::string_view pos)
{
    if (max_items < 1) {
        st_error(status, ST_IO + 1, pos);
        return false;
    }
    if (num_items < 1 || num_items > max_items) {
        st_error(status, ST_IO + 5, pos);
        return false;
    }
    return true;
}

} // namespace

void io_command(std::string_view line, int max_items, int num_items, const std::string items[], int& retstat,
                std::string& command, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_COMMAND V0.6 ";
    if (st_bad(status, pos)) return;
    if (!check_items(max_items, num_items, status, pos)) return;
    const std::string text = command_text(line, status);
    if (text.empty()) {
        io_write("ERROR: Null command entered", status);
        retstat = -1;
        return;
    }
    retstat = match_items(text, num_items, items, command);
}

void io_menu(bool default_flag, std::string_view prompt, int num_help, const std::string help[],
             int /*num_error*/, const std::string error[], int max_items, int num_items,
             const std::string items[], std::string& command, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_MENU V0.9 ";
    if (st_bad(status, pos)) return;
    if (!check_items(max_items, num_items, status, pos)) return;

    // "?" and "HELP" are ordinary answers when an item begins with them.
    std::string ignored;
    const bool items_take_help = match_items("?", num_items, items, ignored) != -1 ||
                                 match_items("HELP", num_items, items, ignored) != -1;
    // Read untranslated, then translated here: a "$" line that comes from
    // a variable's value must be told from one the user typed.
    const int mode = items_take_help ? 101 : 111;
    IoDbdb& state = io_dbdb();

    while (true) {
        const bool fresh_line = state.line_used != 0;
        std::string answer = command.substr(0, ITEM_WIDTH);
        int length = -1;
        io_inps(default_flag, prompt, num_help, help, 1, error, mode, length, answer, status);
        if (status != STATUS_GOOD) return;
        bool substituted = false;
        if (length >= 0) { // typed, not the default
            int retstat = 1;
            io_translate(length, answer, retstat, status);
            if (status != STATUS_GOOD) return;
            if (retstat == IO_ASSIGNMENT_FAILED) continue; // asked again
            substituted = retstat == 0;
        }

        std::string choice;
        int retstat = 0;
        io_command(answer, max_items, num_items, items, retstat, choice, status);
        if (status != STATUS_GOOD) return;
        if (retstat == 0) {
            command = choice;
        } else if (retstat == -1 && answer.starts_with("$") && slen(answer) > 1) {
            io_write("INFO: Sending the command to the operating system", status);
            const std::string_view typed = io_used(std::string_view(answer).substr(1));
            int code = 0;
            io_system(substituted ? shell_quoted(typed) : std::string(typed), code, status);
            command = "null";
        } else if (retstat == -1) {
            const std::string lines[2] = {"WARNING: Entered text does not correspond to any of the available choices.",
                                          "Please enter a command from the menu."};
            io_text(2, lines, status);
            continue;
        } else {
            io_write("WARNING: Entered command is ambiguous. Please enter more letters.", status);
            continue;
        }
        // The recorded macro holds the full item in place of the answer,
        // unless the answer shared its line with earlier answers.
        if (state.macro_recording != 0 && fresh_line) io_record_replace_last(command, status);
        return;
    }
}

void io_systemc(int& return_code, const char* text)
{
    std::fflush(nullptr);
    return_code = std::system(text);
}

void io_system(std::string_view command, int& return_code, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_SYSTEM V0.2 ")) return;
    if (std::FILE* f = io_stream(IO_UNIT_STDOUT)) std::fflush(f);
    const std::string text(io_used(command));
    io_systemc(return_code, text.c_str());
}
