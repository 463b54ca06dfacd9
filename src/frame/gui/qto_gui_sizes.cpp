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
    constexpr int NV = 4, MAX_ITEMS = NV + 5;
    static const std::string title[] = {"DIMENSIONS OF PROGRAM ARRAYS", "(need to be big enough to store",
                                        "and work on data)"};
    std::array<std::string, MAX_ITEMS> names = {"X-DIMENSION", "Y-DIMENSION", "MEMORY", "VARIANCES"};
    // The descriptions in the form, the questions asked for each button.
    const std::string descriptions[NV] = {"FIRST DIMENSION OF ARRAYS", "SECOND DIMENSION OF ARRAYS",
                                          "CREATE MEMORY ARRAYS", "CREATE VARIANCE ARRAYS"};
    std::array<std::string, MAX_ITEMS> prompts = {
        "Enter number of pixels \"horizontally\" for arrays", "Enter number of pixels \"vertically\" for arrays",
        "Enter \"YES\" to be able to perform maths, etc.", "Enter \"YES\" for error propagation (slower)"};
    const int types[NV] = {GS_FORM_INTEGER, GS_FORM_INTEGER, GS_FORM_LOGICAL, GS_FORM_LOGICAL};
    const bool ranges[NV] = {true, true, false, false};
    const int int_min[NV] = {1, 1, 0, 0}, int_max[NV] = {100000, 100000, 0, 0};
    const float real_min[NV] = {}, real_max[NV] = {};
    int integers[NV] = {xmaxdat, ymaxdat, 0, 0};
    bool logicals[NV] = {false, false, memory_exist, variances_exist};
    float reals[NV] = {};
    std::string strings[NV];
    int retstat = -1;
    gs_form(3, 3, title, num_help, num_help, form_help, MAX_ITEMS, NV, names.data(), types, descriptions,
            prompts.data(), ranges, int_min, int_max, real_min, real_max, integers, logicals, reals, strings, retstat,
            status);
    if (status != STATUS_GOOD) return;
    if (retstat != 0) {
        status = STATUS_ESCAPE;
        return;
    }
    xmaxdat = integers[0];
    ymaxdat = integers[1];
    memory_exist = logicals[2];
    variances_exist = logicals[3];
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
