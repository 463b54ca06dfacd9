// The 2-D Chebyshev surface of the fit: gathering the unmasked pixels of a
// region row by row (qto_subfitcheby), fitting a surface of given orders
// to them (qto_fitchebyshev), and SURFACE POLYNOMIAL of the FIT sub-menu
// (qto_chebyshev), which asks the orders, fits the surface to the data and
// writes it over the region of the memory. No state is kept.
#include "ops/fitting/qto_fitting.hpp"

#include "io/io.hpp"
#include "ma/surface_fit/ma_surface.hpp"
#include "menu/qto_calling.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

void qto_subfitcheby(const QtoModelGrid& grid, const float* data, const MaskByte* mask, int max_points, int max_rows,
                     int& num_rows, int* points_per_row, float* x_values, float* y_values, float* data_values,
                     std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_SUBFITCHEBY V0.1 ";
    if (qto_region_bad(grid.sizes, grid.region, pos, status)) return;
    const int xmaxdat = grid.sizes.xmaxdat, ymaxdat = grid.sizes.ymaxdat;
    const auto [xstrelm, ystrelm, xendelm, yendelm] = grid.region;
    const float* xaxis = grid.xaxis;
    const float* yaxis = grid.yaxis;
    Array2<const float> d(data, xmaxdat, ymaxdat);
    Array2<const MaskByte> m(mask, xmaxdat, ymaxdat);
    num_rows = 0;
    int total = 0;
    for (int y = ystrelm; y <= yendelm; ++y) {
        int in_row = 0;
        for (int x = xstrelm; x <= xendelm; ++x) {
            if (mask != nullptr && m(x, y) != 0) continue;
            // The caller sizes the lists for the region; a shorter list
            // is never written beyond.
            if (total >= max_points) return st_error(status, ST_QTO + 5, pos);
            x_values[total] = xaxis[x - 1];
            data_values[total] = d(x, y);
            ++total;
            ++in_row;
        }
        if (in_row > 0) {
            if (num_rows >= max_rows) return st_error(status, ST_QTO + 6, pos);
            points_per_row[num_rows] = in_row;
            y_values[num_rows] = yaxis[y - 1];
            ++num_rows;
        }
    }
}

namespace {

// The distinct values of a list in order: one and the number of changes
// (for a non-decreasing list, as the series fit counts them; a decreasing
// one is left to the fit to refuse).
int distinct(const float* v, int n)
{
    int count = n > 0 ? 1 : 0;
    for (int i = 1; i < n; ++i)
        if (v[i] != v[i - 1]) ++count;
    return count;
}

} // namespace

void qto_fitchebyshev(const QtoModelGrid& grid, const float* data, const MaskByte* mask, int maxx, int maxy,
                      QtoSurface& surface, int& failure, float* coeffs, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_FITCHEBYSHEV V0.2 ";
    if (qto_region_bad(grid.sizes, grid.region, pos, status)) return;
    const auto [xstrelm, ystrelm, xendelm, yendelm] = grid.region;
    const int x_order = surface.x_order, y_order = surface.y_order;
    float& x_min_poly = surface.x_min_poly;
    float& y_min_poly = surface.y_min_poly;
    float& x_max_poly = surface.x_max_poly;
    float& y_max_poly = surface.y_max_poly;
    failure = 0;
    const std::int64_t rows = std::int64_t{yendelm} - ystrelm + 1;
    const std::int64_t most = (std::int64_t{xendelm} - xstrelm + 1) * rows;
    if (most > INT_MAX) return st_error(status, ST_QTO + 5, pos);
    IoBlock<int> counts(rows + 1, status);
    IoBlock<float> xs(most, status), ys(rows, status), values(most, status);
    if (status != STATUS_GOOD) return st_save(pos);
    int num_rows = 0;
    qto_subfitcheby(grid, data, mask, static_cast<int>(most), static_cast<int>(rows), num_rows, counts.data(),
                    xs.data(), ys.data(), values.data(), status);
    if (status != STATUS_GOOD) return st_save(pos);

    // A row with too few points for the X order, or too few rows for the
    // Y order, cannot be fitted: that is a failure of the fit, not an
    // error. (Orders beyond the table and an empty set of points are left
    // to the surface fit, whose status reaches the caller.)
    if (num_rows > 0 && x_order >= 0 && x_order < maxx && y_order >= 0 && y_order < maxy) {
        int offset = 0;
        for (int r = 0; r < num_rows && failure == 0; ++r) {
            const int n = counts[r];
            if (n < 2 || distinct(xs.data() + offset, n) <= x_order) failure = 1;
            offset += n;
        }
        if (failure == 0 && num_rows > 1 && distinct(ys.data(), num_rows) <= y_order) failure = 2;
        if (failure != 0) return;
    }
    ma_2dchebyshev(false, 0, static_cast<int>(rows), num_rows, counts.data(), ys.data(), static_cast<int>(most),
                   xs.data(), values.data(), nullptr, maxx, maxy, x_order, y_order, failure, x_min_poly, y_min_poly,
                   x_max_poly, y_max_poly, coeffs, status);
    if (status != STATUS_GOOD) return st_save(pos);
    // Points on one row give a surface constant in Y; its Y range is
    // opened by half a unit each way so that the surface can be evaluated.
    if (failure == 0 && !(y_max_poly > y_min_poly)) {
        y_min_poly -= 0.5f;
        y_max_poly += 0.5f;
    }
}

void qto_chebyshev(const QtoSizes& sizes, const QtoDataSet& dataset, const MaskByte* mask, float* model, int& failure,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_CHEBYSHEV V0.4 ";
    if (qto_region_bad(sizes, dataset.roi(), pos, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const auto [xstrelm, ystrelm, xendelm, yendelm] = dataset.roi();
    const float* data = dataset.data;
    failure = 1;
    const std::string x_help[] = {"Order of polynomial function in X-direction"};
    const std::string y_help[] = {"Order of polynomial function in Y-direction"};
    const std::string error[] = {"Must be within specified bounds"};
    int x_order = 1, y_order = 1;
    io_inpi(true, 0, xendelm - xstrelm, true, "POLYNOMIAL X ORDER", 1, x_help, 1, error, x_order, status);
    io_inpi(true, 0, yendelm - ystrelm, true, "POLYNOMIAL Y ORDER", 1, y_help, 1, error, y_order, status);
    if (status != STATUS_GOOD) return;

    const int maxx = x_order + 1, maxy = y_order + 1;
    IoBlock<float> coeffs(std::int64_t{maxx} * maxy, status);
    if (status != STATUS_GOOD) return st_save(pos);
    QtoSurface surface{x_order, y_order};
    qto_fitchebyshev(qto_model_grid(sizes, dataset), data, mask, maxx, maxy, surface, failure, coeffs.data(), status);
    if (status != STATUS_GOOD) return;
    if (failure != 0) {
        io_write("WARNING: The polynomial could not be fitted in the X-direction owing", status);
        io_write("         to insufficient number of data points", status);
        return;
    }
    io_write("INFO: 2-D Chebyshev polynomial coefficients calculated", status);

    const int rows = yendelm - ystrelm + 1;
    IoBlock<float> work1(maxx, status);
    IoBlock<float> work(std::int64_t{maxx} * rows, status);
    if (status != STATUS_GOOD) return st_save(pos);
    ma_cal_2dchebyshev(false, surface.x_min_poly, surface.y_min_poly, surface.x_max_poly, surface.y_max_poly, maxx,
                       maxy, coeffs.data(), x_order, y_order, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm,
                       maxx, rows, dataset.xaxis, dataset.yaxis, model, work.data(), work1.data(), status);
    if (status != STATUS_GOOD) {
        failure = 1;
        return st_save(pos);
    }

    Array2<const float> d(data, xmaxdat, ymaxdat);
    Array2<const float> f(model, xmaxdat, ymaxdat);
    Array2<const MaskByte> m(mask, xmaxdat, ymaxdat);
    double sum = 0.0;
    std::int64_t n = 0;
    for (int y = ystrelm; y <= yendelm; ++y)
        for (int x = xstrelm; x <= xendelm; ++x) {
            if (mask != nullptr && m(x, y) != 0) continue;
            const double r = static_cast<double>(d(x, y)) - f(x, y);
            sum += r * r;
            ++n;
        }
    const float rms = n > 0 ? static_cast<float>(std::sqrt(sum / static_cast<double>(n))) : 0.0f;
    io_write("INFO: RMS residual = " + io_fmt_g(rms, 14, 5), status);
}
