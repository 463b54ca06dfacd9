// Powder-ring coordinates: an image and an estimate of where each ring lies
// turned into measured positions on the rings (azimuthal sections, a radial
// profile across the ring in each, a linear background and the centre of
// gravity), the rejection of positions that lie outside a fitted ring, the
// cone residual every ring fit minimises, and the drawing and printing of
// rings and positions.
//
// Lengths are metres and angles radians; positions are measured from the
// origin of the pixel coordinates, so a position divided by the pixel size
// is a pixel coordinate (pixel i spans i-1 to i).
#pragma once

#include "io/io_arrays.hpp"
#include "model/qto_dataset.hpp"
#include "model/qto_geometry.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

constexpr int QTO_MAX_RINGS = 15;
constexpr int QTO_MAX_RING_COORDINATES = 360;

// The measured ring positions: at most 15 rings of at most 360 coordinates.
// For ring i, entries 1 .. num_coordinates(i) of X, Y, INTENSITY and
// AZIMUTH belong together, in order of increasing azimuth. An intensity of
// -1.0 marks a coordinate rejected as an outlier until the list is
// compacted. Accessors are 1-based, the coordinate index first.
struct QtoRingStore {
    std::array<int, QTO_MAX_RINGS> num_coordinates{};
    std::array<float, QTO_MAX_RING_COORDINATES * QTO_MAX_RINGS> x_coordinates{};
    std::array<float, QTO_MAX_RING_COORDINATES * QTO_MAX_RINGS> y_coordinates{};
    std::array<float, QTO_MAX_RING_COORDINATES * QTO_MAX_RINGS> intensities{};
    std::array<float, QTO_MAX_RINGS> ring_d_spacings{}; // metres, set by the calibrant fit
    std::array<float, QTO_MAX_RING_COORDINATES * QTO_MAX_RINGS> azimuths{}; // 0 .. 2 pi from +X
    std::array<float, QTO_MAX_RINGS> ring_radii{};      // search radius of each ring (metres)

    static constexpr std::size_t at(int j, int i)
    {
        return static_cast<std::size_t>(i - 1) * QTO_MAX_RING_COORDINATES + static_cast<std::size_t>(j - 1);
    }
    int& count(int i) { return num_coordinates[static_cast<std::size_t>(i - 1)]; }
    int count(int i) const { return num_coordinates[static_cast<std::size_t>(i - 1)]; }
    float& x(int j, int i) { return x_coordinates[at(j, i)]; }
    float& y(int j, int i) { return y_coordinates[at(j, i)]; }
    float& intensity(int j, int i) { return intensities[at(j, i)]; }
    float& azimuth(int j, int i) { return azimuths[at(j, i)]; }
    float x(int j, int i) const { return x_coordinates[at(j, i)]; }
    float y(int j, int i) const { return y_coordinates[at(j, i)]; }
    float intensity(int j, int i) const { return intensities[at(j, i)]; }
    float azimuth(int j, int i) const { return azimuths[at(j, i)]; }
    float& d_spacing(int i) { return ring_d_spacings[static_cast<std::size_t>(i - 1)]; }
    float d_spacing(int i) const { return ring_d_spacings[static_cast<std::size_t>(i - 1)]; }
    float& radius(int i) { return ring_radii[static_cast<std::size_t>(i - 1)]; }
    float radius(int i) const { return ring_radii[static_cast<std::size_t>(i - 1)]; }
};

// Control of the current ring fit: rings 1 .. NUM_RINGS take part.
struct QtoPowderControl {
    int num_rings = 0;
    bool weighted_fit = false;
    float detector_gain = 1.0f; // intensity units per detected photon
};

// The context of a ring fit, handed to its model function through the
// fit engine's first pass-through argument.
struct QtoRingFit {
    QtoRingStore* rings = nullptr;
    QtoPowderControl control;
};

// The cone residual: how far the detector position (X, Y) lies from the
// intersection of the cone of half-angle 2-theta (T = tan 2-theta) with the
// tilted detector, expressed as the radius it would have on an untilted
// detector minus D T. With u along the tilt plane (rotation PHI) and v
// across it, rho = sqrt(v^2 - u^2 (sin^2(tau) T^2 - cos^2(tau))
// - 2 D sin(tau) T^2 u). A point so far off that the root has no real value
// is given rho = 0. Positive: outside the ring.
struct QtoConeTilt {
    double cos_phi = 1.0, sin_phi = 0.0, cos_tau = 1.0, sin_tau = 0.0;
};
inline QtoConeTilt qto_cone_tilt(double phi, double tau)
{
    return {std::cos(phi), std::sin(phi), std::cos(tau), std::sin(tau)};
}
inline double qto_cone_residual(double distance, double tan_two_theta, double x_beam, double y_beam,
                                const QtoConeTilt& tilt, double x, double y)
{
    const double dx = x - x_beam, dy = y - y_beam;
    const double u = dx * tilt.cos_phi + dy * tilt.sin_phi;
    const double v = dy * tilt.cos_phi - dx * tilt.sin_phi;
    const double t2 = tan_two_theta * tan_two_theta;
    const double r2 = v * v - u * u * (tilt.sin_tau * tilt.sin_tau * t2 - tilt.cos_tau * tilt.cos_tau) -
                      2.0 * distance * tilt.sin_tau * t2 * u;
    const double rho = r2 > 0.0 ? std::sqrt(r2) : 0.0;
    return rho - distance * tan_two_theta;
}

// Where the cone of 2-theta (T = tan 2-theta) meets the tilted detector of
// DISTANCE along the azimuth AZIMUTH (radians, anticlockwise from +X) about
// the beam centre: the distance from the beam centre (metres) at which the
// cone residual is zero, D T on an untilted detector. Not above 0 when the
// cone does not meet the detector in that direction.
inline double qto_tilted_radius(double distance, double tan_two_theta, const QtoConeTilt& tilt, double azimuth)
{
    // Along the azimuth u = s cos(a - phi), v = s sin(a - phi); the residual
    // is zero where A s^2 + B s + C = 0; the positive root in the form that
    // stays exact for a small A.
    const double c = std::cos(azimuth) * tilt.cos_phi + std::sin(azimuth) * tilt.sin_phi;
    const double sn = std::sin(azimuth) * tilt.cos_phi - std::cos(azimuth) * tilt.sin_phi;
    const double t2 = tan_two_theta * tan_two_theta;
    const double a = sn * sn + c * c * (tilt.cos_tau * tilt.cos_tau - tilt.sin_tau * tilt.sin_tau * t2);
    const double b = -2.0 * distance * tilt.sin_tau * t2 * c;
    const double dt2 = distance * distance * t2;
    const double disc = b * b + 4.0 * a * dt2;
    if (!(disc >= 0.0)) return -1.0;
    const double denominator = b + std::sqrt(disc);
    if (!(denominator > 0.0)) return -1.0;
    const double s = 2.0 * dt2 / denominator;
    return std::isfinite(s) ? s : -1.0;
}

// The rings as a tilted detector shows them: with this record the sections
// of ring i are searched about the distance from the beam centre at which
// the cone of its 2-theta meets the detector at the section's central
// azimuth (qto_tilted_radius), instead of about the circle of its radius.
struct QtoRingCones {
    double distance = 0.0; // metres
    QtoConeTilt tilt;
    std::array<double, QTO_MAX_RINGS> tan_two_theta{}; // of each ring
};

// A geometry fitted to ring positions, in the units of the ring store
// (lengths in metres, the beam centre measured from the origin of the pixel
// coordinates, so that it is the pixel coordinate times the pixel size;
// angles in radians). The tilt refinement fits a cone angle TWO_THETA of
// each ring, the calibrant refinement the WAVELENGTH; SIGMA is the
// estimated coordinate error.
struct QtoRingGeometry {
    float x_beam = 0.0f, y_beam = 0.0f; // metres
    float distance = 0.0f;              // metres
    float tilt_rotation = 0.0f, tilt_angle = 0.0f;
    float sigma = 0.0f;
    float two_theta[QTO_MAX_RINGS] = {};
    float wavelength = 0.0f; // metres
};

// How a ring refinement runs: step by step information, weighting by the
// intensities (DETECTOR_GAIN intensity units per photon), rejection of
// coordinates beyond REJECT_LIMIT standard deviations and a second
// refinement, and which values are refined.
struct QtoRingRefinement {
    bool info = false;
    bool weighted = false;
    float detector_gain = 1.0f;
    bool reject = false;
    float reject_limit = 4.0f;
    bool refine_beam = true, refine_distance = true, refine_wavelength = true, refine_tilt = true;
};

// An ellipse on the detector about (X_CENTRE, Y_CENTRE), radii RADIUS1 >=
// RADIUS2, the first axis at ANGLE from +X (metres, radians), and the
// half-width W of the profile search annulus about it.
struct QtoRingEllipse {
    float x_centre = 0.0f, y_centre = 0.0f;
    float radius1 = 0.0f, radius2 = 0.0f;
    float angle = 0.0f;
    float w = 0.0f;
};

// Where rings are searched: about the beam centre (metres), rings 1 ..
// NUM_RINGS (at most MAX_RINGS, at most 15) about the radii RADII (metres)
// within +/- W, in NS sections, at most MAX_COORDINATES each; INTEGRATED
// chooses the integrated intensity across the ring instead of the peak.
// With CONES the rings of that tilted detector are followed instead of the
// circles of RADII.
struct QtoRingSearch {
    float x_beam_centre = 0.0f, y_beam_centre = 0.0f; // metres
    int max_rings = QTO_MAX_RINGS;
    int num_rings = 1;
    const float* radii = nullptr;
    const QtoRingCones* cones = nullptr;
    float w = 0.0f;
    int ns = 0;
    bool integrated = false;
    int max_coordinates = QTO_MAX_RING_COORDINATES;
};

// Coordinates of the rings of SEARCH on the region of interest of DATA
// (its pixel sizes), the pixels of MASK left out, into RINGS (counts and
// the four coordinate arrays). With INFO writes progress lines. 110001
// XMAXDAT < 1 or MAX_COORDINATES < 5; 110002; 110005; 110006; 110017 NS < 4
// or above MAX_COORDINATES (with the line "ERROR: num_sections,
// max_coordinates = "); 110021 / 110022 a pixel size not above 0; 110009
// more rings or coordinates than the store holds.
void qto_findrings(bool info, const QtoSizes& sizes, const QtoDataSet& data, const MaskByte* mask,
                   const QtoRingSearch& search, QtoRingStore& rings, std::int32_t& status);

// The work arrays of one ring's search: NB radial bins, SUMS and WEIGHTS of
// MAX_WORK x NS floats (MAX_WORK >= NB).
struct QtoRingWork {
    int max_work = 0, nb = 0;
    float* sums = nullptr;
    float* weights = nullptr;
};

// Coordinates of ring RING of SEARCH (radius RADII(RING)) into that ring
// of RINGS. With SECTION_RADII (NS radii, metres) section s is searched
// about its own radius SECTION_RADII(s) instead; a section whose radius is
// not above 0 yields nothing. A section that holds a masked pixel, an
// empty bin, 10 or fewer unmasked pixels, a net profile not above 0, its
// centre of gravity in the first or last bin or a peak not above 0 yields
// nothing. Sets the ring's count and X, Y, INTENSITY, AZIMUTH(1..count).
void qto_ringcoords(const QtoSizes& sizes, const QtoDataSet& data, const MaskByte* mask, const QtoRingSearch& search,
                    int ring, const float* section_radii, const QtoRingWork& work, QtoRingStore& rings,
                    std::int32_t& status);

// Rejects the coordinates of rings 1 .. NUM_RINGS that lie more than
// FIT.SIGMA x LIMIT outside the cone of each ring (FIT.TWO_THETA) on the
// detector of FIT (distance, beam centre, tilt); those inside stay. The
// lists are compacted. With INFO "INFO: Number of rejected coordinates = ".
// 110001 MAX_RINGS < 1.
void qto_ringoutliers(bool info, int max_rings, int num_rings, const QtoRingGeometry& fit, float limit,
                      QtoRingStore& rings, std::int32_t& status);

// Draws an ellipse centred at (XC, YC) with semi-axes A and B, the first at
// ANGLE from +X (metres, radians) in pixel coordinates, in COLOUR.
void qto_ellipse(float x_pixel_size, float y_pixel_size, float xc, float yc, float a, float b, float angle,
                 int colour, std::int32_t& status);

// Prints an ellipse fit (centre, radii, angle, coordinate error).
void qto_tiltinfo(float x_pixel_size, float y_pixel_size, int num_coordinates, float xc, float yc, float radius1,
                  float radius2, float angle, float error, std::int32_t& status);

// Marks every coordinate of rings 1 .. NUM_RINGS with a cross-hair.
// 110001 MAX_COORDINATES < 1, 110002 MAX_RINGS < 1, 110006 NUM_RINGS
// outside 1 .. MAX_RINGS.
void qto_tiltdisplay(float x_pixel_size, float y_pixel_size, int max_coordinates, int max_rings, int num_rings,
                     const QtoRingStore& rings, std::int32_t& status);

// Further rings of the tilt refinement: the first ring FIRST (radii,
// angle and search half-width about its centre, the beam centre, metres)
// drawn on the region of interest of DATA with its search annulus, then up
// to 14 clicks (never more than MAX_RINGS - 1) on other rings. RADII(1) is
// the first radius, RADII(k + 1) the distance of click k from the beam
// centre; NUM_RINGS = clicks + 1. 110001 MAX_RINGS < 1, 110021 a first
// radius not above 0; a user escape or other bad status of the clicks is
// returned at once.
void qto_inpradia(const QtoSizes& sizes, const QtoDataSet& data, const MaskByte* mask, bool info,
                  const QtoRingEllipse& first, int max_rings, int& num_rings, float* radii, std::int32_t& status);

// First ring of the tilt refinement on the region of interest of DATA: the
// beam-centre menu on the beam centre of GEOMETRY (pixels, in/out as the
// menu leaves it), then (unless a circle or ellipse was fitted there) one
// click on the ring, and one click on the edge of the profile search
// annulus. FIRST is the ring about the beam centre (metres, as the menu
// found it). RETURN_CODE 0 done, -1 no usable beam centre (a bad status of
// the menu or its failed direct-beam fit).
void qto_inp_ellipse(bool info, const QtoSizes& sizes, const QtoDataSet& data, const MaskByte* mask,
                     QtoGeometry& geometry, int& return_code, QtoRingEllipse& first, std::int32_t& status);
