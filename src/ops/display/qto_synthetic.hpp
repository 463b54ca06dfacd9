// Synthetic data for testing and simulation: a zero data region of a chosen
// size, a rotated elliptical 2-D Gaussian, a circularly symmetric function
// from a radial profile held in the memory, a Gaussian powder ring on a
// possibly tilted detector, a constant over a triangle, and a smooth
// surface through clicked points into the memory.
//
// Arguments follow menu/qto_calling.hpp: arrays XMAXDAT by YMAXDAT
// (32-bit floats, column-major, 1-based; the array sizes and the data sets
// as records), the region of interest as four inclusive limits, axis values
// at the pixel centres, the status last.
// Pixel i spans pixel coordinates i - 1 to i; pixel sizes are metres.
#pragma once

#include "model/qto_model.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// CREATE DATA: asks "X DATA SIZE" and "Y DATA SIZE" (1 .. XMAXDAT,
// 1 .. YMAXDAT) into the defined extent; the region becomes the whole
// extent, its data (and variances) 0.0, the axes the pixel centres
// (0.5, 1.5, ...), the title "Simulated Data" with the labels "Columns",
// "Rows", "Intensity". Checks only the array sizes. Writes DATA's extent,
// region, values (variances with VARIANCES_EXIST), axes, title and labels;
// its defined flag is the caller's.
void qto_createdata(bool variances_exist, const QtoSizes& sizes, QtoDataSet& data, std::int32_t& status);

// GAUSSIAN: adds to the region a rotated elliptical Gaussian asked in data
// coordinates (centre, maximum, orientation of the first axis in degrees
// anticlockwise from X, standard deviations along both axes), cut at 5
// standard deviations. Widths of 0 are refused by the profile (20021).
void qto_gaussian(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* xaxis,
                  const float* yaxis, float* data, std::int32_t& status);

// SYMMETRIC FUNCTION: adds to DATA's region the circularly symmetric
// function whose radial profile is row 1 of MEMORY, elements 1 .. its
// XNUMDAT (element k at radius k - 0.5 in units of its X pixel size),
// linearly interpolated, about a centre asked in pixel coordinates. The
// radius of a pixel is taken in metres (DATA's pixel sizes). Checks nothing
// itself (the profile routine does).
void qto_symfun(const QtoSizes& sizes, const QtoDataSet& memory, QtoDataSet& data, std::int32_t& status);

// The powder ring kernel: adds INTENSITY exp(-d^2 / 2) to every pixel of
// DATA's region whose distance from the ring, d = |r - D tan(2-theta)| /
// WIDTH, is at most 5, r being the effective radius of the pixel centre on
// a detector tilted by the geometry's tilt angle in the plane at its tilt
// rotation from X, with the geometry's beam centre (pixels) and sample
// distance D, DATA's pixel sizes and WIDTH in metres, TWO_THETA in radians.
// Reads DATA's region and pixel sizes and adds to its values; wavelength
// and detector rotation are not read. Refuses with the mathematics base:
// 20001, 20002 sizes, 20005, 20006 the region (also a start below 1), 20021
// a width or pixel size not above 0.
void qto_addpowderring(const QtoSizes& sizes, QtoDataSet& data, const QtoGeometry& geometry, float two_theta,
                       float intensity, float width, std::int32_t& status);

// TRIANGLE: asks the three vertex pixels and a constant (graphical
// questions) and adds the constant once to every pixel of the filled
// triangle inside the region (vertices included once). A triangle of more
// than 4096 rows gives the raster status and changes nothing.
void qto_triangle(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, float* data,
                  std::int32_t& status);

// SURFACE INTERPOLATION: draws the region as an image, takes up to 500
// clicked points, gives each the mean of the 3 by 3 pixels about it, asks
// "RMS CLOSENESS OF FIT" and fits a smoothing bicubic spline surface
// through the points (data coordinates), evaluated over DATA's region into
// MEMORY's values (nothing else of MEMORY is written). MADE becomes true
// only when the surface was made (a fit that fails writes its warning and
// leaves it, and the memory, alone).
void qto_surface(const QtoSizes& sizes, const QtoDataSet& data, QtoDataSet& memory, bool& made, std::int32_t& status);

// The remembered answers back at their start values (tests only).
void qto_synthetic_reset_for_tests();
