// The test seam of the whole library.
#pragma once

// Every block of the model library (the program-array record) at its
// start-of-run state.
void qto_model_reset_for_tests();
