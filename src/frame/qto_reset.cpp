// The test seam of the whole library: qto_frame_reset_for_tests returns every
// state block of the application frame to its start-of-run value.
#include "frame/qto_reset.hpp"

#include "frame/gui/qto_gui.hpp"
#include "frame/gui/qto_gui_interfaces.hpp"
#include "frame/qto_internal.hpp"

void qto_frame_reset_for_tests()
{
    qto_shared_key_for_tests(0);
    qto_keyboard_state_reset_for_tests();
    qto_keysub_state_reset_for_tests();
    qto_sequence_state_reset_for_tests();
    qto_macrocommands_state_reset_for_tests();
    qto_varcommands_state_reset_for_tests();
    qto_internalmemory_reset_for_tests();
    qto_calculator_state_reset_for_tests();
    qto_gui_state_reset_for_tests();
    qto_gui_interfaces_reset_for_tests();
}
