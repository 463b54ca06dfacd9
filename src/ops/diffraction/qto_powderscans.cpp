// The 1-D powder profiles: the accumulator shared by every profile
// re-binning, the equal-angle or equal-radius profile of a tilted detector
// (qto_tiltradial), the polarisation and Lorentz questions, the
// partial-powder Lorentz correction, the geometry lines and questions of
// the powder dialogues, and RADIAL PROFILE, the plain azimuthal average
// about any centre (qto_radial). Keeps no state.
#include "ops/diffraction/qto_powderscans.hpp"

#include "io/io.hpp"
#include "ma/ma.hpp"
#include "ops/diffraction/qto_geometry.hpp"
#include "ops/diffraction/qto_integration.hpp"
#include "ops/diffraction/qto_powderscans_internal.hpp"
#include "ops/diffraction/qto_rebin.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Radians to degrees, used for the equal-angle X values and the printed tilt angles.
constexpr double DEGREES = 180.0 / static_cast<double>(QTO_PI);

} // namespace

// The checks shared by the profile operations.
bool qto_bad_profile_arguments(int xmaxdat, int ymaxdat, int maxout, int xstrelm, int ystrelm, int xendelm,
                           int yendelm, std::string_view pos, std::int32_t& status)
{
    // Each failed check sets a status of ST_QTO plus a code and returns true, so a caller can stop
    // with a single test; the checks run in order and only the first failure is reported.
    if (xmaxdat < 1 || maxout < 1) return st_error(status, ST_QTO + 1, pos), true;
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos), true;
    if (xstrelm < 1 || xendelm > xmaxdat || xstrelm > xendelm) return st_error(status, ST_QTO + 5, pos), true;
    if (ystrelm < 1 || yendelm > ymaxdat || ystrelm > yendelm) return st_error(status, ST_QTO + 6, pos), true;
    return false;
}

void qto_profile_progress(int row, int num_rows, std::int32_t& status)
{
    // Reports only on rows 300, 600 and so on. The max with 1 keeps the percentage from dividing
    // by zero: row 300 of 1000 rows prints 30%.
    if (row % 300 != 0) return;
    const int percent = static_cast<int>(100.0 * row / std::max(num_rows, 1));
    io_write("INFO: Number of rows treated = " + io_fmt_i(row, 6) + " (" + io_fmt_i(percent, 3) + "%)", status);
}

// ---- The profile accumulator --------------------------------------------------------

QtoProfileBins::QtoProfileBins(const QtoCone& cone, bool equal_angle, double step, int maxout, bool polarisation,
                               double factor, bool variances)
    : cone_(cone), equal_angle_(equal_angle), step_(step), maxout_(maxout), polarisation_(polarisation),
      factor_(factor), variances_(variances), sums_(static_cast<std::size_t>(maxout) + 1, 0.0),
      squares_(static_cast<std::size_t>(maxout) + 1, 0.0), weights_(static_cast<std::size_t>(maxout) + 1, 0.0)
{
    // Half the radial extent given to every pixel, taken from the mean of the two pixel sides. For
    // 100e-6 by 100e-6 m pixels it is 100e-6 * sqrt(0.3183099), about 56.4e-6 m.
    half_ = (cone.x_pixel_size + cone.y_pixel_size) / 2.0 * std::sqrt(0.3183099);
}

void QtoProfileBins::add(double x, double y, float value)
{
    // The position is taken through the tilted-detector cone to a radius on the detector, so a
    // tilted plane bins as the cone sees it.
    const QtoConeRay ray = qto_cone_ray(cone_, x, y);
    const double r = qto_cone_radius(cone_, ray);
    const double d = cone_.distance;
    double lower, upper;
    // The pixel's lower and upper edges are in bin units. For equal angle the edges are the angles
    // atan2(r ± half, d) divided by the step in radians; for equal radius they are the radii
    // divided by the step in metres.
    if (equal_angle_) {
        lower = std::atan2(r - half_, d) / step_;
        upper = std::atan2(r + half_, d) / step_;
    } else {
        lower = (r - half_) / step_;
        upper = (r + half_) / step_;
    }
    double v = value;
    if (polarisation_) {
        double p = 1.0;
        // A position within 1e-6 of the beam centre keeps a factor of 1, because its azimuth
        // atan2(y, x) would be undefined there.
        if (std::fabs(x) > 1.0e-6 || std::fabs(y) > 1.0e-6) {
            // d² / (r² + d²) is the squared cosine of the scattering angle. With r = d it is 0.5.
            const double c = d * d / (r * r + d * d);
            p = qto_polarisation_factor(factor_, c, std::atan2(y, x));
        }
        min_factor_ = std::min(min_factor_, p);
        // Dividing by a factor below 1 raises the value. min_factor_ keeps the strongest such
        // correction for the INFO line.
        v /= p;
    }
    // The share spreads the pixel's unit weight over the bins from its lower to its upper edge,
    // clipped to 1 .. MAXOUT.
    const QtoBinShare share = qto_bin_share(lower, upper, maxout_);
    // last_raw is the bin before clipping, so numout_ can run past MAXOUT; finish clips it.
    numout_ = std::max(numout_, share.last_raw);
    for (int b = share.first; b <= share.last; ++b) {
        const double f = share.fraction(b);
        const auto k = static_cast<std::size_t>(b);
        sums_[k] += v * f;
        weights_[k] += f;
        // Squares are weighted by the same fraction as the sums, which the spread computed in
        // finish needs.
        if (variances_) squares_[k] += f * v * v;
    }
}

// The sweep settings make the row sweep place pixels as add does: the same cone, scan type, half
// extent, bins per radian or metre (the inverse step) and polarisation settings.
QtoSweep QtoProfileBins::sweep() const
{
    QtoSweep s;
    s.cone = cone_;
    s.scan_type = equal_angle_ ? QTO_SCAN_2THETA : QTO_SCAN_RADIAL;
    s.take_centre = true;
    s.half = half_;
    s.inverse_bin = 1.0 / step_;
    s.polarisation = polarisation_;
    s.factor = factor_;
    s.unpolarised_centre = true;
    return s;
}

void QtoProfileBins::add_swept(const QtoSweepRow& row)
{
    const std::size_t n = row.x.size();
    for (std::size_t k = 0; k < n; ++k) {
        // Pixels the sweep did not take are skipped.
        if (row.lower[k] == QTO_NOT_TAKEN) continue;
        // Compares numerator/denominator ratios without dividing, by cross-multiplication. The
        // start values 1.7e38 / 1 make the first taken pixel replace them.
        if (polarisation_ && row.numerator[k] * min_denominator_ < min_numerator_ * row.denominator[k]) {
            min_numerator_ = row.numerator[k];
            min_denominator_ = row.denominator[k];
        }
        const double v = row.value[k];
        // Uses the sweep's own inverse width per pixel rather than recomputing it.
        const QtoBinShare share = qto_bin_share(row.lower[k], row.upper[k], row.inverse[k], maxout_);
        numout_ = std::max(numout_, share.last_raw);
        for (int b = share.first; b <= share.last; ++b) {
            const double f = share.fraction(b);
            const auto i = static_cast<std::size_t>(b);
            sums_[i] += v * f;
            weights_[i] += f;
            if (variances_) squares_[i] += f * v * v;
        }
    }
}

void QtoProfileBins::finish(int& numout, float* xvalues, float* values, float* variances, float* weights) const
{
    // Only bins up to the furthest one reached, and never more than MAXOUT, get means and X
    // values. Later bins keep the zeros written below.
    numout = std::min(numout_, maxout_);
    for (int b = 1; b <= maxout_; ++b) {
        const auto k = static_cast<std::size_t>(b);
        const auto o = k - 1;
        values[o] = 0.0f;
        // Weights are copied for all MAXOUT bins, including those beyond NUMOUT.
        weights[o] = static_cast<float>(weights_[k]);
        if (variances_) variances[o] = 0.0f;
    }
    for (int b = 1; b <= numout; ++b) {
        const auto k = static_cast<std::size_t>(b);
        const auto o = k - 1;
        const double w = weights_[k];
        double mean = 0.0, variance = 0.0;
        // A bin with a total weight of 1 or less has no spread to estimate, so its variance is its
        // mean. A weight of 0.01 or less leaves both at 0, so a sliver of a pixel does not set the
        // value.
        if (w <= 1.0) {
            if (w > 0.01) {
                mean = sums_[k] / w;
                variance = mean;
            }
        } else {
            mean = sums_[k] / w;
            // The unbiased spread about the weighted mean, clamped at 0 against rounding. For
            // example, two whole pixels of 10 and 14 give w = 2, mean 12 and squares 296, so (296
            // - 288) / 1 = 8.
            variance = std::max((squares_[k] - mean * mean * w) / (w - 1.0), 0.0);
        }
        values[o] = static_cast<float>(mean);
        if (variances_) variances[o] = static_cast<float>(variance);
        // The X value is the bin centre, (b - 0.5) steps, in degrees for equal angle or
        // millimetres for equal radius. A step of 0.001 m puts bin 1 at 0.5 mm.
        xvalues[o] = static_cast<float>((b - 0.5) * step_ * (equal_angle_ ? DEGREES : 1000.0));
    }
}

// ---- Re-binning -----------------------------------------------------------------------

void qto_tiltradial(const QtoSizes& sizes, const QtoDataSet& data_set, const MaskByte* mask, const QtoGeometry& g,
                    const QtoIntensityCorrections& corrections, bool equal_angle, float step, QtoProfile& profile,
                    std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_TILTRADIAL V0.10";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat, maxout = profile.maxout;
    const int xstrelm = data_set.xstrelm, ystrelm = data_set.ystrelm;
    const int xendelm = data_set.xendelm, yendelm = data_set.yendelm;
    const float* data = data_set.data;
    const float x_pixel_size = data_set.x_pixel_size, y_pixel_size = data_set.y_pixel_size;
    const bool polarisation = corrections.correct_polarisation;
    const float polarisation_factor = corrections.polarisation_factor;
    // Variances are kept only when the profile carries a variance array.
    const bool variances_exist = profile.variances != nullptr;
    if (qto_bad_profile_arguments(xmaxdat, ymaxdat, maxout, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    const QtoCone cone = qto_cone(g, x_pixel_size, y_pixel_size);
    QtoProfileBins bins(cone, equal_angle, step, maxout, polarisation, polarisation_factor, variances_exist);
    io_write("INFO: Starting to re-bin 2-D data to a 1-D profile, this can take some", status);
    io_write("      time for large arrays.", status);
    const QtoSweep sweep = bins.sweep();
    // One work row spans the X region and is reused for every row.
    QtoSweepRow work(static_cast<std::size_t>(xendelm - xstrelm + 1));
    // The column part of the sweep is set up once, before the rows are swept.
    qto_sweep_columns(sweep, xstrelm, xendelm, work);
    const int num_rows = yendelm - ystrelm + 1;
    for (int j = ystrelm; j <= yendelm; ++j) {
        qto_sweep_row(sweep, xmaxdat, xstrelm, xendelm, j, data, mask, work);
        bins.add_swept(work);
        qto_profile_progress(j - ystrelm + 1, num_rows, status);
    }
    // The smallest factor met is reported because its reciprocal is the largest correction
    // applied.
    if (polarisation) {
        io_write("", status);
        io_write("INFO: Minimum fractional intensity decrease owing to polarisation = " +
                     io_fmt_f(bins.min_factor(), 7, 4),
                 status);
        io_write("INFO: (The reciprocal value is applied to the data.)", status);
    }
    bins.finish(profile.numout, profile.xvalues, profile.values, profile.variances, profile.weights);
}

// ---- Corrections and their questions ------------------------------------------------

void qto_inp_polarisation(bool& polarisation, float& polarisation_factor, int& lorentz_type, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_INP_POLARISATION V0.3";
    if (st_bad(status, pos)) return;
    // Only types 0 and 1 are accepted, because the menu default below indexes the two-item list by
    // the type.
    if (lorentz_type != QTO_LORENTZ_NONE && lorentz_type != QTO_LORENTZ_PARTIAL_POWDER)
        return st_error(status, ST_QTO + 17, pos);
    const std::string help[] = {
        "Enter  \"YES\" if you want to correct for the effects of beam polarisation.",
        "QALTO will take into account the 2-D effects as function of  both 2-theta",
        "angle and azimuth angle.  However,  if  you  correct  for  the effects of",
        "polarisation here it  will  be important to  make  sure that they are not",
        "corrected a second time by subsequent processing software !"};
    const std::string yes_no[] = {"Enter YES or NO"};
    io_inpl(false, false, true, true, "CORRECT FOR X-RAY BEAM POLARISATION", 5, help, 1, yes_no, polarisation,
            status);
    if (status != STATUS_GOOD) return;
    if (polarisation) {
        const std::string factor_help[] = {
            "Enter the polarisation of the beam at the sample, defined as",
            "(I_h - I_v) / (I_h + I_v), where I_h is the horizontal component",
            "(the X-direction of the image) and I_v the vertical component.",
            "For a synchrotron the value is normally positive and close to 1.0",
            "(a value of 0.86 has been measured at one station). It depends on",
            "the source, the beam-line mirrors and the monochromator, and is",
            "best estimated by the beam-line scientist.",
            "A value of 0.0 stands for an unpolarised beam; -1.0 to 1.0 are",
            "accepted."};
        const std::string err[] = {"Must be valid real number within given range"};
        io_inpr(true, -1.0f, 1.0f, true, "BEAM POLARISATION (AT SAMPLE)", 9, factor_help, 1, err,
                polarisation_factor, status);
        if (status != STATUS_GOOD) return;
    }
    // A separate status is used, so that a failure to print this line does not stop the questions.
    std::int32_t print_status = STATUS_GOOD;
    io_write("Ready for input of Lorentz Geometry", print_status);
    const std::string items[] = {"NONE", "PARTIAL POWDER (2-THETA SCAN)"};
    const std::string menu_help[] = {
        "Enter the type of \"Lorentz\" correction which you want to apply to the",
        "output intensities. At present the following choices are available:",
        "",
        "   NONE: No correction factors applied",
        "   PARTIAL POWDER (2-THETA SCAN): Correct intensities to be equivalent to",
        "      a 2-theta scan with a single counter. This allows standard powder",
        "      diffraction software to apply their own Lorentz corrections."};
    const std::string menu_error[] = {"ENTER ONE OF AVAILABLE CHOICES"};
    std::string answer;
    // The menu is asked again while the answer reads "null", with the current type as the default
    // each time.
    do {
        answer = items[lorentz_type];
        io_menu(true, "TYPE OF LORENTZIAN CORRECTION TO APPLY", 7, menu_help, 1, menu_error, 2, 2, items, answer,
                status);
        if (status != STATUS_GOOD) return;
    } while (answer == "null");
    if (answer == items[0]) lorentz_type = QTO_LORENTZ_NONE;
    else if (answer == items[1]) lorentz_type = QTO_LORENTZ_PARTIAL_POWDER;
    else io_write("ERROR: Unknown user choice", status);
}

void qto_lorentz(int lorentz_type, bool variances_exist, int maxdat, int numdat, const float* xvalues,
                 float* values, float* variances, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_LORENTZ V0.2";
    if (st_bad(status, pos)) return;
    if (maxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (numdat < 1 || numdat > maxdat) return st_error(status, ST_QTO + 5, pos);
    // Any type other than partial powder leaves the data untouched, once the sizes have passed
    // their checks.
    if (lorentz_type != QTO_LORENTZ_PARTIAL_POWDER) return;
    for (int b = 0; b < numdat; ++b) {
        // X values are 2-theta in degrees. At 60 degrees the cosine is 0.5, so values are
        // multiplied by 8 and variances by 64.
        const double c = std::cos(static_cast<double>(QTO_PI) * xvalues[b] / 180.0);
        const double f = 1.0 / (c * c * c);
        values[b] = static_cast<float>(values[b] * f);
        // The variance scales by the square of the factor applied to the value.
        if (variances_exist) variances[b] = static_cast<float>(variances[b] * f * f);
    }
}

// ---- POWDER DIFFRACTION -------------------------------------------------------------

void qto_print_powder_geometry(float x_beam_centre, float y_beam_centre, float x_pixel_size, float y_pixel_size,
                    float sample_distance, float tilt_rotation, float tilt_angle, std::int32_t& status)
{
    io_write("INFO: The current pixel coordinates for the beam centre = " + io_fmt_f(x_beam_centre, 10, 3) +
                 io_fmt_f(y_beam_centre, 10, 3),
             status);
    // Pixel sizes are held in metres and shown in microns.
    io_write("INFO: The current pixel sizes (microns) = " + io_fmt_f(x_pixel_size * 1.0e6, 10, 3) +
                 io_fmt_f(y_pixel_size * 1.0e6, 10, 3),
             status);
    // The distance is held in metres and shown in millimetres.
    io_write("INFO: The current sample to detector distance (millimetres) = " +
                 io_fmt_f(sample_distance * 1000.0, 10, 3),
             status);
    io_write("INFO: The rotation angle of the tilt plane = " + io_fmt_f(tilt_rotation * DEGREES, 8, 3), status);
    io_write("INFO: The tilt angle of the detector = " + io_fmt_f(tilt_angle * DEGREES, 8, 3), status);
}


void qto_inp_change_geometry(bool& change_values, float& x_beam_centre, float& y_beam_centre,
                             float& x_pixel_size, float& y_pixel_size, float& sample_distance,
                             float& tilt_rotation, float& tilt_angle, std::int32_t& status)
{
    const std::string help[] = {"YES: to specific new values for parameters"};
    const std::string yes_no[] = {"Enter YES or NO"};
    io_inpl(false, false, true, true, "CHANGE BEAM CENTRE AND/OR TILT VALUES", 1, help, 1, yes_no, change_values,
            status);
    // Nothing more is asked on NO or on a failed question.
    if (status != STATUS_GOOD || !change_values) return;
    // The questions come in order: beam centre, pixel sizes, distance and then tilt.
    qto_inp_beamcentre(false, x_beam_centre, y_beam_centre, status);
    qto_inp_pixelsizes(false, x_pixel_size, y_pixel_size, status);
    qto_inp_sampledistance(false, sample_distance, status);
    qto_inp_detectortilt(false, tilt_rotation, tilt_angle, status);
}

const std::string QTO_EQUAL_ANGLE_HELP[9] = {
    "Enter: \"YES\" if you want to produce a 1-D scan as a function of equal",
    "       angle pixels.",
    "       \"NO\" if you want to produce a 1-D scan as a function of equal",
    "        radial distance pixels (on an orthogonal detector).",
    "(The two are not the same.)",
    "The best choice will depend on the capabilities on any further",
    "processing software. e.g. If a Rietveld program requires equal angle",
    "pixels then this is clearly the choice. If either type of scan may be",
    "treated then the equal radial re-binning is probably perferable."};

// ---- RADIAL PROFILE --------------------------------------------------------------------

void qto_radial(const QtoSizes& sizes, const QtoDataSet& data, const MaskByte* mask, bool variances_exist,
                QtoDataSet& memory, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_RADIAL V0.1")) return;
    float spacing = 1.0f;
    const std::string spacing_help[] = {"The world-coordinate spacing between pixel",
                                        "positions for the calculation of the radial profile"};
    const std::string spacing_error[] = {"Must be in set range"};
    // The spacing must be at least 0, with no upper limit, and defaults to 1.
    io_inpr(true, 0.0f, QTO_NO_LIMIT, true, "RADIAL PIXEL SPACING", 2, spacing_help, 1, spacing_error, spacing,
            status);
    const std::string real_error[] = {"Must be valid real"};
    const std::string x_help[] = {"X-centre for radial profile"};
    const std::string y_help[] = {"Y-centre for radial profile"};
    float xcentre = 0.0f, ycentre = 0.0f;
    io_inpr(false, 0.0f, 0.0f, false, "X-COORDINATE OF RADIAL SYMMETRY", 1, x_help, 1, real_error, xcentre, status);
    io_inpr(false, 0.0f, 0.0f, false, "Y-COORDINATE OF RADIAL SYMMETRY", 1, y_help, 1, real_error, ycentre, status);
    // A single status test covers all three questions.
    if (status != STATUS_GOOD) return;
    const int xmaxdat = sizes.xmaxdat;
    // The work row holds XMAXDAT floats (at least one), matching the XMAXDAT output bins passed
    // below.
    std::vector<float> work(static_cast<std::size_t>(std::max(xmaxdat, 1)));
    ma_radial(xmaxdat, sizes.ymaxdat, data.xstrelm, data.ystrelm, data.xendelm, data.yendelm, data.xaxis, data.yaxis,
              data.data, mask, variances_exist, xcentre, ycentre, spacing, 1, xmaxdat, memory.xaxis, memory.data,
              memory.variances, work.data(), status);
}

