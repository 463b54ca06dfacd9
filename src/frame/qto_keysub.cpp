// The keyboard command dispatcher: runs one command of the table. It tests
// the command's needs, calls its operation with the arrays of
// qto_com_arrays at the moment of the call, keeps the descriptors of the
// current data and the memory, and suggests the next command.
#include "frame/qto.hpp"
#include "frame/qto_internal.hpp"

#include "io/io.hpp"
#include "ma/ma.hpp"

namespace {

// Kept for the whole run: the macro file offered by "MACRO" and "RUN
// MACRO" (and run by "SEQUENCE"), and the one offered by "START MACRO".
struct QtoKeysubState {
    std::string inmacro_file = "qalto.mac";
    std::string outmacro_file = "qalto.mac";
};

QtoKeysubState keysub_state;

// Everything one command may read or change.
struct Ctx {
    const std::vector<std::string>& menutxt;
    int num_menu;
    std::string_view version;
    bool gui;
    std::string& command;
    std::string& display_command;
    std::string& display_type;
    QtoRun& run;
    int& return_code;
    bool& continue_loop;
    std::int32_t& status;
    QtoComArrays& com;
    bool next_set = false; // the handler chose the next command itself

    float* data() const { return static_cast<float*>(com.data); }
    float* variances() const { return static_cast<float*>(com.variances); }
    float* xaxis() const { return static_cast<float*>(com.xaxis); }
    float* yaxis() const { return static_cast<float*>(com.yaxis); }
    float* mdata() const { return static_cast<float*>(com.mdata); }
    float* mvariances() const { return static_cast<float*>(com.mvariances); }
    float* mxaxis() const { return static_cast<float*>(com.mxaxis); }
    float* myaxis() const { return static_cast<float*>(com.myaxis); }

    void next(std::string_view name)
    {
        command = name;
        next_set = true;
    }
};

using Handler = void (*)(Ctx&);

// Copies the defined part of one data set (values, axes and, with
// variances, the variances) into the other.
void copy_set(Ctx& c, int xnum, int ynum, const float* from_data, const float* from_xaxis,
              const float* from_yaxis, const float* from_variances, float* to_data, float* to_xaxis,
              float* to_yaxis, float* to_variances)
{
    const QtoComArrays& a = c.com;
    ma_rcopy(a.xmaxdat, a.ymaxdat, from_data, 1, 1, xnum, ynum, a.xmaxdat, a.ymaxdat, to_data,
             c.status);
    ma_rcopy(a.xmaxdat, 1, from_xaxis, 1, 1, xnum, 1, a.xmaxdat, 1, to_xaxis, c.status);
    ma_rcopy(a.ymaxdat, 1, from_yaxis, 1, 1, ynum, 1, a.ymaxdat, 1, to_yaxis, c.status);
    if (c.run.variances_exist)
        ma_rcopy(a.xmaxdat, a.ymaxdat, from_variances, 1, 1, xnum, ynum, a.xmaxdat, a.ymaxdat,
                 to_variances, c.status);
}

// ---- Program and help commands ----------------------------------------

void information(Ctx& c)
{
    const QtoComArrays& a = c.com;
    const QtoRun& r = c.run;
    qto_information(a.xmaxdat, a.ymaxdat, r.data_defined, r.variances_exist, a.xnumdat,
                    a.ynumdat, a.xstrelm, a.ystrelm, a.xendelm, a.yendelm, r.memory_defined,
                    r.mxnumdat, r.mynumdat, r.mxstrelm, r.mystrelm, r.mxendelm, r.myendelm,
                    c.status);
}

void list_commands(Ctx& c)
{
    io_text(c.num_menu, c.menutxt.data(), c.status);
}

// DIMENSIONS: the new sizes and arrays are asked first; the new arrays are
// allocated before the old ones are given back, so an escape or a refused
// allocation leaves the program working with its old arrays.
void dimensions(Ctx& c)
{
    QtoRun& r = c.run;
    int x = c.com.xmaxdat;
    int y = c.com.ymaxdat;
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

void exit_program(Ctx& c)
{
    if (c.gui) {
        c.continue_loop = false;
        return;
    }
    const std::string help[] = {"YES: to exit program, NO: to continue"};
    const std::string error[] = {"Enter YES or NO"};
    bool confirm = false;
    io_inpl(false, false, true, true, "CONFIRM EXIT", 1, help, 1, error, confirm, c.status);
    if (c.status != STATUS_GOOD) return;
    if (confirm)
        c.continue_loop = false;
    else
        c.next("INPUT DATA");
}

// TITLE and the axis labels: a new text, the current one as default.
void ask_text(Ctx& c, std::string_view prompt, std::string_view help_line,
              std::string_view error_line, std::string& text)
{
    const std::string help[] = {std::string(help_line)};
    const std::string error[] = {std::string(error_line)};
    std::string answer = text;
    io_inpc(true, prompt, 1, help, 1, error, 1, answer, c.status);
    if (c.status == STATUS_GOOD) text = answer.substr(0, QTO_LABEL_WIDTH);
}

void title(Ctx& c)
{
    ask_text(c, "NEW TITLE", "Enter new title", "Enter valid characters", c.run.title);
}

void x_label(Ctx& c)
{
    ask_text(c, "LABEL TEXT", "Enter X-axis label text for graphics", "Enter text or return",
             c.run.xlabel);
}

void y_label(Ctx& c)
{
    ask_text(c, "LABEL TEXT", "Enter Y-axis label text for graphics", "Enter text or return",
             c.run.ylabel);
}

void z_label(Ctx& c)
{
    ask_text(c, "LABEL TEXT", "Enter Z-axis (intensity) label text for graphics",
             "Enter text or return", c.run.zlabel);
}

// ---- Macros and the log file ------------------------------------------

void start_macro(Ctx& c)
{
    io_open_outmacro(false, true, keysub_state.outmacro_file, c.status);
}

void stop_macro(Ctx& c)
{
    io_close_outmacro(c.status);
    // The macro just recorded is the one offered next.
    keysub_state.inmacro_file = keysub_state.outmacro_file;
}

void run_macro(Ctx& c)
{
    io_open_inmacro(true, keysub_state.inmacro_file, c.status);
}

void open_log(Ctx& c)
{
    if (c.run.log_file_open) {
        io_write("WARNING: Log file is already open", c.status);
        return;
    }
    std::string file_name = "qalto.log";
    io_open_logfile(true, file_name, c.status);
    if (c.status == STATUS_GOOD) c.run.log_file_open = true;
}

void close_log(Ctx& c)
{
    if (!c.run.log_file_open) {
        io_write("WARNING: Log file is not open", c.status);
        c.next("OPEN LOG");
        return;
    }
    io_close_logfile(c.status);
    c.run.log_file_open = false;
}

void fast_image(Ctx& c)
{
    io_write("WARNING: The command \"FAST IMAGE\" has been removed as the normal PostScript",
             c.status);
    io_write("         printing is now much faster.  You should not  use this command and",
             c.status);
    io_write("         remove it from any macros.", c.status);
}

void filter(Ctx& c)
{
    io_write("WARNING: Not yet implemented", c.status);
}

// Waits for RETURN at the terminal; a running macro waits too. The end of
// standard input counts as RETURN.
void pause(Ctx& c)
{
    io_writena("WAIT: Enter <RETURN> to continue: ", c.status);
    std::string line;
    io_read_filec(IO_UNIT_STDIN, line);
}

// ---- The current data and the memory ----------------------------------

void full_region(Ctx& c)
{
    c.com.xstrelm = 1;
    c.com.ystrelm = 1;
    c.com.xendelm = c.com.xnumdat;
    c.com.yendelm = c.com.ynumdat;
}

// The descriptors of one data set: defined extent, region of interest,
// title and labels, pixel sizes.
struct Descriptors {
    int &xnum, &ynum, &xstr, &ystr, &xend, &yend;
    std::string &title, &xlabel, &ylabel, &zlabel;
    float &x_pixel, &y_pixel;

    Descriptors& operator=(const Descriptors& from)
    {
        xnum = from.xnum;
        ynum = from.ynum;
        xstr = from.xstr;
        ystr = from.ystr;
        xend = from.xend;
        yend = from.yend;
        title = from.title;
        xlabel = from.xlabel;
        ylabel = from.ylabel;
        zlabel = from.zlabel;
        x_pixel = from.x_pixel;
        y_pixel = from.y_pixel;
        return *this;
    }
};

Descriptors current_data(Ctx& c)
{
    QtoComArrays& a = c.com;
    QtoRun& r = c.run;
    return {a.xnumdat, a.ynumdat, a.xstrelm, a.ystrelm, a.xendelm, a.yendelm, r.title,
            r.xlabel, r.ylabel, r.zlabel, r.x_pixel_size, r.y_pixel_size};
}

Descriptors memory(Ctx& c)
{
    QtoRun& r = c.run;
    return {r.mxnumdat, r.mynumdat, r.mxstrelm, r.mystrelm, r.mxendelm, r.myendelm, r.mtitle,
            r.mxlabel, r.mylabel, r.mzlabel, r.mx_pixel_size, r.my_pixel_size};
}

void store(Ctx& c)
{
    memory(c) = current_data(c);
    copy_set(c, c.com.xnumdat, c.com.ynumdat, c.data(), c.xaxis(), c.yaxis(), c.variances(),
             c.mdata(), c.mxaxis(), c.myaxis(), c.mvariances());
    if (c.status == STATUS_GOOD) c.run.memory_defined = true;
}

void recall(Ctx& c)
{
    current_data(c) = memory(c);
    copy_set(c, c.com.xnumdat, c.com.ynumdat, c.mdata(), c.mxaxis(), c.myaxis(), c.mvariances(),
             c.data(), c.xaxis(), c.yaxis(), c.variances());
    if (c.status == STATUS_GOOD) c.run.data_defined = true;
}

void exchange(Ctx& c)
{
    QtoRun& r = c.run;
    QtoComArrays& a = c.com;
    qto_exchange(a.xmaxdat, a.ymaxdat, a.xnumdat, a.ynumdat, r.title, r.xlabel, r.ylabel,
                 r.zlabel, r.variances_exist, r.data_defined, r.x_pixel_size, r.y_pixel_size,
                 a.xstrelm, a.ystrelm, a.xendelm, a.yendelm, r.mxnumdat, r.mynumdat, r.mxstrelm,
                 r.mystrelm, r.mxendelm, r.myendelm, r.mtitle, r.mxlabel, r.mylabel, r.mzlabel,
                 r.memory_defined, r.mx_pixel_size, r.my_pixel_size, c.status);
}

void v2c(Ctx& c)
{
    io_iswap(c.com.data, c.com.variances, c.status);
}

void clear_data(Ctx& c)
{
    const QtoComArrays& a = c.com;
    ma_rvalue(a.xmaxdat, a.ymaxdat, a.xstrelm, a.ystrelm, a.xendelm, a.yendelm, 0.0f, c.data(),
              c.status);
    if (c.run.variances_exist)
        ma_rvalue(a.xmaxdat, a.ymaxdat, a.xstrelm, a.ystrelm, a.xendelm, a.yendelm, 0.0f,
                  c.variances(), c.status);
}

// Counting noise: every ROI value becomes a Poisson deviate of that mean;
// the variances of the new values are the values themselves.
void poissonian_noise(Ctx& c)
{
    const QtoComArrays& a = c.com;
    ma_2dpoisson(a.xmaxdat, a.ymaxdat, a.xstrelm, a.ystrelm, a.xendelm, a.yendelm, -1.0f, c.data(),
                 c.status);
    if (c.status == STATUS_GOOD && c.run.variances_exist)
        ma_rcopy(a.xmaxdat, a.ymaxdat, c.data(), a.xstrelm, a.ystrelm, a.xendelm, a.yendelm,
                 a.xmaxdat, a.ymaxdat, c.variances(), c.status);
}

// The memory is the first operand, the current data the second (and the
// result), both over the region of interest.
void add(Ctx& c)
{
    const QtoComArrays& a = c.com;
    ma_radd(a.xmaxdat, a.ymaxdat, a.xstrelm, a.ystrelm, a.xendelm, a.yendelm, c.mdata(),
            a.xmaxdat, a.ymaxdat, c.data(), c.status);
    if (c.run.variances_exist)
        ma_radd(a.xmaxdat, a.ymaxdat, a.xstrelm, a.ystrelm, a.xendelm, a.yendelm,
                c.mvariances(), a.xmaxdat, a.ymaxdat, c.variances(), c.status);
}

void subtract(Ctx& c)
{
    const QtoComArrays& a = c.com;
    ma_rsubtract(a.xmaxdat, a.ymaxdat, a.xstrelm, a.ystrelm, a.xendelm, a.yendelm, c.mdata(),
                 a.xmaxdat, a.ymaxdat, c.data(), c.status);
    if (c.run.variances_exist)
        ma_radd(a.xmaxdat, a.ymaxdat, a.xstrelm, a.ystrelm, a.xendelm, a.yendelm,
                c.mvariances(), a.xmaxdat, a.ymaxdat, c.variances(), c.status);
}

void multiply(Ctx& c)
{
    const QtoComArrays& a = c.com;
    if (c.run.variances_exist)
        ma_rvarmult(a.xmaxdat, a.ymaxdat, a.xstrelm, a.ystrelm, a.xendelm, a.yendelm, c.mdata(),
                    c.mvariances(), a.xmaxdat, a.ymaxdat, c.data(), c.variances(), c.status);
    ma_rmultiply(a.xmaxdat, a.ymaxdat, a.xstrelm, a.ystrelm, a.xendelm, a.yendelm, c.mdata(),
                 a.xmaxdat, a.ymaxdat, c.data(), c.status);
}

void weighted_average(Ctx& c)
{
    const QtoComArrays& a = c.com;
    ma_waverage(a.xmaxdat, a.ymaxdat, a.xstrelm, a.ystrelm, a.xendelm, a.yendelm, c.mdata(),
                c.mvariances(), a.xmaxdat, a.ymaxdat, c.data(), c.variances(), c.status);
}

void define_variable(Ctx& c)
{
    io_variable(c.status);
}

// The commands whose operation is part of this build. Every other command
// of the table writes "WARNING: Not yet implemented" (docs/UNWIRED.md).
struct Wiring {
    const char* name;
    Handler handler;
};

constexpr Wiring wiring[] = {
    {"?", list_commands},
    {"ADD", add},
    {"CLEAR DATA", clear_data},
    {"CLOSE LOG", close_log},
    {"DEFINE VARIABLE", define_variable},
    {"DIMENSIONS", dimensions},
    {"EXCHANGE", exchange},
    {"EXIT", exit_program},
    {"FAST IMAGE", fast_image},
    {"FILTER", filter},
    {"FULL REGION", full_region},
    {"INFORMATION", information},
    {"MACRO", run_macro},
    {"MULTIPLY", multiply},
    {"OPEN LOG", open_log},
    {"PAUSE", pause},
    {"POISSONIAN NOISE", poissonian_noise},
    {"QUIT", exit_program},
    {"RECALL", recall},
    {"RUN MACRO", run_macro},
    {"START MACRO", start_macro},
    {"STOP MACRO", stop_macro},
    {"STORE", store},
    {"SUBTRACT", subtract},
    {"SYMBOL", define_variable},
    {"TITLE", title},
    {"V2C", v2c},
    {"VARIABLE", define_variable},
    {"WAIT", pause},
    {"WEIGHTED AVERAGE", weighted_average},
    {"X-AXIS LABEL", x_label},
    {"Y-AXIS LABEL", y_label},
    {"Z-AXIS LABEL", z_label},
};

Handler handler_of(std::string_view name)
{
    for (const Wiring& w : wiring)
        if (name == w.name) return w.handler;
    return nullptr;
}

// The first need of NEEDS that does not hold, or QTO_RC_OK.
int first_failed_need(const Ctx& c, std::string_view name, std::string_view needs)
{
    const QtoRun& r = c.run;
    // Drawing commands without data report missing graphics first.
    if ((name == "IMAGE" || name == "PLOT DATA") && !r.data_defined && !r.graphics)
        return QTO_RC_NO_GRAPHICS;
    for (char need : needs) {
        switch (need) {
        case '1':
            if (!r.data_defined) return QTO_RC_NO_DATA;
            break;
        case '2':
            if (!r.memory_defined) return QTO_RC_NO_MEMORY_DATA;
            break;
        case '3':
            if (c.com.xendelm > r.mxnumdat || c.com.yendelm > r.mynumdat)
                return QTO_RC_ROI_OUTSIDE_MEMORY;
            break;
        case '4':
            if (!r.memory_exist) return QTO_RC_NO_MEMORY_ARRAYS;
            break;
        case '5':
            if (!r.graphics) return QTO_RC_NO_GRAPHICS;
            break;
        case '6':
            if (!r.variances_exist) return QTO_RC_NO_VARIANCES;
            break;
        default: break;
        }
    }
    return QTO_RC_OK;
}

} // namespace

void qto_keysub_state_reset_for_tests()
{
    keysub_state = QtoKeysubState{};
}

bool qto_command_wired(std::string_view name)
{
    return handler_of(name) != nullptr;
}

void qto_keysub(int /*max_menu*/, int num_menu, const std::vector<std::string>& menutxt,
                std::string_view version, bool gui, std::string& command,
                std::string& display_command, std::string& display_type, QtoRun& run,
                int& return_code, bool& continue_loop, std::int32_t& status)
{
    // An escape or an assignment at the prompt suggests leaving.
    if (status == STATUS_ESCAPE || status == STATUS_NO_ANSWER) {
        st_def_system(status);
        command = "EXIT";
        return;
    }
    if (st_bad(status, "Subroutine QTO_KEYSUB V1.3 ")) return;

    // What the menu returns after a command given to the operating system.
    if (command == "null") return;

    const QtoCommand* entry = qto_find_command(command);
    if (entry == nullptr) {
        io_write("WARNING: Illegal command, please re-enter", status);
        command = "INPUT DATA";
        return;
    }

    Ctx c{menutxt, num_menu, version, gui, command, display_command, display_type, run,
          return_code, continue_loop, status, qto_com_arrays()};
    return_code = first_failed_need(c, entry->name, entry->needs);
    if (return_code != QTO_RC_OK) return;

    const Handler handler = handler_of(entry->name);
    if (handler == nullptr) {
        io_write("WARNING: Not yet implemented", status);
        return;
    }
    handler(c);
    if (c.next_set || qto_next_is_same(*entry)) return;
    command = qto_next_is_display(*entry) ? display_command : std::string(entry->next);
}
