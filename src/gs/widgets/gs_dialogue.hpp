// The dialogue face of the operations: what works in the window or, with
// GUI false, in the terminal. Warnings, a message shown at once, help texts
// in the fixed-width font, one typed question, the reset question after a
// bad status, and forms given as rows. While a macro is replayed the window
// forms read their answers from it as their terminal twins do.
#pragma once

#include "gs/widgets/gs_form.hpp"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

// ---- Messages --------------------------------------------------------------------------

// A warning. In the window a warning box of the lines BOX, closed by O.K.;
// in the terminal the line TERMINAL.
void gs_warn(bool gui, std::string_view terminal, std::initializer_list<std::string_view> box,
             std::int32_t& status);
// The same lines either way.
void gs_warn(bool gui, std::initializer_list<std::string_view> lines, std::int32_t& status);

// A message shown at once, waiting for nothing: in the window a prompt box
// of the lines BOX over the GUI region, flushed; in the terminal the line
// TERMINAL.
void gs_say(bool gui, std::string_view terminal, std::initializer_list<std::string_view> box,
            std::int32_t& status);

// A help text: in the window a text page in the fixed-width font, in the
// terminal through the pager. Nothing under a bad status (and no position
// kept).
void gs_show_help(bool gui, std::span<const std::string> lines, std::int32_t& status);

// ---- Questions -------------------------------------------------------------------------

// One question in the window (GUI true: gs_inpr, gs_inpi, gs_inpl) or in the
// terminal (io_inpr, io_inpi, io_inpl), with the same arguments. VALUE
// holds the default and receives the answer; a user escape leaves it and
// sets the status.
void gs_ask(bool gui, bool range_flag, float minimum, float maximum, bool default_flag, std::string_view prompt,
            int num_help, const std::string help[], int num_error, const std::string error[], float& value,
            std::int32_t& status);
void gs_ask(bool gui, bool range_flag, int minimum, int maximum, bool default_flag, std::string_view prompt,
            int num_help, const std::string help[], int num_error, const std::string error[], int& value,
            std::int32_t& status);
void gs_ask(bool gui, bool range_flag, bool minimum, bool maximum, bool default_flag, std::string_view prompt,
            int num_help, const std::string help[], int num_error, const std::string error[], bool& value,
            std::int32_t& status);

// After a bad STATUS (explained before by st_out): the yes/no question
// "RESET "status"" in the terminal, "Bad "status": RESET "status" ?" in the
// window, with a status of its own. YES resets STATUS and gives true; NO,
// and an answer that cannot be read at all (the end of the input), give
// false with STATUS as it was. In the window CANCEL counts as YES.
bool gs_inp_reset(bool gui, std::int32_t& status);

// ---- Forms -----------------------------------------------------------------------------

// One variable of a form: the button that names it, its type (GS_FORM_...),
// the question behind the button, the line that describes it, its range
// (integers and reals) and its value in the member of its kind (a scan
// type 0 to 3 and a colour number in IVALUE; texts, file names, data types
// and list choices in SVALUE).
struct GsFormRow {
    std::string_view name;
    int type = GS_FORM_REAL;
    std::string_view prompt;
    std::string_view description;
    bool range = false;
    int imin = 0, imax = 0;
    float rmin = 0.0f, rmax = 0.0f;
    int ivalue = 0;
    bool lvalue = false;
    float rvalue = 0.0f;
    std::string svalue = {};
};

// The form widget (gs_form) with the TITLE lines, the INFO lines and one
// variable per row: the values are taken when it ends with O.K. (RETSTAT
// 0); CANCEL (RETSTAT -1) and any failure leave every row as it was.
void gs_form(std::span<const std::string> title, std::span<const std::string> info, std::span<GsFormRow> rows,
             int& retstat, std::int32_t& status);

// A form in the window while the graphics window is open (gs_form above,
// CANCEL then being the user's escape); without it every row is asked in
// turn in the terminal (integers, logicals, reals, texts; a scan type from
// a keyboard menu of its four names), each value offered as its default,
// with the row's description followed by the INFO lines as help. RETSTAT 0
// when every row was answered; -1 after CANCEL or an escape (status user
// escape), every row then as it was.
void gs_inp_form(std::span<const std::string> title, std::span<const std::string> info, std::span<GsFormRow> rows,
                 int& retstat, std::int32_t& status);

// The names of the scan types 0 to 3 in forms: "RADIAL", "2-THETA",
// "Q-SPACE", "D-SPACINGS".
extern const std::string GS_SCAN_TYPE_NAMES[4];
