// Tilt and beam centre from powder rings whose d-spacings are unknown: every
// ring is a cone of its own free opening angle, and the beam centre, the two
// tilt angles and optionally the sample distance are fitted so that the
// cones pass through the measured ring positions. A set of ellipses fits
// two mirror-image combinations of beam centre and tilt equally well, so
// the fit is run from both and one is chosen.
//
// Lengths in metres and angles in radians inside; fit parameters in order:
// X and Y beam centre, distance, tilt rotation, tilt angle, then the cone
// angle 2-theta of each ring.
#pragma once

#include "ops/diffraction/qto_powderrings.hpp"

#include <cstdint>
#include <string_view>

// A fitted geometry of the tilt refinement. Like the ring store it keeps
// metres inside: the beam centre is the pixel coordinate times the pixel
// size; the cone angle of each ring in TWO_THETA (the wavelength is not
// used).
using QtoTiltSolution = QtoRingGeometry;

// One least-squares refinement (two runs of the fit engine) of the
// geometry of FIT (distance, beam centre, tilt) and its cone angles
// TWO_THETA(1..NUM_RINGS) against rings 1 .. NUM_RINGS of RINGS, refining
// what HOW says (its rejection is not used). FIT.SIGMA the coordinate error
// (metres; 0 for a perfect fit, -1.7e38 when the coordinates do not
// outnumber the parameters). No coordinates: "ERROR: There are no
// coordinates to fit !" and 119999, nothing changed.
void qto_lsqpowder(const QtoRingRefinement& how, int max_rings, int num_rings, QtoRingStore& rings,
                   QtoTiltSolution& fit, std::int32_t& status);

// The same with optional rejection of outlying coordinates (HOW.REJECT,
// HOW.REJECT_LIMIT standard deviations) and a second refinement; the
// rotation comes back in -pi .. pi.
void qto_fitpowder(const QtoRingRefinement& how, int max_rings, int num_rings, QtoRingStore& rings,
                   QtoTiltSolution& fit, std::int32_t& status);

// The model function: USER1 is the QtoRingFit; one cone residual (metres)
// per coordinate, ring by ring.
void qto_funpowder(bool mask_flag, int xmaxdat, int ymaxdat, const float* data, const MaskByte* mask, int xstrelm,
                   int ystrelm, int xendelm, int yendelm, void* user1, void* user2, void* user3, void* user4,
                   int npar, float* params, int xmaxmod, int ymaxmod, bool aligned, int& stop, float* model,
                   std::int32_t& status);

// Prints a fit: beam centre (mm and pixels), each cone's 2-theta, the tilt
// angles and the coordinate error.
void qto_tilt2info(float x_pixel_size, float y_pixel_size, int max_rings, int num_rings, float x_beam_centre,
                   float y_beam_centre, const float* two_theta, float tilt_rotation, float tilt_angle, float sigma,
                   std::int32_t& status);

// The refinement from measured rings (unweighted; HOW says what is refined
// and whether outliers are rejected): the first ring's fitted ELLIPSE gives
// the start values, each ring's radius RADII(k) its start cone angle at
// START.DISTANCE. SOLUTION 1 starts from the tilt towards the ellipse's long
// axis, SOLUTION 2 (fitted only when both beam centre and tilt are refined;
// NUM_SOLUTIONS 2) from the opposite tilt. A geometry not refined keeps the
// value of START (beam centre, tilt). Rotations come back near -pi .. pi.
void qto_tiltsolutions(const QtoRingRefinement& how, int num_rings, const float* radii, const QtoRingEllipse& ellipse,
                       const QtoRingGeometry& start, QtoRingStore& rings, int& num_solutions,
                       QtoTiltSolution solutions[2], std::int32_t& status);

// A rotation above pi loses pi and one below -pi gains pi, the tilt then
// changing sign: the same tilted plane.
void qto_tiltnormalise(float& tilt_rotation, float& tilt_angle);

// TILT on the region of interest of DATA, the pixels of MASK left out:
// the options in the terminal (GUI false) or in the geometry form and the
// options form, the first ring and further rings clicked, their positions
// measured and the fit run from both mirror-image starts; with two
// solutions the user chooses ("WHICH SOLUTION", the one of smaller error
// offered). Reads and writes GEOMETRY (beam centre in pixels, distance,
// wavelength, tilt) and the pixel sizes of DATA as the dialogues and the
// fit leave them; CANCEL, a user escape or nothing to refine leave the
// geometry as the dialogues left it. CORRECTIONS is not read.
void qto_tiltcentre(bool gui, const QtoSizes& sizes, QtoDataSet& data, const MaskByte* mask,
                    const QtoIntensityCorrections& corrections, QtoGeometry& geometry, std::int32_t& status);
// The options back at their start-of-run values.
void qto_tiltcentre_reset_for_tests();
