// Simulated detector images: a 2-theta scan turned into the powder rings of
// a possibly tilted flat detector (2-THETA TO RINGS), and the polarisation
// factor of an untilted detector applied to an image (POLARISATION EFFECT).
//
// Arrays are 1-based and column-major, X fastest, with their declared sizes
// passed in; regions are inclusive pixel limits.
#pragma once

#include "model/qto_model.hpp"
#include "ops/diffraction/qto_geometry.hpp"

#include <cstdint>
#include <string>

// A 1-D scan the kernel reads: elements FIRST..LAST of X (2-theta in
// degrees, strictly increasing) and VALUES, arrays of MAXDAT values.
struct QtoRingScan {
    int maxdat = 0, first = 1, last = 0;
    const float* x = nullptr;
    const float* values = nullptr;
};

// The simulation kernel. Every pixel of REGION of MDATA (SIZES) gets the
// scan linearly interpolated at the pixel centre's 2-theta on CONE (the
// first or last scan value outside the scan) times cos^3(2-theta), and with
// the corrections' polarisation switch times the polarisation factor of
// their factor. Writes "INFO: Number of rows treated = ..." after every
// 500th row. Sizes below 1 give 110001 / 110002, a region outside the
// arrays 110005 / 110006, a scan of fewer than two values or outside its
// arrays 110005, X values that do not strictly increase 110013; MDATA is
// then unchanged.
void qto_cal_rings(const QtoCone& cone, const QtoIntensityCorrections& corrections, const QtoRingScan& scan,
                   const QtoSizes& sizes, const QtoRegion& region, float* mdata, std::int32_t& status);

// 2-THETA TO RINGS: the scan in row YSTRELM of CURRENT's region (elements
// XSTRELM .. XENDELM, X axis in degrees) simulated into the memory over an
// output region chosen in the form with the sample distance, polarisation,
// beam centre, tilt and pixel sizes; the current data is not changed.
// Reads CURRENT's region, title, X axis and values; edits the pixel sizes,
// the geometry's beam centre, distance and tilt and the corrections'
// polarisation switch and factor; writes MEMORY's arrays, title, X and Y
// labels, extent, region and defined flag. A scan whose X values do not
// strictly increase, or an output region whose start exceeds its end, is
// refused with a warning and nothing changes; a user escape from the form
// (status user escape) changes nothing either.
void qto_2thetatorings(const QtoSizes& sizes, const QtoDataSet& current, float& x_pixel_size, float& y_pixel_size,
                       QtoGeometry& geometry, QtoIntensityCorrections& corrections, QtoDataSet& memory,
                       std::int32_t& status);

// POLARISATION EFFECT: every pixel of the region (masked or not) multiplied
// by the polarisation factor of an untilted detector, its variance by the
// square of it. Factor, pixel sizes, distance and beam centre come from the
// form; the beam centre and distance start from the stored geometry, the
// factor from the last call (0.96 at first). The pixel sizes answered are
// returned; nothing is stored in the internal database.
void qto_polarisation(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                      float& x_pixel_size, float& y_pixel_size, bool variances_exist, float* data,
                      float* variances, std::int32_t& status);

// The kernel of POLARISATION EFFECT on REGION of DATA (and VARIANCES when
// not null): reads the geometry's beam centre (pixels) and distance
// (metres); the detector is taken as untilted.
void qto_cal_polarisation(float polarisation, const QtoGeometry& geometry, float x_pixel_size, float y_pixel_size,
                          const QtoSizes& sizes, const QtoRegion& region, float* data, float* variances,
                          std::int32_t& status);
