// Calibrant refinement: the experimental geometry (beam centre, sample
// distance, wavelength, detector tilt) refined so that the cones of a
// calibrant's reflections pass through the measured ring positions, from a
// few clicks on the calibrant's first ring; the calibrant menu, the user's
// d-spacing file, the refinement options (keys beginning CALI_), the
// least-squares fits and their model functions.
//
// Units inside: metres and radians (the beam centre as the pixel coordinate
// times the pixel size); the geometry passed in and out has the beam centre
// in pixels.
#pragma once

#include "io/io_arrays.hpp"
#include "ops/diffraction/qto_powderrings.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// ---- Calibrant d-spacings -------------------------------------------------------

// One calibrant of the menu: its name and its d-spacings in Angstrom, in
// decreasing order.
struct QtoCalibrantTable {
    std::string_view name;
    std::span<const float> d_spacings; // Angstrom
};
// The six built-in calibrants, in the order of the menu.
std::span<const QtoCalibrantTable> qto_calibrant_tables();
// The table of NAME, or null (USER DEFINED, CANCEL, unknown).
const QtoCalibrantTable* qto_calibrant_table(std::string_view name);

// ---- Options ----------------------------------------------------------------------

// The refinement options, kept for the run and in the database under the
// keys CALI_NUMBER_SECTIONS, CALI_REJECT_OUTLIERS, CALI_REJECT_LIMIT,
// CALI_FULL_INFO, CALI_REFINE_BEAM, CALI_REFINE_DISTANCE,
// CALI_REFINE_WAVELENGTH, CALI_REFINE_TILT, CALI_EXTRA_ITERATIONS,
// CALI_REFINE_POLARISATION.
struct QtoCalibrantOptions {
    int number_sections = 90;
    bool reject_outliers = true;
    float reject_limit = 4.0f;
    bool full_info = true;
    bool refine_beam = true;
    bool refine_distance = true;
    bool refine_wavelength = true;
    bool refine_tilt = true;
    bool extra_iterations = false;
    bool refine_polarisation = false;
};
// The options kept for the run (read from the keys at the first
// refinement).
const QtoCalibrantOptions& qto_calibrant_options();
// The ring positions of the last pass of the last refinement.
const QtoRingStore& qto_calibrant_rings();
// True when the last refinement reached its end and stored the geometry;
// an early end leaves the stored geometry as it was, though the distance
// and wavelength arguments may hold the stored or the form's values.
bool qto_calibrant_refined();
void qto_calibrant_reset_for_tests();

// ---- Operations ---------------------------------------------------------------------

// CALIBRANT on the region of interest of DATA, the pixels of MASK left
// out: chooses the calibrant, asks the options in a form, fits the first
// ring from clicks on it, estimates the distance and refines the geometry on
// more and more rings; stores it (qto_set_geometry) only when the
// refinement reaches its end with a finite positive distance and
// wavelength. Every early end (CANCEL, escape, fewer than 3 clicks, poor
// start values, no coordinates 119999, a refused user file) leaves the
// database as it was. Reads GEOMETRY (the beam centre in pixels, kept when
// the beam is not refined; the tilt) and writes the refined geometry back;
// the distance and wavelength, and the pixel sizes of DATA, may take the
// form's values on an early end. Reads the detector gain of CORRECTIONS and
// writes its refined polarisation factor.
void qto_calibrant(bool gui, const QtoSizes& sizes, QtoDataSet& data, const MaskByte* mask,
                   QtoIntensityCorrections& corrections, QtoGeometry& geometry, std::int32_t& status);

// The calibrant menu "CALIBRATION CHOICE" over the region of interest of
// DATA (the mask shown with MASK_ON): CHOICE is a calibrant name or
// "CANCEL".
void qto_inp_calibrant(const QtoSizes& sizes, const QtoDataSet& data, bool mask_on, const MaskByte* mask,
                       std::string& choice, std::int32_t& status);

// The user's d-spacings (Angstrom, one per line) from the file chosen in
// the file selection (key CALIBRANT_USER_FILE, "sample.Ds"), at most
// MAX_VALUES, returned in metres. RETSTAT 0 read; non-zero cancelled, the
// file not read, no value, or values that are not positive and
// non-increasing (warned about; nothing returned).
void qto_calibrant_user(int max_values, int& retstat, int& num_values, float* values, std::int32_t& status);

// A least-squares refinement of FIT (beam centre, distance, wavelength,
// tilt; metres and radians) against rings 1 .. NUM_RINGS of RINGS with the
// d-spacings D_SPACINGS (metres), as HOW says, with optional rejection of
// outlying coordinates and a second refinement; the tilt rotation is
// returned in -pi .. pi. FIT.SIGMA the estimated coordinate error (mm;
// -1.7e38 missing).
void qto_fitcalibrant(const QtoRingRefinement& how, int max_rings, int num_rings, const float* d_spacings,
                      QtoRingStore& rings, QtoRingGeometry& fit, std::int32_t& status);

// One least-squares refinement (two runs of the fit engine) of the six
// geometry values of FIT against the coordinates of rings 1 .. NUM_RINGS of
// RINGS (HOW's rejection is not used). No coordinates: "ERROR: There are no
// coordinates to fit !" and 119999, nothing changed.
void qto_lsqcalibrant(const QtoRingRefinement& how, int max_rings, int num_rings, const float* d_spacings,
                      QtoRingStore& rings, QtoRingGeometry& fit, std::int32_t& status);

// The model function of qto_lsqcalibrant: USER1 is the QtoRingFit; the
// parameters X and Y beam centre, distance, wavelength, tilt rotation,
// tilt angle; one cone residual (mm) per coordinate, ring by ring.
void qto_funcalibrant(bool mask_flag, int xmaxdat, int ymaxdat, const float* data, const MaskByte* mask,
                      int xstrelm, int ystrelm, int xendelm, int yendelm, void* user1, void* user2, void* user3,
                      void* user4, int npar, float* params, int xmaxmod, int ymaxmod, bool aligned, int& stop,
                      float* model, std::int32_t& status);

// The polarisation factor from the integrated intensities of rings 1 ..
// NUM_RINGS at the distance D; POLARISATION changed only by a converged fit.
void qto_lsqpolarisation(float distance, int max_rings, int num_rings, int max_coordinates, QtoRingStore& rings,
                         float& polarisation, std::int32_t& status);
// Its model function: USER1 the QtoRingFit; parameters the factor and the
// distance.
void qto_funpolarisation(bool mask_flag, int xmaxdat, int ymaxdat, const float* data, const MaskByte* mask,
                         int xstrelm, int ystrelm, int xendelm, int yendelm, void* user1, void* user2, void* user3,
                         void* user4, int npar, float* params, int xmaxmod, int ymaxmod, bool aligned, int& stop,
                         float* model, std::int32_t& status);
