// The detector-calibration keyboard sub-menu qto_calibration and its help
// text qto_help_calibrate. Owns the sub-menu's work state, kept for the
// whole run: the grid peak table, the distortion spline set, the
// look-up-table flags and the values offered as defaults.
#include "ops/corrections/qto_corrections.hpp"
#include "ops/corrections/qto_corrections_internal.hpp"
#include "ops/corrections/qto_intensity.hpp"
#include "ops/corrections/qto_dclut.hpp"
#include "ops/corrections/qto_gridcal.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "menu/qto_menu.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <array>

namespace {

// The sub-menu's work state lives at file scope for the whole run, so peaks, splines and look-up
// table survive between visits; only qto_calibration_reset_for_tests replaces it with a
// default-built value.
QtoCalibrationState state;

// What one visit of the sub-menu hands its commands besides the call
// context: the name of the current data's file.
struct Visit {
    // Reaches the load and store look-up-table handlers through c.state<Visit>(); the Visit object
    // lives on qto_calibration's stack, so this view is only usable while that call's menu runs.
    std::string_view file_name;
};

// The needs of the commands of their own state, tested before the memory
// arrays: grid peaks found, a distortion function (three ways of refusing
// it), a look-up table (two ways).
constexpr QtoNeeds PEAKS = NEED_OWN_1;
// The own needs are NEED_OWN bits, which QTO_NEEDS_IN_ORDER tests before NEED_MEMORY_ARRAYS, so a
// row needing both a function and the memory arrays, such as RESIDUALS OF FIT with neither,
// reports the missing function first. The three SPATIAL variants hold under the same condition and
// differ only in the warning and the command refuse offers.
constexpr QtoNeeds SPATIAL = NEED_OWN_2;          // else "FIT GRID PEAKS" is offered
constexpr QtoNeeds SPATIAL_FIT_PEAKS = NEED_OWN_3; // the same, the warning naming "FIT GRID PEAKS"
constexpr QtoNeeds SPATIAL_THEN_EXIT = NEED_OWN_4; // else "EXIT" is offered
constexpr QtoNeeds TABLE_FAST = NEED_OWN_5;
constexpr QtoNeeds TABLE_STORE = NEED_OWN_6;
// A plain program need under a local name: the loop tests it against the run state, not own_need,
// but refuse below still writes its warning.
constexpr QtoNeeds MEMORY = NEED_MEMORY_ARRAYS;

// Declared ahead so the rows table can name handlers defined further down.
void list_commands(QtoCall& c);
void help(QtoCall& c);
void input_spatial_function(QtoCall& c);
void output_spatial_function(QtoCall& c);
void spatial_correction(QtoCall& c);
void size_image_display(QtoCall& c);
void withdrawn_option(QtoCall& c);
void decay_correction(QtoCall& c);
void linearise_intensities(QtoCall& c);
void fast_correction(QtoCall& c);
void build_look_up_table(QtoCall& c);
void load_look_up_table(QtoCall& c);
void store_look_up_table(QtoCall& c);
void calculate_fitted_distortion(QtoCall& c);
void destroy_grid_peaks(QtoCall& c);
void fit_grid_peaks(QtoCall& c);
void inverse_distorted_ideal(QtoCall& c);
void recalculate_distortion(QtoCall& c);
void residuals_of_fit(QtoCall& c);
void save_peaks(QtoCall& c);
void transfer_distortion(QtoCall& c);
void view_peaks(QtoCall& c);
void display_distortion(QtoCall& c);
void false_peak(QtoCall& c);
void find_peaks(QtoCall& c);
void learn_hole_profile(QtoCall& c);
void flat_field(QtoCall& c);
void xrii_flat_field(QtoCall& c);

// Must equal the number of initialisers below, which is 30; more initialisers than this does not
// compile.
constexpr int NUM_ITEMS = 30;
// Every row has QTO_NEXT_SAME; the handlers and refuse choose the command offered next by writing
// c.command directly. EXIT and QUIT share qto_menu_exit.
constexpr QtoMenuRow rows[NUM_ITEMS] = {
    {"?", "?: List of available commands", NEED_NOTHING, QTO_NEXT_SAME, list_commands},
    {"CALCULATE FITTED DISTORTION", "CALCULATE FITTED DISTORTION: output in memory (for X or Y)",
     SPATIAL_FIT_PEAKS | MEMORY, QTO_NEXT_SAME, calculate_fitted_distortion},
    {"DECAY CORRECTION", "DECAY CORRECTION: Correct intenisty decay (Molecular Dynamics)",
     NEED_NOTHING, QTO_NEXT_SAME, decay_correction},
    {"DESTROY GRID PEAKS", "DESTROY GRID PEAKS: Set \"found\" peaks to missing peaks",
     PEAKS, QTO_NEXT_SAME, destroy_grid_peaks},
    {"DISPLAY DISTORTION", "DISPLAY DISTORTION: Create 2-D image in memory and display",
     PEAKS, QTO_NEXT_SAME, display_distortion},
    {"EXIT", "EXIT: Exit fit sub-menu", NEED_NOTHING, QTO_NEXT_SAME, qto_menu_exit},
    {"FALSE PEAK", "FALSE PEAK: Create false peak from existing peak positions", NEED_NOTHING, QTO_NEXT_SAME, false_peak},
    {"FAST CORRECTION", "FAST CORRECTION: Using spatial distortion look-up table",
     TABLE_FAST | MEMORY, QTO_NEXT_SAME, fast_correction},
    {"FIND PEAKS", "FIND PEAKS: Measure centres of grid mask peaks", NEED_NOTHING, QTO_NEXT_SAME, find_peaks},
    {"FIT GRID PEAKS", "FIT GRID PEAKS: Fit interpolation function to distortion",
     PEAKS, QTO_NEXT_SAME, fit_grid_peaks},
    {"FLAT-FIELD CORRECTION", "FLAT-FIELD CORRECTION: Correct for source distribution, etc",
     NEED_NOTHING, QTO_NEXT_SAME, flat_field},
    {"HELP", "HELP: User help text", NEED_NOTHING, QTO_NEXT_SAME, help},
    {"INPUT SPATIAL FUNCTION", "INPUT SPATIAL FUNCTION: Recover from file distortion", NEED_NOTHING, QTO_NEXT_SAME, input_spatial_function},
    {"INVERSE DISTORTED/IDEAL", "INVERSE DISTORTED/IDEAL: definition of distortion mapping",
     PEAKS, QTO_NEXT_SAME, inverse_distorted_ideal},
    {"LEARN HOLE PROFILE", "LEARN HOLE PROFILE: Average sub-pixel hole profile",
     PEAKS | MEMORY, QTO_NEXT_SAME, learn_hole_profile},
    {"LINEARISE INTENSITIES", "LINEARISE INTENSITIES: Correct intensities for non-linearity",
     NEED_NOTHING, QTO_NEXT_SAME, linearise_intensities},
    {"LOAD LOOK-UP TABLE", "LOAD LOOK-UP TABLE: Input distortions LUT from a file", NEED_NOTHING, QTO_NEXT_SAME,
     load_look_up_table},
    {"LOOK-UP TABLE (SPATIAL DISTORTION)",
     "LOOK-UP TABLE (SPATIAL DISTORTION): Create look-up table", SPATIAL_THEN_EXIT, QTO_NEXT_SAME,
     build_look_up_table},
    {"OUTPUT SPATIAL FUNCTION", "OUTPUT SPATIAL FUNCTION: Save current distortion function",
     SPATIAL_THEN_EXIT, QTO_NEXT_SAME, output_spatial_function},
    {"VASKETT CORRECTION FILE", "VASKETT CORRECTION FILE: Create VASKETT calibration file",
     NEED_NOTHING, QTO_NEXT_SAME, withdrawn_option},
    {"QUIT", "QUIT: Exit fit sub-menu", NEED_NOTHING, QTO_NEXT_SAME, qto_menu_exit},
    {"RE-CALCULATE DISTORTION", "RE-CALCULATE DISTORTION: More user choice on distortion",
     PEAKS, QTO_NEXT_SAME, recalculate_distortion},
    {"RESIDUALS OF FIT", "RESIDUALS OF FIT: Fit minus measured distortion (in memory)",
     SPATIAL | MEMORY, QTO_NEXT_SAME, residuals_of_fit},
    {"SAVE PEAKS", "SAVE PEAKS: Output peak position to ASCII file", PEAKS, QTO_NEXT_SAME, save_peaks},
    {"SIZE (IMAGE DISPLAY)", "SIZE (IMAGE DISPLAY): Change region size for \"FIND PEAKS\"",
     NEED_NOTHING, QTO_NEXT_SAME, size_image_display},
    {"SPATIAL CORRECTION", "SPATIAL CORRECTION: Apply spatial correction function",
     SPATIAL | MEMORY, QTO_NEXT_SAME, spatial_correction},
    {"STORE LOOK-UP TABLE", "STORE LOOK-UP TABLE: Save distortions LUT in a file",
     TABLE_STORE, QTO_NEXT_SAME, store_look_up_table},
    {"TRANSFER DISTORTION", "TRANSFER DISTORTION: Save distortion values in memory",
     PEAKS | MEMORY, QTO_NEXT_SAME, transfer_distortion},
    {"VIEW PEAKS", "VIEW PEAKS: Examine peak positions and distortions", PEAKS, QTO_NEXT_SAME, view_peaks},
    {"XRII FLAT-FIELD", "XRII FLAT-FIELD: Theoretical flat-field calculation", NEED_NOTHING, QTO_NEXT_SAME,
     xrii_flat_field},
};
// Enters the table in the menu catalogue during static initialisation, so the catalogue test sees
// it without the sub-menu ever running.
const QtoMenuEntry calibration_entry{"CALIBRATION", rows};

// Whether an own need holds.
bool own_need(QtoCall&, QtoNeeds need)
{
    // Any own need other than PEAKS and the two table needs falls through to spatial_exist, which
    // is how SPATIAL, SPATIAL_FIT_PEAKS and SPATIAL_THEN_EXIT all test the same flag.
    if (need == PEAKS) return state.peaks_exist;
    if (need == TABLE_FAST || need == TABLE_STORE) return state.dc_lut_defined;
    return state.spatial_exist;
}

// The warning lines of a need that does not hold, and the command offered
// then.
void refuse(QtoCall& c, QtoNeeds need)
{
    // Each branch writes its warning lines and then sets c.command to the command that would
    // provide the missing thing. Only needs used by the rows have a branch; any other need writes
    // nothing.
    std::int32_t& status = c.status;
    if (need == PEAKS) {
        io_write("WARNING: No peak centres have been found you must \"FIND PEAKS\"", status);
        c.command = "FIND PEAKS";
    } else if (need == SPATIAL || need == SPATIAL_FIT_PEAKS || need == SPATIAL_THEN_EXIT) {
        const std::string no_set =
            "WARNING: No spatial calibration function exists present, you must \"FIT GRID";
        // With SPATIAL_FIT_PEAKS the line ends in FIT GRID PEAKS in quotes; with the other two
        // spatial needs it ends in FIT GRID in quotes.
        io_write(no_set + (need == SPATIAL_FIT_PEAKS ? " PEAKS\"" : "\""), status);
        io_write("WARNING: to create a function.", status);
        c.command = need == SPATIAL_THEN_EXIT ? "EXIT" : "FIT GRID PEAKS";
    } else if (need == MEMORY) {
        io_write("WARNING: Memory arrays do not exist you must create them with \"DIMENSIONS\"", status);
        // EXIT is offered because the memory arrays are made outside this sub-menu, with
        // DIMENSIONS.
        c.command = "EXIT";
    } else if (need == TABLE_FAST || need == TABLE_STORE) {
        io_write("WARNING: No spatial distortion look-up table is defined, you must use", status);
        if (need == TABLE_FAST) {
            io_write("         \"LOOK-UP TABLE (SPATIAL DISTORTION)\" or", status);
            io_write("         \"LOAD LOOK-UP TABLE\"", status);
        } else {
            io_write("         \"LOOK-UP TABLE(SPATIAL DISTORTION)\"", status);
        }
        // Both table needs offer the build command, even though the FAST warning also names the
        // load command.
        c.command = "LOOK-UP TABLE (SPATIAL DISTORTION)";
    }
}

// ---- Commands ------------------------------------------------------------------

void list_commands(QtoCall& c)
{
    // The list is followed by HELP as the next default, and help below offers "?" in turn, so the
    // two alternate while the status stays good.
    qto_menu_list(c);
    if (c.status == STATUS_GOOD) c.command = "HELP";
}

void help(QtoCall& c)
{
    qto_help_calibrate(c.status);
    if (c.status == STATUS_GOOD) c.command = "?";
}

// These dereference the spline blocks, so they need obtain_arrays to have succeeded; after
// release_arrays or a failed allocation the blocks are empty.
float* knots_x(QtoDistortionSpline& s) { return s.xknots->data(); }
float* knots_y(QtoDistortionSpline& s) { return s.yknots->data(); }
float* coefficients(QtoDistortionSpline& s) { return s.coefficients->data(); }

// Reads a distortion function into a view of the spline set; return_code non-zero means nothing
// was input, and a bad status leaves the flags as they were.
void input_spatial_function(QtoCall& c)
{
    QtoSplineSet& set = state.set;
    int return_code = 0;
    QtoDistortion view = set.view();
    qto_in_spatial(false, state.xmaxknots, state.ymaxknots, state.spline_file, return_code, view, c.status);
    // Runs before the status test, so whatever qto_in_spatial left in the view is written back
    // into the set on every path.
    set.keep(view);
    if (c.status != STATUS_GOOD) return;
    if (return_code != 0) {
        io_write("WARNING: Interpolation function coefficients have not been input", c.status);
        return;
    }
    // A refused file leaves the set and the look-up table as they were; a
    // new set makes the table out of date.
    state.spatial_exist = true;
    // The look-up table was built from the old function, so it stops counting as defined and FAST
    // CORRECTION and STORE LOOK-UP TABLE refuse until it is rebuilt or loaded.
    state.dc_lut_defined = false;
    set.distorted_space = true;
    c.command = "SPATIAL CORRECTION";
}

void output_spatial_function(QtoCall& c)
{
    QtoSplineSet& set = state.set;
    // The function is written with its direction flag, so a later input can tell
    // distorted-to-ideal from ideal-to-distorted.
    qto_out_spatial(set.distorted_space, set.view(), state.xmaxknots, state.ymaxknots, c.status);
    if (c.status == STATUS_GOOD) c.command = "EXIT";
}

// Corrects the current region into the memory; on success the memory keeps the current titles and
// labels but takes the pixel size the function was fitted for.
void spatial_correction(QtoCall& c)
{
    QtoSplineSet& set = state.set;
    QtoDataSet& d = c.cur();
    QtoDataSet& m = c.mem();
    qto_corr_spatial(false, false, set.view(), {c.xmaxdat, c.ymaxdat}, d, state.y_rows, state.overload_value, m,
                     c.status);
    if (c.status != STATUS_GOOD) return;
    // The defined extent only grows to cover what was written: a memory extent of 100 and a
    // written region ending at 512 give 512, while a region ending at 80 leaves 100.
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

// The look-up table's arrays, obtained at the first build or load and
// kept with that size for the rest of the run.
bool obtain_look_up_table(int xmax_lut, int ymax_lut, std::int32_t& status)
{
    QtoLookUpTable& t = state.lut;
    if (state.dc_lut_exists) return true;
    // The product is taken in 64 bits so that large sizes cannot overflow int; the fractions block
    // holds nine bytes per pixel.
    const std::int64_t pixels = std::int64_t{xmax_lut} * ymax_lut;
    auto x_shifts = std::make_unique<IoBlock<std::int8_t>>(pixels, status);
    auto y_shifts = std::make_unique<IoBlock<std::int8_t>>(pixels, status);
    auto fractions = std::make_unique<IoBlock<std::uint8_t>>(9 * pixels, status);
    // Status is tested once after all three allocations; on a failure the local blocks are
    // discarded on return and the table keeps its earlier state.
    if (status != STATUS_GOOD) return false;
    t.xmax_lut = t.xnum_lut = xmax_lut;
    t.ymax_lut = t.ynum_lut = ymax_lut;
    t.x_shifts = std::move(x_shifts);
    t.y_shifts = std::move(y_shifts);
    t.fractions = std::move(fractions);
    state.dc_lut_exists = true;
    return true;
}

void build_look_up_table(QtoCall& c)
{
    QtoSplineSet& set = state.set;
    QtoDataSet& d = c.cur();
    // The table covers the valid region from pixel (1, 1).
    auto extent = [](float maximum, int most) {
        // The negated test also returns MOST when the maximum is NaN, as no comparison with NaN is
        // true.
        if (!(maximum - 1.0e-5f < static_cast<float>(most))) return most;
        return std::clamp(static_cast<int>(maximum - 1.0e-5f) + 1, 1, most);
    };
    if (!obtain_look_up_table(extent(set.x_maximum, c.xmaxdat), extent(set.y_maximum, c.ymaxdat),
                              c.status))
        return;
    QtoLookUpTable& t = state.lut;
    // Cleared before the build, so a build that fails leaves the table undefined; qto_sdlut sets
    // the flag through the reference it receives.
    state.dc_lut_defined = false;
    // A build fills the whole table (a table read before may have been
    // smaller), as far as the data arrays reach.
    t.xnum_lut = std::min(t.xmax_lut, c.xmaxdat);
    t.ynum_lut = std::min(t.ymax_lut, c.ymaxdat);
    qto_sdlut(set.view(), {c.xmaxdat, c.ymaxdat}, d, t.view(), state.dc_lut_defined, c.status);
    if (c.status == STATUS_GOOD) c.command = "EXIT";
}

// Applies the look-up table in place of the spline functions, then gives the memory the same
// extent, labels and pixel-size bookkeeping as spatial_correction.
void fast_correction(QtoCall& c)
{
    QtoLookUpTable& t = state.lut;
    QtoSplineSet& set = state.set;
    QtoDataSet& d = c.cur();
    QtoDataSet& m = c.mem();
    qto_corr_fast(false, set.x_cor_size, set.y_cor_size, t.view(), {c.xmaxdat, c.ymaxdat}, d, state.overload_value, m,
                  c.status);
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

// A first load sizes the table to the full data arrays. The filled extent read from the file is
// copied back before the status test, so even a failed read updates it.
void load_look_up_table(QtoCall& c)
{
    if (!obtain_look_up_table(c.xmaxdat, c.ymaxdat, c.status)) return;
    QtoLookUpTable& t = state.lut;
    QtoSplineSet& set = state.set;
    QtoDataSet& d = c.cur();
    int return_code = 0;
    QtoLutView lut = t.view();
    qto_inp_dclut(false, c.state<Visit>().file_name, return_code, set.x_cor_size, set.y_cor_size, lut,
                  {c.xmaxdat, c.ymaxdat}, d, state.dc_lut_defined, t.ff_stored, c.status);
    t.xnum_lut = lut.xnum_lut;
    t.ynum_lut = lut.ynum_lut;
    if (c.status != STATUS_GOOD || return_code != 0) return;
    // When the file brought a flat-field image (t.ff_stored), qto_inp_dclut has written it into
    // the current data, which now count as defined.
    if (t.ff_stored) d.defined = true;
    c.command = "FAST CORRECTION";
}

// Offers EXIT only when the write succeeded and return_code came back 0; otherwise the same row
// stays the default.
void store_look_up_table(QtoCall& c)
{
    QtoLookUpTable& t = state.lut;
    QtoSplineSet& set = state.set;
    QtoDataSet& d = c.cur();
    int return_code = 0;
    qto_out_dclut(false, c.state<Visit>().file_name, set.x_cor_size, set.y_cor_size, t.view(), {c.xmaxdat, c.ymaxdat},
                  d, return_code, c.status);
    if (c.status == STATUS_GOOD && return_code == 0) c.command = "EXIT";
}

// Asks for a value from 50 to 5000, kept in the state as the display size FIND PEAKS uses, and
// offers FIND PEAKS next.
void size_image_display(QtoCall& c)
{
    const std::string help_line[] = {
        "Enter number of pixels to be displayed in \"FIND PEAKS\" (each dimension)"};
    const std::string error[] = {"Enter integer with given range"};
    io_inpi(true, 50, 5000, true, "NUMBER OF PIXELS", 1, help_line, 1, error, state.num_display,
            c.status);
    if (c.status == STATUS_GOOD) c.command = "FIND PEAKS";
}

// Only warns: with no command written the same row stays the default, and nothing in the state
// changes.
void withdrawn_option(QtoCall& c)
{
    io_write("WARNING: The \"VASKETT CORRECTION FILE\" option has been withdrawn: such", c.status);
    io_write("         calibration files are no longer produced. Use \"OUTPUT SPATIAL", c.status);
    io_write("         FUNCTION\" to save the distortion function instead.", c.status);
}

// The variances exist when their array does.
void decay_correction(QtoCall& c)
{
    // Whether variances are corrected follows from the handle alone, not from the run's variances
    // flag, which qto_calibration does not read.
    QtoDataSet& d = c.cur();
    qto_decay(c.xmaxdat, c.ymaxdat, d.ynumdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
              d.variances != nullptr, d.data, d.variances,
              c.status);
    if (c.status == STATUS_GOOD) c.command = "EXIT";
}

// The data mapped through a fitted calibration table of raw and linear
// intensities.
void linearise_intensities(QtoCall& c)
{
    // Works in place on the current data within the region of interest.
    QtoDataSet& d = c.cur();
    qto_clinearise(c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
                   d.data, c.status);
    if (c.status == STATUS_GOOD) c.command = "EXIT";
}

// ---- Grid peak table and distortion splines ------------------------------------

float* table(std::unique_ptr<IoBlock<float>>& block) { return block->data(); }

// The grid peak table and the fitted splines of the sub-menu's state as the
// grid operations take them.
QtoGridPeaks grid_peaks(QtoCalibrationState& s)
{
    // Builds a view over the state's arrays and counts. Operations that change the counts write
    // them into the view, so callers that need new counts must copy them back, as find_peaks does.
    return {s.xmax_peaks,     s.ymax_peaks,     s.xnum_peaks,           s.ynum_peaks,
            table(s.x_peaks), table(s.y_peaks), table(s.x_distortions), table(s.y_distortions)};
}
QtoGridSpline grid_spline(QtoDistortionSpline& d)
{
    return {d.xnumknots, d.ynumknots, knots_x(d), knots_y(d), coefficients(d)};
}
// Combines the valid region of the function, the knot capacity and both distortion splines, so the
// operation sees the whole fitted set at once.
QtoGridSplines grid_splines(QtoCalibrationState& s)
{
    QtoSplineSet& set = s.set;
    return {set.x_minimum, set.y_minimum, set.x_maximum,         set.y_maximum,
            s.xmaxknots,   s.ymaxknots,   grid_spline(set.xdis), grid_spline(set.ydis)};
}

// The memory after an operation wrote into it: defined, with the current
// labels.
void memory_written(QtoCall& c)
{
    // Only the flag and the three labels are set; the title, extent and pixel sizes are left to
    // each caller.
    c.mem().defined = true;
    c.mem().xlabel = c.cur().xlabel;
    c.mem().ylabel = c.cur().ylabel;
    c.mem().zlabel = c.cur().zlabel;
}

// Searches the current data for grid holes with the state's display size and grid spacing as the
// starting defaults.
void find_peaks(QtoCall& c)
{
    QtoCalibrationState& s = state;
    QtoDataSet& d = c.cur();
    // Passed in as 3; the peaks count as found only when qto_calibrate2dgrid returns 0.
    int return_code = 3;
    QtoGridPeaks peaks = grid_peaks(s);
    qto_calibrate2dgrid(QtoSizes{c.xmaxdat, c.ymaxdat}, d, s.num_display, s.grid_spacing, peaks, return_code,
                        s.num_peaks, c.status);
    // The counts are copied back before the status test, so a failed search still leaves its
    // counts in the state while peaks_exist stays as it was.
    s.xnum_peaks = peaks.xnum_peaks;
    s.ynum_peaks = peaks.ynum_peaks;
    if (c.status != STATUS_GOOD || return_code != 0) return;
    s.peaks_exist = true;
    c.command = "DISPLAY DISTORTION";
}

void learn_hole_profile(QtoCall& c)
{
    QtoCalibrationState& s = state;
    const QtoDataSet& d = c.cur();
    QtoDataSet& m = c.mem();
    // Writes into the memory, but does not itself change the memory's flag or labels.
    qto_learnprofile(QtoSizes{c.xmaxdat, c.ymaxdat}, d, grid_peaks(s), m, c.status);
    if (c.status == STATUS_GOOD) c.command = "EXIT";
}

void display_distortion(QtoCall& c)
{
    QtoCalibrationState& s = state;
    // Works from the peak table alone, with no data set passed.
    qto_display2ddistortion(grid_peaks(s), c.status);
    if (c.status == STATUS_GOOD) c.command = "EXIT";
}

// The image is changed in place; the item stays the default.
void false_peak(QtoCall& c)
{
    // Changes the current image in place and writes no command, so FALSE PEAK stays the default.
    QtoDataSet& d = c.cur();
    qto_falsepeak(QtoSizes{c.xmaxdat, c.ymaxdat}, d, c.status);
}

void fit_grid_peaks(QtoCall& c)
{
    QtoCalibrationState& s = state;
    const std::string help_line[] = {
        "Enter required maximum AVERAGE discrepancy between the calculated peak",
        "distortions and the values of the spline function at the corresponding",
        "positions. Note this is the AVERAGE value and does not mean the the",
        "function is better fitted for some peaks and worse for others. A value",
        "around the estimated error in calculated peak distortion should be",
        "about right."};
    const std::string error[] = {"Value must be within given range"};
    // The target average discrepancy, from 1e-5 to 1000 pixels, is kept in the state as the next
    // default.
    io_inpr(true, 1.0e-5f, 1000.0f, true, "AVERAGE FIT DISCREPANCY (PIXELS)", 6, help_line, 1, error,
            s.closeness, c.status);
    if (c.status != STATUS_GOOD) return;
    QtoSplineSet& set = s.set;
    const QtoDataSet& d = c.cur();
    const float* xaxis = d.xaxis;
    const float* yaxis = d.yaxis;
    // The valid region is the region of interest widened by half a pixel each side: centres 0.5
    // and 511.5 for elements 1 and 512 give 0.0 to 512.0. This reads the current axis arrays, so
    // they must exist.
    set.x_minimum = xaxis[d.xstrelm - 1] - 0.5f;
    set.y_minimum = yaxis[d.ystrelm - 1] - 0.5f;
    set.x_maximum = xaxis[d.xendelm - 1] + 0.5f;
    set.y_maximum = yaxis[d.yendelm - 1] + 0.5f;
    bool defined = false;
    QtoGridSplines splines = grid_splines(s);
    qto_qaltogrid(grid_peaks(s), s.closeness, splines, defined, c.status);
    // Knot counts come back through the view and are kept before the status test, as with the peak
    // counts.
    set.xdis.xnumknots = splines.x.xnumknots;
    set.xdis.ynumknots = splines.x.ynumknots;
    set.ydis.xnumknots = splines.y.xnumknots;
    set.ydis.ynumknots = splines.y.ynumknots;
    if (c.status != STATUS_GOOD) return;
    // A fit that defines no function clears spatial_exist, so the rows needing a function refuse
    // until a later fit succeeds.
    s.spatial_exist = defined;
    if (!defined) return;
    // Records the grid spacing, pixel sizes and mapping direction the function was fitted with,
    // which the output, corrections and table build later read from the set.
    set.cor_grid_spacing = s.grid_spacing;
    set.x_cor_size = d.x_pixel_size;
    set.y_cor_size = d.y_pixel_size;
    set.distorted_space = s.distorted_space;
    c.command = "OUTPUT SPATIAL FUNCTION";
}

// Turns the peak table round with qto_idealspace and then flips the state's direction flag to
// match; FIT GRID PEAKS is offered because the existing function still has the old direction.
void inverse_distorted_ideal(QtoCall& c)
{
    QtoCalibrationState& s = state;
    QtoGridPeaks peaks = grid_peaks(s);
    qto_idealspace(peaks, c.status);
    if (c.status != STATUS_GOOD) return;
    s.distorted_space = !s.distorted_space;
    io_write(s.distorted_space ? "INFO: Distortion now defined from distorted grid to ideal grid"
                               : "INFO: Distortion now defined from ideal grid to distorted grid",
             c.status);
    c.command = "FIT GRID PEAKS";
}

void recalculate_distortion(QtoCall& c)
{
    QtoCalibrationState& s = state;
    const std::string help_line[] = {"Enter distance between adjacent peaks in microns"};
    const std::string error[] = {"Value must be within given range"};
    // The grid spacing, from 1 to 1e6 microns, becomes the state default used later by FIND PEAKS
    // and by the next fit.
    io_inpr(true, 1.0f, 1.0e6f, true, "GRID SPACING (CENTRE TO CENTRE IN microns)", 1, help_line, 1, error,
            s.grid_spacing, c.status);
    QtoGridPeaks peaks = grid_peaks(s);
    // The distortions are recomputed from the peaks using the current data's pixel sizes.
    qto_2ddistortion(peaks, s.grid_spacing, c.cur().x_pixel_size, c.cur().y_pixel_size, c.status);
    if (c.status == STATUS_GOOD) c.command = "EXIT";
}

void residuals_of_fit(QtoCall& c)
{
    QtoCalibrationState& s = state;
    QtoDataSet& m = c.mem();
    qto_residuals(grid_peaks(s), grid_splines(s), QtoSizes{c.xmaxdat, c.ymaxdat}, m, c.status);
    if (c.status != STATUS_GOOD) return;
    // Unlike the other memory writers, the extent is set exactly to the region end rather than
    // only grown.
    m.xnumdat = m.xendelm;
    m.ynumdat = m.yendelm;
    memory_written(c);
    c.command = "EXIT";
}

void calculate_fitted_distortion(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    QtoDataSet& m = c.mem();
    // Evaluates the fitted splines over the current region into the memory; the extent only grows,
    // as in spatial_correction.
    qto_cal_distortion(grid_splines(state), QtoSizes{c.xmaxdat, c.ymaxdat}, d, m, c.status);
    if (c.status != STATUS_GOOD) return;
    m.xnumdat = std::max(m.xnumdat, m.xendelm);
    m.ynumdat = std::max(m.ynumdat, m.yendelm);
    memory_written(c);
    c.command = "EXIT";
}

void view_peaks(QtoCall& c)
{
    QtoCalibrationState& s = state;
    qto_view2dpeaks(grid_peaks(s), c.status);
    if (c.status == STATUS_GOOD) c.command = "EXIT";
}

void destroy_grid_peaks(QtoCall& c)
{
    QtoCalibrationState& s = state;
    QtoGridPeaks peaks = grid_peaks(s);
    // The peak table is changed through the view, so DISPLAY DISTORTION is offered to show the
    // result.
    qto_destroypeaks(peaks, c.status);
    if (c.status == STATUS_GOOD) c.command = "DISPLAY DISTORTION";
}

void save_peaks(QtoCall& c)
{
    QtoCalibrationState& s = state;
    qto_save2dpeaks(grid_peaks(s), c.status);
    if (c.status == STATUS_GOOD) c.command = "EXIT";
}

void transfer_distortion(QtoCall& c)
{
    QtoCalibrationState& s = state;
    QtoDataSet& m = c.mem();
    // Only the defined flag is set afterwards; extent, labels and title are left to qto_dist2mem.
    qto_dist2mem(grid_peaks(s), QtoSizes{c.xmaxdat, c.ymaxdat}, m, c.status);
    if (c.status != STATUS_GOOD) return;
    m.defined = true;
    c.command = "EXIT";
}

// The flood-field image in the current data becomes a flat-field image.
void flat_field(QtoCall& c)
{
    QtoDataSet& d = c.cur();
    // Works in place on the current data within the region of interest.
    qto_flatfield(c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, d.x_pixel_size,
                  d.y_pixel_size, d.data, c.status);
    if (c.status == STATUS_GOOD) c.command = "EXIT";
}

void xrii_flat_field(QtoCall& c)
{
    QtoDataSet& d = c.cur();
    // No data array is passed here, only the sizes, region and pixel sizes.
    qto_xriiflatfield(c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, d.x_pixel_size,
                      d.y_pixel_size, c.status);
    if (c.status == STATUS_GOOD) c.command = "EXIT";
}

// The work arrays of the grid peak table and the spline set; on a refused
// allocation none is kept.
void obtain_arrays(std::int32_t& status)
{
    // Allocates every block first and tests status once at the end; on failure all of them are
    // dropped together, so the arrays exist either all together or not at all.
    QtoCalibrationState& s = state;
    const std::int64_t peaks = std::int64_t{s.xmax_peaks} * s.ymax_peaks;
    // The coefficient count is four fewer than the knot capacity in each direction: 20 by 20 knots
    // give 16 × 16 = 256 coefficients.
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

// Drops the peak and spline arrays and clears the flags that depend on them. The look-up table and
// its flags are left alone, so FAST CORRECTION still works after the arrays are destroyed.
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

// Uses a status of its own, so the question is asked whatever status the menu ended with and its
// outcome never changes the caller's status. The arrays are released only on a good answer of YES.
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

// Read-only access to the sub-menu's state for the rest of the program.
const QtoCalibrationState& qto_calibration_state()
{
    return state;
}

QtoCalibrationState& qto_calibration_state_for_tests()
{
    return state;
}

// Puts the whole state back to its default-built value, including the flags and first_call.
void qto_calibration_reset_for_tests()
{
    state = QtoCalibrationState{};
}

void qto_calibration(bool memory_exist, bool /*variances_exist*/, std::string_view file_name,
                     int xmaxdat, int ymaxdat, QtoDataSet& current, QtoDataSet& memory,
                     std::int32_t& status)
{
    // The sizes and the region of interest are checked before the menu runs; each failure raises
    // its own error code and leaves the state untouched.
    constexpr std::string_view pos = "Subroutine QTO_CALIBRATION V0.21 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    if (current.xstrelm < 1 || current.xstrelm > current.xendelm || current.xendelm > xmaxdat)
        return st_error(status, ST_QTO + 5, pos);
    if (current.ystrelm < 1 || current.ystrelm > current.yendelm || current.yendelm > ymaxdat)
        return st_error(status, ST_QTO + 6, pos);

    // Only the first visit of the run reads the input format. IMAGEQUANT and HAMAMATSU PHOTONICS
    // give a 4000 micron spacing and a 400 pixel display, and every other format gives 5000 and
    // 600.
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
    // Arrays are obtained on the first visit and again after a visit whose user answered YES to
    // destroying them; a failed allocation leaves the sub-menu without running it.
    if (!state.arrays_exist) {
        obtain_arrays(status);
        if (status != STATUS_GOOD) return;
    }

    const std::string error[] = {"Enter one of available commands (\"HELP\" for help)"};
    QtoMenu menu;
    menu.title = "Calibration sub-menu: ENTER COMMAND";
    menu.rows = rows;
    menu.presenter = QtoPresenter::terminal;
    // A user escape is not reset silently; any bad status is explained and the user is asked
    // whether to reset it, and NO ends the menu with the status.
    menu.escape_resets = false;
    menu.ask_reset = true;
    menu.errors = error;
    menu.poll = true;
    // These hooks carry the sub-menu's own needs and warnings into the shared loop.
    menu.own_need = own_need;
    menu.refuse = refuse;

    // The arrays of the call are the caller's sets; only the flag of the
    // memory arrays is read of the run state.
    QtoRun run;
    run.memory_exist = memory_exist;
    MaskByte* mask = nullptr;
    std::string display_type;
    Visit visit{file_name};
    // The call refers to the caller's data sets directly, so every row writes straight into them.
    // gui is false, so the operations ask in the terminal.
    QtoCall c{run, xmaxdat, ymaxdat, current, memory, mask, display_type, false, status};
    c.own = &visit;
    // With no start command set on the menu, this is the first command offered: the most advanced
    // step available, from a table, then a function, then peak finding.
    c.command = state.dc_lut_defined  ? "FAST CORRECTION"
                : state.spatial_exist ? "SPATIAL CORRECTION"
                                      : "FIND PEAKS";
    qto_menu_run(menu, c);
    // Runs after the menu however it ended, including when it returned a bad status.
    ask_destroy();
}

void qto_help_calibrate(std::int32_t& status)
{
    // The text is paged in the terminal, which is how HELP shows it.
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
    // The line count is taken from the array itself, so adding or removing lines needs no other
    // change.
    io_text(static_cast<int>(std::size(text)), text, status);
}
