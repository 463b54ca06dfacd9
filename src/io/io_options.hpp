// The user dialogue's command-line options.
#pragma once

#include <cstdint>

// The user dialogue's options: variables defined by "-SYM", "-SYMBOL" and
// "-BVAR" ... "-SVAR" (name=value in the same word), an input macro run
// from the start ("-mac" followed by its name, "qalto.mac" without one) and
// command mode ("-com": answers are plain lines of standard input).
void io_mset_options(std::int32_t& status);
