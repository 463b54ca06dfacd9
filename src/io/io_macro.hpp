// Macros: replaying an input macro line by line and recording answers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The next line of the input macro on STREAM, with its control lines carried
// out; the end of the file gives 11001.
void io_read_macro(int stream, std::string& line, std::int32_t& status);

// Ends replaying: closes the input-macro stream and clears MACRO_INPUT.
void io_close_inmacro(std::int32_t& status);

// Writes LINE up to its used length as one line of the macro being
// recorded (an empty line for an empty answer).
void io_record_line(std::string_view line, std::int32_t& status);

// Replaces the last recorded line by LINE (the old line is cut off the
// file first); with no line recorded yet LINE is simply written.
void io_record_replace_last(std::string_view line, std::int32_t& status);
