// The 1-D powder operations of the FIT sub-menu and the polar re-binning:
// the re-binning of a tilted detector of POWDER DIFFRACTION (qto_tiltradial;
// the operation itself and its spline-corrected re-binning are in
// ops/corrections/qto_powderdiffraction.hpp), the polarisation and Lorentz questions
// (qto_inp_polarisation), the partial-powder Lorentz correction
// (qto_lorentz), RADIAL PROFILE (qto_radial) and R/THETA RE-BINNING
// (qto_rtheta with its core qto_rtheta2).
//
// Arrays are 1-based and column-major, X fastest, passed with their
// declared sizes; regions are inclusive pixel limits. Units: metres,
// radians, pixels (beam centre as pixel coordinates, pixel i spanning
// i - 1 to i). Profiles hold MAXOUT elements: X values (bin centres, in
// degrees for an equal-angle scan, millimetres for an equal-radius one),
// values, variances and weights (the summed pixel fractions per bin);
// bin b covers (b - 1) to b steps from 2-theta 0 or radius 0. Empty bins
// read 0.0.
#pragma once

#include "io/io_arrays.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// Lorentz correction types.
constexpr int QTO_LORENTZ_NONE = 0;
constexpr int QTO_LORENTZ_PARTIAL_POWDER = 1; // a 2-theta scan with a single counter

// ---- POWDER DIFFRACTION -----------------------------------------------------------

// The unmasked pixels of the region re-binned into the profile by the
// tilted-detector cone: each pixel (a circle of the mean pixel's area) is
// shared between the bins its radial extent overlaps, divided by its
// polarisation factor when asked. Every bin becomes its weighted mean;
// its variance (when VARIANCES_EXIST) the spread about it for a weight
// above 1, else the mean itself (0 for a weight of 0.01 or less). The
// Lorentz type is not read. Errors as qto_powderdiffraction.
void qto_tiltradial(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                    const float* data, const MaskByte* mask, bool variances_exist, float x_beam_centre,
                    float y_beam_centre, float tilt_rotation, float tilt_angle, float x_pixel_size,
                    float y_pixel_size, float sample_distance, bool polarisation, float polarisation_factor,
                    int lorentz_type, bool equal_angle, float step, int maxout, int& numout, float* xvalues,
                    float* values, float* variances, float* weights, std::int32_t& status);

// "CORRECT FOR X-RAY BEAM POLARISATION", the polarisation factor when YES,
// and the Lorentz type from the menu "TYPE OF LORENTZIAN CORRECTION TO
// APPLY". A type other than 0 or 1 handed in gives 110017.
void qto_inp_polarisation(bool& polarisation, float& polarisation_factor, int& lorentz_type,
                          std::int32_t& status);

// Type 1: VALUES(1 .. NUMDAT) times 1 / cos^3 of XVALUES (2-theta in
// degrees), VARIANCES (when VARIANCES_EXIST) times its square. Errors: 1
// MAXDAT below 1; 5 NUMDAT outside 1 .. MAXDAT.
void qto_lorentz(int lorentz_type, bool variances_exist, int maxdat, int numdat, const float* xvalues,
                 float* values, float* variances, std::int32_t& status);

// ---- RADIAL PROFILE ----------------------------------------------------------------

// Asks the spacing and the centre (data coordinates) and averages the
// unmasked pixels of the region azimuthally into XMAXDAT bins: radii into
// MXAXIS, the profile into MDATA (its first row), the spread into
// MVARIANCES when VARIANCES_EXIST. Each pixel is split linearly between
// the two bins about its radius.
void qto_radial(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* xaxis,
                const float* yaxis, const float* data, const MaskByte* mask, bool variances_exist, float* mxaxis,
                float* mdata, float* mvariances, std::int32_t& status);

// ---- R/THETA RE-BINNING ---------------------------------------------------------------

// Asks the geometry, polarisation and Lorentz settings, the kind of scan,
// the numbers of azimuth and radial bins (in/out; the first call of a run
// proposes 180 azimuth bins and the half diagonal of the region) and the
// largest angle or radius, and re-bins the region into OUTPUT (OUT_DIM1 by
// OUT_DIM2; element (a, r) azimuth bin a, radial bin r) with its axes
// (azimuth bin centres in degrees; radial bin centres in degrees or mm)
// and bin sizes (radians; radians or metres). Errors (110000 +): 1 XMAXDAT
// or OUT_DIM2 below 1; 2 YMAXDAT below 1; 5 / 6 the region.
void qto_rtheta(std::string_view title, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                int yendelm, const float* data, const MaskByte* mask, float& x_pixel_size, float& y_pixel_size,
                int out_dim1, int out_dim2, float& sample_distance, bool& polarisation, float& polarisation_factor,
                int& lorentz_type, float& x_beam_centre, float& y_beam_centre, float& tilt_rotation,
                float& tilt_angle, int& azimuth_bins, int& radial_bins, float* azimuth_axis, float* radial_axis,
                float* output, float& azimuth_bin_size, float& radial_bin_size, std::string& rtitle,
                std::string& rxlabel, std::string& rylabel, std::int32_t& status);

// The polar re-binning: each unmasked pixel whose centre is off the beam
// centre is shared between the radial bins (from 0 up to the largest angle
// or radius; beyond it lost) and the azimuth bins (0 to 2 pi from +X,
// wrapping round the circle) its extent overlaps. With CONSERVE_INTENSITY
// the output holds the sums; otherwise each element its sum over its
// weight (0.0 for a weight of 0.01 or less), and with Lorentz type 1 on an
// equal-angle scan times 1 / cos^3 of its radial bin's lower edge.
// Errors (110000 +): 1 XMAXDAT or a first dimension below 1; 2 YMAXDAT or
// a second dimension below 1; 5 / 6 the region; 5 azimuth bins outside
// 1 .. the first dimensions; 6 radial bins outside 1 .. the second.
void qto_rtheta2(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* data,
                 const MaskByte* mask, bool conserve_intensity, bool equal_angle, float x_beam_centre,
                 float y_beam_centre, float tilt_rotation, float tilt_angle, float x_pixel_size,
                 float y_pixel_size, float sample_distance, bool polarisation, float polarisation_factor,
                 int lorentz_type, float maximum_2theta, float maximum_radius, int out_dim1, int out_dim2,
                 int azimuth_bins, int radial_bins, int weights_dim1, int weights_dim2, float* weights,
                 float* output, std::int32_t& status);

// The kept answers of R/THETA RE-BINNING back at their start-of-run values.
void qto_powderscans_reset_for_tests();
