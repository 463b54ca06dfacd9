// Variables and answer translation.
#pragma once

#include <cstdint>
#include <string>

// Translates the answer in TEXT in place (continuation lines, comments,
// assignments, quoted answers, substitution of a variable's value) and
// sets LENGTH to its new used length. An assignment gives STATUS_NO_ANSWER.
void io_translate(int& length, std::string& text, int& retstat, std::int32_t& status);

// Empties the variable table and the string store (start of the run).
void io_def_variables();
