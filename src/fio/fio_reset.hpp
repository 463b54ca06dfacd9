// The test seam of the whole library.
#pragma once

// The streams, the record units, the front ends and every format's kept
// names and choices back at their start-of-run state.
void fio_reset_for_tests();
