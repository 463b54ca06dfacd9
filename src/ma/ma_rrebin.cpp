// Block re-binning (ma_rrebin: sum or mean of each XBIN by YBIN block of a
// region) and transposition of a region (ma_rtranspose).
#include "ma/ma_array.hpp"
#include "ma/ma_internal.hpp"
#include "ma/ma_rebin.hpp"

#include "io/io_status.hpp"

#include <climits>

void ma_rrebin(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
               int xbin, int ybin, bool average, int xstrout, int ystrout, int xmaxout, int ymaxout, float* output,
               int& xendout, int& yendout, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_RREBIN V0.1 ";
    if (st_bad(status, pos)) return;
    int code = 0;
    if (xmaxdat < 1 || xmaxout < 1)
        code = 1;
    else if (ymaxdat < 1 || ymaxout < 1)
        code = 2;
    else
        code = ma_check_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm);
    if (code == 0 && xbin < 1) code = 17;
    if (code == 0 && ybin < 1) code = 18;
    if (code != 0) return st_error(status, ST_MA + code, pos);

    // Only whole blocks count: region 1..10 with XBIN 3 gives 3 blocks and column 10 is not used.
    const int nx = (xendelm - xstrelm + 1) / xbin;
    const int ny = (yendelm - ystrelm + 1) / ybin;
    // Computed wide: a start near the largest integer must not wrap round.
    const std::int64_t xend = std::int64_t{xstrout} + nx - 1;
    const std::int64_t yend = std::int64_t{ystrout} + ny - 1;
    // The end positions are returned, clamped to INT_MAX, even when the checks below then fail.
    xendout = static_cast<int>(xend > INT_MAX ? INT_MAX : xend);
    yendout = static_cast<int>(yend > INT_MAX ? INT_MAX : yend);
    // The output must hold every block: XSTROUT 1 with 3 blocks needs XMAXOUT of at least 3.
    if (xstrout < 1 || xend > xmaxout) return st_error(status, ST_MA + 9, pos);
    if (ystrout < 1 || yend > ymaxout) return st_error(status, ST_MA + 10, pos);
    // Reached only after the range checks, so a region too small for one block returns with good
    // status and output unchanged.
    if (nx < 1 || ny < 1) return; // no whole block: nothing to write

    const Array2<const float> in(data, xmaxdat, ymaxdat);
    const Array2<float> out(output, xmaxout, ymaxout);
    // Divides by the block area for a mean; a sum is left as it is.
    const double divisor = average ? static_cast<double>(xbin) * ybin : 1.0;
    for (int y = ystrout; y <= yendout; ++y) {
        // First input row of output row y; the block spans rows j0 to j0 + YBIN - 1, as it spans
        // columns from i0.
        const int j0 = ystrelm + (y - ystrout) * ybin;
        for (int x = xstrout; x <= xendout; ++x) {
            const int i0 = xstrelm + (x - xstrout) * xbin;
            double sum = 0.0;
            for (int j = j0; j < j0 + ybin; ++j) {
                const float* row = in.row(j);
                // Row pointers count from 0, hence i - 1.
                for (int i = i0; i < i0 + xbin; ++i) sum += row[i - 1];
            }
            out(x, y) = static_cast<float>(sum / divisor);
        }
    }
}

void ma_rtranspose(int xmaxin, int ymaxin, const float* array_in, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, int xmaxout, int ymaxout, float* array_out, int& xstrout, int& ystrout,
                   int& xendout, int& yendout, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_RTRANSPOSE V0.1 ";
    if (st_bad(status, pos)) return;
    int code = 0;
    if (xmaxin < 1 || xmaxout < 1)
        code = 1;
    else if (ymaxin < 1 || ymaxout < 1)
        code = 2;
    else
        code = ma_check_region(xmaxin, ymaxin, xstrelm, ystrelm, xendelm, yendelm);
    // Element (x, y) goes to (y, x), so the output must be at least YENDELM wide and XENDELM high.
    if (code == 0 && (yendelm > xmaxout || xendelm > ymaxout)) code = 38;
    if (code != 0) return st_error(status, ST_MA + code, pos);

    // The returned output region is the input region with X and Y swapped.
    xstrout = ystrelm;
    ystrout = xstrelm;
    xendout = yendelm;
    yendout = xendelm;
    const Array2<const float> in(array_in, xmaxin, ymaxin);
    const Array2<float> out(array_out, xmaxout, ymaxout);
    for (int y = ystrelm; y <= yendelm; ++y)
        for (int x = xstrelm; x <= xendelm; ++x) out(y, x) = in(x, y);
}
