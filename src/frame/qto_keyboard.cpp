// The keyboard command loop.
#include "frame/qto.hpp"

#include "io/io.hpp"

void qto_keyboard(std::string_view /*version*/, bool /*gui*/, QtoRun& /*run*/, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_KEYBOARD V1.12 ")) return;
    io_write("WARNING: Not yet implemented", status);
}
