// Crystallography and fibre-pattern helpers: the conversion of a unit cell
// between real and reciprocal space (UNIT CELL PARAMETERS), and the
// prediction of where the reflections of a fibre - a crystal cell rotating
// about one axis, the fibre axis Z - fall on the flat detector of the
// stored experimental geometry (DIFFRACTION PATTERN).
//
// Units: real-cell lengths in Angstrom, reciprocal-cell lengths in inverse
// Angstrom, angles in radians (the questions ask degrees). Each reciprocal
// axis of the fibre is given by its length, THETA (its angle from the fibre
// axis Z) and PHI (its angle about Z from the beam direction X). Detector
// positions are pixel coordinates with fractions.
#pragma once

#include "model/qto_model.hpp"

#include <cstdint>
#include <string_view>

// ---- Unit cells ---------------------------------------------------------------

// A unit cell: three lengths (Angstrom in real space, inverse Angstrom in
// reciprocal space) and three angles (radians).
struct QtoCell {
    double a = 0.0, b = 0.0, c = 0.0;
    double alpha = 0.0, beta = 0.0, gamma = 0.0;
};

// Real cell to reciprocal cell, with the real cell's volume V (cubic
// Angstrom). A cell without a volume (lengths of zero, angles that cannot
// close a cell or lay its axes in one plane) gives 110017 and leaves the
// outputs unchanged.
void qto_unit2reciprocal(const QtoCell& cell, double& volume, QtoCell& reciprocal, std::int32_t& status);
// Reciprocal cell to real cell, with the reciprocal cell's volume V*; the
// same refusal as above.
void qto_recip2unit(const QtoCell& reciprocal, double& volume_star, QtoCell& cell, std::int32_t& status);

// UNIT CELL PARAMETERS: asks the direction and one cell (the kept values
// offered), converts it and prints the other cell and the volume. Both
// cells are kept for the run, so the computed one is offered when the other
// direction is chosen. A cell without a volume is warned about and nothing
// is kept.
void qto_reciprocal(std::int32_t& status);

// ---- Fibre diffraction pattern ---------------------------------------------------

// One reciprocal axis of the fibre: length (inverse Angstrom), THETA from
// the fibre axis and PHI about it from the beam (radians).
struct QtoFibreAxis {
    float length = 0.0f;
    float theta = 0.0f;
    float phi = 0.0f;
};

// The reciprocal cell of the fibre: its three axes.
struct QtoFibre {
    QtoFibreAxis a, b, c;
};

// The indices of one reflection.
struct QtoReflection {
    int h = 0, k = 0, l = 0;
};

// The index ranges of a pattern, each first to last.
struct QtoIndexRanges {
    int h_min = 0, h_max = 0, k_min = 0, k_max = 0, l_min = 0, l_max = 0;
};

// Predicted spots: X and Y are CAPACITY by 2 (column-major), column 1
// every spot, column 2 those with l = 0; NUM_SPOTS and NUM_EQUATOR count
// them.
struct QtoSpots {
    int capacity = 0;
    int num_spots = 0, num_equator = 0;
    float* x = nullptr;
    float* y = nullptr;
};

// Cylindrical coordinates of h a* + k b* + l c*: Z along the fibre axis and
// R = sqrt(Rx^2 + Ry^2) from it (inverse Angstrom).
void qto_peakrz(const QtoFibre& fibre, const QtoReflection& hkl, float& r, float& z, std::int32_t& status);

// The detector position (pixel coordinates) of reflection HKL of the
// fibre. The scattered direction (x, y, z) has x the cosine of the
// scattering angle along the beam, z = Z * wavelength along the fibre axis
// and y = +sqrt(1 - x^2 - z^2) across it; the second solution is its mirror
// image across the fibre axis, y = -sqrt(...). VALID is 1 when the direction
// reaches the detector plane at the sample distance (|z| <= 1, a real y and
// a forward direction, x > 0), else 0 with X and Y unchanged. The detector
// offsets are turned by minus the detector rotation. Reads the geometry's
// beam centre, distance, wavelength (here in Angstrom) and detector
// rotation.
void qto_peakxy(const QtoGeometry& geometry, float x_pixel_size, float y_pixel_size, const QtoFibre& fibre,
                const QtoReflection& hkl, bool second_solution, int& valid, float& x, float& y, std::int32_t& status);

// All reflections of the index ranges (h outermost, l innermost; first and
// then second solution of each) that reach the detector with the stored
// geometry and fall inside the displayed data region (gs_inq_dddr, limits
// included), into SPOTS. Spots beyond its capacity are not stored. A
// capacity below 1 gives 110001.
void qto_diffraction(float x_pixel_size, float y_pixel_size, const QtoFibre& fibre, const QtoIndexRanges& ranges,
                     QtoSpots& spots, std::int32_t& status);

// DIFFRACTION PATTERN: asks the reciprocal cell of the fibre and the index
// ranges (the kept values offered), prints the angles between the axes,
// predicts the spots inside the region of interest and draws them over the
// image of the region or as an X/Y graph, and on request into a PostScript
// file. Without the graphics the spots are predicted but not drawn (a
// warning says so). Reads DATA's region, arrays, texts and pixel sizes.
// The usual entry checks of the sizes and the region.
void qto_difpattern(const QtoSizes& sizes, const QtoDataSet& data, std::int32_t& status);
