// The Fortran-style number formatter: every number that a message, prompt
// or text file shows is written through it, in the fixed-width forms the
// system quotes ("i6", "f12.3", "g14.7", "(1pe14.7)", "(3i8)", ...).
//
// Reals are rounded half away from zero on their exact binary value; a
// number that does not fit its field fills it with asterisks.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Single edit descriptors.
std::string io_fmt_i(std::int64_t value, int w, int m = -1);            // Iw[.m]; w 0 = minimal
std::string io_fmt_f(double value, int w, int d, int scale = 0);       // [kP]Fw.d; w 0 = minimal
std::string io_fmt_e(double value, int w, int d, int scale = 0, int e = 0); // [kP]Ew.d[Ee]
// [kP]Gw.d[Ee]; the form is chosen in the value's own precision, so a float
// and a double holding the same decimal may be written differently.
std::string io_fmt_g(double value, int w, int d, int scale = 0, int e = 0);
std::string io_fmt_g(float value, int w, int d, int scale = 0, int e = 0);
std::string io_fmt_l(bool value, int w);                                // Lw
std::string io_fmt_a(std::string_view text, int w = -1);               // A[w]; -1 = whole text

// One item of an io_fmt list.
class FmtArg {
public:
    enum class Kind { integer, real, logical, text };

    template <std::integral T>
        requires(!std::same_as<T, bool>)
    FmtArg(T v) : kind_(Kind::integer), i_(static_cast<std::int64_t>(v)) {}
    template <std::floating_point T>
    FmtArg(T v) : kind_(Kind::real), r_(static_cast<double>(v)), single_(std::same_as<T, float>) {}
    FmtArg(bool v) : kind_(Kind::logical), l_(v) {}
    FmtArg(std::string_view v) : kind_(Kind::text), s_(v) {}
    FmtArg(const char* v) : kind_(Kind::text), s_(v) {}
    FmtArg(const std::string& v) : kind_(Kind::text), s_(v) {}

    Kind kind() const { return kind_; }
    std::int64_t integer() const { return i_; }
    double real() const { return r_; }
    bool single() const { return single_; } // a 32-bit real
    bool logical() const { return l_; }
    std::string_view text() const { return s_; }

private:
    Kind kind_;
    std::int64_t i_ = 0;
    double r_ = 0.0;
    bool single_ = false;
    bool l_ = false;
    std::string_view s_;
};

// Writes ARGS under the Fortran FORMAT, for example
//     io_fmt("(1pe14.7)", {x})   io_fmt("(3i8)", {a, b, c})
//     io_fmt("('X = ', f8.3, 2x, a)", {x, name})
// Descriptors: Iw[.m] Fw.d Ew.d[Ee] Gw.d[Ee] Lw A[w] kP nX 'text' "text" /
// and : with repeat counts and nested groups. Records ("/" and format
// reversion when items remain) are separated by '\n'. An integer under a
// real descriptor (or the reverse) is converted; a mismatch of text and
// number writes asterisks.
std::string io_fmt(std::string_view format, std::initializer_list<FmtArg> args);
