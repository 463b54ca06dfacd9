// The Fortran-style formatter: single descriptors and format lists.
#include "io/io.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// got is computed when the array is built, so each formatter call runs once before the loop
// compares it with want.
struct Case {
    std::string got;
    const char* want;
};

TEST(Format, Descriptors)
{
    // Expected strings as a Fortran compiler writes them (ties rounded
    // half away from zero).
    const Case cases[] = {
        {io_fmt_i(-2147483646, 14), "   -2147483646"},
        {io_fmt_i(1000, 3), "***"},
        {io_fmt_i(-7, 5, 3), " -007"},
        {io_fmt_i(0, 4, 0), "    "},
        {io_fmt_i(-42, 0), "-42"},
        {io_fmt_f(-0.001, 5, 2), "-0.00"},
        {io_fmt_f(0.5, 4, 3), ".500"},
        {io_fmt_f(0.5, 5, 3), "0.500"},
        {io_fmt_f(-0.5, 5, 3), "-.500"},
        {io_fmt_f(2.5, 3, 0), " 3."},
        {io_fmt_f(0.25, 4, 1), " 0.3"},
        {io_fmt_f(0.35, 4, 1), " 0.3"}, // 0.35 is stored just below the tie
        {io_fmt_f(-0.125, 5, 2), "-0.13"},
        {io_fmt_f(0.4, 2, 0), "0."},
        {io_fmt_f(3.14159, 0, 3), "3.142"},
        {io_fmt_f(1.5, 8, 3, 1), "  15.000"},
        {io_fmt_e(123.456f, 14, 7), " 0.1234560E+03"},
        {io_fmt_e(123.456f, 14, 7, 1), " 1.2345600E+02"},
        {io_fmt_e(0.0, 14, 7, 1), " 0.0000000E+00"},
        {io_fmt_e(-1.5e-100, 14, 7, 1), "-1.5000000-100"},
        {io_fmt_e(1.5, 9, 4), ".1500E+01"},
        {io_fmt_e(-1.5, 9, 4), "*********"},
        {io_fmt_e(9.96f, 8, 1), " 0.1E+02"},
        {io_fmt_e(1.0e-5, 12, 4, 1, 3), " 1.0000E-005"},
        {io_fmt_e(123.456f, 14, 5, 2), "   12.3456E+01"},
        {io_fmt_e(123.456f, 14, 5, -1), "   0.01235E+04"},
        {io_fmt_e(1.0e15, 14, 7, 0, 1), "**************"},
        {io_fmt_g(0.0, 14, 7), "  0.000000    "},
        {io_fmt_g(1.0, 14, 7), "  1.000000    "},
        {io_fmt_g(0.1f, 14, 7), " 0.1000000    "},
        {io_fmt_g(0.09999f, 14, 7), " 0.9999000E-01"},
        {io_fmt_g(1234567.0f, 14, 7), "  1234567.    "},
        {io_fmt_g(12345678.0f, 14, 7, 1), " 1.2345678E+07"},
        {io_fmt_g(9999999.5, 14, 7), " 0.1000000E+08"},
        {io_fmt_g(0.01f, 14, 7, 1), " 9.9999998E-03"},
        {io_fmt_g(-0.0, 12, 5), " -0.0000    "},
        {io_fmt_l(true, 3), "  T"},
        {io_fmt_a("abcdef", 3), "abc"},
        {io_fmt_a("abc", 8), "     abc"},
        {io_fmt_f(HUGE_VAL, 8, 3), "Infinity"},
        {io_fmt_f(HUGE_VAL, 3, 0), "Inf"},
        {io_fmt_f(-HUGE_VAL, 8, 3), "    -Inf"},
        {io_fmt_f(std::nan(""), 8, 3), "     NaN"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// Expected strings generated once by gfortran with round-compatible
// editing, e.g. write(*,'(rc,g9.1)') 0.95d0. A float and a double of the
// same decimal may take different G forms: the compiler tests the range
// limits in the value's own precision.
struct CompilerCase {
    const char* format;
    // 'f' values are cast to float before formatting, so rounding happens in 32-bit precision.
    char kind; // 'f' 32-bit real, 'd' 64-bit real, 'i' integer
    double value;
    const char* want;
};

TEST(Format, MatchesTheFortranCompiler)
{
    // The same decimal can take a different form by type. For 0.99949997 in g11.3, the float gives
    // "1.00" while the double stays below the limit and gives "0.999". g5.2 of zero needs more
    // than five characters, so the field is asterisks.
    const CompilerCase cases[] = {
        {"(g9.1)", 'd', 0.95, "   1.    "},
        {"(g9.1)", 'f', 0.95, "   1.    "},
        {"(g9.1)", 'f', 0.094999998807907104, "  0.1    "},
        {"(g11.3)", 'f', 0.99949997663497925, "   1.00    "},
        {"(g11.3)", 'd', 0.99949997663497925, "  0.999    "},
        {"(g15.7)", 'f', 9999999.0, "   9999999.    "},
        {"(g15.7)", 'd', 9999999.5, "  0.1000000E+08"},
        {"(g14.6)", 'f', 99.999946594238281, "   99.9999    "},
        {"(g15.7)", 'f', 0.099999994039535522, "  0.1000000    "},
        {"(g14.7)", 'd', 0.099999994039535522, " 0.9999999E-01"},
        {"(g5.2)", 'd', 0.0, "*****"},
        {"(g6.1)", 'd', -123.4, "******"},
        {"(1pg14.7)", 'f', 12345678.0, " 1.2345678E+07"},
        {"(1pg14.7)", 'd', 0.01, " 1.0000000E-02"},
        {"(g14.7)", 'f', 0.01, " 0.1000000E-01"},
        {"(f2.0)", 'd', 0.4, "0."},
        {"(f2.0)", 'd', -0.4, "**"},
        {"(f3.0)", 'd', -0.4, "-0."},
        {"(f1.0)", 'd', 0.0, "*"},
        {"(f0.3)", 'd', -0.002, "-.002"},
        {"(f0.0)", 'd', -0.4, "-0."},
        {"(2pf8.2)", 'd', 1.23456, "  123.46"},
        {"(1pf8.3)", 'd', 0.9995, "   9.995"},
        {"(-1pf8.3)", 'd', 0.9995, "   0.100"},
        {"(f4.1)", 'd', 0.25, " 0.3"},
        {"(f4.1)", 'd', 0.35, " 0.3"},
        {"(f8.6)", 'f', 9.999995, "9.999995"},
        {"(f11.9)", 'd', 9.9999999999, "***********"},
        {"(1pe12.6)", 'f', 123456.0, "1.234560E+05"},
        {"(1pe13.6)", 'f', -0.05, "-5.000000E-02"},
        {"(1pe14.7)", 'd', 1234.5, " 1.2345000E+03"},
        {"(e10.3e3)", 'd', 1e-100, "0.100E-099"},
        {"(1pe12.4e1)", 'd', 1e15, "************"},
        {"(i6.3)", 'i', -7, "  -007"},
        {"(i2)", 'i', -10, "**"},
        {"(i11)", 'i', -2147483648.0, "-2147483648"},
    };
    for (const CompilerCase& c : cases) {
        std::string got;
        // The type passed to io_fmt matches kind, so the formatter sees the same type the compiler
        // did.
        if (c.kind == 'f') got = io_fmt(c.format, {static_cast<float>(c.value)});
        else if (c.kind == 'd') got = io_fmt(c.format, {c.value});
        else got = io_fmt(c.format, {static_cast<std::int64_t>(c.value)});
        EXPECT_EQ(got, c.want) << c.format << " of " << c.value << " (" << c.kind << ")";
    }
}

TEST(Format, ListsGroupsAndReversion)
{
    // When items remain after the format ends, a new line starts and the format repeats: seven
    // items under (3i4) give lines of 3, 3 and 1. The scale factor 1p does not change G output
    // that takes the F form.
    EXPECT_EQ(io_fmt("(3i4)", {1, 2, 3, 4, 5, 6, 7}), "   1   2   3\n   4   5   6\n   7");
    EXPECT_EQ(io_fmt("(2(1pg14.7))", {1.0, 2.0, 3.0}), "  1.000000      2.000000    \n  3.000000    ");
    // "/" starts a new record. ":" stops output once the items run out, so " more" is not written.
    // A doubled apostrophe inside a quoted string writes one apostrophe.
    EXPECT_EQ(io_fmt("(f6.2,2x,a,i3/i3)", {1.5, "ab", 3, 4}), "  1.50  ab  3\n  4");
    EXPECT_EQ(io_fmt("('X = ', f8.3, ' mm')", {2.0}), "X =    2.000 mm");
    EXPECT_EQ(io_fmt("(1pe14.7, 0pf8.3)", {1.5, 2.5}), " 1.5000000E+00   2.500");
    EXPECT_EQ(io_fmt("(3l2)", {true, false, true}), " T F T");
    EXPECT_EQ(io_fmt("('It''s', i2)", {}), "It's");
    EXPECT_EQ(io_fmt("(i3, :, ' more')", {1}), "  1");
    EXPECT_EQ(io_fmt("(f5.1)", {3}), "  3.0"); // an integer under a real descriptor
    EXPECT_EQ(io_fmt("(i6", {1}), "***");     // an unbalanced format
}

} // namespace
