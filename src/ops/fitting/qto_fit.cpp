// The FIT keyboard sub-menu and its state: the parameter list, the results
// and their listing, the set-up values and the sub-menu's own copy of the
// experimental geometry, all kept for the whole run.
#include "ops/fitting/qto_fitting.hpp"

#include "frame/qto_arrays.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"
#include "gs/gs.hpp"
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

QtoFitState fit_state;

// The command runs with these; it proposes the next default in COMMAND.
struct Call {
    bool variances_exist;
    int xmaxdat, ymaxdat;
    QtoDataSet& cur;
    QtoDataSet& mem;
    MaskByte* mask;
    bool& memory_defined;
    std::string& command;
    std::int32_t& status;
};

using Action = void (*)(Call&);

struct Item {
    const char* name;
    const char* help;
    Action action; // null: the operation is not built yet
};

void change_scale(Call& c);
void two_theta_to_rings(Call& c);
void cake(Call& c);
void tilt_beam_centre(Call& c);
void clear_mask(Call& c);
void constrain(Call& c);
void covariance(Call& c);
void define_mask(Call& c);
void display_mask(Call& c);
void mask_colour(Call& c);
void mask_statistics(Call& c);
void mask_to_memory(Call& c);
void silicon_calibration(Call& c);
void threshold_masking(Call& c);
void input_parameters(Call& c);
void load_model(Call& c);
void model(Call& c);
void normalisation(Call& c);
void optimise(Call& c);
void output_parameters(Call& c);
void results(Call& c);
void save_model(Call& c);
void set_up(Call& c);
void surface_polynomial(Call& c);
void powder_diffraction(Call& c);
void rtheta(Call& c);
void radial_profile(Call& c);

constexpr int NUM_ITEMS = 30;
const Item items[NUM_ITEMS] = {
    {"2-THETA TO RINGS", "2-THETA TO RINGS: Calculate powder pattern from 2-theta scan", two_theta_to_rings},
    {"CAKE", "CAKE: Interactive azimuthal/radial integration of \"CAKE\" region", cake},
    {"CHANGE SCALE", "CHANGE SCALE: Change the typical parameter change sizes", change_scale},
    {"CLEAR MASK", "CLEAR MASK: Eliminate all previously defined dead zones", clear_mask},
    {"CONSTRAIN", "CONSTRAIN: Constrain the fit parameters", constrain},
    {"COVARIANCE", "COVARIANCE: Output Covariance Matrix", covariance},
    {"DEFINE MASK", "DEFINE MASK: Redefine masking of data", define_mask},
    {"DISPLAY MASK", "DISPLAY MASK: Display presently defined masking dead zones", display_mask},
    {"EXIT", "EXIT: Exit fit sub-menu", nullptr},
    {"INPUT PARAMETERS", "INPUT PARAMETERS: Input fit parameters", input_parameters},
    {"LOAD MODEL", "LOAD MODEL: Input a fit model previous saved in a file", load_model},
    {"MASK STATISTICS", "MASK STATISTICS: Statistics of mask", mask_statistics},
    {"MINIMISE", "MINIMISE: (same as \"OPTIMISE\")", optimise},
    {"MODEL", "MODEL: Create model from parameter values, in memory", model},
    {"NORMALISATION", "NORMALISATION: Uni-directional flat-field normalisation", normalisation},
    {"OPTIMISE", "OPTIMISE: Optimise fit model to data by iterative method", optimise},
    {"OUTPUT PARAMETERS", "OUTPUT PARAMETERS: Output fit parameters to a file", output_parameters},
    {"POWDER DIFFRACTION", "POWDER DIFFRACTION: Fit beam centre and tilt angle to rings", powder_diffraction},
    {"QUIT", "QUIT: Exit fit sub-menu", nullptr},
    {"R/THETA RE-BINNING", "R/THETA RE-BINNING: Radial/Angular (polar) re-binning of ADR", rtheta},
    {"RADIAL PROFILE", "RADIAL PROFILE: Calculate 1-D radial profile in memory", radial_profile},
    {"RESULTS", "RESULTS: Results of fitting", results},
    {"SAVE MODEL", "SAVE MODEL: Save fit model in an output file", save_model},
    {"SILICON CALIBRATION", "SILICON CALIBRATION: Refine distance/wavelength/centre etc.", silicon_calibration},
    {"SET MASK COLOUR", "SET MASK COLOUR: User choice of colour to draw masked pixels", mask_colour},
    {"SET UP", "SET UP: Alter set up parameters for the Least Squares Fit", set_up},
    {"SURFACE POLYNOMIAL", "SURFACE POLYNOMIAL: Fit 2-D Chebyshev polynomial", surface_polynomial},
    {"THRESHOLD MASKING", "THRESHOLD MASKING: Mask elements depending on ADR data values", threshold_masking},
    {"TILT/BEAM CENTRE", "TILT/BEAM CENTRE: Determine from a powder ring", tilt_beam_centre},
    {"TRANSFER MASK TO MEMORY", "TRANSFER MASK TO MEMORY: Set masked elements to 1.0 in memory", mask_to_memory},
};

const Item* find_item(std::string_view name)
{
    for (const Item& item : items)
        if (name == item.name) return &item;
    return nullptr;
}

// False, after WARNING and with INPUT PARAMETERS proposed, without a list.
bool needs_parameters(Call& c, std::string_view warning)
{
    if (fit_state.params_exist) return true;
    io_write(warning, c.status);
    c.command = "INPUT PARAMETERS";
    return false;
}

// The memory takes the data's region, labels and axes.
void memory_as_data(Call& c, int xnumdat, int ynumdat, std::string_view title)
{
    QtoDataSet& m = c.mem;
    const QtoDataSet& d = c.cur;
    m.xnumdat = xnumdat;
    m.ynumdat = ynumdat;
    m.xstrelm = d.xstrelm;
    m.ystrelm = d.ystrelm;
    m.xendelm = d.xendelm;
    m.yendelm = d.yendelm;
    m.xlabel = d.xlabel;
    m.ylabel = d.ylabel;
    m.zlabel = d.zlabel;
    m.title = title;
    m.x_pixel_size = d.x_pixel_size;
    m.y_pixel_size = d.y_pixel_size;
    if (m.xaxis != nullptr && d.xaxis != nullptr)
        std::copy_n(static_cast<const float*>(d.xaxis), std::clamp(d.xnumdat, 0, c.xmaxdat),
                    static_cast<float*>(m.xaxis));
    if (m.yaxis != nullptr && d.yaxis != nullptr)
        std::copy_n(static_cast<const float*>(d.yaxis), std::clamp(d.ynumdat, 0, c.ymaxdat),
                    static_cast<float*>(m.yaxis));
    m.defined = true;
    c.memory_defined = true;
}

// ---- Commands ------------------------------------------------------------------

void change_scale(Call& c)
{
    if (!needs_parameters(c, "WARNING: No fit parameters have been defined, define using INPUT PARAMETERS"))
        return;
    QtoFitModel& m = fit_state.model;
    qto_scale(QTO_MAX_PARAMETERS, m.num_parameters, m.parnames.data(), m.params.data(), m.scale_factors.data(),
              c.status);
    if (c.status == STATUS_GOOD) c.command = "OPTIMISE";
}

void clear_mask(Call& c)
{
    ma_l1value(c.xmaxdat, c.ymaxdat, 1, 1, c.cur.xnumdat, c.cur.ynumdat, false, c.mask, c.status);
    if (c.status == STATUS_GOOD) c.command = "INPUT PARAMETERS";
}

void constrain(Call& c)
{
    if (!needs_parameters(c, "WARNING: No parameters; parameters must be input using INPUT PARAMETERS")) return;
    QtoFitModel& m = fit_state.model;
    qto_constrain(QTO_MAX_PARAMETERS, m.num_parameters, m.parnames.data(), m.constraints.data(), m.params.data(),
                  c.status);
    if (c.status == STATUS_GOOD) c.command = "OPTIMISE";
}

// The commands that draw or take clicks need the graphics window; without
// one (a run with graphics off) they say so and change nothing.
bool window_open(Call& c)
{
    bool open = false;
    tg_inq_open(open, c.status);
    if (c.status != STATUS_GOOD || open) return c.status == STATUS_GOOD;
    io_write("WARNING: Graphics system is turned off. You must \"EXIT\" and restart QALTO", c.status);
    return false;
}

void covariance(Call& c)
{
    io_write("WARNING: Not yet (re-)implemented", c.status);
}

void define_mask(Call& c)
{
    if (!window_open(c)) return;
    io_write("INFO: Control passed to graphics window", c.status);
    QtoDataSet& d = c.cur;
    qto_mask(false, c.xmaxdat, c.ymaxdat, d.xnumdat, d.ynumdat, static_cast<const float*>(d.data),
             static_cast<const float*>(d.xaxis), static_cast<const float*>(d.yaxis), d.title, d.xlabel, d.ylabel,
             d.zlabel, d.x_pixel_size, d.y_pixel_size, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, c.mask, c.status);
    if (c.status == STATUS_GOOD) c.command = "OPTIMISE";
}

void display_mask(Call& c)
{
    if (!window_open(c)) return;
    const QtoDataSet& d = c.cur;
    gs_2dmimage(true, c.xmaxdat, c.ymaxdat, static_cast<const float*>(d.data), c.mask,
                static_cast<const float*>(d.xaxis), static_cast<const float*>(d.yaxis), d.xstrelm, d.ystrelm,
                d.xendelm, d.yendelm, d.title, d.xlabel, d.ylabel, d.zlabel, c.status);
    if (c.status == STATUS_GOOD) c.command = "OPTIMISE";
}

void mask_statistics(Call& c)
{
    const QtoDataSet& d = c.cur;
    qto_maskstats(c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, c.mask, c.status);
    if (c.status == STATUS_GOOD) c.command = "DISPLAY MASK";
}

void mask_colour(Call& c)
{
    qto_maskcolour(c.status);
    if (c.status == STATUS_GOOD) c.command = "DISPLAY MASK";
}

void threshold_masking(Call& c)
{
    const QtoDataSet& d = c.cur;
    qto_maskthreshold(false, c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
                      static_cast<const float*>(d.data), c.mask, c.status);
    if (c.status == STATUS_GOOD) c.command = "THRESHOLD MASKING";
}

void mask_to_memory(Call& c)
{
    const QtoDataSet& d = c.cur;
    QtoDataSet& m = c.mem;
    qto_maskmemory(d.title, d.xlabel, d.ylabel, d.zlabel, c.xmaxdat, c.ymaxdat, d.xnumdat, d.ynumdat,
                   static_cast<const float*>(d.xaxis), static_cast<const float*>(d.yaxis), c.mask, m.title,
                   m.xlabel, m.ylabel, m.zlabel, m.xstrelm, m.ystrelm, m.xendelm, m.yendelm, m.xnumdat, m.ynumdat,
                   static_cast<float*>(m.xaxis), static_cast<float*>(m.yaxis), static_cast<float*>(m.data),
                   c.status);
    if (c.status != STATUS_GOOD) return;
    m.defined = true;
    c.memory_defined = true;
    c.command = "EXIT";
}

// The calibrant refinement takes the beam centre in metres. It works on
// copies: an early end may leave the form's start values in them, so the
// kept geometry changes only when the refinement reached its end.
void silicon_calibration(Call& c)
{
    if (!window_open(c)) return;
    QtoFitState& s = fit_state;
    QtoDataSet& d = c.cur;
    float x_pixel_size = d.x_pixel_size, y_pixel_size = d.y_pixel_size;
    float x_beam = s.x_beam * x_pixel_size, y_beam = s.y_beam * y_pixel_size;
    float distance = s.sample_distance, wavelength = s.wavelength, rotation = s.tilt_plane_rotation,
          tilt = s.tilt_angle, polarisation = s.polarisation;
    qto_calibrant(false, c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
                  static_cast<const float*>(d.xaxis), static_cast<const float*>(d.yaxis),
                  static_cast<const float*>(d.data), c.mask, d.title, d.xlabel, d.ylabel, d.zlabel, x_pixel_size,
                  y_pixel_size, s.detector_gain, distance, polarisation, x_beam, y_beam, wavelength, rotation, tilt,
                  c.status);
    if (c.status != STATUS_GOOD || !qto_calibrant_refined()) return;
    if (x_pixel_size > 0.0f && y_pixel_size > 0.0f) {
        s.x_beam = x_beam / x_pixel_size;
        s.y_beam = y_beam / y_pixel_size;
    }
    s.sample_distance = distance;
    s.wavelength = wavelength;
    s.tilt_plane_rotation = rotation;
    s.tilt_angle = tilt;
    s.polarisation = polarisation;
    c.command = "POWDER DIFFRACTION";
}

// The input-method choice; DONE when a list was read.
void qto_parameters(Call& c, bool& done)
{
    constexpr std::string_view pos = "Subroutine QTO_PARAMETERS V0.8 ";
    done = false;
    if (st_bad(c.status, pos)) return;
    if (c.xmaxdat < 1) return st_error(c.status, ST_QTO + 1, pos);
    if (c.ymaxdat < 1) return st_error(c.status, ST_QTO + 2, pos);
    const std::string help[] = {"Enter one of the available choices"};
    const std::string lines[] = {"FILE: Input from a file", "GRAPHICALLY: Input through interactive graphics"};
    const std::string names[] = {"FILE", "GRAPHICALLY"};
    std::string method = "GRAPHICALLY";
    io_menu(true, "Input method", 2, lines, 1, help, 2, 2, names, method, c.status);
    if (c.status != STATUS_GOOD) return;
    if (method == "FILE") {
        QtoFitState& s = fit_state;
        qto_inp_parameters(c.xmaxdat, c.ymaxdat, c.cur.xnumdat, c.cur.ynumdat, c.mask, s.model, s.resnames,
                           s.num_results, kelb_qto_lsqinc(), s.setup, s.params_exist, c.status);
        done = c.status == STATUS_GOOD;
    } else if (method == "GRAPHICALLY") {
        QtoFitState& s = fit_state;
        const QtoDataSet& d = c.cur;
        qto_gui_parameters(false, s.x_beam, s.y_beam, d.x_pixel_size, d.y_pixel_size, c.xmaxdat, c.ymaxdat,
                           d.xnumdat, d.ynumdat, static_cast<const float*>(d.xaxis),
                           static_cast<const float*>(d.yaxis), static_cast<const float*>(d.data), d.title, d.xlabel,
                           d.ylabel, d.zlabel, QTO_MAX_PARAMETERS, QTO_MAX_RESULTS, d.xstrelm, d.ystrelm, d.xendelm,
                           d.yendelm, c.mask, kelb_qto_lsqinc(), s.model, s.num_results, s.resnames.data(),
                           static_cast<float*>(c.mem.data), c.status);
        if (c.status == STATUS_GOOD) s.params_exist = true;
        done = c.status == STATUS_GOOD;
    }
}

void input_parameters(Call& c)
{
    bool done = false;
    qto_parameters(c, done);
    if (c.status != STATUS_GOOD || !done) return;
    memory_as_data(c, c.cur.xnumdat, c.cur.ynumdat, "Residuals");
    c.command = "OPTIMISE";
}

// Each column or row divided by its relative unmasked mean, into the
// memory; variances go along where both data sets hold them.
void normalisation(Call& c)
{
    const QtoDataSet& d = c.cur;
    const int length = std::max(d.xendelm, d.yendelm);
    IoBlock<int> counts(length, c.status);
    IoBlock<float> sums(length, c.status);
    if (c.status != STATUS_GOOD) return;
    const bool variances = d.variances != nullptr && c.mem.variances != nullptr;
    qto_uninormalise(c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, variances,
                     static_cast<const float*>(d.data), c.mask, static_cast<const float*>(d.variances), length,
                     counts.data(), sums.data(), static_cast<float*>(c.mem.data), static_cast<float*>(c.mem.variances),
                     c.status);
    if (c.status != STATUS_GOOD) return;
    memory_as_data(c, d.xendelm, d.yendelm, d.title);
    c.command = "EXIT";
}

void load_model(Call& c)
{
    QtoFitState& s = fit_state;
    qto_loadmodel(s.params_exist, s.model, kelb_qto_lsqinc(), s.setup, c.status);
    // The memory and its descriptors stay as they were: nothing was
    // computed into them.
    if (c.status == STATUS_GOOD) c.command = "OPTIMISE";
}

void model(Call& c)
{
    if (!needs_parameters(c, "WARNING: No model parameters, they must be defined using \"INPUT PARAMETERS\""))
        return;
    const QtoDataSet& d = c.cur;
    auto* mdata = static_cast<float*>(c.mem.data);
    ma_rvalue(c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, 0.0f, mdata, c.status);
    const QtoLsqinc& s = kelb_qto_lsqinc();
    const QtoFitModel& m = fit_state.model;
    for (int feature = 1; feature <= s.num_features && c.status == STATUS_GOOD; ++feature)
        qto_feature(d.x_pixel_size, d.y_pixel_size, feature, QTO_MAX_PARAMETERS, m.params.data(), m.info.data(),
                    m.num_parameters, c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, s.x_order,
                    s.y_order, s.x_min_poly, s.y_min_poly, s.x_max_poly, s.y_max_poly,
                    static_cast<const float*>(d.xaxis), static_cast<const float*>(d.yaxis), mdata, c.status);
    if (c.status != STATUS_GOOD) return;
    memory_as_data(c, d.xendelm, d.yendelm, "FIT MODEL");
    c.command = "EXIT";
}

void optimise(Call& c)
{
    QtoFitState& s = fit_state;
    if (!s.params_exist) {
        io_write("PARAMETERS MUST BE DEFINED USING \"INPUT PARAMETERS\"", c.status);
        c.command = "INPUT PARAMETERS";
        return;
    }
    const QtoDataSet& d = c.cur;
    float start = 0.0f, cpu = 0.0f;
    io_times(start, cpu, c.status);
    s.numiter = 0;
    qto_lsqqalto(d.x_pixel_size, d.y_pixel_size, c.xmaxdat, c.ymaxdat, static_cast<const float*>(d.xaxis),
                 static_cast<const float*>(d.yaxis), static_cast<const float*>(d.data),
                 static_cast<const float*>(d.variances), c.mask, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
                 s.setup.alpha, s.setup.weighted_fit, s.setup.itsperpar, QTO_MAX_PARAMETERS,
                 s.model.num_parameters, QTO_MAX_RESULTS, s.num_results, s.model.info.data(),
                 s.model.constraints.data(), s.model.scale_factors.data(), s.model.params.data(),
                 s.param_err.data(), s.results.data(), s.result_err.data(), s.resnames.data(), s.numiter,
                 s.chisqr, static_cast<float*>(c.mem.data), nullptr, c.status);
    st_out(c.status);
    float end = 0.0f;
    std::int32_t time_status = STATUS_GOOD;
    io_times(end, cpu, time_status);
    const float elapsed = end - start;
    io_write("INFO: Elapse time = " + io_fmt_g(elapsed, 14, 1) + " seconds (" + io_fmt_g(elapsed / 60.0f, 12, 3) +
                 " minutes)",
             c.status);
    if (c.status != STATUS_GOOD) return;
    s.text = qto_fit_listing(s.model, s.param_err.data(), s.num_results, s.results.data(), s.resnames.data());
    memory_as_data(c, d.xendelm, d.yendelm, "FIT MODEL");
    s.results_exist = true;
    c.command = "EXIT";
}

void output_parameters(Call& c)
{
    if (!needs_parameters(c, "WARNING: Parameters must be defined using \"INPUT PARAMETERS\"")) return;
    QtoFitState& s = fit_state;
    qto_out_parameters(c.xmaxdat, c.ymaxdat, c.cur.xnumdat, c.cur.ynumdat, c.mask, s.model, s.resnames,
                       s.num_results, kelb_qto_lsqinc(), s.setup, c.status);
    if (c.status == STATUS_GOOD) c.command = "OPTIMISE";
}

// A powder pattern from the 2-theta scan in the current data's region,
// drawn into the memory with the sub-menu's own geometry and polarisation,
// which the dialogue edits in place.
void two_theta_to_rings(Call& c)
{
    QtoFitState& s = fit_state;
    io_write("INFO: Control passed to graphics window", c.status);
    const QtoDataSet& d = c.cur;
    QtoDataSet& m = c.mem;
    float x_pixel_size = d.x_pixel_size, y_pixel_size = d.y_pixel_size;
    qto_2thetatorings(c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, d.title, d.xlabel,
                      d.ylabel, d.zlabel, static_cast<const float*>(d.xaxis), static_cast<const float*>(d.yaxis),
                      static_cast<const float*>(d.data), s.sample_distance, s.correct_polarisation,
                      s.polarisation, s.x_beam, s.y_beam, s.tilt_plane_rotation, s.tilt_angle, c.memory_defined,
                      m.title, m.xlabel, m.ylabel, m.zlabel, m.xnumdat, m.ynumdat, m.xstrelm, m.ystrelm,
                      m.xendelm, m.yendelm, static_cast<float*>(m.xaxis), static_cast<float*>(m.yaxis),
                      static_cast<float*>(m.data), x_pixel_size, y_pixel_size, c.status);
    if (c.status != STATUS_GOOD) return;
    m.defined = c.memory_defined;
    m.x_pixel_size = x_pixel_size;
    m.y_pixel_size = y_pixel_size;
    c.command = "EXIT";
}

// Whether masked pixels are shown on the current data and on the memory
// in the cake menu; they follow its exchanges and are kept for the run.
struct CakeMasks {
    bool data = true, memory = false;
};
CakeMasks cake_masks;

// The cake menu in the window with the sub-menu's geometry, polarisation
// and Lorentz state, which it may change (BEAM CENTRE, the integration
// forms). Its INTEGRATE and EXCHANGE swap the current data and the memory.
void cake(Call& c)
{
    if (!window_open(c)) return;
    QtoFitState& s = fit_state;
    io_write("INFO: Control passed to graphics window", c.status);
    QtoCakeGeometry g;
    g.sample_distance = s.sample_distance;
    g.wavelength = s.wavelength;
    g.polarisation = s.correct_polarisation;
    g.polarisation_factor = s.polarisation;
    g.geometric_type = s.lorentz_geometry ? QTO_GEOMETRY_COS3 : QTO_GEOMETRY_NONE;
    g.x_beam = s.x_beam;
    g.y_beam = s.y_beam;
    g.tilt_rotation = s.tilt_plane_rotation;
    g.tilt_angle = s.tilt_angle;
    qto_cake(false, c.variances_exist, g, cake_masks.data, cake_masks.memory, c.status);
    s.sample_distance = g.sample_distance;
    s.wavelength = g.wavelength;
    s.correct_polarisation = g.polarisation;
    s.polarisation = g.polarisation_factor;
    s.lorentz_geometry = g.geometric_type != QTO_GEOMETRY_NONE;
    s.x_beam = g.x_beam;
    s.y_beam = g.y_beam;
    s.tilt_plane_rotation = g.tilt_rotation;
    s.tilt_angle = g.tilt_angle;
    c.memory_defined = c.mem.defined;
    if (c.status == STATUS_GOOD) c.command = "EXIT";
}

// The tilt and beam centre from the rings of the current data, asked in
// the terminal. The refinement and its questions work on the sub-menu's
// geometry and on the data's pixel sizes, which keep what they leave.
void tilt_beam_centre(Call& c)
{
    if (!window_open(c)) return;
    QtoFitState& s = fit_state;
    QtoDataSet& d = c.cur;
    qto_tiltcentre(false, c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
                   static_cast<const float*>(d.xaxis), static_cast<const float*>(d.yaxis),
                   static_cast<const float*>(d.data), c.mask, d.title, d.xlabel, d.ylabel, d.zlabel, d.x_pixel_size,
                   d.y_pixel_size, s.detector_gain, s.sample_distance, s.wavelength, s.x_beam, s.y_beam,
                   s.tilt_plane_rotation, s.tilt_angle, c.status);
    if (c.status == STATUS_GOOD) c.command = "POWDER DIFFRACTION";
}

void results(Call& c)
{
    const QtoFitState& s = fit_state;
    if (!s.results_exist) {
        io_write("RESULTS MUST BE DEFINED USING \"OPTIMISE\"", c.status);
        c.command = "OPTIMISE";
        return;
    }
    io_text(static_cast<int>(s.text.size()), s.text.data(), c.status);
    if (c.status == STATUS_GOOD) c.command = "EXIT";
}

void save_model(Call& c)
{
    const QtoFitState& s = fit_state;
    qto_savemodel(s.model, kelb_qto_lsqinc(), s.setup, c.status);
    if (c.status == STATUS_GOOD) c.command = "EXIT";
}

// Flags of the set-up sub-menu that live while the sub-menu runs.
struct RunFlags {
    bool poisson = false, max_likelihood = false, reverse = false;
};
RunFlags run_flags;

void set_up(Call& c)
{
    QtoFitSetup& u = fit_state.setup;
    qto_setup(run_flags.poisson, run_flags.max_likelihood, u.weighted_fit, u.alpha, u.itsperpar, u.evolve,
              u.disfreq, u.contint, run_flags.reverse, u.fastdis, u.haltcrit, u.haltval, c.status);
    if (c.status == STATUS_GOOD) c.command = "OPTIMISE";
}

void surface_polynomial(Call& c)
{
    const QtoDataSet& d = c.cur;
    int failure = 1;
    qto_chebyshev(c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
                  static_cast<const float*>(d.data), static_cast<const float*>(d.xaxis),
                  static_cast<const float*>(d.yaxis), c.mask, static_cast<float*>(c.mem.data), failure, c.status);
    if (c.status != STATUS_GOOD) return;
    // A surface that could not be fitted left the memory as it was.
    if (failure == 0) memory_as_data(c, d.xendelm, d.yendelm, "2-D Chebyshev Polynomial Fit model");
    c.command = "EXIT";
}

// The memory as a 1-D profile of MXENDELM values in its first row.
void memory_as_profile(Call& c)
{
    QtoDataSet& m = c.mem;
    m.xstrelm = m.ystrelm = m.yendelm = 1;
    m.xnumdat = m.xendelm;
    m.ynumdat = 1;
    if (m.yaxis != nullptr) static_cast<float*>(m.yaxis)[0] = 0.5f;
    m.defined = true;
    c.memory_defined = true;
}

// The whole region of the current data re-binned into a 2-theta or radial
// profile in the memory with the sub-menu's geometry, polarisation and
// Lorentz state, which the dialogue may change; the data's pixel sizes
// keep what it leaves.
void powder_diffraction(Call& c)
{
    QtoFitState& s = fit_state;
    QtoDataSet& d = c.cur;
    QtoDataSet& m = c.mem;
    int lorentz = s.lorentz_geometry ? QTO_LORENTZ_PARTIAL_POWDER : QTO_LORENTZ_NONE;
    const bool variances = c.variances_exist && m.variances != nullptr;
    int numout = 0;
    float step = 0.0f;
    std::string title, xlabel, zlabel;
    qto_powderdiffraction(c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
                          static_cast<const float*>(d.xaxis), static_cast<const float*>(d.yaxis),
                          static_cast<const float*>(d.data), c.mask, variances, d.title, c.xmaxdat, d.x_pixel_size,
                          d.y_pixel_size, s.sample_distance, s.correct_polarisation, s.polarisation, lorentz,
                          s.x_beam, s.y_beam, s.tilt_plane_rotation, s.tilt_angle, s.detector_gain, numout,
                          static_cast<float*>(m.xaxis), static_cast<float*>(m.data),
                          static_cast<float*>(m.variances), step, title, xlabel, zlabel, c.status);
    s.lorentz_geometry = lorentz != QTO_LORENTZ_NONE;
    if (c.status != STATUS_GOOD) return;
    m.xendelm = numout;
    m.title = title;
    m.xlabel = xlabel;
    m.zlabel = zlabel;
    memory_as_profile(c);
    c.command = "EXIT";
}

// The region re-binned into azimuth by 2-theta (or radius) in the memory;
// the numbers of bins are kept in the memory's region ends.
void rtheta(Call& c)
{
    QtoFitState& s = fit_state;
    QtoDataSet& d = c.cur;
    QtoDataSet& m = c.mem;
    int lorentz = s.lorentz_geometry ? QTO_LORENTZ_PARTIAL_POWDER : QTO_LORENTZ_NONE;
    float azimuth_bin_size = 0.0f, radial_bin_size = 0.0f;
    std::string title, xlabel, ylabel;
    int azimuth_bins = m.xendelm, radial_bins = m.yendelm;
    qto_rtheta(d.title, c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
               static_cast<const float*>(d.data), c.mask, d.x_pixel_size, d.y_pixel_size, c.xmaxdat, c.ymaxdat,
               s.sample_distance, s.correct_polarisation, s.polarisation, lorentz, s.x_beam, s.y_beam,
               s.tilt_plane_rotation, s.tilt_angle, azimuth_bins, radial_bins, static_cast<float*>(m.xaxis),
               static_cast<float*>(m.yaxis), static_cast<float*>(m.data), azimuth_bin_size, radial_bin_size, title,
               xlabel, ylabel, c.status);
    s.lorentz_geometry = lorentz != QTO_LORENTZ_NONE;
    if (c.status != STATUS_GOOD) return;
    m.xstrelm = m.ystrelm = 1;
    m.xendelm = m.xnumdat = azimuth_bins;
    m.yendelm = m.ynumdat = radial_bins;
    m.title = title;
    m.xlabel = xlabel;
    m.ylabel = ylabel;
    m.defined = true;
    c.memory_defined = true;
    c.command = "EXIT";
}

// The azimuthal average about a centre in data coordinates, in the memory.
void radial_profile(Call& c)
{
    QtoDataSet& d = c.cur;
    QtoDataSet& m = c.mem;
    const bool variances = c.variances_exist && m.variances != nullptr;
    qto_radial(c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, static_cast<const float*>(d.xaxis),
               static_cast<const float*>(d.yaxis), static_cast<const float*>(d.data), c.mask, variances,
               static_cast<float*>(m.xaxis), static_cast<float*>(m.data), static_cast<float*>(m.variances),
               c.status);
    if (c.status != STATUS_GOOD) return;
    m.xendelm = c.xmaxdat;
    m.title = "Radial Profile";
    m.xlabel = d.xlabel;
    m.zlabel = d.zlabel;
    memory_as_profile(c);
    c.command = "EXIT";
}

} // namespace

QtoFitState& qto_fit_state()
{
    return fit_state;
}

void qto_fit_reset_for_tests()
{
    fit_state = QtoFitState{};
    run_flags = RunFlags{};
    cake_masks = CakeMasks{};
}

std::vector<std::string> qto_fit_listing(const QtoFitModel& model, const float* param_err, int num_results,
                                         const float* results, const std::string* resnames)
{
    std::vector<std::string> text = {"PARAMETERS OF FIT", "", "", "No Quantity  Value      Error", ""};
    for (int i = 0; i < model.num_parameters; ++i) {
        const auto k = static_cast<std::size_t>(i);
        text.push_back(qto_name10(model.parnames[k]) + " " + io_fmt_e(model.params[k], 12, 5, 1) + " " +
                       io_fmt_e(param_err[i], 9, 2, 1));
    }
    for (int i = 0; i < num_results; ++i)
        text.push_back(qto_name10(resnames[i]) + " " + io_fmt_e(results[i], 10, 3, 1));
    return text;
}

void qto_fit(bool variances_exist, int xmaxdat, int ymaxdat, QtoDataSet& current, QtoDataSet& memory,
             MaskByte* mask, bool& memory_defined, std::int32_t& status)
{
    if (st_bad(status, "Subroutine  QTO_FIT V0.51")) return;
    constexpr std::string_view pos = "Subroutine QTO_FIT V0.51";
    if (xmaxdat <= 0) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat <= 0) return st_error(status, ST_QTO + 2, pos);
    if (current.xstrelm <= 0 || current.xstrelm > current.xendelm || current.xendelm > xmaxdat)
        return st_error(status, ST_QTO + 5, pos);
    if (current.ystrelm < 1 || current.ystrelm > current.yendelm || current.yendelm > ymaxdat)
        return st_error(status, ST_QTO + 6, pos);

    QtoFitState& s = fit_state;
    if (!variances_exist) s.setup.weighted_fit = false;
    bool defined = false;
    float detector_rotation = 0.0f;
    qto_inq_geometry(defined, s.x_beam, s.y_beam, s.sample_distance, s.wavelength, s.tilt_plane_rotation,
                     s.tilt_angle, detector_rotation, status);
    if (status != STATUS_GOOD) return;
    run_flags = RunFlags{};

    std::array<std::string, NUM_ITEMS> names, lines;
    for (int i = 0; i < NUM_ITEMS; ++i) {
        names[static_cast<std::size_t>(i)] = items[i].name;
        lines[static_cast<std::size_t>(i)] = items[i].help;
    }
    const std::string help[] = {"Enter one of available commands"};
    std::string command = "INPUT PARAMETERS";
    bool leave = false;
    while (!leave) {
        const std::string offered = command;
        io_menu(true, "Fit sub-menu: ENTER COMMAND", NUM_ITEMS, lines.data(), 1, help, NUM_ITEMS, NUM_ITEMS,
                names.data(), command, status);
        bool resized = false;
        std::int32_t poll_status = STATUS_GOOD;
        tg_inp_resize(1, resized, poll_status);
        if (status == STATUS_GOOD) {
            const Item* item = find_item(command);
            if (command == "null") {
                command = offered;
            } else if (item == nullptr) {
                io_write("WARNING: Unknown command, please enter new command", status);
                command = offered;
            } else if (command == "EXIT" || command == "QUIT") {
                leave = true;
            } else if (item->action == nullptr) {
                io_write("WARNING: Not yet implemented", status);
            } else {
                Call call{variances_exist, xmaxdat, ymaxdat, current, memory, mask, memory_defined, command, status};
                item->action(call);
            }
        }
        st_out(status);
        if (status != STATUS_GOOD && !gs_inp_reset(false, status)) leave = true;
    }
    std::int32_t store_status = STATUS_GOOD;
    qto_set_geometry(true, s.x_beam, s.y_beam, s.sample_distance, s.wavelength, s.tilt_plane_rotation, s.tilt_angle,
                     detector_rotation, store_status);
}

// ---- Small sub-menus ------------------------------------------------------------

namespace {

const std::string small_names[] = {"EXIT", "MODIFY", "VIEW"};
const std::string small_help[] = {"EXIT - Exit from menu", "MODIFY - Change parameter state",
                                  "VIEW - See all parameters and their states"};

std::string trimmed(const std::string& s)
{
    const auto end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

std::string scale_line(int i, const std::string* parnames, const float* params, const float* scales)
{
    return "PARAMETER NUMBER " + io_fmt_i(i, 3) + " " + trimmed(parnames[i - 1]) + " Value = " +
           io_fmt_g(params[i - 1], 12, 5) + "Scale = " + io_fmt_g(scales[i - 1], 12, 5);
}

std::string constraint_line(int i, const std::string* parnames, const bool* constraints, const float* params)
{
    return "PARAMETER NUMBER " + io_fmt_i(i, 3) + " " + parnames[i - 1] + " " +
           (constraints[i - 1] ? "CONSTRAINED  " : "UNCONSTRAINED") + " Value = " + io_fmt_g(params[i - 1], 14, 5);
}

} // namespace

void qto_scale(int /*max_parameters*/, int num_parameters, const std::string* parnames, const float* params,
               float* scale_factors, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_SCALE V0.3 ")) return;
    std::string command = "VIEW";
    const std::string error[] = {"Enter one of the available commands"};
    while (true) {
        io_menu(true, "ENTER COMMAND", 3, small_help, 1, error, 3, 3, small_names, command, status);
        if (status != STATUS_GOOD) break;
        if (command == "EXIT") break;
        if (command == "VIEW") {
            for (int i = 1; i <= num_parameters; ++i)
                io_write(scale_line(i, parnames, params, scale_factors), status);
        } else if (command == "MODIFY") {
            const std::string help[] = {"Enter number of parameter to be modified,",
                                        "(0 if no parameter is to be modified)"};
            const std::string err[] = {"Must be within set bounds"};
            int number = 0;
            io_inpi(true, 0, num_parameters, true, "PARAMETER NUMBER", 2, help, 1, err, number, status);
            if (status == STATUS_GOOD && number > 0) {
                io_write(scale_line(number, parnames, params, scale_factors), status);
                const std::string h[] = {"Enter new scale size for parameter"};
                const std::string e[] = {"Please give an acceptable input"};
                io_inpr(false, 0.0f, 0.0f, true, "NEW SCALE SIZE", 1, h, 1, e, scale_factors[number - 1], status);
            }
        } else if (command != "null") {
            io_write("WARNING: Unknown command, please re-enter", status);
        }
        st_out(status);
        if (status != STATUS_GOOD) break;
    }
}

void qto_constrain(int /*max_parameters*/, int num_parameters, const std::string* parnames, bool* constraints,
                   float* params, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_CONSTRAIN V0.4 ")) return;
    std::string command = "VIEW";
    const std::string prompt_help[] = {"Enter one of the available commands"};
    while (true) {
        io_menu(true, "Contraints sub-menu: enter command", 3, small_help, 1, prompt_help, 3, 3, small_names,
                command, status);
        if (status != STATUS_GOOD || command == "EXIT") break;
        if (command == "MODIFY") {
            const std::string h1[] = {"Enter number of lowest parameter to be modified (0 for no modification)"};
            const std::string h2[] = {"Enter number of highest parameter to be modified (0 for no modification)"};
            const std::string e[] = {"Must be within set limits"};
            int low = 0;
            io_inpi(true, 0, num_parameters, true, "LOWEST PARAMETER NUMBER TO MODIFY", 1, h1, 1, e, low, status);
            if (status == STATUS_GOOD && low >= 1) {
                int high = low;
                io_inpi(true, low, num_parameters, true, "HIGHEST PARAMETER NUMBER TO MODIFY", 1, h2, 1, e, high,
                        status);
                if (status == STATUS_GOOD) io_write(constraint_line(low, parnames, constraints, params), status);
                const std::string mod_names[] = {"CONSTRAIN", "SET", "UNCONSTRAIN"};
                const std::string mod_help[] = {"CONSTRAIN - Constrain value to a constant value",
                                                "SET - Set to new value", "UNCONSTRAIN - Allow value to be varied"};
                const std::string mod_error[] = {"Enter one of the avialable choices"};
                std::string how = constraints[low - 1] ? "UNCONSTRAIN" : "CONSTRAIN";
                io_menu(true, "ENTER MODIFICATION", 3, mod_help, 1, mod_error, 3, 3, mod_names, how, status);
                if (status == STATUS_GOOD) {
                    if (how == "CONSTRAIN" || how == "UNCONSTRAIN") {
                        for (int i = low; i <= high; ++i) constraints[i - 1] = how == "CONSTRAIN";
                    } else if (how == "SET") {
                        float value = params[low - 1];
                        const std::string h[] = {"Enter new value for parameter"};
                        const std::string er[] = {"Enter valid number"};
                        io_inpr(false, 0.0f, 0.0f, true, "ENTER NEW PARAMETER VALUE", 1, h, 1, er, value, status);
                        if (status == STATUS_GOOD)
                            for (int i = low; i <= high; ++i) params[i - 1] = value;
                    }
                }
            }
        } else if (command == "VIEW") {
            const std::string h1[] = {"Enter number of lowest parameter to view "};
            const std::string h2[] = {"Enter number of highest parameter to view "};
            const std::string e[] = {"Must be within set limits"};
            int low = 1;
            io_inpi(true, 1, num_parameters, true, "LOWEST PARAMETER NUMBER TO VIEW", 1, h1, 1, e, low, status);
            int high = num_parameters;
            io_inpi(true, low, num_parameters, true, "HIGHEST PARAMETER NUMBER TO VIEW", 1, h2, 1, e, high, status);
            if (status == STATUS_GOOD)
                for (int i = low; i <= high; ++i) io_write(constraint_line(i, parnames, constraints, params), status);
            command = "MODIFY";
        } else if (command != "null") {
            io_write("WARNING: Unknown command, please type again", status);
        }
        st_out(status);
        if (status != STATUS_GOOD) break;
    }
}

void qto_setup(bool& poisson, bool& max_likelihood, bool& weighted_fit, float& alpha, float& itsperpar,
               bool& evolve, int& disfreq, int& contint, bool& reverse, bool& fastdis, int& haltcrit,
               float& haltval, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_SETUP V0.2 ")) return;
    static const std::string names[] = {"ACCURACY",           "CHANGE FIT ORDER", "DISPLAY FREQUENCY",
                                        "EXIT",               "FAST DISPLAY",     "HALT CRITERION",
                                        "MAXIMUM LIKELIHOOD", "MODEL EVOLUTION",  "NUMBER ITERATIONS",
                                        "POISSON STATISTICS", "REQUEST CONTINUATION", "VIEW",
                                        "WEIGHTED FIT"};
    static const std::string help[] = {
        "ACCURACY - Aimed accuracy in fit",
        "CHANGE FIT ORDER - Reverse order of frame fitting",
        "DISPLAY FREQUENCY - Frequency of graphical output",
        "EXIT - Exit from menu",
        "FAST DISPLAY - Minimal text or full text on graphs",
        "HALT CRITERION - Permature stopping of fit criteria",
        "MAXIMUM LIKELIHOOD - Fitting by Maximum Likelihood method",
        "MODEL EVOLUTION - Constant or evolving initial fit model",
        "NUMBER ITERATIONS - Number of iterations per fit parameter",
        "POISSON STATISTICS - Fitting using model derived weighting",
        "REQUEST CONTINUATION - at defined intervals during fitting",
        "VIEW - See values of all control parameters",
        "WEIGHTED FIT - Fit weighted by errors or unweighted"};
    constexpr int n = 13;
    const std::string limits[] = {"Must be within set limits"};
    std::string command = "VIEW";
    while (true) {
        io_menu(true, "FITTING SETUP SUB-MENU: ENTER COMMAND", n, help, 1, limits, n, n, names, command, status);
        if (status != STATUS_GOOD || command == "EXIT") break;
        if (command == "ACCURACY") {
            const std::string h[] = {"Required accuracy: 1.0 = An one sigma fit (on average) throughout",
                                     "the data region.  ( < 1.0 higher accuracy, closer fit to data",
                                     " > 1.0 Lower accuracy, looser fit to data )"};
            io_inpr(true, 1.0e-7f, 100.0f, true, "ACCURACY LEVEL", 3, h, 1, limits, alpha, status);
        } else if (command == "CHANGE FIT ORDER") {
            reverse = !reverse;
            io_write(reverse ? "Multiple frame fitting will now be in reverse order"
                             : "Multiple frame fitting will now be in normal order",
                     status);
        } else if (command == "DISPLAY FREQUENCY") {
            const std::string h[] = {"How often should the result of the fit be displayed.", "(0 = No display)"};
            io_inpi(true, 0, 1024, true, "GRAPH FREQUENCY", 2, h, 1, limits, disfreq, status);
        } else if (command == "FAST DISPLAY") {
            fastdis = !fastdis;
            io_write(fastdis ? "Minimal text will be added to fit graphical output"
                             : "Full text will be added to fit graphical output",
                     status);
        } else if (command == "HALT CRITERION") {
            const std::string h[] = {"What halt criterion do you want to use to permaturely stop the fitting",
                                     "          0 = No halt criterion",
                                     "          1 = Upper limit on goodness of fit"};
            io_inpi(true, 0, 1, true, "HALT CRITERION", 3, h, 1, limits, haltcrit, status);
            if (status == STATUS_GOOD && haltcrit == 1) {
                const std::string hv[] = {"Enter upper limit for the goodness of fit"};
                io_inpr(true, 1.0e-7f, 100.0f, true, "MAXIMUM GOOD FIT", 1, hv, 1, limits, haltval, status);
            }
        } else if (command == "MAXIMUM LIKELIHOOD") {
            max_likelihood = !max_likelihood;
            io_write(max_likelihood ? "The Maximum Likelihood method (MLM) will be applied"
                                    : "Least Squares fitting will be applied",
                     status);
        } else if (command == "MODEL EVOLUTION") {
            evolve = !evolve;
            io_write(evolve ? "The minimised fit parameters for one will be used as the"
                            : "The user input fit parameters will be used as the",
                     status);
            io_write(evolve ? "starting parameters for the next fit" : "starting parameters for all the fits",
                     status);
        } else if (command == "NUMBER ITERATIONS") {
            const std::string h[] = {"Maximum number of iterations per fit per unconstrained parameter"};
            io_inpr(true, 0.1f, 200.0f, true, "NUMBER PER PARAMETER", 1, h, 1, limits, itsperpar, status);
        } else if (command == "POISSON STATISTICS") {
            poisson = !poisson;
            io_write(poisson ? "Poissonian statistics will be taken into account by model derived weighting"
                             : "Gaussian statistics weighted by entered data errors",
                     status);
        } else if (command == "REQUEST CONTINUATION") {
            const std::string h[] = {"How many frames are to be fitted between continuation requests",
                                     "Return \"0\" for no requests"};
            const std::string e[] = {"Must be within defined limits"};
            io_inpi(true, 0, 1024, true, "REQUEST INTERVAL", 2, h, 1, e, contint, status);
        } else if (command == "VIEW") {
            std::vector<std::string> t;
            t.push_back("ACCURACY : " + io_fmt_g(alpha, 12, 5) + " (Average standard deviations per data point)");
            t.push_back("DISPLAY FREQUENCY : " + io_fmt_i(disfreq, 6) + " (Frequency of graphical output)");
            t.push_back(fastdis ? "FAST DISPLAY : TRUE (Minimal text will be added to fit graphical output)"
                                : "FAST DISPLAY : FALSE (Full text will be added to fit graphical output)");
            t.push_back(reverse ? "REVERSE : TRUE (Multiple frame  fitting in reverse order)"
                                : "REVERSE : FALSE (Multiple frame  fitting in normal order)");
            if (haltcrit == 0) {
                t.push_back("HALT CRITERION : " + io_fmt_i(haltcrit, 1) + " (No halt criterion)");
            } else {
                t.push_back("HALT CRITERION : " + io_fmt_i(haltcrit, 1) + " (Upper limit on goodness of fit)");
                t.push_back("HALT VALUE : " + io_fmt_g(haltval, 12, 5) + " (Meaning defined by HALT CRITERION)");
            }
            t.push_back(evolve ? "MODEL EVOLUTION : TRUE (Minimised parameters used for next fit)"
                               : "MODEL EVOLUTION : FALSE (Initial parameters used for all fits)");
            t.push_back("NUMBER ITERATIONS : " + io_fmt_g(itsperpar, 12, 5) + " (Per unconstrained parameter)");
            t.push_back(weighted_fit ? "WEIGHTED FIT : TRUE (Fit weighted by error values)"
                                     : "WEIGHTED FIT : FALSE (Fit unweighted)");
            t.push_back(poisson ? "POISSON STATISTICS : TRUE ( Model derived weighting)"
                                : "POISSON STATISTICS : FALSE ( Weighting by ERROR array)");
            t.push_back(max_likelihood ? "MAXIMUM LIKELIHOOD METHOD : TRUE (Applied to fitting)"
                                       : "MAXIMUM LIKELIHOOD METHOD : FALSE (Fit by Least Squares Method)");
            t.push_back(contint != 0 ? "User CONTINUATION 'prompts every " + io_fmt_i(contint, 4) + " frames"
                                     : "No user CONTINUATION requests");
            io_text(static_cast<int>(t.size()), t.data(), status);
        } else if (command == "WEIGHTED FIT") {
            weighted_fit = !weighted_fit;
            io_write(weighted_fit ? "Error weighting will now to be used for the fit minimisation"
                                  : "No weighting will now to be used for the fit minimisation",
                     status);
        } else if (command != "null") {
            io_write("WARNING: Unknown command, please re-enter", status);
        }
        if (command != "VIEW" && command != "null") command = "EXIT";
        st_out(status);
        if (status != STATUS_GOOD) break;
    }
}
