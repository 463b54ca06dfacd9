// Expressions assigned to variables and given as answers, through the real
// program.
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

namespace {

// A sign binds its own operand and a bracket groups: the array sizes come
// from the variables the assignments set.
TEST(EvaluateProgram, AssignedExpressionsAnswerAQuestion)
{
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-dim20x10"};
    options.input = "M = -2-3+35\nN = (-2)-3+(2+3)*4-1+6\nDIMENSIONS\nM\nN\nNO\nYES\nINFORMATION\nEXIT\nYES\n";
    const qtest::RunResult r = qtest::run_qalto(options);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0);
    const auto lines = r.lines();
    EXPECT_TRUE(qtest::has_line(lines, "INFO: Program arrays have         30 elements in the X-direction")) << r.out;
    EXPECT_TRUE(qtest::has_line(lines, "INFO: Program arrays have         20 elements in the Y-direction")) << r.out;
}

} // namespace
