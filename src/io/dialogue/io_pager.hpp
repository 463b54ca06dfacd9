// The pager: long texts a page at a time with single-key commands (pages,
// line numbers, page length, searches forwards and backwards, help, quit).
// It pages only when it can read keys from a terminal, no macro is being
// replayed and command mode is off; otherwise, and with a page length of 0,
// the whole text is written at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Shows NUM_LINES lines (1-based in the messages). NUM_LINES below 0 gives
// 10017.
void io_text(int num_lines, const std::string lines[], std::int32_t& status);

// The bytes of one key press from the terminal (COUNT of them); KEY stays
// empty when standard input is not a terminal.
void io_input_key(std::string& key, int& count, std::int32_t& status);

// The next occurrence of TEXT (up to its used length) in the lines, from
// START_LINE and START_COLUMN, forwards or backwards, all lines and round
// again with CIRCULAR; LINE and COLUMN give its first character.
// Overlapping occurrences are found. MAX_LINES below 1 gives 10001;
// NUM_LINES below 1 or above MAX_LINES, or START_LINE outside 1 to
// NUM_LINES, 10005.
void io_search_token(int max_lines, int num_lines, const std::string lines[], std::string_view text,
                     int start_line, int start_column, bool forward, bool circular, bool case_sensitive,
                     bool& found, int& line, int& column, std::int32_t& status);
