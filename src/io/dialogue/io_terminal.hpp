// The terminal: the line editor that reads one answer line, and the raw
// read of one key press for the pager. These are the system-level calls;
// io_readc is the status-convention entry into the editor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Results of io_readlinec.
constexpr int IO_READLINE_ESCAPE = 0;  // ended by a lone ESC key
constexpr int IO_READLINE_LINE = -1;   // ended by Return (or a plain line read)
constexpr int IO_READLINE_END = 1;     // no line: standard input is at its end

// Reads one line from standard input into BUFFER (CAPACITY characters at
// most, 256 from io_readc, NUL-ended on return) after showing PROMPT
// (NUL-ended). BUFFER holds LENGTH characters of initial text; LENGTH
// returns the length of the line. On a terminal the line is edited in raw
// mode (cursor keys, BackSpace, Delete, Ctrl-D, Ctrl-T, Tab completion of
// file names, ESC); otherwise one plain line is read and the rest of an
// over-long line is discarded.
int io_readlinec(const char* prompt, int capacity, int& length, char* buffer);

// Shows PROMPT and reads one line through the editor into BUFFER (its first
// LENGTH characters are the initial text). A lone ESC key gives
// STATUS_ESCAPE; standard input at its end gives 11001.
void io_readc(std::string_view prompt, int& length, std::string& buffer, std::int32_t& status);

// Reads the bytes of one key press from the terminal (at most MAXIMUM) into
// BUFFER; COUNT is 0 when standard input is not a terminal.
void io_input_keyc(int& count, char* buffer, int maximum);
