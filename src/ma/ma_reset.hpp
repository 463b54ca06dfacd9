// The test seam of the whole library.
#pragma once

// Every block of the library at its start-up state: the vector width, the
// profile tables and the random sequences.
void ma_reset_for_tests();
