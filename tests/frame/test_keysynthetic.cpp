// The dispatcher's bookkeeping around the synthetic data and compression
// commands, run directly on small program arrays: what the memory looks
// like after PREDICTOR and SURFACE INTERPOLATION, and after they were left
// without a result.
#include "frame/qto.hpp"
#include "io/io.hpp"
#include "support/dialogue_probe.hpp"
#include "support/fresh_program.hpp"
#include "support/program_arrays.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

class KeySynthetic : public ::testing::Test {
protected:
    static constexpr int X = 6, Y = 5;

    void SetUp() override
    {
        qtest::fresh_program();
        arrays.make(X, Y, {.memory = true, .variances = false, .mask = true, .vectors = 500 * 50});
        run.mask_exist = true;
        std::int32_t s = STATUS_GOOD;
        run.graphics = false;
        for (int i = 0; i < X * Y; ++i) {
            data()[i] = static_cast<float>(i);
            mdata()[i] = -1.0f;
        }
        cur().defined = true;
        cur().xnumdat = X;
        cur().ynumdat = Y;
        cur().xstrelm = 2;
        cur().ystrelm = 2;
        cur().xendelm = 5;
        cur().yendelm = 4;
        cur().title = "Ramp";
        qto_axes(X, X, 0.5f, 1.0f, cur().xaxis, s);
        qto_axes(Y, Y, 0.5f, 1.0f, cur().yaxis, s);
        // A stored memory of its own.
        mem().defined = true;
        mem().xnumdat = mem().ynumdat = 3;
        mem().xstrelm = mem().ystrelm = 1;
        mem().xendelm = mem().yendelm = 3;
        mem().title = "Stored";
    }
    void TearDown() override { qtest::fresh_program(); }
    static QtoDataSet& cur() { return qto_com_arrays().current; }
    static QtoDataSet& mem() { return qto_com_arrays().memory; }
    static float* data() { return cur().data; }
    static float* mdata() { return mem().data; }

    // Runs NAME with ANSWERS; the command suggested next.
    std::string run_command(const std::string& name, const std::string& answers)
    {
        qtest::Answers given(answers);
        qtest::TerminalCapture terminal;
        std::string command = name, display_command = "IMAGE", display_type = "banner";
        int return_code = 0;
        bool continue_loop = true;
        const std::vector<std::string> menutxt;
        qto_keysub(QTO_NUM_COMMANDS, QTO_NUM_COMMANDS, menutxt, QTO_VERSION, false, command, display_command,
                   display_type, run, return_code, continue_loop, status);
        return command;
    }

    qtest::ProgramArrays arrays{X, Y};
    QtoRun run;
    std::int32_t status = STATUS_GOOD;
};

// PREDICTOR: the memory takes the region, the current texts and axes and
// is defined; a user escape at its question leaves the stored memory as it
// was, values and descriptors.
TEST_F(KeySynthetic, PredictorDescribesTheMemoryOrLeavesIt)
{
    const QtoDataSet stored = mem();
    EXPECT_EQ(run_command("PREDICTOR", "\\\\\n"), "EXCHANGE");
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(mem(), stored);
    EXPECT_EQ(std::vector<float>(mdata(), mdata() + X * Y), std::vector<float>(X * Y, -1.0f));

    EXPECT_EQ(run_command("PREDICTOR", "1\n"), "EXCHANGE");
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(mem().defined);
    EXPECT_EQ(
        (std::vector<int>{mem().xnumdat, mem().ynumdat, mem().xstrelm, mem().ystrelm, mem().xendelm, mem().yendelm}),
        (std::vector<int>{5, 4, 2, 2, 5, 4}));
    EXPECT_EQ(mem().title, "Ramp");
    // Pixel (2, 2) is the region's first, copied; (3, 2) is x - a = 1.
    EXPECT_EQ(mdata()[1 + 1 * X], data()[1 + 1 * X]);
    EXPECT_EQ(mdata()[2 + 1 * X], 1.0f);
    EXPECT_EQ(mem().xaxis[4], 4.5f);
}

// SURFACE INTERPOLATION with too few points fails its fit: the memory
// keeps its values and descriptors; with enough points over a flat region
// it follows the region, titled "INTERPOLATED SURFACE".
TEST_F(KeySynthetic, SurfaceInterpolationMemoryBookkeeping)
{
    const QtoDataSet stored = mem();
    run_command("SURFACE INTERPOLATION", "2\n1.5\n1.5\n3.5\n2.5\n1\n");
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(mem(), stored);
    EXPECT_EQ(std::vector<float>(mdata(), mdata() + X * Y), std::vector<float>(X * Y, -1.0f));

    for (int i = 0; i < X * Y; ++i) data()[i] = 4.0f;
    std::string points = "16\n";
    for (int b = 0; b < 4; ++b)
        for (int a = 0; a < 4; ++a) points += std::to_string(1.5 + a) + "\n" + std::to_string(1.5 + b * 0.9) + "\n";
    EXPECT_EQ(run_command("SURFACE INTERPOLATION", points + "0.01\n"), "EXCHANGE");
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(mem().defined);
    EXPECT_EQ(mem().title, "INTERPOLATED SURFACE");
    EXPECT_EQ(
        (std::vector<int>{mem().xnumdat, mem().ynumdat, mem().xstrelm, mem().ystrelm, mem().xendelm, mem().yendelm}),
        (std::vector<int>{5, 4, 2, 2, 5, 4}));
    EXPECT_NEAR(mdata()[2 + 2 * X], 4.0f, 1.0e-3f);
    EXPECT_EQ(mdata()[0], -1.0f); // outside the region
}

} // namespace
