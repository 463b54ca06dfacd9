// Unit cells between real and reciprocal space, and the predicted spots of a
// fibre pattern on a flat detector, checked against hand values, the
// metric tensor and the scattering angle of the detector geometry.
#include "geometry_fixture.hpp"

#include "gs/gs.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// The operations with their values one by one, as the cases list them.
void unit2reciprocal(double a, double b, double c, double alpha, double beta, double gamma, double& volume, double& as,
                     double& bs, double& cs, double& als, double& bes, double& gas, std::int32_t& status)
{
    QtoCell reciprocal{as, bs, cs, als, bes, gas};
    qto_unit2reciprocal(QtoCell{a, b, c, alpha, beta, gamma}, volume, reciprocal, status);
    as = reciprocal.a, bs = reciprocal.b, cs = reciprocal.c;
    als = reciprocal.alpha, bes = reciprocal.beta, gas = reciprocal.gamma;
}

void recip2unit(double as, double bs, double cs, double als, double bes, double gas, double& volume, double& a,
                double& b, double& c, double& alpha, double& beta, double& gamma, std::int32_t& status)
{
    QtoCell real{a, b, c, alpha, beta, gamma};
    qto_recip2unit(QtoCell{as, bs, cs, als, bes, gas}, volume, real, status);
    a = real.a, b = real.b, c = real.c;
    alpha = real.alpha, beta = real.beta, gamma = real.gamma;
}

void peakrz(float a, float ta, float pa, float b, float tb, float c, float pb, float tc, float pc, int h, int k, int l,
            float& r, float& z, std::int32_t& status)
{
    qto_peakrz(QtoFibre{{a, ta, pa}, {b, tb, pb}, {c, tc, pc}}, QtoReflection{h, k, l}, r, z, status);
}

void peakxy(float xc, float yc, float distance, float xps, float yps, float wavelength, float rotation, float a,
            float ta, float pa, float b, float tb, float c, float pb, float tc, float pc, int h, int k, int l,
            bool second, int& valid, float& x, float& y, std::int32_t& status)
{
    qto_peakxy(QtoGeometry{xc, yc, distance, wavelength, 0.0f, 0.0f, rotation}, xps, yps,
               QtoFibre{{a, ta, pa}, {b, tb, pb}, {c, tc, pc}}, QtoReflection{h, k, l}, second, valid, x, y, status);
}

void diffraction(float xps, float yps, float a, float ta, float pa, float b, float tb, float pb, float c, float tc,
                 float pc, int hmin, int hmax, int kmin, int kmax, int lmin, int lmax, int capacity, int& spots,
                 int& equator, float* x, float* y, std::int32_t& status)
{
    QtoSpots found{capacity, spots, equator, x, y};
    qto_diffraction(xps, yps, QtoFibre{{a, ta, pa}, {b, tb, pb}, {c, tc, pc}},
                    QtoIndexRanges{hmin, hmax, kmin, kmax, lmin, lmax}, found, status);
    spots = found.num_spots;
    equator = found.num_equator;
}

void difpattern(int xmaxdat, int ymaxdat, int xs, int ys, int xe, int ye, float* data, float* xaxis, float* yaxis,
                std::string_view title, std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                float xps, float yps, std::int32_t& status)
{
    QtoDataSet set;
    set.set_roi({xs, ys, xe, ye});
    set.data = data;
    set.xaxis = xaxis;
    set.yaxis = yaxis;
    set.title = title;
    set.xlabel = xlabel;
    set.ylabel = ylabel;
    set.zlabel = zlabel;
    set.x_pixel_size = xps;
    set.y_pixel_size = yps;
    qto_difpattern(QtoSizes{xmaxdat, ymaxdat}, set, status);
}

constexpr double DEG = 3.141592653589793 / 180.0;

class Crystal : public GeometryTest {
protected:
    void SetUp() override
    {
        GeometryTest::SetUp();
        qto_crystal_reset_for_tests();
    }
};

struct Cell {
    double a, b, c, alpha, beta, gamma; // Angstrom, degrees
};

// The reciprocal cell by inverting the metric tensor: an independent route.
Cell reciprocal_by_metric(const Cell& r, double& volume)
{
    const double ca = std::cos(r.alpha * DEG), cb = std::cos(r.beta * DEG), cg = std::cos(r.gamma * DEG);
    const double g[3][3] = {{r.a * r.a, r.a * r.b * cg, r.a * r.c * cb},
                            {r.a * r.b * cg, r.b * r.b, r.b * r.c * ca},
                            {r.a * r.c * cb, r.b * r.c * ca, r.c * r.c}};
    const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                       g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                       g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
    volume = std::sqrt(det);
    double inv[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            inv[i][j] = (g[i1][j1] * g[i2][j2] - g[i1][j2] * g[i2][j1]) / det;
        }
    Cell s{std::sqrt(inv[0][0]), std::sqrt(inv[1][1]), std::sqrt(inv[2][2]), 0, 0, 0};
    s.alpha = std::acos(inv[1][2] / (s.b * s.c)) / DEG;
    s.beta = std::acos(inv[0][2] / (s.a * s.c)) / DEG;
    s.gamma = std::acos(inv[0][1] / (s.a * s.b)) / DEG;
    return s;
}

// 1/d^2 of reflection (h, k, l) from a reciprocal cell.
double inverse_d2(const Cell& s, int h, int k, int l)
{
    return h * h * s.a * s.a + k * k * s.b * s.b + l * l * s.c * s.c +
           2.0 * k * l * s.b * s.c * std::cos(s.alpha * DEG) + 2.0 * h * l * s.a * s.c * std::cos(s.beta * DEG) +
           2.0 * h * k * s.a * s.b * std::cos(s.gamma * DEG);
}

TEST_F(Crystal, RealCellsGiveTheirReciprocalCellsAndBack)
{
    struct Case {
        const char* name;
        Cell real;
        double volume;
        Cell star; // hand values (0 where the metric tensor alone decides)
        double d100, d001, d110; // hand d-spacings (0: from the metric tensor only)
    };
    const Case cases[] = {
        {"cubic", {10, 10, 10, 90, 90, 90}, 1000.0, {0.1, 0.1, 0.1, 90, 90, 90}, 10.0, 10.0, 10.0 / std::sqrt(2.0)},
        {"tetragonal", {4, 4, 6, 90, 90, 90}, 96.0, {0.25, 0.25, 1.0 / 6.0, 90, 90, 90}, 4.0, 6.0, 4.0 / std::sqrt(2.0)},
        // 1/d^2 = 4/3 (h^2 + hk + k^2) / a^2 + l^2 / c^2.
        {"hexagonal", {3, 3, 5, 90, 90, 120}, 45.0 * std::sqrt(3.0) / 2.0,
         {2.0 / (3.0 * std::sqrt(3.0)), 2.0 / (3.0 * std::sqrt(3.0)), 0.2, 90, 90, 60}, 1.5 * std::sqrt(3.0), 5.0, 1.5},
        {"triclinic", {5.2, 7.1, 9.3, 71.0, 96.5, 104.2}, 0.0, {0, 0, 0, 0, 0, 0}, 0.0, 0.0, 0.0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        const Cell& r = t.real;
        double v = 0, as = 0, bs = 0, cs = 0, als = 0, bes = 0, gas = 0;
        std::int32_t status = STATUS_GOOD;
        unit2reciprocal(r.a, r.b, r.c, r.alpha * DEG, r.beta * DEG, r.gamma * DEG, v, as, bs, cs, als, bes, gas,
                        status);
        ASSERT_EQ(status, STATUS_GOOD);
        double metric_volume = 0.0;
        const Cell m = reciprocal_by_metric(r, metric_volume);
        const Cell got{as, bs, cs, als / DEG, bes / DEG, gas / DEG};
        EXPECT_NEAR(v, metric_volume, 1e-9 * metric_volume);
        if (t.volume > 0) {
            EXPECT_NEAR(v, t.volume, 1e-9 * t.volume);
        }
        const double got_v[6] = {got.a, got.b, got.c, got.alpha, got.beta, got.gamma};
        const double metric_v[6] = {m.a, m.b, m.c, m.alpha, m.beta, m.gamma};
        const double hand_v[6] = {t.star.a, t.star.b, t.star.c, t.star.alpha, t.star.beta, t.star.gamma};
        for (int i = 0; i < 6; ++i) {
            EXPECT_NEAR(got_v[i], metric_v[i], 1e-9 * std::abs(metric_v[i])) << i;
            if (hand_v[i] != 0) {
                EXPECT_NEAR(got_v[i], hand_v[i], 1e-9 * hand_v[i]) << i;
            }
        }
        // d-spacings from the reciprocal cell.
        if (t.d100 > 0) {
            EXPECT_NEAR(1.0 / std::sqrt(inverse_d2(got, 1, 0, 0)), t.d100, 1e-9);
            EXPECT_NEAR(1.0 / std::sqrt(inverse_d2(got, 0, 0, 1)), t.d001, 1e-9);
            EXPECT_NEAR(1.0 / std::sqrt(inverse_d2(got, 1, 1, 0)), t.d110, 1e-9);
        }

        // Back again: the real cell, with V V* = 1.
        double vs = 0, a = 0, b = 0, c = 0, al = 0, be = 0, ga = 0;
        recip2unit(as, bs, cs, als, bes, gas, vs, a, b, c, al, be, ga, status);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_NEAR(vs * v, 1.0, 1e-12);
        const double back[6] = {a, b, c, al / DEG, be / DEG, ga / DEG};
        const double want[6] = {r.a, r.b, r.c, r.alpha, r.beta, r.gamma};
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(back[i], want[i], 1e-9 * want[i]) << i;
    }
}

TEST_F(Crystal, CellsWithoutVolumeAreRefusedWithTheirOutputsKept)
{
    const Cell bad[] = {
        {0.0, 10, 10, 90, 90, 90},     // a zero length
        {10, 10, 10, 10, 10, 170},     // angles that cannot close a cell
        {10, 10, 10, 0, 90, 90},       // a zero angle
        {10, 10, 10, 120, 120, 120},   // three 120 degree angles lie in a plane
    };
    for (const Cell& r : bad) {
        double v = -1, as = -1, bs = -1, cs = -1, al = -1, be = -1, ga = -1;
        std::int32_t status = STATUS_GOOD;
        unit2reciprocal(r.a, r.b, r.c, r.alpha * DEG, r.beta * DEG, r.gamma * DEG, v, as, bs, cs, al, be, ga, status);
        EXPECT_EQ(status, 110017) << r.a << " " << r.alpha;
        EXPECT_EQ(v, -1.0);
        EXPECT_EQ(as, -1.0);
        status = STATUS_GOOD;
        recip2unit(r.a, r.b, r.c, r.alpha * DEG, r.beta * DEG, r.gamma * DEG, v, as, bs, cs, al, be, ga, status);
        EXPECT_EQ(status, 110017);
        EXPECT_EQ(as, -1.0);
    }
}

TEST_F(Crystal, UnitCellCommandPrintsTheOtherCellAndOffersItNextTime)
{
    std::int32_t status = STATUS_GOOD;
    answer("YES\n10\n10\n10\n90\n90\n90\n");
    qto_reciprocal(status);
    ASSERT_EQ(status, STATUS_GOOD);
    const std::vector<std::string> want = {
        "INFO: Unit cell volume =  1.00000E+03 cubic Angstroms", "INFO: a star =  1.00000E-01 Inverse Angstroms",
        "INFO: b star =  1.00000E-01 Inverse Angstroms",          "INFO: c star =  1.00000E-01 Inverse Angstroms",
        "INFO: alpha star =  9.00000E+01 degrees",                "INFO: beta star =  9.00000E+01 degrees",
        "INFO: gamma star =  9.00000E+01 degrees"};
    for (const std::string& line : want) EXPECT_TRUE(qtest::has_line(lines(), line)) << line << "\n" << text();

    // The other direction offers the cell just computed: every default taken.
    answer("NO\n\n\n\n\n\n\n");
    qto_reciprocal(status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(qtest::has_line(lines(), "INFO: Reciprocal cell volume =  1.00000E-03 cubic Inverse Angstroms"))
        << text();
    EXPECT_TRUE(qtest::has_line(lines(), "INFO: a =  1.00000E+01 Angstroms"));
    EXPECT_TRUE(qtest::has_line(lines(), "INFO: gamma =  9.00000E+01 degrees"));

    // A cell without volume is warned about; the kept cells stay, and the
    // direction question now defaults to the last answer (NO).
    answer("\n0\n\n\n\n\n\n");
    qto_reciprocal(status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(qtest::has_line(lines(), "WARNING: These parameters do not define a unit cell (no volume)"));
    answer("YES\n\n\n\n\n\n\n");
    qto_reciprocal(status);
    EXPECT_EQ(status, STATUS_GOOD);
    const std::vector<std::string> all = lines();
    EXPECT_EQ(std::count(all.begin(), all.end(), "INFO: a star =  1.00000E-01 Inverse Angstroms"), 2) << text();

    // Entered with a bad status: nothing asked, the position recorded.
    status = 110005;
    qto_reciprocal(status);
    EXPECT_EQ(status, 110005);
}

// ---- Fibre patterns ----------------------------------------------------------------

// A synthetic detector: beam centre (50, 40) pixels, 100 mm, 1 Angstrom,
// 100 micron pixels.
struct Detector {
    float xc = 50.0f, yc = 40.0f, distance = 0.1f, pixel = 1.0e-4f, wavelength = 1.0f, rotation = 0.0f;
};

// A fibre cell: a* across the beam and the fibre axis (theta 90, phi 90),
// b* along the beam (theta 90, phi 0), c* along the fibre axis (theta 0).
struct Fibre {
    float a = 0.05f, ta = 90.0f * QTO_PI / 180.0f, pa = 90.0f * QTO_PI / 180.0f;
    float b = 0.04f, tb = 90.0f * QTO_PI / 180.0f, pb = 0.0f;
    float c = 0.02f, tc = 0.0f, pc = 0.0f;
};

struct Spot {
    int valid = -1;
    float x = -999.0f, y = -999.0f;
};

Spot spot(const Detector& d, const Fibre& f, int h, int k, int l, bool second)
{
    Spot s;
    std::int32_t status = STATUS_GOOD;
    peakxy(d.xc, d.yc, d.distance, d.pixel, d.pixel, d.wavelength, d.rotation, f.a, f.ta, f.pa, f.b, f.tb, f.c, f.pb,
           f.tc, f.pc, h, k, l, second, s.valid, s.x, s.y, status);
    EXPECT_EQ(status, STATUS_GOOD);
    return s;
}

TEST_F(Crystal, CylindricalCoordinatesOfReciprocalVectors)
{
    const Fibre f;
    struct Case {
        int h, k, l;
        float r, z;
    };
    const Case cases[] = {
        {0, 0, 0, 0.0f, 0.0f},       {1, 0, 0, 0.05f, 0.0f},  {0, 1, 0, 0.04f, 0.0f},
        {1, 1, 0, std::sqrt(0.0041f), 0.0f}, {0, 0, -3, 0.0f, -0.06f}, {-2, 1, 5, std::sqrt(0.0116f), 0.1f},
    };
    for (const Case& t : cases) {
        float r = -1, z = -1;
        std::int32_t status = STATUS_GOOD;
        peakrz(f.a, f.ta, f.pa, f.b, f.tb, f.c, f.pb, f.tc, f.pc, t.h, t.k, t.l, r, z, status);
        EXPECT_NEAR(r, t.r, 1e-6f) << t.h << t.k << t.l;
        EXPECT_NEAR(z, t.z, 1e-6f) << t.h << t.k << t.l;
    }
}

TEST_F(Crystal, SpotsLieOnTheirScatteringConeOnBothSidesOfTheFibreAxis)
{
    const Detector d;
    const Fibre f;
    QtoGeometry g;
    g.x_beam_centre = d.xc;
    g.y_beam_centre = d.yc;
    g.sample_distance = d.distance;
    const QtoCone cone = qto_cone(g, d.pixel, d.pixel);

    // The origin lands on the beam centre for both solutions.
    for (const bool second : {false, true}) {
        const Spot s = spot(d, f, 0, 0, 0, second);
        EXPECT_EQ(s.valid, 1);
        EXPECT_FLOAT_EQ(s.x, d.xc);
        EXPECT_FLOAT_EQ(s.y, d.yc);
    }

    // An equatorial reflection: on the horizontal through the centre at
    // D tan(2 theta), with 2 sin(theta) = lambda / d.
    const Spot eq = spot(d, f, 1, 0, 0, false);
    const double two_theta = 2.0 * std::asin(0.05 / 2.0);
    EXPECT_EQ(eq.valid, 1);
    EXPECT_NEAR(eq.x, d.xc + 0.1 * std::tan(two_theta) / 1e-4, 1e-3);
    EXPECT_NEAR(eq.y, d.yc, 1e-4);

    // Every reflection that reaches the detector lies at the scattering
    // angle of its d-spacing, above or below the equator with its Z, and its
    // second solution mirrors it across the fibre axis (the vertical through
    // the centre).
    int reached = 0;
    for (int h = -2; h <= 2; ++h)
        for (int k = -2; k <= 2; ++k)
            for (int l = -6; l <= 6; ++l) {
                const Spot s1 = spot(d, f, h, k, l, false), s2 = spot(d, f, h, k, l, true);
                EXPECT_EQ(s1.valid, s2.valid);
                if (s1.valid != 1) continue;
                ++reached;
                const double g2 = std::pow(h * 0.05, 2) + std::pow(k * 0.04, 2) + std::pow(l * 0.02, 2);
                const double want = 2.0 * std::asin(std::sqrt(g2) / 2.0);
                const QtoConePoint p = qto_cone_point(cone, s1.x, s1.y);
                EXPECT_NEAR(p.two_theta, want, 2e-5) << h << k << l;
                if (l != 0) {
                    EXPECT_EQ(s1.y > d.yc, l > 0) << h << k << l;
                }
                EXPECT_NEAR(s2.x - d.xc, d.xc - s1.x, 2e-3);
                EXPECT_NEAR(s2.y, s1.y, 2e-3);
            }
    EXPECT_GT(reached, 100);

    // Meridional reflections (on the fibre axis) never meet the sphere of
    // reflection, nor does a vector longer than its diameter.
    EXPECT_EQ(spot(d, f, 0, 0, 1, false).valid, 0);
    EXPECT_EQ(spot(d, f, 0, 0, 1, true).valid, 0);
    EXPECT_EQ(spot(d, f, 0, 0, 60, false).valid, 0);
    EXPECT_EQ(spot(d, f, 50, 0, 0, false).valid, 0);
    // A backward direction (2 theta above 90 degrees) never reaches the
    // detector plane in front of the sample.
    EXPECT_EQ(spot(d, f, 36, 0, 0, false).valid, 0);
    EXPECT_EQ(spot(d, f, 20, 0, 0, false).valid, 1);

    // A detector rotated by 90 degrees turns the equatorial spot onto the
    // vertical through the centre.
    Detector turned = d;
    turned.rotation = 90.0f * QTO_PI / 180.0f;
    const Spot t = spot(turned, f, 1, 0, 0, false);
    EXPECT_NEAR(t.x, d.xc, 1e-3);
    EXPECT_NEAR(std::abs(t.y - d.yc), eq.x - d.xc, 1e-3);
}

TEST_F(Crystal, PredictionListsOnlySpotsInsideTheDisplayedRegion)
{
    std::int32_t status = STATUS_GOOD;
    QtoGeometry g;
    g.x_beam_centre = 50.0f;
    g.y_beam_centre = 40.0f;
    g.sample_distance = 0.1f;
    g.wavelength = 1.0e-10f;
    qto_set_geometry(g, status);
    const Fibre f;
    const float px = 1.0e-4f;

    struct Run {
        int capacity = 0, spots = -1, equator = -1;
        std::vector<float> x, y;
        float at_x(int i, int column) const { return x[static_cast<std::size_t>(i - 1 + (column - 1) * capacity)]; }
        float at_y(int i, int column) const { return y[static_cast<std::size_t>(i - 1 + (column - 1) * capacity)]; }
    };
    auto predict = [&](int hmin, int hmax, int kmin, int kmax, int lmin, int lmax, int capacity) {
        Run r;
        r.capacity = capacity;
        r.x.assign(static_cast<std::size_t>(2 * capacity), -7.0f);
        r.y.assign(static_cast<std::size_t>(2 * capacity), -7.0f);
        std::int32_t s = STATUS_GOOD;
        diffraction(px, px, f.a, f.ta, f.pa, f.b, f.tb, f.pb, f.c, f.tc, f.pc, hmin, hmax, kmin, kmax, lmin, lmax,
                    capacity, r.spots, r.equator, r.x.data(), r.y.data(), s);
        EXPECT_EQ(s, STATUS_GOOD);
        return r;
    };

    // One reflection, tried twice: the origin, on the equator.
    gs_set_dddr(0.5f, 0.5f, 99.5f, 79.5f, status);
    const Run origin = predict(0, 0, 0, 0, 0, 0, 2);
    EXPECT_EQ(origin.spots, 2);
    EXPECT_EQ(origin.equator, 2);
    EXPECT_FLOAT_EQ(origin.at_x(2, 1), 50.0f);
    EXPECT_FLOAT_EQ(origin.at_y(2, 2), 40.0f);

    // h = -1..1, l = -1..1: (+-1, 0, 0) twice each plus the origin on the
    // equator; the +-1 0 +-1 reflections above and below it; the meridian
    // (0 0 +-1) is never reached. Without limits all 2 x 5 reach it.
    gs_set_dddr(-1.0e6f, -1.0e6f, 1.0e6f, 1.0e6f, status);
    const Run all = predict(-1, 1, 0, 0, -1, 1, 18);
    EXPECT_EQ(all.spots, 14);
    EXPECT_EQ(all.equator, 6);
    int above = 0, below = 0;
    for (int i = 1; i <= all.spots; ++i) {
        if (all.at_y(i, 1) > 40.5f) ++above;
        if (all.at_y(i, 1) < 39.5f) ++below;
    }
    EXPECT_EQ(above, 4);
    EXPECT_EQ(below, 4);
    for (int i = 1; i <= all.equator; ++i) EXPECT_NEAR(all.at_y(i, 2), 40.0f, 1e-3f);

    // The region of interest's axis values decide, limits included: only
    // spots at X >= 50 (the centre itself included) remain.
    gs_set_dddr(50.0f, -1.0e6f, 1.0e6f, 1.0e6f, status);
    const Run right = predict(-1, 1, 0, 0, -1, 1, 18);
    EXPECT_EQ(right.spots, 8);
    for (int i = 1; i <= right.spots; ++i) EXPECT_GE(right.at_x(i, 1), 50.0f);

    // Spots that would fall on the detector beyond the region are not listed.
    gs_set_dddr(0.5f, 0.5f, 60.0f, 79.5f, status);
    EXPECT_EQ(predict(-1, 1, 0, 0, -1, 1, 18).spots, 2);

    // A capacity too small for the spots keeps to it.
    gs_set_dddr(-1.0e6f, -1.0e6f, 1.0e6f, 1.0e6f, status);
    const Run small = predict(-1, 1, 0, 0, -1, 1, 3);
    EXPECT_EQ(small.spots, 3);
    EXPECT_EQ(small.equator, 3);

    // No capacity at all is an argument error.
    Run none;
    std::int32_t s = STATUS_GOOD;
    float dummy = 0.0f;
    diffraction(px, px, f.a, f.ta, f.pa, f.b, f.tb, f.pb, f.c, f.tc, f.pc, 0, 0, 0, 0, 0, 0, 0, none.spots,
                none.equator, &dummy, &dummy, s);
    EXPECT_EQ(s, 110001);
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST_F(Crystal, DiffractionPatternAsksTheFibreAndRangesAndRefusesBadRegions)
{
    std::vector<float> data(20 * 10, 1.0f), xaxis(20), yaxis(10);
    for (int i = 0; i < 20; ++i) xaxis[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
    for (int j = 0; j < 10; ++j) yaxis[static_cast<std::size_t>(j)] = static_cast<float>(j) + 0.5f;

    // A region outside the arrays: nothing asked.
    std::int32_t status = STATUS_GOOD;
    answer("");
    difpattern(20, 10, 1, 1, 21, 10, data.data(), xaxis.data(), yaxis.data(), "t", "x", "y", "z", 1e-4f, 1e-4f, status);
    EXPECT_EQ(status, 110005);
    EXPECT_EQ(text().find("A* (INVERSE"), std::string::npos);

    // Orthogonal axes give 90 degree angles; with the beam centre far off
    // the region no spot falls inside and no plot question is asked.
    status = STATUS_GOOD;
    QtoGeometry g;
    g.x_beam_centre = 5000.0f;
    g.y_beam_centre = 5000.0f;
    qto_set_geometry(g, status);
    answer("0.05\n0.04\n0.02\n90\n90\n0\n90\n0\n0\n-1\n1\n0\n0\n-2\n2\n");
    difpattern(20, 10, 1, 1, 20, 10, data.data(), xaxis.data(), yaxis.data(), "t", "x", "y", "z", 1e-4f, 1e-4f, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(qtest::has_line(lines(), "NOTE: The reciprocal cell angles are not defined in a standard"));
    EXPECT_TRUE(qtest::has_line(lines(), "INFO: alpha star =  9.00000E+01 degrees")) << text();
    EXPECT_TRUE(qtest::has_line(lines(), "INFO: beta star =  9.00000E+01 degrees"));
    EXPECT_TRUE(qtest::has_line(lines(), "INFO: gamma star =  9.00000E+01 degrees"));
    EXPECT_EQ(text().find("OVERLAY PLOT"), std::string::npos);

    // The answers are kept: a second call takes every default. A maximum
    // below the new minimum is offered as the minimum.
    answer("\n\n\n\n\n\n\n\n\n\n\n\n\n3\n\n");
    difpattern(20, 10, 1, 1, 20, 10, data.data(), xaxis.data(), yaxis.data(), "t", "x", "y", "z", 1e-4f, 1e-4f, status);
    EXPECT_EQ(status, STATUS_GOOD) << text();
    const std::vector<std::string> all = lines();
    EXPECT_EQ(std::count(all.begin(), all.end(), "INFO: gamma star =  9.00000E+01 degrees"), 2);

    // The widest index ranges need more spots than a count can hold: an
    // allocation failure, not a wrapped count.
    answer("\n\n\n\n\n\n\n\n\n-1000\n1000\n-1000\n1000\n-1000\n1000\n");
    difpattern(20, 10, 1, 1, 20, 10, data.data(), xaxis.data(), yaxis.data(), "t", "x", "y", "z", 1e-4f, 1e-4f, status);
    EXPECT_EQ(status, 11002);
}

} // namespace
