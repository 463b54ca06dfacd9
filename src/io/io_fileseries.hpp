// Numbered file series: the numbering of a series from its first and last
// names, a member's name, and the next name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Deduces a numbered series from its first and last names: PREFIX, the
// numbers START to END with STEP +1 or -1, the width (VARIABLE_WIDTH, or
// DIGITS zero-padded digits), POSTFIX and EXTENSION (with its "."). Two
// equal names make a series of one. RETSTAT 0, or -1 when a name is empty
// or a differing part is not a number from 0 to 2147483647.
void io_filesequence(std::string_view first, std::string_view last, int& retstat, int& start, int& end, int& step,
                     std::string& prefix, bool& variable_width, int& digits, std::string& postfix,
                     std::string& extension, std::int32_t& status);
// NAME := PREFIX, NUMBER (natural width, or zero-padded to DIGITS with
// FIXED_WIDTH; left out with FIXED_WIDTH and DIGITS 0) and POSTFIX. RETSTAT
// 0; -1 when NUMBER is negative or longer than DIGITS (NAME is then not
// set). FIXED_WIDTH with DIGITS below 0 gives STATUS 10017.
void io_filename(std::string_view prefix, int number, bool fixed_width, int digits, std::string_view postfix,
                 int& retstat, std::string& name, std::int32_t& status);
// NEW_NAME := FILE_NAME with the last run of digits of its base name
// stepped by INCREMENT (zero padding kept). RETSTAT 0; 2 base name shorter
// than 2 characters; 3 no digits; 4 the number does not fit an integer;
// 5 the new number would be negative or does not fit; 7 the test of MODE
// failed (MODE 1 or 2: no such file exists; MODE 4: one exists).
void io_newfilename(std::string_view file_name, int increment, int mode, int& retstat, std::string& new_name,
                    std::int32_t& status);
