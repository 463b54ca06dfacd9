// Simulated detector images: a 2-theta scan turned into the powder rings of
// a possibly tilted flat detector (2-THETA TO RINGS), and the polarisation
// factor of an untilted detector applied to an image (POLARISATION EFFECT).
//
// Arrays are 1-based and column-major, X fastest, with their declared sizes
// passed in; regions are inclusive pixel limits.
#pragma once

#include "ops/diffraction/qto_geometry.hpp"

#include <cstdint>
#include <string>

// The simulation kernel. The scan is SCAN_X (2-theta in degrees, strictly
// increasing) and SCAN_VALUES, elements FIRST..LAST of arrays of SCAN_MAXDAT
// values. Every pixel of the region of MDATA (XMAXDAT by YMAXDAT) gets the
// scan linearly interpolated at the pixel centre's 2-theta on CONE (the first
// or last scan value outside the scan) times cos^3(2-theta), and with
// POLARISATION times the polarisation factor of FACTOR. Writes
// "INFO: Number of rows treated = ..." after every 500th row. Sizes below 1
// give 110001 / 110002, a region outside the arrays 110005 / 110006, a scan
// of fewer than two values or outside its arrays 110005, X values that do
// not strictly increase 110013; MDATA is then unchanged.
void qto_cal_rings(const QtoCone& cone, bool polarisation, float factor, int scan_maxdat, int first, int last,
                   const float* scan_x, const float* scan_values, int xmaxdat, int ymaxdat, int xstrelm,
                   int ystrelm, int xendelm, int yendelm, float* mdata, std::int32_t& status);

// 2-THETA TO RINGS: the scan in row YSTRELM of DATA (elements XSTRELM ..
// XENDELM, X axis in degrees) simulated into the memory over an output
// region chosen in the form with the sample distance, polarisation, beam
// centre, tilt and pixel sizes; the current data is not changed. A scan
// whose X values do not strictly increase, or an output region whose start
// exceeds its end, is refused with a warning and nothing changes; a user
// escape from the form (status user escape) changes nothing either.
void qto_2thetatorings(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                       const std::string& title, const std::string& xlabel, const std::string& ylabel,
                       const std::string& zlabel, const float* xaxis, const float* yaxis, const float* data,
                       float& sample_distance, bool& polarisation, float& polarisation_factor,
                       float& x_beam_centre, float& y_beam_centre, float& tilt_rotation, float& tilt_angle,
                       bool& memory_defined, std::string& mtitle, std::string& mxlabel, std::string& mylabel,
                       std::string& mzlabel, int& mxnumdat, int& mynumdat, int& mxstrelm, int& mystrelm,
                       int& mxendelm, int& myendelm, float* mxaxis, float* myaxis, float* mdata,
                       float& x_pixel_size, float& y_pixel_size, std::int32_t& status);

// POLARISATION EFFECT: every pixel of the region (masked or not) multiplied
// by the polarisation factor of an untilted detector, its variance by the
// square of it. Factor, pixel sizes, distance and beam centre come from the
// form; the beam centre and distance start from the stored geometry, the
// factor from the last call (0.96 at first). The pixel sizes answered are
// returned; nothing is stored in the internal database.
void qto_polarisation(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                      float& x_pixel_size, float& y_pixel_size, bool variances_exist, float* data,
                      float* variances, std::int32_t& status);

// The kernel of POLARISATION EFFECT on the region of DATA (and VARIANCES
// when not null), with the beam centre in pixels and the distance in metres.
void qto_cal_polarisation(float polarisation, float x_pixel_size, float y_pixel_size, float sample_distance,
                          float x_beam_centre, float y_beam_centre, int xmaxdat, int ymaxdat, int xstrelm,
                          int ystrelm, int xendelm, int yendelm, float* data, float* variances,
                          std::int32_t& status);
