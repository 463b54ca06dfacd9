// Helpers shared by the files of the internal raster.
#pragma once

#include <cstdint>

#include "tg/tg_internal.hpp"

// Whole raster positions of a real one, for any value: INT (towards zero)
// and NINT (nearest, halves away from zero). Values beyond +-2**30 are held
// there, so that no later arithmetic overflows; NaN counts as far below.
int tg_ras_int(float v);
int tg_ras_nint(float v);

// The stored row of picture row Y in a raster of NY rows: top down in a
// raster made for the window, bottom up otherwise.
inline int tg_ras_row(int y, int ny) { return tg_db_rastermode().x11_raster ? ny - y + 1 : y; }

// Raster units of world point (X, Y) through the raster transform.
inline float tg_ras_x(float x) { return x * tg_db_rastermode().x_scale + tg_db_rastermode().x_offset; }
inline float tg_ras_y(float y) { return y * tg_db_rastermode().y_scale + tg_db_rastermode().y_offset; }
