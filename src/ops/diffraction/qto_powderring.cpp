// RING (ADD POWDER RING): the dialogue of a synthetic powder ring
// (qto_powderring). Owns the block of its remembered answers: its copy of
// the experimental geometry, the ring's 2-theta, intensity and width.
#include "ops/diffraction/qto_powderring.hpp"

#include "menu/qto_calling.hpp"
#include "ops/diffraction/qto_geometry.hpp"
#include "ops/display/qto_synthetic.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"

namespace {

struct QtoPowderRingState {
    QtoGeometry geometry;                       // beam centre 0, 0; 0.2 m; 1.488 Angstrom; no tilt
    float two_theta = 5.0f / (180.0f / QTO_PI); // radians
    float intensity = 500.0f;
    float width = 2.0f; // X pixels
};

QtoPowderRingState ring;

constexpr float DEGREES = 180.0f / QTO_PI;

void ask_real(bool range, float lo, float hi, std::string_view prompt, std::string_view help, float& value,
              std::int32_t& status)
{
    const std::string h[] = {std::string(help)};
    const std::string e[] = {"Must be valid real number"};
    gs_ask(false, range, lo, hi, true, prompt, 1, h, 1, e, value, status);
}

} // namespace

void qto_powderring_reset_for_tests()
{
    ring = QtoPowderRingState{};
}

void qto_powderring(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, float& x_pixel_size,
                    float& y_pixel_size, float* data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_POWDERRING V0.7 ";
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    QtoGeometry& g = ring.geometry;
    qto_inq_geometry(g, status);
    qto_inp_pixelsizes(false, x_pixel_size, y_pixel_size, status);
    qto_inp_beamcentre(false, g.x_beam_centre, g.y_beam_centre, status);
    qto_inp_sampledistance(false, g.sample_distance, status);
    qto_inp_detectortilt(false, g.tilt_rotation, g.tilt_angle, status);

    float degrees = ring.two_theta * DEGREES;
    ask_real(true, 0.0f, 90.0f, "OPENING ANGLE OF DIFFRACTION RING (DEGREES)",
             "Enter 2 theta angle of diffraction ring (degrees)", degrees, status);
    if (status == STATUS_GOOD) ring.two_theta = degrees / DEGREES;
    ask_real(false, 0.0f, 0.0f, "PEAK MAXIMUM INTENSITY", "Enter maximum intensity of powder diffraction ring",
             ring.intensity, status);
    ask_real(true, 0.0f, QTO_NO_LIMIT, "STANDARD DEVIATION WIDTH (X-PIXELS) OF RADIAL PROFILE",
             "Radial peak width of diffraction ring in pixel units", ring.width, status);
    if (status != STATUS_GOOD) return;

    // The kernel's data set: the region, the pixel sizes and the values.
    QtoDataSet set;
    set.set_roi({xstrelm, ystrelm, xendelm, yendelm});
    set.x_pixel_size = x_pixel_size;
    set.y_pixel_size = y_pixel_size;
    set.data = data;
    qto_addpowderring({xmaxdat, ymaxdat}, set, g, ring.two_theta, ring.intensity, ring.width * x_pixel_size, status);
    qto_set_geometry(g, status);
}
