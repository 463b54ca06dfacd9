// Running one macro repeatedly: SEQUENCE over a counted loop with up to 20
// program variables redefined on each pass, and RUN SEQUENCE over a
// numbered series of files ("#IN" and "#OUT"). Each call either starts a
// sequence (its questions) and runs the first pass, runs the next pass
// when the macro of the last one has ended, or ends the sequence. Owns the
// answers of both commands, kept as the defaults of their next use.
#include "frame/qto.hpp"
#include "frame/qto_internal.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"

#include <array>
#include <cmath>
#include <limits>

namespace {

// Caps the answer to NUMBER OF VARIABLES TO DEFINE and sizes the variable table; the default name
// list has exactly this many entries.
constexpr int MAX_VARIABLES = 20;
// A text value longer than this many characters is cut to it before it is handed to
// io_set_variable.
constexpr std::size_t VALUE_WIDTH = 132;
// The stream on which a macro's first line is checked: not the one of the
// macro being replayed, which may be running.
constexpr int HEADER_UNIT = 44;

// One program variable that is redefined on each pass from the loop count. String variables get
// the text built from base, number and extension; every type also gets the integer, logical and
// real forms.
struct SequenceVariable {
    std::string name;
    // Only 's' is tested in this file: it adds the questions on base, fixed length and extension.
    // Variable 3 starts as 'i', and qto_inp_datatype may change any of them.
    char type = 's';
    std::string base;     // fixed text before the number (LEN_BASE is its size)
    std::string extension; // fixed text after it
    bool fixed = true;    // the number has LENGTH zero-padded digits
    int length = 3;
    bool arithmetic = false; // the number is NINT(COUNT * multiplier + constant)
    float multiplier = 1.0f;
    float constant = 0.0f;
};

// The keyboard SEQUENCE state. It lives across calls, so count and passes carry from one pass to
// the next, and every answer becomes the default of the next use of the command.
struct KeySequence {
    // Loop bounds with END inclusive. ask_loop accepts them only when they make a finite loop.
    int start = 1, end = 10, step = 1;
    // The loop value of the next pass. It is 64 bits, so adding STEP to a value near the int limit
    // cannot overflow before sequence_done stops the loop.
    std::int64_t count = 0;
    int passes = 0; // passes run in this sequence
    // How many entries of VARIABLES are asked for and defined on each pass, from 0 to
    // MAX_VARIABLES.
    int num_variables = 2;
    std::array<SequenceVariable, MAX_VARIABLES> variables;

    // Default answers: twenty names, with variable 3 an integer, and the first two sharing base
    // "lys1_" but with different extensions.
    KeySequence()
    {
        static constexpr const char* names[MAX_VARIABLES] = {
            "#IN",    "#OUT",  "#VARIABLE", "#IN_2", "#OUT_2", "#VAR_2", "#IN_3",
            "#OUT_3", "#VAR_3", "#IN_4",    "#OUT_4", "#VAR_4", "#IN_5", "#OUT_5",
            "#VAR_5", "#IN_6", "#OUT_6",    "#VAR_6", "#IN_7", "#OUT_7"};
        // Each of the twenty slots gets its name from the table by position.
        for (int i = 0; i < MAX_VARIABLES; ++i) variables[static_cast<std::size_t>(i)].name = names[i];
        variables[2].type = 'i';
        variables[0].base = variables[1].base = "lys1_";
        variables[0].extension = ".pmi";
        variables[1].extension = ".cor";
    }
};

// The RUN SEQUENCE state: the chosen first and last files, the series that io_filesequence deduces
// from them, and the output extension. It is kept for the next call and as defaults.
struct GuiSequence {
    std::string first_file_name, last_file_name;
    // Current number in the file series, 64 bits for the same reason as KeySequence::count.
    std::int64_t count = 0;
    // INCREMENT holds the sign of the direction once a sequence has started; its size is the
    // default of the next FILE INCREMENT question.
    int end_value = 0, increment = 1;
    int passes = 0;
    std::string prefix, postfix, extension;
    // Passed negated to io_filename as its fixed-length flag.
    bool variable_characters = false;
    int num_characters = 0;
    std::string out_extension;
};

// File-level state shared by every call; only qto_sequence_state_reset_for_tests returns it to the
// defaults.
KeySequence key_sequence;
GuiSequence gui_sequence;

// Written by both commands when a start is tried while a macro is being recorded.
const std::string WITHIN_MACRO[] = {
    "WARNING: The \"SEQUENCE\" command cannot be used within a macro. (It is",
    "         used to repeately run a defined macro.)"};
// Printed after each warning of a question loop that asks again.
const std::string ESCAPE_HINT = "         (You can enter user escape (\\\\) to exit this command.)";

// Uses its own status, so a failing inquiry reads as "not recording" and leaves the caller's
// status unchanged. The input flag is ignored.
bool recording_macro()
{
    std::int32_t status = STATUS_GOOD;
    bool input = false, recording = false;
    io_inq_macro_flags(input, recording, status);
    return recording;
}

// True when COUNT has passed END in the direction of STEP, or a loop of
// step 0 has run its one pass: the sequence ends.
bool sequence_done(std::int64_t count, int end, int step, int passes)
{
    // A zero step passes ask_loop only with START == END, so it gives one pass: passes 0 runs,
    // passes 1 ends.
    if (step == 0) return passes > 0;
    // Example: start 1, end 10, step 3 runs counts 1, 4, 7 and 10; count 13 > 10 ends the
    // sequence.
    return step > 0 ? count > end : count < end;
}

// Sequence mode goes off first, so the next call of either command asks its questions again.
void end_sequence(std::int32_t& status)
{
    io_set_sequence_mode(false, status);
    io_write("INFO: *** END OF SEQUENCE ***", status);
    io_write(" ", status);
}

// The nearest integer, halves away from zero (never beyond 32 bits).
int nearest(double value)
{
    // std::round moves halves away from zero, e.g. 2.5 to 3 and -2.5 to -3.
    const double r = std::round(value);
    // The negated comparison also sends NaN here, so NaN yields the int minimum.
    if (!(r > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (!(r < std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(r);
}

// The first line of FILE_NAME says it is a macro of the keyboard dialogue.
// RETSTAT 0 a macro, 1 no file, 2 not a macro.
int check_macro_header(std::string& file_name, std::int32_t& status)
{
    // Starts at 1, so a failed open that leaves it unset still reads as "no file".
    int retstat = 1;
    io_open_asciifile(false, "READ", HEADER_UNIT, file_name, retstat, status);
    if (status != STATUS_GOOD) return 1;
    if (retstat != 0) return 1;
    std::string line;
    std::int32_t own = STATUS_GOOD;
    // The read has its own status, so an unreadable first line makes the file "not a macro" and is
    // not an error of the caller.
    io_read_file(HEADER_UNIT, line, own);
    // Closed before the test so the unit is free for the next check.
    io_stream_close(HEADER_UNIT);
    if (own != STATUS_GOOD) return 2;
    // Either of the two first-line prefixes marks a macro; any other line gives 2.
    return line.starts_with("%!*\\ BEGINNING OF KELB_IO MACRO FILE") ||
                   line.starts_with("%!*\\ BEGINNING OF IO MACRO FILE")
               ? 0
               : 2;
}

// The loop of a new keyboard sequence; false after an escape.
bool ask_loop(std::int32_t& status)
{
    const std::string help[] = {
        "The sequence is an integer loop. Enter the initial value of the loop",
        "count, the end value (inclusive), and the step between passes. The",
        "defined macro is run once for each value of the loop count.",
        "",
        "Inside the macro the program variable \"##COUNT\" holds the current loop",
        "value, so it may be used in expressions and to build file names.",
        "",
        "The start value need not be 1, and the step may be negative or other",
        "than 1, e.g. start = 20, end = 1, step = -1 counts down from 20 to 1.",
        "",
        "(Enter user escape (\\\\) to exit the command.)"};
    const std::string error[] = {"Enter a valid integer"};
    // Answers go straight into key_sequence, so even rejected values become the next defaults.
    KeySequence& s = key_sequence;
    while (true) {
        io_inpi(false, 0, 0, true, "LOOP COUNT START VALUE", 11, help, 1, error, s.start, status);
        io_inpi(false, 0, 0, true, "LOOP COUNT END LIMIT VALUE (INCLUSIVE)", 11, help, 1, error,
                s.end, status);
        io_inpi(false, 0, 0, true, "LOOP COUNT INCREMENT STEP", 11, help, 1, error, s.step, status);
        // Any non-good status after the three questions, escape included, abandons the command.
        if (status != STATUS_GOOD) return false;
        // Examples: 10 to 1 with step 1 is rejected; 5 to 5 is accepted with any step; 1 to 10
        // with step 0 is rejected, since it would never end.
        if ((s.start <= s.end && s.step > 0) || s.start == s.end || (s.end <= s.start && s.step < 0))
            return true;
        io_write("WARNING: The entered values do not define a valid finite loop, please", status);
        io_write("         re-enter valid parameter values", status);
        io_write(ESCAPE_HINT, status);
    }
}

// The macro file of a new keyboard sequence; false after an escape.
bool ask_macro(std::string& macro_file, std::int32_t& status)
{
    const std::string help[] = {"Enter Name of a file containing a macro"};
    const std::string error[] = {"Unacceptable input"};
    // Asks again until the file opens and has a macro header, or until an escape.
    while (true) {
        io_inpc(true, "INPUT MACRO FILE NAME", 1, help, 1, error, 11, macro_file, status);
        if (status != STATUS_GOOD) return false;
        // 0 accepts the file; 1 and 2 pick the warning below.
        const int header = check_macro_header(macro_file, status);
        if (status != STATUS_GOOD) return false;
        if (header == 0) return true;
        io_write(header == 1
                     ? "WARNING: The entered file could not be opened (probably it doesn't exist)"
                     : "WARNING: The entered file is not a valid macro file",
                 status);
        io_write(ESCAPE_HINT, status);
    }
}

// A fixed text of a variable value; "##BLANK" stands for one blank.
void ask_fixed_text(std::string_view prompt, std::string_view help_line, std::string& text,
                    std::int32_t& status)
{
    const std::string help[] = {std::string(help_line)};
    const std::string error[] = {"Unacceptable input"};
    // The current text is offered as the default, so taking the default keeps it.
    std::string answer = text;
    int length = static_cast<int>(answer.size()); // kept when the default is taken
    io_inps(true, prompt, 1, help, 1, error, 111, length, answer, status);
    if (status != STATUS_GOOD) return;
    // The length is clamped to 0-80 and the answer is padded with blanks or cut to it: "abc" with
    // length 5 becomes "abc  ", and a negative length gives an empty text.
    answer.resize(static_cast<std::size_t>(std::max(0, std::min(length, 80))), ' ');
    // The answer without its trailing blanks is compared with "##BLANK".
    text = io_used(answer) == "##BLANK" ? std::string(" ") : answer;
}

void ask_variable(int i, std::int32_t& status)
{
    SequenceVariable& v = key_sequence.variables[static_cast<std::size_t>(i - 1)];
    // The second variable takes its base, fixed flag and length from the first before asking, so
    // its defaults follow the answers given for the first. Its extension is not copied.
    if (i == 2) {
        const SequenceVariable& first = key_sequence.variables[0];
        v.base = first.base;
        v.fixed = first.fixed;
        v.length = first.length;
    }
    const std::string name_help[] = {"Enter name of variable to be defined"};
    const std::string unacceptable[] = {"Unacceptable input"};
    io_inptoken(true, "ENTER VARIABLE NAME", 1, name_help, 1, unacceptable, 111, v.name, status);
    qto_inp_datatype(true, v.type, status);
    // Status is tested only here; later questions are asked whatever status they return.
    if (status != STATUS_GOOD) return;
    if (v.type == 's') {
        ask_fixed_text("VARIABLE VALUE BASE",
                       "Enter characters defining the unchanging base part of the variable values",
                       v.base, status);
        const std::string fixed_help[] = {
            "Enter  \"YES\"  if any variable part of the variable values is to be of a",
            "fixed number of characters. Enter \"NO\" if minimum number of characters",
            "is to be automatically defined."};
        const std::string yes_no[] = {"Enter \"YES\" or \"NO\""};
        io_inpl(false, false, true, true, "VARIABLE PART FIXED LENGTH", 3, fixed_help, 1, yes_no,
                v.fixed, status);
        if (v.fixed) {
            const std::string help[] = {"Enter number of characters in the variable part"};
            const std::string error[] = {"Enter an integer within given range"};
            // The digit count is limited to 0-20.
            io_inpi(true, 0, 20, true, "NUMBER OF CHARACTERS IN VARIABLE PART", 1, help, 1, error,
                    v.length, status);
        }
    }
    const std::string arithmetic_help[] = {
        "Enter \"YES\" if the variable value is to be calculated from the loop",
        "count value by multiplying it by a constant and adding a further",
        "constant, i.e. variable_value = loop * multiplier + constant",
        "The result is rounded to the nearest integer. This allows values",
        "which change by steps other than those of the loop count, or which",
        "count in the opposite direction.",
        "Enter \"NO\" for the variable value to follow the loop count value",
        "directly.",
        "(For string values the result is the number written between the",
        "base and the extension.)"};
    const std::string yes_no[] = {"Enter \"YES\" or \"NO\""};
    io_inpl(false, false, true, true, "ARITHMETIC ON LOOP COUNT VALUE", 10, arithmetic_help, 1,
            yes_no, v.arithmetic, status);
    // Multiplier and constant are asked only when arithmetic is chosen; otherwise the stored ones
    // stay as later defaults.
    if (v.arithmetic) {
        const std::string help[] = {
            "Enter multiplier and constant: variable_value = loop * multiplier + constant",
            "e.g. a variable which counts down from 20 to 1 with a loop from 1 to 20",
            "counts down from 20 to 1 with: MULTIPLIER = -1.0, and CONSTANT = 21.0"};
        const std::string error[] = {"Enter a valid real value"};
        io_inpr(false, 0.0f, 0.0f, true, "MULTIPLIER FOR LOOP COUNT VALUE", 3, help, 1, error,
                v.multiplier, status);
        io_inpr(false, 0.0f, 0.0f, true, "CONSTANT TO ADD TO MODIFIED LOOP COUNT VALUE", 3, help,
                1, error, v.constant, status);
    }
    if (v.type == 's')
        ask_fixed_text(
            "VARIABLE VALUE EXTENSION",
            "Enter characters defining the unchanging extension part of the variable values",
            v.extension, status);
}

// Shows the value of this pass and sets ##COUNT as an integer, cut from 64 bits to int. The return
// code of io_set_variable is not checked.
void write_counter(std::int64_t count, std::int32_t& status)
{
    io_write(" ", status);
    io_write("INFO: Sequence counter value = " + io_fmt_i(count, 8), status);
    int retstat = 0;
    io_set_variable("##COUNT", 'i', static_cast<int>(count), false, 0.0f, 0, "", retstat, status);
}

// Defines the variables of one pass; false (with the warning) when a value
// cannot be written.
bool define_pass_variables(std::int32_t& status)
{
    const KeySequence& s = key_sequence;
    // Stops at the first variable that leaves status bad.
    for (int i = 0; i < s.num_variables && status == STATUS_GOOD; ++i) {
        const SequenceVariable& v = s.variables[static_cast<std::size_t>(i)];
        // Example: count 3, multiplier -1, constant 21 gives real 18.0 and integer 18. Without
        // arithmetic, both come from count itself.
        const double real = v.arithmetic
                                ? static_cast<double>(s.count) * v.multiplier + v.constant
                                : static_cast<double>(s.count);
        const int integer = v.arithmetic ? nearest(real) : static_cast<int>(s.count);
        int retstat = 0;
        std::string text;
        // The text is built for every variable, whatever its type, so a failed construction stops
        // the pass even for a numeric variable.
        io_filename(v.base, integer, v.fixed, v.length, v.extension, retstat, text, status);
        if (status != STATUS_GOOD) return false;
        if (retstat != 0) {
            io_write("WARNING: The variable value could not be constructed properly", status);
            return false;
        }
        if (text.size() > VALUE_WIDTH) text.resize(VALUE_WIDTH);
        // A logical variable is true for a non-zero value.
        io_set_variable(v.name, v.type, integer, integer != 0, static_cast<float>(real),
                        slen(text), text, retstat, status);
    }
    return status == STATUS_GOOD;
}

} // namespace

// Both commands go back to their start-of-run answers and counters.
void qto_sequence_state_reset_for_tests()
{
    key_sequence = KeySequence{};
    gui_sequence = GuiSequence{};
}

// One call per pass. The first call (sequence mode off) asks the questions and turns the mode on.
// Each later call runs the next pass until sequence_done, then turns the mode off. MACRO_FILE is
// held by the caller between calls.
void qto_sequence(std::string& macro_file, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_SEQUENCE V0.10")) return;
    KeySequence& s = key_sequence;
    bool running = false;
    // The sequence-mode flag is all that tells a new sequence from a later pass.
    io_inq_sequence_mode(running, status);
    if (!running) {
        if (recording_macro()) {
            for (const std::string& line : WITHIN_MACRO) io_write(line, status);
            return;
        }
        if (!ask_loop(status)) return;
        // The counters are reset before the macro question, so a new sequence never resumes an old
        // count.
        s.count = s.start;
        s.passes = 0;
        if (!ask_macro(macro_file, status)) return;
        const std::string help[] = {
            "Enter the total number of programs variables,  whose values you want to be",
            "re-defined  automatically each iteration of the sequence.  (Non-changing",
            "program variable values can be defined before the \"SEQUENCE\" command using",
            "the  \"DEFINE VARIABLE\"  command,  or  may  be  defined  here as additional",
            "re-definable variables, but not using the dynamic capabilities.)"};
        const std::string error[] = {"Enter a valid integer within the given range"};
        // From 0 to MAX_VARIABLES; 0 defines only ##COUNT on each pass.
        io_inpi(true, 0, MAX_VARIABLES, true, "NUMBER OF VARIABLES TO DEFINE", 5, help, 1, error,
                s.num_variables, status);
        for (int i = 1; i <= s.num_variables && status == STATUS_GOOD; ++i) ask_variable(i, status);
        if (status != STATUS_GOOD) return;
        // The mode is set only when every question succeeds; after an escape it stays off, and the
        // next call starts afresh.
        io_set_sequence_mode(true, status);
    }

    // Also tested before the first pass.
    if (sequence_done(s.count, s.end, s.step, s.passes)) return end_sequence(status);
    write_counter(s.count, status);
    // On failure the mode goes off with a separate status, so the status left by the failure is
    // what the caller sees.
    if (!define_pass_variables(status)) {
        std::int32_t own = STATUS_GOOD;
        io_set_sequence_mode(false, own);
        return;
    }
    // The macro is opened before the count advances, so ##COUNT holds the value of this pass.
    io_open_inmacro(false, macro_file, status);
    s.count += s.step; // 64 bits: never wraps past the end
    ++s.passes;
}

namespace {

// True only when a window is open and the inquiry succeeded; its own status keeps the caller's
// untouched.
bool graphics_on()
{
    bool open = false;
    std::int32_t own = STATUS_GOOD;
    gs_inq_window(open, own);
    return open && own == STATUS_GOOD;
}

} // namespace

// The warning boxes, file selections and the two questions are the
// widgets with the window and terminal questions without it.
void qto_gui_sequence(std::string& macro_file, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_GUI_SEQUENCE V0.5 ")) return;
    GuiSequence& s = gui_sequence;
    bool running = false;
    io_inq_sequence_mode(running, status);
    if (!running) {
        if (recording_macro()) {
            for (const std::string& line : WITHIN_MACRO) io_write(line, status);
            return;
        }
        // Shown at the start of every new graphical sequence, in the window when one is open.
        gs_warn(graphics_on(), "WARNING: AT PRESENT ONLY WORKS WITH #IN AND #OUT MACROS", {"AT PRESENT ONLY WORKS WITH #IN AND #OUT MACROS"}, status);
        const std::string macro_title[] = {"SELECT MACRO FILE", "TO RUN"};
        const std::string macro_help[] = {"Use the file selection tool to select a directory",
                                          "and a macro file to run.",
                                          "Normally macro files end with theextension \".mac\"."};
        const std::string first_title[] = {"SELECT FIRST INPUT", "FILE IN THE SEQUENCE"};
        const std::string first_help[] = {"Use the file selection tool to select a directory",
                                          "and the first file in the sequence."};
        const std::string last_title[] = {"SELECT LAST INPUT", "FILE IN THE SEQUENCE"};
        const std::string last_help[] = {"Use the file selection tool to select",
                                         "the last file in the sequence."};
        bool cancelled = false;
        // Cancel or a bad status at any of the three selections leaves sequence mode off.
        qto_select_file(2, macro_title, 3, macro_help, 1, cancelled, macro_file, status);
        if (status != STATUS_GOOD || cancelled) return;
        qto_select_file(2, first_title, 2, first_help, 1, cancelled, s.first_file_name, status);
        if (status != STATUS_GOOD || cancelled) return;
        qto_select_file(2, last_title, 2, last_help, 1, cancelled, s.last_file_name, status);
        if (status != STATUS_GOOD || cancelled) return;

        // The step that io_filesequence deduces is not used; the step comes from the FILE
        // INCREMENT question.
        int retstat = 0, start = 0, step = 1;
        io_filesequence(s.first_file_name, s.last_file_name, retstat, start, s.end_value, step,
                        s.prefix, s.variable_characters, s.num_characters, s.postfix,
                        s.extension, status);
        if (status != STATUS_GOOD) return;
        if (retstat != 0) {
            gs_warn(graphics_on(), "WARNING: COULD NOT DEDUCE REQUIRED FILE SEQUENCE", {"COULD NOT DEDUCE REQUIRED FILE SEQUENCE"}, status);
            return;
        }
        // A non-empty postfix goes in front of the extension, so that io_filename writes it after
        // the number, e.g. postfix "_a" and ".tif" give "_a.tif".
        if (slen(s.postfix) > 0) s.extension = std::string(io_used(s.postfix)) + s.extension;

        // A descending series steps down: the increment asked is its size.
        const int direction = s.end_value < start ? -1 : 1;
        // The difference is taken in 64 bits, so series at the far ends of the int range cannot
        // overflow.
        const std::int64_t span = std::abs(static_cast<std::int64_t>(s.end_value) - start);
        // Largest allowed step, clamped to 1..INT_MAX: a one-file series (span 0) still allows
        // step 1.
        const int most = static_cast<int>(std::max<std::int64_t>(1, std::min<std::int64_t>(span, 2147483647)));
        // The default is the size of the last increment, held in range: a last increment of -5
        // with span 3 offers 3.
        int increment = std::max(1, std::min(std::abs(s.increment), most));
        const std::string inc_help[] = {"Enter the step between input files"};
        const std::string inc_error[] = {"Enter an integer number"};
        // Decided once, so both questions use the same interface.
        const bool graphical = graphics_on();
        if (graphical) gs_background(status);
        (graphical ? gs_inpi : io_inpi)(true, 1, most, true, "FILE INCREMENT", 1, inc_help, 1,
                                        inc_error, increment, status);
        const std::string ext_help[] = {"Enter the extension for output files"};
        const std::string ext_error[] = {"Enter valid text string"};
        (graphical ? gs_inpc : io_inpc)(true, "OUTPUT FILES EXTENSION", 1, ext_help, 1, ext_error,
                                        1, s.out_extension, status);
        // An escape in either question leaves sequence mode off.
        if (status == STATUS_ESCAPE) return st_def_system(status);
        if (status != STATUS_GOOD) return;
        // The sign comes back here: 20 down to 1 with size 2 runs 20, 18, ..., 2, and count 0 < 1
        // ends it.
        s.increment = direction * increment;
        s.count = start;
        s.passes = 0;
        io_set_sequence_mode(true, status);
    }

    if (sequence_done(s.count, s.end_value, s.increment, s.passes)) return end_sequence(status);
    write_counter(s.count, status);
    int retstat = 0;
    std::string input;
    // The count is cut to int for the file number.
    io_filename(s.prefix, static_cast<int>(s.count), !s.variable_characters, s.num_characters,
                s.extension, retstat, input, status);
    std::string output;
    // The output name is built only from a good input name.
    if (status == STATUS_GOOD && retstat == 0)
        io_fileextension(input, s.out_extension, retstat, output, status);
    // Any failure, or an output name equal to the input name once trailing blanks are dropped,
    // ends the sequence without running the macro.
    if (status != STATUS_GOOD || retstat != 0 || io_used(output) == io_used(input)) {
        std::int32_t own = STATUS_GOOD;
        // A non-good status from the name calls gets no warning here.
        if (retstat != 0)
            io_write("WARNING: The variable value could not be constructed properly", own);
        else if (status == STATUS_GOOD) {
            // The input file would be overwritten.
            io_write("WARNING: The output file name would be the same as the input file name:",
                     own);
            io_write("         " + std::string(io_used(input)), own);
        }
        io_set_sequence_mode(false, own);
        return;
    }
    // The return codes of io_set_variable are not checked.
    io_set_variable("#IN", 's', 0, false, 0.0f, slen(input), input, retstat, status);
    io_write("      Input file = " + std::string(io_used(input)), status);
    io_set_variable("#OUT", 's', 0, false, 0.0f, slen(output), output, retstat, status);
    io_write("      Output file = " + std::string(io_used(output)), status);
    // The macro opens first; the count advances afterwards, as in qto_sequence.
    io_open_inmacro(false, macro_file, status);
    s.count += s.increment;
    ++s.passes;
}
