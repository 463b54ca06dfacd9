// The least-squares engine: ma_modelfit (argument checks, counts, work
// space, result message) and ma_modelmin (the damped least-squares
// iteration with a trust region). Quantities are 32-bit reals; sums of
// squares are kept in double precision.
#include "ma/ma_fit.hpp"
#include "ma/ma_internal.hpp"

#include "io/dialogue/io_message.hpp"
#include "io/io_format.hpp"
#include "io/io_status.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Floor used in the stopping tests that give codes 5, 6 and 7; those tests compare against it in
// place of TOLERANCE.
constexpr float EPSMCH = 2.3842e-7f;
// Free parameters are iterated on a scaled axis where the real value is (x - ORIGIN) * scale + p0,
// so x = ORIGIN gives back the caller's starting value; e.g. x = 101, scale 0.5, p0 = 3 gives 3.5.
constexpr float ORIGIN = 100.0f;
constexpr float P1 = 0.1f, P5 = 0.5f, P25 = 0.25f, P75 = 0.75f, P0001 = 1.0e-4f;
// Sentinel meaning no termination code has been chosen yet; every real exit goes through finish
// with another value.
constexpr int INFO_RUNNING = -999;

// Returns the Euclidean norm that ma_euclideannorm gives for the N values of X; its status goes to
// the status passed in.
float norm(std::int64_t n, const float* x, std::int32_t& status)
{
    float result = 0.0f;
    ma_euclideannorm(n, n, x, result, status);
    return result;
}

// The free parameters of PARAMS into X (N values), and back.
void free_to(const MaFitProblem& fit, const float* params, float* x)
{
    // Packs the unconstrained entries in order; e.g. NPAR = 4 with only the second constrained
    // gives X = (params[0], params[2], params[3]). free_from reverses this and leaves constrained
    // entries untouched.
    for (int i = 0, j = 0; i < fit.npar; ++i)
        if (!fit.constrained[i]) x[j++] = params[i];
}
void free_from(const MaFitProblem& fit, const float* x, float* params)
{
    for (int i = 0, j = 0; i < fit.npar; ++i)
        if (!fit.constrained[i]) params[i] = x[j++];
}

// Copies MODEL over the region to SAVED (TO_SAVED) or back.
void keep_model(const MaFitProblem& fit, float* model, float* saved, bool to_saved)
{
    // SAVED holds the region as NX * NY contiguous values, row after row.
    const int nx = fit.xendelm - fit.xstrelm + 1;
    const int ny = fit.yendelm - fit.ystrelm + 1;
    // Aligned models are addressed like the data, so the region starts at (XSTRELM, YSTRELM);
    // otherwise it starts at the model's first element.
    const int x0 = fit.aligned ? fit.xstrelm : 1;
    const int y0 = fit.aligned ? fit.ystrelm : 1;
    Array2<float> mod(model, fit.xmaxmod, fit.ymaxmod);
    for (int j = 0; j < ny; ++j) {
        // Each copy takes NX consecutive values from X0, so rows of the model must be contiguous
        // along X.
        float* row = &mod(x0, y0 + j);
        float* keep = saved + static_cast<std::int64_t>(j) * nx;
        if (to_saved)
            std::memcpy(keep, row, sizeof(float) * static_cast<std::size_t>(nx));
        else
            std::memcpy(row, keep, sizeof(float) * static_cast<std::size_t>(nx));
    }
}

// a * b, or -1 when it does not fit in 64 bits.
std::int64_t product(std::int64_t a, std::int64_t b)
{
    std::int64_t result = 0;
    // Since M and N are never negative, -1 cannot be a true product and marks overflow.
    if (__builtin_mul_overflow(a, b, &result)) return -1;
    return result;
}

} // namespace

void ma_modelmin(const MaFitProblem& fit, const MaFitWork& w, float* params, float* model, int& info,
                 int& calls_made, float& sum_of_squares, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_MODELMIN V0.9 ";
    if (ma_bad_region(status, pos, fit.xmaxdat, fit.ymaxdat, fit.xstrelm, fit.ystrelm, fit.xendelm, fit.yendelm))
        return;
    // Set before any work so that a caller reading INFO after an early error sees a value that is
    // not a finished code.
    info = INFO_RUNNING;
    const int n = fit.n;
    const std::int64_t m = fit.m;
    const float tol = fit.tolerance;
    // The Jacobian is stored column by column with leading dimension M: element (i, j) is at i + j
    // * M, e.g. M = 10 puts (2, 3) at 32.
    auto fjac = [&](std::int64_t i, int j) -> float& { return w.fjac[i + static_cast<std::int64_t>(j) * m]; };

    // Every free parameter starts at the origin of its scaled axis.
    for (int i = 0; i < fit.npar; ++i)
        if (!fit.constrained[i]) params[i] = ORIGIN;

    int calls = 0;
    int skipped = 0; // trial steps not evaluated because they were not finite
    int stop = 0;
    double ssq = 0.0;
    double ssq_accepted = 0.0;
    bool model_current = true; // MODEL belongs to the accepted parameters
    // Status for the internal numeric helpers, kept apart from the caller's STATUS.
    std::int32_t local = STATUS_GOOD;

    // Ends the fit with CODE (3 when a bad status ends it): MODEL and the
    // sum of squares of the accepted point, PARAMS back in real units.
    auto finish = [&](int code) {
        // Trial and Jacobian evaluations overwrite MODEL, so the copy saved at the last accepted
        // point is put back.
        if (!model_current) keep_model(fit, model, w.saved, false);
        sum_of_squares = static_cast<float>(ssq_accepted);
        calls_made = calls;
        bool finite = true;
        for (int i = 0; i < fit.npar; ++i) {
            if (!fit.constrained[i]) params[i] = (params[i] - ORIGIN) * fit.scales[i] + fit.p0[i];
            finite = finite && std::isfinite(params[i]);
        }
        // Parameters that are not numbers are never reported as a result.
        if (!finite && status == STATUS_GOOD) st_error(status, ST_MA + 1014, pos);
        // Any bad status overrides the termination code with 3.
        info = status != STATUS_GOOD ? 3 : code;
        // The reported value is the root mean square residual; e.g. a sum of squares of 8 over M =
        // 2 residuals gives 2.
        if (info != 3 && fit.verbosity > 0)
            io_write(io_fmt("('INFO: Average mis-fit per element = ', g14.7)",
                            {static_cast<float>(std::sqrt(ssq_accepted / static_cast<double>(m)))}),
                     status);
    };

    // First evaluation, at the origin of every axis, i.e. at the caller's starting parameters.
    ma_modelresid(fit, params, stop, model, w.fvec, ssq, status);
    calls = 1;
    ssq_accepted = ssq;
    if (status != STATUS_GOOD || stop != 0) return finish(3);
    if (!std::isfinite(ssq)) {
        st_error(status, ST_MA + 1014, pos);
        return finish(3);
    }
    keep_model(fit, model, w.saved, true);
    float fnorm = static_cast<float>(std::sqrt(ssq)); // the norm of the residuals
    // PAR is the damping parameter; it starts at zero, which gives an undamped step when the bound
    // allows it.
    float par = 0.0f;
    float delta = 0.0f;
    float xnorm = 0.0f;
    int iter = 1;
    if (fit.verbosity > 0) io_write(io_fmt("('INFO: Iteration = ', i6)", {iter}), status);

    for (;;) {
        // The Jacobian at the accepted point and its QR factorisation.
        ma_jacobian(fit, params, w.fvec, stop, model, w.wa4, w.fjac, calls, status);
        model_current = false;
        if (status != STATUS_GOOD || stop != 0) return finish(3);
        // As used below, WA1 receives the diagonal of R, WA2 the column norms of the Jacobian and
        // IPVT the column pivots.
        ma_qr(m, n, w.fjac, m, true, w.ipvt, n, w.wa1, w.wa2, w.wa3, local);
        // A Jacobian column that is not finite has a norm that is not.
        for (int j = 0; j < n; ++j)
            if (!std::isfinite(w.wa2[j])) {
                st_error(status, ST_MA + 1014, pos);
                return finish(3);
            }

        free_to(fit, params, w.trial); // x, the free parameters (trial is free here)
        const float* x = w.trial;
        if (iter == 1) {
            // Scale by the column norms; the first step bound from them.
            for (int j = 0; j < n; ++j) w.diag[j] = w.wa2[j] == 0.0f ? 1.0f : w.wa2[j];
            for (int j = 0; j < n; ++j) w.wa3[j] = w.diag[j] * x[j];
            xnorm = norm(n, w.wa3, local);
            // Initial step bound: FACTOR times the scaled length of the starting point; e.g.
            // FACTOR 100 and XNORM 5 give 500.
            delta = fit.factor * xnorm;
            if (delta == 0.0f) delta = fit.factor;
        }

        // QTF := the first N elements of Q-transposed times the residuals.
        std::copy(w.fvec, w.fvec + m, w.wa4);
        for (int j = 0; j < n; ++j) {
            // The reflection still needs the value stored on the diagonal, so the diagonal of R
            // from WA1 is written there only after it has been applied.
            if (fjac(j, j) != 0.0f) {
                const float temp = static_cast<float>(-ma_dot(m - j, &fjac(j, j), w.wa4 + j) / fjac(j, j));
                ma_axpy(m - j, temp, &fjac(j, j), w.wa4 + j);
            }
            fjac(j, j) = w.wa1[j];
            w.qtf[j] = w.wa4[j];
        }

        // The gradient test (a perfect fit has converged too).
        float gnorm = 0.0f;
        // GNORM is the largest absolute cosine between the residual vector and a Jacobian column;
        // columns with zero norm are skipped.
        if (fnorm != 0.0f) {
            for (int j = 0; j < n; ++j) {
                const int l = w.ipvt[j];
                if (w.wa2[l] == 0.0f) continue;
                double sum = 0.0;
                for (int i = 0; i <= j; ++i) sum += static_cast<double>(fjac(i, j)) * (w.qtf[i] / fnorm);
                gnorm = std::max(gnorm, static_cast<float>(std::fabs(sum / w.wa2[l])));
            }
        }
        if (gnorm <= tol || fnorm == 0.0f) return finish(-3);
        // The scales only ever grow, keeping earlier column norms as lower bounds.
        for (int j = 0; j < n; ++j) w.diag[j] = std::max(w.diag[j], w.wa2[j]);

        float ratio = 0.0f;
        do {
            // The step for the present bound and its trial point.
            ma_lmpar(n, w.fjac, m, w.ipvt, w.diag, w.qtf, delta, par, w.wa1, w.wa2, w.wa3, w.wa4, local);
            free_to(fit, params, w.wa3);
            bool finite = true;
            for (int j = 0; j < n; ++j) {
                // The step is negated, and WA2 becomes the trial point x + p.
                w.wa1[j] = -w.wa1[j];
                w.wa2[j] = w.wa3[j] + w.wa1[j];
                finite = finite && std::isfinite(w.wa2[j]);
            }
            for (int j = 0; j < n; ++j) w.wa3[j] = w.diag[j] * w.wa1[j];
            const float pnorm = norm(n, w.wa3, local);
            // On the first iteration the bound is shrunk to the length of the first step.
            if (iter == 1) delta = std::min(delta, pnorm);

            // An unevaluated or non-finite trial keeps an infinite norm, which makes ACTRED -1 and
            // so rejects the step.
            float fnorm1 = std::numeric_limits<float>::infinity();
            double ssq1 = 0.0;
            if (finite) {
                std::copy(params, params + fit.npar, w.trial);
                free_from(fit, w.wa2, w.trial);
                ma_modelresid(fit, w.trial, stop, model, w.wa4, ssq1, status);
                ++calls;
                model_current = false;
                if (status != STATUS_GOOD || stop != 0) return finish(3);
                // The trial point is read back because the model function may have changed
                // parameter values.
                free_to(fit, w.trial, w.wa2); // the model function may have adjusted them
                for (int j = 0; j < n; ++j) finite = finite && std::isfinite(w.wa2[j]);
                if (finite && std::isfinite(ssq1)) fnorm1 = static_cast<float>(std::sqrt(ssq1));
            } else {
                ++skipped; // a step that is not finite is rejected unevaluated
            }

            // Actual and predicted reductions.
            float actred = -1.0f;
            // The actual reduction is only computed when the new norm is below ten times the old;
            // e.g. FNORM 2 and FNORM1 1 give 1 - 0.25 = 0.75.
            if (P1 * fnorm1 < fnorm) actred = 1.0f - (fnorm1 / fnorm) * (fnorm1 / fnorm);
            for (int j = 0; j < n; ++j) {
                w.wa3[j] = 0.0f;
                const float temp = w.wa1[w.ipvt[j]];
                // WA3 becomes R times the pivoted step, from which the predicted reduction
                // follows.
                for (int i = 0; i <= j; ++i) w.wa3[i] += fjac(i, j) * temp;
            }
            const float temp1 = norm(n, w.wa3, local) / fnorm;
            const float temp2 = std::sqrt(par) * pnorm / fnorm;
            // Dividing by P5 doubles the damping term.
            const float prered = temp1 * temp1 + temp2 * temp2 / P5;
            const float dirder = -(temp1 * temp1 + temp2 * temp2);
            // A zero predicted reduction gives ratio 0, which counts as a failed step.
            ratio = prered != 0.0f ? actred / prered : 0.0f;

            // Update the step bound.
            if (ratio <= P25) {
                // For a poor step the bound shrinks by a factor between 0.1 and 0.5; when the
                // actual reduction is negative the factor comes from DIRDER, and dividing PAR by
                // it increases the damping.
                float temp = actred >= 0.0f ? P5 : P5 * dirder / (dirder + P5 * actred);
                if (P1 * fnorm1 >= fnorm || temp < P1) temp = P1;
                delta = temp * std::min(delta, pnorm / P1);
                par = par / temp;
            } else if (par == 0.0f || ratio >= P75) {
                // A good step, or an undamped one, lets the bound grow to twice the step length
                // and halves PAR.
                delta = pnorm / P5;
                par = P5 * par;
            }

            // A successful step is accepted.
            if (ratio >= P0001) {
                // On acceptance the residuals, the scaled length of x, the norm, the sum of
                // squares and the saved model all move to the trial point together.
                free_from(fit, w.wa2, params);
                std::copy(w.wa4, w.wa4 + m, w.fvec);
                for (int j = 0; j < n; ++j) w.wa2[j] = w.diag[j] * w.wa2[j];
                xnorm = norm(n, w.wa2, local);
                fnorm = fnorm1;
                ssq_accepted = ssq1;
                keep_model(fit, model, w.saved, true);
                model_current = true;
                ++iter;
                if (fit.verbosity == 1)
                    io_write(io_fmt("('INFO: Iteration = ', i6, ' Sum of squares = ', g14.7)",
                                    {iter, static_cast<float>(ssq1)}),
                             status);
                else if (fit.verbosity >= 2)
                    io_write(io_fmt("('INFO: Iteration = ', i6)", {iter}), status);
            }

            // Convergence, then the limits of the tolerance and of the calls.
            const bool reduced = std::fabs(actred) <= tol && prered <= tol && P5 * ratio <= 1.0f;
            int code = INFO_RUNNING;
            if (reduced) code = 0;
            // A bound that is small relative to x gives -1, or -2 when the reduction test also
            // passed.
            if (delta <= tol * xnorm) code = reduced ? -2 : -1;
            if (code != INFO_RUNNING) return finish(code);
            // Skipped steps count against the call limit, so that repeated non-finite steps still
            // stop the loop.
            if (calls + skipped >= fit.max_fun_calls) code = 4;
            if (std::fabs(actred) <= EPSMCH && prered <= EPSMCH && P5 * ratio <= 1.0f) code = 5;
            // Later tests overwrite earlier codes; e.g. when both the call limit and the bound
            // test hold, the result is 6.
            if (delta <= EPSMCH * xnorm) code = 6;
            if (gnorm <= EPSMCH) code = 7;
            if (code != INFO_RUNNING) return finish(code);
        } while (ratio < P0001);
    }
}

void ma_modelfit(int verbosity, MaModelFunction model_function, bool mask_flag, bool weight_flag,
                 bool subtract_flag, int xmaxdat, int ymaxdat, const float* data, const MaskByte* mask,
                 const float* sigma, int xstrelm, int ystrelm, int xendelm, int yendelm, int mode, int max_fun_calls,
                 float tolerance, float factor, float epsfcn, void* user1, void* user2, void* user3, void* user4,
                 int npar, const bool* constrained, const float* scales, int xmaxmod, int ymaxmod, bool aligned,
                 float* params, float* model, int& info, int& calls_made, float& sum_of_squares,
                 std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_MODELFIT V0.8 ";
    if (ma_bad_region(status, pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm)) return;
    if (max_fun_calls < 1) {
        ma_diagnostic(io_fmt("('max_fun_calls = ', i10)", {max_fun_calls}));
        return st_error(status, ST_MA + 17, pos);
    }
    const int nx = xendelm - xstrelm + 1;
    const int ny = yendelm - ystrelm + 1;
    // The model must span the region; e.g. XSTRELM 11 and XENDELM 20 need XMAXMOD of at least 20
    // when aligned and 10 otherwise.
    if (xmaxmod < (aligned ? xendelm : nx)) {
        ma_diagnostic(io_fmt("('xmaxmod = ', i10)", {xmaxmod}));
        return st_error(status, ST_MA + 5, pos);
    }
    if (ymaxmod < (aligned ? yendelm : ny)) return st_error(status, ST_MA + 6, pos);

    // What is to be fitted: N free parameters, M residuals.
    int n = 0;
    for (int i = 0; i < npar; ++i)
        if (!constrained[i]) ++n;
    std::int64_t m = static_cast<std::int64_t>(nx) * ny;
    bool sigma_bad = false;
    // With masking or weighting, M is recounted; deviations are checked only for the elements that
    // are not masked.
    if (mask_flag || weight_flag) m = 0;
    for (int y = ystrelm; y <= yendelm && (mask_flag || weight_flag); ++y) {
        // Data rows are XMAXDAT long; X runs from XSTRELM - 1 as a 0-based column.
        const std::int64_t row = static_cast<std::int64_t>(y - 1) * xmaxdat;
        for (int x = xstrelm - 1; x < xendelm; ++x) {
            if (mask_flag && mask[row + x] != 0) continue;
            ++m;
            // A residual cannot be divided by a deviation that is not positive.
            if (weight_flag && !(sigma[row + x] > 0.0f && std::isfinite(sigma[row + x]))) sigma_bad = true;
        }
    }
    // No free parameter: there is nothing to fit, PARAMS are left unchanged and no error status is
    // set.
    if (n == 0) {
        info = -10;
        return;
    }
    // Scales are checked only for free parameters, since only those are transformed.
    for (int i = 0; i < npar; ++i)
        if (!constrained[i] && !(scales[i] != 0.0f && std::isfinite(scales[i])))
            return st_error(status, ST_MA + 21, pos);
    if (sigma_bad) return st_error(status, ST_MA + 1014, pos);
    if (n > m) {
        info = 1;
        io_write("ERROR: More variable parameters than unmasked data values", status);
        return;
    }

    // Work space; sizes in 64 bits, a product that overflows is refused.
    const std::int64_t mn = product(m, n);
    const std::int64_t region = static_cast<std::int64_t>(nx) * ny;
    // An overflowed size is requested as INT64_MAX.
    IoBlock<float> fjac(mn < 0 ? INT64_MAX : mn, status);
    IoBlock<int> ipvt(n, status);
    IoBlock<float> fvec(m, status);
    IoBlock<float> diag(n, status);
    IoBlock<float> qtf(n, status);
    IoBlock<float> p0(npar, status);
    IoBlock<float> wa1(n, status);
    IoBlock<float> wa2(n, status);
    IoBlock<float> wa3(n, status);
    IoBlock<float> wa4(m, status);
    IoBlock<float> trial(npar, status);
    IoBlock<float> saved(region, status);
    IoBlock<float> real(npar, status);
    // Any allocation that fails is reported through INFO 2.
    if (status != STATUS_GOOD) {
        info = 2;
        return;
    }
    // The starting values are kept as P0, because ma_modelmin overwrites the free parameters with
    // ORIGIN.
    std::copy(params, params + npar, p0.data());

    const MaFitProblem fit{verbosity, model_function, mask_flag, weight_flag, subtract_flag, xmaxdat, ymaxdat,
                           data, mask, sigma, xstrelm, ystrelm, xendelm, yendelm, mode, max_fun_calls, tolerance,
                           factor, epsfcn, user1, user2, user3, user4, npar, n, m, constrained, scales, xmaxmod,
                           ymaxmod, aligned, p0.data(), real.data()};
    const MaFitWork work{fjac.data(), ipvt.data(), fvec.data(), diag.data(), qtf.data(), wa1.data(),
                         wa2.data(),  wa3.data(),  wa4.data(),  trial.data(), saved.data()};
    ma_modelmin(fit, work, params, model, info, calls_made, sum_of_squares, status);

    // Codes 1 and 2 return earlier with their own handling; -3 to 0 end without a message here.
    switch (info) {
    case 3: io_write("ERROR: The model function has set termination", status); break;
    case 4: io_write("WARNING: Too many calls to the calculating function", status); break;
    case 5: io_write("WARNING: 'tolerance' is too small. No further minimisation is possible", status); break;
    case 6: io_write("WARNING: No further improvement in solution is possible", status); break;
    case 7: io_write("WARNING: 'RESIDUALS' is orthogonal to the Jacobian (to machine precision)", status); break;
    default: break;
    }
}
