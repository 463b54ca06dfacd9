// Statistics of the region, the histogram into the memory and the
// normalisation of columns and rows, in-process: answers given in command
// mode, the terminal captured, small arrays filled by each test.
#include "ops/display/qto_statistics.hpp"

#include "io/io.hpp"
#include "support/dialogue_probe.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// An array of XMAX by YMAX, column-major, with 1-based accessors, and its
// pixel-centre axes.
struct Image {
    int xmax, ymax;
    std::vector<float> v, xaxis, yaxis;
    // v holds x * y values X fastest, all set to FILL; each axis gives pixel centres, so 1-based
    // pixel i sits at i - 0.5.
    Image(int x, int y, float fill = 0.0f) : xmax(x), ymax(y), v(static_cast<std::size_t>(x * y), fill)
    {
        for (int i = 0; i < x; ++i) xaxis.push_back(static_cast<float>(i) + 0.5f);
        for (int j = 0; j < y; ++j) yaxis.push_back(static_cast<float>(j) + 0.5f);
    }
    // Maps the 1-based pixel (i, j) to index (j - 1) * xmax + (i - 1): in a 4-wide image, (3, 2)
    // is element 6.
    float& operator()(int i, int j) { return v[static_cast<std::size_t>((j - 1) * xmax + (i - 1))]; }
    float* data() { return v.data(); }
};

class Statistics : public ::testing::Test {
protected:
    // Clears the dialogue, defines the variables and resets the statistics state, so each test
    // reads only what its own calls publish.
    void SetUp() override
    {
        qtest::reset_dialogue();
        io_def_variables();
        qto_statistics_reset_for_tests();
    }
    void TearDown() override { qtest::reset_dialogue(); }

    // The answers and the capture live only for the call of OP, so the returned lines are exactly
    // what OP wrote.
    std::vector<std::string> run(const std::string& answers, const std::function<void()>& op)
    {
        qtest::Answers given(answers);
        qtest::TerminalCapture terminal;
        op();
        return terminal.lines();
    }
    static float real(std::string_view name) { return qtest::inquire_variable(name).real; }
    // Shared by every call in a test and not reset between loop cases, so each case asserts it is
    // still good before reading results.
    std::int32_t status = STATUS_GOOD;
};

bool has_line(const std::vector<std::string>& lines, const std::string& wanted)
{
    return qtest::has_line(lines, wanted);
}

// ---- STATISTICS -------------------------------------------------------------------------

TEST_F(Statistics, RegionValuesPrintedAndPublished)
{
    struct Case {
        const char* name;
        std::vector<float> values; // the 2 x 2 region (2..3, 2..3), X fastest
        float minimum, maximum, mean, total, rms, sigma, skewness;
    };
    // Sigma divides by n - 1: for 1..4 the squared deviations sum to 5, giving sqrt(5 / 3); RMS is
    // sqrt((1 + 4 + 9 + 16) / 4) = sqrt(7.5).
    const Case cases[] = {
        {"1 to 4", {1, 2, 3, 4}, 1, 4, 2.5f, 10, std::sqrt(7.5f), std::sqrt(5.0f / 3.0f), 0},
        {"constant", {3, 3, 3, 3}, 3, 3, 3, 12, 3, 0, 0},
        // Deviations -1, -1, -1, 3: sigma 2, skewness 24 / (4 * 8).
        {"skewed", {0, 0, 0, 4}, 0, 4, 1, 4, 2, 2, 0.75f},
    };
    for (const Case& c : cases) {
        // The region sits inside a larger array whose other values are far off.
        Image im(4, 4, 1000.0f);
        // Places the four values X fastest: (2, 2), (3, 2), then (2, 3), (3, 3).
        im(2, 2) = c.values[0], im(3, 2) = c.values[1], im(2, 3) = c.values[2], im(3, 3) = c.values[3];
        const auto lines =
            run("", [&] { qto_statistics(4, 4, 2, 2, 3, 3, im.xaxis.data(), im.yaxis.data(), im.data(), status); });
        ASSERT_EQ(status, STATUS_GOOD) << c.name;
        EXPECT_FLOAT_EQ(real("##MINIMUM"), c.minimum) << c.name;
        EXPECT_FLOAT_EQ(real("##MAXIMUM"), c.maximum) << c.name;
        EXPECT_FLOAT_EQ(real("##MEAN"), c.mean) << c.name;
        EXPECT_FLOAT_EQ(real("##TOTAL"), c.total) << c.name;
        EXPECT_NEAR(real("##RMS"), c.rms, 1e-5f) << c.name;
        EXPECT_NEAR(real("##SIGMA"), c.sigma, 1e-5f) << c.name;
        EXPECT_NEAR(real("##SKEWNESS"), c.skewness, 1e-5f) << c.name;
        EXPECT_EQ(qtest::inquire_variable("##MEAN").type, 'r');
        EXPECT_EQ(lines.front(), "INFO: Statistics of the Region of Interest (ROI):") << c.name;
        // The heading plus eleven result lines, as listed below.
        EXPECT_EQ(lines.size(), 12u) << c.name;
    }
    // The lines of the last case, as written.
    Image im(4, 4, 1000.0f);
    // The values 1..4 again, so the lines below carry the first case's figures.
    im(2, 2) = 1, im(3, 2) = 2, im(2, 3) = 3, im(3, 3) = 4;
    const auto lines =
        run("", [&] { qto_statistics(4, 4, 2, 2, 3, 3, im.xaxis.data(), im.yaxis.data(), im.data(), status); });
    // The coordinate limits 1.5 and 2.5 are the axis centres of pixels 2 and 3; 2.7386 and 1.2910
    // are sqrt(7.5) and sqrt(5 / 3).
    const std::vector<std::string> expected = {
        "INFO: Statistics of the Region of Interest (ROI):",
        "INFO:  Data Coordinate limits: Min (    1.5     ,    1.5    )",
        "INFO:  Data Coordinate limits: Max (    2.5     ,    2.5    )",
        "INFO:  Pixel number limits: Min (     2 ,     2) Max (    3 ,     3)",
        "INFO:  Total number of data values =      2 *      2 =          4",
        "INFO:  Minimum data value =   1.0000",
        "INFO:  Maximum data value =   4.0000",
        "INFO:  Average (mean) data value =   2.5000",
        "INFO:  Sum of data values =   10.000",
        "INFO:  Root mean square (RMS) value =   2.7386",
        "INFO:  Standard deviation value =   1.2910",
        "INFO:  Skewness parameter =   0.0000",
    };
    // The whole vector is compared, so the widths and spacing of every line count.
    EXPECT_EQ(lines, expected);
}

TEST_F(Statistics, OnePixelHasNoDeviationAndStaysGood)
{
    Image im(3, 3, 7.0f);
    im(2, 2) = -2.0f;
    // A one-pixel region: RMS is |-2| = 2, and although n - 1 is 0 the test requires sigma and
    // skewness of 0 and a good status.
    run("", [&] { qto_statistics(3, 3, 2, 2, 2, 2, im.xaxis.data(), im.yaxis.data(), im.data(), status); });
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_FLOAT_EQ(real("##MEAN"), -2.0f);
    EXPECT_FLOAT_EQ(real("##RMS"), 2.0f);
    EXPECT_FLOAT_EQ(real("##SIGMA"), 0.0f);
    EXPECT_FLOAT_EQ(real("##SKEWNESS"), 0.0f);
}

// The published values take part in expressions like any variable.
TEST_F(Statistics, VariablesReadBackThroughExpressions)
{
    Image im(2, 2);
    im(1, 1) = 1, im(2, 1) = 2, im(1, 2) = 3, im(2, 2) = 4;
    run("", [&] { qto_statistics(2, 2, 1, 1, 2, 2, im.xaxis.data(), im.yaxis.data(), im.data(), status); });
    // With total 10, mean 2.5 and maximum 4 the division binds first: 10 / 2.5 + 4 = 8.
    std::string text = "##TOTAL/##MEAN+##MAXIMUM";
    // ERROR starts at -1 so that the 0 checked below must have been written by the evaluation.
    int length = static_cast<int>(text.size()), error = -1, integer = 0, string_length = 0;
    char type = ' ';
    bool logical = false;
    float value = 0.0f;
    std::string string;
    io_evaluate(length, text, error, type, integer, logical, value, string_length, string, status);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(type, 'r');
    EXPECT_FLOAT_EQ(value, 8.0f);
}

TEST_F(Statistics, EntryChecksRefuseBadRegions)
{
    struct Case {
        int xmax, ymax, xs, ys, xe, ye;
        std::int32_t code;
    };
    // Zero array sizes give their own codes; a bad X start or end (0, after the end, beyond XMAX)
    // gives one code and the Y cases another.
    const Case cases[] = {{0, 4, 1, 1, 1, 1, 110001}, {4, 0, 1, 1, 1, 1, 110002}, {4, 4, 0, 1, 2, 2, 110005},
                          {4, 4, 1, 0, 2, 2, 110006}, {4, 4, 3, 1, 2, 2, 110005}, {4, 4, 1, 1, 5, 2, 110005},
                          {4, 4, 1, 1, 2, 5, 110006}};
    Image im(4, 4, 1.0f);
    for (const Case& c : cases) {
        // A fresh status per case, so each code comes from that case alone.
        std::int32_t st = STATUS_GOOD;
        const auto lines = run("", [&] {
            qto_statistics(c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, im.xaxis.data(), im.yaxis.data(), im.data(), st);
        });
        EXPECT_EQ(st, c.code);
        EXPECT_TRUE(lines.empty());
        // ##MEAN must still report return status 1: a refused call publishes no value.
        EXPECT_EQ(qtest::inquire_variable("##MEAN").retstat, 1);
        // Clears the dialogue so one case's state does not carry into the next.
        qtest::reset_dialogue();
    }
}

// ---- HISTOGRAM ------------------------------------------------------------------------

struct Histogram {
    // The memory's region, -1 until of() copies back what the histogram chose.
    int xs = -1, ys = -1, xe = -1, ye = -1;
    // The memory arrays start at -5 so that any value the histogram does not write stands out.
    std::vector<float> mdata, mxaxis, myaxis;
    std::string title, xlabel = "x", ylabel = "y", zlabel = "z";
    Histogram(int xmax, int ymax)
        : mdata(static_cast<std::size_t>(xmax * ymax), -5.0f),
          mxaxis(static_cast<std::size_t>(xmax), -5.0f),
          myaxis(static_cast<std::size_t>(ymax), -5.0f)
    {
    }
    // The first XE values of row 1, which are the bin counts; meaningful only after of() has set
    // XE.
    std::vector<float> bins() const { return {mdata.begin(), mdata.begin() + xe}; }
    // HISTOGRAM of REGION of IMAGE (XMAX by YMAX, titled TITLE) into this
    // memory.
    void of(int xmax, int ymax, const QtoRegion& region, float* image, std::string_view image_title,
            std::int32_t& status)
    {
        QtoDataSet d, m;
        d.set_roi(region);
        d.title = image_title;
        d.data = image;
        m.set_roi({xs, ys, xe, ye});
        m.title = title;
        m.xlabel = xlabel;
        m.ylabel = ylabel;
        m.zlabel = zlabel;
        m.data = mdata.data();
        m.xaxis = mxaxis.data();
        m.yaxis = myaxis.data();
        qto_histogram(false, {xmax, ymax}, d, m, status);
        // qto_histogram writes the memory's region and texts into M; copying them back lets tests
        // read them from the Histogram.
        xs = m.xstrelm, ys = m.ystrelm, xe = m.xendelm, ye = m.yendelm;
        title = m.title, xlabel = m.xlabel, ylabel = m.ylabel, zlabel = m.zlabel;
    }
};

TEST_F(Statistics, HistogramBinsEdgesAndMemoryDescriptors)
{
    Image im(3, 2, 0.0f);
    im(1, 1) = 0.0f, im(2, 1) = 0.5f, im(3, 1) = 1.0f;
    im(1, 2) = 0.2f, im(2, 2) = 0.7f, im(3, 2) = 0.9f;
    Histogram h(3, 2);
    // Answers: minimum 0, maximum 1, two bins, each 0.5 wide.
    const auto lines = run("0\n1\n2\n", [&] { h.of(3, 2, {1, 1, 3, 2}, im.data(), "Image  ", status); });
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(has_line(lines, "INFO: Active data region minimum value =   0.000000"));
    EXPECT_TRUE(has_line(lines, "      Active data region maximum value =   1.000000"));
    // 0.0, 0.2 in bin 1; 0.5, 0.7, 0.9 in bin 2; the maximum 1.0 is not counted.
    EXPECT_EQ(h.bins(), (std::vector<float>{2.0f, 3.0f}));
    // Element 3 of row 1 lies beyond the two bins.
    EXPECT_EQ(h.mdata[2], -5.0f);
    EXPECT_EQ(h.mdata[3], -5.0f) << "row 2 untouched";
    // The memory's region becomes 1..2 by 1..1: one row of two bins.
    EXPECT_EQ((std::vector<int>{h.xs, h.ys, h.xe, h.ye}), (std::vector<int>{1, 1, 2, 1}));
    // Bin centres are minimum + (k - 0.5) * width: 0.25 and 0.75.
    EXPECT_FLOAT_EQ(h.mxaxis[0], 0.25f);
    EXPECT_FLOAT_EQ(h.mxaxis[1], 0.75f);
    EXPECT_FLOAT_EQ(h.myaxis[0], 1.0f);
    // The image title's trailing blanks are dropped before the suffix is added.
    EXPECT_EQ(h.title, "Image: Frequency Histogram");
    EXPECT_EQ(h.xlabel, "Pixel Values");
    EXPECT_EQ(h.ylabel, "");
    EXPECT_EQ(h.zlabel, "Frequency");
}

TEST_F(Statistics, HistogramDefaultsAndRanges)
{
    // Defaults: the region's extremes and the nearest integers' difference as bins.
    Image im(120, 1, 50.0f);
    // Defaults: minimum 0.2 and maximum 99.6 round to 0 and 100, giving 100 bins of width 0.994.
    // The value 0.2 falls in bin 1, the 118 values of 50 sit at position 50.1 and fall in bin 51
    // (element 50), and the maximum is not counted.
    im(1, 1) = 0.2f, im(2, 1) = 99.6f;
    Histogram h(120, 1);
    run("\n\n\n", [&] { h.of(120, 1, {1, 1, 120, 1}, im.data(), "T", status); });
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(h.xe, 100);
    EXPECT_FLOAT_EQ(h.mdata[0], 1.0f);
    EXPECT_FLOAT_EQ(h.mdata[50], 118.0f);

    // A count above XMAXDAT and a maximum below the chosen minimum are asked again.
    Histogram g(120, 1);
    // Minimum 10; the maximum 5 is refused and 20 taken; 121 bins exceed the 120 columns and are
    // refused, so 4 are taken. That gives width 2.5 and a first centre of 11.25, and since no
    // value lies in 10..20 every bin is 0.
    const auto lines = run("10\n5\n20\n121\n4\n", [&] { g.of(120, 1, {1, 1, 120, 1}, im.data(), "T", status); });
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(g.xe, 4);
    EXPECT_FLOAT_EQ(g.mxaxis[0], 11.25f);
    EXPECT_EQ(g.bins(), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));
}

// A value below the chosen minimum lies less than one bin width off: the
// integer part of its negative bin position is 0 as for the first bin, yet
// it is not counted there.
TEST_F(Statistics, HistogramValueBelowMinimumNotCountedInFirstBin)
{
    Image im(4, 1);
    im(1, 1) = 0.25f, im(2, 1) = 0.5f, im(3, 1) = 0.7f, im(4, 1) = 1.0f;
    Histogram h(4, 1);
    // One bin from 0.5 to 1: 0.5 and 0.7 count, 0.25 sits at position -0.5, and 1.0 at the top
    // edge is not counted.
    run("0.5\n1\n1\n", [&] { h.of(4, 1, {1, 1, 4, 1}, im.data(), "T", status); });
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(h.bins(), (std::vector<float>{2.0f}));
}

// A constant region has no width to divide by: every bin stays empty.
TEST_F(Statistics, HistogramOfConstantRegionCountsNothing)
{
    Image im(3, 3, 4.0f);
    Histogram h(3, 3);
    // The defaults give a single bin, which stays 0.
    run("\n\n\n", [&] { h.of(3, 3, {1, 1, 3, 3}, im.data(), "T", status); });
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(h.bins(), (std::vector<float>{0.0f}));
}

// ---- NORMALISATION ----------------------------------------------------------------------

struct Normalised {
    // The normalised data and variances as written by the operation, with the terminal lines.
    std::vector<float> mdata, mvar;
    std::vector<std::string> lines;
};

class Normalisation : public Statistics {
protected:
    // A 4 x 3 image inside which the region (1..3, 1..2) is normalised; row 3
    // and column 4 lie outside it.
    Image data{4, 3}, var{4, 3}, m0{4, 3};
    // One mask byte per pixel of the 4 x 3 image, all unmasked until a test sets some.
    std::vector<MaskByte> mask = std::vector<MaskByte>(12, 0);
    void SetUp() override
    {
        Statistics::SetUp();
        for (int j = 1; j <= 3; ++j)
            for (int i = 1; i <= 4; ++i) {
                // Pixel (i, j) holds 10i + j, so (2, 1) is 21; every variance is 1.
                data(i, j) = static_cast<float>(i * 10 + j);
                var(i, j) = 1.0f;
            }
    }
    // The same 1-based, X-fastest indexing as Image.
    MaskByte& masked(int i, int j) { return mask[static_cast<std::size_t>((j - 1) * 4 + (i - 1))]; }
    // ANSWER replies to the direction question (YES gives columns and NO rows in the tests below);
    // VARIANCES asks for the variances to be scaled too.
    Normalised normalise(const std::string& answer, bool variances, int work_length = 4)
    {
        // The outputs start at -1 so that untouched elements can be told apart.
        Normalised out{std::vector<float>(12, -1.0f), std::vector<float>(12, -1.0f), {}};
        // Work vectors of WORK_LENGTH: the default 4 covers the region's 3 columns and 2 rows,
        // while 2 is refused.
        std::vector<int> counts(static_cast<std::size_t>(work_length));
        std::vector<float> sums(static_cast<std::size_t>(work_length));
        out.lines = run(answer, [&] {
            QtoDataSet d, m;
            d.set_roi({1, 1, 3, 2});
            d.data = data.data();
            d.variances = var.data();
            m.data = out.mdata.data();
            m.variances = out.mvar.data();
            qto_uninormalise({4, 3}, d, variances, mask.data(), work_length, counts.data(), sums.data(), m, status);
        });
        return out;
    }
};

TEST_F(Normalisation, ColumnsByUnmaskedMean)
{
    // Column 1: 11, 12; column 2: 21 and a masked 22; column 3 all masked.
    masked(2, 2) = 1;
    masked(3, 1) = masked(3, 2) = 1;
    masked(4, 1) = 1; // outside the region: no effect
    const Normalised n = normalise("YES\n", true);
    ASSERT_EQ(status, STATUS_GOOD);
    // Means 11.5 and 21 (the largest, kept); column 3 keeps its values.
    const float f1 = 11.5f / 21.0f;
    EXPECT_FLOAT_EQ(n.mdata[0], 11.0f / f1);
    EXPECT_FLOAT_EQ(n.mdata[4], 12.0f / f1);
    EXPECT_FLOAT_EQ(n.mdata[1], 21.0f);
    EXPECT_FLOAT_EQ(n.mdata[5], 22.0f) << "masked pixels are divided too";
    EXPECT_FLOAT_EQ(n.mdata[2], 31.0f);
    EXPECT_FLOAT_EQ(n.mdata[6], 32.0f);
    // The variances are divided by the square of the same factor.
    EXPECT_FLOAT_EQ(n.mvar[0], 1.0f / (f1 * f1));
    EXPECT_FLOAT_EQ(n.mvar[1], 1.0f);
    // Elements 3 and 7 are column 4, and 8..11 are row 3.
    for (std::size_t k : {3u, 7u, 8u, 9u, 10u, 11u}) EXPECT_EQ(n.mdata[k], -1.0f) << "outside the region " << k;
}

TEST_F(Normalisation, RowsAndRememberedDirection)
{
    masked(3, 2) = 1;
    // Row 1: 11, 21, 31 (mean 21); row 2: 12, 22 unmasked (mean 17).
    Normalised n = normalise("NO\n", false);
    ASSERT_EQ(status, STATUS_GOOD);
    // Row 2's mean of 17 over row 1's 21; the masked 32 is divided as well.
    const float f2 = 17.0f / 21.0f;
    EXPECT_FLOAT_EQ(n.mdata[0], 11.0f);
    EXPECT_FLOAT_EQ(n.mdata[2], 31.0f);
    EXPECT_FLOAT_EQ(n.mdata[4], 12.0f / f2);
    EXPECT_FLOAT_EQ(n.mdata[6], 32.0f / f2);
    EXPECT_EQ(n.mvar[0], -1.0f) << "no variances";

    // The default is now NO.
    n = normalise("\n", false);
    EXPECT_FLOAT_EQ(n.mdata[4], 12.0f / f2);
}

TEST_F(Normalisation, NoFiniteFactorKeepsValues)
{
    // Column 2 averages 0.0: no factor, its values stay.
    data(2, 1) = 5.0f;
    data(2, 2) = -5.0f;
    Normalised n = normalise("YES\n", false);
    // A zero mean would make the division infinite, so column 2 keeps 5 and -5; column 3 has the
    // largest mean, 31.5, and so a factor of 1.
    EXPECT_FLOAT_EQ(n.mdata[1], 5.0f);
    EXPECT_FLOAT_EQ(n.mdata[5], -5.0f);
    EXPECT_FLOAT_EQ(n.mdata[2], 31.0f);
    for (float v : n.mdata) EXPECT_TRUE(std::isfinite(v));

    // Nothing unmasked at all: every value stays.
    std::fill(mask.begin(), mask.end(), 1);
    n = normalise("YES\n", false);
    EXPECT_FLOAT_EQ(n.mdata[0], 11.0f);
    EXPECT_FLOAT_EQ(n.mdata[6], 32.0f);
}

TEST_F(Normalisation, ShortWorkVectorsChangeNothing)
{
    const Normalised n = normalise("YES\n", true, 2);
    ASSERT_EQ(status, STATUS_GOOD);
    // The status stays good; only the warning shows that nothing was done.
    EXPECT_TRUE(has_line(n.lines, "WARNING: Work arrays too small, operation not performed"));
    EXPECT_EQ(n.mdata, std::vector<float>(12, -1.0f));
    EXPECT_EQ(n.mvar, std::vector<float>(12, -1.0f));
}

} // namespace
