// SILICON CALIBRATION of the FIT sub-menu on a synthetic silicon image: the
// kept beam centre goes in as metres and comes back in pixels.
#include "model/qto_model.hpp"
#include "gs/widgets/widget_fixture.hpp"
#include "ops/diffraction/qto_calibrant.hpp"
#include "ops/diffraction/qto_dif_internal.hpp"
#include "ops/diffraction/qto_geometry.hpp"
#include "ops/fitting/qto_fitting.hpp"
#include "support/qalto_test.hpp"

#include <cmath>
#include <vector>

namespace {

// Degrees-to-radians factor, used for the tilt angles in truth() and for the click directions in
// clicks().
constexpr double DEG = 3.14159265358979 / 180.0;
// The image is square, N by N pixels, so the data and mask arrays below hold 1024 * 1024 values.
constexpr int N = 1024;
// The pixel size in metres, the same in X and Y: 1.0e-4 m is 100 micrometres.
constexpr float PS = 1.0e-4f;

// The geometry the synthetic image is drawn from and that the refinement must recover; the beam
// centre has fractional parts, so a centre rounded to whole pixels would miss the 0.1 pixel
// tolerance.
QtoGeometry truth()
{
    QtoGeometry g;
    g.x_beam_centre = 517.37f;
    g.y_beam_centre = 503.81f;
    g.sample_distance = 0.1f;
    g.wavelength = 0.5e-10f;
    g.tilt_rotation = static_cast<float>(40.0 * DEG);
    g.tilt_angle = static_cast<float>(1.5 * DEG);
    return g;
}

// Bragg's law, 2-theta = 2 asin(lambda / 2d), with d in ångström scaled to metres; for d = 5 and
// lambda = 0.5e-10 m the argument is 0.05 and 2-theta is about 0.1000 rad.
double two_theta_of(const QtoGeometry& g, double d) { return 2.0 * std::asin(g.wavelength / (2.0 * d * 1.0e-10)); }

// Gaussian rings of about a pixel and a half in 2-theta on a flat background.
std::vector<float> ring_image(const QtoGeometry& g, std::span<const float> d)
{
    // Each ring's 2-theta is worked out once here, so the per-pixel loop only compares and never
    // calls asin.
    std::vector<double> two_theta;
    for (float v : d) two_theta.push_back(two_theta_of(g, v));
    // The ring width as an angle: 1.5 pixels seen from the sample, 1.5 * 1.0e-4 / 0.1 = 1.5e-3 rad
    // for truth().
    const double sigma = 1.5 * PS / g.sample_distance;
    // Row-major storage: pixel (i, j), counted from 1, sits at (j - 1) * N + (i - 1), as written
    // below.
    std::vector<float> image(static_cast<std::size_t>(N) * N);
    // The cone is built once from the geometry and pixel sizes and then queried for each pixel.
    const QtoCone cone = qto_cone(g, PS, PS);
    for (int j = 1; j <= N; ++j)
        for (int i = 1; i <= N; ++i) {
            // Pixel numbers passed to the cone start at 1, matching the loop bounds.
            const double t = qto_cone_pixel(cone, i, j).two_theta;
            // Each pixel starts from a flat background of 10.
            double v = 10.0;
            // Rings further than 6 sigma away are skipped: exp(-18) is about 1.5e-8 and would add
            // only 1.5e-5 counts; nearby rings add together.
            for (double p : two_theta)
                if (std::abs(t - p) < 6 * sigma) v += 1000.0 * std::exp(-0.5 * std::pow((t - p) / sigma, 2));
            image[static_cast<std::size_t>(j - 1) * N + (i - 1)] = static_cast<float>(v);
        }
    return image;
}

// Typed clicks on the ring of 2-theta T: the count, then X and Y of each.
std::vector<std::string> clicks(const QtoGeometry& g, double t, int count)
{
    // For each click, the radius along one direction from the true beam centre is bisected until
    // the cone's 2-theta reaches T, which puts the click on the ring.
    const QtoCone cone = qto_cone(g, PS, PS);
    // The first typed answer is the number of clicks; X and Y pairs follow.
    std::vector<std::string> lines = {std::to_string(count)};
    for (int k = 0; k < count; ++k) {
        // Directions of 20 + 67k degrees spread the clicks round the ring: for five clicks they
        // are 20, 87, 154, 221 and 288 degrees.
        const double a = (20.0 + 67.0 * k) * DEG;
        // The bracket runs from the centre to 2000 pixels, wider than the 1024-pixel image; 80
        // halvings shrink it far below float precision.
        double lo = 0.0, hi = 2000.0;
        for (int it = 0; it < 80; ++it) {
            const double s = 0.5 * (lo + hi);
            const QtoConePoint p =
                qto_cone_point(cone, g.x_beam_centre + s * std::cos(a), g.y_beam_centre + s * std::sin(a));
            (p.two_theta < t ? lo : hi) = s;
        }
        // Clicks are typed as text; std::to_string keeps six decimals.
        lines.push_back(std::to_string(g.x_beam_centre + lo * std::cos(a)));
        lines.push_back(std::to_string(g.y_beam_centre + lo * std::sin(a)));
    }
    return lines;
}

// Calibrant, geometry-file and fit state are reset after the base set-up and before the base
// tear-down, so a refinement or stored geometry from one test is not seen by the next.
class FitCalibrant : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        qto_calibrant_reset_for_tests();
        qto_geometry_file_reset_for_tests();
        qto_fit_reset_for_tests();
    }
    void TearDown() override
    {
        qto_calibrant_reset_for_tests();
        qto_fit_reset_for_tests();
        WidgetTest::TearDown();
    }
};

TEST_F(FitCalibrant, RefinedCentreComesBackInPixels)
{
    const QtoGeometry g = truth();
    // The SILICON table's d-spacings draw the image and choose the clicked ring, so the image
    // matches the calibrant the dialogue selects.
    const auto silicon = qto_calibrant_table("SILICON")->d_spacings;
    std::vector<float> image = ring_image(g, silicon);
    // mdata and maxis only give the memory data set somewhere to write; the test expects the
    // memory to stay undefined.
    std::vector<float> axis(N), mdata(static_cast<std::size_t>(N) * N), maxis(N);
    // Axis values are pixel centres: pixel 1 is at 0.5 and pixel 1024 at 1023.5.
    for (int i = 1; i <= N; ++i) axis[static_cast<std::size_t>(i - 1)] = static_cast<float>(i - 0.5);
    // A mask of zeros leaves every pixel in the fit.
    std::vector<MaskByte> mask(static_cast<std::size_t>(N) * N, 0);
    QtoDataSet cur, mem;
    // The active region covers the whole image, elements 1 to N on both axes.
    cur.xnumdat = cur.ynumdat = cur.xendelm = cur.yendelm = N;
    cur.xstrelm = cur.ystrelm = 1;
    cur.defined = true;
    cur.data = image.data();
    cur.xaxis = cur.yaxis = axis.data();
    mem.data = mdata.data();
    mem.xaxis = mem.yaxis = maxis.data();
    bool memory_defined = false;

    // Answers to the calibration dialogue in the order it asks: calibrant, starting distance and
    // wavelength, pixel sizes, which quantities to refine, then O.K.; the clicks follow and EXIT
    // leaves the sub-menu.
    std::vector<std::string> lines = {"SILICON CALIBRATION", "SILICON", "DISTANCE", "105", "WAVELENGTH", "0.5",
                                      "X-PIXEL SIZE", "100", "Y-PIXEL SIZE", "100", "REFINE DISTANCE", "YES",
                                      "REFINE WAVELENGTH", "NO", "O.K."};
    // The clicks lie on the ring of the table's first d-spacing, five of them.
    for (const std::string& l : clicks(g, two_theta_of(g, silicon[0]), 5)) lines.push_back(l);
    lines.push_back("EXIT");
    // replay queues the answers; qto_fit reads them as it prompts.
    replay(lines);
    qtest::TerminalCapture terminal;
    qto_fit(false, N, N, cur, mem, mask.data(), memory_defined, status);
    // The input macro is closed with its own status variable, so closing cannot change the status
    // under test.
    std::int32_t ok = STATUS_GOOD;
    io_close_inmacro(ok);
    const std::string out = terminal.text();
    // The captured terminal text is printed with a failed assertion, showing the dialogue that led
    // to it.
    ASSERT_EQ(status, STATUS_GOOD) << out;
    ASSERT_TRUE(qto_calibrant_refined()) << out;
    const QtoFitState& s = qto_fit_state();
    // Within a tenth of a pixel of the true centre, although the typed clicks only outline one
    // ring.
    EXPECT_NEAR(s.x_beam, g.x_beam_centre, 0.1) << out;
    EXPECT_NEAR(s.y_beam, g.y_beam_centre, 0.1);
    // The refined distance must lie within 0.1 % of 0.1 m, that is within 0.1 mm.
    EXPECT_NEAR(s.sample_distance, g.sample_distance, 1e-3 * g.sample_distance);
    // The tilt is compared in degrees with the 1.5 degrees of truth().
    EXPECT_NEAR(s.tilt_angle / DEG, 1.5, 0.1);
    // Leaving the sub-menu stores the same centre, in pixels.
    QtoGeometry stored;
    // qto_inq_geometry returns the geometry that leaving the sub-menu stored.
    qto_inq_geometry(stored, status);
    // The stored centre equals the fit state's, so both are in pixels.
    EXPECT_FLOAT_EQ(stored.x_beam_centre, s.x_beam);
    EXPECT_FALSE(memory_defined);
}

} // namespace
