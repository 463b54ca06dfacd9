// The interfaces the main program hands control to. Neither the keyboard
// command loop nor the graphical top menu is part of this build yet: each
// says so and returns, and the program ends.
#include "frame/qto.hpp"

#include "io/io.hpp"

void qto_keyboard(bool /*gui*/, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_KEYBOARD V0.1 ")) return;
    io_write("WARNING: Not yet implemented", status);
}

void qto_gui(std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_GUI V0.1 ")) return;
    io_write("WARNING: Not yet implemented", status);
}
