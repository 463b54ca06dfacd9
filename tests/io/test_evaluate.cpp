// The expression evaluator: one table of expressions and their results,
// then the exact warnings of the failures.
#include "io/io.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

namespace {

// The fields start at sentinels, such as error -1 and type '?', so an output that io_evaluate
// leaves unset is visible.
struct Result {
    int error = -1;
    char type = '?';
    int integer = 0;
    bool logical = false;
    float real = 0.0f;
    std::string string;
    std::vector<std::string> lines; // what the evaluation wrote
};

// Captures everything the evaluation writes. STATUS must stay good even for a failing expression,
// because evaluation faults are reported in ERROR and not in STATUS.
Result evaluate(const std::string& expression)
{
    Result r;
    qtest::TerminalCapture terminal;
    std::int32_t status = STATUS_GOOD;
    std::string text = expression;
    int length = static_cast<int>(text.size());
    int string_length = -1;
    io_evaluate(length, text, r.error, r.type, r.integer, r.logical, r.real, string_length, r.string, status);
    EXPECT_EQ(status, STATUS_GOOD) << expression;
    // For string and untyped results the returned length must equal the size of the returned
    // string.
    if (r.error == 0 && (r.type == 's' || r.type == 'u')) {
        EXPECT_EQ(string_length, static_cast<int>(r.string.size()));
    }
    r.lines = terminal.lines();
    return r;
}

// Only the argument matching each type carries the value: the integer for 'i', the real for 'r',
// and the length and text for 's' and 'u'. The 'u' symbols are stored as text and convert where
// they are used, as the untyped cases show.
void define_variables()
{
    std::int32_t status = STATUS_GOOD;
    int retstat = 0;
    io_set_variable("ONE", 'i', 1, false, 0.0f, 0, "", retstat, status);
    io_set_variable("A", 'i', 2, false, 0.0f, 0, "", retstat, status);
    io_set_variable("B", 'i', 3, false, 0.0f, 0, "", retstat, status);
    io_set_variable("C", 'i', 4, false, 0.0f, 0, "", retstat, status);
    io_set_variable("D", 'i', 5, false, 0.0f, 0, "", retstat, status);
    io_set_variable("S", 's', 0, false, 0.0f, 6, "abcdef", retstat, status);
    io_set_variable("HALF", 'r', 0, false, 0.5f, 0, "", retstat, status);
    io_set_variable("GAIN", 'u', 0, false, 0.0f, 3, "2.5", retstat, status);
    io_set_variable("N", 'u', 0, false, 0.0f, 1, "3", retstat, status);
    io_set_variable("YES", 'u', 0, false, 0.0f, 4, "TRUE", retstat, status);
    io_set_variable("sine", 'r', 0, false, 0.25f, 0, "", retstat, status);
}

struct Case {
    const char* expression;
    char type; // 'i', 'r', 'l', 's', or 'e' for an error
    const char* value; // the expected value, or the error code
};

// Some worked results from the table: 7/2 is 3 and -7/2 is -3, so integer division truncates
// toward zero. 2**3**2 is 64, so ** groups left to right. -2**2 is -4, so the minus applies after
// the power. MOD(-7,2) is -1, taking the sign of the first operand. 'ab' == 'ab ' is true, so
// comparison pads with blanks, while LLT('ab','ab ') is false.
TEST(Evaluate, ExpressionsAndResults)
{
    // The cases are grouped by hand.
    // clang-format off
    const Case cases[] = {
        // Arithmetic and its priority list.
        {"1+2*3", 'i', "7"}, {"(1+2)*3", 'i', "9"}, {"7/2", 'i', "3"}, {"-7/2", 'i', "-3"},
        {"7.0/2", 'r', "3.5"}, {"2**10", 'i', "1024"}, {"2**(-1)", 'i', "0"}, {"(-1)**(-3)", 'i', "-1"},
        {"2.0**(-1)", 'r', "0.5"}, {"2.0**0.5", 'r', "1.41421354"}, {"7*3/2", 'i', "7"},
        {"7*3.0/2", 'r', "10.5"}, {"2**3**2", 'i', "64"}, {"10-4-3", 'i', "3"}, {"2147483646+1", 'i', "2147483647"},
        // Unary minus binds to its own operand.
        {"-2-3", 'i', "-5"}, {"-2+3", 'i', "1"}, {"A*-B-C", 'i', "-10"}, {"2--3", 'i', "5"},
        {"-(2-3)", 'i', "1"}, {"2**-1-1", 'i', "-1"}, {"-2**2", 'i', "-4"}, {"(-2-3)*2", 'i', "-10"},
        {"-2-3+35", 'i', "30"}, {"(-2)-3+35", 'i', "30"}, {"-(2-3)+35", 'i', "36"}, {"2*-3+1", 'i', "-5"},
        {"-2.5+1.0", 'r', "-1.5"}, {"-A*B", 'i', "-6"}, {"-6/B*A", 'i', "-4"}, {"MAX(-1,-2)-1", 'i', "-2"},
        {"S(-1+3:4)", 's', "bcd"}, {"2**-3**2", 'i', "0"}, {"-2-3 == -5", 'l', "T"}, {"-2.0**-2", 'r', "-0.25"},
        // A bracket is finished before the operators around it.
        {"(2+3)*4-1+5", 'i', "24"}, {"12/(1+2)-1", 'i', "3"}, {"2*(3+4)-(1+1)*3", 'i', "8"},
        // Numbers and exponents.
        {"1.5E-3", 'r', "0.0015"}, {"1.5E+3", 'r', "1500"}, {"2e+3*2", 'r', "4000"}, {"ONE-1", 'i', "0"},
        {"D-1", 'i', "4"}, {"D+1", 'i', "6"},
        // Strings.
        {"'ab'//'cd'", 's', "abcd"}, {"LEN('ab ')", 'i', "3"}, {"LEN_TRIM('ab ')", 'i', "2"},
        {"ICHAR('A')", 'i', "65"}, {"CHAR(66)", 's', "B"}, {"S(2:4)", 's', "bcd"}, {"S(3:2)", 's', ""},
        {"S(2:4)//S(1:1)", 's', "bcda"}, {"'It''s'", 's', "It's"}, {"'a,b'//'!'", 's', "a,b!"},
        {"INDEX('abcd','cd')", 'i', "3"}, {"INDEX('abcd','x')", 'i', "0"}, {"LGE('b','a')", 'l', "T"},
        {"LLT('ab','ab ')", 'l', "F"}, {"'ab' == 'ab '", 'l', "T"}, {"'B' < 'a'", 'l', "T"},
        // Relations and logic.
        {"3 .GT. 2", 'l', "T"}, {"3>2", 'l', "T"}, {".NOT. .TRUE.", 'l', "F"}, {"1 == 1.0", 'l', "T"},
        {"1 /= 2", 'l', "T"}, {"2 .le. 1", 'l', "F"}, {".true. .and. .false.", 'l', "F"},
        {".TRUE..OR..FALSE.", 'l', "T"}, {"1 .EQ. 1 .AND. 2 .GT. 1", 'l', "T"},
        {".NOT. 1 > 2", 'l', "T"}, {".TRUE. .EQV. .FALSE.", 'l', "F"}, {".TRUE. .NEQV. .FALSE.", 'l', "T"},
        {".TRUE. == .TRUE.", 'l', "T"},
        // Functions.
        {"MOD(-7,2)", 'i', "-1"}, {"MOD(7.5,2.0)", 'r', "1.5"}, {"SIGN(3,-1)", 'i', "-3"},
        {"SIGN(3.0,-0.0)", 'r', "3"}, {"DIM(2,5)", 'i', "0"}, {"DIM(5,2)", 'i', "3"},
        {"ANINT(-2.5)", 'r', "-3"}, {"AINT(-2.7)", 'r', "-2"}, {"NINT(2.5)", 'i', "3"}, {"INT(-2.7)", 'i', "-2"},
        {"INT(7)", 'i', "7"}, {"REAL(3)", 'r', "3"}, {"ABS(-4)", 'i', "4"}, {"ABS(-HALF)", 'r', "0.5"},
        {"sin(0.0)", 'r', "0"}, {"SQRT(4.0)", 'r', "2"}, {"EXP(0)", 'r', "1"}, {"LOG10(100.0)", 'r', "2"},
        {"ATAN2(1.0,1.0)*4", 'r', "3.14159274"}, {"MAX(1,2)", 'i', "2"}, {"MIN(1.0,2.0)", 'r', "1"},
        {"MAX(1,2.5,3)", 'r', "3"}, {"MIN(4,2,3,9)", 'i', "2"}, {"MAX(1+2,3*2,4)", 'i', "6"},
        {"SIN(sine)", 'r', "0.247403964"},
        // Untyped symbols convert where a number or logical is needed.
        {"GAIN*2", 'r', "5"}, {"N+1", 'i', "4"}, {"N == 3", 'l', "T"}, {"YES .AND. .TRUE.", 'l', "T"},
        {"GAIN", 'u', "2.5"},
        // Failures: error 4 for a token that is no value, 2 for the rest.
        {"FOO+1", 'e', "4"}, {"SINE(0.0)", 'e', "4"}, {"'abc", 'e', "4"}, {"+5", 'e', "2"},
        {"(1)(2)", 'e', "2"}, {"'a' == 1", 'e', "2"}, {"MAX(1, 2.5)", 'e', "2"}, {"1/0", 'e', "2"},
        {"MOD(1,0)", 'e', "2"}, {"0**(-1)", 'e', "2"}, {"(-2147483647-1)/(-1)", 'e', "2"}, {"", 'e', "2"},
        {"+", 'e', "2"}, {"(", 'e', "2"}, {"S(0:2)", 'e', "2"}, {"S(2:7)", 'e', "2"}, {"S(4:2)", 'e', "2"},
        {"'a'//1", 'e', "2"}, {".TRUE. > .FALSE.", 'e', "2"}, {"SIN(1,2)", 'e', "2"}, {"MOD(1)", 'e', "2"},
        {"SIN(1,2,3)", 'e', "2"}, {"INT(1.0E10)", 'e', "2"}, {"LEN(5)", 'e', "2"}, {"1 .AND. .TRUE.", 'e', "2"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        // Each case starts from a fresh dialogue with the variables defined again, so no case sees
        // state left by another.
        qtest::reset_dialogue();
        define_variables();
        const Result r = evaluate(c.expression);
        if (c.type == 'e') {
            EXPECT_EQ(r.error, std::stoi(c.value));
            // An error case checks only the code and that some warning was written; the exact text
            // is checked in WarningsOfFailures.
            EXPECT_FALSE(r.lines.empty());
            continue;
        }
        ASSERT_EQ(r.error, 0);
        // A success writes nothing to the terminal.
        EXPECT_TRUE(r.lines.empty());
        ASSERT_EQ(r.type, c.type);
        switch (c.type) {
        case 'i': EXPECT_EQ(r.integer, std::stoi(c.value)); break;
        // Reals are compared within a few ulps, because the expected values are decimal texts such
        // as "1.41421354".
        case 'r': EXPECT_FLOAT_EQ(r.real, std::stof(c.value)); break;
        case 'l': EXPECT_EQ(r.logical, std::string(c.value) == "T"); break;
        // Both 's' and 'u' results compare as text, so GAIN gives "2.5".
        default: EXPECT_EQ(r.string, c.value); break;
        }
    }
}

TEST(Evaluate, WarningsOfFailures)
{
    struct Warning {
        const char* expression;
        std::vector<std::string> lines;
    };
    // Each list is the whole terminal output of one failure, split into lines. Operand faults give
    // a block naming the operand's type and value, and some warnings continue with the offending
    // token on a line of its own.
    const Warning cases[] = {
        {"FOO+1", {"WARNING: Problem converting token to an integer value:", "FOO"}},
        {"SINE(0.0)", {"WARNING: Problem converting token to a real value:", "SINE"}},
        {"+5", {"WARNING: Could not fully process statement"}},
        {"(1)(2)", {"WARNING: Syntax error: Missing operator"}},
        {"'a' == 1", {"WARNING: Incompatible operand types for relational comparison"}},
        {"MAX(1, 2.5)", {"WARNING: Differing data type for MAX function"}},
        {"SIGN(1, 2.5)", {"WARNING: Differing data type for SIGN function"}},
        {".TRUE. > .FALSE.", {"WARNING: Relational comparison not allowed on LOGICAL variables"}},
        {"SIN(1,2)", {"ERROR: Unknown function"}},
        {"SIN(1,2,3)", {"WARNING: Unknown multi-operand function:", "SIN"}},
        {"'a'//1",
         {"WARNING:", "Operand not a CHARACTER string", "         Operand type is INTEGER",
          "         Operand value =              1", "         Problem with character string concatenation (//)"}},
        {"LEN(2.5)",
         {"WARNING:", "Operand not convertible to CHARACTER string", "         Operand type is REAL",
          "         Operand value =  2.5000000E+00", "         Problem with LEN function operand"}},
        {"MAX(1,2,'x')",
         {"WARNING:", "Operand not convertible to INTEGER nor REAL", "         Operand type is CHARACTER",
          "         Operand value =", "x", "         Problem with multi-operand function operand: MAX"}},
        {"1 .AND. .TRUE.",
         {"WARNING:", "Operand not a LOGICAL", "         Operand type is INTEGER",
          "         Operand value =              1"}},
        {"GAIN .OR. .TRUE.",
         {"WARNING:", "Operand not a LOGICAL", "         Operand type is UNKNOWN", "         Operand value =",
          "2.5"}},
    };
    for (const Warning& c : cases) {
        SCOPED_TRACE(c.expression);
        qtest::reset_dialogue();
        define_variables();
        const Result r = evaluate(c.expression);
        EXPECT_NE(r.error, 0);
        // The lists must match whole, so an extra or missing line fails the case.
        EXPECT_EQ(r.lines, c.lines);
    }
}

TEST(Evaluate, TableLimitsAreErrorsNotCrashes)
{
    qtest::reset_dialogue();
    std::string many_operands = "1";
    // 101 operands, one more than the table holds, give error 2.
    for (int i = 0; i < 100; ++i) many_operands += "+1";
    EXPECT_EQ(evaluate(many_operands).error, 2);
    std::string hundred = "1";
    // Exactly 100 operands still evaluate, to 100.
    for (int i = 0; i < 99; ++i) hundred += "+1";
    Result r = evaluate(hundred);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.integer, 100);

    std::string many_strings = "'a'";
    // 21 string constants are refused.
    for (int i = 0; i < 20; ++i) many_strings += "//'a'";
    EXPECT_EQ(evaluate(many_strings).error, 2);

    const std::string block = "'" + std::string(200, 'x') + "'";
    // Two 200-character constants joined would be 400 characters. A lone 256-character constant is
    // accepted and 257 is not.
    EXPECT_EQ(evaluate(block + "//" + block).error, 2);
    r = evaluate("'" + std::string(256, 'y') + "'");
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.string.size(), 256u);
    EXPECT_EQ(evaluate("'" + std::string(257, 'y') + "'").error, 2);
    // A 2001-character expression is refused.
    EXPECT_EQ(evaluate(std::string(2001, '1')).error, 2);

    std::string functions;
    // 101 nested ABS calls are refused with error 2.
    for (int i = 0; i < 101; ++i) functions += "ABS(";
    functions += "1" + std::string(101, ')');
    EXPECT_EQ(evaluate(functions).error, 2);
}

// 1.5E+3 was read as the number 1.5E plus 3, giving 4.5.
TEST(Evaluate, ExponentWithAPlusSignIsOneNumber)
{
    qtest::reset_dialogue();
    const Result r = evaluate("1.5E+3");
    ASSERT_EQ(r.error, 0);
    // 1500 is exact in a float, so exact equality is safe here.
    EXPECT_EQ(r.real, 1500.0f);
}

// D-1, with D a variable, was taken as one malformed number (error 4).
TEST(Evaluate, VariableNamedLikeAnExponentLetterIsSubtracted)
{
    qtest::reset_dialogue();
    define_variables();
    const Result r = evaluate("D-1");
    ASSERT_EQ(r.error, 0);
    // D is 5 in define_variables, so D-1 is 4.
    EXPECT_EQ(r.integer, 4);
}

// The string constant 'It''s' kept both quotes of the pair.
TEST(Evaluate, DoubledQuoteInAStringConstantIsOneQuote)
{
    qtest::reset_dialogue();
    EXPECT_EQ(evaluate("'It''s'").string, "It's");
}

// Integer division and MOD by zero, and the most negative integer divided
// by -1, stopped the program.
TEST(Evaluate, IntegerDivisionFaultsAreErrors)
{
    // Each expression gets a fresh dialogue, so every one must write its own warning.
    for (const char* expression : {"1/0", "MOD(1,0)", "(-2147483647-1)/(-1)", "0**(-2)"}) {
        qtest::reset_dialogue();
        const Result r = evaluate(expression);
        EXPECT_EQ(r.error, 2) << expression;
        EXPECT_FALSE(r.lines.empty()) << expression;
    }
}

// Integer results beyond the 32-bit range wrapped: 2**1000000 gave 0 and
// ABS(-2147483647-1) stayed negative. Each is an error now, named after its
// operation; results at the very ends of the range still stand.
TEST(Evaluate, IntegerOverflowIsAnError)
{
    struct Case {
        const char* expression;
        const char* operation; // nullptr: a valid result
        int value;
    };
    // 46340² = 2147395600 still fits, while 65536² = 2^32 does not. (-2)**31 is INT32_MIN and
    // stands, while 2**31 exceeds the largest integer. 1, -1 and 0 keep their value under any
    // power.
    const Case cases[] = {
        {"2**1000000", "power", 0},
        {"2**31", "power", 0},
        {"3**21", "power", 0},
        {"(-2)**33", "power", 0},
        {"ABS(-2147483647-1)", "ABS function", 0},
        {"65536*65536", "multiplication", 0},
        {"(-2147483647-1)*(-1)", "multiplication", 0},
        {"2147483647+1", "addition", 0},
        {"(-2147483647-1)-1", "subtraction", 0},
        {"2**30", nullptr, 1073741824},
        {"(-2)**31", nullptr, INT32_MIN},
        {"1**1000000", nullptr, 1},
        {"(-1)**1000001", nullptr, -1},
        {"0**1000000", nullptr, 0},
        {"ABS(-2147483647)", nullptr, 2147483647},
        {"46340*46340", nullptr, 2147395600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        qtest::reset_dialogue();
        const Result r = evaluate(c.expression);
        if (c.operation == nullptr) {
            ASSERT_EQ(r.error, 0);
            EXPECT_EQ(r.type, 'i');
            EXPECT_EQ(r.integer, c.value);
            continue;
        }
        EXPECT_EQ(r.error, 2);
        ASSERT_FALSE(r.lines.empty());
        // The first warning line names the operation that overflowed.
        EXPECT_EQ(r.lines.front(), "WARNING: Integer overflow in " + std::string(c.operation) +
                                       " (result beyond the INTEGER range)");
    }
}

// INT and NINT of a real beyond the integer range gave an undefined value.
TEST(Evaluate, RealOutOfTheIntegerRangeIsAnError)
{
    qtest::reset_dialogue();
    // 3.0E9 is above 2147483647, so it cannot be rounded to an integer.
    const Result r = evaluate("NINT(3.0E9)");
    EXPECT_EQ(r.error, 2);
    EXPECT_EQ(r.lines.front(), "WARNING: Real value out of the INTEGER range");
}

TEST(Evaluate, BadStatusRecordsThePosition)
{
    qtest::reset_dialogue();
    // A STATUS that is bad on entry means no evaluation: ERROR keeps -1 and only the routine's
    // position is recorded.
    std::int32_t status = ST_IO + 1;
    std::string text = "1+1";
    int length = 3, error = -1, integer = 0, string_length = 0;
    char type = 0;
    bool logical = false;
    float real = 0;
    std::string string;
    io_evaluate(length, text, error, type, integer, logical, real, string_length, string, status);
    EXPECT_EQ(error, -1);
    // Only the first 28 characters of the position text are checked.
    EXPECT_EQ(st_position().substr(0, 28), "Subroutine IO_EVALUATE V0.7 ");
}

TEST(Evaluate, QuoteRule)
{
    // 'a''b' then a closing quote: open, first of a pair, second of a pair, close.
    const std::string text = "'a''b'";
    bool doubled = false;
    bool in_string = false;
    // The arguments are length, text and a 1-based position. DOUBLED and IN_STRING are carried
    // between calls by the caller, so the calls must go in text order.
    io_eval_string(6, text, 1, doubled, in_string);
    EXPECT_TRUE(in_string);
    io_eval_string(6, text, 3, doubled, in_string);
    // At position 3 the quote is followed by another quote, so it is taken as the first of a pair.
    EXPECT_TRUE(doubled);
    io_eval_string(6, text, 4, doubled, in_string);
    EXPECT_FALSE(doubled);
    EXPECT_TRUE(in_string);
    io_eval_string(6, text, 6, doubled, in_string);
    EXPECT_FALSE(in_string);
}

// A token of nothing but line ends or NULs (such as a line end left inside
// an expression) was read one character past its end. It is no token, as
// blanks are.
TEST(Evaluate, TokensOfControlCharactersAloneAreNoTokens)
{
    qtest::reset_dialogue();
    // Each odd text has a line end, carriage return or NUL where its plain twin has a blank.
    const std::pair<std::string, std::string> pairs[] = {
        {"1+\n", "1+ "},
        {"2*\r+3", "2* +3"},
        {std::string("4-\0", 3), "4- "},
        {"(\n)", "( )"},
    };
    for (const auto& [odd, plain] : pairs) {
        const Result a = evaluate(odd);
        const Result b = evaluate(plain);
        EXPECT_EQ(a.error, b.error) << plain;
        EXPECT_EQ(a.lines, b.lines) << plain;
        // Both forms must fail in the same way, with the same warnings. Each ends on an operator
        // or encloses nothing, so neither can succeed.
        EXPECT_NE(a.error, 0) << plain;
    }
}

} // namespace
