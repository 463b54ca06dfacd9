// The display of a multiple 1-D fit (qto_vorndisplay, qto_subvorndisplay):
// one row's data with the fitted model and each feature, the residuals in
// the lower fifth of the page and the results listing beside the graph;
// and the form of the fit's settings (qto_vornsetup). The graphics
// settings a display changes are put back before it returns.
#include "ops/fitting/qto_fit1d.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The graphics settings the display changes.
struct Saved {
    // Defaults that the inquiries in save() overwrite.
    bool line = true, markers = false, boxes = false;
    // Page position as X1, Y1, X2, Y2.
    float gpp[4] = {0, 0, 1, 1};
    bool autoddr[4] = {true, true, true, true};
    float ddr[4] = {0, 0, 1, 1};
    int vtype = 1, vcolour = 1, vnsmall = 0;
    float vwidth = 1.0f, vlarge = 0.0f, vsmall = 0.0f;
    bool x_bars = false, y_bars = false;
    bool fill = true;
    int fill_colour = GS_WHITE;
};

void save(Saved& s, std::int32_t& status)
{
    // Everything the display may change is read here, before any drawing.
    gs_inq_curvestyle(1, s.line, s.markers, s.boxes, status);
    gs_inq_gpp(s.gpp[0], s.gpp[1], s.gpp[2], s.gpp[3], status);
    gs_inq_autoddr(s.autoddr[0], s.autoddr[1], s.autoddr[2], s.autoddr[3], status);
    gs_inq_ddr(s.ddr[0], s.ddr[1], s.ddr[2], s.ddr[3], status);
    gs_inq_vaxesstyle(s.vtype, s.vwidth, s.vcolour, s.vlarge, s.vsmall, s.vnsmall, status);
    gs_inq_errorbars(s.x_bars, s.y_bars, status);
    gs_inq_background(s.fill, s.fill_colour, status);
}

// Axes style and display region as saved.
void restore_axes(const Saved& s, std::int32_t& status)
{
    // Used between the two graphs, so the data graph gets the axes and ranges the residual graph
    // changed.
    gs_set_vaxesstyle(s.vtype, s.vwidth, s.vcolour, s.vlarge, s.vsmall, s.vnsmall, status);
    gs_set_autoddr(s.autoddr[0], s.autoddr[1], s.autoddr[2], s.autoddr[3], status);
    gs_set_ddr(s.ddr[0], s.ddr[1], s.ddr[2], s.ddr[3], status);
}

void restore(const Saved& s, std::int32_t& status)
{
    restore_axes(s, status);
    gs_set_errorbars(s.x_bars, s.y_bars, status);
    gs_set_background(s.fill, s.fill_colour, status);
    gs_set_gpp(s.gpp[0], s.gpp[1], s.gpp[2], s.gpp[3], status);
    gs_set_curvestyle(1, s.line, s.markers, s.boxes, status);
}

// Masked elements FIRST..LAST of Y get a marker in the mask colour.
void mark_masked(const float* xaxis, const float* y, const MaskByte* mask, int first, int last,
                 std::int32_t& status)
{
    // Without a mask no markers are drawn.
    if (mask == nullptr) return;
    bool xlin = true, ylin = true;
    gs_inq_dataloglin(xlin, ylin, status);
    int colour = GS_RED;
    gs_inq_maskcolour(colour, status);
    gs_markerstyle(1, 1.0f, colour, status);
    for (int i = first; i <= last && status == STATUS_GOOD; ++i) {
        // A non-zero mask byte marks the element as masked. Indices are 1-based.
        if (mask[i - 1] == 0) continue;
        const float x = xaxis[i - 1];
        // On a log Y axis the value is floored at 1e-30 before log10, so 0 is drawn at -30.
        const float v = ylin ? y[i - 1] : std::log10(std::max(y[i - 1], 1.0e-30f));
        tg_polymarker(1, &x, &v, status);
    }
}

// A one-curve graph of Y over FIRST..LAST, with error bars ERR when given.
void graph(int maxpts, int first, int last, const float* x, const float* y, const float* err, const float* zero,
           std::string_view title, std::string_view xlabel, std::string_view ylabel, std::int32_t& status)
{
    const int starts[1] = {first}, ends[1] = {last};
    // With errors, the X errors are zero and the Y errors are symmetric.
    if (err != nullptr)
        gs_xyegraph(maxpts, 1, 1, starts, ends, x, y, zero, zero, err, err, title, xlabel, ylabel, status);
    else
        gs_xygraph(maxpts, 1, 1, starts, ends, x, y, title, xlabel, ylabel, status);
}

void clip(bool on, std::int32_t& status)
{
    if (on) {
        // Clipping is set to the data display region before it is turned on.
        float x1 = 0.0f, y1 = 0.0f, x2 = 1.0f, y2 = 1.0f;
        gs_inq_dddr(x1, y1, x2, y2, status);
        tg_clipwindow(x1, y1, x2, y2, status);
    }
    tg_clip(on, status);
}

// A rectangle of the page: X1, Y1, X2, Y2.
using PageBox = std::array<float, 4>;

// BOX kept clear of REGION: of its parts left of, right of, below and
// above the region the largest stays (all of it when the two do not meet).
PageBox clear_of(const PageBox& region, const PageBox& box)
{
    const PageBox& r = region;
    const PageBox& b = box;
    // For example, box {0, 0, 1, 0.5} against region {0.8, 0, 1, 1}: only the left part {0, 0,
    // 0.8, 0.5} has area (0.4), so it is kept.
    if (r[0] >= b[2] || r[2] <= b[0] || r[1] >= b[3] || r[3] <= b[1]) return b;
    const PageBox parts[4] = {{b[0], b[1], std::min(b[2], r[0]), b[3]},
                              {std::max(b[0], r[2]), b[1], b[2], b[3]},
                              {b[0], b[1], b[2], std::min(b[3], r[1])},
                              {b[0], std::max(b[1], r[3]), b[2], b[3]}};
    // Starts empty, so a box fully covered by the region comes back empty and is not drawn.
    PageBox best{b[0], b[1], b[0], b[1]};
    float most = 0.0f;
    for (const PageBox& p : parts) {
        const float area = std::max(p[2] - p[0], 0.0f) * std::max(p[3] - p[1], 0.0f);
        if (area > most) {
            most = area;
            best = p;
        }
    }
    return best;
}

// The listing in page coordinates, where it fits beside the graph. The
// menu and the prompt region are drawn over the page after the display,
// so the listing keeps clear of them; below the graph one column is used
// while its lines keep the spacing of twelve lines under the whole graph,
// else two.
void listing(const std::vector<std::string>& text, const float gpp[4], std::int32_t& status)
{
    const int n = static_cast<int>(text.size());
    if (n == 0) return;
    int format = 0;
    gs_inq_windowformat(format, status);
    PageBox menu{}, prompt{};
    gs_inq_menuregion(menu[0], menu[1], menu[2], menu[3], status);
    gs_inq_guiregion(prompt[0], prompt[1], prompt[2], prompt[3], status);
    if (status != STATUS_GOOD) return;
    // Clears the menu first, then the prompt region.
    const auto clear = [&](const PageBox& b) { return clear_of(prompt, clear_of(menu, b)); };
    const auto put = [&](int first, int count, const PageBox& b) {
        // Empty boxes are skipped.
        if (b[2] > b[0] && b[3] > b[1]) gs_text(count, count, text.data() + first, b[0], b[1], b[2], b[3], status);
    };
    // Page coordinates from here until the transform is turned off.
    tg_unitytransform(true, status);
    const float x1 = gpp[0], y1 = gpp[1], x2 = gpp[2];
    // Leaves a gap between the listing and the bottom of the graph.
    const float top = 0.8f * y1;
    const PageBox below = clear({x1, 0.0f, x2, top});
    // Each line's share of the box must be at least the spacing of twelve lines over the full
    // height. For example, with y1 = 0.25, top is 0.2 and the minimum is 0.2 / 13.
    const bool one_column = n <= 12 && (below[3] - below[1]) / static_cast<float>(n + 1) >= top / 13.0f;
    if (one_column && y1 >= 0.2f) {
        put(0, n, below);
    } else if (n <= 24 && y1 >= 0.2f) {
        const int first = (n + 1) / 2;
        put(0, first, clear({0.05f, 0.0f, 0.3335f, top}));
        put(first, n - first, clear({0.3735f, 0.0f, 0.6571f, top}));
    } else if ((format == 1 || format == 3 || format == 6) && x2 <= 0.8f && n <= 40) {
        put(0, n, clear({1.05f * x2, 0.0f, 1.0f, 0.7071f}));
    }
    tg_unitytransform(false, status);
}

} // namespace

void qto_vorndisplay(bool gui, bool variances_exist, const QtoSizes& sizes, const QtoDataSet& data,
                     const MaskByte* mask, const float* fitted, int row, int fit_start, int fit_end,
                     const QtoVornModel& model, const QtoVornFit& fit, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_VORNDISPLAY V0.5 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = data.xstrelm, xendelm = data.xendelm;
    // Without variances the row's variances stay null.
    const float* variances = variances_exist ? data.variances : nullptr;
    if (std::min(xmaxdat, QTO_MAX_PARAMETERS) < 1) return st_error(status, ST_QTO + 1, pos);
    if (xstrelm <= 0 || xstrelm > xendelm || xendelm > xmaxdat || model.list.num_parameters > QTO_MAX_PARAMETERS)
        return st_error(status, ST_QTO + 5, pos);
    // The row must be one of the arrays' rows.
    if (row < 1 || row > ymaxdat) return st_error(status, ST_QTO + 6, pos);
    IoBlock<float> work(xmaxdat, status);
    if (status != STATUS_GOOD) return st_save(pos);
    // The row's start in the arrays: for example, row 3 with xmaxdat 100 starts at element 200.
    const std::size_t offset = static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(xmaxdat);
    const QtoVornRow shown{data.data + offset, variances != nullptr ? variances + offset : nullptr,
                           mask != nullptr ? mask + offset : nullptr, fitted + offset};
    qto_subvorndisplay(gui, variances_exist && variances != nullptr, xmaxdat, data, shown, fit_start, fit_end, model,
                       fit, work.data(), status);
}

void qto_subvorndisplay(bool /*gui*/, bool variances_exist, int xmaxdat, const QtoDataSet& set, const QtoVornRow& row,
                        int fit_start, int fit_end, const QtoVornModel& model, const QtoVornFit& fit, float* work,
                        std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_SUBVORNDISPLAY V0.4 ";
    if (st_bad(status, pos)) return;
    const int xstrelm = set.xstrelm, xendelm = set.xendelm;
    const float* xaxis = set.xaxis;
    const float* data = row.data;
    const float* variances = row.variances;
    const MaskByte* mask = row.mask;
    const float* fitted = row.fitted;
    const std::string_view title = set.title, xlabel = set.xlabel, zlabel = set.zlabel;
    if (std::min(xmaxdat, QTO_MAX_PARAMETERS) < 1) return st_error(status, ST_QTO + 1, pos);
    if (xstrelm <= 0 || xstrelm > xendelm || xendelm > xmaxdat || model.list.num_parameters > QTO_MAX_PARAMETERS)
        return st_error(status, ST_QTO + 5, pos);
    // The fit range clipped to the region: region 1..500 with fit 100..600 gives 100..500. An
    // empty range draws nothing and leaves the settings untouched.
    const int first = std::max(xstrelm, fit_start), last = std::min(xendelm, fit_end);
    if (first > last) return;

    Saved saved;
    save(saved, status);
    // Points drawn as markers with boxes, without lines.
    gs_set_curvestyle(1, false, true, true, status);
    std::vector<float> zero(static_cast<std::size_t>(xmaxdat), 0.0f), err;
    // Residuals are computed over the fit range only.
    for (int i = first; i <= last; ++i) work[i - 1] = data[i - 1] - fitted[i - 1];
    if (variances_exist) {
        err.assign(static_cast<std::size_t>(xmaxdat), 0.0f);
        // Variances are checked over the whole region. Any negative one stops the display after
        // restoring the settings.
        for (int i = xstrelm; i <= xendelm; ++i) {
            if (variances[i - 1] < 0.0f) {
                io_write("WARNING: Problem with variance values", status);
                restore(saved, status);
                return;
            }
            err[static_cast<std::size_t>(i - 1)] = std::sqrt(variances[i - 1]);
        }
        gs_set_errorbars(false, true, status);
    }
    const float* e = variances_exist ? err.data() : nullptr;
    const float* g = saved.gpp;

    // The residuals in the lower fifth of the page, their X range the data's.
    gs_set_gpp(g[0], g[1], g[2], g[1] + 0.2f * (g[3] - g[1]), status);
    gs_set_vaxesstyle(saved.vtype, saved.vwidth, saved.vcolour, saved.vlarge, saved.vsmall, 0, status);
    float xmin = saved.ddr[0], xmax = saved.ddr[2];
    // Automatic X limits get a 5 % margin: an axis from 0 to 100 becomes -5..105.
    const float m = 0.05f * (xaxis[xendelm - 1] - xaxis[xstrelm - 1]);
    if (saved.autoddr[0]) xmin = xaxis[xstrelm - 1] - m;
    if (saved.autoddr[2]) xmax = xaxis[xendelm - 1] + m;
    gs_set_ddr(xmin, saved.ddr[1], xmax, saved.ddr[3], status);
    gs_set_autoddr(false, true, false, true, status);
    graph(xmaxdat, first, last, xaxis, work, e, zero.data(), "", xlabel, "Residuals", status);
    mark_masked(xaxis, work, mask, first, last, status);

    // The data from 30 % of the page height, over the residuals.
    restore_axes(saved, status);
    gs_set_gpp(g[0], g[1] + 0.3f * (g[3] - g[1]), g[2], g[3], status);
    gs_set_background(false, saved.fill_colour, status);
    // The data graph covers the whole region, not just the fit range.
    graph(xmaxdat, xstrelm, xendelm, xaxis, data, e, zero.data(), title, "", zlabel, status);
    mark_masked(xaxis, data, mask, xstrelm, xendelm, status);

    // Each feature dotted, the model solid.
    clip(true, status);
    const QtoFitModel& list = model.list;
    for (int k = 1; k <= model.shape.num_features && status == STATUS_GOOD; ++k) {
        // The buffer still holds the residuals or the previous feature, so it is zeroed over the
        // fit range first.
        std::fill(work + (first - 1), work + last, 0.0f);
        qto_1dfeature(model.shape, qto_row_grid(xmaxdat, first, last, xaxis), k, QTO_MAX_PARAMETERS, fit.params.data(),
                      list.info.data(), list.num_parameters, work, status);
        gs_linestyle(3, 1.0f, GS_BLUE, status);
        tg_polyline(last - first + 1, xaxis + (first - 1), work + (first - 1), status);
    }
    gs_linestyle(1, 1.0f, GS_BLUE, status);
    tg_polyline(last - first + 1, xaxis + (first - 1), fitted + (first - 1), status);
    clip(false, status);

    restore(saved, status);
    gs_set_dgpp(g[0], g[1] + 0.3f * (g[3] - g[1]), g[2], g[3], status);
    // The listing is placed by the saved page position of the whole graph.
    listing(fit.text, g, status);
}

void qto_vornsetup(bool variances_exist, QtoVornSettings& settings, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_VORNSETUP V0.4 ";
    if (st_bad(status, pos)) return;
    GsFormRow rows[] = {
        {"INFO. LEVEL", GS_FORM_INTEGER, "LEVEL OF FITTING INFORMATION",
         "Fitting information level: 0 = minimum, 2 = maximum", true, 0, 2},
        {"ITER / PAR", GS_FORM_REAL, "No. OF ITERATIONS PER PARAMETER",
         "Enter maximum number of iterations per fit parameter"},
        {"DIS. FREQ.", GS_FORM_INTEGER, "DISPLAY FREQUENCY OF RESULTS",
         "Enter number of rows bewteen graphical display of fitted results"},
        {"EVOLUTION", GS_FORM_LOGICAL, "ALLOW FIT PARAMETER VALUES TO EVOLVE",
         "Yes to allow the fitted values ofone fit to be used for the next"},
        {"WEIGHTED", GS_FORM_LOGICAL, "WEIGHTED FITTING", "Select fitted weighted by varianceexists or not"},
    };
    rows[0].ivalue = settings.info_level;
    rows[1].rvalue = settings.itsperpar;
    rows[2].ivalue = settings.dis_freq;
    rows[3].lvalue = settings.evolution;
    rows[4].lvalue = settings.weighted;
    const std::string title[] = {"FITTING CONTROL PARAMETERS"};
    const std::string info[] = {"This size form allows you to adjustaspects", "of the fit and graphical display of",
                                "results."};
    int retstat = 0;
    // The WEIGHTED row is shown only when variances exist.
    gs_inp_form(title, info, std::span<GsFormRow>(rows, variances_exist ? 5 : 4), retstat, status);
    if (status != STATUS_GOOD) return;
    // A non-zero return from the form becomes an escape, and the settings stay unchanged.
    if (retstat != 0) {
        status = STATUS_ESCAPE;
        return;
    }
    settings.info_level = rows[0].ivalue;
    settings.itsperpar = rows[1].rvalue;
    settings.dis_freq = rows[2].ivalue;
    settings.evolution = rows[3].lvalue;
    // WEIGHTED is updated only when its row was shown.
    if (variances_exist) settings.weighted = rows[4].lvalue;
}
