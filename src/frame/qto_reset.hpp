// The test seam of the application frame.
#pragma once

// Every state block of the frame (the keyboard loop and dispatcher, the
// macro, sequence and variable commands, the internal memories, the
// calculator, the top menu and the graphical interfaces) back at its
// start-of-run value, and the shared segment's key back to its default.
void qto_frame_reset_for_tests();
