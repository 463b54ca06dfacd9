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

// Re-bins the unmasked pixels of the region of DATA into CAKE (radial bin r,
// azimuth bin a at element (r, a)) and the summed pixel fractions into
// WEIGHTS. Each pixel is placed by the tilted-detector geometry (effective
// radius R = D tan 2-theta, azimuth from the detector offsets), taken when
// INNER_LIMIT <= R <= OUTER_LIMIT and its relative azimuth lies within
// START..END_AZIMUTH, and shared between the radial and azimuth bins its
// extent (a circle of the mean pixel's area) overlaps. With POLARISATION
// each value is divided by the polarisation factor. Unless
// CONSERVE_INTENSITY each bin becomes its sum over its weight (0.0 for a
// weight of 0.01 or less) and, with GEOMETRIC_TYPE 1 on a 2-theta or q
// scan, is multiplied by 1/cos^3 of its centre's 2-theta. Returns the bin
// sizes and RADIAL_START (lower edge of radial bin 1; the 2-theta of the
// inner limit for radial scans). Writes progress lines every 300 rows and,
// with polarisation, the smallest factor met.
// Errors (110000 +): 1 / 2 sizes below 1; 5 / 6 the region outside the
// data; 5 radial bins beyond the arrays or below 1; 45 start azimuth
// outside -3.1415925..3.1415925; 13 start above end azimuth; 6 azimuth
// bins beyond the arrays or below 1; 17 scan type outside 0..3; 21 / 22
// X / Y pixel size not above 0; 21 distance (and for q and d scans the
// wavelength) not above 0; 13 an empty or reversed radial range. The
// outputs are then unchanged.
void qto_cal2_cake(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const float* data, const MaskByte* mask, bool conserve_intensity, int scan_type,
                   float maximum_d, float x_pixel_size, float y_pixel_size, float sample_distance,
                   float wavelength, float x_beam_centre, float y_beam_centre, float start_azimuth,
                   float end_azimuth, float inner_limit, float outer_limit, float tilt_rotation,
                   float tilt_angle, int num_radial, int num_azimuthal, bool polarisation,
                   float polarisation_factor, int geometric_type, int cake_dim1, int cake_dim2,
                   int weights_dim1, int weights_dim2, float& azimuth_bin_size, float& radial_bin_size,
                   float& radial_start, float* weights, float* cake, std::int32_t& status);

// ---- The cake driver -------------------------------------------------------------

// The azimuths the cake transform works with: START in -3.1415925 ..
// 3.1415925 and END in START .. START + 2 pi (radians). An end equal to the
// start modulo a full turn (within 1e-5 radians) gives the full circle,
// END = START + 2 pi.
void qto_cake_azimuths(float start_azimuth, float end_azimuth, float& start, float& end);


// The cake transform of the cake menu: asks the experimental geometry form
// and the transform form, re-bins the region into MDATA (XMAXDAT by
// YMAXDAT) and gives the memory its axes (radial bin centres in mm,
// degrees, nm^-1 or Angstroms; azimuth bin centres in degrees), title,
// labels, extent and region. Azimuths in radians, limits in metres. RETSTAT
// -1 when a form was cancelled (nothing changed), else 0.
void qto_cal_cake(std::string_view title, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                  int yendelm, const float* data, const MaskByte* mask, const float* xaxis, const float* yaxis,
                  float& x_pixel_size, float& y_pixel_size, float& sample_distance, float& wavelength,
                  bool& polarisation, float& polarisation_factor, int& geometric_type, float& x_beam_centre,
                  float& y_beam_centre, float& start_azimuth, float& end_azimuth, float& inner_limit,
                  float& outer_limit, float& tilt_rotation, float& tilt_angle, bool& memory_defined,
                  int& mxnumdat, int& mynumdat, float* mxaxis, float* myaxis, float* mdata, int& mxstrelm,
                  int& mystrelm, int& mxendelm, int& myendelm, float& azimuth_bin_size,
                  float& radial_bin_size, std::string& mtitle, std::string& mxlabel, std::string& mylabel,
                  int& retstat, std::int32_t& status);

// ---- 1-D integration -----------------------------------------------------------------

// The integration dialogue: the geometry form, then the integration form
// (scan type, conservation, polarisation and factor, geometric correction,
// maximum 2-theta, bins, maximum d-spacing) with defaults reaching the
// farthest corner of the region. Returns the outer limit (metres) of the
// maximum angle, the bins, for 2-theta scans the step rounded to a
// thousandth of a degree (radians) and for q scans the maximum q and step
// (inverse Angstroms). Stores SCAN_TYPE. CANCEL gives the user escape.
void qto_inq_integrate(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, int xstrelm, int ystrelm,
                       int xendelm, int yendelm, float& x_pixel_size, float& y_pixel_size,
                       float& sample_distance, float& wavelength, float& x_beam_centre, float& y_beam_centre,
                       float& tilt_rotation, float& tilt_angle, float& outer_limit, int& scan_type,
                       float& maximum_d, bool& conserve_intensity, bool& polarisation,
                       float& polarisation_factor, bool& geometric_correction, float& maximum_2theta,
                       int& num_bins, int& geometric_type, float& scan_step, float& maximum_q,
                       std::int32_t& status);

// INTEGRATE: the region of interest of the current data re-binned over the
// full circle of azimuth into a 1-D scan in row 1 of the memory, with its
// axis, title and labels; then the current data and the memory are
// exchanged, so that the scan is the current data and the image the
// memory. CURRENT and MEMORY are the two data sets of the program-array
// record (their arrays are read and written through their handles); the
// geometry and the correction settings belong to the calling interface and
// are edited in place. CANCEL or an escape in a form leaves the status
// good and the memory untouched.
void qto_integrate(int xmaxdat, int ymaxdat, QtoDataSet& current, bool variances_exist, const MaskByte* mask,
                   float& sample_distance, float& wavelength, bool& polarisation, float& polarisation_factor,
                   int& geometric_type, float& x_beam_centre, float& y_beam_centre, float& tilt_rotation,
                   float& tilt_angle, QtoDataSet& memory, std::int32_t& status);
