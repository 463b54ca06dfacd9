// End to end: the geometric commands driven through the keyboard interface
// ("-nogr -key -com -data"). Values are written and read back with SET
// PIXEL VALUE, whose value question offers the pixel's present value.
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

qtest::RunResult keyboard(const std::string& input, const std::string& dims)
{
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-data", dims};
    options.input = input + "EXIT\nYES\n";
    qtest::RunResult result = qtest::run_qalto(options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 0) << result.out;
    return result;
}

// The values read back (the defaults accepted at "PIXEL VALUE TO SET").
std::vector<std::string> reads(const qtest::RunResult& r)
{
    std::vector<std::string> out;
    const std::string head = "PIXEL VALUE TO SET [";
    for (const std::string& line : r.lines()) {
        const auto at = line.find(head);
        const auto end = at == std::string::npos ? at : line.find("]:", at);
        if (end == std::string::npos) continue;
        if (line.find_first_not_of(' ', end + 2) != std::string::npos) continue;
        out.push_back(line.substr(at + head.size(), end - at - head.size()));
    }
    return out;
}

int count(const qtest::RunResult& r, const std::string& text)
{
    int n = 0;
    for (const std::string& line : r.lines()) n += line.find(text) != std::string::npos;
    return n;
}

// A 3 x 2 image in 3 x 3 arrays (row 3 zero): 1 2 3 / 4 5 6.
const std::string image = set(1, 1, "1") + set(2, 1, "2") + set(3, 1, "3") + set(1, 2, "4") + set(2, 2, "5") +
                          set(3, 2, "6") + set(1, 3, "0") + set(2, 3, "0") + set(3, 3, "0");

TEST(GeometricKeyboard, CommandsThroughTheMemoryAndInPlace)
{
    const std::string four = get(1, 1) + get(2, 1) + get(1, 2) + get(3, 1); // (1, 1), (2, 1), (1, 2), (3, 1)
    struct Case {
        const char* name;
        std::string commands;
        std::string read;
        std::vector<std::string> values;
    };
    const Case cases[] = {
        // Transposed: (j, i) := (i, j).
        {"TRANSPOSE", "TRANSPOSE\nEXCHANGE\n", four, {"1.000000", "4.000000", "2.000000", "0.0"}},
        {"FLIP left-right", "FLIP\nYES\n", four, {"3.000000", "2.000000", "6.000000", "1.000000"}},
        {"FLIP top-bottom", "FLIP\nNO\n", four, {"0.0", "0.0", "4.000000", "0.0"}},
        // Three columns into one, the sums of the rows.
        {"REBIN 3 x 1", "REBIN\n3\n1\n1\n1\nEXCHANGE\n", get(1, 1) + get(1, 2) + get(1, 3),
         {"6.000000", "15.00000", "0.0"}},
        // A quarter turn about the middle (1.5, 1.5): (i, j) goes to (4 - j, i).
        {"MOVE/ROTATE 90", "MOVE/ROTATE\nYES\n90\n\n\n0\n0\n0\n1\n1\n3\n3\nEXCHANGE\n", four,
         {"0.0", "4.000000", "0.0", "1.000000"}},
        // The vertical line through the centres of column 2 (data coordinate
        // 1.5) exchanges columns 1 and 3.
        {"REFLECT", "REFLECT\n1.5\n0\n1.5\n3\n0\nEXCHANGE\n", four,
         {"3.000000", "2.000000", "6.000000", "1.000000"}},
    };
    for (const Case& c : cases) {
        const qtest::RunResult r = keyboard(image + c.commands + c.read, "-dim3x3");
        EXPECT_EQ(reads(r), c.values) << c.name << "\n" << r.out;
    }
}

// A region that does not fit when transposed: the warning, the memory not
// written, and "ROI" offered next. "REBIN" left with the escape is
// offered again.
TEST(GeometricKeyboard, TransposeRefusedSuggestsRoi)
{
    const qtest::RunResult r = keyboard("TRANSPOSE\n", "-dim4x3");
    EXPECT_EQ(count(r, "WARNING: The operation is not possible because the second dimension of"), 1) << r.out;
    EXPECT_EQ(count(r, "         X-limit of the ADR"), 1);
    EXPECT_GE(count(r, "Main menu: ENTER COMMAND [ROI]"), 1);

    // "REBIN" left with the escape is offered again.
    const qtest::RunResult e = keyboard("REBIN\n\\\\\n", "-dim4x3");
    EXPECT_GE(count(e, "Main menu: ENTER COMMAND [REBIN]"), 1) << e.out;
}

} // namespace
