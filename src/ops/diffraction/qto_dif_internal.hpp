// State blocks and helpers shared by the files of the diffraction
// operations.
#pragma once

#include "gs/widgets/gs_dialogue.hpp" // GsFormRow, gs_inp_form: the control forms

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The state blocks of the cake driver and of 1-D integration back at their
// start-of-run values.
void qto_cal_cake_reset_for_tests();
void qto_integrate_reset_for_tests();
// The kept choices of the small-angle operations.
void qto_saxs_reset_for_tests();

// The state blocks back at their start-of-run values.
void qto_geometry_file_reset_for_tests();
void qto_polarisation_reset_for_tests();
void qto_def_geometry_reset_for_tests();
// The kept cells, fibre cell and choices of the crystallography commands.
void qto_crystal_reset_for_tests();
