// GEOMETRY: the whole experimental geometry set in one go (qto_geometry).
// Keeps no state.
#include "ops/diffraction/qto_beamcentre.hpp"

#include "io/io.hpp"
#include "ops/diffraction/qto_geometry.hpp"

// The region is checked to lie inside the program arrays. Defaults are set and then replaced by
// what qto_inq_geometry reads. The beam centre comes from its menu, and the rest of the values
// come either from terminal questions or from the form. The result is stored with
// qto_set_geometry. The pixel sizes live in the data set and are edited there in place.
void qto_geometry(bool gui, const QtoSizes& sizes, QtoDataSet& data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_GEOMETRY V0.3 ";
    if (st_bad(status, pos)) return;
    if (sizes.xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (sizes.ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    if (data.xstrelm < 1 || data.xendelm < data.xstrelm || data.xendelm > sizes.xmaxdat)
        return st_error(status, ST_QTO + 5, pos);
    if (data.ystrelm < 1 || data.yendelm < data.ystrelm || data.yendelm > sizes.ymaxdat)
        return st_error(status, ST_QTO + 6, pos);
    float &x_pixel_size = data.x_pixel_size, &y_pixel_size = data.y_pixel_size;

    QtoGeometry g;
    // The default beam centre is the middle of the region: for xstrelm 1 and xendelm 1024 it is
    // 512.5.
    g.x_beam_centre = static_cast<float>(data.xstrelm + data.xendelm) * 0.5f;
    g.y_beam_centre = static_cast<float>(data.ystrelm + data.yendelm) * 0.5f;
    // The defaults are in metres: 0.2 is 200 mm, and 1.488e-10 is 1.488 Angstroms.
    g.sample_distance = 0.2f;
    g.wavelength = 1.488e-10f;
    g.tilt_rotation = g.tilt_angle = g.detector_rotation = 0.0f;
    qto_inq_geometry(g, status);

    // The beam centre through its menu (no mask shown).
    QtoBeamCentreFit fit;
    // The menu is given no mask, and it updates the beam centre and other fields in g.
    qto_beamcentre(gui, false, sizes, data, nullptr, true, g, fit, status);

    if (!gui) {
        qto_inp_wavelength(gui, g.wavelength, status);
        qto_inp_sampledistance(gui, g.sample_distance, status);
        qto_inp_pixelsizes(gui, x_pixel_size, y_pixel_size, status);
        qto_inp_detectortilt(gui, g.tilt_rotation, g.tilt_angle, status);
        // The detector rotation is asked only on the terminal path; the form has no row for it. It
        // is shown in degrees within ±360 and converted back only on a good status.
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
    // This runs on both paths, so the values from the questions or the form are stored as one set
    // of seven keys.
    qto_set_geometry(g, status);
    if (status != STATUS_GOOD) st_save(pos);
}
