// The experimental geometry in the internal database (qto_inq_geometry,
// qto_set_geometry) and its single-value questions (qto_inp_beamcentre,
// qto_inp_wavelength, qto_inp_sampledistance, qto_inp_pixelsizes,
// qto_inp_detectortilt). Keeps no state of its own.
#include "ops/diffraction/qto_geometry.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"

namespace {

// Degrees and radians, with pi as the system takes it.
float degrees(float radians)
{
    // For example, QTO_PI / 2 radians gives 90 degrees.
    return radians * 180.0f / QTO_PI;
}
float radians(float degrees)
{
    // The inverse of degrees(): 90 gives QTO_PI / 2.
    return degrees * QTO_PI / 180.0f;
}

// A real question: in the window when GUI (while it is open), else in
// the terminal.
void ask_real(bool gui, bool range, float min, float max, std::string_view prompt, int num_help,
              const std::string help[], std::string_view error_line, float& value, std::int32_t& status)
{
    // gs_ask takes an array of error lines, so the single line is wrapped into one.
    const std::string error[] = {std::string(error_line)};
    // window stays false unless gui is set and gs_inq_window reports it open, so any other case
    // asks in the terminal.
    bool window = false;
    if (gui) gs_inq_window(window, status);
    gs_ask(window, range, min, max, true, prompt, num_help, help, 1, error, value, status);
}

// The same help is shown for both tilt questions; its line count is taken with std::size at the
// point of use.
const std::string TILT_HELP[] = {
    "The detector would ideally be orthogonal to the direct X-ray beam,  but",
    "in practice it is unlikely to be completely  orthogonal,  but hopefully",
    "any tilt is small.  To define the tilt two angles  are  specified.  The",
    "first  angle is the rotation  angle within the ideal  orthogonal  plane",
    "anti-clockwise from the X-axis (horizontal rightwards, looking from the",
    "sample to the detector).  This rotation defines the \"tilt plane\" within",
    "which the detector is tilted by a single rotation angle. The beam is in",
    "the tilt plane.  The tilt angle is the angle  anti-clockwise  from  the",
    "ideal orthogonal detector plane to the actual tilted detector plane.",
};

} // namespace

// Reads seven keys into g. The pixel sizes are not read here; they belong to the data set. retstat
// is shared by all seven reads and is not checked.
void qto_inq_geometry(QtoGeometry& g, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_INQ_GEOMETRY V0.2 ")) return;
    int retstat = 0;
    io_inq_rkeyvalue("WAVELENGTH", g.wavelength, retstat, status);
    io_inq_rkeyvalue("SAMPLE_DISTANCE", g.sample_distance, retstat, status);
    io_inq_rkeyvalue("TILT_ROTATION", g.tilt_rotation, retstat, status);
    io_inq_rkeyvalue("TILT_ANGLE", g.tilt_angle, retstat, status);
    io_inq_rkeyvalue("DETECTOR_ROTATION", g.detector_rotation, retstat, status);
    io_inq_rkeyvalue("X_BEAM_CENTRE", g.x_beam_centre, retstat, status);
    io_inq_rkeyvalue("Y_BEAM_CENTRE", g.y_beam_centre, retstat, status);
}

// Writes the same seven keys that qto_inq_geometry reads, so a set followed by an inquire returns
// them all.
void qto_set_geometry(const QtoGeometry& g, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_SET_GEOMETRY V0.2 ")) return;
    int retstat = 0;
    io_set_rkeyvalue("WAVELENGTH", g.wavelength, retstat, status);
    io_set_rkeyvalue("SAMPLE_DISTANCE", g.sample_distance, retstat, status);
    io_set_rkeyvalue("TILT_ROTATION", g.tilt_rotation, retstat, status);
    io_set_rkeyvalue("TILT_ANGLE", g.tilt_angle, retstat, status);
    io_set_rkeyvalue("DETECTOR_ROTATION", g.detector_rotation, retstat, status);
    io_set_rkeyvalue("X_BEAM_CENTRE", g.x_beam_centre, retstat, status);
    io_set_rkeyvalue("Y_BEAM_CENTRE", g.y_beam_centre, retstat, status);
}

// The values are edited in place in pixel units, with no range and no conversion. X is asked
// before Y.
void qto_inp_beamcentre(bool gui, float& x_beam_centre, float& y_beam_centre, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_INP_BEAMCENTRE V0.2 ")) return;
    const std::string x_help[] = {"Enter X-pixel coordinate of beam centre"};
    const std::string y_help[] = {"Enter Y-pixel coordinate of beam centre"};
    ask_real(gui, false, 0.0f, 0.0f, "X-PIXEL COORDINATE OF BEAM CENTRE", 1, x_help,
             "Must be valid real number", x_beam_centre, status);
    ask_real(gui, false, 0.0f, 0.0f, "Y-PIXEL COORDINATE OF BEAM CENTRE", 1, y_help,
             "Must be valid real number", y_beam_centre, status);
}

// The wavelength is kept in metres and asked in Angstroms. An answer of 0.0 switches to an energy
// question in keV, using energy = hc / Angstroms, so halving the wavelength doubles the energy. An
// info line reports the other quantity.
void qto_inp_wavelength(bool gui, float& wavelength, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_INP_WAVELENGTH V0.4 ")) return;
    const std::string help[] = {
        "Enter the wavelength of the X-ray radiation in Angstroms. (1 Angstrom =",
        "0.1 nm). Some typical values (Angstroms) are:",
        "Cu K alpha 1 = 1.540614 (8.04778 keV)",
        "Mo K alpha 1 = 0.7093243 (17.47934 keV)",
    };
    float angstroms = wavelength * 1.0e10f;
    ask_real(gui, true, 0.0f, 100000.0f, "WAVELENGTH (Angstroms) (0.0 for keV )", 4, help,
             "Must be valid real number", angstroms, status);
    // On a bad status or an escape the wavelength is left unchanged.
    if (status != STATUS_GOOD) return;
    const float hc = static_cast<float>(QTO_HC);
    if (angstroms == 0.0f) {
        const std::string energy_help[] = {"Enter energy of X-rays in keV (an average will do)"};
        // The energy of the present wavelength is offered (1 Angstrom when
        // there is none).
        const float present = wavelength * 1.0e10f;
        // std::isfinite rejects a stored wavelength so small that hc / present overflows. In that
        // case, as for a wavelength of zero or below, hc is offered.
        float energy = present > 0.0f && std::isfinite(hc / present) ? hc / present : hc;
        // The lower limit of 0.001 keV keeps the energy above zero, so the division on the next
        // line is defined.
        ask_real(gui, true, 0.001f, 10000.0f, "ENERGY OF RADIATION (keV)", 1, energy_help,
                 "Must be valid real number", energy, status);
        if (status != STATUS_GOOD) return;
        angstroms = hc / energy;
        io_write("INFO: Wavelength = " + io_fmt_g(angstroms, 14, 5) + " Angstroms", status);
    } else {
        io_write("INFO: Energy = " + io_fmt_g(hc / angstroms, 14, 5) + " keV", status);
    }
    // The value is converted back to metres: 1.5 Angstroms gives 1.5e-10.
    wavelength = angstroms * 1.0e-10f;
}

void qto_inp_sampledistance(bool gui, float& sample_distance, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_INP_SAMPLEDISTANCE V0.3 ")) return;
    const std::string help[] = {
        "Enter  distance from the sample to  the  detector in millimetres.  As the",
        "detector may be tilted this is the distance from the centre of the sample",
        "to the intersection of the direct  beam and  the  detector or in the case",
        "of a spatially  corrected  image the grid mask.",
    };
    // The distance is asked in millimetres between 0.1 and 100000. An entry of 150 is stored as
    // 0.15 only when the status is good.
    float millimetres = sample_distance * 1000.0f;
    ask_real(gui, true, 0.1f, 100000.0f, "SAMPLE TO DETECTOR DISTANCE (MILLIMETRES)", 4, help,
             "Must be valid real number within given range", millimetres, status);
    if (status == STATUS_GOOD) sample_distance = millimetres / 1000.0f;
}

// Both sizes are asked in microns before the status is checked, so an escape on either one changes
// neither. Unlike the other single-value questions, this one also writes the database keys.
void qto_inp_pixelsizes(bool gui, float& x_pixel_size, float& y_pixel_size, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_INP_PIXELSIZES V0.3 ")) return;
    const std::string x_help[] = {"Enter X-dimension size of one raw pixel in microns "};
    const std::string y_help[] = {"Enter Y-dimension size of one raw pixel in microns "};
    float x = x_pixel_size * 1.0e6f;
    float y = y_pixel_size * 1.0e6f;
    ask_real(gui, true, 0.001f, 10000.0f, "X-DIRECTION PIXEL SIZE (MICRONS)", 1, x_help,
             "Must be valid real number", x, status);
    ask_real(gui, true, 0.001f, 10000.0f, "Y-DIRECTION PIXEL SIZE (MICRONS)", 1, y_help,
             "Must be valid real number", y, status);
    if (status != STATUS_GOOD) return;
    x_pixel_size = x / 1.0e6f;
    y_pixel_size = y / 1.0e6f;
    int retstat = 0;
    io_set_rkeyvalue("X_PIXEL_SIZE", x_pixel_size, retstat, status);
    io_set_rkeyvalue("Y_PIXEL_SIZE", y_pixel_size, retstat, status);
}

// The stored radians are shown in degrees, and both angles are limited to ±180 here. They are
// converted back only after both answers are good.
void qto_inp_detectortilt(bool gui, float& tilt_rotation, float& tilt_angle, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_INP_DETECTORTILT V0.3 ")) return;
    constexpr int num_help = static_cast<int>(std::size(TILT_HELP));
    float rotation = degrees(tilt_rotation);
    float angle = degrees(tilt_angle);
    ask_real(gui, true, -180.0f, 180.0f, "TILT PLANE ROTATION ANGLE (DEGREES)", num_help, TILT_HELP,
             "Must be valid real number within given range", rotation, status);
    ask_real(gui, true, -180.0f, 180.0f, "DETECTOR TILT ANGLE (DEGREES)", num_help, TILT_HELP,
             "Must be valid real number within given range", angle, status);
    if (status != STATUS_GOOD) return;
    tilt_rotation = radians(rotation);
    tilt_angle = radians(angle);
}
