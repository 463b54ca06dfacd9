// End to end: the pixel arithmetic commands driven through the keyboard
// interface ("-nogr -key -com -data"). Values are written and read back
// with SET PIXEL VALUE, whose value question offers the pixel's present
// value; V2C swaps data and variances to reach the variances.
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string set(int x, int y, const std::string& value)
{
    return "SET PIXEL VALUE\n" + std::to_string(x) + "\n" + std::to_string(y) + "\n" + value + "\n";
}
std::string get(int x, int y) { return set(x, y, ""); }
const std::string V2C = "V2C\n";

qtest::RunResult keyboard(const std::string& input, const std::string& dims)
{
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-data", "-var", dims};
    options.input = input + "EXIT\nYES\n";
    qtest::RunResult result = qtest::run_qalto(options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 0) << result.out;
    return result;
}

// The defaults offered by PROMPT, in order; with ACCEPTED_ONLY only those
// answered by pressing return (the read-backs).
std::vector<std::string> offered(const qtest::RunResult& r, const std::string& prompt,
                                 bool accepted_only)
{
    std::vector<std::string> out;
    const std::string head = prompt + " [";
    for (const std::string& line : r.lines()) {
        const auto at = line.find(head);
        if (at == std::string::npos) continue;
        const auto end = line.find("]:", at);
        if (end == std::string::npos) continue;
        const std::string answer = line.substr(end + 2);
        if (accepted_only && answer.find_first_not_of(' ') != std::string::npos) continue;
        out.push_back(line.substr(at + head.size(), end - at - head.size()));
    }
    return out;
}

std::vector<std::string> reads(const qtest::RunResult& r)
{
    return offered(r, "PIXEL VALUE TO SET", true);
}

// Data (8, -3, 5), variance of the first pixel 2 (the arrays start
// undefined: every value read is set first).
const std::string three = set(1, 1, "8") + set(2, 1, "-3") + set(3, 1, "5") + V2C + set(1, 1, "2") + V2C;
const std::string read_three = get(1, 1) + get(2, 1) + get(3, 1) + V2C + get(1, 1) + V2C;

TEST(PixelKeyboard, ConstantOperations)
{
    struct Case {
        const char* name;
        std::string commands;
        std::vector<std::string> values; // data 1..3, variance 1
        std::vector<std::string> division_defaults;
        bool warns;
    };
    const Case cases[] = {
        {"CADD 0, CMULTIPLY 1", "CADD\n0\nCMULTIPLY\n1\n",
         {"8.000000", "-3.000000", "5.000000", "2.000000"}, {}, false},
        {"CMULTIPLY 0", "CMULTIPLY\n0\n", {"0.0", "0.0", "0.0", "0.0"}, {}, false},
        {"CADD 1.5", "CADD\n1.5\n", {"9.500000", "-1.500000", "6.500000", "2.000000"}, {}, false},
        // The constant is kept as typed: accepting it divides again.
        {"CDIVIDE 4 twice", "CDIVIDE\n4\nCDIVIDE\n\n",
         {"0.500000", "-0.187500", "0.312500", "7.812500E-03"}, {"1.000000", "4.000000"}, false},
        {"CDIVIDE 0", "CDIVIDE\n0\nCDIVIDE\n\n", {"8.000000", "-3.000000", "5.000000", "2.000000"},
         {"1.000000", "0.0"}, true},
    };
    for (const Case& c : cases) {
        const qtest::RunResult r = keyboard(three + c.commands + read_three, "-dim3x1");
        EXPECT_EQ(reads(r), c.values) << c.name;
        EXPECT_EQ(offered(r, "DIVISION CONSTANT", false), c.division_defaults) << c.name;
        EXPECT_EQ(qtest::has_line(r.lines(), "WARNING: Not possible to divide by zero"), c.warns)
            << c.name;
    }
}

// Data 6 (variance 1) and 5 divided by memory 2 (variance 0.5) and 0.
TEST(PixelKeyboard, DivideByTheMemoryWithVariancesAndAZero)
{
    const std::string memory = set(1, 1, "2") + set(2, 1, "0") + V2C + set(1, 1, "0.5") + V2C + "STORE\n";
    const std::string data = set(1, 1, "6") + set(2, 1, "5") + V2C + set(1, 1, "1") + V2C;
    const qtest::RunResult r =
        keyboard(memory + data + "DIVIDE\nYES\n" + get(1, 1) + get(2, 1) + V2C + get(1, 1) + get(2, 1),
                 "-dim2x1");
    EXPECT_EQ(reads(r), (std::vector<std::string>{"3.000000", "-1.701412E+38", "1.375000",
                                                  "-1.701412E+38"}));
    EXPECT_TRUE(qtest::has_line(r.lines(), "Divide by zero encountered: result set to -1.7014117e38"))
        << r.out;
}

// A zero has no logarithm: -38.0, raised to the lower threshold offered as
// -10.0; its variance 38.0 is clipped to 10.0 and scaled by 0.4343^2.
TEST(PixelKeyboard, LogarithmOfAZeroAsksTheLowerThreshold)
{
    const std::string data = set(1, 1, "0") + set(2, 1, "100") + V2C + set(1, 1, "3") + set(2, 1, "200") + V2C;
    const qtest::RunResult r =
        keyboard(data + "LOGARITHM\n\n" + get(1, 1) + get(2, 1) + V2C + get(1, 1) + get(2, 1), "-dim2x1");
    EXPECT_EQ(offered(r, "LOWER THRESHOLD", false), std::vector<std::string>{"-10.00000"});
    const float k = 0.4343f * 0.4343f;
    EXPECT_EQ(reads(r), (std::vector<std::string>{"-10.00000", "2.000000", "1.886165",
                                                  "3.772330E-03"}))
        << 10.0f * k << " " << 0.02f * k;
}

} // namespace
