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

#include <cstdint>
#include <string_view>

// ---- Unit cells ---------------------------------------------------------------

// Real cell to reciprocal cell, with the real cell's volume V (cubic
// Angstrom). A cell without a volume (lengths of zero, angles that cannot
// close a cell or lay its axes in one plane) gives 110017 and leaves the
// outputs unchanged.
void qto_unit2reciprocal(double a, double b, double c, double alpha, double beta, double gamma, double& volume,
                         double& a_star, double& b_star, double& c_star, double& alpha_star, double& beta_star,
                         double& gamma_star, std::int32_t& status);
// Reciprocal cell to real cell, with the reciprocal cell's volume V*; the
// same refusal as above.
void qto_recip2unit(double a_star, double b_star, double c_star, double alpha_star, double beta_star,
                    double gamma_star, double& volume_star, double& a, double& b, double& c, double& alpha,
                    double& beta, double& gamma, std::int32_t& status);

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

// Cylindrical coordinates of h a* + k b* + l c*: Z along the fibre axis and
// R = sqrt(Rx^2 + Ry^2) from it (inverse Angstrom).
void qto_peakrz(float a_star, float theta_a, float phi_a, float b_star, float theta_b, float c_star, float phi_b,
                float theta_c, float phi_c, int h, int k, int l, float& r, float& z, std::int32_t& status);

// The detector position (pixel coordinates) of reflection h k l of the
// fibre. The scattered direction (x, y, z) has x the cosine of the
// scattering angle along the beam, z = Z * wavelength along the fibre axis
// and y = +sqrt(1 - x^2 - z^2) across it; the second solution is its mirror
// image across the fibre axis, y = -sqrt(...). VALID is 1 when the direction
// reaches the detector plane at the sample distance (|z| <= 1, a real y and
// a forward direction, x > 0), else 0 with X and Y unchanged. The detector
// offsets are turned by minus the detector rotation.
void qto_peakxy(float x_beam_centre, float y_beam_centre, float sample_distance, float x_pixel_size,
                float y_pixel_size, float wavelength, float detector_rotation, float a_star, float theta_a,
                float phi_a, float b_star, float theta_b, float c_star, float phi_b, float theta_c, float phi_c,
                int h, int k, int l, bool second_solution, int& valid, float& x, float& y, std::int32_t& status);

// All reflections of the index ranges (h outermost, l innermost; first and
// then second solution of each) that reach the detector with the stored
// geometry and fall inside the displayed data region (gs_inq_dddr, limits
// included). X and Y are CAPACITY by 2 (column-major): column 1 every such
// spot, column 2 those with l = 0; NUM_SPOTS and NUM_EQUATOR count them.
// Spots beyond CAPACITY are not stored. CAPACITY below 1 gives 110001.
void qto_diffraction(float x_pixel_size, float y_pixel_size, float a_star, float theta_a, float phi_a, float b_star,
                     float theta_b, float phi_b, float c_star, float theta_c, float phi_c, int h_min, int h_max,
                     int k_min, int k_max, int l_min, int l_max, int capacity, int& num_spots, int& num_equator,
                     float* x, float* y, std::int32_t& status);

// DIFFRACTION PATTERN: asks the reciprocal cell of the fibre and the index
// ranges (the kept values offered), prints the angles between the axes,
// predicts the spots inside the region of interest and draws them over the
// image of the region or as an X/Y graph, and on request into a PostScript
// file. Without the graphics the spots are predicted but not drawn (a
// warning says so). The usual entry checks of the sizes and the region.
void qto_difpattern(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                    const float* data, const float* xaxis, const float* yaxis, std::string_view title,
                    std::string_view xlabel, std::string_view ylabel, std::string_view zlabel, float x_pixel_size,
                    float y_pixel_size, std::int32_t& status);
