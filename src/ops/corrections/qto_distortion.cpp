// Distortion values of a found grid, the two distortion splines fitted to
// them, and the views of the fit in the memory: residuals at the holes,
// the fitted distortion at every pixel, and the inversion of the sense.
#include "ops/corrections/qto_gridcal.hpp"

#include "io/io.hpp"
#include "ma/ma_geometry.hpp"
#include "ma/surface_fit/ma_surface.hpp"

#include <algorithm>
#include <chrono>
#include <functional>
#include <cmath>
#include <vector>

namespace {

// Used for the radian and degree conversions of the rotation.
constexpr float PI = 3.1415925f;

// Read-only 1-based view of an array whose first index runs fastest with first dimension xmax;
// MutTable below is the writable form.
struct Table {
    const float* a;
    int xmax;
    float operator()(int i, int j) const { return a[(i - 1) + std::int64_t{j - 1} * xmax]; }
};
struct MutTable {
    float* a;
    int xmax;
    float& operator()(int i, int j) const { return a[(i - 1) + std::int64_t{j - 1} * xmax]; }
};

// Sums of one kind of spacing or angle.
struct Sums {
    double sum = 0.0, squares = 0.0;
    int count = 0;
    void add(double v)
    {
        sum += v;
        squares += v * v;
        ++count;
    }
    // Zero for an empty set, which callers guard against by checking count first.
    double mean() const { return count > 0 ? sum / count : 0.0; }
    // The spread; for a single value the value itself.
    double spread() const
    {
        if (count < 2) return mean();
        // Sample standard deviation with n - 1; the max with zero absorbs small negative values
        // from rounding.
        return std::sqrt(std::max(0.0, (squares - count * mean() * mean()) / (count - 1)));
    }
};

// The first and last usable holes of a line of N holes: index 1 or 2, and
// N or N - 1; 0 when none.
void line_ends(int n, const std::function<bool(int)>& found, int& first, int& last)
{
    // Example: N = 5 with hole 1 missing and holes 2 and 5 found gives 2 and 5. A line with a
    // single hole gives first equal to last, which callers skip by requiring first < last.
    first = found(1) ? 1 : (n >= 2 && found(2)) ? 2 : 0;
    last = found(n) ? n : (n >= 2 && found(n - 1)) ? n - 1 : 0;
}

std::string microns_line(const std::string& head, double size, double spread)
{
    // Sizes and spreads are in metres and are printed in microns.
    return head + io_fmt_f(size * 1.0e6, 12, 4) + " +- " + io_fmt_f(spread * 1.0e6, 10, 4) + " microns";
}

std::string degrees_line(const std::string& head, double mean, double spread)
{
    const double to_degrees = 180.0 / static_cast<double>(PI);
    return head + io_fmt_f(mean * to_degrees, 12, 6) + " +- " + io_fmt_f(spread * to_degrees, 10, 4) +
           " degrees";
}

// Returns the offset added to ST_QTO: 1 or 2 for a bad first dimension, 5 or 6 for a bad number of
// holes; 0 when the grid is usable.
int check_grid(int xmax_peaks, int ymax_peaks, int xnum_peaks, int ynum_peaks)
{
    if (xmax_peaks < 1) return 1;
    if (ymax_peaks < 1) return 2;
    if (xnum_peaks < 1 || xnum_peaks > xmax_peaks) return 5;
    if (ynum_peaks < 1 || ynum_peaks > ymax_peaks) return 6;
    return 0;
}

void fit_report(char axis, int ier, int nx, int ny, float fp, int m, std::int32_t& status)
{
    const std::string lower = std::string(1, axis) + "-distortion";
    const std::string upper = std::string(1, axis) + "-Distortion";
    if (ier == -1) {
        io_write("INFO: An interpolating spline has been calculated for the " + lower, status);
    } else if (ier == -2) {
        io_write("INFO: A weighted least-squares polynomial has been calculated for the", status);
        io_write("      " + lower, status);
    } else if (ier < -2) {
        io_write("INFO: A minimum norm least-squares spline from a (numerically) rank", status);
        io_write("      deficient system has been calculated for the " + lower, status);
        // With nx = ny = 10 there are 36 coefficients, so ier = -30 reports a deficiency of 6.
        io_write("      The rank deficiency = " + io_fmt_i((nx - 4) * (ny - 4) + ier, 6), status);
    }
    if (ier <= 0) {
        io_write("INFO: " + upper + " Spline", status);
        io_write("INFO: Number of horizontal/ vertical true knot points = " + io_fmt_i(nx - 6, 5) +
                     io_fmt_i(ny - 6, 5),
                 status);
        // RMS discrepancy per point from the fit's sum of squares fp; the caller passes m as at
        // least 1.
        io_write("INFO: Average position discrepancy = " +
                     io_fmt_e(std::sqrt(static_cast<double>(fp) / m), 12, 5, 1),
                 status);
        return;
    }
    io_write("WARNING: Spline fit to " + lower + " function failed" + (axis == 'X' ? ":" : ""), status);
    if (ier == 1)
        io_write("         Too many spline knots required.", status);
    else if (ier >= 2 && ier <= 5)
        io_write("         Required RMS discrepency too small", status);
    else if (ier == 10)
        io_write("         Invalid calling arguments", status);
    else if (ier > 10)
        io_write("         Work space not big enough", status);
}

} // namespace

void qto_2ddistortion(QtoGridPeaks& peaks, float grid_spacing, float& x_pixel_size, float& y_pixel_size,
                      std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_2DDISTORTION V0.6 ";
    if (st_bad(status, pos)) return;
    const int xmax_peaks = peaks.xmax_peaks, ymax_peaks = peaks.ymax_peaks;
    const int xnum_peaks = peaks.xnum_peaks, ynum_peaks = peaks.ynum_peaks;
    const float *x_peaks = peaks.x_peaks, *y_peaks = peaks.y_peaks;
    float *x_distortions = peaks.x_distortions, *y_distortions = peaks.y_distortions;
    if (const int code = check_grid(xmax_peaks, ymax_peaks, xnum_peaks, ynum_peaks); code != 0)
        return st_error(status, ST_QTO + code, pos);
    const Table x{x_peaks, xmax_peaks}, y{y_peaks, xmax_peaks};
    // A hole counts as found when its X position exceeds QTO_MISSING_PEAK.
    auto found = [&](int i, int j) { return x(i, j) > QTO_MISSING_PEAK; };
    auto distance = [&](int i1, int j1, int i2, int j2) {
        const double dx = static_cast<double>(x(i2, j2)) - x(i1, j1);
        const double dy = static_cast<double>(y(i2, j2)) - y(i1, j1);
        return std::sqrt(dx * dx + dy * dy);
    };
    // Taken in microns: the spacing in pixels divides it, and 1.0e-6 turns the result into metres
    // per pixel.
    const double g = grid_spacing;

    // Spacings along the rows and the columns.
    Sums rows, columns;
    for (int j = 1; j <= ynum_peaks; ++j) {
        int first = 0, last = 0;
        line_ends(xnum_peaks, [&](int i) { return found(i, j); }, first, last);
        // One spacing per row: end-to-end distance over the index difference. Ends 1 and 9 at 800
        // pixels give 100 pixels per step; with g = 1000 that is 1.0e-5 m per pixel.
        if (first > 0 && last > 0 && first < last) rows.add(distance(first, j, last, j) / (last - first));
    }
    for (int i = 1; i <= xnum_peaks; ++i) {
        int first = 0, last = 0;
        line_ends(ynum_peaks, [&](int j) { return found(i, j); }, first, last);
        if (first > 0 && last > 0 && first < last)
            columns.add(distance(i, first, i, last) / (last - first));
    }
    // Without at least one row and one column, nothing is estimated and the distortions and pixel
    // sizes are left as they were.
    if (rows.count == 0 || columns.count == 0) {
        io_write("WARNING: No row or no column of the grid has two found end holes: the", status);
        io_write("         pixel sizes and rotation cannot be estimated", status);
        return;
    }
    auto size_of = [&](const Sums& s, double& size, double& spread) {
        size = g / s.mean() * 1.0e-6;
        // The relative spread of the spacings carries over to the size; with a single line the
        // size itself stands as its spread.
        spread = s.count > 1 ? s.spread() * size / s.mean() : size;
    };
    double xsize = 0.0, xspread = 0.0, ysize = 0.0, yspread = 0.0, all = 0.0, allspread = 0.0;
    size_of(rows, xsize, xspread);
    io_write(microns_line("INFO: Average pixel size in X-direction = ", xsize, xspread), status);
    size_of(columns, ysize, yspread);
    io_write(microns_line("INFO: Average pixel size in Y-direction = ", ysize, yspread), status);
    // The overall figure pools row and column spacings as one sample.
    Sums joined = rows;
    joined.sum += columns.sum;
    joined.squares += columns.squares;
    joined.count += columns.count;
    size_of(joined, all, allspread);
    io_write(microns_line("INFO: Overall average pixel size = ", all, allspread), status);

    // RMS sizes from adjacent pairs.
    Sums xpairs, ypairs;
    // Squared distances of neighbouring found holes; the square root of their mean is the RMS
    // spacing.
    for (int j = 1; j <= ynum_peaks; ++j)
        for (int i = 1; i <= xnum_peaks; ++i) {
            if (!found(i, j)) continue;
            if (i < xnum_peaks && found(i + 1, j)) xpairs.add(std::pow(distance(i, j, i + 1, j), 2));
            if (j < ynum_peaks && found(i, j + 1)) ypairs.add(std::pow(distance(i, j, i, j + 1), 2));
        }
    if (xpairs.count == 0 || ypairs.count == 0) {
        io_write("WARNING: No two adjacent holes have been found in a row or a column: the", status);
        io_write("         pixel sizes cannot be estimated", status);
        return;
    }
    // These RMS sizes replace the averages above: they scale the angles below and give the default
    // ideal sizes.
    xsize = g / std::sqrt(xpairs.mean()) * 1.0e-6;
    io_write("INFO: RMS pixel size in X-direction = " + io_fmt_f(xsize * 1.0e6, 12, 4) + " microns", status);
    ysize = g / std::sqrt(ypairs.mean()) * 1.0e-6;
    io_write("INFO: RMS pixel size in Y-direction = " + io_fmt_f(ysize * 1.0e6, 12, 4) + " microns", status);

    // Rotation from the rows and the columns.
    Sums row_angles, column_angles;
    for (int j = 1; j <= ynum_peaks; ++j) {
        int a = 0, b = 0;
        line_ends(xnum_peaks, [&](int i) { return found(i, j); }, a, b);
        // Differences are scaled by the pixel sizes so unequal pixel sizes do not skew the angle;
        // a row along +X gives 0.
        if (a > 0 && b > 0 && a < b)
            row_angles.add(std::atan2((static_cast<double>(y(b, j)) - y(a, j)) * ysize,
                                      (static_cast<double>(x(b, j)) - x(a, j)) * xsize));
    }
    for (int i = 1; i <= xnum_peaks; ++i) {
        int a = 0, b = 0;
        line_ends(ynum_peaks, [&](int j) { return found(i, j); }, a, b);
        if (a > 0 && b > 0 && a < b)
            column_angles.add(std::atan2((static_cast<double>(x(i, a)) - x(i, b)) * xsize,
                                         (static_cast<double>(y(i, b)) - y(i, a)) * ysize));
    }
    io_write(degrees_line("INFO: Average rotation based on rows = ", row_angles.mean(), row_angles.spread()),
             status);
    io_write(degrees_line("INFO: Average rotation based on columns = ", column_angles.mean(),
                          column_angles.spread()),
             status);
    const double difference = std::abs(column_angles.mean() - row_angles.mean());
    if (difference > 0.6981316 && difference <= 1.3962634) {
        io_write("INFO: The grid appears to be hexagonal and distortion values will be", status);
        io_write("      calculated on this assumption. (Something is very wrong if the", status);
        io_write("      grid is actually cartesian.)", status);
    }
    // Rows and columns pooled for the default rotation.
    Sums angles = row_angles;
    angles.sum += column_angles.sum;
    angles.squares += column_angles.squares;
    angles.count += column_angles.count;
    io_write("INFO: Average rotation (both rows and columns) = ", status);
    io_write(degrees_line("INFO: ", angles.mean(), angles.spread()), status);

    // The ideal grid.
    const std::string error[] = {"Value must be within given range"};
    // The RMS sizes in microns are the defaults; the user may enter other ideal sizes.
    float xmicrons = static_cast<float>(xsize * 1.0e6), ymicrons = static_cast<float>(ysize * 1.0e6);
    {
        const std::string help[] = {"Enter required pixel X-size for calculating distortion"};
        io_inpr(true, 1.0e-4f, 1.0e6f, true, "IDEAL X-PIXEL SIZE (MICRONS)", 1, help, 1, error, xmicrons,
                status);
    }
    {
        const std::string help[] = {"Enter required pixel Y-size for calculating distortion"};
        io_inpr(true, 1.0e-4f, 1.0e6f, true, "IDEAL Y-PIXEL SIZE (MICRONS)", 1, help, 1, error, ymicrons,
                status);
    }
    double degrees = angles.mean() * 180.0 / static_cast<double>(PI);
    {
        const std::string help[] = {"Enter rotation angle of grid on detector"};
        io_inpd(true, -360.0, 360.0, true, "GRID ROTATION ANGLE (DEGREES)", 1, help, 1, error, degrees, status);
    }
    // One check covers the three prompts; the pixel sizes change only when it passes.
    if (status != STATUS_GOOD) return;
    x_pixel_size = xmicrons * 1.0e-6f;
    y_pixel_size = ymicrons * 1.0e-6f;
    int i0 = 0, j0 = 0;
    // Defaults return to the centre hole on each round; 9 by 7 holes gives (5, 4). The loop
    // repeats until the chosen hole was found.
    while (true) {
        i0 = (xnum_peaks + 1) / 2;
        j0 = (ynum_peaks + 1) / 2;
        const std::string xhelp[] = {
            "Enter number (X-direction) of hole which is considered to have zero distortion"};
        const std::string yhelp[] = {
            "Enter number (Y-direction) of hole which is considered to have zero distortion"};
        io_inpi(true, 1, xnum_peaks, true, "X-NUMBER OF IDEAL HOLE", 1, xhelp, 1, error, i0, status);
        io_inpi(true, 1, ynum_peaks, true, "Y-NUMBER OF IDEAL HOLE", 1, yhelp, 1, error, j0, status);
        if (status != STATUS_GOOD) return;
        if (found(i0, j0)) break;
        io_write("WARNING: Specified grid position is missing from data image, please", status);
        io_write("         specify another peakposition", status);
    }
    // The angle is rounded to float precision before its cosine and sine are taken.
    const double theta = static_cast<double>(static_cast<float>(degrees * static_cast<double>(PI) / 180.0));
    const double c = std::cos(theta), s = std::sin(theta);
    const double x0 = x(i0, j0), y0 = y(i0, j0);
    // Pixels per grid step in each direction: 1000 microns of grid spacing over 10-micron pixels
    // gives 100.
    const double xstep = g / (static_cast<double>(x_pixel_size) * 1.0e6);
    const double ystep = g / (static_cast<double>(y_pixel_size) * 1.0e6);
    const MutTable xd{x_distortions, xmax_peaks}, yd{y_distortions, xmax_peaks};
    for (int j = 1; j <= ynum_peaks; ++j)
        for (int i = 1; i <= xnum_peaks; ++i) {
            // Missing holes get zero distortion.
            if (!found(i, j)) {
                xd(i, j) = 0.0f;
                yd(i, j) = 0.0f;
                continue;
            }
            const double di = i - i0, dj = j - j0;
            // Index offsets from the reference hole, rotated by theta and scaled per axis, give
            // the ideal position, so the reference hole's distortion is zero.
            const double ideal_x = x0 + (c * di - s * dj) * xstep;
            const double ideal_y = y0 + (s * di + c * dj) * ystep;
            // Ideal minus measured: adding the distortion to a measured position gives its ideal
            // one, as qto_idealspace does.
            xd(i, j) = static_cast<float>(ideal_x - x(i, j));
            yd(i, j) = static_cast<float>(ideal_y - y(i, j));
        }
}

void qto_qaltogrid(const QtoGridPeaks& peaks, float closeness, QtoGridSplines& splines, bool& defined,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_QALTOGRID V0.7 ";
    if (st_bad(status, pos)) return;
    const int xmax_peaks = peaks.xmax_peaks, ymax_peaks = peaks.ymax_peaks;
    const int xnum_peaks = peaks.xnum_peaks, ynum_peaks = peaks.ynum_peaks;
    const int max_xknots = splines.max_xknots, max_yknots = splines.max_yknots;
    if (const int code = check_grid(xmax_peaks, ymax_peaks, xnum_peaks, ynum_peaks); code != 0)
        return st_error(status, ST_QTO + code, pos);
    // Cleared first; set only after both fits succeed.
    defined = false;
    // At least 16 points of room and 2 beyond the number of holes.
    const int m_max = std::max(xnum_peaks * ynum_peaks + 2, 16);
    // Knot estimate bounded by max_xknots, the number of holes and half of them plus 8, never
    // below 8; 30 holes with max_xknots 50 give 23.
    const int nxest = std::max(8, std::min({max_xknots, xnum_peaks, xnum_peaks / 2 + 8}));
    const int nyest = std::max(8, std::min({max_yknots, ynum_peaks, ynum_peaks / 2 + 8}));
    const int nmax = std::max(nxest, nyest);
    // Work lengths of the fit for degree 3 in both directions.
    const std::int64_t u = nxest - 4, v = nyest - 4;
    const std::int64_t bx = 3 * v + 4, by = 3 * u + 4;
    const std::int64_t b1 = std::min(bx, by);
    const std::int64_t b2 = bx <= by ? b1 + v - 3 : b1 + u - 3;
    const std::int64_t lwrk1 = std::max(surfit_lwrk1(m_max, 3, 3, nxest, nyest),
                                        u * v * (2 + b1 + b2) + 2 * (u + v + 4 * (m_max + nmax) + nmax - 6) + b2 + 1);
    const std::int64_t lwrk2 = u * v * (b2 + 1) + b2;
    const std::int64_t kwrk = m_max + std::int64_t{nxest - 7} * (nyest - 7);
    // Each allocation reports through status, so one check after all of them suffices.
    IoBlock<float> px(m_max, status), py(m_max, status), pdx(m_max, status), pdy(m_max, status),
        w(m_max, status), tx(nmax, status), ty(nmax, status), c(u * v, status), wrk1(lwrk1, status),
        wrk2(lwrk2, status);
    IoBlock<int> iwrk(kwrk, status);
    if (status != STATUS_GOOD) return;

    // The fit points: every found hole, row by row.
    const Table x{peaks.x_peaks, xmax_peaks}, y{peaks.y_peaks, xmax_peaks}, xd{peaks.x_distortions, xmax_peaks},
        yd{peaks.y_distortions, xmax_peaks};
    int m = 0;
    for (int j = 1; j <= ynum_peaks; ++j)
        for (int i = 1; i <= xnum_peaks; ++i) {
            // Only found holes become fit points, all with weight 1.
            if (!(x(i, j) > QTO_MISSING_PEAK)) continue;
            px.data()[m] = x(i, j);
            py.data()[m] = y(i, j);
            pdx.data()[m] = xd(i, j);
            pdy.data()[m] = yd(i, j);
            w.data()[m] = 1.0f;
            ++m;
        }
    // Allowed sum of squared residuals, so closeness is the target RMS discrepancy per hole; 100
    // holes with closeness 0.1 give 1.0.
    const float s = static_cast<float>(m) * closeness * closeness;
    int iers[2] = {10, 10};
    for (int axis = 0; axis < 2; ++axis) {
        const char name = axis == 0 ? 'X' : 'Y';
        io_write(std::string("INFO: Fitting ") + name + "-Distortion", status);
        int nx = 0, ny = 0, ier = 10;
        float fp = 0.0f;
        // Both axes use the same points, weights, valid region and work arrays; only the fitted
        // values differ, so tx, ty and c are reused.
        surfit(0, m, px.data(), py.data(), axis == 0 ? pdx.data() : pdy.data(), w.data(), splines.x_minimum,
               splines.x_maximum, splines.y_minimum, splines.y_maximum, 3, 3, s, nxest, nyest, nmax, 1.0e-6f, nx,
               tx.data(), ny, ty.data(), c.data(), fp, wrk1.data(), lwrk1, wrk2.data(), lwrk2, iwrk.data(), kwrk, ier);
        fit_report(name, ier, nx, ny, fp, std::max(m, 1), status);
        iers[axis] = ier;
        QtoGridSpline& spline = axis == 0 ? splines.x : splines.y;
        // Knot counts are stored even on failure; knots and coefficients are copied only for a
        // good fit whose counts fit the arrays.
        spline.xnumknots = nx;
        spline.ynumknots = ny;
        if (ier <= 0 && nx <= max_xknots && ny <= max_yknots) {
            std::copy_n(tx.data(), nx, spline.xknots);
            std::copy_n(ty.data(), ny, spline.yknots);
            std::copy_n(c.data(), std::int64_t{nx - 4} * (ny - 4), spline.coefficients);
        }
    }
    // A failure on either axis leaves DEFINED false and skips the check below.
    if (iers[0] > 0 || iers[1] > 0) return;
    defined = true;
    qto_qaltotest(peaks, splines, status);
}

void qto_qaltotest(const QtoGridPeaks& peaks, const QtoGridSplines& splines, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_QALTOTEST V0.3 ";
    if (st_bad(status, pos)) return;
    const int xmax_peaks = peaks.xmax_peaks, ymax_peaks = peaks.ymax_peaks;
    const int xnum_peaks = peaks.xnum_peaks, ynum_peaks = peaks.ynum_peaks;
    const int max_xknots = splines.max_xknots, max_yknots = splines.max_yknots;
    const QtoGridSpline &xs = splines.x, &ys = splines.y;
    if (const int code = check_grid(xmax_peaks, ymax_peaks, xnum_peaks, ynum_peaks); code != 0)
        return st_error(status, ST_QTO + code, pos);
    const Table x{peaks.x_peaks, xmax_peaks}, y{peaks.y_peaks, xmax_peaks}, xd{peaks.x_distortions, xmax_peaks},
        yd{peaks.y_distortions, xmax_peaks};
    // The coefficient array's size as passed to the evaluator, from the largest knot counts.
    const int max_coefficients = (max_xknots - 4) * (max_yknots - 4);
    struct Extreme {
        float value;
        int i = 0, j = 0;
    };
    // Starting extremes that any found hole replaces; with no found hole they are reported as they
    // are, at position 0, 0.
    Extreme lowest[2] = {{1.7e38f}, {1.7e38f}}, highest[2] = {{-1.7e38f}, {-1.7e38f}};
    for (int j = 1; j <= ynum_peaks; ++j)
        for (int i = 1; i <= xnum_peaks; ++i) {
            if (!(x(i, j) > QTO_MISSING_PEAK)) continue;
            float values[2] = {0.0f, 0.0f};
            ma_cal_nbcubspline(max_xknots, xs.xnumknots, xs.xknots, max_yknots, xs.ynumknots, xs.yknots,
                               max_coefficients, xs.coefficients, x(i, j), y(i, j), values[0], status);
            ma_cal_nbcubspline(max_xknots, ys.xnumknots, ys.xknots, max_yknots, ys.ynumknots, ys.yknots,
                               max_coefficients, ys.coefficients, x(i, j), y(i, j), values[1], status);
            if (status != STATUS_GOOD) return;
            // Spline value minus measured, matching the heading printed below.
            const float differences[2] = {values[0] - xd(i, j), values[1] - yd(i, j)};
            for (int a = 0; a < 2; ++a) {
                // Strict comparisons keep the first hole in row order on ties.
                if (differences[a] < lowest[a].value) lowest[a] = {differences[a], i, j};
                if (differences[a] > highest[a].value) highest[a] = {differences[a], i, j};
            }
        }
    auto line = [&](const std::string& head, const Extreme& e) {
        io_write(head + io_fmt_e(e.value, 12, 5) + " at grid position (X/Y) " + io_fmt_i(e.i, 4) +
                     io_fmt_i(e.j, 4),
                 status);
    };
    io_write("INFO: Worst case fit discrepancies  in pixels (spline value - measured)", status);
    line("INFO: Lowest X-distortion =  ", lowest[0]);
    line("INFO: Highest X-distortion = ", highest[0]);
    line("INFO: Lowest Y-distortion =  ", lowest[1]);
    line("INFO: Highest Y-distortion = ", highest[1]);
}

void qto_residuals(const QtoGridPeaks& peaks, const QtoGridSplines& splines, const QtoSizes& sizes, QtoDataSet& memory,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_RESIDUALS V0.3 ";
    if (st_bad(status, pos)) return;
    const int xmax_peaks = peaks.xmax_peaks, ymax_peaks = peaks.ymax_peaks;
    const int xnum_peaks = peaks.xnum_peaks, ynum_peaks = peaks.ynum_peaks;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int max_xknots = splines.max_xknots, max_yknots = splines.max_yknots;
    const QtoGridSpline &xs = splines.x, &ys = splines.y;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    // The residual image must fit in the memory.
    if (xnum_peaks < 1 || xnum_peaks > xmaxdat || xnum_peaks > xmax_peaks) return st_error(status, ST_QTO + 5, pos);
    if (ynum_peaks < 1 || ynum_peaks > ymaxdat || ynum_peaks > ymax_peaks) return st_error(status, ST_QTO + 6, pos);
    // Kept across calls as the default answer.
    static bool x_residuals = true;
    const std::string help[] = {"Enter \"YES\" for X-distortion fit residuals, \"NO\" for Y-distortion"};
    const std::string error[] = {"Enter \"YES\" or \"NO\""};
    io_inpl(false, false, true, true, "CALCULATE X-RESIDUALS", 1, help, 1, error, x_residuals, status);
    if (status != STATUS_GOOD) return;
    const Table x{peaks.x_peaks, xmax_peaks}, y{peaks.y_peaks, xmax_peaks};
    const Table measured{x_residuals ? peaks.x_distortions : peaks.y_distortions, xmax_peaks};
    // The residual image uses the memory's first dimension, XMAXDAT, not that of the peak arrays.
    const MutTable out{memory.data, xmaxdat};
    const int max_coefficients = (max_xknots - 4) * (max_yknots - 4);
    for (int j = 1; j <= ynum_peaks; ++j)
        for (int i = 1; i <= xnum_peaks; ++i) {
            if (!(x(i, j) > QTO_MISSING_PEAK)) {
                // Missing holes show as zero residual.
                out(i, j) = 0.0f;
                continue;
            }
            float value = 0.0f;
            if (x_residuals)
                ma_cal_nbcubspline(max_xknots, xs.xnumknots, xs.xknots, max_yknots, xs.ynumknots, xs.yknots,
                                   max_coefficients, xs.coefficients, x(i, j), y(i, j), value, status);
            else
                ma_cal_nbcubspline(max_xknots, ys.xnumknots, ys.xknots, max_yknots, ys.ynumknots, ys.yknots,
                                   max_coefficients, ys.coefficients, x(i, j), y(i, j), value, status);
            if (status != STATUS_GOOD) return;
            out(i, j) = value - measured(i, j);
        }
    // Axes are hole numbers, so each image pixel is a grid position.
    for (int i = 1; i <= xnum_peaks; ++i) memory.xaxis[i - 1] = static_cast<float>(i);
    for (int j = 1; j <= ynum_peaks; ++j) memory.yaxis[j - 1] = static_cast<float>(j);
    memory.set_roi({1, 1, xnum_peaks, ynum_peaks});
    memory.title = x_residuals ? "X-DISTORTION FIT RESIDUALS" : "Y-DISTORTION FIT RESIDUALS";
}

void qto_cal_distortion(const QtoGridSplines& splines, const QtoSizes& sizes, const QtoDataSet& data,
                        QtoDataSet& memory, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_CAL_DISTORTION V0.4 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = data.xstrelm, ystrelm = data.ystrelm, xendelm = data.xendelm, yendelm = data.yendelm;
    const float *xaxis = data.xaxis, *yaxis = data.yaxis;
    const float x_minimum = splines.x_minimum, y_minimum = splines.y_minimum;
    const float x_maximum = splines.x_maximum, y_maximum = splines.y_maximum;
    const int max_xknots = splines.max_xknots, max_yknots = splines.max_yknots;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    if (xstrelm < 1 || xstrelm > xendelm || xendelm > xmaxdat) return st_error(status, ST_QTO + 5, pos);
    if (ystrelm < 1 || ystrelm > yendelm || yendelm > ymaxdat) return st_error(status, ST_QTO + 6, pos);
    static bool x_distortion = true;
    const std::string help[] = {"Enter \"YES\" for X-distortion, \"NO\" for Y-distortion"};
    const std::string error[] = {"Value must be within given range"};
    io_inpl(false, false, true, true, "CALCULATE X-DISTORTION", 1, help, 1, error, x_distortion, status);
    if (status != STATUS_GOOD) return;
    float pc = 0.0f;
    // The pixel coordinate returned is truncated and stepped by one for the lower bound; a lower
    // bound at 10.3 gives first pixel 11, an upper bound at 500.7 gives last pixel 500.
    ma_dc2pixc(xmaxdat, xendelm, xaxis, x_minimum, pc, status);
    const int x_first = static_cast<int>(pc) + 1;
    ma_dc2pixc(xmaxdat, xendelm, xaxis, x_maximum, pc, status);
    const int x_last = static_cast<int>(pc);
    ma_dc2pixc(ymaxdat, yendelm, yaxis, y_minimum, pc, status);
    const int y_first = static_cast<int>(pc) + 1;
    ma_dc2pixc(ymaxdat, yendelm, yaxis, y_maximum, pc, status);
    const int y_last = static_cast<int>(pc);
    if (status != STATUS_GOOD) return;
    // Only a warning: the region is clipped to the valid pixels just below.
    if (xstrelm < x_first || xendelm > x_last || ystrelm < y_first || yendelm > y_last) {
        io_write("WARNING: Active Data Region (ADR) extends outside valid region of", status);
        io_write("spline. Pixels outside the valid region will be ignored.", status);
        io_write("INFO: The valid region of the spline correction function is:", status);
        io_write("      (" + io_fmt_f(x_minimum, 8, 2) + ", " + io_fmt_f(y_minimum, 8, 2) + ") to (" +
                     io_fmt_f(x_maximum, 8, 2) + ", " + io_fmt_f(y_maximum, 8, 2) + ")",
                 status);
    }
    const int x1 = std::max(xstrelm, x_first), x2 = std::min(xendelm, x_last);
    const int y1 = std::max(ystrelm, y_first), y2 = std::min(yendelm, y_last);
    const auto start = std::chrono::steady_clock::now();
    // An empty clipped region computes nothing, yet the axes, region and title are still set.
    if (x1 <= x2 && y1 <= y2) {
        // Work arrays are sized by the end pixel, not the width, with four basis values for each
        // column or row.
        const std::int64_t cols = x2, rows = y2;
        IoBlock<float> xbasis(4 * cols, status), ybasis(4 * rows, status);
        IoBlock<int> xinterval(cols, status), yinterval(rows, status);
        if (status != STATUS_GOOD) return;
        const QtoGridSpline& spline = x_distortion ? splines.x : splines.y;
        ma_cal_2dncubspline(0, max_xknots, spline.xnumknots, spline.xknots, max_yknots, spline.ynumknots, spline.yknots,
                            (max_xknots - 4) * (max_yknots - 4), spline.coefficients, xmaxdat, xaxis, ymaxdat, yaxis,
                            x1, y1, x2, y2, static_cast<int>(4 * cols), static_cast<int>(4 * rows), memory.data,
                            xbasis.data(), ybasis.data(), xinterval.data(), yinterval.data(), status);
        if (status != STATUS_GOOD) return;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    io_write("INFO: Time for calculation = " + io_fmt_f(seconds, 12, 2) + " seconds", status);
    std::copy_n(xaxis, xendelm, memory.xaxis);
    std::copy_n(yaxis, yendelm, memory.yaxis);
    // The region becomes the data's, while values were computed only for the clipped part.
    memory.set_roi(data.roi());
    memory.title = x_distortion ? "X-Distortion Spline Function" : "Y-Distortion Spline Function";
}

void qto_idealspace(QtoGridPeaks& peaks, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_IDEALSPACE V0.2 ";
    if (st_bad(status, pos)) return;
    const int xmax_peaks = peaks.xmax_peaks, ymax_peaks = peaks.ymax_peaks;
    const int xnum_peaks = peaks.xnum_peaks, ynum_peaks = peaks.ynum_peaks;
    if (const int code = check_grid(xmax_peaks, ymax_peaks, xnum_peaks, ynum_peaks); code != 0)
        return st_error(status, ST_QTO + code, pos);
    const MutTable x{peaks.x_peaks, xmax_peaks}, y{peaks.y_peaks, xmax_peaks}, xd{peaks.x_distortions, xmax_peaks},
        yd{peaks.y_distortions, xmax_peaks};
    for (int j = 1; j <= ynum_peaks; ++j)
        for (int i = 1; i <= xnum_peaks; ++i) {
            // Each found hole moves to its ideal position and its distortion changes sign, so the
            // distortion now leads back to the measured position. Example: x 100 with distortion 2
            // becomes 102 with -2; a second call restores 100 and 2.
            if (!(x(i, j) > QTO_MISSING_PEAK)) continue;
            x(i, j) += xd(i, j);
            y(i, j) += yd(i, j);
            xd(i, j) = -xd(i, j);
            yd(i, j) = -yd(i, j);
        }
}
