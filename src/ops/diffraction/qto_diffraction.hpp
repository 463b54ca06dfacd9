// Diffraction geometry, calibration and integration: the operations other
// subsystems call.
#pragma once

#include "ops/diffraction/qto_geometry.hpp" // the geometry, its file and pixel-to-angle
#include "ops/diffraction/qto_rings.hpp"    // simulated rings and the polarisation effect
#include "ops/diffraction/qto_integration.hpp" // cakes, 1-D scans and the scan keys
#include "ops/diffraction/qto_saxs.hpp"        // projections, spherical modulation, 1-D transforms
#include "ops/diffraction/qto_crystal.hpp"     // unit cells and fibre diffraction patterns
