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

#include "io/dialogue/io_translate.hpp" // answer translation
#include "io/dialogue/io_variable.hpp"  // the interactive definition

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
