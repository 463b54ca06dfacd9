// The sequence-mode flag of the input state: set while a macro runs once
// for each file of a sequence; the keyboard loop and the file input end a
// failing sequence by clearing it.
#pragma once

#include <cstdint>

void io_inq_sequence_mode(bool& flag, std::int32_t& status);
void io_set_sequence_mode(bool flag, std::int32_t& status);
