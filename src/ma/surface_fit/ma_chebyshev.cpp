// Chebyshev series: weighted least-squares fits of every order to 1-D values
// (ma_polynomial, by polynomials orthogonal over the points held as
// Chebyshev series), the single-order fit (ma_1dchebyshev), evaluation at a
// list of coordinates (ma_cal_polynomial), the two-stage surface fit to
// values on lines (ma_2dchebyshev, ma_2dsubcheby) and the surface over an
// image region (ma_cal_2dchebyshev).
#include "ma/surface_fit/ma_surface.hpp"
#include "ma/ma.hpp"
#include "ma/ma_internal.hpp"

#include "io/io_arrays.hpp"
#include "io/io_constants.hpp"
#include "io/io_format.hpp"
#include "io/io_status.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The series P(1..NC) (first coefficient halved) at U, by Clenshaw's
// recurrence.
float clenshaw(const float* p, int nc, float u)
{
    // A series of one term, or none, is just half its first coefficient.
    if (nc <= 1) return p[0] / 2.0f;
    float b1 = 0.0f; // b(j + 1)
    float b2 = 0.0f; // b(j + 2)
    // B(j) = 2u B(j+1) - B(j+2) + P(j) for j = NC down to 2, then P(1)/2 + u B(2) - B(3); with P =
    // (2, 3) and u = 0.5, B(2) = 3 and the value is 1 + 1.5 = 2.5, which is 2/2 + 3 T1(0.5).
    for (int j = nc; j >= 2; --j) {
        const float b = 2.0f * u * b1 - b2 + p[j - 1];
        b2 = b1;
        b1 = b;
    }
    return p[0] / 2.0f + u * b1 - b2;
}

// U of X on XMIN..XMAX (0 on an empty range).
float normalised(float x, float xmin, float xmax)
{
    const float range = xmax - xmin;
    if (range == 0.0f) return 0.0f;
    // (2x - XMIN - XMAX) / range maps XMIN to -1 and XMAX to 1: on 0..10, x = 5 gives 0.
    return ((x - xmin) - (xmax - x)) / range;
}

} // namespace

void ma_polynomial(bool weighted, bool auto_range, int mode, int maxpts, int n, const float* x, const float* y,
                   const float* w, int maxcoef1, int maxcoef2, int k, int nwork_points, int nwork_coefs,
                   float& xmin, float& xmax, int& ifail, float* a, float* s, float* work1, float* work2,
                   float* work3, float* work4, float* work5, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_POLYNOMIAL V0.3 ";
    if (st_bad(status, pos)) return;
    int code = 0;
    if (maxpts < 1)
        code = 1;
    else if (maxcoef2 < 1)
        code = 2;
    else if (k < 0 || k >= maxcoef1 || k >= maxcoef2)
        code = 5;
    else if (n < 2 || n > maxpts || mode != 0)
        code = 17;
    else if (nwork_points < n || nwork_coefs < k + 1)
        code = 37;
    // Any negative weight is error 21.
    if (code == 0 && weighted)
        for (int r = 0; r < n; ++r)
            if (w[r] < 0.0f) code = 21;
    if (code == 0) {
        // Distinct abscissae count as one plus the strict increases; with
        // weights only the points of positive weight count, so that a fit
        // no point supports fails instead of dividing by zero.
        bool decreasing = false;
        int distinct = 0;
        bool seen = false;
        float last = 0.0f;
        for (int r = 0; r < n; ++r) {
            // The ordering check covers every point, zero-weight ones too, before those are
            // skipped for the count.
            if (r > 0 && x[r] < x[r - 1]) decreasing = true;
            if (weighted && !(w[r] > 0.0f)) continue;
            if (!seen || x[r] > last) ++distinct;
            seen = true;
            last = x[r];
        }
        // An order-K fit needs K + 1 distinct supported abscissae: x = 1, 1, 2, 3 count 3, enough
        // for K = 2 but code 1014 for K = 3. This code takes precedence over the ordering error.
        if (distinct <= k)
            code = 1014;
        else if (decreasing)
            code = 21;
    }
    // An explicit range must be non-empty; an automatic one comes from the first and last points,
    // the extremes since X does not decrease.
    if (code == 0 && !auto_range && xmax <= xmin) code = 13;
    if (code != 0) return st_error(status, ST_MA + code, pos);

    if (auto_range) {
        xmin = x[0];
        xmax = x[n - 1];
    }
    ifail = 0;
    Array2<float> A(a, maxcoef1, maxcoef2);
    float* u = work1;
    float* res = work2;
    float* phi = work3;
    float* p = work4;     // the current orthogonal polynomial
    float* pprev = work5; // the one before
    // PHI also carries W, so each product PHI * RES holds W squared: the fit minimises the sum of
    // (W times residual) squared, and S reports that weighted residual.
    for (int r = 0; r < n; ++r) {
        u[r] = normalised(x[r], xmin, xmax);
        res[r] = weighted ? w[r] * y[r] : y[r];
    }
    p[0] = 1.0f; // p0 = 1/2: every polynomial keeps its leading coefficient 1
    double dprev = 0.0;
    for (int i = 1; i <= k + 1; ++i) {
        // D is the polynomial's squared norm over the points, C its product with the current
        // residual, AU the norm weighted by u for the next recurrence step.
        double d = 0.0, c = 0.0, au = 0.0;
        for (int r = 0; r < n; ++r) {
            float v = clenshaw(p, i, u[r]);
            if (weighted) v *= w[r];
            phi[r] = v;
            d += static_cast<double>(v) * v;
            c += static_cast<double>(v) * res[r];
            au += static_cast<double>(v) * v * u[r];
        }
        // A polynomial that vanishes at every weighted point cannot be projected on; the fit stops
        // with error 1014 and A only partly filled.
        if (!(d > 0.0)) return st_error(status, ST_MA + 1014, pos);
        // BETA, the ratio of this norm to the previous one, is the three-term recurrence
        // coefficient; the first polynomial has no predecessor.
        const double beta = i >= 2 ? d / dprev : 0.0;
        // The polynomials being orthogonal over the points, projecting the running residual gives
        // the coefficient of Y on this polynomial.
        const float cd = static_cast<float>(c / d);
        double ss = 0.0;
        for (int r = 0; r < n; ++r) {
            res[r] -= cd * phi[r];
            ss += static_cast<double>(res[r]) * res[r];
        }
        s[i - 1] = i < n ? static_cast<float>(std::sqrt(ss / (n - i))) : 0.0f;
        for (int j = 1; j <= i; ++j) A(j, i) = (j < i ? A(j, i - 1) : 0.0f) + cd * p[j - 1];
        for (int j = i + 1; j <= k + 1; ++j) A(j, i) = 0.0f;
        if (i > k) break;
        // Next: (2u - 2a/D) p - beta pprev, with 2u T(m) = T(m+1) + T(|m-1|).
        const float alpha2 = static_cast<float>(2.0 * au / d);
        const float b = static_cast<float>(beta);
        auto pj = [&](int j) { return j >= 1 && j <= i ? p[j - 1] : 0.0f; };
        for (int j = 1; j <= i + 1; ++j) {
            // From 2u T(m) = T(m+1) + T(|m-1|) with the first coefficient halved, the constant of
            // 2u p is twice p's T1 coefficient and every other entry gathers its two neighbours: p
            // = (2), that is 1, gives (0, 2), that is 2 T1 = 2u.
            const float twou = j == 1 ? 2.0f * pj(2) : pj(j - 1) + pj(j + 1);
            const float older = j <= i - 1 ? pprev[j - 1] : 0.0f;
            // PPREV is overwritten in place: entry J is read as OLDER before it is written and the
            // rest come from P, so no extra array is needed.
            pprev[j - 1] = twou - alpha2 * pj(j) - b * older;
        }
        // P and PPREV are local copies of the WORK4 and WORK5 pointers, so the roles trade without
        // moving any values.
        std::swap(p, pprev);
        dprev = d;
    }
}

void ma_1dchebyshev(bool weighted, bool auto_range, int mode, int maxpts, int n, const float* x, const float* y,
                    const float* w, int maxcoefs, int k, float& xmin, float& xmax, int& ifail, float* coeffs,
                    float& rms, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_1DCHEBYSHEV V0.2 ";
    if (st_bad(status, pos)) return;
    int code = 0;
    if (maxpts < 1)
        code = 1;
    else if (k < 0 || k >= maxcoefs)
        code = 5;
    else if (n < 2 || n > maxpts || mode != 0)
        code = 17;
    if (code != 0) return st_error(status, ST_MA + code, pos);
    const int nc = k + 1;
    // A is NC by NC and the work arrays hold N points and NC coefficients, the least ma_polynomial
    // accepts.
    IoBlock<float> a(std::int64_t{nc} * nc, status);
    IoBlock<float> s(nc, status);
    IoBlock<float> w1(n, status), w2(n, status), w3(n, status);
    IoBlock<float> w4(nc, status), w5(nc, status);
    if (status != STATUS_GOOD) return st_save(pos);
    ma_polynomial(weighted, auto_range, mode, maxpts, n, x, y, w, nc, nc, k, n, nc, xmin, xmax, ifail, a.data(),
                  s.data(), w1.data(), w2.data(), w3.data(), w4.data(), w5.data(), status);
    // Only column NC, the order-K fit, goes to COEFFS; the lower orders are dropped.
    ma_rmove(nc, nc, a.data(), 1, nc, nc, nc, maxcoefs, 1, 1, 1, coeffs, status);
    if (status != STATUS_GOOD) return st_save(pos);
    rms = s[nc - 1];
}

void ma_cal_polynomial(bool add, float xmin, float xmax, int maxcoefs, int k, const float* coeffs,
                       int max_coordinates, int num_coordinates, const float* x, float* values,
                       std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_CAL_POLYNOMIAL V0.3 ";
    if (st_bad(status, pos)) return;
    if (max_coordinates < 1 || maxcoefs < 1) return st_error(status, ST_MA + 1, pos);
    if (num_coordinates < 1 || num_coordinates > max_coordinates) {
        ma_diagnostic(io_fmt("('num_coordinates, max_coordinates = ', 2i6)", {num_coordinates, max_coordinates}));
        return st_error(status, ST_MA + 5, pos);
    }
    // An empty range is rejected here, so normalised never takes its zero-range branch.
    if (xmax <= xmin) return st_error(status, ST_MA + 21, pos);
    // A series longer than its array would be read beyond it.
    if (k < 0 || k >= maxcoefs) return st_error(status, ST_MA + 17, pos);
    for (int i = 0; i < num_coordinates; ++i) {
        float value;
        if (k == 0) {
            value = coeffs[0] / 2.0f;
        } else {
            // Clamping u to -1..1 gives coordinates outside the range the value at the nearer end.
            const float u = std::clamp(normalised(x[i], xmin, xmax), -1.0f, 1.0f);
            value = clenshaw(coeffs, k + 1, u);
        }
        values[i] = add ? values[i] + value : value;
    }
}

void ma_2dchebyshev(bool weighted, int mode, int maxlines, int nlines, const int* npoints, const float* yline,
                    int maxpts, const float* x, const float* f, const float* w, int maxxcoef, int maxycoef, int k,
                    int l, int& ifail, float& xmin, float& ymin, float& xmax, float& ymax, float* coeffs,
                    std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_2DCHEBYSHEV V0.2 ";
    if (st_bad(status, pos)) return;
    int code = 0;
    if (maxlines < 1 || maxpts < 1 || maxxcoef < 1)
        code = 1;
    else if (maxycoef < 1)
        code = 2;
    else if (k < 0 || k >= maxxcoef)
        code = 17;
    else if (l < 0 || l >= maxycoef)
        code = 18;
    else if (nlines < 1 || nlines > maxlines) // NPOINTS and YLINE hold MAXLINES
        code = 5;
    // MOST starts at NLINES because the point work arrays also serve the second stage, which fits
    // NLINES values.
    int most = nlines;
    if (code == 0) {
        std::int64_t total = 0;
        for (int r = 0; r < nlines; ++r) {
            total += npoints[r];
            most = std::max(most, npoints[r]);
            if (npoints[r] < 0) total = -1 - std::int64_t{maxpts};
        }
        // The points on all lines together must fit within MAXPTS.
        if (total < 1 || total > maxpts) code = 5;
    }
    if (code != 0) return st_error(status, ST_MA + code, pos);
    // MDIM covers both stages, order K across X and order L across Y.
    const int mdim = std::max(k, l) + 1;
    IoBlock<float> line_coeffs(std::int64_t{mdim} * nlines, status);
    IoBlock<float> a(std::int64_t{mdim} * mdim, status);
    IoBlock<float> s(mdim, status), c1(mdim, status), c2(mdim, status);
    IoBlock<float> p1(most, status), p2(most, status), p3(most, status);
    if (status != STATUS_GOOD) return st_save(pos);
    ma_2dsubcheby(weighted, mode, maxlines, nlines, npoints, yline, maxpts, x, f, w, maxxcoef, maxycoef, k, l, ifail,
                  xmin, ymin, xmax, ymax, coeffs, mdim, most, line_coeffs.data(), a.data(), s.data(), c1.data(),
                  c2.data(), p1.data(), p2.data(), p3.data(), status);
    if (status != STATUS_GOOD) st_save(pos);
}

void ma_2dsubcheby(bool weighted, int mode, int maxlines, int nlines, const int* npoints, const float* yline,
                   int maxpts, const float* x, const float* f, const float* w, int maxxcoef, int maxycoef, int k,
                   int l, int& ifail, float& xmin, float& ymin, float& xmax, float& ymax, float* coeffs, int mdim,
                   int nwork, float* line_coeffs, float* a, float* s, float* coef_work1, float* coef_work2,
                   float* point_work1, float* point_work2, float* point_work3, std::int32_t& status)
{
    if (status != STATUS_GOOD) return;
    (void)maxlines;
    (void)maxpts;
    ifail = 0;
    Array2<float> lines(line_coeffs, nlines, mdim); // LINES(r, j): coefficient j of line r
    Array2<float> A(a, mdim, mdim);
    // Y order first, as the header lays out the surface coefficients.
    Array2<float> out(coeffs, maxycoef, maxxcoef);
    int total = 0;
    for (int r = 0; r < nlines; ++r) total += npoints[r];
    // The X range spans all points on all lines, so every line is fitted on one common u scale and
    // the second stage combines coefficients of the same basis.
    xmin = QTO_NO_LIMIT;
    xmax = -QTO_NO_LIMIT;
    for (int i = 0; i < total; ++i) {
        xmin = std::min(xmin, x[i]);
        xmax = std::max(xmax, x[i]);
    }
    // The Y range comes from the first and last lines, the extremes only when YLINE increases.
    ymin = yline[0];
    ymax = yline[nlines - 1];

    // First stage: each line in X.
    int offset = 0;
    for (int r = 1; r <= nlines; ++r) {
        const int np = npoints[r - 1];
        int line_fail = 0;
        // AUTO_RANGE false keeps the common range; NWORK stands for MAXPTS, and MOST makes it at
        // least every line's count. A null W is passed on when none was given.
        ma_polynomial(weighted, false, mode, nwork, np, x + offset, f + offset, w ? w + offset : nullptr, mdim, mdim,
                      k, nwork, mdim, xmin, xmax, line_fail, a, s, point_work1, point_work2, point_work3,
                      coef_work1, coef_work2, status);
        if (status != STATUS_GOOD) return;
        // Column K + 1 of A is this line's order-K fit.
        for (int j = 1; j <= k + 1; ++j) lines(r, j) = A(j, k + 1);
        offset += np;
    }

    // Second stage: each X coefficient across the lines in Y.
    for (int j = 1; j <= k + 1; ++j)
        for (int i = 1; i <= l + 1; ++i) out(i, j) = 0.0f;
    if (nlines == 1) {
        // A single line has no Y variation, and ma_polynomial needs two points; the constant Y
        // series doubles the coefficient to undo the halving, so 3 is stored as 6 and evaluates as
        // 6 / 2.
        for (int j = 1; j <= k + 1; ++j) out(1, j) = 2.0f * lines(1, j);
        return;
    }
    for (int j = 1; j <= k + 1; ++j) {
        int fail = 0;
        // &LINES(1, J) is one contiguous column of NLINES values, the J-th X coefficient of every
        // line, fitted over YLINE with order L.
        ma_polynomial(false, false, mode, nlines, nlines, yline, &lines(1, j), nullptr, mdim, mdim, l, nwork, mdim,
                      ymin, ymax, fail, a, s, point_work1, point_work2, point_work3, coef_work1, coef_work2, status);
        if (status != STATUS_GOOD) return;
        if (fail != 0) ifail = 2;
        // Column L + 1 of A, the order-L fit, becomes column J of the surface.
        for (int i = 1; i <= l + 1; ++i) out(i, j) = A(i, l + 1);
    }
}

void ma_cal_2dchebyshev(bool add, float xmin, float ymin, float xmax, float ymax, int maxxcoef, int maxycoef,
                        const float* coeffs, int k, int l, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                        int xendelm, int yendelm, int maxwork1, int maxwork2, const float* xaxis,
                        const float* yaxis, float* data, float* work, float* work1, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_CAL_2DCHEBYSHEV V0.4 ";
    if (st_bad(status, pos)) return;
    int code = 0;
    if (xmaxdat < 1 || maxxcoef < 1 || maxwork1 < 1)
        code = 1;
    else if (ymaxdat < 1 || maxycoef < 1)
        code = 2;
    else if (k < 0 || k >= maxxcoef || k >= maxwork1)
        code = 5;
    else if (l < 0 || l >= maxycoef || maxwork2 < yendelm - ystrelm + 1)
        code = 6;
    else if (const int region = ma_check_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm))
        code = region;
    else if (xmax <= xmin)
        code = 13;
    else if (ymax <= ymin)
        code = 14;
    if (code != 0) return st_error(status, ST_MA + code, pos);
    const int nx = xendelm - xstrelm + 1;
    const int ny = yendelm - ystrelm + 1;
    Array2<const float> c(coeffs, maxycoef, maxxcoef);
    // WK(row, J) holds the J-th X coefficient's Y series evaluated at each row of the region,
    // MAXWORK2 rows deep.
    Array2<float> wk(work, maxwork2, maxwork1);
    Array2<float> out(data, xmaxdat, ymaxdat);
    // Each X coefficient as a series in Y, once per row ...
    for (int j = 1; j <= k + 1; ++j)
        ma_cal_polynomial(false, ymin, ymax, maxycoef, l, &c(1, j), maxwork2, ny, yaxis + (ystrelm - 1), &wk(1, j),
                          status);
    // ... then each row as a series in X.
    for (int y = ystrelm; y <= yendelm; ++y) {
        // The row's K + 1 values are copied into WORK1 because ma_cal_polynomial reads a
        // contiguous series, while a row of WK has stride MAXWORK2.
        for (int j = 1; j <= k + 1; ++j) work1[j - 1] = wk(y - ystrelm + 1, j);
        // OUT(XSTRELM, Y) starts NX contiguous values of one image line; ADD applies only here, as
        // the Y stage always overwrites WK. This costs (K + 1) * NY Y series plus NY X series of
        // NX points each, instead of a double sum per pixel.
        ma_cal_polynomial(add, xmin, xmax, k + 1, k, work1, nx, nx, xaxis + (xstrelm - 1), &out(xstrelm, y),
                          status);
    }
    if (status != STATUS_GOOD) st_save(pos);
}
