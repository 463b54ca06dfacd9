// CALIBRANT on a synthetic lanthanum hexaboride image: the refinement from
// five typed clicks on the first ring, the early ends that leave every
// geometry key as it was, and the calibrant-specific roads (paraffin wax,
// sodium chloride, user files, fixed distance).
#include "gs/widgets/widget_fixture.hpp"
#include "image_set.hpp"
#include "ops/diffraction/qto_calibrant.hpp"
#include "ops/diffraction/qto_dif_internal.hpp"
#include "ops/diffraction/qto_diffraction.hpp"
#include "support/qalto_test.hpp"
#include "tg/tg.hpp"

#include <cmath>
#include <fstream>
#include <vector>

namespace {

constexpr double PI = 3.14159265358979;
// Multiplying by DEG turns degrees into radians, so 1.5 * DEG is about 0.02618 rad; the refined
// tilts are divided by it to compare in degrees.
constexpr double DEG = PI / 180.0;
constexpr int N = 1024;
// Pixels of 1.0e-4 m, that is 100 microns, which is the value form() types into both pixel-size
// fields by default.
constexpr float PS = 1.0e-4f;

// A square detector of N pixels of PS metres.
struct Detector {
    int n = N;
    float ps = PS;
};

// The true geometry of the images (beam centre in pixels).
QtoGeometry truth()
{
    // The beam centre lies off the 500, 500 start that store_start and run use, and the distance
    // of 0.1 m is 5 % below the 105 mm that form("105") types, so refinement has to move both; the
    // tilt is 1.5 degrees at a rotation of 40 degrees.
    QtoGeometry g;
    g.x_beam_centre = 517.37f;
    g.y_beam_centre = 503.81f;
    g.sample_distance = 0.1f;
    g.wavelength = 0.5e-10f;
    g.tilt_rotation = static_cast<float>(40.0 * DEG);
    g.tilt_angle = static_cast<float>(1.5 * DEG);
    return g;
}

// Rings of the d-spacings D (Angstrom) as Gaussians in 2-theta of about a
// pixel and a half, on a flat background.
std::vector<float> ring_image(const QtoGeometry& g, std::span<const float> d, float polarisation = -9.0f,
                              Detector det = {})
{
    std::vector<double> two_theta;
    // Bragg's law with D turned from Angstrom to metres: 2-theta = 2 asin(lambda / 2d). For d =
    // 4.15695 Angstrom, 0.5e-10 / 8.3139e-10 = 0.06014, so 2-theta is about 0.1204 rad, or 6.9
    // degrees.
    for (float v : d) two_theta.push_back(2.0 * std::asin(g.wavelength / (2.0 * v * 1.0e-10)));
    // Near the beam one pixel subtends about ps / distance, so this is 1.5 pixels in angle: 1.5 *
    // 1e-4 / 0.1 = 1.5e-3 rad.
    const double sigma = 1.5 * det.ps / g.sample_distance;
    std::vector<float> image(static_cast<std::size_t>(det.n) * det.n);
    const QtoCone cone = qto_cone(g, det.ps, det.ps);
    // Pixels are numbered from 1 and stored row by row, pixel (i, j) at (j - 1) * n + (i - 1).
    for (int j = 1; j <= det.n; ++j)
        for (int i = 1; i <= det.n; ++i) {
            const QtoConePoint point = qto_cone_pixel(cone, i, j);
            const double t = point.two_theta;
            // A polarisation below -1 turns the factor off (the default -9 does this); any other
            // value weights each ring by qto_polarisation_factor at that pixel's angle and
            // azimuth.
            const double factor = polarisation < -1.0f ? 1.0
                                                       : qto_polarisation_factor(polarisation, point.cos2_two_theta,
                                                                                 point.azimuth);
            // Flat background of 10, with peaks of up to 1000 times the factor above it; where
            // rings overlap their Gaussians add.
            double v = 10.0;
            for (double p : two_theta)
                if (std::abs(t - p) < 6 * sigma) v += 1000.0 * factor * std::exp(-0.5 * std::pow((t - p) / sigma, 2));
            image[static_cast<std::size_t>(j - 1) * det.n + (i - 1)] = static_cast<float>(v);
        }
    return image;
}

// A point (pixel coordinates) on the cone of 2-theta T along detector
// azimuth A.
std::pair<double, double> cone_point(const QtoGeometry& g, double t, double a, float ps = PS)
{
    const QtoCone cone = qto_cone(g, ps, ps);
    // Bisection along the ray from the beam centre at azimuth A for the radius in pixels where the
    // cone's 2-theta reaches T. It relies on 2-theta growing outward along the ray; if T is not
    // reached within 2000 pixels the result ends at that bound.
    double lo = 0.0, hi = 2000.0;
    // Eighty halvings shrink the 2000-pixel interval to 2000 / 2^80, far below float precision, so
    // lo and hi coincide.
    for (int it = 0; it < 80; ++it) {
        const double s = 0.5 * (lo + hi);
        const QtoConePoint p = qto_cone_point(cone, g.x_beam_centre + s * std::cos(a), g.y_beam_centre + s * std::sin(a));
        (p.two_theta < t ? lo : hi) = s;
    }
    return {g.x_beam_centre + lo * std::cos(a), g.y_beam_centre + lo * std::sin(a)};
}

// Typed clicks on ring K of d-spacing D (Angstrom): the count, then X and
// Y of each.
std::vector<std::string> clicks_on_ring(const QtoGeometry& g, double d, int count, float ps = PS)
{
    const double t = 2.0 * std::asin(g.wavelength / (2.0 * d * 1.0e-10));
    // The macro answer format: the number of clicks first, then X and Y of each as text;
    // std::to_string writes six decimals.
    std::vector<std::string> lines = {std::to_string(count)};
    for (int k = 0; k < count; ++k) {
        // The clicks go round the ring 67 degrees apart from 20 degrees: 20, 87, 154, 221, 288
        // and, for a sixth, 355 degrees.
        const auto [x, y] = cone_point(g, t, (20.0 + 67.0 * k) * DEG, ps);
        lines.push_back(std::to_string(x));
        lines.push_back(std::to_string(y));
    }
    return lines;
}

// Joins two macro answer lists; A is taken by value, so the caller's vector is left unchanged.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Calibrant : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // The calibrant and geometry-file state is reset before each test so that a refined flag
        // or ring counts from an earlier test cannot be read here.
        qto_calibrant_reset_for_tests();
        qto_geometry_file_reset_for_tests();
        // Axis values are pixel centres, 0.5, 1.5, ..., so pixel i spans world coordinates i - 1
        // to i.
        for (int i = 1; i <= N; ++i) axis[static_cast<std::size_t>(i - 1)] = static_cast<float>(i - 0.5);
        // Zero leaves every pixel usable; the "everything masked" case sets every byte to 1 and
        // expects the refinement to fail.
        mask.assign(static_cast<std::size_t>(N) * N, 0);
    }
    void TearDown() override
    {
        qto_calibrant_reset_for_tests();
        WidgetTest::TearDown();
    }
    // The geometry keys as a starting point every early end must leave.
    void store_start()
    {
        status = STATUS_GOOD;
        QtoGeometry g;
        g.x_beam_centre = 500.0f;
        g.y_beam_centre = 500.0f;
        g.sample_distance = 0.105f;
        g.wavelength = 0.5e-10f;
        // A detector rotation of 0.3 sits in the keys so that tests can check refinement leaves it
        // untouched.
        g.detector_rotation = 0.3f;
        qto_set_geometry(g, status);
        ASSERT_EQ(status, STATUS_GOOD);
    }
    // True when the terminal text OUT or the window shows TEXT.
    static bool shown(const std::string& out, const std::string& text)
    {
        if (out.find(text) != std::string::npos) return true;
        for (const std::string& l : window())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    // Reads the geometry keys back; the status is not checked, so a failed read returns the
    // default geometry.
    static QtoGeometry stored()
    {
        QtoGeometry g;
        std::int32_t s = STATUS_GOOD;
        qto_inq_geometry(g, s);
        return g;
    }
    // CALIBRANT answered by the macro LINES; the terminal text it wrote.
    std::string run(const std::vector<std::string>& lines, const std::vector<float>& image)
    {
        // Passes the fixture's own polarisation member, which then receives whatever factor
        // CALIBRANT returns.
        return run(lines, image, polarisation);
    }
    std::string run(const std::vector<std::string>& lines, const std::vector<float>& image, float& polarisation,
                    Detector det = {})
    {
        // Answers are queued before the call so that every prompt CALIBRANT makes is answered from
        // LINES in order.
        replay(lines);
        qtest::TerminalCapture terminal;
        xps = yps = det.ps;
        // CALIBRANT works on a copy, so the caller's image can be reused across several runs.
        std::vector<float> pixels = image;
        QtoDataSet set = qtest_image_set(det.n, det.n, pixels.data(), axis.data(), axis.data(), {1, 1, det.n, det.n},
                                         xps, yps, "LaB6", "X", "Y", "Z");
        // Starts from the same values (500, 500, 0.105, 0.5e-10) that store_start writes to the
        // keys.
        QtoGeometry g{500.0f, 500.0f, 0.105f, 0.5e-10f, 0.0f, 0.0f, 0.0f};
        QtoIntensityCorrections corrections;
        corrections.detector_gain = 1.0f;
        corrections.polarisation_factor = polarisation;
        status = STATUS_GOOD;
        qto_calibrant(true, {det.n, det.n}, set, mask.data(), corrections, g, status);
        // The form can change the pixel sizes, so they are read back from the data set rather than
        // kept from DET.
        xps = set.x_pixel_size;
        yps = set.y_pixel_size;
        xb = g.x_beam_centre;
        yb = g.y_beam_centre;
        distance = g.sample_distance;
        wavelength = g.wavelength;
        polarisation = corrections.polarisation_factor;
        std::int32_t ok = STATUS_GOOD;
        // Closing the macro drops any unused answers so they cannot feed the next run.
        io_close_inmacro(ok);
        return terminal.text();
    }
    std::vector<float> axis = std::vector<float>(N);
    std::vector<MaskByte> mask;
    float xps = PS, yps = PS, xb = 0, yb = 0, distance = 0, wavelength = 0, polarisation = 0.99f; // xb, yb pixels
};

// The form: start distance (mm) and wavelength kept fixed, then O.K.
std::vector<std::string> form(const std::string& distance_mm, bool refine_distance = true,
                              bool refine_wavelength = false, const std::string& pixel_microns = "100")
{
    // Field names and answers alternate in macro order. The distance is typed in millimetres
    // ("105" is 0.105 m), the wavelength in Angstrom (0.5 against 0.5e-10 m), and the pixel sizes
    // in microns; "O.K." must stay last, because callers insert extra fields just before it.
    return {"DISTANCE",          distance_mm, "WAVELENGTH", "0.5",  "X-PIXEL SIZE",
            pixel_microns,       "Y-PIXEL SIZE", pixel_microns, "REFINE DISTANCE", refine_distance ? "YES" : "NO",
            "REFINE WAVELENGTH", refine_wavelength ? "YES" : "NO", "O.K."};
}

TEST_F(Calibrant, LanthanumHexaborideFromFiveClicksOnTheFirstRing)
{
    const QtoGeometry g = truth();
    const auto lab6 = qto_calibrant_table("LANTHANUM HEXABORIDE")->d_spacings;
    const std::vector<float> image = ring_image(g, lab6);
    store_start();
    const std::string out = run(std::vector<std::string>{"LANTHANUM HEXABORIDE"} + form("105") +
                                    clicks_on_ring(g, lab6[0], 5),
                                image);
    ASSERT_EQ(status, STATUS_GOOD) << out;
    EXPECT_TRUE(qto_calibrant_refined());
    const QtoGeometry s = stored();
    EXPECT_NEAR(s.x_beam_centre, g.x_beam_centre, 0.1) << out;
    EXPECT_NEAR(s.y_beam_centre, g.y_beam_centre, 0.1);
    // A relative tolerance of 1e-3 on 0.1 m is 0.1 mm.
    EXPECT_NEAR(s.sample_distance, g.sample_distance, 1e-3 * g.sample_distance);
    EXPECT_NEAR(s.tilt_angle / DEG, 1.5, 0.1);
    EXPECT_NEAR(s.tilt_rotation / DEG, 40.0, 2.0);
    // form() leaves the wavelength fixed by default, so it must come back exactly as typed.
    EXPECT_FLOAT_EQ(s.wavelength, 0.5e-10f);
    EXPECT_FLOAT_EQ(s.detector_rotation, 0.3f);
    // The arguments return the same geometry, the beam centre in metres.
    EXPECT_NEAR(xb, s.x_beam_centre, 1e-3);
    EXPECT_NEAR(distance, s.sample_distance, 1e-6); // the key holds six decimals of metres
    // The keys of the form's options are stored.
    int ns = 0, retstat = 0;
    io_inq_ikeyvalue("CALI_NUMBER_SECTIONS", ns, retstat, status);
    EXPECT_EQ(retstat, 0);
    // The run leaves 90 in CALI_NUMBER_SECTIONS, and the read must succeed (retstat 0).
    EXPECT_EQ(ns, 90);
    for (const char* line : {"INFO: Best fit radius 1, radius 2 (X-pixels) = ",
                             "INFO: Estimated sample to detector distance = ", "      Energy (keV) = ",
                             "INFO: Stability indicator (proportional to D-spacing; Angstroms) = ",
                             "INFO: Number of acceptable coordinates on ring = "})
        EXPECT_NE(out.find(line), std::string::npos) << line;
    // Fifteen rings were measured in the last pass (the outer ones partly).
    EXPECT_GT(qto_calibrant_rings().count(15), 0);
}

// The form shows the pixel sizes in microns: their descriptions say so
// (they said millimetres beside values of 100 for 100 micron pixels).
TEST_F(Calibrant, PixelSizeDescriptionsSayMicronsLikeTheirValues)
{
    store_start();
    // Choosing silicon opens the form and CANCEL closes it at once, so only the drawn form is
    // inspected; the flat image is never searched.
    const std::string out = run({"SILICON", "CANCEL"}, std::vector<float>(static_cast<std::size_t>(N) * N, 1.0f));
    ASSERT_EQ(status, STATUS_GOOD) << out;
    long microns = 0, millimetres = 0, values = 0;
    for (const std::string& l : window()) {
        // Only window lines that begin with "text " are counted; rfind at position 0 is a prefix
        // test.
        if (l.rfind("text ", 0) != 0) continue;
        microns += l.find("displayed (micron") != std::string::npos;
        millimetres += l.find("displayed (mm)") != std::string::npos;
        // 1.0e-4 m pixels appear as '100.0000', in microns, in both pixel-size fields.
        values += l.find("'100.0000'") != std::string::npos;
    }
    EXPECT_EQ(microns, 2);
    EXPECT_EQ(millimetres, 0);
    EXPECT_EQ(values, 2);
}

// The outer rings of a tilted detector are conic sections that lie pixels
// off the circles of their radii. Searched along those circles, the last
// pass on fifteen rings pulled the tilt away from the one the first four
// rings gave: 1.55 degrees at 1024 pixels of 100 microns, 1.17 on 512
// pixels of 200 microns. A search window centred off the ring also pulls
// the positions towards its centre, so each pass keeps a little of the
// error of the geometry it followed; extra passes take more of it away.
TEST_F(Calibrant, PassesFollowTheRingsOfTheTiltedDetector)
{
    const auto lab6 = qto_calibrant_table("LANTHANUM HEXABORIDE")->d_spacings;
    struct Case {
        Detector det;
        bool extra_iterations;
        double tilt_degrees; // tolerance
    };
    // The tilt tolerance is 0.01 degree at 1024 pixels of 100 microns, but 0.1 degree at 512
    // pixels of 200 microns unless extra iterations are asked, which tightens it to 0.03.
    const Case cases[] = {{{1024, 1.0e-4f}, false, 0.01}, {{512, 2.0e-4f}, false, 0.1}, {{512, 2.0e-4f}, true, 0.03}};
    for (const Case& c : cases) {
        const Detector& det = c.det;
        // The same experiment: the beam centre at the same place in metres.
        QtoGeometry g = truth();
        // Halving the pixel count doubles the pixel size, so the beam centre in pixels scales by
        // PS / det.ps; at 512 pixels 517.37 becomes 258.685.
        g.x_beam_centre *= PS / det.ps;
        g.y_beam_centre *= PS / det.ps;
        // Reset per case so that ring counts from the previous case cannot satisfy the count(15)
        // check.
        qto_calibrant_reset_for_tests();
        store_start();
        // Rounds the pixel size to whole microns: 2e-4 m * 1e6 + 0.5 truncates to 200.
        const std::string microns = std::to_string(static_cast<int>(det.ps * 1.0e6f + 0.5f));
        std::vector<std::string> answers = form("105", true, false, microns);
        // end() - 1 is the "O.K." entry, so the extra field is answered before the form closes.
        answers.insert(answers.end() - 1, {"EXTRA ITERATIONS", c.extra_iterations ? "YES" : "NO"});
        const std::string out = run(std::vector<std::string>{"LANTHANUM HEXABORIDE"} + answers +
                                        clicks_on_ring(g, lab6[0], 5, det.ps),
                                    ring_image(g, lab6, -9.0f, det), polarisation, det);
        ASSERT_EQ(status, STATUS_GOOD) << det.n << "\n" << out;
        const QtoGeometry s = stored();
        EXPECT_NEAR(s.x_beam_centre, g.x_beam_centre, 0.1) << det.n << "\n" << out;
        EXPECT_NEAR(s.y_beam_centre, g.y_beam_centre, 0.1) << det.n;
        EXPECT_NEAR(s.sample_distance, g.sample_distance, 1e-3 * g.sample_distance) << det.n;
        EXPECT_NEAR(s.tilt_angle / DEG, 1.5, c.tilt_degrees) << det.n << " " << c.extra_iterations << out;
        EXPECT_NEAR(s.tilt_rotation / DEG, 40.0, 1.0) << det.n;
        // Fifteen rings, the outer ones whole where the image holds them.
        EXPECT_GT(qto_calibrant_rings().count(15), 0) << det.n;
    }
}

TEST_F(Calibrant, EveryEarlyEndLeavesTheGeometryKeysAsTheyWere)
{
    const QtoGeometry g = truth();
    const auto lab6 = qto_calibrant_table("LANTHANUM HEXABORIDE")->d_spacings;
    const std::vector<float> image = ring_image(g, lab6);
    const std::string bad_file = dir.file("bad.Ds");
    {
        std::ofstream f(bad_file);
        // 2.0, 3.0, 1.0 is not in decreasing order, which the user-file case must reject.
        f << "2.0\n3.0\n1.0\n";
    }
    struct Case {
        const char* what;
        std::vector<std::string> macro;
        bool masked;
        std::int32_t status;
        const char* says;
    };
    const Case cases[] = {
        {"start distance 30 % off", std::vector<std::string>{"LANTHANUM HEXABORIDE"} + form("130") +
                                        clicks_on_ring(g, lab6[0], 5),
         false, STATUS_GOOD, "WARNING: Too poor initial values for distance and wavelength"},
        {"escape while clicking", std::vector<std::string>{"LANTHANUM HEXABORIDE"} + form("105") +
                                      std::vector<std::string>{"\\\\"},
         false, STATUS_GOOD, nullptr},
        {"two clicks", std::vector<std::string>{"LANTHANUM HEXABORIDE"} + form("105") + clicks_on_ring(g, lab6[0], 2),
         false, STATUS_GOOD, "WARNING: Less than three coordinates input"},
        {"everything masked", std::vector<std::string>{"LANTHANUM HEXABORIDE"} + form("105") +
                                  clicks_on_ring(g, lab6[0], 5),
         true, ST_QTO + 17, nullptr},
        {"user file out of order", {"USER DEFINED", bad_file}, false, STATUS_GOOD,
         "WARNING: The D-spacings must be positive and in decreasing order"},
        {"cancel", {"CANCEL"}, false, STATUS_GOOD, nullptr},
        {"form cancelled", {"LANTHANUM HEXABORIDE", "DISTANCE", "100", "CANCEL"}, false, STATUS_GOOD, nullptr},
    };
    for (const Case& c : cases) {
        // The mask is set per case, because only "everything masked" masks the pixels and the
        // cases share the fixture.
        mask.assign(mask.size(), c.masked ? 1 : 0);
        store_start();
        // The geometry is taken after store_start so that the check compares the full geometry
        // against the start every early end must keep.
        const QtoGeometry before = stored();
        clear_logs();
        const std::string out = run(c.macro, image);
        EXPECT_EQ(status, c.status) << c.what << "\n" << out;
        EXPECT_EQ(stored(), before) << c.what;
        EXPECT_FALSE(qto_calibrant_refined()) << c.what;
        if (c.says != nullptr) {
            EXPECT_TRUE(shown(out, c.says)) << c.what << "\n" << out;
        }
    }
}

TEST_F(Calibrant, TooPoorStartValuesWriteTheSixWarningLines)
{
    const QtoGeometry g = truth();
    const auto lab6 = qto_calibrant_table("LANTHANUM HEXABORIDE")->d_spacings;
    // 70 mm is 30 % short of the true distance; store_start is not called, so only the warning
    // text and the circle fit are checked here.
    const std::string out = run(std::vector<std::string>{"LANTHANUM HEXABORIDE"} + form("70") +
                                    clicks_on_ring(g, lab6[0], 4),
                                ring_image(g, lab6));
    EXPECT_NE(out.find("WARNING: The calculated sample to detector distance (given the initial\n"
                       "         estimate of the wavelength)  is  too different from  the user\n"
                       "   estimate of  the wavelength.  Please check the initial values\n"
                       "         of  both the distance and the wavelength and alter them using\n"
                       "         the graphical entry form. Also check that you are using the\n"
                       "         correct ring."),
              std::string::npos)
        << out;
    // Four clicks: a circle with an error estimate.
    EXPECT_NE(out.find("INFO: Best fit radius (X-pixels) = "), std::string::npos);
    EXPECT_NE(out.find("INFO: Estimated coordinate radial position error (mm) = "), std::string::npos);
}

TEST_F(Calibrant, CalibrantRoads)
{
    const QtoGeometry g = truth();
    struct Case {
        const char* what;
        std::vector<float> d;        // the rings in the image (Angstrom)
        std::vector<std::string> choice; // menu answers before the form
        double click_d;              // the ring clicked
        bool refine_distance, refine_wavelength;
        int rings;                   // rings of the last pass
        const char* says;
        double beam_px = 0.3;        // tolerance of the beam centre
    };
    // three.Ds holds three decreasing spacings; beyond.Ds ends in 0.2 Angstrom, which cannot
    // diffract 0.5 Angstrom because lambda / 2d = 1.25 exceeds 1; twenty.Ds holds twenty spacings.
    const std::string three = dir.file("three.Ds"), twenty = dir.file("twenty.Ds"), beyond = dir.file("beyond.Ds");
    {
        std::ofstream f(three);
        f << "4.15695\n2.939408\n2.400016\n";
        std::ofstream b(beyond);
        b << "4.15695\n2.939408\n0.2\n";
        std::ofstream t(twenty);
        // d = 4 / (1 + 0.18 k) runs from 4.0 at k = 0 down to 4 / 4.42, about 0.905 Angstrom, at k
        // = 19.
        for (int k = 0; k < 20; ++k) t << 4.0 / (1.0 + 0.18 * k) << "\n";
    }
    std::vector<float> twenty_d;
    // The image gets the same twenty spacings as the file, written as floats.
    for (int k = 0; k < 20; ++k) twenty_d.push_back(static_cast<float>(4.0 / (1.0 + 0.18 * k)));
    const auto salt = qto_calibrant_table("SODIUM CHLORIDE")->d_spacings;
    const auto lab6 = qto_calibrant_table("LANTHANUM HEXABORIDE")->d_spacings;
    std::vector<float> with_111 = {3.257f};
    with_111.insert(with_111.end(), salt.begin(), salt.end());
    const Case cases[] = {
        {"paraffin wax", {4.14f, 3.72f}, {"PARAFFIN WAX"}, 4.14, true, false, 2,
         "INFO: Refined sample to detector distance = "},
        // Sodium chloride's first entry is the 200 ring; the 111 ring lies inside it.
        // Its close third and fourth rings share the narrow search annuli.
        {"sodium chloride", with_111, {"SODIUM CHLORIDE"}, salt[0], true, false, 15, nullptr, 1.0},
        {"user file of 3", {lab6[0], lab6[1], lab6[2]}, {"USER DEFINED", three}, lab6[0], true, false, 3, nullptr},
        // 0.2 Angstrom cannot diffract 0.5 Angstrom: left out, no value that is no number.
        {"ring beyond reach", {lab6[0], lab6[1]}, {"USER DEFINED", beyond}, lab6[0], true, false, 2,
         "WARNING: Rings that cannot diffract at the wavelength are left out"},
        {"user file of 20", twenty_d, {"USER DEFINED", twenty}, twenty_d[0], true, false, 15, nullptr},
        {"fixed distance", std::vector<float>(lab6.begin(), lab6.end()), {"LANTHANUM HEXABORIDE"}, lab6[0], false,
         true, 15, "INFO: Initial wavelength, based on fixed distance = "},
    };
    for (const Case& c : cases) {
        qto_calibrant_reset_for_tests();
        store_start();
        clear_logs();
        // With distance refinement the form starts 3 mm off at 103 mm; without it the form types
        // the true 100 mm, which the fixed-distance road then keeps.
        const std::string out =
            run(c.choice + form(c.refine_distance ? "103" : "100", c.refine_distance, c.refine_wavelength) +
                    clicks_on_ring(g, c.click_d, 6),
                ring_image(g, c.d));
        ASSERT_EQ(status, STATUS_GOOD) << c.what << "\n" << out;
        const QtoGeometry s = stored();
        EXPECT_NEAR(s.x_beam_centre, g.x_beam_centre, c.beam_px) << c.what << "\n" << out;
        // A relative tolerance of 2e-3 is 0.2 mm on 0.1 m, and 1e-13 m on the wavelength.
        EXPECT_NEAR(s.sample_distance, g.sample_distance, 2e-3 * g.sample_distance) << c.what;
        EXPECT_NEAR(s.wavelength, g.wavelength, 2e-3 * g.wavelength) << c.what;
        EXPECT_GT(qto_calibrant_rings().count(c.rings), 0) << c.what;
        // With fewer than 15 rings available, no pass may use more rings than the calibrant or
        // file supplies; the paraffin case, for example, may not reach 3.
        if (c.rings < 15) {
            EXPECT_EQ(qto_calibrant_rings().count(c.rings + 1), 0) << c.what;
        }
        if (c.says != nullptr) {
            EXPECT_TRUE(shown(out, c.says)) << c.what;
        }
    }
}

TEST_F(Calibrant, AClickOffTheMenuReadsThePixelAndTheMenuGoesOn)
{
    // A flat image of 7 gives every pixel the intensity that the report must show.
    std::vector<float> image(static_cast<std::size_t>(N) * N, 7.0f);
    std::string choice;
    const QtoDataSet set =
        qtest_image_set(N, N, image.data(), axis.data(), axis.data(), {1, 1, N, N}, PS, PS, "LaB6", "X", "Y", "Z");
    auto menu = [&]() {
        status = STATUS_GOOD;
        qto_inp_calibrant({N, N}, set, true, mask.data(), choice, status);
    };
    // The first call only draws the image and menu; the script for the clicks is set afterwards
    // for the second call.
    menu(); // draws the image and the menu; nothing to choose
    std::int32_t s = STATUS_GOOD;
    const auto [lx, ly] = item_centre(5);
    // Both clicks are given in world coordinates and turned into window pixels: first a point on
    // the image, then the centre of menu item 5.
    wtest::script() = {wtest::click(tg_wc2pc(true, 100.2f, s), tg_wc2pc(false, 200.7f, s)), wtest::click(lx, ly)};
    clear_logs();
    menu();
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(choice, "LANTHANUM HEXABORIDE");
    // World X 100.2 lies in pixel 101 and Y 200.7 in pixel 201, since pixel i spans i - 1 to i;
    // the value read is the flat 7.
    for (const char* text : {"' X = 101'", "' Y = 201'", "'  I = 7.000000'"})
        EXPECT_TRUE(shown("", text)) << text;
}

TEST_F(Calibrant, FurtherRingsAreTheDistancesOfTheClicksFromTheBeamCentre)
{
    std::vector<float> image(static_cast<std::size_t>(N) * N, 1.0f);
    const QtoDataSet set =
        qtest_image_set(N, N, image.data(), axis.data(), axis.data(), {1, 1, N, N}, PS, PS, "T", "X", "Y", "Z");
    struct Case {
        std::vector<std::string> macro;
        int max_rings;
        float radius1;
        std::int32_t status;
        std::vector<float> radii; // pixels
    };
    const Case cases[] = {
        {{"2", "600.5", "500.5", "500.5", "350.5"}, 15, 0.005f, STATUS_GOOD, {50.0f, 100.0f, 150.0f}},
        {{"0"}, 15, 0.005f, STATUS_GOOD, {50.0f}},
        {{}, 1, 0.005f, STATUS_GOOD, {50.0f}}, // no further ring can be asked
        {{"\\\\"}, 15, 0.005f, STATUS_ESCAPE, {}},
        {{}, 15, 0.0f, ST_QTO + 21, {}},
        {{}, 0, 0.005f, ST_QTO + 1, {}},
    };
    for (const Case& c : cases) {
        status = STATUS_GOOD;
        // An empty case macro still needs an answer queued, so "0" is replayed.
        replay(c.macro.empty() ? std::vector<std::string>{"0"} : c.macro);
        qtest::TerminalCapture terminal;
        int num = -1;
        std::vector<float> radii(15, -1.0f);
        // Centre and radii are in metres: 500.5 * PS places the centre at pixel 500.5, and
        // c.radius1 of 0.005 m is 50 pixels.
        const QtoRingEllipse first{500.5f * PS, 500.5f * PS, c.radius1, c.radius1, 0.0f, 0.001f};
        qto_inpradia({N, N}, set, mask.data(), true, first, c.max_rings, num, radii.data(), status);
        EXPECT_EQ(status, c.status) << c.macro.size();
        if (c.status == STATUS_GOOD) {
            ASSERT_EQ(num, static_cast<int>(c.radii.size()));
            // Radii come back in metres; dividing by PS gives pixels.
            for (std::size_t k = 0; k < c.radii.size(); ++k) EXPECT_NEAR(radii[k] / PS, c.radii[k], 1e-3);
            EXPECT_NE(terminal.text().find("INFO: Radius of powder ring  1 (X-pixels) =     50.000"),
                      std::string::npos);
        }
        status = STATUS_GOOD;
        // Closing the macro clears unused answers before the next case.
        io_close_inmacro(status);
    }
}

TEST_F(Calibrant, FirstRingOfTheTiltRefinementFromTheBeamCentreAndTwoClicks)
{
    std::vector<float> image(static_cast<std::size_t>(N) * N, 1.0f);
    const QtoDataSet set =
        qtest_image_set(N, N, image.data(), axis.data(), axis.data(), {1, 1, N, N}, PS, PS, "T", "X", "Y", "Z");
    struct Case {
        std::vector<std::string> macro;
        std::int32_t status;
        int return_code;
        float radius, w; // pixels
    };
    const Case cases[] = {
        {{"NO CHANGE", "1", "600.5", "500.5", "1", "588.5", "500.5"}, STATUS_GOOD, 0, 100.0f, 12.0f},
        {{"KEYBOARD", "400.5", "500.5", "1", "400.5", "450.5", "1", "400.5", "560.5"}, STATUS_GOOD, 0, 50.0f, 10.0f},
        {{"NO CHANGE", "0"}, STATUS_GOOD, -1, -1.0f, -1.0f},
        {{"NO CHANGE", "\\\\"}, STATUS_ESCAPE, 0, -1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        status = STATUS_GOOD;
        replay(c.macro);
        qtest::TerminalCapture terminal;
        // Nine is not a valid return code, so the checks show that the call wrote the code.
        int code = 9;
        QtoGeometry g;
        g.x_beam_centre = g.y_beam_centre = 500.5f;
        // Radii and w start at -PS, so any left unwritten read -1 after dividing by PS, as the "0"
        // and escape cases expect.
        QtoRingEllipse first{0.0f, 0.0f, -PS, -PS, 1.0f, -PS};
        qto_inp_ellipse(true, {N, N}, set, mask.data(), g, code, first, status);
        const float r1 = first.radius1, r2 = first.radius2, angle = first.angle, w = first.w;
        EXPECT_EQ(status, c.status) << c.macro[0];
        EXPECT_EQ(code, c.return_code) << c.macro[0];
        EXPECT_NEAR(r1 / PS, c.radius, 1e-3) << c.macro[0];
        EXPECT_NEAR(w / PS, c.w, 1e-3) << c.macro[0];
        if (c.w > 0) {
            // With a width given the first ring is a circle: both radii are equal and the angle is
            // zero.
            EXPECT_EQ(r2, r1);
            EXPECT_EQ(angle, 0.0f);
            EXPECT_NE(terminal.text().find("INFO: The search distance either side of the powder rings (X-pixels) = "),
                      std::string::npos);
        }
        status = STATUS_GOOD;
        io_close_inmacro(status);
    }
}

TEST_F(Calibrant, PolarisationFactorRefinedAfterTheGeometryWhenItsKeySaysSo)
{
    // Untilted: the integrated intensities across the rings then vary round
    // the azimuth by the polarisation alone.
    QtoGeometry g = truth();
    g.tilt_angle = 0.0f;
    const auto lab6 = qto_calibrant_table("LANTHANUM HEXABORIDE")->d_spacings;
    int retstat = 0;
    // Setting this key before the run turns on polarisation refinement after the geometry.
    io_set_lkeyvalue("CALI_REFINE_POLARISATION", true, retstat, status);
    // Starting at 0.5 against the image's 0.9, the refinement has to move the factor by 0.4 to
    // pass.
    float p = 0.5f;
    const std::string out = run(std::vector<std::string>{"LANTHANUM HEXABORIDE"} + form("105") +
                                    clicks_on_ring(g, lab6[0], 5),
                                ring_image(g, lab6, 0.9f), p);
    ASSERT_EQ(status, STATUS_GOOD);
    // The refined factor comes back through P, which run passes to CALIBRANT by reference.
    EXPECT_NEAR(p, 0.9f, 0.05f);
    EXPECT_NE(out.find("INFO: Refined polarisation factor = "), std::string::npos);
    EXPECT_NEAR(stored().x_beam_centre, g.x_beam_centre, 0.1);
}

} // namespace
