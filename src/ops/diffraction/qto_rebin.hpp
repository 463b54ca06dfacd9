// What every re-binning operation shares: the saturating conversion of a
// real bin position into a bin number, the sharing of one pixel between
// the bins its extent overlaps, and a fast arc tangent for the inner loops.
//
// Bin positions are reals in bin units: bin b (1-based) spans positions
// b - 1 to b. A pixel's extent LOWER..UPPER is shared out as follows: its
// first bin is trunc(LOWER) + 1 and its last trunc(UPPER) + 1 (truncated
// towards zero); the bins visited are the first (not below 1) to the last
// (not above the number of bins); the first bin receives
// (b - LOWER) / (UPPER - LOWER), the last (UPPER - (b - 1)) / (UPPER - LOWER),
// any other 1 / (UPPER - LOWER), each held to at most 1.0. So a pixel within
// one bin gives 1.0, an extent starting in (-1, 0) counts its part below
// bin 1 into bin 1, and a part outside -1..N is lost (no wrap-around).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// V truncated towards zero and held within LO..HI; NaN gives LO. Every
// real that becomes an integer in the re-binning goes through this.
inline int qto_saturate_int(double v, int lo, int hi)
{
    if (!(v > static_cast<double>(lo))) return lo; // also NaN
    if (!(v < static_cast<double>(hi))) return hi;
    return static_cast<int>(v);
}

// One pixel's extent in one direction of NUM bins.
struct QtoBinShare {
    int first = 1, last = 0;  // bins to visit, within 1..NUM (none when first > last)
    int first_raw = 0;        // trunc(lower) + 1, held within 0..NUM + 1
    int last_raw = 0;         // trunc(upper) + 1, held within 0..NUM + 1
    double lower = 0.0, upper = 0.0;
    double inverse = 0.0;     // 1 / (upper - lower); 1e300 for an empty extent

    // The fraction of the pixel in bin B (first <= B <= last).
    double fraction(int b) const
    {
        double f;
        if (b == first_raw) f = (static_cast<double>(b) - lower) * inverse;
        else if (b == last_raw) f = (upper - static_cast<double>(b - 1)) * inverse;
        else f = inverse;
        return f < 1.0 ? f : 1.0; // an empty extent (inf) or NaN gives 1.0
    }
};

// The bins of the extent LOWER..UPPER (bin units) among NUM bins, with
// INVERSE = 1 / (UPPER - LOWER) already at hand. Holding trunc() to
// -1..NUM keeps every held value apart from the bins visited, so the
// fractions are those of the unheld extent.
inline QtoBinShare qto_bin_share(double lower, double upper, double inverse, int num)
{
    QtoBinShare s;
    s.lower = lower;
    s.upper = upper;
    s.first_raw = qto_saturate_int(lower, -1, num) + 1;
    s.last_raw = qto_saturate_int(upper, -1, num) + 1;
    s.first = std::max(s.first_raw, 1);
    s.last = std::min(s.last_raw, num);
    s.inverse = inverse;
    return s;
}

// The sum and the summed fractions of one bin side by side, added to in one
// operation: QtoBinPair{v * f, f} * g adds v * f * g and f * g.
using QtoBinPair = double __attribute__((vector_size(16), aligned(8), may_alias));

// Adds SHARE times G to the pair of doubles at Q.
inline void qto_add_pair(double* q, QtoBinPair share, double g)
{
    *reinterpret_cast<QtoBinPair*>(q) += share * g;
}

// 1 / (UPPER - LOWER), or 1e300 for an empty extent (every fraction 1.0).
inline double qto_bin_inverse(double lower, double upper)
{
    const double width = upper - lower;
    return width > 0.0 ? 1.0 / width : 1.0e300;
}

// The bins of the extent LOWER..UPPER (bin units) among NUM bins.
inline QtoBinShare qto_bin_share(double lower, double upper, int num)
{
    return qto_bin_share(lower, upper, qto_bin_inverse(lower, upper), num);
}

// atan2(AY, AX) for AY, AX >= 0, not both 0, within about 1e-13 radians:
// the angle is taken to the nearest multiple of pi/8 and the rest, at
// most pi/16, is summed as its series. One division, no library call.
inline double qto_atan2_quadrant(double ay, double ax)
{
    constexpr double c1 = 0.92387953251128674, s1 = 0.38268343236508978; // cos, sin of pi/8
    constexpr double c2 = 0.70710678118654752;                            // cos, sin of pi/4
    constexpr double t1 = 0.19891236737965800, t3 = 0.66817863791929892; // tan(pi/16), tan(3 pi/16)
    constexpr double t5 = 1.4966057626654890, t7 = 5.0273394921258460;   // tan(5 pi/16), tan(7 pi/16)
    constexpr double eighth = 0.39269908169872415;                        // pi/8
    const int k = (ay > t1 * ax) + (ay > t3 * ax) + (ay > t5 * ax) + (ay > t7 * ax);
    static constexpr double cosk[5] = {1.0, c1, c2, s1, 0.0};
    static constexpr double sink[5] = {0.0, s1, c2, c1, 1.0};
    // tan(phi - k pi/8), |.| <= tan(pi/16).
    const double w = (ay * cosk[k] - ax * sink[k]) / (ax * cosk[k] + ay * sink[k]);
    const double z = w * w;
    // w - w^3/3 + ... - w^15/15: the first term left out is below 1e-13.
    double p = -1.0 / 15.0;
    p = p * z + 1.0 / 13.0;
    p = p * z - 1.0 / 11.0;
    p = p * z + 1.0 / 9.0;
    p = p * z - 1.0 / 7.0;
    p = p * z + 1.0 / 5.0;
    p = p * z - 1.0 / 3.0;
    p = p * z + 1.0;
    return static_cast<double>(k) * eighth + w * p;
}

// atan(U) for any real U.
inline double qto_fast_atan(double u)
{
    const double a = qto_atan2_quadrant(std::fabs(u), 1.0);
    return u < 0.0 ? -a : a;
}

// atan2(Y, X) in (-pi, pi]; atan2(0, 0) is 0.
inline double qto_fast_atan2(double y, double x)
{
    constexpr double pi = 3.14159265358979323846;
    const double ay = std::fabs(y), ax = std::fabs(x);
    if (ay == 0.0 && ax == 0.0) return x < 0.0 || std::signbit(x) ? (std::signbit(y) ? -pi : pi) : y;
    double a = qto_atan2_quadrant(ay, ax);
    if (x < 0.0 || std::signbit(x)) a = pi - a;
    return std::signbit(y) ? -a : a;
}
