// The application's command-line options: array sizes, variances, shared
// memory, data defined from the start, graphics and keyboard mode.
#include "frame/qto.hpp"
#include "frame/gui/qto_gui.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// One value for each kind of command-line option that the table below recognises.
enum class Option { dim, var, id, data, nogr, keyboard };

// Holds up to four spellings of one option; unused slots are null and are skipped by match.
struct OptionRow {
    const char* prefixes[4];
    Option option;
};

// Compared by the word's first characters; the first matching row wins.
constexpr OptionRow option_table[] = {
    {{"-dim", "+dim", "-DIM", "+DIM"}, Option::dim},
    {{"-var", "+var", "-VAR", "+VAR"}, Option::var},
    {{"-id=", "-ID=", nullptr, nullptr}, Option::id},
    {{"-data", "+data", "-DATA", "+DATA"}, Option::data},
    {{"-nogr", "+nogr", "-NOGR", "+NOGR"}, Option::nogr},
    {{"-keyboard", "+keyboard", "-KEYBOARD", "+KEYBOARD"}, Option::keyboard},
    {{"-key", "+key", "-KEY", "+KEY"}, Option::keyboard},
};

// Walks the table in order and returns on the first prefix the word starts with. Any extension
// therefore also matches: "-dimension" selects dim, and "-keypad" selects keyboard. If nothing
// matches, option is left untouched and false is returned.
bool match(std::string_view word, Option& option)
{
    for (const OptionRow& row : option_table)
        for (const char* prefix : row.prefixes)
            if (prefix != nullptr && word.starts_with(prefix)) {
                option = row.option;
                return true;
            }
    return false;
}

// Printed line by line when opening the graphics returns ST_TG + 2001, after which the run goes on
// without graphics or the graphical interface.
constexpr const char* graphics_failure[] = {
    "WARNING: There was a problem opening the graphics output window. This may be a",
    "         problem with the X-terminal refusing graphics output from the computer",
    "         running QALTO. On the X-terminal (the local machine) access can be",
    "         allowed for that computer with the \"xhost\" program, e.g.",
    "",
    "            xhost +compute1.example.org",
    "",
    "        Also the \"DISPLAY\" environment variable must name the X-terminal.",
    "        Check it with:",
    "",
    "            printenv DISPLAY",
    "",
    "        and set it (C-shell) with, e.g.:",
    "",
    "            setenv DISPLAY desk7.example.org:0",
    "",
    "         Until then:",
    "         GRAPHICS OUTPUT and the \"GRAPHICS USER INTERFACE\" are UNAVAILABLE.",
};

// The sizes word ("-dim2048x1024"). True when it gave both sizes; a word
// without a separator, or with it right after the option letters, is
// ignored without a message, any other failure warns.
bool decode_sizes(std::string_view word, int& xmaxdat, int& ymaxdat, std::int32_t& status)
{
    // The word is capped at 80 characters, and the first four (for example "-dim") are skipped. A
    // lowercase 'x' is searched for first, and an uppercase 'X' only if there is none. For
    // "-dim2048x1024", rest is "2048x1024" and at is 4.
    word = word.substr(0, 80);
    const std::string_view rest = word.size() > 4 ? word.substr(4) : std::string_view();
    std::size_t at = rest.find('x');
    if (at == std::string_view::npos) at = rest.find('X');
    if (at == std::string_view::npos || at == 0) return false;

    // Each size text is capped at 20 characters. Continuing the example, x_text is "2048", and the
    // Y text starts at offset 4 + 4 + 1 = 9 of the word, giving "1024".
    const std::string_view x_text = rest.substr(0, std::min<std::size_t>(at, 20));
    const std::string_view after = word.substr(0, static_cast<std::size_t>(slen(word))).substr(4 + at + 1);
    const std::string_view y_text = after.substr(0, std::min<std::size_t>(after.size(), 20));
    bool x_read = false, y_read = false;
    int x = 0, y = 0;
    io_tokti(x_text, x_read, x, status);
    io_tokti(y_text, y_read, y, status);
    // Both texts are always tokenised. Both must read and be at least 1, or the sizes stay as they
    // were and the warning is written.
    if (x_read && y_read && x >= 1 && y >= 1) {
        xmaxdat = x;
        ymaxdat = y;
        return true;
    }
    io_write("WARNING: Command line option to set program array sizes could not be", status);
    io_write("         decoded successfully", status);
    return false;
}

// The shared-memory identifier of an "-id=" word: an integer from 0 to
// 2147483647. False, after a message, for anything else.
bool decode_id(std::string_view word, int& memory_id, std::int32_t& status)
{
    // Skips the four characters of "-id=". The rest must be non-empty and free of blanks, tabs and
    // commas before it is read. Because id is an int, the accepted range is 0 to INT_MAX, and
    // negative values are refused.
    const std::string_view text = io_used(word.substr(4));
    bool read = false;
    int id = 0;
    if (!text.empty() && text.find_first_of(" \t,") == std::string_view::npos) io_tokti(text, read, id, status);
    if (read && id >= 0) {
        memory_id = id;
        return true;
    }
    io_write("WARNING: Command line option \"-id=\" needs a shared-memory identifier from 0 to", status);
    io_write("         2147483647; refused: " + std::string(word), status);
    return false;
}

// The Y size offered after the X answer: the other side of the common
// detector formats, else a square.
int derived_y(int x)
{
    // For example, an X answer of 2048 offers 2464 and 2816 offers 2052, while 1000 is not listed
    // and offers 1000.
    constexpr std::pair<int, int> formats[] = {{1152, 1482}, {1200, 1200}, {1242, 1152},
                                               {2048, 2464}, {2304, 2964}, {2816, 2052}};
    for (const auto& [fx, fy] : formats)
        if (x == fx) return fy;
    return x;
}

// The size questions in the terminal, and the variances question unless an
// option settled it.
void ask_sizes_in_terminal(bool ask_variances, int& xmaxdat, int& ymaxdat, bool& variances_exist,
                           std::int32_t& status)
{
    const std::string help[] = {
        "Here you are asked to define the size of the program arrays.  These will",
        "be used to store data \"inside\" QALTO.  Normally you will want the arrays",
        "to be at least as large as the image data to be input. If the dimensions",
        "are larger this does little harm,  but is wasteful of system  resources.",
        "If the arrays are smaller then not all of  an image can be input at full",
        "resolution.  Some input options allow an image to  be re-binned on input",
        "or for a sub-region of the image to be input.",
    };
    const std::string error[] = {"Must be an integer in the defined range"};
    // Both size questions accept 1 to 1000000. If the X question ends with a bad status (for
    // example an escape), the Y question and the variances question are not asked.
    io_inpi(true, 1, 1000000, true, "X DIMENSION FOR ARRAYS", 7, help, 1, error, xmaxdat, status);
    if (status != STATUS_GOOD) return;
    ymaxdat = derived_y(xmaxdat);
    io_inpi(true, 1, 1000000, true, "Y DIMENSION FOR ARRAYS", 7, help, 1, error, ymaxdat, status);
    if (!ask_variances) return;

    const std::string variances_help[] = {
        "Arrays to hold estimates of data value  variances may be created or not.",
        "If error propagation is to be carried out these will be needed, but they",
        "double the program array requirements and  will  make  many  operations",
        "slower.  Unless you are going to need error progation  e.g. for weighted",
        "fitting, it is best to reply \"NO\".",
    };
    const std::string yes_no[] = {"You must enter \"YES\" or \"NO\""};
    // The variances question defaults to NO whatever the value was before.
    variances_exist = false;
    io_inpl(false, false, true, true, "CREATE VARIANCE ARRAYS", 5, variances_help, 1, yes_no,
            variances_exist, status);
}

} // namespace

// Resets the sizes to 1000 and the graphics and interface flags to on. data_defined, memory_exist
// and memory_id change only through options or the size dialog.
void qto_mset_options(std::string_view /*version*/, int& xmaxdat, int& ymaxdat, bool& data_defined,
                      bool& memory_exist, bool& variances_exist, bool& graphics, bool& gui,
                      bool& shared_memory, int& memory_id, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_MSET_OPTIONS V0.5 ";
    if (st_bad(status, pos)) return;

    xmaxdat = 1000;
    ymaxdat = 1000;
    variances_exist = false;
    graphics = true;
    gui = true;
    shared_memory = false;

    bool ask_sizes = true;
    bool ask_variances = true;

    int count = 0;
    std::vector<std::string> words;
    io_getargs(30, count, words, status);
    // Word 0, the program name, is skipped, and at most 30 words are examined. Later options can
    // only switch things off or override: "-key -nogr" and "-nogr -key" both end with graphics and
    // gui false.
    for (std::size_t i = 1; i < words.size() && static_cast<int>(i) < std::min(count, 30); ++i) {
        Option option{};
        // Words matching no option are ignored without a message.
        if (!match(words[i], option)) continue;
        switch (option) {
        case Option::dim:
            // The size questions are dropped only when both sizes were decoded; a bad "-dim" word
            // still leads to the questions.
            if (decode_sizes(words[i], xmaxdat, ymaxdat, status)) ask_sizes = false;
            break;
        case Option::id:
            // An identifier that does not read is refused: the run ends
            // rather than go on without the arrays it was asked for.
            if (!decode_id(words[i], memory_id, status)) return st_error(status, ST_QTO + 17, pos);
            shared_memory = true;
            break;
        case Option::var:
            variances_exist = true;
            ask_variances = false;
            break;
        case Option::data: data_defined = true; break;
        case Option::nogr:
            graphics = false;
            gui = false;
            break;
        case Option::keyboard: gui = false; break;
        }
    }

    if (graphics) {
        gs_open_graphics(status);
        // Only this status from opening the graphics is cleared and survives as a warning. Any
        // other bad status stays set and stops the size handling below.
        if (status == ST_TG + 2001) {
            st_def_system(status);
            graphics = false;
            gui = false;
            for (const char* line : graphics_failure) io_write(line, status);
        }
    } else {
        io_write("INFO: The graphics system has been turned off by a command line option", status);
    }

    // While an input macro runs (command mode included) nothing is asked
    // and the stored sizes are kept.
    bool in_macro = false;
    io_inq_inmacro(in_macro, status);
    if (status != STATUS_GOOD || in_macro) return;

    int retstat = 0;
    // The question defaults start at 512 by 512 and are replaced by the stored DIM1_DATA and
    // DIM2_DATA values when present. retstat is not checked.
    if (ask_sizes) {
        xmaxdat = 512;
        ymaxdat = 512;
        io_inq_ikeyvalue("DIM1_DATA", xmaxdat, retstat, status);
        io_inq_ikeyvalue("DIM2_DATA", ymaxdat, retstat, status);
        if (gui)
            qto_gui_sizes(xmaxdat, ymaxdat, memory_exist, variances_exist, status);
        else
            ask_sizes_in_terminal(ask_variances, xmaxdat, ymaxdat, variances_exist, status);
    }
    // The final sizes, whether from "-dim", the questions or the defaults, are stored under the
    // same keys to become the next run's question defaults.
    io_set_ikeyvalue("DIM1_DATA", xmaxdat, retstat, status);
    io_set_ikeyvalue("DIM2_DATA", ymaxdat, retstat, status);
}
