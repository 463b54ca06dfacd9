// Questions and keyboard menus: typed questions with range, default, help
// and error lines; keyboard menus with abbreviations and the "$" shell
// escape; the prompt layout.
//
// Common arguments: DEFAULT_FLAG (VALUE holds a default to offer), PROMPT,
// the help lines (NUM_HELP and an array HELP) and the error lines
// (NUM_ERROR and ERROR), VALUE (in: the default; out: the answer), STATUS.
// A question asks again until an answer is accepted; STATUS_ESCAPE (the
// user escape), STATUS_NO_ANSWER (an assignment answer, the end of a macro
// in sequence mode) and errors end it at once with VALUE unchanged.
//
//     const std::string help[] = {"The number of cycles to run."};
//     const std::string error[] = {"Must be an integer in the defined range"};
//     io_inpi(true, 1, 1000, true, "NUMBER OF ITERATIONS", 1, help, 1, error, iterations, status);
#pragma once

#include "io/dialogue/io_menu.hpp" // the keyboard menus

#include <cstdint>
#include <string>
#include <string_view>

// Lines of a laid-out prompt: at most four, each at most 80 characters.
constexpr int IO_PROMPT_LINES = 4;
constexpr std::size_t IO_PROMPT_WIDTH = 80;

// Number questions: the next token of the answer, translated; with
// RANGE_FLAG the value (the default included) must lie in MIN..MAX.
void io_inpi(bool range_flag, int min, int max, bool default_flag, std::string_view prompt, int num_help,
             const std::string help[], int num_error, const std::string error[], int& value,
             std::int32_t& status);
void io_inpr(bool range_flag, float min, float max, bool default_flag, std::string_view prompt, int num_help,
             const std::string help[], int num_error, const std::string error[], float& value,
             std::int32_t& status);
void io_inpd(bool range_flag, double min, double max, bool default_flag, std::string_view prompt,
             int num_help, const std::string help[], int num_error, const std::string error[], double& value,
             std::int32_t& status);

// Yes/no question (RANGE_FLAG, MIN and MAX have no effect).
void io_inpl(bool range_flag, bool min, bool max, bool default_flag, std::string_view prompt, int num_help,
             const std::string help[], int num_error, const std::string error[], bool& value,
             std::int32_t& status);

// Text questions. MODE is read as three decimal digits of its absolute
// value: units 0 lower case, 2 upper case, other digits as typed; tens 1
// makes "?" and "HELP" help requests; hundreds 0 translates the answer, 1
// takes it untranslated. NUM_HELP or NUM_ERROR below 1 gives 10001.
//   io_inps:     the rest of the answer line; LENGTH its length.
//   io_inpc:     the same without LENGTH.
//   io_inptoken: the next token (132 characters).
void io_inps(bool default_flag, std::string_view prompt, int num_help, const std::string help[], int num_error,
             const std::string error[], int mode, int& length, std::string& string, std::int32_t& status);
void io_inpc(bool default_flag, std::string_view prompt, int num_help, const std::string help[], int num_error,
             const std::string error[], int mode, std::string& string, std::int32_t& status);
void io_inptoken(bool default_flag, std::string_view prompt, int num_help, const std::string help[],
                 int num_error, const std::string error[], int mode, std::string& string,
                 std::int32_t& status);

// Lays out the prompt lines: PROMPT, the range text (with RANGE_FLAG) and
// the default text (with DEFAULT_FLAG), then ":" (on a line of its own with
// COLON_LINE, or when the last line is longer than 60). MAX_LINES is the
// size of LINES (at least 4).
void io_outprompt(bool colon_line, bool range_flag, bool default_flag, std::string_view prompt,
                  std::string_view range_text, std::string_view default_text, int max_lines, int& num_lines,
                  std::string lines[], std::int32_t& status);
