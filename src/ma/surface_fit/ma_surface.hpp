// Polynomial and spline surfaces: Chebyshev series fitted to 1-D values and
// to values on lines, their evaluation at coordinates or over an image
// region, bicubic B-spline surfaces evaluated over a region or at a point,
// the smoothing spline surface fit to scattered points (surfit with its
// auxiliary routines), and the interpolation of scattered points to an image
// through that fit.
//
// Chebyshev series of order K on XMIN..XMAX: K + 1 coefficients a(1..K+1) of
// f(x) = a(1)/2 + sum over j = 2..K+1 of a(j) T(j-1)(u), with
// u = ((x - XMIN) - (XMAX - x)) / (XMAX - XMIN). The first coefficient is
// always halved. A 2-D surface holds COEFFS(i, j), i the Y order (first
// index), j the X order, declared MAXYCOEF by MAXXCOEF, column-major.
//
// Spline surfaces of degrees kx, ky: knots tx(1..nx), ty(1..ny), the end
// knots repeated degree + 1 times; (nx - kx - 1) * (ny - ky - 1)
// coefficients, that of the i-th X and j-th Y B-spline (1-based) at
// c((i - 1) * (ny - ky - 1) + j). Every array argument below is passed as
// the address of its first element and read 1-based as the text says.
// Images are XMAXDAT by YMAXDAT, column-major, 1-based (io/io_arrays.hpp).
#pragma once

#include <cstdint>

// ---- Chebyshev series ---------------------------------------------------------

// Weighted least-squares Chebyshev fits of every order 0..K (orthogonal
// polynomials over the points). Column d + 1 of A(MAXCOEF1, MAXCOEF2)
// receives the d + 1 coefficients of the order-d fit, S(d + 1) its RMS
// residual. X must not decrease. Work arrays: WORK1..3 of NWORK_POINTS,
// WORK4..5 of NWORK_COEFS. IFAIL is set to 0.
void ma_polynomial(bool weighted, bool auto_range, int mode, int maxpts, int n, const float* x, const float* y,
                   const float* w, int maxcoef1, int maxcoef2, int k, int nwork_points, int nwork_coefs,
                   float& xmin, float& xmax, int& ifail, float* a, float* s, float* work1, float* work2,
                   float* work3, float* work4, float* work5, std::int32_t& status);

// The order-K fit only: COEFFS(1..K+1) and its RMS residual.
void ma_1dchebyshev(bool weighted, bool auto_range, int mode, int maxpts, int n, const float* x, const float* y,
                    const float* w, int maxcoefs, int k, float& xmin, float& xmax, int& ifail, float* coeffs,
                    float& rms, std::int32_t& status);

// VALUES(i) := (or, with ADD, +=) the series at X(i), i = 1..NUM_COORDINATES;
// coordinates beyond XMIN..XMAX take the value at the nearer end.
void ma_cal_polynomial(bool add, float xmin, float xmax, int maxcoefs, int k, const float* coeffs,
                       int max_coordinates, int num_coordinates, const float* x, float* values,
                       std::int32_t& status);

// 2-D Chebyshev surface of orders K (X) and L (Y) fitted to NLINES lines of
// constant Y (YLINE increasing); line r holds NPOINTS(r) points, stored one
// line after the other in X, F and W. The ranges are returned.
void ma_2dchebyshev(bool weighted, int mode, int maxlines, int nlines, const int* npoints, const float* yline,
                    int maxpts, const float* x, const float* f, const float* w, int maxxcoef, int maxycoef, int k,
                    int l, int& ifail, float& xmin, float& ymin, float& xmax, float& ymax, float* coeffs,
                    std::int32_t& status);

// The two fitting stages of ma_2dchebyshev with the caller's work arrays:
// LINE_COEFFS(NLINES, MDIM), A(MDIM, MDIM), three of MDIM (S, COEF_WORK1,
// COEF_WORK2) and three of NWORK (POINT_WORK1..3), MDIM = max(K, L) + 1.
// It records no position of its own.
void ma_2dsubcheby(bool weighted, int mode, int maxlines, int nlines, const int* npoints, const float* yline,
                   int maxpts, const float* x, const float* f, const float* w, int maxxcoef, int maxycoef, int k,
                   int l, int& ifail, float& xmin, float& ymin, float& xmax, float& ymax, float* coeffs, int mdim,
                   int nwork, float* line_coeffs, float* a, float* s, float* coef_work1, float* coef_work2,
                   float* point_work1, float* point_work2, float* point_work3, std::int32_t& status);

// DATA(x, y) := (or, with ADD, +=) the surface at (XAXIS(x), YAXIS(y)) over
// the region. WORK(MAXWORK2, MAXWORK1) holds the Y series' values, WORK1
// (K + 1) one row of them.
void ma_cal_2dchebyshev(bool add, float xmin, float ymin, float xmax, float ymax, int maxxcoef, int maxycoef,
                        const float* coeffs, int k, int l, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                        int xendelm, int yendelm, int maxwork1, int maxwork2, const float* xaxis,
                        const float* yaxis, float* data, float* work, float* work1, std::int32_t& status);

// ---- Bicubic B-spline surfaces -------------------------------------------------

// OUTPUT(x, y) := the surface at (XC(x), YC(y)) over the region; coordinates
// are moved into TX(4)..TX(NX-3) by TY(4)..TY(NY-3). MODE 0 checks that XC
// and YC do not decrease over the region (else 21012), MODE 1 trusts it.
// XBASIS and YBASIS (4 by XMAX_WORK / 4, 4 by YMAX_WORK / 4) receive the
// basis values of each column and row, XINTERVAL and YINTERVAL (at least
// XENDELM and YENDELM long) their knot intervals.
void ma_cal_2dncubspline(int mode, int max_xknots, int nx, const float* tx, int max_yknots, int ny,
                         const float* ty, int max_coefficients, const float* c, int xmaxdat, const float* xc,
                         int ymaxdat, const float* yc, int xstrelm, int ystrelm, int xendelm, int yendelm,
                         int xmax_work, int ymax_work, float* output, float* xbasis, float* ybasis, int* xinterval,
                         int* yinterval, std::int32_t& status);

// VALUE := the surface at (X, Y), moved into the knot range first.
void ma_cal_nbcubspline(int max_xknots, int nx, const float* tx, int max_yknots, int ny, const float* ty,
                        int max_coefficients, const float* c, float x, float y, float& value,
                        std::int32_t& status);

// Scattered points (X, Y, Z) to a smooth surface over the region at the
// coordinates XCOORDS, YCOORDS, through a bicubic smoothing spline with
// smoothing factor N * SIGMA^2. Without WEIGHTS_GIVEN every W(i) := 1.
// RETSTAT 0 and OUTPUT written, or 1 (a failed fit, warned, OUTPUT
// untouched); FP the weighted sum of squared residuals.
void ma_sinterpolate(int mode, bool weights_given, float sigma, int maxpts, int n, const float* x, const float* y,
                     const float* z, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                     const float* xcoords, const float* ycoords, float* w, int& retstat, float& fp, float* output,
                     std::int32_t& status);

// The sizes ma_sinterpolate gives the fit for N points: knots allowed in
// each direction (NEST) and the three work lengths.
struct MaSplineSizes {
    int nest;
    std::int64_t lwrk1, lwrk2, kwrk;
};
MaSplineSizes ma_sinterpolate_sizes(int n);

// ---- Smoothing spline surface fit ----------------------------------------------

// The smoothing (iopt 0, 1) or least-squares (iopt -1) spline surface of
// degrees kx, ky to m weighted points on xb..xe by yb..ye. The result is nx,
// tx, ny, ty, c (at least (nxest - kx - 1) * (nyest - ky - 1)) and fp; ier as
// the fit's result codes (10 invalid input, each failed check writing its
// line on standard output; above 10 lwrk2 too small, ier being the length
// needed). The points are not changed. Work: wrk1 (lwrk1), wrk2 (lwrk2),
// iwrk (kwrk); wrk1(1) keeps the least-squares polynomial's fp0 for a later
// call with iopt 1.
void surfit(int iopt, int m, const float* x, const float* y, const float* z, const float* w, float xb, float xe,
            float yb, float ye, int kx, int ky, float s, int nxest, int nyest, int nmax, float eps, int& nx,
            float* tx, int& ny, float* ty, float* c, float& fp, float* wrk1, std::int64_t lwrk1, float* wrk2,
            std::int64_t lwrk2, int* iwrk, std::int64_t kwrk, int& ier);

// The length of wrk1 surfit needs (the check's own measure).
std::int64_t surfit_lwrk1(int m, int kx, int ky, int nxest, int nyest);

// The k + 1 non-zero B-splines of degree k (k <= 5) at x, with
// t(l) <= x < t(l+1), into h(1..k+1) (Cox-de Boor recurrence).
void fpbspl(const float* t, int n, int k, float x, int l, float* h);

// A Givens rotation that makes (piv, ww) into (0, ww'): ww := ww'.
void fpgivs(float piv, float& ww, float& cos, float& sin);

// Applies a rotation: (a, b) := (cos a - sin b, cos b + sin a).
void fprota(float cos, float sin, float& a, float& b);

// Solves the upper-triangular band system a c = z (a(nest, k), k the band
// width, n unknowns).
void fpback(const float* a, const float* z, int n, int k, float* c, std::int64_t nest);

// Discontinuity jumps of the k-th derivative of the B-splines of degree
// k = k2 - 2 at the interior knots t(k+2)..t(n-k-1): b(nest, k2).
void fpdisc(const float* t, int n, int k2, float* b, int nest);

// Sorts the m points into the panels between knots: index(panel) is the
// first point of each panel, nummer(point) the next one (0 ends a list).
void fporde(const float* x, const float* y, int m, int kx, int ky, const float* tx, int nx, const float* ty, int ny,
            int* nummer, int* index, int nreg);

// Minimum-norm solution c of a rank-deficient band system a(na, m) c = f
// (diagonal elements not above tol count as zero); sq the extra sum of
// squares, rank the rank. Work: aa(n, m), ff(n), h(m). A and F are
// changed.
void fprank(float* a, float* f, int n, int m, std::int64_t na, float tol, float* c, float& sq, int& rank,
            float* aa, float* ff, float* h);

// The next smoothing parameter from three points (p, f(p)) by rational
// interpolation (p3 <= 0 stands for infinity); p2 replaces the first or the
// third pair by the sign of f2.
float fprati(float& p1, float& f1, float p2, float f2, float& p3, float& f3);
