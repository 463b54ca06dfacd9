// The user dialogue's command-line options: variable definitions
// ("-SYM"/"-SYMBOL" and the typed "-BVAR" ... "-SVAR"), an input macro to
// run from the start ("-mac"), and command mode ("-com"). Words the
// dialogue does not know are left for the application and the graphics.
// Keeps no state.
#include "io/io_options.hpp"
#include "io/io_args.hpp"

#include "io/dialogue/io_macro.hpp"
#include "io/dialogue/io_message.hpp"
#include "io/dialogue/io_variables.hpp"
#include "io/io_internal.hpp"
#include "io/io_numtext.hpp"
#include "io/io_status.hpp"
#include "io/io_streams.hpp"
#include "io/io_tokens.hpp"

#include <algorithm>

namespace {

// Words 2 to 30 of the command line are examined, each cut to 80 characters.
constexpr int MAX_WORDS = 30;
constexpr std::size_t WORD_WIDTH = 80;
constexpr std::size_t VALUE_WIDTH = 256;

struct Definition {
    std::string_view option; // compared without regard to case
    char type;
};

// "-SYMBOL" is tested before "-SYM".
constexpr Definition definitions[] = {
    {"-SYMBOL", 'u'}, {"-SYM", 'u'},  {"-BVAR", 'l'}, {"-CVAR", 's'}, {"-FVAR", 'r'},
    {"-IVAR", 'i'},   {"-LVAR", 'l'}, {"-RVAR", 'r'}, {"-SVAR", 's'},
};

constexpr std::string_view macro_words[] = {"-mac", "+mac", "-MAC", "+MAC"};
constexpr std::string_view command_words[] = {"-com", "+com", "-COM", "+COM"};

bool starts_with_any(std::string_view word, const std::string_view (&prefixes)[4])
{
    return std::any_of(std::begin(prefixes), std::end(prefixes),
                       [word](std::string_view p) { return word.starts_with(p); });
}

int quotes_in(std::string_view text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\''));
}

// True when WORD is read by this layer: a definition, "-mac" or "-com".
bool dialogue_word(std::string_view word)
{
    const std::string upper = io_upper(word.substr(0, 7));
    for (const Definition& d : definitions)
        if (std::string_view(upper).starts_with(d.option)) return true;
    return starts_with_any(word, macro_words) || starts_with_any(word, command_words);
}

// Defines the variable of WORDS[I] when it is a definition; a quoted string
// value may take further words, and I then moves past them.
void define(const std::vector<std::string>& words, std::size_t& i, std::int32_t& status)
{
    const std::string_view word = words[i];
    const std::string upper = io_upper(word);
    const Definition* definition = nullptr;
    for (const Definition& d : definitions)
        if (std::string_view(upper).starts_with(d.option)) {
            definition = &d;
            break;
        }
    if (definition == nullptr) return;

    const std::size_t name_start = definition->option.size();
    const std::size_t sign = word.find('=', name_start);
    if (sign == std::string_view::npos || sign == name_start) return;
    const std::string name(word.substr(name_start, sign - name_start));
    std::string value(io_used(word.substr(sign + 1)));

    int integer = 0;
    bool logical = false;
    float real = 0.0f;
    bool read = true;
    switch (definition->type) {
    case 'i': io_tokti(value, read, integer, status); break;
    case 'l': io_toktl(value, read, logical, status); break;
    case 'r': io_toktr(value, read, real, status); break;
    case 's':
        // A quoted text that the shell split at its blanks is joined again.
        if (value.starts_with('\'') && quotes_in(value) % 2 == 1) {
            while (quotes_in(value) % 2 == 1 && i + 1 < words.size()) {
                value += ' ';
                value += io_used(words[++i]);
            }
        }
        if (value.size() > VALUE_WIDTH) {
            io_write("WARNING: Command line value longer than " + io_itoc(static_cast<int>(VALUE_WIDTH)) +
                         " characters refused for: " + name,
                     status);
            return;
        }
        if (value.size() >= 2 && value.starts_with('\'') && value.ends_with('\'')) {
            int length = static_cast<int>(value.size());
            io_quotedstring(length, value, status);
            value.resize(static_cast<std::size_t>(length));
        }
        break;
    default: break;
    }
    if (!read) {
        io_write("WARNING: Could not convertvariable value to correct type", status);
        return;
    }
    int retstat = 0;
    io_set_variable(name, definition->type, integer, logical, real, static_cast<int>(value.size()), value,
                    retstat, status);
}

} // namespace

void io_mset_options(std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_MSET_OPTIONS V0.5 ")) return;
    int count = 0;
    std::vector<std::string> words;
    io_getargs(MAX_WORDS, count, words, status);
    if (status != STATUS_GOOD) return;
    words.resize(static_cast<std::size_t>(std::clamp(count, 0, MAX_WORDS)));

    // A word of this layer longer than a word may be is refused, never
    // cut: a cut file name or value would be another one.
    std::vector<bool> too_long(words.size(), false);
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string_view word = io_used(words[i]);
        if (word.size() <= WORD_WIDTH || !dialogue_word(word)) continue;
        too_long[i] = true;
        io_write("WARNING: Command line word longer than " + io_itoc(static_cast<int>(WORD_WIDTH)) +
                     " characters refused:",
                 status);
        io_write(word, status);
    }

    for (std::size_t i = 1; i < words.size(); ++i)
        if (!too_long[i]) define(words, i, status);

    IoDbdb& dbdb = io_dbdb();
    for (std::size_t i = 1; i < words.size() && status == STATUS_GOOD; ++i) {
        const std::string_view word = io_used(words[i]);
        if (starts_with_any(word, macro_words)) {
            // The macro named by a word that was refused is not run at all:
            // the run ends as for a macro that cannot be opened.
            if (too_long[i]) {
                io_write("WARNING: Macro file as specified on command file could not be opened", status);
                st_error(status, ST_IO + 1000, "Subroutine IO_MSET_OPTIONS V0.5 ");
                break;
            }
            // One input macro at a time, whether command mode was given
            // before it or after it (standard input then follows the macro).
            if (io_stream_isopen(IO_UNIT_REPLAY)) continue;
            std::string file_name(word.substr(4));
            if (file_name.empty()) {
                file_name = "qalto.mac";
                io_write("INFO: No macro file name specified; trying 'qalto.mac'", status);
            }
            io_open_inmacro(false, file_name, status);
            if (st_errorcode(status) == 1000) {
                std::int32_t own = STATUS_GOOD;
                io_write("WARNING: Macro file as specified on command file could not be opened", own);
            }
        } else if (starts_with_any(word, command_words)) {
            dbdb.command_mode = 1;
            dbdb.macro_input = 1;
        }
    }
}
