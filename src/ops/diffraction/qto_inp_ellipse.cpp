// The first ring of the tilt refinement from the beam-centre menu and two
// clicks (qto_inp_ellipse). Keeps no state.
#include "ops/diffraction/qto_beamcentre.hpp"
#include "ops/diffraction/qto_powderrings.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma_geometry.hpp"

#include <cmath>

namespace {

// One click on the displayed image, in metres; false when none was given.
bool one_click(const QtoSizes& sizes, const QtoDataSet& set, const MaskByte* mask, std::string_view prompt,
               int num_info, const std::string info[], float& x, float& y, std::int32_t& status)
{
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = set.xstrelm, ystrelm = set.ystrelm, xendelm = set.xendelm, yendelm = set.yendelm;
    const float *data = set.data, *x_axis = set.xaxis, *y_axis = set.yaxis;
    const float xps = set.x_pixel_size, yps = set.y_pixel_size;
    // These are one-element arrays, because the call below is limited to one coordinate and
    // reports the count actually given in num.
    float cx[1] = {0.0f}, cy[1] = {0.0f};
    int num = 1;
    gs_inps_fcoordinates(true, false, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask, x_axis, y_axis,
                         set.title, set.xlabel, set.ylabel, set.zlabel, prompt, num_info, info, false, 1, num, cx, cy,
                         status);
    // A count below 1 means the user gave no click.
    if (status != STATUS_GOOD || num < 1) return false;
    float px = 0.0f, py = 0.0f;
    // The data coordinate is mapped through the axis values to a pixel coordinate and then scaled
    // by the pixel size. For example, pixel 100.5 with 1.0e-4 gives 0.01005.
    ma_dc2pixc(xmaxdat, xendelm, x_axis, cx[0], px, status);
    ma_dc2pixc(ymaxdat, yendelm, y_axis, cy[0], py, status);
    x = px * xps;
    y = py * yps;
    return status == STATUS_GOOD;
}

} // namespace

// The image is shown and the beam-centre menu is run with the mask. The ring in first is filled
// from the fit or from a click on a powder ring. A second click sets the search half-width w.
// return_code is 0 on success and -1 when no peak or no click was given. A bad status from the
// menu also sets -1; a bad status from a click leaves return_code at 0.
void qto_inp_ellipse(bool info, const QtoSizes& sizes, const QtoDataSet& set, const MaskByte* mask,
                     QtoGeometry& geometry, int& return_code, QtoRingEllipse& first, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_INP_ELLIPSE V0.3 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = set.xstrelm, ystrelm = set.ystrelm, xendelm = set.xendelm, yendelm = set.yendelm;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    if (xstrelm < 1 || xendelm < xstrelm || xendelm > xmaxdat) return st_error(status, ST_QTO + 5, pos);
    if (ystrelm < 1 || yendelm < ystrelm || yendelm > ymaxdat) return st_error(status, ST_QTO + 6, pos);
    const float x_pixel_size = set.x_pixel_size;
    float &x_beam_centre = first.x_centre, &y_beam_centre = first.y_centre;
    float &radius1 = first.radius1, &radius2 = first.radius2, &angle = first.angle, &w = first.w;
    auto redisplay = [&]() {
        gs_2dmimage(true, xmaxdat, ymaxdat, set.data, mask, set.xaxis, set.yaxis, xstrelm, ystrelm, xendelm, yendelm,
                    set.title, set.xlabel, set.ylabel, set.zlabel, status);
    };
    redisplay();
    // This is reset before the menu, so every path below starts from success.
    return_code = 0;
    QtoBeamCentreFit fit;
    qto_beamcentre(true, true, sizes, set, mask, info, geometry, fit, status);
    const int method = fit.method;
    x_beam_centre = fit.x_centre;
    y_beam_centre = fit.y_centre;
    // Radii and angle come from the fit only for the two fitting methods. Any other method leaves
    // them to the click below.
    if (method == QTO_BEAM_CIRCLE || method == QTO_BEAM_ELLIPSE) {
        radius1 = fit.radius1;
        radius2 = fit.radius2;
        angle = fit.angle;
    }
    // This returns with the centre already copied into first.
    if (status != STATUS_GOOD || method == QTO_BEAM_NO_PEAK) {
        return_code = -1;
        return;
    }
    // Only these two methods redraw the image before the ring click.
    if (method == QTO_BEAM_NO_CHANGE || method == QTO_BEAM_KEYBOARD) redisplay();
    // A circle is stored as an ellipse with equal radii and no rotation.
    if (method == QTO_BEAM_CIRCLE) {
        radius2 = radius1;
        angle = 0.0f;
    } else if (method != QTO_BEAM_ELLIPSE) {
        const std::string lines[] = {"Click on initial powder ring to be used for",
                                     "determining the tilt/ beam centre."};
        float x = 0.0f, y = 0.0f;
        if (!one_click(sizes, set, mask, "CLICK ON POWDER RING TO FIT", 2, lines, x, y, status)) {
            if (status == STATUS_GOOD) return_code = -1; // no ring given
            return;
        }
        // The clicked point is in the same units as the fitted centre. For example, centre (0.05,
        // 0.05) and click (0.08, 0.09) give a radius of 0.05.
        radius1 = radius2 = static_cast<float>(std::hypot(x - x_beam_centre, y - y_beam_centre));
        angle = 0.0f;
    }
    qto_ellipse(x_pixel_size, set.y_pixel_size, x_beam_centre, y_beam_centre, radius1, radius2, angle, 3, status);
    const std::string limit[] = {"Click on a coordinate to define one side of",
                                 "theprofile search limit. The search limit will",
                                 "be symmetric either side of ring positions.",
                                 "Ideally the whole of the choosen powder rings",
                                 "should lie within the search annuli. Similarly",
                                 "other rings should not enter the search region.",
                                 "However a double ring which lies completely",
                                 "within the search region may be fitted",
                                 "successfully provided that the intensities of",
                                 "the two components are constant around the",
                                 "azimuth or vary together."};
    float x = 0.0f, y = 0.0f;
    if (!one_click(sizes, set, mask, "CLICK ON RING PROFILE SEARCH LIMIT ", 11, limit, x, y, status)) {
        if (status == STATUS_GOOD) return_code = -1; // no search limit given
        return;
    }
    // std::abs makes a click inside or outside the ring give the same width. For example, a point
    // 0.055 from a centre whose ring has radius 0.05 gives w = 0.005.
    w = static_cast<float>(std::abs(std::hypot(x - x_beam_centre, y - y_beam_centre) - radius1));
    // Without info nothing is reported.
    if (!info) return;
    io_write(" ", status);
    // w is reported in mm (× 1000) and in X pixels (÷ x_pixel_size). For example, 0.005 with
    // 1.0e-4 gives 5.000 mm and 50.00 pixels.
    io_write("INFO: The search distance either side of the powder rings (mm) = " + io_fmt_f(w * 1000.0, 7, 3), status);
    io_write("INFO: The search distance either side of the powder rings (X-pixels) = " +
                 io_fmt_f(w / x_pixel_size, 7, 2),
             status);
}
