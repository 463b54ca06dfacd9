// The FIT sub-menu's POWDER DIFFRACTION, R/THETA RE-BINNING and RADIAL
// PROFILE driven by typed answers: what they leave in the memory and its
// descriptors, and the settings the sub-menu keeps.
#include "fit_fixture.hpp"

#include "frame/ring_program.hpp"
#include "model/qto_model.hpp"
#include "ops/corrections/qto_powderdiffraction.hpp"
#include "ops/diffraction/qto_geometry.hpp"
#include "ops/diffraction/qto_powderscans.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int N = 64;
constexpr double DEG = 180.0 / std::numbers::pi;

QtoGeometry truth()
{
    QtoGeometry g;
    g.x_beam_centre = 32.3f;
    g.y_beam_centre = 30.8f;
    g.sample_distance = 0.02f;
    g.tilt_rotation = static_cast<float>(40.0 / DEG);
    g.tilt_angle = static_cast<float>(6.0 / DEG);
    return g;
}

struct Scans : fittest::Fixture {
    fittest::Image im{N, N};
    std::vector<float> mdata = std::vector<float>(N * N, -1.0f);
    std::vector<float> mxaxis = std::vector<float>(N, -1.0f), myaxis = mxaxis;
    QtoDataSet cur, mem;
    bool memory_defined = false;

    void SetUp() override
    {
        fittest::Fixture::SetUp();
        qto_powderscans_reset_for_tests();
        qto_powderdiffraction_reset_for_tests();
        const double rings[] = {6.0};
        im.data = qtest::ring_image(truth(), N, 1.0e-4f, rings, 0.2, 100.0, 10.0);
        cur.xnumdat = cur.ynumdat = cur.xendelm = cur.yendelm = N;
        cur.xstrelm = cur.ystrelm = 1;
        cur.defined = true;
        cur.title = "rings";
        cur.xlabel = "X";
        cur.ylabel = "Y";
        cur.zlabel = "Counts";
        cur.data = im.data.data();
        cur.xaxis = im.xaxis.data();
        cur.yaxis = im.yaxis.data();
        mem.data = mdata.data();
        mem.xaxis = mxaxis.data();
        mem.yaxis = myaxis.data();
        qto_set_geometry(truth(), status);
    }
    void TearDown() override
    {
        qto_powderscans_reset_for_tests();
        qto_powderdiffraction_reset_for_tests();
        fittest::Fixture::TearDown();
    }
    std::vector<std::string> run(const std::string& answers)
    {
        qtest::Answers input(answers);
        qtest::TerminalCapture terminal;
        qto_fit(false, N, N, cur, mem, im.mask.data(), memory_defined, status);
        return terminal.lines();
    }
    void expect_profile_descriptors(int xend)
    {
        EXPECT_TRUE(memory_defined);
        EXPECT_TRUE(mem.defined);
        EXPECT_EQ(mem.xstrelm, 1);
        EXPECT_EQ(mem.ystrelm, 1);
        EXPECT_EQ(mem.yendelm, 1);
        EXPECT_EQ(mem.xendelm, xend);
        EXPECT_EQ(mem.xnumdat, xend);
        EXPECT_EQ(mem.ynumdat, 1);
        EXPECT_EQ(myaxis[0], 0.5f);
    }
    static bool has(const std::vector<std::string>& lines, const std::string& wanted)
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(wanted) != std::string::npos; });
    }
};

} // namespace

// POWDER DIFFRACTION with the sub-menu's geometry (read from the store):
// the ring at 6 degrees, a 1-D profile in the memory, the next default
// EXIT, and the polarisation and Lorentz answers kept by the sub-menu.
TEST_F(Scans, PowderDiffractionLeavesTheProfileInTheMemory)
{
    const auto lines = run("POWDER DIFFRACTION\nNO\nNO\nNONE\nYES\n0.2\nNO\nNO\n\n");
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_FALSE(has(lines, "WARNING: Not yet implemented"));
    EXPECT_TRUE(has(lines, "INFO: The current pixel coordinates for the beam centre =     32.300    30.800"));
    EXPECT_TRUE(has(lines, "Fit sub-menu: ENTER COMMAND [EXIT]:"));
    ASSERT_GT(mem.xendelm, 40);
    expect_profile_descriptors(mem.xendelm);
    EXPECT_EQ(mem.title, "rings: Angular Profile");
    EXPECT_EQ(mem.xlabel, "Two-Theta Angle (degrees)");
    EXPECT_EQ(mem.zlabel, "Intensity (normalised)");
    EXPECT_NEAR(mxaxis[0], 0.1f, 1e-6);
    double s = 0.0, sx = 0.0;
    for (int b = 0; b < mem.xendelm; ++b) {
        const auto k = static_cast<std::size_t>(b);
        if (std::fabs(mxaxis[k] - 6.0) > 0.8) continue;
        s += mdata[k] - 10.0;
        sx += (mdata[k] - 10.0) * mxaxis[k];
    }
    EXPECT_NEAR(sx / s, 6.0, 0.02);
    EXPECT_FALSE(qto_fit_state().corrections.correct_polarisation);
    EXPECT_FALSE(qto_fit_state().corrections.lorentz_geometry);
}

// RADIAL PROFILE about the beam centre in data coordinates: XMAXDAT bins
// of the chosen spacing, titled and labelled from the data.
TEST_F(Scans, RadialProfileLeavesTheProfileInTheMemory)
{
    const auto lines = run("RADIAL PROFILE\n2.0\n32.3\n30.8\n\n");
    ASSERT_EQ(status, STATUS_GOOD);
    expect_profile_descriptors(N);
    EXPECT_EQ(mem.title, "Radial Profile");
    EXPECT_EQ(mem.xlabel, "X");
    EXPECT_EQ(mem.zlabel, "Counts");
    EXPECT_NEAR(mxaxis[0], 1.0f, 1e-6);
    EXPECT_NEAR(mxaxis[9], 19.0f, 1e-5);
    EXPECT_GT(mdata[0], 9.0f);
}

// R/THETA RE-BINNING: an azimuth by 2-theta image in the memory, the bin
// counts kept in the memory's region ends and proposed again; the first
// call proposes 180 azimuth bins, held to the array's 64.
TEST_F(Scans, RthetaLeavesThePolarImageInTheMemory)
{
    auto lines = run("R/THETA RE-BINNING\nNO\nNO\nNONE\nYES\n\n40\n10\nNO\n\n");
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(has(lines, "WARNING : This option is still in a developmental stage"));
    EXPECT_TRUE(has(lines, "NUMBER OF AZIMUTH BINS (Range: 1 to 64) [64]:"));
    EXPECT_TRUE(memory_defined);
    EXPECT_EQ(mem.xstrelm, 1);
    EXPECT_EQ(mem.ystrelm, 1);
    EXPECT_EQ(mem.xendelm, 64);
    EXPECT_EQ(mem.xnumdat, 64);
    EXPECT_EQ(mem.yendelm, 40);
    EXPECT_EQ(mem.ynumdat, 40);
    EXPECT_EQ(mem.title, "rings: Azimuth/2-theta");
    EXPECT_EQ(mem.xlabel, "Azimuth (Degrees)");
    EXPECT_EQ(mem.ylabel, "2-Theta Angle (Degrees)");
    EXPECT_NEAR(mxaxis[0], 360.0 / 128.0, 1e-4);
    EXPECT_NEAR(myaxis[0], 0.125, 1e-5);

    lines = run("R/THETA RE-BINNING\nNO\nNO\nNONE\nNO\n36\n\n20\nNO\n\n");
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(has(lines, "NUMBER OF RADIAL DISTANCE BINS (Range: 1 to 64) [40]:"));
    EXPECT_EQ(mem.xendelm, 36);
    EXPECT_EQ(mem.yendelm, 40);
    EXPECT_EQ(mem.ylabel, "Radial Distance (mm)");
    EXPECT_NEAR(myaxis[0], 0.5 * 20 * 0.1 / 40, 1e-5);
}
