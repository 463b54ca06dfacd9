// Click questions and the views that go with them: points clicked in the
// data region of the last drawing (with a prompt box, cross-hair, rubber
// band and a mark at each point), the same on a displayed image with a
// menu (CANCEL, HELP, KEYBOARD, ONE CLICK / TWO CLICK), the live spy-glass
// and the two-click magnified view, one click in page coordinates, the
// zoom and un-zoom of graphs and images, and the x/y graph viewer.
//
// Points are returned in X(1..MAX), Y(1..MAX) (index 0 is point 1) in the
// world (data) coordinates of the last drawing; rectangles X1, Y1, X2, Y2
// are in page coordinates. While a macro is replayed the count and the
// points are read as typed answers; while one is recorded the count (i12)
// and each X and Y (1pe14.7) are written on lines of their own.
#pragma once

#include "io/io_arrays.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// Clicks snapped onto the data region: a click up to 2 % of its width (or
// height) outside an edge is moved onto that edge. X1..Y2 the region.
void gs_snap_coordinate(float x1, float y1, float x2, float y2, float& x, float& y);

// Up to MAX points (NUM in: 1 or more wanted, 0 or less up to MAX; out:
// the number given). The prompt box X1..Y2 ends the input when clicked.
// 140013 / 140014 for X1 >= X2 / Y1 >= Y2, 140017 NUM_PROMPT below 1,
// 140005 NUM above MAX (or a replayed count outside 0..MAX).
void gs_inp_coordinates(float x1, float y1, float x2, float y2, std::string_view prompt, int num_prompt,
                        std::string_view help, bool join, int max, int& num, float x[], float y[],
                        std::int32_t& status);
// The same with the prompt box in the GUI region.
void gs_inp_fcoordinates(std::string_view prompt, int num_prompt, std::string_view help, bool join, int max,
                         int& num, float x[], float y[], std::int32_t& status);

// Points clicked on the displayed image (the arguments of gs_mplot), with
// the menu and, with SPYGLASS, the live magnified view; INFO the lines HELP
// shows. STATUS_ESCAPE on CANCEL.
void gs_inps_coordinates(bool mask_on, bool spyglass, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                         int xendelm, int yendelm, const float* data, const MaskByte* mask, const float* x_axis,
                         const float* y_axis, std::string_view title, std::string_view xlabel,
                         std::string_view ylabel, std::string_view zlabel, float x1, float y1, float x2, float y2,
                         std::string_view prompt, int num_info, const std::string info[], bool join, int max,
                         int& num, float x[], float y[], std::int32_t& status);
void gs_inps_fcoordinates(bool mask_on, bool spyglass, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                          int xendelm, int yendelm, const float* data, const MaskByte* mask, const float* x_axis,
                          const float* y_axis, std::string_view title, std::string_view xlabel,
                          std::string_view ylabel, std::string_view zlabel, std::string_view prompt, int num_info,
                          const std::string info[], bool join, int max, int& num, float x[], float y[],
                          std::int32_t& status);

// The two-click view: a window of at most 21 by 21 pixels about the first
// click (XC, YC) drawn magnified; a second click inside it adds one point
// (COUNT in/out, NUM the number wanted). STATUS_ESCAPE on its CANCEL.
void gs_inp_twoclick(bool mask_on, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                     const float* data, const MaskByte* mask, const float* x_axis, const float* y_axis,
                     std::string_view title, std::string_view xlabel, std::string_view ylabel,
                     std::string_view zlabel, bool spyglass, float x1, float y1, float x2, float y2,
                     std::string_view prompt, int num_info, const std::string info[], bool join, float xc, float yc,
                     int max, int num, int& count, float x[], float y[], std::int32_t& status);
// The pixel window of the two-click view about pixel (IX, IY), for the
// region ending at XENDELM, YENDELM.
void gs_cal_twoclick_window(int ix, int iy, int xendelm, int yendelm, int& xs, int& ys, int& xe, int& ye);

// One click, returned in page coordinates.
void gs_inp_pc(float x1, float y1, float x2, float y2, std::string_view prompt, int num_prompt, std::string_view help,
               float& xpc, float& ypc, std::int32_t& status);

// The spy-glass of the waits: MODE 1 on (magnified pixels under the pointer
// shown in the square SX1..SY2), 0 off (works under any status).
void gs_spyglass(int mode, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* data, float sx1, float sy1, float sx2, float sy2, std::int32_t& status);

// Two-click mode of gs_inps_coordinates, kept for the run (false at start).
void gs_set_twoclickmode(bool on, std::int32_t& status);
void gs_inq_twoclickmode(bool& on, std::int32_t& status);

// ---- Zoom and the x/y graph viewer ----------------------------------------------------------

// Zoom of a graph: two clicks on opposite corners set the requested data
// display region (its automatic limits off). Fewer than two points change
// nothing.
void gs_inp_xyregion(std::int32_t& status);
// The rectangle two zoom points give (empty ranges widened by 1 %, log axes
// taken to powers of ten).
void gs_cal_xyregion(float xa, float ya, float xb, float yb, bool x_log, bool y_log, float& x1, float& y1, float& x2,
                     float& y2);
// Un-zoom of the pixel region XSTRELM..YENDELM of an XNUMDAT by YNUMDAT
// image (a one-row or one-column region first returns its graph to
// automatic limits). 110001/110002 for sizes below 1, 110005/110006 for a
// bad X/Y region.
void gs_inp_unzoom(int xnumdat, int ynumdat, int& xstrelm, int& ystrelm, int& xendelm, int& yendelm,
                   std::int32_t& status);
// The data coordinates of a click, written at the top left of the message region.
void gs_xyclick(float x, float y, std::int32_t& status);
// The x/y graph viewer ("X/Y GRAPH MENU"): the arguments of gs_xyegraph.
void gs_int_xyegraph(int maxpts, int maxcurves, int ncurves, const int* starts, const int* ends, const float* x,
                     const float* y, const float* xel, const float* xeh, const float* yel, const float* yeh,
                     std::string_view title, std::string_view xlabel, std::string_view ylabel, std::int32_t& status);
