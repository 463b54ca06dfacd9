// Application frame: the main program, its options, exit text and logo,
// the program arrays and the interfaces it hands control to.
#pragma once

#include "frame/qto_arrays.hpp"
#include "frame/qto_commands.hpp"
#include "frame/keyboard/qto_keyboard.hpp"
#include "ops/display/qto_banner.hpp" // qto_draw_banner

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The version text of this program.
constexpr std::string_view QTO_VERSION = "V12.081";

// Empties the results vectors: every value 0.0, no vector defined.
void qto_clear_vectors(QtoRun& run, std::int32_t& status);

// New program arrays of XMAXDAT by YMAXDAT, with or without memory and
// variance arrays. The new set is allocated before the old one is given
// back, so a failed allocation leaves the program with its old arrays.
// Stored data are lost: no data or memory is defined afterwards, the
// results vectors are emptied, the defined extent is the new size and the
// regions of interest and the memory's extent are brought inside it.
void qto_redimension(QtoRun& run, int xmaxdat, int ymaxdat, bool memory_exist,
                     bool variances_exist, std::int32_t& status);

// The whole run: start-up, the interface, shut-down. Returns the process
// exit code: 0 after a normal end, 1 when the final status is bad.
int qto_main(int argc, const char* const argv[]);

// Reads the application options, opens the graphics (falling back to
// keyboard mode when the window cannot be opened) and settles the array
// sizes.
void qto_mset_options(std::string_view version, int& xmaxdat, int& ymaxdat, bool& data_defined,
                      bool& memory_exist, bool& variances_exist, bool& graphics, bool& gui,
                      bool& shared_memory, int& memory_id, std::int32_t& status);

// Restores display settings and the pixel sizes from the internal database.
void qto_inp_datastore(bool graphics, float& x_pixel_size, float& y_pixel_size,
                       std::int32_t& status);

// The exit text and the text-art logo.
void qto_trailer(std::string_view version, std::int32_t& status);
void qto_logo(bool gui, std::int32_t& status);

// No internal memory in use (start of the run).
void qto_def_internalmemory(std::int32_t& status);

// The graphical top menu; MAIN_INTERFACE is false when it is entered from
// the keyboard interface.
void qto_gui(std::string_view version, bool main_interface, QtoRun& run, std::int32_t& status);
