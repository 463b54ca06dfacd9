// The graphical interface of the application: the top menu of scientific
// interfaces, the running of every scientific interface's menu, the rows
// the interfaces share, the help texts of every menu, and the sizes form of
// the graphical start-up.
#pragma once

#include "frame/qto.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// ---- Top menu ---------------------------------------------------------------

constexpr int QTO_GUI_NUM_ITEMS = 15;

// The items and help lines of the top menu as they stand (the last item is
// "EXIT MENU" while the menu runs entered from the keyboard interface).
void qto_gui_menu_items(std::string items[QTO_GUI_NUM_ITEMS], std::string help[QTO_GUI_NUM_ITEMS]);
// The top menu's rows as they stand.
std::span<const QtoMenuRow> qto_gui_rows();

// Test seam: the top menu back at its start-of-run state ("EXIT QALTO",
// no interface entered yet).
void qto_gui_state_reset_for_tests();

// ---- The interface menus ---------------------------------------------------

// A scientific interface is a menu of the menu engine (menu/
// qto_menu.hpp) in the window: its rows (item, help line shown by "?",
// needs, what is redrawn after it, handler), its help text, its welcome box
// and its layout. qto_gui_run draws the data (or the welcome box) and the
// menu, waits for one choice, runs the row and explains nothing: a bad
// status other than the user's escape ends the menu and goes back to the
// top menu, which explains it and offers to reset it. A new interface is a
// table of rows and a call of qto_gui_run.
//
// MASK_DATA not null: the image is drawn with the mask, its masked pixels
// marked while the flag is true (the display type is then
// "masked_image"). The operations of the rows ask in the window. 110001 /
// 110002 when the array sizes are below 1.
void qto_gui_run(const QtoMenu& menu, QtoRun& run, bool* mask_data, std::int32_t& status);

// The menu of an interface with its usual settings: the window presenter,
// a user's escape reset and any other bad status returned, clicks off the
// buttons answered by qto_gui_click.
QtoMenu qto_gui_menu(std::span<const QtoMenuRow> rows, QtoHelpText help, std::array<std::string_view, 4> welcome,
                     QtoMenuLayout layout);

// The shared rows' handlers.
void qto_gui_item_input(QtoCall& c);        // "INPUT": a file into the current data, ROI the whole
void qto_gui_item_output(QtoCall& c);       // "OUTPUT": the ROI into a file
void qto_gui_item_full_display(QtoCall& c); // "FULL" by qto_full: also the automatic graph region
void qto_gui_item_zoomin(QtoCall& c);       // "ZOOM IN": two clicked corners (a dragged range on a graph)
void qto_gui_item_unzoom(QtoCall& c);       // "UN-ZOOM": a larger region around the present one
void qto_gui_item_zscale(QtoCall& c);       // "Z-SCALING": the intensity scaling sub-menu
void qto_gui_item_display(QtoCall& c);      // "DISPLAY": the display sub-menu on the current data
void qto_gui_item_options(QtoCall& c);      // "OPTIONS": the display options, title and labels
void qto_gui_item_movement(QtoCall& c);     // "MOVEMENT": the image movement menu on the current data
void qto_gui_item_mask(QtoCall& c);         // "MASK": the mask editor on the current data (its zoom moves the ROI)

// A mask for the whole arrays, nothing masked, when the run has none
// (MASK_EXIST then true); a failed allocation returns its status.
void qto_gui_make_mask(QtoRun& run, std::int32_t& status);

// The view of an interface whose welcome box is a plain box in the message
// region (lines 2 and 4 the menu's first two welcome lines): the current
// data drawn without mask marks, or the box.
void qto_gui_draw_plain(QtoCall& c);

// A click in the graphics off the menu: with data, the pixel read-out (or
// the intensity scaling from the colour bar), redrawing what it asks for;
// without data nothing.
void qto_gui_click(QtoCall& c, float x, float y);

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
// tests): every line padded to the text's one width. gs_show_help shows
// them.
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
