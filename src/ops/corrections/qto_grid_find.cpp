// FIND PEAKS: the three start clicks, the search settings, the grid
// following, the re-indexing, the off-axis mask correction and the
// distortion values; and LEARN HOLE PROFILE, the average over-sampled
// profile of the found holes.
#include "ops/corrections/qto_gridcal.hpp"

#include "gs/gs_primitives.hpp"
#include "gs/widgets/gs_coordinates.hpp"
#include "gs/widgets/gs_prompt.hpp"
#include "io/io.hpp"
#include "ma/ma_geometry.hpp"
#include "ops/diffraction/qto_geometry.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

// Kept between calls of FIND PEAKS and of its mask correction.
struct FindState {
    // True until the first FIND PEAKS call has chosen its defaults from the input format; the
    // later calls keep the answers last given instead.
    bool first_call = true;
    // Maximum distance, in pixels, that the search for a new hole may move from its predicted
    // centre; offered as the default answer and replaced by each answer given.
    int search_limit = 3;
    float detect_ratio = 0.1f;
    // Standard deviation width of a hole in pixels, used to build both correlation templates.
    float sigma = 1.3f;
    // Sub-pixels per pixel of the fine template and of the fine centre search.
    int sub_pixelling = 9;
    int output_frequency = 200;
    bool vignetting_correction = false;
    // Held in metres but asked and shown in microns: 255.0e-6 is offered as 255.
    float mask_width = 255.0e-6f;   // metres
    float sample_distance = 0.14f;  // metres
    // Set once the beam centre has been given its first default (the centre of the region); later
    // runs offer the last centre entered.
    bool beam_set = false;
    float x_beam = 0.0f, y_beam = 0.0f; // pixels
    // LEARN HOLE PROFILE answers: the profile side is num_pixels * sub_pixels output pixels, 11 *
    // 5 = 55 by default.
    int num_pixels = 11, sub_pixels = 5;
};
// The one copy of the settings for this file, set back to its start values by
// qto_grid_find_reset_for_tests.
FindState kept;

// Writable 1-based view of a column-major table with leading dimension xmax: (3, 2) with xmax =
// 100 is element 2 + 1 * 100 = 102.
struct Table {
    float* a;
    int xmax;
    // The column offset is widened to 64 bits before the multiply, so large tables do not overflow
    // int.
    float& operator()(int i, int j) const { return a[(i - 1) + std::int64_t{j - 1} * xmax]; }
};

// One click on the part SHOWN of the image DATA, in pixel coordinates.
bool click(const QtoSizes& sizes, const QtoDataSet& data, const QtoRegion& shown, std::string_view prompt, int num_info,
           const std::string info[], float& x, float& y, float& xd, float& yd, std::int32_t& status)
{
    float cx[1] = {0.0f}, cy[1] = {0.0f};
    // In: the most points wanted; out: how many the user gave.
    int num = 1;
    gs_inps_fcoordinates(false, false, sizes.xmaxdat, sizes.ymaxdat, shown.xstrelm, shown.ystrelm, shown.xendelm,
                         shown.yendelm, data.data, nullptr, data.xaxis, data.yaxis, data.title, data.xlabel,
                         data.ylabel, data.zlabel, prompt, num_info, info, false, 1, num, cx, cy, status);
    // A failed or escaped input leaves x and y unchanged.
    if (status != STATUS_GOOD) return false;
    if (num < 1) {
        status = STATUS_ESCAPE; // no point given counts as an escape
        return false;
    }
    // The data coordinates go back to the caller for drawing the arrows; the pixel coordinates are
    // the search start.
    xd = cx[0];
    yd = cy[0];
    // Converts through the axis values of the data; the Y conversion runs with whatever status the
    // X conversion left.
    ma_dc2pixc(sizes.xmaxdat, data.xendelm, data.xaxis, cx[0], x, status);
    ma_dc2pixc(sizes.ymaxdat, data.yendelm, data.yaxis, cy[0], y, status);
    return status == STATUS_GOOD;
}

} // namespace

void qto_initgridsearch(const QtoSizes& sizes, const QtoDataSet& data, int num_display, QtoGridStart& start,
                        std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_INITGRIDSEARCH V0.3 ")) return;
    const QtoRegion r = data.roi();
    // Centre of the region of interest; the shown square is num_display wide around it, clipped to
    // the region: region 1..1000 and num_display 200 give 400..600.
    const int xc = (r.xstrelm + r.xendelm) / 2, yc = (r.ystrelm + r.yendelm) / 2;
    const QtoRegion shown{std::max(r.xstrelm, xc - num_display / 2), std::max(r.ystrelm, yc - num_display / 2),
                          std::min(r.xendelm, xc + num_display / 2), std::min(r.yendelm, yc + num_display / 2)};
    const std::string start_help[] = {"Click on peak to define starting point for the",
                                      "peak search. It is best to choose a reasonably",
                                      "central peak, by it must be positioned such",
                                      "that the row and column do not contain any",
                                      "missing peaks, and neither does the row above,",
                                      "nor the column to the left."};
    const std::string right_help[] = {"Click on next peak to the right of the starting",
                                      "peak. This defines a horizontal search vector."};
    const std::string up_help[] = {"Click on next peak above the starting peak.",
                                   "This defines a vertical search vector."};
    // The search vectors are drawn as arrows from the start; the drawing
    // is a guide only and its failures do not stop the search.
    float sx = 0.0f, sy = 0.0f, dx = 0.0f, dy = 0.0f;
    // Draws from the start click to the latest click; its own status keeps drawing failures out of
    // the caller's status.
    auto arrow = [&] {
        std::int32_t own = STATUS_GOOD;
        gs_linestyle(1, 1.0f, GS_WHITE, own);
        gs_arrow(dx, dy, sx, sy, 0, 1.0f, 1.0f, own);
        gs_update(own);
    };
    // Order matters: start, right, up; an escape at any click returns with status STATUS_ESCAPE
    // and the later points unset.
    if (!click(sizes, data, shown, "Click on centre of starting peak", 6, start_help, start.x_start, start.y_start, sx,
               sy, status))
        return;
    if (!click(sizes, data, shown, "Click on centre of next peak right horizontally", 2, right_help, start.x_right,
               start.y_right, dx, dy, status))
        return;
    // dx and dy now hold the right click, so this arrow is the horizontal search vector.
    arrow();
    if (!click(sizes, data, shown, "Click on next peak vertically upwards (left most)", 2, up_help, start.x_up,
               start.y_up, dx, dy, status))
        return;
    // dx and dy were overwritten by the up click, so this arrow is the vertical vector.
    arrow();
    std::int32_t own = STATUS_GOOD;
    const std::string line[] = {"CONTROL RETURNED TO TERMINAL WINDOW"};
    // The graphics window tells the user that input moves back to the terminal.
    gs_fprompt(1, 1, line, own);
    gs_update(own);
}

void qto_gridbeamcentre(float x_beam, float y_beam, const QtoGridPeaks& peaks, float& i0, float& j0,
                        std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_GRIDBEAMCENTRE V0.2 ")) return;
    const int xmax_peaks = peaks.xmax_peaks, xnum_peaks = peaks.xnum_peaks, ynum_peaks = peaks.ynum_peaks;
    const float *x_peaks = peaks.x_peaks, *y_peaks = peaks.y_peaks;
    double best = 1.0e300;
    // With no found hole in the table, the answer stays at (1, 1).
    i0 = j0 = 1.0f;
    for (int j = 1; j <= ynum_peaks; ++j)
        for (int i = 1; i <= xnum_peaks; ++i) {
            const std::int64_t at = (i - 1) + std::int64_t{j - 1} * xmax_peaks;
            // A hole counts as found only when its X exceeds QTO_MISSING_PEAK; a NaN fails this
            // test and is skipped too.
            if (!(x_peaks[at] > QTO_MISSING_PEAK)) continue;
            const double dx = x_peaks[at] - x_beam, dy = y_peaks[at] - y_beam;
            // Strict less-than keeps the first hole met in row order (j outer, i inner) when two
            // are equally close.
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                i0 = static_cast<float>(i);
                j0 = static_cast<float>(j);
            }
        }
}

void qto_vignetting(float grid_spacing, const QtoRegion& region, QtoGridPeaks& peaks, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_VIGNETTING V0.3 ")) return;
    (void)grid_spacing;
    const int xmax_peaks = peaks.xmax_peaks, xnum_peaks = peaks.xnum_peaks, ynum_peaks = peaks.ynum_peaks;
    // The beam centre defaults to the middle of the region only the first time; afterwards the
    // last centre entered is offered.
    if (!kept.beam_set) {
        kept.x_beam = 0.5f * static_cast<float>(region.xstrelm + region.xendelm);
        kept.y_beam = 0.5f * static_cast<float>(region.ystrelm + region.yendelm);
        kept.beam_set = true;
    }
    float microns = kept.mask_width * 1.0e6f;
    const std::string help[] = {
        "Enter the thickness of the grid mask in microns. For counter-sunk masks",
        "this is the thickness of the final small hole, not of the whole mask.",
        "The shadow of an off-axis hole of a mask of finite thickness is narrowed",
        "on the side away from the beam, which moves the measured centre of the",
        "hole towards the beam centre. The correction moves the centres back.",
        "Measured thicknesses of masks in use are 255 microns and 500 microns.",
        "The correction is proportional to the thickness and to the distance of",
        "the hole from the beam centre, and inversely proportional to the",
        "sample-to-detector distance. An approximate value is adequate for",
        "most purposes."};
    const std::string error[] = {"Value must be within given range"};
    // Accepted range 1 to 100000 microns.
    io_inpr(true, 1.0f, 100000.0f, true, "MASK THICKNESS (microns)", 10, help, 1, error, microns, status);
    if (status != STATUS_GOOD) return;
    kept.mask_width = microns * 1.0e-6f;
    qto_inp_sampledistance(false, kept.sample_distance, status);
    io_write("INFO: The beam centre does not need to be specified accurately. An", status);
    io_write("      approximate centre is appropriate.", status);
    qto_inp_beamcentre(false, kept.x_beam, kept.y_beam, status);
    if (status != STATUS_GOOD) return;
    float i0 = 1.0f, j0 = 1.0f;
    // (i0, j0) is the grid index of the found hole nearest the beam centre.
    qto_gridbeamcentre(kept.x_beam, kept.y_beam, peaks, i0, j0, status);
    const Table x{peaks.x_peaks, xmax_peaks}, y{peaks.y_peaks, xmax_peaks};
    // t / (2 d) is a pure ratio, so the shift comes out in the same pixel units as dx and dy.
    const double t = kept.mask_width, d = kept.sample_distance;
    for (int j = 1; j <= ynum_peaks; ++j)
        for (int i = 1; i <= xnum_peaks; ++i) {
            if (!(x(i, j) > QTO_MISSING_PEAK)) continue;
            const double dx = x(i, j) - kept.x_beam, dy = y(i, j) - kept.y_beam;
            const double r = std::sqrt(dx * dx + dy * dy);
            // The r > 0 test avoids a division by zero for a hole exactly on the beam centre.
            const double ux = r > 0.0 ? dx / r : 0.0, uy = r > 0.0 ? dy / r : 0.0;
            const double g = std::sqrt(std::pow(i - i0, 2.0) + std::pow(j - j0, 2.0));
            // Worked value: t = 255e-6, d = 0.14 and dx = 500 pixels give 500 * 255e-6 / 0.28 =
            // 0.455 pixels taken from X. The hole at (i0, j0), where g = 0, and a coordinate with
            // no offset from the beam are left as they are.
            if (std::abs(ux * g) > 1.0e-10) x(i, j) = static_cast<float>(x(i, j) - t * dx / (2.0 * d));
            if (std::abs(uy * g) > 1.0e-10) y(i, j) = static_cast<float>(y(i, j) - t * dy / (2.0 * d));
        }
}

void qto_calibrate2dgrid(const QtoSizes& sizes, QtoDataSet& data, int num_display, float& grid_spacing,
                         QtoGridPeaks& peaks, int& return_code, int& num_found, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_CALIBRATE2DGRID V0.8 ")) return;
    // Defaults for ImageQuant input (limit 3, ratio 0.2, sigma 1.3, no vignetting correction)
    // differ from all other formats (6, 0.3, 2.63, correction on); chosen once per run.
    if (kept.first_call) {
        int length = 0, retstat = 0;
        std::string format = "None";
        io_inq_keyvalue("#INPUT_FORMAT", length, format, retstat, status);
        const bool imagequant = io_used(format) == "IMAGEQUANT";
        kept.search_limit = imagequant ? 3 : 6;
        kept.detect_ratio = imagequant ? 0.2f : 0.3f;
        kept.sigma = imagequant ? 1.3f : 2.63f;
        kept.vignetting_correction = !imagequant;
        kept.first_call = false;
    }
    // Stays 3 if the user escapes before any search is made.
    return_code = 3; // no search made
    const int xmax_peaks = peaks.xmax_peaks, ymax_peaks = peaks.ymax_peaks;
    const std::int64_t cells = std::int64_t{xmax_peaks} * ymax_peaks;
    // Only X is reset: a cell's found or missing state is read from its X value alone.
    std::fill_n(peaks.x_peaks, cells, QTO_MISSING_PEAK);

    QtoGridStart holes;
    // Aliases into holes, so the clicks and the refinement below update the start points in place.
    float &xs = holes.x_start, &ys = holes.y_start, &xr = holes.x_right, &yr = holes.y_right, &xu = holes.x_up,
          &yu = holes.y_up;
    std::vector<float> coarse, fine;
    QtoGridSearch search;
    float correlation = 0.0f;
    const std::string error[] = {"Value must be within given range"};
    // Repeats until all three start holes are refined; an escape from a click ends the call with
    // good status and return code 3.
    while (true) {
        qto_initgridsearch(sizes, data, num_display, holes, status);
        if (status == STATUS_ESCAPE) {
            status = STATUS_GOOD;
            return;
        }
        if (status != STATUS_GOOD) return;
        // In pixel coordinates the right hole must not lie left of the start, and the up hole must
        // not lie below it; otherwise the clicks are asked again.
        if (!(xs <= xr && ys <= yu)) {
            io_write("WARNING: The horizontal peak search vector must point to the right and", status);
            io_write("         the vertical peak search vector must point upwards", status);
            continue;
        }
        {
            const std::string help[] = {"Enter the maximum number of pixels a search for a new peak centre may",
                                        "continue from the original predicted centre (based on previously found",
                                        "peaks). (This does not affect the searching for the starting three",
                                        "peaks, but affects all other peaks)."};
            // Each answer is written back into kept, so it becomes the default of the next call.
            io_inpi(true, 1, 100, true, "MAXIMUM PEAK SEARCH DISTANCE (PIXELS)", 4, help, 1, error,
                    kept.search_limit, status);
        }
        {
            const std::string help[] = {
                "Enter ratio above which a new \"peak\" is considered to be found. This",
                "is the ratio of the maximum cross-correlation value of the new peak to",
                "that of the last found peak. A value which is too high may stop the",
                "search at weak peaks; a value which is too low may accept noise as",
                "peaks at the edges of the grid or in gaps. Values between 0.1 and 0.5",
                "are usually adequate."};
            io_inpr(true, 0.0f, 0.99f, true, "PEAK DETECTION RATIO", 6, help, 1, error, kept.detect_ratio, status);
        }
        {
            const std::string help[] = {
                "Enter standard deviation width of grid peaks in pixel units.  An approximate",
                "value is adequate: the average centres are correct, but their variance",
                "is higher when the width is wrong. The width of the grid peaks may be",
                "learnt with \"LEARN HOLE PROFILE\", which places an average over-sampled",
                "profile of the found peaks in the memory; a 2-D Gaussian fitted to it",
                "in the \"FIT\" sub-menu gives the width (divide by the number of",
                "sub-pixels used). The first search may be made with an approximate",
                "width, the profile learnt, and the search repeated with the fitted",
                "width."};
            io_inpr(true, 0.0f, 100000.0f, true, "PEAK STANDARD DEVIATION WIDTH (PIXELS)", 9, help, 1, error,
                    kept.sigma, status);
        }
        {
            const std::string help[] = {"More takes longer, but can give more accurate results"};
            io_inpi(true, 1, 100, true, "NUMBER OF SUB-PIXELS", 1, help, 1, error, kept.sub_pixelling, status);
        }
        // One check after all four questions.
        if (status != STATUS_GOOD) return;
        // n1 is the template size at single-pixel sampling and n2 at the chosen sub-pixelling,
        // both from sigma.
        search.n1 = qto_template_size(kept.sigma, 1);
        search.n2 = qto_template_size(kept.sigma, kept.sub_pixelling);
        // The buffers are reallocated on each pass, so the raw pointers in search are taken only
        // after they are filled.
        coarse.assign(static_cast<std::size_t>(search.n1) * static_cast<std::size_t>(search.n1), 0.0f);
        fine.assign(static_cast<std::size_t>(search.n2) * static_cast<std::size_t>(search.n2), 0.0f);
        qto_caltemplate(search.n1, search.n1, search.n1, kept.sigma, 1, coarse.data(), status);
        qto_caltemplate(search.n2, search.n2, search.n2, kept.sigma, kept.sub_pixelling, fine.data(), status);
        if (status != STATUS_GOOD) return;
        search.coarse = coarse.data();
        search.fine = fine.data();
        search.k = kept.sub_pixelling;
        search.search_limit = kept.search_limit;
        search.detect_ratio = kept.detect_ratio;
        bool all = true;
        float* points[3][2] = {{&xs, &ys}, {&xr, &yr}, {&xu, &yu}};
        // Refines up, then right, then start; the start hole goes last so that correlation holds
        // its value, the first reference of the grid search.
        for (int p = 2; p >= 0; --p) {
            bool found = false;
            // Each click is refined within 5 pixels of where it was made.
            qto_findcentre(sizes, data, search, 5, *points[p][0], *points[p][1], found, correlation, status);
            if (status != STATUS_GOOD) return;
            all = all && found;
        }
        if (all) break;
        io_write("WARNING: Problem finding the starting peaks, please re-enter", status);
    }
    io_write("INFO: Starting peaks found O.K.", status);
    // Each coordinate is 12 characters wide with 5 decimals.
    auto pair = [](float a, float b) { return io_fmt_f(a, 12, 5) + io_fmt_f(b, 12, 5); };
    io_write("INFO: Starting peak is at position " + pair(xs, ys), status);
    io_write("INFO: Next first grid axis peak is at position " + pair(xr, yr), status);
    io_write("INFO: Next second grid axis peak is at position " + pair(xu, yu), status);
    {
        const std::string help[] = {"Number of peaks between progress report messages"};
        io_inpi(true, 1, 100000, true, "PROGRESS REPORT FREQUENCY (PEAKS)", 1, help, 1, error,
                kept.output_frequency, status);
    }
    if (status != STATUS_GOOD) return;
    search.output_frequency = kept.output_frequency;
    io_write("", status);
    io_write("INFO: Starting peak search, this takes some time for big grids", status);
    const auto start = std::chrono::steady_clock::now();
    int left = 0, down = 0;
    // The correlation of the start hole is the first reference.
    qto_find2dgrid(sizes, data, search, holes, peaks, correlation, return_code, num_found, left, down, status);
    if (status != STATUS_GOOD) return;
    const int xnum_peaks = peaks.xnum_peaks, ynum_peaks = peaks.ynum_peaks;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    io_write("INFO: Number of peaks found = " + io_fmt_i(num_found, 6), status);
    io_write("INFO: Number of grid peaks (X/Y) = " + io_fmt_i(xnum_peaks, 6) + io_fmt_i(ynum_peaks, 6) + " (" +
                 io_fmt_i(std::int64_t{xnum_peaks} * ynum_peaks, 8) + ")",
             status);
    io_write("INFO: Time taken = " + io_fmt_g(seconds, 10, 2) + " seconds", status);
    // Only a return code of 0 (a complete search) leads to distortion values.
    if (return_code == 0)
        qto_findrotate(sizes, data, peaks, left, down, peaks.x_distortions, peaks.y_distortions, status);
    if (status != STATUS_GOOD) return;
    {
        const std::string help[] = {
            "Enter the distance between the centres of adjacent grid holes in microns.",
            "The distances between the grid holes must be known to calibrate the",
            "absolute sizes of the pixels. The usual spacings are 5000 microns for",
            "the grids of beryllium-window image intensifier systems, and 4000",
            "microns or 2000 microns for the grids of image plates.",
            "The spacing is the same in both directions; a difference in the",
            "pixel sizes in the two directions is measured from the grid.",
            "Give the value as accurately as it is known."};
        // Grid spacing in microns, accepted from 1 to 1.0e6.
        io_inpr(true, 1.0f, 1.0e6f, true, "GRID SPACING (CENTRE TO CENTRE IN microns)", 8, help, 1, error,
                grid_spacing, status);
    }
    {
        const std::string help[] = {
            "When a mask hole is off-axis  (non-orthogonal to  the beam)  the width of",
            "the mask causes the shadow of the hole to be narrowed on the side away",
            "from the beam, moving the measured centre towards the beam centre.",
            "\"YES\" corrects the peak centres for this, given the mask thickness,",
            "the sample-to-detector distance and the approximate beam centre."};
        const std::string yes_no[] = {"Enter YES or NO"};
        io_inpl(false, false, true, true, "CORRECT OFF-AXIS MASK VIGNETTING", 5, help, 1, yes_no,
                kept.vignetting_correction, status);
    }
    if (status != STATUS_GOOD) return;
    // The correction runs only with at least one hole found and with table counts within the
    // allocated size.
    if (kept.vignetting_correction && num_found > 0 && xnum_peaks <= xmax_peaks && ynum_peaks <= ymax_peaks)
        qto_vignetting(grid_spacing, data.roi(), peaks, status);
    // Runs after the vignetting correction, so it receives the corrected centres.
    if (return_code == 0) qto_2ddistortion(peaks, grid_spacing, data.x_pixel_size, data.y_pixel_size, status);
}

void qto_learnprofile(const QtoSizes& sizes, const QtoDataSet& current, const QtoGridPeaks& peaks, QtoDataSet& memory,
                      std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_LEARNPROFILE V0.3 ")) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = current.xstrelm, ystrelm = current.ystrelm, xendelm = current.xendelm,
              yendelm = current.yendelm;
    const float *xaxis = current.xaxis, *yaxis = current.yaxis, *data = current.data;
    const int xmax_peaks = peaks.xmax_peaks, xnum_peaks = peaks.xnum_peaks, ynum_peaks = peaks.ynum_peaks;
    const float *x_peaks = peaks.x_peaks, *y_peaks = peaks.y_peaks;
    float* mdata = memory.data;
    const std::string error[] = {"Value must be within given range"};
    {
        const std::string help[] = {"Enter size of profile to calculate in terms of input pixels",
                                    "i.e. the number of input pixels whichwill be used to calculate the profile"};
        io_inpi(true, 1, 100, true, "SIZE OF PROFILE (INPUT PIXELS)", 2, help, 1, error, kept.num_pixels, status);
    }
    {
        const std::string help[] = {"Enter number of resolution samples per pixel to be used to calculate",
                                    "the average profile e.g. 2 means that each output pixel corresponds to",
                                    "half of the original pixel size"};
        io_inpi(true, 1, 100, true, "NUMBER OF OVER-SAMPLING SUB-PIXELS", 3, help, 1, error, kept.sub_pixels,
                status);
    }
    if (status != STATUS_GOOD) return;
    const int k = kept.sub_pixels;
    const int m = kept.num_pixels * k;
    // The profile is built in the memory arrays, so its m by m side must fit their dimensions.
    if (m > xmaxdat || m > ymaxdat) {
        io_write("WARNING: Program arrays are not big enough to calculate required profile", status);
        return;
    }
    int holes = 0;
    for (int j = 1; j <= ynum_peaks; ++j)
        for (int i = 1; i <= xnum_peaks; ++i)
            if (x_peaks[(i - 1) + std::int64_t{j - 1} * xmax_peaks] > QTO_MISSING_PEAK) ++holes;
    if (holes == 0) {
        io_write("WARNING: No peaks have been found: no profile can be calculated", status);
        return;
    }
    // Only the m by m corner used by the profile is cleared.
    for (int b = 1; b <= m; ++b)
        for (int a = 1; a <= m; ++a) mdata[(a - 1) + std::int64_t{b - 1} * xmaxdat] = 0.0f;
    // Centre sub-pixel of the profile: m = 55 gives h = 28.
    const int h = (m + 1) / 2;
    // Rounds towards minus infinity, unlike C++ division which truncates: floor_div(-1, 5) is -1
    // where -1 / 5 is 0. Needed because a + sx - h - 1 goes negative for holes near the lower
    // edges.
    auto floor_div = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    for (int j = 1; j <= ynum_peaks; ++j)
        for (int i = 1; i <= xnum_peaks; ++i) {
            const std::int64_t at = (i - 1) + std::int64_t{j - 1} * xmax_peaks;
            if (!(x_peaks[at] > QTO_MISSING_PEAK)) continue;
            float px = 0.0f, py = 0.0f;
            ma_dc2pixc(xmaxdat, xendelm, xaxis, x_peaks[at], px, status);
            ma_dc2pixc(ymaxdat, yendelm, yaxis, y_peaks[at], py, status);
            if (status != STATUS_GOOD) return;
            // Sub-pixel index of the hole centre: px = 10.3 with k = 5 gives 51 + 1 = 52; the
            // centre output sub-pixel a = 28 then maps to input pixel floor(51 / 5) + 1 = 11, the
            // pixel spanning 10 to 11.
            const int sx = static_cast<int>(static_cast<float>(k) * px) + 1;
            const int sy = static_cast<int>(static_cast<float>(k) * py) + 1;
            for (int b = 1; b <= m; ++b) {
                const int dy = floor_div(b + sy - h - 1, k) + 1;
                // Input pixels outside the region add nothing, yet the division is still by every
                // found hole.
                if (dy < ystrelm || dy > yendelm) continue;
                for (int a = 1; a <= m; ++a) {
                    const int dx = floor_div(a + sx - h - 1, k) + 1;
                    if (dx < xstrelm || dx > xendelm) continue;
                    mdata[(a - 1) + std::int64_t{b - 1} * xmaxdat] += data[(dx - 1) + std::int64_t{dy - 1} * xmaxdat];
                }
            }
        }
    for (int b = 1; b <= m; ++b)
        for (int a = 1; a <= m; ++a) mdata[(a - 1) + std::int64_t{b - 1} * xmaxdat] /= static_cast<float>(holes);
    // Axis values are sub-pixel centres 0.5, 1.5, …, m - 0.5, in sub-pixel units.
    for (int a = 1; a <= m; ++a) memory.xaxis[a - 1] = static_cast<float>(a) - 0.5f;
    for (int b = 1; b <= m; ++b) memory.yaxis[b - 1] = static_cast<float>(b) - 0.5f;
    memory.xnumdat = memory.ynumdat = m;
    memory.set_roi({1, 1, m, m});
    memory.title = "Average Peak Profile";
    memory.xlabel = "X-direction";
    memory.ylabel = "Y-direction";
    memory.zlabel = "Intensity";
    memory.defined = true;
}

void qto_grid_find_reset_for_tests()
{
    // Brings back every start value, including the first-call format defaults.
    kept = FindState{};
}
