// State blocks of the user dialogue, shared by its own source files only.
// Other subsystems reach them through the inquiries of io.hpp.
#pragma once

#include <cstdint>
#include <string>

// Input state io_dbdb: the flags every question and menu consults.
struct IoDbdb {
    std::int32_t log_open = 0;        // a log file is open
    std::int32_t macro_recording = 0; // answers are recorded into a macro
    std::int32_t macro_input = 0;     // answers come from the input macro
    std::int32_t line_used = 1;       // the answer line is used up
    std::int32_t token_position = 1;  // where the next token search begins
    std::int32_t line_length = 1;     // used length of the answer line (>= 1)
    std::int32_t paging = 1;          // the pager stops after each page
    std::int32_t page_lines = 16;     // lines per page of the pager
    std::int32_t sequence_mode = 0;   // a macro runs over a file sequence
    std::int32_t macro_line = 0;      // lines read from the input macro
    std::int32_t do_depth = 0;        // open DO loops of the input macro
    std::int32_t command_mode = 0;    // answers are plain lines of standard input
};

// The one input state of the run (owned by io_dbdb.cpp).
IoDbdb& io_dbdb();

// The current answer line (io_dbinteractive), at most 256 characters.
std::string& io_answer_line();

// Sets the input state to its defaults (called once by st_def_system).
void io_def_system(std::int32_t& status);

// The line editor and the key read on given descriptors (io_readlinec and
// io_input_keyc use standard input and output); tests drive them through a
// pseudo-terminal.
int io_readline_fd(int in_fd, int out_fd, const char* prompt, int capacity, int& length, char* buffer);
void io_input_key_fd(int in_fd, int& count, char* buffer, int maximum);

// Test seams: return the owned blocks to their start-of-run state.
void st_reset_for_tests();
void io_dbdb_reset_for_tests();
void io_read_reset_for_tests();
void io_separators_reset_for_tests();
void io_variables_reset_for_tests();
void io_variable_reset_for_tests();
void io_terminal_reset_for_tests();
void io_recording_reset_for_tests();
void io_pager_reset_for_tests();
void io_database_reset_for_tests();
