// The internal raster: one byte per pixel, each byte a colour index.
//
// While raster mode is on the kernel draws polylines, filled polygons and
// 3-D image planes into the raster instead of the workstations; switching
// it off sends the raster to every active workstation as one image.
// Raster pixel (x, y), x in 1..NX and y in 1..NY, is byte (y - 1) * NX +
// x - 1; pixel x covers raster units [x - 1, x). World coordinates reach
// raster units through the raster transform the kernel keeps (raster
// pixels per page unit times the page mapping). A raster made for the
// window stores picture row y as row NY - y + 1 (top down); one made for
// PostScript stores it as row y (bottom up).
//
// Triangle tracing (tg_ras_ordery, tg_ras_trixlimits, tg_ras_triline)
// works on integer pixel positions of any image and writes the record
// `work` of tg/raster/tg_work.hpp.
#pragma once

#include <cstdint>

#include "io/io_arrays.hpp"
#include "tg/raster/tg_work.hpp"

// ---- Raster mode ----------------------------------------------------------------

// ON true: makes a cleared raster the size of the active workstation (the
// window's pixels, or 950 pixels per page unit for PostScript). ON false:
// sends the raster to every active workstation and releases it.
void tg_set_rastermode(bool on, std::int32_t& status);
// Whether raster mode is on.
void tg_inq_rastermode(bool& on, std::int32_t& status);

// Fills a convex polygon of 3..19 world vertices with the fill byte.
void tg_ras_fa(int n, const float* x, const float* y, int nx, int ny, std::uint8_t* raster,
               std::int32_t& status);
// Draws a one-pixel polyline of N >= 2 world points in the line byte (the
// low byte of the current line colour).
void tg_ras_pl(int n, const float* x, const float* y, int nx, int ny, std::uint8_t* raster,
               std::int32_t& status);

// The background byte (0..255) of the region XSTRELM..XENDELM by
// YSTRELM..YENDELM of an XMAXDAT by YMAXDAT byte image, taken from the
// first pair of agreeing corners (last row, first row, first column, last
// column; -1 when none agree), and the box XMIN..XMAX by YMIN..YMAX that
// holds every other byte with one background row or column around it.
// When every byte is background the box comes out inverted.
void tg_bmaxsetregion(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                      const std::uint8_t* bytes, int& background, int& xmin, int& ymin, int& xmax, int& ymax,
                      std::int32_t& status);

// ---- Triangles --------------------------------------------------------------------

// The three vertices in order of increasing Y (equal Y keep their order).
void tg_ras_ordery(int x1, int y1, int x2, int y2, int x3, int y3, int& xa, int& ya, int& xb, int& yb, int& xc,
                   int& yc);
// Left and right pixel limits of rows YA..YC of a triangle sorted by
// tg_ras_ordery: row YA + r - 1 in element r - 1 of XMIN and XMAX. More
// than MAX_ROWS rows give status 37.
void tg_ras_trixlimits(int xa, int ya, int xb, int yb, int xc, int yc, int max_rows, std::int32_t* xmin,
                       std::int32_t* xmax, std::int32_t& status);
// Traces the edge (X1, Y1)-(X2, Y2) into LIMITS(Y - YBASE + 1) for every
// row Y it crosses: the leftmost pixel of the edge on the row when
// LEFTMOST, else the rightmost. Rows outside 1..MAX_ROWS are not written.
void tg_ras_triline(int x1, int y1, int x2, int y2, bool leftmost, int ybase, int max_rows, std::int32_t* limits);
// Fills a world-coordinate triangle with the fill byte.
void tg_ras_triangle(float x1, float y1, float x2, float y2, float x3, float y3, int nx, int ny,
                     std::uint8_t* raster, std::int32_t& status);

// ---- 3-D image planes --------------------------------------------------------------

// Maps the region XSTRELM..XENDELM by YSTRELM..YENDELM of DATA onto the
// quadrilateral of world points P1..P4, the projections of the region's
// corners (0, 0), (NXD, 0), (NXD, NYD), (0, NYD): every raster pixel inside
// takes the image colour index of the element that lands on it (MIN and
// MAX map onto the first and last image index), or MASK_COLOUR where MASK
// is set and MASK_ON.
void tg_ras_3dmimage(bool mask_on, float min, float max, float x1, float y1, float x2, float y2, float x3,
                     float y3, float x4, float y4, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                     int xendelm, int yendelm, const float* data, const MaskByte* mask, int mask_colour, int nx,
                     int ny, std::uint8_t* raster, std::int32_t& status);
// The x at which the line y = SLOPE x + INTERCEPT meets height Y: a slope
// of 0 gives +1.7e38 on the line and -1.7e38 off it; a slope above 100000
// marks a vertical line whose x is INTERCEPT.
float tg_ras_xinter(float slope, float intercept, float y);
