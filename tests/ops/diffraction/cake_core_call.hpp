// The re-binning cores (the cake core, the scan plan, the tilted-detector
// profile and the polar re-binning) called with their values one by one,
// in the order of the records' fields, for the tables of cases that list
// them so.
#pragma once

#include "ops/diffraction/qto_fs_internal.hpp"
#include "ops/diffraction/qto_integration.hpp"
#include "ops/diffraction/qto_powderscans.hpp"

#include <cstdint>

inline QtoDataSet cake_core_input(int xs, int ys, int xe, int ye, const float* data, float xps, float yps)
{
    QtoDataSet set;
    set.set_roi({xs, ys, xe, ye});
    set.data = const_cast<float*>(data); // read only by the core
    set.x_pixel_size = xps;
    set.y_pixel_size = yps;
    return set;
}

inline void cal2_cake(int xmaxdat, int ymaxdat, int xs, int ys, int xe, int ye, const float* data, const MaskByte* mask,
                      bool conserve, int scan_type, float maximum_d, float xps, float yps, float distance,
                      float wavelength, float xbeam, float ybeam, float start_azimuth, float end_azimuth, float inner,
                      float outer, float rotation, float tilt, int radial, int azimuthal, bool polarisation,
                      float factor, int geometric, int cake1, int cake2, int weights1, int weights2, float& azimuth_bin,
                      float& radial_bin, float& radial_start, float* weights, float* cake, std::int32_t& status)
{
    QtoIntensityCorrections corrections;
    corrections.correct_polarisation = polarisation;
    corrections.polarisation_factor = factor;
    QtoCakeOutput out{cake, cake1, cake2, weights, weights1, weights2, azimuth_bin, radial_bin, radial_start};
    // The scan record takes the bin counts in the order radial, then azimuthal; the region record
    // takes the start and end azimuths before the inner and outer radii.
    qto_cal2_cake(QtoSizes{xmaxdat, ymaxdat}, cake_core_input(xs, ys, xe, ye, data, xps, yps), mask,
                  QtoGeometry{xbeam, ybeam, distance, wavelength, rotation, tilt, 0.0f}, corrections,
                  QtoCakeRegion{start_azimuth, end_azimuth, inner, outer},
                  QtoCakeScan{scan_type, maximum_d, conserve, geometric, radial, azimuthal}, out, status);
    // The core reports the azimuthal and radial bin sizes and the radial start through out, so
    // they are read back into the caller's references only after the call returns.
    azimuth_bin = out.azimuth_bin_size;
    radial_bin = out.radial_bin_size;
    radial_start = out.radial_start;
}

// Returns the core's own result. It passes no pixel values (a null data pointer), so the plan can
// depend only on the region, mask, geometry and scan settings. BINS becomes the radial count, and
// the azimuthal count is fixed at 1.
inline bool scan_plan(int xmaxdat, int ymaxdat, int xs, int ys, int xe, int ye, const MaskByte* mask, bool conserve,
                      int scan_type, float maximum_d, float xps, float yps, float distance, float wavelength,
                      float xbeam, float ybeam, float outer, float rotation, float tilt, int bins, bool polarisation,
                      float factor, int geometric, QtoScanPlan& plan, std::int32_t& status)
{
    // Only the polarisation switch and factor are set; every other correction keeps the record's
    // defaults.
    QtoIntensityCorrections corrections;
    corrections.correct_polarisation = polarisation;
    corrections.polarisation_factor = factor;
    return qto_scan_plan(QtoSizes{xmaxdat, ymaxdat}, cake_core_input(xs, ys, xe, ye, nullptr, xps, yps), mask,
                         QtoGeometry{xbeam, ybeam, distance, wavelength, rotation, tilt, 0.0f}, corrections,
                         QtoCakeScan{scan_type, maximum_d, conserve, geometric, bins, 1}, outer, plan, status);
}

// Builds a single radial profile from the region, stopping at MAXOUT points. The number of points
// the core produced comes back in NUMOUT.
inline void tiltradial(int xmaxdat, int ymaxdat, int xs, int ys, int xe, int ye, const float* data,
                       const MaskByte* mask, bool variances_exist, float xbeam, float ybeam, float rotation, float tilt,
                       float xps, float yps, float distance, bool polarisation, float factor,
                       int /*lorentz_type: not read*/, bool equal_angle, float step, int maxout, int& numout,
                       float* xvalues, float* values, float* variances, float* weights, std::int32_t& status)
{
    // Same correction setup as the cake wrapper: polarisation only.
    QtoIntensityCorrections corrections;
    corrections.correct_polarisation = polarisation;
    corrections.polarisation_factor = factor;
    // When VARIANCES_EXIST is false, the core gets a null variances array instead of the caller's
    // pointer. The caller's array is then neither read nor written through this record.
    QtoProfile profile{maxout, numout, xvalues, values, variances_exist ? variances : nullptr, weights};
    // This wrapper takes no wavelength, so a fixed 1.0e-10 m is put in the geometry.
    qto_tiltradial(QtoSizes{xmaxdat, ymaxdat}, cake_core_input(xs, ys, xe, ye, data, xps, yps), mask,
                   QtoGeometry{xbeam, ybeam, distance, 1.0e-10f, rotation, tilt, 0.0f}, corrections, equal_angle, step,
                   profile, status);
    // The profile record holds the point count the core wrote. It is copied back so the caller's
    // NUMOUT matches the filled length of XVALUES and VALUES.
    numout = profile.numout;
}

// Re-bins the region onto a polar grid of AZIMUTH_BINS by RADIAL_BINS cells in OUTPUT, with
// matching WEIGHTS. The grid's radial extent is limited by MAXIMUM_2THETA and MAXIMUM_RADIUS.
inline void rtheta2(int xmaxdat, int ymaxdat, int xs, int ys, int xe, int ye, const float* data, const MaskByte* mask,
                    bool conserve, bool equal_angle, float xbeam, float ybeam, float rotation, float tilt, float xps,
                    float yps, float distance, bool polarisation, float factor, int lorentz, float maximum_2theta,
                    float maximum_radius, int out_dim1, int out_dim2, int azimuth_bins, int radial_bins,
                    int weights_dim1, int weights_dim2, float* weights, float* output, std::int32_t& status)
{
    QtoIntensityCorrections corrections;
    corrections.correct_polarisation = polarisation;
    corrections.polarisation_factor = factor;
    // Each output array travels with its own declared dimensions, which can be larger than the
    // numbers of bins actually filled.
    QtoPolarArrays out{output, out_dim1, out_dim2, weights, weights_dim1, weights_dim2};
    // As in the profile wrapper, the geometry carries a fixed 1.0e-10 m wavelength. The polar bins
    // record holds the conserve, equal-angle and Lorentz choices together with the limits and bin
    // counts.
    qto_rtheta2(QtoSizes{xmaxdat, ymaxdat}, cake_core_input(xs, ys, xe, ye, data, xps, yps), mask,
                QtoGeometry{xbeam, ybeam, distance, 1.0e-10f, rotation, tilt, 0.0f}, corrections,
                QtoPolarBins{conserve, equal_angle, lorentz, maximum_2theta, maximum_radius, azimuth_bins, radial_bins},
                out, status);
}
