// The two fitting interfaces: "2-D FITTING" (qto_gui_2dfit), which sets up
// a 2-D model by clicks on the image and fits it to the region, and "VORN
// (MULTIPLE 1-D FITTING)" (qto_gui_vorn), which sets up one 1-D model on a
// clicked row and fits it to every row of the region in turn, gathering
// the fitted values in the results vectors. Each keeps its own fit state
// for the run (model, settings, results page, mask flags); the settings
// that reach the next run go through the internal database on entry and
// on "EXIT".
#include "frame/gui/qto_gui.hpp"
#include "frame/gui/qto_gui_interfaces.hpp"
#include "frame/keyboard/qto_displaycommands.hpp"

#include "fio/fio.hpp"
#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"
#include "menu/qto_calling.hpp"
#include "ops/display/qto_geometric.hpp"
#include "ops/display/qto_mask.hpp"
#include "ops/fitting/qto_fit1d.hpp"

#include <algorithm>

namespace {

// Short names for the redraw kinds used in the fourth column of both menu tables; only the EXIT
// rows use NONE.
constexpr QtoRedraw BOTH = QtoRedraw::both, MENU = QtoRedraw::menu, NONE = QtoRedraw::none;

// Whether the current data and the memory are drawn with their mask marks;
// the two trade places with every exchange.
struct MaskFlags {
    // These defaults are where every visit starts, because run_fit_menu resets the flags to
    // MaskFlags{} before the menu runs.
    bool data = true, memory = false;
};

// The state both interfaces keep for the run.
struct Fit2dState {
    QtoFitModel model;
    // The increment shape of the least-squares fit. OPTIMISE loads it into kelb_qto_lsqinc()
    // before the fit and copies it back afterwards, so it carries from one OPTIMISE to the next.
    QtoLsqinc shape;
    QtoFitResults results;
    std::array<float, QTO_MAX_PARAMETERS> param_err{}; // the fit leaves them 0
    // The lines of the results page. qto_fit_listing rebuilds them only after a fit that ends with
    // good status.
    std::vector<std::string> text;
    // params_exist is set from the parameter count on each INITIALISE. results_exist is only ever
    // set, after a successful OPTIMISE, and is cleared only by the test reset.
    bool params_exist = false, results_exist = false;
    // Only itsperpar and weighted are used here. itsperpar is loaded from 2DFIT_ITERATIONS on
    // entry and stored back on exit.
    QtoVornSettings settings;
    // Loaded from X_BEAM_CENTRE and Y_BEAM_CENTRE on entry, handed to qto_gui_parameters, and
    // stored back on exit.
    float x_beam = 1000.0f, y_beam = 1000.0f; // pixels
    MaskFlags mask;
};

struct VornState {
    // Its exist flag gates OPTIMISE and CONSTRAINTS. Its list holds the parameters that
    // CONSTRAINTS edits.
    QtoVornModel model;
    // Its results_exist and text drive the RESULTS page.
    QtoVornFit fit;
    QtoVornSettings settings;
    int start = 1;                         // the row the model was set up on
    int str_optimised = 1, end_optimised = 1; // the memory's columns after the last fit
    int last_row = 1;                      // the last row fitted
    bool first = true;                     // the note is still to be written
    MaskFlags mask;
};

// File-scope instances, so both fits outlive a single visit to the menu; only
// qto_gui_fit_reset_for_tests returns them to their defaults.
Fit2dState fit2d;
VornState vorn;

// ---- Items of both ------------------------------------------------------------------

// "INPUT": a file for fitting; the region becomes the whole data and the
// image is shown again.
void fit_input(QtoCall& c)
{
    QtoDataSet& cur = c.cur();
    const std::string prompt[2] = {"SELECT FILE TO INPUT (for fitting)", "(click on \"HELP\" for list of formats)"};
    // The call updates the variances_exist flag, the defined flag and the data set in place.
    fio_gui_input(2, 2, prompt, FIO_CHOOSE_FILE, QtoSizes{c.xmaxdat, c.ymaxdat}, c.run.input_file,
                  c.run.variances_exist, cur.defined, cur, c.status);
    // This is set before the status check, so even a cancelled or failed input is redrawn as the
    // image.
    c.display_type = "image";
    // On failure, or when no data is defined, the region is left as it was.
    if (c.status != STATUS_GOOD || !cur.defined) return;
    // The bounds are 1-based and inclusive, so a 512 by 256 image gives a region of columns 1..512
    // and rows 1..256.
    cur.xstrelm = 1;
    cur.ystrelm = 1;
    cur.xendelm = cur.xnumdat;
    cur.yendelm = cur.ynumdat;
}

void exchange(QtoCall& c)
{
    qto_exchange(c.xmaxdat, c.ymaxdat, c.cur(), c.mem(), c.status);
    // The interface's flags, which run_fit_menu hangs on the call as c.own. They swap only when
    // the data exchange succeeded, so each data set keeps its own mark setting.
    MaskFlags& flags = c.state<MaskFlags>();
    if (c.status == STATUS_GOOD) io_lswap(flags.data, flags.memory, c.status);
    // A VORN fit display gives way to the image on the next redraw.
    c.display_type = "image";
}

void mask(QtoCall& c)
{
    // After the mask is edited, the current data is switched to being drawn with its marks,
    // through the flag that run_fit_menu pointed mask_data at.
    qto_gui_item_mask(c);
    *c.mask_data = true;
    c.display_type = "image";
}

void zscale(QtoCall& c)
{
    // Resetting display_type to "image" here and in options makes vorn_draw leave the fit display
    // for the image.
    qto_gui_item_zscale(c);
    c.display_type = "image";
}

void options(QtoCall& c)
{
    qto_gui_item_options(c);
    c.display_type = "image";
}

// "SET-UP": the settings form; CANCEL leaves them.
void setup(QtoCall& c, QtoVornSettings& settings) { qto_vornsetup(c.run.variances_exist, settings, c.status); }

void results(QtoCall& c, bool exist, const std::vector<std::string>& text)
{
    // Without results only a warning box appears; the page is not drawn.
    if (!exist) return gs_warn(true, {"NO RESULTS DEFINE: USE \"OPTIMISE\""}, c.status);
    const int n = static_cast<int>(text.size());
    // The box is sized for at least one line, so an empty listing (n = 0) still gets a box of 1
    // line with 0 lines of text.
    gs_message(std::max(n, 1), n, text.data(), c.status);
}

void constraints(QtoCall& c, bool exist, QtoFitModel& model)
{
    // Without parameters this is a console warning only, not a warning box.
    if (!exist) return io_write("WARNING: No parameters; parameters must be input using \"INITIALISE\"", c.status);
    // Edits the constraints and parameter values in place for the model's num_parameters entries,
    // within the QTO_MAX_PARAMETERS slots.
    qto_1dconstraints(QTO_MAX_PARAMETERS, model.num_parameters, model.parnames.data(), model.constraints.data(),
                      model.params.data(), c.status);
}

// Returns true once the warning box has been shown, so the caller can return straight away.
bool no_model(QtoCall& c, bool exist)
{
    if (exist) return false;
    gs_warn(true, {"NO FIT MODEL: USE \"INITIALSE\""}, c.status);
    return true;
}

// The image with its mask marks when they are on; PRINT then prints the
// image without them.
void draw_image(QtoCall& c)
{
    qto_menu_draw_view(c);
    // Without data, display_type is left as it was.
    if (c.cur().defined) c.display_type = "image";
}

// ---- 2-D FITTING ---------------------------------------------------------------------

void fit2d_setup(QtoCall& c) { setup(c, fit2d.settings); }
void fit2d_results(QtoCall& c) { results(c, fit2d.results_exist, fit2d.text); }
void fit2d_constraints(QtoCall& c) { constraints(c, fit2d.params_exist, fit2d.model); }

void fit2d_initialise(QtoCall& c)
{
    QtoDataSet& d = c.cur();
    Fit2dState& s = fit2d;
    // Sets up the model, the increment shape and the results from clicks on the image, starting
    // from the beam centre. It writes into the memory data array, which is why the row needs the
    // memory arrays.
    qto_gui_parameters(true, s.x_beam, s.y_beam, {c.xmaxdat, c.ymaxdat}, d, c.mask_array(), s.shape, s.model, s.results,
                       c.mdata(), c.status);
    // A model with no parameters counts as no model, so OPTIMISE will refuse to run.
    s.params_exist = s.model.num_parameters > 0;
    c.display_type = "image";
}

void fit2d_optimise(QtoCall& c)
{
    Fit2dState& s = fit2d;
    if (no_model(c, s.params_exist)) return;
    QtoDataSet& d = c.cur();
    QtoDataSet& m = c.mem();
    // The fit reads its increment shape from this shared object, so the saved shape has to be
    // loaded first.
    kelb_qto_lsqinc() = s.shape;
    int numiter = 0;
    QtoFitSetup setup; // the variances are read for a weighted fit only
    // The fit is weighted only when the setting asks for it and variances exist. A weighted
    // setting on data without variances gives an unweighted fit.
    setup.weighted_fit = s.settings.weighted && c.run.variances_exist;
    setup.itsperpar = s.settings.itsperpar;
    // Fits the model over the data region and writes the computed model into the memory data
    // array.
    qto_lsqqalto({c.xmaxdat, c.ymaxdat}, d, c.mask_array(), setup, s.model, s.results, numiter, c.mdata(), c.status);
    // The shape is copied back before the status check, so whatever the fit left in it is kept
    // even after a failure.
    s.shape = kelb_qto_lsqinc();
    // On failure the results page, the memory descriptor and results_exist are left unchanged.
    if (c.status != STATUS_GOOD) return;

    // The results page holds every line.
    s.text = qto_fit_listing(s.model, s.param_err.data(), s.results);

    // The memory's size runs up to the end of the region and its region matches the data's. A data
    // region of 10..200 by 5..100 gives a 200 by 100 memory with that same region.
    m.xnumdat = d.xendelm;
    m.ynumdat = d.yendelm;
    m.xstrelm = d.xstrelm;
    m.ystrelm = d.ystrelm;
    m.xendelm = d.xendelm;
    m.yendelm = d.yendelm;
    m.title = "FIT MODEL";
    m.xlabel = d.xlabel;
    m.ylabel = d.ylabel;
    m.zlabel = d.zlabel;
    // The whole of both axes, xnumdat and ynumdat values long, is copied, not only the region.
    std::copy_n(c.xaxis(), d.xnumdat, m.xaxis);
    std::copy_n(c.yaxis(), d.ynumdat, m.yaxis);
    m.defined = true;
    s.results_exist = true;
    io_write(" ", c.status);
    io_write("INFO: The fit model is stored in the \"memory\", use \"EXCHANGE\"", c.status);
    io_write("      to view the fit model.", c.status);
}

// DATA := DATA - or + the memory over the region, the variances added.
void combine(QtoCall& c, bool subtract)
{
    const QtoDataSet& d = c.cur();
    // The memory is taken from the current data element by element over the data's region; the
    // result goes into the current data array.
    if (subtract)
        ma_rsubtract(c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, c.mdata(), c.xmaxdat,
                     c.ymaxdat, c.data(), c.status);
    else
        ma_radd(c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, c.mdata(), c.xmaxdat, c.ymaxdat,
                c.data(), c.status);
    // Variances are added for a difference as well as for a sum, since the variance of either is
    // the sum of the two. This is done only when both variance arrays are present.
    if (c.run.variances_exist && c.variances() != nullptr && c.mvariances() != nullptr)
        ma_radd(c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, c.mvariances(), c.xmaxdat,
                c.ymaxdat, c.variances(), c.status);
}
void fit2d_subtract(QtoCall& c) { combine(c, true); }
void fit2d_add(QtoCall& c) { combine(c, false); }

// Need sets for the rows below. SUBTRACT and ADD take the widest set, because they read the memory
// over the data's region.
constexpr QtoNeeds MEMORY = NEED_MEMORY_ARRAYS;
constexpr QtoNeeds MEMORY_DATA = NEED_DATA | NEED_MEMORY_ARRAYS;
constexpr QtoNeeds MEMORY_OVER_ROI = NEED_DATA | NEED_MEMORY_ARRAYS | NEED_MEMORY | NEED_ROI_IN_MEMORY;

// Each row gives the button text, its one-line help, its needs, what is redrawn afterwards, and
// its handler.
constexpr QtoMenuRow fit2d_rows[] = {
    {"EXIT", "EXIT: Exit menu", NEED_NOTHING, NONE, qto_menu_exit},
    {"INPUT", "INPUT: Input data from a file on disk", NEED_NOTHING, BOTH, fit_input},
    {"OUTPUT", "OUTPUT: Save data in an output file", NEED_DATA, BOTH, qto_gui_item_output},
    {"ZOOM IN", "ZOOM IN: Define smaller graphical display region", NEED_DATA, BOTH, qto_gui_item_zoomin},
    {"?", "?: This help on the menu choices", NEED_NOTHING, BOTH, qto_menu_list},
    {"MASK", "MASK: Defined masked-off regions of the image", NEED_DATA, MENU, mask},
    {"EXCHANGE", "EXCHANGE: Swap current data with the \"memory\"", MEMORY, BOTH, exchange},
    {"FULL", "FULL: View image of full data", NEED_NOTHING, BOTH, qto_gui_item_full_display},
    {"HELP", "HELP: Help text on this graphical menu", NEED_NOTHING, BOTH, qto_menu_help},
    {"INITIALISE", "INITIALISE: Enter fitting model; peaks and other functions", MEMORY_DATA, BOTH,
     fit2d_initialise},
    {"CONSTRAINTS", "CONSTRAINTS: Constrain or set the fit parameters", NEED_NOTHING, BOTH, fit2d_constraints},
    {"Z-SCALING", "Z-SCALING: Automatic or user control of intensity display range", NEED_DATA, MENU, zscale},
    {"PRINT", "PRINT: Output current graphics to PostScript file", NEED_DATA, MENU, qto_key_print_graphics},
    {"OPTIMISE", "OPTIMISE: Optimise fit model to the data values", MEMORY_DATA, MENU, fit2d_optimise},
    {"SET-UP", "SET-UP: Alter set-up of fitting control variables", NEED_NOTHING, BOTH, fit2d_setup},
    {"DISPLAY", "DISPLAY: Further graphical display possibilities", NEED_DATA, BOTH, qto_gui_item_display},
    {"OPTIONS", "OPTIONS: Graphics display control menu", NEED_NOTHING, MENU, options},
    {"RESULTS", "RESULTS: Results of model fitting", NEED_NOTHING, BOTH, fit2d_results},
    {"SUBTRACT", "SUBTRACT: Subtract the \"memory\" (create residuals)", MEMORY_OVER_ROI, BOTH, fit2d_subtract},
    {"ADD", "ADD: Add the \"memory\" to the data", MEMORY_OVER_ROI, BOTH, fit2d_add},
};
const QtoMenuEntry fitting_2_d_entry{"2-D FITTING", fit2d_rows};

// ---- VORN (MULTIPLE 1-D FITTING) -----------------------------------------------------------

void vorn_setup(QtoCall& c) { setup(c, vorn.settings); }
void vorn_results(QtoCall& c) { results(c, vorn.fit.results_exist, vorn.fit.text); }
void vorn_constraints(QtoCall& c) { constraints(c, vorn.model.exist, vorn.model.list); }

// "INITIALISE": the row clicked (the region's only row without a click),
// then the set-up on it; the memory becomes that one row.
void vorn_initialise(QtoCall& c)
{
    QtoDataSet& d = c.cur();
    QtoDataSet& m = c.mem();
    // A region that is one row high is used as it stands; the click is asked for only when the
    // region spans several rows.
    int row = d.ystrelm;
    if (d.ystrelm < d.yendelm) {
        const std::string info[2] = {"Choose row to be used to enter the initial fitting",
                                     "model parameters, by clicking on it."};
        int num = 1;
        // Room for the single click asked for; num returns how many were actually given.
        float x[1] = {0.0f}, y[1] = {0.0f};
        gs_inps_fcoordinates(c.mask_shown(), false, c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
                             c.data(), c.mask_array(), c.xaxis(), c.yaxis(), d.title, d.xlabel, d.ylabel, d.zlabel,
                             "CLICK ON ROW TO USE FOR MODEL INITIALISATION", 2, info, false, 1, num, x, y, c.status);
        // If no click was made, the earlier model and memory stay as they were.
        if (c.status != STATUS_GOOD || num < 1) return;
        float pixel = 0.0f;
        // Converts the clicked y data coordinate into a pixel coordinate on the y axis.
        ma_dc2pixc(c.ymaxdat, d.ynumdat, c.yaxis(), y[0], pixel, c.status);
        if (c.status != STATUS_GOOD) return;
        // The pixel value is clamped to ±1e9 first so the conversion to int cannot overflow. It is
        // then truncated, made 1-based by the +1 and kept inside the region. For example, pixel
        // 37.6 becomes row 38, and a click below the region lands on ystrelm.
        row = std::clamp(static_cast<int>(std::clamp(pixel, -1.0e9f, 1.0e9f)) + 1, d.ystrelm, d.yendelm);
    }
    vorn.start = row;
    // Builds the model from the chosen row and writes that row's model into the memory.
    qto_1dinitialise(true, {c.xmaxdat, c.ymaxdat}, d, row, c.mask_array(), QTO_MAX_PARAMETERS, QTO_MAX_RESULTS,
                     vorn.model, m, c.status);
    // The memory is made one row high, with its single y value set to 0.5.
    m.ynumdat = 1;
    m.ystrelm = 1;
    m.yendelm = 1;
    m.yaxis[0] = 0.5f;
    c.display_type = "image";
}

void vorn_optimise(QtoCall& c)
{
    if (no_model(c, vorn.model.exist)) return;
    QtoRun& run = c.run;
    QtoDataSet& d = c.cur();
    QtoDataSet& m = c.mem();
    // A negative max_vectors counts as zero.
    const auto n = static_cast<std::size_t>(std::max(run.max_vectors, 0));
    // If any of the three per-vector arrays does not hold max_vectors entries, the vectors are
    // cleared first. The data() pointers below are taken after that, from the arrays as they then
    // stand.
    if (run.str_vectors.size() != n || run.end_vectors.size() != n || run.vector_titles.size() != n)
        qto_clear_vectors(run, c.status);
    // Bundles the vector counts, the per-vector start, end and title arrays, and the shared value
    // array, so the fit can write one result vector for each fitted parameter series.
    QtoVectors vectors{run.max_vec_values,     run.max_vectors,       run.num_vectors,
                       run.str_vectors.data(), run.end_vectors.data(), run.vector_titles.data(),
                       qto_com_arrays().vectors};
    // Fits the model row by row from the start row. It writes the model into the memory and may
    // change display_type, which vorn_draw and vorn_print check for "optimise".
    qto_vornoptimise(true, run.variances_exist, {c.xmaxdat, c.ymaxdat}, d, c.mask_array(), vorn.start, vorn.settings,
                     vorn.model, vorn.fit, m, c.display_type, vectors, c.status);
    // The memory's column range is saved for the fit display.
    vorn.str_optimised = m.xstrelm;
    vorn.end_optimised = m.xendelm;
    // With start 50 in rows 10..100 the last row is 10; with start 10 it is 100. This is recorded
    // even when the fit fails.
    vorn.last_row = vorn.start > d.ystrelm ? d.ystrelm : d.yendelm;
    m.title = "Fitted Model";
}

// The fit display of the last row fitted.
void vorn_fit_display(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    // Redraws the data and model of last_row over the saved column range.
    qto_vorndisplay(true, c.run.variances_exist, {c.xmaxdat, c.ymaxdat}, d, c.mask_array(), c.mdata(), vorn.last_row,
                    vorn.str_optimised, vorn.end_optimised, vorn.model, vorn.fit, c.status);
}

void vorn_draw(QtoCall& c)
{
    // The fit display is shown only while display_type is "optimise" and data exists; everything
    // else gets the image.
    if (c.cur().defined && c.display_type == "optimise") return vorn_fit_display(c);
    draw_image(c);
}

void vorn_print(QtoCall& c)
{
    // Outside the fit display, PRINT behaves as it does in the other menus.
    if (c.display_type != "optimise") return qto_key_print_graphics(c);
    bool open = false;
    // open reports whether an output file was opened. A cancel leaves nothing to write.
    gs_on_print(true, open, c.status);
    if (c.status != STATUS_GOOD || !open) return;
    vorn_fit_display(c);
    // Printing is turned off before the PostScript file is closed.
    gs_off_print(c.status);
    gs_close_ps(c.status);
    const std::string finished[1] = {"FINISHED WRITING FILE"};
    gs_fprompt(1, 1, finished, c.status);
    gs_update(c.status);
    io_write("INFO: Finished writing graphics file", c.status);
}

// "TRANSPOSE": the region transposed into the memory and brought in.
void vorn_transpose(QtoCall& c)
{
    int flag = 0;
    // Transposes the region into the memory. flag is set by the call.
    qto_transpose(true, c.xmaxdat, c.ymaxdat, c.cur(), c.run.variances_exist, flag, c.mem(), c.status);
    // Only when the status is good and flag is 0 is the transposed data swapped in as the current
    // data. This goes through qto_exchange directly, so the mask flags are not swapped here.
    if (c.status == STATUS_GOOD && flag == 0) qto_exchange(c.xmaxdat, c.ymaxdat, c.cur(), c.mem(), c.status);
}

void vorn_vectors(QtoCall& c)
{
    QtoRun& run = c.run;
    const auto n = static_cast<std::size_t>(std::max(run.max_vectors, 0));
    // Uses the same size guard as vorn_optimise before the data() pointers are taken.
    if (run.str_vectors.size() != n || run.end_vectors.size() != n || run.vector_titles.size() != n)
        qto_clear_vectors(run, c.status);
    QtoVectors vectors{run.max_vec_values,     run.max_vectors,       run.num_vectors,
                       run.str_vectors.data(), run.end_vectors.data(), run.vector_titles.data(),
                       qto_com_arrays().vectors};
    qto_gui_vectors(vectors, c.status);
}

constexpr QtoMenuRow vorn_rows[] = {
    {"EXIT", "EXIT: Exit menu", NEED_NOTHING, NONE, qto_menu_exit},
    {"FULL", "FULL: View image of full data", NEED_NOTHING, BOTH, qto_gui_item_full_display},
    {"OUTPUT", "OUTPUT: Save data in an output file", NEED_DATA, BOTH, qto_gui_item_output},
    {"?", "?: This help on the menu choices", NEED_NOTHING, BOTH, qto_menu_list},
    {"CONSTRAINTS", "CONSTRAINTS: Constrain or set the fit parameters", NEED_NOTHING, BOTH, vorn_constraints},
    {"INITIALISE", "INITIALISE: Enter fitting model; peaks and other functions", MEMORY_DATA, BOTH,
     vorn_initialise},
    {"INPUT", "INPUT: Input data from a file on disk", NEED_NOTHING, BOTH, fit_input},
    {"HELP", "HELP: Help text on this graphical menu", NEED_NOTHING, BOTH, qto_menu_help},
    {"Z-SCALING", "Z-SCALING: Automatic or user control of intensity display range", NEED_DATA, MENU, zscale},
    {"PRINT", "PRINT: Output current graphics to PostScript file", NEED_DATA, MENU, vorn_print},
    {"EXCHANGE", "EXCHANGE: Swap current data with the \"memory\"", MEMORY, BOTH, exchange},
    {"MASK", "MASK: Defined masked-off regions of the image", NEED_DATA, MENU, mask},
    {"ZOOM IN", "ZOOM IN: Define smaller graphical display region", NEED_DATA, BOTH, qto_gui_item_zoomin},
    {"DISPLAY", "DISPLAY: Further graphical display possibilities", NEED_DATA, BOTH, qto_gui_item_display},
    {"OPTIONS", "OPTIONS: Graphics display control menu", NEED_NOTHING, MENU, options},
    {"OPTIMISE", "OPTIMISE: Optimise fit model to the data values", MEMORY_DATA, MENU, vorn_optimise},
    {"RESULTS", "RESULTS: Results of model fitting", NEED_NOTHING, BOTH, vorn_results},
    {"SET-UP", "SET-UP: Alter set-up of fitting control variables", NEED_NOTHING, BOTH, vorn_setup},
    {"TRANSPOSE", "TRANSPOSE: Active data region element tranposition", MEMORY, BOTH, vorn_transpose},
    {"VECTORS", "VECTORS: Interactive viewing of results vectors", NEED_NOTHING, BOTH, vorn_vectors},
};
const QtoMenuEntry vorn_entry{"VORN (MULTIPLE 1-D FITTING)", vorn_rows};

// ---- Entry and exit ----------------------------------------------------------------------

bool entry_bad(std::string_view pos, std::int32_t& status)
{
    const QtoComArrays& com = qto_com_arrays();
    // Returns qto_sizes_bad's verdict on the shared array sizes, with pos naming the caller in its
    // report.
    return qto_sizes_bad(com.xmaxdat, com.ymaxdat, pos, status);
}

// Runs MENU with the interface's mask flags, the mask made first when
// there is none.
void run_fit_menu(const QtoMenu& menu, QtoRun& run, MaskFlags& flags, std::int32_t& status)
{
    // The current data starts with its marks on and the memory with them off, on every visit.
    flags = MaskFlags{};
    // The mask is created first if there is none; a failure here means the menu is never shown.
    qto_gui_make_mask(run, status);
    if (status != STATUS_GOOD) return;
    std::string display_type = "image";
    QtoCall c = qto_call(run, display_type, true, status);
    // exchange reaches the flags through own, and MASK sets the data flag through mask_data.
    c.own = &flags;
    c.mask_data = &flags.data;
    // Runs the menu until EXIT.
    qto_menu_run(menu, c);
}

} // namespace

void qto_gui_2dfit(QtoRun& run, std::int32_t& status)
{
    if (entry_bad("Subroutine QTO_GUI_2DFIT V0.2", status)) return;
    Fit2dState& s = fit2d;
    // Each key is read into a temporary that starts from the kept value. It is adopted only when
    // retstat comes back 0, so a missing key leaves the kept value in place.
    int retstat = 0;
    float value = s.settings.itsperpar;
    io_inq_rkeyvalue("2DFIT_ITERATIONS", value, retstat, status);
    if (retstat == 0) s.settings.itsperpar = value;
    value = s.x_beam;
    io_inq_rkeyvalue("X_BEAM_CENTRE", value, retstat, status);
    if (retstat == 0) s.x_beam = value;
    value = s.y_beam;
    io_inq_rkeyvalue("Y_BEAM_CENTRE", value, retstat, status);
    if (retstat == 0) s.y_beam = value;

    QtoMenu menu = qto_gui_menu(fit2d_rows, qto_gui_2dfithelp,
                                {"WELCOME TO THE 2-D", "FITTING INTERFACE", "PRESS \"INPUT\" TO", "SELECT A DATA FILE"},
                                {0, 4, 12, 10});
    menu.draw_view = draw_image;
    run_fit_menu(menu, run, s.mask, status);
    // After a failure the keys are not stored.
    if (status != STATUS_GOOD) return;
    io_set_rkeyvalue("2DFIT_ITERATIONS", s.settings.itsperpar, retstat, status);
    io_set_rkeyvalue("X_BEAM_CENTRE", s.x_beam, retstat, status);
    io_set_rkeyvalue("Y_BEAM_CENTRE", s.y_beam, retstat, status);
}

void qto_gui_vorn(QtoRun& run, std::int32_t& status)
{
    if (entry_bad("Subroutine QTO_GUI_VORN V0.23", status)) return;
    VornState& s = vorn;
    int retstat = 0;
    float iterations = s.settings.itsperpar;
    io_inq_rkeyvalue("VORN_ITERATIONS", iterations, retstat, status);
    if (retstat == 0) s.settings.itsperpar = iterations;
    // A stored value below 0.9 or above 10000 gives way to the start value.
    if (!(s.settings.itsperpar >= 0.9f && s.settings.itsperpar <= 10000.0f)) s.settings.itsperpar = 11.5f;
    int frequency = s.settings.dis_freq;
    io_inq_ikeyvalue("VORN_DIS_FREQUENCY", frequency, retstat, status);
    // Same pattern for the integer key, and then for the logical key below.
    if (retstat == 0) s.settings.dis_freq = frequency;
    bool evolution = s.settings.evolution;
    io_inq_lkeyvalue("VORN_MODEL_EVOLUTION", evolution, retstat, status);
    if (retstat == 0) s.settings.evolution = evolution;

    // The note is shown once per run; only the test reset makes it appear again.
    if (s.first) {
        s.first = false;
        for (const char* line : {" ", "NOTE: This menu is designed to work on data stored in horizontal",
                                 "      rows. The \"POWDER DIFFRACTION\" menu NOW PRODUCES 2-THETA,",
                                 "      RADIAL, Q-SPACE DATA IN THE X-DIRECTION. Azimuthal data",
                                 "      is now in the Y-direction. If fitting azimuthal data the",
                                 "      \"TRANSPOSE\" command should be used to convert the data to",
                                 "      row order.", " "})
            io_write(line, status);
    }

    QtoMenu menu = qto_gui_menu(vorn_rows, qto_gui_vornhelp,
                                {"WELCOME TO THE VORN", "(MULTIPLE 1-D FITTING)", "GUI PRESS \"INPUT\" TO",
                                 "SELECT A DATA FILE"},
                                {1, 4, 12, 10});
    menu.draw_view = vorn_draw;
    // After a failure the three keys are not stored.
    run_fit_menu(menu, run, s.mask, status);
    if (status != STATUS_GOOD) return;
    io_set_rkeyvalue("VORN_ITERATIONS", s.settings.itsperpar, retstat, status);
    io_set_ikeyvalue("VORN_DIS_FREQUENCY", s.settings.dis_freq, retstat, status);
    io_set_lkeyvalue("VORN_MODEL_EVOLUTION", s.settings.evolution, retstat, status);
}

// References into the file-scope state. They stay valid for the life of the program and show later
// changes.
const QtoVornSettings& qto_gui_vorn_settings() { return vorn.settings; }
const QtoVornModel& qto_gui_vorn_model() { return vorn.model; }
const QtoVornFit& qto_gui_vorn_fit()
{
    return vorn.fit;
}

void qto_gui_fit_reset_for_tests()
{
    // Also resets first, so the VORN note is written again on the next visit.
    fit2d = Fit2dState{};
    vorn = VornState{};
}
