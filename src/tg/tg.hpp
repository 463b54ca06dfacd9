// Low-level graphics (Tavro Graphics): the operations other subsystems call.
//
// Coordinates: world coordinates are the caller's data units; page
// coordinates run from 0 to 1.0 along the longer side of the page or
// window (portrait pages are 0.7071068 wide and 1.0 high). One data window
// (world) maps onto one viewport (page). Workstations are named by the
// caller's identifier (1 the X11 window, 2 a PostScript file while
// printing); types 11 and 12 are the X11 window portrait and landscape,
// 21 and 22 PostScript colour, 23 and 24 PostScript grey.
//
// Arrays of images are column-major, first index fastest, 1-based regions
// (see io/io_arrays.hpp); masks hold one byte per pixel, non-zero = masked.
// Colour indices address the 256-entry colour table (0..255).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "io/io_arrays.hpp"
#include "tg/raster/tg_raster.hpp"

// Workstation types and categories.
constexpr int TG_X11_PORTRAIT = 11;
constexpr int TG_X11_LANDSCAPE = 12;
constexpr int TG_PS_COLOUR_PORTRAIT = 21;
constexpr int TG_PS_COLOUR_LANDSCAPE = 22;
constexpr int TG_PS_GREY_PORTRAIT = 23;
constexpr int TG_PS_GREY_LANDSCAPE = 24;
constexpr int TG_CATEGORY_X11 = 10;
constexpr int TG_CATEGORY_PS = 20;

// ---- The system, workstations and the transform -------------------------

void tg_open(int zero, std::int32_t& status);
// Whether the system is open (no message when it is not).
void tg_inq_open(bool& open, std::int32_t& status);
void tg_close(std::int32_t& status);
void tg_open_wk(int wk_id, int conid, int type, std::int32_t& status);
void tg_close_wk(int wk_id, std::int32_t& status);
void tg_activate_wk(int wk_id, std::int32_t& status);
void tg_deactivate_wk(int wk_id, std::int32_t& status);
// X11: flushes and waits for the server; PostScript: ends the page.
void tg_update(int wk_id, std::int32_t& status);

void tg_datawindow(float x1, float y1, float x2, float y2, std::int32_t& status);
void tg_viewport(float x1, float y1, float x2, float y2, std::int32_t& status);
void tg_clipwindow(float x1, float y1, float x2, float y2, std::int32_t& status);
void tg_clip(bool clip_on, std::int32_t& status);
void tg_clear(std::int32_t& status);
// SAVE true: saves the data window and viewport and sets both to the unit
// square; false: restores the saved pair (one save slot).
void tg_unitytransform(bool save, std::int32_t& status);
void tg_inq_datawindow(float& x1, float& y1, float& x2, float& y2, std::int32_t& status);
void tg_inq_viewport(float& x1, float& y1, float& x2, float& y2, std::int32_t& status);
void tg_inq_maxpc(int wk_id, float& xmax, float& ymax, std::int32_t& status);
// Page units per world unit.
void tg_inq_scaling(float& xscale, float& yscale, std::int32_t& status);
// Page to world and world to page of one coordinate (X when X_DIRECTION).
float tg_pc2wc(bool x_direction, float value, std::int32_t& status);
float tg_wc2pc(bool x_direction, float value, std::int32_t& status);
// Largest number of image samples per side in PostScript output.
void tg_set_resolution(int pixels, std::int32_t& status);
void tg_inq_resolution(int& pixels, std::int32_t& status);
void tg_window_title(std::string_view title, std::int32_t& status);

// ---- Primitives (world coordinates) --------------------------------------

void tg_polyline(int n, const float* x, const float* y, std::int32_t& status);
void tg_fillarea(int n, const float* x, const float* y, std::int32_t& status);
void tg_polymarker(int n, const float* x, const float* y, std::int32_t& status);
void tg_text(float x, float y, std::string_view text, std::int32_t& status);
// Colour-index image: the region XSTRELM.., YSTRELM.. of XNUMELM by YNUMELM
// elements fills the world rectangle (X1, Y1)-(X2, Y2).
void tg_cellarray(float x1, float y1, float x2, float y2, int xmaxdat, int ymaxdat, int xstrelm,
                  int ystrelm, int xnumelm, int ynumelm, const int* indices, std::int32_t& status);
// Real image: MIN and MAX map onto the first and last image colour index.
void tg_realcellarray(float x1, float y1, float x2, float y2, int xmaxdat, int ymaxdat, int xstrelm,
                      int ystrelm, int xnumelm, int ynumelm, const float* data, float min, float max,
                      std::int32_t& status);
// Real image with masked pixels (MASK read only with MASK_ON) drawn in
// MASK_COLOUR.
void tg_rmaskcellarray(bool mask_on, float x1, float y1, float x2, float y2, int xmaxdat, int ymaxdat,
                       int xstrelm, int ystrelm, int xnumelm, int ynumelm, const float* data,
                       const MaskByte* mask, float min, float max, int mask_colour,
                       std::int32_t& status);
// 3-D image plane: the ten view reals are the intensity range MIN, MAX and
// the world points X1, Y1 .. X4, Y4 of the region's corners (P1 before its
// first element, P2 after the end of its first row, P3 after its last
// element, P4 before the start of its last row); drawn only in raster mode
// (tg_ras_3dmimage).
void tg_3dmimage(bool mask_on, const float view[10], int xmaxdat, int ymaxdat, int xstrelm,
                 int ystrelm, int xendelm, int yendelm, const float* data, const MaskByte* mask,
                 int mask_colour, std::int32_t& status);

// ---- Attributes (sent only when the value changes) ------------------------

void tg_linecolour(int index, std::int32_t& status); // -1 inverts (X11 only)
void tg_linestyle(int style, std::int32_t& status);  // 0/1 solid, 2 dashed, 3 dotted, 4 dash-dot
void tg_linewidth(float width, std::int32_t& status);
void tg_fillcolour(int index, std::int32_t& status);
void tg_markertype(int type, std::int32_t& status); // 1 dot, 2 plus, 3 star, 4 circle, 5 cross
void tg_markercolour(int index, std::int32_t& status);
void tg_markerscale(float scale, std::int32_t& status);
void tg_markerwidth(float width, std::int32_t& status);
void tg_textfont(int font, std::int32_t& status); // 1 proportional, 2 fixed width
void tg_textcolour(int index, std::int32_t& status);
void tg_textheight(float height, std::int32_t& status); // world units
void tg_textangle(float angle, std::int32_t& status);   // degrees anticlockwise
// Horizontal 0/1 left, 2 centre, 3 right; vertical 0/4 base line, 1 top of
// "l", 2 top of "X", 3 middle of "Xg", 5 bottom of "g", 6 middle of "X".
void tg_textalignment(int horizontal, int vertical, std::int32_t& status);
void tg_inq_textfont(int& font, std::int32_t& status);
// Width in page units of the first NUM_CHARS characters in the window's font.
void tg_inq_textwidth(int num_chars, std::string_view text, float& width, std::int32_t& status);

// ---- Input from the window ---------------------------------------------------
//
// MODE 1 waits until an event ends the call; 10 only handles what is
// queued. Event types: 0 button pressed, 1 redraw needed, 2 line ended
// (Return), 3 Tab; when polling -1 nothing happened, -2 the pointer only
// moved.

// Event wait with an editable prompt line in the box X1..Y2 (world): PROMPT
// is shown when PROMPT_ON; TEXT (without trailing blanks) is offered for
// editing when DEFAULT_ON, and holds the line typed on return. On type 0,
// X and Y are the click in page coordinates. EVENT_WK = WK_ID.
void tg_inp_event(int wk_id, int mode, bool prompt_on, std::string_view prompt, bool default_on, float x1,
                  float y1, float x2, float y2, int& event_type, int& event_wk, std::string& text, float& x,
                  float& y, std::int32_t& status);
// Coordinate wait: on type 0, X and Y are the click in world coordinates.
void tg_inp_coordinate(int wk_id, int mode, int& event_type, float& x, float& y, std::int32_t& status);
// One poll: RESIZED when the window must be redrawn (false when there is
// no such workstation).
void tg_inp_resize(int wk_id, bool& resized, std::int32_t& status);
// Rubber band of the next waits: MODE 0 off, 1 line, 2 box from the world
// point (X, Y). Switching off works under any status.
void tg_set_rubberband(int wk_id, int mode, float x, float y, std::int32_t& status);
// Makes a pending or the next wait return type 1.
void tg_set_update(int wk_id, std::int32_t& status);
// The spy-glass of the waits: MODE above 0 shows WIDTH by HEIGHT data
// pixels of the displayed region about the pointer, magnified in the box
// BX1..BY2 (world); IX1..IY2 is the page rectangle of the displayed image.
// DATA is referred to until the spy-glass is switched off (MODE 0), which
// works under any status.
void tg_spyglass(int mode, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* data, float ix1, float iy1, float ix2, float iy2, float bx1, float by1, float bx2,
                 float by2, int width, int height, std::int32_t& status);

// ---- Colour table -----------------------------------------------------------

// TABLE holds TABLE_SIZE entries of red, green, blue (0..1), entry 0 first.
using TgRgb = float[3];
void tg_def_colours(std::int32_t& status);
void tg_colours(int table_size, int start, int end, const TgRgb* table, std::int32_t& status);
void tg_rotatelut(int shift, std::int32_t& status);
void tg_bestcolour(float red, float green, float blue, int& index, std::int32_t& status);
void tg_set_colourindices(int requested_cells, int max_index, std::int32_t& status);
void tg_set_imagerange(int first, int last, std::int32_t& status);
void tg_inq_imagerange(int& first, int& last, std::int32_t& status);
void tg_set_logzscaling(bool log_z, std::int32_t& status);
void tg_inq_logzscaling(bool& log_z, std::int32_t& status);
// MAPPING 1 mapped (8-bit PseudoColor), 2 TrueColor; DEPTH in bits.
void tg_inq_colourmapping(int& mapping, int& depth, std::int32_t& status);
