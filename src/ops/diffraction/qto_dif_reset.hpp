// The test seam of the diffraction operations' library.
#pragma once

// Every state block of the diffraction operations back at its start-of-run
// value.
void qto_opsdif_reset_for_tests();
