// Predictor residuals and the entropy figures in-process: answers given in
// command mode, the terminal captured, small integer images made here.
#include "ops/display/qto_compression.hpp"

#include "io/io.hpp"
#include "support/dialogue_probe.hpp"
#include "support/fresh_program.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

class Compression : public ::testing::Test {
protected:
    void SetUp() override { qtest::fresh_program(); }
    void TearDown() override { qtest::reset_dialogue(); }
    std::vector<std::string> run(const std::string& answers, const std::function<void()>& op)
    {
        qtest::Answers given(answers);
        qtest::TerminalCapture terminal;
        op();
        return terminal.lines();
    }
    std::int32_t status = STATUS_GOOD;
};

bool has_line(const std::vector<std::string>& lines, const std::string& line)
{
    for (const auto& l : lines)
        if (l == line) return true;
    return false;
}

// The residuals of the whole NX by NY image DATA (rows upwards, row 1 first).
std::vector<float> residuals(int predictor, int iterations, int nx, int ny, const std::vector<float>& data,
                             std::int32_t& status)
{
    std::vector<float> out(data.size(), -99.0f);
    qto_cal_predictor(predictor, iterations, nx, ny, 1, 1, nx, ny, data.data(), out.data(), status);
    return out;
}

// Rows 10 12 15 and (above them) 11 11 20 under every predictor, worked
// by hand; the first row is always the first pixel, then x - a.
TEST_F(Compression, EveryPredictorOnASmallImage)
{
    const std::vector<float> data = {10, 12, 15, 11, 11, 20};
    const struct {
        int predictor;
        std::vector<float> expected;
    } cases[] = {
        {1, {10, 2, 3, 1, 0, 9}},  {2, {10, 2, 3, 1, 0, 7}},   {3, {10, 2, 3, 1, 0, 8}},  {4, {10, 2, 3, 0, -1, 8}},
        {5, {10, 2, 3, 1, -2, 6}}, {6, {10, 2, 3, 1, -1, 7}},  {7, {10, 2, 3, 1, -1, 7}}, {9, {10, 2, 3, 1, -1, 7}},
        {10, {10, 2, 3, 1, 0, 7}}, {11, {10, 2, 3, 0, -1, 7}},
    };
    for (const auto& c : cases) {
        status = STATUS_GOOD;
        EXPECT_EQ(residuals(c.predictor, 1, 3, 2, data, status), c.expected) << "predictor " << c.predictor;
        EXPECT_EQ(status, STATUS_GOOD);
    }
}

// Edge rules: a constant image leaves only its first pixel; halves round
// away from zero (the first pixel itself is copied unrounded); Int
// truncates towards zero; a region one column wide takes x - b under the
// four-neighbour predictors; pixels outside the region are not written.
TEST_F(Compression, RoundingTruncationAndEdges)
{
    const struct {
        const char* name;
        int predictor, nx, ny;
        std::vector<float> data, expected;
    } cases[] = {
        {"constant", 2, 3, 2, {7, 7, 7, 7, 7, 7}, {7, 0, 0, 0, 0, 0}},
        {"halves", 1, 2, 1, {2.5f, -2.5f}, {2.5f, -6}},
        {"truncation", 2, 2, 2, {0, -3, 0, 5}, {0, -3, 0, 6}},
        {"one column, 4", 4, 1, 3, {1, 4, 9}, {1, 3, 5}},
        {"one column, 11", 11, 1, 3, {1, 4, 9}, {1, 3, 5}},
    };
    for (const auto& c : cases) {
        status = STATUS_GOOD;
        EXPECT_EQ(residuals(c.predictor, 1, c.nx, c.ny, c.data, status), c.expected) << c.name;
    }
    // Region 2..3 by 2..2 of a 4 by 3 image.
    std::vector<float> data(12, 5.0f), out(12, -99.0f);
    data[5] = 9.0f;
    data[6] = 4.0f;
    qto_cal_predictor(1, 1, 4, 3, 2, 2, 3, 2, data.data(), out.data(), status);
    std::vector<float> expected(12, -99.0f);
    expected[5] = 9.0f;
    expected[6] = -5.0f;
    EXPECT_EQ(out, expected);
}

// The pyramid: pairs to (mean, difference), then the means as differences
// from the previous one. A mean of a negative odd sum rounds down, so that
// the pyramid can be undone.
TEST_F(Compression, PyramidOfMeansAndDifferences)
{
    EXPECT_EQ(residuals(8, 1, 4, 1, {4, 6, 9, 9}, status), (std::vector<float>{5, -2, 4, 0}));
    EXPECT_EQ(residuals(8, 2, 2, 2, {1, 2, 3, 5}, status), (std::vector<float>{2, -2, -3, 1}));
    EXPECT_EQ(status, STATUS_GOOD);
}

// Regression: a mean truncated towards zero maps the pairs (-1, 0) and
// (0, 1) onto the same (0, -1), so the pyramid could not be undone. Every
// 2 by 2 and 4 by 1 image of values -2 .. 2 now gives a pyramid of its own.
TEST_F(Compression, PyramidIsReversible)
{
    for (const auto& [nx, ny, iterations] : {std::tuple{2, 2, 2}, std::tuple{4, 1, 1}, std::tuple{2, 2, 1}}) {
        std::set<std::vector<float>> seen;
        for (int code = 0; code < 625; ++code) {
            std::vector<float> data(4);
            for (int k = 0, c = code; k < 4; ++k, c /= 5)
                data[static_cast<std::size_t>(k)] = static_cast<float>(c % 5 - 2);
            seen.insert(residuals(8, iterations, nx, ny, data, status));
        }
        EXPECT_EQ(seen.size(), 625u) << nx << " by " << ny << ", " << iterations;
    }
    EXPECT_EQ(status, STATUS_GOOD);
}

// The dialogue: the answer goes to the memory with the region and axes; a
// user escape at the first question writes nothing and leaves the status
// good; an unknown predictor is refused by the kernel.
TEST_F(Compression, PredictorDialogueAndMemoryRegion)
{
    std::vector<float> xaxis = {0.5f, 1.5f, 2.5f}, yaxis = {10.0f, 20.0f};
    std::vector<float> data = {10, 12, 15, 11, 11, 20};
    std::vector<float> mdata(6, -99.0f), mx(3, -1.0f), my(2, -1.0f);
    int ms[4] = {-7, -7, -7, -7};
    auto call = [&] {
        QtoDataSet d, m;
        d.set_roi({2, 1, 3, 2});
        d.data = data.data();
        d.xaxis = xaxis.data();
        d.yaxis = yaxis.data();
        m.set_roi({ms[0], ms[1], ms[2], ms[3]});
        m.data = mdata.data();
        m.xaxis = mx.data();
        m.yaxis = my.data();
        qto_predictor(false, {3, 2}, d, m, status);
        ms[0] = m.xstrelm, ms[1] = m.ystrelm, ms[2] = m.xendelm, ms[3] = m.yendelm;
    };
    run("\\\\\n", call);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(mdata, std::vector<float>(6, -99.0f));
    EXPECT_EQ(ms[0], -7);

    const auto lines = run("5\n", call);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(mdata, (std::vector<float>{-99, 12, 3, -99, -1, 6}));
    EXPECT_EQ((std::vector<int>{ms[0], ms[1], ms[2], ms[3]}), (std::vector<int>{2, 1, 3, 2}));
    EXPECT_EQ(mx, xaxis);
    EXPECT_EQ(my, yaxis);

    // The predictor is remembered: the next default is 5.
    const auto again = run("\n", call);
    bool offered = false;
    for (const auto& l : again)
        offered |= l.find("PREDICTOR ALGORITHM TO APPLY") != std::string::npos && l.find("[5]") != std::string::npos;
    EXPECT_TRUE(offered);

    std::vector<float> out(6, 0.0f);
    qto_cal_predictor(12, 1, 3, 2, 1, 1, 3, 2, data.data(), out.data(), status);
    EXPECT_EQ(status, ST_QTO + 17);
}

// ENTROPY of one repeated value, a mixture with a known Huffman code, and
// values beyond the histogram and the Huffman table.
TEST_F(Compression, EntropyAndHuffmanFigures)
{
    std::vector<std::int32_t> histogram(QTO_ENTROPY_HISTOGRAM, 77);
    auto entropy = [&](int nx, int ny, const std::vector<float>& data) {
        return run("", [&] { qto_entropy(nx, ny, 1, 1, nx, ny, data.data(), histogram.data(), status); });
    };

    auto one = entropy(4, 4, std::vector<float>(16, 5.0f));
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(has_line(one, "INFO: Entropy of image (bits per pixel) =      0.00000"));
    EXPECT_TRUE(has_line(one, "Value    5 frequency =     16"));
    EXPECT_TRUE(has_line(one, "Value    5 code length =   1 Code = 0"));
    EXPECT_TRUE(has_line(one, "INFO: Huffman code bit rate (bits per pixel) =      1.00000"));
    EXPECT_TRUE(has_line(one, "      Huffman code compression ratio =     16.00000"));
    EXPECT_TRUE(has_line(one, "INFO: Weighted mean value of frequency histogram =      5.0000000"));
    EXPECT_TRUE(has_line(one, "      Standard deviation of frequency histogram =      0.0000000"));

    // 0 four times, 1 twice, -1 and 2 once: the empty symbols join the
    // rarest value, so the code is 1, 01, 000, 0010 and the rate 15/8.
    auto mix = entropy(4, 2, {0, 0, 1, 0, -1, 1, 2, 0});
    EXPECT_TRUE(has_line(mix, "INFO: Entropy of image (bits per pixel) =      1.75000"));
    EXPECT_TRUE(has_line(mix, "Value    0 code length =   1 Code = 1"));
    EXPECT_TRUE(has_line(mix, "Value    1 code length =   2 Code = 01"));
    EXPECT_TRUE(has_line(mix, "Value    2 code length =   3 Code = 000"));
    EXPECT_TRUE(has_line(mix, "Value   -1 code length =   4 Code = 0010"));
    EXPECT_TRUE(has_line(mix, "INFO: Huffman code bit rate (bits per pixel) =      1.87500"));
    EXPECT_TRUE(has_line(mix, "      Huffman code efficiency =  93.33%"));

    // 200 is in the histogram but escaped from the table; 70000 is neither.
    auto wide = entropy(2, 2, {0, 0, 200, 70000});
    EXPECT_TRUE(has_line(wide, "      histogram =    1 probability =  2.50000E-01"));
    EXPECT_TRUE(has_line(wide, "INFO: Entropy of image (bits per pixel) =      1.00000"));
    EXPECT_TRUE(has_line(wide, "Number of escaped pixels =          2"));
    EXPECT_EQ(status, STATUS_GOOD);
}

// The terminal-only lines (frequencies) stay out of the log file.
TEST_F(Compression, FrequenciesStayOutOfTheLog)
{
    qtest::TempDir dir;
    std::string log = dir.file("log");
    io_open_logfile(false, log, status);
    ASSERT_EQ(status, STATUS_GOOD);
    std::vector<std::int32_t> histogram(QTO_ENTROPY_HISTOGRAM);
    const std::vector<float> data = {1, 2};
    run("", [&] { qto_entropy(2, 1, 1, 1, 2, 1, data.data(), histogram.data(), status); });
    io_close_logfile(status);
    std::ifstream in(dir.file("log"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("frequency ="), std::string::npos);
    EXPECT_EQ(text.find("Number of escaped pixels"), std::string::npos);
    EXPECT_NE(text.find("INFO: Entropy of image"), std::string::npos);
}

} // namespace
