// POLARISATION EFFECT: the factor applied to the region and its variances,
// with the beam centre and distance taken from the stored geometry.
#include "geometry_fixture.hpp"

#include <cmath>
#include <vector>

namespace {

using Polarisation = GeometryTest;

constexpr int N = 101;

struct Image {
    std::vector<float> data = std::vector<float>(N * N, 2.0f), variances = std::vector<float>(N * N, 3.0f);
    float& at(int i, int j) { return data[static_cast<std::size_t>((i - 1) + (j - 1) * N)]; }
    float& var(int i, int j) { return variances[static_cast<std::size_t>((i - 1) + (j - 1) * N)]; }
};

// cos^2 of the angle of a point R pixels of 100 microns from the centre at 100 mm.
double cos2(double r)
{
    return std::pow(std::cos(std::atan(r * 1.0e-4 / 0.1)), 2);
}

TEST_F(Polarisation, FactorOneAlongXAndY)
{
    // The geometry stored: the form offers its beam centre and distance.
    std::int32_t status = STATUS_GOOD;
    QtoGeometry g;
    g.x_beam_centre = 50.5f;
    g.y_beam_centre = 50.5f;
    g.sample_distance = 0.1f;
    qto_set_geometry(g, status);
    answer("1.0\n100\n100\n\n\n\n");
    Image im;
    float xps = 5.0e-5f, yps = 5.0e-5f;
    qto_polarisation(N, N, 1, 1, N, N, xps, yps, true, im.data.data(), im.variances.data(), status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_FLOAT_EQ(xps, 1.0e-4f);
    EXPECT_FLOAT_EQ(yps, 1.0e-4f);
    EXPECT_NE(text().find("[100.0000]"), std::string::npos) << text(); // the stored distance in mm
    EXPECT_EQ(im.at(51, 51), 2.0f); // the centre keeps its value
    EXPECT_EQ(im.var(51, 51), 3.0f);
    for (int k : {1, 10, 25, 50}) {
        const double p = cos2(k);
        for (int i : {51 + k, 51 - k}) {
            EXPECT_NEAR(im.at(i, 51), 2.0 * p, 1e-6) << i;     // along X: cos^2(2-theta)
            EXPECT_NEAR(im.var(i, 51), 3.0 * p * p, 1e-6) << i; // variances by P^2
        }
        for (int j : {51 + k, 51 - k}) {
            EXPECT_NEAR(im.at(51, j), 2.0, 1e-6) << j; // along Y: unchanged
            EXPECT_NEAR(im.var(51, j), 3.0, 1e-6) << j;
        }
    }
    // Nothing stored.
    EXPECT_FALSE(key("X_PIXEL_SIZE"));
}

TEST_F(Polarisation, FactorZeroIsSymmetricAndTheRegionBounds)
{
    answer("0\n100\n100\n100\n50.5\n50.5\n");
    Image im;
    float xps = 1.0e-4f, yps = 1.0e-4f;
    std::int32_t status = STATUS_GOOD;
    qto_polarisation(N, N, 11, 21, 91, 81, xps, yps, false, im.data.data(), im.variances.data(), status);
    ASSERT_EQ(status, STATUS_GOOD);
    const double p = 0.5 * (1.0 + cos2(30));
    EXPECT_NEAR(im.at(81, 51), 2.0 * p, 1e-6);
    EXPECT_NEAR(im.at(21, 51), 2.0 * p, 1e-6);
    EXPECT_NEAR(im.at(51, 81), 2.0 * p, 1e-6);
    EXPECT_NEAR(im.at(51, 21), 2.0 * p, 1e-6);
    EXPECT_EQ(im.at(10, 51), 2.0f); // outside the region
    EXPECT_EQ(im.at(51, 82), 2.0f);
    EXPECT_EQ(im.variances, std::vector<float>(N * N, 3.0f)); // no variances
}

TEST_F(Polarisation, TheFactorIsRememberedAndAnEscapeChangesNothing)
{
    answer("0.5\n100\n100\n100\n50.5\n50.5\n\n\\\\\n");
    Image im;
    float xps = 1.0e-4f, yps = 1.0e-4f;
    std::int32_t status = STATUS_GOOD;
    qto_polarisation(N, N, 1, 1, N, N, xps, yps, false, im.data.data(), im.variances.data(), status);
    ASSERT_EQ(status, STATUS_GOOD);
    const Image after_first = im;
    qto_polarisation(N, N, 1, 1, N, N, xps, yps, false, im.data.data(), im.variances.data(), status);
    EXPECT_EQ(status, STATUS_ESCAPE);
    EXPECT_EQ(im.data, after_first.data);
    EXPECT_NE(text().find("POLARISATION FACTOR (Range: -1.000000 to 1.000000)\n [0.500000]"), std::string::npos)
        << text();
}

} // namespace
