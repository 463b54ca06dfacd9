// POWDER DIFFRACTION of the FIT sub-menu: the profile of a tilted
// detector, with or without its spatial distortion corrected by a spline
// set read from a distortion file (qto_powderdiffraction, qto_sradial,
// qto_corr2_radial). It lives beside the distortion corrections because
// it reads their spline file; the re-binning of each pixel is shared with
// the plain profile of the diffraction operations. Keeps the yes/no
// defaults of POWDER DIFFRACTION and the over-loaded pixel value and rows
// per block of the spline set-up for the run.
#include "ops/corrections/qto_powderdiffraction.hpp"

#include "fio/fio.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"
#include "ops/corrections/qto_corrections.hpp"
#include "ops/diffraction/qto_geometry.hpp"
#include "ops/diffraction/qto_powderscans_internal.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The yes/no answers of POWDER DIFFRACTION; each prompt reads its default here and writes the
// answer back, so the next call offers the last choice.
struct PowderState {
    bool angular_scan = true;
    bool change_values = false;
    bool spatial_distortion = false;
    bool save_data = true;
};
// Lives for the run; only qto_powderdiffraction_reset_for_tests puts it back to its defaults.
PowderState powder_state;

// The over-loaded pixel value and the block height of qto_sradial, kept as prompt defaults the
// same way.
struct SplineState {
    float overload_value = 99999.5f;
    int y_rows = 25;
};
SplineState spline_state;

// Multiplies radians into degrees.
constexpr double DEGREES = 180.0 / static_cast<double>(QTO_PI);

} // namespace

// Re-bins the CLIPPED part of the region of interest block by block. For each block the X and Y
// spline distortions of every pixel are evaluated, and each unmasked pixel is then added to the
// profile at its corrected position.
void qto_corr2_radial(const QtoRegion& clipped, const QtoDistortion& set, const QtoSizes& sizes,
                      const QtoDataSet& image, const MaskByte* mask, float /*overload_value*/,
                      const QtoGeometry& geometry, const QtoIntensityCorrections& corrections,
                      const QtoRadialScan& scan, const QtoDistortionBlock& work, QtoProfile& profile,
                      std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_CORR2_RADIAL V0.8";
    if (st_bad(status, pos)) return;
    const int x_start = clipped.xstrelm, y_start = clipped.ystrelm, x_end = clipped.xendelm, y_end = clipped.yendelm;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat, maxout = profile.maxout;
    const int xstrelm = image.xstrelm, ystrelm = image.ystrelm, xendelm = image.xendelm, yendelm = image.yendelm;
    const float *xaxis = image.xaxis, *yaxis = image.yaxis, *data = image.data;
    const int num_columns = work.columns, rows_per_block = work.rows;
    float *xwork = work.x_positions, *ywork = work.y_positions;
    float *dx_work = work.x_distortion, *dy_work = work.y_distortion;
    const int x_xnumknots = set.xdis.xnumknots, x_ynumknots = set.xdis.ynumknots;
    const int y_xnumknots = set.ydis.xnumknots, y_ynumknots = set.ydis.ynumknots;
    const float *x_xknots = set.xdis.xknots, *x_yknots = set.xdis.yknots, *x_coefficients = set.xdis.coefficients;
    const float *y_xknots = set.ydis.xknots, *y_yknots = set.ydis.yknots, *y_coefficients = set.ydis.coefficients;
    const bool polarisation = corrections.correct_polarisation;
    if (qto_bad_profile_arguments(xmaxdat, ymaxdat, maxout, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    // The corrected region lies within the region of interest, and the
    // work arrays hold its columns.
    if (x_start < xstrelm || x_end > xendelm || num_columns < x_end - x_start + 1)
        return st_error(status, ST_QTO + 5, pos);
    // ROWS_PER_BLOCK of at least 1 keeps the block loop advancing.
    if (y_start < ystrelm || y_end > yendelm || rows_per_block < 1) return st_error(status, ST_QTO + 6, pos);
    float start_time = 0.0f, cpu = 0.0f;
    io_times(start_time, cpu, status);
    // The cone takes the corrected pixel sizes of the spline set, not the data's pixel sizes.
    const QtoCone cone = qto_cone(geometry, set.x_pixel_size, set.y_pixel_size);
    QtoProfileBins bins(cone, scan.equal_angle, scan.step, maxout, polarisation, corrections.polarisation_factor,
                        scan.variances_exist);
    io_write("INFO: Starting to re-bin 2-D data to a 1-D profile, with correction", status);
    io_write("      for spatial distortion, this can take some time for large arrays.", status);

    const int ncols = x_end - x_start + 1;
    const int num_rows = yendelm - ystrelm + 1;
    // Four basis values per column or row, matching the 4*NCOLS and 4*NROWS passed to the spline
    // calls; the max keeps the buffers non-empty when no column is clipped in.
    std::vector<float> xbasis(static_cast<std::size_t>(4 * std::max(ncols, 1)));
    std::vector<float> ybasis(static_cast<std::size_t>(4 * rows_per_block));
    std::vector<int> xinterval(static_cast<std::size_t>(std::max(ncols, 1)));
    std::vector<int> yinterval(static_cast<std::size_t>(rows_per_block));
    // Every block shares the same columns, so their X positions are copied once; Y positions are
    // copied per block.
    if (ncols > 0) std::copy_n(xaxis + (x_start - 1), ncols, xwork);
    // Blocks of ROWS_PER_BLOCK rows cover Y_START to Y_END. An empty clipped width skips the loop,
    // and the profile is built from no pixels.
    for (int j0 = y_start; j0 <= y_end && ncols > 0; j0 += rows_per_block) {
        // The last block may be shorter; for example, rows 1 to 60 in blocks of 25 give 25, 25 and
        // 10 rows.
        const int nrows = std::min(rows_per_block, y_end - j0 + 1);
        std::copy_n(yaxis + (j0 - 1), nrows, ywork);
        // (X knots - 4) times (Y knots - 4), at least 1; for example, 10 and 12 knots give 48
        // coefficients.
        const int x_coefficients_count = std::max((x_xnumknots - 4) * (x_ynumknots - 4), 1);
        const int y_coefficients_count = std::max((y_xnumknots - 4) * (y_ynumknots - 4), 1);
        ma_cal_2dncubspline(0, x_xnumknots, x_xnumknots, x_xknots, x_ynumknots, x_ynumknots, x_yknots,
                            x_coefficients_count, x_coefficients, ncols, xwork, nrows, ywork, 1, 1, ncols, nrows,
                            4 * ncols, 4 * nrows, dx_work, xbasis.data(), ybasis.data(), xinterval.data(),
                            yinterval.data(), status);
        ma_cal_2dncubspline(0, y_xnumknots, y_xnumknots, y_xknots, y_ynumknots, y_ynumknots, y_yknots,
                            y_coefficients_count, y_coefficients, ncols, xwork, nrows, ywork, 1, 1, ncols, nrows,
                            4 * ncols, 4 * nrows, dy_work, xbasis.data(), ybasis.data(), xinterval.data(),
                            yinterval.data(), status);
        // The status is checked once, after both evaluations.
        if (status != STATUS_GOOD) return;
        for (int jb = 0; jb < nrows; ++jb) {
            const int j = j0 + jb;
            const std::size_t row = static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(xmaxdat);
            for (int ib = 0; ib < ncols; ++ib) {
                const int i = x_start + ib;
                const std::size_t k = row + static_cast<std::size_t>(i - 1);
                // Any non-zero mask byte drops the pixel.
                if (mask[k]) continue;
                // DX_WORK and DY_WORK hold the block row by row, NCOLS per row.
                const std::size_t w = static_cast<std::size_t>(jb) * static_cast<std::size_t>(ncols) +
                                      static_cast<std::size_t>(ib);
                // The pixel centre (I-0.5) is moved by its distortion in pixels; for example,
                // pixel 10 with a distortion of 0.3 lands at 9.8. The offset from the beam centre
                // is then scaled to a distance.
                const double xp = i - 0.5 + dx_work[w];
                const double yp = j - 0.5 + dy_work[w];
                bins.add((xp - cone.x_beam_centre) * cone.x_pixel_size,
                         (yp - cone.y_beam_centre) * cone.y_pixel_size, data[k]);
            }
            // Progress is counted against all rows of the region of interest.
            qto_profile_progress(j - ystrelm + 1, num_rows, status);
        }
    }
    float end_time = 0.0f;
    io_times(end_time, cpu, status);
    io_write("INFO: Time for operation = " + io_fmt_f(end_time - start_time, 12, 2) + " seconds", status);
    if (polarisation) {
        io_write("", status);
        io_write("INFO: Minimum fractional intensity decrease owing to polarisation = " +
                     io_fmt_f(bins.min_factor(), 7, 4),
                 status);
    }
    // Writes the bin count, X values, values, variances and weights of the profile.
    bins.finish(profile.numout, profile.xvalues, profile.values, profile.variances, profile.weights);
}

void qto_sradial(const QtoSizes& sizes, const QtoDataSet& data, const MaskByte* mask, const QtoGeometry& geometry,
                 const QtoIntensityCorrections& corrections, const QtoRadialScan& scan, QtoProfile& profile,
                 std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_SRADIAL V0.7";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat, maxout = profile.maxout;
    const int xstrelm = data.xstrelm, ystrelm = data.ystrelm, xendelm = data.xendelm, yendelm = data.yendelm;
    const float *xaxis = data.xaxis, *yaxis = data.yaxis;
    if (qto_bad_profile_arguments(xmaxdat, ymaxdat, maxout, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    // Room for up to 100 knots per direction, and so for (100-4)^2 = 9216 coefficients per
    // function.
    constexpr int MAX_KNOTS = 100;
    constexpr std::size_t COEFFICIENTS = (MAX_KNOTS - 4) * (MAX_KNOTS - 4);
    std::vector<float> x_xknots(MAX_KNOTS), x_yknots(MAX_KNOTS), y_xknots(MAX_KNOTS), y_yknots(MAX_KNOTS);
    std::vector<float> x_coefficients(COEFFICIENTS), y_coefficients(COEFFICIENTS);
    std::string file_name = "spatial.spline";
    int return_code = 0;
    QtoDistortion set{.xdis = {0, 0, x_xknots.data(), x_yknots.data(), x_coefficients.data()},
                      .ydis = {0, 0, y_xknots.data(), y_yknots.data(), y_coefficients.data()}};
    // Reads the spline file. A non-zero RETURN_CODE means no coefficients were read: the profile
    // is left empty and the status stays good.
    qto_in_spatial(false, MAX_KNOTS, MAX_KNOTS, file_name, return_code, set, status);
    if (status != STATUS_GOOD) return;
    if (return_code != 0) {
        io_write("WARNING: Interpolation function coefficients have not been input", status);
        profile.numout = 0;
        return;
    }
    const float x_cor = set.x_pixel_size, y_cor = set.y_pixel_size;
    const float x_minimum = set.x_minimum, y_minimum = set.y_minimum;
    const float x_maximum = set.x_maximum, y_maximum = set.y_maximum;
    // The corrected pixel sizes are in metres, so they are printed times 1e6 as microns.
    io_write("INFO: The corrected pixel dimension in X is " + io_fmt_f(x_cor * 1.0e6, 12, 4) + " microns", status);
    io_write("INFO: The corrected pixel dimension in Y is " + io_fmt_f(y_cor * 1.0e6, 12, 4) + " microns", status);
    io_write("", status);

    float pc = 0.0f;
    // Converts the spline's valid data range to pixel limits. The start is the truncated position
    // plus 1 and the end is the truncated position, after clamping to 0 to the region end; for
    // example, positions 3.2 and 1020.7 give pixels 4 to 1020.
    ma_dc2pixc(xmaxdat, xendelm, xaxis, x_minimum, pc, status);
    const int x_valid_start = static_cast<int>(std::clamp(pc, 0.0f, static_cast<float>(xendelm))) + 1;
    ma_dc2pixc(xmaxdat, xendelm, xaxis, x_maximum, pc, status);
    const int x_valid_end = static_cast<int>(std::clamp(pc, 0.0f, static_cast<float>(xendelm)));
    ma_dc2pixc(ymaxdat, yendelm, yaxis, y_minimum, pc, status);
    const int y_valid_start = static_cast<int>(std::clamp(pc, 0.0f, static_cast<float>(yendelm))) + 1;
    ma_dc2pixc(ymaxdat, yendelm, yaxis, y_maximum, pc, status);
    const int y_valid_end = static_cast<int>(std::clamp(pc, 0.0f, static_cast<float>(yendelm)));
    if (status != STATUS_GOOD) return;
    // Only warns; the pixels outside the valid region are dropped by the clipping below.
    if (xstrelm < x_valid_start || ystrelm < y_valid_start || xendelm > x_valid_end || yendelm > y_valid_end) {
        io_write("WARNING: Active Data Region (ADR) extends outside valid region of", status);
        io_write("spline. Pixels outside the valid region will be ignored.", status);
        io_write("INFO: The valid region of the spline correction function is:", status);
        io_write("      (" + io_fmt_f(x_minimum, 8, 2) + ", " + io_fmt_f(y_minimum, 8, 2) + ") to (" +
                     io_fmt_f(x_maximum, 8, 2) + ", " + io_fmt_f(y_maximum, 8, 2) + ")",
                 status);
    }
    const int x_start = std::max(xstrelm, x_valid_start), x_end = std::min(xendelm, x_valid_end);
    const int y_start = std::max(ystrelm, y_valid_start), y_end = std::min(yendelm, y_valid_end);

    const std::string overload_help[] = {
        "In order to avoid over-loaded pixels being re-binned and their intensity",
        "spread out to an undetermined value, you can enter a \"over-loaded\" pixel",
        "value. All input pixels which have this value or more, will cause one or",
        "more output pixels to be incremented by the value regardless of the normal",
        "proportional are re-binning algorithm. Thus over-loaded pixels in the",
        "output image can be easily identified and ignored.",
        "(This can be turned-off by entering a very large value.)"};
    const std::string overload_error[] = {"Enter a real value within given range"};
    // Accepts 0 up to no limit, and the answer stays the default for the run.
    io_inpr(true, 0.0f, QTO_NO_LIMIT, true, "OVER-LOADED PIXEL VALUE", 7, overload_help, 1, overload_error,
            spline_state.overload_value, status);
    const std::string rows_help[] = {
        "The distortion functions are calculated for a number of rows at",
        "a time. Calculating many rows in one call is faster, but needs",
        "extra memory, which is allocated for the operation and freed",
        "afterwards.",
        "",
        "If plenty of memory is available, a larger number such as 100",
        "may be more efficient.",
        "",
        "If memory allocation has failed, a smaller number is",
        "appropriate.",
        "",
        "Too big a number may cause excessive page faulting and slow",
        "the operation down.",
        ""};
    const std::string rows_error[] = {"Enter an integer within given range"};
    // The stored block height is first clamped into 2 to one more than the number of region rows,
    // so that a previous, taller region cannot give a default outside the prompt's range; for
    // example, rows 1 to 10 allow 2 to 11.
    const int max_rows = yendelm - ystrelm + 2;
    spline_state.y_rows = std::clamp(spline_state.y_rows, 2, max_rows);
    io_inpi(true, 2, max_rows, true, "NUMBER OF ROWS OF DISTORTION FUNCTIONS TO CALCULATED IN A BLOCK", 14,
            rows_help, 1, rows_error, spline_state.y_rows, status);
    if (status != STATUS_GOOD) return;

    // The full width of the region of interest, which is never narrower than the clipped width
    // that qto_corr2_radial checks against.
    const int num_columns = std::max(xendelm - xstrelm + 1, 1);
    const int rows = spline_state.y_rows;
    std::vector<float> xwork(static_cast<std::size_t>(num_columns)), ywork(static_cast<std::size_t>(rows));
    // One distortion value per pixel of a block: NUM_COLUMNS times ROWS for each of X and Y.
    std::vector<float> dx(static_cast<std::size_t>(num_columns) * static_cast<std::size_t>(rows));
    std::vector<float> dy(dx.size());
    const QtoDistortionBlock work{num_columns, rows, xwork.data(), ywork.data(), dx.data(), dy.data()};
    qto_corr2_radial({x_start, y_start, x_end, y_end}, set, sizes, data, mask, spline_state.overload_value, geometry,
                     corrections, scan, work, profile, status);
}

void qto_powderdiffraction(const QtoSizes& sizes, QtoDataSet& data, const MaskByte* mask, bool variances_exist,
                           QtoGeometry& geometry, QtoIntensityCorrections& corrections, QtoProfile& profile,
                           float& step, std::string& rtitle, std::string& rxlabel, std::string& rzlabel,
                           std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_POWDERDIFFRACTION V0.18";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat, maxout = profile.maxout;
    const int xstrelm = data.xstrelm, ystrelm = data.ystrelm, xendelm = data.xendelm, yendelm = data.yendelm;
    const std::string_view title = data.title;
    float &x_pixel_size = data.x_pixel_size, &y_pixel_size = data.y_pixel_size;
    float &x_beam_centre = geometry.x_beam_centre, &y_beam_centre = geometry.y_beam_centre;
    float& sample_distance = geometry.sample_distance;
    float &tilt_rotation = geometry.tilt_rotation, &tilt_angle = geometry.tilt_angle;
    float* xvalues = profile.xvalues;
    float* values = profile.values;
    float* variances = profile.variances;
    int& numout = profile.numout;
    // The yes/no Lorentz flag becomes a type for the polarisation prompt and is stored back from
    // the answer afterwards.
    int lorentz_type = corrections.lorentz_geometry ? QTO_LORENTZ_PARTIAL_POWDER : QTO_LORENTZ_NONE;
    if (qto_bad_profile_arguments(xmaxdat, ymaxdat, maxout, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    PowderState& s = powder_state;
    qto_print_powder_geometry(x_beam_centre, y_beam_centre, x_pixel_size, y_pixel_size, sample_distance, tilt_rotation,
                   tilt_angle, status);
    // With CHANGE_VALUES the user may edit the beam centre, pixel sizes, distance and tilt in
    // place, and every later step uses the edited values.
    qto_inp_change_geometry(s.change_values, x_beam_centre, y_beam_centre, x_pixel_size, y_pixel_size,
                            sample_distance, tilt_rotation, tilt_angle, status);
    qto_inp_polarisation(corrections.correct_polarisation, corrections.polarisation_factor, lorentz_type, status);
    corrections.lorentz_geometry = lorentz_type != QTO_LORENTZ_NONE;
    const std::string yes_no[] = {"Enter YES or NO"};
    io_inpl(false, false, true, true, "PRODUCE EQUAL ANGLE PIXEL SCAN", 9, QTO_EQUAL_ANGLE_HELP, 1, yes_no,
            s.angular_scan, status);
    if (status != STATUS_GOOD) return;
    const std::string range_error[] = {"Must be within given range"};
    if (s.angular_scan) {
        // The default step is the angle of one mean pixel seen from the sample, rounded to 0.001
        // degree; for example, a pixel size 0.001 times the distance gives atan(0.001), about
        // 0.0573 degree, which becomes 0.057.
        const double angle = std::atan2((x_pixel_size + y_pixel_size) / 2.0, static_cast<double>(sample_distance));
        float degrees = static_cast<float>(std::round(angle * DEGREES * 1000.0) / 1000.0);
        degrees = std::clamp(degrees, 0.001f, 10000.0f);
        const std::string help[] = {"Enter required angle step between bins for the calculation of the 1-D",
                                    "2 theta scan. (The default value corresponds to the angular size of",
                                    "the average pixel size at the beam centre.)"};
        io_inpr(true, 0.001f, 10000.0f, true, "2 THETA SCAN ANGULAR PIXEL STEP (DEGREES)", 3, help, 1, range_error,
                degrees, status);
        // The step is passed on in radians.
        step = static_cast<float>(degrees / DEGREES);
    } else {
        // The default radial step is the mean pixel size in microns, and the step is passed on in
        // metres.
        float microns = std::clamp((x_pixel_size + y_pixel_size) / 2.0f * 1.0e6f, 0.001f, 10000.0f);
        const std::string help[] = {"Enter required spacing between pixel positions for the calculation of",
                                    "the radial profile i.e. Each pixel in the radial profile should correspond",
                                    "to what pixel distance from the image."};
        io_inpr(true, 0.001f, 10000.0f, true, "RADIAL PIXEL SIZE (MICRONS)", 3, help, 1, range_error, microns,
                status);
        step = microns * 1.0e-6f;
    }
    const std::string distortion_help[] = {
        "YES: if a the detector spatial distortion has been characterised and is",
        "to be taken into account. If you answer \"YES\" you will be required to",
        "input the name of a valid spatial distortion interpolation file."};
    io_inpl(false, false, true, true, "TAKE ACCOUNT OF SPATIAL DISTORTION", 3, distortion_help, 1, yes_no,
            s.spatial_distortion, status);
    if (status != STATUS_GOOD) return;

    // Per-bin weights, written by the re-binning and given to the PDS file; they are not kept in
    // PROFILE.
    std::vector<float> weights(static_cast<std::size_t>(maxout));
    // Zero first, so that a failure inside the binning leaves an empty profile.
    numout = 0;
    if (s.spatial_distortion) {
        // The copy shares the caller's X, value and variance arrays and only points its weights at
        // the local buffer.
        QtoProfile binned = profile;
        binned.weights = weights.data();
        qto_sradial(sizes, data, mask, geometry, corrections, {s.angular_scan, step, variances_exist}, binned, status);
        numout = binned.numout;
    } else {
        QtoProfile binned = profile;
        binned.weights = weights.data();
        // Without variances, qto_tiltradial gets no variance array.
        if (!variances_exist) binned.variances = nullptr;
        qto_tiltradial(sizes, data, mask, geometry, corrections, s.angular_scan, step, binned, status);
        numout = binned.numout;
    }
    // The correction stands for a 2-theta scan: the X values of an
    // equal-radius scan are millimetres, not angles.
    qto_lorentz(s.angular_scan ? lorentz_type : QTO_LORENTZ_NONE, variances_exist, maxout, numout, xvalues, values,
                variances, status);
    if (status != STATUS_GOOD) return;

    if (s.angular_scan) {
        const std::string help[] = {
            "If the data is to be Rietveld refined it is probably appropriate to",
            "output it now into a \"PDS\" file (Powder Diffraction Standard) file.",
            "(The scan will be saved in the memory, but the number of pixels",
            "contributing to each scan bin will be lost if the file is not created now.)"};
        io_inpl(false, false, true, true, "SAVE DATA IN \"POWDER DIFFRACTION STANDARD\" FORMAT", 4, help, 1, yes_no,
                s.save_data, status);
        // The file is written only on YES, with the bins starting at 0 and spaced by STEP.
        if (status == STATUS_GOOD && s.save_data)
            fio_out_pds(corrections.detector_gain, title, 0.0f, step, maxout, numout, weights.data(), values, status);
        if (status != STATUS_GOOD) return;
    }
    // The result labels follow the scan type: degrees for an angular scan and millimetres for a
    // radial one.
    rtitle = std::string(io_used(title)) + (s.angular_scan ? ": Angular Profile" : ": Radial Profile");
    rxlabel = s.angular_scan ? "Two-Theta Angle (degrees)" : "Radial distance (mm)";
    rzlabel = "Intensity (normalised)";
}

void qto_powderdiffraction_reset_for_tests()
{
    // Both the yes/no defaults and the spline defaults go back to their start values.
    powder_state = PowderState{};
    spline_state = SplineState{};
}
