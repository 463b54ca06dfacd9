// Powder-ring coordinates on a synthetic ring, the one-sided outlier
// rejection, and the geometry refinement against positions on exact cones.
#include "geometry_fixture.hpp"
#include "ops/diffraction/qto_calibrant.hpp"

#include <cmath>
#include <vector>

namespace {

// Degrees are turned into radians with this value; the tolerances below, such as 1e-5 radians on
// an azimuth, are far coarser than its last digit.
constexpr double PI = 3.14159265358979;
using PowderRings = GeometryTest;

// The cases below give the operations their arguments one by one; these
// adapters pack them into the records the operations take.
void findrings(bool info, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, float* data,
               const MaskByte* mask, float xps, float yps, float xb, float yb, int max_rings, int num_rings,
               const float* radii, const QtoRingCones* cones, float w, int ns, bool integrated, int max_coordinates,
               QtoRingStore& rings, std::int32_t& status)
{
    QtoDataSet set;
    set.set_roi({xstrelm, ystrelm, xendelm, yendelm});
    set.data = data;
    set.x_pixel_size = xps;
    set.y_pixel_size = yps;
    // The search record is filled by position, so these values must follow the record's own field
    // order; max_rings and num_rings are both ints and would still compile if swapped.
    const QtoRingSearch search{xb, yb, max_rings, num_rings, radii, cones, w, ns, integrated, max_coordinates};
    qto_findrings(info, {xmaxdat, ymaxdat}, set, mask, search, rings, status);
}
void ringoutliers(bool info, int max_rings, int num_rings, float distance, float xb, float yb, const float* two_theta,
                  float rotation, float tilt, float sigma, float limit, QtoRingStore& rings, std::int32_t& status)
{
    QtoRingGeometry fit;
    fit.x_beam = xb;
    fit.y_beam = yb;
    fit.distance = distance;
    fit.tilt_rotation = rotation;
    fit.tilt_angle = tilt;
    fit.sigma = sigma;
    // Only the first num_rings angles are copied, and never more than QTO_MAX_RINGS, so the fixed
    // array in the record is not overrun. The operation still receives the uncapped num_rings.
    for (int k = 0; k < num_rings && k < QTO_MAX_RINGS; ++k) fit.two_theta[k] = two_theta[k];
    qto_ringoutliers(info, max_rings, num_rings, fit, limit, rings, status);
}
void fitcalibrant(bool info, int max_rings, int num_rings, const float* d, bool weighted, float gain, bool reject,
                  float limit, bool beam, bool distance_refined, bool wavelength_refined, bool tilt_refined,
                  QtoRingStore& rings, float& distance, float& wavelength, float& xb, float& yb, float& rotation,
                  float& tilt, float& sigma, std::int32_t& status)
{
    // These flags are filled by position, like the search record, so their order has to match the
    // refinement record's fields.
    const QtoRingRefinement how{info,        weighted, gain, reject, limit, beam, distance_refined, wavelength_refined,
                                tilt_refined};
    QtoRingGeometry fit;
    fit.x_beam = xb;
    fit.y_beam = yb;
    fit.distance = distance;
    fit.wavelength = wavelength;
    fit.tilt_rotation = rotation;
    fit.tilt_angle = tilt;
    fit.sigma = sigma;
    qto_fitcalibrant(how, max_rings, num_rings, d, rings, fit, status);
    // The refined values are copied back so the caller's references show the fit.
    // AFitWithoutCoordinatesChangesNothing relies on these copies giving back the inputs when the
    // fit refuses.
    xb = fit.x_beam;
    yb = fit.y_beam;
    distance = fit.distance;
    wavelength = fit.wavelength;
    rotation = fit.tilt_rotation;
    tilt = fit.tilt_angle;
    sigma = fit.sigma;
}

// An untilted ring: a Gaussian of SIGMA pixels about radius R pixels from
// the beam centre (XB, YB) pixels, on a sloping background.
struct RingImage {
    // Side of the square image in pixels; both vectors hold n*n values.
    int n;
    std::vector<float> data;
    std::vector<MaskByte> mask;
    RingImage(int size, double xb, double yb, double r, double sigma) : n(size)
    {
        // Rows are stored one after another with i running fastest, so (i, j) is at (j-1)*n +
        // (i-1).
        data.resize(static_cast<std::size_t>(n) * n);
        mask.assign(data.size(), 0);
        for (int j = 1; j <= n; ++j)
            for (int i = 1; i <= n; ++i) {
                // Pixel i spans i-1..i, so its centre is at i-0.5, in the same pixel units as the
                // beam centre.
                const double rr = std::hypot(i - 0.5 - xb, j - 0.5 - yb);
                // The value is a background of 10 rising 0.02 per column, plus a Gaussian peak of
                // 500. For example, a pixel exactly on the ring at i = 100 reads 10 + 2 + 500 =
                // 512.
                at(data, i, j) = static_cast<float>(10.0 + 0.02 * i + 500.0 * std::exp(-0.5 * std::pow((rr - r) / sigma, 2)));
            }
    }
    // Indices are 1-based to match the operations' pixel numbering; i = 0 or j = 0 would index out
    // of range.
    template <class T> T& at(std::vector<T>& v, int i, int j) { return v[static_cast<std::size_t>(j - 1) * n + (i - 1)]; }
};

TEST_F(PowderRings, OneRingGivesASectionCentredCoordinateAtTheRingRadius)
{
    // Pixel size in the units findrings takes for positions, radii and widths; every pixel value
    // below is multiplied by it.
    const float ps = 1.0e-4f;
    // The beam centre is placed off the pixel centres, so a coordinate landing on a pixel grid
    // would miss the 0.05-pixel radius tolerance.
    const double xb = 100.3, yb = 99.6, r = 60.0;
    struct Case {
        const char* what;
        float w_pixels;
        double wedge_from, wedge_to; // masked azimuths (degrees) near the ring
        int expected;
        std::vector<int> lost; // sections without a coordinate
    };
    // With 90 sections each covers 4 degrees, and section k spans (k-1)*4 to k*4 degrees. A single
    // masked pixel at 10 degrees lies in 8..12 degrees, which is section 3. A width of 0.4 pixels
    // gives no coordinates at all.
    const Case cases[] = {
        {"unmasked", 8.0f, 0, 0, 90, {}},
        // A wedge of 0..30 degrees takes sections 1..8 whole, the eighth
        // (28..32 degrees) for the masked pixels in its part.
        {"wedge", 8.0f, 0.0, 30.0, 82, {1, 2, 3, 4, 5, 6, 7, 8}},
        // One masked pixel loses its whole section.
        {"one pixel", 8.0f, -1, -1, 89, {3}},
        {"under a pixel wide", 0.4f, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        RingImage im(200, xb, yb, r, 1.5);
        if (c.wedge_to > c.wedge_from)
            for (int j = 1; j <= im.n; ++j)
                for (int i = 1; i <= im.n; ++i) {
                    // atan2 returns -180..180 degrees, so a wedge given as 0..30 marks only the
                    // pixels just above the +X axis.
                    const double a = std::atan2(j - 0.5 - yb, i - 0.5 - xb) * 180.0 / PI;
                    if (a >= c.wedge_from && a <= c.wedge_to) im.at(im.mask, i, j) = 1;
                }
        // A negative wedge_from is the marker for the single-pixel case.
        if (c.wedge_from < 0) {
            const double a = 10.0 * PI / 180.0;
            // Adding 1 to the integer part gives the 1-based pixel that contains the point. At 10
            // degrees, x = 100.3 + 60 cos 10° ≈ 159.39, giving pixel 160, which spans 159..160.
            // Likewise y ≈ 110.02 gives pixel 111.
            im.at(im.mask, static_cast<int>(xb + r * std::cos(a)) + 1, static_cast<int>(yb + r * std::sin(a)) + 1) = 1;
        }
        QtoRingStore rings;
        // The ring radius is given in the same length units as the pixel size: 60 pixels times
        // 1e-4 is 0.006.
        rings.radius(1) = static_cast<float>(r * ps);
        std::int32_t status = STATUS_GOOD;
        // The arguments are: the full image as the region, at most 15 rings with 1 searched, no
        // cones so the search follows the plain circle, a width of w_pixels, 90 sections, and room
        // for 360 coordinates.
        findrings(true, im.n, im.n, 1, 1, im.n, im.n, im.data.data(), im.mask.data(), ps, ps,
                  static_cast<float>(xb * ps), static_cast<float>(yb * ps), 15, 1, rings.ring_radii.data(), nullptr,
                  c.w_pixels * ps, 90, false, 360, rings, status);
        ASSERT_EQ(status, STATUS_GOOD) << c.what;
        ASSERT_EQ(rings.count(1), c.expected) << c.what;
        int next = 1;
        for (int k = 1; k <= rings.count(1); ++k) {
            while (std::find(c.lost.begin(), c.lost.end(), next) != c.lost.end()) ++next;
            // Each coordinate is expected at the centre of its section, for example section 3 at
            // 10 degrees.
            const double azimuth = (next - 0.5) * 4.0 * PI / 180.0;
            EXPECT_NEAR(rings.azimuth(k, 1), azimuth, 1e-5) << c.what << " " << k;
            const double dx = rings.x(k, 1) / ps - xb, dy = rings.y(k, 1) / ps - yb;
            EXPECT_NEAR(std::hypot(dx, dy), r, 0.05) << c.what << " section " << next;
            // Negative atan2 results are moved up by 2*PI so they compare with the azimuths, which
            // run from 0 to 2*PI.
            EXPECT_NEAR(std::atan2(dy, dx) + (dy < 0 ? 2 * PI : 0), azimuth, 1e-5);
            // The peak stands 500 above a background of at most about 14, so a value over 300
            // shows the coordinate sits on the ring.
            EXPECT_GT(rings.intensity(k, 1), 300.0f);
            ++next;
        }
    }
    // Only the unmasked case reports 90 coordinates, so this message must come from that run.
    EXPECT_NE(text().find("INFO: Ring  1, Number of coordinates =  90"), std::string::npos);
    EXPECT_NE(text().find("INFO: Calculating centre of gravity coordinates on 1 powder ring"), std::string::npos);
}

TEST_F(PowderRings, BadArgumentsAreRefusedBeforeAnythingIsWritten)
{
    std::vector<float> data(100, 1.0f);
    std::vector<MaskByte> mask(100, 0);
    struct Case {
        int xmax, ymax, xs, ys, xe, ye, ns, maxc, nrings;
        float ps;
        std::int32_t expected;
    };
    // Each case spoils one argument. A max_coordinates of 361 or 16 rings exceeds the store, which
    // holds 360 coordinates and 15 rings.
    const Case cases[] = {
        {0, 10, 1, 1, 10, 10, 90, 360, 1, 1e-4f, ST_QTO + 1},  {10, 10, 1, 1, 10, 10, 90, 4, 1, 1e-4f, ST_QTO + 1},
        {10, 0, 1, 1, 10, 10, 90, 360, 1, 1e-4f, ST_QTO + 2},  {10, 10, 5, 1, 4, 10, 90, 360, 1, 1e-4f, ST_QTO + 5},
        {10, 10, 1, 1, 10, 11, 90, 360, 1, 1e-4f, ST_QTO + 6}, {10, 10, 1, 1, 10, 10, 3, 360, 1, 1e-4f, ST_QTO + 17},
        {10, 10, 1, 1, 10, 10, 361, 360, 1, 1e-4f, ST_QTO + 17}, {10, 10, 1, 1, 10, 10, 90, 360, 1, 0.0f, ST_QTO + 21},
        // More than the store holds.
        {10, 10, 1, 1, 10, 10, 90, 361, 1, 1e-4f, ST_QTO + 9}, {10, 10, 1, 1, 10, 10, 90, 360, 16, 1e-4f, ST_QTO + 9},
    };
    for (const Case& c : cases) {
        QtoRingStore rings;
        // The count is preset to 7 so that any write before the refusal would show up in the check
        // further down.
        rings.count(1) = 7;
        std::int32_t status = STATUS_GOOD;
        // c.ps is passed as the X pixel size only; the Y pixel size stays at 1e-4.
        findrings(false, c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, data.data(), mask.data(), c.ps, 1e-4f, 5e-4f, 5e-4f,
                  15, c.nrings, rings.ring_radii.data(), nullptr, 1e-4f, c.ns, false, c.maxc, rings, status);
        EXPECT_EQ(status, c.expected) << c.xmax << " " << c.ns << " " << c.maxc;
        EXPECT_EQ(rings.count(1), 7);
    }
    // This message comes from the num_sections = 3 case, with the numbers right-aligned in fixed
    // widths.
    EXPECT_NE(text().find("ERROR: num_sections, max_coordinates =        3     360"), std::string::npos);
}

// Coordinates on the untilted ring of radius D tan(2-theta) at the given
// radial offsets (metres).
TEST_F(PowderRings, OnlyCoordinatesOutsideTheFittedRingAreRejected)
{
    // sigma is the radial spread the outlier limit is scaled by; with a limit of 2, any point more
    // than 2e-5 outside the ring is rejected.
    const float d = 0.1f, two_theta = 0.2f, xb = 0.01f, yb = 0.012f, sigma = 1.0e-5f;
    // r = 0.1 * tan(0.2) ≈ 0.02027, which is the ring radius for a detector with no tilt.
    const double r = d * std::tan(two_theta);
    // Points 1 to 6 sit at these radial offsets. The +3 and +2.5 sigma points (3 and 6) exceed the
    // limit and are rejected. Points inside the ring are kept, even at -30 sigma, and so is the
    // one at +1 sigma.
    const double offsets[] = {0.0, -3.0 * sigma, 3.0 * sigma, 1.0 * sigma, -30.0 * sigma, 2.5 * sigma};
    QtoRingStore rings;
    int j = 0;
    for (double o : offsets) {
        ++j;
        const double a = 0.3 * j;
        rings.x(j, 1) = static_cast<float>(xb + (r + o) * std::cos(a));
        rings.y(j, 1) = static_cast<float>(yb + (r + o) * std::sin(a));
        // Each point's intensity is its original index, which identifies it after the rejected
        // points are removed.
        rings.intensity(j, 1) = static_cast<float>(j);
        rings.azimuth(j, 1) = static_cast<float>(a);
    }
    rings.count(1) = j;
    std::int32_t status = STATUS_GOOD;
    ringoutliers(true, 15, 1, d, xb, yb, &two_theta, 0.0f, 0.0f, sigma, 2.0f, rings, status);
    ASSERT_EQ(status, STATUS_GOOD);
    // 3 and 2.5 sigma outside go; the rest keep their order.
    ASSERT_EQ(rings.count(1), 4);
    const float kept[] = {1, 2, 4, 5};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(rings.intensity(k, 1), kept[k - 1]);
        EXPECT_FLOAT_EQ(rings.azimuth(k, 1), 0.3f * kept[k - 1]);
    }
    EXPECT_NE(text().find("INFO: Number of rejected coordinates =     2"), std::string::npos);
    status = STATUS_GOOD;
    // A max_rings of 0 is refused with ST_QTO + 1.
    ringoutliers(false, 0, 1, d, xb, yb, &two_theta, 0.0f, 0.0f, sigma, 2.0f, rings, status);
    EXPECT_EQ(status, ST_QTO + 1);
}

// A point on the cone of 2-theta of the tilted detector, along the detector
// azimuth A from the beam centre: the effective radius grows with the
// distance along the ray, found by bisection.
void cone_point(const QtoGeometry& g, double t, double a, double& x, double& y)
{
    // Pixel sizes of 1 make the cone's pixel offsets equal to lengths in metres.
    const QtoCone cone = qto_cone(g, 1.0f, 1.0f); // offsets in metres
    // The bisection searches from 0 to 1 metre. If the cone is not reached within that range, lo
    // ends up near 1.
    double lo = 0.0, hi = 1.0;
    // After 100 halvings the bracket is far narrower than float precision, so lo is the crossing
    // for all practical purposes.
    for (int it = 0; it < 100; ++it) {
        const double s = 0.5 * (lo + hi);
        const QtoConeRay ray = qto_cone_ray(cone, s * std::cos(a), s * std::sin(a));
        // The angle between the ray and the beam axis is taken to grow with s. s moves toward
        // where that angle equals t.
        if (std::atan2(ray.lateral, ray.along) < t) lo = s;
        else hi = s;
    }
    x = g.x_beam_centre + lo * std::cos(a);
    y = g.y_beam_centre + lo * std::sin(a);
}

TEST_F(PowderRings, TiltedRadiusIsWhereTheConeMeetsTheDetector)
{
    struct Case {
        double rotation, tilt, two_theta, azimuth; // degrees
        bool meets;
    };
    // A rotation of 200 degrees and one of -160 degrees describe the same tilt, and an azimuth of
    // 359 degrees tests wrapping near 360.
    const Case cases[] = {
        {0, 0, 20, 77, true},     {40, 1.5, 10, 40, true},   {40, 1.5, 10, 220, true},  {40, 1.5, 35, 130, true},
        {-160, 5, 30, 3, true},   {200, 5, 30, 359, true},   {0, 50, 50, 180, true},
        // Tilted 50 degrees the detector never reaches 50 degrees on the
        // side that turns away from the sample.
        {0, 50, 50, 0, false},
    };
    const double distance = 0.1;
    for (const Case& c : cases) {
        QtoGeometry g;
        g.x_beam_centre = 0.0f;
        g.y_beam_centre = 0.0f;
        g.sample_distance = static_cast<float>(distance);
        g.tilt_rotation = static_cast<float>(c.rotation * PI / 180.0);
        g.tilt_angle = static_cast<float>(c.tilt * PI / 180.0);
        const double t = c.two_theta * PI / 180.0, a = c.azimuth * PI / 180.0;
        const double r =
            qto_tilted_radius(g.sample_distance, std::tan(t), qto_cone_tilt(g.tilt_rotation, g.tilt_angle), a);
        // When the cone does not meet the detector, the radius is expected to be 0 or negative
        // rather than a length.
        if (!c.meets) {
            EXPECT_LE(r, 0.0) << c.azimuth;
            continue;
        }
        double x = 0.0, y = 0.0;
        cone_point(g, t, a, x, y);
        // The beam centre is at 0,0, so the distance of the bisected point from the origin is its
        // radius.
        EXPECT_NEAR(r, std::hypot(x, y), 1e-9) << c.rotation << " " << c.tilt << " " << c.azimuth;
        if (c.tilt == 0) {
            // With no tilt the radius reduces to D tan(2-theta), for example 0.1 * tan 20° ≈
            // 0.0364.
            EXPECT_NEAR(r, g.sample_distance * std::tan(t), 1e-12);
        }
    }
}

// One ring of a detector tilted 5 degrees, 2-theta 30 degrees: along the
// tilt plane it lies up to 10 pixels off the circle of its radius. A search
// 4 pixels either side of the circle finds it in a few sections only;
// following the cone finds it in every section, where the cone puts it.
TEST_F(PowderRings, SectionsFollowTheRingOfATiltedDetector)
{
    const int n = 420;
    const float ps = 1.0e-4f;
    const double two_theta = 30.0 * PI / 180.0;
    struct Case {
        const char* what;
        double tilt; // degrees
        bool follow;
        int at_least, at_most; // coordinates
        double off;            // pixels from the cone's intersection at most
    };
    const Case cases[] = {
        {"tilted, followed", 5.0, true, 90, 90, 0.05},
        {"tilted, on the circle", 5.0, false, 0, 30, 1e9},
        // Without a tilt the cone is the circle: the same coordinates.
        {"untilted, followed", 0.0, true, 90, 90, 0.05},
    };
    for (const Case& c : cases) {
        QtoGeometry g;
        g.x_beam_centre = 210.3f; // pixels
        g.y_beam_centre = 208.8f;
        g.sample_distance = 0.03f;
        g.tilt_rotation = static_cast<float>(30.0 * PI / 180.0);
        g.tilt_angle = static_cast<float>(c.tilt * PI / 180.0);
        const QtoCone cone = qto_cone(g, ps, ps);
        // A width of 1.5 pixels in radius becomes a width in 2-theta through dr = D d(2-theta) /
        // cos²(2-theta). Here that gives 1.5e-4 / 0.03 * 0.75 = 0.00375 radians.
        const double sigma = 1.5 * ps / g.sample_distance * std::pow(std::cos(two_theta), 2);
        std::vector<float> data(static_cast<std::size_t>(n) * n);
        std::vector<MaskByte> mask(data.size(), 0);
        for (int j = 1; j <= n; ++j)
            for (int i = 1; i <= n; ++i)
                data[static_cast<std::size_t>(j - 1) * n + (i - 1)] = static_cast<float>(
                    10.0 + 0.02 * i + 500.0 * std::exp(-0.5 * std::pow((qto_cone_pixel(cone, i, j).two_theta - two_theta) / sigma, 2)));
        // findrings takes the beam centre in lengths, so the pixel centre is scaled by ps.
        const float xb = g.x_beam_centre * ps, yb = g.y_beam_centre * ps;
        QtoRingCones cones;
        cones.distance = g.sample_distance;
        cones.tilt = qto_cone_tilt(g.tilt_rotation, g.tilt_angle);
        cones.tan_two_theta[0] = std::tan(two_theta);
        QtoRingStore rings;
        // The nominal radius is 0.03 * tan 30° ≈ 0.01732, about 173 pixels.
        rings.radius(1) = static_cast<float>(g.sample_distance * std::tan(two_theta));
        std::int32_t status = STATUS_GOOD;
        findrings(false, n, n, 1, 1, n, n, data.data(), mask.data(), ps, ps, xb, yb, 15, 1, rings.ring_radii.data(),
                  c.follow ? &cones : nullptr, 4.0f * ps, 90, false, 360, rings, status);
        ASSERT_EQ(status, STATUS_GOOD) << c.what;
        EXPECT_GE(rings.count(1), c.at_least) << c.what;
        EXPECT_LE(rings.count(1), c.at_most) << c.what;
        // Positions are checked only in the cases that follow the cones, which are the ones with a
        // tolerance under one pixel.
        for (int k = 1; k <= rings.count(1) && c.off < 1.0; ++k) {
            const double a = rings.azimuth(k, 1);
            // The expected radius is taken at the coordinate's own azimuth, because a tilted
            // ring's radius varies with azimuth.
            const double r = qto_tilted_radius(cones.distance, cones.tan_two_theta[0], cones.tilt, a);
            EXPECT_NEAR(std::hypot(rings.x(k, 1) - xb, rings.y(k, 1) - yb) / ps, r / ps, c.off) << c.what << " " << k;
        }
    }
}

TEST_F(PowderRings, RefinementFindsTheConesOfATiltedDetector)
{
    // The table values are multiplied by 1e-10 below to give metres.
    const auto table = qto_calibrant_table("LANTHANUM HEXABORIDE")->d_spacings;
    QtoGeometry truth;
    truth.x_beam_centre = 0.05123f; // metres here
    truth.y_beam_centre = 0.04987f;
    truth.sample_distance = 0.1f;
    truth.wavelength = 0.5e-10f;
    truth.tilt_rotation = static_cast<float>(200.0 * PI / 180.0); // comes back as -160 degrees
    truth.tilt_angle = static_cast<float>(1.5 * PI / 180.0);
    QtoRingStore rings;
    float d[15];
    for (int k = 1; k <= 6; ++k) {
        d[k - 1] = table[static_cast<std::size_t>(k - 1)] * 1.0e-10f;
        // By Bragg's law, 2-theta = 2 asin(λ / 2d).
        const double t = 2.0 * std::asin(truth.wavelength / (2.0 * d[k - 1]));
        // Sixty points at the centres of 6-degree steps (3, 9, … degrees) lie exactly on each true
        // cone.
        for (int j = 1; j <= 60; ++j) {
            double x, y;
            cone_point(truth, t, (j - 0.5) * 6.0 * PI / 180.0, x, y);
            rings.x(j, k) = static_cast<float>(x);
            rings.y(j, k) = static_cast<float>(y);
            rings.intensity(j, k) = 1.0f;
        }
        rings.count(k) = 60;
    }
    // One wild coordinate outside ring 2 is rejected before the second fit.
    rings.x(5, 2) += 0.002f;
    // The starting values are off from the truth: distance by 4 mm, beam centre by up to 0.13 mm,
    // rotation 3 radians (about 172°), and no tilt.
    float distance = 0.104f, wavelength = 0.5e-10f, xb = 0.0511f, yb = 0.0500f, rotation = 3.0f, tilt = 0.0f;
    float sigma = 0.0f;
    std::int32_t status = STATUS_GOOD;
    // The arguments weight nothing and reject outliers beyond 4. They refine the beam centre,
    // distance and tilt, but not the wavelength.
    fitcalibrant(true, 15, 6, d, false, 1.0f, true, 4.0f, true, true, false, true, rings, distance, wavelength, xb, yb,
                 rotation, tilt, sigma, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_NEAR(xb, truth.x_beam_centre, 1e-6);
    EXPECT_NEAR(yb, truth.y_beam_centre, 1e-6);
    EXPECT_NEAR(distance, truth.sample_distance, 1e-5);
    EXPECT_NEAR(rotation * 180.0 / PI, -160.0, 0.1);
    EXPECT_NEAR(tilt * 180.0 / PI, 1.5, 0.01);
    // Ring 2 keeps 59 of its 60 points once the shifted one is rejected.
    EXPECT_EQ(rings.count(2), 59);
    EXPECT_LT(sigma, 1e-3f); // mm
    EXPECT_NE(text().find("INFO: Number of rejected coordinates =     1"), std::string::npos);
    // The fit stores each ring's d-spacing, as given, in the store.
    EXPECT_FLOAT_EQ(rings.d_spacing(3), d[2]);
}

TEST_F(PowderRings, AFitWithoutCoordinatesChangesNothing)
{
    QtoRingStore rings;
    float d[2] = {4e-10f, 3e-10f};
    float distance = 0.1f, wavelength = 1e-10f, xb = 0.05f, yb = 0.05f, rotation = 0.5f, tilt = 0.1f, sigma = 7.0f;
    std::int32_t status = STATUS_GOOD;
    fitcalibrant(false, 15, 2, d, false, 1.0f, true, 4.0f, true, true, true, true, rings, distance, wavelength, xb, yb,
                 rotation, tilt, sigma, status);
    // With no coordinates the fit fails with ST_QTO + 9999, and every output keeps its input
    // value.
    EXPECT_EQ(status, ST_QTO + 9999);
    EXPECT_EQ(distance, 0.1f);
    EXPECT_EQ(rotation, 0.5f);
    EXPECT_EQ(sigma, 7.0f);
    EXPECT_NE(text().find("ERROR: There are no coordinates to fit !"), std::string::npos);
    float p = 0.9f;
    status = STATUS_GOOD;
    // The polarisation fit also refuses an empty store and leaves p as it was.
    qto_lsqpolarisation(0.1f, 15, 2, 360, rings, p, status);
    EXPECT_EQ(status, ST_QTO + 9999);
    EXPECT_EQ(p, 0.9f);
}

TEST_F(PowderRings, PolarisationFactorFromRingIntensities)
{
    // Intensities of a beam polarised with factor 0.8 on two rings.
    QtoRingStore rings;
    const float distance = 0.1f;
    for (int k = 1; k <= 2; ++k) {
        rings.radius(k) = 0.02f * k;
        // c = D² / (R² + D²), which is cos² of 2-theta. For ring 1, c = 0.01 / 0.0104 ≈ 0.9615.
        const double c = distance * distance / (rings.radius(k) * rings.radius(k) + distance * distance);
        for (int j = 1; j <= 36; ++j) {
            const double a = (j - 0.5) * 10.0 * PI / 180.0;
            rings.azimuth(j, k) = static_cast<float>(a);
            // The intensities follow 0.5 (1 + c - 0.8 cos 2a (1 - c)), scaled by 1000 times the
            // ring number so the two rings differ in height.
            rings.intensity(j, k) = static_cast<float>(1000.0 * k * 0.5 * (1.0 + c - 0.8 * std::cos(2 * a) * (1 - c)));
        }
        rings.count(k) = 36;
    }
    // The fit starts from 0.5 and has to reach the 0.8 used above.
    float p = 0.5f;
    std::int32_t status = STATUS_GOOD;
    qto_lsqpolarisation(distance, 15, 2, 360, rings, p, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_NEAR(p, 0.8f, 1e-3);
    EXPECT_NE(text().find("ring, azimuth, intensity =   2"), std::string::npos);
}

TEST_F(PowderRings, EllipseReportAndMarkChecks)
{
    struct Case {
        int n;
        const char* says;
    };
    const Case cases[] = {{5, "INFO: The coordinate radial position error is totally undetermined"},
                          {6, "INFO: Estimated coordinate radial position error (X pixels) =  0.5000000"}};
    for (const Case& c : cases) {
        std::int32_t status = STATUS_GOOD;
        // With 5 coordinates the radial error is reported as undetermined; with 6 it is estimated.
        // The reported 0.5 X pixels is 5e-5 divided by the X pixel size of 1e-4.
        qto_tiltinfo(1e-4f, 2e-4f, c.n, 0.05f, 0.04f, 0.012f, 0.011f, 0.5f, 5e-5f, status);
        EXPECT_NE(text().find(c.says), std::string::npos) << c.n;
    }
    // Dividing 0.05 by the X pixel size of 1e-4 gives 500, and 0.04 by the Y pixel size of 2e-4
    // gives 200. Radius 2 is 0.011 / 2e-4 = 55.
    EXPECT_NE(text().find("INFO: Best fit ellipse centre (X/Y pixels) =   500.0000      200.0000"), std::string::npos);
    EXPECT_NE(text().find("INFO: Best fit radius 2 (Y pixels) =   55.00000"), std::string::npos);
    struct Mark {
        int max_coordinates, max_rings, num_rings;
        std::int32_t expected;
    };
    // A max_coordinates of 0 gives ST_QTO + 1, a max_rings of 0 gives + 2, and a num_rings of 0 or
    // of 16 with 15 allowed gives + 6.
    const Mark marks[] = {{0, 15, 1, ST_QTO + 1}, {360, 0, 1, ST_QTO + 2}, {360, 15, 0, ST_QTO + 6},
                          {360, 15, 16, ST_QTO + 6}};
    QtoRingStore rings;
    for (const Mark& m : marks) {
        std::int32_t status = STATUS_GOOD;
        qto_tiltdisplay(1e-4f, 1e-4f, m.max_coordinates, m.max_rings, m.num_rings, rings, status);
        EXPECT_EQ(status, m.expected) << m.num_rings;
    }
}

} // namespace
