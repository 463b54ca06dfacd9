// Values to text: io_itoc, io_ltoc, io_rtoc, io_rtoc_exact, io_dtoc and
// io_vtoc. Every form but the exact one is written by the Fortran-style
// formatter.
#include "io/io_totext.hpp"

#include "io/io_format.hpp"
#include "io/io_status.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// 10^N as a 32-bit real.
float power10(int n)
{
    return static_cast<float>(std::pow(10.0, n));
}

std::string trim_leading(const std::string& s)
{
    const std::size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

// Keeps TEXT through the D-th digit after its point (through the point
// when D is 0); a text without a point is kept whole.
std::string cut_decimals(const std::string& text, int d)
{
    const std::size_t point = text.find('.');
    if (point == std::string::npos) return text;
    return text.substr(0, std::min(text.size(), point + 1 + static_cast<std::size_t>(d)));
}

void strip_zeros(std::string& text)
{
    while (!text.empty() && text.back() == '0') text.pop_back();
}

// The decimal exponent of a written "(1pe40.20)" text.
int exponent_of(const std::string& sci)
{
    const std::size_t e = sci.find('E');
    return e == std::string::npos ? 0 : std::atoi(sci.c_str() + e + 1);
}

} // namespace

std::string io_itoc(int value)
{
    return io_fmt_i(value, 0);
}

std::string io_ltoc(bool value)
{
    return value ? ".TRUE." : ".FALSE.";
}

std::string io_rtoc(float x)
{
    if (x < -99999.9f) return io_fmt_e(x, 13, 6, 1);
    if (x < -9999.99f) return io_fmt_f(x, 9, 2);
    if (x < -999.99f) return io_fmt_f(x, 9, 3);
    if (x < -99.99f) return io_fmt_f(x, 9, 4);
    if (x < -9.999f) return io_fmt_f(x, 9, 5);
    if (x < -0.0999f) return io_fmt_f(x, 9, 6);
    if (x < 0.0f) return io_fmt_e(x, 13, 6, 1);
    if (x == 0.0f) return "0.0";
    if (x < 0.0999999f) return io_fmt_e(x, 12, 6, 1);
    if (x < 9.99999f) return io_fmt_f(x, 8, 6);
    if (x < 99.9999f) return io_fmt_f(x, 8, 5);
    if (x < 999.999f) return io_fmt_f(x, 8, 4);
    if (x < 9999.99f) return io_fmt_f(x, 8, 3);
    if (x < 99999.9f) return io_fmt_f(x, 8, 2);
    return io_fmt_e(x, 12, 6, 1); // also infinity and NaN
}

std::string io_rtoc_exact(float x)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, x).ptr;
    return std::string(text, end);
}

std::string io_dtoc(double x)
{
    // The bounds are 32-bit reals: 0.1 itself lies below the 32-bit 0.1.
    auto bound = [](float b) { return static_cast<double>(b); };
    if (x < bound(-999.9f)) return io_fmt_e(x, 14, 7, 1);
    if (x < bound(-99.9f)) return io_fmt_f(x, 12, 7);
    if (x < bound(-9.99f)) return io_fmt_f(x, 11, 7);
    if (x < bound(-0.999f)) return io_fmt_f(x, 12, 8);
    if (x < bound(-0.099f)) return io_fmt_f(x, 13, 9);
    if (x < 0.0) return io_fmt_e(x, 14, 7, 1);
    if (x == 0.0) return "0.0";
    if (x < bound(0.1f)) return io_fmt_e(x, 14, 7, 1);
    if (x < bound(10.0f)) return io_fmt_f(x, 11, 9);
    if (x < bound(100.0f)) return io_fmt_f(x, 11, 8);
    if (x < bound(1000.0f)) return io_fmt_f(x, 11, 7);
    return io_fmt_e(x, 14, 7, 1);
}

void io_vtoc(float value, int max_chars, int decimals, bool keep_point, bool strip, bool allow_exponent,
             bool& converted, std::string& text, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_VTOC V0.4 ";
    if (st_bad(status, pos)) return;
    const int w = max_chars, d = decimals;
    if (w < 1 || d < 0) return st_error(status, ST_IO + 17, pos);
    if (d > w) return st_error(status, ST_IO + 13, pos);
    if (w > IO_VTOC_TEXT_WIDTH) return st_error(status, ST_IO + 9, pos);

    const bool negative = value < 0.0f;
    int n = d == 0 && !keep_point ? w : w - d - 1;
    if (negative) --n;
    const float upper = power10(n) - 1.0f;
    const float lower = power10(-d);
    const float magnitude = std::fabs(value);

    if ((lower <= magnitude && magnitude <= upper) || magnitude < 1.0e-31f || !allow_exponent) {
        // Fixed form, cut (not rounded) after the value was moved away from
        // zero by just under half a unit of the last decimal.
        converted = true;
        const float moved = value == 0.0f ? 0.0f : value + std::copysign(0.499f * lower, value);
        text = cut_decimals(trim_leading(io_fmt_f(moved, 40, 20)), d);
        if (strip) strip_zeros(text);
        if (!keep_point && !text.empty() && text.back() == '.') text.pop_back();
    } else {
        // Exponent form: mantissa with D decimals, "E", shortest exponent.
        const int e = exponent_of(io_fmt_e(magnitude, 40, 20, 1));
        const int c = e == 0 ? 0 : (e >= 1 && e <= 9) ? 1 : e >= -9 ? 2 : 3; // characters of the exponent
        if (w < d + 2 + c + (negative ? 1 : 0)) {
            converted = false;
            return;
        }
        converted = true;
        const float moved = value + std::copysign(0.4999f * power10(e) * lower, value);
        const std::string sci = trim_leading(io_fmt_e(moved, 40, 20, 1));
        text = cut_decimals(sci.substr(0, sci.find('E')), d);
        if (strip) strip_zeros(text);
        text += "E" + io_itoc(exponent_of(sci));
        if (text.size() > static_cast<std::size_t>(IO_VTOC_TEXT_WIDTH)) text.resize(IO_VTOC_TEXT_WIDTH);
    }

    // Clean-up of empty and negative-zero texts.
    if (text.empty() || text == "." || text == "-") text = "0";
    if (text == "-0" || text == "-0." || text == "-0.0" || text == "-0.00") text.erase(0, 1);
}
