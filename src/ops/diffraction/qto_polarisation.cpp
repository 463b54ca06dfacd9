// POLARISATION EFFECT: the region of an image multiplied by the
// polarisation factor of an untilted detector (qto_polarisation with its
// control form, and the kernel qto_cal_polarisation). Keeps the
// factor, beam centre and distance of the last call for the run; the beam
// centre and distance are taken from the stored geometry at every call.
#include "ops/diffraction/qto_dif_internal.hpp"
#include "ops/diffraction/qto_rings.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"

#include <array>
#include <cmath>

namespace {

// Remembered answers for the run: the factor offered as the form's default, and a geometry copy.
// The form's edits to the beam centre and distance are kept only here and are not written back to
// the stored geometry.
struct QtoPolarisationState {
    float polarisation = 0.96f;
    QtoGeometry geometry{0.0f, 0.0f, 0.0f}; // the beam centre (pixels) and distance (metres)
};

// One instance shared by every call of qto_polarisation; the test reset replaces it with the start
// values.
QtoPolarisationState state;

// The information text of the form.
const std::string POLARISATION_HELP[] = {
    "--------------------------------------------------------",
    "         POLARISATION EFFECT Command Form Help",
    "--------------------------------------------------------",
    "",
    "The POLARISATION EFFECT command applies the effect of",
    "polarisation to the intensities of the active data",
    "region, reducing them as a polarised beam scattered by",
    "the sample would. It is meant for simulating data.",
    "",
    "The effect applies to Bragg scattering, but not for",
    "example to fluorescence. It is purely geometrical: the",
    "wavelength does not matter, only the scattering angle",
    "and the azimuth of each pixel seen from the beam centre.",
    "",
    "The form has the following fields:",
    "",
    "POLARISATION: The polarisation factor, the ratio of",
    "horizontal to vertical polarisation defined as",
    "(I_h - I_v) / (I_h + I_v). It lies between -1.0 and",
    "1.0; a beam polarised horizontally gives values close",
    "to 1.0.",
    "",
    "X PIXEL SIZE: The size of a pixel in the X-direction",
    "(horizontally) in microns.",
    "",
    "Y PIXEL SIZE: The size of a pixel in the Y-direction",
    "(vertically) in microns.",
    "",
    "DISTANCE: The distance from the sample to the detector",
    "in millimetres.",
    "",
    "X-BEAM CENTRE: The X-pixel coordinate of the centre of",
    "the direct beam, in pixel coordinates.",
    "",
    "Y-BEAM CENTRE: The Y-pixel coordinate of the centre of",
    "the direct beam, in pixel coordinates.",
    "",
    "--------------------------------------------------------",
    "                 END OF HELP TEXT",
    "--------------------------------------------------------",
};

} // namespace

// Puts the factor back to 0.96 and the geometry copy back to zeros. Used by tests only.
void qto_polarisation_reset_for_tests()
{
    state = QtoPolarisationState{};
}

// Scales each pixel of the inclusive region by the polarisation factor of its 2-theta and azimuth.
// When variances are given, each is scaled by the square of that factor. A bad incoming status
// returns at once with nothing changed.
void qto_cal_polarisation(float polarisation, const QtoGeometry& geometry, float x_pixel_size, float y_pixel_size,
                          const QtoSizes& sizes, const QtoRegion& region, float* data, float* variances,
                          std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_CAL_POLARISATION V0.1 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = region.xstrelm, ystrelm = region.ystrelm, xendelm = region.xendelm, yendelm = region.yendelm;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    // Refuses a start below 1, a start after the end, or an end past the declared size with ST_QTO
    // + 5. For example, X limits 1..512 on an xmaxdat of 256 fail here.
    if (xstrelm < 1 || xstrelm > xendelm || xendelm > xmaxdat) return st_error(status, ST_QTO + 5, pos);
    if (ystrelm < 1 || ystrelm > yendelm || yendelm > ymaxdat) return st_error(status, ST_QTO + 6, pos);

    // Works on a copy with both tilt values zeroed, so the factor is always that of an untilted
    // detector. The caller's geometry keeps its tilt.
    QtoGeometry g = geometry;
    g.tilt_rotation = 0.0f;
    g.tilt_angle = 0.0f;
    // Built once from the geometry and pixel sizes. qto_cone_pixel then gives each pixel's cos^2
    // 2-theta and azimuth from it.
    const QtoCone cone = qto_cone(g, x_pixel_size, y_pixel_size);
    Array2<float> d(data, xmaxdat, ymaxdat);
    // Goes row by row with X fastest, the order of the column-major arrays.
    for (int j = ystrelm; j <= yendelm; ++j)
        for (int i = xstrelm; i <= xendelm; ++i) {
            const QtoConePoint p = qto_cone_pixel(cone, i, j);
            const double factor = qto_polarisation_factor(polarisation, p.cos2_two_theta, p.azimuth);
            // The factor is worked out in double; only the product is rounded back to float.
            d(i, j) = static_cast<float>(d(i, j) * factor);
            // Scaling a value by f scales its variance by f squared. For example, a factor of 0.9
            // leaves 81 per cent of the variance. With a null pointer only the data change.
            if (variances != nullptr) {
                Array2<float> v(variances, xmaxdat, ymaxdat);
                v(i, j) = static_cast<float>(v(i, j) * factor * factor);
            }
        }
}

// Reads the stored geometry, asks the control form and applies the factor to the region. Only the
// declared sizes are checked here; the region limits are checked by qto_cal_polarisation. Pixel
// sizes are held in metres but entered in microns.
void qto_polarisation(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                      float& x_pixel_size, float& y_pixel_size, bool variances_exist, float* data,
                      float* variances, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_POLARISATION V0.2 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);

    QtoGeometry& g = state.geometry;
    // Fills the copy's beam centre and distance from the stored geometry before they become the
    // form's defaults.
    qto_inq_geometry(g, status);
    if (status != STATUS_GOOD) return;

    // Defaults are shown in form units: pixel sizes in microns (1.0e-4 m shows as 100) and the
    // distance in millimetres. The factor is limited to -1..1; the beam-centre rows have no range
    // check.
    std::array<GsFormRow, 6> form = {{
        {"POLARISATION", GS_FORM_REAL, "POLARISATION FACTOR", "Enter ratio of horizontal to vertical polarisation",
         true, 0, 0, -1.0f, 1.0f, 0, false, state.polarisation},
        {"X PIXEL SIZE", GS_FORM_REAL, "SIZE OF PIXEL IN X-DIRECTION (MICRONS)",
         "Enter horizontal size of pixelsin microns", true, 0, 0, 1.0e-4f, 1.0e6f, 0, false, x_pixel_size * 1.0e6f},
        {"Y PIXEL SIZE", GS_FORM_REAL, "SIZE OF PIXEL IN Y-DIRECTION (MICRONS)",
         "Enter vertical size of pixelsin microns", true, 0, 0, 1.0e-4f, 1.0e6f, 0, false, y_pixel_size * 1.0e6f},
        {"DISTANCE", GS_FORM_REAL, "SAMPLE TO \"DETECTOR\" DISTANCE (MM)", "Enter sample to detector distance (mm)",
         true, 0, 0, 0.1f, 10000.0f, 0, false, g.sample_distance * 1000.0f},
        {"X-BEAM CENTRE", GS_FORM_REAL, "X-PIXEL COORDINATE OF DIRECT BEAM",
         "Enter X-pixel coordinate of centre of the direct beam", false, 0, 0, 0.0f, 0.0f, 0, false, g.x_beam_centre},
        {"Y-BEAM CENTRE", GS_FORM_REAL, "Y-PIXEL COORDINATE OF DIRECT BEAM",
         "Enter Y-pixel coordinate of centre of the direct beam", false, 0, 0, 0.0f, 0.0f, 0, false, g.y_beam_centre},
    }};
    int retstat = 0;
    static const std::string form_title[] = {"CONTROL OF POLARISATION EFFECT", "PARAMETERS"};
    gs_inp_form(form_title, POLARISATION_HELP, form, retstat, status);
    // Any non-zero form return leaves the factor, pixel sizes, geometry copy and data as they
    // were.
    if (status != STATUS_GOOD || retstat != 0) return;

    // Rows are read back by position and converted to metres. For example, 100 microns gives
    // 1.0e-4 m and 150 mm gives 0.15 m.
    state.polarisation = form[0].rvalue;
    x_pixel_size = form[1].rvalue / 1.0e6f;
    y_pixel_size = form[2].rvalue / 1.0e6f;
    g.sample_distance = form[3].rvalue / 1000.0f;
    g.x_beam_centre = form[4].rvalue;
    g.y_beam_centre = form[5].rvalue;

    // The prompt box shows the work while it runs.
    bool window = false;
    // The working message is shown only when a graphics window exists.
    gs_inq_window(window, status);
    if (window) gs_say(true, {}, {"WORKING: CALCULATING POLARISATION", "EFFECT ON INTENSITY VALUES"}, status);
    // Variances are passed only when they exist; otherwise the kernel gets null and scales the
    // data alone.
    qto_cal_polarisation(state.polarisation, g, x_pixel_size, y_pixel_size, QtoSizes{xmaxdat, ymaxdat},
                         QtoRegion{xstrelm, ystrelm, xendelm, yendelm}, data, variances_exist ? variances : nullptr,
                         status);
}
