// The graphics device layer: opening and closing the graphics.
//
// The window and its drivers are not part of this build yet, so opening
// reports that the window cannot be opened and the program runs in
// keyboard mode.
#include "gs/gs.hpp"

#include "io/io.hpp"

void gs_open_graphics(std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_OPEN_GRAPHICS V0.1 ";
    if (st_bad(status, pos)) return;
    st_error(status, ST_TG + 2001, pos);
}

void gs_close_graphics(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_CLOSE_GRAPHICS V0.1 ")) return;
}
