// The set-up of the multiple 1-D fit model: the click menu "ENTER MODEL
// FEATURE" on one row of the data (qto_1dinitialise), its help text
// (qto_1dinithelp) and the constraints form pages (qto_1dconstraints).
// Each feature is taken off a working copy of the row (the memory's row)
// as soon as it is defined, so the next feature's height is read from the
// data less the model so far. The per-kind counts, the base levels and
// the background flag live for one set-up only.
#include "ops/fitting/qto_fit1d.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"
#include "ma/surface_fit/ma_surface.hpp"
#include "ops/display/qto_viewmenu.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <cmath>

namespace {

// The ratio of a Gaussian's full width at half maximum to its standard deviation, used to turn a
// clicked half width into an SD.
constexpr float FWHM_PER_SD = 2.35482f;
// Capacity of the Chebyshev coefficient arrays, passed with them to the series fit and evaluation
// routines.
constexpr int COEFFICIENTS = 100;

// The kinds counted apart for the names.
enum Kind { GAUSSIANS, LORENTZIANS, VOIGTIANS, DECAYS, SINUSOIDS, KINDS };

// What the rows of the set-up menu work on: the row as a one-row image
// (region and view in QtoRegionMenu), the working copy, the model being
// built and the set-up's own counts.
struct Init1dMenu : QtoRegionMenu {
    // Chooses the form of warnings passed to gs_warn and gs_ask.
    bool gui;
    // Limits on the model's parameters and results, already lowered to the library maxima when the
    // menu is built; room() checks against them.
    int max_parameters, max_results;
    // Points into the mask at the start of the chosen row, or is null when there is no mask; its
    // presence switches masked plotting and input on.
    const MaskByte* row_mask;
    float* working; // the memory's row: the row less the model so far
    float* work;    // drawing row
    QtoVornModel& model;
    // The base level of each feature, indexed by feature number less one; draw_features draws each
    // feature on its own base rather than on the sum.
    std::array<float, QTO_1D_MAX_FEATURES> base{};
    // Counts the features of each kind so that names number them apart, such as the first and
    // second Gaussians.
    std::array<int, KINDS> counts{};
    // Set after the one polynomial allowed in a set-up has been fitted.
    bool polynomial = false;
};

// This downcast is valid only because qto_1dinitialise hands the menu an Init1dMenu as its
// QtoRegionMenu state.
Init1dMenu& init_menu(QtoCall& c) { return static_cast<Init1dMenu&>(c.state<QtoRegionMenu>()); }

// Draws elements FIRST..LAST of the work row against the X axis.
void draw_row(const Init1dMenu& m, int first, int last, std::int32_t& status)
{
    if (first > last) return;
    // Element numbers are 1-based, so FIRST is shifted down by one to index both the axis and the
    // work row.
    tg_polyline(last - first + 1, m.xaxis + (first - 1), m.work + (first - 1), status);
}

// The graph's data window clips what follows (ON), or nothing does.
void clip(bool on, std::int32_t& status)
{
    if (on) {
        // These defaults are overwritten by the window that gs_inq_dddr reports.
        float x1 = 0.0f, y1 = 0.0f, x2 = 1.0f, y2 = 1.0f;
        gs_inq_dddr(x1, y1, x2, y2, status);
        tg_clipwindow(x1, y1, x2, y2, status);
    }
    // With ON false, the window is left as it is and only clipping is switched off.
    tg_clip(on, status);
}

// The row with its mask and every feature on its base level.
void draw_features(QtoCall& c)
{
    Init1dMenu& m = init_menu(c);
    std::int32_t& status = c.status;
    // Replots the whole row over the current region, with masking only when a mask exists, before
    // the features go over it.
    gs_mplot(m.row_mask != nullptr, m.xmaxdat, 1, m.data, m.row_mask, m.xaxis, m.yaxis, m.xstrelm, 1, m.xendelm, 1, m.title,
             m.xlabel, "", m.zlabel, status);
    clip(true, status);
    gs_linestyle(1, 1.0f, 5, status);
    const QtoFitModel& list = m.model.list;
    for (int k = 1; k <= m.model.shape.num_features; ++k) {
        // The work row is reset to this feature's base level, so each feature is drawn alone
        // rather than stacked on the ones before it.
        std::fill(m.work, m.work + m.xendelm, m.base[static_cast<std::size_t>(k - 1)]);
        qto_1dfeature(m.model.shape, qto_row_grid(m.xmaxdat, m.xstrelm, m.xendelm, m.xaxis), k, m.max_parameters,
                      list.params.data(), list.info.data(), list.num_parameters, m.work, status);
        draw_row(m, m.xstrelm, m.xendelm, status);
    }
    clip(false, status);
}

// One click on the row; false when none was given.
bool click(Init1dMenu& m, std::string_view prompt, const std::string& info, float& p, float& y,
           std::int32_t& status)
{
    const std::string lines[1] = {info};
    int num = 1;
    float xs[1] = {0.0f}, ys[1] = {0.0f};
    gs_inps_fcoordinates(m.row_mask != nullptr, false, m.xmaxdat, 1, m.xstrelm, 1, m.xendelm, 1, m.data, m.row_mask, m.xaxis,
                         m.yaxis, m.title, m.xlabel, "N.A.", m.zlabel, prompt, 1, lines, false, 1, num, xs, ys,
                         status);
    // A count below one means no point was entered, which the peak actions treat as giving up on
    // the feature.
    if (status != STATUS_GOOD || num < 1) return false;
    // The X value in data coordinates becomes a pixel coordinate P, which the feature routines use
    // as the position.
    ma_dc2pixc(m.xmaxdat, m.xnumdat, m.xaxis, xs[0], p, status);
    y = ys[0];
    return status == STATUS_GOOD;
}

// Whether a feature of NPAR parameters and NRES results still fits; warns
// when not.
bool room(Init1dMenu& m, int npar, int nres, std::int32_t& status)
{
    const QtoVornModel& mod = m.model;
    // The feature count, the parameter list and the result list must all still have space; callers
    // ask this before any click, so the user never clicks for a feature that cannot be stored.
    if (mod.shape.num_features < QTO_1D_MAX_FEATURES && mod.list.num_parameters + npar <= m.max_parameters &&
        mod.num_results + nres <= m.max_results)
        return true;
    gs_warn(m.gui, {QTO_ROOM_WARNING}, status);
    return false;
}

// A feature of the same X for both clicks has no width: refused.
bool widthless(Init1dMenu& m, float p1, float p2, std::int32_t& status)
{
    // Only exact equality is refused; clicks a fraction of a pixel apart still pass and give a
    // very narrow feature.
    if (p1 != p2) return false;
    gs_warn(m.gui, {"The two clicks are at the same X: the feature has no width", "and is not added"}, status);
    return true;
}

// A new feature of TYPE on BASE; the parameters follow with add().
int new_feature(Init1dMenu& m, float base)
{
    // Features are numbered from one in the order they are entered, and K indexes base, the
    // parameter info and the drawing.
    const int k = ++m.model.shape.num_features;
    m.base[static_cast<std::size_t>(k - 1)] = base;
    return k;
}

void add(Init1dMenu& m, int feature, int type, int number, int unit, const std::string& name, float value,
         float scale)
{
    QtoFitModel& list = m.model.list;
    // Appends at the end of the list; the bound was checked by room() before the feature began.
    const auto i = static_cast<std::size_t>(list.num_parameters++);
    list.params[i] = value;
    // Each parameter records its feature, its type, its number within the feature and its unit,
    // with the flag passed as false.
    list.info[i] = qto_info_encode({feature, type, number, false, unit});
    list.parnames[i] = qto_name10(name);
    list.scale_factors[i] = scale;
    // Every new parameter starts unconstrained.
    list.constraints[i] = false;
}

void result(Init1dMenu& m, const std::string& name)
{
    // Peaks add one result, or two for a Voigtian; decays, sinusoids and the polynomial add none.
    m.model.resnames[static_cast<std::size_t>(m.model.num_results++)] = qto_name10(name);
}

std::string name_of(const char* prefix, int count, const char* suffix)
{
    // Names are the kind's prefix, its count formatted two wide, then the suffix.
    return std::string(prefix) + io_fmt_i(count, 2) + suffix;
}

// Adds feature K with the values AMPLITUDE (a height) over FIRST..LAST of
// ROW.
void add_profile(const Init1dMenu& m, int type, float amplitude, float centre, float w1, float w2, float cutoff,
                 int first, int last, float* row, std::int32_t& status)
{
    // An unknown type leaves the row unchanged.
    switch (type) {
    case QTO_1D_GAUSSIAN:
        // Only the Gaussian routine takes the cut-off.
        ma_1dgaussian(m.xmaxdat, first, last, amplitude, centre, w1, cutoff, 1, row, status);
        break;
    case QTO_1D_LORENTZIAN:
        ma_1dlorentzian(m.xmaxdat, first, last, amplitude, centre, w1, 1, row, status);
        break;
    case QTO_1D_VOIGTIAN:
        ma_1dvoigtian(m.xmaxdat, first, last, amplitude, centre, w1, w2, 1, row, status);
        break;
    case QTO_1D_EXPDECAY:
        ma_1dexpdecay(m.xmaxdat, first, last, amplitude, centre, w1, 1, row, status);
        break;
    case QTO_1D_SINUSOID:
        ma_1dsinusoidal(m.xmaxdat, first, last, amplitude, centre, w1, 1, row, status);
        break;
    default:
        break;
    }
}

// Draws a feature alone on its base level over FIRST..LAST.
void draw_profile(const Init1dMenu& m, int type, float base, float amplitude, float centre, float w1, float w2,
                  float cutoff, int first, int last, std::int32_t& status)
{
    // The reach around a peak can run past the region, so the range is clipped to it; a range
    // wholly outside draws nothing.
    first = std::max(first, m.xstrelm);
    last = std::min(last, m.xendelm);
    if (first > last) return;
    // Only the drawn range is reset to the base level, leaving the rest of the work row as it was.
    std::fill(m.work + (first - 1), m.work + last, base);
    add_profile(m, type, amplitude, centre, w1, w2, cutoff, first, last, m.work, status);
    clip(true, status);
    gs_linestyle(1, 1.0f, 5, status);
    draw_row(m, first, last, status);
    clip(false, status);
    // Updates the display at once, so each feature appears while the menu waits for the next
    // choice.
    gs_update(status);
}

// INT, truncating toward zero.
int trunc_int(float v) { return static_cast<int>(std::clamp(v, -2.0e9f, 2.0e9f)); }

// GAUSSIAN, LORENTZIAN, VOIGTIAN: a click on the top and one at half
// height.
void peak(QtoCall& c, int type)
{
    Init1dMenu& m = init_menu(c);
    std::int32_t& status = c.status;
    // A Voigtian has two widths, so it takes four parameters and also reports a FWHM result;
    // Gaussians and Lorentzians take three parameters and one result.
    const int npar = type == QTO_1D_VOIGTIAN ? 4 : 3;
    const int nres = type == QTO_1D_VOIGTIAN ? 2 : 1;
    if (!room(m, npar, nres, status)) return;
    float p1 = 0.0f, y1 = 0.0f, p2 = 0.0f, y2 = 0.0f;
    if (!click(m, "CLICK ON PEAK TOP", "Place cursor on centre and top", p1, y1, status)) return;
    if (!click(m, "CLICK ON PEAK AT HALF HEIGHT", "Place cursor on edge of peak at half its height", p2, y2,
               status))
        return;
    if (widthless(m, p1, p2, status)) return;

    // The half-height click lies at base plus h/2 and the top at base plus h, so h = 2(y1 - y2).
    // For example, a top at 10 and a half-height click at 6 give h = 8 and base = 2.
    const float h = 2.0f * (y1 - y2);
    const float base = y1 - h;
    // The distance between the clicks is the half width at half maximum; with clicks at pixels 50
    // and 53, d = 3, on either side.
    const float d = std::fabs(p1 - p2);
    const int k = new_feature(m, base);
    const char* prefix = type == QTO_1D_GAUSSIAN ? "GAU" : type == QTO_1D_LORENTZIAN ? "LOR" : "VOI";
    const Kind kind = type == QTO_1D_GAUSSIAN ? GAUSSIANS : type == QTO_1D_LORENTZIAN ? LORENTZIANS : VOIGTIANS;
    const int n = ++m.counts[kind];
    add(m, k, type, 1, QTO_UNIT_POSITION, name_of(prefix, n, " POS"), p1, 1.0f);
    // The height's scale factor is the square root of its size; for example, h = 16 gives 4.
    add(m, k, type, 2, QTO_UNIT_NONE, name_of(prefix, n, " MAX"), h, std::sqrt(std::fabs(h)));
    float w1 = 0.0f, w2 = 0.0f, reach = 0.0f;
    if (type == QTO_1D_GAUSSIAN) {
        // The full width is 2d, so the SD is 2d / 2.35482; with d = 3 that is about 2.548.
        w1 = 2.0f * d / FWHM_PER_SD;
        add(m, k, type, 3, QTO_UNIT_WIDTH, name_of(prefix, n, "  SD"), w1, 0.5f);
        // Reach only bounds the drawn range. For the Gaussian above it is about 7.64, so with p1 =
        // 50 elements 43 to 58 are drawn.
        reach = 3.0f * w1;
    } else if (type == QTO_1D_LORENTZIAN) {
        w1 = d;
        add(m, k, type, 3, QTO_UNIT_WIDTH, name_of(prefix, n, "HWHM"), w1, 0.5f);
        reach = 4.0f * w1;
    } else {
        // Both parts start with the same half width d: an SD of d / 2.35482 gives a Gaussian HWHM
        // of d, equal to the Lorentzian HWHM of d / 2 … no, equal to w2 below; with d = 3, the SD
        // is about 1.274 and the Lorentzian HWHM is 1.5.
        w1 = d / FWHM_PER_SD;
        w2 = d / 2.0f;
        add(m, k, type, 3, QTO_UNIT_WIDTH, name_of(prefix, n, "  SD"), w1, 0.5f);
        add(m, k, type, 4, QTO_UNIT_WIDTH, name_of(prefix, n, "HWHM"), w2, 0.5f);
        reach = 6.0f * w1;
    }
    result(m, name_of(prefix, n, " INT"));
    if (type == QTO_1D_VOIGTIAN) result(m, name_of(prefix, n, "FWHM"));

    // Adding the profile with its height negated, over the whole region, takes the feature off the
    // working row. The next feature's height is then read from what remains.
    add_profile(m, type, -h, p1, w1, w2, 5.0f, m.xstrelm, m.xendelm, m.working, status);
    if (status != STATUS_GOOD) return;
    // The profile is drawn with its positive height on its base level, converting pixel
    // coordinates to element numbers by truncating and adding one.
    draw_profile(m, type, base, h, p1, w1, w2, 4.0f, trunc_int(p1 - reach) + 1, trunc_int(p1 + reach) + 1, status);
}
// These wrappers give each peak kind the QtoCall signature that a menu row needs.
void gaussian(QtoCall& c) { peak(c, QTO_1D_GAUSSIAN); }
void lorentzian(QtoCall& c) { peak(c, QTO_1D_LORENTZIAN); }
void voigtian(QtoCall& c) { peak(c, QTO_1D_VOIGTIAN); }

// EXP. DECAY: the start (and maximum) and a point of the slope at half
// height.
void decay(QtoCall& c)
{
    Init1dMenu& m = init_menu(c);
    std::int32_t& status = c.status;
    // A decay takes three parameters and no results.
    if (!room(m, 3, 0, status)) return;
    float p1 = 0.0f, y1 = 0.0f, p2 = 0.0f, y2 = 0.0f;
    if (!click(m, "CLICK ON MAXIMUM AND START OF DECAY", "Place cursor on decay start and maximum", p1, y1, status))
        return;
    if (!click(m, "CLICK ON DECAY SLOPE AT HALF HEIGHT", "Place cursor on decay slope at half height", p2, y2,
               status))
        return;
    if (widthless(m, p1, p2, status)) return;
    // The half-height click gives a = 2(y1 - y2) as for a peak; a start at 10 at pixel 20 and a
    // slope point at 6 at pixel 25 give a = 8, base = 2 and a half-life of 5.
    const float a = 2.0f * (y1 - y2);
    const float base = y1 - a;
    const float half_life = std::fabs(p2 - p1);
    const int k = new_feature(m, base);
    const int n = ++m.counts[DECAYS];
    add(m, k, QTO_1D_EXPDECAY, 1, QTO_UNIT_POSITION, name_of("EXP", n, " POS"), p1, 1.0f);
    add(m, k, QTO_1D_EXPDECAY, 2, QTO_UNIT_NONE, name_of("EXP", n, " MAX"), a, std::sqrt(std::fabs(a)));
    add(m, k, QTO_1D_EXPDECAY, 3, QTO_UNIT_WIDTH, name_of("EXP", n, " H-L"), half_life, 1.0f);
    add_profile(m, QTO_1D_EXPDECAY, -a, p1, half_life, 0.0f, 0.0f, m.xstrelm, m.xendelm, m.working, status);
    if (status != STATUS_GOOD) return;
    // A decay rises nowhere before its start, so it is drawn only from the start element to the
    // end of the region.
    draw_profile(m, QTO_1D_EXPDECAY, base, a, p1, half_life, 0.0f, 0.0f, trunc_int(p1) + 1, m.xendelm, status);
}

// SINUSOIDAL: a maximum and the minimum next to it.
void sinusoid(QtoCall& c)
{
    Init1dMenu& m = init_menu(c);
    std::int32_t& status = c.status;
    if (!room(m, 3, 0, status)) return;
    float p1 = 0.0f, y1 = 0.0f, p2 = 0.0f, y2 = 0.0f;
    if (!click(m, "CLICK ON MAXIMUM OF SINUSOIDAL FUNCTION", "Place cursor on maximum of sinusoidal function", p1,
               y1, status))
        return;
    if (!click(m, "CLICK ON ADJACENT MINIMUM", "Place cursor on adjacent minimum", p2, y2, status)) return;
    if (widthless(m, p1, p2, status)) return;
    // A maximum of 10 and an adjacent minimum of 4 give an amplitude of 3 about a base of 7.
    const float a = (y1 - y2) / 2.0f;
    const float base = y1 - a;
    // The maximum and the adjacent minimum lie half a period apart; clicks at pixels 30 and 35
    // give a period of 10.
    const float period = 2.0f * std::fabs(p2 - p1);
    const int k = new_feature(m, base);
    const int n = ++m.counts[SINUSOIDS];
    add(m, k, QTO_1D_SINUSOID, 1, QTO_UNIT_POSITION, name_of("TRI", n, " POS"), p1, 1.0f);
    add(m, k, QTO_1D_SINUSOID, 2, QTO_UNIT_NONE, name_of("TRI", n, " AMP"), a, std::sqrt(std::fabs(a)));
    add(m, k, QTO_1D_SINUSOID, 3, QTO_UNIT_WIDTH, name_of("TRI", n, " PER"), period, 1.0f);
    add_profile(m, QTO_1D_SINUSOID, -a, p1, period, 0.0f, 0.0f, m.xstrelm, m.xendelm, m.working, status);
    if (status != STATUS_GOOD) return;
    // A sinusoid spans the whole region, so it is drawn over all of it.
    draw_profile(m, QTO_1D_SINUSOID, base, a, p1, period, 0.0f, 0.0f, m.xstrelm, m.xendelm, status);
}

// POLYNOMIAL: a Chebyshev series fitted to the working copy; at most one.
void polynomial(QtoCall& c)
{
    Init1dMenu& m = init_menu(c);
    std::int32_t& status = c.status;
    // The flag allows one polynomial per set-up; a second request only warns.
    if (m.polynomial) return gs_warn(m.gui, {"The polynomial is already defined"}, status);
    const std::string bounds[1] = {"Must be within specified bounds"};
    int order = 0;
    const std::string help[1] = {"Order of polynomial function"};
    // The order is asked in the range 0 to QTO_1D_MAX_ORDER, starting from 0.
    gs_ask(m.gui, true, 0, QTO_1D_MAX_ORDER, true, "POLYNOMIAL ORDER", 1, help, 1, bounds, order, status);
    // The initialisation order defaults to the full order and may not exceed it.
    int init_order = order;
    const std::string init_help[1] = {"Order of initialisation polynomial function"};
    gs_ask(m.gui, true, 0, order, true, "INITIALISATION POLYNOMIAL ORDER", 1, init_help, 1, bounds, init_order,
           status);
    // One check covers both questions; if either fails, nothing is added.
    if (status != STATUS_GOOD) return;
    // The polynomial takes one parameter per coefficient and no results.
    if (!room(m, order + 1, 0, status)) return;

    // The fit uses only the current region of the working row, that is, the data less the features
    // entered so far.
    const int n = m.xendelm - m.xstrelm + 1;
    const float* x = m.xaxis + (m.xstrelm - 1);
    float* y = m.working + (m.xstrelm - 1);
    std::array<float, COEFFICIENTS> coeffs{};
    float x_min = 0.0f, x_max = 0.0f, rms = 0.0f;
    int ifail = 0;
    // The series is fitted with the initialisation order, while the model keeps the full order set
    // below.
    ma_1dchebyshev(false, true, 0, n, n, x, y, nullptr, COEFFICIENTS, init_order, x_min, x_max, ifail,
                   coeffs.data(), rms, status);
    // A fit the points cannot support (too few of them) is a failed fit.
    if (status != STATUS_GOOD || ifail != 0) {
        st_def_system(status);
        return gs_warn(m.gui, {"Failed to fit polynomial coefficients"}, status);
    }
    // The flag is set only after a successful fit, so a failed fit can be retried.
    m.polynomial = true;
    QtoLsqvorninc& shape = m.model.shape;
    // The polynomial's base level is zero, because it is drawn at its own values rather than on an
    // offset.
    const int k = new_feature(m, 0.0f);
    shape.order = order;
    shape.x_min_poly = x_min;
    shape.x_max_poly = x_max;
    std::array<float, COEFFICIENTS> negated{};
    // Only the first order + 1 coefficients are negated, the same ones that are stored as
    // parameters.
    for (int j = 0; j <= order; ++j) negated[static_cast<std::size_t>(j)] = -coeffs[static_cast<std::size_t>(j)];
    // Evaluating the negated series into the working row takes the polynomial off it, as is done
    // for the other features.
    ma_cal_polynomial(true, x_min, x_max, COEFFICIENTS, order, negated.data(), n, n, x, y, status);
    for (int j = 0; j <= order; ++j) {
        const float v = coeffs[static_cast<std::size_t>(j)];
        // The zeroth coefficient has its own unit. Scale factors are the coefficient / 50, but
        // never below 0.1; for example, 20 gives 0.4, while 2 or any negative value gives 0.1.
        add(m, k, QTO_1D_CHEBYSHEV, j + 1, j == 0 ? QTO_UNIT_HALVED : QTO_UNIT_NONE, "POL   " + io_fmt_i(j, 2), v,
            v / 50.0f >= 0.1f ? v / 50.0f : 0.1f);
    }
    if (status != STATUS_GOOD) return;
    // The series is evaluated into the drawing row over the region only, and then drawn there.
    ma_cal_polynomial(false, x_min, x_max, COEFFICIENTS, order, coeffs.data(), n, n, x, m.work + (m.xstrelm - 1),
                      status);
    clip(true, status);
    gs_linestyle(1, 1.0f, 5, status);
    draw_row(m, m.xstrelm, m.xendelm, status);
    clip(false, status);
    gs_update(status);
}

// Short names for the redraw choices in the table below.
constexpr QtoRedraw BOTH = QtoRedraw::both, MENU = QtoRedraw::menu;

// Each row pairs a label and its help line with a redraw choice and an action. The feature actions
// draw their own profile, so their rows ask only for the menu to be redrawn.
constexpr QtoMenuRow init_rows[] = {
    {"EXIT", "EXIT: No more peaks to define, exit model defining menu", NEED_NOTHING, QtoRedraw::none,
     qto_menu_exit},
    {"?", "?: This help text", NEED_NOTHING, BOTH, qto_menu_list},
    {"HELP", "HELP: Advice on defining an initial fit model", NEED_NOTHING, BOTH, qto_menu_help},
    {"EXP. DECAY", "EXP. DECAY: Add exponential decay function to fit model", NEED_NOTHING, MENU, decay},
    {"GAUSSIAN", "GAUSSIAN: Add Gaussian peak function to fit model", NEED_NOTHING, MENU, gaussian},
    {"LORENTZIAN", "LORENTZIAN: Add Lorentzian peak function to fit model", NEED_NOTHING, MENU, lorentzian},
    {"POLYNOMIAL", "POLYNOMIAL: Add \"background\" Chebyshev polynomial to fit model", NEED_NOTHING, MENU,
     polynomial},
    {"SINUSOIDAL", "SINUSOIDAL: Add cosine/sine function to fit model", NEED_NOTHING, MENU, sinusoid},
    {"VOIGTIAN", "VOIGTIAN: Add (true) Voigtain peak function to fit model", NEED_NOTHING, MENU, voigtian},
    {"UN-ZOOM", "UN-ZOOM: Define larger graphical display region (and ADR)", NEED_NOTHING, BOTH, qto_view_full},
    {"ZOOM IN", "ZOOM IN: Define smaller graphical display region (and ADR)", NEED_NOTHING, BOTH,
     qto_view_zoom_in},
};
const QtoMenuEntry enter_model_feature_entry{"ENTER MODEL FEATURE", init_rows};

// The help text, 50 characters wide.
const std::vector<std::string> help_lines = {
    "--------------------------------------------------",
    "       1-D FITTING MODEL INITIALISATION MENU",
    "--------------------------------------------------",
    "",
    "This menu builds the initial model which is then",
    "optimised to fit the rows of the data. The model",
    "is a sum of features; each is defined by clicking",
    "on the displayed row.",
    "",
    "GAUSSIAN, LORENTZIAN and VOIGTIAN add a peak.",
    "Click first on the approximate maximum of the",
    "peak, then on the peak at half its height, on",
    "either side. From the two points the position,",
    "the maximum intensity and the half width are",
    "found. A Voigtian starts with equal half widths",
    "for its Gaussian and its Lorentzian parts.",
    "",
    "Each peak is drawn over the data as it is",
    "entered. The height of each new feature is taken",
    "from the data minus the model entered so far, so",
    "enter the strongest features first.",
    "",
    "EXP. DECAY adds an exponential decay: click on",
    "its start and maximum, then on its slope at half",
    "height. SINUSOIDAL adds a cosine: click on a",
    "maximum, then on the adjacent minimum.",
    "",
    "A POLYNOMIAL IS ONLY PART OF THE MODEL WHEN",
    "\"POLYNOMIAL\" IS CHOSEN, EVEN ONE OF ZERO ORDER.",
    "(THIS DIFFERS FROM THE PROGRAM VORN.) The",
    "polynomial is a Chebyshev series of the order",
    "you choose. It is fitted to the data minus the",
    "peaks entered so far, so it is best entered",
    "after the peaks. A lower initialisation order",
    "keeps it from taking up the peaks.",
    "",
    "ZOOM IN selects a sub-region of the row and",
    "UN-ZOOM returns to a larger one. All operations",
    "work only on the selected region, and so does",
    "the fit: use UN-ZOOM before OPTIMISE unless only",
    "a sub-region is of interest.",
    "",
    "Click on the graph away from the menu to read",
    "positions and values.",
    "",
    "EXIT returns to the main menu of the VORN",
    "interface, where OPTIMISE usually follows: it",
    "fits the model to every row of the region in",
    "turn, starting from the row used here.",
    "",
    "CONSTRAINTS of the main menu can hold any",
    "parameter at its value during the fit.",
    "",
    "? lists the menu choices with one line each.",
    "",
    "--------------------------------------------------",
    "                END OF HELP TEXT",
    "--------------------------------------------------",
};

} // namespace

// Gives callers the same help lines that the menu shows.
const std::vector<std::string>& qto_1dinithelp_lines() { return help_lines; }

void qto_1dinithelp(bool gui, std::int32_t& status)
{
    // Returns at once when st_bad reports a bad incoming status.
    if (st_bad(status, "Subroutine QTO_1DINITHELP V0.2 ")) return;
    gs_show_help(gui, help_lines, status);
}

void qto_1dinitialise(bool gui, const QtoSizes& sizes, QtoDataSet& set, int row, const MaskByte* mask,
                      int max_parameters, int max_results, QtoVornModel& model, QtoDataSet& memory,
                      std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_1DINITIALISE V0.13";
    // A bad incoming status ends the call before any checks or output.
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    int xnumdat = set.xnumdat;
    int& xstrelm = set.xstrelm;
    int& xendelm = set.xendelm;
    const float* xaxis = set.xaxis;
    const float* data = set.data;
    const std::string_view title = set.title, xlabel = set.xlabel, zlabel = set.zlabel;
    // The sizes and region are checked before any row is touched. Each fault has its own error
    // code.
    if (xmaxdat <= 0) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat <= 0) return st_error(status, ST_QTO + 2, pos);
    if (xstrelm <= 0 || xstrelm > xendelm || xendelm > xmaxdat) return st_error(status, ST_QTO + 5, pos);
    // The row must be one of the arrays' rows.
    if (row < 1 || row > ymaxdat) return st_error(status, ST_QTO + 6, pos);
    // A single column gives no width to click across, so the user is only warned.
    if (xendelm == xstrelm)
        return gs_warn(gui,
                       {"The data is only 1 column wide !", "If the data is a vertical column, use",
                        "\"TRANSPOSE\" to create a 1-D row"},
                       status);

    // Prints this note to the terminal on every set-up, before the menu.
    for (const char* line : {"", "NOTE: Unlike the program VORN you need to click on \"POLYNOMIAL\"",
                             "      for a background polynomial, including a zero order polynomial,",
                             "      to be included in the fit model", ""})
        io_write(line, status);

    // Row R starts (R - 1) × xmaxdat elements in; for example, row 3 of arrays 100 wide starts at
    // element 200. The same offset locates the row in the memory and in the mask.
    const std::size_t offset = static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(xmaxdat);
    const float* row_data = data + offset;
    float* working = memory.data + offset;
    // The count is clamped to 1..xmaxdat so that the copy stays within the row.
    xnumdat = std::clamp(xnumdat, 1, xmaxdat);
    // The row of the memory becomes the working copy and is overwritten. Features are then taken
    // off it as they are entered.
    std::copy(row_data, row_data + xnumdat, working);

    // Any previous model is discarded: there are no parameters, features or results until the menu
    // adds them.
    model.list = QtoFitModel{};
    model.shape.num_features = 0;
    model.num_results = 0;
    // The drawing row covers a full row of the arrays, and element numbers index it directly.
    IoBlock<float> work(xmaxdat, status);
    if (status != STATUS_GOOD) return;

    int ystrelm = 1, yendelm = 1;
    static const float y_axis[1] = {0.5f};
    // The menu sees the chosen row as a one-row image whose single Y value is 0.5. The start and
    // end elements are taken from references to the set's own fields.
    Init1dMenu m{{xmaxdat, 1, xnumdat, 1, xaxis, y_axis, row_data, title, xlabel, "N.A.", zlabel, xstrelm, ystrelm,
                  xendelm, yendelm,
                  QtoView{.xmaxdat = xmaxdat,
                          .ymaxdat = 1,
                          .xnumdat = xnumdat,
                          .ynumdat = 1,
                          .xstrelm = xstrelm,
                          .ystrelm = 1,
                          .xendelm = xendelm,
                          .yendelm = 1,
                          .xaxis = xaxis,
                          .yaxis = y_axis,
                          .data = row_data,
                          .title = title,
                          .xlabel = xlabel,
                          .ylabel = "N.A.",
                          .zlabel = zlabel}},
                 gui,
                 std::min(max_parameters, QTO_MAX_PARAMETERS),
                 std::min(max_results, QTO_MAX_RESULTS),
                 mask != nullptr ? mask + offset : nullptr,
                 working,
                 work.data(),
                 model};
    // Masking is shown in the view only when a mask was given.
    m.view.mask = m.row_mask;
    m.view.mask_on = m.row_mask != nullptr;

    QtoMenu menu = qto_view_menu("ENTER MODEL FEATURE", init_rows, {1, 3, 20, 10});
    // A redraw of the view replots the row and every feature entered, each on its base level.
    menu.help = qto_1dinithelp;
    menu.draw_view = draw_features;
    std::string display_type;
    // The address of the set-up state is passed in, so that the menu actions can cast it back
    // through init_menu.
    qto_view_run(menu, m.view, static_cast<QtoRegionMenu*>(&m), display_type, status);

    // The model as it stands, whatever ended the menu.
    model.exist = true;
    // Every parameter leaves the set-up unconstrained, whatever the form pages held before.
    for (int i = 0; i < model.list.num_parameters; ++i) model.list.constraints[static_cast<std::size_t>(i)] = false;
    // The memory now holds the residuals of the initial model over the chosen row, and is marked
    // defined with the region left by the menu.
    memory.defined = true;
    memory.xnumdat = xendelm;
    memory.xstrelm = xstrelm;
    memory.xendelm = xendelm;
    memory.title = "RESIDUALS OF INTITIAL FIT MODEL";
    memory.xlabel = std::string(xlabel);
    memory.zlabel = std::string(zlabel);
    // The X axis is copied only as far as the end element, matching the residuals' length.
    std::copy(xaxis, xaxis + xendelm, memory.xaxis);
}

void qto_1dconstraints(int max_parameters, int num_parameters, const std::string* parnames, bool* constraints,
                       const float* /*params*/, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_1DCONSTRAINTS V0.2 ";
    if (st_bad(status, pos)) return;
    // The form pages cover no more than max_parameters entries.
    num_parameters = std::min(num_parameters, max_parameters);
    const std::string title[] = {"FIT PARAMETERS STATES:", "constrained (YES) or unconstrained (NO)"};
    const std::string info[] = {"This size form allows you to constrain",
                                "or unconstrain fit model parameters.",
                                "",
                                "The \"buttons\" show the number of the",
                                "parameter, whilst the text box shows",
                                "the type of model feature and parameter:",
                                "",
                                "GAU = Gaussian, LOR = Lorentzian,",
                                "VOI = Voigtian peak.",
                                "",
                                "POS = Central position, MAX = Maximum",
                                "peak intensity, SD = Standard deviation",
                                "width of a Gaussian peak or component,",
                                "HWHM = Half-Width Half-Maximum of",
                                "a Lorentzian peak or component.",
                                "",
                                "POL = Chebyshev polynomial coefficient,",
                                "followed by the order of the coefficient."};
    // Parameters are shown twelve per page; for example, 30 parameters give pages of 12, 12 and 6.
    constexpr int PAGE = 12;
    for (int first = 0; first < num_parameters; first += PAGE) {
        const int count = std::min(PAGE, num_parameters - first);
        std::array<std::string, PAGE> labels;
        std::array<GsFormRow, PAGE> rows;
        for (int i = 0; i < count; ++i) {
            const auto p = static_cast<std::size_t>(first + i);
            // The number without leading blanks, so that a typed or replayed
            // answer can choose it.
            labels[static_cast<std::size_t>(i)] = io_fmt_i(first + i + 1, 0);
            GsFormRow& r = rows[static_cast<std::size_t>(i)];
            r.name = labels[static_cast<std::size_t>(i)];
            r.type = GS_FORM_LOGICAL;
            r.prompt = parnames[p];
            r.description = parnames[p];
            // Each check box starts at the parameter's current constraint state.
            r.lvalue = constraints[p];
        }
        int retstat = 0;
        gs_inp_form(title, info, std::span<GsFormRow>(rows.data(), static_cast<std::size_t>(count)), retstat,
                    status);
        // A failed or non-zero return ends the paging. Pages already answered keep the changes
        // copied back from them.
        if (status != STATUS_GOOD || retstat != 0) return;
        for (int i = 0; i < count; ++i)
            constraints[static_cast<std::size_t>(first + i)] = rows[static_cast<std::size_t>(i)].lvalue;
    }
}
