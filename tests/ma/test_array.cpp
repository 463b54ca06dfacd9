// Region operations and statistics: region checks, the special values and
// warnings, the statistics formulas, and addressing of arrays of different
// declared sizes.
#include "ma/ma.hpp"
#include "io/io.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace {

// A small XMAX by YMAX image whose element (x, y) starts as 10 * y + x.
struct Image {
    int xmax, ymax;
    std::vector<float> v;
    // Each element is set to 10 * y + x, so its value shows its own place: element (3, 2) holds
    // 23.
    Image(int xm, int ym) : xmax(xm), ymax(ym), v(static_cast<std::size_t>(xm) * ym)
    {
        for (int y = 1; y <= ym; ++y)
            for (int x = 1; x <= xm; ++x) at(x, y) = static_cast<float>(10 * y + x);
    }
    // X runs fastest. For example, (2, 3) in a 4-wide image is v[1 + 2 * 4] = v[9].
    float& at(int x, int y) { return v[static_cast<std::size_t>(x - 1 + (y - 1) * xmax)]; }
    float* data() { return v.data(); }
};

std::string position()
{
    std::string p = st_position();
    // Trailing blanks are cut. For an all-blank position, find_last_not_of gives npos, npos + 1
    // wraps to 0, and the whole string is erased.
    p.erase(p.find_last_not_of(' ') + 1);
    return p;
}

// ---- Region checks -----------------------------------------------------------

struct RegionCase {
    int xmax, ymax, xs, ys, xe, ye;
    // The codes used are 1 (bad xmax), 2 (bad ymax), 5 (bad x range) and 6 (bad y range).
    int code; // expected status - 20000, 0 for good
};

// The cases also fix the order of the checks. {-1, -1, 9, 9, ...} gives 1 although ymax and x are
// bad too, so xmax is checked first. {4, 3, 9, 9, 1, 1} gives 5, not 6, so x is checked before y.
// A start above the end fails like an end past the size.
const RegionCase region_cases[] = {
    {4, 3, 1, 1, 4, 3, 0},  {4, 3, 2, 2, 2, 2, 0},  {0, 3, 1, 1, 1, 1, 1},  {4, 0, 1, 1, 1, 1, 2},
    {4, 3, 1, 1, 5, 3, 5},  {4, 3, 3, 1, 2, 3, 5},  {4, 3, 1, 1, 4, 4, 6},  {4, 3, 1, 3, 4, 2, 6},
    {4, 3, 0, 1, 4, 3, 5},  {4, 3, 1, 0, 4, 3, 6},  {-1, -1, 9, 9, 1, 1, 1}, {4, 3, 9, 9, 1, 1, 5},
};

// Every one-array operation, run on IMAGE over the case's region.
using OneArrayOp = std::function<void(Image&, const RegionCase&, std::int32_t&)>;

std::vector<std::pair<const char*, OneArrayOp>> one_array_ops()
{
    // These are static so the lambdas can use them without captures. Their values are never
    // checked. The mask is larger than the 4 by 3 image because ma_l1value writes into it and not
    // into the image.
    static std::vector<MaskByte> mask(64);
    static float f1, f2, f3, f4, f5, f6, f7, g1, g2, g3, g4;
    static int flag;
    return {
        {"MA_RVALUE", [](Image& a, const RegionCase& c, std::int32_t& s) {
             ma_rvalue(c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, 7.0f, a.data(), s);
         }},
        {"MA_L1VALUE", [](Image&, const RegionCase& c, std::int32_t& s) {
             ma_l1value(c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, true, mask.data(), s);
         }},
        {"MA_RCADD", [](Image& a, const RegionCase& c, std::int32_t& s) {
             ma_rcadd(c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, 1.0f, a.data(), s);
         }},
        {"MA_RCMULT", [](Image& a, const RegionCase& c, std::int32_t& s) {
             ma_rcmult(c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, 2.0f, a.data(), s);
         }},
        {"MA_LOGARITHM", [](Image& a, const RegionCase& c, std::int32_t& s) {
             ma_logarithm(c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, a.data(), s);
         }},
        {"MA_POWER", [](Image& a, const RegionCase& c, std::int32_t& s) {
             ma_power(c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, 2.0f, a.data(), flag, s);
         }},
        {"MA_RFLIP", [](Image& a, const RegionCase& c, std::int32_t& s) {
             ma_rflip(true, c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, a.data(), s);
         }},
        {"MA_THRESHOLD", [](Image& a, const RegionCase& c, std::int32_t& s) {
             ma_threshold(c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, true, true, 12.0f, 20.0f, a.data(), s);
         }},
        {"MA_RMAX", [](Image& a, const RegionCase& c, std::int32_t& s) {
             ma_rmax(c.xmax, c.ymax, a.data(), c.xs, c.ys, c.xe, c.ye, f2, s);
         }},
        {"MA_RMIN", [](Image& a, const RegionCase& c, std::int32_t& s) {
             ma_rmin(c.xmax, c.ymax, a.data(), c.xs, c.ys, c.xe, c.ye, f3, s);
         }},
        {"MA_RMINMAX", [](Image& a, const RegionCase& c, std::int32_t& s) {
             ma_rminmax(c.xmax, c.ymax, a.data(), c.xs, c.ys, c.xe, c.ye, f3, f4, s);
         }},
        {"MA_RMEAN", [](Image& a, const RegionCase& c, std::int32_t& s) {
             ma_rmean(c.xmax, c.ymax, a.data(), c.xs, c.ys, c.xe, c.ye, f5, s);
         }},
        {"MA_SATURATED", [](Image& a, const RegionCase& c, std::int32_t& s) {
             ma_saturated(c.xmax, c.ymax, a.data(), c.xs, c.ys, c.xe, c.ye, 20.0f, flag, s);
         }},
        {"MA_STATISTICS", [](Image& a, const RegionCase& c, std::int32_t& s) {
             ma_statistics(c.xmax, c.ymax, a.data(), c.xs, c.ys, c.xe, c.ye, f1, f2, f3, f4, f5, f6, f7, g1, g2,
                           g3, g4, s);
         }},
    };
}

// For every bad region and every operation, the status must be ST_MA plus the case's code and the
// image must be untouched. The position must name the refusing routine; MA_STATISTICS is the one
// whose version is V0.4.
TEST(RegionCheck, EveryOneArrayOperationRefusesABadRegionAndTouchesNothing)
{
    for (const RegionCase& c : region_cases) {
        if (c.code == 0) continue;
        for (auto& [name, op] : one_array_ops()) {
            qtest::reset_dialogue();
            Image a(4, 3);
            const std::vector<float> before = a.v;
            std::int32_t status = STATUS_GOOD;
            qtest::TerminalCapture terminal; // ma_rvalue's diagnostic line
            op(a, c, status);
            EXPECT_EQ(status, ST_MA + c.code) << name << " region " << c.xs << ".." << c.xe << " x " << c.ys
                                              << ".." << c.ye;
            EXPECT_EQ(a.v, before) << name;
            EXPECT_EQ(position(), std::string("Subroutine ") + name + (name == std::string("MA_STATISTICS")
                                                                               ? " V0.4"
                                                                               : " V0.1"));
        }
    }
}

TEST(RegionCheck, GoodRegionsLeaveTheStatusGood)
{
    for (const RegionCase& c : region_cases) {
        if (c.code != 0 || c.xs == c.xe) continue; // a one-element region has its own statistics rule
        for (auto& [name, op] : one_array_ops()) {
            qtest::reset_dialogue();
            Image a(4, 3);
            std::int32_t status = STATUS_GOOD;
            op(a, c, status);
            EXPECT_EQ(status, STATUS_GOOD) << name;
        }
    }
}

TEST(RegionCheck, RvalueWritesTheLimitsOnStandardOutputOnly)
{
    struct Case {
        int xs, ys, xe, ye;
        std::int32_t status;
        const char* line;
    };
    // Only the failing axis gets a line. In the y case x runs 2..3 within 4, so only the y values
    // are written, each right-aligned in eight characters.
    const Case cases[] = {
        {1, 1, 9, 2, ST_MA + 5, "x_start_element, x_end_element, x_max =        1       9       4"},
        {2, 3, 3, 1, ST_MA + 6, "y_start_element, y_end_element, y_max =        3       1       3"},
    };
    for (const Case& c : cases) {
        qtest::reset_dialogue();
        Image a(4, 3);
        std::int32_t status = STATUS_GOOD;
        qtest::TerminalCapture terminal;
        ma_rvalue(4, 3, c.xs, c.ys, c.xe, c.ye, 0.0f, a.data(), status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(terminal.lines(), std::vector<std::string>{c.line});
    }
}

TEST(RegionCheck, EnteredWithABadStatusDoesNothingButRecordItsPosition)
{
    qtest::reset_dialogue();
    Image a(4, 3);
    const std::vector<float> before = a.v;
    // This is a status from the io part, entered as if an earlier call had failed.
    std::int32_t status = ST_IO + 1001;
    ma_rcadd(4, 3, 1, 1, 4, 3, 5.0f, a.data(), status);
    EXPECT_EQ(status, ST_IO + 1001);
    EXPECT_EQ(a.v, before);
    EXPECT_EQ(position(), "Subroutine MA_RCADD V0.1");
    status = ST_IO + 1001;
    // With a bad status on entry, ma_exdigit returns -1 and leaves the status as it was.
    EXPECT_EQ(ma_exdigit(123, 1, status), -1);
}

// Regression: the clipping, two-array, move and scaling operations took the
// start of the region on trust, so a start of 0 wrote before the array.
TEST(RegionCheck, StartBelowOneIsRefusedByEveryOperation)
{
    // B is the array every case could write into. A is shared as the source and is never reset,
    // which is safe only because each refused call writes nothing.
    Image a(4, 3), b(4, 3);
    const std::vector<float> before = b.v;
    struct Case {
        const char* name;
        std::function<void(std::int32_t&)> run;
        std::int32_t expected;
    };
    // The targets of ma_rmove have their own codes, 9 for x and 10 for y, so a bad target can be
    // told from a bad source (5 or 6).
    const Case cases[] = {
        {"threshold x", [&](std::int32_t& s) { ma_threshold(4, 3, 0, 1, 2, 2, true, false, 0, 0, b.data(), s); },
         ST_MA + 5},
        {"threshold y", [&](std::int32_t& s) { ma_threshold(4, 3, 1, 0, 2, 2, true, false, 0, 0, b.data(), s); },
         ST_MA + 6},
        {"radd", [&](std::int32_t& s) { ma_radd(4, 3, 0, 1, 2, 2, a.data(), 4, 3, b.data(), s); }, ST_MA + 5},
        {"rcopy", [&](std::int32_t& s) { ma_rcopy(4, 3, a.data(), 1, -2, 2, 2, 4, 3, b.data(), s); }, ST_MA + 6},
        {"rmove source", [&](std::int32_t& s) { ma_rmove(4, 3, a.data(), 0, 1, 2, 2, 4, 3, 1, 1, b.data(), s); },
         ST_MA + 5},
        {"rmove target x",
         [&](std::int32_t& s) { ma_rmove(4, 3, a.data(), 1, 1, 2, 2, 4, 3, 0, 1, b.data(), s); }, ST_MA + 9},
        {"rmove target y",
         [&](std::int32_t& s) { ma_rmove(4, 3, a.data(), 1, 1, 2, 2, 4, 3, 1, -5, b.data(), s); }, ST_MA + 10},
        {"1dintercorr",
         [&](std::int32_t& s) { ma_1dintercorr(4, 0, 2, 1.0f, 2.0f, 2.0f, a.data(), b.data(), s); }, ST_MA + 5},
    };
    for (const Case& c : cases) {
        qtest::reset_dialogue();
        std::int32_t status = STATUS_GOOD;
        c.run(status);
        EXPECT_EQ(status, c.expected) << c.name;
        EXPECT_EQ(b.v, before) << c.name;
    }
}

TEST(RegionCheck, TwoArraysAreCheckedAgainstTheSmallerSize)
{
    const struct {
        int xmax1, ymax1, xmax2, ymax2, xe, ye;
        std::int32_t expected;
    } cases[] = {
        {4, 3, 3, 3, 4, 3, ST_MA + 5}, {3, 3, 4, 3, 4, 3, ST_MA + 5}, {4, 2, 4, 3, 4, 3, ST_MA + 6},
        {4, 3, 0, 3, 1, 1, ST_MA + 1}, {4, 3, 4, 0, 1, 1, ST_MA + 2}, {5, 4, 4, 3, 4, 3, STATUS_GOOD},
    };
    for (const auto& c : cases) {
        qtest::reset_dialogue();
        Image a(5, 4), b(5, 4);
        std::int32_t status = STATUS_GOOD;
        ma_rsubtract(c.xmax1, c.ymax1, 1, 1, c.xe, c.ye, a.data(), c.xmax2, c.ymax2, b.data(), status);
        EXPECT_EQ(status, c.expected) << c.xmax1 << " " << c.xmax2;
    }
}

// ---- In-place operations -------------------------------------------------------

TEST(InPlace, ConstantsAndValuesTouchOnlyTheRegion)
{
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    Image a(4, 3);
    // Element (3, 2) is 23: adding 100 gives 123 and the product below doubles it to 246. Element
    // (4, 3) lies outside both regions and keeps 34.
    ma_rcadd(4, 3, 2, 2, 3, 3, 100.0f, a.data(), status);
    ma_rcmult(4, 3, 3, 2, 3, 3, 2.0f, a.data(), status);
    ma_rvalue(4, 3, 4, 1, 4, 1, -1.0f, a.data(), status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(a.at(1, 1), 11.0f);
    EXPECT_EQ(a.at(4, 1), -1.0f);
    EXPECT_EQ(a.at(2, 2), 122.0f);
    EXPECT_EQ(a.at(3, 2), 246.0f);
    EXPECT_EQ(a.at(3, 3), 266.0f);
    EXPECT_EQ(a.at(4, 3), 34.0f);

    std::vector<MaskByte> mask(12, 0);
    // Columns 2..3 of rows 1..2 in a 4-wide mask are indices 1, 2, 5 and 6.
    ma_l1value(4, 3, 2, 1, 3, 2, true, mask.data(), status);
    EXPECT_EQ(mask, (std::vector<MaskByte>{0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0}));
    // Element (3, 2) is index 2 + 4 = 6, set back to 0.
    ma_l1value(4, 3, 3, 2, 3, 2, false, mask.data(), status);
    EXPECT_EQ(mask[6], 0);
}

TEST(InPlace, LogarithmMarksValuesNotAboveTheLimitAfterTheWholeRegion)
{
    qtest::reset_dialogue();
    std::vector<float> v = {1.0e-37f, 1.0f, 1000.0f, -5.0f, 0.0f, 100.0f};
    std::int32_t status = STATUS_GOOD;
    // Base-10 logarithms: 1000 gives 3 and 1 gives 0. 1.0e-37, -5 and 0 all get -38. Since the
    // last element, 100, still becomes 2, the warning status is set only after the whole region is
    // done.
    ma_logarithm(3, 2, 1, 1, 3, 2, v.data(), status);
    EXPECT_EQ(status, ST_MA + 1004);
    EXPECT_EQ(position(), "Subroutine MA_LOGARITHM V0.1");
    EXPECT_EQ(v, (std::vector<float>{-38.0f, 0.0f, 3.0f, -38.0f, -38.0f, 2.0f}));

    qtest::reset_dialogue();
    status = STATUS_GOOD;
    std::vector<float> w = {10.0f, 1.0e-36f};
    // 1.0e-36 is still above the limit and gets its real logarithm, so the limit lies between
    // 1.0e-37 and 1.0e-36.
    ma_logarithm(2, 1, 1, 1, 2, 1, w.data(), status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_FLOAT_EQ(w[1], -36.0f);
}

TEST(InPlace, PowerCases)
{
    const struct {
        float power;
        std::vector<float> in, out;
        int flag;
    } cases[] = {
        {0.5f, {-4.0f, 9.0f}, {0.0f, 3.0f}, 1},
        {-1.0f, {0.0f, 4.0f}, {1.7e38f, 0.25f}, 2},
        {1.0f, {-4.0f, 9.0f}, {-4.0f, 9.0f}, 0},
        {2.0f, {-4.0f, 9.0f}, {16.0f, 81.0f}, 0},
        {0.0f, {-4.0f, 0.0f}, {1.0f, 1.0f}, 0},
        {3.0f, {-2.0f, 1.5f}, {-8.0f, 3.375f}, 0},
    };
    for (const auto& c : cases) {
        qtest::reset_dialogue();
        std::vector<float> v = c.in;
        // The flag starts at 99 so each case proves the call writes it.
        int flag = 99;
        std::int32_t status = STATUS_GOOD;
        ma_power(2, 1, 1, 1, 2, 1, c.power, v.data(), flag, status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(v, c.out) << c.power;
        EXPECT_EQ(flag, c.flag) << c.power;
    }
    qtest::reset_dialogue();
    std::vector<float> v = {-8.0f};
    int flag = 0;
    std::int32_t status = STATUS_GOOD;
    // Only the square root case catches negatives; -8 to the power 1.5 gives NaN and a good
    // status.
    ma_power(1, 1, 1, 1, 1, 1, 1.5f, v.data(), flag, status); // what the double power function gives
    EXPECT_TRUE(std::isnan(v[0]));
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST(InPlace, FlipExchangesColumnsOrRowsAndKeepsTheMiddle)
{
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    Image a(5, 4);
    // Columns 1..4 of row 2 are reversed. Column 5 and the other rows keep their values.
    ma_rflip(true, 5, 4, 1, 2, 4, 2, a.data(), status); // four columns of row 2
    EXPECT_EQ(a.at(1, 2), 24.0f);
    EXPECT_EQ(a.at(2, 2), 23.0f);
    EXPECT_EQ(a.at(3, 2), 22.0f);
    EXPECT_EQ(a.at(4, 2), 21.0f);
    EXPECT_EQ(a.at(5, 2), 25.0f);
    EXPECT_EQ(a.at(1, 1), 11.0f);

    Image b(5, 4);
    // Rows 1..3 of columns 2..3 are exchanged top for bottom: (2, 1) gets 32 from row 3. The
    // middle row 2 stays in place.
    ma_rflip(false, 5, 4, 2, 1, 3, 3, b.data(), status); // three rows
    EXPECT_EQ(b.at(2, 1), 32.0f);
    EXPECT_EQ(b.at(3, 3), 13.0f);
    EXPECT_EQ(b.at(2, 2), 22.0f);
    EXPECT_EQ(b.at(1, 1), 11.0f);
    EXPECT_EQ(b.at(4, 3), 34.0f);

    Image c(5, 4);
    const std::vector<float> before = c.v;
    // A region of one element flips onto itself in both directions.
    ma_rflip(true, 5, 4, 3, 3, 3, 3, c.data(), status);
    ma_rflip(false, 5, 4, 3, 3, 3, 3, c.data(), status);
    EXPECT_EQ(c.v, before);
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST(InPlace, ThresholdCases)
{
    const struct {
        bool low_flag, high_flag;
        float low, high;
        std::vector<float> out;
        std::int32_t status;
    } cases[] = {
        {true, true, 5.0f, 5.0f, {5.0f, 5.0f, 5.0f, 5.0f}, STATUS_GOOD},
        {true, true, 6.0f, 5.0f, {1.0f, 5.0f, 6.0f, 9.0f}, ST_MA + 13},
        {true, false, 5.5f, 0.0f, {5.5f, 5.5f, 6.0f, 9.0f}, STATUS_GOOD},
        {false, true, 0.0f, 6.0f, {1.0f, 5.0f, 6.0f, 6.0f}, STATUS_GOOD},
        {false, false, 6.0f, 5.0f, {1.0f, 5.0f, 6.0f, 9.0f}, STATUS_GOOD},
    };
    for (const auto& c : cases) {
        qtest::reset_dialogue();
        std::vector<float> v = {1.0f, 5.0f, 6.0f, 9.0f};
        std::int32_t status = STATUS_GOOD;
        ma_threshold(2, 2, 1, 1, 2, 2, c.low_flag, c.high_flag, c.low, c.high, v.data(), status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(v, c.out);
    }
}

// ---- Statistics ----------------------------------------------------------------

struct Stats {
    // The four outputs in f start at 1, so a result of 0 proves they were written.
    float max = 0, min = 0, mean = 0, total = 0, rms = 0, sigma = 0, skew = 0, f[4] = {1, 1, 1, 1};
    std::int32_t status = STATUS_GOOD;
};

Stats statistics(std::vector<float> v, int xmax)
{
    qtest::reset_dialogue();
    Stats s;
    // Integer division drops any tail that does not fill a row. The caller below uses 1001 values
    // in rows of 77, which makes exactly 13 rows.
    const int ymax = static_cast<int>(v.size()) / xmax;
    ma_statistics(xmax, ymax, v.data(), 1, 1, xmax, ymax, s.max, s.min, s.mean, s.total, s.rms, s.sigma, s.skew,
                  s.f[0], s.f[1], s.f[2], s.f[3], s.status);
    return s;
}

TEST(Statistics, SmallRegionIsExact)
{
    // For 1, 2, 3 and 10: the total is 16 and the mean 4. The squares sum to 114, so rms =
    // sqrt(114 / 4). The deviations -3, -2, -1 and 6 square to 50, giving sigma = sqrt(50 / 3)
    // with n - 1. They cube to 180, giving skew = 180 / (4 sigma^3).
    const Stats s = statistics({1.0f, 2.0f, 3.0f, 10.0f}, 2);
    EXPECT_EQ(s.status, STATUS_GOOD);
    EXPECT_EQ(s.max, 10.0f);
    EXPECT_EQ(s.min, 1.0f);
    EXPECT_EQ(s.mean, 4.0f);
    EXPECT_EQ(s.total, 16.0f);
    EXPECT_EQ(s.rms, static_cast<float>(std::sqrt(114.0 / 4.0)));
    const double sigma = std::sqrt(50.0 / 3.0);
    EXPECT_EQ(s.sigma, static_cast<float>(sigma));
    EXPECT_EQ(s.skew, static_cast<float>(180.0 / (4.0 * sigma * sigma * sigma)));
    for (float f : s.f) EXPECT_EQ(f, 0.0f);

    // For 1..4 the mean is 2.5. The squared deviations sum to 5, and the cubes cancel, so the skew
    // is exactly 0.
    const Stats t = statistics({1.0f, 2.0f, 3.0f, 4.0f}, 4);
    EXPECT_EQ(t.sigma, static_cast<float>(std::sqrt(5.0 / 3.0)));
    EXPECT_EQ(t.skew, 0.0f);
}

TEST(Statistics, ConstantRegionHasNoSpreadOrSkew)
{
    // With sigma 0 the skewness would divide by zero, yet it is reported as 0 with a good status.
    const Stats s = statistics(std::vector<float>(12, 3.25f), 4);
    EXPECT_EQ(s.status, STATUS_GOOD);
    EXPECT_EQ(s.sigma, 0.0f);
    EXPECT_EQ(s.skew, 0.0f);
    EXPECT_EQ(s.mean, 3.25f);
}

// Regression: a one-element region divided by n - 1 = 0 and returned NaN
// for the deviation and skewness with a good status.
TEST(Statistics, OneElementRegionGivesAClearStatusNotNaN)
{
    const Stats s = statistics({7.5f}, 1);
    // One element gives ST_MA + 1014. Every result is still filled, with sigma and skew set to 0.
    EXPECT_EQ(s.status, ST_MA + 1014);
    EXPECT_EQ(position(), "Subroutine MA_STATISTICS V0.4");
    EXPECT_EQ(s.max, 7.5f);
    EXPECT_EQ(s.min, 7.5f);
    EXPECT_EQ(s.mean, 7.5f);
    EXPECT_EQ(s.total, 7.5f);
    EXPECT_EQ(s.rms, 7.5f);
    EXPECT_EQ(s.sigma, 0.0f);
    EXPECT_EQ(s.skew, 0.0f);
}

TEST(Statistics, SumsAreTakenInDoublePrecision)
{
    // In 32-bit sums 1e8 + 1 == 1e8: the ones would vanish.
    std::vector<float> v(1001, 1.0f);
    v[0] = 1.0e8f;
    // The sum is 1e8 + 1000 = 100001000, which a float holds exactly, so the total must match to
    // the last unit.
    const Stats s = statistics(v, 7 * 11);
    ASSERT_EQ(v.size(), 1001u);
    EXPECT_EQ(s.total, 100001000.0f);
    qtest::reset_dialogue();
    float mean = 0.0f;
    std::int32_t status = STATUS_GOOD;
    // The mean of the same 77 by 13 array must equal the double quotient rounded once to float.
    ma_rmean(77, 13, v.data(), 1, 1, 77, 13, mean, status);
    EXPECT_EQ(mean, static_cast<float>(100001000.0 / 1001.0));
}

TEST(Statistics, SearchesStartAtTheLimits)
{
    qtest::reset_dialogue();
    std::vector<float> v(6, -3.0e38f);
    float maximum = 0.0f, minimum = 0.0f, lo = 0, hi = 0;
    std::int32_t status = STATUS_GOOD;
    ma_rmax(3, 2, v.data(), 1, 1, 3, 2, maximum, status);
    // Every value lies below -1.7e38, the starting point of the maximum search, so that start is
    // returned.
    EXPECT_EQ(maximum, -1.7e38f);
    std::vector<float> w(6, 3.0e38f);
    ma_rmin(3, 2, w.data(), 1, 1, 3, 2, minimum, status);
    // The minimum search starts at 1.7e38, so values above it all give 1.7e38.
    EXPECT_EQ(minimum, 1.7e38f);

    Image a(4, 3);
    // In columns 2..3 of rows 2..3 the values run from 22 to 33.
    ma_rminmax(4, 3, a.data(), 2, 2, 3, 3, lo, hi, status);
    EXPECT_EQ(lo, 22.0f);
    EXPECT_EQ(hi, 33.0f);
    int count = -1;
    // Six values count because the level 23 itself counts as saturated.
    ma_saturated(4, 3, a.data(), 1, 1, 4, 3, 23.0f, count, status);
    EXPECT_EQ(count, 6); // 23, 24, 31..34
    EXPECT_EQ(status, STATUS_GOOD);
}

// ---- Two arrays ----------------------------------------------------------------

TEST(TwoArrays, DifferentDeclaredSizesAddressTheSamePixel)
{
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    Image in(3, 3);  // element (x, y) = 10 y + x
    Image out(5, 4); // the same pattern, another stride
    // Each array is addressed with its own width. Out's (2, 2) gets 22 + 22 = 44 and (3, 3) gets
    // 66. Element (4, 3) lies outside the region and keeps 34, as does row 1.
    ma_radd(3, 3, 2, 2, 3, 3, in.data(), 5, 4, out.data(), status);
    EXPECT_EQ(out.at(2, 2), 44.0f);
    EXPECT_EQ(out.at(3, 3), 66.0f);
    EXPECT_EQ(out.at(4, 3), 34.0f);
    EXPECT_EQ(out.at(1, 2), 21.0f);

    Image copy(5, 4);
    ma_rvalue(5, 4, 1, 1, 5, 4, 0.0f, copy.data(), status);
    // Copy was zeroed first. Only rows 2..3 of columns 1..3 are copied, so (1, 1) and (4, 2) stay
    // 0.
    ma_rcopy(3, 3, in.data(), 1, 2, 3, 3, 5, 4, copy.data(), status);
    EXPECT_EQ(copy.at(1, 2), 21.0f);
    EXPECT_EQ(copy.at(3, 3), 33.0f);
    EXPECT_EQ(copy.at(1, 1), 0.0f);
    EXPECT_EQ(copy.at(4, 2), 0.0f);
    EXPECT_EQ(status, STATUS_GOOD);

    // Axis arrays are copied as arrays of one row.
    std::vector<float> axis = {0.5f, 1.5f, 2.5f}, maxis(8, 0.0f);
    ma_rcopy(3, 1, axis.data(), 1, 1, 3, 1, 8, 1, maxis.data(), status);
    EXPECT_EQ(maxis[2], 2.5f);
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST(TwoArrays, Arithmetic)
{
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    std::vector<float> a = {2.0f, 4.0f}, b = {10.0f, 10.0f};
    // The second array is the one changed: b - a gives 8, 6. Then b * a gives 16, 24, and b / a
    // brings it back to 8, 6.
    ma_rsubtract(2, 1, 1, 1, 2, 1, a.data(), 2, 1, b.data(), status);
    EXPECT_EQ(b, (std::vector<float>{8.0f, 6.0f}));
    ma_rmultiply(2, 1, 1, 1, 2, 1, a.data(), 2, 1, b.data(), status);
    EXPECT_EQ(b, (std::vector<float>{16.0f, 24.0f}));
    ma_rdivide(2, 1, 1, 1, 2, 1, a.data(), 2, 1, b.data(), status);
    EXPECT_EQ(b, (std::vector<float>{8.0f, 6.0f}));
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST(TwoArrays, DivisionByZeroMarksTheElementAndWarnsAfterTheWholeRegion)
{
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    std::vector<float> divisor = {2.0f, 0.0f, 4.0f, 0.0f, 8.0f, 1.0f};
    std::vector<float> b = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    ma_rdivide(3, 2, 1, 1, 3, 2, divisor.data(), 3, 2, b.data(), status);
    EXPECT_EQ(status, ST_MA + 1003);
    EXPECT_EQ(position(), "Subroutine MA_RDIVIDE V0.1");
    // Every element is processed and the warning status is set only afterwards; each division by
    // zero stores the same marker.
    EXPECT_EQ(b, (std::vector<float>{0.5f, -1.7014117e38f, 0.25f, -1.7014117e38f, 0.125f, 1.0f}));
    std::uint32_t bits = 0;
    // The marker is also checked bit for bit, so a neighbouring float would fail.
    std::memcpy(&bits, &b[1], 4);
    EXPECT_EQ(bits, 0xFEFFFFFFu);
}

TEST(TwoArrays, VariancesOfAProductAndTheWeightedAverage)
{
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    const std::vector<float> a = {2.0f, 3.0f, 5.0f}, va = {1.0f, 0.0f, 2.0f};
    std::vector<float> b = {4.0f, 7.0f, 1.0f}, vb = {0.5f, 0.0f, 2.0f};
    ma_rvarmult(3, 1, 1, 1, 3, 1, a.data(), va.data(), 3, 1, b.data(), vb.data(), status);
    // The new variance is b^2 va + a^2 vb. The first element gives 16 * 1 + 4 * 0.5 = 18 and the
    // third 1 * 2 + 25 * 2 = 52. B itself keeps its values.
    EXPECT_EQ(vb, (std::vector<float>{16.0f * 1.0f + 4.0f * 0.5f, 0.0f, 1.0f * 2.0f + 25.0f * 2.0f}));
    EXPECT_EQ(b, (std::vector<float>{4.0f, 7.0f, 1.0f}));

    vb = {3.0f, 0.0f, 2.0f};
    // With S = va + vb, the first element has S = 4, giving (4 * 1 + 2 * 3) / 4 = 2.5 and variance
    // 1 * 3 / 4 = 0.75. The second has no variance on either side: (3 + 7) / 2 = 5. The third has
    // S = 4, giving (1 * 2 + 5 * 2) / 4 = 3 and variance 1.
    ma_waverage(3, 1, 1, 1, 3, 1, a.data(), va.data(), 3, 1, b.data(), vb.data(), status);
    // (B VA + A VB) / S and VA VB / S; no variance at all: plain mean, 0.
    EXPECT_EQ(b, (std::vector<float>{(4.0f * 1.0f + 2.0f * 3.0f) / 4.0f, 5.0f, 3.0f}));
    EXPECT_EQ(vb, (std::vector<float>{0.75f, 0.0f, 1.0f}));
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST(TwoArrays, MovePlacesTheBlockAndRefusesOneThatRunsOver)
{
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    std::vector<float> big(100 * 100, 1.0f), out(100 * 100, 0.0f);
    // A 10-wide block placed at x 95 would end at 104, past 100. It is refused with ST_MA + 9
    // before anything is written, so out still sums to 0.
    ma_rmove(100, 100, big.data(), 1, 1, 10, 10, 100, 100, 95, 1, out.data(), status);
    EXPECT_EQ(status, ST_MA + 9);
    EXPECT_EQ(std::accumulate(out.begin(), out.end(), 0.0f), 0.0f);

    qtest::reset_dialogue();
    status = STATUS_GOOD;
    // Placed at y 92, the block would end at row 101, so it is refused with code 10.
    ma_rmove(100, 100, big.data(), 1, 1, 10, 10, 100, 100, 1, 92, out.data(), status);
    EXPECT_EQ(status, ST_MA + 10);

    qtest::reset_dialogue();
    status = STATUS_GOOD;
    Image in(4, 3), dst(6, 5);
    // The block's corner (2, 2) lands at (4, 4) and (4, 3) lands at (6, 5). Element (3, 4) is
    // outside the block and keeps 43.
    ma_rmove(4, 3, in.data(), 2, 2, 4, 3, 6, 5, 4, 4, dst.data(), status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(dst.at(4, 4), 22.0f);
    EXPECT_EQ(dst.at(6, 5), 34.0f);
    EXPECT_EQ(dst.at(3, 4), 43.0f);
}

TEST(TwoArrays, OverlappingMoveWithinOneArrayCopiesTheOriginalBlock)
{
    // The offsets cover a target overlapping down-right, the same place, one shifted only along x
    // and one shifted only along y.
    for (const auto& [xo, yo] : {std::pair{2, 2}, std::pair{1, 1}, std::pair{3, 1}, std::pair{1, 3}}) {
        qtest::reset_dialogue();
        std::int32_t status = STATUS_GOOD;
        Image a(6, 6);
        Image expected(6, 6);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) expected.at(xo + i, yo + j) = Image(6, 6).at(2 + i, 2 + j);
        // With source and target the same array, the result must equal a copy made from the block
        // as it was before any element moved.
        ma_rmove(6, 6, a.data(), 2, 2, 4, 4, 6, 6, xo, yo, a.data(), status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(a.v, expected.v) << xo << "," << yo;
    }
}

// ---- Helpers -----------------------------------------------------------------------

TEST(Helpers, InterCorrectionIsOneAtX1AndFactorAtX2)
{
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    const std::vector<float> axis = {1.0f, 2.0f, 3.0f, 4.0f};
    std::vector<float> data = {10.0f, 10.0f, 10.0f, 10.0f};
    // With x1 = 2, x2 = 3 and factor 3, the multiplier is 1 + 2 (x - 2): -1 at axis value 1, 1 at
    // 2 and 3 at 3. Element 4 lies outside the range 1..3 and keeps 10.
    ma_1dintercorr(4, 1, 3, 2.0f, 3.0f, 3.0f, axis.data(), data.data(), status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(data, (std::vector<float>{-10.0f, 10.0f, 30.0f, 10.0f}));

    // Equal values at the two ends leave no slope. This gives ST_MA + 13 and the data is
    // unchanged.
    ma_1dintercorr(4, 1, 4, 2.0f, 2.0f, 3.0f, axis.data(), data.data(), status);
    EXPECT_EQ(status, ST_MA + 13);
    EXPECT_EQ(data, (std::vector<float>{-10.0f, 10.0f, 30.0f, 10.0f}));
}

TEST(Helpers, DecimalDigit)
{
    const struct {
        int value, n, digit;
    } cases[] = {{-123, 1, 3}, {-123, 3, 1}, {-123, 4, 0}, {7, 2, 0}, {7, 1, 7},
                 {INT_MIN, 10, 2}, {INT_MIN, 1, 8}, {2147483647, 10, 2}};
    for (const auto& c : cases) {
        qtest::reset_dialogue();
        std::int32_t status = STATUS_GOOD;
        EXPECT_EQ(ma_exdigit(c.value, c.n, status), c.digit) << c.value << " " << c.n;
        EXPECT_EQ(status, STATUS_GOOD);
    }
    // Positions outside 1..10 give 0 with ST_MA + 17.
    for (int n : {0, 11}) {
        qtest::reset_dialogue();
        std::int32_t status = STATUS_GOOD;
        EXPECT_EQ(ma_exdigit(7, n, status), 0);
        EXPECT_EQ(status, ST_MA + 17);
        EXPECT_EQ(position(), "Function Ma_exdigit V0.2");
    }
}

TEST(Helpers, SortCarriesTheSecondListAlong)
{
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    std::vector<float> a = {3.0f, 1.0f, 2.0f}, b = {30.0f, 10.0f, 20.0f};
    // A is sorted ascending and b is reordered the same way, so each pair stays together.
    ma_sort(3, 3, a.data(), b.data(), status);
    EXPECT_EQ(a, (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(b, (std::vector<float>{10.0f, 20.0f, 30.0f}));

    std::vector<float> one = {5.0f}, one_b = {50.0f};
    ma_sort(1, 1, one.data(), one_b.data(), status);
    EXPECT_EQ(one[0], 5.0f);

    // Values of at least 1.7e38 go to the end in an order the test does not fix. D follows its
    // partners: 2 had 3, 3 had 5 and 4 had 2.
    std::vector<float> c = {1.7e38f, 4.0f, 2.0f, 3.0e38f, 3.0f}, d = {1, 2, 3, 4, 5};
    ma_sort(5, 5, c.data(), d.data(), status);
    EXPECT_EQ(std::vector<float>(c.begin(), c.begin() + 3), (std::vector<float>{2.0f, 3.0f, 4.0f}));
    EXPECT_EQ(std::vector<float>(d.begin(), d.begin() + 3), (std::vector<float>{3, 5, 2}));
    EXPECT_GE(c[3], 1.7e38f);
    EXPECT_GE(c[4], 1.7e38f);
    EXPECT_EQ(status, STATUS_GOOD);
}

} // namespace
