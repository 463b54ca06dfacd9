// The multiple 1-D fit: one model of 1-D features (peaks, decays,
// sinusoids and one Chebyshev background) set up by clicks on one row and
// fitted to every row of the region in turn, each fitted value going into
// the results vectors.
//
// The model is a parameter list (QtoFitModel, its values the starting
// values) whose information codes follow the 2-D fit's:
//   code = 10000000 u + 1000000 c + 10000 j + 100 t + f,
// f the feature (1..32 here), t its type (QTO_1D_...), j the parameter
// within the feature and u the display unit kind (QTO_UNIT_...), which
// says how the listing and the vectors show a value in units of the row's
// X axis. Positions and widths of peaks, decays and sinusoids are element
// coordinates along the row (element i covers i - 1 .. i, its centre is
// i - 0.5); heights and amplitudes are data units; the background alone is
// evaluated at the X-axis values X(i).
//
// Rows are rows of the program's arrays: row r of an XMAXDAT by YMAXDAT
// array starts at element (1, r), that is at offset (r - 1) XMAXDAT.
#pragma once

#include "model/qto_model.hpp"
#include "ops/fitting/qto_fitting.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Feature types of the 1-D model.
constexpr int QTO_1D_GAUSSIAN = 2;   // centre, height, standard deviation
constexpr int QTO_1D_LORENTZIAN = 3; // centre, height, half width at half maximum
constexpr int QTO_1D_VOIGTIAN = 4;   // centre, height, Gaussian SD, Lorentzian HWHM
constexpr int QTO_1D_CHEBYSHEV = 5;  // coefficients of orders 0..order
constexpr int QTO_1D_EXPDECAY = 13;  // origin, amplitude, half-life
constexpr int QTO_1D_SINUSOID = 14;  // origin (a maximum), amplitude, period

// Display unit kinds.
constexpr int QTO_UNIT_NONE = 0;     // unchanged
constexpr int QTO_UNIT_WIDTH = 1;    // a width in elements: times the element step
constexpr int QTO_UNIT_POSITION = 2; // an element coordinate: turned into an X coordinate
constexpr int QTO_UNIT_DEGREES = 5;  // radians shown in degrees
constexpr int QTO_UNIT_HALVED = 6;   // halved (the constant term of the Chebyshev series)

constexpr int QTO_1D_MAX_FEATURES = 32;
constexpr int QTO_1D_MAX_ORDER = 98;   // parameter numbers have two digits
constexpr int QTO_1D_MAX_TEXT = 250;   // lines of the results listing
const std::string QTO_ROOM_WARNING = "Parameter array full, not enough room to store feature parameters";

// ---- The model's shape ------------------------------------------------------------

// What the model function reads besides the parameter list: the number of
// features, the background's order and domain, and the GUI flag of the
// fit (handed on to the feature evaluation, which does not use it).
struct QtoLsqvorninc {
    int num_features = 0;
    int order = 0;
    float x_min_poly = 0.0f, x_max_poly = 0.0f;
    bool gui = false;
    bool operator==(const QtoLsqvorninc&) const = default;
};
QtoLsqvorninc& kelb_qto_lsqvorninc();
void qto_lsqvorninc_reset_for_tests();

// The model of the multiple 1-D fit as an interface keeps it.
struct QtoVornModel {
    QtoFitModel list;    // the parameter list; its values are the starting values
    QtoLsqvorninc shape; // words 0-3 (the fit copies them into the global block)
    int num_results = 0;
    std::array<std::string, QTO_MAX_RESULTS> resnames{};
    bool exist = false; // a set-up was made
};

// ---- One feature ---------------------------------------------------------------------

// Adds feature FEATURE of the list over the grid's columns XSTRELM..XENDELM
// of MODEL (XMAXMOD long; of the grid the X sizes, columns and axis are
// read), with SHAPE's order and domain for the background. Negative
// heights and amplitudes and widths below 1e-37 are raised to 1e-37. A
// feature without a parameter 1 adds nothing; an unknown type adds
// nothing. Statuses of the profile routines (20021 a zero period).
void qto_1dfeature(const QtoLsqvorninc& shape, const QtoModelGrid& grid, int feature, int max_parameters,
                   const float* params, const std::int32_t* info, int num_parameters, float* model,
                   std::int32_t& status);
// The grid of columns XSTRELM..XENDELM of one row XMAXMOD long on XAXIS.
inline QtoModelGrid qto_row_grid(int xmaxmod, int xstrelm, int xendelm, const float* xaxis)
{
    return {{xmaxmod, 1}, {xstrelm, 1, xendelm, 1}, xaxis, nullptr};
}

// ---- Set-up --------------------------------------------------------------------------

// The click menu "ENTER MODEL FEATURE" on row ROW of DATA (its values, X
// axis, XNUMDAT elements, title and labels; XMAXDAT by YMAXDAT): builds
// MODEL from an empty one (the parameter list of at most MAX_PARAMETERS,
// every parameter free, at most MAX_RESULTS result names and the shape),
// taking each feature off a working copy of the row kept in the memory's
// row ROW. DATA's XSTRELM, XENDELM follow the menu's zoom. Afterwards the
// memory holds the row less the starting model (one row, title "RESIDUALS
// OF INTITIAL FIT MODEL"). A one-column region only warns. Checks 110001,
// 110002, 110005.
void qto_1dinitialise(bool gui, const QtoSizes& sizes, QtoDataSet& data, int row, const MaskByte* mask,
                      int max_parameters, int max_results, QtoVornModel& model, QtoDataSet& memory,
                      std::int32_t& status);

// The set-up's help text (in the window, or paged in the terminal).
void qto_1dinithelp(bool gui, std::int32_t& status);
// The lines of that text.
const std::vector<std::string>& qto_1dinithelp_lines();

// The constraint flags of the parameters in form pages of 12 (none without
// parameters). O.K. goes on to the next page; CANCEL ends the pages with
// that page unchanged (status user escape).
void qto_1dconstraints(int max_parameters, int num_parameters, const std::string* parnames, bool* constraints,
                       const float* params, std::int32_t& status);

// ---- The fit -------------------------------------------------------------------------

// The settings of the fit (FITTING CONTROL PARAMETERS).
struct QtoVornSettings {
    int info_level = 0;       // 0..2, verbosity of the fit
    float itsperpar = 11.5f;  // model evaluations allowed per parameter
    int dis_freq = 5;         // rows between live displays; 0 none
    bool evolution = true;    // each row starts from its neighbour's fit
    bool weighted = false;    // residuals weighted by the data errors
};

// What the fit leaves: the current values, the results of the last row
// that fitted, the listing of that row and the model calls of the last
// row.
struct QtoVornFit {
    std::array<float, QTO_MAX_PARAMETERS> params{};
    std::array<float, QTO_MAX_RESULTS> results{};
    bool results_exist = false;
    std::vector<std::string> text;
    int calls = 0;
};

// The results vectors: MAX_VALUES by MAX_VECTORS reals (element index =
// row number), per vector a title and its first and last defined element.
struct QtoVectors {
    int max_values = 0, max_vectors = 0;
    int& num_vectors;
    int* str;            // MAX_VECTORS
    int* end;            // MAX_VECTORS
    std::string* titles; // MAX_VECTORS
    float* values;       // MAX_VALUES x MAX_VECTORS, column-major
};

// The model function of the fit: MODEL := the sum of the features of the
// global shape block over the region of row 1. USER1 int* MAX_PARAMETERS,
// USER2 int* NUMBER_OF_PARAMETERS, USER3 const std::int32_t* codes, USER4
// const float* X axis.
void qto_funvorn(bool mask_flag, int xmaxdat, int ymaxdat, const float* data, const MaskByte* mask, int xstrelm,
                 int ystrelm, int xendelm, int yendelm, void* user1, void* user2, void* user3, void* user4,
                 int npar, float* params, int xmaxmod, int ymaxmod, bool aligned, int& stop, float* model,
                 std::int32_t& status);

// OPTIMISE: fits MODEL to every row of DATA's region (its values, axes and,
// with VARIANCES_EXIST, variances), outward from row
// START (forward to the last row, then back to the first), each row's
// fitted model going into the memory's row. Parameters and results of
// every row that fits go into the vectors (titles: the parameter names,
// then the result names); FIT keeps the last fit's values, results and
// listing. With EVOLUTION the stored starting values become the fit of
// row START. Every DIS_FREQ-th row is shown (DISPLAY_TYPE "optimise").
// Rows beyond the vectors' length, vectors beyond their number and
// listing lines beyond 250 are not stored (one warning). Checks 110001,
// 110002, 110005, 110006.
void qto_vornoptimise(bool gui, bool variances_exist, const QtoSizes& sizes, const QtoDataSet& data,
                      const MaskByte* mask, int start, const QtoVornSettings& settings, QtoVornModel& model,
                      QtoVornFit& fit, QtoDataSet& memory, std::string& display_type, QtoVectors& vectors,
                      std::int32_t& status);

// The fit display of row ROW of DATA (its values, X axis, columns
// XSTRELM..XENDELM, title and labels; with VARIANCES_EXIST its variances):
// the data with the model (FITTED, the memory's array) and each feature of
// FIT's values over the elements both the display and the fit
// (FIT_START..FIT_END) cover, the residuals beneath, and FIT's listing
// beside the graph when it fits, clear of the menu and prompt regions.
// Checks 110001, 110005.
void qto_vorndisplay(bool gui, bool variances_exist, const QtoSizes& sizes, const QtoDataSet& data,
                     const MaskByte* mask, const float* fitted, int row, int fit_start, int fit_end,
                     const QtoVornModel& model, const QtoVornFit& fit, std::int32_t& status);

// One row of the arrays the fit display shows, each from element 1 of the
// row (null where there is no such array).
struct QtoVornRow {
    const float* data = nullptr;
    const float* variances = nullptr;
    const MaskByte* mask = nullptr;
    const float* fitted = nullptr;
};

// The same on one row ROW (XMAXDAT long) with a work row of XENDELM values;
// DATA gives the X axis, the columns, the title and the labels.
void qto_subvorndisplay(bool gui, bool variances_exist, int xmaxdat, const QtoDataSet& data, const QtoVornRow& row,
                        int fit_start, int fit_end, const QtoVornModel& model, const QtoVornFit& fit, float* work,
                        std::int32_t& status);

// SET-UP: the form FITTING CONTROL PARAMETERS (WEIGHTED only when variances
// exist). CANCEL changes nothing and gives the user escape.
void qto_vornsetup(bool variances_exist, QtoVornSettings& settings, std::int32_t& status);

// A value in the display units of its code, for a row whose axis has the
// element step STEP and the first value START at element XSTRELM.
float qto_vorn_display_value(std::int32_t code, float value, int xstrelm, float step, float start);
