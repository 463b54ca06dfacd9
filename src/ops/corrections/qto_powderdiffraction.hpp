// POWDER DIFFRACTION of the FIT sub-menu (qto_powderdiffraction) with its
// re-binning of a spline-corrected detector (qto_sradial, qto_corr2_radial);
// the re-binning of a tilted detector without the correction, qto_tiltradial,
// and the polarisation and Lorentz questions are the diffraction
// operations' (ops/diffraction/qto_powderscans.hpp), whose conventions for
// profiles, units and bins hold here too.
#pragma once

#include "model/qto_model.hpp"
#include "ops/corrections/qto_corrections.hpp"
#include "ops/diffraction/qto_powderscans.hpp"

#include <cstdint>
#include <string>

// The kind of a radial scan: equal-angle bins of STEP radians or
// equal-radius bins of STEP metres, and whether variances are made.
struct QtoRadialScan {
    bool equal_angle = true;
    float step = 0.0f;
    bool variances_exist = false;
};

// Prints the geometry, asks whether to change it, the polarisation and
// Lorentz settings, the kind of scan and its step and whether to correct
// the spatial distortion; re-bins the whole region into the profile
// (NUMOUT bins, STEP in radians or metres), applies the Lorentz correction
// to an equal-angle scan and offers to write it as a PDS file (scale the
// detector gain). RTITLE, RXLABEL and RZLABEL name the result. The yes/no
// answers are the next defaults for the run. Errors (110000 +): 1 XMAXDAT
// or MAXOUT below 1; 2 YMAXDAT below 1; 5 / 6 the X / Y region outside the
// array; 5 a profile without bins.
// Reads DATA's region, axes, values and title and reads and writes its
// pixel sizes; reads and writes GEOMETRY's beam centre, distance and tilt
// and CORRECTIONS' polarisation and Lorentz switch, reads the gain; writes
// PROFILE's NUMOUT, X values, values and variances (its weights are not
// used).
void qto_powderdiffraction(const QtoSizes& sizes, QtoDataSet& data, const MaskByte* mask, bool variances_exist,
                           QtoGeometry& geometry, QtoIntensityCorrections& corrections, QtoProfile& profile,
                           float& step, std::string& rtitle, std::string& rxlabel, std::string& rzlabel,
                           std::int32_t& status);

// The re-binning of qto_tiltradial after correcting each pixel's position
// by a spline distortion set read from a file (asked, default
// "spatial.spline"), with the file's corrected pixel sizes in place of the
// data's, over the region clipped to the splines' valid region. Asks the
// over-loaded pixel value and the rows of distortion evaluated together
// (both kept for the run). A file that cannot be read warns and leaves
// NUMOUT 0. Errors as qto_powderdiffraction.
// Reads DATA's region, axes and values, GEOMETRY's beam centre, distance and
// tilt and CORRECTIONS' polarisation; writes PROFILE.
void qto_sradial(const QtoSizes& sizes, const QtoDataSet& data, const MaskByte* mask, const QtoGeometry& geometry,
                 const QtoIntensityCorrections& corrections, const QtoRadialScan& scan, QtoProfile& profile,
                 std::int32_t& status);

// The spline-corrected re-binning of the corrected region CLIPPED with
// SET's corrected pixel sizes: the two splines (distortions in pixels) are
// evaluated at the axis values of the region's columns and of WORK.ROWS
// rows at a time (WORK holds WORK.COLUMNS X positions, WORK.ROWS Y
// positions and the distortions at COLUMNS by ROWS points). The over-loaded
// pixel value is not used by the re-binning. Errors as
// qto_powderdiffraction, and 6 for fewer than 1 row per block or work
// columns fewer than the region's.
// Reads DATA's region, axes and values and writes PROFILE.
void qto_corr2_radial(const QtoRegion& clipped, const QtoDistortion& set, const QtoSizes& sizes, const QtoDataSet& data,
                      const MaskByte* mask, float overload_value, const QtoGeometry& geometry,
                      const QtoIntensityCorrections& corrections, const QtoRadialScan& scan,
                      const QtoDistortionBlock& work, QtoProfile& profile, std::int32_t& status);

// The kept answers of POWDER DIFFRACTION and its spline set-up back at
// their start-of-run values.
void qto_powderdiffraction_reset_for_tests();
