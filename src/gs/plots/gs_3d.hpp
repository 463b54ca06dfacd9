// 3-D views of a region: the projected intensity surface and the stacked
// row profiles with hidden-line removal.
//
// 3-D points (x, y, z) are data x, y and height; they are projected with
// the 3-D view of the style state (offsets, rotation R, elevation E,
// distance D): with x' = x + Ox, y' = y + Oy, z' = z + Oz, c = cos(-R),
// s = sin(-R), the depth is K = D + s cos E x' + c cos E y' - sin E z' and
// the drawn point u = D (c x' - s y') / K, v = D (cos E z' + c sin E y' +
// s sin E x') / K in the current data window. A point of depth 0 is refused
// (140017). Images follow io/io_arrays.hpp (1-based, X fastest). Codes are
// 140000 plus the listed code.
#pragma once

#include "io/io_arrays.hpp"

#include <cstdint>
#include <string_view>

// ---- Projected primitives ------------------------------------------------------------------

// Projected point of (X, Y, Z); false (U, V unchanged) for a depth of 0.
bool gs_3dproject(float x, float y, float z, float& u, float& v);
// N < 2: 17; N above 200 (polyline) or 20 (fill area): 9.
void gs_3polyline(int n, const float* x, const float* y, const float* z, std::int32_t& status);
void gs_3fillarea(int n, const float* x, const float* y, const float* z, std::int32_t& status);
void gs_3line(float x1, float y1, float z1, float x2, float y2, float z2, std::int32_t& status);
void gs_3text(float x, float y, float z, std::string_view text, std::int32_t& status);

// ---- The surface ----------------------------------------------------------------------------

// The region as a surface with the view's R, E and S, in the data window of
// the view's projection window on the graph page position, then the title.
// At least two pixels each way (1, 2, 5, 6).
void gs_3dsurface(int xmaxdat, int ymaxdat, const float* data, const float* x_axis, const float* y_axis,
                  int xstrelm, int ystrelm, int xendelm, int yendelm, std::string_view title,
                  std::string_view xlabel, std::string_view ylabel, std::string_view zlabel, std::int32_t& status);
// The surface, walls, box, projected images and axes at rotation R,
// elevation E (radians) and height scale S, drawn through the raster.
void gs_3surface(float r, float e, float s, int xmaxdat, int ymaxdat, const float* data, const float* x_axis,
                 const float* y_axis, int xstrelm, int ystrelm, int xendelm, int yendelm, std::string_view title,
                 std::string_view xlabel, std::string_view ylabel, std::string_view zlabel, std::int32_t& status);
// The facets in the order that paints far ones first for view angle A
// (degrees, 0..360): VISIT(i, j) for i in 1..NX-1 and j in 1..NY-1.
template <class Visit>
void gs_3dorder(float angle, int nx, int ny, Visit&& visit);
// Facet (I, J) of the NX by NY SURFACE (heights above the window's floor;
// drawn at S times): filled in the fill colour (FILL_MODE 0) or in height
// bands over the image colour indices FIRST..LAST (COLOUR_SCALE indices
// per unit of height), and outlined in the current line style.
void gs_3dsub(float s, int nx, int ny, const float* surface, const float* xax, const float* yax, int i, int j,
              bool outline, int fill_mode, bool fill, float colour_scale, int first, int last, std::int32_t& status);
// Fills the part of the triangle X(3), Y(3), Z(3) whose height lies within LOW..HIGH.
void gs_3dsub1(const float x[3], const float y[3], const float z[3], float low, float high, std::int32_t& status);
// The region as a flat image on the parallelogram A, B, C, A + C - B
// (B the corner of the region's last row, C its last element).
void gs_3drmcellarray(bool mask_on, float xa, float ya, float za, float xb, float yb, float zb, float xc, float yc,
                      float zc, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                      const float* data, const MaskByte* mask, float zmin, float zmax, int mask_colour,
                      std::int32_t& status);

// ---- 3-D axes --------------------------------------------------------------------------------

// AXIS 1 x, 2 y, 3 z, from MIN to MAX at the other two coordinates P1, P2
// (x: y, z; y: x, z; z: x, y), numbered VMIN..VMAX, ticks toward (DX, DY, DZ).
void gs_3linaxis(int axis, float min, float max, float vmin, float vmax, float p1, float p2, float dx, float dy,
                 float dz, bool enumerate, int halign, int valign, std::int32_t& status);
void gs_3linticks(int axis, float min, float max, float p1, float p2, float first, float interval, int n, int nsmall,
                  float dx, float dy, float dz, float large, float small, std::int32_t& status);
void gs_3linaxenum(int axis, float p1, float p2, float first, float interval, float vfirst, float vinterval, int n,
                   float offset, float dx, float dy, float dz, int halign, int valign, std::int32_t& status);

// ---- 3-D lines -------------------------------------------------------------------------------

// The rows of the region as profiles receding half a pixel right and R/NY
// up per row, in pixel numbers; HIDDEN removes hidden lines.
void gs_3dlines(bool hidden, int xmaxdat, int ymaxdat, const float* data, const float* x_axis, const float* y_axis,
                int xstrelm, int ystrelm, int xendelm, int yendelm, std::string_view title, std::string_view xlabel,
                std::string_view ylabel, std::string_view zlabel, std::int32_t& status);
// A straight numbered axis from (XS, YS) to (XE, YE) in data coordinates,
// labelled VMIN..VMAX (VMAX <= VMIN: 13); the power of ten of scaled
// numbers is written beyond its end.
void gs_3dyaxis(float xs, float ys, float xe, float ye, float vmin, float vmax, bool ticks_left, bool enumerate,
                bool numbers_left, std::string_view label, std::int32_t& status);
// The rows with a floating horizon of HORIZON_SIZE points in HX, HY (two
// buffers of HORIZON_SIZE each, current and next).
void gs_3dhidelines(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                    float zmin, float zmax, float nrows, int horizon_size, float* hx, float* hy,
                    std::int32_t& status);

// ---- Implementation of gs_3dorder --------------------------------------------------------------

template <class Visit>
void gs_3dorder(float angle, int nx, int ny, Visit&& visit)
{
    // One loop per octant: the outer loop over the coordinate whose
    // direction lies nearer the line of sight, both from far to near.
    const int octant = angle >= 0.0f && angle < 360.0f ? static_cast<int>(angle / 45.0f) : 0;
    const bool i_outer = octant == 1 || octant == 2 || octant == 5 || octant == 6;
    const bool i_down = octant <= 3;
    const bool j_down = octant == 0 || octant == 1 || octant == 6 || octant == 7;
    auto run = [](bool down, int n, auto&& body) {
        if (down)
            for (int k = n - 1; k >= 1; --k) body(k);
        else
            for (int k = 1; k <= n - 1; ++k) body(k);
    };
    if (i_outer)
        run(i_down, nx, [&](int i) { run(j_down, ny, [&](int j) { visit(i, j); }); });
    else
        run(j_down, ny, [&](int j) { run(i_down, nx, [&](int i) { visit(i, j); }); });
}
