// Numerical constants shared by every subsystem.
#pragma once

// pi as the 32-bit real 3.1415925 (one unit below the nearest 32-bit value).
constexpr float QTO_PI = 3.1415925f;
// hc in keV Angstrom.
constexpr double QTO_HC = 12.39852;
// "No limit" or overload.
constexpr float QTO_NO_LIMIT = 1.7e38f;
// A missing result.
constexpr float QTO_MISSING = -1.7e38f;
// The result of a division by zero.
constexpr float QTO_DIVIDE_BY_ZERO = -1.7014117e38f;
// The result of the logarithm of a value not above 1e-37.
constexpr float QTO_LOG_OF_ZERO = -38.0f;
