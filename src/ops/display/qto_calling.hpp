// The calling pattern the display and image-processing operations share,
// and its helpers.
//
// Calling pattern. Every operation takes its arguments by reference (raw
// pointers for arrays), the arrays with their declared sizes XMAXDAT by
// YMAXDAT (32-bit floats, column-major, X fastest, 1-based: io/io_arrays.hpp),
// the region of interest as four inclusive 1-based limits XSTRELM, YSTRELM,
// XENDELM, YENDELM, and the status last. Where an operation has a GUI flag it
// comes first: true asks every question in the window (gs_inpr ...), false
// in the terminal (io_inpr ...), with the same prompt, help, range and
// default (gs_ask). Four kinds of argument lists occur:
//   A  in place:     [GUI], sizes, region, [more], [VARIANCES_EXIST], DATA,
//                    [VARIANCES]; only the region changes.
//   B  into memory:  as A plus the memory arrays (and, for some, the memory's
//                    descriptors); the current data are not changed. Unless
//                    the operation says otherwise, the caller then completes
//                    the memory's descriptors with qto_complete_memory and,
//                    in the graphical menus, exchanges data and memory.
//   C  display:      [GUI], sizes, the data set drawn, the region.
//   D  mask:         as C plus the mask (one byte per pixel, non-zero masked).
//
// Entry checks (qto_region_bad), the first failing one wins and nothing is
// asked afterwards: XMAXDAT < 1 110001; YMAXDAT < 1 110002; XENDELM above
// XMAXDAT or below XSTRELM 110005; the same in Y 110006. The variant
// refusing starts below 1 (the usual one) gives 110005 / 110006 for them too.
//
// Remembered answers: each operation offers the last answer to each of its
// questions as the next default for the rest of the run.
#pragma once

#include "frame/qto_arrays.hpp"
#include "ops/common/qto_menu.hpp"
#include "io/io_arrays.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// ---- The calling pattern ----------------------------------------------------

// The entry guard of an operation with a region: true (the position POS
// recorded, the status set when a check failed) when the operation is to
// return at once. REFUSE_LOW_START false lets a start below 1 pass (the
// operation clips it itself).
bool qto_region_bad(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                    std::string_view pos, std::int32_t& status, bool refuse_low_start = true);
// The same for an operation without a region: the two size checks.
bool qto_sizes_bad(int xmaxdat, int ymaxdat, std::string_view pos, std::int32_t& status);

// Completes the memory after an operation that wrote the region of the
// current data into it: its defined extent becomes the region's end, its
// region the region, its title and labels those of the current data, its
// axes (COPY_AXES, where the operation keeps the geometry) those of the
// current data up to the region's end, and it is defined. Pixel sizes and
// handles stay.
void qto_complete_memory(int xmaxdat, int ymaxdat, bool copy_axes, const QtoDataSet& current,
                         QtoDataSet& memory, std::int32_t& status);


// ---- Clicked points -----------------------------------------------------------

// The pixel holding data coordinate COORDINATE along an axis of which the
// first NUMDAT values count: int(pixel coordinate) + 1, held within 1 ..
// NUMDAT, so that a click on the far edge of the last pixel reads that
// pixel and nothing is read outside the arrays.
void qto_dc2pixel(int maxdat, int numdat, const float* axis, float coordinate, int& pixel, std::int32_t& status);

// ---- Graphical sub-menus ------------------------------------------------------

// One button of a sub-menu and its line of the "?" list.
struct QtoMenuItem {
    std::string text;
    std::string help;
};

// A graphical sub-menu: title lines, items (EXIT first), the layout of a
// portrait window (landscape windows get one column filled downwards), the
// input type of the choice (1 buttons only, 2 clicks off the buttons too).
struct QtoSubMenu {
    std::vector<std::string> title;
    std::vector<QtoMenuItem> items;
    int fill_order = 0; // portrait: 0 across rows, 1 down columns
    int columns = 3;    // portrait
    int title_width = 20;
    int item_width = 15;
    int input_type = 2;
    bool escape_continues = true; // false: a user escape ends the menu too
    // Not empty: called before each drawing of the view (what a menu
    // applies or records when its picture comes back).
    std::function<void(std::int32_t&)> before_view;
    // Not empty: draws the view in place of the image of the region (a
    // menu whose picture is another kind of drawing).
    std::function<void(std::int32_t&)> draw_view;
};

// A choice read in a sub-menu: TYPE a GS_CHOICE_ value; ITEM the 1-based
// position of a button (0 for none); X, Y a click off the buttons in data
// coordinates.
struct QtoMenuChoice {
    int type = 0;
    int item = 0;
    float x = 0.0f, y = 0.0f;
};

// The loop's flags: redraw the view and the menu on the next cycle; the
// loop ends when FINISHED (the view is redrawn then when UPDATE_IMAGE).
struct QtoMenuFlags {
    bool update_image = false;
    bool update_menu = true;
    bool finished = false;
};

// An item's action: returns true when it dealt with the choice; false
// leaves it to the loop (EXIT ends without redraw, "?" shows the help
// lines, an exposure redraws, a click off the buttons goes to qto_click,
// other items redraw nothing). It may change the items' texts (toggles).
using QtoMenuAction = std::function<bool(const QtoMenuChoice&, QtoSubMenu&, QtoMenuFlags&, std::int32_t&)>;

// Runs the sub-menu until EXIT or an action ends it: before each choice
// the flags are both set for the next cycle (an action clears what it
// keeps); a user escape inside a choice is reset and the menu goes on
// (unless ESCAPE_CONTINUES is false), any other bad status ends it. UPDATE_IMAGE on entry draws the view first.
void qto_submenu(QtoSubMenu& menu, const QtoView& view, bool update_image, const QtoMenuAction& action,
                 std::int32_t& status);
