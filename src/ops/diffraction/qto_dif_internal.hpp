// State blocks and helpers shared by the files of the diffraction
// operations.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// One variable of a control form: its label, type (1 integer, 2 logical,
// 3 real), question, one-line help, range and value.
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

// Asks the variables of a form one after another as terminal questions,
// each value offered as its default. RETSTAT 0 when every one was
// answered; -1 after a user escape (status user escape), the values then
// as they were handed in.
void qto_dif_form(std::span<QtoFormField> fields, int& retstat, std::int32_t& status);

// The state blocks back at their start-of-run values.
void qto_geometry_file_reset_for_tests();
void qto_polarisation_reset_for_tests();
