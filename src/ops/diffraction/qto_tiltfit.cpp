// The tilt and beam-centre fit to powder rings of free cone angles: the
// model, the least squares with rejection, the two mirror-image solutions
// and their print.
#include "ops/diffraction/qto_tilt.hpp"

#include "io/io.hpp"
#include "ma/ma_fit.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Fits a beam centre, detector distance, tilt plane rotation, tilt angle and one cone angle per
// powder ring to the ring coordinates in a QtoRingStore by least squares. qto_tiltsolutions builds
// starting values from a fitted ellipse and the given geometry. When both beam and tilt are
// refined, it also runs a second start with the tilt sign reversed. Each start goes through
// qto_fitpowder, which calls qto_lsqpowder, may reject outlying coordinates and refit, then brings
// the rotation into range. qto_lsqpowder hands ma_modelfit the residual function qto_funpowder and
// a QtoRingFit pointing at the ring store. qto_tilt2info prints a solution in millimetres, pixels
// and degrees.
constexpr float MISSING = -1.7e38f;
constexpr float PI = 3.1415925f;
// Caps the size of the starting tilt angle in qto_tiltsolutions, whatever the ellipse's opening
// angle.
constexpr float MAX_START_TILT = 0.17453292f; // 10 degrees
constexpr float DEGREES = 180.0f / 3.1415926535f;

// Sums rings.count over rings 1 to num_rings, so it equals the number of residuals qto_funpowder
// writes and the length of the model array.
int total_coordinates(const QtoRingStore& rings, int num_rings)
{
    int n = 0;
    for (int i = 1; i <= num_rings; ++i) n += rings.count(i);
    return n;
}

} // namespace

// Folds a rotation outside [-pi, pi] by one step of PI and changes the sign of the tilt along with
// it; e.g. rotation 4.0 with tilt 0.1 becomes 0.858 with tilt -0.1.
void qto_tiltnormalise(float& tilt_rotation, float& tilt_angle)
{
    if (tilt_rotation > PI) {
        tilt_rotation -= PI;
        tilt_angle = -tilt_angle;
    } else if (tilt_rotation < -PI) {
        tilt_rotation += PI;
        tilt_angle = -tilt_angle;
    }
}

// Residual function for ma_modelfit; of its arguments only user1, params, stop and model are used.
// params holds x beam, y beam, distance, tilt rotation and tilt angle, then one cone angle per
// ring from index 5. Residuals are written ring by ring in store order, so model needs
// total_coordinates entries.
void qto_funpowder(bool, int, int, const float*, const MaskByte*, int, int, int, int, void* user1, void*, void*,
                   void*, int, float* params, int, int, bool, int& stop, float* model, std::int32_t&)
{
    const QtoRingFit& fit = *static_cast<const QtoRingFit*>(user1);
    const QtoRingStore& rings = *fit.rings;
    const double xb = params[0], yb = params[1], distance = params[2];
    const QtoConeTilt tilt = qto_cone_tilt(params[3], params[4]);
    int n = 0;
    for (int k = 1; k <= fit.control.num_rings; ++k) {
        // Ring k is 1-based and takes its cone angle from params[4 + k], so ring 1 reads
        // params[5].
        const double t = std::tan(static_cast<double>(params[4 + k]));
        for (int j = 1; j <= rings.count(k); ++j) {
            const double r = qto_cone_residual(distance, t, xb, yb, tilt, rings.x(j, k), rings.y(j, k));
            // A non-finite residual is written as 1.0 so that the sum of squares stays finite.
            model[n++] = static_cast<float>(std::isfinite(r) ? r : 1.0);
        }
    }
    // Never asks the fit to stop early.
    stop = 0;
}

// Packs the solution and the refinement switches into the parameter vector and runs ma_modelfit
// twice. It writes the fitted values back into solution and sets sigma from the sum of squares.
// When a check fails or the fit ends with a bad status, solution is left as it came in.
void qto_lsqpowder(const QtoRingRefinement& how, int max_rings, int num_rings, QtoRingStore& rings,
                   QtoTiltSolution& solution, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_LSQPOWDER V0.3 ";
    if (st_bad(status, pos)) return;
    const bool info = how.info, weighted = how.weighted, refine_beam = how.refine_beam,
               refine_distance = how.refine_distance, refine_tilt = how.refine_tilt;
    const float detector_gain = how.detector_gain;
    float &distance = solution.distance, &x_beam_centre = solution.x_beam, &y_beam_centre = solution.y_beam,
          &tilt_rotation = solution.tilt_rotation, &tilt_angle = solution.tilt_angle, &sigma = solution.sigma;
    float* two_theta = solution.two_theta;
    if (max_rings < 1) return st_error(status, ST_QTO + 1, pos);
    // num_rings must fit both the caller's arrays and the constrained array below, which has room
    // for QTO_MAX_RINGS + 5 parameters.
    if (num_rings < 1 || num_rings > max_rings || num_rings > QTO_MAX_RINGS)
        return st_error(status, ST_QTO + 9, pos);
    QtoRingFit fit;
    fit.rings = &rings;
    fit.control = QtoPowderControl{num_rings, weighted, detector_gain};
    const int n = total_coordinates(rings, num_rings);
    // With no coordinates the fit would have no residuals, so this is an error.
    if (n == 0) {
        io_write("ERROR: There are no coordinates to fit !", status);
        return st_error(status, ST_QTO + 9999, pos);
    }
    // Five geometry parameters come first, then one cone angle per ring; e.g. 3 rings give 8
    // parameters, in the order qto_funpowder reads them.
    const int npar = num_rings + 5;
    std::vector<float> params = {x_beam_centre, y_beam_centre, distance, tilt_rotation, tilt_angle};
    std::vector<float> scales = {0.0005f, 0.0005f, 0.001f, 0.35f, 0.01f};
    // A parameter is held when its switch is off. The beam switch covers both centre coordinates
    // and the tilt switch covers both tilt parameters; the cone angles are always free.
    std::vector<char> fixed = {!refine_beam, !refine_beam, !refine_distance, !refine_tilt, !refine_tilt};
    for (int k = 0; k < num_rings; ++k) {
        params.push_back(two_theta[k]);
        scales.push_back(0.005f);
        fixed.push_back(false);
    }
    // The flags go from char to bool through held into the fixed-size array that ma_modelfit
    // takes.
    const std::vector<bool> held(fixed.begin(), fixed.end());
    bool constrained[QTO_MAX_RINGS + 5] = {};
    for (int i = 0; i < npar; ++i) constrained[i] = held[static_cast<std::size_t>(i)];
    std::vector<float> model(static_cast<std::size_t>(n));
    int code = 0, calls = 0;
    float ssq = 0.0f;
    // The second run starts from the parameters the first run left in params. The loop ends at
    // once if the status goes bad, and a positive code only gives a warning.
    for (int run = 0; run < 2 && status == STATUS_GOOD; ++run) {
        ma_modelfit(info ? 2 : 0, qto_funpowder, false, false, false, n, 1, nullptr, nullptr, nullptr, 1, 1, n, 1, 1,
                    300, 1.0e-5f, 100.0f, 5.0e-7f, &fit, nullptr, nullptr, nullptr, npar, constrained, scales.data(),
                    n, 1, true, params.data(), model.data(), code, calls, ssq, status);
        if (status == STATUS_GOOD && code > 0) io_write("WARNING: Problem fitting the powder pattern", status);
    }
    if (status != STATUS_GOOD) return;
    x_beam_centre = params[0];
    y_beam_centre = params[1];
    distance = params[2];
    tilt_rotation = params[3];
    tilt_angle = params[4];
    for (int k = 0; k < num_rings; ++k) two_theta[k] = params[static_cast<std::size_t>(5 + k)];
    io_write("INFO: Number of function calls = " + io_fmt_i(calls, 8), status);
    io_write("INFO: Sum of squares = " + io_fmt_g(ssq, 14, 5), status);
    // sigma is 0 when the sum of squares is zero or not a number, and MISSING when the coordinates
    // do not outnumber the parameters. Otherwise it is sqrt(ssq / (n - npar)); e.g. n = 100, npar
    // = 8 and ssq = 0.92 give 0.1.
    if (!(ssq > 0.0f)) sigma = 0.0f;
    else if (n <= npar) sigma = MISSING;
    else sigma = std::sqrt(ssq / static_cast<float>(n - npar));
}

// Fits once. When rejection is asked for, qto_ringoutliers then works on the ring store with
// reject_limit, and a second fit starts from the first result. Finally tilt_rotation is brought
// into [-pi, pi].
void qto_fitpowder(const QtoRingRefinement& how, int max_rings, int num_rings, QtoRingStore& rings,
                   QtoTiltSolution& solution, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_FITPOWDER V0.3 ";
    if (st_bad(status, pos)) return;
    if (max_rings < 1) return st_error(status, ST_QTO + 1, pos);
    qto_lsqpowder(how, max_rings, num_rings, rings, solution, status);
    if (status != STATUS_GOOD) return;
    // MISSING marks a fit with no spare degrees of freedom, and rejection is skipped then.
    if (how.reject && solution.sigma != MISSING) {
        qto_ringoutliers(how.info, max_rings, num_rings, solution, how.reject_limit, rings, status);
        qto_lsqpowder(how, max_rings, num_rings, rings, solution, status);
    }
    // e.g. 7.0 becomes 7.0 - 2 pi = 0.717; the tilt sign is not touched here.
    float& tilt_rotation = solution.tilt_rotation;
    // One remainder, not steps of 2 pi: a step cannot move a large float.
    if (std::isfinite(tilt_rotation) && std::abs(tilt_rotation) > PI)
        tilt_rotation = static_cast<float>(std::remainder(static_cast<double>(tilt_rotation), 2.0 * PI));
}

// Prints a fitted solution. Positions are multiplied by 1000 for the millimetre lines and divided
// by the pixel sizes for the pixel lines, and angles are converted with DEGREES. sigma is printed
// both ways, with the pixel form using the X pixel size only.
void qto_tilt2info(float x_pixel_size, float y_pixel_size, int max_rings, int num_rings, float x_beam_centre,
                   float y_beam_centre, const float* two_theta, float tilt_rotation, float tilt_angle, float sigma,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_TILT2INFO V0.2 ";
    if (st_bad(status, pos)) return;
    if (max_rings < 1) return st_error(status, ST_QTO + 1, pos);
    io_write("INFO: Best fit beam centre (X/Y mm) = " + io_fmt_g(x_beam_centre * 1000.0f, 14, 7) +
                 io_fmt_g(y_beam_centre * 1000.0f, 14, 7),
             status);
    io_write("INFO: Best fit beam centre (X/Y pixels) = " + io_fmt_g(x_beam_centre / x_pixel_size, 14, 7) +
                 io_fmt_g(y_beam_centre / y_pixel_size, 14, 7),
             status);
    // At most max_rings cones are printed, numbered from 1 while two_theta is indexed from 0.
    for (int k = 1; k <= std::min(num_rings, max_rings); ++k)
        io_write("INFO: Cone " + io_fmt_i(k, 2) + " best fit 2 theta angle (degrees) = " +
                     io_fmt_g(two_theta[k - 1] * DEGREES, 14, 7),
                 status);
    io_write("INFO: Best fit angle of tilt plane rotation (degrees) = " + io_fmt_g(tilt_rotation * DEGREES, 14, 7),
             status);
    io_write("INFO: Best fit angle of tilt (degrees) = " + io_fmt_g(tilt_angle * DEGREES, 14, 7), status);
    io_write("INFO: Estimated coordinate radial position error (mm) = " + io_fmt_g(sigma * 1000.0f, 14, 7), status);
    io_write("INFO: Estimated coordinate radial position error (X pixels) = " +
                 io_fmt_g(sigma / x_pixel_size, 14, 7),
             status);
}

// Builds one or two starts from the ellipse and the start geometry, fits each with qto_fitpowder
// and normalises its tilt. Both fits are unweighted and use the same ring store.
void qto_tiltsolutions(const QtoRingRefinement& how, int num_rings, const float* radii, const QtoRingEllipse& ellipse,
                       const QtoRingGeometry& start, QtoRingStore& rings, int& num_solutions,
                       QtoTiltSolution solutions[2], std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_TILTSOLUTIONS V0.1 ";
    if (st_bad(status, pos)) return;
    const bool info = how.info, refine_beam = how.refine_beam, refine_tilt = how.refine_tilt;
    const float xc = ellipse.x_centre, yc = ellipse.y_centre, r1 = ellipse.radius1, r2 = ellipse.radius2,
                angle = ellipse.angle;
    const float distance = start.distance, x_beam = start.x_beam, y_beam = start.y_beam,
                tilt_rotation = start.tilt_rotation, tilt_angle = start.tilt_angle;
    // Every start is fitted unweighted.
    QtoRingRefinement unweighted = how;
    unweighted.weighted = false;
    unweighted.detector_gain = 1.0f;
    if (num_rings < 1 || num_rings > QTO_MAX_RINGS) return st_error(status, ST_QTO + 9, pos);
    // The axis ratio is clamped to [0, 1] and taken as 1 when radius1 is not positive; opening is
    // its arc cosine. E.g. r1 = 0.1 and r2 = 0.099 give a ratio of 0.99 and an opening of 0.1415
    // rad.
    const float ratio = r1 > 0.0f ? std::clamp(r2 / r1, 0.0f, 1.0f) : 1.0f;
    const float opening = std::acos(ratio);
    // The beam lies off the ellipse centre, against the rotation.
    const float shift = 2.0f * (r1 - r2);
    // With the beam refined, the start is the ellipse centre moved 2(r1 - r2) against the ellipse
    // angle, e.g. 0.002 for the radii above; otherwise it is the given beam centre.
    const float x_start = refine_beam ? xc - shift * std::cos(angle) : x_beam;
    const float y_start = refine_beam ? yc - shift * std::sin(angle) : y_beam;
    // There are two starts only when both beam and tilt are refined. The second uses the negative
    // opening, held no lower than -MAX_START_TILT, so it reaches the mirror-image solution.
    num_solutions = refine_beam && refine_tilt ? 2 : 1;
    for (int s = 0; s < num_solutions && status == STATUS_GOOD; ++s) {
        QtoTiltSolution& sol = solutions[s];
        sol.x_beam = x_start;
        sol.y_beam = y_start;
        sol.distance = distance;
        sol.tilt_rotation = refine_tilt ? angle : tilt_rotation;
        sol.tilt_angle = !refine_tilt ? tilt_angle
                         : s == 0     ? std::min(opening, MAX_START_TILT)
                                      : std::max(-opening, -MAX_START_TILT);
        // Each ring starts at atan2(radius, distance), the angle at which a detector square to the
        // beam would show that radius.
        for (int k = 0; k < num_rings; ++k) sol.two_theta[k] = std::atan2(radii[k], distance);
        if (info) {
            io_write(" ", status);
            io_write(s == 0 ? "INFO: Fitting powder rings to centre of gravity coordinates"
                            : "INFO: Alternative fit of powder rings to centre of gravity coordinates",
                     status);
        }
        // The limit passed is QTO_MAX_RINGS, since num_rings was checked against it above.
        qto_fitpowder(unweighted, QTO_MAX_RINGS, num_rings, rings, sol, status);
        qto_tiltnormalise(sol.tilt_rotation, sol.tilt_angle);
    }
}
