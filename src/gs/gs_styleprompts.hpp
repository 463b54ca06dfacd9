// Questions in the terminal (or from a replayed macro) that change the plot
// style: each reads the current values from the style records, offers them
// as defaults and stores the answers with the matching setter at the end of
// each group (per axis, per grid, per curve range), so that an escape in
// the middle leaves the earlier groups stored and nothing after it.
#pragma once

#include <cstdint>
#include <string_view>

// One colour number by name from the fifteen colours; the default is the
// name of COLOUR when DEFAULT_ALLOWED.
void gs_inp_colour(std::string_view prompt, bool default_allowed, int& colour, std::int32_t& status);

// The general line and text colour (kept for the run) for every element.
void gs_inp_acolours(std::int32_t& status);
// One text font for every text element.
void gs_inp_font(std::int32_t& status);
void gs_inp_background(std::int32_t& status);
void gs_inp_axesstyles(std::int32_t& status);
void gs_inp_grid(std::int32_t& status);
void gs_inp_gridstyle(std::int32_t& status);
void gs_inp_layout(std::int32_t& status);
void gs_inp_titlestyle(std::int32_t& status);
void gs_inp_xlabelstyle(std::int32_t& status);
void gs_inp_ylabelstyle(std::int32_t& status);
void gs_inp_enumerationstyle(std::int32_t& status);
void gs_inp_gpp(std::int32_t& status);
// The style of one annotation label or arrow; the number offered next is
// the following one (40 wraps to 1).
void gs_inp_alabelstyles(std::int32_t& status);
void gs_inp_arrowstyles(std::int32_t& status);
// Annotation texts, each with an optional arrow.
void gs_inp_alabels(std::int32_t& status);
// Large tick positions of the x and then the y axis.
void gs_inp_lticks(std::int32_t& status);
// The displayed region by axis values (the edges of the image bound the
// answers), converted into the pixel region XSTRELM..YENDELM (in/out).
void gs_inp_2dregion(int xmaxdat, int xnumdat, const float* x_axis, int ymaxdat, int ynumdat, const float* y_axis,
                     int& xstrelm, int& ystrelm, int& xendelm, int& yendelm, std::int32_t& status);
// The colour table and its number of levels, loaded at once.
void gs_inp_lut(std::int32_t& status);
// Which parts of a range of curves are drawn and their line, marker and
// error-box styles. GUI: four forms in the window (control, line, markers,
// error boxes), CANCEL in any of them storing nothing from that form on
// and returning the user escape; otherwise the keyboard questions.
void gs_inp_curvestyles(bool gui, std::int32_t& status);
