// The least-squares fits behind the beam-centre methods, also used on ring
// coordinates by the calibrant and tilt refinements: a circle and an
// ellipse through coordinates, a rotated 2-D Gaussian on the direct-beam
// mark, and the symmetry centre of a 1-D profile. Each runs on ma_modelfit;
// what a model needs beyond the arrays travels in its pass-through
// arguments.
#pragma once

#include "io/io_arrays.hpp"
#include "model/qto_region.hpp"

#include <cstdint>

// Most coordinates a circle or ellipse fit takes.
constexpr int QTO_MAX_CIRCLE_COORDINATES = 720;

// Circle through N coordinates (metres or any one unit): centre and radius,
// and the root-mean-square of the radial residuals. DIMENSION below 1 gives
// 110001; N below 3, above DIMENSION or above 720 gives 110005. A fit that
// ends badly writes "WARNING: Problem fitting the circle" and returns the
// parameters reached.
void qto_lsqcircle(int dimension, int n, const float* x_coordinates, const float* y_coordinates, float& x_centre,
                   float& y_centre, float& radius, float& rms_residual, std::int32_t& status);

// Ellipse through N coordinates: centre, first and second radius (first >=
// second), angle of the first axis from the X axis (radians, -pi/2 ..
// pi/2) and the estimated coordinate error (0 for a perfect fit, -1.7e38
// when N is 5 and the error is undetermined). DIMENSION below 1 gives
// 110001; N below 5, above DIMENSION or above 720 gives 110017.
void qto_lsqellipse(int dimension, int n, const float* x_coordinates, const float* y_coordinates, float& x_centre,
                    float& y_centre, float& radius1, float& radius2, float& angle, float& error,
                    std::int32_t& status);

// A rotated 2-D Gaussian plus a constant background: the centre (pixel
// coordinates), height, the two widths (pixels), the angle of the first
// axis (radians) and the background.
struct QtoGaussian2d {
    float x_centre = 0.0f, y_centre = 0.0f;
    float height = 0.0f;
    float width1 = 0.0f, width2 = 0.0f;
    float angle = 0.0f;
    float background = 0.0f;
};

// The Gaussian fitted over REGION of DATA (SIZES): GAUSSIAN holds the start
// values in and the fitted values out. FIT_INFO is the engine's result
// code; MEAN_SQUARE the sum of squares over the region's pixel count.
void qto_lsqgaussian(const QtoSizes& sizes, const float* data, const QtoRegion& region, QtoGaussian2d& gaussian,
                     int& fit_info, float& mean_square, std::int32_t& status);

// Symmetry centre C of the profile over elements FIRST .. LAST (element i
// spans i-1 .. i): every unmasked element is compared with the profile
// interpolated at its mirror position 2C - (i - 0.5). N below 1 gives
// 110001.
void qto_lsq1dsymmetry(int n, int first, int last, const float* profile, const MaskByte* mask, float& centre,
                       std::int32_t& status);

// The mirror positions 2C - (i - 0.5) of elements FIRST .. LAST into
// POSITIONS (1-based over LENGTH elements).
void qto_subprojectfit(int length, int first, int last, float centre, float* positions);

// The model functions of the fits above (fit-model callbacks).
// Circle and ellipse: USER1 and USER2 are the X and Y coordinates (const
// float*), the region 1..N by 1..1, the model the residuals.
void qto_funcircle(bool mask_flag, int xmaxdat, int ymaxdat, const float* data, const MaskByte* mask, int xstrelm,
                   int ystrelm, int xendelm, int yendelm, void* user1, void* user2, void* user3, void* user4,
                   int npar, float* params, int xmaxmod, int ymaxmod, bool aligned, int& stop, float* model,
                   std::int32_t& status);
void qto_funellipse(bool mask_flag, int xmaxdat, int ymaxdat, const float* data, const MaskByte* mask, int xstrelm,
                    int ystrelm, int xendelm, int yendelm, void* user1, void* user2, void* user3, void* user4,
                    int npar, float* params, int xmaxmod, int ymaxmod, bool aligned, int& stop, float* model,
                    std::int32_t& status);
// The Gaussian over the region, the model array sized to the region.
void qto_fungaussian(bool mask_flag, int xmaxdat, int ymaxdat, const float* data, const MaskByte* mask,
                     int xstrelm, int ystrelm, int xendelm, int yendelm, void* user1, void* user2, void* user3,
                     void* user4, int npar, float* params, int xmaxmod, int ymaxmod, bool aligned, int& stop,
                     float* model, std::int32_t& status);
// The mirror residuals of the profile (DATA, MASK), aligned with it.
void qto_fun1dsymmetry(bool mask_flag, int xmaxdat, int ymaxdat, const float* data, const MaskByte* mask,
                       int xstrelm, int ystrelm, int xendelm, int yendelm, void* user1, void* user2, void* user3,
                       void* user4, int npar, float* params, int xmaxmod, int ymaxmod, bool aligned, int& stop,
                       float* model, std::int32_t& status);
