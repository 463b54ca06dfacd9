// The 2-D fit driver: fits the model to the unmasked pixels of the region
// and derives the integrated intensities of its features.
#include "ops/fitting/qto_fitting.hpp"

#include "io/io.hpp"
#include "ma/ma.hpp"
#include "ops/diffraction/qto_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Used only in the closed-form volume of a 2-D Gaussian, 2π·height·sd1·sd2.
constexpr float two_pi = 2.0f * 3.1415925f;

// Appends one result; false (after one warning) when the arrays are full.
bool add_result(int max_results, int& num_results, float value, float* results, bool& warned,
                std::int32_t& status)
{
    // Once the array is full, each later call returns false without writing, and the warning
    // appears only once because warned stays true. The row-line loop uses the false return to stop
    // adding orders.
    if (num_results >= max_results) {
        if (!warned) io_write("WARNING: Too many results: only the first 100 are kept", status);
        warned = true;
        return false;
    }
    results[num_results] = value;
    ++num_results;
    return true;
}

} // namespace

// Fits the model by calling ma_modelfit with qto_funqalto as the callback. It then walks the
// features in order and turns each into one or more integrated intensities, held in results. The
// integrals of the polar features come from qto_pgauint over the fitted region.
void qto_lsqqalto(float x_pixel_size, float y_pixel_size, int xmaxdat, int ymaxdat, const float* xaxis,
                  const float* yaxis, const float* data, const float* variances, const MaskByte* mask,
                  int xstrelm, int ystrelm, int xendelm, int yendelm, float /*alpha*/, bool weighted_fit,
                  float itsperpar, int max_parameters, int num_parameters, int max_results, int& num_results,
                  const std::int32_t* info, const bool* constraints, const float* scale_factors, float* params,
                  float* /*param_err*/, float* results, float* result_err, std::string* resnames, int& numiter,
                  float& /*chisqr*/, float* model, float* /*covariance*/, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_LSQQALTO V0.10";
    if (st_bad(status, pos)) return;
    int code = 0;
    // The first failing check sets the code. Both a bad x range and too many parameters report
    // ST_QTO + 5.
    if (std::min({xmaxdat, max_parameters, max_results}) < 1)
        code = 1;
    else if (ymaxdat < 1)
        code = 2;
    else if (xstrelm <= 0 || xstrelm > xendelm || xendelm > xmaxdat)
        code = 5;
    else if (ystrelm <= 0 || ystrelm > yendelm || yendelm > ymaxdat)
        code = 6;
    else if (num_parameters > max_parameters)
        code = 5;
    if (code != 0) return st_error(status, ST_QTO + code, pos);

    QtoGeometry g;
    qto_inq_geometry(g, status);
    if (status != STATUS_GOOD) return st_save(pos);
    const float distance = g.sample_distance;

    // Example: 6 parameters with itsperpar 20 allow 120 function calls. The call below raises a
    // result of 0 to 1.
    const int max_calls = static_cast<int>(std::lround(static_cast<double>(num_parameters) * itsperpar));
    // This shape block is shared with qto_funqalto and qto_feature, which read the pixel sizes
    // from it on every model evaluation, so the sizes must be stored before the fit starts.
    QtoLsqinc& shape = kelb_qto_lsqinc();
    shape.x_pixel_size = x_pixel_size;
    shape.y_pixel_size = y_pixel_size;

    // The standard deviation of each pixel for a weighted fit.
    std::vector<float> sigma;
    // Pixels outside the region keep a sigma of 0. Negative variances are clamped to 0 before the
    // square root.
    if (weighted_fit) {
        sigma.assign(static_cast<std::size_t>(xmaxdat) * static_cast<std::size_t>(ymaxdat), 0.0f);
        Array2<const float> var(variances, xmaxdat, ymaxdat);
        Array2<float> sd(sigma.data(), xmaxdat, ymaxdat);
        for (int y = ystrelm; y <= yendelm; ++y)
            for (int x = xstrelm; x <= xendelm; ++x) sd(x, y) = std::sqrt(std::max(var(x, y), 0.0f));
    }
    // These are passed by address as the callback's user data. qto_funqalto reads user1 as
    // max_parameters, user3 as info and user4 as the axes.
    int max_par = max_parameters;
    int npar = num_parameters;
    QtoModelAxes axes{xaxis, yaxis};
    int fit_info = 0;
    float sum_of_squares = 0.0f;
    numiter = 0;
    // On return, params holds the fitted values and model holds the model for them. numiter counts
    // the function calls made.
    ma_modelfit(2, qto_funqalto, true, weighted_fit, true, xmaxdat, ymaxdat, data, mask,
                weighted_fit ? sigma.data() : nullptr, xstrelm, ystrelm, xendelm, yendelm, 1, std::max(max_calls, 1),
                1.0e-5f, 100.0f, 5.0e-7f, &max_par, &npar, const_cast<std::int32_t*>(info), &axes, num_parameters,
                constraints, scale_factors, xmaxdat, ymaxdat, true, params, model, fit_info, numiter,
                sum_of_squares, status);
    // With no free parameter nothing was evaluated: the model still belongs
    // to the parameters returned.
    if (status == STATUS_GOOD && numiter == 0) {
        // Evaluated directly so that the model array matches params when the fit made no calls.
        int stop = 0;
        qto_funqalto(true, xmaxdat, ymaxdat, data, mask, xstrelm, ystrelm, xendelm, yendelm, &max_par, &npar,
                     const_cast<std::int32_t*>(info), &axes, num_parameters, params, xmaxdat, ymaxdat, true, stop,
                     model, status);
    }
    if (status != STATUS_GOOD) return st_save(pos);
    // A fit problem only warns; the results below are still derived from the returned parameters.
    if (fit_info > 0) io_write("WARNING: Problem fitting the model to the data", status);
    io_write("INFO: Number of function calls = " + io_fmt_i(numiter, 8), status);
    io_write("INFO: Sum of squares = " + io_fmt_g(sum_of_squares, 14, 5), status);

    // Results per feature.
    IoBlock<float> work(std::int64_t{xendelm} * yendelm, status);
    // work is xendelm by yendelm because qto_pgauint uses xendelm as its leading dimension.
    if (status != STATUS_GOOD) return st_save(pos);
    num_results = 0;
    int row_lines = 0;
    bool warned = false;
    // A local copy of the kept centre. The own-centre features below update only this copy, so
    // kept features use the centre of the latest own-centre feature before them, as in
    // qto_feature.
    QtoPolarCentre centre = qto_kept_polar_centre();
    // Stops at the first error.
    for (int feature = 1; feature <= shape.num_features && status == STATUS_GOOD; ++feature) {
        int type = 0, first = 0;
        qto_funtype(max_parameters, info, num_parameters, feature, type, first, status);
        // A feature with no parameter number 1 ends the loop instead of being skipped.
        if (status != STATUS_GOOD || first == 0) break;
        // P(j): the feature's parameters in order from its first.
        auto P = [&](int j) { return first - 1 + j - 1 < num_parameters ? params[first - 1 + j - 1] : 0.0f; };
        // P(j) takes the j-th value from the feature's first position, so it agrees with
        // qto_feature's numbering only when the feature's parameters are stored consecutively in
        // number order. The work buffer and status are shared by every integral.
        auto integral = [&](float height, float x, float y, float rad, float ang) {
            float value = 0.0f;
            qto_pgauint(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xaxis, yaxis, height, x, y,
                        centre.x, centre.y, rad, ang, work.data(), value, status);
            return value;
        };
        switch (type) {
        case QTO_GAUSSIAN:
            // Example: height 2 with sds 3 and 4 gives 2π·2·3·4 ≈ 150.8.
            add_result(max_results, num_results, two_pi * P(3) * P(4) * P(5), results, warned, status);
            break;
        case QTO_POLAR_GAUSSIAN:
            // Sets the centre used by later kept features.
            centre = {P(1), P(2)};
            add_result(max_results, num_results, integral(P(5), P(3), P(4), P(6), P(7)), results, warned, status);
            break;
        case QTO_POLAR_GAUSSIAN_KEPT:
            add_result(max_results, num_results, integral(P(3), P(1), P(2), P(4), P(5)), results, warned, status);
            break;
        // Two results: the peak and its mirror through the centre, which share position and widths
        // and have heights P(5) and P(8).
        case QTO_TWIN_GAUSSIAN:
            centre = {P(1), P(2)};
            add_result(max_results, num_results, integral(P(5), P(3), P(4), P(6), P(7)), results, warned, status);
            add_result(max_results, num_results, integral(P(8), P(3), P(4), P(6), P(7)), results, warned, status);
            break;
        case QTO_TWIN_GAUSSIAN_KEPT:
            add_result(max_results, num_results, integral(P(3), P(1), P(2), P(4), P(5)), results, warned, status);
            add_result(max_results, num_results, integral(P(6), P(1), P(2), P(4), P(5)), results, warned, status);
            break;
        case QTO_ROW_LINE: {
            ++row_lines;
            // std::lround rounds halves away from zero, as round_away does in qto_feature.
            const int low = static_cast<int>(std::lround(static_cast<double>(P(1))));
            const int hig = static_cast<int>(std::lround(static_cast<double>(P(2))));
            centre = {P(3), P(4)};
            const float dx = (P(5) - P(3)) * x_pixel_size;
            const float dy = (P(6) - P(4)) * y_pixel_size;
            const float length = std::sqrt(dx * dx + dy * dy);
            // The negated test also catches NaN.
            if (!(length > 0.0f)) {
                st_error(status, ST_QTO + 21, pos);
                break;
            }
            const float ux = dx / length, uy = dy / length;
            // theta0 is the scattering angle of the row-line centre.
            const float theta0 = std::atan(length / distance);
            for (int k = low; k <= hig && status == STATUS_GOOD; ++k) {
                // Example: order k = 2, ppa 0.01, psh 0.005 give s = −0.025.
                const float s = -(static_cast<float>(k) * P(8) + P(9));
                float x = 0.0f, y = 0.0f;
                qto_cal_projection(distance, x_pixel_size, y_pixel_size, P(3), P(4), ux, uy, std::cos(P(7)) * s,
                                   theta0 + std::sin(P(7)) * s, x, y, status);
                // The height of order k is parameter 13 + k − low. Example: with low −2, order 0
                // is P(15).
                const float value = integral(P(13 + k - low), x, y, P(11), P(12));
                if (status != STATUS_GOOD) break;
                // Once the results are full, the remaining orders are dropped.
                if (!add_result(max_results, num_results, value, results, warned, status)) break;
                // Only row-line results get a name and a zero error here. The name is built from
                // the row-line count and the order.
                resnames[num_results - 1] = "ROW" + io_fmt_i(row_lines, 2) + "I" + io_fmt_i(k, 3);
                result_err[num_results - 1] = 0.0f;
            }
            break;
        }
        default:
            break;
        }
    }
    // st_save(pos) records this routine when any step failed.
    if (status != STATUS_GOOD) st_save(pos);
}
