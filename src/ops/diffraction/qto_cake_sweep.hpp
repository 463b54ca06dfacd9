// The row sweep of the cake core, shared by every re-binning of pixels by
// their scattering angle (the cake core qto_cal2_cake, the polar
// re-binning qto_rtheta2 and the 1-D profile qto_tiltradial): for each
// pixel of one row of the region, its ray on the tilted-detector cone,
// whether it is taken, its value divided by its polarisation factor, its
// radial extent in bins of the scan's coordinate and, when asked, its
// azimuthal extent in azimuth bins and the bins of both extents with the
// pixel's parts in them, so that the sharing that follows is little more
// than its adds. No library arc tangents: the angles
// come from one series after the octant is found by comparisons, the
// polarisation factor from one rational expression.
//
// The sweep is built for every processor and again for processors with
// 256-bit and with 512-bit vectors and runs at the vector width in use
// (ma/ma_lanes.hpp); the results are the same at every width. Keeps no
// state.
#pragma once

#include "io/io_arrays.hpp"
#include "ops/diffraction/qto_geometry.hpp"

#include <cstddef>
#include <limits>
#include <vector>

// The lower extent of a pixel the sweep leaves out (and the lower azimuth
// extent of a taken pixel outside the azimuth range).
constexpr double QTO_NOT_TAKEN = -1.0e300;

// What the sweep needs, fixed for one call.
struct QtoSweep {
    QtoCone cone;
    int scan_type = 1;          // QTO_SCAN_RADIAL, _2THETA, _Q or _D (qto_integration.hpp)
    double q_scale = 0.0;       // 4 pi / (wavelength in nanometres)
    double d_scale = 0.0;       // wavelength in Angstroms / 2
    // A pixel is taken when unmasked, below 90 degrees and INNER <= R <=
    // OUTER (effective radius, metres); one with R = 0 (its centre on the
    // beam centre) only with TAKE_CENTRE.
    double inner = 0.0, outer = std::numeric_limits<double>::infinity();
    bool take_centre = false;
    double half = 0.0;          // pixel half-width h (metres): the radius of a circle of its area
    double start = 0.0;         // radial coordinate of the lower edge of bin 1
    double inverse_bin = 1.0;   // 1 / radial bin size
    bool polarisation = false;
    double factor = 0.0;        // (I_h - I_v) / (I_h + I_v)
    // The factor of a pixel on the beam centre: within 1e-8 m in X and Y,
    // cos(2 phi) of the start azimuth; with UNPOLARISED_CENTRE, within
    // 1e-6 m (both included), a factor of 1.
    bool unpolarised_centre = false;
    double start_azimuth = 0.0; // radians
    // With AZIMUTH the azimuthal extent too: relative azimuth (from the
    // start azimuth, in 0..2 pi) plus and minus h / R in azimuth bins; a
    // pixel beyond AZIMUTH_RANGE gets QTO_NOT_TAKEN as its lower azimuth.
    bool azimuth = false;
    double azimuth_range = std::numeric_limits<double>::infinity();
    double inverse_azimuth_bin = 1.0;
    // With SHARES the bins of each pixel's extent among NUM_RADIAL radial
    // (and with AZIMUTH NUM_AZIMUTHAL azimuth) bins and its parts in the
    // first two of them (QtoSweepRow).
    bool shares = false;
    int num_radial = 1, num_azimuthal = 1;
};

// What the sweep leaves for each pixel of the row (index 0 the first
// column of the region). X holds the column offsets from the beam centre
// (metres) and is set once by the caller (qto_sweep_columns).
struct QtoSweepRow {
    std::vector<double> x;
    std::vector<double> value;                  // divided by its polarisation factor
    std::vector<double> numerator, denominator; // of its polarisation factor (1 and 1 without)
    std::vector<double> lateral, along;         // of its ray: R = D lateral / along
    std::vector<double> lower, upper;           // radial extent in bin units; lower QTO_NOT_TAKEN when left out
    std::vector<double> inverse;                // 1 / (upper - lower), 1e300 for an empty extent
    std::vector<double> azimuth_lower, azimuth_upper, azimuth_inverse; // with AZIMUTH, in azimuth bins
    // With SHARES, for a taken pixel: trunc() + 1 of each end of the radial
    // extent held within 0..N + 1 (qto_bin_share's first_raw and
    // last_raw, as reals) and for an extent over at most two bins its parts
    // in them, each held to at most 1.0 (std::min), the second 0 when they
    // are one bin; the same ends of the azimuthal extent with their parts as
    // QtoBinShare::fraction gives them (the second only when they differ).
    std::vector<double> first, last, part_first, part_last;
    std::vector<double> azimuth_first, azimuth_last, azimuth_part_first, azimuth_part_last;
    explicit QtoSweepRow(std::size_t n);
};

// The offsets of columns XSTRELM..XENDELM into ROW.X.
void qto_sweep_columns(const QtoSweep& sweep, int xstrelm, int xendelm, QtoSweepRow& row);

// Sweeps row J of DATA and MASK (declared XMAXDAT wide), columns
// XSTRELM..XENDELM, into ROW.
void qto_sweep_row(const QtoSweep& sweep, int xmaxdat, int xstrelm, int xendelm, int j, const float* data,
                   const MaskByte* mask, QtoSweepRow& row);
