// The DISPLAY and OPTIONS sub-menus of the graphical interfaces: other ways
// of looking at the region of interest (contour plots, 3-D line plots,
// read-outs, printing) and how images and graphs look (colour tables,
// curve styles, grid lines, page position, titles and labels, intensity
// scaling, square pixels, the colour bar).
//
// DISPLAY_TYPE names the kind of graphics on the screen ("image",
// "contour", "x/y graph", "3-d lines", ...), so that PRINT can draw it
// again. The region of interest is redrawn as an image without mask marks.
#pragma once

#include "menu/qto_menu.hpp"
#include "model/qto_model.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// The DISPLAY MENU on the region of interest of CURRENT (arrays XMAXDAT by
// YMAXDAT). MEMORY receives what the 1-D extractions make. DISPLAY_TYPE
// is "image" on entry and names what the menu leaves on the screen.
void qto_display(int xmaxdat, int ymaxdat, const QtoDataSet& current, bool variances_exist, QtoDataSet& memory,
                 std::string& display_type, std::int32_t& status);

// The DISPLAY WAIT MENU under a drawing: EXIT, "?" and PRINT (of the
// graphics named by DISPLAY_TYPE, drawn from VIEW); buttons only, it
// redraws only itself.
void qto_continue(std::string_view display_type, const QtoView& view, std::int32_t& status);

// The help text of the DISPLAY MENU: a text page in the window (GUI) or
// the terminal pager.
void qto_displayhelp(bool gui, std::int32_t& status);

// The OPTIONS menu ("QALTO: OPTIONS MENU") over the region of DATA: reads
// its arrays, extent, region and pixel sizes and changes its title and
// labels in place (cut to QTO_LABEL_WIDTH); DISPLAY_TYPE becomes "image".
// Without data (DATA not defined, or no defined extent) it shows the
// warning "DATA NEEDED, BUT NONE IS DEFINED" (the terminal line without the
// window) and returns with the status good.
void qto_options(const QtoSizes& sizes, QtoDataSet& data, std::string& display_type, std::int32_t& status);

// The GRID OPTIONS menu: the four grid switches (horizontal and vertical,
// coarse at the large ticks and fine at the small ones) flipped by their
// items, shown by UPDATE and set when the menu ends. DATA (its region,
// texts and pixel sizes) is what the menu draws.
void qto_gui_grid(const QtoSizes& sizes, const QtoDataSet& data, std::int32_t& status);

// POSITION: the graph page position from two clicked opposite corners
// (page coordinates). A question left without a click keeps that corner.
void qto_position(std::int32_t& status);
