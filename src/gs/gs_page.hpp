// The page model: window format, the page rectangles in which graphs,
// menus, prompts and text pages are placed, the data rectangles asked for
// and last drawn, and the reference text width. Rectangles are X1, Y1, X2,
// Y2; page rectangles in page coordinates (the longer side 1.0), data
// rectangles in data coordinates.
#pragma once

#include <cstdint>

// Window format: 0 portrait, 1 landscape; 2 and 3 are taken as 0 and 1.
void gs_set_windowformat(int format, std::int32_t& status);
void gs_inq_windowformat(int& format, std::int32_t& status);
void gs_def_windowformat(std::int32_t& status);
// True for the landscape formats (1 and 3).
bool gs_landscape_format(int format);

// Graph page position: setting it sets the last drawn one (DGPP) too.
void gs_set_gpp(float x1, float y1, float x2, float y2, std::int32_t& status);
void gs_inq_gpp(float& x1, float& y1, float& x2, float& y2, std::int32_t& status);
void gs_def_gpp(std::int32_t& status);
void gs_set_dgpp(float x1, float y1, float x2, float y2, std::int32_t& status);
void gs_inq_dgpp(float& x1, float& y1, float& x2, float& y2, std::int32_t& status);

// Data display region asked for (DDR), its automatic limits, and the data
// window of the last drawing (DDDR).
void gs_set_ddr(float x1, float y1, float x2, float y2, std::int32_t& status);
void gs_inq_ddr(float& x1, float& y1, float& x2, float& y2, std::int32_t& status);
void gs_set_autoddr(bool x1_auto, bool y1_auto, bool x2_auto, bool y2_auto, std::int32_t& status);
void gs_inq_autoddr(bool& x1_auto, bool& y1_auto, bool& x2_auto, bool& y2_auto, std::int32_t& status);
void gs_set_dddr(float x1, float y1, float x2, float y2, std::int32_t& status);
void gs_inq_dddr(float& x1, float& y1, float& x2, float& y2, std::int32_t& status);

// Image display region (data coordinates of the image's outer edges) and
// the keep-square-pixels flag.
void gs_set_idr(float x1, float y1, float x2, float y2, std::int32_t& status);
void gs_inq_idr(float& x1, float& y1, float& x2, float& y2, std::int32_t& status);
void gs_set_iaspect(bool keep_square, std::int32_t& status);
void gs_inq_iaspect(bool& keep_square, std::int32_t& status);

// Regions of prompts and typed input (GUI), menus, and text pages.
void gs_set_guiregion(float x1, float y1, float x2, float y2, std::int32_t& status);
void gs_inq_guiregion(float& x1, float& y1, float& x2, float& y2, std::int32_t& status);
void gs_def_guiregion(std::int32_t& status);
void gs_set_menuregion(float x1, float y1, float x2, float y2, std::int32_t& status);
void gs_inq_menuregion(float& x1, float& y1, float& x2, float& y2, std::int32_t& status);
void gs_def_menuregion(std::int32_t& status);
void gs_set_message(float x1, float y1, float x2, float y2, std::int32_t& status);
void gs_inq_message(float& x1, float& y1, float& x2, float& y2, std::int32_t& status);
void gs_def_message(std::int32_t& status);

// Documentation prints (-DFORM, -DMENU: 1 on) and the reference text width
// (page units of "iiii..MMWW" in the window's font; 0 without a window).
void gs_set_doc_control(int dform, int dmenu, float text_width, std::int32_t& status);
void gs_inq_doc_control(int& dform, int& dmenu, float& text_width, std::int32_t& status);
void gs_def_doc_control(std::int32_t& status);
// The character-size band 1-4 of a reference text width.
int gs_text_band(float text_width);

// Every default of the graphics system.
void gs_def_graphics(std::int32_t& status);
// The landscape layout: window format, graph page position, key, message,
// GUI and menu regions.
void gs_mset_landscape(std::int32_t& status);
