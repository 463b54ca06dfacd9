// State blocks and helpers shared by the files of the diffraction
// operations.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// One variable of a control form: its label, type (1 integer, 2 logical,
// 3 real, 9 scan type), question, one-line help, range and value (a scan
// type in IVALUE, 0 to 3).
struct QtoFormField {
    std::string_view label;
    int type = 3;
    std::string_view prompt;
    std::string_view help;
    bool range = false;
    int imin = 0, imax = 0;
    float rmin = 0.0f, rmax = 0.0f;
    int ivalue = 0;
    bool lvalue = false;
    float rvalue = 0.0f;
};

constexpr int QTO_FORM_INTEGER = 1;
constexpr int QTO_FORM_LOGICAL = 2;
constexpr int QTO_FORM_REAL = 3;
constexpr int QTO_FORM_SCAN_TYPE = 9; // "RADIAL", "2-THETA", "Q-SPACE" or "D-SPACINGS"

// A control form. While the graphics window is open: the form widget
// (gs_form) with the TITLE lines, HELP_TEXT as its information text and
// one variable per field (the label its button, the help line its
// description); the values are taken when it ends with O.K. (RETSTAT 0),
// CANCEL gives RETSTAT -1 and the user escape. Without the window the
// variables are asked one after another as terminal questions, each value
// offered as its default; a scan type is chosen from a keyboard menu of the
// four names. "?" or "HELP" shows the variable's help line followed by the
// form's HELP_TEXT. RETSTAT 0 when every one was answered; -1 after a user
// escape (status user escape), the values then as they were handed in.
void qto_dif_form(std::span<QtoFormField> fields, int& retstat, std::int32_t& status);
void qto_dif_form(std::span<QtoFormField> fields, std::span<const std::string> help_text, int& retstat,
                  std::int32_t& status);
void qto_dif_form(std::span<QtoFormField> fields, std::span<const std::string> title,
                  std::span<const std::string> help_text, int& retstat, std::int32_t& status);

// The names of the scan types 0 to 3 in forms.
extern const std::string QTO_SCAN_TYPE_NAMES[4];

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
