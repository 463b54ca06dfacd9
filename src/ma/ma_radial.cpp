// Azimuthally averaged radial profile about a centre (ma_radial) and its
// converse, a circularly symmetric function added to an image from a
// radial profile (ma_symfun).
#include "ma/ma_slice.hpp"
#include "ma/ma_internal.hpp"

#include "io/io_status.hpp"

#include <algorithm>
#include <cmath>

// Sums each unmasked pixel of the region into radial bins BINSIZE wide about (XCENTRE, YCENTRE),
// measuring the distance with the axis values XAXIS(i) and YAXIS(j) rather than the indices, then
// turns each bin into a weighted mean, weight and variance. METHOD 0 gives a pixel wholly to its
// nearest bin and METHOD 1 splits it between two bins. A negative METHOD passes the checks but
// adds nothing, so every bin ends with weight 0.
void ma_radial(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* xaxis,
               const float* yaxis, const float* data, const MaskByte* mask, bool variances_wanted, float xcentre,
               float ycentre, float binsize, int method, int maxradial, float* radii, float* profile,
               float* rvariances, float* weights, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_RADIAL V0.5 ";
    if (st_bad(status, pos)) return;
    int code = ma_check_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm);
    if (code == 0 && maxradial < 1) code = 1;
    if (code == 0 && method > 1) code = 17;
    if (code == 0 && !(binsize > 0.0f)) code = 21;
    if (code != 0) return st_error(status, ST_MA + code, pos);

    // Sums in double precision: value, weight and square per bin.
    IoBlock<double> sums(3 * static_cast<std::int64_t>(maxradial), status);
    // If the work block could not be had, none of the outputs is written.
    if (!sums) return;
    double* sum = sums.data();
    // One block of 3 * MAXRADIAL doubles is cut into three back-to-back arrays, so the single fill
    // below zeroes all three.
    double* weight = sum + maxradial;
    double* square = weight + maxradial;
    std::fill_n(sum, 3 * static_cast<std::int64_t>(maxradial), 0.0);

    // BIN is 1-based. The test against OUTER keeps it in 1 .. MAXRADIAL for both methods.
    const auto add = [&](int bin, double fraction, double value) {
        sum[bin - 1] += fraction * value;
        weight[bin - 1] += fraction;
        square[bin - 1] += fraction * value * value;
    };
    const Array2<const float> in(data, xmaxdat, ymaxdat);
    // A radius, in bins, of MAXRADIAL - 0.5 or more would round to bin MAXRADIAL + 1. For example,
    // with MAXRADIAL 10 a pixel at r = 9.4 goes to bin 10 and one at 9.5 is dropped.
    const double outer = maxradial - 0.5;
    for (int j = ystrelm; j <= yendelm; ++j) {
        const double dy = static_cast<double>(yaxis[j - 1]) - ycentre;
        for (int i = xstrelm; i <= xendelm; ++i) {
            // The mask shares the data's layout, X fastest. A non-zero byte leaves the pixel out.
            if (mask != nullptr && mask[(i - 1) + static_cast<std::ptrdiff_t>(j - 1) * xmaxdat] != 0) continue;
            const double r = std::hypot(static_cast<double>(xaxis[i - 1]) - xcentre, dy) / binsize;
            if (!(r < outer)) continue; // also a radius that is not a number
            const double value = in(i, j);
            if (method == 0) {
                // Bin b takes radii b - 1.5 .. b - 0.5 in bins, so r = 2.3 gives floor(2.8) + 1 =
                // bin 3.
                add(static_cast<int>(std::floor(r + 0.5)) + 1, 1.0, value);
            } else if (method == 1) {
                const int b = static_cast<int>(r + 0.5) + 1;
                // F lies in 0 .. 1. For r = 2.3, b = 3 and f = 0.8, so 0.8 of the pixel goes to
                // bin 3 and 0.2 to bin 2. For b = 1 only F is added.
                const double f = r + 1.5 - b;
                add(b, f, value);
                if (b > 1) add(b - 1, 1.0 - f, value);
            }
        }
    }

    for (int k = 0; k < maxradial; ++k) {
        const double w = weight[k];
        double mean = 0.0, variance = 0.0;
        // Above a weight of 1 the variance is (sum of squares - mean² * w) / (w - 1), held at 0 or
        // more against rounding. Between 0.01 and 1 the mean itself stands as the variance. At
        // 0.01 or below, both stay 0.
        if (w > 1.0) {
            mean = sum[k] / w;
            variance = std::max(0.0, (square[k] - mean * mean * w) / (w - 1.0));
        } else if (w > 0.01) {
            mean = sum[k] / w;
            variance = mean;
        }
        profile[k] = static_cast<float>(mean);
        weights[k] = static_cast<float>(w);
        if (variances_wanted) rvariances[k] = static_cast<float>(variance);
        // Bin k + 1 is reported at (k + 0.5) * BINSIZE, so BINSIZE 2 gives radii 1, 3, 5 and so
        // on.
        radii[k] = static_cast<float>(k + 1) * binsize - binsize / 2.0f;
    }
}

// Adds to each pixel of the region the profile value at the distance of the pixel centre (i - 0.5,
// j - 0.5) from the centre. XFACTOR and YFACTOR stretch the two components before the division by
// BINSIZE. A negative METHOD passes the checks and leaves DATA unchanged.
void ma_symfun(float binsize, int maxprofile, int numprofile, const float* profile, float xcentre, float ycentre,
               int method, float xfactor, float yfactor, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
               int xendelm, int yendelm, float* data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_SYMFUN V0.3 ";
    if (st_bad(status, pos)) return;
    int code = ma_check_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm);
    if (code == 0 && maxprofile < 1) code = 1;
    if (code == 0 && method >= 2) code = 17;
    if (code == 0 && !(binsize > 0.0f)) code = 21;
    if (code == 0 && (numprofile < 1 || numprofile > maxprofile)) code = 22;
    if (code != 0) return st_error(status, ST_MA + code, pos);
    if (method < 0) return;

    const Array2<float> out(data, xmaxdat, ymaxdat);
    const double beyond = numprofile + 1.0;
    for (int j = ystrelm; j <= yendelm; ++j) {
        const double dy = (static_cast<double>(ycentre) - (j - 0.5)) * yfactor;
        for (int i = xstrelm; i <= xendelm; ++i) {
            const double dx = (static_cast<double>(xcentre) - (i - 0.5)) * xfactor;
            const double r = std::sqrt(dx * dx + dy * dy) / binsize;
            // Element B stands at radius B - 1.5 .. B - 0.5 about r; a radius
            // that is not a number counts as beyond the profile.
            const double nearest = r < beyond ? std::floor(r + 0.5) + 1.0 : beyond;
            const int b = static_cast<int>(nearest);
            double add = 0.0;
            // Past the profile's end the last value is used, so the profile is carried on flat.
            if (b > numprofile) {
                add = profile[numprofile - 1];
            } else if (method == 0 || b == 1) {
                add = profile[b - 1];
            } else {
                // Linear blend of the elements before and at B. For example, r = 2.3 gives b = 3
                // and f = 0.8, so the value is 0.2 * profile[1] + 0.8 * profile[2].
                const double f = r + 1.5 - b;
                add = (1.0 - f) * profile[b - 2] + f * profile[b - 1];
            }
            out(i, j) += static_cast<float>(add);
        }
    }
}
