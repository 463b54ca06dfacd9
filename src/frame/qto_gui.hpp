// The graphical interface of the application: the top menu of scientific
// interfaces, the menu loop every scientific interface runs, the items the
// interfaces share, the memory checks with their warnings, the help texts
// of every menu, and the sizes form of the graphical start-up.
//
// An interface is a table: its title, its items (each with its help line,
// whether it needs data, what is redrawn after it and its handler) and its
// help text. qto_gui_loop draws the data (or a welcome box) and the menu,
// waits for one choice, runs the item's handler and explains nothing: a bad
// status other than the user's escape ends the loop and goes back to the
// top menu, which explains it and offers to reset it. A new interface is a
// table of items and a call of qto_gui_loop.
#pragma once

#include "frame/qto.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// ---- Top menu ---------------------------------------------------------------

constexpr int QTO_GUI_NUM_ITEMS = 15;

// The items and help lines of the top menu as they stand (the last item is
// "EXIT MENU" once the menu has been entered from the keyboard interface).
void qto_gui_menu_items(std::string items[QTO_GUI_NUM_ITEMS], std::string help[QTO_GUI_NUM_ITEMS]);

// Test seam: the top menu back at its start-of-run state ("EXIT QALTO",
// no interface entered yet).
void qto_gui_state_reset_for_tests();

// ---- The interface menu loop -----------------------------------------------


struct QtoGuiContext;
using QtoGuiHandler = void (*)(QtoGuiContext&);

// One item of an interface menu.
struct QtoGuiItem {
    const char* name;      // the item text (compared in full)
    const char* help;      // its help line, shown by "?"
    bool needs_data;       // without data: "DATA NEEDED, BUT NONE IS DEFINED"
    QtoRedraw after;       // what the next cycle redraws
    QtoGuiHandler handler; // null: the warning "NOT YET IMPLEMENTED"
};


// An interface: what qto_gui_loop needs to run its menu.
struct QtoGuiInterface {
    std::string_view title;          // title line of the menu ("" none)
    std::span<const QtoGuiItem> items;
    QtoHelpText help;                // shown by "HELP"
    std::string_view welcome[4];     // the welcome box without data
    int columns;                     // columns of the menu in a portrait window
    int title_width, item_width;     // menu layout, characters
    bool masked;                     // the image is drawn with its masked pixels
};

// Everything an item may read or change.
struct QtoGuiContext {
    const QtoGuiInterface& ui;
    QtoRun& run;
    QtoComArrays& com;
    std::string& display_type; // the kind of graphics on screen
    QtoRedraw redraw;          // what the next cycle redraws (the item may change it)
    bool going;                // false leaves the loop
    int input_type;            // of the menu choice: 2 waits, 10 polls
    std::int32_t& status;
    const bool* mask_data = nullptr; // not null: the interface's mask-in-use flag

    QtoDataSet& cur() const { return com.current; }
    QtoDataSet& mem() const { return com.memory; }
    // Whether the image is drawn with its masked pixels marked.
    bool mask_shown() const { return mask_data != nullptr ? *mask_data : ui.masked; }
};

// The menu loop of an interface, until "EXIT" or a bad status other than
// the user's escape (returned to the caller). 110001 / 110002 when the
// array sizes are below 1.
void qto_gui_loop(const QtoGuiInterface& ui, QtoRun& run, std::int32_t& status);

// What some interfaces add to the plain loop.
struct QtoGuiHooks {
    // Not null: the image is drawn with the mask, its masked pixels marked
    // while the flag is true (the display type is then "masked_image").
    const bool* mask_data = nullptr;
    // False: the first cycle draws only the menu (a sub-menu entered with
    // its caller's picture on the screen).
    bool draw_first = true;
    // Fill order of the menu in a window of format other than 1 or 3.
    int fill_order = 0;
};
void qto_gui_loop(const QtoGuiInterface& ui, const QtoGuiHooks& hooks, QtoRun& run, std::int32_t& status);

// What an item that works with the memory requires of it. Each check shows
// its warning box and is false when it fails: "MEMORY DOES NOT EXIST" (no
// memory arrays), "MEMORY NOT DEFINED", "MEMORY DEFINED, BUT NOT IN WHOLE
// OF ADR" (the memory's defined extent does not cover the region of
// interest).
enum class QtoMemoryNeed { arrays, defined, covers_roi };
bool qto_gui_memory_ok(QtoMemoryNeed need, const QtoRun& run, const QtoComArrays& com, std::int32_t& status);

// A one-line warning box (in the window; in the terminal while a macro is
// replayed, as every warning box is).
void qto_gui_warning(std::string_view line, std::int32_t& status);

// The shared items.
void qto_gui_item_help_lines(QtoGuiContext& c); // "?"
void qto_gui_item_help(QtoGuiContext& c);       // "HELP"
void qto_gui_item_exit(QtoGuiContext& c);       // "EXIT"
void qto_gui_item_input(QtoGuiContext& c);      // "INPUT": a file into the current data, ROI the whole
void qto_gui_item_output(QtoGuiContext& c);     // "OUTPUT": the ROI into a file
void qto_gui_item_exchange(QtoGuiContext& c);   // "EXCHANGE": needs the memory arrays
void qto_gui_item_full(QtoGuiContext& c);       // "FULL": ROI := the whole defined data
void qto_gui_item_full_display(QtoGuiContext& c); // "FULL" by qto_full: also the automatic graph region
void qto_gui_item_zoomin(QtoGuiContext& c);     // "ZOOM IN": two clicked corners (a dragged range on a graph)
void qto_gui_item_zscale(QtoGuiContext& c);     // "Z-SCALING": the intensity scaling sub-menu
void qto_gui_item_display(QtoGuiContext& c);    // "DISPLAY": the display sub-menu on the current data
void qto_gui_item_options(QtoGuiContext& c);    // "OPTIONS": the display options, title and labels
void qto_gui_item_movement(QtoGuiContext& c);   // "MOVEMENT": the image movement menu on the current data
// "PRINT": the kind of graphics on screen into a PostScript file, closed at
// once; the mask marked by the interface's mask-in-use flag, or, without
// one, wherever a mask exists.
void qto_gui_item_print(QtoGuiContext& c);

// A click in the graphics off the menu: with data, the pixel read-out (or
// the intensity scaling from the colour bar), redrawing what it asks for;
// without data nothing.
void qto_gui_click(QtoGuiContext& c, float x, float y);

// ---- Help texts ---------------------------------------------------------------

// The top menu and each scientific interface; the change history and the
// main help of the keyboard interface.
void qto_guihelp(bool gui, std::int32_t& status);
void qto_gui_2dfithelp(bool gui, std::int32_t& status);
void qto_gui_fshelp(bool gui, std::int32_t& status);
void qto_gui_iphelp(bool gui, std::int32_t& status);
void qto_gui_macroshelp(bool gui, std::int32_t& status);
void qto_gui_vornhelp(bool gui, std::int32_t& status);
void qto_gui_pdhelp(bool gui, std::int32_t& status);
void qto_gui_reciprocalhelp(bool gui, std::int32_t& status);
void qto_gui_saxshelp(bool gui, std::int32_t& status);
void qto_gui_vechelp(bool gui, std::int32_t& status);
void qto_gui_xtalhelp(bool gui, std::int32_t& status);
void qto_changes(bool gui, std::int32_t& status);
void qto_help(bool gui, std::int32_t& status);

// The lines of a help text as it is shown (for the routines above and the
// tests): every line padded to the text's one width.
struct QtoHelpTable {
    const char* name; // the routine's name
    QtoHelpText show;
    int width;
    std::vector<std::string> (*lines)();
};
std::span<const QtoHelpTable> qto_help_tables();

// ---- Sizes of the program arrays ------------------------------------------------

// The sizes of the program arrays and whether memory and variance arrays
// are made, all four in and out, asked at the graphical start-up.
void qto_gui_sizes(int& xmaxdat, int& ymaxdat, bool& memory_exist, bool& variances_exist, std::int32_t& status);
