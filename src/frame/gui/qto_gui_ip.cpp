// The general image-processing interface and its three sub-menus: maths
// (constants, arithmetic with the memory, logarithm, normalisation,
// thresholds, powers, scaled subtraction), filters (results into the
// memory, then exchanged) and geometric operations (flip in place, others
// into the memory, then exchanged). Each is a table of rows run by the
// menu engine; the operations the keyboard interface also offers share
// its command handlers, which ask in the window here.
#include "frame/gui/qto_gui.hpp"
#include "frame/gui/qto_gui_interfaces.hpp"
#include "frame/keyboard/qto_displaycommands.hpp"
#include "frame/keyboard/qto_keycommands.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma_array.hpp"
#include "menu/qto_calling.hpp"
#include "ops/display/qto_filters.hpp"
#include "ops/display/qto_geometric.hpp"
#include "ops/display/qto_pixel.hpp"
#include "ops/display/qto_statistics.hpp"

#include <array>

namespace {

// Saved answers of the sub-menus, offered as defaults at their next use.
struct IpState {
    // Each constant is the default offered the first time its question is asked; ask_real writes
    // every accepted answer back here, so the next use offers the last answer.
    float addition_constant = 1.0f;
    float division_constant = 0.5f;
    float multiple_constant = 2.0f;
    // Both flip directions start as YES, so the first FLIP offers a reversal along both axes.
    bool flip_lr = true;
    bool flip_tb = true;
};

// A single instance is shared by every call of the sub-menus for the whole run;
// qto_gui_ip_reset_for_tests puts back the initial values.
IpState state;

// The variances of the current data, when they are kept.
float* variances(const QtoCall& c)
{
    // A null pointer when no variances are kept, so callers can pass the result on unchanged.
    return c.run.variances_exist ? c.cur().variances : nullptr;
}

// A real question of the maths menu; false when it was not answered.
bool ask_real(std::string_view prompt, std::string_view help, float& value, std::int32_t& status)
{
    // One-element arrays, because gs_inpr takes each text as a count plus an array.
    const std::string help_line[1] = {std::string(help)};
    const std::string error_line[1] = {"Enter real number"};
    // Unbounded (the limits 0.0 are unused), with the current value offered as the default; the
    // answer is written back into value.
    gs_inpr(false, 0.0f, 0.0f, true, prompt, 1, help_line, 1, error_line, value, status);
    // An escape or any other failed status gives false; callers then return and leave the status
    // for the menu engine.
    return status == STATUS_GOOD;
}

// ---- Image processing ----------------------------------------------------------------

void ip_maths(QtoCall& c) { qto_gui_maths(c.run, c.status); }
// Thin wrappers that give the sub-menu entry points the handler signature of a row; each sub-menu
// runs its own loop until its EXIT row.
void ip_filter(QtoCall& c) { qto_gui_filter(c.run, c.status); }
void ip_geometric(QtoCall& c) { qto_gui_geometric(c.run, c.status); }

// Short names for what is redrawn after a row: BOTH the picture and the menu, MENU the menu alone,
// NONE nothing (as used by EXIT).
constexpr QtoRedraw BOTH = QtoRedraw::both, MENU = QtoRedraw::menu, NONE = QtoRedraw::none;
// What the rows that work with the memory need of it.
constexpr QtoNeeds MEMORY_ARRAYS = NEED_MEMORY_ARRAYS;
// Rows that combine data with the memory need its arrays, data in it, and the active region lying
// inside it, so ADD or SUBTRACT never read outside the memory.
constexpr QtoNeeds MEMORY_OVER_ROI = NEED_MEMORY_ARRAYS | NEED_MEMORY | NEED_ROI_IN_MEMORY;

// Each row gives the button label, its help line, what must exist before the handler may run, the
// redraw afterwards and the handler.
constexpr QtoMenuRow ip_rows[] = {
    {"EXIT", "EXIT: Exit QALTO", NEED_NOTHING, NONE, qto_menu_exit},
    {"DISPLAY", "DISPLAY: Further graphical display possibilities", NEED_DATA, BOTH, qto_gui_item_display},
    {"EXCHANGE", "EXCHANGE: Swap current data with the \"memory\"", MEMORY_ARRAYS, BOTH, qto_key_exchange},
    {"FILTER", "FILTER: Filtering and smoothing operations", NEED_DATA, MENU, ip_filter},
    {"?", "?: This help on the menu choices", NEED_NOTHING, BOTH, qto_menu_list},
    {"FULL", "FULL: View image of full data", NEED_NOTHING, BOTH, qto_key_full_region},
    {"GEOMETRIC", "GEOMETRIC: Geometrical operations on data", NEED_DATA, MENU, ip_geometric},
    {"INPUT", "INPUT: Input data from a file on disk", NEED_NOTHING, BOTH, qto_gui_item_input},
    {"HELP", "HELP: Help text on this grphical menu", NEED_NOTHING, BOTH, qto_menu_help},
    {"OPTIONS", "OPTIONS: Further display control menu", NEED_NOTHING, MENU, qto_gui_item_options},
    {"OUTPUT", "OUTPUT: Save data in an output file", NEED_DATA, BOTH, qto_gui_item_output},
    {"MATHS", "MATHS: Maths operations, with scalars or element by element", NEED_DATA, MENU, ip_maths},
    {"PRINT", "PRINT: Output current graphics to PostScript file", NEED_DATA, MENU, qto_key_print_graphics},
    {"MOVEMENT", "MOVEMENT: Easily controlled movement around an image", NEED_DATA, MENU, qto_gui_item_movement},
    {"UN-ZOOM", "UN-ZOOM: Zoom out to see more of the data", NEED_NOTHING, BOTH, qto_gui_item_unzoom},
    {"ZOOM IN", "ZOOM IN: Graphical region definition", NEED_DATA, BOTH, qto_gui_item_zoomin},
    {"Z-SCALING", "Z-SCALING: Automatic or user control of intensity display range", NEED_DATA, MENU,
     qto_gui_item_zscale},
};
const QtoMenuEntry image_processing_general_entry{"IMAGE PROCESSING (GENERAL)", ip_rows};

// ---- Maths ---------------------------------------------------------------------------

void maths_help(QtoCall& c)
{
    const std::string lines[3] = {"     Welcome to the QALTO  Mathematical operations menu.", "",
                                  "The commands here allow you to perform maths operations."};
    gs_message(3, 3, lines, c.status);
}

// Adds the constant to every element of the active region of the current data, in place; the
// variances are left alone, since adding a constant does not change a variance.
void maths_add_constant(QtoCall& c)
{
    if (!ask_real("ADDITION CONSTANT", "Enter value to add to active data region", state.addition_constant,
                  c.status))
        return;
    // Adding zero changes nothing, so the pass over the region is skipped.
    if (state.addition_constant == 0.0f) return;
    const QtoSizes s = c.sizes();
    const QtoRegion r = c.roi();
    // The array is xmaxdat by ymaxdat, and only the elements from (xstrelm, ystrelm) to (xendelm,
    // yendelm) change.
    ma_rcadd(s.xmaxdat, s.ymaxdat, r.xstrelm, r.ystrelm, r.xendelm, r.yendelm, state.addition_constant, c.cur().data,
             c.status);
}

void maths_divide_constant(QtoCall& c)
{
    if (!ask_real("DIVISION CONSTANT", "Enter value to divide active data region", state.division_constant,
                  c.status))
        return;
    // A zero divisor is refused with a warning and the data stay untouched; the saved constant
    // keeps the zero as the next default.
    if (state.division_constant == 0.0f) return gs_warn(true, {"NOT POSSIBLE TO DIVIDE BY ZERO"}, c.status);
    // Dividing by one would change nothing.
    if (state.division_constant == 1.0f) return;
    // Division is done as a multiplication by the reciprocal: a divisor of 0.5 gives a factor of
    // 2.
    const float factor = 1.0f / state.division_constant;
    const QtoSizes s = c.sizes();
    const QtoRegion r = c.roi();
    ma_rcmult(s.xmaxdat, s.ymaxdat, r.xstrelm, r.ystrelm, r.xendelm, r.yendelm, factor, c.cur().data, c.status);
    // Variances scale with the square of the factor, so for a divisor of 0.5 the data are doubled
    // and the variances multiplied by 4.
    if (c.run.variances_exist)
        ma_rcmult(s.xmaxdat, s.ymaxdat, r.xstrelm, r.ystrelm, r.xendelm, r.yendelm, factor * factor, variances(c),
                  c.status);
}

void maths_multiply_constant(QtoCall& c)
{
    if (!ask_real("MULTIPLICATION CONSTANT", "Enter value to multiple active data region",
                  state.multiple_constant, c.status))
        return;
    // For a constant of 3, the data in the region are multiplied by 3 and any variances by 9.
    const float factor = state.multiple_constant;
    const QtoSizes s = c.sizes();
    const QtoRegion r = c.roi();
    ma_rcmult(s.xmaxdat, s.ymaxdat, r.xstrelm, r.ystrelm, r.xendelm, r.yendelm, factor, c.cur().data, c.status);
    if (c.run.variances_exist)
        ma_rcmult(s.xmaxdat, s.ymaxdat, r.xstrelm, r.ystrelm, r.xendelm, r.yendelm, factor * factor, variances(c),
                  c.status);
}

// Statistics are taken on the current data, within the array sizes of the run.
void maths_statistics(QtoCall& c)
{
    qto_gstatistics(c.sizes(), c.cur(), c.status);
}

void maths_scaled_subtraction(QtoCall& c)
{
    // Works on the current data and the memory together; its row asks that the memory exist and
    // cover the region.
    qto_gui_scaledsub(c.sizes(), c.cur(), c.mem(), c.status);
}

// The three SCALAR rows use the constants kept in state; the others share their handlers with the
// keyboard interface.
constexpr QtoMenuRow maths_rows[] = {
    {"EXIT", "EXIT: Exit QALTO", NEED_NOTHING, NONE, qto_menu_exit},
    {"?", "?: This help on the menu choices", NEED_NOTHING, BOTH, qto_menu_list},
    {"HELP", "HELP: Help text on this grphical menu", NEED_NOTHING, BOTH, maths_help},
    {"SCALAR +", "SCALAR +: Add a constant to all active data region elements", NEED_NOTHING, BOTH,
     maths_add_constant},
    {"SCALAR /", "SCALAR /: Divide all ADR elements by a constant", NEED_NOTHING, BOTH, maths_divide_constant},
    {"SCALAR *", "SCALAR *: Multiply all ADR elements by a constant", NEED_NOTHING, BOTH, maths_multiply_constant},
    {"ADD", "ADD: Add memory data to current image throughout ADR", MEMORY_OVER_ROI, BOTH, qto_key_add},
    {"DIVIDE", "DIVIDE: Divide current image by memory data throughout ADR", MEMORY_OVER_ROI, BOTH, qto_key_divide},
    {"LOG(10)", "LOG(10): Take logarithm, base 10, of data throughout ADR", NEED_NOTHING, BOTH, qto_key_logarithm},
    {"MULTIPLY", "MULTIPLY: Multiple image by memory data throughout ADR", MEMORY_OVER_ROI, BOTH, qto_key_multiply},
    {"NORMALISE", "NORMALISE: Normalise ADR; divide by maximum value within ADR", NEED_NOTHING, BOTH,
     qto_key_normalise},
    {"STATISTICS", "STATISTICS: Integration statistics, average, sigma etc.", NEED_NOTHING, BOTH, maths_statistics},
    {"SUBTRACT", "SUBTRACT: Subtract memory data from current image in ADR", MEMORY_OVER_ROI, BOTH,
     qto_key_subtract},
    {"THRESHOLD", "THRESHOLD: Set minimum and/or maximum values in ADR", NEED_NOTHING, BOTH, qto_key_threshold},
    {"X^(n)", "X^(n): Raise elements to a required power", NEED_NOTHING, BOTH, qto_key_raise_to_a_power},
    {"SCALED SUB", "SCALED SUB: Interactive adjustment of scaled subtraction", MEMORY_OVER_ROI, BOTH,
     maths_scaled_subtraction},
};
const QtoMenuEntry maths_entry{"MATHS", maths_rows};

// ---- Filters ----------------------------------------------------------------------------

void filter_help(QtoCall& c)
{
    const std::string lines[3] = {"     Welcome to the QALTO  Filteral operations menu.", "",
                                  "The commands here allow you to perform filter operations."};
    gs_message(3, 3, lines, c.status);
}

// MEDIAN and SMOOTH filter the region into the memory, which then takes the
// data's descriptors, axes and pixel sizes and is exchanged with the data,
// so that the result is shown.
constexpr QtoMenuRow filter_rows[] = {
    {"EXIT", "EXIT: Exit QALTO", NEED_NOTHING, NONE, qto_menu_exit},
    {"?", "?: This help on the menu choices", NEED_NOTHING, BOTH, qto_menu_list},
    {"HELP", "HELP: Help text on this graphical menu", NEED_NOTHING, BOTH, filter_help},
    {"EXCHANGE", "EXCHANGE: Swap current data with the \"memory\"", MEMORY_ARRAYS, BOTH, qto_key_exchange},
    {"FULL", "FULL: View image of full data", NEED_NOTHING, BOTH, qto_gui_item_full_display},
    {"MEDIAN", "MEDIAN: Apply median filter of specified size", MEMORY_ARRAYS, BOTH, qto_key_median_filter},
    {"SMOOTH", "SMOOTH: (Blur) using top-hat convolution of specified size", MEMORY_ARRAYS, BOTH, qto_key_blur},
    {"ZOOM IN", "ZOOM IN: Define smaller graphical display region", NEED_NOTHING, BOTH, qto_gui_item_zoomin},
};
const QtoMenuEntry filter_entry{"FILTER", filter_rows};

// ---- Geometric operations -----------------------------------------------------------------

void geometric_help(QtoCall& c)
{
    const std::string lines[3] = {"     Welcome to the QALTO  Geometrical operations menu.", "",
                                  "The commands here allow you to perform geometric operations."};
    gs_message(3, 3, lines, c.status);
}

// A YES/NO question answered through the window, with the current value as the default; false when
// it was not answered.
bool ask_yes_no(std::string_view prompt, std::string_view help, bool& value, std::int32_t& status)
{
    const std::string help_line[1] = {std::string(help)};
    const std::string error_line[1] = {"\"YES\" or \"NO\""};
    gs_inpl(false, false, true, true, prompt, 1, help_line, 1, error_line, value, status);
    return status == STATUS_GOOD;
}

// Reverses the active region in place, left to right and/or top to bottom, along with the
// variances when they are kept.
void geometric_flip(QtoCall& c)
{
    if (!ask_yes_no("FLIP LEFT / RIGHT", "Click \"YES\" to reverse the elements horizontally", state.flip_lr,
                    c.status))
        return;
    // Both answers are taken before anything changes: an escape at the second question keeps the
    // first answer as the next default but flips nothing.
    if (!ask_yes_no("FLIP TOP / BOTTOM", "Click \"YES\" to reverse the elements vertically", state.flip_tb,
                    c.status))
        return;
    const QtoSizes s = c.sizes();
    const QtoRegion r = c.roi();
    // The horizontal pass runs before the vertical one; with both answers NO, the loop does
    // nothing.
    for (const bool along_x : {true, false}) {
        if (!(along_x ? state.flip_lr : state.flip_tb)) continue;
        qto_flip_region(along_x, c.run.variances_exist, s.xmaxdat, s.ymaxdat, r.xstrelm, r.ystrelm, r.xendelm,
                        r.yendelm, c.cur().data, variances(c), c.status);
    }
}

// A rotation and translation into the memory, shown at once with the
// data's pixel sizes unless the operation refused.
void geometric_transform(QtoCall& c)
{
    // The flag starts non-zero, so the memory is shown only when qto_transform sets it to 0.
    int flag = 1;
    qto_transform(true, c.xmaxdat, c.ymaxdat, c.cur(), c.run.variances_exist, flag, c.mem(), c.status);
    if (flag == 0) qto_key_show_memory(c, true);
}

// EXTEND and FLIP change the current data in place; the others write into
// the memory, which is then shown (REFLECT and TRANSFORM with the data's
// pixel sizes, TRANSPOSE with them exchanged, RE-BIN with its own).
constexpr QtoMenuRow geometric_rows[] = {
    {"EXIT", "EXIT: Exit QALTO", NEED_NOTHING, NONE, qto_menu_exit},
    {"EXCHANGE", "EXCHANGE: Swap current data with the \"memory\"", MEMORY_ARRAYS, BOTH, qto_key_exchange},
    {"EXTEND", "EXTEND: Make the defined data region larger", NEED_NOTHING, BOTH, qto_key_extend},
    {"FLIP", "FLIP: Top to bottom, and/or left to right element exchange", NEED_NOTHING, BOTH, geometric_flip},
    {"?", "?: This help on the menu choices", NEED_NOTHING, BOTH, qto_menu_list},
    {"FULL", "FULL: View image of full data", NEED_NOTHING, BOTH, qto_gui_item_full_display},
    {"REFLECT", "REFLECT: Mirror Reflection about line defined by 2 points", MEMORY_ARRAYS, BOTH, qto_key_reflect},
    {"TRANSPOSE", "TRANSPOSE: Active data region element tranposition", MEMORY_ARRAYS, BOTH, qto_key_transpose},
    {"HELP", "HELP: Help text on this graphical menu", NEED_NOTHING, BOTH, geometric_help},
    {"RE-BIN", "RE-BIN: Re-bin pixels by integer or non-integer factors", MEMORY_ARRAYS, BOTH, qto_key_rebin},
    {"TRANSFORM", "TRANSFORM: Rotate about a fixed point and translate", MEMORY_ARRAYS, BOTH, geometric_transform},
    {"ZOOM IN", "ZOOM IN: Define smaller graphical display region", NEED_NOTHING, BOTH, qto_gui_item_zoomin},
};
const QtoMenuEntry geometric_entry{"GEOMETRIC", geometric_rows};

// Checks the dimensions of the common arrays before a menu is built; the position text names the
// caller in any error.
bool sizes_bad(std::string_view pos, std::int32_t& status)
{
    const QtoComArrays& com = qto_com_arrays();
    return qto_sizes_bad(com.xmaxdat, com.ymaxdat, pos, status);
}

// A sub-menu starts over its caller's picture: only the menu is drawn.
QtoMenu sub_menu(std::span<const QtoMenuRow> rows, QtoMenuLayout layout,
                 std::array<std::string_view, 4> welcome = {})
{
    // A sub-menu has no help-text routine of its own.
    QtoMenu m = qto_gui_menu(rows, nullptr, welcome, layout);
    // The first cycle draws only the menu, leaving the caller's picture on screen.
    m.first = QtoRedraw::menu;
    return m;
}

} // namespace

void qto_gui_ip(QtoRun& run, std::int32_t& status)
{
    // Bad array sizes leave the status set and nothing is drawn.
    if (sizes_bad("Subroutine QTO_GUI_IP V0.15 ", status)) return;
    // Built once, at the first call, and reused on later entries to the interface.
    static const QtoMenu menu =
        qto_gui_menu(ip_rows, qto_gui_iphelp,
                     {"WELCOME TO THE GENERAL", "IMAGE PROCESSING GUI", "PRESS \"INPUT\" TO", "SELECT A FILE"},
                     {0, 4, 12, 9});
    // Runs the menu cycle until its EXIT row is chosen or the status goes bad.
    qto_gui_run(menu, run, nullptr, status);
}

void qto_gui_maths(QtoRun& run, std::int32_t& status)
{
    if (sizes_bad("Subroutine QTO_GUI_MATHS V0.6 ", status)) return;
    // The maths, filter and geometric menus are each built once on first entry, with the caller's
    // picture kept under them.
    static const QtoMenu menu = sub_menu(maths_rows, {1, 4, 12, 9});
    qto_gui_run(menu, run, nullptr, status);
}

void qto_gui_filter(QtoRun& run, std::int32_t& status)
{
    if (sizes_bad("Subroutine QTO_GUI_FILTER V0.2 ", status)) return;
    static const QtoMenu menu = sub_menu(filter_rows, {1, 3, 12, 9});
    qto_gui_run(menu, run, nullptr, status);
}

void qto_gui_geometric(QtoRun& run, std::int32_t& status)
{
    if (sizes_bad("Subroutine QTO_GUI_GEOMETRIC V0.8 ", status)) return;
    static const QtoMenu menu = sub_menu(geometric_rows, {0, 4, 12, 9},
                                         {"WELCOME TO THE GENERAL", "IMAGE PROCESSING GUI", "GEOMETRIC SUB-MENU", ""});
    qto_gui_run(menu, run, nullptr, status);
}

void qto_gui_ip_reset_for_tests()
{
    // Restores the saved answers, so each test starts from the same defaults.
    state = IpState{};
}
