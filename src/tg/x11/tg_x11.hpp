// The X11 window driver: its operations, called by the kernel through the
// driver table of category 10 (tg_x11_driver.cpp). Every operation that
// can fail returns RET, 0 good, as its last argument. Coordinates are world
// coordinates of the transform last set with tg_x11_transform; pixels are
// counted from the window's top-left corner; page coordinate 1.0 is the
// window's longer side.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "io/io_arrays.hpp"

// ---- Window, colour map and transform -----------------------------------

// FORMAT 1 portrait, 2 landscape. RET 1 no display, 2 unsupported visual.
void tg_x11_open(int format, int requested_cells, int max_index, int& x_pixels, int& y_pixels, int& ret);
void tg_x11_close();
void tg_x11_colourrange(int& first, int& last, int& first_image, int& last_image);
// Loads entries FIRST..LAST of TABLE (red, green, blue 0..1 of indices
// 0..255); RET 1 when LAST is above 255.
void tg_x11_colourmap(int first, int last, const float (*table)[3], int first_image, int last_image,
                      int& ret);
void tg_x11_transform(float wx1, float wy1, float wx2, float wy2, float vx1, float vy1, float vx2,
                      float vy2, int& ret);
void tg_x11_clip(bool clip_on, float x1, float y1, float x2, float y2, int& ret);
void tg_x11_clear(int& ret);
void tg_x11_update();
void tg_x11_inq_size(int& x_pixels, int& y_pixels, int& ret);
// MAPPING 2 TrueColor, 1 otherwise; DEPTH the pixmap depth.
void tg_x11_inq_colourmapping(int& mapping, int& depth, int& ret);
void tg_x11_title(std::string_view title);

// ---- Primitives and attributes ----------------------------------------------

void tg_x11_pl(int n, const float* x, const float* y, int& ret);
void tg_x11_pm(int n, const float* x, const float* y, int& ret);
void tg_x11_fa(int n, const float* x, const float* y, int& ret);
void tg_x11_linecolour(int index, int& ret);
void tg_x11_linestyle(int style, int& ret);
void tg_x11_linewidth(float width, int& ret);
void tg_x11_fillcolour(int index, int& ret);
void tg_x11_markercolour(int index, int& ret);
void tg_x11_markertype(int type, int& ret);
void tg_x11_markerscale(float scale, int& ret);
void tg_x11_markerwidth(float width, int& ret);

// ---- Fonts and text ------------------------------------------------------------

// Draws TEXT at the world point (X, Y); STATUS is not changed.
void tg_x11_text(float x, float y, std::string_view text, std::int32_t& status);
// The drawing itself; RET -1 or -2 when a rotated text cannot be built.
void tg_x11_textc(float x, float y, int& ret, std::string_view text);
void tg_x11_textwidth(int num_chars, float& width, std::string_view text);
void tg_x11_textfont(int font, int& ret);
void tg_x11_textheight(float height, int& ret); // page units
void tg_x11_textcolour(int index, int& ret);
void tg_x11_textangle(double angle, int& ret); // radians
void tg_x11_textalignment(int horizontal, int vertical, int& ret);

// ---- Images and the spy-glass ---------------------------------------------------

// Colour-index image (indices 0..255); RET 1 when the pixels cannot be
// allocated.
void tg_x11_ca(float x1, float y1, float x2, float y2, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
               int xnumelm, int ynumelm, const int* indices, int& ret);
// Real image; RET 1 no memory, 2 unusable logarithmic range.
void tg_x11_rmca(bool mask_on, float x1, float y1, float x2, float y2, int xmaxdat, int ymaxdat, int xstrelm,
                 int ystrelm, int xnumelm, int ynumelm, const float* data, const MaskByte* mask, float min,
                 float max, int mask_colour, int& ret);
// The log flag used by the next real image.
void tg_x11_zscaling(bool log_z);
// Puts the WIDTH by HEIGHT part of a byte raster (RASTER_WIDTH bytes a
// row, row-major) from raster column XSTART, row YSTART (1-based) at
// window pixel (COLUMN, ROW).
void tg_x11_bca(int column, int row, int raster_width, int raster_height, int xstart, int ystart, int width,
                int height, const std::uint8_t* raster, int& ret);
void tg_x11_spyglass(int mode, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                     const float* data, float ix1, float iy1, float ix2, float iy2, float bx1, float by1,
                     float bx2, float by2, int width, int height, int& ret);

// ---- Input -----------------------------------------------------------------------

// The event wait with an editable prompt line in the box X1..Y2 (world).
void tg_x11_event(int mode, bool prompt_on, std::string_view prompt, bool default_on, int default_length,
                  float x1, float y1, float x2, float y2, int& event_type, int& ret, float& x, float& y,
                  std::string& text);
// The coordinate wait: clicks in page coordinates.
void tg_x11_coordinate(int mode, int& event_type, float& x, float& y, int& ret);
void tg_x11_rubberband(int mode, float x, float y);
void tg_x11_set_update(int& ret);
// The prompt box with the prompt and the line, the cursor on character C.
void Tg_x11_draw_prompt(float x1, float y1, float x2, float y2, int prompt_length, std::string_view prompt,
                        int c, int n, std::string_view line);

// Test seam: forgets the prompt history.
void tg_x11_history_reset_for_tests();

// The driver table through which the kernel reaches the window.
struct TgDriver;
const TgDriver* tg_x11_driver();
