// Answer translation: continuation lines, comments, assignments, quoted
// answers and variable substitution.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Translates the answer in TEXT in place and sets LENGTH to its used
// length: continuation lines ("&"), comments ("!" outside quotes), then an
// assignment "name = expression" (STATUS becomes STATUS_NO_ANSWER), a
// quoted answer (its quotes removed), or an answer that is exactly a
// variable name (replaced by the value as text). RETSTAT 0 substitution or
// assignment; 1 not a variable name; 2 misplaced "=";
// IO_ASSIGNMENT_FAILED an assignment that could not be made (its error has
// been reported; the answer is no answer and the question is asked again).
void io_translate(int& length, std::string& text, int& retstat, std::int32_t& status);

// RETSTAT of io_translate and io_tr_parse for a failed assignment.
constexpr int IO_ASSIGNMENT_FAILED = 5;

// First stage: STATEMENT := TEXT joined with its continuation lines, with
// comments removed; LENGTH its used length.
void io_statement(std::string_view text, int& length, std::string& statement, std::int32_t& status);

// Second stage on TEXT(1:LENGTH): assignment, quoted answer or substitution.
void io_tr_parse(int& length, std::string& text, int& retstat, std::int32_t& status);

// When TEXT(1:LENGTH) begins and ends with a quote ('): removes them, turns
// each doubled quote inside into one, drops every other quote, and sets
// LENGTH to the new length. Otherwise TEXT is left as it is.
void io_quotedstring(int& length, std::string& text, std::int32_t& status);
