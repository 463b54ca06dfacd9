// Application frame: the main program, its options, exit text and logo,
// and the interfaces it hands control to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The version text of this program.
constexpr std::string_view QTO_VERSION = "V12.081";

// The whole run: start-up, the interface, shut-down. Returns the process
// exit code: 0 after a normal end, 1 when the final status is bad.
int qto_main(int argc, const char* const argv[]);

// Reads the application options, opens the graphics (falling back to
// keyboard mode when the window cannot be opened) and settles the array
// sizes.
void qto_mset_options(std::string_view version, int& xmaxdat, int& ymaxdat, bool& data_defined,
                      bool& memory_exist, bool& variances_exist, bool& graphics, bool& gui,
                      bool& shared_memory, int& memory_id, std::int32_t& status);

// The exit text and the text-art logo.
void qto_trailer(std::string_view version, std::int32_t& status);
void qto_logo(bool gui, std::int32_t& status);

// The two interfaces the main program hands control to; they return when
// the user ends the run.
void qto_keyboard(bool gui, std::int32_t& status);
void qto_gui(std::int32_t& status);
