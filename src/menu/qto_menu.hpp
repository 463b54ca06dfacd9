// Menus: one row type, one loop, two presenters.
//
// A menu is a table of rows (QtoMenuRow): the item's text, its help line
// (what "?" lists), what it needs before it can run (QtoNeeds, tested in
// one fixed order), what follows it (QtoNext: the command offered next in
// a terminal menu, what the next cycle redraws in a window menu) and its
// handler. qto_menu_run asks for one choice after another, in the terminal
// (io_menu) or in the window (gs_inp_menuchoice), runs the chosen row and
// deals with the status as the menu says. "?", "HELP" and "EXIT" are the
// loop's own handlers (qto_menu_list, qto_menu_help, qto_menu_exit); a row
// without a handler says that its operation is not built yet and changes
// nothing.
//
// A handler receives the call context (QtoCall): the run state, the array
// sizes, the current data and the memory, the mask handle, the display
// type, whether its operation asks in the window (GUI) and the status; and
// it may choose the next command, ask for a redraw or end the menu. The
// same handler serves a row of a terminal menu and a row of a window menu:
// an operation has one adapter.
//
// Writing a menu:
//
//   constexpr QtoMenuRow rows[] = {
//       {"EXIT", "EXIT: Exit menu", NEED_NOTHING, NONE, qto_menu_exit},
//       {"?", "?: This help on the menu choices", NEED_NOTHING, BOTH, qto_menu_list},
//       {"MEDIAN", "MEDIAN: Apply median filter", NEED_DATA | NEED_MEMORY_ARRAYS, BOTH, median},
//   };
//   QtoMenu menu;
//   menu.rows = rows;
//   menu.layout = {1, 3, 12, 9};
//   QtoCall c = qto_call(run, display_type, true, status);
//   qto_menu_run(menu, c);
#pragma once

#include "model/qto_model.hpp"
#include "io/io_arrays.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// ---- What a row needs ------------------------------------------------------------

// The needs of a row, tested in the order of this list; the first that
// does not hold is refused (QtoMenu::refuse) and the row does not run. A
// menu's own needs (what its own state must hold) come first: the user
// provides them within the menu before anything of the program state
// matters. Graphics come before data, so that a drawing command without
// data and without graphics reports the graphics.
enum QtoNeeds : unsigned {
    NEED_NOTHING = 0,
    NEED_OWN_1 = 1u << 0, // tested by QtoMenu::own_need
    NEED_OWN_2 = 1u << 1,
    NEED_OWN_3 = 1u << 2,
    NEED_OWN_4 = 1u << 3,
    NEED_OWN_5 = 1u << 4,
    NEED_OWN_6 = 1u << 5,
    NEED_GRAPHICS = 1u << 8,       // the graphics window is open
    NEED_DATA = 1u << 9,           // current data are defined
    NEED_MEMORY_ARRAYS = 1u << 10, // the memory arrays exist
    NEED_MEMORY = 1u << 11,        // data are stored in the memory
    NEED_ROI_IN_MEMORY = 1u << 12, // the ROI lies inside the memory's defined extent
    NEED_VARIANCES = 1u << 13,     // the variance arrays exist
};

constexpr QtoNeeds operator|(QtoNeeds a, QtoNeeds b)
{
    return static_cast<QtoNeeds>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// The needs in the order they are tested.
constexpr std::array<QtoNeeds, 12> QTO_NEEDS_IN_ORDER = {
    NEED_OWN_1,         NEED_OWN_2,  NEED_OWN_3,         NEED_OWN_4, NEED_OWN_5,         NEED_OWN_6,
    NEED_GRAPHICS,      NEED_DATA,   NEED_MEMORY_ARRAYS, NEED_MEMORY, NEED_ROI_IN_MEMORY, NEED_VARIANCES};

// ---- What follows a row ----------------------------------------------------------

// What the next cycle of a window menu redraws.
enum class QtoRedraw { none, menu, both };

// Next commands of a terminal menu besides a row name: the row just run
// again, or the menu's display command (QtoCall::display_command).
constexpr const char* QTO_NEXT_SAME = "";
constexpr const char* QTO_NEXT_DISPLAY = "*";

// What follows a row: in a terminal menu the command offered next, in a
// window menu what the next cycle redraws. A row names one or the other.
struct QtoNext {
    const char* command = QTO_NEXT_SAME;
    QtoRedraw redraw = QtoRedraw::both;
    constexpr QtoNext() = default;
    constexpr QtoNext(const char* next_command) : command(next_command) {}
    constexpr QtoNext(QtoRedraw after) : redraw(after) {}
};

// ---- Rows -------------------------------------------------------------------------

struct QtoCall;
using QtoMenuHandler = void (*)(QtoCall&);

// One item of a menu.
struct QtoMenuRow {
    const char* name;       // the item text (compared in full)
    const char* help;       // its help line: what "?" lists
    QtoNeeds needs;         // tested before the handler runs
    QtoNext next;           // what follows
    QtoMenuHandler handler; // null: "Not yet implemented", nothing changes
};

// The help-text routines of the menus: GUI true shows the text in the
// window, false pages it in the terminal.
using QtoHelpText = void (*)(bool gui, std::int32_t& status);

// ---- What a window menu shows -------------------------------------------------------

// A data set shown by a window menu and answered about by a click off its
// buttons: the arrays with their declared sizes, extent, region, labels
// and pixel sizes (metres). MASK is read only with MASK_ON.
struct QtoView {
    int xmaxdat = 0, ymaxdat = 0;
    int xnumdat = 0, ynumdat = 0;
    int xstrelm = 0, ystrelm = 0, xendelm = 0, yendelm = 0;
    const float* xaxis = nullptr;
    const float* yaxis = nullptr;
    const float* data = nullptr;
    const MaskByte* mask = nullptr;
    bool mask_on = false;
    std::string_view title, xlabel, ylabel, zlabel;
    float x_pixel_size = 1.0e-4f, y_pixel_size = 1.0e-4f;
};

// A view is written with designated initialisers where its parts are not
// one data set: QtoView{.xmaxdat = ..., .data = ..., .title = ...}.
// A view of a whole data set record with its region of interest.
QtoView qto_view_of(int xmaxdat, int ymaxdat, const QtoDataSet& set);

// Draws the view's region (with the mask in the mask colour when MASK_ON).
void qto_draw_view(const QtoView& view, std::int32_t& status);

// ---- The call context ----------------------------------------------------------------

struct QtoMenu;

// Everything one row may read or change. The array sizes are read through
// references, so that a row which re-allocates the arrays is seen by the
// next; the handles are read from the two data sets at each use.
struct QtoCall {
    QtoRun& run;
    const int& xmaxdat;
    const int& ymaxdat;
    QtoDataSet& current;
    QtoDataSet& memory;
    MaskByte*& mask;           // xmaxdat x ymaxdat; null when there is none
    std::string& display_type; // the kind of graphics on screen
    bool gui;                  // the operations ask in the window
    std::int32_t& status;

    // What the menu keeps of its own (QtoCall::state), the display command
    // (QTO_NEXT_DISPLAY), the mask-in-use flag of an interface that draws
    // the image with its masked pixels, and the view of a sub-menu drawn
    // over a picture (null: the current data).
    void* own = nullptr;
    std::string* display_command = nullptr;
    bool* mask_data = nullptr;
    const QtoView* view = nullptr;

    // The loop's state: the menu, the row being run, the command chosen
    // (terminal; the command offered next after the row), the title line
    // drawn (window; a row may rewrite it), what the next cycle redraws
    // (window), whether the menu goes on, the need refused.
    const QtoMenu* menu = nullptr;
    const QtoMenuRow* row = nullptr;
    std::string command = {};
    std::string title = {};
    bool next_set = false;
    QtoRedraw redraw = QtoRedraw::both;
    bool going = true;
    QtoNeeds refused = NEED_NOTHING;

    QtoDataSet& cur() const { return current; }
    QtoDataSet& mem() const { return memory; }
    float* data() const { return current.data; }
    float* variances() const { return current.variances; }
    float* mdata() const { return memory.data; }
    float* mvariances() const { return memory.variances; }
    float* xaxis() const { return current.xaxis; }
    float* yaxis() const { return current.yaxis; }
    MaskByte* mask_array() const { return mask; }
    QtoSizes sizes() const { return {xmaxdat, ymaxdat}; }
    QtoRegion roi() const { return current.roi(); }
    // Whether the image is drawn with its masked pixels marked.
    bool mask_shown() const { return mask_data != nullptr && *mask_data; }

    // The menu's own state, of the type the menu handed in.
    template <typename T> T& state() const { return *static_cast<T*>(own); }
    // The command to offer next, instead of the row's.
    void next(std::string_view name)
    {
        command = name;
        next_set = true;
    }
    // Ends the menu after this row.
    void leave() { going = false; }
};

// The context of the program arrays (qto_com_arrays()) and RUN.
inline QtoCall qto_call(QtoRun& run, std::string& display_type, bool gui, std::int32_t& status)
{
    QtoComArrays& com = qto_com_arrays();
    return QtoCall{run, com.xmaxdat, com.ymaxdat, com.current, com.memory, com.mask, display_type, gui, status};
}

// ---- Menus -----------------------------------------------------------------------------

// Where a menu asks.
enum class QtoPresenter { terminal, window };

// The layout of a window menu in a portrait window (window formats other
// than 1 and 3): fill order (0 across rows, 1 down columns), columns, title
// and item widths in characters. A landscape window fills one column.
struct QtoMenuLayout {
    int fill_order = 0;
    int columns = 4;
    int title_width = 12;
    int item_width = 9;
};

// A menu: its rows and how it asks, draws and treats a bad status. The
// hooks are where one menu truly differs from another; a null hook takes
// the loop's own behaviour.
struct QtoMenu {
    std::string_view title; // terminal: the prompt; window: the title line ("" none)
    std::span<const QtoMenuRow> rows;
    QtoHelpText help = nullptr; // shown by qto_menu_help
    QtoPresenter presenter = QtoPresenter::window;

    // A bad status at the end of a cycle. ESCAPE_RESETS: a user escape is
    // reset silently and the menu goes on (in a terminal menu also the end
    // of a replayed macro at the prompt). ASK_RESET: st_out explains any
    // other bad status and the reset question follows (in the terminal or
    // the window, as the menu asks); YES resets it, NO ends the menu with
    // it. Without ASK_RESET a bad status ends the menu, which returns it.
    // BAD_ENDS_MACRO: a bad status first ends a running input macro and
    // file sequence, so that the user answers the question.
    bool escape_resets = true;
    bool ask_reset = false;
    bool bad_ends_macro = false;

    // Terminal menus.
    const char* start = nullptr;            // offered on entry (null: the caller's QtoCall::command)
    std::span<const std::string> errors;    // the error lines of the prompt
    const char* escape_next = nullptr;      // an escape or assignment at the prompt: the status is
                                            // reset and this is offered (null: a bad status)
    const char* sequence_next = nullptr;    // run when the macro of a running file sequence ends
    bool poll = false;                      // pending window events are taken after each answer

    // Window menus.
    QtoMenuLayout layout;
    int input_type = 2;                      // of gs_inp_menuchoice: 2 clicks off the buttons too
    std::array<std::string_view, 4> welcome; // without data: lines 2, 4, 6, 8 of a ten-line box
    QtoRedraw first = QtoRedraw::both;       // what the first cycle draws
    bool nothing_ends = false;               // nothing chosen (the end of a replayed macro at the
                                             // menu) ends the menu; else the menu stands

    // Hooks.
    // Draws what the menu shows (the view, or the current data or the
    // welcome box); the menu itself is drawn after it.
    void (*draw_view)(QtoCall& c) = nullptr;
    // Draws the whole cycle's picture by c.redraw, in place of the view and
    // the menu (a menu that draws its own panel).
    void (*present)(QtoCall& c) = nullptr;
    // A click off the buttons at X, Y (data coordinates); sets c.redraw.
    // Without the hook nothing is redrawn.
    void (*click)(QtoCall& c, float x, float y) = nullptr;
    // A window menu that polls (input type 10): runs after the picture and
    // before the wait of each cycle. True skips the wait: CHOICE (a row's
    // name) is then run as though chosen, "null" runs nothing and leaves
    // c.redraw as the hook set it.
    bool (*before_wait)(QtoCall& c, std::string& choice) = nullptr;
    // After the wait: its return type (GS_CHOICE_...), before the choice
    // is run.
    void (*after_wait)(QtoCall& c, int type) = nullptr;
    // Whether an own need (NEED_OWN_n) holds.
    bool (*own_need)(QtoCall& c, QtoNeeds need) = nullptr;
    // Reports a need that does not hold (after the cycle's status); null
    // gives the presenter's warnings (qto_menu_refuse).
    void (*refuse)(QtoCall& c, QtoNeeds need) = nullptr;
};

// Runs MENU until a row ends it or a bad status does (as the menu says).
// 110017 without rows. (The array sizes are checked by the menu's owner,
// with its own position.)
void qto_menu_run(const QtoMenu& menu, QtoCall& c);

// Runs MENU for rows that work on their own state (OWN, QtoCall::state)
// and on no program arrays: the call has an empty program state. VIEW, if
// given, is what a window menu shows; COMMAND the command a terminal menu
// offers first (when the menu names none).
void qto_menu_run_own(const QtoMenu& menu, void* own, bool gui, std::string& display_type, std::int32_t& status,
                      const QtoView* view = nullptr, std::string_view command = {});

// Runs the row named c.command (terminal) or the row ROW (window) once:
// needs, handler, what follows. Exposed for the keyboard's dispatcher and
// the tests.
void qto_menu_dispatch(const QtoMenu& menu, QtoCall& c);

// The row of MENU named NAME (compared in full), or null.
const QtoMenuRow* qto_menu_find(const QtoMenu& menu, std::string_view name);

// Whether NEED holds for the program state of the call.
bool qto_need_holds(const QtoCall& c, QtoNeeds need);

// The presenters' warnings for a need that does not hold. In the terminal
// the lines of the keyboard interface and the command they suggest; in the
// window a warning box ("DATA NEEDED, BUT NONE IS DEFINED" redraws the
// menu only).
void qto_menu_refuse(QtoCall& c, QtoNeeds need);

// The loop's handlers: "?" lists the rows' help lines (in the window a
// message box, in the terminal the pager), "HELP" shows the menu's help
// text, "EXIT" ends the menu.
void qto_menu_list(QtoCall& c);
void qto_menu_help(QtoCall& c);
void qto_menu_exit(QtoCall& c);

// A click hook for menus that ignore a click off their buttons: nothing is
// redrawn.
void qto_menu_ignore_click(QtoCall& c, float x, float y);

// Ends a running input macro and a running file sequence, each with its
// frame of warning lines; the next answers come from the terminal.
void qto_menu_end_macro();

// The window presenter's default drawing of the menu (its layout by the
// window format, its title line, its rows) and of the view (c.view, else
// the current data, with its mask marks when c.mask_shown(), or the
// welcome box).
void qto_menu_draw(QtoCall& c);
void qto_menu_draw_view(QtoCall& c);

// ---- The catalogue of menus -----------------------------------------------------------

// A menu table under the name of its menu.
struct QtoMenuTable {
    std::string_view name;
    std::span<const QtoMenuRow> rows;
};

// Enters a menu table in the catalogue where the table is defined, so that
// one test walks every menu of the program:
//   const QtoMenuEntry mask_entry{"MASK", mask_rows};
// A table whose rows a menu rewrites while it runs is entered as it stands
// at the start of the run.
struct QtoMenuEntry {
    QtoMenuEntry(std::string_view name, std::span<const QtoMenuRow> rows);
};

// Every table entered, in the order of entry.
std::span<const QtoMenuTable> qto_menu_tables();
