// Bicubic B-spline surfaces: evaluation over an image region
// (ma_cal_2dncubspline: basis values once per column and per row, the
// 4-term products shared along each run of columns in one knot interval),
// at one point (ma_cal_nbcubspline), and the interpolation of scattered
// points to an image region through the smoothing spline fit
// (ma_sinterpolate).
#include "ma/surface_fit/ma_surface.hpp"
#include "ma/ma_internal.hpp"

#include "io/dialogue/io_message.hpp"
#include "io/io_arrays.hpp"
#include "io/io_constants.hpp"
#include "io/io_format.hpp"
#include "io/io_status.hpp"

#include <algorithm>
#include <cmath>

namespace {

// T moved into TX(4)..TX(NX-3), its knot interval L (4 <= L <= NX-4,
// TX(L) <= T < TX(L+1) but for the right end) searched forward from L as
// given (from 4 when T lies before it), and the four basis values into H.
void cubic_basis(const float* tx, int nx, float t, int& l, float* h)
{
    // TX(4) and TX(NX-3) bound the range a cubic spline covers with full support; T outside is
    // clamped to the nearer end, so coordinates beyond the knots take the edge value instead of
    // being extrapolated.
    const float lo = tx[3];
    const float hi = tx[nx - 4];
    if (t < lo) t = lo;
    if (t > hi) t = hi;
    // The search restarts from 4 when L is outside 4..NX-4 or T lies before TX(L); for
    // non-decreasing coordinates the passed L only moves forward, so a whole run of columns costs
    // one pass over the knots. With NX = 8 the only interval is L = 4.
    if (l < 4 || l > nx - 4 || t < tx[l - 1]) l = 4;
    while (l < nx - 4 && t >= tx[l]) ++l;
    // Degree 3: H(1..4) receive the B-splines L-3..L at T.
    fpbspl(tx, nx, 3, t, l, h);
}

// True when any pair of 1-based elements (i, i + 1) with i from START to END - 1 steps down; a
// range of one element has no pair and gives false.
bool decreasing(const float* v, int start, int end)
{
    for (int i = start; i < end; ++i)
        if (v[i] < v[i - 1]) return true;
    return false;
}

} // namespace

void ma_cal_2dncubspline(int mode, int max_xknots, int nx, const float* tx, int max_yknots, int ny,
                         const float* ty, int max_coefficients, const float* c, int xmaxdat, const float* xc,
                         int ymaxdat, const float* yc, int xstrelm, int ystrelm, int xendelm, int yendelm,
                         int xmax_work, int ymax_work, float* output, float* xbasis, float* ybasis, int* xinterval,
                         int* yinterval, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_CAL_2DNCUBSPLINE V0.2 ";
    if (st_bad(status, pos)) return;
    // Every check below reports through FAIL: the optional line goes out as a diagnostic, then
    // STATUS gets ST_MA plus the code.
    auto fail = [&](int code, const char* line) {
        if (line != nullptr) ma_diagnostic(line);
        st_error(status, ST_MA + code, pos);
    };
    if (mode != 0 && mode != 1) return fail(17, nullptr);
    if (max_xknots < 1 || xmaxdat < 1 || max_coefficients < 1) return fail(1, nullptr);
    if (max_yknots < 1 || ymaxdat < 1) return fail(2, nullptr);
    if (nx < 8 || nx > max_xknots) return fail(5, "xnum_knots wrong");
    // The coefficient count is formed in 64 bits so that large knot counts cannot overflow before
    // the comparison.
    if (std::int64_t{nx - 4} * (ny - 4) > max_coefficients) return fail(5, "max_coefficients too small");
    if (ny < 8 || ny > max_yknots) return fail(5, nullptr);
    if (!(1 <= xstrelm && xstrelm <= xendelm && xendelm <= xmaxdat)) return fail(5, "xstrelm, xendelm problem");
    if (!(1 <= ystrelm && ystrelm <= yendelm && yendelm <= ymaxdat)) return fail(6, nullptr);
    // XBASIS is indexed by absolute column, four values per column up to XENDELM, not by the
    // offset from XSTRELM, so the work length must cover 4 * XENDELM even for a narrow region.
    if (xmax_work < 4 * std::int64_t{xendelm}) return fail(5, "xmax_work too small");
    if (ymax_work < 4 * std::int64_t{yendelm}) return fail(6, nullptr);
    // Only MODE 0 scans the coordinates; MODE 1 accepts any order, which still gives correct
    // values but loses the forward search and fewer runs share their Y sums.
    if (mode == 0 && (decreasing(xc, xstrelm, xendelm) || decreasing(yc, ystrelm, yendelm)))
        return fail(1012, nullptr);

    // Basis values and intervals of every column and row, once.
    int l = 4;
    // L is carried from column to column so that each search resumes where the last one stopped.
    for (int x = xstrelm; x <= xendelm; ++x) {
        cubic_basis(tx, nx, xc[x - 1], l, xbasis + 4 * std::int64_t{x - 1});
        // L - 4 is the 0-based index of the first of the four X coefficients that touch this
        // column.
        xinterval[x - 1] = l - 4;
    }
    l = 4;
    for (int y = ystrelm; y <= yendelm; ++y) {
        cubic_basis(ty, ny, yc[y - 1], l, ybasis + 4 * std::int64_t{y - 1});
        yinterval[y - 1] = l - 4;
    }

    // NKY is the number of Y coefficients, the stride between successive X coefficients in C.
    const std::int64_t nky = ny - 4;
    Array2<float> out(output, xmaxdat, ymaxdat);
    for (int y = ystrelm; y <= yendelm; ++y) {
        const float* hy = ybasis + 4 * std::int64_t{y - 1};
        const int ly = yinterval[y - 1];
        float* row = out.row(y);
        float s[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // -1 matches no interval, so the first column always fills S.
        int current = -1;
        for (int x = xstrelm; x <= xendelm; ++x) {
            const int lx = xinterval[x - 1];
            // Columns in one knot interval use the same 4 by 4 block of C, so the Y sums depend
            // only on LX and the row; they are formed once per run of equal LX, and each column
            // then costs four products instead of sixteen.
            if (lx != current) {
                // The Y sums of the four X basis functions of this interval.
                for (int m = 0; m < 4; ++m) {
                    // Coefficient of X B-spline LX + M + 1 and Y B-splines LY + 1..LY + 4
                    // (1-based); with NX = NY = 8, NKY is 4, LX = LY = 0, and the block is all
                    // sixteen entries of C.
                    const float* cm = c + (lx + m) * nky + ly;
                    s[m] = cm[0] * hy[0] + cm[1] * hy[1] + cm[2] * hy[2] + cm[3] * hy[3];
                }
                current = lx;
            }
            const float* hx = xbasis + 4 * std::int64_t{x - 1};
            row[x - 1] = hx[0] * s[0] + hx[1] * s[1] + hx[2] * s[2] + hx[3] * s[3];
        }
    }
}

void ma_cal_nbcubspline(int max_xknots, int nx, const float* tx, int max_yknots, int ny, const float* ty,
                        int max_coefficients, const float* c, float x, float y, float& value,
                        std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_CAL_NBCUBSPLINE V0.1 ";
    if (st_bad(status, pos)) return;
    int code = 0;
    if (max_xknots < 1 || max_coefficients < 1)
        code = 1;
    else if (max_yknots < 1)
        code = 2;
    else if (nx < 8 || nx > max_xknots || std::int64_t{nx - 4} * (ny - 4) > max_coefficients || ny < 8 ||
             ny > max_yknots)
        code = 5;
    if (code != 0) return st_error(status, ST_MA + code, pos);
    float hx[4], hy[4];
    // Both searches start at the first interval, as a single point has no previous one to resume
    // from.
    int lx = 4, ly = 4;
    cubic_basis(tx, nx, x, lx, hx);
    cubic_basis(ty, ny, y, ly, hy);
    const std::int64_t nky = ny - 4;
    float sum = 0.0f;
    // The same 4 by 4 block of C the region evaluation reads, each coefficient times the product
    // of its X and Y basis values.
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) sum += c[(lx - 4 + i - 1) * nky + (ly - 4) + j - 1] * hx[i - 1] * hy[j - 1];
    value = sum;
}

MaSplineSizes ma_sinterpolate_sizes(int n)
{
    // A negative count is treated as no points.
    const std::int64_t points = std::max(n, 0);
    // NEST grows with the square root of the point count, never below 10: 100 points give
    // round(10) + 8 = 18, while 0 to 6 points give 10.
    const int nest = std::max(10, static_cast<int>(std::lround(std::sqrt(static_cast<double>(points)))) + 8);
    // U = NEST - 4 is the largest number of cubic coefficients per direction; every length is
    // formed in 64 bits.
    const std::int64_t u = nest - 4;
    const std::int64_t b1 = 3 * std::int64_t{nest} - 8;
    const std::int64_t b2 = 4 * std::int64_t{nest} - 15;
    MaSplineSizes z{};
    z.nest = nest;
    // For 100 points (NEST 18, U 14, B1 46, B2 57): LWRK1 = 196 * 105 + 56 + 800 + 180 + 57 - 11 =
    // 21662, LWRK2 = 196 * 58 + 57 = 11425, KWRK = 121 + 100 = 221.
    z.lwrk1 = u * u * (2 + b1 + b2) + 4 * u + 8 * points + 10 * std::int64_t{nest} + b2 - 11;
    z.lwrk2 = u * u * (b2 + 1) + b2;
    z.kwrk = (std::int64_t{nest} - 7) * (nest - 7) + points;
    return z;
}

void ma_sinterpolate(int mode, bool weights_given, float sigma, int maxpts, int n, const float* x, const float* y,
                     const float* z, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                     const float* xcoords, const float* ycoords, float* w, int& retstat, float& fp, float* output,
                     std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_SINTERPOLATE V0.4 ";
    if (st_bad(status, pos)) return;
    int code = 0;
    if (maxpts < 1 || xmaxdat < 1)
        code = 1;
    else if (ymaxdat < 1)
        code = 2;
    else if (const int region = ma_check_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm))
        code = region;
    else if (mode != 0)
        code = 17;
    if (code != 0) return st_error(status, ST_MA + code, pos);

    // W is written even without weights, so it must hold N elements in either case.
    if (!weights_given)
        for (int i = 0; i < n; ++i) w[i] = 1.0f;
    // The extremes of the points become the fit's domain xb..xe by yb..ye.
    float xb = QTO_NO_LIMIT, xe = -QTO_NO_LIMIT, yb = QTO_NO_LIMIT, ye = -QTO_NO_LIMIT;
    for (int i = 0; i < n; ++i) {
        xb = std::min(xb, x[i]);
        xe = std::max(xe, x[i]);
        yb = std::min(yb, y[i]);
        ye = std::max(ye, y[i]);
    }
    const MaSplineSizes sz = ma_sinterpolate_sizes(n);
    const int nest = sz.nest;
    // (NEST - 4) squared coefficients, the size surfit needs for C with cubic degrees in both
    // directions.
    const std::int64_t ncoef = std::int64_t{nest - 4} * (nest - 4);
    int ier = 10;
    int nx = 0, ny = 0;
    {
        // The scope bounds the blocks' lifetime to the fit and the evaluation; each allocation
        // reports into STATUS, which is checked once after the group.
        IoBlock<float> tx(nest, status), ty(nest, status), c(ncoef, status);
        IoBlock<float> wrk1(sz.lwrk1, status), wrk2(sz.lwrk2, status);
        IoBlock<int> iwrk(sz.kwrk, status);
        if (status != STATUS_GOOD) return st_save(pos);
        // IOPT 0 fits from scratch with cubic degrees and smoothing factor N * SIGMA^2 (100 points
        // with SIGMA 0.5 give 25); NEST bounds the knots in both directions.
        surfit(0, n, x, y, z, w, xb, xe, yb, ye, 3, 3, static_cast<float>(n) * sigma * sigma, nest, nest, nest,
               1.0e-6f, nx, tx.data(), ny, ty.data(), c.data(), fp, wrk1.data(), sz.lwrk1, wrk2.data(), sz.lwrk2,
               iwrk.data(), sz.kwrk, ier);
        // An IER of zero or below is taken as a usable fit and evaluated; any larger code ends in
        // the warnings below with OUTPUT left unchanged.
        if (ier <= 0) {
            // Sized exactly to what ma_cal_2dncubspline checks: 4 * XENDELM and 4 * YENDELM.
            IoBlock<float> xbasis(4 * std::int64_t{xendelm}, status), ybasis(4 * std::int64_t{yendelm}, status);
            IoBlock<int> xinterval(xendelm, status), yinterval(yendelm, status);
            if (status != STATUS_GOOD) return st_save(pos);
            // MODE 1 skips the ordering scan of XCOORDS and YCOORDS; NEST and NCOEF are passed as
            // the limits, matching the arrays surfit filled.
            ma_cal_2dncubspline(1, nest, nx, tx.data(), nest, ny, ty.data(), static_cast<int>(ncoef), c.data(),
                                xmaxdat, xcoords, ymaxdat, ycoords, xstrelm, ystrelm, xendelm, yendelm,
                                4 * xendelm, 4 * yendelm, output, xbasis.data(), ybasis.data(), xinterval.data(),
                                yinterval.data(), status);
            if (status != STATUS_GOOD) return st_save(pos);
            retstat = 0;
            return;
        }
    }
    retstat = 1;
    // IER 1 gets its own message; every other code is printed as a number.
    if (ier == 1) {
        io_write("WARNING: The required closeness of fit could not be attained. Surface", status);
        io_write("         not calculated", status);
    } else {
        io_write(io_fmt("('WARNING: Problem fitting coordinates: SURFIT Error status = ', i6)", {ier}), status);
    }
}
