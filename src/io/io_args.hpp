// The words of the command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Keeps the command line (called once by the program entry).
void io_setargsc(int argc, const char* const argv[]);

// COUNT := the number of words (word 1 is the program name); ARGS := the
// first MAX_ARGS of them.
void io_getargs(int max_args, int& count, std::vector<std::string>& args, std::int32_t& status);
