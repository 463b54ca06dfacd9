// The keyboard commands of the frame itself: the command list, the array
// sizes, leaving, titles and labels, macros, variables and the log, and the
// commands that move the current data and the memory (STORE, RECALL,
// EXCHANGE, V2C) or combine them. Owns the dispatcher's macro file names,
// kept for the whole run.
#include "frame/qto_internal.hpp"
#include "frame/keyboard/qto_keycommands.hpp"

#include "io/io.hpp"

#include <utility>
#include "ma/ma.hpp"

namespace {

// Kept for the whole run: the macro file offered by "MACRO" and "RUN
// MACRO" (and run by "SEQUENCE"), and the one offered by "START MACRO".
struct QtoKeysubState {
    std::string inmacro_file = "qalto.mac";
    std::string outmacro_file = "qalto.mac";
};

QtoKeysubState keysub_state;

// TITLE and the axis labels: a new text, the current one as default.
void ask_text(QtoCall& c, std::string_view prompt, std::string_view help_line,
              std::string_view error_line, std::string& text)
{
    const std::string help[] = {std::string(help_line)};
    const std::string error[] = {std::string(error_line)};
    std::string answer = text;
    io_inpc(true, prompt, 1, help, 1, error, 1, answer, c.status);
    if (c.status == STATUS_GOOD) text = answer.substr(0, QTO_LABEL_WIDTH);
}

} // namespace

void qto_keysub_state_reset_for_tests()
{
    keysub_state = QtoKeysubState{};
}

// ---- Program and help commands ----------------------------------------

void qto_key_information(QtoCall& c)
{
    qto_information({c.xmaxdat, c.ymaxdat}, c.run.variances_exist, c.cur(), c.mem(), c.status);
}

// DIMENSIONS: the new sizes and arrays are asked first; the new arrays are
// allocated before the old ones are given back, so an escape or a refused
// allocation leaves the program working with its old arrays.
void qto_key_dimensions(QtoCall& c)
{
    QtoRun& r = c.run;
    int x = c.xmaxdat;
    int y = c.ymaxdat;
    bool memory = r.memory_exist;
    bool variances = r.variances_exist;
    const std::string bounds[] = {"Must be within specified bounds"};
    const std::string x_help[] = {"Enter X dimension for internal data arrays"};
    const std::string y_help[] = {"Enter Y dimension for internal data arrays"};
    const std::string yes_no[] = {"Must enter YES or NO"};
    const std::string memory_help[] = {"YES is required for many operations, NO saves memory"};
    const std::string variances_help[] = {"YES if error analysis is required, NO saves memory"};
    io_inpi(true, 1, 100000, true, "ARRAY X DIMENSION", 1, x_help, 1, bounds, x, c.status);
    io_inpi(true, 1, 100000, true, "ARRAY Y DIMENSION", 1, y_help, 1, bounds, y, c.status);
    io_inpl(false, false, true, true, "CREATE MEMORY", 1, memory_help, 1, yes_no, memory, c.status);
    io_inpl(false, false, true, true, "CREATE VARIANCE ARRAYS", 1, variances_help, 1, yes_no,
            variances, c.status);
    qto_redimension(r, x, y, memory, variances, c.status);
}

void qto_key_exit(QtoCall& c)
{
    if (qto_key_visit(c).from_gui) {
        c.leave();
        return;
    }
    const std::string help[] = {"YES: to exit program, NO: to continue"};
    const std::string error[] = {"Enter YES or NO"};
    bool confirm = false;
    io_inpl(false, false, true, true, "CONFIRM EXIT", 1, help, 1, error, confirm, c.status);
    if (c.status != STATUS_GOOD) return;
    if (confirm)
        c.leave();
    else
        c.next("INPUT DATA");
}

void qto_key_fast_image(QtoCall& c)
{
    io_write("WARNING: The command \"FAST IMAGE\" has been removed as the normal PostScript",
             c.status);
    io_write("         printing is now much faster.  You should not  use this command and",
             c.status);
    io_write("         remove it from any macros.", c.status);
}

void qto_key_filter(QtoCall& c)
{
    io_write("WARNING: Not yet implemented", c.status);
}

// ---- Titles and labels ------------------------------------------------

void qto_key_title(QtoCall& c)
{
    ask_text(c, "NEW TITLE", "Enter new title", "Enter valid characters", c.cur().title);
}

void qto_key_x_label(QtoCall& c)
{
    ask_text(c, "LABEL TEXT", "Enter X-axis label text for graphics", "Enter text or return",
             c.cur().xlabel);
}

void qto_key_y_label(QtoCall& c)
{
    ask_text(c, "LABEL TEXT", "Enter Y-axis label text for graphics", "Enter text or return",
             c.cur().ylabel);
}

void qto_key_z_label(QtoCall& c)
{
    ask_text(c, "LABEL TEXT", "Enter Z-axis (intensity) label text for graphics",
             "Enter text or return", c.cur().zlabel);
}

// ---- Macros, variables and the log file -------------------------------

void qto_key_start_macro(QtoCall& c)
{
    io_open_outmacro(false, true, keysub_state.outmacro_file, c.status);
}

void qto_key_stop_macro(QtoCall& c)
{
    io_close_outmacro(c.status);
    // The macro just recorded is the one offered next.
    keysub_state.inmacro_file = keysub_state.outmacro_file;
}

void qto_key_run_macro(QtoCall& c)
{
    io_open_inmacro(true, keysub_state.inmacro_file, c.status);
}

void qto_key_sequence(QtoCall& c)
{
    qto_sequence(keysub_state.inmacro_file, c.status);
}

void qto_key_define_variable(QtoCall& c)
{
    io_variable(c.status);
}

void qto_key_open_log(QtoCall& c)
{
    // The log closes itself after a failed write.
    io_inq_logfile(c.run.log_file_open, c.status);
    if (c.run.log_file_open) {
        io_write("WARNING: Log file is already open", c.status);
        return;
    }
    std::string file_name = "qalto.log";
    io_open_logfile(true, file_name, c.status);
    if (c.status == STATUS_GOOD) c.run.log_file_open = true;
}

void qto_key_close_log(QtoCall& c)
{
    io_inq_logfile(c.run.log_file_open, c.status);
    if (!c.run.log_file_open) {
        io_write("WARNING: Log file is not open", c.status);
        c.next("OPEN LOG");
        return;
    }
    io_close_logfile(c.status);
    c.run.log_file_open = false;
}

// Waits for RETURN at the terminal; a running macro waits too. The end of
// standard input counts as RETURN.
void qto_key_pause(QtoCall& c)
{
    io_writena("WAIT: Enter <RETURN> to continue: ", c.status);
    std::string line;
    io_read_filec(IO_UNIT_STDIN, line);
}

// ---- The current data and the memory ----------------------------------

void qto_key_full_region(QtoCall& c)
{
    QtoDataSet& d = c.cur();
    d.xstrelm = 1;
    d.ystrelm = 1;
    d.xendelm = d.xnumdat;
    d.yendelm = d.ynumdat;
}

void qto_key_store(QtoCall& c)
{
    qto_copy_dataset(c.xmaxdat, c.ymaxdat, c.run.variances_exist, c.cur(), c.mem(),
                     c.status);
}

void qto_key_recall(QtoCall& c)
{
    qto_copy_dataset(c.xmaxdat, c.ymaxdat, c.run.variances_exist, c.mem(), c.cur(),
                     c.status);
}

void qto_key_exchange(QtoCall& c)
{
    qto_exchange(c.xmaxdat, c.ymaxdat, c.cur(), c.mem(), c.status);
}

void qto_key_show_memory(QtoCall& c, bool take_pixel_sizes)
{
    if (!c.gui || c.status != STATUS_GOOD) return;
    if (take_pixel_sizes) {
        c.mem().x_pixel_size = c.cur().x_pixel_size;
        c.mem().y_pixel_size = c.cur().y_pixel_size;
    }
    qto_exchange(c.xmaxdat, c.ymaxdat, c.cur(), c.mem(), c.status);
}

// The variances become the current data and back.
void qto_key_v2c(QtoCall& c)
{
    if (c.status != STATUS_GOOD) return;
    std::swap(c.cur().data, c.cur().variances);
}

void qto_key_clear_data(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    const int x = c.xmaxdat, y = c.ymaxdat;
    ma_rvalue(x, y, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, 0.0f, c.data(), c.status);
    if (c.run.variances_exist)
        ma_rvalue(x, y, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, 0.0f, c.variances(),
                  c.status);
}

// Counting noise: every ROI value becomes a Poisson deviate of that mean;
// the variances of the new values are the values themselves.
void qto_key_poissonian_noise(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    const int x = c.xmaxdat, y = c.ymaxdat;
    ma_2dpoisson(x, y, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, -1.0f, c.data(), c.status);
    if (c.status == STATUS_GOOD && c.run.variances_exist)
        ma_rcopy(x, y, c.data(), d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, x, y, c.variances(),
                 c.status);
}

// The memory is the first operand, the current data the second (and the
// result), both over the region of interest of the current data.
void qto_key_add(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    const int x = c.xmaxdat, y = c.ymaxdat;
    ma_radd(x, y, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, c.mdata(), x, y, c.data(),
            c.status);
    if (c.run.variances_exist)
        ma_radd(x, y, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, c.mvariances(), x, y,
                c.variances(), c.status);
}

void qto_key_subtract(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    const int x = c.xmaxdat, y = c.ymaxdat;
    ma_rsubtract(x, y, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, c.mdata(), x, y, c.data(),
                 c.status);
    if (c.run.variances_exist)
        ma_radd(x, y, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, c.mvariances(), x, y,
                c.variances(), c.status);
}

void qto_key_multiply(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    const int x = c.xmaxdat, y = c.ymaxdat;
    if (c.run.variances_exist)
        ma_rvarmult(x, y, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, c.mdata(), c.mvariances(),
                    x, y, c.data(), c.variances(), c.status);
    ma_rmultiply(x, y, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, c.mdata(), x, y, c.data(),
                 c.status);
}

void qto_key_weighted_average(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    const int x = c.xmaxdat, y = c.ymaxdat;
    ma_waverage(x, y, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, c.mdata(), c.mvariances(), x,
                y, c.data(), c.variances(), c.status);
}
