// Colour numbers, attribute setters and the shapes plots and widgets draw.
// Colour numbers: 1 black, 2 white, 3 red, 4 green, 5 blue, 6 yellow,
// 7 magenta, 8 cyan, 9 orange, 10 grey, 11 brown, 12 violet, 13 device
// index 0, 14 device index 1, 15 inverse (pixels inverted on the window).
// Coordinates are world coordinates of the current transform.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int GS_BLACK = 1;
constexpr int GS_WHITE = 2;
constexpr int GS_RED = 3;
constexpr int GS_GREEN = 4;
constexpr int GS_BLUE = 5;
constexpr int GS_YELLOW = 6;
constexpr int GS_MAGENTA = 7;
constexpr int GS_CYAN = 8;
constexpr int GS_ORANGE = 9;
constexpr int GS_GREY = 10;
constexpr int GS_BROWN = 11;
constexpr int GS_VIOLET = 12;
constexpr int GS_INDEX0 = 13;
constexpr int GS_INDEX1 = 14;
constexpr int GS_INVERSE = 15;
constexpr int GS_MAX_COLOURS = 15;

// ---- Colour numbers ------------------------------------------------------------------

// The default red-green-blue table, then gs_cal_colours.
void gs_def_colours(std::int32_t& status);
// Each colour number's device index: the nearest colour of the kernel's
// table; 13, 14 and 15 are always indices 0, 1 and -1.
void gs_cal_colours(std::int32_t& status);
// The device index of a colour number 1-15 (else 140017).
void gs_inq_colourindex(int colour, int& index, std::int32_t& status);
void gs_give_colourname(int colour, bool& found, std::string& name, std::int32_t& status);
// NAME compared in upper case.
void gs_give_colour(std::string_view name, bool& found, int& colour, std::int32_t& status);

// ---- Attributes (colour numbers 1-15) ----------------------------------------------------

void gs_linestyle(int type, float width, int colour, std::int32_t& status);
void gs_markerstyle(int type, float size, int colour, std::int32_t& status);
// STYLE 0-4 (no effect beyond the check).
void gs_fillstyle(int style, int colour, std::int32_t& status);
// EXPANSION, SPACING and PRECISION have no effect; HALIGN and VALIGN are
// the kernel's alignment codes; the up vector (UP_X, UP_Y) sets the angle.
void gs_textstyle(int font, int colour, float height, float expansion, float spacing, int precision, int halign,
                  int valign, float up_x, float up_y, std::int32_t& status);

// ---- Shapes ------------------------------------------------------------------------------

void gs_line(float x1, float y1, float x2, float y2, std::int32_t& status);
// A black plus and a white cross of SIZE at one point.
void gs_mark(float x, float y, float size, std::int32_t& status);
void gs_rectangle(float x1, float y1, float x2, float y2, bool outline, bool fill, std::int32_t& status);
void gs_triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline, bool fill,
                 std::int32_t& status);
// The parallelogram centred on (XC, YC) with corners (X1, Y1), (X2, Y2).
void gs_kite(float xc, float yc, float x1, float y1, float x2, float y2, bool outline, bool fill,
             std::int32_t& status);
// Ellipses of N vertices (2-199); ANGLE and the arc's START and END in radians.
void gs_ellipse(float xc, float yc, float rx, float ry, bool outline, bool fill, int n, std::int32_t& status);
void gs_rellipse(float xc, float yc, float rx, float ry, float angle, bool outline, bool fill, int n,
                 std::int32_t& status);
void gs_arcellipse(float xc, float yc, float rx, float ry, float start, float end, bool outline, bool fill, int n,
                   std::int32_t& status);
// A line from (X2, Y2) to (X1, Y1) with a head at (X1, Y1) of a fixed page
// size: HEAD_STYLE 0 two lines, 1 a filled triangle.
void gs_arrow(float x1, float y1, float x2, float y2, int head_style, float length_scale, float width_scale,
              std::int32_t& status);
// NUM_LINES lines of text, left-aligned in the rectangle.
void gs_text(int max_lines, int num_lines, const std::string text[], float x1, float y1, float x2, float y2,
             std::int32_t& status);
// Clears the workstations and fills the page in the background colour
// (when background filling is on).
void gs_background(std::int32_t& status);
// Flushes the window.
void gs_update(std::int32_t& status);
// One banner glyph ("a" to "z", "2", "chi") at (X, Y), scaled by the glyph
// scale and filled in the fill colour; X advances past it.
void gs_draw_character(std::string_view glyph, float& x, float y, std::int32_t& status);
