// The pixel-to-angle conversion of a tilted detector against the angle of
// the pixel's position in space, and the polarisation factor.
#include "ops/diffraction/qto_diffraction.hpp"
#include "space.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Six tilted and untilted geometries are each checked on a sparse pixel grid, so any single
// geometry can fail its own EXPECT while the rest still run.
TEST(Cone, TwoThetaIsTheAngleOfThePixelInSpace)
{
    struct Case {
        float rotation_deg, tilt_deg, distance, xps, yps;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.1f, 1.0e-4f, 1.0e-4f},   {0.0f, 5.0f, 0.1f, 1.0e-4f, 1.0e-4f},
        {30.0f, 2.0f, 0.2f, 1.0e-4f, 1.5e-4f},  {90.0f, -5.0f, 0.15f, 1.2e-4f, 1.0e-4f},
        {-135.0f, 3.5f, 0.08f, 7.5e-5f, 7.5e-5f}, {180.0f, 5.0f, 0.3f, 2.0e-4f, 1.0e-4f},
    };
    for (const Case& c : cases) {
        QtoGeometry g;
        g.x_beam_centre = 512.3f;
        g.y_beam_centre = 498.7f;
        g.sample_distance = c.distance;
        // The tilt rotation and tilt angle are given in radians.
        g.tilt_rotation = c.rotation_deg * 3.1415926535 / 180.0;
        g.tilt_angle = c.tilt_deg * 3.1415926535 / 180.0;
        const QtoCone cone = qto_cone(g, c.xps, c.yps);
        double worst = 0.0;
        for (int j = 1; j <= 1024; j += 37)
            for (int i = 1; i <= 1024; i += 41) {
                const QtoConePoint p = qto_cone_pixel(cone, i, j);
                // Pixel numbers count from 1, so pixel i is compared at its centre, i - 0.5.
                const double expected = space::two_theta(g, c.xps, c.yps, i - 0.5, j - 0.5);
                worst = std::max(worst, std::abs(p.two_theta - expected));
                // The effective radius is the untilted radius of that angle.
                ASSERT_NEAR(p.radius, c.distance * std::tan(expected), 1e-9 + 1e-6 * p.radius);
                ASSERT_NEAR(p.cos2_two_theta, std::pow(std::cos(expected), 2), 1e-9);
            }
        // Only the largest two-theta error per geometry is checked, so a failure reports its
        // rotation and tilt once.
        EXPECT_LT(worst, 1e-6) << "rotation " << c.rotation_deg << " tilt " << c.tilt_deg;
    }
}

TEST(Cone, AzimuthRunsAnticlockwiseFromXAndIsZeroAtTheCentre)
{
    QtoGeometry g;
    g.x_beam_centre = 10.5f;
    g.y_beam_centre = 10.5f;
    // A beam centre of 10.5 is the centre of pixel 11 on both axes.
    const QtoCone cone = qto_cone(g, 1.0e-4f, 1.0e-4f);
    struct Case {
        int i, j;
        double azimuth;
    };
    const double pi = 3.14159265358979;
    // Pixel 15 lies 4 pixels from the centre, so (15, 11) lies along +X at 0, (11, 15) along +Y at
    // pi/2, and (15, 15) on the diagonal at pi/4.
    const Case cases[] = {{11, 11, 0.0}, {15, 11, 0.0}, {11, 15, pi / 2}, {5, 11, pi}, {11, 5, -pi / 2},
                          {15, 15, pi / 4}};
    for (const Case& c : cases) {
        const QtoConePoint p = qto_cone_pixel(cone, c.i, c.j);
        EXPECT_NEAR(p.azimuth, c.azimuth, 1e-12) << c.i << "," << c.j;
    }
    // An exact zero is required at the centre, not a near one.
    EXPECT_EQ(qto_cone_pixel(cone, 11, 11).two_theta, 0.0);
}

TEST(Cone, PolarisationFactor)
{
    const double pi = 3.14159265358979;
    struct Case {
        double factor, c, azimuth, expected;
    };
    // Worked case: factor 0.96, c 0.5 and azimuth pi/4 give 0.75 = (1 + 0.5) / 2, the unpolarised
    // value.
    const Case cases[] = {
        {1.0, 0.7, 0.0, 0.7},           // along X: cos^2(2-theta)
        {1.0, 0.7, pi / 2, 1.0},        // along Y: unchanged
        {0.0, 0.7, 0.3, 0.85},          // unpolarised: (1 + c) / 2 in every direction
        {0.5, 1.0, 1.1, 1.0},           // no scattering angle
        {-1.0, 0.6, 0.0, 1.0},          // vertical polarisation: X unchanged
        {0.96, 0.5, pi / 4, 0.75},      // at 45 degrees the factor does not count
    };
    for (const Case& c : cases)
        EXPECT_NEAR(qto_polarisation_factor(c.factor, c.c, c.azimuth), c.expected, 1e-12)
            << c.factor << " " << c.c << " " << c.azimuth;
}

} // namespace
