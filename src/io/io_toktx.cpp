// Text to values: io_tokti, io_toktr, io_toktd and io_toktl. Numbers are
// read as Fortran reads a field of the token's own width.
#include "io/io_toktx.hpp"

#include "io/dialogue/io_message.hpp"
#include "io/io_status.hpp"
#include "io/io_tokens.hpp"

#include <array>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// An integer field: leading blanks, an optional sign, decimal digits;
// blanks anywhere are ignored and a field of only a sign reads as zero.
// Values beyond 32 bits fail.
bool read_integer_field(std::string_view field, int& value)
{
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    long long magnitude = 0;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (c == ' ') continue;
        if (!is_digit(c)) return false;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > 2147483648LL) return false;
    }
    const long long v = negative ? -magnitude : magnitude;
    if (v > INT_MAX || v < INT_MIN) return false;
    value = static_cast<int>(v);
    return true;
}

// A fixed-point field of its own width: leading blanks, an optional sign,
// digits with at most one point, an optional exponent introduced by E, e,
// D or d (blanks may follow) or directly by its sign; blanks inside are
// ignored; a field without digits reads as zero. On success NUMBER holds
// the field in the C library's form.
bool read_real_field(std::string_view field, std::string& number)
{
    std::string mantissa, exponent;
    bool point = false, in_exponent = false, exponent_sign = false;
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    std::string sign;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) sign = field[i++] == '-' ? "-" : "";
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (c == ' ') continue;
        if (!in_exponent) {
            if (is_digit(c)) {
                mantissa.push_back(c);
            } else if (c == '.' && !point) {
                point = true;
                mantissa.push_back(c);
            } else if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
                in_exponent = true;
            } else if (c == '+' || c == '-') {
                in_exponent = true;
                exponent_sign = true;
                exponent.push_back(c);
            } else {
                return false;
            }
        } else if ((c == '+' || c == '-') && !exponent_sign && exponent.empty()) {
            exponent_sign = true;
            exponent.push_back(c);
        } else if (is_digit(c)) {
            exponent.push_back(c);
            if (exponent.size() > 12) return false; // beyond any exponent a number can take
        } else {
            return false;
        }
    }
    if (in_exponent && (exponent.empty() || !is_digit(exponent.back()))) return false;
    const bool digits = mantissa.find_first_of("0123456789") != std::string::npos;
    number = sign + (digits ? mantissa : "0") + (in_exponent ? "e" + exponent : "");
    return true;
}

// A field beyond the range of T fails: a 32-bit real holds no more than
// about 3.4e38, a double about 1.8e308 (an overflow would be an infinity
// that every later sum carries). Values too small to hold read as zero.
template <class T>
bool read_field(std::string_view field, T& value)
{
    std::string number;
    if (!read_real_field(field, number)) return false;
    T read{};
    if constexpr (std::is_same_v<T, float>) {
        // A long field is read in double precision and rounded.
        if (field.size() > 14) {
            const double wide = std::strtod(number.c_str(), nullptr);
            if (!(std::fabs(wide) <= FLT_MAX)) return false;
            read = static_cast<float>(wide);
        } else {
            read = std::strtof(number.c_str(), nullptr);
        }
    } else {
        read = std::strtod(number.c_str(), nullptr);
    }
    if (!std::isfinite(read)) return false;
    value = read;
    return true;
}

// The real-number reading shared by io_toktr and io_toktd.
template <class T>
bool token_to_real(std::string_view token, T& value)
{
    const std::string_view field = io_used(token);
    if (field.empty()) return false;
    const bool has_point = field.find('.') != std::string_view::npos;
    if (has_point && read_field(field, value)) return true;

    const std::string work = io_upper(field.substr(0, 30));
    const std::size_t e = work.find('E'), d = work.find('D'), star = work.find('*');
    std::string mantissa, exponent;
    const std::size_t letter = e != std::string::npos ? e : d;
    if (letter != std::string::npos) {
        if (letter > 0) {
            mantissa = work.substr(0, letter);
            exponent = work.substr(letter + 1);
        }
    } else if (star != std::string::npos) {
        if (work.compare(star, 4, "*10^") == 0)
            exponent = work.substr(star + 4);
        else if (work.compare(star, 5, "*10**") == 0)
            exponent = work.substr(star + 5);
        else
            return false;
        mantissa = work.substr(0, star);
    } else {
        mantissa = work;
    }
    if (mantissa.size() > 20) mantissa.resize(20);
    if (exponent.size() > 20) exponent.resize(20);

    const bool percent = !mantissa.empty() && mantissa.back() == '%';
    if (percent) mantissa.pop_back();
    if (mantissa == "PI")
        mantissa = "3.1415926";
    else if (!has_point && !mantissa.empty())
        mantissa += ".";
    if (exponent.empty() && mantissa.empty()) return false;
    const std::string number = exponent.empty() ? mantissa : mantissa + "e" + exponent;
    T result{};
    if (!read_field<T>(number, result)) return false;
    if (percent) result *= T(0.01);
    value = result;
    return true;
}

// The logical words, compared after upper-casing the token's first ten
// characters.
constexpr std::array<std::string_view, 9> true_words = {"Y", "YES", "T", "TRUE", "1", ".TRUE.", "OUI", "YA", "\"YES\""};
constexpr std::array<std::string_view, 9> false_words = {"N", "NO", "NON", "F", "FALSE", ".FALSE.", "0", "NEIN", "\"NO\""};

} // namespace

void io_tokti(std::string_view token, bool& success, int& value, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_TOKTI V0.3 ")) return;
    const std::string_view field = io_used(token);
    success = !field.empty() && field.size() < 100 && read_integer_field(field, value);
}

void io_toktr(std::string_view token, bool& success, float& value, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_TOKTR V0.6 ")) return;
    success = token_to_real(token, value);
}

void io_toktd(std::string_view token, bool& success, double& value, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_TOKTD V0.3 ")) return;
    success = token_to_real(token, value);
}

void io_toktl(std::string_view token, bool& success, bool& value, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_TOKTL V0.3 ")) return;
    success = false;
    if (slen(token) == 0) return;
    const std::string word = io_upper(token.substr(0, std::min<std::size_t>(token.size(), 10)));
    for (std::string_view w : true_words)
        if (word == w) {
            value = true;
            success = true;
            return;
        }
    for (std::string_view w : false_words)
        if (word == w) {
            value = false;
            success = true;
            return;
        }
}
