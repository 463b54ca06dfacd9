// The words of the command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "io/io_options.hpp" // the dialogue's options

// Keeps the command line (called once by the program entry).
void io_setargsc(int argc, const char* const argv[]);

// COUNT := the number of words (word 1 is the program name, so this is the
// number of arguments + 1, not limited by MAX_ARGS); ARGS := the first
// MAX_ARGS of them. MAX_ARGS below 1 gives 10001.
void io_getargs(int max_args, int& count, std::vector<std::string>& args, std::int32_t& status);
