// The calculator and the Bragg equation run in the real program.
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

namespace {

// Runs the program with no graphics, keyboard answers and command mode, feeding INPUT as its whole
// standard input; a timeout is recorded as a failure, but the result is still returned so the
// caller can print its output.
qtest::RunResult keyboard(std::string input)
{
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com"};
    options.input = std::move(input);
    qtest::RunResult result = qtest::run_qalto(options);
    EXPECT_FALSE(result.timed_out);
    return result;
}

// The lines the calculator answered with (results, warnings, listings).
std::vector<std::string> answers(const qtest::RunResult& r)
{
    std::vector<std::string> kept;
    // Keeps only the lines that start with one of these prefixes; the six-space "#" prefix matches
    // the variable rows printed by LIST VARIABLES.
    for (const std::string& line : r.lines())
        if (line.starts_with("RESULT") || line.starts_with("WARNING") ||
            line.starts_with("Not enough") || line.starts_with("Element") ||
            line.starts_with("MEMORY") || line.starts_with("      #"))
            kept.push_back(line);
    return kept;
}

// One calculator session: INPUT is typed after "CALCULATOR", and EXPECTED must equal the filtered
// lines exactly and in order.
struct CalcCase {
    const char* input; // answers, one a line
    std::vector<std::string> expected;
};

TEST(Calculator, StackOperations)
{
    // The answers pin the operand order: 1 then 2 with "-" gives 1 (2 - 1), "/" gives 2 (2 / 1),
    // and 2 then 10 with POWER gives 1024 (2 to the 10th). "3 4" is one complex value, so ABSOLUTE
    // gives 5.
    const CalcCase cases[] = {
        {"3 4\nABSOLUTE\n", {"RESULT:   5.000000      0.000000"}},
        // top minus lower, top over lower
        {"1\n2\n-\n", {"RESULT:   1.000000      0.000000"}},
        {"1\n2\n/\n", {"RESULT:   2.000000      0.000000"}},
        {"2\n10\nPOWER\n", {"RESULT:   1024.000      0.000000"}},
        {"30\nSINE\n", {"RESULT:  0.5000000      0.000000"}},
        {"1.5406\nENERGY\n", {"RESULT:   8.047853      0.000000"}},
        {"0\nWAVELENGTH\n", {"WARNING: Energy cannot be 0.0"}},
        {"0 1\nTANGENT\n",
         {"WARNING: Imaginary part of number will be ignored for this operation",
          "RESULT:   0.000000      0.000000"}},
        {"1\n2\nS3\n", {"Not enough operands for operator"}},
        {"E\n", {"WARNING: Entered command is ambiguous. Please enter more letters."}},
        {"-7.9\n2\nMODULUS\n", {"RESULT:   2.000000      0.000000"}},
        // A modulus by 0 warns and leaves the stack alone.
        {"0\n7\nMODULUS\nSTACK\n",
         {"WARNING: The modulus with respect to 0 is not defined",
          "Element  1 =   0.000000      0.000000", "Element  2 =   7.000000      0.000000"}},
        {"1 2\nSTORE\nRECALL\nMEMORY\n",
         {"RESULT:   1.000000      2.000000", "MEMORY:   1.000000      2.000000"}},
    };
    // Each case starts a fresh program, so no stack or memory carries over; QUIT leaves the
    // calculator and "EXIT", "YES" ends the program.
    for (const CalcCase& c : cases) {
        const qtest::RunResult r =
            keyboard(std::string("CALCULATOR\n") + c.input + "QUIT\nEXIT\nYES\n");
        EXPECT_EQ(answers(r), c.expected) << c.input << r.out;
    }
}

// The 51st push loses the first value.
TEST(Calculator, FullStackLosesItsBottom)
{
    std::string input = "CALCULATOR\n";
    // Pushes 1 to 51; the stack holds 50 values, so the listing runs from 2 up to 51.
    for (int i = 1; i <= 51; ++i) input += std::to_string(i) + "\n";
    // Two EXITs are needed here, the first leaving the calculator, because no QUIT was typed.
    const qtest::RunResult r = keyboard(input + "STACK\nEXIT\nEXIT\nYES\n");
    std::vector<std::string> elements;
    for (const std::string& line : answers(r))
        if (line.starts_with("Element")) elements.push_back(line);
    ASSERT_EQ(elements.size(), 50u) << r.out;
    EXPECT_EQ(elements.front(), "Element  1 =   2.000000      0.000000");
    EXPECT_EQ(elements.back(), "Element 50 =   51.00000      0.000000");
}

// Whole values (negative ones too) become integer variables, others reals.
TEST(Calculator, VariableTypes)
{
    // VARIABLE stores the top value under the name that follows it; the listing is asked for after
    // the calculator is left with EXIT.
    const qtest::RunResult r = keyboard("CALCULATOR\n7.0\nVARIABLE\n#A\n-7.0\nVARIABLE\n#B\n"
                                        "7.5\nVARIABLE\n#C\nEXIT\nLIST VARIABLES\nEXIT\nYES\n");
    EXPECT_EQ(answers(r), (std::vector<std::string>{"      #A i = 7", "      #B i = -7",
                                                    "      #C r = 7.500000"}))
        << r.out;
}

TEST(Bragg, DSpacingAngleAndWavelength)
{
    // Three round trips with one set of numbers: 1.540614 Angstrom at 20 degrees gives d =
    // 4.43602. From that d, two theta comes back as 20.00001 and the wavelength as 1.54061. Each
    // wavelength also prints its energy, about 8.048 keV.
    const qtest::RunResult r =
        keyboard("BRAGGS' EQUATION\nD-SPACING\n1.540614\n20\nTWO THETA ANGLE\n1.540614\n4.43602\n"
                 "WAVELENGTH/ENERGY\n4.43602\n20\nEXIT\nEXIT\nYES\n");
    std::vector<std::string> info;
    for (const std::string& line : r.lines())
        if (line.starts_with("INFO: D-") || line.starts_with("INFO: Two") ||
            line.starts_with("INFO: Energy") || line.starts_with("INFO: Wavelength"))
            info.push_back(line);
    EXPECT_EQ(info, (std::vector<std::string>{"INFO: Energy =     8.0478     keV",
                                              "INFO: D-spacing (Angstroms) =      4.43602",
                                              "INFO: Energy =     8.0478     keV",
                                              "INFO: Two theta angle (Degrees) =     20.00001",
                                              "INFO: Wavelength (Angstroms) =      1.54061",
                                              "INFO: Energy (keV) =      8.04778"}))
        << r.out;
}

} // namespace
