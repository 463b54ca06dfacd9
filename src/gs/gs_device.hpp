// The graphics device layer: opening and closing the graphics system with
// its X11 window (workstation 1), the graphics options of the command line,
// and printing, which sends drawing to a PostScript file (workstation 2)
// instead of the window.
#pragma once

#include <cstdint>
#include <string_view>

// The unit PostScript files are written on: a unit of their own, so that a
// text writer never closes an open PostScript file.
constexpr int GS_PS_UNIT = 18;

// Opens the graphics system and its X11 window (portrait or landscape by
// the window format), the default colour table and colour numbers, and
// measures the reference text width. 132001 means that the window cannot
// be opened; the caller then runs without graphics.
void gs_open_graphics(std::int32_t& status);
// The part of opening that needs no display: defaults, options, the kernel.
void gs_open_noterm(std::int32_t& status);
// Closes the window, any open PostScript file and the kernel.
void gs_close_graphics(std::int32_t& status);
// OPEN: the graphics window is open, so the graphical widgets can be
// answered (without it the callers ask in the terminal).
void gs_inq_window(bool& open, std::int32_t& status);
// Reads "LANDSCAPE", "-COLOURS<n>" / "-COL<n>", "-DFORM" and "-DMENU" (and
// their forms) from the command line.
void gs_mset_options(std::int32_t& status);

// X11 colour cells requested and the highest colour index.
void gs_set_jcolours(int cells, int max_index, std::int32_t& status);
void gs_inq_jcolours(int& cells, int& max_index, std::int32_t& status);

// 1 while a PostScript file is open.
void gs_set_psfile(int open, std::int32_t& status);
void gs_inq_psfile(int& open, std::int32_t& status);
void gs_def_psfile(std::int32_t& status);
// Colour (true) or black-and-white PostScript; the two options read 0.
void gs_set_postscript(bool colour, int option2, int option3, std::int32_t& status);
void gs_inq_postscript(bool& colour, int& option2, int& option3, std::int32_t& status);
void gs_def_postscript(std::int32_t& status);

// Opens the PostScript file NAME as workstation 2 (nothing when one is
// open); a blank name gives 140033, a file that cannot be opened 11000,
// and without the graphics kernel (no graphics) no file is made: 141007.
// The file is written beside NAME and saved whole when closed.
void gs_open_ps(std::string_view name, std::int32_t& status);
// Ends and closes the PostScript file, if one is open; a file that could
// not be saved leaves an old file of its name and gives 141010.
void gs_close_ps(std::int32_t& status);
// Makes the PostScript file the only drawing target, asking for its name
// when none is open; OPEN tells whether drawing now goes to a file (not
// after an empty name). A name that cannot be opened gives 11000; only the
// terminal question at the keyboard asks again.
void gs_on_print(bool graphical, bool& open, std::int32_t& status);
// Ends the PostScript page and makes the window the target again.
void gs_off_print(std::int32_t& status);
