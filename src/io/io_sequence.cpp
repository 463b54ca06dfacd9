// Inquiry and setting of the sequence-mode flag of the input state.
#include "io/io_sequence.hpp"

#include "io/io_internal.hpp"
#include "io/io_status.hpp"

void io_inq_sequence_mode(bool& flag, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_INQ_SEQUENCE_MODE V0.1 ")) return;
    flag = io_dbdb().sequence_mode != 0;
}

void io_set_sequence_mode(bool flag, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_SET_SEQUENCE_MODE V0.1 ")) return;
    io_dbdb().sequence_mode = flag ? 1 : 0;
}
