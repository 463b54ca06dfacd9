// Inquiry and setting of the sequence-mode flag and of the replay and
// recording flags of the input state.
#include "io/dialogue/io_sequence.hpp"

#include "io/io_internal.hpp"
#include "io/io_status.hpp"

// Each inquiry and setting here returns at once when STATUS is already bad, leaving the flags
// untouched.
void io_inq_sequence_mode(bool& flag, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_INQ_SEQUENCE_MODE V0.1 ")) return;
    flag = io_dbdb().sequence_mode != 0;
}

void io_set_sequence_mode(bool flag, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_SET_SEQUENCE_MODE V0.1 ")) return;
    // The flags are held in the shared input state io_dbdb as 0 or 1, and any nonzero value reads
    // as true.
    io_dbdb().sequence_mode = flag ? 1 : 0;
}

void io_inq_macro_flags(bool& macro_input, bool& macro_recording, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_INQ_MACRO_FLAGS V0.1 ")) return;
    macro_input = io_dbdb().macro_input != 0;
    macro_recording = io_dbdb().macro_recording != 0;
}

// Both flags are written together, so a caller that restores them passes back the pair it read
// with io_inq_macro_flags.
void io_set_macro_flags(bool macro_input, bool macro_recording, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_SET_MACRO_FLAGS V0.1 ")) return;
    io_dbdb().macro_input = macro_input ? 1 : 0;
    io_dbdb().macro_recording = macro_recording ? 1 : 0;
}
