// The least-squares engine: non-linear fit of a model to a region of an
// image by the damped least-squares (Levenberg-Marquardt) method, and the
// signature of the model function every fit of the system supplies.
//
// Arrays follow ma_array.hpp: 32-bit reals declared XMAX by YMAX,
// column-major, 1-based, X fastest; the mask one byte per element
// (non-zero = masked).
#pragma once

#include "io/io_arrays.hpp"

#include <cstdint>

// The model function (fit-model callback). ma_modelfit calls it once per
// evaluation with the trial parameters and it must:
//   - write MODEL for every element of the region XSTRELM..XENDELM by
//     YSTRELM..YENDELM: with ALIGNED, element (x, y) of the region is
//     MODEL(x, y) of the XMAXMOD by YMAXMOD array; otherwise it is
//     MODEL(x - XSTRELM + 1, y - YSTRELM + 1);
//   - set STOP on every call: 0 to go on, any other value ends the fit
//     (result code 3);
//   - leave STATUS good, or set it to end the fit at once (the status is
//     returned by ma_modelfit).
// PARAMS holds all NPAR parameters in real units (the fixed ones too); the
// model function may adjust them, and the engine takes the adjusted values.
// DATA and MASK are the caller's arrays (MASK may be null when the mask
// flag is false). USER1..USER4 are handed through untouched: the caller
// passes the addresses of its own objects and the model function casts
// them back to the same types (see docs/DESIGN.md, "Model functions").
using MaModelFunction = void (*)(bool mask_flag, int xmaxdat, int ymaxdat, const float* data,
                                 const MaskByte* mask, int xstrelm, int ystrelm, int xendelm, int yendelm,
                                 void* user1, void* user2, void* user3, void* user4, int npar, float* params,
                                 int xmaxmod, int ymaxmod, bool aligned, int& stop, float* model,
                                 std::int32_t& status);

// Fits the free parameters of PARAMS (those whose CONSTRAINED entry is
// false) by minimising the sum of squared residuals over the region:
//   residual = MODEL (SUBTRACT false) or MODEL - DATA (SUBTRACT true),
//   divided by SIGMA with the WEIGHT flag; with the MASK flag masked
//   elements give no residual.
// Each free parameter is iterated as (p - p0) / SCALES(i) + 100.
//
// VERBOSITY 0 silent, 1 one line per accepted iteration with its sum of
// squares, 2 also one line per evaluation. MODE 1 (column-norm scaling; 2
// is taken as 1). The fit stops after MAX_FUN_CALLS evaluations at most;
// TOLERANCE serves the three convergence tests; FACTOR bounds the first
// step; EPSFCN is the relative error of the model values (difference step
// sqrt(max(EPSFCN, 2.3842e-7))). MASK may be null without the MASK flag,
// SIGMA without the WEIGHT flag, DATA without the SUBTRACT flag (the model
// function receives them as given).
//
// On return PARAMS hold the fitted values in real units, and MODEL (over
// the region) and SUM_OF_SQUARES belong to them; CALLS_MADE counts the
// evaluations. INFO: 0, -1, -2, -3 converged (sum of squares, parameters,
// both, gradient); -10 no free parameter; 1 more free parameters than
// residuals; 2 no work space; 3 the model function ended the fit; 4 too
// many evaluations; 5, 6, 7 tolerance too small (sum of squares,
// parameters, gradient). Codes 1 and 3 to 7 write their line.
//
// Status errors: 20001, 20002, 20005, 20006 bad sizes or region (or a model
// array too small for it), 20017 MAX_FUN_CALLS < 1, 20021 a free parameter
// whose scale is 0 or not finite, 21014 a SIGMA that is not positive for a
// residual element, or residuals that are not finite at an accepted point
// or in the Jacobian.
void ma_modelfit(int verbosity, MaModelFunction model_function, bool mask_flag, bool weight_flag,
                 bool subtract_flag, int xmaxdat, int ymaxdat, const float* data, const MaskByte* mask,
                 const float* sigma, int xstrelm, int ystrelm, int xendelm, int yendelm, int mode, int max_fun_calls,
                 float tolerance, float factor, float epsfcn, void* user1, void* user2, void* user3, void* user4,
                 int npar, const bool* constrained, const float* scales, int xmaxmod, int ymaxmod, bool aligned,
                 float* params, float* model, int& info, int& calls_made, float& sum_of_squares,
                 std::int32_t& status);
