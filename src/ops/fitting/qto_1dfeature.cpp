// The 1-D model of the multiple 1-D fit: the shape block
// kelb_qto_lsqvorninc (number of features, background order and domain,
// GUI flag of the fit), the evaluation of one feature (qto_1dfeature) and
// the display units of the listing and the vectors.
#include "ops/fitting/qto_fit1d.hpp"

#include "io/io.hpp"
#include "ma/ma.hpp"
#include "ma/surface_fit/ma_surface.hpp"

#include <algorithm>
#include <cmath>

namespace {

// The single shape block, reached by reference through kelb_qto_lsqvorninc, so the fit's settings
// persist between calls.
QtoLsqvorninc shape_block;

// Floors for height and width, so a zero or negative fitted value becomes 1.0e-37 before
// evaluation.
constexpr float TINY = 1.0e-37f;
constexpr float GAUSSIAN_CUTOFF = 5.0f;
constexpr int TABLE_MODE = 1;
// Also the highest parameter number read within a feature; numbers beyond it are ignored.
constexpr int COEFFICIENTS = 100; // coefficient table of the background

} // namespace

QtoLsqvorninc& kelb_qto_lsqvorninc() { return shape_block; }
void qto_lsqvorninc_reset_for_tests() { shape_block = QtoLsqvorninc{}; }

void qto_1dfeature(const QtoLsqvorninc& shape, const QtoModelGrid& grid, int feature, int max_parameters,
                   const float* params, const std::int32_t* info, int num_parameters, float* model,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_1DFEATURE V0.3 ";
    if (st_bad(status, pos)) return;
    const int xmaxmod = grid.sizes.xmaxdat;
    const int xstrelm = grid.region.xstrelm, xendelm = grid.region.xendelm;
    const float* xaxis = grid.xaxis;
    if (xmaxmod < 1 || max_parameters < 1) return st_error(status, ST_QTO + 1, pos);
    if (xstrelm < 1 || xstrelm > xendelm || xendelm > xmaxmod || num_parameters > max_parameters)
        return st_error(status, ST_QTO + 5, pos);

    // The feature's parameters by their number within it.
    std::array<float, COEFFICIENTS> p{};
    int type = 0;
    bool first = false;
    // Parameters of other features, or numbered outside 1 .. COEFFICIENTS, are skipped; the rest
    // land at index number - 1.
    for (int i = 0; i < num_parameters; ++i) {
        const QtoInfoCode code = qto_info_decode(info[i]);
        if (code.feature != feature || code.number < 1 || code.number > COEFFICIENTS) continue;
        p[static_cast<std::size_t>(code.number - 1)] = params[i];
        // The feature's type comes from its parameter number 1; without that parameter nothing is
        // drawn.
        if (code.number == 1) {
            type = code.type;
            first = true;
        }
    }
    if (!first) return;

    const float centre = p[0];
    const float height = std::max(p[1], TINY);
    const float width = std::max(p[2], TINY);
    switch (type) {
    case QTO_1D_GAUSSIAN:
        ma_1dgaussian(xmaxmod, xstrelm, xendelm, height, centre, width, GAUSSIAN_CUTOFF, TABLE_MODE, model, status);
        break;
    case QTO_1D_LORENTZIAN:
        ma_1dlorentzian(xmaxmod, xstrelm, xendelm, height, centre, width, TABLE_MODE, model, status);
        break;
    case QTO_1D_VOIGTIAN:
        ma_1dvoigtian(xmaxmod, xstrelm, xendelm, height, centre, width, std::max(p[3], TINY), TABLE_MODE, model,
                      status);
        break;
    case QTO_1D_EXPDECAY:
        ma_1dexpdecay(xmaxmod, xstrelm, xendelm, height, centre, width, TABLE_MODE, model, status);
        break;
    case QTO_1D_SINUSOID:
        ma_1dsinusoidal(xmaxmod, xstrelm, xendelm, height, centre, width, TABLE_MODE, model, status);
        break;
    case QTO_1D_CHEBYSHEV:
        // The Chebyshev background uses every coefficient of P over the region; the offsets make
        // element XSTRELM the first evaluated.
        ma_cal_polynomial(true, shape.x_min_poly, shape.x_max_poly, COEFFICIENTS, shape.order, p.data(),
                          xendelm - xstrelm + 1, xendelm - xstrelm + 1, xaxis + (xstrelm - 1),
                          model + (xstrelm - 1), status);
        break;
    // An unknown type leaves MODEL untouched.
    default:
        break;
    }
    if (status != STATUS_GOOD) st_save(pos);
}

float qto_vorn_display_value(std::int32_t code, float value, int xstrelm, float step, float start)
{
    switch (qto_info_decode(code).unit) {
    case QTO_UNIT_WIDTH:
        return value * step;
    case QTO_UNIT_POSITION:
        // A position in pixels becomes axis units: 12.5 with XSTRELM 3, step 0.2 and start 10
        // gives (12.5 - 3 + 0.5) * 0.2 + 10 = 12.0.
        return (value - static_cast<float>(xstrelm) + 0.5f) * step + start;
    case QTO_UNIT_DEGREES:
        // Radians to degrees: QTO_PI / 2 shows as 90.
        return value * 180.0f / QTO_PI;
    case QTO_UNIT_HALVED:
        return value * 0.5f;
    default:
        return value;
    }
}
