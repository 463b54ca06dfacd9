// The circle, ellipse, 2-D Gaussian and 1-D symmetry fits.
#include "geometry_fixture.hpp"
#include "ops/diffraction/qto_beamfits.hpp"

#include <cmath>
#include <vector>

namespace {

using BeamFits = GeometryTest;

// Two parallel coordinate arrays of equal length. The fits take them through data(), so point i is
// (x[i], y[i]).
struct Points {
    std::vector<float> x, y;
};

// N points on the ellipse of radii A, B and axis angle THETA about (XC, YC),
// from angle PHI0 in steps of DPHI, each moved radially by NOISE[i].
Points on_ellipse(int n, double xc, double yc, double a, double b, double theta, double phi0, double dphi,
                  const std::vector<double>& noise = {})
{
    Points p;
    for (int i = 0; i < n; ++i) {
        const double phi = phi0 + i * dphi;
        // Points past the end of NOISE get no displacement, so the default empty vector gives
        // exact points on the ellipse.
        const double d = i < static_cast<int>(noise.size()) ? noise[static_cast<std::size_t>(i)] : 0.0;
        // The same offset is added to both radii, so on a circle (A equal to B) it moves the point
        // straight out or in by NOISE[i].
        const double u = (a + d) * std::cos(phi), v = (b + d) * std::sin(phi);
        // Rotates (u, v) by THETA about the origin, then shifts by the centre. Storing the result
        // as float limits how exactly a fit can recover it.
        p.x.push_back(static_cast<float>(xc + u * std::cos(theta) - v * std::sin(theta)));
        p.y.push_back(static_cast<float>(yc + u * std::sin(theta) + v * std::cos(theta)));
    }
    return p;
}

TEST_F(BeamFits, CircleThroughThreeExactAndFourNoisyPoints)
{
    // Metres, as the beam-centre menu hands them in.
    Points p = on_ellipse(3, 0.0123, 0.0211, 0.005, 0.005, 0.0, 0.3, 2.0);
    float xc = 0, yc = 0, r = 0, rms = -1;
    std::int32_t status = STATUS_GOOD;
    // The first argument is the arrays' declared size and the second the number of points used.
    // Three exact points fix a circle, so the residual is near zero.
    qto_lsqcircle(3, 3, p.x.data(), p.y.data(), xc, yc, r, rms, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_NEAR(xc, 0.0123, 1e-7);
    EXPECT_NEAR(yc, 0.0211, 1e-7);
    EXPECT_NEAR(r, 0.005, 1e-7);
    EXPECT_LT(rms, 1e-7);

    // Offsets of +0.5 and -0.5 in turn on a radius of 40. The rms must be above 0.01, so the fit
    // registers them, and below 0.6, near their size.
    p = on_ellipse(4, 100.0, 80.0, 40.0, 40.0, 0.0, 0.1, 1.5, {0.5, -0.5, 0.5, -0.5});
    // The declared size, 10 here, may exceed the number of points in use, 4.
    qto_lsqcircle(10, 4, p.x.data(), p.y.data(), xc, yc, r, rms, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_NEAR(xc, 100.0, 1.0);
    EXPECT_NEAR(yc, 80.0, 1.0);
    EXPECT_NEAR(r, 40.0, 1.0);
    EXPECT_GT(rms, 0.01f);
    EXPECT_LT(rms, 0.6f);
    EXPECT_FALSE(qtest::has_line(lines(), "WARNING: Problem fitting the circle")) << text();
}

TEST_F(BeamFits, EllipseRadiiOrderedAndAngleInRange)
{
    struct Case {
        double a, b, theta;   // as generated
        double r1, r2, angle; // expected
    };
    // Each expected angle is that of the first, larger radius. In the second case the axis of
    // radius 40 lies along Y, so the radii swap and the angle is pi/2.
    const Case cases[] = {
        {50.0, 30.0, 0.3, 50.0, 30.0, 0.3},
        // A tall ellipse: the first radius found along X is the smaller.
        {20.0, 40.0, 0.0, 40.0, 20.0, 1.5707963},
        {45.0, 25.0, -1.2, 45.0, 25.0, -1.2},
    };
    for (const Case& c : cases) {
        // Five points are as many as the five ellipse parameters. Eight leave three to spare, so a
        // residual can be measured.
        for (int n : {5, 8}) {
            // N points spread evenly over one turn from 0.2 radians, so they never bunch on one
            // side.
            Points p = on_ellipse(n, 200.0, 150.0, c.a, c.b, c.theta, 0.2, 2.0 * 3.14159265 / n);
            float xc = 0, yc = 0, r1 = 0, r2 = 0, angle = 0, error = 0;
            std::int32_t status = STATUS_GOOD;
            qto_lsqellipse(n, n, p.x.data(), p.y.data(), xc, yc, r1, r2, angle, error, status);
            ASSERT_EQ(status, STATUS_GOOD) << c.a << " " << n;
            EXPECT_GE(r1, r2);
            EXPECT_NEAR(xc, 200.0, 0.01);
            EXPECT_NEAR(yc, 150.0, 0.01);
            EXPECT_NEAR(r1, c.r1, 0.01);
            EXPECT_NEAR(r2, c.r2, 0.01);
            // The angle must lie within [-pi/2, pi/2], with a float margin just past pi/2.
            EXPECT_GE(angle, -1.5707964f);
            EXPECT_LE(angle, 1.5707964f);
            // The axis direction: theta and theta +- pi are the same axis.
            EXPECT_NEAR(std::fabs(std::sin(angle - c.angle)), 0.0, 1e-3) << c.a << " " << angle;
            // With five points nothing is left over, and the test accepts either zero or -1.7e38f
            // as the error.
            if (n == 5)
                EXPECT_TRUE(error == 0.0f || error == -1.7e38f) << error;
            else
                EXPECT_LT(error, 1e-3);
        }
    }
}

TEST_F(BeamFits, CoordinateCountsOutsideTheFitsAreRefused)
{
    // The coordinate values do not matter here: each case is judged on its sizes, as the expected
    // codes show.
    std::vector<float> x(800, 1.0f), y(800, 1.0f);
    struct Case {
        bool ellipse;
        int dimension, n;
        std::int32_t code;
    };
    // Circle cases: a size of 0 gives ST_QTO + 1, while fewer than three points, more points than
    // the size, or 721 points give ST_QTO + 5. The ellipse cases mirror them with ST_QTO + 17 and
    // a minimum of five points.
    const Case cases[] = {
        {false, 0, 3, ST_QTO + 1}, {false, 10, 2, ST_QTO + 5}, {false, 3, 4, ST_QTO + 5}, {false, 800, 721, ST_QTO + 5},
        {true, 0, 5, ST_QTO + 1},  {true, 10, 4, ST_QTO + 17}, {true, 5, 6, ST_QTO + 17}, {true, 800, 721, ST_QTO + 17},
    };
    for (const Case& c : cases) {
        float a = 0, b = 0, r = 0, r2 = 0, angle = 0, e = 0;
        std::int32_t status = STATUS_GOOD;
        if (c.ellipse)
            qto_lsqellipse(c.dimension, c.n, x.data(), y.data(), a, b, r, r2, angle, e, status);
        else
            qto_lsqcircle(c.dimension, c.n, x.data(), y.data(), a, b, r, e, status);
        EXPECT_EQ(status, c.code) << c.ellipse << " " << c.dimension << " " << c.n;
    }
    // 720 coordinates are taken.
    Points p = on_ellipse(720, 10.0, 20.0, 5.0, 5.0, 0.0, 0.0, 2.0 * 3.14159265 / 720);
    float xc = 0, yc = 0, r = 0, rms = 0;
    std::int32_t status = STATUS_GOOD;
    // 720 points over one full turn, the largest count accepted, on a circle of radius 5.
    qto_lsqcircle(720, 720, p.x.data(), p.y.data(), xc, yc, r, rms, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_NEAR(r, 5.0, 1e-3);
}

// A rotated elliptical Gaussian spot on a background, pixel centres at i - 0.5.
std::vector<float> gaussian_spot(int nx, int ny, double xc, double yc, double s1, double s2, double angle,
                                 double height, double background)
{
    // Row-major: X varies fastest, as element (y - 1) * nx + x - 1.
    std::vector<float> d(static_cast<std::size_t>(nx) * ny);
    for (int y = 1; y <= ny; ++y)
        for (int x = 1; x <= nx; ++x) {
            // Pixel x is centred at x - 0.5, so pixel 1 covers 0 to 1.
            const double dx = x - 0.5 - xc, dy = y - 0.5 - yc;
            // u runs along the axis at ANGLE with width S1, and v across it with width S2.
            const double u = dx * std::cos(angle) + dy * std::sin(angle),
                         v = dy * std::cos(angle) - dx * std::sin(angle);
            d[static_cast<std::size_t>((y - 1) * nx + x - 1)] =
                static_cast<float>(background + height * std::exp(-(u * u / (s1 * s1) + v * v / (s2 * s2)) / 2.0));
        }
    return d;
}

TEST_F(BeamFits, GaussianFitRecoversARotatedSpot)
{
    const int nx = 40, ny = 36;
    std::vector<float> d = gaussian_spot(nx, ny, 20.37, 17.81, 3.5, 2.5, 0.4, 800.0, 25.0);
    // The starting guess, field by field: X and Y centre, height, the two widths, angle and
    // background, each somewhat off the true spot.
    QtoGaussian2d g{20.0f, 18.0f, 700.0f, 3.0f, 2.85f, 0.0f, 20.0f};
    float ms = 0.0f;
    int info = 0;
    std::int32_t status = STATUS_GOOD;
    // The third argument is a window inside the 40 by 36 image that holds the spot well within it.
    qto_lsqgaussian({nx, ny}, d.data(), {3, 2, 38, 34}, g, info, ms, status);
    const float &xc = g.x_centre, &yc = g.y_centre, &height = g.height, &w1 = g.width1, &w2 = g.width2,
                &angle = g.angle, &bg = g.background;
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_NEAR(xc, 20.37, 0.02);
    EXPECT_NEAR(yc, 17.81, 0.02);
    EXPECT_NEAR(height, 800.0, 10.0);
    EXPECT_NEAR(bg, 25.0, 1.0);
    EXPECT_NEAR(w1, 3.5, 0.05);
    EXPECT_NEAR(w2, 2.5, 0.05);
    // The sine test accepts an angle that differs from 0.4 by a multiple of pi, which is the same
    // axis.
    EXPECT_NEAR(std::sin(angle - 0.4f), 0.0, 0.02);
    EXPECT_NE(text().find("INFO: Number of function calls = "), std::string::npos) << text();
}

TEST_F(BeamFits, SymmetryCentreOfAProfileIgnoresMaskedElements)
{
    const int n = 100;
    const double c = 50.30;
    std::vector<float> profile(n);
    std::vector<MaskByte> mask(n, 0);
    // The profile is even about position 50.30 in the same i - 0.5 convention: a constant, a
    // Gaussian of width 8 and an exponential cusp.
    for (int i = 1; i <= n; ++i) {
        const double s = i - 0.5 - c;
        profile[static_cast<std::size_t>(i - 1)] = static_cast<float>(
            10.0 + 200.0 * std::exp(-s * s / (2.0 * 8.0 * 8.0)) + 40.0 * std::exp(-std::fabs(s) / 20.0));
    }
    // A hot element on one side only: masked, it must not pull the centre.
    profile[43] = 5000.0f;
    // Index 43 is element 44, centred at 43.5, which is 6.8 below the centre; its mirror at 57.1
    // is not hot.
    mask[43] = 1;
    float centre = 0.0f;
    std::int32_t status = STATUS_GOOD;
    // Arguments: declared size, then the first and last elements used, all spanning 100.
    qto_lsq1dsymmetry(n, 1, n, profile.data(), mask.data(), centre, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_NEAR(centre, 50.30, 0.01);

    // Mirror positions overlay the profile on itself.
    std::vector<float> positions(n, -1.0f);
    // Each element's mirror position about the centre: element 1, centred at 0.5, goes to 2 *
    // centre - 0.5, about 100.1.
    qto_subprojectfit(n, 1, n, centre, positions.data());
    EXPECT_FLOAT_EQ(positions[0], 2.0f * centre - 0.5f);
    EXPECT_FLOAT_EQ(positions[n - 1], 2.0f * centre - (n - 0.5f));
}

} // namespace
