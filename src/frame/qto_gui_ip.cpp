// The general image-processing interface and its three sub-menus: maths
// (constants, arithmetic with the memory, logarithm, normalisation,
// thresholds, powers, scaled subtraction), filters (results into the
// memory, then exchanged) and geometric operations (flip in place, others
// into the memory, then exchanged). Each is a table of items run by the
// interface loop; an item whose operation is not part of this build has
// no handler and says so.
#include "frame/qto_gui.hpp"
#include "frame/qto_gui_interfaces.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma_array.hpp"
#include "ops/display/qto_geometric.hpp"
#include "ops/display/qto_filters.hpp"
#include "ops/display/qto_pixel.hpp"
#include "ops/display/qto_statistics.hpp"

#include <array>

namespace {

// Saved answers of the sub-menus, offered as defaults at their next use.
struct IpState {
    // Offered at the first "SCALAR +" of the run; each answer given later replaces it and becomes
    // the next default.
    float addition_constant = 1.0f;
    // With this default the region is multiplied by 1 / 0.5 = 2, and its variances by 4.
    float division_constant = 0.5f;
    float multiple_constant = 2.0f;
    // The flip answers start as YES. With both kept, one "FLIP" reverses the region both ways,
    // which turns it half a turn.
    bool flip_lr = true;
    bool flip_tb = true;
};

// One copy for the whole run. The maths and geometric sub-menus share it, so a saved answer
// survives leaving and re-entering them.
IpState state;

// The sizes and the region of interest of the current data.
struct Region {
    // xmax and ymax are the program array sizes, which every array operation needs for indexing.
    // xs..ye are the current data's region of interest.
    int xmax, ymax, xs, ys, xe, ye;
};

// Reads the sizes from the shared arrays and the region from the current data each time it is
// called. An item that moves the region is then seen by the next item.
Region region(const QtoGuiContext& c)
{
    const QtoDataSet& d = c.cur();
    return {c.com.xmaxdat, c.com.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm};
}

// Every data, axis and variance handle of a data set is taken as an array of floats.
float* fdata(void* handle) { return static_cast<float*>(handle); }

// The variances of the current data, when they are kept.
float* variances(const QtoGuiContext& c)
{
    // Null when the run keeps no variances. The operations that accept variances also get the flag
    // c.run.variances_exist, so they do not read this pointer then.
    return c.run.variances_exist ? fdata(c.cur().variances) : nullptr;
}

// A real question of the maths menu; false when it was not answered.
bool ask_real(std::string_view prompt, std::string_view help, float& value, std::int32_t& status)
{
    // The saved value is passed both as the offered default and as the place where the answer is
    // written.
    const std::string help_line[1] = {std::string(help)};
    const std::string error_line[1] = {"Enter real number"};
    gs_inpr(false, 0.0f, 0.0f, true, prompt, 1, help_line, 1, error_line, value, status);
    // Any status other than good, including the user's escape, makes the item return without
    // acting. The status is left for the loop to judge.
    return status == STATUS_GOOD;
}

// ---- Image processing ----------------------------------------------------------------

void ip_unzoom(QtoGuiContext& c)
{
    QtoDataSet& d = c.cur();
    // Enlarges the region of interest held in the current data in place, within its defined extent
    // xnumdat by ynumdat.
    gs_inp_unzoom(d.xnumdat, d.ynumdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, c.status);
}

// Each sub-menu runs its own nested loop. Its items are marked MENU, so on return only the menu is
// redrawn over the sub-menu's last picture.
void ip_maths(QtoGuiContext& c) { qto_gui_maths(c.run, c.status); }
void ip_filter(QtoGuiContext& c) { qto_gui_filter(c.run, c.status); }
void ip_geometric(QtoGuiContext& c) { qto_gui_geometric(c.run, c.status); }

// Short names for the three redraw kinds used in the item tables below.
constexpr QtoRedraw BOTH = QtoRedraw::both, MENU = QtoRedraw::menu, NONE = QtoRedraw::none;

// The table's order is the order the items appear in the menu. An item with needs_data set is
// refused with a warning while no data are defined.
constexpr QtoGuiItem ip_items[] = {
    {"EXIT", "EXIT: Exit QALTO", false, NONE, qto_gui_item_exit},
    {"DISPLAY", "DISPLAY: Further graphical display possibilities", true, BOTH, qto_gui_item_display},
    {"EXCHANGE", "EXCHANGE: Swap current data with the \"memory\"", false, BOTH, qto_gui_item_exchange},
    {"FILTER", "FILTER: Filtering and smoothing operations", true, MENU, ip_filter},
    {"?", "?: This help on the menu choices", false, BOTH, qto_gui_item_help_lines},
    {"FULL", "FULL: View image of full data", false, BOTH, qto_gui_item_full},
    {"GEOMETRIC", "GEOMETRIC: Geometrical operations on data", true, MENU, ip_geometric},
    {"INPUT", "INPUT: Input data from a file on disk", false, BOTH, qto_gui_item_input},
    {"HELP", "HELP: Help text on this grphical menu", false, BOTH, qto_gui_item_help},
    {"OPTIONS", "OPTIONS: Further display control menu", false, MENU, qto_gui_item_options},
    {"OUTPUT", "OUTPUT: Save data in an output file", true, BOTH, qto_gui_item_output},
    {"MATHS", "MATHS: Maths operations, with scalars or element by element", true, MENU, ip_maths},
    {"PRINT", "PRINT: Output current graphics to PostScript file", true, MENU, qto_gui_item_print},
    {"MOVEMENT", "MOVEMENT: Easily controlled movement around an image", true, MENU, qto_gui_item_movement},
    {"UN-ZOOM", "UN-ZOOM: Zoom out to see more of the data", false, BOTH, ip_unzoom},
    {"ZOOM IN", "ZOOM IN: Graphical region definition", true, BOTH, qto_gui_item_zoomin},
    {"Z-SCALING", "Z-SCALING: Automatic or user control of intensity display range", true, MENU,
     qto_gui_item_zscale},
};

// No title line and no masked image. The welcome box is shown until "INPUT" defines data. Items
// are laid out in 4 columns in a portrait window, with widths 12 and 9.
const QtoGuiInterface ip_interface = {
    "", ip_items, qto_gui_iphelp, {"WELCOME TO THE GENERAL", "IMAGE PROCESSING GUI", "PRESS \"INPUT\" TO",
                                   "SELECT A FILE"},
    4, 12, 9, false};

// ---- Maths ---------------------------------------------------------------------------

void maths_help(QtoGuiContext& c)
{
    const std::string lines[3] = {"     Welcome to the QALTO  Mathematical operations menu.", "",
                                  "The commands here allow you to perform maths operations."};
    // Shows the three lines, the middle one empty, as the maths menu's help in place of a help
    // text.
    gs_message(3, 3, lines, c.status);
}

void maths_add_constant(QtoGuiContext& c)
{
    if (!ask_real("ADDITION CONSTANT", "Enter value to add to active data region", state.addition_constant,
                  c.status))
        return;
    // Adding zero would change nothing, so the item returns at once. The variances are never
    // touched, because adding a constant leaves them as they are.
    if (state.addition_constant == 0.0f) return;
    const Region r = region(c);
    ma_rcadd(r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye, state.addition_constant, fdata(c.cur().data), c.status);
}

void maths_divide_constant(QtoGuiContext& c)
{
    if (!ask_real("DIVISION CONSTANT", "Enter value to divide active data region", state.division_constant,
                  c.status))
        return;
    // A zero divisor is refused with a warning box and nothing is changed. The saved answer stays
    // zero, so it is offered again next time.
    if (state.division_constant == 0.0f) return qto_gui_warning("NOT POSSIBLE TO DIVIDE BY ZERO", c.status);
    // Dividing by one is skipped as a no-op.
    if (state.division_constant == 1.0f) return;
    // Division is done as a multiplication by the reciprocal. For example, 4 gives 0.25 for the
    // data and 0.0625 for the variances.
    const float factor = 1.0f / state.division_constant;
    const Region r = region(c);
    ma_rcmult(r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye, factor, fdata(c.cur().data), c.status);
    // Scaling a value by f scales its variance by f squared.
    if (c.run.variances_exist)
        ma_rcmult(r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye, factor * factor, variances(c), c.status);
}

void maths_multiply_constant(QtoGuiContext& c)
{
    if (!ask_real("MULTIPLICATION CONSTANT", "Enter value to multiple active data region",
                  state.multiple_constant, c.status))
        return;
    // Unlike division, no value is refused here. A factor of zero clears the region and its
    // variances.
    const float factor = state.multiple_constant;
    const Region r = region(c);
    ma_rcmult(r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye, factor, fdata(c.cur().data), c.status);
    if (c.run.variances_exist)
        ma_rcmult(r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye, factor * factor, variances(c), c.status);
}

// The memory's values and variances over the region of interest.
bool memory_covers(QtoGuiContext& c) { return qto_gui_memory_ok(QtoMemoryNeed::covers_roi, c.run, c.com, c.status); }

// Refused unless the memory is defined over the whole region of interest. In that case the warning
// from qto_gui_memory_ok has already been shown.
void maths_add_or_subtract(QtoGuiContext& c, bool subtract)
{
    if (!memory_covers(c)) return;
    const Region r = region(c);
    // Both operations take the same arguments, so one call serves both. The memory has the same
    // program sizes as the current data, which is why the sizes are passed for both arrays.
    auto op = subtract ? ma_rsubtract : ma_radd;
    op(r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye, fdata(c.mem().data), r.xmax, r.ymax, fdata(c.cur().data), c.status);
    // Variances are added for subtraction too. The variance of a sum or of a difference is the sum
    // of the variances.
    if (c.run.variances_exist)
        ma_radd(r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye, fdata(c.mem().variances), r.xmax, r.ymax, variances(c),
                c.status);
}

void maths_add(QtoGuiContext& c) { maths_add_or_subtract(c, false); }
void maths_subtract(QtoGuiContext& c) { maths_add_or_subtract(c, true); }

void maths_multiply(QtoGuiContext& c)
{
    if (!memory_covers(c)) return;
    const Region r = region(c);
    // The variances of the product from the values before it.
    if (c.run.variances_exist)
        ma_rvarmult(r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye, fdata(c.mem().data), fdata(c.mem().variances), r.xmax,
                    r.ymax, fdata(c.cur().data), variances(c), c.status);
    // This runs after ma_rvarmult. The product overwrites the current values, which the variance
    // step still needed.
    ma_rmultiply(r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye, fdata(c.mem().data), r.xmax, r.ymax, fdata(c.cur().data),
                 c.status);
}

void maths_divide(QtoGuiContext& c)
{
    if (!memory_covers(c)) return;
    const Region r = region(c);
    // The memory's variances are null when none are kept, in step with the flag passed first.
    qto_divide(r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye, c.run.variances_exist, fdata(c.mem().data),
               c.run.variances_exist ? fdata(c.mem().variances) : nullptr, fdata(c.cur().data), variances(c),
               c.status);
}

void maths_log(QtoGuiContext& c)
{
    const Region r = region(c);
    // Works in place on the region of interest of the current data, and on its variances when they
    // are kept.
    qto_logarithm(true, r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye, c.run.variances_exist, fdata(c.cur().data),
                  variances(c), c.status);
}

void maths_normalise(QtoGuiContext& c)
{
    const Region r = region(c);
    // Normalises the region in place, together with its variances when they are kept.
    qto_normalise(r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye, c.run.variances_exist, fdata(c.cur().data),
                  variances(c), c.status);
}

void maths_threshold(QtoGuiContext& c)
{
    const Region r = region(c);
    // Only the values are limited; no variances are passed.
    qto_threshold(true, r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye, fdata(c.cur().data), c.status);
}

void maths_power(QtoGuiContext& c)
{
    const Region r = region(c);
    qto_power(true, r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye, c.run.variances_exist, fdata(c.cur().data),
              variances(c), c.status);
}

void maths_statistics(QtoGuiContext& c)
{
    const QtoDataSet& d = c.cur();
    const Region r = region(c);
    // Reads the region, axes and labels without changing the data. The item is still marked BOTH,
    // so everything is redrawn afterwards.
    qto_gstatistics(r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye, static_cast<const float*>(d.xaxis),
                    static_cast<const float*>(d.yaxis), static_cast<const float*>(d.data), d.title, d.xlabel,
                    d.ylabel, d.zlabel, c.status);
}

void maths_scaled_subtraction(QtoGuiContext& c)
{
    if (!memory_covers(c)) return;
    const QtoDataSet& d = c.cur();
    const Region r = region(c);
    // The memory's values are only read and the current data are written. The pixel sizes, axes
    // and labels are passed so the adjustment can be shown interactively.
    qto_gui_scaledsub(d.x_pixel_size, d.y_pixel_size, r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye,
                      static_cast<const float*>(d.xaxis), static_cast<const float*>(d.yaxis),
                      static_cast<const float*>(c.mem().data), d.title, d.xlabel, d.ylabel, d.zlabel,
                      fdata(d.data), c.status);
}

// No item here asks for data. The menu is reached only through "MATHS", which needs data itself.
constexpr QtoGuiItem maths_items[] = {
    {"EXIT", "EXIT: Exit QALTO", false, NONE, qto_gui_item_exit},
    {"?", "?: This help on the menu choices", false, BOTH, qto_gui_item_help_lines},
    {"HELP", "HELP: Help text on this grphical menu", false, BOTH, maths_help},
    {"SCALAR +", "SCALAR +: Add a constant to all active data region elements", false, BOTH, maths_add_constant},
    {"SCALAR /", "SCALAR /: Divide all ADR elements by a constant", false, BOTH, maths_divide_constant},
    {"SCALAR *", "SCALAR *: Multiply all ADR elements by a constant", false, BOTH, maths_multiply_constant},
    {"ADD", "ADD: Add memory data to current image throughout ADR", false, BOTH, maths_add},
    {"DIVIDE", "DIVIDE: Divide current image by memory data throughout ADR", false, BOTH, maths_divide},
    {"LOG(10)", "LOG(10): Take logarithm, base 10, of data throughout ADR", false, BOTH, maths_log},
    {"MULTIPLY", "MULTIPLY: Multiple image by memory data throughout ADR", false, BOTH, maths_multiply},
    {"NORMALISE", "NORMALISE: Normalise ADR; divide by maximum value within ADR", false, BOTH, maths_normalise},
    {"STATISTICS", "STATISTICS: Integration statistics, average, sigma etc.", false, BOTH, maths_statistics},
    {"SUBTRACT", "SUBTRACT: Subtract memory data from current image in ADR", false, BOTH, maths_subtract},
    {"THRESHOLD", "THRESHOLD: Set minimum and/or maximum values in ADR", false, BOTH, maths_threshold},
    {"X^(n)", "X^(n): Raise elements to a required power", false, BOTH, maths_power},
    {"SCALED SUB", "SCALED SUB: Interactive adjustment of scaled subtraction", false, BOTH,
     maths_scaled_subtraction},
};

// No help text and no welcome lines. "HELP" is handled by maths_help instead, and the sub-menu
// starts over its caller's picture.
const QtoGuiInterface maths_interface = {"", maths_items, nullptr, {}, 4, 12, 9, false};

// ---- Filters ----------------------------------------------------------------------------

void filter_help(QtoGuiContext& c)
{
    const std::string lines[3] = {"     Welcome to the QALTO  Filteral operations menu.", "",
                                  "The commands here allow you to perform filter operations."};
    // Shows the filter menu's three help lines.
    gs_message(3, 3, lines, c.status);
}

// The exchange that brings a result from the memory into the current
// data: "MEMORY DOES NOT EXIST" without memory arrays.
void exchange(QtoGuiContext& c) { qto_gui_item_exchange(c); }

// A filter of the region into the memory (FILTER given the sizes and the
// region), after which the memory takes the data's descriptors, axes and
// pixel sizes and is exchanged with the data, so that the result is shown.
template <typename Filter>
void filter_into_memory(QtoGuiContext& c, Filter filter)
{
    // Only the memory arrays must exist. Their previous contents are overwritten by the result.
    if (!qto_gui_memory_ok(QtoMemoryNeed::arrays, c.run, c.com, c.status)) return;
    const Region r = region(c);
    // The filter reads the current data and writes the memory over the same region.
    filter(r);
    // A failed filter stops before the exchange, so the current data stay the ones shown.
    if (c.status != STATUS_GOOD) return;
    QtoDataSet& cur = c.cur();
    QtoDataSet& mem = c.mem();
    // Gives the memory the current data's descriptors and axes, as the comment above the template
    // describes, before the swap.
    qto_complete_memory(r.xmax, r.ymax, true, cur, mem, c.status);
    if (c.status != STATUS_GOOD) return;
    mem.x_pixel_size = cur.x_pixel_size;
    mem.y_pixel_size = cur.y_pixel_size;
    // Swaps directly, because the arrays were already checked above. The original data end up in
    // the memory, so a later "EXCHANGE" brings them back.
    qto_exchange(c.com.xmaxdat, c.com.ymaxdat, c.com.current, c.com.memory, c.status);
}

void filter_median(QtoGuiContext& c)
{
    filter_into_memory(c, [&c](const Region& r) {
        // The median filter has no variance output.
        qto_medianfilter(true, r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye, fdata(c.cur().data), fdata(c.mem().data),
                         c.status);
    });
}

void filter_smooth(QtoGuiContext& c)
{
    filter_into_memory(c, [&c](const Region& r) {
        // The blurred variances go into the memory's variances only when the run keeps them.
        qto_blur(true, r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye, c.run.variances_exist, fdata(c.cur().data),
                 variances(c), fdata(c.mem().data), c.run.variances_exist ? fdata(c.mem().variances) : nullptr,
                 c.status);
    });
}

// "FULL" here is the display variant, which also resets the automatic graph region.
constexpr QtoGuiItem filter_items[] = {
    {"EXIT", "EXIT: Exit QALTO", false, NONE, qto_gui_item_exit},
    {"?", "?: This help on the menu choices", false, BOTH, qto_gui_item_help_lines},
    {"HELP", "HELP: Help text on this graphical menu", false, BOTH, filter_help},
    {"EXCHANGE", "EXCHANGE: Swap current data with the \"memory\"", false, BOTH, exchange},
    {"FULL", "FULL: View image of full data", false, BOTH, qto_gui_item_full_display},
    {"MEDIAN", "MEDIAN: Apply median filter of specified size", false, BOTH, filter_median},
    {"SMOOTH", "SMOOTH: (Blur) using top-hat convolution of specified size", false, BOTH, filter_smooth},
    {"ZOOM IN", "ZOOM IN: Define smaller graphical display region", false, BOTH, qto_gui_item_zoomin},
};

// Laid out in 3 columns instead of the 4 used by the other menus of this file.
const QtoGuiInterface filter_interface = {"", filter_items, nullptr, {}, 3, 12, 9, false};

// ---- Geometric operations -----------------------------------------------------------------

void geometric_help(QtoGuiContext& c)
{
    const std::string lines[3] = {"     Welcome to the QALTO  Geometrical operations menu.", "",
                                  "The commands here allow you to perform geometric operations."};
    gs_message(3, 3, lines, c.status);
}

bool ask_yes_no(std::string_view prompt, std::string_view help, bool& value, std::int32_t& status)
{
    const std::string help_line[1] = {std::string(help)};
    const std::string error_line[1] = {"\"YES\" or \"NO\""};
    // The logical counterpart of ask_real. The saved answer is offered and replaced.
    gs_inpl(false, false, true, true, prompt, 1, help_line, 1, error_line, value, status);
    return status == STATUS_GOOD;
}

void geometric_flip(QtoGuiContext& c)
{
    // Both questions are answered before anything is changed. An escape at the second leaves the
    // data untouched.
    if (!ask_yes_no("FLIP LEFT / RIGHT", "Click \"YES\" to reverse the elements horizontally", state.flip_lr,
                    c.status))
        return;
    if (!ask_yes_no("FLIP TOP / BOTTOM", "Click \"YES\" to reverse the elements vertically", state.flip_tb,
                    c.status))
        return;
    const Region r = region(c);
    // Left/right is done first, then top/bottom, each only if its answer is YES. The flips work in
    // place in the current data, so no memory is needed.
    for (const bool along_x : {true, false}) {
        if (!(along_x ? state.flip_lr : state.flip_tb)) continue;
        qto_flip_region(along_x, c.run.variances_exist, r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye,
                        fdata(c.cur().data), variances(c), c.status);
    }
}

void geometric_extend(QtoGuiContext& c)
{
    QtoDataSet& d = c.cur();
    // Works in place on the current data. It may change the defined extent and region, with the
    // axes and variances following.
    qto_extend(true, c.com.xmaxdat, c.com.ymaxdat, c.run.variances_exist, d.xnumdat, d.ynumdat, d.xstrelm,
               d.ystrelm, d.xendelm, d.yendelm, fdata(d.xaxis), fdata(d.yaxis), fdata(d.data), variances(c),
               c.status);
}

// A geometric result in the memory takes the data's pixel sizes (exchanged
// by a transposition) and is brought into the current data, unless the
// operation refused.
void geometric_result(QtoGuiContext& c, int flag, bool transposed)
{
    // Callers start flag at 1, so anything other than 0 after the operation is taken as a refusal
    // and nothing is exchanged.
    if (c.status != STATUS_GOOD || flag != 0) return;
    const QtoDataSet& d = c.cur();
    QtoDataSet& m = c.mem();
    // A transposition swaps the axes, so the pixel sizes are swapped too. For example, 100 by 50
    // becomes 50 by 100.
    m.x_pixel_size = transposed ? d.y_pixel_size : d.x_pixel_size;
    m.y_pixel_size = transposed ? d.x_pixel_size : d.y_pixel_size;
    exchange(c);
}

// The memory arrays a result is written into ("MEMORY DOES NOT EXIST").
bool memory_arrays(QtoGuiContext& c)
{
    return qto_gui_memory_ok(QtoMemoryNeed::arrays, c.run, c.com, c.status);
}

void geometric_reflect(QtoGuiContext& c)
{
    if (!memory_arrays(c)) return;
    // Starts as a refusal, so the result is kept only if qto_reflect sets it to 0.
    int flag = 1;
    qto_reflect(true, c.com.xmaxdat, c.com.ymaxdat, c.cur(), c.run.variances_exist, flag, c.mem(), c.status);
    geometric_result(c, flag, false);
}

void geometric_transpose(QtoGuiContext& c)
{
    if (!memory_arrays(c)) return;
    int flag = 1;
    // Passes transposed = true so geometric_result swaps the pixel sizes.
    qto_transpose(true, c.com.xmaxdat, c.com.ymaxdat, c.cur(), c.run.variances_exist, flag, c.mem(), c.status);
    geometric_result(c, flag, true);
}

void geometric_transform(QtoGuiContext& c)
{
    if (!memory_arrays(c)) return;
    int flag = 1;
    // Uses the same refusal convention as reflect, with the pixel sizes kept as they are.
    qto_transform(true, c.com.xmaxdat, c.com.ymaxdat, c.cur(), c.run.variances_exist, flag, c.mem(), c.status);
    geometric_result(c, flag, false);
}

// The re-binning sets the memory's pixel sizes itself.
void geometric_rebin(QtoGuiContext& c)
{
    if (!memory_arrays(c)) return;
    QtoDataSet& d = c.cur();
    QtoDataSet& m = c.mem();
    // Starts at -1 rather than 1. Any value other than 0 still counts as a refusal below.
    int flag = -1;
    qto_rebin(true, d.x_pixel_size, d.y_pixel_size, c.com.xmaxdat, c.com.ymaxdat, fdata(d.xaxis), fdata(d.yaxis),
              fdata(d.data), variances(c), d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, c.run.variances_exist, flag,
              fdata(m.xaxis), fdata(m.yaxis), fdata(m.data), fdata(m.variances), m.xstrelm, m.ystrelm, m.xendelm,
              m.yendelm, m.xnumdat, m.ynumdat, m.x_pixel_size, m.y_pixel_size, c.status);
    // The labels are copied whether or not the re-binning succeeded.
    m.title = d.title;
    m.xlabel = d.xlabel;
    m.ylabel = d.ylabel;
    m.zlabel = d.zlabel;
    if (c.status != STATUS_GOOD || flag != 0) return;
    // Only a successful re-binning marks the memory as defined before it becomes the current data.
    m.defined = true;
    exchange(c);
}

// No item asks for data. The menu is reached only through "GEOMETRIC", which does.
constexpr QtoGuiItem geometric_items[] = {
    {"EXIT", "EXIT: Exit QALTO", false, NONE, qto_gui_item_exit},
    {"EXCHANGE", "EXCHANGE: Swap current data with the \"memory\"", false, BOTH, exchange},
    {"EXTEND", "EXTEND: Make the defined data region larger", false, BOTH, geometric_extend},
    {"FLIP", "FLIP: Top to bottom, and/or left to right element exchange", false, BOTH, geometric_flip},
    {"?", "?: This help on the menu choices", false, BOTH, qto_gui_item_help_lines},
    {"FULL", "FULL: View image of full data", false, BOTH, qto_gui_item_full_display},
    {"REFLECT", "REFLECT: Mirror Reflection about line defined by 2 points", false, BOTH, geometric_reflect},
    {"TRANSPOSE", "TRANSPOSE: Active data region element tranposition", false, BOTH, geometric_transpose},
    {"HELP", "HELP: Help text on this graphical menu", false, BOTH, geometric_help},
    {"RE-BIN", "RE-BIN: Re-bin pixels by integer or non-integer factors", false, BOTH, geometric_rebin},
    {"TRANSFORM", "TRANSFORM: Rotate about a fixed point and translate", false, BOTH, geometric_transform},
    {"ZOOM IN", "ZOOM IN: Define smaller graphical display region", false, BOTH, qto_gui_item_zoomin},
};

// The fourth welcome line is empty.
const QtoGuiInterface geometric_interface = {
    "", geometric_items, nullptr, {"WELCOME TO THE GENERAL", "IMAGE PROCESSING GUI", "GEOMETRIC SUB-MENU", ""},
    4, 12, 9, false};

// The dimension check of an interface, with its own position.
bool sizes_bad(std::string_view pos, std::int32_t& status)
{
    // A status that is already bad returns at once and is left as it was.
    if (st_bad(status, pos)) return true;
    const QtoComArrays& com = qto_com_arrays();
    if (com.xmaxdat < 1) {
        // The two size errors are the same ones qto_gui_loop reports for sizes below 1. Here they
        // carry this interface's position string.
        st_error(status, ST_QTO + 1, pos);
        return true;
    }
    if (com.ymaxdat < 1) {
        st_error(status, ST_QTO + 2, pos);
        return true;
    }
    return false;
}

// A sub-menu starts over its caller's picture: only the menu is drawn.
QtoGuiHooks sub_menu(int fill_order)
{
    QtoGuiHooks hooks;
    // The caller's picture stays on the screen until the first item redraws it.
    hooks.draw_first = false;
    hooks.fill_order = fill_order;
    return hooks;
}

} // namespace

void qto_gui_ip(QtoRun& run, std::int32_t& status)
{
    if (sizes_bad("Subroutine QTO_GUI_IP V0.15 ", status)) return;
    // The top image-processing menu uses plain hooks, so its first cycle draws the data, or the
    // welcome box when there are none.
    qto_gui_loop(ip_interface, QtoGuiHooks{}, run, status);
}

void qto_gui_maths(QtoRun& run, std::int32_t& status)
{
    if (sizes_bad("Subroutine QTO_GUI_MATHS V0.6 ", status)) return;
    // The maths and filter sub-menus use fill order 1, and the geometric one uses 0. This matters
    // only in windows of format other than 1 or 3.
    qto_gui_loop(maths_interface, sub_menu(1), run, status);
}

void qto_gui_filter(QtoRun& run, std::int32_t& status)
{
    if (sizes_bad("Subroutine QTO_GUI_FILTER V0.2 ", status)) return;
    qto_gui_loop(filter_interface, sub_menu(1), run, status);
}

void qto_gui_geometric(QtoRun& run, std::int32_t& status)
{
    if (sizes_bad("Subroutine QTO_GUI_GEOMETRIC V0.8 ", status)) return;
    qto_gui_loop(geometric_interface, sub_menu(0), run, status);
}

void qto_gui_ip_reset_for_tests()
{
    // Brings every saved answer back to its starting default for the next test.
    state = IpState{};
}
