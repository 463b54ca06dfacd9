// State seams of the graphics system shared by its own files and tests.
#pragma once

// The device index of a colour number 1-15 (0 for any other number).
int gs_colour_to_index(int colour);

// Parts of the style records changed by the operations that set many at
// once (gs_curves.cpp) and by gs_def_attributes.
void gs_style_mset_colour(int colour);
void gs_style_mset_font(int font);
void gs_style_mset_publication();
void gs_style_set_pixel_labels(bool on);

// Test seams: each returns its blocks to the start-of-run state.
void gs_page_reset_for_tests();
void gs_style_reset_for_tests();
void gs_curves_reset_for_tests();
void gs_colours_reset_for_tests();
void gs_device_reset_for_tests();
void gs_styleprompts_reset_for_tests();
// All of the above.
void gs_reset_for_tests();
