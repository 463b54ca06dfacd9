// Shared pieces of the mathematics library for its own source files: the
// region checks, the region loops and the inner steps of the least-squares
// engine. Other subsystems include ma/ma.hpp only.
#pragma once

#include "io/io_arrays.hpp"
#include "ma/ma_fit.hpp"

#include <cstdint>
#include <string_view>

// ---- Region checks ---------------------------------------------------------
// Each returns 0 when the sizes and region are good, else the code (to be
// added to ST_MA) of the first check that fails.

// One array: 1 X size, 2 Y size, 5 X range, 6 Y range.
int ma_check_region(int xmax, int ymax, int xstrelm, int ystrelm, int xendelm, int yendelm);

// Two arrays: the ends are checked against the smaller of the two sizes.
int ma_check_region2(int xmax1, int ymax1, int xmax2, int ymax2, int xstrelm, int ystrelm, int xendelm,
                     int yendelm);

// The entry guard and the one-array check together: true, with the status
// set and the position recorded, when the operation must return.
bool ma_bad_region(std::int32_t& status, std::string_view pos, int xmax, int ymax, int xstrelm, int ystrelm,
                   int xendelm, int yendelm);

// Writes one diagnostic line on standard output (not to the log).
void ma_diagnostic(std::string_view line);

// Test seam: the vector width back to the widest the processor has.
void ma_lanes_reset_for_tests();

// ---- Region loops ----------------------------------------------------------

// Calls F(element) for every element of the region, Y outer, X inner.
template <class T, class F>
void ma_each(Array2<T> a, int xstrelm, int ystrelm, int xendelm, int yendelm, F f)
{
    for (int y = ystrelm; y <= yendelm; ++y) {
        T* row = a.row(y);
        for (int x = xstrelm - 1; x < xendelm; ++x) f(row[x]);
    }
}

// Calls F(element of A, element of B) for every (x, y) of the region.
template <class T, class U, class F>
void ma_each2(Array2<T> a, Array2<U> b, int xstrelm, int ystrelm, int xendelm, int yendelm, F f)
{
    for (int y = ystrelm; y <= yendelm; ++y) {
        T* ra = a.row(y);
        U* rb = b.row(y);
        for (int x = xstrelm - 1; x < xendelm; ++x) f(ra[x], rb[x]);
    }
}

// ---- Least-squares engine: inner steps -------------------------------------

// The fixed arguments of one fit, as ma_modelfit received them, with the
// counts derived from them: N free parameters, M residuals, and the start
// values P0 of the parameter transform. The steps below take this record
// first and then their own arguments.
struct MaFitProblem {
    int verbosity;
    MaModelFunction model_function;
    bool mask_flag, weight_flag, subtract_flag;
    int xmaxdat, ymaxdat;
    const float* data;
    const MaskByte* mask;
    const float* sigma;
    int xstrelm, ystrelm, xendelm, yendelm;
    int mode; // 1 and 2 alike: the scaling follows the column norms
    int max_fun_calls;
    float tolerance, factor, epsfcn;
    void *user1, *user2, *user3, *user4;
    int npar;
    int n;          // free parameters
    std::int64_t m; // residuals
    const bool* constrained;
    const float* scales;
    int xmaxmod, ymaxmod;
    bool aligned;
    const float* p0; // start values of all NPAR parameters
    float* real;     // work: the parameters in real units for the model function (NPAR)
};

// Work space of the iteration (lmdif's arrays), all from io_malloc.
struct MaFitWork {
    float* fjac;   // Jacobian, M by N, leading dimension M
    int* ipvt;     // pivoting permutation (N), 0-based column numbers
    float* fvec;   // residuals at the accepted point (M)
    float* diag;   // scaling (N)
    float* qtf;    // first N elements of Q-transposed times the residuals
    float* wa1;    // N
    float* wa2;    // N
    float* wa3;    // N
    float* wa4;    // M
    float* trial;  // full-length trial parameter vector (NPAR)
    float* saved;  // MODEL over the region at the accepted point
};

// The damped least-squares iteration. PARAMS in real units on entry and on
// return. INFO as ma_modelfit; a bad status from the model function or
// non-finite residuals end it at once (INFO 3, status returned).
void ma_modelmin(const MaFitProblem& fit, const MaFitWork& work, float* params, float* model, int& info,
                 int& calls_made, float& sum_of_squares, std::int32_t& status);

// One model evaluation at PARAMS (iteration form for the free parameters):
// the model function receives them in real units, and a value it adjusted
// comes back converted to iteration form (one it left alone keeps its
// iteration value exactly). Gives the residual vector and its sum of
// squares (double precision).
void ma_modelresid(const MaFitProblem& fit, float* params, int& stop, float* model, float* residuals,
                   double& sum_of_squares, std::int32_t& status);

// Forward-difference Jacobian at PARAMS (iteration form) whose residuals
// are FVEC; WA is a work vector of M. CALLS_MADE counts the evaluations.
// A STOP from the model function returns at once with PARAMS restored.
void ma_jacobian(const MaFitProblem& fit, float* params, const float* fvec, int& stop, float* model, float* wa,
                 float* fjac, int& calls_made, std::int32_t& status);

// QR factorisation with optional column pivoting of the M by N matrix A
// (leading dimension LDA): R on and above the diagonal (diagonal in RDIAG),
// the Householder vectors below; ACNORM the column norms.
void ma_qr(std::int64_t m, int n, float* a, std::int64_t lda, bool pivot, int* ipvt, int lipvt, float* rdiag,
           float* acnorm, float* wa, std::int32_t& status);

// The Levenberg-Marquardt parameter for the trust-region bound DELTA, and
// the step X.
void ma_lmpar(int n, float* r, std::int64_t ldr, const int* ipvt, const float* diag, const float* qtb, float delta,
              float& par, float* x, float* sdiag, float* wa1, float* wa2, std::int32_t& status);

// Solves the damped least-squares system R z = Q^T b, D z = 0 by Givens
// rotations.
void ma_matsolve(int n, float* r, std::int64_t ldr, const int* ipvt, const float* diag, const float* qtb, float* x,
                 float* sdiag, float* wa, std::int32_t& status);

// Sum of A(i) * B(i), i = 1..N, in double precision.
double ma_dot(std::int64_t n, const float* a, const float* b);

// Y(i) := Y(i) + ALPHA * X(i), i = 1..N (X and Y do not overlap).
void ma_axpy(std::int64_t n, float alpha, const float* x, float* y);

// Euclidean norm of X(1..N) without destructive underflow or overflow.
// LENGTH < 1 gives 20001, N outside 1..LENGTH 20005.
void ma_euclideannorm(std::int64_t length, std::int64_t n, const float* x, float& norm, std::int32_t& status);
