// The calibrant d-spacing tables and the least-squares refinements of the
// calibrant road: geometry against ring positions (qto_fitcalibrant,
// qto_lsqcalibrant, qto_funcalibrant) and the polarisation factor against
// ring intensities (qto_lsqpolarisation, qto_funpolarisation). The ring
// store and fit control travel to the model functions as one QtoRingFit.
#include "ops/diffraction/qto_calibrant.hpp"

#include "io/io.hpp"
#include "ma/ma_fit.hpp"

#include <array>
#include <cmath>
#include <vector>

namespace {

// Built-in d-spacings in Angstrom, largest first; qto_calibrant_tables hands these arrays out
// through spans without converting them, so anyone reading them gets Angstrom rather than the
// metres the refinements take.
constexpr float al_2_o_3[] = {3.479f, 2.55f,  2.378f, 2.165f, 2.084f, 1.963f, 1.739f, 1.601f,
                              1.546f, 1.514f, 1.511f, 1.404f, 1.373f, 1.335f, 1.275f};
constexpr float ce_o_2[] = {3.124101f, 2.705551f, 1.913113f, 1.631509f, 1.562051f, 1.352775f, 1.241392f, 1.209959f,
                            1.104537f, 1.041367f, 0.956557f, 0.914643f, 0.90185f,  0.90185f,  0.85557f};
constexpr float la_b_6[] = {4.15695f,  2.939408f, 2.400016f, 2.078475f, 1.859045f, 1.697068f, 1.469704f, 1.38565f,
                            1.314543f, 1.253368f, 1.200008f, 1.110992f, 1.039237f, 1.008209f, 0.9798025f};
// Only two reflections, so the span of this calibrant has size 2.
constexpr float paraffin_wax[] = {4.14f, 3.72f};
constexpr float silicon[] = {3.1355f, 1.9201f, 1.6375f, 1.3577f, 1.2459f, 1.1086f, 1.0452f, 0.96f,
                             0.918f,  0.8587f, 0.8282f, 0.7839f, 0.7605f, 0.7257f, 0.707f};
constexpr float sodium_chloride[] = {2.821f, 1.994f,  1.701f,  1.628f,  1.41f,   1.294f,  1.261f,  1.1515f,
                                     1.0855f, 0.9969f, 0.9533f, 0.9401f, 0.8917f, 0.8601f, 0.8503f};

// Menu order. qto_calibrant_table compares these names exactly, so a caller's name must match in
// case and spacing.
const QtoCalibrantTable tables[] = {
    {"ALUMINA (Al2O3)", al_2_o_3},
    {"CERIUM DIOXIDE", ce_o_2},
    {"LANTHANUM HEXABORIDE", la_b_6},
    {"PARAFFIN WAX", paraffin_wax},
    {"SILICON", silicon},
    {"SODIUM CHLORIDE", sodium_chloride},
};

// Marks an undefined coordinate error: qto_lsqcalibrant writes it when there are too few
// coordinates, and qto_fitcalibrant skips outlier rejection when it sees it.
constexpr float MISSING = -1.7e38f;
// Bound beyond which qto_funcalibrant folds the two tilt angles back into one turn.
constexpr double TWOPI_MODEL = 6.2831855;
// Used to wrap the tilt rotation, to cap the cone of a ring that cannot diffract, and to print
// azimuths in degrees.
constexpr double PI = 3.1415925;

// Counts the coordinates of rings 1 .. NUM_RINGS. The model functions write exactly one value per
// coordinate in the same ring-then-point order, so this count sizes their model vector.
int total_coordinates(const QtoRingStore& rings, int num_rings)
{
    int n = 0;
    for (int i = 1; i <= num_rings; ++i) n += rings.count(i);
    return n;
}

} // namespace

std::span<const QtoCalibrantTable> qto_calibrant_tables()
{
    return tables;
}

// Linear search by exact name; a name outside the table, such as "USER DEFINED" or "CANCEL", gives
// null. The pointer is into the static table.
const QtoCalibrantTable* qto_calibrant_table(std::string_view name)
{
    for (const QtoCalibrantTable& t : tables)
        if (t.name == name) return &t;
    return nullptr;
}

// Only USER1, PARAMS, STOP and MODEL are used; the data, mask and region arguments of the engine's
// interface are ignored. The residual of each coordinate is written in millimetres, ring by ring,
// in the order total_coordinates counts.
void qto_funcalibrant(bool, int, int, const float*, const MaskByte*, int, int, int, int, void* user1, void*, void*,
                      void*, int, float* params, int, int, bool, int& stop, float* model, std::int32_t&)
{
    const QtoRingFit& fit = *static_cast<const QtoRingFit*>(user1);
    const QtoRingStore& rings = *fit.rings;
    // The order of PARAMS is the order qto_lsqcalibrant packs: beam x, beam y, distance,
    // wavelength, tilt rotation, tilt angle.
    const double xb = params[0], yb = params[1], distance = params[2], wavelength = params[3];
    double phi = params[4], tau = params[5];
    // Angles beyond a turn are brought back by one remainder (a trial step
    // of the fit may throw them far out).
    if (std::abs(phi) > TWOPI_MODEL) phi = std::fmod(phi, TWOPI_MODEL);
    if (std::abs(tau) > TWOPI_MODEL) tau = std::fmod(tau, TWOPI_MODEL);
    // The tilt is the same for every coordinate, so it is built once per call.
    const QtoConeTilt tilt = qto_cone_tilt(phi, tau);
    int n = 0;
    for (int k = 1; k <= fit.control.num_rings; ++k) {
        // Bragg's law, sin(theta) = lambda / 2d. Example: lambda 1.0e-10 m and d 3.1355e-10 m give
        // sine 0.1595, theta 9.18 degrees, a cone of 2 theta 18.36 degrees, and t = tan(2 theta)
        // of about 0.332.
        const double sine = wavelength / (2.0 * rings.d_spacing(k));
        // A trial wavelength at which the ring cannot diffract: a large
        // residual steers the fit back instead of a value that is no number.
        const bool diffracts = std::isfinite(sine) && std::abs(sine) < 1.0;
        const double t = diffracts ? std::tan(2.0 * std::asin(sine)) : 0.0;
        for (int j = 1; j <= rings.count(k); ++j) {
            // A ring that cannot diffract takes a residual of 1 m for each of its points, and a
            // non-finite residual becomes 1000 mm as well. This keeps every model value finite.
            const double r = diffracts ? qto_cone_residual(distance, t, xb, yb, tilt, rings.x(j, k), rings.y(j, k))
                                       : 1.0;
            model[n++] = static_cast<float>(std::isfinite(r) ? r * 1000.0 : 1000.0);
        }
    }
    // The function never asks the engine to stop.
    stop = 0;
}

// Side effect: the d-spacings of rings 1 .. NUM_RINGS in RINGS are overwritten with D_SPACINGS,
// because the model function reads them from the store.
void qto_lsqcalibrant(const QtoRingRefinement& how, int max_rings, int num_rings, const float* d_spacings,
                      QtoRingStore& rings, QtoRingGeometry& result, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_LSQCALIBRANT V0.4 ";
    if (st_bad(status, pos)) return;
    const bool weighted = how.weighted, refine_beam = how.refine_beam, refine_distance = how.refine_distance,
               refine_wavelength = how.refine_wavelength, refine_tilt = how.refine_tilt;
    const float detector_gain = how.detector_gain;
    float &distance = result.distance, &wavelength = result.wavelength, &x_beam_centre = result.x_beam,
          &y_beam_centre = result.y_beam, &tilt_rotation = result.tilt_rotation, &tilt_angle = result.tilt_angle,
          &sigma = result.sigma;
    if (max_rings < 1) return st_error(status, ST_QTO + 1, pos);
    if (num_rings < 1 || num_rings > max_rings || num_rings > QTO_MAX_RINGS)
        return st_error(status, ST_QTO + 9, pos);
    QtoRingFit fit;
    fit.rings = &rings;
    fit.control = QtoPowderControl{num_rings, weighted, detector_gain};
    for (int k = 1; k <= num_rings; ++k) rings.d_spacing(k) = d_spacings[k - 1];

    const int n = total_coordinates(rings, num_rings);
    if (n == 0) {
        io_write("ERROR: There are no coordinates to fit !", status);
        return st_error(status, ST_QTO + 9999, pos);
    }
    std::array<float, 6> params = {x_beam_centre, y_beam_centre, distance, wavelength, tilt_rotation, tilt_angle};
    // One step scale per parameter, in the parameters' own units: metres for the beam centre,
    // distance and wavelength, radians for the two tilt angles.
    const float scales[6] = {0.0005f, 0.0005f, 0.001f, 5.0e-13f, 0.35f, 0.01f};
    // A parameter is held when its refinement is off. Beam x and y share one flag, as do tilt
    // rotation and tilt angle.
    const bool constrained[6] = {!refine_beam, !refine_beam, !refine_distance, !refine_wavelength, !refine_tilt,
                                 !refine_tilt};
    std::vector<float> model(static_cast<std::size_t>(n));
    int info = 0, calls = 0;
    float ssq = 0.0f;
    // The second run starts from the first run's result. A positive INFO only warns, and the loop
    // goes on; a bad status ends it.
    for (int run = 0; run < 2 && status == STATUS_GOOD; ++run) {
        ma_modelfit(0, qto_funcalibrant, false, false, false, n, 1, nullptr, nullptr, nullptr, 1, 1, n, 1, 1, 300,
                    1.0e-5f, 100.0f, 5.0e-7f, &fit, nullptr, nullptr, nullptr, 6, constrained, scales, n, 1, true,
                    params.data(), model.data(), info, calls, ssq, status);
        if (status == STATUS_GOOD && info > 0) io_write("WARNING: Problem fitting the powder pattern", status);
    }
    // On failure RESULT is left as it came in, because the parameters are copied back only after
    // both runs succeed.
    if (status != STATUS_GOOD) return;
    x_beam_centre = params[0];
    y_beam_centre = params[1];
    distance = params[2];
    wavelength = params[3];
    tilt_rotation = params[4];
    tilt_angle = params[5];
    io_write("INFO: Number of function calls = " + io_fmt_i(calls, 7), status);
    io_write("INFO: Sum of squares = " + io_fmt_g(ssq, 14, 5), status);
    // The sum of squares is divided by n - 6, the degrees of freedom of six parameters. A sum that
    // is not positive (zero or NaN) gives 0. With fewer than 7 coordinates there are no degrees of
    // freedom, so sigma is MISSING. Example: n = 106 and ssq = 0.25 mm^2 give sqrt(0.25/100) =
    // 0.05 mm.
    if (!(ssq > 0.0f)) sigma = 0.0f;
    else if (n < 7) sigma = MISSING;
    else sigma = std::sqrt(ssq / static_cast<float>(n - 6));
}

void qto_fitcalibrant(const QtoRingRefinement& how, int max_rings, int num_rings, const float* d_spacings,
                      QtoRingStore& rings, QtoRingGeometry& result, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_FITCALIBRANT V0.3 ";
    if (st_bad(status, pos)) return;
    if (max_rings < 1) return st_error(status, ST_QTO + 1, pos);
    if (num_rings < 1 || num_rings > max_rings || num_rings > QTO_MAX_RINGS)
        return st_error(status, ST_QTO + 9, pos);
    qto_lsqcalibrant(how, max_rings, num_rings, d_spacings, rings, result, status);
    if (status != STATUS_GOOD) return;
    // Rejection needs an error scale, so it is skipped when sigma is MISSING.
    if (how.reject && result.sigma != MISSING) {
        // The cones of the fitted wavelength, the error in metres.
        QtoRingGeometry cones = result;
        for (int k = 1; k <= num_rings; ++k) {
            const double sine = result.wavelength / (2.0 * d_spacings[k - 1]);
            // A ring that cannot diffract has no cone: nothing of it is rejected.
            cones.two_theta[k - 1] =
                std::abs(sine) < 1.0 ? static_cast<float>(2.0 * std::asin(sine)) : static_cast<float>(PI / 2.0);
        }
        // Ring positions are in metres while sigma is in millimetres.
        cones.sigma = result.sigma / 1000.0f;
        qto_ringoutliers(how.info, max_rings, num_rings, cones, how.reject_limit, rings, status);
        // The refit runs on the coordinates that survived the rejection, starting from the first
        // fit's geometry.
        qto_lsqcalibrant(how, max_rings, num_rings, d_spacings, rings, result, status);
    }
    float& tilt_rotation = result.tilt_rotation;
    // One remainder, not steps of 2 pi: a step cannot move a large float,
    // and a wild fit can throw the rotation far out.
    if (std::isfinite(tilt_rotation) && std::abs(tilt_rotation) > PI)
        tilt_rotation = static_cast<float>(std::remainder(static_cast<double>(tilt_rotation), 2.0 * PI));
}

void qto_funpolarisation(bool, int, int, const float*, const MaskByte*, int, int, int, int, void* user1, void*,
                         void*, void*, int, float* params, int, int, bool, int& stop, float* model, std::int32_t&)
{
    const QtoRingFit& fit = *static_cast<const QtoRingFit*>(user1);
    const QtoRingStore& rings = *fit.rings;
    const double p = params[0], distance = params[1];
    int n = 0;
    for (int k = 1; k <= fit.control.num_rings; ++k) {
        // c = D^2 / (r^2 + D^2) is cos^2 of the scattering angle of a ring of radius r at distance
        // D.
        const double r = rings.radius(k);
        const double c = distance * distance / (r * r + distance * distance);
        const int first = n;
        double mean = 0.0;
        for (int j = 1; j <= rings.count(k); ++j) {
            // Each intensity is divided by the polarisation correction 0.5 (1 + c - p cos(2
            // azimuth)(1 - c)). Example: r = D gives c = 0.5; at azimuth 0 with p = 0.9 the
            // divisor is 0.5 (1.5 - 0.45) = 0.525.
            const double corrected =
                rings.intensity(j, k) / (0.5 * (1.0 + c - p * std::cos(2.0 * rings.azimuth(j, k)) * (1.0 - c)));
            model[n++] = static_cast<float>(corrected);
            mean += corrected;
        }
        // Subtracting each ring's mean makes the residual the spread of the corrected intensity
        // around its ring, so the fit looks for the factor that makes every ring flat. A ring with
        // no points writes nothing.
        if (rings.count(k) > 0) mean /= rings.count(k);
        for (int j = first; j < n; ++j) model[j] = static_cast<float>(model[j] - mean);
    }
    stop = 0;
}

void qto_lsqpolarisation(float distance, int max_rings, int num_rings, int max_coordinates, QtoRingStore& rings,
                         float& polarisation, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_LSQPOLARISATION V0.2 ";
    if (st_bad(status, pos)) return;
    if (max_rings < 1) return st_error(status, ST_QTO + 1, pos);
    if (num_rings < 1 || num_rings > max_rings || num_rings > QTO_MAX_RINGS ||
        max_coordinates > QTO_MAX_RING_COORDINATES)
        return st_error(status, ST_QTO + 9, pos);
    const int n = total_coordinates(rings, num_rings);
    if (n == 0) {
        io_write("ERROR: There are no coordinates to fit !", status);
        return st_error(status, ST_QTO + 9999, pos);
    }
    // Every coordinate's ring, azimuth in degrees and intensity is listed before the fit.
    for (int k = 1; k <= num_rings; ++k)
        for (int j = 1; j <= rings.count(k); ++j)
            io_write("ring, azimuth, intensity = " + io_fmt_i(k, 3) +
                         io_fmt_g(static_cast<float>(rings.azimuth(j, k) * 180.0 / PI), 14, 5) +
                         io_fmt_g(rings.intensity(j, k), 14, 5),
                     status);
    QtoRingFit fit;
    fit.rings = &rings;
    fit.control.num_rings = num_rings;
    float params[2] = {polarisation, distance};
    const float scales[2] = {0.05f, 0.001f};
    // Only the factor is refined; the distance is held at the caller's value.
    const bool constrained[2] = {false, true};
    std::vector<float> model(static_cast<std::size_t>(n));
    int info = 0, calls = 0;
    float ssq = 0.0f;
    ma_modelfit(2, qto_funpolarisation, false, false, false, n, 1, nullptr, nullptr, nullptr, 1, 1, n, 1, 1, 300,
                1.0e-5f, 100.0f, 5.0e-7f, &fit, nullptr, nullptr, nullptr, 2, constrained, scales, n, 1, true, params,
                model.data(), info, calls, ssq, status);
    if (status != STATUS_GOOD) return;
    // POLARISATION keeps its input unless the fit reports no problem and gives a finite factor.
    if (info <= 0 && std::isfinite(params[0])) polarisation = params[0];
    else io_write("WARNING: Problem fitting the polarisation factor", status);
}
