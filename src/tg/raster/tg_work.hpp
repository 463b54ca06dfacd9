// The record `work`: the left and right pixel limits of the rows of one
// triangle, filled by tg_ras_trixlimits. The raster triangle fill and the
// image-processing triangle operation both trace into it, so that no
// triangle needs memory of its own.
//
// Row r (1-based, element r - 1) is the r-th row from the triangle's
// lowest row; a triangle may span at most TG_WORK_ROWS rows, which is the
// MAX_ROWS the callers pass.
#pragma once

#include <cstdint>

constexpr int TG_WORK_ROWS = 4096;

struct TgWork {
    std::int32_t xmin[TG_WORK_ROWS]; // leftmost pixel of each row
    std::int32_t xmax[TG_WORK_ROWS]; // rightmost pixel of each row
};
static_assert(sizeof(TgWork) == 32768);

TgWork& tg_work();
