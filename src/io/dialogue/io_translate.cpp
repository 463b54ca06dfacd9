// Answer translation: continuation lines and comments make one statement;
// the statement is then an assignment (name = expression, evaluated and
// stored, the question gets no answer), a quoted answer (its quotes
// removed) or the name of a variable (replaced by its value as text).
// Keeps no state.
#include "io/dialogue/io_translate.hpp"
#include "io/dialogue/io_variables.hpp"

#include "io/dialogue/io_message.hpp"
#include "io/dialogue/io_read.hpp"
#include "io/io_evaluate.hpp"
#include "io/io_numtext.hpp"
#include "io/io_status.hpp"

#include <algorithm>

namespace {

// A statement joins at most 20 lines into at most 2000 characters.
constexpr int MAX_LINES = 20;
constexpr std::size_t MAX_STATEMENT = 2000;

// LINE without its comment: the text from the first "!" outside quotes on.
std::string_view without_comment(std::string_view line)
{
    bool in_string = false;
    bool doubled = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\'')
            io_eval_string(static_cast<int>(line.size()), line, static_cast<int>(i) + 1, doubled, in_string);
        else if (line[i] == '!' && !in_string)
            return line.substr(0, i);
    }
    return line;
}

// Index of the assignment sign: the first "=" outside quotes that is not
// part of "==", ">=", "<=" or "/="; npos when there is none.
std::size_t assignment_sign(std::string_view s)
{
    bool in_string = false;
    bool doubled = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\'') {
            io_eval_string(static_cast<int>(s.size()), s, static_cast<int>(i) + 1, doubled, in_string);
            continue;
        }
        if (in_string || c != '=') continue;
        if (i == 0 || i + 1 == s.size()) return i;
        const char before = s[i - 1];
        if (s[i + 1] == '=' || before == '=' || before == '>' || before == '<' || before == '/') continue;
        return i;
    }
    return std::string_view::npos;
}

// S without blanks and tabs outside quotes.
std::string without_blanks(std::string_view s)
{
    std::string out;
    bool in_string = false;
    bool doubled = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\'') io_eval_string(static_cast<int>(s.size()), s, static_cast<int>(i) + 1, doubled, in_string);
        if (!in_string && c != '\'' && (c == ' ' || c == '\t')) continue;
        out += c;
    }
    return out;
}

// An assignment that could not be made: no answer, the question is asked
// again.
void assignment_failed(int& retstat, std::int32_t& status)
{
    io_write("WARNING: Assignment not made; the question is asked again", status);
    retstat = IO_ASSIGNMENT_FAILED;
}

} // namespace

void io_quotedstring(int& length, std::string& text, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_QUOTEDSTRING V0.2 ")) return;
    if (length < 1 || static_cast<std::size_t>(length) > text.size()) return;
    const std::string_view t = std::string_view(text).substr(0, static_cast<std::size_t>(length));
    if (t.front() != '\'' || t.back() != '\'') return;
    const std::string_view inside = t.size() >= 2 ? t.substr(1, t.size() - 2) : std::string_view();
    std::string out;
    for (std::size_t i = 0; i < inside.size(); ++i) {
        if (inside[i] != '\'') {
            out += inside[i];
        } else if (i + 1 < inside.size() && inside[i + 1] == '\'') {
            out += '\'';
            ++i;
        }
    }
    // The freed positions are blanked; text after LENGTH keeps its place.
    length = static_cast<int>(out.size());
    if (t.size() < text.size()) out.resize(t.size(), ' ');
    text.replace(0, t.size(), out);
}

void io_statement(std::string_view text, int& length, std::string& statement, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_STATEMENT V0.3 ")) return;
    statement.clear();
    length = 0;
    std::string line(io_used(text));
    const std::string prompt[1] = {"Continuation: "};
    for (int lines = 1;; ++lines) {
        std::string_view part = io_used(without_comment(line));
        if (part.empty() && lines == 1) break; // nothing but a comment
        if (!part.empty()) {
            const bool continued = part.ends_with('&');
            if (continued) part = io_used(part.substr(0, part.size() - 1));
            if (!part.empty()) {
                if (!statement.empty()) statement += ' ';
                statement += part;
            }
            if (!continued) break;
        }
        // A continuation line follows; an empty one is dropped and another
        // read. The number of lines and characters is bounded.
        if (lines >= MAX_LINES || statement.size() >= MAX_STATEMENT) {
            io_write("WARNING: Too many continuation lines: the statement ends here", status);
            break;
        }
        int line_length = 0;
        io_input_line(false, 1, 1, prompt, line_length, line, status);
        if (status != STATUS_GOOD) return;
    }
    if (statement.size() > MAX_STATEMENT) {
        io_write("WARNING: Statement longer than 2000 characters: the rest is ignored", status);
        statement.resize(MAX_STATEMENT);
    }
    length = slen(statement);
}

void io_tr_parse(int& length, std::string& text, int& retstat, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_TR_PARSE V0.4 ")) return;
    const int n = std::clamp(length, 0, static_cast<int>(text.size()));
    const std::string_view s = std::string_view(text).substr(0, static_cast<std::size_t>(n));
    const std::size_t start = s.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        retstat = 1;
        return;
    }

    // The value of an assignment, or of the variable an answer names.
    char type = 0;
    int integer = 0;
    bool logical = false;
    float real = 0.0f;
    int string_length = 0;
    std::string value;

    const std::size_t sign = assignment_sign(s);
    if (sign != std::string_view::npos) {
        if (sign == 0 || sign + 1 == s.size()) {
            retstat = 2;
            return;
        }
        std::string expression = without_blanks(s.substr(sign + 1));
        int expression_length = static_cast<int>(expression.size());
        int error = 0;
        io_evaluate(expression_length, expression, error, type, integer, logical, real, string_length,
                    value, status);
        if (status != STATUS_GOOD) return;
        const std::string_view before_sign = io_used(s.substr(0, sign));
        const std::string_view name = start < before_sign.size() ? before_sign.substr(start) : std::string_view();
        if (error != 0) return assignment_failed(retstat, status);
        if (name.empty()) {
            retstat = 2;
            return;
        }
        io_set_variable(name, type, integer, logical, real, string_length, value, retstat, status);
        if (status != STATUS_GOOD) return;
        if (retstat == 0) {
            status = STATUS_NO_ANSWER;
            return;
        }
        // A type change has explained itself; the table and the string
        // store say nothing of their own.
        int absent = 1;
        char old_type = ' ';
        io_inq_variable(name, absent, old_type, integer, logical, real, string_length, value, status);
        if (retstat == 1) {
            io_write("WARNING: Variable could not be defined as variable table is full", status);
        } else if (absent != 0 || old_type == '*') {
            io_write("WARNING: Variable improperly defined owing to insufficient space in", status);
            io_write("         character string store", status);
        }
        return assignment_failed(retstat, status);
    }

    if (s[start] == '\'' && s.back() == '\'') {
        std::string quoted(s.substr(start));
        int quoted_length = static_cast<int>(quoted.size());
        io_quotedstring(quoted_length, quoted, status);
        text = quoted.substr(0, static_cast<std::size_t>(quoted_length));
        length = quoted_length;
        retstat = 1;
        return;
    }

    int found = 1;
    io_inq_variable(s.substr(start), found, type, integer, logical, real, string_length, value, status);
    retstat = 1;
    if (found != 0) return;
    switch (type) {
    case 'i': value = io_itoc(integer); break;
    case 'l': value = io_ltoc(logical); break;
    case 'r': value = io_rtoc(real); break;
    case 's':
    case 'u': break;
    default: return; // a variable without value
    }
    text = value;
    length = static_cast<int>(value.size());
    retstat = 0;
}

void io_translate(int& length, std::string& text, int& retstat, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_TRANSLATE V0.4 ")) return;
    std::string statement;
    int statement_length = 0;
    io_statement(text, statement_length, statement, status);
    if (status != STATUS_GOOD) return;
    retstat = 1;
    if (statement_length > 0) io_tr_parse(statement_length, statement, retstat, status);
    text = statement.substr(0, static_cast<std::size_t>(statement_length));
    length = statement_length;
}
