// The 1-D powder profiles, the Lorentz and polarisation corrections, the
// radial profile about any centre and the polar re-binning.
#include "cake_core_call.hpp"
#include "ops/diffraction/qto_geometry.hpp"
#include "ops/diffraction/qto_powderscans.hpp"

#include "frame/ring_program.hpp"
#include "io/io.hpp"
#include "support/dialogue_probe.hpp"
#include "support/fresh_program.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace {

constexpr double DEG = 180.0 / 3.14159265358979323846;

struct Profile {
    int maxout;
    int numout = -1;
    std::vector<float> x, v, var, w;
    explicit Profile(int n) : maxout(n), x(n, -1.0f), v(n, -1.0f), var(n, -1.0f), w(n, -1.0f) {}
};

struct Image {
    int n;
    std::vector<float> data;
    std::vector<MaskByte> mask;
    explicit Image(int size, float value = 0.0f)
        : n(size), data(static_cast<std::size_t>(size * size), value), mask(data.size(), 0)
    {
    }
    std::size_t at(int i, int j) const { return static_cast<std::size_t>((i - 1) + n * (j - 1)); }
};

class PowderScans : public ::testing::Test {
protected:
    std::int32_t status = STATUS_GOOD;
    void SetUp() override { qtest::fresh_program(); }
    void TearDown() override { qtest::reset_dialogue(); }

    void tilt(const Image& im, const QtoGeometry& g, float pixel, bool polarisation, float factor,
              bool equal_angle, float step, Profile& p, bool variances = true)
    {
        qtest::TerminalCapture quiet;
        tiltradial(im.n, im.n, 1, 1, im.n, im.n, im.data.data(), im.mask.data(), variances, g.x_beam_centre,
                   g.y_beam_centre, g.tilt_rotation, g.tilt_angle, pixel, pixel, g.sample_distance, polarisation,
                   factor, 0, equal_angle, step, p.maxout, p.numout, p.x.data(), p.v.data(), p.var.data(), p.w.data(),
                   status);
    }
};

// The centroid of VALUES - BACKGROUND over the bins whose X lies within
// HALF of CENTRE.
double centroid(const Profile& p, double centre, double half, double background)
{
    double s = 0.0, sx = 0.0;
    for (int b = 0; b < p.numout; ++b) {
        const auto k = static_cast<std::size_t>(b);
        if (std::fabs(p.x[k] - centre) > half) continue;
        const double v = p.v[k] - background;
        s += v;
        sx += v * p.x[k];
    }
    return sx / s;
}

} // namespace

// Rings of a tilted detector land at their 2-theta; the X values are the
// bin centres from 2-theta 0 whatever the region.
TEST_F(PowderScans, TiltedRingsAtTheirTwoTheta)
{
    QtoGeometry g;
    g.x_beam_centre = 40.3f;
    g.y_beam_centre = 50.7f;
    g.sample_distance = 0.05f;
    g.tilt_rotation = static_cast<float>(30.0 / DEG);
    g.tilt_angle = static_cast<float>(12.0 / DEG);
    const double rings[] = {4.0, 7.0, 10.0};
    Image im(128);
    im.data = qtest::ring_image(g, 128, 1.0e-4f, rings, 0.12, 100.0, 10.0);
    const float step = static_cast<float>(0.02 / DEG);
    Profile p(1000);
    tilt(im, g, 1.0e-4f, false, 0.0f, true, step, p);
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_GT(p.numout, 500);
    EXPECT_NEAR(p.x[0], 0.01, 1e-6);
    EXPECT_NEAR(p.x[99], 1.99, 1e-5);
    for (double c : rings) EXPECT_NEAR(centroid(p, c, 0.4, 10.0), c, 0.01) << c;
    // Without the tilt the rings are smeared and off.
    Profile flat(1000);
    QtoGeometry untilted = g;
    untilted.tilt_angle = 0.0f;
    tilt(im, untilted, 1.0e-4f, false, 0.0f, true, step, flat);
    EXPECT_GT(std::fabs(centroid(flat, 10.0, 0.4, 10.0) - 10.0), 0.05);
}

// Every unmasked pixel's value is shared out whole: the weighted bins sum
// to the unmasked data; masked pixels add nothing, however bright.
TEST_F(PowderScans, ProfileConservesUnmaskedCounts)
{
    QtoGeometry g;
    g.x_beam_centre = 20.4f;
    g.y_beam_centre = 17.2f;
    g.sample_distance = 0.1f;
    Image im(40);
    double expected = 0.0;
    for (int j = 1; j <= 40; ++j)
        for (int i = 1; i <= 40; ++i) {
            const std::size_t k = im.at(i, j);
            im.data[k] = static_cast<float>(1 + (i * 7 + j * 3) % 11);
            if ((i + j) % 9 == 0) {
                im.mask[k] = 1;
                im.data[k] = 1.0e6f;
            } else {
                expected += im.data[k];
            }
        }
    for (bool equal_angle : {true, false}) {
        Profile p(200);
        // Steps finer than a pixel: parts below bin 1 count into bin 1.
        tilt(im, g, 1.0e-4f, false, 0.0f, equal_angle, equal_angle ? 3.0e-4f : 3.0e-5f, p);
        ASSERT_EQ(status, STATUS_GOOD);
        double total = 0.0;
        for (int b = 0; b < p.numout; ++b) total += static_cast<double>(p.v[b]) * p.w[b];
        EXPECT_NEAR(total, expected, 1e-4 * expected) << equal_angle;
        for (int b = p.numout; b < p.maxout; ++b) EXPECT_EQ(p.v[b], 0.0f);
    }
}

// One pixel alone: its bins read its value over the polarisation factor,
// P = 0.5 ((1 + c) - f cos(2 phi) (1 - c)) with c = D^2 / (R^2 + D^2), and a
// bin of weight at most 1 takes its value as its variance.
TEST_F(PowderScans, PolarisationOfOnePixelByHand)
{
    struct Case {
        int i, j;
        double cos2phi;
    } cases[] = {{31, 11, 1.0}, {11, 31, -1.0}, {31, 31, 0.0}};
    for (const Case& c : cases) {
        Image im(40, 1.0f);
        for (std::size_t k = 0; k < im.mask.size(); ++k) im.mask[k] = 1;
        im.mask[im.at(c.i, c.j)] = 0;
        QtoGeometry g;
        g.x_beam_centre = g.y_beam_centre = 10.5f;
        g.sample_distance = 0.01f;
        Profile p(400);
        tilt(im, g, 1.0e-4f, true, 0.5f, false, 1.0e-5f, p);
        ASSERT_EQ(status, STATUS_GOOD);
        const double x = (c.i - 10.5 - 0.5) * 1.0e-4, y = (c.j - 10.5 - 0.5) * 1.0e-4;
        const double r2 = x * x + y * y, d2 = 1.0e-4;
        const double cc = d2 / (r2 + d2);
        const double expected = 1.0 / (0.5 * ((1.0 + cc) - 0.5 * c.cos2phi * (1.0 - cc)));
        int hit = 0;
        for (int b = 0; b < p.numout; ++b) {
            if (p.w[b] <= 0.01f) continue;
            ++hit;
            EXPECT_NEAR(p.v[b], expected, 1e-5) << c.i << "," << c.j;
            EXPECT_FLOAT_EQ(p.var[b], p.v[b]);
        }
        EXPECT_GT(hit, 3);
    }
}

// Everything masked: no bins; the Lorentz correction then refuses.
TEST_F(PowderScans, EmptyProfileAndLorentzChecks)
{
    Image im(10, 5.0f);
    for (auto& m : im.mask) m = 1;
    QtoGeometry g;
    Profile p(50);
    tilt(im, g, 1.0e-4f, false, 0.0f, true, 1.0e-3f, p);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(p.numout, 0);
    for (int b = 0; b < 50; ++b) EXPECT_EQ(p.v[b], 0.0f);

    struct Case {
        int maxdat, numdat;
        std::int32_t code;
    } cases[] = {{0, 0, 110001}, {5, 0, 110005}, {5, 6, 110005}};
    for (const Case& c : cases) {
        std::int32_t s = STATUS_GOOD;
        float v = 1.0f;
        qto_lorentz(1, false, c.maxdat, c.numdat, &v, &v, &v, s);
        EXPECT_EQ(s, c.code);
    }
    // 1 / cos^3: 60 degrees gives 8, its variance 64 times; type 0 nothing.
    std::vector<float> x = {0.0f, 60.0f}, v = {2.0f, 3.0f}, var = {1.0f, 1.0f};
    qto_lorentz(1, true, 2, 2, x.data(), v.data(), var.data(), status);
    EXPECT_FLOAT_EQ(v[0], 2.0f);
    EXPECT_NEAR(v[1], 24.0f, 1e-4);
    EXPECT_NEAR(var[1], 64.0f, 1e-3);
    qto_lorentz(0, true, 2, 2, x.data(), v.data(), var.data(), status);
    EXPECT_NEAR(v[1], 24.0f, 1e-4);
    EXPECT_EQ(status, STATUS_GOOD);
}

// The polarisation and Lorentz questions: answers taken, a null Lorentz
// answer asked again, a type outside 0..1 refused.
TEST_F(PowderScans, PolarisationAndLorentzQuestions)
{
    bool polarisation = false;
    float factor = 0.99f;
    int type = 1;
    {
        qtest::Answers a("YES\n0.7\nNONE\n");
        qtest::TerminalCapture t;
        qto_inp_polarisation(polarisation, factor, type, status);
    }
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(polarisation);
    EXPECT_FLOAT_EQ(factor, 0.7f);
    EXPECT_EQ(type, 0);
    {
        qtest::Answers a("NO\nPARTIAL\n");
        qtest::TerminalCapture t;
        qto_inp_polarisation(polarisation, factor, type, status);
    }
    EXPECT_FALSE(polarisation);
    EXPECT_FLOAT_EQ(factor, 0.7f);
    EXPECT_EQ(type, 1);
    type = 2;
    qto_inp_polarisation(polarisation, factor, type, status);
    EXPECT_EQ(status, 110017);
}

// RADIAL PROFILE of f(r) = 100 - 2 r about a centre in data coordinates;
// a bright masked pixel is left out.
TEST_F(PowderScans, RadialProfileOfSymmetricImage)
{
    constexpr int N = 48;
    Image im(N);
    std::vector<float> axis(N);
    for (int i = 0; i < N; ++i) axis[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
    const double xc = 20.3, yc = 18.7;
    for (int j = 1; j <= N; ++j)
        for (int i = 1; i <= N; ++i)
            im.data[im.at(i, j)] = static_cast<float>(100.0 - 2.0 * std::hypot(i - 0.5 - xc, j - 0.5 - yc));
    im.data[im.at(25, 20)] = 1.0e6f;
    im.mask[im.at(25, 20)] = 1;
    std::vector<float> radii(N, -1.0f), profile(N, -1.0f), var(N, -1.0f);
    {
        qtest::Answers a("1.0\n20.3\n18.7\n");
        qtest::TerminalCapture t;
        QtoDataSet image, memory;
        image.set_roi({1, 1, N, N});
        image.xaxis = image.yaxis = axis.data();
        image.data = im.data.data();
        memory.xaxis = radii.data();
        memory.data = profile.data();
        memory.variances = var.data();
        qto_radial(QtoSizes{N, N}, image, im.mask.data(), true, memory, status);
    }
    ASSERT_EQ(status, STATUS_GOOD);
    for (int k = 3; k <= 20; ++k) {
        const auto b = static_cast<std::size_t>(k - 1);
        EXPECT_NEAR(radii[b], k - 0.5, 1e-5);
        EXPECT_NEAR(profile[b], 100.0 - 2.0 * (k - 0.5), 0.2) << k;
    }
}

namespace {

struct Polar {
    int na, nr;
    std::vector<float> out, w;
    Polar(int a, int r) : na(a), nr(r), out(static_cast<std::size_t>(a * r), -1.0f), w(out.size(), -1.0f) {}
    float at(int a, int r) const { return out[static_cast<std::size_t>((a - 1) + na * (r - 1))]; }
};

void polar(const Image& im, const QtoGeometry& g, bool conserve, bool equal_angle, float maximum, Polar& p,
           std::int32_t& status, int lorentz = 0)
{
    qtest::TerminalCapture quiet;
    rtheta2(im.n, im.n, 1, 1, im.n, im.n, im.data.data(), im.mask.data(), conserve, equal_angle, g.x_beam_centre,
            g.y_beam_centre, g.tilt_rotation, g.tilt_angle, 1.0e-4f, 1.0e-4f, g.sample_distance, false, 0.0f, lorentz,
            equal_angle ? maximum : 0.0f, equal_angle ? 0.0f : maximum, p.na, p.nr, p.na, p.nr, p.na, p.nr, p.w.data(),
            p.out.data(), status);
}

} // namespace

// A ring image re-binned to azimuth by 2-theta: the row of the ring is
// constant over the azimuth and holds the ring's height.
TEST_F(PowderScans, PolarRowsConstantOverAzimuth)
{
    QtoGeometry g;
    g.x_beam_centre = 64.3f;
    g.y_beam_centre = 63.8f;
    g.sample_distance = 0.05f;
    g.tilt_rotation = static_cast<float>(20.0 / DEG);
    g.tilt_angle = static_cast<float>(5.0 / DEG);
    const double rings[] = {5.0};
    Image im(128);
    im.data = qtest::ring_image(g, 128, 1.0e-4f, rings, 0.3, 100.0, 10.0);
    Polar p(36, 70);
    polar(im, g, false, true, static_cast<float>(7.0 / DEG), p, status);
    ASSERT_EQ(status, STATUS_GOOD);
    const int ring_bin = 50; // 5 degrees in bins of 0.1
    for (int r : {ring_bin, ring_bin + 1}) {
        const double edge = (r - 1) * 0.1, centre = edge + 0.05;
        const double z = (centre - 5.0) / 0.3;
        const double expected = 10.0 + 100.0 * std::exp(-0.5 * z * z);
        for (int a = 1; a <= 36; ++a) EXPECT_NEAR(p.at(a, r), expected, 0.03 * expected) << a << " " << r;
    }
    // The partial-powder correction: 1 / cos^3 of each radial bin's lower
    // edge.
    Polar corrected(36, 70);
    polar(im, g, false, true, static_cast<float>(7.0 / DEG), corrected, status, 1);
    for (int r : {1, 30, 70}) {
        const double c = std::cos((r - 1) * 0.1 / DEG);
        for (int a : {1, 17})
            EXPECT_NEAR(corrected.at(a, r), p.at(a, r) / (c * c * c), 1e-5 * p.at(a, r)) << a << " " << r;
    }
}

// With conservation the output holds plain sums: the whole image within
// the largest radius, even the pixels next to the beam centre whose
// azimuthal extent goes round the circle many times; only a pixel centred
// on the beam adds nothing.
TEST_F(PowderScans, PolarConservesAndWrapsRoundTheCircle)
{
    Image im(40);
    double total = 0.0;
    for (std::size_t k = 0; k < im.data.size(); ++k) {
        im.data[k] = static_cast<float>(1 + k % 13);
        total += im.data[k];
    }
    QtoGeometry g;
    g.x_beam_centre = 20.5f;
    g.y_beam_centre = 20.45f; // pixel (21, 21) within 0.05 pixel of it
    Polar p(24, 40);
    polar(im, g, true, false, 40 * 1.0e-4f, p, status);
    ASSERT_EQ(status, STATUS_GOOD);
    const double sum = std::accumulate(p.out.begin(), p.out.end(), 0.0);
    EXPECT_NEAR(sum, total, 1e-5 * total);

    // Centred exactly on a pixel: that pixel is left out.
    g.y_beam_centre = 20.5f;
    polar(im, g, true, false, 40 * 1.0e-4f, p, status);
    EXPECT_NEAR(std::accumulate(p.out.begin(), p.out.end(), 0.0), total - im.data[im.at(21, 21)], 1e-5 * total);

    // One pixel on the +X axis is shared evenly by the last and the first
    // azimuth bins.
    Image one(40);
    one.data[one.at(31, 21)] = 10.0f;
    polar(one, g, true, false, 40 * 1.0e-4f, p, status);
    double first = 0.0, last = 0.0;
    for (int r = 1; r <= 40; ++r) {
        first += p.at(1, r);
        last += p.at(24, r);
    }
    EXPECT_NEAR(first, 5.0, 1e-4);
    EXPECT_NEAR(last, 5.0, 1e-4);
}

// An image of 10 counts with one bright sector of 110 between 30 and 60
// degrees anticlockwise from +X (towards larger row numbers) lands in the
// azimuth bins of 30 to 60 degrees, never in those of its mirror image.
TEST_F(PowderScans, PolarSectorLandsAtItsAnticlockwiseAzimuths)
{
    QtoGeometry g;
    g.x_beam_centre = 32.3f;
    g.y_beam_centre = 31.6f;
    g.sample_distance = 0.1f;
    Image im(64);
    for (int j = 1; j <= 64; ++j)
        for (int i = 1; i <= 64; ++i) {
            const double phi = std::atan2(j - 0.5 - g.y_beam_centre, i - 0.5 - g.x_beam_centre) * DEG;
            im.data[im.at(i, j)] = phi >= 30.0 && phi <= 60.0 ? 110.0f : 10.0f;
        }
    for (const bool equal_angle : {false, true}) {
        SCOPED_TRACE(equal_angle ? "equal angle" : "equal radius");
        // 28 radial bins out to 28 pixels (or their angle).
        Polar p(36, 28);
        polar(im, g, false, equal_angle,
              equal_angle ? static_cast<float>(std::atan2(28.0e-4, 0.1)) : 28.0e-4f, p, status);
        ASSERT_EQ(status, STATUS_GOOD);
        for (int a = 1; a <= 36; ++a) {
            const bool bright = a >= 4 && a <= 6, mirror = a >= 31 && a <= 33;
            if (!bright && !mirror) continue;
            for (int r = 9; r <= 27; ++r) {
                if (bright) {
                    EXPECT_GT(p.at(a, r), 60.0f) << "azimuth bin " << a << ", radial bin " << r;
                } else {
                    EXPECT_NEAR(p.at(a, r), 10.0f, 1e-4f) << "azimuth bin " << a << ", radial bin " << r;
                }
            }
        }
    }
}

// Argument checks of the polar core.
TEST_F(PowderScans, PolarChecks)
{
    Image im(8, 1.0f);
    struct Case {
        int na, nr, dim1, dim2;
        std::int32_t code;
    } cases[] = {{4, 4, 0, 4, 110001}, {4, 4, 4, 0, 110002}, {5, 4, 4, 4, 110005},
                 {0, 4, 4, 4, 110005}, {4, 5, 4, 4, 110006}};
    for (const Case& c : cases) {
        std::int32_t s = STATUS_GOOD;
        std::vector<float> out(64), w(64);
        rtheta2(8, 8, 1, 1, 8, 8, im.data.data(), im.mask.data(), true, true, 4.0f, 4.0f, 0.0f, 0.0f, 1e-4f, 1e-4f,
                0.1f, false, 0.0f, 0, 0.1f, 0.0f, c.dim1, c.dim2, c.na, c.nr, 4, 4, w.data(), out.data(), s);
        EXPECT_EQ(s, c.code) << c.na << " " << c.nr << " " << c.dim1 << " " << c.dim2;
    }
}
