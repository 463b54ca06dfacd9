// Macro and sequence commands run in the real program: SEQUENCE over a
// file series and counting down, its refusals, QUESTION and MESSAGE
// recorded and replayed.
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

const std::string HEADER = "%!*\\ BEGINNING OF IO MACRO FILE\n";

qtest::RunResult keyboard(const qtest::TempDir& home, std::string input)
{
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com"};
    options.input = std::move(input);
    options.home = home.path();
    qtest::RunResult result = qtest::run_qalto(options);
    EXPECT_FALSE(result.timed_out);
    return result;
}

// The lines of R that begin with one of PREFIXES, in order.
std::vector<std::string> lines_starting(const qtest::RunResult& r,
                                        const std::vector<std::string>& prefixes)
{
    std::vector<std::string> kept;
    for (const std::string& line : r.lines())
        for (const std::string& p : prefixes)
            if (line.starts_with(p)) {
                kept.push_back(line);
                break;
            }
    return kept;
}

int count_lines(const qtest::RunResult& r, const std::string& text)
{
    int n = 0;
    for (const std::string& line : r.lines())
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

// Three passes over scan001.dat .. scan003.dat: each pass sets "##COUNT"
// and "#IN" and runs the macro, which lists the variables.
TEST(Sequence, RunsTheMacroOncePerFileWithItsName)
{
    qtest::TempDir home;
    std::ofstream(home.file("list.mac")) << HEADER << "LIST VARIABLES\n";
    const qtest::RunResult r = keyboard(home, "SEQUENCE\n1\n3\n1\nlist.mac\n1\n"
                                              "#IN\nCHARACTER STRING VALUE\nscan\nYES\n3\nNO\n.dat\n"
                                              "EXIT\nYES\n");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(lines_starting(r, {"INFO: Sequence", "      #", "INFO: ***"}),
              (std::vector<std::string>{
                  "INFO: Sequence counter value =        1", "      ##COUNT i = 1",
                  "      #IN s(11) = scan001.dat", "INFO: Sequence counter value =        2",
                  "      ##COUNT i = 2", "      #IN s(11) = scan002.dat",
                  "INFO: Sequence counter value =        3", "      ##COUNT i = 3",
                  "      #IN s(11) = scan003.dat", "INFO: *** END OF SEQUENCE ***"}))
        << r.out;
}

// A count-down loop with arithmetic on the count: 1.5 rounds away from
// zero, and a logical variable is true for a non-zero value.
TEST(Sequence, CountsDownWithArithmeticAndLogicalVariables)
{
    qtest::TempDir home;
    std::ofstream(home.file("list.mac")) << HEADER << "LIST VARIABLES\n";
    const qtest::RunResult r =
        keyboard(home, "SEQUENCE\n3\n1\n-1\nlist.mac\n2\n"
                       "#H\nINTEGER VALUE\nYES\n0.5\n0.0\n"
                       "#FLAG\nLOGICAL (BOOLEAN) VALUE\nYES\n1.0\n-1.0\n"
                       "EXIT\nYES\n");
    EXPECT_EQ(lines_starting(r, {"INFO: Sequence", "      #", "INFO: ***"}),
              (std::vector<std::string>{
                  "INFO: Sequence counter value =        3", "      ##COUNT i = 3",
                  "      #H i = 2", "      #FLAG l = .TRUE.",
                  "INFO: Sequence counter value =        2", "      ##COUNT i = 2",
                  "      #H i = 1", "      #FLAG l = .TRUE.",
                  "INFO: Sequence counter value =        1", "      ##COUNT i = 1",
                  "      #H i = 1", "      #FLAG l = .FALSE.", "INFO: *** END OF SEQUENCE ***"}))
        << r.out;
}

// An endless loop, a graphical macro and a missing file are asked again;
// start = end with step 0 runs one pass; a number wider than its digits
// ends the sequence before its macro runs; recording refuses the command.
TEST(Sequence, RefusalsAndTheSinglePass)
{
    qtest::TempDir home;
    std::ofstream(home.file("list.mac")) << HEADER << "LIST VARIABLES\n";
    std::ofstream(home.file("gui.mac")) << "%!*\\ BEGINNING OF GUI MACRO FILE\nEXIT\n";
    const std::string variable = "1\n#IN\nCHARACTER STRING VALUE\nrun\nYES\n";
    const qtest::RunResult r = keyboard(
        home, "SEQUENCE\n10\n1\n1\n100\n100\n0\ngui.mac\nnone.mac\nlist.mac\n" + variable +
                  "3\nNO\n.x\n"
                  "SEQUENCE\n100\n100\n0\nlist.mac\n" + variable + "2\nNO\n.x\n"
                  "START MACRO\nrec.mac\nSEQUENCE\nSTOP MACRO\nEXIT\nYES\n");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(lines_starting(r, {"WARNING", "INFO: Sequence", "      #IN", "INFO: ***"}),
              (std::vector<std::string>{
                  "WARNING: The entered values do not define a valid finite loop, please",
                  "WARNING: The entered file is not a valid macro file",
                  "WARNING: The entered file could not be opened (probably it doesn't exist)",
                  "INFO: Sequence counter value =      100", "      #IN s(8) = run100.x",
                  "INFO: *** END OF SEQUENCE ***", "INFO: Sequence counter value =      100",
                  "WARNING: The variable value could not be constructed properly",
                  "WARNING: The \"SEQUENCE\" command cannot be used within a macro. (It is"}))
        << r.out;
    EXPECT_EQ(count_lines(r, "(You can enter user escape (\\\\) to exit this command.)"), 3);
    EXPECT_EQ(count_lines(r, "*** END OF MACRO FILE ***"), 1);
}

// SLEEP keeps to 0 .. 1000 seconds; 0 does not wait.
TEST(Sleep, RangeAndNoWait)
{
    qtest::TempDir home;
    const qtest::RunResult r = keyboard(home, "SLEEP\n2000\n0\nEXIT\nYES\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(count_lines(r, "Enter a value within the given range"), 1) << r.out;
}

// The answers of a macro being recorded for QUESTION and MESSAGE.
const std::string DEFINE_QUESTION =
    "QUESTION\nREAL VALUE\nEnter a fraction\nNO\nNO\nYES\n0.0\n1.0\nFrom 0 to 1\n\\\\\n#VAL\n";
const std::string DEFINE_MESSAGE = "MESSAGE\nHello operator\n\\\\\n";

// Replayed, the question is put to the user (here standard input) while
// the macro's own answers come from the file; the range holds.
TEST(Question, ReplayedAsksTheUserAndEnforcesItsRange)
{
    qtest::TempDir home;
    const qtest::RunResult r =
        keyboard(home, "START MACRO\nq.mac\n" + DEFINE_QUESTION + "0.3\n" + DEFINE_MESSAGE +
                           "STOP MACRO\nRUN MACRO\nq.mac\n2.0\n0.5\nLIST VARIABLES\nEXIT\nYES\n");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    const std::string macro = qtest::read_file(home.file("q.mac"));
    // The definition is in the macro, the user's answer is not.
    EXPECT_NE(macro.find("%!*\\ Range limits\n0.0\n1.0\n%!*\\ Help text (up to 100 lines)\n"
                         "From 0 to 1\n\\\\\n%!*\\ Program variable\n#VAL\n"),
              std::string::npos)
        << macro;
    EXPECT_NE(macro.find("Hello operator\n\\\\\n%!*\\\n%!*\\ End of message text"),
              std::string::npos);
    EXPECT_EQ(macro.find("0.3"), std::string::npos);
    EXPECT_EQ(count_lines(r, "INTERACTIVE INPUT REQUIRED FOR THE MACRO"), 2);
    // 2.0 is refused once (error and help lines), then 0.5 is taken.
    EXPECT_EQ(count_lines(r, "Enter valid real value"), 1) << r.out;
    EXPECT_TRUE(qtest::has_line(r.lines(), "      #VAL r = 0.500000")) << r.out;
    EXPECT_EQ(count_lines(r, "Hello operator"), 2); // as typed and as replayed
    EXPECT_EQ(count_lines(r, "*** END OF MACRO FILE ***"), 1);
}

// An escape at the replayed question ends the macro; the variable keeps
// the last answer.
TEST(Question, EscapeEndsTheMacro)
{
    qtest::TempDir home;
    std::ofstream(home.file("q.mac")) << HEADER << DEFINE_QUESTION << "LIST VARIABLES\n";
    const qtest::RunResult r =
        keyboard(home, "RUN MACRO\nq.mac\n\\\\\nLIST VARIABLES\nEXIT\nYES\n");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(qtest::has_line(r.lines(), "NOTE: Macro terminated by user request.")) << r.out;
    // Only the listing asked for after the macro: the macro's own is gone.
    EXPECT_EQ(count_lines(r, "#VAL r = 0.0"), 1) << r.out;
}

} // namespace
