// Answer reading: the next answer line from standard input (command mode),
// the input macro or the terminal line editor, and the answer taken from
// it as the rest of the line or as its next token.
//
// PROMPT is an array of NUM_PROMPT lines (1 to 3 in use; MAX_LINES is its
// declared size): all but the last are written as whole lines, the last one
// is the prompt the answer follows.
#pragma once

#include <cstdint>
#include <string>

// Longest answer line.
constexpr int IO_ANSWER_LINE_WIDTH = 256;

// Asks with the prompt lines and reads the next answer line. Two
// backslashes at its start (or ESC in the editor) give STATUS_ESCAPE; the
// end of an input macro while a graphical menu choice or a sequence waits
// gives STATUS_NO_ANSWER; the end of standard input gives 11001, a line of
// it longer than IO_FILE_LINE_MOST 11017 (standard input is then read no
// further). A line longer than IO_ANSWER_LINE_WIDTH is refused with a
// message and the next one read: answers are never cut.
void io_read(int max_lines, int num_prompt, const std::string prompt[], std::int32_t& status);

// The rest of the current answer line (a new line is read first when the
// current one is used up); the line is used up afterwards. With TRANSLATE
// the text is translated (an assignment gives STATUS_NO_ANSWER; a failed
// one is reported and the question asked again).
void io_input_line(bool translate, int max_lines, int num_prompt, const std::string prompt[], int& length,
                   std::string& text, std::int32_t& status);

// The next token of the current answer line (a new line is read first
// when needed). END is 0 when there is none, otherwise the position of the
// token's last character counted from where the search began. A translated
// answer answers one question only. A token longer than 132 characters is
// refused with a message and the question asked again.
void io_input_token(bool translate, int max_lines, int num_prompt, const std::string prompt[], int& end,
                    std::string& token, std::int32_t& status);

// Whether the next answer can be taken without waiting: false only while
// the answers come from standard input in command mode (no input macro
// open, the current line used up) and neither a line nor the end of the
// input is waiting there. A menu that polls asks it before it reads.
bool io_answer_waiting();
