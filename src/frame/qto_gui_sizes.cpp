// The sizes of the program arrays at the graphical start-up: the array
// dimensions and whether memory and variance arrays are made. The four
// values of the sizes form are asked one after another in the terminal,
// with the form's prompts, help and ranges, until the form widget is part
// of the graphical interface.
#include "frame/qto_gui.hpp"

#include "io/io.hpp"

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

} // namespace

void qto_gui_sizes(int& xmaxdat, int& ymaxdat, bool& memory_exist, bool& variances_exist, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_GUI_SIZES V0.1 ")) return;
    io_write("DIMENSIONS OF PROGRAM ARRAYS (need to be big enough to store and work on data)", status);
    const std::string range[] = {"Must be an integer in the defined range"};
    const std::string yes_no[] = {"You must enter \"YES\" or \"NO\""};
    constexpr int num_help = static_cast<int>(std::size(form_help));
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
