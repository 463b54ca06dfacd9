// The pager: io_text, io_input_key and io_search_token. Owns the search
// case flag kept between calls (case-insensitive at the start of the run);
// the page length lives in the input state.
#include "io/dialogue/io_pager.hpp"

#include "io/dialogue/io_message.hpp"
#include "io/dialogue/io_questions.hpp"
#include "io/dialogue/io_terminal.hpp"
#include "io/io_format.hpp"
#include "io/io_internal.hpp"
#include "io/io_numtext.hpp"
#include "io/io_status.hpp"
#include "io/io_tokens.hpp"

#include <algorithm>
#include <unistd.h>

namespace {

// Holds the case flag that each search of the pager passes to io_search_token; it lasts between
// io_text calls, so a C toggle stays in force until toggled again or until
// io_pager_reset_for_tests.
struct PagerState {
    bool case_sensitive = false;
};
PagerState pager;

constexpr int KEY_BUFFER = 256;
// Digit strings and raw byte sequences returned by read_key_text are cut to this many characters.
constexpr std::size_t KEY_TEXT = 10;
// Width of the caret line under a search match; a match starting beyond column 132 gets a blank
// marker line.
constexpr std::size_t MARKER_WIDTH = 132;

const std::string key_help[16] = {
    "Upper of lower cases letters may be input:",
    "B = Backwards (Up) one \"page\"",
    "C = Case Sensitive searching, toggles between case sensitive searching or not",
    "D = Down (Forwards) one \"page\"",
    "E = End of text, go to end",
    "F = Forwards one \"page\" (default option)",
    "H = Help (this text, equivalent to \"?\")",
    "N = Number of lines per \"page\"",
    "    User is prompted for a number",
    "Q = Quit, exit OUTPUT",
    "S = Start of text, return to beginning",
    "U = Up (Backwards) one \"page\"",
    "> = Forward search (circular)",
    "< = Backwards search (circular)",
    "1, 2, 3, etc. A number followed by <RETURN> may",
    "  be used to go immediately to that line number.",
};

const std::string page_length_help[5] = {
    "Enter the number of lines of text to be output in a \"page\" i.e. the",
    "number of lines between prompts to continue. e.g. For a normal",
    "terminal window with 24 lines, the value 23 displays maximum size",
    "\"pages\" while allowing all lines to be read. The value \"0\" may be",
    "input to disable this facility.",
};

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether the pager may stop for keys: a terminal to read them from, no
// macro replayed, no command mode, paging on and pages of some length.
bool can_page()
{
    // can_page checks isatty on each call, so redirecting standard input makes the pager write the
    // whole text at once.
    const IoDbdb& d = io_dbdb();
    return d.paging != 0 && d.page_lines > 0 && d.macro_input == 0 && d.command_mode == 0 &&
           isatty(STDIN_FILENO) == 1;
}

// FIRST and LAST are 1-based and inclusive: first 3, last 5 writes lines[2] to lines[4]; FIRST
// above LAST writes nothing.
void write_lines(const std::string lines[], int first, int last, std::int32_t& status)
{
    for (int i = first; i <= last; ++i) io_write(lines[i - 1], status);
}

// The key text of one answer to the pager's prompt: digits collected up to
// the first other key, one printable key upper-cased, or the bytes read.
std::string read_key_text(std::int32_t& status)
{
    std::string key;
    int count = 0;
    io_input_key(key, count, status);
    // A number may take several key presses; each is echoed, and collection goes on while a press
    // holds only digits and stops at the first non-digit byte or when no key is read (count 0).
    if (count > 0 && is_digit(key[0])) {
        std::string digits;
        while (true) {
            std::size_t i = 0;
            while (i < key.size() && is_digit(key[i])) ++i;
            io_writena(key.substr(0, i), status);
            digits += key.substr(0, i);
            if (i < key.size()) break; // the key that ended the number is ignored
            io_input_key(key, count, status);
            if (count == 0) break;
        }
        return digits.substr(0, KEY_TEXT);
    }
    // A single printable ASCII key is echoed and upper-cased, so "b" and "B" give the same
    // command.
    if (count > 0 && key[0] >= 32 && key[0] <= 126) {
        io_writena(key.substr(0, 1), status);
        const char c = key[0];
        return std::string(1, c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    // Other presses, such as the escape sequences of the arrow keys, come back as their bytes,
    // which io_text compares against "\x1b[A" and "\x1b[B".
    return key.substr(0, KEY_TEXT);
}

// The searches of the pager, from POSITION and its search column.
void search(bool forward, int num_lines, const std::string lines[], int& position, int& column,
            std::int32_t& status)
{
    const std::string help[1] = {"Enter key word or pattern to search for"};
    const std::string error[1] = {"Enter valid text"};
    std::string text;
    io_inpc(false, "ENTER SEARCH TEXT", 1, help, 1, error, 1, text, status);
    // A failed or empty answer leaves POSITION and COLUMN unchanged.
    if (status != STATUS_GOOD || slen(text) == 0) return;
    while (true) {
        bool found = false;
        int line = 0, at = 0;
        io_search_token(num_lines, num_lines, lines, text, position, column, forward, true, pager.case_sensitive,
                        found, line, at, status);
        if (status != STATUS_GOOD) return;
        if (!found) {
            io_write("TOKEN NOT FOUND", status);
            return;
        }
        position = line;
        write_lines(lines, std::max(1, line - io_dbdb().page_lines + 2), line, status);
        std::string marker(MARKER_WIDTH, ' ');
        if (at <= static_cast<int>(MARKER_WIDTH)) marker[static_cast<std::size_t>(at - 1)] = '^';
        io_write(marker, status);
        // The next search starts one column past the match (before it when backwards) on the match
        // line, so the same occurrence is not found again.
        column = forward ? at + 1 : at - 1;

        const std::string again_help[1] = {"YES to continue search for next example of defined characters"};
        const std::string again_error[1] = {"Enter YES or NO"};
        bool again = false;
        io_inpl(false, false, false, true, "SEARCH NEXT OCCURENCE", 1, again_help, 1, again_error, again, status);
        if (status != STATUS_GOOD || !again) return;
    }
}

} // namespace

void io_text(int num_lines, const std::string lines[], std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_TEXT V0.7 ";
    if (st_bad(status, pos)) return;
    // Zero lines is allowed and writes nothing.
    if (num_lines < 0) return st_error(status, ST_IO + 17, pos);
    IoDbdb& d = io_dbdb();
    int position = 1;
    int column = 1;
    bool draw = true;
    while (position <= num_lines && status == STATUS_GOOD) {
        // Read again on each pass because N changes d.page_lines in place.
        const int page = d.page_lines;
        if (!can_page() || num_lines - position <= page) {
            write_lines(lines, position, num_lines, status);
            return;
        }
        if (draw) write_lines(lines, position, position + page - 1, status);
        draw = true;
        // Percentage of the text up to the last line shown: position 1, page 23 of 100 lines shows
        // 23; the 64-bit product keeps large counts from overflowing.
        const int shown = static_cast<int>(100LL * (position + page - 1) / num_lines);
        io_writena("---" + io_fmt_i(shown, 2, 2) +
                       "%---(This is NOT more)--- <RETURN> = Next \"page\" --- ? = help ------:",
                   status);
        const std::string key = read_key_text(status);
        io_write(" ", status);

        bool is_number = false;
        int number = 0;
        if (slen(key) > 0) io_tokti(key, is_number, number, status);
        if (slen(key) == 0) {
            position += page;
        } else if (is_number) {
            // A line number below 1 goes to 1, one beyond the text to num_lines - page: 500 with
            // 100 lines and page 23 gives 77, and the next pass writes 77 to 100.
            position = number < 1 ? 1 : number > num_lines ? num_lines - page : number;
        } else if (key == "B" || key == "U") {
            position = std::max(1, position - page);
        } else if (key == "C") {
            pager.case_sensitive = !pager.case_sensitive;
        } else if (key == "E") {
            // A position beyond the last line ends the loop.
            position = num_lines + page;
        } else if (key == "F" || key == "D") {
            position += page;
        } else if (key == "H" || key == "?") {
            write_lines(key_help, 1, 16, status);
            draw = false;
        } else if (key == "N") {
            const std::string error[1] = {"Enter valid integer within given range"};
            // The answer, 0 to 300, goes straight into d.page_lines; 0 makes can_page false, so
            // the next pass writes the rest at once.
            io_inpi(true, 0, 300, true, "NUMBER OF LINES OF TEXT PER \"PAGE\"", 5, page_length_help, 1, error,
                    d.page_lines, status);
            draw = false;
        } else if (key == "Q") {
            return;
        } else if (key == "S") {
            position = 1;
        } else if (key == "\x1b[A") {
            position = std::max(1, position - 1);
        } else if (key == "\x1b[B") {
            position += 1;
        } else if (key == ">" || key == "<") {
            search(key == ">", num_lines, lines, position, column, status);
            draw = false;
        } else {
            // Any key not listed pages forward, as RETURN does.
            position += page;
        }
    }
}

void io_input_key(std::string& key, int& count, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_INPUT_KEY V0.2 ")) return;
    char buffer[KEY_BUFFER];
    io_input_keyc(count, buffer, KEY_BUFFER);
    // A count of 0 or below leaves KEY empty instead of assigning a negative length.
    key.assign(buffer, static_cast<std::size_t>(std::max(count, 0)));
}

void io_search_token(int max_lines, int num_lines, const std::string lines[], std::string_view text,
                     int start_line, int start_column, bool forward, bool circular, bool case_sensitive,
                     bool& found, int& line, int& column, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_SEARCH_TOKEN V0.3 ";
    if (st_bad(status, pos)) return;
    if (max_lines < 1) return st_error(status, ST_IO + 1, pos);
    if (num_lines < 1 || num_lines > max_lines || start_line < 1 || start_line > num_lines)
        return st_error(status, ST_IO + 5, pos);
    found = false;
    // Case-insensitive searching upper-cases both the pattern and each line before comparing.
    const std::string s = case_sensitive ? std::string(io_used(text)) : io_upper(text);
    if (s.empty()) return;
    const int examined = circular ? num_lines + 1 : forward ? num_lines - start_line + 1 : start_line;
    int current = start_line;
    for (int k = 0; k < examined; ++k) {
        const std::string l = case_sensitive ? std::string(io_used(lines[current - 1])) : io_upper(lines[current - 1]);
        const int n = static_cast<int>(l.size());
        if (n > 0) {
            // Only the first line visited starts at START_COLUMN, clamped to 1..n; later lines
            // start at column 1 forwards or at their used end backwards.
            const int from = k == 0 ? std::clamp(start_column, 1, n) : forward ? 1 : n;
            std::size_t at = std::string::npos;
            if (forward) {
                at = l.find(s, static_cast<std::size_t>(from - 1));
            } else if (from >= static_cast<int>(s.size())) {
                at = l.rfind(s, static_cast<std::size_t>(from) - s.size());
            }
            if (at != std::string::npos) {
                found = true;
                line = current;
                column = static_cast<int>(at) + 1;
                return;
            }
        }
        // The wrap from the last line to the first (or the first to the last) is reached only by
        // circular searches, whose visit count allows it.
        if (forward) current = current == num_lines ? 1 : current + 1;
        else current = current == 1 ? num_lines : current - 1;
    }
}

void io_pager_reset_for_tests()
{
    pager = PagerState{};
}
