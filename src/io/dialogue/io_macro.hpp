// Macros and the log file: the log stream (a copy of every message, prompt
// and answer), the macro being recorded (every answer, one line each) and
// the input macro being replayed, with its control lines:
//     DO name = start, end[, step]  ...  ENDDO (or END DO)   one level
//     %SLEEP seconds
// Lines beginning "%!*\" are comments; "%!*\ END OF IO MACRO FILE" ends a
// macro.
//
// PROMPT_FLAG asks for the file name (FILE_NAME the default); without it
// FILE_NAME must not be blank (10033). A file that cannot be opened, or an
// escaped name question, gives 11000; the end of the input at the name
// question keeps its own status (11001).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The log: opened for writing (nothing happens while one is open), closed.
// A failed write to the log or the recording closes that stream with one
// warning; the run goes on.
void io_open_logfile(bool prompt_flag, std::string& file_name, std::int32_t& status);
void io_close_logfile(std::int32_t& status);
// FLAG := a log file is open.
void io_inq_logfile(bool& flag, std::int32_t& status);

// Recording: the four header lines ("GUI" form with GUI_FLAG); a second
// recording only warns. Closing drops the last recorded line (the answer
// that chose the stop command) and writes the end line.
void io_open_outmacro(bool gui_flag, bool prompt_flag, std::string& file_name, std::int32_t& status);
void io_close_outmacro(std::int32_t& status);

// Replay: macros do not nest (while one runs, FILE_NAME is read from it and
// nothing is opened). Closing reports a DO loop still open.
void io_open_inmacro(bool prompt_flag, std::string& file_name, std::int32_t& status);
void io_close_inmacro(std::int32_t& status);
void io_inq_inmacro(bool& flag, std::int32_t& status);

// The next line of the input macro on STREAM, with its control lines
// carried out (the line after a control line is an answer, except after
// a finished loop, where a second loop may begin); the end of the file gives 11001, a faulty DO line 11013 (with
// its message and line number), a second DO level or an ENDDO without a DO
// 11007.
void io_read_macro(int stream, std::string& line, std::int32_t& status);

// Writes LINE up to its used length as one line of the macro being
// recorded (an empty line for an empty answer).
void io_record_line(std::string_view line, std::int32_t& status);

// Replaces the last recorded line by LINE (the old line is cut off the
// file first); with no line recorded yet LINE is simply written.
void io_record_replace_last(std::string_view line, std::int32_t& status);

// The recording flag alone, for widgets whose own nested questions must not
// be recorded: they clear it while their dialogue runs and set it back
// before they record their one answer. Setting it on does nothing while no
// recording stream is open.
void io_inq_macrorecording(bool& flag, std::int32_t& status);
void io_set_macrorecording(bool flag, std::int32_t& status);

// Removes the last recorded line again (a rejected answer); nothing when
// no line is known or the recording cannot be cut (a device or a pipe).
void io_record_backspace(std::int32_t& status);
