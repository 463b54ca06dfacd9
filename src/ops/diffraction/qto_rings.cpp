// 2-THETA TO RINGS: a 2-theta scan turned into the powder rings of a flat,
// possibly tilted detector (qto_2thetatorings with its control form, and
// the kernel qto_cal_rings). Keeps no state.
#include "ops/diffraction/qto_dif_internal.hpp"
#include "ops/diffraction/qto_rings.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"

#include <array>
#include <cmath>

namespace {

// A progress line is written after every 500th row of the output region, counted from its first
// row, so a region of 499 rows or fewer writes none.
constexpr int ROWS_PER_REPORT = 500;

// True when the X values FIRST..LAST strictly increase.
bool strictly_increasing(const float* x, int first, int last)
{
    // X is indexed from 0 here while FIRST and LAST are 1-based. So x[k] is element k + 1, and k =
    // FIRST..LAST-1 compares every neighbouring pair of elements FIRST..LAST. The negated
    // comparison also fails on NaN. A range of one element passes.
    for (int k = first; k < last; ++k)
        if (!(x[k] > x[k - 1])) return false;
    return true;
}

} // namespace

// Every argument is checked before anything is written, so a refused call leaves MDATA as it was.
void qto_cal_rings(const QtoCone& cone, const QtoIntensityCorrections& corrections, const QtoRingScan& scan,
                   const QtoSizes& sizes, const QtoRegion& region, float* mdata, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_CAL_RINGS V0.1 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = region.xstrelm, ystrelm = region.ystrelm, xendelm = region.xendelm, yendelm = region.yendelm;
    const int scan_maxdat = scan.maxdat, first = scan.first, last = scan.last;
    const float* scan_x = scan.x;
    const float* scan_values = scan.values;
    const bool polarisation = corrections.correct_polarisation;
    const float factor = corrections.polarisation_factor;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    if (xstrelm < 1 || xstrelm > xendelm || xendelm > xmaxdat) return st_error(status, ST_QTO + 5, pos);
    if (ystrelm < 1 || ystrelm > yendelm || yendelm > ymaxdat) return st_error(status, ST_QTO + 6, pos);
    // The scan needs at least two values (FIRST < LAST), because interpolation uses the interval
    // k..k+1. This reuses the code of a bad X region.
    if (first < 1 || first >= last || last > scan_maxdat) return st_error(status, ST_QTO + 5, pos);
    if (!strictly_increasing(scan_x, first, last)) return st_error(status, ST_QTO + 13, pos);

    Array2<float> out(mdata, xmaxdat, ymaxdat);
    // 1-based scan views.
    auto sx = [&](int k) { return static_cast<double>(scan_x[k - 1]); };
    auto sv = [&](int k) { return static_cast<double>(scan_values[k - 1]); };
    // The cone gives 2-theta in radians, while the scan's X values are in degrees.
    const double degrees = 180.0 / static_cast<double>(QTO_PI);
    const int rows = yendelm - ystrelm + 1;

    // k is carried from pixel to pixel, and neighbouring pixels have close 2-theta. The two walks
    // below (down while t < X(k), up while t >= X(k+1)) usually move only a step, and they end on
    // the same interval a fresh search would find. They keep FIRST <= k <= LAST-1, so k + 1 is
    // always a valid element.
    int k = first; // the interval X(k) .. X(k + 1) of the last pixel
    for (int j = ystrelm; j <= yendelm; ++j) {
        for (int i = xstrelm; i <= xendelm; ++i) {
            const QtoConePoint p = qto_cone_pixel(cone, i, j);
            const double t = p.two_theta * degrees;
            while (k > first && t < sx(k)) --k;
            while (k < last - 1 && t >= sx(k + 1)) ++k;
            double value;
            // Take a scan with X = 10, 20, 30 (FIRST 1, LAST 3). t = 5 takes value 1. t = 30 or
            // more takes value 3. t = 25 ends with k = 2 and gives ((25-20)·v3 + (30-25)·v2)/10,
            // the mean of v2 and v3.
            if (t < sx(first)) value = sv(first);
            else if (t >= sx(last)) value = sv(last);
            else value = ((t - sx(k)) * sv(k + 1) + (sx(k + 1) - t) * sv(k)) / (sx(k + 1) - sx(k));
            // At 2-theta = 60 degrees, c = 0.5, so the interpolated value is multiplied by 0.125.
            const double c = std::cos(p.two_theta);
            double intensity = value * c * c * c;
            // The factor depends on the pixel's own cos² 2-theta and azimuth from the cone, so it
            // varies round each ring.
            if (polarisation) intensity *= qto_polarisation_factor(factor, p.cos2_two_theta, p.azimuth);
            out(i, j) = static_cast<float>(intensity);
        }
        // The product is formed in 64 bits so done·100 cannot overflow. With 1200 rows, row 500
        // reports 41%.
        const int done = j - ystrelm + 1;
        if (done % ROWS_PER_REPORT == 0)
            io_write("INFO: Number of rows treated = " + io_fmt_i(done, 6) + " (" +
                         io_fmt_i(static_cast<std::int64_t>(done) * 100 / rows, 3) + "%)",
                     status);
    }
}

// The form answers are written back into the caller's geometry, pixel sizes and corrections before
// the kernel runs.
void qto_2thetatorings(const QtoSizes& sizes, const QtoDataSet& current, float& x_pixel_size, float& y_pixel_size,
                       QtoGeometry& geometry, QtoIntensityCorrections& corrections, QtoDataSet& memory,
                       std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_2THETATORINGS V0.4";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = current.xstrelm, ystrelm = current.ystrelm, xendelm = current.xendelm;
    const int yendelm = current.yendelm;
    const float* xaxis = current.xaxis;
    float& sample_distance = geometry.sample_distance;
    float& x_beam_centre = geometry.x_beam_centre;
    float& y_beam_centre = geometry.y_beam_centre;
    float& tilt_rotation = geometry.tilt_rotation;
    float& tilt_angle = geometry.tilt_angle;
    bool& polarisation = corrections.correct_polarisation;
    float& polarisation_factor = corrections.polarisation_factor;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);

    // The call is refused unless the X region has at least three elements and the Y region at most
    // two rows. Only row YSTRELM is read later. The call returns with status untouched.
    if (xendelm - xstrelm <= 1 || yendelm - ystrelm >= 2) {
        io_write("WARNING: The 2-theta scan needs to be defined in the X-direction", status);
        io_write("         whereas the input data appears to be defined in the", status);
        io_write("         Y-direction. Maybe you need to use the \"TRANSPOSE\" command", status);
        io_write("         in the keyboard interface main menu.", status);
        return;
    }
    // YENDELM is not checked here because only row YSTRELM is read.
    if (xstrelm < 1 || xendelm > xmaxdat || ystrelm < 1 || ystrelm > ymaxdat)
        return st_error(status, ST_QTO + 5, pos);
    // Linear interpolation divides by the step between X values.
    if (!strictly_increasing(xaxis, xstrelm, xendelm)) {
        io_write("WARNING: The X values of the 2-theta scan do not increase strictly:", status);
        io_write("         no pattern can be simulated from it", status);
        return;
    }

    // The form shows angles in degrees, sizes in microns and the distance in mm. Lines below
    // convert the answers back to radians and metres.
    const float radians = QTO_PI / 180.0f;
    // The rows are read back by position (form[0] .. form[12]), so their order must match the
    // reads after the form.
    std::array<GsFormRow, 13> form = {{
        {"X-START PIXEL", GS_FORM_INTEGER, "X-PIXEL FOR START OF OUTPUT REGION",
         "Enter X-pixel number for start of output region", true, 1, xmaxdat, 0.0f, 0.0f, 1},
        {"Y-START PIXEL", GS_FORM_INTEGER, "Y-PIXEL FOR START OF OUTPUT REGION",
         "Enter Y-pixel number for start of output region", true, 1, ymaxdat, 0.0f, 0.0f, 1},
        {"X-END PIXEL", GS_FORM_INTEGER, "X-PIXEL FOR END OF OUTPUT REGION",
         "Enter X-pixel number for end of output region", true, 1, xmaxdat, 0.0f, 0.0f, xmaxdat},
        {"Y-END PIXEL", GS_FORM_INTEGER, "Y-PIXEL FOR END OF OUTPUT REGION",
         "Enter Y-pixel number for end of output region", true, 1, ymaxdat, 0.0f, 0.0f, ymaxdat},
        {"X-PIXEL SIZE", GS_FORM_REAL, "X-PIXEL SIZE (HORIZONTAL) IN MICRONS",
         "Enter size of pixel in the X-direction (horizontal) in microns", true, 0, 0, 0.001f, 1.0e6f, 0,
         false, x_pixel_size * 1.0e6f},
        {"Y-PIXEL SIZE", GS_FORM_REAL, "Y-PIXEL SIZE (VERTICAL) IN MICRONS",
         "Enter size of pixel in the Y-direction (vertical) in microns", true, 0, 0, 0.001f, 1.0e6f, 0, false,
         y_pixel_size * 1.0e6f},
        {"POLARISATION", GS_FORM_LOGICAL, "APPLY POLARISATION EFFECT", "Enter \"YES\" to apply polarisation effect",
         false, 0, 0, 0.0f, 0.0f, 0, polarisation},
        {"FACTOR", GS_FORM_REAL, "POLARISATION FACTOR",
         "Enter ratio of horizontal to vertical polarisation ((I_h - I_v) / (I_h", true, 0, 0, -1.0f, 1.0f, 0,
         false, polarisation_factor},
        {"DISTANCE", GS_FORM_REAL, "SAMPLE TO \"DETECTOR\" DISTANCE (MM)", "Enter sample to detector distance (mm)",
         true, 0, 0, 0.1f, 10000.0f, 0, false, sample_distance * 1000.0f},
        {"X-BEAM CENTRE", GS_FORM_REAL, "X-PIXEL COORDINATE OF DIRECT BEAM",
         "Enter X-pixel coordinate of centre of the direct beam", false, 0, 0, 0.0f, 0.0f, 0, false,
         x_beam_centre},
        {"Y-BEAM CENTRE", GS_FORM_REAL, "Y-PIXEL COORDINATE OF DIRECT BEAM",
         "Enter Y-pixel coordinate of centre of the direct beam", false, 0, 0, 0.0f, 0.0f, 0, false,
         y_beam_centre},
        {"TILT PLANE", GS_FORM_REAL, "ROTATION ANGLE OF PLANE OF TILT (DEGREES)",
         "Enter rotation angle anti-clockwise from the X-axis of the plane of ti", true, 0, 0, -360.0f, 360.0f, 0,
         false, tilt_rotation * 180.0f / QTO_PI},
        {"TILT", GS_FORM_REAL, "TILT ANGLE OF DETECTOR (DEGREES)",
         "Enter angle of tilt of the detector  in the tilt plane (degrees)", true, 0, 0, -90.0f, 90.0f, 0, false,
         tilt_angle * 180.0f / QTO_PI},
    }};
    int retstat = 0;
    static const std::string form_title[] = {"CONTROL OF POWDER PATTERN", "SIMULATION FROM A 2-THETA SCAN"};
    static const std::string help[] = {"HELP TEXT; NOT YET AVAILABLE"};
    gs_inp_form(form_title, help, form, retstat, status);
    // A non-zero retstat (the user left the form) returns before anything is stored.
    if (status != STATUS_GOOD || retstat != 0) return;

    // An empty output region would leave the memory marked defined over
    // the values it held before.
    const int out_xstr = form[0].ivalue, out_ystr = form[1].ivalue;
    const int out_xend = form[2].ivalue, out_yend = form[3].ivalue;
    if (out_xstr > out_xend || out_ystr > out_yend) {
        io_write("WARNING: The start of the output region lies beyond its end:", status);
        io_write("         no pattern has been simulated", status);
        return;
    }

    // The region is set first because memory.roi() is what the kernel fills.
    memory.set_roi({out_xstr, out_ystr, out_xend, out_yend});
    // An answer of 100 microns becomes 1e-4 m. The distance answer in mm is divided by 1000 below.
    x_pixel_size = form[4].rvalue / 1.0e6f;
    y_pixel_size = form[5].rvalue / 1.0e6f;
    polarisation = form[6].lvalue;
    polarisation_factor = form[7].rvalue;
    sample_distance = form[8].rvalue / 1000.0f;
    x_beam_centre = form[9].rvalue;
    y_beam_centre = form[10].rvalue;
    tilt_rotation = form[11].rvalue * radians;
    tilt_angle = form[12].rvalue * radians;

    // The cone must be built after the geometry and pixel sizes above are updated, or it would use
    // the old values.
    const QtoCone cone = qto_cone(geometry, x_pixel_size, y_pixel_size);
    // The prompt box shows the work while it runs.
    bool window = false;
    gs_inq_window(window, status);
    if (window) gs_say(true, {}, {"WORKING: SIMULATING PATTERN", "NOTE: ORIGINAL DATA STORED IN THE MEMORY"}, status);
    // Arrays are column-major with X fastest, so row YSTRELM starts (YSTRELM-1)·XMAXDAT values in.
    // Elements XSTRELM..XENDELM of that row pair up with the same elements of the X axis.
    const float* scan = current.data + static_cast<std::ptrdiff_t>(ystrelm - 1) * xmaxdat;
    qto_cal_rings(cone, corrections, QtoRingScan{xmaxdat, xstrelm, xendelm, xaxis, scan}, sizes, memory.roi(),
                  memory.data, status);
    // On failure, the memory's extent, axes, labels and defined flag are left as they were.
    if (status != STATUS_GOOD) return;

    // The extent runs from pixel 1 to the output region's end. Axis values are pixel centres, so
    // pixel 1 sits at 0.5.
    memory.xnumdat = out_xend;
    memory.ynumdat = out_yend;
    for (int i = 1; i <= out_xend; ++i) memory.xaxis[i - 1] = static_cast<float>(i) - 0.5f;
    for (int j = 1; j <= out_yend; ++j) memory.yaxis[j - 1] = static_cast<float>(j) - 0.5f;
    memory.title = std::string(io_used(current.title));
    memory.xlabel = "X-direction";
    memory.ylabel = "Y-direction";
    // The memory is marked defined only after the kernel succeeded and every field was set.
    memory.defined = true;
}
