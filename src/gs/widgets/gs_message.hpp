// Text pages and scroll bars: long texts shown in the message region with
// O.K., SAVE (to a text file, "help.txt" at first) and a scroll bar of six
// buttons, and the general help texts of the form and file-selection
// widgets. Rectangles are X1, Y1, X2, Y2 in page coordinates.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// The look of text pages (no setter: the defaults are the style).
struct GsMessageStyle {
    int page_outline = 2; // white
    int page_fill = 5;    // blue
    int area_fill = 2;    // white
    int font = 1;         // 1 proportional, 2 fixed width
    int text_colour = 1;  // black
    int automatic_size = 1;
    float text_height = 0.016667f; // page units, automatic size off
    float expansion = 1.0f;
    float spacing = 0.0f;
    float line_spacing = 1.8f; // times the text height, automatic size off
};
void gs_def_messagestyle(std::int32_t& status);
void gs_inq_messagestyle(GsMessageStyle& style, std::int32_t& status);

// The last drawn scroll bar: its rectangle and buttons 1-6 (index 0 is
// button 1).
struct GsDrawnScrollbar {
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    int num_buttons = 6;
    std::array<float, 10> bx1{}, by1{}, bx2{}, by2{};
};
void gs_inq_drawn_scrollbar(GsDrawnScrollbar& bar, std::int32_t& status);

// Shows the lines as a text page and returns when it is closed. 140001 for
// MAX_LINES below 1, 140005 for NUM_LINES outside 0..MAX_LINES.
void gs_message(int max_lines, int num_lines, const std::string text[], std::int32_t& status);
// Draws one page from FIRST_LINE in the rectangle; returns the text area,
// the O.K. and SAVE buttons and the lines a page holds.
void gs_draw_message(int max_lines, int num_lines, const std::string text[], int first_line, float x1, float y1,
                     float x2, float y2, float text_area[4], float ok[4], float save[4], int& lines_per_page,
                     std::int32_t& status);
// The SAVE file name offered next.
void gs_inq_message_file(std::string& name, std::int32_t& status);

// A scroll bar of six buttons (VERTICAL, else horizontal), recorded:
// buttons 1-3 go towards the low end (1 to the end), 4-6 towards the high
// end (6 to the start); 2 and 5 a page, 3 and 4 one step.
void gs_scrollbar(float x1, float y1, float x2, float y2, bool vertical, std::int32_t& status);
// Waits for a click on the last drawn scroll bar: RETURN_TYPE 3 a button
// (BUTTON 1-6), 0 a click elsewhere under INPUT_TYPE 2 (X, Y in world
// coordinates), 2 a redraw (not under INPUT_TYPE 0).
void gs_inp_scrollbar(int input_type, int& return_type, int& button, float& x, float& y, std::int32_t& status);
// Hit test against the last drawn scroll bar, bounds inclusive.
void gs_cal_scrollbar(float x, float y, bool& inside, int& button, std::int32_t& status);

// The general help of the form and the file-selection widgets: a text page
// (GUI) or the terminal pager.
void gs_helpform(bool gui, std::int32_t& status);
void gs_helpfileselect(bool gui, std::int32_t& status);
