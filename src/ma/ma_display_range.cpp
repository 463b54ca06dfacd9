// Display ranges of images: the automatic intensity range from the
// statistics of a few boxes (ma_difzscale) and the extremes of the image
// as the display shows it after block averaging (ma_rebinmax, ma_rebinmin,
// ma_rebinminmax).
#include "ma/ma_array.hpp"
#include "ma/ma_display.hpp"
#include "ma/ma_internal.hpp"

#include "io/io_constants.hpp"
#include "io/io_status.hpp"

#include <algorithm>
#include <cmath>

namespace {

// The display range of one box: from max(minimum, mean - 3 sigma / s) to
// min(maximum, mean + 5 sigma / s), s = max(1, |skewness|). The box is
// clipped to the region. False when the statistics failed (status set).
bool box_range(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
               std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, float& low, float& high,
               std::int32_t& status)
{
    // The box is clipped to the region first, so callers may pass fixed-size boxes that overrun
    // it. For example, in region 1..100 a box from -10 to 110 becomes 1..100.
    x1 = std::max<std::int64_t>(x1, xstrelm);
    y1 = std::max<std::int64_t>(y1, ystrelm);
    x2 = std::min<std::int64_t>(x2, xendelm);
    y2 = std::min<std::int64_t>(y2, yendelm);
    // A box lying wholly outside the region returns false with STATUS, LOW and HIGH untouched.
    if (x1 > x2 || y1 > y2) return false;
    float maximum, minimum, mean, total, rms, sigma, skewness, f1, f2, f3, f4;
    std::int32_t box_status = STATUS_GOOD;
    ma_statistics(xmaxdat, ymaxdat, data, static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2),
                  static_cast<int>(y2), maximum, minimum, mean, total, rms, sigma, skewness, f1, f2, f3, f4,
                  box_status);
    // One pixel has no deviation: its range is its value.
    if (box_status == ST_MA + 1014) {
        // With sigma and skewness zeroed, s is 1 and the range collapses to max(minimum, mean) ..
        // min(maximum, mean).
        sigma = 0.0f;
        skewness = 0.0f;
    } else if (box_status != STATUS_GOOD) {
        // The box has its own status, so the one-pixel code never reaches the caller; any other
        // failure is copied out.
        status = box_status;
        return false;
    }
    // Dividing by s narrows skewed boxes. With mean 100 and sigma 10, skewness -2.5 gives 88 ..
    // 120 before clipping to the extremes; any |skewness| up to 1 gives 70 .. 150.
    const float s = std::max(1.0f, std::fabs(skewness));
    low = std::max(minimum, mean - 3.0f * sigma / s);
    high = std::min(maximum, mean + 5.0f * sigma / s);
    return true;
}

// Checks the region and the block sizes: true, with the status set, when
// the operation must return.
bool bad_blocks(std::int32_t& status, std::string_view pos, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                int xendelm, int yendelm, int xbin, int ybin)
{
    if (ma_bad_region(status, pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm)) return true;
    // Each block size must be at least 1 and must fit at least once across the region, so at least
    // one whole block always exists.
    if (xbin < 1 || xbin > xendelm - xstrelm + 1) {
        st_error(status, ST_MA + 17, pos);
        return true;
    }
    if (ybin < 1 || ybin > yendelm - ystrelm + 1) {
        st_error(status, ST_MA + 18, pos);
        return true;
    }
    return false;
}

// The smallest and largest means of the whole XBIN by YBIN blocks, block
// row by block row.
void block_extremes(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                    int yendelm, int xbin, int ybin, float& minimum, float& maximum)
{
    const Array2<const float> in(data, xmaxdat, ymaxdat);
    // Only whole blocks count, and leftover columns or rows at the far end are ignored. For
    // example, 10 columns with XBIN 3 give 3 blocks covering the first 9 columns.
    const int nx = (xendelm - xstrelm + 1) / xbin;
    const int ny = (yendelm - ystrelm + 1) / ybin;
    const double count = static_cast<double>(xbin) * ybin;
    // bad_blocks guarantees at least one block, so both sentinels are always replaced.
    minimum = QTO_NO_LIMIT;
    maximum = -QTO_NO_LIMIT;
    for (int by = 0; by < ny; ++by) {
        const int j0 = ystrelm + by * ybin;
        for (int bx = 0; bx < nx; ++bx) {
            const int i0 = xstrelm + bx * xbin;
            double sum = 0.0;
            for (int j = j0; j < j0 + ybin; ++j) {
                const float* row = in.row(j);
                for (int i = i0; i < i0 + xbin; ++i) sum += row[i - 1];
            }
            const float mean = static_cast<float>(sum / count);
            if (mean < minimum) minimum = mean;
            if (mean > maximum) maximum = mean;
        }
    }
}

} // namespace

void ma_difzscale(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                  int yendelm, float& low, float& high, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_DIFZSCALE V0.5 ";
    if (ma_bad_region(status, pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm)) return;
    // The centre is computed in 64 bits so the sum of two large indices cannot overflow int.
    const std::int64_t xc = (std::int64_t{xstrelm} + xendelm) / 2;
    const std::int64_t yc = (std::int64_t{ystrelm} + yendelm) / 2;
    const int nx = xendelm - xstrelm + 1;
    const int ny = yendelm - ystrelm + 1;
    // Each half-width is a fifth of the extent but at least 60. A 1000-wide region gives 200, so
    // the central box spans xc-200 .. xc+200 before clipping.
    const std::int64_t hx = std::max(60, nx / 5);
    const std::int64_t hy = std::max(60, ny / 5);

    // The central box sets the starting range; every later box can only widen it.
    float lo = 0.0f, hi = 0.0f;
    if (!box_range(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, xc - hx, yc - hy, xc + hx, yc + hy,
                   lo, hi, status))
        return st_save(pos);
    const auto widen = [&](std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
        float box_low, box_high;
        // A failed box sets STATUS, but the remaining boxes still run. STATUS is tested only after
        // all of them, so LOW and HIGH stay untouched on any failure.
        if (!box_range(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, x1, y1, x2, y2, box_low,
                       box_high, status))
            return;
        lo = std::min(lo, box_low);
        hi = std::max(hi, box_high);
    };
    // Extra boxes are added only for regions large enough: two diagonal 61-pixel boxes 60..120
    // from the centre above 240, two more above 999, and the four 60-by-60 corner boxes above 90.
    if (nx > 240 && ny > 240) {
        widen(xc - 120, yc - 120, xc - 60, yc - 60);
        widen(xc + 60, yc + 60, xc + 120, yc + 120);
    }
    if (nx > 999 && ny > 999) {
        widen(xc - 260, yc + 200, xc - 200, yc + 260);
        widen(xc + 200, yc - 260, xc + 260, yc - 200);
    }
    if (nx > 90 && ny > 90) {
        widen(xstrelm, ystrelm, xstrelm + 59, ystrelm + 59);
        widen(xendelm - 59, ystrelm, xendelm, ystrelm + 59);
        widen(xstrelm, yendelm - 59, xstrelm + 59, yendelm);
        widen(xendelm - 59, yendelm - 59, xendelm, yendelm);
    }
    if (status != STATUS_GOOD) return st_save(pos);
    low = lo;
    high = hi;
}

void ma_rebinmax(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 int xbin, int ybin, float& maximum, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_REBINMAX V0.1 ";
    if (bad_blocks(status, pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xbin, ybin)) return;
    // The minimum is computed but discarded. On bad arguments MAXIMUM is not written.
    float minimum;
    block_extremes(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, xbin, ybin, minimum, maximum);
}

void ma_rebinmin(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 int xbin, int ybin, float& minimum, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_REBINMIN V0.1 ";
    if (bad_blocks(status, pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xbin, ybin)) return;
    // The maximum is discarded here in the same way, and MINIMUM is left unwritten on bad
    // arguments.
    float maximum;
    block_extremes(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, xbin, ybin, minimum, maximum);
}

void ma_rebinminmax(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                    int yendelm, int xbin, int ybin, float& minimum, float& maximum, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_REBINMINMAX V0.1 ";
    if (bad_blocks(status, pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xbin, ybin)) return;
    // Both extremes come from one pass over the blocks.
    block_extremes(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, xbin, ybin, minimum, maximum);
}
