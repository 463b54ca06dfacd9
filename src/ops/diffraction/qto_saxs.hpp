// The small-angle operations of the SAXS / GISAXS interface: the projection
// of a rectangular slab onto a line into a 1-D scan (qto_gui_projection,
// re-binned by qto_cal_gisaxs), the spherical modulation about the beam
// centre (qto_spherical_mod) and the transforms of a 1-D q scan
// (qto_1dtransforms).
//
// Arrays are 1-based and column-major, X fastest, passed with their
// declared sizes; regions are inclusive pixel limits. Units: metres and
// radians; the beam centre and the slab's corners are pixel coordinates
// (pixel i spans i - 1 to i, its centre at i - 0.5).
#pragma once

#include "model/qto_model.hpp"
#include "io/io_arrays.hpp"

#include <cstdint>
#include <string_view>

// PROJECTION: the user clicks a line symmetric about the beam centre and
// the width of a slab along it, checks the geometry in the geometry form
// and chooses the scan type, summation, flat-plate correction, maximum
// d-spacing, bin size and number of bins in two forms; the slab is
// re-binned into a scan in row 1 of the memory (X axis, data, variances
// with VARIANCES_EXIST) whose descriptors become those of the scan.
// Reads CURRENT's region, arrays and texts; the geometry and CURRENT's
// pixel sizes take what the geometry form returns. The scan type, maximum
// d-spacing, summation and flat-plate choices are kept under "SCAN_TYPE",
// "MAXIMUM_D", "SCAN_SUMMATION" and "GEOMETRICAL_CORRECTION". CANCEL of a
// form gives the user escape with the memory unchanged. Sizes below 1:
// 110001 / 110002.
void qto_gui_projection(bool mask_data, const QtoSizes& sizes, QtoDataSet& current, bool variances_exist,
                        const MaskByte* mask, QtoGeometry& geometry, QtoDataSet& memory, std::int32_t& status);

// The slab of a projection: five corners in pixel coordinates, 1 -> 2
// along the line, 2 -> 3 across it, 5 = 1.
struct QtoSlab {
    float x[5] = {};
    float y[5] = {};
};

// The scan a projection makes: SCAN_TYPE (QTO_SCAN_RADIAL, _2THETA, _Q,
// _D of qto_integration.hpp), the flat-plate correction, BIN_SIZE (metres,
// degrees, inverse nanometres or Angstroms) and NUM_BINS of at most
// MAX_BINS bins.
struct QtoProjectionScan {
    int scan_type = 0;
    bool flat_plate = false;
    float bin_size = 0.0f;
    int max_bins = 0, num_bins = 0;
};

// Where a projection writes: the axis, the data, the variances (null when
// none are made) and the weights (WORK), NUM_BINS each, and how the last
// side met was classified (-1 degenerate, 0 crossing, 1 lying on the row's
// centre line, 2 near-horizontal off it).
struct QtoProjectionOutput {
    float* axis = nullptr;
    float* data = nullptr;
    float* variances = nullptr;
    float* work = nullptr;
    int side = 0;
};

// The slab re-binned into the scan's bins, bin NUM_BINS / 2 + 0.5 at the
// beam centre. A pixel takes part when its centre lies inside the slab, in
// a row up to DATA's YENDELM and a column up to its XENDELM (and, with
// MASK_DATA, is not masked); its signed distance along the line from the
// beam centre, corrected for the tilt along the line, is spread over +- the
// mean pixel size and shared among the bins it overlaps. Each bin holds the
// weighted mean of its pixels (0.0 for none), with variances the weighted
// mean of their squares. The axis holds bin centres (millimetres for
// radial scans). With the flat-plate correction a radial, 2-theta or q
// scan is multiplied by 1/cos^3(2-theta) of each bin (a bin beyond the
// largest q possible is left as it is). Reads DATA's region ends, values
// and pixel sizes, the geometry's beam centre, distance, wavelength and
// tilt. 20001 for XMAXDAT or MAX_BINS below 1, 20002 for YMAXDAT below 1,
// 20003 for NUM_BINS outside 1..MAX_BINS; the outputs are then unchanged.
void qto_cal_gisaxs(bool mask_data, const QtoSizes& sizes, const QtoDataSet& data, const MaskByte* mask,
                    const QtoGeometry& geometry, const QtoSlab& slab, const QtoProjectionScan& scan,
                    QtoProjectionOutput& out, std::int32_t& status);

// SPHERICAL MOD: the user clicks a point of the meridian (a line from the
// beam centre follows the pointer); every pixel of DATA's region is
// multiplied by |sin(psi - psi0)|, psi being its azimuth about the
// geometry's beam centre (0 at the centre itself) and psi0 the
// meridian's. The meridian angle is written in degrees. No click, a user
// escape, or a click on the beam centre (warned about) changes nothing and
// leaves the status good. The image is redisplayed during the click from
// DATA's arrays and texts.
void qto_spherical_mod(const QtoSizes& sizes, QtoDataSet& data, const QtoGeometry& geometry, std::int32_t& status);

// 1-D TRANSFORMS: a one-row region of a q scan becomes [log] I^a q^b
// against [log] q^c, the integer powers 0..4 and the two log switches
// chosen in a form (kept for the run). A region of more than one row is
// warned about ("THE DATA IS NOT 1-D !") and changes nothing, the status
// good; CANCEL gives the user escape. Logarithms are base 10; an intensity
// not above 1e-30, or a transformed intensity not above 0 (a negative q to
// an odd power), gives -30.0; a q whose size is not above 1e-10 gives -10.0.
void qto_1dtransforms(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, float* x_axis,
                      const float* y_axis, float* data, std::int32_t& status);
