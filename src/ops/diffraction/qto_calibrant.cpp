// CALIBRANT: the calibrant menu (qto_inp_calibrant), the user's d-spacing
// file (qto_calibrant_user) and the refinement itself (qto_calibrant). Owns
// the refinement options kept for the run and the ring positions of the
// last pass.
#include "ops/diffraction/qto_beamfits.hpp"
#include "ops/diffraction/qto_calibrant.hpp"
#include "ops/diffraction/qto_dif_internal.hpp"
#include "ops/diffraction/qto_geometry.hpp"

#include "fio/formats/fio_textin.hpp"
#include "gs/gs.hpp"
#include "ops/display/qto_viewmenu.hpp"
#include "io/io.hpp"
#include "ma/ma_geometry.hpp"
#include "ops/display/qto_scaling.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Run-wide state of the calibrant command. It lives for the whole program and is shared by the
// refinement, the accessors below and the reset used by tests.
struct CalibrantState {
    // Set once the CALI_* keys have been read into options. Later calls start from the options as
    // the last accepted form left them, not from the keys.
    bool keys_read = false;
    bool refined = false; // the last call reached its end and stored the geometry
    // Refinement options carried from one call to the next. The form edits them and store_keys
    // writes them back as keys.
    QtoCalibrantOptions options;
    // Ring radii and coordinates found by the most recent search pass. The polarisation pass
    // overwrites them when it runs.
    QtoRingStore rings;
};
// The one instance. qto_calibrant_reset_for_tests replaces it with a default-built state.
CalibrantState cal;

// Converts the fitted angles to degrees in the reports. draw_cone also uses it to turn the tilt
// direction by half a turn.
constexpr double PI = 3.1415925;
// Capacity of the click coordinate arrays. It is also the maximum passed to the coordinate input
// and to the circle and ellipse fits.
constexpr int MAX_CLICKS = 60;

// Shown by the HELP row of the calibrant menu through gs_show_help. It holds 28 lines in total.
const std::string help_page[28] = {
    "------------------------------------------------------------",
    "                 CALIBRANT CHOICE HELP                      ",
    "------------------------------------------------------------",
    "                                                            ",
    "The choice includes the commonly used calibration samples   ",
    "of the American National Institute of Standards and        ",
    "Technology, whose d-spacings are held in the program.       ",
    "                                                            ",
    "\"PARAFFIN WAX\" is included since many crystallographers     ",
    "use it for distance calibration. It does not give high      ",
    "accuracy, and with only low-angle data the wavelength and   ",
    "the distance should not be refined together.               ",
    "                                                            ",
    "\"USER DEFINED\" reads an ASCII file with one d-spacing per   ",
    "line, in Angstroms and in decreasing order, e.g. the first  ",
    "six silicon values:                                         ",
    "   3.1355                                                   ",
    "   1.9201                                                   ",
    "   1.6375                                                   ",
    "   1.3577                                                   ",
    "   1.2459                                                   ",
    "   1.1086                                                   ",
    "                                                            ",
    "\"USER DEFINED\" also serves for standard samples at          ",
    "non-standard temperatures, for leaving out lines (e.g.      ",
    "contamination) and for mixed samples.                       ",
    "------------------------------------------------------------",
    "                     END OF HELP TEXT                       "};

// Fills options from the CALI_* keys, then forces the two numeric options back into the ranges the
// form accepts.
void read_keys(QtoCalibrantOptions& o, std::int32_t& status)
{
    // The per-key return is ignored, so a missing key leaves that option at its current value.
    int retstat = 0;
    io_inq_ikeyvalue("CALI_NUMBER_SECTIONS", o.number_sections, retstat, status);
    io_inq_lkeyvalue("CALI_REJECT_OUTLIERS", o.reject_outliers, retstat, status);
    io_inq_rkeyvalue("CALI_REJECT_LIMIT", o.reject_limit, retstat, status);
    io_inq_lkeyvalue("CALI_FULL_INFO", o.full_info, retstat, status);
    io_inq_lkeyvalue("CALI_REFINE_BEAM", o.refine_beam, retstat, status);
    io_inq_lkeyvalue("CALI_REFINE_DISTANCE", o.refine_distance, retstat, status);
    io_inq_lkeyvalue("CALI_REFINE_WAVELENGTH", o.refine_wavelength, retstat, status);
    io_inq_lkeyvalue("CALI_REFINE_TILT", o.refine_tilt, retstat, status);
    io_inq_lkeyvalue("CALI_EXTRA_ITERATIONS", o.extra_iterations, retstat, status);
    io_inq_lkeyvalue("CALI_REFINE_POLARISATION", o.refine_polarisation, retstat, status);
    // Values out of the form's ranges are taken back into them.
    o.number_sections = std::clamp(o.number_sections, 10, 360);
    // Written as a negated range test so that a NaN limit also falls back to 4. Any comparison
    // with NaN is false, which makes the whole condition true.
    if (!(o.reject_limit >= 2.0f && o.reject_limit <= 100.0f)) o.reject_limit = 4.0f;
}

// Writes every option back as a key. This includes refine_polarisation, which the form never
// shows, so its value from the keys is preserved.
void store_keys(const QtoCalibrantOptions& o, std::int32_t& status)
{
    int retstat = 0;
    io_set_ikeyvalue("CALI_NUMBER_SECTIONS", o.number_sections, retstat, status);
    io_set_lkeyvalue("CALI_REJECT_OUTLIERS", o.reject_outliers, retstat, status);
    io_set_rkeyvalue("CALI_REJECT_LIMIT", o.reject_limit, retstat, status);
    io_set_lkeyvalue("CALI_FULL_INFO", o.full_info, retstat, status);
    io_set_lkeyvalue("CALI_REFINE_BEAM", o.refine_beam, retstat, status);
    io_set_lkeyvalue("CALI_REFINE_DISTANCE", o.refine_distance, retstat, status);
    io_set_lkeyvalue("CALI_REFINE_WAVELENGTH", o.refine_wavelength, retstat, status);
    io_set_lkeyvalue("CALI_REFINE_TILT", o.refine_tilt, retstat, status);
    io_set_lkeyvalue("CALI_EXTRA_ITERATIONS", o.extra_iterations, retstat, status);
    io_set_lkeyvalue("CALI_REFINE_POLARISATION", o.refine_polarisation, retstat, status);
}

// The refinement form; false after CANCEL (the status is then good).
bool ask_form(float& distance, float& wavelength, float& x_pixel_size, float& y_pixel_size, QtoCalibrantOptions& o,
              std::int32_t& status)
{
    // Form rows in a fixed order. The index-based copies below depend on it: 0 to 3 are the
    // geometry values, 4 to 12 the options.
    GsFormRow f[] = {
        {"DISTANCE", GS_FORM_REAL, "SAMPLE TO DETECTOR DISTANCE (MM) (STARTING)",
         "Enter approximate sample to detector distance (mm)", true, 0, 0, 0.0f, 10000.0f},
        {"WAVELENGTH", GS_FORM_REAL, "WAVELENGTH (ANGSTROMS) (STARTING)",
         "Enter approximate X-ray wavelength (Angstroms)", true, 0, 0, 0.0001f, 10000.0f},
        {"X-PIXEL SIZE", GS_FORM_REAL, "SIZE OF HORIZONTAL PIXELS (MICRONS)",
         "Enter dimension of pixels horizontally, as displayed (micron", true, 0, 0, 0.01f, 10000.0f},
        {"Y-PIXEL SIZE", GS_FORM_REAL, "SIZE OF VERTICAL PIXELS (MICRONS)",
         "Enter dimension of pixels vertically, as displayed (microns)", true, 0, 0, 0.01f, 10000.0f},
        {"ANGULAR SECTIONS", GS_FORM_INTEGER, "NUMBER OF AZIMUTHAL SECTIONS",
         "Enter number of azimuthal divisions to find average ring positions", true, 10, 360},
        {"REJECT OUTLIERS", GS_FORM_LOGICAL, "REJECT OUT-LYING POSITIONS AND RE-REFINE",
         "Enter \"YES\" to reject badly fittingpositions and re-fit without them"},
        {"REJECT LIMIT", GS_FORM_REAL, "REJECT LIMIT FROM IDEAL (STANDARD DEVIATIONS)",
         "Enter number of standard deviations from ideal before rejection", true, 0, 0, 2.0f, 100.0f},
        {"FULL INFO", GS_FORM_LOGICAL, "OUTPUT FULL INFORMATION",
         "Enter \"YES\" to output full diagnostics information in terminal window"},
        {"REFINE BEAM X/Y", GS_FORM_LOGICAL, "REFINE X/Y BEAM CENTRE", "Refine x/y beam centre"},
        {"REFINE DISTANCE", GS_FORM_LOGICAL, "REFINE SAMPLE TO DETECTOR DISTANCE",
         "Refine sample to detector distance"},
        {"REFINE WAVELENGTH", GS_FORM_LOGICAL, "REFINE X-RAY WAVELENGTH", "Refine x-ray wavelength"},
        {"REFINE TILT", GS_FORM_LOGICAL, "REFINE DETECTOR NON-ORTHOGONALITY", "Refine detector non-orthogonality"},
        {"EXTRA ITERATIONS", GS_FORM_LOGICAL, "FIT INTERMEDIATE NUMBER OF RINGS",
         "Enter \"YES\" to add extra partialfitting iterations for difficult probl"},
    };
    // Geometry is held in SI units and shown in the form's units. For example, 0.15 m appears as
    // 150 mm, 1.0e-10 m as 1 Angstrom, and 1.0e-4 m as 100 microns.
    f[0].rvalue = distance * 1000.0f;
    f[1].rvalue = wavelength * 1.0e10f;
    f[2].rvalue = x_pixel_size * 1.0e6f;
    f[3].rvalue = y_pixel_size * 1.0e6f;
    f[4].ivalue = o.number_sections;
    f[5].lvalue = o.reject_outliers;
    f[6].rvalue = o.reject_limit;
    f[7].lvalue = o.full_info;
    f[8].lvalue = o.refine_beam;
    f[9].lvalue = o.refine_distance;
    f[10].lvalue = o.refine_wavelength;
    f[11].lvalue = o.refine_tilt;
    f[12].lvalue = o.extra_iterations;
    const std::string title[] = {"CALIBRANT PATTERN REFINEMENT", "OF DISTANCE WAVELENGTH ETC."};
    const std::string help[] = {"HELP TEXT TO BE ADDED WHEN OPTION COMPLETE", "(PRESENTLY UNDER DEVELOPMENT)"};
    int retstat = 0;
    gs_inp_form(title, help, f, retstat, status);
    // An escape, or a nonzero form return, counts as cancel. An escape status is handed to
    // st_def_system so the caller does not see it as an error.
    if (status == STATUS_ESCAPE || retstat != 0) {
        if (status == STATUS_ESCAPE) st_def_system(status);
        return false;
    }
    // Any other bad status returns false with the status left as it is, so callers must check the
    // status to tell cancel from failure.
    if (status != STATUS_GOOD) return false;
    // Converts back to SI units and writes straight into the caller's references. The caller's
    // geometry and pixel sizes change as soon as the form is accepted.
    distance = f[0].rvalue * 1.0e-3f;
    wavelength = f[1].rvalue * 1.0e-10f;
    x_pixel_size = f[2].rvalue * 1.0e-6f;
    y_pixel_size = f[3].rvalue * 1.0e-6f;
    o.number_sections = f[4].ivalue;
    o.reject_outliers = f[5].lvalue;
    o.reject_limit = f[6].rvalue;
    o.full_info = f[7].lvalue;
    o.refine_beam = f[8].lvalue;
    o.refine_distance = f[9].lvalue;
    o.refine_wavelength = f[10].lvalue;
    o.refine_tilt = f[11].lvalue;
    o.extra_iterations = f[12].lvalue;
    // Accepted options are stored as keys at once, so the next run starts from them.
    store_keys(o, status);
    return true;
}

// Radius of a ring on an untilted detector: r = D tan(2 asin(lambda / 2d)). The caller must keep
// lambda at or below 2d, or asin gives NaN.
double predicted_radius(double distance, double wavelength, double d)
{
    // Example: D = 0.1 m, lambda = 1.0e-10 m, d = 3.1355e-10 m. Then asin(0.1595) is about 0.1601,
    // 2-theta is about 0.3203, and r is about 0.1 × 0.332 = 33.2 mm.
    return distance * std::tan(2.0 * std::asin(wavelength / (2.0 * d)));
}

// The ring of 2-theta (T = tan 2-theta) on the tilted detector, drawn in
// COLOUR about the beam centre (XB, YB) with its radial extent widened by
// GROW: the ellipse through the points where the cone meets the detector
// along the tilt plane, centred between them. A cone that does not close
// on the detector is drawn as the circle of radius D T.
void draw_cone(float xps, float yps, float xb, float yb, double distance, double t, float rotation, float tilt,
               float grow, int colour, std::int32_t& status)
{
    // ahead and behind are the distances from the beam centre to the cone's intersection along the
    // tilt direction and opposite it, half a turn round.
    const QtoConeTilt cone = qto_cone_tilt(rotation, tilt);
    const double ahead = qto_tilted_radius(distance, t, cone, rotation);
    const double behind = qto_tilted_radius(distance, t, cone, rotation + PI);
    // The ellipse centre sits halfway between the two intersections. Example: ahead 52 mm and
    // behind 48 mm give an offset of 2 mm towards the tilt direction and a semi-axis of 50 mm.
    const double offset = 0.5 * (ahead - behind);
    // Across the tilt plane at the centre: v^2 = D^2 T^2 + u^2 (sin^2 tau T^2
    // - cos^2 tau) + 2 D sin tau T^2 u.
    const double t2 = t * t;
    const double v2 = distance * distance * t2 +
                      offset * offset * (cone.sin_tau * cone.sin_tau * t2 - cone.cos_tau * cone.cos_tau) +
                      2.0 * distance * cone.sin_tau * t2 * offset;
    // A negative or zero distance on either side, or a non-positive v2, means the cone does not
    // close on the detector. It then falls back to the untilted circle.
    if (!(ahead > 0.0 && behind > 0.0 && v2 > 0.0)) {
        const float r = static_cast<float>(distance * t);
        return qto_ellipse(xps, yps, xb, yb, r + grow, r + grow, 0.0f, colour, status);
    }
    // a is the semi-axis along the tilt plane (the mean of ahead and behind) and b the semi-axis
    // across it. grow is added to both to draw the search limits.
    const float a = static_cast<float>(0.5 * (ahead + behind)), b = static_cast<float>(std::sqrt(v2));
    qto_ellipse(xps, yps, static_cast<float>(xb + offset * cone.cos_phi), static_cast<float>(yb + offset * cone.sin_phi),
                a + grow, b + grow, rotation, colour, status);
}

} // namespace

// Read-only views of the run-wide state, for other operations that use the options or the last
// ring positions.
const QtoCalibrantOptions& qto_calibrant_options()
{
    return cal.options;
}

const QtoRingStore& qto_calibrant_rings()
{
    return cal.rings;
}

// True only when the last qto_calibrant call got as far as qto_set_geometry and that call left the
// status good. Every call clears it first.
bool qto_calibrant_refined()
{
    return cal.refined;
}

// Restores every field to its default, including keys_read, so the next refinement reads the keys
// again.
void qto_calibrant_reset_for_tests()
{
    cal = CalibrantState{};
}

namespace {

// What the rows of the calibrant menu work on: the image shown, with its
// mask, and the choice made.
struct CalibrantMenu {
    // Copy of the data set's display parameters, plus the mask pointer and flag, used by present
    // and click.
    QtoView view;
    // Refers to the caller's string, so a row's choice reaches the caller with no copy back.
    std::string& choice;
};

// Handler shared by every calibrant row and by CANCEL. It records the row's name and leaves the
// menu without redrawing.
void choose(QtoCall& c)
{
    c.state<CalibrantMenu>().choice = c.row->name;
    c.redraw = QtoRedraw::none;
    c.leave();
}

void calibrant_help(QtoCall& c)
{
    // Shows the 28-line help page. The menu stays open afterwards.
    gs_show_help(true, help_page, c.status);
}

// A click off the buttons reads the pixel out (or scales the intensities
// from the colour bar); an escape there goes back to the menu.
void click(QtoCall& c, float x, float y)
{
    qto_view_click(c, x, y);
    // An escape while reading a pixel is handed to st_def_system, so the menu loop carries on
    // instead of ending with an error.
    if (c.status == STATUS_ESCAPE) st_def_system(c.status);
}

// The image with its mask, then the menu, in the layout set on entry.
void present(QtoCall& c)
{
    const QtoView& v = c.state<CalibrantMenu>().view;
    // Only a full redraw repaints the image under the menu. none repaints nothing, and any other
    // value repaints just the menu.
    if (c.redraw == QtoRedraw::both)
        gs_2dmimage(v.mask_on, v.xmaxdat, v.ymaxdat, v.data, v.mask, v.xaxis, v.yaxis, v.xstrelm, v.ystrelm,
                    v.xendelm, v.yendelm, v.title, v.xlabel, v.ylabel, v.zlabel, c.status);
    if (c.redraw == QtoRedraw::none) return;
    const std::string title[] = {c.title};
    // Sized for the ten rows of calibrant_rows. The loop fills one slot per row, so a table with
    // more than ten rows would write past the array.
    std::string items[10];
    for (std::size_t i = 0; i < c.menu->rows.size(); ++i) items[i] = c.menu->rows[i].name;
    gs_fmenu(1, 1, title, 10, 10, items, c.status);
}

// Short alias that keeps the row table within the line width.
constexpr QtoRedraw BOTH = QtoRedraw::both;

// "?" lists the explanations in the order of the menu's description, which
// gives SODIUM CHLORIDE's line sixth and PARAFFIN WAX's eighth: those two
// rows carry each other's line.
constexpr QtoMenuRow calibrant_rows[] = {
    {"CANCEL", "CANCEL: Cancel \"CALIBRANT\" command and return to menu", NEED_NOTHING, BOTH, choose},
    {"ALUMINA (Al2O3)", "ALUMINA (Al2O3): Al_2O_3 powder sample", NEED_NOTHING, BOTH, choose},
    {"CERIUM DIOXIDE", "CERIUM DIOXIDE: Ceria powder sample e.g. NIST standard", NEED_NOTHING, BOTH, choose},
    {"?", "?: This list of menu choice explanations", NEED_NOTHING, BOTH, qto_menu_list},
    {"LANTHANUM HEXABORIDE", "LANTHANUM HEXABORIDE: LaB_6 powder sample e.g. NIST standard", NEED_NOTHING, BOTH,
     choose},
    {"PARAFFIN WAX", "SODIUM CHLORIDE: NaCl Common salt (beware of moisture)", NEED_NOTHING, BOTH, choose},
    {"HELP", "HELP: More detailed help text on menu choices", NEED_NOTHING, BOTH, calibrant_help},
    {"SODIUM CHLORIDE", "PARAFFIN WAX: MM Xtallographers \"standard\" calibration wax", NEED_NOTHING, BOTH, choose},
    {"SILICON", "SILICON: Silicon powder sample e.g. NIST standard", NEED_NOTHING, BOTH, choose},
    {"USER DEFINED", "USER DEFINED: User input of D-spacings for arbitrary sample", NEED_NOTHING, BOTH, choose},
};
const QtoMenuEntry calibrant_entry{"CALIBRANT", calibrant_rows};

} // namespace

// Shows the image with its mask and the calibrant menu, and returns the chosen row's name in
// choice. Apart from choice and the status, it changes only the menu layout settings.
void qto_inp_calibrant(const QtoSizes& sizes, const QtoDataSet& data, bool mask_on, const MaskByte* mask,
                       std::string& choice, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_INP_CALIBRANT V0.3 ";
    // A status that is already bad makes the call do nothing. This holds for all three public
    // routines here.
    if (st_bad(status, pos)) return;
    int format = 0;
    gs_inq_windowformat(format, status);
    // A landscape window puts the menu in a narrow column. Any other format uses the alternative
    // layout.
    if (gs_landscape_format(format)) gs_set_menulayout(1, 1, 12, 17, status);
    else gs_set_menulayout(0, 3, 20, 20, status);
    // CANCEL stands unless a row is chosen, so a menu that ends with no choice reads as cancel to
    // the caller.
    choice = "CANCEL";
    // The view's extent is the region shown.
    CalibrantMenu m{QtoView{.xmaxdat = sizes.xmaxdat,
                            .ymaxdat = sizes.ymaxdat,
                            .xnumdat = data.xendelm,
                            .ynumdat = data.yendelm,
                            .xstrelm = data.xstrelm,
                            .ystrelm = data.ystrelm,
                            .xendelm = data.xendelm,
                            .yendelm = data.yendelm,
                            .xaxis = data.xaxis,
                            .yaxis = data.yaxis,
                            .data = data.data,
                            .title = data.title,
                            .xlabel = data.xlabel,
                            .ylabel = data.ylabel,
                            .zlabel = data.zlabel,
                            .x_pixel_size = data.x_pixel_size,
                            .y_pixel_size = data.y_pixel_size},
                    choice};
    // Set after construction because the designated initialiser above leaves the mask fields at
    // their defaults.
    m.view.mask = mask;
    m.view.mask_on = mask_on;
    // The end of a replayed macro at the menu chooses nothing: CANCEL.
    QtoMenu menu;
    menu.title = "CALIBRATION CHOICE";
    menu.rows = calibrant_rows;
    menu.presenter = QtoPresenter::window;
    menu.escape_resets = false;
    menu.nothing_ends = true;
    menu.present = present;
    menu.click = click;
    std::string display_type;
    // Runs the menu with m as the state the row handlers reach through c.state, and m.view as the
    // view used for clicks and redraws.
    qto_menu_run_own(menu, &m, true, display_type, status, &m.view);
}

// Lets the user pick a d-spacing file and returns its values in metres. retstat is 0 and
// num_values is set only when at least one value was read and checked. values must hold max_values
// entries.
void qto_calibrant_user(int max_values, int& retstat, int& num_values, float* values, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_CALIBRANT_USER V0.2 ";
    if (st_bad(status, pos)) return;
    if (max_values < 1) return st_error(status, ST_QTO + 1, pos);
    // Failure is assumed until the very end, so every early return below reports retstat 1 and no
    // values.
    retstat = 1;
    num_values = 0;
    std::string file_name = "sample.Ds";
    int len = 0, found = 0;
    io_inq_keyvalue("CALIBRANT_USER_FILE", len, file_name, found, status);
    // When the key inquiry reports a nonzero result, the name falls back to sample.Ds.
    if (found != 0) file_name = "sample.Ds";
    const std::string prompt[] = {"Select file containing list of D-spacings", "(In Angstroms, and in decreasing order)"};
    const std::string info[] = {"Select ASCII file with D-spacings to be used",
                                "for calibration. One value per line, in units",
                                "of Angstroms. e.g. The first 6 D-spacings for",
                                "Silicon would be defined:",
                                "3.1355",
                                "1.9201",
                                "1.6375",
                                "1.3577",
                                "1.2459",
                                "1.1086"};
    int chosen = 0;
    gs_fileselection(2, 2, prompt, 10, 10, info, GS_SELECT_EXISTING, false, chosen, file_name, status);
    // Escaping the selector resets the status and returns as a plain failure with retstat still 1.
    if (status == STATUS_ESCAPE) {
        st_def_system(status);
        return;
    }
    // A nonzero chosen means the selector gave no file, which is treated as cancel.
    if (status != STATUS_GOOD || chosen != 0) return;
    // Values are read into a private buffer first, so the caller's values array is untouched if
    // the check below rejects the file.
    std::vector<float> read(static_cast<std::size_t>(max_values));
    int read_status = 0, n = 0;
    fio_in_1dascii(file_name, max_values, read_status, n, read.data(), status);
    if (status != STATUS_GOOD || read_status != 0 || n < 1) return;
    // Positive values, none larger than the one before: anything else would
    // send values that are no number into the refinement.
    for (int k = 0; k < n; ++k)
        if (!(read[static_cast<std::size_t>(k)] > 0.0f) ||
            (k > 0 && read[static_cast<std::size_t>(k)] > read[static_cast<std::size_t>(k - 1)])) {
            io_write("WARNING: The D-spacings must be positive and in decreasing order", status);
            return;
        }
    // Angstroms to metres: 3.1355 becomes 3.1355e-10.
    for (int k = 0; k < n; ++k) values[k] = read[static_cast<std::size_t>(k)] * 1.0e-10f;
    num_values = n;
    retstat = 0;
    int stored = 0;
    // The file name is remembered only after a file has been accepted.
    io_set_keyvalue("CALIBRANT_USER_FILE", static_cast<int>(file_name.size()), file_name, stored, status);
}

// Refines the detector geometry (beam centre, distance, wavelength, tilt) and, if asked, the
// polarisation factor from a powder calibrant image. It starts from clicks on the first ring, then
// measures and fits more rings in stages.
void qto_calibrant(bool, const QtoSizes& sizes, QtoDataSet& set, const MaskByte* mask,
                   QtoIntensityCorrections& corrections, QtoGeometry& geometry, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_CALIBRANT V0.9 ";
    // Cleared before anything else, so every early return, including one for a bad incoming
    // status, leaves qto_calibrant_refined false.
    cal.refined = false;
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = set.xstrelm, ystrelm = set.ystrelm, xendelm = set.xendelm, yendelm = set.yendelm;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    // The shown region must lie within 1 to the array dimensions, with start at or before end.
    if (xstrelm < 1 || xendelm < xstrelm || xendelm > xmaxdat) return st_error(status, ST_QTO + 5, pos);
    if (ystrelm < 1 || yendelm < ystrelm || yendelm > ymaxdat) return st_error(status, ST_QTO + 6, pos);
    const float *data = set.data, *x_axis = set.xaxis, *y_axis = set.yaxis;
    const std::string_view title = set.title, xlabel = set.xlabel, ylabel = set.ylabel, zlabel = set.zlabel;
    // These references write into the caller's data set and corrections. ask_form and the
    // polarisation fit change them in place.
    float &x_pixel_size = set.x_pixel_size, &y_pixel_size = set.y_pixel_size;
    const float detector_gain = corrections.detector_gain;
    float& polarisation = corrections.polarisation_factor;
    // These are references into the caller's geometry. Steps 1 and 4 write through them before any
    // refinement has succeeded.
    float &sample_distance = geometry.sample_distance, &wavelength = geometry.wavelength;
    // The beam centre as the refinement works with it (metres), at the
    // pixel sizes of the data on entry.
    const float x_beam_centre = geometry.x_beam_centre * x_pixel_size;
    const float y_beam_centre = geometry.y_beam_centre * y_pixel_size;

    // 1. The stored geometry (its beam centre is not used).
    QtoGeometry stored;
    // The beam centre is zeroed and detector_rotation set to 0 before the inquiry. The other
    // fields start from the caller's geometry.
    stored.x_beam_centre = stored.y_beam_centre = 0.0f;
    stored.sample_distance = sample_distance;
    stored.wavelength = wavelength;
    stored.tilt_rotation = geometry.tilt_rotation;
    stored.tilt_angle = geometry.tilt_angle;
    stored.detector_rotation = 0.0f;
    qto_inq_geometry(stored, status);
    sample_distance = stored.sample_distance;
    wavelength = stored.wavelength;
    const float rotation = stored.tilt_rotation, tilt = stored.tilt_angle;
    // Kept aside and put back into the stored geometry in step 18. The refinement itself does not
    // use it.
    const float detector_rotation = stored.detector_rotation;
    // Checked after the copies, so with a bad inquiry status the caller's distance and wavelength
    // already hold whatever the inquiry left.
    if (status != STATUS_GOOD) return;
    // Repaints the image with its mask, clearing drawn rings and limits. Exits that follow visible
    // drawing call it first.
    auto redisplay = [&]() {
        gs_2dmimage(true, xmaxdat, ymaxdat, data, mask, x_axis, y_axis, xstrelm, ystrelm, xendelm, yendelm, title,
                    xlabel, ylabel, zlabel, status);
    };

    // 2. The calibrant.
    std::string choice;
    qto_inp_calibrant(sizes, set, true, mask, choice, status);
    if (status == STATUS_ESCAPE) st_def_system(status);
    if (status != STATUS_GOOD || choice == "CANCEL") return;
    // Ring d-spacings in metres, largest first. Only the first nd entries are meaningful.
    std::array<float, QTO_MAX_RINGS> d{};
    int nd = 0;
    if (const QtoCalibrantTable* t = qto_calibrant_table(choice)) {
        // A built-in table longer than QTO_MAX_RINGS is cut to that length.
        nd = std::min<int>(QTO_MAX_RINGS, static_cast<int>(t->d_spacings.size()));
        for (int k = 0; k < nd; ++k) d[static_cast<std::size_t>(k)] = t->d_spacings[static_cast<std::size_t>(k)] * 1.0e-10f;
    } else if (choice == "USER DEFINED") {
        int retstat = 1;
        qto_calibrant_user(QTO_MAX_RINGS, retstat, nd, d.data(), status);
        if (status != STATUS_GOOD || retstat != 0 || nd < 1) {
            redisplay();
            return;
        }
    } else {
        // A choice with neither a table nor the user-defined row ends the call quietly.
        return;
    }
    // Sodium chloride asks for clicks on its second ring. Both it and paraffin wax get a narrower
    // first search annulus (see step 8).
    const bool paraffin = choice == "PARAFFIN WAX", salt = choice == "SODIUM CHLORIDE";

    // 3.-4. The options.
    QtoCalibrantOptions& o = cal.options;
    if (!cal.keys_read) {
        read_keys(o, status);
        cal.keys_read = true;
    }
    // On cancel the status is good and the image is repainted. On an error status it returns with
    // the status as it stands.
    if (!ask_form(sample_distance, wavelength, x_pixel_size, y_pixel_size, o, status)) {
        if (status == STATUS_GOOD) redisplay();
        return;
    }
    // Pixel sizes as the form left them. Beam-centre pixels are converted with these from here on.
    const float xps = x_pixel_size, yps = y_pixel_size;
    const bool full = o.full_info;

    // 5.-6. Clicks on the first ring.
    redisplay();
    std::vector<std::string> info;
    if (choice == "ALUMINA (Al2O3)") info.push_back("Click on three or more coordinates on the 1 0 -2");
    else if (choice == "LANTHANUM HEXABORIDE") info.push_back("Click on three or more coordinates on the 100");
    else if (paraffin) info.push_back("Click on three or more coordinates on the first");
    else if (salt) info.push_back("Click on three or more coordinates on the 200");
    else info.push_back("Click on three or more coordinates on the 111");
    // Sodium chloride is clicked on its second ring. Every other calibrant is clicked on the ring
    // closest to the centre.
    info.push_back(salt ? "reflection ring (the second from the centre)."
                        : "reflection ring (the closest to the centre).");
    for (const char* l : {"If 3 or 4 coordinates are entered a circle", "will fitted, otherwise an ellipse will be",
                          "fitted. If there are more coordinates than", "fitted variables, then an estimate of the",
                          "positional error will be produced."})
        info.emplace_back(l);
    std::array<float, MAX_CLICKS> cx{}, cy{};
    int clicks = 0;
    gs_inps_fcoordinates(true, false, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask, x_axis,
                         y_axis, title, xlabel, ylabel, zlabel,
                         salt ? "CLICK ON THE 200 (SECOND) SAMPLE RING (>=3)"
                              : "INPUT COORDINATES ON INNER SAMPLE RING (>=3)",
                         static_cast<int>(info.size()), info.data(), false, MAX_CLICKS, clicks, cx.data(), cy.data(),
                         status);
    if (status == STATUS_ESCAPE) {
        st_def_system(status);
        return;
    }
    if (status != STATUS_GOOD) return;
    // Fewer than three points cannot fix a circle, so the command warns and stops.
    if (clicks < 3) return gs_warn(true, {"WARNING: Less than three coordinates input"}, status);

    // 7. A circle or an ellipse through the clicks (metres).
    for (int k = 0; k < clicks; ++k) {
        float px = 0.0f, py = 0.0f;
        ma_dc2pixc(xmaxdat, xendelm, x_axis, cx[static_cast<std::size_t>(k)], px, status);
        ma_dc2pixc(ymaxdat, yendelm, y_axis, cy[static_cast<std::size_t>(k)], py, status);
        cx[static_cast<std::size_t>(k)] = px * xps;
        cy[static_cast<std::size_t>(k)] = py * yps;
    }
    // xb and yb hold the entry beam centre until the fit writes its own. angle stays 0 for a
    // circle.
    float xb = x_beam_centre, yb = y_beam_centre, r1 = 0.0f, r2 = 0.0f, angle = 0.0f, error = 0.0f;
    // Three or four clicks fit a circle (three unknowns). Five or more fit an ellipse (five
    // unknowns), as the input help tells the user.
    if (clicks <= 4) {
        qto_lsqcircle(MAX_CLICKS, clicks, cx.data(), cy.data(), xb, yb, r1, error, status);
        r2 = r1;
    } else {
        qto_lsqellipse(MAX_CLICKS, clicks, cx.data(), cy.data(), xb, yb, r1, r2, angle, error, status);
    }
    if (status != STATUS_GOOD) return;
    io_write("INFO: Best fit centre X / Y (mm) = " + io_fmt_g(xb * 1000.0f, 14, 7) + io_fmt_g(yb * 1000.0f, 14, 7),
             status);
    io_write("INFO: Best fit centre X / Y (pixels) = " + io_fmt_g(xb / xps, 14, 7) + io_fmt_g(yb / yps, 14, 7), status);
    io_write("INFO: Best fit radius 1, radius 2 (mm) = " + io_fmt_g(r1 * 1000.0f, 14, 7) +
                 io_fmt_g(r2 * 1000.0f, 14, 7),
             status);
    if (clicks <= 4) {
        io_write("INFO: Best fit radius (X-pixels) = " + io_fmt_g(r2 / xps, 14, 7), status);
    } else {
        io_write("INFO: Best fit radius 1, radius 2 (X-pixels) = " + io_fmt_g(r1 / xps, 14, 7) +
                     io_fmt_g(r2 / xps, 14, 7),
                 status);
        io_write("INFO: Best fit angle of axis 1 (degrees) = " + io_fmt_g(static_cast<float>(angle * 180.0 / PI), 14, 7),
                 status);
    }
    // An error estimate is printed only when there are more clicks than unknowns: four for the
    // circle, six or more for the ellipse. Three or five clicks fit exactly.
    if (clicks == 4 || clicks >= 6) {
        io_write("INFO: Estimated coordinate radial position error (mm) = " + io_fmt_g(error * 1000.0f, 14, 7),
                 status);
        io_write("INFO: Estimated coordinate radial position error (X pixels) = " + io_fmt_g(error / xps, 14, 7),
                 status);
    }

    // 8. The search annulus of the first ring.
    QtoRingStore& rings = cal.rings;
    // Half-width of the search annulus. Example: radii of 40 and 44 mm give w = 5.5 mm, or 2.75 mm
    // for paraffin wax or sodium chloride.
    float w = std::max(r1, r2) / 8.0f;
    if (paraffin || salt) w /= 2.0f;
    // Ring 1 starts at the mean of the two fitted radii. The other rings' radii are predicted
    // later.
    rings.radius(1) = (r1 + r2) / 2.0f;
    // The fitted ellipse and the inner and outer search limits, drawn in two different colours.
    qto_ellipse(xps, yps, xb, yb, r1, r2, angle, 3, status);
    qto_ellipse(xps, yps, xb, yb, r1 - w, r2 - w, angle, 2, status);
    qto_ellipse(xps, yps, xb, yb, r1 + w, r2 + w, angle, 2, status);
    {
        const std::string prompt[] = {"CALCULATING COORDINATES ON INNER RING"};
        gs_fprompt(1, 1, prompt, status);
    }

    // 9. Coordinates of the first ring and an ellipse through them.
    const int ns = o.number_sections;
    // The rings searched about the working beam centre (metres).
    auto search = [&](int count, const QtoRingCones* followed, bool integrated) {
        QtoRingSearch r;
        r.x_beam_centre = xb;
        r.y_beam_centre = yb;
        r.num_rings = count;
        r.radii = rings.ring_radii.data();
        r.cones = followed;
        r.w = w;
        r.ns = ns;
        r.integrated = integrated;
        return r;
    };
    // The first search follows the ellipse ring 1 gives, not a predicted cone.
    qto_findrings(full, sizes, set, mask, search(1, nullptr, false), rings, status);
    if (status != STATUS_GOOD) return;
    if (full) io_write("INFO: Number of acceptable coordinates on ring = " + io_fmt_i(rings.count(1), 3), status);
    // Drawn only when the search found coordinates on ring 1.
    if (rings.count(1) > 0) qto_tiltdisplay(xps, yps, QTO_MAX_RING_COORDINATES, QTO_MAX_RINGS, 1, rings, status);
    if (full) io_write("INFO: Fitting ellipse to centre of gravity coordinates", status);
    // The ellipse is refitted to the found coordinates. This replaces the centre and radii taken
    // from the clicks.
    qto_lsqellipse(QTO_MAX_RING_COORDINATES, rings.count(1), rings.x_coordinates.data(), rings.y_coordinates.data(),
                   xb, yb, r1, r2, angle, error, status);
    if (status != STATUS_GOOD) return;
    if (full) qto_tiltinfo(xps, yps, rings.count(1), xb, yb, r1, r2, angle, error, status);

    // 10. The distance the first ring gives at the starting wavelength.
    float lambda = wavelength;
    // The smaller semi-axis is used as the ring radius for the distance estimate.
    const double rmin = std::min(r1, r2);
    // Inverts predicted_radius: D = r / tan(2 asin(lambda / 2 d0)). When the wavelength cannot
    // diffract from the first ring, de is -1, and the ratio test below then rejects it.
    const double de = lambda < 2.0 * d[0] ? rmin / std::tan(2.0 * std::asin(lambda / (2.0 * d[0]))) : -1.0;
    if (full && de > 0.0) io_write("INFO: Estimated sample to detector distance = " + io_fmt_f(de * 1000.0, 12, 3) + " mm",
                                   status);
    const double ratio = de / sample_distance;
    // Negated so that a negative estimate, or a NaN or infinite ratio (for example a zero starting
    // distance), is also rejected. Example: de = 0.095 m against 0.1 m gives 0.95, which passes,
    // while 0.07 m gives 0.7, which stops the command.
    if (!(ratio >= 0.8 && ratio <= 1.2)) {
        for (const char* l : {"WARNING: The calculated sample to detector distance (given the initial",
                              "         estimate of the wavelength)  is  too different from  the user",
                              "   estimate of  the wavelength.  Please check the initial values",
                              "         of  both the distance and the wavelength and alter them using",
                              "         the graphical entry form. Also check that you are using the",
                              "         correct ring."})
            io_write(l, status);
        return gs_warn(true, {"WARNING: Too poor initial values for distance and wavelength"}, status);
    }

    // 11. The working distance (and wavelength).
    float distance = sample_distance;
    // Refining the distance starts from the estimate de. Otherwise, refining only the wavelength
    // derives it from the fixed distance. With neither, both starting values stay.
    if (o.refine_distance) {
        distance = static_cast<float>(de);
    } else if (o.refine_wavelength) {
        // Bragg's law with 2-theta = atan(r / D). Example: r = 0.05 m, D = 0.1 m and d0 =
        // 3.1355e-10 m give 2-theta of about 0.4636 rad and lambda of about 2 × 3.1355e-10 ×
        // 0.2298, which is about 1.441e-10 m.
        lambda = static_cast<float>(2.0 * d[0] * std::sin(std::atan2(rmin, static_cast<double>(distance)) / 2.0));
        io_write("INFO: Initial wavelength, based on fixed distance = " + io_fmt_f(lambda * 1.0e10, 8, 5) +
                     " Angstroms",
                 status);
    }

    // Rings that cannot diffract at the working wavelength take no part.
    bool warned = false;
    // Counts the leading rings with lambda < 2d. Since the d-spacings decrease, every ring after
    // the first failure fails too. Example: lambda = 3.0 Angstroms on silicon gives 2d = 6.27,
    // 3.84, 3.275, 2.715, so three of four are used.
    auto usable = [&](int wanted) {
        int n = 0;
        while (n < wanted && lambda < 2.0f * d[static_cast<std::size_t>(n)]) ++n;
        if (n < wanted && !warned) {
            io_write("WARNING: Rings that cannot diffract at the wavelength are left out", status);
            warned = true;
        }
        // Returns at least one ring, even when the first ring itself cannot diffract. The warning
        // is written once per call.
        return std::max(n, 1);
    };
    // The last fit's sigma is passed in as the start of the next fit.
    float sigma = 0.0f;
    float rot = rotation, tau = tilt;
    int n = 0;
    // After the first fit the rings are predicted, drawn and searched where
    // the refined geometry puts them: on a tilted detector the outer rings
    // lie pixels off the circles of their radii, and a search about the
    // circles would take in the tails of the peaks.
    QtoRingCones cones;
    // Fills cones with tan 2-theta for each ring and sets each ring's radius to D tan 2-theta. It
    // must run before a search that follows cones, because that search reads both.
    auto predict = [&](int count) {
        cones.distance = distance;
        cones.tilt = qto_cone_tilt(rot, tau);
        for (int k = 1; k <= count; ++k) {
            const double two_theta = 2.0 * std::asin(lambda / (2.0 * d[static_cast<std::size_t>(k - 1)]));
            cones.tan_two_theta[static_cast<std::size_t>(k - 1)] = std::tan(two_theta);
            rings.radius(k) = static_cast<float>(distance * std::tan(two_theta));
        }
    };
    // Draws each predicted ring as its tilted cone. With limits set it also draws the plus and
    // minus w search limits.
    auto draw_predicted = [&](int count, bool limits) {
        predict(count);
        for (int k = 1; k <= count; ++k) {
            const double t = cones.tan_two_theta[static_cast<std::size_t>(k - 1)];
            draw_cone(xps, yps, xb, yb, distance, t, rot, tau, 0.0f, 3, status);
            if (limits) {
                draw_cone(xps, yps, xb, yb, distance, t, rot, tau, -w, 2, status);
                draw_cone(xps, yps, xb, yb, distance, t, rot, tau, w, 2, status);
            }
        }
    };
    // Searches the count rings, follows cones when given and circles otherwise, then refines from
    // the current working geometry. The results replace xb, yb, distance, lambda, rot, tau and
    // sigma.
    auto measure_and_fit = [&](int count, const QtoRingCones* followed) {
        qto_findrings(full, sizes, set, mask, search(count, followed, false), rings, status);
        qto_tiltdisplay(xps, yps, QTO_MAX_RING_COORDINATES, QTO_MAX_RINGS, count, rings, status);
        QtoRingRefinement how;
        how.info = full;
        how.detector_gain = detector_gain;
        how.reject = o.reject_outliers;
        how.reject_limit = o.reject_limit;
        how.refine_beam = o.refine_beam;
        how.refine_distance = o.refine_distance;
        how.refine_wavelength = o.refine_wavelength;
        how.refine_tilt = o.refine_tilt;
        QtoRingGeometry fit;
        fit.x_beam = xb;
        fit.y_beam = yb;
        fit.distance = distance;
        fit.wavelength = lambda;
        fit.tilt_rotation = rot;
        fit.tilt_angle = tau;
        fit.sigma = sigma;
        qto_fitcalibrant(how, QTO_MAX_RINGS, count, d.data(), rings, fit, status);
        xb = fit.x_beam;
        yb = fit.y_beam;
        distance = fit.distance;
        lambda = fit.wavelength;
        rot = fit.tilt_rotation;
        tau = fit.tilt_angle;
        sigma = fit.sigma;
    };
    // One staged pass: choose the rings lambda allows up to wanted, predict and draw them at the
    // current geometry, then search along those predictions and refit.
    auto pass = [&](int wanted) {
        n = usable(std::min(nd, wanted));
        draw_predicted(n, false);
        gs_update(status);
        measure_and_fit(n, &cones);
    };
    auto result = [&](bool final) {
        io_write("INFO: Refined Beam centre = " + io_fmt_f(xb / xps, 12, 3) + io_fmt_f(yb / yps, 12, 3) + " (pixels)",
                 status);
        io_write("INFO: Refined Beam centre = " + io_fmt_f(xb * 1000.0f, 12, 3) + io_fmt_f(yb * 1000.0f, 12, 3) +
                     " (mm)",
                 status);
        io_write("INFO: Refined sample to detector distance = " + io_fmt_f(distance * 1000.0f, 12, 3) + " mm", status);
        io_write("INFO: Refined wavelength = " + io_fmt_f(lambda * 1.0e10, 12, 5) + " Angstroms", status);
        // Photon energy from the wavelength: E (keV) = 12.39852 / lambda (Angstroms). Example: 1.0
        // Angstrom gives 12.399 keV.
        if (final) io_write("      Energy (keV) = " + io_fmt_f(12.39852 / (lambda * 1.0e10), 12, 5), status);
        io_write("INFO: Refined tilt plane rotation angle = " + io_fmt_f(rot * 180.0 / PI, 12, 3) + " degrees",
                 status);
        io_write("INFO: Refined tilt angle = " + io_fmt_f(tau * 180.0 / PI, 12, 3) + " degrees", status);
        // Splits the tilt into components along x and y: tau cos(rot) and tau sin(rot), in
        // degrees.
        io_write("INFO: ROT X = " + io_fmt_f(tau * std::cos(rot) * 180.0 / PI, 12, 3) + "   ROT Y = " +
                     io_fmt_f(tau * std::sin(rot) * 180.0 / PI, 12, 3) + " degrees",
                 status);
    };

    // 12. First fit on up to four rings.
    n = usable(std::min(nd, 4));
    // Rings 2 to n start as untilted circles at the starting distance and wavelength. Ring 1 keeps
    // the radius measured in step 9.
    for (int k = 2; k <= n; ++k)
        rings.radius(k) = static_cast<float>(predicted_radius(distance, lambda, d[static_cast<std::size_t>(k - 1)]));
    for (int k = 2; k <= n; ++k) {
        qto_ellipse(xps, yps, xb, yb, rings.radius(k), rings.radius(k), 0.0f, 3, status);
        qto_ellipse(xps, yps, xb, yb, rings.radius(k) - w, rings.radius(k) - w, 0.0f, 2, status);
        qto_ellipse(xps, yps, xb, yb, rings.radius(k) + w, rings.radius(k) + w, 0.0f, 2, status);
    }
    // With the beam centre fixed, the refinement starts from the entry centre, not from the
    // ellipse centre fitted to ring 1.
    if (!o.refine_beam) {
        xb = x_beam_centre;
        yb = y_beam_centre;
    }
    // The first multi-ring fit searches plain circles, because no refined geometry exists yet to
    // predict cones from.
    measure_and_fit(n, nullptr);
    if (status != STATUS_GOOD) return;

    // 13. The intermediate result.
    if (full || nd < 5) result(false);
    redisplay();
    qto_tiltdisplay(xps, yps, QTO_MAX_RING_COORDINATES, QTO_MAX_RINGS, n, rings, status);
    // After the first fit, the annulus is halved for every later search and for the final drawn
    // limits.
    w /= 2.0f;

    // 14.-15. More rings.
    if (o.extra_iterations && nd >= 5) {
        pass(7);
        pass(11);
    }
    if (status != STATUS_GOOD) return;
    if (nd >= 5) {
        pass(15);
        if (status != STATUS_GOOD) return;
        result(true);
        // The d-spacing that falls 0.1 m from the beam centre at the refined distance and
        // wavelength.
        io_write("INFO: Stability indicator (proportional to D-spacing; Angstroms) = " +
                     io_fmt_f(lambda * 1.0e10 / (2.0 * std::sin(std::atan2(0.1, static_cast<double>(distance)) / 2.0)),
                              10, 5),
                 status);
        redisplay();
        qto_tiltdisplay(xps, yps, QTO_MAX_RING_COORDINATES, QTO_MAX_RINGS, n, rings, status);
    }

    // 16. The rings predicted by the refined geometry.
    draw_predicted(n, true);
    gs_update(status);
    if (status != STATUS_GOOD) return;

    // A refinement that ends without a usable distance or wavelength stores
    // nothing.
    if (!(std::isfinite(distance) && distance > 0.0f && std::isfinite(lambda) && lambda > 0.0f &&
          std::isfinite(xb) && std::isfinite(yb) && std::isfinite(rot) && std::isfinite(tau))) {
        io_write("WARNING: The refinement gave no usable geometry: nothing is stored", status);
        return;
    }

    // 17. The polarisation factor.
    if (o.refine_polarisation) {
        const std::string prompt[] = {"CALCULATING INTEGRATED INTENSITES"};
        gs_fprompt(1, 1, prompt, status);
        // An integrated-intensity search along the refined cones for the same n rings. It
        // overwrites the ring store used by qto_calibrant_rings.
        qto_findrings(full, sizes, set, mask, search(n, &cones, true), rings, status);
        // Writes the fitted factor straight into the caller's corrections through the polarisation
        // reference.
        qto_lsqpolarisation(distance, QTO_MAX_RINGS, n, QTO_MAX_RING_COORDINATES, rings, polarisation, status);
        if (status != STATUS_GOOD) return;
        io_write("INFO: Refined polarisation factor = " + io_fmt_f(polarisation, 8, 5), status);
    }

    // 18. Store the refined geometry.
    geometry.x_beam_centre = xb / xps;
    geometry.y_beam_centre = yb / yps;
    sample_distance = distance;
    wavelength = lambda;
    geometry.tilt_rotation = rot;
    geometry.tilt_angle = tau;
    // The stored copy carries the detector rotation from the inquiry. The caller's own geometry is
    // left with its own detector_rotation.
    QtoGeometry refined = geometry;
    refined.detector_rotation = detector_rotation;
    qto_set_geometry(refined, status);
    // Success means the geometry has been stored. Any bad status from qto_set_geometry leaves the
    // flag false.
    cal.refined = status == STATUS_GOOD;
}
