// Tokens and text helpers: the separator table, splitting a line into
// tokens, character searches, case conversion, wildcard matching and
// keyword lines. Positions are 1-based, as in the texts users see.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Longest token kept by io_tokens.
constexpr std::size_t IO_TOKEN_WIDTH = 132;

// Sets the separator table: blank, comma and tab (called by io_def_system).
void io_def_separators(std::int32_t& status);

// True when C is one of the separators in use.
bool io_is_separator(char c);

// The next token of STRING at or after position START. FOUND is false (and
// TOKEN and END are left) when START lies beyond the used length or only
// separators remain; otherwise END is the position of the token's last
// character.
void io_token(std::string_view string, int start, bool& found, std::string& token, int& end,
              std::int32_t& status);

// Splits LINE into at most MAX_TOKENS tokens, each cut to 132 characters.
// ALL_TAKEN is false when more tokens were present. MAX_TOKENS below 1
// gives 10001.
void io_tokens(std::string_view line, int max_tokens, bool& all_taken, int& count,
               std::vector<std::string>& tokens, std::int32_t& status);

// Position of the first character that is neither a blank nor a tab; -1
// when there is none.
int io_start(std::string_view string);

// True for the characters "0" to "9".
bool io_isdigit(char c);

// Position of the last occurrence of C in the whole of STRING; -1 when none.
int io_lastoccurence(char c, std::string_view string);

// How often C occurs in the first COUNT characters of STRING.
int io_occurences(char c, int count, std::string_view string);

// STRING up to its used length with the ASCII letters turned into upper
// (lower) case; other characters unchanged.
std::string io_upper(std::string_view string);
std::string io_lower(std::string_view string);

// Wildcard match of NAME against PATTERN ("*" stands for a run of
// characters; one that is followed by more of the pattern stands for at
// least one), both up to their used lengths, case-sensitive. An empty NAME
// or PATTERN gives 10033.
void io_stringmatch(std::string_view name, std::string_view pattern, bool& match, std::int32_t& status);

// Splits a line "KEYWORD = value", "KEYWORD(i) = value" or
// "KEYWORD(i,j) = value"; INDEX1 and INDEX2 are 0 where not given. VALUE is
// empty when only blanks follow the "=".
void io_parsekeywordvalue(std::string_view text, bool& success, std::string& keyword, int& index1,
                          int& index2, std::string& value, std::int32_t& status);
