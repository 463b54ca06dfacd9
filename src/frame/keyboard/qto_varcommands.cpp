// The variable commands of the keyboard interface: LIST VARIABLES,
// UN-DEFINE VARIABLE, CONCATENATION, DEDUCE FILE SEQUENCE and I2C, and the
// choice of a variable's data type. Owns the answers each command keeps as
// the defaults of its next use.
#include "frame/qto.hpp"
#include "frame/qto_internal.hpp"

#include "io/io.hpp"

namespace {

// A concatenated result longer than this many characters is cut to it before it is shown and
// stored.
constexpr std::size_t TEXT_WIDTH = 256;
// Each line of the variable list is cut to this many characters, so a long string value cannot
// make an overlong line.
constexpr std::size_t LIST_LINE_WIDTH = 163;
// The upper bound passed to the prompt for the number of I2C output characters; the lower bound is
// 0.
constexpr int I2C_WIDTH = 20;

// Each command reads its fields as the defaults of its prompts, and the prompts write the answers
// back, so the next use of a command offers the previous answers.
struct QtoVarState {
    // Index of the variable whose name is offered as the default. It is brought back to 1 whenever
    // it falls outside 1..count.
    int num_var = 1;                     // UN-DEFINE VARIABLE
    std::string string1 = "qalto.";      // CONCATENATION
    std::string string2 = "qto";
    std::string concat_variable = "#FILE_OUT";
    std::string start_file = "qalto_999.qto"; // DEDUCE FILE SEQUENCE
    std::string end_file = "qalto_001.qto";
    int value = 1;                       // I2C
    bool variable_length = false;
    int num_char = 3;
    std::string i2c_variable = "#CVALUE";
};

// One instance at file scope, shared by every call. Only qto_varcommands_state_reset_for_tests
// puts it back to its starting values.
QtoVarState state;

const std::string VARIABLE_HELP[] = {"Enter name of variable to define"};
const std::string ENTER_STRING[] = {"Enter string"};

// Defines a string variable from TEXT (its used length unless LENGTH is
// given).
void set_string(std::string_view name, std::string_view text, int& retstat, std::int32_t& status)
{
    // The variable gets type 's' and a length of slen(text). The integer, logical and real slots
    // get 0, false and 0.0.
    io_set_variable(name, 's', 0, false, 0.0f, slen(text), text, retstat, status);
}

} // namespace

void qto_varcommands_state_reset_for_tests()
{
    // Every default goes back to the value written in QtoVarState.
    state = QtoVarState{};
}

void qto_listvariables(std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_LISTVARIABLES V0.6 ")) return;
    int count = 0, retstat = 0, integer = 0, length = 0;
    std::string name, string;
    char type = ' ';
    bool logical = false;
    float real = 0.0f;
    // Index 0 is used here only to learn how many variables are defined.
    io_inq_varnum(0, count, retstat, name, type, integer, logical, real, length, string, status);
    if (count == 0) {
        io_write("INFO: No program variables are presently defined", status);
        return;
    }
    io_write(" ", status);
    io_write("INFO: Variable Names / Data Types / Variable Values", status);
    // Variables are numbered from 1, and the loop stops as soon as status turns bad.
    for (int i = 1; i <= count && status == STATUS_GOOD; ++i) {
        io_inq_varnum(i, count, retstat, name, type, integer, logical, real, length, string,
                      status);
        // An entry whose inquiry fails is left out of the list without a message.
        if (retstat != 0) continue;
        // An integer variable N holding 5 gives "      N i = 5". A string "ab" of length 2 with
        // type 's' gives "      N s(2) = ab".
        std::string line = "      " + std::string(io_used(name));
        if (type == 'i')
            line += " i = " + io_itoc(integer);
        else if (type == 'l')
            line += " l = " + io_ltoc(logical);
        else if (type == 'r')
            line += " r = " + io_rtoc(real);
        else if (length > 0)
            // Strings and untyped symbols show their own letter.
            line += std::string(" ") + type + "(" + io_itoc(length) + ") = " +
                    string.substr(0, static_cast<std::size_t>(length));
        else
            line += std::string(" ") + type + "(0) = ";
        // The cut can fall in the middle of a string value.
        if (line.size() > LIST_LINE_WIDTH) line.resize(LIST_LINE_WIDTH);
        io_write(line, status);
    }
}

void qto_undefine(std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_UNDEFINE V0.3 ")) return;
    int count = 0, retstat = 0, integer = 0, length = 0;
    std::string name, string;
    char type = ' ';
    bool logical = false;
    float real = 0.0f;
    io_inq_varnum(0, count, retstat, name, type, integer, logical, real, length, string, status);
    if (count == 0) {
        io_write("WARNING: No variables are presently defined so you cannot \"UN-DEFINE\" any",
                 status);
        return;
    }
    // Variables may have been un-defined since the last call, so a stored index past the end falls
    // back to the first variable.
    if (state.num_var > count || state.num_var < 1) state.num_var = 1;
    // Fetched only for the name, which is offered as the default answer below.
    io_inq_varnum(state.num_var, count, retstat, name, type, integer, logical, real, length,
                  string, status);
    const std::string help[] = {"Enter name of variable to un-define"};
    io_inptoken(true, "ENTER VARIABLE NAME", 1, help, 1, ENTER_STRING, 101, name, status);
    if (status != STATUS_GOOD) return;
    // The index of the answered name becomes the next default. A value of 0 or less takes the
    // warning branch and is reset to 1 by the range check on the next call.
    state.num_var = io_var_number(name, status);
    if (state.num_var > 0)
        io_unset_variable(name, retstat, status);
    else
        io_write("WARNING: Requested variable is not defined", status);
}

// Long pieces are cut to the width of the result, and the length set to
// what is kept.
void qto_concatenation(std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_CONCATENATION V0.4 ")) return;
    const std::string help[] = {"Enter characters"};
    const std::string error[] = {"Enter text"};
    // A default taken leaves its own length.
    int l1 = slen(state.string1), l2 = slen(state.string2);
    io_inps(true, "ENTER FIRST STRING", 1, help, 1, error, 1, l1, state.string1, status);
    io_inps(true, "ENTER SECOND STRING", 1, help, 1, error, 1, l2, state.string2, status);
    if (status != STATUS_GOOD) return;
    // Lengths are held to 0..size so substr never reads past a string. For example, l1 = 10 with
    // "ab" gives 2.
    l1 = std::max(0, std::min(l1, static_cast<int>(state.string1.size())));
    l2 = std::max(0, std::min(l2, static_cast<int>(state.string2.size())));
    std::string result = state.string1.substr(0, static_cast<std::size_t>(l1)) +
                         state.string2.substr(0, static_cast<std::size_t>(l2));
    // With "qalto." and "qto" the result is "qalto.qto", nine characters, far below the cut.
    if (result.size() > TEXT_WIDTH) result.resize(TEXT_WIDTH);
    io_write("INFO: Concatenation:", status);
    io_write("      " + result, status);
    // The variable name answered is kept as the next default.
    io_inptoken(true, "ENTER NAME OF VARIABLE", 1, VARIABLE_HELP, 1, ENTER_STRING, 101,
                state.concat_variable, status);
    if (status != STATUS_GOOD) return;
    int retstat = 0;
    // The stored length is the length of the possibly cut result.
    io_set_variable(state.concat_variable, 's', 0, false, 0.0f, static_cast<int>(result.size()),
                    result, retstat, status);
    // The warning appears only when the call itself left status good but reported a problem
    // through retstat.
    if (status == STATUS_GOOD && retstat != 0)
        io_write("WARNING: Problem defining variable: " + std::string(io_used(state.concat_variable)),
                 status);
}

void qto_filesequence(std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_FILESEQUENCE V0.3 ")) return;
    const std::string help[] = {"Enter file name"};
    const std::string error[] = {"Enter text"};
    // Both names answered are kept as the defaults of the next call.
    io_inpc(true, "ENTER NAME OF STARTING FILE", 1, help, 1, error, 1, state.start_file, status);
    io_inpc(true, "ENTER NAME OF END FILE", 1, help, 1, error, 1, state.end_file, status);
    if (status != STATUS_GOOD) return;
    int retstat = 0, start = 0, end = 0, step = 0, digits = 0;
    bool variable_width = false;
    std::string prefix, postfix, extension;
    // Both names go in, and the parts of the sequence come back: first and last number, step,
    // prefix, whether the width varies, digit count, postfix and extension.
    io_filesequence(state.start_file, state.end_file, retstat, start, end, step, prefix,
                    variable_width, digits, postfix, extension, status);
    if (status != STATUS_GOOD) return;
    // When no sequence is found, none of the ## variables is set or changed.
    if (retstat != 0) {
        io_write("ERROR: Could not deduce required file sequence", status);
        return;
    }
    // One return code r is shared by all eight definitions below. Strings go through set_string;
    // integers and the logical are passed in their own slots.
    int r = 0;
    set_string("##PREFIX", prefix, r, status);
    io_set_variable("##START", 'i', start, false, 0.0f, 0, "", r, status);
    io_set_variable("##END", 'i', end, false, 0.0f, 0, "", r, status);
    io_set_variable("##STEP", 'i', step, false, 0.0f, 0, "", r, status);
    // The width flag goes in the logical slot, with type 'l'.
    io_set_variable("##VARIABLE", 'l', 0, variable_width, 0.0f, 0, "", r, status);
    io_set_variable("##NUM_CHARS", 'i', digits, false, 0.0f, 0, "", r, status);
    set_string("##POSTFIX", postfix, r, status);
    set_string("##EXTENSION", extension, r, status);
}

// The zeros of a fixed width go behind the sign of a negative number:
// -5 in four characters is "-005".
void qto_i2c(std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_I2C V0.4 ")) return;
    const std::string value_help[] = {"Enter integer value to convert"};
    const std::string error[] = {"Enter a valid integer"};
    const std::string length_help[] = {"Enter whether the output should be of variable length"};
    const std::string chars_help[] = {"Enter number of characters for output"};
    // The value prompt passes 0 and 0 as its bounds, while the width prompt below passes 0 and
    // I2C_WIDTH.
    io_inpi(false, 0, 0, true, "ENTER INTEGER", 1, value_help, 1, error, state.value, status);
    io_inpl(false, false, true, true, "VARIABLE LENGTH OUTPUT", 1, length_help, 1, error,
            state.variable_length, status);
    io_inpi(true, 0, I2C_WIDTH, true, "ENTER NUMBER OF OUTPUT CHARACTERS", 1, chars_help, 1, error,
            state.num_char, status);
    io_inptoken(true, "ENTER VARIABLE NAME", 1, VARIABLE_HELP, 1, ENTER_STRING, 101,
                state.i2c_variable, status);
    if (status != STATUS_GOOD) return;

    // Plain decimal text is used as it stands when variable length was chosen.
    std::string text = io_itoc(state.value);
    if (!state.variable_length) {
        // A fixed width of 0 gives an empty string.
        if (state.num_char == 0) {
            text.clear();
        } else {
            const bool negative = state.value < 0;
            std::string digits = negative ? text.substr(1) : text;
            // The width counts the sign, so zeros fill the rest. For example, 42 in five
            // characters is "00042". A number wider than the width is kept whole: 12345 in three
            // characters stays "12345".
            const std::size_t width = static_cast<std::size_t>(state.num_char) - (negative ? 1 : 0);
            if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
            text = (negative ? "-" : "") + digits;
        }
    }
    int retstat = 0;
    set_string(state.i2c_variable, text, retstat, status);
}

namespace {

// A menu entry: the text shown, its help line and the type letter it stands for.
struct DataTypeItem {
    const char* item;
    const char* help;
    char type;
};

// Seven entries map onto four letters. The synonyms give the same letter as their main entry.
constexpr DataTypeItem data_types[] = {
    {"BOOLEAN VALUE", "BOOLEAN VALUE: (Same as \"LOGICAL (BOOLEAN) VALUE\")", 'l'},
    {"CHARACTER STRING VALUE", "CHARACTER STRING VALUE: Alpha-numeric character string value",
     's'},
    {"FLOATING POINT (REAL) VALUE", "FLOATING POINT (REAL) VALUE: Floating point value", 'r'},
    {"INTEGER VALUE", "INTEGER VALUE: Store as an integer value", 'i'},
    {"LOGICAL (BOOLEAN) VALUE", "LOGICAL (BOOLEAN) VALUE: Logical \"true\" or \"false\" value",
     'l'},
    {"REAL VALUE", "REAL VALUE: (Same as \"FLOATING POINT (REAL) VALUE\")", 'r'},
    {"STRING VALUE", "STRING VALUE: (Same as \"CHARACTER STRING VALUE\")", 's'},
};

} // namespace

void qto_inp_datatype(bool default_flag, char& type, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_INP_DATATYPE V0.1 ")) return;
    constexpr int count = static_cast<int>(std::size(data_types));
    std::string items[count], help[count];
    for (int i = 0; i < count; ++i) {
        items[i] = data_types[i].item;
        help[i] = data_types[i].help;
    }
    std::string choice;
    // A default choice is offered only when one is wanted. Any letter other than i, l or r
    // proposes the string entry.
    if (default_flag) {
        switch (type) {
        case 'i': choice = "INTEGER VALUE"; break;
        case 'l': choice = "LOGICAL (BOOLEAN) VALUE"; break;
        case 'r': choice = "FLOATING POINT (REAL) VALUE"; break;
        default: choice = "CHARACTER STRING VALUE"; break;
        }
    }
    const std::string error[] = {"Choice one of the available data types"};
    io_menu(default_flag, "ENTER DATA TYPE OF VARIABLE", count, help, 1, error, count, count,
            items, choice, status);
    if (status != STATUS_GOOD) return;
    // The chosen text is matched back to its letter. A choice matching no entry leaves TYPE
    // unchanged.
    for (const DataTypeItem& d : data_types)
        if (choice == d.item) type = d.type;
}
