// The keyboard command loop: asks for one command after another at
// "Main menu: ENTER COMMAND", runs it, explains a bad status and offers to
// reset it, reports commands that cannot run and ends a running macro or
// sequence they belong to. Owns the display command kept between visits.
#include "frame/qto.hpp"
#include "frame/qto_internal.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "tg/tg.hpp"

#include <array>

namespace {

// Kept for the whole run, also across visits of the graphical menu: the
// command that redraws the data.
struct QtoKeyboardState {
    std::string display_command = "IMAGE";
};

QtoKeyboardState keyboard_state;

const std::string LINE_OF_WARNINGS =
    "WARNING---WARNING---WARNING---WARNING---WARNING---WARNING---WARNING--WARNING";

// The lines and the next command for each reason a command cannot run.
struct ReturnCodeText {
    std::array<const char*, 2> lines;
    const char* next;
};

constexpr ReturnCodeText return_code_texts[] = {
    {{"WARNING: No data exists at the moment, you must \"INPUT DATA\" or \"CREATE DATA\"",
      nullptr},
     "INPUT DATA"},
    {{"WARNING: No data is stored in the memory at present, you must use \"STORE\"",
      "         or use \"EXCHANGE\" to put data into the memory"},
     "STORE"},
    {{"WARNING: Memory is not defined throughout region of interest (ROI)",
      "         you can use \"REGION\" or \"ROI\" to re-define the ROI"},
     "REGION"},
    {{"WARNING: Memory arrays do not exist you must create them with",
      "         \"DIMENSIONS\" (but this will destroy any stored data)"},
     "DIMENSIONS"},
    {{"WARNING: Graphics system is turned off. You must \"EXIT\" and restart QALTO", nullptr},
     "EXIT"},
    {{"WARNING: No variance arrays exist at the moment, you must \"EXIT\" and",
      "         restart with error arrays  defined"},
     "EXIT"},
};

// The frame of lines around the message that ends a macro or sequence.
void write_frame(std::string_view message)
{
    std::int32_t status = STATUS_GOOD;
    io_write(LINE_OF_WARNINGS, status);
    io_write(" ", status);
    io_write(message, status);
    io_write(" ", status);
    io_write(LINE_OF_WARNINGS, status);
}

// Ends a running input macro and a running file sequence, each with its
// frame of lines; the next answers come from the terminal (or, in command
// mode, from standard input).
void end_macro_and_sequence()
{
    std::int32_t status = STATUS_GOOD;
    // In command mode without a macro file the answers keep coming from
    // standard input: there is no macro to end.
    if (io_stream_isopen(IO_UNIT_REPLAY)) {
        write_frame("ERROR: Bad \"WARNING: occured during a macro. Macro automatically terminated.");
        io_close_inmacro(status);
    }
    status = STATUS_GOOD;
    bool sequence = false;
    io_inq_sequence_mode(sequence, status);
    if (sequence) {
        write_frame("ERROR: Bad \"WARNING\" occured during a sequence. Sequence terminated.");
        io_set_sequence_mode(false, status);
    }
}

} // namespace

void qto_keyboard_state_reset_for_tests()
{
    keyboard_state = QtoKeyboardState{};
}

void qto_keyboard(std::string_view version, bool gui, QtoRun& run, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_KEYBOARD V1.12 ";
    if (st_bad(status, pos)) return;
    const QtoComArrays& com = qto_com_arrays();
    if (com.xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (com.ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);

    std::vector<std::string> menu(QTO_NUM_COMMANDS), menutxt(QTO_NUM_COMMANDS);
    const QtoCommand* table = qto_command_table();
    for (int i = 0; i < QTO_NUM_COMMANDS; ++i) {
        menu[static_cast<std::size_t>(i)] = table[i].name;
        menutxt[static_cast<std::size_t>(i)] = table[i].help;
    }
    const std::string errors[] = {"Please enter one of the available menu choices",
                                  "Enter ? for list of menu choices"};

    std::string display_type = gui ? "" : "banner";
    std::string& display_command = keyboard_state.display_command;
    const int num_menu = QTO_NUM_COMMANDS;
    std::string command = "INPUT DATA";
    bool continue_loop = true;

    while (continue_loop) {
        int return_code = QTO_RC_OK;
        if (command == "null") command = display_command;

        io_menu(true, "Main menu: ENTER COMMAND", num_menu, menutxt.data(), 2, errors,
                QTO_NUM_COMMANDS, num_menu, menu.data(), command, status);

        // Pending events of the graphics window are taken (nothing without
        // a window).
        bool resized = false;
        std::int32_t poll_status = STATUS_GOOD;
        tg_inp_resize(1, resized, poll_status);

        // The macro of a running file sequence has ended: its next pass.
        if (status == STATUS_NO_ANSWER) {
            bool sequence = false;
            std::int32_t own = STATUS_GOOD;
            io_inq_sequence_mode(sequence, own);
            if (sequence) {
                st_def_system(status);
                command = "SEQUENCE";
            }
        }

        qto_keysub(QTO_NUM_COMMANDS, num_menu, menutxt, version, gui, command, display_command,
                   display_type, run, return_code, continue_loop, status);

        // A failed command ends a running macro or sequence before its
        // status is explained, so the question that follows is answered by
        // the user, not by the next line of the macro.
        if (status != STATUS_GOOD) end_macro_and_sequence();

        st_out(status);
        if (status != STATUS_GOOD && !gs_inp_reset(false, status)) continue_loop = false;

        if (return_code >= QTO_RC_NO_DATA && return_code <= QTO_RC_NO_VARIANCES) {
            const ReturnCodeText& text = return_code_texts[return_code - 1];
            for (const char* line : text.lines)
                if (line != nullptr) io_write(line, status);
            command = text.next;
            // Variances missing is only a warning for a running macro.
            if (return_code != QTO_RC_NO_VARIANCES) end_macro_and_sequence();
        }
    }

    if (gui) io_write("INFO: Control transferred to graphics window", status);
}
