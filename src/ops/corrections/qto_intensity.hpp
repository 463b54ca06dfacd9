// Intensity corrections of integrating detectors, each in place on the
// region of interest of the current data: the read-out decay of an imaging
// plate (qto_decay), the mapping of raw to linear intensities through a
// calibration table (qto_clinearise), the optical densities of scanned film
// (qto_linearise) and the logarithmic values of an imaging-plate scanner
// (qto_fuji).
//
// Images are XMAXDAT by YMAXDAT, column-major, 1-based; regions are four
// inclusive pixel limits. Entry checks of every routine: XMAXDAT < 1 gives
// 110001, YMAXDAT < 1 110002, a column range outside 1 .. XMAXDAT or
// reversed 110005, a row range 110006; nothing is asked afterwards. The
// answers are kept as the next defaults for the rest of the run.
#pragma once

#include "ops/corrections/qto_corrections.hpp"

#include <cstdint>

// Decay of the stored signal between exposure and read-out. The plate is
// read from the top, row r (YNUMDAT - r) line times after the first line;
// each row is scaled by the mean remaining fraction of the top row of the
// region over its own (variances by the square). Writes
// "INFO: Maximum correction factor = " with the factor of row YSTRELM.
// Decay constants that leave no signal in some row (a fraction of zero)
// change nothing and write a warning.
void qto_decay(int xmaxdat, int ymaxdat, int ynumdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
               bool variances_exist, float* data, float* variances, std::int32_t& status);

// Raw to linear intensities through a table of (raw, linear) pairs read from
// a text file (at most 500). The raw values must be positive: a zero gives
// 21003, one at or below 1.0e-37 21004, and the data are left unchanged.
// The ratio linear / raw is fitted as a polynomial of log10(raw).
void qto_clinearise(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, float* data,
                    std::int32_t& status);

// The mapping of a fitted table: SERIES the Chebyshev series of the ratio
// linear / raw over log10(raw) in L_LO .. L_HI (its XMIN < XMAX).
// Inside the range a pixel becomes ratio x value; outside it the mapping
// goes on with slope one from the value at the nearer end. Values below
// 1.0e-10 (and not-a-number) take the logarithm of 1.0e-10.
void qto_clinearise_apply(const QtoSizes& sizes, const QtoRegion& region, const QtoChebyshevSeries& series, float* data,
                          std::int32_t& status);

// Scanned-film optical densities to linear intensities, with the variances
// estimated from the unconverted values when variances exist (1.0e10 for
// values below the fog level or above saturation).
void qto_linearise(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, bool variances_exist,
                   float* data, float* variances, std::int32_t& status);

// Logarithmic imaging-plate scanner values to linear ones:
// 100 * (4000 / S) * 10**(L * (IN / 2**b - 0.5)) through a table of 2**b
// entries indexed by the value rounded to the nearest integer (halves away
// from zero). Values below the table take its first entry, values beyond it
// its last (not-a-number the first).
void qto_fuji(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, float* data,
              std::int32_t& status);

// Test seam: the remembered answers back at their start values.
void qto_intensity_reset_for_tests();
