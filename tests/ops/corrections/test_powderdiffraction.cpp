// POWDER DIFFRACTION: its dialogue, the spline-corrected route against the
// plain one, the Lorentz correction and the PDS file.
#include "corrections_fixture.hpp"

#include "ops/corrections/qto_powderdiffraction.hpp"

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

constexpr int N = 64;
constexpr float PIXEL = 1.0e-4f;

struct Powder : corrtest::Fixture {
    std::vector<float> axis = std::vector<float>(N), data = std::vector<float>(N * N);
    std::vector<MaskByte> mask = std::vector<MaskByte>(N * N, 0);
    float xps = PIXEL, yps = PIXEL, distance = 0.02f, factor = 0.9f, xb = 30.3f, yb = 28.6f;
    float rotation = 0.4f, tilt = 0.1f, step = 0.0f;
    bool polarisation = false;
    int lorentz = 0, numout = -1;
    std::vector<float> x = std::vector<float>(N, -1.0f), v = x, var = x;
    std::string title, xlabel, zlabel;

    void SetUp() override
    {
        corrtest::Fixture::SetUp();
        qto_powderdiffraction_reset_for_tests();
        for (int i = 0; i < N; ++i) axis[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
        for (int j = 0; j < N; ++j)
            for (int i = 0; i < N; ++i)
                data[static_cast<std::size_t>(i + N * j)] = static_cast<float>(5 + (3 * i + 5 * j) % 17);
    }
    std::vector<std::string> run(const std::string& answers, int xend = N)
    {
        qtest::Answers a(answers);
        qtest::TerminalCapture t;
        QtoDataSet image = corrtest::data_set(axis.data(), axis.data(), data.data(), {1, 1, xend, N});
        image.title = "Rings  ";
        image.x_pixel_size = xps;
        image.y_pixel_size = yps;
        QtoGeometry geometry{xb, yb, distance, 1.0e-10f, rotation, tilt, 0.0f};
        QtoIntensityCorrections corrections{2.0f, factor, polarisation, lorentz != 0};
        QtoProfile profile{N, numout, x.data(), v.data(), var.data(), nullptr};
        qto_powderdiffraction({N, N}, image, mask.data(), true, geometry, corrections, profile, step, title, xlabel,
                              zlabel, status);
        xps = image.x_pixel_size;
        yps = image.y_pixel_size;
        xb = geometry.x_beam_centre;
        yb = geometry.y_beam_centre;
        distance = geometry.sample_distance;
        rotation = geometry.tilt_rotation;
        tilt = geometry.tilt_angle;
        polarisation = corrections.correct_polarisation;
        factor = corrections.polarisation_factor;
        lorentz = corrections.lorentz_geometry ? 1 : 0;
        numout = profile.numout;
        return t.lines();
    }
    // The plain route over columns 1..XEND with the beam centre at X_BEAM.
    std::vector<float> plain(float x_beam, int xend)
    {
        std::vector<float> px(N), pv(N), pvar(N), pw(N);
        int n = 0;
        qtest::TerminalCapture t;
        QtoDataSet image;
        image.set_roi({1, 1, xend, N});
        image.data = data.data();
        image.x_pixel_size = image.y_pixel_size = PIXEL;
        QtoIntensityCorrections corrections;
        corrections.correct_polarisation = false;
        corrections.polarisation_factor = 0.0f;
        QtoProfile profile{N, n, px.data(), pv.data(), pvar.data(), pw.data()};
        qto_tiltradial(QtoSizes{N, N}, image, mask.data(),
                       QtoGeometry{x_beam, yb, distance, 1.0e-10f, rotation, tilt, 0.0f}, corrections, true, step,
                       profile, status);
        n = profile.numout;
        EXPECT_EQ(n, numout);
        return pv;
    }
    static bool has(const std::vector<std::string>& lines, const std::string& wanted)
    {
        for (const auto& l : lines)
            if (l.find(wanted) != std::string::npos) return true;
        return false;
    }
};

} // namespace

// A spline set shifting every pixel by one pixel in X gives the plain
// profile about a beam centre one pixel lower, whatever the rows per block
// (2 up to the region's height plus one); a valid region narrower than
// the data warns and leaves the columns beyond it out.
TEST_F(Powder, SplineRouteMatchesShiftedBeamCentre)
{
    struct Case {
        float xmax;
        int columns;
        bool warned;
        int rows;
    } cases[] = {{64.0f, 64, false, 65}, {40.0f, 40, true, 2}, {64.0f, 64, false, 7}};
    for (const Case& c : cases) {
        const std::string file = dir.file("shift.spline");
        corrtest::write_set(corrtest::shift_set(64.0f, 1.0f, 0.0f, 0.0f, 0.0f, c.xmax, 64.0f), true, file, status);
        ASSERT_EQ(status, STATUS_GOOD);
        qto_powderdiffraction_reset_for_tests();
        const auto lines = run("NO\nNO\nNONE\nYES\n0.05\nYES\n" + file + "\n99999.5\n" + std::to_string(c.rows) + "\nNO\n");
        ASSERT_EQ(status, STATUS_GOOD) << lines.back();
        EXPECT_EQ(has(lines, "WARNING: Active Data Region (ADR) extends outside valid region of"), c.warned);
        EXPECT_TRUE(has(lines, "INFO: The corrected pixel dimension in X is     100.0000 microns"));
        EXPECT_EQ(title, "Rings: Angular Profile");
        EXPECT_EQ(xlabel, "Two-Theta Angle (degrees)");
        EXPECT_EQ(zlabel, "Intensity (normalised)");
        EXPECT_NEAR(step, 0.05 * 3.1415925 / 180.0, 1e-9);
        ASSERT_GT(numout, 20);
        const std::vector<float> expected = plain(xb - 1.0f, c.columns);
        for (int b = 0; b < numout; ++b) EXPECT_NEAR(v[b], expected[b], 1e-4f * std::fabs(expected[b]) + 1e-5f) << b;
    }
}

// The partial-powder correction multiplies an equal-angle profile by
// 1/cos^3 of its bins' 2-theta, and the PDS file starts at 0 with the
// step; an equal-radius profile stays uncorrected.
TEST_F(Powder, LorentzAndPdsFile)
{
    lorentz = 0;
    run("NO\nNO\nNONE\nYES\n0.1\nNO\nNO\n");
    ASSERT_EQ(status, STATUS_GOOD);
    const std::vector<float> uncorrected = v;
    const int bins = numout;
    qto_powderdiffraction_reset_for_tests();
    const std::string pds = dir.file("scan.pds");
    run("NO\nNO\nPARTIAL\nYES\n0.1\nNO\nYES\n" + pds + "\n");
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(lorentz, 1);
    ASSERT_EQ(numout, bins);
    for (int b = 0; b < numout; ++b) {
        const double c = std::cos((b + 0.5) * 0.1 * 3.1415925 / 180.0);
        EXPECT_NEAR(v[b], uncorrected[b] / (c * c * c), 1e-4 * std::fabs(v[b]) + 1e-6);
    }
    std::ifstream in(pds);
    std::string line1, line2, line3;
    std::getline(in, line1);
    std::getline(in, line2);
    std::getline(in, line3);
    EXPECT_EQ(line1, "Rings");
    EXPECT_EQ(line3.substr(0, 18), "    0.000    0.100");

    qto_powderdiffraction_reset_for_tests();
    run("NO\nNO\nPARTIAL\nNO\n100\nNO\n");
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(title, "Rings: Radial Profile");
    EXPECT_EQ(xlabel, "Radial distance (mm)");
    EXPECT_NEAR(x[0], 0.05f, 1e-6);
    EXPECT_NEAR(step, 1.0e-4f, 1e-10);
}

// A spline file that is not opened (the name question left by an escape)
// leaves no bins, which ends the
// operation with code 5; so does a wholly masked region.
TEST_F(Powder, NoBinsEndsWithCode5)
{
    const auto lines = run("NO\nNO\nNONE\nYES\n0.05\nYES\n" + dir.file("missing.spline") + "\n\\\\\n");
    EXPECT_TRUE(has(lines, "WARNING: Interpolation function coefficients have not been input"));
    EXPECT_EQ(status, 110005);
    status = STATUS_GOOD;
    qtest::reset_dialogue();
    std::fill(mask.begin(), mask.end(), MaskByte{1});
    run("NO\nNO\nNONE\nYES\n0.05\nNO\n");
    EXPECT_EQ(status, 110005);
}
