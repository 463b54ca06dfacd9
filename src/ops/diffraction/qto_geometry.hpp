// The experimental geometry: its one value (QtoGeometry), its store in the
// internal database, its single-value questions, the geometry parameter
// file, and the one conversion of a detector position into the effective
// radius, 2-theta angle and azimuth of the tilted detector (QtoCone), with
// the one polarisation factor. Every operation that turns pixels into
// angles, q or d-spacings goes through QtoCone.
//
// Units inside: metres, radians and pixels. Beam-centre and detector
// positions are pixel coordinates with fractions: pixel i spans i-1 to i,
// so its centre is i - 0.5.
#pragma once

#include "model/qto_geometry.hpp"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

// ---- Store ------------------------------------------------------------------

// Each value of GEOMETRY replaced by its key's value when the key is
// present; an absent key leaves the caller's value.
void qto_inq_geometry(QtoGeometry& geometry, std::int32_t& status);
// Stores the seven values under their keys; a full database leaves a key
// as it was, without a message.
void qto_set_geometry(const QtoGeometry& geometry, std::int32_t& status);

// ---- Single-value questions -------------------------------------------------
// Each shows the value in the unit of the dialogue as default and converts
// the answer back; a user escape leaves the value unchanged. GUI chooses the
// graphical prompt; until the window's typed input exists both ask in the
// terminal.

// "X-PIXEL COORDINATE OF BEAM CENTRE", "Y-PIXEL COORDINATE OF BEAM CENTRE".
void qto_inp_beamcentre(bool gui, float& x_beam_centre, float& y_beam_centre, std::int32_t& status);
// Wavelength in Angstrom; 0.0 asks the energy in keV instead. Writes the
// other form as an "INFO: " line.
void qto_inp_wavelength(bool gui, float& wavelength, std::int32_t& status);
// Distance in millimetres.
void qto_inp_sampledistance(bool gui, float& sample_distance, std::int32_t& status);
// Pixel sizes in microns; also stored under "X_PIXEL_SIZE", "Y_PIXEL_SIZE".
void qto_inp_pixelsizes(bool gui, float& x_pixel_size, float& y_pixel_size, std::int32_t& status);
// Tilt plane rotation and tilt angle in degrees.
void qto_inp_detectortilt(bool gui, float& tilt_rotation, float& tilt_angle, std::int32_t& status);

// The experimental geometry form: X and Y pixel size (microns), distance
// (mm), wavelength (Angstrom), beam centre (pixels), tilt rotation and
// tilt angle (degrees) shown in those units and edited together. On O.K.
// the arguments (metres, radians, pixels) take the answers and the keys
// X_PIXEL_SIZE, Y_PIXEL_SIZE, WAVELENGTH, SAMPLE_DISTANCE, X_BEAM_CENTRE,
// Y_BEAM_CENTRE, TILT_ROTATION, TILT_ANGLE are stored; CANCEL changes
// nothing and leaves the user escape. The form widget while the window is
// open, else terminal questions.
void qto_gui_geometry(float& x_pixel_size, float& y_pixel_size, float& sample_distance, float& wavelength,
                      float& x_beam_centre, float& y_beam_centre, float& tilt_rotation, float& tilt_angle,
                      std::int32_t& status);

// The over-ride form: the defaults image input uses in place of, or in the
// absence of, a file's distance, wavelength and pixel sizes (metres), and
// whether each is forced on every input. The arguments are shown where the
// DEFAULT_ keys are absent. On O.K. OVERRIDE_WAVELENGTH,
// DEFAULT_WAVELENGTH, OVERRIDE_DISTANCE, DEFAULT_SAMPLE_DISTANCE,
// OVERRIDE_PIXEL_SIZES, DEFAULT_X_PIXEL_SIZE, DEFAULT_Y_PIXEL_SIZE are
// stored; CANCEL stores nothing and leaves the user escape. The form widget
// while the window is open, else terminal questions.
void qto_def_geometry(float sample_distance, float wavelength, float x_pixel_size, float y_pixel_size,
                      std::int32_t& status);

// ---- Geometry parameter file --------------------------------------------------
// Layout (one line each):
//     ! QALTO Experimental Geometry Parameter File
//     (a single blank)
//     WAVELENGTH = <g12.5>           metres
//     SAMPLE_DISTANCE = <g12.5>      metres
//     TILT_ROTATION = <g12.5>        radians
//     TILT_ANGLE = <g12.5>           radians
//     DETECTOR_ROTATION = <g12.5>    radians
//     X_BEAM_CENTRE = <g12.5>        pixels
//     Y_BEAM_CENTRE = <g12.5>        pixels
//     X_PIXEL_SIZE = <g12.5>         metres
//     Y_PIXEL_SIZE = <g12.5>         metres
//     X_START_ELEMENT = <i10>
//     Y_START_ELEMENT = <i10>
//     X_END_ELEMENT = <i10>
//     Y_END_ELEMENT = <i10>
// The reader takes any subset of the key lines in any order (key, "=",
// value as three tokens; keys exact, case included); the first line must
// be the title exactly.

// SAVE GEOMETRY: asks "GEOMETRY FILE NAME" (the last one offered) and
// writes the file through a temporary file renamed over it. A region
// outside the arrays gives 110005 (X) or 110006 (Y) before anything is
// asked. A file that cannot be written is warned about by name and gives
// 111010; an old file stays as it was.
void qto_savegeometry(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                      float x_pixel_size, float y_pixel_size, std::int32_t& status);
// LOAD GEOMETRY: asks "GEOMETRY FILE NAME" (the last one offered) and reads
// the file: geometry keys into the database, pixel sizes and region into
// the arguments. Region limits outside 1 <= start <= end <= XMAXDAT
// (YMAXDAT) are clipped into it with a warning. A missing file or one that
// is not a geometry file is warned about and changes nothing.
void qto_loadgeometry(int xmaxdat, int ymaxdat, int& xstrelm, int& ystrelm, int& xendelm, int& yendelm,
                      float& x_pixel_size, float& y_pixel_size, std::int32_t& status);

// ---- Pixel to angle -------------------------------------------------------------

// The tilted-detector cone of one geometry and pixel size, with the
// trigonometric terms computed once.
struct QtoCone {
    double x_pixel_size = 1.0e-4, y_pixel_size = 1.0e-4; // metres
    double x_beam_centre = 0.0, y_beam_centre = 0.0;     // pixels
    double distance = 0.2;                               // metres
    double cos_rotation = 1.0, sin_rotation = 0.0;       // of the tilt plane
    double cos_tilt = 1.0, sin_tilt = 0.0;               // of the detector in it
};

// Where one detector position lies.
struct QtoConePoint {
    double x = 0.0, y = 0.0;  // offsets from the beam centre on the detector (metres)
    double radius = 0.0;      // effective radius D tan(2-theta): the distance on an untilted detector
    double two_theta = 0.0;   // radians
    double azimuth = 0.0;     // atan2(y, x) of the detector offsets, in (-pi, pi]; 0 at the centre
    double cos2_two_theta = 1.0; // D^2 / (R^2 + D^2)
};

inline QtoCone qto_cone(const QtoGeometry& geometry, float x_pixel_size, float y_pixel_size)
{
    QtoCone c;
    c.x_pixel_size = x_pixel_size;
    c.y_pixel_size = y_pixel_size;
    c.x_beam_centre = geometry.x_beam_centre;
    c.y_beam_centre = geometry.y_beam_centre;
    c.distance = geometry.sample_distance;
    c.cos_rotation = std::cos(static_cast<double>(geometry.tilt_rotation));
    c.sin_rotation = std::sin(static_cast<double>(geometry.tilt_rotation));
    c.cos_tilt = std::cos(static_cast<double>(geometry.tilt_angle));
    c.sin_tilt = std::sin(static_cast<double>(geometry.tilt_angle));
    return c;
}

// The ray to the detector offsets (X, Y) from the beam centre (metres):
// with rho the tilt rotation and t the tilt angle, x' = x cos rho +
// y sin rho, y' = -x sin rho + y cos rho; LATERAL = sqrt(y'^2 + (x' cos t)^2)
// and ALONG = D + x' sin t, so that tan(2-theta) = LATERAL / ALONG.
struct QtoConeRay {
    double lateral = 0.0, along = 0.0;
};

inline QtoConeRay qto_cone_ray(const QtoCone& c, double x, double y)
{
    const double xt = x * c.cos_rotation + y * c.sin_rotation;
    const double yt = -x * c.sin_rotation + y * c.cos_rotation;
    const double xl = xt * c.cos_tilt;
    return {std::sqrt(yt * yt + xl * xl), c.distance + xt * c.sin_tilt};
}

// The effective radius D tan(2-theta) of a ray.
inline double qto_cone_radius(const QtoCone& c, const QtoConeRay& ray)
{
    return ray.along > 0.0 ? c.distance * ray.lateral / ray.along
                           : c.distance * std::tan(std::atan2(ray.lateral, ray.along));
}

// The detector position (X, Y) in pixel coordinates.
inline QtoConePoint qto_cone_point(const QtoCone& c, double x_pixel, double y_pixel)
{
    QtoConePoint p;
    p.x = (x_pixel - c.x_beam_centre) * c.x_pixel_size;
    p.y = (y_pixel - c.y_beam_centre) * c.y_pixel_size;
    const QtoConeRay ray = qto_cone_ray(c, p.x, p.y);
    p.two_theta = std::atan2(ray.lateral, ray.along);
    p.radius = qto_cone_radius(c, ray);
    // A negative zero would put the azimuth at -pi.
    p.azimuth = std::atan2(p.y + 0.0, p.x + 0.0);
    const double d2 = c.distance * c.distance;
    const double r2d2 = p.radius * p.radius + d2;
    p.cos2_two_theta = r2d2 > 0.0 ? d2 / r2d2 : 1.0;
    return p;
}

// The centre of pixel (I, J).
inline QtoConePoint qto_cone_pixel(const QtoCone& c, int i, int j)
{
    return qto_cone_point(c, i - 0.5, j - 0.5);
}

// The polarisation factor of a scattering direction: with c = cos^2(2-theta)
// and phi the azimuth, P = 0.5 ((1 + c) - FACTOR cos(2 phi) (1 - c)), FACTOR
// being (I_h - I_v) / (I_h + I_v) with horizontal the detector X direction.
inline double qto_polarisation_factor(double factor, double cos2_two_theta, double azimuth)
{
    return 0.5 * ((1.0 + cos2_two_theta) - factor * std::cos(2.0 * azimuth) * (1.0 - cos2_two_theta));
}
