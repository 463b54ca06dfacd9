// The tilt and beam-centre fit on ring positions computed exactly from the
// cones of a tilted detector.
#include "geometry_fixture.hpp"
#include "ops/diffraction/qto_beamfits.hpp"
#include "ops/diffraction/qto_tilt.hpp"

#include <cmath>
#include <vector>

namespace {

// Radians per degree; every angle below is built in degrees and turned into radians with it.
constexpr double DEG = 3.14159265358979 / 180.0;
constexpr float PIXEL = 1.0e-4f;
constexpr double DISTANCE = 0.1;
const double XB = 250.37 * PIXEL, YB = 262.81 * PIXEL;
const double RINGS[] = {4.0, 8.0, 12.0, 16.0}; // degrees

// Points of each cone on the detector tilted TAU in the plane turned PHI,
// 90 azimuths a ring, found along rays from the beam centre.
void make_rings(double phi, double tau, QtoRingStore& rings, std::vector<float>& radii)
{
    // The tilt is worked out once and shared by every ring and azimuth below.
    const QtoConeTilt tilt = qto_cone_tilt(phi, tau);
    int k = 0;
    for (double ring : RINGS) {
        ++k;
        // The untilted ring radius is DISTANCE * t; for 4 degrees t is about 0.0699, giving about
        // 0.0070, or 70 pixels.
        const double t = std::tan(ring * DEG);
        int j = 0;
        // 90 azimuths 4 degrees apart cover 0 to 356 degrees around the centre.
        for (int a = 0; a < 90; ++a) {
            const double alpha = a * 4.0 * DEG;
            // The bracket runs from the centre out to three times the untilted radius. Each step
            // keeps lo where the residual is negative and hi where it is not, so lo ends just on
            // the negative side of the crossing. 80 halvings shrink the bracket far below float
            // precision.
            double lo = 0.0, hi = 3.0 * DISTANCE * t;
            for (int it = 0; it < 80; ++it) {
                const double mid = 0.5 * (lo + hi);
                const double r = qto_cone_residual(DISTANCE, t, XB, YB, tilt, XB + mid * std::cos(alpha),
                                                   YB + mid * std::sin(alpha));
                (r < 0.0 ? lo : hi) = mid;
            }
            // Point and ring indices start at 1, which is why the ellipse fit later reads from
            // x(1, 1).
            ++j;
            rings.x(j, k) = static_cast<float>(XB + lo * std::cos(alpha));
            rings.y(j, k) = static_cast<float>(YB + lo * std::sin(alpha));
            rings.intensity(j, k) = 1.0f;
            rings.azimuth(j, k) = static_cast<float>(alpha);
        }
        rings.count(k) = j;
        // The nominal radius of each ring is its untilted one, pushed in the same order as RINGS.
        radii.push_back(static_cast<float>(DISTANCE * t));
    }
}

class TiltFit : public GeometryTest {};

// The cases give the refinement's arguments one by one; this adapter packs
// them into its records.
void tiltsolutions(bool info, bool reject, float limit, bool beam, bool distance_refined, bool tilt_refined,
                   int num_rings, const float* radii, float xc, float yc, float r1, float r2, float angle,
                   float distance, float xb, float yb, float rotation, float tilt, QtoRingStore& rings, int& num,
                   QtoTiltSolution solutions[2], std::int32_t& status)
{
    QtoRingRefinement how;
    how.info = info;
    how.reject = reject;
    how.reject_limit = limit;
    how.refine_beam = beam;
    how.refine_distance = distance_refined;
    how.refine_tilt = tilt_refined;
    QtoRingGeometry start;
    start.x_beam = xb;
    start.y_beam = yb;
    start.distance = distance;
    start.tilt_rotation = rotation;
    start.tilt_angle = tilt;
    // The ellipse of the first ring goes in as one record along with the starting geometry.
    qto_tiltsolutions(how, num_rings, radii, {xc, yc, r1, r2, angle, 0.0f}, start, rings, num, solutions, status);
}

TEST_F(TiltFit, OneOfTheTwoSolutionsIsTheTiltedDetector)
{
    QtoRingStore rings;
    std::vector<float> radii;
    make_rings(30.0 * DEG, 2.0 * DEG, rings, radii);
    float xc = 0, yc = 0, r1 = 0, r2 = 0, angle = 0, error = 0;
    std::int32_t status = STATUS_GOOD;
    // Only the first and innermost ring is fitted to an ellipse, and its centre and axes are
    // passed to the refinement.
    qto_lsqellipse(QTO_MAX_RING_COORDINATES, rings.count(1), &rings.x(1, 1), &rings.y(1, 1), xc, yc, r1, r2, angle,
                   error, status);
    ASSERT_EQ(status, STATUS_GOOD);
    int num = 0;
    QtoTiltSolution sol[2];
    // The beam and tilt are refined while the distance is held at its true value. The starting
    // beam centre and tilt are all zero.
    tiltsolutions(false, false, 4.0f, true, false, true, 4, radii.data(), xc, yc, r1, r2, angle,
                  static_cast<float>(DISTANCE), 0.0f, 0.0f, 0.0f, 0.0f, rings, num, sol, status);
    ASSERT_EQ(status, STATUS_GOOD) << text();
    ASSERT_EQ(num, 2);
    int right = 0;
    for (const QtoTiltSolution& s : sol) {
        // The same plane either way round.
        const double rot = s.tilt_rotation / DEG, tilt = s.tilt_angle / DEG;
        // Rotation 30 with tilt 2 and rotation -150 with tilt -2 describe the same plane, turned
        // half a circle with the tilt's sign flipped.
        const bool plane = (std::abs(rot - 30.0) < 0.1 && std::abs(tilt - 2.0) < 0.1) ||
                           (std::abs(rot + 150.0) < 0.1 && std::abs(tilt + 2.0) < 0.1);
        if (plane && std::abs(s.x_beam - XB) < 0.1 * PIXEL && std::abs(s.y_beam - YB) < 0.1 * PIXEL) ++right;
        // The rotation must stay within plus or minus pi; the float bound is rounded up slightly.
        EXPECT_LE(std::abs(s.tilt_rotation), 3.1415927f);
    }
    EXPECT_GE(right, 1) << sol[0].x_beam / PIXEL << " " << sol[0].tilt_rotation / DEG << " "
                        << sol[0].tilt_angle / DEG << " | " << sol[1].x_beam / PIXEL << " "
                        << sol[1].tilt_rotation / DEG << " " << sol[1].tilt_angle / DEG;
    // The cone angles come out as they were made.
    for (int k = 0; k < 4; ++k)
        for (const QtoTiltSolution& s : sol)
            if (s.sigma < 1.0e-6f) {
                // two_theta is indexed from 0, unlike the ring store. Only solutions whose sigma
                // is near zero are checked.
                EXPECT_NEAR(s.two_theta[k] / DEG, RINGS[k], 0.01);
            }
}

// With the beam centre held there is one solution, at the beam centre given.
TEST_F(TiltFit, HeldBeamCentreGivesOneSolution)
{
    QtoRingStore rings;
    std::vector<float> radii;
    make_rings(30.0 * DEG, 2.0 * DEG, rings, radii);
    float xc = 0, yc = 0, r1 = 0, r2 = 0, angle = 0, error = 0;
    std::int32_t status = STATUS_GOOD;
    qto_lsqellipse(QTO_MAX_RING_COORDINATES, rings.count(1), &rings.x(1, 1), &rings.y(1, 1), xc, yc, r1, r2, angle,
                   error, status);
    int num = 0;
    QtoTiltSolution sol[2];
    tiltsolutions(false, false, 4.0f, false, false, true, 4, radii.data(), xc, yc, r1, r2, angle,
                  static_cast<float>(DISTANCE), static_cast<float>(XB), static_cast<float>(YB), 0.0f, 0.0f, rings, num,
                  sol, status);
    ASSERT_EQ(status, STATUS_GOOD) << text();
    EXPECT_EQ(num, 1);
    EXPECT_FLOAT_EQ(sol[0].x_beam, static_cast<float>(XB));
    EXPECT_FLOAT_EQ(sol[0].y_beam, static_cast<float>(YB));
    // Multiplying by the sign of the rotation accepts either form of the plane: 30 and 2 give 2,
    // and -150 and -2 give (-2)(-1) = 2.
    EXPECT_NEAR(sol[0].tilt_angle / DEG * (sol[0].tilt_rotation > 0 ? 1 : -1), 2.0, 0.1);
}

TEST_F(TiltFit, RotationBroughtNearPlusMinusPi)
{
    struct Case {
        double rotation, tilt, want_rotation, want_tilt;
    } cases[] = {{200.0, 2.0, 20.0, -2.0}, {-200.0, 2.0, -20.0, -2.0}, {100.0, 2.0, 100.0, 2.0}};
    for (const Case& c : cases) {
        float rotation = static_cast<float>(c.rotation * DEG), tilt = static_cast<float>(c.tilt * DEG);
        qto_tiltnormalise(rotation, tilt);
        EXPECT_NEAR(rotation / DEG, c.want_rotation, 1e-3) << c.rotation;
        EXPECT_NEAR(tilt / DEG, c.want_tilt, 1e-4) << c.rotation;
    }
}

TEST_F(TiltFit, NoCoordinatesIsAnError)
{
    QtoRingStore rings;
    QtoTiltSolution fit;
    fit.distance = 0.1f;
    fit.two_theta[0] = 0.1f;
    QtoRingRefinement how;
    how.refine_distance = false;
    std::int32_t status = STATUS_GOOD;
    // The store holds no ring points, so the fit ends with code ST_QTO + 9999 and writes the error
    // message to the text log.
    qto_lsqpowder(how, 15, 1, rings, fit, status);
    EXPECT_EQ(status, ST_QTO + 9999);
    EXPECT_NE(text().find("ERROR: There are no coordinates to fit !"), std::string::npos);
}

} // namespace
