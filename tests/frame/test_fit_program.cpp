// End to end under a virtual X server: the program reads a drifting-peak
// image in VORN (MULTIPLE 1-D FITTING), sets a Gaussian up by clicks on
// one row, fits every row and writes the position vector from the
// results-vector menu; then 2-D FITTING fits two clicked peaks of another
// image and writes the model. Both files are read back.
#include "support/dialogue_probe.hpp"
#include "support/qalto_session_builder.hpp"
#include "support/qalto_test.hpp"
#include "support/xvfb.hpp"

#include "fio/fio.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The drift image is NX wide with NY rows, one fit per row. The two-peak image is NX x NX.
constexpr int NX = 64, NY = 20;

struct Image {
    int nx = 0, ny = 0;
    std::vector<float> values; // NX_ by NY_, X fastest
};

// The axes are pixel centres at i + 0.5. The only scripted answer is the file name, for the prompt
// the write raises.
void write_image(const std::string& file, int nx, int ny, const std::vector<float>& values)
{
    std::vector<float> x(static_cast<std::size_t>(nx)), y(static_cast<std::size_t>(ny));
    for (int i = 0; i < nx; ++i) x[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
    for (int j = 0; j < ny; ++j) y[static_cast<std::size_t>(j)] = static_cast<float>(j) + 0.5f;
    qtest::Answers answers(file + "\n");
    qtest::TerminalCapture terminal;
    int retstat = -9;
    std::int32_t status = STATUS_GOOD;
    fio_out_qalto(false, "", nx, ny, 1, 1, nx, ny, x.data(), y.data(), values.data(), nullptr, "image", "X", "Y", "Z",
                  false, 1.0e-4f, 1.0e-4f, retstat, status);
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(retstat, 0);
}

Image read_image(const std::string& file)
{
    Image im;
    constexpr int MAX = 512;
    // The buffers hold up to MAX x 64 values with a row stride of MAX. A file wider than 512 or
    // taller than 64 will not fit.
    std::vector<float> x(MAX), y(MAX), data(MAX * 64), variances(MAX * 64);
    bool variances_exist = false;
    std::string name = file, title, xlabel, ylabel, zlabel;
    int retstat = -9;
    float xp = 0.0f, yp = 0.0f, overload = 0.0f;
    std::int32_t status = STATUS_GOOD;
    qtest::TerminalCapture terminal;
    fio_in_qalto(true, MAX, 64, variances_exist, name, retstat, im.nx, im.ny, x.data(), y.data(), data.data(),
                 variances.data(), title, xlabel, ylabel, zlabel, xp, yp, overload, status);
    EXPECT_EQ(status, STATUS_GOOD) << file;
    EXPECT_EQ(retstat, 0) << file;
    // This repacks the rows from stride MAX into a dense nx x ny vector, X fastest, so the values
    // index like the arrays that were written.
    for (int j = 0; j < im.ny; ++j)
        for (int i = 0; i < im.nx; ++i) im.values.push_back(data[static_cast<std::size_t>(j * MAX + i)]);
    return im;
}

TEST(FitProgram, VornVectorFollowsTheDriftAnd2dFitModelsTwoPeaks)
{
    const std::string display = qtest::xvfb_display(24);
    ASSERT_FALSE(display.empty());
    qtest::TempDir home;

    // Row r: a Gaussian of height 100 and SD 2 at 20 + 0.5 r on a level of 5.
    std::vector<float> drift(NX * NY, 5.0f);
    std::int32_t status = STATUS_GOOD;
    // Row r starts at offset (r - 1) * NX. Its peak runs from 20.5 in row 1 to 30 in row 20.
    for (int r = 1; r <= NY; ++r)
        ma_1dgaussian(NX, 1, NX, 100.0f, 20.0f + 0.5f * static_cast<float>(r), 2.0f, 5.0f, 9,
                      drift.data() + (r - 1) * NX, status);
    // Two round Gaussians of SD 2.5 on nothing.
    std::vector<float> xaxis(NX), yaxis(NX);
    for (int i = 0; i < NX; ++i) xaxis[static_cast<std::size_t>(i)] = yaxis[static_cast<std::size_t>(i)] = i + 0.5f;
    std::vector<float> peaks(NX * NX, 0.0f);
    // Both calls add into the same zero buffer, which gives two peaks of heights 200 and 120 in
    // one image.
    ma_2dgaussian(NX, NX, 1, 1, NX, NX, xaxis.data(), yaxis.data(), 200.0f, 20.0f, 24.0f, 2.5f, 2.5f, 0.0f, 6.0f, 9,
                  peaks.data(), status);
    ma_2dgaussian(NX, NX, 1, 1, NX, NX, xaxis.data(), yaxis.data(), 120.0f, 42.0f, 38.0f, 2.5f, 2.5f, 0.0f, 6.0f, 9,
                  peaks.data(), status);
    ASSERT_EQ(status, STATUS_GOOD);
    const std::string drift_file = home.file("drift.qto"), peaks_file = home.file("peaks.qto");
    write_image(drift_file, NX, NY, drift);
    write_image(peaks_file, NX, NX, peaks);
    const std::string vector_file = home.file("position.qto"), model_file = home.file("model.qto");

    qtest::RunOptions options;
    options.args = {"-key", "-com", "-dim64x64"};
    options.home = home.path();
    options.env["DISPLAY"] = display;
    // A typed click is a button number followed by X and Y. Each 2-D Gaussian is set by three
    // clicks: its centre, a point 3 along X, and a point 3 along Y.
    options.input = "GUI\nVORN (MULTIPLE 1-D FITTING)\nINPUT\n" + drift_file +
                    "\nINITIALISE\n1\n30.0\n9.5\n"
                    "GAUSSIAN\n1\n25.0\n105.0\n1\n27.0\n55.0\nEXIT\n"
                    "OPTIMISE\nVECTORS\n\n" +
                    qtest::output_answers(vector_file) +
                    "EXIT\nEXIT\n"
                    "2-D FITTING\nINPUT\n" +
                    peaks_file +
                    "\nINITIALISE\n"
                    "GAUSSIAN\n1\n20.0\n24.0\n1\n23.0\n24.0\n1\n20.0\n27.0\n"
                    "GAUSSIAN\n1\n42.0\n38.0\n1\n45.0\n38.0\n1\n42.0\n41.0\nEXIT\n"
                    "OPTIMISE\nEXCHANGE\n" +
                    qtest::output_answers(model_file) + "EXIT\nEXIT MENU\nEXIT\nYES\n";
    const qtest::RunResult run = qtest::run_qalto(options);
    ASSERT_FALSE(run.timed_out) << run.out;
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    // rfind(..., 0) only matches at position 0, so only lines that begin with ERROR or WARNING
    // fail.
    for (const std::string& l : run.lines()) {
        EXPECT_EQ(l.rfind("ERROR", 0), std::string::npos) << l;
        EXPECT_EQ(l.rfind("WARNING", 0), std::string::npos) << l;
    }

    const Image position = read_image(vector_file);
    // The position vector holds one fitted centre per row, so its X extent is NY.
    ASSERT_EQ(position.nx, NY) << run.out;
    for (int r = 1; r <= NY; ++r)
        EXPECT_NEAR(position.values[static_cast<std::size_t>(r - 1)], 20.0f + 0.5f * static_cast<float>(r), 0.01f)
            << r;

    const Image model = read_image(model_file);
    ASSERT_EQ(model.nx, NX) << run.out;
    ASSERT_EQ(model.ny, NX);
    float worst = 0.0f;
    // The largest absolute gap anywhere in the image must stay below 1, set against peak heights
    // of 200 and 120.
    for (std::size_t k = 0; k < peaks.size(); ++k) worst = std::max(worst, std::fabs(model.values[k] - peaks[k]));
    EXPECT_LT(worst, 1.0f);
}

} // namespace
