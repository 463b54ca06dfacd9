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
bool one_click(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* x_axis,
               const float* y_axis, const float* data, const MaskByte* mask, std::string_view title,
               std::string_view xlabel, std::string_view ylabel, std::string_view zlabel, std::string_view prompt,
               int num_info, const std::string info[], float xps, float yps, float& x, float& y,
               std::int32_t& status)
{
    float cx[1] = {0.0f}, cy[1] = {0.0f};
    int num = 1;
    gs_inps_fcoordinates(true, false, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask, x_axis,
                         y_axis, title, xlabel, ylabel, zlabel, prompt, num_info, info, false, 1, num, cx, cy, status);
    if (status != STATUS_GOOD || num < 1) return false;
    float px = 0.0f, py = 0.0f;
    ma_dc2pixc(xmaxdat, xendelm, x_axis, cx[0], px, status);
    ma_dc2pixc(ymaxdat, yendelm, y_axis, cy[0], py, status);
    x = px * xps;
    y = py * yps;
    return status == STATUS_GOOD;
}

} // namespace

void qto_inp_ellipse(bool info, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                     const float* x_axis, const float* y_axis, const float* data, const MaskByte* mask,
                     std::string_view title, std::string_view xlabel, std::string_view ylabel,
                     std::string_view zlabel, float x_pixel_size, float y_pixel_size, int& return_code,
                     float& x_beam_centre, float& y_beam_centre, float& radius1, float& radius2, float& angle,
                     float& w, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_INP_ELLIPSE V0.3 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    if (xstrelm < 1 || xendelm < xstrelm || xendelm > xmaxdat) return st_error(status, ST_QTO + 5, pos);
    if (ystrelm < 1 || yendelm < ystrelm || yendelm > ymaxdat) return st_error(status, ST_QTO + 6, pos);
    auto redisplay = [&]() {
        gs_2dmimage(true, xmaxdat, ymaxdat, data, mask, x_axis, y_axis, xstrelm, ystrelm, xendelm, yendelm, title,
                    xlabel, ylabel, zlabel, status);
    };
    redisplay();
    return_code = 0;
    int method = QTO_BEAM_NO_CHANGE;
    float error = 0.0f;
    qto_beamcentre(true, true, xmaxdat, ymaxdat, data, mask, x_axis, y_axis, xstrelm, ystrelm, xendelm, yendelm,
                   title, xlabel, ylabel, zlabel, x_pixel_size, y_pixel_size, info, method, x_beam_centre,
                   y_beam_centre, radius1, radius2, angle, error, status);
    if (status != STATUS_GOOD || method == QTO_BEAM_NO_PEAK) {
        return_code = -1;
        return;
    }
    if (method == QTO_BEAM_NO_CHANGE || method == QTO_BEAM_KEYBOARD) redisplay();
    if (method == QTO_BEAM_CIRCLE) {
        radius2 = radius1;
        angle = 0.0f;
    } else if (method != QTO_BEAM_ELLIPSE) {
        const std::string lines[] = {"Click on initial powder ring to be used for",
                                     "determining the tilt/ beam centre."};
        float x = 0.0f, y = 0.0f;
        if (!one_click(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis, data, mask, title, xlabel,
                       ylabel, zlabel, "CLICK ON POWDER RING TO FIT", 2, lines, x_pixel_size, y_pixel_size, x, y,
                       status)) {
            if (status == STATUS_GOOD) return_code = -1; // no ring given
            return;
        }
        radius1 = radius2 = static_cast<float>(std::hypot(x - x_beam_centre, y - y_beam_centre));
        angle = 0.0f;
    }
    qto_ellipse(x_pixel_size, y_pixel_size, x_beam_centre, y_beam_centre, radius1, radius2, angle, 3, status);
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
    if (!one_click(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis, data, mask, title, xlabel,
                   ylabel, zlabel, "CLICK ON RING PROFILE SEARCH LIMIT ", 11, limit, x_pixel_size, y_pixel_size, x, y,
                   status)) {
        if (status == STATUS_GOOD) return_code = -1; // no search limit given
        return;
    }
    w = static_cast<float>(std::abs(std::hypot(x - x_beam_centre, y - y_beam_centre) - radius1));
    if (!info) return;
    io_write(" ", status);
    io_write("INFO: The search distance either side of the powder rings (mm) = " + io_fmt_f(w * 1000.0, 7, 3), status);
    io_write("INFO: The search distance either side of the powder rings (X-pixels) = " +
                 io_fmt_f(w / x_pixel_size, 7, 2),
             status);
}
