// The graphics device layer: opening and closing the graphics. Opening
// opens the graphics library, asks for the window's colour cells and opens
// and activates the X11 window (workstation 1, portrait) with the default
// colour table; closing closes the window and the library.
#include "gs/gs.hpp"

#include "io/io.hpp"
#include "tg/tg.hpp"

namespace {

// The window is open (workstation 1).
bool window_open = false;

} // namespace

void gs_open_graphics(std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_OPEN_GRAPHICS V0.1 ";
    if (st_bad(status, pos)) return;
    tg_open(0, status);
    tg_set_colourindices(108, 210, status);
    tg_open_wk(1, 0, TG_X11_PORTRAIT, status);
    if (status != STATUS_GOOD) {
        // No window: the library is closed again and the caller goes on
        // without graphics.
        std::int32_t ok = STATUS_GOOD;
        tg_close(ok);
        return;
    }
    tg_activate_wk(1, status);
    window_open = true;
}

void gs_close_graphics(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_CLOSE_GRAPHICS V0.1 ")) return;
    if (!window_open) return;
    tg_close_wk(1, status);
    tg_close(status);
    window_open = false;
}
