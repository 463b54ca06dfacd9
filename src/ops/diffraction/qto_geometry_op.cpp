// GEOMETRY: the whole experimental geometry set in one go (qto_geometry).
// Keeps no state.
#include "ops/diffraction/qto_beamcentre.hpp"

#include "io/io.hpp"
#include "ops/diffraction/qto_geometry.hpp"

void qto_geometry(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  const float* data, const float* x_axis, const float* y_axis, std::string_view title,
                  std::string_view xlabel, std::string_view ylabel, std::string_view zlabel, float& x_pixel_size,
                  float& y_pixel_size, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_GEOMETRY V0.3 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    if (xstrelm < 1 || xendelm < xstrelm || xendelm > xmaxdat) return st_error(status, ST_QTO + 5, pos);
    if (ystrelm < 1 || yendelm < ystrelm || yendelm > ymaxdat) return st_error(status, ST_QTO + 6, pos);

    QtoGeometry g;
    g.x_beam_centre = static_cast<float>(xstrelm + xendelm) * 0.5f;
    g.y_beam_centre = static_cast<float>(ystrelm + yendelm) * 0.5f;
    g.sample_distance = 0.2f;
    g.wavelength = 1.488e-10f;
    g.tilt_rotation = g.tilt_angle = g.detector_rotation = 0.0f;
    qto_inq_geometry(g, status);

    // The beam centre through its menu, in metres.
    float xb = g.x_beam_centre * x_pixel_size, yb = g.y_beam_centre * y_pixel_size;
    int method = 0;
    float radius1 = 0.0f, radius2 = 0.0f, angle = 0.0f, error = 0.0f;
    qto_beamcentre(gui, false, xmaxdat, ymaxdat, data, nullptr, x_axis, y_axis, xstrelm, ystrelm, xendelm, yendelm,
                   title, xlabel, ylabel, zlabel, x_pixel_size, y_pixel_size, true, method, xb, yb, radius1, radius2,
                   angle, error, status);
    g.x_beam_centre = xb / x_pixel_size;
    g.y_beam_centre = yb / y_pixel_size;

    if (!gui) {
        qto_inp_wavelength(gui, g.wavelength, status);
        qto_inp_sampledistance(gui, g.sample_distance, status);
        qto_inp_pixelsizes(gui, x_pixel_size, y_pixel_size, status);
        qto_inp_detectortilt(gui, g.tilt_rotation, g.tilt_angle, status);
        float degrees = g.detector_rotation * 180.0f / QTO_PI;
        const std::string help[] = {"Rotation angle FROM ideal X-axis (synchrotron plane) TO actual detector X-axis"};
        const std::string error_line[] = {"Must be within given range"};
        io_inpr(true, -360.0f, 360.0f, true, "ROTATION OFFSET ANGLE OF DETECTOR (DEGREES)", 1, help, 1, error_line,
                degrees, status);
        if (status == STATUS_GOOD) g.detector_rotation = degrees * QTO_PI / 180.0f;
    } else {
        qto_gui_geometry(x_pixel_size, y_pixel_size, g.sample_distance, g.wavelength, g.x_beam_centre, g.y_beam_centre,
                         g.tilt_rotation, g.tilt_angle, status);
    }
    qto_set_geometry(g, status);
    if (status != STATUS_GOOD) st_save(pos);
}
