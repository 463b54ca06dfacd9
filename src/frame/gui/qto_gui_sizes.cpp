// The sizes of the program arrays at the graphical start-up: the array
// dimensions and whether memory and variance arrays are made, edited
// together in a form while the window is open. Without a window the four
// values are asked one after another in the terminal, with the form's
// prompts, help and ranges.
#include "frame/gui/qto_gui.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"

#include <array>

namespace {

const std::string form_help[] = {
    "This size form allows you  to select the sizes of internal",
    "program arrays for storing 2-D detector and  other data.",
    "Normally you will want the arrays to be at least as large",
    "as your data, but it is possible to require arrays which",
    "are bigger, and it is also possible to work with arrays",
    "which are smaller by only inputting a sub-region of the",
    "data, or by re-binning the data on input.",
    "",
    "The \"X-DIMENSION\" and \"Y-DIMENSION\" buttons",
    "allow these number of pixels to be changed.",
    "",
    "Normally memory arrays should be created as they are",
    "necessary for many operations, however if you need to",
    "limit the computer memory usage, they do not need to be",
    "created for simple display.",
    "",
    "The \"MEMORY\" button controls the creation of the memory",
    "arrays, or not.",
    "",
    "Normally variance (error) propagation is not necessary.",
    "If  it  is  required this option should be selected,  but  the",
    "requirements for computer memory for array space will",
    "double and mathematical operations will take twice as long.",
};

constexpr int num_help = static_cast<int>(std::size(form_help));

// The form widget; O.K. takes the four values, CANCEL leaves them and
// returns the user escape.
void sizes_form(int& xmaxdat, int& ymaxdat, bool& memory_exist, bool& variances_exist, std::int32_t& status)
{
    static const std::string title[] = {"DIMENSIONS OF PROGRAM ARRAYS", "(need to be big enough to store",
                                        "and work on data)"};
    // The button, its type, the question behind it, its description in the
    // form, its range and value.
    std::array<GsFormRow, 4> rows = {{
        {.name = "X-DIMENSION", .type = GS_FORM_INTEGER,
         .prompt = "Enter number of pixels \"horizontally\" for arrays",
         .description = "FIRST DIMENSION OF ARRAYS", .range = true, .imin = 1, .imax = 100000, .ivalue = xmaxdat},
        {.name = "Y-DIMENSION", .type = GS_FORM_INTEGER, .prompt = "Enter number of pixels \"vertically\" for arrays",
         .description = "SECOND DIMENSION OF ARRAYS", .range = true, .imin = 1, .imax = 100000, .ivalue = ymaxdat},
        {.name = "MEMORY", .type = GS_FORM_LOGICAL, .prompt = "Enter \"YES\" to be able to perform maths, etc.",
         .description = "CREATE MEMORY ARRAYS", .lvalue = memory_exist},
        {.name = "VARIANCES", .type = GS_FORM_LOGICAL, .prompt = "Enter \"YES\" for error propagation (slower)",
         .description = "CREATE VARIANCE ARRAYS", .lvalue = variances_exist},
    }};
    int retstat = -1;
    gs_form(title, form_help, rows, retstat, status);
    if (status != STATUS_GOOD) return;
    if (retstat != 0) {
        status = STATUS_ESCAPE;
        return;
    }
    xmaxdat = rows[0].ivalue;
    ymaxdat = rows[1].ivalue;
    memory_exist = rows[2].lvalue;
    variances_exist = rows[3].lvalue;
}

} // namespace

void qto_gui_sizes(int& xmaxdat, int& ymaxdat, bool& memory_exist, bool& variances_exist, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_GUI_SIZES V0.2 ")) return;
    bool window = false;
    gs_inq_window(window, status);
    if (window) return sizes_form(xmaxdat, ymaxdat, memory_exist, variances_exist, status);
    io_write("DIMENSIONS OF PROGRAM ARRAYS (need to be big enough to store and work on data)", status);
    const std::string range[] = {"Must be an integer in the defined range"};
    const std::string yes_no[] = {"You must enter \"YES\" or \"NO\""};
    int x = xmaxdat, y = ymaxdat;
    bool memory = memory_exist, variances = variances_exist;
    io_inpi(true, 1, 100000, true, "FIRST DIMENSION OF ARRAYS", num_help, form_help, 1, range, x, status);
    io_inpi(true, 1, 100000, true, "SECOND DIMENSION OF ARRAYS", num_help, form_help, 1, range, y, status);
    io_inpl(false, false, true, true, "CREATE MEMORY ARRAYS", num_help, form_help, 1, yes_no, memory, status);
    io_inpl(false, false, true, true, "CREATE VARIANCE ARRAYS", num_help, form_help, 1, yes_no, variances, status);
    if (status != STATUS_GOOD) return;
    xmaxdat = x;
    ymaxdat = y;
    memory_exist = memory;
    variances_exist = variances;
}
