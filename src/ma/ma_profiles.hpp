// Model profiles added to model arrays, and random deviates.
//
// 1-D: MODEL(1..MAXDAT), element i at the coordinate i - 0.5, the elements
// STRELM..ENDELM (1 <= STRELM <= ENDELM <= MAXDAT) receive the profile,
// added to what they hold. 2-D: DATA(XMAXDAT, YMAXDAT) column-major, the
// region XSTRELM..XENDELM by YSTRELM..YENDELM; ma_2gaussian works in pixel
// coordinates (pixel (x, y) centred at (x - 0.5, y - 0.5)), ma_2dgaussian
// and ma_2dpolargau in data coordinates (pixel (x, y) at (XAXIS(x),
// YAXIS(y))). Angles are radians from the X axis towards the Y axis.
//
// MODE: 0 the nearest entry of a precomputed table, 1 linear interpolation
// between the two neighbouring entries, 9 the exact formula. The tables
// (Gaussian to 5 sigma, Lorentzian to 15 HWHM, polar Gaussian to a squared
// distance of 36) are built on first use and kept for the run.
//
// Checks, in this order, set 20000 plus: 1 MAXDAT (XMAXDAT) < 1, 2 YMAXDAT
// < 1, 5 the X (1-D) range, 6 the Y range, 21 a width or period out of
// range, 17 an unknown MODE or option.
#pragma once

#include <cstdint>

// ---- 1-D profiles ----------------------------------------------------------------

// AMPLITUDE * exp(-(x - ORIGIN) ln 2 / HALF_LIFE) on every element.
void ma_1dexpdecay(int maxdat, int strelm, int endelm, float amplitude, float origin, float half_life, int mode,
                   float* model, std::int32_t& status);

// AMPLITUDE * exp(-((x - CENTRE) / SIGMA)^2 / 2) on the elements within
// CUTOFF sigmas.
void ma_1dgaussian(int maxdat, int strelm, int endelm, float amplitude, float centre, float sigma, float cutoff,
                   int mode, float* model, std::int32_t& status);

// AMPLITUDE * HWHM^2 / ((x - CENTRE)^2 + HWHM^2); the table modes stop at
// 15 HWHM, MODE 9 reaches every element.
void ma_1dlorentzian(int maxdat, int strelm, int endelm, float amplitude, float centre, float hwhm, int mode,
                     float* model, std::int32_t& status);

// AMPLITUDE * cos(2 pi (x - ORIGIN) / PERIOD) on every element.
void ma_1dsinusoidal(int maxdat, int strelm, int endelm, float amplitude, float origin, float period, int mode,
                     float* model, std::int32_t& status);

// Voigt profile of Gaussian SIGMA and Lorentzian HWHM whose height at the
// centre is AMPLITUDE; either width below 1e-10 gives the other profile
// alone (MODE 1, the Gaussian cut at 5 sigmas).
void ma_1dvoigtian(int maxdat, int strelm, int endelm, float amplitude, float centre, float sigma, float hwhm,
                   int mode, float* model, std::int32_t& status);

// exp(-X^2 / 2) for X >= 0 (in sigmas); the table modes give 0 from 5 on,
// MODE 2 is the exact formula as 9. A failed check or a bad status on entry
// returns -1.0.
float ma_gaussian(float x, int mode, std::int32_t& status);

// The complex error function w(X + iY) = exp(-z^2) erfc(-iz) (the status is
// not consulted).
void ma_werf(double x, double y, double& re, double& im, std::int32_t& status);

// ---- 2-D profiles ----------------------------------------------------------------

// Rotated elliptical Gaussian of HEIGHT about (XCENTRE, YCENTRE) in data
// coordinates, widths SIGMA1 along ANGLE and SIGMA2 across, cut at CUTOFF
// sigmas along either axis.
void ma_2dgaussian(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const float* xaxis, const float* yaxis, float height, float xcentre, float ycentre, float sigma1,
                   float sigma2, float angle, float cutoff, int mode, float* data, std::int32_t& status);

// The same in pixel coordinates.
void ma_2gaussian(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, float height,
                  float xcentre, float ycentre, float sigma1, float sigma2, float angle, float cutoff, int mode,
                  float* data, std::int32_t& status);

// Gaussian in polar coordinates about (XCENTRE, YCENTRE) whose peak is at
// (XPEAK, YPEAK): widths RADIAL_SIGMA along the radius and ANGULAR_SIGMA
// (radians) in azimuth, cut where the squared normalised distance exceeds
// CUTOFF^2 (CUTOFF at most 6). A zero width adds nothing.
void ma_2dpolargau(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const float* xaxis, const float* yaxis, float height, float xpeak, float ypeak, float xcentre,
                   float ycentre, float radial_sigma, float angular_sigma, float cutoff, int mode, float* data,
                   std::int32_t& status);

// The polar Gaussian over the pixel rectangle X1..X2, Y1..Y2 (no checks).
void ma_2gpgcl(int xmaxdat, int ymaxdat, const float* xaxis, const float* yaxis, int x1, int y1, int x2, int y2,
               float height, float radius, float azimuth, float xcentre, float ycentre, float radial_sigma,
               float angular_sigma, float cutoff, int mode, float* data);

// ---- Random deviates --------------------------------------------------------------

// Uniform deviate in (0, 1) from three congruential generators and a
// shuffle table. A negative IDUM (or the first call) restarts the sequence
// from that seed; IDUM is then set to 1. A bad status on entry gives -1.0.
float ma_rand1(int& idum, std::int32_t& status);

// Poisson deviate of MEAN from the program's one sequence, which starts at
// seed 1 in every run (so noise is the same from run to run). MEAN < 0 (or
// not a number) gives -1 and 20021; very large means are held at the
// largest integer.
int ma_poisson(float mean, std::int32_t& status);

// Replaces every value of the region (row by row) by a Poisson deviate of
// that mean when OPTION < 0. A negative value stops the noise there with
// 20021, leaving it and every later value unchanged. OPTION >= 0 writes
// "NOT IMPLEMENTED YET", changes nothing and gives 20017.
void ma_2dpoisson(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, float option,
                  float* data, std::int32_t& status);

// Back to the state at start-up (only tests call them): the tables not
// built; the random sequence not started and the Poisson seed back at 1.
void ma_profiles_reset_for_tests();
void ma_random_reset_for_tests();
