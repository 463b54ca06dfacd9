// Flat-field correction of a flood-field image from the emission scan of
// its source: qto_flatfield (the dialogue), qto_calprofile (the radial
// correction profile) and qto_calflatfield (the profile applied to the
// region), and qto_fltfield, a linear ramp applied to a 1-D profile. Owns
// the flat-field values kept for the run: the sample-to-detector distance,
// the centre of the flood field and the on-axis absorption.
#include "ops/corrections/qto_corrections.hpp"
#include "ops/corrections/qto_corrections_internal.hpp"

#include "fio/fio.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"
#include "ma/surface_fit/ma_surface.hpp"
#include "menu/qto_calling.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Flat-field settings kept between runs of qto_flatfield. Each prompt offers the stored value as
// its default and writes the answer back. first_call makes the first run start the centre at the
// middle of the region instead of at 0,0.
struct FlatFieldBlock {
    bool first_call = true;
    float distance = 0.25f;  // metres
    float x_centre = 0.0f;   // pixel coordinates
    float y_centre = 0.0f;
    float absorption = 0.0f; // on-axis fraction 0..1
};
// This single file-scope instance is shared by every call. Values entered in one run become the
// defaults of the next run.
FlatFieldBlock flat_field;

constexpr int MAX_SCAN = 3000;   // points of the emission scan
constexpr int MAX_COEFFS = 200;  // coefficients of the polynomial fit

const std::string real_error[] = {"Must be valid real number"};

} // namespace

// Restores every field to its initial value, including first_call, so the next qto_flatfield run
// recentres on its region.
void qto_flatfield_reset_for_tests()
{
    flat_field = FlatFieldBlock{};
}

// Measures the distance from the centre to each of the four region corners and keeps the largest.
// Sets n to that distance truncated plus one, so the profile reaches the farthest pixel. For
// example, with the centre at 0,0 and the corner 3,4 the distance is 5, so n is 6. A NaN distance
// also fails the check below, and n is then left unchanged.
bool qto_profile_points(float x_centre, float y_centre, int xstrelm, int ystrelm, int xendelm, int yendelm,
                          int& n)
{
    double largest = 0.0;
    for (const int x : {xstrelm, xendelm})
        for (const int y : {ystrelm, yendelm}) {
            const double dx = static_cast<double>(x) - x_centre;
            const double dy = static_cast<double>(y) - y_centre;
            largest = std::max(largest, std::sqrt(dx * dx + dy * dy));
        }
    // A profile longer than an index can count cannot be made.
    if (!(largest < static_cast<double>(std::numeric_limits<int>::max() - 2))) return false;
    n = static_cast<int>(largest) + 1;
    return true;
}

// Fills profile[0..n], so the caller must supply n+1 floats. For radius i in pixels, the
// scattering angle is atan of i times the pixel size over the distance. The factor is sec cubed
// times the absorption path term, divided by the fitted emission relative to its value at zero
// degrees.
void qto_calprofile(float xmin, float xmax, int maxcoefs, int order, const float* coefficients, float distance,
                    float x_pixel_size, float absorption, int n, float* profile, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_CALPROFILE V0.6 ";
    if (st_bad(status, pos)) return;
    if (n < 1) return st_error(status, ST_QTO + 17, pos);

    // Evaluates the fitted polynomial at one angle in degrees. It shares status with the caller,
    // so each use is followed by a status check.
    auto fitted = [&](float angle) {
        float value = 0.0f;
        ma_cal_polynomial(false, xmin, xmax, maxcoefs, order, coefficients, 1, 1, &angle, &value, status);
        return value;
    };
    // Emission at zero degrees is the normalisation, so the factor at i = 0 comes out as 1 when
    // absorption is zero.
    const float p0 = fitted(0.0f);
    if (status != STATUS_GOOD) return st_save(pos);
    const float transmission = 1.0f - absorption;
    for (int i = 0; i <= n; ++i) {
        const float two_theta = std::atan2(static_cast<float>(i) * x_pixel_size, distance);
        const float sec = 1.0f / std::cos(two_theta);
        // The path term is (1 - T^sec) / A. For example, with A = 0.2 and sec = 2 it is (1 - 0.64)
        // / 0.2 = 1.8. Below 1e-6 absorption the term is taken as 1, which avoids dividing by a
        // near-zero absorption.
        const float path = absorption > 1.0e-6f ? (1.0f - std::pow(transmission, sec)) / absorption : 1.0f;
        const float p = fitted(two_theta * 180.0f / QTO_PI);
        if (status != STATUS_GOOD) return st_save(pos);
        profile[i] = sec * sec * sec * path / (p / p0);
        // A fitted emission of zero gives no usable factor.
        if (!std::isfinite(profile[i])) return st_error(status, ST_QTO + 1014, pos);
    }
}

// Multiplies each pixel of the region, in place, by the profile factor at that pixel's radius from
// the centre. The radius is measured in x-pixel units, so the y offset is scaled by y_pixel_size /
// x_pixel_size. Pixel coordinates are offset by 0.5 before subtracting the centre.
void qto_calflatfield(int n, const float* profile, float x_centre, float y_centre, float x_pixel_size,
                      float y_pixel_size, const QtoSizes& sizes, const QtoRegion& region, float* data,
                      std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_CALFLATFIELD V0.1 ";
    if (qto_region_bad(sizes, region, pos, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = region.xstrelm, ystrelm = region.ystrelm, xendelm = region.xendelm, yendelm = region.yendelm;
    if (n < 1) return st_error(status, ST_QTO + 17, pos);
    if (!(x_pixel_size > 0.0f) || !(y_pixel_size > 0.0f)) return st_error(status, ST_QTO + 21, pos);

    // Two-dimensional view over the caller's array with its full declared dimensions. Writes
    // through it change data directly.
    Array2<float> d(data, xmaxdat, ymaxdat);
    for (int y = ystrelm; y <= yendelm; ++y) {
        const float dy = (static_cast<float>(y) - y_centre - 0.5f) * y_pixel_size;
        for (int x = xstrelm; x <= xendelm; ++x) {
            const float dx = (static_cast<float>(x) - x_centre - 0.5f) * x_pixel_size;
            const float r = std::sqrt(dx * dx + dy * dy) / x_pixel_size;
            // Nearest whole radius, halves away from zero, within 1 .. N.
            const int k = r < static_cast<float>(n) ? std::max(1, static_cast<int>(std::lround(r))) : n;
            // For example, r = 2.5 uses profile[3], and r = 0.3 rounds to 0 and is raised to
            // profile[1]. Any r of n or more uses profile[n], so profile[0] is never read here.
            d(x, y) *= profile[k];
        }
    }
}

// Checks that n lies within 1..maxdat. It then passes the first n axis values, with axis[0] and
// axis[n - 1] as the range, and factor to ma_1dintercorr, which updates values.
void qto_fltfield(int maxdat, int n, float factor, const float* axis, float* values, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_FLTFIELD V0.2 ";
    if (st_bad(status, pos)) return;
    if (maxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (n < 1 || n > maxdat) return st_error(status, ST_QTO + 5, pos);
    ma_1dintercorr(maxdat, 1, n, axis[0], axis[n - 1], factor, axis, values, status);
    if (status != STATUS_GOOD) return st_save(pos);
}

// Runs the dialogue in a fixed order. It reads and fits the emission scan, then asks for the
// centre, distance, pixel sizes and absorption. Last it builds the profile and corrects data in
// place. The pixel sizes are passed by reference in metres, and the caller's values are replaced
// by the answers.
void qto_flatfield(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   float& x_pixel_size, float& y_pixel_size, float* data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_FLATFIELD V0.13";
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    FlatFieldBlock& s = flat_field;
    // Only the very first run, or the first after a reset, defaults the centre to the middle of
    // the region. Later runs offer the previous answer.
    if (s.first_call) {
        s.x_centre = static_cast<float>(xstrelm + xendelm) / 2.0f;
        s.y_centre = static_cast<float>(ystrelm + yendelm) / 2.0f;
        s.first_call = false;
    }

    // The fit needs a square work table with one row and column more than the largest number of
    // coefficients.
    constexpr int ROWS = MAX_COEFFS + 1;
    IoBlock<float> angles(MAX_SCAN, status), intensities(MAX_SCAN, status), weights(MAX_SCAN, status);
    IoBlock<float> table(std::int64_t{ROWS} * ROWS, status), residuals(ROWS, status), coefficients(ROWS, status);
    // A failure of any of the six allocations lands here. The message uses its own good status so
    // that it is still written while status is bad.
    if (status != STATUS_GOOD) {
        std::int32_t ok = STATUS_GOOD;
        io_write("ERROR: No enough virtual memory for operation", ok);
        return st_save(pos);
    }

    const std::string explanation[] = {
        "INFO: You are required to input  a  file which contains a list of angles",
        "      in degrees and intensity values,  for  the  emission of the flood-",
        "      field source as a function of angle.  This will be used to correct",
        "      the \"flood-field\" image to  a  \"flat-field\" image.  Normally,  the",
        "      angles will vary from slightly above 0.0 to 30 degrees or so. Zero",
        "      degrees is generally missing because  of  the beam-stop.  You  are",
        "      advised not  to  input values which were behind the beam-stop,  as",
        "      this is likely to cause a dis-continuity in  the data.  This  dis-",
        "      continuity would cause problems with the fitting and interpolation",
        "      of the data. ",
        "",
        "      (Previous,  various options were available to treat such scan data",
        "      here.   These  have  been  removed,  but  the  same facilities are",
        "      available in the main menu.)",
    };
    for (const std::string& line : explanation) io_write(line, status);

    // The emission scan, in order of angle, and its fit.
    int num_points = 0;
    std::string title;
    fio_in_freeformat("Enter name of file containing 1-D 2-theta scan of source", MAX_SCAN, num_points,
                      angles.data(), intensities.data(), title, status);
    // Sorts the angles and their intensities together, so the fit receives the scan in order of
    // angle.
    ma_sort(MAX_SCAN, num_points, angles.data(), intensities.data(), status);
    float xmin = 0.0f, xmax = 0.0f;
    int order = 0;
    // Besides the coefficients, the fit returns the fitted range xmin..xmax and the order used.
    // These are needed later to evaluate the polynomial.
    qto_polynomial(0, {MAX_SCAN, num_points, angles.data(), intensities.data()}, MAX_COEFFS, weights.data(),
                   table.data(), residuals.data(), xmin, xmax, order, coefficients.data(), status);
    if (status != STATUS_GOOD) return st_save(pos);

    const std::string x_help[] = {"Enter X-coordinate of centre flat-field measurement"};
    const std::string y_help[] = {"Enter Y-coordinate of centre of flat-field measurement"};
    io_inpr(false, 0.0f, 0.0f, true, "FLAT-FIELD CENTRE X-COORDINATE ", 1, x_help, 1, real_error, s.x_centre,
            status);
    io_inpr(false, 0.0f, 0.0f, true, "FLAT-FIELD CENTRE Y-COORDINATE ", 1, y_help, 1, real_error, s.y_centre,
            status);
    if (status != STATUS_GOOD) return st_save(pos);

    const std::string banner = "NOTE: !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!! !!!!!!";
    io_write(banner, status);
    io_write("NOTE: UNITS OF SAMPLE DETECTOR DISTANCE HAVE CHANGED TO MILLIMETRES", status);
    io_write(banner, status);
    const std::string distance_help[] = {"Enter distance from centre of sample to detector (millimetres)"};
    // The distance is stored in metres but asked in millimetres. For example, the initial 0.25 m
    // is offered as 250.
    float millimetres = s.distance * 1000.0f;
    io_inpr(true, 0.001f, 1000000.0f, true, "SAMPLE: DETECTOR DISTANCE (MILLIMETRES)", 1, distance_help, 1,
            real_error, millimetres, status);
    if (status != STATUS_GOOD) return st_save(pos);
    s.distance = millimetres / 1000.0f;

    const std::string xsize_help[] = {"Enter X-size of one pixel in microns"};
    const std::string ysize_help[] = {"Enter Y-size of one pixel in microns"};
    // The pixel size is held in metres and shown in microns. For example, 1.0e-4 m is offered as
    // 100.
    float microns = x_pixel_size * 1.0e6f;
    io_inpr(true, 0.001f, 10000.0f, true, "PIXEL X-SIZE (MICRONS)", 1, xsize_help, 1, real_error, microns, status);
    if (status != STATUS_GOOD) return st_save(pos);
    x_pixel_size = microns / 1.0e6f;
    microns = y_pixel_size * 1.0e6f;
    io_inpr(true, 0.001f, 10000.0f, true, "PIXEL Y-SIZE (MICRONS)", 1, ysize_help, 1, real_error, microns, status);
    if (status != STATUS_GOOD) return st_save(pos);
    y_pixel_size = microns / 1.0e6f;

    const std::string absorption_help[] = {
        "Enter fractional absorption; to be used to calculate off-axis absorption",
        "correction. If no off-axis correction is required enter 0.0. If",
        "off-axis correction is required enter the on-axis axis absorption as a",
        "fraction e.g. If the transmission is 80% enter 0.2 for the absorption."};
    // The range 0..1 follows the absorption help text. An answer of 0 makes the path term in
    // qto_calprofile equal 1.
    io_inpr(true, 0.0f, 1.0f, true, "ON-AXIS ABSORPTION (FOR OFF-AXIS CORRECTION)", 4, absorption_help, 1,
            real_error, s.absorption, status);
    if (status != STATUS_GOOD) return st_save(pos);

    // The radial profile to the farthest corner, then the correction.
    int n = 0;
    // A radius too long to index is reported as a memory failure with an I/O error code.
    if (!qto_profile_points(s.x_centre, s.y_centre, xstrelm, ystrelm, xendelm, yendelm, n)) {
        std::int32_t ok = STATUS_GOOD;
        io_write("ERROR: No enough virtual memory for operation", ok);
        return st_error(status, ST_IO + 1002, pos);
    }
    // n + 1 entries, because qto_calprofile writes indices 0 through n.
    IoBlock<float> profile(std::int64_t{n} + 1, status);
    if (status != STATUS_GOOD) {
        std::int32_t ok = STATUS_GOOD;
        io_write("ERROR: No enough virtual memory for operation", ok);
        return st_save(pos);
    }
    qto_calprofile(xmin, xmax, ROWS, order, coefficients.data(), s.distance, x_pixel_size, s.absorption, n,
                   profile.data(), status);
    qto_calflatfield(n, profile.data(), s.x_centre, s.y_centre, x_pixel_size, y_pixel_size, {xmaxdat, ymaxdat},
                     {xstrelm, ystrelm, xendelm, yendelm}, data, status);
    // A single status check covers both the profile and the correction steps.
    if (status != STATUS_GOOD) return st_save(pos);
    // The result replaces the input image in the current data array.
    io_write("NOTE: Corrected flat-field is in the current data array (don't EXCHANGE)", status);
}
