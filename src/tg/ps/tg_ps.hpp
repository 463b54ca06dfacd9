// The PostScript driver: its operations, called by the kernel through the
// driver table of category 20 (tg_ps_driver.cpp) and by the raster flush.
//
// Every operation writes text lines on the file unit given at opening (the
// caller opens and closes the file itself). Inside the file coordinates are
// integers in device units of 0.1 point; the page region is 180, 230 to
// 5690, 8100, and page coordinate 1.0 spans its longer side (7871 units).
// Coordinates given to the operations are world coordinates of the
// transform last set with tg_ps_transform. Colours are red, green, blue
// (0..1 each); a grey file writes one grey level instead. Images are
// column-major, first index fastest, 1-based regions (io/io_arrays.hpp).
#pragma once

#include <cstdint>
#include <string_view>

#include "io/io_arrays.hpp"

// ---- File, prolog and page ---------------------------------------------------

// Records UNIT and the two format flags, writes the prolog and the kernel's
// current attributes. REGION_GIVEN false sets the fixed page region.
void tg_ps_open(int unit, bool region_given, bool landscape, bool colour, std::int32_t& status);
// Data window (world) and viewport (page coordinates); writes nothing.
void tg_ps_transform(float wx1, float wy1, float wx2, float wy2, float vx1, float vy1, float vx2, float vy2,
                     std::int32_t& status);
void tg_ps_clear(std::int32_t& status);
// CLIP_ON true clips to the world rectangle, false removes the clip.
void tg_ps_clip(bool clip_on, float x1, float y1, float x2, float y2, std::int32_t& status);
// Ends the page and sets up the next.
void tg_ps_update(std::int32_t& status);

// ---- Primitives and attributes -------------------------------------------------

void tg_ps_pl(int n, const float* x, const float* y, std::int32_t& status);
void tg_ps_pm(int n, const float* x, const float* y, std::int32_t& status);
void tg_ps_fa(int n, const float* x, const float* y, std::int32_t& status);
void tg_ps_text(float x, float y, std::string_view text, std::int32_t& status);

void tg_ps_linecolour(float red, float green, float blue, std::int32_t& status);
void tg_ps_fillcolour(float red, float green, float blue, std::int32_t& status);
void tg_ps_markercolour(float red, float green, float blue, std::int32_t& status);
void tg_ps_textcolour(float red, float green, float blue, std::int32_t& status);
void tg_ps_linestyle(int style, std::int32_t& status);  // 0..4
void tg_ps_linewidth(float width, std::int32_t& status); // multiples of 1/1500 of the page
void tg_ps_markertype(int type, std::int32_t& status);   // 1..5
void tg_ps_markerscale(float scale, std::int32_t& status);
void tg_ps_markerwidth(float width, std::int32_t& status);
void tg_ps_textfont(int font, std::int32_t& status);       // 1 Times-Roman, 2 Courier
void tg_ps_textheight(float height, std::int32_t& status); // page units
void tg_ps_textalignment(int horizontal, int vertical, std::int32_t& status);
void tg_ps_textangle(float angle, std::int32_t& status); // degrees anticlockwise

// ---- Images ----------------------------------------------------------------------

// The region XSTRELM.., YSTRELM.. of XNUMELM by YNUMELM elements fills the
// world rectangle (X1, Y1)-(X2, Y2); regions larger than the resolution
// are reduced by block means.
void tg_ps_ca(float x1, float y1, float x2, float y2, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
              int xnumelm, int ynumelm, const int* indices, std::int32_t& status);
// MIN and MAX map onto the first and last image colour index; masked
// blocks (MASK read only with MASK_ON) are drawn in MASK_COLOUR.
void tg_ps_rmca(bool mask_on, float x1, float y1, float x2, float y2, int xmaxdat, int ymaxdat,
                int xstrelm, int ystrelm, int xnumelm, int ynumelm, const float* data, const MaskByte* mask,
                float min, float max, int mask_colour, std::int32_t& status);
// Every byte drawn as a colour index (no reduction).
void tg_ps_bca(float x1, float y1, float x2, float y2, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
               int xnumelm, int ynumelm, const std::uint8_t* bytes, std::int32_t& status);
// The image procedures, written once per file before the first image.
void tg_ps_wca(std::int32_t& status);

// The driver table through which the kernel reaches PostScript files.
struct TgDriver;
const TgDriver* tg_ps_driver();
