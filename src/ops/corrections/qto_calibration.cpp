// The detector-calibration keyboard sub-menu qto_calibration and its help
// text qto_help_calibrate. Owns the sub-menu's work state, kept for the
// whole run: the grid peak table, the distortion spline set, the
// look-up-table flags and the values offered as defaults.
#include "ops/corrections/qto_corrections.hpp"
#include "ops/corrections/qto_corrections_internal.hpp"

#include "io/io.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <array>

namespace {

QtoCalibrationState state;

// What a command needs before it can run, tested in the order given.
enum class Need { peaks, set, set_fit_peaks, set_then_exit, memory, table_fast, table_store };

// The command runs with these; it may set the next command itself.
struct Call {
    bool memory_exist;
    int xmaxdat, ymaxdat;
    QtoDataSet& cur;
    QtoDataSet& mem;
    std::string& command; // in: the command run; out: the next default
    std::int32_t& status;
};

using Action = void (*)(Call&);

// One item of the menu: its needs and its action, which proposes the next
// command (an action that does not keeps the item as the default; so does
// a failed one). ACTION null: the operation is not built yet.
struct Item {
    const char* name;
    const char* help;
    std::array<Need, 2> needs;
    int num_needs;
    Action action;
};

void list_commands(Call& c);
void help(Call& c);
void input_spatial_function(Call& c);
void output_spatial_function(Call& c);
void spatial_correction(Call& c);
void size_image_display(Call& c);
void withdrawn_option(Call& c);
void flat_field(Call& c);
void xrii_flat_field(Call& c);

constexpr Need NO = Need::peaks; // filler of an unused need

constexpr int NUM_ITEMS = 30;
const Item items[NUM_ITEMS] = {
    {"?", "?: List of available commands", {NO, NO}, 0, list_commands},
    {"CALCULATE FITTED DISTORTION", "CALCULATE FITTED DISTORTION: output in memory (for X or Y)",
     {Need::set_fit_peaks, Need::memory}, 2, nullptr},
    {"DECAY CORRECTION", "DECAY CORRECTION: Correct intenisty decay (Molecular Dynamics)",
     {NO, NO}, 0, nullptr},
    {"DESTROY GRID PEAKS", "DESTROY GRID PEAKS: Set \"found\" peaks to missing peaks",
     {Need::peaks, NO}, 1, nullptr},
    {"DISPLAY DISTORTION", "DISPLAY DISTORTION: Create 2-D image in memory and display",
     {Need::peaks, NO}, 1, nullptr},
    {"EXIT", "EXIT: Exit fit sub-menu", {NO, NO}, 0, nullptr},
    {"FALSE PEAK", "FALSE PEAK: Create false peak from existing peak positions", {NO, NO}, 0, nullptr},
    {"FAST CORRECTION", "FAST CORRECTION: Using spatial distortion look-up table",
     {Need::table_fast, Need::memory}, 2, nullptr},
    {"FIND PEAKS", "FIND PEAKS: Measure centres of grid mask peaks", {NO, NO}, 0, nullptr},
    {"FIT GRID PEAKS", "FIT GRID PEAKS: Fit interpolation function to distortion",
     {Need::peaks, NO}, 1, nullptr},
    {"FLAT-FIELD CORRECTION", "FLAT-FIELD CORRECTION: Correct for source distribution, etc",
     {NO, NO}, 0, flat_field},
    {"HELP", "HELP: User help text", {NO, NO}, 0, help},
    {"INPUT SPATIAL FUNCTION", "INPUT SPATIAL FUNCTION: Recover from file distortion", {NO, NO},
     0, input_spatial_function},
    {"INVERSE DISTORTED/IDEAL", "INVERSE DISTORTED/IDEAL: definition of distortion mapping",
     {Need::peaks, NO}, 1, nullptr},
    {"LEARN HOLE PROFILE", "LEARN HOLE PROFILE: Average sub-pixel hole profile",
     {Need::peaks, Need::memory}, 2, nullptr},
    {"LINEARISE INTENSITIES", "LINEARISE INTENSITIES: Correct intensities for non-linearity",
     {NO, NO}, 0, nullptr},
    {"LOAD LOOK-UP TABLE", "LOAD LOOK-UP TABLE: Input distortions LUT from a file", {NO, NO}, 0, nullptr},
    {"LOOK-UP TABLE (SPATIAL DISTORTION)",
     "LOOK-UP TABLE (SPATIAL DISTORTION): Create look-up table", {Need::set_then_exit, NO}, 1, nullptr},
    {"OUTPUT SPATIAL FUNCTION", "OUTPUT SPATIAL FUNCTION: Save current distortion function",
     {Need::set_then_exit, NO}, 1, output_spatial_function},
    {"VASKETT CORRECTION FILE", "VASKETT CORRECTION FILE: Create VASKETT calibration file",
     {NO, NO}, 0, withdrawn_option},
    {"QUIT", "QUIT: Exit fit sub-menu", {NO, NO}, 0, nullptr},
    {"RE-CALCULATE DISTORTION", "RE-CALCULATE DISTORTION: More user choice on distortion",
     {Need::peaks, NO}, 1, nullptr},
    {"RESIDUALS OF FIT", "RESIDUALS OF FIT: Fit minus measured distortion (in memory)",
     {Need::set, Need::memory}, 2, nullptr},
    {"SAVE PEAKS", "SAVE PEAKS: Output peak position to ASCII file", {Need::peaks, NO}, 1, nullptr},
    {"SIZE (IMAGE DISPLAY)", "SIZE (IMAGE DISPLAY): Change region size for \"FIND PEAKS\"",
     {NO, NO}, 0, size_image_display},
    {"SPATIAL CORRECTION", "SPATIAL CORRECTION: Apply spatial correction function",
     {Need::set, Need::memory}, 2, spatial_correction},
    {"STORE LOOK-UP TABLE", "STORE LOOK-UP TABLE: Save distortions LUT in a file",
     {Need::table_store, NO}, 1, nullptr},
    {"TRANSFER DISTORTION", "TRANSFER DISTORTION: Save distortion values in memory",
     {Need::peaks, Need::memory}, 2, nullptr},
    {"VIEW PEAKS", "VIEW PEAKS: Examine peak positions and distortions", {Need::peaks, NO}, 1, nullptr},
    {"XRII FLAT-FIELD", "XRII FLAT-FIELD: Theoretical flat-field calculation", {NO, NO}, 0,
     xrii_flat_field},
};

std::array<std::string, NUM_ITEMS> item_names()
{
    std::array<std::string, NUM_ITEMS> names;
    for (int i = 0; i < NUM_ITEMS; ++i) names[static_cast<std::size_t>(i)] = items[i].name;
    return names;
}

std::array<std::string, NUM_ITEMS> help_lines()
{
    std::array<std::string, NUM_ITEMS> lines;
    for (int i = 0; i < NUM_ITEMS; ++i) lines[static_cast<std::size_t>(i)] = items[i].help;
    return lines;
}

const Item* find_item(std::string_view name)
{
    for (const Item& item : items)
        if (name == item.name) return &item;
    return nullptr;
}

// False, after its warning lines and with the next default set, when the
// need does not hold.
bool need_holds(Need need, Call& c)
{
    const std::string no_set =
        "WARNING: No spatial calibration function exists present, you must \"FIT GRID";
    switch (need) {
    case Need::peaks:
        if (state.peaks_exist) return true;
        io_write("WARNING: No peak centres have been found you must \"FIND PEAKS\"", c.status);
        c.command = "FIND PEAKS";
        return false;
    case Need::set:
    case Need::set_fit_peaks:
    case Need::set_then_exit:
        if (state.spatial_exist) return true;
        io_write(no_set + (need == Need::set_fit_peaks ? " PEAKS\"" : "\""), c.status);
        io_write("WARNING: to create a function.", c.status);
        c.command = need == Need::set_then_exit ? "EXIT" : "FIT GRID PEAKS";
        return false;
    case Need::memory:
        if (c.memory_exist) return true;
        io_write("WARNING: Memory arrays do not exist you must create them with \"DIMENSIONS\"",
                 c.status);
        c.command = "EXIT";
        return false;
    case Need::table_fast:
    case Need::table_store:
        if (state.dc_lut_defined) return true;
        io_write("WARNING: No spatial distortion look-up table is defined, you must use",
                 c.status);
        if (need == Need::table_fast) {
            io_write("         \"LOOK-UP TABLE (SPATIAL DISTORTION)\" or", c.status);
            io_write("         \"LOAD LOOK-UP TABLE\"", c.status);
        } else {
            io_write("         \"LOOK-UP TABLE(SPATIAL DISTORTION)\"", c.status);
        }
        c.command = "LOOK-UP TABLE (SPATIAL DISTORTION)";
        return false;
    }
    return true;
}

// ---- Commands ------------------------------------------------------------------

void list_commands(Call& c)
{
    const auto lines = help_lines();
    io_text(NUM_ITEMS, lines.data(), c.status);
    if (c.status == STATUS_GOOD) c.command = "HELP";
}

void help(Call& c)
{
    qto_help_calibrate(c.status);
    if (c.status == STATUS_GOOD) c.command = "?";
}

float* knots_x(QtoDistortionSpline& s) { return s.xknots->data(); }
float* knots_y(QtoDistortionSpline& s) { return s.yknots->data(); }
float* coefficients(QtoDistortionSpline& s) { return s.coefficients->data(); }

void input_spatial_function(Call& c)
{
    QtoSplineSet& set = state.set;
    int return_code = 0;
    qto_in_spatial(false, state.xmaxknots, state.ymaxknots, state.spline_file, return_code,
                   set.x_minimum, set.y_minimum, set.x_maximum, set.y_maximum,
                   set.cor_grid_spacing, set.x_cor_size, set.y_cor_size, set.xdis.xnumknots,
                   set.xdis.ynumknots, knots_x(set.xdis), knots_y(set.xdis),
                   coefficients(set.xdis), set.ydis.xnumknots, set.ydis.ynumknots,
                   knots_x(set.ydis), knots_y(set.ydis), coefficients(set.ydis), c.status);
    if (c.status != STATUS_GOOD) return;
    if (return_code != 0) {
        io_write("WARNING: Interpolation function coefficients have not been input", c.status);
        return;
    }
    // A refused file leaves the set and the look-up table as they were; a
    // new set makes the table out of date.
    state.spatial_exist = true;
    state.dc_lut_defined = false;
    set.distorted_space = true;
    c.command = "SPATIAL CORRECTION";
}

void output_spatial_function(Call& c)
{
    QtoSplineSet& set = state.set;
    qto_out_spatial(set.distorted_space, set.x_minimum, set.y_minimum, set.x_maximum,
                    set.y_maximum, set.cor_grid_spacing, set.x_cor_size, set.y_cor_size,
                    state.xmaxknots, state.ymaxknots, set.xdis.xnumknots, set.xdis.ynumknots,
                    knots_x(set.xdis), knots_y(set.xdis), coefficients(set.xdis),
                    set.ydis.xnumknots, set.ydis.ynumknots, knots_x(set.ydis), knots_y(set.ydis),
                    coefficients(set.ydis), c.status);
    if (c.status == STATUS_GOOD) c.command = "EXIT";
}

void spatial_correction(Call& c)
{
    QtoSplineSet& set = state.set;
    QtoDataSet& d = c.cur;
    QtoDataSet& m = c.mem;
    qto_corr_spatial(false, false, set.x_minimum, set.y_minimum, set.x_maximum, set.y_maximum,
                     set.x_cor_size, set.y_cor_size, set.xdis.xnumknots, set.xdis.ynumknots,
                     knots_x(set.xdis), knots_y(set.xdis), coefficients(set.xdis),
                     set.ydis.xnumknots, set.ydis.ynumknots, knots_x(set.ydis),
                     knots_y(set.ydis), coefficients(set.ydis), c.xmaxdat, c.ymaxdat,
                     static_cast<const float*>(d.xaxis), static_cast<const float*>(d.yaxis),
                     static_cast<const float*>(d.data), d.xstrelm, d.ystrelm, d.xendelm,
                     d.yendelm, state.y_rows, state.overload_value, static_cast<float*>(m.xaxis),
                     static_cast<float*>(m.yaxis), static_cast<float*>(m.data), m.xstrelm,
                     m.ystrelm, m.xendelm, m.yendelm, c.status);
    if (c.status != STATUS_GOOD) return;
    m.xnumdat = std::max(m.xnumdat, m.xendelm);
    m.ynumdat = std::max(m.ynumdat, m.yendelm);
    m.defined = true;
    m.title = d.title;
    m.xlabel = d.xlabel;
    m.ylabel = d.ylabel;
    m.zlabel = d.zlabel;
    m.x_pixel_size = set.x_cor_size;
    m.y_pixel_size = set.y_cor_size;
    c.command = "EXIT";
}

void size_image_display(Call& c)
{
    const std::string help_line[] = {
        "Enter number of pixels to be displayed in \"FIND PEAKS\" (each dimension)"};
    const std::string error[] = {"Enter integer with given range"};
    io_inpi(true, 50, 5000, true, "NUMBER OF PIXELS", 1, help_line, 1, error, state.num_display,
            c.status);
    if (c.status == STATUS_GOOD) c.command = "FIND PEAKS";
}

void withdrawn_option(Call& c)
{
    io_write("WARNING: The \"VASKETT CORRECTION FILE\" option has been withdrawn: such", c.status);
    io_write("         calibration files are no longer produced. Use \"OUTPUT SPATIAL", c.status);
    io_write("         FUNCTION\" to save the distortion function instead.", c.status);
}

// The flood-field image in the current data becomes a flat-field image.
void flat_field(Call& c)
{
    QtoDataSet& d = c.cur;
    qto_flatfield(c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, d.x_pixel_size,
                  d.y_pixel_size, static_cast<float*>(d.data), c.status);
    if (c.status == STATUS_GOOD) c.command = "EXIT";
}

void xrii_flat_field(Call& c)
{
    QtoDataSet& d = c.cur;
    qto_xriiflatfield(c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, d.x_pixel_size,
                      d.y_pixel_size, c.status);
    if (c.status == STATUS_GOOD) c.command = "EXIT";
}

// The work arrays of the grid peak table and the spline set; on a refused
// allocation none is kept.
void obtain_arrays(std::int32_t& status)
{
    QtoCalibrationState& s = state;
    const std::int64_t peaks = std::int64_t{s.xmax_peaks} * s.ymax_peaks;
    const std::int64_t coefficients_count = std::int64_t{s.xmaxknots - 4} * (s.ymaxknots - 4);
    auto block = [&](std::int64_t n) { return std::make_unique<IoBlock<float>>(n, status); };
    s.x_peaks = block(peaks);
    s.y_peaks = block(peaks);
    s.x_distortions = block(peaks);
    s.y_distortions = block(peaks);
    for (QtoDistortionSpline* spline : {&s.set.xdis, &s.set.ydis}) {
        spline->xknots = block(s.xmaxknots);
        spline->yknots = block(s.ymaxknots);
        spline->coefficients = block(coefficients_count);
    }
    if (status == STATUS_GOOD) {
        s.arrays_exist = true;
        return;
    }
    s.x_peaks.reset();
    s.y_peaks.reset();
    s.x_distortions.reset();
    s.y_distortions.reset();
    s.set.xdis = QtoDistortionSpline{};
    s.set.ydis = QtoDistortionSpline{};
}

void release_arrays()
{
    QtoCalibrationState& s = state;
    s.x_peaks.reset();
    s.y_peaks.reset();
    s.x_distortions.reset();
    s.y_distortions.reset();
    s.set.xdis = QtoDistortionSpline{};
    s.set.ydis = QtoDistortionSpline{};
    s.arrays_exist = false;
    s.peaks_exist = false;
    s.spatial_exist = false;
}

// After a bad status: true when the user resets it and the menu goes on.
bool reset_status(std::int32_t& status)
{
    const std::string help_line[] = {"YES: to reset \"status\" value, other exit program"};
    const std::string error[] = {"Enter YES or NO"};
    bool reset = true;
    std::int32_t own = STATUS_GOOD;
    io_inpl(false, false, true, true, "RESET \"status\"", 1, help_line, 1, error, reset, own);
    if (own != STATUS_GOOD || !reset) return false;
    st_def_system(status);
    return true;
}

void ask_destroy()
{
    const std::string help_line[] = {
        "\"YES\" to destroy peak position and fit function arrays, and recuperate",
        "program memory. \"NO\" to save peak position and fit function arrays for",
        "later re-use."};
    const std::string error[] = {"Enter YES or NO"};
    bool destroy = false;
    std::int32_t own = STATUS_GOOD;
    io_inpl(false, false, true, true, "DESTROY DYNAMIC ARRAYS", 3, help_line, 1, error, destroy,
            own);
    if (own == STATUS_GOOD && destroy) release_arrays();
}

} // namespace

const QtoCalibrationState& qto_calibration_state()
{
    return state;
}

QtoCalibrationState& qto_calibration_state_for_tests()
{
    return state;
}

void qto_calibration_reset_for_tests()
{
    state = QtoCalibrationState{};
}

void qto_calibration(bool memory_exist, bool /*variances_exist*/, std::string_view /*file_name*/,
                     int xmaxdat, int ymaxdat, QtoDataSet& current, QtoDataSet& memory,
                     std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_CALIBRATION V0.21 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    if (current.xstrelm < 1 || current.xstrelm > current.xendelm || current.xendelm > xmaxdat)
        return st_error(status, ST_QTO + 5, pos);
    if (current.ystrelm < 1 || current.ystrelm > current.yendelm || current.yendelm > ymaxdat)
        return st_error(status, ST_QTO + 6, pos);

    if (state.first_call) {
        int length = 0, retstat = 0;
        std::string format = "None";
        io_inq_keyvalue("#INPUT_FORMAT", length, format, retstat, status);
        const std::string_view used = io_used(format);
        const bool small_grid = used == "IMAGEQUANT" || used == "HAMAMATSU PHOTONICS";
        state.grid_spacing = small_grid ? 4000.0f : 5000.0f;
        state.num_display = small_grid ? 400 : 600;
        state.first_call = false;
    }
    if (!state.arrays_exist) {
        obtain_arrays(status);
        if (status != STATUS_GOOD) return;
    }

    const auto names = item_names();
    const auto lines = help_lines();
    const std::string error[] = {"Enter one of available commands (\"HELP\" for help)"};
    std::string command = state.dc_lut_defined  ? "FAST CORRECTION"
                          : state.spatial_exist ? "SPATIAL CORRECTION"
                                                : "FIND PEAKS";
    bool leave = false;
    while (!leave) {
        const std::string offered = command;
        io_menu(true, "Calibration sub-menu: ENTER COMMAND", NUM_ITEMS, lines.data(), 1, error,
                NUM_ITEMS, NUM_ITEMS, names.data(), command, status);
        // An answer run by the operating system runs nothing here.
        if (command == "null") command = offered;
        bool resized = false;
        std::int32_t poll_status = STATUS_GOOD;
        tg_inp_resize(1, resized, poll_status);

        const Item* item = status == STATUS_GOOD ? find_item(command) : nullptr;
        if (item != nullptr) {
            const std::string_view name = item->name;
            if (name == "EXIT" || name == "QUIT") {
                leave = true;
            } else {
                Call call{memory_exist, xmaxdat, ymaxdat, current, memory, command, status};
                bool can_run = true;
                for (int i = 0; i < item->num_needs && can_run; ++i)
                    can_run = need_holds(item->needs[static_cast<std::size_t>(i)], call);
                if (can_run && item->action == nullptr) {
                    io_write("WARNING: Not yet implemented", status);
                } else if (can_run) {
                    item->action(call);
                }
            }
        }
        st_out(status);
        if (status != STATUS_GOOD && !reset_status(status)) leave = true;
    }
    ask_destroy();
}

void qto_help_calibrate(std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_HELP_CALIBRATE V0.4 ")) return;
    static const std::string text[] = {
        "-------------------------------------------------------------------------------",
        "                   DETECTOR CALIBRATION AND CORRECTION HELP",
        "-------------------------------------------------------------------------------",
        "",
        "   The calibration sub-menu measures the spatial distortion of a detector",
        "from the image of a calibration grid (a mask of regularly spaced holes",
        "placed in front of the detector and flooded with X-rays), describes it by",
        "two smooth spline functions and corrects images for it. It also gives",
        "access to the flat-field, decay and intensity linearisation corrections.",
        "",
        "   The usual order of work is: input the grid image in the main menu, enter",
        "this sub-menu, \"FIND PEAKS\", \"FIT GRID PEAKS\", \"OUTPUT SPATIAL FUNCTION\"",
        "to keep the distortion function in a file, and then, for every image to be",
        "corrected, \"INPUT SPATIAL FUNCTION\" (once) and \"SPATIAL CORRECTION\".",
        "The commands propose the next one as their default.",
        "",
        "   The work arrays (peak positions and fit functions) are kept when the",
        "sub-menu is left, unless you answer \"YES\" to \"DESTROY DYNAMIC ARRAYS\";",
        "they are then available the next time the sub-menu is entered.",
        "",
        "APPLY SPATIAL CORRECTION (\"SPATIAL CORRECTION\")",
        "",
        "   The current data within the region of interest is corrected for the",
        "distortion described by the current distortion function and the result is",
        "placed in the \"memory\" array (use \"EXCHANGE\" in the main menu to bring",
        "it into the current data). Each input pixel is moved to its corrected",
        "position and its intensity is shared between the corrected pixels which it",
        "covers, in proportion to the area covered, so that the total intensity is",
        "kept. Only pixels inside the valid region of the function are corrected.",
        "Pixels at or above the \"over-loaded\" value are not shared: every output",
        "pixel which they touch is incremented by the whole value, so that they",
        "can be recognised in the corrected image.",
        "",
        "EXIT",
        "",
        "   Return to the main menu. You are asked whether the work arrays are to be",
        "destroyed; answer \"NO\" to keep the peak positions and the distortion",
        "function for later use.",
        "",
        "FIT GRID (\"FIND PEAKS\" and \"FIT GRID PEAKS\")",
        "",
        "   \"FIND PEAKS\" searches the grid image within the region of interest for",
        "the centres of the holes. The search is started by three clicks: on a",
        "hole near the centre of the grid, on the next hole in the X-direction and",
        "on the next hole in the Y-direction. From these the search follows the",
        "grid over the whole region, fitting each hole with a Gaussian peak whose",
        "width is estimated from the first holes. The difference between the",
        "measured centres and an ideal regular grid gives the distortion at each",
        "hole.",
        "",
        "   \"FIT GRID PEAKS\" fits two bicubic spline functions to the measured",
        "distortions, one for the X-distortion and one for the Y-distortion. You",
        "give the required average deviation between the fitted function and the",
        "measured distortions (in pixels): a smaller value gives a function which",
        "follows the measurements more closely, but also their errors. A value",
        "near the estimated error of the measured distortions is about right.",
        "The valid region of the function is the region of interest.",
        "",
        "HELP",
        "",
        "   This text. \"?\" lists the available commands with one line on each.",
        "Long texts such as this one are shown a page at a time.",
        "",
        "QUIT",
        "",
        "   The same as \"EXIT\".",
        "",
        "   Commands are entered by typing any unique abbreviation; the default",
        "command is given in square brackets and is taken when you press",
        "<RETURN>. A command which needs something which does not exist yet (peak",
        "positions, a distortion function, a look-up table or the memory arrays)",
        "says so and proposes the command which provides it.",
        "",
        "-------------------------------------------------------------------------------",
        "                   END OF DETECTOR CALIBRATION AND CORRECTION HELP",
        "-------------------------------------------------------------------------------",
        "",
    };
    io_text(static_cast<int>(std::size(text)), text, status);
}
