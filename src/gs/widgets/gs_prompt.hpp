// Prompts, warnings and the progress bar: short texts shown without a
// menu in a page rectangle (page coordinates), a box that waits for any
// input, warning boxes closed by O.K., and the progress bar. TEXT is an
// array of lines of which NUM_LINES are shown (MAX_LINES its size): 140001
// for MAX_LINES below 1, 140005 for NUM_LINES outside 0..MAX_LINES, and
// 140013 / 140014 for X1 >= X2 / Y1 >= Y2 where a rectangle is given.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The lines centred in the rectangle, as a raised button (STYLE non-zero)
// or a plain box (STYLE 0).
void gs_prompt(int style, int max_lines, int num_lines, const std::string text[], float x1, float y1, float x2,
               float y2, std::int32_t& status);
// A plain prompt filling the GUI region, flushed.
void gs_fprompt(int max_lines, int num_lines, const std::string text[], std::int32_t& status);
// A plain prompt over the whole page.
void gs_pprompt(int max_lines, int num_lines, const std::string text[], std::int32_t& status);
// One long TEXT broken into lines of at most LINE_LENGTH characters: SPLIT_MODE
// 0 fixed chunks, 1 at blanks, 2 a file path (directory, then file name).
// MAX_LINES outside 1..5 or LINE_LENGTH outside 1..80 gives 140017.
void gs_sprompt(int style, int max_lines, int line_length, int split_mode, std::string_view text, float x1, float y1,
                float x2, float y2, std::int32_t& status);
// The lines of gs_sprompt, for callers and tests: at most MAX_LINES (1 to
// 5), the last holding the rest of the text.
void gs_split_prompt(int line_length, int split_mode, std::string_view text, int& num_lines, std::string lines[5],
                     int max_lines = 5);
// The lines as a button over the GUI region; waits for one input event.
void gs_continue(int max_lines, int num_lines, const std::string text[], std::int32_t& status);

// A warning box in a page rectangle that waits for O.K. (not while a macro
// is replayed); FLAG has no effect. Copied to the log while it is open.
void gs_warning(int flag, float x1, float y1, float x2, float y2, int max_lines, int num_lines,
                const std::string text[], std::int32_t& status);
// The warning of the application: gs_warning in the GUI region.
void gs_fwarning(int max_lines, int num_lines, const std::string text[], std::int32_t& status);
// Draws the box; OK is the O.K. button's rectangle.
void gs_draw_warning(int flag, float x1, float y1, float x2, float y2, int max_lines, int num_lines,
                     const std::string text[], float ok[4], std::int32_t& status);

// The progress bar's page rectangle and style word (which must be 0, else
// 140017); the default (0, 0, 0.7071, 0.29).
void gs_set_progress(float x1, float y1, float x2, float y2, int style, std::int32_t& status);
void gs_inq_progress(float& x1, float& y1, float& x2, float& y2, int& style, std::int32_t& status);
// The bar with LABEL and the FRACTION done (held to 0..1).
void gs_progress(std::string_view label, float fraction, std::int32_t& status);
