// Variables and answer translation.
//
// The variable table holds at most 500 variables in the order of their
// definition. A name is a text of 1 to 32 characters (a longer one is cut
// to 32, when stored and when looked up), compared exactly: case matters,
// trailing blanks do not count. Type letters: 'i' integer, 'l' logical,
// 'r' real, 's' string, 'u' untyped symbol (a string that the evaluator
// converts where a number or logical is needed), '*' a string variable
// whose last value could not be stored. String values ('s' and 'u') share
// one store of 5000 characters with at most 50 values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int IO_MAX_VARIABLES = 500;
constexpr int IO_VARIABLE_NAME_WIDTH = 32;
constexpr int IO_STRING_STORE = 5000;
constexpr int IO_MAX_STRING_VALUES = 50;

// --- The table ------------------------------------------------------------

// Defines NAME with TYPE and the value of that type (for 's' and 'u' the
// first LENGTH characters of STRING), or changes the value of an existing
// variable of the same type. RETSTAT 0 done; 1 the table is full; 2 the
// string store has no room; 3 NAME exists with another type ("WARNING:
// Attempt to change data type or variable") or 50 values are stored.
void io_set_variable(std::string_view name, char type, int integer, bool logical, float real,
                     int length, std::string_view string, int& retstat, std::int32_t& status);

// The type and value of NAME; RETSTAT 1 when it is not defined. Only the
// output of the variable's type is written (LENGTH and STRING for 's', 'u').
void io_inq_variable(std::string_view name, int& retstat, char& type, int& integer, bool& logical,
                     float& real, int& length, std::string& string, std::int32_t& status);

// COUNT := the number of variables; for NUMBER in 1..COUNT the name, type
// and value of that entry with RETSTAT 0, otherwise RETSTAT 1.
void io_inq_varnum(int number, int& count, int& retstat, std::string& name, char& type,
                   int& integer, bool& logical, float& real, int& length, std::string& string,
                   std::int32_t& status);

// The table position of NAME, 0 when it is not defined.
int io_var_number(std::string_view name, std::int32_t& status);

// Removes NAME and its string value; RETSTAT 1 when it is not defined.
void io_unset_variable(std::string_view name, int& retstat, std::int32_t& status);

// The interactive definition of one variable: name, type and value.
void io_variable(std::int32_t& status);

// Empties the variable table and the string store (start of the run).
void io_def_variables();

// --- The string store -------------------------------------------------------

// Appends the first LENGTH characters of STRING as a new value (compacting
// the store when needed). RETSTAT 0; 2 no room; 3 50 values are stored.
void io_set_varstr(int length, std::string_view string, int& retstat, std::int32_t& status);
// Moves the values together from the start of the store.
void io_set_varcompact(std::int32_t& status);
// Removes value NUMBER (1..count, else 10005); later values are renumbered.
void io_varkillstr(int number, std::int32_t& status);

// --- Answer translation -----------------------------------------------------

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
void io_statement(std::string_view text, int& length, std::string& statement,
                  std::int32_t& status);

// Second stage on TEXT(1:LENGTH): assignment, quoted answer or substitution.
void io_tr_parse(int& length, std::string& text, int& retstat, std::int32_t& status);

// When TEXT(1:LENGTH) begins and ends with a quote ('): removes them, turns
// each doubled quote inside into one, drops every other quote, and sets
// LENGTH to the new length. Otherwise TEXT is left as it is.
void io_quotedstring(int& length, std::string& text, std::int32_t& status);
