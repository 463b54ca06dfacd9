// The 2-D model fit: the information code of a parameter, the model's
// shape block, the feature evaluators and the fit callback, the fit driver
// with its results, the model and parameter files, and the FIT keyboard
// sub-menu with its state.
//
// The model is one flat list of parameters (at most QTO_MAX_PARAMETERS);
// each parameter carries an information code whose decimal digits name its
// feature (digits 1-2), the feature's type (3-4), its number within the
// feature (5-6), the constrained flag (7) and a display unit kind (8):
//   code = 10000000 u + 1000000 c + 10000 j + 100 t + f.
// Feature types: 6 rotated 2-D Gaussian (XCe, YCe, MAX, 1SD, 2SD, ANG);
// 7 polar Gaussian with its own centre (X-CEN SYM, Y-CEN SYM, XCe, YCe,
// MAX, RAD, ANG); 8 polar Gaussian about the kept polar centre (XCe, YCe,
// MAX, RAD, ANG); 10 twin polar Gaussians with their own centre (as 7 and
// MX2); 11 twins about the kept centre (as 8 and MX2); 20 Chebyshev surface
// (coefficient j = 1 + i + (X_ORDER+1) k); 50 row line (LOW, HIG, X-CEN
// SYM, Y-CEN SYM, XCe, YCe, ANG, PPa, PSh, Rat, SDR, SDA, heights of the
// orders LOW..HIG).
#pragma once

#include "io/io_arrays.hpp"
#include "model/qto_model.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int QTO_MAX_PARAMETERS = 200;
constexpr int QTO_MAX_RESULTS = 100;
constexpr int QTO_MAX_FEATURES = 99;
constexpr int QTO_MAX_CHEBYSHEV_ORDER = 39;
constexpr int QTO_MAX_TEXT = 305; // heading lines, parameters and results

// Feature types.
constexpr int QTO_GAUSSIAN = 6;
constexpr int QTO_POLAR_GAUSSIAN = 7;
constexpr int QTO_POLAR_GAUSSIAN_KEPT = 8;
constexpr int QTO_TWIN_GAUSSIAN = 10;
constexpr int QTO_TWIN_GAUSSIAN_KEPT = 11;
constexpr int QTO_CHEBYSHEV = 20;
constexpr int QTO_ROW_LINE = 50;

// ---- Information code ----------------------------------------------------------

// The fields of an information code (read from its absolute value).
struct QtoInfoCode {
    int feature = 0;      // 1..99
    int type = 0;         // feature type
    int number = 0;       // parameter number within the feature, 1..99
    bool constrained = false;
    int unit = 0;         // display unit kind
    bool operator==(const QtoInfoCode&) const = default;
};
QtoInfoCode qto_info_decode(std::int32_t code);
std::int32_t qto_info_encode(const QtoInfoCode& info);
// CODE with its constrained digit set to CONSTRAINED.
std::int32_t qto_info_constrain(std::int32_t code, bool constrained);

// A name as a text of 10 characters: cut, or filled with blanks on the
// right.
std::string qto_name10(const std::string& name);

// ---- Model shape ---------------------------------------------------------------

// The model's shape read by the fit callback: words 0 to 6 written by the
// owners of the parameter list, the pixel sizes by the fit driver.
struct QtoLsqinc {
    int num_features = 0;
    int x_order = 0, y_order = 0;
    float x_min_poly = 0.0f, y_min_poly = 0.0f, x_max_poly = 0.0f, y_max_poly = 0.0f;
    float x_pixel_size = 0.0f, y_pixel_size = 0.0f; // metres
    bool operator==(const QtoLsqinc&) const = default;
};
QtoLsqinc& kelb_qto_lsqinc();
void qto_lsqinc_reset_for_tests();

// The polar centre kept between feature evaluations ((0, 0) at the start of
// the run): set by features of types 7, 10 and 50, used by 8 and 11.
struct QtoPolarCentre {
    float x = 0.0f, y = 0.0f;
};
QtoPolarCentre& qto_kept_polar_centre();
void qto_polar_centre_reset_for_tests();

// ---- Evaluation ----------------------------------------------------------------

// The axes the fit callback evaluates on, handed through the fourth
// pass-through of the fit.
struct QtoModelAxes {
    const float* xaxis = nullptr;
    const float* yaxis = nullptr;
};

// The grid a model is drawn on: the dimensions of the model array (XMAXMOD
// by YMAXMOD), the region drawn and the axes of the data.
struct QtoModelGrid {
    QtoSizes sizes;
    QtoRegion region;
    const float* xaxis = nullptr;
    const float* yaxis = nullptr;
};
// The grid of a data set's region within arrays of SIZES.
inline QtoModelGrid qto_model_grid(const QtoSizes& sizes, const QtoDataSet& data)
{
    return {sizes, data.roi(), data.xaxis, data.yaxis};
}

// One row line of polar Gaussians: its orders LOW..HIG, the beam centre XC,
// YC (pixel coordinates) and the row-line centre XCE, YCE (data
// coordinates), its rotation ANG (radians), peak spacing PPA and
// zero-order shift PSH (angles), the ratio RAT of the mirror orders'
// heights, and the radial (data units) and angular (radians) standard
// deviations SDR, SDA.
struct QtoRowLine {
    int low = 0, hig = 0;
    float xc = 0.0f, yc = 0.0f;
    float xce = 0.0f, yce = 0.0f;
    float ang = 0.0f, ppa = 0.0f, psh = 0.0f, rat = 0.0f, sdr = 0.0f, sda = 0.0f;
    bool operator==(const QtoRowLine&) const = default;
};

// A Chebyshev surface's orders and its domain.
struct QtoSurface {
    int x_order = 0, y_order = 0;
    float x_min_poly = 0.0f, y_min_poly = 0.0f, x_max_poly = 0.0f, y_max_poly = 0.0f;
};

// The fit callback: MODEL := the sum of features 1..num_features over the
// region. USER1 int* MAX_PARAMETERS, USER2 int* NUMBER_OF_PARAMETERS, USER3
// const std::int32_t* information codes, USER4 const QtoModelAxes*. DATA
// and MASK are not read; STOP is set to 0.
void qto_funqalto(bool mask_flag, int xmaxdat, int ymaxdat, const float* data, const MaskByte* mask, int xstrelm,
                  int ystrelm, int xendelm, int yendelm, void* user1, void* user2, void* user3, void* user4,
                  int npar, float* params, int xmaxmod, int ymaxmod, bool aligned, int& stop, float* model,
                  std::int32_t& status);

// Adds feature FEATURE of the list to MODEL over the grid's region, with a
// cut-off of 4 standard deviations; SHAPE gives the pixel sizes and the
// surface's orders and domain. Statuses: 110009 /
// 110010 a Chebyshev order above 39; 110013 a surface needing more than 99
// coefficients or more than the feature holds; 110005 a row line whose
// orders lie beyond +-100 or beyond the heights it holds; and those of the
// profile routines and qto_rowline. A feature without a parameter number 1
// adds nothing.
void qto_feature(const QtoLsqinc& shape, const QtoModelGrid& grid, int feature, int max_parameters, const float* params,
                 const std::int32_t* info, int num_parameters, float* model, std::int32_t& status);

// TYPE and FIRST (index of parameter number 1) of FEATURE; both 0 when the
// feature has none. MAX_PARAMETERS < 1 gives 110001, NUMBER_OF_PARAMETERS
// outside 1..MAX_PARAMETERS 110005.
void qto_funtype(int max_parameters, const std::int32_t* info, int num_parameters, int feature, int& type,
                 int& first, std::int32_t& status);

// Adds the row line LINE to MODEL over the grid's region: orders LOW..HIG
// about its beam centre and their mirror images (height times RAT).
// HEIGHTS(k) is heights[k + MAX_ORDER], k = -MAX_ORDER..MAX_ORDER. A
// row-line centre on the beam centre gives 110021.
void qto_rowline(float x_pixel_size, float y_pixel_size, const QtoModelGrid& grid, int mode, int max_order,
                 const QtoRowLine& line, const float* heights, float* model, std::int32_t& status);

// The pixel position of the ray turned by A about the radial direction
// (UX, UY) and by B from the beam towards it, on a detector at DISTANCE.
void qto_cal_projection(float distance, float x_pixel_size, float y_pixel_size, float xc, float yc, float ux,
                        float uy, float a, float b, float& x, float& y, std::int32_t& status);

// The integral over the grid's region of one polar Gaussian (cut-off 4),
// using WORK (at least XENDELM by YENDELM) as an array of first dimension
// XENDELM.
void qto_pgauint(const QtoModelGrid& grid, float height, float x, float y, float xc, float yc, float rad, float ang,
                 float* work, float& integral, std::int32_t& status);

// ---- Row-line input and Chebyshev surface -----------------------------------------

// Asks the values of a row line LINE (orders LOW..HIG within +-MAX_ORDER,
// the row-line centre in data coordinates, angles answered in degrees and
// returned in radians, spacings answered in pixels and returned as
// angles); the beam centre XC, YC and the distance come from the stored
// geometry. Reads DATA's region, axes and pixel sizes. HEIGHTS(k) is
// heights[k + MAX_ORDER], k = -MAX_ORDER..MAX_ORDER: each order's starting
// height is read from WORK (XMAXDAT by YMAXDAT, the data less the model so
// far) about its expected position, or asked when that lies outside the
// data; the row line is then taken off WORK. A row-line centre on the beam
// centre gives 110021.
void qto_inputrowline(const QtoSizes& sizes, const QtoDataSet& data, int max_order, float* work, QtoRowLine& line,
                      float* heights, std::int32_t& status);

// The unmasked pixels of DATA (XMAXDAT by YMAXDAT) over the grid's region,
// row by row: NUM_ROWS rows holding at
// least one, POINTS_PER_ROW and Y_VALUES (the row's Y axis value) per row,
// X_VALUES and DATA_VALUES per point in increasing column. A null MASK
// masks nothing. Lists shorter than the region needs give 110005 (points)
// or 110006 (rows).
void qto_subfitcheby(const QtoModelGrid& grid, const float* data, const MaskByte* mask, int max_points, int max_rows,
                     int& num_rows, int* points_per_row, float* x_values, float* y_values, float* data_values,
                     std::int32_t& status);

// Fits a Chebyshev surface of SURFACE's orders to the unmasked pixels of
// DATA (XMAXDAT by YMAXDAT) over the grid's region: COEFFS(MAXY, MAXX) (Y
// order index first, first term of each series halved) and SURFACE's
// domain. FAILURE 0 fitted; 1 a row
// holds too few points (fewer than 2, or no more distinct X values than
// the X order); 2 too few rows for the Y order. Points on one row give a
// surface constant in Y, its Y domain that row's Y +- 0.5. Orders not
// below MAXX / MAXY give 20017 / 20018; no unmasked pixel 20005.
void qto_fitchebyshev(const QtoModelGrid& grid, const float* data, const MaskByte* mask, int maxx, int maxy,
                      QtoSurface& surface, int& failure, float* coeffs, std::int32_t& status);

// SURFACE POLYNOMIAL: asks the X and Y orders, fits the surface to the
// unmasked data of DATA's region (its values and axes) and writes it over
// the region of MODEL (XMAXDAT by YMAXDAT),
// with the RMS residual of the unmasked pixels. FAILURE 0 when MODEL was
// written; otherwise MODEL is untouched (a failed fit is warned about).
void qto_chebyshev(const QtoSizes& sizes, const QtoDataSet& data, const MaskByte* mask, float* model, int& failure,
                   std::int32_t& status);

// ---- Interactive model set-up -----------------------------------------------------

constexpr int QTO_MAX_PEAKS = 20;
constexpr int QTO_MAX_ROWLINE_ORDER = 121;
constexpr int QTO_SETUP_TABLE = 40; // coefficient table of the set-up's surface, per direction

// Peak kinds of the set-up.
constexpr int QTO_PEAK_GAUSSIAN = 1;
constexpr int QTO_PEAK_POLAR = 3;
constexpr int QTO_PEAK_TWIN = 4;

// One peak clicked in the set-up: centre (data coordinates), estimated
// height, direction of the first half-height click from the centre
// (radians), distances of the two half-height clicks from the centre (data
// units), and the level at the twin's centre.
struct QtoSetupPeak {
    int kind = 0;
    float x = 0.0f, y = 0.0f;
    float height = 0.0f;
    float angle = 0.0f;
    float first_width = 0.0f, second_width = 0.0f;
    float twin_height = 0.0f;
};

// The features recorded by one set-up. COEFFS is the surface's table of
// QTO_SETUP_TABLE by QTO_SETUP_TABLE, Y order index first: c(i, k) is
// coeffs[k + QTO_SETUP_TABLE i]. HEIGHTS(k) is heights[k +
// QTO_MAX_ROWLINE_ORDER]. The polar centre is shared by every polar and
// twin peak and is the row line's beam centre.
struct QtoSetupModel {
    std::vector<QtoSetupPeak> peaks;
    float polar_x = 0.0f, polar_y = 0.0f;
    bool polynomial_defined = false;
    QtoSurface surface;
    std::vector<float> coeffs = std::vector<float>(QTO_SETUP_TABLE * QTO_SETUP_TABLE, 0.0f);
    bool rowline_defined = false;
    QtoRowLine rowline; // its beam centre is the polar centre
    std::vector<float> heights = std::vector<float>(2 * QTO_MAX_ROWLINE_ORDER + 1, 0.0f);
};

// The click menu "PEAK TYPE:" on the region of DATA (its values, axes,
// extent, texts and pixel sizes; drawn with MASK):
// features are recorded in SETUP (emptied first; its polar centre is the
// starting centre) and each is taken off WORK (XMAXDAT by YMAXDAT, the data
// less the model so far) as soon as it is defined. Ends on EXIT or a bad
// status. MAX_X_ORDER, MAX_Y_ORDER bound the surface's orders (at most
// QTO_SETUP_TABLE), MAX_PEAKS the peaks (at most QTO_MAX_PEAKS), MAX_ORDER
// the row line's orders (at most QTO_MAX_ROWLINE_ORDER).
void qto_inputmodel(const QtoSizes& sizes, const QtoDataSet& data, int max_x_order, int max_y_order, int max_peaks,
                    int max_order, MaskByte* mask, float* work, QtoSetupModel& setup, std::int32_t& status);

struct QtoFitModel;

// The results a fit of the 2-D model derives per feature (at most
// QTO_MAX_RESULTS): their number, values, errors and names.
struct QtoFitResults {
    int num_results = 0;
    std::vector<float> values = std::vector<float>(QTO_MAX_RESULTS, 0.0f);
    std::vector<float> errors = std::vector<float>(QTO_MAX_RESULTS, 0.0f);
    std::vector<std::string> names = std::vector<std::string>(QTO_MAX_RESULTS);
};

// The interactive set-up of a 2-D model on DATA's region: WORK (XMAXDAT by
// YMAXDAT) takes a copy of DATA, the click menu records the features, and
// on a good status MODEL becomes their parameter list (the surface first,
// the peaks in the order clicked, the row line last), with the number and
// names of the results in RESULTS and the model's shape words 0 to 6 in
// SHAPE. GUI false: entered from the keyboard. X_BEAM, Y_BEAM (pixels)
// start the polar centre.
void qto_gui_parameters(bool gui, float x_beam, float y_beam, const QtoSizes& sizes, const QtoDataSet& data,
                        MaskByte* mask, QtoLsqinc& shape, QtoFitModel& model, QtoFitResults& results, float* work,
                        std::int32_t& status);

// ---- Fit driver ----------------------------------------------------------------

struct QtoFitSetup;

// Fits the free parameters of MODEL (its values, codes, constraints and
// scales) to the unmasked pixels of DATA's region (its values, axes, pixel
// sizes and, for a weighted fit, variances), leaves the model of the last
// evaluation in MODEL_VALUES (XMAXDAT by YMAXDAT) and derives the results
// per feature (at most QTO_MAX_RESULTS; beyond that one warning and no
// more). Of SETUP the weighting and the calls per parameter are read.
void qto_lsqqalto(const QtoSizes& sizes, const QtoDataSet& data, const MaskByte* mask, const QtoFitSetup& setup,
                  QtoFitModel& model, QtoFitResults& results, int& numiter, float* model_values, std::int32_t& status);

// ---- The parameter list and its files -------------------------------------------

// One parameter list with the set-up values that travel with it.
struct QtoFitModel {
    int num_parameters = 0;
    std::array<float, QTO_MAX_PARAMETERS> params{};
    std::array<std::int32_t, QTO_MAX_PARAMETERS> info{};
    std::array<bool, QTO_MAX_PARAMETERS> constraints{};
    std::array<float, QTO_MAX_PARAMETERS> scale_factors{};
    std::array<std::string, QTO_MAX_PARAMETERS> parnames{};
};

// Set-up values of the fit.
struct QtoFitSetup {
    bool weighted_fit = false;
    float alpha = 1.1f;
    float itsperpar = 11.5f;
    bool evolve = true;
    int disfreq = 10;
    int contint = 1;
    bool fastdis = false;
    int haltcrit = 0;
    float haltval = 0.0f;
};

// The ".mdl" text file. SAVE asks the name (remembered) and saves the file
// whole (a file not written keeps the old one, is warned about and gives
// 111010); LOAD asks the name and updates key by key what a checked file
// holds, or warns and changes nothing.
void qto_savemodel(const QtoFitModel& model, const QtoLsqinc& shape, const QtoFitSetup& setup,
                   std::int32_t& status);
void qto_loadmodel(bool& params_exist, QtoFitModel& model, QtoLsqinc& shape, QtoFitSetup& setup,
                   std::int32_t& status);
// The same on a named file, without questions (RETSTAT 0 done, 1 refused).
void qto_write_model_file(const std::string& file_name, const QtoFitModel& model, const QtoLsqinc& shape,
                          const QtoFitSetup& setup, int& retstat, std::int32_t& status);
void qto_read_model_file(const std::string& file_name, QtoFitModel& model, QtoLsqinc& shape, QtoFitSetup& setup,
                         int& retstat, std::int32_t& status);

// The binary parameter file (512-byte records). OUT brings digit 7 of every
// code into line with the constraint flags (in the caller's codes too).
// The mask travels over the data's defined extent (XNUMDAT by YNUMDAT, which
// the reader sets); of RESULTS the number and names.
void qto_out_parameters(const QtoSizes& sizes, const QtoDataSet& data, const MaskByte* mask, QtoFitModel& model,
                        const QtoFitResults& results, const QtoLsqinc& shape, const QtoFitSetup& setup,
                        std::int32_t& status);
void qto_inp_parameters(const QtoSizes& sizes, QtoDataSet& data, MaskByte* mask, QtoFitModel& model,
                        QtoFitResults& results, QtoLsqinc& shape, QtoFitSetup& setup, bool& params_exist,
                        std::int32_t& status);
// The same on a named file, without questions (RETSTAT 0 done, 1 refused).
void qto_write_parameter_file(const std::string& file_name, const QtoSizes& sizes, const QtoDataSet& data,
                              const MaskByte* mask, QtoFitModel& model, const QtoFitResults& results,
                              const QtoLsqinc& shape, const QtoFitSetup& setup, int& retstat, std::int32_t& status);
void qto_read_parameter_file(const std::string& file_name, const QtoSizes& sizes, QtoDataSet& data, MaskByte* mask,
                             QtoFitModel& model, QtoFitResults& results, QtoLsqinc& shape, QtoFitSetup& setup,
                             int& retstat, std::int32_t& status);

// ---- FIT sub-menu ----------------------------------------------------------------

// The state of the FIT sub-menu, kept for the whole run.
struct QtoFitState {
    QtoFitModel model;
    std::array<float, QTO_MAX_PARAMETERS> param_err{};
    QtoFitResults results;
    std::vector<float> covariance; // reserved; no command fills it
    float chisqr = 0.0f;
    int numiter = 0;
    std::vector<std::string> text; // the results listing of OPTIMISE
    bool params_exist = false;
    bool results_exist = false;
    QtoFitSetup setup;
    // The sub-menu's own copy of the geometry (taken from the stored one on
    // entry, stored on leaving) and its intensity corrections.
    QtoGeometry geometry{1000.0f, 1000.0f, 0.315f, 1.488e-10f};
    QtoIntensityCorrections corrections;
};
QtoFitState& qto_fit_state();
void qto_fit_reset_for_tests();

// The FIT keyboard sub-menu on the current data and the memory (their
// descriptors and array handles); the mask is MASK (XMAXDAT by YMAXDAT).
void qto_fit(bool variances_exist, int xmaxdat, int ymaxdat, QtoDataSet& current, QtoDataSet& memory,
             MaskByte* mask, bool& memory_defined, std::int32_t& status);

// The results listing: 5 heading lines, one line per parameter, one per
// result.
std::vector<std::string> qto_fit_listing(const QtoFitModel& model, const float* param_err,
                                         const QtoFitResults& results);

// The small sub-menus.
void qto_scale(int max_parameters, int num_parameters, const std::string* parnames, const float* params,
               float* scale_factors, std::int32_t& status);
void qto_constrain(int max_parameters, int num_parameters, const std::string* parnames, bool* constraints,
                   float* params, std::int32_t& status);
// The switches of the set-up sub-menu that are not part of the fit's
// set-up values.
struct QtoFitSwitches {
    bool poisson = false, max_likelihood = false, reverse = false;
};
// The set-up sub-menu on SETUP and SWITCHES.
void qto_setup(QtoFitSetup& setup, QtoFitSwitches& switches, std::int32_t& status);
