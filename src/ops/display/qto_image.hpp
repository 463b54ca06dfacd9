// The image movement menu: the region of interest shown as an image with a
// compass of 25 buttons that move it over the defined data, zoom in and
// out, and reach the display and options menus and printing.
#pragma once

#include "model/qto_model.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// The movement menu on the region of interest of CURRENT (arrays XMAXDAT by
// YMAXDAT; its region changes in place, its title and labels through
// OPTIONS). MEMORY is handed on to the display menu. DISPLAY_TYPE names
// what is on the screen ("image" while the menu shows the region). GUI
// false (entered from the keyboard) says "CONTROL RETURNED TO TERMINAL
// WINDOW" in the window at the end. Every bad status after a choice, a
// user escape too, is explained on the terminal and ends the menu with the
// status kept. Entry checks 110001, 110002, 110005, 110006.
void qto_image(bool gui, int xmaxdat, int ymaxdat, QtoDataSet& current, bool variances_exist, QtoDataSet& memory,
               std::string& display_type, std::int32_t& status);

// One move of the region over the defined extent XNUMDAT by YNUMDAT, by the
// name of its button ("LEFT", "R-TOP", "CENTRE" ...; false for any other
// name, nothing changed). Moves towards smaller pixel numbers and CENTRE
// put the end at the new start plus the old size, so the region grows by
// one pixel unless the data's edge cuts it; the others keep the size.
bool qto_image_move(std::string_view item, int xnumdat, int ynumdat, int& xstrelm, int& ystrelm, int& xendelm,
                    int& yendelm);
