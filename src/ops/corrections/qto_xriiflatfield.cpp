// The two-sphere model of an image-intensifier detector: qto_xriiflatfield
// asks its parameters and qto_calabsorption checks that X-rays from the
// source can reach the detection layer. The data are not changed. Owns the
// model's values kept for the run: radii, thicknesses and absorption
// coefficients of the detection and protection spheres, the source
// distance and the centre.
#include "ops/corrections/qto_corrections.hpp"
#include "ops/corrections/qto_corrections_internal.hpp"

#include "io/io.hpp"
#include "ma/ma.hpp"
#include "menu/qto_calling.hpp"

#include <algorithm>
#include <cmath>

namespace {

// These values persist between calls and are offered as the defaults of the next prompts.
struct XriiBlock {
    // On the first call only, the centre is set to the middle of the region, e.g. columns 1 to
    // 1024 give 512.5.
    bool first_call = true;
    float radius_detect = 0.4f;    // metres, outer surface of the detection sphere
    float width_detect = 0.0005f;  // its radial thickness
    float absorb_detect = 0.0f;    // per metre
    float radius_protect = 0.45f;  // outer surface of the vacuum or protection sphere
    float width_protect = 0.0008f;
    float absorb_protect = 0.0f;
    float source_distance = 0.3f;  // sample to the outer surface of the vacuum vessel
    float x_centre = 0.0f, y_centre = 0.0f; // pixel coordinates
};
XriiBlock xrii;

// Prints only and leaves the status as it is, so the caller ends without an error.
void impossible_geometry(std::int32_t& status)
{
    io_write("ERROR: The source/detector geometry is impossible, the source cannot", status);
    io_write("       be on the surface of the detection sphere", status);
}

} // namespace

void qto_xriiflatfield_reset_for_tests()
{
    xrii = XriiBlock{};
}

// Steps along the outer surface of the detection sphere by one pixel of arc and checks that the
// line from the on-axis source to each point crosses the inner surface; the absorption values and
// widths other than width_detect are not used, and PROFILE is not written.
void qto_calabsorption(float radius_detect, float width_detect, float /*absorb_detect*/, float radius_protect,
                       float /*width_protect*/, float /*absorb_protect*/, float source_distance,
                       float x_pixel_size, int n, float* /*profile*/, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_CALABSORPTION V0.3 ";
    if (st_bad(status, pos)) return;
    if (n < 1) return st_error(status, ST_QTO + 1, pos);
    if (!(radius_detect > 0.0f) || !(x_pixel_size > 0.0f)) return st_error(status, ST_QTO + 21, pos);

    // The source lies on the x axis at this distance from the sphere centre; with the defaults it
    // is 0.45 + 0.3 = 0.75, beyond the 0.4 radius.
    const float source_x = radius_protect + source_distance;
    // A source on or inside the detection sphere cannot send X-rays onto
    // it from outside.
    if (!(source_x > radius_detect)) return impossible_geometry(status);
    const float inner = radius_detect - width_detect;
    // Angle of one pixel of arc: with the defaults, 1.5e-4 / 0.4 = 3.75e-4 radians.
    const float delta = x_pixel_size / radius_detect;
    const double half_turn = static_cast<double>(QTO_PI) / delta;
    // The walk stops at half a turn or at N points, whichever comes first: pi / 3.75e-4 is about
    // 8377.6, giving 8377 when N is larger; the loop includes LAST, so it visits LAST+1 points.
    const int last = half_turn < n ? static_cast<int>(half_turn) : n;
    for (int i = 0; i <= last; ++i) {
        const float angle = static_cast<float>(i) * delta;
        const float px = radius_detect * std::cos(angle);
        const float py = radius_detect * std::sin(angle);
        bool line_ok = false;
        float slope = 0.0f, intercept = 0.0f;
        ma_slope(px, py, source_x, 0.0f, line_ok, slope, intercept, status);
        if (status != STATUS_GOOD) return st_save(pos);
        // A line that ma_slope cannot form, or one whose slope has a magnitude of at least 1.6e38,
        // is treated as an impossible geometry.
        if (!line_ok || std::fabs(slope) >= 1.6e38f) return impossible_geometry(status);
        int crossings = 0;
        float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
        ma_linecircle(slope, intercept, inner, crossings, x1, y1, x2, y2, status);
        if (status != STATUS_GOOD) return st_save(pos);
        // The message is printed and the walk ends with the status left good.
        if (crossings < 1) {
            io_write("ERROR: The detector cannot be hit by the X-ray !", status);
            return;
        }
    }
}

void qto_xriiflatfield(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                       float& x_pixel_size, float& y_pixel_size, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_XRIIFLATFIELD V0.1 ";
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    XriiBlock& s = xrii;
    if (s.first_call) {
        s.x_centre = static_cast<float>(xstrelm + xendelm) / 2.0f;
        s.y_centre = static_cast<float>(ystrelm + yendelm) / 2.0f;
        s.first_call = false;
    }
    // When both sizes are zero, 150 microns is used as the default for each.
    if (x_pixel_size == 0.0f && y_pixel_size == 0.0f) x_pixel_size = y_pixel_size = 1.5e-4f;

    io_write("INFO: The detector system is modelled by two spheres of finite thicknesses:", status);
    io_write("      an inner sphere where the X-rays are detected, and an outer sphere", status);
    io_write("      (vacuum vessel or the detector) which attenuates the X-ray prior", status);
    io_write("      to possible detection. The source position is assumed to be on-axis. ", status);
    io_write("", status);

    const std::string range_error[] = {"Must be valid real number within given range"};
    const std::string real_error[] = {"Must be valid real number"};
    const std::string radius_help[] = {
        "Enter radius of curvature of the outer surface of the X-ray detection",
        "layer. Units are in metres. (For the NARV XRII/CCD Beryllium system",
        "radius = 0.4m?\?\?, and the Aluminium system radius = 0.5m?\?\?)"};
    const std::string width_help[] = {"Enter thickness of X-ray detection layer (metres)"};
    const std::string absorb_help[] = {
        "Enter absorption coefficient for the detection layer at the photon",
        "wavelength/energy you wish to correct. The units are per metre and NOT",
        "per centimetre. If you have a value in per centimetre units you should",
        "multiply it by 100. Values for the NARV XRII/CCD system at different",
        "photon energies/wavelengths are: (to be defined)"};
    const std::string vacuum_help[] = {"Enter radius of curvature of the outer surface of the vacuum vessel",
                                       radius_help[1], radius_help[2]};
    const std::string protect_help[] = {"Enter thickness of vacuum/protection layer (metres)"};
    const std::string x_help[] = {"Enter X-coordinate of centre flat field measurement"};
    const std::string y_help[] = {"Enter Y-coordinate of centre of flat field measurement"};
    const std::string distance_help[] = {"Enter the distance from the centre of the sample to the outer edge of",
                                         "the detector vaccum vessel in metres"};
    const std::string xsize_help[] = {"Enter X-size of one raw pixel in microns"};
    const std::string ysize_help[] = {"Enter Y-size of one raw pixel in microns"};

    // All nine prompts run in turn, and the status is checked only once after them.
    io_inpr(true, 0.001f, 10.0f, true, "RADIUS OF DETECTION LAYER (OUTER SURFACE: METRES) ", 3, radius_help, 1,
            range_error, s.radius_detect, status);
    io_inpr(true, 1.0e-9f, 0.1f, true, "RADIAL THICKNESS OF DETECTION LAYER (METRES) ", 1, width_help, 1,
            range_error, s.width_detect, status);
    io_inpr(true, 1.0e-9f, 0.1f, true, "DETECTION LAYER ABSORPTION COEFFICIENT (PER METRE)", 5, absorb_help, 1,
            range_error, s.absorb_detect, status);
    io_inpr(true, 0.001f, 10.0f, true, "RADIUS OF VACUUM LAYER (OUTER SURFACE: METRES) ", 3, vacuum_help, 1,
            range_error, s.radius_protect, status);
    io_inpr(true, 1.0e-9f, 0.1f, true, "RADIAL THICKNESS OF VACCUM/PROTECTION LAYER (METRES)", 1, protect_help, 1,
            range_error, s.width_protect, status);
    io_inpr(true, 1.0e-9f, 0.1f, true, "DETECTION LAYER ABSORPTION COEFFICIENT (PER METRE)", 5, absorb_help, 1,
            range_error, s.absorb_protect, status);
    io_inpr(false, 0.0f, 0.0f, true, "FLAT FIELD CENTRE X-COORDINATE ", 1, x_help, 1, real_error, s.x_centre,
            status);
    io_inpr(false, 0.0f, 0.0f, true, "FLAT FIELD CENTRE Y-COORDINATE ", 1, y_help, 1, real_error, s.y_centre,
            status);
    io_inpr(true, 1.0e-4f, 100000.0f, true, "SAMPLE TO DETECTOR (OUTER VACUUM VESSEL) DISTANCE (METRES)", 2,
            distance_help, 1, real_error, s.source_distance, status);
    if (status != STATUS_GOOD) return st_save(pos);
    // The pixel sizes are asked in microns and converted back, e.g. 1.5e-4 m is shown as 150.
    float microns = x_pixel_size * 1.0e6f;
    io_inpr(true, 0.001f, 10000.0f, true, "RAW PIXEL X-SIZE (MICRONS)", 1, xsize_help, 1, real_error, microns,
            status);
    if (status != STATUS_GOOD) return st_save(pos);
    x_pixel_size = microns / 1.0e6f;
    microns = y_pixel_size * 1.0e6f;
    io_inpr(true, 0.001f, 10000.0f, true, "RAW PIXEL Y-SIZE (MICRONS)", 1, ysize_help, 1, real_error, microns,
            status);
    if (status != STATUS_GOOD) return st_save(pos);
    y_pixel_size = microns / 1.0e6f;

    int n = 0;
    // Failure of the point count ends the call with error ST_IO+1002.
    if (!qto_profile_points(s.x_centre, s.y_centre, xstrelm, ystrelm, xendelm, yendelm, n))
        return st_error(status, ST_IO + 1002, pos);
    // N+1 values are allocated because the absorption walk can visit points 0 to N.
    IoBlock<float> profile(std::int64_t{n} + 1, status);
    if (status != STATUS_GOOD) return st_save(pos);
    qto_calabsorption(s.radius_detect, s.width_detect, s.absorb_detect, s.radius_protect, s.width_protect,
                      s.absorb_protect, s.source_distance, x_pixel_size, n, profile.data(), status);
    if (status != STATUS_GOOD) return st_save(pos);
}
