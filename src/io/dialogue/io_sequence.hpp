// The sequence-mode flag of the input state: set while a macro runs once
// for each file of a sequence; the keyboard loop and the file input end a
// failing sequence by clearing it.
#pragma once

#include <cstdint>

void io_inq_sequence_mode(bool& flag, std::int32_t& status);
void io_set_sequence_mode(bool flag, std::int32_t& status);

// The replay and recording flags of the input state, read and set
// together: a question that the user must answer during a replay clears
// both and puts them back afterwards.
void io_inq_macro_flags(bool& macro_input, bool& macro_recording, std::int32_t& status);
void io_set_macro_flags(bool macro_input, bool macro_recording, std::int32_t& status);
