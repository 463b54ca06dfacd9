// The interactive set-up of a 2-D fit model: the click menu "PEAK TYPE:"
// (qto_inputmodel), which records a Chebyshev background, clicked peaks and
// a row line and takes each off a working copy of the data as soon as it is
// defined, and its frame (qto_gui_parameters), which turns what was
// recorded into the parameter list. Nothing is kept between set-ups.
#include "ops/fitting/qto_fitting.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"
#include "ma/surface_fit/ma_surface.hpp"
#include "menu/qto_calling.hpp"
#include "ops/display/qto_mask.hpp"
#include "ops/display/qto_viewmenu.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Passed as the cut-off to every peak drawn into the working copy, so a peak taken off and later
// put back by REMOVE LAST PEAK uses the same value and the two cancel.
constexpr float CUTOFF = 4.0f;
// The mode handed to both peak routines and to qto_rowline, the same for adding and for taking
// off.
constexpr int TABLE_MODE = 1;
// For example, a half width of 5 data units becomes a standard deviation of 4.248.
constexpr float HWHM_TO_SD = 0.8496f; // half width at half height to standard deviation
// Shown whenever a feature would not fit. The feature is then skipped and set-up or the parameter
// list carries on with the rest.
const std::string ROOM_WARNING = "Parameter array full, not enough room to store feature parameters";

// What a set-up works on: the data set (its values, axes, region, texts
// and pixel sizes), the array sizes, the mask and the working copy.
struct Scene {
    // Held by reference, so the data set must outlive the scene; the scene lives only inside
    // qto_inputmodel.
    const QtoDataSet& set;
    QtoSizes sizes;
    // Shared with the mask editor. Edits made there apply to later fits of the polynomial and to
    // the displayed image.
    MaskByte* mask;
    // The data minus every feature defined so far. Clicks read their levels from it, so each new
    // feature is measured against what earlier features left.
    float* work;

    // The set-up's region with its axes.
    QtoModelGrid grid() const { return qto_model_grid(sizes, set); }
};

// The mean of WORK over the 3 by 3 pixels about the pixel holding the
// click (X, Y), clipped to columns 1..XENDELM and rows 1..YENDELM.
float local_level(const Scene& s, float x, float y, std::int32_t& status)
{
    // Pixel numbers are 1-based, matching the clip limits of the window below.
    int ix = 1, iy = 1;
    qto_dc2pixel(s.sizes.xmaxdat, s.set.xendelm, s.set.xaxis, x, ix, status);
    qto_dc2pixel(s.sizes.ymaxdat, s.set.yendelm, s.set.yaxis, y, iy, status);
    // If either conversion fails, the level is 0 and the bad status stays set for the caller to
    // see.
    if (status != STATUS_GOOD) return 0.0f;
    Array2<const float> w(s.work, s.sizes.xmaxdat, s.sizes.ymaxdat);
    double sum = 0.0;
    int n = 0;
    // The window is clipped, not shifted. A click in pixel (1, 1) averages only the 2 by 2 pixels
    // (1..2, 1..2), so n is 4.
    for (int j = std::max(iy - 1, 1); j <= std::min(iy + 1, s.set.yendelm); ++j)
        for (int i = std::max(ix - 1, 1); i <= std::min(ix + 1, s.set.xendelm); ++i) {
            sum += w(i, j);
            ++n;
        }
    // n is 0 only when the pixel lies two or more columns or rows beyond XENDELM or YENDELM, which
    // leaves the window empty; the level is then 0.
    return n > 0 ? static_cast<float>(sum / n) : 0.0f;
}

// The angular standard deviation of a polar peak at (X, Y) about the polar
// centre: the second width turned into an angle at the peak's radius (0
// for a peak on the centre, which then adds nothing).
float angular_sd(const QtoSetupModel& m, const QtoSetupPeak& p)
{
    // The peak's radius about the current polar centre.
    const float r = std::hypot(p.x - m.polar_x, p.y - m.polar_y);
    // For example, a second width of 10 at radius 100 gives 0.8496 * 10 / 100 = 0.08496.
    return r > 0.0f ? HWHM_TO_SD * p.second_width / r : 0.0f;
}

// Adds peak P times SIGN (-1 takes it off) to the working copy.
void apply_peak(const Scene& s, const QtoSetupModel& m, const QtoSetupPeak& p, float sign, std::int32_t& status)
{
    // A plain Gaussian uses both widths as standard deviations, turned by the angle of the first
    // half-height click.
    if (p.kind == QTO_PEAK_GAUSSIAN) {
        ma_2dgaussian(s.sizes.xmaxdat, s.sizes.ymaxdat, s.set.xstrelm, s.set.ystrelm, s.set.xendelm, s.set.yendelm,
                      s.set.xaxis, s.set.yaxis, sign * p.height, p.x, p.y, HWHM_TO_SD * p.first_width,
                      HWHM_TO_SD * p.second_width, p.angle, CUTOFF, TABLE_MODE, s.work, status);
        return;
    }
    // Polar peaks take both the radial and the angular width about the model's polar centre as it
    // stands at this call, not as it was when the peak was clicked.
    const float rad = HWHM_TO_SD * p.first_width;
    const float ang = angular_sd(m, p);
    ma_2dpolargau(s.sizes.xmaxdat, s.sizes.ymaxdat, s.set.xstrelm, s.set.ystrelm, s.set.xendelm, s.set.yendelm,
                  s.set.xaxis, s.set.yaxis, sign * p.height, p.x, p.y, m.polar_x, m.polar_y, rad, ang, CUTOFF,
                  TABLE_MODE, s.work, status);
    // The twin is the peak mirrored through the polar centre, with its own height and the same
    // widths. For example, with centre (50, 50) and peak (60, 45) the twin sits at (40, 55).
    if (p.kind == QTO_PEAK_TWIN)
        ma_2dpolargau(s.sizes.xmaxdat, s.sizes.ymaxdat, s.set.xstrelm, s.set.ystrelm, s.set.xendelm, s.set.yendelm,
                      s.set.xaxis, s.set.yaxis, sign * p.twin_height, 2.0f * m.polar_x - p.x, 2.0f * m.polar_y - p.y,
                      m.polar_x, m.polar_y, rad, ang, CUTOFF, TABLE_MODE, s.work, status);
}

// One click on the displayed image; false (nothing clicked) on an escape
// or an input that ended without a point.
bool click(const Scene& s, std::string_view prompt, const std::string& help, float& x, float& y,
           std::int32_t& status)
{
    // One help line and one point at most; NUM comes back as the number of points given.
    const std::string info[1] = {help};
    int num = 1;
    float xs[1] = {0.0f}, ys[1] = {0.0f};
    gs_inps_fcoordinates(true, false, s.sizes.xmaxdat, s.sizes.ymaxdat, s.set.xstrelm, s.set.ystrelm, s.set.xendelm,
                         s.set.yendelm, s.set.data, s.mask, s.set.xaxis, s.set.yaxis, s.set.title, s.set.xlabel,
                         s.set.ylabel, s.set.zlabel, prompt, 1, info, false, 1, num, xs, ys, status);
    // On any failure or a missing point, X and Y are left untouched.
    if (status != STATUS_GOOD || num < 1) return false;
    x = xs[0];
    y = ys[0];
    return true;
}

// A peak of KIND from its clicks; it is recorded and taken off the working
// copy only once every click was given. CENTRE_CLICKED: a symmetry centre
// was clicked in this set-up.
void add_peak(const Scene& s, int kind, int max_peaks, bool& centre_clicked, QtoSetupModel& m,
              std::int32_t& status)
{
    // Once the peak limit is reached, the menu row does nothing and gives no warning.
    if (static_cast<int>(m.peaks.size()) >= max_peaks) return;
    // A polar peak always asks for a new centre. A twin asks only if no centre has been clicked
    // yet in this set-up. A Gaussian never asks.
    const bool ask_centre = kind == QTO_PEAK_POLAR || (kind == QTO_PEAK_TWIN && !centre_clicked);
    // Starts at the current centre, so a twin that asks for no centre uses the one already held.
    float xc = m.polar_x, yc = m.polar_y;
    if (ask_centre &&
        !click(s, "CLICK ON SYMMETRY CENTRE", "Place cursor on centre of polar symmetry", xc, yc, status))
        return;
    QtoSetupPeak p;
    p.kind = kind;
    // Every early return here leaves the model untouched, including a centre already clicked for
    // this peak, because the centre is stored only at the end.
    if (!click(s, "CLICK ON PEAK CENTRE", "Place cursor on centre of peak to be defined", p.x, p.y, status)) return;
    const float a0 = local_level(s, p.x, p.y, status);
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    if (!click(s, "CLICK ON FIRST (OR RADIAL) HALF HEIGHT COORDINATE", "Place cursor on first half height position",
               x1, y1, status))
        return;
    const float a1 = local_level(s, x1, y1, status);
    // The first width is the distance to the first half-height click, and the angle is that
    // click's direction. For example, peak (10, 10) and click (13, 14) give width 5 and angle
    // atan2(4, 3), about 0.927.
    p.first_width = std::hypot(x1 - p.x, y1 - p.y);
    p.angle = std::atan2(y1 - p.y, x1 - p.x);
    if (!click(s, "CLICK ON SECOND (OR ANGULAR) HALF HEIGHT COORDINATE",
               "Place cursor on second half height position", x2, y2, status))
        return;
    const float a2 = local_level(s, x2, y2, status);
    // Only the distance of the second click is used, not its direction.
    p.second_width = std::hypot(x2 - p.x, y2 - p.y);
    // The sum of the drops from the centre to both half-height points. On a flat background each
    // drop is half the peak, so the background cancels. For example, a background of 10 and a peak
    // of 100 give a0 = 110 and a1 = a2 = 60, so the height is 100.
    p.height = 2.0f * a0 - a1 - a2;
    if (kind == QTO_PEAK_TWIN) {
        float xt = 0.0f, yt = 0.0f;
        if (!click(s, "CLICK ON TWIN PEAK CENTRE", "Place cursor on centre of twin peak", xt, yt, status)) return;
        // The twin's height is the raw level at its click, with no background taken off.
        p.twin_height = local_level(s, xt, yt, status);
    }
    // A failed pixel conversion in any local_level call is caught here, before anything is stored.
    if (status != STATUS_GOOD) return;
    // The centre is committed only now, so a cancelled peak cannot move it.
    if (ask_centre) {
        m.polar_x = xc;
        m.polar_y = yc;
        centre_clicked = true;
    }
    m.peaks.push_back(p);
    // Taken off at once, so later clicks and the polynomial fit see the data without this peak.
    apply_peak(s, m, p, -1.0f, status);
}

// 2-D POLYNOMIAL: the orders, a surface of the initialisation orders fitted
// to the working copy, and the surface of the full orders taken off it.
void add_polynomial(const Scene& s, int max_x_order, int max_y_order, QtoSetupModel& m, std::int32_t& status)
{
    const std::string bounds[1] = {"Must be within specified bounds"};
    int x_order = 0, y_order = 0;
    const std::string hx[1] = {"Order of polynomial function in X-direction"};
    // Orders run from 0 to max_x_order - 1. max_x_order is clamped to at most QTO_SETUP_TABLE, so
    // every index of the coefficient table stays inside it.
    gs_ask(true, true, 0, max_x_order - 1, true, "2-D POLYNOMIAL X ORDER", 1, hx, 1, bounds, x_order, status);
    const std::string hy[1] = {"Order of polynomial function in Y-direction"};
    gs_ask(true, true, 0, max_y_order - 1, true, "POLYNOMIAL Y ORDER", 1, hy, 1, bounds, y_order, status);
    // The initialisation orders default to the full orders and may not exceed them.
    int init_x = x_order, init_y = y_order;
    const std::string hix[1] = {"Order of initialisation polynomial function in X-direction"};
    gs_ask(true, true, 0, x_order, true, "INITIALISATION POLYNOMIAL X ORDER", 1, hix, 1, bounds, init_x, status);
    const std::string hiy[1] = {"Order of initialisation polynomial function in Y-direction"};
    gs_ask(true, true, 0, y_order, true, "INITIALISATION POLYNOMIAL Y ORDER", 1, hiy, 1, bounds, init_y, status);
    // Status is checked once, after all four questions.
    if (status != STATUS_GOOD) return;
    // Parameter numbers have two digits.
    if ((x_order + 1) * (y_order + 1) > 99) return gs_warn(true, {ROOM_WARNING}, status);

    // Zero-filled, so the terms above the initialisation orders stay 0 when the full-order surface
    // is evaluated and later fitted.
    std::vector<float> coeffs(static_cast<std::size_t>(QTO_SETUP_TABLE * QTO_SETUP_TABLE), 0.0f);
    int failure = 0;
    QtoSurface initial{init_x, init_y};
    // Fits only the initialisation orders to the working copy, over the region and honouring the
    // mask, and returns the fit domain in the surface's min and max fields.
    qto_fitchebyshev(s.grid(), s.work, s.mask, QTO_SETUP_TABLE, QTO_SETUP_TABLE, initial, failure, coeffs.data(),
                     status);
    if (status != STATUS_GOOD) return;
    // A failed fit is only warned about; nothing is recorded.
    if (failure != 0) return gs_warn(true, {"Failed to fit polynomial coefficients"}, status);

    // The full-order surface reuses the domain of the initial fit, so the stored coefficients keep
    // their meaning.
    const float x_min = initial.x_min_poly, y_min = initial.y_min_poly;
    const float x_max = initial.x_max_poly, y_max = initial.y_max_poly;
    m.polynomial_defined = true;
    m.surface = {x_order, y_order, x_min, y_min, x_max, y_max};
    // Copied before the negation below, so the model keeps the fitted signs.
    m.coeffs = coeffs;
    // The surface is taken off the working copy by evaluating the negated table into it.
    for (float& c : coeffs) c = -c;
    const int rows = s.set.yendelm - s.set.ystrelm + 1;
    IoBlock<float> work1(x_order + 1, status);
    // Sized as the X terms times the region's rows. The 64-bit product keeps the size from
    // overflowing.
    IoBlock<float> work2(std::int64_t{x_order + 1} * rows, status);
    if (status != STATUS_GOOD) return;
    ma_cal_2dchebyshev(true, x_min, y_min, x_max, y_max, QTO_SETUP_TABLE, QTO_SETUP_TABLE, coeffs.data(), x_order,
                       y_order, s.sizes.xmaxdat, s.sizes.ymaxdat, s.set.xstrelm, s.set.ystrelm, s.set.xendelm,
                       s.set.yendelm, x_order + 1, rows, s.set.xaxis, s.set.yaxis, s.work, work2.data(), work1.data(),
                       status);
}

// ROW-LINE: its values asked, its orders' heights read from the working
// copy, and the row line taken off it. A row line that the model cannot
// hold (orders beyond +-100 or more than 87 of them) is put back and
// refused.
void add_rowline(const Scene& s, int max_order, QtoSetupModel& m, std::int32_t& status)
{
    // Holds orders -max_order..max_order at index k + max_order. For example, max_order 3 gives 7
    // entries, with order -3 at index 0.
    std::vector<float> heights(static_cast<std::size_t>(2 * max_order + 1), 0.0f);
    QtoRowLine line;
    qto_inputrowline(s.sizes, s.set, max_order, s.work, line, heights.data(), status);
    if (status != STATUS_GOOD) return;
    const int low = line.low, hig = line.hig;
    // For example, orders -50..40 are 91, more than 87, and are refused, as is any low order below
    // -100.
    if (low < -100 || hig > 100 || hig - low + 1 > 87) {
        // The same line and heights, passed to qto_rowline, put the row line back into the working
        // copy before the warning.
        qto_rowline(s.set.x_pixel_size, s.set.y_pixel_size, s.grid(), TABLE_MODE, max_order, line, heights.data(),
                    s.work, status);
        return gs_warn(true, {ROOM_WARNING}, status);
    }
    m.rowline_defined = true;
    // The row line's centre replaces the polar centre. Later polar peaks and any peak removed
    // afterwards use it.
    m.polar_x = line.xc;
    m.polar_y = line.yc;
    m.rowline = line;
    // Re-indexed from the max_order offset to the QTO_MAX_ROWLINE_ORDER offset, so order k always
    // sits at k + QTO_MAX_ROWLINE_ORDER. Slots outside low..hig stay 0.
    std::fill(m.heights.begin(), m.heights.end(), 0.0f);
    for (int k = low; k <= hig; ++k)
        m.heights[static_cast<std::size_t>(k + QTO_MAX_ROWLINE_ORDER)] = heights[static_cast<std::size_t>(k + max_order)];
}

// What the rows of the PEAK TYPE menu work on: the scene, the limits of
// the model and the model defined so far.
struct SetupMenu {
    // A reference valid only while qto_inputmodel runs the menu.
    const Scene& scene;
    int max_x_order, max_y_order, max_peaks, max_order;
    QtoSetupModel& setup;
    // Starts false in each set-up, so the first twin peak of a set-up asks for its centre.
    bool centre_clicked = false;
};

SetupMenu& setup_menu(QtoCall& c)
{
    // The state is the SetupMenu handed to qto_view_run.
    return c.state<SetupMenu>();
}

void polynomial(QtoCall& c)
{
    SetupMenu& m = setup_menu(c);
    // At most one polynomial is allowed per set-up.
    if (m.setup.polynomial_defined)
        gs_warn(true, {"The 2-D polynomial is already defined"}, c.status);
    else
        add_polynomial(m.scene, m.max_x_order, m.max_y_order, m.setup, c.status);
}

void peak(QtoCall& c, int type)
{
    SetupMenu& m = setup_menu(c);
    add_peak(m.scene, type, m.max_peaks, m.centre_clicked, m.setup, c.status);
}
void gaussian(QtoCall& c) { peak(c, QTO_PEAK_GAUSSIAN); }
void polar_gaussian(QtoCall& c) { peak(c, QTO_PEAK_POLAR); }
void twin_polar_gaussian(QtoCall& c) { peak(c, QTO_PEAK_TWIN); }

// The mask editor may zoom: the set-up's region stays.
void mask_editor(QtoCall& c)
{
    const Scene& s = setup_menu(c).scene;
    QtoDataSet d = s.set; // the editor writes only the mask (and a copy of the region)
    // The editor gets the same mask the scene and the image use, so its edits apply at once.
    qto_mask(true, s.sizes, d, s.mask, c.status);
}

void rowline(QtoCall& c)
{
    SetupMenu& m = setup_menu(c);
    if (m.setup.rowline_defined)
        gs_warn(true, {"A \"row-line\" is already defined (1 maximum)"}, c.status);
    else
        add_rowline(m.scene, m.max_order, m.setup, c.status);
}

void remove_last(QtoCall& c)
{
    SetupMenu& m = setup_menu(c);
    // With no peaks there is nothing to undo, and no warning is given.
    if (m.setup.peaks.empty()) return;
    // Adds the peak back with sign +1 before dropping it, so peaks are undone in the reverse order
    // of their definition.
    apply_peak(m.scene, m.setup, m.setup.peaks.back(), 1.0f, c.status);
    m.setup.peaks.pop_back();
}

// The data with the mask in the mask colour.
void draw_masked(QtoCall& c)
{
    const Scene& s = setup_menu(c).scene;
    // Draws the original data, not the working copy, so features already taken off still show.
    gs_2dmimage(true, s.sizes.xmaxdat, s.sizes.ymaxdat, s.set.data, s.mask, s.set.xaxis, s.set.yaxis, s.set.xstrelm,
                s.set.ystrelm, s.set.xendelm, s.set.yendelm, s.set.title, s.set.xlabel, s.set.ylabel, s.set.zlabel,
                c.status);
}

constexpr QtoRedraw BOTH = QtoRedraw::both;

// Each row gives its name, its help, what it needs, its redraw, and its handler. Only EXIT leaves
// the display undrawn.
constexpr QtoMenuRow setup_rows[] = {
    {"EXIT", "EXIT: No more peaks to define, exit model defining menu", NEED_NOTHING, QtoRedraw::none, qto_menu_exit},
    {"?", "?: This help text", NEED_NOTHING, BOTH, qto_menu_list},
    {"2-D POLYNOMIAL", "2-D POLYNOMIAL: Define general \"background\" polynomial", NEED_NOTHING, BOTH, polynomial},
    {"GAUSSIAN", "GAUSSIAN: Add 2-D Gaussian peak parameters to fit model", NEED_NOTHING, BOTH, gaussian},
    {"MASK", "MASK: Mask-off or un-mask regions of the data", NEED_NOTHING, BOTH, mask_editor},
    {"POLAR GAUSSIAN", "POLAR GAUSSIAN: Add 2-D polar Gaussian parameters to model", NEED_NOTHING, BOTH,
     polar_gaussian},
    {"ROW-LINE", "ROW-LINE: Add a \"row-line\" of peaks to the fit model", NEED_NOTHING, BOTH, rowline},
    {"REMOVE LAST PEAK", "REMOVE LAST PEAK: Remove previous peak from model", NEED_NOTHING, BOTH, remove_last},
    {"TWIN POLAR GAUSSIAN", "TWIN POLAR GAUSSIAN: Add symmetric polar Gaussians to model", NEED_NOTHING, BOTH,
     twin_polar_gaussian},
};
const QtoMenuEntry peak_type_entry{"PEAK TYPE", setup_rows};

} // namespace

void qto_inputmodel(const QtoSizes& sizes, const QtoDataSet& data, int max_x_order, int max_y_order, int max_peaks,
                    int max_order, MaskByte* mask, float* work, QtoSetupModel& setup, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_INPUTMODEL V0.8 ";
    // An incoming bad status returns at once and changes nothing.
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const auto [xstrelm, ystrelm, xendelm, yendelm] = data.roi();
    // Each bad size or region gives its own error code, and the model is not touched.
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    if (xstrelm < 1 || xendelm > xmaxdat || xendelm < xstrelm) return st_error(status, ST_QTO + 5, pos);
    if (ystrelm < 1 || yendelm > ymaxdat || yendelm < ystrelm) return st_error(status, ST_QTO + 6, pos);
    // Each order limit is at least 1, so the question ranges 0..limit-1 are never empty. A peak
    // limit of 0 turns off peak rows.
    max_x_order = std::clamp(max_x_order, 1, QTO_SETUP_TABLE);
    max_y_order = std::clamp(max_y_order, 1, QTO_SETUP_TABLE);
    max_peaks = std::clamp(max_peaks, 0, QTO_MAX_PEAKS);
    max_order = std::clamp(max_order, 1, QTO_MAX_ROWLINE_ORDER);

    // Only the polar centre survives the reset. It seeds twin peaks that ask for no centre.
    const float polar_x = setup.polar_x, polar_y = setup.polar_y;
    setup = QtoSetupModel{};
    setup.polar_x = polar_x;
    setup.polar_y = polar_y;
    const Scene scene{data, sizes, mask, work};

    SetupMenu m{scene, max_x_order, max_y_order, max_peaks, max_order, setup};
    QtoView view = QtoView{.xmaxdat = xmaxdat,
                           .ymaxdat = ymaxdat,
                           .xnumdat = data.xnumdat,
                           .ynumdat = data.ynumdat,
                           .xstrelm = xstrelm,
                           .ystrelm = ystrelm,
                           .xendelm = xendelm,
                           .yendelm = yendelm,
                           .xaxis = data.xaxis,
                           .yaxis = data.yaxis,
                           .data = data.data,
                           .title = data.title,
                           .xlabel = data.xlabel,
                           .ylabel = data.ylabel,
                           .zlabel = data.zlabel,
                           .x_pixel_size = data.x_pixel_size,
                           .y_pixel_size = data.y_pixel_size};
    view.mask = mask;
    view.mask_on = true;
    QtoMenu menu = qto_view_menu("PEAK TYPE:", setup_rows, {0, 3, 12, 20});
    menu.input_type = 1;
    menu.first = QtoRedraw::menu;
    // Each redraw shows the data with the mask.
    menu.draw_view = draw_masked;
    std::string display_type;
    // Runs the menu until EXIT, with the handlers writing into SETUP through M.
    qto_view_run(menu, view, &m, display_type, status);
}

namespace {

// "(A, i2, B)": COUNT right-justified in two characters.
std::string name_of(const char* prefix, int count, const char* suffix)
{
    // For example, ("GAU", 3, " MAX") builds "GAU 3 MAX" before qto_name10.
    return qto_name10(std::string(prefix) + io_fmt_i(count, 2) + suffix);
}

float peak_scale(float height, float lower)
{
    // For example, height 100 gives 0.5 * 10 = 5. Height 4 gives 1, raised to LOWER. Zero or
    // negative heights give LOWER.
    return height > 0.0f ? std::max(0.5f * std::sqrt(height), lower) : lower;
}

// The parameter list being built.
struct Builder {
    QtoFitModel& model;
    int max_parameters;
    // Counts features from 1. Each added parameter records the current count.
    int feature = 0;
    void add(std::string name, float value, int type, int number, float scale, bool constrained = false, int unit = 0)
    {
        // Writes at the next free slot without a bound check, so callers ask room() first.
        const auto i = static_cast<std::size_t>(model.num_parameters);
        model.params[i] = value;
        model.info[i] = qto_info_encode({feature, type, number, constrained, unit});
        model.parnames[i] = qto_name10(name);
        model.scale_factors[i] = scale;
        model.constraints[i] = constrained;
        ++model.num_parameters;
    }
    // True when NEEDED more parameters still fit within max_parameters.
    bool room(int needed) const { return model.num_parameters + needed <= max_parameters; }
};

} // namespace

void qto_gui_parameters(bool gui, float x_beam, float y_beam, const QtoSizes& sizes, const QtoDataSet& dataset,
                        MaskByte* mask, QtoLsqinc& shape, QtoFitModel& model, QtoFitResults& results, float* work,
                        std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_GUI_PARAMETERS V0.14 ";
    // An incoming bad status returns without touching the model.
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const auto [xstrelm, ystrelm, xendelm, yendelm] = dataset.roi();
    if (xstrelm <= 0 || xstrelm > xendelm || xendelm > xmaxdat) return st_error(status, ST_QTO + 5, pos);
    if (ystrelm <= 0 || ystrelm > yendelm || yendelm > ymaxdat) return st_error(status, ST_QTO + 6, pos);
    const int max_parameters = QTO_MAX_PARAMETERS, max_results = QTO_MAX_RESULTS;
    const float* data = dataset.data;
    const int xnumdat = dataset.xnumdat, ynumdat = dataset.ynumdat;

    if (!gui) {
        io_write("", status);
        io_write("NOTE: The definition of model 2-D polynomials has been changed to", status);
        io_write("      Chebyshev form. User input has also been changed.", status);
        io_write("", status);
    }
    // These lines are written in both the GUI and the terminal case.
    for (const char* line : {"INFO: As you input model features the model is built up. The intensity",
                             "      values used to initialise features are based on the data minus the",
                             "      current model value. It is recommended to select the most intense",
                             "      features first, followed by the next intense features, etc. If the",
                             "      background is large and is to fitted with a 2-D polynomial, this",
                             "      should be selected first, but initialised with a low order",
                             "      polynomial so not to fit too much to the other features", ""})
        io_write(line, status);
    if (!gui) {
        io_write("INFO: Control passed to graphics window", status);
        gs_mplot(true, xmaxdat, ymaxdat, data, mask, dataset.xaxis, dataset.yaxis, xstrelm, ystrelm, xendelm, yendelm,
                 dataset.title, dataset.xlabel, dataset.ylabel, dataset.zlabel, status);
    }
    if (status != STATUS_GOOD) return;
    Array2<const float> d(data, xmaxdat, ymaxdat);
    Array2<float> w(work, xmaxdat, ymaxdat);
    // The working copy starts as the data over the data's extent, capped at the array sizes.
    for (int y = 1; y <= std::min(ynumdat, ymaxdat); ++y)
        for (int x = 1; x <= std::min(xnumdat, xmaxdat); ++x) w(x, y) = d(x, y);

    QtoSetupModel setup;
    // The beam centre is the starting polar centre.
    setup.polar_x = x_beam;
    setup.polar_y = y_beam;
    qto_inputmodel(sizes, dataset, QTO_SETUP_TABLE, QTO_SETUP_TABLE, QTO_MAX_PEAKS, QTO_MAX_ROWLINE_ORDER, mask, work,
                   setup, status);
    if (!gui) {
        const std::string back[1] = {"CONTROL RETURNED TO TERMINAL WINDOW"};
        gs_fprompt(1, 1, back, status);
        gs_update(status);
    }
    if (status != STATUS_GOOD) return;

    // The list replaces the previous one.
    model = QtoFitModel{};
    int& num_results = results.num_results;
    // Result names are rebuilt along with the parameters.
    num_results = 0;
    Builder b{model, max_parameters};
    auto result = [&](std::string name) {
        // Names beyond max_results are dropped without a warning.
        if (num_results < max_results) results.names[static_cast<std::size_t>(num_results++)] = qto_name10(name);
    };

    if (setup.polynomial_defined) {
        const QtoSurface& surface = setup.surface;
        const int ncoef = (surface.x_order + 1) * (surface.y_order + 1);
        // When the polynomial does not fit, only it is skipped; peaks and the row line are still
        // tried.
        if (!b.room(ncoef)) {
            gs_warn(true, {ROOM_WARNING}, status);
        } else {
            ++b.feature;
            for (int k = 0; k <= surface.y_order; ++k)
                for (int i = 0; i <= surface.x_order; ++i) {
                    // The table holds X order i and Y order k at k + QTO_SETUP_TABLE * i.
                    // Parameter numbers run along X first: with x_order 2, term (1, 1) becomes
                    // number 1 + 1 + 3 = 5. The scale is 4 * sqrt|c| with a floor of 0.2, so c = 1
                    // gives 4 and c = 0.001 gives 0.2.
                    const float c = setup.coeffs[static_cast<std::size_t>(k + QTO_SETUP_TABLE * i)];
                    b.add("PCH" + io_fmt_i(i, 2) + "X" + io_fmt_i(k, 2) + "Y", c, QTO_CHEBYSHEV,
                          1 + i + (surface.x_order + 1) * k, std::max(4.0f * std::sqrt(std::fabs(c)), 0.2f));
                }
            // The shape gets orders and domain only when the coefficients were stored.
            shape.x_order = surface.x_order;
            shape.y_order = surface.y_order;
            shape.x_min_poly = surface.x_min_poly;
            shape.y_min_poly = surface.y_min_poly;
            shape.x_max_poly = surface.x_max_poly;
            shape.y_max_poly = surface.y_max_poly;
        }
    }

    // Full width over 2.354, the same factor as HWHM_TO_SD (about 0.8496).
    constexpr float SD = 2.0f / 2.354f;
    int gaussians = 0, polars = 0, twins = 0;
    bool polar_seen = false;
    for (const QtoSetupPeak& p : setup.peaks) {
        // Angular widths use the set-up's final polar centre, as angular_sd does.
        const float r = std::hypot(p.x - setup.polar_x, p.y - setup.polar_y);
        const float ang_sd = r > 0.0f ? SD * p.second_width / r : 0.0f;
        if (p.kind == QTO_PEAK_GAUSSIAN) {
            if (!b.room(6)) {
                gs_warn(true, {ROOM_WARNING}, status);
                continue;
            }
            ++b.feature;
            // Numbers only stored Gaussians, so skipped ones leave no gap in the names.
            const int n = ++gaussians;
            constexpr int t = QTO_GAUSSIAN;
            b.add(name_of("GAU", n, " XCe"), p.x, t, 1, 1.0f);
            b.add(name_of("GAU", n, " YCe"), p.y, t, 2, 1.0f);
            b.add(name_of("GAU", n, " MAX"), p.height, t, 3, peak_scale(p.height, 2.0f));
            b.add(name_of("GAU", n, " 1SD"), SD * p.first_width, t, 4, 1.0f);
            b.add(name_of("GAU", n, " 2SD"), SD * p.second_width, t, 5, 1.0f);
            b.add(name_of("GAU", n, " ANG"), p.angle, t, 6, 0.17477f);
            result(name_of("GAU", n, " INT"));
            continue;
        }
        const bool twin = p.kind == QTO_PEAK_TWIN;
        // Only the first stored polar or twin peak carries the X-CEN and Y-CEN parameters; later
        // ones take the _KEPT types. For example, polar, twin, polar need 7, 6 and 5 parameters.
        const bool own_centre = !polar_seen;
        const int t = twin ? (own_centre ? QTO_TWIN_GAUSSIAN : QTO_TWIN_GAUSSIAN_KEPT)
                           : (own_centre ? QTO_POLAR_GAUSSIAN : QTO_POLAR_GAUSSIAN_KEPT);
        const int needed = (own_centre ? 7 : 5) + (twin ? 1 : 0);
        if (!b.room(needed)) {
            gs_warn(true, {ROOM_WARNING}, status);
            continue;
        }
        // Set only once a peak is stored, so a peak skipped for room does not take the centre.
        polar_seen = true;
        ++b.feature;
        const char* prefix = twin ? "TPG" : "PGa";
        const int n = twin ? ++twins : ++polars;
        // Numbers within the feature. With its own centre, XCe is number 3; otherwise it is 1.
        int j = 0;
        if (own_centre) {
            b.add("X-CEN SYM", setup.polar_x, t, ++j, 1.0f);
            b.add("Y-CEN SYM", setup.polar_y, t, ++j, 1.0f);
        }
        b.add(name_of(prefix, n, " XCe"), p.x, t, ++j, 1.0f);
        b.add(name_of(prefix, n, " YCe"), p.y, t, ++j, 1.0f);
        b.add(name_of(prefix, n, " MAX"), p.height, t, ++j, peak_scale(p.height, 5.0f));
        b.add(name_of(prefix, n, " RAD"), SD * p.first_width, t, ++j, 1.0f);
        b.add(name_of(prefix, n, " ANG"), ang_sd, t, ++j, 0.17477f);
        if (twin) {
            b.add(name_of(prefix, n, " MX2 "), p.twin_height, t, ++j, peak_scale(p.twin_height, 5.0f));
            // A twin gives two results, one for each Gaussian.
            result(name_of(prefix, n, " In1"));
            result(name_of(prefix, n, " In2"));
        } else {
            result(name_of(prefix, n, " INT"));
        }
    }

    if (setup.rowline_defined) {
        const QtoRowLine& r = setup.rowline;
        const int orders = r.hig - r.low + 1;
        // Twelve fixed parameters plus one height for each order.
        if (!b.room(12 + orders)) {
            gs_warn(true, {ROOM_WARNING}, status);
        } else {
            ++b.feature;
            constexpr int t = QTO_ROW_LINE;
            // Both limits are constrained with scale 0.
            b.add(name_of("ROW", 1, " LOW "), static_cast<float>(r.low), t, 1, 0.0f, true, 0);
            b.add(name_of("ROW", 1, " HIG "), static_cast<float>(r.hig), t, 2, 0.0f, true, 0);
            b.add("X-CEN SYM", setup.polar_x, t, 3, 1.0f, false, 2);
            b.add("Y-CEN SYM", setup.polar_y, t, 4, 1.0f, false, 2);
            b.add(name_of("ROW", 1, " XCe"), r.xce, t, 5, 1.0f, false, 2);
            b.add(name_of("ROW", 1, " YCe"), r.yce, t, 6, 1.0f, false, 2);
            b.add(name_of("ROW", 1, " ANG"), r.ang, t, 7, 0.017477f, false, 5);
            b.add(name_of("ROW", 1, " PPa"), r.ppa, t, 8, 0.0017477f, false, 1);
            b.add(name_of("ROW", 1, " PSh"), r.psh, t, 9, 0.0017477f, false, 1);
            b.add(name_of("ROW", 1, " Rat"), r.rat, t, 10, 0.1f, false, 0);
            b.add(name_of("ROW", 1, " SDR"), r.sdr, t, 11, 1.0f, false, 1);
            b.add(name_of("ROW", 1, " SDA"), r.sda, t, 12, 0.0017477f, false, 5);
            // Heights are numbered from 13 in order. For example, orders -2..2 give numbers
            // 13..17, the first named "ROW 1I -2".
            for (int k = r.low; k <= r.hig; ++k) {
                const float h = setup.heights[static_cast<std::size_t>(k + QTO_MAX_ROWLINE_ORDER)];
                b.add("ROW" + io_fmt_i(1, 2) + "I" + io_fmt_i(k, 3), h, t, 13 + k - r.low, peak_scale(h, 5.0f));
            }
        }
    }
    shape.num_features = b.feature;
    // Without a stored polynomial the shape's orders are 0.
    if (!setup.polynomial_defined) shape.x_order = shape.y_order = 0;
}
