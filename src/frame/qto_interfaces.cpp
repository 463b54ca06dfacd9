// The graphical top menu. It is not part of this build yet: it says so and
// hands the run to the keyboard interface, with the graphics window still
// open for plots.
#include "frame/qto.hpp"

#include "io/io.hpp"

void qto_gui(std::string_view version, bool main_interface, QtoRun& run, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_GUI V0.1 ")) return;
    io_write("WARNING: Not yet implemented", status);
    // Entered from the keyboard interface ("GUI"): back to it.
    if (!main_interface) return;
    qto_keyboard(version, false, run, status);
}
