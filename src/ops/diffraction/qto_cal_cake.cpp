// The cake transform of the cake menu (qto_cal_cake): the geometry form and
// the transform form, the core into the memory, and the memory's axes,
// title and labels. Keeps for the run: whether it ran before, the radial
// and azimuth bin counts, the 1-degree default (key
// "CAKE_DEFAULT_1_DEGREE"), the scan type and maximum d-spacing (the scan
// keys) and the intensity-conservation choice.
#include "ops/diffraction/qto_dif_internal.hpp"
#include "ops/diffraction/qto_geometry.hpp"
#include "ops/diffraction/qto_integration.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Settings kept from one call to the next for the rest of the run: FIRST marks that the default
// bin counts have not yet been worked out, and the others hold the last counts and choices so the
// form offers them again.
struct QtoCakeState {
    bool first = true;
    int num_2theta = 0;
    int num_azimuthal = 0;
    bool one_degree = false;
    int scan_type = QTO_SCAN_2THETA;
    float maximum_d = 20.0f;
    bool conserve_intensity = false;
};

// The single copy of the kept settings that every call reads and updates; only
// qto_cal_cake_reset_for_tests puts it back to the defaults.
QtoCakeState state;

constexpr float TWO_PI = 2.0f * QTO_PI;

// Nearest integer, halves away from zero, held to at least 1.
int count_of(float v)
{
    // std::round takes halves away from zero, so 2.5 gives 3 and 0.4 gives 0, which is then raised
    // to 1.
    const float r = std::round(v);
    // Written as a negated test so that a NaN also gives 1.
    if (!(r >= 1.0f)) return 1;
    // Holds the result inside the int range before the cast, so a huge or infinite count becomes
    // 2000000000.
    if (r >= 2.0e9f) return 2000000000;
    return static_cast<int>(r);
}

// Help text handed to gs_inp_form for the cake form.
const std::string CAKE_HELP[] = {
    "This form controls the re-binning of the 2-D detector data from the",
    "detector's pixel grid to an azimuthal versus 2-theta angle (or radial",
    "distance, Q-space or D-spacing) coordinate system.",
    "",
    "The region to be transformed is defined by its limits: a start and an",
    "end azimuth and an inner and an outer radius about the beam centre.",
    "The region runs from the start azimuth to the end azimuth in the",
    "anti-clockwise sense.",
    "",
    "\"START AZIMUTH\" and \"END AZIMUTH\" are the azimuth angles of the",
    "limits of the region in degrees, \"INNER RADIUS\" and \"OUTER RADIUS\"",
    "the radial limits in pixels from the beam centre. They default to the",
    "values defined graphically.",
    "",
    "\"SCAN TYPE\" chooses the radial coordinate of the output: linear",
    "radial distance (\"RADIAL\"), equal 2-theta angle steps (\"2-THETA\"),",
    "equal Q-space steps (\"Q-SPACE\") or equal D-spacing steps",
    "(\"D-SPACINGS\").",
    "",
    "\"1 DEGREE AZ\": \"YES\" makes future integrations default to azimuthal",
    "bins of approximately 1 degree.",
    "",
    "\"AZIMUTH BINS\" and \"RADIAL BINS\" are the numbers of output bins in",
    "the azimuthal and the radial direction, the sizes of the output image.",
    "",
    "\"CONSERVE INT.\": \"YES\" conserves the total intensity: each output",
    "bin holds the sum of the fractions of the pixels it received. For",
    "normal 2-theta or Q-space scans it should be \"NO\": each output bin",
    "is then normalised by the number of contributing pixels, so that",
    "it holds an average intensity.",
    "",
    "\"POLARISATION\": \"YES\" applies a 2-D polarisation correction, which",
    "depends on the 2-theta angle and the azimuth of each pixel.",
    "",
    "\"FACTOR\" is the polarisation factor, defined as",
    "(I_h - I_v) / (I_h + I_v), where I_h is the horizontal component and",
    "I_v the vertical component of the polarisation of the beam.",
    "Horizontal is normally the X direction of the image.",
    "",
    "\"MAX. D-SPACING\" is the upper end of D-spacings scans in Angstroms.",
    "It is needed because the beam centre lies at an infinite D-spacing.",
    "",
    "\"GEOMETRY COR.\": \"YES\" corrects the intensities to be equivalent to",
    "a 2-theta scan, measured by a detector on a 2-theta arm: it corrects",
    "the change in the relative angular size and the obliqueness of",
    "off-axis pixels of a flat detector.",
    "",
    "When the values are as wanted, click on \"O.K.\" to perform the",
    "transform; \"CANCEL\" leaves the data unchanged.",
};

} // namespace

// Puts the start into -pi..pi with std::remainder and the end at start + d, where d is the
// anticlockwise distance taken into 0..2 pi with std::fmod. This gives the two checks of
// qto_cal2_cake: a start within plus or minus pi and an end not below the start. For example, a
// start of 3.5 rad becomes 3.5 - 2 pi = -2.783, and an end of 4.0 gives d = 6.783 mod 2 pi = 0.5,
// so the end is -2.283. A non-finite start becomes 0, and a non-finite end gives d = 0, which is
// the full circle.
void qto_cake_azimuths(float start_azimuth, float end_azimuth, float& start, float& end)
{
    // One remainder each, not steps of 2 pi: a stored key may be far out
    // (or not finite), and a step cannot move a large float.
    const double turn = 2.0 * static_cast<double>(QTO_PI);
    // remainder keeps the magnitude at or below pi, so no loop is needed however far out the key
    // is.
    const double s = std::isfinite(start_azimuth) ? std::remainder(static_cast<double>(start_azimuth), turn) : 0.0;
    double d = std::isfinite(end_azimuth) ? std::fmod(static_cast<double>(end_azimuth) - s, turn) : 0.0;
    // fmod keeps the sign of its dividend, so a negative distance is moved up one turn into 0..2
    // pi.
    if (d < 0.0) d += turn;
    start = static_cast<float>(s);
    // An end equal to the start, a whole number of turns apart, is the full
    // circle, as the default number of azimuth bins takes it. The offered
    // end "start + 360" comes back from degrees a float step or two off a
    // whole turn: within 1e-5 radians (0.0006 degrees) it is the full circle,
    // not a sliver that no pixel reaches.
    constexpr double SAME = 1.0e-5;
    if (d < SAME || turn - d < SAME) {
        end = start + TWO_PI;
        return;
    }
    end = start + static_cast<float>(d);
}

// Clears the kept settings so that the next call works out its default counts again, as the first
// call of a run does.
void qto_cal_cake_reset_for_tests()
{
    state = QtoCakeState{};
}

void qto_cal_cake(const QtoSizes& sizes, QtoDataSet& current, const MaskByte* mask, QtoCakeGeometry& geometry,
                  QtoCakeRegion& region, QtoDataSet& memory, float& azimuth_bin_size, float& radial_bin_size,
                  int& retstat, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_CAL_CAKE V0.16";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const QtoRegion roi = current.roi();
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    if (roi.xstrelm < 1 || roi.xendelm > xmaxdat || roi.xstrelm > roi.xendelm) return st_error(status, ST_QTO + 5, pos);
    if (roi.ystrelm < 1 || roi.yendelm > ymaxdat || roi.ystrelm > roi.yendelm) return st_error(status, ST_QTO + 6, pos);
    float& x_pixel_size = current.x_pixel_size;
    float& y_pixel_size = current.y_pixel_size;
    QtoGeometry& g = geometry.geometry;
    bool& polarisation = geometry.corrections.correct_polarisation;
    float& polarisation_factor = geometry.corrections.polarisation_factor;
    int& geometric_type = geometry.geometric_type;
    float& start_azimuth = region.start_azimuth;
    float& end_azimuth = region.end_azimuth;
    float& inner_limit = region.inner_limit;
    float& outer_limit = region.outer_limit;
    // 0 on success, and -1 when a form is cancelled or fails.
    retstat = 0;

    // The stored scan keys replace the scan type and the maximum d-spacing kept from the last
    // call.
    qto_inq_scankeys(state.scan_type, state.maximum_d, status);
    int code = 0;
    // The stored 1-degree choice is read before the default azimuth count is worked out, so a key
    // set elsewhere takes effect here.
    io_inq_lkeyvalue("CAKE_DEFAULT_1_DEGREE", state.one_degree, code, status);

    // Provisional azimuths for the default bin counts.
    float s = start_azimuth;
    // A single step of one turn each way, good enough for the form's own -360..360 degree range;
    // it only sizes the default count.
    if (s < -QTO_PI) s += TWO_PI;
    if (s > QTO_PI) s -= TWO_PI;
    float e = end_azimuth;
    // Pushes the end one turn up when it lies below the start, so the range runs anticlockwise.
    if (s > e) e += TWO_PI;
    if (state.first || state.one_degree) {
        // An end equal to the start counts as a whole turn: a start of -10 degrees and an end of
        // -10 degrees give 360 bins, while a start of 0 and an end of 90 degrees give 90.
        const float range = e > s ? e - s : e - s + TWO_PI;
        state.num_azimuthal = count_of(range * 180.0f / QTO_PI);
    }
    if (state.first) {
        // One radial bin per pixel of radial extent, measured in the smaller pixel size: an extent
        // of 0.1 with pixels of 1e-4 gives 1000 bins. This is worked out on the first call only,
        // and later calls offer the count the user last entered.
        state.num_2theta = count_of((outer_limit - inner_limit) / std::min(x_pixel_size, y_pixel_size));
        state.first = false;
    }

    qto_gui_geometry(x_pixel_size, y_pixel_size, g.sample_distance, g.wavelength, g.x_beam_centre, g.y_beam_centre,
                     g.tilt_rotation, g.tilt_angle, status);
    // An escape is handed to st_def_system, and any status other than good then ends the call with
    // retstat -1 before the cake form is shown.
    if (status == STATUS_ESCAPE) st_def_system(status);
    if (status != STATUS_GOOD) {
        retstat = -1;
        return;
    }

    bool geometry_correction = geometric_type == QTO_GEOMETRY_COS3;
    // The message is only written; the form still starts with the geometry correction off, because
    // GEOMETRY_CORRECTION is true for COS3 alone.
    if (geometric_type != QTO_GEOMETRY_NONE && geometric_type != QTO_GEOMETRY_COS3)
        io_write("PANIC: The type of Lorentz/geometrical correction is unknown", status);

    const float degrees = 180.0f / QTO_PI;
    // The radii are shown in pixels by dividing by the X pixel size, the same factor by which the
    // answers are multiplied back. The bin counts are capped at ymaxdat and xmaxdat, the limits
    // that qto_cal2_cake checks against the memory's sizes.
    std::array<GsFormRow, 13> form = {{
        {"START AZIMUTH", GS_FORM_REAL, "STARTING AZIMUTH ANGLE (DEGREES)",
         "Enter azimuth angle for start of region to be integrated (degrees)", true, 0, 0, -360.0f, 360.0f, 0,
         false, start_azimuth * degrees},
        {"END AZIMUTH", GS_FORM_REAL, "END AZIMUTH ANGLE (DEGREES)",
         "Enter azimuth angle for end of region to be integrated (degrees)", true, 0, 0, -360.0f, 360.0f, 0, false,
         end_azimuth * degrees},
        {"INNER RADIUS", GS_FORM_REAL, "INNER RADIAL LIMIT (PIXELS)",
         "Enter radius for inner radial limit of region to be integrated (pixels", true, 0, 0, 0.0f, 10000.0f, 0,
         false, inner_limit / x_pixel_size},
        {"OUTER RADIUS", GS_FORM_REAL, "OUTER RADIAL LIMIT (PIXELS)",
         "Enter radius for outer radial limit of region to be integrated (pixels", true, 0, 0, 0.0f, 10000.0f, 0,
         false, outer_limit / x_pixel_size},
        {"SCAN TYPE", GS_FORM_SCANTYPE, "SCAN TYPE (RADIAL, 2-THETA, Q-SPACE)",
         "Select type of output 1-D scan: \"RADIAL\", \"2-THETA\", or \"Q-SPACE\"", false, 0, 3, 0.0f, 0.0f,
         state.scan_type},
        {"1 DEGREE AZ", GS_FORM_LOGICAL, "DEFAULT TO APPROX. 1 DEGREE SIZE AZIMUTHAL BINS",
         "Enter \"YES\" if the default number of should correspond to 1 degree azi", false, 0, 0, 0.0f, 0.0f, 0,
         state.one_degree},
        {"AZIMUTH BINS", GS_FORM_INTEGER, "NUMBER OF AZIMUTHAL BINS", "Number of bins azimuthally", true, 1,
         ymaxdat, 0.0f, 0.0f, std::min(state.num_azimuthal, ymaxdat)},
        {"RADIAL BINS", GS_FORM_INTEGER, "NUMBER OF RADIAL/2-THETA BINS",
         "Number of bins in the 2-theta/radial direction", true, 1, xmaxdat, 0.0f, 0.0f,
         std::min(state.num_2theta, xmaxdat)},
        {"CONSERVE INT.", GS_FORM_LOGICAL, "INTENSITY CONSERVATION",
         "Enter \"YES\" to conserve total intensity, \"NO\" for \"2-theta scans\"(inte", false, 0, 0, 0.0f, 0.0f, 0,
         state.conserve_intensity},
        {"POLARISATION", GS_FORM_LOGICAL, "APPLY POLARISATION CORRECTION",
         "Enter \"YES\" to apply polarisation correction", false, 0, 0, 0.0f, 0.0f, 0, polarisation},
        {"FACTOR", GS_FORM_REAL, "POLARISATION FACTOR", "Enter ratio of horizontal to vertical polarisation",
         true, 0, 0, -1.0f, 1.0f, 0, false, polarisation_factor},
        {"MAX. D-SPACING", GS_FORM_REAL, "MAXIMUM FOR D-SPACINGS SCANS (ANGSTROMS)",
         "Enter maximum value of range for calculation of D-spacing scans (Angst", true, 0, 0, 1.0f, 10000.0f, 0,
         false, state.maximum_d},
        {"GEOMETRY COR.", GS_FORM_LOGICAL, "GEOMETRICAL CORRECTION TO INTENSITIES",
         "Enter \"YES\" if scan intensities are corrected for geometry", false, 0, 0, 0.0f, 0.0f, 0,
         geometry_correction},
    }};

    // The form until the limits are in order.
    for (;;) {
        int form_code = 0;
        static const std::string form_title[] = {"TYPE OF AZIMUTH/RADIAL OR", "2-THETA TRANSFORMATION"};
        gs_inp_form(form_title, CAKE_HELP, form, form_code, status);
        if (status == STATUS_ESCAPE) st_def_system(status);
        if (status != STATUS_GOOD || form_code != 0) {
            retstat = -1;
            return;
        }
        // Degrees go back to radians, and both radii go back through the X pixel size.
        start_azimuth = form[0].rvalue / degrees;
        end_azimuth = form[1].rvalue / degrees;
        inner_limit = form[2].rvalue * x_pixel_size;
        outer_limit = form[3].rvalue * x_pixel_size;
        state.scan_type = form[4].ivalue;
        state.one_degree = form[5].lvalue;
        state.num_azimuthal = form[6].ivalue;
        state.num_2theta = form[7].ivalue;
        state.conserve_intensity = form[8].lvalue;
        polarisation = form[9].lvalue;
        polarisation_factor = form[10].rvalue;
        state.maximum_d = form[11].rvalue;
        geometry_correction = form[12].lvalue;

        // Only the normalised S and E go to the transform and the axes; the region keeps the
        // azimuths as they were entered.
        qto_cake_azimuths(start_azimuth, end_azimuth, s, e);

        // The keys are stored on every pass, so they are updated even when the limits are rejected
        // and the form is shown again.
        qto_set_scankeys(state.scan_type, state.maximum_d, status);
        io_set_lkeyvalue("CAKE_DEFAULT_1_DEGREE", state.one_degree, code, status);
        geometric_type = geometry_correction ? QTO_GEOMETRY_COS3 : QTO_GEOMETRY_NONE;
        // The only check repeated here; equal limits are rejected as well.
        if (inner_limit < outer_limit) break;
        io_write("! OUTER LIMIT MUST BE GREATER THAN INNER LIMIT !", status);
    }

    // The prompt box shows the work while it runs.
    bool window = false;
    gs_inq_window(window, status);
    if (window) gs_say(true, {}, {"WORKING: CALCULATING TRANSFORM", "NOTE: ORIGINAL DATA STORED IN THE MEMORY"}, status);
    const int nr = state.num_2theta, na = state.num_azimuthal;
    float radial_start = 0.0f;
    {
        // The weights live only for this block and are sized exactly NR by NA. A failure to get
        // them sets the status, which qto_cal2_cake then takes as a reason to return at once.
        IoBlock<float> weights(static_cast<std::int64_t>(nr) * na, status);
        const QtoCakeScan scan{state.scan_type, state.maximum_d, state.conserve_intensity, geometric_type, nr, na};
        QtoCakeOutput out{memory.data, xmaxdat, ymaxdat, weights.data(), nr, na};
        qto_cal2_cake(sizes, current, mask, g, geometry.corrections, QtoCakeRegion{s, e, inner_limit, outer_limit},
                      scan, out, status);
        // The bin sizes and the start are taken only from a successful transform, and stay
        // untouched otherwise.
        if (status == STATUS_GOOD) {
            azimuth_bin_size = out.azimuth_bin_size;
            radial_bin_size = out.radial_bin_size;
            radial_start = out.radial_start;
        }
    }
    // On failure the memory's axes, title, labels and sizes are not set.
    if (status != STATUS_GOOD) return;

    for (int a = 1; a <= na; ++a)
        memory.yaxis[a - 1] = ((static_cast<float>(a) - 0.5f) * azimuth_bin_size + s) * degrees;
    for (int r = 1; r <= nr; ++r) {
        const float centre = (static_cast<float>(r) - 0.5f) * radial_bin_size;
        switch (state.scan_type) {
        // The radial axis is offset by the inner limit and scaled by 1000 to match the millimetre
        // label.
        case QTO_SCAN_RADIAL: memory.xaxis[r - 1] = (centre + inner_limit) * 1000.0f; break;
        // 2-theta is converted from radians to degrees; Q and D-spacing scans are given in their
        // own units.
        case QTO_SCAN_2THETA: memory.xaxis[r - 1] = (centre + radial_start) * degrees; break;
        default: memory.xaxis[r - 1] = centre + radial_start; break;
        }
    }
    // These names are indexed by the scan type in the order radial, 2-theta, Q, D; qto_cal2_cake
    // has already returned with an error for a type outside that range.
    static constexpr std::string_view suffix[] = {": Azimuth/Radial Distance", ": Azimuth/2-theta",
                                                  ": Q-Space Scan", ": D-Spacings Scan"};
    static constexpr std::string_view xlabel[] = {"Radial Distance (mm)", "2-Theta Angle (Degrees)",
                                                  "Q (Inverse Nanometres)", "D-spacing (Angstroms)"};
    memory.title = std::string(io_used(current.title)) + std::string(suffix[state.scan_type]);
    // The title is cut to the label width the memory holds.
    if (memory.title.size() > QTO_LABEL_WIDTH) memory.title.resize(QTO_LABEL_WIDTH);
    memory.xlabel = std::string(xlabel[state.scan_type]);
    memory.ylabel = "Azimuth (Degrees)";
    memory.defined = true;
    memory.xnumdat = nr;
    memory.ynumdat = na;
    // The memory now holds an NR by NA image, and its region of interest covers the whole of it.
    memory.set_roi({1, 1, nr, na});
}
