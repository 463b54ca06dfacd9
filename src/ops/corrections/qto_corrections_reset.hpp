// The test seam of the correction operations' library.
#pragma once

// Every state block of the correction operations back at its start-of-run
// value (the correction chain's waits on).
void qto_opscor_reset_for_tests();
