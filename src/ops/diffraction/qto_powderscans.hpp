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
#include "model/qto_model.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// A 1-D profile: MAXOUT bins of X values, values, variances (null when
// none are kept) and weights, of which NUMOUT were filled.
struct QtoProfile {
    int maxout = 0;
    int numout = 0;
    float* xvalues = nullptr;
    float* values = nullptr;
    float* variances = nullptr;
    float* weights = nullptr;
};

// Lorentz correction types.
constexpr int QTO_LORENTZ_NONE = 0;
constexpr int QTO_LORENTZ_PARTIAL_POWDER = 1; // a 2-theta scan with a single counter

// ---- POWDER DIFFRACTION -----------------------------------------------------------

// The unmasked pixels of DATA's region re-binned into the profile by the
// tilted-detector cone: each pixel (a circle of the mean pixel's area) is
// shared between the bins its radial extent overlaps, divided by its
// polarisation factor when asked. Every bin becomes its weighted mean;
// its variance (when the profile keeps variances) the spread about it for
// a weight above 1, else the mean itself (0 for a weight of 0.01 or less).
// STEP is in radians (EQUAL_ANGLE) or metres. Reads DATA's region, values
// and pixel sizes, the geometry's beam centre, distance and tilt, the
// corrections' polarisation switch and factor; writes PROFILE's NUMOUT and
// arrays. Errors as qto_powderdiffraction.
void qto_tiltradial(const QtoSizes& sizes, const QtoDataSet& data, const MaskByte* mask, const QtoGeometry& geometry,
                    const QtoIntensityCorrections& corrections, bool equal_angle, float step, QtoProfile& profile,
                    std::int32_t& status);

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
// unmasked pixels of DATA's region azimuthally into XMAXDAT bins: radii
// into MEMORY's X axis, the profile into its data (the first row), the
// spread into its variances when VARIANCES_EXIST. Each pixel is split
// linearly between the two bins about its radius. Reads DATA's region,
// axes and values; writes MEMORY's arrays only.
void qto_radial(const QtoSizes& sizes, const QtoDataSet& data, const MaskByte* mask, bool variances_exist,
                QtoDataSet& memory, std::int32_t& status);

// ---- R/THETA RE-BINNING ---------------------------------------------------------------

// How the polar re-binning bins: sums or means, equal angle or equal
// radius, the Lorentz type, the largest angle (radians) or radius
// (metres), and the numbers of azimuth and radial bins.
struct QtoPolarBins {
    bool conserve_intensity = false;
    bool equal_angle = true;
    int lorentz_type = QTO_LORENTZ_NONE;
    float maximum_2theta = 0.0f, maximum_radius = 0.0f;
    int azimuth_bins = 1, radial_bins = 1;
};

// The arrays the polar re-binning writes, with their declared sizes:
// OUTPUT and WEIGHTS, element (a, r) azimuth bin a, radial bin r.
struct QtoPolarArrays {
    float* output = nullptr;
    int out_dim1 = 0, out_dim2 = 0;
    float* weights = nullptr;
    int weights_dim1 = 0, weights_dim2 = 0;
};

// What R/THETA RE-BINNING gives: OUTPUT (OUT_DIM1 by OUT_DIM2) with its
// axes (azimuth bin centres in degrees; radial bin centres in degrees or
// mm), the numbers of bins (in/out), the bin sizes (radians; radians or
// metres) and the title and labels of the result.
struct QtoPolarImage {
    int out_dim1 = 0, out_dim2 = 0;
    float* output = nullptr;
    float* azimuth_axis = nullptr;
    float* radial_axis = nullptr;
    int azimuth_bins = 0, radial_bins = 0;
    float azimuth_bin_size = 0.0f, radial_bin_size = 0.0f;
    std::string title, xlabel, ylabel;
};

// Asks the geometry, polarisation and Lorentz settings, the kind of scan,
// the numbers of azimuth and radial bins (the first call of a run proposes
// 180 azimuth bins and the half diagonal of the region) and the largest
// angle or radius, and re-bins DATA's region into RESULT. Reads DATA's
// title, region and values, edits its pixel sizes; edits the geometry's
// beam centre, distance and tilt, the corrections' polarisation switch and
// factor and the Lorentz type. Errors (110000 +): 1 XMAXDAT or OUT_DIM2
// below 1; 2 YMAXDAT below 1; 5 / 6 the region.
void qto_rtheta(const QtoSizes& sizes, QtoDataSet& data, const MaskByte* mask, QtoGeometry& geometry,
                QtoIntensityCorrections& corrections, int& lorentz_type, QtoPolarImage& result, std::int32_t& status);

// The polar re-binning: each unmasked pixel whose centre is off the beam
// centre is shared between the radial bins (from 0 up to the largest angle
// or radius; beyond it lost) and the azimuth bins (0 to 2 pi from +X,
// wrapping round the circle) its extent overlaps. With CONSERVE_INTENSITY
// the output holds the sums; otherwise each element its sum over its
// weight (0.0 for a weight of 0.01 or less), and with Lorentz type 1 on an
// equal-angle scan times 1 / cos^3 of its radial bin's lower edge. Reads
// DATA's region, values and pixel sizes, the geometry's beam centre,
// distance and tilt, the corrections' polarisation switch and factor;
// writes OUT's arrays.
// Errors (110000 +): 1 XMAXDAT or a first dimension below 1; 2 YMAXDAT or
// a second dimension below 1; 5 / 6 the region; 5 azimuth bins outside
// 1 .. the first dimensions; 6 radial bins outside 1 .. the second.
void qto_rtheta2(const QtoSizes& sizes, const QtoDataSet& data, const MaskByte* mask, const QtoGeometry& geometry,
                 const QtoIntensityCorrections& corrections, const QtoPolarBins& bins, QtoPolarArrays& out,
                 std::int32_t& status);

// The kept answers of R/THETA RE-BINNING back at their start-of-run values.
void qto_powderscans_reset_for_tests();
