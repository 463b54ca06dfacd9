// Re-binning of detector images into cakes and 1-D scans: the cake core
// (qto_cal2_cake), its driver for the cake menu (qto_cal_cake), the 1-D
// integration (qto_integrate) with its dialogue (qto_inq_integrate), and
// the one owner of the scan keys "SCAN_TYPE" and "MAXIMUM_D".
//
// Arrays are 1-based and column-major, X fastest, passed with their
// declared sizes; regions are inclusive pixel limits. Units: metres,
// radians, pixels (beam centre as pixel coordinates, pixel i spanning
// i - 1 to i); d-spacings in Angstroms, q in inverse nanometres inside the
// core.
#pragma once

#include "model/qto_model.hpp"
#include "io/io_arrays.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// Scan types: the radial coordinate of a cake or scan.
constexpr int QTO_SCAN_RADIAL = 0;  // effective radius (metres)
constexpr int QTO_SCAN_2THETA = 1;  // 2-theta angle (radians)
constexpr int QTO_SCAN_Q = 2;       // q (inverse nanometres)
constexpr int QTO_SCAN_D = 3;       // d-spacing (Angstroms)

// Geometric correction types.
constexpr int QTO_GEOMETRY_NONE = 0;
constexpr int QTO_GEOMETRY_COS3 = 1; // 1/cos^3(2-theta): a flat detector seen as a 2-theta arm

// ---- The scan keys ---------------------------------------------------------

// SCAN_TYPE and MAXIMUM_D read over the caller's values (an absent key, or
// a stored scan type outside 0..3, leaves the value).
void qto_inq_scankeys(int& scan_type, float& maximum_d, std::int32_t& status);
// Both stored; SCAN_TYPE alone.
void qto_set_scankeys(int scan_type, float maximum_d, std::int32_t& status);
void qto_set_scantype(int scan_type, std::int32_t& status);

// ---- The cake core -------------------------------------------------------------

// A sector of an annulus about the beam centre: start and end azimuth
// (radians, 0 along +X and increasing towards +Y), inner and outer limit
// (effective radius in metres).
struct QtoCakeRegion {
    float start_azimuth = 0.0f;
    float end_azimuth = 0.0f;
    float inner_limit = 0.0f;
    float outer_limit = 0.0f;
};

// What a re-binning makes of the pixels: its radial coordinate, the upper
// end of d-spacing scans (Angstroms), sums or means, the geometric
// correction and the numbers of radial and azimuth bins.
struct QtoCakeScan {
    int scan_type = QTO_SCAN_2THETA;
    float maximum_d = 20.0f;
    bool conserve_intensity = false;
    int geometric_type = QTO_GEOMETRY_NONE;
    int num_radial = 1, num_azimuthal = 1;
};

// The arrays a cake is written into, with their declared sizes, and the
// bins it was made of (bin sizes in radians and in the scan's unit; the
// lower edge of radial bin 1).
struct QtoCakeOutput {
    float* cake = nullptr;
    int cake_dim1 = 0, cake_dim2 = 0;
    float* weights = nullptr;
    int weights_dim1 = 0, weights_dim2 = 0;
    float azimuth_bin_size = 0.0f, radial_bin_size = 0.0f, radial_start = 0.0f;
};

// Re-bins the unmasked pixels of the region of DATA into the cake (radial
// bin r, azimuth bin a at element (r, a)) and the summed pixel fractions
// into the weights. Each pixel is placed by the tilted-detector geometry
// (effective radius R = D tan 2-theta, azimuth from the detector offsets),
// taken when the inner limit <= R <= the outer limit and its relative
// azimuth lies within the start .. end azimuth, and shared between the
// radial and azimuth bins its extent (a circle of the mean pixel's area)
// overlaps. With polarisation corrected each value is divided by the
// polarisation factor. Unless the scan conserves intensity each bin
// becomes its sum over its weight (0.0 for a weight of 0.01 or less) and,
// with geometric type 1 on a 2-theta or q scan, is multiplied by
// 1/cos^3 of its centre's 2-theta. Returns the bin sizes and the radial
// start (lower edge of radial bin 1; the 2-theta of the inner limit for
// radial scans). Writes progress lines every 300 rows and, with
// polarisation, the smallest factor met.
// Reads DATA's values, region and pixel sizes, the geometry's beam centre,
// distance, wavelength and tilt, the corrections' polarisation switch and
// factor; writes OUT's arrays and bin sizes.
// Errors (110000 +): 1 / 2 sizes below 1; 5 / 6 the region outside the
// data; 5 radial bins beyond the arrays or below 1; 45 start azimuth
// outside -3.1415925..3.1415925; 13 start above end azimuth; 6 azimuth
// bins beyond the arrays or below 1; 17 scan type outside 0..3; 21 / 22
// X / Y pixel size not above 0; 21 distance (and for q and d scans the
// wavelength) not above 0; 13 an empty or reversed radial range. The
// outputs are then unchanged.
void qto_cal2_cake(const QtoSizes& sizes, const QtoDataSet& data, const MaskByte* mask, const QtoGeometry& geometry,
                   const QtoIntensityCorrections& corrections, const QtoCakeRegion& region, const QtoCakeScan& scan,
                   QtoCakeOutput& out, std::int32_t& status);

// ---- The cake driver -------------------------------------------------------------

// The azimuths the cake transform works with: START in -3.1415925 ..
// 3.1415925 and END in START .. START + 2 pi (radians). An end equal to the
// start modulo a full turn (within 1e-5 radians) gives the full circle,
// END = START + 2 pi.
void qto_cake_azimuths(float start_azimuth, float end_azimuth, float& start, float& end);

// The experimental geometry the cake menu works with (changed by its BEAM
// CENTRE and by the forms of INTEGRATE): the geometry, the polarisation
// correction and the geometric correction type.
struct QtoCakeGeometry {
    QtoGeometry geometry;
    QtoIntensityCorrections corrections;
    int geometric_type = QTO_GEOMETRY_NONE;
};

// The cake transform of the cake menu: asks the experimental geometry form
// and the transform form, re-bins the region into the memory's data
// (XMAXDAT by YMAXDAT) and gives the memory its axes (radial bin centres
// in mm, degrees, nm^-1 or Angstroms; azimuth bin centres in degrees),
// title, labels, extent and region. Azimuths in radians, limits in metres.
// Reads CURRENT's title, region and values, writes its pixel sizes;
// GEOMETRY and REGION are edited in place; writes MEMORY's arrays and
// descriptors but its pixel sizes, and the bin sizes. RETSTAT -1 when a
// form was cancelled (nothing changed), else 0.
void qto_cal_cake(const QtoSizes& sizes, QtoDataSet& current, const MaskByte* mask, QtoCakeGeometry& geometry,
                  QtoCakeRegion& region, QtoDataSet& memory, float& azimuth_bin_size, float& radial_bin_size,
                  int& retstat, std::int32_t& status);

// ---- 1-D integration -----------------------------------------------------------------

// The limits the integration dialogue works out from its answers.
struct QtoIntegrateLimits {
    float outer_limit = 0.0f;    // metres, of the maximum angle
    float maximum_2theta = 0.0f; // radians
    float scan_step = 0.0f;      // 2-theta scans: radians; q scans: inverse Angstroms
    float maximum_q = 0.0f;      // inverse Angstroms (q scans)
    bool geometric_correction = false;
};

// The integration dialogue: the geometry form, then the integration form
// (scan type, conservation, polarisation and factor, geometric correction,
// maximum 2-theta, bins, maximum d-spacing) with defaults reaching the
// farthest corner of REGION. Edits the pixel sizes, the geometry, the
// corrections' polarisation switch and factor and SCAN's type, maximum
// d-spacing, conservation, geometric type and radial bins; writes LIMITS:
// the outer limit (metres) of the maximum angle, for 2-theta scans the
// step rounded to a thousandth of a degree (radians) and for q scans the
// maximum q and step (inverse Angstroms). Stores SCAN_TYPE. CANCEL gives
// the user escape.
void qto_inq_integrate(const QtoSizes& sizes, const QtoRegion& region, float& x_pixel_size, float& y_pixel_size,
                       QtoGeometry& geometry, QtoIntensityCorrections& corrections, QtoCakeScan& scan,
                       QtoIntegrateLimits& limits, std::int32_t& status);

// INTEGRATE: the region of interest of the current data re-binned over the
// full circle of azimuth into a 1-D scan in row 1 of the memory, with its
// axis, title and labels; then the current data and the memory are
// exchanged, so that the scan is the current data and the image the
// memory. CURRENT and MEMORY are the two data sets of the program-array
// record (their arrays are read and written through their handles); the
// geometry and the correction settings belong to the calling interface and
// are edited in place. CANCEL or an escape in a form leaves the status
// good and the memory untouched.
// Edits the geometry, the corrections' polarisation switch and factor and
// the geometric type in place.
void qto_integrate(const QtoSizes& sizes, QtoDataSet& current, const MaskByte* mask, QtoGeometry& geometry,
                   QtoIntensityCorrections& corrections, int& geometric_type, QtoDataSet& memory, std::int32_t& status);
