// The interactive Chebyshev fit of a 1-D scan: qto_polynomial fits every
// order at once and lets the user choose one, qto_polyfit is the loop that
// shows the chosen order's curve over the scan until it is accepted, and
// qto_polyfit2 prepares the two curves of that graph. Keeps no state
// between calls.
#include "ops/corrections/qto_corrections.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"
#include "ma/surface_fit/ma_surface.hpp"

#include <algorithm>
#include <cstdio>

namespace {

// The curve-style flags of one curve, kept to be put back.
struct CurveStyle {
    // The defaults are overwritten by gs_inq_curvestyle before use; the three flags go back to
    // gs_set_curvestyle in the same order.
    bool line = true, markers = false, error_boxes = false;
};

// The display-region settings the graph changes, kept to be put back.
struct DisplayRegion {
    // Filled by gs_inq_autoddr and gs_inq_ddr, then passed back unchanged once the graph is drawn.
    bool x1_auto = true, y1_auto = true, x2_auto = true, y2_auto = true;
    float x1 = 0.0f, y1 = 0.0f, x2 = 1.0f, y2 = 1.0f;
};

// Draws the scan (markers) and the fitted curve (line) when a window is
// open; the curve styles and the display region are put back afterwards.
void draw_fit(int maxpts, int n, int num_curve, const float* x, const float* y, float ymin, float ymax,
              std::int32_t& status)
{
    // Without an open window nothing is drawn and the status is left as it is, so the fit can
    // still be accepted at a terminal.
    bool window = false;
    gs_inq_window(window, status);
    if (status != STATUS_GOOD || !window) return;
    DisplayRegion kept;
    gs_inq_autoddr(kept.x1_auto, kept.y1_auto, kept.x2_auto, kept.y2_auto, status);
    gs_inq_ddr(kept.x1, kept.y1, kept.x2, kept.y2, status);
    CurveStyle styles[2];
    for (int c = 0; c < 2; ++c)
        gs_inq_curvestyle(c + 1, styles[c].line, styles[c].markers, styles[c].error_boxes, status);
    // A failed inquiry returns before any setting has changed, so there is nothing to put back.
    if (status != STATUS_GOOD) return;

    // Y is fixed to the range of both curves with a twentieth of it added each side; for example,
    // ymin 0 and ymax 100 give -5 to 105. X stays automatic at its kept limits.
    const float margin = (ymax - ymin) / 20.0f;
    gs_set_autoddr(true, false, true, false, status);
    gs_set_ddr(kept.x1, ymin - margin, kept.x2, ymax + margin, status);
    // Curve 1 (the scan) is shown as markers only, and curve 2 (the fit) as a line only.
    gs_set_curvestyle(1, false, true, false, status);
    gs_set_curvestyle(2, true, false, false, status);
    // The arrays hold two curves of MAXPTS entries each, as qto_polyfit2 lays them out. The scan
    // uses points 1 to N and the fit uses points 1 to NUM_CURVE.
    const int starts[2] = {1, 1};
    const int ends[2] = {n, num_curve};
    gs_xygraph(maxpts, 2, 2, starts, ends, x, y, "Polynomial Fit to Data", "X-axis", "Fitted Values", status);

    // Put back under any status.
    std::int32_t ok = STATUS_GOOD;
    for (int c = 0; c < 2; ++c)
        gs_set_curvestyle(c + 1, styles[c].line, styles[c].markers, styles[c].error_boxes, ok);
    gs_set_autoddr(kept.x1_auto, kept.y1_auto, kept.x2_auto, kept.y2_auto, ok);
    gs_set_ddr(kept.x1, kept.y1, kept.x2, kept.y2, ok);
}

// These help and error texts are shared by the order prompts of qto_polyfit and qto_polynomial.
const std::string order_help[] = {"Enter order of polynomial for fitting scan"};
const std::string order_error[] = {"Value must be within given range"};

} // namespace

void qto_polyfit2(const QtoScan& scan, const QtoChebyshevSeries& series, int maxpts, float* x_curves, float* y_curves,
                  float& ymin, float& ymax, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_POLYFIT2 V0.3 ";
    if (st_bad(status, pos)) return;
    const int maxdat = scan.maxdat, n = scan.n, maxcoefs = series.maxcoefs;
    const float *x = scan.x, *y = scan.y;
    if (maxdat < 1 || maxcoefs < 1) return st_error(status, ST_QTO + 1, pos);
    if (n < 2 || n > maxdat) return st_error(status, ST_QTO + 5, pos);
    // Takes the N scan points plus three points inside each of the N-1 gaps; for example, N 5
    // gives 5 + 12 = 17 points.
    const int num_curve = 4 * n - 3;
    if (maxpts < num_curve) return st_error(status, ST_QTO + 9, pos);

    // Curve 1: the scan.
    std::copy(x, x + n, x_curves);
    std::copy(y, y + n, y_curves);
    // Curve 2: the series at the scan's X values and three evenly spaced
    // positions between each neighbouring pair.
    float* xc = x_curves + maxpts;
    float* yc = y_curves + maxpts;
    for (int j = 1; j <= num_curve; ++j) {
        const int i = (j - 1) / 4 + 1;
        const int f = (j - 1) % 4;
        xc[j - 1] = f == 0 ? x[i - 1]
                           : (static_cast<float>(4 - f) * x[i - 1] + static_cast<float>(f) * x[i]) / 4.0f;
    }
    // Fills YC at the NUM_CURVE positions of XC from the series' range, order and coefficients.
    ma_cal_polynomial(false, series.xmin, series.xmax, maxcoefs, series.order, series.coefficients, maxpts, num_curve,
                      xc, yc, status);
    if (status != STATUS_GOOD) return st_save(pos);
    // The Y range covers both the scan and the fit, so draw_fit's fixed axis shows all of each.
    const auto [lo1, hi1] = std::minmax_element(y_curves, y_curves + n);
    const auto [lo2, hi2] = std::minmax_element(yc, yc + num_curve);
    ymin = std::min(*lo1, *lo2);
    ymax = std::max(*hi1, *hi2);
}

void qto_polyfit(int maxdat, int n, const float* x, const float* y, int max_coeffs, const float* table,
                 float xmin, float xmax, int max_order, int& order, float* coefficients, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_POLYFIT V0.7";
    if (st_bad(status, pos)) return;
    if (maxdat < 1 || max_coeffs < 1) return st_error(status, ST_QTO + 1, pos);
    if (n < 2 || n > maxdat) return st_error(status, ST_QTO + 5, pos);
    // MAX_ORDER may be as high as MAX_COEFFS, the last column of the square table.
    if (max_order < 0 || max_order >= max_coeffs + 1 || order < 0 || order > max_order)
        return st_error(status, ST_QTO + 17, pos);

    const int rows = max_coeffs + 1;
    // Four points per scan point leaves room for the 4N-3 curve points.
    const int maxpts = 4 * n;
    IoBlock<float> x_curves(2 * std::int64_t{maxpts}, status), y_curves(2 * std::int64_t{maxpts}, status);
    if (status != STATUS_GOOD) return st_save(pos);
    const std::string accept_help[] = {"Enter \"YES\" to accept this fit, \"NO\" to try another order of fit"};
    const std::string accept_error[] = {"Answer \"YES\", or \"NO\""};
    // TABLE is MAX_COEFFS+1 square, read 1-based; column ORDER+1 holds the coefficients of that
    // order.
    Array2<const float> a(table, rows, rows);
    for (;;) {
        // Only the first ORDER+1 entries are taken and the rest are zeroed; for example, order 2
        // copies a(1,3), a(2,3) and a(3,3).
        for (int j = 1; j <= rows; ++j) coefficients[j - 1] = j <= order + 1 ? a(j, order + 1) : 0.0f;
        float ymin = 0.0f, ymax = 0.0f;
        qto_polyfit2({maxdat, n, x, y}, {xmin, xmax, rows, order, coefficients}, maxpts, x_curves.data(),
                     y_curves.data(), ymin, ymax, status);
        draw_fit(maxpts, n, 4 * n - 3, x_curves.data(), y_curves.data(), ymin, ymax, status);
        bool accept = true;
        io_inpl(false, false, true, true, "ACCEPT FIT (\"NO\" TO TRY ANOTHER ORDER)", 1, accept_help, 1,
                accept_error, accept, status);
        if (status != STATUS_GOOD) return st_save(pos);
        // On acceptance, ORDER and COEFFICIENTS keep the fit just drawn.
        if (accept) return;
        // The prompt defaults to the order just shown, and the loop redraws with the new one.
        io_inpi(true, 0, max_order, true, "ORDER OF POLYNOMIAL", 1, order_help, 1, order_error, order, status);
        if (status != STATUS_GOOD) return st_save(pos);
    }
}

void qto_polynomial(int max_orders, const QtoScan& scan, int max_coeffs, float* weights, float* table, float* residuals,
                    float& xmin, float& xmax, int& order, float* coefficients, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_POLYNOMIAL V0.7 ";
    if (st_bad(status, pos)) return;
    const int maxdat = scan.maxdat, n = scan.n;
    const float *x = scan.x, *y = scan.y;
    if (maxdat < 1 || max_coeffs < 1) return st_error(status, ST_QTO + 1, pos);
    if (n > maxdat) return st_error(status, ST_QTO + 5, pos);
    if (n < 2) return st_error(status, ST_QTO + 17, pos);

    if (std::FILE* out = io_stream(IO_UNIT_STDOUT)) {
        std::fputs("inside QTO_POLYNOMIAL\n", out);
        std::fflush(out);
    }
    // The fit range is the first and last X of the scan.
    xmin = x[0];
    xmax = x[n - 1];
    // K fits are made, for orders 0 to K-1. For example, MAX_COEFFS 10 with N 8 gives K 7, and a
    // positive MAX_ORDERS of 4 lowers it to 4.
    int k = std::min(max_coeffs + 1, n - 1);
    if (max_orders > 0) k = std::min(k, max_orders);
    // All points have unit weight.
    std::fill(weights, weights + n, 1.0f);

    const int rows = max_coeffs + 1;
    IoBlock<float> w1(n, status), w2(n, status), w3(n, status), w4(k, status), w5(k, status);
    if (status != STATUS_GOOD) return st_save(pos);
    int ifail = 0;
    // Fits orders up to K-1 into TABLE, giving per-order residuals in RESIDUALS; the five blocks
    // are scratch of sizes N and K.
    ma_polynomial(false, true, 0, maxdat, n, x, y, weights, rows, rows, k - 1, n, k, xmin, xmax, ifail, table,
                  residuals, w1.data(), w2.data(), w3.data(), w4.data(), w5.data(), status);
    if (status != STATUS_GOOD) return st_save(pos);

    // At most 31 orders, 0 to 30, are listed.
    for (int d = 0; d <= std::min(k - 1, 30); ++d)
        io_write("Order = " + io_fmt_i(d, 3) + " residual = " + io_fmt_e(residuals[d], 12, 5, 1), status);
    // The default is the order with the smallest residual; on a tie, min_element gives the lowest
    // order.
    order = static_cast<int>(std::min_element(residuals, residuals + k) - residuals);
    io_inpi(true, 0, k - 1, true, "ORDER OF POLYNOMIAL", 1, order_help, 1, order_error, order, status);
    if (status != STATUS_GOOD) return st_save(pos);
    // The order check of qto_polyfit accepts the chosen order because MAX_ORDER is K-1.
    qto_polyfit(maxdat, n, x, y, max_coeffs, table, xmin, xmax, k - 1, order, coefficients, status);
    if (status != STATUS_GOOD) return st_save(pos);
}
