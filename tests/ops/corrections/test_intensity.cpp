// The intensity corrections on small arrays against hand values: the
// read-out decay of an imaging plate, the imaging-plate scanner's
// logarithmic values, film optical densities with their variances, the
// table linearisation's checks and its mapping; then the commands through
// the program.
#include "ops/corrections/qto_intensity.hpp"

#include "io/io.hpp"
#include "support/dialogue_probe.hpp"
#include "support/fresh_program.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

class Intensity : public ::testing::Test {
protected:
    void SetUp() override { qtest::fresh_program(); }
    void TearDown() override { qtest::fresh_program(); }
    std::int32_t status = STATUS_GOOD;
    qtest::TempDir dir;
};

// A column of NY rows (one pixel wide, X size 2 so that the region can
// leave the second column alone) holding VALUE everywhere.
struct Image {
    int nx, ny;
    std::vector<float> data, variances;
    Image(int x, int y, float value) : nx(x), ny(y), data(static_cast<std::size_t>(x * y), value), variances(data) {}
    float& operator()(int x, int y) { return data[static_cast<std::size_t>((x - 1) + (y - 1) * nx)]; }
    float& var(int x, int y) { return variances[static_cast<std::size_t>((x - 1) + (y - 1) * nx)]; }
};

// Full control: P 0.5, T_fast 10 s, T_slow 100 s, no start-up, 10 lines in
// 10 s (1 s a line), exposure 1 s, no elapse. Three rows: the top row
// (read first) is the reference; the factors by hand are
// A(3) / A(r) with A(r) the mean fraction left over the exposure.
TEST_F(Intensity, DecayWithItsTimeConstantsScalesRowsAndVariances)
{
    Image im(2, 3, 10.0f);
    for (float& v : im.variances) v = 4.0f;
    {
        qtest::Answers answers("YES\n0.5\n10\n100\n0\n10\n10\n1\n0\n");
        qtest::TerminalCapture terminal;
        qto_decay(2, 3, 3, 1, 1, 1, 3, true, im.data.data(), im.variances.data(), status);
        EXPECT_TRUE(qtest::has_line(terminal.lines(), "INFO: Maximum correction factor =   1.10955"));
    }
    ASSERT_EQ(status, STATUS_GOOD);
    const float factor[] = {1.10955246f, 1.05441485f, 1.0f};
    for (int y = 1; y <= 3; ++y) {
        const float f = factor[y - 1];
        EXPECT_NEAR(im(1, y), 10.0f * f, 2e-5f) << y;
        EXPECT_NEAR(im.var(1, y), 4.0f * f * f, 2e-5f) << y;
        EXPECT_EQ(im(2, y), 10.0f) << "outside the region";
        EXPECT_EQ(im.var(2, y), 4.0f);
    }
}

// The stored constants with the 176-micron read-out: 1482 rows, factors
// rise from 1 at the top to their maximum at the bottom; the answers stay
// as the next defaults. The 88-micron read-out takes longer per line.
TEST_F(Intensity, DecayDefaultsRiseTowardsTheBottomRow)
{
    const int ny = 1482;
    auto run = [&](const std::string& input) {
        Image im(1, ny, 1.0f);
        qtest::Answers answers(input);
        qto_decay(1, ny, ny, 1, 1, 1, ny, false, im.data.data(), nullptr, status);
        return im;
    };
    const Image coarse = run("\n\n\n\n");
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(coarse.data.back(), 1.0f);
    for (int y = 1; y < ny; ++y)
        ASSERT_GT(coarse.data[static_cast<std::size_t>(y - 1)], coarse.data[static_cast<std::size_t>(y)]) << y;
    // By hand: t_end = 60 + 36 + k * 0.1, exposure 10 s.
    auto mean = [](double te) {
        const double p = 0.134264, tf = 179.411, ts = 6631.4, ts0 = te + 10.0;
        return (p * tf * (std::exp(-te / tf) - std::exp(-ts0 / tf)) +
                (1 - p) * ts * (std::exp(-te / ts) - std::exp(-ts0 / ts))) /
               10.0;
    };
    EXPECT_NEAR(coarse.data.front(), mean(96.0) / mean(96.0 + 1481 * 0.1), 1e-5);
    const Image fine = run("NO\nNO\n\n\n");
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_NEAR(fine.data.front(), mean(96.0) / mean(96.0 + 1481 * 0.2429), 1e-5);
    EXPECT_GT(fine.data.front(), coarse.data.front());
}

// Edges: a region one row high is not changed (factor 1 printed); an
// instantaneous exposure uses the fraction left at the read-out (no
// division by zero); constants that leave no signal change nothing; a user
// escape changes nothing.
TEST_F(Intensity, DecayEdgesLeaveDataSound)
{
    {
        Image im(1, 4, 7.0f);
        qtest::Answers answers("NO\n\n\n\n");
        qtest::TerminalCapture terminal;
        qto_decay(1, 4, 4, 1, 2, 1, 2, false, im.data.data(), nullptr, status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(im.data, std::vector<float>(4, 7.0f));
        EXPECT_TRUE(qtest::has_line(terminal.lines(), "INFO: Maximum correction factor =   1.00000"));
    }
    {
        qto_intensity_reset_for_tests();
        Image im(1, 2, 1.0f);
        qtest::Answers answers("YES\n0.5\n10\n100\n0\n1\n1\n0\n0\n");
        qto_decay(1, 2, 2, 1, 1, 1, 2, false, im.data.data(), nullptr, status);
        EXPECT_EQ(status, STATUS_GOOD);
        const double f = 1.0 / (0.5 * std::exp(-0.1) + 0.5 * std::exp(-0.01));
        EXPECT_NEAR(im(1, 1), f, 1e-5);
    }
    {
        qto_intensity_reset_for_tests();
        Image im(1, 3, 5.0f);
        qtest::Answers answers("YES\n1.0\n0\n100\n0\n10\n10\n1\n0\n");
        qtest::TerminalCapture terminal;
        qto_decay(1, 3, 3, 1, 1, 1, 3, false, im.data.data(), nullptr, status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(im.data, std::vector<float>(3, 5.0f));
        EXPECT_TRUE(qtest::has_line(terminal.lines(),
                                    "WARNING: The decay constants leave no signal to correct in the region:"));
    }
    {
        Image im(1, 3, 5.0f);
        qtest::Answers answers("\\\\\n");
        qto_decay(1, 3, 3, 1, 1, 1, 3, false, im.data.data(), nullptr, status);
        EXPECT_EQ(status, STATUS_ESCAPE);
        EXPECT_EQ(im.data, std::vector<float>(3, 5.0f));
        status = STATUS_GOOD;
    }
}

// S 4000, L 2, 8 bits: entry i = 100 * 10**(2 (i / 256 - 0.5)). Values
// round to the nearest entry, halves away from zero; values beyond the
// table take its ends. An out-of-range number of bits is asked again.
TEST_F(Intensity, FujiTableEntriesByRoundedValue)
{
    struct Case {
        float in, out;
    };
    const Case cases[] = {
        {128.0f, 100.0f},     {255.4f, 982.17189f}, {0.5f, 10.181517f}, {0.0f, 10.0f}, {-3.0f, 10.0f},
        {300.0f, 982.17189f}, {255.5f, 982.17189f}, {127.5f, 100.0f},   {NAN, 10.0f},
    };
    const int n = static_cast<int>(std::size(cases));
    Image im(n, 2, -1.0f);
    for (int i = 0; i < n; ++i) im(i + 1, 1) = cases[i].in;
    {
        qtest::Answers answers("4000\n2\n17\n8\n");
        qtest::TerminalCapture terminal;
        qto_fuji(n, 2, 1, 1, n, 1, im.data.data(), status);
        EXPECT_TRUE(qtest::has_line(terminal.lines(), "OUT(x, y) = 100 * (4000 / S) * 10**L( IN(x, y) / 2**b - 0.5)"));
    }
    ASSERT_EQ(status, STATUS_GOOD);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(im(i + 1, 1), cases[i].out, cases[i].out * 2e-6f) << cases[i].in;
        EXPECT_EQ(im(i + 1, 2), -1.0f) << "outside the region";
    }
    // The answers are the next defaults; 16 bits reach further.
    Image wide(1, 1, 65535.0f);
    qtest::Answers answers("\n\n16\n");
    qto_fuji(1, 1, 1, 1, 1, 1, wide.data.data(), status);
    EXPECT_NEAR(wide(1, 1), 100.0f * std::pow(10.0f, 2.0f * (65535.0f / 65536.0f - 0.5f)), 1e-3f);
}

// Film: value of OD 1 128, correction constant 0.07; with variances fog
// 0.16 OD (20.48), saturation 254, G 3.7, power 0.6, aperture 2500.
TEST_F(Intensity, FilmLinearisationAndVariances)
{
    Image im(5, 1, 0.0f);
    const float in[] = {256.0f, 254.0f, 254.5f, 10.0f, 20.48f};
    for (int i = 0; i < 5; ++i) im(i + 1, 1) = in[i];
    {
        qtest::Answers answers("\n\n\n\n\n\n\n");
        qto_linearise(5, 1, 1, 1, 5, 1, true, im.data.data(), im.variances.data(), status);
    }
    ASSERT_EQ(status, STATUS_GOOD);
    auto linear = [](double d) { return (d / 128 + 0.07 * (d / 128) * (d / 128)) * 128; };
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(im(i + 1, 1), linear(in[i]), 1e-3) << in[i];
    EXPECT_NEAR(im(1, 1), 291.84f, 1e-3f);
    EXPECT_EQ(im.var(1, 1), 1.0e10f) << "above saturation";
    EXPECT_NEAR(im.var(2, 1), 166.700209f, 1e-3f) << "exactly at saturation";
    EXPECT_EQ(im.var(3, 1), 1.0e10f);
    EXPECT_EQ(im.var(4, 1), 1.0e10f) << "below fog";
    EXPECT_LT(im.var(5, 1), 1.0e10f) << "at the fog level";

    // Without variances only two questions are asked.
    Image plain(1, 1, 64.0f);
    qtest::Answers answers("100\n0.1\n");
    qto_linearise(1, 1, 1, 1, 1, 1, false, plain.data.data(), nullptr, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_NEAR(plain(1, 1), (0.64 + 0.1 * 0.64 * 0.64) * 100, 1e-4);
}

TEST_F(Intensity, EntryChecksAskNothing)
{
    struct Case {
        int xmax, ymax, xs, ys, xe, ye;
        std::int32_t code;
    };
    const Case cases[] = {
        {0, 4, 1, 1, 1, 1, 110001}, {4, 0, 1, 1, 1, 1, 110002}, {4, 4, 1, 1, 5, 1, 110005}, {4, 4, 3, 1, 2, 1, 110005},
        {4, 4, 0, 1, 2, 1, 110005}, {4, 4, 1, 2, 1, 1, 110006}, {4, 4, 1, 1, 1, 5, 110006},
    };
    std::vector<float> data(16, 3.0f), variances(16, 1.0f);
    for (const Case& c : cases) {
        for (int op = 0; op < 4; ++op) {
            SCOPED_TRACE(std::to_string(c.code) + " op " + std::to_string(op));
            qtest::reset_dialogue();
            qtest::Answers answers("");
            qtest::TerminalCapture terminal;
            status = STATUS_GOOD;
            switch (op) {
            case 0: qto_fuji(c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, data.data(), status); break;
            case 1:
                qto_linearise(c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, true, data.data(), variances.data(), status);
                break;
            case 2:
                qto_decay(c.xmax, c.ymax, 4, c.xs, c.ys, c.xe, c.ye, true, data.data(), variances.data(), status);
                break;
            default: qto_clinearise(c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, data.data(), status); break;
            }
            EXPECT_EQ(status, c.code);
            EXPECT_TRUE(terminal.lines().empty());
        }
    }
    EXPECT_EQ(data, std::vector<float>(16, 3.0f));
    status = STATUS_GOOD;
}

// The table's raw values must be positive: a zero gives the division
// status, a negative value the logarithm status; a sound table is read and
// checked but cannot be fitted yet. The data stay unchanged every time.
TEST_F(Intensity, TableLinearisationRefusesRawValuesNotPositiveAndMapsAGoodTable)
{
    struct Case {
        std::string table;
        std::int32_t code;
    };
    const Case cases[] = {
        {"10 20\n0 0\n100 150\n", 21003},
        {"10 20\n-1 -2\n100 150\n", 21004},
        {"1e-38 1\n100 150\n", 21004},
        {"100 200\n10 20\n1 2\n", STATUS_GOOD}, // linear = 2 x raw: the fit maps 50 to 100
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        qtest::reset_dialogue();
        const std::string file = dir.file("table.txt");
        std::ofstream(file) << c.table;
        std::vector<float> data(4, 50.0f);
        status = STATUS_GOOD;
        // The reader's six questions and the order offered as asked, then the fit accepted.
        qtest::Answers answers(file + "\n\n\n\n\n\n\n\nYES\n");
        qtest::TerminalCapture terminal;
        qto_clinearise(2, 2, 1, 1, 2, 2, data.data(), status);
        EXPECT_EQ(status, c.code);
        for (float v : data) EXPECT_NEAR(v, c.code == STATUS_GOOD ? 100.0f : 50.0f, 1.0e-3f);
    }
    status = STATUS_GOOD;
}

// The mapping of a fitted table over raw 1 .. 100 (log 0 .. 2): inside,
// ratio x value; outside, slope one from the value at the nearer end.
TEST_F(Intensity, TableMappingContinuesWithSlopeOne)
{
    struct Case {
        std::vector<float> coeffs; // Chebyshev, constant term halved
        float in, out;
    };
    const Case cases[] = {
        {{4.0f}, 10.0f, 20.0f},         {{4.0f}, 0.5f, 1.5f},           {{4.0f}, 1000.0f, 1100.0f},
        {{4.0f}, -5.0f, -4.0f},         {{4.0f}, 0.0f, 1.0f},           {{4.0f}, 100.0f, 200.0f},
        {{2.0f, 1.0f}, 10.0f, 10.0f},   {{2.0f, 1.0f}, 100.0f, 200.0f}, {{2.0f, 1.0f}, 1.0f, 0.0f},
        {{2.0f, 1.0f}, 500.0f, 600.0f}, {{2.0f, 1.0f}, 0.5f, -0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        std::vector<float> data = {c.in, 77.0f};
        status = STATUS_GOOD;
        qto_clinearise_apply({2, 1}, {1, 1, 1, 1},
                             {0.0f, 2.0f, 2, static_cast<int>(c.coeffs.size()) - 1, c.coeffs.data()}, data.data(),
                             status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_NEAR(data[0], c.out, 1e-3f);
        EXPECT_EQ(data[1], 77.0f);
    }
}

// The sub-menu runs the decay correction and proposes EXIT; the keyboard
// commands convert pixels set through the program, read back the same way.
TEST(IntensityKeyboard, CorrectionsThroughTheProgram)
{
    auto set = [](int x, int y, const std::string& v) {
        return "SET PIXEL VALUE\n" + std::to_string(x) + "\n" + std::to_string(y) + "\n" + v + "\n";
    };
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-data", "-var", "-dim2x2"};
    options.input = set(1, 1, "128") + set(2, 1, "255.4") + set(1, 2, "0") + set(2, 2, "64") +
                    "FUJI LINEARISATION\n4000\n2\n8\n" + set(1, 1, "") + set(2, 1, "") + set(1, 2, "") +
                    "LINEARISE FILM\n\n\n\n\n\n\n\n" + set(1, 1, "") +
                    "CALIBRATION\nDECAY CORRECTION\nNO\n\n\n\nEXIT\nNO\nEXIT\nYES\n";
    const qtest::RunResult r = qtest::run_qalto(options);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    std::vector<std::string> read;
    std::vector<std::string> calibration;
    for (const std::string& line : r.lines()) {
        const auto at = line.find("PIXEL VALUE TO SET [");
        if (at != std::string::npos) {
            const auto end = line.find("]:", at);
            if (line.find_first_not_of(' ', end + 2) == std::string::npos)
                read.push_back(line.substr(at + 20, end - at - 20));
        }
        const auto menu = line.find("Calibration sub-menu: ENTER COMMAND [");
        if (menu != std::string::npos) calibration.push_back(line.substr(menu + 37, line.find(']', menu) - menu - 37));
    }
    ASSERT_EQ(read.size(), 4u) << r.out;
    EXPECT_NEAR(std::stod(read[0]), 100.0, 1e-3);
    EXPECT_NEAR(std::stod(read[1]), 982.172, 1e-2);
    EXPECT_NEAR(std::stod(read[2]), 10.0, 1e-3);
    EXPECT_NEAR(std::stod(read[3]), (100.0 / 128 + 0.07 * (100.0 / 128) * (100.0 / 128)) * 128, 1e-2);
    EXPECT_TRUE(qtest::has_line(r.lines(), "INFO: Maximum correction factor =   1.00006"));
    ASSERT_EQ(calibration.size(), 2u) << r.out;
    EXPECT_EQ(calibration[1], "EXIT");
}

} // namespace
