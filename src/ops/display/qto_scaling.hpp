// Intensity scaling and colour tables of the image display, and the answer
// of every graphical menu to a click off its buttons.
//
// The scaling (mode, display minimum and maximum), the logarithmic flag,
// the colour table, the square-pixel flag and the pixel limits are held by
// the graphics system; these operations ask for them, set them there and
// record the choices in the internal database ("Z_SCALING_MODE",
// "Z_SCALING_MINIMUM", "Z_SCALING_MAXIMUM", "Z_SCALING_LOG",
// "COLOUR_TABLE"), from which the next run starts. Scaling modes: 0
// automatic full range, 1 user minimum and maximum, 2 user minimum, 3 user
// maximum, 4 automatic for weak diffraction peaks.
#pragma once

#include "menu/qto_menu.hpp"

#include <cstdint>
#include <string_view>

// The INTENSITY SCALING sub-menu over VIEW, which it redraws (with masked
// pixels in the mask colour when the view's MASK_ON is set; its mask is
// read only then). With COLOUR_BAR the menu was opened by a click on the
// colour bar at page position (X, Y): the next click on the bar drags a
// new display range between the two clicks' X positions, any other next
// click makes the scaling fully automatic, and the menu ends. A click
// elsewhere goes to qto_click with the view.
void qto_gui_zscale(const QtoView& view, bool colour_bar, float x, float y, std::int32_t& status);

// The answer to a click at data coordinates (X, Y) off the buttons of a
// menu over VIEW: on the colour bar it opens the intensity scaling
// (UPDATE_MENU comes back true); in the drawn data it writes pixel, value
// and, where the stored geometry allows, the d-spacing (from the view's
// pixel sizes) at the top left of the message region; elsewhere nothing.
// Both flags come back false otherwise. Reads the view's sizes, arrays,
// region, texts and pixel sizes; its extent and mask are not read.
void qto_click(const QtoView& view, float x, float y, bool& update_image, bool& update_menu, std::int32_t& status);

// Z-SCALE: the scaling mode, its limits and logarithmic scaling asked in
// the terminal.
void qto_zscale(std::int32_t& status);

// The COLOUR TABLES menu: one of eleven tables, loaded at once; the region
// of DATA is redrawn (without mask) where the display cannot change colours
// in place. "COLOUR_TABLE" keeps the name of the table in use. DATA's
// arrays, region and texts serve only to redraw the image.
void qto_colours(const QtoSizes& sizes, const QtoDataSet& data, std::int32_t& status);
// The help text of the colour tables: a text page in the window (GUI) or
// the terminal pager.
void qto_colourshelp(bool gui, std::int32_t& status);
// The LEVELS TO ROTATE menu: rotates the image part of the colour table;
// DEFAULT undoes the rotation made since the menu opened. DATA as for
// qto_colours.
void qto_rotatelut(const QtoSizes& sizes, const QtoDataSet& data, std::int32_t& status);
// ASPECT RATIO: square image pixels or not.
void qto_aspectratio(std::int32_t& status);
// DISPLAY LIMITS: the largest number of pixels drawn per direction for
// images (1 to 4000) and 3-D plots (1 to 2000).
void qto_displaylimits(std::int32_t& status);

// The intensity range of graphs for scaling MODE with display MINIMUM and
// MAXIMUM: mode 0 all four limits automatic, 1 the y limits fixed at the
// range, 2 the y minimum fixed (the stored maximum one above it), 3 the y
// maximum fixed (the stored minimum one below it), 4 as they are.
// X_AUTOMATIC: the x limits become automatic in modes 1 to 3 (else they
// stay).
void qto_set_graph_zrange(int mode, float minimum, float maximum, bool x_automatic, std::int32_t& status);

// The display range dragged on a colour bar from page X LO to HI (LO <= HI)
// whose page X runs from X1 to X2, for the range MINIMUM..MAXIMUM shown
// linearly or (LOG) logarithmically.
void qto_cal_barrange(bool log, float x1, float x2, float lo, float hi, float minimum, float maximum,
                      float& new_minimum, float& new_maximum);
