// Macros and the log file: opening and closing the log, the macro being
// recorded and the input macro; reading the input macro line by line with
// its control lines (DO loops, %SLEEP). Owns the recording state (where the
// last recorded line begins, so that it can be replaced or dropped) and the
// loop state of the input macro.
#include "io/dialogue/io_macro.hpp"

#include "io/dialogue/io_message.hpp"
#include "io/dialogue/io_questions.hpp"
#include "io/dialogue/io_variables.hpp"
#include "io/io_evaluate.hpp"
#include "io/io_files.hpp"
#include "io/io_format.hpp"
#include "io/io_internal.hpp"
#include "io/io_numtext.hpp"
#include "io/io_status.hpp"
#include "io/io_streams.hpp"
#include "io/io_system.hpp"
#include "io/io_tokens.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view END_LINE = "%!*\\ END OF IO MACRO FILE";
constexpr int CONTROL_TOKENS = 10;
constexpr std::size_t CONTROL_TOKEN_WIDTH = 20;

struct Recording {
    long last_line_start = -1; // offset of the last recorded line, -1 when none
};
Recording recording;

// The one DO loop the input macro may have open.
struct Loop {
    std::string name;
    int current = 0;
    int end = 0;
    int step = 1;
    int do_line = 0;   // number of the DO line
    long resume = -1;  // offset of the line after the DO line
};
Loop loop;

// A write to the macro being recorded failed: the recording stops with one
// warning and the run goes on without it.
void recording_failed(int error)
{
    io_stream_close(IO_UNIT_RECORD);
    io_dbdb().macro_recording = 0;
    recording = Recording{};
    std::int32_t own = STATUS_GOOD;
    io_write("WARNING: Writing the macro file failed (" + std::string(std::strerror(error)) + "):", own);
    io_write("         the recording has stopped; the run goes on without it", own);
}

// Writes TEXT and a line end on the recording stream, remembering where
// the line begins; false when the write failed (the recording has then
// stopped).
bool put_line(std::FILE* f, std::string_view text)
{
    recording.last_line_start = io_stream_regular(IO_UNIT_RECORD) ? std::ftell(f) : -1;
    const std::string line = std::string(io_used(text)) + "\n";
    errno = 0;
    if (std::fputs(line.c_str(), f) != EOF && std::fflush(f) == 0) return true;
    recording_failed(errno != 0 ? errno : EIO);
    return false;
}

// Cuts the last recorded line off the file. A device or a pipe cannot be
// cut: there the line stays.
bool drop_last_line(std::FILE* f)
{
    if (recording.last_line_start < 0) return true;
    std::fflush(f);
    const bool ok = ftruncate(fileno(f), recording.last_line_start) == 0 &&
                    std::fseek(f, recording.last_line_start, SEEK_SET) == 0;
    recording.last_line_start = -1;
    return ok;
}

// Opens FILE_NAME (asking for it with PROMPT_FLAG) on UNIT; false, with
// STATUS 11000, when it could not be opened or its question was escaped.
bool open_file(bool prompt_flag, std::string_view mode, int unit, std::string& file_name, std::int32_t& status,
               std::string_view pos)
{
    if (!prompt_flag && slen(file_name) == 0) {
        st_error(status, ST_IO + 33, pos);
        return false;
    }
    int retstat = 1;
    io_open_asciifile(prompt_flag, mode, unit, file_name, retstat, status);
    if (status == STATUS_GOOD && retstat == 0) return true;
    // The end of the input at the name question is reported as such.
    if (status == STATUS_GOOD || status == STATUS_ESCAPE || status == STATUS_NO_ANSWER)
        st_error(status, ST_IO + 1000, pos);
    return false;
}

// The value of a DO bound: an expression that must give an integer.
bool bound_value(const std::string& token, int& value, std::int32_t& status)
{
    std::string text = token;
    int length = slen(text), error = 0, integer = 0, string_length = 0;
    char type = ' ';
    bool logical = false;
    float real = 0.0f;
    std::string string;
    io_evaluate(length, text, error, type, integer, logical, real, string_length, string, status);
    if (status != STATUS_GOOD || error != 0 || type != 'i') return false;
    value = integer;
    return true;
}

void set_loop_variable(std::int32_t& status)
{
    int retstat = 0;
    io_set_variable(loop.name, 'i', loop.current, false, 0.0f, 0, "", retstat, status);
}

enum class Control { none, done, error };

// A DO line: TOKENS[0] is "DO". Control::none when the line is an answer.
Control do_line(const std::vector<std::string>& tokens, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_READ_MACRO V0.7 ";
    const int count = static_cast<int>(tokens.size());
    auto token = [&](int i) { return i < count ? tokens[static_cast<std::size_t>(i)] : std::string(); };
    IoDbdb& d = io_dbdb();

    std::string name, start;
    int start_index = -1; // the token that holds (or should hold) the start
    const std::string second = token(1);
    const std::size_t equals = second.find('=');
    if (equals != std::string::npos) {
        name = second.substr(0, equals);
        start = second.substr(equals + 1);
        start_index = start.empty() ? 2 : 1;
        if (start.empty()) start = token(2);
    } else if (token(2).starts_with('=')) {
        name = second;
        start_index = token(2) == "=" ? 3 : 2;
        start = token(2) == "=" ? token(3) : token(2).substr(1);
    } else {
        return Control::none;
    }
    if (d.do_depth >= 1) {
        st_error(status, ST_IO + 1007, pos);
        return Control::error;
    }

    const std::string end = token(start_index + 1);
    const std::string step = start_index + 2 < count ? token(start_index + 2) : "1";
    const char* message = nullptr;
    Loop opened;
    if (token(2) == "=" && count < 4)
        message = "ERROR: Syntax error; Start value of \"DO\" loop not specified";
    else if (start_index + 1 >= count)
        message = "ERROR: Syntax error; End value of \"DO\" loop not specified";
    else if (!bound_value(start, opened.current, status))
        message = "ERROR: Syntax error; Start value of \"DO\" loop incorrect";
    else if (!bound_value(end, opened.end, status))
        message = "ERROR: Syntax error; End value of \"DO\" loop incorrect";
    else if (!bound_value(step, opened.step, status))
        message = "ERROR: Syntax error; Step value of \"DO\" loop incorrect";
    if (status != STATUS_GOOD) return Control::error;

    d.do_depth = 1; // a faulty DO line still counts as an open loop
    if (message != nullptr) {
        loop = Loop{};
        loop.step = 0;
        io_write(message, status);
        io_write("       Line number = " + io_fmt_i(d.macro_line, 8), status);
        st_error(status, ST_IO + 1013, pos);
        return Control::error;
    }
    opened.name = name.substr(0, IO_VARIABLE_NAME_WIDTH);
    opened.do_line = d.macro_line;
    std::FILE* f = io_stream(IO_UNIT_REPLAY);
    opened.resume = f != nullptr ? std::ftell(f) : -1;
    loop = opened;
    set_loop_variable(status);
    return Control::done;
}

// ENDDO (or END DO): the next pass, or the end of the loop.
Control end_of_loop(int stream, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_READ_MACRO V0.7 ";
    IoDbdb& d = io_dbdb();
    if (d.do_depth < 1) {
        st_error(status, ST_IO + 1007, pos);
        return Control::error;
    }
    const long long next = static_cast<long long>(loop.current) + loop.step;
    if (loop.step == 0 || (loop.step > 0 && next > loop.end) || (loop.step < 0 && next < loop.end)) {
        d.do_depth = 0;
        return Control::done;
    }
    loop.current = static_cast<int>(next);
    set_loop_variable(status);
    std::FILE* f = io_stream(stream);
    if (f == nullptr || loop.resume < 0 || std::fseek(f, loop.resume, SEEK_SET) != 0) {
        st_error(status, ST_IO + 1011, pos);
        return Control::error;
    }
    d.macro_line = loop.do_line;
    return Control::done;
}

} // namespace

void io_open_logfile(bool prompt_flag, std::string& file_name, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_OPEN_LOGFILE V0.4 ";
    if (st_bad(status, pos)) return;
    if (!prompt_flag && slen(file_name) == 0) return st_error(status, ST_IO + 33, pos);
    IoDbdb& d = io_dbdb();
    if (d.log_open != 0) return;
    if (open_file(prompt_flag, "WRITE", IO_UNIT_LOG, file_name, status, pos)) d.log_open = 1;
}

void io_close_logfile(std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_CLOSE_LOGFILE V0.3 ")) return;
    IoDbdb& d = io_dbdb();
    if (d.log_open == 0) return;
    io_stream_close(IO_UNIT_LOG);
    d.log_open = 0;
}

void io_inq_logfile(bool& flag, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_INQ_LOGFILE V0.1 ")) return;
    flag = io_dbdb().log_open != 0;
}

void io_open_outmacro(bool gui_flag, bool prompt_flag, std::string& file_name, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_OPEN_OUTMACRO V0.4 ";
    if (st_bad(status, pos)) return;
    if (!prompt_flag && slen(file_name) == 0) return st_error(status, ST_IO + 33, pos);
    IoDbdb& d = io_dbdb();
    if (d.macro_recording != 0) {
        io_write("WARNING: Output macro file is already open, use \"STOP MACRO\" to close", status);
        io_write("         the file so that a new macro may be defined.", status);
        return;
    }
    if (!open_file(prompt_flag, "WRITE", IO_UNIT_RECORD, file_name, status, pos)) return;
    d.macro_recording = 1;
    recording = Recording{};
    io_record_line(gui_flag ? "%!*\\ BEGINNING OF GUI MACRO FILE" : "%!*\\ BEGINNING OF IO MACRO FILE", status);
    io_record_line("%!*\\", status);
    io_record_line("%!*\\ This is a comment line", status);
    io_record_line("%!*\\", status);
}

void io_close_outmacro(std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_CLOSE_OUTMACRO V0.4 ";
    if (st_bad(status, pos)) return;
    IoDbdb& d = io_dbdb();
    if (d.macro_recording == 0) return;
    d.macro_recording = 0;
    std::FILE* f = io_stream(IO_UNIT_RECORD);
    if (f != nullptr) {
        // The answer that chose the stop command is dropped.
        if (!drop_last_line(f)) {
            recording_failed(errno != 0 ? errno : EIO);
            return;
        }
        if (!put_line(f, END_LINE)) return;
    }
    if (!io_stream_close(IO_UNIT_RECORD) && status == STATUS_GOOD) st_error(status, ST_IO + 1016, pos);
    recording = Recording{};
}

void io_open_inmacro(bool prompt_flag, std::string& file_name, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_OPEN_INMACRO V0.5 ";
    if (st_bad(status, pos)) return;
    if (!prompt_flag && slen(file_name) == 0) return st_error(status, ST_IO + 33, pos);
    IoDbdb& d = io_dbdb();
    // Command mode counts as replay, but a macro may still be started from
    // it: answers then come from the macro until its end, and from standard
    // input again afterwards.
    const bool replaying = d.macro_input != 0 && !(d.command_mode != 0 && !io_stream_isopen(IO_UNIT_REPLAY));
    if (replaying) {
        // Macros do not nest: the name is an answer of the running macro.
        const std::string blank[1] = {" "};
        io_inpc(false, "FILE NAME", 1, blank, 1, blank, 1, file_name, status);
        return;
    }
    const bool opened = open_file(prompt_flag, "READ", IO_UNIT_REPLAY, file_name, status, pos);
    d.macro_line = 0;
    d.do_depth = 0;
    if (opened) d.macro_input = 1;
}

void io_close_inmacro(std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_CLOSE_INMACRO V0.4 ")) return;
    IoDbdb& d = io_dbdb();
    if (d.macro_input == 0) return;
    io_stream_close(IO_UNIT_REPLAY);
    d.macro_input = d.command_mode != 0 ? 1 : 0;
    if (d.do_depth > 0) {
        io_write(" ", status);
        io_write("ERROR: There are " + io_fmt_i(d.do_depth, 3) + " open \"DO\" loops", status);
        io_write(" ", status);
    }
}

void io_inq_inmacro(bool& flag, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_INQ_INMACRO V0.2 ")) return;
    flag = io_dbdb().macro_input != 0;
}

void io_read_macro(int stream, std::string& line, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_READ_MACRO V0.7 ")) return;
    IoDbdb& d = io_dbdb();
    ++d.macro_line;
    io_read_file(stream, line, status);
    while (status == STATUS_GOOD) {
        bool all = false;
        int count = 0;
        std::vector<std::string> tokens;
        io_tokens(line, CONTROL_TOKENS, all, count, tokens, status);
        if (!all || count == 0) return;
        for (std::string& t : tokens)
            if (t.size() > CONTROL_TOKEN_WIDTH) t.resize(CONTROL_TOKEN_WIDTH);
        for (std::size_t i = 0; i < 2 && i < tokens.size(); ++i) tokens[i] = io_upper(tokens[i]);

        Control control = Control::none;
        bool loop_ended = false;
        if (tokens[0] == "DO" && count >= 2) {
            control = do_line(tokens, status);
        } else if (tokens[0] == "ENDDO" || (tokens[0] == "END" && count >= 2 && tokens[1] == "DO")) {
            control = end_of_loop(stream, status);
            loop_ended = control == Control::done && d.do_depth == 0;
        } else if (tokens[0] == "%SLEEP") {
            control = Control::done;
            bool ok = false;
            float seconds = 0.0f;
            if (count >= 2) io_toktr(tokens[1], ok, seconds, status);
            if (ok && seconds > 0.0f) io_sleep(seconds, status);
        }
        if (control != Control::done) return;
        // A control line is followed by an answer or a comment line, taken
        // as it stands; only the line after a finished loop is examined
        // again, so that a second loop may follow the first.
        ++d.macro_line;
        io_read_file(stream, line, status);
        if (!loop_ended) return;
    }
}

void io_record_line(std::string_view line, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_RECORD_LINE V0.2 ";
    if (st_bad(status, pos)) return;
    if (std::FILE* f = io_stream(IO_UNIT_RECORD)) put_line(f, line);
}

void io_record_replace_last(std::string_view line, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_RECORD_REPLACE_LAST V0.2 ";
    if (st_bad(status, pos)) return;
    std::FILE* f = io_stream(IO_UNIT_RECORD);
    if (f == nullptr) return;
    // The old line is cut off the file, never overwritten in place.
    if (!drop_last_line(f)) return recording_failed(errno != 0 ? errno : EIO);
    put_line(f, line);
}

void io_inq_macrorecording(bool& flag, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_INQ_MACRORECORDING V0.1 ")) return;
    flag = io_dbdb().macro_recording != 0;
}

void io_set_macrorecording(bool flag, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_SET_MACRORECORDING V0.1 ")) return;
    io_dbdb().macro_recording = flag && io_stream_isopen(IO_UNIT_RECORD) ? 1 : 0;
}

void io_record_backspace(std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_RECORD_BACKSPACE V0.1 ";
    if (st_bad(status, pos)) return;
    std::FILE* f = io_stream(IO_UNIT_RECORD);
    if (f == nullptr) return;
    if (!drop_last_line(f)) recording_failed(errno != 0 ? errno : EIO);
}

void io_recording_reset_for_tests()
{
    recording = Recording{};
    loop = Loop{};
}
