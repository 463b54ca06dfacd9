// The experimental geometry as one value. Units: metres and radians, and
// the beam centre in pixel coordinates with fractions (pixel i spans i-1 to
// i, so its centre is i - 0.5).
#pragma once

// The seven values of the experimental geometry, kept in the internal
// database under the keys "WAVELENGTH", "SAMPLE_DISTANCE", "TILT_ROTATION",
// "TILT_ANGLE", "DETECTOR_ROTATION", "X_BEAM_CENTRE", "Y_BEAM_CENTRE".
struct QtoGeometry {
    float x_beam_centre = 0.0f;   // pixels
    float y_beam_centre = 0.0f;   // pixels
    float sample_distance = 0.2f; // metres, sample to the beam's point on the detector
    float wavelength = 1.488e-10f; // metres
    float tilt_rotation = 0.0f;   // radians, of the tilt plane from the X axis
    float tilt_angle = 0.0f;      // radians, of the detector within the tilt plane
    float detector_rotation = 0.0f; // radians, of the detector X axis
    bool operator==(const QtoGeometry&) const = default;
};

// The intensity corrections that travel with the geometry through the
// integration menus and forms.
struct QtoIntensityCorrections {
    float detector_gain = 1.0f;
    float polarisation_factor = 0.99f;   // the beam's polarisation
    bool correct_polarisation = true;
    bool lorentz_geometry = true;        // the integration's Lorentz-geometry switch
    bool operator==(const QtoIntensityCorrections&) const = default;
};
