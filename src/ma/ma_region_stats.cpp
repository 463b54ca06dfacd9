// Statistics of the region of one array: ma_rmax, ma_rmin, ma_rminmax,
// ma_rmean, ma_saturated and ma_statistics. Sums are taken in double
// precision; results are stored as 32-bit reals.
#include "ma/ma_array.hpp"
#include "ma/ma_internal.hpp"

#include "io/io_constants.hpp"
#include "io/io_status.hpp"

#include <climits>
#include <cmath>

namespace {

// Smallest and largest value; each search takes a value only when it is
// strictly beyond the one found so far, starting from +-1.7e38.
void min_max(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
             float& minimum, float& maximum)
{
    // A NaN element never compares true, so it never replaces either bound; a region holding no
    // value beyond these starting bounds returns them unchanged.
    float lo = QTO_NO_LIMIT;
    float hi = -QTO_NO_LIMIT;
    ma_each(Array2<const float>(data, xmaxdat, ymaxdat), xstrelm, ystrelm, xendelm, yendelm, [&](float v) {
        if (v < lo) lo = v;
        if (v > hi) hi = v;
    });
    minimum = lo;
    maximum = hi;
}

double element_count(int xstrelm, int ystrelm, int xendelm, int yendelm)
{
    // The widths are widened to 64 bits before multiplying, so a region of 50000 by 50000 gives
    // 2.5e9 rather than an overflowed int.
    return static_cast<double>(static_cast<std::int64_t>(xendelm - xstrelm + 1) *
                               static_cast<std::int64_t>(yendelm - ystrelm + 1));
}

} // namespace

void ma_rmax(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
             float& maximum, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_RMAX V0.1 ";
    if (ma_bad_region(status, pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm)) return;
    // Only the maximum is wanted; the minimum from the shared search is discarded.
    float minimum = 0.0f;
    min_max(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, minimum, maximum);
}

void ma_rmin(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
             float& minimum, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_RMIN V0.1 ";
    if (ma_bad_region(status, pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm)) return;
    float maximum = 0.0f;
    min_max(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, minimum, maximum);
}

void ma_rminmax(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                float& minimum, float& maximum, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_RMINMAX V0.1 ";
    if (ma_bad_region(status, pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm)) return;
    min_max(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, minimum, maximum);
}

void ma_rmean(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
              float& mean, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_RMEAN V0.1 ";
    if (ma_bad_region(status, pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm)) return;
    // Accumulated in double so that many float additions lose less precision; the mean is rounded
    // to float only at the end.
    double sum = 0.0;
    ma_each(Array2<const float>(data, xmaxdat, ymaxdat), xstrelm, ystrelm, xendelm, yendelm,
            [&](float v) { sum += v; });
    mean = static_cast<float>(sum / element_count(xstrelm, ystrelm, xendelm, yendelm));
}

void ma_saturated(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                  int yendelm, float level, int& num_saturated, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_SATURATED V0.1 ";
    if (ma_bad_region(status, pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm)) return;
    std::int64_t count = 0;
    ma_each(Array2<const float>(data, xmaxdat, ymaxdat), xstrelm, ystrelm, xendelm, yendelm,
            [&](float v) { count += v >= level ? 1 : 0; });
    // A region of more than 2**31 - 1 elements cannot return its count whole.
    num_saturated = count > INT_MAX ? INT_MAX : static_cast<int>(count);
}

void ma_statistics(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, float& maximum, float& minimum, float& mean, float& total, float& rms, float& sigma,
                   float& skewness, float& further1, float& further2, float& further3, float& further4,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_STATISTICS V0.4 ";
    if (ma_bad_region(status, pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm)) return;

    float lo = QTO_NO_LIMIT;
    float hi = -QTO_NO_LIMIT;
    // s1, s2 and s3 are the sums of the values, their squares and their cubes, from which every
    // moment below is derived after this single pass.
    double s1 = 0.0, s2 = 0.0, s3 = 0.0;
    ma_each(Array2<const float>(data, xmaxdat, ymaxdat), xstrelm, ystrelm, xendelm, yendelm, [&](float v) {
        if (v < lo) lo = v;
        if (v > hi) hi = v;
        const double d = v;
        s1 += d;
        s2 += d * d;
        s3 += d * d * d;
    });

    const double n = element_count(xstrelm, ystrelm, xendelm, yendelm);
    const double m = s1 / n;
    double sd = 0.0;
    double skew = 0.0;
    if (n > 1.0) {
        // s2 - n * m * m is the sum of squared deviations from the mean; rounding can push it just
        // below zero, hence the clamp before the square root.
        double dev = s2 - n * m * m;
        if (dev < 0.0) dev = 0.0;
        // Sample deviation with divisor n - 1; for values 1, 2, 3: m = 2, dev = 14 - 12 = 2, sd =
        // 1.
        sd = std::sqrt(dev / (n - 1.0));
        // The numerator expands the sum of (v - m) cubed; for 1, 2, 3 it is 36 - 84 + 72 - 24 = 0.
        // A deviation below 1e-30 leaves skewness at 0 instead of dividing by almost nothing.
        if (sd >= 1.0e-30) skew = (s3 - 3.0 * m * s2 + 3.0 * m * m * s1 - n * m * m * m) / (n * sd * sd * sd);
    }
    maximum = hi;
    minimum = lo;
    mean = static_cast<float>(m);
    total = static_cast<float>(s1);
    // Root mean square about zero, not about the mean: for 1, 2, 3 it is sqrt(14 / 3), about 2.16.
    rms = static_cast<float>(std::sqrt(s2 / n));
    sigma = static_cast<float>(sd);
    skewness = static_cast<float>(skew);
    // The four further outputs are always returned as zero; all outputs are written before the
    // one-element error is raised.
    further1 = further2 = further3 = further4 = 0.0f;
    // One element has no sample deviation (divisor n - 1 = 0): say so
    // rather than return a deviation that means nothing.
    if (n <= 1.0) st_error(status, ST_MA + 1014, pos);
}
