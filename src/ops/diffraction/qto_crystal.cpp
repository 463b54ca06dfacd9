// Crystallography and fibre-pattern helpers: UNIT CELL PARAMETERS
// (qto_reciprocal with the conversions qto_unit2reciprocal and
// qto_recip2unit) and DIFFRACTION PATTERN (qto_difpattern with the
// prediction qto_diffraction, qto_peakxy and qto_peakrz). Keeps, for the
// run, both cells and the direction of the last conversion, and the fibre
// cell, index ranges and plot choices of the last pattern.
#include "ops/diffraction/qto_crystal.hpp"
#include "menu/qto_calling.hpp"
#include "ops/diffraction/qto_dif_internal.hpp"
#include "ops/diffraction/qto_geometry.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "tg/tg.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// The unit-cell command works in double precision with the full pi; the
// fibre pattern in single precision with the system's pi.
constexpr double CELL_PI = 3.141592653589793;
// The kept cells are in degrees; the conversions work in radians, so values are multiplied by this
// factor on the way in and divided on the way out.
constexpr double CELL_DEG = CELL_PI / 180.0;

// Both cells are kept for the run together with the direction of the last conversion; each
// successful conversion rewrites both halves, so the next questions offer the last consistent
// pair.
struct QtoCellState {
    bool real_to_reciprocal = true;
    double a = 86.5, b = 86.5, c = 2690.0;            // Angstrom
    double alpha = 94.6, beta = 88.05, gamma = 120.0; // degrees
    double a_star = 0.02605, b_star = 0.03865, c_star = 0.001495; // inverse Angstrom
    double alpha_star = 89.515, beta_star = 85.45, gamma_star = 74.5; // degrees
};

// The fibre's reciprocal axes: lengths, THETA from the fibre (Z) axis and PHI from the beam (X)
// axis, as the questions describe. Also the h, k, l index ranges and the overlay and hardcopy
// answers, all offered again as defaults.
struct QtoFibreState {
    // Inverse Angstrom and degrees.
    float a_star = 0.02606f, theta_a = 88.34f, phi_a = 0.0f;
    float b_star = 0.03852f, theta_b = 90.275f, phi_b = 74.417f;
    float c_star = 0.00148f, theta_c = 2.8891f, phi_c = -0.24f;
    int h_min = -1, h_max = 1, k_min = -1, k_max = 1, l_min = -30, l_max = 30;
    bool overlay = true;
    bool hardcopy = true;
};

// Module state that lives for the run; only qto_crystal_reset_for_tests puts it back to the
// defaults above.
QtoCellState cell;
QtoFibreState fibre;

// The three angles of the other cell from the three angles of one:
// acos((cos q cos r - cos p) / (sin q sin r)) for each (p, q, r).
void other_angles(double alpha, double beta, double gamma, double& alpha_other, double& beta_other,
                  double& gamma_other)
{
    // The relation is the same in both directions, so one routine serves real-to-reciprocal and
    // back. Example: 90, 90, 90 degrees give cosines 0 and sines 1, hence acos(0) = 90 degrees for
    // each.
    const double ca = std::cos(alpha), cb = std::cos(beta), cg = std::cos(gamma);
    const double sa = std::sin(alpha), sb = std::sin(beta), sg = std::sin(gamma);
    alpha_other = std::acos((cb * cg - ca) / (sb * sg));
    beta_other = std::acos((cg * ca - cb) / (sg * sa));
    gamma_other = std::acos((ca * cb - cg) / (sa * sb));
}

// A volume that makes a cell: positive and finite, and its axes not lying
// in one plane to within rounding (SHAPE, the volume of the cell with unit
// axis lengths, above 1.0e-7).
bool is_volume(double v, double shape)
{
    // Example: a cell with all right angles has shape 1, so any positive finite volume passes. A
    // flat cell has a shape near 0 and fails even if V is positive.
    return v > 0.0 && std::isfinite(v) && shape > 1.0e-7;
}

// One line "INFO: <text><1pe12.5><unit>".
void info_value(std::string_view text, double value, std::string_view unit, std::int32_t& status)
{
    // The value is printed in 1pe12.5 style: width 12, five decimals, one digit before the point.
    io_write(std::string("INFO: ") + std::string(text) + io_fmt_e(value, 12, 5, 1) + std::string(unit), status);
}

const std::string CELL_ERROR[1] = {"Value must be within given range"};

// Six cell questions: three lengths (0 to 1.0e6) and three angles (0 to
// 180 degrees), each offering its kept value.
void ask_cell(const std::string_view prompts[6], const std::string_view helps[6], double* values[6],
              std::int32_t& status)
{
    // The loop stops at the first cancelled or failed answer. Each answer is written through
    // VALUES straight into the caller's copy.
    for (int i = 0; i < 6 && status == STATUS_GOOD; ++i) {
        const std::string help[1] = {std::string(helps[i])};
        // The first three questions are lengths, with an upper limit of 1.0e6; the last three are
        // angles up to 180 degrees.
        const double maximum = i < 3 ? 1000000.0 : 180.0;
        io_inpd(true, 0.0, maximum, true, prompts[i], 1, help, 1, CELL_ERROR, *values[i], status);
    }
}

// The help lines of the fibre-cell questions; the last one is the
// question's own.
std::array<std::string, 10> fibre_help(std::string_view last)
{
    // Ten lines, nine shared and the question's own last, matching the count of 10 passed to
    // io_inpr.
    return {"The diffraction pattern is that of a unit cell randomly orientated",
            "about a single axis i.e. a fibre pattern. The unit cell must be",
            "entered as the reciprocal space unit cell. The command \"UNIT CELL",
            "PARAMETERS\" may be used to convert between real space and reciprocal",
            "space cell parameters. The orientation of the unit cell axes wrt to",
            "the rotation (fibre) axis are defined according to a system given",
            "by R.D.B. Fraser, T.P. Macrae, A. Miller and R.J. Rowlands,",
            "J. Appl. Cryst. (1976) 9, 81-94.",
            "",
            std::string(last)};
}

// The angle between two fibre axes given by THETA and PHI (radians).
float axis_angle(float theta1, float phi1, float theta2, float phi2)
{
    // cos of the angle = sin(theta1) sin(theta2) cos(phi1 - phi2) + cos(theta1) cos(theta2), the
    // dot product of two unit vectors in spherical coordinates. Example: both thetas 90 degrees
    // and phis 0 and 74.417 degrees give 74.417 degrees.
    return std::acos(std::cos(phi1 - phi2) * std::sin(theta1) * std::sin(theta2) +
                     std::cos(theta1) * std::cos(theta2));
}

// Draws the spots: over the image of the region, or as an X/Y graph.
void draw_pattern(bool overlay, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  const float* data, const float* xaxis, const float* yaxis, std::string_view title,
                  std::string_view xlabel, std::string_view ylabel, std::string_view zlabel, int capacity,
                  int num_spots, int num_equator, const float* x, const float* y, std::int32_t& status)
{
    // Curve 1 is every spot and curve 2 the equatorial spots (l = 0). They are the two columns,
    // each CAPACITY long, of the X and Y arrays.
    const int starts[2] = {1, 1};
    const int ends[2] = {num_spots, num_equator};
    // An empty second list is left out: the graph refuses empty curves.
    const int ncurves = num_equator > 0 ? 2 : 1;
    if (overlay) {
        // In overlay mode the image of the region is drawn first, so the spots are plotted on top
        // of it.
        gs_2dimage(xmaxdat, ymaxdat, data, xaxis, yaxis, xstrelm, ystrelm, xendelm, yendelm, title, xlabel, ylabel,
                   zlabel, status);
        gs_xycurves(capacity, 2, ncurves, starts, ends, x, y, x, x, x, x, status);
        gs_update(status);
    } else {
        gs_xygraph(capacity, 2, ncurves, starts, ends, x, y, "Predicted Diffraction Pattern", "X-film", "Y-film",
                   status);
    }
}

} // namespace

void qto_crystal_reset_for_tests()
{
    cell = QtoCellState{};
    fibre = QtoFibreState{};
}

// ---- Unit cells -------------------------------------------------------------------

void qto_unit2reciprocal(const QtoCell& cell_in, double& volume, QtoCell& reciprocal, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_UNIT2RECIPROCAL V0.1 ";
    if (st_bad(status, pos)) return;
    const double a = cell_in.a, b = cell_in.b, c = cell_in.c;
    const double alpha = cell_in.alpha, beta = cell_in.beta, gamma = cell_in.gamma;
    // Volume from the half-sum of the angles: V = abc * 2 sqrt(sin s sin(s - alpha) sin(s - beta)
    // sin(s - gamma)). Example: right angles give s = 135 degrees, a product of 0.25, and shape 1.
    const double s = (alpha + beta + gamma) / 2.0;
    const double product = std::sin(s) * std::sin(s - alpha) * std::sin(s - beta) * std::sin(s - gamma);
    // A product that is not positive means the three angles cannot close a cell, so the shape is 0
    // and is_volume refuses it.
    const double shape = product > 0.0 ? 2.0 * std::sqrt(product) : 0.0;
    const double v = a * b * c * shape;
    // On refusal VOLUME and RECIPROCAL are left untouched.
    if (!is_volume(v, shape)) return st_error(status, ST_QTO + 17, pos);
    volume = v;
    // a* = bc sin(alpha) / V. Example: a cube of side 2 has V = 8, so a* = 4 / 8 = 0.5 = 1/a.
    reciprocal.a = b * c * std::sin(alpha) / v;
    reciprocal.b = c * a * std::sin(beta) / v;
    reciprocal.c = a * b * std::sin(gamma) / v;
    other_angles(alpha, beta, gamma, reciprocal.alpha, reciprocal.beta, reciprocal.gamma);
}

void qto_recip2unit(const QtoCell& reciprocal, double& volume_star, QtoCell& cell_out, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_RECIP2UNIT V0.1 ";
    if (st_bad(status, pos)) return;
    const double a_star = reciprocal.a, b_star = reciprocal.b, c_star = reciprocal.c;
    const double alpha_star = reciprocal.alpha, beta_star = reciprocal.beta, gamma_star = reciprocal.gamma;
    const double ca = std::cos(alpha_star), cb = std::cos(beta_star), cg = std::cos(gamma_star);
    // The other volume form, 1 - cos^2 alpha - cos^2 beta - cos^2 gamma + 2 cos alpha cos beta cos
    // gamma; right angles give 1.
    const double radicand = 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg;
    const double shape = radicand > 0.0 ? std::sqrt(radicand) : 0.0;
    const double v = a_star * b_star * c_star * shape;
    if (!is_volume(v, shape)) return st_error(status, ST_QTO + 17, pos);
    volume_star = v;
    cell_out.a = b_star * c_star * std::sin(alpha_star) / v;
    cell_out.b = c_star * a_star * std::sin(beta_star) / v;
    cell_out.c = a_star * b_star * std::sin(gamma_star) / v;
    other_angles(alpha_star, beta_star, gamma_star, cell_out.alpha, cell_out.beta, cell_out.gamma);
}

void qto_reciprocal(std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_RECIPROCAL V0.3 ";
    if (st_bad(status, pos)) return;

    const std::string direction_help[3] = {
        "\"YES\" to convert from real unit cell parameters to reciprocal space",
        "cell parameters, \"NO\" to convert from reciprocal space cell paramters",
        "to real space unit cell parameters"};
    const std::string direction_error[1] = {"Enter \"YES\" or \"NO\""};
    // The direction is written straight into the kept state, so it is remembered even if a later
    // question is cancelled.
    io_inpl(true, false, true, true, "REAL TO RECIPROCAL", 3, direction_help, 1, direction_error,
            cell.real_to_reciprocal, status);
    if (status != STATUS_GOOD) return;

    if (cell.real_to_reciprocal) {
        const std::string_view prompts[6] = {"A axis length (ANGSTROMS)", "B axis length (ANGSTROMS)",
                                             "C axis length (ANGSTROMS)", "ALPHA (degrees)",
                                             "BETA (degrees)", "GAMMA (degrees)"};
        const std::string_view helps[6] = {"Length of A axis of unit cell", "Length of B axis of unit cell",
                                           "Length of C axis of unit cell", "Alpha Angle", "Beta Angle",
                                           "Gamma Angle"};
        // The questions fill a copy, so a cancelled answer or a cell with no volume leaves both
        // kept cells as they were.
        QtoCellState asked = cell;
        double* values[6] = {&asked.a, &asked.b, &asked.c, &asked.alpha, &asked.beta, &asked.gamma};
        ask_cell(prompts, helps, values, status);
        if (status != STATUS_GOOD) return;

        double v = 0.0;
        // The conversion runs on its own status, so a cell without volume is reported as a warning
        // and the caller's status stays good.
        std::int32_t local = STATUS_GOOD;
        QtoCell reciprocal{asked.a_star, asked.b_star, asked.c_star};
        // Degrees go to radians here; the results come back to degrees below.
        qto_unit2reciprocal(
            QtoCell{asked.a, asked.b, asked.c, asked.alpha * CELL_DEG, asked.beta * CELL_DEG, asked.gamma * CELL_DEG},
            v, reciprocal, local);
        if (local != STATUS_GOOD) {
            st_def_system(local);
            io_write("WARNING: These parameters do not define a unit cell (no volume)", status);
            return;
        }
        asked.a_star = reciprocal.a;
        asked.b_star = reciprocal.b;
        asked.c_star = reciprocal.c;
        asked.alpha_star = reciprocal.alpha / CELL_DEG;
        asked.beta_star = reciprocal.beta / CELL_DEG;
        asked.gamma_star = reciprocal.gamma / CELL_DEG;
        // Both halves are committed together only after a successful conversion.
        cell = asked;
        info_value("Unit cell volume = ", v, " cubic Angstroms", status);
        info_value("a star = ", cell.a_star, " Inverse Angstroms", status);
        info_value("b star = ", cell.b_star, " Inverse Angstroms", status);
        info_value("c star = ", cell.c_star, " Inverse Angstroms", status);
        info_value("alpha star = ", cell.alpha_star, " degrees", status);
        info_value("beta star = ", cell.beta_star, " degrees", status);
        info_value("gamma star = ", cell.gamma_star, " degrees", status);
    } else {
        const std::string_view prompts[6] = {"A star axis length (Inverse ANGSTROMS)",
                                             "B star axis length (Inverse ANGSTROMS)",
                                             "C star axis length (Inverse ANGSTROMS)", "ALPHA STAR (degrees)",
                                             "BETA STAR (degrees)", "GAMMA STAR (degrees)"};
        const std::string_view helps[6] = {"Length of A star axis of reciprocal unit cell",
                                           "Length of B star axis of reciprocal unit cell",
                                           "Length of C star axis of reciprocal unit cell", "Alpha Star Angle",
                                           "Beta Star Angle", "Gamma Star Angle"};
        // Same copy-then-commit scheme as the real-space branch, with the reciprocal cell as the
        // input.
        QtoCellState asked = cell;
        double* values[6] = {&asked.a_star,     &asked.b_star,    &asked.c_star,
                             &asked.alpha_star, &asked.beta_star, &asked.gamma_star};
        ask_cell(prompts, helps, values, status);
        if (status != STATUS_GOOD) return;

        double v = 0.0;
        std::int32_t local = STATUS_GOOD;
        QtoCell real{asked.a, asked.b, asked.c};
        qto_recip2unit(QtoCell{asked.a_star, asked.b_star, asked.c_star, asked.alpha_star * CELL_DEG,
                               asked.beta_star * CELL_DEG, asked.gamma_star * CELL_DEG},
                       v, real, local);
        // As above, a reciprocal cell with no volume is only warned about and nothing is kept.
        if (local != STATUS_GOOD) {
            st_def_system(local);
            io_write("WARNING: These parameters do not define a unit cell (no volume)", status);
            return;
        }
        asked.a = real.a;
        asked.b = real.b;
        asked.c = real.c;
        asked.alpha = real.alpha / CELL_DEG;
        asked.beta = real.beta / CELL_DEG;
        asked.gamma = real.gamma / CELL_DEG;
        cell = asked;
        info_value("Reciprocal cell volume = ", v, " cubic Inverse Angstroms", status);
        info_value("a = ", cell.a, " Angstroms", status);
        info_value("b = ", cell.b, " Angstroms", status);
        info_value("c = ", cell.c, " Angstroms", status);
        info_value("alpha = ", cell.alpha, " degrees", status);
        info_value("beta = ", cell.beta, " degrees", status);
        info_value("gamma = ", cell.gamma, " degrees", status);
    }
}

// ---- Fibre diffraction pattern ------------------------------------------------------

void qto_peakrz(const QtoFibre& fibre_axes, const QtoReflection& hkl, float& r, float& z, std::int32_t& status)
{
    // The reciprocal vector h a* + k b* + l c*, each axis given by its length, its angle THETA
    // from the fibre (z) axis and its azimuth PHI about that axis. Z is its component along the
    // fibre and R its distance from the fibre axis. Example: an axis with theta 0 gives only z.
    constexpr std::string_view pos = "Subroutine QTO_PEAKRZ V0.1 ";
    if (st_bad(status, pos)) return;
    const QtoFibreAxis &a = fibre_axes.a, &b = fibre_axes.b, &c = fibre_axes.c;
    const float fh = static_cast<float>(hkl.h), fk = static_cast<float>(hkl.k), fl = static_cast<float>(hkl.l);
    z = fh * a.length * std::cos(a.theta) + fk * b.length * std::cos(b.theta) + fl * c.length * std::cos(c.theta);
    const float ra = fh * a.length * std::sin(a.theta), rb = fk * b.length * std::sin(b.theta),
                rc = fl * c.length * std::sin(c.theta);
    const float rx = ra * std::cos(a.phi) + rb * std::cos(b.phi) + rc * std::cos(c.phi);
    const float ry = ra * std::sin(a.phi) + rb * std::sin(b.phi) + rc * std::sin(c.phi);
    r = std::sqrt(rx * rx + ry * ry);
}

void qto_peakxy(const QtoGeometry& g, float x_pixel_size, float y_pixel_size, const QtoFibre& fibre_axes,
                const QtoReflection& hkl, bool second_solution, int& valid, float& x, float& y, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_PEAKXY V0.4 ";
    if (st_bad(status, pos)) return;
    valid = 0;
    float big_r = 0.0f, big_z = 0.0f;
    qto_peakrz(fibre_axes, hkl, big_r, big_z, status);
    if (status != STATUS_GOOD) return;
    // In units of the radius of the sphere of reflection.
    const float r = big_r * g.wavelength, z = big_z * g.wavelength;
    // A point further than one radius along the fibre cannot lie on the sphere.
    if (!(z <= 1.0f && z >= -1.0f)) return;
    // The cosine of the scattering angle; a direction that does not point
    // towards the detector never meets its plane.
    const float xd = 1.0f - (r * r + z * z) / 2.0f;
    if (!(xd <= 1.0f && xd > 0.0f)) return;
    const float y2 = 1.0f - z * z - xd * xd;
    // A negative square means the reflection never meets the sphere as the fibre turns; the test
    // also refuses NaN.
    if (!(y2 >= 0.0f)) return;
    // The second solution lies across the fibre axis from the first.
    const float yd = second_solution ? -std::sqrt(y2) : std::sqrt(y2);
    valid = 1;
    // The direction is projected onto a flat detector at the sample distance, then turned by minus
    // the detector rotation, divided by the pixel sizes and offset by the beam centre in pixels.
    const float u = yd / xd * g.sample_distance, v = z / xd * g.sample_distance;
    const float rho = -g.detector_rotation;
    x = (u * std::cos(rho) - v * std::sin(rho)) / x_pixel_size + g.x_beam_centre;
    y = (u * std::sin(rho) + v * std::cos(rho)) / y_pixel_size + g.y_beam_centre;
}

void qto_diffraction(float x_pixel_size, float y_pixel_size, const QtoFibre& fibre_axes, const QtoIndexRanges& ranges,
                     QtoSpots& spots, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_DIFFRACTION V0.8 ";
    if (st_bad(status, pos)) return;
    const int capacity = spots.capacity;
    if (capacity < 1) return st_error(status, ST_QTO + 1, pos);
    QtoGeometry g;
    // The stored geometry and the display region are read here. qto_difpattern sets the region to
    // the region of interest just before the call.
    qto_inq_geometry(g, status);
    float x_min = 0.0f, y_min = 0.0f, x_max = 0.0f, y_max = 0.0f;
    gs_inq_dddr(x_min, y_min, x_max, y_max, status);
    if (status != STATUS_GOOD) return;
    // The stored wavelength is scaled by 1.0e10 to Angstrom, to match the inverse-Angstrom axis
    // lengths.
    g.wavelength *= 1.0e10f; // Angstrom

    int& num_spots = spots.num_spots;
    int& num_equator = spots.num_equator;
    num_spots = 0;
    num_equator = 0;
    // Views of SPOTS' arrays as CAPACITY x 2, 1-based: column 1 holds every spot and column 2 the
    // equatorial ones.
    Array2<float> xs(spots.x, capacity, 2), ys(spots.y, capacity, 2);
    // Every h, k, l in the ranges is tried with both solutions, so at most 2 x (number of
    // reflections) spots arise.
    for (int h = ranges.h_min; h <= ranges.h_max; ++h)
        for (int k = ranges.k_min; k <= ranges.k_max; ++k)
            for (int l = ranges.l_min; l <= ranges.l_max; ++l)
                for (const bool second : {false, true}) {
                    int valid = 0;
                    float xp = 0.0f, yp = 0.0f;
                    qto_peakxy(g, x_pixel_size, y_pixel_size, fibre_axes, QtoReflection{h, k, l}, second, valid, xp, yp,
                               status);
                    if (status != STATUS_GOOD) return;
                    // Spots without a solution, or falling outside the display region, are not
                    // listed.
                    if (valid != 1 || xp < x_min || xp > x_max || yp < y_min || yp > y_max) continue;
                    // Spots beyond CAPACITY are not stored; the two lists fill independently.
                    if (num_spots < capacity) {
                        ++num_spots;
                        xs(num_spots, 1) = xp;
                        ys(num_spots, 1) = yp;
                    }
                    // An equatorial spot also appears in the full list, since it was added there
                    // just above.
                    if (l == 0 && num_equator < capacity) {
                        ++num_equator;
                        xs(num_equator, 2) = xp;
                        ys(num_equator, 2) = yp;
                    }
                }
}

void qto_difpattern(const QtoSizes& sizes, const QtoDataSet& data_set, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_DIFPATTERN V0.13";
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = data_set.xstrelm, ystrelm = data_set.ystrelm;
    const int xendelm = data_set.xendelm, yendelm = data_set.yendelm;
    const float* xaxis = data_set.xaxis;
    const float* yaxis = data_set.yaxis;
    // All later indexing into the axes relies on this region check.
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;

    io_write(" ", status);
    io_write("NOTE: The reciprocal cell angles are not defined in a standard", status);
    io_write("      alpha star, beta star, gamma star fashion.", status);
    io_write(" ", status);

    // The reciprocal cell of the fibre.
    struct Question {
        std::string_view prompt, help;
        float minimum, maximum;
        float* value;
    };
    // The nine answers go into a copy, committed to the kept fibre only once all are given.
    QtoFibreState asked = fibre;
    const Question questions[9] = {
        {"A* (INVERSE ANGSTROMS)", "Size of A star axis in reciprocal space.", 0.0f, 100.0f, &asked.a_star},
        {"B* (INVERSE ANGSTROMS)", "Size of B star axis in reciprocal space.", 0.0f, 100.0f, &asked.b_star},
        {"C* (INVERSE ANGSTROMS)", "Size of C star axis in reciprocal space.", 0.0f, 1.0f, &asked.c_star},
        {"THETA A* (degrees)", "Angle from Z-axis (fibre) to A*", 0.0f, 180.0f, &asked.theta_a},
        {"THETA B* (degrees)", "Angle from Z-axis (fibre) to B*", 0.0f, 180.0f, &asked.theta_b},
        {"THETA C* (degrees)", "Angle from Z-axis (fibre) to C*", 0.0f, 180.0f, &asked.theta_c},
        {"PHI A* (degrees)", "Angle from X-axis (beam) to A*", -360.0f, 360.0f, &asked.phi_a},
        {"PHI B* (degrees)", "Angle from X-axis (beam) to B*", -360.0f, 360.0f, &asked.phi_b},
        {"PHI C* (degrees)", "Angle from X-axis (beam) to C*", -360.0f, 360.0f, &asked.phi_c},
    };
    const std::string error[1] = {"Value must be within given range"};
    for (const Question& q : questions) {
        const std::array<std::string, 10> help = fibre_help(q.help);
        io_inpr(true, q.minimum, q.maximum, true, q.prompt, 10, help.data(), 1, error, *q.value, status);
        if (status != STATUS_GOOD) return;
    }
    fibre = asked;

    // The fibre pattern works in single precision with QTO_PI.
    constexpr float deg = QTO_PI / 180.0f;
    const float theta_a = fibre.theta_a * deg, theta_b = fibre.theta_b * deg, theta_c = fibre.theta_c * deg;
    const float phi_a = fibre.phi_a * deg, phi_b = fibre.phi_b * deg, phi_c = fibre.phi_c * deg;
    // Each reciprocal angle is the angle between the other two axes: alpha* between b* and c*,
    // beta* between a* and c*, gamma* between a* and b*.
    info_value("alpha star = ", axis_angle(theta_b, phi_b, theta_c, phi_c) / deg, " degrees", status);
    info_value("beta star = ", axis_angle(theta_a, phi_a, theta_c, phi_c) / deg, " degrees", status);
    info_value("gamma star = ", axis_angle(theta_a, phi_a, theta_b, phi_b) / deg, " degrees", status);

    // The index ranges.
    struct Range {
        char index;
        int* minimum;
        int* maximum;
    };
    // The ranges are asked straight into the kept state, so answers given before a cancel are
    // remembered.
    const Range ranges[3] = {{'h', &fibre.h_min, &fibre.h_max},
                             {'k', &fibre.k_min, &fibre.k_max},
                             {'l', &fibre.l_min, &fibre.l_max}};
    for (const Range& r : ranges) {
        const std::string index(1, r.index);
        const std::string low_help[1] = {"Lowest index in range of " + index + " indices to calculate"};
        const std::string high_help[1] = {"Highest index in range of " + index + " indices to calculate"};
        io_inpi(true, -1000, 1000, true, "MINIMUM " + index + " index", 1, low_help, 1, error, *r.minimum, status);
        if (status != STATUS_GOOD) return;
        // A kept maximum below the new minimum is raised to it as default.
        if (*r.maximum < *r.minimum) *r.maximum = *r.minimum;
        // The maximum cannot be below the minimum just given, which keeps every range at least one
        // index wide.
        io_inpi(true, *r.minimum, 1000, true, "MAXIMUM " + index + " index", 1, high_help, 1, error, *r.maximum,
                status);
        if (status != STATUS_GOOD) return;
    }

    // Room for both solutions of every reflection, counted in 64 bits: the
    // widest ranges would overflow a 32-bit count.
    const std::int64_t capacity64 = 2 * static_cast<std::int64_t>(fibre.h_max - fibre.h_min + 1) *
                                    (fibre.k_max - fibre.k_min + 1) * (fibre.l_max - fibre.l_min + 1);
    // Each array holds two columns of CAPACITY floats, so CAPACITY must stay under half the int
    // range. Example: all three ranges at -1000..1000 give 2 x 2001^3, about 1.6e10, and are
    // refused.
    if (capacity64 > std::numeric_limits<int>::max() / 2)
        return st_error(status, ST_IO + 1002, "Subroutine IO_MALLOC V0.3 ");
    const int capacity = static_cast<int>(capacity64);
    // Two columns per array, as the CAPACITY x 2 view in qto_diffraction expects.
    IoBlock<float> xs(2 * capacity64, status), ys(2 * capacity64, status);
    if (status != STATUS_GOOD) return;

    // Only spots inside the region of interest are listed.
    gs_set_dddr(xaxis[xstrelm - 1], yaxis[ystrelm - 1], xaxis[xendelm - 1], yaxis[yendelm - 1], status);
    QtoSpots spots{capacity, 0, 0, xs.data(), ys.data()};
    // The kept angles are in degrees; the axes carry radians.
    const QtoFibre axes{{fibre.a_star, theta_a, phi_a}, {fibre.b_star, theta_b, phi_b}, {fibre.c_star, theta_c, phi_c}};
    qto_diffraction(data_set.x_pixel_size, data_set.y_pixel_size, axes,
                    QtoIndexRanges{fibre.h_min, fibre.h_max, fibre.k_min, fibre.k_max, fibre.l_min, fibre.l_max}, spots,
                    status);
    const int num_spots = spots.num_spots, num_equator = spots.num_equator;
    gs_set_curvestyle(1, false, true, false, status);
    gs_set_curvestyle(2, false, true, false, status);
    // With a failed prediction or no spot in the region, nothing is drawn or asked.
    if (status != STATUS_GOOD || num_spots < 1) return;
    // Without the graphics there is nothing to draw on or print from.
    bool graphics = false;
    tg_inq_open(graphics, status);
    if (!graphics) {
        io_write("WARNING: No graphics: the predicted pattern cannot be drawn", status);
        return;
    }

    const std::string overlay_help[1] = {"YES for overlay, NO for basic X/Y plot"};
    const std::string yes_no_error[1] = {"Answer \"YES\" or \"NO\""};
    // The answer is kept and offered again on the next call.
    io_inpl(true, false, true, true, "OVERLAY PLOT", 1, overlay_help, 1, yes_no_error, fibre.overlay, status);
    if (status != STATUS_GOOD) return;
    draw_pattern(fibre.overlay, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data_set.data, xaxis, yaxis,
                 data_set.title, data_set.xlabel, data_set.ylabel, data_set.zlabel, capacity, num_spots, num_equator,
                 xs.data(), ys.data(), status);
    if (status != STATUS_GOOD) return;

    const std::string hardcopy_help[1] = {"YES for saving to file, NO for no output"};
    io_inpl(true, false, true, true, "HARDCOPY OUTPUT", 1, hardcopy_help, 1, yes_no_error, fibre.hardcopy, status);
    if (status != STATUS_GOOD || !fibre.hardcopy) return;
    bool open = false;
    gs_on_print(false, open, status);
    // A print file that did not open ends the command without drawing.
    if (status != STATUS_GOOD || !open) return;
    draw_pattern(fibre.overlay, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data_set.data, xaxis, yaxis,
                 data_set.title, data_set.xlabel, data_set.ylabel, data_set.zlabel, capacity, num_spots, num_equator,
                 xs.data(), ys.data(), status);
    // The window is the drawing target again whatever the drawing did.
    std::int32_t own = STATUS_GOOD;
    gs_off_print(own);
    if (status == STATUS_GOOD) status = own;
    io_write("INFO: Finished writing graphics file", status);
}
