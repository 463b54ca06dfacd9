// Graphics system and graphical user interface: the operations other
// subsystems call.
#pragma once

#include <cstdint>

// Opens the graphics system and its X11 window. 132001 means that the
// window cannot be opened; the caller then runs without graphics.
void gs_open_graphics(std::int32_t& status);

// Closes the window, any open PostScript file and the device layer.
void gs_close_graphics(std::int32_t& status);
