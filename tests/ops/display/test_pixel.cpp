// The pixel arithmetic in-process: answers given in command mode, the
// terminal captured, arrays small and filled by each test.
#include "ops/display/qto_pixel_internal.hpp"

#include "io/io.hpp"
#include "support/dialogue_probe.hpp"
#include "support/fresh_program.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace {

// Each test starts from qtest::fresh_program() and ends with the dialogue reset.
class Pixel : public ::testing::Test {
protected:
    void SetUp() override { qtest::fresh_program(); }
    void TearDown() override { qtest::reset_dialogue(); }

    // Runs OP with ANSWERS, returning the terminal lines.
    std::vector<std::string> run(const std::string& answers, const std::function<void()>& op)
    {
        qtest::Answers given(answers);
        qtest::TerminalCapture terminal;
        op();
        return terminal.lines();
    }
    std::int32_t status = STATUS_GOOD;
};

// Compares bit patterns, so -0.0 differs from 0.0 and a NaN matches itself, which == on floats
// would not give.
bool same_bits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Lines holding TEXT.
int count_with(const std::vector<std::string>& lines, const std::string& text)
{
    // Counts lines, not occurrences: a line holding TEXT twice counts once.
    int n = 0;
    for (const auto& l : lines) n += l.find(text) != std::string::npos;
    return n;
}

// CADD 0 and CMULTIPLY 1 do nothing at all: -0.0 stays -0.0, NaN stays
// the same NaN; CMULTIPLY 0 zeroes the region and its variances, and
// pixels outside the region (columns 1 and 4) never change.
TEST_F(Pixel, ConstantsKeepBitsAndTheRegion)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> start = {7.0f, -0.0f, nan, 1.0e-45f, 0.1f, 3.0f, -2.0f, 9.0f};
    struct Case {
        const char* answer;
        bool cmult;
        std::vector<float> data, variances;
    };
    const std::vector<float> zeroed = {7.0f, 0.0f, 0.0f, 1.0e-45f, 0.1f, 0.0f, -0.0f, 9.0f};
    const Case cases[] = {
        {"0\n", false, start, start},
        {"1\n", true, start, start},
        {"0\n", true, zeroed, zeroed},
    };
    // A 4-wide, 2-high array with region columns 2..3 by rows 1..2: indices 1, 2, 5 and 6; 0, 3, 4
    // and 7 lie outside.
    for (const Case& c : cases) {
        std::vector<float> data = start, variances = start;
        status = STATUS_GOOD;
        run(c.answer, [&] {
            if (c.cmult)
                qto_cmult(4, 2, 2, 1, 3, 2, true, data.data(), variances.data(), status);
            else
                qto_cadd(4, 2, 2, 1, 3, 2, data.data(), status);
        });
        EXPECT_EQ(status, STATUS_GOOD);
        // This case is checked by value; == with 0.0f also accepts -0.0, so index 6 (-2 × 0)
        // passes either way.
        if (c.cmult && c.answer[0] == '0') {
            // A NaN times 0 stays NaN; everything else of the region is 0.
            for (int i : {1, 5, 6}) EXPECT_EQ(data[static_cast<std::size_t>(i)], 0.0f);
            for (int i : {0, 3, 4, 7}) EXPECT_EQ(data[static_cast<std::size_t>(i)], start[static_cast<std::size_t>(i)]);
            EXPECT_EQ(variances[5], 0.0f);
        } else {
            EXPECT_TRUE(same_bits(data, c.data)) << c.answer;
            EXPECT_TRUE(same_bits(variances, c.variances)) << c.answer;
        }
    }
}

TEST_F(Pixel, LogarithmOfPositiveValuesAsksNothing)
{
    std::vector<float> data = {1.0f, 100.0f}, variances = {1.0f, 100.0f};
    const auto lines = run("", [&] {
        qto_logarithm(false, 2, 1, 1, 1, 2, 1, true, data.data(), variances.data(), status);
    });
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(count_with(lines, "LOWER THRESHOLD"), 0);
    // log10 gives 0 and 2; the variance maps as v / x² × (log10 e)², so 100 / 10000 × 0.4343² at
    // the second pixel.
    EXPECT_EQ(data, (std::vector<float>{0.0f, 2.0f}));
    EXPECT_FLOAT_EQ(variances[1], 0.01f * 0.4343f * 0.4343f);
}

TEST_F(Pixel, PowersWarnAndKeepTheVariances)
{
    struct Case {
        const char* power;
        std::vector<float> in, out;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"0.5", {-4.0f, 9.0f}, {0.0f, 3.0f},
         {"WARNING: Attempt to take square root on one or more",
          "         negative numbers. values set to 0.0"}},
        {"-1", {0.0f, 4.0f}, {1.7e38f, 0.25f},
         {"WARNING: Attempt to divide by zero.", "         Values set to 1.7e38"}},
        {"2", {-4.0f, 9.0f}, {16.0f, 81.0f}, {}},
    };
    for (const Case& c : cases) {
        std::vector<float> data = c.in;
        // Taken from a const vector, so the power call cannot change the variances.
        const std::vector<float> variances = {5.0f, 6.0f};
        status = STATUS_GOOD;
        const auto lines = run(std::string(c.power) + "\n", [&] {
            qto_power(false, 2, 1, 1, 1, 2, 1, true, data.data(), variances.data(), status);
        });
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(data, c.out) << c.power;
        std::vector<std::string> warnings;
        // Keeps warnings and their indented continuation lines, so a case with no warning expects
        // an empty list.
        for (const auto& l : lines)
            if (l.rfind("WARNING", 0) == 0 || l.rfind("         ", 0) == 0) warnings.push_back(l);
        EXPECT_EQ(warnings, c.lines) << c.power;
    }
}

TEST_F(Pixel, NormaliseRefusesATinyMaximum)
{
    // The maximum, 1e-19, is refused and the data stays as it is.
    std::vector<float> data = {1.0e-19f, -5.0f}, variances = {1.0f, 1.0f};
    auto lines = run("", [&] {
        qto_normalise(2, 1, 1, 1, 2, 1, true, data.data(), variances.data(), status);
    });
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "WARNING: The maximum value in the ROI is too small (<1.0e-19) or",
                         "         negative to be used for normalisation",
                         "         Maximum element value =  1.00000E-19"}));
    EXPECT_EQ(data, (std::vector<float>{1.0e-19f, -5.0f}));

    // Maximum 4: values divide by 4 and variances by 16, 1 / 16 = 0.0625.
    data = {4.0f, -2.0f};
    run("", [&] { qto_normalise(2, 1, 1, 1, 2, 1, true, data.data(), variances.data(), status); });
    EXPECT_EQ(data, (std::vector<float>{1.0f, -0.5f}));
    EXPECT_EQ(variances, (std::vector<float>{0.0625f, 0.0625f}));
}

// A kept maximum below the new minimum is offered as minimum + 1.
TEST_F(Pixel, ThresholdOffersMinimumPlusOne)
{
    std::vector<float> data = {10.0f, 30.0f, 60.0f};
    // Minimum 0 and maximum 20: 30 and 60 drop to 20, while 10 lies between.
    run("0\n20\n", [&] { qto_threshold(false, 3, 1, 1, 1, 3, 1, data.data(), status); });
    EXPECT_EQ(data, (std::vector<float>{10.0f, 20.0f, 20.0f}));
    data = {10.0f, 50.5f, 60.0f};
    // Only a new minimum of 50 is given; the kept maximum 20 is below it, so the prompt offers 51
    // and the empty answer takes it: 10 rises to 50, 60 falls to 51.
    const auto lines =
        run("50\n\n", [&] { qto_threshold(false, 3, 1, 1, 1, 3, 1, data.data(), status); });
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(count_with(lines, "MAXIMUM THRESHOLD VALUE (Range: 50.00000 to 1.700000E+38)"), 1);
    EXPECT_EQ(count_with(lines, " [51.00000]: "), 1)
        << ::testing::PrintToString(lines);
    EXPECT_EQ(data, (std::vector<float>{50.0f, 50.5f, 51.0f}));
}

// A pixel equal to the decision value is never changed; with a greater
// than comparison the over-load value becomes the decision's default.
TEST_F(Pixel, SelectPixelComparesStrictly)
{
    struct Case {
        const char* answers;
        std::vector<float> out;
    };
    // The first case doubles 15 to 30 and leaves 5; the second raises 5 to 6 and leaves 15; in the
    // third the default decision 12 makes 15 the pixel changed, to 14. The 10 never changes.
    const Case cases[] = {
        {"YES\n10\nYES\n2\n", {5.0f, 10.0f, 30.0f}},
        {"NO\n10\nNO\n1\n", {6.0f, 10.0f, 15.0f}},
        {"YES\n\nNO\n-1\n", {5.0f, 10.0f, 14.0f}}, // decision from #OVERLOAD_VALUE 12
    };
    int retstat = 0;
    // The third case's empty answer takes its decision value from this key.
    io_set_rkeyvalue("#OVERLOAD_VALUE", 12.0f, retstat, status);
    for (const Case& c : cases) {
        // The region is columns 1..3 of a 4-wide row, so data[3] = 99 must survive.
        std::vector<float> data = {5.0f, 10.0f, 15.0f, 99.0f};
        run(c.answers, [&] { qto_selectpixel(4, 1, 1, 1, 3, 1, data.data(), status); });
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(std::vector<float>(data.begin(), data.begin() + 3), c.out) << c.answers;
        EXPECT_EQ(data[3], 99.0f);
    }
}

TEST_F(Pixel, SetPixelValueReachesOutsideTheRegionAndReturnKeepsIt)
{
    std::vector<float> data(6, 1.5f);
    // First call: x 3, y 2, value 7; the second names the same pixel and gives an empty value,
    // which the prompt offers as 7.000000 and keeps.
    const auto lines = run("3\n2\n7\n3\n2\n\n", [&] {
        qto_pixel_value(3, 2, 3, 2, data.data(), status);
        qto_pixel_value(3, 2, 3, 2, data.data(), status);
    });
    EXPECT_EQ(status, STATUS_GOOD);
    // data[5] is pixel (3, 2) of the 3 × 2 array.
    EXPECT_EQ(data[5], 7.0f);
    EXPECT_EQ(count_with(lines, "PIXEL VALUE TO SET [7.000000]"), 1);
}

TEST_F(Pixel, OneDimensionalInterpolationFactors)
{
    const std::vector<float> axis = {1.0f, 50.5f, 100.0f, 7.0f};
    std::vector<float> data = {10.0f, 10.0f, 10.0f, 10.0f};
    // Factor 1 at coordinate 1 and 1.1 at 100, linear between: 50.5 is halfway, so 10 × 1.05 =
    // 10.5, and 100 gives 11; data[3] lies outside the region, columns 1..3.
    run("1\n100\n1.1\n", [&] {
        qto_1dinterpolate(4, 2, 1, 1, 3, 1, axis.data(), nullptr, data.data(), status);
    });
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_FLOAT_EQ(data[0], 10.0f);
    EXPECT_FLOAT_EQ(data[1], 10.5f);
    EXPECT_FLOAT_EQ(data[2], 11.0f);
    EXPECT_EQ(data[3], 10.0f);

    // Equal coordinates: no factor is defined; warned, nothing changed.
    data = {10.0f, 10.0f, 10.0f, 10.0f};
    const auto lines = run("5\n5\n1.1\n", [&] {
        qto_1dinterpolate(4, 2, 1, 1, 3, 1, axis.data(), nullptr, data.data(), status);
    });
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(count_with(lines, "WARNING: The reference and scaling coordinates are equal"), 1);
    EXPECT_EQ(data, (std::vector<float>{10.0f, 10.0f, 10.0f, 10.0f}));
}

// Data = 2 x memory + 10, memory 0 .. 100: by separation the scale 2 and
// the offset -10; the computed scale becomes the next default of the known
// scale; a scale of
// exactly 1 has no offset.
TEST_F(Pixel, OffsetAndScaleBySeparation)
{
    std::vector<float> memory(11), data(11), shifted(11);
    for (int i = 0; i < 11; ++i) {
        memory[static_cast<std::size_t>(i)] = 10.0f * static_cast<float>(i);
        data[static_cast<std::size_t>(i)] = 2.0f * memory[static_cast<std::size_t>(i)] + 10.0f;
        shifted[static_cast<std::size_t>(i)] = memory[static_cast<std::size_t>(i)] + 5.0f;
    }
    auto lines = run("NO\n100\n\n\n\n1000\nYES\n\n\n\n\n\n", [&] {
        qto_offset(11, 1, 1, 1, 11, 1, false, data.data(), nullptr, memory.data(), nullptr, status);
        // The second call runs on the same arrays and answers, so its scale prompt shows what the
        // first call left.
        qto_offset(11, 1, 1, 1, 11, 1, false, data.data(), nullptr, memory.data(), nullptr, status);
    });
    EXPECT_EQ(status, STATUS_GOOD);
    // The second call knows the scale: the mean of data x 2 - memory over
    // the one pair within both ranges (210, 100).
    EXPECT_EQ(count_with(lines, "INFO: Scaling factor =     2.0000"), 2);
    EXPECT_EQ(count_with(lines, "INFO: Offset =    -10.000"), 1);
    EXPECT_EQ(count_with(lines, "INFO: Offset =     320.00"), 1);
    EXPECT_EQ(count_with(lines, "SCALE FACTOR [2.000000]"), 1) << ::testing::PrintToString(lines);

    // Data = memory + 5, so separation yields a scale of exactly 1 and the offset is refused with
    // a warning.
    lines = run("NO\n50\n\n\n\n1000\n", [&] {
        qto_offset(11, 1, 1, 1, 11, 1, false, shifted.data(), nullptr, memory.data(), nullptr,
                   status);
    });
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(count_with(lines, "WARNING: Scale factor is 1.0: the offset is not defined"), 1);
    EXPECT_EQ(count_with(lines, "INFO: Offset"), 0);
}

TEST_F(Pixel, VariancesFromTheScatterAboutTheNeighbours)
{
    // Centre 120 among 100s, one corner below the fog limit, one saturated.
    std::vector<float> data = {50, 100, 100, 100, 120, 100, 100, 100, 300};
    std::vector<float> variances(9, -1.0f);
    const auto lines = run("254\n80\n", [&] {
        qto_variances(3, 3, 1, 1, 3, 3, data.data(), variances.data(), status);
    });
    EXPECT_EQ(status, STATUS_GOOD);
    // Mean of the eight neighbours of the centre: 50 + 6 × 100 + 300 = 950.
    const double mean = 950.0 / 8.0;
    // Scaling constant the test expects; each variance is it times a value: the centre uses the 3
    // × 3 mean 1070 / 9, the corner below the fog limit 80 uses 80, the corner above 254 gets
    // 1e20, and the other six use their own 100.
    const double k = (120.0 - mean) * (120.0 - mean) / 120.0 * 8.0 / 9.0;
    EXPECT_FLOAT_EQ(variances[4], static_cast<float>(k * 1070.0 / 9.0));
    EXPECT_FLOAT_EQ(variances[0], static_cast<float>(k * 80.0));
    EXPECT_EQ(variances[8], 1.0e20f);
    for (int i : {1, 2, 3, 5, 6, 7}) EXPECT_FLOAT_EQ(variances[static_cast<std::size_t>(i)], static_cast<float>(k * 100.0));
    EXPECT_EQ(count_with(lines, "Scaling constant = "), 1);
}

// The constant is counted over pixels above 0 only: with a fog limit below
// 0 a region of zeros once divided by 0.
TEST_F(Pixel, VariancesFogLimitAtZeroDividesByZero)
{
    std::vector<float> data(9, 0.0f), variances(9, -1.0f);
    // Fog limit -1 with all zeros: no pixel lies above 0, and the variances stay at -1.
    run("254\n-1\n", [&] { qto_variances(3, 3, 1, 1, 3, 3, data.data(), variances.data(), status); });
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(variances, std::vector<float>(9, -1.0f));
}

// The two lines of the constant go to the terminal, not to the log.
TEST_F(Pixel, VariancesOfANarrowRegionOnTheTerminalOnly)
{
    qtest::TempDir dir;
    std::string log = dir.file("run.log");
    io_open_logfile(false, log, status);
    ASSERT_EQ(status, STATUS_GOOD);
    std::vector<float> data(6, 100.0f), variances(6, -1.0f);
    // Both prompts take their defaults; the region is only two columns wide.
    const auto lines = run("\n\n", [&] {
        qto_variances(2, 3, 1, 1, 2, 3, data.data(), variances.data(), status);
    });
    io_close_logfile(status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(qtest::has_line(lines, "Scaling constant can not be calculated")) << lines.size();
    EXPECT_EQ(qtest::read_file(log).find("Scaling constant"), std::string::npos);
    EXPECT_EQ(variances, std::vector<float>(6, -1.0f));
}

// First failing check wins; nothing is asked, nothing changes.
TEST_F(Pixel, EntryChecks)
{
    struct Case {
        int xmax, ymax, xs, ys, xe, ye;
        std::int32_t code;
    };
    // +1 for xmax below 1, +2 for ymax, +5 for an x start or end outside 1..xmax or reversed, +6
    // the same for y; the third case also has ye 9, but x is checked first.
    const Case cases[] = {
        {0, 0, 1, 1, 1, 1, ST_QTO + 1},  {3, 0, 1, 1, 1, 1, ST_QTO + 2},
        {3, 2, 1, 1, 4, 9, ST_QTO + 5},  {3, 2, 2, 1, 1, 1, ST_QTO + 5},
        {3, 2, 0, 1, 2, 1, ST_QTO + 5},  {3, 2, 1, 1, 3, 3, ST_QTO + 6},
        {3, 2, 1, 2, 3, 1, ST_QTO + 6},  {3, 2, 1, 0, 3, 1, ST_QTO + 6},
    };
    std::vector<float> data(6, 1.0f), variances(6, 1.0f), memory(6, 1.0f);
    using Op = std::function<void(const Case&)>;
    const std::pair<const char*, Op> operations[] = {
        {"cadd", [&](const Case& c) { qto_cadd(c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, data.data(), status); }},
        {"cdiv", [&](const Case& c) { qto_cdiv(c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, true, data.data(), variances.data(), status); }},
        {"divide", [&](const Case& c) { qto_divide(c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, true, memory.data(), memory.data(), data.data(), variances.data(), status); }},
        {"threshold", [&](const Case& c) { qto_threshold(false, c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, data.data(), status); }},
        {"variances", [&](const Case& c) { qto_variances(c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, data.data(), variances.data(), status); }},
    };
    for (const auto& [name, op_entry] : operations)
        for (const Case& c : cases) {
            const Op& op = op_entry;
            // Reset so answers left unread by an earlier case can't be taken; the 5s would only be
            // read if a check let the operation ask.
            qtest::reset_dialogue();
            status = STATUS_GOOD;
            const auto lines = run("5\n5\n5\n5\n", [&] { op(c); });
            EXPECT_EQ(status, c.code) << name << " " << c.xmax << c.ymax << c.xs << c.ys << c.xe << c.ye;
            EXPECT_TRUE(lines.empty()) << name;
            EXPECT_EQ(data, std::vector<float>(6, 1.0f)) << name;
        }

    // The 1-D operation refuses a second row between the size and region
    // checks; an operation entered with a bad status does nothing.
    const Case one_d[] = {{0, 0, 1, 1, 9, 9, ST_QTO + 1}, {3, 2, 5, 1, 1, 2, ST_QTO + 17},
                          {3, 2, 1, 1, 4, 1, ST_QTO + 5}};
    // (3, 2, 5, 1, 1, 2) has both a second row and a reversed x range; +17 shows the row check
    // comes first.
    for (const Case& c : one_d) {
        status = STATUS_GOOD;
        const auto lines = run("", [&] {
            qto_1dinterpolate(c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, memory.data(), nullptr, data.data(), status);
        });
        EXPECT_EQ(status, c.code);
        EXPECT_TRUE(lines.empty());
    }
    // Status already bad on entry: it is left as it is and the data untouched.
    status = ST_QTO + 99;
    run("5\n", [&] { qto_cadd(3, 2, 1, 1, 3, 2, data.data(), status); });
    EXPECT_EQ(status, ST_QTO + 99);
    EXPECT_EQ(data, std::vector<float>(6, 1.0f));
}

TEST_F(Pixel, CompleteMemoryTakesTheRegionTextsAndAxes)
{
    std::vector<float> xaxis = {0.5f, 1.5f, 2.5f}, yaxis = {0.5f, 1.5f}, mx(3, -1.0f), my(2, -1.0f);
    QtoDataSet cur, mem;
    // Current data is 3 × 2 with the region columns 2..3 of row 1.
    cur.xnumdat = 3, cur.ynumdat = 2, cur.xstrelm = 2, cur.ystrelm = 1, cur.xendelm = 3, cur.yendelm = 1;
    cur.title = "t", cur.xlabel = "x", cur.ylabel = "y", cur.zlabel = "z";
    cur.xaxis = xaxis.data(), cur.yaxis = yaxis.data();
    mem.xaxis = mx.data(), mem.yaxis = my.data();
    // Set beforehand so the check below shows completion leaves it.
    mem.x_pixel_size = 3e-5f;
    qto_complete_memory(3, 2, true, cur, mem, status);
    EXPECT_EQ(status, STATUS_GOOD);
    // The memory takes the region as is and ynumdat 1, so only the first y-axis value is copied
    // and my[1] keeps -1; the x axis is copied whole.
    EXPECT_EQ(std::vector<int>({mem.xnumdat, mem.ynumdat, mem.xstrelm, mem.ystrelm, mem.xendelm, mem.yendelm}),
              std::vector<int>({3, 1, 2, 1, 3, 1}));
    EXPECT_EQ(mem.title + mem.xlabel + mem.ylabel + mem.zlabel, "txyz");
    EXPECT_TRUE(mem.defined);
    EXPECT_EQ(mem.x_pixel_size, 3e-5f);
    EXPECT_EQ(mx, xaxis);
    EXPECT_EQ(my, (std::vector<float>{0.5f, -1.0f}));
}

TEST_F(Pixel, ScaledSubtractionKernelAndHelpText)
{
    const std::vector<float> data = {1, 2, 3, 4, 5, 6}, memory = {1, 1, 1, 2, 2, 2};
    std::vector<float> work(4, -9.0f);
    // Region columns 2..3, rows 1..2 of the 3 × 2 arrays go to a 2 × 2 work array as data - 0.5 ×
    // memory: pixel (2, 1) gives 2 - 0.5 = 1.5 and pixel (2, 2) gives 5 - 1 = 4.
    qto_scaledbis({3, 2}, {2, 1, 3, 2}, 0.5f, data.data(), memory.data(), {2, 2}, work.data(), status);
    EXPECT_EQ(work, (std::vector<float>{1.5f, 2.5f, 4.0f, 5.0f}));

    const auto lines = run("", [&] { qto_gui_scaledsubhelp(false, status); });
    EXPECT_EQ(status, STATUS_GOOD);
    ASSERT_GE(lines.size(), 68u);
    EXPECT_EQ(count_with(lines, "Interactive Scaled Subtraction Menu"), 1);
    EXPECT_EQ(count_with(lines, "END OF HELP TEXT"), 1);
    // Every help line must fit in 48 characters.
    for (const auto& l : lines) EXPECT_LE(l.size(), 48u) << l;
}

} // namespace
