// Synthetic data: a zero data region (qto_createdata), a rotated 2-D
// Gaussian (qto_gaussian), a circularly symmetric function from a radial
// profile (qto_symfun), the powder ring kernel (qto_addpowderring), a
// constant over a triangle (qto_triangle) and a spline surface through
// clicked points (qto_surface). Owns the block of their remembered answers.
#include "ops/display/qto_synthetic.hpp"

#include "menu/qto_calling.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"
#include "tg/raster/tg_work.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The answers each operation offers again at its next call.
struct QtoSyntheticState {
    // Each remembered answer is handed by reference to its question, so whatever the question
    // leaves in it is offered at the next call; the Gaussian's centre and the surface points are
    // not kept here and start afresh each time.
    float gauss_intensity = 1000.0f;
    // Kept in radians but asked in degrees; 0.5236 radians is offered as 30 degrees and a good
    // answer of 30 is stored back as 0.5236.
    float gauss_angle = 0.0f; // radians
    float gauss_sigma1 = 50.0f;
    float gauss_sigma2 = 25.0f;
    // The default vertices are (15, 2), (15, 19) and (5, 10); ask_int pulls any that fall outside
    // the present region to its nearer edge before offering them.
    int tri_x[3] = {15, 15, 5};
    int tri_y[3] = {2, 19, 10};
    float tri_constant = 1.0f;
    float surface_closeness = 100.0f;
};

// A single instance at namespace scope holds the remembered answers for every call of these
// operations until qto_synthetic_reset_for_tests puts back the start values.
QtoSyntheticState synth;

// Multiplying radians by this gives degrees: QTO_PI radians times 180 / QTO_PI is 180 degrees.
constexpr float DEGREES = 180.0f / QTO_PI;
// Sizes the point arrays of qto_surface and is the upper limit passed to both typed and clicked
// point input, so neither can write past the arrays.
constexpr int MAX_SURFACE_POINTS = 500;

// One real question with one help line and one error line.
void ask_real(bool gui, bool range, float lo, float hi, bool default_flag, std::string_view prompt,
              std::string_view help, std::string_view error, float& value, std::int32_t& status)
{
    // gs_ask takes counts and arrays of help and error lines, so the single lines are wrapped as
    // one-element arrays.
    const std::string h[] = {std::string(help)};
    const std::string e[] = {std::string(error)};
    gs_ask(gui, range, lo, hi, default_flag, prompt, 1, h, 1, e, value, status);
}

// One integer question in LO .. HI; a remembered value outside the range
// is offered at its nearer end.
void ask_int(bool gui, int lo, int hi, std::string_view prompt, std::string_view help, std::string_view error,
             int& value, std::int32_t& status)
{
    const std::string h[] = {std::string(help)};
    const std::string e[] = {std::string(error)};
    // std::clamp needs its lower bound not above its upper, so an empty range (HI below LO) is
    // treated as LO .. LO; a remembered 15 with range 1 .. 10 is offered as 10.
    value = std::clamp(value, lo, std::max(lo, hi));
    gs_ask(gui, true, lo, hi, true, prompt, 1, h, 1, e, value, status);
}

// Without graphics the points are typed: their number, then each X and Y
// in data coordinates, as the click questions take them from a macro.
void typed_points(int max, int& num, float x[], float y[], std::int32_t& status)
{
    const std::string nhelp[] = {"NUMBER COORDINATES (GRAPHICAL INPUT)"};
    const std::string xhelp[] = {"X-coordinate (GRAPHICAL INPUT)"};
    const std::string yhelp[] = {"Y-coordinate (GRAPHICAL INPUT)"};
    const std::string ierror[] = {"Enter valid integer value"};
    const std::string rerror[] = {"Enter valid real value"};
    // The count asked is kept apart from NUM so that NUM counts only points whose X and Y were
    // both read with good status.
    int count = 0;
    // The range 0 .. MAX keeps the number of points within the caller's arrays.
    io_inpi(true, 0, max, false, "NUMBER OF COORDINATES (GRAPHICAL INPUT)", 1, nhelp, 1, ierror, count, status);
    num = 0;
    // Input stops at the first failed answer; the points already read stay in the arrays and in
    // NUM.
    for (int i = 0; i < count && status == STATUS_GOOD; ++i) {
        io_inpr(false, 0.0f, 0.0f, false, "X-COORDINATE (GRAPHICAL INPUT)", 1, xhelp, 1, rerror, x[i], status);
        io_inpr(false, 0.0f, 0.0f, false, "Y-COORDINATE (GRAPHICAL INPUT)", 1, yhelp, 1, rerror, y[i], status);
        if (status == STATUS_GOOD) ++num;
    }
}

} // namespace

void qto_synthetic_reset_for_tests()
{
    synth = QtoSyntheticState{};
}

void qto_createdata(bool variances_exist, const QtoSizes& sizes, QtoDataSet& set, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_CREATEDATA V0.1 ";
    // Only the array sizes are checked here; the data set's old region plays no part.
    if (qto_sizes_bad(sizes, pos, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    // The offered defaults are the full array dimensions.
    int nx = xmaxdat, ny = ymaxdat;
    ask_int(false, 1, xmaxdat, "X DATA SIZE", "Enter number of elements for data region in X-dimension",
            "Must be within specified bounds", nx, status);
    ask_int(false, 1, ymaxdat, "Y DATA SIZE", "Enter number of elements for data region in Y-dimension",
            "Must be within specified bounds", ny, status);
    // A failed answer leaves every field of SET as it was.
    if (status != STATUS_GOOD) return;

    set.xnumdat = nx;
    set.ynumdat = ny;
    set.set_roi(set.extent());
    // Zeroes elements 1 .. NX by 1 .. NY of an XMAXDAT by YMAXDAT array; elements beyond the new
    // size keep their old values.
    ma_rvalue(xmaxdat, ymaxdat, 1, 1, nx, ny, 0.0f, set.data, status);
    if (variances_exist) ma_rvalue(xmaxdat, ymaxdat, 1, 1, nx, ny, 0.0f, set.variances, status);
    // Axis values are the pixel centres: for NX = 4 the X axis becomes 0.5, 1.5, 2.5, 3.5.
    for (int i = 1; i <= nx; ++i) set.xaxis[i - 1] = static_cast<float>(i) - 0.5f;
    for (int j = 1; j <= ny; ++j) set.yaxis[j - 1] = static_cast<float>(j) - 0.5f;
    set.title = "Simulated Data";
    set.xlabel = "Columns";
    set.ylabel = "Rows";
    set.zlabel = "Intensity";
}

void qto_gaussian(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* xaxis,
                  const float* yaxis, float* data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_GAUSSIAN V0.1 ";
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    constexpr std::string_view real_error = "Must be valid real number";
    // The default centre is the midpoint of the region's axis values, e.g. X values 0.5 at the
    // start and 99.5 at the end give 50.0.
    float xc = (xaxis[xstrelm - 1] + xaxis[xendelm - 1]) / 2.0f;
    float yc = (yaxis[ystrelm - 1] + yaxis[yendelm - 1]) / 2.0f;
    ask_real(false, false, 0.0f, 0.0f, true, "PEAK CENTRE X-COORDINATE", "Enter X-coordinate of centre of peak",
             real_error, xc, status);
    ask_real(false, false, 0.0f, 0.0f, true, "PEAK CENTRE Y-COORDINATE", "Enter Y-coordinate of centre of peak",
             real_error, yc, status);
    ask_real(false, false, 0.0f, 0.0f, true, "PEAK MAXIMUM INTENSITY", "Enter maximum intensity of peak", real_error,
             synth.gauss_intensity, status);
    float degrees = synth.gauss_angle * DEGREES;
    ask_real(false, true, -360.0f, 360.0f, true, "ORIENTATION OF FIRST AXIS",
             "Orientation in degrees, anti-clockwise from the X-axis", real_error, degrees, status);
    // The degrees are turned back into radians only on good status, so a failed question leaves
    // the remembered angle as it was.
    if (status == STATUS_GOOD) synth.gauss_angle = degrees / DEGREES;
    ask_real(false, true, 0.0f, QTO_NO_LIMIT, true, "STANDARD DEVIATION WIDTH FOR FIRST AXIS",
             "Peak width in first axis (standard deviation size)", real_error, synth.gauss_sigma1, status);
    ask_real(false, true, 0.0f, QTO_NO_LIMIT, true, "STANDARD DEVIATION WIDTH FOR SECOND AXIS",
             "Peak width in second axis (standard deviation size)", real_error, synth.gauss_sigma2, status);
    if (status != STATUS_GOOD) return;
    // Nothing is drawn unless all six answers were good; 5.0 is the cut-off in standard
    // deviations.
    ma_2dgaussian(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xaxis, yaxis, synth.gauss_intensity, xc, yc,
                  synth.gauss_sigma1, synth.gauss_sigma2, synth.gauss_angle, 5.0f, 1, data, status);
}

void qto_symfun(const QtoSizes& sizes, const QtoDataSet& memory, QtoDataSet& data, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_SYMFUN V0.2 ")) return;
    constexpr std::string_view error = "Must be valid real";
    // The centre starts at 0, 0 each call and is asked with no default offered.
    float xc = 0.0f, yc = 0.0f;
    ask_real(false, false, 0.0f, 0.0f, false, "X-COORDINATE OF CIRCULAR SYMMETRY", "X-centre for radial profile", error,
             xc, status);
    ask_real(false, false, 0.0f, 0.0f, false, "Y-COORDINATE OF CIRCULAR SYMMETRY", "Y-centre for radial profile", error,
             yc, status);
    if (status != STATUS_GOOD) return;
    // Row 1 of MEMORY, elements 1 .. its XNUMDAT, is the radial profile in MEMORY's pixel size;
    // the function goes into DATA's region.
    ma_symfun(memory.x_pixel_size, sizes.xmaxdat, memory.xnumdat, memory.data, xc, yc, 1, data.x_pixel_size,
              data.y_pixel_size, sizes.xmaxdat, sizes.ymaxdat, data.xstrelm, data.ystrelm, data.xendelm, data.yendelm,
              data.data, status);
}

// The cone of the ring in the frame of the tilt plane: with u along the
// tilt direction and w across it, a point lies on the ring where
// w^2 - A u^2 - B u = (D tan(2-theta))^2.
void qto_addpowderring(const QtoSizes& sizes, QtoDataSet& set, const QtoGeometry& geometry, float two_theta,
                       float intensity, float width, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_ADDPOWDERRING V0.2 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = set.xstrelm, ystrelm = set.ystrelm, xendelm = set.xendelm, yendelm = set.yendelm;
    const float x_pixel_size = set.x_pixel_size, y_pixel_size = set.y_pixel_size;
    const float x_beam_centre = geometry.x_beam_centre, y_beam_centre = geometry.y_beam_centre;
    const float tilt_rotation = geometry.tilt_rotation, tilt_angle = geometry.tilt_angle;
    // The first failing check sets the code, in order sizes, X region, Y region, then width and
    // pixel sizes; the code is added to ST_MA.
    int code = 0;
    if (xmaxdat < 1)
        code = 1;
    else if (ymaxdat < 1)
        code = 2;
    else if (xendelm > xmaxdat || xendelm < xstrelm || xstrelm < 1)
        code = 5;
    else if (yendelm > ymaxdat || yendelm < ystrelm || ystrelm < 1)
        code = 6;
    else if (!(width > 0.0f) || !(x_pixel_size > 0.0f) || !(y_pixel_size > 0.0f))
        code = 21;
    // A refused call changes no pixel.
    if (code != 0) return st_error(status, ST_MA + code, pos);

    // Rotating by minus the tilt rotation puts the tilt direction along u: with a tilt rotation of
    // 90 degrees, c = 0 and s = -1, so u = y and w = -x.
    const double c = std::cos(-static_cast<double>(tilt_rotation));
    const double s = std::sin(-static_cast<double>(tilt_rotation));
    const double t = std::tan(static_cast<double>(two_theta));
    const double distance = geometry.sample_distance;
    // r0 is the ring radius D tan(2-theta) that each pixel's effective radius is compared with.
    const double r0 = t * distance;
    const double sin_tilt = std::sin(static_cast<double>(tilt_angle));
    const double cos_tilt = std::cos(static_cast<double>(tilt_angle));
    // With no tilt, a = -1 and b = 0, so the expression under the root below is -(u^2 + w^2) and r
    // becomes the plain distance from the beam centre.
    const double a = sin_tilt * sin_tilt * t * t - cos_tilt * cos_tilt;
    const double b = 2.0 * distance * sin_tilt * t * t;
    Array2<float> d(set.data, xmaxdat, ymaxdat);
    for (int j = ystrelm; j <= yendelm; ++j) {
        // Pixel j spans j - 1 .. j, so its centre is j - 0.5; with a beam centre of 10.5, pixel 11
        // lies at y = 0.
        const double y = (j - 0.5 - static_cast<double>(y_beam_centre)) * y_pixel_size;
        for (int i = xstrelm; i <= xendelm; ++i) {
            const double x = (i - 0.5 - static_cast<double>(x_beam_centre)) * x_pixel_size;
            const double u = c * x - s * y;
            const double w = s * x + c * y;
            // The absolute value keeps the root real whichever sign the tilted expression takes.
            const double r = std::sqrt(std::abs(a * u * u + b * u - w * w));
            // Distance from the ring in widths: r = 0.1002 and r0 = 0.1 with a width of 0.0001
            // give 2.
            const double distance_in_widths = std::abs(r - r0) / width;
            // Pixels more than 5 widths from the ring are skipped; the negated test also skips a
            // NaN distance.
            if (!(distance_in_widths <= 5.0)) continue;
            const float profile = ma_gaussian(static_cast<float>(distance_in_widths), 1, status);
            // A failure stops the loop; pixels already added keep their additions.
            if (status != STATUS_GOOD) return;
            // The ring is added to the values already there, so repeated calls build several
            // rings.
            d(i, j) += intensity * profile;
        }
    }
}

void qto_triangle(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, float* data,
                  std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_TRIANGLE V0.1 ";
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    constexpr std::string_view error = "Enter integer number in range";
    static const char* const ordinal[3] = {"1ST", "2ND", "3RD"};
    static const char* const word[3] = {"first", "second", "third"};
    // Each vertex is asked in pixel numbers within the region, X in XSTRELM .. XENDELM and Y in
    // YSTRELM .. YENDELM.
    for (int k = 0; k < 3; ++k) {
        ask_int(true, xstrelm, xendelm, std::string("X-PIXEL FOR ") + ordinal[k] + " VERTEX",
                std::string("Enter X-pixel number of ") + word[k] + " triangle vertex", error, synth.tri_x[k], status);
        ask_int(true, ystrelm, yendelm, std::string("Y-PIXEL FOR ") + ordinal[k] + " VERTEX",
                std::string("Enter Y-pixel number of ") + word[k] + " triangle vertex", error, synth.tri_y[k], status);
    }
    ask_real(true, false, 0.0f, 0.0f, true, "ADDITION CONSTANT", "Enter real value to add to active data region",
             "Enter real number", synth.tri_constant, status);
    // A constant of 0 would change nothing, so the call ends before any raster work.
    if (status != STATUS_GOOD || synth.tri_constant == 0.0f) return;

    int xa = 0, ya = 0, xb = 0, yb = 0, xc = 0, yc = 0;
    // The vertices are reordered by Y so that the rows run from YA to YC, the span the limits
    // below are indexed by.
    tg_ras_ordery(synth.tri_x[0], synth.tri_y[0], synth.tri_x[1], synth.tri_y[1], synth.tri_x[2], synth.tri_y[2], xa,
                  ya, xb, yb, xc, yc);
    TgWork& work = tg_work();
    // Fills the shared work arrays with the X limits of each row, row y at index y - YA;
    // TG_WORK_ROWS bounds how many rows fit.
    tg_ras_trixlimits(xa, ya, xb, yb, xc, yc, TG_WORK_ROWS, work.xmin, work.xmax, status);
    if (status != STATUS_GOOD) return;
    // Lists the row span and each row's X limits on standard output before filling.
    io_write_file(IO_UNIT_STDOUT, io_fmt("('y_min, y_max = ', 2i6)", {ya, yc}), status);
    for (int y = ya; y <= yc; ++y)
        io_write_file(IO_UNIT_STDOUT, io_fmt("(3i6)", {y, work.xmin[y - ya], work.xmax[y - ya]}), status);
    if (status != STATUS_GOOD) return;
    // Each vertex lies on a filled row, so every pixel is counted once.
    Array2<float> d(data, xmaxdat, ymaxdat);
    // Rows are clipped to the region, but the work arrays are still indexed from YA, the
    // triangle's own first row.
    for (int y = std::max(ya, ystrelm); y <= std::min(yc, yendelm); ++y) {
        // Columns are clipped to the region too; a row lying wholly outside gives X1 above X2 and
        // adds nothing.
        const int x1 = std::max(work.xmin[y - ya], xstrelm), x2 = std::min(work.xmax[y - ya], xendelm);
        for (int x = x1; x <= x2; ++x) d(x, y) += synth.tri_constant;
    }
}

void qto_surface(const QtoSizes& sizes, const QtoDataSet& set, QtoDataSet& memory, bool& made, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_SURFACE V0.5 ";
    if (qto_region_bad(sizes, set.roi(), pos, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = set.xstrelm, ystrelm = set.ystrelm, xendelm = set.xendelm, yendelm = set.yendelm;
    const float *xaxis = set.xaxis, *yaxis = set.yaxis, *data = set.data;
    io_write(" ", status);
    io_write("NOTE: The surface fitting method has been changed since Version 8.*", status);
    io_write("      (Previously polynomials were used, and now bi-cubic splines are", status);
    io_write("      used. Please examine results carefully.)", status);
    io_write(" ", status);

    // W is working space passed to the spline fit alongside the points X, Y and their values Z.
    std::vector<float> x(MAX_SURFACE_POINTS), y(MAX_SURFACE_POINTS), z(MAX_SURFACE_POINTS), w(MAX_SURFACE_POINTS);
    int num = 0;
    bool open = false;
    // Without an open graphics window the points are typed instead of clicked.
    tg_inq_open(open, status);
    if (!open) {
        typed_points(MAX_SURFACE_POINTS, num, x.data(), y.data(), status);
    } else {
        gs_2dimage(xmaxdat, ymaxdat, data, xaxis, yaxis, xstrelm, ystrelm, xendelm, yendelm, set.title, set.xlabel,
                   set.ylabel, set.zlabel, status);
        io_write("INFO: Control passed to graphics window", status);
        float x1 = 0.0f, y1 = 0.0f, x2 = 1.0f, y2 = 1.0f;
        gs_inq_guiregion(x1, y1, x2, y2, status);
        const std::string info[] = {"Click on X/Y coordinates, defining the surface"};
        gs_inps_coordinates(false, true, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, nullptr, xaxis,
                            yaxis, set.title, set.xlabel, set.ylabel, set.zlabel, x1, y1, x2, y2,
                            "CLICK ON COORDINATES, DEFINING THE SURFACE", 1, info, false, MAX_SURFACE_POINTS, num,
                            x.data(), y.data(), status);
        const std::string back[] = {"CONTROL RETURNED TO TERMINAL WINDOW"};
        // A separate status lets the message and the window update run even after a failed click
        // input, without changing the status checked next.
        std::int32_t own = STATUS_GOOD;
        gs_fprompt(1, 1, back, own);
        gs_update(own);
    }
    if (status != STATUS_GOOD) return;

    // The value of a point: the mean of the 3 by 3 pixels about the pixel
    // it falls in, held within 1 .. XENDELM by 1 .. YENDELM.
    const Array2<const float> d(data, xmaxdat, ymaxdat);
    for (int k = 0; k < num; ++k) {
        int px = 1, py = 1;
        // Each point is turned into the pixel it falls in; PX and PY start at 1.
        qto_dc2pixel(xmaxdat, xendelm, xaxis, x[k], px, status);
        qto_dc2pixel(ymaxdat, yendelm, yaxis, y[k], py, status);
        if (status != STATUS_GOOD) return;
        double sum = 0.0;
        int count = 0;
        // The 3 by 3 box is clipped at 1 and at XENDELM, YENDELM, not at the region start; at
        // pixel (1, 1) only 4 pixels are averaged.
        for (int j = std::max(py - 1, 1); j <= std::min(py + 1, yendelm); ++j)
            for (int i = std::max(px - 1, 1); i <= std::min(px + 1, xendelm); ++i) {
                sum += d(i, j);
                ++count;
            }
        z[k] = static_cast<float>(sum / count);
    }

    ask_real(false, true, 0.0f, QTO_NO_LIMIT, true, "RMS CLOSENESS OF FIT",
             "Enter required maximum RMS discrepancy between data and fit", "Enter real number",
             synth.surface_closeness, status);
    if (status != STATUS_GOOD) return;

    // RETSTAT starts at 1, so only a fit that sets it to 0 counts as made.
    int retstat = 1;
    float fp = 0.0f;
    // The size argument is kept at least 1 even when no point was given.
    ma_sinterpolate(0, false, synth.surface_closeness, std::max(num, 1), num, x.data(), y.data(), z.data(), xmaxdat,
                    ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xaxis, yaxis, w.data(), retstat, fp, memory.data,
                    status);
    // MADE and the message are left alone unless both the status and the fit succeeded.
    if (status != STATUS_GOOD || retstat != 0) return;
    made = true;
    // The achieved closeness is the square root of FP divided by the number of points: FP = 4 over
    // 16 points reports 0.5.
    io_write("INFO: Achieved RMS closeness of fit = " + io_fmt_g(std::sqrt(fp / static_cast<float>(num)), 14, 7),
             status);
}
