// Typed questions: io_inpi, io_inpr, io_inpd, io_inpl, io_inps, io_inpc,
// io_inptoken, and the prompt layout io_outprompt.
#include "io/dialogue/io_questions.hpp"

#include "io/dialogue/io_message.hpp"
#include "io/dialogue/io_pager.hpp"
#include "io/dialogue/io_read.hpp"
#include "io/io_numtext.hpp"
#include "io/io_status.hpp"
#include "io/io_tokens.hpp"

#include <algorithm>

namespace {

// Also the limit for joining parts in io_outprompt: the prompt, range and default texts share a
// line only while their total stays within it.
constexpr std::size_t PROMPT_LIMIT = 60; // longest line that takes the ":"
constexpr std::size_t ANSWER_CUT = 80;   // a number answer is compared over 80 characters

// Strips leading and trailing spaces (only spaces), so "  42 " becomes "42". An empty or all-blank
// text gives an empty string.
std::string trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Lays out the prompt and reads the next token, translated.
void ask_token(std::string_view prompt, bool range_flag, const std::string& range, bool default_flag,
               const std::string& defaults, std::string& token, std::int32_t& status)
{
    std::string lines[IO_PROMPT_LINES];
    int count = 0;
    // With colon_line false the ":" is appended to the last line when it fits. COUNT, at most
    // IO_PROMPT_LINES, becomes the number of prompt lines for the read.
    io_outprompt(false, range_flag, default_flag, prompt, range, defaults, IO_PROMPT_LINES, count, lines, status);
    int end = 0;
    // A number or yes/no answer is always read translated.
    io_input_token(true, IO_PROMPT_LINES, count, lines, end, token, status);
}

// What each number type needs: its short text and its token reader.
struct IntegerKind {
    static std::string text(int v) { return io_itoc(v); }
    static void read(std::string_view t, bool& ok, int& v, std::int32_t& s) { io_tokti(t, ok, v, s); }
    static void refused(std::int32_t& status)
    {
        const std::string line[1] = {"Entered response cannot be converted to an integer"};
        io_text(1, line, status);
    }
};
struct RealKind {
    static std::string text(float v) { return io_rtoc(v); }
    static void read(std::string_view t, bool& ok, float& v, std::int32_t& s) { io_toktr(t, ok, v, s); }
    static void refused(std::int32_t& status) { io_write("Error in input value: cannot convert to a real number", status); }
};
struct DoubleKind {
    static std::string text(double v) { return io_dtoc(v); }
    static void read(std::string_view t, bool& ok, double& v, std::int32_t& s) { io_toktd(t, ok, v, s); }
    static void refused(std::int32_t& status)
    {
        io_write("Error in input value: cannot convert to a double precision", status);
    }
};

// Asks until an answer is accepted. An empty answer takes VALUE when a default is offered;
// otherwise the token is upper-cased and converted by Kind. With RANGE_FLAG either one must lie in
// MIN..MAX. A bad status from reading returns at once with VALUE unchanged.
template <class Kind, class T>
void ask_number(bool range_flag, T min, T max, bool default_flag, std::string_view prompt, int num_help,
                const std::string help[], int num_error, const std::string error[], T& value,
                std::int32_t& status)
{
    // Built once: MIN 1 and MAX 1000 give " (Range: 1 to 1000)". trim drops any blanks around the
    // number texts.
    const std::string range =
        range_flag ? " (Range: " + trim(Kind::text(min)) + " to " + trim(Kind::text(max)) + ")" : std::string();
    for (int attempt = 1;; ++attempt) {
        // Every attempt after the first shows the help lines, including the attempt that follows a
        // help request.
        if (attempt > 1) io_text(num_help, help, status);
        // VALUE changes only on acceptance, so this text (" [10]" for 10) is the same on every
        // attempt.
        const std::string defaults = default_flag ? " [" + trim(Kind::text(value)) + "]" : std::string();
        std::string token;
        ask_token(prompt, range_flag, range, default_flag, defaults, token, status);
        if (status != STATUS_GOOD) return;

        bool accepted = false;
        // Starts as the default, so that an empty answer is range-checked below as the default
        // itself.
        T answer = value;
        if (slen(token) == 0) {
            accepted = default_flag;
        } else {
            const std::string word = io_upper(std::string_view(token).substr(0, ANSWER_CUT));
            // A help request skips the error lines; the next attempt shows the help lines instead.
            if (word == "?" || word == "HELP") continue; // a help request: no error lines
            Kind::read(word, accepted, answer, status);
            if (!accepted) Kind::refused(status);
        }
        // The default is checked as well. With range 1..1000 and default 0, an empty answer is
        // refused, the error lines are shown and the question is asked again.
        if (accepted && range_flag && (answer < min || answer > max)) accepted = false;
        if (accepted) {
            value = answer;
            return;
        }
        // When the token could not be converted, these lines follow the converter's own message.
        io_text(num_error, error, status);
    }
}

// Splits the absolute value of MODE into its last three decimal digits: mode -112 gives units 2,
// tens 1, hundreds 1. Higher digits are ignored.
struct Mode {
    int units, tens, hundreds;
    explicit Mode(int mode)
    {
        const int m = mode < 0 ? -mode : mode;
        units = m % 10;
        tens = m / 10 % 10;
        hundreds = m / 100 % 10;
    }
    std::string convert(std::string_view text) const
    {
        // Units 0 lower-cases, 2 upper-cases, and any other digit keeps the text as typed.
        if (units == 0) return io_lower(text);
        if (units == 2) return io_upper(text);
        return std::string(text);
    }
};

enum class TextAnswer { line, token };

// Shared by the three text questions. It loops only for help requests, so any other answer, empty
// or not, ends the question at once.
void ask_text(TextAnswer kind, std::string_view pos, bool default_flag, std::string_view prompt, int num_help,
              const std::string help[], int num_error, const std::string /*error*/[], int mode, int* length,
              std::string& string, std::int32_t& status)
{
    if (st_bad(status, pos)) return;
    // Without help or error lines nothing is asked, and STATUS gets the error ST_IO + 1.
    if (num_help < 1 || num_error < 1) return st_error(status, ST_IO + 1, pos);
    const Mode m(mode);
    // Mode 100, for instance, has hundreds 1 and takes the answer untranslated.
    const bool translate = m.hundreds == 0;
    while (true) {
        // An empty default is shown as " [ ]" so the user still sees that an empty answer is
        // accepted. Otherwise the used part of STRING is offered.
        const std::string defaults =
            default_flag ? (slen(string) == 0 ? std::string(" [ ]") : " [" + std::string(io_used(string)) + "]")
                         : std::string();
        std::string lines[IO_PROMPT_LINES];
        int count = 0;
        io_outprompt(false, false, default_flag, prompt, "", defaults, IO_PROMPT_LINES, count, lines, status);
        std::string answer;
        int answer_length = 0;
        if (kind == TextAnswer::line) {
            io_input_line(translate, IO_PROMPT_LINES, count, lines, answer_length, answer, status);
        } else {
            io_input_token(translate, IO_PROMPT_LINES, count, lines, answer_length, answer, status);
            // The reader's END is a position counted from where its search began, not the token's
            // length, so the length is taken from the token itself.
            answer_length = slen(answer);
        }
        // On an escape, no answer or a reader's error, STRING is left as it was.
        if (status != STATUS_GOOD) return;

        // An empty answer clears STRING when there is no default. With a default, STRING is kept
        // but case-converted and, for a token, cut to IO_TOKEN_WIDTH.
        if (slen(answer) == 0) {
            if (!default_flag) {
                string.clear();
            } else {
                string = m.convert(string);
                if (kind == TextAnswer::token && string.size() > IO_TOKEN_WIDTH) string.resize(IO_TOKEN_WIDTH);
            }
            return;
        }
        // Only with tens digit 1 are "?" and "HELP" help requests; otherwise they are returned as
        // answers.
        if (m.tens == 1) {
            const std::string word = io_upper(answer);
            // A line answer must equal "?" or "HELP" once upper-cased, while a token answer counts
            // "?" by its used part.
            const bool help_asked = kind == TextAnswer::line ? word == "?" || word == "HELP"
                                                             : io_used(answer) == "?" || word == "HELP";
            if (help_asked) {
                io_text(num_help, help, status);
                continue;
            }
        }
        string = m.convert(answer);
        if (length != nullptr) *length = answer_length;
        return;
    }
}

} // namespace

// Integer question: ask_number with io_itoc for the shown texts and io_tokti to read the token.
void io_inpi(bool range_flag, int min, int max, bool default_flag, std::string_view prompt, int num_help,
             const std::string help[], int num_error, const std::string error[], int& value,
             std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_INPI V0.9 ")) return;
    ask_number<IntegerKind>(range_flag, min, max, default_flag, prompt, num_help, help, num_error, error, value,
                            status);
}

// Single-precision question: io_rtoc for the shown texts and io_toktr to read.
void io_inpr(bool range_flag, float min, float max, bool default_flag, std::string_view prompt, int num_help,
             const std::string help[], int num_error, const std::string error[], float& value,
             std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_INPR V0.9 ")) return;
    ask_number<RealKind>(range_flag, min, max, default_flag, prompt, num_help, help, num_error, error, value,
                         status);
}

// Double-precision question: io_dtoc for the shown texts and io_toktd to read.
void io_inpd(bool range_flag, double min, double max, bool default_flag, std::string_view prompt,
             int num_help, const std::string help[], int num_error, const std::string error[], double& value,
             std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_INPD V0.5 ")) return;
    ask_number<DoubleKind>(range_flag, min, max, default_flag, prompt, num_help, help, num_error, error, value,
                           status);
}

// Yes/no question with the same loop as ask_number but no range. The token is not upper-cased
// first, so "?" and "HELP" are compared as typed.
void io_inpl(bool /*range_flag*/, bool /*min*/, bool /*max*/, bool default_flag, std::string_view prompt,
             int num_help, const std::string help[], int num_error, const std::string error[], bool& value,
             std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_INPL V0.7 ")) return;
    for (int attempt = 1;; ++attempt) {
        if (attempt > 1) io_text(num_help, help, status);
        // The default is shown from the current VALUE as " [YES]" or " [NO]".
        const std::string defaults = default_flag ? (value ? " [YES]" : " [NO]") : "";
        std::string token;
        ask_token(prompt, false, "", default_flag, defaults, token, status);
        if (status != STATUS_GOOD) return;
        if (slen(token) == 0) {
            // An empty answer keeps VALUE only when a default is offered; otherwise it falls
            // through to the error lines.
            if (default_flag) return;
        } else {
            if (token == "?" || token == "HELP") continue;
            bool ok = false;
            io_toktl(token, ok, value, status);
            if (ok) return;
        }
        io_text(num_error, error, status);
    }
}

void io_inps(bool default_flag, std::string_view prompt, int num_help, const std::string help[], int num_error,
             const std::string error[], int mode, int& length, std::string& string, std::int32_t& status)
{
    // The only text question that reports LENGTH, the length of the rest of the answer line.
    ask_text(TextAnswer::line, "Subroutine IO_INPS V0.8 ", default_flag, prompt, num_help, help, num_error,
             error, mode, &length, string, status);
}

void io_inpc(bool default_flag, std::string_view prompt, int num_help, const std::string help[], int num_error,
             const std::string error[], int mode, std::string& string, std::int32_t& status)
{
    ask_text(TextAnswer::line, "Subroutine IO_INPC V0.8 ", default_flag, prompt, num_help, help, num_error,
             error, mode, nullptr, string, status);
}

void io_inptoken(bool default_flag, std::string_view prompt, int num_help, const std::string help[],
                 int num_error, const std::string error[], int mode, std::string& string,
                 std::int32_t& status)
{
    // Reads just the next token rather than the rest of the line.
    ask_text(TextAnswer::token, "Subroutine IO_INPTOKEN V0.4 ", default_flag, prompt, num_help, help,
             num_error, error, mode, nullptr, string, status);
}

// Puts the used parts of the prompt, range and default onto as few lines as fit within
// PROMPT_LIMIT and cuts each line to IO_PROMPT_WIDTH. It then adds ":" and copies out at most
// MAX_LINES lines.
void io_outprompt(bool colon_line, bool range_flag, bool default_flag, std::string_view prompt,
                  std::string_view range_text, std::string_view default_text, int max_lines, int& num_lines,
                  std::string lines[], std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_OUTPROMPT V0.3 ")) return;
    const std::string p(io_used(prompt));
    const std::string r(range_flag ? io_used(range_text) : std::string_view());
    const std::string d(default_flag ? io_used(default_text) : std::string_view());

    std::string laid[IO_PROMPT_LINES];
    int n = 0;
    // "NUMBER OF ITERATIONS" (20), " (Range: 1 to 1000)" (19) and " [10]" (5) total 44, so a
    // single line results, which then ends in ":".
    if (p.size() + r.size() + d.size() <= PROMPT_LIMIT) {
        laid[n++] = p + r + d;
    } else if (p.size() + r.size() <= PROMPT_LIMIT) {
        laid[n++] = p + r;
        laid[n++] = d;
    } else {
        laid[n++] = p;
        if (r.size() + d.size() > PROMPT_LIMIT) {
            laid[n++] = r;
            laid[n++] = d;
        } else if (!r.empty() || !d.empty()) {
            laid[n++] = r + d;
        }
    }
    for (int i = 0; i < n; ++i)
        if (laid[i].size() > IO_PROMPT_WIDTH) laid[i].resize(IO_PROMPT_WIDTH);
    // COLON_LINE, or a last line over 60 characters, puts ":" on a line of its own, so at most
    // four lines are laid out.
    if (!colon_line && laid[n - 1].size() <= PROMPT_LIMIT)
        laid[n - 1] += ":";
    else
        laid[n++] = ":";

    // Lines beyond MAX_LINES are dropped.
    num_lines = std::min(n, max_lines);
    for (int i = 0; i < num_lines; ++i) lines[i] = laid[i];
}
