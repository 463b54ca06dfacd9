// Variables and answer translation.
//
// The variable table is not part of this build yet: answers pass through
// translation unchanged.
#include "io/io_variables.hpp"

#include "io/io_message.hpp"
#include "io/io_status.hpp"

void io_translate(int& length, std::string& text, int& retstat, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_TRANSLATE V0.1 ")) return;
    length = slen(text);
    retstat = 1;
}

void io_def_variables()
{
}
