// The beam-centre menu in the terminal (clicks given as typed answers), the
// direct-beam search, the projection band and the GEOMETRY operation.
#include "geometry_fixture.hpp"
#include "ops/diffraction/qto_beamcentre.hpp"

#include <cmath>
#include <vector>

namespace {

// An image with the default axes (pixel centres 0.5, 1.5, ...).
struct Image {
    int nx, ny;
    std::vector<float> data, xaxis, yaxis;
    std::vector<MaskByte> mask;
    Image(int nx_, int ny_, float value = 0.0f)
        : nx(nx_),
          ny(ny_),
          data(static_cast<std::size_t>(nx_) * ny_, value),
          xaxis(static_cast<std::size_t>(nx_)),
          yaxis(static_cast<std::size_t>(ny_)),
          mask(data.size(), 0)
    {
        for (int i = 0; i < nx; ++i) xaxis[static_cast<std::size_t>(i)] = i + 0.5f;
        for (int j = 0; j < ny; ++j) yaxis[static_cast<std::size_t>(j)] = j + 0.5f;
    }
    float& at(int x, int y) { return data[static_cast<std::size_t>(y - 1) * nx + (x - 1)]; }
    // The image as a data set over REGION, titled "t", "x", "y", "z".
    QtoDataSet set(const QtoRegion& region, float xps = 1.0e-4f, float yps = 1.0e-4f)
    {
        QtoDataSet d;
        d.xnumdat = nx;
        d.ynumdat = ny;
        d.set_roi(region);
        d.data = data.data();
        d.xaxis = xaxis.data();
        d.yaxis = yaxis.data();
        d.title = "t";
        d.xlabel = "x";
        d.ylabel = "y";
        d.zlabel = "z";
        d.x_pixel_size = xps;
        d.y_pixel_size = yps;
        return d;
    }
};

// A Gaussian spot of sigma S about pixel coordinate (XC, YC).
void add_spot(Image& im, double xc, double yc, double s, double height)
{
    for (int y = 1; y <= im.ny; ++y)
        for (int x = 1; x <= im.nx; ++x) {
            const double dx = x - 0.5 - xc, dy = y - 0.5 - yc;
            im.at(x, y) += static_cast<float>(height * std::exp(-(dx * dx + dy * dy) / (2.0 * s * s)));
        }
}

class BeamCentre : public GeometryTest {
protected:
    void SetUp() override
    {
        GeometryTest::SetUp();
        qto_beamcentre_reset_for_tests();
    }
    struct Result {
        std::int32_t status;
        int method;
        float x, y; // pixels
        float r1, r2, angle, error;
    };
    // The terminal menu with ANSWERS, the centre handed in at (XP, YP) pixels,
    // pixel sizes 100 and 50 microns.
    Result menu(const std::string& answers, Image& im, float xp = 10.0f, float yp = 20.0f)
    {
        answer(answers);
        const float xps = 1.0e-4f, yps = 5.0e-5f;
        Result r{STATUS_GOOD, -99, 0, 0, 0, 0, 0, 0};
        QtoGeometry g;
        g.x_beam_centre = xp;
        g.y_beam_centre = yp;
        QtoBeamCentreFit fit;
        qto_beamcentre(false, false, {im.nx, im.ny}, im.set({1, 1, im.nx, im.ny}, xps, yps), im.mask.data(), true, g,
                       fit, r.status);
        r.method = fit.method;
        r.r1 = fit.radius1;
        r.r2 = fit.radius2;
        r.angle = fit.angle;
        r.error = fit.error;
        r.x = g.x_beam_centre;
        r.y = g.y_beam_centre;
        return r;
    }
    bool has(const std::string& line) const { return qtest::has_line(lines(), line); }
};

TEST_F(BeamCentre, CircleMethodsStoreTheCentreAndReportTheError)
{
    Image im(100, 120);
    // Three exact points on a circle of radius 2 mm about (4, 3) mm: with
    // Y pixels half as high, 20 pixels in X and 40 in Y about (40, 60).
    Result r = menu("CIRCLE COORDINATES\n3\n60\n60\n40\n100\n20\n60\n", im);
    ASSERT_EQ(r.status, STATUS_GOOD);
    EXPECT_EQ(r.method, QTO_BEAM_CIRCLE);
    EXPECT_NEAR(r.x, 40.0f, 1e-3);
    EXPECT_NEAR(r.y, 60.0f, 1e-3);
    EXPECT_NEAR(r.r1, 2.0e-3f, 1e-7);
    EXPECT_TRUE(has("INFO: The coordinate radial position error is totally undetermined")) << text();
    EXPECT_TRUE(has("INFO: Best fit radius (X-pixels) =   20.00000")) << text();
    EXPECT_NEAR(key("X_BEAM_CENTRE").value_or(-1), 40.0f, 1e-3);
    EXPECT_NEAR(key("Y_BEAM_CENTRE").value_or(-1), 60.0f, 1e-3);

    // Four noisy points give the error lines.
    r = menu("CIRCLE\n4\n60.5\n60\n40\n99\n20\n60\n40\n21\n", im);
    ASSERT_EQ(r.status, STATUS_GOOD);
    EXPECT_NE(text().find("INFO: Estimated coordinate radial position error (mm) = "), std::string::npos);
    EXPECT_NE(text().find("INFO: Estimated coordinate radial position error (X pixels) = "), std::string::npos);
    EXPECT_NEAR(r.x, 40.0f, 0.5f);
    EXPECT_GT(r.error, 0.0f);
}

TEST_F(BeamCentre, TooFewClicksKeepTheCentreAndOfferTheMenuAgain)
{
    struct Case {
        std::string answers, warning;
    };
    const Case cases[] = {
        {"CIRCLE\n2\n1\n1\n5\n5\nNO CHANGE\n", "WARNING: Less than three coordinates input"},
        {"ELLIPSE\n4\n1\n1\n5\n5\n7\n7\n2\n9\nNO CHANGE\n", "WARNING: Less than five coordinates input"},
        {"AVERAGED\n1\n30\n30\nNO CHANGE\n", "WARNING: Less than two coordinates input"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Image im(50, 50);
        const Result r = menu(c.answers, im, 12.5f, 7.5f);
        EXPECT_EQ(r.status, STATUS_GOOD) << c.answers;
        EXPECT_EQ(r.method, QTO_BEAM_NO_CHANGE);
        EXPECT_FLOAT_EQ(r.x, 12.5f);
        EXPECT_FLOAT_EQ(r.y, 7.5f);
        EXPECT_TRUE(has(c.warning)) << text();
        EXPECT_NE(text().find("INFO: Beam/symmetry centre (pixels) = (  12.50000    ,  7.500000    )"),
                  std::string::npos)
            << text();
        EXPECT_FALSE(key("X_BEAM_CENTRE").has_value());
    }
}

TEST_F(BeamCentre, AveragedEllipseSingleClickKeyboardAndEscape)
{
    Image im(100, 100);
    // Five clicks: the first four are averaged.
    Result r = menu("AVERAGED\n5\n10\n20\n30\n40\n12\n22\n28\n38\n90\n90\n", im);
    EXPECT_EQ(r.method, QTO_BEAM_AVERAGED);
    EXPECT_FLOAT_EQ(r.x, 20.0f);
    EXPECT_FLOAT_EQ(r.y, 30.0f);

    // Five points on an ellipse of 30 pixels in X and Y about (50, 40).
    std::string e = "ELLIPSE\n5\n";
    for (int i = 0; i < 5; ++i) {
        const double phi = 0.3 + i * 2.0 * 3.14159265 / 5;
        e += std::to_string(50.0 + 30.0 * std::cos(phi)) + "\n" + std::to_string(40.0 + 30.0 * std::sin(phi)) + "\n";
    }
    r = menu(e, im);
    ASSERT_EQ(r.status, STATUS_GOOD);
    EXPECT_EQ(r.method, QTO_BEAM_ELLIPSE);
    EXPECT_NEAR(r.x, 50.0f, 0.01f);
    EXPECT_NEAR(r.y, 40.0f, 0.01f);
    // Metres: 30 pixels of 100 microns and 30 pixels of 50 microns.
    EXPECT_GE(r.r1, r.r2);
    EXPECT_NEAR(r.r1, 3.0e-3f, 1e-6);
    EXPECT_NEAR(r.r2, 1.5e-3f, 1e-6);
    EXPECT_TRUE(has("INFO: The coordinate radial position error is totally undetermined")) << text();
    EXPECT_NE(text().find("INFO: Best fit angle of axis 1 (degrees) = "), std::string::npos);

    r = menu("GRAPHICAL COORDINATE\n1\n33.25\n44.75\n", im);
    EXPECT_EQ(r.method, QTO_BEAM_GRAPHICAL);
    EXPECT_FLOAT_EQ(r.x, 33.25f);
    EXPECT_FLOAT_EQ(key("Y_BEAM_CENTRE").value_or(-1), 44.75f);

    r = menu("KEYBOARD\n61.5\n62.5\n", im);
    EXPECT_EQ(r.method, QTO_BEAM_KEYBOARD);
    EXPECT_FLOAT_EQ(key("X_BEAM_CENTRE").value_or(-1), 61.5f);

    // A user escape while clicking: good status, no change, nothing stored.
    r = menu("CIRCLE\n\\\\\n", im, 5.0f, 6.0f);
    EXPECT_EQ(r.status, STATUS_GOOD);
    EXPECT_EQ(r.method, QTO_BEAM_NO_CHANGE);
    EXPECT_FLOAT_EQ(r.x, 5.0f);
    EXPECT_FLOAT_EQ(key("X_BEAM_CENTRE").value_or(-1), 61.5f);
}

TEST_F(BeamCentre, DirectBeamSpotIsFoundAndAFlatImageIsNot)
{
    // Sigma 3 px, off the pixel grid, 4 px inside the region's first column.
    Image im(60, 50, 12.0f);
    add_spot(im, 14.37, 25.81, 3.0, 900.0);
    answer("");
    int code = -5;
    float xc = 0, yc = 0;
    std::int32_t status = STATUS_GOOD;
    qto_beamgaussian({im.nx, im.ny}, im.set({10, 5, 55, 48}), 15, 27, true, code, xc, yc, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(code, 0);
    EXPECT_NEAR(xc, 14.37, 0.05);
    EXPECT_NEAR(yc, 25.81, 0.05);
    EXPECT_NE(text().find("INFO: X-centre = "), std::string::npos);

    // Through the menu: stored.
    const Result r = menu("2-D GAUSSIAN FIT\n1\n15.2\n26.9\n", im);
    EXPECT_EQ(r.method, QTO_BEAM_GAUSSIAN);
    EXPECT_NEAR(key("X_BEAM_CENTRE").value_or(-1), 14.37, 0.05);
    EXPECT_NEAR(key("Y_BEAM_CENTRE").value_or(-1), 25.81, 0.05);

    TearDown();
    SetUp();
    Image flat(40, 40, 7.0f);
    const Result f = menu("2-D GAUSSIAN FIT\n1\n20\n20\n", flat);
    EXPECT_EQ(f.status, STATUS_GOOD);
    EXPECT_EQ(f.method, QTO_BEAM_NO_PEAK);
    EXPECT_TRUE(has("ERROR: Problem with finding initial parameters for the Gaussian fit")) << text();
    EXPECT_FALSE(key("X_BEAM_CENTRE").has_value());
}

TEST_F(BeamCentre, ProjectionBandCorners)
{
    struct Case {
        float line[4], clicks[4];
        float x[5], y[5];
    };
    const Case cases[] = {
        // A line along X, one click either side.
        {{10, 20, 30, 20}, {15, 25, 22, 17}, {10, 30, 30, 10, 10}, {25, 25, 17, 17, 25}},
        // Both clicks on one side: the band between the two parallels.
        {{10, 20, 30, 20}, {15, 25, 22, 28}, {10, 30, 30, 10, 10}, {25, 25, 28, 28, 25}},
        // A click on the line: that side is the line itself.
        {{10, 20, 30, 20}, {15, 20, 22, 24}, {10, 30, 30, 10, 10}, {20, 20, 24, 24, 20}},
        // A diagonal line: offsets along the perpendicular.
        {{0, 0, 10, 10}, {0, 2, 4, 2}, {-1, 9, 11, 1, -1}, {1, 11, 9, -1, 1}},
    };
    for (const Case& c : cases) {
        float x[5], y[5];
        std::int32_t status = STATUS_GOOD;
        qto_cal_projection(c.line[0], c.line[1], c.line[2], c.line[3], c.clicks[0], c.clicks[1], c.clicks[2],
                           c.clicks[3], x, y, status);
        ASSERT_EQ(status, STATUS_GOOD);
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(x[i], c.x[i], 1e-4) << i;
            EXPECT_NEAR(y[i], c.y[i], 1e-4) << i;
        }
    }
}

TEST_F(BeamCentre, ProjectionInputAsksTheLineAgainAfterNo)
{
    Image im(40, 30);
    float x[5], y[5];
    auto run = [&](bool centred, float xb, float yb, const std::string& answers) {
        answer(answers);
        std::int32_t status = STATUS_GOOD;
        QtoDataSet d;
        d.set_roi({1, 1, im.nx, im.ny});
        d.title = "t";
        d.xlabel = "x";
        d.ylabel = "y";
        d.zlabel = "z";
        d.data = im.data.data();
        d.xaxis = im.xaxis.data();
        d.yaxis = im.yaxis.data();
        qto_inp_projection(false, centred, xb, yb, {im.nx, im.ny}, d, im.mask.data(), x, y, status);
        return status;
    };
    // The first band is refused: the line is asked again, and the second is kept.
    ASSERT_EQ(run(false, 0, 0, "2\n5\n10\n25\n10\n2\n10\n12\n10\n8\nNO\n2\n5\n10\n5\n20\n2\n10\n20\n7\n20\nYES\n"),
              STATUS_GOOD);
    const float fx[5] = {10, 10, 7, 7, 10}, fy[5] = {10, 20, 20, 10, 10};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(x[i], fx[i], 1e-4) << i;
        EXPECT_NEAR(y[i], fy[i], 1e-4) << i;
    }

    // Centred near the edge: the mirrored start is clamped onto the edge.
    ASSERT_EQ(run(true, 5.0f, 15.0f, "1\n15\n15\n2\n10\n17\n10\n13\nYES\n"), STATUS_GOOD);
    // Start mirrored to (-5, 15), clamped onto the first pixel: the band
    // starts at the image's edge (the first pixel's centre after the round
    // trip through the axis values).
    EXPECT_GE(x[0], 0.0f);
    EXPECT_LE(x[0], 0.5f);
    EXPECT_NEAR(x[1], 15.0f, 1e-4);
    EXPECT_NEAR(y[0], 17.0f, 1e-4);
    EXPECT_NEAR(y[2], 13.0f, 1e-4);
}

TEST_F(BeamCentre, GeometrySetsAllSevenKeysAndAnEscapeStoresNothing)
{
    Image im(100, 80);
    auto run = [&](const std::string& answers, float& xps, float& yps) {
        answer(answers);
        std::int32_t status = STATUS_GOOD;
        QtoDataSet d = im.set({11, 1, 91, 80}, xps, yps);
        qto_geometry(false, {im.nx, im.ny}, d, status);
        xps = d.x_pixel_size;
        yps = d.y_pixel_size;
        return status;
    };
    float xps = 1.0e-4f, yps = 1.0e-4f;
    // Every default taken: the centre of the region, 200 mm, 1.488 Angstrom.
    ASSERT_EQ(run("NO CHANGE\n\n\n\n\n\n\n\n", xps, yps), STATUS_GOOD);
    EXPECT_FLOAT_EQ(key("X_BEAM_CENTRE").value_or(-1), 51.0f);
    EXPECT_FLOAT_EQ(key("Y_BEAM_CENTRE").value_or(-1), 40.5f);
    EXPECT_FLOAT_EQ(key("SAMPLE_DISTANCE").value_or(-1), 0.2f);
    EXPECT_FLOAT_EQ(key("WAVELENGTH").value_or(-1), 1.488e-10f);

    ASSERT_EQ(run("KEYBOARD\n40.5\n30.25\n1.0\n150\n75\n80\n10\n2\n-5\n", xps, yps), STATUS_GOOD);
    EXPECT_FLOAT_EQ(key("X_BEAM_CENTRE").value_or(-1), 40.5f);
    EXPECT_FLOAT_EQ(key("Y_BEAM_CENTRE").value_or(-1), 30.25f);
    EXPECT_FLOAT_EQ(key("WAVELENGTH").value_or(-1), 1.0e-10f);
    EXPECT_FLOAT_EQ(key("SAMPLE_DISTANCE").value_or(-1), 0.15f);
    EXPECT_FLOAT_EQ(xps, 75.0e-6f);
    EXPECT_FLOAT_EQ(yps, 80.0e-6f);
    EXPECT_NEAR(key("TILT_ROTATION").value_or(-1), 10.0f * 3.1415925f / 180.0f, 1e-6);
    EXPECT_NEAR(key("TILT_ANGLE").value_or(-1), 2.0f * 3.1415925f / 180.0f, 1e-6);
    EXPECT_NEAR(key("DETECTOR_ROTATION").value_or(-1), -5.0f * 3.1415925f / 180.0f, 1e-6);
    EXPECT_NE(text().find("ROTATION OFFSET ANGLE OF DETECTOR (DEGREES)"), std::string::npos);

    // A centre chosen in the menu stays; the escape in the distance stores
    // nothing else.
    EXPECT_EQ(run("KEYBOARD\n12\n13\n2.0\n\\\\\n", xps, yps), STATUS_ESCAPE);
    EXPECT_FLOAT_EQ(key("X_BEAM_CENTRE").value_or(-1), 12.0f);
    EXPECT_FLOAT_EQ(key("Y_BEAM_CENTRE").value_or(-1), 13.0f);
    EXPECT_FLOAT_EQ(key("WAVELENGTH").value_or(-1), 1.0e-10f);
    EXPECT_FLOAT_EQ(key("SAMPLE_DISTANCE").value_or(-1), 0.15f);

    // A bad region asks nothing.
    TearDown();
    SetUp();
    answer("");
    std::int32_t status = STATUS_GOOD;
    QtoDataSet bad = im.set({1, 1, 101, 80}, xps, yps);
    qto_geometry(false, {im.nx, im.ny}, bad, status);
    EXPECT_EQ(status, ST_QTO + 5);
    EXPECT_EQ(text().find("INPUT METHOD FOR BEAM CENTRE"), std::string::npos);
}

} // namespace

namespace {

TEST_F(BeamCentre, ProjectionSymmetryGivesTheCentreAlongTheLine)
{
    // A profile along X symmetric about pixel coordinate 30.3, the same in
    // every row.
    Image im(60, 30);
    for (int y = 1; y <= im.ny; ++y)
        for (int x = 1; x <= im.nx; ++x) {
            const double s = x - 0.5 - 30.3;
            im.at(x, y) = static_cast<float>(5.0 + 100.0 * std::exp(-s * s / 50.0));
        }
    // The line from (5, 15) to (55, 15), the band rows 10 to 20; the centre
    // offered along the line is taken, Y typed.
    const Result r = menu("FIT 1-D PROJECTION\n2\n5\n15\n55\n15\n2\n20\n20\n20\n10\nYES\n\n12.5\n", im);
    ASSERT_EQ(r.status, STATUS_GOOD) << text();
    EXPECT_EQ(r.method, QTO_BEAM_PROJECTION);
    EXPECT_NEAR(r.x, 30.3f, 0.05f) << text();
    EXPECT_FLOAT_EQ(r.y, 12.5f);
    EXPECT_NEAR(key("X_BEAM_CENTRE").value_or(-1), 30.3f, 0.05f);
}

} // namespace

namespace {

TEST_F(BeamCentre, ListAndHelpReturnToTheMenuAndNoChangeStoresNothing)
{
    Image im(20, 20);
    const Result r = menu("?\nHELP\nNO CHANGE\n", im, 3.0f, 4.0f);
    EXPECT_EQ(r.status, STATUS_GOOD);
    EXPECT_EQ(r.method, QTO_BEAM_NO_CHANGE);
    EXPECT_FLOAT_EQ(r.x, 3.0f);
    EXPECT_TRUE(has("FIT 1-D PROJECTION: Fit symmetry of projected region")) << text();
    EXPECT_TRUE(has("          END OF HELP TEXT")) << text();
    EXPECT_FALSE(key("X_BEAM_CENTRE").has_value());
    // The last choice is the next default.
    const Result again = menu("\n", im, 3.0f, 4.0f);
    EXPECT_EQ(again.method, QTO_BEAM_NO_CHANGE);
    EXPECT_NE(text().find("INPUT METHOD FOR BEAM CENTRE [NO CHANGE]"), std::string::npos) << text();
}

} // namespace
