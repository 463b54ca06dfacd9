// The expression evaluator: integer, real, logical and string constants,
// variables, arithmetic ("+", "-", "*", "/", "**"), concatenation ("//"),
// sub-strings name(i:j), relations ("==", "!=", "/=", ">", "<", ">=",
// "<=" and ".EQ." ... ".LE."), logical operators (".NOT.", ".AND.",
// ".OR.", ".EQV.", ".NEQV.") and 34 intrinsic functions.
//
// The expression is rewritten into a pattern ("o" per operand, "f" per
// function name, one character per operator) that is reduced by a fixed
// priority list: division before multiplication, subtraction before
// addition (each at its leftmost place), "**" grouping from the left. A
// unary minus binds to its own operand (-2-3 is -5).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Evaluates TEXT(1:LENGTH). ERROR 0: TYPE ('i', 'l', 'r', 's' or 'u') and
// the output of that type are set. ERROR 4: a token could not be read as a
// value; ERROR 2: any other failure; warnings have then been written and
// nothing else is set. STATUS is not changed by a bad expression. TEXT and
// LENGTH are working storage: they return the reduced pattern.
void io_evaluate(int& length, std::string& text, int& error, char& type, int& integer,
                 bool& logical, float& real, int& string_length, std::string& string,
                 std::int32_t& status);

// The quote rule, called at each quote (') at the 1-based POSITION of
// TEXT(1:LENGTH): an opening quote sets IN_STRING; inside a string a
// doubled quote keeps it open (DOUBLED marks its first quote); any other
// quote closes it.
void io_eval_string(int length, std::string_view text, int position, bool& doubled,
                    bool& in_string);
