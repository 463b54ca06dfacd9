// End to end: PIXEL REGION and ROI through the keyboard interface
// ("-nogr -key -com -data"), read back with INFORMATION.
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// The INFORMATION lines of the region, blanks collapsed.
std::string region_lines(int xs, int ys, int xe, int ye)
{
    auto f = [](int v) { return std::to_string(v) + "\n"; };
    return "INFO: Start element of ROI in the X-direction is " + f(xs) +
           "INFO: Start element of ROI in the Y-direction is " + f(ys) +
           "INFO: End element of ROI in the X-direction is " + f(xe) +
           "INFO: End element of ROI in the Y-direction is " + f(ye);
}

std::string collapsed(const std::string& text)
{
    std::string out;
    for (char ch : text)
        if (!(ch == ' ' && !out.empty() && out.back() == ' ')) out += ch;
    return out;
}

TEST(RoiKeyboard, PixelLimits)
{
    struct Case {
        const char* name;
        std::string answers;
        int xs, ys, xe, ye;
        bool asked_again;
    };
    const Case cases[] = {
        {"a row", "PIXEL REGION\n1\n11\n100\n11\n", 1, 11, 100, 11, false},
        // An upper limit below the new lower one is refused and asked again.
        {"upper below lower", "ROI\n20\n30\n5\n40\n35\n", 20, 30, 40, 35, true},
        // Accepting every default keeps the region; a lowered start keeps a valid end.
        {"defaults", "ROI\n\n\n\n\n", 1, 1, 1000, 1000, false},
        // A user escape keeps the limits not yet answered.
        {"escape", "ROI\n7\n\\\\\nYES\n", 7, 1, 1000, 1000, false},
    };
    for (const Case& c : cases) {
        qtest::RunOptions options;
        options.args = {"-nogr", "-key", "-com", "-data"};
        options.input = c.answers + "INFORMATION\nEXIT\nYES\n";
        const qtest::RunResult r = qtest::run_qalto(options);
        ASSERT_FALSE(r.timed_out) << c.name;
        EXPECT_NE(collapsed(r.out).find(region_lines(c.xs, c.ys, c.xe, c.ye)), std::string::npos) << c.name << "\n" << r.out;
        EXPECT_EQ(r.out.find("Enter integer within given range") != std::string::npos, c.asked_again) << c.name;
    }
}

} // namespace
