// State and helpers of the application frame shared by its own source
// files only.
#pragma once

// Test seam: the key of the shared segment the program arrays are attached
// from (QTO_SHARED_KEY unless a test sets another); 0 restores the default.
void qto_shared_key_for_tests(int key);
int qto_shared_key();

// Test seam: the keyboard loop's display command back to "IMAGE".
void qto_keyboard_state_reset_for_tests();

// Test seam: the dispatcher's macro file names back to "qalto.mac".
void qto_keysub_state_reset_for_tests();
