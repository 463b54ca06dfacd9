// End to end: the FIT sub-menu driven from standard input in command mode
// ("-nogr -key -com") on a synthetic image read with INPUT DATA.
#include "fio/fio.hpp"
#include "io/io.hpp"
#include "ma/ma_profiles.hpp"
#include "ops/fitting/qto_fitting.hpp"
#include "support/dialogue_probe.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

namespace {

constexpr int N = 64;

// A 64 x 64 image of one rotated Gaussian (100 at (30, 34), widths 2 and
// 3, 0.3 rad) on a level of 5, written in the own format.
void write_image(const std::string& path)
{
    std::vector<float> x(N), y(N), data(N * N, 5.0f);
    // Pixel centres run from 0.5 to 63.5, so the peak at (30, 34) sits on a pixel corner, not on a
    // pixel centre.
    for (int i = 0; i < N; ++i) x[static_cast<std::size_t>(i)] = y[static_cast<std::size_t>(i)] = i + 0.5f;
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    // The Gaussian is built on top of the level of 5 already in the data. STATUS_GOOD going in
    // lets the ASSERT below show whether the call failed.
    ma_2dgaussian(N, N, 1, 1, N, N, x.data(), y.data(), 100.0f, 30.0f, 34.0f, 2.0f, 3.0f, 0.3f, 4.0f, 9,
                  data.data(), status);
    // Starting at -9 means a call that never sets retstat fails the check for 0.
    int retstat = -9;
    {
        // The inner block scripts the file-name answer and captures the terminal only while the
        // file is written. Both are released before the asserts run.
        qtest::Answers answers(path + "\n");
        qtest::TerminalCapture capture;
        fio_out_qalto(false, "", N, N, 1, 1, N, N, x.data(), y.data(), data.data(), nullptr, "Peak", "X", "Y", "Z",
                      false, 1.0e-4f, 1.0e-4f, retstat, status);
    }
    qtest::reset_dialogue();
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(retstat, 0);
}

// The model to start from: the Gaussian 20 % off in height and widths, one
// pixel off in its centre, and a Chebyshev surface of order 0 for the level.
const char* const START_MODEL = "! QALTO Fit Model Parameter File\n"
                                " \n"
                                "X_ORDER = 0\nY_ORDER = 0\n"
                                "X_MIN_POLY = 0\nY_MIN_POLY = 0\nX_MAX_POLY = 64\nY_MAX_POLY = 64\n"
                                "NUMBER_OF_FUNCTIONS = 2\nNUMBER_OF_PARAMETERS = 7\n"
                                "PARAMETER_NAMES( 1) = GAU 1 XCe\nMODEL_PARAMETERS_INFO( 1) = 10601\n"
                                "MODEL_PARAMETERS( 1) = 31\nSCALE_FACTORS( 1) = 1\n"
                                "PARAMETER_NAMES( 2) = GAU 1 YCe\nMODEL_PARAMETERS_INFO( 2) = 20601\n"
                                "MODEL_PARAMETERS( 2) = 33\nSCALE_FACTORS( 2) = 1\n"
                                "PARAMETER_NAMES( 3) = GAU 1 MAX\nMODEL_PARAMETERS_INFO( 3) = 30601\n"
                                "MODEL_PARAMETERS( 3) = 120\nSCALE_FACTORS( 3) = 1\n"
                                "PARAMETER_NAMES( 4) = GAU 1 1SD\nMODEL_PARAMETERS_INFO( 4) = 40601\n"
                                "MODEL_PARAMETERS( 4) = 2.4\nSCALE_FACTORS( 4) = 1\n"
                                "PARAMETER_NAMES( 5) = GAU 1 2SD\nMODEL_PARAMETERS_INFO( 5) = 50601\n"
                                "MODEL_PARAMETERS( 5) = 3.6\nSCALE_FACTORS( 5) = 1\n"
                                "PARAMETER_NAMES( 6) = GAU 1 ANG\nMODEL_PARAMETERS_INFO( 6) = 60601\n"
                                "MODEL_PARAMETERS( 6) = 0.36\nSCALE_FACTORS( 6) = 1\n"
                                "PARAMETER_NAMES( 7) = PCH 0X 0Y\nMODEL_PARAMETERS_INFO( 7) = 12002\n"
                                "MODEL_PARAMETERS( 7) = 15\nSCALE_FACTORS( 7) = 1\n"
                                "PARAMETER_CONSTRAINTS( 7) = False\n";

} // namespace

TEST(FitEndToEnd, LoadOptimiseSaveAndReadBack)
{
    qtest::TempDir home;
    write_image(home.file("peak.qto"));
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program is started.
    std::ofstream(home.file("start.mdl")) << START_MODEL;

    qtest::RunOptions options;
    // The -dim size matches the 64 x 64 image that INPUT DATA reads.
    options.args = {"-nogr", "-key", "-com", "-dim64x64"};
    // The model is saved and then written again as a parameter file, and INPUT PARAMETERS FILE
    // reads that same file back inside the sub-menu. The second RESULTS therefore shows what came
    // back. The file names are bare, and the checks below look for them under home.
    options.input = "INPUT DATA\nQALTO\npeak.qto\n"
                    "FIT\n"
                    "LOAD MODEL\nstart.mdl\n"
                    "OPTIMISE\nRESULTS\n"
                    "SAVE MODEL\nfitted.mdl\n"
                    "OUTPUT PARAMETERS\nfitted.par\n"
                    "INPUT PARAMETERS\nFILE\nfitted.par\n"
                    "RESULTS\nEXIT\nEXIT\nYES\n";
    options.home = home.path();
    const qtest::RunResult r = qtest::run_qalto(options);
    // A hang is stopped here, before the exit code and output are judged.
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("INFO: Elapse time = "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("PARAMETERS OF FIT"), std::string::npos) << r.out;

    // The saved model and the parameter file hold the planted values.
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    QtoFitModel saved;
    QtoLsqinc shape;
    QtoFitSetup setup;
    int retstat = -1;
    qto_read_model_file(home.file("fitted.mdl"), saved, shape, setup, retstat, status);
    ASSERT_EQ(retstat, 0) << r.out;
    // The order follows PARAMETER_NAMES in START_MODEL: X centre, Y centre, height, the two
    // widths, the angle, then the Chebyshev term.
    const float planted[7] = {30, 34, 100, 2, 3, 0.3f, 20}; // 5 = c(0,0) / 4
    // The tolerance is relative for values above 1 and absolute below it. The centre 30 gets
    // ±0.06, the height 100 gets ±0.2, and the angle 0.3 gets ±0.002.
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_NEAR(saved.params[i], planted[i], 2.0e-3f * std::max(1.0f, planted[i])) << i;

    QtoFitModel par;
    QtoFitResults results;
    // The mask is a zero-filled N x N buffer for the parameter file to fill. The {N, N} passed
    // below gives the reader its size.
    std::vector<MaskByte> mask(N * N, 0);
    QtoDataSet extent;
    qto_read_parameter_file(home.file("fitted.par"), {N, N}, extent, mask.data(), par, results, shape, setup, retstat,
                            status);
    const int xnum = extent.xnumdat;
    ASSERT_EQ(retstat, 0);
    EXPECT_EQ(par.num_parameters, 7);
    // The parameter file must carry the same info codes, names and constraint flags as the saved
    // model. Only the values were checked above.
    EXPECT_EQ(par.info, saved.info);
    EXPECT_EQ(par.parnames, saved.parnames);
    EXPECT_EQ(par.constraints, saved.constraints);
    EXPECT_EQ(par.parnames[6], "PCH 0X 0Y");
    // The count of two matches NUMBER_OF_FUNCTIONS: one Gaussian and one polynomial.
    EXPECT_EQ(shape.num_features, 2);
    EXPECT_EQ(xnum, N);
    qtest::reset_dialogue();
}

// SURFACE POLYNOMIAL replayed through the program: a plane fitted with
// orders 1 and 1 comes back in the memory, which EXCHANGE and OUTPUT DATA
// bring to a file with its title.
TEST(FitEndToEnd, SurfacePolynomialWritesTheSurfaceIntoTheMemory)
{
    // The unequal sizes make a swap of X and Y show up as a wrong extent.
    constexpr int NX = 16, NY = 12;
    qtest::TempDir home;
    std::vector<float> x(NX), y(NY), data(NX * NY);
    for (int i = 0; i < NX; ++i) x[static_cast<std::size_t>(i)] = i + 0.5f;
    for (int j = 0; j < NY; ++j) y[static_cast<std::size_t>(j)] = j + 0.5f;
    // At pixel (0, 0), x = y = 0.5, which gives 3 + 0.25 - 0.125 = 3.125. An order-1 surface in
    // both directions can represent this plane exactly.
    auto plane = [&](int i, int j) {
        return 3.0f + 0.5f * x[static_cast<std::size_t>(i)] - 0.25f * y[static_cast<std::size_t>(j)];
    };
    for (int j = 0; j < NY; ++j)
        for (int i = 0; i < NX; ++i) data[static_cast<std::size_t>(i + NX * j)] = plane(i, j);
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    int retstat = -9;
    {
        qtest::Answers answers(home.file("plane.qto") + "\n");
        qtest::TerminalCapture capture;
        fio_out_qalto(false, "", NX, NY, 1, 1, NX, NY, x.data(), y.data(), data.data(), nullptr, "Plane", "X", "Y",
                      "Z", false, 1.0e-4f, 1.0e-4f, retstat, status);
    }
    qtest::reset_dialogue();
    ASSERT_EQ(retstat, 0);

    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-dim16x12"};
    // EXCHANGE makes the fitted surface in the memory the current data, so OUTPUT DATA writes the
    // surface. The empty line takes the default at the first OUTPUT DATA prompt.
    options.input = "INPUT DATA\nQALTO\nplane.qto\n"
                    "FIT\nSURFACE POLYNOMIAL\n1\n1\nEXIT\n"
                    "EXCHANGE\nOUTPUT DATA\n\nsurface.qto\nEXIT\nYES\n";
    options.home = home.path();
    const qtest::RunResult r = qtest::run_qalto(options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("INFO: 2-D Chebyshev polynomial coefficients calculated"), std::string::npos) << r.out;
    const std::size_t rms = r.out.find("INFO: RMS residual = ");
    ASSERT_NE(rms, std::string::npos) << r.out;
    // 21 is the length of "INFO: RMS residual = ". At most 14 characters after it are parsed as
    // the residual.
    EXPECT_LT(std::stof(r.out.substr(rms + 21, 14)), 1.0e-5f) << r.out;

    std::vector<float> bx(NX), by(NY), back(NX * NY), variances(NX * NY);
    bool variances_exist = false;
    std::string name = home.file("surface.qto"), title, xlabel, ylabel, zlabel;
    int nx = 0, ny = 0;
    float xps = 0, yps = 0, overload = 0;
    {
        qtest::TerminalCapture capture;
        // The read buffers hold exactly NX x NY, so the checks below confirm the file's extents
        // fit them.
        fio_in_qalto(true, NX, NY, variances_exist, name, retstat, nx, ny, bx.data(), by.data(), back.data(),
                     variances.data(), title, xlabel, ylabel, zlabel, xps, yps, overload, status);
    }
    qtest::reset_dialogue();
    ASSERT_EQ(retstat, 0) << r.out;
    EXPECT_EQ(title, "2-D Chebyshev Polynomial Fit model");
    EXPECT_EQ(nx, NX);
    EXPECT_EQ(ny, NY);
    // The surface must match the plane at every pixel to 1e-5, with X fastest.
    for (int j = 0; j < NY; ++j)
        for (int i = 0; i < NX; ++i)
            EXPECT_NEAR(back[static_cast<std::size_t>(i + NX * j)], plane(i, j), 1.0e-5f) << i << " " << j;
}

// With graphics off, the commands that draw or take clicks say so, change
// nothing and keep themselves as the next command; the sub-menu goes on.
// INPUT PARAMETERS GRAPHICALLY gives the one warning too (it wrote a
// screen of graphics errors).
TEST(FitEndToEnd, GraphicalCommandsWithGraphicsOffSaySo)
{
    qtest::TempDir home;
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-dim16x12", "-data"};
    // Each drawing or clicking command gets one warning. The empty answer takes the proposed
    // default, which is SILICON CALIBRATION again.
    options.input = "FIT\nINPUT PARAMETERS\nGRAPHICALLY\nCAKE\nTILT/BEAM CENTRE\nDEFINE MASK\nDISPLAY MASK\n"
                    "SILICON CALIBRATION\n\nEXIT\nEXIT\nYES\n";
    options.home = home.path();
    const qtest::RunResult r = qtest::run_qalto(options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    const std::string warning = "WARNING: Graphics system is turned off. You must \"EXIT\" and restart QALTO";
    std::size_t count = 0;
    // Each search resumes one character past the last hit, so every occurrence of the warning is
    // counted once.
    for (std::size_t at = r.out.find(warning); at != std::string::npos; at = r.out.find(warning, at + 1)) ++count;
    EXPECT_EQ(count, 7u) << r.out; // the empty answer repeats SILICON CALIBRATION
    // None of these strings may appear anywhere in the output.
    EXPECT_EQ(r.out.find("not open"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("RESET"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("STATUS:"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("ERROR:"), std::string::npos) << r.out;
}
