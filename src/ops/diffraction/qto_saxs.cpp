// The small-angle operations: PROJECTION of a slab onto a line into a
// scan (qto_gui_projection and its re-binning qto_cal_gisaxs), SPHERICAL
// MOD (qto_spherical_mod) and 1-D TRANSFORMS (qto_1dtransforms). Keeps for
// the run the projection's summation and flat-plate choices (also under
// their keys, as the scan type and maximum d-spacing are) and the powers
// and log switches of the transforms.
#include "ops/diffraction/qto_saxs.hpp"

#include "ops/diffraction/qto_dif_internal.hpp"
#include "ops/diffraction/qto_geometry.hpp"
#include "ops/diffraction/qto_integration.hpp"
#include "ops/diffraction/qto_rebin.hpp"
#include "ops/display/qto_projection_input.hpp"

#include "gs/gs_device.hpp"
#include "gs/gs_primitives.hpp"
#include "gs/widgets/gs_coordinates.hpp"
#include "gs/widgets/gs_prompt.hpp"
#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma_array.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Run-wide choices kept between calls of the dialogues; each form opens with the values from the
// previous call.
struct QtoSaxsState {
    // PROJECTION
    int scan_type = QTO_SCAN_Q;
    float maximum_d = 50.0f;
    bool summation = false;
    bool flat_plate = true;
    // 1-D TRANSFORMS
    int power_a = 1;
    int power_b = 0;
    bool log_intensity = false;
    int power_c = 1;
    bool log_x = false;
};

// The single instance shared by the three operations; qto_saxs_reset_for_tests restores the
// defaults above.
QtoSaxsState state;

constexpr double PI = 3.1415925; // as the dialogues convert degrees
constexpr double HALF_PI = 1.5707963;
constexpr double FOUR_PI = 12.56637;

// V to the integer power N (0 gives 1.0).
double power(double v, int n)
{
    // A negative N also gives 1.0, because the loop never runs.
    double r = 1.0;
    for (int i = 0; i < n; ++i) r *= v;
    return r;
}

// The scattering angle at the signed distance V (metres) along the
// detector from the beam centre.
double two_theta_at(double v, double distance)
{
    return std::atan2(v, distance);
}

// The position of the signed distance V in bins of BIN_SIZE by scan type.
double scan_position(int scan_type, double v, double distance, double wavelength, double bin_size)
{
    // V and DISTANCE are in metres and WAVELENGTH in metres; the result is in bins, not yet
    // shifted to the scan centre. For example, with v = 0.01, distance = 1, wavelength = 1e-10 and
    // bin size 0.01, the Q case gives 2θ = 0.0099997 rad, sin(θ) = 0.0049998, 4π/0.1 nm = 125.66,
    // so q = 0.6283 inverse nm and the position is 62.83. Radial stays in metres, 2-theta is in
    // degrees and D is in Ångströms.
    switch (scan_type) {
    case QTO_SCAN_RADIAL: return v / bin_size;
    case QTO_SCAN_2THETA: return two_theta_at(v, distance) / bin_size * 180.0 / PI;
    case QTO_SCAN_Q: return std::sin(two_theta_at(v, distance) * 0.5) * (FOUR_PI / (wavelength * 1.0e9)) / bin_size;
    default: return wavelength * 1.0e10 / (2.0 * std::sin(two_theta_at(v, distance) * 0.5)) / bin_size;
    }
}

// How a side of the slab meets the centre line of a row.
struct Side {
    // One edge of the slab, from corner k to corner k+1, as y = slope·x + intercept. A vertical
    // edge keeps no slope. A degenerate edge has zero length and is ignored when rows are crossed.
    float x1, y1, x2, y2;
    bool vertical = false, degenerate = false;
    double slope = 0.0, intercept = 0.0;
};

} // namespace

void qto_saxs_reset_for_tests()
{
    state = QtoSaxsState{};
}

// ---- Slab re-binning ----------------------------------------------------------------

void qto_cal_gisaxs(bool mask_data, const QtoSizes& sizes, const QtoDataSet& data_set, const MaskByte* mask,
                    const QtoGeometry& geometry, const QtoSlab& slab, const QtoProjectionScan& scan,
                    QtoProjectionOutput& out, std::int32_t& status)
{
    // Each routine in this file returns at once if the status it is handed is already bad, and
    // reports size errors through st_error.
    constexpr std::string_view pos = "Subroutine QTO_CAL_GISAXS V0.6 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xendelm = data_set.xendelm, yendelm = data_set.yendelm;
    const float* data = data_set.data;
    const float x_pixel_size = data_set.x_pixel_size, y_pixel_size = data_set.y_pixel_size;
    const float x_beam_centre = geometry.x_beam_centre, y_beam_centre = geometry.y_beam_centre;
    const float sample_distance = geometry.sample_distance, wavelength = geometry.wavelength;
    const float tilt_rotation = geometry.tilt_rotation, tilt_angle = geometry.tilt_angle;
    const float* x_region = slab.x;
    const float* y_region = slab.y;
    const int scan_type = scan.scan_type, max_bins = scan.max_bins, num_bins = scan.num_bins;
    const bool flat_plate = scan.flat_plate;
    const float bin_size = scan.bin_size;
    float* out_axis = out.axis;
    float* out_data = out.data;
    float* out_variances = out.variances;
    float* work = out.work;
    const bool variances_exist = out_variances != nullptr;
    int& side = out.side;
    // MAX_BINS is the length of the output arrays, so NUM_BINS must lie from 1 to that length.
    if (xmaxdat < 1 || max_bins < 1) return st_error(status, ST_MA + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_MA + 2, pos);
    if (num_bins < 1 || num_bins > max_bins) return st_error(status, ST_MA + 3, pos);

    const int n = num_bins;
    const double xps = x_pixel_size, yps = y_pixel_size, distance = sample_distance;
    const double lambda = wavelength, bins = bin_size;

    // Direction of the line and the tilt along it.
    const double lx = (static_cast<double>(x_region[1]) - x_region[0]) * xps;
    const double ly = (static_cast<double>(y_region[1]) - y_region[0]) * yps;
    // The angle is folded into -π/2..π/2, so a line drawn from either end gives the same TAU.
    double theta = std::atan2(ly, lx);
    if (theta > HALF_PI)
        theta -= PI;
    else if (theta < -HALF_PI)
        theta += PI;
    // TAU is the part of the detector tilt that acts along the scan line: the full tilt when the
    // line lies along the tilt rotation, and none when it lies across it.
    const double tau = static_cast<double>(tilt_angle) * std::cos(theta - tilt_rotation);
    const double cos_tau = std::cos(tau), sin_tau = std::sin(tau);
    const double length = std::hypot(lx, ly);
    const double ux = lx / length, uy = ly / length;

    // Scan positions are shifted by HALF so the beam centre, position 0, falls in the middle of
    // the output. With n = 100 a pixel at position 0 is binned at 50.
    const int half = n / 2;
    // The outputs and the weight sums in WORK are cleared, because the loop below only adds to
    // them.
    for (int j = 0; j < n; ++j) {
        out_data[j] = 0.0f;
        work[j] = 0.0f;
        if (variances_exist) out_variances[j] = 0.0f;
    }
    // Each pixel is spread over ±P, one mean pixel size either side of its projected position.
    const double p = (xps + yps) * 0.5;

    // Rows whose centre line may cross the slab.
    float ymin = y_region[0], ymax = y_region[0];
    // Only the four true corners bound the rows; the fifth entry repeats the first and closes the
    // outline.
    for (int k = 1; k < 4; ++k) {
        ymin = std::min(ymin, y_region[k]);
        ymax = std::max(ymax, y_region[k]);
    }
    // Rows and columns are 1-based and clamped to both the defined data and the array size.
    const int row_end = std::min(yendelm, ymaxdat), column_end = std::min(xendelm, xmaxdat);
    const int first_row = std::max(1, qto_saturate_int(ymin, 0, row_end + 1));
    const int last_row = std::min(row_end, qto_saturate_int(ymax, -1, row_end) + 1);

    std::array<Side, 4> sides{};
    // Edge 3 runs from corner 3 to the closing fifth corner, so the slab arrays must hold five
    // entries.
    for (int k = 0; k < 4; ++k) {
        Side& s = sides[static_cast<std::size_t>(k)];
        s.x1 = x_region[k];
        s.y1 = y_region[k];
        s.x2 = x_region[k + 1];
        s.y2 = y_region[k + 1];
        if (s.x1 == s.x2) {
            s.vertical = true;
            s.degenerate = s.y1 == s.y2;
        } else {
            s.slope = (static_cast<double>(s.y2) - s.y1) / (static_cast<double>(s.x2) - s.x1);
            s.intercept = s.y1 - s.slope * s.x1;
        }
    }

    Array2<const float> image(data, xmaxdat, ymaxdat);
    for (int y = first_row; y <= last_row; ++y) {
        // Pixel row y spans y-1 to y, so its centre line is at y - 0.5.
        const double yc = y - 0.5;
        // The stretch of the row's centre line inside the slab.
        double xa = std::numeric_limits<double>::infinity(), xb = -xa;
        for (const Side& s : sides) {
            // Edges that do not span the row's centre line cannot cross it.
            if (!(yc >= std::min(s.y1, s.y2) && yc <= std::max(s.y1, s.y2))) continue;
            double x = 0.0;
            if (s.degenerate) {
                // SIDE is written to the output and keeps the case of the last edge examined: -1
                // degenerate, 0 crossed, 1 lying along the row, 2 parallel but apart.
                side = -1;
                continue;
            }
            if (s.vertical) {
                x = s.x1;
                side = 0;
            } else if (std::fabs(s.slope) <= 0.0001) {
                if (std::fabs(yc - s.intercept) <= 0.0001) {
                    side = 1;
                    xa = std::min({xa, static_cast<double>(s.x1), static_cast<double>(s.x2)});
                    xb = std::max({xb, static_cast<double>(s.x1), static_cast<double>(s.x2)});
                } else {
                    side = 2;
                }
                continue;
            } else {
                x = (yc - s.intercept) / s.slope;
                side = 0;
            }
            // The crossing counts only within the edge's own x extent, not on its extension.
            if (x >= std::min(s.x1, s.x2) && x <= std::max(s.x1, s.x2)) {
                xa = std::min(xa, x);
                xb = std::max(xb, x);
            }
        }
        // A row with no crossing leaves XA at +infinity and is skipped; the negated test also
        // skips NaN bounds.
        if (!(xa <= xb)) continue;
        // The pixels whose centres lie on that stretch.
        const int first_column = std::max(1, qto_saturate_int(std::ceil(xa + 0.5), 0, column_end + 1));
        const int last_column = std::min(column_end, qto_saturate_int(std::floor(xb + 0.5), -1, column_end));
        for (int x = first_column; x <= last_column; ++x) {
            // The mask shares the image's layout, with rows of XMAXDAT elements.
            const std::size_t at = static_cast<std::size_t>(x - 1) + static_cast<std::size_t>(y - 1) * xmaxdat;
            // Masked pixels are skipped only when masking is asked for and a mask is given.
            if (mask_data && mask != nullptr && mask[at] != 0) continue;
            const double value = image(x, y);
            // R is the signed distance in metres from the beam centre to the pixel centre,
            // measured along the scan line. The beam centre is in pixel units.
            const double r = ((x - 0.5) - x_beam_centre) * xps * ux + (yc - y_beam_centre) * yps * uy;
            // This corrects the distance for the tilt along the line; with tau = 0 it gives RT =
            // R.
            const double rt = r * distance * cos_tau / (r * sin_tau + distance);
            double lo = scan_position(scan_type, rt - p, distance, lambda, bins);
            double hi = scan_position(scan_type, rt + p, distance, lambda, bins);
            // Some scan types fall as the distance grows, for instance d-spacing, and negative
            // distances reverse the order of the two edges, so the interval is put in rising
            // order.
            if (lo > hi) std::swap(lo, hi);
            const QtoBinShare share = qto_bin_share(lo + half, hi + half, n);
            // Each covered bin gets its fraction of the pixel. The weighted value and the weighted
            // squared value are summed, and the weights are summed in WORK.
            for (int b = share.first; b <= share.last; ++b) {
                const double w = share.fraction(b);
                out_data[b - 1] += static_cast<float>(w * value);
                work[b - 1] += static_cast<float>(w);
                if (variances_exist) out_variances[b - 1] += static_cast<float>(w * value * value);
            }
        }
    }

    for (int j = 0; j < n; ++j) {
        // Dividing by the summed weight gives a weighted mean. Bins that no pixel reached stay at
        // zero.
        if (work[j] > 0.0f) {
            out_data[j] /= work[j];
            if (variances_exist) out_variances[j] /= work[j];
        }
        // The axis holds each bin's centre: with n = 100 and HALF = 50, j = 49 gives -0.5 bins and
        // j = 50 gives +0.5 bins.
        out_axis[j] = static_cast<float>(((j + 1 - half) - 0.5) * bins);
        // Radial bins are in metres, and the axis is shown in millimetres.
        if (scan_type == QTO_SCAN_RADIAL) out_axis[j] *= 1000.0f;
    }

    // The flat-plate correction multiplies each bin by 1/cos³ of its scattering angle, found back
    // from the axis value. Variances are scaled by the square of that factor. D-spacing scans are
    // left as they are.
    if (flat_plate && scan_type != QTO_SCAN_D) {
        for (int j = 0; j < n; ++j) {
            double angle = 0.0;
            if (scan_type == QTO_SCAN_RADIAL) {
                angle = std::atan2(out_axis[j] / 1000.0, distance);
            } else if (scan_type == QTO_SCAN_2THETA) {
                angle = out_axis[j] * PI / 180.0;
            } else {
                // S is sin(θ) recovered from q = 4π·sin(θ)/λ, with λ in nanometres.
                const double s = out_axis[j] * lambda * 1.0e9 / FOUR_PI;
                // No angle reaches beyond the largest q.
                if (!(std::fabs(s) <= 1.0)) continue;
                angle = 2.0 * std::asin(s);
            }
            const double c = std::cos(angle);
            const double factor = 1.0 / (c * c * c);
            // An angle whose cosine is zero gives an infinite factor, and that bin is left
            // unchanged.
            if (!std::isfinite(factor)) continue;
            out_data[j] = static_cast<float>(out_data[j] * factor);
            if (variances_exist) out_variances[j] = static_cast<float>(out_variances[j] * factor * factor);
        }
    }
}

// ---- PROJECTION ------------------------------------------------------------------------

void qto_gui_projection(bool mask_data, const QtoSizes& sizes, QtoDataSet& current, bool variances_exist,
                        const MaskByte* mask, QtoGeometry& geometry, QtoDataSet& memory, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_GUI_PROJECTION V0.7 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    float& sample_distance = geometry.sample_distance;
    float& wavelength = geometry.wavelength;
    float& x_beam_centre = geometry.x_beam_centre;
    float& y_beam_centre = geometry.y_beam_centre;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    // The scan is written into the memory's arrays.
    if (memory.data == nullptr || memory.xaxis == nullptr) {
        // Only a warning is written; the status is not set to an error.
        io_write("WARNING: The memory arrays do not exist: no scan can be made", status);
        return;
    }

    // The choices kept under their keys.
    qto_inq_scankeys(state.scan_type, state.maximum_d, status);
    // A key's stored value replaces the kept choice only when it is found (RETSTAT 0).
    int retstat = 0;
    bool flag = state.summation;
    io_inq_lkeyvalue("SCAN_SUMMATION", flag, retstat, status);
    if (retstat == 0) state.summation = flag;
    flag = state.flat_plate;
    io_inq_lkeyvalue("GEOMETRICAL_CORRECTION", flag, retstat, status);
    if (retstat == 0) state.flat_plate = flag;
    if (status != STATUS_GOOD) return;

    // The slab's four corners plus a fifth that closes the outline, in pixel coordinates.
    float xr[5], yr[5];
    // The image shown with its mask.
    qto_inp_projection(mask != nullptr, true, x_beam_centre, y_beam_centre, {xmaxdat, ymaxdat}, current, mask, xr, yr,
                       status);
    if (status != STATUS_GOOD) return;

    // The geometry is edited in place; the fields above are references into GEOMETRY, so the scan
    // uses the edited values.
    qto_gui_geometry(current.x_pixel_size, current.y_pixel_size, sample_distance, wavelength, x_beam_centre,
                     y_beam_centre, geometry.tilt_rotation, geometry.tilt_angle, status);
    if (status != STATUS_GOOD) return;

    static const std::string info[] = {"PROJECTION RE-BINNING CONTROL FORM", "", "(under development)"};
    {
        static const std::string title[] = {"PROJECTION 1-D SCAN", "CONTROL FORM"};
        std::array<GsFormRow, 4> form = {{
            {"SCAN TYPE", GS_FORM_SCANTYPE, "SCAN TYPE (D, RADIAL, 2-THETA, Q-SPACE)",
             "Select type of output 1-D scan: \"RADIAL\", \"2-THETA\", D, or \"Q-SPACE\"", false, 0, 3, 0.0f, 0.0f,
             state.scan_type},
            {"SUMMATION", GS_FORM_LOGICAL, "OUTPUT SUMMATION (NO NORMALISATION)",
             "\"YES\" to output summation (approx), of projected region, \"NO\" to norma", false, 0, 0, 0.0f, 0.0f, 0,
             state.summation},
            {"GEOM. CORR.", GS_FORM_LOGICAL, "CORRECT FOR GEOMETRICAL 1/Cos**3(o) EFFECT",
             "\"YES\" to applied intensity correction to flat plate geometry", false, 0, 0, 0.0f, 0.0f, 0,
             state.flat_plate},
            {"MAX. D-SPACING", GS_FORM_REAL, "MAXIMUM FOR D-SPACINGS SCANS (ANGSTROMS)",
             "Enter maximum of range for calculation of D-spacing scans (Angstroms)", true, 0, 0, 1.0f, 10000.0f, 0,
             false, state.maximum_d},
        }};
        gs_inp_form(title, info, form, retstat, status);
        if (status != STATUS_GOOD) return;
        // The answers are kept in the run state and under their keys, so later calls and later
        // runs start from them.
        state.scan_type = form[0].ivalue;
        state.summation = form[1].lvalue;
        state.flat_plate = form[2].lvalue;
        state.maximum_d = form[3].rvalue;
        qto_set_scankeys(state.scan_type, state.maximum_d, status);
        io_set_lkeyvalue("SCAN_SUMMATION", state.summation, retstat, status);
        io_set_lkeyvalue("GEOMETRICAL_CORRECTION", state.flat_plate, retstat, status);
        if (status != STATUS_GOOD) return;
    }

    // Default bins: about one per mean pixel along the line, an even count.
    const float xps = current.x_pixel_size, yps = current.y_pixel_size;
    // The default is about one bin per mean pixel along the line, rounded up to an even count. A
    // line of 200 pixels gives (200 + 2) / 2 · 2 = 202 bins. It is capped at XMAXDAT, because the
    // scan fills the first row of the memory.
    const double line =
        std::hypot((static_cast<double>(xr[1]) - xr[0]) * xps, (static_cast<double>(yr[1]) - yr[0]) * yps);
    const double p = (static_cast<double>(xps) + yps) / 2.0;
    int num_bins = 2 * ((qto_saturate_int(line / p, 0, xmaxdat) + 2) / 2);
    num_bins = std::min(num_bins, xmaxdat);
    // The angle one mean pixel subtends at the sample sets the default bin width for the angular
    // scans. With p = 100 µm and a distance of 1 m, a 2-theta bin is 0.00573 degrees.
    const double angle = std::atan2(p, static_cast<double>(sample_distance));
    float bin_size = 0.0f;
    switch (state.scan_type) {
    case QTO_SCAN_RADIAL: bin_size = static_cast<float>(p * 1.0e6); break;
    case QTO_SCAN_2THETA: bin_size = static_cast<float>(angle * 180.0 / PI); break;
    case QTO_SCAN_Q:
        bin_size = static_cast<float>((FOUR_PI / (static_cast<double>(wavelength) * 1.0e9)) * std::sin(angle * 0.5));
        break;
    // A d-spacing scan spreads the maximum d-spacing over the bins.
    default: bin_size = state.maximum_d / static_cast<float>(num_bins); break;
    }
    {
        static const std::string title[] = {"OUTPUT BIN SIZE", "CONTROL FORM"};
        static const std::string_view prompts[4] = {"SIZE OF OUTPUT BINS (microns)", "SIZE OF OUTPUT BINS (degrees)",
                                                    "SIZE OF OUTPUT BINS (Inverse nanometres)",
                                                    "SIZE OF OUTPUT BINS (Angstroms)"};
        static const std::string_view helps[4] = {
            "Enter size of output pixels in millimetres for a radial distance scan",
            "Enter size of output pixels in degrees for a 2-theta scan",
            "Enter size of output pixels in inverse nanometres for a Q-space scan",
            "Enter size of output pixels in Angstroms for a D-spacings scan"};
        // The scan type is clamped so it can index the four prompts.
        const int t = std::clamp(state.scan_type, 0, 3);
        std::array<GsFormRow, 2> form = {{
            {"BIN SIZE", GS_FORM_REAL, prompts[t], helps[t], true, 0, 0, 0.00001f, 10000.0f, 0, false, bin_size},
            {"NO. BINS", GS_FORM_INTEGER, "NUMBER OF OUTPUT SCAN BINS", "Enter number of binsin output scan", true, 2,
             xmaxdat, 0.0f, 0.0f, num_bins},
        }};
        const std::string bin_info[] = {"OUTPUT BIN SIZE CONTROL FORM", "", "(under development)"};
        gs_inp_form(title, bin_info, form, retstat, status);
        if (status != STATUS_GOOD) return;
        bin_size = form[0].rvalue;
        num_bins = form[1].ivalue;
        // Radial bins are entered in microns but binned in metres.
        if (state.scan_type == QTO_SCAN_RADIAL) bin_size /= 1.0e6f;
    }

    // Variances are carried only when they exist for the data and the memory holds an array for
    // them.
    float* mvariances = variances_exist ? memory.variances : nullptr;
    const bool with_variances = mvariances != nullptr;
    {
        // The weight buffer lives only for the re-binning call and is released at the end of this
        // block.
        IoBlock<float> work(num_bins, status);
        if (status != STATUS_GOOD) return;
        QtoSlab slab;
        std::copy_n(xr, 5, slab.x);
        std::copy_n(yr, 5, slab.y);
        QtoProjectionOutput out{memory.xaxis, memory.data, mvariances, work.data()};
        // The memory's row width XMAXDAT serves as the largest bin count.
        qto_cal_gisaxs(mask_data, sizes, current, mask, geometry, slab,
                       QtoProjectionScan{state.scan_type, state.flat_plate, bin_size, xmaxdat, num_bins}, out, status);
    }
    if (status != STATUS_GOOD) return;

    // The weighted mean is turned into an approximate sum across the slab by multiplying by the
    // slab's width, the distance in pixels from corner 1 to corner 2. Variances are multiplied by
    // the width squared.
    if (state.summation) {
        // The slab's width in pixels.
        const float width =
            static_cast<float>(std::hypot(static_cast<double>(xr[2]) - xr[1], static_cast<double>(yr[2]) - yr[1]));
        ma_rcmult(xmaxdat, ymaxdat, 1, 1, num_bins, 1, width, memory.data, status);
        if (with_variances) ma_rcmult(xmaxdat, ymaxdat, 1, 1, num_bins, 1, width * width, mvariances, status);
        if (status != STATUS_GOOD) return;
    }

    static constexpr std::string_view suffix[] = {": Distance Projection", ": 2-theta Projection",
                                                  ": Q-Space Projection", ": D-Spacings Projection"};
    static constexpr std::string_view xlabel[] = {"Distance (mm)", "2-Theta Angle (Degrees)", "Q (Inverse Nanometres)",
                                                  "D-spacing (Angstroms)"};
    const int t = std::clamp(state.scan_type, 0, 3);
    // The memory is now a defined 1-D scan of NUM_BINS elements in its first row.
    memory.defined = true;
    memory.xnumdat = num_bins;
    memory.ynumdat = 1;
    memory.xstrelm = 1;
    memory.ystrelm = 1;
    memory.xendelm = num_bins;
    memory.yendelm = 1;
    memory.title = std::string(io_used(current.title)) + std::string(suffix[t]);
    // The title is cut to the label width.
    if (memory.title.size() > QTO_LABEL_WIDTH) memory.title.resize(QTO_LABEL_WIDTH);
    memory.xlabel = std::string(xlabel[t]);
}

// ---- SPHERICAL MOD ------------------------------------------------------------------------

void qto_spherical_mod(const QtoSizes& sizes, QtoDataSet& data_set, const QtoGeometry& geometry, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_SPHERICAL_MOD V0.1 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = data_set.xstrelm, ystrelm = data_set.ystrelm;
    const int xendelm = data_set.xendelm, yendelm = data_set.yendelm;
    const float x_beam_centre = geometry.x_beam_centre, y_beam_centre = geometry.y_beam_centre;
    float* data = data_set.data;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);

    bool window = false;
    gs_inq_window(window, status);
    // On a graphics window the beam centre is marked and a rubber band is drawn from it while the
    // user clicks.
    if (window) {
        gs_mark(x_beam_centre, y_beam_centre, 2.0f, status);
        tg_set_rubberband(1, 1, x_beam_centre, y_beam_centre, status);
    }
    const std::string info[] = {"Click on meridian"};
    float cx[1] = {0.0f}, cy[1] = {0.0f};
    int num = 0;
    gs_inps_fcoordinates(false, false, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, nullptr,
                         data_set.xaxis, data_set.yaxis, data_set.title, data_set.xlabel, data_set.ylabel,
                         data_set.zlabel, "CLICK ON MERIDIAN", 1, info, false, 1, num, cx, cy, status);
    // A separate status lets the rubber band be turned off even when the input failed.
    std::int32_t own = STATUS_GOOD;
    if (window) tg_set_rubberband(1, 0, 0.0f, 0.0f, own);
    // An escape is passed to st_def_system, and the image is left unchanged.
    if (status == STATUS_ESCAPE) {
        st_def_system(status);
        return;
    }
    if (status != STATUS_GOOD) return;
    // Finished without a click: no meridian.
    if (num < 1) return;

    // The chosen meridian is drawn from the beam centre to the click.
    if (window) {
        gs_linestyle(1, 1.0f, 3, status);
        gs_line(x_beam_centre, y_beam_centre, cx[0], cy[0], status);
        gs_update(status);
    }
    const double dx = static_cast<double>(cx[0]) - x_beam_centre, dy = static_cast<double>(cy[0]) - y_beam_centre;
    // A click on the beam centre gives no direction, so the user is warned and nothing is changed.
    if (std::fabs(dx) < 1.0e-12 && std::fabs(dy) < 1.0e-12) {
        const std::string warning[] = {"Meridian point must not be on beam centre"};
        gs_fwarning(1, 1, warning, status);
        return;
    }
    const double psi0 = std::atan2(dy, dx);
    io_write("Meridian angle (degrees) = " + io_fmt_f(static_cast<float>(psi0 * 180.0 / PI), 12, 5), status);

    Array2<float> image(data, xmaxdat, ymaxdat);
    // Every pixel in the defined region is scaled by |sin(ψ - ψ0)|, where ψ is its direction from
    // the beam centre. Pixels along the meridian, on either side of the centre, become 0. Pixels
    // across it are unchanged, and one at 30° from it is halved. A pixel exactly at the beam
    // centre takes ψ = 0.
    for (int y = ystrelm; y <= yendelm; ++y) {
        const double ry = (y - 0.5) - y_beam_centre;
        for (int x = xstrelm; x <= xendelm; ++x) {
            const double rx = (x - 0.5) - x_beam_centre;
            const double psi = std::fabs(rx) < 1.0e-12 && std::fabs(ry) < 1.0e-12 ? 0.0 : std::atan2(ry, rx);
            image(x, y) = static_cast<float>(image(x, y) * std::fabs(std::sin(std::fabs(psi - psi0))));
        }
    }
}

// ---- 1-D TRANSFORMS ------------------------------------------------------------------------

void qto_1dtransforms(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, float* x_axis,
                      const float* /*y_axis*/, float* data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_1DTRANSFORMS V0.5 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    // Only a single row can be transformed.
    if (ystrelm != yendelm) {
        const std::string warning[] = {"THE DATA IS NOT 1-D !"};
        gs_fwarning(1, 1, warning, status);
        return;
    }

    static const std::string title[] = {"CONTROL OF TRANSFORMATION TO INTENSITY",
                                        "VERSUS Q SPACE SCAN, OF THE FORM:", "[Log] I(q)**a * q**b versus [Log]q**c"};
    std::array<GsFormRow, 5> form = {{
        {"Coeff. a", GS_FORM_INTEGER, "a: POWER OF INTENSITIES", "Integer power a of I(q)**a for transformation", true,
         0, 4, 0.0f, 0.0f, state.power_a},
        {"Coeff. b", GS_FORM_INTEGER, "b: POWER OF Q MULTIPLIED BY I(q)",
         "Integer power b of I(q)**a * q**b for q tranformation", true, 0, 4, 0.0f, 0.0f, state.power_b},
        {"LOG I", GS_FORM_LOGICAL, "TAKE LOG OF I(q)**a * q**b", "\"YES\" to take Log of transformed intensities",
         true, 0, 0, 0.0f, 0.0f, 0, state.log_intensity},
        {"Coeff. c", GS_FORM_INTEGER, "c: POWER OF Q", "Integer power of q**c for X-axis values", true, 0, 4, 0.0f,
         0.0f, state.power_c},
        {"LOG X", GS_FORM_LOGICAL, "TAKE LOG OF q**c", "\"YES\" to take Log of transformed q values for the X-axis",
         true, 0, 0, 0.0f, 0.0f, 0, state.log_x},
    }};
    int retstat = 0;
    gs_inp_form(title, title, form, retstat, status);
    if (status != STATUS_GOOD) return;
    // The form limits each power to 0..4.
    state.power_a = form[0].ivalue;
    state.power_b = form[1].ivalue;
    state.log_intensity = form[2].lvalue;
    state.power_c = form[3].ivalue;
    state.log_x = form[4].lvalue;

    const int a = state.power_a, b = state.power_b, c = state.power_c;
    Array2<float> scan(data, xmaxdat, ymaxdat);
    const int y = ystrelm;
    // The intensity loop must run before the axis loop, because it reads the untransformed q
    // values.
    for (int x = xstrelm; x <= xendelm; ++x) {
        const double i = scan(x, y), q = x_axis[x - 1];
        if (!state.log_intensity) {
            // Without the log, the data is rewritten only when the powers differ from the identity
            // a = 1, b = 0.
            if (a != 1 || b != 0) scan(x, y) = static_cast<float>(power(i, a) * power(q, b));
        } else if (i <= 1.0e-30) {
            scan(x, y) = -30.0f;
        } else {
            const double v = power(i, a) * power(q, b);
            // A negative q to an odd power has no logarithm.
            scan(x, y) = v > 0.0 ? static_cast<float>(std::log10(v)) : -30.0f;
        }
    }
    // This loop transforms the axis; it is applied whether or not the intensities were changed.
    for (int x = xstrelm; x <= xendelm; ++x) {
        float& q = x_axis[x - 1];
        if (!state.log_x) {
            if (c != 1) q = static_cast<float>(power(q, c));
        } else if (std::fabs(q) <= 1.0e-10f) {
            q = -10.0f;
        } else {
            q = static_cast<float>(std::log10(power(std::fabs(static_cast<double>(q)), c)));
        }
    }
}
