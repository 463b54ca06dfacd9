// Model evaluations of the least-squares engine: ma_modelresid (one call
// of the model function and the residual vector it gives) and ma_jacobian
// (the forward-difference Jacobian, one evaluation per free parameter).
#include "ma/ma_internal.hpp"

#include "io/dialogue/io_message.hpp"
#include "io/io_format.hpp"
#include "io/io_status.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr float EPSMCH = 2.3842e-7f;
constexpr float ORIGIN = 100.0f; // where every free parameter starts

// The real value of free parameter I whose iteration value is X.
float real_value(const MaFitProblem& fit, int i, float x)
{
    return (x - ORIGIN) * fit.scales[i] + fit.p0[i];
}

// The residuals, row by row, for one combination of the three flags; the
// model is addressed like the data or from the region's first element.
// Returns their number.
template <bool Masked, bool Subtract, bool Weighted>
std::int64_t residual_rows(const MaFitProblem& fit, const float* model, float* residuals)
{
    const int xshift = fit.aligned ? 0 : fit.xstrelm - 1;
    const int yshift = fit.aligned ? 0 : fit.ystrelm - 1;
    std::int64_t k = 0;
    for (int y = fit.ystrelm; y <= fit.yendelm; ++y) {
        const std::int64_t row = static_cast<std::int64_t>(y - 1) * fit.xmaxdat;
        const float* mrow = model + static_cast<std::int64_t>(y - yshift - 1) * fit.xmaxmod;
        for (int x = fit.xstrelm - 1; x < fit.xendelm; ++x) {
            if constexpr (Masked)
                if (fit.mask[row + x] != 0) continue;
            float r = mrow[x - xshift];
            if constexpr (Subtract) r -= fit.data[row + x];
            if constexpr (Weighted) r /= fit.sigma[row + x];
            residuals[k++] = r;
        }
    }
    return k;
}

std::int64_t residual_vector(const MaFitProblem& fit, const float* model, float* residuals)
{
    using Rows = std::int64_t (*)(const MaFitProblem&, const float*, float*);
    static constexpr Rows rows[8] = {
        residual_rows<false, false, false>, residual_rows<false, false, true>, residual_rows<false, true, false>,
        residual_rows<false, true, true>,   residual_rows<true, false, false>, residual_rows<true, false, true>,
        residual_rows<true, true, false>,   residual_rows<true, true, true>,
    };
    return rows[(fit.mask_flag ? 4 : 0) + (fit.subtract_flag ? 2 : 0) + (fit.weight_flag ? 1 : 0)](fit, model,
                                                                                                  residuals);
}

} // namespace

void ma_modelresid(const MaFitProblem& fit, float* params, int& stop, float* model, float* residuals,
                   double& sum_of_squares, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_MODELRESID V0.5 ";
    if (ma_bad_region(status, pos, fit.xmaxdat, fit.ymaxdat, fit.xstrelm, fit.ystrelm, fit.xendelm, fit.yendelm))
        return;

    for (int i = 0; i < fit.npar; ++i)
        fit.real[i] = fit.constrained[i] ? params[i] : real_value(fit, i, params[i]);
    fit.model_function(fit.mask_flag, fit.xmaxdat, fit.ymaxdat, fit.data, fit.mask, fit.xstrelm, fit.ystrelm,
                       fit.xendelm, fit.yendelm, fit.user1, fit.user2, fit.user3, fit.user4, fit.npar, fit.real,
                       fit.xmaxmod, fit.ymaxmod, fit.aligned, stop, model, status);
    // Take back what the model function changed; an unchanged value keeps
    // its iteration value exactly (no rounding through the transform), so
    // the returned parameters are exactly those the model was computed at.
    for (int i = 0; i < fit.npar; ++i) {
        if (fit.constrained[i])
            params[i] = fit.real[i];
        else if (fit.real[i] != real_value(fit, i, params[i]))
            params[i] = (fit.real[i] - fit.p0[i]) / fit.scales[i] + ORIGIN;
    }
    if (st_bad(status, pos)) return;

    const std::int64_t k = residual_vector(fit, model, residuals);
    const double sum = ma_dot(k, residuals, residuals);
    sum_of_squares = sum;
    if (fit.verbosity >= 2)
        io_write(io_fmt("('INFO: Sum of squares = ', g14.7)", {static_cast<float>(sum)}), status);
}

void ma_jacobian(const MaFitProblem& fit, float* params, const float* fvec, int& stop, float* model, float* wa,
                 float* fjac, int& calls_made, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_JACOBIAN V0.4 ";
    if (ma_bad_region(status, pos, fit.xmaxdat, fit.ymaxdat, fit.xstrelm, fit.ystrelm, fit.xendelm, fit.yendelm))
        return;
    const float eps = std::sqrt(std::max(fit.epsfcn, EPSMCH));
    int j = 0;
    for (int i = 0; i < fit.npar; ++i) {
        if (fit.constrained[i]) continue;
        const float temp = params[i];
        float h = eps * std::fabs(temp);
        if (h == 0.0f) h = eps;
        params[i] = temp + h;
        double ssq = 0.0;
        ma_modelresid(fit, params, stop, model, wa, ssq, status);
        ++calls_made;
        params[i] = temp;
        if (status != STATUS_GOOD || stop != 0) return;
        float* column = fjac + static_cast<std::int64_t>(j) * fit.m;
        const float reciprocal = 1.0f / h;
        for (std::int64_t k = 0; k < fit.m; ++k) column[k] = (wa[k] - fvec[k]) * reciprocal;
        ++j;
    }
}
