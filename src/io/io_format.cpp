// The Fortran-style number formatter (edit descriptors I, F, E, G, L, A,
// P, X, literals, "/" and ":", with repeat counts and groups).
//
// Digits come from the C library's exact decimal expansion; rounding is
// half away from zero on the exact binary value of the number.
#include "io/io_format.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Writes values under Fortran edit descriptors. The single-descriptor functions get decimal digits
// from snprintf, round them half away from zero, and right-justify the result, filling a field
// that is too narrow with asterisks. io_fmt parses the format string into a tree of Nodes with
// Parser. Writer then walks that tree, takes the arguments in order and appends text to one output
// string; a kP scale set by one descriptor stays in force for the ones after it. When arguments
// remain at the end of the format, io_fmt starts a new record from the last top-level group.
constexpr int EXTRA_DIGITS = 25;  // digits printed beyond the rounding point
constexpr int EXACT_DIGITS = 1100; // enough for the exact expansion of any double

std::string stars(int w)
{
    // A width of zero or less still gives one asterisk, so an overflowing minimal field is never
    // empty.
    return std::string(static_cast<std::size_t>(w > 0 ? w : 1), '*');
}

std::string blanks(int n)
{
    return std::string(static_cast<std::size_t>(n > 0 ? n : 0), ' ');
}

// Right-justifies S in a field of W characters (W 0: as it stands).
std::string right(const std::string& s, int w)
{
    if (w <= 0) return s;
    // A text longer than the field never spills over; the whole field becomes asterisks.
    if (static_cast<int>(s.size()) > w) return stars(w);
    return blanks(w - static_cast<int>(s.size())) + s;
}

std::string cprint(const char* format, int precision, double v)
{
    // The first call only measures the length. The second writes into the string, where size()+1
    // leaves room for the terminator the string already holds.
    const int n = std::snprintf(nullptr, 0, format, precision, v);
    std::string s(static_cast<std::size_t>(n), '\0');
    std::snprintf(s.data(), s.size() + 1, format, precision, v);
    return s;
}

// Adds one unit in the last place of a digit string; true on carry out.
bool increment(std::string& digits)
{
    // Works from the last digit: "199" becomes "200" (false), while "999" becomes "000" (true) and
    // the caller must prepend "1".
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    return true;
}

// Whether dropping TAIL rounds up, half away from zero. A tail that reads
// exactly "5000..." may hide a value just below half; EXACT_TAIL gives the
// exact dropped digits for that rare case.
template <class ExactTail>
bool rounds_up(std::string_view tail, ExactTail exact_tail)
{
    // An empty tail means nothing was dropped. "4999" keeps the digits and "5001" rounds up; only
    // a 5 followed by all zeros asks for the exact expansion.
    if (tail.empty()) return false;
    if (tail[0] != '5') return tail[0] > '5';
    if (tail.find_first_not_of('0', 1) != std::string_view::npos) return true;
    const std::string exact = exact_tail();
    return !exact.empty() && exact[0] >= '5';
}

struct Fixed {
    std::string ip; // integer digits ("0" when none)
    std::string fp; // exactly FRAC fraction digits
};

// |value| with FRAC digits after the point.
Fixed fixed_digits(double ax, int frac)
{
    // Printing EXTRA_DIGITS more decimals than wanted gives a long dropped tail. For 2.5 with frac
    // 0 the tail is "5000...", the exact tail confirms the half, and 2 becomes 3.
    const std::string s = cprint("%.*f", frac + EXTRA_DIGITS, ax);
    const std::size_t dot = s.find('.');
    Fixed f{s.substr(0, dot), s.substr(dot + 1)};
    const std::string tail = f.fp.substr(static_cast<std::size_t>(frac));
    f.fp.resize(static_cast<std::size_t>(frac));
    auto exact = [&] {
        const std::string e = cprint("%.*f", EXACT_DIGITS, ax);
        return e.substr(e.find('.') + 1 + static_cast<std::size_t>(frac));
    };
    if (rounds_up(tail, exact)) {
        std::string all = f.ip + f.fp;
        // A carry lengthens the integer part: for "9" and "99" with frac 2, "999" becomes "1000",
        // so ip is "10" and fp is "00".
        if (increment(all)) all.insert(0, "1");
        f.ip = all.substr(0, all.size() - static_cast<std::size_t>(frac));
        f.fp = all.substr(all.size() - static_cast<std::size_t>(frac));
    }
    return f;
}

struct Sci {
    std::string digits; // N significant digits
    int exp;            // value = 0.digits x 10^exp (0 for zero)
};

Sci sci_digits(double ax, int n)
{
    // Zero gets n zero digits and exponent 0 without going through the printer.
    if (ax == 0.0) return {std::string(static_cast<std::size_t>(n), '0'), 0};
    auto split = [](const std::string& s, std::string& mantissa) {
        const std::size_t e = s.find('e');
        // ax is never negative, so the first character is the one digit before the point, and the
        // point itself is skipped.
        mantissa = s.substr(0, 1) + s.substr(2, e - 2);
        return std::atoi(s.c_str() + e + 1);
    };
    std::string mantissa;
    // %e with n-1+EXTRA_DIGITS decimals gives n+EXTRA_DIGITS significant digits.
    int e10 = split(cprint("%.*e", n - 1 + EXTRA_DIGITS, ax), mantissa);
    const std::string tail = mantissa.substr(static_cast<std::size_t>(n));
    mantissa.resize(static_cast<std::size_t>(n));
    auto exact = [&] {
        std::string m;
        split(cprint("%.*e", EXACT_DIGITS, ax), m);
        return m.substr(static_cast<std::size_t>(n));
    };
    // A carry out means all digits were nines. For 996 with n=2, "99" becomes "100", is trimmed to
    // "10", and the exponent rises from 2 to 3.
    if (rounds_up(tail, exact) && increment(mantissa)) {
        mantissa.insert(0, "1");
        mantissa.resize(static_cast<std::size_t>(n));
        ++e10;
    }
    // The +1 turns d.ddd x 10^e10 into the 0.ddd form: 996 gives 0.10 x 10^4.
    return {mantissa, e10 + 1};
}

// Infinity and NaN as a Fortran compiler writes them.
std::string nonfinite(double v, int w)
{
    // NaN needs a width of at least 3. For infinity the full word is used when it fits (or when w
    // is 0), otherwise "Inf" or "-Inf": -inf in width 5 gives " -Inf".
    if (std::isnan(v)) return w > 0 && w < 3 ? stars(w) : right("NaN", w);
    const bool neg = v < 0;
    const std::string full = neg ? "-Infinity" : "Infinity";
    const std::string brief = neg ? "-Inf" : "Inf";
    if (w <= 0 || w >= static_cast<int>(full.size())) return right(full, w);
    if (w >= static_cast<int>(brief.size())) return right(brief, w);
    return stars(w);
}

} // namespace

std::string io_fmt_i(std::int64_t value, int w, int m)
{
    // The magnitude is taken in unsigned arithmetic, so the most negative int64 becomes 2^63
    // without overflow.
    const std::uint64_t mag = value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                        : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(mag);
    // Iw.0 writes a zero value as an all-blank field (an empty string when w is 0).
    if (m == 0 && value == 0) digits.clear();
    // m pads with leading zeros after the sign: -7 with m 3 gives "-007".
    if (m > static_cast<int>(digits.size()))
        digits.insert(0, std::string(static_cast<std::size_t>(m) - digits.size(), '0'));
    return right((value < 0 ? "-" : "") + digits, w);
}

std::string io_fmt_f(double value, int w, int d, int scale)
{
    if (!std::isfinite(value)) return nonfinite(value, w);
    // A negative d has no valid form, so the field is all asterisks.
    if (d < 0) return stars(w);
    const double ax = std::fabs(value);
    Fixed f;
    if (scale == 0) {
        f = fixed_digits(ax, d);
    } else if (d + scale >= 0) {
        // kP multiplies by 10^k: the digits of the exact value with d + k
        // decimals, the point moved k places.
        const Fixed g = fixed_digits(ax, d + scale);
        // Example 1P with d 1 on 1.25: digits "1","25" give "125", then ip "12" and fp "5". With
        // -1P and d 1 on 123, the digits "123" become 12.3.
        std::string all = g.ip + g.fp;
        // Padding keeps at least d+1 digits: -1P and d 2 on 0.5 give "05", padded to "005", then
        // ip "0" and fp "05".
        if (all.size() < static_cast<std::size_t>(d) + 1)
            all.insert(0, static_cast<std::size_t>(d) + 1 - all.size(), '0');
        f.ip = all.substr(0, all.size() - static_cast<std::size_t>(d));
        f.fp = all.substr(all.size() - static_cast<std::size_t>(d));
        const std::size_t nonzero = f.ip.find_first_not_of('0');
        f.ip = nonzero == std::string::npos ? "0" : f.ip.substr(nonzero);
    } else {
        // Here d+scale is negative, so the value is scaled in floating point instead.
        f = fixed_digits(ax * std::pow(10.0, scale), d);
    }
    // signbit keeps the minus for -0.0 and for small negatives that round to zero: -0.001 under
    // F5.1 gives " -0.0".
    const std::string sign = std::signbit(value) ? "-" : "";
    std::string body = (f.ip == "0" ? "" : f.ip) + "." + f.fp;
    // The zero before the point is optional: kept when a field of fixed
    // width has room for it, and always when it would be the only digit.
    if (f.ip == "0" && (d == 0 || (w > 0 && static_cast<int>(sign.size() + body.size()) < w))) body.insert(0, "0");
    return right(sign + body, w);
}

std::string io_fmt_e(double value, int w, int d, int scale, int e)
{
    if (!std::isfinite(value)) return nonfinite(value, w);
    const int k = scale;
    // With k>0 there are d+1 significant digits and k of them sit before the point. With k<=0
    // there are d+k digits after -k zeros: E14.7 with -2P gives ".00ddddd".
    const int nsig = k > 0 ? d + 1 : d + k;
    // k of d+2 or more cannot be placed, nor can a form with no significant digits.
    if (d < 0 || nsig <= 0 || k >= d + 2) return stars(w);
    const double ax = std::fabs(value);
    const Sci s = sci_digits(ax, nsig);
    // 1234.5 under E12.4 gives digits "1235" and exponent 4 (0.1235E+04). With 1P there are five
    // digits "12345" and exponent 3 (1.2345E+03).
    const int expo = ax == 0.0 ? 0 : s.exp - k;
    std::string mantissa;
    if (k > 0)
        mantissa = s.digits.substr(0, static_cast<std::size_t>(k)) + "." + s.digits.substr(static_cast<std::size_t>(k));
    else
        mantissa = "." + std::string(static_cast<std::size_t>(-k), '0') + s.digits;
    const int ae = std::abs(expo);
    const char es = expo < 0 ? '-' : '+';
    const std::string edigits = std::to_string(ae);
    std::string ex;
    // With Ee the exponent has exactly e digits. Without it, exponents up to 99 are written as
    // E+dd, exponents up to 999 as a sign and three digits with no E, and larger ones as
    // asterisks.
    if (e > 0) {
        if (static_cast<int>(edigits.size()) > e) return stars(w);
        ex = std::string("E") + es + std::string(static_cast<std::size_t>(e) - edigits.size(), '0') + edigits;
    } else if (ae <= 99) {
        ex = std::string("E") + es + (ae < 10 ? "0" : "") + edigits;
    } else if (ae <= 999) {
        ex = std::string(1, es) + edigits;
    } else {
        return stars(w);
    }
    const std::string sign = std::signbit(value) ? "-" : "";
    std::string out = sign + mantissa + ex;
    // With k<=0 a zero goes before the point only when the field has room or the width is minimal.
    if (k <= 0 && (w <= 0 || static_cast<int>(out.size()) < w)) out = sign + "0" + mantissa + ex;
    return right(out, w);
}

namespace {

// Powers of ten as the compiler's run time forms them: repeated products in
// the value's own precision, a reciprocal for negative powers.
template <class T>
T power10(int n)
{
    T r = 1;
    for (int i = 0; i < (n >= 0 ? n : -n); ++i) r *= 10;
    return n >= 0 ? r : T(1) / r;
}

// G editing. The choice between the fixed and the exponent form compares
// the value with the range limits 0.1 - 0.05 x 10^-d and 10^s (1 - 0.5 x
// 10^-d), computed in the value's own precision (a Fortran compiler does
// the same, so a float and a double of the same decimal may differ).
template <class T>
std::string g_edit(T value, int w, int d, int scale, int e)
{
    if (!std::isfinite(value)) return nonfinite(value, w);
    if (d <= 0) return io_fmt_e(value, w, d, scale, e);
    // The fixed form leaves n trailing blanks where the exponent would stand, so its field is w-n
    // wide.
    const int n = e > 0 ? e + 2 : 4; // blanks standing for the exponent
    const int fw = w > 0 ? w - n : 0;
    const T m = value < 0 ? -value : value;
    // Zero always takes the fixed form with d-1 decimals.
    if (m == 0) {
        const std::string zero = io_fmt_f(value, fw, d - 1);
        return fw > 0 && zero == stars(fw) ? stars(w) : zero + blanks(n);
    }
    const T r = T(0.5);
    const T rexp_d = power10<T>(-d);
    const T low = T(0.1) - T(0.1) * r * rexp_d;
    const T high = power10<T>(d) - r;
    // high equals 10^d(1 - 0.5 x 10^-d); values at or beyond either limit take the E form.
    if (m < low || m >= high) return io_fmt_e(value, w, d, scale, e);
    // The number of digits before the point: a binary search over 1..d+1.
    int lo = 1, hi = d + 1, lbound = 0, ubound = d + 2, mid = 1;
    while (lo <= hi) {
        mid = (lo + hi) / 2;
        const T limit = power10<T>(mid - 1) * (1 - r * rexp_d);
        if (m < limit) {
            ubound = mid;
            if (ubound == lbound + 1) break;
            hi = mid - 1;
        } else if (m > limit) {
            lbound = mid;
            if (ubound == lbound + 1) {
                ++mid;
                break;
            }
            lo = mid + 1;
        } else {
            // A value exactly on a limit rounds up to the next power of ten, so it needs one more
            // digit before the point.
            ++mid;
            break;
        }
    }
    const int decimals = d - mid + 1;
    // The fixed form is written without the kP scale.
    const std::string fixed = io_fmt_f(value, fw, decimals > 0 ? decimals : 0);
    // When the fixed part overflows, the whole field, including the exponent blanks, becomes
    // asterisks.
    if (fw > 0 && fixed == stars(fw)) return stars(w);
    return fixed + blanks(n);
}

} // namespace

std::string io_fmt_g(double value, int w, int d, int scale, int e)
{
    return g_edit<double>(value, w, d, scale, e);
}

std::string io_fmt_g(float value, int w, int d, int scale, int e)
{
    return g_edit<float>(value, w, d, scale, e);
}

std::string io_fmt_l(bool value, int w)
{
    // Lw with w below 1 still writes one character.
    return right(value ? "T" : "F", w < 1 ? 1 : w);
}

std::string io_fmt_a(std::string_view text, int w)
{
    // A negative width writes the whole text. A text that is too long keeps its leftmost w
    // characters; a shorter one is padded on the left.
    if (w < 0) return std::string(text);
    if (static_cast<int>(text.size()) >= w) return std::string(text.substr(0, static_cast<std::size_t>(w)));
    return blanks(w - static_cast<int>(text.size())) + std::string(text);
}

namespace {

// One item of a parsed format.
struct Node {
    enum class Type { group, literal, blank, slash, colon, scale, i, f, e, g, l, a };
    Type type = Type::literal;
    int repeat = 1;
    // w is the field width (for X the number of blanks), d the decimals, e the exponent digits, m
    // the minimum digits (-1 for none) and k the scale factor.
    int w = 0, d = 0, e = 0, m = -1, k = 0;
    std::string literal;
    std::vector<Node> children;
};

class Parser {
public:
    explicit Parser(std::string_view s) : s_(s) {}

    // The outer parentheses are optional. When they are present, only blanks may follow the
    // closing one.
    bool parse(std::vector<Node>& out)
    {
        skip_blanks();
        if (at('(')) {
            ++i_;
            out = list(')');
            skip_blanks();
            return ok_ && i_ == s_.size();
        }
        out = list('\0');
        return ok_;
    }

private:
    std::string_view s_;
    std::size_t i_ = 0;
    bool ok_ = true;

    bool at(char c) const { return i_ < s_.size() && s_[i_] == c; }
    char upper() const { return i_ < s_.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(s_[i_]))) : '\0'; }
    void skip_blanks()
    {
        while (i_ < s_.size() && s_[i_] == ' ') ++i_;
    }
    // Returns true for any run of digits; a value above 100000 marks the whole parse as failed but
    // is still consumed.
    bool number(int& v)
    {
        skip_blanks();
        if (i_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[i_]))) return false;
        long long acc = 0;
        while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) {
            acc = acc * 10 + (s_[i_++] - '0');
            if (acc > 100000) ok_ = false;
        }
        v = static_cast<int>(acc);
        return true;
    }
    int need_number()
    {
        int v = 0;
        if (!number(v)) ok_ = false;
        return v;
    }

    std::vector<Node> list(char close)
    {
        std::vector<Node> items;
        while (ok_) {
            while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == ',')) ++i_;
            if (i_ >= s_.size()) {
                // Reaching the end inside a group means a parenthesis is missing.
                if (close != '\0') ok_ = false;
                break;
            }
            if (s_[i_] == close) {
                ++i_;
                break;
            }
            items.push_back(item());
        }
        return items;
    }

    Node item()
    {
        Node n;
        bool negative = false;
        if (at('-') || at('+')) {
            negative = at('-');
            ++i_;
        }
        int count = 0;
        const bool counted = number(count);
        skip_blanks();
        const char c = upper();
        if (c == 'P') {
            ++i_;
            n.type = Node::Type::scale;
            n.k = negative ? -count : count;
            if (!counted) ok_ = false;
            return n;
        }
        // A sign is allowed only before P, and a repeat count must be at least 1.
        if (negative) ok_ = false;
        if (counted) n.repeat = count;
        if (counted && count < 1) ok_ = false;
        if (c == '(') {
            ++i_;
            n.type = Node::Type::group;
            n.children = list(')');
            return n;
        }
        if (c == '\'' || c == '"') {
            n.type = Node::Type::literal;
            const char quote = s_[i_++];
            while (true) {
                if (i_ >= s_.size()) {
                    ok_ = false;
                    break;
                }
                if (s_[i_] == quote) {
                    // A doubled quote stands for one quote character: 'it''s' gives it's.
                    if (i_ + 1 < s_.size() && s_[i_ + 1] == quote) {
                        n.literal.push_back(quote);
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    break;
                }
                n.literal.push_back(s_[i_++]);
            }
            return n;
        }
        ++i_;
        switch (c) {
        case 'X':
            n.type = Node::Type::blank;
            // For X the count is the number of blanks rather than a repeat count.
            n.w = counted ? count : 1;
            n.repeat = 1;
            break;
        case '/': n.type = Node::Type::slash; break;
        case ':': n.type = Node::Type::colon; break;
        case 'I':
            n.type = Node::Type::i;
            n.w = need_number();
            if (at('.')) {
                ++i_;
                n.m = need_number();
            }
            break;
        case 'F':
            n.type = Node::Type::f;
            n.w = need_number();
            if (!at('.')) ok_ = false;
            ++i_;
            n.d = need_number();
            break;
        case 'E':
        case 'G':
            n.type = c == 'E' ? Node::Type::e : Node::Type::g;
            n.w = need_number();
            if (!at('.')) ok_ = false;
            ++i_;
            n.d = need_number();
            if (upper() == 'E') {
                ++i_;
                n.e = need_number();
            }
            break;
        case 'L':
            n.type = Node::Type::l;
            n.w = need_number();
            break;
        case 'A':
            n.type = Node::Type::a;
            // Without a width, A keeps w at -1 and writes the whole text.
            n.w = -1;
            number(n.w);
            break;
        default: ok_ = false; break;
        }
        return n;
    }
};

class Writer {
public:
    explicit Writer(std::initializer_list<FmtArg> args) : args_(args) {}

    std::string out;
    bool stop = false;
    bool consumed = false;

    bool items_left() const { return next_ < args_.size(); }

    void run(const std::vector<Node>& list, std::size_t first = 0)
    {
        // Each item runs repeat times; stop ends every enclosing loop at once.
        for (std::size_t j = first; j < list.size() && !stop; ++j)
            for (int r = 0; r < list[j].repeat && !stop; ++r) item(list[j]);
    }

private:
    std::initializer_list<FmtArg> args_;
    std::size_t next_ = 0;
    int scale_ = 0;

    void item(const Node& n)
    {
        switch (n.type) {
        case Node::Type::group: run(n.children); return;
        case Node::Type::literal: out += n.literal; return;
        case Node::Type::blank: out += blanks(n.w); return;
        case Node::Type::slash: out += '\n'; return;
        case Node::Type::colon:
            if (!items_left()) stop = true;
            return;
        case Node::Type::scale: scale_ = n.k; return;
        default: break;
        }
        // A data descriptor with no argument left ends the output, though literals already passed
        // have been written: "('X = ', f8.3)" with no arguments gives "X = ".
        if (!items_left()) {
            stop = true;
            return;
        }
        out += edit(n, *(args_.begin() + next_++));
        consumed = true;
    }

    std::string edit(const Node& n, const FmtArg& v) const
    {
        using K = FmtArg::Kind;
        const bool numeric = v.kind() == K::integer || v.kind() == K::real;
        const double real = v.kind() == K::integer ? static_cast<double>(v.integer()) : v.real();
        switch (n.type) {
        case Node::Type::i:
            if (v.kind() == K::integer) return io_fmt_i(v.integer(), n.w, n.m);
            if (v.kind() == K::real && std::isfinite(v.real()) && std::fabs(v.real()) < 9.2e18)
                return io_fmt_i(std::llround(v.real()), n.w, n.m);
            return stars(n.w);
        case Node::Type::f: return numeric ? io_fmt_f(real, n.w, n.d, scale_) : stars(n.w);
        case Node::Type::e: return numeric ? io_fmt_e(real, n.w, n.d, scale_, n.e) : stars(n.w);
        case Node::Type::g:
            if (v.kind() == K::integer) return io_fmt_i(v.integer(), n.w);
            if (v.kind() == K::logical) return io_fmt_l(v.logical(), n.w);
            if (v.kind() == K::text) return io_fmt_a(v.text(), n.w);
            // A float argument was widened to double on entry, so narrowing it back is exact and G
            // chooses its form in single precision.
            if (v.single()) return io_fmt_g(static_cast<float>(v.real()), n.w, n.d, scale_, n.e);
            return io_fmt_g(real, n.w, n.d, scale_, n.e);
        case Node::Type::l: return v.kind() == K::logical ? io_fmt_l(v.logical(), n.w) : stars(n.w);
        case Node::Type::a: return v.kind() == K::text ? io_fmt_a(v.text(), n.w) : stars(n.w);
        default: return {};
        }
    }
};

} // namespace

std::string io_fmt(std::string_view format, std::initializer_list<FmtArg> args)
{
    std::vector<Node> items;
    // A format that does not parse gives "***" whatever the arguments.
    if (!Parser(format).parse(items)) return "***";
    Writer writer(args);
    writer.run(items);
    // Format reversion: a new record from the last top-level group.
    std::size_t restart = 0;
    for (std::size_t j = items.size(); j-- > 0;)
        if (items[j].type == Node::Type::group) {
            restart = j;
            break;
        }
    // Each pass must consume an argument; otherwise a format without data descriptors would loop
    // forever. "(i3)" with 1 and 2 gives "  1\n  2".
    while (!writer.stop && writer.items_left() && writer.consumed) {
        writer.consumed = false;
        writer.out += '\n';
        writer.run(items, restart);
    }
    return writer.out;
}
