// The 2-D model: information codes, the model's shape block, the kept
// polar centre, the feature evaluators and the fit callback.
#include "ops/fitting/qto_fitting.hpp"

#include "io/io.hpp"
#include "ma/ma.hpp"
#include "ma/ma_profiles.hpp"
#include "ma/surface_fit/ma_surface.hpp"
#include "ops/diffraction/qto_geometry.hpp"

#include <array>
#include <algorithm>
#include <cmath>
#include <cstdlib>

// ---- Information code ----------------------------------------------------------

QtoInfoCode qto_info_decode(std::int32_t code)
{
    // Decimal digit fields of |code|: the last two digits are the feature, then two for the type,
    // two for the number, one for the constraint flag and one for the unit. Example: 10203 gives
    // feature 3, type 2, number 1, unconstrained, unit 0.
    const std::int64_t v = std::llabs(std::int64_t{code});
    QtoInfoCode out;
    out.feature = static_cast<int>(v % 100);
    out.type = static_cast<int>(v / 100 % 100);
    out.number = static_cast<int>(v / 10000 % 100);
    out.constrained = v / 1000000 % 10 == 1;
    out.unit = static_cast<int>(v / 10000000 % 10);
    return out;
}

// Inverse of the decoding for fields within their digit ranges. The result is never negative.
std::int32_t qto_info_encode(const QtoInfoCode& info)
{
    return 10000000 * info.unit + 1000000 * (info.constrained ? 1 : 0) + 10000 * info.number + 100 * info.type +
           info.feature;
}

// Changes only the millions digit between 0 and 1. Any other digit there leaves the code as it is.
std::int32_t qto_info_constrain(std::int32_t code, bool constrained)
{
    const bool is = std::llabs(std::int64_t{code}) / 1000000 % 10 == 1;
    const bool is_zero = std::llabs(std::int64_t{code}) / 1000000 % 10 == 0;
    if (constrained && is_zero) return code + 1000000;
    if (!constrained && is) return code - 1000000;
    return code;
}

// Cut to the first 10 characters, or padded with spaces to 10.
std::string qto_name10(const std::string& name)
{
    std::string out = name.substr(0, 10);
    out.resize(10, ' ');
    return out;
}

// ---- State ------------------------------------------------------------------

namespace {
// The model's shape block: filled by the driver and read by the callback on every evaluation.
QtoLsqinc lsqinc;
// Written by every own-centre feature and read by the kept forms. It persists between evaluations,
// so the order of the features matters.
QtoPolarCentre kept_centre;

// halves away from zero
int round_away(float v)
{
    // Example: 2.5 gives 3 and −2.5 gives −3.
    return static_cast<int>(std::lround(static_cast<double>(v)));
}
} // namespace

// Hands out the shared block; callers write it in place.
QtoLsqinc& kelb_qto_lsqinc()
{
    return lsqinc;
}

// Every field back to its default-constructed value.
void qto_lsqinc_reset_for_tests()
{
    lsqinc = QtoLsqinc{};
}

// A reference, so writes through it change the kept centre.
QtoPolarCentre& qto_kept_polar_centre()
{
    return kept_centre;
}

void qto_polar_centre_reset_for_tests()
{
    // The centre back to its default-constructed value.
    kept_centre = QtoPolarCentre{};
}

// ---- Fit callback ----------------------------------------------------------------

void qto_funqalto(bool /*mask_flag*/, int /*xmaxdat*/, int /*ymaxdat*/, const float* /*data*/,
                  const MaskByte* /*mask*/, int xstrelm, int ystrelm, int xendelm, int yendelm, void* user1,
                  void* /*user2*/, void* user3, void* user4, int npar, float* params, int xmaxmod, int ymaxmod,
                  bool /*aligned*/, int& stop, float* model, std::int32_t& status)
{
    // The callback never asks the fit to stop.
    stop = 0;
    if (st_bad(status, "Subroutine QTO_FUNQALTO V0.3 ")) return;
    // The user pointers follow the order of qto_lsqqalto's call: user1 is the parameter limit,
    // user3 the info codes and user4 the axes.
    const int max_parameters = *static_cast<const int*>(user1);
    const auto* info = static_cast<const std::int32_t*>(user3);
    const auto* axes = static_cast<const QtoModelAxes*>(user4);
    // The region is zeroed once, and every feature then draws into the same model array.
    ma_rvalue(xmaxmod, ymaxmod, xstrelm, ystrelm, xendelm, yendelm, 0.0f, model, status);
    const QtoLsqinc& s = lsqinc;
    // Features run in number order, so a kept feature uses the centre set by the latest own-centre
    // feature before it.
    for (int feature = 1; feature <= s.num_features && status == STATUS_GOOD; ++feature)
        qto_feature(s.x_pixel_size, s.y_pixel_size, feature, max_parameters, params, info, npar, xmaxmod, ymaxmod,
                    xstrelm, ystrelm, xendelm, yendelm, s.x_order, s.y_order, s.x_min_poly, s.y_min_poly,
                    s.x_max_poly, s.y_max_poly, axes->xaxis, axes->yaxis, model, status);
}

// ---- One feature ------------------------------------------------------------------

void qto_feature(float x_pixel_size, float y_pixel_size, int feature, int /*max_parameters*/, const float* params,
                 const std::int32_t* info, int num_parameters, int xmaxmod, int ymaxmod, int xstrelm, int ystrelm,
                 int xendelm, int yendelm, int x_order, int y_order, float x_min_poly, float y_min_poly,
                 float x_max_poly, float y_max_poly, const float* xaxis, const float* yaxis, float* model,
                 std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_FEATURE V0.6 ";
    if (st_bad(status, pos)) return;

    // The feature's parameters by number; numbers outside 1..99 are ignored.
    std::array<float, 100> p{};
    // held marks which parameter numbers the feature has. Numbers it lacks read as 0.
    std::array<bool, 100> held{};
    // Without a parameter number 1 the type stays 0 and the feature draws nothing.
    int type = 0;
    for (int i = 0; i < num_parameters; ++i) {
        const QtoInfoCode code = qto_info_decode(info[i]);
        // If a number appears twice, the later entry wins.
        if (code.feature != feature || code.number < 1 || code.number > 99) continue;
        p[static_cast<std::size_t>(code.number)] = params[i];
        held[static_cast<std::size_t>(code.number)] = true;
        if (code.number == 1) type = code.type;
    }
    auto P = [&](int j) { return p[static_cast<std::size_t>(j)]; };
    // The cutoff passed to every Gaussian evaluator here.
    constexpr float cutoff = 4.0f;
    constexpr int mode = 1;
    // Binding a reference means the own-centre cases below update the kept centre for later
    // features.
    QtoPolarCentre& centre = kept_centre;

    switch (type) {
    case QTO_GAUSSIAN: {
        // Clamped to a tiny positive value so that the height and widths stay above zero.
        const float height = std::max(P(3), 1.0e-37f);
        const float sd1 = std::max(P(4), 1.0e-37f);
        const float sd2 = std::max(P(5), 1.0e-37f);
        ma_2dgaussian(xmaxmod, ymaxmod, xstrelm, ystrelm, xendelm, yendelm, xaxis, yaxis, height, P(1), P(2), sd1,
                      sd2, P(6), cutoff, mode, model, status);
        break;
    }
    case QTO_POLAR_GAUSSIAN:
        centre = {P(1), P(2)};
        ma_2dpolargau(xmaxmod, ymaxmod, xstrelm, ystrelm, xendelm, yendelm, xaxis, yaxis, P(5), P(3), P(4),
                      centre.x, centre.y, P(6), P(7), cutoff, mode, model, status);
        break;
    case QTO_POLAR_GAUSSIAN_KEPT:
        ma_2dpolargau(xmaxmod, ymaxmod, xstrelm, ystrelm, xendelm, yendelm, xaxis, yaxis, P(3), P(1), P(2),
                      centre.x, centre.y, P(4), P(5), cutoff, mode, model, status);
        break;
    case QTO_TWIN_GAUSSIAN:
    case QTO_TWIN_GAUSSIAN_KEPT: {
        // The own form starts with its centre in P(1), P(2), which moves the peak's parameters up
        // by 2.
        const bool own = type == QTO_TWIN_GAUSSIAN;
        if (own) centre = {P(1), P(2)};
        const int o = own ? 2 : 0; // offset of the peak's parameters
        const float x = P(1 + o), y = P(2 + o);
        ma_2dpolargau(xmaxmod, ymaxmod, xstrelm, ystrelm, xendelm, yendelm, xaxis, yaxis, P(3 + o), x, y,
                      centre.x, centre.y, P(4 + o), P(5 + o), cutoff, mode, model, status);
        // The mirror peak is the point reflection through the centre, with height P(6 + o).
        // Example: centre (100, 100) and peak (110, 95) give (90, 105).
        ma_2dpolargau(xmaxmod, ymaxmod, xstrelm, ystrelm, xendelm, yendelm, xaxis, yaxis, P(6 + o),
                      2.0f * centre.x - x, 2.0f * centre.y - y, centre.x, centre.y, P(4 + o), P(5 + o), cutoff,
                      mode, model, status);
        break;
    }
    case QTO_CHEBYSHEV: {
        // Code 9 reports an x order out of range and code 10 a y order.
        if (x_order > QTO_MAX_CHEBYSHEV_ORDER) return st_error(status, ST_QTO + 9, pos);
        if (y_order > QTO_MAX_CHEBYSHEV_ORDER) return st_error(status, ST_QTO + 10, pos);
        if (x_order < 0) return st_error(status, ST_QTO + 9, pos);
        if (y_order < 0) return st_error(status, ST_QTO + 10, pos);
        // The surface's coefficients must all be in the list.
        const int ncoef = (x_order + 1) * (y_order + 1);
        // Example: x order 2 and y order 1 need 6 coefficients, numbered 1 to 6.
        if (ncoef > 99) return st_error(status, ST_QTO + 13, pos);
        for (int j = 1; j <= ncoef; ++j)
            if (!held[static_cast<std::size_t>(j)]) return st_error(status, ST_QTO + 13, pos);
        constexpr int table = QTO_MAX_CHEBYSHEV_ORDER + 1;
        // Y index fastest in the table, as the surface evaluator reads it.
        std::vector<float> coeffs(static_cast<std::size_t>(table * table), 0.0f);
        for (int k = 0; k <= y_order; ++k)
            for (int i = 0; i <= x_order; ++i)
                coeffs[static_cast<std::size_t>(k + table * i)] = P(1 + i + (x_order + 1) * k);
        const int rows = yendelm - ystrelm + 1;
        // Two scratch blocks for the surface evaluator, sized from the x order and the number of
        // rows.
        IoBlock<float> work1(x_order + 1, status);
        IoBlock<float> work(std::int64_t{x_order + 1} * std::max(rows, 1), status);
        if (status != STATUS_GOOD) return st_save(pos);
        ma_cal_2dchebyshev(true, x_min_poly, y_min_poly, x_max_poly, y_max_poly, table, table, coeffs.data(),
                           x_order, y_order, xmaxmod, ymaxmod, xstrelm, ystrelm, xendelm, yendelm, x_order + 1,
                           rows, xaxis, yaxis, model, work.data(), work1.data(), status);
        break;
    }
    case QTO_ROW_LINE: {
        // The orders are rounded away from zero.
        const int low = round_away(P(1));
        const int hig = round_away(P(2));
        const float sdr = std::max(P(11), 0.0f);
        const float sda = std::max(P(12), 0.0f);
        centre = {P(3), P(4)};
        constexpr int max_order = 100;
        // Orders beyond ±100 would fall outside the heights table.
        if (low < -max_order || low > max_order || hig < -max_order || hig > max_order)
            return st_error(status, ST_QTO + 5, pos);
        // Every order's height must be held by the feature.
        for (int k = low; k <= hig; ++k) {
            // The height of order k is parameter 13 + k − low, and numbers above 99 cannot be
            // held.
            const int j = 13 + k - low;
            if (j > 99 || !held[static_cast<std::size_t>(j)]) return st_error(status, ST_QTO + 5, pos);
        }
        // Indexed by k + max_order, so orders −100..100 map to 0..200.
        std::array<float, 2 * max_order + 1> heights{};
        for (int k = low; k <= hig; ++k) heights[static_cast<std::size_t>(k + max_order)] = P(13 + k - low);
        qto_rowline(x_pixel_size, y_pixel_size, xmaxmod, ymaxmod, xstrelm, ystrelm, xendelm, yendelm, 1, max_order,
                    low, hig, P(3), P(4), P(5), P(6), P(7), P(8), P(9), P(10), sdr, sda, heights.data(), xaxis,
                    yaxis, model, status);
        break;
    }
    default:
        break;
    }
    if (status != STATUS_GOOD) st_save(pos);
}

// ---- Type look-up -------------------------------------------------------------------

void qto_funtype(int max_parameters, const std::int32_t* info, int num_parameters, int feature, int& type,
                 int& first, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_FUNTYPE V0.1 ";
    if (st_bad(status, pos)) return;
    // Codes: 1 for a non-positive limit, 5 for a count outside 1..max_parameters.
    if (max_parameters <= 0) return st_error(status, ST_QTO + 1, pos);
    if (num_parameters < 1 || num_parameters > max_parameters) return st_error(status, ST_QTO + 5, pos);
    type = 0;
    first = 0;
    // Returns the 1-based position of the first entry with number 1. When no entry has it, type
    // and first stay 0.
    for (int i = 1; i <= num_parameters; ++i) {
        const QtoInfoCode code = qto_info_decode(info[i - 1]);
        if (code.feature == feature && code.number == 1) {
            type = code.type;
            first = i;
            return;
        }
    }
}

// ---- Row line ------------------------------------------------------------------------

void qto_rowline(float x_pixel_size, float y_pixel_size, int xmaxmod, int ymaxmod, int xstrelm, int ystrelm,
                 int xendelm, int yendelm, int mode, int max_order, int low, int hig, float xc, float yc,
                 float xce, float yce, float ang, float ppa, float psh, float rat, float sdr, float sda,
                 const float* heights, const float* xaxis, const float* yaxis, float* model, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_ROWLINE V0.4 ";
    if (st_bad(status, pos)) return;
    int code = 0;
    // The first failing check sets the code: 5 for x or order limits, 6 for y, 1 or 2 for sizes,
    // 13 for low above hig.
    if (xstrelm <= 0 || xendelm > xmaxmod || std::abs(low) > max_order || std::abs(hig) > max_order)
        code = 5;
    else if (ystrelm <= 0 || yendelm > ymaxmod)
        code = 6;
    else if (xstrelm > xendelm)
        code = 5;
    else if (ystrelm > yendelm)
        code = 6;
    else if (xmaxmod <= 0 || max_order <= 0)
        code = 1;
    else if (ymaxmod <= 0)
        code = 2;
    else if (low > hig)
        code = 13;
    if (code != 0) return st_error(status, ST_QTO + code, pos);

    QtoGeometry g;
    qto_inq_geometry(g, status);
    if (status != STATUS_GOOD) return st_save(pos);
    const float distance = g.sample_distance;

    const float dx = (xce - xc) * x_pixel_size;
    const float dy = (yce - yc) * y_pixel_size;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A row-line centre on the beam centre has no radial direction.
    if (!(length > 0.0f)) return st_error(status, ST_QTO + 21, pos);
    const float ux = dx / length, uy = dy / length;
    const float theta0 = std::atan(length / distance);
    // The second pass mirrors each order across the row line by negating the angle a, and scales
    // its height by rat.
    for (int mirror = 0; mirror < 2 && status == STATUS_GOOD; ++mirror) {
        for (int k = low; k <= hig && status == STATUS_GOOD; ++k) {
            // The angular offset of order k from the row-line centre.
            const float s = -(static_cast<float>(k) * ppa + psh);
            const float a = (mirror == 0 ? 1.0f : -1.0f) * std::cos(ang) * s;
            const float b = theta0 + std::sin(ang) * s;
            float x = 0.0f, y = 0.0f;
            qto_cal_projection(distance, x_pixel_size, y_pixel_size, xc, yc, ux, uy, a, b, x, y, status);
            // heights must hold 2·max_order + 1 values, indexed from −max_order.
            const float height = heights[k + max_order] * (mirror == 0 ? 1.0f : rat);
            ma_2dpolargau(xmaxmod, ymaxmod, xstrelm, ystrelm, xendelm, yendelm, xaxis, yaxis, height, x, y, xc, yc,
                          sdr, sda, 4.0f, mode, model, status);
        }
    }
    if (status != STATUS_GOOD) st_save(pos);
}

// Maps the angles (a, b) to pixel coordinates. p is the tangential offset and q the radial offset
// along (ux, uy). Example: a = 0 and b = theta0 give q = distance·tan(theta0), the centre's radial
// length, which puts (x, y) back on the row-line centre.
void qto_cal_projection(float distance, float x_pixel_size, float y_pixel_size, float xc, float yc, float ux,
                        float uy, float a, float b, float& x, float& y, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_CAL_PROJECTION V0.1 ";
    if (st_bad(status, pos)) return;
    constexpr float half_pi = 1.5707963f;
    if (distance <= 0.0f || x_pixel_size <= 0.0f) return st_error(status, ST_QTO + 21, pos);
    if (y_pixel_size <= 0.0f) return st_error(status, ST_QTO + 22, pos);
    // Both angles must lie within ±π/2 so the tangents stay finite. NaN fails the test.
    if (!(a >= -half_pi && a <= half_pi)) return st_error(status, ST_QTO + 21, pos);
    if (!(b >= -half_pi && b <= half_pi)) return st_error(status, ST_QTO + 22, pos);
    const float p = -distance * std::tan(a);
    const float q = distance * std::tan(b) / std::cos(a);
    x = xc + (q * ux + p * uy) / x_pixel_size;
    y = yc + (q * uy - p * ux) / y_pixel_size;
}

// ---- Integral of one polar Gaussian --------------------------------------------------

void qto_pgauint(int xmaxmod, int ymaxmod, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* xaxis,
                 const float* yaxis, float height, float x, float y, float xc, float yc, float rad, float ang,
                 float* work, float& integral, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_PGAUINT V0.1 ";
    if (st_bad(status, pos)) return;
    int code = 0;
    if (xstrelm <= 0 || xendelm > xmaxmod)
        code = 5;
    else if (ystrelm <= 0 || yendelm > ymaxmod)
        code = 6;
    else if (xstrelm > xendelm)
        code = 5;
    else if (ystrelm > yendelm)
        code = 6;
    else if (ymaxmod <= 0)
        code = 2;
    if (code != 0) return st_error(status, ST_QTO + code, pos);
    // work is treated as xendelm by yendelm and zeroed over the region before the single peak is
    // drawn into it.
    ma_rvalue(xendelm, yendelm, xstrelm, ystrelm, xendelm, yendelm, 0.0f, work, status);
    ma_2dpolargau(xendelm, yendelm, xstrelm, ystrelm, xendelm, yendelm, xaxis, yaxis, height, x, y, xc, yc, rad,
                  ang, 4.0f, 1, work, status);
    if (status != STATUS_GOOD) return st_save(pos);
    // Summed in double over the region only.
    double sum = 0.0;
    Array2<const float> w(work, xendelm, yendelm);
    for (int j = ystrelm; j <= yendelm; ++j)
        for (int i = xstrelm; i <= xendelm; ++i) sum += w(i, j);
    integral = static_cast<float>(sum);
}
