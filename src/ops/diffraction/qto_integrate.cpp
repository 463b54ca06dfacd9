// 1-D integration: the dialogue (qto_inq_integrate) and INTEGRATE
// (qto_integrate), the region of the current data re-binned over the full
// circle of azimuth by the cake core into a scan in the memory, then
// exchanged with the current data. Keeps for the run the scan type and the
// maximum d-spacing (also the scan keys) and the intensity-conservation
// choice.
#include "ops/diffraction/qto_dif_internal.hpp"
#include "ops/diffraction/qto_geometry.hpp"
#include "ops/diffraction/qto_integration.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

// These are the choices kept from one INTEGRATE to the next: by default a 2-theta scan, a 20
// Angstrom D-spacing maximum, and no intensity conservation.
struct QtoIntegrateState {
    int scan_type = QTO_SCAN_2THETA;
    float maximum_d = 20.0f;
    bool conserve_intensity = false;
};

// There is one instance for the run, shared by the calls to qto_integrate.
// qto_integrate_reset_for_tests sets it back to its defaults.
QtoIntegrateState state;

const std::string INTEGRATE_HELP[] = {
    "------------------------------------------------",
    "          INTEGRATE Command Form Help",
    "------------------------------------------------",
    "",
    "This form controls the integration of 2-D data",
    "around the azimuth into a 1-D scan: an equal",
    "angle 2-theta scan, an equal radial distance",
    "scan or an equal Q-space scan (or a D-spacings",
    "scan). The non-orthogonality of the detector to",
    "the direct beam and the polarisation of the",
    "beam can be accounted for, and different",
    "normalisations of the intensities chosen.",
    "",
    "The beam centre and the detector tilt are",
    "normally determined first, for example with the",
    "\"TILT\" command, and set in the experimental",
    "geometry form that comes before this form.",
    "",
    "\"SCAN TYPE\" chooses the kind of scan:",
    "\"2-THETA\" gives equal steps of 2-theta angle,",
    "shown in degrees; \"Q-SPACE\" equal steps of Q,",
    "shown in inverse nanometres; \"RADIAL\" equal",
    "steps of radial distance from the beam centre,",
    "shown in millimetres; \"D-SPACINGS\" equal",
    "steps of D-spacing in Angstroms.",
    "",
    "\"CONSERVE INT.\": \"NO\" normalises each output",
    "bin by the number of contributing pixels (the",
    "fractions of them that reached the bin): use",
    "this for 2-theta and Q-space scans. \"YES\"",
    "conserves the integrated intensity: each bin",
    "holds the sum of what it received.",
    "",
    "\"POLARISATION\": \"YES\" corrects the intensities",
    "for the polarisation of the beam, which depends",
    "on the 2-theta angle and the azimuth.",
    "",
    "\"FACTOR\" is the polarisation factor, defined",
    "as (I_h - I_v) / (I_h + I_v), where I_h is the",
    "horizontal and I_v the vertical component;",
    "horizontal is normally the X direction of the",
    "image.",
    "",
    "\"GEOMETRY COR.\": \"YES\" corrects the intensities",
    "of a flat detector to those a detector on a",
    "2-theta arm would measure: the equivalent of a",
    "2-theta or Q-space scan (with \"CONSERVE INT.\"",
    "set to \"NO\").",
    "",
    "\"MAX. ANGLE\" is the maximum 2-theta angle of",
    "the scan in degrees; pixels beyond it are left",
    "out.",
    "",
    "\"SCAN BINS\" is the number of bins of the scan,",
    "at most the first dimension of the program",
    "arrays. More bins than pixels across the",
    "region over-sample the profile.",
    "",
    "\"MAX. D-SPACING\" is the upper end of",
    "D-spacings scans in Angstroms (the beam centre",
    "lies at an infinite D-spacing).",
    "",
    "------------------------------------------------",
    "                END OF HELP TEXT",
    "------------------------------------------------",
};

} // namespace

void qto_integrate_reset_for_tests()
{
    state = QtoIntegrateState{};
}

// The geometry form is shown first. Its result sets the default scan bins and maximum angle, taken
// from the region corner farthest from the beam centre. The integration form is shown next, and
// its answers fill scan, corrections and limits. Any bad status after the geometry form ends the
// dialogue with nothing further set.
void qto_inq_integrate(const QtoSizes& sizes, const QtoRegion& region, float& x_pixel_size, float& y_pixel_size,
                       QtoGeometry& g, QtoIntensityCorrections& corrections, QtoCakeScan& scan,
                       QtoIntegrateLimits& limits, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_INQ_INTEGRATE V0.6";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    const int xstrelm = region.xstrelm, ystrelm = region.ystrelm, xendelm = region.xendelm, yendelm = region.yendelm;
    float& sample_distance = g.sample_distance;
    const float& x_beam_centre = g.x_beam_centre;
    const float& y_beam_centre = g.y_beam_centre;
    int& scan_type = scan.scan_type;
    bool& polarisation = corrections.correct_polarisation;
    float& polarisation_factor = corrections.polarisation_factor;
    int& geometric_type = scan.geometric_type;

    qto_gui_geometry(x_pixel_size, y_pixel_size, g.sample_distance, g.wavelength, g.x_beam_centre, g.y_beam_centre,
                     g.tilt_rotation, g.tilt_angle, status);
    if (status != STATUS_GOOD) return;

    // The farthest corner of the region from the beam centre.
    float outer = 0.0f;
    // This checks the four corners of the region. With the centre at (512, 512), corner (1024,
    // 1024) and pixels of 1.0e-4, dx = dy = 0.0512 and outer is about 0.0724.
    for (int xc : {xstrelm, xendelm})
        for (int yc : {ystrelm, yendelm}) {
            const float dx = (static_cast<float>(xc) - x_beam_centre) * x_pixel_size;
            const float dy = (static_cast<float>(yc) - y_beam_centre) * y_pixel_size;
            outer = std::max(outer, std::sqrt(dx * dx + dy * dy));
        }
    // The minimum is 2 bins, or 1 when the arrays are only one element wide.
    const int min_bins = std::min(2, xmaxdat);
    // The bin count is the farthest radius in steps of the smaller pixel size, rounded and clamped
    // to 1..xmaxdat. With the figures above, 0.0724 / 1.0e-4 gives 724 bins.
    int bins = static_cast<int>(
        std::clamp(std::round(outer / std::min(x_pixel_size, y_pixel_size)), 1.0f, static_cast<float>(xmaxdat)));
    bins = std::max(bins, min_bins);
    const float degrees = 180.0f / QTO_PI;
    // The angle that reaches the farthest corner: 0.0724 at a distance of 0.2 gives about 0.347
    // radians, or 19.9 degrees.
    float two_theta = std::atan2(outer, sample_distance);

    bool correction = geometric_type == QTO_GEOMETRY_COS3;
    if (geometric_type != QTO_GEOMETRY_NONE && geometric_type != QTO_GEOMETRY_COS3)
        io_write("PANIC: The type of Lorentz/geometrical correction is unknown", status);

    // Rows 0 to 7 are read back by index below. The default maximum angle is clamped into the
    // row's own range of 0.001 to 90 degrees.
    std::array<GsFormRow, 8> form = {{
        {"SCAN TYPE", GS_FORM_SCANTYPE, "SCAN TYPE (D, RADIAL, 2-THETA, Q-SPACE)",
         "Select type of output 1-D scan: \"RADIAL\", \"2-THETA\", or \"Q-SPACE\"", false, 0, 3, 0.0f, 0.0f, scan_type},
        {"CONSERVE INT.", GS_FORM_LOGICAL, "INTENSITY CONSERVATION",
         "Enter \"YES\" to conserve total intensity, \"NO\" for \"2-theta scans\"(inte", false, 0, 0, 0.0f, 0.0f, 0,
         scan.conserve_intensity},
        {"POLARISATION", GS_FORM_LOGICAL, "APPLY POLARISATION CORRECTION",
         "Enter \"YES\" to apply polarisation correction", false, 0, 0, 0.0f, 0.0f, 0, polarisation},
        {"FACTOR", GS_FORM_REAL, "POLARISATION FACTOR", "Enter ratio of horizontal to vertical polarisation", true, 0,
         0, -1.0f, 1.0f, 0, false, polarisation_factor},
        {"GEOMETRY COR.", GS_FORM_LOGICAL, "GEOMETRICAL CORRECTION TO INTENSITIES",
         "Enter \"YES\" if scan intensities are corrected for geometry", false, 0, 0, 0.0f, 0.0f, 0, correction},
        {"MAX. ANGLE", GS_FORM_REAL, "MAXIMUM 2-THETA ANGLE OF SCAN (DEGREES)",
         "Enter maximum 2-theta angle of scan (degrees)", true, 0, 0, 0.001f, 90.0f, 0, false,
         std::clamp(two_theta * degrees, 0.001f, 90.0f)},
        {"SCAN BINS", GS_FORM_INTEGER, "NUMBER OF BINS IN OUTPUT SCAN",
         "Enter number of 2-theta or radial bins in output scan", true, min_bins, xmaxdat, 0.0f, 0.0f, bins},
        {"MAX. D-SPACING", GS_FORM_REAL, "MAXIMUM FOR D-SPACINGS SCANS (ANGSTROMS)",
         "Enter maximum of range for calculation of D-spacing scans (Angstroms)", true, 0, 0, 1.0f, 10000.0f, 0, false,
         scan.maximum_d},
    }};
    int retstat = 0;
    static const std::string form_title[] = {"CONTROL OF RADIAL, 2-THETA, OR Q", "SCAN RE-BINNING PARAMETERS"};
    // retstat is not examined here; only status stops the dialogue.
    gs_inp_form(form_title, INTEGRATE_HELP, form, retstat, status);
    if (status != STATUS_GOOD) return;

    scan_type = form[0].ivalue;
    scan.conserve_intensity = form[1].lvalue;
    polarisation = form[2].lvalue;
    polarisation_factor = form[3].rvalue;
    limits.geometric_correction = form[4].lvalue;
    // The angle is converted from degrees to radians.
    two_theta = form[5].rvalue * QTO_PI / 180.0f;
    scan.num_radial = form[6].ivalue;
    const int num_bins = scan.num_radial;
    scan.maximum_d = form[7].rvalue;
    qto_set_scantype(scan_type, status);
    geometric_type = limits.geometric_correction ? QTO_GEOMETRY_COS3 : QTO_GEOMETRY_NONE;

    // The radial distance at which the chosen angle is reached. The next line recovers the angle
    // from it.
    limits.outer_limit = std::tan(two_theta) * sample_distance;
    limits.maximum_2theta = std::atan2(limits.outer_limit, sample_distance);
    // The 2-theta step is rounded to 0.001 degree, and the maximum is recomputed as bins × step so
    // the scan ends on a whole step. For example, 19.9 degrees over 724 bins is 0.02749, which
    // rounds to 0.027 and gives a maximum of 19.548 degrees.
    if (scan_type == QTO_SCAN_2THETA) {
        limits.scan_step =
            std::round(limits.maximum_2theta / static_cast<float>(num_bins) * degrees * 1000.0f) / 1000.0f / degrees;
        limits.maximum_2theta = static_cast<float>(num_bins) * limits.scan_step;
    } else if (scan_type == QTO_SCAN_Q) {
        // Q at the maximum angle is 4π·sin(2θ/2)/λ, with λ in Angstroms, and the step divides it
        // evenly into the bins. Radial and D-spacing scans leave scan_step as it was.
        limits.maximum_q = 12.56637f / (1.0e10f * g.wavelength) * std::sin(limits.maximum_2theta / 2.0f);
        limits.scan_step = limits.maximum_q / static_cast<float>(num_bins);
    }
}

// The memory arrays must exist, and the saved scan keys are read into state before the dialogue.
// The region is cake-integrated over one azimuth bin into memory.data, and the axis, labels and
// size of the memory are set. The memory is then exchanged with the current data.
void qto_integrate(const QtoSizes& sizes, QtoDataSet& current, const MaskByte* mask, QtoGeometry& geometry,
                   QtoIntensityCorrections& corrections, int& geometric_type, QtoDataSet& memory, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_INTEGRATE V0.11";
    if (st_bad(status, pos)) return;
    if (sizes.xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (sizes.ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    // The scan is written into the memory's arrays.
    if (memory.data == nullptr || memory.xaxis == nullptr || memory.yaxis == nullptr) {
        io_write("WARNING: The memory arrays do not exist: no scan can be made", status);
        return;
    }

    // Saved keys replace the choices held in state before they seed the form.
    qto_inq_scankeys(state.scan_type, state.maximum_d, status);
    QtoIntegrateLimits limits;
    QtoCakeScan scan{state.scan_type, state.maximum_d, state.conserve_intensity, geometric_type, 0, 1};
    qto_inq_integrate(sizes, current.roi(), current.x_pixel_size, current.y_pixel_size, geometry, corrections, scan,
                      limits, status);
    // These are copied back before the status check, so the form's choices are kept even when the
    // user escapes.
    state.scan_type = scan.scan_type;
    state.maximum_d = scan.maximum_d;
    state.conserve_intensity = scan.conserve_intensity;
    geometric_type = scan.geometric_type;
    if (status == STATUS_ESCAPE) {
        // The image stays as it was; the memory is not touched.
        st_def_system(status);
        return;
    }
    if (status != STATUS_GOOD) return;
    qto_set_scankeys(state.scan_type, state.maximum_d, status);

    // One azimuth bin from 0 to 360 radians: wider than the circle, so that
    // it takes every pixel whole, also along the +X axis.
    const int n = scan.num_radial;
    float radial_bin = 0.0f, radial_start = 0.0f;
    // The prompt box shows the work while it runs.
    bool window = false;
    gs_inq_window(window, status);
    if (window) gs_say(true, {}, {"WORKING: CALCULATING TRANSFORM", "NOTE: ORIGINAL DATA STORED IN THE MEMORY"}, status);
    {
        // weights holds one float per radial bin and lives only for this block.
        IoBlock<float> weights(n, status);
        // The scan is written straight into the memory's data array.
        QtoCakeOutput out{memory.data, sizes.xmaxdat, sizes.ymaxdat, weights.data(), n, 1};
        qto_cal2_cake(sizes, current, mask, geometry, corrections,
                      QtoCakeRegion{0.0f, 360.0f, 0.0f, limits.outer_limit}, scan, out, status);
        radial_bin = out.radial_bin_size;
        radial_start = out.radial_start;
    }
    if (status != STATUS_GOOD) return;

    float* mxaxis = memory.xaxis;
    const float degrees = 180.0f / QTO_PI;
    // Each bin's centre is placed at (r - 0.5) × bin size. Radial scans are in metres × 1000 with
    // no start added; 2-theta adds the start and converts to degrees; other scans add the start
    // only. For example, a bin of 1.0e-4 gives a first radial centre of 0.05 mm.
    for (int r = 1; r <= n; ++r) {
        const float centre = (static_cast<float>(r) - 0.5f) * radial_bin;
        switch (state.scan_type) {
        case QTO_SCAN_RADIAL: mxaxis[r - 1] = centre * 1000.0f; break;
        case QTO_SCAN_2THETA: mxaxis[r - 1] = (centre + radial_start) * degrees; break;
        default: mxaxis[r - 1] = centre + radial_start; break;
        }
    }
    // The scan has a single row, so its Y axis holds the centre of that one row.
    memory.yaxis[0] = 0.5f;
    // Both tables are indexed by state.scan_type, so their order must follow the scan-type values.
    static constexpr std::string_view suffix[] = {": Radial Scan", ": 2-theta Scan", ": Q-Space Scan",
                                                  ": D-Spacing Scan"};
    static constexpr std::string_view xlabel[] = {"Radial Distance (mm)", "2-Theta Angle (Degrees)",
                                                  "Q (Inverse Nanometres)", "D-spacing (Angstroms)"};
    memory.title = std::string(io_used(current.title)) + std::string(suffix[state.scan_type]);
    // The title is cut to the label width so it fits the stored labels.
    if (memory.title.size() > QTO_LABEL_WIDTH) memory.title.resize(QTO_LABEL_WIDTH);
    memory.xlabel = std::string(xlabel[state.scan_type]);
    memory.ylabel = "N.A.";
    memory.defined = true;
    // The memory now holds n × 1 values, and its region of interest covers all of them.
    memory.xnumdat = n;
    memory.ynumdat = 1;
    memory.xstrelm = 1;
    memory.ystrelm = 1;
    memory.xendelm = n;
    memory.yendelm = 1;

    // EXCHANGE: the scan becomes the current data, the image the memory.
    std::swap(current, memory);
}
