// The graphical top menu. It is not part of this build yet: it says so and
// returns, and the program ends.
#include "frame/qto.hpp"

#include "io/io.hpp"

void qto_gui(std::string_view /*version*/, bool /*main_interface*/, QtoRun& /*run*/,
             std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_GUI V0.1 ")) return;
    io_write("WARNING: Not yet implemented", status);
}
