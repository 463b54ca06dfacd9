// The variable commands run in the real program, checked through the
// listing of LIST VARIABLES.
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

namespace {

qtest::RunResult keyboard(std::string input)
{
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com"};
    options.input = std::move(input);
    qtest::RunResult result = qtest::run_qalto(options);
    EXPECT_FALSE(result.timed_out);
    return result;
}

// The variable lines of every listing and the warnings, in order.
std::vector<std::string> listing(const qtest::RunResult& r)
{
    std::vector<std::string> kept;
    for (const std::string& line : r.lines())
        if (line.starts_with("      #") || line.starts_with("WARNING") ||
            line.starts_with("INFO: No program") || line.starts_with("ERROR"))
            kept.push_back(line);
    return kept;
}

struct VarCase {
    const char* input;
    std::vector<std::string> expected;
};

TEST(VariableCommands, BuildListAndRemove)
{
    const VarCase cases[] = {
        {"LIST VARIABLES\n", {"INFO: No program variables are presently defined"}},
        // I2C: zero-padded to a fixed width, the sign before the zeros;
        // variable width; a width of 0 is blank.
        {"I2C\n7\nNO\n3\n#CVALUE\nI2C\n-5\nNO\n4\n#NEG\nI2C\n7\nYES\n3\n#VAR\n"
         "I2C\n7\nNO\n0\n#NONE\nLIST VARIABLES\n",
         {"      #CVALUE s(3) = 007", "      #NEG s(4) = -005", "      #VAR s(1) = 7",
          "      #NONE s(0) ="}},
        // The defaults join to "qalto.qto"; integer, logical and real forms.
        {"CONCATENATION\n\n\n\nDEFINE VARIABLE\n#I\nINTEGER\n42\n"
         "DEFINE VARIABLE\n#L\nLOGICAL\nYES\nDEFINE VARIABLE\n#R\nREAL\n1.5\nLIST VARIABLES\n",
         {"      #FILE_OUT s(9) = qalto.qto", "      #I i = 42", "      #L l = .TRUE.",
          "      #R r = 1.500000"}},
        // Names are exact: another letter case is not the variable.
        {"I2C\n1\nNO\n2\n#ONE\nUN-DEFINE VARIABLE\n#one\nUN-DEFINE VARIABLE\n#ONE\n"
         "UN-DEFINE VARIABLE\n",
         {"WARNING: Requested variable is not defined",
          "WARNING: No variables are presently defined so you cannot \"UN-DEFINE\" any"}},
        // The defaults make a descending series.
        {"DEDUCE FILE SEQUENCE\n\n\nLIST VARIABLES\n",
         {"      ##PREFIX s(6) = qalto_", "      ##START i = 999", "      ##END i = 1",
          "      ##STEP i = -1", "      ##VARIABLE l = .FALSE.", "      ##NUM_CHARS i = 3",
          "      ##POSTFIX s(0) =", "      ##EXTENSION s(4) = .qto"}},
        {"DEDUCE FILE SEQUENCE\na1.x\nb2.y\n", {"ERROR: Could not deduce required file sequence"}},
    };
    for (const VarCase& c : cases) {
        const qtest::RunResult r = keyboard(std::string(c.input) + "EXIT\nYES\n");
        EXPECT_EQ(r.exit_code, 0) << c.input << r.out;
        EXPECT_EQ(listing(r), c.expected) << c.input << r.out;
    }
}

// A concatenation longer than a text value is cut, and its length with it.
TEST(VariableCommands, LongConcatenationIsCut)
{
    const std::string a(200, 'a'), b(200, 'b');
    const qtest::RunResult r =
        keyboard("CONCATENATION\n" + a + "\n" + b + "\n#LONG\nLIST VARIABLES\nEXIT\nYES\n");
    const std::vector<std::string> lines = listing(r);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    // The listing line itself ends at 163 characters.
    EXPECT_EQ(lines[0], ("      #LONG s(256) = " + a + std::string(56, 'b')).substr(0, 163));
}

} // namespace
