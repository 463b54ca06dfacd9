// The experimental geometry form (qto_gui_geometry): pixel sizes,
// distance, wavelength, beam centre and tilt edited together and stored in
// the internal database: the form widget while the window is open, else
// terminal questions. Keeps no state.
#include "ops/diffraction/qto_dif_internal.hpp"
#include "ops/diffraction/qto_geometry.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"

#include <array>
#include <iterator>

namespace {

// Help pages passed to gs_inp_form for this form; they give the units the rows are shown in:
// microns, millimetres, Angstroms, pixels and degrees.
const std::string GEOMETRY_HELP[] = {
    "------------------------------------------",
    "  Welcome to the QALTO Experimental",
    "  Geometry Graphical Menu",
    "------------------------------------------",
    "",
    "This form changes the values that describe",
    "the geometry of an experiment (usually a",
    "diffraction experiment) with a flat",
    "detector mounted roughly orthogonal to a",
    "beam that passes through a sample.",
    "",
    "A detector that is not flat, or whose",
    "image is spatially distorted, should first",
    "be corrected to a regular flat grid.",
    "",
    "Not every value is needed in every",
    "context: the \"TILT\" command, for example,",
    "deduces \"TILT ROTATION\" and \"ANGLE OF",
    "TILT\" from the data itself.",
    "",
    "\"X-PIXEL SIZE\": the size of a pixel",
    "horizontally, as displayed, in microns.",
    "",
    "\"Y-PIXEL SIZE\": the size of a pixel",
    "vertically, as displayed, in microns.",
    "",
    "\"DISTANCE\": the distance from the centre",
    "of the sample to the point where the",
    "direct beam meets the detector (for a",
    "spatially corrected image: the plane of",
    "the grid mask), in millimetres.",
    "",
    "\"WAVELENGTH\": the wavelength of the",
    "radiation in Angstrom units.",
    "",
    "\"X-BEAM CENTRE\" and \"Y-BEAM CENTRE\":",
    "where the direct beam meets the detector,",
    "in pixels and fractions of pixels. The",
    "left-hand edge and the lower edge of the",
    "first pixel are 0.0, so the centre of the",
    "first pixel is 0.5.",
    "",
    "\"TILT ROTATION\": the angle, in the ideal",
    "plane orthogonal to the beam,",
    "anti-clockwise from the X-axis to the",
    "plane in which the detector is tilted, in",
    "degrees. Unless the tilt is large it may",
    "be poorly defined by the data: a few or",
    "even tens of degrees of variation then",
    "matter little.",
    "",
    "\"ANGLE OF TILT\": the tilt of the detector",
    "within the tilt plane, anti-clockwise from",
    "the ideal orthogonal plane, in degrees.",
    "It is normally 1 degree or less and well",
    "defined by the data.",
    "",
    "------------------------------------------",
    "            END OF HELP TEXT",
    "------------------------------------------",
};

} // namespace

// The arguments arrive and leave in the units the conversions below imply: pixel sizes, distance
// and wavelength in metres, beam centre in pixels, tilts in radians. Each row shows its value in
// the dialogue's units; after O.K. only the rows the user changed are converted back, and then all
// eight values are written to the database keys. For example, an x_pixel_size of 1.0e-4 is shown
// as 100 microns, and entering 50 returns 5.0e-5.
void qto_gui_geometry(float& x_pixel_size, float& y_pixel_size, float& sample_distance, float& wavelength,
                      float& x_beam_centre, float& y_beam_centre, float& tilt_rotation, float& tilt_angle,
                      std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_GUI_GEOMETRY V0.4 ")) return;
    // Multiplying by this factor turns radians into degrees for the form; the tilt rows are
    // divided by it on the way back.
    const float degrees = 180.0f / QTO_PI;
    // Rows 0 to 7 are read back by index below, so their order matters. The two beam-centre rows
    // have their range flag off, so their zero limits are not used. A wavelength of 1.5e-10 is
    // shown as 1.5.
    std::array<GsFormRow, 8> form = {{
        {"X-PIXEL SIZE", GS_FORM_REAL, "SIZE OF HORIZONTAL PIXELS (MICRONS)",
         "Enter dimension of pixels horizontally, as displayed (micron", true, 0, 0, 0.001f, 10000.0f, 0, false,
         x_pixel_size * 1.0e6f},
        {"Y-PIXEL SIZE", GS_FORM_REAL, "SIZE OF VERTICAL PIXELS (MICRONS)",
         "Enter dimension of pixels vertically, as displayed (microns)", true, 0, 0, 0.001f, 10000.0f, 0, false,
         y_pixel_size * 1.0e6f},
        {"DISTANCE", GS_FORM_REAL, "SAMPLE TO DETECTOR DISTANCE (MM)", "Enter sample to detector distance (mm)",
         true, 0, 0, 0.01f, 100000.0f, 0, false, sample_distance * 1000.0f},
        {"WAVELENGTH", GS_FORM_REAL, "WAVELENGTH (ANGSTROMS)",
         "Enter the wavelength of the radiation  in Angstrom units", true, 0, 0, 0.0001f, 10000.0f, 0, false,
         wavelength * 1.0e10f},
        {"X-BEAM CENTRE", GS_FORM_REAL, "X-PIXEL COORDINATE OF DIRECT BEAM",
         "Enter X-pixel coordinate of centre of the direct beam", false, 0, 0, 0.0f, 0.0f, 0, false, x_beam_centre},
        {"Y-BEAM CENTRE", GS_FORM_REAL, "Y-PIXEL COORDINATE OF DIRECT BEAM",
         "Enter Y-pixel coordinate of centre of the direct beam", false, 0, 0, 0.0f, 0.0f, 0, false, y_beam_centre},
        {"TILT ROTATION", GS_FORM_REAL, "ROTATION ANGLE OF TILTING PLANE (DEGREES)",
         "Enter rotation angle of the plane in which the tilt occurs", true, 0, 0, -180.0f, 180.0f, 0, false,
         tilt_rotation * degrees},
        {"ANGLE OF TILT", GS_FORM_REAL, "ANGLE OF DETECTOR TILT IN PLANE (DEGREES)",
         "Enter angle of detector tilt within the tilt plane", true, 0, 0, -90.0f, 90.0f, 0, false,
         tilt_angle * degrees},
    }};
    // Any non-zero retstat is treated like a bad status: nothing is written back and nothing is
    // stored.
    int retstat = 0;
    static const std::string form_title[] = {"EXPERIMENTAL GEOMETRY", "CONTROL FORM"};

    // A value left as the form showed it keeps the value it was shown from:
    // the way to the dialogue's units and back would move it by a rounding
    // step at every O.K.
    const std::array<float, 8> shown = {form[0].rvalue, form[1].rvalue, form[2].rvalue, form[3].rvalue,
                                        form[4].rvalue, form[5].rvalue, form[6].rvalue, form[7].rvalue};
    // gs_inp_form edits the rows' rvalue fields in place.
    gs_inp_form(form_title, GEOMETRY_HELP, form, retstat, status);
    // Returning here leaves every argument and every database key as it was.
    if (status != STATUS_GOOD || retstat != 0) return;
    // Each changed row is multiplied by to_unit to return to the caller's unit. For example, row 0
    // changed from 100 to 75 gives 75 × 1.0e-6 = 7.5e-5. A row left at its shown value keeps the
    // argument's exact bits.
    const auto back = [&](int row, float& value, float to_unit) {
        const auto r = static_cast<std::size_t>(row);
        if (form[r].rvalue != shown[r]) value = form[r].rvalue * to_unit;
    };
    back(0, x_pixel_size, 1.0e-6f);
    back(1, y_pixel_size, 1.0e-6f);
    back(2, sample_distance, 1.0e-3f);
    back(3, wavelength, 1.0e-10f);
    // The beam centre is in pixels in both places, so its factor is 1. It still goes through the
    // comparison, so an unchanged value is not rewritten.
    back(4, x_beam_centre, 1.0f);
    back(5, y_beam_centre, 1.0f);
    // Dividing by the degree factor equals multiplying by pi/180, so an entry of 1 degree becomes
    // about 0.01745 radians.
    if (form[6].rvalue != shown[6]) tilt_rotation = form[6].rvalue / degrees;
    if (form[7].rvalue != shown[7]) tilt_angle = form[7].rvalue / degrees;
    // One code variable is shared by all eight stores. All eight keys are written whether or not
    // they changed. The pixel-size keys are written here and in qto_inp_pixelsizes, but never by
    // qto_set_geometry.
    int code = 0;
    io_set_rkeyvalue("X_PIXEL_SIZE", x_pixel_size, code, status);
    io_set_rkeyvalue("Y_PIXEL_SIZE", y_pixel_size, code, status);
    io_set_rkeyvalue("WAVELENGTH", wavelength, code, status);
    io_set_rkeyvalue("SAMPLE_DISTANCE", sample_distance, code, status);
    io_set_rkeyvalue("X_BEAM_CENTRE", x_beam_centre, code, status);
    io_set_rkeyvalue("Y_BEAM_CENTRE", y_beam_centre, code, status);
    io_set_rkeyvalue("TILT_ROTATION", tilt_rotation, code, status);
    io_set_rkeyvalue("TILT_ANGLE", tilt_angle, code, status);
}
