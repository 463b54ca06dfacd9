// The expression evaluator. One evaluation rewrites the expression into a
// pattern text ("o" operand, "f" function name, one character per
// operator), keeps the operands, function names and strings in fixed
// tables, and reduces the first pattern of a fixed priority list until one
// operand is left. Keeps nothing between calls.
//
// Operator codes: "^" power, "/" "*" "-" "+", "%" concatenate, "=" equal,
// "~" not equal, ">" "<", "}" greater or equal, "{" less or equal, "!" not,
// "&" and, "|" or, "@" equivalent, ";" not equivalent.
#include "io/io_evaluate.hpp"

#include "io/dialogue/io_message.hpp"
#include "io/dialogue/io_variables.hpp"
#include "io/io_format.hpp"
#include "io/io_numtext.hpp"
#include "io/io_status.hpp"
#include "io/io_tokens.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

constexpr std::size_t MAX_EXPRESSION = 2000;
constexpr int MAX_OPERANDS = 100;
constexpr int MAX_FUNCTIONS = 100;
constexpr int MAX_STRINGS = 20;
constexpr int STRING_WIDTH = 256;

// Order matters: eval treats every value from atan2 onwards as a two-argument function and every
// earlier value as a one-argument function.
enum class Fn {
    abs, acos, asin, atan, cos, cosh, exp, log, log10, sin, sinh, sqrt, tan, tanh,
    aint, anint, int_, nint, real, char_, ichar, len, len_trim,
    atan2, dim, mod, sign, max, min, index, lge, lgt, lle, llt,
};

struct FunctionName {
    std::string_view name;
    Fn fn;
};

// Names are upper case; token compares them with the upper-cased token, so "sqrt" and "SQRT" both
// match. function_name searches the same table in reverse, for messages.
constexpr FunctionName function_names[] = {
    {"ABS", Fn::abs},       {"ACOS", Fn::acos},   {"ASIN", Fn::asin},   {"ATAN", Fn::atan},
    {"COS", Fn::cos},       {"COSH", Fn::cosh},   {"EXP", Fn::exp},     {"LOG", Fn::log},
    {"LOG10", Fn::log10},   {"SIN", Fn::sin},     {"SINH", Fn::sinh},   {"SQRT", Fn::sqrt},
    {"TAN", Fn::tan},       {"TANH", Fn::tanh},   {"AINT", Fn::aint},   {"ANINT", Fn::anint},
    {"INT", Fn::int_},      {"NINT", Fn::nint},   {"REAL", Fn::real},   {"CHAR", Fn::char_},
    {"ICHAR", Fn::ichar},   {"LEN", Fn::len},     {"LEN_TRIM", Fn::len_trim},
    {"ATAN2", Fn::atan2},   {"DIM", Fn::dim},     {"MOD", Fn::mod},     {"SIGN", Fn::sign},
    {"MAX", Fn::max},       {"MIN", Fn::min},     {"INDEX", Fn::index}, {"LGE", Fn::lge},
    {"LGT", Fn::lgt},       {"LLE", Fn::lle},     {"LLT", Fn::llt},
};

// Linear search; an Fn missing from the table gives an empty view.
std::string_view function_name(Fn fn)
{
    for (const FunctionName& f : function_names)
        if (f.fn == fn) return f.name;
    return {};
}

// Operators written in words or two characters, and their codes.
struct Shrink {
    std::string_view text;
    char code;
};
// These are matched exactly, while the dotted operators below are matched after upper-casing, so
// ".and." matches too.
constexpr Shrink two_character_operators[] = {
    {"**", '^'}, {"==", '='}, {"!=", '~'}, {"/=", '~'}, {">=", '}'}, {"<=", '{'}, {"//", '%'},
};
constexpr Shrink dotted_operators[] = {
    {".NEQV.", ';'}, {".AND.", '&'}, {".NOT.", '!'}, {".EQV.", '@'}, {".EQ.", '='},
    {".NE.", '~'},   {".GT.", '>'},  {".LT.", '<'},  {".GE.", '}'},  {".LE.", '{'}, {".OR.", '|'},
};

// Each of these characters ends a token and is copied into the pattern as itself. "." and letters
// are not separators, so syntax must turn dotted operators into codes before tokens runs. A "-" or
// "+" inside a number's exponent is left in its token.
constexpr std::string_view separators = "+*^!~&(){}|<>=/,:;%@-";

// Type letters of operands: 'i', 'l', 'r', 's', 'u', '*' (no value).
struct Operand {
    // A default Operand is the integer 0. A token that fails conversion is replaced by this value,
    // which keeps the pattern and the operand table aligned.
    char type = 'i';
    int integer = 0;
    bool logical = false;
    float real = 0.0f;
    int string = 0; // index in the string table for 's' and 'u'
};

// A fixed buffer; view() reads only the first `length` characters.
struct StringEntry {
    int length = 0;
    std::array<char, STRING_WIDTH> text{};
    std::string_view view() const { return {text.data(), static_cast<std::size_t>(length)}; }
};

bool has_string(char type)
{
    return type == 's' || type == 'u';
}

// Keeps the low 32 bits of the value, so negating -2147483648 gives -2147483648 instead of a value
// the int cannot hold.
int wrap(std::int64_t value)
{
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// Computes in double and rounds the result to float.
float library(double (*f)(double), float x)
{
    return static_cast<float>(f(static_cast<double>(x)));
}

// Strings compared in character-code order, the shorter padded with blanks.
int compare_padded(std::string_view a, std::string_view b)
{
    // The shorter string counts as blank-padded, so "AB" and "AB " compare as 0, and "AB" against
    // "AC" gives -1 at the second character.
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
        const auto cb = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return 0;
}

// One Evaluation serves one call of io_evaluate. syntax shrinks the operators, tokens builds the
// pattern and the tables, and eval reduces them. error is 0 when all went well, 2 after any
// message sent through fail or operand_error, and 4 when a token could not be converted.
class Evaluation {
public:
    // Only a reference to the caller's status is kept; it is passed to every write and conversion.
    explicit Evaluation(std::int32_t& status) : status_(status) {}

    int error = 0;
    std::string pattern;

    void syntax(std::string_view text);
    void tokens(std::string_view text);
    void eval();
    // Only meaningful once eval has reduced the pattern to "o"; the single operand left is then
    // always slot 0.
    const Operand& result() const { return operands_[0]; }
    std::string_view string_of(const Operand& op) const { return strings_[static_cast<std::size_t>(op.string)].view(); }

private:
    std::int32_t& status_;
    std::array<Operand, MAX_OPERANDS> operands_{};
    int operand_count_ = 0;
    std::array<Fn, MAX_FUNCTIONS> functions_{};
    int function_count_ = 0;
    // Slots 0 to string_count_-1 are in use without gaps. free_string keeps it that way by
    // shifting entries down and renumbering operand indices.
    std::array<StringEntry, MAX_STRINGS> strings_{};
    int string_count_ = 0;

    void warn(std::string_view line) { io_write(line, status_); }
    // Setting error to 2 stops the token loop in tokens and the reduction loop in eval.
    void fail(std::string_view line)
    {
        warn(line);
        error = 2;
    }

    // Tokens.
    bool is_exponent_sign(std::string_view text, std::size_t at) const;
    void token(std::string_view token, bool function_follows);
    bool add_operand(const Operand& op);

    // The string table.
    int new_string(std::string_view value);
    void free_string(int index);
    bool set_string(Operand& op, std::string_view value);
    void set_integer(Operand& op, int value);
    void set_real(Operand& op, float value);
    void set_logical(Operand& op, bool value);

    // Operand conversions; each failure is reported by operand_error.
    void operand_error(std::string_view message, const Operand& op);
    bool to_integer(const Operand& op, int& value);
    bool to_real(const Operand& op, float& value);
    bool to_intreal(const Operand& op, Operand& value);
    bool to_logical(const Operand& op, bool& value);

    // Reduction.
    std::size_t find(std::string_view what, std::size_t from = 0, std::size_t to = std::string::npos) const;
    bool unary_minus(std::size_t at) const;
    std::size_t find_unary_minus(std::size_t from, std::size_t to) const;
    void innermost(std::size_t& from, std::size_t& to) const;
    std::size_t find_multi(std::size_t& end) const;
    int operand_number(std::size_t at) const;
    int function_number(std::size_t at) const;
    void shrink(std::size_t at, std::size_t length, int first_operand, int operands, int function);

    void substring(Operand& s, const Operand& i, const Operand& j);
    void function1(Fn fn, Operand& a);
    void function2(Fn fn, Operand& a, const Operand& b);
    void function_multi(Fn fn, int first, int count);
    void arithmetic(char op, Operand& a, const Operand& b);
    void negate(Operand& a);
    void concatenate(Operand& a, const Operand& b);
    void relational(char op, Operand& a, const Operand& b);
    void logical(char op, Operand& a, const Operand& b);
};

// --- Operator shrinking and tokens -----------------------------------------

void Evaluation::syntax(std::string_view text)
{
    // Shrinking happens in place, so the index i always refers to the shortened text and the loop
    // bound follows its new size.
    pattern = std::string(text);
    // An expression of three characters or fewer is left as it is; a two-character operator with
    // an operand on each side already needs four.
    if (pattern.size() <= 3) return;
    bool in_string = false;
    bool doubled = false;
    for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
        // A quote updates in_string through io_eval_string and is skipped itself, so operators
        // inside a literal such as 'A.AND.B' stay untouched.
        if (pattern[i] == '\'') {
            io_eval_string(static_cast<int>(pattern.size()), pattern, static_cast<int>(i) + 1, doubled,
                           in_string);
            continue;
        }
        if (in_string) continue;
        const std::size_t remaining = pattern.size() - i;
        bool done = false;
        for (const Shrink& s : two_character_operators) {
            // Turns, for example, "2**3" into "2^3" and "A//B" into "A%B"; the next pass of the
            // loop looks at the character after the new code.
            if (pattern.compare(i, 2, s.text) == 0) {
                pattern.replace(i, 2, 1, s.code);
                done = true;
                break;
            }
        }
        if (done) continue;
        for (const Shrink& s : dotted_operators) {
            // A dotted operator longer than the text that remains cannot match, and it is skipped
            // before substr would cut it short.
            if (remaining < s.text.size()) continue;
            if (io_upper(std::string_view(pattern).substr(i, s.text.size())) == s.text) {
                pattern.replace(i, s.text.size(), 1, s.code);
                break;
            }
        }
    }
}

// A "-" or "+" that is the sign of a number's exponent: not first or
// last, after E, e, D or d, before a digit, and the letter ends a number:
// the text before it, read backwards over digits and ".", holds at least
// one of them and does not end at a letter, "_" or "#" (so 1.5E-3 and
// 2E+3 are numbers, while NAME-1, ONE-1 and D-1 are subtractions).
bool Evaluation::is_exponent_sign(std::string_view text, std::size_t at) const
{
    if (at == 0 || at + 1 >= text.size()) return false;
    const char letter = text[at - 1];
    if (letter != 'E' && letter != 'e' && letter != 'D' && letter != 'd') return false;
    if (!io_isdigit(text[at + 1])) return false;
    // Walks p back to the first digit or "." of the mantissa. For "1.5E-3" with at at 4, p reaches
    // 0, so the sign belongs to the number. For "NAME-1" the character before E is M, p stays at
    // at-1, and the "-" is a subtraction.
    std::size_t p = at - 1;
    while (p > 0 && (io_isdigit(text[p - 1]) || text[p - 1] == '.')) --p;
    if (p == at - 1) return false; // no mantissa before the letter
    if (p == 0) return true;
    const char before = text[p - 1];
    const bool letter_before = (before >= 'A' && before <= 'Z') || (before >= 'a' && before <= 'z');
    return !(letter_before || before == '_' || before == '#');
}

void Evaluation::tokens(std::string_view text)
{
    // The pattern is rebuilt from scratch. The text must therefore not be a view of pattern
    // itself, which is why io_evaluate passes a copy.
    pattern.clear();
    std::size_t token_start = 0;
    bool in_string = false;
    bool doubled = false;
    for (std::size_t i = 0; i < text.size() && error != 2; ++i) {
        const char c = text[i];
        if (c == '\'') {
            io_eval_string(static_cast<int>(text.size()), text, static_cast<int>(i) + 1, doubled, in_string);
            continue;
        }
        // Characters inside a quoted literal, and any character that is not a separator, extend
        // the current token.
        if (in_string || separators.find(c) == std::string_view::npos) continue;
        if ((c == '-' || c == '+') && is_exponent_sign(text, i)) continue;
        // The text since the last separator becomes one "o" or "f". A "(" right after it marks a
        // possible function call. For "X+1.5E-3*2" the pattern becomes "o+o*o" with three
        // operands.
        if (i > token_start) token(text.substr(token_start, i - token_start), c == '(');
        pattern += c;
        token_start = i + 1;
    }
    // Converts the text after the last separator, if there is any.
    if (error != 2 && token_start < text.size()) token(text.substr(token_start), false);
}

bool Evaluation::add_operand(const Operand& op)
{
    // The table is full; fail sets error 2 and no "o" is appended.
    if (operand_count_ >= MAX_OPERANDS) {
        fail("WARNING: Too many operands in expression (more than 100)");
        return false;
    }
    operands_[static_cast<std::size_t>(operand_count_++)] = op;
    return true;
}

// Converts one token into a function name ("f") or an operand ("o") and
// appends that letter to the pattern.
void Evaluation::token(std::string_view tok, bool function_follows)
{
    // Blanks and tabs before it and unused characters (blanks, tabs, NULs,
    // line ends) after it are no part of a token; nothing else is no token.
    tok = io_used(tok);
    const std::size_t first = tok.find_first_not_of(" \t");
    if (first == std::string_view::npos) return;
    tok.remove_prefix(first);

    // A name counts as a function only when "(" follows it. A variable before "(" falls through
    // and becomes an "o", which the "o(o:o)" rule can then take as a sub-string.
    if (function_follows) {
        const std::string upper = io_upper(tok);
        for (const FunctionName& f : function_names) {
            if (upper != f.name) continue;
            if (function_count_ >= MAX_FUNCTIONS) {
                fail("WARNING: Too many functions in expression (more than 100)");
                return;
            }
            functions_[static_cast<std::size_t>(function_count_++)] = f.fn;
            pattern += 'f';
            return;
        }
    }

    Operand op;
    bool converted = true;
    int retstat = 1;
    char type = 0;
    int length = 0;
    std::string value;
    // When retstat comes back 0, the token is taken as a variable with the returned type and
    // value. For string-valued types, the returned text is copied into the string table.
    io_inq_variable(tok, retstat, type, op.integer, op.logical, op.real, length, value, status_);
    if (retstat == 0) {
        op.type = type;
        if (has_string(type)) {
            op.string = new_string(value);
            if (op.string < 0) return;
        }
    } else if (tok.front() == '\'') {
        // A literal that opens with a quote must also end with one and hold at least the two
        // quotes.
        if (tok.size() < 2 || tok.back() != '\'') {
            warn("WARNING: Problem converting token to a string value:");
            warn(tok);
            converted = false;
        } else {
            // A doubled quote inside stands for one quote.
            std::string inside;
            const std::string_view body = tok.substr(1, tok.size() - 2);
            for (std::size_t i = 0; i < body.size(); ++i) {
                inside += body[i];
                // Skips the second quote of a pair, so the literal 'IT''S' gives the string IT'S.
                if (body[i] == '\'' && i + 1 < body.size() && body[i + 1] == '\'') ++i;
            }
            op.type = 's';
            op.string = new_string(inside);
            if (op.string < 0) return;
        }
    } else {
        const std::string upper = io_upper(tok);
        // Compared after upper-casing, so .true. and .False. are accepted.
        if (upper == ".TRUE." || upper == ".FALSE.") {
            op.type = 'l';
            op.logical = upper == ".TRUE.";
        } else if (tok.find_first_of(".dDeE") != std::string_view::npos) {
            op.type = 'r';
            io_toktr(tok, converted, op.real, status_);
            if (!converted) {
                warn("WARNING: Problem converting token to a real value:");
                warn(tok);
            }
        } else {
            op.type = 'i';
            io_tokti(tok, converted, op.integer, status_);
            if (!converted) {
                warn("WARNING: Problem converting token to an integer value:");
                warn(tok);
            }
        }
    }
    // error 4 is set only when no earlier error is recorded. The operand still goes into the
    // table, but io_evaluate will not call eval.
    if (!converted) {
        if (error == 0) error = 4;
        op = Operand{};
    }
    if (add_operand(op)) pattern += 'o';
}

// --- The string table -------------------------------------------------------

int Evaluation::new_string(std::string_view value)
{
    // Fails, setting error 2 and returning -1, once 20 strings are in use or when the value is
    // longer than 256 characters.
    if (string_count_ >= MAX_STRINGS) {
        fail("WARNING: Too many character strings in expression (more than 20)");
        return -1;
    }
    if (value.size() > static_cast<std::size_t>(STRING_WIDTH)) {
        fail("WARNING: Character string too long (more than 256 characters)");
        return -1;
    }
    StringEntry& entry = strings_[static_cast<std::size_t>(string_count_)];
    entry.length = static_cast<int>(value.size());
    std::copy(value.begin(), value.end(), entry.text.begin());
    return string_count_++;
}

void Evaluation::free_string(int index)
{
    // Entries after index move down one slot. Any operand that pointed above index is renumbered:
    // freeing slot 1 of three turns the reference to slot 2 into slot 1.
    for (int k = index + 1; k < string_count_; ++k)
        strings_[static_cast<std::size_t>(k - 1)] = strings_[static_cast<std::size_t>(k)];
    --string_count_;
    for (int n = 0; n < operand_count_; ++n) {
        Operand& op = operands_[static_cast<std::size_t>(n)];
        if (has_string(op.type) && op.string > index) --op.string;
    }
}

bool Evaluation::set_string(Operand& op, std::string_view value)
{
    if (value.size() > static_cast<std::size_t>(STRING_WIDTH)) {
        fail("WARNING: Character string too long (more than 256 characters)");
        return false;
    }
    // An operand that already owns a slot has it overwritten, so no slot is used up. Otherwise a
    // new slot is taken, which can fail when the table is full.
    if (has_string(op.type)) {
        // Copied through a buffer: VALUE may be a view of this very entry.
        const std::string copy(value);
        StringEntry& entry = strings_[static_cast<std::size_t>(op.string)];
        entry.length = static_cast<int>(copy.size());
        std::copy(copy.begin(), copy.end(), entry.text.begin());
    } else {
        const int index = new_string(value);
        if (index < 0) return false;
        op.string = index;
    }
    // A 'u' operand becomes 's' after any assignment.
    op.type = 's';
    return true;
}

void Evaluation::set_integer(Operand& op, int value)
{
    // The string slot is released first, so changing type never leaves an unowned entry. The same
    // holds in set_real and set_logical.
    if (has_string(op.type)) free_string(op.string);
    op.type = 'i';
    op.integer = value;
}

void Evaluation::set_real(Operand& op, float value)
{
    if (has_string(op.type)) free_string(op.string);
    op.type = 'r';
    op.real = value;
}

void Evaluation::set_logical(Operand& op, bool value)
{
    if (has_string(op.type)) free_string(op.string);
    op.type = 'l';
    op.logical = value;
}

// --- Operand conversions ----------------------------------------------------

void Evaluation::operand_error(std::string_view message, const Operand& op)
{
    // Prints the message and the operand's type and value, then sets error 2. Callers return right
    // after it.
    warn("WARNING:");
    warn(message);
    switch (op.type) {
    case 'i':
        warn("         Operand type is INTEGER");
        warn("         Operand value = " + io_fmt_i(op.integer, 14));
        break;
    case 'l':
        warn("         Operand type is LOGICAL");
        warn(op.logical ? "         Operand value = .TRUE." : "         Operand value = .FALSE.");
        break;
    case 'r':
        warn("         Operand type is REAL");
        warn("         Operand value = " + io_fmt_e(op.real, 14, 7, 1));
        break;
    case 's':
    case 'u':
        warn(op.type == 's' ? "         Operand type is CHARACTER" : "         Operand type is UNKNOWN");
        warn("         Operand value = ");
        warn(string_of(op));
        break;
    default: warn("         Operand type is incorrectly defined"); break;
    }
    error = 2;
}

bool Evaluation::to_integer(const Operand& op, int& value)
{
    // Only 'i' is taken as it is and 'u' is parsed with io_tokti; a real is refused here, not
    // truncated.
    bool ok = op.type == 'i';
    if (ok) value = op.integer;
    if (op.type == 'u') io_tokti(string_of(op), ok, value, status_);
    if (!ok) operand_error("Operand not an INTEGER", op);
    return ok;
}

bool Evaluation::to_real(const Operand& op, float& value)
{
    // Integers are promoted to real; 'u' is parsed as a real.
    bool ok = op.type == 'r' || op.type == 'i';
    if (op.type == 'r') value = op.real;
    if (op.type == 'i') value = static_cast<float>(op.integer);
    if (op.type == 'u') io_toktr(string_of(op), ok, value, status_);
    if (!ok) operand_error("Operand not convertable to REAL", op);
    return ok;
}

// VALUE := OP as an integer or a real operand.
bool Evaluation::to_intreal(const Operand& op, Operand& value)
{
    // value starts as a default operand. A 'u' string is tried as an integer first and then as a
    // real, so "12" gives integer 12 and "1.5" gives real 1.5.
    value = Operand{};
    bool ok = op.type == 'i' || op.type == 'r';
    if (ok) {
        value = op;
    } else if (op.type == 'u') {
        io_tokti(string_of(op), ok, value.integer, status_);
        value.type = 'i';
        if (!ok) {
            io_toktr(string_of(op), ok, value.real, status_);
            value.type = 'r';
        }
    }
    if (!ok) operand_error("Operand not convertible to INTEGER nor REAL", op);
    return ok;
}

bool Evaluation::to_logical(const Operand& op, bool& value)
{
    bool ok = op.type == 'l';
    if (ok) value = op.logical;
    if (op.type == 'u') {
        const std::string upper = io_upper(string_of(op));
        // Compared after upper-casing, with or without the dots.
        if (upper == ".TRUE." || upper == "TRUE") {
            value = true;
            ok = true;
        } else if (upper == ".FALSE." || upper == "FALSE") {
            value = false;
            ok = true;
        }
    }
    if (!ok) operand_error("Operand not a LOGICAL", op);
    return ok;
}

// --- Operations -------------------------------------------------------------

void Evaluation::substring(Operand& s, const Operand& i, const Operand& j)
{
    if (!has_string(s.type)) return operand_error("Operand not a character string", s);
    int from = 0;
    int to = 0;
    if (!to_integer(i, from) || !to_integer(j, to)) return warn("         Character sub-string problem");
    const int length = static_cast<int>(string_of(s).size());
    // Bounds are 1-based and inclusive. to = from-1 gives an empty string, and "HELLO"(2:4) gives
    // "ELL".
    if (from < 1 || to > length || to < from - 1) {
        fail("WARNING: Character sub-string bounds out of range");
        return warn("         Sub-string = (" + io_itoc(from) + ":" + io_itoc(to) + "), length = " + io_itoc(length));
    }
    const std::string part(string_of(s).substr(static_cast<std::size_t>(from - 1),
                                               static_cast<std::size_t>(to - from + 1)));
    // The part is written back into s's own slot. The two integer operands are removed later by
    // shrink.
    set_string(s, part);
}

void Evaluation::arithmetic(char op, Operand& a, const Operand& b)
{
    Operand x;
    Operand y;
    // Logical and character operands fail here through operand_error.
    if (!to_intreal(a, x) || !to_intreal(b, y)) return;

    // Two integers give an integer. The sum is computed in 64 bits, so an overflow shows up as a
    // value outside the int range.
    if (x.type == 'i' && y.type == 'i') {
        const std::int64_t p = x.integer;
        const std::int64_t q = y.integer;
        // A result beyond the INTEGER range is an error, as a division by
        // zero is, never a wrapped value.
        const auto checked = [&](std::int64_t r, std::string_view what) {
            if (r < INT_MIN || r > INT_MAX)
                return fail("WARNING: Integer overflow in " + std::string(what) +
                            " (result beyond the INTEGER range)");
            set_integer(a, static_cast<int>(r));
        };
        switch (op) {
        case '+': return checked(p + q, "addition");
        case '-': return checked(p - q, "subtraction");
        // The product of two 32-bit values always fits in 64 bits.
        case '*': return checked(p * q, "multiplication");
        case '/':
            if (q == 0) return fail("WARNING: Integer division by zero");
            // INT_MIN / -1 is the only division whose result leaves the int range.
            if (p == INT_MIN && q == -1) return fail("WARNING: Integer overflow in division (result beyond the INTEGER range)");
            return set_integer(a, static_cast<int>(p / q));
        case '^':
            // Any value to the power 0 is 1, 0**0 included.
            if (q == 0) return set_integer(a, 1);
            // With a negative exponent the result is 1/p^|q| cut to an integer: 0 unless |p| is 1.
            // For example 2**-1 is 0 and (-1)**-3 is -1.
            if (q < 0) {
                if (p == 0) return fail("WARNING: Integer division by zero");
                if (p == 1) return set_integer(a, 1);
                if (p == -1) return set_integer(a, (q % 2 == 0) ? 1 : -1);
                return set_integer(a, 0);
            } else {
                // Repeated squaring; both factors stay within the INTEGER
                // range, so every product fits 64 bits.
                std::int64_t result = 1;
                std::int64_t base = p;
                // Trace of 3**5: e=5 gives result 3 and base 9; e=2 gives base 81; e=1 gives
                // result 243.
                for (std::int64_t e = q; e > 0; e >>= 1) {
                    if (e & 1) {
                        result *= base;
                        if (result < INT_MIN || result > INT_MAX) return checked(result, "power");
                    }
                    // The base is squared only while further exponent bits remain, so a square
                    // that would never be used cannot trigger an overflow.
                    if (e > 1) {
                        base *= base;
                        if (base > INT_MAX) return checked(base, "power");
                    }
                }
                return set_integer(a, static_cast<int>(result));
            }
        default: return;
        }
    }

    // A real base with an integer exponent uses repeated squaring in float. A negative exponent
    // first inverts the base: 2.0**-2 uses base 0.5 and gives 0.25.
    if (op == '^' && y.type == 'i' && x.type == 'r') {
        float base = x.real;
        std::int64_t e = y.integer;
        if (e < 0) {
            base = 1.0f / base;
            e = -e;
        }
        float result = 1.0f;
        for (; e > 0; e >>= 1) {
            if (e & 1) result *= base;
            base *= base;
        }
        return set_real(a, result);
    }
    // In every other case a real operand makes the result real and an integer is converted to
    // float. 7/2 is 3, but 7.0/2 is 3.5.
    const float p = x.type == 'r' ? x.real : static_cast<float>(x.integer);
    const float q = y.type == 'r' ? y.real : static_cast<float>(y.integer);
    switch (op) {
    case '+': return set_real(a, p + q);
    case '-': return set_real(a, p - q);
    case '*': return set_real(a, p * q);
    case '/': return set_real(a, p / q);
    // A real exponent goes through pow in double precision.
    case '^': return set_real(a, static_cast<float>(std::pow(static_cast<double>(p), static_cast<double>(q))));
    default: return;
    }
}

void Evaluation::negate(Operand& a)
{
    Operand x;
    if (!to_intreal(a, x)) return;
    // Integers are negated with wrap; reals simply change sign.
    if (x.type == 'i')
        set_integer(a, wrap(-static_cast<std::int64_t>(x.integer)));
    else
        set_real(a, -x.real);
}

void Evaluation::concatenate(Operand& a, const Operand& b)
{
    // Both operands must hold a string, either 's' or 'u'.
    for (const Operand* op : {static_cast<const Operand*>(&a), &b}) {
        if (!has_string(op->type)) {
            operand_error("Operand not a CHARACTER string", *op);
            return warn("         Problem with character string concatenation (//)");
        }
    }
    // The joined text replaces a's string; b's slot is freed later by shrink.
    const std::string joined = std::string(string_of(a)) + std::string(string_of(b));
    set_string(a, joined);
}

void Evaluation::relational(char op, Operand& a, const Operand& b)
{
    int order = 0; // -1, 0, +1
    const char ta = a.type;
    const char tb = b.type;
    // Two strings are compared blank-padded, so 'AB' .EQ. 'AB ' is true.
    if (has_string(ta) && has_string(tb)) {
        order = compare_padded(string_of(a), string_of(b));
    } else if ((ta == 'i' && tb == 'i') || (ta == 'i' && tb == 'u') || (ta == 'u' && tb == 'i')) {
        int x = 0;
        int y = 0;
        if (!to_integer(a, x) || !to_integer(b, y)) return;
        order = x < y ? -1 : (x > y ? 1 : 0);
    } else if ((ta == 'r' && (tb == 'r' || tb == 'i' || tb == 'u')) || (tb == 'r' && (ta == 'i' || ta == 'u'))) {
        float x = 0;
        float y = 0;
        if (!to_real(a, x) || !to_real(b, y)) return;
        if (x == y)
            order = 0;
        else
            order = x < y ? -1 : 1;
        // Unordered values (NaN) are neither less, equal nor greater.
        if (std::isnan(x) || std::isnan(y)) {
            return set_logical(a, op == '~');
        }
    } else if ((ta == 'l' && (tb == 'l' || tb == 'u')) || (tb == 'l' && ta == 'u')) {
        // For logicals order is only 0 or 1, so only equal and not-equal have a meaning.
        if (op != '=' && op != '~') return fail("WARNING: Relational comparison not allowed on LOGICAL variables");
        bool x = false;
        bool y = false;
        if (!to_logical(a, x) || !to_logical(b, y)) return;
        order = x == y ? 0 : 1;
    } else {
        return fail("WARNING: Incompatible operand types for relational comparison");
    }
    // Each operator code reads the three-way order; an unknown code leaves the result false.
    bool result = false;
    switch (op) {
    case '=': result = order == 0; break;
    case '~': result = order != 0; break;
    case '>': result = order > 0; break;
    case '<': result = order < 0; break;
    case '}': result = order >= 0; break;
    case '{': result = order <= 0; break;
    default: break;
    }
    set_logical(a, result);
}

void Evaluation::logical(char op, Operand& a, const Operand& b)
{
    bool x = false;
    bool y = false;
    // Both operands must convert to logical. "@" is true when they agree, ";" when they differ.
    if (!to_logical(a, x) || !to_logical(b, y)) return;
    switch (op) {
    case '&': return set_logical(a, x && y);
    case '|': return set_logical(a, x || y);
    case '@': return set_logical(a, x == y);
    case ';': return set_logical(a, x != y);
    default: return;
    }
}

// Real to integer, refusing values outside the 32-bit range.
bool real_to_int(float value, int& result)
{
    // Also refuses NaN, because every comparison with NaN is false. 2147483648.0 itself is outside
    // the range.
    if (!(value >= -2147483648.0f && value < 2147483648.0f)) return false;
    result = static_cast<int>(value);
    return true;
}

void Evaluation::function1(Fn fn, Operand& a)
{
    Operand x;
    float r = 0.0f;
    switch (fn) {
    case Fn::abs:
        if (!to_intreal(a, x)) return;
        if (x.type == 'i') {
            // -2147483648 has no positive int counterpart.
            if (x.integer == INT_MIN)
                return fail("WARNING: Integer overflow in ABS function (result beyond the INTEGER range)");
            return set_integer(a, std::abs(x.integer));
        }
        return set_real(a, std::fabs(x.real));
    case Fn::acos: case Fn::asin: case Fn::atan: case Fn::cos: case Fn::cosh: case Fn::exp:
    case Fn::log: case Fn::log10: case Fn::sin: case Fn::sinh: case Fn::sqrt: case Fn::tan:
    case Fn::tanh: {
        // Integers are accepted and promoted, so SQRT(4) gives the real 2.0.
        if (!to_real(a, r)) return;
        double (*f)(double) = nullptr;
        switch (fn) {
        case Fn::acos: f = std::acos; break;
        case Fn::asin: f = std::asin; break;
        case Fn::atan: f = std::atan; break;
        case Fn::cos: f = std::cos; break;
        case Fn::cosh: f = std::cosh; break;
        case Fn::exp: f = std::exp; break;
        case Fn::log: f = std::log; break;
        case Fn::log10: f = std::log10; break;
        case Fn::sin: f = std::sin; break;
        case Fn::sinh: f = std::sinh; break;
        case Fn::sqrt: f = std::sqrt; break;
        case Fn::tan: f = std::tan; break;
        default: f = std::tanh; break;
        }
        return set_real(a, library(f, r));
    }
    case Fn::aint:
        if (!to_real(a, r)) return;
        // AINT truncates toward zero (-2.7 gives -2.0); ANINT below rounds halves away from zero
        // (2.5 gives 3.0).
        return set_real(a, std::trunc(r));
    case Fn::anint:
        if (!to_real(a, r)) return;
        return set_real(a, std::round(r));
    case Fn::int_:
    case Fn::nint: {
        if (!to_intreal(a, x)) return;
        // An integer passes through unchanged. For a real, INT truncates and NINT rounds: INT(2.7)
        // is 2 and NINT(2.7) is 3.
        if (x.type == 'i') return set_integer(a, x.integer);
        int value = 0;
        if (!real_to_int(fn == Fn::int_ ? std::trunc(x.real) : std::round(x.real), value)) {
            fail("WARNING: Real value out of the INTEGER range");
            return warn("         Value = " + io_fmt_e(x.real, 14, 7, 1));
        }
        return set_integer(a, value);
    }
    case Fn::real:
        if (!to_intreal(a, x)) return;
        // REAL converts an integer to float and keeps a real as it is.
        return set_real(a, x.type == 'r' ? x.real : static_cast<float>(x.integer));
    case Fn::char_: {
        int code = 0;
        if (!to_integer(a, code)) return;
        // Only the low 8 bits of the code are used, so CHAR(321) gives the character with code 65.
        const char c = static_cast<char>(static_cast<unsigned char>(code & 0xFF));
        return (void)set_string(a, std::string_view(&c, 1));
    }
    case Fn::ichar:
    case Fn::len:
    case Fn::len_trim: {
        if (!has_string(a.type)) {
            operand_error("Operand not convertible to CHARACTER string", a);
            if (fn == Fn::ichar) return warn("         Problem with ICHAR function operand");
            if (fn == Fn::len) return warn("         Problem with LEN function operand");
            return warn("         Problem with LEN_TRIM function operand");
        }
        const std::string_view s = string_of(a);
        // ICHAR gives the code of the first character, and 32, the blank, for an empty string. LEN
        // counts trailing blanks too.
        if (fn == Fn::ichar) return set_integer(a, s.empty() ? ' ' : static_cast<unsigned char>(s.front()));
        if (fn == Fn::len) return set_integer(a, static_cast<int>(s.size()));
        return set_integer(a, slen(s));
    }
    default: return fail("ERROR: Unknown function");
    }
}

void Evaluation::function2(Fn fn, Operand& a, const Operand& b)
{
    switch (fn) {
    case Fn::atan2: {
        float y = 0;
        float x = 0;
        if (!to_real(a, y) || !to_real(b, x)) return;
        return set_real(a, static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))));
    }
    case Fn::dim: case Fn::mod: case Fn::sign: case Fn::max: case Fn::min: {
        Operand x;
        Operand y;
        if (!to_intreal(a, x) || !to_intreal(b, y)) return;
        // There is no promotion here: MAX(1,2.0) fails, while three or more arguments go through
        // function_multi, which does promote.
        if (x.type != y.type)
            return fail("WARNING: Differing data type for " + std::string(function_name(fn)) + " function");
        if (x.type == 'i') {
            const std::int64_t p = x.integer;
            const std::int64_t q = y.integer;
            switch (fn) {
            // DIM is the positive difference: DIM(5,3) is 2 and DIM(3,5) is 0.
            case Fn::dim: return set_integer(a, p > q ? wrap(p - q) : 0);
            case Fn::mod:
                if (q == 0) return fail("WARNING: Integer division by zero in MOD function");
                // The result takes the sign of the dividend, so MOD(-7,3) is -1; fmod below
                // follows the same rule for reals.
                return set_integer(a, static_cast<int>(p % q));
            // SIGN gives |p| with the sign of q; a q of 0 gives the positive value.
            case Fn::sign: return set_integer(a, wrap(q < 0 ? -std::abs(p) : std::abs(p)));
            case Fn::max: return set_integer(a, static_cast<int>(std::max(p, q)));
            default: return set_integer(a, static_cast<int>(std::min(p, q)));
            }
        }
        const float p = x.real;
        const float q = y.real;
        switch (fn) {
        case Fn::dim: return set_real(a, p > q ? p - q : 0.0f);
        case Fn::mod: return set_real(a, std::fmod(p, q));
        case Fn::sign: return set_real(a, q < 0.0f ? -std::fabs(p) : std::fabs(p));
        case Fn::max: return set_real(a, std::max(p, q));
        default: return set_real(a, std::min(p, q));
        }
    }
    case Fn::index: case Fn::lge: case Fn::lgt: case Fn::lle: case Fn::llt: {
        for (const Operand* op : {static_cast<const Operand*>(&a), &b})
            if (!has_string(op->type)) return operand_error("Operand not a CHARACTER string", *op);
        if (fn == Fn::index) {
            // INDEX is 1-based and 0 when absent: INDEX('HELLO','LL') is 3.
            const std::size_t at = string_of(a).find(string_of(b));
            return set_integer(a, at == std::string_view::npos ? 0 : static_cast<int>(at) + 1);
        }
        // LGE, LGT, LLE and LLT compare blank-padded by character code, like the relational
        // operators on strings.
        const int order = compare_padded(string_of(a), string_of(b));
        if (fn == Fn::lge) return set_logical(a, order >= 0);
        if (fn == Fn::lgt) return set_logical(a, order > 0);
        if (fn == Fn::lle) return set_logical(a, order <= 0);
        return set_logical(a, order < 0);
    }
    default: return fail("ERROR: Unknown function");
    }
}

void Evaluation::function_multi(Fn fn, int first, int count)
{
    if (fn != Fn::max && fn != Fn::min) {
        warn("WARNING: Unknown multi-operand function: ");
        return fail(function_name(fn));
    }
    bool all_integers = true;
    std::array<Operand, MAX_OPERANDS> values{};
    // Each operand is converted into the local copy values; the first failure reports through
    // operand_error and stops.
    for (int k = 0; k < count; ++k) {
        Operand& v = values[static_cast<std::size_t>(k)];
        if (!to_intreal(operands_[static_cast<std::size_t>(first + k)], v))
            return warn("         Problem with multi-operand function operand: " + std::string(function_name(fn)));
        all_integers = all_integers && v.type == 'i';
    }
    // The result goes into the first argument's slot; shrink then removes the others.
    Operand& a = operands_[static_cast<std::size_t>(first)];
    // All integers give an integer; any real converts all of them, so MAX(1,2,3.5) gives 3.5.
    if (all_integers) {
        int result = values[0].integer;
        for (int k = 1; k < count; ++k) {
            const int v = values[static_cast<std::size_t>(k)].integer;
            result = fn == Fn::max ? std::max(result, v) : std::min(result, v);
        }
        return set_integer(a, result);
    }
    auto real_of = [](const Operand& v) { return v.type == 'r' ? v.real : static_cast<float>(v.integer); };
    float result = real_of(values[0]);
    for (int k = 1; k < count; ++k) {
        const float v = real_of(values[static_cast<std::size_t>(k)]);
        result = fn == Fn::max ? std::max(result, v) : std::min(result, v);
    }
    set_real(a, result);
}

// --- Reduction --------------------------------------------------------------

// True when the "-" at pattern index AT is a sign, not a subtraction: it
// stands first, or after an operator, "(", "," or ":".
bool Evaluation::unary_minus(std::size_t at) const
{
    if (pattern[at] != '-') return false;
    return at == 0 || (pattern[at - 1] != 'o' && pattern[at - 1] != ')');
}

// The leftmost WHAT that lies wholly within pattern indices FROM to TO.
std::size_t Evaluation::find(std::string_view what, std::size_t from, std::size_t to) const
{
    const std::size_t at = pattern.find(what, from);
    if (at == std::string::npos || (to != std::string::npos && at + what.size() > to)) return std::string::npos;
    return at;
}

// A sign and its operand, "-o", within FROM to TO, when the operand is not
// the base of a power: the sign binds before every other operator, so
// -2-3 is (-2)-3 and 2*-3+1 is (2*(-3))+1, while -2**2 is -(2**2).
std::size_t Evaluation::find_unary_minus(std::size_t from, std::size_t to) const
{
    for (std::size_t at = find("-o", from, to); at != std::string::npos; at = find("-o", at + 1, to))
        if (unary_minus(at) && (at + 2 >= pattern.size() || pattern[at + 2] != '^')) return at;
    return std::string::npos;
}

// The part of the pattern whose operators are reduced next: the inside of
// the first closing bracket and its opening one, so a bracket is finished
// before any operator around it takes its value ((2+3)*4-1 is 19, not
// 5*(4-1)); the whole pattern when no bracket is closed.
void Evaluation::innermost(std::size_t& from, std::size_t& to) const
{
    from = 0;
    // to is the first ")". find demands that the match end at or before to, so operators are
    // looked for only inside the brackets: for "o*(o+o)", from is 3 and to is 6.
    to = pattern.find(')');
    if (to == std::string::npos) return;
    // The nearest "(" before the first ")" is always its partner, since no ")" lies between them.
    const std::size_t open = pattern.rfind('(', to);
    if (open != std::string::npos) from = open + 1;
}

// "f(o,o,o" followed only by ",o" pairs and ")"; END is the index after it.
std::size_t Evaluation::find_multi(std::size_t& end) const
{
    // For "f(o,o,o,o)" found at 0, p moves from 7 to 9 over ",o" and meets ")", so end is 10.
    for (std::size_t at = pattern.find("f(o,o,o"); at != std::string::npos; at = pattern.find("f(o,o,o", at + 1)) {
        std::size_t p = at + 7;
        while (pattern.compare(p, 2, ",o") == 0) p += 2;
        if (p < pattern.size() && pattern[p] == ')') {
            end = p + 1;
            return at;
        }
    }
    return std::string::npos;
}

int Evaluation::operand_number(std::size_t at) const
{
    // The "o" characters in the pattern and the entries of operands_ are in the same order, so the
    // number of "o" before at is the table index of the pattern's first operand.
    return static_cast<int>(std::count(pattern.begin(), pattern.begin() + static_cast<std::ptrdiff_t>(at), 'o'));
}

int Evaluation::function_number(std::size_t at) const
{
    return static_cast<int>(std::count(pattern.begin(), pattern.begin() + static_cast<std::ptrdiff_t>(at), 'f'));
}

// Replaces LENGTH pattern characters at AT by one operand: removes the
// OPERANDS - 1 operands after FIRST_OPERAND (freeing their strings) and,
// when FUNCTION is not negative, that function name.
void Evaluation::shrink(std::size_t at, std::size_t length, int first_operand, int operands, int function)
{
    // Each pass removes the operand right after first_operand; the later ones slide down, so the
    // next pass removes the following one.
    for (int k = 1; k < operands; ++k) {
        const Operand& gone = operands_[static_cast<std::size_t>(first_operand + 1)];
        if (has_string(gone.type)) free_string(gone.string);
        for (int n = first_operand + 2; n < operand_count_; ++n)
            operands_[static_cast<std::size_t>(n - 1)] = operands_[static_cast<std::size_t>(n)];
        --operand_count_;
    }
    if (function >= 0) {
        for (int n = function + 1; n < function_count_; ++n)
            functions_[static_cast<std::size_t>(n - 1)] = functions_[static_cast<std::size_t>(n)];
        --function_count_;
    }
    // The reduced span becomes a single "o" standing for operand first_operand.
    pattern.replace(at, length, "o");
}

// The reduction list, in priority order: the first pattern that occurs
// (at its leftmost place) is reduced next. Brackets and functions close
// anywhere; operators are looked for inside the innermost bracket. A sign
// ("-" first or after an operator, "(", "," or ":") takes its operand
// before every operator but "**".
enum class Step { substring, multi, function1, function2, brackets, sign, arithmetic, negate, concatenate,
                  relation, not_, logic };
// eval relies on the Step order: every step up to brackets is looked for in the whole pattern, the
// rest only inside the innermost bracket.
struct Rule {
    std::string_view pattern;
    Step step;
};
// "o^o" comes before the sign, so -2**2 is -4. The second "-o" entry, tried after subtraction and
// addition, takes any "-o" still present at that point.
constexpr Rule rules[] = {
    {"o(o:o)", Step::substring}, {"f(o,o,o", Step::multi},     {"f(o)", Step::function1},
    {"f(o,o)", Step::function2}, {"(o)", Step::brackets},      {"o^o", Step::arithmetic},
    {"-o", Step::sign},          {"o/o", Step::arithmetic},    {"o*o", Step::arithmetic},
    {"o-o", Step::arithmetic},   {"o+o", Step::arithmetic},    {"-o", Step::negate},
    {"o%o", Step::concatenate},  {"o}o", Step::relation},      {"o{o", Step::relation},
    {"o>o", Step::relation},     {"o<o", Step::relation},      {"o=o", Step::relation},
    {"o~o", Step::relation},     {"!o", Step::not_},           {"o&o", Step::logic},
    {"o|o", Step::logic},        {"o@o", Step::logic},         {"o;o", Step::logic},
};

void Evaluation::eval()
{
    // A single "o" ends the loop; one character cannot match any rule.
    while (pattern.size() >= 2 && error == 0) {
        const Rule* rule = nullptr;
        std::size_t at = std::string::npos;
        std::size_t end = 0;
        // Brackets and functions close wherever they are ready; operators
        // work inside the innermost bracket first.
        std::size_t from = 0, to = std::string::npos;
        // Recomputed each round, because every reduction changes the pattern.
        innermost(from, to);
        for (const Rule& r : rules) {
            if (r.step == Step::multi) {
                at = find_multi(end);
            } else {
                const bool closes = r.step <= Step::brackets;
                if (r.step == Step::sign)
                    at = find_unary_minus(from, to);
                else
                    at = closes ? find(r.pattern) : find(r.pattern, from, to);
                // For multi, end was already set by find_multi. For the other steps, end is the
                // index just past the matched pattern.
                end = at + r.pattern.size();
            }
            if (at != std::string::npos) {
                rule = &r;
                break;
            }
        }
        if (rule == nullptr) {
            // Two operands side by side, as "(1)(2)" leaves after its brackets are reduced.
            if (find("oo") != std::string::npos)
                fail("WARNING: Syntax error: Missing operator");
            else
                fail("WARNING: Could not fully process statement");
            break;
        }

        // n is the index of the pattern's first operand; for "-o", "!o" and "f(o)" it is the
        // operand after the sign or inside the brackets.
        const int n = operand_number(at);
        Operand& a = operands_[static_cast<std::size_t>(n)];
        // The clamp keeps b inside the array when n is the last slot; the steps that use only one
        // operand never read b.
        const Operand& b = operands_[static_cast<std::size_t>(std::min(n + 1, MAX_OPERANDS - 1))];
        int consumed = 1; // operands of the pattern
        int function = -1; // function name of the pattern
        switch (rule->step) {
        case Step::substring:
            // The three operands are the string, the first position and the last position.
            substring(a, b, operands_[static_cast<std::size_t>(n + 2)]);
            consumed = 3;
            break;
        case Step::multi:
            function = function_number(at);
            // "f(o,o,o)" spans 8 characters, so (8-2)/2 gives 3 operands.
            consumed = (static_cast<int>(end - at) - 2) / 2;
            function_multi(functions_[static_cast<std::size_t>(function)], n, consumed);
            break;
        case Step::function1:
        case Step::function2: {
            function = function_number(at);
            const Fn fn = functions_[static_cast<std::size_t>(function)];
            // Depends on the Fn order, where every function from atan2 onwards takes two
            // arguments.
            const bool two_arguments = fn >= Fn::atan2;
            // A function called with the wrong number of arguments, such as SQRT(1,2) or MOD(5),
            // stops evaluation with error 2.
            if (two_arguments != (rule->step == Step::function2))
                fail("ERROR: Unknown function");
            else if (two_arguments)
                function2(fn, a, b);
            else
                function1(fn, a);
            consumed = two_arguments ? 2 : 1;
            break;
        }
        // The operand is kept; only "(o)" shrinks to "o".
        case Step::brackets: break;
        case Step::arithmetic:
            // The middle character of the rule's pattern is the operator code.
            arithmetic(rule->pattern[1], a, b);
            consumed = 2;
            break;
        case Step::sign:
        case Step::negate: negate(a); break;
        case Step::concatenate:
            concatenate(a, b);
            consumed = 2;
            break;
        case Step::relation:
            relational(rule->pattern[1], a, b);
            consumed = 2;
            break;
        case Step::not_: {
            bool value = false;
            if (to_logical(a, value)) set_logical(a, !value);
            break;
        }
        case Step::logic:
            logical(rule->pattern[1], a, b);
            consumed = 2;
            break;
        }
        // Only a successful step is reduced. After an error the pattern stays as it was and is
        // handed back through text.
        if (error == 0) shrink(at, end - at, n, consumed, function);
    }
    // Nothing left, or a lone operator or bracket, has no value.
    if (error == 0 && pattern != "o") fail("WARNING: Could not fully process statement");
}

} // namespace

// position is the index just after the quote. Trace of 'A''B': the quote at 0 opens the string;
// the quote at 2 sees a quote at 3 and sets doubled; the quote at 3 only clears doubled; the quote
// at 5 closes the string.
void io_eval_string(int length, std::string_view text, int position, bool& doubled, bool& in_string)
{
    if (!in_string) {
        in_string = true;
    } else if (doubled) {
        doubled = false;
    } else if (position < length && static_cast<std::size_t>(position) < text.size() &&
               text[static_cast<std::size_t>(position)] == '\'') {
        doubled = true;
    } else {
        in_string = false;
    }
}

void io_evaluate(int& length, std::string& text, int& error, char& type, int& integer,
                 bool& logical, float& real, int& string_length, std::string& string,
                 std::int32_t& status)
{
    // When st_bad returns true, nothing is evaluated and no output is changed.
    if (st_bad(status, "Subroutine IO_EVALUATE V0.7 ")) return;
    const std::string_view expression =
        std::string_view(text).substr(0, static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(text.size()))));
    Evaluation e(status);
    if (expression.size() > MAX_EXPRESSION) {
        e.error = 2;
        io_write("WARNING: Expression too long (more than 2000 characters)", status);
    } else {
        e.syntax(expression);
        // tokens clears pattern before reading its input, so it needs a separate copy of the
        // shrunk text.
        const std::string shrunk = e.pattern;
        e.tokens(shrunk);
        // eval runs only when syntax and tokens left error at 0, so a token with error 4 is never
        // reduced.
        if (e.error == 0) e.eval();
    }
    error = e.error;
    // On success text becomes "o". After an error it holds the partly reduced pattern, or is empty
    // when the expression was too long.
    text = e.pattern;
    length = static_cast<int>(text.size());
    if (error != 0) return;

    const Operand& r = e.result();
    // Only the output matching the result type is written; the others keep their values.
    switch (r.type) {
    case 'i': integer = r.integer; break;
    case 'l': logical = r.logical; break;
    case 'r': real = r.real; break;
    case 's':
    case 'u':
        string = std::string(e.string_of(r));
        string_length = static_cast<int>(string.size());
        break;
    default:
        // A variable without value has none to give.
        io_write("WARNING: Variable has no value", status);
        error = 2;
        return;
    }
    // type is set only on success.
    type = r.type;
}
