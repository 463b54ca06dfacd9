// Answer translation: assignments, quoted answers, substitution of
// variables, comments and continuation lines.
#include "io/io.hpp"
#include "io/io_internal.hpp"
#include "support/qalto_test.hpp"
#include "support/dialogue_probe.hpp"

#include <gtest/gtest.h>

namespace {

using qtest::Answers;

struct Translation {
    std::string text;
    int length = -1;
    int retstat = -9;
    std::int32_t status = STATUS_GOOD;
};

// Runs io_translate on a copy of the answer, starting the length at the answer's size.
// io_translate updates text, length, retstat and status in place. The text is then cut to the
// returned length only when that length is between 0 and the text's size, so an out-of-range
// length leaves the text whole. For example, "I ! the answer" comes back as "42" with length 2.
Translation translate(const std::string& answer)
{
    Translation t;
    t.text = answer;
    t.length = static_cast<int>(answer.size());
    io_translate(t.length, t.text, t.retstat, t.status);
    if (t.length >= 0 && static_cast<std::size_t>(t.length) <= t.text.size()) t.text.resize(static_cast<std::size_t>(t.length));
    return t;
}

// Defines a variable through io_set_variable with a one-letter type. The cases use 'i', 'r', 'l',
// 's' and 'u'. The string's size is passed as its length, so the default "" gives length 0.
void set(std::string_view name, char type, int integer, bool logical, float real, std::string_view string = "")
{
    std::int32_t status = STATUS_GOOD;
    int retstat = 0;
    io_set_variable(name, type, integer, logical, real, static_cast<int>(string.size()), string, retstat, status);
    // ASSERT_EQ in a void helper returns from set only; the calling test goes on after a failed
    // definition.
    ASSERT_EQ(retstat, 0);
}

// An assignment is taken by translation rather than passed on: status is STATUS_NO_ANSWER, retstat
// is 0, and the variable holds the value. "I = I + 1" reads the current value of I, so 3 becomes
// 4.
TEST(Translate, AssignmentsGiveNoAnswer)
{
    qtest::reset_dialogue();
    Translation t = translate("I = 3");
    EXPECT_EQ(t.status, STATUS_NO_ANSWER);
    EXPECT_EQ(t.retstat, 0);
    EXPECT_EQ(qtest::inquire_variable("I").integer, 3);
    t = translate("I = I + 1");
    EXPECT_EQ(t.status, STATUS_NO_ANSWER);
    const auto i = qtest::inquire_variable("I");
    EXPECT_EQ(i.type, 'i');
    EXPECT_EQ(i.integer, 4);

    // A new variable takes the result's type.
    translate("S = 'ab' // 'cd'");
    EXPECT_EQ(qtest::inquire_variable("S").string, "abcd");
    translate("X = 7.0/2");
    EXPECT_EQ(qtest::inquire_variable("X").real, 3.5f);
    // Leading blanks and a trailing "!" comment do not stop the assignment.
    translate("  N = 5 ! five");
    EXPECT_EQ(qtest::inquire_variable("N").integer, 5);
    translate("A = 1");
    translate("B = 1");
    t = translate("L = A == B");
    EXPECT_EQ(t.status, STATUS_NO_ANSWER);
    EXPECT_TRUE(qtest::inquire_variable("L").logical);
    // A "!" inside quotes is part of the string, not the start of a comment.
    translate("Q = 'a!b'");
    EXPECT_EQ(qtest::inquire_variable("Q").string, "a!b");
}

// Each of these answers comes back unchanged with STATUS_GOOD. Forms with a misplaced "=" give
// retstat 2. Comparisons, expressions, the lower-case "a" and a plain number give retstat 1, so "A
// == B" is not read as an assignment.
TEST(Translate, AnswersThatStayAsTheyAre)
{
    qtest::reset_dialogue();
    set("A", 'i', 1, false, 0.0f);
    set("B", 'i', 2, false, 0.0f);
    struct Case {
        const char* answer;
        int retstat;
    };
    const Case cases[] = {
        {"X=", 2},     {"=5", 2},     {" = 5", 2},   {"A == B", 1}, {"A >= B", 1},
        {"A <= B", 1}, {"A /= B", 1}, {"A + 1", 1},  {"a", 1},      {"12", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Each case gets its own capture of the terminal output.
        qtest::TerminalCapture terminal;
        const Translation t = translate(c.answer);
        EXPECT_EQ(t.status, STATUS_GOOD);
        EXPECT_EQ(t.retstat, c.retstat);
        EXPECT_EQ(t.text, c.answer);
    }
    // None of the cases defined I: inquiring about it gives retstat 1.
    EXPECT_EQ(qtest::inquire_variable("I").retstat, 1);
}

// A failed assignment went on to the question as its answer (a title or a
// file name "I = 2.5"). It is no answer now: its error is reported and the
// question is asked again.
TEST(Translate, FailedAssignmentIsNoAnswer)
{
    // Each failed assignment prints its own warning lines and then the closing line. It gives
    // retstat IO_ASSIGNMENT_FAILED with STATUS_GOOD, so the caller can ask the question again.
    qtest::reset_dialogue();
    set("I", 'i', 3, false, 0.0f);
    struct Case {
        const char* answer;
        std::vector<std::string> first_lines; // before the closing line
    };
    const Case cases[] = {
        {"I = 2.5", {"WARNING: Attempt to change data type or variable"}},
        {"J = FOO", {"WARNING: Problem converting token to an integer value:", "FOO"}},
        {"J = 1/0", {"WARNING: Integer division by zero"}},
        {"J = 1 +", {"WARNING: Could not fully process statement"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        qtest::TerminalCapture terminal;
        const Translation t = translate(c.answer);
        EXPECT_EQ(t.status, STATUS_GOOD);
        EXPECT_EQ(t.retstat, IO_ASSIGNMENT_FAILED);
        std::vector<std::string> expected = c.first_lines;
        expected.push_back("WARNING: Assignment not made; the question is asked again");
        EXPECT_EQ(terminal.lines(), expected);
    }
    EXPECT_EQ(qtest::inquire_variable("I").integer, 3);
    EXPECT_EQ(qtest::inquire_variable("J").retstat, 1);
}

// The variable table full: the assignment said nothing and became the
// answer.
TEST(Translate, AssignmentToAFullTableSaysSo)
{
    qtest::reset_dialogue();
    // Defines V1 to V500. The test expects these to fill the table, so the new name V600 cannot be
    // added.
    for (int i = 1; i <= 500; ++i) set("V" + std::to_string(i), 'i', i, false, 0.0f);
    qtest::TerminalCapture terminal;
    const Translation t = translate("V600 = 5");
    EXPECT_EQ(t.retstat, IO_ASSIGNMENT_FAILED);
    EXPECT_EQ(terminal.lines(),
              (std::vector<std::string>{"WARNING: Variable could not be defined as variable table is full",
                                        "WARNING: Assignment not made; the question is asked again"}));
}

// A lone variable name, with blanks before or after it, becomes its value with retstat 0. Quoted
// text loses its quotes with retstat 1: a doubled quote becomes one, and two quoted pieces are
// joined by a blank. A real shows six decimals and a logical shows ".TRUE.". The lower-case "i" is
// not taken for I.
TEST(Translate, QuotedAnswersAndSubstitution)
{
    qtest::reset_dialogue();
    set("I", 'i', 42, false, 0.0f);
    set("R", 'r', 0, false, 0.5f);
    set("F", 'l', 0, true, 0.0f);
    set("S", 's', 0, false, 0.0f, "some text");
    set("U", 'u', 0, false, 0.0f, "2.5");
    struct Case {
        const char* answer;
        const char* result;
        int retstat;
    };
    const Case cases[] = {
        {"'It''s'", "It's", 1},  {"'a' 'b'", "a b", 1},    {"   'x'", "x", 1},
        {"I", "42", 0},          {"I   ", "42", 0},        {"  I", "42", 0},
        {"i", "i", 1},           {"I + 1", "I + 1", 1},    {"R", "0.500000", 0},
        {"F", ".TRUE.", 0},      {"S", "some text", 0},    {"U", "2.5", 0},
        {"I ! the answer", "42", 0}, {"! only a comment", "", 1}, {"", "", 1},
        {"   ", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const Translation t = translate(c.answer);
        EXPECT_EQ(t.status, STATUS_GOOD);
        EXPECT_EQ(t.text, c.result);
        // Checks the length returned by io_translate as well as the text that was cut to it.
        EXPECT_EQ(t.length, static_cast<int>(std::string_view(c.result).size()));
        EXPECT_EQ(t.retstat, c.retstat);
    }
}

// Translation cut answers to 132 characters, losing the end of a long one.
TEST(Translate, AnswersKeepTheirFull256Characters)
{
    qtest::reset_dialogue();
    // 254 characters inside two quotes make a 256-character answer, and all 254 must come back.
    const std::string long_text(254, 'x');
    const Translation t = translate("'" + long_text + "'");
    EXPECT_EQ(t.text, long_text);
    // 200 + 1 + 55 = 256 characters with no variable to substitute, so the whole length is
    // returned.
    const Translation plain = translate(std::string(200, 'a') + " " + std::string(55, 'b'));
    EXPECT_EQ(plain.length, 256);
}

TEST(Translate, ContinuationLines)
{
    qtest::reset_dialogue();
    // Supplies three input lines in order: an empty line, "'cd'" and "next".
    Answers answers("\n'cd'\nnext\n");
    qtest::TerminalCapture terminal;
    // The trailing "&" asks for a continuation line. The empty line is skipped, and "'cd'"
    // completes the statement as "'ab' // 'cd'".
    Translation t = translate("S = 'ab' // &");
    EXPECT_EQ(t.status, STATUS_NO_ANSWER);
    EXPECT_EQ(qtest::inquire_variable("S").string, "abcd");
    // An empty continuation line is dropped and another read.
    // (A prompt is shown up to its used length; the echo follows it.)
    EXPECT_EQ(terminal.text(), "Continuation: \nContinuation:'cd'\n");

    // The next question reads the following line.
    std::int32_t status = STATUS_GOOD;
    const std::string prompt[1] = {"NEXT:"};
    int length = 0;
    std::string text;
    // Reads "next", which shows that the continuation used exactly two lines.
    io_input_line(true, 1, 1, prompt, length, text, status);
    EXPECT_EQ(text, "next");
}

TEST(Translate, ContinuationIsAnsweredThroughTheQuestion)
{
    qtest::reset_dialogue();
    // The first line continues onto "2", so the question's first answer is the assignment I = 3
    // and the call returns STATUS_NO_ANSWER. The call after it reads "7".
    Answers answers("I = 1 + &\n2\n7\n");
    qtest::TerminalCapture terminal;
    std::int32_t status = STATUS_GOOD;
    const std::string prompt[1] = {"VALUE:"};
    int end = 0;
    std::string token;
    io_input_token(true, 1, 1, prompt, end, token, status);
    EXPECT_EQ(status, STATUS_NO_ANSWER);
    EXPECT_EQ(qtest::inquire_variable("I").integer, 3);
    status = STATUS_GOOD;
    io_input_token(true, 1, 1, prompt, end, token, status);
    EXPECT_EQ(token, "7");
}

TEST(Translate, EscapeDuringContinuationEndsTranslation)
{
    qtest::reset_dialogue();
    Answers answers("\\\\\n");
    qtest::TerminalCapture terminal;
    const Translation t = translate("I = 1 + &");
    EXPECT_EQ(t.status, STATUS_ESCAPE);
    EXPECT_EQ(qtest::inquire_variable("I").retstat, 1);
}

// Continuation lines beyond the statement's room overran it.
TEST(Translate, ContinuationStopsAtItsBound)
{
    qtest::reset_dialogue();
    std::string lines;
    // Supplies 30 continued lines and then a final "1", more than translation accepts.
    for (int i = 0; i < 30; ++i) lines += "1 + &\n";
    lines += "1\n";
    Answers answers(lines);
    qtest::TerminalCapture terminal;
    const Translation t = translate("I = 1 + &");
    EXPECT_TRUE(qtest::has_line(terminal.lines(), "WARNING: Too many continuation lines: the statement ends here"));
    const std::string shown = terminal.text();
    // Counts every "Continuation:" prompt in the output. Only 19 are shown before the warning ends
    // the statement.
    int prompts = 0;
    for (std::size_t at = shown.find("Continuation:"); at != std::string::npos;
         at = shown.find("Continuation:", at + 1))
        ++prompts;
    EXPECT_EQ(prompts, 19); // the answer and 19 continuation lines
    EXPECT_EQ(t.status, STATUS_GOOD); // "1 + ... 1 +" does not evaluate
    EXPECT_EQ(qtest::inquire_variable("I").retstat, 1);
}

} // namespace
