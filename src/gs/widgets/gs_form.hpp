// Forms and file selection: a page of variables changed one at a time and
// returned together (O.K.) or discarded (CANCEL), the small menu questions
// behind its typed fields, and the file-selection dialogue with its
// directory and file lists. Text arrays hold one line per element; the
// counts and maxima are those of the arrays passed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// ---- Forms ---------------------------------------------------------------------------

// Variable types of a form.
constexpr int GS_FORM_INTEGER = 1;
constexpr int GS_FORM_LOGICAL = 2;
constexpr int GS_FORM_REAL = 3;
constexpr int GS_FORM_TEXT = 4;
constexpr int GS_FORM_COLOUR = 5;
constexpr int GS_FORM_DATATYPE = 6;
constexpr int GS_FORM_INPUT_FILE = 7;
constexpr int GS_FORM_OUTPUT_FILE = 8;
constexpr int GS_FORM_SCANTYPE = 9;
constexpr int GS_FORM_LIST = 10;
constexpr int GS_FORM_MAX_VARIABLES = 20;
// Variable positions that may hold a list of choices, and its size.
constexpr int GS_FORM_MAX_LISTS = 12;
constexpr int GS_FORM_MAX_CHOICES = 16;

// The form: NUM_VARIABLES (1-20) variables, each shown by its description,
// its value and a button named ITEM_NAMES(i); the commands O.K., CANCEL,
// ?, HELP and INFO are written into ITEM_NAMES and PROMPTS behind the
// variables (MAX_ITEMS at least NUM_VARIABLES + 5). Each type's value is
// held in INTEGERS, LOGICALS, REALS or STRINGS at the variable's position;
// RANGES, the minima and maxima bound integers and reals. The values are
// changed only by O.K. (RETSTAT 0); CANCEL (RETSTAT -1) leaves them as they
// were, and so does any failure. 140017 fewer than 1 variable, 140009
// more than 20, 140005 MAX_ITEMS too small.
void gs_form(int max_title, int num_title, const std::string title_lines[], int max_info, int num_info,
             const std::string info[], int max_items, int num_variables, std::string item_names[], const int types[],
             const std::string descriptions[], std::string prompts[], const bool ranges[], const int int_minima[],
             const int int_maxima[], const float real_minima[], const float real_maxima[], int integers[],
             bool logicals[], float reals[], std::string strings[], int& retstat, std::int32_t& status);

// Draws the form in the message region, lays it out in the form record and
// makes its input strip the GUI region. 140001 MAX_ITEMS or MAX_TITLE
// below 1, 140005 NUM_VARIABLES outside 0..MAX_ITEMS.
void gs_draw_form(int longest_name, int max_title, int num_title, const std::string title_lines[], int max_items,
                  int num_variables, const std::string item_names[], const int types[],
                  const std::string value_texts[], const std::string descriptions[], std::int32_t& status);

// The text a form shows for a value of TYPE (the value taken from the
// argument of its kind).
std::string gs_form_value_text(int type, int integer, bool logical, float real, std::string_view text);

// A colour number from a menu of the 15 colour names; unchanged when
// nothing is chosen.
void gs_gui_colour(std::string_view menu_title, int& colour, std::int32_t& status);
// A data type ("4-BYTE INTEGER", "BYTE VALUES", "INTEGER (2-BYTE)",
// "REAL (4-BYTE IEEE)") from a menu.
void gs_inp_datatype(std::string_view prompt, int num_info, const std::string info[], std::string& value,
                     std::int32_t& status);
// A scan type: 0 RADIAL, 1 2-THETA, 2 Q-SPACE, 3 D-SPACINGS.
void gs_inp_scantype(std::string_view prompt, int num_info, const std::string info[], int& value,
                     std::int32_t& status);
// One of the choices of the list of variable position VARIABLE_INDEX
// (1-12), drawn in the menu region.
void gs_inp_formmenu(int variable_index, std::string_view prompt, std::string& value, std::int32_t& status);
// Fills the list of variable position VARIABLE_INDEX (1-12) with
// NUM_CHOICES (0-16) texts of at most 30 characters. 140017 otherwise.
void gs_set_formchoices(int variable_index, int num_choices, const std::string choices[], std::int32_t& status);

// ---- File selection ----------------------------------------------------------------------

// Selection modes.
constexpr int GS_SELECT_ANY = 0;
constexpr int GS_SELECT_EXISTING = 1;  // an input file that exists
constexpr int GS_SELECT_INPUT = 2;     // an input file, any name
constexpr int GS_SELECT_OUTPUT = 3;    // an output file, any name
constexpr int GS_SELECT_NEW = 4;       // an output file that does not exist

// Asks for a file: FILE_NAME is the default in and the chosen name with its
// directory out. RETSTAT 0 chosen, 1 cancelled (FILE_NAME unchanged), 2 the
// directory could not be listed. CONFIRM_CHOICE asks "File Selection O.K. ?"
// first. While a macro is replayed the name is the answer to "FILE NAME";
// while one is recorded the name (or "\\" for CANCEL) is written to it. A
// name holding a control character is refused. 140001 MAX_PROMPT or
// MAX_INFO below 1, 140005 a count outside 0..its maximum.
void gs_fileselection(int max_prompt, int num_prompt, const std::string prompt[], int max_info, int num_info,
                      const std::string info[], int selection_mode, bool confirm_choice, int& retstat,
                      std::string& file_name, std::int32_t& status);

// Tab completion: ENTRY := the longest common prefix (case-sensitive) of
// the selected files, then the selected directories; unchanged when none
// is selected. Names as the packed lists of io/io_directory.hpp. 140005
// FILE_MAX below 2.
void gs_subfile(int file_max, int file_count, const int file_start[], const std::string& files,
                const bool files_ok[], int files_selected, int dir_max, int dir_count, const int dir_start[],
                const std::string& directories, const bool dirs_ok[], int dirs_selected, std::string& entry,
                std::int32_t& status);
