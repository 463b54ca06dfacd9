// Growth of the masked area (ma_maskgrow): each pass masks every pixel of
// the region that has a masked neighbour along X or Y.
#include "ma/ma_filter.hpp"
#include "ma/ma_internal.hpp"

#include "io/io_status.hpp"

#include <algorithm>

void ma_maskgrow(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, int xstrelm, int ystrelm, int xendelm,
                 int yendelm, int numgrow, MaskByte* mask, MaskByte* work, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_MASKGROW V0.1 ";
    if (ma_bad_region(status, pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm)) return;

    const Array2<MaskByte> m(mask, xmaxdat, ymaxdat);
    const Array2<MaskByte> w(work, xmaxdat, ymaxdat);
    // Neighbours are read within the defined data, never beyond the array.
    const int xlast = std::min(xnumdat, xmaxdat);
    const int ylast = std::min(ynumdat, ymaxdat);
    for (int pass = 1; pass <= numgrow; ++pass) {
        for (int y = ystrelm; y <= yendelm; ++y) {
            for (int x = xstrelm; x <= xendelm; ++x) {
                const bool grown = m(x, y) != 0 || (x > 1 && m(x - 1, y) != 0) || (x < xlast && m(x + 1, y) != 0) ||
                                   (y > 1 && m(x, y - 1) != 0) || (y < ylast && m(x, y + 1) != 0);
                w(x, y) = grown ? 1 : 0;
            }
        }
        for (int y = ystrelm; y <= yendelm; ++y)
            std::copy(w.row(y) + xstrelm - 1, w.row(y) + xendelm, m.row(y) + xstrelm - 1);
    }
}
