// Numbers to text (io_itoc, io_rtoc, io_dtoc, io_vtoc) and tokens to
// numbers (io_tokti, io_toktr, io_toktd, io_toktl).
#include "io/io.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Each test starts from a reset dialogue and shares one status, which the conversions are expected
// to leave at STATUS_GOOD.
class NumText : public ::testing::Test {
protected:
    void SetUp() override { qtest::reset_dialogue(); }
    std::int32_t status = STATUS_GOOD;
};

// Gives the nearest float below x; for a negative bound that is the value just beyond it in
// magnitude, so next_down(-9.999f) prints " -9.99900" while -9.999f prints "-9.999000".
float next_down(float x)
{
    return std::nextafter(x, -HUGE_VALF);
}

TEST_F(NumText, IntegerAndLogicalTexts)
{
    // Integers are written without padding across the whole 32-bit range; the lowest value is
    // built as -2147483647 - 1 because 2147483648 does not fit an int literal.
    EXPECT_EQ(io_itoc(0), "0");
    EXPECT_EQ(io_itoc(7), "7");
    EXPECT_EQ(io_itoc(-10), "-10");
    EXPECT_EQ(io_itoc(-17), "-17");
    EXPECT_EQ(io_itoc(2147483647), "2147483647");
    EXPECT_EQ(io_itoc(-2147483647 - 1), "-2147483648");
    // Logicals come out in the Fortran spellings, with dots.
    EXPECT_EQ(io_ltoc(false), ".FALSE.");
    EXPECT_EQ(io_ltoc(true), ".TRUE.");
}

// The forms at each bound and just below it; expected strings as gfortran
// writes the chosen descriptor for the same value.
TEST_F(NumText, RealTextAtFormBounds)
{
    struct Case {
        float value;
        const char* want;
    };
    // Zero of either sign gives "0.0". Other values take a fixed form with seven significant
    // digits or an E form, chosen by magnitude: 0.05f lies below 0.1 and gets "5.000000E-02", and
    // 123456.0f and 99999.9f also get the E form. At each bound the chosen form changes: 9.99999f
    // gives " 9.99999" with a leading blank, while the float just below it gives "9.999990".
    const Case cases[] = {
        {0.0f, "0.0"},
        {-0.0f, "0.0"},
        {1.5f, "1.500000"},
        {-1.5f, "-1.500000"},
        {12.5f, "12.50000"},
        {123456.0f, "1.234560E+05"},
        {0.05f, "5.000000E-02"},
        {-0.05f, "-5.000000E-02"},
        {next_down(-99999.9f), "-9.999991E+04"},
        {-99999.9f, "-99999.90"},
        {next_down(-9999.99f), " -9999.99"},
        {-9999.99f, "-9999.990"},
        {next_down(-999.99f), " -999.990"},
        {-999.99f, "-999.9900"},
        {next_down(-99.99f), " -99.9900"},
        {-99.99f, "-99.99000"},
        {next_down(-9.999f), " -9.99900"},
        {-9.999f, "-9.999000"},
        {next_down(-0.0999f), "-0.099900"},
        {-0.0999f, "-9.990000E-02"},
        {next_down(0.0999999f), "9.999989E-02"},
        {0.0999999f, "0.100000"},
        {next_down(9.99999f), "9.999990"},
        {9.99999f, " 9.99999"},
        {next_down(99.9999f), "99.99989"},
        {99.9999f, " 99.9999"},
        {next_down(999.999f), "999.9990"},
        {999.999f, " 999.999"},
        {next_down(9999.99f), "9999.989"},
        {9999.99f, " 9999.99"},
        {next_down(99999.9f), "99999.89"},
        {99999.9f, "9.999990E+04"},
        {3.4e38f, "3.400000E+38"},
        {1.4e-45f, "1.401298E-45"},
    };
    // Each failure prints its value so the failing case can be found.
    for (const Case& c : cases) EXPECT_EQ(io_rtoc(c.value), c.want) << c.value;
}

TEST_F(NumText, DoubleTextAtFormBounds)
{
    struct Case {
        double value;
        const char* want;
    };
    // Doubles show ten significant digits in the fixed form, as "1.000000000", and eight in the E
    // form with a leading blank, as " 1.2345000E+03". The widened 32-bit 0.1 is 0.100000001…,
    // which keeps the fixed form. A three-digit exponent drops the E, as in " 1.0000000+300", the
    // way Fortran writes such exponents.
    const Case cases[] = {
        {0.0, "0.0"},
        {1.0, "1.000000000"},
        {1234.5, " 1.2345000E+03"},
        {9.9999999999, "***********"},
        {-9.9999999999, "-10.0000000"},
        {0.1, " 1.0000000E-01"}, // the double 0.1 lies below the 32-bit 0.1
        {static_cast<double>(0.1f), "0.100000001"},
        {-0.5, " -0.500000000"},
        {-999.9, "-999.9000000"},
        {std::nextafter(static_cast<double>(-999.9f), -HUGE_VAL), "-9.9990002E+02"},
        {-99.9, "-99.9000000"},
        {-9.99, " -9.9900000"},
        {-0.999, " -0.999000000"},
        {-0.099, " -0.099000000"},
        {std::nextafter(static_cast<double>(-0.099f), 0.0), "-9.8999999E-02"},
        {10.0, "10.00000000"},
        {99.999999995, "99.99999999"},
        {100.0, "100.0000000"},
        {1000.0, " 1.0000000E+03"},
        {1e300, " 1.0000000+300"},
        {-1e-300, "-1.0000000-300"},
    };
    for (const Case& c : cases) EXPECT_EQ(io_dtoc(c.value), c.want) << c.value;
}

TEST_F(NumText, ShortestTextWithinBudget)
{
    struct Case {
        float value;
        int w, d;
        bool keep_point, strip, exponent;
        bool converted;
        const char* want;
    };
    // W is a width and D a count of decimals, and the flags keep the point, strip trailing zeros
    // and allow an exponent. For example, 3.14159f at 2 decimals gives "3.14", and 2.0f is
    // stripped to "2." with its point kept. 3.0e-12f in width 5 is not converted, and its text
    // stays as it was.
    const Case cases[] = {
        // Axis labels: W 9, D 2, all flags on.
        {3.14159f, 9, 2, true, true, true, true, "3.14"},
        {2.0f, 9, 2, true, true, true, true, "2."},
        {0.0f, 9, 2, true, true, true, true, "0."},
        {0.005f, 9, 2, true, true, true, true, "5.E-3"},
        {-0.001f, 9, 2, true, true, true, true, "-1.E-3"},
        {1.5e7f, 9, 2, true, true, true, true, "1.5E7"},
        {999999.0f, 9, 2, true, true, true, true, "999999."},
        {1.0e12f, 9, 2, true, true, true, true, "1.E12"},
        {-2.5e-12f, 9, 2, true, true, true, true, "-2.5E-12"},
        {3.0e-12f, 5, 2, true, true, true, false, "unchanged"},
        // Colour components: W 5, D 4, no point kept, zeros stripped, no exponent.
        {0.5f, 5, 4, false, true, false, true, "0.5"},
        {1.0f, 5, 4, false, true, false, true, "1"},
        {-0.00001f, 5, 4, false, true, false, true, "0"},
        {0.12345f, 5, 4, false, true, false, true, "0.1234"},
        // Fixed width without stripping.
        {2.0f, 8, 3, true, false, true, true, "2.000"},
        {-0.0004f, 8, 3, true, false, true, true, "-4.000E-4"},
        {-0.0004f, 8, 3, true, false, false, true, "-0.000"},
        {1000.0f, 8, 2, false, true, true, true, "1000"},
        {7.0f, 3, 0, false, true, true, true, "7"},
    };
    for (const Case& c : cases) {
        // converted starts as the opposite of the expected result so the call must set it either
        // way, and the text starts as "unchanged" so a case that is not converted shows the text
        // was left alone.
        bool converted = !c.converted;
        std::string text = "unchanged";
        io_vtoc(c.value, c.w, c.d, c.keep_point, c.strip, c.exponent, converted, text, status);
        EXPECT_EQ(converted, c.converted) << c.value;
        EXPECT_EQ(text, c.want) << c.value << " in " << c.w << "." << c.d;
    }
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST_F(NumText, ShortestTextArgumentChecks)
{
    struct Case {
        int w, d;
        std::int32_t code;
    };
    // A width of 0 or a negative decimal count gives ST_IO + 17, more decimals than width gives
    // +13, and a width of 81 gives +9; each case leaves the text untouched.
    const Case cases[] = {{0, 0, ST_IO + 17}, {5, -1, ST_IO + 17}, {3, 4, ST_IO + 13}, {81, 2, ST_IO + 9}};
    for (const Case& c : cases) {
        std::int32_t s = STATUS_GOOD;
        bool converted = false;
        std::string text = "unchanged";
        io_vtoc(1.0f, c.w, c.d, true, true, true, converted, text, s);
        EXPECT_EQ(s, c.code) << c.w << "." << c.d;
        EXPECT_EQ(text, "unchanged");
    }
}

TEST_F(NumText, IntegerTokens)
{
    struct Case {
        const char* token;
        bool success;
        int value;
    };
    // A lone sign reads as 0, and blanks among the digits are skipped, so "1 2" reads 12; a point,
    // an exponent, an empty or blank token, a stray letter or a doubled sign fails.
    const Case cases[] = {
        {"+12", true, 12},          {"12", true, 12},     {"-12", true, -12},    {"1 2", true, 12},
        {" 7", true, 7},            {"+", true, 0},       {"-", true, 0},        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"12.0", false, 0},         {"1e3", false, 0},    {"", false, 0},        {"   ", false, 0},
        {"12a", false, 0},          {"--1", false, 0},
    };
    for (const Case& c : cases) {
        // success is preset to the wrong answer and value to -999, so a failure can be seen to
        // leave value untouched.
        bool success = !c.success;
        int value = -999;
        io_tokti(c.token, success, value, status);
        EXPECT_EQ(success, c.success) << '"' << c.token << '"';
        EXPECT_EQ(value, c.success ? c.value : -999) << '"' << c.token << '"';
    }
    EXPECT_EQ(status, STATUS_GOOD);
}

// Regression: integers beyond 32 bits wrapped round to wrong values.
TEST_F(NumText, IntegerTokenOverflowFails)
{
    // Values just beyond either end of the 32-bit range, and larger ones, fail and leave value at
    // 5 rather than wrapping.
    for (const char* token : {"2147483648", "-2147483649", "99999999999", "4294967296"}) {
        bool success = true;
        int value = 5;
        io_tokti(token, success, value, status);
        EXPECT_FALSE(success) << token;
        EXPECT_EQ(value, 5) << token;
    }
    bool success = true;
    int value = 0;
    io_tokti(std::string(100, '1'), success, value, status); // 100 characters
    EXPECT_FALSE(success);
}

// Real tokens; the bit patterns are those gfortran reads for the same
// fields.
TEST_F(NumText, RealTokens)
{
    struct Case {
        const char* token;
        bool success;
        float value;
    };
    // The exponent may be written with E or D, as a bare sign ("1.5-3" is 0.0015), or as *10^ or
    // *10**, and a trailing % scales by 0.01. PI in either case stands for 3.1415926 and may carry
    // an exponent or a percent, but no leading digits. An E or *10^ with nothing after it is
    // ignored, while a sign with nothing after it fails. Only base 10 is accepted, and values
    // beyond the float range fail.
    const Case cases[] = {
        {"5", true, 5.0f},
        {"3", true, 3.0f},
        {"1e3", true, 1000.0f},
        {"1.0E3", true, 1000.0f},
        {"1*10^3", true, 1000.0f},
        {"1*10**3", true, 1000.0f},
        {"2.5*10**-3", true, 0.0025f},
        {"50%", true, 0.5f},
        {"10%", true, 10.0f * 0.01f},
        {"-2.5e-3", true, -0.0025f},
        {"1.5D2", true, 150.0f},
        {"1.5d-2", true, 0.015f},
        {"1.5-3", true, 0.0015f},
        {"1.5+3", true, 1500.0f},
        {"1.5 e 3", true, 1500.0f},
        {"PI", true, 3.1415926f},
        {"pi", true, 3.1415926f},
        {"PI%", true, 3.1415926f * 0.01f},
        {"PIE2", true, 314.15926f},
        {"PI*10^2", true, 314.15926f},
        {"1E", true, 1.0f},
        {".5", true, 0.5f},
        {"-.", true, -0.0f},
        {"0.1", true, 0.1f},
        {"1.2345678901234567", true, 1.2345678901234567f},
        {"abc", false, 0},
        {"E5", false, 0},
        {"2PI", false, 0},
        {"", false, 0},
        {"%", false, 0},
        {"1.5e", true, 1.5f}, // an E at the end has no exponent
        {"1.5e+", false, 0},
        {"1..5", false, 0},
        {"1*10^", true, 1.0f},
        {"1*11^3", false, 0},
        {"1.5Q2", false, 0},
        {"inf", false, 0},
        {"1+", false, 0},
        {"1e99", false, 0}, // beyond the 32-bit range: no infinity
        {"-1e99", false, 0},
        {"1.0E39", false, 0},
        {"3.4028235E38", true, 3.4028235e38f},
        {"1.00000000000000E99", false, 0}, // a long field, read in double precision
    };
    for (const Case& c : cases) {
        bool success = !c.success;
        float value = -999.0f;
        io_toktr(c.token, success, value, status);
        EXPECT_EQ(success, c.success) << '"' << c.token << '"';
        const float want = c.success ? c.value : -999.0f;
        // Comparing bytes rather than values tells -0.0f from 0.0f and demands the exact bit
        // pattern.
        EXPECT_EQ(std::memcmp(&value, &want, sizeof value), 0) << c.token << ": " << value;
    }
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST_F(NumText, DoubleTokens)
{
    struct Case {
        const char* token;
        double value;
    };
    // The same syntax is read in double precision: 1e39 succeeds here although it fails as a
    // float, and "50%" equals the product 50.0 * 0.01 exactly.
    const Case cases[] = {
        {"0.1", 0.1},
        {"1.5D-2", 0.015},
        {"1*10**-3", 1e-3},
        {"PI", 3.1415926},
        {"50%", 50.0 * 0.01},
        {"1.23456789012345678", 1.23456789012345678},
        {"1e39", 1e39},
    };
    for (const Case& c : cases) {
        bool success = false;
        double value = 0;
        io_toktd(c.token, success, value, status);
        EXPECT_TRUE(success) << c.token;
        EXPECT_EQ(value, c.value) << c.token;
    }
}

TEST_F(NumText, LogicalTokens)
{
    struct Case {
        const char* token;
        bool success;
        bool value;
    };
    // Yes and no words in several languages, .TRUE. and .FALSE., single letters, 1 and 0, and
    // quoted forms are all read in the letter cases shown. Trailing blanks are allowed, but a
    // leading blank fails, as does the ten-character "yesyesyesy".
    const Case cases[] = {
        {"yes", true, true},    {"Oui", true, true},      {".true.", true, true}, {"Y", true, true},
        {"t", true, true},      {"1", true, true},        {"ya", true, true},     {"\"yes\"", true, true},
        {"TRUE  ", true, true}, {"nein", true, false},    {"No", true, false},    {"non", true, false},
        {"0", true, false},     {".FALSE.", true, false}, {"\"no\"", true, false}, {"f", true, false},
        {"maybe", false, false}, {"", false, false},      {" yes", false, false}, {"yesyesyesy", false, false},
    };
    for (const Case& c : cases) {
        // Both outputs start opposite to the expectation, so on failure value must keep its
        // preset.
        bool success = !c.success;
        bool value = !c.value;
        io_toktl(c.token, success, value, status);
        EXPECT_EQ(success, c.success) << '"' << c.token << '"';
        EXPECT_EQ(value, c.success ? c.value : !c.value) << c.token;
    }
}

} // namespace
