// State and helpers of the application frame shared by its own source
// files only.
#pragma once

#include <cstdint>
#include <string>

// Test seam: the key of the shared segment the program arrays are attached
// from (QTO_SHARED_KEY unless a test sets another); 0 restores the default.
void qto_shared_key_for_tests(int key);
int qto_shared_key();

// Test seam: the keyboard loop's display command back to "IMAGE".
void qto_keyboard_state_reset_for_tests();

// Test seam: the dispatcher's macro file names back to "qalto.mac".
void qto_keysub_state_reset_for_tests();

// Test seams: the saved answers of the macro, sequence and variable
// commands, the internal memories and the calculator back to their
// start-of-run values.
void qto_sequence_state_reset_for_tests();
void qto_macrocommands_state_reset_for_tests();
void qto_varcommands_state_reset_for_tests();
void qto_internalmemory_reset_for_tests();
void qto_calculator_state_reset_for_tests();

// The file selection of the graphical interface (gs_fileselection with the
// title lines as its prompt and the help lines as its information) while
// the graphics window is open; without it a terminal question whose
// prompt is the title lines. MODE 1 selects a file to read (asked again
// until it exists), 3 one to write. CANCEL or the user escape sets
// CANCELLED and leaves the status good.
void qto_select_file(int num_title, const std::string title[], int num_help,
                     const std::string help[], int mode, bool& cancelled, std::string& file_name,
                     std::int32_t& status);
