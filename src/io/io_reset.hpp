// The test seam of the whole library.
#pragma once

// Every state block of the command language and the dialogue back at its
// start-of-run state (the blocks' own seams are in io_internal.hpp).
void io_reset_for_tests();
