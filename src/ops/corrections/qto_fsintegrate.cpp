// File series: INTEGRATE (qto_fsintegrate), every member corrected and
// integrated over all azimuths into one row of a scans image, and
// PROJECTIONS (qto_fsprojections), every member projected onto one band.
// Keeps the correction, save and integration choices and the projection
// choices for the run; the keyed ones also in the internal database.
#include "ops/corrections/qto_fsintegrate.hpp"
#include "ops/diffraction/qto_fs_internal.hpp"
#include "ops/diffraction/qto_geometry.hpp"
#include "ops/diffraction/qto_integration.hpp"

#include "fio/fio.hpp"
#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma_array.hpp"
#include "ma/ma_slice.hpp"
#include "ops/corrections/qto_corrections.hpp"
#include "ops/display/qto_mask.hpp"
#include "ops/display/qto_projection_input.hpp"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The integration choices kept from one call to the next for the whole run. The keyed fields are
// refreshed from the internal database before the user is asked, and written back after the
// answers. The geometry fields are seeded into the geometry and integration forms and take back
// what those forms return.
struct IntegrateState {
    bool dark = false;
    std::string dark_file = "dark_current.bin";
    bool flat = false;
    std::string flat_file = "flat_field.bin";
    bool scale = false;
    float scaler = 1000.0f;
    float largest_multiplier = 10.0f; // where the flat field is zero
    bool spline = false;
    std::string spline_file = "spatial.spline";
    bool save = true;
    std::string save_ext = "int";
    std::string format = "MORVANE"; // of the saved scans
    // Used as an index into SCAN_XLABEL, so it must stay one of the four scan types that array has
    // labels for.
    int scan_type = QTO_SCAN_2THETA;
    float maximum_d = 20.0f;
    bool conserve = false;
    bool polarisation = true;
    float polarisation_factor = 0.99f;
    int geometric_type = QTO_GEOMETRY_COS3;
    // Overwritten from qto_inq_geometry at the start of each call, and again from
    // qto_inq_integrate. The final values are stored with qto_set_geometry when the series is
    // done.
    float distance = 0.315f, x_beam = 512.0f, y_beam = 512.0f, tilt_rotation = 0.0f, tilt_angle = 0.0f;
};
// The one copy of the integration choices. It lives for the program run, and only
// qto_fsintegrate_reset_for_tests brings back the defaults.
IntegrateState integrate_state;

// The projection choices kept between calls. The background file name and the extension are also
// keyed in the internal database.
struct ProjectionState {
    bool subtract = true;
    std::string background = "background.dat";
    std::string save_ext = "mrv";
};
ProjectionState projection_state;

// When false, pause() does nothing, so the prompts are shown without the sleeps. It is switched by
// qto_fileseries_pauses_for_tests.
bool pauses = true;

void pause(float seconds, std::int32_t& status)
{
    if (pauses) io_sleep(seconds, status);
}

// VALUE is changed only when the key is found (retstat zero), so a missing key keeps the current
// or default choice.
void inq_logical(const char* key, bool& value, std::int32_t& status)
{
    int retstat = 0;
    bool v = false;
    io_inq_lkeyvalue(key, v, retstat, status);
    if (retstat == 0) value = v;
}

void inq_text(const char* key, std::string& value, std::int32_t& status)
{
    int len = 0, retstat = 0;
    std::string v;
    io_inq_keyvalue(key, len, v, retstat, status);
    // The returned text is first cut to the reported length, a negative length giving an empty
    // prefix, and then passed through io_used. A missing key leaves VALUE as it was.
    if (retstat == 0) value = std::string(io_used(std::string_view(v).substr(0, static_cast<std::size_t>(std::max(len, 0)))));
}

// Only the part of VALUE kept by io_used is stored, with its own length. The key's return status
// is not looked at.
void set_text(const char* key, std::string_view value, std::int32_t& status)
{
    const std::string_view used = io_used(value);
    int retstat = 0;
    io_set_keyvalue(key, static_cast<int>(used.size()), used, retstat, status);
}

// The file-name extension asked in the window; false after an escape or
// another bad status.
bool ask_extension(std::string_view prompt, std::string_view help_line, std::string& extension, std::int32_t& status)
{
    const std::string help[] = {std::string(help_line)};
    static const std::string error[] = {"Enter short character string"};
    int length = 0;
    // EXTENSION is the default shown and also receives the answer. Only the status decides the
    // result.
    gs_inps(true, prompt, 1, help, 1, error, 1, length, extension, status);
    return status == STATUS_GOOD;
}

// The texts of one correction image.
struct CorrectionImage {
    const char* prompt;     // shown over the page before the read
    const char* info;       // the line written then
    const char* select;     // first line of the reader's prompt
    const char* not_read;   // the warning when it cannot be read
    const char* wrong_size; // the warning when it is not the members' size
};
constexpr CorrectionImage DARK_IMAGE = {"INPUT OF DARK CURRENT IMAGE", "INFO: Input of dark current image",
                                        "SELECT DARK CURRENT FILE", "PROBLEM INPUTTING THE DARK CURRENT IMAGE",
                                        "THE DARK CURRENT IMAGE IS THE WRONG SIZE"};
constexpr CorrectionImage FLAT_IMAGE = {"INPUT OF FLAT-FIELD IMAGE", "INFO: Input of flat-field image",
                                        "SELECT FLAT FIELD FILE", "PROBLEM INPUTTING THE FLAT-FIELD IMAGE",
                                        "THE FLAT-FIELD IMAGE IS THE WRONG SIZE"};

// With ON, the correction image FILE read by name into BLOCK (XMAXDAT by
// YMAXDAT, so that an image of any other extent than the first member's NX
// by NY is read and found wrong), with the memory's descriptors as the
// other destinations. An image that cannot be read is warned about and ON
// becomes false (the series runs without it); false (the operation ends)
// for one of the wrong size or a bad status.
bool prepare_image(const CorrectionImage& t, const std::string& file, bool& on, int xmaxdat, int ymaxdat, int nx,
                   int ny, float* block, QtoDataSet& memory, std::int32_t& status)
{
    // With the correction off, nothing is read and no prompt is shown. The result then only
    // reflects a status that was already bad.
    if (!on) return status == STATUS_GOOD;
    std::string lines[] = {t.prompt};
    gs_pprompt(1, 1, lines, status);
    gs_update(status);
    pause(1.0f, status);
    io_write(t.info, status);
    const std::string prompt[2] = {t.select, "(click on \"HELP\" for list of formats)"};
    std::string name = file;
    bool variances = false, read = false;
    // The file goes into BLOCK; the memory takes its axes, texts and pixel
    // sizes.
    QtoDataSet in = memory;
    // The read is pointed at BLOCK, with no variances and zero counts, so the file's pixels never
    // land in the memory's own arrays.
    in.data = block;
    in.variances = nullptr;
    in.xnumdat = in.ynumdat = 0;
    fio_gui_input(2, 2, prompt, FIO_NAMED_FILE, QtoSizes{xmaxdat, ymaxdat}, name, variances, read, in, status);
    // The read extent is taken before the memory's arrays and counts are put back. After the
    // put-back it could no longer be seen.
    const int xn = in.xnumdat, yn = in.ynumdat;
    in.data = memory.data;
    in.variances = memory.variances;
    in.xnumdat = memory.xnumdat;
    in.ynumdat = memory.ynumdat;
    memory = std::move(in);
    // A bad status from the reader ends the operation before the read flag is looked at.
    if (status != STATUS_GOOD) return false;
    if (!read) {
        gs_warn(true, {t.not_read}, status);
        on = false;
        return status == STATUS_GOOD;
    }
    // Checked against the first member's extent. For example, a 1024 by 1024 dark image with a
    // 2048 by 2048 member ends the operation.
    if (xn != nx || yn != ny) {
        gs_warn(true, {t.wrong_size}, status);
        return false;
    }
    // Reached only after a good read of the right size.
    gs_background(status);
    return status == STATUS_GOOD;
}

// The spline set of at most 100 knots each way.
struct SplineSet {
    static constexpr int MAX_KNOTS = 100;
    // Each direction's coefficient block holds (100 - 4) * (100 - 4) = 9216 values.
    static constexpr int COEFFICIENTS = (MAX_KNOTS - 4) * (MAX_KNOTS - 4);
    // Declared before the blocks, so it is initialised first; every block reports its allocation
    // into this one status.
    std::int32_t alloc = STATUS_GOOD;
    IoBlock<float> x_xknots{MAX_KNOTS, alloc}, x_yknots{MAX_KNOTS, alloc}, y_xknots{MAX_KNOTS, alloc},
        y_yknots{MAX_KNOTS, alloc}, x_coefficients{COEFFICIENTS, alloc}, y_coefficients{COEFFICIENTS, alloc};
    // The knot counts start at zero, and both distortions point into this object's own blocks.
    // qto_in_spatial then fills them in place.
    QtoDistortion set{.xdis = {0, 0, x_xknots.data(), x_yknots.data(), x_coefficients.data()},
                      .ydis = {0, 0, y_xknots.data(), y_yknots.data(), y_coefficients.data()}};

    // The current data's 1..XNUMDAT by 1..YNUMDAT corrected into the memory.
    void correct(int xmaxdat, int ymaxdat, const QtoDataSet& current, float overload, QtoDataSet& memory,
                 std::int32_t& status)
    {
        // Passed by reference to qto_corr_spatial as the number of rows handled at a time.
        int rows_per_block = 40;
        QtoDataSet whole = current;
        // The region is widened to the member's whole extent, so a region chosen earlier does not
        // limit the correction.
        whole.set_roi(current.extent());
        qto_corr_spatial(false, true, set, {xmaxdat, ymaxdat}, whole, rows_per_block, overload, memory, status);
        // The corrected extent is what the correction left as the memory's end elements.
        memory.xnumdat = memory.xendelm;
        memory.ynumdat = memory.yendelm;
        // The memory is marked defined only when the correction succeeded.
        memory.defined = status == STATUS_GOOD;
    }
};

// The radial coordinate of bin I in the unit of the scan type.
float scan_axis(int scan_type, int i, float bin, float start)
{
    // The centre of 1-based bin I. For example, I = 3 with BIN = 0.0001 gives 0.00025.
    const float centre = (static_cast<float>(i) - 0.5f) * bin;
    switch (scan_type) {
    // START is not used here. The centre is multiplied by 1000, so 0.00025 becomes 0.25.
    case QTO_SCAN_RADIAL: return centre * 1000.0f;
    case QTO_SCAN_2THETA: {
        const float degrees = 180.0f / QTO_PI;
        // The radial value in radians is turned into degrees. For example, a centre of 0.0005 with
        // START 0 gives about 0.0286 degrees.
        return (centre + start) * degrees;
    }
    // Q and D-spacing scans take the centre plus START unchanged.
    default: return centre + start;
    }
}

// Indexed by the scan type, so the order must match the scan-type constants' values.
const std::string_view SCAN_XLABEL[] = {"Radial Distance (mm)", "2-Theta Angle (Degrees)", "Q (Inverse Nanometres)",
                                        "D-spacing (Angstroms)"};

} // namespace

// ---- INTEGRATE ------------------------------------------------------------------------------

void qto_fsintegrate(bool variances_exist, int xmaxdat, int ymaxdat, QtoDataSet& current, MaskByte* mask,
                     QtoDataSet& memory, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_FSINTEGRATE V0.13";
    // Nothing is done when the status is already bad on entry.
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    IntegrateState& s = integrate_state;

    // The stored choices seed the geometry form, with a 1.54e-10 wavelength and zero detector
    // rotation when nothing else is known.
    QtoGeometry stored{s.x_beam, s.y_beam, s.distance, 1.54e-10f, s.tilt_rotation, s.tilt_angle, 0.0f};
    qto_inq_geometry(stored, status);
    s.x_beam = stored.x_beam_centre;
    s.y_beam = stored.y_beam_centre;
    s.distance = stored.sample_distance;
    s.tilt_rotation = stored.tilt_rotation;
    s.tilt_angle = stored.tilt_angle;
    // The wavelength and detector rotation are kept only for this call, not in the saved choices.
    float wavelength = stored.wavelength, detector_rotation = stored.detector_rotation;

    QtoFileSeries series;
    int retcode = 0;
    // Defines the series and leaves the first member in CURRENT. The loop below does not read
    // member 1 again.
    qto_def_fs(true, variances_exist, xmaxdat, ymaxdat, retcode, current, series, status);
    if (status != STATUS_GOOD || retcode != 0) return;
    current.defined = true;
    // Every member's scan must fit a row of the result.
    const int members = qto_fs_count(series);
    // Each member fills one row of the result, so the series may have at most YMAXDAT members.
    if (members > ymaxdat) return st_error(status, ST_QTO + 6, pos);

    // Used as the overload value for the spatial correction when the key is missing.
    float overload = 100000.0f;
    {
        int retstat = 0;
        float value = 0.0f;
        io_inq_rkeyvalue("#OVERLOAD_VALUE", value, retstat, status);
        if (retstat == 0) overload = value;
    }
    // Each key overrides the kept choice only where it is found, so these become the defaults of
    // the correction form.
    inq_logical("DARK_CURRENT_CORRECTION", s.dark, status);
    inq_text("DARK_CURRENT_FILE", s.dark_file, status);
    inq_logical("FF_CORRECTION", s.flat, status);
    inq_text("FF_FILE", s.flat_file, status);
    inq_logical("FF_SCALE", s.scale, status);
    {
        int retstat = 0;
        float value = 0.0f;
        io_inq_rkeyvalue("FF_SCALER", value, retstat, status);
        if (retstat == 0) s.scaler = value;
    }
    inq_logical("SD_CORRECTION", s.spline, status);
    inq_text("SD_FILE", s.spline_file, status);
    inq_logical("FS_INT_SAVE_1D", s.save, status);
    inq_text("FS_INT_SAVE_EXT", s.save_ext, status);

    // The user confirms or changes the correction choices, with the values just read as defaults.
    qto_inp_correction(s.dark, s.dark_file, s.flat, s.flat_file, s.scale, s.scaler, s.spline, s.spline_file, status);
    // On an escape, the status is passed to st_def_system and the operation ends.
    if (status == STATUS_ESCAPE) return st_def_system(status);
    if (status != STATUS_GOOD) return;
    {
        int retstat = 0;
        // The answers are written back to the database. The key return statuses are ignored.
        io_set_lkeyvalue("DARK_CURRENT_CORRECTION", s.dark, retstat, status);
        set_text("DARK_CURRENT_FILE", s.dark_file, status);
        io_set_lkeyvalue("FF_CORRECTION", s.flat, retstat, status);
        set_text("FF_FILE", s.flat_file, status);
        io_set_lkeyvalue("FF_SCALE", s.scale, retstat, status);
        io_set_rkeyvalue("FF_SCALER", s.scaler, retstat, status);
        io_set_lkeyvalue("SD_CORRECTION", s.spline, retstat, status);
        set_text("SD_FILE", s.spline_file, status);
    }
    if (status != STATUS_GOOD) return;

    // The first member's extent. Every later member is corrected over this same 1..NX by 1..NY
    // area.
    const int nx = current.xnumdat, ny = current.ynumdat;
    float* data = current.data;
    // The correction images are held in arrays of the program arrays' size,
    // so that an image of any other extent is read and found wrong.
    const std::int64_t image = static_cast<std::int64_t>(xmaxdat) * ymaxdat;

    // Dark current: read once, subtracted from every member.
    bool dark = s.dark;
    std::int32_t alloc = STATUS_GOOD;
    // With the correction off, a one-element block is made so that no image-sized memory is taken.
    IoBlock<float> dark_image(dark ? image : 1, alloc);
    if (alloc != STATUS_GOOD) return gs_warn(true, {"PROBLEM ALLOCATING MEMORY FOR DARK CURRENT IMAGE"}, status);
    // May switch DARK off for this call only, when the file cannot be read. The kept choice is
    // left on.
    if (!prepare_image(DARK_IMAGE, s.dark_file, dark, xmaxdat, ymaxdat, nx, ny, dark_image.data(), memory, status))
        return;
    if (dark) {
        io_write("INFO: Subtraction dark current", status);
        // The first member is corrected here; later members get the same subtraction after they
        // are read.
        ma_rsubtract(xmaxdat, ymaxdat, 1, 1, nx, ny, dark_image.data(), xmaxdat, ymaxdat, data, status);
    }

    // Flat field: its scaled inverse, so that every member is multiplied.
    bool flat = s.flat;
    IoBlock<float> flat_image(flat ? image : 1, alloc);
    if (alloc != STATUS_GOOD) return gs_warn(true, {"PROBLEM ALLOCATING MEMORY FOR FLAT-FIELD IMAGE"}, status);
    if (!prepare_image(FLAT_IMAGE, s.flat_file, flat, xmaxdat, ymaxdat, nx, ny, flat_image.data(), memory, status))
        return;
    if (flat) {
        gs_say(true, "", {"CALCULATING SCALED INVERSE OF FLAT-FIELD"}, status);
        int zeros = 0;
        // Replaces each flat-field pixel by its reciprocal. A ZEROS result of 2 is the case
        // handled as the image having held zeros.
        ma_power(xmaxdat, ymaxdat, 1, 1, nx, ny, -1.0f, flat_image.data(), zeros, status);
        if (zeros == 2) {
            gs_warn(true, {"THE FLAT-FIELD CONTAINED ONE OR MORE ZEROS"}, status);
            static const std::string help[] = {"Enter maximum value to increase intensity"};
            static const std::string error[] = {"Enter real number within given range"};
            // The cap is asked only when zeros were met. It must lie in 0.001 to 1.7e10, and the
            // answer is kept for the next call.
            gs_ask(true, true, 0.001f, 1.7e10f, true, "MAXIMUM MULTIPLER FOR FLAT-FIELD CORRECTION", 1, help, 1,
                   error, s.largest_multiplier, status);
            if (status == STATUS_ESCAPE) return st_def_system(status);
        }
        // The scaling comes before the threshold, so the cap applies to the scaled multiplier. For
        // example, a flat pixel of 0.5 gives 2, then 2000 with a scaler of 1000, before
        // ma_threshold runs with limits 0 and the cap.
        if (s.scale) ma_rcmult(xmaxdat, ymaxdat, 1, 1, nx, ny, s.scaler, flat_image.data(), status);
        if (zeros == 2)
            ma_threshold(xmaxdat, ymaxdat, 1, 1, nx, ny, false, true, 0.0f, s.largest_multiplier, flat_image.data(),
                         status);
        io_write("INFO: Applying flat-field correction", status);
        // From here on every member is multiplied by the same prepared image.
        ma_rmultiply(xmaxdat, ymaxdat, 1, 1, nx, ny, flat_image.data(), xmaxdat, ymaxdat, data, status);
    }
    if (status != STATUS_GOOD) return;

    // Spline distortion: the set read once, every member corrected into the
    // memory.
    std::unique_ptr<SplineSet> spline;
    if (s.spline) {
        // Kept on the heap, and its presence also tells the loop and the integration whether the
        // spline correction is on.
        spline = std::make_unique<SplineSet>();
        if (spline->alloc != STATUS_GOOD)
            return gs_warn(true, {"SPATIAL DISTORTION: MEMORY ALLOCATION FAILED"}, status);
        SplineSet& sp = *spline;
        int return_code = 0;
        std::string file = s.spline_file;
        // Reads at most 100 knots each way into the set's own blocks. A non-zero return code ends
        // the operation with a warning.
        qto_in_spatial(true, SplineSet::MAX_KNOTS, SplineSet::MAX_KNOTS, file, return_code, sp.set, status);
        if (status != STATUS_GOOD) return;
        if (return_code != 0) return gs_warn(true, {"PROBLEM WITH SPATIAL DISTORTION FILE"}, status);
        gs_say(true, "", {"1ST IMAGE: CORRECTING SPATIAL DISTORTION"}, status);
        io_write("INFO: 1st image: Spatial distortion correction", status);
        // The first member's corrected image goes into the memory; CURRENT keeps the uncorrected
        // one.
        sp.correct(xmaxdat, ymaxdat, current, overload, memory, status);
        if (status != STATUS_GOOD) return;
        // The spline set's pixel sizes replace the member's. They are later fixed for the whole
        // series.
        current.x_pixel_size = sp.set.x_pixel_size;
        current.y_pixel_size = sp.set.y_pixel_size;
    }
    // The corrected image: the memory after the spline correction.
    QtoDataSet& corrected = spline ? memory : current;

    // The mask and the region, once, on the corrected first member.
    io_write("INFO: The \"MASK\" menu allows you to mask out bad pixels and regions,", status);
    io_write("      and to zoom in on a sub-region, if required.", status);
    {
        std::string lines[] = {"THE MASKING MENU WILL NOW", "APPEAR. YOU CAN ZOOM IN ON A",
                               "SUB-REGION AND MASK BAD DATA.", "", "CLICK EXIT WHEN FINISHED", "", ""};
        // Seven lines are shown over the page, and then there is a pause so they can be read
        // before the mask menu opens.
        gs_pprompt(7, 7, lines, status);
        gs_update(status);
        pause(2.0f, status);
    }
    {
        // Shown with the pixel sizes of the current data.
        QtoDataSet shown = corrected;
        shown.x_pixel_size = current.x_pixel_size;
        shown.y_pixel_size = current.y_pixel_size;
        qto_mask(false, {xmaxdat, ymaxdat}, shown, mask, status);
        corrected.set_roi(shown.roi());
    }
    if (status == STATUS_ESCAPE) return st_def_system(status);
    if (status != STATUS_GOOD) return;
    // The region chosen on the first member is used for every member.
    const int xs = corrected.xstrelm, ys = corrected.ystrelm, xe = corrected.xendelm, ye = corrected.yendelm;

    // The integration parameters, once.
    qto_inq_scankeys(s.scan_type, s.maximum_d, status);
    // Built from the kept choices and this call's wavelength and detector rotation. It is then
    // edited by the integration form.
    QtoGeometry geometry{s.x_beam, s.y_beam, s.distance, wavelength, s.tilt_rotation, s.tilt_angle, detector_rotation};
    QtoIntensityCorrections corrections;
    corrections.correct_polarisation = s.polarisation;
    corrections.polarisation_factor = s.polarisation_factor;
    QtoCakeScan options{s.scan_type, s.maximum_d, s.conserve, s.geometric_type, 0, 1};
    QtoIntegrateLimits limits;
    // The user edits geometry, polarisation and scan options. The edited values are copied into
    // the kept choices before the status is checked.
    qto_inq_integrate(QtoSizes{xmaxdat, ymaxdat}, QtoRegion{xs, ys, xe, ye}, current.x_pixel_size, current.y_pixel_size,
                      geometry, corrections, options, limits, status);
    s.x_beam = geometry.x_beam_centre;
    s.y_beam = geometry.y_beam_centre;
    s.distance = geometry.sample_distance;
    wavelength = geometry.wavelength;
    s.tilt_rotation = geometry.tilt_rotation;
    s.tilt_angle = geometry.tilt_angle;
    s.polarisation = corrections.correct_polarisation;
    s.polarisation_factor = corrections.polarisation_factor;
    s.scan_type = options.scan_type;
    s.maximum_d = options.maximum_d;
    s.conserve = options.conserve_intensity;
    s.geometric_type = options.geometric_type;
    // One scan value per radial bin. Each scan must fit in one row of XMAXDAT values.
    const int bins = options.num_radial;
    const float outer_limit = limits.outer_limit;
    if (status == STATUS_ESCAPE) return st_def_system(status);
    if (status != STATUS_GOOD) return;
    // The scan keys are saved only after a good answer.
    qto_set_scankeys(s.scan_type, s.maximum_d, status);
    if (bins > xmaxdat) return st_error(status, ST_QTO + 5, pos);

    // What is saved, once.
    gs_background(status);
    {
        static const std::string help[] = {"\"YES\", to save scans in output files"};
        static const std::string error[] = {"Click \"YES\" or \"NO\""};
        // Yes or no, with the kept choice as the default.
        gs_ask(true, false, false, true, true, "SAVE EACH INTEGRATED SCAN TO FILE", 1, help, 1, error, s.save, status);
        int retstat = 0;
        if (status == STATUS_GOOD) io_set_lkeyvalue("FS_INT_SAVE_1D", s.save, retstat, status);
        if (status == STATUS_GOOD && s.save) {
            // The output format is chosen only when saving. It is kept for the run but not keyed.
            fio_inp_output(s.format, status);
            if (status == STATUS_GOOD &&
                ask_extension("1-D SCAN OUTPUT FILE EXTENSION", "Choose file extension for output files for 1-D scans",
                              s.save_ext, status))
                set_text("FS_INT_SAVE_EXT", s.save_ext, status);
        }
        if (status == STATUS_ESCAPE) return st_def_system(status);
        // Any other failure in this form is passed to st_def_system and reported as a form
        // problem.
        if (status != STATUS_GOOD) {
            st_def_system(status);
            return gs_warn(true, {"PROBLEM IN FORM INPUT"}, status);
        }
    }

    // The pixel sizes of the first corrected member. Every later member is given these same sizes.
    const float x_pixel_size = current.x_pixel_size, y_pixel_size = current.y_pixel_size;
    // Filled only by qto_cal2_cake, on the path where no plan could be made.
    IoBlock<float> weights(bins, alloc);
    if (alloc != STATUS_GOOD) return gs_warn(true, {"INTEGRATION WORK ARRAY: MEMORY ALLOCATION FAILED"}, status);
    // Row m - 1 holds member m's scan. For example, with 500 bins member 3 starts at element 1000.
    IoBlock<float> scans(static_cast<std::int64_t>(bins) * members, alloc);
    if (alloc != STATUS_GOOD) return gs_warn(true, {"OUTPUT SCANS WORK ARRAY: MEMORY ALLOCATION FAILED"}, status);
    // Where each member is read before it is taken as of the series' size.
    QtoFsWork work(series, variances_exist && current.variances != nullptr, alloc);
    if (alloc != STATUS_GOOD) return gs_warn(true, {"INTEGRATION WORK ARRAY: MEMORY ALLOCATION FAILED"}, status);

    // The members share geometry, mask and region: where each pixel lands
    // is worked out once (the core itself runs where no plan can be made).
    QtoScanPlan plan;
    QtoDataSet region = corrected;
    region.set_roi({xs, ys, xe, ye});
    region.x_pixel_size = x_pixel_size;
    region.y_pixel_size = y_pixel_size;
    const bool planned = qto_scan_plan(QtoSizes{xmaxdat, ymaxdat}, region, mask, geometry, corrections, options,
                                       outer_limit, plan, status);
    if (status != STATUS_GOOD) return;

    gs_background(status);
    gs_say(true, "", {"AUTOMATIC SEQUENCE INPUT STARTED"}, status);
    float* mxaxis = memory.xaxis;
    const std::string_view xlabel = SCAN_XLABEL[s.scan_type];
    // The loop stops at the first bad status; the results are then not copied.
    for (int m = 1; m <= members && status == STATUS_GOOD; ++m) {
        const std::string name = qto_fs_name(series, m, status);
        float* scan = scans.data() + static_cast<std::ptrdiff_t>(m - 1) * bins;
        // Member 1 is already read and corrected.
        if (m > 1) {
            qto_fs_inputting(name, status);
            current.defined = false;
            QtoDataSet member = current;
            // The member is read straight into CURRENT's data, overwriting the previous member.
            const QtoFsMember got = qto_fs_read(name, work, xmaxdat, ymaxdat, member, data, current.variances, status);
            if (status != STATUS_GOOD) break;
            // A member that is not read still takes its row, filled with zeros, so row numbers
            // keep matching member numbers.
            if (got != QtoFsMember::read) {
                if (got == QtoFsMember::not_read) io_write("WARNING: File not input: " + name, status);
                std::fill_n(scan, bins, 0.0f);
                continue;
            }
            // Takes the new member's descriptors, then puts back the series' pixel sizes.
            current.take_descriptors(member);
            current.x_pixel_size = x_pixel_size;
            current.y_pixel_size = y_pixel_size;
            current.defined = true;
            io_write("INFO: Input " + name, status);
            // Uses the first member's NX by NY, so a member of another extent is corrected only
            // over that area.
            if (dark) {
                io_write("INFO: Subtracting dark current image", status);
                ma_rsubtract(xmaxdat, ymaxdat, 1, 1, nx, ny, dark_image.data(), xmaxdat, ymaxdat, data, status);
            }
            if (flat) {
                io_write("INFO: Applying flat-field correction", status);
                ma_rmultiply(xmaxdat, ymaxdat, 1, 1, nx, ny, flat_image.data(), xmaxdat, ymaxdat, data, status);
            }
            if (spline) {
                gs_say(true, "", {"CORRECTING SPATIAL DISTORTION"}, status);
                io_write("INFO: Applying spatial distortion correction", status);
                // Writes the corrected member into the memory, which CORRECTED refers to in this
                // case.
                spline->correct(xmaxdat, ymaxdat, current, overload, memory, status);
            }
            if (status != STATUS_GOOD) break;
        }

        gs_say(true, "", {"INTEGRATING DATA"}, status);
        io_write("INFO: Integrating data", status);
        // The plan's bin sizes. The cake path replaces them with what it reports.
        float azimuth_bin = plan.azimuth_bin_size, radial_bin = plan.radial_bin_size, radial_start = plan.radial_start;
        if (planned) {
            qto_scan_apply(plan, corrected.data, scan);
        } else {
            // The cake path reads the current corrected pixels through the region copy made before
            // the loop.
            region.data = corrected.data;
            QtoCakeOutput out{scan, bins, 1, weights.data(), bins, 1};
            // All azimuths, 0 to 360 degrees, out to the outer limit, fill one scan row.
            qto_cal2_cake(QtoSizes{xmaxdat, ymaxdat}, region, mask, geometry, corrections,
                          QtoCakeRegion{0.0f, 360.0f, 0.0f, outer_limit}, options, out, status);
            if (status == STATUS_GOOD) {
                azimuth_bin = out.azimuth_bin_size;
                radial_bin = out.radial_bin_size;
                radial_start = out.radial_start;
            }
        }
        if (status != STATUS_GOOD) break;
        // The memory's x axis is borrowed to hold the radial coordinates. It is reset after the
        // loop.
        for (int i = 1; i <= bins; ++i) mxaxis[i - 1] = scan_axis(s.scan_type, i, radial_bin, radial_start);
        gs_xysgraph(bins, 1, bins, mxaxis, scan, name, xlabel, "Intensity", status);

        if (s.save) {
            std::string output;
            int retstat = 0;
            io_fileextension(name, s.save_ext, retstat, output, status);
            io_write("INFO: Saving 1-D scan to file:", status);
            io_write(output, status);
            // A single y-axis value for the one-row scan.
            float half = 0.5f;
            QtoDataSet out;
            out.set_roi({1, 1, bins, 1});
            out.xaxis = mxaxis;
            out.yaxis = &half;
            out.data = scan;
            out.title = current.title;
            out.xlabel = xlabel;
            out.ylabel = "Scan Number";
            out.zlabel = "Intensity";
            // The radial and azimuthal bin sizes are saved as the pixel sizes.
            out.x_pixel_size = radial_bin;
            out.y_pixel_size = azimuth_bin;
            // The save uses the chosen format and the output name made from the member name and
            // the extension.
            fio_gui_out(name, s.format, true, QtoSizes{bins, 1}, out, false, output, retstat, status);
        }
    }
    if (status != STATUS_GOOD) return;

    // The scans become the current data.
    ma_rcopy(bins, members, scans.data(), 1, 1, bins, members, xmaxdat, ymaxdat, data, status);
    // CURRENT takes the radial coordinates as its x axis.
    ma_rcopy(xmaxdat, 1, mxaxis, 1, 1, bins, 1, xmaxdat, 1, current.xaxis, status);
    if (status != STATUS_GOOD) return;
    // The memory's x axis goes back to pixel centres 0.5, 1.5, and so on over its extent, after
    // being used as scratch.
    for (int i = 1; i <= memory.xnumdat && i <= xmaxdat; ++i) mxaxis[i - 1] = static_cast<float>(i) - 0.5f;
    float* yaxis = current.yaxis;
    // Row m is labelled m - 0.5, the centre of its pixel.
    for (int m = 1; m <= members; ++m) yaxis[m - 1] = static_cast<float>(m) - 0.5f;
    current.xlabel = std::string(xlabel);
    current.ylabel = "Scan Number";
    current.zlabel = "Intensity";
    current.xstrelm = 1;
    current.ystrelm = 1;
    current.xendelm = bins;
    current.yendelm = members;
    current.xnumdat = bins;
    current.ynumdat = members;
    current.defined = true;
    current.title = qto_fs_title(series, status);
    // The edited geometry is stored for other operations.
    qto_set_geometry(
        QtoGeometry{s.x_beam, s.y_beam, s.distance, wavelength, s.tilt_rotation, s.tilt_angle, detector_rotation},
        status);
    current.x_pixel_size = x_pixel_size;
    current.y_pixel_size = y_pixel_size;
}

// ---- PROJECTIONS ----------------------------------------------------------------------------

void qto_fsprojections(bool variances_exist, int xmaxdat, int ymaxdat, QtoDataSet& current, QtoDataSet& memory,
                       std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_FSPROJECTIONS V0.4 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    ProjectionState& s = projection_state;

    float wavelength = 1.0e-10f, distance = 0.1f;
    {
        int retstat = 0;
        io_inq_rkeyvalue("WAVELENGTH", wavelength, retstat, status);
        io_inq_rkeyvalue("SAMPLE_DISTANCE", distance, retstat, status);
    }
    QtoFileSeries series;
    int retcode = 0;
    qto_def_fs(true, variances_exist, xmaxdat, ymaxdat, retcode, current, series, status);
    if (status != STATUS_GOOD || retcode != 0) return;
    current.defined = true;
    const int members = qto_fs_count(series);
    if (members > ymaxdat) return st_error(status, ST_QTO + 6, pos);
    // Every member is of the first member's size.
    QtoFsWork read_work(series, variances_exist && current.variances != nullptr, status);
    if (status != STATUS_GOOD) return;

    {
        static const std::string help[] = {"Enter \"YES\" if a background image is to input",
                                           "and subtracted from each image in the input", "file series."};
        static const std::string error[] = {"Enter \"YES\" or \"NO\""};
        // Yes or no, with the kept choice as the default. Any bad status ends the operation.
        gs_ask(true, false, false, true, true, "SUBTRACT BACKGROUND IMAGE", 3, help, 1, error, s.subtract, status);
        if (status != STATUS_GOOD) return;
    }
    // A one-element block when no background is subtracted. An allocation failure sets the status.
    IoBlock<float> background(s.subtract ? static_cast<std::int64_t>(xmaxdat) * ymaxdat : 1, status);
    if (status != STATUS_GOOD) return;
    // The background's extent, starting at zero. Each read replaces it.
    int bx = 0, by = 0;
    if (s.subtract) {
        inq_text("FS_PROJECTIONS_BACK_FILE", s.background, status);
        bool accepted = false;
        // The user is asked again until the plotted background is confirmed.
        while (!accepted) {
            const std::string prompt[2] = {"SELECT FILE CONTAINING BACKGROUND IMAGE",
                                           "(click on \"HELP\" for list of formats)"};
            bool variances = false, read = false;
            // The background goes into its own array; the current data
            // takes its axes, texts and pixel sizes.
            QtoDataSet in = current;
            in.data = background.data();
            in.variances = nullptr;
            in.xnumdat = bx;
            in.ynumdat = by;
            // The user chooses the file; the chosen name is kept in the state.
            fio_gui_input(2, 2, prompt, FIO_CHOOSE_FILE, QtoSizes{xmaxdat, ymaxdat}, s.background, variances, read, in,
                          status);
            bx = in.xnumdat;
            by = in.ynumdat;
            in.data = current.data;
            in.variances = current.variances;
            in.xnumdat = current.xnumdat;
            in.ynumdat = current.ynumdat;
            // CURRENT keeps its own data, variances and counts but takes the background's
            // descriptors.
            current = std::move(in);
            // A cancelled selection ends the operation.
            if (status != STATUS_GOOD || !read) return;
            gs_plot(xmaxdat, ymaxdat, background.data(), current.xaxis,
                    current.yaxis, 1, 1, bx, by, "Background", current.xlabel,
                    current.ylabel, current.zlabel, status);
            accepted = qto_fs_confirm(status);
            if (status != STATUS_GOOD) return;
        }
        // The file name is keyed only once the background was accepted.
        set_text("FS_PROJECTIONS_BACK_FILE", s.background, status);
    }
    inq_text("FS_PROJECTIONS_SAVE_EXT", s.save_ext, status);
    // A cancelled or failed answer ends the operation before any member is read.
    if (!ask_extension("FILE EXTENSION FOR OUTPUT OF 1-D PROJECTIONS ",
                       "Choose file extension for output files for projections", s.save_ext, status))
        return;
    set_text("FS_PROJECTIONS_SAVE_EXT", s.save_ext, status);

    gs_background(status);
    gs_say(true, "", {"AUTOMATIC SEQUENCE INPUT STARTED"}, status);
    float* data = current.data;
    float* variances = current.variances;
    // Variances are projected only when they exist and have an array.
    const bool squares = variances_exist && variances != nullptr;
    // The band corners chosen once, on the first member that is read.
    float x_region[5] = {}, y_region[5] = {};
    // Becomes true once the band is chosen, which happens on the first member read.
    bool band = false;
    std::vector<float> work;
    std::vector<int> unread;
    float start_time = 0.0f, cpu = 0.0f;
    // The projection bin is the mean pixel size. For example, 100e-6 and 50e-6 give 75e-6.
    const float bin = (current.x_pixel_size + current.y_pixel_size) / 2.0f;
    for (int m = 1; m <= members && status == STATUS_GOOD; ++m) {
        const std::string name = qto_fs_name(series, m, status);
        qto_fs_inputting(name, status);
        current.defined = false;
        // Each member is read into the memory's arrays. CURRENT's data only receives the
        // projections.
        QtoDataSet member = memory;
        member.x_pixel_size = current.x_pixel_size;
        member.y_pixel_size = current.y_pixel_size;
        const QtoFsMember got =
            qto_fs_read(name, read_work, xmaxdat, ymaxdat, member, memory.data, memory.variances, status);
        if (status != STATUS_GOOD) break;
        if (got != QtoFsMember::read) {
            if (got == QtoFsMember::not_read) io_write("WARNING: File not input: " + name, status);
            // The member's row is zeroed after the loop, once the projected width is known.
            unread.push_back(m);
            continue;
        }
        memory.take_descriptors(member);
        io_write("INFO: Input " + name, status);
        // Points at the memory's data, so the projection sees the background already subtracted.
        const float* mdata = memory.data;
        if (s.subtract) {
            io_write("INFO: Subtracting background", status);
            // Done over the smaller of the member's and the background's extents, so neither array
            // is read beyond its data.
            ma_rsubtract(xmaxdat, ymaxdat, 1, 1, std::min(memory.xnumdat, bx), std::min(memory.ynumdat, by),
                         background.data(), xmaxdat, ymaxdat, memory.data, status);
        }
        // Only the first member read is plotted and asked for a band. Every later member uses the
        // same corners.
        if (!band) {
            gs_plot(xmaxdat, ymaxdat, mdata, memory.xaxis,
                    memory.yaxis, 1, 1, memory.xnumdat, memory.ynumdat, current.title,
                    current.xlabel, current.ylabel, current.zlabel, status);
            QtoDataSet shown = memory; // its whole defined extent
            shown.set_roi(memory.extent());
            qto_inp_projection(false, false, 0.0f, 0.0f, {xmaxdat, ymaxdat}, shown, nullptr, x_region, y_region,
                               status);
            if (status != STATUS_GOOD) return;
            band = true;
            work.assign(static_cast<std::size_t>(xmaxdat), 0.0f);
            float* xaxis = current.xaxis;
            // CURRENT's x axis is reset to pixel centres. Each projection then overwrites it with
            // its own positions.
            for (int i = 1; i <= xmaxdat; ++i) xaxis[i - 1] = static_cast<float>(i) - 0.5f;
            // Timing starts after the band is chosen, so the interactive time is not counted.
            io_times(start_time, cpu, status);
        }
        // Row m - 1 of CURRENT's data receives member m's projection.
        const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(m - 1) * xmaxdat;
        bool truncated = false;
        std::vector<float> positions(static_cast<std::size_t>(xmaxdat));
        // Also sets CURRENT's x count to the projection's length and fills POSITIONS with the bin
        // coordinates.
        ma_projection(xmaxdat, ymaxdat, 1, 1, memory.xnumdat, memory.ynumdat, mdata, nullptr, current.x_pixel_size,
                      current.y_pixel_size, x_region, y_region, 0, squares, bin, xmaxdat, truncated, current.xnumdat,
                      positions.data(), data + row, squares ? variances + row : nullptr, work.data(), status);
        if (status != STATUS_GOOD) break;
        // The positions become CURRENT's x axis for the plot and the saved file.
        ma_rcopy(xmaxdat, 1, positions.data(), 1, 1, current.xnumdat, 1, xmaxdat, 1,
                 current.xaxis, status);
        gs_xysgraph(xmaxdat, 1, current.xnumdat, current.xaxis, data + row, name,
                    current.xlabel, "Intensity", status);

        std::string output;
        int retstat = 0;
        // Each projection is saved beside its member, with the chosen extension.
        io_fileextension(name, s.save_ext, retstat, output, status);
        io_write("INFO: Saving projection to file:", status);
        io_write(output, status);
        float half = 0.5f;
        QtoDataSet out;
        out.set_roi({1, 1, current.xnumdat, 1});
        out.xaxis = current.xaxis;
        out.yaxis = &half;
        out.data = data + row;
        out.variances = squares ? variances + row : nullptr;
        out.title = name;
        out.xlabel = current.xlabel;
        out.ylabel = "Image Number";
        out.zlabel = "Intensity";
        out.x_pixel_size = bin;
        out.y_pixel_size = bin;
        // Always saved in the MORVANE format, with variances when they exist.
        fio_gui_out(name, "MORVANE", true, QtoSizes{xmaxdat, 1}, out, squares, output, retstat, status);
    }
    if (status != STATUS_GOOD) return;
    if (!band) {
        // Nothing was projected: the first member stays as the data.
        current.defined = true;
        return;
    }
    // An unreadable member leaves a row of zeros.
    for (int m : unread) ma_rvalue(xmaxdat, ymaxdat, 1, m, current.xnumdat, m, 0.0f, data, status);

    float end_time = 0.0f;
    io_times(end_time, cpu, status);
    float* yaxis = current.yaxis;
    for (int m = 1; m <= members; ++m) yaxis[m - 1] = static_cast<float>(m) - 0.5f;
    current.ylabel = "Image Number";
    current.xstrelm = 1;
    current.ystrelm = 1;
    // The width is that of the last projection made.
    current.xendelm = current.xnumdat;
    current.yendelm = members;
    current.ynumdat = members;
    current.defined = true;
    current.title = qto_fs_title(series, status);

    const float t = end_time - start_time;
    io_write("INFO: Time for processing = " + io_fmt_f(t, 12, 3) + " seconds", status);
    if (t > 0.0f) {
        // Counts two bytes per pixel. For example, 10 members of 1024 by 1024 in 60 seconds gives
        // 20 MBytes per minute.
        const float rate = static_cast<float>(memory.xnumdat) * static_cast<float>(memory.ynumdat) *
                           static_cast<float>(members) * 2.0f / 1048576.0f * 60.0f / t;
        io_write("INFO: Assuming 16 bit, " + io_fmt_f(rate, 12, 2) + " MBytes of input data processed per minute",
                 status);
        // Converts MBytes per minute to GBytes per hour. For example, 20 becomes about 1.17.
        io_write("      equivalent to " + io_fmt_f(rate * 60.0f / 1024.0f, 12, 2) + " GBytes per hour", status);
    }
}

void qto_fsintegrate_reset_for_tests()
{
    // Both kept states go back to their defaults.
    integrate_state = IntegrateState{};
    projection_state = ProjectionState{};
}

void qto_fileseries_pauses_for_tests(bool on)
{
    // Sets whether pause() sleeps.
    pauses = on;
}
