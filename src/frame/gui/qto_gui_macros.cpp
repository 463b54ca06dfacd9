// The commands that make macros guide the user: QUESTION (a question
// defined while recording and asked of the user on every replay), MESSAGE,
// SLEEP, and the "MACROS / LOG FILE" interface with its dialogues for the
// macro and log files. Owns the answers of QUESTION and SLEEP, the
// interface's own macro file names and the log file name.
//
// While the graphics window is open the questions, prompt boxes, warning
// boxes, file selections and the interface menu are the widgets; without
// it they are asked and written in the terminal.
#include "frame/gui/qto_gui.hpp"
#include "frame/qto.hpp"
#include "frame/qto_internal.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <vector>

namespace {

// Caps the help and message text of QUESTION and MESSAGE at 100 lines.
constexpr int MAX_TEXT_LINES = 100;

// The last definition of QUESTION; every field is the default offered the next time it is defined.
struct QuestionState {
    bool gui = true;
    // Whether a default is offered; a coordinate question never has one.
    bool use_default = false;
    // Whether the answer is restricted to a range; only integer and real questions can be bounded.
    bool bound = false;
    int ivalue = 0, ilower = 0, iupper = 0;
    float rvalue = 0.0f, rlower = 0.0f, rupper = 0.0f;
    bool lvalue = false;
    std::string cvalue;
    // Names of the macro variables set by the answer; variable2 receives the Y value of a
    // coordinate.
    std::string variable = "#VALUE";
    std::string variable2 = "#Y1";
};

struct MacroCommandsState {
    QuestionState question;
    float sleep_seconds = 1.0f;
    // Set from outmacro_file by STOP MACRO, so RUN MACRO and RUN SEQUENCE offer the macro just
    // recorded.
    std::string inmacro_file = "qalto.mac";  // of the MACROS / LOG FILE interface
    std::string outmacro_file = "qalto.mac";
    std::string log_file = "qalto.log";
};

// A single instance holds every answer for the whole run; the test reset restores its initial
// values.
MacroCommandsState state;

bool graphics_on()
{
    // Uses its own status, so a failed inquiry reads as "no window" and never disturbs the
    // caller's status.
    bool open = false;
    std::int32_t own = STATUS_GOOD;
    gs_inq_window(open, own);
    return open && own == STATUS_GOOD;
}

const std::string YES_NO[] = {"Enter \"YES\" or \"NO\""};
const std::string VALID_STRING[] = {"Enter valid character string"};

// Writes LINE to the macro being recorded (nothing without one).
void record(std::string_view line, std::int32_t& status)
{
    // The flags are asked each time, so lines go to the file only while recording is on.
    bool input = false, recording = false;
    io_inq_macro_flags(input, recording, status);
    if (recording) io_record_line(line, status);
}

// Lines of text until the user escape (or MAX_TEXT_LINES lines); the
// escape is reset. Another bad status is left.
void read_text_lines(std::string_view help_line, std::vector<std::string>& lines,
                     std::int32_t& status)
{
    const std::string help[] = {std::string(help_line)};
    lines.clear();
    // Stops at 100 lines even without an escape.
    while (static_cast<int>(lines.size()) < MAX_TEXT_LINES) {
        std::string line;
        io_inpc(false, "TEXT", 1, help, 1, VALID_STRING, 1, line, status);
        if (status == STATUS_ESCAPE) {
            // The escape only ends the text, so the status is reset to good for the caller.
            st_def_system(status);
            return;
        }
        if (status != STATUS_GOOD) return;
        lines.push_back(line);
    }
}

// The frame of lines around a note that ends a macro or a sequence.
void framed_note(std::string_view note)
{
    // A local status, so the note is written even when the caller's status is bad; write errors
    // are ignored.
    std::int32_t status = STATUS_GOOD;
    io_write(" ", status);
    io_write(note, status);
    io_write(" ", status);
}

enum class ValueType { string, coordinate, input_file, integer, logical, output_file, real };

struct QuestionType {
    const char* item;
    const char* help;
    ValueType type;
};

// The order here is the order of the type menu, and the chosen label is matched back to its type
// by text.
constexpr QuestionType question_types[] = {
    {"CHARACTER STRING", "CHARACTER STRING: Input a line of text", ValueType::string},
    {"GRAPHICAL COORDINATE", "GRAPHICAL COORDINATE: Input a coordinate by mouse click",
     ValueType::coordinate},
    {"INPUT FILE", "INPUT FILE: Specify an input file name", ValueType::input_file},
    {"INTEGER VALUE", "INTEGER VALUE: Input an integer value", ValueType::integer},
    {"LOGICAL VALUE", "LOGICAL VALUE: Input a logical \"YES/NO\" value", ValueType::logical},
    {"OUTPUT FILE", "OUTPUT FILE: Specify an output file name", ValueType::output_file},
    {"REAL VALUE", "REAL VALUE: Input a real value", ValueType::real},
};

// The definition dialogue of QUESTION; false when it ended with a bad
// status. TYPE, PROMPT and the help lines are its results.
bool define_question(ValueType& type, std::string& prompt, std::vector<std::string>& help_lines,
                     std::int32_t& status)
{
    QuestionState& q = state.question;
    // Marker lines written to the macro being recorded, labelling each section of the definition
    // that follows.
    record("%!*\\", status);
    record("%!*\\ Definition of interactive input of a value", status);
    record("%!*\\ Data value type", status);
    constexpr int count = static_cast<int>(std::size(question_types));
    std::string items[count], help[count];
    for (int i = 0; i < count; ++i) {
        items[i] = question_types[i].item;
        help[i] = question_types[i].help;
    }
    // INTEGER VALUE is the default choice, and also the type kept when no label matches.
    std::string choice = "INTEGER VALUE";
    const std::string type_error[] = {"Enter one of available data types"};
    io_menu(true, "TYPE OF DATA VALUE TO DEFINE", count, help, 1, type_error, count, count, items,
            choice, status);
    if (status != STATUS_GOOD) return false;
    type = ValueType::integer;
    for (const QuestionType& t : question_types)
        if (choice == t.item) type = t.type;

    record("%!*\\ User prompt", status);
    const std::string prompt_help[] = {"Enter text to be presented to the user"};
    prompt.clear();
    io_inpc(false, "ENTER USER PROMPT FOR VALUE INPUT", 1, prompt_help, 1, VALID_STRING, 1, prompt,
            status);
    if (status != STATUS_GOOD) return false;
    // Prompts longer than 132 characters are cut to that length.
    if (prompt.size() > 132) prompt.resize(132);

    record("%!*\\ Give default", status);
    // A coordinate always needs a mouse click, so no default is offered and the GUI choice is not
    // asked.
    if (type == ValueType::coordinate) {
        q.use_default = false;
    } else {
        const std::string gui_help[] = {"\"YES\": to present requests through GUI"};
        const std::string default_help[] = {"\"YES\": to output a default value to the user"};
        io_inpl(false, false, true, true, "USE GRAPHICAL USER INTERFACE", 1, gui_help, 1, YES_NO,
                q.gui, status);
        io_inpl(false, false, true, true, "GIVE USER DEFAULT VALUE", 1, default_help, 1, YES_NO,
                q.use_default, status);
    }
    if (status != STATUS_GOOD) return false;

    // The default is read into the field of its type; strings and both file types share cvalue.
    if (q.use_default) {
        record("%!*\\ Default value", status);
        const std::string value_help[] = {"Enter the default value to be presented to the user"};
        if (type == ValueType::integer) {
            const std::string error[] = {"Enter valid integer value"};
            io_inpi(false, 0, 0, false, "ENTER DEFAULT VALUE FOR INTEGER", 1, value_help, 1, error,
                    q.ivalue, status);
        } else if (type == ValueType::real) {
            const std::string error[] = {"Enter valid real value"};
            io_inpr(false, 0.0f, 0.0f, false, "ENTER DEFAULT VALUE FOR REAL", 1, value_help, 1,
                    error, q.rvalue, status);
        } else if (type == ValueType::logical) {
            io_inpl(false, false, true, true, "ENTER DEFAULT VALUE FOR LOGICAL VALUE", 1,
                    value_help, 1, YES_NO, q.lvalue, status);
        } else {
            const std::string help1[] = {"Enter default character string for string or file name"};
            io_inpc(false, "ENTER CHARACTER STRING OR FILE NAME", 1, help1, 1, VALID_STRING, 1,
                    q.cvalue, status);
        }
        if (status != STATUS_GOOD) return false;
    }

    // Only numbers can be bounded; other types clear the flag, so a bound left from an earlier
    // integer question does not apply.
    if (type == ValueType::integer || type == ValueType::real) {
        const std::string bound_help[] = {"\"YES\": to only allow values within a defined range"};
        io_inpl(false, false, true, true, "RESTRICT INPUT VALUE RANGE", 1, bound_help, 1, YES_NO,
                q.bound, status);
    } else {
        q.bound = false;
    }
    if (q.bound) {
        record("%!*\\ Range limits", status);
        const std::string lower_help[] = {"Enter the lower bound for accepted input"};
        const std::string upper_help[] = {"Enter the upper bound for accepted input"};
        if (type == ValueType::integer) {
            const std::string error[] = {"Enter valid integer value"};
            io_inpi(false, 0, 0, true, "LOWER LIMIT OF RANGE FOR INTEGER", 1, lower_help, 1, error,
                    q.ilower, status);
            // The old upper limit is raised to at least the new lower one before it is offered:
            // with a lower limit of 10 and an old upper limit of 5, the default becomes 10.
            q.iupper = std::max(q.iupper, q.ilower);
            // The upper limit itself must lie between the new lower limit and the largest 32-bit
            // int.
            io_inpi(true, q.ilower, 2147483647, true, "UPPER LIMIT OF RANGE FOR INTEGER", 1,
                    upper_help, 1, error, q.iupper, status);
        } else {
            const std::string error[] = {"Enter valid real value"};
            io_inpr(false, 0.0f, 0.0f, true, "ENTER LOWER LIMIT OF INPUT RANGE FOR REAL", 1,
                    lower_help, 1, error, q.rlower, status);
            q.rupper = std::max(q.rupper, q.rlower);
            io_inpr(true, q.rlower, QTO_NO_LIMIT, true, "ENTER UPPER LIMIT OF INPUT RANGE FOR REAL",
                    1, upper_help, 1, error, q.rupper, status);
        }
    }
    if (status != STATUS_GOOD) return false;

    io_write("INFO: Enter help text or user escape (\\\\) to exit", status);
    record("%!*\\ Help text (up to 100 lines)", status);
    read_text_lines("Enter user help text", help_lines, status);
    if (status != STATUS_GOOD) return false;
    // Ends the help text in the recording, as the escape ended it while typing.
    record("\\\\", status);
    record("%!*\\ Program variable", status);

    const std::string name_help[] = {"Enter name of variable to define"};
    const std::string name_error[] = {"Enter string"};
    // A coordinate needs two names, one for X and one for Y; every other type needs one.
    if (type == ValueType::coordinate) {
        io_inptoken(true, "X-COORDINATE VARIABLE NAME", 1, name_help, 1, name_error, 101,
                    q.variable, status);
        io_inptoken(true, "Y-COORDINATE VARIABLE NAME", 1, name_help, 1, name_error, 101,
                    q.variable2, status);
    } else {
        io_inptoken(true, "ENTER VARIABLE NAME", 1, name_help, 1, name_error, 101, q.variable,
                    status);
    }
    record("%!*\\", status);
    record("%!*\\ End of Definition", status);
    record("%!*\\", status);
    return status == STATUS_GOOD;
}

} // namespace

void qto_macrocommands_state_reset_for_tests()
{
    state = MacroCommandsState{};
}

// Asks for a file name, through the file-selection widget when the window is open, else at the
// terminal. CANCELLED reports a user cancel with a good status.
void qto_select_file(int num_title, const std::string title[], int num_help,
                     const std::string help[], int mode, bool& cancelled, std::string& file_name,
                     std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_SELECT_FILE V0.1 ")) return;
    cancelled = false;
    bool graphical = false;
    gs_inq_window(graphical, status);
    if (graphical) {
        int retstat = 1;
        // One empty help line is passed when the caller gives none, since the widget is given a
        // size of at least one.
        const std::string none[1];
        gs_fileselection(std::max(num_title, 1), num_title, title, std::max(num_help, 1), num_help,
                         num_help > 0 ? help : none, mode, false, retstat, file_name, status);
        // A cancel is reported only with a good status; a failed status is left for the caller.
        cancelled = status == STATUS_GOOD && retstat != 0;
        return;
    }
    std::string prompt;
    // In the terminal the title lines are joined with single spaces into one prompt.
    for (int i = 0; i < num_title; ++i) prompt += (i > 0 ? " " : "") + std::string(io_used(title[i]));
    const std::string error[] = {"Enter a valid file name"};
    while (true) {
        std::string answer = file_name;
        // The current name is offered as the default only when it is not empty.
        io_inpc(slen(file_name) > 0, prompt, num_help, help, 1, error, 11, answer, status);
        if (status == STATUS_ESCAPE) {
            st_def_system(status);
            cancelled = true;
            return;
        }
        if (status != STATUS_GOOD) return;
        bool exists = false;
        int type = 0, retstat = 0;
        // Only mode 1 checks that the file exists; an empty answer in mode 1 counts as missing, so
        // the question is asked again.
        if (mode == 1 && slen(answer) > 0) io_fileexist(answer, exists, type, retstat, status);
        if (status != STATUS_GOOD) return;
        // Mode 1 accepts only an existing file of type 1; any other mode takes the answer as it
        // stands, empty included.
        if (mode != 1 || (exists && type == 1)) {
            file_name = answer;
            return;
        }
        io_write("WARNING: The file does not exist: " + std::string(io_used(answer)), status);
    }
}

// Defines a question while recording and asks it at once; the answer is stored in macro variables.
void qto_question(const QtoSizes& sizes, const QtoDataSet& d, std::int32_t& status)
{
    if (st_bad(status, "Subroutine  QTO_QUESTION V0.9")) return;
    QuestionState& q = state.question;
    ValueType type = ValueType::integer;
    std::string prompt;
    std::vector<std::string> help_lines;
    if (!define_question(type, prompt, help_lines, status)) return;

    // The answer comes from the user, also during a replay, and is not
    // recorded.
    bool macro_input = false, macro_recording = false;
    io_inq_macro_flags(macro_input, macro_recording, status);
    // Both macro flags are turned off while asking, so a replay cannot supply the answer and a
    // recording does not keep it; they are restored at the end.
    io_set_macro_flags(false, false, status);
    io_write(" ", status);
    io_write("NOTE: !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!", status);
    io_write("              INTERACTIVE INPUT REQUIRED FOR THE MACRO", status);
    io_write("      !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!", status);
    // At least one help line is always passed, a blank one when no text was entered.
    if (help_lines.empty()) help_lines.push_back(" ");
    const int num_help = static_cast<int>(help_lines.size());
    const std::string* help = help_lines.data();
    // An empty prompt is shown as VALUE.
    if (slen(prompt) == 0) prompt = "VALUE";

    const bool graphical = graphics_on();
    // Widgets are used only when the question asks for the GUI and the window is open; otherwise
    // it is asked in the terminal.
    const bool widgets = q.gui && graphical;
    char var_type = 's';
    float y_value = 0.0f;
    // A string default keeps its own length unless the answer changes it.
    int length = slen(q.cvalue);
    switch (type) {
    case ValueType::integer: {
        const std::string error[] = {"Enter valid integer value"};
        var_type = 'i';
        (widgets ? gs_inpi : io_inpi)(q.bound, q.ilower, q.iupper, q.use_default, prompt,
                                      num_help, help, 1, error, q.ivalue, status);
        break;
    }
    case ValueType::real: {
        const std::string error[] = {"Enter valid real value"};
        var_type = 'r';
        (widgets ? gs_inpr : io_inpr)(q.bound, q.rlower, q.rupper, q.use_default, prompt,
                                      num_help, help, 1, error, q.rvalue, status);
        break;
    }
    case ValueType::logical:
        var_type = 'l';
        (widgets ? gs_inpl : io_inpl)(false, false, true, q.use_default, prompt, num_help, help,
                                      1, YES_NO, q.lvalue, status);
        break;
    case ValueType::coordinate:
        // One click on the data display, marked.
        var_type = 'r';
        // Without the window a coordinate cannot be clicked, so it fails like an escape and ends
        // the macro.
        if (!graphical) {
            io_write("WARNING: A coordinate needs the graphics window", status);
            status = STATUS_ESCAPE;
            break;
        }
        {
            int num = 0;
            float x[1] = {0.0f}, y[1] = {0.0f};
            gs_inps_fcoordinates(false, false, sizes.xmaxdat, sizes.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
                                 d.data, nullptr, d.xaxis, d.yaxis, d.title, d.xlabel, d.ylabel, d.zlabel, prompt,
                                 num_help, help, false, 1, num, x, y, status);
            // A good status with no point clicked is treated as an escape.
            if (status == STATUS_GOOD && num < 1) status = STATUS_ESCAPE;
            if (status == STATUS_GOOD) {
                q.rvalue = x[0];
                y_value = y[0];
                gs_mark(x[0], y[0], 1.0f, status);
                gs_update(status);
            }
        }
        break;
    case ValueType::input_file:
    case ValueType::output_file:
        // With the GUI chosen, files go through qto_select_file: mode 1 for input (the file must
        // exist), mode 3 for output. Without it, the name is read as a string.
        if (q.gui) {
            bool cancelled = false;
            const std::string title[] = {prompt};
            qto_select_file(1, title, num_help, help, type == ValueType::input_file ? 1 : 3,
                            cancelled, q.cvalue, status);
            if (status == STATUS_GOOD && cancelled) status = STATUS_ESCAPE;
            length = slen(q.cvalue);
            break;
        }
        [[fallthrough]];
    case ValueType::string:
        (widgets ? gs_inps : io_inps)(q.use_default, prompt, num_help, help, 1, VALID_STRING, 1,
                                      length, q.cvalue, status);
        break;
    }

    bool macro_ended = false;
    const bool failed = status != STATUS_GOOD;
    // On failure the status is reported, an escape is reset to good, a replaying macro is closed
    // and a running sequence is stopped.
    if (failed) {
        st_out(status);
        if (status == STATUS_ESCAPE) st_def_system(status);
        std::int32_t own = STATUS_GOOD;
        if (macro_input && io_stream_isopen(IO_UNIT_REPLAY)) {
            framed_note("NOTE: Macro terminated by user request.");
            // The replay flag is set back on before the close, so the close finds the flags as
            // they were during the replay.
            io_set_macro_flags(true, macro_recording, own);
            io_close_inmacro(own);
            macro_ended = true;
        }
        bool sequence = false;
        io_inq_sequence_mode(sequence, own);
        if (sequence) {
            framed_note("NOTE: Sequence terminated by user request.");
            io_set_sequence_mode(false, own);
        }
    }
    // The box over the graphics tells the user whether the macro goes on; on failure the text on
    // screen is cleared first.
    if (widgets) {
        std::int32_t own = STATUS_GOOD;
        if (failed) tg_clear(own);
        const std::string box[] = {failed ? "MACRO ABORTED" : "CONTINUING MACRO"};
        gs_fprompt(1, 1, box, own);
        gs_update(own);
    }
    int retstat = 0;
    // The string length is clamped to the stored text: a default length of 8 with an answer of 5
    // characters passes 5.
    io_set_variable(q.variable, var_type, q.ivalue, q.lvalue, q.rvalue,
                    std::max(0, std::min(length, static_cast<int>(q.cvalue.size()))), q.cvalue,
                    retstat, status);
    if (type == ValueType::coordinate)
        io_set_variable(q.variable2, 'r', 0, false, y_value, 0, "", retstat, status);

    // The replay flag after a closed macro is the one closing left.
    std::int32_t own = STATUS_GOOD;
    // Unless a macro was closed, the replay flag goes back to its value before the question; the
    // recording flag always does.
    bool input_now = macro_input, recording_now = false;
    if (macro_ended) io_inq_macro_flags(input_now, recording_now, own);
    io_set_macro_flags(input_now, macro_recording, own);
}

void qto_message(const QtoSizes& /*sizes*/, const QtoDataSet& /*data*/, std::int32_t& status)
{
    if (st_bad(status, "Subroutine  QTO_MESSAGE V0.1")) return;
    io_write("INFO: Enter message text or user escape (\\\\) to exit", status);
    record("%!*\\", status);
    record("%!*\\ Message text (up to 100 lines)", status);
    std::vector<std::string> lines;
    read_text_lines("Enter user help text", lines, status);
    if (status != STATUS_GOOD) return;
    record("\\\\", status);
    record("%!*\\", status);
    record("%!*\\ End of message text", status);
    record("%!*\\", status);
    // With the window the lines stand in a prompt box over the graphics.
    if (graphics_on() && !lines.empty()) {
        gs_fprompt(static_cast<int>(lines.size()), static_cast<int>(lines.size()), lines.data(),
                   status);
        gs_update(status);
    }
}

// Pauses for 0 to 1000 seconds, offering the last length as the default; a length of 0 returns
// without a pause.
void qto_sleep(std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_SLEEP V0.1 ")) return;
    const std::string help[] = {"Enter number of seconds to pause"};
    const std::string error[] = {"Enter a value within the given range"};
    io_inpr(true, 0.0f, 1000.0f, true, "LENGTH OF PAUSE (seconds)", 1, help, 1, error,
            state.sleep_seconds, status);
    if (status == STATUS_GOOD && state.sleep_seconds > 0.0f) io_sleep(state.sleep_seconds, status);
}

void qto_open_inmacro(std::string& file_name, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_OPEN_INMACRO V0.1")) return;
    const std::string title[] = {"SELECT MACRO FILE", "TO RUN"};
    const std::string help[] = {"Use the file selection tool to select a directory",
                                "and a macro file to run.",
                                "Normally macro files end with theextension \".mac\"."};
    bool cancelled = false;
    // Mode 1 requires an existing file; on a cancel no macro is opened and the status stays good.
    qto_select_file(2, title, 3, help, 1, cancelled, file_name, status);
    if (status != STATUS_GOOD || cancelled) return;
    io_open_inmacro(false, file_name, status);
    if (status != STATUS_GOOD) {
        // A failed open is reset to good and reported with a warning, so the menu goes on.
        st_def_system(status);
        gs_warn(graphics_on(), "WARNING: PROBLEM OPENING MACRO FILE", {"PROBLEM OPENING MACRO FILE"}, status);
    }
}

namespace {

// "STORE ... IN: name", and another file when the answer is NO; false
// when cancelled.
bool confirm_file(std::string_view question, std::string_view default_line,
                  const std::string title[], const std::string select_help[], std::string& name,
                  std::int32_t& status)
{
    // The help shows the current name and the caller's line about it before the YES/NO advice.
    const std::string help[] = {std::string(io_used(name)), std::string(default_line),
                                "If this file is appropriate enter \"YES\". If you want",
                                "to use a different file, enter \"NO\"."};
    bool keep = true;
    (graphics_on() ? gs_inpl : io_inpl)(false, false, true, true,
                                        std::string(question) + std::string(io_used(name)), 4,
                                        help, 1, YES_NO, keep, status);
    if (status != STATUS_GOOD) return false;
    // NO opens a selection in mode 3, where any name is taken, and NAME is replaced by the choice.
    if (keep) return true;
    bool cancelled = false;
    qto_select_file(2, title, 3, select_help, 3, cancelled, name, status);
    return status == STATUS_GOOD && !cancelled;
}

} // namespace

void qto_open_outmacro(std::string& file_name, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_OPEN_OUTMACRO V0.1")) return;
    const std::string title[] = {"SELECT OUTPUT FILE FOR", "STORING THE MACRO"};
    const std::string help[] = {"Use the file selection tool to select a directory",
                                "and an output file to contain the macro.",
                                "Normally such a file ends with theextension \".mac\"."};
    // The name is kept in the caller's variable, so the next CREATE MACRO offers the last file.
    if (!confirm_file("STORE MACRO IN: ", "is the default file for storing the macro.", title,
                      help, file_name, status))
        return;
    // A failed open is reset to good and reported with a warning.
    io_open_outmacro(true, false, file_name, status);
    if (status != STATUS_GOOD) {
        st_def_system(status);
        gs_warn(graphics_on(), "WARNING: PROBLEM OPENING FILE FOR THE MACRO", {"PROBLEM OPENING FILE FOR THE MACRO"}, status);
    }
}

void qto_open_log(std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_OPEN_LOG V0.1")) return;
    const std::string title[] = {"SELECT OUTPUT FILE FOR", "SAVING THE LOG RECORD"};
    const std::string help[] = {"Use the file selection tool to select a directory",
                                "and an output file to contain the log record.",
                                "Normally such a file ends with theextension \".log\"."};
    // The log name lives in state, so the next OPEN LOG FILE offers the last file.
    if (!confirm_file("SAVE LOG IN: ", "is the default file for saving the log.", title, help,
                      state.log_file, status))
        return;
    io_open_logfile(false, state.log_file, status);
    if (status != STATUS_GOOD) {
        st_def_system(status);
        gs_warn(graphics_on(), "WARNING: PROBLEM OPENING FILE FOR THE LOG", {"PROBLEM OPENING FILE FOR THE LOG"}, status);
    }
}

namespace {

// The welcome box over the page, below the menu.
void draw_welcome(QtoCall& c)
{
    // Twenty-two lines, blanks included, drawn as the page box behind the menu.
    static const std::string welcome[] = {
        " ", "WELCOME TO THE MACRO /", " ", "LOG FILE GUI", " ", "Macros can be created", " ",
        "with \"CREATE MACRO\" and", " ", "\"STOP MACRO\" and run", " ", "with \"RUN SEQUENCE\".", " ",
        "A log of the session", " ", "can be created with", " ",
        "\"OPEN LOG\" and \"CLOSE LOG\"", " ", " ", " ", " "};
    gs_pprompt(22, 22, welcome, c.status);
}

void create_macro(QtoCall& c) { qto_open_outmacro(state.outmacro_file, c.status); }
void stop_macro(QtoCall& c)
{
    // After recording stops, the macro just written becomes the one that RUN MACRO and RUN
    // SEQUENCE offer.
    io_close_outmacro(c.status);
    state.inmacro_file = state.outmacro_file;
}
void run_macro(QtoCall& c) { qto_open_inmacro(state.inmacro_file, c.status); }
// A sequence runs the current input macro file.
void run_sequence(QtoCall& c) { qto_gui_sequence(state.inmacro_file, c.status); }
void open_log(QtoCall& c) { qto_open_log(c.status); }
void close_log(QtoCall& c) { io_close_logfile(c.status); }

constexpr QtoRedraw BOTH = QtoRedraw::both;

// The handlers take the names kept in state, so each dialogue offers the last file used.
constexpr QtoMenuRow macros_rows[] = {
    {"EXIT", "EXIT: Exit QALTO", NEED_NOTHING, QtoRedraw::none, qto_menu_exit},
    {"?", "?: This help on the menu choices", NEED_NOTHING, BOTH, qto_menu_list},
    {"HELP", "HELP: Help text on the \"MACROS / LOG FILE\" menu", NEED_NOTHING, BOTH, qto_menu_help},
    {"CREATE MACRO", "CREATE MACRO: Start recording a macro in a named file", NEED_NOTHING, BOTH, create_macro},
    {"STOP MACRO", "STOP MACRO: Stop recording a macro", NEED_NOTHING, BOTH, stop_macro},
    {"RUN MACRO", "RUN MACRO: Run a macro once", NEED_NOTHING, BOTH, run_macro},
    {"RUN SEQUENCE", "RUN SEQUENCE: Run a macro repeatedly e.g. on a file sequence", NEED_NOTHING, BOTH,
     run_sequence},
    {"OPEN LOG FILE", "OPEN LOG FILE: Open and starting recording a session log", NEED_NOTHING, BOTH, open_log},
    {"CLOSE LOG FILE", "CLOSE LOG FILE: Stop recording a session log", NEED_NOTHING, BOTH, close_log},
};
const QtoMenuEntry macros_log_file_entry{"MACROS / LOG FILE", macros_rows};

} // namespace

// The interface's menu: the graphical menu with the window, else a
// keyboard menu. The end of the macro of a running file sequence at the
// menu starts its next pass.
void qto_gui_macros(std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_GUI_MACROS V0.3")) return;
    const std::string error[] = {"Enter one of the menu choices"};
    QtoMenu menu;
    menu.title = "MACROS/LOG FILE MENU";
    menu.rows = macros_rows;
    menu.help = qto_gui_macroshelp;
    // The presenter is chosen on every entry, so the same menu runs in the window or in the
    // terminal as the window is open or closed.
    menu.presenter = graphics_on() ? QtoPresenter::window : QtoPresenter::terminal;
    menu.errors = error;
    menu.sequence_next = "RUN SEQUENCE";
    menu.layout = {1, 3, 20, 9};
    menu.input_type = 1;
    menu.draw_view = draw_welcome;
    std::string display_type;
    // Views are drawn only when the menu is in the window; the display type is local to this run.
    qto_menu_run_own(menu, nullptr, menu.presenter == QtoPresenter::window, display_type, status, nullptr, "EXIT");
}
