// Typed questions of the graphical interface, with the arguments of their
// terminal twins (io/dialogue/io_questions.hpp): a line of text with CANCEL, HELP
// and O.K. buttons, integer and real questions over it, and a yes/no menu.
// While a macro is replayed the answer is read as text from it; while one
// is recorded the accepted answer is written to it as one line. CANCEL
// gives STATUS_ESCAPE; an assignment answer STATUS_NO_ANSWER.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One line of text: TEXT the default in (shown with DEFAULT_FLAG) and the
// answer out, LENGTH its used length. MODE is the terminal question's mode,
// used while a macro is replayed.
void gs_inps(bool default_flag, std::string_view prompt, int num_help, const std::string help[], int num_error,
             const std::string error[], int mode, int& length, std::string& text, std::int32_t& status);
void gs_inpc(bool default_flag, std::string_view prompt, int num_help, const std::string help[], int num_error,
             const std::string error[], int mode, std::string& text, std::int32_t& status);
// Numbers, asked again until the answer converts and (with RANGE_FLAG)
// lies in MINIMUM..MAXIMUM inclusive.
void gs_inpi(bool range_flag, int minimum, int maximum, bool default_flag, std::string_view prompt, int num_help,
             const std::string help[], int num_error, const std::string error[], int& value, std::int32_t& status);
void gs_inpr(bool range_flag, float minimum, float maximum, bool default_flag, std::string_view prompt,
             int num_help, const std::string help[], int num_error, const std::string error[], float& value,
             std::int32_t& status);
// YES or NO (the range, the default flag and the error lines have no effect).
void gs_inpl(bool range_flag, bool minimum, bool maximum, bool default_flag, std::string_view prompt, int num_help,
             const std::string help[], int num_error, const std::string error[], bool& value, std::int32_t& status);
