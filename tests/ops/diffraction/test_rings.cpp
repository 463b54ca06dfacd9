// 2-THETA TO RINGS: where the simulated rings lie, the values beyond the
// scan, the memory it leaves, and what it refuses.
#include "geometry_fixture.hpp"
#include "space.hpp"

#include <cmath>
#include <vector>

namespace {

// DEG turns radians into degrees by multiplication; dividing degrees by DEG, as the geometry
// set-up does, gives radians.
constexpr double PI = 3.14159265358979;
constexpr double DEG = 180.0 / PI;

using Rings = GeometryTest;

// The kernel with its values one by one, as the tables list them.
void cal_rings(const QtoCone& cone, bool polarisation, float factor, int n, int first, int last, const float* x,
               const float* v, int xmaxdat, int ymaxdat, int xs, int ys, int xe, int ye, float* out,
               std::int32_t& status)
{
    // The scan's count, bounds and arrays go into one QtoRingScan, and the sizes and region into
    // their own structs, so that each case below can pass plain values in table order.
    qto_cal_rings(cone, QtoIntensityCorrections{1.0f, factor, polarisation, true}, QtoRingScan{n, first, last, x, v},
                  QtoSizes{xmaxdat, ymaxdat}, QtoRegion{xs, ys, xe, ye}, out, status);
}

// A scan of Gaussian peaks (2-theta in degrees) sampled every STEP degrees
// from 0 to END.
struct Scan {
    // x holds 2-theta in degrees and v the summed peak heights at the same sample, so both always
    // have the same length.
    std::vector<float> x, v;
    Scan(double end, double step, const std::vector<double>& peaks, double sigma)
    {
        // The 1e-9 slack keeps the end sample despite rounding in t += step: 30 degrees in 0.002
        // steps gives 15001 samples, including 30 itself.
        for (double t = 0.0; t <= end + 1e-9; t += step) {
            double value = 0.0;
            // Each peak adds 1000 at its centre, falling as a Gaussian of width sigma, and
            // overlapping tails add up.
            for (double p : peaks) value += 1000.0 * std::exp(-0.5 * std::pow((t - p) / sigma, 2));
            x.push_back(static_cast<float>(t));
            v.push_back(static_cast<float>(value));
        }
    }
    int n() const { return static_cast<int>(x.size()); }
};

TEST_F(Rings, RingsLieWhereThePixelAngleEqualsThePeakAngle)
{
    // With the beam centre at 128.5 on a 257-pixel grid there are 128 pixels on each side of the
    // centre pixel, so every ray below stays on the grid.
    constexpr int N = 257;
    const float xps = 1.0e-4f, yps = 1.25e-4f, distance = 0.04f;
    // Peaks at untilted radii of 30, 60 and 100 X pixels.
    std::vector<double> peaks;
    // A ring at r untilted pixels lies at 2-theta atan(r xps / distance): r = 30 gives
    // atan(0.075), about 4.29 degrees, and r = 100 gives about 14.04 degrees, well inside the
    // 30-degree scan.
    for (double r : {30.0, 60.0, 100.0}) peaks.push_back(std::atan(r * xps / distance) * DEG);
    const Scan scan(30.0, 0.002, peaks, 0.25);

    struct Case {
        const char* what;
        float rotation_deg, tilt_deg;
        bool polarisation;
    };
    // Under a tilt the rings are no longer circles, so the expected positions below come from
    // space::two_theta and not from the radii; one case also turns polarisation on.
    const Case cases[] = {{"untilted", 0.0f, 0.0f, false}, {"tilted 2 degrees", 30.0f, 2.0f, true},
                          {"tilted -2 degrees", -100.0f, -2.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QtoGeometry g;
        g.x_beam_centre = 128.5f; // the centre of pixel 129
        g.y_beam_centre = 128.5f;
        g.sample_distance = distance;
        g.tilt_rotation = static_cast<float>(c.rotation_deg / DEG);
        g.tilt_angle = static_cast<float>(c.tilt_deg / DEG);
        // The -1 fill would show any pixel the kernel left unwritten.
        std::vector<float> out(N * N, -1.0f);
        std::int32_t status = STATUS_GOOD;
        cal_rings(qto_cone(g, xps, yps), c.polarisation, 0.9f, scan.n(), 1, scan.n(), scan.x.data(), scan.v.data(), N,
                  N, 1, 1, N, N, out.data(), status);
        ASSERT_EQ(status, STATUS_GOOD);

        // Rays from the centre pixel along eight directions of the grid.
        const int dirs[][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
        for (const auto& d : dirs) {
            // Index 128 is the centre pixel 129, counted from 0; k steps along d move k columns
            // and k rows, with X varying fastest in the array.
            auto profile = [&](int k) { return out[static_cast<std::size_t>((128 + k * d[0]) + (128 + k * d[1]) * N)]; };
            for (double peak : peaks) {
                // Where the angle in space equals the peak's, by bisection
                // along the ray (S in steps of the ray).
                double lo = 0.0, hi = 127.0;
                for (int it = 0; it < 100; ++it) {
                    const double s = 0.5 * (lo + hi);
                    // Pixel centres sit at 128.5 + s, the same convention as the beam centre.
                    const double t = space::two_theta(g, xps, yps, 128.5 + s * d[0], 128.5 + s * d[1]) * DEG;
                    (t < peak ? lo : hi) = s;
                }
                const double expected = 0.5 * (lo + hi);
                // The ring: the largest value near it, refined by a parabola
                // through the logarithms of it and its neighbours.
                int best = static_cast<int>(std::lround(expected));
                for (int k = best - 4; k <= best + 4; ++k)
                    if (k >= 1 && k <= 126 && profile(k) > profile(best)) best = k;
                // The log of a Gaussian is a parabola, so the vertex through three log values
                // recovers the peak centre; the values must be positive, which the 1000-high peaks
                // ensure near a ring.
                const double a = std::log(profile(best - 1)), b = std::log(profile(best)),
                             e = std::log(profile(best + 1));
                // Vertex offset 0.5 (a - e) / (a - 2b + e): equal neighbours (a = e) give an
                // offset of 0.
                const double found = best + 0.5 * (a - e) / (a - 2.0 * b + e);
                // A diagonal step is sqrt 2 pixels long, so the error is measured in pixels
                // against the 0.1-pixel tolerance.
                const double step = std::hypot(d[0], d[1]);
                EXPECT_LT(std::abs(found - expected) * step, 0.1)
                    << "direction " << d[0] << "," << d[1] << " peak " << peak << " expected " << expected
                    << " found " << found;
            }
        }
    }
}

TEST_F(Rings, BeyondTheScanTheEndValuesCarryOn)
{
    // Scan 1 to 5 degrees, values 10 + 2-theta: 11 at the start, 15 at the end.
    std::vector<float> x, v;
    // The scan has 41 samples from 1.0 to 5.0 degrees in steps of 0.1.
    for (int k = 0; k <= 40; ++k) {
        x.push_back(1.0f + 0.1f * static_cast<float>(k));
        v.push_back(10.0f + x.back());
    }
    QtoGeometry g;
    g.x_beam_centre = 50.5f;
    g.y_beam_centre = 50.5f;
    g.sample_distance = 0.05f;
    const float xps = 1.0e-4f, yps = 1.0e-4f;
    constexpr int N = 101;
    std::vector<float> out(N * N, -1.0f);
    std::int32_t status = STATUS_GOOD;
    const QtoCone cone = qto_cone(g, xps, yps);
    cal_rings(cone, false, 0.0f, 41, 1, 41, x.data(), v.data(), N, N, 1, 1, N, N, out.data(), status);
    ASSERT_EQ(status, STATUS_GOOD);
    auto at = [&](int i, int j) { return out[static_cast<std::size_t>((i - 1) + (j - 1) * N)]; };
    EXPECT_FLOAT_EQ(at(51, 51), 11.0f); // the centre: below the scan, cos^3 0 = 1
    // The corners lie 50 sqrt 2 pixels out, atan(0.00707 / 0.05), about 8.05 degrees, which is
    // beyond the scan, so each takes the end value 15 times cos^3.
    for (auto [i, j] : {std::pair{1, 1}, std::pair{101, 1}, std::pair{1, 101}, std::pair{101, 101}}) {
        const double c = std::cos(qto_cone_pixel(cone, i, j).two_theta);
        EXPECT_NEAR(at(i, j), 15.0 * c * c * c, 1e-4) << i << "," << j;
    }
    // Inside the scan: the linear interpolation of the ramp.
    const double t = qto_cone_pixel(cone, 80, 51).two_theta;
    // Even with the factor 0 and polarisation off, the value is scaled by cos^3 of the pixel's
    // 2-theta.
    EXPECT_NEAR(at(80, 51), (10.0 + t * DEG) * std::pow(std::cos(t), 3), 1e-4);
}

TEST_F(Rings, ProgressAfterEveryFiveHundredRows)
{
    // A scan valued 1 from 0 to 90 degrees gives every pixel a value, so only the row count drives
    // the messages.
    std::vector<float> x = {0.0f, 90.0f}, v = {1.0f, 1.0f};
    std::vector<float> out(2 * 1200);
    std::int32_t status = STATUS_GOOD;
    QtoGeometry g;
    cal_rings(qto_cone(g, 1.0e-4f, 1.0e-4f), false, 0.0f, 2, 1, 2, x.data(), v.data(), 2, 1200, 1, 1, 2, 1200,
              out.data(), status);
    EXPECT_EQ(status, STATUS_GOOD);
    // The shares are 500/1200 = 41.7 and 1000/1200 = 83.3 percent, printed cut to whole numbers;
    // with fewer than 1500 rows no third line appears.
    const std::vector<std::string> expected = {"INFO: Number of rows treated =    500 ( 41%)",
                                               "INFO: Number of rows treated =   1000 ( 83%)"};
    EXPECT_EQ(lines(), expected);
}

TEST_F(Rings, KernelRefusesBadArguments)
{
    // The repeated 1.0 at indices 1 and 2 is only reached when the scan runs to the third point.
    std::vector<float> x = {0.0f, 1.0f, 1.0f}, v = {1.0f, 2.0f, 3.0f};
    std::vector<float> out(16, -1.0f);
    QtoGeometry g;
    const QtoCone cone = qto_cone(g, 1.0e-4f, 1.0e-4f);
    struct Case {
        int n, first, last, xmax, ymax, xs, ys, xe, ye;
        std::int32_t code;
    };
    // Codes by case: no X size +1, no Y size +2, region start after end +5, region end past the Y
    // size +6, first equal to last +5, last past n +5, equal X values +13.
    const Case cases[] = {
        {3, 1, 2, 0, 4, 1, 1, 4, 4, ST_QTO + 1},  {3, 1, 2, 4, 0, 1, 1, 4, 4, ST_QTO + 2},
        {3, 1, 2, 4, 4, 2, 1, 1, 4, ST_QTO + 5},  {3, 1, 2, 4, 4, 1, 1, 4, 5, ST_QTO + 6},
        {3, 2, 2, 4, 4, 1, 1, 4, 4, ST_QTO + 5},  {3, 1, 4, 4, 4, 1, 1, 4, 4, ST_QTO + 5},
        {3, 1, 3, 4, 4, 1, 1, 4, 4, ST_QTO + 13}, // equal X values
    };
    for (const Case& c : cases) {
        std::int32_t status = STATUS_GOOD;
        cal_rings(cone, false, 0.0f, c.n, c.first, c.last, x.data(), v.data(), c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye,
                  out.data(), status);
        EXPECT_EQ(status, c.code);
    }
    // No refusal writes any output pixel.
    EXPECT_EQ(out, std::vector<float>(16, -1.0f));
}

// The program arrays of one call of qto_2thetatorings: the scan in row 1.
struct RingsCall {
    static constexpr int X = 60, Y = 40;
    std::vector<float> xaxis = std::vector<float>(X), yaxis = std::vector<float>(Y), data = std::vector<float>(X * Y),
                       mxaxis = std::vector<float>(X, -1.0f), myaxis = std::vector<float>(Y, -1.0f),
                       mdata = std::vector<float>(X * Y, -1.0f);
    // The call may change these values; run copies the geometry and corrections back into them
    // afterwards.
    float distance = 0.1f, factor = 0.5f, xb = 30.0f, yb = 20.0f, rotation = 0.0f, tilt = 0.0f;
    float xps = 1.0e-4f, yps = 1.0e-4f;
    bool polarisation = false, memory_defined = false;
    std::string mtitle = "old", mxlabel = "old", mylabel = "old", mzlabel = "old";
    // The memory descriptors start at 7, and its arrays at -1, so any change shows.
    int mxnumdat = 7, mynumdat = 7, mxs = 1, mys = 1, mxe = 7, mye = 7;
    // The region is row 1, columns 1..X, which makes a scan along X.
    int xs = 1, ys = 1, xe = X, ye = 1;

    RingsCall()
    {
        for (int i = 0; i < X; ++i) {
            // The axis runs from 0 to 5.9 degrees, and the scan value is 100 + i.
            xaxis[static_cast<std::size_t>(i)] = 0.1f * static_cast<float>(i); // degrees
            data[static_cast<std::size_t>(i)] = 100.0f + static_cast<float>(i);
        }
    }
    void run(std::int32_t& status)
    {
        // Data sets are views onto the arrays; after the call the geometry, corrections and memory
        // descriptors are copied back so the tests compare plain fields.
        QtoDataSet current, memory;
        current.set_roi({xs, ys, xe, ye});
        current.title = "Scan title   ";
        current.xaxis = xaxis.data();
        current.yaxis = yaxis.data();
        current.data = data.data();
        memory = QtoDataSet{mxnumdat, mynumdat, mxs, mys, mxe, mye, mtitle, mxlabel, mylabel, mzlabel};
        memory.defined = memory_defined;
        memory.xaxis = mxaxis.data();
        memory.yaxis = myaxis.data();
        memory.data = mdata.data();
        QtoGeometry g{xb, yb, distance, 1.0e-10f, rotation, tilt, 0.0f};
        QtoIntensityCorrections k{1.0f, factor, polarisation, true};
        qto_2thetatorings(QtoSizes{X, Y}, current, xps, yps, g, k, memory, status);
        xb = g.x_beam_centre;
        yb = g.y_beam_centre;
        distance = g.sample_distance;
        rotation = g.tilt_rotation;
        tilt = g.tilt_angle;
        factor = k.polarisation_factor;
        polarisation = k.correct_polarisation;
        memory_defined = memory.defined;
        mtitle = memory.title;
        mxlabel = memory.xlabel;
        mylabel = memory.ylabel;
        mzlabel = memory.zlabel;
        mxnumdat = memory.xnumdat;
        mynumdat = memory.ynumdat;
        mxs = memory.xstrelm;
        mys = memory.ystrelm;
        mxe = memory.xendelm;
        mye = memory.yendelm;
    }
};

TEST_F(Rings, TheFormsAnswersMakeTheMemory)
{
    // Output region 5..50 by 3..30, pixel sizes 150 x 120 microns,
    // polarisation on with factor 0.8, 80 mm, centre (25, 15), tilt 10 / 1.
    answer("5\n3\n50\n30\n150\n120\nYES\n0.8\n80\n25\n15\n10\n1\n");
    RingsCall r;
    const std::vector<float> scan_before = r.data;
    std::int32_t status = STATUS_GOOD;
    r.run(status);
    ASSERT_EQ(status, STATUS_GOOD);
    // The memory's sizes follow the region's end, 50 by 30.
    EXPECT_EQ((std::array{r.mxs, r.mys, r.mxe, r.mye, r.mxnumdat, r.mynumdat}), (std::array{5, 3, 50, 30, 50, 30}));
    // Pixel sizes answered in microns are stored in metres, and the 80 mm distance as 0.08.
    EXPECT_FLOAT_EQ(r.xps, 150.0e-6f);
    EXPECT_FLOAT_EQ(r.yps, 120.0e-6f);
    EXPECT_TRUE(r.polarisation);
    EXPECT_FLOAT_EQ(r.factor, 0.8f);
    EXPECT_FLOAT_EQ(r.distance, 0.08f);
    EXPECT_FLOAT_EQ(r.xb, 25.0f);
    EXPECT_FLOAT_EQ(r.yb, 15.0f);
    // Angles answered in degrees are converted using pi rounded to 3.1415925.
    EXPECT_FLOAT_EQ(r.rotation, 10.0f * 3.1415925f / 180.0f);
    EXPECT_FLOAT_EQ(r.tilt, 3.1415925f / 180.0f);
    EXPECT_TRUE(r.memory_defined);
    // Trailing blanks are trimmed from the scan's title.
    EXPECT_EQ(r.mtitle, "Scan title");
    EXPECT_EQ(r.mxlabel, "X-direction");
    EXPECT_EQ(r.mylabel, "Y-direction");
    EXPECT_EQ(r.mzlabel, "old");
    // Memory axes hold pixel centres, i + 0.5 counted from 0.
    EXPECT_EQ(r.mxaxis[0], 0.5f);
    EXPECT_EQ(r.mxaxis[49], 49.5f);
    EXPECT_EQ(r.myaxis[29], 29.5f);
    EXPECT_EQ(r.data, scan_before);

    // The memory holds what the kernel gives for those answers.
    QtoGeometry g;
    g.x_beam_centre = r.xb;
    g.y_beam_centre = r.yb;
    g.sample_distance = r.distance;
    g.tilt_rotation = r.rotation;
    g.tilt_angle = r.tilt;
    std::vector<float> expected(RingsCall::X * RingsCall::Y, -1.0f);
    // The expected memory is made by the kernel itself from the answered geometry, with
    // polarisation on and the factor 0.8.
    cal_rings(qto_cone(g, r.xps, r.yps), true, 0.8f, RingsCall::X, 1, RingsCall::X, r.xaxis.data(), r.data.data(),
              RingsCall::X, RingsCall::Y, 5, 3, 50, 30, expected.data(), status);
    EXPECT_EQ(r.mdata, expected);
    // Index 0 is pixel (1, 1), outside the region that starts at (5, 3).
    EXPECT_EQ(r.mdata[0], -1.0f); // outside the output region
}

TEST_F(Rings, RefusalsChangeNothing)
{
    struct Case {
        const char* what;
        std::string answers;
        void (*prepare)(RingsCall&);
        std::int32_t status;
        std::string first_line;
    };
    const Case cases[] = {
        // Fault: equal X values divided by zero in the interpolation.
        {"X values not increasing", "", [](RingsCall& r) { r.xaxis[10] = r.xaxis[9]; }, STATUS_GOOD,
         "WARNING: The X values of the 2-theta scan do not increase strictly:"},
        // Fault: an empty output region left the memory marked defined over
        // its old values.
        {"output region start beyond its end", "40\n1\n30\n40\n\n\n\n\n\n\n\n\n\n", [](RingsCall&) {}, STATUS_GOOD,
         "WARNING: The start of the output region lies beyond its end:"},
        {"a scan along Y", "", [](RingsCall& r) { r.ye = 3; }, STATUS_GOOD,
         "WARNING: The 2-theta scan needs to be defined in the X-direction"},
        {"escape in the form", "1\n1\n\\\\\n", [](RingsCall&) {}, STATUS_ESCAPE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qtest::reset_dialogue();
        qtest::TerminalCapture capture;
        qtest::Answers answers(c.answers);
        RingsCall r;
        c.prepare(r);
        // The copy keeps the state before the call, for comparison afterwards.
        const RingsCall before = r;
        std::int32_t status = STATUS_GOOD;
        r.run(status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(r.mdata, before.mdata);
        EXPECT_EQ(r.memory_defined, false);
        // The memory descriptors keep their start values 1, 1, 7, 7, 7, even after a partly
        // answered form.
        EXPECT_EQ((std::array{r.mxs, r.mys, r.mxe, r.mye, r.mxnumdat}), (std::array{1, 1, 7, 7, 7}));
        EXPECT_EQ((std::array{r.distance, r.xb, r.yb, r.xps, r.factor}),
                  (std::array{before.distance, before.xb, before.yb, before.xps, before.factor}));
        EXPECT_EQ(r.mtitle, "old");
        // The escape case prints no warning, so it has no line to look for.
        if (!c.first_line.empty()) {
            EXPECT_TRUE(qtest::has_line(capture.lines(), c.first_line)) << capture.text();
        }
    }
}

} // namespace
