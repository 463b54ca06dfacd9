// Tokens and text helpers: owns the separator table (io_cseparators and
// io_separators); io_token, io_tokens, io_start, io_isdigit,
// io_lastoccurence, io_occurences, io_upper, io_lower, io_stringmatch and
// io_parsekeywordvalue.
#include "io/io_tokens.hpp"

#include "io/dialogue/io_message.hpp"
#include "io/io_internal.hpp"
#include "io/io_numtext.hpp"
#include "io/io_status.hpp"

#include <algorithm>

namespace {

// The separator table: the first COUNT characters of CHARS separate tokens.
struct Separators {
    // The table always has 256 slots: blank, comma, tab, then blank padding. Only the first COUNT
    // slots are consulted.
    std::string chars = std::string(" ,\t") + std::string(253, ' ');
    int count = 3;
};
// Shared by io_is_separator and thus by io_token and io_tokens, so a change to it alters how every
// later line is split.
Separators separators;

char to_upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char to_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// TEXT without its leading and trailing blanks.
std::string_view trim_blanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// Whether NAME matches PATTERN: a "*" followed by more of the pattern
// stands for at least one character, a final "*" for any run. Dynamic
// programming over the suffixes, so no pattern takes more than
// length(NAME) x length(PATTERN) steps.
bool wildcard(std::string_view name, std::string_view pattern)
{
    const std::size_t n = name.size(), p = pattern.size();
    // row[i]: NAME from i matches PATTERN from j (for the current j).
    std::vector<char> next(n + 1, 0), row(n + 1, 0);
    next[n] = 1; // the empty pattern matches only the empty rest
    for (std::size_t j = p; j-- > 0;) {
        if (pattern[j] == '*') {
            // A final star matches any rest of NAME, including an empty one.
            if (j + 1 == p) {
                row.assign(n + 1, 1);
            } else {
                row[n] = 0;
                // A star consumes name[i] and then either hands over to the rest of the pattern or
                // keeps consuming. For example, "b" against "*b" gives row[0] = next[1] || row[1]
                // = 0, because the star must take at least one character, while "ab" against "*b"
                // matches.
                for (std::size_t i = n; i-- > 0;) row[i] = next[i + 1] || row[i + 1];
            }
        } else {
            row[n] = 0;
            // A literal must equal name[i], and the rest of the pattern must then match from i+1.
            for (std::size_t i = 0; i < n; ++i) row[i] = name[i] == pattern[j] && next[i + 1];
        }
        // After the swap, NEXT holds the results for the pattern from j, which the next step (j-1)
        // reads.
        std::swap(row, next);
    }
    return next[0] != 0;
}

} // namespace

void io_def_separators(std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_DEF_SEPARATORS V0.2 ")) return;
    // Restores blank, comma and tab as the separators.
    separators = Separators{};
}

void io_separators_reset_for_tests()
{
    separators = Separators{};
}

bool io_is_separator(char c)
{
    for (int i = 0; i < separators.count; ++i)
        if (separators.chars[static_cast<std::size_t>(i)] == c) return true;
    return false;
}

void io_token(std::string_view string, int start, bool& found, std::string& token, int& end,
              std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_TOKEN V0.4 ")) return;
    found = false;
    const int length = slen(string);
    // START is 1-based; values below 1 are treated as 1.
    int i = start < 1 ? 1 : start;
    while (i <= length && io_is_separator(string[static_cast<std::size_t>(i - 1)])) ++i;
    if (i > length) return;
    int last = i;
    while (last < length && !io_is_separator(string[static_cast<std::size_t>(last)])) ++last;
    found = true;
    token.assign(string.substr(static_cast<std::size_t>(i - 1), static_cast<std::size_t>(last - i + 1)));
    end = last;
}

void io_tokens(std::string_view line, int max_tokens, bool& all_taken, int& count,
               std::vector<std::string>& tokens, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_TOKENS V0.3 ";
    if (st_bad(status, pos)) return;
    if (max_tokens < 1) return st_error(status, ST_IO + 1, pos);
    tokens.clear();
    count = 0;
    all_taken = true;
    int start = 1;
    while (true) {
        // FOUND starts false, so a status that has gone bad inside io_token also ends the loop.
        bool found = false;
        std::string token;
        int end = 0;
        io_token(line, start, found, token, end, status);
        if (!found) break;
        // One more token than MAX_TOKENS is looked for; it is only used to set ALL_TAKEN to false.
        if (count == max_tokens) {
            all_taken = false;
            break;
        }
        if (token.size() > IO_TOKEN_WIDTH) token.resize(IO_TOKEN_WIDTH);
        tokens.push_back(std::move(token));
        ++count;
        start = end + 1;
    }
}

int io_start(std::string_view string)
{
    const std::size_t at = string.find_first_not_of(" \t");
    return at == std::string_view::npos ? -1 : static_cast<int>(at) + 1;
}

bool io_isdigit(char c)
{
    return c >= '0' && c <= '9';
}

int io_lastoccurence(char c, std::string_view string)
{
    const std::size_t at = string.rfind(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at) + 1;
}

int io_occurences(char c, int count, std::string_view string)
{
    if (count < 1) return 0;
    // A COUNT beyond the string's length counts over the whole string.
    const std::string_view head = string.substr(0, std::min(string.size(), static_cast<std::size_t>(count)));
    int n = 0;
    for (char x : head)
        if (x == c) ++n;
    return n;
}

std::string io_upper(std::string_view string)
{
    std::string out(io_used(string));
    // Only ASCII letters change, whatever the locale.
    for (char& c : out) c = to_upper(c);
    return out;
}

std::string io_lower(std::string_view string)
{
    std::string out(io_used(string));
    for (char& c : out) c = to_lower(c);
    return out;
}

void io_stringmatch(std::string_view name, std::string_view pattern, bool& match, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_STRINGMATCH V0.3 ";
    if (st_bad(status, pos)) return;
    const std::string_view n = io_used(name), p = io_used(pattern);
    if (n.empty() || p.empty()) return st_error(status, ST_IO + 33, pos);
    match = wildcard(n, p);
}

void io_parsekeywordvalue(std::string_view text, bool& success, std::string& keyword, int& index1,
                          int& index2, std::string& value, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_PARSEKEYWORDVALUE V0.2 ")) return;
    success = false;
    const std::string_view line = io_used(text);
    const std::size_t equals = line.find('=');
    // Lines of two characters or fewer fail; "A=1" is the shortest that can pass. SUCCESS stays
    // false, and the outputs are left unchanged.
    if (line.size() <= 2 || equals == std::string_view::npos) return;

    const std::string_view left = line.substr(0, equals);
    // Only a parenthesis before the "=" counts, so a "(" in the value does not make indexes.
    const std::size_t open = left.find('(');
    if (open == std::string_view::npos) {
        keyword.assign(trim_blanks(left));
        index1 = 0;
        index2 = 0;
        value.assign(trim_blanks(line.substr(equals + 1)));
        success = true;
        return;
    }
    const std::size_t close = left.find(')', open + 1);
    if (close == std::string_view::npos) return;
    keyword.assign(trim_blanks(left.substr(0, open)));
    value.assign(trim_blanks(line.substr(equals + 1)));
    const std::string_view inside = left.substr(open + 1, close - open - 1);
    const std::size_t comma = inside.find(',');
    // SECOND starts true so that a single index needs only the first read to succeed. For example,
    // "X(2,3) = 5" gives keyword X, indexes 2 and 3, and value "5".
    bool first = false, second = true;
    if (comma == std::string_view::npos) {
        io_tokti(inside, first, index1, status);
        index2 = 0;
    } else {
        io_tokti(inside.substr(0, comma), first, index1, status);
        io_tokti(inside.substr(comma + 1), second, index2, status);
    }
    success = first && second;
}
