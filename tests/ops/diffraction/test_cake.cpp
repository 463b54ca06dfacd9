// The cake core and 1-D integration: the sharing of a pixel between bins,
// the argument checks, constant and analytic ring images through every
// scan type, the corrections, and INTEGRATE driven by its answers.
#include "cake_core_call.hpp"
#include "geometry_fixture.hpp"
#include "space.hpp"

#include "ops/diffraction/qto_rebin.hpp"

#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>
#include <vector>

namespace {

constexpr double PI = std::numbers::pi;
// Multiplying radians by DEG gives degrees; dividing degrees by it gives radians, as the tests do
// for rotation and tilt.
constexpr double DEG = 180.0 / PI;

using Cake = GeometryTest;

// ---- Sharing ---------------------------------------------------------------

TEST(BinShare, FractionsFollowTheExtent)
{
    // LOWER and UPPER are positions in bin units, with bin b running from b - 1 to b. FRACTIONS
    // are the shares of the extent each bin from FIRST to LAST must get.
    struct Case {
        const char* what;
        double lower, upper;
        int num;
        int first, last;
        std::vector<double> fractions; // of bins first..last
    };
    // Worked case: 2.8 to 3.6 is 0.8 long, with 0.2 in bin 3 and 0.6 in bin 4, giving 0.25 and
    // 0.75. Below zero the rules differ: a lower end in (-1, 0) gives bin 1 the part below zero,
    // while a lower end below -1 drops it, so -1.5 to 0.5 keeps only 0.5 of 2.0. An extent wholly
    // outside yields last below first.
    const Case cases[] = {
        {"inside one bin", 2.2, 2.7, 10, 3, 3, {1.0}},
        {"straddling two bins in proportion", 2.6, 3.4, 10, 3, 4, {0.5, 0.5}},
        {"straddling unevenly", 2.8, 3.6, 10, 3, 4, {0.25, 0.75}},
        {"over three bins", 1.5, 3.5, 10, 2, 4, {0.25, 0.5, 0.25}},
        {"lower in (-1, 0): bin 1 takes the part below", -0.4, 0.5, 10, 1, 1, {1.0}},
        {"lower in (-1, 0) reaching bin 2", -0.5, 1.5, 10, 1, 2, {0.75, 0.25}},
        {"extent from below -1 loses the outside", -1.5, 0.5, 10, 1, 1, {0.25}},
        {"beyond the last bin loses the outside", 9.5, 10.5, 10, 10, 10, {0.5}},
        {"wholly beyond the bins", 11.2, 11.8, 10, 11, 10, {}},
        {"wholly below the bins", -3.0, -2.5, 10, 1, 0, {}},
        {"an empty extent counts whole", 4.5, 4.5, 10, 5, 5, {1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QtoBinShare s = qto_bin_share(c.lower, c.upper, c.num);
        EXPECT_EQ(s.first, c.first);
        EXPECT_EQ(s.last, c.last);
        // An empty share has last one below first, so max(0, ...) makes its expected size zero.
        ASSERT_EQ(static_cast<std::size_t>(std::max(0, s.last - s.first + 1)), c.fractions.size());
        for (int b = s.first; b <= s.last; ++b)
            EXPECT_NEAR(s.fraction(b), c.fractions[static_cast<std::size_t>(b - s.first)], 1e-12) << "bin " << b;
    }
}

TEST(BinShare, SaturatingConversion)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double v;
        int expected;
    };
    // Values are truncated toward zero and clamped to [-5, 100]. So -2.9 gives -2 and -0.5 gives
    // 0. Anything at or above 100, infinity included, gives 100, and NaN goes to the lower bound
    // -5.
    const Case cases[] = {{2.9, 2}, {-2.9, -2}, {-0.5, 0}, {0.0, 0}, {1.0e300, 100}, {inf, 100},
                          {-inf, -5}, {-7.0, -5}, {nan, -5}, {99.99, 99}, {100.0, 100}};
    for (const Case& c : cases) EXPECT_EQ(qto_saturate_int(c.v, -5, 100), c.expected) << c.v;
}

TEST(BinShare, FastArcTangentMatchesTheLibrary)
{
    double worst = 0.0;
    // Sweeps 4001 by 15 points over all four quadrants, including y = 0 with x = 0 at i = 0, k =
    // 0.
    for (int i = -2000; i <= 2000; ++i)
        for (int k = -7; k <= 7; ++k) {
            const double y = i * 0.0137, x = k * 0.61 + 0.003 * i;
            // Adding 0.0 turns any negative zero positive, so the reference sees only +0.
            worst = std::max(worst, std::fabs(qto_fast_atan2(y, x) - std::atan2(y + 0.0, x + 0.0)));
        }
    EXPECT_LT(worst, 1e-12);
    // qto_fast_atan is checked on its own across zero, tiny, near-one, large and negative
    // arguments.
    for (double u : {0.0, 1e-9, 0.1, 0.41, 0.99, 1.0, 2.5, 40.0, 1e8, -0.3, -7.0})
        EXPECT_NEAR(qto_fast_atan(u), std::atan(u), 1e-12) << u;
    EXPECT_NEAR(qto_fast_atan2(0.0, -1.0), PI, 1e-15); // +0 with X below 0 is pi
    EXPECT_EQ(qto_fast_atan2(0.0, 0.0), 0.0);
}

// ---- The core ---------------------------------------------------------------

// A detector image with everything a call of the core needs.
struct Detector {
    // Image sizes, pixel values and mask are stored with column i fastest. Pixel sizes, distance
    // and wavelength are in metres, the beam centre in pixels, and rotation and tilt in radians.
    int nx = 64, ny = 64;
    std::vector<float> data;
    std::vector<MaskByte> mask;
    float xps = 1.0e-4f, yps = 1.0e-4f;
    float distance = 0.1f, wavelength = 1.0e-10f;
    float xbeam = 32.3f, ybeam = 31.6f;
    float rotation = 0.0f, tilt = 0.0f;
    Detector(int x, int y, float value) : nx(x), ny(y), data(static_cast<std::size_t>(x) * y, value),
                                         mask(static_cast<std::size_t>(x) * y, 0) {}
    // One-based pixel access: (i, j) is element (i - 1) + (j - 1) * nx.
    float& at(int i, int j) { return data[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * nx]; }
    // Copies the beam centre, distance, wavelength, rotation and tilt; pixel sizes are passed
    // beside the geometry wherever one is used.
    QtoGeometry geometry() const
    {
        QtoGeometry g;
        g.x_beam_centre = xbeam;
        g.y_beam_centre = ybeam;
        g.sample_distance = distance;
        g.wavelength = wavelength;
        g.tilt_rotation = rotation;
        g.tilt_angle = tilt;
        return g;
    }
};

// One run of the core and what it returns.
struct CakeRun {
    // Defaults: a 2-theta scan of 50 radial bins out to 3 mm, one azimuth bin, and no corrections.
    int scan_type = QTO_SCAN_2THETA;
    bool conserve = false, polarisation = false;
    float factor = 0.95f;
    int geometric = 0;
    float start_azimuth = 0.0f, end_azimuth = 360.0f;
    float inner = 0.0f, outer = 0.003f;
    float maximum_d = 20.0f;
    int radial = 50, azimuthal = 1;
    // Results.
    std::vector<float> cake, weights;
    // Set to -1 so a test can see whether the core wrote them.
    float azimuth_bin = -1.0f, radial_bin = -1.0f, radial_start = -1.0f;
    std::int32_t status = STATUS_GOOD;

    void run(const Detector& d)
    {
        // The cake array is as large as the image, because run passes the image sizes as the
        // cake's dimensions; -7 marks elements the core never writes.
        cake.assign(static_cast<std::size_t>(d.nx) * d.ny, -7.0f);
        // The weights array is exactly radial by azimuthal, its declared sizes in the call.
        weights.assign(static_cast<std::size_t>(radial) * azimuthal, -7.0f);
        cal2_cake(d.nx, d.ny, 1, 1, d.nx, d.ny, d.data.data(), d.mask.data(), conserve, scan_type, maximum_d, d.xps,
                  d.yps, d.distance, d.wavelength, d.xbeam, d.ybeam, start_azimuth, end_azimuth, inner, outer,
                  d.rotation, d.tilt, radial, azimuthal, polarisation, factor, geometric, d.nx, d.ny, radial, azimuthal,
                  azimuth_bin, radial_bin, radial_start, weights.data(), cake.data(), status);
    }
    // Reads bin (r, a) using the cake's leading dimension NX. This must be the image width of the
    // run: 64 by default, and passed explicitly for other sizes.
    float value(int r, int a = 1, int nx = 64) const
    {
        return cake[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(a - 1) * nx];
    }
    // Weights use the number of radial bins as their leading dimension.
    float weight(int r, int a = 1) const { return weights[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(a - 1) * radial]; }
};

// Every argument of one call of the core.
struct CoreCall {
    // A valid 64 by 64 call; each refusal case changes only the fields set in its lambda.
    int nx = 64, ny = 64, xs = 1, ys = 1, xe = 64, ye = 64;
    int scan_type = QTO_SCAN_2THETA;
    float maximum_d = 20.0f, xps = 1e-4f, yps = 1e-4f, distance = 0.1f, wavelength = 1e-10f;
    float start_azimuth = 0.0f, end_azimuth = 360.0f, inner = 0.0f, outer = 0.003f;
    int radial = 50, azimuthal = 1, cake1 = 64, cake2 = 64, weights1 = 50, weights2 = 1;
};

TEST_F(Cake, ArgumentChecksGiveTheirCodesAndChangeNothing)
{
    struct Case {
        const char* what;
        void (*change)(CoreCall&);
        std::int32_t expected;
    };
    // Some cases change two fields together so that only the property named in WHAT is out of
    // range. For example, radial bins and weight size both become 65 to exceed the data's 64.
    const Case cases[] = {
        {"X size below 1", [](CoreCall& c) { c.nx = 0; }, ST_QTO + 1},
        {"cake's second size below 1", [](CoreCall& c) { c.cake2 = 0; }, ST_QTO + 1},
        {"weights' first size below 1", [](CoreCall& c) { c.weights1 = 0; }, ST_QTO + 1},
        {"Y size below 1", [](CoreCall& c) { c.ny = 0; }, ST_QTO + 2},
        {"cake's first size below 1", [](CoreCall& c) { c.cake1 = 0; }, ST_QTO + 2},
        {"X region reversed", [](CoreCall& c) { c.xs = 40, c.xe = 39; }, ST_QTO + 5},
        {"Y region beyond the data", [](CoreCall& c) { c.ye = 65; }, ST_QTO + 6},
        {"radial bins beyond the weights", [](CoreCall& c) { c.weights1 = 49; }, ST_QTO + 5},
        {"radial bins beyond the data", [](CoreCall& c) { c.radial = c.weights1 = 65; }, ST_QTO + 5},
        {"start azimuth exactly -pi", [](CoreCall& c) { c.start_azimuth = -3.14159265f; }, ST_QTO + 45},
        {"start azimuth above end", [](CoreCall& c) { c.start_azimuth = 1.0f, c.end_azimuth = 0.5f; }, ST_QTO + 13},
        {"azimuth bins beyond the cake", [](CoreCall& c) { c.azimuthal = c.weights2 = 2, c.cake2 = 1; }, ST_QTO + 6},
        {"azimuth bins beyond the weights", [](CoreCall& c) { c.azimuthal = 2; }, ST_QTO + 6},
        {"scan type 4", [](CoreCall& c) { c.scan_type = 4; }, ST_QTO + 17},
        {"X pixel size 0", [](CoreCall& c) { c.xps = 0.0f; }, ST_QTO + 21},
        {"Y pixel size negative", [](CoreCall& c) { c.yps = -1e-4f; }, ST_QTO + 22},
        {"distance 0", [](CoreCall& c) { c.distance = 0.0f; }, ST_QTO + 21},
        {"wavelength 0 in a d scan", [](CoreCall& c) { c.wavelength = 0.0f, c.scan_type = QTO_SCAN_D; }, ST_QTO + 21},
        {"no radial bins", [](CoreCall& c) { c.radial = 0; }, ST_QTO + 5},
        {"no azimuth bins", [](CoreCall& c) { c.azimuthal = 0; }, ST_QTO + 6},
        {"empty radial range", [](CoreCall& c) { c.inner = c.outer; }, ST_QTO + 13},
        {"d range reversed by the maximum d-spacing", [](CoreCall& c) { c.scan_type = QTO_SCAN_D, c.maximum_d = 1.0f; },
         ST_QTO + 13},
    };
    const std::vector<float> data(64 * 64, 5.0f);
    const std::vector<MaskByte> mask(64 * 64, 0);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CoreCall c;
        k.change(c);
        std::vector<float> cake(64 * 64, -7.0f), weights(64 * 64, -7.0f);
        float ab = -1.0f, rb = -1.0f, rs = -1.0f;
        std::int32_t status = STATUS_GOOD;
        // Beam centre, rotation, tilt and corrections stay fixed; only the fields of CoreCall
        // vary.
        cal2_cake(c.nx, c.ny, c.xs, c.ys, c.xe, c.ye, data.data(), mask.data(), false, c.scan_type, c.maximum_d, c.xps,
                  c.yps, c.distance, c.wavelength, 32.3f, 31.6f, c.start_azimuth, c.end_azimuth, c.inner, c.outer, 0.0f,
                  0.0f, c.radial, c.azimuthal, false, 0.0f, 0, c.cake1, c.cake2, c.weights1, c.weights2, ab, rb, rs,
                  weights.data(), cake.data(), status);
        EXPECT_EQ(status, k.expected);
        // A refused call leaves the three bin values at -1 and every cake element at -7.
        EXPECT_EQ(ab, -1.0f);
        EXPECT_EQ(rb, -1.0f);
        EXPECT_EQ(rs, -1.0f);
        EXPECT_TRUE(std::all_of(cake.begin(), cake.end(), [](float v) { return v == -7.0f; }));
    }
    // Exactly -pi is refused, the float next above it accepted.
    CoreCall c;
    std::vector<float> cake(64 * 64), weights(64 * 64);
    float ab, rb, rs;
    std::int32_t status = STATUS_GOOD;
    // The literal 1 is the scan type, and the azimuth range runs from just above -pi to 3 radians.
    cal2_cake(c.nx, c.ny, 1, 1, 64, 64, data.data(), mask.data(), false, 1, 20.0f, c.xps, c.yps, c.distance,
              c.wavelength, 32.3f, 31.6f, -3.1415925f, 3.0f, 0.0f, c.outer, 0.0f, 0.0f, 50, 1, false, 0.0f, 0, 64, 64,
              50, 1, ab, rb, rs, weights.data(), cake.data(), status);
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST_F(Cake, ConstantTiltedImageReadsTheConstantInEveryScanType)
{
    Detector d(64, 64, 37.5f);
    // A 30 degree rotation and a 2 degree tilt, in radians, so the rings are not circles centred
    // on the image.
    d.rotation = static_cast<float>(30.0 / DEG);
    d.tilt = static_cast<float>(2.0 / DEG);
    d.at(10, 10) = 1.0e6f; // masked out
    // Element 9 + 9 * 64 is pixel (10, 10) in at()'s order; its huge value must reach no bin.
    d.mask[static_cast<std::size_t>(9 + 9 * 64)] = 1;
    for (int type : {QTO_SCAN_RADIAL, QTO_SCAN_2THETA, QTO_SCAN_Q, QTO_SCAN_D}) {
        for (int azimuthal : {1, 8}) {
            SCOPED_TRACE(testing::Message() << "scan type " << type << ", azimuth bins " << azimuthal);
            CakeRun r;
            r.scan_type = type;
            r.azimuthal = azimuthal;
            // Sixty bins out to 4.5 mm, close to the corners' distance from the beam centre (about
            // 4.53 mm), so the outer bins are thinly filled. A maximum_d of 60 sets the d scan's
            // range.
            r.radial = 60;
            r.outer = 0.0045f;
            r.maximum_d = 60.0f;
            // With eight azimuth bins the range is -3 to 3 radians.
            if (azimuthal > 1) {
                r.start_azimuth = -3.0f;
                r.end_azimuth = 3.0f;
            }
            r.run(d);
            ASSERT_EQ(r.status, STATUS_GOOD);
            int populated = 0;
            for (int a = 1; a <= azimuthal; ++a)
                for (int b = 1; b <= r.radial; ++b) {
                    // A bin counts as populated above a weight of 0.01. Each populated bin must
                    // read the constant to one part in a million, and an empty bin must read
                    // exactly zero.
                    if (r.weight(b, a) > 0.01f) {
                        ++populated;
                        EXPECT_NEAR(r.value(b, a), 37.5f, 37.5f * 1e-6f) << b << "," << a;
                    } else {
                        EXPECT_EQ(r.value(b, a), 0.0f);
                    }
                }
            // More than half the bins must be populated, so the check cannot pass by leaving most
            // of them empty.
            EXPECT_GT(populated, r.radial * azimuthal / 2);
        }
    }
}

TEST_F(Cake, ConservedIntensityIsThePlainSumOfThePixels)
{
    Detector d(64, 64, 0.0f);
    double total = 0.0, count = 0.0;
    for (int j = 1; j <= 64; ++j)
        for (int i = 1; i <= 64; ++i) {
            d.at(i, j) = static_cast<float>(1.0 + 0.01 * i + 0.003 * j * j);
            // Pixels with i + 2j divisible by 7, about one in seven, are masked; the mask byte
            // takes the bool as 1 or 0.
            const bool masked = (i + 2 * j) % 7 == 0;
            d.mask[static_cast<std::size_t>(i - 1 + (j - 1) * 64)] = masked;
            if (!masked) {
                total += d.at(i, j);
                count += 1.0;
            }
        }
    d.rotation = 0.4f;
    d.tilt = 0.03f;
    CakeRun r;
    r.conserve = true;
    r.geometric = QTO_GEOMETRY_COS3; // no effect while conserving
    r.polarisation = false;
    // Every unmasked pixel must fall in some bin for the totals below to match.
    r.outer = 0.01f; // beyond every corner
    r.radial = 64;
    r.run(d);
    ASSERT_EQ(r.status, STATUS_GOOD);
    double sum = 0.0, weights = 0.0;
    for (int b = 1; b <= r.radial; ++b) {
        sum += r.value(b);
        weights += r.weight(b);
    }
    // With conservation the bins hold sums, not averages: their total matches the unmasked pixel
    // sum, and the weights total the unmasked pixel count.
    EXPECT_NEAR(sum, total, total * 1e-6);
    EXPECT_NEAR(weights, count, count * 1e-6);
}

TEST_F(Cake, RadialStartAndBinSizesPerScanType)
{
    Detector d(64, 64, 1.0f);
    const double inner = 0.001, outer = 0.003, D = 0.1, lambda = 1.0e-10;
    struct Case {
        int type;
        double start, size;
    };
    // 2-theta of the inner and outer limits on the untilted detector 0.1 m away. Below, 12.56637
    // is 4 pi, and lambda * 1e9 and lambda * 1e10 give the wavelength in nanometres and Angstroms.
    const double t_in = std::atan2(inner, D), t_out = std::atan2(outer, D);
    const double q_in = 12.56637 / (lambda * 1e9) * std::sin(t_in / 2), q_out = 12.56637 / (lambda * 1e9) * std::sin(t_out / 2);
    const double d_in = lambda * 1e10 / (2 * std::sin(t_in / 2)), d_out = lambda * 1e10 / (2 * std::sin(t_out / 2));
    // The radial scan's start is expected as the 2-theta of the inner limit, while its bin size is
    // in metres. The d scan starts at the outer limit's smaller d and stops at the maximum d. The
    // inner limit's d is about 100.004 Angstroms, so the limit of 100 takes over.
    const Case cases[] = {{QTO_SCAN_RADIAL, t_in, (outer - inner) / 40},
                          {QTO_SCAN_2THETA, t_in, (t_out - t_in) / 40},
                          {QTO_SCAN_Q, q_in, (q_out - q_in) / 40},
                          {QTO_SCAN_D, d_out, (std::min(100.0, d_in) - d_out) / 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CakeRun r;
        r.scan_type = c.type;
        r.inner = static_cast<float>(inner);
        r.outer = static_cast<float>(outer);
        r.maximum_d = 100.0f;
        r.radial = 40;
        r.run(d);
        ASSERT_EQ(r.status, STATUS_GOOD);
        EXPECT_NEAR(r.radial_start, c.start, std::fabs(c.start) * 1e-6);
        EXPECT_NEAR(r.radial_bin, c.size, c.size * 1e-5);
        // A single azimuth bin spans the whole default range of 360.
        EXPECT_NEAR(r.azimuth_bin, 360.0f, 1e-4f);
    }
}

TEST_F(Cake, PixelOnTheBeamCentreAddsNothing)
{
    // Beam centre at the middle of pixel (5, 5): that pixel alone is set.
    Detector d(9, 9, 0.0f);
    // Pixel 5 covers 4 to 5, and its centre 4.5 is the beam centre, so the set pixel sits at
    // radius zero.
    d.xbeam = 4.5f;
    d.ybeam = 4.5f;
    d.at(5, 5) = 1000.0f;
    CakeRun r;
    r.conserve = true;
    r.outer = 0.0005f;
    r.radial = 5;
    r.start_azimuth = -3.0f;
    r.end_azimuth = 3.0f;
    r.azimuthal = 4;
    r.cake.clear();
    // A 9 by 9 cake and weights of 5 radial by 4 azimuth bins, matching the sizes in the call.
    std::vector<float> cake(81, -7.0f), weights(20, -7.0f);
    float ab, rb, rs;
    cal2_cake(9, 9, 1, 1, 9, 9, d.data.data(), d.mask.data(), true, QTO_SCAN_RADIAL, 20.0f, d.xps, d.yps, d.distance,
              d.wavelength, d.xbeam, d.ybeam, r.start_azimuth, r.end_azimuth, 0.0f, r.outer, 0.0f, 0.0f, 5, 4, false,
              0.0f, 0, 9, 9, 5, 4, ab, rb, rs, weights.data(), cake.data(), r.status);
    ASSERT_EQ(r.status, STATUS_GOOD);
    // Every bin must read exactly 0, not merely something small, even with conservation on.
    for (int a = 1; a <= 4; ++a)
        for (int b = 1; b <= 5; ++b) EXPECT_EQ(cake[static_cast<std::size_t>(b - 1 + (a - 1) * 9)], 0.0f);
}

// An annulus of 10 counts with one bright sector of 110 between 30 and 60
// degrees of azimuth, measured in the image's own frame: anticlockwise
// from +X, towards +Y (larger row numbers).
Detector sector_image()
{
    Detector d(64, 64, 0.0f);
    for (int j = 1; j <= 64; ++j)
        for (int i = 1; i <= 64; ++i) {
            // Pixel centres at i - 0.5 and j - 0.5 relative to the beam centre, scaled by the
            // pixel sizes, give an azimuth in degrees from atan2.
            const double phi = std::atan2((j - 0.5 - d.ybeam) * d.yps, (i - 0.5 - d.xbeam) * d.xps) * DEG;
            // Both ends of 30 to 60 degrees are inclusive.
            d.at(i, j) = phi >= 30.0 && phi <= 60.0 ? 110.0f : 10.0f;
        }
    return d;
}

// The sector lands in the azimuth bins of 30 to 60 degrees (counted from
// the start azimuth), never in those of its mirror image, 300 to 330; a
// region over the mirror image holds nothing of it.
TEST_F(Cake, BrightSectorLandsAtItsAnticlockwiseAzimuths)
{
    const Detector d = sector_image();
    struct Case {
        const char* what;
        float start, end; // degrees
        int bins;
        std::vector<int> bright, dark;
    };
    // With 36 bins of 10 degrees from 0, the sector's 30 to 60 is bins 4 to 6 and its mirror, 300
    // to 330, is bins 31 to 33. Starting at -90 moves the sector to 120 to 150 from the start,
    // bins 13 to 15, while bins 4 to 6 then cover -60 to -30.
    const Case cases[] = {
        {"full circle from +X", 0.0f, 360.0f, 36, {4, 5, 6}, {31, 32, 33}},
        {"full circle from -90", -90.0f, 270.0f, 36, {13, 14, 15}, {4, 5, 6}},
        {"the sector's own region", 30.0f, 60.0f, 3, {1, 2, 3}, {}},
        {"the mirror image's region", -60.0f, -30.0f, 3, {}, {1, 2, 3}},
    };
    for (const int type : {QTO_SCAN_RADIAL, QTO_SCAN_2THETA}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", scan type " << type);
            CakeRun r;
            r.scan_type = type;
            r.start_azimuth = static_cast<float>(c.start / DEG);
            r.end_azimuth = static_cast<float>(c.end / DEG);
            r.azimuthal = c.bins;
            // An annulus from 0.8 to 2.8 mm in 20 bins of 0.1 mm, kept away from the beam centre,
            // where the sector is only a few pixels wide.
            r.inner = 8.0e-4f;
            r.outer = 28.0e-4f;
            r.radial = 20;
            r.run(d);
            ASSERT_EQ(r.status, STATUS_GOOD);
            // The mean over the radial bins of one azimuth bin.
            auto mean = [&](int a) {
                double sum = 0.0;
                int n = 0;
                for (int b = 1; b <= r.radial; ++b)
                    if (r.weight(b, a) > 0.01f) {
                        sum += r.value(b, a);
                        ++n;
                    }
                // More than half the radial bins of each azimuth bin must be populated, so a mean
                // cannot rest on a few bins.
                EXPECT_GT(n, r.radial / 2) << "azimuth bin " << a;
                return n > 0 ? sum / n : 0.0;
            };
            // Bright bins need a mean above 60, midway between 10 and 110, since pixels straddling
            // the sector edges mix the two values. Dark bins must read 10 to within 1e-4, with no
            // bright pixel reaching them.
            for (const int a : c.bright) EXPECT_GT(mean(a), 60.0) << "azimuth bin " << a;
            for (const int a : c.dark) EXPECT_NEAR(mean(a), 10.0, 1e-4) << "azimuth bin " << a;
        }
    }
}

TEST_F(Cake, ZeroAzimuthRangeBinsNothingAndMessagesAreWritten)
{
    Detector d(32, 32, 3.0f);
    d.xbeam = 16.2f;
    d.ybeam = 15.9f;
    CakeRun r;
    // An end azimuth equal to the start is an empty range for the core: every radial bin reads 0,
    // yet the call succeeds.
    r.start_azimuth = 0.5f;
    r.end_azimuth = 0.5f;
    r.polarisation = true;
    r.radial = 20;
    r.run(d);
    ASSERT_EQ(r.status, STATUS_GOOD);
    // The cake is 32 wide, so value needs that leading dimension.
    for (int b = 1; b <= r.radial; ++b) EXPECT_EQ(r.value(b, 1, 32), 0.0f);
    // Progress and polarisation lines.
    Detector big(40, 700, 1.0f);
    big.xbeam = 20.0f;
    big.ybeam = 350.0f;
    CakeRun p;
    p.polarisation = true;
    // A factor of 1.0, the same as passed to qto_polarisation_factor below, so the reported
    // minimum can be matched exactly.
    p.factor = 1.0f;
    p.outer = 0.004f;
    p.radial = 30;
    p.run(big);
    ASSERT_EQ(p.status, STATUS_GOOD);
    const std::string t = text();
    EXPECT_NE(t.find("INFO: Starting to transform active data region (this may take some time)"), std::string::npos);
    // 700 rows make the progress lines appear: 300 of 700 is 42.9 percent and 600 is 85.7, printed
    // truncated as 42 and 85.
    EXPECT_NE(t.find("INFO: Number of rows treated =    300 ( 42%)"), std::string::npos);
    EXPECT_NE(t.find("INFO: Number of rows treated =    600 ( 85%)"), std::string::npos);
    // The smallest factor of the pixels taken.
    double smallest = 1.0;
    const QtoCone cone = qto_cone(big.geometry(), big.xps, big.yps);
    // The minimum is taken over pixels whose centre lies within the 4 mm outer limit, starting
    // from 1.0.
    for (int j = 1; j <= 700; ++j)
        for (int i = 1; i <= 40; ++i) {
            const QtoConePoint q = qto_cone_pixel(cone, i, j);
            if (q.radius <= 0.004) smallest = std::min(smallest, qto_polarisation_factor(1.0, q.cos2_two_theta, q.azimuth));
        }
    // Formatted by io_fmt_f with width 7 and four decimals; the message line must match to that
    // precision.
    const std::string p_line = "INFO: Minimum fractional intensity decrease owing to polarisation = " +
                               io_fmt_f(static_cast<float>(smallest), 7, 4);
    EXPECT_NE(t.find(p_line), std::string::npos) << t;
    EXPECT_NE(t.find("INFO: (The reciprocal value is applied to the data.)"), std::string::npos);
}

// ---- The analytic ring image -------------------------------------------------

constexpr int RING_SIZE = 1024;
// Ring positions in 2-theta degrees; at SIGMA 0.05 degrees each ring is far narrower than the 6
// degree spacing.
const double RINGS[] = {6.0, 12.0, 18.0, 24.0}; // degrees
constexpr double SIGMA = 0.05;                 // degrees
constexpr double AMPLITUDE = 1000.0;
constexpr double BACKGROUND = 100.0;

// Gaussian rings on a background, each pixel's value from the 2-theta of
// its centre in space.
Detector ring_image(bool tilted)
{
    // The beam centre lies off every pixel centre, so no ring is symmetric about a pixel.
    Detector d(RING_SIZE, RING_SIZE, 0.0f);
    d.xbeam = 511.37f;
    d.ybeam = 515.81f;
    d.rotation = tilted ? static_cast<float>(30.0 / DEG) : 0.0f;
    d.tilt = tilted ? static_cast<float>(2.0 / DEG) : 0.0f;
    const QtoGeometry g = d.geometry();
    // The detector's axes in space (as space::two_theta takes them), once.
    const space::Vec axis = {-std::sin(g.tilt_rotation), std::cos(g.tilt_rotation), 0.0};
    // The tilt axis lies in the detector plane at right angles to the rotation direction; both
    // unit axes of the detector are turned by -tilt about it.
    const space::Vec ex = space::rotate({1.0, 0.0, 0.0}, axis, -g.tilt_angle);
    const space::Vec ey = space::rotate({0.0, 1.0, 0.0}, axis, -g.tilt_angle);
    for (int j = 1; j <= RING_SIZE; ++j)
        for (int i = 1; i <= RING_SIZE; ++i) {
            // Offsets of the pixel centre from the beam centre, in metres.
            const double u = (i - 0.5 - g.x_beam_centre) * d.xps, v = (j - 0.5 - g.y_beam_centre) * d.yps;
            const double px = u * ex[0] + v * ey[0], py = u * ex[1] + v * ey[1];
            // The sample is at the origin and the untilted detector at z equal to the distance, so
            // 2-theta is the angle of the pixel's point from the z axis.
            const double pz = g.sample_distance + u * ex[2] + v * ey[2];
            const double t = std::atan2(std::hypot(px, py), pz) * DEG;
            double value = BACKGROUND;
            for (double c : RINGS) {
                const double z = (t - c) / SIGMA;
                // Ring tails beyond 12 sigma are left out, as exp(-72) times AMPLITUDE is
                // negligible.
                if (std::fabs(z) < 12.0) value += AMPLITUDE * std::exp(-0.5 * z * z);
            }
            d.at(i, j) = static_cast<float>(value);
        }
    // The reference conversion agrees with space at a far corner.
    EXPECT_NEAR(qto_cone_pixel(qto_cone(g, d.xps, d.yps), 1000, 30).two_theta,
                space::two_theta(g, d.xps, d.yps, 999.5, 29.5), 1e-9);
    return d;
}

// A 2-theta scan of 1000 bins of 0.02 degrees from 5 to 25 degrees.
CakeRun ring_scan(const Detector& d, int type)
{
    CakeRun r;
    r.scan_type = type;
    // Radii at 5 and 25 degrees of 2-theta for the untilted distance; in a 2-theta scan, 1000 bins
    // over those 20 degrees are 0.02 degrees each.
    r.inner = static_cast<float>(d.distance * std::tan(5.0 / DEG));
    r.outer = static_cast<float>(d.distance * std::tan(25.0 / DEG));
    r.radial = 1000;
    // A maximum_d of 12 Angstroms bounds the d scan; the d at 5 degrees, about 11.5, stays under
    // it.
    r.maximum_d = 12.0f;
    r.run(d);
    return r;
}

void check_rings(const Detector& d)
{
    const CakeRun r = ring_scan(d, QTO_SCAN_2THETA);
    ASSERT_EQ(r.status, STATUS_GOOD);
    // The core reports radians; DEG converts the bin size and start to degrees.
    const double step = r.radial_bin * DEG, start = r.radial_start * DEG;
    ASSERT_NEAR(step, 0.02, 1e-6);
    // Bin b is centred half a step past its lower edge.
    auto centre = [&](int b) { return start + (b - 0.5) * step; };
    auto value = [&](int b) { return static_cast<double>(r.value(b, 1, RING_SIZE)); };
    for (double ring : RINGS) {
        SCOPED_TRACE(testing::Message() << "ring at " << ring);
        // Moments of the bins within 8 sigma of the ring, background off.
        double area = 0.0, first = 0.0;
        // Eight sigma is 0.4 degrees, or 20 bins on each side. The expected area is AMPLITUDE *
        // SIGMA * sqrt(2 pi), about 125.3.
        for (int b = 1; b <= r.radial; ++b)
            if (std::fabs(centre(b) - ring) <= 8 * SIGMA) {
                const double v = value(b) - BACKGROUND;
                area += v * step;
                first += v * step * centre(b);
            }
        const double mean = first / area;
        double second = 0.0;
        for (int b = 1; b <= r.radial; ++b)
            if (std::fabs(centre(b) - ring) <= 8 * SIGMA)
                second += (value(b) - BACKGROUND) * step * (centre(b) - mean) * (centre(b) - mean);
        const double width = std::sqrt(second / area);
        EXPECT_NEAR(mean, ring, 0.001);
        EXPECT_NEAR(area, AMPLITUDE * SIGMA * std::sqrt(2 * PI), 0.001 * AMPLITUDE * SIGMA * std::sqrt(2 * PI));
        EXPECT_NEAR(width, SIGMA, 0.15 * SIGMA);
    }
    int background_bins = 0;
    for (int b = 1; b <= r.radial; ++b) {
        bool far = true;
        // A background bin lies more than 8 sigma plus one step from every ring. Each ring
        // excludes about 42 bins, some 168 of 1000 in all, so more than 700 must remain.
        for (double ring : RINGS) far = far && std::fabs(centre(b) - ring) > 8 * SIGMA + step;
        if (!far) continue;
        ++background_bins;
        EXPECT_NEAR(value(b), BACKGROUND, BACKGROUND * 1e-5) << "bin " << b;
    }
    EXPECT_GT(background_bins, 700);

    // q and d scans put the maxima within one bin of the ring's q and d.
    for (int type : {QTO_SCAN_Q, QTO_SCAN_D}) {
        const CakeRun s = ring_scan(d, type);
        ASSERT_EQ(s.status, STATUS_GOOD);
        for (double ring : RINGS) {
            const double theta = ring / DEG / 2;
            // q in inverse nanometres and d in Angstroms, the units in which the core reports
            // radial_start and radial_bin.
            const double expected = type == QTO_SCAN_Q ? 4 * PI * std::sin(theta) / (d.wavelength * 1e9)
                                                       : d.wavelength * 1e10 / (2 * std::sin(theta));
            // The largest bin near the expected place.
            const int guess = static_cast<int>((expected - s.radial_start) / s.radial_bin) + 1;
            // The guess assumes bins evenly spaced from the start; a search of 20 bins on each
            // side then finds the largest value near it.
            int best = std::clamp(guess, 1, s.radial);
            for (int b = std::max(1, guess - 20); b <= std::min(s.radial, guess + 20); ++b)
                if (s.value(b, 1, RING_SIZE) > s.value(best, 1, RING_SIZE)) best = b;
            const double at = s.radial_start + (best - 0.5) * s.radial_bin;
            // The best bin's centre must lie within one bin of the expected q or d.
            EXPECT_NEAR(at, expected, 1.0 * s.radial_bin) << "type " << type << ", ring " << ring;
        }
    }
}

TEST_F(Cake, AnalyticRingsTilted) { check_rings(ring_image(true)); }

TEST_F(Cake, AnalyticRingsUntilted) { check_rings(ring_image(false)); }

// ---- Corrections ---------------------------------------------------------------

TEST_F(Cake, PolarisationAndGeometricCorrectionsComeOutFlat)
{
    // At 0.02 m the 12.5 mm outer limit reaches about 32 degrees of 2-theta, so the corrections
    // vary strongly across the image.
    Detector d(256, 256, 0.0f);
    d.xbeam = 128.3f;
    d.ybeam = 127.6f;
    d.distance = 0.02f;
    const QtoCone cone = qto_cone(d.geometry(), d.xps, d.yps);
    struct Case {
        const char* what;
        bool polarisation;
        int geometric;
        int type;
    };
    const Case cases[] = {{"polarisation, 2-theta", true, 0, QTO_SCAN_2THETA},
                          {"polarisation, q", true, 0, QTO_SCAN_Q},
                          {"cos^3, 2-theta", false, QTO_GEOMETRY_COS3, QTO_SCAN_2THETA},
                          {"cos^3, q", false, QTO_GEOMETRY_COS3, QTO_SCAN_Q}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int j = 1; j <= 256; ++j)
            for (int i = 1; i <= 256; ++i) {
                const QtoConePoint p = qto_cone_pixel(cone, i, j);
                // The image is 50 times each pixel's correction factor, so dividing the factor out
                // must give a flat 50.
                const double factor = c.polarisation ? qto_polarisation_factor(0.95, p.cos2_two_theta, p.azimuth)
                                                     : std::pow(std::cos(p.two_theta), 3);
                d.at(i, j) = static_cast<float>(50.0 * factor);
            }
        CakeRun r;
        r.scan_type = c.type;
        r.polarisation = c.polarisation;
        r.factor = 0.95f;
        r.geometric = c.geometric;
        r.inner = 0.001f;
        r.outer = 0.0125f;
        r.radial = 200;
        r.run(d);
        ASSERT_EQ(r.status, STATUS_GOOD);
        // (The end bins are partly filled: their pixels lie off the bin's
        // centre, which the geometric correction takes.)
        for (int b = 2; b < r.radial; ++b)
            if (r.weight(b) > 0.01f) {
                EXPECT_NEAR(r.value(b, 1, 256), 50.0f, 50.0f * 1e-4f) << "bin " << b;
            }
    }
    // Skipped for radial and d-spacing scans and while conserving.
    for (int j = 1; j <= 256; ++j)
        for (int i = 1; i <= 256; ++i) d.at(i, j) = 50.0f;
    // On a flat image, a scan that applies no correction keeps 50 to one part in a million.
    for (int type : {QTO_SCAN_RADIAL, QTO_SCAN_D}) {
        CakeRun r;
        r.scan_type = type;
        r.geometric = QTO_GEOMETRY_COS3;
        r.inner = 0.001f;
        r.outer = 0.0125f;
        r.radial = 100;
        r.run(d);
        ASSERT_EQ(r.status, STATUS_GOOD);
        for (int b = 1; b <= r.radial; ++b)
            if (r.weight(b) > 0.01f) {
                EXPECT_NEAR(r.value(b, 1, 256), 50.0f, 50.0f * 1e-6f) << type << " bin " << b;
            }
    }
}

} // namespace

// ---- INTEGRATE and the cake driver by their answers ------------------------------

namespace {

// The program arrays of a run: the current data (an image) and the memory.
struct Arrays {
    // Backing arrays for the two data sets. The memory's arrays are filled with -3 so a test can
    // see what the program wrote.
    int nx, ny;
    std::vector<float> data, xaxis, yaxis, mdata, mxaxis, myaxis;
    std::vector<MaskByte> mask;
    QtoDataSet current, memory;
    Arrays(int x, int y, float value)
        : nx(x), ny(y), data(static_cast<std::size_t>(x) * y, value), xaxis(x), yaxis(y),
          mdata(static_cast<std::size_t>(x) * y, -3.0f), mxaxis(x, -3.0f), myaxis(y, -3.0f),
          mask(static_cast<std::size_t>(x) * y, 0)
    {
        current.xnumdat = x;
        current.ynumdat = y;
        current.xstrelm = current.ystrelm = 1;
        current.xendelm = x;
        current.yendelm = y;
        current.title = "image";
        current.defined = true;
        // The data sets point into this object's vectors, so a copy of an Arrays would still point
        // into the original's arrays.
        current.data = data.data();
        current.xaxis = xaxis.data();
        current.yaxis = yaxis.data();
        memory.data = mdata.data();
        memory.xaxis = mxaxis.data();
        memory.yaxis = myaxis.data();
        memory.title = "old memory";
        memory.zlabel = "counts";
    }
};

// The interface's geometry and correction settings.
struct Settings {
    float distance = 0.1f, wavelength = 1.0e-10f, factor = 0.95f;
    bool polarisation = false;
    int geometric = 0;
    float xbeam = 32.3f, ybeam = 31.6f, rotation = 0.0f, tilt = 0.0f;
};

// Builds the geometry and corrections from S, runs qto_integrate, and writes back what the
// dialogue may have changed.
void integrate(Arrays& a, Settings& s, std::int32_t& status)
{
    QtoGeometry g{s.xbeam, s.ybeam, s.distance, s.wavelength, s.rotation, s.tilt, 0.0f};
    QtoIntensityCorrections k{1.0f, s.factor, s.polarisation, true};
    qto_integrate(QtoSizes{a.nx, a.ny}, a.current, a.mask.data(), g, k, s.geometric, a.memory, status);
    // Settings are rebuilt in field order: distance, wavelength, factor, polarisation, geometric,
    // beam centre, rotation and tilt.
    s = Settings{g.sample_distance,      g.wavelength,    k.polarisation_factor,
                 k.correct_polarisation, s.geometric,     g.x_beam_centre,
                 g.y_beam_centre,        g.tilt_rotation, g.tilt_angle};
}

// The geometry form's answers: 100 micron pixels, 100 mm, 1 Angstrom,
// beam centre (32.3, 31.6), no tilt.
const std::string GEOMETRY_ANSWERS = "100\n100\n100\n1.0\n32.3\n31.6\n0\n0\n";

using Integrate = GeometryTest;

} // namespace

TEST_F(Integrate, ScanBecomesTheCurrentDataAndTheImageTheMemory)
{
    // Clears state kept between calls, such as the keys qto_inq_scankeys reports, so earlier tests
    // cannot supply the defaults.
    qto_cal_cake_reset_for_tests();
    qto_integrate_reset_for_tests();
    Arrays a(64, 64, 12.5f);
    Settings s;
    // Integration form: scan type, conservation ("?" first), polarisation,
    // factor, geometric correction, maximum angle, bins, maximum d.
    answer(GEOMETRY_ANSWERS + "2-THETA\n?\nNO\nNO\n0.95\nNO\n2.0\n40\n25\n");
    std::int32_t status = STATUS_GOOD;
    integrate(a, s, status);
    ASSERT_EQ(status, STATUS_GOOD) << text();
    // The ? in place of the conservation answer brings up the form's help, and the NO after it is
    // the answer taken.
    EXPECT_NE(text().find("INTEGRATE Command Form Help"), std::string::npos);

    // The scan is the current data.
    EXPECT_EQ(a.current.data, a.mdata.data());
    EXPECT_TRUE(a.current.defined);
    EXPECT_EQ(a.current.xnumdat, 40);
    EXPECT_EQ(a.current.ynumdat, 1);
    EXPECT_EQ(a.current.xendelm, 40);
    EXPECT_EQ(a.current.yendelm, 1);
    // The image's title with the scan name appended.
    EXPECT_EQ(a.current.title, "image: 2-theta Scan");
    EXPECT_EQ(a.current.xlabel, "2-Theta Angle (Degrees)");
    EXPECT_EQ(a.current.ylabel, "N.A.");
    EXPECT_EQ(a.current.zlabel, "counts"); // left as it was
    // 2 degrees over 40 bins is 0.05 degrees each, so the axis centres run 0.025, 0.075 and so on.
    for (int b = 0; b < 40; ++b) {
        EXPECT_NEAR(a.mdata[static_cast<std::size_t>(b)], 12.5f, 1e-5f) << b;
        // Bin centres from 0 degrees in steps of the core: 2 / 40 degrees.
        EXPECT_NEAR(a.mxaxis[static_cast<std::size_t>(b)], (b + 0.5) * 2.0 / 40, 1e-4) << b;
    }
    // The single row gets a Y axis value of 0.5.
    EXPECT_EQ(a.myaxis[0], 0.5f);
    // The image is the memory, as it was.
    EXPECT_EQ(a.memory.data, a.data.data());
    EXPECT_EQ(a.memory.title, "image");
    EXPECT_EQ(a.memory.xnumdat, 64);
    EXPECT_TRUE(a.memory.defined);
    // The keys and the edited settings.
    int scan_type = -1;
    float maximum_d = -1.0f;
    qto_inq_scankeys(scan_type, maximum_d, status);
    EXPECT_EQ(scan_type, QTO_SCAN_2THETA);
    EXPECT_EQ(maximum_d, 25.0f);
    EXPECT_EQ(s.geometric, 0);
    EXPECT_FLOAT_EQ(s.distance, 0.1f);
}

TEST_F(Integrate, SmallerMaximumAngleDropsThePixelsBeyondIt)
{
    qto_integrate_reset_for_tests();
    // Conserved sums of an image of ones count the pixels taken.
    auto total = [&](const char* angle, float& outer) {
        Arrays a(64, 64, 1.0f);
        Settings s;
        answer(GEOMETRY_ANSWERS + "2-THETA\nYES\nNO\n0.95\nNO\n" + angle + "\n50\n20\n");
        std::int32_t status = STATUS_GOOD;
        integrate(a, s, status);
        EXPECT_EQ(status, STATUS_GOOD);
        // The limit's radius: 0.1 m times tan(1 degree), about 1.75 mm.
        outer = static_cast<float>(0.1 * std::tan(std::atof(angle) / DEG));
        double sum = 0.0;
        for (int b = 0; b < a.current.xnumdat; ++b) sum += a.mdata[static_cast<std::size_t>(b)];
        return sum;
    };
    float outer_small = 0.0f, outer_large = 0.0f;
    const double small = total("1.0", outer_small);
    const double large = total("3.0", outer_large);
    // The pixels whose extent lies within the smaller limit, and those
    // whose centre does.
    const QtoGeometry g = Detector(64, 64, 0.0f).geometry();
    const QtoCone cone = qto_cone(g, 1.0e-4f, 1.0e-4f);
    // 0.3183099 is 1/pi, so a disc of radius h has the area of one 0.1 mm pixel. WITHIN counts
    // pixels whose disc lies wholly inside the limit.
    const double h = 1.0e-4 * std::sqrt(0.3183099);
    int within = 0, centres = 0;
    for (int j = 1; j <= 64; ++j)
        for (int i = 1; i <= 64; ++i) {
            const double r = qto_cone_pixel(cone, i, j).radius;
            within += r + h <= outer_small;
            centres += r <= outer_small;
        }
    // The sum must fall between the count of pixels wholly inside and the count whose centre is
    // inside.
    EXPECT_GE(small, within - 1e-6);
    EXPECT_LE(small, centres + 1e-6);
    // At 3 degrees the limit, about 5.2 mm, reaches past the image edges, yet the sum must still
    // exceed twice the 1 degree one.
    EXPECT_GT(large, 2.0 * small);
}

TEST_F(Integrate, CancelLeavesEverythingAsItWas)
{
    qto_integrate_reset_for_tests();
    Arrays a(64, 64, 2.0f);
    Settings s;
    const QtoDataSet current = a.current, memory = a.memory;
    // Each pair of backslashes in the source is one character, so the answer is a double
    // backslash. It comes once at the first prompt, and once after the geometry and scan type.
    for (const std::string& answers : {std::string("\\\\\n"), GEOMETRY_ANSWERS + "2-THETA\n\\\\\n"}) {
        answer(answers);
        std::int32_t status = STATUS_GOOD;
        integrate(a, s, status);
        EXPECT_EQ(status, STATUS_GOOD);
        // After a cancel neither data set may differ, and the memory's array must still hold its
        // -3 fill.
        EXPECT_EQ(a.current, current);
        EXPECT_EQ(a.memory, memory);
        EXPECT_TRUE(std::all_of(a.mdata.begin(), a.mdata.end(), [](float v) { return v == -3.0f; }));
    }
}

TEST_F(Integrate, DialogueDefaultsReachTheFarthestCorner)
{
    struct Case {
        int type;
        const char* name;
    };
    for (const Case c : {Case{QTO_SCAN_2THETA, "2-THETA"}, Case{QTO_SCAN_Q, "Q-SPACE"}}) {
        SCOPED_TRACE(c.name);
        float xps = 1e-4f, yps = 1e-4f, distance = 0.1f, wavelength = 1e-10f, xbeam = 10.0f, ybeam = 20.0f;
        float rotation = 0.0f, tilt = 0.0f, outer = 0.0f, maximum_d = 20.0f, factor = 0.95f;
        float maximum_2theta = 0.0f, step = 0.0f, maximum_q = 0.0f;
        // Geometric type 7 is not a known type: the dialogue reports it and must set it back to 0
        // with the correction off.
        int scan_type = c.type, bins = 0, geometric = 7; // an unknown type: PANIC
        bool conserve = false, polarisation = false, correction = true;
        // The same geometry answers but with beam centre (10, 20), then blank lines that take
        // every offered default.
        answer("100\n100\n100\n1.0\n10\n20\n0\n0\n\n\n\n\n\n\n\n\n");
        std::int32_t status = STATUS_GOOD;
        QtoGeometry g{xbeam, ybeam, distance, wavelength, rotation, tilt, 0.0f};
        QtoIntensityCorrections k{1.0f, factor, polarisation, true};
        QtoCakeScan scan{scan_type, maximum_d, conserve, geometric, bins, 1};
        QtoIntegrateLimits limits{outer, maximum_2theta, step, maximum_q, correction};
        // A 100 by 80 image whose region runs from (5, 6) to (90, 70).
        qto_inq_integrate(QtoSizes{100, 80}, QtoRegion{5, 6, 90, 70}, xps, yps, g, k, scan, limits, status);
        outer = limits.outer_limit;
        bins = scan.num_radial;
        geometric = scan.geometric_type;
        correction = limits.geometric_correction;
        step = limits.scan_step;
        maximum_2theta = limits.maximum_2theta;
        maximum_q = limits.maximum_q;
        ASSERT_EQ(status, STATUS_GOOD) << text();
        EXPECT_NE(text().find("PANIC: The type of Lorentz/geometrical correction is unknown"), std::string::npos);
        // The farthest of the corners (5 or 90, 6 or 70) from (10, 20): (90, 70).
        const double corner = std::hypot(80.0, 50.0) * 1e-4;
        // From (10, 20) the far corner (90, 70) is 80 by 50 pixels away: 94.34 pixels, or 9.434
        // mm, which gives 94 bins.
        EXPECT_NEAR(outer, corner, corner * 1e-5);
        EXPECT_EQ(bins, 94); // 94.3 pixels
        EXPECT_EQ(geometric, 0);
        EXPECT_FALSE(correction);
        if (c.type == QTO_SCAN_2THETA) {
            // The 2-theta step is offered in whole thousandths of a degree. Here atan(0.09434) is
            // about 5.389 degrees, and over 94 bins that is 0.0573, so the step is 57 thousandths.
            const double thousandths = step * DEG * 1000.0;
            EXPECT_NEAR(thousandths, std::round(thousandths), 1e-3);
            EXPECT_NEAR(thousandths, std::atan2(corner, 0.1) * DEG * 1000.0 / 94, 0.5);
            EXPECT_FLOAT_EQ(maximum_2theta, 94 * step);
        } else {
            // With a 1 Angstrom wavelength, q is in inverse Angstroms. 4 pi sin(2.695 degrees) is
            // about 0.591, and the step is that over 94 bins, unrounded.
            const double q = 4 * PI * std::sin(std::atan2(corner, 0.1) / 2) / 1.0; // inverse Angstroms
            EXPECT_NEAR(maximum_q, q, q * 1e-5);
            EXPECT_NEAR(step, q / 94, q * 1e-7);
        }
        int stored = -1;
        float d = 0.0f;
        qto_inq_scankeys(stored, d, status);
        EXPECT_EQ(stored, c.type);
    }
}

TEST_F(Integrate, CakeDriverGivesTheMemoryItsAxesTitleAndLabels)
{
    qto_cal_cake_reset_for_tests();
    Arrays a(64, 64, 4.0f);
    Settings s;
    // Limits in metres; the form shows and takes them in pixels.
    float start = 0.0f, end = 0.0f, inner = 0.0005f, outer = 0.0025f, az_size = 0.0f, radial_size = 0.0f;
    bool memory_defined = false;
    // retstat starts at 7 so its setting to 0 can be seen.
    int mx = 0, my = 0, mxe = 0, mye = 0, retstat = 7;
    std::string title, xlabel, ylabel;
    // Form: start, end, inner, outer (pixels), scan type, 1 degree, azimuth
    // bins, radial bins, conserve, polarisation, factor, maximum d,
    // geometric correction. The first answers put the inner limit beyond
    // the outer one; the form comes again.
    answer(GEOMETRY_ANSWERS + "0\n0\n20\n10\nRADIAL\nNO\n12\n20\nNO\nNO\n0.95\n20\nNO\n" +
           "\n\n5\n25\n\n\n\n\n\n\n\n\n\n");
    // In the second round the blanks keep the first round's other answers: radial scan, 12 azimuth
    // bins and 20 radial bins, as the memory's shape shows. Only the inner and outer limits
    // change, to 5 and 25 pixels.
    std::int32_t status = STATUS_GOOD;
    // Trailing spaces in the title are dropped before the scan name is added.
    a.current.title = "image  ";
    QtoCakeGeometry g{QtoGeometry{s.xbeam, s.ybeam, s.distance, s.wavelength, s.rotation, s.tilt, 0.0f},
                      QtoIntensityCorrections{1.0f, s.factor, s.polarisation, true}, s.geometric};
    QtoCakeRegion region{start, end, inner, outer};
    qto_cal_cake(QtoSizes{a.nx, a.ny}, a.current, a.mask.data(), g, region, a.memory, az_size, radial_size, retstat,
                 status);
    inner = region.inner_limit;
    outer = region.outer_limit;
    memory_defined = a.memory.defined;
    mx = a.memory.xnumdat;
    my = a.memory.ynumdat;
    mxe = a.memory.xendelm;
    mye = a.memory.yendelm;
    title = a.memory.title;
    xlabel = a.memory.xlabel;
    ylabel = a.memory.ylabel;
    ASSERT_EQ(status, STATUS_GOOD) << text();
    EXPECT_EQ(retstat, 0);
    EXPECT_NE(text().find("! OUTER LIMIT MUST BE GREATER THAN INNER LIMIT !"), std::string::npos);
    EXPECT_TRUE(memory_defined);
    EXPECT_EQ(mx, 20);
    EXPECT_EQ(my, 12);
    EXPECT_EQ(mxe, 20);
    EXPECT_EQ(mye, 12);
    EXPECT_EQ(title, "image: Azimuth/Radial Distance");
    EXPECT_EQ(xlabel, "Radial Distance (mm)");
    EXPECT_EQ(ylabel, "Azimuth (Degrees)");
    // END AZIMUTH = START AZIMUTH is the full circle: 30 degree bins.
    EXPECT_NEAR(az_size * DEG, 30.0, 1e-4);
    // 12 azimuth bins over a full turn are 30 degrees each, with centres from 15 to 345.
    EXPECT_NEAR(a.myaxis[0], 15.0f, 1e-4f);
    EXPECT_NEAR(a.myaxis[11], 345.0f, 1e-3f);
    // Radial bins of 0.1 mm from 0.5 mm, the axis in millimetres.
    EXPECT_NEAR(radial_size, 1.0e-4f, 1e-9f);
    // 20 pixels from inner to outer over 20 bins is one 0.1 mm pixel each. The first centre is 0.5
    // + 0.05 = 0.55 mm and the last 2.45 mm.
    EXPECT_NEAR(a.mxaxis[0], 0.55f, 1e-5f);
    EXPECT_NEAR(a.mxaxis[19], 2.45f, 1e-5f);
    // The memory array has the image's leading dimension of 64, not the 20 bins.
    for (int az = 1; az <= 12; ++az)
        for (int r = 1; r <= 20; ++r)
            EXPECT_NEAR(a.mdata[static_cast<std::size_t>(r - 1 + (az - 1) * 64)], 4.0f, 1e-5f) << r << "," << az;
    EXPECT_NEAR(inner, 5 * 1e-4f, 1e-9f);
    EXPECT_NEAR(outer, 25 * 1e-4f, 1e-9f);
    int stored = -1;
    float d = 0.0f;
    qto_inq_scankeys(stored, d, status);
    EXPECT_EQ(stored, QTO_SCAN_RADIAL);
}

// The full-circle cake was all zeros: the offered end, start + 360, came
// back from the form's degrees a float step above a whole turn, and the
// remainder left a sliver of 5e-7 radians that no pixel reached.
TEST(CakeAzimuths, FullCircleCakeEndAWholeTurnFromTheStart)
{
    // Converting radians to degrees and back can land one float step off, so the end handed in may
    // be just over a whole turn from the start.
    const float pi = QTO_PI, degrees = 180.0f / QTO_PI;
    // The form shows an azimuth in degrees and takes the answer back.
    auto through_form = [&](float radians) { return (radians * degrees) / degrees; };
    struct Case {
        const char* what;
        float start, end;           // as handed in (radians)
        float want_start, want_end; // as the transform takes them
    };
    // An end equal to the start, or a whole turn or more away, gives exactly one turn. An end
    // below the start gets a turn added, and a start above pi moves down a turn together with its
    // end.
    const Case cases[] = {
        {"offered end start + 360 from 0", 0.0f, through_form(2.0f * pi), 0.0f, 2.0f * pi},
        {"offered end start + 360 from 90", pi / 2, through_form(pi / 2 + 2.0f * pi), pi / 2, pi / 2 + 2.0f * pi},
        {"offered end start + 360 from -135", -0.75f * pi, through_form(1.25f * pi), -0.75f * pi, 1.25f * pi},
        {"end equal to the start", 1.0f, 1.0f, 1.0f, 1.0f + 2.0f * pi},
        {"two turns apart", 0.5f, 0.5f + 4.0f * pi, 0.5f, 0.5f + 2.0f * pi},
        {"a quarter", 0.0f, pi / 2, 0.0f, pi / 2},
        {"end below the start wraps", pi / 2, 0.0f, pi / 2, 2.0f * pi},
        {"start above pi comes into range", 1.5f * pi, 2.0f * pi, -0.5f * pi, 0.0f},
        {"a small range stays small", 0.0f, 0.001f, 0.0f, 0.001f},
    };
    for (const Case& c : cases) {
        float s = 9.0f, e = 9.0f;
        qto_cake_azimuths(c.start, c.end, s, e);
        EXPECT_NEAR(s, c.want_start, 2e-6f) << c.what;
        EXPECT_NEAR(e, c.want_end, 4e-6f) << c.what;
        // Whatever the input, the start comes back within [-pi, pi] and never above the end.
        EXPECT_GE(s, -pi) << c.what;
        EXPECT_LE(s, pi) << c.what;
        EXPECT_LE(s, e) << c.what;
    }
}
