// The helpers of the operations' calling pattern: the entry checks of an
// operation's sizes and region (qto_region_bad, qto_sizes_bad), the
// completion of the memory's descriptors after an operation that wrote
// into it (qto_complete_memory) and the pixel of a clicked point
// (qto_dc2pixel). Keeps no state.
#include "menu/qto_calling.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"

#include <algorithm>
#include <cmath>

bool qto_sizes_bad(int xmaxdat, int ymaxdat, std::string_view pos, std::int32_t& status)
{
    if (st_bad(status, pos)) return true;
    int code = 0;
    if (xmaxdat < 1)
        code = 1;
    else if (ymaxdat < 1)
        code = 2;
    if (code == 0) return false;
    st_error(status, ST_QTO + code, pos);
    return true;
}

// A start below 1 is refused with the end's code: the region would begin
// outside the arrays.
bool qto_region_bad(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                    std::string_view pos, std::int32_t& status, bool refuse_low_start)
{
    if (qto_sizes_bad(xmaxdat, ymaxdat, pos, status)) return true;
    int code = 0;
    if (xendelm > xmaxdat || xendelm < xstrelm || (refuse_low_start && xstrelm < 1))
        code = 5;
    else if (yendelm > ymaxdat || yendelm < ystrelm || (refuse_low_start && ystrelm < 1))
        code = 6;
    if (code == 0) return false;
    st_error(status, ST_QTO + code, pos);
    return true;
}

void qto_complete_memory(int xmaxdat, int ymaxdat, bool copy_axes, const QtoDataSet& current,
                         QtoDataSet& memory, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_COMPLETE_MEMORY V0.1 ";
    if (qto_region_bad(xmaxdat, ymaxdat, current.xstrelm, current.ystrelm, current.xendelm,
                       current.yendelm, pos, status))
        return;
    if (copy_axes) {
        ma_rcopy(xmaxdat, 1, current.xaxis, 1, 1, current.xendelm, 1,
                 xmaxdat, 1, memory.xaxis, status);
        ma_rcopy(ymaxdat, 1, current.yaxis, 1, 1, current.yendelm, 1,
                 ymaxdat, 1, memory.yaxis, status);
        if (status != STATUS_GOOD) return;
    }
    memory.xnumdat = current.xendelm;
    memory.ynumdat = current.yendelm;
    memory.xstrelm = current.xstrelm;
    memory.ystrelm = current.ystrelm;
    memory.xendelm = current.xendelm;
    memory.yendelm = current.yendelm;
    memory.title = current.title;
    memory.xlabel = current.xlabel;
    memory.ylabel = current.ylabel;
    memory.zlabel = current.zlabel;
    memory.defined = true;
}

void qto_dc2pixel(int maxdat, int numdat, const float* axis, float coordinate, int& pixel, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_DC2PIXEL V0.1 ")) return;
    float c = 0.0f;
    ma_dc2pixc(maxdat, numdat, axis, coordinate, c, status);
    if (status != STATUS_GOOD) return;
    // A pixel coordinate c lies in pixel int(c) + 1; the far edge of the
    // last pixel belongs to it.
    const int n = std::max(numdat, 1);
    const float held = std::isnan(c) ? 0.0f : std::clamp(c, 0.0f, static_cast<float>(n));
    pixel = std::clamp(static_cast<int>(held) + 1, 1, n);
}
