// The row sweep of the cake core (qto_sweep_row): the kernel of
// qto_cake_sweep.inc built once for every processor and again for
// processors with 256-bit and with 512-bit vectors, and the choice among
// them by the vector width in use (ma/ma_lanes.hpp).
#include "ops/diffraction/qto_cake_sweep.hpp"

#include "ops/diffraction/qto_integration.hpp"

#include "ma/ma.hpp"

#include <cmath>
#include <cstdint>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Stands for the d-spacing of an extent reaching the beam centre: far
// beyond every bin, yet finite, so that no fraction becomes NaN.
constexpr double D_SPACING_BEYOND = 1.0e290;

// The sweep's values with what follows from them, for one row.
struct Setup {
    QtoSweep s;
    double half_d;     // h / D
    bool small_half;   // h / D small enough for the series of the angle kernel
    double width0;     // radial extent in bins of a radial scan
    double cos_2start; // cos(2 phi) of a pixel on the beam centre
};

// Everything of a row the kernel reads.
struct RowTerms {
    double y, y2, ys, yc;
    bool y_on_centre;   // |y| < 1e-8: the beam centre's row for the cake's rule
    bool y_unpolarised; // |y| <= 1e-6: the same for the profiles' rule
    double y_signed;    // y + 0.0, the azimuth's Y
};

namespace sweep_base {
#include "ops/diffraction/qto_cake_sweep.inc"
} // namespace sweep_base
#if defined(MA_LANES_TARGETS)
MA_TARGET_AVX2
#define MA_LANES_QUAD 1
namespace sweep_avx2 {
#include "ops/diffraction/qto_cake_sweep.inc"
} // namespace sweep_avx2
MA_TARGET_END
MA_TARGET_AVX512
#define MA_LANES_OCT 1
namespace sweep_avx512 {
#include "ops/diffraction/qto_cake_sweep.inc"
} // namespace sweep_avx512
#undef MA_LANES_OCT
#undef MA_LANES_QUAD
MA_TARGET_END
#endif

} // namespace

QtoSweepRow::QtoSweepRow(std::size_t n)
    : x(n),
      value(n),
      numerator(n, 1.0),
      denominator(n, 1.0),
      lateral(n),
      along(n),
      lower(n),
      upper(n),
      inverse(n),
      azimuth_lower(n),
      azimuth_upper(n),
      azimuth_inverse(n),
      first(n),
      last(n),
      part_first(n),
      part_last(n),
      azimuth_first(n),
      azimuth_last(n),
      azimuth_part_first(n),
      azimuth_part_last(n)
{
}

void qto_sweep_columns(const QtoSweep& sweep, int xstrelm, int xendelm, QtoSweepRow& row)
{
    const QtoCone& c = sweep.cone;
    for (int i = xstrelm; i <= xendelm; ++i)
        row.x[static_cast<std::size_t>(i - xstrelm)] = (i - 0.5 - c.x_beam_centre) * c.x_pixel_size;
}

void qto_sweep_row(const QtoSweep& sweep, int xmaxdat, int xstrelm, int xendelm, int j, const float* data,
                   const MaskByte* mask, QtoSweepRow& row)
{
    Setup p;
    p.s = sweep;
    p.half_d = sweep.half / sweep.cone.distance;
    p.small_half = p.half_d <= 0.01;
    p.width0 = 2.0 * sweep.half * sweep.inverse_bin;
    p.cos_2start = sweep.polarisation && !sweep.unpolarised_centre ? std::cos(2.0 * sweep.start_azimuth) : 1.0;

    const QtoCone& c = sweep.cone;
    RowTerms t;
    t.y = (j - 0.5 - c.y_beam_centre) * c.y_pixel_size;
    t.y2 = t.y * t.y;
    t.ys = t.y * c.sin_rotation;
    t.yc = t.y * c.cos_rotation;
    t.y_on_centre = std::fabs(t.y) < 1.0e-8;
    t.y_unpolarised = !(std::fabs(t.y) > 1.0e-6);
    t.y_signed = t.y + 0.0;

    const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(j - 1) * xmaxdat + (xstrelm - 1);
    const int n = xendelm - xstrelm + 1;
    const int lanes = ma_inq_lanes();
#if defined(MA_LANES_TARGETS)
    if (lanes >= 8) return sweep_avx512::sweep_row(p, lanes, t, data + offset, mask + offset, n, row);
    if (lanes >= 4) return sweep_avx2::sweep_row(p, lanes, t, data + offset, mask + offset, n, row);
#endif
    sweep_base::sweep_row(p, lanes, t, data + offset, mask + offset, n, row);
}
