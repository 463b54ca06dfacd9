// The test seam of the fitting library.
#pragma once

// Every state block of the fitting operations (the fit state, the kept
// increments and polar centre) back at its start-of-run value.
void qto_opsfit_reset_for_tests();
