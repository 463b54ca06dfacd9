// TILT: the tilt and beam centre from the shape of powder rings whose
// d-spacings are unknown. The options (sections, rejection, information,
// what is refined) are kept for the run.
#include "ops/diffraction/qto_tilt.hpp"

#include "ops/diffraction/qto_beamfits.hpp"
#include "ops/diffraction/qto_dif_internal.hpp"
#include "ops/diffraction/qto_geometry.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"

#include <array>
#include <string>

namespace {

// Options kept for the whole run, so each TILT starts from the previous answers; the defaults here
// are the start-of-run values that the test reset restores. RADII receives the radius of each ring
// picked, and it is later passed both as the ring search radii and as the start cone angles.
// REFINE_DISTANCE has no row in the form, so with the GUI it keeps whatever the terminal dialogue
// last set, which is false at the start.
struct TiltOptions {
    int number_sections = 90;
    bool reject_outliers = true;
    float reject_limit = 4.0f;
    bool full_info = true;
    bool refine_beam = true;
    bool refine_tilt = true;
    bool refine_distance = false;
    std::array<float, QTO_MAX_RINGS> radii{};
};
// One instance for the process: each call reads and updates it, and a CANCEL leaves it as it was.
TiltOptions options;

// Printed at the head of the terminal dialogue and again before the results.
const std::string DEVELOPMENT = "WARNING: This is a development routine, user prompts are likely to change";
// The one-line error text shown by every yes/no prompt.
const std::string YES_NO[] = {"Enter \"YES\" or \"NO\""};

// The help text of the options form (lines of at most 49 characters).
const std::string TILT_HELP[] = {
    "-------------------------------------------------",
    "             TILT Command Form Help",
    "-------------------------------------------------",
    "",
    "The \"TILT\" button determines the tilt of the",
    "detector (its non-orthogonality to the direct",
    "beam) and the beam centre from the shape of",
    "powder rings. No calibrant and no D-spacings are",
    "needed: on a tilted flat detector every powder",
    "cone draws an ellipse whose shape depends only on",
    "the tilt and the beam centre.",
    "",
    "Only the current region of interest is used, and",
    "masked-off data is ignored. If the fit goes wrong",
    "because of the beam-stop, shadows, single crystal",
    "spots or other problem regions, mask them off",
    "(the \"MASK\" button) and try again.",
    "",
    "After this form a first beam centre is found by",
    "one of a choice of methods (typed, clicked, a",
    "circle or an ellipse fitted to clicked ring",
    "positions, a fitted peak, or the present values).",
    "It defines a search region about one strong,",
    "well-defined powder ring, which you then select:",
    "the whole ring must lie entirely within the",
    "search region. Further rings may then be",
    "selected. One ring can do, but two or more are",
    "better; complete rings at high angles have the",
    "most effect on the tilt. At most 15 rings may be",
    "selected.",
    "",
    "A circle and then an ellipse are fitted to the",
    "coordinates found on the first ring. About the",
    "centre of the ellipse the radial centres of the",
    "angular sections of all the selected rings are",
    "recalculated, and the beam centre and the tilt",
    "angles are refined by least squares, each ring",
    "with a cone angle of its own. The sample to",
    "detector distance is normally kept fixed.",
    "Optionally, positions which fit badly are",
    "rejected and the refinement is repeated without",
    "them.",
    "",
    "A set of ellipses can be produced by two",
    "different combinations of beam centre and tilt,",
    "which cannot be told apart from the rings alone,",
    "unless the beam centre or the tilt is fixed. Both",
    "solutions are then output in the terminal window",
    "and you choose between them (\"WHICH SOLUTION\");",
    "the one with the smaller error is offered. If the",
    "position of the direct beam is known, e.g. from a",
    "semi-transparent beam-stop, choose the solution",
    "nearer to it. The calculated 2-theta angles are",
    "the same whichever solution is chosen.",
    "",
    "The chosen beam centre and tilt angles (and the",
    "distance, when refined) replace the present ones",
    "and are used by the commands that follow, e.g.",
    "\"INTEGRATE\" and \"CAKE\". With neither the beam",
    "centre nor the tilt refined there is nothing",
    "left to refine, and the command ends.",
    "",
    "The buttons of the form:",
    "",
    "\"ANGULAR SECTIONS\": the number of equal azimuthal",
    "sections into which each ring is divided (10 to",
    "360). In each section the radial centre of the",
    "ring is found, giving one coordinate for the fit.",
    "More sections give more coordinates, each from",
    "fewer pixels.",
    "",
    "\"REJECT OUTLIERS\": \"YES\" to reject coordinates",
    "which lie far from the fitted rings and to re-fit",
    "without them. This may help when a few positions",
    "are spoilt, e.g. by spots or by the shadow of the",
    "beam-stop.",
    "",
    "\"REJECT LIMIT\": the distance from the fitted",
    "ring, in standard deviations, beyond which a",
    "coordinate is rejected (2 to 100). About 3 to 4",
    "suits a few hundred coordinates.",
    "",
    "\"FULL INFO\": \"YES\" to output step by step",
    "diagnostics of the fits in the terminal window:",
    "the coordinates found, the fitted ellipse and",
    "the sum of squares at each step of the fits.",
    "",
    "\"REFINE BEAM\": \"YES\" to refine the beam centre;",
    "\"NO\" keeps the present beam centre fixed, for",
    "instance one well known from a semi-transparent",
    "beam-stop.",
    "",
    "\"REFINE TILT\": \"YES\" to refine the two tilt",
    "angles; \"NO\" keeps the present tilt angles fixed",
    "while the beam centre is refined.",
    "",
    "\"O.K.\": keep the values of the form and go on to",
    "the choice of the beam centre and of the rings.",
    "",
    "\"CANCEL\": leave the command; the image is shown",
    "again and nothing is refined.",
    "",
    "\"?\": short descriptions of the form's buttons.",
    "",
    "\"HELP\": this help text.",
    "",
    "\"INFO\": help on the use of forms in general.",
    "",
    "-------------------------------------------------",
    "                END OF HELP TEXT",
    "-------------------------------------------------",
};

// Asks a yes/no question with VALUE as both the default and the answer, and reports whether the
// status is still good. The callers in the tilt dialogue ignore the result and test the status
// once after a group of questions.
bool ask_yes_no(std::string_view prompt, int num_help, const std::string help[], bool& value, std::int32_t& status)
{
    io_inpl(true, false, true, true, prompt, num_help, help, 1, YES_NO, value, status);
    return status == STATUS_GOOD;
}

// The options in the terminal; false when the dialogue was left.
bool terminal_options(float& distance, float& x_pixel_size, float& y_pixel_size, std::int32_t& status)
{
    // The distance and pixel sizes are asked first. They are references into the geometry and the
    // data set, so the answers stay even if the command ends later.
    io_write(" ", status);
    io_write(DEVELOPMENT, status);
    io_write(" ", status);
    qto_inp_sampledistance(false, distance, status);
    qto_inp_pixelsizes(false, x_pixel_size, y_pixel_size, status);
    const std::string sections_help[] = {
        "The powder ring is divided into a number of equal angle sections for",
        "calculating the radial centre of each section. From the radial centre",
        "and the average angle two cartesian coordinates are calculated. These",
        "coordinates are used to fit optimum beam centre and detector plane tilt",
        "angles. Enter required number of sections for calculations."};
    const std::string int_error[] = {"Enter an integer within the given range"};
    // The range is 10 to 360 sections, with the current value offered as the default.
    io_inpi(true, 10, 360, true, "NUMBER OF ANGULAR SECTIONS", 5, sections_help, 1, int_error,
            options.number_sections, status);
    const std::string reject_help[] = {
        "Outlying coordinate positions which are more than an input number of",
        "standard deviations radially from the fitted ring positions may be",
        "rejected from the coordinate lists. The beam centre/tilt can then be",
        "re-fitted without these coordinates. If erroneous coordinate positions",
        "are infuencing the fit, this option may allow them to be removed."};
    ask_yes_no("REJECT OUTLYING COORDINATES", 5, reject_help, options.reject_outliers, status);
    // The limit is asked only when rejection is on. The terminal range is 1 to 10, while the form
    // allows 2 to 100.
    if (options.reject_outliers) {
        const std::string limit_help[] = {
            "Enter the limit of number of standard deviations after which coordinate",
            "positions are to be rejected from the coordinate lists. A three sigma",
            "limit should be reasonable for less than about 200 coordinates (assuming",
            "they are normally distributed.)"};
        const std::string real_error[] = {"Enter a real value within the given range"};
        io_inpr(true, 1.0f, 10.0f, true, "REJECT LIMIT (NUMBER OF STANDARD DEVIATIONS)", 4, limit_help, 1,
                real_error, options.reject_limit, status);
    }
    const std::string info_help[] = {"YES: if you want step by step diagnostics information"};
    ask_yes_no("FULL ALGORITHM INFORMATION", 1, info_help, options.full_info, status);
    // The ring picking that follows happens in the graphics window.
    io_write("INFO: Control passed to graphics window", status);
    return status == STATUS_GOOD;
}

// The options form; false after CANCEL (status good) or a bad status.
bool form_options(std::int32_t& status)
{
    // The row order matters, because rows 0 to 5 are loaded and read back by index below. The
    // trailing fields give the range flag and the integer or real limits.
    GsFormRow f[] = {
        {"ANGULAR SECTIONS", GS_FORM_INTEGER, "NUMBER OF AZIMUTHAL SECTIONS",
         "Enter number of azimuthal divisions to find average ring positions", true, 10, 360},
        {"REJECT OUTLIERS", GS_FORM_LOGICAL, "REJECT OUT-LYING POSITIONS AND RE-REFINE",
         "Enter \"YES\" to reject badly fittingpositions and re-fit without them"},
        {"REJECT LIMIT", GS_FORM_REAL, "REJECT LIMIT FROM IDEAL (STANDARD DEVIATIONS)",
         "Enter number of standard deviations from ideal before rejection", true, 0, 0, 2.0f, 100.0f},
        {"FULL INFO", GS_FORM_LOGICAL, "OUTPUT FULL INFORMATION",
         "Enter \"YES\" to output full diagnostics information in terminal window"},
        {"REFINE BEAM", GS_FORM_LOGICAL, "FIND BEST FIT BEAM CENTRE", "Enter \"YES\" to refine beam centre position"},
        {"REFINE TILT", GS_FORM_LOGICAL, "FIND BEST DETECTOR TILT ANGLES",
         "Enter \"YES\" to refine angle of detector tilt"},
    };
    // The current options are offered as the form's defaults.
    f[0].ivalue = options.number_sections;
    f[1].lvalue = options.reject_outliers;
    f[2].rvalue = options.reject_limit;
    f[3].lvalue = options.full_info;
    f[4].lvalue = options.refine_beam;
    f[5].lvalue = options.refine_tilt;
    const std::string title[] = {"TILT / BEAM CENTRE REFINEMENT", "(FITTING TO POWDER RINGS)"};
    int retstat = 0;
    gs_inp_form(title, TILT_HELP, f, retstat, status);
    // CANCEL is a good status with a non-zero RETSTAT. An escape is reset by st_def_system and is
    // then treated the same way, so the caller sees false and redisplays the image.
    if (status == STATUS_ESCAPE || (status == STATUS_GOOD && retstat != 0)) {
        if (status == STATUS_ESCAPE) st_def_system(status);
        return false;
    }
    if (status != STATUS_GOOD) return false;
    // The options are copied back only after O.K., so a CANCEL or a failure keeps the previous
    // run's values.
    options.number_sections = f[0].ivalue;
    options.reject_outliers = f[1].lvalue;
    options.reject_limit = f[2].rvalue;
    options.full_info = f[3].lvalue;
    options.refine_beam = f[4].lvalue;
    options.refine_tilt = f[5].lvalue;
    return true;
}

// The solution's beam centre is passed as stored, on the scale qto_tilt2info converts with the
// pixel sizes into millimetres and pixels.
void print_solution(float xps, float yps, int num_rings, const QtoTiltSolution& s, std::int32_t& status)
{
    qto_tilt2info(xps, yps, QTO_MAX_RINGS, num_rings, s.x_beam, s.y_beam, s.two_theta, s.tilt_rotation, s.tilt_angle,
                  s.sigma, status);
}

} // namespace

// Restores every option, including the stored radii, to its start-of-run value.
void qto_tiltcentre_reset_for_tests() { options = TiltOptions{}; }

void qto_tiltcentre(bool gui, const QtoSizes& sizes, QtoDataSet& set, const MaskByte* mask,
                    const QtoIntensityCorrections& corrections, QtoGeometry& geometry, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_TILTCENTRE V0.8 ";
    // (void)corrections: nothing in the command reads the intensity corrections.
    if (st_bad(status, pos)) return;
    (void)corrections;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = set.xstrelm, ystrelm = set.ystrelm, xendelm = set.xendelm, yendelm = set.yendelm;
    // The array sizes are checked first (ST_QTO + 1 for X, + 2 for Y), then the region (+ 5 for X,
    // + 6 for Y). For example, XSTRELM 1 and XENDELM 2048 pass with XMAXDAT 2048, but an XENDELM
    // of 2049 fails.
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    if (xstrelm < 1 || xendelm < xstrelm || xendelm > xmaxdat) return st_error(status, ST_QTO + 5, pos);
    if (ystrelm < 1 || yendelm < ystrelm || yendelm > ymaxdat) return st_error(status, ST_QTO + 6, pos);
    // These are references, so the dialogues and the final assignment write straight into the data
    // set and the geometry, with no copy to commit at the end.
    float &x_pixel_size = set.x_pixel_size, &y_pixel_size = set.y_pixel_size;
    float &sample_distance = geometry.sample_distance, &wavelength = geometry.wavelength;
    float &x_beam_centre = geometry.x_beam_centre, &y_beam_centre = geometry.y_beam_centre;
    float &tilt_rotation = geometry.tilt_rotation, &tilt_angle = geometry.tilt_angle;

    // In the terminal dialogue an escape or a bad status simply ends the command, with no
    // redisplay.
    if (!gui) {
        if (!terminal_options(sample_distance, x_pixel_size, y_pixel_size, status)) return;
    } else {
        // CANCEL of either form: the image is shown again without the form.
        auto redisplay = [&] {
            gs_2dmimage(true, xmaxdat, ymaxdat, set.data, mask, set.xaxis, set.yaxis, xstrelm, ystrelm, xendelm,
                        yendelm, set.title, set.xlabel, set.ylabel, set.zlabel, status);
        };
        // The geometry form edits the pixel sizes, distance, wavelength, beam centre and tilt in
        // place. The values it returns stand even if a later step cancels.
        qto_gui_geometry(x_pixel_size, y_pixel_size, sample_distance, wavelength, x_beam_centre, y_beam_centre,
                         tilt_rotation, tilt_angle, status);
        // An escape from the geometry form is reset, the image is redrawn, and the command ends.
        if (status == STATUS_ESCAPE) {
            st_def_system(status);
            return redisplay();
        }
        if (status != STATUS_GOOD) return;
        // After a CANCEL the status is good and the image is redrawn. After a bad status the
        // command returns without drawing.
        if (!form_options(status)) {
            if (status == STATUS_GOOD) redisplay();
            return;
        }
    }
    // The pixel sizes are taken only after the dialogues, because the dialogues may change them.
    const float xps = x_pixel_size, yps = y_pixel_size;

    // The first ring and the further ones; the beam-centre menu works on a
    // copy of the geometry (it stores what it finds itself).
    int code = 0;
    QtoRingEllipse first;
    QtoGeometry centre = geometry;
    const bool full = options.full_info;
    // Because the menu works on CENTRE, GEOMETRY is not moved by it; the start values come only
    // from FIRST.
    qto_inp_ellipse(full, sizes, set, mask, centre, code, first, status);
    if (status == STATUS_ESCAPE) return st_def_system(status);
    // A non-zero CODE ends the command quietly with a good status.
    if (status != STATUS_GOOD || code != 0) return;
    // XB and YB, the first ellipse's centre, stay fixed as the start beam centre below, while XC
    // and YC may move.
    const float xb = first.x_centre, yb = first.y_centre;
    float r1 = first.radius1, r2 = first.radius2, angle = first.angle;
    const float w = first.w;
    int num_rings = 0;
    // Up to QTO_MAX_RINGS rings are picked around the first one, and NUM_RINGS counts them. Their
    // radii go into the persistent option array.
    qto_inpradia(sizes, set, mask, full, first, QTO_MAX_RINGS, num_rings, options.radii.data(), status);
    if (status == STATUS_ESCAPE) return st_def_system(status);
    if (status != STATUS_GOOD) return;

    {
        const std::string back[] = {"CONTROL RETURNED TO TERMINAL WINDOW"};
        gs_fprompt(1, 1, back, status);
    }
    // Only the terminal asks what to refine at this point; with the GUI, beam and tilt came from
    // the options form and the distance keeps its stored choice.
    if (!gui) {
        const std::string beam_help[] = {
            "The entered beam centre position may be kept fixed or may be refined",
            "along with the tilt and powder ring opening angles. If the beam centre",
            "is well known e.g. by using a semi-transparant beam-stop then it is",
            "probably better not to refine the position.",
            "   Enter \"YES\" for the beam centre position to be refined, and \"NO\" if",
            "the present values are to be kept fixed."};
        const std::string tilt_help[] = {"The non-orthogonality of the detector plane to the beam may be",
                                         "refined using the shape of the powder rings. If you want to",
                                         "refine this non-orthogonality or \"detector tilt\" angles, enter \"YES\".",
                                         "Entering \"NO\" uses the existing tilt angles as constant in any",
                                         "refinement of the beam centre."};
        const std::string distance_help[] = {
            "Enter \"YES\" to refine the sample to detector distance. Normally it is",
            "probably best initially to keep this fixed, so answer \"NO\". Having",
            "refined all other parameters, on a second iteration the distance can",
            "also be simultaneously refined."};
        ask_yes_no("REFINE BEAM CENTRE", 6, beam_help, options.refine_beam, status);
        ask_yes_no("REFINE DETECTOR TILT", 5, tilt_help, options.refine_tilt, status);
        ask_yes_no("REFINE SAMPLE DISTANCE", 4, distance_help, options.refine_distance, status);
        // A single status test covers all three questions.
        if (status != STATUS_GOOD) return;
    }
    // With the GUI and the default options, answering NO to both beam and tilt ends the command
    // here. Whatever the geometry dialogue changed is kept.
    if (!options.refine_beam && !options.refine_tilt && !options.refine_distance) {
        io_write("WARNING: There is nothing left to refine !!!", status);
        if (gui) {
            const std::string box[] = {"NOTHING LEFT TO REFINE !!!"};
            gs_fwarning(1, 1, box, status);
        }
        return;
    }

    QtoRingStore rings;
    // The same section count and ring half-width W serve both searches below.
    const int ns = options.number_sections;
    float xc = xb, yc = yb;
    QtoRingSearch search;
    search.x_beam_centre = xb;
    search.y_beam_centre = yb;
    search.radii = options.radii.data();
    search.w = w;
    search.ns = ns;
    // This is the first search, made before NUM_RINGS is set in SEARCH. Its ring-1 section
    // centres, found about the first ellipse's centre, are re-fitted by an ellipse. That fit moves
    // XC, YC, R1, R2 and ANGLE in place before all the rings are searched.
    if (options.refine_beam) {
        qto_findrings(full, sizes, set, mask, search, rings, status);
        if (status != STATUS_GOOD) return;
        if (full)
            io_write("INFO: Number of acceptable coordinates on first ring = " + io_fmt_i(rings.count(1), 3), status);
        // Ring 1 is drawn only when it has coordinates.
        if (rings.count(1) > 0) qto_tiltdisplay(xps, yps, QTO_MAX_RING_COORDINATES, QTO_MAX_RINGS, 1, rings, status);
        if (full) io_write("INFO: Fitting ellipse to centre of gravity coordinates", status);
        float error = 0.0f;
        // When the beam centre is not refined this fit is skipped, and the ellipse keeps the
        // values picked for the first ring.
        qto_lsqellipse(QTO_MAX_RING_COORDINATES, rings.count(1), rings.x_coordinates.data(),
                       rings.y_coordinates.data(), xc, yc, r1, r2, angle, error, status);
        if (status != STATUS_GOOD) return;
        if (full) qto_tiltinfo(xps, yps, rings.count(1), xc, yc, r1, r2, angle, error, status);
    }
    // The second search covers all the picked rings about the possibly refined centre and replaces
    // the coordinates in RINGS.
    search.x_beam_centre = xc;
    search.y_beam_centre = yc;
    search.num_rings = num_rings;
    qto_findrings(full, sizes, set, mask, search, rings, status);
    if (status != STATUS_GOOD) return;
    qto_tiltdisplay(xps, yps, QTO_MAX_RING_COORDINATES, QTO_MAX_RINGS, num_rings, rings, status);

    int num_solutions = 0;
    QtoTiltSolution sol[2];
    QtoRingRefinement how;
    how.info = full;
    how.reject = options.reject_outliers;
    how.reject_limit = options.reject_limit;
    how.refine_beam = options.refine_beam;
    how.refine_distance = options.refine_distance;
    how.refine_tilt = options.refine_tilt;
    // The ellipse passed on combines the refined centre and axes with the first ring's width W.
    QtoRingEllipse ellipse{xc, yc, r1, r2, angle, w};
    QtoRingGeometry start;
    // The start beam centre is the first ellipse's centre XB, YB, not the refined XC, YC and not
    // the geometry's own beam centre. When the beam is not refined, the solutions keep this value.
    start.x_beam = xb;
    start.y_beam = yb;
    start.distance = sample_distance;
    start.tilt_rotation = tilt_rotation;
    start.tilt_angle = tilt_angle;
    qto_tiltsolutions(how, num_rings, options.radii.data(), ellipse, start, rings, num_solutions, sol, status);
    if (status != STATUS_GOOD) return;

    io_write(DEVELOPMENT, status);
    // With a single solution there is nothing to ask, and the first one is used.
    int choice = 1;
    if (num_solutions == 1) {
        io_write(" ", status);
        io_write("INFO: SOLUTION", status);
        print_solution(xps, yps, num_rings, sol[0], status);
    } else {
        io_write(" ", status);
        io_write("INFO: In the absence of any other information, there are two equally", status);
        io_write("      valid solutions to the tilt angle and beam centre which could", status);
        io_write("      have formed a powder ring on an inclined detector. Theoretically", status);
        io_write("      these should both give the same goodness of fit, so both solutions", status);
        io_write("      are output. If the position of the beam-stop is known, then the", status);
        io_write("      \"correct\" solution may be selected.", status);
        for (int s = 0; s < 2; ++s) {
            io_write(" ", status);
            io_write(s == 0 ? "INFO: SOLUTION 1" : "INFO: SOLUTION 2", status);
            print_solution(xps, yps, num_rings, sol[s], status);
        }
        // The solution with the smaller coordinate error is offered; a tie goes to 1. For example,
        // errors of 2.0e-5 and 1.5e-5 offer solution 2.
        choice = sol[1].sigma < sol[0].sigma ? 2 : 1;
        const std::string error[] = {"You can only input \"1\" or \"2\""};
        if (gui) {
            const std::string help[] = {"Enter \"1\" or \"2\" to choose the solution to save"};
            // The graphics prompt is used under the GUI and the terminal prompt otherwise. Both
            // limit the answer to 1 or 2.
            gs_inpi(true, 1, 2, true, "WHICH SOLUTION (SEE TERMINAL WINDOW)", 1, help, 1, error, choice, status);
        } else {
            const std::string help[] = {"Enter \"1\" or \"2\" to chose the solution to save"};
            io_inpi(true, 1, 2, true, "WHICH SOLUTION", 1, help, 1, error, choice, status);
        }
        // An escape or a bad status at the choice leaves the geometry as the dialogues left it.
        if (status != STATUS_GOOD) return;
    }
    // CHOICE is 1 or 2, so the index is 0 or 1.
    const QtoTiltSolution& s = sol[choice - 1];
    // Solutions keep the beam centre scaled by the pixel size, and dividing gives pixels. For
    // example, 0.1024 with a pixel size of 1.0e-4 gives pixel 1024.
    x_beam_centre = s.x_beam / xps;
    y_beam_centre = s.y_beam / yps;
    tilt_rotation = s.tilt_rotation;
    tilt_angle = s.tilt_angle;
    // The distance is copied whether or not it was refined. The wavelength is never touched by the
    // fit.
    sample_distance = s.distance;
}
