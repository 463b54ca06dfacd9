// Geometric transforms of the region: rotation and translation (qto_move,
// qto_transform), re-binning (qto_rebin), reflection (qto_reflect),
// transposition (qto_transpose), flip (qto_flip, qto_flip_region),
// extension (qto_extend) and axis scales (qto_axesscales). Owns the block
// of their remembered answers.
#include "ops/display/qto_geometric.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"
#include "ma/ma_rebin.hpp"
#include "ma/ma_transform.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Used only through TO_DEGREES, in both directions: radians from ma_cal_2dtransformation are
// multiplied by it, and remembered degrees are divided by it before a transform. The same constant
// is used both ways, so a round trip gives back the value it started with.
constexpr float PI = 3.1415925f;
constexpr float TO_DEGREES = 180.0f / PI;

// The answers each operation offers again at its next call.
struct QtoGeometricState {
    // YES selects the angle, centre and translation questions of qto_move; NO selects the
    // two-point questions.
    bool move_direct = true;
    float move_angle = 0.0f; // degrees
    float move_xshift = 0.0f, move_yshift = 0.0f;
    // The two input points and then the two output points of qto_move, each held as an x, y pair
    // in data coordinates.
    std::array<float, 8> move_points = {100.0f, 100.0f, 200.0f, 100.0f, 200.0f, 100.0f, 200.0f, 200.0f};
    // Only the value 1 picks ma_rrotate in qto_move; every other value picks ma_2dtransform.
    int move_subpixels = 0;
    // Re-binning factors (input pixels per output pixel). Each call clamps them into the current
    // region's range before offering them.
    float rebin_x = 2.0f, rebin_y = 2.0f;
    float rebin_xref = 0.0f, rebin_yref = 0.0f;
    bool flip_lr = true;
    // Cleared by the first qto_transform call, after it has seeded transform_xc and transform_yc
    // from that call's region. Later calls offer their own last answers instead.
    bool transform_first = true;
    float transform_xc = 0.0f, transform_yc = 0.0f;
    float transform_angle = 0.0f; // degrees
    float transform_xshift = 0.0f, transform_yshift = 0.0f;
};

// A single file-level instance, so answers carry over from one call to the next until
// qto_geometric_reset_for_tests rebuilds it.
QtoGeometricState geo;

using Lines = std::vector<std::string>;

// Passes the help and error lines to gs_ask as counts plus pointers. The vectors must therefore
// outlive the call, which the temporaries at each call site do. qto_reflect passes false as
// default_flag for its line points; every other caller keeps true.
void ask(bool gui, bool range, float lo, float hi, std::string_view prompt, const Lines& help,
         const Lines& error, float& value, std::int32_t& status, bool default_flag = true)
{
    gs_ask(gui, range, lo, hi, default_flag, prompt, static_cast<int>(help.size()), help.data(),
            static_cast<int>(error.size()), error.data(), value, status);
}

// The integer form always passes true as the default flag. Callers narrow the bounds from earlier
// answers, for example an end pixel ranged from the start just given.
void ask(bool gui, bool range, int lo, int hi, std::string_view prompt, const Lines& help,
         const Lines& error, int& value, std::int32_t& status)
{
    gs_ask(gui, range, lo, hi, true, prompt, static_cast<int>(help.size()), help.data(),
            static_cast<int>(error.size()), error.data(), value, status);
}

// The YES/NO form passes no range. Its bound arguments are the fixed false and true.
void ask(bool gui, std::string_view prompt, const Lines& help, const Lines& error, bool& value,
         std::int32_t& status)
{
    gs_ask(gui, false, false, true, true, prompt, static_cast<int>(help.size()), help.data(),
            static_cast<int>(error.size()), error.data(), value, status);
}

// Each line is written in order with the same status.
void write_lines(const Lines& lines, std::int32_t& status)
{
    for (const std::string& line : lines) io_write(line, status);
}

// The step of an axis at element I (its difference to the next value),
// 1.0 where there is no next value or the step is zero.
float axis_step(int maxdat, const float* axis, int i)
{
    if (i < 1 || i + 1 > maxdat) return 1.0f;
    const float step = axis[i] - axis[i - 1];
    return step == 0.0f ? 1.0f : step;
}

// AXIS(i) := START + (i - FROM) * STEP for i = 1 .. NUM.
void fill_axis(int num, float start, int from, float step, float* axis)
{
    // Element FROM receives START exactly. For example NUM 3, START 10, FROM 2 and STEP 0.5 give
    // 9.5, 10.0, 10.5. Only the first NUM elements are written.
    for (int i = 1; i <= num; ++i) axis[i - 1] = start + static_cast<float>(i - from) * step;
}

// A data coordinate as a pixel coordinate along an axis of NUMDAT values.
float to_pixel(int maxdat, int numdat, const float* axis, float coordinate, std::int32_t& status)
{
    float pixel = 0.0f;
    // NUMDAT is the count of defined axis values searched. The callers pass the region end, so the
    // axis is read only up to it.
    ma_dc2pixc(maxdat, numdat, axis, coordinate, pixel, status);
    return pixel;
}

// The CPU and elapsed times of a transformation, in the form (f7.2).
void write_times(float elapsed0, float cpu0, std::int32_t& status)
{
    // The reported figures are differences from the baseline the caller took with io_times just
    // before the work started.
    float elapsed = 0.0f, cpu = 0.0f;
    io_times(elapsed, cpu, status);
    io_write("INFO: CPU time (seconds) for transformation = " + io_fmt_f(cpu - cpu0, 7, 2), status);
    io_write("      Elapse time (seconds) for transformation = " + io_fmt_f(elapsed - elapsed0, 7, 2), status);
}

// One field of a control form.
struct FormField {
    const char* name;
    const char* prompt;
    const char* help;
    bool integer;
    bool range;
    float lo, hi;
    float value; // integers held exactly
};

// The control form; false (status user escape) on CANCEL.
bool run_form(const Lines& title, const Lines& info, std::vector<FormField>& fields, std::int32_t& status)
{
    // Each field fills both the integer and the real slot, and gs_form uses the one its type
    // selects. For integer fields, the bounds and value are truncated by the casts.
    std::vector<GsFormRow> rows;
    for (const FormField& f : fields) {
        GsFormRow r{.name = f.name, .type = f.integer ? GS_FORM_INTEGER : GS_FORM_REAL, .prompt = f.prompt,
                    .description = f.help, .range = f.range};
        r.imin = static_cast<int>(f.lo);
        r.imax = static_cast<int>(f.hi);
        r.rmin = f.lo;
        r.rmax = f.hi;
        r.ivalue = static_cast<int>(f.value);
        r.rvalue = f.value;
        rows.push_back(r);
    }
    int retstat = 0;
    gs_form(title, info, rows, retstat, status);
    // On a failed status or a cancel, the fields keep the values they came in with, so the
    // caller's remembered answers stay unchanged.
    if (status != STATUS_GOOD) return false;
    if (retstat != 0) {
        status = STATUS_ESCAPE;
        return false;
    }
    // The results are read back by position, so rows and fields must stay in the same order.
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i].value = fields[i].integer ? static_cast<float>(rows[i].ivalue) : rows[i].rvalue;
    return true;
}

// Shared by the reflection form as its information text.
const Lines OUTPUT_INFO = {"Enter pixel limits of the", "output region"};

// The four output-region fields of the forms.
std::array<FormField, 4> output_fields(int xmaxdat, int ymaxdat)
{
    // Integer fields ranged 1 to the array size, defaulting to the whole array. Callers read them
    // back by index as x-start, y-start, x-end, y-end: indices 0 to 3 in qto_reflect, and 7 to 10
    // in qto_transform after its seven rotation fields.
    const float xm = static_cast<float>(xmaxdat), ym = static_cast<float>(ymaxdat);
    return {{{"X-START OUT", "STARTING PIXEL OF OUTPUT REGION (X)", "Minimum pixel of output region (horizontally)",
              true, true, 1.0f, xm, 1.0f},
             {"Y-START OUT", "STARTING PIXEL OF OUTPUT REGION (Y)", "Minimum pixel of output region (vertically)",
              true, true, 1.0f, ym, 1.0f},
             {"X-END OUT", "END PIXEL OF OUTPUT REGION (X)", "Maximum pixel of output region (horizontally)", true,
              true, 1.0f, xm, xm},
             {"Y-END OUT", "END PIXEL OF OUTPUT REGION (Y)", "Maximum pixel of output region (vertically)", true,
              true, 1.0f, ym, ym}}};
}

// Shows a one-line message in the graphical prompt box before a slow operation starts.
void prompt_box(std::string_view text, std::int32_t& status)
{
    const std::string lines[1] = {std::string(text)};
    gs_fprompt(1, 1, lines, status);
}

} // namespace

// Rebuilding from the default member initialisers also sets transform_first again, so the next
// qto_transform re-seeds its centre.
void qto_geometric_reset_for_tests()
{
    geo = QtoGeometricState{};
}

// ---- Rotation and translation ---------------------------------------------------

void qto_move(const QtoSizes& sizes, const QtoDataSet& d, bool variances_exist, QtoDataSet& memory,
              std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_MOVE V0.11 ";
    // A bad region ends the call before anything is asked. The memory and geo are left untouched.
    if (qto_region_bad(sizes, d.roi(), pos, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = d.xstrelm, ystrelm = d.ystrelm, xendelm = d.xendelm, yendelm = d.yendelm;
    const float* xaxis = d.xaxis;
    const float* yaxis = d.yaxis;

    const Lines yes_no = {"Enter \"YES\" or \"NO\""};
    // Always asked at the terminal (gui false), whatever the caller's mode.
    ask(false, "DIRECT DEFINITION TRANSLATION/ROTATION",
        {"Either the centre and angle of rotation, and the translation vector",
         "may be specified, OR the coordinates of two input points and two",
         "output points may be entered. If the indirect method is chosen",
         "the distance between the points should be equal for this to make",
         "sense. However, the distances are different this cannot be done",
         "exactly. In this case the rotation angle will bring the two",
         "lines together, with the two lines sharing the same mid-point.", "",
         "\"YES\" to specify rotation and translation, \"NO\" to specify two input",
         "coordinates and two output coordinates"},
        yes_no, geo.move_direct, status);
    if (status != STATUS_GOOD) return;

    const Lines real_error = {"Enter real number"};
    // The default centre is the mean of the axis values at the two region ends. For example, 0.5
    // and 99.5 give 50.0. It is only asked for when the angle is non-zero, since a zero angle
    // makes the centre irrelevant.
    float xc = 0.5f * (xaxis[xstrelm - 1] + xaxis[xendelm - 1]);
    float yc = 0.5f * (yaxis[ystrelm - 1] + yaxis[yendelm - 1]);
    if (geo.move_direct) {
        io_write("INFO: First the data is rotated about a fixed coordinate, THEN a", status);
        io_write("INFO: translation is applied. (Output in the memory)", status);
        ask(false, true, -360.0f, 360.0f, "ROTATION ANGLE (DEGREES)",
            {"Angle of rotation in degrees (positive angle is anti-clockwise rotation)"},
            {"Enter angle within given range"}, geo.move_angle, status);
        if (status == STATUS_GOOD && geo.move_angle != 0.0f) {
            ask(false, false, 0.0f, 0.0f, "X CENTRE ROTATION", {"X-coordinate of centre of rotation"}, real_error,
                xc, status);
            ask(false, false, 0.0f, 0.0f, "Y CENTRE ROTATION", {"Y-coordinate of centre of rotation"}, real_error,
                yc, status);
        }
        // The translation is asked even with a zero angle, so a pure shift is possible. It is
        // remembered in geo.
        ask(false, false, 0.0f, 0.0f, "X TRANSLATION", {"X-component of translation vector (data coordinates)"},
            real_error, geo.move_xshift, status);
        ask(false, false, 0.0f, 0.0f, "Y TRANSLATION", {"Y-component of translation vector (data coordinates)"},
            real_error, geo.move_yshift, status);
    } else {
        write_lines({"INFO: Enter two input coordinates followed by their corresponding",
                     "INFO: output coordinates from which a rotation and/or ",
                     "INFO: translation will be automatically calculated.",
                     "INFO: If the distances between the input and output coordinates",
                     "INFO: are different the operation cannot be exact,",
                     "INFO: but the vectors will be aligned with their mid-points equal."},
                    status);
        static const char* const prompts[8] = {
            "FIRST INPUT X-COORDINATE",  "FIRST INPUT Y-COORDINATE",  "SECOND INPUT X-COORDINATE",
            "SECOND INPUT Y-COORDINATE", "FIRST OUTPUT X-COORDINATE", "FIRST OUTPUT Y-COORDINATE",
            "SECOND OUTPUT X-COORDINATE", "SECOND OUTPUT Y-COORDINATE"};
        static const char* const helps[8] = {
            "Enter X-component of first input coordinate",  "Enter Y-component of first input coordinate",
            "Enter X-component of second input coordinate", "Enter Y-component of second input coordinate",
            "Enter X-component of first output coordinate", "Enter Y-component of first output coordinate",
            "Enter X-component of second output coordinate", "Enter Y-component of second output coordinate"};
        // The eight answers are stored in geo.move_points so they are offered again at the next
        // call.
        for (int i = 0; i < 8; ++i)
            ask(false, false, 0.0f, 0.0f, prompts[i], {helps[i]}, real_error, geo.move_points[i], status);
        if (status != STATUS_GOOD) return;
        const auto& p = geo.move_points;
        float angle = 0.0f, length_difference = 0.0f;
        // Computes the rotation angle (radians), the shift and a length mismatch from the two
        // point pairs. The mismatch is reported below, and only the angle is converted and kept.
        ma_cal_2dtransformation(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], xc, yc, angle, geo.move_xshift,
                                geo.move_yshift, length_difference, status);
        if (status != STATUS_GOOD) return;
        geo.move_angle = angle * TO_DEGREES;
        io_write("INFO: Estimated distance error at transformation coordinates = " +
                     io_fmt_f(length_difference, 8, 4),
                 status);
    }
    if (status != STATUS_GOOD) return;

    // Centre and translation in pixels.
    const float xstep = axis_step(xmaxdat, xaxis, xstrelm);
    const float ystep = axis_step(ymaxdat, yaxis, ystrelm);
    // The centre becomes a pixel coordinate by searching the axis values up to the region end.
    const float xcp = to_pixel(xmaxdat, xendelm, xaxis, xc, status);
    const float ycp = to_pixel(ymaxdat, yendelm, yaxis, yc, status);
    const float xshift = geo.move_xshift / xstep, yshift = geo.move_yshift / ystep;

    const Lines int_error = {"Enter integer within give range"};
    // Ranged 0 to 100. Values other than 1 all go to ma_2dtransform, which takes no sub-pixel
    // count.
    ask(false, true, 0, 100, "SUB-PIXELS (0 = TRIANGLE RE-BINNING)",
        {"Two different re-binning methods are available. The fastest just puts",
         "the whole contents of each input pixel into one output pixel,",
         "depending on where the centre of the input pixel is transformed to in",
         "the output array. For this option enter: 1.",
         "   Alternatively exact area overlap calculations are applied and",
         "intensity is distributed amongst the overlapped output pixels in", "proportion to covered area.",
         "   Previously, there was the option to sub-divide input pixels into a",
         "defined number of sub-pixels. Since the exact area re-binning takes",
         "the same time as 2*2 sub-pixel re-binning, exact area is now used instead."},
        int_error, geo.move_subpixels, status);

    // Start answers bound the ends: x-max is ranged from xs, so the output region cannot be
    // inverted.
    int xs = 1, ys = 1, xe = xmaxdat, ye = ymaxdat;
    ask(false, true, 1, xmaxdat, "X-MINIMUM PIXEL", {"Pixel in X-direction for start of output region"}, int_error,
        xs, status);
    ask(false, true, 1, ymaxdat, "Y-MINIMUM PIXEL", {"Pixel in Y-direction for start of output region"}, int_error,
        ys, status);
    ask(false, true, xs, xmaxdat, "X-MAXIMUM PIXEL", {"Pixel in X-direction for end of output region"}, int_error,
        xe, status);
    ask(false, true, ys, ymaxdat, "Y-MAXIMUM PIXEL", {"Pixel in Y-direction for end of output region"}, int_error,
        ye, status);
    if (status != STATUS_GOOD) return;
    // The memory's region is set before the transform writes into it.
    memory.set_roi({xs, ys, xe, ye});

    // Memory pixel i has the coordinate of data pixel i.
    fill_axis(memory.xendelm, xaxis[xstrelm - 1], xstrelm, xstep, memory.xaxis);
    fill_axis(memory.yendelm, yaxis[ystrelm - 1], ystrelm, ystep, memory.yaxis);

    float elapsed0 = 0.0f, cpu0 = 0.0f;
    // This baseline times only the data transform. The message below is written before the
    // variances are transformed.
    io_times(elapsed0, cpu0, status);
    // The remembered angle is in degrees; both transform routines are given radians.
    const float angle = geo.move_angle / TO_DEGREES;
    // The variances follow the data's own mapping, so that each variance
    // lands where its value does.
    auto transform = [&](const float* in, float* out) {
        // The sub-pixel answer 1 takes the path the help calls fast whole-pixel placement.
        // Everything else takes ma_2dtransform, with the data's pixel sizes.
        if (geo.move_subpixels == 1)
            ma_rrotate(xmaxdat, ymaxdat, in, xstrelm, ystrelm, xendelm, yendelm, xcp, ycp, angle, xshift, yshift,
                       1, 1, xmaxdat, ymaxdat, xs, ys, xe, ye, out, status);
        else
            ma_2dtransform(xmaxdat, ymaxdat, in, xstrelm, ystrelm, xendelm, yendelm, xcp, ycp, angle, xshift, yshift,
                           d.x_pixel_size, d.y_pixel_size, xmaxdat, ymaxdat, xs, ys, xe, ye, out, status);
    };
    transform(d.data, memory.data);
    float elapsed = 0.0f, cpu = 0.0f;
    io_times(elapsed, cpu, status);
    io_write("INFO: Time for transformation = " + io_fmt_f(elapsed - elapsed0, 12, 2) + " seconds", status);
    // The variances reuse the same centre, angle, shift and output region as the data.
    if (variances_exist) transform(d.variances, memory.variances);
}

// ---- Re-binning -----------------------------------------------------------------------

void qto_rebin(bool gui, const QtoSizes& sizes, const QtoDataSet& d, bool variances_exist, int& flag,
               QtoDataSet& memory, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_REBIN V0.3 ";
    // The flag stays -1 on every early exit and becomes 0 only after the memory's sizes are set at
    // the end.
    flag = -1;
    if (qto_region_bad(sizes, d.roi(), pos, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = d.xstrelm, ystrelm = d.ystrelm, xendelm = d.xendelm, yendelm = d.yendelm;

    const Lines help = {"Enter number of input pixels (in the X-direction) to be rebinned",
                        "(scaled) into 1 output pixel. (If whole numbers are specified for both",
                        "the X and the Y-directions the operation will be much faster.",
                        "Values smaller than one make one input pixel expand to cover more than",
                        "one output pixel."};
    const Lines range_error = {"Enter value within given range"};
    // The region widths in pixels are the largest factors offered. For example, a region 1 to 100
    // allows up to 100 input pixels per output pixel.
    const float xwidth = static_cast<float>(xendelm - xstrelm + 1);
    const float ywidth = static_cast<float>(yendelm - ystrelm + 1);
    // The remembered factor is offered within this region's range.
    geo.rebin_x = std::clamp(geo.rebin_x, 0.1f, std::max(xwidth, 0.1f));
    geo.rebin_y = std::clamp(geo.rebin_y, 0.1f, std::max(ywidth, 0.1f));
    ask(gui, true, 0.1f, xwidth, "X REBIN NUMBER (NUMBER INPUT TO 1 OUTPUT)", help, range_error, geo.rebin_x,
        status);
    ask(gui, true, 0.1f, ywidth, "Y REBIN NUMBER (NUMBER INPUT TO 1 OUTPUT)", help, range_error, geo.rebin_y,
        status);

    const Lines positive = {"Must be postive"};
    // A factor counts as whole within 1e-5, so 2.000003 takes the integer path and is rounded to
    // 2.
    const auto whole = [](float f) { return std::fabs(f - std::round(f)) < 1.0e-5f; };
    if (whole(geo.rebin_x) && whole(geo.rebin_y)) {
        int xs = 1, ys = 1;
        // Only the output start is asked. ma_rrebin returns the end pixels in xe and ye, which
        // become the memory's region.
        ask(gui, true, 1, xmaxdat, "X START OUTPUT", {"X Starting pixel for output"}, positive, xs, status);
        ask(gui, true, 1, ymaxdat, "Y START OUTPUT", {"Y Starting pixel for output"}, positive, ys, status);
        if (status == STATUS_GOOD) {
            const int xbin = static_cast<int>(std::lround(geo.rebin_x));
            const int ybin = static_cast<int>(std::lround(geo.rebin_y));
            int xe = 0, ye = 0;
            ma_rrebin(xmaxdat, ymaxdat, d.data, xstrelm, ystrelm, xendelm, yendelm, xbin, ybin, false, xs, ys, xmaxdat,
                      ymaxdat, memory.data, xe, ye, status);
            if (variances_exist)
                ma_rrebin(xmaxdat, ymaxdat, d.variances, xstrelm, ystrelm, xendelm, yendelm, xbin, ybin, false, xs, ys,
                          xmaxdat, ymaxdat, memory.variances, xe, ye, status);
            // The axes: the mean value of each block.
            int end = 0, one = 1;
            // The axes are re-binned with the averaging flag set. The ends this returns are not
            // used, so the region ends come from the data pass only.
            ma_rrebin(xmaxdat, 1, d.xaxis, xstrelm, 1, xendelm, 1, xbin, 1, true, xs, 1, xmaxdat, 1, memory.xaxis, end,
                      one, status);
            ma_rrebin(ymaxdat, 1, d.yaxis, ystrelm, 1, yendelm, 1, ybin, 1, true, ys, 1, ymaxdat, 1, memory.yaxis, end,
                      one, status);
            memory.set_roi({xs, ys, xe, ye});
        }
    } else {
        // The reference position is in data coordinates, ranged from 0 up to the region's end
        // pixel number.
        ask(gui, true, 0.0f, static_cast<float>(xendelm), "X-REFERENCE POSITION FOR SCALING",
            {"Enter X-data coordinate for reference origin of scaling"}, positive, geo.rebin_xref, status);
        ask(gui, true, 0.0f, static_cast<float>(yendelm), "Y-REFERENCE POSITION FOR SCALING",
            {"Enter Y-data coordinate for reference origin of scaling"}, positive, geo.rebin_yref, status);
        int xs = 1, ys = 1, xe = xmaxdat, ye = ymaxdat;
        ask(gui, true, 1, xmaxdat, "LOWER X-LIMIT FOR OUTPUT", {"X lower pixel limit for output"}, positive, xs,
            status);
        ask(gui, true, 1, ymaxdat, "LOWER Y-LIMIT FOR OUTPUT", {"Y lower pixel limit for output"}, positive, ys,
            status);
        ask(gui, true, xs, xmaxdat, "UPPER X-LIMIT FOR OUTPUT", {"X upper pixel limit for output"}, positive, xe,
            status);
        ask(gui, true, ys, ymaxdat, "UPPER Y-LIMIT FOR OUTPUT", {"Y upper pixel limit for output"}, positive, ye,
            status);
        if (status == STATUS_GOOD) {
            // Scales are the reciprocals of the factors. For example, a factor of 2.5 input pixels
            // per output pixel gives a scale of 0.4.
            const float xscale = 1.0f / geo.rebin_x, yscale = 1.0f / geo.rebin_y;
            ma_rscale(xmaxdat, ymaxdat, d.data, xstrelm, ystrelm, xendelm, yendelm, xscale, yscale, geo.rebin_xref,
                      geo.rebin_yref, xs, ys, xe, ye, xmaxdat, ymaxdat, memory.data, status);
            if (variances_exist)
                ma_rscale(xmaxdat, ymaxdat, d.variances, xstrelm, ystrelm, xendelm, yendelm, xscale, yscale,
                          geo.rebin_xref, geo.rebin_yref, xs, ys, xe, ye, xmaxdat, ymaxdat, memory.variances, status);
            if (status == STATUS_GOOD) {
                // After scaling, the axes are plain pixel centres: 0.5, 1.5, 2.5, ... up to the
                // output end.
                fill_axis(xe, 0.5f, 1, 1.0f, memory.xaxis);
                fill_axis(ye, 0.5f, 1, 1.0f, memory.yaxis);
                memory.set_roi({xs, ys, xe, ye});
            }
        }
    }
    // An escape is passed to st_def_system and the call returns with flag -1, with no save of the
    // position. Any other failure is saved with this routine's name.
    if (status == STATUS_ESCAPE) {
        st_def_system(status);
        return;
    }
    if (status != STATUS_GOOD) return st_save(pos);
    // The memory's defined extent ends where its region ends.
    memory.xnumdat = memory.xendelm;
    memory.ynumdat = memory.yendelm;
    // FACTOR input pixels make one output pixel: the pixels grow.
    memory.x_pixel_size = d.x_pixel_size * geo.rebin_x;
    memory.y_pixel_size = d.y_pixel_size * geo.rebin_y;
    flag = 0;
}

// ---- Reflection and transposition -----------------------------------------------

void qto_reflect(bool gui, int xmaxdat, int ymaxdat, const QtoDataSet& d, bool variances_exist, int& flag,
                 QtoDataSet& m, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_REFLECT V0.5 ";
    // The flag stays 1 unless the reflection and all the copying succeed.
    flag = 1;
    if (qto_region_bad(xmaxdat, ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, pos, status)) return;
    const auto* xaxis = d.xaxis;
    const auto* yaxis = d.yaxis;
    const auto* data = d.data;

    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    int subpixels = 0;
    int xs = d.xstrelm, ys = d.ystrelm, xe = d.xendelm, ye = d.yendelm;
    // In graphical mode the line is clicked on the data, and num returns how many points were
    // given. The sub-pixel count stays 0 on this path.
    if (gui) {
        const std::string info[1] = {"Click on two points of line of reflection"};
        int num = 2;
        float x[2] = {}, y[2] = {};
        gs_inps_fcoordinates(false, false, xmaxdat, ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, data,
                             nullptr, xaxis, yaxis, d.title, d.xlabel, d.ylabel, d.zlabel, "REFLECTION LINE", 1, info,
                             false, 2, num, x, y, status);
        if (status != STATUS_GOOD) return;
        if (num < 2) {
            io_write("WARNING: Two points are needed to define the line of reflection", status);
            return;
        }
        x1 = x[0];
        y1 = y[0];
        x2 = x[1];
        y2 = y[1];
        // The output region comes from the shared four-field form, read back as start x, start y,
        // end x, end y.
        auto fields = output_fields(xmaxdat, ymaxdat);
        std::vector<FormField> form(fields.begin(), fields.end());
        if (!run_form({"OUTPUT REGION", "CONTROL FORM"}, OUTPUT_INFO, form, status)) return;
        xs = static_cast<int>(form[0].value);
        ys = static_cast<int>(form[1].value);
        xe = static_cast<int>(form[2].value);
        ye = static_cast<int>(form[3].value);
        prompt_box("REFLECTING: Please wait", status);
    } else {
        // At the terminal the four coordinates are asked with the default flag false. The output
        // region stays the input region.
        const Lines real_error = {"Enter real number"};
        ask(false, false, 0.0f, 0.0f, "X COMPONENT POINT 1", {"X-component of first coordinate on line of reflection"},
            real_error, x1, status, false);
        ask(false, false, 0.0f, 0.0f, "Y COMPONENT POINT 1", {"Y-component of first coordinate on line of reflection"},
            real_error, y1, status, false);
        ask(false, false, 0.0f, 0.0f, "X COMPONENT POINT 2",
            {"X-component of second coordinate on line of reflection"}, real_error, x2, status, false);
        ask(false, false, 0.0f, 0.0f, "Y COMPONENT POINT 2",
            {"Y-component of second coordinate on line of reflection"}, real_error, y2, status, false);
        subpixels = 2;
        ask(false, true, 0, 100, "SUB-PIXELS", {"Number of sub-pixels in each direction (0 = area re-binning)"},
            {"Enter number in range"}, subpixels, status);
        // Answers from 5 to 100 pass the range check but are turned into 0, the area re-binning
        // case of the help.
        if (subpixels > 4) subpixels = 0;
    }
    if (status != STATUS_GOOD) return;

    // The clicked or typed points are in data coordinates. They are converted to pixels on the
    // axes up to the region end before ma_rreflect uses them.
    x1 = to_pixel(xmaxdat, d.xendelm, xaxis, x1, status);
    y1 = to_pixel(ymaxdat, d.yendelm, yaxis, y1, status);
    x2 = to_pixel(xmaxdat, d.xendelm, xaxis, x2, status);
    y2 = to_pixel(ymaxdat, d.yendelm, yaxis, y2, status);

    float elapsed0 = 0.0f, cpu0 = 0.0f;
    io_times(elapsed0, cpu0, status);
    auto* mdata = m.data;
    // The same sub-pixel count is used in both directions. The result goes into the output region
    // xs..ye of the memory.
    ma_rreflect(xmaxdat, ymaxdat, data, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, x1, y1, x2, y2, subpixels,
                subpixels, xmaxdat, ymaxdat, xs, ys, xe, ye, mdata, status);
    if (variances_exist)
        ma_rreflect(xmaxdat, ymaxdat, d.variances, d.xstrelm, d.ystrelm, d.xendelm,
                    d.yendelm, x1, y1, x2, y2, subpixels, subpixels, xmaxdat, ymaxdat, xs, ys, xe, ye,
                    m.variances, status);
    write_times(elapsed0, cpu0, status);
    if (status != STATUS_GOOD) return;

    m.title = d.title;
    m.xlabel = d.xlabel;
    m.ylabel = d.ylabel;
    m.zlabel = d.zlabel;
    // Only the first xendelm and yendelm axis values are copied, which covers the output region
    // only when it lies inside the input's extent.
    std::copy_n(xaxis, d.xendelm, m.xaxis);
    std::copy_n(yaxis, d.yendelm, m.yaxis);
    m.xstrelm = xs;
    m.ystrelm = ys;
    m.xendelm = xe;
    m.yendelm = ye;
    // The defined extent is set to the output region's ends.
    m.xnumdat = xe;
    m.ynumdat = ye;
    m.defined = true;
    flag = 0;
}

void qto_transpose(bool gui, int xmaxdat, int ymaxdat, const QtoDataSet& d, bool variances_exist, int& flag,
                   QtoDataSet& m, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_TRANSPOSE V0.5 ";
    flag = 1;
    if (qto_region_bad(xmaxdat, ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, pos, status)) return;

    // The transposed data needs xmaxdat of at least the region's y end and ymaxdat of at least its
    // x end. For example, xmaxdat 100 with a y end of 150 fails on the first dimension.
    const bool first = xmaxdat < d.yendelm;
    if (first || d.xendelm > ymaxdat) {
        const std::string which = first ? "first" : "second";
        if (gui) {
            const std::string lines[3] = {"The operation is not possible because the",
                                          which + " dimension of the work arrays is not",
                                          "large enough to contain the transposed data"};
            gs_fwarning(3, 3, lines, status);
        } else {
            io_write("WARNING: The operation is not possible because the " + which + " dimension of", status);
            io_write("         the work arrays is not large enough to contain the transposed", status);
            // At the terminal, the last line names the limit of the ADR that does not fit: Y for
            // the first dimension, X for the second.
            io_write(first ? "         Y-limit of the ADR" : "         X-limit of the ADR", status);
        }
        return;
    }

    int xs = 0, ys = 0, xe = 0, ye = 0;
    // The output region comes back from ma_rtranspose in xs, ys, xe, ye. The variance pass writes
    // the same four values again.
    ma_rtranspose(xmaxdat, ymaxdat, d.data, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
                  xmaxdat, ymaxdat, m.data, xs, ys, xe, ye, status);
    if (variances_exist)
        ma_rtranspose(xmaxdat, ymaxdat, d.variances, d.xstrelm, d.ystrelm, d.xendelm,
                      d.yendelm, xmaxdat, ymaxdat, m.variances, xs, ys, xe, ye, status);
    if (status != STATUS_GOOD) return;

    m.title = d.title;
    // Labels and axes swap along with the data. The memory's x-axis takes the y-axis values up to
    // the input's y end, and the reverse.
    m.xlabel = d.ylabel;
    m.ylabel = d.xlabel;
    m.zlabel = d.zlabel;
    std::copy_n(d.yaxis, d.yendelm, m.xaxis);
    std::copy_n(d.xaxis, d.xendelm, m.yaxis);
    m.xstrelm = xs;
    m.ystrelm = ys;
    m.xendelm = xe;
    m.yendelm = ye;
    m.xnumdat = xe;
    m.ynumdat = ye;
    m.defined = true;
    flag = 0;
}

// ---- Flip ---------------------------------------------------------------------------------

void qto_flip_region(bool along_x, bool variances_exist, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                     int xendelm, int yendelm, float* data, float* variances, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_FLIP_REGION V0.1 ";
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    // The data is flipped in place inside the region only. The variances get the same flip, so
    // each stays with its value.
    ma_rflip(along_x, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, status);
    if (variances_exist) ma_rflip(along_x, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, variances, status);
}

void qto_flip(bool variances_exist, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
              float* data, float* variances, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_FLIP V0.1 ";
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    // Always asked at the terminal. The answer is kept in geo.flip_lr for the next call.
    ask(false, "FLIP LEFT TO RIGHT (\"NO\" = TOP/BOTTOM)",
        {"\"YES\" for reflection in vertical plane, \"NO\" for reflection in horizontal"}, {"Enter real number"},
        geo.flip_lr, status);
    if (status != STATUS_GOOD) return;
    qto_flip_region(geo.flip_lr, variances_exist, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data,
                    variances, status);
}

// ---- The rotation form ----------------------------------------------------------------------

void qto_transform(bool /*gui*/, int xmaxdat, int ymaxdat, QtoDataSet& d, bool variances_exist, int& flag,
                   QtoDataSet& m, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_TRANSFORM V0.5 ";
    flag = 1;
    if (qto_region_bad(xmaxdat, ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, pos, status)) return;
    // Seeds the centre on the first call only. For example, a region 1 to 100 gives (1 + 100 - 1)
    // / 2 = 50. Later calls offer the last answer even for a different region.
    if (geo.transform_first) {
        geo.transform_xc = static_cast<float>(d.xstrelm + d.xendelm - 1) / 2.0f;
        geo.transform_yc = static_cast<float>(d.ystrelm + d.yendelm - 1) / 2.0f;
        geo.transform_first = false;
    }
    // Pixel sizes are shown in microns: the stored value times 1e6, so it is held in metres. The
    // seven rotation fields come first, at indices 0 to 6.
    std::vector<FormField> form = {
        {"X-PIXEL SIZE", "SIZE OF HORIZONTAL PIXELS (MICRONS)",
         "Enter dimension of pixels horizontally, as displayed (micron", false, true, 0.001f, 10000.0f,
         d.x_pixel_size * 1.0e6f},
        {"Y-PIXEL SIZE", "SIZE OF VERTICAL PIXELS (MICRONS)",
         "Enter dimension of pixels vertically, as displayed (microns)", false, true, 0.001f, 10000.0f,
         d.y_pixel_size * 1.0e6f},
        {"X-CENTRE", "X-CENTRE OF ROTATION (PIXELS)", "X-coordinate of centre of rotation (pixels)", false, false,
         0.0f, 0.0f, geo.transform_xc},
        {"Y-CENTRE", "Y-CENTRE OF ROTATION (PIXELS)", "Y-coordinate of centre of rotation (pixels)", false, false,
         0.0f, 0.0f, geo.transform_yc},
        {"ANGLE", "ROTATION ANGLE (DEGREES)", "Angle of rotation anticlockwise (degrees)", false, true, -360.0f,
         360.0f, geo.transform_angle},
        {"X-TRANSLATION", "X-COMPONENT OF TRANSLATION VECTOR", "Number of pixels to translate horizontally", false,
         false, 0.0f, 0.0f, geo.transform_xshift},
        {"Y-TRANSLATION", "Y-COMPONENT OF TRANSLATION VECTOR", "Number of pixels to translate vertically", false,
         false, 0.0f, 0.0f, geo.transform_yshift},
    };
    // The output-region fields are appended at indices 7 to 10, which the reads below rely on.
    for (const FormField& f : output_fields(xmaxdat, ymaxdat)) form.push_back(f);
    if (!run_form({"ROTATION PARAMETER", "CONTROL FORM"},
                  {"Enter rotation centre, angle of rotation,", "and output region limits"}, form, status))
        return;
    // The edited pixel sizes are written back into the input data set, not only used for this
    // transform.
    d.x_pixel_size = form[0].value / 1.0e6f;
    d.y_pixel_size = form[1].value / 1.0e6f;
    geo.transform_xc = form[2].value;
    geo.transform_yc = form[3].value;
    geo.transform_angle = form[4].value;
    geo.transform_xshift = form[5].value;
    geo.transform_yshift = form[6].value;
    // The memory's region is taken straight from the form's integer answers, before the transform
    // runs.
    m.xstrelm = static_cast<int>(form[7].value);
    m.ystrelm = static_cast<int>(form[8].value);
    m.xendelm = static_cast<int>(form[9].value);
    m.yendelm = static_cast<int>(form[10].value);
    prompt_box("TRANSFORMING: Please wait", status);

    float elapsed0 = 0.0f, cpu0 = 0.0f;
    io_times(elapsed0, cpu0, status);
    // The variances go the same way, so that the result keeps its own.
    for (const bool values : {true, false}) {
        if (!values && !variances_exist) break;
        ma_2dtransform(xmaxdat, ymaxdat, values ? d.data : d.variances, d.xstrelm,
                       d.ystrelm, d.xendelm, d.yendelm, geo.transform_xc, geo.transform_yc,
                       geo.transform_angle / TO_DEGREES, geo.transform_xshift, geo.transform_yshift, d.x_pixel_size,
                       d.y_pixel_size, xmaxdat, ymaxdat, m.xstrelm, m.ystrelm, m.xendelm, m.yendelm,
                       values ? m.data : m.variances, status);
    }
    write_times(elapsed0, cpu0, status);
    if (status != STATUS_GOOD) return;

    m.title = d.title;
    m.xlabel = d.xlabel;
    m.ylabel = d.ylabel;
    m.zlabel = d.zlabel;
    // The extent grows to cover the new region end but never shrinks, and is kept within 1 to the
    // array size.
    m.xnumdat = std::clamp(std::max(m.xnumdat, m.xendelm), 1, xmaxdat);
    m.ynumdat = std::clamp(std::max(m.ynumdat, m.yendelm), 1, ymaxdat);
    const auto* xaxis = d.xaxis;
    const auto* yaxis = d.yaxis;
    // The memory axes are rebuilt over the whole extent from the data's first value and first
    // step. For example, 0.5 and 1.0 give 0.5, 1.5, 2.5, ...
    fill_axis(m.xnumdat, xaxis[0], 1, axis_step(xmaxdat, xaxis, 1), m.xaxis);
    fill_axis(m.ynumdat, yaxis[0], 1, axis_step(ymaxdat, yaxis, 1), m.yaxis);
    m.defined = true;
    flag = 0;
}

// ---- Extension and axis scales -------------------------------------------------------------

void qto_extend(bool gui, const QtoSizes& sizes, bool variances_exist, QtoDataSet& d, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_EXTEND V0.1 ";
    if (qto_region_bad(sizes, d.roi(), pos, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    // The old extent is clamped into the array. It is also the smallest size offered, so the data
    // can only grow.
    const int xold = std::clamp(d.xnumdat, 0, xmaxdat), yold = std::clamp(d.ynumdat, 0, ymaxdat);
    int nx = xmaxdat, ny = ymaxdat;
    const Lines error = {"Enter a valid integer within given range"};
    ask(gui, true, std::max(xold, 1), xmaxdat, "X-NUMBER OF PIXELS",
        {"Enter size of extended data region horizontally"}, error, nx, status);
    ask(gui, true, std::max(yold, 1), ymaxdat, "Y-NUMBER OF PIXELS", {"Enter size of extended data region vertically"},
        error, ny, status);
    if (status != STATUS_GOOD) return;

    // New pixels are zeroed in two blocks. For example, an old size of 3 by 2 grown to 5 by 4
    // clears columns 4 to 5 of rows 1 to 2, then columns 1 to 5 of rows 3 to 4. The yold > 0 test
    // avoids a block with no rows.
    for (float* array : {d.data, variances_exist ? d.variances : nullptr}) {
        if (array == nullptr) continue;
        if (nx > xold && yold > 0) ma_rvalue(xmaxdat, ymaxdat, xold + 1, 1, nx, yold, 0.0f, array, status);
        if (ny > yold) ma_rvalue(xmaxdat, ymaxdat, 1, yold + 1, nx, ny, 0.0f, array, status);
    }
    // Each axis goes on with its last step.
    const auto extend_axis = [](float* axis, int n, int size) {
        // An empty axis becomes 0.5, 1.5, .... A single value continues with step 1. Otherwise the
        // last step repeats, so {1, 3} extended to 4 values gives 1, 3, 5, 7.
        if (n == 0) return fill_axis(size, 0.5f, 1, 1.0f, axis);
        const float step = n >= 2 ? axis[n - 1] - axis[n - 2] : 1.0f;
        for (int i = n + 1; i <= size; ++i) axis[i - 1] = axis[n - 1] + static_cast<float>(i - n) * step;
    };
    extend_axis(d.xaxis, xold, nx);
    extend_axis(d.yaxis, yold, ny);
    // The region's ends move to the new extent while its starts are kept.
    d.xnumdat = d.xendelm = nx;
    d.ynumdat = d.yendelm = ny;
}

void qto_axesscales(bool gui, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, int xstrelm, int ystrelm,
                    int xendelm, int yendelm, float* xaxis, float* yaxis, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_AXESSCALES V0.2 ";
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    // Only the defined extent, clamped into the array, is rewritten.
    const int nx = std::clamp(xnumdat, 0, xmaxdat), ny = std::clamp(ynumdat, 0, ymaxdat);
    // The offered defaults are the current first value and first step, or a step of 1 when fewer
    // than two values exist.
    float xfirst = xaxis[0], yfirst = yaxis[0];
    float xstep = nx >= 2 ? xaxis[1] - xaxis[0] : 1.0f;
    float ystep = ny >= 2 ? yaxis[1] - yaxis[0] : 1.0f;
    const Lines error = {"Enter valid real value"};
    const Lines first_tail = {"corresponds to the axis value for the MIDDLE of the first pixel. All",
                              "axis element values refer to the middle of the pixels. The normal",
                              "default value is 0.5 for axes which are number 1, 2, 3, etc."};
    const Lines step_tail = {"Negative increments may be enetered, BUT they may cuase",
                             "problems with some options which have not been designed",
                             "with negative axes in mind ! A value of 1.0 corresponds",
                             "to a normal 1, 2, 3, scaling per pixel."};
    // Each help text is its own first line followed by the shared tail lines.
    const auto with = [](std::string head, const Lines& tail) {
        Lines lines = {std::move(head)};
        lines.insert(lines.end(), tail.begin(), tail.end());
        return lines;
    };
    ask(gui, false, 0.0f, 0.0f, "1ST X-AXIS ELEMENT VALUE",
        with("Enter the axis value for the first element of the X-axis. This value", first_tail), error, xfirst,
        status);
    ask(gui, false, 0.0f, 0.0f, "X-AXIS ELEMENT INCREMENT",
        with("Enter the increment between axis values for the X-axis.", step_tail), error, xstep, status);
    ask(gui, false, 0.0f, 0.0f, "1ST Y-AXIS ELEMENT VALUE",
        with("Enter the axis value for the first element of the Y-axis. This value", first_tail), error, yfirst,
        status);
    ask(gui, false, 0.0f, 0.0f, "Y-AXIS ELEMENT INCREMENT",
        with("Enter the increment between axis values for the Y-axis.", step_tail), error, ystep, status);
    if (status != STATUS_GOOD) return;
    // Every value up to the defined extent is replaced. For example, a first value of 0.5 with a
    // step of 2 gives 0.5, 2.5, 4.5, ...
    fill_axis(nx, xfirst, 1, xstep, xaxis);
    fill_axis(ny, yfirst, 1, ystep, yaxis);
}
