// Menus: a panel of title lines above a grid of text buttons, the record of
// the last drawn menu, and the choice read from it by pointer or, while a
// macro is replayed, as text. Coordinates of rectangles are X1, Y1, X2, Y2
// in page coordinates (the longer side of the page 1.0) unless said
// otherwise; colours are colour numbers (gs_primitives.hpp).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// A menu holds at most this many buttons and title lines.
constexpr int GS_MENU_MAX_ITEMS = 100;
constexpr int GS_MENU_MAX_TITLES = 10;

// The look of every menu (no setter: the defaults are the style).
struct GsMenuStyle {
    int panel_outline = 1; // black
    int panel_fill = 5;    // blue
    int button_outline = 1;
    int button_fill = 6;   // yellow
    int title_colour = 2;  // white
    int title_font = 1;
    int item_colour = 5;
    int item_font = 1;
};

// The last drawn menu: the panel, the buttons of items 1..NUM_ITEMS
// (index 0 is item 1), their bevel and text height, and the title lines.
struct GsDrawnMenu {
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    int num_items = 0;
    int fill_order = 0;
    std::array<float, GS_MENU_MAX_ITEMS> bx1{}, by1{}, bx2{}, by2{};
    float bevel = 0.0f;
    float text_height = 0.0f;
    int num_title = 0;
    std::array<std::string, GS_MENU_MAX_TITLES> title{};
};

// Layout of the next menus: FILL_ORDER 0 across rows, 1 down columns; the
// number of columns; the title and item widths in characters, to which the
// text heights are fitted. 140017 for a bad value (nothing stored).
void gs_set_menulayout(int fill_order, int columns, int title_width, int item_width, std::int32_t& status);
void gs_inq_menulayout(int& fill_order, int& columns, int& title_width, int& item_width, std::int32_t& status);
void gs_def_menulayout(std::int32_t& status);
void gs_def_menustyle(std::int32_t& status);
void gs_inq_menustyle(GsMenuStyle& style, std::int32_t& status);

// The last drawn menu, read and put back by widgets that draw a menu of
// their own inside their caller's menu cycle.
void gs_inq_drawn_menu(GsDrawnMenu& menu, std::int32_t& status);
void gs_set_drawn_menu(const GsDrawnMenu& menu, std::int32_t& status);

// Draws a menu in the page rectangle and records it: 140001 a maximum
// below 1; 140005 a count out of 0..maximum or above 100 items / 10 titles;
// 140013 / 140014 X1 > X2 / Y1 > Y2.
void gs_menu(int max_title, int num_title, const std::string title[], int max_items, int num_items,
             const std::string items[], float x1, float y1, float x2, float y2, std::int32_t& status);
// The same in the menu region.
void gs_fmenu(int max_title, int num_title, const std::string title[], int max_items, int num_items,
              const std::string items[], std::int32_t& status);

// Return types of a menu choice.
constexpr int GS_CHOICE_ITEM = 1;
constexpr int GS_CHOICE_POINT = 0;    // a click off the buttons (INPUT_TYPE 2)
constexpr int GS_CHOICE_REDRAW = 2;   // redraw the display and menu and ask again
constexpr int GS_CHOICE_NOTHING = -1; // poll without event, -DFORM click, end of the macro
constexpr int GS_CHOICE_MOVED = -2;   // the pointer moved (poll)

// One choice from the last drawn menu (ITEMS its item texts). INPUT_TYPE
// 0 waits for a button, exposures ignored; 2 also returns a click off the
// buttons; 10 polls once; any other value waits for a button and returns a
// redraw. X and Y: a click off the buttons in world coordinates.
void gs_inp_menuchoice(int max_items, int num_items, const std::string items[], int input_type, int& return_type,
                       std::string& chosen, float& x, float& y, std::int32_t& status);
// Hit test of a world point against the last drawn menu: INSIDE the panel,
// ITEM the first button holding it (0 none), bounds inclusive.
void gs_cal_menuchoice(float x, float y, bool& inside, int& item, std::int32_t& status);

// A chamfered button (BEVEL > 0 raised, else pressed) in the current fill
// and line styles, and the same with TEXT in the current text style.
// 140013 / 140014 for X1 >= X2 / Y1 >= Y2.
void gs_button(float x1, float y1, float x2, float y2, float bevel, std::int32_t& status);
void gs_stringbutton(float x1, float y1, float x2, float y2, float bevel, std::string_view text,
                     std::int32_t& status);
