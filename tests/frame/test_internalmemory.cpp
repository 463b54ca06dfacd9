// Internal memories and BLOCK COPY on small arrays, with the answers given
// in command mode.
#include "frame/qto.hpp"
#include "frame/qto_internal.hpp"
#include "io/io.hpp"
#include "support/dialogue_probe.hpp"
#include "support/fresh_program.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

class InternalMemory : public ::testing::Test {
protected:
    static constexpr int X = 6, Y = 4;

    void SetUp() override
    {
        qtest::fresh_program();
        for (int i = 0; i < X * Y; ++i) data[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
        for (int i = 0; i < X; ++i) xaxis[static_cast<std::size_t>(i)] = 10.0f + 2.0f * static_cast<float>(i);
        for (int i = 0; i < Y; ++i) yaxis[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
    }
    void TearDown() override
    {
        // Disarms any allocation failure a test armed, before the program state is reset.
        io_malloc_fail_at(0);
        qtest::fresh_program();
    }

    // 1-based access with x varying fastest: element i holds i + 1, so at(2, 1) is data[1] = 2 and
    // at(3, 2) is data[2 + 6] = 9.
    float& at(int x, int y) { return data[static_cast<std::size_t>((x - 1) + (y - 1) * X)]; }

    // INTERNAL MEMORY with the given answers; returns the terminal lines.
    std::vector<std::string> internal(const std::string& answers, int xmax = X, int ymax = Y)
    {
        qtest::Answers given(answers);
        qtest::TerminalCapture terminal;
        // The set points at the fixture's own arrays, so a recovery writes straight into data,
        // variances and the axes, and only the scalars are copied back below.
        QtoDataSet set;
        set.title = title;
        set.defined = defined;
        set.xnumdat = xnum;
        set.ynumdat = ynum;
        set.set_roi({xstr, ystr, xend, yend});
        set.xaxis = xaxis.data();
        set.yaxis = yaxis.data();
        set.data = data.data();
        set.variances = variances.data();
        // xmax and ymax are the program array size that a stored region must fit; with_variances
        // decides whether variances take part.
        qto_internalmemory({xmax, ymax}, with_variances, set, status);
        // Copies back what a recovery may change, so tests read the recovered title, defined flag,
        // extents and ROI from the fixture fields.
        title = set.title;
        defined = set.defined;
        xnum = set.xnumdat;
        ynum = set.ynumdat;
        xstr = set.xstrelm;
        ystr = set.ystrelm;
        xend = set.xendelm;
        yend = set.yendelm;
        return terminal.lines();
    }

    // As the tests use it, YES copies a data block into a memory and NO copies a memory block into
    // the data; the answers that follow are the memory number, the block corners x1, y1, x2, y2
    // and the target x, y.
    std::vector<std::string> block(const std::string& answers)
    {
        qtest::Answers given(answers);
        qtest::TerminalCapture terminal;
        qto_blockcopy(false, with_variances, X, Y, xnum, ynum, data.data(), variances.data(),
                      status);
        return terminal.lines();
    }

    std::vector<float> data = std::vector<float>(X * Y);
    std::vector<float> variances = std::vector<float>(X * Y, 1.0f);
    std::vector<float> xaxis = std::vector<float>(X), yaxis = std::vector<float>(Y);
    bool with_variances = true;
    std::string title = "first";
    bool defined = true;
    // The starting ROI (2..3, 1..2) is the 2 by 2 region that the save tests store.
    int xnum = X, ynum = Y, xstr = 2, ystr = 1, xend = 3, yend = 2;
    std::int32_t status = STATUS_GOOD;
};

bool contains(const std::vector<std::string>& lines, const std::string& text)
{
    return qtest::has_line(lines, text);
}

TEST_F(InternalMemory, SaveClearRecover)
{
    // YES saves the ROI into memory 1; everything is then wiped, so only the recovery with NO can
    // bring back what is checked.
    internal("YES\n1\n");
    ASSERT_EQ(status, STATUS_GOOD);
    std::fill(data.begin(), data.end(), 0.0f);
    std::fill(variances.begin(), variances.end(), 0.0f);
    xstr = ystr = 1;
    xend = yend = 1;
    title = "other";
    defined = false;
    const auto lines = internal("NO\n1\n");
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(contains(lines, "INFO: There are currently  1 active data regions stored internally"));
    EXPECT_TRUE(contains(lines, "      1: first")) << ::testing::PrintToString(lines);
    EXPECT_EQ((std::vector<int>{xstr, ystr, xend, yend}), (std::vector<int>{2, 1, 3, 2}));
    EXPECT_EQ(title, "first");
    EXPECT_TRUE(defined);
    EXPECT_EQ(at(2, 1), 2.0f);
    EXPECT_EQ(at(3, 2), 9.0f);
    EXPECT_EQ(at(1, 1), 0.0f); // outside the stored region
    // variances[1] is the variance at (2, 1), inside the stored region.
    EXPECT_EQ(variances[1], 1.0f);
}

TEST_F(InternalMemory, RecoverBeyondTheExtentExtendsTheAxes)
{
    xstr = 1;
    xend = 5;
    internal("YES\n1\n");
    xnum = 3; // spacing 2 of the last two defined values is carried on
    ynum = 1; // fewer than two: pixel centres
    // Clobbered so that 16 and 18 in the result can only come from the recovery.
    xaxis[3] = xaxis[4] = -1.0f;
    internal("NO\n1\n");
    ASSERT_EQ(status, STATUS_GOOD);
    // The recovered region reaches column 5 and row 2, so the defined extents grow to 5 and 2.
    EXPECT_EQ(xnum, 5);
    EXPECT_EQ(ynum, 2);
    EXPECT_EQ((std::vector<float>(xaxis.begin(), xaxis.begin() + 5)),
              (std::vector<float>{10.0f, 12.0f, 14.0f, 16.0f, 18.0f}));
    EXPECT_EQ(yaxis[0], 0.5f);
    EXPECT_EQ(yaxis[1], 1.5f);
}

TEST_F(InternalMemory, WarningsWithoutDataOrStores)
{
    EXPECT_TRUE(contains(internal("NO\n"),
                         "WARNING: No regions of interest are presently stored internally"));
    defined = false;
    EXPECT_TRUE(contains(internal("YES\n"), "WARNING: No data exists in the program array at present"));
    EXPECT_TRUE(contains(block(""), "WARNING: No internal memories are currently defined"));
    EXPECT_EQ(status, STATUS_GOOD);
}

// A refused allocation while re-saving keeps the old region.
TEST_F(InternalMemory, FailedResaveKeepsTheOldStore)
{
    internal("YES\n1\n");
    at(2, 1) = 100.0f;
    // The second allocation of the resave fails, and the call reports ST_IO + 1002.
    io_malloc_fail_at(2); // the new variance array
    internal("YES\n1\n");
    EXPECT_EQ(status, ST_IO + 1002);
    io_malloc_fail_at(0);
    st_def_system(status);
    at(2, 1) = 0.0f;
    // The recovery gives back 2 from the first save, not the 100 that the failed resave would have
    // held.
    internal("NO\n1\n");
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(at(2, 1), 2.0f);
}

// A store saved without variances brings none back; a store that no longer
// fits the arrays is not recovered.
TEST_F(InternalMemory, VariancesAndArraySizesAreChecked)
{
    with_variances = false;
    xstr = 4;
    xend = 6;
    internal("YES\n1\n");
    with_variances = true;
    // With variances now on, recovering a store saved without them must leave these 7s;
    // variances[3] is at (4, 1), inside the region.
    std::fill(variances.begin(), variances.end(), 7.0f);
    internal("NO\n1\n");
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(variances[3], 7.0f);

    // A ROI unlike the store's, so the check below shows that a refused recovery leaves it.
    xstr = xend = 1;
    // Arrays 5 wide cannot hold the store's column 6, so the recovery only warns and status stays
    // good.
    EXPECT_TRUE(contains(internal("NO\n1\n", 5, Y),
                         "WARNING: The stored region does not fit the present program arrays"));
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(xstr, 1);
}

TEST_F(InternalMemory, BlockCopyBothWaysAndBeyondTheEnd)
{
    // Memory 1 holds the 2 by 2 region, addressed in memory coordinates 1..2 by 1..2.
    internal("YES\n1\n"); // a 2 x 2 store of (2..3, 1..2)
    // Data block (5..6, 3..4) into the store at (1, 1).
    block("YES\n1\n5\n3\n6\n4\n1\n1\n");
    ASSERT_EQ(status, STATUS_GOOD);
    // The store back into the data at (1, 3).
    block("NO\n1\n1\n1\n2\n2\n1\n3\n");
    ASSERT_EQ(status, STATUS_GOOD);
    // Data block (5..6, 3..4) went into memory 1 and then back to data at (1, 3), so the blocks
    // match corner to corner.
    EXPECT_EQ(at(1, 3), at(5, 3));
    EXPECT_EQ(at(2, 4), at(6, 4));

    const std::vector<float> before = data;
    // A 2 by 2 block at data column 6 would need column 7 of a 6-wide array.
    EXPECT_TRUE(contains(block("NO\n1\n1\n1\n2\n2\n6\n1\n"),
                         "WARNING: The block extends beyond the end of the current data array"));
    // A 2 by 2 block at memory column 2 would need column 3 of the 2-wide memory; neither refused
    // copy touches the data.
    EXPECT_TRUE(contains(block("YES\n1\n1\n1\n2\n2\n2\n1\n"),
                         "WARNING: The block extends beyond the end of the memory"));
    EXPECT_EQ(data, before);
    EXPECT_EQ(status, STATUS_GOOD);
}

} // namespace
