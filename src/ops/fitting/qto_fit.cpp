// The FIT keyboard sub-menu and its state: the parameter list, the results
// and their listing, the set-up values and the sub-menu's own copy of the
// experimental geometry, all kept for the whole run.
#include "ops/fitting/qto_fitting.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"
#include "menu/qto_menu.hpp"
#include "model/qto_model.hpp"
#include "ops/corrections/qto_powderdiffraction.hpp"
#include "ops/diffraction/qto_cake.hpp"
#include "ops/diffraction/qto_calibrant.hpp"
#include "ops/diffraction/qto_geometry.hpp"
#include "ops/diffraction/qto_integration.hpp"
#include "ops/diffraction/qto_powderscans.hpp"
#include "ops/diffraction/qto_rings.hpp"
#include "ops/diffraction/qto_tilt.hpp"
#include "ops/display/qto_mask.hpp"
#include "ops/display/qto_statistics.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <array>

namespace {

// Runs the FIT keyboard sub-menu and keeps its state, the parameter list, results, set-up values
// and a copy of the experimental geometry, in file-wide objects that last for the whole run.
// qto_fit checks the array sizes and the data region, loads the stored geometry into fit_state,
// runs a terminal menu whose rows call the command functions below, and then stores the geometry
// back. Each command reaches the current data, the memory and the mask through its QtoCall, reads
// or updates fit_state, and on success names the command to propose next in c.command. Commands
// that fill the memory copy descriptors into it and raise both the memory's own defined flag and
// the caller's flag, which is reached through the FitVisit that qto_fit puts in the call. The
// scale, constraint and set-up dialogues are small menus whose rows edit the caller's arrays
// through structs of pointers or references passed as menu state.
QtoFitState fit_state;

// What one visit of the sub-menu hands its commands besides the call
// context: the memory's defined flag as the caller keeps it.
struct FitVisit {
    // Refers to the caller's flag, so a command that sets it changes what the caller of qto_fit
    // sees once the menu returns.
    bool& memory_defined;
};

// Reads the FitVisit that qto_fit hands the call as its own state, so it holds only for commands
// run from that menu and only while qto_fit is still running.
bool& memory_defined(QtoCall& c)
{
    return c.state<FitVisit>().memory_defined;
}

// Declared ahead so that the rows table below can name them.
void change_scale(QtoCall& c);
void two_theta_to_rings(QtoCall& c);
void cake(QtoCall& c);
void tilt_beam_centre(QtoCall& c);
void clear_mask(QtoCall& c);
void constrain(QtoCall& c);
void covariance(QtoCall& c);
void define_mask(QtoCall& c);
void display_mask(QtoCall& c);
void mask_colour(QtoCall& c);
void mask_statistics(QtoCall& c);
void mask_to_memory(QtoCall& c);
void silicon_calibration(QtoCall& c);
void threshold_masking(QtoCall& c);
void input_parameters(QtoCall& c);
void load_model(QtoCall& c);
void model(QtoCall& c);
void normalisation(QtoCall& c);
void optimise(QtoCall& c);
void output_parameters(QtoCall& c);
void results(QtoCall& c);
void save_model(QtoCall& c);
void set_up(QtoCall& c);
void surface_polynomial(QtoCall& c);
void powder_diffraction(QtoCall& c);
void rtheta(QtoCall& c);
void radial_profile(QtoCall& c);

// Must match the number of rows in the initialiser below.
constexpr int NUM_ITEMS = 30;
// MINIMISE and OPTIMISE both run optimise, and EXIT and QUIT both leave the menu. Every row
// proposes QTO_NEXT_SAME; each command picks its own follow-up by setting c.command on success.
constexpr QtoMenuRow rows[NUM_ITEMS] = {
    {"2-THETA TO RINGS", "2-THETA TO RINGS: Calculate powder pattern from 2-theta scan", NEED_NOTHING, QTO_NEXT_SAME, two_theta_to_rings},
    {"CAKE", "CAKE: Interactive azimuthal/radial integration of \"CAKE\" region", NEED_NOTHING, QTO_NEXT_SAME, cake},
    {"CHANGE SCALE", "CHANGE SCALE: Change the typical parameter change sizes", NEED_NOTHING, QTO_NEXT_SAME, change_scale},
    {"CLEAR MASK", "CLEAR MASK: Eliminate all previously defined dead zones", NEED_NOTHING, QTO_NEXT_SAME, clear_mask},
    {"CONSTRAIN", "CONSTRAIN: Constrain the fit parameters", NEED_NOTHING, QTO_NEXT_SAME, constrain},
    {"COVARIANCE", "COVARIANCE: Output Covariance Matrix", NEED_NOTHING, QTO_NEXT_SAME, covariance},
    {"DEFINE MASK", "DEFINE MASK: Redefine masking of data", NEED_NOTHING, QTO_NEXT_SAME, define_mask},
    {"DISPLAY MASK", "DISPLAY MASK: Display presently defined masking dead zones", NEED_NOTHING, QTO_NEXT_SAME, display_mask},
    {"EXIT", "EXIT: Exit fit sub-menu", NEED_NOTHING, QTO_NEXT_SAME, qto_menu_exit},
    {"INPUT PARAMETERS", "INPUT PARAMETERS: Input fit parameters", NEED_NOTHING, QTO_NEXT_SAME, input_parameters},
    {"LOAD MODEL", "LOAD MODEL: Input a fit model previous saved in a file", NEED_NOTHING, QTO_NEXT_SAME, load_model},
    {"MASK STATISTICS", "MASK STATISTICS: Statistics of mask", NEED_NOTHING, QTO_NEXT_SAME, mask_statistics},
    {"MINIMISE", "MINIMISE: (same as \"OPTIMISE\")", NEED_NOTHING, QTO_NEXT_SAME, optimise},
    {"MODEL", "MODEL: Create model from parameter values, in memory", NEED_NOTHING, QTO_NEXT_SAME, model},
    {"NORMALISATION", "NORMALISATION: Uni-directional flat-field normalisation", NEED_NOTHING, QTO_NEXT_SAME, normalisation},
    {"OPTIMISE", "OPTIMISE: Optimise fit model to data by iterative method", NEED_NOTHING, QTO_NEXT_SAME, optimise},
    {"OUTPUT PARAMETERS", "OUTPUT PARAMETERS: Output fit parameters to a file", NEED_NOTHING, QTO_NEXT_SAME, output_parameters},
    {"POWDER DIFFRACTION", "POWDER DIFFRACTION: Fit beam centre and tilt angle to rings", NEED_NOTHING, QTO_NEXT_SAME, powder_diffraction},
    {"QUIT", "QUIT: Exit fit sub-menu", NEED_NOTHING, QTO_NEXT_SAME, qto_menu_exit},
    {"R/THETA RE-BINNING", "R/THETA RE-BINNING: Radial/Angular (polar) re-binning of ADR", NEED_NOTHING, QTO_NEXT_SAME, rtheta},
    {"RADIAL PROFILE", "RADIAL PROFILE: Calculate 1-D radial profile in memory", NEED_NOTHING, QTO_NEXT_SAME, radial_profile},
    {"RESULTS", "RESULTS: Results of fitting", NEED_NOTHING, QTO_NEXT_SAME, results},
    {"SAVE MODEL", "SAVE MODEL: Save fit model in an output file", NEED_NOTHING, QTO_NEXT_SAME, save_model},
    {"SILICON CALIBRATION", "SILICON CALIBRATION: Refine distance/wavelength/centre etc.", NEED_NOTHING, QTO_NEXT_SAME, silicon_calibration},
    {"SET MASK COLOUR", "SET MASK COLOUR: User choice of colour to draw masked pixels", NEED_NOTHING, QTO_NEXT_SAME, mask_colour},
    {"SET UP", "SET UP: Alter set up parameters for the Least Squares Fit", NEED_NOTHING, QTO_NEXT_SAME, set_up},
    {"SURFACE POLYNOMIAL", "SURFACE POLYNOMIAL: Fit 2-D Chebyshev polynomial", NEED_NOTHING, QTO_NEXT_SAME, surface_polynomial},
    {"THRESHOLD MASKING", "THRESHOLD MASKING: Mask elements depending on ADR data values", NEED_NOTHING, QTO_NEXT_SAME, threshold_masking},
    {"TILT/BEAM CENTRE", "TILT/BEAM CENTRE: Determine from a powder ring", NEED_NOTHING, QTO_NEXT_SAME, tilt_beam_centre},
    {"TRANSFER MASK TO MEMORY", "TRANSFER MASK TO MEMORY: Set masked elements to 1.0 in memory", NEED_NOTHING, QTO_NEXT_SAME, mask_to_memory},
};
const QtoMenuEntry fit_entry{"FIT", rows};

// False, after WARNING and with INPUT PARAMETERS proposed, without a list.
bool needs_parameters(QtoCall& c, std::string_view warning)
{
    if (fit_state.params_exist) return true;
    io_write(warning, c.status);
    c.command = "INPUT PARAMETERS";
    return false;
}

// The memory takes the data's region, labels and axes.
void memory_as_data(QtoCall& c, int xnumdat, int ynumdat, std::string_view title)
{
    QtoDataSet& m = c.mem();
    const QtoDataSet& d = c.cur();
    m.xnumdat = xnumdat;
    m.ynumdat = ynumdat;
    m.xstrelm = d.xstrelm;
    m.ystrelm = d.ystrelm;
    m.xendelm = d.xendelm;
    m.yendelm = d.yendelm;
    m.xlabel = d.xlabel;
    m.ylabel = d.ylabel;
    m.zlabel = d.zlabel;
    // The title comes from the caller, not from the data set.
    m.title = title;
    m.x_pixel_size = d.x_pixel_size;
    m.y_pixel_size = d.y_pixel_size;
    // Axis values are copied only when both arrays exist, and the count is the data's full number
    // of points clamped to 0..xmaxdat. For example, xnumdat 1200 with xmaxdat 1024 copies 1024
    // values, and a negative count copies none.
    if (m.xaxis != nullptr && d.xaxis != nullptr)
        std::copy_n(d.xaxis, std::clamp(d.xnumdat, 0, c.xmaxdat),
                    m.xaxis);
    if (m.yaxis != nullptr && d.yaxis != nullptr)
        std::copy_n(d.yaxis, std::clamp(d.ynumdat, 0, c.ymaxdat),
                    m.yaxis);
    // Both the set's own flag and the caller's flag are raised, so they agree after every command
    // that goes through here.
    m.defined = true;
    memory_defined(c) = true;
}

// ---- Commands ------------------------------------------------------------------

void change_scale(QtoCall& c)
{
    // Without a parameter list the warning is written and INPUT PARAMETERS is proposed instead.
    if (!needs_parameters(c, "WARNING: No fit parameters have been defined, define using INPUT PARAMETERS"))
        return;
    QtoFitModel& m = fit_state.model;
    // The dialogue edits the model's scale factors in place in fit_state; on success OPTIMISE is
    // proposed so the new sizes are used at once.
    qto_scale(QTO_MAX_PARAMETERS, m.num_parameters, m.parnames.data(), m.params.data(), m.scale_factors.data(),
              c.status);
    if (c.status == STATUS_GOOD) c.command = "OPTIMISE";
}

void clear_mask(QtoCall& c)
{
    // Writes false over the mask from element (1,1) to the data's full numbers of points, not only
    // over the region xstrelm..xendelm.
    ma_l1value(c.xmaxdat, c.ymaxdat, 1, 1, c.cur().xnumdat, c.cur().ynumdat, false, c.mask_array(), c.status);
    if (c.status == STATUS_GOOD) c.command = "INPUT PARAMETERS";
}

void constrain(QtoCall& c)
{
    if (!needs_parameters(c, "WARNING: No parameters; parameters must be input using INPUT PARAMETERS")) return;
    QtoFitModel& m = fit_state.model;
    // Both the constraint flags and, through SET, the parameter values themselves are edited in
    // place in fit_state's model.
    qto_constrain(QTO_MAX_PARAMETERS, m.num_parameters, m.parnames.data(), m.constraints.data(), m.params.data(),
                  c.status);
    if (c.status == STATUS_GOOD) c.command = "OPTIMISE";
}

// The commands that draw or take clicks need the graphics window; without
// one (a run with graphics off) they say so and change nothing.
bool window_open(QtoCall& c)
{
    bool open = false;
    tg_inq_open(open, c.status);
    // A failed inquiry returns false and leaves the status bad, and an open window returns true.
    // Only a closed window with a good status writes the warning.
    if (c.status != STATUS_GOOD || open) return c.status == STATUS_GOOD;
    io_write("WARNING: Graphics system is turned off. You must \"EXIT\" and restart QALTO", c.status);
    return false;
}

void covariance(QtoCall& c)
{
    io_write("WARNING: Not yet (re-)implemented", c.status);
}

void define_mask(QtoCall& c)
{
    if (!window_open(c)) return;
    io_write("INFO: Control passed to graphics window", c.status);
    QtoDataSet& d = c.cur();
    // The mask is edited in place for the current data, and OPTIMISE is then proposed so that a
    // fit uses the new mask.
    qto_mask(false, {c.xmaxdat, c.ymaxdat}, d, c.mask_array(), c.status);
    if (c.status == STATUS_GOOD) c.command = "OPTIMISE";
}

void display_mask(QtoCall& c)
{
    if (!window_open(c)) return;
    const QtoDataSet& d = c.cur();
    // Draws the current data's region together with the mask array, using the data's own axes and
    // labels.
    gs_2dmimage(true, c.xmaxdat, c.ymaxdat, d.data, c.mask_array(),
                d.xaxis, d.yaxis, d.xstrelm, d.ystrelm,
                d.xendelm, d.yendelm, d.title, d.xlabel, d.ylabel, d.zlabel, c.status);
    if (c.status == STATUS_GOOD) c.command = "OPTIMISE";
}

void mask_statistics(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    qto_maskstats(c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, c.mask_array(), c.status);
    // Proposes DISPLAY MASK so the mask whose statistics were just listed can be seen.
    if (c.status == STATUS_GOOD) c.command = "DISPLAY MASK";
}

void mask_colour(QtoCall& c)
{
    qto_maskcolour(c.status);
    if (c.status == STATUS_GOOD) c.command = "DISPLAY MASK";
}

void threshold_masking(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    qto_maskthreshold(false, c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
                      d.data, c.mask_array(), c.status);
    // Proposes the same command again, so that thresholds can be applied one after another.
    if (c.status == STATUS_GOOD) c.command = "THRESHOLD MASKING";
}

void mask_to_memory(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    QtoDataSet& m = c.mem();
    // On failure both defined flags stay as they were; on success the memory counts as defined and
    // EXIT is proposed.
    qto_maskmemory({c.xmaxdat, c.ymaxdat}, d, c.mask_array(), m, c.status);
    if (c.status != STATUS_GOOD) return;
    m.defined = true;
    memory_defined(c) = true;
    c.command = "EXIT";
}

// The calibrant refinement works on copies (of the geometry, and of the
// data's descriptors for its pixel sizes): an early end may leave the form's
// start values in them, so the kept geometry changes only when the
// refinement reached its end.
void silicon_calibration(QtoCall& c)
{
    if (!window_open(c)) return;
    QtoFitState& s = fit_state;
    // A copy of the current data set, so the calibrant dialogue can change its pixel sizes without
    // touching the caller's descriptors.
    QtoDataSet shown = c.cur();
    QtoGeometry g = s.geometry;
    QtoIntensityCorrections corrections = s.corrections;
    qto_calibrant(false, {c.xmaxdat, c.ymaxdat}, shown, c.mask_array(), corrections, g, c.status);
    // A good status alone does not mean the copies hold refined values; qto_calibrant_refined must
    // also report that the refinement finished.
    if (c.status != STATUS_GOOD || !qto_calibrant_refined()) return;
    // The beam centre is taken back only when both refined pixel sizes are positive. For example,
    // an x pixel size of 0 leaves the stored centre as it was, while distance, wavelength and tilt
    // still take the refined values.
    if (shown.x_pixel_size > 0.0f && shown.y_pixel_size > 0.0f) {
        s.geometry.x_beam_centre = g.x_beam_centre;
        s.geometry.y_beam_centre = g.y_beam_centre;
    }
    s.geometry.sample_distance = g.sample_distance;
    s.geometry.wavelength = g.wavelength;
    s.geometry.tilt_rotation = g.tilt_rotation;
    s.geometry.tilt_angle = g.tilt_angle;
    // Of the corrections, only the polarisation factor is taken back; every other correction field
    // keeps its stored value.
    s.corrections.polarisation_factor = corrections.polarisation_factor;
    c.command = "POWDER DIFFRACTION";
}

// The input-method choice; DONE when a list was read.
void qto_parameters(QtoCall& c, bool& done)
{
    constexpr std::string_view pos = "Subroutine QTO_PARAMETERS V0.8 ";
    done = false;
    // Returns at once, leaving DONE false, when the status is already bad on entry.
    if (st_bad(c.status, pos)) return;
    // Array sizes below 1 are reported as ST_QTO + 1 for the first dimension and ST_QTO + 2 for
    // the second.
    if (c.xmaxdat < 1) return st_error(c.status, ST_QTO + 1, pos);
    if (c.ymaxdat < 1) return st_error(c.status, ST_QTO + 2, pos);
    const std::string help[] = {"Enter one of the available choices"};
    const std::string lines[] = {"FILE: Input from a file", "GRAPHICALLY: Input through interactive graphics"};
    const std::string names[] = {"FILE", "GRAPHICALLY"};
    // GRAPHICALLY is the choice offered by default; io_menu accepts only the two names listed.
    std::string method = "GRAPHICALLY";
    io_menu(true, "Input method", 2, lines, 1, help, 2, 2, names, method, c.status);
    if (c.status != STATUS_GOOD) return;
    if (method == "FILE") {
        QtoFitState& s = fit_state;
        // The file input sets params_exist itself through its reference argument, along with the
        // model, results and set-up.
        qto_inp_parameters({c.xmaxdat, c.ymaxdat}, c.cur(), c.mask_array(), s.model, s.results, kelb_qto_lsqinc(),
                           s.setup, s.params_exist, c.status);
        done = c.status == STATUS_GOOD;
    } else if (method == "GRAPHICALLY") {
        // Without a window DONE stays false, so input_parameters leaves the memory untouched.
        if (!window_open(c)) return;
        QtoFitState& s = fit_state;
        const QtoDataSet& d = c.cur();
        // Starts from the sub-menu's stored beam centre and also hands over the memory's data
        // array.
        qto_gui_parameters(false, s.geometry.x_beam_centre, s.geometry.y_beam_centre, {c.xmaxdat, c.ymaxdat}, d,
                           c.mask_array(), kelb_qto_lsqinc(), s.model, s.results, c.mem().data, c.status);
        // On this path the list counts as present only after a good status; the FILE path leaves
        // that to qto_inp_parameters.
        if (c.status == STATUS_GOOD) s.params_exist = true;
        done = c.status == STATUS_GOOD;
    }
}

void input_parameters(QtoCall& c)
{
    bool done = false;
    qto_parameters(c, done);
    // Nothing is done when the choice failed or was not completed. Otherwise the memory takes the
    // data's full numbers of points and the title Residuals.
    if (c.status != STATUS_GOOD || !done) return;
    memory_as_data(c, c.cur().xnumdat, c.cur().ynumdat, "Residuals");
    c.command = "OPTIMISE";
}

// Each column or row divided by its relative unmasked mean, into the
// memory; variances go along where both data sets hold them.
void normalisation(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    // The work arrays hold one entry per column or per row, so they are sized by the larger region
    // end. For example, xendelm 1024 and yendelm 512 give 1024.
    const int length = std::max(d.xendelm, d.yendelm);
    IoBlock<int> counts(length, c.status);
    IoBlock<float> sums(length, c.status);
    // Both allocations report through the same status, so a single check covers them.
    if (c.status != STATUS_GOOD) return;
    // Variances are processed only when both the data and the memory have an array for them.
    const bool variances = d.variances != nullptr && c.mem().variances != nullptr;
    qto_uninormalise(c.sizes(), d, variances, c.mask_array(), length, counts.data(), sums.data(), c.mem(), c.status);
    if (c.status != STATUS_GOOD) return;
    // The memory's numbers of points become the data's region ends. For example, a region of
    // 10..100 gives a memory xnumdat of 100.
    memory_as_data(c, d.xendelm, d.yendelm, d.title);
    c.command = "EXIT";
}

void load_model(QtoCall& c)
{
    QtoFitState& s = fit_state;
    // Fills the model, the set-up and params_exist from a file; the least-squares block from
    // kelb_qto_lsqinc is handed over as well.
    qto_loadmodel(s.params_exist, s.model, kelb_qto_lsqinc(), s.setup, c.status);
    // The memory and its descriptors stay as they were: nothing was
    // computed into them.
    if (c.status == STATUS_GOOD) c.command = "OPTIMISE";
}

void model(QtoCall& c)
{
    if (!needs_parameters(c, "WARNING: No model parameters, they must be defined using \"INPUT PARAMETERS\""))
        return;
    const QtoDataSet& d = c.cur();
    auto* mdata = c.mem().data;
    // The data's region in the memory is set to 0 before the features are drawn into it.
    ma_rvalue(c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, 0.0f, mdata, c.status);
    // The model's shape with the data's pixel sizes.
    QtoLsqinc s = kelb_qto_lsqinc();
    s.x_pixel_size = d.x_pixel_size;
    s.y_pixel_size = d.y_pixel_size;
    const QtoFitModel& m = fit_state.model;
    const QtoModelGrid grid = qto_model_grid({c.xmaxdat, c.ymaxdat}, d);
    // Features are numbered from 1. The loop stops at the first bad status, so a failing feature
    // leaves later features undrawn and the memory's descriptors unchanged.
    for (int feature = 1; feature <= s.num_features && c.status == STATUS_GOOD; ++feature)
        qto_feature(s, grid, feature, QTO_MAX_PARAMETERS, m.params.data(), m.info.data(), m.num_parameters, mdata,
                    c.status);
    if (c.status != STATUS_GOOD) return;
    memory_as_data(c, d.xendelm, d.yendelm, "FIT MODEL");
    c.command = "EXIT";
}

void optimise(QtoCall& c)
{
    QtoFitState& s = fit_state;
    // Without a parameter list nothing is fitted and INPUT PARAMETERS is proposed.
    if (!s.params_exist) {
        io_write("PARAMETERS MUST BE DEFINED USING \"INPUT PARAMETERS\"", c.status);
        c.command = "INPUT PARAMETERS";
        return;
    }
    const QtoDataSet& d = c.cur();
    float start = 0.0f, cpu = 0.0f;
    io_times(start, cpu, c.status);
    // The iteration count starts from 0 on each run and is updated by the fit.
    s.numiter = 0;
    qto_lsqqalto({c.xmaxdat, c.ymaxdat}, d, c.mask_array(), s.setup, s.model, s.results, s.numiter, c.mem().data,
                 c.status);
    // st_out is given the fit's status before the timing line, which is written whatever the fit
    // returned.
    st_out(c.status);
    float end = 0.0f;
    // A separate status, so the end time is read even after a failed fit.
    std::int32_t time_status = STATUS_GOOD;
    io_times(end, cpu, time_status);
    // The same elapsed time is shown in seconds and in minutes; for example, 90 seconds shows as
    // 1.5 minutes.
    const float elapsed = end - start;
    io_write("INFO: Elapse time = " + io_fmt_g(elapsed, 14, 1) + " seconds (" + io_fmt_g(elapsed / 60.0f, 12, 3) +
                 " minutes)",
             c.status);
    if (c.status != STATUS_GOOD) return;
    // The listing is built from the fitted model and fit_state's parameter errors. results_exist
    // then lets RESULTS print it.
    s.text = qto_fit_listing(s.model, s.param_err.data(), s.results);
    memory_as_data(c, d.xendelm, d.yendelm, "FIT MODEL");
    s.results_exist = true;
    c.command = "EXIT";
}

void output_parameters(QtoCall& c)
{
    if (!needs_parameters(c, "WARNING: Parameters must be defined using \"INPUT PARAMETERS\"")) return;
    QtoFitState& s = fit_state;
    // Writes the current list, the results and both set-up blocks, together with the data and
    // mask, to the output the dialogue chooses.
    qto_out_parameters({c.xmaxdat, c.ymaxdat}, c.cur(), c.mask_array(), s.model, s.results, kelb_qto_lsqinc(), s.setup,
                       c.status);
    if (c.status == STATUS_GOOD) c.command = "OPTIMISE";
}

// A powder pattern from the 2-theta scan in the current data's region,
// drawn into the memory with the sub-menu's own geometry and polarisation,
// which the dialogue edits in place.
void two_theta_to_rings(QtoCall& c)
{
    QtoFitState& s = fit_state;
    io_write("INFO: Control passed to graphics window", c.status);
    const QtoDataSet& d = c.cur();
    QtoDataSet& m = c.mem();
    // Local copies of the pixel sizes are handed to the dialogue, which may change them, and are
    // written into the memory on success.
    float x_pixel_size = d.x_pixel_size, y_pixel_size = d.y_pixel_size;
    // The memory's flag is the sub-menu's: only a simulation sets it.
    const bool was_defined = m.defined;
    // Clearing the flag first means that m.defined after the call shows whether the simulation set
    // it. Only in that case is the caller's flag raised, and the memory's flag is then put back to
    // its earlier value.
    m.defined = false;
    qto_2thetatorings(QtoSizes{c.xmaxdat, c.ymaxdat}, d, x_pixel_size, y_pixel_size, s.geometry, s.corrections, m,
                      c.status);
    if (m.defined) memory_defined(c) = true;
    m.defined = was_defined;
    if (c.status != STATUS_GOOD) return;
    // On success the memory's flag follows the caller's flag. For example, a memory undefined
    // before the call and filled by the simulation ends with both flags true.
    m.defined = memory_defined(c);
    m.x_pixel_size = x_pixel_size;
    m.y_pixel_size = y_pixel_size;
    c.command = "EXIT";
}

// Whether masked pixels are shown on the current data and on the memory
// in the cake menu; they follow its exchanges and are kept for the run.
struct CakeMasks {
    // By default masked pixels are shown on the data and not on the memory.
    bool data = true, memory = false;
};
// Kept across visits of the sub-menu; only qto_fit_reset_for_tests returns it to its defaults.
CakeMasks cake_masks;

// The cake menu in the window with the sub-menu's geometry, polarisation
// and Lorentz state, which it may change (BEAM CENTRE, the integration
// forms). Its INTEGRATE and EXCHANGE swap the current data and the memory.
void cake(QtoCall& c)
{
    if (!window_open(c)) return;
    QtoFitState& s = fit_state;
    io_write("INFO: Control passed to graphics window", c.status);
    // The Lorentz flag is turned into a geometry type here and back into a flag below, so any type
    // other than NONE reads back as true.
    QtoCakeGeometry g{s.geometry, s.corrections,
                      s.corrections.lorentz_geometry ? QTO_GEOMETRY_COS3 : QTO_GEOMETRY_NONE};
    qto_cake(false, c.run.variances_exist, g, cake_masks.data, cake_masks.memory, c.status);
    // The geometry and corrections are taken back whatever the status, so changes made before a
    // failure are kept.
    s.geometry = g.geometry;
    s.corrections = g.corrections;
    s.corrections.lorentz_geometry = g.geometric_type != QTO_GEOMETRY_NONE;
    // INTEGRATE and EXCHANGE may swap the data and the memory, so the caller's flag copies
    // whatever the memory's flag now is.
    memory_defined(c) = c.mem().defined;
    if (c.status == STATUS_GOOD) c.command = "EXIT";
}

// The tilt and beam centre from the rings of the current data, asked in
// the terminal. The refinement and its questions work on the sub-menu's
// geometry and on the data's pixel sizes, which keep what they leave.
void tilt_beam_centre(QtoCall& c)
{
    if (!window_open(c)) return;
    QtoFitState& s = fit_state;
    // Works directly on fit_state's geometry and corrections, with no copies, so a refinement that
    // ends early still leaves its values there.
    qto_tiltcentre(false, {c.xmaxdat, c.ymaxdat}, c.cur(), c.mask_array(), s.corrections, s.geometry, c.status);
    if (c.status == STATUS_GOOD) c.command = "POWDER DIFFRACTION";
}

void results(QtoCall& c)
{
    const QtoFitState& s = fit_state;
    // Without a finished fit, OPTIMISE is proposed instead of printing anything.
    if (!s.results_exist) {
        io_write("RESULTS MUST BE DEFINED USING \"OPTIMISE\"", c.status);
        c.command = "OPTIMISE";
        return;
    }
    // Prints the listing that the last successful OPTIMISE built.
    io_text(static_cast<int>(s.text.size()), s.text.data(), c.status);
    if (c.status == STATUS_GOOD) c.command = "EXIT";
}

void save_model(QtoCall& c)
{
    const QtoFitState& s = fit_state;
    // Saves the current model and both set-up blocks, whether or not a parameter list exists.
    qto_savemodel(s.model, kelb_qto_lsqinc(), s.setup, c.status);
    if (c.status == STATUS_GOOD) c.command = "EXIT";
}

// Switches of the set-up sub-menu that live while the sub-menu runs.
QtoFitSwitches run_flags;

void set_up(QtoCall& c)
{
    // run_flags is reset each time qto_fit is entered, so the Poisson, maximum-likelihood and
    // reverse switches last only for one visit of the sub-menu.
    qto_setup(fit_state.setup, run_flags, c.status);
    if (c.status == STATUS_GOOD) c.command = "OPTIMISE";
}

void surface_polynomial(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    // Starts non-zero, so only a call that sets it to 0 updates the memory's descriptors.
    int failure = 1;
    qto_chebyshev({c.xmaxdat, c.ymaxdat}, d, c.mask_array(), c.mem().data, failure, c.status);
    if (c.status != STATUS_GOOD) return;
    // A surface that could not be fitted left the memory as it was.
    if (failure == 0) memory_as_data(c, d.xendelm, d.yendelm, "2-D Chebyshev Polynomial Fit model");
    // EXIT is proposed even when the surface could not be fitted.
    c.command = "EXIT";
}

// The memory as a 1-D profile of MXENDELM values in its first row.
void memory_as_profile(QtoCall& c)
{
    QtoDataSet& m = c.mem();
    // The caller must set xendelm first. For example, xendelm 800 gives a region of 1..800 by 1..1
    // and an xnumdat of 800.
    m.xstrelm = m.ystrelm = m.yendelm = 1;
    m.xnumdat = m.xendelm;
    m.ynumdat = 1;
    if (m.yaxis != nullptr) m.yaxis[0] = 0.5f;
    m.defined = true;
    memory_defined(c) = true;
}

// The whole region of the current data re-binned into a 2-theta or radial
// profile in the memory with the sub-menu's geometry, polarisation and
// Lorentz state, which the dialogue may change; the data's pixel sizes
// keep what it leaves.
void powder_diffraction(QtoCall& c)
{
    QtoFitState& s = fit_state;
    QtoDataSet& d = c.cur();
    QtoDataSet& m = c.mem();
    // Variances are produced only when the run has them and the memory has an array to hold them.
    const bool variances = c.run.variances_exist && m.variances != nullptr;
    float step = 0.0f;
    std::string title, xlabel, zlabel;
    // The profile is written straight into the memory's axis, data and variance arrays, with at
    // most xmaxdat values.
    QtoProfile profile{.maxout = c.xmaxdat, .xvalues = m.xaxis, .values = m.data, .variances = m.variances};
    qto_powderdiffraction({c.xmaxdat, c.ymaxdat}, d, c.mask_array(), variances, s.geometry, s.corrections, profile,
                          step, title, xlabel, zlabel, c.status);
    if (c.status != STATUS_GOOD) return;
    // The number of output values becomes the region end that memory_as_profile then turns into
    // the number of points.
    m.xendelm = profile.numout;
    m.title = title;
    m.xlabel = xlabel;
    m.zlabel = zlabel;
    memory_as_profile(c);
    c.command = "EXIT";
}

// The region re-binned into azimuth by 2-theta (or radius) in the memory;
// the numbers of bins are kept in the memory's region ends.
void rtheta(QtoCall& c)
{
    QtoFitState& s = fit_state;
    QtoDataSet& d = c.cur();
    QtoDataSet& m = c.mem();
    // The Lorentz flag is mapped to a correction type that the dialogue may change.
    int lorentz = s.corrections.lorentz_geometry ? QTO_LORENTZ_PARTIAL_POWDER : QTO_LORENTZ_NONE;
    QtoPolarImage result;
    result.out_dim1 = c.xmaxdat;
    result.out_dim2 = c.ymaxdat;
    result.output = m.data;
    result.azimuth_axis = m.xaxis;
    result.radial_axis = m.yaxis;
    // The memory's current region ends are handed over as the starting numbers of bins.
    result.azimuth_bins = m.xendelm;
    result.radial_bins = m.yendelm;
    qto_rtheta(QtoSizes{c.xmaxdat, c.ymaxdat}, d, c.mask_array(), s.geometry, s.corrections, lorentz, result, c.status);
    const int azimuth_bins = result.azimuth_bins, radial_bins = result.radial_bins;
    // The Lorentz choice is taken back before the status check, so it is kept even when the
    // re-binning fails.
    s.corrections.lorentz_geometry = lorentz != QTO_LORENTZ_NONE;
    if (c.status != STATUS_GOOD) return;
    m.xstrelm = m.ystrelm = 1;
    // The region runs from 1 to the returned numbers of bins. For example, 360 azimuths by 500
    // radii give a region of 1..360 by 1..500.
    m.xendelm = m.xnumdat = azimuth_bins;
    m.yendelm = m.ynumdat = radial_bins;
    m.title = result.title;
    m.xlabel = result.xlabel;
    m.ylabel = result.ylabel;
    m.defined = true;
    memory_defined(c) = true;
    c.command = "EXIT";
}

// The azimuthal average about a centre in data coordinates, in the memory.
void radial_profile(QtoCall& c)
{
    QtoDataSet& d = c.cur();
    QtoDataSet& m = c.mem();
    const bool variances = c.run.variances_exist && m.variances != nullptr;
    qto_radial(QtoSizes{c.xmaxdat, c.ymaxdat}, d, c.mask_array(), variances, m, c.status);
    if (c.status != STATUS_GOOD) return;
    // The profile spans the whole first dimension. For example, xmaxdat 1024 gives a profile of
    // 1..1024.
    m.xendelm = c.xmaxdat;
    m.title = "Radial Profile";
    m.xlabel = d.xlabel;
    m.zlabel = d.zlabel;
    memory_as_profile(c);
    c.command = "EXIT";
}

} // namespace

// Gives other code the same state that the commands read and change.
QtoFitState& qto_fit_state()
{
    return fit_state;
}

// Returns all three file-wide objects (fit state, set-up switches and cake mask choices) to their
// defaults.
void qto_fit_reset_for_tests()
{
    fit_state = QtoFitState{};
    run_flags = QtoFitSwitches{};
    cake_masks = CakeMasks{};
}

// Five heading lines are followed by one line per parameter (name, value, error) and then one line
// per result. For example, 3 parameters and 2 results give 10 lines. param_err must hold at least
// num_parameters values.
std::vector<std::string> qto_fit_listing(const QtoFitModel& model, const float* param_err, const QtoFitResults& results)
{
    std::vector<std::string> text = {"PARAMETERS OF FIT", "", "", "No Quantity  Value      Error", ""};
    for (int i = 0; i < model.num_parameters; ++i) {
        const auto k = static_cast<std::size_t>(i);
        text.push_back(qto_name10(model.parnames[k]) + " " + io_fmt_e(model.params[k], 12, 5, 1) + " " +
                       io_fmt_e(param_err[i], 9, 2, 1));
    }
    for (int i = 0; i < results.num_results; ++i) {
        const auto k = static_cast<std::size_t>(i);
        text.push_back(qto_name10(results.names[k]) + " " + io_fmt_e(results.values[k], 10, 3, 1));
    }
    return text;
}

void qto_fit(bool variances_exist, int xmaxdat, int ymaxdat, QtoDataSet& current, QtoDataSet& memory,
             MaskByte* mask, bool& memory_defined, std::int32_t& status)
{
    if (st_bad(status, "Subroutine  QTO_FIT V0.51")) return;
    constexpr std::string_view pos = "Subroutine QTO_FIT V0.51";
    // Array sizes must be positive. The region must satisfy 1 <= start <= end <= array size in
    // each direction; for example, xstrelm 0 or xendelm above xmaxdat gives ST_QTO + 5, and the
    // same faults in y give ST_QTO + 6.
    if (xmaxdat <= 0) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat <= 0) return st_error(status, ST_QTO + 2, pos);
    if (current.xstrelm <= 0 || current.xstrelm > current.xendelm || current.xendelm > xmaxdat)
        return st_error(status, ST_QTO + 5, pos);
    if (current.ystrelm < 1 || current.ystrelm > current.yendelm || current.yendelm > ymaxdat)
        return st_error(status, ST_QTO + 6, pos);

    QtoFitState& s = fit_state;
    // Without variance arrays the fit cannot be weighted, so the set-up's weighting is switched
    // off.
    if (!variances_exist) s.setup.weighted_fit = false;
    // The stored geometry replaces what it holds; the detector rotation is
    // not the sub-menu's and goes back as it was stored.
    s.geometry.detector_rotation = 0.0f;
    qto_inq_geometry(s.geometry, status);
    if (status != STATUS_GOOD) return;
    // The set-up switches are reset for each visit.
    run_flags = QtoFitSwitches{};

    const std::string help[] = {"Enter one of available commands"};
    QtoMenu menu;
    menu.title = "Fit sub-menu: ENTER COMMAND";
    menu.rows = rows;
    menu.presenter = QtoPresenter::terminal;
    menu.escape_resets = false;
    menu.ask_reset = true;
    // INPUT PARAMETERS is the first command offered.
    menu.start = "INPUT PARAMETERS";
    menu.errors = help;
    menu.poll = true;

    // The arrays of the call are the caller's sets and mask; only the flag
    // of the variance arrays is read of the run state.
    QtoRun run;
    run.variances_exist = variances_exist;
    MaskByte* mask_handle = mask;
    std::string display_type;
    FitVisit visit{memory_defined};
    QtoCall c{run, xmaxdat, ymaxdat, current, memory, mask_handle, display_type, false, status};
    // visit is a local variable, so the pointer is valid only while qto_menu_run runs.
    c.own = &visit;
    qto_menu_run(menu, c);
    // A separate status, so the geometry is stored even when the menu ended with a bad status; a
    // failure to store it is not passed back to the caller.
    std::int32_t store_status = STATUS_GOOD;
    qto_set_geometry(s.geometry, store_status);
}

// ---- Small sub-menus ------------------------------------------------------------

namespace {

std::string trimmed(const std::string& s)
{
    // Only trailing spaces are removed. For example, "WIDTH   " gives "WIDTH", and an empty or
    // all-space name gives an empty string.
    const auto end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// Parameter numbers are 1-based, so entry i - 1 of each array is used.
std::string scale_line(int i, const std::string* parnames, const float* params, const float* scales)
{
    return "PARAMETER NUMBER " + io_fmt_i(i, 3) + " " + trimmed(parnames[i - 1]) + " Value = " +
           io_fmt_g(params[i - 1], 12, 5) + "Scale = " + io_fmt_g(scales[i - 1], 12, 5);
}

// The name is used with its padding, so the state columns line up.
std::string constraint_line(int i, const std::string* parnames, const bool* constraints, const float* params)
{
    return "PARAMETER NUMBER " + io_fmt_i(i, 3) + " " + parnames[i - 1] + " " +
           (constraints[i - 1] ? "CONSTRAINED  " : "UNCONSTRAINED") + " Value = " + io_fmt_g(params[i - 1], 14, 5);
}

// A small terminal sub-menu of the fit, VIEW offered first; any bad status
// ends it and goes back to the fit menu, which explains it.
QtoMenu small_menu(std::string_view prompt, std::span<const QtoMenuRow> rows, std::span<const std::string> errors)
{
    QtoMenu m;
    m.title = prompt;
    m.rows = rows;
    m.presenter = QtoPresenter::terminal;
    m.escape_resets = false;
    m.start = "VIEW";
    m.errors = errors;
    return m;
}

// own is the struct that the rows read through c.state, and it must outlive the run.
void run_small(const QtoMenu& menu, void* own, std::int32_t& status)
{
    std::string display_type;
    qto_menu_run_own(menu, own, false, display_type, status);
}

// ---- Scales

// What the rows of the scales menu work on.
struct ScaleMenu {
    // Points into the caller's arrays; only the scale factors are written.
    int num_parameters;
    const std::string* parnames;
    const float* params;
    float* scale_factors;
};

void view_scales(QtoCall& c)
{
    const ScaleMenu& m = c.state<ScaleMenu>();
    for (int i = 1; i <= m.num_parameters; ++i)
        io_write(scale_line(i, m.parnames, m.params, m.scale_factors), c.status);
}

void modify_scale(QtoCall& c)
{
    ScaleMenu& m = c.state<ScaleMenu>();
    const std::string help[] = {"Enter number of parameter to be modified,", "(0 if no parameter is to be modified)"};
    const std::string err[] = {"Must be within set bounds"};
    int number = 0;
    // 0 is accepted and changes nothing.
    io_inpi(true, 0, m.num_parameters, true, "PARAMETER NUMBER", 2, help, 1, err, number, c.status);
    if (c.status != STATUS_GOOD || number <= 0) return;
    io_write(scale_line(number, m.parnames, m.params, m.scale_factors), c.status);
    const std::string h[] = {"Enter new scale size for parameter"};
    const std::string e[] = {"Please give an acceptable input"};
    io_inpr(false, 0.0f, 0.0f, true, "NEW SCALE SIZE", 1, h, 1, e, m.scale_factors[number - 1], c.status);
}

constexpr QtoMenuRow scale_rows[] = {
    {"EXIT", "EXIT - Exit from menu", NEED_NOTHING, QTO_NEXT_SAME, qto_menu_exit},
    {"MODIFY", "MODIFY - Change parameter state", NEED_NOTHING, QTO_NEXT_SAME, modify_scale},
    {"VIEW", "VIEW - See all parameters and their states", NEED_NOTHING, QTO_NEXT_SAME, view_scales},
};
const QtoMenuEntry fit_scale_entry{"FIT SCALE", scale_rows};

// ---- Constraints

// What the rows of the constraints menu work on.
struct ConstrainMenu {
    int num_parameters;
    const std::string* parnames;
    bool* constraints;
    float* params;
};

void modify_constraints(QtoCall& c)
{
    ConstrainMenu& m = c.state<ConstrainMenu>();
    std::int32_t& status = c.status;
    const std::string h1[] = {"Enter number of lowest parameter to be modified (0 for no modification)"};
    const std::string h2[] = {"Enter number of highest parameter to be modified (0 for no modification)"};
    const std::string e[] = {"Must be within set limits"};
    int low = 0;
    // A lowest number of 0 leaves every parameter as it was.
    io_inpi(true, 0, m.num_parameters, true, "LOWEST PARAMETER NUMBER TO MODIFY", 1, h1, 1, e, low, status);
    if (status != STATUS_GOOD || low < 1) return;
    int high = low;
    // The highest number cannot be below the lowest, and it defaults to the lowest, which means
    // one parameter.
    io_inpi(true, low, m.num_parameters, true, "HIGHEST PARAMETER NUMBER TO MODIFY", 1, h2, 1, e, high, status);
    // Only the lowest parameter's line is shown before the choice.
    if (status == STATUS_GOOD) io_write(constraint_line(low, m.parnames, m.constraints, m.params), status);
    const std::string mod_names[] = {"CONSTRAIN", "SET", "UNCONSTRAIN"};
    const std::string mod_help[] = {"CONSTRAIN - Constrain value to a constant value", "SET - Set to new value",
                                    "UNCONSTRAIN - Allow value to be varied"};
    const std::string mod_error[] = {"Enter one of the avialable choices"};
    // The choice offered by default is the opposite of the lowest parameter's current state.
    std::string how = m.constraints[low - 1] ? "UNCONSTRAIN" : "CONSTRAIN";
    io_menu(true, "ENTER MODIFICATION", 3, mod_help, 1, mod_error, 3, 3, mod_names, how, status);
    if (status != STATUS_GOOD) return;
    if (how == "CONSTRAIN" || how == "UNCONSTRAIN") {
        // The whole range takes the same state. For example, low 2, high 4 and CONSTRAIN set flags
        // 2, 3 and 4 to true.
        for (int i = low; i <= high; ++i) m.constraints[i - 1] = how == "CONSTRAIN";
    } else if (how == "SET") {
        // SET starts from the lowest parameter's value and copies one new value into every
        // parameter in the range.
        float value = m.params[low - 1];
        const std::string h[] = {"Enter new value for parameter"};
        const std::string er[] = {"Enter valid number"};
        io_inpr(false, 0.0f, 0.0f, true, "ENTER NEW PARAMETER VALUE", 1, h, 1, er, value, status);
        if (status == STATUS_GOOD)
            for (int i = low; i <= high; ++i) m.params[i - 1] = value;
    }
}

void view_constraints(QtoCall& c)
{
    const ConstrainMenu& m = c.state<ConstrainMenu>();
    const std::string h1[] = {"Enter number of lowest parameter to view "};
    const std::string h2[] = {"Enter number of highest parameter to view "};
    const std::string e[] = {"Must be within set limits"};
    // The defaults cover the whole list, from 1 to num_parameters.
    int low = 1;
    io_inpi(true, 1, m.num_parameters, true, "LOWEST PARAMETER NUMBER TO VIEW", 1, h1, 1, e, low, c.status);
    int high = m.num_parameters;
    io_inpi(true, low, m.num_parameters, true, "HIGHEST PARAMETER NUMBER TO VIEW", 1, h2, 1, e, high, c.status);
    if (c.status == STATUS_GOOD)
        for (int i = low; i <= high; ++i) io_write(constraint_line(i, m.parnames, m.constraints, m.params), c.status);
}

// After VIEW, MODIFY is proposed.
constexpr QtoMenuRow constrain_rows[] = {
    {"EXIT", "EXIT - Exit from menu", NEED_NOTHING, QTO_NEXT_SAME, qto_menu_exit},
    {"MODIFY", "MODIFY - Change parameter state", NEED_NOTHING, QTO_NEXT_SAME, modify_constraints},
    {"VIEW", "VIEW - See all parameters and their states", NEED_NOTHING, "MODIFY", view_constraints},
};
const QtoMenuEntry fit_constrain_entry{"FIT CONSTRAIN", constrain_rows};

// ---- Set-up

// What the rows of the set-up menu work on: the values of the fit's set-up
// and the switches.
struct SetupMenu {
    // The references are bound in qto_setup: poisson, max_likelihood and reverse come from the
    // switches, and the rest come from the fit set-up.
    bool &poisson, &max_likelihood, &weighted_fit;
    float &alpha, &itsperpar;
    bool& evolve;
    int &disfreq, &contint;
    bool &reverse, &fastdis;
    int& haltcrit;
    float& haltval;
};

SetupMenu& setup_of(QtoCall& c)
{
    return c.state<SetupMenu>();
}

// Shared error text, also used as the error list of the set-up menu.
const std::string LIMITS[] = {"Must be within set limits"};

void accuracy(QtoCall& c)
{
    const std::string h[] = {"Required accuracy: 1.0 = An one sigma fit (on average) throughout",
                             "the data region.  ( < 1.0 higher accuracy, closer fit to data",
                             " > 1.0 Lower accuracy, looser fit to data )"};
    // Accepts values from 1e-7 to 100.
    io_inpr(true, 1.0e-7f, 100.0f, true, "ACCURACY LEVEL", 3, h, 1, LIMITS, setup_of(c).alpha, c.status);
}

void change_fit_order(QtoCall& c)
{
    bool& reverse = setup_of(c).reverse;
    reverse = !reverse;
    io_write(reverse ? "Multiple frame fitting will now be in reverse order"
                     : "Multiple frame fitting will now be in normal order",
             c.status);
}

void display_frequency(QtoCall& c)
{
    const std::string h[] = {"How often should the result of the fit be displayed.", "(0 = No display)"};
    io_inpi(true, 0, 1024, true, "GRAPH FREQUENCY", 2, h, 1, LIMITS, setup_of(c).disfreq, c.status);
}

void fast_display(QtoCall& c)
{
    bool& fastdis = setup_of(c).fastdis;
    fastdis = !fastdis;
    io_write(fastdis ? "Minimal text will be added to fit graphical output"
                     : "Full text will be added to fit graphical output",
             c.status);
}

void halt_criterion(QtoCall& c)
{
    SetupMenu& m = setup_of(c);
    const std::string h[] = {"What halt criterion do you want to use to permaturely stop the fitting",
                             "          0 = No halt criterion", "          1 = Upper limit on goodness of fit"};
    io_inpi(true, 0, 1, true, "HALT CRITERION", 3, h, 1, LIMITS, m.haltcrit, c.status);
    // The upper limit is asked for only when criterion 1 is chosen.
    if (c.status != STATUS_GOOD || m.haltcrit != 1) return;
    const std::string hv[] = {"Enter upper limit for the goodness of fit"};
    io_inpr(true, 1.0e-7f, 100.0f, true, "MAXIMUM GOOD FIT", 1, hv, 1, LIMITS, m.haltval, c.status);
}

void maximum_likelihood(QtoCall& c)
{
    bool& mlm = setup_of(c).max_likelihood;
    mlm = !mlm;
    io_write(mlm ? "The Maximum Likelihood method (MLM) will be applied" : "Least Squares fitting will be applied",
             c.status);
}

void model_evolution(QtoCall& c)
{
    bool& evolve = setup_of(c).evolve;
    evolve = !evolve;
    io_write(evolve ? "The minimised fit parameters for one will be used as the"
                    : "The user input fit parameters will be used as the",
             c.status);
    io_write(evolve ? "starting parameters for the next fit" : "starting parameters for all the fits", c.status);
}

void number_iterations(QtoCall& c)
{
    const std::string h[] = {"Maximum number of iterations per fit per unconstrained parameter"};
    io_inpr(true, 0.1f, 200.0f, true, "NUMBER PER PARAMETER", 1, h, 1, LIMITS, setup_of(c).itsperpar, c.status);
}

void poisson_statistics(QtoCall& c)
{
    bool& poisson = setup_of(c).poisson;
    poisson = !poisson;
    io_write(poisson ? "Poissonian statistics will be taken into account by model derived weighting"
                     : "Gaussian statistics weighted by entered data errors",
             c.status);
}

void request_continuation(QtoCall& c)
{
    const std::string h[] = {"How many frames are to be fitted between continuation requests",
                             "Return \"0\" for no requests"};
    const std::string e[] = {"Must be within defined limits"};
    io_inpi(true, 0, 1024, true, "REQUEST INTERVAL", 2, h, 1, e, setup_of(c).contint, c.status);
}

void view_setup(QtoCall& c)
{
    const SetupMenu& m = setup_of(c);
    std::vector<std::string> t;
    t.push_back("ACCURACY : " + io_fmt_g(m.alpha, 12, 5) + " (Average standard deviations per data point)");
    t.push_back("DISPLAY FREQUENCY : " + io_fmt_i(m.disfreq, 6) + " (Frequency of graphical output)");
    t.push_back(m.fastdis ? "FAST DISPLAY : TRUE (Minimal text will be added to fit graphical output)"
                          : "FAST DISPLAY : FALSE (Full text will be added to fit graphical output)");
    t.push_back(m.reverse ? "REVERSE : TRUE (Multiple frame  fitting in reverse order)"
                          : "REVERSE : FALSE (Multiple frame  fitting in normal order)");
    // The halt value is listed only for a non-zero criterion.
    if (m.haltcrit == 0) {
        t.push_back("HALT CRITERION : " + io_fmt_i(m.haltcrit, 1) + " (No halt criterion)");
    } else {
        t.push_back("HALT CRITERION : " + io_fmt_i(m.haltcrit, 1) + " (Upper limit on goodness of fit)");
        t.push_back("HALT VALUE : " + io_fmt_g(m.haltval, 12, 5) + " (Meaning defined by HALT CRITERION)");
    }
    t.push_back(m.evolve ? "MODEL EVOLUTION : TRUE (Minimised parameters used for next fit)"
                         : "MODEL EVOLUTION : FALSE (Initial parameters used for all fits)");
    t.push_back("NUMBER ITERATIONS : " + io_fmt_g(m.itsperpar, 12, 5) + " (Per unconstrained parameter)");
    t.push_back(m.weighted_fit ? "WEIGHTED FIT : TRUE (Fit weighted by error values)"
                               : "WEIGHTED FIT : FALSE (Fit unweighted)");
    t.push_back(m.poisson ? "POISSON STATISTICS : TRUE ( Model derived weighting)"
                          : "POISSON STATISTICS : FALSE ( Weighting by ERROR array)");
    t.push_back(m.max_likelihood ? "MAXIMUM LIKELIHOOD METHOD : TRUE (Applied to fitting)"
                                 : "MAXIMUM LIKELIHOOD METHOD : FALSE (Fit by Least Squares Method)");
    // A continuation interval of 0 is listed as no requests.
    t.push_back(m.contint != 0 ? "User CONTINUATION 'prompts every " + io_fmt_i(m.contint, 4) + " frames"
                               : "No user CONTINUATION requests");
    io_text(static_cast<int>(t.size()), t.data(), c.status);
}

void weighted_fit(QtoCall& c)
{
    bool& weighted = setup_of(c).weighted_fit;
    weighted = !weighted;
    io_write(weighted ? "Error weighting will now to be used for the fit minimisation"
                      : "No weighting will now to be used for the fit minimisation",
             c.status);
}

// After every command but VIEW, EXIT is offered.
constexpr QtoMenuRow setup_rows[] = {
    {"ACCURACY", "ACCURACY - Aimed accuracy in fit", NEED_NOTHING, "EXIT", accuracy},
    {"CHANGE FIT ORDER", "CHANGE FIT ORDER - Reverse order of frame fitting", NEED_NOTHING, "EXIT", change_fit_order},
    {"DISPLAY FREQUENCY", "DISPLAY FREQUENCY - Frequency of graphical output", NEED_NOTHING, "EXIT",
     display_frequency},
    {"EXIT", "EXIT - Exit from menu", NEED_NOTHING, QTO_NEXT_SAME, qto_menu_exit},
    {"FAST DISPLAY", "FAST DISPLAY - Minimal text or full text on graphs", NEED_NOTHING, "EXIT", fast_display},
    {"HALT CRITERION", "HALT CRITERION - Permature stopping of fit criteria", NEED_NOTHING, "EXIT", halt_criterion},
    {"MAXIMUM LIKELIHOOD", "MAXIMUM LIKELIHOOD - Fitting by Maximum Likelihood method", NEED_NOTHING, "EXIT",
     maximum_likelihood},
    {"MODEL EVOLUTION", "MODEL EVOLUTION - Constant or evolving initial fit model", NEED_NOTHING, "EXIT",
     model_evolution},
    {"NUMBER ITERATIONS", "NUMBER ITERATIONS - Number of iterations per fit parameter", NEED_NOTHING, "EXIT",
     number_iterations},
    {"POISSON STATISTICS", "POISSON STATISTICS - Fitting using model derived weighting", NEED_NOTHING, "EXIT",
     poisson_statistics},
    {"REQUEST CONTINUATION", "REQUEST CONTINUATION - at defined intervals during fitting", NEED_NOTHING, "EXIT",
     request_continuation},
    {"VIEW", "VIEW - See values of all control parameters", NEED_NOTHING, QTO_NEXT_SAME, view_setup},
    {"WEIGHTED FIT", "WEIGHTED FIT - Fit weighted by errors or unweighted", NEED_NOTHING, "EXIT", weighted_fit},
};
const QtoMenuEntry fit_set_up_entry{"FIT SET UP", setup_rows};

} // namespace

// The size limit is ignored; the menu state lives on this function's stack for the length of the
// run.
void qto_scale(int /*max_parameters*/, int num_parameters, const std::string* parnames, const float* params,
               float* scale_factors, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_SCALE V0.3 ")) return;
    const std::string error[] = {"Enter one of the available commands"};
    ScaleMenu m{num_parameters, parnames, params, scale_factors};
    run_small(small_menu("ENTER COMMAND", scale_rows, error), &m, status);
}

void qto_constrain(int /*max_parameters*/, int num_parameters, const std::string* parnames, bool* constraints,
                   float* params, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_CONSTRAIN V0.4 ")) return;
    const std::string error[] = {"Enter one of the available commands"};
    ConstrainMenu m{num_parameters, parnames, constraints, params};
    run_small(small_menu("Contraints sub-menu: enter command", constrain_rows, error), &m, status);
}

void qto_setup(QtoFitSetup& u, QtoFitSwitches& switches, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_SETUP V0.2 ")) return;
    // The Poisson, maximum-likelihood and reverse switches come from the run's switches; every
    // other value edits the fit set-up in place.
    SetupMenu m{switches.poisson, switches.max_likelihood, u.weighted_fit, u.alpha,    u.itsperpar, u.evolve, u.disfreq,
                u.contint,        switches.reverse,        u.fastdis,      u.haltcrit, u.haltval};
    run_small(small_menu("FITTING SETUP SUB-MENU: ENTER COMMAND", setup_rows, LIMITS), &m, status);
}
