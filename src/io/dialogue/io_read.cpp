// Answer reading: io_read, io_input_line and io_input_token, over the input
// state io_dbdb and the current answer line.
#include "io/dialogue/io_read.hpp"

#include "io/dialogue/io_macro.hpp"
#include "io/dialogue/io_message.hpp"
#include "io/dialogue/io_terminal.hpp"
#include "io/dialogue/io_variables.hpp"
#include "io/io_internal.hpp"
#include "io/io_numtext.hpp"
#include "io/io_status.hpp"
#include "io/io_streams.hpp"
#include "io/io_tokens.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>

namespace {

constexpr std::string_view MACRO_COMMENT = "%!*\\";
constexpr std::string_view MACRO_END = "%!*\\ END OF IO MACRO FILE";
constexpr std::string_view MACRO_END_OLD = "%!*\\ END OF KELB_IO MACRO FILE";
constexpr std::string_view GRAPHICAL_MENU = "MENU CHOICE (GRAPHICAL";
constexpr std::size_t TOKEN_REST_WIDTH = 132; // the longest token answer

// Lines of the input macro up to the first answer line. False (with the
// macro closed) when the macro ended first; a bad status from the reader
// is left in STATUS.
bool read_macro_answer(std::string& line, std::int32_t& status)
{
    while (true) {
        io_read_macro(IO_UNIT_REPLAY, line, status);
        if (status == ST_IO + 1001) break;
        if (status != STATUS_GOOD) return true;
        if (line.starts_with(MACRO_END) || line.starts_with(MACRO_END_OLD)) break;
        if (line.starts_with(MACRO_COMMENT)) continue;
        return true;
    }
    st_def_system(status);
    io_write("  *** END OF MACRO FILE ***", status);
    io_close_inmacro(status);
    return false;
}

// Standard input is given up after a line longer than a reader may take:
// what follows may never end.
bool stdin_abandoned = false;

// The next line of standard input in command mode. A line longer than
// IO_FILE_LINE_MOST ends the reading of standard input for the run.
void read_stdin_line(std::string& line, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_READ V0.7 ";
    bool too_long = false;
    if (stdin_abandoned || !io_read_linec(IO_UNIT_STDIN, line, IO_ANSWER_LINE_WIDTH + 1, too_long))
        return st_error(status, ST_IO + 1001, pos);
    if (!too_long) return;
    stdin_abandoned = true;
    io_write("ERROR: A line of standard input is longer than " + io_itoc(static_cast<int>(IO_FILE_LINE_MOST)) +
                 " characters:",
             status);
    io_write("       standard input is not read any further", status);
    st_error(status, ST_IO + 1017, pos);
}

void use_up_line()
{
    IoDbdb& d = io_dbdb();
    d.line_used = 1;
    d.token_position = 1;
    d.line_length = 1;
}

// The answer line from TOKEN_POSITION to LINE_LENGTH, blank-padded.
std::string rest_of_line()
{
    const IoDbdb& d = io_dbdb();
    const std::string& answer = io_answer_line();
    const std::size_t from = static_cast<std::size_t>(d.token_position - 1);
    const std::size_t count = static_cast<std::size_t>(std::max(d.line_length - d.token_position + 1, 0));
    std::string text = from < answer.size() ? answer.substr(from, count) : std::string();
    text.resize(count, ' ');
    return text;
}

// Reads the next answer line from the first source that applies, with
// LAST as its prompt. True when the question ends here: STATUS is then not
// good (an escape from the editor, the end of the input, the end of a macro
// that a graphical menu or a sequence waits for, or a reader's error).
bool read_answer_line(std::string_view first, std::string_view last, std::string& line, std::int32_t& status)
{
    const IoDbdb& d = io_dbdb();
    bool from_terminal = true;
    bool from_stdin = d.command_mode != 0;
    // A macro started in command mode is read first; standard input
    // follows at its end.
    if (d.macro_input != 0 && (d.command_mode == 0 || io_stream_isopen(IO_UNIT_REPLAY))) {
        io_writena(last, status);
        if (read_macro_answer(line, status)) {
            if (status != STATUS_GOOD) return true;
            from_terminal = false;
            from_stdin = false;
        } else if (first.starts_with(GRAPHICAL_MENU)) {
            io_answer_line() = "%!*\\ EOF";
            status = STATUS_NO_ANSWER;
            return true;
        } else if (d.sequence_mode != 0) {
            io_answer_line() = "%!*\\ SEQUENCE";
            status = STATUS_NO_ANSWER;
            return true;
        }
    }
    if (from_stdin) {
        io_writena(last, status);
        read_stdin_line(line, status);
        if (status != STATUS_GOOD) return true;
        from_terminal = false;
    }
    if (from_terminal) {
        if (d.log_open != 0) io_writena_file(IO_UNIT_LOG, last, status);
        int length = 0;
        io_readc(last, length, line, status);
        if (status != STATUS_GOOD) return true; // ESC, or the end of input
    }
    return false;
}

} // namespace

bool io_answer_waiting()
{
    const IoDbdb& d = io_dbdb();
    if (d.line_used == 0 || d.command_mode == 0 || io_stream_isopen(IO_UNIT_REPLAY) || stdin_abandoned) return true;
    std::FILE* f = io_stream(IO_UNIT_STDIN);
    if (f == nullptr) return true;
    const int fd = fileno(f);
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) != 0) return true; // data, its end, or an error the read reports
    // Nothing at the descriptor: a line may still wait in the stream's
    // buffer. One character is taken without waiting and put back.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return true;
    const int c = std::fgetc(f);
    const bool waiting = c != EOF || !(std::ferror(f) && (errno == EAGAIN || errno == EWOULDBLOCK));
    if (c != EOF)
        std::ungetc(c, f);
    else if (!waiting)
        std::clearerr(f);
    fcntl(fd, F_SETFL, flags);
    return waiting;
}

void io_read_reset_for_tests()
{
    stdin_abandoned = false;
}

void io_read(int /*max_lines*/, int num_prompt, const std::string prompt[], std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_READ V0.7 ";
    if (st_bad(status, pos)) return;
    IoDbdb& d = io_dbdb();
    for (int i = 0; i + 1 < num_prompt; ++i) io_write(prompt[i], status);
    const std::string_view last = num_prompt >= 1 ? io_used(prompt[num_prompt - 1]) : std::string_view();
    const std::string_view first = num_prompt >= 1 ? std::string_view(prompt[0]) : std::string_view();

    std::string line;
    // An over-long line is refused, never cut, and another one is read.
    while (true) {
        if (read_answer_line(first, last, line, status)) return;
        if (slen(line) <= IO_ANSWER_LINE_WIDTH) break;
        io_write("WARNING: Answer longer than " + io_itoc(IO_ANSWER_LINE_WIDTH) +
                     " characters refused; please enter it again",
                 status);
    }

    // Two backslashes: the user escape, neither stored nor recorded.
    if (line.starts_with("\\\\")) {
        status = STATUS_ESCAPE;
        return;
    }

    const int length = slen(line);
    io_answer_line() = length == 0 ? std::string() : line;
    d.line_used = 0;
    d.token_position = 1;
    d.line_length = std::max(length, 1);

    if (d.macro_input != 0) io_write(line, status);
    if (d.macro_recording != 0) io_record_line(line, status);
    if (d.log_open != 0) io_write_file(IO_UNIT_LOG, line, status);
}

void io_input_line(bool translate, int max_lines, int num_prompt, const std::string prompt[], int& length,
                   std::string& text, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_INPUT_LINE V0.4 ")) return;
    const IoDbdb& d = io_dbdb();
    while (true) {
        if (d.line_used != 0) {
            io_read(max_lines, num_prompt, prompt, status);
            if (status != STATUS_GOOD) return;
        }
        length = d.line_length - d.token_position + 1;
        text = rest_of_line();
        // Used up before translating: a continuation line is read through
        // this routine.
        use_up_line();
        if (!translate) return;
        int retstat = 0;
        io_translate(length, text, retstat, status);
        // A failed assignment is no answer: the question is asked again.
        if (status != STATUS_GOOD || retstat != IO_ASSIGNMENT_FAILED) return;
    }
}

void io_input_token(bool translate, int max_lines, int num_prompt, const std::string prompt[], int& end,
                    std::string& token, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_INPUT_TOKEN V0.5 ")) return;
    IoDbdb& d = io_dbdb();
    while (true) {
        if (d.line_used != 0) {
            io_read(max_lines, num_prompt, prompt, status);
            if (status != STATUS_GOOD) return;
        }
        // The rest is taken whole (an answer line is at most 256
        // characters): a token or expression is never cut.
        std::string rest = rest_of_line();
        if (translate) {
            // A translated answer answers one question: the rest is dropped.
            use_up_line();
            int length = slen(rest), retstat = 0;
            io_translate(length, rest, retstat, status);
            if (status != STATUS_GOOD) return;
            if (retstat == IO_ASSIGNMENT_FAILED) continue;
            d.line_used = 1;
        }
        bool found = false;
        int last = 0;
        io_token(rest, 1, found, token, last, status);
        if (!found) {
            token.clear();
            end = 0;
            use_up_line();
            return;
        }
        if (token.size() > TOKEN_REST_WIDTH) {
            io_write("WARNING: Answer longer than " + io_itoc(static_cast<int>(TOKEN_REST_WIDTH)) +
                         " characters refused; please enter it again",
                     status);
            use_up_line();
            continue;
        }
        end = last;
        if (d.token_position + last - 1 >= d.line_length) d.line_used = 1;
        d.token_position += last;
        return;
    }
}
